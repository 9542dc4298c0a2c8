// View design files (extra joins, columns and a filter for a view), which a user may edit by hand:
// any bytes give pieces that are each harmless inside the view's statement, or none at all. Harmless
// as PostgreSQL reads them (dollar quotes, E'' escapes, nested comments) and as a server with plain
// quotes only reads them: no ";", no comment but the designer's seam markers, nothing left open.
#include "FuzzSupport.h"

#include "Globals.h"
#include "SqlText.h"
#include "VexlDBDataView.h"

#include <QFile>

namespace {
bool isMarker(QStringView text)
{
    return text == QLatin1String("/*lc*/") || text == QLatin1String("/*lj*/") || text == QLatin1String("/*clj*/");
}

// As PostgreSQL reads it: a word written after the piece, on a line of its own, stays a word.
bool harmlessToPostgres(const QString &piece)
{
    const QString closed = piece + QStringLiteral("\nsentinel");
    const QVector<TSqlToken> tokens = ScanSql(closed);
    if (tokens.isEmpty() || tokens.last().kind != TSqlTokenKind::Word || tokens.last().start != piece.size() + 1 ||
        tokens.last().text != QLatin1String("sentinel"))
        return false;
    for (const TSqlToken &t : tokens)
        if ((t.kind == TSqlTokenKind::Symbol && t.text == QLatin1String(";")) || (t.kind == TSqlTokenKind::Comment && !isMarker(t.text)))
            return false;
    return true;
}

// As a server without dollar quotes or escapes reads it: only '' and "" quote.
bool harmlessWithPlainQuotes(const QString &piece)
{
    QChar quote;
    for (int i = 0; i < piece.size(); ++i) {
        const QChar c = piece[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            return false;
        } else if (QStringView(piece).mid(i).startsWith(QLatin1String("--"))) {
            return false;
        } else if (QStringView(piece).mid(i).startsWith(QLatin1String("/*"))) {
            const int end = int(piece.indexOf(QLatin1String("*/"), i + 2));
            if (end < 0 || !isMarker(QStringView(piece).mid(i, end + 2 - i)))
                return false;
            i = end + 1;
        }
    }
    return quote.isNull();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ConfigFolder = FuzzScratchFolder() + QLatin1Char('/');
    {
        QFile f(ConfigFolder + QStringLiteral("Fuzz_Design"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            FuzzFail("open scratch file", f.fileName());
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    TVexlDBDataViewInfo info;
    info.IsCustomForm = true;
    info.SaveName = QStringLiteral("Fuzz");
    info.LoadSQLConfig();
    FUZZ_CHECK(info.ConfigLoaded, QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QString cols = info.SuplimCols.startsWith(QLatin1String(", ")) ? info.SuplimCols.mid(2) : info.SuplimCols;
    const QString alias = info.SuplimColsAlias.startsWith(QLatin1String(", ")) ? info.SuplimColsAlias.mid(2) : info.SuplimColsAlias;
    for (const QString &piece : {info.SuplimJoins, cols, alias, info.SuplimFilter}) {
        const QString detail = QStringLiteral("piece: %1\n---- file:\n%2").arg(piece, QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
        FUZZ_CHECK(harmlessToPostgres(piece), detail);
        FUZZ_CHECK(harmlessWithPlainQuotes(piece), detail);
    }
    return 0;
}
