// SQL completion and alias tracking: typed text -> aliases, text before the caret -> list. Queries
// behind aliases are answered by a stand-in that counts them.
#include "SQLEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>
#include <gtest/gtest.h>

// The same printer as the recording-driver fixture's, which shares this binary.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << s.toStdString();
}

namespace {

class CountingEditor : public TSQLEditor {
public:
    using TSQLEditor::TSQLEditor;
    QStringList QueryColumns(const QString &sql) override
    {
        asked << sql;
        if (sql.contains("FAIL"))
            return {};
        if (sql.contains("PARTENERI"))
            return {"COD", "DENUMIRE", "CODFISCAL"};
        if (sql.contains("TMP_LISTA_7"))
            return {"ID", "VAL"};
        if (sql.contains("J_ISTORIC"))
            return {"ID", "DATA"};
        // "select * from (Q) x where 1=0": the columns of Q's select list.
        const int from = sql.indexOf(" FROM ", 15);
        QString list = sql.mid(QString("select * from (SELECT ").size(), from - QString("select * from (SELECT ").size());
        QStringList cols;
        for (const QString &c : list.split(','))
            cols << c.trimmed();
        return cols;
    }
    QStringList asked;
};

class SQLEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AutocompleteDisabled = false;
        memo = std::make_unique<TSQLMemo>();
        list = std::make_unique<TSQLCompletionProposal>();
        list->InsertList = {"SELECT", "FROM", "WHERE"};
        editor = std::make_unique<CountingEditor>(memo.get(), "?", nullptr, list.get());
        editor->Tbls = {"PARTENERI", "GESTIUNI", "T"};
    }
    // Types the text key by key, as the user would.
    void type(const QString &text)
    {
        memo->setFocus();
        QTest::keyClicks(memo.get(), text);
    }
    QStringList complete(const QString &text)
    {
        memo->setPlainText(text);
        memo->moveCursor(QTextCursor::End);
        editor->SynCompletionProposalExecute();
        return list->ItemList;
    }
    std::unique_ptr<TSQLMemo> memo;
    std::unique_ptr<TSQLCompletionProposal> list;
    std::unique_ptr<CountingEditor> editor;
};

TEST_F(SQLEditorTest, TypedTextTeachesAliases)
{
    struct Case {
        const char *typed;
        QStringList aliases;
        int queries;
    } cases[] = {
        {"select * from PARTENERI ", {}, 0},
        {"select * from PARTENERI P ", {"P=PARTENERI"}, 0},
        {"select * from parteneri p where ", {"p=parteneri"}, 0},
        {"select * from (select COD, DEN from T) X,", {"X=LocalCOD,DEN,"}, 1},
        {"FOR R IN (select A from T) LOOP ", {"R=LocalA,"}, 1},
        {"FOR R IN (select A from T) loop ", {"R=LocalA,"}, 1},
        {"for R in (select A from T) LOOP ", {}, 0},
        {"select * from (select FAIL from T) Y ", {}, 1},
        {"select * from NECUNOSCUT N ", {}, 0},
        // Parentheses inside literals, quoted names and comments are no parentheses: the guard is never
        // commented out, and the ")" of a comment starts no sub-query.
        {"select x from (select '(' a from dual) q --) z where q.", {"q=Local'(' A,"}, 1},
        {"select * from (select \")\" A from T) Q ", {"Q=Local\")\" A,"}, 1},
        {"select * from (select A from T/* ) */) Q ", {"Q=LocalA,"}, 1},
        // A second statement inside the parentheses is never sent.
        {"select * from (select A from T; delete from T) Q ", {}, 0},
    };
    for (const Case &c : cases) {
        memo->clear();
        editor->Alias.clear();
        editor->asked.clear();
        type(c.typed);
        EXPECT_EQ(editor->Alias, c.aliases) << c.typed;
        EXPECT_EQ(editor->asked.size(), c.queries) << c.typed;
        for (const QString &q : editor->asked)
            EXPECT_TRUE(q.startsWith("select * from (SELECT ") && q.endsWith("\n) x where 1=0") && !q.contains("--")) << q.toStdString();
    }

    // A second mention of a known alias asks nothing again.
    memo->clear();
    editor->Alias.clear();
    editor->asked.clear();
    type("select * from (select COD from T) X, (select DEN from T) X ");
    EXPECT_EQ(editor->Alias, QStringList({"X=LocalCOD,"}));
    EXPECT_EQ(editor->asked.size(), 1);
}

TEST_F(SQLEditorTest, TheWholeTextScanAfterAPasteFindsEveryAlias)
{
    memo->setPlainText("select P.COD\r\nfrom PARTENERI P,GESTIUNI\tG\nwhere 1=1");
    editor->CheckAliases();
    EXPECT_EQ(editor->Alias, QStringList({"P=PARTENERI", "G=GESTIUNI"}));

    // Ctrl+V marks the paste; the change that follows scans again.
    editor->Alias = {"OLD=T"};
    QApplication::clipboard()->setText("from T Z ");
    memo->moveCursor(QTextCursor::End);
    memo->setFocus();
    QTest::keyClick(memo.get(), Qt::Key_V, Qt::ControlModifier);
    // Without a clipboard on this platform the paste is made by hand; the key has marked it either way.
    if (!memo->toPlainText().endsWith("from T Z "))
        memo->insertPlainText("from T Z ");
    EXPECT_FALSE(editor->AfterInsert);
    EXPECT_TRUE(editor->Alias.contains("Z=T"));
    EXPECT_FALSE(editor->Alias.contains("OLD=T"));

    // The designer's editor hands the scan to its owner.
    TSQLEditorX x(memo.get(), "?", nullptr, nullptr);
    int calls = 0;
    x.OnCheckAliases = [&] { ++calls; };
    x.Alias = {"K=T"};
    x.CheckAliases();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(x.Alias, QStringList({"K=T"}));
}

