// The message form as the central message dialog shows it: built from the dialog's plan (buttons,
// default, Escape, box, title, user), laid out by kind, answered by clicks, keys and the auto-close
// timer, and driven end to end through MessageDialog with timers in place of a person.
#include "TestPixels.h"
#include "TestScreenshots.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "MessageForm.h"
#include "MessageTestSupport.h"
#include "TestFolders.h"
#include "TestTrace.h"
#include "TextModules.h"
#include "VexlActiveControls.h"
#include "VexlActiveLabel.h"
#include "VexlButtons.h"
#include "VexlEvents.h"
#include "VexlImageSource.h"
#include "VexlMessageForm.h"
#include "VexlMultiLangDlg.h"
#include "VexlPanels.h"
#include "VexlTitleBar.h"
#include "RecorderHook.h"
#include "WizardReplay.h"

#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace msgtest;

namespace {

void press(QWidget *w, Qt::MouseButton button = Qt::LeftButton, QEvent::Type type = QEvent::MouseButtonPress)
{
    const QPoint local(2, 2);
    QMouseEvent e(type, local, w->mapToGlobal(local), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void key(QWidget *w, int k)
{
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

std::unique_ptr<TMessageForm> formFor(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons,
                                      TMsgDlgBtn def, int helpCtx = 0, const QString &caption = QString())
{
    return std::unique_ptr<TMessageForm>(
        CreateMessageForm(PlanMessage(NormalizeMessageText(text), caption, type, buttons, def, helpCtx, false)));
}

class PlaybackForm : public TVexlTitleForm {
public:
    void KillWizard() override { ++killed; }
    int killed = 0;
};

} // namespace

class MessageFormTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateTextModules();
        CreateImageLibrary();
        GuiApplication = true;
        InstallMessageDialogForm();
    }
    void TearDown() override
    {
        UninstallMessageDialogForm();
        ClearDontShowAgainList();
        UnattendedDialogs = TUnattendedDialogs();
        GuiApplication = false;
        TestMode = false;
        ScriptRecording = false;
        MainForm = nullptr;
        MessageUserCaption.clear();
        ForgetMaskedSecrets();
        ProgramFolderTest::TearDown();
    }
};

TEST_F(MessageFormTest, ButtonsDefaultAndEscapeFollowThePlan)
{
    struct Case {
        TMsgDlgButtons set;
        TMsgDlgBtn def;
        bool da, nu, ok, renunt;
        const char *defaultName;
        const char *escapeName;
        int minBaza;
    } cases[] = {
        {mbYesNoCancel, mbNo, true, true, false, true, "BtnNu", "BtnRenunt", 320},
        {mbYesNo, mbYes, true, true, false, false, "BtnDa", "BtnNu", 225},
        {btn(mbOK), mbOK, false, false, true, false, "BtnOk", "BtnOk", 225},
        {mbOKCancel, mbOK, false, false, true, true, "BtnOk", "BtnRenunt", 225},
        // Nothing the user can press: an OK button is added and is the default.
        {btn(mbAbort), mbAbort, false, false, true, false, "BtnOk", "BtnOk", 225},
        // Members without a button of their own count (three members) but show nothing.
        {btn(mbYes) | btn(mbNo) | btn(mbRetry), mbYes, true, true, false, false, "BtnDa", "BtnNu", 320},
    };
    for (const Case &c : cases) {
        auto form = formFor("Continui?", mtConfirmation, c.set, c.def);
        SCOPED_TRACE(c.set);
        EXPECT_EQ(form->BtnDa->isVisibleTo(form.get()), c.da);
        EXPECT_EQ(form->BtnNu->isVisibleTo(form.get()), c.nu);
        EXPECT_EQ(form->BtnOk->isVisibleTo(form.get()), c.ok);
        EXPECT_EQ(form->BtnRenunt->isVisibleTo(form.get()), c.renunt);
        int defaults = 0, escapes = 0;
        for (TVexlNiceButton *b : {form->BtnDa, form->BtnNu, form->BtnOk, form->BtnRenunt}) {
            if (!b->isVisibleTo(form.get()))
                continue;
            EXPECT_EQ(b->width(), 95);
            if (b->isDefault()) {
                ++defaults;
                EXPECT_EQ(b->objectName(), c.defaultName);
                EXPECT_EQ(form->ActiveControl.data(), b);
            }
            if (b->Cancel()) {
                ++escapes;
                EXPECT_EQ(b->objectName(), c.escapeName);
            }
        }
        EXPECT_EQ(defaults, 1);
        EXPECT_EQ(escapes, 1);
        EXPECT_EQ(form->MinBaza, c.minBaza);
        // The modal results are the dialog's.
        EXPECT_EQ(form->BtnDa->ModalResult(), mrYes);
        EXPECT_EQ(form->BtnNu->ModalResult(), mrNo);
        EXPECT_EQ(form->BtnOk->ModalResult(), mrOk);
        EXPECT_EQ(form->BtnRenunt->ModalResult(), mrCancel);
    }
}

TEST_F(MessageFormTest, BoxTitleUserAndTextsOfTheControlTexts)
{
    auto shown = formFor("Sterg?", mtConfirmation, mbYesNo, mbYes, 0);
    EXPECT_TRUE(shown->CheckNuMaiAfisa->isVisibleTo(shown.get()));
    EXPECT_TRUE(shown->LCheckNuMaiAfisa->isVisibleTo(shown.get()));
    EXPECT_TRUE(shown->CheckNuMaiAfisa->isEnabled());
    auto hidden = formFor("Sterg?", mtConfirmation, mbYesNo, mbYes, -1);
    EXPECT_FALSE(hidden->CheckNuMaiAfisa->isVisibleTo(hidden.get()));
    EXPECT_FALSE(hidden->LCheckNuMaiAfisa->isVisibleTo(hidden.get()));
    ScriptRecording = true;
    auto recording = formFor("Sterg?", mtConfirmation, mbYesNo, mbYes, 0);
    EXPECT_FALSE(recording->CheckNuMaiAfisa->isEnabled());
    ScriptRecording = false;

    // Default titles by kind, a caption of the caller without backquotes.
    RefreshMessageTypeCaptions();
    EXPECT_EQ(formFor("x", mtWarning, btn(mbOK), mbOK)->Titlu->text(), "Atentie !");
    EXPECT_EQ(formFor("x", mtError, btn(mbOK), mbOK)->Titlu->text(), "Eroare !");
    EXPECT_EQ(formFor("x", mtInformation, btn(mbOK), mbOK)->Titlu->text(), "Informatie :");
    EXPECT_EQ(formFor("x", mtConfirmation, btn(mbOK), mbOK)->Titlu->text(), "Confirma :");
    EXPECT_EQ(formFor("x", mtCustom, btn(mbOK), mbOK)->Titlu->text(), "");
    EXPECT_EQ(formFor("x", mtError, btn(mbOK), mbOK, 0, "`Import` date")->Titlu->text(), "Import date");

    // Captions of the buttons and the box from MLCtrl32, also after a translation.
    shown->PrepareShow();
    EXPECT_EQ(shown->BtnDa->Caption(), "&Da");
    EXPECT_EQ(shown->BtnNu->Caption(), "&Nu");
    EXPECT_EQ(shown->BtnOk->Caption(), "O&K");
    EXPECT_EQ(shown->BtnRenunt->Caption(), "&Renunt");
    EXPECT_EQ(shown->LCheckNuMaiAfisa->text(), " nu mai afisa acest mesaj");
    MLCtrl32->applyTexts({{"mlDa", "&Yes"}, {"mlEroare1", "Error !"}, {"mlNuMaiAfisaAcestMesaj", "don't show again"}});
    RefreshMessageTypeCaptions();
    auto translated = formFor("x", mtError, mbYesNo, mbYes);
    translated->PrepareShow();
    EXPECT_EQ(translated->BtnDa->Caption(), "&Yes");
    EXPECT_EQ(translated->Titlu->text(), "Error !");
    EXPECT_EQ(translated->LCheckNuMaiAfisa->text(), " don't show again");
    MLCtrl32->applyTexts({{"mlDa", "&Da"}, {"mlEroare1", "Eroare !"}, {"mlNuMaiAfisaAcestMesaj", "nu mai afisa acest mesaj"}});
    RefreshMessageTypeCaptions();

    // The user's name after the title: first letter up, "!" after it.
    MessageUserCaption = "ion popescu";
    auto user = formFor("x", mtInformation, btn(mbOK), mbOK);
    user->PrepareShow();
    EXPECT_EQ(user->User->text(), "Ion popescu!");
    MessageUserCaption.clear();
    auto noUser = formFor("x", mtInformation, btn(mbOK), mbOK);
    noUser->PrepareShow();
    EXPECT_EQ(noUser->User->text(), "");
}

TEST_F(MessageFormTest, EachKindHasItsColourPicturesAndScreenshot)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    struct Kind {
        TMsgDlgType type;
        TColor title;
        const char *icon, *corner, *file;
        TMsgDlgButtons buttons;
        TMsgDlgBtn def;
    } kinds[] = {
        {mtWarning, 0x00C6FF, "iAtentie", "cAtentie", "warning", mbYesNoCancel, mbYes},
        {mtError, 0x1D50FE, "iErr", "cErr", "error", btn(mbOK), mbOK},
        {mtInformation, 0x7BD926, "iInfo", "cInfo", "information", btn(mbOK), mbOK},
        {mtConfirmation, 0xF3C958, "iConf", "cConf", "confirmation", mbYesNo, mbYes},
        {mtCustom, 0x8686FF, "iErr", "cErr", "custom", mbOKCancel, mbOK},
    };
    const QString dir = ScreenshotDir();
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.file);
        MessageUserCaption = "admin";
        auto form = formFor(QStringLiteral("Mesaj de tip %1.#A doua linie a mesajului.").arg(QLatin1String(k.file)),
                            k.type, k.buttons, k.def, 0, k.type == mtCustom ? QStringLiteral("Mesaj propriu") : QString());
        form->show();
        ASSERT_TRUE(form->Prepared());
        EXPECT_FALSE(form->DrawsFrame()); // its own title panel, no titled-form frame
        EXPECT_FALSE(form->TitleBar()->isVisible());
        EXPECT_EQ(form->Ptitlu->Color(), k.title);
        EXPECT_EQ(form->Ptitlu->height(), TMessageForm::TitleHeight);
        EXPECT_EQ(form->PButt->height(), TMessageForm::ButtonPanelHeight);
        for (QLabel *l : {form->iAtentie, form->iInfo, form->iConf, form->iErr, form->cAtentie, form->cInfo,
                          form->cConf, form->cErr})
            EXPECT_EQ(l->isVisible(), l->objectName() == k.icon || l->objectName() == k.corner) << qPrintable(l->objectName());
        // The corner panel stands at the top right of the body, sized to its picture.
        EXPECT_EQ(form->ColtDS->geometry().right(), form->PBaza->width() - 1);
        EXPECT_EQ(form->ColtDS->y(), 0);
        // The text reads as the two lines it was given.
        EXPECT_EQ(form->MsgLAbel->text().count(QLatin1Char('\n')), 1);
        const QImage shot = form->grab().toImage();
        EXPECT_LT(ColorDistance(shot.pixelColor(form->width() / 2, 3), ToQColor(k.title)), 12);
        // The "don't show again" box is drawn clear of the window's left edge (and of its one-pixel
        // border): the first column that carries its square, against the same column just above the
        // box, stands a few pixels in, and the square is there.
        const QRect box(form->CheckNuMaiAfisa->mapTo(form.get(), QPoint(0, 0)), form->CheckNuMaiAfisa->size());
        int firstInk = -1;
        for (int x = 0; x < box.right() && firstInk < 0; ++x)
            for (int y = box.top(); y <= box.bottom() && firstInk < 0; ++y)
                if (ColorDistance(shot.pixelColor(x, y), shot.pixelColor(x, box.top() - 4)) > 60)
                    firstInk = x;
        EXPECT_GE(firstInk, 3) << "the box touches the window's left edge";
        EXPECT_LT(firstInk, 8);
        ASSERT_TRUE(shot.save(QStringLiteral("%1/message_%2.png").arg(dir, QLatin1String(k.file))));
        MessageUserCaption.clear();
    }
    // With the formatted label.
    TMessagePlan plan = PlanMessage("$1Atentie:$0 stoc $2insuficient$0\rla articolul @51Surub M6", "", mtWarning, btn(mbOK), mbOK, -1, true);
    std::unique_ptr<TMessageForm> active(CreateMessageForm(plan));
    active->show();
    EXPECT_TRUE(active->ActiveMsgLabel->isVisible());
    EXPECT_FALSE(active->MsgLAbel->isVisible());
    ASSERT_TRUE(active->grab().toImage().save(dir + QStringLiteral("/message_active_label.png")));
}

