#include "AskFileName.h"
#include "Globals.h"
#include "GraphicFromBlob.h"
#include "MessageDialog.h"
#include "OpenFiles.h"
#include "ProgramFolder.h"
#include "SettingsFiles.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "TextModules.h"
#include "VexlException.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

class OpenFilesTest : public ProgramFolderTest, protected MessageRecorder {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateTextModules();
        CreateMainTextModule(nullptr);
        GuiApplication = true;
        TOpenHooks h;
        h.OpenUrl = [this](const QString &u) { opened << "url:" + u; return true; };
        h.StartProgram = [this](const QString &p, const QStringList &a) { opened << "run:" + p + " " + a.join(' '); return true; };
        h.ShowPicture = [this](const QString &f, const QString &e, const QString &c, const QByteArray &) { opened << "picture:" + f + " " + e + " " + c; };
        h.ProgramForExtension = [](const QString &) { return QString(); };
        SetOpenHooks(h);
        RecordMessages();
    }
    void TearDown() override
    {
        SetOpenHooks({});
        SetFileDialogHook({});
        StopRecordingMessages();
        FreeTextModules();
        GuiApplication = false;
        ProgramFolderTest::TearDown();
    }
    QStringList opened;
};

TEST_F(OpenFilesTest, RoutesByKind)
{
    struct {
        QString file, expected;
    } cases[] = {
        {"https://example.test/a", "url:https://example.test/a"},
        {"Www.Exemplu.ro", "url:Www.Exemplu.ro"},
        {"raport.xml", "url:raport.xml"},
        {"poza.jpg", "picture:poza.jpg JPG Poza"}, // the name as given: file names are case-sensitive here
    };
    for (const auto &c : cases) {
        opened.clear();
        OpenFileOrUrl(nullptr, "Poza", c.file);
        ASSERT_EQ(opened.size(), 1) << qPrintable(c.file);
        EXPECT_EQ(opened[0], c.expected);
    }
    opened.clear();
    OpenFileOrUrl(nullptr, "", "");
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(OpenFilesTest, OnlyANativeProgramIsRunAndNeverBecauseOfItsName)
{
    // A real program of this system, copied under a name without an extension and one with ".exe".
    QFile::copy(QStringLiteral("/bin/true"), exePath("Tool"));
    QFile::copy(QStringLiteral("/bin/true"), exePath("Tool.exe"));
    for (const char *script : {"run.sh", "Tool.bat", "script"})
        writeExeFile(script, "#!/bin/sh\necho hi\n");
    for (const char *name : {"Tool", "Tool.exe", "run.sh", "Tool.bat", "script"})
        QFile(exePath(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QStringList asked;
    SetFileDialogHook([&](const FileDialogSetup &) {
        asked << "chooser";
        return QString(); // no program chosen
    });
    // A program without a folder is taken from the program folder; parameters never pass a shell.
    for (const char *name : {"Tool", "Tool.exe"}) {
        opened.clear();
        OpenFileOrUrl(nullptr, "", name, {}, " -a \"b c\"");
        ASSERT_EQ(opened.size(), 1) << name;
        EXPECT_EQ(opened[0], "run:" + exePath(name) + " -a b c") << qPrintable(opened[0]);
    }
    EXPECT_TRUE(asked.isEmpty());
    // Scripts, whatever their name or executable bit, are documents: their program is asked for.
    for (const char *name : {"run.sh", "Tool.bat", "script"}) {
        SCOPED_TRACE(name);
        opened.clear();
        asked.clear();
        OpenFileOrUrl(nullptr, "", exePath(name));
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(asked, QStringList{"chooser"});
    }
    EXPECT_TRUE(IsNativeProgram(exePath("Tool")));
    EXPECT_FALSE(IsNativeProgram(exePath("script")));
    EXPECT_FALSE(IsNativeProgram(exePath("missing")));
}

// A desktop of the test's own in the user's folders, read by GIO: the MIME database's globs, desktop
// entries, mimeapps.list. The system's folders stay as they are (Qt's MIME database reads them too);
// the kinds here are the test's own, and the defaults of the user's mimeapps.list come first.
// GIO reads the XDG folders once per process, so the desktop is made once for the suite before its
// first use and kept for the rest of the process (CTest runs each test in a process of its own; in
// one run of the whole binary this suite is the only one that reaches GIO).
class DesktopAppsTest : public OpenFilesTest {
protected:
    static void SetUpTestSuite()
    {
        for (const char *var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            savedEnv.append({var, qgetenv(var)});
        static QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QDir d(folder.path());
        qputenv("XDG_DATA_HOME", QFile::encodeName(d.filePath("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(d.filePath("config")));
        if (desk)
            return;
        desk = &folder;
        for (const char *sub : {"data/mime", "data/applications", "config", "bin", "out"})
            d.mkpath(sub);
        // Kinds of documents of their own, known by their extensions (".vxnone" is known to nobody), and
        // programs by their names (a script kind, Windows programs): a shared-mime-info package, made into
        // the user's MIME database as a desktop does (shared-mime-info comes with Qt Core).
        QByteArray package = "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
        for (const char *kind : {"env", "sh", "path", "gone"})
            package += QByteArray("<mime-type type=\"application/x-vexl-") + kind + "\"><glob pattern=\"*.vx" + kind + "\"/></mime-type>\n";
        package += "<mime-type type=\"application/x-shellscript\"><sub-class-of type=\"application/x-executable\"/>"
                   "<glob pattern=\"*.sh\"/></mime-type>\n"
                   "<mime-type type=\"application/x-ms-dos-executable\"><glob pattern=\"*.exe\"/></mime-type>\n</mime-info>\n";
        d.mkpath("data/mime/packages");
        write("data/mime/packages/vexl.xml", package);
        QProcess update;
        update.start(QStringLiteral("update-mime-database"), {d.filePath("data/mime")});
        ASSERT_TRUE(update.waitForFinished(120000)) << "update-mime-database: " << qPrintable(update.errorString());
        ASSERT_EQ(update.exitCode(), 0) << update.readAllStandardError().constData();
        ASSERT_TRUE(QFile::exists(d.filePath("data/mime/mime.cache")));
        // The program behind every entry: writes who started it and what it received.
        write("bin/record", ("#!/bin/sh\nprintf '%s|%s\\n' \"${VEXL_BY:-direct}\" \"$1\" >> '" + out() + "'\n").toUtf8(), true);
        write("bin/broken", "#!/nonexistent/interpreter\n", true); // executable, but cannot be started
        const QByteArray record = QFile::encodeName(d.filePath("bin/record"));
        // Launchers before the program: an entry run by its first word would run env or sh with the document.
        entry("vexl-env", "Exec=env VEXL_BY=env " + record + " %f\nMimeType=application/x-vexl-env;\n");
        entry("vexl-sh", "Exec=sh -c \"VEXL_BY=sh exec " + record + " \\\\\"\\\\$1\\\\\"\" sh %f\nMimeType=application/x-vexl-sh;\n");
        // Takes the same kind as vexl-env but is not the default: mimeapps.list decides.
        entry("vexl-other", "Exec=env VEXL_BY=other " + record + " %f\nMimeType=application/x-vexl-env;\n");
        entry("vexl-path", "Exec=" + record + " %f\nPath=" + QFile::encodeName(d.filePath("no-such-folder")) +
                               "\nMimeType=application/x-vexl-path;\n");
        entry("vexl-gone", "Exec=" + QFile::encodeName(d.filePath("bin/gone")) + " %f\nMimeType=application/x-vexl-gone;\n");
        // What a desktop may offer for programs: an application that would run them.
        entry("vexl-runner", "Exec=env VEXL_BY=runner " + record + " %f\nMimeType=application/x-shellscript;application/x-ms-dos-executable;\n");
        write("config/mimeapps.list", "[Default Applications]\napplication/x-vexl-env=vexl-env.desktop\n"
                                      "application/x-vexl-sh=vexl-sh.desktop\napplication/x-vexl-path=vexl-path.desktop\n"
                                      "application/x-vexl-gone=vexl-gone.desktop\napplication/x-shellscript=vexl-runner.desktop\n"
                                      "application/x-ms-dos-executable=vexl-runner.desktop\n");
    }
    static void TearDownTestSuite()
    {
        for (const auto &[var, value] : savedEnv) {
            if (value.isNull())
                qunsetenv(var);
            else
                qputenv(var, value);
        }
        savedEnv.clear();
    }
    void SetUp() override
    {
        OpenFilesTest::SetUp();
        SetOpenHooks({}); // GIO and the programs themselves, nothing in their place
        QFile::remove(out());
    }
    static QString path(const QString &name) { return QDir(desk->path()).filePath(name); }
    static QString out() { return path(QStringLiteral("out/received")); }
    static void write(const QString &name, const QByteArray &content, bool executable = false)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        if (executable)
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    static void entry(const QString &id, const QByteArray &lines)
    {
        write("data/applications/" + id + ".desktop", "[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\n" + lines);
    }
    // The lines the started programs wrote, once there are that many (a loaded machine may be slow).
    static QStringList received(int count)
    {
        QStringList lines;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 30000) {
            QFile f(out());
            if (f.open(QIODevice::ReadOnly))
                lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
            if (lines.size() >= count)
                break;
            QThread::msleep(50);
        }
        return lines;
    }
    static QTemporaryDir *desk;
    static QList<QPair<const char *, QByteArray>> savedEnv;
};
QTemporaryDir *DesktopAppsTest::desk = nullptr;
QList<QPair<const char *, QByteArray>> DesktopAppsTest::savedEnv;

TEST_F(DesktopAppsTest, TheDefaultApplicationGetsTheDocumentThroughItsLauncher)
{
    int asked = 0;
    SetFileDialogHook([&](const FileDialogSetup &) {
        ++asked;
        return QString();
    });
    writeExeFile("raport lunar.vxenv", "env");
    writeExeFile("nota.vxsh", "sh");
    OpenFileOrUrl(nullptr, "", exePath("raport lunar.vxenv"), {}, " --ignored");
    OpenFileOrUrl(nullptr, "", exePath("nota.vxsh"));
    // A document from a database field is written to "Documente" and opened from there.
    OpenFileOrUrl(nullptr, "", "factura.vxenv", QByteArray("field"));
    QStringList lines = received(3);
    lines.sort();
    EXPECT_EQ(lines, QStringList({"env|" + exePath("Documente/factura.vxenv"), "env|" + exePath("raport lunar.vxenv"),
                                  "sh|" + exePath("nota.vxsh")}));
    EXPECT_EQ(readExeFile("Documente/factura.vxenv"), "field");
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join('\n'));
    EXPECT_EQ(ProgramForExtension("vxenv"), "vexl-env.desktop");
    EXPECT_TRUE(ProgramForExtension("vxnone").isEmpty());
    EXPECT_TRUE(ProgramForExtension("").isEmpty());
}

TEST_F(DesktopAppsTest, WhatCannotBeStartedIsSaid)
{
    int asked = 0;
    SetFileDialogHook([&](const FileDialogSetup &) {
        ++asked;
        return QString();
    });
    // The desktop's entry that fails to start (its working folder is gone).
    writeExeFile("a.vxpath", "x");
    OpenFileOrUrl(nullptr, "", exePath("a.vxpath"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Nu pot executa comanda " + path("bin/record") + " %f#")) << qPrintable(messages[0]);
    EXPECT_TRUE(messages[0].contains("no-such-folder")) << qPrintable(messages[0]);
    // A program of Defaults.Ini that exists but cannot be started.
    clearMessages();
    writeExeFile("b.vxnone", "x");
    writeExeFile("Defaults.Ini", ("[OPEN_WIDTH]\nvxnone=" + path("bin/broken") + "\n").toUtf8());
    OpenFileOrUrl(nullptr, "", exePath("b.vxnone"));
    EXPECT_EQ(messages, QStringList{"Nu pot executa comanda " + path("bin/broken")});
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(QFile::exists(out()));
}

// GIO leaves out an entry whose program is not installed: then Defaults.Ini's program, else the chooser.
TEST_F(DesktopAppsTest, WithoutAnInstalledApplicationDefaultsIniThenTheChooser)
{
    QStringList asked;
    SetFileDialogHook([&](const FileDialogSetup &) {
        asked << "chooser";
        return QString();
    });
    writeExeFile("c.vxgone", "x");
    writeExeFile("d.vxnone", "x");
    OpenFileOrUrl(nullptr, "", exePath("c.vxgone"));
    OpenFileOrUrl(nullptr, "", exePath("d.vxnone"));
    EXPECT_EQ(asked, QStringList({"chooser", "chooser"}));
    EXPECT_EQ(messages, QStringList({"Nu stiu sa deschid fisiere cu extensie vxgone", "Nu stiu sa deschid fisiere cu extensie vxnone"}));
    writeExeFile("Defaults.Ini", ("[OPEN_WIDTH]\nvxgone=" + path("bin/record") + "\n").toUtf8());
    OpenFileOrUrl(nullptr, "", exePath("c.vxgone"));
    EXPECT_EQ(received(1), QStringList{"direct|" + exePath("c.vxgone")});
    EXPECT_EQ(asked.size(), 2);
}

// A document named like a program is not given to an application that would run it: the user picks
// the program (Defaults.Ini's or the chooser's), as for a kind the desktop does not know.
TEST_F(DesktopAppsTest, ADocumentNamedLikeAProgramIsNeverRun)
{
    QStringList asked;
    SetFileDialogHook([&](const FileDialogSetup &) {
        asked << "chooser";
        return QString();
    });
    for (const char *name : {"run.sh", "Tool.exe"}) {
        writeExeFile(name, "#!/bin/sh\necho hi\n");
        QFile(exePath(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        OpenFileOrUrl(nullptr, "", exePath(name));
    }
    EXPECT_EQ(asked, QStringList({"chooser", "chooser"}));
    EXPECT_TRUE(ProgramForExtension("sh").isEmpty());
    EXPECT_TRUE(ProgramForExtension("exe").isEmpty());
    writeExeFile("Defaults.Ini", ("[OPEN_WIDTH]\nsh=" + path("bin/record") + "\n").toUtf8());
    OpenFileOrUrl(nullptr, "", exePath("run.sh"));
    EXPECT_EQ(received(1), QStringList{"direct|" + exePath("run.sh")});
}

TEST_F(OpenFilesTest, DocumentProgramIsAskedOnceAndRemembered)
{
    writeExeFile("viewer", "#!/bin/sh\n");
    writeExeFile("doc.xyz", "content");
    int asked = 0;
    SetFileDialogHook([&](const FileDialogSetup &) {
        ++asked;
        return exePath("viewer");
    });
    OpenFileOrUrl(nullptr, "", exePath("doc.xyz"));
    OpenFileOrUrl(nullptr, "", exePath("doc.xyz"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(opened, QStringList({"run:" + exePath("viewer") + " " + exePath("doc.xyz"), "run:" + exePath("viewer") + " " + exePath("doc.xyz")}));
    EXPECT_EQ(ReadIniString("OPEN_WIDTH", "xyz", "", "Defaults.Ini"), exePath("viewer"));

    // A stored program that is gone leads to the chooser again; the new choice replaces it.
    QFile::remove(exePath("viewer"));
    writeExeFile("viewer2", "#!/bin/sh\n");
    SetFileDialogHook([&](const FileDialogSetup &) { return exePath("viewer2"); });
    opened.clear();
    OpenFileOrUrl(nullptr, "", exePath("doc.xyz"));
    EXPECT_EQ(ReadIniString("OPEN_WIDTH", "xyz", "", "Defaults.Ini"), exePath("viewer2"));

    // A document from a database field is written to "Documente" first.
    opened.clear();
    OpenFileOrUrl(nullptr, "", "factura.xyz", QByteArray("pdf bytes"));
    EXPECT_EQ(readExeFile("Documente/factura.xyz"), "pdf bytes");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith("Documente/factura.xyz"));

    // Cancelling the chooser says that the kind cannot be opened.
    SetFileDialogHook([](const FileDialogSetup &) { return QString(); });
    OpenFileOrUrl(nullptr, "", exePath("alt.qqq"));
    EXPECT_EQ(messages.last(), "Nu stiu sa deschid fisiere cu extensie qqq");
}

TEST(OpenFiles, GraphicKindsByFirstBytes)
{
    auto pad = [](QByteArray b) {
        b.resize(64, '\0');
        return b;
    };
    // The headers as the files begin: EMF record 1 with " EMF" and version 1.0; WMF placeable and plain.
    QByteArray emf = pad(QByteArray("\x01\x00\x00\x00", 4));
    emf.replace(40, 8, QByteArray(" EMF\x00\x00\x01\x00", 8));
    QByteArray placeable = pad(QByteArray("\xD7\xCD\xC6\x9A", 4));
    placeable.replace(22, 4, QByteArray("\x01\x00\x09\x00", 4));
    const QByteArray wmf = pad(QByteArray("\x01\x00\x09\x00\x00\x03", 6));
    struct {
        QByteArray data;
        TGraphicClass kind;
    } cases[] = {
        {pad("BM"), TGraphicClass::Bitmap},
        {pad("\xFF\xD8\xFF"), TGraphicClass::Jpeg},
        {pad("\x89PNG\r\n\x1A\n"), TGraphicClass::Png},
        {pad("GIF89a"), TGraphicClass::Gif},
        {pad(QByteArray("II\x2A\x00", 4)), TGraphicClass::Tiff},
        {pad(QByteArray("MM\x00\x2A", 4)), TGraphicClass::Tiff},
        {emf, TGraphicClass::Metafile},
        {placeable, TGraphicClass::Metafile},
        {wmf, TGraphicClass::Metafile},
        {pad(QByteArray("\x00\x00\x02\x00", 4)), TGraphicClass::None}, // a cursor is no icon
        {pad(QByteArray("\x00\x00\x01\x00", 4)), TGraphicClass::Icon},
        {QByteArray("BM", 2), TGraphicClass::None}, // fewer than 44 bytes is never a picture
        {pad("text"), TGraphicClass::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(int(FindGraphicClass(c.data)), int(c.kind)) << c.data.left(8).toHex().constData();
}

TEST(OpenFiles, PicturesFromFieldBytes)
{
    QImage dot(4, 3, QImage::Format_RGB32);
    dot.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(dot.save(&buffer, "PNG"));
    ASSERT_GE(png.size(), 44);
    QImage got;
    EXPECT_TRUE(GraphicFromBlob(png, got));
    EXPECT_EQ(got.size(), QSize(4, 3));
    // Empty, unknown, too short to tell, or a kind that cannot be read here: no picture.
    QByteArray emf(64, '\0');
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    for (const QByteArray &bytes : {QByteArray(), QByteArray(64, 'x'), png.left(40), emf}) {
        EXPECT_FALSE(GraphicFromBlob(bytes, got));
        EXPECT_TRUE(got.isNull());
    }
}

TEST(OpenFiles, TheMainWindowOfAProcess)
{
    const auto w = [](quintptr id, qint64 pid, bool shown, bool minimized, bool owned, bool tool) {
        TTopWindowInfo i;
        i.Id = id;
        i.ProcessId = pid;
        i.Shown = shown;
        i.Minimized = minimized;
        i.Owned = owned;
        i.Tool = tool;
        return i;
    };
    const QVector<TTopWindowInfo> windows = {
        w(1, 10, true, false, false, false),  // another program
        w(2, 20, false, false, false, false), // hidden
        w(3, 20, true, false, true, false),   // a dialog of the program's
        w(4, 20, true, false, false, true),   // a tool window
        w(5, 20, false, true, false, false),  // minimised main window: this one
        w(6, 20, true, false, false, false),
    };
    EXPECT_EQ(PickMainWindow(windows, 20), 5u);
    EXPECT_EQ(PickMainWindow(windows, 10), 1u);
    EXPECT_EQ(PickMainWindow(windows, 30), 0u);
    EXPECT_EQ(FindMainWindowOfProcess(-1), 0u);
    EXPECT_FALSE(ForceForegroundWindow(0));
}

TEST(OpenFiles, HttpsGetFailureReachesTheCaller)
{
    EXPECT_THROW(HttpsGet("https://127.0.0.1:1/"), VexlException);
}

// Names built from server data (firm, module, view) must never lead out of their folder.
TEST(PlainFileName, PartsNeverCarryAFolder)
{
    struct Case { const char *in, *out; };
    const Case cases[] = {
        {"FIRMA", "FIRMA"},        {"../etc", ".._etc"},   {"a/b\\c", "a_b_c"},
        {"..", "__"},              {".", "_"},             {"a..b", "a..b"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlainFileNamePart(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}
