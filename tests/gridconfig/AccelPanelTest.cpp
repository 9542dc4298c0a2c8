// The wizard panel playing template steps on a data-entry form: buttons and tab pages at once, values
// written per step type with the panel's colour, the ways out of the window (back, close, Enter, Esc,
// double click, F8 and "Stop"), the window size, the fade-in values, the lookup's come-back handler,
// and the control back in its place after every step, also after a failure.
#include "TestScreenshots.h"
#include "DataSet.h"
#include "FormTemplates.h"
#include "Globals.h"
#include "GridInstall.h"
#include "GridWindowFixture.h"
#include "VexlAccelPanel.h"
#include "VexlButtons.h"
#include "VexlDBControls.h"
#include "VexlDBGrid.h"
#include "VexlDBLookup.h"
#include "VexlEditForm.h"
#include "VexlGridServices.h"
#include "VexlPanels.h"
#include "VexlTabCtrl32.h"
#include "WizardReplay.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

// gtest finds PrintTo by the namespace of the argument's type, and QString lives in the global
// one. So this overload stays outside the unnamed namespace below; moved inside, the lookup would
// miss it and failed comparisons would not show the plain quoted text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Makes a plain widget count as a navigator bar, so that a button parented to it can be told from
// an ordinary form button. It offers no Cancel or Edit button, and any user of the interface here
// gets null for both.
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

// Target form with one control for each kind of step the tests play. The steps are matched to
// controls and pages by object name, so names, geometries and captions set here are repeated as
// expected values further down. The child widgets belong to the form through their Qt parents; the
// members are plain pointers to them.
class PlayForm : public TVexlDBEditForm {
public:
    explicit PlayForm(TVexlDataSource *src)
    {
        setObjectName(QStringLiteral("FrmPlay"));
        setGeometry(100, 100, 700, 420);
        row = new QWidget(this);
        row->setGeometry(10, 40, 600, 30);
        // This control sits in a layout while the others have fixed geometries. It is the middle
        // item, at index 1 with stretch 2, and the failure test checks that exactly this slot and
        // stretch are restored after the control was lent to the panel.
        auto *lay = new QHBoxLayout(row);
        lay->setContentsMargins(0, 0, 0, 0);
        left = new QLineEdit(row);
        edit = new QLineEdit(row);
        edit->setObjectName(QStringLiteral("EdNume"));
        right = new QLineEdit(row);
        lay->addWidget(left);
        lay->addWidget(edit, 2);
        lay->addWidget(right);
        dbEdit = new TVexlDBActiveEdit(this);
        dbEdit->setObjectName(QStringLiteral("DbNume"));
        dbEdit->setGeometry(10, 80, 150, 22);
        dbEdit->SetDataSource(src);
        dbEdit->SetDataField(QStringLiteral("NUME"));
        check = new QCheckBox(QStringLiteral("Platit"), this);
        check->setGeometry(10, 110, 100, 20);
        combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("CbMoneda"));
        combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        combo->setGeometry(10, 140, 100, 22);
        lookup = new TVexlDBLookup(this);
        lookup->setObjectName(QStringLiteral("LkClient"));
        // This caption is what the panel shows as label for lookup steps that carry no label of
        // their own.
        lookup->SetCaption(QStringLiteral("Client"));
        lookup->setGeometry(10, 170, 200, 30);
        lookup->SetDataSource(src);
        lookup->SetDataField(QStringLiteral("COD"));
        button = new QPushButton(QStringLiteral("Calcul"), this);
        button->setGeometry(10, 210, 80, 24);
        nav = new NavBar(this);
        nav->setGeometry(10, 240, 300, 30);
        // Parented to the bar and not to the form. That parent is the only notable difference from
        // the "Calcul" button, and it decides that a step with an answer to give presses it
        // without a window.
        navButton = new QPushButton(QStringLiteral("Adauga"), nav);
        tabs = new QTabWidget(this);
        tabs->setGeometry(320, 80, 300, 200);
        // Created without a parent because addTab hands the page to the tab widget. Tab steps name
        // the page by its object name, "PagUnu" or "PagDoi", not by the tab's text.
        auto *p1 = new QWidget;
        p1->setObjectName(QStringLiteral("PagUnu"));
        auto *p2 = new QWidget;
        p2->setObjectName(QStringLiteral("PagDoi"));
        tabs->addTab(p1, QStringLiteral("Unu"));
        tabs->addTab(p2, QStringLiteral("Doi"));
        // At 600 by 24 this is wider than the panel's smallest window allows, so playing it must
        // give a window of 630 by 200.
        wide = new QLineEdit(this);
        wide->setGeometry(10, 300, 600, 24);
        grid = new TVexlDBGrid(this);
        grid->setObjectName(QStringLiteral("GrdPoz"));
        grid->setGeometry(10, 330, 400, 80);
        grid->SetHasRefreshButton(false);

