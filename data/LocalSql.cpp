/*
 * Answers SQL over in-memory data sets by copying them into a private SQLite database that also
 * lives in memory. AddCursor and CloneCursor only queue named tables in m_cursors; each RunSql
 * then has load build a new database from that list, runs the text and copies the result rows into
 * Query. Tables must therefore be registered before RunSql, and they stay registered until
 * ClearCursors. What a command changes lasts only until the next RunSql and does not reach the
 * source data sets.
 */
#include "LocalSql.h"

#include "SqlText.h"
#include "VexlException.h"

#include <sqlite3.h>

namespace {
// Gives back the first argument that is not null, so NVL(NULL, 0, 5) is 0. With no arguments, or
// only nulls, the result is null.
void nvl(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL) {
            sqlite3_result_value(ctx, argv[i]);
            return;
        }
    sqlite3_result_null(ctx);
}

// The type name written here into CREATE TABLE is what typeOfDecl reads back from a result column.
// A name added or changed here must match its map, or the column comes back with another type.
const char *declType(TFieldType t)
{
    switch (t) {
    case TFieldType::SmallInt: return "SMALLINT";
    case TFieldType::Integer: return "INTEGER";
    case TFieldType::LargeInt: return "BIGINT";
    case TFieldType::Boolean: return "BOOLEAN";
    case TFieldType::Float: return "FLOAT";
    case TFieldType::Decimal: return "DECIMAL";
    case TFieldType::Date: return "DATE";
    case TFieldType::Time: return "TIME";
    case TFieldType::DateTime: return "DATETIME";
    case TFieldType::Blob: return "BLOB";
    case TFieldType::Memo: return "MEMO";
    default: return "VARCHAR";
    }
}

// The inverse of declType. An expression column has no declared type, so decl is empty, no name
// matches and the kind of value decides: a COUNT(*) becomes LargeInt, a computed text or a null
// becomes Memo.
TFieldType typeOfDecl(const QString &decl, int valueType)
{
    const QString d = decl.toUpper();
    const struct { const char *name; TFieldType type; } map[] = {
        {"SMALLINT", TFieldType::SmallInt}, {"INTEGER", TFieldType::Integer}, {"BIGINT", TFieldType::LargeInt},
        {"BOOLEAN", TFieldType::Boolean},   {"FLOAT", TFieldType::Float},     {"DECIMAL", TFieldType::Decimal},
        {"DATETIME", TFieldType::DateTime}, {"DATE", TFieldType::Date},       {"TIME", TFieldType::Time},
        {"BLOB", TFieldType::Blob},         {"MEMO", TFieldType::Memo},       {"VARCHAR", TFieldType::String}};
    for (const auto &m : map)
        if (d == QLatin1String(m.name))
            return m.type;
    switch (valueType) {
    case SQLITE_INTEGER: return TFieldType::LargeInt;
    case SQLITE_FLOAT: return TFieldType::Float;
    case SQLITE_BLOB: return TFieldType::Blob;
    default: return TFieldType::Memo;
    }
}

// Binds one cell to parameter i, counted from 1. Dates and times go as ISO text, which sorts in
// time order and is parsed back by columnValue, so the formats in both must agree. Decimal takes
// the default branch as text; the numeric affinity of a DECIMAL column turns "12.50" into the
// number 12.5 when it is stored.
void bindValue(sqlite3_stmt *st, int i, TFieldType t, const QVariant &v)
{
    if (v.isNull()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (t) {
    case TFieldType::SmallInt:
    case TFieldType::Integer:
    case TFieldType::LargeInt:
    case TFieldType::Boolean: sqlite3_bind_int64(st, i, v.toLongLong()); break;
    case TFieldType::Float: sqlite3_bind_double(st, i, v.toDouble()); break;
    // SQLITE_TRANSIENT makes SQLite take its own copy. The temporary byte array is gone at the end
    // of this statement, before the row is inserted.
    case TFieldType::Date: sqlite3_bind_text(st, i, v.toDate().toString(Qt::ISODate).toUtf8().constData(), -1, SQLITE_TRANSIENT); break;
    case TFieldType::Time: sqlite3_bind_text(st, i, v.toTime().toString(Qt::ISODateWithMs).toUtf8().constData(), -1, SQLITE_TRANSIENT); break;
    case TFieldType::DateTime:
        sqlite3_bind_text(st, i, v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8().constData(), -1, SQLITE_TRANSIENT);
        break;
    case TFieldType::Blob: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: sqlite3_bind_text(st, i, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT); break;
    }
}

// The stored kind of the value decides first; the column type t matters only for text, to turn it
// back into a date or time. For a Date column "2024-03-05 14:30:00.000" gives 2024-03-05, since
// only the first 10 characters are read.
QVariant columnValue(sqlite3_stmt *st, int c, TFieldType t)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_NULL: return QVariant();
    case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(st, c));
    case SQLITE_FLOAT: return sqlite3_column_double(st, c);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
    default: {
        const QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
        if (t == TFieldType::Date)
            return QDate::fromString(s.left(10), Qt::ISODate);
        if (t == TFieldType::Time)
            return QTime::fromString(s, Qt::ISODateWithMs);
        if (t == TFieldType::DateTime)
            return QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        return s;
    }
    }
}
} // namespace

TLocalSQLMod::TLocalSQLMod(QObject *owner) : QObject(owner) {}

TLocalSQLMod::~TLocalSQLMod()
{
    Query.Close();
    ClearCursors();
    if (m_db)
        sqlite3_close(m_db);
}

