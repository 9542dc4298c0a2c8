/*
 * Runs SQL on a PostgreSQL connection and turns the server's text replies into typed rows of a
 * TRowStore. Connect creates the one libpq connection that the methods share, so they refuse to
 * work before it. Named parameters are turned into positional ones and bound through BoundParams;
 * results come back as text, and StoreText converts each value by its column's type. Failures go
 * through raise, which reads off what is left of the reply before it throws, leaving the
 * connection ready for the next command. DescribeProc and CallProc are built on Open, so routine
 * calls follow the same path as queries.
 */
#include "PgDriver.h"

#include "SqlText.h"
#include "Trace.h"

#include <QCoreApplication>
#include <QThread>

#include <libpq-fe.h>
#include <libpq/libpq-fs.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
const char *const ConnectFailed = "Conexiunea la serverul PostgreSQL a esuat: ";

void noticeReceiver(void *, const PGresult *res)
{
    // Server notices (RAISE NOTICE in scripts) go to the trace, on the GUI thread only.
    QString text = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
    // libpq calls this on whichever thread is running the statement. The text is copied into the
    // queued call because the result belongs to libpq and is gone once this returns.
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        TraceLine(text);
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), [text] { TraceLine(text); }, Qt::QueuedConnection);
}

// Digits to int without allocation; false on anything else.
bool parseInt(const char *s, int len, qint64 &out)
{
    if (len <= 0)
        return false;
    int i = 0;
    bool neg = false;
    // A leading sign is stepped over and applied at the end: "-42" gathers 42 and gives -42. On
    // failure out is left untouched.
    if (s[0] == '-' || s[0] == '+') {
        neg = s[0] == '-';
        i = 1;
    }
    qint64 v = 0;
    for (; i < len; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
    }
    out = neg ? -v : v;
    return true;
}

// Reads exactly n characters and tests none of them, so the caller must have checked the length
// first: "2026" with n = 4 gives 2026.
int digits(const char *s, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 10 + (s[i] - '0');
    return v;
}

// "2026-12-17" (ISO) or "17.12.2026" (GERMAN) at s; false when neither.
// Days from 1970-01-01 of a proleptic Gregorian date of year 1 or later, checked as QDate checks
// it; the date columns of a large result pass here once a row, and QDate's calendar code cost more
// than the rest of the value's reading.
bool civilDays(int y, int m, int d, qint64 &days)
{
    static constexpr int MonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Refusing years below 1 also keeps yy at 0 or more, so the plain divisions below round down
    // as the era arithmetic needs.
    if (y < 1 || m < 1 || m > 12 || d < 1)
        return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > MonthDays[m - 1] + (m == 2 && leap ? 1 : 0))
        return false;
    // March-based year, so that the leap day ends it.
    const int yy = m <= 2 ? y - 1 : y;
    // The Gregorian calendar repeats every 400 years, or 146097 days. For 1970-01-01, yy is 1969,
    // era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 gives 0, the first day
    // of the count.
    const int era = yy / 400;
    const int yoe = yy - era * 400;
    // Counts days from 1 March, which is 0; January and February become months 10 and 11 of the
    // year before. 29 February 2000 gives 337 + 28 = 365, the last place in a leap year.
    const int doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    days = qint64(era) * 146097 + doe - 719468;
    return true;
}

// "yyyy-mm-dd", "dd.mm.yyyy" or "dd/mm/yyyy" at s: days from 1970-01-01.
bool parseDate(const char *s, int len, qint64 &days)
{
    // Ten characters cover the furthest index read below, so the separators and digits can be read
    // without further length tests.
    if (len < 10)
        return false;
    // The separators decide the order of the parts: "2026-12-17" and "17.12.2026" both reach
    // civilDays as 2026, 12, 17.
    if (s[4] == '-' && s[7] == '-')
        return civilDays(digits(s, 4), digits(s + 5, 2), digits(s + 8, 2), days);
    if ((s[2] == '.' && s[5] == '.') || (s[2] == '/' && s[5] == '/'))
        return civilDays(digits(s + 6, 4), digits(s + 3, 2), digits(s, 2), days);
    return false;
}

