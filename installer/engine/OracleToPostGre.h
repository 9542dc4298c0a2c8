#pragma once
// The Oracle-to-PostgreSQL translator as the framework reaches it. The parse-tree walk comes with
// the translator proper; this layer already speaks to the outside parser through its exchange folder.
#include "OraSqlToPg.h"

#include <QDomDocument>

class TOracleToPostGre : public IOraToPgTranslator {
public:
    bool OracleToXmlByClipBoard(const QStringList &oraSql, bool isPGSyntax) override;
    bool XmlToPostgres() override;

    const QDomDocument &ParseTree() const { return m_tree; }

private:
    QDomDocument m_tree;
};

// Makes OraSqlToPg use this translator.
void RegisterOracleToPostGre();
