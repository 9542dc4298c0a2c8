// The column settings dialog on real grids: the four lists and their order numbers when it shows, the
// property edits applied at once (to the selected items, greyed boxes as -1, remarks cut to 250),
// items dragged between lists, the numbering of "O&K", a grid without separator and the search
// form's variant without colours.
#include "TestButtonPixels.h"
#include "TestScreenshots.h"
#include "DataSet.h"
#include "FrmSelCol.h"
#include "FormTemplates.h"
#include "GridInstall.h"
#include "MessageDialog.h"
#include "VexlPanels.h"
#include "TestFolders.h"
#include "VexlDBGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '[' << l.join(QLatin1Char(',')).toStdString() << ']'; }

namespace {
class SelColTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        QVector<TFieldDef> defs;
        for (const char *n : {"COD", "DEN", "SEP", "PRET", "CANT", "OBS", "TVA"})
            defs.push_back({QString::fromLatin1(n), TFieldType::String, 10});
        defs[3].type = TFieldType::Decimal;
        t.FieldDefs = defs;
        t.CreateDataSet();
        t.FieldByName(QStringLiteral("PRET"))->DisplayFormat = QStringLiteral("#,##0.00");
        src.SetDataSet(&t);
        host = new QWidget;
        host->resize(700, 300);
        grid = new TVexlDBGrid(host);
        grid->setObjectName(QStringLiteral("GrdDoc"));
        grid->setGeometry(0, 0, 700, 300);
        grid->SetHasRefreshButton(false);
        grid->SetDataSource(&src);
        for (const TFieldDef &d : defs)
            grid->AddColumn(d.name)->SetWidth(60);
        grid->Column(0)->Title()->SetCaption(QStringLiteral("COD ARTICOL"));
        grid->Column(2)->SetIsSelector(true);
        grid->Column(4)->IsSecondary = true; // CANT
        grid->Column(5)->IsSecondary = true; // OBS
        grid->Column(6)->IsTertiary = true;  // TVA
        host->show();
        grid->InitRunTimeConfig(QStringLiteral("FrmFact"), QStringLiteral("Doc"), QStringLiteral("?"));
        for (int i = 0; i < grid->ColumnCount(); ++i)
            grid->Column(i)->SetCanSelect(true);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        TFrmSelCol::ModalRunner = nullptr;
        TVexlDBCustomGrid::ColumnSettingsDialog = nullptr;
        delete host;
        ProgramFolderTest::TearDown();
    }
    // The dialog set up and shown for the grid.
    std::unique_ptr<TFrmSelCol> open(bool fromSearchForm = false)
    {
        auto dlg = std::make_unique<TFrmSelCol>();
        dlg->SetUp(grid, fromSearchForm);
        dlg->show();
        QApplication::processEvents();
        return dlg;
    }
    static QStringList items(QListWidget *l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text() + (l->item(i)->checkState() == Qt::Checked ? "+" : "-");
        return out;
    }
    QStringList order() const
    {
        QStringList out;
        for (int i = 0; i < grid->ColumnCount(); ++i)
            out << grid->Column(i)->FieldName();
        return out;
    }
    TVexlMemTable t;
    TVexlDataSource src;
    QWidget *host = nullptr;
    TVexlDBGrid *grid = nullptr;
};
} // namespace

TEST_F(SelColTest, ShowingNumbersTheColumnsAndFillsTheFourLists)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    // DEN hidden before the separator, PRET hidden behind it: each goes after the visible ones.
    grid->Column(1)->OldVisible = false;
    grid->Column(3)->OldVisible = false;
    auto dlg = open();
    EXPECT_EQ(order(), QStringList({"COD", "DEN", "SEP", "PRET", "CANT", "OBS", "TVA"}));
    EXPECT_EQ(grid->Column(0)->InternalIndex, 0);
    EXPECT_EQ(grid->Column(2)->InternalIndex, 2); // the separator keeps its place
    EXPECT_EQ(items(dlg->Baza), QStringList({"Cod articol+", "Den-"}));
    EXPECT_EQ(items(dlg->Principale), QStringList({"Pret-"}));
    EXPECT_EQ(items(dlg->Secundare), QStringList({"Cant+", "Obs+"}));
    EXPECT_EQ(items(dlg->Tertiare), QStringList({"Tva+"}));
    EXPECT_EQ(dlg->LName->text(), grid->SaveName);
    EXPECT_EQ(dlg->Cale->text(), ConfigFolder + grid->SaveName);
    EXPECT_EQ(dlg->Tag(), 1);
    EXPECT_TRUE(dlg->PTertiare->isVisible());
    QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
    dlg->grab().save(QStringLiteral(VX_SCREENSHOT_DIR "/column_dialog.png"));
    // Every caption whole, "Coloane secundare" beside or above its box.
    EXPECT_EQ(ButtonPixels::CutCaptions(dlg.get()), QStringList());
}

