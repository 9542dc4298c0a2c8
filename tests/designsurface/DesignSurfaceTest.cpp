// The design surface on a real form, offscreen: when it opens, the mirrors it makes, selection with
// the mouse, rubber bands and the popup, the values the inspector hands over, the change message.
#include "DesignSurfaceSupport.h"
#include "TestButtonPixels.h"
#include "TestDoubleClick.h"

#include "DesignAlign.h"
#include "DesignMarks.h"
#include "DesignMirrorLook.h"
#include "VexlImageSource.h"
#include "DesignTool.h"
#include "VexlDBGrid.h"
#include "VexlDBLookup.h"
#include "VexlEvents.h"
#include "VexlTitleBar.h"
#include "VexlActiveLabel.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMargins>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include "VexlButtons.h"
#include <QTest>

namespace {

using DesignSurfaceOpen = DesignSurfaceFixture;

TEST_F(DesignSurfaceOpen, RefusedOutsideInsertWhenAddIsEnabled)
{
    const QString refusal = QLatin1String(DesignInsertStateRequired);
    struct Case {
        const char *name;
        bool navigator, addEnabled, insert, opens;
    };
    const Case cases[] = {
        {"no navigator, browsing", false, true, false, false},
        {"no navigator, new record", false, true, true, true},
        {"Add enabled, browsing", true, true, false, false},
        {"Add enabled, editing", true, true, false, false},
        {"Add disabled, browsing", true, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearMessages();
        auto f = liveForm(c.navigator);
        if (c.navigator)
            f->navigator->BtnAdd()->setEnabled(c.addEnabled);
        if (c.insert)
            f->data.Append();
        else if (QLatin1String(c.name).endsWith(QLatin1String("editing")))
            f->data.Edit();
        const QSize before = f->size();
        bool active = false;
        EXPECT_EQ(design(f.get(), [&](TDesignForm &s) {
                      active = DesignModeActive && DesignForm == &s && CurrentDesignSurface() == &s;
                      s.resize(640, 380);
                  }),
                  c.opens);
        EXPECT_EQ(messages, c.opens ? QStringList() : QStringList{refusal});
        EXPECT_EQ(active, c.opens);
        EXPECT_FALSE(DesignModeActive);
        EXPECT_EQ(DesignForm, nullptr);
        // Afterwards the live form takes the surface's size.
        EXPECT_EQ(f->size(), c.opens ? QSize(640, 380) : before);
    }
}

TEST_F(DesignSurfaceOpen, OneSurfaceAtATime)
{
    auto f = liveForm();
    f->data.Append();
    int inner = 0;
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &) {
        DesignSurfaceModalHook = [&](TDesignForm *) { ++inner; };
        RunDesignForm(f.get());
    }));
    EXPECT_EQ(inner, 0);
}

TEST_F(DesignSurfaceOpen, ClosingWithoutSavingLeavesTheRecordAlone)
{
    auto f = liveForm();
    f->data.Append();
    f->data.FieldByName(QStringLiteral("NUME"))->SetValue(QStringLiteral("Ion"));
    EXPECT_TRUE(design(f.get(), [](TDesignForm &) {}));
    // The edit shows its field again; the field keeps what was typed, nothing is blanked.
    EXPECT_EQ(f->data.FieldByName(QStringLiteral("NUME"))->AsString(), QStringLiteral("Ion"));
    EXPECT_EQ(f->nume->text(), QStringLiteral("Ion"));
    EXPECT_EQ(f->navigator, nullptr);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DesignSurfaceOpen, AfterASaveWithAddEnabledTheNewRecordIsCancelled)
{
    int dictionaryReloads = 0;
    GetFieldDictionary = [&](bool refresh) -> TVexlDataSet * {
        dictionaryReloads += refresh ? 1 : 0;
        return nullptr;
    };
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "saved" : "not saved");
        clearMessages();
        auto f = liveForm(true);
        f->data.Append();
        EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
            ASSERT_NE(s.Navigator, nullptr);
            if (save)
                s.BSaveClick();
        }));
        QApplication::processEvents();
        EXPECT_EQ(f->cancelClicks, save ? 1 : 0);
        EXPECT_EQ(dictionaryReloads, save ? 1 : 0);
        // Closing after a save shows the reload notice.
        EXPECT_EQ(messages.size(), save ? 1 : 0);
    }
    GetFieldDictionary = nullptr;
}

