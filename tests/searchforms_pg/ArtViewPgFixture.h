#pragma once
// The articles view the search-form suites work on: firma1.art on the throwaway PostgreSQL, edited
// through the document table firma1.tmp_art and the view's edit form. Each test works in a database
// of its own, made from the suite's schema; every question is answered unseen (Yes where offered)
// and copied to the trace, which is printed when a test fails.
#include "DbTestSupport.h"
#include "DbUtils.h"
#include "TestServer.h"
#include "VexlDBDataView.h"
#include "VexlDBMasterTable.h"
#include "VexlDBModule.h"
#include "VexlDBNavigator.h"
#include "VexlDBSearchGrid.h"
#include "VexlEditForm.h"
#include "VexlSearchBaseForm.h"

#include <QApplication>
#include <QPointer>

#include <iostream>
#include <memory>

// The view's edit form: its main source on the document table and the ready-made navigator bar.
class ArtEditForm : public TVexlDBEditForm {
public:
    ArtEditForm()
    {
        resize(420, 200);
        source = new TVexlDBDataSource(this);
        SetMainSource(source);
        nav = new TVexlDBDefNavigatorToolbar(this);
        nav->SetDataSource(source);
    }
    TVexlDBDataSource *source;
    TVexlDBDefNavigatorToolbar *nav;
};

class ArtViewPgTest : public RecordingTest {
protected:
    // Makes the test's database from schema (which creates firma1.art and firma1.tmp_art; the six
    // document routines of "art" are added) and the view "VwArt" on it, editable in every way.
    void SetUpArtView(const QString &database, const char *schema)
    {
        RecordingTest::SetUp();
        TVexlSQLConnection::SetDriverFactory(savedFactory); // the real drivers
        PostgresMode = true;
        ASSERT_TRUE(TestServerIsSet());
        ApplicationTag = 999; // a host without rights
        EditRightsEnabled = true;
        StopRecordingMessages();
        GuiApplication = true;
        UnattendedDialogs.AutoAnswer = true;

        db = std::make_unique<TestDatabase>(database);
        conn = db->connect();
        conn->ExecuteDirect(QString::fromUtf8(schema) + OneTableDocumentRoutines(QStringLiteral("art")), true);
        conn->ExecuteDirect("SET SEARCH_PATH TO PUBLIC, firma1", true);
        conn->Admin = "FIRMA1";
        MainConnection = conn.get();

        module = new TVexlDBModule(nullptr, conn.get());
        module->setObjectName("DmArt");
        table = new TVexlDBMasterTable(module);
        table->setObjectName("TblArt");
        table->SetConnection(conn.get());
        table->SetTableName("TMP_ART");
        info = new TVexlDBDataViewInfo(module);
        info->setObjectName("VwArt");
        info->ViewMode = vmQuery;
        info->SetCaption("Articole");
        info->Package = "PKG_ART";
        info->SetTable(table);
        info->EditMode = eoAdd | eoView | eoEdit | eoDelete;
        info->EditClass = [this](QObject *) -> QObject * {
            ++editorsMade;
            editor = new ArtEditForm;
            return editor.data();
        };
    }
    void TearDown() override
    {
        if (HasFailure())
            std::cerr << trace.all().toStdString() << std::endl;
        closeForm();
        if (props)
            delete props->SearchForm(); // the view forgets its search form, never frees it
        view.reset();
        delete module;
        MainConnection = nullptr;
        conn.reset();
        db.reset();
        UnattendedDialogs = TUnattendedDialogs();
        GuiApplication = false;
        EditRightsEnabled = false;
        ApplicationTag = 0;
        RecordingTest::TearDown();
    }
    // Frees the test's form. An extended form that lived beside the others takes a detailed view
    // along, which the definition owned all the time: the test then holds no view.
    void closeForm()
    {
        const QPointer<TVexlDBSQLTable> alive(view.get());
        form.reset();
        if (!alive) {
            (void)view.release();
            props = nullptr;
        }
    }
    // The first value of a query on the server; empty for no row or a null.
    QString scalar(const QString &sql)
    {
        auto rows = conn->OpenSQL(sql);
        return rows->rowCount() && !rows->isNull(0, 0) ? rows->value(0, 0).toString() : QString();
    }

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TVexlSQLConnection> conn;
    TVexlDBModule *module = nullptr;
    TVexlDBMasterTable *table = nullptr;
    TVexlDBDataViewInfo *info = nullptr;
    std::unique_ptr<TVexlDBSQLTable> view;
    TVexlDBDataViewProps *props = nullptr;
    std::unique_ptr<TVexlDBSearchBaseForm> form;
    QPointer<ArtEditForm> editor;
    int editorsMade = 0;
};
