#include "DesignToolHooks.h"

#include "DataSet.h"
#include "VexlDBMasterTable.h"

#include <QPointer>
#include <QWidget>

namespace {
DesignToolFactory g_toolFactory;
DesignSqlCursorHook g_sqlCursor;
ChooseFormHook g_chooseForm;
QPointer<QWidget> g_chooseAnchor;
} // namespace

void SetDesignToolFactory(DesignToolFactory factory) { g_toolFactory = std::move(factory); }

std::unique_ptr<IVexlDesignTool> CreateDesignTool(const TDesignToolArgs &args)
{
    return g_toolFactory ? g_toolFactory(args) : nullptr;
}

void SetDesignSqlCursorHook(DesignSqlCursorHook hook) { g_sqlCursor = std::move(hook); }

TVexlDataSet *CursorFromDesignSQL(TVexlDataSet *masterTable, int actionId, QString &title)
{
    title = QStringLiteral("?");
    if (g_sqlCursor)
        return g_sqlCursor(masterTable, actionId, title);
    // Without a replacement the document's own configured queries give the rows.
    if (auto *master = qobject_cast<TVexlDBMasterTable *>(masterTable))
        return master->CursorFromDesignSQL(actionId, title);
    return nullptr;
}

void SetChooseFormHook(ChooseFormHook hook) { g_chooseForm = std::move(hook); }

bool ExecuteChooseForm(const QString &caption, QList<TChooseItem> &items)
{
    return ExecuteChooseForm(caption, items, nullptr);
}

bool ExecuteChooseForm(const QString &caption, QList<TChooseItem> &items, QWidget *anchor)
{
    if (!g_chooseForm)
        return false;
    struct Anchored {
        QPointer<QWidget> was;
        ~Anchored() { g_chooseAnchor = was; }
    } restore{g_chooseAnchor};
    g_chooseAnchor = anchor;
    return g_chooseForm(caption, items);
}

QWidget *ChooseFormAnchor() { return g_chooseAnchor; }
