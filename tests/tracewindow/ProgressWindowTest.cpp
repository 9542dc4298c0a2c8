// The progress window: none in test mode or without windows, message and counter text, the gauge
// moved only every few pixels, one window at a time, kept controls disabled until the close, cancel
// reported by the step, and the "Stiva" button that opens and closes the trace window.
#include "TestButtonPixels.h"
#include "TestScreenshots.h"
#include "TraceSupport.h"
#include "VexlButtons.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

bool ownEnabled(const QWidget *w)
{
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

// Three controls of a form: the kept ones of an operation.
struct Controls {
    QWidget form;
    QPushButton *start, *other, *off;
    Controls()
    {
        start = new QPushButton(QStringLiteral("Start"), &form);
        other = new QPushButton(QStringLiteral("Other"), &form);
        off = new QPushButton(QStringLiteral("Off"), &form);
        off->setEnabled(false);
    }
};

TVexlProgres *progressClickingCancel = nullptr;

} // namespace

class ProgressWindowTest : public WindowsTest {};

TEST_F(ProgressWindowTest, NothingIsShownInTestModeOrWithoutWindows)
{
    for (const bool testMode : {true, false}) {
        TestMode = testMode;
        GuiApplication = !testMode;
        if (!testMode)
            GuiApplication = false;
        Controls c;
        OpenProgress(c.start, nullptr, nullptr, QStringLiteral("Titlu"), true);
        SetProgress(QStringLiteral("Mesaj"), 0, 10, QStringLiteral("Caption"));
        EXPECT_EQ(ProgressWindow(), nullptr);
        EXPECT_FALSE(ProgressWindowOpen());
        EXPECT_FALSE(StepProgress(QStringLiteral("a"))) << "no window";
        EXPECT_TRUE(ownEnabled(c.start)) << "nothing was disabled";
        CloseProgress();
    }
}

TEST_F(ProgressWindowTest, StepWithoutAWindowAnswersFalse)
{
    EXPECT_FALSE(StepProgress(QStringLiteral(" ")));
    CloseProgress(); // harmless
}

TEST_F(ProgressWindowTest, MessageCounterAndCaption)
{
    SetProgress(QStringLiteral("  Tabele\t"), 0, 2, QStringLiteral("Incarcare"));
    TVexlProgres *w = ProgressWindow();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->oBtCancel->isVisibleTo(w)) << "SetProgress alone offers no cancel";
    EXPECT_EQ(w->Mesaj->text(), QStringLiteral("Tabele")) << "a range up to 2 shows no counter";
    EXPECT_EQ(w->Caption(), QStringLiteral("Incarcare"));
    EXPECT_TRUE(StepProgress(QStringLiteral("unu")));
    EXPECT_EQ(w->Mesaj->text(), QStringLiteral("unu"));

    SetProgress(QStringLiteral("Proceduri"), 0, 3, QStringLiteral(" "));
    EXPECT_EQ(w->Mesaj->text(), QStringLiteral("Proceduri(3)"));
    EXPECT_EQ(w->Caption(), QStringLiteral("Incarcare")) << "a single blank keeps the title";
    EXPECT_EQ(w->ProgressCounter, 0);
    EXPECT_TRUE(StepProgress(QStringLiteral(" PKG_A ")));
    EXPECT_EQ(w->Mesaj->text(), QStringLiteral("PKG_A(1/3)"));
    EXPECT_TRUE(StepProgress(QStringLiteral(" ")));
    EXPECT_EQ(w->ProgressCounter, 2);

    // A negative bound leaves the gauge as it was.
    const int max = w->gauge->maximum();
    const int value = w->gauge->value();
    SetProgress(QStringLiteral("x"), -1, 50, QStringLiteral(" "));
    EXPECT_EQ(w->gauge->maximum(), max);
    EXPECT_EQ(w->gauge->value(), value);
    EXPECT_EQ(w->ProgressCounter, -1);
    CloseProgress();
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_FALSE(ProgressWindowOpen());
}

