// Panels: the move panel, the collapsible button bar, the transparent panel, the painted panel with
// the designer's grips, drops and rubber band.
#include "DesignerHooks.h"
#include "Globals.h"
#include "VexlButtons.h"
#include "VexlDesignObj.h"
#include "VexlEvents.h"
#include "VexlForms.h"
#include "VexlImageSource.h"
#include "VexlMainWnd.h"
#include "VexlPanels.h"
#include "VexlTitleBar.h"

#include <QPainter>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// Sends one synthetic left-button event straight to the widget, without a pass through the event
// loop. A move names no causing button but reports the left one as held; a release names the left
// button and reports none held, as Qt itself does.
void mouse(QWidget *w, QEvent::Type type, QPoint local, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    // The global point is worked out from where the widget stands now, so an event that moved the
    // widget shifts the mapping for the next one.
    QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

// A whole drag in a single move step. If the move shifts the widget, the release at the same local
// point lands further on in global terms, so code under test must not move again on release.
void drag(QWidget *w, QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    mouse(w, QEvent::MouseButtonPress, from, mods);
    mouse(w, QEvent::MouseMove, to, mods);
    mouse(w, QEvent::MouseButtonRelease, to, mods);
}

// Stands in for a window that receives the program's messages: it keeps them in order of arrival
// and leaves other events to QWidget.
class MessageSink : public QWidget {
public:
    QList<TVexlMessageEvent> got;
    bool event(QEvent *e) override
    {
        if (VexlMessageOf(e)) {
            // Stored by value, because the event object does not outlive its delivery.
            got.append(*static_cast<TVexlMessageEvent *>(e));
            return true;
        }
        return QWidget::event(e);
    }
};

// Records what the painted panel asks of the design surface, so that tests can compare rectangles
// and drop points.
struct FakeSurface : IVexlDesignSurface {
    QList<QRect> selected;
    QList<QPoint> drops;
    bool DropNewObject(QWidget *, QWidget *, int x, int y) override
    {
        drops << QPoint(x, y);
        return true;
    }
    void SelectItems(QWidget *, int l, int t, int w, int h, bool mess) override
    {
        // Checked here so that every selection a test triggers is also required to come with mess
        // false.
        EXPECT_FALSE(mess);
        selected << QRect(l, t, w, h);
    }
};

// Switches design mode on for one scope. The destructor writes fixed resting values rather than
// the earlier ones, so two of these must not be nested.
struct DesignerOn {
    FakeSurface surface;
    DesignerOn(bool single)
    {
        DesignForm = &surface;
        DesignModeActive = true;
        DesignSingleSelect = single;
    }
    ~DesignerOn()
    {
        // Cleared while the surface member still exists, since members are destroyed only after
        // this body has run.
        DesignForm = nullptr;
        DesignModeActive = false;
        DesignSingleSelect = true;
        DesignDropKind = 0;
    }
};

} // namespace

TEST(MovePanel, DragsItsFormButNotWhileTheKeyboardWorks)
{
    TVexlForm form;
    form.setGeometry(50, 50, 300, 200);
    auto *panel = new TVexlMovePanel(&form);
    panel->setGeometry(0, 0, 300, 30);
    form.show();
    // Read after show(), because the window system may place the form elsewhere than asked.
    const QPoint start = form.pos();
    // The pointer travels 120-100 = 20 across and 25-10 = 15 down, and the form must move by just
    // that.
    drag(panel, QPoint(100, 10), QPoint(120, 25));
    EXPECT_EQ(form.pos(), start + QPoint(20, 15));

    TouchInputActive = true;
    drag(panel, QPoint(100, 10), QPoint(150, 40));
    TouchInputActive = false;
    EXPECT_EQ(form.pos(), start + QPoint(20, 15));

    // Declared after the form, so it is destroyed first and leaves the form's child list; the form
    // would otherwise delete an object on the stack.
    QWidget owner(&form);
    owner.setGeometry(10, 40, 100, 100);
    panel->Owner = &owner;
    drag(panel, QPoint(100, 10), QPoint(90, 15));
    // From (10, 40) by (-10, +5) gives (0, 45), while the form itself stays put.
    EXPECT_EQ(owner.pos(), QPoint(0, 45)) << "a panel with a windowed owner drags the owner";
    EXPECT_EQ(form.pos(), start + QPoint(20, 15));
}