TEST_F(MessageFormTest, SizeLimitsAndMeasuredText)
{
    auto shortForm = formFor("Ok", mtInformation, btn(mbOK), mbOK);
    EXPECT_GT(shortForm->InfoSize.x(), 2 * DialogMargin);
    EXPECT_GT(shortForm->InfoSize.y(), 2 * DialogMargin);
    shortForm->PrepareShow();
    EXPECT_GE(shortForm->width(), 500);
    EXPECT_GE(shortForm->height(), 300);

    // A long text is wrapped within half the screen and the form never passes 1000 pixels.
    const QString longText = QString(QStringLiteral("cuvant ")).repeated(200);
    auto longForm = formFor(longText, mtWarning, btn(mbOK), mbOK);
    EXPECT_LE(longForm->InfoSize.x(), QGuiApplication::primaryScreen()->geometry().width() / 2 + 2 * DialogMargin);
    longForm->PrepareShow();
    EXPECT_LE(longForm->width(), 1000);
    EXPECT_GT(longForm->height(), 300);

    // "#" breaks lines; two in a row are one break.
    auto lines = formFor("Linia 1##Linia 2#Linia 3", mtInformation, btn(mbOK), mbOK);
    auto oneLine = formFor("Linia 1", mtInformation, btn(mbOK), mbOK);
    EXPECT_GT(lines->InfoSize.y(), oneLine->InfoSize.y() * 3 / 2);
    lines->PrepareShow();
    EXPECT_EQ(lines->MsgLAbel->text(), "Linia 1\nLinia 2\nLinia 3");
    // A line feed and carriage return together are one break: the login's refusal shows the
    // server's error on the next line, not after an empty one.
    auto refused = formFor("Conexiune refuzata !!! \n\rFATAL:  password authentication failed", mtError, btn(mbOK), mbOK);
    auto twoLines = formFor("Conexiune refuzata !!! #FATAL:  password authentication failed", mtError, btn(mbOK), mbOK);
    EXPECT_EQ(refused->InfoSize.y(), twoLines->InfoSize.y());
    refused->PrepareShow();
    EXPECT_EQ(refused->MsgLAbel->text(), "Conexiune refuzata !!! \nFATAL:  password authentication failed");
}

