// The install request on Oracle, as the exact statements and calls that reach the driver.
#include "AskFileName.h"
#include "Globals.h"
#include "FileUtils.h"
#include "InstallRequest.h"
#include "MartorLoad.h"
#include "MessageDialog.h"
#include "OracleInstallAnswers.h"
#include "RecordingDriver.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "TestInstallRun.h"
#include "TestRecordingDriver.h"
#include "TextModules.h"
#include "TestTrace.h"
#include "Trace.h"
#include "Progress.h"
#include "VexlSqlConnection.h"
#include "TextFiles.h"
#include "ZipFixtures.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>

namespace {
struct ScriptedUi : IInstallerUi {
    QString password = QStringLiteral("Adm1n#Pass99");
    int asked = 0;
    bool AskNewAdminPassword(QString &p) override
    {
        ++asked;
        p = password;
        return true;
    }
    void SetMainWindowEnabled(bool) override {}
};

TableFileData names(const QStringList &values)
{
    TableFileData t;
    t.fields = {{"NAME", TableFieldType::String, 100}};
    for (const QString &v : values)
        t.rows.append({v});
    return t;
}

// Every call of the progress window as "set message|caption" or "step message".
struct ProgressRecorder : IProgressSink {
    QStringList calls;
    void Open(QWidget *, QWidget *, QWidget *, const QString &, bool) override {}
    void Set(const QString &message, int, int, const QString &caption) override { calls << "set " + message + "|" + caption; }
    bool Step(const QString &message) override
    {
        calls << "step " + message;
        return true;
    }
    void Close() override {}
    bool IsOpen() const override { return true; }
};

} // namespace

class OracleInstallTest : public ProgramFolderTest, protected MessageRecorder {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateTextModules();
        GuiApplication = true;
        PostgresMode = false;
        SetTraceSink(&trace);
        script = std::make_shared<TRecordingScript>();
        saved = UseRecordingDriver(script);
        connection = std::make_unique<TVexlSQLConnection>();
        connection->DriverName = "Ora";
        connection->SkipCreateTemps = true;
        connection->SetConnected(true);
        QFile::copy(QStringLiteral(VX_PACKAGE_DIR "/OraService.zip"), exePath("Service.zip"));
        writeExeFile("Defaults.Ini", "[INSTALLER]\r\nDefaultAppUserPassword=App#Pass12\r\n");
        SetFileDialogHook([this](const FileDialogSetup &) { return exePath("Service.zip"); });
        answerBy = AnswerYesWhenOffered;
        RecordMessages();
        AnswerAsOracleForAnInstall(*script);
        script->AddRows("UPPER(TABLESPACE_NAME)='VXDATA'", OneValueRows(QStringLiteral("VXDATA")), false);
        script->AddRows("SELECT DN.NAME", names({"FIRME", "LUNI", "../../outside"}), false);
        script->ClearCalls();
    }
    void TearDown() override
    {
        connection.reset();
        TVexlSQLConnection::SetDriverFactory(saved);
        StopRecordingMessages();
        SetFileDialogHook({});
        SetTraceSink(nullptr);
        ForgetMaskedSecrets();
        FreeTextModules();
        GuiApplication = false;
        ProgramFolderTest::TearDown();
    }
    QStringList calls() const
    {
        QStringList out;
        for (const TRecordedCall &c : script->Calls()) {
            QString line = c.Kind + ": " + c.Sql;
            for (const auto &p : c.Params)
                line += " [" + p.first + "=" + (p.second.typeId() == QMetaType::QByteArray ? QString("<%1 bytes>").arg(p.second.toByteArray().size()) : p.second.toString()) + "]";
            out << line;
        }
        return out;
    }
    std::shared_ptr<TRecordingScript> script;
    TDriverFactory saved;
    std::unique_ptr<TVexlSQLConnection> connection;
    TraceRecorder trace;
    ScriptedUi ui;
};

