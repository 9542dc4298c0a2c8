// The view-columns designer: its OK flow and messages, the alias checks, the grids and memos over the
// designer's tables, join swaps, the import list, the catalogue tree and the layout rules; pictures
// of the window and of the completion list.
#include "TestScreenshots.h"
#include "FrmViewCols.h"
#include "VexlDBDataView.h"
#include "VexlDBGrid.h"
#include "Globals.h"
#include "SQLEditor.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "VexlSqlConnection.h"
#include "VexlTitleBar.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

// The same printer as the recording-driver fixture's, which shares this binary.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << s.toStdString();
}

namespace {

// Each picture test asks for the folder through here, so none depends on another having made it;
// mkpath also creates missing parents and succeeds when the folder is already there.
QString shotDir()
{
    QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
    return QStringLiteral(VX_SCREENSHOT_DIR);
}

// A click on a cell of the grid, then the text typed into its in-place editor over what it held, and
// Enter unless the user goes straight on elsewhere.
void typeInCell(TVexlDBGrid *g, int column, int dataRow, const QString &text, bool enter = true)
{
    // Callers count columns and data rows from zero, while GetCellRect also counts the indicator
    // column and the title row. With both offsets at 1, column 1 of data row 0 is cell (2, 1).
    const QRect cell = g->GetCellRect(column + g->IndicatorOffset(), dataRow + g->TitleOffset());
    // An ASSERT needs a void function and returns from this helper only, so the calling test runs
    // on after a failure here.
    ASSERT_FALSE(cell.isEmpty());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(g->SelectedIndex(), column);
    // A click may already have opened the in-place editor; F2 is sent only when it has not, so the
    // helper works from either state.
    if (!g->EditorMode())
        QTest::keyClick(g, Qt::Key_F2);
    ASSERT_TRUE(g->EditorMode());
    // With everything selected, the first typed character replaces the old cell text instead of
    // being added to it.
    g->InplaceEditor()->selectAll();
    QTest::keyClicks(g->InplaceEditor(), text);
    if (enter)
        QTest::keyClick(g->InplaceEditor(), Qt::Key_Return);
}

// Makes a data row current the way a user does, with a click on its first data column. The click
// can also open the in-place editor, so a test that needs the focus on the grid itself must check
// for that afterwards.
void clickRow(TVexlDBGrid *g, int dataRow)
{
    const QRect cell = g->GetCellRect(g->IndicatorOffset(), dataRow + g->TitleOffset());
    ASSERT_FALSE(cell.isEmpty());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
}

// What the visible columns take of the grid, their lines included.
int columnsWidth(TVexlDBGrid *g)
{
    // Hidden columns take no room and are skipped; two visible columns of 100 and 150 with a line
    // width of 1 give 252.
    int used = 0;
    for (int i = 0; i < g->ColumnCount(); ++i)
        if (g->Column(i)->Visible())
            used += g->Column(i)->Width() + g->ColLineWidth;
    return used;
}

// Gives each test a fresh modal designer for one view, created but not shown. Showing the form is
// what loads the design, so a test first writes its design file and then calls show. The recorder
// keeps the message texts and answers them, which lets OkClick run to its end without a user.
class FrmViewColsTest : public ProgramFolderTest, public MessageRecorder {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        GuiApplication = true; // messages are shown only by interactive runs
        RecordMessages();
        // A message with a Yes button gets yesNo, and other messages get mrOk. The lambda reads
        // yesNo when the message appears, so a test can change the answer between two clicks.
        answerBy = [this](const ShownMessage &m) { return m.buttons & btn(mbYes) ? yesNo : mrOk; };
        form = std::make_unique<TFrmViewCols>();
        form->FViewName = "DmFact_VwFact";
        // As a custom form the design file name carries no firm suffix, which is the name file()
        // builds; the import test turns this off to get the firm's own file.
        form->IscustomForm = true;
        form->setModal(true);
    }
    void TearDown() override
    {
        // The form goes first, while the message recorder and the program folder it may use are
        // still in place.
        form.reset();
        // A test may have pointed this global at a connection of its own; clearing it here also
        // covers a test that returned early from a failed ASSERT, so the next one does not meet a
        // dead pointer.
        MainConnection = nullptr;
        StopRecordingMessages();
        GuiApplication = false;
        ProgramFolderTest::TearDown();
    }
    QString file() const { return ConfigFolder + "DmFact_VwFact_Design"; }
    int yesNo = mrYes;
    std::unique_ptr<TFrmViewCols> form;
};

TEST_F(FrmViewColsTest, OkWithNothingDefinedAndNoFileClosesWithCancelAndWritesNothing)
{
    form->show();
    form->OkClick();
    // The whole list is compared, so this also proves that no question about saving was asked.
    EXPECT_EQ(messages, QStringList({"Nu exista coloane suplimentare definite!"}));
    EXPECT_EQ(form->result(), mrCancel);
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(FrmViewColsTest, OkOnAViewWithAFileAsksAndWritesFiveEmptyBlocks)
{
    // The braces follow TViewDesign: joins, columns, filter. A column row is expression, alias,
    // display text; a join row is alias, table, condition, SQL.
    WriteViewDesignFile(file(), {{}, {{"P.DEN", "P_DENUM", "Den"}}, ""});
    form->show();
    // Finding a file at opening sets this flag. It is what makes an emptied design worth saving:
    // without a file OK only reports that there are no columns, with one it asks and overwrites.
    ASSERT_TRUE(form->existaFisier);
    ASSERT_EQ(form->Cols().size(), 1);
    QTest::mouseClick(form->BColDel, Qt::LeftButton);
    ASSERT_TRUE(form->Cols().isEmpty());

    // No ends with mrCancel and leaves the stored column in the file, and the tables stay as they
    // were, so the same form can be asked again with Yes.
    yesNo = mrNo;
    form->OkClick();
    EXPECT_EQ(messages, QStringList({"Salvez coloanele suplimentare in acest format ?"}));
    EXPECT_EQ(form->result(), mrCancel);
    TViewDesign still;
    ASSERT_TRUE(ReadViewDesignFile(file(), still));
    EXPECT_EQ(still.Cols.size(), 1);

    yesNo = mrYes;
    form->OkClick();
    EXPECT_EQ(form->result(), mrOk);
    // The exact bytes are compared because all five blocks are written even when empty, in this
    // order, with a lone CR between the opening and closing mark and CR LF after each block.
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<SuplimJoins\r SuplimJoins>\r\n<SuplimCols\r SuplimCols>\r\n<SuplimColsDisplay\r SuplimColsDisplay>\r\n"
                                      "<SuplimColsAlias\r SuplimColsAlias>\r\n<SuplimFilter\r SuplimFilter>\r\n"));
}

