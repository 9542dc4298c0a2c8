// The data-entry form around its templates: F7 and F8, the record and play panel, the right click
// that records a control, the playback on the first activation, hiding and destroying in record mode,
// the test-mode dump, and the recorder's hooks of the buttons.
#include "GridInstall.h"
#include "Recorder.h"
#include "RecorderSupport.h"
#include "VexlActiveControls.h"
#include "VexlButtons.h"
#include "VexlEditForm.h"
#include "VexlEvents.h"
#include "VexlGridServices.h"
#include "VexlImageSource.h"
#include "VexlPanels.h"
#include "WizardReplay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A playback panel that does not touch any control: it notes the name of each step it is given,
// lets the test look in through onStep, and returns 1. Its QObject parent owns it.
class FakePanel : public QObject, public IVexlAccelPanel {
public:
    explicit FakePanel(QObject *owner) : QObject(owner) {}
    bool PanelVisible() const override { return true; }
    int Execute(TRecordObj &step) override
    {
        // The name is noted before the callback, because a callback may destroy the form being
        // played; nothing of the panel is read after it returns.
        played << step.CtrlName;
        if (onStep)
            onStep(step);
        return 1;
    }
    QStringList played;
    std::function<void(TRecordObj &)> onStep;
};

// A navigator bar that reports no cancel and no edit button, so what is found under the mouse
// comes from its real child widgets.
class NavBar : public QWidget, public IVexlDefNavigatorBar {
public:
    using QWidget::QWidget;
    void SetDefaultTexts(const QString &, const QString &, const QString &, const QString &, const QString &,
                         const QString &, const QString &) override
    {
    }
    QAbstractButton *CancelButton() const override { return nullptr; }
    QAbstractButton *EditButton() const override { return nullptr; }
};

// A data-entry form of 500 by 300 with one edit and one radio group near its left side. The point
// (480, 280) lies outside both, and the tests use it as the form's empty part.
class WizardForm : public TVexlDBEditForm {
public:
    WizardForm()
    {
        setObjectName(QStringLiteral("FrmFact"));
        SetCaption(QStringLiteral("Factura"));
        setGeometry(100, 100, 500, 300);
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("EdPret"));
        edit->setGeometry(20, 60, 100, 20);
        group = new TVexlRadioGroup(this);
        group->setObjectName(QStringLiteral("RgTip"));
        group->setGeometry(20, 100, 200, 60);
        group->SetItems({QStringLiteral("A"), QStringLiteral("B")});
    }
    QLineEdit *edit;
    TVexlRadioGroup *group;
};

// Fixture for recording and playback. The hooks replace the option list, the records editor and
// the playback panel, and answer with members that a test can change between two steps.
class WizardReplayTest : public RecorderFixture {
protected:
    void SetUp() override
    {
        RecorderFixture::SetUp();
        CreateImageLibrary();
        // The member is read at the time of the call, so setting choice just before a key press is
        // enough.
        WizardHooks::ChooseFromList = [this](const WizardHooks::TListRequest &) { return choice; };
        // Notes whether the editor was opened before (true) or after (false) a recording, so the
        // list of calls also shows the order of events. The path and the name are left unchanged.
        WizardHooks::RunRecordsEditor = [this](bool before, QString &, QString &) {
            editorCalls << before;
            return before ? startAnswer : stopAnswer;
        };
        // The panel member stays null until a playback makes one, so a null pointer proves that
        // nothing was played.
        WizardHooks::MakeAccelPanel = [this](QWidget *owner) { return panel = new FakePanel(owner); };
        form = std::make_unique<WizardForm>();
    }
    void TearDown() override
    {
        // The form goes first, while the hooks and the replay are still in place for whatever its
        // destruction sets off.
        form.reset();
        UninstallWizardReplay();
        RecorderFixture::TearDown();
    }
    bool key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { return WizardKeyDown(form.get(), k, m); }
    // A recording of the price edit, saved as the current template.
    void recordPriceStep()
    {
        // The steps depend on their order: F7 starts recording, the edit must have the focus
        // because F8 records the focused control, and the second F7 stops. With choice 2 the text
        // "9" is stored as the step's default value, as the playback test checks. The mrCancel
        // answer at the stop ends the recording, and the template file is on disk afterwards.
        ASSERT_TRUE(key(Qt::Key_F7));
        form->edit->setFocus();
        form->edit->setText(QStringLiteral("9"));
        choice = 2;
        ASSERT_TRUE(key(Qt::Key_F8));
        stopAnswer = mrCancel;
        ASSERT_TRUE(key(Qt::Key_F7));
    }