TEST_F(MessageFormTest, ThirdClickOnTheTextAnswers)
{
    auto one = formFor("Salvat.", mtInformation, btn(mbOK), mbOK);
    one->show();
    press(one->MsgLAbel);
    press(one->MsgLAbel, Qt::LeftButton, QEvent::MouseButtonDblClick);
    EXPECT_TRUE(one->isVisible());
    EXPECT_EQ(one->Clickuri, 2);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Salvat.");
    press(one->MsgLAbel);
    EXPECT_FALSE(one->isVisible());
    EXPECT_EQ(one->result(), mrIgnore);

    // With two buttons the third click presses the default one.
    auto two = formFor("Continui?", mtConfirmation, mbYesNo, mbNo);
    two->show();
    for (int i = 0; i < 3; ++i)
        press(two->MsgLAbel);
    EXPECT_EQ(two->result(), mrNo);

    // Clicks outside the labels do not count; a click on the box's label ticks the box.
    auto box = formFor("Continui?", mtConfirmation, mbYesNo, mbYes);
    box->show();
    press(box->PMess);
    press(box->LCheckNuMaiAfisa);
    EXPECT_TRUE(box->CheckNuMaiAfisa->isChecked());
    press(box->LCheckNuMaiAfisa);
    EXPECT_FALSE(box->CheckNuMaiAfisa->isChecked());
    EXPECT_EQ(box->Clickuri, 0);
    EXPECT_TRUE(box->isVisible());
}

