/*
 * Tests the parts an installer run leans on: schema names put into DDL, script splitting, the info
 * text, zip unpacking, folder clean-up, file dialogs, database settings and password rules. Tests
 * that touch the disk go through a fixture that supplies folders and path helpers, and most of
 * them judge a call by what exists afterwards. Message boxes, plain messages and file dialogs are
 * process-wide hooks, replaced here by functions that collect text into lists. A test that
 * installs a hook, sets GuiApplication or creates the text modules has to undo it before it ends,
 * or later tests would inherit it. Tables of cases stream their input into the assertions, so a
 * failure shows which row broke.
 */
#include "VexlException.h"
#include "AskFileName.h"
#include "Globals.h"
#include "FileUtils.h"
#include "LoaderHelpers.h"
#include "MessageDialog.h"
#include "ObjectKinds.h"
#include "PackageInfo.h"
#include "TestFolders.h"
#include "TextFiles.h"
#include "TextModules.h"
#include "VexlGlobalException.h"
#include "ZipFixtures.h"
#include "ZipPackage.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

TEST(ObjectKinds, NamesAndSchemaQualification)
{
    // Kind 15 has a name and 16 gives an empty string, so a number past the end is answered
    // quietly instead of failing.
    EXPECT_EQ(ObjectKindName(1), "Tables");
    EXPECT_EQ(ObjectKindName(15), "Date");
    EXPECT_EQ(ObjectKindName(16), "");
    // Kinds 3 and 4 carry two names to qualify: the altered and the referenced table, and the
    // index and its table. Kind 15 is data, so its INSERT comes back unchanged, and so does an
    // empty text.
    struct {
        int kind;
        QString in, out;
    } cases[] = {
        {1, "CREATE TABLE FIRME (COD NUMBER)", "CREATE TABLE VX.FIRME (COD NUMBER)"},
        {2, "CREATE GLOBAL TEMPORARY TABLE TMP_X (A NUMBER)", "CREATE GLOBAL TEMPORARY TABLE VX.TMP_X (A NUMBER)"},
        {3, "ALTER TABLE A ADD CONSTRAINT FK FOREIGN KEY (X) REFERENCES B (Y)",
         "ALTER TABLE VX.A ADD CONSTRAINT FK FOREIGN KEY (X) REFERENCES VX.B (Y)"},
        {4, "CREATE UNIQUE INDEX IX_A ON A (X)", "CREATE UNIQUE INDEX VX.IX_A ON VX.A (X)"},
        {5, "CREATE SEQUENCE S1 START WITH 1", "CREATE SEQUENCE VX.S1 START WITH 1"},
        {6, "CREATE OR REPLACE TYPE T_X AS OBJECT (A NUMBER)", "CREATE OR REPLACE TYPE VX.T_X AS OBJECT (A NUMBER)"},
        {8, "CREATE OR REPLACE PACKAGE PKG AS END;", "CREATE OR REPLACE PACKAGE VX.PKG AS END;"},
        {9, "CREATE OR REPLACE PROCEDURE prc_load_struct_pas1(p text)", "CREATE OR REPLACE PROCEDURE VX.prc_load_struct_pas1(p text)"},
        {10, "CREATE OR REPLACE FUNCTION fnc_load_tab_from_xml(p text)", "CREATE OR REPLACE FUNCTION VX.fnc_load_tab_from_xml(p text)"},
        {11, "CREATE OR REPLACE PACKAGE BODY PKG AS END;", "CREATE OR REPLACE PACKAGE BODY VX.PKG AS END;"},
        {12, "CREATE OR REPLACE VIEW V_A AS SELECT 1 FROM DUAL", "CREATE OR REPLACE VIEW VX.V_A AS SELECT 1 FROM DUAL"},
        {13, "CREATE MATERIALIZED VIEW MV AS SELECT 1", "CREATE MATERIALIZED VIEW VX.MV AS SELECT 1"},
        {14, "CREATE OR REPLACE TRIGGER TR BEFORE INSERT", "CREATE OR REPLACE TRIGGER VX.TR BEFORE INSERT"},
        {15, "INSERT INTO X VALUES (1)", "INSERT INTO X VALUES (1)"},
        {1, "", ""},
        {4, "create index ix on a (x)", "create index ix on a (x)"}, // replacements are case-sensitive
    };
    for (const auto &c : cases) {
        // The function edits its argument in place, so it works on a copy and c.in stays intact
        // for the failure message.
        QString text = c.in;
        QualifyDDLWithSchema(text, "VX", c.kind);
        EXPECT_EQ(text, c.out) << c.kind << " " << qPrintable(c.in);
    }
}