        // The program's own data-aware controls and page control.
        dbRadio = new TVexlDBActiveRadioGroup(this);
        dbRadio->setObjectName(QStringLiteral("RgMarime"));
        dbRadio->setGeometry(420, 290, 120, 80);
        dbRadio->setTitle(QStringLiteral("Marime"));
        dbRadio->SetItems({QStringLiteral("Mic"), QStringLiteral("Mediu"), QStringLiteral("Mare")});
        // Runs parallel to the items: position 2, "Mare", stands for the field value 30. A step
        // for this group therefore carries "30" and not the index, unlike the unbound group, whose
        // step value is the index itself.
        dbRadio->SetValues({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")});
        dbRadio->SetDataSource(src);
        dbRadio->SetDataField(QStringLiteral("MARIME"));
        dbCombo = new TVexlDBActiveCombo(this);
        dbCombo->setObjectName(QStringLiteral("CbCuloare"));
        dbCombo->setGeometry(120, 140, 100, 22);
        dbCombo->SetStyle(csDropDownList);
        // With translation on, the part before "==" is what the field stores and the part after it
        // is what the user sees: the field holds "V" while the box shows "Verde".
        dbCombo->SetItems({QStringLiteral("A==Alb"), QStringLiteral("R==Rosu"), QStringLiteral("V==Verde")});
        dbCombo->SetTranslateValue(true);
        dbCombo->SetDataSource(src);
        dbCombo->SetDataField(QStringLiteral("CULOARE"));
        dbCheck = new TVexlDBActiveCheckBox(this);
        dbCheck->setObjectName(QStringLiteral("CkAchitat"));
        dbCheck->setText(QStringLiteral("Achitat"));
        dbCheck->setGeometry(120, 110, 100, 20);
        // The field receives these texts, not the "1" or "0" of a step. Both fit the two
        // characters that ACHITAT has in the fixture's table.
        dbCheck->SetValueChecked(QStringLiteral("DA"));
        dbCheck->SetValueUnchecked(QStringLiteral("NU"));
        dbCheck->SetDataSource(src);
        dbCheck->SetDataField(QStringLiteral("ACHITAT"));
        radio = new TVexlRadioGroup(this);
        radio->setObjectName(QStringLiteral("RgPlata"));
        radio->setGeometry(550, 290, 120, 60);
        radio->setTitle(QStringLiteral("Plata"));
        radio->SetItems({QStringLiteral("Numerar"), QStringLiteral("Card")});
        pages = new TVexlTabCtrl32(this);
        pages->setObjectName(QStringLiteral("PcDoc"));
        pages->setGeometry(420, 10, 260, 60);
        antet = new TVexlTabSheet(pages);
        antet->setObjectName(QStringLiteral("TsAntet"));
        antet->SetCaption(QStringLiteral("Antet"));
        linii = new TVexlTabSheet(pages);
        linii->setObjectName(QStringLiteral("TsLinii"));
        linii->SetCaption(QStringLiteral("Linii"));
        // Start on the first page so that a step switching to "TsLinii" has a visible effect.
        pages->SetActivePage(antet);
    }
    QWidget *row;
    QLineEdit *left, *edit, *right, *wide;
    TVexlDBActiveEdit *dbEdit;
    QCheckBox *check;
    QComboBox *combo;
    TVexlDBLookup *lookup;
    QPushButton *button, *navButton;
    NavBar *nav;
    QTabWidget *tabs;
    TVexlDBGrid *grid;
    TVexlDBActiveRadioGroup *dbRadio;
    TVexlDBActiveCombo *dbCombo;
    TVexlDBActiveCheckBox *dbCheck;
    TVexlRadioGroup *radio;
    TVexlTabCtrl32 *pages;
    TVexlTabSheet *antet, *linii;
};

// What the window showed while a step waited.
struct Seen {
    // Stays false when a step is finished without opening the window, since play resets the whole
    // record before each step and fills it only while the panel is visible.
    bool shown = false;
    TColor color = 0;
    QString label;
    // Parent of the step's control during the wait, which shows whether the control was moved into
    // the panel. Null if the control was already gone.
    QWidget *parent = nullptr;
    QSize size;
};

// Sets up a one-record table, a data source, the form bound to them and the panel that serves the
// form. Tests build a step with stepFor, run it with play and then look at the return value, at
// what was seen during the wait and at the state of the form.
class AccelPanelTest : public GridWindowTest {
protected:
    void SetUp() override
    {
        GridWindowTest::SetUp();
        // The flag is global and suppresses playback while it is on, so it is cleared before the
        // test and again in TearDown, whatever the test did with it.
        ScriptRecording = false;
        InstallGrid();
        // COD is a 64-bit field because one step writes 6000000000, which does not fit in 32 bits.
        // The other fields match the stored values that the bound controls are configured with.
        t.FieldDefs = {{"NUME", TFieldType::String, 30}, {"COD", TFieldType::LargeInt}, {"MARIME", TFieldType::Integer},
                       {"CULOARE", TFieldType::String, 10}, {"ACHITAT", TFieldType::String, 2}};
        t.CreateDataSet();
        // The bound controls need a current record to write to.
        t.Append();
        src.SetDataSet(&t);
        form = std::make_unique<PlayForm>(&src);
        // The form has to be visible and its events handled before a step runs: the layout row
        // gets its real geometry only then, and the tests compare visibility and geometry before
        // and after.
        form->show();
        QApplication::processEvents();
        // The tests reach into members of the concrete panel class, so the wizard's general result
        // is cast down. The pointer is only borrowed; the fixture does not delete it.
        panel = dynamic_cast<TVexlAccelPanelFrm *>(GetAccelPanel(form.get()));
        ASSERT_NE(panel, nullptr);
        // Turns the fade-in off, so the window does not start its blend timer. The fade test
        // switches it back on for itself.
        panel->FaraBlend = true;
    }
    void TearDown() override
    {
        // The form goes while the table and the data source still exist, because its bound
        // controls refer to them. The panel pointer must not be used after this point.
        form.reset();
        ScriptRecording = false;
        WizardHooks::MakeAccelPanel = nullptr;
        GridWindowTest::TearDown();
    }
    // Builds a step by hand, as if loaded from a template. isDefault says that value is to be
    // written into the control; modify says that the user has an answer to give, so the window
    // waits instead of going on by itself.
    TRecordObj stepFor(QObject *ctrl, recType kind, const QString &value = QString(), bool isDefault = false,
                       bool modify = false)
    {
        TRecordObj s;
        s.Ctrl = ctrl;
        s.CtrlName = ctrl->objectName();
        s.CtrlType = kind;
        s.Value = value;
        s.IsValueDefault = isDefault;
        s.IsValueModify = modify;
        return s;
    }
    // Plays the step; while the window is up, notes what it shows and runs act (nothing: the window
    // must close by itself). A window left open is closed after a while so that a failure cannot hang.
    int play(TRecordObj &step, const std::function<void(TVexlAccelPanelFrm *)> &act = {}, TVexlAccelPanelFrm *on = nullptr)
    {
        // Uses the fixture's panel unless the caller names another one.
        TVexlAccelPanelFrm *p = on ? on : panel;
        seen = Seen();
        // Queued before Execute because Execute blocks while the window is open; the check then
        // runs inside the window's own event loop. The control is held by a QPointer, as it may be
        // deleted before the check runs, and the panel as context drops the call if the panel goes
        // first.
        QTimer::singleShot(0, p, [this, p, act, control = QPointer<QObject>(step.Ctrl)] {
            // Reached with no window when the step was done at once. Leaving early keeps seen at
            // its reset values.
            if (!p->isVisible())
                return;
            seen.shown = true;
            seen.color = p->PData->Color();
            seen.label = p->BLabel->Caption();
            seen.parent = control ? qobject_cast<QWidget *>(control.data())->parentWidget() : nullptr;
            seen.size = p->size();
            // Comes last, after everything is noted, because act normally closes the window and
            // the control then leaves the panel.
            if (act)
                act(p);
        });
        // Local to the call, so it is destroyed on return and cannot fire into a later step's
        // window.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, p, [p] {
            if (p->isVisible())
                p->done(mrAbort);
        });
        guard.start(3000);
        const int result = p->Execute(step);
        QApplication::processEvents(); // a step done without the window leaves its check behind
        return result;
    }

    // Declared before the data source and the form, so it is destroyed after them.
    TVexlMemTable t;
    TVexlDataSource src;
    std::unique_ptr<PlayForm> form;
    TVexlAccelPanelFrm *panel = nullptr;
    Seen seen;
};

} // namespace

