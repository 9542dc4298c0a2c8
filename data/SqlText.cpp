/*
 * Splits SQL into tokens with positions in a single pass and builds the SQL text transforms on top
 * of them. ScanSql starts scan, which asks DollarTagIndex where each dollar quote closes;
 * parameter conversion, the word test and the autonomous-transaction rewrite then work from token
 * positions, so they leave literals and comments alone. ReplaceMarker and PackageNameToPg use no
 * tokens: they change raw characters wherever they stand. No state is kept between calls.
 */
#include "SqlText.h"

#include "VexlException.h"

#include <QHash>
#include <QStringView>

namespace {
// A digit is refused as a first character, so "12ab" goes to the number branch of scan; letters
// are Unicode letters, not just ASCII.
bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}
// "$" and "#" count only after the first character. That keeps a name such as a$b$ in one word, so
// its "$b$" is not taken for a dollar quote.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// "$tag$" at i, ending before `to`: returns its length, 0 when none.
int dollarTagAt(const QString &s, int i, int to)
{
    if (s[i] != QLatin1Char('$'))
        return 0;
    int j = i + 1;
    if (j < to && s[j].isDigit())
        return 0; // "$1" is a positional parameter
    while (j < to && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_')))
        ++j;
    // The length counts both "$" signs: "$$" gives 2 and "$ab$" gives 4. A "$" with no partner
    // before `to` gives 0 and is scanned as a plain symbol.
    return j < to && s[j] == QLatin1Char('$') ? j - i + 1 : 0;
}

// Finds where a "$tag$" is closed. Most texts close their few tags, so the text is searched
// forward for each; once those searches have read the text several times over (many tags that are
// never closed), the "$tag$"s are indexed in one pass, each with where the same tag stands next, so
// that the scan stays linear.
class DollarTagIndex {
public:
    explicit DollarTagIndex(const QString &s) : m_s(s) {}

    // Start of the first "$tag$" equal to the tag at `at` (of length len) that starts at or after
    // `from` and ends by `to`; -1 when there is none. Asked in the order of `at`, as the scan goes.
    int closing(int at, int len, int from, int to)
    {
        // The budget is tested before a search, so the last forward search may overrun it. A text
        // of 1000 characters allows 4 * 1064 = 4256 characters of searching before the index takes
        // over for good.
        if (!m_built && m_searched <= SearchBudget * (qint64(m_s.size()) + 64)) {
            const QStringView tag = QStringView(m_s).mid(at, len);
            // Cutting the view at `to` makes a match that would run past the stretch count as
            // none; the position still refers to the whole text because the view starts at 0.
            const qsizetype found = QStringView(m_s).first(to).indexOf(tag, from);
            m_searched += (found < 0 ? to : found) - from;
            return int(found);
        }
        build();
        // The cursor never moves back, which is why the calls must come with a rising `at`; a
        // smaller one would be missed and reported as unclosed.
        while (m_cursor < m_pos.size() && m_pos[m_cursor] < at)
            ++m_cursor;
        if (m_cursor == m_pos.size() || m_pos[m_cursor] != at)
            return -1;
        int k = m_next[m_cursor];
        // Overlapping tags must be passed over. In "$$$" a tag starts at 0 and at 1, but the
        // second shares a "$" with the opening one (from is 2), so it cannot close it.
        while (k >= 0 && m_pos[k] < from)
            k = m_next[k];
        return k >= 0 && m_pos[k] + len <= to ? m_pos[k] : -1;
    }

private:
    static constexpr qint64 SearchBudget = 4; // times the text's length

    void build()
    {
        if (m_built)
            return;
        m_built = true;
        const int n = int(m_s.size());
        // Overlapping starts are recorded too: "$a$b$" gives positions 0 and 2, because either may
        // turn out to be the real tag once the scan gets there.
        for (int i = 0; i < n; ++i)
            if (m_s[i] == QLatin1Char('$') && dollarTagAt(m_s, i, n) > 0)
                m_pos.append(i);
        m_next.fill(-1, m_pos.size());
        QHash<QStringView, int> seen; // tag -> the index of its nearest start to the right
        seen.reserve(m_pos.size());
        // Going right to left means `seen` already holds the nearest equal tag to the right. For
        // "$$ x $$ y $$" the starts are 0, 5 and 10 and m_next becomes 1, 2, -1.
        for (int k = int(m_pos.size()) - 1; k >= 0; --k) {
            const QStringView tag = QStringView(m_s).mid(m_pos[k], dollarTagAt(m_s, m_pos[k], n));
            const auto it = seen.find(tag);
            if (it != seen.end()) {
                m_next[k] = *it;
                *it = k;
            } else {
                seen.insert(tag, k);
            }
        }
    }

    // Held by reference, and the views hashed in build point into it as well, so the text must
    // outlive the index and stay unchanged; scan keeps both within one call.
    const QString &m_s;
    bool m_built = false;
    qint64 m_searched = 0; // characters read by the forward searches
    QVector<int> m_pos;  // starts of the tags, ascending
    QVector<int> m_next; // per tag: index in m_pos of the next equal tag, -1 when none
    qsizetype m_cursor = 0;
};

// One pass, no recursion: the bodies of dollar quotes entered as code are kept on a stack of their own.
void scan(const QString &s, bool enter, QVector<TSqlToken> &out)
{
    // What the scan needs to go back to the surrounding text once an entered body has been read.
    struct Body {
        int from, to;    // the enclosing stretch, resumed after this body
        int tagLen;
        bool closed;     // the closing tag stands at the body's end
    };
    QVector<Body> bodies;
    DollarTagIndex tags(s);
    int from = 0, to = int(s.size()), i = 0;
    const auto push = [&](TSqlTokenKind k, int start, int end) {
        out.append({k, start, end - start, s.mid(start, end - start)});
    };
    for (;;) {
        // The end of a stretch is either the end of an entered body or the end of the whole text;
        // only with no body left on the stack is the scan finished.
        if (i >= to) {
            if (bodies.isEmpty())
                break;
            const Body b = bodies.takeLast();
            if (b.closed)
                push(TSqlTokenKind::Symbol, to, to + b.tagLen);
            // `to` is still the end of the body here, so the resume position must be worked out
            // before the enclosing stretch is put back below.
            i = b.closed ? to + b.tagLen : to;
            from = b.from;
            to = b.to;
            continue;
        }
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // At the end of the stretch n is a null character, so none of the two-character tests
        // below can look past an entered body.
        const QChar n = i + 1 < to ? s[i + 1] : QChar();
        if (c == QLatin1Char('-') && n == QLatin1Char('-')) {
            int j = i;
            while (j < to && s[j] != QLatin1Char('\n'))
                ++j;
            push(TSqlTokenKind::Comment, i, j);
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && n == QLatin1Char('*')) {
            int depth = 1, j = i + 2;
            while (j < to && depth > 0) {
                if (s[j] == QLatin1Char('/') && j + 1 < to && s[j + 1] == QLatin1Char('*')) {
                    ++depth;
                    j += 2;
                } else if (s[j] == QLatin1Char('*') && j + 1 < to && s[j + 1] == QLatin1Char('/')) {
                    --depth;
                    j += 2;
                } else {
                    ++j;
                }
            }
            push(TSqlTokenKind::Comment, i, j);
            i = j;
            continue;
        }
        // An E directly before a quote opens a string with backslash escapes, but not when it
        // continues something word-like; the start of the stretch counts as a clean boundary.
        if (c == QLatin1Char('\'') || ((c == QLatin1Char('E') || c == QLatin1Char('e')) && n == QLatin1Char('\'') &&
                                        (i == from || !isWordChar(s[i - 1])))) {
            const bool escapes = c != QLatin1Char('\'');
            int j = escapes ? i + 2 : i + 1;
            while (j < to) {
                if (escapes && s[j] == QLatin1Char('\\')) {
                    // A backslash as the last character pushes j past the stretch, hence the qMin
                    // when the token is stored; the end test at the top of the loop accepts such
                    // an i.
                    j += 2;
                    continue;
                }
                if (s[j] == QLatin1Char('\'')) {
                    // A doubled quote stands for one quote inside the literal, so 'it''s' stays a
                    // single token.
                    if (j + 1 < to && s[j + 1] == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            push(TSqlTokenKind::String, i, qMin(j, to));
            i = j;
            continue;
        }
        if (c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < to) {
                if (s[j] == QLatin1Char('"')) {
                    if (j + 1 < to && s[j + 1] == QLatin1Char('"')) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            push(TSqlTokenKind::QuotedName, i, qMin(j, to));
            i = j;
            continue;
        }
        if (c == QLatin1Char('$')) {
            const int tagLen = dollarTagAt(s, i, to);
            // Right after a word character, as in "5$a$", the "$" opens no quote and falls through
            // to the single-symbol case.
            if (tagLen > 0 && (i == from || !isWordChar(s[i - 1]))) {
                const int close = tags.closing(i, tagLen, i + tagLen, to);
                const int bodyEnd = close < 0 ? to : close;
                // Entering a body emits the opening tag as a symbol, saves the enclosing stretch
                // and narrows from and to to the body, so that nothing inside can read beyond its
                // end. An unclosed quote takes the rest of the stretch.
                if (enter) {
                    push(TSqlTokenKind::Symbol, i, i + tagLen);
                    bodies.append({from, to, tagLen, close >= 0});
                    from = i + tagLen;
                    to = bodyEnd;
                    i = from;
                } else {
                    push(TSqlTokenKind::DollarBody, i, close < 0 ? to : close + tagLen);
                    i = close < 0 ? to : close + tagLen;
                }
                continue;
            }
        }
        if (c == QLatin1Char(':')) {
            // Taking "::" and ":=" as one symbol keeps the second character from being looked at
            // again, so in "x::int" no parameter named int appears.
            if (n == QLatin1Char(':') || n == QLatin1Char('=')) {
                push(TSqlTokenKind::Symbol, i, i + 2);
                i += 2;
                continue;
            }
            if (!n.isNull() && isWordStart(n) && (i == from || s[i - 1] != QLatin1Char(':'))) {
                int j = i + 1;
                while (j < to && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_')))
                    ++j;
                // The text drops the colon while the length keeps it: ":cod" has length 4 and text
                // "cod". ConvertSqlParams needs the full length to cut the colon out as well.
                out.append({TSqlTokenKind::Param, i, j - i, s.mid(i + 1, j - i - 1)});
                i = j;
                continue;
            }
        }
        if (isWordStart(c)) {
            int j = i + 1;
            while (j < to && isWordChar(s[j]))
                ++j;
            push(TSqlTokenKind::Word, i, j);
            i = j;
            continue;
        }
        // Deliberately loose: "1.5e3" is one token, while "1e-3" comes out as 1e, - and 3.
        if (c.isDigit()) {
            int j = i + 1;
            while (j < to && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('.')))
                ++j;
            push(TSqlTokenKind::Number, i, j);
            i = j;
            continue;
        }
        // Everything else becomes a symbol of one character, so a ";" is always a token of its
        // own; the checks for a statement's end count on that.
        push(TSqlTokenKind::Symbol, i, i + 1);
        ++i;
    }
}
} // namespace

// Tokens come out in text order, also when bodies are entered, and their positions refer to the
// original sql.
QVector<TSqlToken> ScanSql(const QString &sql, bool enterDollarQuotes)
{
    QVector<TSqlToken> out;
    scan(sql, enterDollarQuotes, out);
    return out;
}

QStringList SqlParamNames(const QString &sql)
{
    // The names do not depend on the target server, so the cheaper form that builds no new text is
    // used.
    return ConvertSqlParams(sql, false).names;
}

TSqlParamText ConvertSqlParams(const QString &sql, bool postgres)
{
    TSqlParamText out;
    QString text;
    int last = 0;
    for (const TSqlToken &t : ScanSql(sql)) {
        if (t.kind != TSqlTokenKind::Param)
            continue;
        // Names are compared in upper case, so ":x, :y, :X" becomes "$1, $2, $1" with the names X
        // and Y.
        const QString name = t.text.toUpper();
        int idx = int(out.names.indexOf(name));
        if (idx < 0) {
            out.names << name;
            idx = int(out.names.size()) - 1;
        }
        if (postgres) {
            text += sql.mid(last, t.start - last) + QLatin1Char('$') + QString::number(idx + 1);
            last = t.start + t.length;
        }
    }
    // The tail after the last parameter still has to be added; without parameters last is 0 and
    // the whole text is returned.
    out.sql = postgres ? text + sql.mid(last) : sql;
    return out;
}

bool SqlContainsWord(const QString &sql, const QString &word, bool enterDollarQuotes)
{
    // Whole tokens are compared, so UPDATE is not found in UPDATED. Without enterDollarQuotes a
    // dollar-quoted body is one token and its words stay unseen.
    for (const TSqlToken &t : ScanSql(sql, enterDollarQuotes))
        if (t.kind == TSqlTokenKind::Word && t.text.compare(word, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString ReplaceMarker(const QString &text, const QString &marker, const QString &with)
{
    QString out = text;
    out.replace(marker, with, Qt::CaseInsensitive);
    return out;
}

QString PackageNameToPg(const QString &text)
{
    QString rest = text;
    const int first = rest.indexOf(QLatin1String("pkg_"), 0, Qt::CaseInsensitive);
    if (first >= 0)
        rest.replace(first, 4, QStringLiteral("PKG_"));
    QString result;
    for (;;) {
        const int p = rest.indexOf(QLatin1String("PKG_"));
        if (p < 0)
            break;
        // Takes "PKG_" and one more character, then turns the next dot into "_". For
        // "PKG_USER.GET" it moves "PKG_U", finds the dot in "SER.GET" and ends with
        // "PKG_USER_GET". Each round removes at least "PKG_", so the loop ends.
        const int take = qMin(int(rest.size()), p + 5);
        result += rest.left(take);
        rest.remove(0, take);
        const int dot = rest.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            rest[dot] = QLatin1Char('_');
            result += rest.left(dot + 1);
            rest.remove(0, dot + 1);
        }
    }
    return result + rest;
}

// The text must hold no "$$" of its own, as the body would end there.
QString WrapPlpgsqlBlock(const QString &text)
{
    return QStringLiteral(" DO LANGUAGE plpgsql $$ ") + QLatin1Char('\r') + text + QLatin1Char('\r') + QStringLiteral(" $$; ");
}

bool RewriteAutonomousTransaction(QString &text)
{
    const QVector<TSqlToken> toks = ScanSql(text, true);
    int pragma = -1;
    for (int i = 0; i + 1 < toks.size(); ++i)
        if (toks[i].kind == TSqlTokenKind::Word && toks[i].text.compare(QLatin1String("PRAGMA"), Qt::CaseInsensitive) == 0 &&
            toks[i + 1].kind == TSqlTokenKind::Word &&
            toks[i + 1].text.compare(QLatin1String("AUTONOMOUS_TRANSACTION"), Qt::CaseInsensitive) == 0) {
            pragma = i;
            break;
        }
    if (pragma < 0)
        return false;
    const auto isSym = [&](int i, const char *s) { return i < toks.size() && toks[i].kind == TSqlTokenKind::Symbol && toks[i].text == QLatin1String(s); };
    const auto isWord = [&](int i, const char *w) {
        return i >= 0 && i < toks.size() && toks[i].kind == TSqlTokenKind::Word && toks[i].text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    };
    // All checks that can throw come before the first removal, which is what leaves the text
    // unchanged on failure.
    if (!isSym(pragma + 2, ";"))
        throw ERangeError(QStringLiteral("Declaratia PRAGMA AUTONOMOUS_TRANSACTION nu se termina cu \";\""));
    // The COMMIT that ends the autonomous block follows its pragma; COMMITs before it belong to
    // other statements of the text and stay.
    int commit = -1;
    for (int i = pragma + 3; i < toks.size(); ++i)
        if (isWord(i, "COMMIT")) {
            commit = i;
            break;
        }
    int commitEnd = -1;
    // The cut runs to the next ";" rather than just past the word, so "COMMIT WORK;" disappears
    // completely.
    if (commit >= 0)
        for (int i = commit + 1; i < toks.size(); ++i)
            if (isSym(i, ";")) {
                commitEnd = toks[i].start + 1;
                break;
            }
    if (commit < 0 || commitEnd < 0)
        throw ERangeError(QStringLiteral("Blocul cu tranzactie autonoma nu are \"COMMIT;\""));

    // The DECLARE goes too when the pragma was its only declaration.
    int delFrom = toks[pragma].start;
    const int delTo = toks[pragma + 2].start + 1;
    if (isWord(pragma - 1, "DECLARE") && isWord(pragma + 3, "BEGIN"))
        delFrom = toks[pragma - 1].start;
    // The COMMIT stands after the pragma: deleting it first keeps the pragma's positions valid.
    text.remove(toks[commit].start, commitEnd - toks[commit].start);
    text.remove(delFrom, delTo - delFrom);
    return true;
}

QString ShortenForTrace(const QString &value, int maxChars)
{
    if (value.size() <= maxChars)
        return value;
    // A value of 250 characters with the limit of 200 gives its first 200 characters followed by
    // "... (250 caractere)".
    return value.left(maxChars) + QStringLiteral("... (%1 caractere)").arg(value.size());
}

QString QuoteIdentifier(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}