    std::unique_ptr<WizardForm> form;
    FakePanel *panel = nullptr;
    QList<bool> editorCalls;
    int startAnswer = mrOk, stopAnswer = mrCancel;
    int choice = 1;
};

} // namespace

TEST_F(WizardReplayTest, F7StartsAndStopsRecording)
{
    form->show();
    EXPECT_TRUE(key(Qt::Key_F7));
    EXPECT_TRUE(form->VX_RecordMODE);
    EXPECT_TRUE(form->RecPanel->isVisible());
    EXPECT_EQ(form->RecPanel->Caption(), QStringLiteral("RecordMode: WIZZARD = Default;   Inregistreaza controlul cu < F8 >"));
    EXPECT_EQ(form->RecPanel->Color(), RecModeColor);
    EXPECT_TRUE(form->BRecord->isVisible());
    EXPECT_EQ(form->BRecord->toolTip(), QStringLiteral("STOP WIZZARD RECORD#< F7 >"));

    // Stopping with an empty recording still opens the editor; only its OK keeps recording.
    stopAnswer = mrOk;
    EXPECT_TRUE(key(Qt::Key_F7));
    EXPECT_EQ(editorCalls, (QList<bool>{true, false}));
    EXPECT_TRUE(form->VX_RecordMODE);
    stopAnswer = mrCancel;
    EXPECT_TRUE(key(Qt::Key_F7));
    EXPECT_FALSE(form->VX_RecordMODE);
    EXPECT_FALSE(form->RecPanel->isVisible());

    // A refused start leaves the form idle.
    startAnswer = mrCancel;
    EXPECT_TRUE(key(Qt::Key_F7));
    EXPECT_FALSE(form->VX_RecordMODE);
    EXPECT_FALSE(form->RecPanel->isVisible());
}

TEST_F(WizardReplayTest, KeysWithModifiersOrOnAKeylessFormAreNotTheWizards)
{
    // The wizard takes F7 and F8 without modifiers; false means that the key is left to others.
    EXPECT_FALSE(key(Qt::Key_F7, Qt::ShiftModifier));
    EXPECT_FALSE(key(Qt::Key_F8, Qt::ControlModifier));
    EXPECT_FALSE(key(Qt::Key_F9));
    // A form with this tag gives up the keys altogether, so even a plain F7 is refused and the
    // editor is not opened.
    form->SetTag(-999999);
    EXPECT_FALSE(key(Qt::Key_F7));
    EXPECT_TRUE(editorCalls.isEmpty());
}

TEST_F(WizardReplayTest, F8WithoutARecordingIsConsumedAndChangesNothing)
{
    // True is returned although nothing happens, so the key goes no further.
    EXPECT_TRUE(key(Qt::Key_F8));
    EXPECT_FALSE(form->VX_PlayMODE);
    EXPECT_FALSE(form->VX_RecordMODE);
    EXPECT_EQ(panel, nullptr) << "nothing to play, no panel made";
}

TEST_F(WizardReplayTest, RecordThenPlayBack)
{
    form->show();
    recordPriceStep();
    EXPECT_FALSE(form->VX_RecordMODE);
    // The recording object still exists after the recording has stopped and knows the file it was
    // saved to.
    TAccellObj *accel = FindAccelObj(form.get());
    ASSERT_TRUE(accel);
    EXPECT_TRUE(QFile::exists(accel->TableFile()));

    // F8 plays: the panel shows play mode while steps run, then everything ends.
    QString shownText;
    bool playing = false;
    WizardHooks::MakeAccelPanel = [&](QWidget *owner) {
        auto *p = new FakePanel(owner);
        p->onStep = [&](TRecordObj &step) {
            shownText = form->RecPanel->Caption();
            playing = form->VX_PlayMODE;
            EXPECT_EQ(step.Value, QStringLiteral("9"));
            EXPECT_TRUE(step.IsValueDefault);
        };
        panel = p;
        return p;
    };
    // Playback runs to its end within this call; the results can be checked right after it,
    // without an event loop.
    EXPECT_TRUE(key(Qt::Key_F8));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->played, QStringList{"EdPret"});
    EXPECT_EQ(shownText, QStringLiteral("PlayMode: WIZZARD = Default"));
    EXPECT_TRUE(playing);
    EXPECT_FALSE(form->VX_PlayMODE);
    EXPECT_FALSE(form->RecPanel->isVisible());
    EXPECT_TRUE(IsAccelPanel(form.get()));

    // In play mode F7 and F8 belong to others.
    form->VX_PlayMODE = true;
    EXPECT_FALSE(key(Qt::Key_F7));
    EXPECT_FALSE(key(Qt::Key_F8));
}

