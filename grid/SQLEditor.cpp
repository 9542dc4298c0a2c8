/*
 * Offers SQL completion by reading the text before the caret and learning aliases from it.
 * TSQLEditor watches the memo's keys: a space or comma runs ParseAlias on the text so far, a paste
 * runs it at each word boundary, and the results collect in Alias as name=value entries. On
 * Ctrl+Space TSQLCompletionProposal calls OnExecute, which lets the editor choose tables, columns
 * or default words for ItemList, and then shows the popup. Column names come from the server
 * through statements that return no rows, and LastList remembers which kind of list is loaded.
 */
#include "SQLEditor.h"

#include "SqlText.h"
#include "StringRoutines.h"
#include "VexlDBControls.h"
#include "VexlDBSQLTable.h"
#include "VexlException.h"
#include "VexlSqlConnection.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>

// Read in the TSQLEditor constructor, so a change reaches the editors built afterwards and not
// those already attached.
bool AutocompleteDisabled = false;

namespace {

// The entries are upper case and IsKeyword raises its argument to match; a word added in lower
// case would never be found.
const QStringList &sqlKeywords()
{
    static const QStringList words = QStringLiteral(
        "SELECT FROM WHERE AND OR NOT IN IS NULL AS ON LEFT RIGHT INNER OUTER FULL JOIN CROSS UNION ALL DISTINCT "
        "GROUP BY ORDER HAVING CASE WHEN THEN ELSE END EXISTS BETWEEN LIKE INSERT INTO VALUES UPDATE SET DELETE "
        "BEGIN LOOP FOR WITH DESC ASC NVL DECODE SUM COUNT MIN MAX AVG CAST COALESCE TRUNC SUBSTR UPPER LOWER "
        "TO_CHAR TO_DATE TO_NUMBER SYSDATE ROWNUM DUAL")
                                          .split(QLatin1Char(' '));
    return words;
}

// The text after the last space or ",", and the text before it: "P,GESTIUNI G" holds three words.
QString takeLastWord(QString &r)
{
    // lastIndexOf gives -1 when there is no separator, so the whole text becomes the word and R
    // ends empty. From "P,GESTIUNI G" successive calls take "G", then "GESTIUNI", and leave "P".
    const int sp = qMax(r.lastIndexOf(QLatin1Char(' ')), r.lastIndexOf(QLatin1Char(',')));
    const QString w = r.mid(sp + 1);
    r = sp < 0 ? QString() : r.left(sp);
    return w;
}

// Strips spaces and nothing else, which is enough because the callers turn line breaks and tabs
// into spaces first.
QString trimRight(const QString &s)
{
    int n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

// R ends with ")": the text inside the matching "(", both dropped from R. Parentheses are matched as
// the server reads the text, never inside literals, quoted names or comments; empty (R unchanged) when
// the last ")" is not code, has no match or the text inside would hold more than one statement.
QString takeParenthesised(QString &r)
{
    const QVector<TSqlToken> toks = ScanSql(r);
    const auto isSymbol = [&](int k, const char *text) { return toks[k].kind == TSqlTokenKind::Symbol && toks[k].text == QLatin1String(text); };
    // The last token has to be a ")" at the very last character. A ")" inside a closing comment or
    // literal belongs to a longer token and fails here.
    if (toks.isEmpty() || !isSymbol(int(toks.size()) - 1, ")") || toks.last().start != r.size() - 1)
        return QString();
    int depth = 0;
    // Walks back from the final ")", counting nesting. For "x (a (b))" the depth goes 1, 2, 1, 0,
    // the match is at index 2, the result is "a (b)" and R becomes "x ".
    for (int k = int(toks.size()) - 1; k >= 0; --k) {
        if (isSymbol(k, ";"))
            return QString();
        if (isSymbol(k, ")")) {
            ++depth;
        } else if (isSymbol(k, "(") && --depth == 0) {
            const int open = toks[k].start;
            const QString q = r.mid(open + 1, r.size() - open - 2);
            r = r.left(open);
            return q;
        }
    }
    return QString();
}

// The statement that asks for the columns of a typed sub-query without running it. The guard stands
// on a line of its own after the sub-query and is checked to be read as code, closing the "(" it
// belongs to: empty when the sub-query would swallow or move it.
QString describingStatement(const QString &query)
{
    const QString head = QStringLiteral("select * from (");
    // The line break ends a "--" comment on the sub-query's last line, which would otherwise take
    // the guard with it.
    const QString tail = QStringLiteral("\n) x where 1=0");
    const QString sql = head + query + tail;
    const QVector<TSqlToken> toks = ScanSql(sql);
    const QStringList guard = {QStringLiteral(")"), QStringLiteral("x"), QStringLiteral("where"), QStringLiteral("1"),
                               QStringLiteral("="), QStringLiteral("0")};
    // Token 3 must be the "(" that ends the head, and the sixth token from the end must be the ")"
    // that follows the tail's line break. Any other position means the query's text has changed
    // how the frame around it is read.
    if (toks.size() < 4 + guard.size() || toks[3].start != head.size() - 1 || toks[int(toks.size()) - int(guard.size())].start != sql.size() - tail.size() + 1)
        return QString();
    for (int g = 0; g < guard.size(); ++g) {
        const TSqlToken &t = toks[int(toks.size()) - int(guard.size()) + g];
        if (t.kind == TSqlTokenKind::Comment || t.kind == TSqlTokenKind::String || t.kind == TSqlTokenKind::QuotedName ||
            t.kind == TSqlTokenKind::DollarBody || t.text != guard[g])
            return QString();
    }
    // Between its "(" and the guard's ")" the sub-query's parentheses close within it, and no ";" ends it.
    int depth = 0;
    // Runs from the head's "(" up to and including the guard's ")". A query such as "a) y, (b"
    // balances overall, but its first ")" brings the depth to 0 before the guard, so it is
    // refused.
    for (int k = 3; k < int(toks.size()) - int(guard.size()) + 1; ++k) {
        if (toks[k].kind != TSqlTokenKind::Symbol)
            continue;
        if (toks[k].text == QLatin1String(";"))
            return QString();
        if (toks[k].text == QLatin1String("("))
            ++depth;
        else if (toks[k].text == QLatin1String(")") && --depth == 0 && k != int(toks.size()) - int(guard.size()))
            return QString();
    }
    return depth == 0 ? sql : QString();
}

// A "." is not a stop, so "G." stays one word and can be recognised as a request for columns.
bool isWordStop(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char(' ') || c == QLatin1Char('*') || c == QLatin1Char('+') ||
           c == QLatin1Char(',') || c == QLatin1Char('/') || c == QLatin1Char('=');
}

// A table name from the server's list, safe to stand in a FROM clause as it is.
bool plainTableName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
    return re.match(name).hasMatch();
}

} // namespace