namespace {
// Supplies the area to which the panel snaps its form: left edge at 200, right edge at 200+600 =
// 800.
class MainWithTree : public QWidget, public IVexlMenuTreeArea {
public:
    QRect TreeMenuRect() const override { return QRect(200, 0, 600, 500); }
};
} // namespace

// With AutoArange set, the distance dragged does not decide the final place, only its direction
// does; MinY and MaxY fix the top and the height.
TEST(MovePanel, AutoArrangeSnapsToTheSideItMovedTowards)
{
    MainWithTree main;
    main.resize(1000, 600);
    TVexlForm form(&main);
    form.setWindowFlags(Qt::Window);
    form.setGeometry(400, 100, 200, 150);
    auto *panel = new TVexlMovePanel(&form);
    panel->setGeometry(0, 0, 200, 20);
    panel->AutoArange = true;
    panel->MinY = 30;
    panel->MaxY = 330;
    form.show();

    drag(panel, QPoint(100, 10), QPoint(80, 10)); // 20 pixels to the left
    // The drag alone would end at x = 380; snapping takes the form to the area's left edge at 200
    // and to MinY. The height becomes 330-30 = 300.
    EXPECT_EQ(form.pos(), QPoint(200, 30));
    EXPECT_EQ(form.height(), 300);
    EXPECT_TRUE(panel->MovedToTheLeft());

    // Five pixels to the right are enough to change sides: the form's right edge meets 800, so its
    // left is 800-200 = 600.
    drag(panel, QPoint(100, 10), QPoint(105, 10));
    EXPECT_EQ(form.pos(), QPoint(800 - 200, 30)) << "else the right side of the menu-tree area";
}

TEST(NetscapeToolbar, CollapseAndExpand)
{
    QWidget parent;
    parent.resize(400, 300);
    auto *bar = new TVexlNetscapeToolbar(&parent);
    bar->Align = alPanelBottom;
    bar->setGeometry(0, 262, 400, 38);
    auto *child = new QLabel(QStringLiteral("b"), bar);
    parent.show();
    int fired = 0;
    bar->OnShowHide = [&](TVexlNetscapeToolbar *) { ++fired; };

    // The height falls from 38 to 15, so y grows by 23 to 285 and the bottom edge stays at 300.
    bar->SetHidden(true);
    EXPECT_EQ(bar->height(), 15);
    EXPECT_EQ(bar->y(), 262 + 23) << "a bottom-aligned bar moves down by what it gave up";
    EXPECT_FALSE(child->isVisible());
    EXPECT_TRUE(bar->Button()->isVisible());
    EXPECT_EQ(bar->Button()->width(), 3 * ScaledPixel[8]);
    EXPECT_EQ(bar->Button()->toolTip(), QStringLiteral("Arata#bara de butoane"));
    EXPECT_EQ(fired, 1);

    // A second collapse must not shift the bar again, which would put it at 285+23 = 308.
    bar->SetHidden(true);
    EXPECT_EQ(bar->height(), 15) << "collapsing a collapsed bar changes nothing";
    EXPECT_EQ(bar->y(), 285);
    EXPECT_EQ(fired, 2) << "but still tells";

    // Expanding has to bring back the height from before the collapse and undo the 23 pixel shift,
    // so the full geometry is compared.
    bar->SetHidden(false);
    EXPECT_EQ(bar->geometry(), QRect(0, 262, 400, 38));
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(bar->Button()->width(), ScaledPixel[8]);
    EXPECT_EQ(bar->Button()->toolTip(), QStringLiteral("Ascunde#bara de butoane"));
    EXPECT_EQ(bar->Button()->Tag(), -999);
}