TEST_F(WizardReplayTest, KeysReachTheFormThroughTheApplicationFilter)
{
    InstallWizardReplay();
    form->show();
    QApplication::setActiveWindow(form.get());
    form->edit->setFocus();
    // Sent to the edit: the form's own key handler is not called by the test, so the mode can
    // change just through the application filter.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
    QApplication::sendEvent(form->edit, &press);
    EXPECT_TRUE(form->VX_RecordMODE);
    EXPECT_EQ(editorCalls, QList<bool>{true});
    // The stop button is the same as F7.
    stopAnswer = mrCancel;
    form->BRecord->click();
    EXPECT_FALSE(form->VX_RecordMODE);
}

TEST_F(WizardReplayTest, RightClickRecordsTheControlUnderTheMouse)
{
    form->show();
    const QPoint onEdit = form->edit->mapToGlobal(QPoint(5, 5));
    EXPECT_EQ(WizardControlAt(form.get(), onEdit), form->edit);
    // Takes the second radio button, made for item "B". It gets an object name of its own, so the
    // group is not chosen merely because the button is nameless.
    auto *radio = form->group->findChildren<TVexlRadioButton *>().value(1);
    ASSERT_TRUE(radio);
    radio->setObjectName(QStringLiteral("RbB"));
    EXPECT_EQ(WizardControlAt(form.get(), radio->mapToGlobal(QPoint(2, 2))), form->group) << "the group, not the button";
    QWidget *blank = WizardControlAt(form.get(), form->mapToGlobal(QPoint(480, 280)));
    EXPECT_EQ(blank, nullptr) << (blank ? blank->metaObject()->className() : "") << " "
                              << (blank ? blank->objectName().toStdString() : "");

    // Outside record mode nothing is recorded.
    WizardRightClick(form.get(), onEdit);
    EXPECT_EQ(FindAccelObj(form.get()), nullptr);

    InstallWizardReplay();
    ASSERT_TRUE(key(Qt::Key_F7));
    choice = 1;
    // The message carries screen coordinates, which is why the point was mapped to global first.
    SendVexlMessage(form.get(), WM_VEXL_RIGHTCLICK, onEdit.x(), onEdit.y());
    TAccellObj *accel = FindAccelObj(form.get());
    ASSERT_EQ(accel->AccelColl.size(), 1u);
    EXPECT_EQ(accel->AccelColl[0]->CtrlName, QStringLiteral("EdPret"));
    EXPECT_EQ(form->focusWidget(), form->edit) << "the recorded control becomes the active one";
    // A click on the empty form records nothing more.
    SendVexlMessage(form.get(), WM_VEXL_RIGHTCLICK, form->mapToGlobal(QPoint(480, 280)).x(),
                    form->mapToGlobal(QPoint(480, 280)).y());
    EXPECT_EQ(accel->AccelColl.size(), 1u);
}