// "hh:mm:ss[.ffffff]" at s: microseconds of the day.
bool parseTimeUs(const char *s, int len, qint64 &us)
{
    if (len < 8 || s[2] != ':' || s[5] != ':')
        return false;
    // The seconds of the day fit an int, but their microseconds do not, hence the widening before
    // the multiplication.
    us = qint64((digits(s, 2) * 60 + digits(s + 3, 2)) * 60 + digits(s + 6, 2)) * 1000000;
    if (len > 9 && s[8] == '.') {
        // Short fractions are padded to six digits: ".25" reads 25 with n = 2, then four
        // multiplications make it 250000. Digits past the sixth are dropped.
        int frac = 0, n = 0;
        for (int i = 9; i < len && n < 6 && s[i] >= '0' && s[i] <= '9'; ++i, ++n)
            frac = frac * 10 + (s[i] - '0');
        while (n++ < 6)
            frac *= 10;
        us += frac;
    }
    return true;
}

// The same in milliseconds of the day, as a time column is kept.
bool parseTime(const char *s, int len, int &ms)
{
    qint64 us = 0;
    if (!parseTimeUs(s, len, us))
        return false;
    // Cuts rather than rounds: "12:30:15.9999" keeps 999 ms, so a time never moves on to the next
    // second.
    ms = int(us / 1000);
    return true;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The parallel arrays libpq takes for bound parameters, with entry i feeding $i+1. The values
// point into data, so the object must stay alive and unchanged until the libpq call has returned.
struct BoundParams {
    std::vector<QByteArray> data;
    std::vector<const char *> values;
    std::vector<int> lengths, formats;
    std::vector<Oid> types;

    void bind(const TVexlParams &params, const QStringList &names)
    {
        const int n = int(names.size());
        // Sized once before the loop, so the elements of data do not move while pointers into them
        // are collected.
        data.resize(size_t(n));
        values.assign(size_t(n), nullptr);
        lengths.assign(size_t(n), 0);
        formats.assign(size_t(n), 0);
        types.assign(size_t(n), 0);
        for (int i = 0; i < n; ++i) {
            const TVexlParam *p = params.FindParam(names[i]);
            // A parameter the caller did not supply is an error, while one supplied as null is
            // sent as NULL.
            if (!p)
                throw VexlException(QStringLiteral("Parametrul '%1' nu are valoare").arg(names[i]));
            // The null pointer left by assign is how libpq is told of an SQL NULL. An empty string
            // gets a real pointer below, so the two stay distinct.
            if (p->IsNull())
                continue;
            const QVariant &v = p->Value;
            QByteArray &b = data[size_t(i)];
            // Tested ahead of the switch because the id of a custom meta type is given at run time
            // and cannot be a case label.
            if (v.metaType() == QMetaType::fromType<TVexlTimeStamp>()) {
                b = v.value<TVexlTimeStamp>().ToText().toLatin1();
                values[size_t(i)] = b.constData();
                lengths[size_t(i)] = int(b.size());
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::QDate: b = v.toDate().toString(Qt::ISODate).toLatin1(); break;
            case QMetaType::QTime: b = v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1(); break;
            case QMetaType::QDateTime: b = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1(); break;
            case QMetaType::Bool: b = v.toBool() ? "true" : "false"; break;
            // Seventeen significant digits bring a double back unchanged; 0.1 travels as
            // 0.10000000000000001.
            case QMetaType::Double: b = QByteArray::number(v.toDouble(), 'g', 17); break;
            case QMetaType::QByteArray:
                b = v.toByteArray();
                // Bytes given for a text parameter are its UTF-8 text, sent as they are (no copy).
                if (p->DataType == TFieldType::Memo)
                    break;
                // Binary format: libpq then goes by the length, so zero bytes inside the value do
                // not end it. For the text values the length is ignored and the terminating zero
                // counts.
                formats[size_t(i)] = 1;
                types[size_t(i)] = 17; // bytea travels as its bytes
                break;
            default: b = v.toString().toUtf8(); break;
            }
            values[size_t(i)] = b.constData();
            lengths[size_t(i)] = int(b.size());
        }
    }
};

// The server type of a parameter of that data type; 0 (the server infers it) for text.
Oid declaredOid(TFieldType type)
{
    switch (type) {
    case TFieldType::SmallInt: return 21;
    case TFieldType::Integer: return 23;
    case TFieldType::LargeInt: return 20;
    case TFieldType::Float: return 701;
    case TFieldType::Decimal: return 1700;
    case TFieldType::Boolean: return 16;
    case TFieldType::Date: return 1082;
    case TFieldType::Time: return 1083;
    case TFieldType::DateTime: return 1114;
    case TFieldType::Blob: return 17;
    default: return 0;
    }
}

// Fills the store from one result's rows (the whole result or one row in single-row mode).
void appendRows(TRowStore &store, const PGresult *res)
{
    const int rows = PQntuples(res), cols = PQnfields(res);
    if (rows > 1) // a whole result says how many rows it holds; single rows do not
        store.reserve(store.rowCount() + rows);
    for (int r = 0; r < rows; ++r) {
        const int row = store.appendRow();
        for (int c = 0; c < cols; ++c) {
            // PQgetvalue gives an empty string for NULL as well, so only this test tells NULL from
            // an empty text. The cell is left as appendRow made it.
            if (PQgetisnull(res, r, c))
                continue;
            TPgDriver::StoreText(store, row, c, PQgetvalue(res, r, c), PQgetlength(res, r, c));
        }
    }
}

std::shared_ptr<TRowStore> storeFor(const PGresult *res)
{
    // The column descriptions come with a result even when it holds no rows, so an empty query
    // still gets a store with its columns.
    QVector<TFieldDef> defs;
    for (int c = 0; c < PQnfields(res); ++c)
        defs << PgFieldDef(QString::fromUtf8(PQfname(res, c)), PQftype(res, c), PQfmod(res, c));
    return std::make_shared<TRowStore>(defs);
}

// "{a,b,\"c d\"}" to its items.
QStringList pgArray(const QString &text)
{
    QStringList out;
    if (text.size() < 2)
        return out;
    const QString body = text.mid(1, text.size() - 2);
    QString cur;
    bool quoted = false;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char('\\') && i + 1 < body.size()) {
            // The character after a backslash is taken as it stands, so an escaped quote joins the
            // item instead of ending the quoted part, and an escaped backslash gives one.
            cur += body[++i];
        } else if (c == QLatin1Char(',') && !quoted) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last item has no comma after it and is added here. "{}" leaves an empty body and gives
    // an empty list, not a list of one empty item.
    if (!body.isEmpty())
        out << cur;
    return out;
}
} // namespace