TEST_F(DesignSurfaceOpen, SpecialTitleBarAndTheRecorderPanelInFrontOnActivation)
{
    auto f = liveForm();
    f->data.Append();
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        // The title bar in the special style, its text black at 8 points; the live form's is not.
        TVexlTitleBar *bar = s.TitleBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(bar->Special);
        EXPECT_EQ(bar->FontSize, 8);
        EXPECT_EQ(bar->CaptionColor(), clBlack);
        EXPECT_FALSE(f->TitleBar()->Special);

        // Activation puts the record and play panel over the mirrors, still hidden.
        const auto topmost = [&s] {
            QWidget *last = nullptr;
            for (QObject *o : s.children())
                if (o->isWidgetType() && !static_cast<QWidget *>(o)->isWindow())
                    last = static_cast<QWidget *>(o);
            return last;
        };
        ASSERT_NE(s.RecPanel, nullptr);
        s.RecPanel->lower();
        ASSERT_NE(topmost(), s.RecPanel);
        QApplication::setActiveWindow(f.get());
        QApplication::setActiveWindow(&s);
        QApplication::processEvents();
        EXPECT_EQ(topmost(), s.RecPanel);
        EXPECT_TRUE(s.RecPanel->isHidden());
    }));
}

// The help line at the surface's usual widths: every word of it inside the window, none over the
// icon, in the rows its groups were wrapped into, and no row wider than the window.
TEST_F(DesignSurfaceOpen, TheHelpLineIsWhollyReadable)
{
    auto f = liveForm();
    f->data.Append();
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        TVexlFmtLabel *label = s.LabelInfo();
        ASSERT_NE(label, nullptr);
        for (int width : {700, 1024}) {
            SCOPED_TRACE(width);
            s.resize(width, 420);
            QApplication::processEvents();
            QString joined = label->text();
            EXPECT_EQ(joined.replace(QLatin1Char('\r'), QLatin1Char(' ')), QLatin1String(DesignHelpLine));
            EXPECT_TRUE(s.rect().contains(label->geometry())) << label->geometry().x() << "," << label->geometry().width();
            // Where it paints: the picture with the line against the one without it.
            const QImage with = ButtonPixels::Shot(&s);
            label->hide();
            const QImage without = ButtonPixels::Shot(&s);
            label->show();
            const QRect ink = ButtonPixels::Differences(with, without);
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_GT(ink.left(), s.TitleBar()->x() + s.TitleBar()->IconSpace());
            EXPECT_LT(ink.right(), width - 1);
            EXPECT_LE(label->text().count(QLatin1Char('\r')), width >= 1024 ? 1 : 2);
        }
    }));
}

using DesignSurfaceMirrors = DesignSurfaceFixture;

TEST_F(DesignSurfaceMirrors, TabControlMirrorTakesBothTabColours)
{
    TVexlTabCtrl32 live, copy;
    live.SetMiddleColor(0x00AA00);
    live.SetMisterColor(0x123456);
    ApplyMirrorLook(dkTabCtrl32, &live, &copy);
    EXPECT_EQ(copy.MisterColor(), TColor(0x123456));
    EXPECT_EQ(copy.MiddleColor(), TColor(0x00AA00));
}

TEST_F(DesignSurfaceMirrors, EveryDesignableControlHasAMirrorOfItsClass)
{
    auto f = liveForm(true);
    f->navigator->BtnAdd()->setEnabled(false);
    // A control a user added and hid: it keeps a mirror, so that it can be shown again.
    auto *added = place<TVexlActiveEdit>(f->master, "xEAdaugat", {260, 10, 100, 20});
    added->setProperty("HelpKeyword", QStringLiteral("New"));
    added->hide();
    AppendControlsRow(f->ControlsTbl.get(), added, added->objectName(), 1, 0, f->master);

    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        struct Expect {
            const char *name, *className, *parent;
            int kind;
        };
        const Expect expected[] = {
            {"PMaster", "TVexlPaintedPanel", "FrmDesignProba", dkPaintedPanel},
            {"LblNume", "TVexlActiveMemo", "PMaster", dkActiveLabel}, // a label shows grips as a memo
            {"EdNume", "TVexlDBActiveEdit", "PMaster", dkDBActiveEdit},
            {"ChkActiv", "TVexlActiveCheckBox", "PMaster", dkActiveCheckBox},
            {"BtnJos", "TVexlButton", "PMaster", dkButton},
            {"Tabs", "TVexlTabCtrl32", "FrmDesignProba", dkTabCtrl32},
            {"TsUnu", "TVexlTabSheet", "Tabs", dkTabSheet},
            {"EdPagina", "TVexlActiveEdit", "TsUnu", dkActiveEdit},
            {"BtnA", "TVexlButton", "FrmDesignProba", dkButton},
            {"Navigator1", "TVexlPaintedPanel", "FrmDesignProba", dkDBDefNavigatorToolbar},
            {"xEAdaugat", "TVexlActiveEdit", "PMaster", dkActiveEdit},
        };
        for (const Expect &e : expected) {
            SCOPED_TRACE(e.name);
            QWidget *m = mirror(s, e.name);
            ASSERT_NE(m, nullptr);
            EXPECT_STREQ(m->metaObject()->className(), e.className);
            ASSERT_NE(m->parentWidget(), nullptr);
            EXPECT_EQ(m->parentWidget()->objectName(), QLatin1String(e.parent));
            EXPECT_EQ(WidgetTag(m), e.kind);
            EXPECT_NE(s.OriginalOf(m), nullptr);
            EXPECT_NE(s.OriginalOf(m), m);
        }
        EXPECT_EQ(mirror(s, "PMaster")->geometry(), f->master->geometry());
        EXPECT_EQ(mirror(s, "EdNume")->geometry(), f->nume->geometry());
        // The form's own hidden control and the hidden page have none.
        EXPECT_EQ(mirror(s, "EdAscuns"), nullptr);
        EXPECT_EQ(mirror(s, "TsAscuns"), nullptr);
        EXPECT_EQ(qobject_cast<TVexlTabCtrl32 *>(mirror(s, "Tabs"))->PageCount(), 2);
        EXPECT_TRUE(mirror(s, "xEAdaugat")->isHidden());
        EXPECT_EQ(s.Navigator, mirror(s, "Navigator1"));
        EXPECT_EQ(static_cast<TVexlPaintedPanel *>(s.Navigator.data())->Caption(), QStringLiteral("Navigator"));
        auto *edit = qobject_cast<TVexlDBActiveEdit *>(mirror(s, "EdNume"));
        EXPECT_EQ(edit->GetDataSource(), f->MainSource());
        EXPECT_EQ(edit->GetDataField(), QStringLiteral("NUME"));
        EXPECT_EQ(qobject_cast<TVexlActiveMemo *>(mirror(s, "LblNume"))->Caption(), QStringLiteral("Nume"));
        EXPECT_EQ(s.size(), f->size());
    }));
}

