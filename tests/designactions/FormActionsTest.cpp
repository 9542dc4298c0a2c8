// The form actions: which document type a form's actions belong to, what reaches an Oracle server
// (the recording driver) when they are loaded and saved, and how the page shows the current row.
#include "ActionsTestSupport.h"

#include "ActionRowsTable.h"
#include "DataSources.h"
#include "DocValidation.h"
#include "FrmCfgActions.h"
#include "OpenFiles.h"
#include "VexlButtons.h"
#include "VexlDBControls.h"
#include "VexlDBGrid.h"
#include "VexlDBMasterTable.h"
#include "VexlDBNavigator.h"
#include "VexlDBSQLTable.h"
#include "VexlPanels.h"
#include "VexlColors.h"

#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

using namespace msgtest;

namespace {

// The byte-order mark as a one-character string, so a test can put it before, behind or inside a
// statement.
const QString Bom = QString(QChar(0xFEFF));
// A lone carriage return: the line break ActionSqlTemplate puts between the lines of a template.
// An expectation written with a line feed would not match.
const QString Cr = QString(QChar(13));

// Takes the first parameter whose name matches exactly. A missing name gives an invalid QVariant,
// which toInt reads as 0 and toString as empty, so callers should expect a value other than those.
QVariant paramOf(const TRecordedCall &call, const QString &name)
{
    for (const auto &p : call.Params)
        if (p.first == name)
            return p.second;
    return QVariant();
}

} // namespace

// ---------------------------------------------------------------- document type

class FormActionsRules : public ActionsGuiTest {};