// Steps that need no window are recognised by seen.shown staying false together with the effect on
// the form; the counters tell a single press from a double one.
TEST_F(AccelPanelTest, ButtonsAndTabPagesAreDoneAtOnce)
{
    int clicks = 0, navClicks = 0;
    QObject::connect(form->button, &QPushButton::clicked, [&] { ++clicks; });
    QObject::connect(form->navButton, &QPushButton::clicked, [&] { ++navClicks; });

    TRecordObj plain = stepFor(form->button, recButton);
    EXPECT_EQ(play(plain), 1);
    EXPECT_FALSE(seen.shown);
    EXPECT_EQ(clicks, 1);

    // A navigator button is pressed at once even when the step says the user answers it.
    TRecordObj nav = stepFor(form->navButton, recButton, QString(), false, true);
    EXPECT_EQ(play(nav), 1);
    EXPECT_FALSE(seen.shown);
    EXPECT_EQ(navClicks, 1);

    TRecordObj tab = stepFor(form->tabs, recTab, QStringLiteral("PagDoi"));
    EXPECT_EQ(play(tab), 1);
    EXPECT_FALSE(seen.shown);
    EXPECT_EQ(form->tabs->currentWidget()->objectName(), QStringLiteral("PagDoi"));
    // A page name that matches nothing still counts as done, with result 1, and leaves the current
    // page alone, so playback is not held up by it.
    TRecordObj missing = stepFor(form->tabs, recTab, QStringLiteral("PagNicio"));
    EXPECT_EQ(play(missing), 1);
    EXPECT_EQ(form->tabs->currentWidget()->objectName(), QStringLiteral("PagDoi"));
    // The program's own page control.
    TRecordObj page = stepFor(form->pages, recTab, QStringLiteral("TsLinii"));
    EXPECT_EQ(play(page), 1);
    EXPECT_FALSE(seen.shown);
    EXPECT_EQ(form->pages->ActivePage(), form->linii);
    TRecordObj nowhere = stepFor(form->pages, recTab, QStringLiteral("PagNicio"));
    EXPECT_EQ(play(nowhere), 1);
    EXPECT_EQ(form->pages->ActivePage(), form->linii);

    // Any other button step with an answer to give opens the window and presses the button there.
    TRecordObj answered = stepFor(form->button, recButton, QString(), false, true);
    // A label in the step takes precedence over the texts the panel would otherwise choose.
    answered.sLabel = QStringLiteral("Calculeaza totalul");
    EXPECT_EQ(play(answered, [](TVexlAccelPanelFrm *p) { QTimer::singleShot(0, p, [p] { p->BContinua->click(); }); }), 1);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.label, QStringLiteral("Calculeaza totalul"));
    // One press came from the plain step at the top and one from this window, so the answered step
    // pressed the button exactly once.
    EXPECT_EQ(clicks, 2);
}

