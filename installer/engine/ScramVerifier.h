#pragma once
// The SCRAM-SHA-256 verifier of a password, as PostgreSQL stores it: "CREATE USER ... PASSWORD"
// can then carry the verifier, so no clear password leaves the client or lands in the server's log.
#include <QByteArray>
#include <QString>

// Empty when the password is not plain printable ASCII (the server would first normalise such a text).
QString ScramSha256Verifier(const QString &password, const QByteArray &salt = {}, int iterations = 4096);
