// The translators' editors: one property, the list of a form's or module's texts, a data grid's
// titles and pick lists, the lexicon and its rebuilding, and stores that cannot be read.
#include "ControlHelpers.h"
#include "Globals.h"
#include "GridInstall.h"
#include "MessageDialog.h"
#include "StoreFile.h"
#include "TableFile.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "TextModules.h"
#include "TranslationStore.h"
#include "ViewOptions.h"
#include "VexlForms.h"
#include "VexlDBColumn.h"
#include "VexlDBGrid.h"
#include "VexlException.h"
#include "VexlImageSource.h"
#include "VexlMainWnd.h"
#include "VexlTitleBar.h"
#include "VexlTranslationEditors.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <vector>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A data grid as the editors see it.
class FakeGrid : public QWidget, public IVexlGridTranslation {
public:
    // The member order matters, because the grid editor test fills these by position: field,
    // title, selector, button, button caption, pick list.
    struct Col {
        QString field;
        QString title;
        bool selector = false;
        bool button = false;
        QString buttonCaption;
        QString pick;
    };
    // The object name becomes the first part of the grid's store keys, as in
    // "Grid1.Title.DENUMIRE" or "Grid1.PickList.TIP", so renaming it means changing the expected
    // keys too.
    explicit FakeGrid(QWidget *parent) : QWidget(parent) { setObjectName("Grid1"); }
    QList<Col> cols;
    int ColumnCount() const override { return cols.size(); }
    QString ColumnFieldName(int c) const override { return cols[c].field; }
    bool ColumnIsSelector(int c) const override { return cols[c].selector; }
    // One fixed width will do here, since the test that uses this class checks texts and the test
    // with a real TVexlDBGrid checks widths.
    int ColumnWidth(int) const override { return 60; }
    QString ColumnTitleCaption(int c) const override { return cols[c].title; }
    void SetColumnTitleCaption(int c, const QString &v) override { cols[c].title = v; }
    bool ColumnTitleButtonActive(int c) const override { return cols[c].button; }
    QString ColumnTitleButtonCaption(int c) const override { return cols[c].buttonCaption; }
    void SetColumnTitleButtonCaption(int c, const QString &v) override { cols[c].buttonCaption = v; }
    QString ColumnPickList(int c) const override { return cols[c].pick; }
    void SetColumnPickList(int c, const QString &v) override { cols[c].pick = v; }
};

// The common ground of the tests: a program folder, a form named FrmTest, English as the language
// being translated into, and a recorder that keeps the messages in `shown` and replies to
// questions with `answer`. A test sets a dialog runner, calls EditControlTranslation, then checks
// the control, the store on disk and the local lexicon.
class TranslationEditorsTest : public ProgramFolderTest, protected MessageRecorder {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateImageLibrary();
        InstallTranslationEditors();
        // The editors' grid comes from the grid library, as the program's start-up registers it.
        InstallGrid();
        // These globals are shared by the whole test program, so what is changed here has to be
        // put back in TearDown.
        GuiApplication = true;
        CurrentLanguage = "EN";
        TranslationActive = true;
        TranslationEditMode = true;
        // Questions are confirmed unless a test sets another answer before its call, as the
        // lexicon rebuilding test does with mrNo.
        answer = mrYes;
        RecordMessages();
        form = new TVexlForm();
        form->setObjectName("FrmTest");
        // The caption is a translatable text itself, which is why a list made for this form starts
        // with a row "FrmTest" before those of its controls.
        form->SetCaption("Test");
    }
    void TearDown() override
    {
        // Controls created with the form as parent go with it, so the tests don't delete theirs.
        delete form;
        // Some tests create a local lexicon and leave it to be freed here. For the others the
        // pointer is null, which delete accepts. It is cleared afterwards so that the next
        // TearDown doesn't free the same object again.
        delete LocalLexicon;
        LocalLexicon = nullptr;
        // The runners capture local variables of the test by reference. Once the test has ended, a
        // runner left in place would reach into variables that no longer exist.
        SetTranslationDialogRunner(nullptr);
        StopRecordingMessages();
        SetEditControlTranslationHook(nullptr);
        CurrentLanguage = "RO";
        TranslationActive = false;
        TranslationEditMode = false;
        GuiApplication = false;
        ProgramFolderTest::TearDown();
    }

    // A store is one file per language and form: "EN" and "FrmTest" give Multilang/EN/FrmTest.FDS
    // under the program folder.
    QString storePath(const QString &language, const QString &name) const
    {
        return exePath("Multilang/" + language + "/" + name + ".FDS");
    }
    // Each row is a key, a property number and a text. In these tests 1 is a caption, 2 a hint and
    // 3 a pick list or the text typed in a combo box.
    void writeStore(const QString &language, const QString &name, const QList<std::tuple<QString, int, QString>> &rows)
    {
        QDir().mkpath(exePath("Multilang/" + language));
        TVexlXMLControlWriterT w;
        w.SetFileName(storePath(language, name));
        for (const auto &[k, p, v] : rows)
            w.WriteProperty(k, p, v);
        w.Flush();
    }
    QString stored(const QString &language, const QString &name, const QString &key, int prop)
    {
        TVexlXMLControlReaderT r;
        r.SetFileName(storePath(language, name));
        return r.ReadValue(key, prop, "<none>");
    }
    // The lexicon lies in the folder of the source language and carries the target language in its
    // name, so the pairs for English go to Multilang/RO/Lexicon_EN.FDS.
    void writeLexicon(const QMap<QString, QString> &pairs)
    {
        QDir().mkpath(exePath("Multilang/RO"));
        TVexlLexicon lex("RO", "Lexicon_EN", true, true);
        for (auto it = pairs.begin(); it != pairs.end(); ++it)
            lex.Write(it.key(), it.value());
        lex.Flush(true);
    }
    // Answers each property dialog in turn with the next text (an empty list entry cancels).
    void answerProperties(QStringList texts)
    {
        // The lambda is mutable because it uses up its own copy of the texts, one for each dialog.
        // With {"Save", "Save the document"} the first dialog gets "Save", the second the longer
        // text, and a third would be cancelled.
        SetTranslationDialogRunner([this, texts](QDialog *d) mutable {
            auto *dlg = qobject_cast<TFrmVexlTrad *>(d);
            // ASSERT_NE can't be used here, since it returns without a value and the runner has to
            // return an int. The check is therefore followed by an explicit return.
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return 0;
            // What the dialog shows is noted before it is answered, so a cancelled dialog leaves
            // its entry as well.
            seenSources << dlg->Memo->toPlainText();
            seenTranslations << dlg->MemoT->toPlainText();
            seenKeys << dlg->PName->text();
            // An exhausted list gives the same empty text as a cancelling entry, so a dialog the
            // test didn't foresee is cancelled and not confirmed.
            const QString t = texts.isEmpty() ? QString() : texts.takeFirst();
            if (t.isEmpty()) {
                dlg->done(mrCancel);
                return dlg->result();
            }
            dlg->MemoT->setPlainText(t);
            dlg->done(mrOk);
            return dlg->result();
        });
    }

    TVexlForm *form = nullptr;
    // These lists run in step: entry i of each comes from the i-th property dialog of the test.
    QStringList seenSources, seenTranslations, seenKeys;
};

} // namespace

