/*
 * Runs SQL on an Oracle server through the client library's C interface (OCI), reached through
 * m_api. Execute, Open, ExecuteDirect and CallProc all lead to run, which prepares, binds,
 * executes, fetches and releases one statement. The environment and error handles are made once
 * and kept across reconnects, while the session m_svc exists only between Connect and Disconnect.
 * OCI status codes become TDriverError in check. DescribeProc reads a procedure's arguments from
 * the server's dictionary, and CallProc builds a PL/SQL block from that description.
 */
#include "OracleDriver.h"

#include "OciLibrary.h"
#include "SqlText.h"
#include "VexlSqlConnection.h"

#include <QDate>
#include <QDateTime>

#include <vector>

using namespace oci;

namespace {
constexpr int TextBuffer = 32768; // one value of a text column or parameter
constexpr int LobPiece = 65536;   // a large object goes to the server in pieces of this size

// One parameter of a statement. OCI is given the addresses of buf, date, ind and lob at bind time
// and uses them at execution, so a Bound must not move or be destroyed in between. An ind of -1
// means null, in both directions.
struct Bound {
    QByteArray name;
    std::vector<char> buf;
    Date date{};
    sb2 ind = 0;
    ub2 len = 0;
    bool isDate = false;
    void *lob = nullptr; // a temporary LOB, freed after the statement
};
} // namespace

TOracleDriver::TOracleDriver() = default;

TOracleDriver::~TOracleDriver()
{
    Disconnect();
    if (m_api) {
        if (m_err)
            m_api->HandleFree(m_err, HTYPE_ERROR);
        if (m_env)
            m_api->HandleFree(m_env, HTYPE_ENV);
    }
}

// NO_DATA passes as success, so a fetch loop has to test for the end of the rows itself before
// calling this.
void TOracleDriver::check(int status)
{
    if (status == SUCCESS || status == SUCCESS_WITH_INFO || status == NO_DATA)
        return;
    sb4 code = 0;
    OraText buf[3072] = {0};
    if (m_err)
        m_api->ErrorGet(m_err, 1, nullptr, &code, buf, sizeof buf, HTYPE_ERROR);
    // The client's own text ("ORA-02292: ...") and its number: callers match on the number.
    throw TDriverError(QString::fromUtf8(reinterpret_cast<const char *>(buf)).trimmed(), QString(), int(code));
}

// Calling it on an open connection first ends the old session. If the logon fails, m_svc stays
// null and checkConnected refuses later statements.
void TOracleDriver::Connect(const TConnectionParams &params)
{
    Disconnect();
    QString missing;
    m_api = LoadOracleClient(&missing);
    if (!m_api)
        throw TDriverError(QString(DbText("mlClientulOracleNuAFostGasitS")).replace(QStringLiteral("%s"), missing));
    if (!m_env) {
        // Both character sets are UTF-8, which is why texts go out with toUtf8 and come back with
        // fromUtf8. THREADED allows the handles to be used from more than one thread, as when
        // Cancel is called while another thread waits in run.
        if (m_api->EnvNlsCreate(&m_env, THREADED, nullptr, nullptr, nullptr, nullptr, 0, nullptr, CHARSET_AL32UTF8,
                                CHARSET_AL32UTF8) != SUCCESS)
            throw TDriverError(QStringLiteral("Clientul Oracle nu a putut fi initializat"));
        m_api->HandleAlloc(m_env, reinterpret_cast<void **>(&m_err), HTYPE_ERROR, 0, nullptr);
    }
    // The database is a connect descriptor, "server:port/service" or a TNS alias.
    QString db = params.Value(QStringLiteral("DataBase"));
    const QString server = params.Value(QStringLiteral("Server"));
    // Server "db1", Port "1521" and DataBase "SALES" give "db1:1521/SALES"; without a port it is
    // "db1/SALES". A DataBase that already has a slash is taken as complete and Server is ignored.
    if (!server.isEmpty() && !db.contains(QLatin1Char('/')))
        db = server + (params.Value(QStringLiteral("Port")).isEmpty() ? QString() : QLatin1Char(':') + params.Value(QStringLiteral("Port"))) +
             QLatin1Char('/') + db;
    const QByteArray user = params.Value(QStringLiteral("User_Name")).toUtf8(), pass = params.Value(QStringLiteral("Password")).toUtf8(),
                     dbb = db.toUtf8();
    Handle *svc = nullptr;
    check(m_api->Logon2(m_env, m_err, &svc, reinterpret_cast<const OraText *>(user.constData()), ub4(user.size()),
                        reinterpret_cast<const OraText *>(pass.constData()), ub4(pass.size()),
                        reinterpret_cast<const OraText *>(dbb.constData()), ub4(dbb.size()), DEFAULT));
    m_svc = svc;
    resetTransactions();
}