TEST_F(DesignSurfaceMirrors, EachKindTakesTheLookOfItsControl)
{
    // The live controls, each given a look other than its class's own.
    auto f = std::make_unique<FrmDesignProba>();
    f->master->setFrameShape(QFrame::Panel);
    f->master->setFrameShadow(QFrame::Raised);
    f->master->setLineWidth(2);
    f->master->setMidLineWidth(1);
    f->master->ParentBackground = true;
    SetAlignWithMargins(f->master, true);
    f->nume->setFrame(false);
    f->nume->SetBorderStyle(bsNone);
    f->nume->SetIsBold(true);
    auto *group = place<TVexlRadioGroup>(f.get(), "RgTip", {20, 300, 150, 60});
    group->SetItems({QStringLiteral("Unu"), QStringLiteral("Doi")});
    group->SetColumns(2);
    auto *combo = place<TVexlActiveCombo>(f.get(), "CbTip", {200, 300, 100, 20});
    combo->setEditable(true);
    auto *grid = place<TVexlDBGrid>(f.get(), "GLinii", {320, 240, 200, 100});
    grid->setFrameShape(QFrame::Box);
    grid->setLineWidth(3);
    auto *touch = place<TVexlTouchButton>(f.get(), "BtnTouch", {540, 240, 80, 30});
    touch->SetModalResult(mrOk);
    touch->SetMargin(7);
    touch->SetSpacing(3);
    touch->SetButtonLayout(blGlyphTop);
    touch->SetUseBorderColor(true);
    touch->SetUsedBorderColor(0x123456);
    touch->SetCaptionOver(true);
    touch->SetIsBold(true);
    auto *glass = place<TVexlGlassButton>(f.get(), "BtnGlass", {540, 280, 80, 30});
    glass->SetButtonLayout(blGlyphBottom);
    glass->SetMargin(4);
    auto *plain = place<TVexlButton>(f.get(), "BtnPlain", {540, 320, 80, 30});
    plain->SetButtonLayout(blGlyphRight);
    plain->SetMargin(5);
    plain->SetSpacing(6);
    place<TVexlNetscapeToolbar>(f.get(), "BarSus", {0, 0, 700, 38});
    auto *lookup = place<TVexlDBLookup>(f->master, "LkClient", {10, 100, 200, 24});
    lookup->Separator = QStringLiteral("|");
    lookup->SetTextToRightWidth(40);
    lookup->SetLookupShowOptions(lsoShowText);
    QFont title = f->tabs->TitleFont();
    title.setPointSize(13);
    f->tabs->SetTitleFont(title);
    f->show();
    QApplication::processEvents();
    f->data.Append();

    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        struct Case {
            const char *mirror, *property;
            int expected;
        };
        const Case cases[] = {
            // Bevels and border of a panel: its frame.
            {"PMaster", "frameShape", QFrame::Panel},
            {"PMaster", "frameShadow", QFrame::Raised},
            {"PMaster", "lineWidth", 2},
            {"PMaster", "midLineWidth", 1},
            // An edit's bevels, border style and boldness.
            {"EdNume", "frame", 0},
            {"EdNume", "BorderStyle", bsNone},
            {"EdNume", "IsBold", 1},
            {"RgTip", "Columns", 2},
            {"GLinii", "frameShape", QFrame::Box},
            {"GLinii", "lineWidth", 3},
            // A button's place of its text is kept; a click on it closes nothing.
            {"BtnTouch", "Margin", 7},
            {"BtnTouch", "Spacing", 3},
            {"BtnTouch", "ModalResult", 0},
            {"LkClient", "TextToRightWidth", 40},
            {"LkClient", "LookupShowOptions", lsoShowText},
            // The collapsible bar's mirror keeps margins when aligned.
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.mirror) + "." + c.property);
            QWidget *m = mirror(s, c.mirror);
            ASSERT_NE(m, nullptr);
            ASSERT_TRUE(m->property(c.property).isValid());
            EXPECT_EQ(m->property(c.property).toInt(), c.expected);
        }
        EXPECT_TRUE(AlignWithMargins(mirror(s, "PMaster")));
        // The collapsible bar's mirror keeps margins when aligned.
        EXPECT_TRUE(AlignWithMargins(mirror(s, "BarSus")));
        // Glass, touch and plain buttons: the glyph's place and the room around it.
        auto *t = qobject_cast<TVexlTouchButton *>(mirror(s, "BtnTouch"));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->ButtonLayout(), blGlyphTop);
        EXPECT_TRUE(t->UseBorderColor());
        EXPECT_EQ(t->UsedBorderColor(), TColor(0x123456));
        EXPECT_TRUE(t->CaptionOver());
        EXPECT_TRUE(t->IsBold());
        auto *gl = qobject_cast<TVexlGlassButton *>(mirror(s, "BtnGlass"));
        ASSERT_NE(gl, nullptr);
        EXPECT_EQ(gl->ButtonLayout(), blGlyphBottom);
        EXPECT_EQ(gl->Margin(), 4);
        auto *pl = qobject_cast<TVexlButton *>(mirror(s, "BtnPlain"));
        ASSERT_NE(pl, nullptr);
        EXPECT_EQ(pl->ButtonLayout(), blGlyphRight);
        EXPECT_EQ(pl->Margin(), 5);
        EXPECT_EQ(pl->Spacing(), 6);
        EXPECT_EQ(mirror(s, "LkClient")->property("Separator").toString(), QStringLiteral("|"));
        EXPECT_EQ(qobject_cast<TVexlTabCtrl32 *>(mirror(s, "Tabs"))->TitleFont().pointSize(), 13);
        EXPECT_FALSE(qobject_cast<TVexlPaintedPanel *>(mirror(s, "PMaster"))->ParentBackground);
        // Only a control that has align-with-margins passes it on.
        EXPECT_FALSE(AlignWithMargins(mirror(s, "EdNume")));
        // The label's memo: read-only, no frame.
        auto *label = qobject_cast<TVexlActiveMemo *>(mirror(s, "LblNume"));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isReadOnly());
        EXPECT_EQ(label->frameShape(), QFrame::NoFrame);
        // Every radio button of a group is disabled; the items are the group's own (its own design row).
        EXPECT_EQ(mirror(s, "RgTip")->property("Items").toStringList(), (QStringList{"Unu", "Doi"}));
        const QList<QAbstractButton *> radios = mirror(s, "RgTip")->findChildren<QAbstractButton *>();
        EXPECT_EQ(radios.size(), 2);
        for (QAbstractButton *b : radios)
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        // A combo becomes a list that does not drop down.
        auto *list = qobject_cast<TVexlActiveCombo *>(mirror(s, "CbTip"));
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(list->isEditable());
        EXPECT_TRUE(list->SkipDrop);
        // A grid is read-only, with titles, indicator, lines and whole-row selection.
        auto *g = qobject_cast<TVexlDBGrid *>(mirror(s, "GLinii"));
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(g->ReadOnly);
        EXPECT_EQ(g->Options(), 364u);
    }));
}

