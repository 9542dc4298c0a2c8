// The records editor of a template: the buttons for before and after a recording, loading, the
// fade-in, saving (an empty template removes its file), saving under a new name, picking another
// template, toggling flags and the question before unsaved changes are dropped.
#include "GridInstall.h"
#include "RecorderSupport.h"
#include "SettingsFiles.h"
#include "TestEnterKey.h"
#include "TestPixels.h"
#include "VexlDBColumn.h"
#include "VexlDBGrid.h"
#include "VexlButtons.h"
#include "VexlDBButtons.h"
#include "VexlImageSource.h"
#include "VexlMessageForm.h"
#include "VexlMultiLangDlg.h"
#include "WizardReplay.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Fixture for the records editor. Tests write template files into a folder, open the editor on
// them either directly or through Execute, and answer its questions through hooks instead of real
// dialogs.
class RecordsEditorTest : public RecorderFixture {
protected:
    void SetUp() override
    {
        RecorderFixture::SetUp();
        CreateImageLibrary();
        // The editor's grid comes from the grid library, as the program's start-up registers it.
        InstallGrid();
        // The trailing slash is part of the value: file names are joined to it directly, here and
        // in the tests.
        folder = ProgramFolder() + QStringLiteral("/Accel/FrmFact_Factura/");
        QDir().mkpath(folder);
        // The template list is answered by the test: the request is kept for inspection, the call
        // is counted, and listAnswer is returned as the chosen index.
        WizardHooks::ChooseFromList = [this](const WizardHooks::TListRequest &r) {
            listShown = r;
            ++listCalls;
            return listAnswer;
        };
    }
    void TearDown() override
    {
        // A test's runner may hold references to that test's locals, so it is dropped here, before
        // the base clean-up.
        SetInputFormRunner({});
        RecorderFixture::TearDown();
    }
    // A template file with the given step names.
    void writeTemplate(const QString &name, const QStringList &steps)
    {
        // Steps are numbered 10, 20, 30 in the order given. Each starts with IsDefault 0 and
        // IsModify 1, so one toggle of either flag gives a visible change in opposite directions.
        // A failed save is reported here, but ASSERT leaves just this helper and the calling test
        // goes on.
        TVexlMemTable t;
        MakeTemplateStructure(t);
        int order = 10;
        for (const QString &s : steps) {
            t.Append();
            t.FieldByName("Order")->SetValue(order);
            t.FieldByName("Name")->SetValue(s);
            t.FieldByName("Type")->SetValue(int(recEdit));
            t.FieldByName("IsDefault")->SetValue(0);
            t.FieldByName("IsModify")->SetValue(1);
            t.Post();
            order += 10;
        }
        ASSERT_TRUE(t.SaveToFile(folder + name + ".FDS"));
    }
    std::unique_ptr<TVexlMemoEditFrm> open(const QString &name)
    {
        // The folder and the name must be set before show(), since the template is loaded by the
        // time show() returns. This way in does not pass through Execute, so no modal runner is
        // involved and the test drives the form itself.
        auto f = std::make_unique<TVexlMemoEditFrm>();
        f->FPath = folder;
        f->FNAme = name;
        f->show();
        return f;
    }
    // Gives null when the editor's grid is not the framework's data grid, so callers check the
    // result before using it.
    static TVexlDBGrid *gridOf(TVexlMemoEditFrm *f) { return qobject_cast<TVexlDBGrid *>(f->Grid); }
    // The text the grid shows in a cell of a step (1-based).
    static QString cell(TVexlMemoEditFrm *f, int recNo, int column)
    {
        // Reading a cell moves the table to that step and leaves it there, which matters to a
        // later call that works on the current step. Columns count from 0: 1 is the name, 2 the
        // type, 5 IsDefault and 6 IsModify.
        f->CD->SetRecNo(recNo);
        return gridOf(f)->ColumnSearchText(column);
    }
    QString folder;
    WizardHooks::TListRequest listShown;
    int listCalls = 0;
    // The index the list returns; -1 stands for a cancelled list.
    int listAnswer = -1;
};

} // namespace