// "Nu mai afisa acest mesaj" is the framework's active check box: a click on it, delivered where the
// pointer is, ticks it and draws the tick; a second click and a click on its label take it back and
// forth. While a test script is recorded the box is disabled: a click neither ticks it nor writes a
// line.
TEST_F(MessageFormTest, TheDontShowAgainBoxIsTheFrameworksCheckBox)
{
    auto form = formFor("Continui?", mtConfirmation, mbYesNo, mbYes, 0);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    TVexlActiveCheckBox *box = form->CheckNuMaiAfisa;
    ASSERT_TRUE(qobject_cast<TVexlActiveCheckBox *>(form->findChild<QWidget *>(QStringLiteral("CheckNuMaiAfisa"))));
    const auto clickBox = [&] {
        const QPoint at = box->mapToGlobal(QPoint(8, 9));
        QWidget *under = QApplication::widgetAt(at);
        EXPECT_EQ(under, box);
        if (under)
            QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(at));
    };
    const QImage unticked = box->grab().toImage();
    clickBox();
    EXPECT_TRUE(box->Checked());
    const QImage ticked = box->grab().toImage();
    EXPECT_NE(ticked, unticked) << "the tick is drawn";
    clickBox();
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(box->grab().toImage(), unticked);
    press(form->LCheckNuMaiAfisa);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(box->grab().toImage(), ticked);
    form->close();

    struct Lines : IVexlRecorderMemo {
        QStringList lines;
        void AddLine(const QString &line) override { lines << line; }
    } script;
    RecorderMemo = &script;
    InstallRecorderHooks();
    ScriptRecording = true;
    auto recording = formFor("Continui?", mtConfirmation, mbYesNo, mbYes, 0);
    recording->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(recording.get()));
    box = recording->CheckNuMaiAfisa;
    clickBox();
    press(recording->LCheckNuMaiAfisa);
    ScriptRecording = false;
    UninstallRecorderHooks();
    RecorderMemo = nullptr;
    EXPECT_FALSE(box->Checked());
    EXPECT_TRUE(script.lines.isEmpty()) << script.lines.join('\n').toStdString();
}

TEST_F(MessageFormTest, RightClickAndEscapeAnswer)
{
    auto right = formFor("Continui?", mtConfirmation, mbYesNo, mbYes);
    right->show();
    right->DoMouse(right->PMess, Qt::RightButton, Qt::NoModifier, 5, 5);
    EXPECT_EQ(right->result(), mrYes);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Continui?");

    // The framework's right-click message posts Enter: the focused default button answers.
    auto message = formFor("Renunti?", mtConfirmation, mbYesNo, mbNo);
    message->show();
    message->activateWindow();
    EXPECT_TRUE(SendVexlMessage(message.get(), WM_VEXL_RIGHTCLICK, 10, 10));
    ASSERT_TRUE(WaitFor([&] { return !message->isVisible(); }, 2000));
    EXPECT_EQ(message->result(), mrNo);
    EXPECT_EQ(message->RightClickKey(), Qt::Key_Return);

    struct {
        TMsgDlgButtons set;
        int result;
    } escapes[] = {{mbYesNoCancel, mrCancel}, {mbYesNo, mrNo}, {btn(mbOK), mrOk}, {mbOKCancel, mrCancel}};
    for (const auto &e : escapes) {
        auto form = formFor("x", mtWarning, e.set, mbYes);
        form->show();
        key(form.get(), Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible()) << e.set;
        EXPECT_EQ(form->result(), e.result) << e.set;
    }
    // The close box answers Cancel.
    auto closed = formFor("x", mtWarning, mbYesNo, mbYes);
    closed->show();
    closed->close();
    EXPECT_EQ(closed->result(), mrCancel);
}