// The column's type in the store chooses the reading. Numbers, dates and times that cannot be read
// are not set. Dates are kept in days, times in milliseconds and date-times in microseconds, so
// the units must not be mixed between cases.
void TPgDriver::StoreText(TRowStore &store, int row, int col, const char *s, int len)
{
    switch (store.defs()[col].type) {
    case TFieldType::SmallInt:
    case TFieldType::Integer:
    case TFieldType::LargeInt: {
        qint64 v;
        if (parseInt(s, len, v))
            store.setInt(row, col, v);
        break;
    }
    case TFieldType::Boolean: store.setInt(row, col, (len > 0 && s[0] == 't') ? 1 : 0); break;
    case TFieldType::Float: {
        // from_chars ignores the process locale (a decimal comma would cut strtod short).
        double v = 0;
        const auto r = std::from_chars(s, s + len, v);
        if (r.ec == std::errc())
            store.setDouble(row, col, v);
        else
            store.setDouble(row, col, QByteArray(s, len).toDouble()); // NaN, Infinity
        break;
    }
    case TFieldType::Date: {
        qint64 days;
        if (parseDate(s, len, days))
            store.setInt(row, col, days);
        break; // infinity and dates before Christ stay null
    }
    case TFieldType::Time: {
        int ms;
        if (parseTime(s, len, ms))
            store.setInt(row, col, ms);
        break;
    }
    case TFieldType::DateTime: {
        // The time starts after the ten characters of the date and one separator. "1970-01-02
        // 00:00:01" gives 1 * 86400000000 + 1000000 = 86401000000. A date alone, or with a time
        // that cannot be read, counts as midnight.
        qint64 days, us = 0;
        if (parseDate(s, len, days)) {
            if (len > 11)
                parseTimeUs(s + 11, len - 11, us);
            store.setInt(row, col, days * 86400000000LL + us);
        }
        break;
    }
    case TFieldType::Blob: {
        if (len >= 2 && s[0] == '\\' && s[1] == 'x') {
            // Two hex digits make a byte after the "\x" prefix: "\x4869" has length 6 and gives 2
            // bytes, 4 * 16 + 8 = 72 and 6 * 16 + 9 = 105.
            QByteArray b;
            b.resize((len - 2) / 2);
            for (int i = 0; i < b.size(); ++i)
                b[i] = char(hexValue(s[2 + 2 * i]) * 16 + hexValue(s[3 + 2 * i]));
            store.setText(row, col, b.constData(), int(b.size()));
        } else {
            // The escape form of bytea. PQunescapeBytea reads up to a terminating zero rather than
            // len, so s must be zero-terminated, as PQgetvalue's text is. The buffer it returns is
            // libpq's to free, after the store has taken the bytes.
            size_t n = 0;
            unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(s), &n);
            store.setText(row, col, reinterpret_cast<const char *>(raw), int(n));
            PQfreemem(raw);
        }
        break;
    }
    default: store.setText(row, col, s, len); break;
    }
}