// A button with a tool tip has two texts, so one call runs two property dialogs, the caption's
// first. Both rows are stored under the plain key "BSave" and differ by property number, while the
// dialog shows the key with ".Caption" or ".Hint" added.
TEST_F(TranslationEditorsTest, ButtonCaptionThenHintStoreTwoRows)
{
    auto *b = new QPushButton("Salvare", form);
    b->setObjectName("BSave");
    b->setToolTip("Salveaza documentul");
    writeStore("RO", "FrmTest", {{"BSave", 1, "Salvare"}});
    answerProperties({"Save", "Save the document"});
    EXPECT_TRUE(EditControlTranslation(b));
    EXPECT_EQ(b->text(), "Save");
    EXPECT_EQ(b->toolTip(), "Save the document");
    EXPECT_EQ(stored("EN", "FrmTest", "BSave", 1), "Save");
    EXPECT_EQ(stored("EN", "FrmTest", "BSave", 2), "Save the document");
    EXPECT_EQ(seenKeys, (QStringList{"BSave.Caption", "BSave.Hint"}));
    EXPECT_EQ(seenSources.value(0), "Salvare");
}

TEST_F(TranslationEditorsTest, TheSourceComesFromTheRomanianStoreAndCancelChangesNothing)
{
    // The label's own text differs from the stored "Clientul" on purpose. Were they equal, the
    // test couldn't tell whether the source was read from the store or from the control.
    auto *l = new QLabel("Client", form);
    l->setObjectName("LClient");
    writeStore("RO", "FrmTest", {{"LClient", 1, "Clientul"}});
    answerProperties({QString()});
    EditControlTranslation(l);
    EXPECT_EQ(seenSources.value(0), "Clientul");
    EXPECT_EQ(CurrentLanguage, "EN") << "the language goes back after reading the source";
    EXPECT_EQ(l->text(), "Client");
    // Cancelling must not leave even an empty English store behind.
    EXPECT_FALSE(QFileInfo::exists(storePath("EN", "FrmTest")));
}

TEST_F(TranslationEditorsTest, OnlyChangedTranslationsFeedTheLocalLexicon)
{
    // The editors add to this lexicon when it exists. It belongs to the test and is freed in
    // TearDown.
    LocalLexicon = new TVexlLexicon(QString(), "LexiconLocal_EN", true, true);
    auto *c = new QCheckBox("Activ", form);
    c->setObjectName("CActiv");
    auto *l = new QLabel("Nume", form);
    l->setObjectName("LNume");
    // The first answer repeats the text the check box already shows and the second one differs
    // from "Nume", so a single pair is expected in the lexicon.
    answerProperties({"Activ", "Name"});
    EditControlTranslation(c); // typed equal to the one shown
    EditControlTranslation(l);
    // Lookups go through LexiconKey, because the table is keyed by its result and not by the bare
    // text.
    EXPECT_FALSE(LocalLexicon->LexTbl.contains(LexiconKey("Activ")));
    EXPECT_EQ(LocalLexicon->LexTbl.value(LexiconKey("Nume")), "Name");
}

TEST_F(TranslationEditorsTest, ComboItemsAndTypedTextKeepTheirOwnKeys)
{
    auto *combo = new QComboBox(form);
    combo->setObjectName("CbTip");
    combo->addItems({"Intrare", "Iesire"});
    // An editable combo box has a text of its own beside its items, which gives the editor two
    // things to translate.
    combo->setEditable(true);
    combo->setCurrentText("Intrare");
    // The items come first, as one text with a line for each, then the typed text. Both are stored
    // with property 3, so the ".PickList" in the key is what keeps them apart.
    answerProperties({"In\nOut", "In"});
    EditControlTranslation(combo);
    EXPECT_EQ(stored("EN", "FrmTest", "CbTip.PickList", 3), "In\nOut");
    EXPECT_EQ(stored("EN", "FrmTest", "CbTip", 3), "In");
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), "Out");
    EXPECT_EQ(combo->currentText(), "In");
}

TEST_F(TranslationEditorsTest, AStoreThatCannotBeReadIsNeverWrittenOver)
{
    auto *l = new QLabel("Client", form);
    l->setObjectName("LClient");
    // A folder can't be opened as a file whatever rights the user running the tests has, which
    // makes this failure more dependable than taking away permissions.
    QDir().mkpath(storePath("EN", "FrmTest")); // a folder where the store should be: unreadable
    answerProperties({"Customer"});
    EditControlTranslation(l);
    EXPECT_EQ(l->text(), "Client") << "nothing stored, nothing changed";
    EXPECT_TRUE(QFileInfo(storePath("EN", "FrmTest")).isDir());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last().type, mtError);
    EXPECT_TRUE(shown.last().text.contains("nu scriu peste el"));

    // The list editor stays open with its rows when it cannot save.
    TVexlTradTextFrm frm(form);
    // The owner is set before show(), and the rows are expected right after it.
    frm.FormOwner = form;
    frm.show();
    ASSERT_FALSE(frm.CD.isEmpty());
    // Writing into the row directly gives the editor something to save without going through the
    // memo or the grid.
    frm.CD[0].Trad = "Test EN";
    frm.done(mrOk);
    // A plain QDialog would hide itself and take mrOk as its result. Here the save fails against
    // the folder, so the dialog stays visible and its result keeps the starting value 0.
    EXPECT_TRUE(frm.isVisible());
    EXPECT_EQ(frm.result(), 0);
}

