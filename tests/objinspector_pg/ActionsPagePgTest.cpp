// The inspector's actions page on a throwaway database with stand-ins of the actions' routines: a row
// added and typed on the page (a byte-order mark pasted with its SQL) reaches the server's store with
// the inspector's Save, without the mark, and the page shows the rows read back with the server's keys.
// A missing server fails.
#include "ActionsPgSchema.h"
#include "ObjInspectorSupport.h"

#include "DocValidation.h"
#include "FrmCfgActions.h"
#include "TestServer.h"
#include "VexlButtons.h"
#include "VexlDBSQLTable.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

class ActionsPagePgTest : public ObjInspectorFixture {
protected:
    void SetUp() override
    {
        ObjInspectorFixture::SetUp();
        PostgresMode = true;
        ASSERT_TRUE(TestServerIsSet());
        db = std::make_unique<TestDatabase>(QStringLiteral("vxinspactions"));
        server = db->connect();
        server->ExecuteDirect(QString::fromLatin1(ActionsPgSchema), true);
        server->ExecuteDirect(QStringLiteral("SET search_path TO vxfa, public"), true);
        server->Admin = QStringLiteral("vxfa");
        server->VS.g_DenFirmaPresc = QStringLiteral("ALFA");
        MainConnection = server.get();
    }
    void TearDown() override
    {
        ObjInspectorFixture::TearDown();
        server.reset();
        db.reset();
    }
    QStringList store()
    {
        TVexlDBSQLTable q;
        q.SetConnection(server.get());
        q.SetSQL("SELECT tipdoc || '/' || tip || '/' || tipsql || '/[' || sqlite || ']/' || mesaj"
                 " FROM vxfa.cfgactions_store WHERE tipdoc = 1005 ORDER BY codcfgactions");
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.Fields(0)->AsString();
        return out;
    }
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TVexlSQLConnection> server;
};

TEST_F(ActionsPagePgTest, AddSaveAndReloadThroughTheInspectorsPage)
{
    auto f = liveForm();
    f->SetTag(1005);
    inspect(f.get(), [&](TDesignForm &, TFrmObjInspector &i) {
        TCfgActionsPage *page = i.ActionsPage;
        ASSERT_NE(page, nullptr);
        i.Tab->setCurrentIndex(1);
        ASSERT_EQ(i.Tab->currentIndex(), 1);
        TVexlDBSQLTable *t = i.Actions->TblActions;
        ASSERT_EQ(t->RecordCount(), 1);
        EXPECT_EQ(page->MemoS->toPlainText(), QStringLiteral("  select 1  "));

        page->btAddA->click();
        t->FieldByName("TIP")->SetValue(cakImport);
        EXPECT_EQ(page->LSQL->Caption(), QStringLiteral("SQL pe baza de date"));
        EXPECT_EQ(page->LMesaj->text(), QStringLiteral("Titlu macheta de import"));
        // Pasted after a line break (a leading mark never reaches the row, see the save test).
        page->MemoS->insertPlainText(QStringLiteral("\n") + QChar(0xFEFF) + QStringLiteral("select cod from linii "));
        t->FieldByName("MESAJ")->SetValue(QStringLiteral("Import linii"));
        i.BSave->click();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();

        // The old row as it was, the new one without the mark; the page shows the server's rows.
        EXPECT_EQ(store(), (QStringList{"1005/1/2/[  select 1  ]/vechi", "1005/4/2/[select cod from linii]/Import linii"}));
        ASSERT_EQ(t->RecordCount(), 2);
        for (t->First(); !t->Eof(); t->Next())
            EXPECT_GT(t->FieldByName("CODCFGACTIONS")->AsInteger(), 0);
        t->Last();
        EXPECT_EQ(page->MemoS->toPlainText(), QStringLiteral("select cod from linii"));
        EXPECT_EQ(page->LMesaj->text(), QStringLiteral("Titlu macheta de import"));
    });
}

} // namespace
