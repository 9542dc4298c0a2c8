/*
 * Gathers column descriptions into tabCols and hands them on as tree nodes, design rows and editor
 * aliases. Build has to run first: server procedures fill a work table that is read back for the
 * view and the joined tables, while sub-queries are opened without rows and described from their
 * field definitions. FillTree turns the rows into nodes whose item data SuplColOf and ColumnRowFor
 * read back, and CheckAliases turns the same rows into name=table entries. These readers rely on
 * COLOANA starting with the alias and a dot, and on the rows of one TABLA standing together.
 */
#include "ViewColsStruct.h"

#include "Desktop.h"
#include "SQLEditor.h"
#include "VexlDBSQLTable.h"
#include "VexlDBStoredProc.h"
#include "VexlException.h"
#include "VexlSqlConnection.h"

#include <QSet>
#include <QTreeWidget>

#include <algorithm>

namespace {
// The order matters: FillTree opens a new root whenever TABLA changes, so unsorted rows would give
// one table several roots. readWorkTable takes the four fields by position.
const char *const kWorkTableSql = "SELECT TABLA, COLOANA, TIPCOL, LUNGIME FROM TMP_LIST_COLS order by TABLA, COLOANA";

// Item data roles under which FillTree stores what SuplColOf reads; they start at Qt::UserRole to
// keep clear of Qt's own roles.
enum { RoleAlias = Qt::UserRole, RoleTipCol, RoleSz };

// Restores the cursor when the scope ends, also when Build throws, but only if SetWaitCursor
// returned true.
struct CursorGuard {
    bool on = SetWaitCursor();
    ~CursorGuard()
    {
        if (on)
            RestoreCursor();
    }
};
} // namespace

// Types without a case, such as Boolean and Time, come out as VARCHAR2, while CatalogLength still
// gives them 2 and 4.
QString CatalogTypeName(TFieldType type)
{
    switch (type) {
    case TFieldType::SmallInt:
    case TFieldType::Integer:
    case TFieldType::Float:
    case TFieldType::Decimal:
        return QStringLiteral("NUMBER");
    case TFieldType::Date:
    case TFieldType::DateTime:
        return QStringLiteral("DATE");
    case TFieldType::Blob:
        return QStringLiteral("BLOB");
    case TFieldType::Memo:
        return QStringLiteral("NCLOB");
    default:
        return QStringLiteral("VARCHAR2"); // 64-bit integers too
    }
}

// Text takes its declared size, a decimal its precision, and most other types a fixed figure. The
// final cap turns a String of size 5000 into 4000; a Decimal without a precision gets 34.
int CatalogLength(const TFieldDef &def)
{
    int size = 0;
    switch (def.type) {
    case TFieldType::String:
    case TFieldType::Memo:
        size = def.size > 0 ? def.size : 4000; // unbounded text
        break;
    case TFieldType::SmallInt:
    case TFieldType::Boolean:
        size = 2;
        break;
    case TFieldType::Integer:
    case TFieldType::Date:
    case TFieldType::Time:
        size = 4;
        break;
    case TFieldType::LargeInt:
    case TFieldType::Float:
    case TFieldType::DateTime:
        size = 8;
        break;
    case TFieldType::Decimal:
        size = def.precision > 0 ? def.precision : 34;
        break;
    default:
        size = def.size;
    }
    return qMin(size, 4000);
}

QVector<TCatalogRow> TViewColsCatalog::readWorkTable() const
{
    TVexlDBSQLTable q;
    q.SetConnection(FConnection);
    q.SetSQL(QString::fromLatin1(kWorkTableSql));
    q.Open();
    QVector<TCatalogRow> rows;
    for (q.First(); !q.Eof(); q.Next())
        rows.append({q.Fields(0)->AsString(), q.Fields(1)->AsString(), q.Fields(2)->AsString(), q.Fields(3)->AsInteger()});
    q.Close();
    return rows;
}

// The argument goes to the first input or input-output parameter and the others keep what they
// had, so a procedure with no such parameter runs without it.
void TViewColsCatalog::runProc(const QString &name, const QVariant &argument) const
{
    TVexlDBStoredProc p;
    p.SetSqlConnection(FConnection);
    p.SetProcName(name);
    // The save name and the join list go to the server as values, whatever quotes they hold.
    for (int i = 0; i < p.Params.Count(); ++i) {
        if (p.Params[i].ParamType == TParamType::ptInput || p.Params[i].ParamType == TParamType::ptInputOutput) {
            p.Params[i].Value = argument;
            break;
        }
    }
    p.ExecProc();
}

