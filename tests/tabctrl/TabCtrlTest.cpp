// The skinned page controls: tab sizes, disabled tabs and the selection rules, colours taken from the
// parent and the right click, face tinting, hot tracking, the recorder line, the designer's inserts,
// deletes and rubber band on sheets, and the menu variant's look.
#include "TestPixels.h"
#include "ControlHelpers.h"
#include "DesignerHooks.h"
#include "Globals.h"
#include "VexlButtons.h"
#include "VexlDesignObj.h"
#include "VexlImageSource.h"
#include "VexlMainWnd.h"
#include "VexlPanels.h"
#include "VexlTabCtrl32.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

// Drives the tab controls through setters and through mouse events sent straight to the widgets,
// then checks sizes, colours, callbacks and rendered pixels. The fixture builds a form that owns
// the controls and redirects the recorder hooks into a string list; its teardown resets hooks and
// globals, which outlive a test. A derived control exposes the face image and records the draw
// calls, and a fake design surface turns designer calls into strings. PrintTo stays in the global
// namespace, where QString lives, so that GoogleTest finds it by argument lookup and failures show
// readable text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Exposes the face work and records what each tab was drawn as.
class ProbeTab : public TVexlTabCtrl32 {
public:
    using TVexlTabCtrl32::TVexlTabCtrl32;
    struct Drawn {
        int index;
        bool enabled, hot, selected;
    };
    // Grows by one entry per drawn tab and is not emptied between renders, so indexes 0 to 2
    // describe the first render unless the test clears it beforehand.
    QVector<Drawn> drawn;
    // Handed out as a mutable reference so that a test can put its own image in place of the face
    // before tinting it.
    QImage &Face() { return FTabCtlFace; }
    void Tint() { TintTabFace(); }

protected:
    // Records the arguments first and then calls the base class, so the rendered pixels stay those
    // of the real control.
    void DrawTabFace(QPainter &painter, int Index, bool Enabled, bool Hot, bool Selected) override
    {
        drawn.append({Index, Enabled, Hot, Selected});
        TVexlTabCtrl32::DrawTabFace(painter, Index, Enabled, Hot, Selected);
    }
};

void SendMouse(QWidget *w, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // The buttons state tells what is held after the event: a release no longer holds its own
    // button. Moves report none held either, so the rubber band test drags without a held button
    // in the event.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton
                                                                                                       : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, mods);
    // sendEvent delivers at once, so the effects can be checked on the next line and the event may
    // live on the stack.
    QApplication::sendEvent(w, &e);
}

void Click(QWidget *w, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    SendMouse(w, QEvent::MouseButtonPress, pos, button);
    SendMouse(w, QEvent::MouseButtonRelease, pos, button);
}

QImage Render(QWidget *w)
{
    QImage img(w->size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels. The white fill gives a known ground wherever the widget
    // paints nothing.
    img.fill(Qt::white);
    // QWidget::render works on a widget that was never shown, which is why these tests can check
    // pixels without showing the fixture's form.
    w->render(&img);
    return img;
}

class TabCtrlTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, because the tab faces come from this library.
    static void SetUpTestSuite() { CreateImageLibrary(); }
    void SetUp() override
    {
        form = std::make_unique<QWidget>();
        form->setObjectName("FrmTest");
        form->resize(400, 300);
        // Stands in for the real form line: a widget named FrmTest gives "Form('FrmTest').Set('",
        // while a null or unnamed one gives an empty string.
        VexlButtonHooks::RecorderFormLine = [](QWidget *w) {
            return w && !w->objectName().isEmpty() ? QStringLiteral("Form('%1').Set('").arg(w->objectName()) : QString();
        };
        // Captures the fixture itself, which GoogleTest destroys after each test, so TearDown has
        // to remove this hook again.
        VexlButtonHooks::RecorderAppend = [this](const QString &line) { lines << line; };
    }
    void TearDown() override
    {
        // Deletes the form together with the controls still parented to it, so tests do not delete
        // what makeTabs returns, except where deletion is the thing tested.
        form.reset();
        VexlButtonHooks::RecorderFormLine = nullptr;
        VexlButtonHooks::RecorderAppend = nullptr;
        VexlButtonHooks::ChooseColorOnRightClick = nullptr;
        ScriptRecording = false;
        TranslationEditMode = false;
        DesignModeActive = false;
        // The one flag that goes back to true. The rubber band test turns it off, and a leftover
        // false would let a Ctrl press start a band in a later test.
        DesignSingleSelect = true;
        DesignDropKind = 0;
        // The surface set by the rubber band test is a local of that test, so the pointer must not
        // survive into the next one.
        DesignForm = nullptr;
        SetEditControlTranslationHook(nullptr);
    }
    // A control with pages captioned as given, 300 x 200 on the form.
    template <class T = TVexlTabCtrl32> T *makeTabs(const QStringList &captions, QWidget *parent = nullptr)
    {
        auto *tabs = new T(parent ? parent : form.get());
        tabs->setObjectName("Tab1");
        tabs->setGeometry(0, 0, 300, 200);
        for (const QString &c : captions) {
            // Constructing a sheet on the control already makes it a page. The first one becomes
            // active, so tests start with page 0 selected.
            auto *sheet = new TVexlTabSheet(tabs);
            sheet->SetCaption(c);
        }
        return tabs;
    }
    std::unique_ptr<QWidget> form;
    QStringList lines;
};

