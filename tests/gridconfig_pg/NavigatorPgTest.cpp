// The record navigator against the throwaway PostgreSQL: edit, save, cancel and delete of a document
// whose master table works through its server work table and procedures, and the refusal to edit a
// record whose code changed on the server (codes that differ only above 32 bits). A missing server is
// a failure.
#include "DataSet.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "TestServer.h"
#include "TextModules.h"
#include "VexlDBControls.h"
#include "VexlDBMasterTable.h"
#include "VexlException.h"
#include "VexlDBNavigator.h"
#include "VexlEditForm.h"
#include "VexlSqlConnection.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {
// A document kept in firma1.doc and edited through firma1.tmp_doc: the common routines, and its own post.
const char *const Schema = R"SQL(
CREATE SCHEMA firma1;
CREATE TABLE firma1.doc (cod bigint primary key, den varchar(60));
CREATE TABLE firma1.tmp_doc (LIKE firma1.doc);
INSERT INTO firma1.doc VALUES (7, 'Sapte'), (4294967303, 'Sapte peste 2^32');
CREATE PROCEDURE firma1.pkg_doc_sp_postrecords(p_insert numeric, INOUT p_id numeric) LANGUAGE plpgsql AS $$
DECLARE v_cod bigint;
BEGIN
  SELECT cod INTO v_cod FROM firma1.tmp_doc LIMIT 1;
  IF p_insert = 1 THEN
    SELECT coalesce(max(cod), 0) + 1 INTO v_cod FROM firma1.doc WHERE cod < 1000;
    INSERT INTO firma1.doc SELECT v_cod, den FROM firma1.tmp_doc LIMIT 1;
  ELSE
    UPDATE firma1.doc d SET den = t.den FROM firma1.tmp_doc t WHERE d.cod = v_cod;
  END IF;
  p_id := v_cod;
END $$;
)SQL";

class NavigatorPgTest : public ProgramFolderTest, protected MessageRecorder {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateTextModules();
        PostgresMode = true;
        ASSERT_TRUE(TestServerIsSet());
        RecordMessages();
        GuiApplication = true; // the dialogs answer through the recorder
        answerBy = AnswerYesWhenOffered;
        db = std::make_unique<TestDatabase>(QStringLiteral("vxnav"));
        conn = db->connect();
        conn->ExecuteDirect(QString::fromUtf8(Schema) + OneTableDocumentRoutines(QStringLiteral("doc")), true);
        conn->ExecuteDirect("SET SEARCH_PATH TO PUBLIC, firma1", true);
        conn->Admin = "FIRMA1";
        MainConnection = conn.get();

        master = std::make_unique<TVexlDBMasterTable>();
        master->setObjectName("TblDoc");
        master->SetConnection(conn.get());
        master->SetTableName("TMP_DOC");
        master->PackageName = "PKG_DOC";
        master->MasterRecordSource = [this] { return code; };

        form = std::make_unique<TVexlDBEditForm>();
        form->resize(400, 200);
        source = new TVexlDBDataSource(form.get());
        form->SetMainSource(source);
        nav = new TVexlDBDefNavigatorToolbar(form.get());
        nav->AfterOperation = [this](QObject *, TVexlDBNavigatorOperation op) { after << op; };
        form->show();
        QApplication::processEvents();
        source->SetDataSet(master.get());
        nav->SetDataSource(source);
        master->Open();
    }
    void TearDown() override
    {
        if (nav)
            nav->SetDataSource(nullptr);
        form.reset();
        master.reset();
        MainConnection = nullptr;
        conn.reset();
        db.reset();
        StopRecordingMessages();
        GuiApplication = false;
        TestMode = false;
        ProgramFolderTest::TearDown();
    }
    QString scalar(const QString &sql)
    {
        auto rows = conn->OpenSQL(sql);
        return rows->rowCount() && !rows->isNull(0, 0) ? rows->value(0, 0).toString() : QString();
    }

    qint64 code = 7;
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TVexlSQLConnection> conn;
    std::unique_ptr<TVexlDBMasterTable> master;
    std::unique_ptr<TVexlDBEditForm> form;
    TVexlDBDataSource *source = nullptr;
    TVexlDBDefNavigatorToolbar *nav = nullptr;
    QList<TVexlDBNavigatorOperation> after;
};
} // namespace