TEST(ObjectKinds, SlashSeparatedScripts)
{
    EXPECT_EQ(SplitSlashSeparatedScript("A\r\n/\r\nB"), QStringList({"A"})); // B has no separator after it
    EXPECT_EQ(SplitSlashSeparatedScript("A\r\n/\r\nB\r\n/\r\n"), QStringList({"A", "B"}));
    EXPECT_EQ(SplitSlashSeparatedScript("A\n/\nB\n/\n"), QStringList({"A", "B"})); // plain line feeds too
    // This slash stands inside a line and separates nothing. Since a statement counts once a slash
    // line closes it, the result is an empty list, not a list holding the whole text.
    EXPECT_EQ(SplitSlashSeparatedScript("SELECT 4/2 FROM DUAL"), QStringList());
}

TEST(PackageInfo, ParsesKeysAtLineStartWithTheProcessDecimalSeparator)
{
    // The keys must start their line: " mod: XML" has a leading blank, so ModArhiva keeps
    // SPLITXML. The unknown key Other is passed over without setting NumberError.
    const TPackageInfo info = ParseInfoText(
        "VERSIUNE: 2,5\r\nCOMPATIBIL: 1,75\r\nTIP: SERVICE\r\nMOD: SPLITXML\r\nDATA: 15.01.2024 10:00:00\r\n"
        "SURSA: VADUVIDUR\r\nOBJSPLIT: 3\r\n mod: XML\r\nOther: x\r\n");
    EXPECT_DOUBLE_EQ(info.VerNew, 2.5);
    EXPECT_DOUBLE_EQ(info.VerComp, 1.75);
    EXPECT_EQ(info.TipArhiva, "SERVICE");
    EXPECT_EQ(info.ModArhiva, "SPLITXML");
    EXPECT_EQ(info.DataGen, "15.01.2024 10:00:00");
    EXPECT_EQ(info.SkemaSursa, "VADUVIDUR");
    EXPECT_EQ(info.ObjSplitCount, 3);
    EXPECT_FALSE(info.NumberError);

    const TPackageInfo dotted = ParseInfoText("VERSIUNE: 1.0\n");
    EXPECT_TRUE(dotted.NumberError); // "." is not the decimal separator here
    // A number that cannot be read leaves -1, the same value as a missing version, so NumberError
    // is what tells that a version was given but unreadable.
    EXPECT_DOUBLE_EQ(dotted.VerNew, -1);
    EXPECT_DOUBLE_EQ(ParseInfoText("MOD: XML\n").VerNew, -1); // no version at all
    // Zero is a version that was really read. Code that looks for a missing one must compare with
    // -1, not with 0.
    EXPECT_DOUBLE_EQ(ParseInfoText("VERSIUNE: 0\n").VerNew, 0);
}