// Each table row is one step played on the same form and record. The loop checks the panel's look
// during the wait, the value written, and that the control is back where it was.
TEST_F(AccelPanelTest, ValuesAreWrittenPerStepType)
{
    const auto continua = [](TVexlAccelPanelFrm *p) { p->BContinua->click(); };
    struct Case {
        const char *name;
        QObject *ctrl;
        recType kind;
        const char *value;
        // Also decides how the window is closed: with true the test presses "Continua", with false
        // no action is given and the panel has to go on by itself.
        bool modify;
        TColor color;
        const char *label;
        // Reads the result back from the field or control after the step. For most bound controls
        // it looks at both, so a value that reached the display but not the record is noticed.
        std::function<bool()> written;
    };
    // The filled colour is expected where the step brought a usable value. A lookup text that is
    // no number gives the neutral colour, although the field ends up as 0 and not null.
    const TColor green = TVexlAccelPanelFrm::FilledColor, neutral = TVexlAccelPanelFrm::DataColor;
    // Order matters where two rows share a control. The check box is first set, leaving "DA" in
    // the field, so that the "0" row has something to change to "NU"; likewise the lookup goes
    // from 0 to 6000000000.
    const Case cases[] = {
        {"plain edit", form->edit, recEdit, "Ion", false, green, "Rezolva pasul curent:",
         [&] { return form->edit->text() == QLatin1String("Ion"); }},
        {"bound edit", form->dbEdit, recEdit, "Maria", false, green, "Rezolva pasul curent:",
         [&] { return t.FieldByName("NUME")->AsString() == QLatin1String("Maria"); }},
        {"check box", form->check, recCheckbox, "1", true, green, "Platit", [&] { return form->check->isChecked(); }},
        {"combo", form->combo, recCombobox, "2", true, green, "Rezolva pasul curent:",
         [&] { return form->combo->currentIndex() == 2; }},
        {"lookup, not a number", form->lookup, recLookup, "abc", false, neutral, "Client",
         [&] { return !t.FieldByName("COD")->IsNull() && t.FieldByName("COD")->AsLargeInt() == 0; }},
        {"lookup, 64-bit code", form->lookup, recLookup, "6000000000", false, green, "Client",
         [&] { return t.FieldByName("COD")->AsLargeInt() == 6000000000LL; }},
        {"bound radio group", form->dbRadio, recRadio, "30", true, green, "Marime",
         [&] { return t.FieldByName("MARIME")->AsInteger() == 30 && form->dbRadio->ItemIndex() == 2; }},
        {"bound combo", form->dbCombo, recCombobox, "V", true, green, "Rezolva pasul curent:",
         [&] { return t.FieldByName("CULOARE")->AsString() == QLatin1String("V") && form->dbCombo->currentText() == QLatin1String("Verde"); }},
        {"plain radio group", form->radio, recRadio, "1", true, green, "Plata",
         [&] { return form->radio->ItemIndex() == 1; }},
        // The box writes its own texts: "1" from the step is no value of the field.
        {"bound check box", form->dbCheck, recCheckbox, "1", true, green, "Achitat",
         [&] { return t.FieldByName("ACHITAT")->AsString() == QLatin1String("DA") && form->dbCheck->Checked(); }},
        {"bound check box, off", form->dbCheck, recCheckbox, "0", true, green, "Achitat",
         [&] { return t.FieldByName("ACHITAT")->AsString() == QLatin1String("NU") && !form->dbCheck->Checked(); }},
    };
    for (const Case &c : cases) {
        auto *w = qobject_cast<QWidget *>(c.ctrl);
        QWidget *parent = w->parentWidget();
        // Taken before the step, as the control is moved and may be resized while the panel holds
        // it.
        const QRect geometry = w->geometry();
        TRecordObj step = stepFor(c.ctrl, c.kind, QString::fromLatin1(c.value), true, c.modify);
        // Edit and lookup steps without an answer to give go on by themselves.
        EXPECT_EQ(play(step, c.modify ? std::function<void(TVexlAccelPanelFrm *)>(continua) : nullptr), 1) << c.name;
        EXPECT_TRUE(seen.shown) << c.name;
        EXPECT_EQ(seen.parent, panel->PData) << c.name;
        EXPECT_EQ(seen.color, c.color) << c.name;
        EXPECT_EQ(seen.label, QString::fromLatin1(c.label)) << c.name;
        EXPECT_TRUE(c.written()) << c.name;
        EXPECT_EQ(w->parentWidget(), parent) << c.name;
        // A control in the row has its geometry set by the layout, so only those with a fixed
        // place must return to the very same rectangle.
        if (parent != form->row) {
            EXPECT_EQ(w->geometry(), geometry) << c.name;
        }
        EXPECT_TRUE(w->isVisible()) << c.name;
        EXPECT_FALSE(panel->isVisible()) << c.name;
    }
    // No default value: nothing is written and the panel stays neutral.
    form->edit->setText(QStringLiteral("scris"));
    // The same edit as in the first row, but with no value marked as default. The empty Value must
    // not be taken for a text to write, or "scris" would be wiped out.
    TRecordObj ask = stepFor(form->edit, recEdit, QString(), false, true);
    EXPECT_EQ(play(ask, continua), 1);
    EXPECT_EQ(seen.color, TVexlAccelPanelFrm::DataColor);
    EXPECT_EQ(form->edit->text(), QStringLiteral("scris"));
}

