// The inspector beside the surface in the surface's own modal loop, as the program runs it: every click
// and key goes through the window system. What a user designs there is saved, read back by the live
// form and kept by the next save: a navigator's colour, item lists with empty items, an added lookup's
// margins; the surface keeps its own Tag whatever the form's. The controls list reads Yes and No, its
// filter never keeps a flag from its row, and a click on a nested panel selects that panel.
#include "InspectorWindowSupport.h"
#include "DesignFileRows.h"
#include "ObjInspectorSupport.h"

#include "DesignAlign.h"
#include "DesignControlValues.h"
#include "DesignDialogs.h"
#include "ChooseForm.h"
#include "DbUtils.h"
#include "DesignTool.h"
#include "GridInstall.h"
#include "VexlDBControls.h"
#include "VexlEditFormDesign.h"
#include "VexlDBLookup.h"
#include "VexlListDlg.h"
#include "VexlPaletteDialog.h"
#include "VexlTabCtrl32.h"

#include <QFileInfo>
#include <QFrame>
#include <QScreen>
#include <QSplitter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>

#include <map>

namespace {

// Points of the test form where no control lies.
const QPoint EmptyArea(520, 330), OtherEmptyArea(600, 300);

class ObjInspectorModalLoop : public ObjInspectorFixture {
protected:
    void SetUp() override
    {
        ObjInspectorFixture::SetUp();
        // The grid's services, as the start-up installs them: the palette window draws its colours in one.
        InstallGrid();
        // The program's own editors: a dialog opened from the inspector is the window on top.
        ResetInspectorDialogs();
    }
    // A click at the start of a row's value cell, which opens the row's editor.
    static bool clickValue(TFrmObjInspector &i, const char *row)
    {
        QTreeWidgetItem *item = i.ObjectInspector->Row(QLatin1String(row));
        if (!item) {
            ADD_FAILURE() << "no row " << row;
            return false;
        }
        const QRect cell = i.ObjectInspector->ValueCellRect(item);
        clickThroughWindow(i.ObjectInspector->viewport(), QPoint(cell.left() + 4, cell.center().y()));
        return true;
    }
    // A palette button by its caption.
    static QPushButton *palette(TFrmObjInspector &i, const char *caption)
    {
        for (QPushButton *b : i.Palette)
            if (b->text() == QLatin1String(caption))
                return b;
        ADD_FAILURE() << "no palette button " << caption;
        return nullptr;
    }
    // The list editor (Items, Values) answered with these lines, typed into its memo.
    static void answerNextLines(const QStringList &lines)
    {
        answerNextDialog<TEditMemo>([lines](TEditMemo &d) {
            d.Memo->setFocus();
            d.Memo->selectAll();
            keyThroughWindow(&d, Qt::Key_Delete);
            // The editor's line break is "|".
            typeThroughWindow(&d, lines.join(QLatin1Char('|')));
            clickThroughWindow(d.BOk);
        });
    }
};

TEST_F(ObjInspectorModalLoop, TheInspectorTakesClicksAndKeysWhileTheSurfaceRunsModally)
{
    auto f = liveForm();
    f->data.Append();
    struct Seen {
        bool armed = false, disarmed = false, dropped = false, moved = false, sized = false, edited = false,
             captioned = false, checked = false, aligned = false, hiddenShown = false, adding = false,
             actionsRefused = false, closed = false;
    } seen;
    designModally(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        // The palette arms a kind; Esc typed to the inspector disarms it.
        QPushButton *label = palette(i, "Label");
        clickThroughWindow(label);
        seen.armed = DesignDropKind == dkActiveLabel;
        keyThroughWindow(&i, Qt::Key_Escape);
        seen.disarmed = DesignDropKind == 0;
        // Armed again and dropped on the surface's empty area.
        clickThroughWindow(label);
        clickThroughWindow(&s, EmptyArea);
        QWidget *cur = s.Current();
        seen.dropped = cur && cur != &s && WidgetTag(cur) == dkActiveLabel;
        if (!seen.dropped)
            return;
        const QRect before = cur->geometry();
        clickThroughWindow(i.MoveRight);
        seen.moved = cur->x() == before.x() + i.Step();
        clickThroughWindow(i.Width2);
        seen.sized = cur->width() == before.width() + i.Step();
        // The property grid's editors: a number, a text, a check.
        answerNextInput(QStringLiteral("40"));
        seen.edited = clickValue(i, "Left") && cur->x() == 40;
        answerNextInput(QStringLiteral("Eticheta"));
        seen.captioned = clickValue(i, "Caption") && DesignCaptionOf(cur) == QStringLiteral("Eticheta");
        const bool parentColor = i.ObjectInspector->Value(QStringLiteral("ParentColor")).toBool();
        seen.checked = clickValue(i, "ParentColor") &&
                       i.ObjectInspector->Value(QStringLiteral("ParentColor")).toBool() != parentColor;
        // Multi select, a second control picked on the surface, and its left side aligned to the label's.
        clickThroughWindow(i.BMulti);
        QWidget *btnA = mirror(s, "BtnA");
        clickThroughWindow(btnA, QPoint(5, 5));
        clickThroughWindow(i.AlignButtons.value(0));
        seen.aligned = !DesignSingleSelect && btnA->x() == cur->x();
        clickThroughWindow(i.BSingle);
        clickThroughWindow(i.BInvisible);
        seen.hiddenShown = i.BInvisible->isChecked();
        clickThroughWindow(i.BInvisible);
        // The actions page: a form without a document type refuses it with its message.
        clearMessages();
        QTabBar *tabs = i.Tab->tabBar();
        clickThroughWindow(tabs, tabs->tabRect(1).center());
        seen.actionsRefused = messages == QStringList{QStringLiteral("Aceasta macheta nu poate avea actiuni...")} &&
                              i.Tab->currentIndex() == 0;
        clickThroughWindow(i.BAddObj);
        seen.adding = DesignDropKind == 255;
        keyThroughWindow(&i, Qt::Key_Escape);
        clickThroughWindow(i.BSave);
        clickThroughWindow(i.BClose);
        seen.closed = !s.isVisible();
    });
    EXPECT_TRUE(seen.armed);
    EXPECT_TRUE(seen.disarmed);
    EXPECT_TRUE(seen.dropped);
    EXPECT_TRUE(seen.moved);
    EXPECT_TRUE(seen.sized);
    EXPECT_TRUE(seen.edited);
    EXPECT_TRUE(seen.captioned);
    EXPECT_TRUE(seen.checked);
    EXPECT_TRUE(seen.aligned);
    EXPECT_TRUE(seen.hiddenShown);
    EXPECT_TRUE(seen.actionsRefused);
    EXPECT_TRUE(seen.adding);
    // Save wrote the added label to the firm's file, and Close ended the modal loop.
    EXPECT_TRUE(seen.closed);
    EXPECT_EQ(InspectorForm(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(firmFile()));
}

// A form's Tag may be any number, the tab control's kind too: the surface is not taken for a selected
// tab control, so its empty area still drops an armed kind, or disarms one that cannot go there.
TEST_F(ObjInspectorModalLoop, TheSurfacesEmptyAreaDropsAndDisarmsOnAFormTaggedAsATabControl)
{
    auto f = liveForm();
    f->SetTag(dkTabCtrl32);
    f->data.Append();
    designModally(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        EXPECT_EQ(WidgetTag(&s), 0);
        clickThroughWindow(&s, OtherEmptyArea);
        ASSERT_EQ(s.Current(), &s);
        clickThroughWindow(palette(i, "Label"));
        clickThroughWindow(&s, EmptyArea);
        QWidget *label = s.Current();
        ASSERT_NE(label, &s);
        EXPECT_EQ(WidgetTag(label), dkActiveLabel);
        EXPECT_EQ(label->parentWidget(), &s);
        EXPECT_EQ(label->pos(), EmptyArea);
        EXPECT_EQ(DesignDropKind, 0);
        // A tab sheet goes only into a tab control: a click on the surface drops nothing and disarms.
        clickThroughWindow(&s, OtherEmptyArea);
        ASSERT_EQ(s.Current(), &s);
        clickThroughWindow(palette(i, "TabSheet"));
        ASSERT_EQ(DesignDropKind, dkTabSheet);
        const int controls = s.ControlsTbl->RecordCount();
        clickThroughWindow(&s, OtherEmptyArea);
        EXPECT_EQ(DesignDropKind, 0);
        EXPECT_EQ(s.ControlsTbl->RecordCount(), controls);
    });
}

