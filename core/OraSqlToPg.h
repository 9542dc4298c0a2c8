#pragma once
// The one entry through which the framework asks the Oracle-to-PostgreSQL translator for the
// PostgreSQL form of a statement. The translator itself belongs to the installer and registers
// its factory at start-up; without one the statement comes back unchanged.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class IOraToPgTranslator {
public:
    virtual ~IOraToPgTranslator() = default;
    QString SkemaOraMartor;  // Oracle reference-schema name
    QStringList FPGOutput;   // PostgreSQL text after XmlToPostgres
    // Hands the statement to the outside parser and loads the parse tree it writes back.
    virtual bool OracleToXmlByClipBoard(const QStringList &oraSql, bool isPGSyntax) = 0;
    // Walks the loaded parse tree and fills FPGOutput.
    virtual bool XmlToPostgres() = 0;
};

using OraToPgTranslatorFactory = std::function<std::unique_ptr<IOraToPgTranslator>()>;
void SetOraToPgTranslatorFactory(OraToPgTranslatorFactory factory);

// The PostgreSQL text of an Oracle statement; the statement itself when it cannot be translated,
// or when the walk left a part of it untranslated (each such kind traced, and named in untranslated).
QString OraSqlToPg(const QString &oraSql, QStringList *untranslated = nullptr);
// True when the walk wrote more than empty entries and "--<kind>" lines of what it skips.
bool HasTranslatedText(const QStringList &pgOutput);
// A kind that a marker line may name: empty, or letters, digits and "_" not starting with a digit.
bool IsPlainKind(const QString &kind);
// The line that stands for something left untranslated: "--<kind>" (kind must be plain).
QString KindMarker(const QString &kind);
// True when the line, trimmed and without trailing ";", is such a marker.
bool IsKindMarker(const QString &line);
