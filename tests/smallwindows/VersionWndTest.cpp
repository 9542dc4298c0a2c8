// The version window: header and stored version, the message, the portal notification (fetched
// through a stand-in), find and find-next in the text, and the modal call.
#include "TestOpenedUrls.h"
#include "DocValidation.h"
#include "TestButtonPixels.h"
#include "TestDoubleClick.h"
#include "TestEnterKey.h"
#include "VexlActiveLabel.h"
#include "VexlTitleBar.h"
#include "VexlActiveControls.h"
#include "VexlButtons.h"
#include "VexlFindText.h"
#include "VexlImageSource.h"
#include "VexlMainWndActions.h"
#include "VexlPanels.h"
#include "VexlVersionWnd.h"
#include "OpenFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class VersionWndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CreateImageLibrary(); }
    void SetUp() override
    {
        ProductVersion = "17,001/1 beta";
        NotificationPortalUrl = "https://portal.invalid";
        fetched.clear();
        NotificationFetch = [this](const QString &url) {
            fetched << url;
            if (answer.isNull())
                throw std::runtime_error("unreachable");
            return answer;
        };
        w = std::make_unique<TVexlViewFrm>();
    }
    void TearDown() override
    {
        w.reset();
        NotificationFetch = nullptr;
        NotificationPortalUrl.clear();
        ProductVersion.clear();
        TFrmFindText::FreeInstance();
    }
    std::unique_ptr<TVexlViewFrm> w;
    QString answer;
    QStringList fetched;
};

// A click on the address opens it in the browser once; a double click, as the window system gives
// it (press, release, double click, release), is that one click too.
TEST_F(VersionWndTest, TheAddressOpensOncePerClickAndOncePerDoubleClick)
{
    UrlsOpened sites;
    const QStringList &opened = sites.urls;
    w->URL = QStringLiteral("https://exemplu.invalid/noutati");
    w->show();
    QApplication::processEvents();
    const QPoint at = w->LUrl->mapTo(w.get(), w->LUrl->rect().center());
    ASSERT_EQ(WidgetUnderPoint(w.get(), at), w->LUrl);
    ClickAt(w.get(), at);
    EXPECT_EQ(opened.size(), 1);
    DoubleClickAt(w.get(), at);
    EXPECT_EQ(opened.size(), 2);
    ClickAt(w.get(), at);
    EXPECT_EQ(opened, QStringList(3, QStringLiteral("https://exemplu.invalid/noutati")));
}

TEST_F(VersionWndTest, HeaderAndStoredVersion)
{
    EXPECT_EQ(w->Versiune, "Prezentare");
    EXPECT_EQ(w->TipNotificare, 0);
    const QString designText = w->InfoText->toPlainText();
    w->URL = "https://exemplu.invalid/noutati";
    w->FormShow();
    EXPECT_EQ(w->LVer->text(), "VXEnterprise 17,001/1");
    EXPECT_EQ(w->Versiune, "17001_1");
    EXPECT_EQ(w->InfoText->toPlainText(), designText);
    EXPECT_EQ(w->LUrl->text(), "https://exemplu.invalid/noutati");
    EXPECT_FALSE(w->PNotificari->isVisibleTo(w.get()));
    EXPECT_TRUE(fetched.isEmpty());

    w->Mesaj = "Avertisment de la server";
    w->Versiune = "neschimbat";
    w->FormShow();
    EXPECT_EQ(w->InfoText->toPlainText(), "Avertisment de la server");
    EXPECT_EQ(w->Versiune, "neschimbat");

    struct Case {
        int code;
        const char *name;
    } cases[] = {{0, "VXEnterprise"}, {1, "VXEnterprise"}, {8, "VXEnterprise"}, {-1, "VXEnterprise"}};
    for (const Case &c : cases)
        EXPECT_EQ(EditionName(c.code), c.name);
    for (int code = 2; code <= 7; ++code)
        EXPECT_NE(EditionName(code), "VXEnterprise");
}

TEST_F(VersionWndTest, PortalNotification)
{
    w->TipNotificare = 1;
    answer = "<p>Sistemul e-Factura functioneaza normal.<br />Urmatoarea mentenanta: duminica.</p>";
    w->FormShow();
    ASSERT_EQ(fetched, QStringList{"https://portal.invalid/status_efactura.html"});
    EXPECT_TRUE(w->PNotificari->isVisibleTo(w.get()));
    EXPECT_EQ(w->Notificari->toPlainText(),
              "Sistemul e-Factura functioneaza normal.\nUrmatoarea mentenanta: duminica.");

    // An unreachable portal or an empty answer: no panel.
    answer = QString();
    w->FormShow();
    EXPECT_FALSE(w->PNotificari->isVisibleTo(w.get()));
    answer = "<p></p>";
    w->FormShow();
    EXPECT_FALSE(w->PNotificari->isVisibleTo(w.get()));
    // Another kind fetches nothing; no portal configured fetches nothing.
    fetched.clear();
    w->TipNotificare = 2;
    w->FormShow();
    w->TipNotificare = 1;
    NotificationPortalUrl.clear();
    w->FormShow();
    EXPECT_TRUE(fetched.isEmpty());
}

