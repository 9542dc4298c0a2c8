#include "OraSqlToPg.h"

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

QString OraSqlToPg(const QString &oraSql)
{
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
        // A statement never turns into nothing, or into a comment, that would run as a success.
        if (HasTranslatedText(translator->FPGOutput))
            result = translator->FPGOutput.join(QStringLiteral("\r\n"));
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
