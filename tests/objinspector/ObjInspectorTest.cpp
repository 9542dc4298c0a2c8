// The object inspector on a real surface, offscreen: selection modes, move, size, align and space
// commands, the keys, Delete, the show-hidden switch, the controls grid's ellipsis commands, the pages.
#include "TestButtonPixels.h"
#include "ObjInspectorSupport.h"

#include "DesignMarks.h"
#include "UserRights.h"
#include "VexlImageSource.h"
#include "VexlDBGrid.h"
#include "VexlTabCtrl32.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidgetItem>

namespace {

using ObjInspectorCommands = ObjInspectorFixture;

TEST_F(ObjInspectorCommands, StartsInSingleModeWithIncrementFiveAndThePalette)
{
    auto f = liveForm();
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        EXPECT_EQ(i.windowTitle(), QStringLiteral("Object Inspector"));
        EXPECT_TRUE(i.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(i.BSingle->isChecked());
        EXPECT_EQ(i.Step(), 5);
        QStringList palette;
        for (QPushButton *b : i.Palette)
            palette << b->text() + QLatin1Char('=') + b->property("Tag").toString();
        EXPECT_EQ(palette, (QStringList{"Panel=1", "Label=2", "Edit=5", "Memo=21", "LookupButton=3", "Button=10",
                                        "RadioGroup=15", "CheckBox=17", "ComboBox=19", "Grid=24", "Tab=22",
                                        "TabSheet=25"}));
        // Selecting on the surface shows the control's class.
        s.SetObjSelected(mirror(s, "EdNume"));
        EXPECT_EQ(i.Clasa->text(), DesignKindClassName(dkDBActiveEdit));
        EXPECT_EQ(i.ObjectInspector->Value(QStringLiteral("Name")).toString(), QStringLiteral("EdNume"));
    });
}

TEST_F(ObjInspectorCommands, MoveAndSizeByTheIncrement)
{
    struct Case {
        const char *name;
        int increment; // index of the radio item
        int key;
        Qt::KeyboardModifiers mods;
        QPoint move;
        QSize grow;
    };
    const Case cases[] = {
        {"Ctrl+Right, 10", 3, Qt::Key_Right, Qt::ControlModifier, {10, 0}, {0, 0}},
        {"Ctrl+Up, 5", 2, Qt::Key_Up, Qt::ControlModifier, {0, -5}, {0, 0}},
        {"Shift+Right, 1", 0, Qt::Key_Right, Qt::ShiftModifier, {0, 0}, {1, 0}},
        {"Shift+Down, 100", 6, Qt::Key_Down, Qt::ShiftModifier, {0, 0}, {0, 100}},
        {"Shift+Up, 20", 4, Qt::Key_Up, Qt::ShiftModifier, {0, 0}, {0, -20}},
        {"plain arrow does nothing", 3, Qt::Key_Right, Qt::NoModifier, {0, 0}, {0, 0}},
    };
    auto f = liveForm();
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        QWidget *a = mirror(s, "BtnA"), *b = mirror(s, "BtnB");
        select(s, i, {a, b});
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            i.eWidth->button(c.increment)->setChecked(true);
            const QRect ra = a->geometry(), rb = b->geometry();
            QTest::keyClick(&i, Qt::Key(c.key), c.mods);
            // Every selected control moves in multi mode.
            EXPECT_EQ(a->geometry(), QRect(ra.topLeft() + c.move, ra.size() + c.grow));
            EXPECT_EQ(b->geometry(), QRect(rb.topLeft() + c.move, rb.size() + c.grow));
        }
        // The surface's own keys reach the inspector too.
        i.eWidth->button(1)->setChecked(true);
        const QRect ra = a->geometry();
        QTest::keyClick(&s, Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(a->geometry(), ra.translated(0, 2));
        // The grips stand around a control with grips after a step.
        QWidget *edit = mirror(s, "EdNume");
        select(s, i, {edit});
        QTest::keyClick(&i, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(&i, Qt::Key_Down, Qt::ControlModifier);
        QApplication::processEvents();
        const QImage shown = edit->parentWidget()->grab().toImage();
        for (int g = 0; g < 8; ++g)
            EXPECT_EQ(shown.pixelColor(SelectionGripRect(edit->geometry(), g).center()), ToQColor(clRed)) << g;
        // The buttons: only the current control in single mode.
        i.SwitchToSingleSelect();
        s.SetObjSelected(b);
        const QRect rb = b->geometry(), raa = a->geometry();
        i.Width2->click();
        i.MoveLeft->click();
        EXPECT_EQ(b->geometry(), QRect(rb.x() - 2, rb.y(), rb.width() + 2, rb.height()));
        EXPECT_EQ(a->geometry(), raa);
    });
}

