#pragma once
// The Oracle client library, loaded when the first Oracle connection opens. Only the few calls the
// driver makes are declared, with our own names for their types; nothing of the vendor's headers.
#include <QString>

namespace oci {
using sword = int;
using ub4 = unsigned int;
using sb4 = int;
using ub2 = unsigned short;
using sb2 = short;
using ub1 = unsigned char;
using OraText = unsigned char;
using oraub8 = unsigned long long;
struct Handle; // every handle is opaque here

// Date as the client hands it over (SQLT_ODT).
struct Date {
    sb2 year;
    ub1 month;
    ub1 day;
    ub1 hour;
    ub1 minute;
    ub1 second;
};

constexpr sword SUCCESS = 0, SUCCESS_WITH_INFO = 1, NO_DATA = 100, ERROR = -1, INVALID_HANDLE = -2;
constexpr ub4 DEFAULT = 0, THREADED = 1, NTV_SYNTAX = 1, COMMIT_ON_SUCCESS = 0x20, DESCRIBE_ONLY = 0x10;
constexpr ub4 HTYPE_ENV = 1, HTYPE_ERROR = 2, HTYPE_SVCCTX = 3, HTYPE_STMT = 4, DTYPE_PARAM = 53;
constexpr ub4 ATTR_DATA_SIZE = 1, ATTR_DATA_TYPE = 2, ATTR_NAME = 4, ATTR_PRECISION = 5, ATTR_SCALE = 6,
              ATTR_ROW_COUNT = 9, ATTR_PARAM_COUNT = 18, ATTR_STMT_TYPE = 24;
constexpr ub2 STMT_SELECT = 1, FETCH_NEXT = 2;
constexpr ub2 SQLT_CHR = 1, SQLT_NUM = 2, SQLT_STR = 5, SQLT_DAT = 12, SQLT_BIN = 23, SQLT_ODT = 156, SQLT_CLOB = 112,
              SQLT_BLOB = 113, SQLT_TIMESTAMP = 187, SQLT_IBFLOAT = 100, SQLT_IBDOUBLE = 101;
constexpr ub2 CHARSET_AL32UTF8 = 873;
// Large objects: a temporary LOB lives in a descriptor and is written in pieces.
constexpr sword NEED_DATA = 99;
constexpr ub4 DTYPE_LOB = 50;
constexpr ub1 TEMP_BLOB = 1, TEMP_CLOB = 2, CS_IMPLICIT = 1;
constexpr ub1 ONE_PIECE = 0, FIRST_PIECE = 1, NEXT_PIECE = 2, LAST_PIECE = 3;
constexpr ub2 DURATION_SESSION = 10;

struct Api {
    sword (*EnvNlsCreate)(Handle **env, ub4 mode, void *ctx, void *(*)(void *, size_t), void *(*)(void *, void *, size_t),
                          void (*)(void *, void *), size_t xtra, void **usrmem, ub2 charset, ub2 ncharset);
    sword (*HandleAlloc)(const void *parent, void **handle, ub4 type, size_t xtra, void **usrmem);
    sword (*HandleFree)(void *handle, ub4 type);
    sword (*Logon2)(Handle *env, Handle *err, Handle **svc, const OraText *user, ub4 userLen, const OraText *pass,
                    ub4 passLen, const OraText *db, ub4 dbLen, ub4 mode);
    sword (*Logoff)(Handle *svc, Handle *err);
    sword (*StmtPrepare2)(Handle *svc, Handle **stmt, Handle *err, const OraText *text, ub4 len, const OraText *key,
                          ub4 keyLen, ub4 language, ub4 mode);
    sword (*StmtRelease)(Handle *stmt, Handle *err, const OraText *key, ub4 keyLen, ub4 mode);
    sword (*StmtExecute)(Handle *svc, Handle *stmt, Handle *err, ub4 iters, ub4 rowOff, const void *snapIn, void *snapOut,
                         ub4 mode);
    sword (*StmtFetch2)(Handle *stmt, Handle *err, ub4 rows, ub2 orientation, sb4 offset, ub4 mode);
    sword (*ErrorGet)(void *handle, ub4 record, OraText *sqlState, sb4 *code, OraText *buf, ub4 size, ub4 type);
    sword (*BindByName)(Handle *stmt, Handle **bind, Handle *err, const OraText *name, sb4 nameLen, void *value,
                        sb4 size, ub2 type, void *ind, ub2 *alen, ub2 *rcode, ub4 maxArr, ub4 *curEl, ub4 mode);
    sword (*DefineByPos)(Handle *stmt, Handle **define, Handle *err, ub4 pos, void *value, sb4 size, ub2 type, void *ind,
                         ub2 *rlen, ub2 *rcode, ub4 mode);
    sword (*AttrGet)(const void *handle, ub4 type, void *attr, ub4 *size, ub4 attrType, Handle *err);
    sword (*ParamGet)(const void *handle, ub4 type, Handle *err, void **param, ub4 pos);
    sword (*DescriptorFree)(void *descriptor, ub4 type);
    sword (*TransCommit)(Handle *svc, Handle *err, ub4 flags);
    sword (*TransRollback)(Handle *svc, Handle *err, ub4 flags);
    sword (*Break)(void *handle, Handle *err);
    sword (*DescriptorAlloc)(const void *parent, void **descriptor, ub4 type, size_t xtra, void **usrmem);
    sword (*LobCreateTemporary)(Handle *svc, Handle *err, void *lob, ub2 csid, ub1 csfrm, ub1 lobType, int cache, ub2 duration);
    sword (*LobWrite2)(Handle *svc, Handle *err, void *lob, oraub8 *byteAmount, oraub8 *charAmount, oraub8 offset, void *buf,
                       oraub8 bufLen, ub1 piece, void *ctx, void *callback, ub2 csid, ub1 csfrm);
    sword (*LobFreeTemporary)(Handle *svc, Handle *err, void *lob);
};
} // namespace oci

// The loaded client, or nullptr with *error naming what was looked for. Loads once; a failed load is
// tried again on the next call (the administrator may install the client meanwhile).
// VX_ORACLE_CLIENT names the library file to load instead of the usual names.
const oci::Api *LoadOracleClient(QString *error);
