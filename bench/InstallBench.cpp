// The installer's whole "Start" on a generated package of 50 tables and 1,000,000 rows, against the
// same loader calls with the same files run through psql, in the same run on the test server.
// Needs the VX_TEST_PG* variables of scripts/pg-test-server.sh. Prints both times and their ratio.
#include "AskFileName.h"
#include "Globals.h"
#include "InstallRequest.h"
#include "MessageDialog.h"
#include "ObjectKinds.h"
#include "ProgramFolder.h"
#include "TextModules.h"
#include "VexlSqlConnection.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <zip.h>

namespace {
constexpr int Tables = 50;
constexpr int RowsPerTable = 20000;

QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The demo package's loader and objects, plus 50 generated tables with their rows.
bool makePackage(const QString &source, const QString &folder)
{
    const char *copied[] = {"fnc_load_tab_from_xml.fnc", "prc_load_struct_pas1.prc", "prc_load_struct_pas2.prc", "public.xml"};
    for (const char *f : copied)
        if (!writeFile(folder + "/" + f, readFile(source + "/" + f)))
            return false;
    writeFile(folder + "/___Info___.dat", "VERSIUNE: 1,0\r\nCOMPATIBIL: 1,0\r\nTIP: SERVICE\r\nMOD: XML\r\nDATA: 15.01.2024 10:00:00\r\nSURSA: VADUVIDUR\r\nOBJSPLIT: 1\r\n");
    QByteArray objects = readFile(source + "/objects.xml");
    QByteArray extra;
    QByteArray hash = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rows>\n";
    for (int t = 1; t <= Tables; ++t) {
        const QByteArray name = QStringLiteral("bench_t%1").arg(t, 2, 10, QLatin1Char('0')).toLatin1();
        extra += "  <object kind=\"Tables\" name=\"" + name + "\"><![CDATA[CREATE TABLE {schema}." + name +
                 " (id integer PRIMARY KEY, den text, val numeric(12,2), dt date)]]></object>\n";
        hash += "  <row><obj_name>" + name + "</obj_name><obj_linecount>" + QByteArray::number(RowsPerTable) + "</obj_linecount></row>\n";
        QByteArray rows = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rows>\n";
        rows.reserve(RowsPerTable * 110);
        for (int r = 1; r <= RowsPerTable; ++r)
            rows += "<row><id>" + QByteArray::number(r) + "</id><den>Articol " + QByteArray::number(r) + " &amp; co</den><val>" +
                    QByteArray::number(r % 1000) + ".25</val><dt>2024-01-" + QByteArray::number(1 + r % 28) + "</dt></row>\n";
        rows += "</rows>\n";
        if (!writeFile(folder + "/Date/" + name + ".xml", rows))
            return false;
    }
    objects.replace("</objects>", extra + "</objects>");
    hash += "</rows>\n";
    return writeFile(folder + "/objects.xml", objects) && writeFile(folder + "/hash_date.xml", hash);
}

bool zipFolder(const QString &folder, const QString &zipPath)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        zip_source_t *src = zip_source_file(z, QFile::encodeName(file).constData(), 0, -1);
        if (!src || zip_file_add(z, root.relativeFilePath(file).toUtf8().constData(), src, ZIP_FL_OVERWRITE) < 0) {
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

std::unique_ptr<TVexlSQLConnection> connectTo(const QString &db)
{
    auto c = std::make_unique<TVexlSQLConnection>();
    c->Params.SetValue("Server", env("VX_TEST_PGHOST"));
    c->Params.SetValue("Port", env("VX_TEST_PGPORT"));
    c->Params.SetValue("DataBase", db);
    c->Params.SetValue("User_Name", env("VX_TEST_PGUSER"));
    c->Params.SetValue("Password", env("VX_TEST_PGPASSWORD"));
    c->SkipCreateTemps = true;
    c->SetConnected(true);
    return c;
}

struct QuietUi : IInstallerUi {
    bool AskNewAdminPassword(QString &p) override
    {
        p = QStringLiteral("Bench#Adm1n99");
        return true;
    }
    void SetMainWindowEnabled(bool) override {}
};

// The loader calls of the install, one psql script over the unpacked files.
QString psqlScript(const QString &folder)
{
    QString s;
    QTextStream out(&s);
    out << "\\set ON_ERROR_STOP 1\nCREATE SCHEMA vaduvidur;\n";
    const struct {
        const char *file;
        int kind;
    } loaders[] = {{"fnc_load_tab_from_xml.fnc", 10}, {"prc_load_struct_pas1.prc", 9}, {"prc_load_struct_pas2.prc", 9}};
    for (const auto &l : loaders) {
        QString text = QString::fromUtf8(readFile(folder + "/" + l.file));
        QualifyDDLWithSchema(text, "vaduvidur", l.kind);
        out << text << "\n";
    }
    auto load = [&](const QString &name, const QString &file) {
        out << "\\set x `cat '" << folder << "/" << file << "'`\n"
            << "SELECT vaduvidur.fnc_load_tab_from_xml('vaduvidur', '" << name << "', :'x', 0, 1);\n";
    };
    out << "CALL vaduvidur.prc_load_struct_pas1('vaduvidur');\n";
    load("objects_ddl", "objects.xml");
    load("public_ddl", "public.xml");
    out << "CALL vaduvidur.prc_load_struct_pas2('vaduvidur');\n";
    load("date_hash", "hash_date.xml");
    for (int t = 1; t <= Tables; ++t) {
        const QString name = QStringLiteral("bench_t%1").arg(t, 2, 10, QLatin1Char('0'));
        load(name, "Date/" + name + ".xml");
    }
    out << "CALL vaduvidur.prc_instal();\n";
    return s;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (env("VX_TEST_PGPORT").isEmpty()) {
        fprintf(stderr, "install bench: start the test server and source its env.sh first\n");
        return 1;
    }
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VX_PACKAGE_SOURCE_DIR "/PGService");
    QTemporaryDir exe, pkg;
    if (!makePackage(source, pkg.path()) || !zipFolder(pkg.path(), exe.path() + "/PGService.zip")) {
        fprintf(stderr, "install bench: could not build the package\n");
        return 1;
    }
    writeFile(exe.path() + "/Defaults.Ini", "[INSTALLER]\r\nDefaultAppUserPassword=Bench#App12\r\n");
    SetProgramFolder(exe.path());
    CreateTextModules();
    GuiApplication = true;
    PostgresMode = true;
    SetFileDialogHook([&](const FileDialogSetup &) { return exe.path() + "/PGService.zip"; });
    SetMessageDialogHandler([](const QString &, const QString &, TMsgDlgType, TMsgDlgButtons b, TMsgDlgBtn, int, bool) {
        return hasBtn(b, mbYes) ? int(mrYes) : int(mrOk);
    });

    auto server = connectTo(env("VX_TEST_PGDATABASE"));
    const char *dropRoles = "DROP ROLE IF EXISTS vaduvidur; DROP ROLE IF EXISTS \"VXLAPPUSER\"; DROP ROLE IF EXISTS vexlrole_sys;";
    server->ExecuteDirect("DROP DATABASE IF EXISTS vx_bench_installer WITH (FORCE)", true);
    server->ExecuteDirect("DROP DATABASE IF EXISTS vx_bench_psql WITH (FORCE)", true);
    server->ExecuteDirect(dropRoles, true);
    server->ExecuteDirect("CREATE DATABASE vx_bench_installer", true);
    server->ExecuteDirect("CREATE DATABASE vx_bench_psql", true);

    QElapsedTimer timer;
    qint64 installerMs = -1;
    {
        auto install = connectTo("vx_bench_installer");
        QuietUi ui;
        TInstallRequest request(install.get(), &ui);
        timer.start();
        request.Run();
        installerMs = timer.elapsed();
        if (!request.LoadSucceeded) {
            fprintf(stderr, "install bench: the install failed\n");
            return 1;
        }
    }

    // The baseline: the roles the install made exist now; the same calls go through psql.
    const QString unpacked = exe.path() + "/VX_VERSTRUCT";
    QDir().mkpath(unpacked);
    QProcess unzip;
    unzip.start("unzip", {"-q", "-o", exe.path() + "/PGService.zip", "-d", unpacked});
    unzip.waitForFinished(-1);
    writeFile(exe.path() + "/load.sql", psqlScript(unpacked).toUtf8());
    QProcess psql;
    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    pe.insert("PGPASSWORD", env("VX_TEST_PGPASSWORD"));
    psql.setProcessEnvironment(pe);
    timer.start();
    psql.start("psql", {"-h", env("VX_TEST_PGHOST"), "-p", env("VX_TEST_PGPORT"), "-U", env("VX_TEST_PGUSER"), "-d", "vx_bench_psql", "-q", "-f",
                        exe.path() + "/load.sql"});
    psql.waitForFinished(-1);
    const qint64 psqlMs = timer.elapsed();
    if (psql.exitCode() != 0) {
        fprintf(stderr, "install bench: psql failed: %s\n", psql.readAllStandardError().constData());
        return 1;
    }

    server->ExecuteDirect("DROP DATABASE IF EXISTS vx_bench_installer WITH (FORCE)", true);
    server->ExecuteDirect("DROP DATABASE IF EXISTS vx_bench_psql WITH (FORCE)", true);
    server->ExecuteDirect(dropRoles, true);
    printf("install of %d tables, %d rows: installer %lld ms, psql %lld ms, ratio %.2f (goal: within 1.2)\n", Tables,
           Tables * RowsPerTable, (long long)installerMs, (long long)psqlMs, double(installerMs) / double(qMax<qint64>(psqlMs, 1)));
    FreeTextModules();
    return 0;
}