// Before a recording the editor's start button reads "Start" over "RECORD": its caption breaks at
// "#", and no "#" is drawn.
TEST_F(RecordsEditorTest, StartButtonShowsItsCaptionOnTwoLines)
{
    writeTemplate("Rapid", {"EdA"});
    int bands = -1;
    QString caption;
    // Execute calls this runner in place of a modal loop, so the form can be examined while it is
    // open, and the returned value becomes the result.
    TVexlMemoEditFrm::ModalRunner = [&](TVexlMemoEditFrm *f) {
        f->show();
        QApplication::processEvents();
        caption = f->BStart->Caption();
        const QImage b = f->BStart->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The background colour is sampled near the top edge, in the middle of the width, above
        // the caption's text.
        const QColor back = b.pixelColor(b.width() / 2, 2);
        QList<int> inkRows;
        // Collects the rows that hold text. A pixel counts when its colour is more than 120 away
        // from the background; three columns at each side are skipped to keep the border out. The
        // break adds a row once, however many such pixels it has.
        for (int y = 0; y < b.height(); ++y)
            for (int x = 3; x < b.width() - 3; ++x)
                if (ColorDistance(b.pixelColor(x, y), back) > 120) {
                    inkRows << y;
                    break;
                }
        // Counts runs of neighbouring rows. Rows 10, 11, 12, 20, 21 would give 2, because 20 does
        // not follow 12. No letter of "Start" or "RECORD" has a detached part such as a dot, so
        // one line of text makes one run.
        bands = inkRows.isEmpty() ? 0 : 1;
        for (int i = 1; i < inkRows.size(); ++i)
            if (inkRows[i] > inkRows[i - 1] + 1)
                ++bands;
        return int(mrCancel);
    };
    // Both are variables because Execute takes them by reference and may hand back other values.
    QString path = folder, name = QStringLiteral("Rapid");
    TVexlMemoEditFrm::Execute(true, path, name);
    EXPECT_EQ(caption, QStringLiteral("Start#RECORD"));
    EXPECT_EQ(bands, 2) << "the caption's lines";
}

TEST_F(RecordsEditorTest, ExecuteShowsTheButtonsOfTheMomentAndHandsBackTheName)
{
    writeTemplate("Rapid", {"EdA", "EdB"});
    int runs = 0;
    TVexlMemoEditFrm::ModalRunner = [&](TVexlMemoEditFrm *f) {
        ++runs;
        f->show();
        EXPECT_EQ(f->Caption(), QStringLiteral("Wizzard records"));
        EXPECT_TRUE(f->BStart->isVisibleTo(f));
        EXPECT_FALSE(f->BSave->isVisibleTo(f));
        EXPECT_FALSE(f->BSaveAs->isVisibleTo(f));
        EXPECT_FALSE(f->Modificat);
        EXPECT_EQ(f->CD->RecordCount(), 2);
        EXPECT_NE(gridOf(f), nullptr) << "the framework's data grid";
        // ASSERT cannot be used in a lambda that returns a value, so a missing grid ends the
        // runner here, before the lines below use it.
        if (!gridOf(f))
            return 0;
        EXPECT_EQ(gridOf(f)->DataSource(), f->DataSource1);
        EXPECT_EQ(cell(f, 1, 1), QStringLiteral("EdA"));
        // The type is stored as a number, int(recEdit), and shown in the grid as text.
        EXPECT_EQ(cell(f, 1, 2), QStringLiteral("Edit"));
        // The kinds are chosen from the type column's list; a flag is set by the edit button.
        EXPECT_EQ(gridOf(f)->Column(2)->ButtonStyle(), cbsComboOnly);
        EXPECT_EQ(gridOf(f)->Column(2)->PickList.value(0), QStringLiteral("1==Action"));
        EXPECT_EQ(gridOf(f)->Column(5)->ButtonStyle(), cbsLookupOnly);
        EXPECT_TRUE(gridOf(f)->Column(5)->ReadOnly);
        // Flags are drawn as a check mark for 1 and as an empty cell for 0; the written steps have
        // IsModify 1 and IsDefault 0.
        EXPECT_EQ(cell(f, 1, 6), QStringLiteral("\u2713"));
        EXPECT_EQ(cell(f, 1, 5), QString());
        EXPECT_EQ(f->BOpen->Caption(), QStringLiteral("Wizzard=Rapid"));
        // The name is changed while the form is open, to show that Execute reads it back from the
        // form after the runner ends: "Rapid" goes in and "Alt" comes out.
        f->FNAme = QStringLiteral("Alt");
        f->BStart->Click();
        return f->result();
    };
    QString path = folder, name = QStringLiteral("Rapid");
    EXPECT_EQ(TVexlMemoEditFrm::Execute(true, path, name), mrOk);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(name, QStringLiteral("Alt"));
    EXPECT_EQ(path, folder);

    // The same form opened after a recording offers the two save buttons in place of Start.
    TVexlMemoEditFrm::ModalRunner = [&](TVexlMemoEditFrm *f) {
        EXPECT_FALSE(f->BStart->isVisibleTo(f));
        EXPECT_TRUE(f->BSave->isVisibleTo(f));
        EXPECT_TRUE(f->BSaveAs->isVisibleTo(f));
        EXPECT_TRUE(f->Modificat) << "after a recording the template counts as changed";
        return int(mrCancel);
    };
    EXPECT_EQ(TVexlMemoEditFrm::Execute(false, path, name), mrCancel);
}