TEST_F(FormActionsRules, DocumentTypeOfAForm)
{
    // One row of the precedence table. The form comes from a function, so each case starts from a
    // form without state left by the case before.
    struct Case {
        const char *what;
        std::function<std::unique_ptr<TVexlDBEditForm>()> make;
        int tag;
        int navigatorType; // -1: no navigator
        int expected;
    };
    const auto plain = [] { return std::make_unique<TVexlDBEditForm>(); };
    const auto editor = [] { return std::unique_ptr<TVexlDBEditForm>(new TECfgEditor()); };
    const auto pos = [] { return std::unique_ptr<TVexlDBEditForm>(new TVPosXFrm()); };
    // Together the cases fix the precedence. A Tag of 1000 or more beats the form's class (1200
    // wins over 900); the editor's Tag counts even below that; 900 beats the navigator's 7; the
    // navigator's TipDocDS comes last. Tags 999 and 1005 lie on the two sides of the limit.
    const std::vector<Case> cases = {
        {"Tag of 1000 and above", plain, 1005, 7, 1005},
        {"the extension editor takes its Tag whatever it is", editor, 55, 7, 55},
        {"the point-of-sale form", pos, 0, 7, 900},
        {"a point-of-sale form with a document Tag", pos, 1200, -1, 1200},
        {"the navigator's source", plain, 999, 7, 7},
        {"a navigator without a type", plain, 0, 0, 0},
        {"nothing at all", plain, 12, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto form = c.make();
        form->SetTag(c.tag);
        TVexlDBDataSource source;
        source.TipDocDS = c.navigatorType;
        // Type -1 passes no source at all, while 0 passes a source without a type, so the two ways
        // of ending at 0 are tried separately.
        EXPECT_EQ(FormActionsDocType(form.get(), c.navigatorType >= 0 ? &source : nullptr), c.expected);
    }
}

TEST_F(FormActionsRules, TheNavigatorsSourceIsTheSourceTheBarNavigates)
{
    // Declared before the controls that point to it, so it is destroyed after them.
    TVexlDBDataSource source;
    TVexlDBDefNavigatorToolbar bar;
    EXPECT_EQ(NavigatorDataSource(&bar), nullptr);
    bar.SetDataSource(&source);
    EXPECT_EQ(NavigatorDataSource(&bar), &source);
    // A data-aware control is no navigator, whatever source it shows.
    TVexlDBActiveEdit edit;
    // The edit does have a source, so the null result below shows that the class of the control
    // decides, not the presence of a source.
    edit.SetDataSource(&source);
    EXPECT_EQ(NavigatorDataSource(&edit), nullptr);
    QWidget plain;
    EXPECT_EQ(NavigatorDataSource(&plain), nullptr);
    EXPECT_EQ(NavigatorDataSource(nullptr), nullptr);
}

TEST_F(FormActionsRules, ColoursTemplatesAndCaptions)
{
    // (kind x 10) mod 48 of the soft colours; out of the list grey.
    EXPECT_EQ(ActionKindColor(1), SoftColorTable[10]);
    // The highest kind in the list: 4 x 10 = 40, still below 48, so the modulus changes nothing
    // for kinds 0 to 4.
    EXPECT_EQ(ActionKindColor(4), SoftColorTable[40]);
    EXPECT_EQ(ActionKindColor(0), SoftColorTable[0]);
    // The range check must come before the arithmetic: 50 mod 48 would give entry 2, a valid
    // colour, instead of grey.
    EXPECT_EQ(ActionKindColor(5), ActionsNoKindColor);
    // A negative kind keeps its sign through the modulus in C++ (-30), so without the range check
    // it would index in front of the table.
    EXPECT_EQ(ActionKindColor(-3), ActionsNoKindColor);

    struct T {
        int engine, kind;
        QString text;
    };
    // Engine 1 has its own condition line for each of the kinds 1 to 3; engine 2 gives kinds 1 and
    // 4 the same text. An empty text means there is no template, and the memo then leaves the row
    // alone.
    const std::vector<T> templates = {
        {1, 1, "Select ?" + Cr + "From ?TabelaMemorie" + Cr + "Where ?CoditieAtentionare"},
        {1, 2, "Select ?" + Cr + "From ?TabelaMemorie" + Cr + "Where ?ConditieValidare"},
        {1, 3, "Select ?" + Cr + "From ?TabelaMemorie" + Cr + "Where ?ConditieAfisare"},
        {1, 4, ""},
        {2, 1, "Select ?" + Cr + "From ?" + Cr + "Where <NumeTabelaDB.NumeCamp> = ?"},
        {2, 4, "Select ?" + Cr + "From ?" + Cr + "Where <NumeTabelaDB.NumeCamp> = ?"},
        {2, 5, ""},
        {0, 1, ""},
    };
    for (const T &t : templates)
        EXPECT_EQ(ActionSqlTemplate(t.engine, t.kind), t.text) << t.engine << "/" << t.kind;

    EXPECT_EQ(ActionEngineCaption(1), "SQLite pe memorie");
    // Only 1 means the memory tables. Any other number reads as the server, including 0, the
    // engine a new row starts with.
    for (int engine : {0, 2, 3})
        EXPECT_EQ(ActionEngineCaption(engine), "SQL pe baza de date");
    // The mark has to go before the trimming: it is not white space, so trimming first would stop
    // at it and leave the two blanks behind it.
    EXPECT_EQ(CleanActionSql(Bom + "  select 1 \n"), "select 1");
    // A mark inside the text goes too, and nothing is put in its place.
    EXPECT_EQ(CleanActionSql("select" + Bom + " 2"), "select 2");
}

// ---------------------------------------------------------------- Oracle statements

class FormActionsOracleTest : public RecordingTest {
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        CreateTextModules();
        CreateImageLibrary();
        useServer(TServerKind::Oracle);
        GuiApplication = true; // messages reach the recorder
        // Beep is a static member shared by the grids, so the old hook is kept here and put back
        // in TearDown. The new one captures this fixture and must not outlive it.
        savedBeep = TVexlDBCustomGrid::Beep;
        TVexlDBCustomGrid::Beep = [this] { ++beeps; };
    }
    void TearDown() override
    {
        TVexlDBCustomGrid::Beep = savedBeep;
        // The actions go before the connection they were loaded through.
        actions.reset();
        conn.reset();
        RecordingTest::TearDown();
    }
    // The actions of a form with that Tag, loaded from the given work-table rows.
    void load(const QVector<QVariantList> &rows, TVexlDBEditForm *form = nullptr)
    {
        // A row lists key, document type, engine, kind, id, SQL and message. The answer is
        // registered before Show, because Show already opens the work table.
        script->AddRows("SELECT * FROM TMP_CFGACTIONS", actionRows(rows), false);
        // Call load once per test: a second call would replace the connection while the earlier
        // actions still exist.
        conn = connect();
        // Only a borrowed pointer; conn keeps the ownership.
        MainConnection = conn.get();
        TVexlDBEditForm plain;
        plain.SetTag(1005);
        actions = std::make_unique<TFormActions>();
        // No navigator is given, so the document type can come only from the form itself: the Tag
        // 1005 of the plain form, or whatever the caller's form yields.
        actions->Show(form ? form : &plain, nullptr);
    }
    // The calls that reach the server (descriptions and transaction ends left out).
    QVector<TRecordedCall> serverCalls() const
    {
        QVector<TRecordedCall> out;
        for (const TRecordedCall &c : script->Calls())
            if (c.Kind == "call" || c.Kind == "open" || c.Kind == "execute")
                out << c;
        return out;
    }
    // Reads and writes whichever row is current, so the same call reaches another row after
    // AddAction or Next.
    TVexlField *f(const char *name) const { return actions->TblActions->FieldByName(name); }

    std::unique_ptr<TVexlSQLConnection> conn;
    std::unique_ptr<TFormActions> actions;
    std::function<void()> savedBeep;
    int beeps = 0;
};