TEST_F(SQLEditorTest, CompletionOffersTablesColumnsOrTheDefaultList)
{
    editor->Alias = {"P=PARTENERI", "X=LocalCOD,DEN,", "E=J_ISTORIC"};
    EXPECT_EQ(complete("select P."), QStringList({"COD", "DENUMIRE", "CODFISCAL"}));
    EXPECT_EQ(editor->LastList, 1);
    EXPECT_EQ(editor->asked, QStringList({"select * from <owner>.PARTENERI WHERE 1=0"}));

    editor->asked.clear();
    EXPECT_EQ(complete("select x."), QStringList({"COD", "DEN"}));
    EXPECT_TRUE(editor->asked.isEmpty()) << "stored columns need no server";

    // A name that stands for a table outside the list (a work table, a view) is looked up as well.
    EXPECT_EQ(complete("select E."), QStringList({"ID", "DATA"}));
    EXPECT_EQ(editor->asked, QStringList({"select * from <owner>.J_ISTORIC WHERE 1=0"}));

    // A name neither in the table list nor standing for one is never sent to the server.
    editor->asked.clear();
    EXPECT_TRUE(complete("select N.").isEmpty());
    EXPECT_TRUE(complete("select (select 1 from dual).").isEmpty());
    EXPECT_TRUE(editor->asked.isEmpty());

    EXPECT_EQ(complete("select * from "), editor->Tbls);
    EXPECT_EQ(editor->LastList, 0);
    EXPECT_EQ(complete("select * from T where "), list->InsertList);
    EXPECT_EQ(editor->LastList, 2);
    EXPECT_EQ(complete("s"), list->InsertList);

    // While a list is shown it is not assigned again.
    list->ItemList = {"marcat"};
    EXPECT_EQ(complete("where "), QStringList({"marcat"}));

    // A word longer than 255 characters leaves the list as it was.
    list->ItemList = {"neschimbat"};
    EXPECT_EQ(complete("select " + QString(300, 'A') + "."), QStringList({"neschimbat"}));
}

TEST_F(SQLEditorTest, ListaStandsForTheTemporaryTableAndTheSwitchDetachesTheList)
{
    CountingEditor withTmp(memo.get(), "TMP_LISTA_7", nullptr, list.get());
    withTmp.Tbls << "PARTENERI";
    EXPECT_TRUE(withTmp.Tbls.contains("Lista"));
    memo->setPlainText("select Lista.");
    memo->moveCursor(QTextCursor::End);
    withTmp.SynCompletionProposalExecute();
    EXPECT_EQ(list->ItemList, QStringList({"ID", "VAL"}));
    EXPECT_EQ(withTmp.asked, QStringList({"select * from <owner>.TMP_LISTA_7 WHERE 1=0"}));

    EXPECT_TRUE(list->HasEditor(memo.get()));
    AutocompleteDisabled = true;
    TSQLMemo other;
    TSQLCompletionProposal otherList;
    CountingEditor off(&other, "?", nullptr, &otherList);
    EXPECT_FALSE(otherList.HasEditor(&other));
    AutocompleteDisabled = false;
}

TEST_F(SQLEditorTest, CtrlSpaceShowsTheListAndEnterInsertsTheChoice)
{
    editor->Alias = {"P=PARTENERI"};
    memo->resize(400, 200);
    memo->show();
    memo->setPlainText("select P.");
    memo->moveCursor(QTextCursor::End);
    memo->setFocus();
    QTest::keyClick(memo.get(), Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(list->Popup()->isVisible());
    EXPECT_EQ(list->Popup()->count(), 3);
    list->Popup()->setCurrentRow(1);
    QTest::keyClick(list->Popup(), Qt::Key_Return);
    EXPECT_FALSE(list->Popup()->isVisible());
    EXPECT_EQ(memo->toPlainText(), "select P.DENUMIRE");
}

TEST_F(SQLEditorTest, TheHighlighterMarksKeywordsTextsCommentsAndNumbers)
{
    memo->setPlainText("select 'from' -- where\n/* a\nselect */ 12 from");
    const auto formatAt = [&](int blockNo, int pos) {
        const QTextBlock b = memo->document()->findBlockByNumber(blockNo);
        for (const QTextLayout::FormatRange &r : b.layout()->formats())
            if (pos >= r.start && pos < r.start + r.length)
                return r.format;
        return QTextCharFormat();
    };
    const QColor keyword = formatAt(0, 0).foreground().color();
    EXPECT_EQ(formatAt(0, 0).fontWeight(), QFont::Bold);
    EXPECT_NE(formatAt(0, 8).foreground().color(), keyword) << "a keyword inside quotes is text";
    EXPECT_TRUE(formatAt(0, 17).fontItalic()) << "line comment";
    EXPECT_TRUE(formatAt(1, 0).fontItalic());
    EXPECT_TRUE(formatAt(2, 0).fontItalic()) << "a block comment goes on to the next line";
    EXPECT_FALSE(formatAt(2, 10).fontItalic());
    EXPECT_NE(formatAt(2, 10).foreground().color(), keyword);
    EXPECT_EQ(formatAt(2, 13).foreground().color(), keyword);
}

} // namespace
