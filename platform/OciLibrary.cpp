/*
 * Loads the Oracle client at run time and fills one process-wide table of function pointers from
 * it. LoadOracleClient holds the mutex for the whole call, tries the library names in turn and
 * then resolves the table's entries. The table's address is handed out after the last symbol was
 * found; a failure leaves the loaded flag false, so the next call starts over.
 */
#include "OciLibrary.h"

#include <QLibrary>
#include <QMutex>
#include <QStringList>

namespace {
QMutex lock;
oci::Api api;
bool loaded = false;

// T comes from the table field passed as fn, so the symbol is cast to the signature declared for
// it. A missing symbol stores null and gives false.
template <typename T>
bool resolve(QLibrary &lib, const char *name, T &fn)
{
    fn = reinterpret_cast<T>(lib.resolve(name));
    return fn != nullptr;
}
} // namespace

const oci::Api *LoadOracleClient(QString *error)
{
    QMutexLocker l(&lock);
    if (loaded)
        return &api;
    QStringList names;
    const QString custom = qEnvironmentVariable("VX_ORACLE_CLIENT");
    // A custom name replaces the usual list; if it fails to load, the others are not tried.
    if (!custom.isEmpty())
        names << custom;
    else
        names << QStringLiteral("clntsh") << QStringLiteral("libclntsh.so.23.1") << QStringLiteral("libclntsh.so.21.1")
              << QStringLiteral("libclntsh.so.19.1") << QStringLiteral("libclntsh.so.18.1") << QStringLiteral("libclntsh.so.12.1");
    static QLibrary lib; // stays loaded for the life of the process
    for (const QString &n : names) {
        lib.setFileName(n);
        if (lib.load())
            break;
    }
    if (!lib.isLoaded()) {
        if (error)
            *error = names.join(QStringLiteral(", "));
        return nullptr;
    }
    // The && chain stops at the first missing symbol, so errorString() below still tells of that
    // one.
    bool ok = resolve(lib, "OCIEnvNlsCreate", api.EnvNlsCreate) && resolve(lib, "OCIHandleAlloc", api.HandleAlloc) &&
              resolve(lib, "OCIHandleFree", api.HandleFree) && resolve(lib, "OCILogon2", api.Logon2) &&
              resolve(lib, "OCILogoff", api.Logoff) && resolve(lib, "OCIStmtPrepare2", api.StmtPrepare2) &&
              resolve(lib, "OCIStmtRelease", api.StmtRelease) && resolve(lib, "OCIStmtExecute", api.StmtExecute) &&
              resolve(lib, "OCIStmtFetch2", api.StmtFetch2) && resolve(lib, "OCIErrorGet", api.ErrorGet) &&
              resolve(lib, "OCIBindByName", api.BindByName) && resolve(lib, "OCIDefineByPos", api.DefineByPos) &&
              resolve(lib, "OCIAttrGet", api.AttrGet) && resolve(lib, "OCIParamGet", api.ParamGet) &&
              resolve(lib, "OCIDescriptorFree", api.DescriptorFree) && resolve(lib, "OCITransCommit", api.TransCommit) &&
              resolve(lib, "OCITransRollback", api.TransRollback) && resolve(lib, "OCIBreak", api.Break) &&
              resolve(lib, "OCIDescriptorAlloc", api.DescriptorAlloc) && resolve(lib, "OCILobCreateTemporary", api.LobCreateTemporary) &&
              resolve(lib, "OCILobWrite2", api.LobWrite2) && resolve(lib, "OCILobFreeTemporary", api.LobFreeTemporary);
    if (!ok) {
        if (error)
            *error = lib.fileName() + QStringLiteral(": ") + lib.errorString();
        // Pointers already stored go stale here; loaded is still false, so they are not handed
        // out.
        lib.unload();
        return nullptr;
    }
    loaded = true;
    return &api;
}