TPgDriver::TPgDriver() = default;

TPgDriver::~TPgDriver()
{
    Disconnect();
}

void TPgDriver::Connect(const TConnectionParams &params)
{
    // An earlier connection is closed first, so m_conn is never overwritten while it still owns
    // one. If the new attempt fails, the driver is left disconnected.
    Disconnect();
    // Named parameters only: no value is ever spliced into a connection string.
    const struct { const char *ours, *libpq; } map[] = {
        {"Server", "host"}, {"Port", "port"}, {"DataBase", "dbname"}, {"User_Name", "user"},
        {"Password", "password"}, {"ApplicationName", "application_name"}, {"LoginTimeout", "connect_timeout"}};
    std::vector<QByteArray> keys, values;
    for (const auto &m : map) {
        const QString v = params.Value(QLatin1String(m.ours));
        // An empty setting is left out, and libpq then uses its own default for that keyword.
        if (v.isEmpty())
            continue;
        keys.emplace_back(m.libpq);
        values.emplace_back(v.toUtf8());
    }
    // The 15 second limit applies only when the caller has no LoginTimeout setting at all; a given
    // value has already been passed on by the loop.
    if (!params.Contains(QStringLiteral("LoginTimeout"))) {
        keys.emplace_back("connect_timeout");
        values.emplace_back("15");
    }
    // The texts sent and received here are converted as UTF-8, so the session encoding has to be
    // fixed whatever the server's default is.
    keys.emplace_back("client_encoding");
    values.emplace_back("UTF8");
    std::vector<const char *> k, v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    // libpq finds the end of both lists by a null keyword.
    k.push_back(nullptr);
    v.push_back(nullptr);
    // The final 0 keeps libpq from expanding the database name, so a name containing "=" is not
    // read as a connection string.
    PGconn *conn = PQconnectdbParams(k.data(), v.data(), 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        // A failed attempt still returns an object that must be finished. Its message is copied
        // first because PQfinish frees it.
        const QString msg = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQfinish(conn);
        throw TDriverError(QString::fromLatin1(ConnectFailed) + msg, QStringLiteral("08001"));
    }
    PQsetNoticeReceiver(conn, noticeReceiver, nullptr);
    // Set only once the connection is up, so a non-null m_conn means a connect has succeeded.
    m_conn = conn;
    resetTransactions();
}

void TPgDriver::Disconnect()
{
    // Calling this with nothing open is allowed; Connect and the destructor both rely on that.
    if (m_conn) {
        PQfinish(m_conn);
        m_conn = nullptr;
    }
    resetTransactions();
}

