// The browser window over the real web engine, made by the later-loaded module: a local page shows
// inside the window and its title is read back from the view; without the engine's helper program the
// window says so in red; a sign-in of one program start is still there at the next. Each test
// process starts the engine at most once (the restart test runs its two starts as programs of their
// own).
#include "BrowserFrm.h"
#include "Globals.h"
#include "LaterModule.h"
#include "LoadedLibraries.h"
#include "ProgramFolder.h"
#include "TestFolders.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <unistd.h>

#ifdef __SANITIZE_ADDRESS__
// Chromium inside the engine frees some objects through a base of another size; none of it is ours.
// What it keeps until the process ends is in the test main's list of leaks that are not ours.
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
#endif

namespace {
// The engine shares OpenGL contexts with the application: asked for before the application, as the
// installer's main does.
const bool sharedContexts = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

bool loaded(const char *library) { return LibraryLoaded(library); }

TBrowserFrm *openBrowser()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *b = qobject_cast<TBrowserFrm *>(w); b && b->isVisible())
            return b;
    return nullptr;
}

// Polls until check answers true or the limit passes; the engine's first start is slow on a busy machine.
template <class Check> void whenReady(Check check, std::function<void()> then, int limitMs = 90000)
{
    auto *timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (check() || clock->elapsed() > limitMs) {
            timer->stop();
            timer->deleteLater();
            then();
        }
    });
    timer->start();
}

struct Seen {
    QString title, caption, pinitText, url;
    bool pinitHidden = false, viewFillsClientArea = false, startedOnce = false;
    bool closedByEsc = false;
};
} // namespace

class BrowserTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sharedContexts);
        ProgramFolderTest::SetUp();
        // A page file left beside the program by anything else.
        writeExeFile(QStringLiteral("Browser.html"), "<html></html>");
    }
    void TearDown() override
    {
        TBrowserFrm::NewWebView = nullptr;
        ProgramFolderTest::TearDown();
    }
};

