// Button behaviour, offscreen: kinds and explicit captions, the click guard, the form disabled during
// a click, forced-down after keyboard clicks, one lighted button, bars indexed by kind.
#include "ControlHelpers.h"
#include "Globals.h"
#include "TextModules.h"
#include "VexlButtons.h"
#include "VexlImageSource.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
class ButtonsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateTextModules();
        CreateImageLibrary();
    }
    void TearDown() override { FreeImageLibrary(); }

    static void waitUntil(const std::function<bool()> &done, int ms = 1000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    static void mouseClick(QWidget *w)
    {
        const QPointF local(w->width() / 2.0, w->height() / 2.0);
        const QPointF global = w->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }
};

class RecordingBar : public TVexlBtnToolbar {
public:
    using TVexlBtnToolbar::TVexlBtnToolbar;
    void ClickMe(int kind) override { clicked << kind; }
    QList<int> clicked;
};
} // namespace

TEST_F(ButtonsTest, KindGivesCaptionAndResultUnlessAssigned)
{
    TVexlNiceButton plain(nullptr);
    EXPECT_EQ(plain.Kind(), mkCustom);
    EXPECT_EQ(plain.Caption(), "");
    EXPECT_EQ(plain.Prefix, "VXL_NButt");
    EXPECT_EQ(plain.size(), QSize(120, 30));

    TVexlNiceButton b(nullptr, mkCancel);
    EXPECT_EQ(b.Caption(), "&Renunt"); // the caption applies at construction
    b.SetKind(mkOK);
    EXPECT_EQ(b.Caption(), "O&K");
    EXPECT_EQ(b.ModalResult(), 1);

    b.SetCaption("Gata");
    b.SetKind(mkRetry);
    EXPECT_EQ(b.Caption(), "Gata");
    EXPECT_EQ(b.ModalResult(), 4);
    b.SetModalResult(7);
    b.SetKind(mkYes);
    EXPECT_EQ(b.ModalResult(), 7);
    EXPECT_EQ(b.Caption(), "Gata");
    EXPECT_EQ(b.FCaptionNoShortcut, "Gata");

    // Kinds without a row give an empty caption and no result.
    TVexlTouchButton t(nullptr, mkOK);
    t.SetKind(mkRetry3);
    EXPECT_EQ(t.Caption(), "");
    EXPECT_EQ(t.ModalResult(), 0);
    EXPECT_EQ(t.Prefix, "VXL_TButt");
    EXPECT_TRUE(t.SkipOverButton);
    EXPECT_EQ(t.Margin(), -1);

    // Properties are reachable by name (designer, translation).
    b.setProperty("Kind", int(mkSave));
    EXPECT_EQ(b.Kind(), mkSave);
}

TEST_F(ButtonsTest, ColourButtonTakesWidthAndOnlyAnEmptyCaption)
{
    TVexlButton b(nullptr, mkSave);
    EXPECT_EQ(b.width(), 90);
    EXPECT_EQ(b.height(), 40);
    EXPECT_EQ(b.Caption(), "Salve&z");
    EXPECT_EQ(b.Prefix, "VXL_MButt");
    b.SetKind(mkCancel);
    EXPECT_EQ(b.Caption(), "Salve&z"); // a caption is there already
    EXPECT_EQ(b.ModalResult(), 2);
    TVexlButton empty(nullptr);
    empty.SetKind(mkHelp);
    EXPECT_EQ(empty.Caption(), "S&faturi");
    TVexlButton custom(nullptr, mkRetry2);
    EXPECT_GT(custom.width(), 0); // no row: the button keeps its width
}

TEST_F(ButtonsTest, ReentrantClickIsDropped)
{
    TVexlNiceButton b(nullptr, mkOK);
    int runs = 0;
    b.OnClick = [&] {
        ++runs;
        b.Click();          // from inside the handler
        b.click();          // through the toolkit
        b.animateClick();   // queued
        QApplication::processEvents();
    };
    b.Click();
    EXPECT_EQ(runs, 1);
    b.Click();
    EXPECT_EQ(runs, 2);
}

