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
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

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

// The desktop's association through "xdg-mime query default", here a stand-in on the search path
// that records its arguments, and a desktop entry in the user's applications folder.
TEST_F(OpenFilesTest, DesktopAssociationGivesTheEntrysProgram)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("bin"));
    QDir(dir.path()).mkpath(QStringLiteral("share/applications"));
    const QString args = dir.filePath(QStringLiteral("args"));
    {
        QFile tool(dir.filePath(QStringLiteral("bin/xdg-mime")));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write(("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + args + "'\n"
                    "[ \"$3\" = text/plain ] && echo vexltest-viewer.desktop\nexit 0\n").toUtf8());
        tool.close();
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile entry(dir.filePath(QStringLiteral("share/applications/vexltest-viewer.desktop")));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Viewer\nExec=\"/opt/Vexl Viewer/viewer\" --new %U\n"
                    "[Desktop Action Other]\nExec=other %U\n");
    }
    const QByteArray oldPath = qgetenv("PATH"), oldData = qgetenv("XDG_DATA_HOME");
    qputenv("PATH", dir.filePath(QStringLiteral("bin")).toUtf8() + ":" + oldPath);
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("share")).toUtf8());
    const QString viewer = DesktopProgramForExtension(QStringLiteral("txt"));
    const QString none = DesktopProgramForExtension(QStringLiteral("qqqzz"));
    const QString empty = DesktopProgramForExtension(QString());
    qputenv("PATH", oldPath);
    if (oldData.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);
    EXPECT_EQ(viewer, QStringLiteral("/opt/Vexl Viewer/viewer"));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(empty.isEmpty());
    // Each argument its own: the MIME type reaches the tool whole, no shell between.
    QFile recorded(args);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(recorded.readAll()).startsWith(QStringLiteral("query\ndefault\ntext/plain\n")));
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
