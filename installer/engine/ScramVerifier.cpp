/*
 * Lets the connection's own PostgreSQL driver compute the verifier; the dynamic_cast turns down a
 * connection whose active driver is another.
 */
#include "ScramVerifier.h"

#include "PgDriver.h"
#include "VexlSqlConnection.h"

QString ScramSha256Verifier(TVexlSQLConnection *connection, const QString &password, const QString &user)
{
    auto *pg = dynamic_cast<TPgDriver *>(connection->ActiveDriver());
    if (!pg)
        throw VexlException(QStringLiteral("Parola nu poate fi pregatita: conexiunea nu este PostgreSQL"));
    return pg->EncryptPassword(password, user);
}