TEST(DesignAlignMargins, AlignedControlsKeepTheirMarginsFree)
{
    QWidget parent;
    parent.resize(200, 100);
    const auto child = [&](const char *name, const QRect &r) {
        auto *w = new QWidget(&parent);
        w->setObjectName(QLatin1String(name));
        w->setGeometry(r);
        return w;
    };
    QWidget *top = child("Sus", {0, 0, 50, 20});
    SetAlignWithMargins(top, true); // 3 pixels a side
    QWidget *left = child("Stanga", {0, 0, 30, 10});
    QWidget *client = child("Rest", {0, 0, 10, 10});
    SetAlignWithMargins(client, true);
    SetControlAlign(top, dalTop);
    SetControlAlign(left, dalLeft);
    SetControlAlign(client, dalClient);
    EXPECT_EQ(top->geometry(), QRect(3, 3, 194, 20));
    EXPECT_EQ(left->geometry(), QRect(0, 26, 30, 74));
    EXPECT_EQ(client->geometry(), QRect(33, 29, 164, 68));
    // Margins off: the control fills its side again.
    SetAlignWithMargins(top, false);
    RealignChildren(&parent);
    EXPECT_EQ(top->geometry(), QRect(0, 0, 200, 20));
}

TEST_F(DesignSurfaceMirrors, EachMirrorTakesItsOwnControlsDesign)
{
    // The buttons come after controls of higher kinds (the check box, the tab control): each mirror
    // still gets the design read from its own control, not from the last row in the table's order.
    auto f = liveForm();
    f->data.Append();
    const QList<TVexlButton *> buttons{f->below, f->btnA, f->btnB, f->btnC};
    for (TVexlButton *b : buttons)
        b->SetCaption(QStringLiteral("Buton ") + b->objectName());
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        for (TVexlButton *b : buttons) {
            SCOPED_TRACE(b->objectName().toStdString());
            auto *m = qobject_cast<TVexlButton *>(mirror(s, qPrintable(b->objectName())));
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->Caption(), b->Caption());
            EXPECT_EQ(m->geometry(), b->geometry());
        }
    }));
}

