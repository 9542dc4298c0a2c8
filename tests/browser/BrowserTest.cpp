// The browser window over the real web engine, made by the later-loaded module: a local page shows
// inside the window and its title is read back from the view; without the engine's helper program the
// window says so in red. Each test starts the engine at most once.
#include "BrowserFrm.h"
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
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <cstring>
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