// PQstatus reports what libpq last saw and does not ask the server, so a broken link shows only
// after some call has failed on it.
bool TPgDriver::Connected() const
{
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

// Tests only that a connection object exists. On a link that has since broken the libpq call
// itself fails, and its message is what the caller gets.
void TPgDriver::checkConnected() const
{
    if (!m_conn)
        throw TDriverError(QStringLiteral("Conexiunea la server nu este deschisa"), QStringLiteral("08003"));
}

// Takes ownership of res and always throws. A null res means that no result exists, and the
// message then comes from the connection. The fields are copied before PQclear because they point
// into the result.
void TPgDriver::raise(PGresult *res)
{
    QString text, state, constraint;
    if (res) {
        text = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
        state = QString::fromUtf8(PQresultErrorField(res, PG_DIAG_SQLSTATE));
        constraint = QString::fromUtf8(PQresultErrorField(res, PG_DIAG_CONSTRAINT_NAME));
        PQclear(res);
    }
    if (text.isEmpty())
        text = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
    // Comes after the message is read, since fetching more results can change the connection's
    // error text.
    drain();
    TDriverError e(text, state);
    e.ConstraintName = constraint;
    throw e;
}

// libpq refuses a new command until PQgetResult has returned null, so what is left of the current
// one is read and dropped.
void TPgDriver::drain()
{
    while (PGresult *r = PQgetResult(m_conn))
        PQclear(r);
}

// Uses the simple protocol, which accepts several statements in one text but no bound values. Any
// rows the statements return are dropped.
void TPgDriver::ExecuteDirect(const QString &sql)
{
    checkConnected();
    if (!PQsendQuery(m_conn, sql.toUtf8().constData()))
        raise(nullptr);
    // Several statements: the first failure is the one reported, after the rest is read.
    PGresult *failed = nullptr;
    while (PGresult *r = PQgetResult(m_conn)) {
        const ExecStatusType st = PQresultStatus(r);
        // The first failure is kept uncleared for raise, which frees it; the other results are
        // freed here.
        if ((st == PGRES_FATAL_ERROR || st == PGRES_BAD_RESPONSE) && !failed)
            failed = r;
        else
            PQclear(r);
    }
    if (failed)
        raise(failed);
}

// The result belongs to the caller, who must clear it or hand it to raise. It can be null when
// libpq could not make one.
PGresult *TPgDriver::execParams(const QString &sql, const TVexlParams &params, QStringList *namesOut)
{
    checkConnected();
    const TSqlParamText conv = ConvertSqlParams(sql, true);
    BoundParams b;
    b.bind(params, conv.names);
    if (namesOut)
        *namesOut = conv.names;
    // The last 0 asks for results in text form, the form StoreText reads.
    return PQexecParams(m_conn, conv.sql.toUtf8().constData(), int(conv.names.size()), b.types.data(), b.values.data(),
                        b.lengths.data(), b.formats.data(), 0);
}

qint64 TPgDriver::Execute(const QString &sql, const TVexlParams &params)
{
    PGresult *res = execParams(sql, params);
    const ExecStatusType st = PQresultStatus(res);
    // Rows are accepted too, as from an INSERT with RETURNING, though only their count is used.
    // PQresultStatus reports a null result as a fatal error, so that case also goes to raise.
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        raise(res);
    // The count arrives as text: "3" gives 3, and the empty text of a command that counts nothing,
    // such as CREATE TABLE, gives 0.
    const qint64 n = QByteArray(PQcmdTuples(res)).toLongLong();
    PQclear(res);
    return n;
}

// Never returns null: a statement without a result set gives a store without columns. An error
// partway through throws, and the rows read until then are given up with the store.
std::shared_ptr<TRowStore> TPgDriver::Open(const QString &sql, const TVexlParams &params)
{
    checkConnected();
    const TSqlParamText conv = ConvertSqlParams(sql, true);
    BoundParams b;
    b.bind(params, conv.names);
    if (!PQsendQueryParams(m_conn, conv.sql.toUtf8().constData(), int(conv.names.size()), b.types.data(), b.values.data(),
                           b.lengths.data(), b.formats.data(), 0))
        raise(nullptr);
    // Row by row: the rows live once, in the store, never twice in memory.
    PQsetSingleRowMode(m_conn);
    std::shared_ptr<TRowStore> store;
    PGresult *failed = nullptr;
    while (PGresult *r = PQgetResult(m_conn)) {
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_SINGLE_TUPLE || st == PGRES_TUPLES_OK) {
            // The first result with columns shapes the store. In single-row mode a closing result
            // with no rows follows the last row, and for an empty query it is the only one, so the
            // columns are known even then.
            if (!store)
                store = storeFor(r);
            if (!failed)
                appendRows(*store, r);
        } else if (st != PGRES_COMMAND_OK && !failed) {
            failed = r;
            // Skips the PQclear below, because raise still needs this result after the loop.
            continue;
        }
        PQclear(r);
    }
    if (failed)
        raise(failed);
    if (!store)
        store = std::make_shared<TRowStore>(QVector<TFieldDef>{});
    return store;
}