// Result -1 asks the player to go back one step and 1 to go on. Of the ways out in the table only
// "Inapoi" gives -1.
TEST_F(AccelPanelTest, BackGoesBackEveryOtherWayOutGoesOn)
{
    struct Case {
        const char *name;
        std::function<void(TVexlAccelPanelFrm *)> act;
        int result;
    };
    // Enter and Esc are sent to the hosted edit, not to the window, so the panel must catch keys
    // from a control it only borrows. Esc goes on like Enter; it does not cancel or go back. The
    // double click goes to the panel surface itself.
    const Case cases[] = {
        {"Inapoi", [](TVexlAccelPanelFrm *p) { p->BInapoi->click(); }, -1},
        {"close button", [](TVexlAccelPanelFrm *p) { p->BClose->click(); }, 1},
        {"Continua", [](TVexlAccelPanelFrm *p) { p->BContinua->click(); }, 1},
        {"Enter", [this](TVexlAccelPanelFrm *) { QTest::keyClick(form->edit, Qt::Key_Return); }, 1},
        {"Esc", [this](TVexlAccelPanelFrm *) { QTest::keyClick(form->edit, Qt::Key_Escape); }, 1},
        {"double click", [](TVexlAccelPanelFrm *p) { QTest::mouseDClick(p->PData, Qt::LeftButton, {}, QPoint(2, 2)); }, 1},
    };
    for (const Case &c : cases) {
        // Set again for each case, so that the check below proves that the way out left play mode
        // alone.
        form->VX_PlayMODE = true;
        TRecordObj step = stepFor(form->edit, recEdit, QString(), false, true);
        EXPECT_EQ(play(step, c.act), c.result) << c.name;
        EXPECT_TRUE(seen.shown) << c.name;
        EXPECT_TRUE(form->VX_PlayMODE) << c.name;
        EXPECT_EQ(form->edit->parentWidget(), form->row) << c.name;
    }
}

// Stopping also returns 1, the same as going on. The result alone does not tell them apart;
// whoever plays the steps has to look at VX_PlayMODE.
TEST_F(AccelPanelTest, F8AndStopEndPlayMode)
{
    const std::function<void(TVexlAccelPanelFrm *)> ways[] = {
        [this](TVexlAccelPanelFrm *) { QTest::keyClick(form->edit, Qt::Key_F8); },
        [](TVexlAccelPanelFrm *p) { p->BStop->click(); },
    };
    for (const auto &way : ways) {
        // The previous way has cleared the flag, so it is switched on again to show that this one
        // clears it too.
        form->VX_PlayMODE = true;
        TRecordObj step = stepFor(form->edit, recEdit, QString(), false, true);
        EXPECT_EQ(play(step, way), 1);
        EXPECT_TRUE(seen.shown);
        EXPECT_FALSE(form->VX_PlayMODE);
        EXPECT_EQ(form->edit->parentWidget(), form->row);
    }
    // F8 with a modifier is no stop.
    form->VX_PlayMODE = true;
    TRecordObj step = stepFor(form->edit, recEdit, QString(), false, true);
    // Shift+F8 must leave the window open, so "Continua" is pressed afterwards to end the wait.
    EXPECT_EQ(play(step, [this](TVexlAccelPanelFrm *p) {
                  QTest::keyClick(form->edit, Qt::Key_F8, Qt::ShiftModifier);
                  p->BContinua->click();
              }),
              1);
    EXPECT_TRUE(form->VX_PlayMODE);
}

