// The view-columns catalogue and SQL completion against the throwaway PostgreSQL server: the list
// procedures get their values bound, sub-queries are only described, and the table list is the
// schema's. Each test works in a schema of its own. A missing server is a failure.
#include "FrmViewCols.h"
#include "Globals.h"
#include "SQLEditor.h"
#include "TestMessages.h"
#include "TestServer.h"
#include "TextModules.h"
#include "VexlDBSQLTable.h"
#include "VexlException.h"
#include "VexlSqlConnection.h"
#include "ViewColsStruct.h"
#include "VexlDBGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

// The quotes make an empty string and outer blanks visible in a failure message.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class ViewColsPgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateTextModules();
        PostgresMode = true;
        // A failed assertion leaves SetUp at once and the test body is skipped, but TearDown still
        // runs. That is why TearDown must cope with a null connection.
        ASSERT_FALSE(TestServerEnv("VX_TEST_PGPORT").isEmpty()) << "VX_TEST_PG* not set: start the test server first";
        // A random 64-bit number in hexadecimal keeps runs that share the server apart. The name
        // is all lower case, so it can be put into SQL without quotes.
        schema = QStringLiteral("vxviewcols_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
        conn = ConnectTestServer(TestServerEnv("VX_TEST_PGDATABASE"));
        conn->Admin = schema;
        // Stand-ins of the list procedures: they note what they were given and fill the work table.
        conn->ExecuteDirect(
            "CREATE SCHEMA " + schema + "; SET search_path TO " + schema + ";"
            "CREATE TABLE fact (cod bigint primary key, den varchar(40), val numeric(12,2));"
            "CREATE TABLE parteneri (cod integer primary key, denumire varchar(60));"
            "CREATE TABLE j_jurnal (x integer); CREATE TABLE tmp_lucru (x integer);"
            "CREATE TABLE tmp_list_cols (tabla varchar(100), coloana varchar(200), tipcol varchar(30), lungime integer);"
            "CREATE TABLE primite (ce text, valoare text);"
            "CREATE SEQUENCE s;"
            "CREATE FUNCTION pkg_list_struct_adunacoloanelexview(p_view text) RETURNS void AS $$ BEGIN "
            "  INSERT INTO primite VALUES ('view', p_view); DELETE FROM tmp_list_cols;"
            "  INSERT INTO tmp_list_cols VALUES ('FACT', 'F.COD', 'NUMBER', 22), ('FACT', 'F.DEN', 'VARCHAR2', 40); END $$ LANGUAGE plpgsql;"
            "CREATE FUNCTION pkg_list_struct_settablespecrezerva(p_list text) RETURNS void AS $$ BEGIN "
            "  INSERT INTO primite VALUES ('spec', p_list); END $$ LANGUAGE plpgsql;"
            "CREATE FUNCTION pkg_list_struct_adunacoloanele() RETURNS void AS $$ BEGIN "
            "  DELETE FROM tmp_list_cols; INSERT INTO tmp_list_cols VALUES ('PARTENERI', 'P.DENUMIRE', 'varchar2', 60); END $$ LANGUAGE plpgsql;"
            "CREATE FUNCTION pkg_list_struct_settablespecfromrezerva() RETURNS void AS $$ BEGIN "
            "  INSERT INTO primite VALUES ('from', ''); END $$ LANGUAGE plpgsql;",
            true);
        // Both are plain pointers to the connection that the fixture owns, so they are valid only
        // until TearDown resets it.
        MainConnection = conn.get();
        catalog.FConnection = conn.get();
    }
    void TearDown() override
    {
        MainConnection = nullptr;
        if (conn) {
            // A schema that cannot be dropped must not stop the connection from being released. A
            // leftover does not disturb later runs, as their schema names differ.
            try {
                conn->ExecuteDirect("DROP SCHEMA IF EXISTS " + schema + " CASCADE", true);
            } catch (const VexlException &) {
            }
        }
        conn.reset();
    }
    // The designer of view V over the test server, shown and on screen.
    void showDesigner(TFrmViewCols &form)
    {
        // Set before the window is shown, because the tests look at the tree and the aliases right
        // after this helper and those depend on the view and the connection.
        form.FViewName = "V";
        form.IscustomForm = true;
        form.FConnection = conn.get();
        form.show();
        // A fatal assertion leaves only this helper, not the test, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // Gives the first field of each row as text, in the order the server returns them. Queries
    // cast to text where the value is a number or a boolean.
    QStringList column(const QString &sql)
    {
        TVexlDBSQLTable q;
        q.SetConnection(conn.get());
        q.SetSQL(sql);
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.Fields(0)->AsString();
        return out;
    }
    // One line per catalogue row: table, column, type and length, parted by blanks, so a whole
    // catalogue compares with a list of strings.
    QStringList rows() const
    {
        QStringList out;
        for (const TCatalogRow &r : catalog.tabCols)
            out << QStringLiteral("%1 %2 %3 %4").arg(r.TABLA, r.COLOANA, r.TIPCOL).arg(r.LUNGIME);
        return out;
    }
    // is_called of a new sequence is false until the first nextval, and PostgreSQL does not take
    // nextval back on a rollback. So "false" proves that a sub-query holding nextval('s') was
    // never executed, not even in a transaction that was undone.
    bool sequenceUntouched() { return column("SELECT is_called::text FROM " + schema + ".s") == QStringList({"false"}); }

    QString schema;
    std::unique_ptr<TVexlSQLConnection> conn;
    TViewColsCatalog catalog;
};