TEST_F(OracleInstallTest, GoldenSequence)
{
    script->AddOutValues("DATE_INCARCATE_OK", {{"RESULT", 1}});
    script->AddRows("USERNAME='VXLAPPUSER'", OneValueRows(QStringLiteral("VXLAPPUSER"))); // exists already
    TInstallRequest request(connection.get(), &ui);
    request.Run();
    EXPECT_TRUE(request.LoadSucceeded);
    const QStringList expected = {
        "open: SELECT CASE WHEN Upper(dbms_utility.port_string) LIKE '%LINUX%' THEN 1 ELSE 0 END FROM dual",
        "open: SELECT REGEXP_SUBSTR(FILE_NAME,'^.*/') DBPath FROM DBA_DATA_FILES WHERE TABLESPACE_NAME='SYSTEM'",
        "open: SELECT TABLESPACE_NAME FROM DBA_TABLESPACES WHERE UPPER(TABLESPACE_NAME)='VEXLDB_TEMP'",
        "direct: CREATE BIGFILE TEMPORARY TABLESPACE VEXLDB_TEMP TEMPFILE '/u01/oradata/VX/VEXLDB_TEMP.dbf' SIZE 10M REUSE AUTOEXTEND ON NEXT 512K MAXSIZE UNLIMITED",
        "open: SELECT TABLESPACE_NAME FROM DBA_TABLESPACES WHERE UPPER(TABLESPACE_NAME)='VXDATA'",
        "open: SELECT TABLESPACE_NAME FROM DBA_TABLESPACES WHERE UPPER(TABLESPACE_NAME)='VXINDX'",
        "direct: CREATE BIGFILE TABLESPACE VXINDX LOGGING DATAFILE '/u01/oradata/VX/VXINDX.dbf' SIZE 10M REUSE AUTOEXTEND ON NEXT 512K MAXSIZE UNLIMITED EXTENT MANAGEMENT LOCAL SEGMENT SPACE MANAGEMENT AUTO ",
        // A user left by an unfinished install carries the mark: none here.
        "open: SELECT 1 FROM ALL_VIEWS WHERE OWNER = :SKEMA AND VIEW_NAME = :MARK [SKEMA=VADUVIDUR] [MARK=VX_INCARCARE_NETERMINATA]",
        "open: SELECT * FROM ALL_TABLES WHERE OWNER = 'VADUVIDUR' AND ROWNUM = 1 ",
        "open: SELECT USERNAME FROM DBA_USERS WHERE USERNAME='VADUVIDUR'",
        "direct: CREATE USER \"VADUVIDUR\" PROFILE \"DEFAULT\" IDENTIFIED BY \"Adm1n#Pass99\" DEFAULT TABLESPACE \"VXDATA\" TEMPORARY TABLESPACE\"VEXLDB_TEMP\" ACCOUNT UNLOCK",
        "direct: GRANT CONNECT, RESOURCE, DBA, ALL PRIVILEGES TO VADUVIDUR",
        "direct: GRANT ALL PRIVILEGES TO VADUVIDUR",
        // The user made now is marked unfinished until its load succeeded.
        "direct: CREATE VIEW VADUVIDUR.VX_INCARCARE_NETERMINATA AS SELECT 'VXInstaller: incarcare neterminata' MARCA FROM DUAL",
        "open: SELECT USERNAME FROM DBA_USERS WHERE USERNAME='VXLAPPUSER'",
        // The application user that is there takes the password the application expects.
        "direct: ALTER USER \"VXLAPPUSER\" IDENTIFIED BY \"App#Pass12\"",
        "open: SELECT ROLE FROM DBA_ROLES WHERE ROLE='VEXLROLE_SYS'",
        "direct: CREATE ROLE VEXLROLE_SYS",
        "direct: GRANT CREATE SESSION, CREATE CLUSTER, CREATE INDEXTYPE, CREATE OPERATOR, CREATE PROCEDURE, CREATE SEQUENCE, CREATE TABLE,CREATE TRIGGER, CREATE TYPE, CREATE VIEW, CREATE MATERIALIZED VIEW TO VEXLROLE_SYS",
        "direct: GRANT ALL PRIVILEGES TO VEXLROLE_SYS",
        "direct: ALTER PROFILE DEFAULT LIMIT PASSWORD_LIFE_TIME UNLIMITED",
        "direct: SET ROLE DBA",
        "direct: CREATE OR REPLACE PACKAGE VADUVIDUR.INCARCARE_STRUCT AS\n  PROCEDURE INCEPE_INCARCARE;\nEND;\n",
        "direct: CREATE OR REPLACE PACKAGE BODY VADUVIDUR.INCARCARE_STRUCT AS\n  PROCEDURE INCEPE_INCARCARE IS BEGIN NULL; END;\nEND;\n",
        "direct: BEGIN VADUVIDUR.INCARCARE_STRUCT.INCEPE_INCARCARE; END;",
        "describe: VADUVIDUR.INCARCARE_STRUCT.INCARCA_XML",
        "call: VADUVIDUR.INCARCARE_STRUCT.INCARCA_XML [P_NAME=OBJECTS_DDL] [P_XML=<11 bytes>]",
        "describe: VADUVIDUR.INCARCARE_STRUCT.INCARCA_XML",
        "call: VADUVIDUR.INCARCARE_STRUCT.INCARCA_XML [P_NAME=DATE_HASH] [P_XML=<8 bytes>]",
        "direct: BEGIN VADUVIDUR.INCARCARE_STRUCT.STERGE_TABELE; END;",
        "direct: BEGIN VADUVIDUR.INCARCARE_STRUCT.CREARE_TABELE; END;",
        "direct: BEGIN VADUVIDUR.INCARCARE_STRUCT.GOLESTE_TABELE; END;",
        "open: SELECT DN.NAME FROM VADUVIDUR.DATE_HASH DN LEFT JOIN VADUVIDUR.DATE_OLDH D ON DN.NAME = D.NAME AND DN.HASHVAL <> D.HASHVAL WHERE D.NAME IS NULL",
        "describe: VADUVIDUR.INCARCARE_STRUCT.INCARCA_XML",
        "call: VADUVIDUR.INCARCARE_STRUCT.INCARCA_XML [P_NAME=FIRME] [P_XML=<33 bytes>]",
        "describe: VADUVIDUR.INCARCARE_STRUCT.INCARCA_XML",
        "call: VADUVIDUR.INCARCARE_STRUCT.INCARCA_XML [P_NAME=LUNI] [P_XML=<8 bytes>]",
        // "../../outside" names no file inside the work folder: not fed.
        "direct: BEGIN VADUVIDUR.INCARCARE_STRUCT.TERMINA_INCARCARE; END;",
        "describe: VADUVIDUR.INCARCARE_STRUCT.DATE_INCARCATE_OK",
        "call: VADUVIDUR.INCARCARE_STRUCT.DATE_INCARCATE_OK [RESULT=]",
        "direct: BEGIN VADUVIDUR.INCARCARE_STRUCT.INSTAL_VADUVIDUR; END;",
        "direct: DROP VIEW VADUVIDUR.VX_INCARCARE_NETERMINATA",
        "direct: BEGIN DBMS_UTILITY.COMPILE_SCHEMA('VADUVIDUR', FALSE); END;",
    };
    EXPECT_EQ(calls().join('\n').toStdString(), expected.join('\n').toStdString());
    EXPECT_TRUE(messages.contains("Versiune arhiva service : 2,5 !. Continuati incarcarea?"));
    EXPECT_TRUE(messages.contains("VADUVIDUR a fost creat!"));
    EXPECT_TRUE(messages.contains("Instalare terminata cu succes !"));
    // The password reaches the server, never the trace.
    EXPECT_FALSE(trace.lines.join('\n').contains("Adm1n#Pass99"));
    EXPECT_TRUE(trace.lines.join('\n').contains("IDENTIFIED BY \"***\""));
}

