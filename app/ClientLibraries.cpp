// The client libraries of the PostgreSQL server, of SQLite and of ZIP archives are loaded when the
// program first calls them (the login's connection, a local query, a package opened), not when the
// program starts: the PostgreSQL client alone brings about twenty libraries of its own (TLS,
// Kerberos, LDAP) that the login's first paint does not need. These definitions stand in for the
// functions the program calls and forward to the library's own. The program is linked with
// --as-needed, so that a library is not loaded at start while every function of it that is called
// is defined here; a function called without a definition here brings its library back at start,
// correct but no longer deferred.
#include <libpq-fe.h>
#include <sqlite3.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

namespace {
void *library(const char *soname)
{
    void *l = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!l) {
        std::fprintf(stderr, "cannot load %s: %s\n", soname, dlerror());
        std::abort();
    }
    return l;
}

void *libraryFunction(void *library, const char *name)
{
    void *f = dlsym(library, name);
    if (!f) {
        std::fprintf(stderr, "no %s in its library\n", name);
        std::abort();
    }
    return f;
}

void *postgresClient()
{
    static void *const l = library("libpq.so.5");
    return l;
}
void *sqlite()
{
    static void *const l = library("libsqlite3.so.0");
    return l;
}
void *zipLibrary()
{
    static void *const l = library("libzip.so.4");
    return l;
}
} // namespace