// Ctrl + arrows move and Shift + arrows size the selection whichever of the inspector's controls has
// the focus: the inspector sees the key before the control does.
TEST_F(ObjInspectorCommands, ArrowKeysMoveTheSelectionWhereverTheInspectorsFocusStands)
{
    auto f = liveForm();
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        roomForEveryRow(s, i);
        QWidget *b = mirror(s, "BtnB");
        // The user picks the control on the surface, then works in the inspector.
        clickAt(&s, b->mapTo(&s, QPoint(5, 5)));
        ASSERT_EQ(s.Current(), b);
        i.eWidth->button(3)->setChecked(true); // 10 pixels
        struct Place {
            const char *name;
            std::function<void()> focus; // what the user clicks so that the focus goes there
            std::function<QWidget *()> focused;
        };
        const QPoint cell = gridCell(i, QStringLiteral("ControlName"), QStringLiteral("BtnB"));
        const Place places[] = {
            // Another row: the grid takes the focus and moves there, and the selection stays.
            {"controls grid", [&] { clickAt(&i, gridCell(i, QStringLiteral("ControlName"), QStringLiteral("BtnA"))); },
             [&]() -> QWidget * { return i.Grid; }},
            {"cell editor", [&] {
                 clickAt(&i, cell);
                 if (!i.Grid->EditorMode())
                     clickAt(&i, cell);
             },
             [&]() -> QWidget * { return i.Grid->InplaceEditor(); }},
            {"property grid",
             [&] {
                 QTreeWidgetItem *row = i.ObjectInspector->Row(QStringLiteral("Name"));
                 ASSERT_NE(row, nullptr);
                 const QRect r = i.ObjectInspector->visualItemRect(row);
                 clickAt(&i, i.ObjectInspector->viewport()->mapTo(&i, QPoint(r.left() + 5, r.center().y())));
             },
             [&]() -> QWidget * { return i.ObjectInspector; }},
            {"class edit", [&] { clickAt(&i, i.Clasa->mapTo(&i, i.Clasa->rect().center())); },
             [&]() -> QWidget * { return i.Clasa; }},
        };
        for (const Place &p : places) {
            SCOPED_TRACE(p.name);
            p.focus();
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            ASSERT_EQ(focus->window(), &i);
            ASSERT_EQ(focus, p.focused()) << focus->metaObject()->className() << " " << focus->objectName().toStdString();
            const QRect before = b->geometry();
            QTest::keyClick(focus, Qt::Key_Right, Qt::ControlModifier);
            EXPECT_EQ(b->geometry(), before.translated(10, 0));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::ControlModifier);
            EXPECT_EQ(b->geometry(), before.translated(10, 10));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::ShiftModifier);
            EXPECT_EQ(b->geometry(), QRect(before.x() + 10, before.y() + 10, before.width() - 10, before.height() - 10));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ShiftModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::ControlModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ControlModifier);
            EXPECT_EQ(b->geometry(), QRect(before.topLeft(), QSize(before.width(), before.height() - 10)));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::ShiftModifier);
            EXPECT_EQ(b->geometry(), before);
            // The grid's own row stays where the user put it.
            EXPECT_EQ(s.ControlsTbl->FieldByName(QStringLiteral("ControlName"))->AsString(),
                      QLatin1String(p.focused() == i.Grid ? "BtnA" : "BtnB"));
        }
    });
}

TEST_F(ObjInspectorCommands, AlignOnTheFirstSelected)
{
    struct Case {
        int tag;
        QList<int> lefts, tops; // of BtnA (80x25), BtnB (80x25) and BtnC (80x25) afterwards
    };
    // BtnB is selected first: it is the reference (120, 270).
    const Case cases[] = {
        {1, {120, 120, 120}, {270, 270, 330}},
        {2, {120, 120, 120}, {270, 270, 330}},
        {3, {120, 120, 120}, {270, 270, 330}},
        {11, {20, 120, 220}, {270, 270, 270}},
        {12, {20, 120, 220}, {270, 270, 270}},
        {13, {20, 120, 220}, {270, 270, 270}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        auto f = liveForm();
        inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
            QWidget *a = mirror(s, "BtnA"), *b = mirror(s, "BtnB"), *cc = mirror(s, "BtnC");
            // With one control selected nothing moves.
            s.SetObjSelected(a);
            i.AlignClick(c.tag);
            EXPECT_EQ(a->pos(), QPoint(20, 270));
            select(s, i, {b, a, cc});
            i.AlignClick(c.tag);
            EXPECT_EQ((QList<int>{a->x(), b->x(), cc->x()}), c.lefts);
            EXPECT_EQ((QList<int>{a->y(), b->y(), cc->y()}), c.tops);
        });
    }
}