TEST_F(RecordsEditorTest, FadeInStepsAndTheMarkerThatSkipsIt)
{
    auto f = open("Default");
    EXPECT_FALSE(f->FaraBlend);
    EXPECT_EQ(f->AlphaValue(), 0);
    EXPECT_TRUE(f->MsgTimer->isActive());
    EXPECT_EQ(f->MsgTimer->interval(), 30);
    QList<int> seen;
    // The ticks are made by hand, without an event loop, so the steps do not depend on timing.
    // Each adds 50; from 250 the next would be 300 and is held at 255, and that tick also stops
    // the timer, which ends the loop.
    while (f->MsgTimer->isActive()) {
        f->MsgTimerTick();
        seen << f->AlphaValue();
    }
    EXPECT_EQ(seen, (QList<int>{50, 100, 150, 200, 250, 255}));
    EXPECT_EQ(f->CD->RecordCount(), 0) << "no file: an empty template";
    // The seven fields exist even when there is no file to load, so steps can be shown and added.
    EXPECT_EQ(f->CD->FieldCount(), 7);

    // The marker file is empty: its presence is what counts. The form is then opaque at once and
    // the timer is not started.
    writeExeFile("AlphaBlend.dat", "");
    auto g = open("Default");
    EXPECT_TRUE(g->FaraBlend);
    EXPECT_EQ(g->AlphaValue(), 255);
    EXPECT_FALSE(g->MsgTimer->isActive());
}

TEST_F(RecordsEditorTest, SavingAnEmptiedTemplateRemovesItsFile)
{
    writeTemplate("Default", {"EdA", "EdB", "EdC"});
    auto f = open("Default");
    ASSERT_EQ(f->CD->RecordCount(), 3);
    // Step 2 is EdB, so the steps left are EdA with order 10 and EdC with order 30.
    f->CD->SetRecNo(2);
    f->BDelArtClick();
    EXPECT_TRUE(f->Modificat);
    EXPECT_EQ(f->CD->RecordCount(), 2);
    f->BSaveClick();
    EXPECT_FALSE(f->Modificat);
    // The saved file is read into a separate table, so the check sees what is on disk and not what
    // the editor holds.
    TVexlMemTable back;
    ASSERT_TRUE(back.LoadFromFile(folder + "Default.FDS"));
    EXPECT_EQ(back.RecordCount(), 2);
    // Sorting by Order makes Last() the step with the highest order, whatever the order of rows in
    // the file.
    back.SetIndexFieldNames("Order");
    back.Last();
    EXPECT_EQ(back.FieldByName("Name")->AsString(), QStringLiteral("EdC"));

    // Saving with no steps left deletes the file; an empty template is not written.
    f->DeleteAllClick();
    f->BSaveClick();
    EXPECT_FALSE(QFile::exists(folder + "Default.FDS"));
}

