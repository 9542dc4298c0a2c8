// The form actions on a throwaway database of their own: stand-ins of the work table and of the two
// routines of the administration schema keep the actions of each document type in a store table, so
// that an add and a save land there, the byte-order mark is dropped on the way and the reload shows the
// server's keys. A missing server fails.
#include "ActionsPgSchema.h"
#include "ActionsTestSupport.h"

#include "DocValidation.h"
#include "FrmCfgActions.h"
#include "TestServer.h"
#include "VexlDBSQLTable.h"
#include "VexlException.h"
#include "VexlSqlConnection.h"

#include <gtest/gtest.h>

class FormActionsPgTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateTextModules();
        PostgresMode = true;
        ASSERT_TRUE(TestServerIsSet());
        db = std::make_unique<TestDatabase>(QStringLiteral("vxfactions"));
        conn = db->connect();
        conn->ExecuteDirect(QString::fromLatin1(ActionsPgSchema), true);
        conn->ExecuteDirect(QStringLiteral("SET search_path TO vxfa, public"), true);
        conn->Admin = QStringLiteral("vxfa");
        MainConnection = conn.get();
    }
    void TearDown() override
    {
        MainConnection = nullptr;
        conn.reset();
        db.reset();
        ProgramFolderTest::TearDown();
    }
    QStringList store(const QString &where)
    {
        TVexlDBSQLTable q;
        q.SetConnection(conn.get());
        q.SetSQL("SELECT tipdoc || '/' || tip || '/' || tipsql || '/' || coalesce(id, 0) || '/[' || sqlite || ']/' || mesaj"
                 " FROM vxfa.cfgactions_store WHERE " + where + " ORDER BY codcfgactions");
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.Fields(0)->AsString();
        return out;
    }
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TVexlSQLConnection> conn;
};

TEST_F(FormActionsPgTest, AddSaveAndReloadThroughTheWorkTable)
{
    TVexlDBEditForm form;
    form.SetTag(1005);
    TFormActions actions;
    actions.Show(&form, nullptr);
    TVexlDBSQLTable *t = actions.TblActions;
    ASSERT_EQ(t->RecordCount(), 1);
    EXPECT_EQ(t->FieldByName("MESAJ")->AsString(), "vechi");

    actions.AddAction();
    t->FieldByName("TIP")->SetValue(cakImport);
    EXPECT_EQ(t->FieldByName("TIPSQL")->AsInteger(), cfgServer);
    t->FieldByName("ID")->SetValue(4001);
    t->FieldByName("SQLITE")->SetValue(" " + QString(QChar(0xFEFF)) + "select cod, cant" + QString(QChar(0xFEFF)) + " from linii \n");
    t->FieldByName("MESAJ")->SetValue("Import linii");
    actions.AddAction();
    t->FieldByName("TIPSQL")->SetValue(cfgLocal);
    t->FieldByName("SQLITE")->SetValue("select 3");
    t->FieldByName("MESAJ")->SetValue("Atentie");
    actions.Save();

    // The old row untouched (its blanks too), the new ones with the server's keys, the mark gone.
    EXPECT_EQ(store("tipdoc = 1005"), QStringList({"1005/1/2/7/[  select 1  ]/vechi",
                                                   "1005/4/2/4001/[select cod, cant from linii]/Import linii",
                                                   "1005/1/1/0/[select 3]/Atentie"}));
    EXPECT_EQ(store("tipdoc <> 1005"), QStringList({"1006/2/1/8/[select 2]/alt document"}));
    // The reload shows the rows as the server keeps them.
    ASSERT_EQ(t->RecordCount(), 3);
    for (t->First(); !t->Eof(); t->Next())
        EXPECT_GT(t->FieldByName("CODCFGACTIONS")->AsInteger(), 0);
    EXPECT_FALSE(t->UpdatesPending());

    // A delete and an edit go the same way; another document's actions stay.
    t->First();
    actions.DeleteAction();
    t->Locate("MESAJ", "Atentie");
    t->Edit();
    t->FieldByName("SQLITE")->SetValue("select 4");
    actions.Save();
    EXPECT_EQ(store("tipdoc = 1005"),
              QStringList({"1005/4/2/4001/[select cod, cant from linii]/Import linii", "1005/1/1/0/[select 4]/Atentie"}));
    EXPECT_EQ(store("tipdoc <> 1005").size(), 1);

    // A second surface on the form reads what was saved.
    TFormActions again;
    again.Show(&form, nullptr);
    EXPECT_EQ(again.TblActions->RecordCount(), 2);
}

TEST_F(FormActionsPgTest, AFailingRoutineStopsTheSaveAndKeepsTheRows)
{
    TVexlDBEditForm form;
    form.SetTag(1005);
    TFormActions actions;
    actions.Show(&form, nullptr);
    actions.AddAction();
    actions.TblActions->FieldByName("SQLITE")->SetValue("select 5");
    conn->ExecuteDirect("CREATE OR REPLACE FUNCTION vxfa.pkg_cfgtables_post_cfgactions() RETURNS void LANGUAGE plpgsql AS"
                        " $$ BEGIN RAISE EXCEPTION 'actiuni blocate'; END $$",
                        true);
    try {
        actions.Save();
        FAIL() << "the save went through";
    } catch (const VexlException &e) {
        EXPECT_TRUE(e.message().contains("actiuni blocate")) << e.message().toStdString();
    }
    EXPECT_EQ(store("tipdoc = 1005").size(), 1);
}