TEST_F(ObjInspectorCommands, SpaceEquallyKeepsTheSelectionOrder)
{
    auto f = liveForm();
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        QWidget *a = mirror(s, "BtnA"), *b = mirror(s, "BtnB"), *c = mirror(s, "BtnC");
        // Two selected: nothing moves.
        select(s, i, {a, b});
        i.SpaceEqually(true);
        EXPECT_EQ(b->x(), 120);
        // Lefts 20, 120, 220, widths 80: gap = (200 - 160) / 2 = 20. Selected C before B: C comes
        // right after A, then B.
        select(s, i, {a, c, b});
        ASSERT_EQ(s.Selected().size(), 3);
        i.SpaceEqually(true);
        EXPECT_EQ(a->x(), 20);
        EXPECT_EQ(c->x(), 120);
        EXPECT_EQ(b->x(), 220);
        EXPECT_EQ(c->y(), 330); // the vertical places stay
    });
}

TEST_F(ObjInspectorCommands, PaletteSwitchesToSingleAndEscDisarms)
{
    auto f = liveForm();
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        select(s, i, {mirror(s, "BtnA"), mirror(s, "BtnB")});
        i.Palette[1]->click();
        EXPECT_TRUE(DesignSingleSelect);
        EXPECT_TRUE(i.BSingle->isChecked());
        EXPECT_EQ(DesignDropKind, dkActiveLabel);
        QTest::keyClick(&i, Qt::Key_Escape);
        EXPECT_EQ(DesignDropKind, 0);
        // Without a kind armed, Esc selects the parent (a sheet's tab control for a page's control).
        s.SetObjSelected(mirror(s, "LblNume"));
        QTest::keyClick(&i, Qt::Key_Escape);
        EXPECT_EQ(s.Current(), mirror(s, "PMaster"));
    });
}

// Esc while a band is being drawn on a panel drops the band: the release selects nothing.
TEST_F(ObjInspectorCommands, EscDropsTheBandBeingDrawnOnAPanel)
{
    auto f = liveForm();
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        i.SwitchToMultiSelect();
        auto *panel = qobject_cast<TVexlPaintedPanel *>(mirror(s, "PMaster"));
        ASSERT_NE(panel, nullptr);
        // From below the controls up over the label, the edit and the check box.
        const QPoint from(30, 150), to(260, 5);
        const auto draw = [&](bool esc) {
            QTest::mousePress(panel, Qt::LeftButton, Qt::ControlModifier, from);
            EXPECT_NE(panel->FResizeCursor, nullptr);
            QTest::mouseMove(panel, to);
            if (esc) {
                QTest::keyClick(&s, Qt::Key_Escape);
                EXPECT_EQ(panel->FResizeCursor, nullptr);
            }
            QTest::mouseRelease(panel, Qt::LeftButton, Qt::ControlModifier, to);
            EXPECT_EQ(panel->FResizeCursor, nullptr);
        };
        draw(true);
        EXPECT_EQ(s.Current(), &s);
        for (const char *name : {"LblNume", "EdNume", "ChkActiv"})
            EXPECT_FALSE(TDesignForm::IsSelectat(mirror(s, name))) << name;
        // The same band without Esc selects them.
        draw(false);
        EXPECT_EQ(names(s.Selected()), (QStringList{"ChkActiv", "EdNume", "LblNume"}));
    });
}

using ObjInspectorDelete = ObjInspectorFixture;

