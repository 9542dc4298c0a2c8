// A stand-in for the Oracle client library, loaded by the driver as the real one would be (through
// VX_ORACLE_CLIENT). It accepts every statement, answers the argument query of a procedure description
// from a scripted list, and keeps what each execution was bound with, large objects byte for byte, for
// the test to read back. A test tool, never installed.
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
using sword = int;
using ub4 = unsigned int;
using sb4 = int;
using ub2 = unsigned short;
using sb2 = short;
using ub1 = unsigned char;
using oraub8 = unsigned long long;

// The numbers must match the ones the driver passes through the OCI interface, because the handle
// type and attribute code alone decide which branch answers a call.
constexpr ub4 HTYPE_STMT = 4, DTYPE_PARAM = 53, DTYPE_LOB = 50;
constexpr ub4 ATTR_DATA_SIZE = 1, ATTR_DATA_TYPE = 2, ATTR_NAME = 4, ATTR_PRECISION = 5, ATTR_SCALE = 6, ATTR_ROW_COUNT = 9,
              ATTR_PARAM_COUNT = 18, ATTR_STMT_TYPE = 24;
constexpr ub2 SQLT_CHR = 1, SQLT_NUM = 2, SQLT_STR = 5, SQLT_CLOB = 112, SQLT_BLOB = 113;
// OCI's codes for a piecewise write that expects more and for a fetch past the last row; the other
// functions answer 0 for success or -1 for an error.
constexpr sword NEED_DATA = 99, NO_DATA = 100;

struct Lob {
    int type = 0; // 1 BLOB, 2 CLOB once created as a temporary
    std::string bytes;
    int pieces = 0;
    bool freed = false;
};
// Holds the driver's own addresses, not copies: the value is read when the statement executes, so
// the buffer must still be alive then.
struct Bind {
    std::string name;
    void *value;
    sb4 size;
    ub2 type;
    sb2 *ind;
};
// The driver's output buffers for one column, filled by each fetch that returns a row.
struct Define {
    void *value;
    sb4 size;
    sb2 *ind;
    ub2 *len;
};
// One prepared statement, created by OCIStmtPrepare2 and deleted by OCIStmtRelease. The next
// member is the index in g_arguments of the row to fetch.
struct Stmt {
    std::string sql;
    std::vector<Bind> binds;
    std::map<ub4, Define> defines;
    size_t next = 0;
};
// A column descriptor carries just its position, counted from 1; OCIAttrGet works out the rest
// from that.
struct Column {
    ub4 pos;
};

std::vector<std::vector<std::string>> g_arguments; // ARGUMENT_NAME, POSITION, IN_OUT, DATA_TYPE
// Grows for as long as the library stays loaded; setting new argument rows does not clear it.
std::string g_log;
// Owned here: the test reads them after the driver has freed its descriptors.
std::vector<std::unique_ptr<Lob>> g_lobs;
const char *const kNames[] = {"ARGUMENT_NAME", "POSITION", "IN_OUT", "DATA_TYPE"};
// Its address serves as every environment, service, bind and define handle: not null, never
// dereferenced, and nothing to free.
int g_dummy;

// A case-sensitive search of the statement text. Any other statement fetches no rows.
bool isArgumentQuery(const Stmt *s)
{
    return s->sql.find("ALL_ARGUMENTS") != std::string::npos;
}
} // namespace

