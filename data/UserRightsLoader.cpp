/*
 * Loads the rights of one user through the main connection and hands them to the rights checks as
 * an in-memory table. InstallUserRightsLoader registers LoadUserRightsFromServer, which runs a
 * query or a stored procedure depending on PostgresMode; both results pass through DataSetToTable
 * into the rights table. MainConnection must be set before a load starts.
 */
#include "UserRightsLoader.h"

#include "Globals.h"
#include "Trace.h"
#include "UserRights.h"
#include "VexlDBSQLTable.h"
#include "VexlDBStoredProc.h"
#include "VexlSqlConnection.h"

#include <QTime>

namespace {
// Raises rather than returning null, so callers use the pointer without testing it.
TVexlSQLConnection *mainConnection()
{
    if (!MainConnection)
        throw VexlException(QStringLiteral("Nu exista o conexiune la baza de date"));
    return MainConnection;
}
} // namespace

// The LEFT JOIN keeps a group right whose function has no row in functie; its function columns
// then come back null.
QString UserRightsSql(int userCode)
{
    // The code is an integer of our own, so its decimal text cannot change the statement.
    return QStringLiteral("SELECT\n"
                          "gf.codexternfunctie,\n"
                          "gf.acces,\n"
                          "f.Prot,\n"
                          "f.denfunctie,\n"
                          "f.ordine,\n"
                          "f.modul,\n"
                          "f.tipfunctie,\n"
                          "f.obs,\n"
                          "f.date_liste\n"
                          "FROM utilizator u\n"
                          "INNER JOIN grupfunctie gf ON u.codgruputilizator = gf.codgrupuser\n"
                          "LEFT JOIN functie f ON gf.codfunctie = f.codfunctie\n"
                          "WHERE u.codutilizator = ") +
           IntToShortStr(userCode);
}

QString UserRightsProcName()
{
    return QStringLiteral("VADUVIDUR.PKG_USERFIRME.GET_DREPTURI_USER");
}

TableFileData DataSetToTable(TVexlDataSet &source)
{
    TableFileData out;
    for (int i = 0; i < source.FieldCount(); ++i) {
        const TVexlField *f = source.Fields(i);
        out.fields.append({f->FieldName(), f->DataType(), f->Size()});
    }
    const int count = source.RecordCount();
    out.rows.reserve(count);
    // Records are numbered from 1 and fields from 0.
    for (int rec = 1; rec <= count; ++rec) {
        QVariantList row;
        row.reserve(out.fields.size());
        // A null is stored as an invalid QVariant, which keeps it distinct from 0 or an empty
        // text.
        for (int i = 0; i < out.fields.size(); ++i)
            row.append(source.IsNullAt(rec, i) ? QVariant() : source.ValueAt(rec, i));
        out.rows.append(row);
    }
    return out;
}

void FillRightsTable(TVexlDataSet &Source)
{
    // This calls the overload that takes TableFileData, not itself.
    FillRightsTable(DataSetToTable(Source));
}

void LoadUserRightsFromServer(int userCode)
{
    TVexlSQLConnection *c = mainConnection();
    if (PostgresMode) {
        TVexlDBSQLTable q;
        q.SetConnection(c);
        q.SetSQL(UserRightsSql(userCode));
        q.Open();
        FillRightsTable(q);
        return;
    }
    TVexlDBStoredProc p;
    p.SetSqlConnection(c);
    p.SetProcName(UserRightsProcName());
    p.Prepare();
    // The parameter list is looked at after Prepare. The user code goes into index 1, so at least
    // two parameters are needed.
    if (p.Params.Count() < 2)
        throw VexlException(QStringLiteral("%1: procedura nu are parametrul utilizatorului").arg(UserRightsProcName()));
    p.Params[1].DataType = TFieldType::Decimal;
    p.Params[1].Value = userCode;
    p.Open();
    FillRightsTable(p);
    p.Close();
    // From the start noted when the load began; a load across midnight still counts forward.
    qint64 elapsed = TraceStartTime.isValid() ? TraceStartTime.msecsTo(QTime::currentTime()) : 0;
    // From 23:59:59 to 00:00:01 msecsTo gives -86398000; adding a day of 86400000 leaves the true
    // 2000 ms.
    if (elapsed < 0)
        elapsed += 24 * 60 * 60 * 1000;
    TraceLine(QStringLiteral("crono=") + CronoElapsedText(elapsed) + QStringLiteral(" End ") + QStringLiteral("GetDrepturi "));
}

void InstallUserRightsLoader()
{
    SetUserRightsLoader(LoadUserRightsFromServer);
}