using DesignSurfaceSelection = DesignSurfaceFixture;

// The test form with a plain and a data-aware memo beside its controls, shown, its data in insert.
std::unique_ptr<FrmDesignProba> shownWithMemos()
{
    auto f = std::make_unique<FrmDesignProba>();
    place<TVexlActiveMemo>(f.get(), "MemoObs", {320, 270, 120, 40});
    place<TVexlDBActiveMemo>(f.get(), "MemoNote", {320, 320, 120, 40});
    f->show();
    QApplication::processEvents();
    f->data.Append();
    return f;
}

TEST_F(DesignSurfaceSelection, SingleAndMultiRules)
{
    auto f = liveForm();
    f->data.Append();
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        QWidget *label = mirror(s, "LblNume"), *edit = mirror(s, "EdNume"), *check = mirror(s, "ChkActiv"),
                *panel = mirror(s, "PMaster"), *btnA = mirror(s, "BtnA");
        int inspected = 0;
        s.OnInspectObj = [&](QWidget *) { ++inspected; };
        // Single: a click selects, the grips move with it.
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(s.Current(), label);
        EXPECT_TRUE(TDesignForm::IsSelectat(label));
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(s.Current(), edit);
        EXPECT_FALSE(TDesignForm::IsSelectat(label));
        EXPECT_EQ(names(s.Selected()), QStringList{"EdNume"});
        EXPECT_EQ(inspected, 2);

        // Shift switches to multi: same parent adds.
        QTest::mouseClick(check, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        EXPECT_FALSE(DesignSingleSelect);
        QTest::mouseClick(label, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        EXPECT_EQ(names(s.Selected()), (QStringList{"ChkActiv", "EdNume", "LblNume"}));
        // Shift-click on a selected one removes it; the first left becomes current.
        QTest::mouseClick(check, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        EXPECT_EQ(names(s.Selected()), (QStringList{"EdNume", "LblNume"}));
        EXPECT_FALSE(TDesignForm::IsSelectat(check));
        EXPECT_EQ(s.Current(), edit);
        QTest::mouseClick(edit, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        QTest::mouseClick(label, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        // Removing the last one selects the parent.
        EXPECT_EQ(s.Selected(), QList<QWidget *>{panel});
        EXPECT_EQ(s.Current(), panel);
        // Another parent starts anew.
        QTest::mouseClick(label, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        QTest::mouseClick(btnA, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        EXPECT_EQ(s.Selected(), QList<QWidget *>{btnA});
        EXPECT_FALSE(TDesignForm::IsSelectat(label));
        // Esc selects the parent; single mode keeps only the current one.
        QTest::keyClick(&s, Qt::Key_Escape);
        EXPECT_EQ(s.Current(), &s);
        s.Sigleselect1->trigger();
        EXPECT_TRUE(DesignSingleSelect);
        EXPECT_EQ(s.Selected().size(), 1);
    }));
}

TEST_F(DesignSurfaceSelection, BandsDrawnBothWaysSelectTheSameSet)
{
    auto f = liveForm();
    f->data.Append();
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        const auto band = [&](QPoint from, QPoint to) {
            QTest::mousePress(&s, Qt::LeftButton, Qt::ControlModifier, from);
            EXPECT_NE(s.FResizeCursor, nullptr);
            QTest::mouseMove(&s, to);
            QTest::mouseRelease(&s, Qt::LeftButton, Qt::ControlModifier, to);
            EXPECT_EQ(s.FResizeCursor, nullptr);
            return names(s.Selected());
        };
        // A band that meets BtnA and BtnB (its corner inside BtnB) but not BtnC.
        const QStringList expected{"BtnA", "BtnB"};
        EXPECT_EQ(band({5, 255}, {150, 300}), expected);
        EXPECT_EQ(band({150, 300}, {5, 255}), expected);
        EXPECT_EQ(band({5, 300}, {150, 255}), expected);
        EXPECT_EQ(band({150, 255}, {5, 300}), expected);
        EXPECT_TRUE(TDesignForm::IsSelectat(mirror(s, "BtnA")));
        EXPECT_FALSE(TDesignForm::IsSelectat(mirror(s, "BtnC")));
        EXPECT_TRUE(messages.isEmpty()); // bands tell nothing
    }));
}

// A band drawn with Ctrl on a panel, in multi-select mode, selects the panel's controls that it meets.
TEST_F(DesignSurfaceSelection, BandOnAPanelSelectsItsControls)
{
    auto f = liveForm();
    f->data.Append();
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        QWidget *panel = mirror(s, "PMaster");
        ASSERT_TRUE(qobject_cast<TVexlPaintedPanel *>(panel));
        // Shift-clicks switch to multi-select mode.
        QTest::mouseClick(mirror(s, "ChkActiv"), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        ASSERT_FALSE(DesignSingleSelect);
        // From right of the edit up to the left of the label: meets both, not the check box below.
        QTest::mousePress(panel, Qt::LeftButton, Qt::ControlModifier, QPoint(300, 35));
        QTest::mouseMove(panel, QPoint(5, 5));
        QTest::mouseRelease(panel, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
        EXPECT_EQ(names(s.Selected()), (QStringList{"EdNume", "LblNume"}));
        EXPECT_TRUE(TDesignForm::IsSelectat(mirror(s, "LblNume")));
        EXPECT_FALSE(TDesignForm::IsSelectat(mirror(s, "ChkActiv")));
        EXPECT_TRUE(panel->findChildren<QFrame *>(QStringLiteral("PMasterRSZ1")).isEmpty()) << "the band is gone";
        EXPECT_TRUE(messages.isEmpty()) << "a band tells nothing";
    }));
}