// Every palette kind clicked onto a panel or a tab page is the control selected afterwards, and the one
// the property grid describes: the glass buttons among them (the lookup and the button) put a filter on
// their container while it takes the click, which must not hand the container that click a second time.
TEST_F(ObjInspectorModalLoop, ThePaletteKindDroppedOnAContainerIsTheSelectedControl)
{
    struct Case {
        const char *caption;
        int kind;
        const char *container;
        QPoint at;
    };
    const QPoint onPanel(280, 100), onPage(120, 50);
    const Case cases[] = {{"Panel", dkPaintedPanel, "PMaster", onPanel},
                          {"Label", dkActiveLabel, "PMaster", onPanel},
                          {"Edit", dkDBActiveEdit, "PMaster", onPanel},
                          {"Memo", dkDBActiveMemo, "PMaster", onPanel},
                          {"LookupButton", dkDBLookup, "PMaster", onPanel},
                          {"Button", dkDBGlassButton, "PMaster", onPanel},
                          {"RadioGroup", dkDBActiveRadioGroup, "PMaster", onPanel},
                          {"CheckBox", dkDBActiveCheckBox, "PMaster", onPanel},
                          {"ComboBox", dkDBActiveCombo, "PMaster", onPanel},
                          {"Grid", dkDBGrid, "PMaster", onPanel},
                          {"LookupButton", dkDBLookup, "TsUnu", onPage},
                          {"Button", dkDBGlassButton, "TsUnu", onPage},
                          {"Edit", dkDBActiveEdit, "TsUnu", onPage}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " on " + c.container);
        auto f = liveForm();
        f->data.Append();
        designModally(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
            const int kind = c.kind;
            QWidget *panel = mirror(s, c.container);
            ASSERT_NE(panel, nullptr);
            clickThroughWindow(palette(i, c.caption));
            ASSERT_EQ(DesignDropKind, kind);
            clickThroughWindow(panel, c.at);
            EXPECT_EQ(DesignDropKind, 0);
            QWidget *cur = s.Current();
            ASSERT_NE(cur, nullptr);
            EXPECT_NE(cur, panel);
            EXPECT_EQ(WidgetTag(cur), kind);
            EXPECT_EQ(HelpKeywordOf(cur), QStringLiteral("New"));
            EXPECT_EQ(cur->parentWidget(), panel);
            EXPECT_EQ(s.Selected(), QList<QWidget *>{cur});
            EXPECT_EQ(i.ObjectInspector->Value(QStringLiteral("Name")).toString(), cur->objectName());
        });
    }
}