TEST_F(MessageFormTest, AutoCloseClosesTheFormAtTheSecondTick)
{
    auto form = formFor("Gata.", mtInformation, btn(mbOK), mbOK);
    form->show();
    ArmAutoClose(form.get(), 10000);
    EXPECT_EQ(AutoClosingDialog.data(), form.get());
    EXPECT_EQ(form->Tag(), 1);
    ASSERT_TRUE(AutoCloseTimerOf(form.get()));
    EXPECT_EQ(AutoCloseTimerOf(form.get())->interval(), 10000);
    EXPECT_TRUE(AutoCloseTimerOf(form.get())->isActive());
    AutoCloseTick();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Tag(), 0);
    AutoCloseTick();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), mrCancel);
    EXPECT_FALSE(AutoCloseTimerOf(form.get())->isActive());
    DisarmAutoClose();
    EXPECT_EQ(AutoClosingDialog.data(), nullptr);
    AutoCloseTick(); // nothing armed: nothing happens
}

TEST_F(MessageFormTest, DialogEndToEndWithTheRealForm)
{
    SafetyNet();
    bool seen = false;
    WhenModal([&](QWidget *w) {
        auto *form = qobject_cast<TMessageForm *>(w);
        ASSERT_TRUE(form);
        seen = true;
        EXPECT_EQ(form->Titlu->text(), "Confirma :");
        EXPECT_EQ(form->MsgLAbel->text(), "Export realizat in fisierul\na.xls");
        EXPECT_TRUE(form->BtnDa->isDefault());
        // The arrow cursor while the dialog is up.
        ASSERT_TRUE(QApplication::overrideCursor());
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
        QTest::mouseClick(form->CheckNuMaiAfisa, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
        form->BtnNu->click();
    });
    const QString first = "<UNICExport realizatUNIC>Export realizat in fisierul#a.xls";
    EXPECT_EQ(MessageDialog(first, "", mtConfirmation, mbYesNo, mbYes), mrNo);
    EXPECT_TRUE(seen);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The same marked part with another tail: answered from memory, nothing shown.
    bool shownAgain = false;
    WhenModal([&](QWidget *w) { shownAgain = true; static_cast<QDialog *>(w)->done(mrYes); }, 300);
    EXPECT_EQ(MessageDialog("<UNICExport realizatUNIC>Export realizat in fisierul#b.xls", "", mtConfirmation, mbYesNo,
                            mbYes),
              mrNo);
    WaitFor([] { return false; }, 350);
    EXPECT_FALSE(shownAgain);
}

TEST_F(MessageFormTest, ARightPressOnTheCentralMessageCopiesItsTextAndAnswersIt)
{
    SafetyNet();
    QGuiApplication::clipboard()->setText(QStringLiteral("altceva"));
    for (const bool normal : {true, false}) {
        NormalRightClick = normal;
        bool pressed = false;
        WhenModal([&](QWidget *w) {
            auto *form = qobject_cast<TMessageForm *>(w);
            ASSERT_TRUE(form);
            form->activateWindow();
            ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == form; }, 2000));
            // The press goes through the application as a user's does, past the program-wide filter.
            press(form->MsgLAbel, Qt::RightButton);
            pressed = true;
        });
        // The focused default button answers, also while right clicks are not normal.
        EXPECT_EQ(MessageDialog("Salvez documentul?", "", mtConfirmation, mbYesNo, mbNo), mrNo) << normal;
        EXPECT_TRUE(pressed);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "Salvez documentul?") << normal;
        QGuiApplication::clipboard()->setText(QStringLiteral("altceva"));
    }
    NormalRightClick = true;
}