TEST_F(SelColTest, EditsReachTheSelectedColumnsAtOnce)
{
    auto dlg = open();
    QListWidget *l = dlg->Secundare;
    l->setCurrentRow(0);
    dlg->ChooseColumn(l);
    EXPECT_EQ(dlg->ObsCol, grid->Column(4));
    EXPECT_EQ(dlg->LColoana->text(), QStringLiteral("CANT"));

    // "Multiselect" selects the whole list: the bold box acts on both of its columns.
    dlg->Multiselect[2]->setChecked(true);
    dlg->MultiselectClick(dlg->Multiselect[2]);
    struct Case {
        Qt::CheckState state;
        int value;
    } cases[] = {{Qt::Checked, 1}, {Qt::PartiallyChecked, -1}, {Qt::Unchecked, 0}};
    for (const Case &k : cases) {
        dlg->CBold->setCheckState(k.state);
        dlg->CBoldClick();
        dlg->TBold->setCheckState(k.state);
        dlg->TBoldClick();
        dlg->TLeft->setCheckState(k.state);
        dlg->TLeftClick();
        for (int i : {4, 5}) {
            EXPECT_EQ(grid->Column(i)->ColBold(), k.value);
            EXPECT_EQ(grid->Column(i)->TitluBold(), k.value);
            EXPECT_EQ(grid->Column(i)->TitluLeft(), k.state == Qt::Checked ? 1 : 0); // greyed "Titlu left" is 0
        }
    }
    dlg->eFormat->setText(QStringLiteral("0.000"));
    dlg->EFormatExit();
    EXPECT_EQ(grid->Column(4)->DisplayFormat(), QStringLiteral("0.000"));
    EXPECT_EQ(grid->Column(5)->DisplayFormat(), QStringLiteral("0.000"));
    TFrmSelCol::ChooseColor = [](TColor) { return TColor(0x123456); };
    dlg->CColorClick();
    EXPECT_EQ(grid->Column(4)->Color, 0x123456);
    EXPECT_EQ(grid->Column(5)->Color, 0x123456);
    EXPECT_EQ(dlg->CColor->Color(), 0x123456);
    dlg->CColorOldClick();
    EXPECT_EQ(grid->Column(5)->Color, grid->Column(5)->OldColColor);
    TFrmSelCol::ChooseColor = [](TColor c) { return c; };

    // Title and remarks go to the current column alone; remarks are cut to 250 characters.
    dlg->Multiselect[2]->setChecked(false);
    dlg->MultiselectClick(dlg->Multiselect[2]);
    l->setCurrentRow(1);
    dlg->ChooseColumn(l);
    dlg->eTit->setText(QStringLiteral("Observatii"));
    dlg->ETitExit();
    dlg->MObs->setPlainText(QString(300, QLatin1Char('x')));
    dlg->MObsExit();
    EXPECT_EQ(grid->Column(5)->Titlu(), QStringLiteral("Observatii"));
    EXPECT_EQ(grid->Column(5)->Observatii().size(), 250);
    EXPECT_TRUE(grid->Column(4)->Titlu().isEmpty());

    // A column of a decimal field without its own format shows the field's.
    dlg->ChooseColumn(dlg->Principale);
    EXPECT_EQ(dlg->eFormat->text(), QStringLiteral("#,##0.00"));
}