// The payloads reach INCARCA_XML as the large object its argument is: a temporary BLOB or CLOB (as the
// server describes the argument) of the file's own bytes, larger than a text bind holds and with bytes
// of the old packages' code page in it.
class OracleLargeObjectTest : public OracleInstallTest, public testing::WithParamInterface<TFieldType> {};

TEST_P(OracleLargeObjectTest, PayloadsGoAsLargeObjectsOfTheFilesBytes)
{
    const QString kind = GetParam() == TFieldType::Blob ? "BLOB" : "CLOB";
    QByteArray objects = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<OBJECTS>";
    while (objects.size() < 100000)
        objects += "<O N=\"Tabel\xe3 \x9ai \xba" "arj\xfe\" V=\"\x8a\xaa\xde\"/>\r\n"; // ă š ş ţ Š Ş Ţ in cp1250
    objects += "</OBJECTS>";
    ASSERT_FALSE(QString::fromUtf8(objects).toUtf8() == objects); // not UTF-8: a text round trip would change it
    QMap<QString, ZipEntrySpec> entries = ReadPackageFolder(QStringLiteral(VX_PACKAGE_SOURCE_DIR "/OraService"));
    ASSERT_TRUE(entries.contains("objects.xml"));
    entries["objects.xml"].content = objects;
    QFile::remove(exePath("Service.zip"));
    ASSERT_TRUE(WriteZip(exePath("Service.zip"), entries));
    const QByteArray hash = entries.value("hash_date.xml").content;

    TProcDescription load = RecordedProc("VADUVIDUR.INCARCARE_STRUCT.INCARCA_XML", {"P_NAME", "P_XML"});
    load.Params[1].DataType = GetParam();
    script->AddProc(load);
    script->AddOutValues("DATE_INCARCATE_OK", {{"RESULT", 1}});
    script->AddRows("USERNAME='VXLAPPUSER'", OneValueRows(QStringLiteral("VXLAPPUSER")));
    TInstallRequest request(connection.get(), &ui);
    request.Run();
    EXPECT_TRUE(request.LoadSucceeded);
    QVector<TRecordedCall> fed;
    for (const TRecordedCall &c : script->Calls())
        if (c.Kind == "call" && c.Sql.endsWith("INCARCA_XML"))
            fed << c;
    ASSERT_EQ(fed.size(), 4);
    EXPECT_EQ(fed[0].Params.value(0).second.toString(), "OBJECTS_DDL");
    // A BLOB carries the file's bytes; a CLOB its letters in the client's UTF-8.
    const QByteArray carried = GetParam() == TFieldType::Blob ? objects : DecodeTextBytes(objects).toUtf8();
    EXPECT_EQ(fed[0].Binds, QStringList({"TEXT:11", QString("%1:%2").arg(kind).arg(carried.size())}));
    EXPECT_EQ(fed[0].Params.value(1).second.typeId(), QMetaType::QByteArray);
    EXPECT_TRUE(fed[0].Params.value(1).second.toByteArray() == objects);
    EXPECT_EQ(fed[1].Binds, QStringList({"TEXT:9", QString("%1:%2").arg(kind).arg(hash.size())}));
    EXPECT_TRUE(fed[1].Params.value(1).second.toByteArray() == hash);
    // Every table's file the same way.
    for (const TRecordedCall &c : fed)
        EXPECT_TRUE(c.Binds.value(1).startsWith(kind + ":")) << c.Binds.join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(BlobAndClob, OracleLargeObjectTest, testing::Values(TFieldType::Blob, TFieldType::Memo));

// The server names its tables in its own case; the package's data files are found whatever the case
// of their names, as where the packages are made: each table is fed its own file.
TEST_F(OracleInstallTest, DataFilesAreFoundWhateverTheCaseOfTheTableNames)
{
    script->AddOutValues("DATE_INCARCATE_OK", {{"RESULT", 1}});
    script->AddRows("SELECT DN.NAME", names({"firme", "Luni", "ALTELE"}));
    TInstallRequest request(connection.get(), &ui);
    request.Run();
    EXPECT_TRUE(request.LoadSucceeded);
    const QStringList fed = calls().filter("call: VADUVIDUR.INCARCARE_STRUCT.INCARCA_XML");
    EXPECT_EQ(fed, QStringList({"call: VADUVIDUR.INCARCARE_STRUCT.INCARCA_XML [P_NAME=OBJECTS_DDL] [P_XML=<11 bytes>]",
                                "call: VADUVIDUR.INCARCARE_STRUCT.INCARCA_XML [P_NAME=DATE_HASH] [P_XML=<8 bytes>]",
                                "call: VADUVIDUR.INCARCARE_STRUCT.INCARCA_XML [P_NAME=firme] [P_XML=<33 bytes>]",
                                "call: VADUVIDUR.INCARCARE_STRUCT.INCARCA_XML [P_NAME=Luni] [P_XML=<8 bytes>]"}));
}

TEST_F(OracleInstallTest, OptionsAndComplexPasswords)
{
    script->AddOutValues("DATE_INCARCATE_OK", {{"RESULT", 0}}); // the data did not load completely
    script->AddError("SET_VXL_USERS_ADMIN_PASS", TDriverError("ORA-06550: nu exista", QString(), 6550));
    TInstallRequest request(connection.get(), &ui);
    request.Options.BigFile = false;
    request.Options.UnlimitedLifePass = false;
    request.Options.UnlimitedLogon = true;
    request.Options.ParoleComplexe = true;
    request.Run();
    EXPECT_FALSE(request.LoadSucceeded);
    const QStringList got = calls();
    EXPECT_TRUE(got.contains("direct: CREATE TEMPORARY TABLESPACE VEXLDB_TEMP TEMPFILE '/u01/oradata/VX/VEXLDB_TEMP.dbf' SIZE 10M REUSE AUTOEXTEND ON NEXT 512K MAXSIZE UNLIMITED"));
    EXPECT_FALSE(got.join('\n').contains("PASSWORD_LIFE_TIME"));
    EXPECT_TRUE(got.contains("direct: ALTER PROFILE DEFAULT LIMIT FAILED_LOGIN_ATTEMPTS UNLIMITED"));
    EXPECT_FALSE(got.join('\n').contains("INSTAL_VADUVIDUR"));
    EXPECT_FALSE(messages.contains("Instalare terminata cu succes !"));
    // The generated application password: 15 characters in the create statement, scrambled and bound
    // in the storing call (whose failure is ignored), and in no trace line.
    QString appPassword;
    for (const QString &c : got)
        if (c.startsWith("direct: CREATE USER \"VXLAPPUSER\""))
            appPassword = c.section("IDENTIFIED BY \"", 1).section('"', 0, 0);
    EXPECT_EQ(appPassword.size(), 15);
    EXPECT_EQ(appPassword, request.g_VX_APP_Pass);
    const QString store = got.filter("call: VADUVIDUR.SET_VXL_USERS_ADMIN_PASS").value(0);
    EXPECT_TRUE(store.contains("[P_USER=VXLAPPUSER]")) << qPrintable(store);
    EXPECT_EQ(store.section("[P_PASS=", 1).section(']', 0, 0).size(), 2 * 15 + 6);
    EXPECT_FALSE(trace.lines.join('\n').contains(appPassword));
}

TableFileData objectRows(const QVector<QPair<QString, QString>> &objects)
{
    TableFileData t;
    t.fields = {{"OBJECT_TYPE", TableFieldType::String, 30}, {"OBJECT_NAME", TableFieldType::String, 128}};
    for (const auto &o : objects)
        t.rows.append({o.first, o.second});
    return t;
}

// A load that fails once the package has made its tables in the administration user that this Start
// created: the user goes with all it holds, the user is told so, and the next Start completes. When
// the user cannot be dropped, it keeps the unfinished mark: the next Start drops it first.
TEST_F(OracleInstallTest, FailedLoadIsTakenBackAndTheNextStartCompletes)
{
    const QString nothingLeft = "Din aceasta incarcare nu a ramas nimic pe server; poti apasa din nou \"Start\".";
    const QString incomplete = "Datele nu au fost incarcate complet: instalarea nu s-a terminat.";
    struct Case {
        const char *what;
        std::function<void()> prepare;
        QString failure; // the text of the failure that leaves the request, when one does
        QString error;   // the error shown, when one is
        bool dropped;    // the user went with this Start
    } cases[] = {
        {"not completely loaded", [&] { script->AddOutValues("DATE_INCARCATE_OK", {{"RESULT", 0}}); }, {}, incomplete + "\n" + nothingLeft, true},
        {"a server error after the tables", [&] {
             script->AddError("GOLESTE_TABELE", TDriverError("ORA-01652: unable to extend temp segment by 128 in tablespace VEXLDB_TEMP", QString(), 1652));
         }, "Oracle Error: 1652 -  unable to extend temp segment by 128 in tablespace VEXLDB_TEMP\n" + nothingLeft, {}, true},
        {"the user cannot be dropped", [&] {
             script->AddOutValues("DATE_INCARCATE_OK", {{"RESULT", 0}});
             script->AddError("DROP USER VADUVIDUR CASCADE", TDriverError("ORA-01940: cannot drop a user that is currently connected", QString(), 1940));
         }, {}, incomplete + "\nSchema VADUVIDUR a ramas pe server: o sterge urmatorul \"Start\", pe care il poti apasa cand serverul raspunde din nou.", false},
    };
    for (Case &c : cases) {
        script->ClearCalls();
        clearMessages();
        c.prepare();
        TInstallRequest first(connection.get(), &ui);
        EXPECT_EQ(RunFailing(first).toStdString(), c.failure.toStdString()) << c.what;
        EXPECT_EQ(textsOf(mtError), c.error.isEmpty() ? QStringList() : QStringList{c.error}) << c.what << ": " << qPrintable(messages.join(" | "));
        EXPECT_FALSE(first.LoadSucceeded) << c.what;
        EXPECT_FALSE(messages.contains("VADUVIDUR a fost creat!")) << c.what;
        EXPECT_FALSE(messages.contains("Instalare terminata cu succes !")) << c.what;
        const QStringList got = calls();
        const qsizetype tables = got.indexOf("direct: BEGIN VADUVIDUR.INCARCARE_STRUCT.CREARE_TABELE; END;");
        const qsizetype drop = got.indexOf("direct: DROP USER VADUVIDUR CASCADE");
        EXPECT_GT(tables, 0) << c.what;
        EXPECT_GT(drop, tables) << c.what << ": " << qPrintable(got.join('\n'));
        // The mark stays until the user is gone; the schema is not compiled as if it were done.
        EXPECT_FALSE(got.contains("direct: DROP VIEW VADUVIDUR.VX_INCARCARE_NETERMINATA")) << c.what;
        EXPECT_FALSE(got.join('\n').contains("COMPILE_SCHEMA")) << c.what;
        EXPECT_TRUE(trace.all().contains(" DROP USER VADUVIDUR CASCADE")) << c.what;

        // The next Start: a user that stayed carries the mark, and is dropped before the refusal test.
        script->ClearCalls();
        clearMessages();
        if (!c.dropped)
            script->AddRows("FROM ALL_VIEWS", OneValueRows(1));
        script->AddOutValues("DATE_INCARCATE_OK", {{"RESULT", 1}});
        TInstallRequest next(connection.get(), &ui);
        EXPECT_EQ(RunFailing(next).toStdString(), "") << c.what;
        EXPECT_TRUE(next.LoadSucceeded) << c.what;
        EXPECT_TRUE(textsOf(mtError).isEmpty()) << c.what << ": " << qPrintable(textsOf(mtError).join(" | "));
        EXPECT_TRUE(messages.contains("Instalare terminata cu succes !")) << c.what;
        const QStringList again = calls();
        const qsizetype refusal = again.indexOf("open: SELECT * FROM ALL_TABLES WHERE OWNER = 'VADUVIDUR' AND ROWNUM = 1 ");
        const qsizetype leftOver = again.indexOf("direct: DROP USER VADUVIDUR CASCADE");
        if (c.dropped) {
            EXPECT_EQ(leftOver, -1) << c.what;
        } else {
            EXPECT_GE(leftOver, 0) << c.what;
            EXPECT_LT(leftOver, refusal) << c.what;
            EXPECT_TRUE(trace.all().contains(" Schema VADUVIDUR ramasa de la o instalare neterminata: DROP USER VADUVIDUR CASCADE")) << c.what;
        }
        EXPECT_GT(again.indexOf(QRegularExpression("direct: CREATE USER \"VADUVIDUR\" .*")), refusal) << c.what;
        EXPECT_TRUE(again.contains("direct: DROP VIEW VADUVIDUR.VX_INCARCARE_NETERMINATA")) << c.what;
    }
}

// An administration user that this Start did not create (made by hand, owning no table) is never
// dropped: only what the failed load made in it is, and what could not be dropped is named.
TEST_F(OracleInstallTest, FailedLoadInAUserMadeElsewhereTakesBackOnlyWhatItMade)
{
    script->AddRows("USERNAME='VADUVIDUR'", OneValueRows(QStringLiteral("VADUVIDUR")));
    script->AddRows("FROM ALL_OBJECTS", objectRows({{"PROCEDURE", "VECHE"}}));
    script->AddRows("FROM ALL_OBJECTS", objectRows({{"PROCEDURE", "VECHE"}, {"PACKAGE", "INCARCARE_STRUCT"}, {"PACKAGE BODY", "INCARCARE_STRUCT"},
                                                    {"TABLE", "FIRME"}, {"TABLE", "DATE_HASH"}, {"LOB", "SYS_LOB0000071234C00002$$"},
                                                    {"SEQUENCE", "SEQ_FIRME"}, {"TYPE", "T_X\"Y"}}));
    script->AddRows("FROM ALL_OBJECTS", objectRows({{"PROCEDURE", "VECHE"}, {"TABLE", "DATE_HASH"}, {"TYPE", "T_X\"Y"}}));
    script->AddError("DROP TABLE VADUVIDUR.\"DATE_HASH\"", TDriverError("ORA-00054: resource busy and acquire with NOWAIT specified", QString(), 54));
    script->AddOutValues("DATE_INCARCATE_OK", {{"RESULT", 0}});
    TInstallRequest request(connection.get(), &ui);
    EXPECT_EQ(RunFailing(request).toStdString(), "");
    EXPECT_FALSE(request.LoadSucceeded);
    EXPECT_EQ(textsOf(mtError), QStringList({"Datele nu au fost incarcate complet: instalarea nu s-a terminat.\n"
                                              "Din aceasta incarcare au ramas pe server: VADUVIDUR.DATE_HASH, VADUVIDUR.T_X\"Y."}))
        << qPrintable(messages.join(" | "));
    const QStringList got = calls();
    // Nothing of the user is marked or dropped; the objects it had before the load stay.
    EXPECT_TRUE(got.filter("direct: CREATE VIEW").isEmpty()) << qPrintable(got.join('\n'));
    EXPECT_FALSE(got.join('\n').contains("DROP VIEW"));
    EXPECT_FALSE(got.join('\n').contains("DROP USER"));
    EXPECT_FALSE(got.join('\n').contains("VECHE"));
    EXPECT_EQ(got.filter("direct: DROP "), QStringList({"direct: DROP TABLE VADUVIDUR.\"DATE_HASH\" CASCADE CONSTRAINTS PURGE",
                                                        "direct: DROP TABLE VADUVIDUR.\"FIRME\" CASCADE CONSTRAINTS PURGE",
                                                        "direct: DROP SEQUENCE VADUVIDUR.\"SEQ_FIRME\"",
                                                        "direct: DROP PACKAGE VADUVIDUR.\"INCARCARE_STRUCT\""}));
    EXPECT_GT(got.indexOf("direct: DROP TABLE VADUVIDUR.\"DATE_HASH\" CASCADE CONSTRAINTS PURGE"),
              got.indexOf("direct: BEGIN VADUVIDUR.INCARCARE_STRUCT.TERMINA_INCARCARE; END;"));
    EXPECT_TRUE(trace.all().contains("ORA-00054"));
}

// A Start with complex passwords over an application user that an earlier Start left: the user takes a
// password generated now (masked in the trace), and that one is stored; without complex passwords
// it takes the default one (masked too), which is not stored.
TEST_F(OracleInstallTest, ComplexPasswordsOverAnExistingApplicationUser)
{
    for (const bool complex : {true, false}) {
        script->ClearCalls();
        trace.lines.clear();
        script->AddRows("USERNAME='VXLAPPUSER'", OneValueRows(QStringLiteral("VXLAPPUSER")));
        script->AddOutValues("DATE_INCARCATE_OK", {{"RESULT", 1}});
        TInstallRequest request(connection.get(), &ui);
        request.Options.ParoleComplexe = complex;
        request.Run();
        EXPECT_TRUE(request.LoadSucceeded) << complex;
        const QStringList got = calls();
        EXPECT_FALSE(got.join('\n').contains("CREATE USER \"VXLAPPUSER\"")) << complex;
        const QStringList alter = got.filter("ALTER USER \"VXLAPPUSER\"");
        const QStringList store = got.filter("call: VADUVIDUR.SET_VXL_USERS_ADMIN_PASS");
        if (!complex) {
            EXPECT_EQ(alter, QStringList{"direct: ALTER USER \"VXLAPPUSER\" IDENTIFIED BY \"App#Pass12\""});
            EXPECT_TRUE(store.isEmpty()) << qPrintable(store.join('\n'));
            EXPECT_EQ(request.g_VX_APP_Pass, "App#Pass12");
            EXPECT_TRUE(trace.all().contains("ALTER USER \"VXLAPPUSER\" IDENTIFIED BY \"***\"")) << qPrintable(trace.all());
            EXPECT_FALSE(trace.all().contains("App#Pass12"));
            continue;
        }
        ASSERT_EQ(alter.size(), 1) << qPrintable(got.join('\n'));
        const QString password = alter[0].section("IDENTIFIED BY \"", 1).section('"', 0, 0);
        EXPECT_EQ(alter[0], "direct: ALTER USER \"VXLAPPUSER\" IDENTIFIED BY \"" + password + "\"");
        EXPECT_EQ(password.size(), 15);
        EXPECT_EQ(request.g_VX_APP_Pass, password);
        // Before the load, so that the stored password is the user's from the start.
        EXPECT_LT(got.indexOf(alter[0]), got.indexOf("direct: SET ROLE DBA"));
        ASSERT_EQ(store.size(), 1);
        EXPECT_TRUE(store[0].contains("[P_USER=VXLAPPUSER]")) << qPrintable(store[0]);
        EXPECT_EQ(store[0].section("[P_PASS=", 1).section(']', 0, 0).size(), 2 * 15 + 6) << qPrintable(store[0]);
        EXPECT_TRUE(trace.all().contains("ALTER USER \"VXLAPPUSER\" IDENTIFIED BY \"***\"")) << qPrintable(trace.all());
        EXPECT_FALSE(trace.all().contains(password));
    }
}

// The schema compile that follows a load that succeeded fails: the generated application password is
// stored all the same (the schema is complete and the next Start refuses it), then the failure is told.
TEST_F(OracleInstallTest, ACompileFailureAfterTheLoadStillStoresTheApplicationPassword)
{
    script->AddOutValues("DATE_INCARCATE_OK", {{"RESULT", 1}});
    script->AddError("COMPILE_SCHEMA", TDriverError("ORA-04021: timeout occurred while waiting to lock object", QString(), 4021));
    TInstallRequest request(connection.get(), &ui);
    request.Options.ParoleComplexe = true;
    const QString failure = RunFailing(request);
    EXPECT_TRUE(failure.contains("ORA-04021")) << qPrintable(failure);
    EXPECT_TRUE(request.LoadSucceeded);
    EXPECT_TRUE(messages.contains("VADUVIDUR a fost creat!"));
    EXPECT_FALSE(messages.contains("Instalare terminata cu succes !"));
    const QStringList got = calls();
    QString appPassword;
    for (const QString &c : got)
        if (c.startsWith("direct: CREATE USER \"VXLAPPUSER\""))
            appPassword = c.section("IDENTIFIED BY \"", 1).section('"', 0, 0);
    ASSERT_EQ(appPassword.size(), 15);
    const QStringList store = got.filter("call: VADUVIDUR.SET_VXL_USERS_ADMIN_PASS");
    ASSERT_EQ(store.size(), 1) << qPrintable(got.join('\n'));
    EXPECT_TRUE(store[0].contains("[P_USER=VXLAPPUSER]")) << qPrintable(store[0]);
    EXPECT_EQ(store[0].section("[P_PASS=", 1).section(']', 0, 0).size(), 2 * 15 + 6) << qPrintable(store[0]);
    EXPECT_FALSE(trace.all().contains(appPassword));
}

TEST_F(OracleInstallTest, FailureAtATablespaceStopsBeforeTheUsers)
{
    script->AddError("CREATE BIGFILE TABLESPACE VXINDX", TDriverError("ORA-01119: error in creating database file", QString(), 1119));
    TInstallRequest request(connection.get(), &ui);
    request.Run();
    EXPECT_TRUE(messages.contains("Eroare la creare tablespace-uri  !!!"));
    EXPECT_FALSE(calls().join('\n').contains("CREATE USER"));
    EXPECT_TRUE(trace.lines.join('\n').contains("ORA-01119"));
}

// An administration user left by an earlier Start is kept, and takes the password confirmed now.
TEST_F(OracleInstallTest, ExistingAdministratorTakesTheNewPassword)
{
    script->AddOutValues("DATE_INCARCATE_OK", {{"RESULT", 1}});
    script->AddRows("USERNAME='VADUVIDUR'", OneValueRows(QStringLiteral("VADUVIDUR")));
    TInstallRequest request(connection.get(), &ui);
    request.Run();
    EXPECT_TRUE(request.LoadSucceeded);
    const QString got = calls().join('\n');
    EXPECT_TRUE(got.contains("direct: ALTER USER \"VADUVIDUR\" IDENTIFIED BY \"Adm1n#Pass99\"")) << qPrintable(got);
    EXPECT_FALSE(got.contains("CREATE USER \"VADUVIDUR\""));
    EXPECT_TRUE(trace.all().contains("ALTER USER \"VADUVIDUR\" IDENTIFIED BY \"***\""));
    EXPECT_FALSE(trace.all().contains("Adm1n#Pass99"));
}

// A password may hold the statement markers: it reaches the server exactly as typed.
TEST_F(OracleInstallTest, PasswordWithMarkersReachesTheServerUnchanged)
{
    script->AddOutValues("DATE_INCARCATE_OK", {{"RESULT", 1}});
    connection->Admin = "SYSTEM"; // as the login leaves it: "<owner>" would become SYSTEM elsewhere
    ui.password = "Ab<NULL>cd<owner>1<PERFORM>";
    TInstallRequest request(connection.get(), &ui);
    request.Run();
    EXPECT_TRUE(request.LoadSucceeded);
    EXPECT_TRUE(calls().contains("direct: CREATE USER \"VADUVIDUR\" PROFILE \"DEFAULT\" IDENTIFIED BY \"Ab<NULL>cd<owner>1<PERFORM>\" "
                                 "DEFAULT TABLESPACE \"VXDATA\" TEMPORARY TABLESPACE\"VEXLDB_TEMP\" ACCOUNT UNLOCK"))
        << qPrintable(calls().filter("CREATE USER").join('\n'));
    EXPECT_FALSE(trace.lines.join('\n').contains("Ab<NULL>cd"));
}

// A default application password holding a double quote would end the quoted password of
// IDENTIFIED BY early: it is refused with a message before anything is created.
// Whether the application user is to be created or given that password, as it is when it exists.
TEST_F(OracleInstallTest, DefaultAppPasswordWithADoubleQuoteIsRefused)
{
    writeExeFile("Defaults.Ini", "[INSTALLER]\r\nDefaultAppUserPassword=App\"Pass12\r\n");
    for (const bool exists : {false, true}) {
        script->ClearCalls();
        clearMessages();
        ui.asked = 0;
        if (exists)
            script->AddRows("USERNAME='VXLAPPUSER'", OneValueRows(QStringLiteral("VXLAPPUSER")));
        TInstallRequest request(connection.get(), &ui);
        request.Run();
        EXPECT_EQ(textsOf(mtError), QStringList({"Parola implicita a utilizatorului VXLAPPUSER (Defaults.Ini, sectiunea [INSTALLER], cheia "
                                                  "DefaultAppUserPassword) nu poate contine caracterul \" !"})) << exists;
        EXPECT_EQ(ui.asked, 0) << exists;
        const QString got = calls().join('\n');
        EXPECT_FALSE(got.contains("CREATE")) << qPrintable(got);
        EXPECT_FALSE(got.contains("ALTER")) << qPrintable(got);
    }
}

// A reference schema on Oracle: every routine is called in the new schema (not the administrator's),
// and the progress keeps its message through the load's eleven steps.
TEST_F(OracleInstallTest, ReferenceLoadCallsTheRoutinesOfItsSchema)
{
    TableFileData row;
    for (const char *f : {"CODSTRUCT", "TIP", "VERSIUNE", "SKEMA", "OBS", "IMPLICIT", "STARE"})
        row.fields.append({f, QByteArray(f) == "SKEMA" || QByteArray(f) == "OBS" ? TableFieldType::String : TableFieldType::Integer, 100});
    row.rows.append({7, 0, 0, QString(), QString(), 0, 0});
    script->AddRows("FROM VADUVIDUR.STRUCT", row);
    script->AddProc(RecordedProc("SRC$VXADM.INCARCARE_STRUCT.INCARCA_XML", {"P_NAME", "P_XML"}));
    script->AddProc(RecordedProc("SRC$VXADM.INCARCARE_STRUCT.DATE_INCARCATE_OK", {}, true));
    script->AddOutValues("DATE_INCARCATE_OK", {{"RESULT", 1}});
    connection->Admin = "SYSTEM";
    ProgressRecorder progress;
    SetProgressSink(&progress);
    bool ok = false;
    {
        TMartorLoad loader(connection.get(), ltLoad, 7);
        loader.IncarcaMartor();
        ok = loader.m_OK;
    }
    SetProgressSink(nullptr);
    EXPECT_TRUE(ok);
    const QStringList got = calls();
    EXPECT_FALSE(got.join('\n').contains("SYSTEM.")) << qPrintable(got.join('\n'));
    EXPECT_TRUE(got.contains("call: SRC$VXADM.INCARCARE_STRUCT.INCARCA_XML [P_NAME=OBJECTS_DDL] [P_XML=<11 bytes>]"));
    EXPECT_TRUE(got.contains("call: SRC$VXADM.INCARCARE_STRUCT.DATE_INCARCATE_OK [RESULT=]"));
    EXPECT_TRUE(got.filter("UPDATE VADUVIDUR.STRUCT \n SET \n  VERSIUNE = (SELECT version FROM SRC$VXADM.version)").size() == 1)
        << qPrintable(got.join('\n'));
    EXPECT_FALSE(got.join('\n').contains("INSTAL_VADUVIDUR")); // only an install runs it
    // The row of the new schema is marked in the administration schema, not the administrator's.
    EXPECT_TRUE(got.contains("direct: BEGIN UPDATE VADUVIDUR.STRUCT SET VERSIUNE = -1, SKEMA = 'SRC$VXADM' WHERE CODSTRUCT = 7; END;"))
        << qPrintable(got.filter("STRUCT").join('\n'));
    QStringList expected = {"set Service.zip| ", "set SQL| "}; // the package while it unpacks, then the load
    for (int i = 0; i < 11; ++i)
        expected << "step  ";
    EXPECT_EQ(progress.calls.join(QLatin1Char('/')), expected.join(QLatin1Char('/'))) << qPrintable(progress.calls.join(QLatin1Char('/')));
}

// The light check: one firm schema at the package's version gets the program objects; the progress
// messages are the firm and the kind, kept through the steps.
TEST_F(OracleInstallTest, LightCheckLoadsTheObjectsOfMatchingSchemas)
{
    script->AddRows("SELECT VERSION FROM FIRMA1.VERSION", OneValueRows(2));
    script->AddRows("SELECT VERSION FROM FIRMA2.VERSION", OneValueRows(1));
    TMartorLoad loader(connection.get(), ltVerLight, 0);
    loader.m_StructDir = exePath("VX_VERSTRUCT") + "/";
    loader.m_VerComp = 2;
    loader.m_ListSkemas = QStringList{"FIRMA1", "FIRMA2"};
    QDir().mkpath(loader.m_StructDir + "Views");
    writeExeFile("VX_VERSTRUCT/Views.txt", "V1\r\n");
    writeExeFile("VX_VERSTRUCT/Views/V1.sql", "CREATE OR REPLACE VIEW V1 AS SELECT 1 X FROM dual");
    ProgressRecorder progress;
    SetProgressSink(&progress);
    script->ClearCalls();
    const bool ok = loader.VerifyLight();
    SetProgressSink(nullptr);
    EXPECT_TRUE(ok);
    EXPECT_EQ(script->Statements({"direct"}), QStringList({"CREATE OR REPLACE VIEW FIRMA1.V1 AS SELECT 1 X FROM dual"}));
    EXPECT_EQ(progress.calls.join('/'), "set FIRMA| /step  /set Views|FIRMA1 : Adaugare obiecte in martor... /step  /step  ");
    EXPECT_TRUE(trace.lines.join('\n').contains("versiune incompatibila : 1 <> 2"));
}

TEST_F(OracleInstallTest, PurgeRecyclebinIgnoresAFailure)
{
    script->AddError("PURGE RECYCLEBIN", TDriverError("ORA-38301: can not perform DDL/DML over objects in Recycle Bin", QString(), 38301));
    TFileUtils::Purge_Recyclebin(connection.get());
    TFileUtils::Purge_Recyclebin(connection.get());
    EXPECT_EQ(script->Statements({"direct"}), QStringList({"PURGE RECYCLEBIN", "PURGE RECYCLEBIN"}));
    EXPECT_TRUE(trace.lines.join('\n').contains("ORA-38301"));
}