// ---------------------------------------------------------------- TSQLHighlighter

TSQLHighlighter::TSQLHighlighter(QTextDocument *document) : QSyntaxHighlighter(document) {}

bool TSQLHighlighter::IsKeyword(const QString &word)
{
    return sqlKeywords().contains(word.toUpper());
}

// Qt calls this for one line at a time, so a comment that spans lines is carried by the block
// state: 1 means still open at the end of the line. A changed state makes Qt highlight the next
// line again.
void TSQLHighlighter::highlightBlock(const QString &text)
{
    QTextCharFormat keyword, quoted, comment, number;
    keyword.setForeground(QColor(0, 0, 128));
    keyword.setFontWeight(QFont::Bold);
    quoted.setForeground(QColor(0, 0, 255));
    comment.setForeground(QColor(0, 128, 0));
    comment.setFontItalic(true);
    number.setForeground(QColor(128, 0, 0));

    int i = 0;
    // State 1: inside a block comment carried over from the line before.
    if (previousBlockState() == 1) {
        const int end = text.indexOf(QStringLiteral("*/"));
        const int stop = end < 0 ? text.size() : end + 2;
        setFormat(0, stop, comment);
        i = stop;
        if (end < 0) {
            setCurrentBlockState(1);
            return;
        }
    }
    setCurrentBlockState(0);
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('-') && text.mid(i, 2) == QLatin1String("--")) {
            setFormat(i, text.size() - i, comment);
            return;
        }
        if (c == QLatin1Char('/') && text.mid(i, 2) == QLatin1String("/*")) {
            const int end = text.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0) {
                setFormat(i, text.size() - i, comment);
                setCurrentBlockState(1);
                return;
            }
            setFormat(i, end + 2 - i, comment);
            i = end + 2;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            // A doubled quote needs no special case: 'it''s' is coloured as two literals that
            // touch, 'it' and 's'.
            int end = text.indexOf(QLatin1Char('\''), i + 1);
            end = end < 0 ? text.size() : end + 1;
            setFormat(i, end - i, quoted);
            i = end;
            continue;
        }
        // Digits inside a name do not get here, because the word branch below takes "T1" as a
        // whole.
        if (c.isDigit()) {
            int end = i;
            while (end < text.size() && (text.at(end).isDigit() || text.at(end) == QLatin1Char('.')))
                ++end;
            setFormat(i, end - i, number);
            i = end;
            continue;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            int end = i;
            while (end < text.size() && (text.at(end).isLetterOrNumber() || text.at(end) == QLatin1Char('_') ||
                                         text.at(end) == QLatin1Char('$')))
                ++end;
            // The complete word is looked up, so ORDER is coloured but the same letters at the
            // start of ORDERS are not.
            if (IsKeyword(text.mid(i, end - i)))
                setFormat(i, end - i, keyword);
            i = end;
            continue;
        }
        ++i;
    }
}