TEST_F(AccelPanelTest, WindowSizeFollowsTheControl)
{
    // The window is the control plus 30 in width and 120 in height, but at least 500 by 200. So
    // 470 by 80 just meets the minimum, 471 by 81 gives 501 by 201, and 100 by 150 grows in height
    // only: 150 + 120 = 270.
    struct Case {
        QSize control, window;
    } cases[] = {{{600, 24}, {630, 200}}, {{100, 24}, {500, 200}}, {{470, 80}, {500, 200}},
                 {{471, 81}, {501, 201}}, {{100, 150}, {500, 270}}};
    for (const Case &c : cases)
        EXPECT_EQ(TVexlAccelPanelFrm::PanelSizeFor(c.control), c.window) << c.control.width() << "x" << c.control.height();

    ScreenshotLibrary library; // glyphs and faces as the program shows them
    TRecordObj step = stepFor(form->wide, recEdit, QString(), false, true);
    // Position of the control inside the panel, noted during the wait because afterwards the
    // control is back on the form.
    QPoint at;
    EXPECT_EQ(play(step, [&](TVexlAccelPanelFrm *p) {
                  at = form->wide->pos();
                  // The buttons share the strip beside "Stop".
                  EXPECT_EQ(p->BInapoi->width(), (p->Pbuttons->width() - 86) / 2);
                  EXPECT_EQ(p->BContinua->width(), (p->Pbuttons->width() - 86) / 2);
                  // QPixmap::save does not create folders. Its result is not checked, so a picture
                  // that could not be written does not fail the test.
                  QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
                  p->grab().save(QStringLiteral(VX_SCREENSHOT_DIR "/playback_panel.png"));
                  p->BContinua->click();
              }),
              1);
    // Confirms that the opened window really takes the size that the calculation gives for a 600
    // by 24 control.
    EXPECT_EQ(seen.size, QSize(630, 200));
    EXPECT_GE(at.x(), 5);
}

// Shows the panel directly, without a step, and drives the fade by hand to compare the exact
// sequence of values.
TEST_F(AccelPanelTest, FadeInRunsFromZeroToFull)
{
    panel->FaraBlend = false;
    panel->show();
    EXPECT_TRUE(panel->MsgTimer->isActive());
    EXPECT_EQ(panel->MsgTimer->interval(), 30);
    QList<int> values{panel->AlphaBlendValue()};
    // BlendTick is called instead of waiting for the timer. No events are processed in the loop,
    // so no real tick can slip in between. The bound of 20 ends the loop if the timer fails to
    // stop.
    for (int guard = 0; guard < 20 && panel->MsgTimer->isActive(); ++guard) {
        panel->BlendTick();
        values << panel->AlphaBlendValue();
    }
    // Each tick adds 50, and the last one is capped: 250 + 50 would be 300, so it becomes 255.
    // Reaching 255 also stops the timer and clears Arata.
    EXPECT_EQ(values, QList<int>({0, 50, 100, 150, 200, 250, 255}));
    EXPECT_FALSE(panel->MsgTimer->isActive());
    EXPECT_FALSE(panel->Arata);
    panel->hide();

    panel->FaraBlend = true;
    panel->show();
    EXPECT_FALSE(panel->MsgTimer->isActive());
    panel->hide();
}

TEST_F(AccelPanelTest, LookupComeBackClosesThePanelAndIsRestored)
{
    int previous = 0;
    // Installed before the step, so the panel finds a handler already in place and has to keep it
    // while it adds its own reaction.
    form->lookup->OnComeback = [&] { ++previous; };
    TRecordObj step = stepFor(form->lookup, recLookup, QString(), false, true);
    // The chooser coming back closes the window after the lookup's own handler.
    EXPECT_EQ(play(step, [this](TVexlAccelPanelFrm *) { form->lookup->OnComeback(); }), 1);
    EXPECT_TRUE(seen.shown);
    // The handler called during the wait ran the form's own one exactly once, and then the window
    // closed with result 1.
    EXPECT_EQ(previous, 1);
    ASSERT_TRUE(form->lookup->OnComeback);
    // Called again with no window open. The count going to 2 shows that the form's handler is in
    // place again and runs once per call, with nothing of the panel's left around it.
    form->lookup->OnComeback();
    EXPECT_EQ(previous, 2);
    EXPECT_EQ(form->lookup->parentWidget(), form.get());
}

TEST_F(AccelPanelTest, TheControlGoesBackAlsoAfterAFailure)
{
    // Back into its layout, between its neighbours.
    auto *lay = qobject_cast<QHBoxLayout *>(form->row->layout());
    TRecordObj step = stepFor(form->edit, recEdit, QString(), false, true);
    // Going back takes the same restoring path as going on, so the layout slot is checked after
    // this way out.
    EXPECT_EQ(play(step, [](TVexlAccelPanelFrm *p) { p->BInapoi->click(); }), -1);
    EXPECT_EQ(lay->indexOf(form->edit), 1);
    EXPECT_EQ(lay->stretch(1), 2);

    // A failure before the window opens still puts the control back.
    TRecordObj single = stepFor(form->check, recCheckbox);
    const QRect geometry = form->check->geometry();
    // ExecuteSingle hands the control to the callback before the window opens. The exception has
    // to reach the caller, and by then parent, geometry and visibility must be as before.
    EXPECT_THROW(TVexlAccelPanelFrm::ExecuteSingle(single, [](QWidget *) { throw std::runtime_error("refuz"); }),
                 std::runtime_error);
    EXPECT_EQ(form->check->parentWidget(), form.get());
    EXPECT_EQ(form->check->geometry(), geometry);
    EXPECT_TRUE(form->check->isVisible());

    // A control that goes while the step waits takes nothing with it.
    auto *gone = new QLineEdit(form.get());
    TRecordObj goneStep = stepFor(gone, recEdit, QString(), false, true);
    EXPECT_EQ(play(goneStep, [gone](TVexlAccelPanelFrm *p) {
                  delete gone;
                  p->BContinua->click();
              }),
              1);
}

