// The actions page of the inspector on a form that has a document type, its server on the recording
// driver: the page's grid, editors and buttons live on the inspector, a row added there goes to the
// server with the design's save and the page shows the rows read back; a refused save keeps both the
// rows and the design files as they were; keys typed into the action's SQL stay there.
#include "ObjInspectorSupport.h"

#include "ActionRowsTable.h"
#include "FrmCfgActions.h"
#include "VexlImageSource.h"
#include "RecordingDriver.h"
#include "VexlButtons.h"
#include "VexlDBControls.h"
#include "VexlDBGrid.h"
#include "VexlDBSQLTable.h"
#include "TestRecordingDriver.h"

#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

class ObjInspectorActions : public ObjInspectorFixture {
protected:
    void SetUp() override
    {
        ObjInspectorFixture::SetUp();
        CreateImageLibrary(); // the pictures of the page's buttons
        savedFactory = UseRecordingDriver(script);
        server = std::make_unique<TVexlSQLConnection>();
        server->Params.SetValue(QStringLiteral("DataBase"), QStringLiteral("vx"));
        server->Params.SetValue(QStringLiteral("User_Name"), QStringLiteral("admin"));
        server->Params.SetValue(QStringLiteral("Password"), QStringLiteral("S3cr3t!pw"));
        server->SetConnected(true);
        server->Admin = QStringLiteral("FIRMA1");
        server->VS.g_DenFirmaPresc = QStringLiteral("ALFA");
        MainConnection = server.get();
        script->ClearCalls();
    }
    void TearDown() override
    {
        ObjInspectorFixture::TearDown();
        server.reset();
        TVexlSQLConnection::SetDriverFactory(savedFactory);
    }
    // The form of document type 1005, its actions read from these rows.
    std::unique_ptr<FrmDesignProba> formWithActions(const QVector<QVariantList> &rows)
    {
        script->AddRows(QStringLiteral("SELECT * FROM TMP_CFGACTIONS"), actionRows(rows));
        auto f = liveForm();
        f->SetTag(1005);
        return f;
    }
    // What reached the server: calls, statements and queries, each as kind and the start of its text.
    QStringList sent() const
    {
        QStringList out;
        for (const TRecordedCall &c : script->Calls())
            if (c.Kind == "call" || c.Kind == "open" || c.Kind == "execute")
                out << c.Kind + " " + c.Sql.left(c.Kind == "execute" ? 26 : 60);
        return out;
    }
    QString generalFile() const { return ConfigFolder + QStringLiteral("FrmDesignProba_All.fds"); }

    std::shared_ptr<TRecordingScript> script = std::make_shared<TRecordingScript>();
    std::unique_ptr<TVexlSQLConnection> server;
    TDriverFactory savedFactory;
};

TEST_F(ObjInspectorActions, ThePageAddsAndTheInspectorsSaveSendsTheRowsAndReadsThemBack)
{
    auto f = formWithActions({{10, 1005, 2, 1, 7, "select 1 from dual", "Atentie"}});
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        TCfgActionsPage *page = i.ActionsPage;
        ASSERT_NE(page, nullptr);
        // The content lives on the inspector's second page: no window of its own.
        EXPECT_TRUE(i.PAction->isAncestorOf(page));
        EXPECT_FALSE(page->isWindow());
        EXPECT_EQ(s.TipDoc, 1005);
        i.resize(380, 820);
        i.Tab->setCurrentIndex(1);
        ASSERT_EQ(i.Tab->currentIndex(), 1);
        QApplication::processEvents();
        EXPECT_TRUE(page->GAct->isVisible());
        EXPECT_TRUE(page->MemoS->isVisible());
        EXPECT_EQ(page->MemoS->toPlainText(), QStringLiteral("select 1 from dual"));
        EXPECT_EQ(page->LMesaj->text(), QStringLiteral("Mesaj atentionare"));
        // The message shows its text while the form is designed (not the field's name).
        EXPECT_EQ(page->MMesaj->toPlainText(), QStringLiteral("Atentie"));

        // A new action added on the page, its SQL and message typed in the page's editors.
        TVexlDBSQLTable *t = i.Actions->TblActions;
        page->btAddA->click();
        EXPECT_EQ(t->FieldByName("CODCFGACTIONS")->AsInteger(), -1);
        EXPECT_EQ(page->GAct->SelColumn()->FieldName(), QStringLiteral("TIP"));
        page->MemoS->setFocus();
        QTest::keyClicks(page->MemoS, QStringLiteral("select 2 from dual"));
        EXPECT_EQ(t->FieldByName("SQLITE")->AsString(), QStringLiteral("select 2 from dual"));
        EXPECT_EQ(page->MMesaj->toPlainText(), QString());
        QTest::keyClicks(page->MMesaj, QStringLiteral("Verificare"));
        EXPECT_EQ(t->FieldByName("MESAJ")->AsString(), QStringLiteral("Verificare"));
        i.resize(380, 820);
        QApplication::processEvents();
        EXPECT_TRUE(i.grab().save(shotDir() + QStringLiteral("/inspector-actions.png")));

        // The inspector's Save sends the new row, posts, and reads the rows as the server now keeps them.
        script->AddRows(QStringLiteral("SELECT * FROM TMP_CFGACTIONS"),
                        actionRows({{10, 1005, 2, 1, 7, "select 1 from dual", "Atentie"},
                                    {31, 1005, 0, 1, 0, "select 2 from dual", "Verificare"}}));
        script->ClearCalls();
        i.BSave->click();
        EXPECT_EQ(sent(), (QStringList{"execute INSERT INTO TMP_CFGACTIONS", "call FIRMA1.PKG_CFGTABLES.POST_CFGACTIONS",
                                       "call FIRMA1.PKG_CFGTABLES.GET_CFGACTIONS", "open SELECT * FROM TMP_CFGACTIONS"}));
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
        EXPECT_TRUE(i.Salvat);
        EXPECT_TRUE(QFileInfo::exists(generalFile()));
        ASSERT_EQ(t->RecordCount(), 2);
        EXPECT_FALSE(t->UpdatesPending());
        t->Last();
        EXPECT_EQ(t->FieldByName("CODCFGACTIONS")->AsInteger(), 31);
        EXPECT_EQ(page->MemoS->toPlainText(), QStringLiteral("select 2 from dual"));
        EXPECT_EQ(page->MMesaj->toPlainText(), QStringLiteral("Verificare"));
        t->First();
        EXPECT_EQ(page->MemoS->toPlainText(), QStringLiteral("select 1 from dual"));
        EXPECT_EQ(page->MMesaj->toPlainText(), QStringLiteral("Atentie"));
    });
}