// ---------------------------------------------------------------- TSQLCompletionProposal

TSQLCompletionProposal::TSQLCompletionProposal(QObject *owner) : QObject(owner)
{
    // Created without a parent, so this object owns the popup and the destructor deletes it.
    m_popup = new QListWidget();
    m_popup->setObjectName(QStringLiteral("SQLCompletionList"));
    m_popup->setWindowFlags(Qt::Popup);
    m_popup->installEventFilter(this);
    connect(m_popup, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        if (item)
            Choose(item->text());
    });
}

TSQLCompletionProposal::~TSQLCompletionProposal()
{
    delete m_popup;
}

void TSQLCompletionProposal::AddEditor(QPlainTextEdit *memo)
{
    if (!memo || HasEditor(memo))
        return;
    m_editors.append(memo);
    memo->installEventFilter(this);
}

void TSQLCompletionProposal::RemoveEditor(QPlainTextEdit *memo)
{
    if (!memo)
        return;
    m_editors.removeAll(memo);
    memo->removeEventFilter(this);
}

void TSQLCompletionProposal::Execute(QPlainTextEdit *memo)
{
    // Set before OnExecute runs, so CurrentEditor already names the memo while the list is being
    // filled. OnExecute may leave ItemList as it was, and that content is then shown again. An
    // empty list shows no popup.
    m_current = memo;
    if (OnExecute)
        OnExecute();
    m_popup->clear();
    m_popup->addItems(ItemList);
    if (ItemList.isEmpty() || !memo)
        return;
    m_popup->setCurrentRow(0);
    const QRect caret = memo->cursorRect();
    // At most ten rows are visible and the rest scroll. With 25 entries, a row hint of 20 and a
    // frame of 1, the height is 10 * 20 + 2 + 2 = 204.
    const int rows = qMin(int(ItemList.size()), 10);
    m_popup->resize(qMax(180, memo->width() / 3), rows * qMax(16, m_popup->sizeHintForRow(0)) + 2 * m_popup->frameWidth() + 2);
    // cursorRect is in viewport coordinates while the popup is a window of its own, hence the
    // mapping to the screen.
    m_popup->move(memo->viewport()->mapToGlobal(caret.bottomLeft()));
    m_popup->show();
    m_popup->setFocus();
}

void TSQLCompletionProposal::Choose(const QString &entry)
{
    m_popup->hide();
    if (!m_current)
        return;
    QTextCursor cur = m_current->textCursor();
    const QString before = cur.block().text().left(cur.positionInBlock());
    int n = 0;
    // Counts the letters, digits and underscores just before the caret. After "G.CO" that is 2, so
    // choosing "CODE" gives "G.CODE"; right after "G." it is 0 and the entry is simply inserted.
    while (n < before.size() && (before.at(before.size() - 1 - n).isLetterOrNumber() || before.at(before.size() - 1 - n) == QLatin1Char('_')))
        ++n;
    cur.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, n);
    cur.insertText(entry);
    m_current->setTextCursor(cur);
    m_current->setFocus();
}