// The step's delete button is the framework's data-aware glass button; a click on it deletes the
// current step in any state of the table.
TEST_F(RecordsEditorTest, TheDeleteButtonIsADataAwareGlassButtonThatDeletesTheCurrentStep)
{
    writeTemplate("Default", {"EdA", "EdB"});
    auto f = open("Default");
    auto *button = qobject_cast<TVexlDBGlassButton *>(f->BDelArt);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Caption(), QStringLiteral("&-"));
    EXPECT_TRUE(button->IsColorButton);
    EXPECT_TRUE(button->isEnabled());
    // The first step is made current, so the step that disappears must be EdA.
    f->CD->SetRecNo(1);
    const QPointF at = button->rect().center();
    // The press reports the left button as held and the release reports none, as in a real click.
    // Both are sent straight to the button, so no window needs to be active.
    QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QApplication::sendEvent(button, &release);
    EXPECT_EQ(f->CD->RecordCount(), 1);
    // The step after the deleted one has become the current one.
    EXPECT_EQ(f->CD->FieldByName("Name")->AsString(), QStringLiteral("EdB"));
    EXPECT_TRUE(f->Modificat);
    // The edit state is entered to look at the button and then cancelled, so nothing is posted.
    f->CD->Edit();
    EXPECT_TRUE(button->isEnabled()) << "editing a step leaves it enabled";
    f->CD->Cancel();
}

TEST_F(RecordsEditorTest, FlagsToggleOnTheirColumnsOnly)
{
    writeTemplate("Default", {"EdA"});
    auto f = open("Default");
    // The grid's edit button on a flag column, as pressing it runs.
    TVexlDBGrid *grid = gridOf(f.get());
    ASSERT_NE(grid, nullptr);
    // The selected column decides which flag the edit button changes: 5 turns IsDefault from 0 to
    // 1, and 6 below turns IsModify from 1 to 0.
    grid->SetSelectedIndex(5);
    grid->EditButtonClick();
    EXPECT_EQ(f->CD->FieldByName("IsDefault")->AsInteger(), 1);
    EXPECT_EQ(cell(f.get(), 1, 5), QStringLiteral("\u2713"));
    EXPECT_EQ(f->CD->State(), TDataSetState::dsBrowse) << "the row is posted";
    grid->SetSelectedIndex(6);
    grid->EditButtonClick();
    EXPECT_EQ(f->CD->FieldByName("IsModify")->AsInteger(), 0);
    EXPECT_TRUE(cell(f.get(), 1, 6).isEmpty());
    EXPECT_TRUE(f->Modificat);
    // The name column goes through the same button call, and neither its text nor the flag set
    // earlier may change.
    grid->SetSelectedIndex(1);
    grid->EditButtonClick();
    EXPECT_EQ(f->CD->FieldByName("Name")->AsString(), QStringLiteral("EdA"));
    EXPECT_EQ(f->CD->FieldByName("IsDefault")->AsInteger(), 1) << "other columns toggle nothing";
}

// The flag columns are read-only (their text is never typed), yet their cell opens its editor by a
// second click, F2 or Enter, and the button the editor carries, pressed where it stands, toggles
// the flag of the current step and posts it.
TEST_F(RecordsEditorTest, TheFlagButtonOfTheOpenedCellTogglesTheFlagAndPostsTheStep)
{
    writeTemplate("Default", {"EdA", "EdB"});
    auto f = open("Default");
    // The key cases below are sent to QApplication::focusWidget(), which is null unless a window
    // of the program is active.
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    TVexlDBGrid *grid = gridOf(f.get());
    ASSERT_NE(grid, nullptr);
    grid->setFocus();
    QApplication::processEvents();
    enum Open { byClick, byF2, byEnter };
    // The cases run in turn on one table, so each starts from what the earlier ones left. The
    // third sets IsDefault of step 1 to 1, and the fourth, on the same cell, brings it back to 0.
    const struct Case {
        const char *name;
        Open how;
        int step;      // 1-based
        int column;    // data column: 5 IsDefault, 6 IsModify
        const char *field;
        int after;
    } cases[] = {{"second click on IsDefault", byClick, 2, 5, "IsDefault", 1},
                 {"F2 on IsModify", byF2, 2, 6, "IsModify", 0},
                 {"Enter on IsDefault", byEnter, 1, 5, "IsDefault", 1},
                 {"second click on IsDefault again", byClick, 1, 5, "IsDefault", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The step's row: a click on another cell of it, then one on the flag's cell.
        const int row = grid->TitleOffset() + c.step - 1;
        // The grid counts its indicator as a column, so a data column is shifted by that offset.
        const int col = c.column + grid->IndicatorOffset();
        // Consecutive cases can use the same cell. Selecting another cell first makes the next
        // click just a selection, so the editor is opened by the action under test.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->GetCellRect(2, row).center());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->GetCellRect(col, row).center());
        ASSERT_EQ(f->CD->RecNo(), c.step);
        ASSERT_EQ(grid->SelectedIndex(), c.column);
        // The flag's cell is already selected at this point, so this click is the second one on
        // it.
        if (c.how == byClick)
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->GetCellRect(col, row).center());
        else
            QTest::keyClick(QApplication::focusWidget(), c.how == byF2 ? Qt::Key_F2 : Qt::Key_Return);
        // The in-place editor is used right below, so the case must stop here if the cell did not
        // open.
        ASSERT_TRUE(grid->EditorMode());
        TVexlDBGridInplaceEdit *editor = grid->InplaceEditor();
        EXPECT_TRUE(editor->isReadOnly()) << "the flag is not typed";
        // The button's middle is turned into a screen position and the widget there is looked up,
        // so a button covered by another widget would fail the test instead of being clicked
        // anyway.
        const QPoint global = editor->mapToGlobal(editor->ButtonRect().center());
        QWidget *under = QApplication::widgetAt(global);
        ASSERT_EQ(under, editor) << "the button is what the pointer is on";
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(global));
        EXPECT_EQ(f->CD->FieldByName(QString::fromLatin1(c.field))->AsInteger(), c.after);
        EXPECT_EQ(f->CD->State(), TDataSetState::dsBrowse) << "the step is posted";
        // Toggling and posting must neither move the table to another step nor add or drop one.
        EXPECT_EQ(f->CD->RecNo(), c.step);
        EXPECT_EQ(f->CD->RecordCount(), 2) << "no step is lost";
    }
    EXPECT_TRUE(f->Modificat);
}

