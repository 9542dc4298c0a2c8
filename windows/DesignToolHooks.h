#pragma once
// What a data-entry form needs of the designer's design tool when it applies its design rows: the
// creation of a control of a kind on a parent and the handler that applies the current design row to
// a control. The designer registers a factory; until it does, a form keeps its declared look.
// Also the few other services of later parts that the design actions call: the rows of a document's
// SQL action and the shared check-list choice window.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;
class TVexlDataSet;
class TVexlMemTable;

class IVexlDesignTool {
public:
    virtual ~IVexlDesignTool() = default;
    // The kind's "New" operation: a new control of that kind on parent; nullptr for a kind that no
    // design row creates.
    virtual QWidget *NewControl(int kind, QWidget *parent) = 0;
    // The kind's "Init" operation: applies the source table's current row to the control; raises on failure.
    virtual void InitControl(int kind, QWidget *control) = 0;
    // The columns of a grid that a design row added.
    virtual void CreateGridColums(QWidget *grid) = 0;
};

// What the tool is created with.
struct TDesignToolArgs {
    QWidget *SourceForm = nullptr;
    TVexlMemTable *ControlsTbl = nullptr;
    TVexlMemTable *SourceTbl = nullptr;      // the rows to apply (its cursor is on the row being applied)
    TVexlMemTable *DestinationTbl = nullptr; // where the declared values of changed properties go
    bool LoadingFromDisk = true;
};

using DesignToolFactory = std::function<std::unique_ptr<IVexlDesignTool>(const TDesignToolArgs &args)>;
void SetDesignToolFactory(DesignToolFactory factory);
// A new tool, or nullptr while the designer has registered none.
std::unique_ptr<IVexlDesignTool> CreateDesignTool(const TDesignToolArgs &args);

// The rows of the SQL action aActionID of a document (its master table): a new data set owned by the
// caller, and the action's title in title. A registered hook replaces the master table's own
// CursorFromDesignSQL; anything else has no rows.
using DesignSqlCursorHook = std::function<TVexlDataSet *(TVexlDataSet *masterTable, int actionId, QString &title)>;
void SetDesignSqlCursorHook(DesignSqlCursorHook hook);
TVexlDataSet *CursorFromDesignSQL(TVexlDataSet *masterTable, int actionId, QString &title);

// The shared check-list choice window: one line per item, each checked as given; the caption on top.
// True when the user confirmed, with checked set to the state of each line. Without a window the
// choice is refused (nothing chosen).
struct TChooseItem {
    QString Text;
    bool Checked = true;
};
using ChooseFormHook = std::function<bool(const QString &caption, QList<TChooseItem> &items)>;
void SetChooseFormHook(ChooseFormHook hook);
bool ExecuteChooseForm(const QString &caption, QList<TChooseItem> &items);
// The same window opened below anchor (centred on the screen without one).
bool ExecuteChooseForm(const QString &caption, QList<TChooseItem> &items, QWidget *anchor);
// The control the window being opened goes below; nullptr for none.
QWidget *ChooseFormAnchor();
