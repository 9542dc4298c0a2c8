/*
 * Turns a view design into tagged lines of SQL and back. Writing goes from BuildViewDesignLines to
 * UTF-8 bytes; reading goes through LoadViewDesignText, which evens out the line ends, to
 * ParseViewDesignText, which cuts the blocks out and takes them apart. Both directions must agree
 * on the lj, clj and lc marks, which are SQL comments and so separate the pieces without changing
 * what the SQL means.
 */
#include "ViewDesignFile.h"

#include "Globals.h"
#include "ProgramFolder.h"
#include "StringRoutines.h"
#include "TextFiles.h"
#include "VexlException.h"
#include "VexlSqlConnection.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {
// Stands for a line break while the blocks are taken apart. Afterwards it becomes a break again in
// expressions, conditions and SQL, and is removed from names and titles.
const QString kCR = QStringLiteral("/*cr*/");
const QString kCRLF = QStringLiteral("\r\n");
// Must match the text BuildViewDesignLines puts before each join, or no join is found on reading.
const QString kJoinMark = QStringLiteral("/*lj*/ left join");

// The lone carriage return after the opening tag counts as a line end on loading, so one built
// line becomes at least two loaded ones.
QString block(const QString &tag, const QString &content)
{
    return QLatin1Char('<') + tag + QLatin1Char('\r') + content + QLatin1Char(' ') + tag + QLatin1Char('>');
}

// Splits CLIENTS C on C.ID = T.ID into table CLIENTS, alias C and the condition C.ID = T.ID. The
// SQL of a sub-query is cut out first, since it may hold spaces and an on of its own; what remains
// then starts with the alias. Without an on, the whole rest is the alias and the condition stays
// empty.
TViewJoinRow decodeJoin(QString piece)
{
    piece = TrimBothEnds(piece);
    TViewJoinRow row;
    const QString sql = CutToken(piece, QStringLiteral("/*clj*/("), QStringLiteral(")/*clj*/"));
    QString table;
    if (sql.isEmpty()) {
        const int sp = piece.indexOf(QLatin1Char(' '));
        table = sp < 0 ? piece : piece.left(sp + 1);
        piece.remove(0, table.size());
    }
    piece = TrimBothEnds(piece);
    const int on = piece.indexOf(QStringLiteral(" on"));
    const QString alias = on < 0 ? piece : piece.left(on);
    const QString cond = on < 0 ? QString() : piece.mid(on + 4);
    row.Alias = TrimBothEnds(QString(alias).remove(kCR));
    row.TableName = TrimBothEnds(QString(table).remove(kCR));
    row.JoinCond = TrimBothEnds(QString(cond).replace(kCR, kCRLF));
    row.SQL = TrimBothEnds(QString(sql).replace(kCR, kCRLF));
    return row;
}
// A file's text as a string-list load gives it: CR, LF or CR LF end a line, CR LF joins the lines.
QString asLoaded(QString raw)
{
    // Pairs go first; otherwise CR LF would turn into two line ends and add an empty line.
    raw.replace(kCRLF, QStringLiteral("\n"));
    raw.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Drops a single final line end, so blank lines before it are kept.
    if (raw.endsWith(QLatin1Char('\n')))
        raw.chop(1);
    return raw.split(QLatin1Char('\n')).join(kCRLF);
}
} // namespace

// No separator is added after ConfigFolder, so it has to bring its own.
QString ViewDesignFilePath(const QString &saveName, bool customForm)
{
    QString name = ConfigFolder + PlainFileNamePart(saveName) + QStringLiteral("_Design");
    if (!customForm)
        name += QLatin1Char('_') + PlainFileNamePart(CurrentFirmShortName());
    return name;
}

QStringList BuildViewDesignLines(const TViewDesign &design)
{
    QString joins;
    for (const TViewJoinRow &j : design.Joins) {
        // A join needs an alias, a condition and a source; an incomplete row is left out of the
        // file.
        if (j.Alias.isEmpty() || j.JoinCond.isEmpty() || (j.TableName.isEmpty() && j.SQL.isEmpty()))
            continue;
        const QString source = !j.TableName.isEmpty() ? j.TableName : QStringLiteral("/*clj*/(") + j.SQL + QStringLiteral(")/*clj*/");
        joins += QStringLiteral(" /*lj*/ left join ") + source + QLatin1Char(' ') + j.Alias + QStringLiteral(" on ") + j.JoinCond +
                 QLatin1Char(' ');
    }
    QStringList cols, display, aliases;
    for (const TViewColRow &c : design.Cols) {
        if (!c.Alias.isEmpty() && !c.coloana.isEmpty())
            cols << c.coloana + QStringLiteral(" as ") + c.Alias;
        // The alias frames the title on both sides, so that reading can find it by alias: C_NAME
        // with title Name is written as C_NAME Name C_NAME between angle brackets.
        if (!c.Alias.isEmpty() && !c.Display.isEmpty()) {
            const QString a = TrimBothEnds(c.Alias);
            display << QLatin1Char('<') + a + QLatin1Char(' ') + TrimBothEnds(c.Display) + QLatin1Char(' ') + a + QLatin1Char('>');
        }
        if (!c.Alias.isEmpty())
            aliases << c.Alias;
    }
    // The lc mark tells the separators between columns from the commas inside an expression, such
    // as those between function arguments.
    return {block(QStringLiteral("SuplimJoins"), joins),
            block(QStringLiteral("SuplimCols"), cols.join(QStringLiteral(" /*lc*/, "))),
            block(QStringLiteral("SuplimColsDisplay"), display.join(QStringLiteral(", "))),
            block(QStringLiteral("SuplimColsAlias"), aliases.join(QStringLiteral(", "))),
            block(QStringLiteral("SuplimFilter"), TrimBothEnds(design.Filtru))};
}