// Unlike a direct SetHidden, a click also sends a message to MainForm, whose LParam is 1 after
// collapsing and 0 after expanding.
TEST(NetscapeToolbar, ButtonTogglesAndTellsTheMainForm)
{
    MessageSink main;
    MainForm = &main;
    auto *bar = new TVexlNetscapeToolbar(&main);
    bar->setGeometry(0, 0, 400, 38);
    int fired = 0;
    bar->OnShowHide = [&](TVexlNetscapeToolbar *) { ++fired; };
    bar->Button()->Click();
    EXPECT_TRUE(bar->Hidden());
    // No event loop is run after the click, so the message is expected to have arrived by the time
    // Click() returns. The assertion also guards the indexing below.
    ASSERT_EQ(main.got.size(), 1);
    EXPECT_EQ(main.got[0].Message, WM_VEXL_TOOLBARSHOWHIDE);
    EXPECT_EQ(main.got[0].WParam, 23);
    EXPECT_EQ(main.got[0].LParam, 1);
    EXPECT_EQ(fired, 2) << "once in the setter, once after the message";
    bar->Button()->Click();
    EXPECT_FALSE(bar->Hidden());
    EXPECT_EQ(main.got.last().LParam, 0);
    MainForm = nullptr;
}

TEST(TransparentPanel, AGlassButtonOnItTakesTheGradientsStartColour)
{
    QWidget host;
    host.resize(300, 200);
    auto *panel = new TVexlTransparentPanel(&host);
    panel->setGeometry(0, 0, 300, 200);
    panel->AStartColor = 0x3366CC;
    auto *button = new TVexlGlassButton(panel);
    button->setGeometry(10, 10, 80, 30);
    // Checked before anything is shown, so the button must have its parent's colour without having
    // painted.
    EXPECT_EQ(button->BackColor, TColor(0x3366CC));
    // On a plain panel it takes the panel's own colour instead.
    auto *plain = new TVexlPanel(&host);
    plain->SetColor(0x00AA00);
    auto *other = new TVexlGlassButton(plain);
    EXPECT_EQ(other->BackColor, TColor(0x00AA00));
    // Painting keeps the start colour.
    panel->AStartColor = 0x123456;
    host.show();
    QImage img(button->size(), QImage::Format_ARGB32);
    // render() runs the button's paint code into the image. The start colour was changed after the
    // button was made, so a colour taken once at construction would fail the next check.
    button->render(&img);
    EXPECT_EQ(button->BackColor, TColor(0x123456));
}

TEST(TransparentPanel, ImitatesWhatLiesBehindAndBlends)
{
    QWidget parent;
    parent.resize(200, 100);
    // Without this a child-like widget need not fill itself from the palette; the blue has to be
    // really drawn for the panel to have something to imitate.
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 255));
    parent.setPalette(pal);
    auto *panel = new TVexlTransparentPanel(&parent);
    panel->setGeometry(20, 20, 100, 50);
    parent.show();
    panel->CaptureBackground();
    EXPECT_FALSE(panel->MainWndParent);
    // TColor keeps blue in the high byte and red in the low one, so 0xFF0000 is blue here and the
    // 0x0000FF blended below is red.
    EXPECT_EQ(panel->GetColor(5, 5), 0xFF0000) << "blue behind, nothing blended";
    panel->SetBlendColor(0x0000FF);
    // The two ends of the blend: 255 replaces the background with the blend colour, 0 leaves the
    // background alone.
    panel->SetBlendAlpha(255);
    EXPECT_EQ(panel->GetColor(5, 5), 0x0000FF);
    panel->SetBlendAlpha(0);
    const QImage shot = parent.grab().toImage();
    // Point (50, 40) of the parent is (30, 20) within the panel, so this pixel is the panel's own
    // painting.
    EXPECT_EQ(shot.pixelColor(50, 40), QColor(0, 0, 255));
    panel->move(30, 30);
    EXPECT_TRUE(panel->Background().isNull()) << "a moved panel captures again";
}