// F7, then a right press and release on the control under the pointer, as the window system
// delivers them: the control is recorded and focused wherever the main window stands, also
// maximised with its left edge at the screen's left (or its frame just beyond it).
TEST_F(WizardReplayTest, RightPressInRecordModeRecordsTheControlUnderThePointer)
{
    InstallWizardReplay();
    // A main window for this test alone, because the position of the main window is what the cases
    // vary.
    QWidget main;
    main.setObjectName(QStringLiteral("Main"));
    // Takes the old main window when it is created, before the assignment below, and puts it back
    // on leaving the test, also when an ASSERT returns early. It is declared after the local
    // window, so it is destroyed first and MainForm does not keep pointing at a window that is
    // gone.
    struct RestoreMain {
        QPointer<QWidget> old = MainForm;
        ~RestoreMain() { MainForm = old; }
    } restoreMain;
    MainForm = &main;
    form->show();
    QApplication::setActiveWindow(form.get());
    auto *radio = form->group->findChildren<TVexlRadioButton *>().value(1);
    ASSERT_TRUE(radio);
    QKeyEvent f7(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
    // The key goes to the focused widget, or to the form itself when nothing has the focus.
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), &f7);
    ASSERT_TRUE(form->VX_RecordMODE);
    choice = 1;

    // Finds the widget at the screen point and sends it a press and a release, with the position
    // given both locally and globally. A point with no widget sends nothing. The events still
    // waiting are handled before it returns, so the checks see the finished result.
    const auto rightClick = [](const QPoint &global) {
        QWidget *under = QApplication::widgetAt(global);
        if (!under)
            return;
        const QPoint local = under->mapFromGlobal(global);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(under, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(under, &release);
        QApplication::processEvents();
    };
    struct Case {
        int mainLeft;
        QWidget *control; // pressed at its middle
        QString recorded;
        QWidget *focused;
    };
    // A press on the radio button is expected to record and focus its group. The left edges cover
    // the screen's edge (0), just beyond it (-8) and well inside (300).
    const QList<Case> cases = {
        {0, form->edit, QStringLiteral("EdPret"), form->edit},
        {0, radio, QStringLiteral("RgTip"), form->group},
        {-8, form->edit, QStringLiteral("EdPret"), form->edit},
        {300, radio, QStringLiteral("RgTip"), form->group},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mainLeft);
        SCOPED_TRACE(c.recorded.toStdString());
        main.setGeometry(c.mainLeft, 0, 800, 600);
        // Takes the focus away from the control of the previous case, so the focus check cannot
        // pass on what was left over.
        form->setFocus();
        const QPoint at = c.control->mapToGlobal(c.control->rect().center());
        // Makes sure the control is not covered; otherwise the click would go to another widget
        // and the case would test nothing.
        ASSERT_EQ(QApplication::widgetAt(at), c.control);
        TAccellObj *before = FindAccelObj(form.get());
        // Before the first recorded control there is no recording object, which counts as 0 steps.
        // Recording the same control again adds a new step, so the four cases leave four steps for
        // two controls.
        const size_t steps = before ? before->AccelColl.size() : 0;
        rightClick(at);
        TAccellObj *accel = FindAccelObj(form.get());
        ASSERT_TRUE(accel);
        ASSERT_EQ(accel->AccelColl.size(), steps + 1);
        EXPECT_EQ(accel->AccelColl.back()->CtrlName, c.recorded);
        // The focus may sit on a child, since focusing the group can pass it on to one of its
        // radio buttons.
        EXPECT_TRUE(c.focused == QApplication::focusWidget() || c.focused->isAncestorOf(QApplication::focusWidget()));
    }
    // A right click on the form's empty part records nothing, with the main window at 0 too.
    main.setGeometry(0, 0, 800, 600);
    const size_t steps = FindAccelObj(form.get())->AccelColl.size();
    rightClick(form->mapToGlobal(QPoint(480, 280)));
    EXPECT_EQ(FindAccelObj(form.get())->AccelColl.size(), steps);
}

TEST_F(WizardReplayTest, NavigatorBarGivesItsButtonUnderTheMouse)
{
    auto *bar = new NavBar(form.get());
    bar->setObjectName(QStringLiteral("Nav"));
    bar->setFocusPolicy(Qt::StrongFocus);
    bar->setGeometry(20, 200, 200, 30);
    auto *add = new QPushButton(bar);
    add->setObjectName(QStringLiteral("BtnAdd"));
    add->setFocusPolicy(Qt::NoFocus); // only the bar itself is found from the form
    add->setGeometry(0, 0, 40, 30);
    form->show();
    // At x 100 the point is to the right of the 40-wide button, so it lies on the bar itself.
    EXPECT_EQ(WizardControlAt(form.get(), bar->mapToGlobal(QPoint(100, 10))), bar);
    // Once the button can take the focus it is found in its own right, ahead of the bar that holds
    // it.
    add->setFocusPolicy(Qt::StrongFocus);
    EXPECT_EQ(WizardControlAt(form.get(), add->mapToGlobal(QPoint(5, 5))), add);
}