TEST_F(BrowserTest, ShowsALocalPageInsideTheWindowAndClosesOnEsc)
{
    InstallWebView();
    ASSERT_TRUE(TBrowserFrm::NewWebView);
    EXPECT_FALSE(loaded("libQt6WebEngineCore.so")) << "nothing of the engine before a browser window opens";

    QTemporaryDir pages;
    const QString file = pages.filePath(QStringLiteral("lista.html"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><head><title>Lista documente</title></head><body><p>Fisierele SenseTask</p></body></html>");
    }
    const QString url = QUrl::fromLocalFile(file).toString();

    Seen seen;
    whenReady([] { return openBrowser() && openBrowser()->WebBrowser && openBrowser()->WebBrowser->Title() == QStringLiteral("Lista documente"); },
              [&] {
                  TBrowserFrm *b = openBrowser();
                  if (!b)
                      return;
                  seen.caption = b->Caption();
                  seen.pinitHidden = b->PInit->isHidden();
                  seen.pinitText = b->PInit->text();
                  if (!b->WebBrowser || b->WebBrowser->Title() != QStringLiteral("Lista documente")) {
                      b->BClose->click();
                      return;
                  }
                  seen.title = b->WebBrowser->Title();
                  seen.viewFillsClientArea = b->WebBrowser->Widget()->geometry() == b->ClientArea();
                  // Switching back to the window starts nothing again.
                  {
                      IWebView *first = b->WebBrowser;
                      QEvent activate(QEvent::WindowActivate);
                      QApplication::sendEvent(b, &activate);
                      QApplication::processEvents();
                      seen.startedOnce = b->WebBrowser == first && b->findChildren<QWidget *>(QStringLiteral("WebBrowser")).size() == 1 &&
                                           b->WebBrowser->Title() == QStringLiteral("Lista documente");
                      // Esc where the page holds the focus closes the window through its cancel button.
                      b->WebBrowser->Widget()->setFocus();
                      QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : b->WebBrowser->Widget();
                      seen.closedByEsc = true;
                      QTest::keyClick(focus, Qt::Key_Escape);
                  }
                  // Should Esc not close it, the window goes after a while (the timer goes with the window).
                  QTimer::singleShot(10000, b, [b, &seen] {
                      seen.closedByEsc = false;
                      b->BClose->click();
                  });
              });
    ShowModalBrowser(QStringLiteral("SenseTask"), url);

    EXPECT_EQ(seen.title, QStringLiteral("Lista documente")) << qPrintable(seen.pinitText);
    EXPECT_EQ(seen.caption, QStringLiteral("SenseTask"));
    EXPECT_TRUE(seen.pinitHidden);
    EXPECT_TRUE(seen.viewFillsClientArea) << "the view takes the waiting text's place";
    EXPECT_TRUE(seen.startedOnce);
    EXPECT_TRUE(seen.closedByEsc);
    EXPECT_TRUE(loaded("libQt6WebEngineCore.so"));
    EXPECT_FALSE(QFile::exists(exePath(QStringLiteral("Browser.html"))));
}

TEST_F(BrowserTest, WhereTheEngineWouldEndTheProgramTheWindowSaysInRedThatItIsMissing)
{
    // Without its helper program, or as root with its sandbox on, the engine ends the whole program
    // when it starts: the module does not start it and the window says what is missing.
    struct Case {
        const char *what;
        const char *variable;
        QByteArray value; // empty: the variable is removed
    };
    const Case cases[] = {{"no helper program", "QTWEBENGINEPROCESS_PATH", QFile::encodeName(exePath(QStringLiteral("missing/QtWebEngineProcess")))},
                          {"root with the sandbox on", "QTWEBENGINE_DISABLE_SANDBOX", {}}};
    InstallWebView();
    for (const Case &k : cases) {
        if (std::strcmp(k.variable, "QTWEBENGINE_DISABLE_SANDBOX") == 0 && geteuid() != 0)
            continue; // the sandbox may start for another user
        const QByteArray saved = qgetenv(k.variable);
        if (k.value.isEmpty())
            qunsetenv(k.variable);
        else
            qputenv(k.variable, k.value);
        QFile page(exePath(QStringLiteral("Browser.html")));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.close();
        QString text, style;
        bool viewMade = true;
        whenReady([] { return openBrowser() && openBrowser()->PInit->text() == TBrowserFrm::ErrorText(); },
                  [&] {
                      if (TBrowserFrm *b = openBrowser()) {
                          text = b->PInit->text();
                          style = b->PInit->styleSheet();
                          viewMade = b->WebBrowser != nullptr;
                          b->BClose->click();
                      }
                  });
        ShowModalBrowser(QStringLiteral("SenseTask"), QStringLiteral("https://docs.example.test/files"));
        if (saved.isNull())
            qunsetenv(k.variable);
        else
            qputenv(k.variable, saved);

        EXPECT_EQ(text, TBrowserFrm::ErrorText()) << k.what;
        EXPECT_TRUE(style.contains(QStringLiteral("red"))) << k.what;
        EXPECT_FALSE(viewMade) << k.what;
        EXPECT_FALSE(QFile::exists(exePath(QStringLiteral("Browser.html")))) << k.what << ": removed after a failure too";
    }
}

TEST(BrowserTexts, TheReadmeQuotesTheWindowsOwnErrorText)
{
    QFile readme(QStringLiteral(VX_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(readme.readAll()).contains(QLatin1Char('"') + TBrowserFrm::ErrorText() + QLatin1Char('"')));
}

namespace {
// What the restart test's program run printed about the page it showed.
struct ChildRun {
    QString title, dataFolder;
    int exitCode = -1;
};

// Runs this test's page step as a program start of its own, on the address and with the user's
// folder given; its output names the title and the data folder of the page it showed.
ChildRun runPageProgram(const QString &url, const QString &configFolder)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VX_PAGE_URL"), url);
    env.insert(QStringLiteral("VX_PAGE_CONFIG"), configFolder);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=BrowserTest.ASignInSurvivesARestartOfTheProgram")});
    // The address is answered by this process: its events run while the other one works.
    QElapsedTimer clock;
    clock.start();
    while (p.state() != QProcess::NotRunning && clock.elapsed() < 150000)
        QTest::qWait(20);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
    ChildRun run;
    run.exitCode = p.exitCode();
    for (const QString &line : QString::fromUtf8(p.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("PAGE-TITLE=")))
            run.title = line.mid(11).trimmed();
        if (line.startsWith(QLatin1String("PAGE-DATA=")))
            run.dataFolder = line.mid(10).trimmed();
    }
    return run;
}

// The page step of the restart test, run as a program start of its own: the browser window on the
// address until its page has loaded, then the window closes and the program ends.
void showPageAsAProgramStart()
{
    const QString url = qEnvironmentVariable("VX_PAGE_URL");
    ASSERT_FALSE(url.isEmpty());
    ConfigFolder = qEnvironmentVariable("VX_PAGE_CONFIG");
    InstallWebView();
    whenReady([] { return openBrowser() && openBrowser()->WebBrowser && openBrowser()->WebBrowser->Title().startsWith(QLatin1String("Pagina ")); },
              [] {
                  TBrowserFrm *b = openBrowser();
                  if (!b)
                      return;
                  if (b->WebBrowser) {
                      std::cout << "PAGE-TITLE=" << b->WebBrowser->Title().toStdString() << std::endl;
                      std::cout << "PAGE-DATA=" << b->WebBrowser->DataFolder().toStdString() << std::endl;
                  }
                  b->BClose->click();
              });
    ShowModalBrowser(QStringLiteral("SenseTask"), url);
}
} // namespace