// A wanted height of 0 means the height comes from the face, here 34 for a face of 40. Other
// values are used as they are but never below 28: 5 becomes 28, while 30 and 50 stay.
TEST_F(TabCtrlTest, TabHeightFollowsTheFaceAndTheWantedHeight)
{
    auto *tabs = makeTabs({"Unu"});
    ASSERT_EQ(tabs->TabFace().height(), 40) << "the library's tab face";
    struct Case {
        int wanted, height;
    } cases[] = {{0, 34}, {5, 28}, {28, 28}, {30, 30}, {50, 50}};
    for (const Case &c : cases) {
        tabs->SetTabHSize(c.wanted);
        EXPECT_EQ(tabs->TabHeight(), c.height) << "TabHSize " << c.wanted;
        // The pages start 4 pixels below the tab row, so height 34 puts their top at 38.
        EXPECT_EQ(tabs->DisplayRect().top(), c.height + 4);
        // Compared directly after the setter, with no event processing between: changing the tab
        // height must lay out the pages at once.
        EXPECT_EQ(tabs->Pages(0)->geometry(), tabs->DisplayRect());
    }
}

TEST_F(TabCtrlTest, TabWidthSharesTheControlWidth)
{
    auto *tabs = makeTabs({"Unu", "Doi", "Trei"});
    // 300 pixels shared by three tabs give 100 each, and 2 of those are left as the gap: 98.
    EXPECT_EQ(tabs->TabWidth(), 98);
    // Tabs repeat every 100 pixels, so the third starts at 200 and covers x 200 to 297.
    EXPECT_EQ(tabs->TabRect(2), QRect(200, 0, 98, tabs->TabHeight()));
    EXPECT_EQ(tabs->IndexOfTabAt(QPoint(150, 10)), 1);
    // The same x as before, but below the tab row: a hit needs both coordinates inside a tab.
    EXPECT_EQ(tabs->IndexOfTabAt(QPoint(150, tabs->TabHeight() + 10)), -1);
    tabs->SetMultiLine(true);
    // With several lines a tab has a row to itself, so the full width less the gap remains: 300 -
    // 2 = 298.
    EXPECT_EQ(tabs->TabWidth(), 298);
    EXPECT_EQ(tabs->TabRect(2).top(), 2 * tabs->TabHeight());
    // Three rows of tabs now lie above the pages, and the 4 pixel distance is added once, not per
    // row.
    EXPECT_EQ(tabs->DisplayRect().top(), 3 * tabs->TabHeight() + 4);
    auto *empty = makeTabs({});
    // Without tabs there is nothing to share and no gap is taken off: the full 300, where a single
    // tab would give 298.
    EXPECT_EQ(empty->TabWidth(), 300);
    EXPECT_EQ(empty->TabIndex(), -1);
    EXPECT_EQ(empty->Caption(), QString());
}