TEST_F(TranslationEditorsTest, AControlWithoutAFormIsRefused)
{
    QAction loose("Nimic"); // a component made without an owner
    EditControlTranslation(&loose);
    // Exactly one message is expected, and its wording is compared whole.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "VX_EditForm = nil!");
}

TEST_F(TranslationEditorsTest, TextListCollectsTranslatableTextsAndSavesThem)
{
    auto *b = new QPushButton("Salvare", form);
    b->setObjectName("BSave");
    auto *l = new QLabel("Client", form);
    l->setObjectName("LClient");
    auto *n = new QLabel("12", form); // numbers are not texts
    n->setObjectName("LNr");
    auto *e = new QLabel("...", form);
    e->setObjectName("LPuncte");
    // The Romanian row "Clientul" differs from the label's "Client", so the Text check further on
    // shows that the list prefers the store to the control.
    writeStore("RO", "FrmTest", {{"LClient", 1, "Clientul"}});
    writeStore("EN", "FrmTest", {{"LClient", 1, "Customer"}});
    LocalLexicon = new TVexlLexicon(QString(), "LexiconLocal_EN", true, true);

    TVexlTradTextFrm frm(form);
    frm.FormOwner = form;
    frm.show();
    QStringList names;
    for (const TTradTextRow &r : frm.CD)
        names << r.Name + "/" + QString::number(r.Type);
    // The form's own caption leads and the controls follow in the order they were created. The two
    // labels without letters are absent, and 1 is the property number of a caption.
    EXPECT_EQ(names, (QStringList{"FrmTest/1", "BSave/1", "LClient/1"}));
    const TTradTextRow &client = frm.CD[2];
    EXPECT_EQ(client.Text, "Clientul");
    EXPECT_EQ(client.Trad, "Customer");
    // TradOrig holds the translation as it was loaded, so right after opening it equals Trad.
    EXPECT_EQ(client.TradOrig, "Customer");

    frm.SetCurrentRow(1);
    frm.MemoT->setPlainText("Save");
    EXPECT_EQ(frm.CD[1].Trad, "Save");
    // Record numbers start at 1 while SetCurrentRow and CD count from 0, so record 2 is the row
    // BSave edited through CD[1].
    frm.CDTable->SetRecNo(2);
    EXPECT_EQ(frm.CDTable->FieldByName("Trad")->AsString(), "Save") << "the grid's row follows the memo";
    frm.done(mrOk);
    EXPECT_EQ(stored("EN", "FrmTest", "BSave", 1), "Save");
    // The row nobody touched must still be in the store after saving, not just the changed one.
    EXPECT_EQ(stored("EN", "FrmTest", "LClient", 1), "Customer");
    EXPECT_EQ(LocalLexicon->LexTbl.value(LexiconKey("Salvare")), "Save");
    EXPECT_FALSE(LocalLexicon->LexTbl.contains(LexiconKey("Clientul"))) << "unchanged rows stay out";
}

TEST_F(TranslationEditorsTest, MainWindowListsEachTextModuleAndOpensItsOwnList)
{
    // Creates the modules Ml1 to Ml5 and MLCtrl32 that the list is expected to show.
    // FreeTextModules at the end is its counterpart.
    CreateTextModules();
    TVexlMainWnd main(nullptr, mService);
    main.setObjectName("FrmMainInstall");
    QObject *opened = nullptr;
    int openedRows = 0;
    // This runner is entered twice, the second time from inside the first. The main window's list
    // comes first, and EditButtonClick on its Ml2 row then opens that module's list, which takes
    // the else branch.
    SetTranslationDialogRunner([&](QDialog *d) {
        auto *frm = qobject_cast<TVexlTradTextFrm *>(d);
        if (!frm)
            return 0;
        if (frm->FormOwner == &main) {
            QStringList modules;
            // Type 6 marks a row that stands for a whole text module, so the filter leaves out the
            // window's own texts.
            for (const TTradTextRow &r : frm->CD)
                if (r.Type == 6)
                    modules << r.Name;
            EXPECT_EQ(modules, (QStringList{"MLCtrl32", "Ml1", "Ml2", "Ml3", "Ml4", "Ml5"}));
            const int row = int(std::find_if(frm->CD.begin(), frm->CD.end(), [](const TTradTextRow &r) { return r.Name == "Ml2"; }) -
                                frm->CD.begin());
            // A module's row carries this prompt in place of a text, since its texts are
            // translated in a list of their own.
            EXPECT_EQ(frm->CD[row].Text, "Press to translate");
            // The grid's edit button on the module's row.
            frm->SetCurrentRow(row);
            if (auto *g = qobject_cast<TVexlDBGrid *>(frm->Grid)) {
                // Column 0 holds the row's name. It has to be the selected one, because the button
                // acts on the current cell.
                g->SetSelectedIndex(0);
                g->EditButtonClick();
            } else {
                ADD_FAILURE() << "the framework's data grid";
            }
        } else {
            opened = frm->FormOwner;
            openedRows = frm->CD.size();
        }
        // Both lists are cancelled, so this test saves no translation.
        frm->done(mrCancel);
        return frm->result();
    });
    EditControlTranslation(&main);
    EXPECT_EQ(opened, Ml2);
    EXPECT_GT(openedRows, 0);
    FreeTextModules();
}

