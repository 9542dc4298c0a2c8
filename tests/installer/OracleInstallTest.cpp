// The install request on Oracle, as the exact statements and calls that reach the driver.
#include "AskFileName.h"
#include "Globals.h"
#include "InstallRequest.h"
#include "MessageDialog.h"
#include "RecordingDriver.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "TextModules.h"
#include "TestTrace.h"
#include "Trace.h"
#include "VexlSqlConnection.h"

#include <QFile>

namespace {
struct ScriptedUi : IInstallerUi {
    bool AskNewAdminPassword(QString &p) override
    {
        p = QStringLiteral("Adm1n#Pass99");
        return true;
    }
    void SetMainWindowEnabled(bool) override {}
};

TableFileData oneValue(const QVariant &value)
{
    TableFileData t;
    t.fields = {{"V", value.typeId() == QMetaType::Int ? TableFieldType::Integer : TableFieldType::String, 100}};
    t.rows.append({value});
    return t;
}

TableFileData names(const QStringList &values)
{
    TableFileData t;
    t.fields = {{"NAME", TableFieldType::String, 100}};
    for (const QString &v : values)
        t.rows.append({v});
    return t;
}

TProcDescription proc(const QString &name, const QStringList &inputs, bool result = false)
{
    TProcDescription d;
    d.QualifiedName = name;
    if (result)
        d.Params.Add("RESULT", {}, TParamType::ptResult);
    for (const QString &i : inputs)
        d.Params.Add(i);
    return d;
}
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
        saved = TVexlSQLConnection::DriverFactory();
        auto s = script;
        TVexlSQLConnection::SetDriverFactory([s](TServerKind k) { return std::make_shared<TRecordingDriver>(k, s); });
        connection = std::make_unique<TVexlSQLConnection>();
        connection->DriverName = "Ora";
        connection->SkipCreateTemps = true;
        connection->SetConnected(true);
        QFile::copy(QStringLiteral(VX_PACKAGE_DIR "/OraService.zip"), exePath("Service.zip"));
        writeExeFile("Defaults.Ini", "[INSTALLER]\r\nDefaultAppUserPassword=App#Pass12\r\n");
        SetFileDialogHook([this](const FileDialogSetup &) { return exePath("Service.zip"); });
        answerBy = AnswerYesWhenOffered;
        RecordMessages();
        script->AddRows("dbms_utility.port_string", oneValue(1), false);
        script->AddRows("DBA_DATA_FILES", oneValue(QStringLiteral("/u01/oradata/VX/")), false);
        script->AddRows("UPPER(TABLESPACE_NAME)='VXDATA'", oneValue(QStringLiteral("VXDATA")), false);
        script->AddRows("SELECT DN.NAME", names({"FIRME", "LUNI", "../../outside"}), false);
        script->AddProc(proc("VADUVIDUR.INCARCARE_STRUCT.INCARCA_XML", {"P_NAME", "P_XML"}));
        script->AddProc(proc("VADUVIDUR.INCARCARE_STRUCT.DATE_INCARCATE_OK", {}, true));
        script->AddProc(proc("VADUVIDUR.SET_VXL_USERS_ADMIN_PASS", {"P_USER", "P_PASS"}));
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
    script->AddRows("USERNAME='VXLAPPUSER'", oneValue(QStringLiteral("VXLAPPUSER"))); // exists already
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
        "open: SELECT * FROM ALL_TABLES WHERE OWNER = 'VADUVIDUR' AND ROWNUM = 1 ",
        "open: SELECT USERNAME FROM DBA_USERS WHERE USERNAME='VADUVIDUR'",
        "direct: CREATE USER \"VADUVIDUR\" PROFILE \"DEFAULT\" IDENTIFIED BY \"Adm1n#Pass99\" DEFAULT TABLESPACE \"VXDATA\" TEMPORARY TABLESPACE\"VEXLDB_TEMP\" ACCOUNT UNLOCK",
        "direct: GRANT CONNECT, RESOURCE, DBA, ALL PRIVILEGES TO VADUVIDUR",
        "direct: GRANT ALL PRIVILEGES TO VADUVIDUR",
        "open: SELECT USERNAME FROM DBA_USERS WHERE USERNAME='VXLAPPUSER'",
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
        "direct: BEGIN DBMS_UTILITY.COMPILE_SCHEMA('VADUVIDUR', FALSE); END;",
    };
    EXPECT_EQ(calls(), expected);
    EXPECT_TRUE(messages.contains("Versiune arhiva service : 2,5 !. Continuati incarcarea?"));
    EXPECT_TRUE(messages.contains("VADUVIDUR a fost creat!"));
    EXPECT_TRUE(messages.contains("Instalare terminata cu succes !"));
    // The password reaches the server, never the trace.
    EXPECT_FALSE(trace.lines.join('\n').contains("Adm1n#Pass99"));
    EXPECT_TRUE(trace.lines.join('\n').contains("IDENTIFIED BY \"***\""));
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

TEST_F(OracleInstallTest, FailureAtATablespaceStopsBeforeTheUsers)
{
    script->AddError("CREATE BIGFILE TABLESPACE VXINDX", TDriverError("ORA-01119: error in creating database file", QString(), 1119));
    TInstallRequest request(connection.get(), &ui);
    request.Run();
    EXPECT_TRUE(messages.contains("Eroare la creare tablespace-uri  !!!"));
    EXPECT_FALSE(calls().join('\n').contains("CREATE USER"));
    EXPECT_TRUE(trace.lines.join('\n').contains("ORA-01119"));
}