// "Add" and a click on a panel: the fields ticked in the real choice window become controls, and each
// is selected as it comes, so the last one is current and the property grid describes it.
TEST_F(ObjInspectorModalLoop, FieldsAddedFromTheDictionaryEndWithTheLastOneSelected)
{
    // The host's dictionary as the drop reads it: 0 key, 1 table, 6 field, 7 caption, 8 type, 14 lookup, 22 values.
    TVexlMemTable dict;
    QVector<TFieldDef> defs;
    for (int i = 0; i <= 22; ++i) {
        const bool text = i == 1 || i == 6 || i == 7 || i == 8 || i == 15;
        defs.append({i == 0 ? QStringLiteral("CodCfgTable1") : i == 1 ? QStringLiteral("TABELA")
                     : i == 6 ? QStringLiteral("NUMECAMP") : QStringLiteral("F%1").arg(i),
                     i == 0 ? TFieldType::LargeInt : text ? TFieldType::String : TFieldType::Integer, text ? 40 : 0});
    }
    dict.FieldDefs = defs;
    dict.CreateDataSet();
    dict.IndexDefs.append({QStringLiteral("TBL_FLD"), QStringLiteral("TABELA;NUMECAMP"), false});
    dict.SetIndexName(QStringLiteral("TBL_FLD"));
    int key = 0;
    for (const char *field : {"DENUMIRE", "OBS"}) {
        dict.Append();
        dict.Fields(0)->SetValue(++key);
        dict.Fields(1)->SetValue(QStringLiteral("FACTURI"));
        dict.Fields(6)->SetValue(QLatin1String(field));
        dict.Fields(7)->SetValue(QLatin1String(field).toString().toLower());
        dict.Fields(8)->SetValue(QStringLiteral("S"));
        dict.Post();
    }
    GetFieldDictionary = [&dict](bool) { return &dict; };
    auto f = liveForm();
    f->MainSource()->SetNumeTablaMaster(QStringLiteral("FACTURI"));
    f->data.Append();
    designModally(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        QWidget *panel = mirror(s, "PMaster");
        clickThroughWindow(i.BAddObj);
        ASSERT_EQ(DesignDropKind, 255);
        // The choice window, at the click point: " Toate" ticks every line, then OK.
        bool answered = false;
        const QPoint click = panel->mapToGlobal(QPoint(270, 100));
        QRect placed;
        answerNextDialog<TChooseFrm>([&answered, &placed](TChooseFrm &d) {
            answered = d.Count() == 2;
            placed = d.frameGeometry();
            clickThroughWindow(d.xToate, QPoint(5, d.xToate->height() / 2));
            clickThroughWindow(d.BOK);
        });
        clickThroughWindow(panel, QPoint(270, 100));
        EXPECT_TRUE(answered);
        // Below the point, or above it where the screen ends; starting there, or ending there.
        EXPECT_TRUE(placed.top() == click.y() || placed.bottom() + 1 == click.y()) << placed.top() << " " << click.y();
        EXPECT_TRUE(placed.left() == click.x() || placed.right() + 1 == click.x()) << placed.left() << " " << click.x();
        EXPECT_EQ(DesignDropKind, 0);
        QWidget *last = mirror(s, "xEobs");
        ASSERT_NE(last, nullptr);
        ASSERT_NE(mirror(s, "xEdenumire"), nullptr);
        EXPECT_EQ(s.Current(), last);
        EXPECT_EQ(s.Selected(), QList<QWidget *>{last});
        EXPECT_EQ(i.ObjectInspector->Value(QStringLiteral("Name")).toString(), QStringLiteral("xEobs"));
    });
    GetFieldDictionary = nullptr;
}

// The list of fields shows fifteen rows however few fields there are, the list of lookup sources
// five however many sources: as the inspector's click on the row opens them.
TEST_F(ObjInspectorModalLoop, TheFieldListsShowFifteenRowsAndTheSourceListsFive)
{
    auto f = liveForm();
    f->data.Append();
    designModally(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        const auto rowsOfNextList = [](int &rows) {
            answerNextDialog<TVexlListDialogFrm>([&rows](TVexlListDialogFrm &d) {
                rows = d.Dlg ? d.Dlg->VisibleItems() : -1;
                keyThroughWindow(&d, Qt::Key_Escape);
            });
        };
        clickThroughWindow(palette(i, "Edit"));
        clickThroughWindow(&s, EmptyArea);
        ASSERT_EQ(WidgetTag(s.Current()), dkDBActiveEdit);
        // The form's one design source is taken without a list; its fields come in one.
        clickValue(i, "DataSource");
        ASSERT_EQ(i.ObjectInspector->Value(QStringLiteral("DataSource")).toString(), f->MainSource()->objectName());
        int fieldRows = 0;
        rowsOfNextList(fieldRows);
        clickValue(i, "DataField");
        EXPECT_EQ(fieldRows, 15);
        clickThroughWindow(palette(i, "LookupButton"));
        clickThroughWindow(&s, OtherEmptyArea);
        ASSERT_EQ(WidgetTag(s.Current()), dkDBLookup);
        int sourceRows = 0;
        rowsOfNextList(sourceRows);
        clickValue(i, "LookupSource");
        EXPECT_EQ(sourceRows, 5);
    });
}