void TOracleDriver::Disconnect()
{
    if (m_svc && m_api) {
        m_api->Logoff(m_svc, m_err);
        m_svc = nullptr;
    }
    resetTransactions();
}

void TOracleDriver::checkConnected() const
{
    if (!m_svc)
        throw TDriverError(QStringLiteral("Conexiunea la server nu este deschisa"));
}

Handle *TOracleDriver::prepare(const QString &sql)
{
    checkConnected();
    const QByteArray text = sql.toUtf8();
    Handle *stmt = nullptr;
    check(m_api->StmtPrepare2(m_svc, &stmt, m_err, reinterpret_cast<const OraText *>(text.constData()), ub4(text.size()),
                              nullptr, 0, NTV_SYNTAX, DEFAULT));
    return stmt;
}

// A statement from StmtPrepare2 must be given back with StmtRelease, not HandleFree. The status is
// not checked, because run also calls this while an exception is on its way.
void TOracleDriver::release(Handle *stmt)
{
    if (stmt)
        m_api->StmtRelease(stmt, m_err, nullptr, 0, DEFAULT);
}

// Returns the number of rows fetched, or the server's row count when nothing is fetched. rows is
// set only for a SELECT and only if the caller passed it; output values are written into params.
qint64 TOracleDriver::run(const QString &sql, TVexlParams *params, std::shared_ptr<TRowStore> *rows)
{
    Handle *stmt = prepare(sql);
    std::vector<Bound> binds;
    // The temporary LOBs go with the statement, whichever way it ends.
    const auto freeLobs = [&] {
        // The temporary LOB goes before its descriptor, which is needed to name it. Created for
        // the whole session, it would otherwise stay on the server until logoff. Clearing b.lob
        // lets the catch block call this again without freeing twice, and no status is checked so
        // that the first error is the one that gets out.
        for (Bound &b : binds)
            if (b.lob) {
                m_api->LobFreeTemporary(m_svc, m_err, b.lob);
                m_api->DescriptorFree(b.lob, DTYPE_LOB);
                b.lob = nullptr;
            }
    };
    try {
        // Every parameter travels as text (dates as dates, large objects as LOBs): the server
        // converts to the column's type.
        const QStringList names = SqlParamNames(sql);
        // Sized once, before the first bind: growing the vector later would move the elements
        // whose addresses OCI holds.
        binds.resize(size_t(names.size()));
        for (int i = 0; i < names.size(); ++i) {
            Bound &b = binds[size_t(i)];
            b.name = QByteArray(":") + names[i].toUtf8();
            // Each name in the text needs a parameter, even if its value is null. With params
            // null, a text that names one ends in this exception.
            const TVexlParam *p = params ? params->FindParam(names[i]) : nullptr;
            if (!p)
                throw VexlException(QStringLiteral("Parametrul '%1' nu are valoare").arg(names[i]));
            b.ind = p->IsNull() ? -1 : 0;
            Handle *bind = nullptr;
            const TOracleBind kind = OracleBindKind(*p);
            if (kind == TOracleBind::Blob || kind == TOracleBind::Clob) {
                const ub1 lobType = kind == TOracleBind::Blob ? TEMP_BLOB : TEMP_CLOB;
                if (!p->IsNull()) {
                    check(m_api->DescriptorAlloc(m_env, &b.lob, DTYPE_LOB, 0, nullptr));
                    check(m_api->LobCreateTemporary(m_svc, m_err, b.lob, 0, CS_IMPLICIT, lobType, 0, DURATION_SESSION));
                    writeLob(b.lob, OracleLobBytes(*p), kind == TOracleBind::Clob);
                }
                check(m_api->BindByName(stmt, &bind, m_err, reinterpret_cast<const OraText *>(b.name.constData()), sb4(b.name.size()),
                                        &b.lob, sb4(sizeof(void *)), kind == TOracleBind::Blob ? SQLT_BLOB : SQLT_CLOB, &b.ind,
                                        nullptr, nullptr, 0, nullptr, DEFAULT));
                continue;
            }
            if (kind == TOracleBind::Date) {
                // A plain date is sent as midnight of that day, and fractions of a second are
                // dropped. For a null value the parts mean nothing, but the indicator -1 makes the
                // server ignore them.
                const QDateTime dt = p->Value.typeId() == QMetaType::QDate ? QDateTime(p->Value.toDate(), QTime(0, 0)) : p->Value.toDateTime();
                b.isDate = true;
                b.date = {sb2(dt.date().year()), ub1(dt.date().month()), ub1(dt.date().day()), ub1(dt.time().hour()),
                          ub1(dt.time().minute()), ub1(dt.time().second())};
                check(m_api->BindByName(stmt, &bind, m_err, reinterpret_cast<const OraText *>(b.name.constData()), sb4(b.name.size()),
                                        &b.date, sizeof(Date), SQLT_ODT, &b.ind, nullptr, nullptr, 0, nullptr, DEFAULT));
                continue;
            }
            const QByteArray v = p->IsNull() ? QByteArray() : p->Value.toString().toUtf8();
            // The buffer also receives output, which may be longer than the input: "AB" needs 3
            // bytes to send, yet the server may write back up to 32767 and a terminator. An input
            // of 40000 bytes gets 40001. The zero fill ends the string, as SQLT_STR requires.
            b.buf.assign(size_t(qMax(TextBuffer, int(v.size()) + 1)), 0);
            std::copy(v.begin(), v.end(), b.buf.begin());
            check(m_api->BindByName(stmt, &bind, m_err, reinterpret_cast<const OraText *>(b.name.constData()), sb4(b.name.size()),
                                    b.buf.data(), sb4(b.buf.size()), SQLT_STR, &b.ind, nullptr, nullptr, 0, nullptr, DEFAULT));
        }
        ub2 type = 0;
        check(m_api->AttrGet(stmt, HTYPE_STMT, &type, nullptr, ATTR_STMT_TYPE, m_err));
        const bool select = type == STMT_SELECT;
        // For a query, 0 iterations execute it without fetching, so the columns can be described
        // and given buffers afterwards. Other statements need 1 or they would not run. The DEFAULT
        // mode does not ask for a commit.
        check(m_api->StmtExecute(m_svc, stmt, m_err, select ? 0 : 1, 0, nullptr, nullptr, DEFAULT));
        qint64 count = 0;
        if (select && rows) {
            ub4 cols = 0;
            check(m_api->AttrGet(stmt, HTYPE_STMT, &cols, nullptr, ATTR_PARAM_COUNT, m_err));
            QVector<TFieldDef> defs;
            struct Col {
                std::vector<char> buf;
                Date date{};
                sb2 ind = 0;
                ub2 len = 0;
                bool isDate = false;
            };
            // Like the binds, sized once, because DefineByPos keeps the addresses of these buffers
            // for every later fetch.
            std::vector<Col> out(cols);
            for (ub4 c = 0; c < cols; ++c) {
                void *param = nullptr;
                // OCI counts columns from 1, the store from 0.
                check(m_api->ParamGet(stmt, HTYPE_STMT, m_err, &param, c + 1));
                ub2 dtype = 0, dsize = 0;
                sb2 prec = 0;
                signed char scale = 0;
                OraText *name = nullptr;
                ub4 nameLen = 0;
                m_api->AttrGet(param, DTYPE_PARAM, &dtype, nullptr, ATTR_DATA_TYPE, m_err);
                m_api->AttrGet(param, DTYPE_PARAM, &dsize, nullptr, ATTR_DATA_SIZE, m_err);
                m_api->AttrGet(param, DTYPE_PARAM, &prec, nullptr, ATTR_PRECISION, m_err);
                m_api->AttrGet(param, DTYPE_PARAM, &scale, nullptr, ATTR_SCALE, m_err);
                m_api->AttrGet(param, DTYPE_PARAM, &name, &nameLen, ATTR_NAME, m_err);
                m_api->DescriptorFree(param, DTYPE_PARAM);
                TFieldDef d;
                d.name = QString::fromUtf8(reinterpret_cast<const char *>(name), int(nameLen));
                switch (dtype) {
                case SQLT_NUM:
                    // Nine digits fit in 32 bits (999,999,999 is below 2,147,483,647) and eighteen
                    // in 64 bits. NUMBER(9) becomes Integer, NUMBER(10) LargeInt, and NUMBER(19)
                    // or NUMBER(12,2) Decimal. A NUMBER declared without precision reports 0 and
                    // is also Decimal, so its fraction is kept.
                    if (scale == 0 && prec > 0 && prec <= 9)
                        d.type = TFieldType::Integer;
                    else if (scale == 0 && prec > 0 && prec <= 18)
                        d.type = TFieldType::LargeInt;
                    else {
                        d.type = TFieldType::Decimal;
                        d.precision = prec;
                        // Oracle allows a negative scale, for rounding left of the point; such a
                        // column has no decimals, so 0 is stored.
                        d.scale = scale > 0 ? scale : 0;
                    }
                    break;
                case SQLT_IBFLOAT:
                case SQLT_IBDOUBLE: d.type = TFieldType::Float; break;
                case SQLT_DAT:
                case SQLT_TIMESTAMP: d.type = TFieldType::DateTime; break;
                case SQLT_CLOB: d.type = TFieldType::Memo; break;
                case SQLT_BLOB:
                case SQLT_BIN: d.type = TFieldType::Blob; break;
                default:
                    d.type = TFieldType::String;
                    d.size = dsize;
                    break;
                }
                defs << d;
                Col &col = out[c];
                Handle *def = nullptr;
                if (d.type == TFieldType::DateTime) {
                    col.isDate = true;
                    check(m_api->DefineByPos(stmt, &def, m_err, c + 1, &col.date, sizeof(Date), SQLT_ODT, &col.ind, &col.len,
                                             nullptr, DEFAULT));
                } else {
                    // Everything but dates is fetched as text, numbers too, and converted below by
                    // field type.
                    col.buf.assign(size_t(TextBuffer), 0);
                    check(m_api->DefineByPos(stmt, &def, m_err, c + 1, col.buf.data(), sb4(col.buf.size()), SQLT_STR, &col.ind,
                                             &col.len, nullptr, DEFAULT));
                }
            }
            auto store = std::make_shared<TRowStore>(defs);
            for (;;) {
                // Each fetch writes one row over the previous one in the same buffers, so the
                // values are copied into the store before the next round.
                const sword st = m_api->StmtFetch2(stmt, m_err, 1, FETCH_NEXT, 0, DEFAULT);
                if (st == NO_DATA)
                    break;
                check(st);
                const int row = store->appendRow();
                for (ub4 c = 0; c < cols; ++c) {
                    const Col &col = out[c];
                    // A null cell is left as appendRow made it. Its buffer must not be read, since
                    // it may still hold the value of an earlier row.
                    if (col.ind == -1)
                        continue;
                    if (col.isDate) {
                        store->setValue(row, int(c), QDateTime(QDate(col.date.year, col.date.month, col.date.day),
                                                               QTime(col.date.hour, col.date.minute, col.date.second)));
                    } else if (defs[int(c)].type == TFieldType::Integer || defs[int(c)].type == TFieldType::LargeInt) {
                        store->setInt(row, int(c), QByteArray(col.buf.data()).toLongLong());
                    } else if (defs[int(c)].type == TFieldType::Float) {
                        store->setDouble(row, int(c), QByteArray(col.buf.data()).replace(',', '.').toDouble());
                    } else {
                        QByteArray v(col.buf.data());
                        if (defs[int(c)].type == TFieldType::Decimal)
                            v.replace(',', '.'); // the session's decimal character is the point, but be sure
                        store->setText(row, int(c), v.constData(), int(v.size()));
                    }
                }
                ++count;
            }
            *rows = store;
        } else {
            ub4 n = 0;
            m_api->AttrGet(stmt, HTYPE_STMT, &n, nullptr, ATTR_ROW_COUNT, m_err);
            count = n;
        }
        // Output values of a block go back to their parameters.
        if (params)
            for (int i = 0; i < names.size(); ++i) {
                TVexlParam *p = params->FindParam(names[i]);
                if (!p || (p->ParamType != TParamType::ptOutput && p->ParamType != TParamType::ptInputOutput &&
                           p->ParamType != TParamType::ptResult))
                    continue;
                const Bound &b = binds[size_t(i)];
                if (b.buf.empty())
                    continue; // a LOB goes in only
                // The value comes back as text whatever the argument's type; the indicator, not an
                // empty buffer, tells a null.
                p->Value = b.ind == -1 ? QVariant() : QVariant(QString::fromUtf8(b.buf.data()));
            }
        freeLobs();
        release(stmt);
        return count;
    } catch (...) {
        freeLobs();
        release(stmt);
        throw;
    }
}