// Enter typed into the grid, on a flag cell or any other, and again into the cell editor it opened,
// deletes no step: "&Sterge toate" is no default button of the editor.
TEST_F(RecordsEditorTest, EnterInTheGridDeletesNoStep)
{
    writeTemplate("Default", {"EdA", "EdB", "EdC"});
    auto f = open("Default");
    TVexlDBGrid *grid = gridOf(f.get());
    ASSERT_NE(grid, nullptr);
    // Two flag columns and the name column, each tried with the middle step current, so a wrong
    // deletion would show in the count of 3.
    for (int column : {5, 6, 1}) {
        SCOPED_TRACE(column);
        f->CD->SetRecNo(2);
        grid->SetSelectedIndex(column);
        // The helper reports which widget had the focus and what the key opened. Enter must reach
        // the grid or one of its children, and no window may open.
        const TEnterTyped typed = TypeEnterInto(grid);
        ASSERT_TRUE(typed.focused == grid || grid->isAncestorOf(typed.focused));
        EXPECT_TRUE(typed.opened.isEmpty()) << typed.opened.join(',').toStdString();
        EXPECT_EQ(f->CD->RecordCount(), 3);
        EXPECT_TRUE(f->isVisible());
        // A second Enter, into the cell's editor where the first one opened it.
        const TEnterTyped again = TypeEnterInto(QApplication::focusWidget());
        EXPECT_TRUE(again.opened.isEmpty()) << again.opened.join(',').toStdString();
        EXPECT_EQ(f->CD->RecordCount(), 3);
        EXPECT_TRUE(f->isVisible());
    }
    // Goes back to the first step to see that its content, not just the number of steps, is
    // unchanged.
    f->CD->First();
    EXPECT_EQ(f->CD->FieldByName("Name")->AsString(), QStringLiteral("EdA"));
}