TEST_F(ObjInspectorDelete, OnlyUserAddedControlsAfterAYes)
{
    auto f = liveForm();
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        // A control of the built form: nothing asked, nothing deleted.
        s.SetObjSelected(mirror(s, "BtnA"));
        QTest::keyClick(&i, Qt::Key_Delete);
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_NE(mirror(s, "BtnA"), nullptr);

        QPointer<QWidget> added = drop(s, dkDBActiveEdit, mirror(s, "PMaster"), 200, 100);
        ASSERT_TRUE(added);
        const QString name = added->objectName();
        const QString question = QStringLiteral("<UNIC DELETEINSPECTOROBJ UNIC>[") + name + QStringLiteral("]##Delete control?");
        answer = mrNo;
        QTest::keyClick(&i, Qt::Key_Delete);
        EXPECT_EQ(messages, QStringList{question});
        EXPECT_TRUE(added);
        clearMessages();
        s.SetObjSelected(added);
        answer = mrYes;
        QTest::keyClick(&i, Qt::Key_Delete);
        EXPECT_EQ(messages, QStringList{question});
        EXPECT_FALSE(added);
        EXPECT_FALSE(s.ControlsTbl->Locate(QStringLiteral("ControlName"), name, loCaseInsensitive));
        // The parent is current afterwards.
        EXPECT_EQ(s.Current(), mirror(s, "PMaster"));
    });
}

TEST_F(ObjInspectorDelete, AnAddedPanelHoldingABuiltControlStays)
{
    auto f = liveForm();
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        s.IsEditorExtensii = true; // there built controls may be moved into added panels
        QPointer<QWidget> panel = drop(s, dkPaintedPanel, &s, 300, 300);
        ASSERT_TRUE(panel);
        QPointer<QWidget> built = mirror(s, "BtnC");
        QPointer<QWidget> addedChild = drop(s, dkActiveEdit, panel, 5, 5);
        built->setParent(panel);
        answer = mrYes;
        s.SetObjSelected(panel);
        QTest::keyClick(&i, Qt::Key_Delete);
        EXPECT_EQ(messages.value(0), QStringLiteral("[") + panel->objectName() + QStringLiteral("]##Not empty!"));
        EXPECT_EQ(shown.value(0).caption, QStringLiteral("Warning!"));
        // The added child went, the built control and so the panel stay.
        EXPECT_FALSE(addedChild);
        EXPECT_TRUE(built);
        EXPECT_TRUE(panel);
    });
}

TEST_F(ObjInspectorDelete, AddedTabAsksWhatGoes)
{
    struct Case {
        const char *name;
        int choice;
        bool tabStays;
        int pagesLeft;
    };
    const Case cases[] = {{"cancelled", -1, true, 1}, {"entire tab", 0, false, 0}, {"active sheet", 1, true, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto f = liveForm();
        inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
            drop(s, dkTabCtrl32, &s, 20, 300);
            QWidget *sheet = s.Current();
            QPointer<TVexlTabCtrl32> tabs = qobject_cast<TVexlTabSheet *>(sheet) ? qobject_cast<TVexlTabSheet *>(sheet)->PageControl() : nullptr;
            ASSERT_TRUE(tabs);
            s.SetObjSelected(tabs);
            DesignDropKind = dkTabSheet;
            s.DropNewObject(&s, tabs, 5, 5);
            ASSERT_EQ(tabs->PageCount(), 2);
            s.SetObjSelected(tabs);
            listAnswer = [&](const QString &, const QStringList &) { return c.choice; };
            answer = mrYes;
            lists.clear();
            QTest::keyClick(&i, Qt::Key_Delete);
            ASSERT_EQ(lists.size(), 1);
            EXPECT_EQ(lists[0].caption, QStringLiteral("Delete"));
            EXPECT_EQ(lists[0].items, (QStringList{"Delete entire TAB", "Only active TabSheet"}));
            EXPECT_EQ(lists[0].preselected, 1);
            EXPECT_EQ(bool(tabs), c.tabStays);
            if (tabs) {
                EXPECT_EQ(tabs->PageCount(), c.choice == 1 ? 1 : 2);
            }
        });
    }
}

using ObjInspectorGridCommands = ObjInspectorFixture;

TEST_F(ObjInspectorGridCommands, VisibleToggleAndShowHidden)
{
    auto f = liveForm();
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        auto *b = qobject_cast<TVexlPushButtonBase *>(mirror(s, "BtnB"));
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(s.ControlsTbl->Locate(QStringLiteral("ControlName"), QStringLiteral("BtnB")));
        i.VisibleEllipsis();
        EXPECT_TRUE(b->isHidden());
        ASSERT_TRUE(s.ControlsTbl->Locate(QStringLiteral("ControlName"), QStringLiteral("BtnB")));
        EXPECT_EQ(s.ControlsTbl->FieldByName(QStringLiteral("Visible"))->AsInteger(), 0);
        // The switch shows hidden controls with their marker, and hides them again.
        i.BInvisible->click();
        EXPECT_FALSE(b->isHidden());
        EXPECT_TRUE(b->Invisible());
        i.BInvisible->click();
        EXPECT_TRUE(b->isHidden());
        EXPECT_FALSE(b->Invisible());
        ASSERT_TRUE(s.ControlsTbl->Locate(QStringLiteral("ControlName"), QStringLiteral("BtnB")));
        i.VisibleEllipsis();
        EXPECT_FALSE(b->isHidden());
        EXPECT_EQ(s.Current(), b);
    });
}