// The navigator's colour is designed like any other value: set and saved once, it stays through the
// next save of another change, and the live bar shows it each time the form is shown.
TEST_F(ObjInspectorModalLoop, ADesignedNavigatorColourSurvivesLaterSaves)
{
    const TColor designed = 0x00C0FF;
    TColor built = 0;
    {
        auto f = liveForm(true);
        f->data.Append();
        built = f->navigator->Color();
        ASSERT_NE(built, designed);
        designModally(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
            clickThroughWindow(mirror(s, "Navigator1"), QPoint(3, 3));
            ASSERT_EQ(s.Current(), mirror(s, "Navigator1"));
            // The palette window, answered with the colour chosen.
            answerNextDialog<TESelColor>([designed](TESelColor &d) {
                d.Culoare = designed;
                d.done(mrOk);
            });
            clickValue(i, "Color");
            EXPECT_EQ(DesignControlColor(mirror(s, "Navigator1")), designed);
            clickThroughWindow(i.BSave);
        });
    }
    ASSERT_EQ(rowsOf(generalFile()).count("Navigator1"), 1u);
    EXPECT_EQ(rowsOf(generalFile()).at("Navigator1").at("Color"), QString::number(designed));
    int movedTo = 0;
    {
        // Shown again: the bar has the colour, and so has its mirror; another control is moved and saved.
        auto f = liveForm(true);
        EXPECT_EQ(f->navigator->Color(), designed);
        f->data.Append();
        designModally(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
            EXPECT_EQ(DesignControlColor(mirror(s, "Navigator1")), designed);
            clickThroughWindow(mirror(s, "BtnA"), QPoint(5, 5));
            ASSERT_EQ(s.Current(), mirror(s, "BtnA"));
            clickThroughWindow(i.MoveRight);
            movedTo = mirror(s, "BtnA")->x();
            clickThroughWindow(i.BSave);
        });
    }
    const DesignRows general = rowsOf(generalFile());
    ASSERT_EQ(general.count("Navigator1"), 1u);
    EXPECT_EQ(general.at("Navigator1").at("Color"), QString::number(designed));
    auto f = liveForm(true);
    EXPECT_EQ(f->navigator->Color(), designed);
    EXPECT_EQ(f->btnA->x(), movedTo);
}

// Items and values typed with a blank line stay three of each, in line, through a save, the live
// form's read-back and the next save.
TEST_F(ObjInspectorModalLoop, ARadioGroupKeepsItsEmptyItemsAndItsValuesInLine)
{
    const QStringList items{"A", "", "B"}, values{"1", "", "3"};
    QString name;
    {
        auto f = liveForm();
        f->data.Append();
        designModally(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
            clickThroughWindow(palette(i, "RadioGroup"));
            clickThroughWindow(&s, EmptyArea);
            auto *group = qobject_cast<TVexlDBActiveRadioGroup *>(s.Current());
            ASSERT_NE(group, nullptr);
            name = group->objectName();
            answerNextLines(items);
            clickValue(i, "Items");
            EXPECT_EQ(group->Items(), items);
            answerNextLines(values);
            clickValue(i, "Values");
            EXPECT_EQ(group->Values(), values);
            clickThroughWindow(i.BSave);
        });
    }
    const auto stored = [&] {
        const DesignRows firm = rowsOf(firmFile());
        return firm.count(name) ? std::make_pair(firm.at(name).at("Items"), firm.at(name).at("Values"))
                                : std::make_pair(QString(), QString());
    };
    const auto written = stored();
    EXPECT_FALSE(written.first.isEmpty());
    {
        // Read back: the live form's group, and its mirror, which the next save writes again.
        auto f = liveForm();
        auto *group = addedOn<TVexlDBActiveRadioGroup>(f.get());
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->Items(), items);
        EXPECT_EQ(group->Values(), values);
        f->data.Append();
        designModally(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
            auto *m = qobject_cast<TVexlDBActiveRadioGroup *>(mirror(s, name.toLatin1().constData()));
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->Items(), items);
            EXPECT_EQ(m->Values(), values);
            clickThroughWindow(i.BSave);
        });
    }
    EXPECT_EQ(stored(), written);
    auto f = liveForm();
    auto *group = addedOn<TVexlDBActiveRadioGroup>(f.get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Items(), items);
    EXPECT_EQ(group->Values(), values);
}