// Serves both the popup and the attached memos. In the popup, Escape and Enter are consumed here,
// so Enter cannot choose a second time through itemActivated; other keys, such as the arrows, go
// on to the list.
bool TSQLCompletionProposal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_popup) {
        if (key->key() == Qt::Key_Escape) {
            m_popup->hide();
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_popup->currentItem()) {
            Choose(m_popup->currentItem()->text());
            return true;
        }
        return false;
    }
    if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::ControlModifier)) {
        auto *memo = qobject_cast<QPlainTextEdit *>(watched);
        if (memo && HasEditor(memo)) {
            Execute(memo);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- TSQLMemo

TSQLMemo::TSQLMemo(QWidget *parent) : QPlainTextEdit(parent), m_highlighter(new TSQLHighlighter(document()))
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);
}

// ---------------------------------------------------------------- TSQLEditor

TSQLEditor::TSQLEditor(QPlainTextEdit *memo, const QString &tmpTableName, TVexlDataSet *table,
                       TSQLCompletionProposal *list, QObject *owner)
    : QObject(owner), MemoS(memo), SynCompletionProposal(list), TmpTableName(tmpTableName), Table(table)
{
    // An unbound memo is accepted as well; SQLField then stays empty.
    if (auto *bound = dynamic_cast<TVexlDBFieldControl *>(memo))
        SQLField = bound->GetDataField();
    if (list) {
        if (AutocompleteDisabled)
            list->RemoveEditor(memo);
        else
            list->AddEditor(memo);
        // A list has a single OnExecute, so when several editors share one, the editor constructed
        // last fills it. The lambda holds this editor's address, which is why the destructor
        // clears it.
        list->OnExecute = [this] { SynCompletionProposalExecute(); };
    }
    if (memo) {
        // Qt runs the filter installed last first, so this editor sees a key before the completion
        // list does.
        memo->installEventFilter(this);
        connect(memo, &QPlainTextEdit::textChanged, this, &TSQLEditor::onTextChanged);
    }
    loadTables();
    if (TmpTableName != QLatin1String("?"))
        Tbls << QStringLiteral("Lista");
}

TSQLEditor::~TSQLEditor()
{
    if (SynCompletionProposal)
        SynCompletionProposal->OnExecute = nullptr;
}

// Appends upper-case table names to Tbls. The schema name is lowered for PostgreSQL and raised
// otherwise, because the comparison in the query is exact. Rows read before a failure are kept.
void TSQLEditor::loadTables()
{
    TVexlSQLConnection *c = MainConnection;
    if (!c)
        return;
    try {
        TVexlDBSQLTable q;
        q.SetConnection(c);
        // The schema goes in as a value, never as part of the text.
        if (c->IsPostgres()) {
            q.SetSQL(QStringLiteral("select Upper(TABLE_NAME) from information_schema.tables where table_type = 'BASE TABLE' "
                                    "and table_schema = :SKEMA and not TABLE_NAME like 'j_%' and not TABLE_NAME like 'tmp_%' "
                                    "ORDER BY TABLE_NAME"));
            q.ParamByName(QStringLiteral("SKEMA")).Value = c->Admin.toLower();
        } else {
            q.SetSQL(QStringLiteral("select Upper(TABLE_NAME) from all_tables where TEMPORARY = 'N'  AND OWNER = :SKEMA "
                                    "AND SEGMENT_CREATED = 'YES' and not TABLE_NAME like 'J_%' and not TABLE_NAME like 'TMP_%' "
                                    "ORDER BY TABLE_NAME"));
            q.ParamByName(QStringLiteral("SKEMA")).Value = c->Admin.toUpper();
        }
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            Tbls << q.Fields(0)->AsString();
        q.Close();
    } catch (const std::exception &) {
        // Without the list only the default words and stored aliases are offered.
    }
}

bool TSQLEditor::InTbls(const QString &name) const
{
    return Tbls.contains(name, Qt::CaseInsensitive);
}

QString TSQLEditor::AliasValue(const QString &name) const
{
    // The "=" is part of the prefix so that "G" does not match an entry for "GEST". The first
    // matching entry wins.
    const QString prefix = name + QLatin1Char('=');
    for (const QString &entry : Alias)
        if (entry.startsWith(prefix, Qt::CaseInsensitive))
            return entry.mid(prefix.size());
    return QString();
}