// The same on a tab sheet: the band is the designer's four red panels, as on panels, and the
// selection it makes tells nothing.
TEST_F(DesignSurfaceSelection, BandOnATabSheetSelectsItsControlsSilently)
{
    auto f = liveForm();
    f->data.Append();
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        auto *sheet = qobject_cast<TVexlTabSheet *>(mirror(s, "TsUnu"));
        ASSERT_NE(sheet, nullptr);
        QTest::mouseClick(mirror(s, "ChkActiv"), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        ASSERT_FALSE(DesignSingleSelect);
        // From below and right of the page's edit up to its left: the band meets the edit.
        const QPoint from(150, 60), to(4, 4);
        ASSERT_EQ(sheet->childAt(from), nullptr) << "the press lands on the sheet itself";
        QTest::mousePress(sheet, Qt::LeftButton, Qt::ControlModifier, from);
        QTest::mouseMove(sheet, to);
        const QList<QFrame *> band = sheet->findChildren<QFrame *>(QStringLiteral("TsUnuRSZ1"));
        EXPECT_EQ(band.size(), 4);
        for (QFrame *side : band) {
            EXPECT_EQ(side->palette().color(QPalette::Window), QColor(Qt::red));
            EXPECT_EQ(qMin(side->width(), side->height()), 1);
        }
        QTest::mouseRelease(sheet, Qt::LeftButton, Qt::ControlModifier, to);
        EXPECT_EQ(names(s.Selected()), QStringList{"EdPagina"});
        EXPECT_TRUE(TDesignForm::IsSelectat(mirror(s, "EdPagina")));
        EXPECT_TRUE(sheet->findChildren<QFrame *>(QStringLiteral("TsUnuRSZ1")).isEmpty()) << "the band is gone";
        EXPECT_TRUE(messages.isEmpty()) << "a band tells nothing";
    }));
}

TEST_F(DesignSurfaceSelection, PopupSelectsAllOrOnlyWhatLiesBelowThePanel)
{
    auto f = liveForm();
    f->data.Append();
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        QStringList texts;
        for (QAction *a : s.PopupMenu1->actions())
            if (!a->isSeparator())
                texts << a->text();
        EXPECT_EQ(texts, (QStringList{"Sigle select", "Multi select", "Select All objects", "Select Overboard",
                                      "Save design"}));
        s.SetObjSelected(mirror(s, "PMaster"));
        s.Selectoverboard1->trigger();
        EXPECT_FALSE(DesignSingleSelect);
        EXPECT_EQ(names(s.Selected()), QStringList{"BtnJos"});
        s.SetObjSelected(mirror(s, "EdNume")); // a control: its parent's children
        s.SelectAll1->trigger();
        EXPECT_EQ(names(s.Selected()), (QStringList{"BtnJos", "ChkActiv", "EdNume", "LblNume"}));
        EXPECT_EQ(messages, (QStringList{"<UNICSelDESIGNUNIC>Selectate in PMaster:#1 din 4#",
                                         "<UNICSelDESIGNUNIC>Selectate in PMaster:#4 din 4#"}));
        // A right click opens the popup.
        QTest::mouseClick(mirror(s, "BtnA"), Qt::RightButton, {}, QPoint(3, 3));
        EXPECT_TRUE(s.PopupMenu1->isVisible());
        s.PopupMenu1->close();
    }));
}

