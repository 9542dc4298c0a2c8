#pragma once
// The search-form tests open one query view of a module over the recording driver's firm connection.
#include "DbTestSupport.h"
#include "DbUtils.h"
#include "Globals.h"
#include "TableFile.h"
#include "VexlDBDataView.h"
#include "VexlDBModule.h"

#include <memory>

// A view's rows as the recording driver answers them: the code field and DEN ("rand <code>"); with
// guard, a CannotBeDeleted field that guards code 101.
inline TableFileData rowsOf(const char *firstField, const QList<qint64> &codes, bool guard = false)
{
    TableFileData t;
    t.fields = {{firstField, TableFieldType::LargeInt, 0}, {"DEN", TableFieldType::String, 20}};
    if (guard)
        t.fields.append({"CannotBeDeleted", TableFieldType::Integer, 0});
    for (qint64 c : codes) {
        QVariantList row{c, QStringLiteral("rand %1").arg(c)};
        if (guard)
            row << QVariant(c == 101 ? 1 : 0);
        t.rows << row;
    }
    return t;
}

class SearchViewTest : public RecordingTest {
protected:
    void TearDown() override
    {
        view.reset();
        delete module;
        module = nullptr;
        conn.reset();
        RecordingTest::TearDown();
    }
    // The firm's connection becomes the main one; the view belongs to a new module of the given name.
    TVexlDBDataViewInfo *makeQueryView(const char *moduleName, const char *viewName, const char *sql, const char *caption)
    {
        conn = connect("FIRMA1");
        MainConnection = conn.get();
        module = new TVexlDBModule(nullptr, conn.get());
        module->setObjectName(moduleName);
        auto *info = new TVexlDBDataViewInfo(module);
        info->setObjectName(viewName);
        info->ViewMode = vmQuery;
        info->SQL()->SetText(sql);
        info->SetCaption(caption);
        return info;
    }
    // A view of def opened without edit rights (a view with rights needs its table, which these views
    // lack); def then holds the rights given.
    static TVexlDBSQLTable *viewWithoutRights(TVexlDBDataViewInfo *def, int ident, TVexlDBEditMode rights)
    {
        def->EditMode = 0;
        TVexlDBSQLTable *opened = def->GetView(ident);
        def->EditMode = rights;
        return opened;
    }
    std::unique_ptr<TVexlSQLConnection> conn;
    TVexlDBModule *module = nullptr;
    std::unique_ptr<TVexlDBSQLTable> view;
};

// The documents view of the module on a host without user rights, where the view's own edit rights decide.
class DocumentsViewTest : public SearchViewTest {
protected:
    void SetUp() override
    {
        SearchViewTest::SetUp();
        ApplicationTag = 999; // a host without rights
        EditRightsEnabled = true;
        info = makeQueryView("DmDoc", "VwDoc", "SELECT * FROM DOC", "Documente");
    }
    void TearDown() override
    {
        EditRightsEnabled = false;
        ApplicationTag = 0;
        SearchViewTest::TearDown();
    }
    TVexlDBDataViewInfo *info = nullptr;
};