TEST_F(TabCtrlTest, DisabledTabCannotBeSelectedAndDrawsGrayed)
{
    auto *tabs = makeTabs<ProbeTab>({"Unu", "Doi", "Trei"});
    int changes = 0;
    tabs->OnChange = [&] { ++changes; };
    tabs->Pages(1)->SetTabEnabled(false);

    // SetTabIndex returns the selected index, or -1 when it refuses. The two lines after it try
    // the other ways in: the page index setter and a click.
    EXPECT_EQ(tabs->SetTabIndex(1), -1);
    tabs->SetActivePageIndex(1);
    Click(tabs, tabs->TabRect(1).center());
    EXPECT_EQ(tabs->ActivePageIndex(), 0);
    // None of the three refused attempts may fire OnChange.
    EXPECT_EQ(changes, 0);
    // Indexes outside 0 to 2 are refused with the same -1 as a disabled tab.
    EXPECT_EQ(tabs->SetTabIndex(-1), -1);
    EXPECT_EQ(tabs->SetTabIndex(7), -1);

    EXPECT_EQ(tabs->SetTabIndex(2), 2);
    EXPECT_EQ(tabs->ActivePageIndex(), 2);
    EXPECT_EQ(changes, 1);
    // The form is never shown, so isVisible would be false for both pages. isVisibleTo asks
    // whether the page would show if the control did.
    EXPECT_TRUE(tabs->Pages(2)->isVisibleTo(tabs));
    EXPECT_FALSE(tabs->Pages(0)->isVisibleTo(tabs));

    Render(tabs);
    ASSERT_EQ(tabs->drawn.size(), 3);
    EXPECT_TRUE(tabs->drawn[0].enabled);
    EXPECT_FALSE(tabs->drawn[1].enabled);
    EXPECT_TRUE(tabs->drawn[2].selected);
    EXPECT_FALSE(tabs->drawn[0].selected);

    // The grayed caption is a grey: the button shadow's where that reads on the tab, else a darker
    // shade of it; never a colour, never lighter, and at least 3:1 on its tab.
    const QImage img = Render(tabs);
    const QColor shadow = ToQColor(static_cast<TColor>(0xFF000010));
    // The inset keeps the tab's edges out of the sample: tab 1 spans x 100 to 197, and the part
    // examined is 82 pixels wide from x 108.
    const TextColors grey = TextColorsIn(img, tabs->TabRect(1).adjusted(8, 6, -8, -4));
    // A grey has equal channels. The two differences together may reach 2, which leaves room for
    // rounding.
    EXPECT_LE(qAbs(grey.ink.red() - grey.ink.green()) + qAbs(grey.ink.green() - grey.ink.blue()), 2);
    EXPECT_LE(grey.ink.lightness(), shadow.lightness());
    EXPECT_GE(ContrastRatio(grey.ink, grey.back), 3.0);

    // While the window description is read every selection passes; while designing too.
    tabs->Loading = true;
    EXPECT_EQ(tabs->SetTabIndex(1), 1);
    tabs->Loading = false;
    // Goes back to page 0 first, so that the selection while designing is a real change and not a
    // repeat of the page already active.
    tabs->SetTabIndex(0);
    tabs->SetDesigning(true);
    EXPECT_EQ(tabs->SetTabIndex(1), 1);
}

// The handler answers through its reference argument. It reads allow afresh at each call, so
// flipping the variable is enough to let the same click pass the second time.
TEST_F(TabCtrlTest, ChangingCanBeRefusedOnlyForTheUsersClick)
{
    auto *tabs = makeTabs({"Unu", "Doi"});
    bool allow = false;
    tabs->OnChanging = [&](bool &a) { a = allow; };
    Click(tabs, tabs->TabRect(1).center());
    EXPECT_EQ(tabs->ActivePageIndex(), 0);
    allow = true;
    Click(tabs, tabs->TabRect(1).center());
    EXPECT_EQ(tabs->ActivePageIndex(), 1);
}

// The control has no outer colour until it paints. The first paint asks the parent, stores the
// answer in both MisterColor and Color, and rebuilds the face with it.
TEST_F(TabCtrlTest, ParentColourBecomesTheOuterColourAtTheFirstPaint)
{
    auto *panel = new TVexlPanel(form.get());
    panel->SetColor(0x00336699);
    auto *tabs = makeTabs({"Unu"}, panel);
    Render(tabs);
    EXPECT_EQ(tabs->MisterColor(), 0x00336699);
    EXPECT_EQ(tabs->Color(), 0x00336699);
    // The face was rebuilt: its corner has the outer colour.
    EXPECT_EQ(FromQColor(tabs->TabFace().pixelColor(0, 0)), 0x00336699);

    auto *plain = new QWidget(form.get());
    auto *other = makeTabs({"Unu"}, plain);
    Render(other);
    // A plain QWidget has no colour of this kind to offer, so the fixed light grey is used
    // instead.
    EXPECT_EQ(other->MisterColor(), 0xC0C0C0);

    // Nothing is painted (and nothing taken) without a selected tab.
    auto *empty = makeTabs({}, panel);
    Render(empty);
    // The panel does have a colour, but the value stays at 0, which stands for not yet set.
    EXPECT_EQ(empty->MisterColor(), 0);
}