// Enter typed into the message (the main key or the keypad's), and the Enter a right press posts to
// it, answer with the button that has the focus, else with the dialog's default answer: the focus on
// the box leaves the default.
TEST_F(MessageFormTest, EnterAndTheRightPressAnswerWithTheFocusedButtonElseTheDefault)
{
    SafetyNet();
    enum Way { TypedEnter, KeypadEnter, RightPress };
    const struct {
        const char *focus; // the control the user put the focus on
        Way way;
        int answer;
        const char *pressed = nullptr; // where the right press lands (the message when none)
    } cases[] = {
        {"CheckNuMaiAfisa", TypedEnter, mrYes}, {"BtnNu", TypedEnter, mrNo},   {"BtnDa", TypedEnter, mrYes},
        {"CheckNuMaiAfisa", KeypadEnter, mrYes}, {"BtnNu", KeypadEnter, mrNo}, {"BtnDa", KeypadEnter, mrYes},
        {"CheckNuMaiAfisa", RightPress, mrYes}, {"BtnNu", RightPress, mrNo},
        // A right press on another button answers with the focused one: the press does not move the focus.
        {"BtnDa", RightPress, mrYes, "BtnNu"},  {"BtnNu", RightPress, mrNo, "BtnDa"},
        {"CheckNuMaiAfisa", RightPress, mrYes, "BtnNu"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.focus) + (c.way == TypedEnter ? " Enter" : c.way == KeypadEnter ? " keypad Enter" : " right press") +
                     (c.pressed ? std::string(" on ") + c.pressed : std::string()));
        bool done = false;
        WhenModal([&](QWidget *w) {
            auto *form = qobject_cast<TMessageForm *>(w);
            ASSERT_TRUE(form);
            form->activateWindow();
            ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == form; }, 2000));
            auto *target = form->findChild<QWidget *>(QLatin1String(c.focus));
            ASSERT_TRUE(target && target->isVisible());
            target->setFocus();
            QWidget *focused = QApplication::focusWidget();
            ASSERT_EQ(focused, target);
            if (c.way == TypedEnter)
                QTest::keyClick(focused, Qt::Key_Return);
            else if (c.way == KeypadEnter)
                QTest::keyClick(focused, Qt::Key_Enter, Qt::KeypadModifier);
            else if (c.pressed) {
                auto *on = form->findChild<QWidget *>(QLatin1String(c.pressed));
                ASSERT_TRUE(on && on->isVisible());
                QTest::mousePress(on, Qt::RightButton, Qt::NoModifier, on->rect().center());
                QTest::mouseRelease(on, Qt::RightButton, Qt::NoModifier, on->rect().center());
            } else
                press(form->MsgLAbel, Qt::RightButton);
            done = true;
        });
        EXPECT_EQ(MessageDialog("Salvez documentul?", "", mtConfirmation, mbYesNo, mbYes), c.answer);
        EXPECT_TRUE(done);
    }
}

TEST_F(MessageFormTest, PlaceholdersBreaksAndTheTraceMirror)
{
    TraceRecorder sink;
    SetTraceSink(&sink);
    SafetyNet();
    QString label;
    WhenModal([&](QWidget *w) {
        auto *form = qobject_cast<TMessageForm *>(w);
        label = form->MsgLAbel->text();
        form->BtnOk->click();
    });
    const QString text = MLCtrl32->format("mlNuPotIncarcaSFormatNecunoscut", {"date.xml"});
    EXPECT_EQ(MessageDialog(text, "Import", mtError, btn(mbOK), mbOK), mrOk);
    EXPECT_EQ(label, "Nu pot incarca \n date.xml \nFormat necunoscut");
    ASSERT_EQ(sink.dialogs.size(), 1);
    EXPECT_EQ(sink.dialogs[0], "Import|Nu pot incarca \r date.xml \rFormat necunoscut");
    SetTraceSink(nullptr);
}

TEST_F(MessageFormTest, RulingsHoldWithTheRealForm)
{
    SafetyNet();
    // "Integer overflow" is shown like any other failure.
    QString shown;
    WhenModal([&](QWidget *w) {
        auto *form = qobject_cast<TMessageForm *>(w);
        shown = form->MsgLAbel->text();
        form->BtnOk->click();
    });
    EXPECT_EQ(MessageDialog("Integer overflow", "", mtError, btn(mbOK), mbOK), mrOk);
    EXPECT_EQ(shown, "Integer overflow");

    // A set with nothing to press gets OK, and OK answers.
    bool okVisible = false;
    WhenModal([&](QWidget *w) {
        auto *form = qobject_cast<TMessageForm *>(w);
        okVisible = form->BtnOk->isVisible();
        form->BtnOk->click();
    });
    EXPECT_EQ(MessageDialog("Operatie intrerupta", "", mtWarning, btn(mbAbort), mbAbort), mrOk);
    EXPECT_TRUE(okVisible);

    // A password never reaches the form.
    AddMaskedSecret("Vxl#2024pw");
    WhenModal([&](QWidget *w) {
        auto *form = qobject_cast<TMessageForm *>(w);
        shown = form->MsgLAbel->text() + form->Titlu->text() + form->CurrentMess;
        form->BtnOk->click();
    });
    MessageDialog("Logare esuata cu parola Vxl#2024pw", "Parola Vxl#2024pw", mtError, btn(mbOK), mbOK);
    EXPECT_FALSE(shown.contains("Vxl")) << qPrintable(shown);
    EXPECT_TRUE(shown.contains("***"));
}