// The temporary folder goes away with the fixture object. Archives lie directly in it and the work
// folder is one level below, so an entry that climbs out by one level would land where the tests
// can look for it. workFolder() just builds the path and does not create the folder.
class ZipPackageTest : public ::testing::Test {
protected:
    QString zipPath(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    QString workFolder() const { return QDir(m_dir.path()).filePath("VX_VERSTRUCT"); }
    QTemporaryDir m_dir;
};

TEST_F(ZipPackageTest, DemoPackageUnpacksWhole)
{
    // The macro has to be a string literal, because it is joined to the file name at compile time.
    const QString demo = QStringLiteral(VX_PACKAGE_DIR "/PGService.zip");
    ASSERT_TRUE(ZipPackage::IsValidZip(demo));
    ZipPackage zip;
    ASSERT_TRUE(zip.open(demo));
    // The info entry is taken out alone first, into a folder that does not exist yet. The later
    // extractAll therefore meets a ___Info___.dat already in place and must still succeed.
    ASSERT_TRUE(zip.extractEntry("___Info___.dat", workFolder()));
    QString info;
    ASSERT_TRUE(ReadTextFile(QDir(workFolder()).filePath("___Info___.dat"), info));
    EXPECT_EQ(ParseInfoText(info).ModArhiva, "XML");
    ASSERT_TRUE(zip.extractAll(workFolder())) << qPrintable(zip.lastError());
    EXPECT_TRUE(QFileInfo::exists(QDir(workFolder()).filePath("Date/firme.xml")));
    EXPECT_TRUE(QFileInfo::exists(QDir(workFolder()).filePath("fnc_load_tab_from_xml.fnc")));
    EXPECT_FALSE(zip.extractEntry("missing.dat", workFolder()));
}

TEST_F(ZipPackageTest, NotAZipIsRefused)
{
    QFile f(zipPath("bad.zip"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not an archive at all");
    // Closing flushes the buffered bytes, so the checks below read the complete file. fileName()
    // still works on a closed file.
    f.close();
    EXPECT_FALSE(ZipPackage::IsValidZip(f.fileName()));
    // A missing file gives the same false as a damaged one, so the result alone does not tell the
    // two apart.
    EXPECT_FALSE(ZipPackage::IsValidZip(zipPath("missing.zip")));
    ZipPackage zip;
    EXPECT_FALSE(zip.open(f.fileName()));
    EXPECT_FALSE(zip.lastError().isEmpty());
}

TEST_F(ZipPackageTest, EntriesLeavingTheWorkFolderAreRefusedBeforeAnythingIsWritten)
{
    // The names climb out directly, climb out after going down ("Date/../../x.sql" goes one down
    // and two up), start at the root, name a drive with and without a slash, or climb with a
    // backslash.
    const char *unsafe[] = {"../x.sql", "Date/../../x.sql", "/etc/x.sql", "C:/x.sql", "c:x.sql", "..\\x.sql"};
    for (const char *name : unsafe) {
        EXPECT_TRUE(ZipPackage::SafeEntryPath(name).isEmpty()) << name;
        // QMap keeps its keys sorted, and "_" comes after the capitals but before the small
        // letters. In key order the harmless entry therefore precedes "c:x.sql" and follows the
        // other five names.
        QMap<QString, ZipEntrySpec> entries{{"___Info___.dat", {"VERSIUNE: 1,0\n"}}, {name, {"evil"}}};
        const QString path = zipPath("unsafe.zip");
        ASSERT_TRUE(WriteZip(path, entries)) << name;
        ZipPackage zip;
        // Opening succeeds even with a bad name inside; the refusal comes from extractAll.
        ASSERT_TRUE(zip.open(path));
        EXPECT_FALSE(zip.extractAll(workFolder())) << name;
        EXPECT_FALSE(zip.lastError().isEmpty());
        // The harmless entry must be absent too. Were names checked one at a time while writing,
        // it could already be on disk when the bad one was reached.
        EXPECT_FALSE(QFileInfo::exists(QDir(workFolder()).filePath("___Info___.dat"))) << name;
        EXPECT_FALSE(QFileInfo::exists(QDir(m_dir.path()).filePath("x.sql")));
    }
    // An empty result means refused; otherwise the path comes back normalized, with forward
    // slashes and no leading "./". Callers should use the returned path, not the name they passed
    // in.
    EXPECT_EQ(ZipPackage::SafeEntryPath("Date\\firme.xml"), "Date/firme.xml");
    EXPECT_EQ(ZipPackage::SafeEntryPath("./objects.xml"), "objects.xml");
}

TEST_F(ZipPackageTest, LinkEntriesAreRefused)
{
    // The flag makes objects.xml a link entry whose content is the target. Its name is harmless,
    // so a check on names alone would let it through; the entry type has to be looked at as well.
    QMap<QString, ZipEntrySpec> entries{{"___Info___.dat", {"VERSIUNE: 1,0\n"}}, {"objects.xml", {"/etc/passwd", true}}};
    ASSERT_TRUE(WriteZip(zipPath("link.zip"), entries));
    ZipPackage zip;
    ASSERT_TRUE(zip.open(zipPath("link.zip")));
    EXPECT_FALSE(zip.extractAll(workFolder()));
    EXPECT_TRUE(zip.lastError().contains("objects.xml"));
}

class FileUtilsTest : public ProgramFolderTest {};

TEST_F(FileUtilsTest, DelFilesRemovesOnlyListedTextModeFiles)
{
    const QString work = exePath("VX_VERSTRUCT");
    QDir().mkpath(work + "/Tables");
    QDir().mkpath(work + "/Views");
    QDir().mkpath(work + "/Date");
    // ASSERT_TRUE needs a function returning void, which this lambda is. A failure leaves the
    // lambda but not the test. The file is closed when f goes out of scope.
    auto write = [](const QString &path, const QByteArray &content) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    // A listed name stands for Tables/<name>.sql. The third one, taken literally, would lead from
    // Tables up two levels to outside.sql in the program folder, which is created below and must
    // survive.
    write(work + "/Tables.txt", "FIRME\r\nLUNI\r\n../../outside\r\n");
    write(work + "/Tables/FIRME.sql", "x");
    write(work + "/Tables/LUNI.sql", "x");
    write(work + "/Tables/EXTRA.sql", "x"); // not listed: stays, and so does its folder
    write(work + "/Views.txt", "V1\n");
    write(work + "/Views/V1.sql", "x");
    write(work + "/Date/firme.xml", "x");
    write(work + "/___Info___.dat", "x");
    write(exePath("outside.sql"), "keep");
    TFileUtils utils;
    EXPECT_EQ(utils.strDefaultPath, m_exeDir.path() + "/");
    utils.DelFiles(work);
    EXPECT_FALSE(QFileInfo::exists(work + "/Tables.txt"));
    EXPECT_FALSE(QFileInfo::exists(work + "/Tables/FIRME.sql"));
    EXPECT_TRUE(QFileInfo::exists(work + "/Tables/EXTRA.sql"));
    EXPECT_FALSE(QFileInfo::exists(work + "/Views")); // emptied, so removed
    EXPECT_FALSE(QFileInfo::exists(work + "/___Info___.dat"));
    // No list names the Date file, so it stays, and the work folder with it.
    EXPECT_TRUE(QFileInfo::exists(work + "/Date/firme.xml"));
    EXPECT_TRUE(QFileInfo::exists(exePath("outside.sql")));
}

TEST_F(FileUtilsTest, FolderHelpers)
{
    const QString logs = exePath("logs");
    QDir().mkpath(logs + "/sub");
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(logs + "/a.err").open(QIODevice::WriteOnly);
    QFile(logs + "/b.ERR").open(QIODevice::WriteOnly);
    QFile(logs + "/c.txt").open(QIODevice::WriteOnly);
    TFileUtils::CurataDirector(logs);
    // Both .err and .ERR are gone, so the extension is matched without regard to case. The filter
    // lists files alone, which is why the folder sub does not show up here.
    EXPECT_EQ(QDir(logs).entryList(QDir::Files), QStringList({"c.txt"}));
    TFileUtils::DelDirLog(logs); // not empty: stays
    EXPECT_TRUE(QFileInfo::exists(logs));
    TFileUtils::StergeDirector(logs);
    EXPECT_FALSE(QFileInfo::exists(logs));
    TFileUtils utils;
    EXPECT_EQ(utils.GetErrLogPathFile(), m_exeDir.path() + "/ErrorSql.txt");
    // An empty path falls back to the program folder; another one is returned as given.
    EXPECT_EQ(utils.GetDefaultPath(""), utils.strDefaultPath);
    EXPECT_EQ(utils.GetDefaultPath("/x/"), "/x/");
}

// What the system refuses to remove is told in the system's own words, with the path.
TEST_F(FileUtilsTest, StergeDirectorPassesTheSystemsError)
{
    // Entries of /proc cannot be removed, not even by root.
    QString failure;
    // If nothing is thrown, failure stays empty and the startsWith check below fails, so the
    // exception itself is required too.
    try {
        TFileUtils::StergeDirector("/proc/self/fdinfo");
    } catch (const VexlException &e) {
        failure = e.message();
    }
    // The slash at the end matters: the message names the entry that could not be removed, not the
    // folder that was passed in.
    EXPECT_TRUE(failure.startsWith("/proc/self/fdinfo/")) << qPrintable(failure);
    // The expected words are asked of the system at run time, since they depend on its language,
    // and either of the two refusals is accepted.
    const QString eperm = QString::fromLocal8Bit(std::strerror(EPERM)), eacces = QString::fromLocal8Bit(std::strerror(EACCES));
    EXPECT_TRUE(failure.endsWith(": " + eperm) || failure.endsWith(": " + eacces)) << qPrintable(failure);

    // A link inside is removed as a link: what it points at stays.
    const QString work = exePath("work");
    QDir().mkpath(work + "/sub");
    QDir().mkpath(exePath("kept"));
    writeExeFile("kept/file.txt", "keep");
    ASSERT_TRUE(QFile::link(exePath("kept"), work + "/sub/link"));
    TFileUtils::StergeDirector(work);
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_EQ(readExeFile("kept/file.txt"), "keep");
    TFileUtils::StergeDirector(work); // nothing there: nothing to do
}

namespace {
// Filled by recordPlain, which is handed over as a plain function and so cannot capture a local
// list. It outlives a test, hence the clear() before use.
QStringList g_plain;
void recordPlain(const QString &text)
{
    g_plain << text;
}
} // namespace

// A required kind list that is missing: one plain message, then a silent abort that the global handler
// does not report a second time.
TEST_F(FileUtilsTest, MissingRequiredKindListIsToldOnce)
{
    g_plain.clear();
    QStringList dialogs;
    CreateTextModules();
    GuiApplication = true;
    SetPlainMessageSink(recordPlain);
    // Answering mrOk at once keeps the test from waiting for a user. The handler refers to the
    // local list, so it must be removed before that list is gone.
    SetMessageDialogHandler([&](const QString &msg, const QString &, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn, int, bool) {
        dialogs << msg;
        return int(mrOk);
    });
    const QString folder = exePath("VX_VERSTRUCT");
    // Kind 6 reads its names from Types.txt, which is absent. RunGuarded turns the abort into
    // false, and the last argument marks the list as required.
    const bool ran = RunGuarded([&] { LoadObjectsOfKind(nullptr, folder, "FIRMA1", 6, true); });
    // This call stands outside RunGuarded, so an exception here would fail the test.
    LoadObjectsOfKind(nullptr, folder, "FIRMA1", 6, false); // not required: nothing at all
    SetPlainMessageSink(nullptr);
    SetMessageDialogHandler({});
    GuiApplication = false;
    FreeTextModules();
    EXPECT_FALSE(ran);
    EXPECT_EQ(g_plain, QStringList({"Nu gasesc " + folder + "/Types.txt"}));
    EXPECT_TRUE(dialogs.isEmpty()) << qPrintable(dialogs.join('\n'));
}

TEST_F(FileUtilsTest, FileDialogSetupAndReAskForMissingFile)
{
    // The part before the bar is the label, trimmed of its blanks, and the part after it becomes
    // the pattern in parentheses. The full path is split into folder and name.
    const FileDialogSetup s = MakeFileDialogSetup("SERVICE  |PGService*.zip", exePath("PGService.zip"), false);
    EXPECT_EQ(s.folder, m_exeDir.path());
    EXPECT_EQ(s.name, "PGService.zip");
    EXPECT_EQ(s.defaultSuffix, "zip");
    EXPECT_EQ(s.qtFilter, "SERVICE (PGService*.zip)");
    EXPECT_EQ(s.title, "Deschide fisier");
    // A name with nothing but a backslash before it has no usable folder, so the program folder is
    // offered.
    EXPECT_EQ(MakeFileDialogSetup("", "\\Martor.zip", false).folder, m_exeDir.path());

    writeExeFile("real.zip", "x");
    QStringList offered;
    // The name is added before the size is tested, so the first call sees size 1 and answers with
    // a file that does not exist. The second call returns the real one, which ends the asking.
    SetFileDialogHook([&](const FileDialogSetup &setup) {
        offered << setup.name;
        return offered.size() == 1 ? exePath("typo.zip") : exePath("real.zip");
    });
    QStringList plain;
    // The sink lambda captures nothing and reaches the local list through this static pointer. The
    // sink is therefore cleared before the test returns.
    static QStringList *sink = &plain;
    SetPlainMessageSink([](const QString &t) { sink->append(t); });
    QString file = exePath("PGService.zip");
    EXPECT_TRUE(AskOpenFileName("SERVICE|*.zip", file));
    EXPECT_EQ(file, exePath("real.zip"));
    ASSERT_EQ(plain.size(), 1);
    EXPECT_TRUE(plain[0].startsWith("File not found!\n"));
    // An empty answer stands for a cancelled dialog: the call returns false and does not ask
    // again.
    SetFileDialogHook([](const FileDialogSetup &) { return QString(); });
    EXPECT_FALSE(AskOpenFileName("SERVICE|*.zip", file));
    SetFileDialogHook({});
    SetPlainMessageSink(nullptr);
}

#include "DBParams.h"

class DBParamsTest : public ProgramFolderTest {};

TEST_F(DBParamsTest, ServerKindAndAddress)
{
    // Read before DBParams.ini is written, so these are the defaults.
    TDBParams p = ReadDBParams();
    EXPECT_FALSE(p.PostgresMode); // no file: Oracle, "VexlDB2"
    EXPECT_EQ(p.DatabaseName, "VexlDB2");

    // The address takes two lookups: ServerName=SRV names a key, and SRV=db.local:5433 holds host
    // and port. The split is at the first colon, so "a:b:c" gives "a" and "b:c", and an absent or
    // empty port becomes 5432. If either lookup finds nothing, the host is "?", the port is empty
    // and missing is set. POSTGRES must be exactly 1 once outer blanks are cut; "1 0" and "yes"
    // mean Oracle.
    struct {
        QByteArray ini;
        bool pg, missing;
        QString db, host, port;
    } cases[] = {
        // Blanks around names and values do not count, as in the settings files the old tools wrote.
        {"[DB]\nPOSTGRES = 1\n[POSTGRESQL]\nServerName = SRV\nSRV = db.local:5433 \n", true, false, "postgres", "db.local", "5433"},
        {" [ db ] \r\n POSTGRES= 1\r\n", true, true, "postgres", "?", ""},
        {"[DB]\nPOSTGRES=1 0\n", false, false, "VexlDB2", "", ""},
        {"[DB]\nPOSTGRES=yes\n[ORACLE]\nOraDBName=PROD\n", false, false, "PROD", "", ""},
        {"[DB]\nPOSTGRES=1\n[POSTGRESQL]\nDBName=vx\nServerName=SERVER_ADDR\nSERVER_ADDR=db.local:5433\n", true, false, "vx", "db.local", "5433"},
        {"[DB]\nPOSTGRES=1\n[POSTGRESQL]\nServerName=SRV\nSRV=db.local\n", true, false, "postgres", "db.local", "5432"},
        {"[DB]\nPOSTGRES=1\n[POSTGRESQL]\nServerName=SRV\nSRV=db.local:\n", true, false, "postgres", "db.local", "5432"},
        {"[DB]\nPOSTGRES=1\n[POSTGRESQL]\nServerName=SRV\nSRV=a:b:c\n", true, false, "postgres", "a", "b:c"},
        {"[DB]\nPOSTGRES=1\n[POSTGRESQL]\nDBName=vx\n", true, true, "vx", "?", ""},
        {"[DB]\nPOSTGRES=1\n[POSTGRESQL]\nServerName=SRV\n", true, true, "postgres", "?", ""},
    };
    for (const auto &c : cases) {
        writeExeFile("DBParams.ini", c.ini);
        p = ReadDBParams();
        EXPECT_EQ(p.PostgresMode, c.pg) << c.ini.constData();
        EXPECT_EQ(p.MissingServerAddress, c.missing) << c.ini.constData();
        EXPECT_EQ(p.DatabaseName, c.db) << c.ini.constData();
        // Host and port matter in Postgres mode alone; the empty strings in the Oracle rows are
        // fillers and are not compared.
        if (c.pg) {
            EXPECT_EQ(p.PgHost, c.host) << c.ini.constData();
            EXPECT_EQ(p.PgPort, c.port) << c.ini.constData();
        }
    }
}

#include "PasswordRules.h"
#include "TextModules.h"

// TearDown undoes SetUp in reverse, so the text modules are freed while the base fixture is still
// in place.
class PasswordRulesTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateTextModules();
    }
    void TearDown() override
    {
        FreeTextModules();
        ProgramFolderTest::TearDown();
    }
};

TEST_F(PasswordRulesTest, ChecksInOrder)
{
    const TPasswordRules rules;
    // Several rows break more than one rule, which pins the order. An empty first password also
    // differs from "x", yet the empty one is reported; 31 letters "a" also lack capitals, digits
    // and signs, yet the length is reported.
    struct {
        QString p1, p2, message;
    } cases[] = {
        {"", "x", "Introdu parola"},
        {"Ab12@#cd", "", "Confirma parola"},
        {"Ab12@#cd", "Ab12@#cD", "Reintrodu parola"},
        {QString(31, 'a'), QString(31, 'a'), "Maxim 30 caractere"},
        {"Ab12@# cd", "Ab12@# cd", "Parola contine caractere invalide"},
        {QString::fromUtf8("Ab12@#cş"), QString::fromUtf8("Ab12@#cş"), "Parola contine caractere invalide"},
        {"@Ab12#cdE", "@Ab12#cdE", "Primul caracter trebuie sa fie o litera"},
        {"Ab12@#cD", "Ab12@#cD", ""}, // two of each class pass at once
    };
    for (const auto &c : cases) {
        int tries = 0;
        const TPasswordCheck r = ValidatePasswordInputs(c.p1, c.p2, rules, tries);
        EXPECT_EQ(r.Message, c.message) << qPrintable(c.p1);
        EXPECT_EQ(r.Accepted, c.message.isEmpty()) << qPrintable(c.p1);
    }
    int tries = 0;
    // Six characters plus 24 times "x" (code 120) make exactly 30, the longest length accepted.
    const QString thirty = "AB12@#" + QString(24, QLatin1Char(120));
    EXPECT_TRUE(ValidatePasswordInputs(thirty, thirty, rules, tries).Accepted);
}

TEST_F(PasswordRulesTest, SimplePasswordPassesOnTheThirdTry)
{
    TPasswordRules rules;
    // The counter belongs to the caller and is passed by reference, so the rules object keeps no
    // count between calls.
    int tries = rules.TryIni;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const TPasswordCheck r = ValidatePasswordInputs("a", "a", rules, tries);
        EXPECT_EQ(r.Message, "Parola nu respecta criteriile de complexitate");
        // The third try is accepted and still carries the warning. Callers must decide by
        // Accepted, not by an empty Message.
        EXPECT_EQ(r.Accepted, attempt == 3) << attempt;
    }
    // "PassOK.dat": accepted at once, with no warning.
    writeExeFile("PassOK.dat", "");
    rules.ApplyPassOkMarker();
    // The loop above has already used up its refusals, so the counter starts again from TryIni.
    // Otherwise acceptance would not show that the marker had an effect.
    tries = rules.TryIni;
    const TPasswordCheck r = ValidatePasswordInputs("a", "a", rules, tries);
    EXPECT_TRUE(r.Accepted);
    EXPECT_TRUE(r.Message.isEmpty());
    // A bypass of 0 in the configuration: a simple password never passes.
    TPasswordRules strict;
    strict.TryPas = 0;
    tries = 0;
    // Five tries go past the third, where the default rules give in.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(ValidatePasswordInputs("a", "a", strict, tries).Accepted);
}

TEST_F(PasswordRulesTest, DaysAndRulesText)
{
    TPasswordRules rules;
    EXPECT_EQ(rules.GetZileMax(-3), 0);
    EXPECT_EQ(rules.GetZileMax(40), 40);
    // From here ZileMax acts as a cap: 45 becomes 30 and 10 stays. Zero becomes 30 as well, so it
    // counts as no value given, not as a short period.
    rules.ZileMax = 30;
    EXPECT_EQ(rules.GetZileMax(0), 30);
    EXPECT_EQ(rules.GetZileMax(45), 30);
    EXPECT_EQ(rules.GetZileMax(10), 10);
    rules.n_min = 12;
    // The text is built from the current fields: the 12 was set just above, while the 30 is the
    // default maximum.
    EXPECT_TRUE(rules.RulesText().contains(" - sa aiba o lungime cuprinsa intre 12 si 30 de caractere"));
    EXPECT_TRUE(rules.RulesText().contains("      2 litere mari, 2 litere mici, 2 cifre "));
}