TEST_F(FormActionsOracleTest, LoadAddAndSaveAsTheServerSeesThem)
{
    load({{10, 1005, 2, 1, 7, "  select 1 from dual  ", "vechi"}});
    QVector<TRecordedCall> calls = serverCalls();
    // Stops the test here, because the lines below index into the list.
    ASSERT_EQ(calls.size(), 2);
    // The order matters: the routine fills the work table for the type, and only then does the
    // SELECT read it.
    EXPECT_EQ(calls[0].Kind, "call");
    EXPECT_EQ(calls[0].Sql, "FIRMA1.PKG_CFGTABLES.GET_CFGACTIONS");
    ASSERT_EQ(calls[0].Params.size(), 1);
    // The type goes in bound, as an integer.
    EXPECT_EQ(calls[0].Params[0].second.typeId(), QMetaType::Int);
    EXPECT_EQ(calls[0].Params[0].second.toInt(), 1005);
    EXPECT_EQ(calls[1].Kind, "open");
    EXPECT_EQ(calls[1].Sql, "SELECT * FROM TMP_CFGACTIONS");
    EXPECT_EQ(actions->TipDoc, 1005);
    EXPECT_EQ(actions->TblActions->RecordCount(), 1);

    // New rows: keys -1, -2; the type; engine 0; kind warning.
    actions->AddAction();
    // A negative key marks a row the server has not numbered yet; the real key arrives with the
    // reload after a save.
    EXPECT_EQ(f("CODCFGACTIONS")->AsInteger(), -1);
    EXPECT_EQ(f("TIPDOC")->AsInteger(), 1005);
    EXPECT_EQ(f("TIPSQL")->AsInteger(), 0);
    EXPECT_EQ(f("TIP")->AsInteger(), cakAtentionare);
    // An import always runs on the server.
    f("TIP")->SetValue(cakImport);
    // The engine follows as soon as the kind is set, while the row is still being inserted; no
    // post is needed.
    EXPECT_EQ(f("TIPSQL")->AsInteger(), cfgServer);
    // Pasted after a line break (a mark at the very start never reaches the row: the row store reads
    // its text as UTF-8, which drops a leading mark).
    f("SQLITE")->SetValue("\n" + Bom + "select 2 from dual \n");
    f("MESAJ")->SetValue("Import linii");
    actions->AddAction(); // posts the first one
    EXPECT_EQ(f("CODCFGACTIONS")->AsInteger(), -2);
    f("TIP")->SetValue(cakValidare);
    f("TIPSQL")->SetValue(cfgLocal);
    f("SQLITE")->SetValue("select 3");

    // Drops the two calls of the load, so the list below holds those of the save alone.
    script->ClearCalls();
    // The second row is still being inserted at this point. Save has to post it itself, otherwise
    // only one INSERT would go out.
    actions->Save();
    calls = serverCalls();
    QStringList kinds;
    // The first 26 characters are exactly "INSERT INTO TMP_CFGACTIONS"; the column list and the
    // values behind it are left out of the comparison.
    for (const TRecordedCall &c : calls)
        kinds << c.Kind + " " + (c.Kind == "execute" ? c.Sql.left(26) : c.Sql);
    // The path of a save: pending rows go into the work table, POST takes them over from there,
    // then GET and the SELECT load them again with the server's keys. POST before the inserts
    // would miss the new rows.
    EXPECT_EQ(kinds, QStringList({"execute INSERT INTO TMP_CFGACTIONS", "execute INSERT INTO TMP_CFGACTIONS",
                                  "call FIRMA1.PKG_CFGTABLES.POST_CFGACTIONS", "call FIRMA1.PKG_CFGTABLES.GET_CFGACTIONS",
                                  "open SELECT * FROM TMP_CFGACTIONS"}));
    ASSERT_EQ(calls.size(), 5);
    // The mark is gone and the text trimmed; a text without one goes untouched (the old row is not sent).
    EXPECT_EQ(paramOf(calls[0], "V0").toInt(), -1);
    EXPECT_EQ(paramOf(calls[0], "V5").toString(), "select 2 from dual");
    // The parameters are numbered by column from 0: V0 the key, V1 the document type, V2 the
    // engine, V5 the SQL.
    EXPECT_EQ(paramOf(calls[0], "V2").toInt(), cfgServer);
    EXPECT_EQ(paramOf(calls[1], "V0").toInt(), -2);
    EXPECT_EQ(paramOf(calls[1], "V5").toString(), "select 3");
    EXPECT_EQ(paramOf(calls[1], "V1").toInt(), 1005);
    // POST is not told the document type; it relies on the GET that ran earlier on the same
    // connection.
    EXPECT_TRUE(calls[2].Params.isEmpty());
    EXPECT_EQ(calls[3].Params.value(0).second.toInt(), 1005);
    EXPECT_FALSE(actions->TblActions->UpdatesPending());
}