TEST_F(VersionWndTest, FindAndFindNextInTheText)
{
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("Rand %1 al notei de versiune%2\n").arg(i).arg(i == 50 || i == 150 ? " ZEBRA" : "");
    w->Mesaj = text;
    w->show();
    QApplication::processEvents();
    QTimer::singleShot(0, [] {
        TFrmFindText *f = TFrmFindText::Instance();
        ASSERT_NE(f, nullptr);
        const auto combos = f->findChildren<QComboBox *>();
        ASSERT_FALSE(combos.isEmpty());
        combos.first()->setCurrentText("zebra");
        f->bFindClick();
        if (f->isVisible())
            f->reject();
    });
    w->BFindText->Click();
    const int first = w->InfoText->textCursor().selectionStart();
    EXPECT_EQ(w->InfoText->textCursor().selectedText(), "ZEBRA");
    w->BFindTextNext->Click();
    EXPECT_EQ(w->InfoText->textCursor().selectedText(), "ZEBRA");
    EXPECT_GT(w->InfoText->textCursor().selectionStart(), first);
    const QString dir = QStringLiteral(VX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(w->grab().save(dir + "/VersionWindow.png"));
    // Find and find-next each show their own glyph.
    EXPECT_TRUE(ButtonPixels::DrawsGlyph(w->BFindText));
    EXPECT_TRUE(ButtonPixels::DrawsGlyph(w->BFindTextNext));
    EXPECT_FALSE(ButtonPixels::SameGlyph(w->BFindText, w->BFindTextNext));
}

// Enter typed into the window's texts opens no find window: the window has no default button.
TEST_F(VersionWndTest, EnterInTheTextsOpensNothing)
{
    w->Mesaj = QStringLiteral("Rand unu\nRand doi\n");
    w->show();
    QApplication::processEvents();
    for (QWidget *text : {static_cast<QWidget *>(w->InfoText), static_cast<QWidget *>(w->Notificari)}) {
        SCOPED_TRACE(text->objectName().toStdString());
        const TEnterTyped typed = TypeEnterInto(text);
        ASSERT_TRUE(typed.focused == text || text->isAncestorOf(typed.focused));
        EXPECT_TRUE(typed.opened.isEmpty()) << typed.opened.join(',').toStdString();
        EXPECT_TRUE(w->isVisible());
    }
    EXPECT_EQ(w->InfoText->toPlainText(), QStringLiteral("Rand unu\nRand doi\n"));
}

TEST_F(VersionWndTest, ModalCallFillsShowsAndFrees)
{
    QString link, url;
    int kind = -1;
    bool blinking = false, panel = true;
    answer = QString(); // the portal does not answer
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(VersionWindow);
        link = VersionWindow->LabelURL->Caption();
        url = VersionWindow->URL;
        kind = VersionWindow->TipNotificare;
        blinking = VersionWindow->LabelURL->BlinkingEnabled();
        panel = VersionWindow->PNotificari->isVisible();
        VersionWindow->BClose->Click();
    });
    ShowVersionWindow("Eroare lunga", "Vezi noutatile", "https://exemplu.invalid", 1);
    EXPECT_EQ(link, "~Vezi noutatile");
    EXPECT_EQ(url, "https://exemplu.invalid");
    EXPECT_EQ(kind, 1);
    EXPECT_TRUE(blinking);
    EXPECT_FALSE(panel);
    EXPECT_TRUE(VersionWindow.isNull());

    // An empty link caption leaves only the blink marker, which draws nothing.
    QTimer::singleShot(0, [&] {
        link = VersionWindow->LabelURL->Caption();
        VersionWindow->reject();
    });
    ShowVersionWindow("", "", "", 0);
    EXPECT_EQ(link, "~");
}

TEST_F(VersionWndTest, TextWindowOfTheDocumentChecks)
{
    InstallVersionWindow();
    ASSERT_TRUE(ShowTextWindowHook);
    QString text, caption;
    QTimer::singleShot(0, [&] {
        text = VersionWindow->InfoText->toPlainText();
        caption = VersionWindow->TitleBar->Caption();
        VersionWindow->reject();
    });
    ShowValidationText("Master: ( DOC ) Nu ai completat campurile:\nData", "Error: ExtensionValidate", true);
    EXPECT_EQ(text, "Master: ( DOC ) Nu ai completat campurile:\nData");
    EXPECT_EQ(caption, "Error: ExtensionValidate");
    ShowTextWindowHook = nullptr;
}

} // namespace