TEST_F(TabCtrlTest, MiddleColourRulesAndPagesTakeThePageColour)
{
    auto *tabs = makeTabs({"Unu", "Doi"});
    tabs->SetColor(0x808080);
    // Setting the control colour alone must leave the outer colour unset, since the next step
    // derives it only from that state.
    ASSERT_EQ(tabs->MisterColor(), 0);
    tabs->SetMiddleColor(0x00E0F0F0);
    // The outer colour was still 0, so setting the middle one also fills it in: the control colour
    // darkened by 10.
    EXPECT_EQ(tabs->MisterColor(), DarkenColor(0x808080, 10));
    EXPECT_EQ(tabs->PageColor(), 0x00E0F0F0);
    // Page 1 is not the active page, which shows that the colour reaches hidden pages as well.
    EXPECT_EQ(tabs->Pages(1)->Color(), 0x00E0F0F0);
    EXPECT_EQ(FromQColor(tabs->TabFace().pixelColor(190, 20)), 0x00E0F0F0) << "selected tab body";

    // Equal middle and outer colours: the middle one becomes the lightened control colour.
    tabs->SetMisterColor(0x00E0F0F0);
    // The lightening starts from the control colour, still 0x808080, and not from the outer colour
    // just set.
    EXPECT_EQ(tabs->MiddleColor(), LightenColor(0x808080, 30));
    EXPECT_EQ(tabs->Pages(0)->Color(), LightenColor(0x808080, 30));
    EXPECT_TRUE(tabs->TitleFont().bold());
}

// The tint reads reference colours at fixed places in row 15 of the face, then replaces those
// colours wherever they occur in the image.
TEST_F(TabCtrlTest, TintingReplacesTheReferenceColoursByShades)
{
    auto *tabs = makeTabs<ProbeTab>({"Unu"});
    tabs->SetMiddleColor(0xD6D6D6);
    // Just large enough for the places read, the furthest being column 71 in row 15.
    QImage face(80, 20, QImage::Format_ARGB32);
    face.fill(Qt::black);
    const int columns[] = {1, 2, 3, 67, 71, 68, 69};
    // Gives the seven places seven different colours, 10 to 16, so that a mix-up shows. Column 67
    // is the fourth and gets 13, the value also put at (5, 5).
    for (int i = 0; i < 7; ++i)
        face.setPixelColor(columns[i], 15, QColor(10 + i, 10 + i, 10 + i));
    face.setPixelColor(5, 5, QColor(13, 13, 13)); // the same colour elsewhere changes too
    tabs->Face() = face;
    tabs->Tint();
    // M = 214, D = 173; white to M in quarters, M to D in a tenth and quarters, truncated.
    const struct {
        // The step is truncated, not the result. M to white is 41: a quarter is 10.25, cut to 10,
        // so column 1 gives 255 - 10 = 245. M to D is 41 too: a tenth is 4.1, so column 67 gives
        // 214 - 4 = 210.
        int column, value;
    } expected[] = {{1, 245}, {2, 235}, {3, 225}, {67, 210}, {71, 204}, {68, 194}, {69, 184}};
    for (const auto &e : expected)
        EXPECT_EQ(tabs->Face().pixelColor(e.column, 15), QColor(e.value, e.value, e.value)) << "column " << e.column;
    EXPECT_EQ(tabs->Face().pixelColor(5, 5), QColor(210, 210, 210));
    // Black is none of the reference colours, so it has to come through unchanged.
    EXPECT_EQ(tabs->Face().pixelColor(0, 0), QColor(Qt::black));

    tabs->Face() = QImage(10, 10, QImage::Format_ARGB32); // too small: nothing read outside
    tabs->Tint();
}