// Opens whatever statement it is given. Its callers in TSQLEditor add "where 1=0", and that
// condition is what keeps rows from being fetched.
QStringList TSQLEditor::QueryColumns(const QString &sql)
{
    QStringList names;
    TVexlSQLConnection *c = MainConnection;
    if (!c)
        return names;
    try {
        TVexlDBSQLTable q;
        q.SetConnection(c);
        q.SetSQL(sql);
        q.Open();
        for (int i = 0; i < q.FieldCount(); ++i)
            names << q.Fields(i)->FieldName();
        q.Close();
    } catch (const std::exception &) {
        names.clear();
    }
    return names;
}

// Stores the columns of a sub-query under its alias, for example "R=LocalCODE,NAME,". The guard is
// applied after FillOwner, so the text that is checked is the text that is sent. Nothing is stored
// when the query is refused or yields no columns.
void TSQLEditor::runForAlias(const QString &alias, const QString &query)
{
    // Only described, never run: a typed statement must not do anything on the server.
    const QString sql = describingStatement(FillOwner(query.toUpper()));
    if (sql.isEmpty())
        return;
    const QStringList cols = QueryColumns(sql);
    if (cols.isEmpty())
        return;
    QString entry = alias + QStringLiteral("=Local");
    for (const QString &col : cols)
        entry += col + QLatin1Char(',');
    Alias << entry;
}

// Works backwards from the separator that ends the text. For "FROM GESTIUNI G " the last word is
// "G" and the one before it is "GESTIUNI"; if that is a known table, "G=GESTIUNI" is added. A ")"
// before the last word means a sub-query, and LOOP means a cursor loop.
void TSQLEditor::ParseAlias(const QString &text)
{
    if (text.isEmpty())
        return;
    QString r = trimRight(text.left(text.size() - 1));
    const QString w = takeLastWord(r);
    // The word is empty when the text is blank or ends in a comma, and a table's own name is not
    // taken as an alias.
    if (w.isEmpty() || InTbls(w))
        return;
    // For "FOR R IN (SELECT A FROM T) LOOP " the parts come off from the right: LOOP, the query,
    // IN, then R, with FOR left over. If one of them is missing, no alias is recorded.
    if (w.toUpper() == QLatin1String("LOOP")) {
        r = trimRight(r);
        if (!r.endsWith(QLatin1Char(')')))
            return;
        const QString q = takeParenthesised(r);
        if (q.isEmpty())
            return;
        r = trimRight(r);
        if (r.size() <= 5 || !r.endsWith(QLatin1String("IN")))
            return;
        r = trimRight(r.left(r.size() - 2));
        const QString v = takeLastWord(r);
        if (r.size() <= 2 || !r.endsWith(QLatin1String("FOR")))
            return;
        // A known alias is kept as it is. The same text is parsed again at later separators, and
        // this test spares a server query each time.
        if (!InTbls(q) && AliasValue(v).isEmpty())
            runForAlias(v, q);
        return;
    }
    if (r.endsWith(QLatin1Char(')'))) {
        const QString q = takeParenthesised(r);
        if (!q.isEmpty() && !InTbls(q) && AliasValue(w).isEmpty())
            runForAlias(w, q);
        // Leaves even when nothing was stored, so text ending in ")" never reaches the table rule
        // below.
        return;
    }
    r = trimRight(r);
    const QString t = takeLastWord(r);
    if (InTbls(t) && AliasValue(w).isEmpty())
        Alias << w + QLatin1Char('=') + t;
}

