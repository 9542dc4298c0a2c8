// The install request end to end on the test server, with scripted answers in place of a person.
#include "AskFileName.h"
#include "Globals.h"
#include "InstallRequest.h"
#include "MessageDialog.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "TextModules.h"
#include "TestServer.h"
#include "TestTrace.h"
#include "Trace.h"
#include "VexlSqlConnection.h"

#include <QFile>
#include <libpq-fe.h>

namespace {
QString env(const char *name)
{
    return TestServerEnv(name);
}

struct ScriptedUi : IInstallerUi {
    QString password;
    bool enabled = true;
    int asked = 0;
    bool AskNewAdminPassword(QString &p) override
    {
        ++asked;
        p = password;
        return !password.isEmpty();
    }
    void SetMainWindowEnabled(bool e) override { enabled = e; }
};

// A libpq login as a given user: proves the password the server keeps.
bool canLogin(const QString &db, const QString &user, const QString &password)
{
    const QByteArray h = env("VX_TEST_PGHOST").toUtf8(), p = env("VX_TEST_PGPORT").toUtf8(), d = db.toUtf8(),
                     u = user.toUtf8(), w = password.toUtf8();
    const char *keys[] = {"host", "port", "dbname", "user", "password", "connect_timeout", nullptr};
    const char *values[] = {h.constData(), p.constData(), d.constData(), u.constData(), w.constData(), "10", nullptr};
    PGconn *c = PQconnectdbParams(keys, values, 0);
    const bool ok = PQstatus(c) == CONNECTION_OK;
    PQfinish(c);
    return ok;
}
} // namespace

class InstallPgTest : public ProgramFolderTest, protected MessageRecorder {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(TestServerIsSet());
        CreateTextModules();
        GuiApplication = true;
        PostgresMode = true;
        SetTraceSink(&trace);
        db = std::make_unique<TestDatabase>(QStringLiteral("vx_install"));
        dropRoles();
        install = db->connect();

        writeExeFile("Defaults.Ini", "[INSTALLER]\r\nDefaultAppUserPassword=App#Pass12\r\n");
        QFile::copy(QStringLiteral(VX_PACKAGE_DIR "/PGService.zip"), exePath("PGService.zip"));
        SetFileDialogHook([this](const FileDialogSetup &setup) {
            offered = setup;
            return exePath("PGService.zip");
        });
        answerBy = AnswerYesWhenOffered;
        RecordMessages();
        ui.password = QStringLiteral("Adm1n#Pass99");
    }
    void TearDown() override
    {
        install.reset();
        if (db) {
            db->Drop();
            dropRoles();
        }
        db.reset();
        StopRecordingMessages();
        SetFileDialogHook({});
        SetTraceSink(nullptr);
        ForgetMaskedSecrets();
        FreeTextModules();
        GuiApplication = false;
        PostgresMode = false;
        ProgramFolderTest::TearDown();
    }
    void dropRoles()
    {
        db->server().ExecuteDirect(QStringLiteral("DROP ROLE IF EXISTS vaduvidur; DROP ROLE IF EXISTS \"VXLAPPUSER\"; DROP ROLE IF EXISTS vexlrole_sys;"), true);
    }
    QString scalar(const QString &sql)
    {
        auto rows = install->OpenSQL(sql);
        return rows && rows->rowCount() && !rows->isNull(0, 0) ? rows->value(0, 0).toString() : QString();
    }

    TraceRecorder trace;
    ScriptedUi ui;
    QStringList errors() const { return textsOf(mtError); }

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TVexlSQLConnection> install;
    FileDialogSetup offered;
};