#define VX_LIBRARY_FUNCTION(Library, Ret, Name, Params, Args)                                              \
    extern "C" Ret Name Params                                                                             \
    {                                                                                                      \
        static const auto real = reinterpret_cast<decltype(&Name)>(libraryFunction(Library(), #Name));    \
        return real Args;                                                                                  \
    }
#define VX_CLIENT_FUNCTION(...) VX_LIBRARY_FUNCTION(postgresClient, __VA_ARGS__)
#define VX_SQLITE_FUNCTION(...) VX_LIBRARY_FUNCTION(sqlite, __VA_ARGS__)
#define VX_ZIP_FUNCTION(...) VX_LIBRARY_FUNCTION(zipLibrary, __VA_ARGS__)

VX_CLIENT_FUNCTION(PGconn *, PQconnectdbParams, (const char *const *keywords, const char *const *values, int expand_dbname),
                   (keywords, values, expand_dbname))
VX_CLIENT_FUNCTION(void, PQfinish, (PGconn * conn), (conn))
VX_CLIENT_FUNCTION(ConnStatusType, PQstatus, (const PGconn *conn), (conn))
VX_CLIENT_FUNCTION(char *, PQerrorMessage, (const PGconn *conn), (conn))
VX_CLIENT_FUNCTION(PQnoticeReceiver, PQsetNoticeReceiver, (PGconn * conn, PQnoticeReceiver proc, void *arg), (conn, proc, arg))
VX_CLIENT_FUNCTION(PGcancel *, PQgetCancel, (PGconn * conn), (conn))
VX_CLIENT_FUNCTION(void, PQfreeCancel, (PGcancel * cancel), (cancel))
VX_CLIENT_FUNCTION(int, PQcancel, (PGcancel * cancel, char *errbuf, int errbufsize), (cancel, errbuf, errbufsize))
VX_CLIENT_FUNCTION(PGresult *, PQexecParams,
                   (PGconn * conn, const char *command, int nParams, const Oid *paramTypes, const char *const *paramValues,
                    const int *paramLengths, const int *paramFormats, int resultFormat),
                   (conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat))
VX_CLIENT_FUNCTION(PGresult *, PQprepare, (PGconn * conn, const char *stmtName, const char *query, int nParams, const Oid *paramTypes),
                   (conn, stmtName, query, nParams, paramTypes))
VX_CLIENT_FUNCTION(PGresult *, PQexecPrepared,
                   (PGconn * conn, const char *stmtName, int nParams, const char *const *paramValues, const int *paramLengths,
                    const int *paramFormats, int resultFormat),
                   (conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat))
VX_CLIENT_FUNCTION(int, PQsendQuery, (PGconn * conn, const char *query), (conn, query))
VX_CLIENT_FUNCTION(int, PQsendQueryParams,
                   (PGconn * conn, const char *command, int nParams, const Oid *paramTypes, const char *const *paramValues,
                    const int *paramLengths, const int *paramFormats, int resultFormat),
                   (conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat))
VX_CLIENT_FUNCTION(int, PQsetSingleRowMode, (PGconn * conn), (conn))
VX_CLIENT_FUNCTION(PGresult *, PQgetResult, (PGconn * conn), (conn))
VX_CLIENT_FUNCTION(ExecStatusType, PQresultStatus, (const PGresult *res), (res))
VX_CLIENT_FUNCTION(char *, PQresultErrorMessage, (const PGresult *res), (res))
VX_CLIENT_FUNCTION(char *, PQresultErrorField, (const PGresult *res, int fieldcode), (res, fieldcode))
VX_CLIENT_FUNCTION(char *, PQcmdTuples, (PGresult * res), (res))
VX_CLIENT_FUNCTION(int, PQntuples, (const PGresult *res), (res))
VX_CLIENT_FUNCTION(int, PQnfields, (const PGresult *res), (res))
VX_CLIENT_FUNCTION(char *, PQfname, (const PGresult *res, int field_num), (res, field_num))
VX_CLIENT_FUNCTION(Oid, PQftype, (const PGresult *res, int field_num), (res, field_num))
VX_CLIENT_FUNCTION(int, PQfmod, (const PGresult *res, int field_num), (res, field_num))
VX_CLIENT_FUNCTION(char *, PQgetvalue, (const PGresult *res, int tup_num, int field_num), (res, tup_num, field_num))
VX_CLIENT_FUNCTION(int, PQgetlength, (const PGresult *res, int tup_num, int field_num), (res, tup_num, field_num))
VX_CLIENT_FUNCTION(int, PQgetisnull, (const PGresult *res, int tup_num, int field_num), (res, tup_num, field_num))
VX_CLIENT_FUNCTION(void, PQclear, (PGresult * res), (res))
VX_CLIENT_FUNCTION(Oid, lo_creat, (PGconn * conn, int mode), (conn, mode))
VX_CLIENT_FUNCTION(int, lo_open, (PGconn * conn, Oid lobjId, int mode), (conn, lobjId, mode))
VX_CLIENT_FUNCTION(int, lo_write, (PGconn * conn, int fd, const char *buf, size_t len), (conn, fd, buf, len))
VX_CLIENT_FUNCTION(int, lo_close, (PGconn * conn, int fd), (conn, fd))
VX_CLIENT_FUNCTION(void, PQfreemem, (void *ptr), (ptr))
VX_CLIENT_FUNCTION(unsigned char *, PQunescapeBytea, (const unsigned char *strtext, size_t *retbuflen), (strtext, retbuflen))
VX_CLIENT_FUNCTION(char *, PQencryptPasswordConn, (PGconn * conn, const char *passwd, const char *user, const char *algorithm),
                   (conn, passwd, user, algorithm))

VX_SQLITE_FUNCTION(int, sqlite3_open, (const char *filename, sqlite3 **ppDb), (filename, ppDb))
VX_SQLITE_FUNCTION(int, sqlite3_close, (sqlite3 * db), (db))
VX_SQLITE_FUNCTION(const char *, sqlite3_errmsg, (sqlite3 * db), (db))
VX_SQLITE_FUNCTION(int, sqlite3_exec, (sqlite3 * db, const char *sql, int (*callback)(void *, int, char **, char **), void *arg, char **errmsg),
                   (db, sql, callback, arg, errmsg))
VX_SQLITE_FUNCTION(int, sqlite3_create_function,
                   (sqlite3 * db, const char *zFunctionName, int nArg, int eTextRep, void *pApp,
                    void (*xFunc)(sqlite3_context *, int, sqlite3_value **), void (*xStep)(sqlite3_context *, int, sqlite3_value **),
                    void (*xFinal)(sqlite3_context *)),
                   (db, zFunctionName, nArg, eTextRep, pApp, xFunc, xStep, xFinal))
VX_SQLITE_FUNCTION(int, sqlite3_prepare_v2, (sqlite3 * db, const char *zSql, int nByte, sqlite3_stmt **ppStmt, const char **pzTail),
                   (db, zSql, nByte, ppStmt, pzTail))
VX_SQLITE_FUNCTION(int, sqlite3_step, (sqlite3_stmt * stmt), (stmt))
VX_SQLITE_FUNCTION(int, sqlite3_reset, (sqlite3_stmt * stmt), (stmt))
VX_SQLITE_FUNCTION(int, sqlite3_finalize, (sqlite3_stmt * stmt), (stmt))
VX_SQLITE_FUNCTION(int, sqlite3_bind_blob, (sqlite3_stmt * stmt, int i, const void *v, int n, void (*d)(void *)), (stmt, i, v, n, d))
VX_SQLITE_FUNCTION(int, sqlite3_bind_double, (sqlite3_stmt * stmt, int i, double v), (stmt, i, v))
VX_SQLITE_FUNCTION(int, sqlite3_bind_int64, (sqlite3_stmt * stmt, int i, sqlite3_int64 v), (stmt, i, v))
VX_SQLITE_FUNCTION(int, sqlite3_bind_null, (sqlite3_stmt * stmt, int i), (stmt, i))
VX_SQLITE_FUNCTION(int, sqlite3_bind_text, (sqlite3_stmt * stmt, int i, const char *v, int n, void (*d)(void *)), (stmt, i, v, n, d))
VX_SQLITE_FUNCTION(int, sqlite3_column_count, (sqlite3_stmt * stmt), (stmt))
VX_SQLITE_FUNCTION(const char *, sqlite3_column_name, (sqlite3_stmt * stmt, int n), (stmt, n))
VX_SQLITE_FUNCTION(const char *, sqlite3_column_decltype, (sqlite3_stmt * stmt, int n), (stmt, n))
VX_SQLITE_FUNCTION(int, sqlite3_column_type, (sqlite3_stmt * stmt, int i), (stmt, i))
VX_SQLITE_FUNCTION(const void *, sqlite3_column_blob, (sqlite3_stmt * stmt, int i), (stmt, i))
VX_SQLITE_FUNCTION(int, sqlite3_column_bytes, (sqlite3_stmt * stmt, int i), (stmt, i))
VX_SQLITE_FUNCTION(double, sqlite3_column_double, (sqlite3_stmt * stmt, int i), (stmt, i))
VX_SQLITE_FUNCTION(sqlite3_int64, sqlite3_column_int64, (sqlite3_stmt * stmt, int i), (stmt, i))
VX_SQLITE_FUNCTION(const unsigned char *, sqlite3_column_text, (sqlite3_stmt * stmt, int i), (stmt, i))
VX_SQLITE_FUNCTION(void, sqlite3_result_null, (sqlite3_context * c), (c))
VX_SQLITE_FUNCTION(void, sqlite3_result_value, (sqlite3_context * c, sqlite3_value *v), (c, v))
VX_SQLITE_FUNCTION(int, sqlite3_value_type, (sqlite3_value * v), (v))

VX_ZIP_FUNCTION(zip_t *, zip_open, (const char *path, int flags, int *errorp), (path, flags, errorp))
VX_ZIP_FUNCTION(void, zip_discard, (zip_t * z), (z))
VX_ZIP_FUNCTION(const char *, zip_strerror, (zip_t * z), (z))
VX_ZIP_FUNCTION(zip_int64_t, zip_get_num_entries, (zip_t * z, zip_flags_t flags), (z, flags))
VX_ZIP_FUNCTION(const char *, zip_get_name, (zip_t * z, zip_uint64_t index, zip_flags_t flags), (z, index, flags))
VX_ZIP_FUNCTION(int, zip_stat_index, (zip_t * z, zip_uint64_t index, zip_flags_t flags, zip_stat_t *st), (z, index, flags, st))
VX_ZIP_FUNCTION(int, zip_file_get_external_attributes, (zip_t * z, zip_uint64_t index, zip_flags_t flags, zip_uint8_t *os, zip_uint32_t *attributes),
                (z, index, flags, os, attributes))
VX_ZIP_FUNCTION(zip_file_t *, zip_fopen_index, (zip_t * z, zip_uint64_t index, zip_flags_t flags), (z, index, flags))
VX_ZIP_FUNCTION(zip_int64_t, zip_fread, (zip_file_t * f, void *buf, zip_uint64_t n), (f, buf, n))
VX_ZIP_FUNCTION(int, zip_fclose, (zip_file_t * f), (f))
VX_ZIP_FUNCTION(const char *, zip_file_strerror, (zip_file_t * f), (f))
VX_ZIP_FUNCTION(void, zip_error_init_with_code, (zip_error_t * e, int code), (e, code))
VX_ZIP_FUNCTION(const char *, zip_error_strerror, (zip_error_t * e), (e))
VX_ZIP_FUNCTION(void, zip_error_fini, (zip_error_t * e), (e))
