// The installer loads Charts, PrintSupport, OpenGL, Network, Xml, WebEngine and GIO only when a window
// or engine that needs them is first used: none of them before the login's first paint (the real
// program, run with the loader's trace); the chart, picture, HTTPS, translator and desktop application
// parts still work through the module, which brings the libraries with it (the browser window's
// engine: tests/browser).
#include "BrowserFrm.h"
#include "DesktopApps.h"
#include "FrmChartExport.h"
#include "FrmChartPrintPreview.h"
#include "Globals.h"
#include "InstallerMain.h"
#include "LaterModule.h"
#include "LoadedLibraries.h"
#include "OpenFiles.h"
#include "OraSqlToPg.h"
#include "OracleToPostGre.h"
#include "VexlException.h"
#include "VexlPictureWnd.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {
const char *const LaterLibraries[] = {"libQt6Charts.so",     "libQt6PrintSupport.so",  "libQt6OpenGL.so",         "libQt6OpenGLWidgets.so",
                                      "libQt6Network.so",    "libQt6Xml.so",           "libQt6WebEngineCore.so",  "libQt6WebEngineWidgets.so",
                                      "libgio-2.0.so",       "libgobject-2.0.so"};

bool loaded(const char *library) { return LibraryLoaded(library); }

QStringList plainMessages;

// As the program's main asks before the application, for the web engine that the module brings.
const bool sharedContexts = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();
} // namespace

TEST(LaterLibraries, NoneIsLoadedBeforeTheLoginsFirstPaint)
{
    // The program in a folder of its own with its module, so that no settings beside it count.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath(QStringLiteral("vxinstaller"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VX_INSTALLER_PATH), program));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VX_LATER_MODULE_PATH), folder.filePath(QStringLiteral(VX_LATER_MODULE_FILE))));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("config")));

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("VX_QUIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    p.setProcessEnvironment(env);
    p.start(program, {});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString trace = QString::fromLocal8Bit(p.readAllStandardError());
    // The program quits right after the login's first paint: what it loaded, it loaded before it.
    ASSERT_TRUE(out.contains(QStringLiteral("painted"))) << qPrintable(out);
    QStringList initialised;
    for (const QString &line : trace.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("calling init:")))
            initialised << line.section(QLatin1Char(' '), -1);
    ASSERT_TRUE(initialised.join(QLatin1Char(' ')).contains(QStringLiteral("libQt6Widgets.so"))) << "no loader trace";
    for (const char *library : LaterLibraries)
        EXPECT_FALSE(initialised.join(QLatin1Char(' ')).contains(QLatin1String(library))) << library;
    EXPECT_FALSE(initialised.join(QLatin1Char(' ')).contains(QLatin1String(VX_LATER_MODULE_FILE)));
}

TEST(LaterLibraries, EachPartOpensThroughTheModuleAndBringsItsLibrary)
{
    // This binary holds what the program holds (its main block, though not run here) and starts as it
    // does: nothing of the later libraries until a part is used.
    volatile auto mainBlock = &InstallerMainBlock;
    ASSERT_NE(mainBlock, nullptr);
    ASSERT_TRUE(sharedContexts);
    InstallerStartUp();
    InstallWebView(); // as the program's main does
    ASSERT_TRUE(TBrowserFrm::NewWebView);
    for (const char *library : LaterLibraries)
        ASSERT_FALSE(loaded(library)) << library;

    // The chart windows: real windows, shown.
    QPointer<TFrmChartExport> exp = NewChartExport();
    ASSERT_TRUE(exp);
    // One module holds every later part: the first one used brings all their libraries.
    for (const char *library : LaterLibraries)
        EXPECT_TRUE(loaded(library)) << library;
    exp->show();
    QApplication::processEvents();
    EXPECT_TRUE(exp->isVisible());
    ASSERT_NE(exp->findChild<QTabWidget *>(), nullptr);
    EXPECT_TRUE(exp->findChild<QTabWidget *>()->isVisible());
    QPointer<TFrmChartPrintPreview> prev = NewChartPrintPreview();
    ASSERT_TRUE(prev);
    prev->show();
    QApplication::processEvents();
    EXPECT_TRUE(prev->isVisible());
    bool previewWidget = false;
    for (QWidget *w : prev->findChildren<QWidget *>())
        previewWidget = previewWidget || w->inherits("QPrintPreviewWidget");
    EXPECT_TRUE(previewWidget);
    delete exp.data();
    delete prev.data();

    // The picture window, through the hook that opened files use.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.png"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(file));
    InstallPictureWindow();
    ASSERT_TRUE(OpenHooks().ShowPicture);
    auto shown = std::make_shared<QString>();
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, shown] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits("TFrmPoza")) {
                *shown = QString::fromLatin1(w->metaObject()->className());
                w->close();
                timer->deleteLater();
                return;
            }
    });
    timer->start();
    OpenHooks().ShowPicture(file, QStringLiteral("png"), QStringLiteral("Poza"), {});
    EXPECT_EQ(*shown, QStringLiteral("TFrmPoza"));

    // The screen colour picker that the palette's pick button opens: the module's window, in picking mode.
    auto picker = std::make_shared<QString>();
    auto *pickTimer = new QTimer;
    pickTimer->setInterval(20);
    QObject::connect(pickTimer, &QTimer::timeout, [pickTimer, picker] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits("TFrmPoza")) {
                *picker = w->windowTitle();
                w->close();
                pickTimer->deleteLater();
                return;
            }
    });
    pickTimer->start();
    PickScreenColor();
    EXPECT_EQ(*picker, QStringLiteral("Pick color: Ctrl Mouse!"));

    // The desktop's applications of documents: GIO's answers, through the module. An entry that does
    // not exist is not started and is named in the message.
    EXPECT_EQ(DefaultDesktopApp(QString()), QString());
    const TDesktopLaunch launch = LaunchDesktopApp(QStringLiteral("vx-no-such-application.desktop"), file);
    EXPECT_FALSE(launch.Started);
    EXPECT_EQ(launch.CommandLine, QStringLiteral("vx-no-such-application.desktop"));

    // The HTTPS reader: its failure reaches the caller as before.
    EXPECT_THROW(HttpsGet(QStringLiteral("https://127.0.0.1:1/")), VexlException);

    // The translator, with no parser agent listening in a private exchange folder.
    QTemporaryDir runtime;
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    SetPlainMessageSink([](const QString &text) { plainMessages << text; });
    RegisterOracleToPostGre();
    const QString statement = QStringLiteral("SELECT 1 FROM DUAL");
    EXPECT_EQ(OraSqlToPg(statement), statement);
    EXPECT_TRUE(plainMessages.contains(QStringLiteral("Server TO_XML inactiv"))) << qPrintable(plainMessages.join(QLatin1Char('|')));
    SetPlainMessageSink(nullptr);
    SetOraToPgTranslatorFactory(nullptr);
    TBrowserFrm::NewWebView = nullptr;
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    InstallerShutDown();
}