extern "C" {
// Test side: the argument rows ("NAME|POSITION|IN_OUT|DATA_TYPE;..."), the log, a bound LOB.
void vx_fake_oci_set_arguments(const char *rows)
{
    g_arguments.clear();
    std::string all = rows;
    size_t at = 0;
    // The test for an empty string matters: without it, no rows would become one row with a single
    // empty value.
    while (at <= all.size() && !all.empty()) {
        const size_t end = all.find(';', at);
        const std::string row = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
        std::vector<std::string> values;
        size_t f = 0;
        // Empty values keep their place, so "A||IN" gives "A", "" and "IN"; the fetch later
        // reports the empty one as NULL.
        for (;;) {
            const size_t bar = row.find('|', f);
            values.push_back(row.substr(f, bar == std::string::npos ? std::string::npos : bar - f));
            if (bar == std::string::npos)
                break;
            f = bar + 1;
        }
        g_arguments.push_back(values);
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
}
const char *vx_fake_oci_log()
{
    return g_log.c_str();
}
// The i-th LOB written since the start: its bytes, type (1 BLOB, 2 CLOB), pieces and whether it was freed.
long vx_fake_oci_lob(int i, const char **data, int *type, int *pieces, int *freed)
{
    // -1 means no such LOB, which differs from the 0 of an empty one, so a test can prove that no
    // further LOB was allocated.
    if (i < 0 || size_t(i) >= g_lobs.size())
        return -1;
    const Lob *l = g_lobs[size_t(i)].get();
    *data = l->bytes.data();
    *type = l->type;
    *pieces = l->pieces;
    *freed = l->freed;
    return long(l->bytes.size());
}

sword OCIEnvNlsCreate(void **env, ub4, void *, void *, void *, void *, size_t, void **, ub2, ub2)
{
    *env = &g_dummy;
    return 0;
}
sword OCIHandleAlloc(const void *, void **handle, ub4, size_t, void **)
{
    *handle = &g_dummy;
    return 0;
}
sword OCIHandleFree(void *, ub4)
{
    return 0;
}
sword OCILogon2(void *, void *, void **svc, const ub1 *, ub4, const ub1 *, ub4, const ub1 *, ub4, ub4)
{
    *svc = &g_dummy;
    return 0;
}
sword OCILogoff(void *, void *)
{
    return 0;
}
sword OCIStmtPrepare2(void *, void **stmt, void *, const ub1 *text, ub4 len, const ub1 *, ub4, ub4, ub4)
{
    *stmt = new Stmt{std::string(reinterpret_cast<const char *>(text), len), {}, {}, 0};
    return 0;
}
sword OCIStmtRelease(void *stmt, void *, const ub1 *, ub4, ub4)
{
    delete static_cast<Stmt *>(stmt);
    return 0;
}
sword OCIBindByName(void *stmt, void **bind, void *, const ub1 *name, sb4 nameLen, void *value, sb4 size, ub2 type, void *ind,
                    ub2 *, ub2 *, ub4, ub4 *, ub4)
{
    // Binds are appended, so binding a name again adds a second entry, and they stay for later
    // executions of the same statement.
    static_cast<Stmt *>(stmt)->binds.push_back({std::string(reinterpret_cast<const char *>(name), size_t(nameLen)), value, size, type,
                                                static_cast<sb2 *>(ind)});
    *bind = &g_dummy;
    return 0;
}
sword OCIDefineByPos(void *stmt, void **def, void *, ub4 pos, void *value, sb4 size, ub2, void *ind, ub2 *rlen, ub2 *, ub4)
{
    // Keyed by position: defining a column again replaces its buffers. The requested data type is
    // dropped, and the fetch delivers text for each column, POSITION included.
    static_cast<Stmt *>(stmt)->defines[pos] = {value, size, static_cast<sb2 *>(ind), rlen};
    *def = &g_dummy;
    return 0;
}
sword OCIAttrGet(const void *handle, ub4 type, void *attr, ub4 *size, ub4 attrType, void *)
{
    if (type == HTYPE_STMT) {
        const Stmt *s = static_cast<const Stmt *>(handle);
        // Text beginning with SELECT is a query (1), everything else a PL/SQL block (8). Each
        // answer is written in the width of its attribute, since a wider write would run over the
        // caller's variable.
        if (attrType == ATTR_STMT_TYPE)
            *static_cast<ub2 *>(attr) = s->sql.rfind("SELECT", 0) == 0 ? 1 : 8;
        else if (attrType == ATTR_PARAM_COUNT)
            *static_cast<ub4 *>(attr) = isArgumentQuery(s) ? 4 : 1;
        else if (attrType == ATTR_ROW_COUNT)
            *static_cast<ub4 *>(attr) = 0;
        return 0;
    }
    if (type == DTYPE_PARAM) {
        const ub4 pos = static_cast<const Column *>(handle)->pos;
        if (attrType == ATTR_DATA_TYPE)
            *static_cast<ub2 *>(attr) = pos == 2 ? SQLT_NUM : SQLT_CHR;
        else if (attrType == ATTR_DATA_SIZE)
            *static_cast<ub2 *>(attr) = 128;
        else if (attrType == ATTR_PRECISION)
            *static_cast<sb2 *>(attr) = 9;
        else if (attrType == ATTR_SCALE)
            *static_cast<signed char *>(attr) = 0;
        else if (attrType == ATTR_NAME) {
            const char *n = pos >= 1 && pos <= 4 ? kNames[pos - 1] : "V";
            *static_cast<const char **>(attr) = n;
            *size = ub4(std::strlen(n));
        }
    }
    return 0;
}
sword OCIParamGet(const void *, ub4, void *, void **param, ub4 pos)
{
    *param = new Column{pos};
    return 0;
}
sword OCIDescriptorAlloc(const void *, void **descriptor, ub4 type, size_t, void **)
{
    if (type == DTYPE_LOB) {
        Lob *l = new Lob;
        g_lobs.emplace_back(l); // kept for the test after the driver frees it
        *descriptor = l;
        g_log += "lob allocated\n";
        return 0;
    }
    return -1;
}
sword OCIDescriptorFree(void *descriptor, ub4 type)
{
    // A LOB is just logged here, because g_lobs owns it and deleting it would free it twice.
    if (type == DTYPE_PARAM)
        delete static_cast<Column *>(descriptor);
    else if (type == DTYPE_LOB)
        g_log += "lob descriptor freed\n";
    return 0;
}
sword OCILobCreateTemporary(void *, void *, void *lob, ub2, ub1, ub1 lobType, int, ub2)
{
    static_cast<Lob *>(lob)->type = lobType;
    return 0;
}
sword OCILobWrite2(void *, void *, void *lob, oraub8 *byteAmount, oraub8 *, oraub8 offset, void *buf, oraub8 bufLen, ub1 piece, void *,
                   void *, ub2, ub1)
{
    Lob *l = static_cast<Lob *>(lob);
    // Refuses a LOB not yet created as a temporary, an offset other than 1, a next or last piece
    // (2 or 3) with nothing written before it, and a first piece (1) announcing a zero amount.
    if (l->type == 0 || offset != 1 || (piece != 0 && piece != 1 && l->pieces == 0) || (piece == 1 && *byteAmount == 0))
        return -1;
    // The environment's character set is UTF-8: a CLOB's piece must end with a whole character.
    if (l->type == 2 && bufLen > 0) {
        const unsigned char *b = static_cast<const unsigned char *>(buf);
        // Steps back over UTF-8 continuation bytes to the last lead byte, then compares the bytes
        // present with the length it announces. For "abc" E2 82, bufLen is 5 and lead stops at 4:
        // E2 needs 3 bytes, 2 are there, so the piece is refused.
        oraub8 lead = bufLen;
        while (lead > 0 && (b[lead - 1] & 0xC0) == 0x80)
            --lead;
        if (lead > 0 && b[lead - 1] >= 0xC0) {
            const unsigned char c = b[lead - 1];
            const oraub8 need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            if (bufLen - (lead - 1) != need)
                return -1;
        }
    }
    l->bytes.append(static_cast<const char *>(buf), size_t(bufLen));
    ++l->pieces;
    // After a first or next piece the caller must go on; a single or last piece completes the
    // write.
    return piece == 1 || piece == 2 ? NEED_DATA : 0;
}
sword OCILobFreeTemporary(void *, void *, void *lob)
{
    static_cast<Lob *>(lob)->freed = true;
    return 0;
}
sword OCIStmtExecute(void *, void *stmt, void *, ub4, ub4, const void *, void *, ub4)
{
    Stmt *s = static_cast<Stmt *>(stmt);
    // OracleClientTest compares these lines literally, so their wording and spacing are part of
    // the contract.
    g_log += "execute " + s->sql + "\n";
    for (const Bind &b : s->binds) {
        std::string how = b.type == SQLT_BLOB ? "BLOB" : b.type == SQLT_CLOB ? "CLOB" : b.type == SQLT_STR ? "STR" : std::to_string(b.type);
        if (b.type == SQLT_BLOB || b.type == SQLT_CLOB) {
            // A LOB bind's value is the address of the driver's locator pointer, hence the double
            // indirection; a null locator is logged as "null".
            const Lob *l = *static_cast<Lob *const *>(b.value);
            how += l ? " " + std::to_string(l->bytes.size()) + " bytes in " + std::to_string(l->pieces) + " pieces" : " null";
        } else if (b.type == SQLT_STR) {
            how += " " + std::string(static_cast<const char *>(b.value));
        }
        g_log += "  bind " + b.name + " " + how + "\n";
    }
    // Executing again starts the rows from the first.
    s->next = 0;
    return 0;
}
sword OCIStmtFetch2(void *stmt, void *, ub4, ub2, sb4, ub4)
{
    Stmt *s = static_cast<Stmt *>(stmt);
    if (!isArgumentQuery(s) || s->next >= g_arguments.size())
        return NO_DATA;
    // One row per call, whatever count was asked for.
    const std::vector<std::string> &row = g_arguments[s->next++];
    for (auto &[pos, d] : s->defines) {
        // A value missing from a short row counts as empty, and empty becomes NULL through the
        // indicator -1, leaving buffer and length untouched.
        const std::string v = pos - 1 < row.size() ? row[pos - 1] : std::string();
        if (v.empty()) {
            *d.ind = -1;
            continue;
        }
        *d.ind = 0;
        std::strncpy(static_cast<char *>(d.value), v.c_str(), size_t(d.size) - 1);
        if (d.len)
            *d.len = ub2(v.size());
    }
    return 0;
}
sword OCIErrorGet(void *, ub4, ub1 *, sb4 *code, ub1 *buf, ub4 size, ub4)
{
    *code = 1;
    std::strncpy(reinterpret_cast<char *>(buf), "ORA-00001: fake client", size - 1);
    return 0;
}
// Commit and rollback succeed without a log line, so a test cannot see them there.
sword OCITransCommit(void *, void *, ub4)
{
    return 0;
}
sword OCITransRollback(void *, void *, ub4)
{
    return 0;
}
sword OCIBreak(void *, void *)
{
    return 0;
}
}
