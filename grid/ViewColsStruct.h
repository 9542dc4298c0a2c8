#pragma once
// The catalogue of the view-columns designer: the view's own columns, the columns of the tables
// joined so far (both from the server's list procedures) and those of the sub-queries used as join
// sources; the tree that shows it, and the aliases it teaches the SQL editors.
#include "DataSet.h"
#include "ViewDesignFile.h"

#include <QString>
#include <QVector>

class QTreeWidget;
class QTreeWidgetItem;
class TSQLEditor;
class TVexlSQLConnection;

struct TCatalogRow {
    QString TABLA;   // the table or alias
    QString COLOANA; // alias "." column
    QString TIPCOL;
    int LUNGIME = 0;
};

// What a column node of the tree carries.
struct TSuplCol {
    QString Alias; // COLOANA with "." made "_"
    QString TipCol;
    int Sz = 0;
};

// The type name a sub-query's column shows with.
QString CatalogTypeName(TFieldType type);
// The length it shows with, at most 4000.
int CatalogLength(const TFieldDef &def);

class TViewColsCatalog {
public:
    TVexlSQLConnection *FConnection = nullptr;
    QString FViewName;
    QVector<TCatalogRow> tabCols;

    // Rebuilds the catalogue for the join rows. The view's own columns: a failure keeps what there was.
    // Joined tables: a failure passes on. Sub-queries: a failure is skipped on opening (fromButton
    // false) and passes on from the refresh button.
    void Build(const QVector<TViewJoinRow> &joins, bool fromButton);

    // Clears the tree and shows the catalogue: a root per TABLA, a child per column.
    void FillTree(QTreeWidget *tree) const;
    static TSuplCol SuplColOf(const QTreeWidgetItem *item);
    // The column row a double click on a column node adds; False for a root node.
    static bool ColumnRowFor(const QTreeWidgetItem *item, TViewColRow &row);

    // Teaches an SQL editor the aliases of the catalogue (sub-query joins scanned for their own).
    void CheckAliases(TSQLEditor *editor, const QVector<TViewJoinRow> &joins) const;

private:
    QVector<TCatalogRow> readWorkTable() const;
    void runProc(const QString &name, const QVariant &argument) const;
};