TEST_F(InstallPgTest, StartCreatesUsersRoleSchemaAndLoadsThePackage)
{
    TInstallRequest request(install.get(), &ui);
    request.Run();
    EXPECT_TRUE(errors().isEmpty()) << qPrintable(errors().join("\n"));
    ASSERT_TRUE(request.LoadSucceeded) << qPrintable(messages.join("\n"));
    EXPECT_TRUE(ui.enabled);
    EXPECT_EQ(offered.name, "PGService.zip");
    EXPECT_EQ(offered.qtFilter, "SERVICE (PGService*.zip)");
    EXPECT_TRUE(messages.contains("VADUVIDUR a fost creat!"));
    EXPECT_TRUE(messages.contains("Instalare terminata cu succes !"));
    EXPECT_TRUE(messages.contains("Versiune arhiva service : 1 !. Continuati incarcarea?"));

    // Users and role with their flags and memberships.
    EXPECT_EQ(scalar("select rolsuper::text || rolcanlogin::text || rolcreaterole::text || rolcreatedb::text from pg_roles where rolname = 'vaduvidur'"), "truetruetruefalse");
    EXPECT_EQ(scalar("select rolcanlogin::text || rolcreatedb::text || rolreplication::text from pg_roles where rolname = 'vexlrole_sys'"), "falsetruetrue");
    EXPECT_EQ(scalar("select string_agg(r.rolname, ',' order by r.rolname) from pg_auth_members m join pg_roles r on r.oid = m.roleid "
                     "join pg_roles u on u.oid = m.member where u.rolname = 'VXLAPPUSER'"),
              "pg_monitor,pg_read_all_settings,pg_read_all_stats,pg_signal_backend,pg_stat_scan_tables");
    EXPECT_EQ(scalar("select count(*) from pg_auth_members m join pg_roles r on r.oid = m.roleid join pg_roles u on u.oid = m.member "
                     "where u.rolname = 'vaduvidur' and r.rolname = 'vexlrole_sys'"), "1");
    // The schema, the loader routines, exactly the package's rows, and what prc_instal did.
    EXPECT_EQ(scalar("select nspowner::regrole::text from pg_namespace where nspname = 'vaduvidur'"), "vaduvidur");
    EXPECT_EQ(scalar("select count(*) from pg_proc p join pg_namespace n on n.oid = p.pronamespace where n.nspname = 'vaduvidur' "
                     "and p.proname in ('fnc_load_tab_from_xml', 'prc_load_struct_pas1', 'prc_load_struct_pas2', 'prc_instal', 'set_vxl_users_admin_pass')"), "5");
    EXPECT_EQ(scalar("select count(*) from vaduvidur.firme"), "2");
    EXPECT_EQ(scalar("select denumire from vaduvidur.firme where cod = 1"), "Vexl & Fiii 'Demo' SRL");
    EXPECT_EQ(scalar("select count(*) from vaduvidur.passcfg"), "7");
    EXPECT_EQ(scalar("select count(*) from vaduvidur.passcfg where valoare is null"), "1");
    EXPECT_EQ(scalar("select version from vaduvidur.version"), "1.00");
    EXPECT_EQ(scalar("select count(*) from vaduvidur.struct"), "0");
    EXPECT_EQ(scalar("select nota from vaduvidur.instal_log"), "prc_instal");
    EXPECT_EQ(scalar("select has_table_privilege('VXLAPPUSER', 'vaduvidur.firme', 'SELECT')::text"), "true");
    EXPECT_EQ(scalar("select public.vx_service_version()"), "1,0");

    // Both users log in over TCP with their passwords; no clear password was stored on the way.
    EXPECT_TRUE(canLogin(db->name(), "vaduvidur", "Adm1n#Pass99"));
    EXPECT_TRUE(canLogin(db->name(), "VXLAPPUSER", "App#Pass12"));
    EXPECT_FALSE(canLogin(db->name(), "vaduvidur", "wrong"));
    EXPECT_TRUE(scalar("select rolpassword from pg_authid where rolname = 'vaduvidur'").startsWith("SCRAM-SHA-256$"));

    // Every statement is in the trace, no password is.
    const QString all = trace.lines.join('\n');
    EXPECT_TRUE(all.contains("CREATE USER \"vaduvidur\""));
    EXPECT_TRUE(all.contains("GRANT pg_monitor           TO vexlrole_sys;"));
    EXPECT_TRUE(all.contains("GRANT vexlrole_sys         TO vaduvidur;"));
    EXPECT_TRUE(all.contains("CALL vaduvidur.prc_instal();"));
    EXPECT_FALSE(all.contains("Adm1n#Pass99"));
    EXPECT_FALSE(all.contains("App#Pass12"));
    EXPECT_FALSE(all.contains("SCRAM-SHA-256$"));

    // A second Start is refused and changes nothing.
    clearMessages();
    TInstallRequest again(install.get(), &ui);
    again.Run();
    EXPECT_FALSE(again.LoadSucceeded);
    EXPECT_EQ(errors(), QStringList({"Aceasta BD a fost configurata! Foloseste VexlService pentru alte optiuni!"}));
    EXPECT_EQ(scalar("select count(*) from vaduvidur.firme"), "2");
}

TEST_F(InstallPgTest, MissingDefaultAppPasswordStopsBeforeAnythingIsCreated)
{
    writeExeFile("Defaults.Ini", "[INSTALLER]\r\n");
    TInstallRequest request(install.get(), &ui);
    request.Run();
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].contains("DefaultAppUserPassword"));
    EXPECT_EQ(ui.asked, 0);
    EXPECT_EQ(scalar("select count(*) from pg_roles where rolname in ('vaduvidur', 'VXLAPPUSER', 'vexlrole_sys')"), "0");
}

TEST_F(InstallPgTest, CancelledPasswordChangesNothing)
{
    ui.password.clear();
    TInstallRequest request(install.get(), &ui);
    request.Run();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(ui.enabled);
    EXPECT_EQ(scalar("select count(*) from pg_roles where rolname = 'vaduvidur'"), "0");
}