TEST_F(RecordsEditorTest, SaveAsKeepsTheNewTemplateInsideItsFolder)
{
    writeTemplate("Default", {"EdA"});
    auto f = open("Default");
    // The runner below holds this variable by reference, so changing it later changes the answer.
    // The template folder is two levels under the program folder, so "../../Nou" joined as typed
    // would write Nou.FDS into the program folder; the name must be cut to "Nou".
    QString typed = QStringLiteral("../../Nou");
    SetInputFormRunner([&](TVexlMessageForm *form) {
        // Puts the text into the question's own edit and confirms it, as a user typing a name
        // would.
        form->findChild<QLineEdit *>("MsgEdit")->setText(typed);
        return int(mrOk);
    });
    f->Modificat = true;
    f->BSaveAsClick();
    EXPECT_EQ(f->FNAme, QStringLiteral("Nou"));
    EXPECT_TRUE(QFile::exists(folder + "Nou.FDS"));
    EXPECT_FALSE(QFile::exists(ProgramFolder() + "/Nou.FDS"));
    // The ini file in the template folder keeps the name of the current template, so saving under
    // a new name must update it too.
    EXPECT_EQ(ReadIniString("TEMPLATE", "NAME", "", folder + "Wizzard.ini"), QStringLiteral("Nou"));
    EXPECT_EQ(f->BOpen->Caption(), QStringLiteral("Wizzard=Nou"));
    EXPECT_FALSE(f->Modificat);

    // Clearing the variable makes the same runner answer OK with an empty text.
    typed.clear();
    f->BSaveAsClick();
    EXPECT_EQ(f->FNAme, QStringLiteral("Default")) << "an empty name is Default";

    // A cancelled question leaves the current name as it was.
    SetInputFormRunner([](TVexlMessageForm *) { return int(mrCancel); });
    f->BSaveAsClick();
    EXPECT_EQ(f->FNAme, QStringLiteral("Default"));

    // Without steps there is nothing to save under a name.
    f->DeleteAllClick();
    // Counts how often the name is asked for; with all steps deleted the question must not appear
    // at all.
    int asked = 0;
    SetInputFormRunner([&](TVexlMessageForm *) { ++asked; return int(mrOk); });
    f->BSaveAsClick();
    EXPECT_EQ(asked, 0);
}

TEST_F(RecordsEditorTest, OpeningAnotherTemplate)
{
    // No template file has been written yet, so the folder has nothing to offer.
    auto f = open("Default");
    f->BOpenClick();
    EXPECT_EQ(f->FNAme, QStringLiteral("Default")) << "no templates: the current one stays";
    EXPECT_EQ(listCalls, 0);

    writeTemplate("Rapid", {"EdA"});
    f->BOpenClick();
    EXPECT_EQ(listCalls, 0) << "a single template is taken without asking";
    EXPECT_EQ(f->FNAme, QStringLiteral("Rapid"));
    EXPECT_EQ(f->CD->RecordCount(), 1);
    EXPECT_EQ(ReadIniString("TEMPLATE", "NAME", "", folder + "Wizzard.ini"), QStringLiteral("Rapid"));

    // The names are offered in alphabetical order: "Complet" was written after "Rapid" and is
    // still listed first. The current template, "Rapid", is therefore at index 1, which is the
    // entry the list preselects.
    writeTemplate("Complet", {"EdA", "EdB"});
    writeTemplate("Zilnic", {"EdA", "EdB", "EdC"});
    f->BOpenClick();
    EXPECT_EQ(listCalls, 1);
    EXPECT_EQ(listShown.Items, (QStringList{"Complet", "Rapid", "Zilnic"}));
    EXPECT_EQ(listShown.Selected, 1);
    EXPECT_EQ(listShown.VisibleRows, 4);
    EXPECT_EQ(f->FNAme, QStringLiteral("Rapid")) << "a cancelled list changes nothing";

    // The answer is an index into the offered names, so 2 picks "Zilnic" with its three steps.
    listAnswer = 2;
    f->BOpenClick();
    EXPECT_EQ(f->FNAme, QStringLiteral("Zilnic"));
    EXPECT_EQ(f->CD->RecordCount(), 3);
    EXPECT_EQ(f->BOpen->Caption(), QStringLiteral("Wizzard=Zilnic"));
}

TEST_F(RecordsEditorTest, UnsavedChangesAreConfirmedBeforeClosing)
{
    writeTemplate("Default", {"EdA"});
    auto f = open("Default");
    // Toggling a flag is the shortest way to make the template count as changed; the argument is
    // the data column, 5 for IsDefault.
    f->ToggleFlag(5);
    confirmAnswer = mrNo;
    f->BClose->Click();
    EXPECT_TRUE(f->isVisible()) << "No keeps the editor open";
    EXPECT_EQ(messages.value(0), QStringLiteral("Obiectul a fost modificat !#Renunti la modificarile facute ?"));
    confirmAnswer = mrYes;
    // Answering Yes drops the change: the form closes with mrCancel and the file keeps its old
    // content.
    f->BClose->Click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), mrCancel);

    // Confirming with OK asks nothing.
    auto g = open("Default");
    g->ToggleFlag(5);
    clearMessages();
    // done(mrOk) ends the form as a confirmation would, without the Cancel path that asks about
    // changes.
    g->done(mrOk);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RecordsEditorTest, ABrokenTemplateIsReportedAndLeftAlone)
{
    // The file exists but is no table. Loading must report it once and go on with an empty table
    // that has its seven fields.
    QFile bad(folder + "Default.FDS");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("garbage");
    bad.close();
    auto f = open("Default");
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(f->CD->RecordCount(), 0);
    EXPECT_EQ(f->CD->FieldCount(), 7);
    // Reads the bytes again to show that opening the editor did not write over the file it could
    // not load.
    QFile again(folder + "Default.FDS");
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("garbage"));
}

