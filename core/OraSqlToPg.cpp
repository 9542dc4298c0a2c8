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

bool HasTranslatedText(const QStringList &pgOutput)
{
    static const QRegularExpression kindComment(QStringLiteral("^--<[^>\\r\\n]*>$"));
    for (const QString &entry : pgOutput) {
        QString t = entry.trimmed();
        while (t.endsWith(QLatin1Char(';')))
            t = t.chopped(1).trimmed();
        if (!t.isEmpty() && !kindComment.match(t).hasMatch())
            return true;
    }
    return false;
}