TEST_F(ButtonsTest, FormIsDisabledDuringTheClickAndRestoredAfter)
{
    QWidget form;
    auto *ok = new TVexlNiceButton(&form, mkOK);
    auto *add = new TVexlNiceButton(&form, mkAdd);
    ok->SetAutoDisableParent();
    add->SetAutoDisableParent();
    EXPECT_EQ(ok->ParentFormWidget(), &form);

    bool enabledInside = true;
    ok->OnClick = [&] { enabledInside = form.isEnabled(); };
    ok->Click();
    EXPECT_FALSE(enabledInside);
    EXPECT_TRUE(form.isEnabled());

    // The add kinds never disable their form.
    add->OnClick = [&] { enabledInside = form.isEnabled(); };
    add->Click();
    EXPECT_TRUE(enabledInside);
    EXPECT_EQ(add->ParentFormWidget(), nullptr);

    // A form that was disabled before stays disabled.
    form.setEnabled(false);
    ok->Click();
    EXPECT_FALSE(form.isEnabled());
    form.setEnabled(true);

    // Skipped: the form stays enabled.
    ok->SkipAutoDisableParent();
    ok->OnClick = [&] { enabledInside = form.isEnabled(); };
    ok->Click();
    EXPECT_TRUE(enabledInside);
}

TEST_F(ButtonsTest, FailingHandlerRestoresTheFormAndTheGuard)
{
    QWidget form;
    auto *b = new TVexlNiceButton(&form, mkOK);
    b->SetAutoDisableParent();
    b->OnClick = [] { throw std::runtime_error("boom"); };
    EXPECT_THROW(b->Click(), std::runtime_error);
    EXPECT_TRUE(form.isEnabled());
    int runs = 0;
    b->OnClick = [&] { ++runs; };
    b->Click();
    EXPECT_EQ(runs, 1);
}

TEST_F(ButtonsTest, KeyboardClickShowsThePressedFaceBriefly)
{
    QWidget form;
    auto *b = new TVexlTouchButton(&form, mkOK);
    b->resize(100, 50);
    b->Click(); // code, keyboard or accelerator
    EXPECT_TRUE(b->ForcedDown());
    waitUntil([&] { return !b->ForcedDown(); });
    EXPECT_FALSE(b->ForcedDown());

    int runs = 0;
    b->OnClick = [&] { ++runs; };
    mouseClick(b);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(b->ForcedDown());

    // Enter on the focused button clicks it and shows the pressed face.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(b, &enter);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(b->ForcedDown());
}

TEST_F(ButtonsTest, ModalResultGoesToTheDialogUnlessTheHandlerRefuses)
{
    QDialog dialog;
    auto *ok = new TVexlNiceButton(&dialog, mkCustom);
    ok->SetKind(mkOK);
    ok->Click();
    EXPECT_EQ(dialog.result(), 1);

    QDialog refusing;
    refusing.setResult(0);
    auto *yes = new TVexlNiceButton(&refusing, mkCustom);
    yes->SetKind(mkYes);
    int seen = -1;
    yes->OnClick = [&] {
        seen = refusing.result();
        refusing.setResult(0);
    };
    yes->Click();
    EXPECT_EQ(seen, 6); // the result was handed before the handler ran
    EXPECT_EQ(refusing.result(), 0);
}

TEST_F(ButtonsTest, OneLightedButtonAtATime)
{
    QWidget form;
    auto *a = new TVexlNiceButton(&form, mkOK);
    auto *b = new TVexlGlassButton(&form, mkCancel);
    a->SetLighted(true);
    EXPECT_EQ(LightedButton, a);
    b->SetLighted(true);
    EXPECT_FALSE(a->Lighted());
    EXPECT_TRUE(b->Lighted());
    EXPECT_EQ(LightedButton, b);
    b->setEnabled(false);
    EXPECT_EQ(LightedButton, nullptr);
    EXPECT_FALSE(b->Lighted());

    a->SetLighted(true);
    delete a;
    EXPECT_EQ(LightedButton, nullptr);

    // Focus lights, losing it unlights.
    auto *c = new TVexlNiceButton(&form, mkHelp);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(c, &in);
    EXPECT_EQ(LightedButton, c);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(c, &out);
    EXPECT_EQ(LightedButton, nullptr);
}

