// The install request end to end on the test server, with scripted answers in place of a person.
#include "AskFileName.h"
#include "FrmPasswConfirm.h"
#include "Globals.h"
#include "InstallRequest.h"
#include "MartorLoad.h"
#include "MessageDialog.h"
#include "TestFolders.h"
#include "TestInstallRun.h"
#include "TestMessages.h"
#include "TextModules.h"
#include "TestServer.h"
#include "TestTrace.h"
#include "Trace.h"
#include "VexlSqlConnection.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTimer>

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

} // namespace

class InstallPgTest : public ProgramFolderTest, protected MessageRecorder {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_FALSE(env("VX_TEST_PGPORT").isEmpty()) << "VX_TEST_PG* not set: run the tests through scripts/test.sh";
        CreateTextModules();
        GuiApplication = true;
        PostgresMode = true;
        SetTraceSink(&trace);
        m_db = QStringLiteral("vx_install_%1").arg(QRandomGenerator::global()->bounded(1000000));
        server = connect(env("VX_TEST_PGDATABASE"));
        dropRoles();
        server->ExecuteDirect(QStringLiteral("CREATE DATABASE ") + m_db, true);
        install = connect(m_db);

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
        if (server) {
            server->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + m_db + QStringLiteral(" WITH (FORCE)"), true);
            dropRoles();
        }
        server.reset();
        StopRecordingMessages();
        SetFileDialogHook({});
        SetTraceSink(nullptr);
        ForgetMaskedSecrets();
        FreeTextModules();
        GuiApplication = false;
        PostgresMode = false;
        ProgramFolderTest::TearDown();
    }
    std::unique_ptr<TVexlSQLConnection> connect(const QString &db) { return ConnectTestServer(db); }
    void dropRoles()
    {
        server->ExecuteDirect(QStringLiteral("DROP ROLE IF EXISTS vaduvidur; DROP ROLE IF EXISTS \"VXLAPPUSER\"; DROP ROLE IF EXISTS vexlrole_sys;"), true);
    }
    // The package that the file dialog hands over: the demo or one of the variants the build makes.
    void usePackage(const char *name)
    {
        QFile::remove(exePath("PGService.zip"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VX_PACKAGE_DIR "/%1.zip").arg(QLatin1String(name)), exePath("PGService.zip"))) << name;
    }
    QString schemaCount() { return scalar("select count(*) from pg_namespace where nspname = 'vaduvidur'"); }
    QString scalar(const QString &sql)
    {
        auto rows = install->OpenSQL(sql);
        return rows && rows->rowCount() && !rows->isNull(0, 0) ? rows->value(0, 0).toString() : QString();
    }

    TraceRecorder trace;
    ScriptedUi ui;
    QString m_db;
    std::unique_ptr<TVexlSQLConnection> server, install;
    FileDialogSetup offered;
};

TEST_F(InstallPgTest, StartCreatesUsersRoleSchemaAndLoadsThePackage)
{
    TInstallRequest request(install.get(), &ui);
    request.Run();
    EXPECT_TRUE(textsOf(mtError).isEmpty()) << qPrintable(textsOf(mtError).join("\n"));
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
    EXPECT_EQ(scalar("select string_agg(codcfg::text, ',' order by codcfg) from vaduvidur.passcfg"), "1,2,3,4,5,6,7");
    EXPECT_EQ(scalar("select count(*) from vaduvidur.passcfg where valcfg is null"), "1");
    // The loader's staging table is gone once the load succeeded.
    EXPECT_EQ(scalar("select count(*) from pg_class where relname = 'vx_load_stage'"), "0");
    EXPECT_EQ(scalar("select version from vaduvidur.version"), "1.00");
    EXPECT_EQ(scalar("select count(*) from vaduvidur.struct"), "0");
    EXPECT_EQ(scalar("select nota from vaduvidur.instal_log"), "prc_instal");
    EXPECT_EQ(scalar("select has_table_privilege('VXLAPPUSER', 'vaduvidur.firme', 'SELECT')::text"), "true");
    EXPECT_EQ(scalar("select public.vx_service_version()"), "1,0");

    // Both users log in over TCP with their passwords; no clear password was stored on the way.
    EXPECT_TRUE(CanLogIn(m_db, "vaduvidur", "Adm1n#Pass99"));
    EXPECT_TRUE(CanLogIn(m_db, "VXLAPPUSER", "App#Pass12"));
    EXPECT_FALSE(CanLogIn(m_db, "vaduvidur", "wrong"));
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
    EXPECT_EQ(textsOf(mtError), QStringList({"Aceasta BD a fost configurata! Foloseste VexlService pentru alte optiuni!"}));
    EXPECT_EQ(scalar("select count(*) from vaduvidur.firme"), "2");
}