TEST_F(MessageFormTest, UnattendedDialogClosesItselfAndAutoCloseComesBack)
{
    SafetyNet(10000);
    QPointer<TMessageForm> seen;
    int tag = -1, interval = 0;
    WhenModal([&](QWidget *w) {
        seen = qobject_cast<TMessageForm *>(w);
        tag = seen->Tag();
        interval = AutoCloseTimerOf(seen) ? AutoCloseTimerOf(seen)->interval() : 0;
        EXPECT_EQ(AutoClosingDialog.data(), seen.data());
    });
    QElapsedTimer clock;
    clock.start();
    // Two ticks of half a second close it; the form is closed, not answered: Cancel.
    EXPECT_EQ(MessageDialogUnattended("Backup terminat.", "", mtInformation, btn(mbOK), mbOK), mrCancel);
    const qint64 took = clock.elapsed();
    EXPECT_GE(took, 900);
    EXPECT_LT(took, 5000);
    EXPECT_EQ(tag, 1);
    EXPECT_EQ(interval, 500);
    EXPECT_EQ(AutoClosingDialog.data(), nullptr);
    // Afterwards auto-close is back as it was: a later error waits for its answer.
    EXPECT_FALSE(UnattendedDialogs.AutoClose);
    EXPECT_EQ(UnattendedDialogs.AutoCloseTenths, 100);
    bool armed = true;
    WhenModal([&](QWidget *w) {
        armed = AutoCloseTimerOf(w) && AutoCloseTimerOf(w)->isActive();
        qobject_cast<TMessageForm *>(w)->BtnOk->click();
    });
    EXPECT_EQ(MessageDialog("Eroare mai tarziu", "", mtError, btn(mbOK), mbOK), mrOk);
    EXPECT_FALSE(armed);
}

TEST_F(MessageFormTest, OwnerIsTheVisibleMainFormAndAnErrorEndsThePlayback)
{
    SafetyNet();
    PlaybackForm main;
    main.setGeometry(50, 50, 400, 300);
    MainForm = &main;
    main.show();
    main.activateWindow();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &main; }, 2000));
    QWidget *owner = nullptr;
    WhenModal([&](QWidget *w) {
        owner = w->parentWidget();
        qobject_cast<TMessageForm *>(w)->BtnOk->click();
    });
    MessageDialog("Eroare la salvare", "", mtError, btn(mbOK), mbOK);
    EXPECT_EQ(owner, &main);
    EXPECT_EQ(main.killed, 1);
    // Not for other kinds.
    QApplication::setActiveWindow(&main);
    WhenModal([&](QWidget *w) { qobject_cast<TMessageForm *>(w)->BtnOk->click(); });
    MessageDialog("Salvat", "", mtInformation, btn(mbOK), mbOK);
    EXPECT_EQ(main.killed, 1);

    // A hidden main form owns nothing.
    main.hide();
    WhenModal([&](QWidget *w) {
        owner = w->parentWidget();
        qobject_cast<TMessageForm *>(w)->BtnOk->click();
    });
    MessageDialog("Info", "", mtInformation, btn(mbOK), mbOK);
    EXPECT_EQ(owner, nullptr);
}

