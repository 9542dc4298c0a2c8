/*
 * Reads instance, host and version with one query per server kind, both returning the columns in
 * the same order so that the code after them is shared. A failure of this first query reaches the
 * caller.
 */
#include "ServerInfo.h"

#include "VexlException.h"
#include "VexlSqlConnection.h"

TServerInfo ReadServerInfo(TVexlSQLConnection *connection)
{
    TServerInfo info;
    const bool pg = connection->IsPostgres();
    const auto rows = connection->OpenSQL(
        pg ? QStringLiteral("SELECT current_database() AS INSTANCE_NAME, host(inet_server_addr())||':'||inet_server_port() AS HOST_NAME, "
                            "setting AS VERSION  FROM pg_config WHERE name='VERSION'")
           : QStringLiteral("SELECT INSTANCE_NAME, HOST_NAME, VERSION FROM V$INSTANCE"));
    // No row leaves the three texts empty.
    if (!rows || rows->rowCount() == 0)
        return info;
    info.DBName = rows->value(0, 0).toString().toUpper();
    info.Host = rows->value(0, 1).toString().toUpper();
    info.Version = rows->value(0, 2).toString().toUpper();
    // A plain character comparison, as the version text is compared: "19..." > "12", "11..." is not.
    if (!pg && info.Version > QLatin1String("12")) {
        try {
            const auto con = connection->OpenSQL(QStringLiteral(
                "SELECT sys_context('USERENV','CON_NAME') CON_NAME, sys_context('USERENV','CON_ID') CON_ID FROM DUAL"));
            // Oracle numbers the root container 1 and the seed 2, so pluggable databases of users
            // start at 3. Instance ORCL with container 3 named SALES shows as "ORCL->SALES".
            if (con && con->rowCount() > 0 && con->value(0, 1).toInt() > 2)
                info.DBName += QStringLiteral("->") + con->value(0, 0).toString().toUpper();
        } catch (const VexlException &) {
            // the instance name alone
        }
    }
    return info;
}
