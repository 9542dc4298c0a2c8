#include "DesignToolHooks.h"

#include "DataSet.h"

namespace {
DesignToolFactory g_toolFactory;
DesignSqlCursorHook g_sqlCursor;
ChooseFormHook g_chooseForm;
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
    return g_sqlCursor ? g_sqlCursor(masterTable, actionId, title) : nullptr;
}

void SetChooseFormHook(ChooseFormHook hook) { g_chooseForm = std::move(hook); }

bool ExecuteChooseForm(const QString &caption, QList<TChooseItem> &items)
{
    return g_chooseForm ? g_chooseForm(caption, items) : false;
}