// An added lookup aligned to a side keeps the margins of alignment, on the surface and on the form.
TEST_F(ObjInspectorModalLoop, AnAddedLookupAlignedToASideKeepsItsMargins)
{
    QString name;
    {
        auto f = liveForm();
        f->data.Append();
        designModally(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
            QWidget *panel = mirror(s, "PMaster");
            clickThroughWindow(palette(i, "LookupButton"));
            clickThroughWindow(panel, QPoint(300, 150));
            auto *lookup = addedOn<TVexlDBLookup>(panel);
            ASSERT_NE(lookup, nullptr);
            EXPECT_EQ(lookup->pos(), QPoint(300, 150));
            ASSERT_EQ(s.Current(), lookup);
            name = lookup->objectName();
            EXPECT_TRUE(AlignWithMargins(lookup));
            // The alignment window: "Top", then OK.
            answerNextDialog<TEInputAlign>([](TEInputAlign &d) {
                clickThroughWindow(d.Panel1, QPoint(3, 3));
                clickThroughWindow(d.BOk);
            });
            clickValue(i, "Align");
            ASSERT_EQ(ControlAlign(lookup), dalTop);
            const QRect room = panel->contentsRect();
            EXPECT_EQ(lookup->geometry(), QRect(room.left() + 3, room.top() + 3, room.width() - 6, lookup->height()));
            clickThroughWindow(i.BSave);
        });
    }
    auto f = liveForm();
    auto *lookup = addedOn<TVexlDBLookup>(f.get());
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(lookup->objectName(), name);
    EXPECT_EQ(ControlAlign(lookup), dalTop);
    EXPECT_TRUE(AlignWithMargins(lookup));
    const QRect room = f->master->contentsRect();
    EXPECT_EQ(lookup->geometry(), QRect(room.left() + 3, room.top() + 3, room.width() - 6, lookup->height()));
}

// The inspector opens at the right edge of the screen, from its top to 40 pixels above its bottom, and
// the columns of its controls grid fill the grid's width, then again when the user widens the window.
TEST_F(ObjInspectorModalLoop, TheInspectorStandsAtTheScreensRightEdgeWithItsGridsColumnsFillingTheGrid)
{
    auto f = liveForm();
    f->data.Append();
    designModally(f.get(), [&](TDesignForm &, TFrmObjInspector &i) {
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        EXPECT_EQ(i.geometry(), QRect(screen.right() + 1 - i.width(), 0, i.width(), screen.height() - 40));
        const auto filled = [&i] {
            int used = i.Grid->FFixDim;
            for (int c = 0; c < i.Grid->ColumnCount(); ++c)
                if (i.Grid->Column(c)->Visible())
                    used += i.Grid->Column(c)->Width() + i.Grid->ColLineWidth;
            return used;
        };
        EXPECT_EQ(filled(), i.Grid->width());
        // The window's left edge dragged 120 pixels to the left: the list panel widens with it.
        const int before = i.Grid->width();
        i.setGeometry(i.geometry().adjusted(-120, 0, 0, 0));
        QApplication::processEvents();
        ASSERT_EQ(i.Grid->width(), before + 120);
        EXPECT_EQ(filled(), i.Grid->width());
    });
}

// Ctrl + arrows typed on the surface move the control the user just clicked, whichever mirror took the
// click: a tab control, an edit, a grid dropped from the palette.
TEST_F(ObjInspectorModalLoop, CtrlArrowsOnTheSurfaceMoveTheMirrorJustClicked)
{
    auto f = liveForm();
    f->data.Append();
    designModally(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        clickThroughWindow(palette(i, "Grid"));
        clickThroughWindow(&s, QPoint(440, 240));
        QWidget *grid = s.Current();
        ASSERT_TRUE(grid && WidgetTag(grid) == dkDBGrid);
        grid->resize(200, 120);
        QApplication::processEvents();
        auto *tabs = qobject_cast<TVexlTabCtrl32 *>(mirror(s, "Tabs"));
        ASSERT_NE(tabs, nullptr);
        struct Place {
            const char *name;
            QWidget *control, *clicked;
            QPoint at;
        } places[] = {
            {"tab control", tabs, tabs, QPoint(20, 10)},
            {"edit", mirror(s, "EdNume"), mirror(s, "EdNume"), QPoint(5, 5)},
            {"grid's data", grid, grid, QPoint(100, 80)},
            {"grid's first row", grid, grid, QPoint(40, 30)},
        };
        for (const Place &p : places) {
            SCOPED_TRACE(p.name);
            QWidget *window = &s;
            const QPoint at = p.clicked->mapTo(window, p.at);
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
            QApplication::processEvents();
            ASSERT_EQ(s.Current(), p.control);
            const QRect before = p.control->geometry();
            keyThroughWindow(&s, Qt::Key_Right, Qt::ControlModifier);
            EXPECT_EQ(p.control->geometry(), before.translated(i.Step(), 0));
            keyThroughWindow(&s, Qt::Key_Down, Qt::ShiftModifier);
            EXPECT_EQ(p.control->geometry().height(), before.height() + i.Step());
        }
    });
}