TEST_F(ViewColsPgTest, TheListProceduresGetTheirValuesBoundAndSubQueriesAreOnlyDescribed)
{
    // The name holds a quote, a statement end and a comment start. Pasted into the SQL text it
    // would break the call; passed as a bound value it arrives unchanged.
    catalog.FViewName = "Dm'Fact_Vw'); drop table fact; --";
    // One join of each kind: a table whose alias holds a quote, a sub-query with a side effect and
    // several column types, and a sub-query over a table that does not exist.
    const QVector<TViewJoinRow> joins = {
        {"p'", "parteneri", "p.cod = f.cod", ""},
        {"s", "", "s.nr = f.cod",
         "select nextval('s') as nr, 'abc'::varchar(10) as scurt, 5000000000::bigint as mare, repeat('a', 9000)::varchar(9000) as lung, "
         "current_date as zi, 1.5::numeric(8,2) as pret"},
        {"E", "", "e.x = f.cod", "select * from nu_exista"},
    };
    catalog.Build(joins, false);

    // The log has no key, so ctid gives the order of insertion in this table, which is only
    // appended to. Just the table join is in the list, in upper case; the two sub-query joins are
    // not passed.
    EXPECT_EQ(column("SELECT ce || ':' || valoare FROM " + schema + ".primite ORDER BY ctid"),
              QStringList({"view:Dm'Fact_Vw'); drop table fact; --", "spec:PARTENERI P'", "from:"}));
    // The columns of S come from the description of its sub-query. The two bigint columns become
    // VARCHAR2 with their 8 bytes as length, varchar(9000) is capped at 4000, and numeric(8,2)
    // keeps the precision 8. Types from the work table stay as stored, hence the lower-case
    // varchar2.
    EXPECT_EQ(rows(), QStringList({"FACT F.COD NUMBER 22", "FACT F.DEN VARCHAR2 40", "PARTENERI P.DENUMIRE varchar2 60",
                                   "S S.nr VARCHAR2 8", "S S.scurt VARCHAR2 10", "S S.mare VARCHAR2 8",
                                   "S S.lung VARCHAR2 4000", "S S.zi DATE 4", "S S.pret NUMBER 8"}));
    EXPECT_TRUE(sequenceUntouched()) << "the sub-query was run";
    // The count also proves that the table still exists, since the query would fail on a dropped
    // one.
    EXPECT_EQ(column("SELECT count(*)::text FROM " + schema + ".fact"), QStringList({"0"}));

    // The failing sub-query was skipped on opening; the refresh button raises it.
    EXPECT_THROW(catalog.Build(joins, true), std::exception);

    // Without the view's own routine its columns stay as they were; a failing joined table passes on.
    conn->ExecuteDirect("DROP FUNCTION " + schema + ".pkg_list_struct_adunacoloanelexview(text)", true);
    // No exception leaves this call although the routine is gone. The FACT rows are those of an
    // earlier build, and only the first two rows are compared.
    catalog.Build({}, false);
    EXPECT_EQ(rows().mid(0, 2), QStringList({"FACT F.COD NUMBER 22", "FACT F.DEN VARCHAR2 40"}));
    conn->ExecuteDirect("DROP FUNCTION " + schema + ".pkg_list_struct_adunacoloanele()", true);
    // Only the table join is passed. Its procedure is missing, and the error comes through even
    // with false, so opening forgives a failing sub-query but not this.
    EXPECT_THROW(catalog.Build(joins.mid(0, 1), false), std::exception);
    conn->ExecuteDirect("CREATE FUNCTION " + schema + ".pkg_list_struct_adunacoloanelexview(p_view text) RETURNS void AS $$ BEGIN "
                        "  DELETE FROM tmp_list_cols; INSERT INTO tmp_list_cols VALUES ('FACT', 'F.COD', 'NUMBER', 22),"
                        " ('FACT', 'F.DEN', 'VARCHAR2', 40); END $$ LANGUAGE plpgsql;"
                        "CREATE FUNCTION " + schema + ".pkg_list_struct_adunacoloanele() RETURNS void AS $$ BEGIN "
                        "  DELETE FROM tmp_list_cols; INSERT INTO tmp_list_cols VALUES ('PARTENERI', 'P.DENUMIRE', 'varchar2', 60);"
                        " END $$ LANGUAGE plpgsql;",
                        true);

    QTreeWidget tree;
    // The first two joins only, because the third has no columns and would add nothing to the
    // tree.
    catalog.Build(joins.mid(0, 2), false);
    catalog.FillTree(&tree);
    // One root for each table or sub-query, in catalogue order: FACT, PARTENERI, S. The six
    // children of S are the six items of its select list.
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(tree.topLevelItem(2)->text(0), "S");
    EXPECT_EQ(tree.topLevelItem(2)->childCount(), 6);
    // The child is P.DENUMIRE. Its proposed alias has an underscore in place of the dot, and the
    // type, stored as varchar2, comes out in upper case.
    const TSuplCol col = TViewColsCatalog::SuplColOf(tree.topLevelItem(1)->child(0));
    EXPECT_EQ(col.Alias, "P_DENUMIRE");
    EXPECT_EQ(col.TipCol, "VARCHAR2");
    EXPECT_EQ(col.Sz, 60);
    TViewColRow row;
    // A root is a table and not a column, so it gives no row. A child gives the expression, the
    // alias and, as title, the name after the dot.
    EXPECT_FALSE(TViewColsCatalog::ColumnRowFor(tree.topLevelItem(1), row));
    ASSERT_TRUE(TViewColsCatalog::ColumnRowFor(tree.topLevelItem(1)->child(0), row));
    EXPECT_EQ(row, (TViewColRow{"P.DENUMIRE", "P_DENUMIRE", "DENUMIRE"}));
}