// Prepares the statement once and runs it once per row, returning the sum of the rows affected. No
// transaction is started here: without one opened by the caller, rows that ran before a failure
// stay in effect.
qint64 TPgDriver::ExecuteArray(const QString &sql, const QVector<TVexlParams> &rows)
{
    checkConnected();
    const TSqlParamText conv = ConvertSqlParams(sql, true);
    // The parameters take the types their callers gave them: a value in a select list (the batch
    // update of the work tables) has no column to take its type from.
    std::vector<Oid> types(size_t(conv.names.size()), 0);
    // Only the first row is asked for types, so the later rows must hold values that fit them. A
    // type of 0 leaves the choice to the server.
    if (!rows.isEmpty())
        for (int i = 0; i < conv.names.size(); ++i)
            if (const TVexlParam *p = rows.first().FindParam(conv.names[i]))
                types[size_t(i)] = declaredOid(p->DataType);
    // The empty name is the session's unnamed statement, which the next unnamed prepare or
    // PQexecParams replaces. Nothing else may run on this connection until the loop is done.
    PGresult *prep = PQprepare(m_conn, "", conv.sql.toUtf8().constData(), int(types.size()), types.data());
    if (PQresultStatus(prep) != PGRES_COMMAND_OK)
        raise(prep);
    PQclear(prep);
    qint64 total = 0;
    for (const TVexlParams &p : rows) {
        BoundParams b;
        // The types that bind fills in are not used here, as they were settled at prepare time;
        // values, lengths and formats are taken per row.
        b.bind(p, conv.names);
        PGresult *res = PQexecPrepared(m_conn, "", int(conv.names.size()), b.values.data(), b.lengths.data(), b.formats.data(), 0);
        if (PQresultStatus(res) != PGRES_COMMAND_OK && PQresultStatus(res) != PGRES_TUPLES_OK)
            raise(res);
        total += QByteArray(PQcmdTuples(res)).toLongLong();
        PQclear(res);
    }
    return total;
}