TEST_F(ProgressWindowTest, TheGaugeMovesOnlyEveryFewPixels)
{
    SetProgress(QStringLiteral("Randuri"), 0, 1000, QStringLiteral(" "));
    TVexlProgres *w = ProgressWindow();
    ASSERT_TRUE(w);
    const double step = w->ProgressStep;
    EXPECT_DOUBLE_EQ(step, 1000.0 * 5.0 / w->gauge->width());
    int moves = 0, last = 0;
    for (int i = 1; i <= 200; ++i) {
        ASSERT_TRUE(StepProgress(QStringLiteral(" ")));
        if (w->gauge->value() != last) {
            ++moves;
            EXPECT_GT(i - last, step) << "moved before the counter ran ahead by a step";
            last = w->gauge->value();
            EXPECT_EQ(w->Mesaj->text(), QStringLiteral("Randuri(%1/1000)").arg(i));
        }
    }
    EXPECT_EQ(moves, int(200 / (std::floor(step) + 1)));
}

TEST_F(ProgressWindowTest, OneWindowAtATimeAndKeptControlsUntilTheClose)
{
    Controls c;
    Controls d;
    OpenProgress(c.start, nullptr, c.off, QStringLiteral("Creare VADUVIDUR"), true);
    TVexlProgres *w = ProgressWindow();
    ASSERT_TRUE(w);
    EXPECT_TRUE(ProgressWindowOpen());
    EXPECT_EQ(w->Caption(), QStringLiteral("Creare VADUVIDUR"));
    EXPECT_TRUE(w->oBtCancel->isVisibleTo(w));
    EXPECT_FALSE(ownEnabled(c.start));
    EXPECT_TRUE(w->isEnabled()) << "the window does not go down with its controls";

    // A second open changes nothing.
    OpenProgress(d.start, d.other, nullptr, QStringLiteral("Alta"), false);
    EXPECT_EQ(ProgressWindow(), w);
    EXPECT_TRUE(ownEnabled(d.start));
    EXPECT_TRUE(ownEnabled(d.other));
    EXPECT_EQ(w->Caption(), QStringLiteral("Creare VADUVIDUR"));

    SetProgress(QStringLiteral("Pas"), 0, 5, QStringLiteral(" "));
    EXPECT_TRUE(StepProgress(QStringLiteral("a")));
    w->oBtCancel->Click();
    EXPECT_TRUE(w->CancelPressed);
    // The request still runs: its controls stay disabled so it cannot be started again.
    EXPECT_FALSE(ownEnabled(c.start));
    EXPECT_FALSE(StepProgress(QStringLiteral("b")));
    EXPECT_FALSE(StepProgress(QStringLiteral(" ")));
    EXPECT_TRUE(ProgressWindowOpen()) << "a cancelled window stays until the close";

    CloseProgress();
    EXPECT_TRUE(ownEnabled(c.start));
    EXPECT_FALSE(ownEnabled(c.off)) << "a control that was disabled before stays so";
    EXPECT_FALSE(ProgressWindowOpen());

    // The close freed the first window. Controls freed while the next one is open are skipped at its close.
    {
        Controls e;
        OpenProgress(e.start, nullptr, nullptr, QStringLiteral("x"), false);
        TVexlProgres *next = ProgressWindow();
        ASSERT_TRUE(next);
        EXPECT_FALSE(next->oBtCancel->isVisibleTo(next)) << "opened without a cancel button";
        EXPECT_FALSE(ownEnabled(e.start));
    }
    CloseProgress();
    EXPECT_FALSE(ProgressWindowOpen());
}

TEST_F(ProgressWindowTest, ACancelDuringThePumpIsToldByTheNextStep)
{
    OpenProgress(nullptr, nullptr, nullptr, QStringLiteral("x"), true);
    progressClickingCancel = ProgressWindow();
    ASSERT_TRUE(progressClickingCancel);
    SetProgress(QStringLiteral("Pas"), 0, 5, QStringLiteral(" "));
    SetProgressPump([] {
        if (progressClickingCancel)
            progressClickingCancel->oBtCancel->Click();
    });
    EXPECT_TRUE(StepProgress(QStringLiteral("a")));
    EXPECT_FALSE(StepProgress(QStringLiteral("b")));
    progressClickingCancel = nullptr;
    SetProgressPump(nullptr);
    CloseProgress();
}