TEST_F(ViewColsPgTest, CompletionReadsTheSchemaTablesAndDescribesAliasQueries)
{
    TSQLMemo memo;
    TSQLCompletionProposal list;
    TSQLEditor editor(&memo, "?", nullptr, &list);
    // Work tables ("tmp_", "j_") are left out.
    EXPECT_EQ(editor.Tbls, QStringList({"FACT", "PARTENERI", "PRIMITE"}));

    // The text ends in "P." with the caret behind it, so one text serves both the alias scan and
    // the completion. The nextval in the sub-query would betray an alias query that was run.
    memo.setPlainText("select * from parteneri P, (select nextval('s') as nr, 'd' as den) X where P.");
    memo.moveCursor(QTextCursor::End);
    editor.CheckAliases();
    // A table alias keeps the name as typed. A sub-query alias stores "Local" and then its column
    // names, each followed by a comma: "nr,den,".
    EXPECT_EQ(editor.Alias, QStringList({"P=parteneri", "X=Localnr,den,"}));
    EXPECT_TRUE(sequenceUntouched());
    editor.SynCompletionProposalExecute();
    EXPECT_EQ(list.ItemList, QStringList({"cod", "denumire"}));

    // Two statements in one alias query are refused by the server, never run.
    memo.setPlainText("select * from (select 1 as a from fact; drop table fact) Y ");
    editor.CheckAliases();
    // P and X from the earlier text are gone as well, because a scan of the whole text starts from
    // an empty list.
    EXPECT_TRUE(editor.Alias.isEmpty());
    EXPECT_EQ(column("SELECT count(*)::text FROM " + schema + ".fact"), QStringList({"0"}));

    // The catalogue teaches the designer's editors its aliases, sub-query joins with their own.
    catalog.FViewName = "V";
    const QVector<TViewJoinRow> joins = {{"P", "parteneri", "p.cod = f.cod", ""},
                                         {"S", "", "s.cod = f.cod", "select g.cod from parteneri g"}};
    catalog.Build(joins, false);
    TSQLEditorX x(&memo, "?", nullptr, nullptr);
    catalog.CheckAliases(&x, joins);
    // F and P come from the catalogue, with table names in upper case. The g is found in the
    // sub-query text of S and keeps its lower case, and S, which has no table behind it, stands
    // for itself.
    EXPECT_EQ(x.Alias, QStringList({"F=FACT", "P=PARTENERI", "g=parteneri", "S=S"}));
}