// A right click on a mirror opens the design menu and nothing else: the text mirrors (edit, label, memos,
// a combo) show no edit menu of their own over it. The window system's press and release go to
// the widget under the pointer, then its menu request, passed up to the parents until one takes it.
TEST_F(DesignSurfaceSelection, ARightClickOnAMirrorOpensOnlyTheDesignMenu)
{
    auto f = std::make_unique<FrmDesignProba>();
    place<TVexlActiveMemo>(f.get(), "MemoObs", {320, 270, 120, 40});
    place<TVexlDBActiveMemo>(f.get(), "MemoNote", {320, 320, 120, 40});
    auto *combo = place<TVexlDBActiveCombo>(f.get(), "CbTip", {460, 270, 120, 22});
    combo->SetStyle(csDropDown);
    ASSERT_TRUE(combo->isEditable());
    f->show();
    QApplication::processEvents();
    f->data.Append();
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        const auto openMenus = [] {
            QList<QMenu *> menus;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible())
                    menus << m;
            return menus;
        };
        for (const char *name : {"EdNume", "LblNume", "MemoObs", "MemoNote", "CbTip", "BtnA", "PMaster"}) {
            SCOPED_TRACE(name);
            QWidget *m = mirror(s, name);
            ASSERT_NE(m, nullptr);
            const QPoint at = m->mapTo(&s, QPoint(m->width() / 2, m->height() / 2));
            QWidget *under = s.childAt(at);
            ASSERT_NE(under, nullptr);
            ASSERT_TRUE(under == m || m->isAncestorOf(under));
            const QPoint local = under->mapFrom(&s, at);
            QTest::mousePress(under, Qt::RightButton, {}, local);
            QTest::mouseRelease(under, Qt::RightButton, {}, local);
            for (QWidget *w = under; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
                QContextMenuEvent request(QContextMenuEvent::Mouse, w->mapFrom(&s, at), s.mapToGlobal(at));
                QApplication::sendEvent(w, &request);
                if (request.isAccepted())
                    break;
            }
            EXPECT_EQ(openMenus(), QList<QMenu *>{s.PopupMenu1});
            for (QMenu *menu : openMenus())
                menu->close();
            QApplication::processEvents();
        }
    }));
}

TEST_F(DesignSurfaceSelection, InspectorValuesAndTheChangeMessage)
{
    auto f = liveForm();
    f->data.Append();
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        QWidget *btn = mirror(s, "BtnA"), *check = mirror(s, "ChkActiv"), *panel = mirror(s, "PMaster");
        SetHelpContextOf(panel, int(0x00FF00));
        s.ColorSelected(panel);
        EXPECT_EQ(DesignControlColor(panel), 0x00FF00);
        EXPECT_FALSE(DesignParentColorOf(panel));
        SetHelpContextOf(check, -dfVisible);
        s.BooleanSelected(check);
        EXPECT_TRUE(check->isHidden());
        ASSERT_TRUE(s.ControlsTbl->Locate(QStringLiteral("ControlName"), QStringLiteral("ChkActiv")));
        EXPECT_EQ(s.ControlsTbl->FieldByName(QStringLiteral("Visible"))->AsInteger(), 0);
        btn->setProperty("HelpContext", int(dalBottom));
        s.AlignSelected(btn);
        EXPECT_EQ(ControlAlign(btn), int(dalBottom));

        int sincron = 0;
        s.OnSincronInspect = [&] { ++sincron; };
        PostVexlMessage(&s, WM_VEXL_DESIGNCHANGED);
        QApplication::processEvents();
        EXPECT_EQ(sincron, 1);
        s.SetObjSelected(&s);
        s.resize(s.width() + 10, s.height());
        EXPECT_EQ(sincron, 2); // the surface resized while current
    }));
}

// The surface selects a button as any control: its grips show, and go with the selection; a
// multiple selection shows every selected button.
TEST_F(DesignSurfaceSelection, SelectedButtonsShowTheirGrips)
{
    auto f = liveForm();
    f->data.Append();
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        auto *btnA = qobject_cast<TVexlPushButtonBase *>(mirror(s, "BtnA"));
        auto *btnB = qobject_cast<TVexlPushButtonBase *>(mirror(s, "BtnB"));
        ASSERT_TRUE(btnA && btnB);
        QTest::mouseClick(btnA, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_TRUE(btnA->Selectat());
        EXPECT_TRUE(bool(btnA->SelectionGrips()));
        QTest::mouseClick(btnB, Qt::LeftButton, Qt::ShiftModifier, QPoint(3, 3));
        EXPECT_TRUE(bool(btnA->SelectionGrips()));
        EXPECT_TRUE(bool(btnB->SelectionGrips()));
        QTest::keyClick(&s, Qt::Key_Escape);
        EXPECT_FALSE(bool(btnA->SelectionGrips()));
        EXPECT_FALSE(bool(btnB->SelectionGrips()));
    }));
}