namespace {
struct CountingCustomizer : TVexlCustomizer {
    explicit CountingCustomizer(int *calls) : calls(calls) {}
    void Customize(QObject *) override { ++*calls; }
    int *calls;
};
QImage ButtonShot(QWidget *b) { return b->grab().toImage().convertToFormat(QImage::Format_RGB32); }
// How many pixels of two pictures of one size differ beyond a small tolerance.
void ShotDifferences(const QImage &a, const QImage &b, int *count)
{
    *count = a.size() == b.size() ? 0 : -1;
    for (int y = 0; *count >= 0 && y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (ColorDistance(a.pixelColor(x, y), b.pixelColor(x, y)) > 24)
                ++*count;
}
// The ink of the title bar's caption.
QColor barColor(TVexlTitleForm &form)
{
    TVexlTitleBar *bar = form.TitleBar();
    return TextColorsIn(bar->grab().toImage(), bar->TextRect()).ink;
}

// A button of the form behind the message.
TVexlButton *addButton(TVexlTitleForm &form, TVexlButtonKind kind, const char *name, const char *caption, const QRect &geometry)
{
    auto *b = new TVexlButton(&form, kind);
    b->setObjectName(name);
    b->SetCaption(caption);
    b->setGeometry(geometry);
    return b;
}
} // namespace

TEST_F(MessageFormTest, FormsBehindAModalMessageLookDisabledUntilItCloses)
{
    SafetyNet(10000);
    TVexlTitleForm behind, off, lit;
    int customized = 0;
    CountingCustomizer counter(&customized);
    behind.AddCustomizer(&counter);
    for (TVexlTitleForm *f : {&behind, &off, &lit}) {
        f->SetCaption("Facturi emise");
        f->setGeometry(40, 40, 420, 200);
        f->show();
    }
    off.setEnabled(false);
    lit.TitleBar()->AllowGrayed = false; // a bar that never greys (the designer's)
    ASSERT_TRUE(WaitFor([&] { return behind.isVisible() && lit.isVisible(); }));
    const QColor before = barColor(behind);
    ASSERT_FALSE(behind.TitleBar()->Grayed());
    ASSERT_TRUE(off.TitleBar()->Grayed());

    bool blocked = false, grayed = false, offGrayed = false, litGrayed = true, modalGrayed = true;
    QColor during;
    int customizedWhileBlocked = -1;
    WhenModal([&](QWidget *w) {
        blocked = behind.BlockedByModal();
        grayed = behind.TitleBar()->Grayed();
        offGrayed = off.TitleBar()->Grayed();
        litGrayed = lit.TitleBar()->Grayed();
        customizedWhileBlocked = customized;
        during = barColor(behind);
        auto *message = qobject_cast<TVexlTitleForm *>(w);
        modalGrayed = message && message->TitleBar() && message->TitleBar()->Grayed();
        behind.grab().save(ScreenshotDir() + "/blocked-behind-message.png");
    });
    MessageDialogUnattended("Backup terminat.", "", mtInformation, btn(mbOK), mbOK);
    EXPECT_TRUE(blocked);
    EXPECT_TRUE(grayed) << "the form behind the message greys its title";
    EXPECT_GT(ColorDistance(before, during), 60) << before.name().toStdString() << " " << during.name().toStdString();
    EXPECT_GE(customizedWhileBlocked, 1) << "the customizers are told";
    EXPECT_TRUE(offGrayed);
    EXPECT_FALSE(litGrayed) << "a bar that never greys stays lit";
    EXPECT_FALSE(modalGrayed) << "the message itself is live";

    // The message gone, the look comes back, except on the form that is really disabled.
    ASSERT_TRUE(WaitFor([&] { return !behind.BlockedByModal(); }));
    EXPECT_FALSE(behind.TitleBar()->Grayed());
    EXPECT_LT(ColorDistance(before, barColor(behind)), 10);
    EXPECT_GT(customized, customizedWhileBlocked);
    EXPECT_TRUE(off.TitleBar()->Grayed());
    off.setEnabled(true);
    EXPECT_FALSE(off.TitleBar()->Grayed());
    behind.RemoveCustomizer(&counter);
}

// The buttons of a form behind a modal window take the look of a disabled form's buttons, as its title
// bar does, and each gets its own state back when the window goes: a button the program enabled in
// the meantime stays enabled.
TEST_F(MessageFormTest, RegisteredButtonsBehindAModalMessageLookDisabledUntilItCloses)
{
    SafetyNet(10000);
    TVexlTitleForm behind;
    behind.SetCaption("Facturi emise");
    behind.setGeometry(40, 40, 420, 200);
    auto *save = addButton(behind, mkOK, "BSalvez", "Salvez", QRect(20, 80, 110, 32));
    auto *del = addButton(behind, mkDelete, "BSterg", "Sterg", QRect(150, 80, 110, 32));
    del->setEnabled(false);
    behind.show();
    ASSERT_TRUE(WaitFor([&] { return behind.isVisible(); }));
    ASSERT_GE(behind.Botoane->Count(), 2);
    const QImage lit = ButtonShot(save);
    behind.setEnabled(false);
    const QImage greyed = ButtonShot(save);
    behind.setEnabled(true);
    ASSERT_TRUE(save->isEnabled());
    int litVsGreyed = 0;
    ShotDifferences(lit, greyed, &litVsGreyed);
    ASSERT_GT(litVsGreyed, 20) << "a disabled button looks other than an enabled one";

    QImage during;
    bool saveEnabled = true;
    WhenModal([&](QWidget *) {
        saveEnabled = save->isEnabled();
        during = ButtonShot(save);
        del->setEnabled(true); // the program's own change while the message is up
    });
    MessageDialogUnattended("Backup terminat.", "", mtInformation, btn(mbOK), mbOK);
    EXPECT_FALSE(saveEnabled);
    int duringVsGreyed = -1, duringVsLit = 0;
    ShotDifferences(during, greyed, &duringVsGreyed);
    ShotDifferences(during, lit, &duringVsLit);
    EXPECT_EQ(duringVsGreyed, 0) << "behind the message the button looks as on a disabled form";
    EXPECT_GT(duringVsLit, 20);

    ASSERT_TRUE(WaitFor([&] { return !behind.BlockedByModal(); }));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(del->isEnabled()) << "the change made while the message was up holds";
    int afterVsLit = -1;
    ShotDifferences(ButtonShot(save), lit, &afterVsLit);
    EXPECT_EQ(afterVsLit, 0);
}

// A button's own click asks through a message and then disables the button: once the message has
// gone the button stays disabled, as the handler left it.
TEST_F(MessageFormTest, AButtonItsHandlerDisablesAfterAMessageStaysDisabled)
{
    SafetyNet(10000);
    TVexlTitleForm behind;
    behind.SetCaption("Facturi emise");
    behind.setGeometry(40, 40, 420, 200);
    auto *del = addButton(behind, mkDelete, "BSterg", "Sterg", QRect(150, 80, 110, 32));
    bool blockedAfterMessage = false;
    del->OnClick = [&] {
        MessageDialogUnattended("Sters.", "", mtInformation, btn(mbOK), mbOK);
        blockedAfterMessage = behind.BlockedByModal();
        del->setEnabled(false); // nothing left to delete
    };
    behind.show();
    ASSERT_TRUE(WaitFor([&] { return behind.isVisible(); }));
    ASSERT_GE(behind.Botoane->Count(), 1);
    press(del);
    press(del, Qt::LeftButton, QEvent::MouseButtonRelease);
    ASSERT_TRUE(WaitFor([&] { return !behind.BlockedByModal(); }));
    QApplication::processEvents();
    EXPECT_FALSE(del->isEnabled()) << "blocked right after the message: " << blockedAfterMessage;
}