// A glass button without a face on a panel that shows what lies behind it: the strip of the captured
// background behind the button is its face, not the panel's start colour.
TEST(TransparentPanel, AFacelessGlassButtonShowsTheCapturedBackgroundBehindIt)
{
    // The background has to differ from left to right, or a button showing the wrong strip would
    // go unnoticed. At width 240 the stripes meet at x = 120.
    struct Stripes : QWidget {
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            p.fillRect(QRect(0, 0, width() / 2, height()), QColor(200, 0, 0));
            p.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), QColor(0, 0, 200));
        }
    } parent;
    parent.resize(240, 100);
    auto *panel = new TVexlTransparentPanel(&parent);
    panel->setGeometry(0, 0, 240, 100);
    panel->AStartColor = 0x00FF00; // what the face would show without the background
    auto *glass = new TVexlGlassButton(panel);
    glass->SetTipBulina(0); // no face picture
    glass->SetCaptionVisible(false);
    glass->setGeometry(100, 30, 40, 40); // across the two stripes
    parent.show();
    panel->CaptureBackground(); // as the panel does when it first paints
    // Both conditions are needed for the pixel checks to mean anything: there must be a captured
    // picture, and the panel must not be on its single-colour path.
    ASSERT_FALSE(panel->Background().isNull());
    ASSERT_FALSE(panel->UniColor);
    const QImage shot = parent.grab().toImage();
    // The button spans x = 100 to 139, with 20 pixels on each stripe; 103 and 136 lie close to its
    // two ends.
    EXPECT_EQ(shot.pixelColor(103, 50), QColor(200, 0, 0)) << "the left stripe behind the button";
    EXPECT_EQ(shot.pixelColor(136, 50), QColor(0, 0, 200)) << "the right stripe behind the button";

    // Moved, the button shows what lies behind its new place.
    glass->move(150, 30);
    // Lets events pending from the move be handled before the picture is taken.
    QApplication::processEvents();
    const QImage moved = parent.grab().toImage();
    // The same spot, three pixels inside the button, was red before. At x = 150 the button lies
    // wholly on the right stripe.
    EXPECT_EQ(moved.pixelColor(153, 50), QColor(0, 0, 200));
}

TEST(TransparentPanel, OnTheMainWindowWithOneBackgroundColour)
{
    CreateImageLibrary();
    QWidget main;
    main.resize(300, 200);
    MainForm = &main;
    // Tells the panel which module's look the main window wears, so the colours set on that design
    // below are the ones it uses.
    MainWindowModuleKind = [] { return int(mListe); };
    // Equal start and end colours make the gradient a single colour, which is the case where
    // UniColor is expected.
    ModuleDesigns[mListe]->StartBkColor = 0x00AA00;
    ModuleDesigns[mListe]->EndBkColor = 0x00AA00;
    auto *panel = new TVexlTransparentPanel(&main);
    panel->setGeometry(10, 10, 100, 50);
    panel->SetBlendAlpha(200);
    main.show();
    const QImage shot = main.grab().toImage();
    EXPECT_TRUE(panel->MainWndParent);
    EXPECT_TRUE(panel->UniColor);
    EXPECT_EQ(shot.pixelColor(50, 30), QColor(0, 0xAA, 0)) << "filled with the look's colour, whatever lies behind";

    ModuleDesigns[mListe]->EndBkColor = 0xAA0000;
    // The design is changed behind the panel's back, so the old background must be dropped before
    // a new capture; alpha 0 keeps the captured colour unmixed for the comparison.
    panel->DropBackground();
    panel->SetBlendAlpha(0);
    panel->CaptureBackground();
    EXPECT_FALSE(panel->UniColor);
    // Row 10 of the window's own gradient stands behind the panel's first row.
    TColor behind = 0;
    // Each band pairs its first row with a colour, and 200 is the window's height. The last band
    // starting at or before row 10 wins, which relies on ascending order: starts of 0, 8 and 16
    // would pick 8.
    for (const auto &band : GradientBands(0x00AA00, 0xAA0000, 200))
        if (band.first <= 10)
            behind = band.second;
    EXPECT_EQ(panel->Background().pixelColor(0, 0), ToQColor(behind));
    // These globals refer to this test's window and look, so they are reset before the next test
    // runs.
    MainForm = nullptr;
    MainWindowModuleKind = nullptr;
    FreeImageLibrary();
}