// On the surface, the single selected control (a button, an edit, a memo, a data-aware memo, a label's
// mirror) is resized by dragging its border: the grips follow and the inspector hears of it; a press
// inside it, or on a control not selected, resizes nothing. Presses, drags and releases go to the widget
// under the pointer, as the window system sends them (a memo's viewport covers the whole memo).
TEST_F(DesignSurfaceSelection, TheSelectedControlIsResizedByItsBorder)
{
    auto f = shownWithMemos();
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        int sincron = 0;
        s.OnSincronInspect = [&] { ++sincron; };
        for (const char *name : {"BtnA", "EdNume", "MemoObs", "MemoNote", "LblNume"}) {
            SCOPED_TRACE(name);
            QWidget *w = mirror(s, name);
            ASSERT_TRUE(w);
            const int width = w->width();
            // The widget under the pointer at a point of the control, and the point in its coordinates.
            const auto under = [&](QPoint inControl) {
                QWidget *hit = s.childAt(w->mapTo(&s, inControl));
                EXPECT_TRUE(hit == w || w->isAncestorOf(hit)) << (hit ? hit->metaObject()->className() : "nothing");
                return std::make_pair(hit ? hit : w, (hit ? hit : w)->mapFrom(w, inControl));
            };
            const auto drag = [&](QPoint from, QPoint to, Qt::KeyboardModifiers mods) {
                const auto [target, local] = under(from);
                QTest::mousePress(target, Qt::LeftButton, mods, local);
                const QPoint moved = local + (to - from);
                QMouseEvent move(QEvent::MouseMove, QPointF(moved), QPointF(target->mapToGlobal(moved)), Qt::NoButton,
                                 Qt::LeftButton, mods);
                QApplication::sendEvent(target, &move);
                QTest::mouseRelease(target, Qt::LeftButton, mods, moved);
                QApplication::processEvents();
            };
            const QPoint edge(w->width() - 1, w->height() / 2);
            // Not selected yet: a press on the border selects, it does not resize.
            drag(edge, edge, {});
            ASSERT_EQ(s.Selected(), QList<QWidget *>{w});
            EXPECT_EQ(w->width(), width);
            const int heard = sincron;
            // Wider by less than the gap to the next control, so that its new border stays in view.
            drag(edge, edge + QPoint(8, 0), {});
            EXPECT_EQ(w->width(), width + 8);
            EXPECT_GT(sincron, heard) << "the inspector follows the new size";
            EXPECT_EQ(s.Selected(), QList<QWidget *>{w});
            // A press inside the control, or a Shift press on its border, selects and leaves its size.
            const QPoint middle(w->width() / 2, w->height() / 2);
            drag(middle, middle, {});
            EXPECT_EQ(w->width(), width + 8);
            drag(edge + QPoint(8, 0), edge + QPoint(28, 0), Qt::ShiftModifier);
            EXPECT_EQ(w->width(), width + 8);
            s.SetSingleSelect(true); // the Shift press went to multiple selection
        }
    }));
}

// A memo, plain or data-aware, is resized by its border as any control, though the pointer is over its
// text area there: the press, the drag and the release go to the widget under the pointer.
TEST_F(DesignSurfaceSelection, ASelectedMemoIsResizedByItsBorder)
{
    auto f = shownWithMemos();
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        for (const char *name : {"MemoObs", "MemoNote"}) {
            SCOPED_TRACE(name);
            auto *memo = qobject_cast<QPlainTextEdit *>(mirror(s, name));
            ASSERT_NE(memo, nullptr);
            const int width = memo->width();
            // Within the border band (a few pixels in), where the text area is.
            const QPoint edge(width - 5, memo->height() / 2);
            ASSERT_EQ(ClickAt(memo, edge), memo->viewport());
            ASSERT_EQ(s.Selected(), QList<QWidget *>{memo});
            EXPECT_EQ(memo->width(), width);
            QWidget *under = SendMouseAt(memo, edge, QEvent::MouseButtonPress);
            const QPoint to = edge + QPoint(30, 0);
            QMouseEvent drag(QEvent::MouseMove, under->mapFrom(memo, QPointF(to)), QPointF(memo->mapToGlobal(to)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(under, &drag);
            SendMouseAt(memo, to, QEvent::MouseButtonRelease);
            QApplication::processEvents();
            EXPECT_EQ(memo->width(), width + 30);
            EXPECT_EQ(s.Selected(), QList<QWidget *>{memo});
        }
    }));
}

TEST_F(DesignSurfaceSelection, ScreenshotWithGrips)
{
    CreateImageLibrary(); // the buttons' faces, as the program shows them
    auto f = liveForm();
    f->data.Append();
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        QTest::mouseClick(mirror(s, "EdNume"), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        QTest::mouseClick(mirror(s, "ChkActiv"), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        QApplication::processEvents();
        const QImage image = s.grab().toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(shotDir() + QStringLiteral("/surface.png")));
    }));
}

} // namespace