#include "ZipFixtures.h"

// Broken packages: each gives its message, creates nothing in the schema and touches nothing outside
// the work folder; a server error in the middle of the load leaves the request through the cleanup.
TEST_F(InstallPgTest, BrokenPackagesAreRefused)
{
    const QMap<QString, ZipEntrySpec> good = ReadPackageFolder(QStringLiteral(VX_PACKAGE_SOURCE_DIR "/PGService"));
    ASSERT_FALSE(good.isEmpty());
    auto variant = [&](const std::function<void(QMap<QString, ZipEntrySpec> &)> &change) {
        QMap<QString, ZipEntrySpec> entries = good;
        change(entries);
        return entries;
    };
    auto info = [](const QByteArray &text) { return ZipEntrySpec{text, false}; };
    const QByteArray base = "VERSIUNE: 1,0\r\nCOMPATIBIL: 1,0\r\nTIP: SERVICE\r\nDATA: 15.01.2024 10:00:00\r\n";
    writeExeFile("outside.txt", "keep");

    struct Case {
        const char *what;
        QMap<QString, ZipEntrySpec> entries; // empty: not a ZIP at all
        QString message;                     // the error or information shown, empty when only traced
        QString traced;
    } cases[] = {
        {"not a zip", {}, "", "decompress err: "},
        {"no info file", variant([](auto &e) { e.remove("___Info___.dat"); }), "Arhiva nu este valida !!! Nu pot detecta versiunea", ""},
        {"version with a point", variant([&](auto &e) { e["___Info___.dat"] = info("VERSIUNE: 1.0\r\nMOD: XML\r\n"); }), "", "decompress err: "},
        {"version 0", variant([&](auto &e) { e["___Info___.dat"] = info("VERSIUNE: 0\r\nMOD: XML\r\n"); }), "Arhiva nu este valida !!! Nu pot detecta versiunea", ""},
        {"text mode", variant([&](auto &e) { e["___Info___.dat"] = info(base + "MOD: TEXT\r\n"); }), "ATENTIE!! MARTOR ERONAT !!! FA ROST DE UN MARTOR BUN !!!", ""},
        {"light mode", variant([&](auto &e) { e["___Info___.dat"] = info(base + "MOD: LIGHT\r\n"); }), "Arhiva nu este valida !!! Tipuri acceptate :TEXT, XML, SPLITXML", ""},
        {"missing middle part", variant([&](auto &e) {
             e["___Info___.dat"] = info(base + "MOD: SPLITXML\r\nOBJSPLIT: 3\r\n");
             e["objects_1.xml"] = e["objects.xml"];
             e["objects_3.xml"] = e["public.xml"];
         }), "ATENTIE!! MARTOR ERONAT !!! FA ROST DE UN MARTOR BUN !!!", "objects_2.xml"},
        {"entry leaving the work folder", variant([](auto &e) { e["../outside.txt"] = ZipEntrySpec{"evil", false}; }), "", "decompress err: "},
    };
    TInstallRequest request(install.get(), &ui);
    for (Case &c : cases) {
        clearMessages();
        trace.lines.clear();
        if (c.entries.isEmpty())
            writeExeFile("PGService.zip", "PK but not really an archive");
        else
            ASSERT_TRUE(WriteZip(exePath("PGService.zip"), c.entries)) << c.what;
        request.Run();
        EXPECT_FALSE(request.LoadSucceeded) << c.what;
        if (!c.message.isEmpty())
            EXPECT_TRUE(messages.contains(c.message)) << c.what << ": " << qPrintable(messages.join(" | "));
        EXPECT_FALSE(messages.contains("Instalare terminata cu succes !")) << c.what;
        if (!c.traced.isEmpty())
            EXPECT_TRUE(trace.lines.join('\n').contains(c.traced)) << c.what;
        EXPECT_EQ(scalar("select count(*) from pg_namespace where nspname = 'vaduvidur'"), "0") << c.what;
        EXPECT_EQ(readExeFile("outside.txt"), "keep") << c.what;
    }

    // A data file whose rows do not match their count: the server's error leaves the request.
    ASSERT_TRUE(WriteZip(exePath("PGService.zip"), variant([](auto &e) {
        e["hash_date.xml"] = ZipEntrySpec{"<rows><row><obj_name>firme</obj_name><obj_linecount>3</obj_linecount></row></rows>", false};
    })));
    trace.lines.clear();
    QString failure;
    try {
        request.Run();
    } catch (const VexlException &e) {
        failure = e.message();
    }
    EXPECT_TRUE(failure.contains("Tabela firme: 2 randuri incarcate, 3 asteptate")) << qPrintable(failure);
    EXPECT_TRUE(ui.enabled); // the clean-up ran
    EXPECT_TRUE(trace.lines.last().contains("p_name = firme")) << qPrintable(trace.lines.last()); // the failing call
}