TEST(PaintedPanel, SelectionGripsAndHiddenMarker)
{
    QWidget form;
    form.resize(400, 300);
    auto *panel = new TVexlPaintedPanel(&form);
    panel->setObjectName(QStringLiteral("PnlDate"));
    panel->setGeometry(20, 30, 100, 40);
    form.show();
    panel->SetSelectat(true);
    ASSERT_TRUE(panel->Grips());
    // The overlay belongs to the form because the grips reach outside the panel, where a child of
    // the panel would be clipped.
    EXPECT_EQ(panel->Grips().Overlay->parentWidget(), &form);
    EXPECT_EQ(panel->Grips().Overlay->Controls(), QList<QWidget *>{panel});
    // The panel's rectangle widened by 4 on every side: 20-4, 30-4, 100+8, 40+8.
    EXPECT_EQ(panel->Grips().Drawn, QRect(16, 26, 108, 48));
    panel->SetSelectat(false);
    EXPECT_FALSE(panel->Grips());

    panel->SetInvisible(true);
    ASSERT_TRUE(panel->InvisibleMarker());
    EXPECT_EQ(panel->InvisibleMarker()->text(), QStringLiteral("!"));
    // Two pixels up and left of the panel's corner at (20, 30).
    EXPECT_EQ(panel->InvisibleMarker()->pos(), QPoint(18, 28));
    panel->SetInvisible(false);
    EXPECT_FALSE(panel->InvisibleMarker());
}

TEST(PaintedPanel, PaintHookRunsAfterThePanel)
{
    TVexlPaintedPanel panel;
    panel.resize(50, 50);
    panel.SetColor(0x00FF00);
    // The hook covers only the top left 10 by 10 pixels. Red at (5, 5) shows that it painted last,
    // green at (30, 30) that the panel had painted first.
    panel.OnPaint = [](TVexlPaintedPanel *, QPainter &p) { p.fillRect(0, 0, 10, 10, Qt::red); };
    const QImage img = panel.grab().toImage();
    EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(30, 30), QColor(0, 255, 0));
}

TEST(PaintedPanel, DesignerResizesTheSelectedPanelAndIsTold)
{
    DesignerOn designer(true);
    MessageSink active;
    active.resize(400, 300);
    active.show();
    QApplication::setActiveWindow(&active);
    auto *panel = new TVexlPaintedPanel(&active);
    panel->setObjectName(QStringLiteral("PnlX"));
    panel->setGeometry(50, 50, 100, 80);
    panel->show();
    panel->SetSelectat(true);
    // Delivers whatever the setup has queued, so that clearing the list leaves only messages
    // caused by the drag.
    QApplication::processEvents();
    active.got.clear();

    // x = 98 is two pixels from the right edge of a panel 100 wide and counts as the border; the
    // middle is plain client area.
    EXPECT_EQ(panel->DesignHitTest(panel->mapToGlobal(QPoint(98, 40))), HTRIGHT);
    EXPECT_EQ(panel->DesignHitTest(panel->mapToGlobal(QPoint(50, 40))), HTCLIENT);
    drag(panel, QPoint(98, 40), QPoint(118, 40));
    // Dragging the right border by 20 widens the panel from 100 to 120 and leaves its left edge
    // alone.
    EXPECT_EQ(panel->geometry(), QRect(50, 50, 120, 80));
    // The grips now cover x from 46 with width 128. QRect's right is left+width-1, so 46+128-1 =
    // 173, which is 50+120+3.
    EXPECT_EQ(panel->Grips().Drawn.topRight(), QPoint(50 + 120 + 3, 50 - 4)) << "the grips follow";
    QApplication::processEvents();
    ASSERT_FALSE(active.got.isEmpty());
    EXPECT_EQ(active.got.last().Message, WM_VEXL_DESIGNCHANGED);

    panel->SetSelectat(false);
    // Again two pixels from the right edge, now at 120, so only the lost selection can explain the
    // different answer.
    EXPECT_EQ(panel->DesignHitTest(panel->mapToGlobal(QPoint(118, 40))), HTCLIENT) << "only a selected panel resizes";
}

