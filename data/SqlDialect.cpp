/*
 * Picks SQL fragments by reading PostgresMode at each call, so text built earlier does not follow
 * a later change of mode.
 */
#include "SqlDialect.h"

#include "Globals.h"

QString CurrentTimestampSql()
{
    return PostgresMode ? QStringLiteral("CURRENT_TIMESTAMP") : QStringLiteral("SysDate");
}

QString VarcharCastSql()
{
    return PostgresMode ? QStringLiteral("::varchar") : QString();
}

QString ToTimestampFunction()
{
    return PostgresMode ? QStringLiteral("TO_TIMESTAMP") : QStringLiteral("TO_DATE");
}

QString AddressSelectSql(const QString &args, const QString &schema)
{
    // Here the function is read as a row source, with an extra leading Null argument.
    if (PostgresMode)
        return QStringLiteral("(Select GetAdresa.VXL_Result from  ") + schema + QStringLiteral(".GetAdresa (Null,") + args +
               QStringLiteral("))");
    return schema + QStringLiteral(".GetAdresa (") + args + QLatin1Char(')');
}
