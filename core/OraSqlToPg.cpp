#include "OraSqlToPg.h"

#include "Trace.h"

#include <QRegularExpression>

namespace {
OraToPgTranslatorFactory &factory()
{
    static OraToPgTranslatorFactory f;
    return f;
}
} // namespace

void SetOraToPgTranslatorFactory(OraToPgTranslatorFactory f)
{
    factory() = std::move(f);
}

QString OraSqlToPg(const QString &oraSql, QStringList *untranslated)
{
    if (untranslated)
        untranslated->clear();
    QString result = oraSql;
    if (!factory())
        return result;
    QStringList lines = oraSql.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    std::unique_ptr<IOraToPgTranslator> translator = factory()();
    if (!translator)
        return result;
    translator->SkemaOraMartor = QStringLiteral("MARTOR");
    if (translator->OracleToXmlByClipBoard(lines, false)) {
        translator->XmlToPostgres(); // its answer is not needed: the output list is what counts
        // A statement never turns into nothing, or into a comment, that would run as a success; nor
        // into a text that runs without a part the walk left out: then it comes back as it was, and
        // what was left out is said.
        QStringList left;
        for (const QString &line : std::as_const(translator->FPGOutput))
            if (IsKindMarker(line)) {
                QString kind = line.trimmed();
                while (kind.endsWith(QLatin1Char(';')))
                    kind = kind.chopped(1).trimmed();
                kind = kind.mid(3, kind.size() - 4);
                if (!left.contains(kind))
                    left << kind;
            }
        if (!left.isEmpty()) {
            TraceLine(QStringLiteral("Netradus in PostgreSQL: ") + left.join(QStringLiteral(", ")));
            if (untranslated)
                *untranslated = left;
        } else if (HasTranslatedText(translator->FPGOutput)) {
            result = translator->FPGOutput.join(QStringLiteral("\r\n"));
        }
    }
    return result;
}

bool IsPlainKind(const QString &kind)
{
    for (int i = 0; i < kind.size(); ++i) {
        const QChar c = kind.at(i);
        const bool letter = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || c == QLatin1Char('_');
        if (!letter && !(i > 0 && c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return false;
    }
    return true;
}

QString KindMarker(const QString &kind)
{
    return QStringLiteral("--<") + kind + QLatin1Char('>');
}

bool IsKindMarker(const QString &line)
{
    QString t = line.trimmed();
    while (t.endsWith(QLatin1Char(';')))
        t = t.chopped(1).trimmed();
    return t.startsWith(QLatin1String("--<")) && t.endsWith(QLatin1Char('>')) && IsPlainKind(t.mid(3, t.size() - 4));
}

bool HasTranslatedText(const QStringList &pgOutput)
{
    for (const QString &entry : pgOutput) {
        QString t = entry.trimmed();
        while (t.endsWith(QLatin1Char(';')))
            t = t.chopped(1).trimmed();
        if (!t.isEmpty() && !IsKindMarker(t))
            return true;
    }
    return false;
}