TEST_F(AccelPanelTest, SingleAnswerWithAGridFillsTheWindow)
{
    // The configuration button is expected to exist after this call. It is a separate child of the
    // form, so it has to travel with the grid into the panel and back.
    form->grid->InitConfig(QStringLiteral("FrmPlay"), QStringLiteral("0"), QStringLiteral("?"));
    ASSERT_TRUE(form->grid->BConfig);
    QWidget *config = form->grid->BConfig;
    TRecordObj step = stepFor(form->grid, recGrid);
    bool before = false, inPanel = false, filled = false, buttonsHidden = false;
    // ExecuteSingle blocks, so the checks are queued beforehand. The panel it uses is not passed
    // out, hence it is found as the window that the grid sits in at that moment. Results go into
    // flags and are judged after the call.
    QTimer::singleShot(0, [&] {
        const auto *p = qobject_cast<TVexlAccelPanelFrm *>(form->grid->window());
        ASSERT_NE(p, nullptr);
        inPanel = config->parentWidget() == p->PData;
        filled = form->grid->geometry() == p->PData->rect();
        // A single answer has no step to go back to and no play to stop, so only "Continua" is
        // left and takes more than half of the button strip.
        buttonsHidden = p->BInapoi->isHidden() && p->BStop->isHidden() && p->BContinua->width() > p->Pbuttons->width() / 2;
        const_cast<TVexlAccelPanelFrm *>(p)->BContinua->click();
    });
    // The callback compares its argument with the grid, which shows that it receives the step's
    // own control.
    EXPECT_EQ(TVexlAccelPanelFrm::ExecuteSingle(step, [&](QWidget *c) { before = c == form->grid; }), 1);
    EXPECT_TRUE(before);
    EXPECT_TRUE(inPanel);
    EXPECT_TRUE(filled);
    EXPECT_TRUE(buttonsHidden);
    EXPECT_EQ(form->grid->parentWidget(), form.get());
    EXPECT_EQ(config->parentWidget(), form.get());
    EXPECT_EQ(form->grid->geometry(), QRect(10, 330, 400, 80));
}

TEST_F(AccelPanelTest, NothingIsPlayedWhileRecording)
{
    // Set only now, after SetUp has cleared it. Steps report 1, as if done, but must not touch the
    // form.
    ScriptRecording = true;
    int clicks = 0;
    QObject::connect(form->button, &QPushButton::clicked, [&] { ++clicks; });
    TRecordObj button = stepFor(form->button, recButton);
    // Has a default value and no answer to give, so outside recording it would write "x" by
    // itself. An empty text at the end therefore proves that it was skipped.
    TRecordObj edit = stepFor(form->edit, recEdit, QStringLiteral("x"), true, false);
    EXPECT_EQ(play(button), 1);
    EXPECT_EQ(play(edit), 1);
    EXPECT_EQ(TVexlAccelPanelFrm::ExecuteSingle(edit), 1);
    EXPECT_FALSE(seen.shown);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(form->edit->text().isEmpty());
}

TEST_F(AccelPanelTest, ThePlayerGoesBackAStepOnInapoi)
{
    TAccellObj accel(form.get());
    // Both steps ask for an answer, so each opens a window that waits for the timer below. The
    // holder owns the steps through unique_ptr.
    for (QWidget *c : {static_cast<QWidget *>(form->edit), static_cast<QWidget *>(form->wide)}) {
        auto step = std::make_unique<TRecordObj>(stepFor(c, recEdit, QString(), false, true));
        accel.AccelColl.push_back(std::move(step));
    }
    // Answers per window: on, back, on, on.
    QList<QWidget *> shown;
    // Traced: "on" leaves the first edit for the wide one, "back" returns from there to the first
    // edit, and two more "on" finish both. That makes four windows for two steps.
    QStringList answers{QStringLiteral("on"), QStringLiteral("back"), QStringLiteral("on"), QStringLiteral("on")};
    bool answered = false;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, panel, [&] {
        // The timer keeps firing while Execute blocks. The flag limits it to one answer per
        // window, since a second tick before the window is gone would use up the next answer.
        if (!panel->isVisible() || answered || !panel->RecObj)
            return;
        answered = true;
        shown << qobject_cast<QWidget *>(panel->RecObj->Ctrl.data());
        if (answers.isEmpty())
            panel->BStop->click(); // more windows than expected: the play ends
        else
            (answers.takeFirst() == QLatin1String("back") ? panel->BInapoi : panel->BContinua)->click();
    });
    // finished marks the end of one window, so the next one may be answered.
    const auto reset = QObject::connect(panel, &QDialog::finished, panel, [&] { answered = false; });
    answerer.start(5);
    form->VX_PlayMODE = true;
    accel.Execute(form->VX_PlayMODE);
    // The panel outlives this test body and the handler refers to the local flag, so the
    // connection has to be cut before the function returns.
    QObject::disconnect(reset);
    EXPECT_EQ(shown, QList<QWidget *>({form->edit, form->wide, form->edit, form->wide}));
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_EQ(form->wide->parentWidget(), form.get());
}

