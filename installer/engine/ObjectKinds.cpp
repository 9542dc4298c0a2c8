/*
 * Puts a schema name into DDL text and cuts scripts into statements. A 1-based kind selects the
 * rule, and the prefix goes in either at the kind's fixed position or after matched keywords. Both
 * ways rely on the statement's exact wording and spacing.
 */
#include "ObjectKinds.h"

#include <QRegularExpression>

namespace {
struct Kind {
    const char *name;
    // For Tables, "CREATE TABLE " takes 13 characters, so the name starts at 14.
    int insertAt; // 1-based character where schema + "." goes; 0 when replaced instead
};
const Kind Kinds[ObjectKindCount] = {
    {"Tables", 14},     {"Temporary_Tables", 31}, {"Constraints", 0},     {"Indexes", 0},
    {"Sequences", 0},   {"Types", 24},            {"Type_Bodies", 29},    {"Packages", 27},
    {"Procedures", 29}, {"Functions", 28},        {"Package_Bodies", 32}, {"Views", 24},
    {"Materialized_Views", 26}, {"Triggers", 27}, {"Date", 0},
};
} // namespace

QString ObjectKindName(int kind)
{
    return kind >= 1 && kind <= ObjectKindCount ? QString::fromLatin1(Kinds[kind - 1].name) : QString();
}

void QualifyDDLWithSchema(QString &text, const QString &schema, int kind)
{
    if (text.isEmpty() || kind < 1 || kind > 14)
        return;
    const QString prefix = schema + QLatin1Char('.');
    switch (kind) {
    case 3:
        text.replace(QStringLiteral(" REFERENCES "), QStringLiteral(" REFERENCES ") + prefix);
        text.replace(QStringLiteral("ALTER TABLE "), QStringLiteral("ALTER TABLE ") + prefix);
        return;
    case 4:
        // The leading space lets CREATE UNIQUE INDEX match as well as CREATE INDEX.
        text.replace(QStringLiteral(" INDEX "), QStringLiteral(" INDEX ") + prefix);
        text.replace(QStringLiteral(" ON "), QStringLiteral(" ON ") + prefix);
        return;
    case 5:
        text.replace(QStringLiteral("CREATE SEQUENCE "), QStringLiteral("CREATE SEQUENCE ") + prefix);
        return;
    default:
        break;
    }
    const int at = Kinds[kind - 1].insertAt - 1;
    // Past the end, QString::insert would pad the text with spaces, so a shorter text stays as it
    // is.
    if (at <= text.size())
        text.insert(at, prefix);
}

QStringList SplitSlashSeparatedScript(const QString &text)
{
    static const QRegularExpression separator(QStringLiteral("\r?\n/\r?\n"));
    QStringList statements;
    QString rest = text;
    for (;;) {
        const QRegularExpressionMatch m = separator.match(rest);
        if (!m.hasMatch())
            break;
        statements << rest.left(m.capturedStart());
        // The separator goes too, so the next search starts at the following statement's first
        // character.
        rest.remove(0, m.capturedEnd());
    }
    return statements;
}