TEST(PaintedPanel, RubberBandSelectsAndDropsArmedKinds)
{
    DesignerOn designer(false);
    QWidget form;
    form.resize(400, 300);
    auto *panel = new TVexlPaintedPanel(&form);
    panel->setObjectName(QStringLiteral("PnlJos"));
    panel->setGeometry(0, 0, 300, 200);
    form.show();

    // Ctrl with the press starts the rubber band; FResizeCursor holds it only until the release.
    mouse(panel, QEvent::MouseButtonPress, QPoint(100, 100), Qt::ControlModifier);
    ASSERT_TRUE(panel->FResizeCursor);
    mouse(panel, QEvent::MouseMove, QPoint(60, 70), Qt::ControlModifier);
    TVexlResizePanels *band = panel->FResizeCursor;
    // Dragged up and left from (100, 100), the band must still have a positive size: the corner is
    // the pointer's (60, 70), the size 100-60 by 100-70.
    EXPECT_EQ(QRect(band->LastLeft, band->LastTop, band->Width, band->Height), QRect(60, 70, 40, 30));
    EXPECT_EQ(band->PLeft->geometry(), QRect(60, 70, 1, 31));
    // The edges are separate one-pixel widgets. The right one stands at 60+40+1 = 101 and the
    // bottom one at 70+30+1 = 101, each a pixel longer than the side it marks.
    EXPECT_EQ(band->PRight->geometry(), QRect(101, 70, 1, 31));
    EXPECT_EQ(band->PBott->geometry(), QRect(60, 101, 41, 1));
    EXPECT_EQ(band->PTop->property("Tag").toInt(), SelectionGripTag);
    mouse(panel, QEvent::MouseButtonRelease, QPoint(60, 70), Qt::ControlModifier);
    EXPECT_FALSE(panel->FResizeCursor);
    // The release hands the surface the same rectangle that the band last showed.
    EXPECT_EQ(designer.surface.selected, QList<QRect>{QRect(60, 70, 40, 30)});
    EXPECT_TRUE(panel->findChildren<QFrame *>(QStringLiteral("PnlJosRSZ1")).isEmpty()) << "the band is gone";

    drag(panel, QPoint(10, 10), QPoint(30, 30)); // without Ctrl: no band
    EXPECT_EQ(designer.surface.selected.size(), 1);

    // A non-zero kind arms a drop, so a plain click without Ctrl places an object at the clicked
    // point. The destructor of DesignerOn disarms it.
    DesignDropKind = 3;
    drag(panel, QPoint(15, 25), QPoint(15, 25));
    EXPECT_EQ(designer.surface.drops, QList<QPoint>{QPoint(15, 25)});
}

TEST(FormButtons, ButtonBarsExportAndFrameworkButtonsLoseTheirColourRole)
{
    TVexlForm form;
    auto *bar = new TVexlBtnToolbar(&form);
    auto *save = new TVexlNiceButton(bar, mkSave);
    auto *plain = new TVexlButton(&form);
    plain->IsColorButton = true;
    // Disabled before the form is, so that the end of the test can tell a restored state from a
    // blanket enabling.
    save->setEnabled(false);
    form.GetButtons();
    // The two are save, reached through its bar, and plain, which sits directly on the form.
    EXPECT_EQ(form.Botoane->Count(), 2) << "the bar's button once, through the bar";
    EXPECT_FALSE(plain->IsColorButton);
    form.show();
    form.setEnabled(false);
    // Enabling the form again must give each button back its own earlier state: save stays
    // disabled, plain is enabled.
    form.setEnabled(true);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(plain->isEnabled());
}