TEST_F(InstallPgTest, MissingDefaultAppPasswordStopsBeforeAnythingIsCreated)
{
    writeExeFile("Defaults.Ini", "[INSTALLER]\r\n");
    TInstallRequest request(install.get(), &ui);
    request.Run();
    const QStringList errors = textsOf(mtError);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("DefaultAppUserPassword"));
    EXPECT_EQ(ui.asked, 0);
    EXPECT_EQ(scalar("select count(*) from pg_roles where rolname in ('vaduvidur', 'VXLAPPUSER', 'vexlrole_sys')"), "0");
}

// The setting is only needed to create the application user: one that exists already keeps its password.
TEST_F(InstallPgTest, ExistingAppUserNeedsNoDefaultPassword)
{
    writeExeFile("Defaults.Ini", "[INSTALLER]\r\n");
    server->ExecuteDirect(QStringLiteral("CREATE USER \"VXLAPPUSER\" PASSWORD 'Old#Pass12'"), true);
    TInstallRequest request(install.get(), &ui);
    request.Run();
    EXPECT_TRUE(textsOf(mtError).isEmpty()) << qPrintable(textsOf(mtError).join("\n"));
    EXPECT_TRUE(request.LoadSucceeded);
    EXPECT_EQ(ui.asked, 1);
    EXPECT_TRUE(request.g_VX_APP_Pass.isEmpty());
    EXPECT_TRUE(CanLogIn(m_db, "VXLAPPUSER", "Old#Pass12"));
    EXPECT_EQ(scalar("select has_table_privilege('VXLAPPUSER', 'vaduvidur.firme', 'SELECT')::text"), "true");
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

// Every refused package is told with a message, creates nothing in the schema and touches nothing
// outside the work folder.
TEST_F(InstallPgTest, BrokenPackagesAreRefusedWithAMessage)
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
    QByteArray demoZip;
    {
        QFile f(QStringLiteral(VX_PACKAGE_DIR "/PGService.zip"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        demoZip = f.readAll();
    }
    // The largest file of the package: with the server's limit just below it, that file is refused.
    QString largest;
    for (auto it = good.constBegin(); it != good.constEnd(); ++it)
        if (largest.isEmpty() || it.value().content.size() > good[largest].content.size())
            largest = it.key();
    const qint64 largestSize = good[largest].content.size();
    writeExeFile("outside.txt", "keep");

    const QString bad = QStringLiteral("Arhiva nu este valida !!! ");
    struct Case {
        const char *what;
        std::function<void()> write;  // puts the package in place
        QString message;              // the start of the error or information shown
        QString traced;
    } cases[] = {
        {"not a zip", [&] { writeExeFile("PGService.zip", "PK but not really an archive"); }, "Nu pot dezarhiva PGService.zip", "decompress err: "},
        {"truncated zip", [&] { writeExeFile("PGService.zip", demoZip.left(demoZip.size() / 2)); }, "Nu pot dezarhiva PGService.zip", "decompress err: "},
        {"empty zip", [&] { writeExeFile("PGService.zip", QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')); }, bad + "Nu pot detecta versiunea", ""},
        {"no info file", [&] { WriteZip(exePath("PGService.zip"), variant([](auto &e) { e.remove("___Info___.dat"); })); }, bad + "Nu pot detecta versiunea", ""},
        {"version with a point", [&] { WriteZip(exePath("PGService.zip"), variant([&](auto &e) { e["___Info___.dat"] = info("VERSIUNE: 1.0\r\nMOD: XML\r\n"); })); },
         bad + "Nu pot detecta versiunea", "decompress err: "},
        {"version 0", [&] { WriteZip(exePath("PGService.zip"), variant([&](auto &e) { e["___Info___.dat"] = info("VERSIUNE: 0\r\nMOD: XML\r\n"); })); }, bad + "Nu pot detecta versiunea", ""},
        {"text mode", [&] { WriteZip(exePath("PGService.zip"), variant([&](auto &e) { e["___Info___.dat"] = info(base + "MOD: TEXT\r\n"); })); },
         "ATENTIE!! MARTOR ERONAT !!! FA ROST DE UN MARTOR BUN !!!", ""},
        {"light mode", [&] { WriteZip(exePath("PGService.zip"), variant([&](auto &e) { e["___Info___.dat"] = info(base + "MOD: LIGHT\r\n"); })); },
         bad + "Tipuri acceptate :TEXT, XML, SPLITXML", ""},
        {"unknown mode", [&] { usePackage("PGUnknownMode"); }, bad + "Tipuri acceptate :TEXT, XML, SPLITXML", "MOD necunoscut: CSV"},
        {"missing middle part", [&] {
             WriteZip(exePath("PGService.zip"), variant([&](auto &e) {
                 e["___Info___.dat"] = info(base + "MOD: SPLITXML\r\nOBJSPLIT: 3\r\n");
                 e["objects_1.xml"] = e["objects.xml"];
                 e["objects_3.xml"] = e["public.xml"];
             }));
         }, "ATENTIE!! MARTOR ERONAT !!! FA ROST DE UN MARTOR BUN !!!", "objects_2.xml"},
        {"entry leaving the work folder", [&] { WriteZip(exePath("PGService.zip"), variant([](auto &e) { e["../outside.txt"] = ZipEntrySpec{"evil", false}; })); },
         bad + "Intrarea ../outside.txt iese din directorul de lucru", "decompress err: "},
        {"absolute entry", [&] { WriteZip(exePath("PGService.zip"), variant([](auto &e) { e["/tmp/vx_abs.txt"] = ZipEntrySpec{"evil", false}; })); },
         bad + "Intrarea /tmp/vx_abs.txt iese din directorul de lucru", ""},
        {"drive letter", [&] { WriteZip(exePath("PGService.zip"), variant([](auto &e) { e["C:/x.txt"] = ZipEntrySpec{"evil", false}; })); },
         bad + "Intrarea C:/x.txt iese din directorul de lucru", ""},
        {"link entry", [&] { WriteZip(exePath("PGService.zip"), variant([](auto &e) { e["Date/firme.xml"] = ZipEntrySpec{"../../outside.txt", true}; })); },
         bad + "Intrarea Date/firme.xml este o legatura", ""},
        {"compression bomb", [&] {
             ASSERT_TRUE(WriteZip(exePath("PGService.zip"), variant([](auto &e) { e["Date/bomb.xml"] = ZipEntrySpec{QByteArray(2048, 'x'), false}; })));
             ASSERT_TRUE(SetDeclaredSize(exePath("PGService.zip"), "Date/bomb.xml", 0x80000000u));
         }, bad + "Intrarea Date/bomb.xml se dezarhiveaza la 2147483648 octeti din ", "bomba de compresie"},
        {"entry larger than it declares", [&] {
             ASSERT_TRUE(WriteZip(exePath("PGService.zip"), good));
             ASSERT_TRUE(SetDeclaredSize(exePath("PGService.zip"), "Date/firme.xml", 10));
         }, bad + "Intrarea Date/firme.xml este mai mare decat declara", "decompress err: "},
        {"part count out of bounds", [&] {
             WriteZip(exePath("PGService.zip"), variant([&](auto &e) {
                 e["___Info___.dat"] = info(base + "MOD: SPLITXML\r\nOBJSPLIT: 5000\r\n");
                 e["objects_1.xml"] = e["objects.xml"];
             }));
         }, bad + "Numarul de parti OBJSPLIT (5000) este in afara limitelor (de la 1 la 1000).\n"
                  "Din aceasta incarcare nu a ramas nimic pe server; poti apasa din nou \"Start\".", "OBJSPLIT in afara limitelor: 5000"},
        {"no part count in split mode", [&] {
             WriteZip(exePath("PGService.zip"), variant([&](auto &e) { e["___Info___.dat"] = info(base + "MOD: SPLITXML\r\nOBJSPLIT: 0\r\n"); }));
         }, bad + "Numarul de parti OBJSPLIT (0) este in afara limitelor", ""},
        {"loader script that cannot be read", [&] {
             WriteZip(exePath("PGService.zip"), variant([](auto &e) {
                 e.remove("prc_load_struct_pas1.prc");
                 e["prc_load_struct_pas1.prc/x"] = ZipEntrySpec{"not a script", false};
             }));
         }, bad + "Nu pot citi fisierul prc_load_struct_pas1.prc.\nDin aceasta incarcare nu a ramas nimic pe server", "nu pot citi prc_load_struct_pas1.prc"},
        {"payload larger than the server takes", [&] {
             usePackage("PGService");
             TMartorLoad::MaxPayloadBytes = largestSize - 1;
         }, QStringLiteral("Fisierul %1 are %2 octeti; serverul primeste cel mult %3 octeti intr-un apel").arg(largest).arg(largestSize).arg(largestSize - 1), ""},
    };
    const qint64 payloadLimit = TMartorLoad::MaxPayloadBytes;
    TInstallRequest request(install.get(), &ui);
    for (Case &c : cases) {
        clearMessages();
        trace.lines.clear();
        c.write();
        request.Run();
        TMartorLoad::MaxPayloadBytes = payloadLimit;
        EXPECT_FALSE(request.LoadSucceeded) << c.what;
        // One message tells why; the version question is never the last word.
        ASSERT_FALSE(messages.isEmpty()) << c.what;
        EXPECT_FALSE(messages.last().startsWith("Versiune arhiva service")) << c.what;
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(messages.last().startsWith(c.message)) << c.what << ": " << qPrintable(messages.join(" | "));
        }
        EXPECT_FALSE(messages.contains("Instalare terminata cu succes !")) << c.what;
        if (!c.traced.isEmpty()) {
            EXPECT_TRUE(trace.all().contains(c.traced)) << c.what << ": " << qPrintable(trace.all());
        }
        EXPECT_EQ(schemaCount(), "0") << c.what;
        EXPECT_EQ(readExeFile("outside.txt"), "keep") << c.what;
        // None of the refused package's files stays in the work folder.
        const QDir work(exePath("VX_VERSTRUCT"));
        EXPECT_TRUE(!work.exists() || work.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) << c.what;
    }
    EXPECT_FALSE(QFile::exists("/tmp/vx_abs.txt"));
}

// A refused package leaves the users created; the next Start, with a good package and another
// password, completes and the administrator logs in with the password typed last.
TEST_F(InstallPgTest, RefusedPackageThenAGoodOneWithANewPassword)
{
    usePackage("PGUnknownMode");
    TInstallRequest first(install.get(), &ui);
    first.Run();
    EXPECT_FALSE(first.LoadSucceeded);
    EXPECT_EQ(messages, QStringList({"Arhiva nu este valida !!! Tipuri acceptate :TEXT, XML, SPLITXML"}));
    EXPECT_EQ(schemaCount(), "0");
    EXPECT_TRUE(CanLogIn(m_db, "vaduvidur", "Adm1n#Pass99"));

    usePackage("PGService");
    clearMessages();
    trace.lines.clear();
    ui.password = QStringLiteral("N3w#Admin77");
    TInstallRequest second(install.get(), &ui);
    second.Run();
    EXPECT_TRUE(textsOf(mtError).isEmpty()) << qPrintable(textsOf(mtError).join("\n"));
    ASSERT_TRUE(second.LoadSucceeded) << qPrintable(messages.join("\n"));
    EXPECT_TRUE(messages.contains("Instalare terminata cu succes !"));
    EXPECT_EQ(scalar("select count(*) from vaduvidur.firme"), "2");
    EXPECT_TRUE(CanLogIn(m_db, "vaduvidur", "N3w#Admin77"));
    EXPECT_FALSE(CanLogIn(m_db, "vaduvidur", "Adm1n#Pass99"));
    EXPECT_TRUE(CanLogIn(m_db, "VXLAPPUSER", "App#Pass12")); // kept as it was
    const QString all = trace.all();
    EXPECT_TRUE(all.contains("ALTER USER \"vaduvidur\" PASSWORD '***';")) << qPrintable(all);
    EXPECT_FALSE(all.contains("CREATE USER \"vaduvidur\""));
    EXPECT_FALSE(all.contains("N3w#Admin77"));
    EXPECT_FALSE(all.contains("SCRAM-SHA-256$"));
    EXPECT_TRUE(scalar("select rolpassword from pg_authid where rolname = 'vaduvidur'").startsWith("SCRAM-SHA-256$"));
}

// A load that fails after the schema was created leaves no schema, also when its loader routines
// committed: the schema that this Start created is dropped (traced), and the next Start completes. A
// package without a loader routine is told by the routine's name. A schema that was there before the
// Start is never removed.
TEST_F(InstallPgTest, FailedLoadLeavesNoSchemaAndTheNextStartCompletes)
{
    const QMap<QString, ZipEntrySpec> good = ReadPackageFolder(QStringLiteral(VX_PACKAGE_SOURCE_DIR "/PGService"));
    struct Case {
        const char *what;
        std::function<void()> write;
        QString failure; // in the error that leaves the request; empty when a message tells it
        QString message; // the error shown
        QString traced;  // the failing statement or the server's text, in the trace
    } cases[] = {
        {"a loader routine missing", [&] { usePackage("PGNoStructPas2"); }, {},
         "Pachetul nu are rutina de incarcare vaduvidur.prc_load_struct_pas2.\nDin aceasta incarcare nu a ramas nimic pe server; poti apasa din nou \"Start\".",
         "Rutina de incarcare lipseste: vaduvidur.prc_load_struct_pas2"},
        {"a row count that does not match", [&] {
             QMap<QString, ZipEntrySpec> entries = good;
             entries["hash_date.xml"] = ZipEntrySpec{"<rows><row><obj_name>firme</obj_name><obj_linecount>3</obj_linecount></row></rows>", false};
             ASSERT_TRUE(WriteZip(exePath("PGService.zip"), entries));
         }, "Tabela firme: 2 randuri incarcate, 3 asteptate", {}, "fnc_load_tab_from_xml('vaduvidur', 'firme', <Date/firme.xml"},
        {"a loader that commits, then fails", [&] { usePackage("PGCommitThenFail"); }, "Incarcare oprita dupa COMMIT", {},
         "CALL vaduvidur.prc_load_struct_pas2 ('vaduvidur');"},
    };
    TInstallRequest request(install.get(), &ui);
    for (Case &c : cases) {
        clearMessages();
        trace.lines.clear();
        c.write();
        const QString failure = RunFailing(request);
        if (c.failure.isEmpty()) {
            EXPECT_TRUE(failure.isEmpty()) << c.what << ": " << qPrintable(failure);
        } else {
            EXPECT_TRUE(failure.contains(c.failure)) << c.what << ": " << qPrintable(failure);
        }
        if (!c.message.isEmpty()) {
            EXPECT_EQ(textsOf(mtError), QStringList({c.message})) << c.what;
        }
        EXPECT_TRUE(ui.enabled) << c.what; // the clean-up ran
        EXPECT_FALSE(request.LoadSucceeded) << c.what;
        EXPECT_FALSE(messages.contains("Instalare terminata cu succes !")) << c.what;
        const QString all = trace.all();
        EXPECT_TRUE(all.contains(c.traced)) << c.what << ": " << qPrintable(all.right(1500));
        EXPECT_TRUE(all.contains(" DROP SCHEMA vaduvidur CASCADE")) << c.what;
        EXPECT_EQ(schemaCount(), "0") << c.what;
    }

    // Someone else's schema of that name stays, with what it holds: this Start did not create it.
    install->ExecuteDirect("CREATE SCHEMA vaduvidur; CREATE SEQUENCE vaduvidur.kept;", true);
    usePackage("PGService");
    trace.lines.clear();
    EXPECT_FALSE(RunFailing(request).isEmpty());
    EXPECT_EQ(scalar("select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace where n.nspname = 'vaduvidur' and c.relname = 'kept'"), "1");
    EXPECT_FALSE(trace.all().contains("DROP SCHEMA"));
    install->ExecuteDirect("DROP SCHEMA vaduvidur CASCADE;", true);

    clearMessages();
    request.Run();
    EXPECT_TRUE(textsOf(mtError).isEmpty()) << qPrintable(textsOf(mtError).join("\n"));
    ASSERT_TRUE(request.LoadSucceeded) << qPrintable(messages.join("\n"));
    EXPECT_EQ(scalar("select count(*) from vaduvidur.firme"), "2");
    EXPECT_EQ(scalar("select nota from vaduvidur.instal_log"), "prc_instal");
    EXPECT_TRUE(CanLogIn(m_db, "vaduvidur", "Adm1n#Pass99"));
}

// A load that made objects outside its schema (the package's public part) and then failed: the schema
// goes, and the user is told by name what stays outside it, never that nothing stayed. A public part
// that failed with its step left nothing, and an object that was there before the Start is never
// named.
TEST_F(InstallPgTest, FailedLoadNamesWhatItLeftOutsideItsSchema)
{
    const QMap<QString, ZipEntrySpec> good = ReadPackageFolder(QStringLiteral(VX_PACKAGE_SOURCE_DIR "/PGService"));
    ASSERT_TRUE(good["public.xml"].content.contains("public.vx_service_version()"));
    install->ExecuteDirect("CREATE FUNCTION public.vx_kept() RETURNS int LANGUAGE sql AS 'SELECT 1'", true);
    const QString leftPublic = QStringLiteral("Din aceasta incarcare au ramas pe server: public.vx_service_version().");
    const QString nothingLeft = QStringLiteral("Din aceasta incarcare nu a ramas nimic pe server; poti apasa din nou \"Start\".");
    struct Case {
        const char *what;
        std::function<void(QMap<QString, ZipEntrySpec> &)> change;
        QString failure;  // the start of the failure that leaves the request, when one does
        QString error;    // the start of the error shown, when one is
        QString told;     // the last line of what the user is told
        QString publicLeft;
    } cases[] = {
        {"the install routine missing", [](QMap<QString, ZipEntrySpec> &e) {
             QByteArray &objects = e["objects.xml"].content;
             const qsizetype from = objects.indexOf("<object kind=\"Procedures\" name=\"prc_instal\">");
             ASSERT_GE(from, 0);
             objects.remove(from, objects.indexOf("</object>", from) + 9 - from);
         }, {}, "Pachetul nu are rutina de incarcare vaduvidur.prc_instal.\n", leftPublic, "1"},
        {"a row count that does not match", [](QMap<QString, ZipEntrySpec> &e) {
             e["hash_date.xml"] = ZipEntrySpec{"<rows><row><obj_name>firme</obj_name><obj_linecount>3</obj_linecount></row></rows>", false};
         }, "Tabela firme: 2 randuri incarcate, 3 asteptate", {}, leftPublic, "1"},
        {"a public object that fails with its step", [](QMap<QString, ZipEntrySpec> &e) {
             QByteArray &pub = e["public.xml"].content;
             pub.replace("</objects>", "  <object kind=\"Functions\" name=\"vx_rau\"><![CDATA[CREATE FUNCTION public.vx_rau( RETURNS]]></object>\n</objects>");
         }, "syntax error", {}, nothingLeft, "0"},
    };
    TInstallRequest request(install.get(), &ui);
    for (Case &c : cases) {
        install->ExecuteDirect("DROP FUNCTION IF EXISTS public.vx_service_version()", true);
        clearMessages();
        QMap<QString, ZipEntrySpec> entries = good;
        c.change(entries);
        ASSERT_TRUE(WriteZip(exePath("PGService.zip"), entries)) << c.what;
        const QString failure = RunFailing(request);
        QString told;
        if (c.failure.isEmpty()) {
            EXPECT_TRUE(failure.isEmpty()) << c.what << ": " << qPrintable(failure);
            ASSERT_EQ(textsOf(mtError).size(), 1) << c.what << ": " << qPrintable(messages.join(" | "));
            EXPECT_TRUE(textsOf(mtError)[0].startsWith(c.error)) << c.what << ": " << qPrintable(textsOf(mtError)[0]);
            told = textsOf(mtError)[0];
        } else {
            EXPECT_TRUE(failure.contains(c.failure)) << c.what << ": " << qPrintable(failure);
            told = failure;
        }
        EXPECT_EQ(told.section('\n', -1).toStdString(), c.told.toStdString()) << c.what;
        EXPECT_FALSE(request.LoadSucceeded) << c.what;
        EXPECT_EQ(schemaCount(), "0") << c.what;
        EXPECT_EQ(scalar("select count(*) from pg_proc where proname = 'vx_service_version'"), c.publicLeft) << c.what;
        EXPECT_EQ(scalar("select count(*) from pg_proc where proname = 'vx_kept'"), "1") << c.what;
        EXPECT_FALSE(told.contains("vx_kept")) << c.what;
    }

    // Over what the first try left, the next Start completes.
    usePackage("PGService");
    clearMessages();
    request.Run();
    EXPECT_TRUE(textsOf(mtError).isEmpty()) << qPrintable(textsOf(mtError).join("\n"));
    ASSERT_TRUE(request.LoadSucceeded) << qPrintable(messages.join("\n"));
    EXPECT_EQ(scalar("select public.vx_service_version()"), "1,0");
}

// A package whose loader routines commit their steps installs: the calls run outside a transaction
// block, and the finished schema no longer carries the unfinished-load mark.
TEST_F(InstallPgTest, LoaderRoutinesThatCommitInstall)
{
    usePackage("PGCommitLoad");
    TInstallRequest request(install.get(), &ui);
    const QString failure = RunFailing(request);
    EXPECT_TRUE(failure.isEmpty()) << qPrintable(failure);
    EXPECT_TRUE(textsOf(mtError).isEmpty()) << qPrintable(textsOf(mtError).join("\n"));
    ASSERT_TRUE(request.LoadSucceeded) << qPrintable(trace.all().right(1500));
    EXPECT_TRUE(messages.contains("Instalare terminata cu succes !"));
    EXPECT_EQ(scalar("select count(*) from vaduvidur.firme"), "2");
    EXPECT_EQ(scalar("select nota from vaduvidur.instal_log"), "prc_instal");
    EXPECT_EQ(scalar("select coalesce(obj_description(oid, 'pg_namespace'), 'none') from pg_namespace where nspname = 'vaduvidur'"), "none");
    EXPECT_EQ(scalar("select count(*) from pg_largeobject_metadata"), "0"); // the payloads' large objects went with their calls
}

// A schema left by an install whose server went away before it could be dropped carries the
// installer's mark: the next Start drops it (traced) and completes.
TEST_F(InstallPgTest, SchemaLeftByAnUnfinishedInstallIsDroppedByTheNextStart)
{
    install->ExecuteDirect(QStringLiteral("CREATE SCHEMA vaduvidur; CREATE TABLE vaduvidur.firme (cod integer); "
                                          "COMMENT ON SCHEMA vaduvidur IS '%1';").arg(TMartorLoad::UnfinishedLoadMark()), true);
    TInstallRequest request(install.get(), &ui);
    request.Run();
    EXPECT_TRUE(textsOf(mtError).isEmpty()) << qPrintable(textsOf(mtError).join("\n"));
    ASSERT_TRUE(request.LoadSucceeded) << qPrintable(messages.join("\n"));
    EXPECT_TRUE(trace.all().contains(" Schema vaduvidur ramasa de la o instalare neterminata: DROP SCHEMA vaduvidur CASCADE"));
    EXPECT_EQ(scalar("select count(*) from vaduvidur.firme"), "2");
}

// The install's connection killed from another session in the middle of the load: the user is told
// that the connection was lost and that nothing stayed (the server's text is in the trace); the
// schema is dropped on a new connection, and the next Start completes.
TEST_F(InstallPgTest, ConnectionKilledMidLoadThenAGoodRun)
{
    install->ExecuteDirect("CREATE TABLE public.vx_test_gate (open boolean);", true);
    usePackage("PGSlowLoad");
    auto watcher = connect(m_db);
    bool killed = false;
    QTimer killer;
    killer.setInterval(20);
    QObject::connect(&killer, &QTimer::timeout, [&] {
        const auto rows = watcher->OpenSQL("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
                                           "AND pid <> pg_backend_pid() AND wait_event = 'PgSleep'");
        if (rows && rows->rowCount() > 0) {
            killed = true;
            killer.stop();
        }
    });
    killer.start();
    TInstallRequest request(install.get(), &ui);
    const QString failure = RunFailing(request);
    killer.stop();
    ASSERT_TRUE(killed) << "the load never reached its pause: " << qPrintable(failure);
    EXPECT_TRUE(failure.isEmpty()) << qPrintable(failure);
    EXPECT_EQ(textsOf(mtError), QStringList({"Conexiunea cu serverul s-a pierdut in timpul incarcarii (detaliile sunt in fereastra de urmarire).\n"
                                              "Din aceasta incarcare nu a ramas nimic pe server; poti apasa din nou \"Start\"."}));
    EXPECT_FALSE(request.LoadSucceeded);
    EXPECT_TRUE(ui.enabled);
    EXPECT_TRUE(trace.all().contains("terminating connection due to administrator command")) << qPrintable(trace.all().right(1500));
    EXPECT_TRUE(trace.all().contains(" DROP SCHEMA vaduvidur CASCADE"));
    const auto left = watcher->OpenSQL("select count(*) from pg_namespace where nspname = 'vaduvidur'");
    EXPECT_EQ(left->value(0, 0).toInt(), 0);

    usePackage("PGService");
    clearMessages();
    ui.password = QStringLiteral("Aft3r#Kill55");
    request.Run();
    EXPECT_TRUE(textsOf(mtError).isEmpty()) << qPrintable(textsOf(mtError).join("\n"));
    ASSERT_TRUE(request.LoadSucceeded) << qPrintable(messages.join("\n"));
    EXPECT_EQ(scalar("select count(*) from vaduvidur.firme"), "2");
    EXPECT_TRUE(CanLogIn(m_db, "vaduvidur", "Aft3r#Kill55"));
}

// A data file missing from the package: its table stays empty, and the package's last step says so
// with the server's own message instead of a load that passes for complete.
TEST_F(InstallPgTest, MissingDataFileFailsWithTheServersMessage)
{
    QMap<QString, ZipEntrySpec> entries = ReadPackageFolder(QStringLiteral(VX_PACKAGE_SOURCE_DIR "/PGService"));
    ASSERT_EQ(entries.remove("Date/firme.xml"), 1);
    ASSERT_TRUE(WriteZip(exePath("PGService.zip"), entries));
    TInstallRequest request(install.get(), &ui);
    const QString failure = RunFailing(request);
    EXPECT_TRUE(failure.contains("Date incarcate incomplet: Tabela firme: 0 randuri incarcate, 2 asteptate")) << qPrintable(failure);
    EXPECT_FALSE(request.LoadSucceeded);
    EXPECT_FALSE(messages.contains("Instalare terminata cu succes !"));
    EXPECT_EQ(schemaCount(), "0"); // the whole load was taken back, the last step's work with it
    EXPECT_TRUE(ui.enabled);
}

// The dialog given the installer's connection reads its rules from the administration schema's
// configuration table as the demo package fills it.
TEST_F(InstallPgTest, PasswordRulesComeFromTheInstalledConfiguration)
{
    TInstallRequest request(install.get(), &ui);
    request.Run();
    ASSERT_TRUE(request.LoadSucceeded) << qPrintable(messages.join("\n"));
    install->ExecuteDirect(QStringLiteral("UPDATE vaduvidur.passcfg SET valcfg = 12 WHERE codcfg = 5; "
                                          "UPDATE vaduvidur.passcfg SET valcfg = 0 WHERE codcfg = 6; "
                                          "UPDATE vaduvidur.passcfg SET valcfg = 90 WHERE codcfg = 7; "
                                          "INSERT INTO vaduvidur.passcfg (codcfg, valcfg, descriere) VALUES (1, 3, 'mai strict');"),
                           true);
    clearMessages();
    TFrmPasswConfirm dialog(nullptr, false, install.get());
    dialog.show();
    const QString rules = dialog.Memo1->toPlainText();
    EXPECT_TRUE(rules.contains("intre 12 si 30 de caractere")) << qPrintable(rules);
    EXPECT_TRUE(rules.contains("3 litere mari, 2 litere mici, 2 cifre")) << qPrintable(rules); // the greatest value of a code
    EXPECT_EQ(dialog.GetZileMax(0), 90);
    EXPECT_EQ(dialog.GetZileMax(400), 90);
    // Bypass 0: a simple password is never accepted, however many times OK is pressed.
    dialog.oEdPass1->setText("simplu");
    dialog.oEdPass2->setText("simplu");
    for (int i = 0; i < 5; ++i)
        dialog.OkClick();
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(messages.filter("Parola nu respecta criteriile de complexitate").size(), 5);
    dialog.oEdPass1->setText("Ab12#$cdEF99");
    dialog.oEdPass2->setText("Ab12#$cdEF99");
    dialog.OkClick();
    EXPECT_EQ(dialog.result(), int(mrOk));
}

// A reference schema loaded beside the administration schema, as the service screens ask for it: the
// load routines are called in the new schema, whatever account the administrator logged in with.
TEST_F(InstallPgTest, ReferenceLoadIntoASchemaOfItsOwn)
{
    TInstallRequest request(install.get(), &ui);
    request.Run();
    ASSERT_TRUE(request.LoadSucceeded) << qPrintable(messages.join("\n"));
    install->ExecuteDirect(QStringLiteral("INSERT INTO vaduvidur.struct (codstruct, tip, versiune, stare) VALUES (5, 0, 0, 0)"), true);
    install->Admin = env("VX_TEST_PGUSER"); // as the login leaves it
    clearMessages();
    trace.lines.clear();
    {
        TMartorLoad loader(install.get(), ltLoad, 5);
        ASSERT_TRUE(loader.m_OK);
        loader.IncarcaMartor();
        EXPECT_TRUE(loader.m_OK) << qPrintable(trace.lines.join("\n"));
        EXPECT_EQ(loader.m_SkemaMartor, "src$vxadm");
    }
    EXPECT_TRUE(textsOf(mtError).isEmpty()) << qPrintable(textsOf(mtError).join("\n"));
    EXPECT_EQ(scalar("select stare || ' ' || versiune || ' ' || skema || ' ' || to_char(exp_time, 'DD.MM.YYYY HH24:MI:SS') || ' ' || (imp_time is not null)::text "
                     "from vaduvidur.struct where codstruct = 5"),
              "0 1.00 src$vxadm 15.01.2024 10:00:00 true");
    EXPECT_EQ(scalar("select count(*) from \"src$vxadm\".firme"), "2");
    EXPECT_EQ(scalar("select count(*) from \"src$vxadm\".passcfg"), "7");
    EXPECT_EQ(scalar("select nspowner::regrole::text from pg_namespace where nspname = 'src$vxadm'"), "vaduvidur");
    EXPECT_EQ(scalar("select count(*) from pg_class where relname = 'vx_load_stage'"), "0");
    EXPECT_EQ(scalar("select count(*) from vaduvidur.instal_log"), "1"); // the install routine ran once, for the install
    const QString all = trace.lines.join('\n');
    EXPECT_TRUE(all.contains("SELECT src$vxadm.fnc_load_tab_from_xml('src$vxadm', 'firme', <Date/firme.xml: ")) << qPrintable(all);
    EXPECT_FALSE(all.toUpper().contains(install->Admin.toUpper() + ".SRC$VXADM"));
}

// A reference load records how it ended on every way out: a cancelled choice, a declined question or
// a refused package leave the STRUCT row free as it was, a failed load marks it failed, and a row that
// a loader marked busy but never loaded is freed when the loader goes. So a later load is never
// refused without a word because an earlier one left its row busy.
TEST_F(InstallPgTest, ReferenceLoadRecordsItsOutcomeOnEveryWayOut)
{
    TInstallRequest request(install.get(), &ui);
    request.Run();
    ASSERT_TRUE(request.LoadSucceeded) << qPrintable(messages.join("\n"));
    install->ExecuteDirect(QStringLiteral("INSERT INTO vaduvidur.struct (codstruct, tip, versiune, stare) VALUES (5, 0, 2, 0)"), true);
    const QString row = QStringLiteral("select stare || ' ' || versiune from vaduvidur.struct where codstruct = 5");
    struct Case {
        const char *what;
        std::function<void()> prepare;
        QString after; // STARE and VERSIUNE afterwards
    } cases[] = {
        {"file dialog cancelled", [&] { SetFileDialogHook([](const FileDialogSetup &) { return QString(); }); }, "0 2.00"},
        {"earlier version kept", [&] { answerBy = [](const ShownMessage &m) { return m.text.startsWith("Este deja incarcat") ? int(mrNo) : AnswerYesWhenOffered(m); }; }, "0 2.00"},
        {"package version declined", [&] { answerBy = [](const ShownMessage &m) { return m.text.startsWith("Versiune arhiva") ? int(mrNo) : AnswerYesWhenOffered(m); }; }, "0 2.00"},
        {"refused package", [&] { usePackage("PGUnknownMode"); }, "0 2.00"},
        {"loader never run", [&] {}, "0 2.00"},
        {"load fails", [&] { usePackage("PGCommitThenFail"); }, "3 0.00"},
    };
    for (Case &c : cases) {
        usePackage("PGService");
        SetFileDialogHook([this](const FileDialogSetup &) { return exePath("PGService.zip"); });
        answerBy = AnswerYesWhenOffered;
        c.prepare();
        {
            TMartorLoad loader(install.get(), ltLoad, 5);
            ASSERT_TRUE(loader.m_OK) << c.what;
            EXPECT_EQ(scalar(row), "1 2.00") << c.what; // busy while it loads
            if (QLatin1String(c.what) != QLatin1String("loader never run")) {
                try {
                    loader.IncarcaMartor();
                } catch (const VexlException &) {
                }
                EXPECT_FALSE(loader.m_OK) << c.what;
            }
        }
        EXPECT_EQ(scalar(row), c.after) << c.what;
    }
    // A failed load is told, not hidden: the next loader is not ready until an administrator looks.
    TMartorLoad next(install.get(), ltLoad, 5);
    EXPECT_FALSE(next.m_OK);
}