TEST_F(WizardReplayTest, FirstActivationPlaysWhenTheOpenerAskedForIt)
{
    form->show();
    // The first form records and saves the template. The second has the same name and caption, so
    // it finds the same file.
    recordPriceStep();
    form->hide();

    auto second = std::make_unique<WizardForm>();
    // Set before the form is shown, the play flag is a request from whoever opened the form; the
    // first activation carries it out.
    second->VX_PlayMODE = true;
    second->show();
    WizardFirstActivation(second.get());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->played, QStringList{"EdPret"});
    EXPECT_FALSE(second->VX_PlayMODE);
    // Raising the flag again shows that a later activation is told apart from the first and does
    // not repeat the steps.
    second->VX_PlayMODE = true;
    WizardFirstActivation(second.get());
    EXPECT_EQ(panel->played.size(), 1) << "only the first activation plays";

    // Without a recording the request just ends.
    QFile::remove(FindAccelObj(form.get())->TableFile());
    auto third = std::make_unique<WizardForm>();
    third->VX_PlayMODE = true;
    third->show();
    WizardFirstActivation(third.get());
    EXPECT_FALSE(third->VX_PlayMODE);
}

TEST_F(WizardReplayTest, HidingEndsRecordingWithoutSavingAndDestroyingSaves)
{
    InstallWizardReplay();
    form->show();
    ASSERT_TRUE(key(Qt::Key_F7));
    // Hiding ends the mode without opening the editor for the stop, so the list of calls holds
    // just the one from the start.
    form->hide();
    EXPECT_FALSE(form->VX_RecordMODE);
    EXPECT_EQ(editorCalls, QList<bool>{true}) << "no save on hide";

    form->show();
    ASSERT_TRUE(key(Qt::Key_F7));
    // The handler is called directly on a living form. The last false in the list is the editor
    // opened after a recording, which is the saving path.
    WizardFormDestroying(form.get());
    EXPECT_EQ(editorCalls, (QList<bool>{true, true, false})) << "destroying in record mode saves";
}

TEST_F(WizardReplayTest, KillWizardEndsOnlyAPlayback)
{
    // Without play mode the call changes nothing, so the record flag set here survives it. It is
    // still set when the second call comes with play mode on, and that call clears both flags.
    form->VX_RecordMODE = true;
    WizardKillWizard(form.get());
    EXPECT_TRUE(form->VX_RecordMODE);
    form->VX_PlayMODE = true;
    WizardKillWizard(form.get());
    EXPECT_FALSE(form->VX_PlayMODE);
    EXPECT_FALSE(form->VX_RecordMODE);
}

TEST_F(WizardReplayTest, TestModeDumpWritesEachFormOnce)
{
    // The lists and the counter are global and outlive a test, so the dump must start from empty
    // ones or the form could count as already written.
    DumpedFormNames.Clear();
    VomitRepeats = 0;
    DumpedToolbarLines.Clear();
    auto *bar = new NavBar(form.get());
    bar->setObjectName(QStringLiteral("Nav"));
    auto *ok = new QPushButton(form.get());
    ok->setObjectName(QStringLiteral("BOk"));

    WizardVomitaControale(form.get());
    EXPECT_TRUE(memo.lines.isEmpty()) << "only in test mode with generation";
    TestMode = GenerateMode = true;
    WizardVomitaControale(form.get());
    // Five opening lines and three closing ones are the least a dump can have; the slices below
    // rely on it.
    ASSERT_GE(memo.lines.size(), 8);
    EXPECT_EQ(memo.lines.mid(0, 5), (QStringList{" ", "Procedure FrmFact(ObjName, Valoare, Obs : String);",
                                                 "Var Obj: OBjects;", "begin ", "  Case ObjName of "}));
    EXPECT_EQ(memo.lines.mid(memo.lines.size() - 3),
              (QStringList{"  end;", "  SolveObj(Obj, Obj.ClassName, Valoare, Obs);", "end; "}));
    // What lies between the opening and the closing lines: a memo of 11 lines, for example, leaves
    // 3 object lines starting at index 5.
    const QStringList objects = memo.lines.mid(5, memo.lines.size() - 8);
    EXPECT_TRUE(objects.contains(QStringLiteral("      'EDPRET' :\t Obj := Aliases.VXL.FrmFact.EdPret;   // QLineEdit")));
    EXPECT_TRUE(objects.contains(QStringLiteral("      'RGTIP' :\t Obj := Aliases.VXL.FrmFact.RgTip;   // TVexlRadioGroup")));
    EXPECT_TRUE(objects.contains(QStringLiteral("      'BOK' :\t Obj := Aliases.VXL.FrmFact.BOk;   // QPushButton")));
    // The object lines must already be in order, ignoring case, so sorting a copy must not change
    // them.
    QStringList sorted = objects;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(objects, sorted);
    // The bar reports no buttons of its own, so its toolbar line has an empty name between the
    // quotes.
    EXPECT_EQ(DumpedToolbarLines.Items(), QStringList{"    '': MyBtn := Aliases.VXL.FrmFact.Nav;"});

    const int lines = memo.lines.size();
    // The form's name is already noted, so a second dump writes no line and just raises the repeat
    // counter.
    WizardVomitaControale(form.get());
    EXPECT_EQ(memo.lines.size(), lines);
    EXPECT_EQ(VomitRepeats, 1);

    // In this mode a short line with the form's name is written even for a form that was dumped
    // before.
    VomitNamesOnly = true;
    WizardVomitaControale(form.get());
    EXPECT_EQ(memo.lines.last(), QStringLiteral("= FrmFact"));
    VomitNamesOnly = false;
    DumpedFormNames.Clear();
    DumpedToolbarLines.Clear();
}