// The controls list reads its flags as words: the text each cell is painted with, and the text its
// editor shows when the user opens the cell.
TEST_F(ObjInspectorModalLoop, TheControlsListShowsYesAndNoForItsFlags)
{
    auto f = liveForm();
    f->data.Append();
    designModally(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        // A control the user adds, and a built one the user hides.
        clickThroughWindow(palette(i, "Label"));
        clickThroughWindow(&s, EmptyArea);
        QWidget *added = s.Current();
        ASSERT_TRUE(added && added != &s);
        clickThroughWindow(mirror(s, "BtnB"), QPoint(5, 5));
        ASSERT_TRUE(clickValue(i, "Visible"));
        ASSERT_TRUE(mirror(s, "BtnB")->isHidden());
        QApplication::processEvents();
        TVexlDBGrid *g = i.Grid;
        TVexlDataSet *t = s.ControlsTbl.get();
        const auto shown = [&](const QString &control, const char *field) {
            for (int c = 0; c < g->ColumnCount(); ++c)
                if (g->Column(c)->FieldName() == QLatin1String(field))
                    for (int rec = 1; rec <= t->RecordCount(); ++rec)
                        if (t->DisplayTextAt(rec, t->FieldByName(QStringLiteral("ControlName"))->Index()) == control)
                            return g->CellText(g->Column(c), rec);
            return QStringLiteral("(no cell)");
        };
        struct Case {
            QString control;
            const char *visible, *custom;
        } cases[] = {
            {QStringLiteral("BtnA"), "Yes", "No"},
            {QStringLiteral("BtnB"), "No", "No"},
            {added->objectName(), "Yes", "Yes"},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.control.toStdString());
            EXPECT_EQ(shown(c.control, "Visible"), QLatin1String(c.visible));
            EXPECT_EQ(shown(c.control, "Custom"), QLatin1String(c.custom));
        }
        roomForEveryRow(s, i);
        TVexlDBGridInplaceEdit *editor = openCellEditor(i, QStringLiteral("Visible"), QStringLiteral("BtnB"));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), QStringLiteral("No"));
    });
}

// "Add" with the show-hidden switch down lets the hidden controls go while it arms the drop, and brings
// them back with their markers: the switch stays down; the control's parent takes the selection, as
// when the switch is released. With the switch up only the drop is armed.
TEST_F(ObjInspectorModalLoop, AddKeepsTheShowHiddenSwitch)
{
    for (const bool down : {false, true}) {
        SCOPED_TRACE(down ? "switch down" : "switch up");
        auto f = liveForm();
        f->data.Append();
        designModally(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
            auto *hidden = qobject_cast<TVexlPushButtonBase *>(mirror(s, "BtnB"));
            ASSERT_NE(hidden, nullptr);
            clickThroughWindow(hidden, QPoint(5, 5));
            ASSERT_TRUE(clickValue(i, "Visible"));
            ASSERT_TRUE(hidden->isHidden());
            QWidget *edit = mirror(s, "EdNume");
            clickThroughWindow(edit, QPoint(5, 5));
            ASSERT_EQ(s.Current(), edit);
            if (down)
                clickThroughWindow(i.BInvisible);
            ASSERT_EQ(i.BInvisible->isChecked(), down);
            ASSERT_EQ(hidden->isHidden(), !down);
            clickThroughWindow(i.BAddObj);
            EXPECT_EQ(DesignDropKind, 255);
            EXPECT_EQ(i.BInvisible->isChecked(), down);
            EXPECT_EQ(hidden->isHidden(), !down);
            EXPECT_EQ(hidden->Invisible(), down);
            QWidget *expected = down ? mirror(s, "PMaster") : edit;
            EXPECT_EQ(s.Current(), expected);
            EXPECT_FALSE(TDesignForm::IsSelectat(expected)) << "the drop is armed: no grips";
            keyThroughWindow(&i, Qt::Key_Escape);
            EXPECT_EQ(DesignDropKind, 0);
        });
    }
}

// A filter typed in the controls list hides the row of the control shown; unticking its "Visible" row
// still stores it hidden, so that the show-hidden switch brings it back with its marker.
TEST_F(ObjInspectorModalLoop, TheVisibleRowStoresTheFlagWhileAFilterHidesTheControlsRow)
{
    auto f = liveForm();
    f->data.Append();
    designModally(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        TVexlDataSet *t = s.ControlsTbl.get();
        const int all = t->RecordCount();
        auto *b = qobject_cast<TVexlPushButtonBase *>(mirror(s, "BtnB"));
        ASSERT_NE(b, nullptr);
        clickThroughWindow(b, QPoint(5, 5));
        ASSERT_EQ(s.Current(), b);
        // The filter cell above "Control": a click (into the inspector's window), the text, Enter.
        activate(&i);
        const QRect cell = i.GFilter->visualRect(i.GFilter->model()->index(0, i.Grid->FilterColOfColumn(0)));
        clickThroughWindow(i.GFilter->viewport(), cell.center());
        // The cell shows its caret at once: the user types right after the click.
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit *>(focus) && i.GFilter->isAncestorOf(focus));
        typeThroughWindow(&i, QStringLiteral("btna"));
        keyThroughWindow(&i, Qt::Key_Return);
        ASSERT_EQ(t->RecordCount(), 1) << "the list shows BtnA alone";
        ASSERT_EQ(t->FieldByName(QStringLiteral("ControlName"))->AsString(), QStringLiteral("BtnA"));
        ASSERT_EQ(s.Current(), b);
        ASSERT_TRUE(clickValue(i, "Visible"));
        EXPECT_TRUE(b->isHidden());
        // The list's filter went first: every row is listed and the filter row is empty.
        EXPECT_EQ(t->RecordCount(), all);
        EXPECT_EQ(i.GFilter->Cells(i.Grid->FilterColOfColumn(0)), QString());
        ASSERT_TRUE(t->Locate(QStringLiteral("ControlName"), QStringLiteral("BtnB")));
        EXPECT_EQ(t->FieldByName(QStringLiteral("Visible"))->AsInteger(), 0);
        ASSERT_TRUE(t->Locate(QStringLiteral("ControlName"), QStringLiteral("BtnA")));
        EXPECT_EQ(t->FieldByName(QStringLiteral("Visible"))->AsInteger(), 1) << "the row in view is not the one written";
        clickThroughWindow(i.BInvisible);
        EXPECT_FALSE(b->isHidden());
        EXPECT_TRUE(b->Invisible());
    });
}