TEST_F(FormActionsOracleTest, DeletedRowAndFailedApplyStopTheSave)
{
    load({{10, 1005, 2, 1, 7, "select 1 from dual", "a"}, {11, 1005, 1, 2, 8, "select 2", "b"}});
    actions->DeleteAction(); // the current row: the first
    EXPECT_EQ(actions->TblActions->RecordCount(), 1);
    script->ClearCalls();
    // The refusal answers one DELETE only, so the second Save below can succeed without any change
    // to the script.
    script->AddError("DELETE FROM TMP_CFGACTIONS", TDriverError(QStringLiteral("ORA-00054: resource busy"), QString(), 54));
    EXPECT_THROW(actions->Save(), VexlException);
    QStringList sent;
    for (const TRecordedCall &c : serverCalls())
        sent << c.Kind + " " + c.Sql;
    // Nothing is posted nor read again after a refused apply; the rows stay for another try.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].startsWith("execute DELETE FROM TMP_CFGACTIONS WHERE")) << sent[0].toStdString();
    // The deletion must stay pending, or the next Save would have nothing to send and the row
    // would come back with the reload.
    EXPECT_TRUE(actions->TblActions->UpdatesPending());

    script->ClearCalls();
    actions->Save();
    // The DELETE again, then POST, GET and the SELECT. The remaining row was not changed, so it
    // adds no statement.
    EXPECT_EQ(serverCalls().size(), 4);
}

TEST_F(FormActionsOracleTest, TheExtensionEditorFillsItsOwnWorkTable)
{
    TECfgEditor editor;
    editor.SetTag(77);
    load({}, &editor);
    QStringList sent;
    for (const TRecordedCall &c : serverCalls())
        sent << c.Kind + " " + c.Sql;
    // No GET before the SELECT: for this form the work table is read as it stands.
    EXPECT_EQ(sent, QStringList({"open SELECT * FROM TMP_CFGACTIONS"}));
    EXPECT_EQ(actions->TipDoc, 77);
    actions->AddAction();
    script->ClearCalls();
    actions->Save();
    // Even with a new row waiting, the save sends neither an INSERT nor a POST.
    EXPECT_TRUE(serverCalls().isEmpty());
}