// Overloads are not told apart: of several routines with the same name, the one with the lowest
// oid is described.
TProcDescription TPgDriver::DescribeProc(const QString &name)
{
    // "app.calc" splits into schema "app" and routine "calc". Without a dot the schema is empty,
    // and the query then looks only at routines visible on the search path.
    const QString schema = name.contains(QLatin1Char('.')) ? name.section(QLatin1Char('.'), 0, -2) : QString();
    const QString proc = name.section(QLatin1Char('.'), -1);
    TVexlParams q;
    q.Add(QStringLiteral("PROC"), proc);
    q.Add(QStringLiteral("SKEMA"), schema);
    // Unquoted names fold to lower case on the server; the match is case-blind like the callers' names.
    const QString sql = QStringLiteral(
        "select n.nspname, p.proname, p.prokind, p.prorettype::int, p.proretset, p.proargnames::text, "
        "p.proargmodes::text, coalesce(p.proallargtypes, p.proargtypes::oid[])::int[]::text "
        "from pg_catalog.pg_proc p join pg_catalog.pg_namespace n on n.oid = p.pronamespace "
        "where upper(p.proname) = upper(:PROC) and ((:SKEMA = '' and pg_catalog.pg_function_is_visible(p.oid)) "
        "or upper(n.nspname) = upper(:SKEMA)) order by p.oid limit 1");
    std::shared_ptr<TRowStore> rows = Open(sql, q);
    if (rows->rowCount() == 0)
        throw TDriverError(QStringLiteral("Procedura %1 nu exista pe server").arg(name), QStringLiteral("42883"));
    TProcDescription d;
    // Built from the names the server returned, quoted, so CallProc reaches the very spelling
    // found by the case-blind match.
    d.QualifiedName = QuoteIdentifier(rows->textAt(0, 0)) + QLatin1Char('.') + QuoteIdentifier(rows->textAt(0, 1));
    d.IsProcedure = rows->textAt(0, 2) == QLatin1String("p");
    const unsigned retType = unsigned(rows->intAt(0, 3));
    d.ReturnsRows = rows->intAt(0, 4) != 0;
    // Names, modes and types are parallel lists. The server leaves names null when no argument has
    // one, and modes null when all arguments are plain inputs, so the loop below supplies
    // defaults.
    const QStringList names = rows->isNull(0, 5) ? QStringList() : pgArray(rows->textAt(0, 5));
    const QStringList modes = rows->isNull(0, 6) ? QStringList() : pgArray(rows->textAt(0, 6));
    const QStringList types = rows->isNull(0, 7) ? QStringList() : pgArray(rows->textAt(0, 7));
    bool hasOut = false;
    for (const QString &m : modes)
        hasOut = hasOut || m == QLatin1String("o") || m == QLatin1String("b") || m == QLatin1String("t");
    // Only a function returning one plain value gets a RESULT parameter. With OUT arguments the
    // values come back as columns instead, and a set-returning function gives rows.
    if (!d.IsProcedure && !hasOut && retType != 2278 /* void */ && !d.ReturnsRows) {
        TVexlParam &r = d.Params.Add(QStringLiteral("RESULT"), {}, TParamType::ptResult);
        r.DataType = PgFieldDef({}, retType, -1).type;
    }
    for (int i = 0; i < types.size(); ++i) {
        const QString mode = i < modes.size() ? modes[i] : QStringLiteral("i");
        if (mode == QLatin1String("t"))
            continue; // columns of a returned table are rows, not parameters
        // An unnamed argument is called by its place: the second becomes "$2".
        const QString pname = i < names.size() && !names[i].isEmpty() ? names[i] : QStringLiteral("$%1").arg(i + 1);
        TParamType pt = TParamType::ptInput;
        if (mode == QLatin1String("o"))
            pt = TParamType::ptOutput;
        else if (mode == QLatin1String("b"))
            pt = TParamType::ptInputOutput;
        TVexlParam &p = d.Params.Add(pname, {}, pt);
        p.DataType = PgFieldDef({}, types[i].toUInt(), -1).type;
    }
    return d;
}