TEST_F(ButtonsTest, BarIndexesButtonsByKind)
{
    RecordingBar bar;
    auto *save = new TVexlNiceButton(&bar, mkSave);
    auto *cancel = new TVexlButton(&bar, mkCancel);
    auto *glass = new TVexlGlassButton(&bar, mkOK);
    EXPECT_EQ(bar.Button(mkSave), save);
    EXPECT_EQ(bar.Button(mkCancel), cancel);
    EXPECT_EQ(bar.Button(mkOK), glass);
    EXPECT_EQ(bar.Button(mkPrint), nullptr);

    bar.SetButtonEnabled(mkSave, false);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(bar.ButtonEnabled(mkSave));
    bar.SetButtonEnabled(mkPrint, false); // no such button: ignored
    EXPECT_FALSE(bar.ButtonEnabled(mkPrint));
    bar.SetButtonVisible(mkCancel, false);
    EXPECT_FALSE(bar.ButtonVisible(mkCancel));
    bar.SetButtonIsCancel(mkOK, true);
    EXPECT_TRUE(bar.ButtonIsCancel(mkOK));
    EXPECT_FALSE(bar.ButtonIsCancel(mkPrint));

    // A kind change moves the button between slots.
    glass->SetKind(mkRetry);
    EXPECT_EQ(bar.Button(mkOK), nullptr);
    EXPECT_EQ(bar.Button(mkRetry), glass);

    // Clicks tell the bar the kind.
    glass->Click();
    cancel->Click();
    EXPECT_EQ(bar.clicked, QList<int>({mkRetry, mkCancel}));

    // Export in kind order with each button's own Enabled.
    TVexlButtonList list;
    bar.ExportButtons(list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetButton(0), cancel);
    EXPECT_EQ(list.GetButton(1), glass);
    EXPECT_EQ(list.GetButton(2), save);
    EXPECT_TRUE(list.GetEnabled(0));
    EXPECT_FALSE(list.GetEnabled(2));

    // Removed and re-parented buttons leave and join the slots.
    delete save;
    EXPECT_EQ(bar.Button(mkSave), nullptr);
    TVexlNiceButton *late = new TVexlNiceButton(nullptr, mkPrint);
    late->setParent(&bar);
    EXPECT_EQ(bar.Button(mkPrint), late);
    late->setParent(nullptr);
    EXPECT_EQ(bar.Button(mkPrint), nullptr);
    delete late;
}

TEST_F(ButtonsTest, BarHandsItsOwnEnabledToItsControls)
{
    QWidget form;
    auto *bar = new TVexlBtnToolbar(&form);
    auto *b = new TVexlNiceButton(bar, mkSave);
    bar->setEnabled(false);
    EXPECT_TRUE(b->testAttribute(Qt::WA_ForceDisabled));
    bar->setEnabled(true);
    EXPECT_TRUE(b->isEnabled());
    // A button disabled on its own stays so when the form around the bar is switched off and on.
    b->setEnabled(false);
    form.setEnabled(false);
    form.setEnabled(true);
    EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(bar->size(), QSize(100, 210));
}

TEST_F(ButtonsTest, RecorderLineOfAClick)
{
    QStringList memo;
    VexlButtonHooks::RecorderFormLine = [](QWidget *) { return QStringLiteral("Form('FrmTest', "); };
    VexlButtonHooks::RecorderAppend = [&](const QString &line) { memo << line; };
    const bool saved = ScriptRecording;
    ScriptRecording = true;
    QWidget form;
    auto *b = new TVexlNiceButton(&form, mkSave);
    b->setObjectName("BtnSave");
    b->SetCaption("Salve&z#acum");
    b->Click();
    b->FaraAddWiz = true;
    b->Click();
    b->FaraAddWiz = false;
    b->setToolTip("Salveaza &tot");
    b->Click();
    ScriptRecording = saved;
    VexlButtonHooks::RecorderFormLine = nullptr;
    VexlButtonHooks::RecorderAppend = nullptr;
    EXPECT_EQ(memo, QStringList({"Form('FrmTest', BtnSave', 'Click', 'Salvezacum');",
                                 "Form('FrmTest', BtnSave', 'Click', 'Salveaza tot');"}));
}

TEST_F(ButtonsTest, TouchButtonRespondsAnywhereOnItsFace)
{
    QWidget form;
    form.resize(300, 200);
    auto *t = new TVexlTouchButton(&form, mkOK);
    t->setGeometry(10, 10, 100, 50);
    EXPECT_TRUE(t->IsPointOverButton(t->mapToGlobal(QPoint(99, 49))));
    EXPECT_FALSE(t->IsPointOverButton(t->mapToGlobal(QPoint(101, 20))));
    // A nice button answers only over its glyph or its caption face.
    auto *n = new TVexlNiceButton(&form, mkOK);
    n->setGeometry(10, 100, 120, 60);
    EXPECT_TRUE(n->IsPointOverButton(n->mapToGlobal(QPoint(60, 30))));
    EXPECT_FALSE(n->IsPointOverButton(n->mapToGlobal(QPoint(60, 1))));
}