void TLocalSQLMod::AddCursor(TVexlDataSet *source, const QString &numeTabela)
{
    m_cursors.push_back({numeTabela, std::unique_ptr<TVexlDataSet>(source->CloneCursor())});
}

// Copies the values now, so later edits of source do not show in this table. With no current
// record the table is still registered with its columns and no rows, and a query that names it
// still runs.
void TLocalSQLMod::CloneCursor(TVexlDataSet *source, const QString &numeTabela)
{
    auto t = std::make_unique<TVexlMemTable>();
    t->CopyStructure(*source);
    t->Open();
    if (source->RecNo() > 0) {
        t->Append();
        for (int i = 0; i < source->FieldCount() && i < t->FieldCount(); ++i)
            t->Fields(i)->SetValue(source->Fields(i)->Value());
        t->Post();
    }
    m_cursors.push_back({numeTabela, std::move(t)});
}

void TLocalSQLMod::ClearCursors()
{
    m_cursors.clear();
}

// The SQL text follows SQLite's message, as in "no such column: X [SELECT X FROM T]". The message
// is read from m_db, so the connection must still be open here.
void TLocalSQLMod::fail(const QString &sql)
{
    throw VexlException(QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral(" [") + sql + QLatin1Char(']'));
}

// Starts from an empty database each time, so the tables match the present m_cursors and nothing
// is left of an earlier run.
void TLocalSQLMod::load()
{
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
    if (sqlite3_open(":memory:", &m_db) != SQLITE_OK)
        fail(QStringLiteral("open"));
    // The argument count -1 accepts any number of arguments. RunSql rewrites Coalesce to Nvl, and
    // Coalesce may have more than two.
    sqlite3_create_function(m_db, "NVL", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nvl, nullptr, nullptr);
    // One transaction spans the whole load; otherwise every INSERT would be a transaction of its
    // own.
    sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
    for (const Cursor &c : m_cursors) {
        TVexlDataSet *ds = c.table.get();
        QStringList cols, marks;
        for (int i = 0; i < ds->FieldCount(); ++i) {
            cols << QuoteIdentifier(ds->Fields(i)->FieldName()) + QLatin1Char(' ') + QLatin1String(declType(ds->Fields(i)->DataType()));
            marks << QStringLiteral("?");
        }
        // A later table of the same name takes the place of the earlier one.
        const QString drop = QStringLiteral("DROP TABLE IF EXISTS ") + QuoteIdentifier(c.name);
        const QString create = QStringLiteral("CREATE TABLE ") + QuoteIdentifier(c.name) + QLatin1Char('(') + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
        if (sqlite3_exec(m_db, drop.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_exec(m_db, create.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(create);
        const QString insert = QStringLiteral("INSERT INTO ") + QuoteIdentifier(c.name) + QStringLiteral(" VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, insert.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            fail(insert);
        // Records are numbered from 1, fields from 0 and SQLite parameters from 1. sqlite3_reset
        // keeps the old bindings, so every column is bound again for each row, nulls included.
        for (int r = 1; r <= ds->RecordCount(); ++r) {
            for (int i = 0; i < ds->FieldCount(); ++i)
                bindValue(st, i + 1, ds->Fields(i)->DataType(), ds->ValueAt(r, i));
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
}

void TLocalSQLMod::RunSql(const QString &aSql, bool asCmd)
{
    Query.Close();
    load();
    const QString sql = ReplaceMarker(aSql, QStringLiteral("Coalesce"), QStringLiteral("Nvl"));
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        fail(sql);
    const int cols = sqlite3_column_count(st);
    // Rows are gathered first because Query can be opened only once its field types are known, and
    // those may depend on the first row.
    std::vector<QVariantList> rows;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QVariantList r;
        // SQLITE_NULL as the value kind makes an expression column a Memo here, so its text stays
        // text: the MAX of a date column arrives as a string.
        for (int c = 0; c < cols; ++c)
            r << columnValue(st, c, typeOfDecl(QString::fromUtf8(sqlite3_column_decltype(st, c)), SQLITE_NULL));
        rows.push_back(r);
        if (rows.size() == 1) {
            // Expression columns have no declared type: the first row's values tell.
            Query.FieldDefs.clear();
            for (int c = 0; c < cols; ++c)
                Query.FieldDefs.append({QString::fromUtf8(sqlite3_column_name(st, c)),
                                        typeOfDecl(QString::fromUtf8(sqlite3_column_decltype(st, c)), sqlite3_column_type(st, c))});
        }
    }
    if (rc != SQLITE_DONE) {
        // sqlite3_finalize reports the failed step's error again, so fail still finds the message
        // afterwards.
        sqlite3_finalize(st);
        fail(sql);
    }
    // With no rows there is no value to judge by. Expression columns become Memo, and Query still
    // opens with the right column names.
    if (rows.empty()) {
        Query.FieldDefs.clear();
        for (int c = 0; c < cols; ++c)
            Query.FieldDefs.append({QString::fromUtf8(sqlite3_column_name(st, c)),
                                    typeOfDecl(QString::fromUtf8(sqlite3_column_decltype(st, c)), SQLITE_TEXT)});
    }
    sqlite3_finalize(st);
    // A command has run to its end by now; Query stays closed.
    if (asCmd)
        return;
    Query.Open();
    Query.DisableControls();
    for (const QVariantList &r : rows) {
        Query.Append();
        for (int c = 0; c < cols; ++c)
            Query.Fields(c)->SetValue(r[c]);
        Query.Post();
    }
    Query.CommitUpdates();
    Query.First();
    Query.EnableControls();
}