TEST_F(FormActionsOracleTest, ThePageFollowsTheCurrentRow)
{
    load({{10, 1005, 2, 1, 7, "select 1 from dual", "Atentie"}, {11, 1005, 1, 3, 8, "", "Lista"}});
    // The page works on the fixture's actions through a plain pointer. Being local, it is
    // destroyed before TearDown releases them.
    TCfgActionsPage page(actions.get());
    page.show();
    struct Expect {
        QString label, engine;
        TColor color;
        bool memo;
    };
    // Compares the page with the row current at the moment of the call. Visibility is asked
    // relative to the page, so it does not depend on the window being on the screen. The message
    // panel stays visible even when its memo is hidden.
    const auto check = [&](const Expect &e) {
        EXPECT_EQ(page.LMesaj->text(), e.label);
        EXPECT_EQ(page.LSQL->Caption(), e.engine);
        EXPECT_EQ(page.PMesaj->Color(), e.color);
        EXPECT_EQ(page.LSQL->Color(), e.color);
        EXPECT_EQ(page.MMesaj->isVisibleTo(&page), e.memo);
        EXPECT_TRUE(page.PMesaj->isVisibleTo(&page));
    };
    {
        SCOPED_TRACE("first row");
        check({"Mesaj atentionare", "SQL pe baza de date", ActionKindColor(1), true});
        EXPECT_EQ(page.MemoS->toPlainText(), "select 1 from dual");
        EXPECT_EQ(page.MMesaj->toPlainText(), "Atentie");
    }
    actions->TblActions->Next();
    {
        SCOPED_TRACE("second row: a query on the memory tables");
        check({"Titlu macheta de afisare", "SQLite pe memorie", ActionKindColor(3), true});
        EXPECT_EQ(page.MemoS->toPlainText(), "");
        EXPECT_EQ(page.MMesaj->toPlainText(), "Lista");
    }
    page.btAddA->click();
    {
        SCOPED_TRACE("a new action");
        // The new row has engine 0, which already reads as the server.
        check({"Mesaj atentionare", "SQL pe baza de date", ActionKindColor(1), true});
        EXPECT_EQ(page.GAct->SelColumn()->FieldName(), "TIP");
    }
    actions->TblActions->FieldByName("TIP")->SetValue(cakImport);
    {
        SCOPED_TRACE("import");
        check({"Titlu macheta de import", "SQL pe baza de date", ActionKindColor(4), true});
    }
    actions->TblActions->FieldByName("TIP")->SetValue(7);
    {
        SCOPED_TRACE("a kind out of the list");
        // The engine caption goes blank as well, although the row still holds the server engine
        // that the import kind set.
        check({"", "", ActionsNoKindColor, false});
    }
    actions->TblActions->FieldByName("TIP")->SetValue(0);
    {
        SCOPED_TRACE("no kind");
        // Kind 0 differs from a kind out of the list: it keeps the engine caption and takes entry
        // 0 of the colours, but has no message label and no memo.
        check({"", "SQL pe baza de date", ActionKindColor(0), false});
    }
    // Cancelling the new row beeps and still cancels.
    actions->TblActions->Cancel();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(actions->TblActions->RecordCount(), 2);
    // Every cell shows its row's kind colour.
    const QImage grid = page.GAct->grab().toImage();
    int kind1 = 0, kind3 = 0;
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x) {
            // The comparison adds 1 for a pixel close to the colour and 0 otherwise; the margin of
            // 6 allows for small differences in drawing.
            kind1 += ColorDistance(grid.pixelColor(x, y), ToQColor(ActionKindColor(1))) < 6;
            kind3 += ColorDistance(grid.pixelColor(x, y), ToQColor(ActionKindColor(3))) < 6;
        }
    // Both colours must fill real areas in the same picture, which shows that a cell is coloured
    // by its own row and not by the current one.
    EXPECT_GT(kind1, 200);
    EXPECT_GT(kind3, 200);
    EXPECT_TRUE(page.grab().save(ScreenshotDir() + "/form_actions.png"));

    // Each click deletes the current row. After the first, the remaining row becomes current, so
    // the second click empties the table.
    page.BDelA->click();
    page.BDelA->click();
    {
        SCOPED_TRACE("nothing left");
        EXPECT_TRUE(actions->TblActions->IsEmpty());
        check({"", "", ActionsNoKindColor, false});
    }
}