TEST_F(FrmViewColsTest, TheTitleBarStaysLitWhileTheWindowIsDisabled)
{
    // A data-entry form greys its title while a window over it disables it; this one never does.
    TVexlDBEditForm plain;
    plain.show();
    plain.setEnabled(false);
    // The plain form is the control: it proves that disabling a window does grey a title here, so
    // the false expected of the designer below means something.
    ASSERT_TRUE(plain.TitleBar() && plain.TitleBar()->Grayed());

    form->show();
    ASSERT_TRUE(form->TitleBar());
    form->setEnabled(false);
    EXPECT_FALSE(form->TitleBar()->Grayed());
    form->setEnabled(true);
}

TEST_F(FrmViewColsTest, AliasChecksGiveOneMessagePerFailure)
{
    // A length, first letter or special character failure lets the checks go on: "1-a" breaks all
    // three and gives three messages in that order. A blank, reserved or duplicate alias ends
    // them: "X" is too short, yet only the duplicate before it is reported. Four characters fail
    // and five pass, and both the reserved word and the duplicate are found whatever the case of
    // the letters.
    struct Case {
        QStringList aliases;
        QStringList expected;
    } cases[] = {
        {{"PRET_1", "Denumire"}, {}},
        {{"PRETU"}, {}},
        {{"PRET"}, {"Aliasul trebuie sa aiba minim 5 caractere##'PRET'"}},
        {{"unitar", "ALTUL"}, {"UNITAR este un nume rezervat. Gaseste alt nume!"}},
        {{"Pret_1", "PRET_1", "X"}, {"Aliasurile trebuie sa fie unice (coloana E2)"}},
        {{"1PRET"}, {"Aliasul trebuie sa inceapa cu o litera##'1PRET'"}},
        {{"PR-ET"}, {"Aliasul nu poate contine caracterul special: '-' ##Alias: PR-ET"}},
        {{"PR-E.T"}, {"Aliasul nu poate contine caracterul special: '-' ##Alias: PR-E.T",
                      "Aliasul nu poate contine caracterul special: '.' ##Alias: PR-E.T"}},
        {{"  ", "BUNUL"}, {"Alege un alias (coloana E1)"}},
        {{"1-a"}, {"Aliasul trebuie sa aiba minim 5 caractere##'1-a'", "Aliasul trebuie sa inceapa cu o litera##'1-a'",
                   "Aliasul nu poate contine caracterul special: '-' ##Alias: 1-a"}},
    };
    for (const Case &c : cases) {
        TViewDesign d;
        for (int i = 0; i < c.aliases.size(); ++i)
            d.Cols.append({QStringLiteral("E%1").arg(i + 1), c.aliases[i], QString()});
        form->SetDesign(d);
        // This form is not shown in the test, so the flag is set by hand rather than by opening.
        form->existaFisier = true;
        clearMessages();
        // An earlier passing case leaves its file behind; removing it makes the existence check
        // below speak for this case alone.
        QFile::remove(file());
        // -1 is neither mrOk nor mrCancel, so finding it again after OkClick shows that the window
        // was not closed.
        form->setResult(-1);
        form->OkClick();
        // Only errors are taken, because a passing case also records the question whether to save.
        QStringList errors = textsOf(mtError);
        EXPECT_EQ(errors, c.expected) << c.aliases.join(',').toStdString();
        EXPECT_EQ(form->Err, !c.expected.isEmpty());
        EXPECT_EQ(QFile::exists(file()), c.expected.isEmpty()) << "written only after the checks pass";
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(form->result(), -1) << "the window stays open";
        }
        // value(1) gives an empty string for a list of one alias instead of reading past its end.
        // PRET_1 stands second only in the duplicate case, where the later of the two equal rows
        // must become current.
        if (c.aliases.value(1) == "PRET_1") {
            EXPECT_EQ(form->CurrentColumn(), 1) << "the duplicate is the current row";
        }
    }
}

