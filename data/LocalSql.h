#pragma once
// SQL over rows that exist only in memory (the rows of a document being edited): data sets are
// registered under table names and queried with SQLite. The result stays open in Query.
#include "DataSet.h"

#include <QObject>

#include <memory>
#include <vector>

struct sqlite3;

class TLocalSQLMod : public QObject {
    Q_OBJECT
public:
    explicit TLocalSQLMod(QObject *owner = nullptr);
    ~TLocalSQLMod() override;

    // The whole data of source under the name (the rows are shared, not copied).
    void AddCursor(TVexlDataSet *source, const QString &numeTabela);
    // One row: the current record of source.
    void CloneCursor(TVexlDataSet *source, const QString &numeTabela);
    void ClearCursors();
    int CursorCount() const { return int(m_cursors.size()); }

    // Runs the text over the registered tables; a query's rows are left in Query. Errors pass on.
    // "Coalesce" is written as "Nvl", the engine's name for it.
    void RunSql(const QString &aSql, bool asCmd);
    TVexlMemTable Query;

private:
    struct Cursor {
        QString name;
        std::unique_ptr<TVexlDataSet> table;
    };
    void load();
    [[noreturn]] void fail(const QString &sql);
    std::vector<Cursor> m_cursors;
    sqlite3 *m_db = nullptr;
};
