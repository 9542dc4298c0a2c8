#pragma once
// Shared pieces of the translator tests: the fixture files and the fake parser agent.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVector>

#include <ostream>

class TOracleToPostGre;
struct TableFileData;

// Failures show texts, not code units.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// tests/translator/fixtures/<name>.xml (the tree), <name>.sql (the Oracle text the agent matches),
// <name>.pg (the expected PostgreSQL text) and <name>.case (how the test server runs it):
//   mode: prepare | do | reject      (reject: the output is Oracle text by design)
//         routine | routine-reject   (created in a schema of its own and checked with plpgsql_check;
//                                     the check runs in a fresh session, statements split by " ;; ",
//                                     the last one's rows compared)
//   setup: <SQL run first>           (any number)
//   check: <query whose rows are compared after a DML or DO run>
//   catalogue: yes                   (walked as the catalogue run walks: each routine is registered in
//                                     the function table as it is created, so later calls resolve it)
//   package: <name>                  (the fixture is that package's body, converted with its specification
//   spec: <fixture>                   <fixture> through the fake agent; the schema is VXTR)
//   rows:                            (then one row per line, values joined by "|", NULL as <null>)
struct TranslatorFixture {
    QString name;
    QString xml;
    QString sql;
    QString pg;
    QString mode;
    QStringList setup;
    QString check;
    QStringList rows;
    bool catalogue = false;
    QString package;
    QString spec;
};

// Reaches the translator's state that only its own runs set.
class TranslatorTestAccess {
public:
    static void setPackage(TOracleToPostGre &t, const QString &name);
    static void setPackageAnalysis(TOracleToPostGre &t, bool on);
    static void setCatalogueRun(TOracleToPostGre &t, bool on);
};

// Walks the fixture's tree the way its case file says and answers the PostgreSQL entries joined by "\n".
QString WalkFixture(TOracleToPostGre &translator, const TranslatorFixture &f);

QString FixturesDir();
QStringList FixtureNames();
TranslatorFixture LoadFixture(const QString &name);
QString ReadFixtureFile(const QString &fileName);
// The lines of <name>.sql, as a caller hands a source to the translator.
QStringList FixtureSourceLines(const QString &name);
// Walks a tree held as text and answers the PostgreSQL entries joined by "\n" (line ends normalised).
QString WalkToPg(TOracleToPostGre &translator, const QString &xml);
QString NormalisedLines(const QString &text);

// The fake agent, started in its own exchange folder and stopped with the object.
class FakeAgent {
public:
    explicit FakeAgent(const QStringList &extraArguments = {});
    ~FakeAgent();
    bool started() const { return m_started; }
    QString folder() const { return m_dir.path(); }
    QString file(const QString &name) const;
    QProcess &process() { return m_process; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    bool m_started = false;
};

// Writes a "VXL_Functions.fds" with rows in the order NumeFunctie, NumeSkema, NumePacket,
// NumeOriginal, OraParams, PGParams, TipObiect, ExistaInOracle, TipData, NumeVarGlobala
// (not the table's own order: the reader finds fields by name), and an optional eleventh, Parametri.
void WriteFunctionFile(const QString &path, const QVector<QVariantList> &rows, bool withVariableField = true);

// One text column of rows, as the recording driver answers a catalogue query.
TableFileData TextColumn(const QString &name, const QStringList &values);
