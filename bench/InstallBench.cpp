// The installer's whole "Start" on a generated package (50 tables of 1,000,000 rows in all, and one
// large payload of VX_BENCH_PAYLOAD_MB megabytes, 128 by default) against the same work done the plain
// way: the package unpacked by unzip and the same loader calls with the same files run through psql
// (each file handed over with \lo_import, the plain way to pass a large file without holding it). Both
// sides run in fresh processes, taking turns, three rounds; the medians of wall time, client CPU and
// peak memory are compared, and the installer's peak memory is set against its largest payload. Each
// ratio is printed beside its goal; the program exits 1 when one misses it. The short mode
// (BenchMode.h): 10 tables of 1,000 rows, a 4 MB payload, one round.
// Needs the VX_TEST_PG* variables of scripts/pg-test-server.sh.
#include "AskFileName.h"
#include "BenchMode.h"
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
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <zip.h>

namespace {
const int Tables = bench::Sized(50, 10);
const int RowsPerTable = bench::Sized(20000, 1000);
const int Rounds = bench::Sized(3, 1);
constexpr double RuntimeAllowanceMb = 100; // what the installer may hold beside a payload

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

// The demo package's loader and objects, 50 generated tables with their rows, and public.xml grown to
// the large payload's size by comments (cheap for the server, whole for the client).
bool makePackage(const QString &source, const QString &folder, qint64 payloadBytes)
{
    const char *copied[] = {"fnc_load_tab_from_xml.fnc", "prc_load_struct_pas1.prc", "prc_load_struct_pas2.prc"};
    for (const char *f : copied)
        if (!writeFile(folder + "/" + f, readFile(source + "/" + f)))
            return false;
    {
        QByteArray pub = readFile(source + "/public.xml");
        const int at = pub.indexOf("<objects>");
        if (at < 0)
            return false;
        QFile f(folder + "/public.xml");
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(pub.left(at));
        // Letters that do not compress much: a package whose files shrink a thousandfold is refused.
        QByteArray line(1023, 'x');
        quint32 seed = 12345;
        for (qint64 written = 0; written < payloadBytes; written += line.size() + 9) {
            for (char &c : line) {
                seed = seed * 1664525u + 1013904223u;
                c = char('a' + (seed >> 24) % 26);
            }
            f.write("<!-- ");
            f.write(line);
            f.write(" -->\n");
        }
        f.write(pub.mid(at));
    }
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
    c->DriverName = QStringLiteral("PG");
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

// The loader calls of the install as one psql script: the loader routines' texts from the package's
// source folder, the payloads from the folder that unzip fills.
QString psqlScript(const QString &source, const QString &folder)
{
    QString s;
    QTextStream out(&s);
    out << "\\set ON_ERROR_STOP 1\nCREATE SCHEMA vaduvidur;\n";
    const struct {
        const char *file;
        int kind;
    } loaders[] = {{"fnc_load_tab_from_xml.fnc", 10}, {"prc_load_struct_pas1.prc", 9}, {"prc_load_struct_pas2.prc", 9}};
    for (const auto &l : loaders) {
        QString text = QString::fromUtf8(readFile(source + "/" + l.file));
        QualifyDDLWithSchema(text, "vaduvidur", l.kind);
        out << text << "\n";
    }
    auto load = [&](const QString &name, const QString &file) {
        out << "\\lo_import '" << folder << "/" << file << "'\n"
            << "SELECT vaduvidur.fnc_load_tab_from_xml('vaduvidur', '" << name << "', convert_from(lo_get(:LASTOID), 'UTF8'), 0, 1);\n"
            << "SELECT lo_unlink(:LASTOID);\n";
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

// One side's run in a fresh process: wall time, client CPU (user and system) and peak memory.
struct Measured {
    double wall = 0;
    double cpu = 0;
    double peakMb = 0;
    bool ok = false;
};

Measured spawnMeasured(const QString &program, const QStringList &args)
{
    std::vector<QByteArray> store;
    store.push_back(QFile::encodeName(program));
    for (const QString &a : args)
        store.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &b : store)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    Measured m;
    if (pid < 0)
        return m;
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    m.wall = timer.nsecsElapsed() / 1e9;
    m.cpu = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
    m.peakMb = ru.ru_maxrss / 1024.0;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The installer side, in its own process: the whole request on the given database.
int runInstallerChild(const QString &exeDir, const QString &db)
{
    SetProgramFolder(exeDir);
    CreateTextModules();
    GuiApplication = true;
    PostgresMode = true;
    SetFileDialogHook([&](const FileDialogSetup &) { return exeDir + "/PGService.zip"; });
    SetMessageDialogHandler([](const QString &text, const QString &, TMsgDlgType type, TMsgDlgButtons b, TMsgDlgBtn, int, bool) {
        if (type == mtError)
            fprintf(stderr, "install bench: %s\n", qPrintable(text));
        return hasBtn(b, mbYes) ? int(mrYes) : int(mrOk);
    });
    bool ok = false;
    try {
        auto install = connectTo(db);
        QuietUi ui;
        TInstallRequest request(install.get(), &ui);
        request.Run();
        ok = request.LoadSucceeded;
    } catch (const std::exception &e) {
        fprintf(stderr, "install bench: %s\n", e.what());
    }
    FreeTextModules();
    return ok ? 0 : 3;
}

bool check(const char *what, double ratio, double goal, const QString &detail)
{
    const bool met = ratio <= goal;
    printf("%-46s %6.2f  (goal: at most %.2f) %s  %s\n", what, ratio, goal, met ? "met" : "MISSED", qPrintable(detail));
    return met;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--install") == 0)
        return runInstallerChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (env("VX_TEST_PGPORT").isEmpty()) {
        fprintf(stderr, "install bench: start the test server and source its env.sh first\n");
        return 1;
    }
    const int defaultPayloadMb = bench::Sized(128, 4);
    const qint64 payloadBytes = qMax(1, qEnvironmentVariableIntValue("VX_BENCH_PAYLOAD_MB") > 0 ? qEnvironmentVariableIntValue("VX_BENCH_PAYLOAD_MB") : defaultPayloadMb) *
                                qint64(1024 * 1024);
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VX_PACKAGE_SOURCE_DIR "/PGService");
    QTemporaryDir exe, pkg;
    if (!makePackage(source, pkg.path(), payloadBytes) || !zipFolder(pkg.path(), exe.path() + "/PGService.zip")) {
        fprintf(stderr, "install bench: could not build the package\n");
        return 1;
    }
    const qint64 largest = QFileInfo(pkg.path() + "/public.xml").size();
    writeFile(exe.path() + "/Defaults.Ini", "[INSTALLER]\r\nDefaultAppUserPassword=Bench#App12\r\n");
    // The plain way unpacks the package with unzip, then hands the files to psql.
    const QString unpacked = exe.path() + "/unpacked";
    writeFile(exe.path() + "/load.sql", psqlScript(pkg.path(), unpacked).toUtf8());

    auto server = connectTo(env("VX_TEST_PGDATABASE"));
    const char *dropRoles = "DROP ROLE IF EXISTS vaduvidur; DROP ROLE IF EXISTS \"VXLAPPUSER\"; DROP ROLE IF EXISTS vexlrole_sys;";
    auto reset = [&] {
        server->ExecuteDirect("DROP DATABASE IF EXISTS vx_bench_installer WITH (FORCE)", true);
        server->ExecuteDirect("DROP DATABASE IF EXISTS vx_bench_psql WITH (FORCE)", true);
        server->ExecuteDirect(dropRoles, true);
    };
    qputenv("PGPASSWORD", env("VX_TEST_PGPASSWORD").toUtf8());
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> iWall, iCpu, iPeak, pWall, pCpu, pPeak;
    for (int round = 0; round < Rounds; ++round) {
        reset();
        server->ExecuteDirect("CREATE DATABASE vx_bench_installer", true);
        server->ExecuteDirect("CREATE DATABASE vx_bench_psql", true);
        // The installer first: psql's script relies on the roles that the install creates.
        const Measured inst = spawnMeasured(self, {"--install", exe.path(), "vx_bench_installer"});
        if (!inst.ok) {
            fprintf(stderr, "install bench: the install failed\n");
            reset();
            return 1;
        }
        QDir(unpacked).removeRecursively();
        const Measured unzip = spawnMeasured("unzip", {"-q", "-o", exe.path() + "/PGService.zip", "-d", unpacked});
        Measured psql = spawnMeasured("psql", {"-h", env("VX_TEST_PGHOST"), "-p", env("VX_TEST_PGPORT"), "-U", env("VX_TEST_PGUSER"), "-d",
                                               "vx_bench_psql", "-q", "-o", "/dev/null", "-f", exe.path() + "/load.sql"});
        psql.ok = psql.ok && unzip.ok;
        psql.wall += unzip.wall;
        psql.cpu += unzip.cpu;
        psql.peakMb = std::max(psql.peakMb, unzip.peakMb);
        if (!psql.ok) {
            fprintf(stderr, "install bench: unzip or psql failed\n");
            reset();
            return 1;
        }
        printf("round %d: installer %.2f s, cpu %.2f s, peak %.0f MB; unzip and psql %.2f s, cpu %.2f s, peak %.0f MB\n", round + 1, inst.wall, inst.cpu,
               inst.peakMb, psql.wall, psql.cpu, psql.peakMb);
        fflush(stdout);
        iWall.push_back(inst.wall);
        iCpu.push_back(inst.cpu);
        iPeak.push_back(inst.peakMb);
        pWall.push_back(psql.wall);
        pCpu.push_back(psql.cpu);
        pPeak.push_back(psql.peakMb);
    }
    reset();

    const double payloadMb = largest / (1024.0 * 1024.0);
    printf("install of %d tables, %d rows and a %.0f MB payload; medians of %d rounds in fresh processes\n", Tables, Tables * RowsPerTable, payloadMb, Rounds);
    bool met = true;
    met &= check("wall time, installer / (unzip + psql)", median(iWall) / median(pWall), 1.2,
                 QStringLiteral("(%1 s / %2 s)").arg(median(iWall), 0, 'f', 2).arg(median(pWall), 0, 'f', 2));
    // The installer is a whole windowed program: its start-up is part of its client CPU.
    met &= check("client CPU, installer / (unzip + psql)", median(iCpu) / median(pCpu), 1.0,
                 QStringLiteral("(%1 s / %2 s)").arg(median(iCpu), 0, 'f', 2).arg(median(pCpu), 0, 'f', 2));
    met &= check("peak memory, installer / (psql's + 100 MB)", median(iPeak) / (median(pPeak) + RuntimeAllowanceMb), 1.0,
                 QStringLiteral("(%1 MB / %2 MB)").arg(median(iPeak), 0, 'f', 0).arg(median(pPeak), 0, 'f', 0));
    met &= check("peak memory / largest payload", median(iPeak) / payloadMb, (payloadMb + RuntimeAllowanceMb) / payloadMb,
                 QStringLiteral("(%1 MB / %2 MB; goal: the payload plus 100 MB)").arg(median(iPeak), 0, 'f', 0).arg(payloadMb, 0, 'f', 0));
    return bench::GoalsExit(met);
}
