// Stored designs through the data-entry form base with the real tool registered: the general and the
// firm design files written as the designer saves them, the form shown, its controls moved,
// relabelled and hidden, the added ones made again under their stored names.
#include "TestScreenshots.h"
#include "DesignTestSupport.h"
#include "TestDoubleClick.h"

#include "DesignerInstall.h"
#include "DesignToolHooks.h"
#include "VexlActiveControls.h"
#include "VexlActiveLabel.h"
#include "VexlButtons.h"
#include "VexlDBButtons.h"
#include "VexlDBControls.h"
#include "VexlDBGrid.h"
#include "VexlSqlConnection.h"
#include "VexlTabCtrl32.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QDir>
#include <QMenu>

namespace {

QString shotDir()
{
    QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
    return QStringLiteral(VX_SCREENSHOT_DIR);
}

// A client form: a panel PMaster with a label, an edit, a check box and a button.
class FrmClient : public TVexlDBEditForm {
    Q_OBJECT
public:
    // Design rows find these controls by object name, and their kind comes from the widget tag, so
    // both are set for the controls on the panel. The geometries are the starting values the tests
    // compare with.
    FrmClient() : TVexlDBEditForm(nullptr)
    {
        setObjectName(QStringLiteral("FrmClient"));
        // The design files written by the tests begin with this name, followed by _All for the
        // general one or the firm's name.
        SaveName = QStringLiteral("FrmClient");
        setWindowTitle(QStringLiteral("Client"));
        resize(520, 360);
        // Filled before it is attached, so the source has five fields and a current record,
        // "Client 1", when bound controls are made.
        MakeFiveFieldTable(data);
        MainSource()->SetDataSet(&data);
        master = new TVexlPaintedPanel(this);
        master->setObjectName(QStringLiteral("PMaster"));
        SetWidgetTag(master, dkPaintedPanel);
        master->setGeometry(10, 40, 500, 300);
        master->SetColor(0xE0E0E0);
        label = new TVexlActiveLabel(master);
        label->setObjectName(QStringLiteral("LblNume"));
        SetWidgetTag(label, dkActiveLabel);
        label->SetCaption(QStringLiteral("Nume"));
        label->setGeometry(10, 10, 80, 17);
        nume = new TVexlActiveEdit(master);
        nume->setObjectName(QStringLiteral("EdNume"));
        SetWidgetTag(nume, dkActiveEdit);
        nume->setGeometry(100, 10, 150, 20);
        activ = new TVexlActiveCheckBox(master);
        activ->setObjectName(QStringLiteral("ChkActiv"));
        SetWidgetTag(activ, dkActiveCheckBox);
        activ->setText(QStringLiteral("Activ"));
        activ->setGeometry(10, 40, 100, 18);
        // The bar sits on the form itself, not on PMaster, so its design row names FrmClient as
        // the parent.
        nav = new NavigatorBarStandIn(this);
        nav->setObjectName(QStringLiteral("DBNav"));
        nav->setGeometry(10, 5, 200, 30);
        nav->SetColor(0xE0E0E0);
        ok = new TVexlButton(master);
        ok->setObjectName(QStringLiteral("BtnOk"));
        SetWidgetTag(ok, dkButton);
        ok->SetCaption(QStringLiteral("OK"));
        ok->setGeometry(10, 250, 90, 30);
        // The kinds reach the controls where the designer reads them.
        const std::pair<QWidget *, int> kinds[] = {{master, dkPaintedPanel}, {label, dkActiveLabel}, {nume, dkActiveEdit},
                                                   {activ, dkActiveCheckBox}, {ok, dkButton}};
        for (const auto &[w, kind] : kinds)
            EXPECT_EQ(WidgetTag(w), kind) << w->objectName().toStdString();
    }
    // The form owns its table, so what one test edits is gone when its form is.
    TVexlMemTable data;
    // These pointers do not own anything: the widgets are deleted by their Qt parents along with
    // the form.
    TVexlPaintedPanel *master;
    TVexlActiveLabel *label;
    TVexlActiveEdit *nume;
    TVexlActiveCheckBox *activ;
    TVexlButton *ok;
    NavigatorBarStandIn *nav;
};

class DesignToolForm : public ProgramFolderTest {
protected:
    // The firm name has to be in place before a form opens, as it selects FrmClient_ALFA.fds.
    // TearDown takes the global settings back in turn.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        TestMode = false;
        GuiApplication = true;
        // Keeps each message as "caption: text" and answers OK at once. A real dialog would wait
        // for a user and hang the test.
        SetMessageDialogHandler([this](const QString &msg, const QString &caption, TMsgDlgType, TMsgDlgButtons,
                                       TMsgDlgBtn, int, bool) {
            shown << caption + QStringLiteral(": ") + msg;
            return int(mrOk);
        });
        connection = std::make_unique<TVexlSQLConnection>();
        connection->VS.g_DenFirmaPresc = QStringLiteral("ALFA");
        MainConnection = connection.get();
        InstallDesigner();
    }
    // The global pointer is cleared before the connection is destroyed, so it never points to a
    // dead object. The message handler captures the fixture and therefore has to go as well.
    void TearDown() override
    {
        SetDesignToolFactory(nullptr);
        MainConnection = nullptr;
        connection.reset();
        SetMessageDialogHandler(nullptr);
        GuiApplication = false;
        ProgramFolderTest::TearDown();
    }
    // Builds an empty table with the form's own design layout, lets the caller add rows and saves
    // it. A failed assertion here leaves only this helper, so the test goes on without its file
    // and fails in its later checks.
    static void write(const QString &path, const std::function<void(TVexlMemTable &)> &rows)
    {
        TVexlMemTable t;
        TVexlDBEditForm::MakeTblDesign(t);
        rows(t);
        QString error;
        ASSERT_TRUE(t.SaveToFile(path, &error)) << error.toStdString();
    }
    // Draws the form with its child controls into an image. The picture is for looking at; the
    // test checks only that it is not empty and could be saved.
    static void shoot(QWidget *form, const char *name)
    {
        const QImage image = form->grab().toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(shotDir() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")));
    }
    std::unique_ptr<TVexlSQLConnection> connection;
    QStringList shown;
};

// Covers both kinds of row: those that change a declared control (second argument 0) and those
// that add one (1). It also checks the messages for rows that cannot be carried out and the saved
// original values.
TEST_F(DesignToolForm, AStoredDesignIsAppliedWhenTheFormOpens)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    {
        FrmClient before;
        before.show();
        QApplication::processEvents();
        EXPECT_EQ(before.nume->geometry(), QRect(100, 10, 150, 20)); // no design: the declared look
        shoot(&before, "before");
    }
    const int all = DesignAllFieldsMask;
    write(ConfigFolder + QStringLiteral("FrmClient_All.fds"), [all](TVexlMemTable &t) {
        // The mask says which values of the row count. Height is not in it, so the edit goes to
        // 120, 60 with width 200 and keeps its declared height of 20.
        AppendRow(t, 0, dkActiveEdit, "0.01.01", "EdNume", "PMaster", MaskOf({dfLeft, dfTop, dfWidth, dfColor}),
                  {{dfLeft, 120}, {dfTop, 60}, {dfWidth, 200}, {dfColor, 0xCCFFFF}});
        // On a label, dfTranslateValue stands for bold text: the check after opening asks IsBold.
        AppendRow(t, 0, dkActiveLabel, "0.01.00", "LblNume", "PMaster", MaskOf({dfCaption, dfTranslateValue}),
                  {{dfCaption, "Denumire client"}, {dfTranslateValue, true}});
        AppendRow(t, 0, dkActiveCheckBox, "0.01.02", "ChkActiv", "PMaster", MaskOf({dfVisible}), {{dfVisible, false}});
        // Left and width come from the row, top and height stay as declared, which gives 300, 5,
        // 210, 30.
        AppendRow(t, 0, dkDBDefNavigatorToolbar, "0.00", "DBNav", "FrmClient", MaskOf({dfLeft, dfWidth, dfColor}),
                  {{dfLeft, 300}, {dfWidth, 210}, {dfColor, 0xC0FFC0}});
        // Added: a panel on PMaster with a label on it, a bound edit and a grid.
        AppendRow(t, 1, dkPaintedPanel, "0.01.05", "VXL_Panel", "PMaster", all,
                  {{dfCaption, ""}, {dfColor, 0xFFE0C0}, {dfVisible, true}, {dfLeft, 270}, {dfTop, 10}, {dfWidth, 220},
                   {dfHeight, 90}});
        AppendRow(t, 1, dkActiveLabel, "0.01.05.00", "VXL_Label", "VXL_Panel", all,
                  {{dfCaption, "Adaugat"}, {dfColor, 0xFFE0C0}, {dfVisible, true}, {dfLeft, 10}, {dfTop, 10},
                   {dfWidth, 120}, {dfHeight, 17}});
        AppendRow(t, 1, dkDBActiveEdit, "0.01.06", "VXL_DBEdit", "PMaster", all,
                  {{dfColor, 0xFFFFFF}, {dfVisible, true}, {dfLeft, 120}, {dfTop, 90}, {dfWidth, 140}, {dfHeight, 20},
                   {dfDataSource, "BaseDS"}, {dfDataField, "NUME"}});
        // No data field is given, because a grid takes its columns from the source: five fields,
        // five columns.
        AppendRow(t, 1, dkDBGrid, "0.01.07", "VXL_DBGrid", "PMaster", all,
                  {{dfColor, 0xFFFFFF}, {dfVisible, true}, {dfLeft, 10}, {dfTop, 120}, {dfWidth, 480}, {dfHeight, 110},
                   {dfDataSource, "BaseDS"}});
    });
    // The firm's file is read in addition to the general one, not in its place, so the results of
    // both are expected on the same form.
    write(ConfigFolder + QStringLiteral("FrmClient_ALFA.fds"), [all](TVexlMemTable &t) {
        AppendRow(t, 0, dkButton, "0.01.03", "BtnOk", "PMaster", MaskOf({dfCaption}), {{dfCaption, "Salveaza"}});
        // Kinds that no design row can make.
        AppendRow(t, 1, dkDBNiceButton, "0.01.08", "VXL_NButt9", "PMaster", all);
        AppendRow(t, 1, dkDBDefNavigatorToolbar, "0.01.09", "Navigator", "PMaster", all);
        AppendRow(t, 1, dkNetscapeToolbar, "0.01.10", "Bara", "PMaster", all);
    });

