#pragma once
// What the translator's two fuzz targets check after a walk: every kind it names is a plain name, and
// each construct listed as untranslated has a marker line that the kind-comment check reads as one.
#include "FuzzSupport.h"

#include "OraSqlToPg.h"
#include "OracleToPostGre.h"
#include "VexlException.h"

#include <QSet>

inline void CheckTranslatorWalk(const QString &tree)
{
    TOracleToPostGre t;
    // A routine and a package variable that calls and names in the tree may meet.
    TFunctieVXL routine;
    routine.NumeFunctie = routine.NumeOriginal = QStringLiteral("P_CITESTE");
    routine.PGParams = routine.OraParams = 3;
    routine.TipObiect = QStringLiteral("PROCEDURE");
    t.AddFunctie(routine);
    t.AddVarGlobala(QStringLiteral("V_ULTIM"), QStringLiteral("VARCHAR2(50)"), QStringLiteral("'x'"));
    t.FXmlDoc.Text = tree;
    try {
        t.XmlToPostgres();
    } catch (const VexlException &e) {
        FUZZ_CHECK(!e.message().isEmpty(), tree);
        return;
    }
    QSet<QString> listed, marked;
    for (const TUntranslatedConstruct &u : std::as_const(t.Untranslated)) {
        FUZZ_CHECK(IsPlainKind(u.kind), tree);
        listed.insert(u.kind);
    }
    for (const QString &line : std::as_const(t.FPGOutput))
        if (IsKindMarker(line))
            marked.insert(line.trimmed().mid(3).chopped(1));
    // Every construct listed has its marker line (a source token may also read as one).
    FUZZ_CHECK(marked.contains(listed), tree);
}
