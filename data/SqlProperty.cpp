/*
 * Keeps SQL text as lines, expands its markers on request, and writes pending audit rows to the
 * server. SetText, SetLines and Assign end in TextChanged, while the pattern form of
 * GetSQLWithOwner starts from the marked form and then fills in the filter. WriteAuditRows moves
 * one table's rows out of PendingAuditRows and inserts them through MainConnection.
 */
#include "SqlProperty.h"

#include "DataSet.h"
#include "DbUtils.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "SqlDialect.h"
#include "SqlText.h"
#include "StringRoutines.h"
#include "VexlDBTable.h"
#include "VexlSqlConnection.h"

TVexlDataSet *PendingAuditRows = nullptr;

void TVexlDBSQLProperty::SetText(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Splitting an empty text would give one empty line, so it becomes an empty list instead.
    m_lines = t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
    TextChanged();
}

void TVexlDBSQLProperty::SetLines(const QStringList &lines)
{
    m_lines = lines;
    TextChanged();
}

void TVexlDBSQLProperty::Assign(const TVexlDBSQLProperty &other)
{
    SetLines(other.m_lines);
}

QString TVexlDBSQLProperty::GetSQLWithOwner() const
{
    return ApplyOwnerPrefix(DBOwnerPrefix, TrimBothEnds(Text()));
}

QString TVexlDBMarkedSQLProperty::GetSQLWithOwner() const
{
    QString s = ReplaceMarker(Text(), QStringLiteral("<owner>"), DBOwnerPrefix);
    return ReplaceMarker(s, QStringLiteral("<admin>"), QStringLiteral("VADUVIDUR"));
}

QString TVexlDBPatternSQLProperty::GetSQLWithOwner() const
{
    return ApplyFilterMarkers(TVexlDBMarkedSQLProperty::GetSQLWithOwner(), FilteringEnabled, m_simpleFilter);
}

QString ApplyFilterMarkers(const QString &text, bool filtered, const QString &filter)
{
    QString s = text;
    const bool has = filtered && !filter.isEmpty();
    s = ReplaceMarker(s, QStringLiteral("<where_filter>"), has ? QStringLiteral(" WHERE ") + filter : QString());
    s = ReplaceMarker(s, QStringLiteral("<and_filter>"), has ? QStringLiteral(" AND ") + filter : QString());
    // This marker takes the bare condition. With the filter COD = 5, <where_filter> becomes "
    // WHERE COD = 5" and <pk_code> just "COD = 5"; with filtering off, all three vanish.
    s = ReplaceMarker(s, QStringLiteral("<pk_code>"), filtered ? filter : QString());
    return s;
}

QString ExpandSqlMarkers(const QString &text, bool filtered, const QString &filter)
{
    // The dot belongs to the marker, so "<owner>.CLIENTI" becomes "CLIENTI".
    QString s = ReplaceMarker(text, QStringLiteral("<owner>."), QString());
    s = ReplaceMarker(s, QStringLiteral("<admin>"), QStringLiteral("VADUVIDUR"));
    return ApplyFilterMarkers(s, filtered, filter);
}

void WriteAuditRows(const QString &tableName, qint64 codMaster)
{
    if (!PendingAuditRows || !PendingAuditRows->Active() || PendingAuditRows->IsEmpty() || !MainConnection)
        return;
    // Checked before any pending row is taken out.
    if (codMaster < INT_MIN || codMaster > INT_MAX)
        throw ERangeError(QStringLiteral("Codul %1 depaseste limitele").arg(codMaster));
    QString table = tableName.toUpper();
    const int tmp = table.indexOf(QLatin1String("TMP_"));
    // Changes to a temporary table are logged under the real name: "TMP_CLIENTI" gives "CLIENTI".
    if (tmp >= 0)
        table = table.mid(tmp + 4);
    // The values travel as bound parameters, in one transaction: no value can end the statement.
    QVector<TVexlParams> rows;
    TVexlDataSet *ds = PendingAuditRows;
    ds->First();
    while (!ds->Eof()) {
        // The comparison is case-sensitive against an upper-cased name. Rows of other tables stay
        // pending.
        if (ds->Fields(1)->AsString() != table) {
            ds->Next();
            continue;
        }
        TVexlParams p;
        p.Add(QStringLiteral("PERS"), ds->Fields(0)->Value());
        p.Add(QStringLiteral("COD"), codMaster);
        p.Add(QStringLiteral("TBL"), table);
        p.Add(QStringLiteral("FLD"), ds->Fields(2)->AsString());
        p.Add(QStringLiteral("OLDV"), ds->Fields(3)->AsString());
        p.Add(QStringLiteral("NEWV"), ds->Fields(4)->AsString());
        p.Add(QStringLiteral("EXPL"), QLatin1Char('[') + CurrentUserName + QLatin1Char(']') + ds->Fields(5)->AsString());
        rows << p;
        // The values were copied into p first. The loop does not call Next here, as it counts on
        // the delete to bring up the following row.
        ds->Delete();
        ds->CommitUpdates();
    }
    if (rows.isEmpty())
        return;
    const QString sql = QStringLiteral("INSERT INTO Pass_MODIF (datamodif, persmodif, codmaster, tablename, fieldname, oldvalue, newvalue, explic) "
                                       "VALUES (%1, :PERS, :COD, :TBL, :FLD, :OLDV, :NEWV, :EXPL)")
                            .arg(CurrentTimestampSql());
    TVexlSQLConnection *c = MainConnection;
    try {
        c->StartTransaction();
        c->ActiveDriver()->ExecuteArray(sql, rows);
        c->Commit();
    } catch (const VexlException &) {
        // A failing rollback is swallowed so that the message below still appears; the caller gets
        // no exception from a failed insert.
        try {
            c->Rollback();
        } catch (const VexlException &) {
        }
        MessageDialog(FormatText(DbText("mlEroareLaSalvareNotifymodifPentruTabelaS"), {table}), DbText("mlNotifymodifError"), mtError,
                      btn(mbOK), mbOK);
    }
}