    // Made after both files are on disk, so the designs are there to be found when it opens.
    FrmClient f;
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.nume->geometry(), QRect(120, 60, 200, 20));
    EXPECT_EQ(DesignControlColor(f.nume), 0xCCFFFF);
    EXPECT_EQ(f.label->Caption(), QStringLiteral("Denumire client"));
    EXPECT_TRUE(f.label->IsBold());
    // isHidden tells that the check box itself was hidden, where isVisible would also be false
    // because of a hidden parent.
    EXPECT_TRUE(f.activ->isHidden());
    EXPECT_EQ(f.ok->Caption(), QStringLiteral("Salveaza")); // the firm's row, after the general ones
    EXPECT_EQ(f.nav->geometry(), QRect(300, 5, 210, 30)); // the declared navigator bar
    EXPECT_EQ(f.nav->Color(), 0xC0FFC0);

    auto *panel = f.findChild<TVexlPaintedPanel *>(QStringLiteral("VXL_Panel"));
    ASSERT_NE(panel, nullptr);
    // The stored parent name has to end up as a real Qt parent, since the geometry in the row is
    // relative to it.
    EXPECT_EQ(panel->parentWidget(), f.master);
    EXPECT_EQ(panel->geometry(), QRect(270, 10, 220, 90));
    EXPECT_EQ(panel->Color(), 0xFFE0C0);
    auto *added = f.findChild<TVexlActiveLabel *>(QStringLiteral("VXL_Label"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->parentWidget(), panel);
    EXPECT_EQ(added->Caption(), QStringLiteral("Adaugat"));
    auto *edit = f.findChild<TVexlDBActiveEdit *>(QStringLiteral("VXL_DBEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetDataSource(), f.MainSource());
    EXPECT_EQ(edit->GetDataField(), QStringLiteral("NUME"));
    // The text is the current record's value, so the binding works and is not merely stored.
    EXPECT_EQ(edit->text(), QStringLiteral("Client 1"));
    auto *grid = f.findChild<TVexlDBGrid *>(QStringLiteral("VXL_DBGrid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->DataSource(), f.MainSource());
    EXPECT_TRUE(grid->isVisible()); // made on a shown form, shown with it
    ASSERT_EQ(grid->ColumnCount(), 5);
    // Columns count from 0, so this is the second one, and its title is the field name.
    EXPECT_EQ(grid->Column(1)->Title()->Caption(), QStringLiteral("NUME"));
    EXPECT_TRUE(f.CustomGrids.contains(grid));
    // The casts give the list one common pointer type, without which the loop would not compile.
    // The help keyword "New" is how an added control is told from a declared one.
    for (QWidget *w : {static_cast<QWidget *>(panel), static_cast<QWidget *>(added), static_cast<QWidget *>(edit),
                       static_cast<QWidget *>(grid)})
        EXPECT_EQ(HelpKeywordOf(w), QStringLiteral("New")) << w->objectName().toStdString();

    // One message for each impossible row, in row order, and none for the others. An unmakeable
    // control does not stop the rows after it.
    EXPECT_EQ(shown, QStringList({"Interface design: Control not found!#[VXL_NButt9]",
                                  "Interface design: Control not found!#[Navigator]",
                                  "Interface design: Control not found!#[Bara]"}));
    // The originals: what the declared controls had before the design.
    ASSERT_TRUE(f.OrigDesignTbl->Locate(QStringLiteral("Name"), QStringLiteral("EdNume")));
    EXPECT_EQ(f.OrigDesignTbl->Fields(dfLeft)->AsInteger(), 100);
    // The saved row carries the same mask as the design row, so it records which of its values
    // were replaced.
    EXPECT_EQ(f.OrigDesignTbl->Fields(dfNULL)->AsInteger(), MaskOf({dfLeft, dfTop, dfWidth, dfColor}));
    ASSERT_TRUE(f.OrigDesignTbl->Locate(QStringLiteral("Name"), QStringLiteral("LblNume")));
    EXPECT_EQ(f.OrigDesignTbl->Fields(dfCaption)->AsString(), QStringLiteral("Nume"));
    ASSERT_TRUE(f.OrigDesignTbl->Locate(QStringLiteral("Name"), QStringLiteral("DBNav")));
    EXPECT_EQ(f.OrigDesignTbl->Fields(dfLeft)->AsInteger(), 10);
    EXPECT_EQ(f.OrigDesignTbl->Fields(dfColor)->AsInteger(), 0xE0E0E0);
    shoot(&f, "after");
}

// Checks a plain and a data-aware combo box in the same way, as the press must reach both through
// whatever lies on the form.
TEST_F(DesignToolForm, AComboBoxAddedByADesignOpensItsListOnTheForm)
{
    // Added in the designer, the combo boxes come back when the form opens; a click on one drops its list.
    const int all = DesignAllFieldsMask;
    write(ConfigFolder + QStringLiteral("FrmClient_ALFA.fds"), [all](TVexlMemTable &t) {
        // The items are stored as one text split at the @ sign, so "Da@Nu" gives two entries.
        AppendRow(t, 1, dkActiveCombo, "0.01.05", "VXL_Combo", "PMaster", all,
                  {{dfColor, 0xFFFFFF}, {dfVisible, true}, {dfLeft, 270}, {dfTop, 10}, {dfWidth, 150}, {dfHeight, 21},
                   {dfItems, "Da@Nu"}});
        AppendRow(t, 1, dkDBActiveCombo, "0.01.06", "VXL_DBCombo", "PMaster", all,
                  {{dfColor, 0xFFFFFF}, {dfVisible, true}, {dfLeft, 270}, {dfTop, 50}, {dfWidth, 150}, {dfHeight, 21},
                   {dfDataSource, "BaseDS"}, {dfDataField, "NUME"}});
    });
    FrmClient f;
    f.show();
    QApplication::processEvents();
    f.data.Edit(); // a record being edited: the data-aware combo may change its field
    for (const char *name : {"VXL_Combo", "VXL_DBCombo"}) {
        SCOPED_TRACE(name);
        // Both classes are found through their common Qt base, which is all the click and the list
        // check need.
        auto *combo = f.findChild<QComboBox *>(QLatin1String(name));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(HelpKeywordOf(combo), QStringLiteral("New"));
        // The data-aware one offers the values the host's dictionary gives its field; this host has none.
        if (auto *bound = qobject_cast<TVexlDBActiveCombo *>(combo))
            bound->SetItems({QStringLiteral("Client 1"), QStringLiteral("Client 2")});
        ASSERT_EQ(combo->count(), 2);
        // The press on the arrow goes to the widget under the pointer, as the window system delivers it.
        const QPoint at(combo->width() - 5, combo->height() / 2);
        // childAt gives the innermost visible widget at that spot of the form. If another control
        // covered the combo, that one would get the press and the list would stay closed, which a
        // press sent straight to the combo would hide.
        QWidget *target = f.childAt(combo->mapTo(&f, at));
        ASSERT_NE(target, nullptr);
        // The same spot is translated once more, into the coordinates of the widget that receives
        // the press.
        const QPoint local = target->mapFrom(&f, combo->mapTo(&f, at));
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, local);
        QApplication::processEvents();
        EXPECT_TRUE(combo->view()->isVisible());
        // An open list takes the mouse and keyboard input, so it is closed before the next combo
        // is tried.
        combo->hidePopup();
        QApplication::processEvents();
    }
}

// Guards against a command running twice, once for each click of a pair or once for the click and
// again for the action behind it.
TEST_F(DesignToolForm, AnActionButtonAddedByADesignRunsItsCommandOncePerClick)
{
    // Added in the designer with a document command as its action; the form's commands are numbered
    // from 10000 on.
    const int all = DesignAllFieldsMask;
    write(ConfigFolder + QStringLiteral("FrmClient_ALFA.fds"), [all](TVexlMemTable &t) {
        // dfValues holds the command number: 10000 plus the tag of the menu entry, here 5, makes
        // 10005. It is read back later as the button's ImageIndex.
        AppendRow(t, 1, dkDBGlassButton, "0.01.05", "VXL_NButt", "PMaster", all,
                  {{dfCaption, "Tipareste"}, {dfCaptionVisible, true}, {dfTipBulina, 1}, {dfVisible, true},
                   {dfLeft, 270}, {dfTop, 10}, {dfWidth, 120}, {dfHeight, 35}, {dfValues, "10005"}});
    });
    FrmClient f;
    QMenu docs;
    QAction *print = docs.addAction(QStringLiteral("Factura"));
    // The tag links the menu entry to the button's number, as 10005 less 10000 is 5. The entry's
    // caption plays no part.
    SetWidgetTag(print, 5);
    int runs = 0;
    QObject::connect(print, &QAction::triggered, print, [&] { ++runs; });
    f.Design_SetPopupDocs(&docs);
    f.show();
    QApplication::processEvents();
    auto *button = f.findChild<TVexlDBGlassButton *>(QStringLiteral("VXL_NButt"));
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->ImageIndex, 10005);
    const QPoint middle(button->width() / 2, button->height() / 2);
    // Makes sure no other widget covers the middle of the button, so a wrong count below cannot
    // come from a click that went elsewhere.
    ASSERT_EQ(WidgetUnderPoint(button, middle), button);

    struct Case {
        const char *what;
        std::function<void()> act;
        int runs;
    };
    // The order counts: the Enter case relies on the focus the clicks before it left on the
    // button, and asserts it. A double click is two presses but must still give a single run.
    const Case cases[] = {
        {"a click", [&] { ClickAt(button, middle); }, 1},
        {"a double click", [&] { DoubleClickAt(button, middle); }, 1},
        {"Enter on the button the click focused",
         [&] {
             ASSERT_EQ(QApplication::focusWidget(), button);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         },
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Counts start again for each case, so the expected number is for that action alone.
        runs = 0;
        c.act();
        // Lets work queued by the click finish before counting, so a second, delayed run would be
        // seen.
        QApplication::processEvents();
        EXPECT_EQ(runs, c.runs);
    }
    // While the document is edited its commands wait.
    f.data.Edit();
    runs = 0;
    ClickAt(button, middle);
    EXPECT_EQ(runs, 0);
    // Ends the edit so the form does not close on a record still being changed.
    f.data.Cancel();
}

// Goes through nested and data-aware controls with real clicks and keys, checking for the radio
// group and the check box that the value also arrives in the record.
TEST_F(DesignToolForm, ControlsAddedByADesignTakeTheUsersClicksAndKeys)
{
    // A tab control with two pages (an edit on the second), a radio group, a check box and a memo,
    // all bound to the form's record, added in the designer and made again when the form opens.
    const int all = DesignAllFieldsMask;
    write(ConfigFolder + QStringLiteral("FrmClient_ALFA.fds"), [all](TVexlMemTable &t) {
        AppendRow(t, 1, dkTabCtrl32, "0.01.05", "VXL_Tab", "PMaster", all,
                  {{dfColorSec, 0xC0C0C0}, {dfLeft, 10}, {dfTop, 80}, {dfWidth, 300}, {dfHeight, 150}});
        // The pages get only a caption, since the tab control lays them out. Their row order is
        // the tab order: "Unu" is page 0 and "Doi" page 1.
        AppendRow(t, 1, dkTabSheet, "0.01.05.00", "VXL_TabSheet", "VXL_Tab", all, {{dfCaption, "Unu"}});
        AppendRow(t, 1, dkTabSheet, "0.01.05.01", "VXL_TabSheet1", "VXL_Tab", all, {{dfCaption, "Doi"}});
        // The parent is the second page, so the edit must stay out of sight until that tab is
        // chosen.
        AppendRow(t, 1, dkDBActiveEdit, "0.01.05.01.00", "VXL_DBEdit", "VXL_TabSheet1", all,
                  {{dfColor, 0xFFFFFF}, {dfVisible, true}, {dfLeft, 10}, {dfTop, 10}, {dfWidth, 140}, {dfHeight, 20},
                   {dfDataSource, "BaseDS"}, {dfDataField, "NUME"}});
        // Three items and no dfValues, the case in which the group has to number its values
        // itself.
        AppendRow(t, 1, dkDBActiveRadioGroup, "0.01.06", "VXL_RadioGroup", "PMaster", all,
                  {{dfColor, 0xFFFFFF}, {dfVisible, true}, {dfLeft, 320}, {dfTop, 80}, {dfWidth, 150}, {dfHeight, 80},
                   {dfDataSource, "BaseDS"}, {dfDataField, "COD"}, {dfItems, "A@B@C"}});
        AppendRow(t, 1, dkDBActiveCheckBox, "0.01.07", "VXL_CheckBox", "PMaster", all,
                  {{dfCaption, "Bifa"}, {dfColor, 0xFFFFFF}, {dfVisible, true}, {dfLeft, 320}, {dfTop, 170},
                   {dfWidth, 150}, {dfHeight, 18}, {dfDataSource, "BaseDS"}, {dfDataField, "ID"}});
        // Bound to the same field as the edit on the second page, so it also starts with "Client
        // 1".
        AppendRow(t, 1, dkDBActiveMemo, "0.01.08", "VXL_DBMemo", "PMaster", all,
                  {{dfColor, 0xFFFFFF}, {dfVisible, true}, {dfLeft, 320}, {dfTop, 200}, {dfWidth, 150}, {dfHeight, 60},
                   {dfDataSource, "BaseDS"}, {dfDataField, "NUME"}});
    });
    FrmClient f;
    f.resize(700, 500);
    f.master->resize(680, 450);
    f.show();
    QApplication::processEvents();
    // An empty list means that no row was refused. The messages are printed on failure, to show
    // which control was missing.
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('|')).toStdString();

    // The second tab shows its page and the edit on it.
    auto *tabs = f.findChild<TVexlTabCtrl32 *>(QStringLiteral("VXL_Tab"));
    auto *edit = f.findChild<TVexlDBActiveEdit *>(QStringLiteral("VXL_DBEdit"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(tabs->PageCount(), 2);
    EXPECT_EQ(tabs->ActivePageIndex(), 0);
    // The edit exists already but its page is not the active one, so found and visible are checked
    // separately.
    EXPECT_FALSE(edit->isVisible());
    // ClickAt returns the widget that took the click, so the comparison also proves that nothing
    // lies over the tab.
    EXPECT_EQ(ClickAt(tabs, tabs->TabRect(1).center()), tabs);
    QApplication::processEvents();
    EXPECT_EQ(tabs->ActivePageIndex(), 1);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("Client 1"));

    // The bound controls below change fields, so the record has to be in edit state before the
    // first click.
    f.data.Edit();
    // The group's second item writes its value, numbered from 1 as the design gave no values.
    auto *group = f.findChild<TVexlDBActiveRadioGroup *>(QStringLiteral("VXL_RadioGroup"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Values(), QStringList({"1", "2", "3"}));
    const auto items = group->findChildren<TVexlRadioButton *>();
    ASSERT_EQ(items.size(), 3);
    // The click lands near the left edge, on the mark. Item 1 is the second button, its value in
    // the list is "2", and that is what COD must hold afterwards.
    EXPECT_EQ(ClickAt(items[1], QPoint(5, items[1]->height() / 2)), items[1]);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(f.data.FieldByName(QStringLiteral("COD"))->AsString(), QStringLiteral("2"));

    // The check box, unchecked on a record whose field holds neither of its values, writes "1".
    auto *check = f.findChild<TVexlDBActiveCheckBox *>(QStringLiteral("VXL_CheckBox"));
    ASSERT_NE(check, nullptr);
    f.data.FieldByName(QStringLiteral("ID"))->SetValue(0);
    // Gives the check box the chance to take over the changed field before its state is read.
    QApplication::processEvents();
    ASSERT_FALSE(check->isChecked());
    EXPECT_EQ(ClickAt(check, QPoint(5, check->height() / 2)), check);
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(f.data.FieldByName(QStringLiteral("ID"))->AsInteger(), 1);

    // Typed into, the memo takes the keys where the click put the caret.
    auto *memo = f.findChild<TVexlDBActiveMemo *>(QStringLiteral("VXL_DBMemo"));
    ASSERT_NE(memo, nullptr);
    EXPECT_FALSE(memo->isReadOnly());
    // The click is to the right of the short text on the first line, so the caret goes to the end
    // of that line rather than into a word.
    ClickAt(memo, QPoint(memo->width() - 10, 10));
    ASSERT_EQ(QApplication::focusWidget(), memo);
    // End makes the caret position certain, so the typed letters follow the text: "Client 1"
    // becomes "Client 1xy".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), "xy");
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Client 1xy"));
    // Drops the changes made by the clicks, so the form closes with no edit pending.
    f.data.Cancel();
}

} // namespace

#include "DesignFormTest.moc"