TEST_F(ProgressWindowTest, StivaOpensAndClosesTheTraceWindow)
{
    SetProgress(QStringLiteral("x"), 0, 5, QStringLiteral(" "));
    TVexlProgres *w = ProgressWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->VexlNiceButton1->Caption(), QStringLiteral("Stiva"));
    w->VexlNiceButton1->Click();
    EXPECT_TRUE(MessageHolderActive);
    ASSERT_TRUE(MessageHolder);
    TraceLine(QStringLiteral("while running"));
    EXPECT_EQ(MessageHolder->MainLines().last(), QStringLiteral("while running"));
    w->VexlNiceButton1->Click();
    EXPECT_FALSE(MessageHolderActive);
    flushDeletes();
    EXPECT_TRUE(MessageHolder.isNull());
    CloseProgress();
}

TEST_F(ProgressWindowTest, ScreenshotOfARunningOperation)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    OpenProgress(nullptr, nullptr, nullptr, QStringLiteral("Creare VADUVIDUR"), true);
    SetProgress(QStringLiteral("Tabele"), 0, 40, QStringLiteral(" "));
    for (int i = 0; i < 17; ++i)
        StepProgress(QStringLiteral("VADUVIDUR : Adaugare obiecte in martor..."));
    TVexlProgres *w = ProgressWindow();
    ASSERT_TRUE(w);
    w->gauge->setValue(w->ProgressCounter);
    const QImage shot = screenshot(w, QStringLiteral("progress_window"));
    EXPECT_EQ(w->Mesaj->text(), QStringLiteral("VADUVIDUR : Adaugare obiecte in martor...(17/40)"));
    // The gauge is filled to 17 of 40: its left part stands out from the groove, its right part does not.
    const QRect g(w->gauge->mapTo(w, QPoint(0, 0)), w->gauge->size());
    const QColor groove = shot.pixelColor(g.left() + g.width() * 9 / 10, g.center().y());
    const QColor filled = shot.pixelColor(g.left() + g.width() / 5, g.center().y());
    EXPECT_GT(ColorDistance(filled, groove), 60);
    // Both glass buttons draw a face and a glyph of their own beside the caption.
    for (TVexlGlassButton *b : {w->VexlNiceButton1, w->oBtCancel}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(ButtonPixels::DrawsGlyph(b));
        EXPECT_FALSE(ButtonPixels::CaptionRect(b).intersects(ButtonPixels::GlyphRect(b)));
        EXPECT_TRUE(b->rect().contains(ButtonPixels::CaptionRect(b)));
    }
    EXPECT_FALSE(ButtonPixels::SameGlyph(w->VexlNiceButton1, w->oBtCancel));
    CloseProgress();
}

// An operation started from a modal form: its progress window and the trace it opens take the
// mouse, so the operation can be cancelled and its trace read, while the modal form is up.
TEST_F(ProgressWindowTest, TheCancelAndTheTraceTakeClicksWhileAModalFormIsOpen)
{
    // Through the window system, where a window blocked by the modal form gets no press.
    const auto click = [](QWidget *control) {
        QWidget *window = control->window();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, control->mapTo(window, control->rect().center()));
        QApplication::processEvents();
    };
    QDialog modal;
    modal.resize(200, 100);
    bool cancelled = false, traceOpened = false, traceClicked = false;
    QTimer::singleShot(0, &modal, [&] {
        OpenProgress(nullptr, nullptr, nullptr, QStringLiteral("Import"), true);
        TVexlProgres *w = ProgressWindow();
        if (w) {
            SetProgress(QStringLiteral("Pas"), 0, 5, QStringLiteral(" "));
            QApplication::processEvents();
            click(w->oBtCancel);
            cancelled = w->CancelPressed;
            click(w->VexlNiceButton1);
            traceOpened = MessageHolderActive && MessageHolder;
            if (traceOpened) {
                const bool before = MessageHolder->BTrace->Checked();
                click(MessageHolder->BTrace);
                traceClicked = MessageHolder->BTrace->Checked() != before;
                w->VexlNiceButton1->Click();
            }
            CloseProgress();
        }
        modal.reject();
    });
    modal.exec();
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(traceOpened);
    EXPECT_TRUE(traceClicked);
    flushDeletes();
}