// Recorded on the real controls over the form's record, written to the template file, loaded by a
// fresh holder and played back on a record that changed meanwhile: every value comes back as it was.
TEST_F(AccelPanelTest, RecordedValuesComeBackOnPlayback)
{
    // Copies the global hooks before they are replaced. The destructor puts them back on every
    // exit, including the early return of a failed ASSERT, so later tests do not get the canned
    // answers.
    struct HooksBack {
        decltype(WizardHooks::ChooseFromList) chooser = WizardHooks::ChooseFromList;
        decltype(WizardHooks::RunRecordsEditor) editor = WizardHooks::RunRecordsEditor;
        ~HooksBack()
        {
            WizardHooks::ChooseFromList = chooser;
            WizardHooks::RunRecordsEditor = editor;
        }
    } hooksBack;
    // "Pagina curenta" for the page control, "Valoare implicita" / "Cod implicit" for the others.
    WizardHooks::ChooseFromList = [](const WizardHooks::TListRequest &r) { return r.Items.size() == 2 ? 1 : 2; };
    // Accepts the records editor at once, without a window and without changing the two texts it
    // is given.
    WizardHooks::RunRecordsEditor = [](bool, QString &, QString &) { return int(mrOk); };

    // Writes to the fields, not to the controls, and leaves it to the data source to bring the
    // bound controls along. The page control has no field and is switched directly.
    const auto setRecord = [this](int marime, const char *culoare, qint64 cod, const char *achitat, TVexlTabSheet *page) {
        t.FieldByName("MARIME")->SetValue(marime);
        t.FieldByName("CULOARE")->SetValue(QString::fromLatin1(culoare));
        t.FieldByName("COD")->SetValue(cod);
        t.FieldByName("ACHITAT")->SetValue(QString::fromLatin1(achitat));
        form->pages->SetActivePage(page);
    };
    setRecord(30, "V", 4711, "DA", form->linii);
    // The unbound group and combo are set by hand, as the record does not reach them.
    form->radio->SetItemIndex(1);
    form->combo->setCurrentIndex(2);
    // Recording reads the controls, so they must show the record's values first. These are ASSERTs
    // because the rest would prove nothing otherwise.
    ASSERT_EQ(form->dbRadio->ItemIndex(), 2);
    ASSERT_EQ(form->dbCombo->currentText(), QStringLiteral("Verde"));
    ASSERT_TRUE(form->dbCheck->Checked());
    ASSERT_EQ(form->lookup->KeyValue(), 4711);
    ASSERT_EQ(form->pages->ActivePage(), form->linii);

    // The same list is used for recording, for the expected number of steps and for the final
    // check of parents.
    QList<QWidget *> controls{form->dbRadio, form->dbCombo, form->dbCheck, form->radio, form->combo, form->lookup, form->pages};
    {
        // Lives in its own block, so it is gone before the player loads. What the player knows can
        // then only come from what Save wrote.
        TAccellObj recorder(form.get());
        ASSERT_TRUE(recorder.MakeStruct());
        for (QWidget *c : controls)
            recorder.DoRec(c);
        ASSERT_EQ(recorder.AccelColl.size(), size_t(controls.size()));
        EXPECT_EQ(recorder.Save(), mrOk);
    }

    // Each value differs from the recorded one: 30 becomes 10, "V" becomes "A", 4711 becomes 5,
    // and so on. A step that writes nothing would therefore show up in the checks at the end.
    setRecord(10, "A", 5, "NU", form->antet);
    form->radio->SetItemIndex(0);
    form->combo->setCurrentIndex(0);

    TAccellObj player(form.get());
    ASSERT_TRUE(player.Load());
    ASSERT_EQ(player.AccelColl.size(), size_t(controls.size()));
    bool pageShown = false;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, panel, [&] {
        if (!panel->isVisible() || !panel->RecObj)
            return;
        // Collected over all ticks, because the page step may come anywhere in the play and must
        // not have opened the window at any time.
        pageShown = pageShown || panel->RecObj->Ctrl == form->pages;
        // All windows get the same answer here, so no flag per window is needed as in the test
        // above.
        panel->BContinua->click();
    });
    answerer.start(5);
    form->VX_PlayMODE = true;
    player.Execute(form->VX_PlayMODE);
    answerer.stop();

    EXPECT_FALSE(pageShown) << "the page is switched without the window";
    EXPECT_EQ(t.FieldByName("MARIME")->AsInteger(), 30);
    EXPECT_EQ(form->dbRadio->ItemIndex(), 2);
    EXPECT_EQ(t.FieldByName("CULOARE")->AsString(), QStringLiteral("V"));
    EXPECT_EQ(form->dbCombo->currentText(), QStringLiteral("Verde"));
    EXPECT_EQ(t.FieldByName("ACHITAT")->AsString(), QStringLiteral("DA"));
    EXPECT_EQ(form->radio->ItemIndex(), 1);
    EXPECT_EQ(form->combo->currentIndex(), 2);
    EXPECT_EQ(t.FieldByName("COD")->AsLargeInt(), 4711);
    EXPECT_EQ(form->lookup->KeyValue(), 4711);
    EXPECT_EQ(form->pages->ActivePage(), form->linii);
    // None of the controls may remain in the panel after the whole play, whichever way its step
    // was done.
    for (QWidget *c : controls)
        EXPECT_EQ(c->parentWidget(), form.get()) << c->objectName().toStdString();
}