TEST_F(ObjInspectorActions, ARefusedSaveKeepsTheRowsAndWritesNoDesign)
{
    auto f = formWithActions({});
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        ASSERT_NE(i.ActionsPage, nullptr);
        i.ActionsPage->btAddA->click();
        i.Actions->TblActions->FieldByName("SQLITE")->SetValue(QStringLiteral("select 5"));
        mirror(s, "EdNume")->move(mirror(s, "EdNume")->pos() + QPoint(4, 0));
        script->AddError(QStringLiteral("INSERT INTO TMP_CFGACTIONS"),
                         TDriverError(QStringLiteral("ORA-20200: actiune refuzata"), QString(), 20200));
        script->ClearCalls();
        i.BSave->click();
        // Told once; nothing posted, no design file, the row still there for another try.
        EXPECT_EQ(messages.size(), 1);
        EXPECT_FALSE(sent().join(" ").contains("POST_CFGACTIONS"));
        EXPECT_FALSE(QFileInfo::exists(generalFile()));
        EXPECT_TRUE(i.Actions->TblActions->UpdatesPending());
        EXPECT_EQ(i.Actions->TblActions->RecordCount(), 1);
    });
}

TEST_F(ObjInspectorActions, KeysTypedIntoTheActionsTextsStayThere)
{
    auto f = formWithActions({{10, 1005, 2, 1, 7, "select 1 from dual", "Atentie"}});
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        i.Tab->setCurrentIndex(1);
        QApplication::setActiveWindow(&i);
        QApplication::processEvents();
        s.SetObjSelected(mirror(s, "EdNume"));
        for (QWidget *editor : {static_cast<QWidget *>(i.ActionsPage->MemoS), static_cast<QWidget *>(i.ActionsPage->MMesaj)}) {
            SCOPED_TRACE(editor->objectName().toStdString());
            editor->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), editor);
            // Esc, which the editors leave alone, neither selects the parent on the surface nor closes
            // the inspector.
            QTest::keyClick(editor, Qt::Key_Escape);
            EXPECT_EQ(s.Current(), mirror(s, "EdNume"));
            EXPECT_TRUE(i.isVisible());
            EXPECT_FALSE(i.HandleKey(Qt::Key_Left, Qt::ControlModifier));
            // Ctrl and Shift with the arrows move the caret and select the text, not the control.
            const QRect before = mirror(s, "EdNume")->geometry();
            QTest::keyClick(editor, Qt::Key_Left, Qt::ControlModifier);
            QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
            EXPECT_EQ(mirror(s, "EdNume")->geometry(), before);
            EXPECT_TRUE(static_cast<QPlainTextEdit *>(editor)->textCursor().hasSelection());
            EXPECT_EQ(mirror(s, "EdNume")->pos(), f->nume->pos());
        }
        // Elsewhere on the inspector the keys act on the surface.
        i.Grid->setFocus();
        EXPECT_TRUE(i.HandleKey(Qt::Key_Escape, Qt::NoModifier));
        EXPECT_EQ(s.Current(), mirror(s, "PMaster"));
    });
}

} // namespace