// A page that signs the user in with a cookie: the next start of the program shows it signed in,
// because the pages keep their cookies in the user's folder.
TEST_F(BrowserTest, ASignInSurvivesARestartOfTheProgram)
{
    if (qEnvironmentVariableIsSet("VX_PAGE_URL"))
        return showPageAsAProgramStart(); // this run is one of the two program starts
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QStringList cookiesSeen;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *s = server.nextPendingConnection()) {
            auto request = std::make_shared<QByteArray>();
            QObject::connect(s, &QTcpSocket::readyRead, s, [s, request, &cookiesSeen] {
                *request += s->readAll();
                if (!request->contains("\r\n\r\n"))
                    return;
                const QString head = QString::fromLatin1(*request);
                QByteArray body, extra;
                if (!head.startsWith(QLatin1String("GET / "))) {
                    s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                } else {
                    const bool signedIn = head.contains(QLatin1String("sesiune=conectat"));
                    cookiesSeen << (signedIn ? QStringLiteral("conectat") : QStringLiteral("-"));
                    body = signedIn ? "<html><head><title>Pagina conectat</title></head></html>"
                                    : "<html><head><title>Pagina autentificare</title></head></html>";
                    if (!signedIn)
                        extra = "Set-Cookie: sesiune=conectat; Max-Age=86400; Path=/\r\n";
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n" + extra +
                             "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                }
                s->disconnectFromHost();
            });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
    QTemporaryDir user;
    const QString folder = user.path() + QLatin1Char('/');

    const ChildRun first = runPageProgram(url, folder);
    EXPECT_EQ(first.title, QStringLiteral("Pagina autentificare"));
    EXPECT_EQ(first.dataFolder, folder + QStringLiteral("WebView")) << "the pages keep their data in the user's folder";
    EXPECT_EQ(first.exitCode, 0);
    const ChildRun second = runPageProgram(url, folder);
    EXPECT_EQ(second.title, QStringLiteral("Pagina conectat")) << "the sign-in of the first start is still there";
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(cookiesSeen, (QStringList{"-", "conectat"}));
}