TEST_F(TabCtrlTest, HotTabFollowsTheMouse)
{
    auto *tabs = makeTabs<ProbeTab>({"Unu", "Doi", "Trei"});
    EXPECT_EQ(tabs->HotTab(), -1);
    // Sent directly to the control, so the result does not depend on whether Qt's mouse tracking
    // is on.
    SendMouse(tabs, QEvent::MouseMove, tabs->TabRect(1).center(), Qt::NoButton);
    EXPECT_EQ(tabs->HotTab(), 1);
    tabs->drawn.clear();
    Render(tabs);
    ASSERT_EQ(tabs->drawn.size(), 3);
    EXPECT_TRUE(tabs->drawn[1].hot);
    EXPECT_FALSE(tabs->drawn[0].hot);
    // This point lies below the tab row, where no tab is hit, so the hot tab is dropped though the
    // mouse is still over the control.
    SendMouse(tabs, QEvent::MouseMove, QPoint(10, 150), Qt::NoButton);
    EXPECT_EQ(tabs->HotTab(), -1);
    // Makes tab 2 hot first. Otherwise HotTab would already be -1 and the leave event would prove
    // nothing.
    SendMouse(tabs, QEvent::MouseMove, tabs->TabRect(2).center(), Qt::NoButton);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tabs, &leave);
    EXPECT_EQ(tabs->HotTab(), -1);
    tabs->setEnabled(false);
    SendMouse(tabs, QEvent::MouseMove, tabs->TabRect(0).center(), Qt::NoButton);
    EXPECT_EQ(tabs->HotTab(), -1);
}

// The line holds the control's name, the new index and a label. The label is the caption without &
// and #, so "&Do#i" becomes "Doi"; for an empty caption the tool tip is used.
TEST_F(TabCtrlTest, SelectionWritesTheRecorderLine)
{
    ScriptRecording = true;
    auto *tabs = makeTabs({"Unu", "&Do#i", ""});
    tabs->setToolTip("Sfat & #x");
    Click(tabs, tabs->TabRect(1).center());
    Click(tabs, tabs->TabRect(2).center());
    // Two clicks, two lines: building the control with recording on, including the activation of
    // its first page, wrote nothing.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "Form('FrmTest').Set('Tab1', '1', 'Doi'); //ActivePageIndex");
    // Dropping & from "Sfat & #x" leaves the spaces from both of its sides, hence the double
    // space.
    EXPECT_EQ(lines[1], "Form('FrmTest').Set('Tab1', '2', 'Sfat  x'); //ActivePageIndex");
    // Tries the two switches separately: first the flag with recording on, then recording off with
    // the flag cleared. Either one keeps the line from being written.
    tabs->FaraAddWiz = true;
    tabs->SetTabIndex(0);
    ScriptRecording = false;
    tabs->FaraAddWiz = false;
    tabs->SetTabIndex(1);
    EXPECT_EQ(lines.size(), 2);
}

TEST_F(TabCtrlTest, CaptionIsTheActivePagesCaption)
{
    auto *tabs = makeTabs({"Unu", "Doi"});
    tabs->SetTabIndex(1);
    EXPECT_EQ(tabs->Caption(), "Doi");
    // Writes through to the active page, and the Qt property of the same name has to give the same
    // answer.
    tabs->SetCaption("Altul");
    EXPECT_EQ(tabs->Pages(1)->Caption(), "Altul");
    EXPECT_EQ(tabs->property("Caption").toString(), "Altul");

    // Without an active page the control keeps the caption it was last given or read.
    auto *empty = makeTabs({});
    empty->SetCaption("Fara pagini");
    EXPECT_EQ(empty->Caption(), "Fara pagini");
    auto *sheet = new TVexlTabSheet(empty);
    sheet->SetCaption("Pagina");
    EXPECT_EQ(empty->Caption(), "Pagina") << "a page's caption wins once there is one";
    delete sheet;
    // The page is gone, but its caption remains on the control; it does not go back to "Fara
    // pagini".
    EXPECT_EQ(empty->Caption(), "Pagina");
}