// F7 on a data-entry form opens the editor before the recording and again when it stops: its grid
// reads the columns the user set the first time, kept under the editor form's name.
TEST_F(RecordsEditorTest, TheGridKeepsItsColumnsUnderTheFormsNameFromOneOpeningToTheNext)
{
    // The editor is reached here through a real data-entry form and its F7 key, so the application
    // filter, the recording and the editor all take part.
    TVexlDBEditForm form;
    form.setObjectName(QStringLiteral("FrmFact"));
    form.SetCaption(QStringLiteral("Factura"));
    form.setGeometry(100, 100, 500, 300);
    auto *edit = new QLineEdit(&form);
    edit->setObjectName(QStringLiteral("EdPret"));
    form.show();
    InstallWizardReplay();
    QApplication::setActiveWindow(&form);
    edit->setFocus();

    QStringList saveNames;
    QList<bool> labelShown;
    // Called once at each opening. The number of names gathered so far tells them apart: 1 at the
    // first, 2 at the second.
    TVexlMemoEditFrm::ModalRunner = [&](TVexlMemoEditFrm *f) {
        f->show();
        TVexlDBGrid *grid = gridOf(f);
        EXPECT_NE(grid, nullptr) << "the framework's data grid";
        if (!grid)
            return int(mrCancel);
        saveNames << grid->SaveName;
        // Read before the column is hidden below, so each entry shows the layout the grid had when
        // the form opened.
        labelShown << (grid->Column(3)->Visible());
        if (saveNames.size() == 1) {
            // The user hides the label column in the grid's configuration mode and starts.
            grid->BConfigClick();
            grid->AscundeColoanaIdx(3);
            f->BStart->Click();
        } else {
            // After a recording the template counts as changed, so closing asks first; Yes lets
            // the form close and ends the recording.
            confirmAnswer = mrYes;
            f->BClose->Click();
        }
        return f->result();
    };
    // The key is sent to the edit, not to the form, so the filter has to find the form from the
    // focused control.
    const auto f7 = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
    };
    f7();
    EXPECT_TRUE(form.VX_RecordMODE);
    // The layout is stored in a file named after the grid's SaveName; the second opening finds it
    // because that name is the same.
    EXPECT_TRUE(QFile::exists(ConfigFolder + QStringLiteral("VexlMemoEditFrm_Grid_0")));
    f7();
    EXPECT_FALSE(form.VX_RecordMODE);
    EXPECT_EQ(saveNames, (QStringList{"VexlMemoEditFrm_Grid_0", "VexlMemoEditFrm_Grid_0"}));
    EXPECT_EQ(labelShown, (QList<bool>{true, false})) << "the second opening reads the saved layout";
    // The filter covers the whole application, so it is removed before the local form is
    // destroyed.
    UninstallWizardReplay();
}

TEST_F(RecordsEditorTest, ResizingTheFormSpreadsTheColumnsOverTheGrid)
{
    writeTemplate("Default", {"EdA"});
    auto f = open("Default");
    TVexlDBGrid *grid = gridOf(f.get());
    ASSERT_NE(grid, nullptr);
    const auto columnsWidth = [grid] {
        int w = 0;
        for (int c = 0; c < grid->ColumnCount(); ++c)
            w += grid->Column(c)->Width();
        return w;
    };
    // The form grows by 560 pixels. The columns must take up more than 400 of them, which leaves
    // room for rounding, and their sum must still fit in the grid's visible width.
    f->resize(640, 420);
    const int narrow = columnsWidth();
    f->resize(1200, 420);
    EXPECT_GT(columnsWidth(), narrow + 400);
    EXPECT_LE(columnsWidth(), grid->viewport()->width());
}
