// The catalogue run: every package and routine of an Oracle reference schema goes through the
// translator once, so that the function table learns their PostgreSQL names and parameter counts.
#include "OracleToPostGre.h"

#include "DataSet.h"
#include "Globals.h"
#include "NamedProperty.h"
#include "TranslatorText.h"
#include "VexlSqlConnection.h"

#include <QCoreApplication>
#include <QThread>

namespace {
int column(const TRowStore &rows, const QString &name)
{
    for (int i = 0; i < rows.columnCount(); ++i)
        if (rows.defs()[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// One column of every live row, in order.
QStringList columnTexts(const std::shared_ptr<TRowStore> &rows, const QString &name)
{
    QStringList out;
    const int c = rows ? column(*rows, name) : -1;
    if (c < 0)
        return out;
    for (int r = 0; r < rows->rowCount(); ++r)
        if (!rows->isDeleted(r))
            out << (rows->isNull(r, c) ? QString() : rows->textAt(r, c));
    return out;
}

void resetGauge(QObject *gauge, int count)
{
    if (!gauge)
        return;
    // A progress bar, which this engine sees as an object only.
    SetNamedProperty(gauge, "minimum", 1);
    SetNamedProperty(gauge, "maximum", count);
    SetNamedProperty(gauge, "value", 0);
}

void step(QObject *gauge)
{
    if (gauge)
        SetNamedProperty(gauge, "value", NamedProperty(gauge, "value").toInt() + 1);
    QCoreApplication::processEvents();
}
} // namespace

bool TOracleToPostGre::GetInfoFunctiiVXL(const QString &SkemaMartor, const QString &ParolaMartor)
{
    tr_text::FlagOn run(inGetInfoFunctiiVXL);
    SkemaOra = SkemaMartor;
    SkemaOraMartor = SkemaMartor;
    TVexlSQLConnection connection;
    // The password goes to the driver only: it never shows in the trace or in a message.
    connection.AddSecret(ParolaMartor);
    try {
        connection.DriverName = QStringLiteral("Ora");
        connection.Params.SetValue(QStringLiteral("DataBase"), DataBaseOra);
        connection.Params.SetValue(QStringLiteral("User_Name"), SkemaMartor);
        connection.Params.SetValue(QStringLiteral("Password"), ParolaMartor);
        connection.Open();

        auto source = [&](const QString &types, const QString &name) {
            TVexlParams p;
            p.Add(QStringLiteral("NUME"), name.toUpper());
            return columnTexts(connection.OpenSQL(QStringLiteral("select TEXT from user_source where TYPE in (") + types
                                                      + QStringLiteral(") and upper(NAME) = :NUME ORDER BY LINE"),
                                                  p),
                               QStringLiteral("TEXT"));
        };

        const QStringList packages = columnTexts(
            connection.OpenSQL(QStringLiteral("select * from user_objects where upper(object_type) ='PACKAGE BODY' AND object_name not "
                                              "like '%xxLIST%' ORDER BY OBJECT_NAME")),
            QStringLiteral("OBJECT_NAME"));
        resetGauge(aGauge, packages.size());
        for (const QString &package : packages) {
            step(aGauge);
            FPackageName = package;
            EmptyVarGlobale();
            auto spec = std::make_unique<QStringList>(source(QStringLiteral("'PACKAGE'"), package));
            auto body = std::make_unique<QStringList>(source(QStringLiteral("'PACKAGE BODY'"), package));
            if (!OraPackageToPGFunctions(package, SkemaMartor, spec, body))
                ShowPlainMessage(QStringLiteral("Eroare conversie in XML la packetul\r\r") + package);
            QThread::msleep(100);
        }

        const QStringList routines = columnTexts(
            connection.OpenSQL(QStringLiteral("select * from user_objects where upper(object_type) ='FUNCTION' OR upper(object_type) "
                                              "='PROCEDURE' ORDER BY OBJECT_NAME")),
            QStringLiteral("OBJECT_NAME"));
        resetGauge(aGauge, routines.size());
        for (const QString &routine : routines) {
            step(aGauge);
            FPackageName.clear();
            // A standalone routine sees no package's variables, least of all the last package's.
            EmptyVarGlobale();
            if (OracleToXmlByClipBoard(source(QStringLiteral("'FUNCTION','PROCEDURE'"), routine), false))
                XmlToPostgres();
            else
                ShowPlainMessage(QStringLiteral("Eroare conversie in XML la packetul\r\r") + routine);
        }
    } catch (const VexlException &e) {
        QString text = connection.Mask(e.message());
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\r"));
        ShowPlainMessage(FPackageName + QStringLiteral("\r\r") + text);
        return false;
    }
    return true;
}
