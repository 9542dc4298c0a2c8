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
        result = translator->FPGOutput.join(QStringLiteral("\r\n"));
    }
    return result;
}