TEST_F(ViewColsPgTest, TheDesignersAliasesLearntByTypingOutliveAPasteAndACatalogueRefresh)
{
    TFrmViewCols form;
    ASSERT_NO_FATAL_FAILURE(showDesigner(form));
    // The click lands near the left edge, on the box itself, since the rest of a wide check box
    // may not react. The switch it changes is global, hence the assertion on the next line.
    QTest::mouseClick(form.CbAutocomplete, Qt::LeftButton, {}, QPoint(8, form.CbAutocomplete->height() / 2));
    ASSERT_FALSE(AutocompleteDisabled);
    EXPECT_TRUE(form.SQLEditorS->Alias.contains("F=FACT")) << form.SQLEditorS->Alias.join(' ').toStdString();

    // A join with a sub-query, whose text the user types.
    QTest::mouseClick(form.BJoinAdd, Qt::LeftButton);
    form.MemoSQL->setFocus();
    // The closing blank matters: an alias is learnt when the word after the table name is ended,
    // not while it is being typed.
    QTest::keyClicks(form.MemoSQL, "select q.cod from parteneri q ");
    ASSERT_TRUE(form.SQLEditorS->Alias.contains("q=parteneri")) << form.SQLEditorS->Alias.join(' ').toStdString();

    // A paste asks the designer for the aliases again: what was typed stays, nothing is doubled.
    QApplication::clipboard()->setText("where q.cod > 0");
    // Here the owner supplies the aliases after a paste. A list rebuilt only from the catalogue
    // would lose q, and one merely appended to would hold F=FACT twice.
    QTest::keyClick(form.MemoSQL, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(form.MemoSQL->toPlainText().endsWith("where q.cod > 0"));
    EXPECT_TRUE(form.SQLEditorS->Alias.contains("q=parteneri"));
    EXPECT_EQ(form.SQLEditorS->Alias.count("F=FACT"), 1);

    // The refresh button reads the catalogue again; the typed alias still stays and the join aliases
    // are not doubled.
    QTest::mouseClick(form.BRefresh, Qt::LeftButton);
    EXPECT_TRUE(form.SQLEditorS->Alias.contains("q=parteneri"));
    EXPECT_EQ(form.SQLEditorS->Alias.count("F=FACT"), 1);
    form.close();
    // The switch outlives the window, so it is set back for the tests that follow in the same
    // process.
    AutocompleteDisabled = true;
}


// The designer's window over the server: its design file in a folder of its own, its messages recorded.
class ViewColsDesignerPgTest : public ViewColsPgTest, public MessageRecorder {
protected:
    void SetUp() override
    {
        // The base comes first, because the designer needs the connection and the schema.
        ViewColsPgTest::SetUp();
        savedConfig = ConfigFolder;
        ASSERT_TRUE(dir.isValid());
        // File names are appended to ConfigFolder directly, so the slash at the end is needed. The
        // old value is kept and put back in TearDown, as the variable is global.
        ConfigFolder = dir.path() + QLatin1Char('/');
        // Interactive mode makes the program show its messages, and the recorder then collects
        // them for the checks.
        GuiApplication = true;
        RecordMessages();
    }
    void TearDown() override
    {
        StopRecordingMessages();
        GuiApplication = false;
        ConfigFolder = savedConfig;
        ViewColsPgTest::TearDown();
    }
    static QStringList roots(const QTreeWidget *tree)
    {
        QStringList out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            out << tree->topLevelItem(i)->text(0);
        return out;
    }
    QTemporaryDir dir;
    QString savedConfig;
};

TEST_F(ViewColsDesignerPgTest, OpeningSkipsAFailingSubQueryTheRefreshButtonShowsItAndReadsTheTypedJoins)
{
    TViewDesign d;
    // S is valid and E names a missing table, so one design shows both a sub-query that gets
    // columns and one that is skipped.
    d.Joins = {{"S", "", "S.COD = F.COD", "select g.cod from parteneri g"}, {"E", "", "E.X = F.COD", "select * from nu_exista"}};
    // The name must match view "V", which showDesigner sets with the custom-form flag.
    WriteViewDesignFile(ConfigFolder + "V_Design", d);
    TFrmViewCols form;
    ASSERT_NO_FATAL_FAILURE(showDesigner(form));
    QApplication::setActiveWindow(&form);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(roots(form.Tree), QStringList({"FACT", "S"})) << "the failing sub-query has no columns";
    // No wait cursor may be left behind, even though one sub-query failed on the way.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A table join typed into the grid; the refresh button hands it to the server and raises the
    // failing sub-query through the program's error handler.
    QTest::mouseClick(form.BJoinAdd, Qt::LeftButton);
    TVexlDBGrid *g = form.GridJoin;
    for (const auto &[column, text] : {std::pair{0, QStringLiteral("parteneri")}, std::pair{1, QStringLiteral("p")}}) {
        // Row 2 is the third join, the one just added after the two of the file. The offsets step
        // over the indicator column and the title row, so column 0 is the table name and column 1
        // the alias.
        const QRect cell = g->GetCellRect(column + g->IndicatorOffset(), 2 + g->TitleOffset());
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        // The click may already have opened the cell editor; F2 opens it only when it has not.
        if (!g->EditorMode())
            QTest::keyClick(g, Qt::Key_F2);
        ASSERT_TRUE(g->EditorMode());
        g->InplaceEditor()->selectAll();
        QTest::keyClicks(g->InplaceEditor(), text);
    }
    // Forgets what was recorded so far, so the one error counted below comes from the refresh.
    clearMessages();
    // The alias cell is still being edited at this point. "PARTENERI P" in the log shows that the
    // button takes over the unfinished edit before it reads the joins.
    QTest::mouseClick(form.BRefresh, Qt::LeftButton);
    ASSERT_EQ(textsOf(mtError).size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(textsOf(mtError)[0].contains("nu_exista")) << textsOf(mtError)[0].toStdString();
    // The log holds one table list in all, so opening the design, whose joins were both
    // sub-queries, sent none.
    EXPECT_EQ(column("SELECT valoare FROM " + schema + ".primite WHERE ce = 'spec'"), QStringList({"PARTENERI P"}));
    EXPECT_TRUE(roots(form.Tree).contains("PARTENERI")) << roots(form.Tree).join(' ').toStdString();
    // The refresh ended in an error, yet the flag and the cursor must be back at rest, or the next
    // build would still count as one asked for by the button.
    EXPECT_FALSE(form.FromButon);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    form.close();
}

} // namespace

// A join to a work table, which the table list leaves out: after "J." the completion key offers the
// table's columns, read from the server.
TEST_F(ViewColsDesignerPgTest, CompletionAfterAnAliasOfATableOutsideTheListReadsItsColumnsFromTheServer)
{
    conn->ExecuteDirect(
        "CREATE OR REPLACE FUNCTION pkg_list_struct_adunacoloanelexview(p_view text) RETURNS void AS $$ BEGIN "
        "  DELETE FROM tmp_list_cols; INSERT INTO tmp_list_cols VALUES ('FACT', 'F.COD', 'NUMBER', 22),"
        "  ('J_JURNAL', 'J.X', 'NUMBER', 22); END $$ LANGUAGE plpgsql;",
        true);
    TFrmViewCols form;
    ASSERT_NO_FATAL_FAILURE(showDesigner(form));
    QTest::mouseClick(form.CbAutocomplete, Qt::LeftButton, {}, QPoint(8, form.CbAutocomplete->height() / 2));
    ASSERT_FALSE(AutocompleteDisabled);
    // Both conditions matter: the alias must be known and the table must be absent from the list.
    // With J_JURNAL in the list, the test would pass without touching the case it is meant for.
    ASSERT_TRUE(form.SQLEditorS->Alias.contains("J=J_JURNAL")) << form.SQLEditorS->Alias.join(' ').toStdString();
    ASSERT_FALSE(form.SQLEditorS->Tbls.contains("J_JURNAL"));

    QTest::mouseClick(form.BJoinAdd, Qt::LeftButton);
    QTest::mouseClick(form.MemoSQL->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(QApplication::focusWidget(), form.MemoSQL);
    // The keys go to whichever widget has the focus, as with a real user, so a focus that moved
    // elsewhere makes the test fail.
    QTest::keyClicks(QApplication::focusWidget(), "select J.");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space, Qt::ControlModifier);
    QListWidget *popup = form.ProposalS->Popup();
    ASSERT_TRUE(popup->isVisible());
    QStringList offered;
    for (int i = 0; i < popup->count(); ++i)
        offered << popup->item(i)->text();
    // The catalogue holds this column as J.X in upper case. The lower-case "x" is the server's own
    // spelling, which shows that the list came from the table and not from the catalogue.
    EXPECT_EQ(offered, QStringList({"x"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Only the column name is inserted after the dot; the typed "J." stays as it was.
    EXPECT_TRUE(form.MemoSQL->toPlainText().endsWith("select J.x")) << form.MemoSQL->toPlainText().toStdString();
    form.close();
    AutocompleteDisabled = true;
}