// The main window's list as the user works it: on a row's name the cell's editor opens by a second
// click, F2 or Enter, and its button, pressed where it stands, opens the text module's own list, the
// data grid's editor, or puts the focus into the translation memo.
TEST_F(TranslationEditorsTest, TheNameCellsButtonOpensTheRowsOwnEditorOrTheTranslationMemo)
{
    CreateTextModules();
    TVexlMainWnd main(nullptr, mService);
    main.setObjectName("FrmMainInstall");
    auto *dataGrid = new TVexlDBGrid(&main);
    dataGrid->setObjectName("GridLista");
    auto *label = new QLabel("Server", &main);
    label->setObjectName("LServer");
    QList<QObject *> opened;         // the owners of the lists opened from a row
    QList<QObject *> gridsOpened;    // the grids whose editor opened
    // The checks of this test are inside the runner. Without this flag the test would pass
    // unnoticed if the main window's list never opened.
    bool listDriven = false;
    // Three kinds of dialog arrive here: a grid's editor, the list of another owner, and the main
    // window's list. The first two are noted and cancelled at once, and the third drives the
    // cases, which in turn open the others.
    SetTranslationDialogRunner([&](QDialog *d) {
        if (auto *grids = qobject_cast<TFrmTradGrid *>(d)) {
            gridsOpened << grids->GridOrig;
            grids->done(mrCancel);
            return grids->result();
        }
        auto *frm = qobject_cast<TVexlTradTextFrm *>(d);
        if (!frm)
            return 0;
        if (frm->FormOwner != &main) {
            opened << frm->FormOwner;
            frm->done(mrCancel);
            return frm->result();
        }
        listDriven = true;
        auto *g = qobject_cast<TVexlDBGrid *>(frm->Grid);
        EXPECT_NE(g, nullptr) << "the framework's data grid";
        if (!g)
            return 0;
        frm->activateWindow();
        // Qt reports a focus widget only while one of the application's windows is active, and the
        // key presses below are sent to that widget.
        EXPECT_TRUE(QTest::qWaitForWindowActive(frm));
        g->setFocus();
        enum Open { byClick, byF2, byEnter };
        // Each case names a row, the way its editor is opened and the one thing that should open.
        // For GridLista that is the editor of dataGrid and no module list. For LServer both
        // pointers are null, so the memo should get the focus.
        const struct Case {
            const char *row;
            Open how;
            QObject *module, *grid; // what opens, or neither: the memo takes the focus
        } cases[] = {{"Ml2", byClick, Ml2, nullptr},
                     {"GridLista", byF2, nullptr, dataGrid},
                     {"LServer", byEnter, nullptr, nullptr},
                     {"MLCtrl32", byEnter, MLCtrl32, nullptr}};
        for (const Case &c : cases) {
            SCOPED_TRACE(c.row);
            // Emptied for each case, so that something opened by an earlier row can't satisfy or
            // spoil the checks of this one.
            opened.clear();
            gridsOpened.clear();
            const int row = int(std::find_if(frm->CD.begin(), frm->CD.end(),
                                             [&](const TTradTextRow &r) { return r.Name == c.row; }) -
                                frm->CD.begin());
            // A name that isn't found gives an index equal to the size. The case is then reported
            // and skipped, because CD has no such row.
            EXPECT_LT(row, frm->CD.size());
            if (row >= frm->CD.size())
                continue;
            frm->SetCurrentRow(row); // the row the user scrolled to; its translation cell is current
            g->setFocus();
            // GetCellRect counts the indicator column too, so data column 0 is found at
            // IndicatorOffset().
            const QPoint name = g->GetCellRect(g->IndicatorOffset(), g->Row()).center();
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, name);
            // The first click merely makes the name cell current. Opening the editor takes the
            // second click or the key that follows.
            EXPECT_EQ(g->SelectedIndex(), 0);
            if (c.how == byClick)
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, name);
            else
                QTest::keyClick(QApplication::focusWidget(), c.how == byF2 ? Qt::Key_F2 : Qt::Key_Return);
            EXPECT_TRUE(g->EditorMode());
            if (!g->EditorMode())
                continue;
            TVexlDBGridInplaceEdit *editor = g->InplaceEditor();
            EXPECT_TRUE(editor->isReadOnly()) << "the name is not typed into";
            // The button's centre goes to screen coordinates and back through the widget found
            // there. A click sent straight to the editor would work even with another widget
            // covering the button.
            const QPoint global = editor->mapToGlobal(editor->ButtonRect().center());
            QWidget *under = QApplication::widgetAt(global);
            EXPECT_EQ(under, editor) << "the button is what the pointer is on";
            if (under != editor)
                continue;
            QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(global));
            // Compared as standard vectors: Qt 6.4 compares two empty pointer lists through a null memcmp.
            const auto all = [](const QList<QObject *> &l) { return std::vector<QObject *>(l.begin(), l.end()); };
            // A null pointer becomes an empty list, so a case with no module also checks that no
            // module list was opened, and likewise for grids.
            const auto only = [](QObject *o) { return o ? std::vector<QObject *>{o} : std::vector<QObject *>{}; };
            EXPECT_EQ(all(opened), only(c.module));
            EXPECT_EQ(all(gridsOpened), only(c.grid));
            if (!c.module && !c.grid) {
                EXPECT_EQ(QApplication::focusWidget(), frm->MemoT);
            }
            EXPECT_EQ(frm->CurrentRow(), row) << "the row stays current";
        }
        frm->done(mrCancel);
        return frm->result();
    });
    EditControlTranslation(&main);
    EXPECT_TRUE(listDriven);
    FreeTextModules();
}

TEST_F(TranslationEditorsTest, TitleBarOpensTheListOfItsFormAndRetranslatesIt)
{
    TVexlTitleForm titled;
    titled.setObjectName("FrmTitled");
    titled.SetCaption("Parteneri");
    SetTranslationDialogRunner([&](QDialog *d) {
        auto *frm = qobject_cast<TVexlTradTextFrm *>(d);
        EXPECT_NE(frm, nullptr);
        if (!frm)
            return 0;
        EXPECT_EQ(frm->FormOwner, &titled);
        EXPECT_EQ(frm->CD.value(0).Name, "FrmTitled");
        // Row 0 is the form's own caption, as the check above confirms by its name.
        frm->CD[0].Trad = "Partners";
        frm->done(mrOk);
        return frm->result();
    });
    ASSERT_NE(titled.TitleBar(), nullptr);
    // Given a title bar, the call opens the list of the whole form and not the dialog for one
    // property.
    EditControlTranslation(titled.TitleBar());
    EXPECT_EQ(stored("EN", "FrmTitled", "FrmTitled", 1), "Partners");
    // The open form takes the new caption as soon as the list is confirmed, without being created
    // again.
    EXPECT_EQ(titled.Caption(), "Partners");
}

