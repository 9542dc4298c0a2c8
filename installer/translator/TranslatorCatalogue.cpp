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

        // What each object left untranslated: its text would run without it, so the run says so.
        QStringList left;
        const auto noteLeft = [&](const QString &object, int from) {
            QStringList kinds;
            for (int i = from; i < Untranslated.size(); ++i)
                if (!kinds.contains(Untranslated[i].kind))
                    kinds << Untranslated[i].kind;
            if (!kinds.isEmpty())
                left << object + QStringLiteral(": ") + kinds.join(QStringLiteral(", "));
        };

        const QStringList routines = columnTexts(
            connection.OpenSQL(QStringLiteral("select * from user_objects where upper(object_type) ='FUNCTION' OR upper(object_type) "
                                              "='PROCEDURE' ORDER BY OBJECT_NAME")),
            QStringLiteral("OBJECT_NAME"));
        QVector<QStringList> sources;
        for (const QString &routine : routines)
            sources << source(QStringLiteral("'FUNCTION','PROCEDURE'"), routine);
        // Each standalone routine registers itself before any package or routine is converted, so that
        // a call of it from a package, or from a routine listed before it, is resolved too (its OUT
        // values come back); the texts of this pass are not kept.
        {
            const QStringList pg = FPGOutput, ora = FOraOutput, listed = ListaFunctii;
            const QVector<TUntranslatedConstruct> untranslated = Untranslated;
            for (const QStringList &text : std::as_const(sources)) {
                FPackageName.clear();
                EmptyVarGlobale();
                if (OracleToXmlByClipBoard(text, false))
                    XmlToPostgres();
            }
            FPGOutput = pg;
            FOraOutput = ora;
            ListaFunctii = listed;
            Untranslated = untranslated;
        }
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
            else
                noteLeft(package, 0); // the package's conversion starts its own list
            QThread::msleep(100);
        }

        resetGauge(aGauge, routines.size());
        for (int i = 0; i < routines.size(); ++i) {
            const QString &routine = routines[i];
            step(aGauge);
            FPackageName.clear();
            // A standalone routine sees no package's variables, least of all the last package's.
            EmptyVarGlobale();
            const int from = int(Untranslated.size());
            if (OracleToXmlByClipBoard(sources[i], false)) {
                XmlToPostgres();
                noteLeft(routine, from);
            } else {
                ShowPlainMessage(QStringLiteral("Eroare conversie in XML la packetul\r\r") + routine);
            }
        }
        if (!left.isEmpty())
            ShowPlainMessage(QStringLiteral("Netradus in PostgreSQL (de terminat manual):\r\r") + left.join(QStringLiteral("\r")));
    } catch (const VexlException &e) {
        QString text = connection.Mask(e.message());
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\r"));
        ShowPlainMessage(FPackageName + QStringLiteral("\r\r") + text);
        return false;
    }
    return true;
}