// The user's way through a list: a click on an item chooses its column, an arrow key chooses the next
// one as a click would (what the panel shows is what its edits change), and a click where the list
// has no item chooses none ("?"), so that the emptied remarks wipe no column's own.
TEST_F(SelColTest, ArrowKeysChooseAsAClickDoesAndAClickBesideTheItemsChoosesNone)
{
    grid->Column(4)->SetObservatii(QStringLiteral("stoc minim"));
    grid->Column(5)->SetObservatii(QStringLiteral("de verificat"));
    auto dlg = open();
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    QListWidget *l = dlg->Secundare;
    ASSERT_EQ(items(l), QStringList({"Cant+", "Obs+"}));
    auto clickAt = [](QWidget *in, QPoint at) {
        const QPoint global = in->mapToGlobal(at);
        QWidget *under = QApplication::widgetAt(global);
        ASSERT_EQ(under, in) << "what the pointer is on";
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(global));
    };
    ASSERT_NO_FATAL_FAILURE(clickAt(l->viewport(), l->visualItemRect(l->item(0)).center()));
    EXPECT_EQ(dlg->LColoana->text(), QStringLiteral("CANT"));
    ASSERT_EQ(QApplication::focusWidget(), l);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(dlg->LColoana->text(), QStringLiteral("OBS"));
    EXPECT_EQ(dlg->ObsCol, grid->Column(5));
    EXPECT_EQ(dlg->MObs->toPlainText(), QStringLiteral("de verificat"));
    // "Text bold" clicked now changes OBS, the column shown, and leaves CANT.
    const int cantBold = grid->Column(4)->ColBold();
    ASSERT_NO_FATAL_FAILURE(clickAt(dlg->CBold, dlg->CBold->rect().center()));
    EXPECT_EQ(grid->Column(5)->ColBold(), dlg->CBold->checkState() == Qt::Checked ? 1 : dlg->CBold->checkState() == Qt::Unchecked ? 0 : -1);
    EXPECT_EQ(grid->Column(4)->ColBold(), cantBold);
    // Up in the list again: CANT is chosen back.
    l->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(dlg->LColoana->text(), QStringLiteral("CANT"));
    EXPECT_EQ(dlg->ObsCol, grid->Column(4));
    EXPECT_EQ(dlg->MObs->toPlainText(), QStringLiteral("stoc minim"));

    // Below the last item: no column; leaving the emptied remarks changes none.
    const QRect last = l->visualItemRect(l->item(l->count() - 1));
    ASSERT_LT(last.bottom() + 10, l->viewport()->height());
    ASSERT_NO_FATAL_FAILURE(clickAt(l->viewport(), QPoint(last.center().x(), last.bottom() + 10)));
    EXPECT_EQ(dlg->LColoana->text(), QStringLiteral("?"));
    EXPECT_TRUE(dlg->MObs->toPlainText().isEmpty());
    ASSERT_NO_FATAL_FAILURE(clickAt(dlg->MObs->viewport(), dlg->MObs->viewport()->rect().center()));
    ASSERT_NO_FATAL_FAILURE(clickAt(dlg->eTit, dlg->eTit->rect().center()));
    EXPECT_EQ(grid->Column(4)->Observatii(), QStringLiteral("stoc minim")) << "the column shown last keeps its remarks";
    EXPECT_EQ(grid->Column(5)->Observatii(), QStringLiteral("de verificat"));
}