// Fills a temporary LOB that run has just created. Empty input writes nothing and leaves an empty
// LOB, which is not the same as null.
void TOracleDriver::writeLob(void *lob, const QByteArray &bytes, bool characters)
{
    if (bytes.isEmpty())
        return;
    // The whole amount is announced with the first piece; the client asks for the next one until the last.
    oraub8 total = oraub8(bytes.size()), chars = 0;
    char *data = const_cast<char *>(bytes.constData());
    // The offset 1 is the start of the LOB, as OCI counts from 1. Up to 65536 bytes go in one
    // call.
    if (bytes.size() <= LobPiece) {
        check(m_api->LobWrite2(m_svc, m_err, lob, &total, &chars, 1, data, total, ONE_PIECE, nullptr, nullptr, 0, CS_IMPLICIT));
        return;
    }
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype n = qMin<qsizetype>(LobPiece, bytes.size() - at);
        // A CLOB's piece ends where a character ends: the client reads each piece as whole characters.
        while (characters && at + n < bytes.size() && n > 1 && (uchar(bytes[at + n]) & 0xC0) == 0x80)
            --n;
        // 150000 bytes go as 65536 (first), 65536 (next) and 18928 (last). The first piece can't
        // also be the last, since shorter data was sent above in one piece.
        const ub1 piece = at == 0 ? FIRST_PIECE : at + n >= bytes.size() ? LAST_PIECE : NEXT_PIECE;
        // OCI writes into the amount it is given, so each call gets a fresh copy and total stays
        // as announced.
        oraub8 amount = total;
        const sword st = m_api->LobWrite2(m_svc, m_err, lob, &amount, &chars, 1, data + at, oraub8(n), piece, nullptr, nullptr, 0,
                                          CS_IMPLICIT);
        // NEED_DATA is the normal answer before the last piece, but check would throw on it. The
        // next test enforces the other half: every piece except the last must get NEED_DATA, and
        // the last must not.
        if (st != NEED_DATA)
            check(st);
        if (piece == LAST_PIECE ? st == NEED_DATA : st != NEED_DATA)
            throw TDriverError(QStringLiteral("Obiectul mare nu a putut fi scris pe server"));
        at += n;
    }
}