// The number and text editors of the property grid take Enter typed into their edit as their OK: the
// value reaches the control, and the dialog is gone.
TEST_F(ObjInspectorModalLoop, EnterTypedIntoAPropertyEditorConfirmsIt)
{
    auto f = liveForm();
    f->data.Append();
    designModally(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        clickThroughWindow(palette(i, "Label"));
        clickThroughWindow(&s, EmptyArea);
        QWidget *cur = s.Current();
        ASSERT_TRUE(cur && cur != &s);
        struct Case {
            const char *row, *typed;
            std::function<bool()> took;
        };
        const std::vector<Case> cases = {
            {"Left", "40", [&] { return cur->x() == 40; }},
            {"Width", "120", [&] { return cur->width() == 120; }},
            {"Caption", "Eticheta", [&] { return DesignCaptionOf(cur) == QStringLiteral("Eticheta"); }},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.row);
            bool open = false;
            answerNextDialog<TVexlMessageForm>([&, typed = QString::fromLatin1(c.typed)](TVexlMessageForm &form) {
                auto *edit = form.findChild<QLineEdit *>(QStringLiteral("MsgEdit"));
                ASSERT_NE(edit, nullptr);
                edit->selectAll();
                typeThroughWindow(&form, typed);
                keyThroughWindow(&form, Qt::Key_Return);
                open = form.isVisible();
                if (open)
                    form.close();
            });
            ASSERT_TRUE(clickValue(i, c.row));
            EXPECT_FALSE(open) << "Enter left the editor open";
            EXPECT_TRUE(c.took());
            EXPECT_EQ(i.ObjectInspector->Value(QLatin1String(c.row)).toString(), QLatin1String(c.typed));
        }
    });
}

// Delete typed into the filter row's open cell takes a character from the typed text and asks nothing,
// while an added control is current; typed with the focus on the list's own cell (never typed into),
// it asks and deletes that control.
TEST_F(ObjInspectorModalLoop, DeleteTypedIntoAFilterCellEditsItsTextAndDeletesNoControl)
{
    auto f = liveForm();
    f->data.Append();
    designModally(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        clickThroughWindow(palette(i, "Label"));
        clickThroughWindow(&s, EmptyArea);
        const QPointer<QWidget> added = s.Current();
        ASSERT_TRUE(added && added != &s);
        const QString name = added->objectName();
        roomForEveryRow(s, i);
        answer = mrYes; // the question's default, given by habit
        activate(&i);
        const int cellCol = i.Grid->FilterColOfColumn(0);
        clickThroughWindow(i.GFilter->viewport(), i.GFilter->visualRect(i.GFilter->model()->index(0, cellCol)).center());
        QWidget *cell = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit *>(cell) && i.GFilter->isAncestorOf(cell));
        typeThroughWindow(&i, QStringLiteral("xyz"));
        keyThroughWindow(&i, Qt::Key_Home);
        keyThroughWindow(&i, Qt::Key_Delete);
        EXPECT_EQ(i.GFilter->Cells(cellCol), QStringLiteral("YZ"));
        EXPECT_EQ(messages, QStringList());
        EXPECT_TRUE(added);
        EXPECT_EQ(s.Current(), added.data());

        // The list's own cell of the control (the typed filter is not applied): Delete is the delete command.
        TVexlDBGridInplaceEdit *own = openCellEditor(i, QStringLiteral("ControlName"), name);
        ASSERT_NE(own, nullptr);
        ASSERT_EQ(QApplication::focusWidget(), own);
        ASSERT_EQ(s.Current(), added.data());
        keyThroughWindow(&i, Qt::Key_Delete);
        EXPECT_EQ(messages, QStringList{QStringLiteral("<UNIC DELETEINSPECTOROBJ UNIC>[") + name +
                                        QStringLiteral("]##Delete control?")});
        EXPECT_FALSE(added);
    });
}

// A double click on the surface is over with its release: the next Ctrl press there starts a band, as
// every Ctrl press on the surface does.
TEST_F(ObjInspectorModalLoop, ACtrlPressAfterADoubleClickOnTheSurfaceStartsABand)
{
    auto f = liveForm();
    f->data.Append();
    designModally(f.get(), [&](TDesignForm &s, TFrmObjInspector &) {
        // Press, release, double click, release, as the window system sends them.
        QTest::mouseDClick(s.windowHandle(), Qt::LeftButton, {}, EmptyArea);
        QApplication::processEvents();
        ASSERT_EQ(s.Current(), &s);
        ASSERT_EQ(s.FResizeCursor, nullptr);
        QTest::mousePress(s.windowHandle(), Qt::LeftButton, Qt::ControlModifier, EmptyArea);
        QApplication::processEvents();
        EXPECT_NE(s.FResizeCursor, nullptr);
        EXPECT_FALSE(DesignSingleSelect);
        QTest::mouseRelease(s.windowHandle(), Qt::LeftButton, Qt::ControlModifier, OtherEmptyArea);
        QApplication::processEvents();
        EXPECT_EQ(s.FResizeCursor, nullptr);
    });
}

