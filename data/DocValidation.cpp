/*
 * Checks a document before it is saved and runs the SQL that configuration rows hold for its type.
 * ValidateExtensii first looks for empty mandatory fields, then runs four passes of configured
 * statements, against the in-memory engine and then the server, and aborts at the first refusal.
 * Server statements refer to document fields by "<TABLE.FIELD>" markers; these are first collected
 * into the replace-field list, and ReplaceFieldValues then swaps them for bound parameters read
 * from the current row of each table. That is why callers move a detail table line by line and run
 * the same text again. CursorFromDesignSQL and TestSQLValidare use the same machinery to fetch
 * rows and to try out one statement.
 */
#include "DocValidation.h"

#include "DbUtils.h"
#include "VexlException.h"
#include "Globals.h"
#include "LocalSql.h"
#include "MessageDialog.h"
#include "SqlDialect.h"
#include "StringRoutines.h"
#include "VexlDBMasterTable.h"
#include "VexlSqlConnection.h"

#include <climits>

// Unassigned providers are allowed: the getters below then give null, which the callers take as
// nothing configured.
std::function<TVexlDBSQLTable *()> CfgActionsProvider;
std::function<TVexlDataSet *()> DocValidationTypesProvider;
std::function<void(const QString &, const QString &)> ShowTextWindowHook;

TVexlDBSQLTable *GetCfgActions()
{
    return CfgActionsProvider ? CfgActionsProvider() : nullptr;
}

TVexlDataSet *GetDocValidationTypes()
{
    return DocValidationTypesProvider ? DocValidationTypesProvider() : nullptr;
}

TVexlDataSet *CurrentFieldDictionary()
{
    // The argument is the refresh flag, so the dictionary is taken as it stands and not reloaded
    // for each validation.
    return GetFieldDictionary ? GetFieldDictionary(false) : nullptr;
}

// The hook receives the text as built and is not told whether it is an error; only the fallback
// dialog trims the text, since the message lists start with a line break, and picks its icon from
// isError.
void ShowValidationText(const QString &text, const QString &caption, bool isError)
{
    if (ShowTextWindowHook)
        ShowTextWindowHook(text, caption);
    else
        MessageDialog(text.trimmed(), caption, isError ? mtError : mtWarning, btn(mbOK), mbOK);
}

// Trims the text and puts the user's code and group in place of "<USER_ID>" and "<USER_GROUP>", in
// any letter case. Neither marker holds a dot, so the field marker scan would skip them.
QString ReplaceUserMarkers(const QString &text)
{
    // Everything up to and including the space character counts as blank, control characters too.
    // A byte order mark is above that limit and stays, which is why TestSQLValidare removes it by
    // itself.
    int b = 0, e = int(text.size());
    while (b < e && text[b] <= QLatin1Char(' '))
        ++b;
    while (e > b && text[e - 1] <= QLatin1Char(' '))
        --e;
    QString s = text.mid(b, e - b);
    s.replace(QLatin1String("<USER_ID>"), QString::number(CurrentUserCode), Qt::CaseInsensitive);
    // The group is a number; a text that is none goes in as 0, never as SQL.
    s.replace(QLatin1String("<USER_GROUP>"), QString::number(CurrentUserGroup.trimmed().toLongLong()), Qt::CaseInsensitive);
    return s;
}

TVexlDBTable *TblExtensieOf(const QObject *table, bool secondary)
{
    // The cast gives null both for a null pointer and for an object of another class, so callers
    // may pass either.
    const auto *t = qobject_cast<const TVexlDBTable *>(table);
    if (!t)
        return nullptr;
    return secondary ? t->TblExtensieSec() : t->TblExtensie();
}