void TOracleDriver::ExecuteDirect(const QString &sql)
{
    // A whole text is one statement or one block on Oracle; a trailing ";" of a plain statement is refused there.
    QString text = sql.trimmed();
    // "DELETE FROM T;" loses its semicolon, while "BEGIN P; END;" keeps it because PL/SQL requires
    // it after END.
    if (text.endsWith(QLatin1Char(';')) && !SqlContainsWord(text, QStringLiteral("END")))
        text.chop(1);
    run(text, nullptr, nullptr);
}

// run may write output values into the parameters, so it works on a copy; the caller does not see
// them. CallProc is the way to get outputs back.
qint64 TOracleDriver::Execute(const QString &sql, const TVexlParams &params)
{
    TVexlParams p = params;
    return run(sql, &p, nullptr);
}

std::shared_ptr<TRowStore> TOracleDriver::Open(const QString &sql, const TVexlParams &params)
{
    TVexlParams p = params;
    std::shared_ptr<TRowStore> rows;
    run(sql, &p, &rows);
    // A statement that is not a query leaves rows null. The caller gets a store with no columns
    // instead, so the result can be used without a null test.
    if (!rows)
        rows = std::make_shared<TRowStore>(QVector<TFieldDef>{});
    return rows;
}

// Runs the rows one by one and adds up their counts. An exception at the third row leaves the
// first two executed, and undoing them is up to the caller's transaction.
qint64 TOracleDriver::ExecuteArray(const QString &sql, const QVector<TVexlParams> &rows)
{
    qint64 n = 0;
    for (const TVexlParams &p : rows)
        n += Execute(sql, p);
    return n;
}