TEST_F(FormActionsOracleTest, EnteringAnEmptySqlPutsTheTemplateAndTypingWritesTheRow)
{
    load({{10, 1005, 1, 2, 7, "", "Validare"}, {11, 1005, 2, 9, 8, "", "x"}});
    TCfgActionsPage page(actions.get());
    page.show();
    QFocusEvent in(QEvent::FocusIn);
    // Sent directly, so the test does not depend on the window being active. Delivery is immediate
    // and takes no ownership, so one event on the stack serves all the calls.
    QApplication::sendEvent(page.MemoS, &in);
    EXPECT_EQ(actions->TblActions->FieldByName("SQLITE")->AsString(),
              "Select ?" + Cr + "From ?TabelaMemorie" + Cr + "Where ?ConditieValidare");
    EXPECT_EQ(actions->TblActions->State(), TDataSetState::dsEdit);
    // The memo turns the carriage returns into real line breaks: two of them make three blocks.
    EXPECT_EQ(page.MemoS->document()->blockCount(), 3);
    // Once there is a text, entering again leaves it.
    page.MemoS->selectAll();
    // The selected template is replaced by the first key, and the typing reaches the field without
    // the memo losing the focus.
    QTest::keyClicks(page.MemoS, "select count(*) from t");
    EXPECT_EQ(actions->TblActions->FieldByName("SQLITE")->AsString(), "select count(*) from t");
    QApplication::sendEvent(page.MemoS, &in);
    EXPECT_EQ(actions->TblActions->FieldByName("SQLITE")->AsString(), "select count(*) from t");
    actions->TblActions->Post();

    // A combination without a template leaves the row as it is.
    actions->TblActions->Next();
    QApplication::sendEvent(page.MemoS, &in);
    EXPECT_EQ(actions->TblActions->FieldByName("SQLITE")->AsString(), "");
    // Engine 2 with kind 9 has no template, and the row is not even put into edit, so merely
    // entering the memo leaves nothing to save.
    EXPECT_EQ(actions->TblActions->State(), TDataSetState::dsBrowse);
}

TEST_F(FormActionsOracleTest, TestSqlRunsTheRowThroughTheNavigatorsMasterTable)
{
    load({{10, 1005, 2, 1, 7, "select 1 from dual", "a"}});
    TCfgActionsPage page(actions.get());
    // Without a navigator the button does nothing.
    script->ClearCalls();
    page.BTestSQL->click();
    EXPECT_TRUE(serverCalls().isEmpty());
    EXPECT_TRUE(shown.isEmpty());

    TVexlDBMasterTable master;
    master.SetConnection(conn.get());
    TVexlDBDataSource navigatorSource;
    navigatorSource.SetDataSet(&master);
    // The button finds its table through this source: navigator source, its data set, then that
    // table's connection.
    actions->NavigatorSource = &navigatorSource;
    page.BTestSQL->click();
    QStringList opened;
    for (const TRecordedCall &c : serverCalls())
        opened << c.Kind + " " + c.Sql;
    // The statement goes out in upper case, although the row holds it in lower case.
    EXPECT_EQ(opened, QStringList({"open SELECT 1 FROM DUAL"}));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].caption, " SQL OK!");
    EXPECT_EQ(shown[0].text, "Nu sunt erori...");
}

TEST_F(FormActionsOracleTest, TheDocumentationButtonOpensOnlyWebAddresses)
{
    load({});
    TCfgActionsPage page(actions.get());
    // The hooks are shared by the whole program. The copy keeps those not replaced here, and the
    // saved set goes back at the end, since the new ones refer to local variables.
    const TOpenHooks saved = OpenHooks();
    TOpenHooks hooks = saved;
    QStringList opened;
    hooks.OpenUrl = [&](const QString &url) {
        opened << url;
        return true;
    };
    // A started program would be recorded with a prefix, so it shows up as a difference in the
    // comparison instead of passing unseen.
    hooks.StartProgram = [&](const QString &program, const QStringList &) {
        opened << "program " + program;
        return true;
    };
    SetOpenHooks(hooks);
    struct Case {
        QByteArray setting;
        QStringList expected;
    };
    // Section and key are found in either letter case and blanks round the address are dropped. A
    // program path, a file address, another key and an empty file all open nothing.
    const std::vector<Case> cases = {
        {"[DESIGNER]\nDocActiuni=https://docs.example.test/actiuni\n", {"https://docs.example.test/actiuni"}},
        {"[designer]\ndocactiuni= http://intranet/actiuni.html \n", {"http://intranet/actiuni.html"}},
        {"[DESIGNER]\nDocActiuni=/usr/bin/xterm\n", {}},
        {"[DESIGNER]\nDocActiuni=file:///etc/passwd\n", {}},
        {"[DESIGNER]\nDocControale=https://docs.example.test/controale\n", {}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting.constData());
        opened.clear();
        // The page was built before the file was written, so these cases also require the setting
        // to be read at each click.
        writeExeFile("Defaults.Ini", c.setting);
        page.BDocumentatieActiuni->click();
        EXPECT_EQ(opened, c.expected);
    }
    SetOpenHooks(saved);
}