TEST_F(ObjInspectorGridCommands, ChangeParentMovesOnlySelectedAddedControls)
{
    auto f = liveForm();
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        QWidget *added = drop(s, dkActiveEdit, &s, 500, 380);
        ASSERT_TRUE(s.ControlsTbl->Locate(QStringLiteral("ControlName"), added->objectName()));
        listAnswer = [](const QString &, const QStringList &items) { return int(items.indexOf(QStringLiteral("PMaster"))); };
        i.ParentEllipsis();
        ASSERT_EQ(lists.size(), 1);
        EXPECT_EQ(lists[0].caption, QStringLiteral("Change PARENT"));
        EXPECT_EQ(added->parentWidget(), mirror(s, "PMaster"));
        // Kept inside the panel.
        EXPECT_EQ(added->pos(), QPoint(395, 195));
        ASSERT_TRUE(s.ControlsTbl->Locate(QStringLiteral("ControlName"), added->objectName()));
        EXPECT_EQ(s.ControlsTbl->FieldByName(QStringLiteral("ParentName"))->AsString(), QStringLiteral("PMaster"));
        // A built control is never moved.
        s.SetObjSelected(mirror(s, "BtnA"));
        ASSERT_TRUE(s.ControlsTbl->Locate(QStringLiteral("ControlName"), QStringLiteral("BtnA")));
        i.ParentEllipsis();
        EXPECT_EQ(mirror(s, "BtnA")->parentWidget(), &s);
        EXPECT_EQ(messages, QStringList{"Zero CustomControls detected!"});
    });
}

// The controls grid as the user works it: a click makes a cell current, a second click opens its editor,
// and a click on the editor's ellipsis button runs the column's command. Custom has no button.
TEST_F(ObjInspectorGridCommands, EllipsisButtonsOfTheGridCellsRunTheirCommands)
{
    auto f = liveForm();
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        roomForEveryRow(s, i);
        const auto bringIntoView = [&](const char *field, const QString &control) {
            return gridCellInView(i, QLatin1String(field), control);
        };
        const auto openEditor = [&](const char *field, const QString &control) {
            return openCellEditor(i, QLatin1String(field), control);
        };
        // "Control": a control on a page that is not shown comes into view and is selected.
        auto *tabs = qobject_cast<TVexlTabCtrl32 *>(mirror(s, "Tabs"));
        ASSERT_NE(tabs, nullptr);
        tabs->SetActivePageIndex(1);
        QWidget *onPage = mirror(s, "EdPagina");
        ASSERT_FALSE(onPage->isVisible());
        TVexlDBGridInplaceEdit *editor = openEditor("ControlName", QStringLiteral("EdPagina"));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->EditStyle, TVexlDBGridInplaceEdit::esEllipsis);
        EXPECT_TRUE(editor->isReadOnly()) << "the name is not typed here";
        clickAt(&i, gridCell(i, QStringLiteral("ControlName"), QStringLiteral("EdPagina")));
        EXPECT_EQ(tabs->ActivePageIndex(), 0);
        EXPECT_TRUE(onPage->isVisible());
        EXPECT_EQ(s.Current(), onPage);

        // Visible: a click hides a control, the next shows it again.
        QWidget *b = mirror(s, "BtnB");
        ASSERT_NE(openEditor("Visible", QStringLiteral("BtnB")), nullptr);
        clickAt(&i, gridCell(i, QStringLiteral("Visible"), QStringLiteral("BtnB")));
        EXPECT_TRUE(b->isHidden());
        ASSERT_TRUE(s.ControlsTbl->Locate(QStringLiteral("ControlName"), QStringLiteral("BtnB")));
        EXPECT_EQ(s.ControlsTbl->FieldByName(QStringLiteral("Visible"))->AsInteger(), 0);
        if (!i.Grid->EditorMode())
            openEditor("Visible", QStringLiteral("BtnB"));
        clickAt(&i, gridCell(i, QStringLiteral("Visible"), QStringLiteral("BtnB")));
        EXPECT_FALSE(b->isHidden());
        EXPECT_EQ(s.Current(), b);

        // Parent: "Change PARENT" moves the selected added control into the chosen panel.
        QWidget *added = drop(s, dkActiveEdit, &s, 500, 380);
        ASSERT_NE(added, nullptr);
        QApplication::processEvents();
        listAnswer = [](const QString &, const QStringList &items) { return int(items.indexOf(QStringLiteral("PMaster"))); };
        ASSERT_NE(openEditor("ParentName", added->objectName()), nullptr);
        clickAt(&i, gridCell(i, QStringLiteral("ParentName"), added->objectName()));
        ASSERT_EQ(lists.size(), 1);
        EXPECT_EQ(lists[0].caption, QStringLiteral("Change PARENT"));
        EXPECT_EQ(lists[0].anchor, i.Grid->InplaceEditor()) << "the list opens under the cell's editor";
        EXPECT_EQ(added->parentWidget(), mirror(s, "PMaster"));

        // Custom: read-only, no editor and no button.
        const QPoint custom = bringIntoView("Custom", QStringLiteral("BtnA"));
        clickAt(&i, custom);
        clickAt(&i, custom);
        EXPECT_FALSE(i.Grid->EditorMode());
        EXPECT_EQ(i.childAt(custom), i.Grid->viewport());
    });
}