// For a function with input a, output b and in-out c, the call is SELECT * FROM f(:P0, :P2) and
// outs holds 1 and 2, so column 0 goes to b and column 1 to c. Rows are returned only for routines
// that return sets; otherwise values are written into params and the result is null.
std::shared_ptr<TRowStore> TPgDriver::CallProc(const TProcDescription &proc, TVexlParams &params)
{
    // Arguments by position, as the server lists them; a function's OUT parameters come back as columns.
    TVexlParams bound;
    QStringList args;
    QVector<int> outs; // indexes in params of values coming back, in column order
    int resultIndex = -1;
    for (int i = 0; i < proc.Params.Count(); ++i) {
        const TVexlParam &d = proc.Params[i];
        const TVexlParam *given = params.FindParam(d.Name);
        if (d.ParamType == TParamType::ptResult) {
            resultIndex = i;
            continue;
        }
        if (d.ParamType == TParamType::ptOutput) {
            // CALL wants a place for each OUT argument, filled with NULL, while a function call
            // leaves them out.
            if (proc.IsProcedure)
                args << QStringLiteral("NULL");
            outs << i;
            continue;
        }
        const QString bindName = QStringLiteral("P%1").arg(i);
        // Binding under made-up names keeps routine arguments such as "$1" out of the SQL text. An
        // argument the caller did not give is sent as NULL.
        bound.Add(bindName, given ? given->Value : QVariant()).DataType = d.DataType;
        args << QLatin1Char(':') + bindName;
        if (d.ParamType == TParamType::ptInputOutput)
            outs << i;
    }
    const QString call = proc.IsProcedure ? QStringLiteral("CALL %1(%2)").arg(proc.QualifiedName, args.join(QStringLiteral(", ")))
                         : (resultIndex >= 0 && !proc.ReturnsRows)
                             ? QStringLiteral("SELECT %1(%2)").arg(proc.QualifiedName, args.join(QStringLiteral(", ")))
                             : QStringLiteral("SELECT * FROM %1(%2)").arg(proc.QualifiedName, args.join(QStringLiteral(", ")));
    std::shared_ptr<TRowStore> rows = Open(call, bound);
    if (proc.ReturnsRows)
        return rows;
    if (rows->rowCount() > 0) {
        // A plain function result is the single column of the row. Otherwise the columns follow
        // the order of outs, and values for parameters the caller did not pass are dropped.
        if (resultIndex >= 0 && rows->columnCount() > 0) {
            if (TVexlParam *p = params.FindParam(proc.Params[resultIndex].Name))
                p->Value = rows->value(0, 0);
        } else {
            for (int k = 0; k < outs.size() && k < rows->columnCount(); ++k)
                if (TVexlParam *p = params.FindParam(proc.Params[outs[k]].Name))
                    p->Value = rows->value(0, k);
        }
    }
    return nullptr;
}

QString TPgDriver::EncryptPassword(const QString &password, const QString &user)
{
    checkConnected();
    // Naming the method spares libpq from asking the server which one it uses. The returned text
    // is libpq's memory and is freed after copying.
    char *verifier = PQencryptPasswordConn(m_conn, password.toUtf8().constData(), user.toUtf8().constData(), "scram-sha-256");
    if (!verifier)
        throw TDriverError(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed(), QString());
    const QString result = QString::fromUtf8(verifier);
    PQfreemem(verifier);
    return result;
}

quint32 TPgDriver::WriteLargeObject(const std::function<qint64(char *, qint64)> &read)
{
    checkConnected();
    // The object exists from here on, while the descriptor opened next lives only until the
    // transaction ends. After a failure it is the caller's rollback that removes the partly
    // written object.
    const Oid oid = lo_creat(m_conn, INV_READ | INV_WRITE);
    if (oid == InvalidOid)
        raise(nullptr);
    const int fd = lo_open(m_conn, oid, INV_WRITE);
    if (fd < 0)
        raise(nullptr);
    // One buffer of 1048576 bytes is reused for the pieces, which bounds the memory used and keeps
    // each count within an int.
    std::vector<char> buffer(size_t(1) << 20);
    for (;;) {
        const qint64 n = read(buffer.data(), qint64(buffer.size()));
        if (n < 0)
            throw TDriverError(QStringLiteral("Nu pot citi datele de trimis"), QString());
        if (n == 0)
            break;
        // Anything but the full count is a failure, so a short write cannot leave a gap in the
        // object.
        if (lo_write(m_conn, fd, buffer.data(), size_t(n)) != int(n))
            raise(nullptr);
    }
    if (lo_close(m_conn, fd) < 0)
        raise(nullptr);
    return quint32(oid);
}

// Meant to be called while another thread waits in a statement. PQcancel sends the request over a
// connection of its own, and the outcome is not reported here: a cancelled statement ends with an
// error in the call that runs it.
void TPgDriver::Cancel()
{
    if (!m_conn)
        return;
    if (PGcancel *c = PQgetCancel(m_conn)) {
        char err[256];
        PQcancel(c, err, sizeof err);
        PQfreeCancel(c);
    }
}