void TViewColsCatalog::Build(const QVector<TViewJoinRow> &joins, bool fromButton)
{
    if (!FConnection)
        throw VexlException(QStringLiteral("Catalogul coloanelor nu are conexiune"));
    CursorGuard cursor;

    // The assignment comes last, so an exception in the procedure or in the read leaves tabCols
    // untouched. On success it replaces the whole list, joined columns of the previous Build
    // included, before new ones are added.
    try {
        runProc(QStringLiteral("pkg_list_Struct.adunaColoaneleXView"), FViewName);
        tabCols = readWorkTable();
    } catch (const std::exception &) {
        // The view's own columns stay as they were.
    }

    // Two table joins give a list such as CLIENTS C,ORDERS O. With no table joins, none of the
    // three procedures below runs.
    QStringList specs;
    for (const TViewJoinRow &j : joins)
        if (!j.TableName.isEmpty())
            specs << j.TableName.toUpper() + QLatin1Char(' ') + j.Alias.toUpper();
    if (!specs.isEmpty()) {
        runProc(QStringLiteral("Pkg_List_Struct.SetTableSpecRezerva"), specs.join(QLatin1Char(',')));
        runProc(QStringLiteral("pkg_list_struct.AdunaColoanele"), QVariant());
        runProc(QStringLiteral("pkg_list_struct.SetTableSpecFROMRezerva"), QVariant());
        tabCols += readWorkTable();
    }

    for (const TViewJoinRow &j : joins) {
        if (!j.TableName.isEmpty() || j.SQL.isEmpty())
            continue;
        try {
            // Only described: the outer condition keeps the sub-query from producing a row.
            TVexlDBSQLTable q;
            q.SetConnection(FConnection);
            q.SetSQL(QStringLiteral("select * from (") + j.SQL + QStringLiteral(") aPG  where 1 = 0"));
            q.Open();
            // The upper-cased alias serves both as TABLA and as the prefix of COLOANA, and
            // CheckAliases looks for that equality. Alias s with a field ID gives TABLA S and
            // COLOANA S.ID.
            const QString alias = j.Alias.toUpper();
            for (const TFieldDef &def : q.FieldDefs)
                tabCols.append({alias, alias + QLatin1Char('.') + def.name, CatalogTypeName(def.type), CatalogLength(def)});
            q.Close();
        } catch (const std::exception &) {
            if (fromButton)
                throw;
        }
    }
}

void TViewColsCatalog::FillTree(QTreeWidget *tree) const
{
    tree->clear();
    QTreeWidgetItem *root = nullptr;
    QString last;
    // Needed because last starts empty: a first row with an empty TABLA would otherwise match it
    // and leave root null.
    bool first = true;
    for (const TCatalogRow &row : tabCols) {
        if (first || row.TABLA != last) {
            root = new QTreeWidgetItem(tree, {row.TABLA});
            last = row.TABLA;
            first = false;
        }
        auto *child = new QTreeWidgetItem(root, {row.COLOANA});
        child->setData(0, RoleAlias, QString(row.COLOANA).replace(QLatin1Char('.'), QLatin1Char('_')));
        child->setData(0, RoleTipCol, row.TIPCOL.toUpper());
        child->setData(0, RoleSz, row.LUNGIME);
    }
}

TSuplCol TViewColsCatalog::SuplColOf(const QTreeWidgetItem *item)
{
    if (!item)
        return {};
    return {item->data(0, RoleAlias).toString(), item->data(0, RoleTipCol).toString(), item->data(0, RoleSz).toInt()};
}

// A node C.NAME gives the expression C.NAME, the alias C_NAME and the title NAME; without a dot
// the title stays empty. When the result is false, row is left unchanged.
bool TViewColsCatalog::ColumnRowFor(const QTreeWidgetItem *item, TViewColRow &row)
{
    if (!item || item->childCount() > 0 || !item->parent())
        return false;
    const QString caption = item->text(0);
    const int dot = caption.indexOf(QLatin1Char('.'));
    row = {caption, SuplColOf(item).Alias, dot < 0 ? QString() : caption.mid(dot + 1)};
    return true;
}

void TViewColsCatalog::CheckAliases(TSQLEditor *editor, const QVector<TViewJoinRow> &joins) const
{
    if (!editor || AutocompleteDisabled)
        return;
    try {
        QString previous;
        // A join alias means what the catalogue says now: an entry of an earlier pass for the same
        // name goes, one from this pass stays.
        QSet<QString> namedNow;
        for (const TCatalogRow &row : tabCols) {
            const QString prefix = row.COLOANA.section(QLatin1Char('.'), 0, 0);
            if (row.TABLA == prefix) {
                // A table joined under its own name gets here too, but it is not scanned unless
                // its join row holds SQL.
                for (const TViewJoinRow &j : joins) {
                    if (j.Alias.toUpper() == prefix && !j.SQL.isEmpty()) {
                        editor->ScanText(j.SQL);
                        break;
                    }
                }
            }
            const QString entry = prefix + QLatin1Char('=') + row.TABLA;
            // A table has a run of rows with the same entry, so equal neighbours are skipped; the
            // contains test below catches a pair that returns later.
            if (entry != previous) {
                const QString name = prefix.toUpper();
                // Old entries of a name are removed once per pass, so two tables under one prefix
                // both remain. The equals sign belongs to the compared head: clearing C= must not
                // touch CL=ORDERS.
                if (!namedNow.contains(name)) {
                    namedNow.insert(name);
                    const QString head = prefix + QLatin1Char('=');
                    editor->Alias.erase(std::remove_if(editor->Alias.begin(), editor->Alias.end(),
                                                       [&](const QString &e) { return e.startsWith(head, Qt::CaseInsensitive); }),
                                        editor->Alias.end());
                }
                if (!editor->Alias.contains(entry))
                    editor->Alias << entry;
            }
            previous = entry;
        }
    } catch (const std::exception &) {
    }
}