// The list of a form's texts is the framework's data grid: a translation is typed into its Trad
// cell, and the columns the user set stay with the editor's name from one opening to the next.
TEST_F(TranslationEditorsTest, TextListGridTakesTypedTranslationsAndKeepsItsLayoutUnderTheFormsName)
{
    TVexlTitleForm titled;
    titled.setObjectName("FrmTitled");
    titled.SetCaption("Parteneri");
    auto *l = new QLabel("Client", &titled);
    l->setObjectName("LClient");
    QStringList saveNames;
    QList<bool> textShown;
    // The runner serves two openings. The first types a translation, hides a column and confirms.
    // The second just records the name and the visibility, then cancels.
    SetTranslationDialogRunner([&](QDialog *d) {
        auto *frm = qobject_cast<TVexlTradTextFrm *>(d);
        EXPECT_NE(frm, nullptr);
        if (!frm)
            return 0;
        auto *g = qobject_cast<TVexlDBGrid *>(frm->Grid);
        EXPECT_NE(g, nullptr) << "the framework's data grid";
        // The columns are name, source text and translation. Their count is checked first because
        // the code below reaches them by index.
        if (!g || g->ColumnCount() != 3)
            return 0;
        EXPECT_EQ(g->DataSource(), frm->DSCD);
        saveNames << g->SaveName;
        textShown << g->Column(1)->Visible();
        if (saveNames.size() > 1) {
            frm->done(mrCancel);
            return frm->result();
        }
        EXPECT_EQ(frm->CDTable->RecordCount(), 2);
        // The label's row: F2 on its Trad cell, the text, Enter.
        frm->show();
        QApplication::setActiveWindow(frm);
        g->setFocus();
        frm->SetCurrentRow(1);
        EXPECT_EQ(frm->PName->text(), "LClient");
        // Choosing a row also puts the cursor on its translation cell, so F2 opens the right
        // editor without another move.
        EXPECT_EQ(g->SelectedIndex(), 2);
        QTest::keyClick(g, Qt::Key_F2);
        EXPECT_TRUE(g->EditorMode());
        if (g->EditorMode()) {
            g->InplaceEditor()->clear();
            QTest::keyClicks(g->InplaceEditor(), QStringLiteral("Customer"));
            QTest::keyClick(g->InplaceEditor(), Qt::Key_Return);
        }
        // Moving to the form's row posts the typed text.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : g, Qt::Key_Up);
        // The browse state shows that leaving the row ended the edit, and the next check shows
        // that the text reached CD.
        EXPECT_EQ(frm->CDTable->State(), TDataSetState::dsBrowse);
        EXPECT_EQ(frm->CD[1].Trad, "Customer");
        EXPECT_EQ(frm->PName->text(), "FrmTitled");
        // Coming back to the row makes the memo load it again, so the memo is checked against the
        // posted value.
        frm->SetCurrentRow(1);
        EXPECT_EQ(frm->MemoT->toPlainText(), "Customer");
        // The user hides the source column in the grid's configuration mode.
        g->BConfigClick();
        g->AscundeColoanaIdx(1);
        frm->done(mrOk);
        return frm->result();
    });
    EditControlTranslation(titled.TitleBar());
    EXPECT_EQ(stored("EN", "FrmTitled", "LClient", 1), "Customer");
    EXPECT_TRUE(QFile::exists(ConfigFolder + "VexlTradTextFrm_Grid_0"));
    EditControlTranslation(titled.TitleBar());
    EXPECT_EQ(saveNames, (QStringList{"VexlTradTextFrm_Grid_0", "VexlTradTextFrm_Grid_0"}));
    // Column 1 is visible at the first opening, when no layout has been saved yet, and hidden at
    // the second.
    EXPECT_EQ(textShown, (QList<bool>{true, false})) << "the second opening reads the saved layout";
}

// The list's columns fill its grid when it opens and again when the editor is resized.
TEST_F(TranslationEditorsTest, TextListColumnsSpreadOverItsGrid)
{
    TVexlTitleForm titled;
    titled.setObjectName("FrmTitled");
    titled.SetCaption("Parteneri");
    auto *l = new QLabel("Client", &titled);
    l->setObjectName("LClient");
    int runs = 0;
    SetTranslationDialogRunner([&](QDialog *d) {
        auto *frm = qobject_cast<TVexlTradTextFrm *>(d);
        auto *g = frm ? qobject_cast<TVexlDBGrid *>(frm->Grid) : nullptr;
        EXPECT_NE(g, nullptr);
        if (!g)
            return 0;
        ++runs;
        // Measured afresh at each call, so the same lambda serves before and after the resize.
        const auto columnsWidth = [g] {
            int w = 0;
            for (int c = 0; c < g->ColumnCount(); ++c)
                w += g->Column(c)->Width();
            return w;
        };
        EXPECT_GT(columnsWidth(), g->viewport()->width() / 2) << "the columns fill the grid at the opening";
        const int narrow = columnsWidth();
        frm->resize(frm->width() + 500, frm->height());
        // The form grows by 500 pixels and the columns must take more than 400 of them, which
        // leaves some room for rounding. The next check sets the upper limit: together they may
        // not be wider than the visible part of the grid.
        EXPECT_GT(columnsWidth(), narrow + 400);
        EXPECT_LE(columnsWidth(), g->viewport()->width());
        frm->done(mrCancel);
        return frm->result();
    });
    EditControlTranslation(titled.TitleBar());
    EXPECT_EQ(runs, 1);
}