TEST_F(TabCtrlTest, RightClickRecoloursAndTranslationEditing)
{
    auto *tabs = makeTabs({"Unu", "Doi"});
    // Takes the place of the colour choice and returns a fixed colour whatever the present one is.
    // The middle colour is then derived from it, lightened by 20.
    VexlButtonHooks::ChooseColorOnRightClick = [](TColor) { return TColor(0x00204060); };
    Click(tabs, QPoint(150, 100), Qt::RightButton);
    EXPECT_EQ(tabs->MisterColor(), 0x00204060);
    EXPECT_EQ(tabs->MiddleColor(), LightenColor(0x00204060, 20));

    // Static, so that the lambda can write to it without a capture.
    static QObject *edited = nullptr;
    SetEditControlTranslationHook([](QObject *c) { edited = c; });
    TranslationEditMode = true;
    // Moves off page 0 so that the hook's argument proves the active page is handed over, not
    // simply the first.
    tabs->SetTabIndex(1);
    SendMouse(tabs, QEvent::MouseButtonPress, QPoint(150, 100), Qt::RightButton);
    EXPECT_EQ(edited, tabs->Pages(1));

    // The menu variant keeps its colours on a right click.
    TranslationEditMode = false;
    // The colour hook is still installed here, so an unchanged colour means the menu variant did
    // not use it.
    auto *menu = makeTabs<TVexlMenuTabCtrl32>({"Unu"});
    const TColor before = menu->MisterColor();
    Click(menu, QPoint(150, 100), Qt::RightButton);
    EXPECT_EQ(menu->MisterColor(), before);
}

TEST_F(TabCtrlTest, DesigningInsertAndDeleteSelectTabs)
{
    auto *tabs = makeTabs({"Unu", "Doi"});
    int changes = 0;
    tabs->OnChange = [&] { ++changes; };
    tabs->SetDesigning(true);
    auto *third = new TVexlTabSheet(tabs);
    // While designing, a new sheet becomes active at once and fires OnChange; outside design mode,
    // further down, it leaves the selection alone.
    EXPECT_EQ(tabs->ActivePage(), third);
    EXPECT_EQ(changes, 1);
    tabs->SetTabIndex(1);
    // The selection just made fired OnChange itself, so the count restarts to measure the delete
    // alone.
    changes = 0;
    delete tabs->Pages(1);
    EXPECT_EQ(tabs->PageCount(), 2);
    EXPECT_EQ(tabs->ActivePageIndex(), 0);
    EXPECT_EQ(changes, 1);

    // Not designing: deleting the active page selects its neighbour; an earlier page shifts the index.
    tabs->SetDesigning(false);
    new TVexlTabSheet(tabs);
    EXPECT_EQ(tabs->ActivePageIndex(), 0);
    // Selects the last of three pages. Deleting page 0 then moves the index from 2 to 1 with the
    // same page active, and deleting that one falls back to 0.
    tabs->SetTabIndex(2);
    delete tabs->Pages(0);
    EXPECT_EQ(tabs->ActivePageIndex(), 1);
    delete tabs->Pages(1);
    EXPECT_EQ(tabs->ActivePageIndex(), 0);
    delete tabs; // the remaining page goes with the control
}

TEST_F(TabCtrlTest, SheetsMoveBetweenControlsAndHideTheirTabs)
{
    auto *a = makeTabs({"Unu", "Doi", "Trei"});
    auto *b = makeTabs({});
    TVexlTabSheet *doi = a->Pages(1);
    // Moves the page from one control to the other and gives it a new Qt parent, so its new
    // control now owns it. The target was empty, so the page becomes active there.
    doi->SetPageControl(b);
    EXPECT_EQ(a->PageCount(), 2);
    EXPECT_EQ(b->ActivePage(), doi);
    EXPECT_EQ(doi->parentWidget(), b);
    a->Pages(0)->SetTabVisible(false);
    EXPECT_EQ(a->VisibleTabCount(), 1);
    EXPECT_EQ(a->PageOfTab(0)->Caption(), "Trei");
    // Page and tab indexes part once a tab is hidden: "Trei" is page 1 but tab 0.
    EXPECT_EQ(a->Pages(1)->TabIndex(), 0);
    a->Pages(1)->SetPageIndex(0);
    EXPECT_EQ(a->Pages(0)->Caption(), "Trei");
    EXPECT_EQ(a->ActivePage()->Caption(), "Unu") << "the active page stays active when pages move";

    // A sheet made on another owner is no page until it is given a page control.
    auto *loose = new TVexlTabSheet(form.get());
    EXPECT_EQ(loose->PageControl(), nullptr);
    EXPECT_EQ(loose->PageIndex(), -1);
    loose->SetPageControl(a);
    EXPECT_EQ(a->PageCount(), 3);
    EXPECT_EQ(loose->parentWidget(), a);
    // The designer selects sheets like any control.
    loose->SetSelectat(true);
    EXPECT_TRUE(loose->Selectat());
    loose->SetSelectat(false);
}