// A painted panel inside another panel, and one on a tab page: a click selects the panel clicked, never
// the container it stands in, in single and in multi-select mode. A Ctrl press in multi-select mode
// starts a band on the clicked panel alone.
TEST_F(ObjInspectorModalLoop, AClickOnANestedPanelSelectsThatPanel)
{
    auto f = std::make_unique<FrmDesignProba>();
    place<TVexlPaintedPanel>(f->master, "PInterior", {260, 40, 120, 100});
    place<TVexlPaintedPanel>(f->tabs->Pages(0), "PPagina", {10, 40, 150, 60});
    f->show();
    QApplication::processEvents();
    f->data.Append();
    designModally(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        struct Case {
            const char *panel;
            QList<const char *> around; // the mirrors it stands in, innermost first
            Qt::KeyboardModifiers modifiers;
        } cases[] = {
            {"PInterior", {"PMaster"}, {}},
            {"PPagina", {"TsUnu", "Tabs"}, {}},
            {"PInterior", {"PMaster"}, Qt::ShiftModifier},
            {"PPagina", {"TsUnu", "Tabs"}, Qt::ShiftModifier},
            {"PInterior", {"PMaster"}, Qt::ControlModifier},
            {"PPagina", {"TsUnu", "Tabs"}, Qt::ControlModifier},
        };
        // A band stands in a container as the frames it draws there.
        const auto band = [](QWidget *w) {
            return w->findChild<QFrame *>(w->objectName() + QStringLiteral("RSZ1"), Qt::FindDirectChildrenOnly) != nullptr;
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.panel) + (c.modifiers & Qt::ShiftModifier  ? " Shift"
                                                 : c.modifiers & Qt::ControlModifier ? " Ctrl"
                                                                                     : ""));
            // Each case starts in single-select mode with the surface selected.
            clickThroughWindow(i.BSingle);
            clickThroughWindow(&s, EmptyArea);
            ASSERT_EQ(s.Current(), &s);
            QWidget *panel = mirror(s, c.panel);
            ASSERT_NE(panel, nullptr);
            ASSERT_TRUE(panel->isVisible());
            const QPoint at = panel->mapTo(&s, QPoint(60, 30));
            ASSERT_EQ(s.childAt(at), panel) << "the pointer stands on the panel itself";
            QTest::mousePress(s.windowHandle(), Qt::LeftButton, c.modifiers, at);
            QApplication::processEvents();
            EXPECT_EQ(band(panel), c.modifiers == Qt::ControlModifier);
            for (const char *outer : c.around)
                EXPECT_FALSE(band(mirror(s, outer))) << outer;
            QTest::mouseRelease(s.windowHandle(), Qt::LeftButton, c.modifiers, at);
            QApplication::processEvents();
            EXPECT_EQ(s.Current(), panel);
            EXPECT_EQ(s.ControlsTbl->FieldByName(QStringLiteral("ControlName"))->AsString(), QLatin1String(c.panel))
                << "the inspector shows the panel's row";
            EXPECT_EQ(i.Clasa->text(), QStringLiteral("TVexlPaintedPanel"));
            EXPECT_EQ(DesignSingleSelect, c.modifiers == Qt::KeyboardModifiers());
            if (c.modifiers != Qt::ControlModifier) {
                EXPECT_EQ(names(s.Selected()), QStringList{QLatin1String(c.panel)});
                EXPECT_TRUE(TDesignForm::IsSelectat(panel));
            }
            for (const char *outer : c.around) {
                EXPECT_FALSE(TDesignForm::IsSelectat(mirror(s, outer))) << outer;
                EXPECT_FALSE(band(mirror(s, outer))) << outer;
            }
            EXPECT_FALSE(band(panel)) << "the release ended the band";
        }
    });
}

// The height the user gives the controls list by dragging the splitter below it is the list's height
// the next time the designer opens.
TEST_F(ObjInspectorModalLoop, TheControlsListKeepsTheHeightTheUserDraggedItTo)
{
    int dragged = 0;
    {
        auto f = liveForm();
        f->data.Append();
        designModally(f.get(), [&](TDesignForm &, TFrmObjInspector &i) {
            auto *split = i.findChild<QSplitter *>(QStringLiteral("SplitObiecte"));
            ASSERT_NE(split, nullptr);
            QSplitterHandle *handle = split->handle(1);
            const int before = i.PObiecte->height();
            const QPoint from = handle->mapTo(&i, handle->rect().center());
            QTest::mousePress(i.windowHandle(), Qt::LeftButton, {}, from);
            QTest::mouseMove(i.windowHandle(), from + QPoint(0, 40));
            QTest::mouseMove(i.windowHandle(), from + QPoint(0, 80));
            QTest::mouseRelease(i.windowHandle(), Qt::LeftButton, {}, from + QPoint(0, 80));
            QApplication::processEvents();
            dragged = i.PObiecte->height();
            EXPECT_EQ(dragged, before + 80);
        });
    }
    ASSERT_GT(dragged, 0);
    auto f = liveForm();
    f->data.Append();
    designModally(f.get(), [&](TDesignForm &, TFrmObjInspector &i) { EXPECT_EQ(i.PObiecte->height(), dragged); });
}

} // namespace