void WriteViewDesignFile(const QString &fileName, const TViewDesign &design)
{
    QByteArray bytes;
    for (const QString &line : BuildViewDesignLines(design))
        bytes += line.toUtf8() + "\r\n";
    QSaveFile f(fileName);
    // The tests run in order, so commit is reached only after every byte was accepted.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw VexlException(QStringLiteral("Nu pot scrie fisierul %1: %2").arg(fileName, f.errorString()));
}

bool LoadViewDesignText(const QString &fileName, QString &text)
{
    text.clear();
    if (!QFileInfo(fileName).isFile())
        return false;
    QString raw;
    if (!ReadTextFile(fileName, raw))
        return false;
    text = asLoaded(raw);
    return true;
}

// Repeats in memory what writing and loading do, so the result can be compared with that of
// LoadViewDesignText. The added CR LF matches the one written after the last line, and asLoaded
// drops it again.
QString ViewDesignLoadedText(const TViewDesign &design)
{
    return asLoaded(BuildViewDesignLines(design).join(kCRLF) + kCRLF);
}

TViewDesign ParseViewDesignText(QString text)
{
    TViewDesign d;
    // The filter is cut before line breaks become marks, because its own breaks turn into spaces:
    // a filter written on two lines comes back on one.
    QString filter = CutToken(text, QStringLiteral("<SuplimFilter"), QStringLiteral("SuplimFilter>"));
    d.Filtru = TrimBothEnds(filter.replace(kCRLF, QStringLiteral(" ")));
    text.replace(kCRLF, kCR);

    QString joins = CutToken(text, QStringLiteral("<SuplimJoins"), QStringLiteral("SuplimJoins>"));
    int at = joins.indexOf(kJoinMark);
    while (at >= 0) {
        const int start = at + kJoinMark.size();
        const int next = joins.indexOf(kJoinMark, start);
        // The last piece ends before the space that precedes the closing tag.
        const QString piece = next < 0 ? joins.mid(start, qMax(0, joins.size() - start - 1)) : joins.mid(start, next - start);
        d.Joins.append(decodeJoin(piece));
        at = next;
    }

    // SuplimCols also begins the names SuplimColsDisplay and SuplimColsAlias, so the search for
    // its opening tag relies on the columns block standing before them. The alias block is not
    // read, as each column brings its alias after as.
    QString display = CutToken(text, QStringLiteral("<SuplimColsDisplay"), QStringLiteral("SuplimColsDisplay>"));
    const QString cols = CutToken(text, QStringLiteral("<SuplimCols"), QStringLiteral("SuplimCols>"));
    for (QString piece : cols.split(QStringLiteral("/*lc*/,"))) {
        piece = TrimBothEnds(piece);
        const int as = piece.indexOf(QStringLiteral(" as "));
        QString expr = as < 0 ? piece : piece.left(as);
        QString alias = as < 0 ? QString() : piece.mid(as + 4);
        QString title;
        if (!display.isEmpty()) {
            const QString a = TrimBothEnds(alias);
            // Each cut removes its item, so a repeated alias finds the next one.
            title = CutToken(display, QLatin1Char('<') + a + QLatin1Char(' '), QLatin1Char(' ') + a + QLatin1Char('>'));
        }
        // A design without columns leaves one piece holding just the break mark that followed the
        // opening tag. It is cleared here and skipped below instead of becoming an empty row.
        for (QString *s : {&expr, &alias, &title})
            if (*s == kCR)
                s->clear();
        if (expr.isEmpty() && alias.isEmpty() && title.isEmpty())
            continue;
        d.Cols.append({TrimBothEnds(expr.replace(kCR, kCRLF)), TrimBothEnds(alias.remove(kCR)), TrimBothEnds(title.remove(kCR))});
    }
    return d;
}

bool ReadViewDesignFile(const QString &fileName, TViewDesign &design)
{
    design = TViewDesign();
    QString text;
    if (!LoadViewDesignText(fileName, text) || text.isEmpty())
        return false;
    design = ParseViewDesignText(text);
    return true;
}