void TSQLEditor::SynCompletionProposalExecute()
{
    if (!MemoS || !SynCompletionProposal)
        return;
    TSQLCompletionProposal *list = SynCompletionProposal;
    try {
        // toPlainText has one character for each document position, so the caret's position cuts
        // the text exactly at the caret.
        QString before = MemoS->toPlainText().left(MemoS->textCursor().position());
        before.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        before.replace(QLatin1Char('\r'), QLatin1Char(' '));
        before.replace(QLatin1Char('\n'), QLatin1Char(' '));
        before.replace(QLatin1Char('\t'), QLatin1Char(' '));
        // Trailing spaces go first, so "FROM " with the caret after the space still ends in the
        // word FROM.
        before = trimRight(before);
        int start = before.size();
        while (start > 0 && !isWordStop(before.at(start - 1)))
            --start;
        QString word = before.mid(start);
        if (word.size() > 1) {
            // Words are short strings of at most 255 characters; a longer one leaves the list as it was.
            if (word.size() > 255)
                return;
            word = RemoveChar(QLatin1Char(' '), word).toUpper();
            if (word.endsWith(QLatin1Char('.'))) {
                QString name = word.left(word.size() - 1);
                QStringList cols;
                // A table name takes precedence; any other name is looked up as an alias and
                // becomes "" when unknown, which leaves the column list empty.
                if (!InTbls(name))
                    name = AliasValue(name);
                if (name.startsWith(QLatin1String("Local"))) {
                    // Skips the five letters of "Local": "LocalCODE,NAME," gives CODE and NAME,
                    // and the empty part after the last comma is dropped.
                    cols = name.mid(5).split(QLatin1Char(','), Qt::SkipEmptyParts);
                } else if (!name.isEmpty()) {
                    if (name.toUpper().startsWith(QLatin1String("LISTA")) && TmpTableName != QLatin1String("?"))
                        name = TmpTableName;
                    // The name is joined into the statement as text, so anything but a plain
                    // identifier gets no query and an empty list.
                    if (plainTableName(name))
                        cols = QueryColumns(QStringLiteral("select * from <owner>.") + name + QStringLiteral(" WHERE 1=0"));
                }
                list->ItemList = cols;
                LastList = 1;
                return;
            }
            if (word == QLatin1String("FROM") || word == QLatin1String("INNERJOIN") || word == QLatin1String("OUTERJOIN") ||
                word == QLatin1String("LEFTJOIN")) {
                // The tables are copied in when another kind of list was loaded before; otherwise
                // ItemList already holds them.
                if (LastList != 0) {
                    list->ItemList = Tbls;
                    LastList = 0;
                }
                return;
            }
        }
        if (LastList != 2) {
            list->ItemList = list->InsertList;
            LastList = 2;
        }
    } catch (const std::exception &) {
        // A word too long for the look-up leaves the list as it was.
    }
}

void TSQLEditor::CheckAliases()
{
    if (!MemoS || MemoS->isReadOnly())
        return;
    Alias.clear();
    ScanText(MemoS->toPlainText());
}

void TSQLEditor::ScanText(QString text)
{
    try {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("  "));
        text.replace(QLatin1Char('\n'), QStringLiteral("  "));
        text.replace(QLatin1Char('\t'), QLatin1Char(' '));
        // The added space gives the last word a boundary too. "FROM A B" is parsed as "FROM ",
        // "FROM A " and "FROM A B ".
        text += QLatin1Char(' ');
        for (int i = 0; i < text.size(); ++i)
            if (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char(','))
                ParseAlias(text.left(i + 1));
    } catch (const std::exception &) {
    }
}

void TSQLEditor::onTextChanged()
{
    if (!AfterInsert)
        return;
    // Cleared before the scan, so a text change made during the scan does not start another one.
    AfterInsert = false;
    try {
        CheckAliases();
    } catch (const std::exception &) {
    }
}

// Runs before the memo has handled the key. A paste can therefore only be flagged here, and
// onTextChanged scans once the text has arrived. The keys handled here are not consumed and still
// reach the memo.
bool TSQLEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MemoS && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_V && (key->modifiers() & Qt::ControlModifier)) ||
            (key->key() == Qt::Key_Insert && (key->modifiers() & Qt::ShiftModifier)))
            AfterInsert = true;
        const QString typed = key->text();
        // Ctrl is excluded because Ctrl+Space asks for completion and types no space.
        if (!(key->modifiers() & Qt::ControlModifier) && (typed == QLatin1String(" ") || typed == QLatin1String(","))) {
            try {
                QString before = MemoS->toPlainText().left(MemoS->textCursor().position());
                before.replace(QStringLiteral("\r\n"), QStringLiteral("  "));
                before.replace(QLatin1Char('\n'), QStringLiteral("  "));
                before.replace(QLatin1Char('\t'), QLatin1Char(' '));
                // The typed character is not in the memo yet, so it is appended to give ParseAlias
                // the boundary it expects.
                ParseAlias(before + typed);
            } catch (const std::exception &) {
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