TProcDescription TOracleDriver::DescribeProc(const QString &name)
{
    // OWNER.PACKAGE.PROC, OWNER.PROC or PROC.
    const QStringList parts = name.toUpper().split(QLatin1Char('.'));
    TVexlParams q;
    // "A.B.C" gives owner A, package B and object C; "A.C" gives owner A and no package. The names
    // are upper-cased as the dictionary stores ordinary names. In the query, NVL turns a missing
    // package into a blank on both sides, because null = null is not true in SQL.
    q.Add(QStringLiteral("OBJ"), parts.last());
    q.Add(QStringLiteral("PKG"), parts.size() == 3 ? parts[1] : QString());
    q.Add(QStringLiteral("OWN"), parts.size() >= 2 ? parts[0] : QString());
    auto rows = Open(QStringLiteral("SELECT ARGUMENT_NAME, POSITION, IN_OUT, DATA_TYPE FROM ALL_ARGUMENTS "
                                    "WHERE OBJECT_NAME = :OBJ AND NVL(PACKAGE_NAME, ' ') = NVL(:PKG, ' ') "
                                    "AND (:OWN IS NULL OR OWNER = :OWN) AND DATA_LEVEL = 0 ORDER BY OVERLOAD, POSITION"),
                     q);
    TProcDescription d;
    d.QualifiedName = name.toUpper();
    d.IsProcedure = true;
    for (int r = 0; r < rows->rowCount(); ++r) {
        const QString mode = rows->textAt(r, 2);
        // A function's return value is listed at position 0 without a name. It is added as RESULT,
        // and CallProc later assigns to it instead of passing it as an argument.
        if (rows->intAt(r, 1) == 0 && rows->isNull(r, 0)) {
            d.IsProcedure = false;
            d.Params.Add(QStringLiteral("RESULT"), {}, TParamType::ptResult);
            continue;
        }
        if (rows->isNull(r, 0))
            continue; // a procedure without parameters has one empty row
        TParamType pt = mode == QLatin1String("OUT") ? TParamType::ptOutput
                        : mode == QLatin1String("IN/OUT") ? TParamType::ptInputOutput
                                                          : TParamType::ptInput;
        d.Params.Add(rows->textAt(r, 0), {}, pt).DataType = OracleArgumentType(rows->isNull(r, 3) ? QString() : rows->textAt(r, 3));
    }
    if (rows->rowCount() == 0)
        throw TDriverError(QStringLiteral("Procedura %1 nu exista pe server").arg(name), QString(), 6550);
    return d;
}