TEST_F(WizardReplayTest, ButtonClicksReachTheScriptAndPasswordsStayMasked)
{
    // The buttons reach the recorder through these hooks, and ScriptRecording must be on as well.
    InstallRecorderHooks();
    ScriptRecording = true;
    form->show();
    auto *ok = new TVexlNiceButton(form.get());
    ok->setObjectName(QStringLiteral("BOk"));
    ok->SetCaption(QStringLiteral("&OK"));
    ok->show();
    ok->Click();
    // The caption goes into the script without its "&", so "&OK" is written as 'OK'.
    EXPECT_EQ(memo.lines.value(0), QStringLiteral("  ExecuteForm(Aliases.VXL.FrmFact,'BOk', 'Click', 'OK');"));

    auto *pass = new QLineEdit(form.get());
    pass->setObjectName(QStringLiteral("EdParola"));
    pass->setEchoMode(QLineEdit::Password);
    // The masking compares a line with this prefix to learn whether it belongs to the form, so the
    // cases are built on the same text.
    const QString formLine = RecordExecuteFormLineOfForm(form.get());
    // In the second case the value itself contains a quote and a comma: 'a', 'b' is replaced as a
    // whole and just the last argument, 'c', is kept. An edit without password echo keeps its
    // value, and a line without the form's prefix comes back unchanged.
    const struct {
        QString line, expected;
    } cases[] = {
        {formLine + "EdParola', 'Secret', 'Parola');", formLine + "EdParola', '*****', 'Parola');"},
        {formLine + "EdParola', 'a', 'b', 'c');", formLine + "EdParola', '*****', 'c');"},
        {formLine + "EdPret', '12', 'Pret');", formLine + "EdPret', '12', 'Pret');"},
        {"other line", "other line"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MaskRecordedPassword(form.get(), formLine, c.line), c.expected) << c.line.toStdString();

    // Through the hooks, as an edit writes its line.
    VexlButtonHooks::RecorderAppend(VexlButtonHooks::RecorderFormLine(form.get()) + "EdParola', 'Secret', 'Parola');");
    EXPECT_EQ(memo.lines.last(), formLine + "EdParola', '*****', 'Parola');");

    // No memo: no form line, so nothing is written.
    RecorderMemo = nullptr;
    EXPECT_TRUE(VexlButtonHooks::RecorderFormLine(form.get()).isEmpty());
    UninstallRecorderHooks();
}

TEST_F(WizardReplayTest, KeysOfOtherWindowsAndOfTheEditorAreNotRecorded)
{
    InstallWizardReplay();
    form->show();
    // A dialog the form owns keeps its own keys.
    QWidget dialog(form.get(), Qt::Window);
    auto *field = new QLineEdit(&dialog);
    dialog.show();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
    QApplication::sendEvent(field, &press);
    EXPECT_FALSE(form->VX_RecordMODE);
    EXPECT_TRUE(editorCalls.isEmpty());

    // The records editor is a data-entry form too, but F7 in it opens no editor over it. Its grid
    // comes from the grid library.
    InstallGrid();
    // Its key handler is called directly: F7 must be refused, and the editor must not enter record
    // mode itself.
    TVexlMemoEditFrm editor;
    EXPECT_FALSE(WizardKeyDown(&editor, Qt::Key_F7, Qt::NoModifier));
    EXPECT_FALSE(editor.VX_RecordMODE);
}

TEST_F(WizardReplayTest, PanelRightClickOpensTheTranslationInEditMode)
{
    // A static list can be used by the hook's lambda without a capture. It keeps its content
    // between runs of the test, hence the clear.
    static QList<QObject *> opened;
    opened.clear();
    SetEditControlTranslationHook([](QObject *c) { opened << c; });
    WizardPanelMouseDown(form->RecPanel, Qt::RightButton);
    EXPECT_TRUE(opened.isEmpty()) << "only in translation edit mode";
    TranslationEditMode = true;
    // The left button is tried first and must open nothing, so the list ends with the single entry
    // made by the right one.
    WizardPanelMouseDown(form->RecPanel, Qt::LeftButton);
    WizardPanelMouseDown(form->RecPanel, Qt::RightButton);
    // Both globals are put back before the check, so a failure does not leave them set for other
    // tests.
    TranslationEditMode = false;
    SetEditControlTranslationHook(nullptr);
    EXPECT_EQ(opened, QList<QObject *>{form->RecPanel});
}

TEST_F(WizardReplayTest, AFormThatGoesDuringPlaybackEndsItSafely)
{
    form->show();
    recordPriceStep();
    WizardHooks::MakeAccelPanel = [&](QWidget *owner) {
        auto *p = new FakePanel(owner);
        // The step itself destroys the form, which is the hardest moment for the playback: the
        // call that is running still has work to do for a form that no longer exists.
        p->onStep = [&](TRecordObj &) { form.reset(); };
        panel = p;
        return p;
    };
    // The plain pointer is needed because the owning one becomes null during the call. It must not
    // be used again afterwards. The key still counts as consumed.
    auto *raw = form.get();
    EXPECT_TRUE(WizardKeyDown(raw, Qt::Key_F8, Qt::NoModifier));
    EXPECT_FALSE(form);
}

// F7, then a right click on the price edit as the window system sends it to the form's window (the
// press brings the control's menu request with it): the edit is recorded and focused, and its edit menu
// opens neither over the recording question nor after it.
TEST_F(WizardReplayTest, RightClickInRecordModeOpensNoMenuOfTheRecordedControl)
{
    InstallWizardReplay();
    form->show();
    QApplication::setActiveWindow(form.get());
    QKeyEvent f7(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), &f7);
    ASSERT_TRUE(form->VX_RecordMODE);
    QStringList menus; // the menus open when the question is asked and once the click is over
    // The question is the first moment at which a menu could be open, so the hook looks for a
    // popup before it answers.
    WizardHooks::ChooseFromList = [&](const WizardHooks::TListRequest &) {
        if (QWidget *p = QApplication::activePopupWidget())
            menus << QStringLiteral("at the question: ") + QString::fromLatin1(p->metaObject()->className());
        return 1;
    };
    // The point is given in the form's coordinates, because the click goes to the form's window
    // and Qt finds the child itself.
    const QPoint at = form->edit->mapTo(form.get(), QPoint(5, 5));
    ASSERT_EQ(form->childAt(at), form->edit);
    // A click on the window handle takes Qt's window-system path, which also makes the menu
    // request. A mouse event sent straight to the edit would not bring that request, and the test
    // would pass without proving anything.
    QTest::mousePress(form->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(form->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
    // Gives a menu opened later from the event loop the time to appear.
    QTest::qWait(50);
    if (QWidget *p = QApplication::activePopupWidget()) {
        menus << QStringLiteral("after: ") + QString::fromLatin1(p->metaObject()->className());
        // A menu that did open is closed, so that it does not hold the mouse and keyboard for the
        // rest of the run.
        p->close();
    }
    EXPECT_TRUE(menus.isEmpty()) << menus.join(QStringLiteral(", ")).toStdString();
    TAccellObj *accel = FindAccelObj(form.get());
    ASSERT_TRUE(accel);
    // A single step shows that the press, the menu request and the release together record the
    // control once.
    ASSERT_EQ(accel->AccelColl.size(), 1u);
    EXPECT_EQ(accel->AccelColl.back()->CtrlName, QStringLiteral("EdPret"));
    EXPECT_EQ(QApplication::focusWidget(), form->edit);
}