TEST_F(SelColTest, DraggingMovesAColumnToAnotherGroupAndOKNumbersThem)
{
    auto dlg = open();
    // CANT (secondary, hidden) dragged to the top of the principal list, by the mouse.
    QListWidget *from = dlg->Secundare, *to = dlg->Principale;
    from->item(0)->setCheckState(Qt::Checked);
    const QPoint start = from->visualItemRect(from->item(0)).center();
    const QPoint end = to->viewport()->mapTo(dlg.get(), QPoint(5, 2));
    const auto send = [](QWidget *w, QEvent::Type type, const QPoint &local, Qt::MouseButtons buttons) {
        QMouseEvent e(type, local, w->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    from->setCurrentRow(0);
    send(from->viewport(), QEvent::MouseButtonPress, start, Qt::LeftButton);
    const QPoint endInFrom = from->viewport()->mapFrom(dlg.get(), end);
    send(from->viewport(), QEvent::MouseMove, start + QPoint(0, 30), Qt::LeftButton);
    send(from->viewport(), QEvent::MouseMove, endInFrom, Qt::LeftButton);
    send(from->viewport(), QEvent::MouseButtonRelease, endInFrom, Qt::NoButton);
    EXPECT_EQ(items(to), QStringList({"CANT+", "Pret+"}));
    EXPECT_EQ(items(from), QStringList({"Obs+"}));
    EXPECT_EQ(dlg->DragCol, nullptr);

    // COD unticked; then OK applies order, groups and visibility.
    dlg->Baza->item(0)->setCheckState(Qt::Unchecked);
    const int codWidth = grid->Column(0)->Width();
    dlg->btOKClick();
    EXPECT_EQ(order(), QStringList({"COD", "DEN", "SEP", "CANT", "PRET", "OBS", "TVA"}));
    TVexlDBColumn *cant = grid->GetColumnByFieldName(QStringLiteral("CANT"));
    EXPECT_FALSE(cant->IsSecondary);
    EXPECT_TRUE(cant->OldVisible);
    EXPECT_TRUE(cant->DynamicWidth);
    EXPECT_EQ(cant->InternalIndex, 3);
    EXPECT_TRUE(grid->GetColumnByFieldName(QStringLiteral("OBS"))->IsSecondary);
    TVexlDBColumn *cod = grid->Column(0);
    EXPECT_FALSE(cod->Visible());
    EXPECT_EQ(cod->InvisibleWidth, codWidth);
    EXPECT_FALSE(cod->DynamicWidth); // before the separator, in separator mode
    EXPECT_EQ(grid->SeparatorColumn(), 2);
    EXPECT_EQ(grid->Column(2)->InternalIndex, 2);
}

TEST_F(SelColTest, WithoutSeparatorOnlyTheBaseListAndTheSearchVariantHasNoColours)
{
    grid->Column(2)->SetIsSelector(false);
    grid->InitRunTimeConfig(QStringLiteral("FrmFact"), QStringLiteral("Doc"), QStringLiteral("?"));
    ASSERT_LT(grid->SeparatorColumn(), 0);
    auto dlg = open(true);
    EXPECT_TRUE(dlg->Slim);
    EXPECT_EQ(dlg->Tag(), 0);
    EXPECT_TRUE(dlg->PBaza->isVisible());
    EXPECT_FALSE(dlg->PPrincipale->isVisible() || dlg->PSecundare->isVisible() || dlg->PTertiare->isVisible());
    EXPECT_EQ(dlg->width(), TFrmSelCol::BaseWidth + dlg->WSuplim);
    EXPECT_EQ(dlg->Baza->count(), 7); // without a separator every column is a base column
    EXPECT_FALSE(dlg->PColors->isVisible());
    EXPECT_FALSE(dlg->TLeft->isVisible());

    // Dragging within the one list reorders it; OK makes every column dynamic.
    dlg->Baza->setCurrentRow(0);
    dlg->StartDrag(dlg->Baza);
    dlg->DragDrop(dlg->Baza, 10000);
    dlg->EndDrag();
    dlg->btOKClick();
    EXPECT_EQ(grid->Column(6)->FieldName(), QStringLiteral("COD"));
    EXPECT_TRUE(grid->Column(6)->OldVisible); // the dropped item keeps its check mark
    for (int i = 0; i < grid->ColumnCount(); ++i)
        EXPECT_TRUE(grid->Column(i)->DynamicWidth);
}

TEST_F(SelColTest, TheGridOpensTheDialogThroughItsHookAndTag999LeavesOutColours)
{
    const auto savedEditor = TVexlDBCustomGrid::FilterCellEditor;
    const auto savedChooser = WizardHooks::ChooseFromList;
    InstallGrid();
    TVexlDBCustomGrid::FilterCellEditor = savedEditor;
    WizardHooks::ChooseFromList = savedChooser;
    bool seen = false;
    TFrmSelCol::ModalRunner = [&](TFrmSelCol *dlg) {
        seen = true;
        dlg->show();
        EXPECT_EQ(FrmSelCol, dlg);
        EXPECT_FALSE(dlg->PColors->isVisible());
        dlg->Tertiare->item(0)->setCheckState(Qt::Unchecked);
        dlg->btOKClick();
        return int(mrOk);
    };
    QObject menuItem;
    menuItem.setProperty("Tag", 999);
    grid->AratacoloaneClick(&menuItem);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(FrmSelCol.isNull());
    EXPECT_FALSE(grid->GetColumnByFieldName(QStringLiteral("TVA"))->OldVisible);
}