// Every column title of the actions grid whole inside its column, and the columns inside the grid's
// room, at the inspector's widths and narrower.
TEST_F(FormActionsOracleTest, EveryColumnTitleFitsItsColumn)
{
    load({{10, 1005, 2, 1, 7, "select 1 from dual", "Atentie"}, {11, 1005, 1, 3, 8, "", "Lista"}});
    TCfgActionsPage page(actions.get());
    page.show();
    TVexlDBGrid *grid = page.GAct;
    for (int width : {300, 360, 380, 460}) {
        SCOPED_TRACE(width);
        page.resize(width, 560);
        // Lets the resize and the layout run before the columns are measured.
        QApplication::processEvents();
        int used = 0;
        for (int i = 0; i < grid->ColumnCount(); ++i) {
            TVexlDBColumn *c = grid->Column(i);
            const int title = QFontMetrics(c->Title()->Font).horizontalAdvance(c->Title()->PatchCaption());
            EXPECT_GE(c->Width(), title + 4) << c->Title()->Caption().toStdString();
            // A column takes its width plus one dividing line; the sum must fit what is left of
            // the grid beside its fixed part.
            used += c->Width() + grid->ColLineWidth;
        }
        EXPECT_LE(used, grid->width() - grid->FFixDim);
    }
}

TEST_F(FormActionsOracleTest, PickingImportInTheGridSwitchesTheEngine)
{
    // The row starts on the local engine, so the change to the server below can come only from the
    // picked kind.
    load({{10, 1005, 1, 1, 7, "select 1", "a"}});
    TCfgActionsPage page(actions.get());
    page.show();
    TVexlDBGrid *grid = page.GAct;
    grid->setFocus();
    grid->SetSelectedIndex(grid->ColumnByFieldName("TIP")->Index());
    grid->ShowEditor();
    ASSERT_TRUE(grid->EditorMode());
    TVexlDBGridInplaceEdit *ed = grid->InplaceEditor();
    // The cell shows the name of kind 1, not the number stored in the field.
    EXPECT_EQ(ed->text(), "Atentionare");
    QTest::keyClick(ed, Qt::Key_Return); // the list
    ASSERT_TRUE(ed->ListVisible());
    QListWidget *list = ed->PickListBox();
    ASSERT_EQ(list->count(), 4);
    // The list starts at kind 1, so index 3 is kind 4, the import.
    list->setCurrentRow(3);
    // Picking writes the kind into the row at once, and the engine and the page's labels follow
    // without a post.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(actions->TblActions->FieldByName("TIP")->AsInteger(), cakImport);
    EXPECT_EQ(actions->TblActions->FieldByName("TIPSQL")->AsInteger(), cfgServer);
    EXPECT_EQ(page.LSQL->Caption(), "SQL pe baza de date");
    EXPECT_EQ(page.LMesaj->text(), "Titlu macheta de import");
}