TEST_F(TranslationEditorsTest, LexiconFillsTranslationsAndAMissingLexiconIsTold)
{
    auto *l = new QLabel("Client", form);
    l->setObjectName("LClient");
    TVexlTradTextFrm frm(form);
    frm.FormOwner = form;
    frm.show();
    // No lexicon has been written yet, so this first try has to produce the message that names the
    // file.
    frm.BTradClick();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains("Lexicon_EN.FDS"));

    writeLexicon({{"Client", "Customer"}, {"Test", "Trial"}});
    // Drops the message of the first try, so that the empty list checked below speaks for the
    // second one alone.
    clearMessages();
    frm.BTradClick();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(frm.CD[0].Trad, "Trial");
    EXPECT_EQ(frm.CD[1].Trad, "Customer");
    // The lexicon file exists by now, so the false result comes from the null argument and not
    // from a missing file.
    EXPECT_FALSE(RunWithLexicon(nullptr, &frm));
}

TEST_F(TranslationEditorsTest, PickListPairsKeepTheirCodes)
{
    struct Case {
        const char *source, *translation, *expected;
    };
    // A translation is taken when its codes match the source's one for one. "1==Yes\n3==No" has
    // code 3 where the source has 2, so the whole source comes back, the matching first pair
    // included. A missing pair or a single "=" has the same effect, while lists without codes are
    // taken as they are.
    const Case cases[] = {
        {"1==Da\n2==Nu", "1==Yes\n2==No", "1==Yes\n2==No"},
        {"1==Da\n2==Nu", "1==Yes\n3==No", "1==Da\n2==Nu"},
        {"1==Da\n2==Nu", "1==Yes", "1==Da\n2==Nu"},
        {"10==Da", "1=Yes", "10==Da"},
        {"Da\nNu", "Yes\nNo", "Yes\nNo"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PickListLexiconText(c.source, c.translation), c.expected) << c.source << " / " << c.translation;
    // Separators, wildcards, bare numbers, texts starting with a bracketed command and the empty
    // text carry nothing to translate.
    for (const char *s : {"-", "%=", "||", "12", "3,5", "[SHOWRECORD]x", ""})
        EXPECT_TRUE(IsLexiconSkippedText(s)) << s;
    EXPECT_FALSE(IsLexiconSkippedText("Client"));
}

TEST_F(TranslationEditorsTest, GenerateLexiconRebuildsFromEveryStore)
{
    // Five rows lead to four lexicon entries, as "%=" is skipped. CbX.PickList has code 2 in
    // Romanian but 3 in English, so its source text is expected as its own translation.
    writeStore("RO", "FrmA", {{"LClient", 1, "Client"}, {"LNr", 1, "Nr."}, {"CbDa.PickList", 3, "1==Da\n2==Nu"},
                              {"CbX.PickList", 3, "1==Alb\n2==Negru"}, {"LSep", 1, "%="}});
    writeStore("EN", "FrmA", {{"LClient", 1, "Customer"}, {"LNr", 1, "No."}, {"CbDa.PickList", 3, "1==Yes\n2==No"},
                              {"CbX.PickList", 3, "1==White\n3==Black"}, {"LSep", 1, "%="}});
    // This file has no English counterpart. Were it taken for a store, the rebuilding would stop
    // as it does in the next test.
    writeStore("RO", "Lexicon_Vechi", {{"x", 1, "y"}}); // lexicons are not stores

    CurrentLanguage = "RO";
    EXPECT_FALSE(GenerateLexicon());
    EXPECT_TRUE(shown.isEmpty()) << "Romanian has no lexicon to rebuild";
    CurrentLanguage = "EN";
    // With No as the answer the call must return before it creates any file.
    answer = mrNo;
    EXPECT_FALSE(GenerateLexicon());
    EXPECT_FALSE(QFileInfo::exists(exePath("Multilang/RO/Lexicon_EN.FDS")));
    answer = mrYes;
    clearMessages();
    ASSERT_TRUE(GenerateLexicon());
    ASSERT_EQ(shown.size(), 1);
    // The words ask "Do you rebuild the lexicon?".
    EXPECT_EQ(shown[0].text, "Refaci lexiconul?");
    EXPECT_EQ(shown[0].type, mtWarning);

    // Loaded again from the folder, so the checks see the saved lexicon.
    const TVexlLexicon lex("RO", "Lexicon_EN", false, false);
    EXPECT_EQ(lex.LexTbl.value(LexiconKey("Client")), "Customer");
    EXPECT_EQ(lex.LexTbl.value(LexiconKey("Nr.")), "No.");
    EXPECT_EQ(lex.LexTbl.value(LexiconKey("1==Da\n2==Nu")), "1==Yes\n2==No");
    EXPECT_EQ(lex.LexTbl.value(LexiconKey("1==Alb\n2==Negru")), "1==Alb\n2==Negru");
    EXPECT_FALSE(lex.LexTbl.contains(LexiconKey("x")));
    EXPECT_EQ(lex.LexTbl.size(), 4);
}

TEST_F(TranslationEditorsTest, GenerateLexiconStopsWithoutSavingWhenAStoreIsMissing)
{
    writeStore("RO", "FrmA", {{"LClient", 1, "Client"}});
    // FrmB has no English store, while FrmA has both. One incomplete pair is enough to give up the
    // whole rebuilding.
    writeStore("RO", "FrmB", {{"LNume", 1, "Nume"}});
    writeStore("EN", "FrmA", {{"LClient", 1, "Customer"}});
    writeLexicon({{"Vechi", "Old"}});
    EXPECT_FALSE(GenerateLexicon());
    // The first message is the question answered with Yes, the second the error that names the
    // store.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].type, mtError);
    EXPECT_TRUE(shown[1].text.contains("FrmB"));
    const TVexlLexicon lex("RO", "Lexicon_EN", false, false);
    EXPECT_EQ(lex.LexTbl.value(LexiconKey("Vechi")), "Old") << "the old lexicon stays";
}

TEST_F(TranslationEditorsTest, GridEditorTranslatesTitlesButtonsAndPickLists)
{
    auto *grid = new FakeGrid(form);
    // Each column stands for a case: a selector, the numbering column, a plain title, and a column
    // with an active title button and a pick list.
    grid->cols = {{"SEL", "", true, false, {}, {}},
                  {"AUTONUMBERING", "#", false, false, {}, {}},
                  {"DENUMIRE", "Denumire", false, false, {}, {}},
                  {"TIP", "Tip", false, true, "Tip doc", "1==Intrare\n2==Iesire"}};
    writeStore("EN", "FrmTest", {{"Grid1.Title.DENUMIRE", 1, "Name"}});
    LocalLexicon = new TVexlLexicon(QString(), "LexiconLocal_EN", true, true);
    SetTranslationDialogRunner([&](QDialog *d) {
        auto *frm = qobject_cast<TFrmTradGrid *>(d);
        EXPECT_NE(frm, nullptr);
        if (!frm)
            return 0;
        // The selector column is listed as "Selector" and not by its field name SEL, and the
        // others keep theirs.
        EXPECT_EQ(frm->CDColumns, (QStringList{"Selector", "AUTONUMBERING", "DENUMIRE", "TIP"}));
        EXPECT_EQ(frm->CD[0][2], "Denumire");
        // CD[0] is the source row and CD[1] the translation row, both indexed by column. "Name"
        // comes from the English store, since the grid itself still shows "Denumire".
        EXPECT_EQ(frm->CD[1][2], "Name");
        // With an active title button the cell holds the button's caption, "Tip doc", and not the
        // column's title "Tip".
        EXPECT_EQ(frm->CD[0][3], "Tip doc");
        EXPECT_EQ(frm->CD[1][1], "") << "the numbering column is left out";
        // Column 3 is the one with a pick list, and selecting its cell brings that list into the
        // memos.
        frm->SelectCell(1, 3);
        EXPECT_EQ(frm->Memo->toPlainText(), "1==Intrare\n2==Iesire");
        frm->MemoT->setPlainText("1==In\n2==Out");
        frm->CD[1][3] = "Doc type";
        frm->done(mrOk);
        return frm->result();
    });
    EditControlTranslation(grid);
    EXPECT_EQ(stored("EN", "FrmTest", "Grid1.Button.TIP", 1), "Doc type");
    // The single cell of a column with a button is saved twice, under the Button key and under the
    // Title key.
    EXPECT_EQ(stored("EN", "FrmTest", "Grid1.Title.TIP", 1), "Doc type");
    EXPECT_EQ(stored("EN", "FrmTest", "Grid1.PickList.TIP", 3), "1==In\n2==Out");
    EXPECT_EQ(stored("EN", "FrmTest", "Grid1.Title.DENUMIRE", 1), "Name");
    EXPECT_EQ(stored("EN", "FrmTest", "Grid1.Title.AUTONUMBERING", 1), "<none>");
    EXPECT_EQ(grid->cols[3].buttonCaption, "Doc type");
    EXPECT_EQ(grid->cols[3].pick, "1==In\n2==Out");
    EXPECT_EQ(LocalLexicon->LexTbl.value(LexiconKey("Tip doc")), "Doc type");
    // "Denumire" was shown with its stored translation and left alone, so it adds nothing to the
    // local lexicon.
    EXPECT_FALSE(LocalLexicon->LexTbl.contains(LexiconKey("Denumire")));

    // Without a grid the editor shows and saves nothing.
    TFrmTradGrid empty(form);
    empty.show();
    EXPECT_TRUE(empty.CDColumns.isEmpty());
    EXPECT_TRUE(empty.SaveTranslations());
    // With no grid to edit, the number passed in comes back unchanged.
    EXPECT_EQ(TFrmTradGrid::Execute(5), 5);
}

// A real data grid on a form: its editor is the framework's data grid too, with each column set as
// in the grid being translated, the form as wide as the columns, and the translated titles typed into
// the grid's second row.
TEST_F(TranslationEditorsTest, GridEditorShowsTheGridsColumnsAsTheyAre)
{
    TVexlMemTable rows(form);
    rows.FieldDefs = {{"AUTONUMBERING", TFieldType::Integer}, {"DENUMIRE", TFieldType::String, 50},
                      {"COD", TFieldType::String, 10}, {"TIP", TFieldType::Integer}};
    rows.CreateDataSet();
    TVexlDataSource source(form);
    source.SetDataSet(&rows);
    auto *orig = new TVexlDBGrid(form);
    orig->setObjectName("Grid1");
    orig->SetDataSource(&source);
    TVexlDBColumn *numbering = orig->AddColumn("AUTONUMBERING");
    numbering->Title()->SetCaption("#");
    TVexlDBColumn *name = orig->AddColumn("DENUMIRE");
    name->Title()->SetCaption("Denumire");
    // The settings from here on are compared one by one with the editor's columns in the runner,
    // so a value changed here has to be changed there too.
    name->Sortable = true;
    name->SetWidth(230);
    name->Color = 0x00FFFF;
    name->Title()->Color = 0x0000FF;
    name->Title()->Alignment = Qt::AlignRight;
    TVexlDBColumn *code = orig->AddColumn("COD");
    code->Title()->SetCaption("Cod");
    code->SetWidth(170);
    code->SetCanSelect(false);
    TVexlDBColumnTitleCtrlProps &button = code->Title()->ButtonProps();
    button.SetCaption("Cod doc");
    button.SetKind(mkOK);
    button.SetWidth(40);
    button.SetLeft(7);
    button.SetAlign(alLeft);
    button.SetActive(true);
    TVexlDBColumn *kind = orig->AddColumn("TIP");
    kind->Title()->SetCaption("Tip");
    kind->SetHidden(true);
    // The cursor is moved off the numbering column before that column is made unselectable. The
    // assertion after it makes sure the setting held, as the editor's copy is compared with it
    // later.
    orig->SetSelectedIndex(1);
    numbering->SetCanSelect(false);
    ASSERT_FALSE(numbering->CanSelect());
    orig->Color = 0xEEEEEE;
    writeStore("RO", "FrmTest", {{"Grid1.Title.DENUMIRE", 1, "Denumire"}});
    writeStore("EN", "FrmTest", {{"Grid1.Title.DENUMIRE", 1, "Name"}});
    form->resize(900, 300);
    form->show();

    // This counter hides the fixture's list of messages of the same name for the rest of the test.
    int shown = 0;
    SetTranslationDialogRunner([&](QDialog *d) {
        auto *frm = qobject_cast<TFrmTradGrid *>(d);
        EXPECT_NE(frm, nullptr);
        if (!frm)
            return 0;
        ++shown;
        auto *g = qobject_cast<TVexlDBGrid *>(frm->Grid);
        EXPECT_NE(g, nullptr) << "the framework's data grid";
        if (!g || g->ColumnCount() != 4)
            return 0;
        EXPECT_EQ(g->DataSource(), frm->DSCD);
        EXPECT_TRUE(g->Column(0)->ReadOnly) << "the numbering column";
        EXPECT_FALSE(g->Column(1)->ReadOnly);
        EXPECT_TRUE(g->Column(1)->Sortable);
        EXPECT_FALSE(g->Column(2)->Sortable);
        EXPECT_EQ(g->Column(1)->Width(), 230);
        EXPECT_EQ(g->Column(2)->Width(), 170);
        EXPECT_EQ(g->Column(1)->Color, TColor(0x00FFFF));
        EXPECT_EQ(g->Column(2)->Color, TColor(0xEEEEEE)) << "a column without a colour takes the grid's";
        EXPECT_EQ(g->Column(1)->Title()->Color, TColor(0x0000FF));
        EXPECT_EQ(g->Column(1)->Title()->Alignment, Qt::AlignRight);
        // The column was given the caption "Denumire", so "Name" can come only from the English
        // store.
        EXPECT_EQ(g->Column(1)->Title()->Caption(), "Name") << "the title as the form shows it";
        EXPECT_FALSE(g->Column(2)->CanSelect());
        EXPECT_FALSE(g->Column(0)->CanSelect()) << "also the first column, where the cursor starts";
        EXPECT_TRUE(g->Column(1)->CanSelect());
        EXPECT_TRUE(g->Column(3)->Hidden());
        const TVexlDBColumnTitleCtrlProps &b = g->Column(2)->Title()->ButtonProps();
        EXPECT_TRUE(b.Active());
        EXPECT_EQ(b.Caption, "Cod doc");
        EXPECT_EQ(b.Kind, mkOK);
        EXPECT_EQ(b.Width, 40);
        EXPECT_EQ(b.Left, 7);
        EXPECT_EQ(b.Align, alLeft);
        // The two widths set above add up to 400. The hidden TIP column is not counted.
        EXPECT_GE(frm->width(), 230 + 170) << "the form is as wide as the grid's columns";
        EXPECT_EQ(frm->CDTable->RecordCount(), 2);
        EXPECT_EQ(frm->CDTable->FieldNames(), (QStringList{"AUTONUMBERING", "DENUMIRE", "COD", "TIP"}));

        // The Romanian titles stay as they are; the translation is typed into the second row.
        frm->CDTable->SetRecNo(1);
        // The table itself refuses to edit record 1, the Romanian row, by a silent abort. The grid
        // can therefore not get around it.
        EXPECT_THROW(frm->CDTable->Edit(), EAbort);
        EXPECT_EQ(frm->Memo->toPlainText(), QString()) << "no pick list on the column";
        frm->show();
        QApplication::setActiveWindow(frm);
        g->setFocus();
        g->SetSelectedIndex(1);
        frm->CDTable->SetRecNo(1);
        QTest::keyClick(g, Qt::Key_F2);
        // The editor may open on this row or not. What counts is that typing "X" leaves the
        // Romanian title as it was.
        if (g->EditorMode()) {
            QTest::keyClicks(g->InplaceEditor(), QStringLiteral("X"));
            QTest::keyClick(g->InplaceEditor(), Qt::Key_Return);
        }
        EXPECT_EQ(frm->CDTable->State(), TDataSetState::dsBrowse);
        EXPECT_EQ(frm->CDTable->Fields(1)->AsString(), "Denumire") << "the Romanian row takes nothing";
        frm->CDTable->SetRecNo(2);
        // F2 opens the cell's editor, Enter posts what was typed.
        QTest::keyClick(g, Qt::Key_F2);
        EXPECT_TRUE(g->EditorMode());
        if (!g->EditorMode())
            return 0;
        g->InplaceEditor()->clear();
        QTest::keyClicks(g->InplaceEditor(), QStringLiteral("Title"));
        QTest::keyClick(g->InplaceEditor(), Qt::Key_Return);
        // Ends an edit that might still be pending, so that CD is read in its final state.
        frm->CDTable->CheckBrowseMode();
        EXPECT_EQ(frm->CD[0][1], "Denumire");
        EXPECT_EQ(frm->CD[1][1], "Title");
        // Enter was pressed on the last row, where a data grid might otherwise go on to a new one.
        EXPECT_EQ(frm->CDTable->RecordCount(), 2) << "no row is appended";
        frm->done(mrOk);
        return frm->result();
    });
    EditControlTranslation(orig);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(stored("EN", "FrmTest", "Grid1.Title.DENUMIRE", 1), "Title");
    EXPECT_EQ(name->Title()->Caption(), "Title");
    // The grid belongs to the form and lives until TearDown, while `source` and `rows` are locals
    // that end here. Detaching first keeps the grid from holding a data source that is gone.
    orig->SetDataSource(nullptr);
}

TEST_F(TranslationEditorsTest, PropertyDialogTakesTheLexiconText)
{
    auto *l = new QLabel("Client", form);
    l->setObjectName("LClient");
    writeLexicon({{"Client", "Customer"}});
    SetTranslationDialogRunner([](QDialog *d) {
        auto *dlg = qobject_cast<TFrmVexlTrad *>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return 0;
        // Nothing is typed in this test: the button has to put the lexicon's "Customer" into the
        // dialog. If it did not, both the label and the store would fail the checks below.
        dlg->BTradClick();
        dlg->done(mrOk);
        return dlg->result();
    });
    EditControlTranslation(l);
    EXPECT_EQ(l->text(), "Customer");
    EXPECT_EQ(stored("EN", "FrmTest", "LClient", 1), "Customer");
}