TEST_F(NavigatorPgTest, EditSaveAndCancelGoThroughTheServer)
{
    ASSERT_EQ(master->FieldByName("den")->AsString(), QStringLiteral("Sapte"));
    nav->BtnEdit()->Click();
    EXPECT_EQ(master->NetState(), TVexlDBNetState::dsNetEdit);
    EXPECT_TRUE(nav->BtnSave()->isVisibleTo(nav));
    master->FieldByName("den")->SetValue(QStringLiteral("Sapte bis"));
    nav->BtnSave()->Click();
    EXPECT_EQ(master->NetState(), TVexlDBNetState::dsNetBrowse);
    EXPECT_EQ(scalar("select den from firma1.doc where cod = 7"), QStringLiteral("Sapte bis"));
    EXPECT_TRUE(nav->BtnIesire()->isVisibleTo(nav));

    // A cancelled edit leaves the server's row and keeps the form open.
    nav->BtnEdit()->Click();
    master->FieldByName("den")->SetValue(QStringLiteral("nu"));
    nav->BtnRenunt()->Click();
    EXPECT_EQ(master->NetState(), TVexlDBNetState::dsNetBrowse);
    EXPECT_EQ(master->FieldByName("den")->AsString(), QStringLiteral("Sapte bis"));
    EXPECT_EQ(scalar("select den from firma1.doc where cod = 7"), QStringLiteral("Sapte bis"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(after, QList<TVexlDBNavigatorOperation>({nopEdit, nopPost, nopEdit, nopCancel}));
}

TEST_F(NavigatorPgTest, ARecordWhoseCodeChangedIsNotEdited)
{
    // The form shows the record above 2^32; meanwhile its place holds the record whose code has the
    // same low 32 bits.
    code = 4294967303LL;
    master->NetRefresh();
    ASSERT_EQ(master->Fields(0)->AsLargeInt(), 4294967303LL);
    code = 7;
    nav->BtnEdit()->Click();
    EXPECT_EQ(messages, QStringList({"Inregistrarea curenta nu este disponibila pentru editare"}));
    EXPECT_NE(master->NetState(), TVexlDBNetState::dsNetEdit);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(after.isEmpty());
}

TEST_F(NavigatorPgTest, DeleteRemovesTheDocumentAndDeletingANewOneCancelsIt)
{
    nav->BtnAdd()->Click();
    EXPECT_EQ(master->NetState(), TVexlDBNetState::dsNetInsert);
    nav->DoOperation(nopDelete);
    EXPECT_EQ(master->NetState(), TVexlDBNetState::dsNetBrowse);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(scalar("select count(*) from firma1.doc"), QStringLiteral("2"));

    form->show();
    nav->DoOperation(nopDelete);
    EXPECT_EQ(scalar("select count(*) from firma1.doc where cod = 7"), QStringLiteral("0"));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(after, QList<TVexlDBNavigatorOperation>({nopAppend, nopDelete, nopDelete}));
}

TEST_F(NavigatorPgTest, ANewDocumentIsSavedAndACancelledOneReportsCancelAppend)
{
    TestMode = true; // no question before the cancel; "Gata!" after each operation
    nav->BtnAdd()->Click();
    master->FieldByName("den")->SetValue(QStringLiteral("Nou"));
    nav->BtnSave()->Click();
    EXPECT_EQ(scalar("select den from firma1.doc where cod = 8"), QStringLiteral("Nou"));
    EXPECT_EQ(messages, QStringList({"Gata!", "Gata!"}));

    nav->BtnAdd()->Click();
    master->FieldByName("den")->SetValue(QStringLiteral("Renuntat"));
    nav->BtnRenunt()->Click();
    EXPECT_EQ(after.last(), nopCancelAppend);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(scalar("select count(*) from firma1.doc"), QStringLiteral("3"));
}

// Before a move or a cancel the bar asks whether the document changed. Asking writes what the user
// typed into the record and posts nothing: the record's checks wait for the save, an edit nobody
// typed into is no change, and a record whose checks fail can still be thrown away.
TEST_F(NavigatorPgTest, AskingWhetherTheDocumentChangedPostsNothing)
{
    auto *edit = new TVexlDBActiveEdit(form.get());
    edit->setGeometry(10, 60, 200, 24);
    edit->SetDataSource(source);
    edit->SetDataField(QStringLiteral("den"));
    edit->show();
    int checks = 0;
    master->BeforePost = [&](TVexlDataSet *) { ++checks; };

    // Nothing typed: the cancel asks nothing and runs no check.
    nav->BtnEdit()->Click();
    ASSERT_EQ(master->State(), TDataSetState::dsEdit);
    nav->BtnRenunt()->Click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(master->NetState(), TVexlDBNetState::dsNetBrowse);

    // Typed and not yet left: the move asks to save, and the save is the one post.
    nav->BtnEdit()->Click();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, QStringLiteral(" opt"));
    nav->BtnNext()->Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Scriem modificarile"))) << messages[0].toStdString();
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(scalar("select den from firma1.doc where cod = 7"), QStringLiteral("Sapte opt"));

    // Typed, and the record's check refuses it: the cancel still asks and throws the input away.
    clearMessages();
    master->BeforePost = [&](TVexlDataSet *) {
        ++checks;
        throw VexlException(QStringLiteral("Denumirea nu este acceptata"));
    };
    nav->BtnEdit()->Click();
    QTest::keyClicks(edit, QStringLiteral("x"));
    nav->BtnRenunt()->Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Renunti"))) << messages[0].toStdString();
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(master->NetState(), TVexlDBNetState::dsNetBrowse);
    EXPECT_EQ(master->FieldByName("den")->AsString(), QStringLiteral("Sapte opt"));
    EXPECT_EQ(scalar("select den from firma1.doc where cod = 7"), QStringLiteral("Sapte opt"));
}

// The save writes the document's work row back by the values it was read with: a moment the server
// keeps to the microsecond finds its row, and a row the server changed after it was read is told, the
// typed text kept for the user to see to.
TEST_F(NavigatorPgTest, ASaveFindsItsWorkRowByWhatWasReadAndTellsWhenTheRowChanged)
{
    conn->ExecuteDirect("ALTER TABLE firma1.doc ADD scris timestamp; ALTER TABLE firma1.tmp_doc ADD scris timestamp;"
                        "UPDATE firma1.doc SET scris = timestamp '2026-02-03 10:30:00.123456' WHERE cod = 7;",
                        true);
    master->Close();
    master->Open();
    auto *edit = new TVexlDBActiveEdit(form.get());
    edit->setGeometry(10, 60, 200, 24);
    edit->SetDataSource(source);
    edit->SetDataField(QStringLiteral("den"));
    edit->show();
    const auto typed = [&](const QString &text) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, text);
    };

    nav->BtnEdit()->Click();
    ASSERT_EQ(master->NetState(), TVexlDBNetState::dsNetEdit);
    typed(QStringLiteral(" bis"));
    nav->BtnSave()->Click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(master->NetState(), TVexlDBNetState::dsNetBrowse);
    EXPECT_EQ(scalar("select den || ' ' || to_char(scris, 'HH24:MI:SS.US') from firma1.doc where cod = 7"),
              QStringLiteral("Sapte bis 10:30:00.123456"));

    // The server changes the work row after the program read it.
    nav->BtnEdit()->Click();
    typed(QStringLiteral(" ter"));
    conn->ExecuteDirect("UPDATE firma1.tmp_doc SET scris = scris + interval '1 microsecond'", true);
    try {
        nav->BtnSave()->Click();
        ADD_FAILURE() << "saved";
    } catch (const VexlException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("NetUpdateRecord error"));
    }
    ASSERT_EQ(shown.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(shown[0].type, mtError);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Eroare ApplyUpdates"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("nu mai este in"))) << messages[0].toStdString();
    // The form stays in edit, its bar with Save and Cancel, the typed text in place.
    EXPECT_EQ(master->NetState(), TVexlDBNetState::dsNetEdit);
    EXPECT_EQ(master->State(), TDataSetState::dsEdit);
    EXPECT_TRUE(nav->BtnSave()->isVisibleTo(nav));
    EXPECT_TRUE(nav->BtnRenunt()->isVisibleTo(nav));
    EXPECT_EQ(edit->text(), QStringLiteral("Sapte bis ter"));
    EXPECT_EQ(scalar("select den from firma1.doc where cod = 7"), QStringLiteral("Sapte bis"));
    EXPECT_TRUE(form->isVisible());

    // Thrown away, the document is read again as the server holds it.
    clearMessages();
    nav->BtnRenunt()->Click();
    EXPECT_EQ(master->NetState(), TVexlDBNetState::dsNetBrowse);
    EXPECT_EQ(edit->text(), QStringLiteral("Sapte bis"));
    EXPECT_TRUE(nav->BtnEdit()->isVisibleTo(nav));
    EXPECT_EQ(master->ChangeCount(), 0);
}