using ObjInspectorWindow = ObjInspectorFixture;

TEST_F(ObjInspectorWindow, ActionsPageNeedsADocumentTypeAndTheControlsPageIsPictured)
{
    CreateImageLibrary(); // the buttons' faces, as the program shows them
    auto f = liveForm();
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        s.SetObjSelected(mirror(s, "EdNume"));
        i.resize(380, 820);
        QApplication::processEvents();
        EXPECT_TRUE(i.grab().save(shotDir() + QStringLiteral("/inspector-controls.png")));
        // Every caption is whole: "Design", "space equally", "Single select" and "Multi select" too.
        EXPECT_EQ(ButtonPixels::CutCaptions(&i), QStringList());
        // A form without a document type has no actions: no page content, and the page is refused.
        EXPECT_EQ(i.ActionsPage, nullptr);
        i.Tab->setCurrentIndex(1);
        EXPECT_EQ(i.Tab->currentIndex(), 0);
        EXPECT_EQ(messages, QStringList{"Aceasta macheta nu poate avea actiuni..."});
    });
}

TEST_F(ObjInspectorWindow, CloseAfterSaveTellsTheSurface)
{
    auto f = liveForm();
    bool modified = true;
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        i.CloseClick();
        modified = s.Modificat;
    });
    EXPECT_FALSE(modified);
}

// The "Design" button follows the user's right to export designs, and the check is a silent one:
// the host's module and option status labels keep what they show.
TEST_F(ObjInspectorWindow, DesignButtonFollowsTheExportRightAndLeavesTheStatusLabels)
{
    QLabel module, option;
    RightsModuleLabel = &module;
    RightsOptionLabel = &option;
    CurrentUserCode = 17;
    for (const int access : {0, 1}) {
        SCOPED_TRACE(access);
        FreeUserRights();
        SetUserRightsLoader([access](int) {
            TableFileData t;
            t.fields = {{QStringLiteral("codexternfunctie"), TableFieldType::String, 30},
                        {QStringLiteral("acces"), TableFieldType::Integer, 0},
                        {QStringLiteral("prot"), TableFieldType::String, 60},
                        {QStringLiteral("denfunctie"), TableFieldType::String, 60}};
            t.rows = {{QStringLiteral("EXPORTCFGMACH"), access, QStringLiteral("Export"),
                       QStringLiteral("Export machete")}};
            FillRightsTable(t);
        });
        auto f = liveForm();
        module.setText(QStringLiteral("ST"));
        option.setText(QStringLiteral("Optiune Trei"));
        bool enabled = !access;
        QString moduleShown, optionShown;
        inspect(f.get(), [&](TDesignForm &, TFrmObjInspector &i) {
            enabled = i.VexlGlassButton1->isEnabled();
            moduleShown = module.text();
            optionShown = option.text();
        });
        EXPECT_EQ(enabled, access == 1);
        EXPECT_EQ(moduleShown, QStringLiteral("ST"));
        EXPECT_EQ(optionShown, QStringLiteral("Optiune Trei"));
    }
    FreeUserRights();
    SetUserRightsLoader(nullptr);
    CurrentUserCode = 0;
    RightsModuleLabel = nullptr;
    RightsOptionLabel = nullptr;
}

} // namespace
