/*
 * Loads the translator fixtures, runs them through a translator and hands back text that a test
 * can compare directly. FixtureNames finds the cases, LoadFixture parses one, and WalkFixture
 * either walks its XML tree or converts a package whose lines a FakeAgent serves. Expected and
 * produced text both pass through NormalisedLines, so line ends never decide a comparison.
 * FakeAgent points the translator at its own folder through SetOraToPgFolder and resets that on
 * destruction, so it must outlive the conversion.
 */
#include "TranslatorFixtures.h"

#include "OracleToPostGre.h"
#include "ParserAgentLink.h"
#include "TableFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

QString FixturesDir()
{
    return QStringLiteral(VX_TRANSLATOR_FIXTURES);
}

QString ReadFixtureFile(const QString &fileName)
{
    QFile f(QDir(FixturesDir()).filePath(fileName));
    // A file that cannot be opened reads as an empty text, so a fixture may lack a part, and a
    // misspelt name shows up as a failed comparison.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QStringList FixtureNames()
{
    QStringList names;
    for (const QString &f : QDir(FixturesDir()).entryList({QStringLiteral("*.case")}, QDir::Files, QDir::Name))
        names << f.chopped(5);
    return names;
}

QString NormalisedLines(const QString &text)
{
    QString t = text;
    // The pair is tried before the lone carriage return, so "a\r\nb" becomes two lines and not
    // three.
    t.replace(QRegularExpression(QStringLiteral("\r\n|\r")), QStringLiteral("\n"));
    while (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t;
}

TranslatorFixture LoadFixture(const QString &name)
{
    TranslatorFixture f;
    f.name = name;
    f.xml = ReadFixtureFile(name + QStringLiteral(".xml"));
    f.sql = ReadFixtureFile(name + QStringLiteral(".sql"));
    f.pg = NormalisedLines(ReadFixtureFile(name + QStringLiteral(".pg")));
    bool inRows = false;
    for (const QString &line : NormalisedLines(ReadFixtureFile(name + QStringLiteral(".case"))).split(QLatin1Char('\n'))) {
        // Once "rows:" is seen the keywords lose their meaning, so a result row may itself begin
        // with "check:".
        if (inRows) {
            if (!line.isEmpty())
                f.rows << line;
        } else if (line.startsWith(QLatin1String("mode:"))) {
            f.mode = line.mid(5).trimmed();
        } else if (line.startsWith(QLatin1String("setup:"))) {
            f.setup << line.mid(6).trimmed();
        } else if (line.startsWith(QLatin1String("check:"))) {
            f.check = line.mid(6).trimmed();
        } else if (line.startsWith(QLatin1String("catalogue:"))) {
            f.catalogue = line.mid(10).trimmed() == QLatin1String("yes");
        } else if (line.startsWith(QLatin1String("package:"))) {
            f.package = line.mid(8).trimmed();
        } else if (line.startsWith(QLatin1String("spec:"))) {
            f.spec = line.mid(5).trimmed();
        } else if (line.startsWith(QLatin1String("rows:"))) {
            inRows = true;
        }
    }
    return f;
}

QStringList FixtureSourceLines(const QString &name)
{
    QStringList lines = NormalisedLines(ReadFixtureFile(name + QStringLiteral(".sql"))).split(QLatin1Char('\n'));
    // Splitting an empty text gives one empty string; dropping it makes a missing source an empty
    // list.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString WalkToPg(TOracleToPostGre &translator, const QString &xml)
{
    translator.FXmlDoc.Text = xml;
    translator.XmlToPostgres();
    return NormalisedLines(translator.FPGOutput.join(QStringLiteral("\n")));
}

void TranslatorTestAccess::setPackage(TOracleToPostGre &t, const QString &name)
{
    t.FPackageName = name;
}

void TranslatorTestAccess::setPackageAnalysis(TOracleToPostGre &t, bool on)
{
    t.inGetInfoVarGlobale = on;
}

void TranslatorTestAccess::setCatalogueRun(TOracleToPostGre &t, bool on)
{
    t.inGetInfoFunctiiVXL = on;
}

QString WalkFixture(TOracleToPostGre &translator, const TranslatorFixture &f)
{
    TranslatorTestAccess::setCatalogueRun(translator, f.catalogue);
    if (!f.package.isEmpty()) {
        // A package goes through its conversion: the agent hands over its specification and its body.
        FakeAgent agent;
        auto spec = std::make_unique<QStringList>(FixtureSourceLines(f.spec));
        auto body = std::make_unique<QStringList>(FixtureSourceLines(f.name));
        // An agent that did not start skips the conversion, and the fixed text below then fails
        // the comparison.
        const bool converted = agent.started() && translator.OraPackageToPGFunctions(f.package, QStringLiteral("VXTR"), spec, body);
        // Cleared on both paths, so a later walk with the same translator starts as an ordinary
        // one.
        TranslatorTestAccess::setCatalogueRun(translator, false);
        return converted ? NormalisedLines(translator.FPGOutput.join(QStringLiteral("\n"))) : QStringLiteral("(not converted)");
    }
    const QString pg = WalkToPg(translator, f.xml);
    TranslatorTestAccess::setCatalogueRun(translator, false);
    return pg;
}

FakeAgent::FakeAgent(const QStringList &extraArguments)
{
    QStringList args{QStringLiteral("--folder"), m_dir.path(), QStringLiteral("--fixtures"), FixturesDir()};
    args << extraArguments;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(VX_FAKE_AGENT), args);
    // The agent prints "ready" on its standard output once it can serve; its errors are forwarded
    // to the test's own error stream and cannot disturb this line.
    if (m_process.waitForStarted(5000) && m_process.waitForReadyRead(5000))
        m_started = m_process.readLine().trimmed() == "ready";
    SetOraToPgFolder(m_dir.path());
}

FakeAgent::~FakeAgent()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        // The process must be gone before the members are destroyed, since m_dir then removes the
        // folder it works in.
        m_process.waitForFinished(5000);
    }
    SetOraToPgFolder(QString());
}

QString FakeAgent::file(const QString &name) const
{
    return QDir(m_dir.path()).filePath(name);
}

void WriteFunctionFile(const QString &path, const QVector<QVariantList> &rows, bool withVariableField)
{
    TableFileData d;
    auto text = [](const char *n, int size) { return TableFileField{QString::fromLatin1(n), TableFieldType::String, size}; };
    auto integer = [](const char *n) { return TableFileField{QString::fromLatin1(n), TableFieldType::Integer, 0}; };
    // These nine fields follow the positions of the row values; NumeVarGlobala, when wanted,
    // becomes the tenth.
    d.fields = {text("NumeFunctie", 100), text("NumeSkema", 100), text("NumePacket", 100), text("NumeOriginal", 100),
                integer("OraParams"), integer("PGParams"), text("TipObiect", 10), integer("ExistaInOracle"),
                text("TipData", 50)};
    if (withVariableField)
        d.fields << text("NumeVarGlobala", 100);
    // An eleventh value is the row's parameter list; rows without it leave the list unknown.
    for (const QVariantList &r : rows)
        if (r.size() > d.fields.size()) {
            d.fields << text("Parametri", 4000);
            break;
        }
    d.rows = rows;
    WriteTableFile(path, d);
}

TableFileData TextColumn(const QString &name, const QStringList &values)
{
    TableFileData t;
    t.fields.append({name, TableFieldType::String, 4000});
    for (const QString &v : values)
        t.rows.append({v});
    return t;
}