// A row appended in the grid (Down past the last row, or Insert) is a new action as the add button
// makes it, and the cell to fill first is its kind.
TEST_F(FormActionsOracleTest, ARowAppendedInTheGridStartsOnItsKind)
{
    load({{10, 1005, 1, 1, 7, "select 1", "a"}});
    TCfgActionsPage page(actions.get());
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    TVexlDBGrid *grid = page.GAct;
    const int kindColumn = grid->ColumnByFieldName("TIP")->Index();
    const int idColumn = grid->ColumnByFieldName("ID")->Index();
    // If both were the same column, the checks that the selection moved to the kind would prove
    // nothing.
    ASSERT_NE(kindColumn, idColumn);
    grid->setFocus();
    QApplication::setActiveWindow(&page);
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Insert}) {
        SCOPED_TRACE(key == Qt::Key_Down ? "Down" : "Insert");
        // Drops the row added by the previous key. On the first pass nothing is being added yet.
        actions->TblActions->Cancel();
        actions->TblActions->Last();
        grid->SetSelectedIndex(idColumn);
        // The key goes to the widget that holds the focus, which may be the grid or a child of it.
        QWidget *focused = QApplication::focusWidget();
        ASSERT_TRUE(focused == grid || grid->isAncestorOf(focused));
        QTest::keyClick(focused, key);
        EXPECT_EQ(actions->TblActions->State(), TDataSetState::dsInsert);
        // The key of a cancelled row is not used again: Down gets -1, and after the cancel Insert
        // gets -2.
        EXPECT_EQ(actions->TblActions->Fields(cfaKey)->AsInteger(), key == Qt::Key_Down ? -1 : -2);
        EXPECT_EQ(actions->TblActions->FieldByName("TIP")->AsInteger(), cakAtentionare);
        EXPECT_EQ(grid->SelectedIndex(), kindColumn);
    }
    // The add button posts the row being added and starts the next one on its kind too.
    grid->SetSelectedIndex(idColumn);
    const QPoint at = page.btAddA->mapTo(&page, page.btAddA->rect().center());
    QWidget *under = page.childAt(at);
    // Nothing may cover the button: the click below goes to whatever really lies at that point, as
    // a user's click would.
    ASSERT_EQ(under, page.btAddA);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&page, at));
    EXPECT_EQ(actions->TblActions->State(), TDataSetState::dsInsert);
    EXPECT_EQ(actions->TblActions->Fields(cfaKey)->AsInteger(), -3);
    // The loaded row, the one from Insert, now posted, and the new one with key -3. The row from
    // Down was cancelled and does not count.
    EXPECT_EQ(actions->TblActions->RecordCount(), 3);
    EXPECT_EQ(grid->SelectedIndex(), kindColumn);
}

// What the user types in a cell of the actions grid is posted when a click takes the focus out of
// the grid; a click into the empty SQL of a row puts its template there.
TEST_F(FormActionsOracleTest, AClickOutOfTheGridPostsTheRowAndIntoAnEmptySqlPutsItsTemplate)
{
    load({{10, 1005, 1, 2, 7, "select 1", "a"}, {11, 1005, 1, 2, 8, "", "b"}});
    TCfgActionsPage page(actions.get());
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QApplication::setActiveWindow(&page);
    TVexlDBGrid *grid = page.GAct;
    TVexlDBColumn *id = grid->ColumnByFieldName("ID");
    ASSERT_TRUE(id);
    // Row 0 of the grid is the title, so 1 is the first record; IndicatorOffset skips the columns
    // in front of the data columns.
    const QRect cell = grid->GetCellRect(id->Index() + grid->IndicatorOffset(), 1);
    ASSERT_FALSE(cell.isEmpty());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(grid->SelectedIndex(), id->Index());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    QWidget *editor = QApplication::focusWidget();
    ASSERT_EQ(editor, grid->InplaceEditor());
    // Puts the caret behind the 7, so typing 5 makes 75 rather than replacing the value.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "5");
    EXPECT_EQ(actions->TblActions->State(), TDataSetState::dsEdit);
    // Clicks the memo's viewport, the child that receives the mouse. A failed ASSERT in here
    // leaves only the lambda, so the test body goes on to its own checks.
    auto clickMemo = [&] {
        const QPoint at = page.MemoS->viewport()->mapTo(&page, page.MemoS->viewport()->rect().center());
        QWidget *under = page.childAt(at);
        ASSERT_EQ(under, page.MemoS->viewport());
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&page, at));
        ASSERT_TRUE(page.MemoS->hasFocus());
    };
    clickMemo();
    EXPECT_EQ(actions->TblActions->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(actions->TblActions->FieldByName("ID")->AsInteger(), 75);
    // This row has a statement, so entering the memo does not put a template over it.
    EXPECT_EQ(page.MemoS->toPlainText(), "select 1");
    // The second row, chosen in the grid; its SQL is empty.
    const QRect second = grid->GetCellRect(id->Index() + grid->IndicatorOffset(), 2);
    // The click also takes the focus back to the grid, so that the next click on the memo enters
    // it anew.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(actions->TblActions->RecNo(), 2);
    clickMemo();
    EXPECT_EQ(actions->TblActions->FieldByName("SQLITE")->AsString(),
              "Select ?" + Cr + "From ?TabelaMemorie" + Cr + "Where ?ConditieValidare");
    EXPECT_EQ(page.MemoS->document()->blockCount(), 3);
}