// Writes the designer's calls down as text, so that a test compares name, position and size in one
// string.
class FakeSurface : public IVexlDesignSurface {
public:
    bool DropNewObject(QWidget *, QWidget *parinte, int x, int y) override
    {
        drops << QString("%1 %2,%3").arg(parinte->objectName()).arg(x).arg(y);
        return true;
    }
    void SelectItems(QWidget *parinte, int aL, int aT, int aW, int aH, bool mess) override
    {
        // Recorded before the exception is thrown, so a failing call still counts. The ending "
        // told" appears only when mess is true, and the expected string has none.
        selections << QString("%1 %2,%3 %4x%5%6").arg(parinte->objectName()).arg(aL).arg(aT).arg(aW).arg(aH).arg(mess ? " told" : "");
        if (fail)
            throw std::runtime_error("selection failed");
    }
    QStringList drops, selections;
    bool fail = false;
};

TEST_F(TabCtrlTest, SheetRubberBandAndDropsForTheDesigner)
{
    auto *tabs = makeTabs({"Unu"});
    TVexlTabSheet *sheet = tabs->Pages(0);
    sheet->setObjectName("Sheet1");
    FakeSurface surface;
    DesignForm = &surface;
    DesignModeActive = true;
    DesignSingleSelect = false;
    SendMouse(sheet, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::ControlModifier);
    SendMouse(sheet, QEvent::MouseMove, QPoint(40, 30), Qt::NoButton);
    // The band is made of child widgets of the sheet, so counting its children shows whether a
    // band exists.
    EXPECT_EQ(sheet->findChildren<QWidget *>().size(), 4) << "the band's four sides";
    SendMouse(sheet, QEvent::MouseButtonRelease, QPoint(60, 50), Qt::LeftButton);
    // The size runs from the press to the release and not to the last move: 60 - 10 = 50 and 50 -
    // 10 = 40.
    EXPECT_EQ(surface.selections, QStringList{"Sheet1 10,10 50x40"});
    // No event loop runs between release and check, so the four sides must be gone immediately and
    // not merely be due for deletion.
    EXPECT_TRUE(sheet->findChildren<QWidget *>().isEmpty());
    EXPECT_TRUE(surface.drops.isEmpty());

    // A failing selection is swallowed; single-select mode starts no band.
    surface.fail = true;
    SendMouse(sheet, QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_NO_THROW(SendMouse(sheet, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton));
    DesignSingleSelect = true;
    SendMouse(sheet, QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton, Qt::ControlModifier);
    SendMouse(sheet, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton);
    // The first selection and the failed one. The press in single-select mode added none.
    EXPECT_EQ(surface.selections.size(), 2);

    // An armed palette kind drops a control at the press, except right after a double click.
    DesignDropKind = 3;
    SendMouse(sheet, QEvent::MouseButtonPress, QPoint(7, 8), Qt::LeftButton);
    EXPECT_EQ(surface.drops, QStringList{"Sheet1 7,8"});
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(7, 8), sheet->mapToGlobal(QPointF(7, 8)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    // Qt's default double click handler passes the event on to the press handler, which would
    // otherwise drop a second control.
    QApplication::sendEvent(sheet, &dbl); // its own press is the one skipped
    EXPECT_EQ(surface.drops.size(), 1);
    SendMouse(sheet, QEvent::MouseButtonPress, QPoint(9, 9), Qt::LeftButton);
    // The skip lasts for one press only; the next ordinary press drops again.
    EXPECT_EQ(surface.drops.size(), 2);
}

TEST_F(TabCtrlTest, MenuVariantTakesTheLookOfItsModuleKind)
{
    // Lives on the stack and owns the menu control, which therefore goes with it and not with the
    // fixture's form.
    TVexlMainWnd main(nullptr, mListe);
    auto *menu = new TVexlMenuTabCtrl32(&main);
    EXPECT_EQ(menu->TipTab(), mListe + 2);
    EXPECT_TRUE(menu->IsMenuTab);
    EXPECT_EQ(menu->width(), main.width());
    main.show();
    main.resize(main.width() + 50, main.height());
    QApplication::processEvents();
    EXPECT_EQ(menu->width(), main.width()) << "aligned to the top of its parent";

    // This look is shared by the whole program, so its two colours are saved here and put back
    // below. The checks between are EXPECTs, which do not leave the test when they fail, so the
    // restoring lines are reached.
    TDesignObj *look = ModuleDesigns[mListe];
    const TColor inactive = look->StartTabInactivColor;
    const TColor active = look->StartTabColor;
    look->StartTabInactivColor = 0x00102030;
    look->StartTabColor = 0x00405060;
    // Sets the same kind again, yet the face has to be rebuilt, since the look's colours have
    // changed meanwhile.
    menu->SetTipTab(mListe + 2);
    EXPECT_EQ(FromQColor(menu->TabFace().pixelColor(0, 0)), 0x00102030);
    EXPECT_EQ(FromQColor(menu->TabFace().pixelColor(190, 20)), 0x00405060);
    // The menu variant uses the full height of its face, where the plain control made 34 out of
    // 40.
    EXPECT_EQ(menu->TabHeight(), menu->TabFace().height());

    menu->SetCustomTabWidth(120);
    // A custom width replaces the sharing of the control width.
    EXPECT_EQ(menu->TabWidth(), 120);
    EXPECT_EQ(menu->PageColor(), 0x00405060);
    look->StartTabInactivColor = inactive;
    look->StartTabColor = active;

    // A kind without a look keeps the faces as drawn.
    auto *bare = makeTabs<TVexlMenuTabCtrl32>({"Unu"});
    // The parent here is the plain form and not a main window, so no kind is taken over.
    EXPECT_EQ(bare->TipTab(), 0);
    bare->SetTipTab(99);
    Render(bare);
}

TEST_F(TabCtrlTest, PicturesForTheEye)
{
    const QString dir = QStringLiteral(VX_SCREENSHOT_DIR);
    // QImage::save does not create folders, so the folder has to exist before the pictures are
    // written.
    QDir().mkpath(dir);
    auto *panel = new TVexlPanel(form.get());
    panel->SetColor(0x00C8D0D4);
    panel->setGeometry(0, 0, 400, 300);
    auto *tabs = makeTabs({"&General", "Detalii", "Note"}, panel);
    tabs->setGeometry(10, 10, 360, 220);
    tabs->Pages(2)->SetTabEnabled(false);
    // Makes tab 1 hot, so the picture holds a selected, a hot and a disabled tab side by side.
    SendMouse(tabs, QEvent::MouseMove, tabs->TabRect(1).center(), Qt::NoButton);
    // Renders the panel, so the tabs sit 10 pixels in from its corner and their rectangles have to
    // be mapped to it before the contrast is measured.
    const QImage plain = Render(panel);
    EXPECT_TRUE(plain.save(dir + "/TabCtrl32.png"));
    // Every caption reads on its tab, the disabled "Note" too.
    for (int t : {0, 1, 2})
        EXPECT_GE(TextContrast(plain, QRect(tabs->mapTo(panel, tabs->TabRect(t).topLeft()), tabs->TabRect(t).size()).adjusted(10, 8, -10, -4)), 3.0) << t;

    TVexlMainWnd main(nullptr, mDate);
    main.resize(500, 200);
    auto *menu = new TVexlMenuTabCtrl32(&main);
    menu->resize(500, 120);
    for (const char *c : {"Fisiere", "Rapoarte", "Configurari"})
        (new TVexlTabSheet(menu))->SetCaption(QString::fromLatin1(c));
    // With the middle tab selected, both outer ones are inactive and can be checked.
    menu->SetTabIndex(1);
    const QImage shot = Render(menu);
    EXPECT_TRUE(shot.save(dir + "/MenuTabCtrl32.png"));
    // The captions of the inactive tabs read on their tabs.
    for (int t : {0, 2})
        EXPECT_GE(TextContrast(shot, menu->TabRect(t).adjusted(10, 8, -10, -4)), 3.0) << t;
}

} // namespace