// Arguments go by position, so proc.Params must keep the server's order. For a function F with
// RESULT, A and B the block is "BEGIN :P_0 := F(:P_1, :P_2); END;". An argument missing from
// params is sent as null. No row set comes back, only output values.
std::shared_ptr<TRowStore> TOracleDriver::CallProc(const TProcDescription &proc, TVexlParams &params)
{
    QStringList args;
    QString result;
    TVexlParams bound;
    for (const TVexlParam &d : proc.Params) {
        const TVexlParam *given = params.FindParam(d.Name);
        // Generated names keep an argument's own name out of the block, where a reserved word
        // would be refused as a bind name.
        const QString bindName = QStringLiteral("P_") + QString::number(bound.Count());
        TVexlParam &b = bound.Add(bindName, given ? given->Value : QVariant(), d.ParamType);
        b.DataType = d.DataType;
        if (d.ParamType == TParamType::ptResult)
            result = QLatin1Char(':') + bindName + QStringLiteral(" := ");
        else
            args << QLatin1Char(':') + bindName;
    }
    const QString block = QStringLiteral("BEGIN ") + result + proc.QualifiedName +
                          (args.isEmpty() ? QString() : QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')')) +
                          QStringLiteral("; END;");
    run(block, &bound, nullptr);
    // bound was filled in the order of proc.Params, so the same index finds the value under its
    // generated name. Input parameters and those the caller did not supply are left alone.
    for (int i = 0; i < proc.Params.Count(); ++i)
        if (TVexlParam *p = params.FindParam(proc.Params[i].Name))
            if (proc.Params[i].ParamType != TParamType::ptInput)
                p->Value = bound[i].Value;
    return nullptr;
}

// Break interrupts the OCI call in progress on this session. That call then returns an error,
// which run passes on as an exception after freeing its LOBs and statement.
void TOracleDriver::Cancel()
{
    if (m_svc && m_api)
        m_api->Break(m_svc, m_err);
}