TEST_F(FrmViewColsTest, TheRowARefusalStopsAtIsLeftCurrentInTheGridItsMemoAndItsLabel)
{
    // Rows 0 and 2 hold the same alias in different case, so the check stops at row 2, whose
    // expression is E3.
    WriteViewDesignFile(file(), {{}, {{"E1", "ALIAS1", ""}, {"E2", "ALIAS2", ""}, {"E3", "alias1", ""}, {"E4", "ALIAS4", ""}}, ""});
    form->show();
    // Qt gives keyboard focus only within the active window, so the form is made active before
    // clicks and keys that depend on focus.
    QApplication::setActiveWindow(form.get());
    clickRow(form->GridCols, 0);
    // The lambda closes the file on return, so no handle is open when OK might write to it.
    const QByteArray before = [&] {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QTest::mouseClick(form->BOK, Qt::LeftButton);
    EXPECT_EQ(textsOf(mtError), QStringList({"Aliasurile trebuie sa fie unice (coloana E3)"}));
    EXPECT_EQ(form->CurrentColumn(), 2);
    // Row() counts the title row, so the data row is shifted before the comparison. Cursor, memo
    // and label are checked apart, as each could lag behind the table.
    EXPECT_EQ(form->GridCols->Row(), 2 + form->GridCols->TitleOffset());
    EXPECT_EQ(form->MemoExpr->toPlainText(), "E3");
    EXPECT_EQ(form->LExpr->text(), "Descriere expresie pentru coloana: alias1");
    EXPECT_TRUE(form->isVisible());
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    // The refused alias mended in its cell, OK saves.
    typeInCell(form->GridCols, 0, 2, "ALIAS3");
    QTest::mouseClick(form->BOK, Qt::LeftButton);
    EXPECT_EQ(form->result(), mrOk);
}

TEST_F(FrmViewColsTest, OkRefusesPiecesTheViewWouldIgnoreAndSavesWhatTheViewReads)
{
    const QString refused =
        "Coloanele suplimentare nu pot fi salvate: o expresie, o conditie sau filtrul contine ';', '--' sau un comentariu";
    // Each refused case spoils one piece: a line comment, a block comment, a second statement in
    // the condition, one in the filter, and a quote left open. The last case keeps ';' and '--'
    // inside quoted text, where they are plain data and must pass.
    struct Case {
        QString expression, joinCond, filter;
        bool saved;
    } cases[] = {
        {"P.DEN -- the name", "P.COD = F.CODPART", "", false},
        {"/* x */ P.DEN", "P.COD = F.CODPART", "", false},
        {"P.DEN", "P.COD = F.CODPART; delete from FACT", "", false},
        {"P.DEN", "P.COD = F.CODPART", "1 = 1; delete from FACT", false},
        {"P.DEN", "P.COD = F.CODPART", "F.DEN = 'x", false},
        {"nvl(P.DEN, ';')", "P.COD = F.CODPART", "F.DEN like '%--%'", true}, // last: saving closes the window,
    };
    form->show();
    for (const Case &c : cases) {
        QFile::remove(file());
        TViewDesign d;
        // Every case has a join and a second, harmless column, so the spoiled piece alone decides
        // between refusal and saving.
        d.Joins = {{"P", "PARTENERI", c.joinCond, ""}};
        d.Cols = {{c.expression, "DENUMIREA", "Den"}, {"P.COD", "CODUL", ""}};
        d.Filtru = c.filter;
        form->SetDesign(d);
        clearMessages();
        form->setResult(-1);
        QTest::mouseClick(form->BOK, Qt::LeftButton);
        EXPECT_EQ(textsOf(mtError), c.saved ? QStringList() : QStringList({refused})) << c.expression.toStdString();
        EXPECT_EQ(QFile::exists(file()), c.saved) << c.expression.toStdString();
        EXPECT_EQ(form->result(), c.saved ? int(mrOk) : -1);
        if (c.saved) {
            // The saved file is read by the view that will use it, and the lack of messages shows
            // that it accepts what OK let through.
            TVexlDBDataViewInfo view;
            view.SaveName = "DmFact_VwFact";
            view.IsCustomForm = true;
            clearMessages();
            view.LoadSQLConfig();
            EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
            EXPECT_EQ(view.SuplimCols, ", nvl(P.DEN, ';') as DENUMIREA /*lc*/, P.COD as CODUL");
            EXPECT_EQ(view.SuplimFilter, "F.DEN like '%--%'");
        }
    }
}

TEST_F(FrmViewColsTest, JoinRowsSwapWithTheirNeighboursAndTheCursorFollows)
{
    TViewDesign d;
    // B has no table name but a SQL text, so a swap that moved only the grid's two fields would
    // show up in the comparison.
    d.Joins = {{"A", "TA", "a.x = f.x", ""}, {"B", "", "b.x = f.x", "select 1 x"}, {"C", "TC", "c.x = f.x", ""}};
    WriteViewDesignFile(file(), d);
    form->show();
    QApplication::setActiveWindow(form.get());
    clickRow(form->GridJoin, 0);
    QTest::mouseClick(form->BJoinUp, Qt::LeftButton);
    EXPECT_EQ(form->Joins(), d.Joins) << "up at the first row does nothing";
    QTest::mouseClick(form->BJoinDown, Qt::LeftButton);
    EXPECT_EQ(form->CurrentJoin(), 1);
    // A moves from row 0 to row 1 and stays current, so the condition memo must still show A's
    // text.
    const QVector<TViewJoinRow> swapped = {{"B", "", "b.x = f.x", "select 1 x"}, {"A", "TA", "a.x = f.x", ""}, {"C", "TC", "c.x = f.x", ""}};
    EXPECT_EQ(form->Joins(), swapped);
    EXPECT_EQ(form->MemoJoinCond->toPlainText(), "a.x = f.x");
    EXPECT_EQ(form->GridJoin->Row(), 1 + form->GridJoin->TitleOffset()) << "the grid shows the moved row as current";
    clickRow(form->GridJoin, 2);
    QTest::mouseClick(form->BJoinDown, Qt::LeftButton);
    EXPECT_EQ(form->Joins(), swapped) << "down at the last row does nothing";
    // C goes from row 2 to row 1, which makes the order B, C, A.
    QTest::mouseClick(form->BJoinUp, Qt::LeftButton);
    EXPECT_EQ(form->CurrentJoin(), 1);
    EXPECT_EQ(form->Joins()[1].Alias, "C");

    // The memos and the grid write into the current row.
    clickRow(form->GridJoin, 0);
    EXPECT_EQ(form->MemoSQL->toPlainText(), "select 1 x");
    // Return in the memo breaks the line. The widget keeps a single LF there, but the row stores
    // CR LF, as the check below shows.
    form->MemoSQL->setFocus();
    form->MemoSQL->selectAll();
    QTest::keyClicks(form->MemoSQL, "select 2 x");
    QTest::keyClick(form->MemoSQL, Qt::Key_Return);
    QTest::keyClicks(form->MemoSQL, "from dual");
    typeInCell(form->GridJoin, 1, 0, "BB");
    clickRow(form->GridJoin, 1);
    // Row 1 is C, which has no SQL. The empty memo shows that it follows the row, and the next
    // checks that the edits stayed with row 0.
    EXPECT_EQ(form->MemoSQL->toPlainText(), "");
    EXPECT_EQ(form->Joins()[0].SQL, "select 2 x\r\nfrom dual");
    EXPECT_EQ(form->Joins()[0].Alias, "BB");
}

TEST_F(FrmViewColsTest, AJoinInsertedBetweenTwoOthersIsSavedWhereTheGridShowsIt)
{
    // A later join's condition may name an earlier join's alias: the saved order is the one shown.
    TViewDesign d;
    d.Joins = {{"A", "TA", "A.X = F.X", ""}, {"B", "TB", "B.X = A.X", ""}};
    WriteViewDesignFile(file(), d);
    form->show();
    QApplication::setActiveWindow(form.get());
    clickRow(form->GridJoin, 1);
    // The click may have opened the cell editor, which would then get the Insert key; Escape
    // closes it so that the grid itself has the focus.
    if (form->GridJoin->EditorMode())
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_EQ(QApplication::focusWidget(), form->GridJoin);
    // Insert puts the new row before the current one. With B current at row 1, the new row takes
    // row 1 and B moves to row 2, which is why the cells below are typed in row 1.
    QTest::keyClick(form->GridJoin, Qt::Key_Insert);
    ASSERT_EQ(form->FDataSetJoin->State(), TDataSetState::dsInsert);
    // The grid shows the table first and the alias second, while a TViewJoinRow starts with the
    // alias.
    typeInCell(form->GridJoin, 0, 1, "TN");
    typeInCell(form->GridJoin, 1, 1, "N");
    QTest::mouseClick(form->MemoJoinCond->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClicks(form->MemoJoinCond, "N.X = A.X");
    // Going to another row posts the inserted one, so the grid, Joins() and the saved file can be
    // compared in its final place.
    clickRow(form->GridJoin, 0);
    const QVector<TViewJoinRow> shown = {{"A", "TA", "A.X = F.X", ""}, {"N", "TN", "N.X = A.X", ""}, {"B", "TB", "B.X = A.X", ""}};
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(form->GridJoin->CellText(form->GridJoin->Column(1), r + 1), shown[r].Alias);
    EXPECT_EQ(form->Joins(), shown) << "the catalogue and the alias tracking read the joins as shown";

    QTest::mouseClick(form->BOK, Qt::LeftButton);
    ASSERT_EQ(form->result(), mrOk);
    TViewDesign saved;
    ASSERT_TRUE(ReadViewDesignFile(file(), saved));
    EXPECT_EQ(saved.Joins, shown);
}

TEST_F(FrmViewColsTest, TheGridsShowTheirTablesAndSpreadTheirColumnsOverTheirWidth)
{
    TViewDesign d;
    d.Joins = {{"P", "PARTENERI", "P.COD = F.CODPART", ""}};
    d.Cols = {{"P.DENUMIRE", "P_DENUMIRE", "Partener"}};
    WriteViewDesignFile(file(), d);
    // The size is set before show, so the columns are first spread over a known width.
    form->resize(1000, 700);
    form->show();
    QApplication::setActiveWindow(form.get());
    struct Shown {
        TVexlDBGrid *grid;
        TVexlMemTable *table;
        QStringList fields, titles;
    } grids[] = {{form->GridJoin, form->FDataSetJoin, {"TableName", "Alias"}, {"Tabela", "Alias"}},
                 {form->GridCols, form->FDataSet, {"Alias", "Display"}, {"Alias", "Display"}}};
    for (const Shown &g : grids) {
        // Each grid must stand on its own table; the two have an Alias field in common, so the
        // field names alone would not tell them fully apart.
        EXPECT_EQ(g.grid->DataSet(), g.table);
        ASSERT_EQ(g.grid->ColumnCount(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(g.grid->Column(i)->FieldName(), g.fields[i]);
            EXPECT_EQ(g.grid->ColumnTitleCaption(i), g.titles[i]);
        }
        // Opening spreads the free width over the columns.
        EXPECT_NEAR(columnsWidth(g.grid), g.grid->width() - g.grid->FFixDim, 1) << g.grid->objectName().toStdString();
    }
    EXPECT_EQ(form->GridJoin->CellText(form->GridJoin->Column(0), 1), "PARTENERI");
    EXPECT_EQ(form->GridCols->CellText(form->GridCols->Column(1), 1), "Partener");
    EXPECT_EQ(form->LExpr->text(), "Descriere expresie pentru coloana: P_DENUMIRE");

    // A wider window: the join grid takes the new width again.
    const int narrow = columnsWidth(form->GridJoin);
    form->resize(1300, 700);
    // The resize reaches the grid through the event loop, so pending events are run before its
    // columns are measured.
    QApplication::processEvents();
    EXPECT_NEAR(columnsWidth(form->GridJoin), form->GridJoin->width() - form->GridJoin->FFixDim, 1);
    // The window grew by 300, and the join grid has to pass on a clear part of that; the check
    // above alone would also hold if the grid had kept its old width.
    EXPECT_GT(columnsWidth(form->GridJoin), narrow + 50);
}

TEST_F(FrmViewColsTest, AJoinAndAColumnTypedIntoTheGridsAndMemosAreSaved)
{
    form->show();
    QApplication::setActiveWindow(form.get());
    EXPECT_FALSE(form->MemoJoinCond->isEnabled()) << "no join row yet";
    QTest::mouseClick(form->BJoinAdd, Qt::LeftButton);
    // A new join stays unposted until it is left or saved, while a new column is posted at once,
    // as checked further down. Code that reads the join table has to reckon with this open row.
    EXPECT_EQ(form->FDataSetJoin->State(), TDataSetState::dsInsert) << "the new join row waits in insert mode";
    EXPECT_TRUE(form->MemoJoinCond->isEnabled());
    typeInCell(form->GridJoin, 0, 0, "PARTENERI");
    // The alias typed without Enter, the condition memo clicked next.
    typeInCell(form->GridJoin, 1, 0, "P", false);
    // Clicking the memo takes the focus from the cell editor, and that must store "P" in the row
    // before the memo writes its condition to the same row.
    QTest::mouseClick(form->MemoJoinCond->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClicks(form->MemoJoinCond, "P.COD = F.CODPART");

    QTest::mouseClick(form->BColAdd, Qt::LeftButton);
    EXPECT_EQ(form->FDataSet->State(), TDataSetState::dsBrowse) << "the new column row is posted";
    ASSERT_EQ(form->Cols().size(), 1);
    typeInCell(form->GridCols, 0, 0, "P_DENUM");
    typeInCell(form->GridCols, 1, 0, "Partener");
    // The label is tied to the alias of the current column, so it changes on posting the cell
    // without a change of row.
    EXPECT_EQ(form->LExpr->text(), "Descriere expresie pentru coloana: P_DENUM") << "the label follows the typed alias";
    form->MemoExpr->setFocus();
    QTest::keyClicks(form->MemoExpr, "P.DENUMIRE");
    form->MemoFilter->setFocus();
    QTest::keyClicks(form->MemoFilter, "F.ANULAT = 0");
    // The filter table is empty until the first character; the following ones edit that same row,
    // so the count stays at 1.
    EXPECT_EQ(form->FDatasetFilter->RecordCount(), 1) << "typing a filter makes its one row";

    // OK posts what is being typed and saves it.
    QTest::mouseClick(form->BOK, Qt::LeftButton);
    EXPECT_EQ(textsOf(mtError), QStringList());
    EXPECT_EQ(form->result(), mrOk);
    TViewDesign saved;
    ASSERT_TRUE(ReadViewDesignFile(file(), saved));
    // The table was typed first, but the row read back lists the alias first.
    EXPECT_EQ(saved.Joins, (QVector<TViewJoinRow>{{"P", "PARTENERI", "P.COD = F.CODPART", ""}}));
    EXPECT_EQ(saved.Cols, (QVector<TViewColRow>{{"P.DENUMIRE", "P_DENUM", "Partener"}}));
    EXPECT_EQ(saved.Filtru, "F.ANULAT = 0");
}

TEST_F(FrmViewColsTest, TextsLongerThanTheirFieldsAreCutInsteadOfDroppedOrRefusedOnEveryKey)
{
    WriteViewDesignFile(file(), {{{"P", "PARTENERI", "P.COD = F.COD", ""}}, {{"P.DEN", "P_DENUM", "Den"}}, ""});
    form->show();
    QApplication::setActiveWindow(form.get());
    // The alias cell takes its field's 50 characters; before, the 51st made Enter put the old alias back.
    typeInCell(form->GridCols, 0, 0, QString(60, 'A'));
    // The first 50 of the 60 characters are kept and the rest dropped.
    EXPECT_EQ(form->Cols()[0].Alias, QString(50, 'A'));

    // A paste into the expression memo keeps the field's 3000 characters, and the memo shows them.
    QApplication::clipboard()->setText(QString(3100, 'x'));
    // The click gives the memo the focus; the paste then goes through its own Ctrl+V handling
    // instead of setting the text directly.
    QTest::mouseClick(form->MemoExpr->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    form->MemoExpr->selectAll();
    QTest::keyClick(form->MemoExpr, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->Cols()[0].coloana, QString(3000, 'x'));
    // The memo is cut together with the field, so the user never sees text that would not be
    // saved.
    EXPECT_EQ(form->MemoExpr->toPlainText(), QString(3000, 'x'));
    QTest::keyClicks(form->MemoExpr, "yz");
    EXPECT_EQ(form->Cols()[0].coloana.size(), 3000);

    // A cut never splits a line break of the join condition (1000 characters, CR LF counted as two).
    QString lines = "y";
    // With CR LF counted as two, each step adds 4 characters, 1601 in all. After 249 steps there
    // are 1 + 4 * 249 = 997, the next "xx" makes 999, and character 1000 would be a CR without its
    // LF. The cut therefore falls back to 999 and ends in "xx".
    for (int i = 0; i < 400; ++i)
        lines += "xx\n";
    QApplication::clipboard()->setText(lines);
    QTest::mouseClick(form->MemoJoinCond->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    form->MemoJoinCond->selectAll();
    QTest::keyClick(form->MemoJoinCond, Qt::Key_V, Qt::ControlModifier);
    const QString cond = form->Design().Joins[0].JoinCond;
    EXPECT_EQ(cond.size(), 999);
    EXPECT_TRUE(cond.endsWith("xx"));
    // The memo separates lines with LF only, so the stored text is converted before comparing.
    EXPECT_EQ(form->MemoJoinCond->toPlainText(), QString(cond).replace("\r\n", "\n"));

    QTest::mouseClick(form->BOK, Qt::LeftButton);
    EXPECT_EQ(textsOf(mtError), QStringList());
    TViewDesign saved;
    ASSERT_TRUE(ReadViewDesignFile(file(), saved));
    // Texts at their full length must also survive the file, not just the tables.
    EXPECT_EQ(saved.Cols[0].coloana, QString(3000, 'x'));
    EXPECT_EQ(saved.Joins[0].JoinCond, cond);
}

TEST_F(FrmViewColsTest, DeleteButtonsRemoveTheCurrentRowAndCloseCancelsWithoutWriting)
{
    TViewDesign d;
    d.Joins = {{"A", "TA", "a.x = f.x", ""}, {"B", "TB", "b.x = f.x", ""}};
    d.Cols = {{"E1", "ALIAS1", ""}, {"E2", "ALIAS2", ""}};
    WriteViewDesignFile(file(), d);
    const QByteArray before = [&] {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    form->show();
    QApplication::setActiveWindow(form.get());
    clickRow(form->GridJoin, 1);
    QTest::mouseClick(form->BJoinDel, Qt::LeftButton);
    EXPECT_EQ(form->Joins(), (QVector<TViewJoinRow>{{"A", "TA", "a.x = f.x", ""}}));
    clickRow(form->GridCols, 0);
    QTest::mouseClick(form->BColDel, Qt::LeftButton);
    EXPECT_EQ(form->Cols(), (QVector<TViewColRow>{{"E2", "ALIAS2", ""}}));
    // Deleting the first row makes the one after it current, and the memo moves on to its
    // expression.
    EXPECT_EQ(form->MemoExpr->toPlainText(), "E2");
    // A join added and deleted before anything was typed leaves no row.
    QTest::mouseClick(form->BJoinAdd, Qt::LeftButton);
    // The new row is still in insert mode, so deleting drops it and must not take the existing
    // join A with it.
    QTest::mouseClick(form->BJoinDel, Qt::LeftButton);
    EXPECT_EQ(form->Joins().size(), 1);
    // A double click in a memo selects its whole text and copies it.
    QTest::mouseDClick(form->MemoExpr->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(QApplication::clipboard()->text(), "E2");
    EXPECT_EQ(form->MemoExpr->textCursor().selectedText(), "E2");
    QTest::mouseClick(form->BClose, Qt::LeftButton);
    EXPECT_EQ(form->result(), mrCancel);
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Rows were deleted in the tables, yet the bytes on disk are the same: closing discards the
    // edits.
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(FrmViewColsTest, EnterPressesOnlyTheFocusedButton)
{
    WriteViewDesignFile(ConfigFolder + "DmFact_VwFact_Design_XY", {{}, {{"X.Y", "XY_COL", ""}}, ""});
    WriteViewDesignFile(file(), {{{"P", "PARTENERI", "P.COD = F.COD", ""}}, {{"E1", "ALIAS1", ""}}, ""});
    form->show();
    QApplication::setActiveWindow(form.get());
    // Enter where no button has the focus adds no join, no column, and leaves the window open.
    for (QWidget *w : {static_cast<QWidget *>(form->CbAutocomplete), static_cast<QWidget *>(form->CbImport),
                       static_cast<QWidget *>(form->Tree)}) {
        // A QDialog passes an Enter its focused widget does not use to a default button, and its
        // push buttons can take that role by themselves. A button added to the form later can
        // bring that behaviour back, which this loop would catch.
        w->setFocus();
        // Without the focus where it is expected, the key would prove nothing about this widget.
        ASSERT_EQ(QApplication::focusWidget(), w);
        QTest::keyClick(w, Qt::Key_Return);
        EXPECT_EQ(form->Joins().size(), 1) << w->objectName().toStdString();
        EXPECT_EQ(form->Cols().size(), 1) << w->objectName().toStdString();
        EXPECT_TRUE(form->isVisible());
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // On a focused button, Enter presses it.
    form->BColAdd->setFocus();
    QTest::keyClick(form->BColAdd, Qt::Key_Return);
    EXPECT_EQ(form->Cols().size(), 2);
    form->BJoinAdd->setFocus();
    // The keypad's Enter has its own key code in Qt and must press the button just as Return does.
    QTest::keyClick(form->BJoinAdd, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form->FDataSetJoin->State(), TDataSetState::dsInsert);
}

TEST_F(FrmViewColsTest, TheImportListShowsOnlyOtherFirmsFilesAndImportReadsTheChosenOne)
{
    // The connection is never opened here; it only supplies the firm name that becomes the suffix
    // of the design file.
    TVexlSQLConnection c;
    c.VS.g_DenFirmaPresc = "AB";
    MainConnection = &c;
    // AB is the firm's own file and Alt belongs to another view, so both are left out of the list.
    // ABC merely starts like the firm's name and must stay in. The alias comes from the last two
    // letters, so AB_COL or XY_COL tells which file was read.
    for (const char *name : {"DmFact_VwFact_Design_AB", "DmFact_VwFact_Design_ABC", "DmFact_VwFact_Design_XY", "Alt_Design_XY"})
        WriteViewDesignFile(ConfigFolder + name, {{}, {{"X.Y", QString::fromLatin1(name).right(2) + "_COL", ""}}, ""});
    // A folder whose name fits the pattern must not be offered as a file.
    QDir(ConfigFolder).mkdir("DmFact_VwFact_Design_DIR");
    const auto bytes = [](const QString &name) {
        QFile f(ConfigFolder + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray other = bytes("DmFact_VwFact_Design_XY");
    form->IscustomForm = false;
    form->show(); // opening fills the list
    QApplication::setActiveWindow(form.get());
    QStringList shown;
    for (int i = 0; i < form->CbImport->count(); ++i)
        shown << form->CbImport->itemText(i);
    EXPECT_EQ(shown, QStringList({"DmFact_VwFact_Design_ABC", "DmFact_VwFact_Design_XY"}));
    // Nothing is chosen beforehand, and the import button waits for a choice.
    EXPECT_EQ(form->CbImport->currentIndex(), -1);
    EXPECT_FALSE(form->BImport->isEnabled());
    ASSERT_EQ(form->Cols().size(), 1);
    EXPECT_EQ(form->Cols()[0].Alias, "AB_COL") << "the firm's own design";

    // The user picks the second file with the keys.
    form->CbImport->setFocus();
    // The first Down goes from no choice to entry 0, the second to entry 1, the XY file.
    QTest::keyClick(form->CbImport, Qt::Key_Down);
    QTest::keyClick(form->CbImport, Qt::Key_Down);
    ASSERT_EQ(form->CbImport->currentIndex(), 1);
    EXPECT_TRUE(form->BImport->isEnabled());
    // No keeps the tables; Yes reads the chosen file.
    yesNo = mrNo;
    QTest::mouseClick(form->BImport, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList({"Se vor importa configurarile din fisierul #DmFact_VwFact_Design_XY#Continuati?"}));
    EXPECT_EQ(form->Cols()[0].Alias, "AB_COL");
    yesNo = mrYes;
    QTest::mouseClick(form->BImport, Qt::LeftButton);
    ASSERT_EQ(form->Cols().size(), 1);
    EXPECT_EQ(form->Cols()[0].Alias, "XY_COL");

    // Saving writes the firm's own file and leaves the imported one as it was.
    QTest::mouseClick(form->BOK, Qt::LeftButton);
    EXPECT_EQ(form->result(), mrOk);
    // Import only fills the tables; the target of OK is still the name made from the firm, not the
    // file imported.
    TViewDesign saved;
    ASSERT_TRUE(ReadViewDesignFile(ConfigFolder + "DmFact_VwFact_Design_AB", saved));
    EXPECT_EQ(saved.Cols[0].Alias, "XY_COL");
    EXPECT_EQ(bytes("DmFact_VwFact_Design_XY"), other);
    // The connection is a local of this test and the form outlives it, so the global is cleared
    // before the connection is destroyed.
    MainConnection = nullptr;
}

TEST_F(FrmViewColsTest, ADoubleClickOnAColumnNodeAddsAColumnRow)
{
    form->show();
    // The rows are put in by hand, so no database is needed. Each names a table, column, type and
    // length; the two tables become top-level nodes 0 and 1.
    form->Catalog().tabCols = {{"FACT", "F.COD", "NUMBER", 22}, {"PARTENERI", "P.DENUMIRE", "VARCHAR2", 60}};
    form->Catalog().FillTree(form->Tree);
    form->Tree->expandAll();
    // A double click is a press and release the view takes as its current item, then the double press.
    const auto doubleClick = [this](QTreeWidgetItem *item) {
        // The rectangle is in viewport coordinates and is empty for an item inside a collapsed
        // node, so the tree is expanded before the first double click.
        const QPoint at = form->Tree->visualItemRect(item).center();
        QTest::mouseClick(form->Tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(form->Tree->viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick(form->Tree->topLevelItem(1)->child(0));
    doubleClick(form->Tree->topLevelItem(1)->child(0));
    // The same node may be added twice; equal aliases are let in here and refused only by OK.
    ASSERT_EQ(form->Cols().size(), 2);
    form->Tree->collapseItem(form->Tree->topLevelItem(1));
    doubleClick(form->Tree->topLevelItem(1));
    EXPECT_EQ(form->Cols().size(), 2) << "a table's node adds nothing";
    // The alias is the catalogue name with its dot turned into an underscore, and the display text
    // is the part after the dot.
    EXPECT_EQ(form->Cols()[1], (TViewColRow{"P.DENUMIRE", "P_DENUMIRE", "DENUMIRE"}));
    EXPECT_EQ(form->CurrentColumn(), 1);
    EXPECT_EQ(form->MemoExpr->toPlainText(), "P.DENUMIRE");
}

TEST_F(FrmViewColsTest, StoredPanelSizesAreMadeToFit)
{
    // Case 3 shows the rule for the top panel: 800 - 700 would leave 100 for the columns area, so
    // the top is cut to 800 - 200 = 600. In case 2 the top is raised from 50 to 100 and the joins
    // panel from 120 to 200. In the last case -1 stands for a size that was never stored.
    struct Case {
        TViewColsLayout in;
        int whole;
        TViewColsLayout out;
    } cases[] = {
        {{300, 250, 150, 100, 200}, 800, {300, 250, 150, 100, 200}},
        {{50, 120, 150, 100, 200}, 800, {100, 200, 150, 100, 200}},   // least sizes
        {{700, 250, 150, 100, 200}, 800, {600, 250, 150, 50, 200}},   // columns area below 200: the top leaves it 200
        {{300, 250, 60, 100, 200}, 800, {100, 250, 60, 100, 200}},    // a low expression panel sets the top to 100
        {{200, 250, 150, 500, 200}, 1000, {200, 250, 150, 150, 200}}, // the filter at most half the columns area
        {{-1, -1, -1, -1, -1}, 700, {300, 200, 120, 80, 230}},        // the designed sizes
    };
    for (const Case &c : cases) {
        const TViewColsLayout got = FitViewColsLayout(c.in, c.whole);
        // Compared as lists, all five sizes appear in the failure text, so it is plain which one
        // is off.
        EXPECT_EQ(QList<int>({got.PTop, got.PJoinuri, got.PExp, got.PFilter, got.PS2}),
                  QList<int>({c.out.PTop, c.out.PJoinuri, c.out.PExp, c.out.PFilter, c.out.PS2}))
            << c.in.PTop << " " << c.in.PFilter;
    }
}

TEST_F(FrmViewColsTest, PicturesOfTheDesignerAndOfTheCompletionList)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    TViewDesign d;
    d.Joins = {{"P", "PARTENERI", "P.COD = F.CODPART", ""},
               {"S", "", "S.COD = F.COD", "select COD, sum(VAL) SX\r\nfrom MISCARI\r\ngroup by COD"}};
    d.Cols = {{"P.DENUMIRE", "P_DENUMIRE", "Partener"},
              {"nvl(S.SX, 0) * 1.19", "VALOARE_TVA", "Valoare cu TVA"},
              {"P.CODFISCAL", "P_CODFISCAL", "Cod fiscal"}};
    d.Filtru = "F.DATA >= '01.01.2026' and F.ANULAT = 0";
    WriteViewDesignFile(file(), d);
    form->resize(1100, 700);
    form->show();
    form->Catalog().tabCols = {{"FACT", "F.COD", "NUMBER", 22},         {"FACT", "F.DATA", "DATE", 7},
                               {"PARTENERI", "P.DENUMIRE", "VARCHAR2", 60}, {"PARTENERI", "P.CODFISCAL", "VARCHAR2", 20},
                               {"S", "S.COD", "NUMBER", 22},              {"S", "S.SX", "NUMBER", 22}};
    form->Catalog().FillTree(form->Tree);
    form->Tree->expandAll();
    // Row 1 is the join made from a SQL text and the calculated column, so the picture has all the
    // memos filled.
    form->SetCurrentJoin(1);
    form->SetCurrentColumn(1);
    // The short wait runs the event loop, letting pending layout and painting finish before the
    // picture is taken.
    QTest::qWait(20);
    ASSERT_TRUE(form->grab().save(shotDir() + "/viewcols_designer.png"));

    // The completion list over the expression memo.
    form->CbAutocomplete->setChecked(true);
    EXPECT_FALSE(AutocompleteDisabled);
    // A join on a table is handed to the completion as alias=table, built from the join rows of
    // the design.
    EXPECT_TRUE(form->SQLEditorE->Alias.contains("P=PARTENERI"));
    // S is a subselect with no table to look up, so its entry lists its columns directly. COD and
    // SX are the two lines expected in the list.
    form->SQLEditorE->Alias.prepend("S=LocalCOD,SX,");
    form->MemoExpr->setPlainText("1.19 * S.");
    // setPlainText leaves the cursor at the start, but completion works on the text before the
    // cursor, here "S.".
    form->MemoExpr->moveCursor(QTextCursor::End);
    form->MemoExpr->setFocus();
    QTest::keyClick(form->MemoExpr, Qt::Key_Space, Qt::ControlModifier);
    QListWidget *popup = form->ProposalE->Popup();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->count(), 2);
    // The list is a window of its own and is missing from the form's grab, so it is painted in at
    // its screen position. The inner block ends the painter before the image is saved.
    QImage shot = form->grab().toImage();
    {
        QPainter p(&shot);
        p.drawPixmap(form->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
    }
    ASSERT_TRUE(shot.save(shotDir() + "/viewcols_sql_completion.png"));
    popup->hide();
    // Unticking detaches the memo from the completion and sets the global flag back, so later
    // tests in this binary find it off.
    form->CbAutocomplete->setChecked(false);
    EXPECT_TRUE(AutocompleteDisabled);
    EXPECT_FALSE(form->ProposalE->HasEditor(form->MemoExpr));
}

TEST_F(FrmViewColsTest, TheEntryPointShowsTheDesignerAndTheViewReadsTheSavedDesign)
{
    // The fixture's own form is removed, so the designer found below can only be the one the entry
    // point creates.
    form.reset();
    TVexlDBDataViewInfo view;
    view.SaveName = "DmFact_VwFact";
    view.IsCustomForm = true;
    // The view is loaded before any design file exists, so the texts checked at the end must come
    // from a reload after the designer closes.
    view.LoadSQLConfig();
    WriteViewDesignFile(file(), {{{"P", "PARTENERI", "P.COD = F.CODPART", ""}}, {{"P.DEN", "P_DENUM", "Den"}}, ""});
    QString seenName;
    // The entry point blocks in the modal window's event loop. The timer has to be started before
    // that call; it fires inside the loop, drives the window, and its click on OK is what ends the
    // loop.
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TFrmViewCols *>(w); f && f->isVisible()) {
                seenName = f->FViewName;
                QApplication::setActiveWindow(f);
                // The file already gives one column, so the added one is data row 1.
                QTest::mouseClick(f->BColAdd, Qt::LeftButton);
                typeInCell(f->GridCols, 0, 1, "P_CODF");
                f->MemoExpr->setFocus();
                QTest::keyClicks(f->MemoExpr, "P.CODFISCAL");
                QTest::mouseClick(f->BOK, Qt::LeftButton);
            }
    });
    ASSERT_TRUE(ExecuteViewColsDesigner(&view));
    EXPECT_EQ(seenName, "DmFact_VwFact");
    // Both columns are here, the stored one first: the view was refreshed from the file that OK
    // wrote.
    EXPECT_EQ(view.SuplimCols, ", P.DEN as P_DENUM /*lc*/, P.CODFISCAL as P_CODF");
    EXPECT_EQ(view.SuplimJoins, " /*lj*/ left join PARTENERI P on P.COD = F.CODPART  ");
}

TEST_F(FrmViewColsTest, ClosingWritesThePanelSizesAndTheNextWindowReadsThem)
{
    form->resize(1000, 760);
    form->show();
    TViewColsLayout stored{320, 200, 130, 90, 250};
    form->ApplyLayout(stored);
    // The sizes are read back before closing, as these are the ones the form really has and will
    // store.
    const TViewColsLayout written = form->CurrentLayout();
    // Sizes are stored on a cancelled close too; they belong to the window, not to the design.
    form->done(mrCancel);
    QFile f(ConfigFolder + form->SaveName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray store = f.readAll();
    for (const char *key : {"PTOP_HEIGHT", "PJOINURI_HEIGHT", "PEXP_HEIGHT", "PFILTER_HEIGHT", "PS2_WIDTH"})
        EXPECT_TRUE(store.contains(key)) << key;
    // This shows that the window was high enough to take the sizes unchanged, so the comparison
    // with the next window tests storing and not fitting.
    EXPECT_EQ(QList<int>({written.PTop, written.PJoinuri, written.PExp, written.PFilter, written.PS2}),
              QList<int>({320, 200, 130, 90, 250}));

    // A second form of the same size starts without any layout call, so equal sizes can only come
    // from the store.
    TFrmViewCols next;
    next.FViewName = "DmFact_VwFact";
    next.IscustomForm = true;
    next.resize(1000, 760);
    next.show();
    const TViewColsLayout read = next.CurrentLayout();
    EXPECT_EQ(QList<int>({read.PTop, read.PJoinuri, read.PExp, read.PFilter, read.PS2}),
              QList<int>({written.PTop, written.PJoinuri, written.PExp, written.PFilter, written.PS2}));
}

} // namespace