// Names the fields of the order in force: the explicit field list wins, and the definition of the
// named index is read only when that list is empty. The result is empty when neither is set.
QStringList CurrentIndexFields(const TVexlDataSet *dataSet)
{
    QString spec = dataSet->IndexFieldNames();
    if (spec.isEmpty() && !dataSet->IndexName().isEmpty()) {
        const int i = dataSet->FindIndexDef(dataSet->IndexName());
        if (i >= 0)
            spec = dataSet->IndexDefs[i].Fields;
    }
    QStringList out;
    for (QString name : spec.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // A part may carry a suffix after a colon, which is cut off: "A:x; B" gives "A" and "B".
        const int colon = name.indexOf(QLatin1Char(':'));
        out << (colon >= 0 ? name.left(colon) : name).trimmed();
    }
    return out;
}

namespace {
// The field of a host table that its current index starts with, else the one at fallback.
int keyField(TVexlDataSet *ds, int fallback)
{
    const QStringList fields = CurrentIndexFields(ds);
    const int i = fields.isEmpty() ? -1 : ds->FieldIndex(fields.first());
    return i >= 0 ? i : fallback;
}

bool isNumeric(TFieldType t)
{
    return t == TFieldType::SmallInt || t == TFieldType::Integer || t == TFieldType::LargeInt || t == TFieldType::Float ||
           t == TFieldType::Decimal;
}

bool isDate(TFieldType t)
{
    return t == TFieldType::Date || t == TFieldType::DateTime || t == TFieldType::Time;
}

// Gives a number as SQL text with a point as decimal sign, whatever sign the field's own text
// uses: "12,5" becomes "12.5". Null counts as 0, so a marker never leaves a gap in the statement.
QString numberText(const TVexlField *f)
{
    if (f->IsNull())
        return QStringLiteral("0");
    QString s;
    if (f->DataType() == TFieldType::Float)
        s = QString::number(f->AsFloat(), 'g', 15);
    else if (f->DataType() == TFieldType::Decimal)
        s = f->AsString();
    else
        s = QString::number(f->AsLargeInt());
    const int comma = s.indexOf(QLatin1Char(','));
    if (comma >= 0)
        s[comma] = QLatin1Char('.');
    return s;
}

// A null date goes into the SQL as 1 January 1900, so that comparing with it gives true or false
// and not null.
const QString NullDateSql = QStringLiteral(" to_date ('01.01.1900','dd.mm.yyyy') ");

// The pattern has to match the 'DD.MM.YYYY hh24:mi' mask the callers write next to it. Seconds are
// dropped: 10:15:59 goes in as 10:15.
QString dateText(const TVexlField *f)
{
    return f->AsDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// The type the server gives the number's text written in place: a whole number is an integer while
// it fits 32 bits and a bigint beyond, so that integer division and functions declared for integers
// take the value as they took the text; a fraction is numeric.
QString pgNumberType(const TVexlField *f)
{
    const TFieldType t = f->DataType();
    if (t == TFieldType::Float || t == TFieldType::Decimal)
        return QStringLiteral("NUMERIC");
    const qint64 v = f->IsNull() ? 0 : f->AsLargeInt();
    // For example 2147483647 is still INTEGER and 2147483648 is BIGINT; null was taken as 0 and so
    // is INTEGER.
    return v >= INT_MIN && v <= INT_MAX ? QStringLiteral("INTEGER") : QStringLiteral("BIGINT");
}

// The value of a field written into SQL text (only for the in-memory sub-queries).
QString literalValue(const TVexlField *f)
{
    if (isNumeric(f->DataType()))
        return numberText(f);
    if (isDate(f->DataType()))
        return f->IsNull() ? NullDateSql
                           : QLatin1Char(' ') + ToTimestampFunction() + QStringLiteral("('") + dateText(f) +
                                 QStringLiteral("', 'DD.MM.YYYY hh24:mi') ");
    QString s = f->AsString();
    // Inner quotes are doubled so that the text stays one literal: O'Neil becomes 'O''Neil'.
    return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

struct MarkerValue {
    QString table, field;
    QString literal;   // for the local sub-queries
    QString paramExpr; // for the server text
};

void replaceMarkers(QString &s, const QVector<MarkerValue> &values, bool literal)
{
    for (const MarkerValue &m : values) {
        const QString ref = m.table + QLatin1Char('.') + m.field;
        const QString &with = literal ? m.literal : m.paramExpr;
        // The doubled form has to go first. The single form also matches inside "<<T.F>>" and
        // would leave "<5>" behind where 5 is meant.
        s.replace(QStringLiteral("<<") + ref + QStringLiteral(">>"), with, Qt::CaseInsensitive);
        s.replace(QLatin1Char('<') + ref + QLatin1Char('>'), with, Qt::CaseInsensitive);
    }
}

// Every row of a result gives one message: the template with "<COLUMN>" replaced by the column's value.
void collectMessages(TVexlDataSet *result, const QString &templ, QStringList &messages)
{
    for (int r = 1; r <= result->RecordCount(); ++r) {
        QString m = templ;
        for (int c = 0; c < result->FieldCount(); ++c)
            m.replace(QLatin1Char('<') + result->Fields(c)->FieldName() + QLatin1Char('>'),
                      result->Fields(c)->FormatDisplay(result->ValueAt(r, c)), Qt::CaseInsensitive);
        // The list is shared by all statements of a pass, so a message that several lines or
        // statements produce is shown once.
        if (!messages.contains(m))
            messages << m;
    }
}

// Appends the rows of one result to the table. The first result that arrives fixes the structure;
// later ones are added to it, which lets one table gather the results of many detail lines.
void copyRows(TVexlDataSet *from, TVexlMemTable *to)
{
    if (!to->Active()) {
        to->CopyStructure(*from);
        to->Open();
    }
    // Columns are matched by position and not by name, and the surplus ones of the wider side are
    // left out.
    const int cols = std::min(from->FieldCount(), to->FieldCount());
    for (int r = 1; r <= from->RecordCount(); ++r) {
        to->Append();
        for (int c = 0; c < cols; ++c)
            to->Fields(c)->SetValue(from->ValueAt(r, c));
        to->Post();
    }
    to->CommitUpdates();
    to->First();
}

// Controls off while the lines are walked; the user's current line comes back afterwards.
struct DisabledControls {
    // The members are set in the order of their declaration, data set first, so the bookmark is
    // taken before the walk moves the cursor.
    explicit DisabledControls(TVexlDataSet *ds) : m_ds(ds), m_bookmark(ds->GetBookmark()) { m_ds->DisableControls(); }
    ~DisabledControls()
    {
        // A destructor may not let an exception out, or the program ends. A failed return to the
        // bookmark is therefore dropped, and the controls are switched on again either way.
        try {
            if (m_bookmark >= 0 && m_ds->BookmarkValid(m_bookmark))
                m_ds->GotoBookmark(m_bookmark);
        } catch (const VexlException &) {
        }
        m_ds->EnableControls();
    }
    TVexlDataSet *m_ds;
    TBookmark m_bookmark;
};
} // namespace

// ---------------------------------------------------------------- replace-field list

void TVexlDBMasterTable::FilterFieldsToReplaceFldList(const QString &text)
{
    QString s = text.toUpper();
    const int ne = s.indexOf(QLatin1String("<>"));
    if (ne >= 0)
        s.replace(ne, 2, QStringLiteral("{!}"));
    // A text is scanned in one form only: a single "<<" anywhere makes the whole scan look for
    // doubled markers.
    const bool doubled = s.contains(QLatin1String("<<"));
    const QString start = doubled ? QStringLiteral("<<") : QStringLiteral("<");
    const QString stop = doubled ? QStringLiteral(">>") : QStringLiteral(">");
    if (!m_replaceFldList)
        m_replaceFldList = std::make_unique<TReplaceFldList>();
    while (s.contains(start)) {
        const QString token = CutToken(s, start, stop);
        const int dot = token.indexOf(QLatin1Char('.'));
        // Both sides of the dot must be present: "T.F" passes, while "T", ".F" and "T." are
        // skipped.
        if (dot <= 0 || dot == token.size() - 1)
            continue;
        const QString table = token.left(dot), field = token.mid(dot + 1);
        TVexlDBTable *target = nullptr;
        // Only this table and its details can supply values, so markers of other tables are
        // ignored. The text was upper-cased and the comparison is exact, so a table is found only
        // if NumeTabla() is in upper case.
        if (table == NumeTabla())
            target = this;
        else
            for (const auto &d : m_details)
                if (d && d->NumeTabla() == table) {
                    target = d;
                    break;
                }
        if (!target)
            continue;
        TReplaceFldEntry &e = (*m_replaceFldList)[table];
        e.Table = target;
        if (!e.Fields.contains(field)) {
            e.Fields << field;
            e.Fields.sort();
        }
    }
}

void TVexlDBMasterTable::buildReplaceFldList()
{
    if (m_replaceFldBuilt)
        return;
    // Set before the work, so the configured statements are scanned once and later calls return at
    // once. The list exists from here on even if it stays empty, and runValidationPass relies on
    // that when it dereferences it.
    m_replaceFldBuilt = true;
    if (!m_replaceFldList)
        m_replaceFldList = std::make_unique<TReplaceFldList>();
    TVexlDataSet *cfg = GetCfgActions();
    if (!cfg || !cfg->Active())
        return;
    for (int r : cfgRows(cfg, cfgServer, -1))
        FilterFieldsToReplaceFldList(ReplaceUserMarkers(cfg->ValueAt(r, cfgSql).toString()));
}

// Returns the statement in upper case with its markers replaced, and fills params with the values
// to bind. Each field of the replace-field list gets its value from the row its table stands on
// now, whether or not this text mentions it.
QString TVexlDBMasterTable::ReplaceFieldValues(const QString &text, TVexlParams &params)
{
    // The document's values: as bound parameters for the server, as SQL text for the in-memory
    // sub-queries.
    QVector<MarkerValue> values;
    if (m_replaceFldList)
        for (auto it = m_replaceFldList->cbegin(); it != m_replaceFldList->cend(); ++it) {
            try {
                for (const QString &name : it->Fields) {
                    TVexlField *f = it->Table ? it->Table->FindField(name) : nullptr;
                    if (!f)
                        continue;
                    MarkerValue m{it.key(), name, literalValue(f), QString()};
                    // Numbered from the current count, so names stay unique: VXP_1, VXP_2 and so
                    // on. They are in upper case because the whole statement is upper-cased at the
                    // end and the names must still match.
                    const QString p = QStringLiteral("VXP_%1").arg(params.Count() + 1);
                    if (isNumeric(f->DataType())) {
                        params.Add(p, numberText(f));
                        // The value is bound as text, so the statement has to convert it back to a
                        // number itself.
                        m.paramExpr = PostgresMode ? QStringLiteral("CAST(:") + p + QStringLiteral(" AS ") + pgNumberType(f) + QLatin1Char(')')
                                                   : QStringLiteral("TO_NUMBER(:") + p + QLatin1Char(')');
                    } else if (isDate(f->DataType())) {
                        if (f->IsNull()) {
                            // No parameter is added here; the fixed date stands in the text.
                            m.paramExpr = NullDateSql;
                        } else {
                            params.Add(p, dateText(f));
                            m.paramExpr = QLatin1Char(' ') + ToTimestampFunction() + QStringLiteral("(:") + p +
                                          QStringLiteral(", 'DD.MM.YYYY hh24:mi') ");
                        }
                    } else {
                        // The texts are compared upper-cased, as when they stood in the text.
                        params.Add(p, f->AsString().toUpper());
                        m.paramExpr = QLatin1Char(':') + p;
                    }
                    values << m;
                }
            } catch (const VexlException &) {
                // one table that cannot be read leaves its markers; the next follows
            }
        }

    // Bracketed sub-queries are found before any value goes in, so that a value holding brackets
    // never turns into a query.
    QString rest = text, out;
    for (;;) {
        // The first "[" is paired with the first "]", so sub-queries cannot be nested. A missing
        // or reversed pair ends the loop and the remainder stays as it is.
        const int open = rest.indexOf(QLatin1Char('[')), close = rest.indexOf(QLatin1Char(']'));
        if (open < 0 || close < 0 || close < open)
            break;
        QString head = rest.left(open), sub = rest.mid(open + 1, close - open - 1);
        replaceMarkers(head, values, false);
        // The in-memory engine is given plain text without parameters, so the sub-query takes the
        // literals while the text around it takes the parameter expressions.
        replaceMarkers(sub, values, true);
        TLocalSQLMod *local = LocalSQLMod();
        local->RunSql(sub.toUpper(), false);
        // The first column of the first row, as a whole number, replaces the brackets; no row
        // gives 0. With 3 as the answer, "X > [...]" becomes "X > 3".
        const qint64 v = local->Query.FieldCount() > 0 && !local->Query.IsEmpty() ? local->Query.Fields(0)->AsLargeInt() : 0;
        out += head + QString::number(v);
        rest = rest.mid(close + 1);
    }
    replaceMarkers(rest, values, false);
    return (out + rest).toUpper();
}

// ---------------------------------------------------------------- CFGActions rows

QVector<int> TVexlDBMasterTable::cfgRows(TVexlDataSet *cfg, int engine, int kind, int actionId)
{
    QVector<int> rows;
    // The message column has to exist, as callers read it by its fixed position.
    if (!cfg || !cfg->Active() || cfg->FieldCount() <= cfgMessage)
        return rows;
    const int typeField = keyField(cfg, 1);
    for (int r = 1; r <= cfg->RecordCount(); ++r) {
        if (cfg->ValueAt(r, typeField).toInt() != TipDocTbl)
            continue;
        if (engine >= 0 && cfg->ValueAt(r, cfgEngine).toInt() != engine)
            continue;
        if (kind >= 0 && cfg->ValueAt(r, cfgKind).toInt() != kind)
            continue;
        if (actionId >= 0 && cfg->ValueAt(r, cfgActionId).toInt() != actionId)
            continue;
        rows << r;
    }
    return rows;
}

// Replaces the markers, binds the values, opens the query on the main connection and hands it to
// sink. The query is destroyed on return, so sink must copy what it needs. Errors pass on to the
// caller.
void TVexlDBMasterTable::openServerQuery(const QString &text, const std::function<void(TVexlDataSet *)> &sink)
{
    TVexlParams params;
    const QString sql = ReplaceFieldValues(text, params);
    TVexlDBSQLTable q;
    q.SetConnection(MainConnection);
    q.SetSQL(sql);
    for (const TVexlParam &p : params)
        if (TVexlParam *target = q.Params.FindParam(p.Name))
            target->Value = p.Value;
    q.Open();
    sink(&q);
}

// ---------------------------------------------------------------- validation

bool TVexlDBMasterTable::checkMandatoryFields()
{
    TVexlDataSet *dict = CurrentFieldDictionary();
    if (!dict)
        return true;
    bool ok = true;
    try {
        struct Target {
            TVexlDBTable *table;
            QString prefix;
            bool currentRowOnly;
        };
        QVector<Target> targets;
        // Document types below 1001 have their extension tables checked, both primary and
        // secondary; the others have the document's own tables checked.
        if (TipDocTbl < 1001) {
            targets << Target{TblExtensieOf(this), QStringLiteral("EXTMaster: "), false}
                    << Target{TblExtensieOf(this, true), QStringLiteral("EXTMaster: "), false};
            for (const auto &d : m_details)
                if (d && d->Active())
                    targets << Target{TblExtensieOf(d), QStringLiteral("EXTDetail: "), false}
                            << Target{TblExtensieOf(d, true), QStringLiteral("EXTDetail: "), false};
        } else {
            // Of the master only the current row matters, while details are checked in full.
            targets << Target{this, QStringLiteral("Master: "), true};
            for (const auto &d : m_details)
                if (d && d->Active())
                    targets << Target{d, QStringLiteral("Detail: "), false};
        }
        const QStringList keys = CurrentIndexFields(dict);
        if (keys.size() < 2)
            throw VexlException(QStringLiteral("The field dictionary has no (table, field) index"));
        const QString keySpec = keys[0] + QLatin1Char(';') + keys[1];
        // Searching moves the cursor, so it is done on a clone and the shared dictionary stays on
        // its row.
        std::unique_ptr<TVexlDataSet> look(dict->CloneCursor());
        for (const Target &t : targets) {
            if (!t.table || !t.table->Active())
                continue;
            // A row still being edited is posted first, because the rows are then read by record
            // number. The master's current row is read through its fields and needs no post.
            if (!t.currentRowOnly)
                PostIfEditing(t.table);
            const QString upper = t.table->TableName().toUpper();
            const int tmp = upper.indexOf(QLatin1String("TMP_"));
            // The dictionary lists tables without the working prefix: for "TMP_LINES" the search
            // uses "LINES".
            const QString name = tmp >= 0 ? upper.mid(tmp + 4) : QString();
            QStringList missing;
            // Record number 0 stands for the current row. The first two fields of a table are not
            // examined.
            auto examine = [&](int recNo) {
                for (int i = 2; i < t.table->FieldCount(); ++i) {
                    TVexlField *f = t.table->Fields(i);
                    if (!look->Locate(keySpec, {name, f->FieldName().toUpper()}, loCaseInsensitive))
                        continue;
                    TVexlField *must = look->FindField(QStringLiteral("Obligatoriu"));
                    if (!must || must->AsInteger() != 1)
                        continue;
                    const QVariant v = recNo > 0 ? t.table->ValueAt(recNo, i) : f->Value();
                    TVexlField *tip = look->FindField(QStringLiteral("Tip"));
                    const bool zeroRefused = tip && tip->AsString().trimmed().compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
                    // With type "D" a zero is as bad as no value; for other types 0 counts as
                    // filled in and only an empty text is missing.
                    if ((zeroRefused && v.toDouble() == 0) || v.toString().isEmpty()) {
                        TVexlField *caption = look->FindField(QStringLiteral("Caption"));
                        const QString c = caption ? caption->AsString() : f->FieldName();
                        if (!missing.contains(c))
                            missing << c;
                    }
                }
            };
            if (t.currentRowOnly)
                examine(0);
            else
                for (int r = 1; r <= t.table->RecordCount(); ++r)
                    examine(r);
            if (missing.isEmpty())
                continue;
            // The loop goes on, so the user sees the gaps of all tables in one attempt.
            ok = false;
            missing.sort(Qt::CaseInsensitive);
            ShowValidationText(t.prefix + QStringLiteral("( ") + name + QStringLiteral(" ) ") + QStringLiteral("``") +
                                   QStringLiteral("Nu ai completat campurile:") + QStringLiteral("\r\n") +
                                   missing.join(QStringLiteral("\r\n")),
                               QStringLiteral("Error: ExtensionValidate"), true);
        }
    } catch (const VexlException &) {
        MessageDialog(QStringLiteral("ExtensionValidate error..."), QString(), mtError, btn(mbOK), mbOK);
    }
    return ok;
}

// Runs the statements of one engine and kind, where each returned row is a complaint. True lets
// the save go on. Kind 1 shows the messages and asks the user; the other kind refuses outright.
bool TVexlDBMasterTable::runValidationPass(TVexlDataSet *cfg, int engine, int kind)
{
    QStringList messages;
    const QVector<int> rows = cfgRows(cfg, engine, kind);
    if (rows.isEmpty())
        return true;
    auto runAll = [&] {
        for (int r : rows) {
            const QString text = ReplaceUserMarkers(cfg->ValueAt(r, cfgSql).toString());
            if (text.isEmpty())
                continue;
            const QString templ = cfg->ValueAt(r, cfgMessage).toString();
            if (engine == cfgLocal) {
                TLocalSQLMod *local = LocalSQLMod();
                local->RunSql(text, false);
                collectMessages(&local->Query, templ, messages);
            } else {
                openServerQuery(text, [&](TVexlDataSet *q) { collectMessages(q, templ, messages); });
            }
        }
    };
    if (engine == cfgLocal) {
        runAll();
    } else {
        buildReplaceFldList();
        // The statements are run again for each table in the list: once for this table, and once
        // for every line of a detail. Two statements and a detail of five lines make ten queries.
        for (const TReplaceFldEntry &e : std::as_const(*m_replaceFldList)) {
            if (e.Table == this) {
                runAll();
                continue;
            }
            if (!e.Table || !e.Table->Active())
                continue;
            DisabledControls off(e.Table);
            // Moving the cursor is what changes the parameters, since ReplaceFieldValues reads the
            // current row.
            for (e.Table->First(); !e.Table->Eof(); e.Table->Next())
                runAll();
        }
    }
    if (messages.isEmpty())
        return true;
    messages.sort(Qt::CaseInsensitive);
    const QString list = QStringLiteral("\r\n") + messages.join(QStringLiteral("\r\n"));
    if (kind == 1) {
        ShowValidationText(list, QStringLiteral("Warning!"), false);
        return MessageDialog(QStringLiteral("Probleme de validare...#Salvez?"), QStringLiteral("ExtensionValidate"), mtWarning,
                             mbYesNo, mbNo) == mrYes;
    }
    ShowValidationText(list, QStringLiteral("Error!"), true);
    return false;
}

// Returns quietly when the document may be saved and throws EAbort when it may not; the user has
// been told why by then. Without a field dictionary nothing is checked, the configured statements
// included.
void TVexlDBMasterTable::ValidateExtensii()
{
    FreeLocalSQLMod();
    if (!CurrentFieldDictionary())
        return;
    bool go = checkMandatoryFields();
    if (go) {
        TVexlDataSet *types = GetDocValidationTypes();
        bool hasType = false;
        if (types && types->Active() && types->FieldCount() > 0) {
            const int f = keyField(types, 0);
            // The configured statements run only for document types listed in the validation types
            // table.
            for (int r = 1; r <= types->RecordCount() && !hasType; ++r)
                hasType = types->ValueAt(r, f).toInt() == TipDocTbl;
        }
        TVexlDataSet *cfg = hasType ? GetCfgActions() : nullptr;
        if (cfg && cfg->Active()) {
            // The in-memory engine comes before the server, and within each the warnings (1) come
            // before the errors (2). A refusal skips the remaining passes.
            const int passes[4][2] = {{cfgLocal, 1}, {cfgLocal, 2}, {cfgServer, 1}, {cfgServer, 2}};
            for (const auto &p : passes)
                if (!runValidationPass(cfg, p[0], p[1])) {
                    go = false;
                    break;
                }
        }
    }
    if (!go)
        throw EAbort();
}

// Tries out the statement of the current configuration row and discards what it returns. A
// statement that fails throws, so the final message is reached only if nothing did.
void TVexlDBMasterTable::TestSQLValidare(TVexlDataSet *cfg)
{
    if (!cfg || !cfg->Active() || cfg->FieldCount() <= cfgMessage || cfg->RecNo() < 1)
        return;
    const int engine = cfg->Fields(cfgEngine)->AsInteger();
    const int kind = cfg->Fields(cfgKind)->AsInteger();
    if (engine == cfgLocal && kind >= 1 && kind <= 3) {
        const QString text = ReplaceUserMarkers(cfg->Fields(cfgSql)->AsString());
        const QString upper = text.toUpper();
        // The in-memory engine gives no "no rows" for these, so a validation written with them never fires.
        if (upper.contains(QLatin1String("COALESCE"))) {
            MessageDialog(QStringLiteral("Foloseste comparatia cu NULL in loc de COALESCE..."), QString(), mtError, btn(mbOK), mbOK);
            return;
        }
        if (upper.contains(QLatin1String("NVL"))) {
            MessageDialog(QStringLiteral("Foloseste comparatia cu NULL in loc de NVL..."), QString(), mtError, btn(mbOK), mbOK);
            return;
        }
        if (text.isEmpty())
            return;
        LocalSQLMod()->RunSql(text, false);
    } else if (engine != cfgLocal && kind >= 1 && kind <= 4) {
        QString text = cfg->Fields(cfgSql)->AsString().trimmed();
        // A byte order mark is removed from the stored row as well, so that later runs read the
        // corrected text.
        if (text.contains(QChar(0xFEFF))) {
            text.remove(QChar(0xFEFF));
            cfg->Edit();
            cfg->Fields(cfgSql)->SetValue(text);
            cfg->Post();
        }
        text = ReplaceUserMarkers(text);
        // The statement may hold markers not collected so far; they must be listed before
        // openServerQuery replaces them.
        FilterFieldsToReplaceFldList(text);
        if (text.isEmpty()) {
            if (kind == 4) {
                MessageDialog(QStringLiteral("SQL fara \"Select\"..."), QStringLiteral("SQL import linii"), mtError, btn(mbOK), mbOK);
                return;
            }
        } else {
            const int times = m_replaceFldList && !m_replaceFldList->isEmpty() ? int(m_replaceFldList->size()) : 1;
            for (int i = 0; i < times; ++i)
                openServerQuery(text, [](TVexlDataSet *) {});
        }
    } else {
        return;
    }
    MessageDialogUnattended(QStringLiteral("Nu sunt erori..."), QStringLiteral(" SQL OK!"), mtInformation, btn(mbOK), mbOK);
}

// Runs the statement configured for an action and returns its rows in a new table that the caller
// must delete. The result is never null, but it stays closed when no statement was found or no
// query ran. Mesaj receives the row's message, or "?" when there is no such row.
TVexlMemTable *TVexlDBMasterTable::CursorFromDesignSQL(int aActionID, QString &Mesaj)
{
    FreeLocalSQLMod();
    // The smart pointer frees the table if a query throws; release() hands it over only on a
    // normal return.
    auto result = std::make_unique<TVexlMemTable>();
    Mesaj = QStringLiteral("?");
    TVexlDataSet *cfg = GetCfgActions();
    QString text;
    int engine = 0;
    // If several rows carry the same action, the last one wins.
    for (int r : cfgRows(cfg, -1, -1, aActionID)) {
        text = ReplaceUserMarkers(cfg->ValueAt(r, cfgSql).toString().toUpper());
        Mesaj = cfg->ValueAt(r, cfgMessage).toString();
        engine = cfg->ValueAt(r, cfgEngine).toInt();
    }
    if (text.isEmpty())
        return result.release();
    if (engine == cfgLocal) {
        TLocalSQLMod *local = LocalSQLMod();
        local->RunSql(text, false);
        copyRows(&local->Query, result.get());
        return result.release();
    }
    TVexlDBDetailTable *detail = MainDetail;
    // A statement that mentions the detail table, or its extension for types below 1001, is run
    // once for each detail line; any other is run once. Searching for "<NAME." finds the doubled
    // marker too.
    bool perLine = false;
    if (detail) {
        if (TipDocTbl < 1001) {
            perLine = text.contains(QLatin1Char('<') + detail->objectName().toUpper() + QLatin1Char('.'));
            if (TVexlDBTable *ext = TblExtensieOf(detail); !perLine && ext)
                perLine = text.contains(QLatin1Char('<') + ext->objectName().toUpper() + QLatin1Char('.'));
        } else {
            perLine = text.contains(QLatin1Char('<') + detail->NumeTabla() + QLatin1Char('.'));
        }
    }
    buildReplaceFldList();
    FilterFieldsToReplaceFldList(text);
    // The results of all lines end up in one table, with the structure of the first.
    auto append = [&](TVexlDataSet *q) { copyRows(q, result.get()); };
    if (perLine && detail->Active()) {
        TVexlDBTable *ext = TipDocTbl < 1000 ? TblExtensieOf(detail) : nullptr;
        DisabledControls off(detail);
        for (detail->First(); !detail->Eof(); detail->Next()) {
            if (ext && ext->Active() && detail->FieldCount() > 0 && ext->FieldCount() > 0)
                ext->Locate(ext->Fields(0)->FieldName(), detail->Fields(0)->Value());
            openServerQuery(text, append);
        }
    } else {
        openServerQuery(text, append);
    }
    return result.release();
}
