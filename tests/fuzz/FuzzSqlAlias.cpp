// The SQL editor's alias tracking over typed or pasted text: whatever the text, the only statements
// it sends to describe a sub-query or a table are "select * from (<sub-query>) x where 1=0" with the
// guard read as code and closing the sub-query's "(", and "select * from <owner>.<table> WHERE 1=0"
// for a table of the schema's list: no text can comment out the guard or add a statement.
#include "FuzzSupport.h"

#include "SQLEditor.h"
#include "SqlText.h"

#include <QRegularExpression>

namespace {
class RecordingEditor : public TSQLEditor {
public:
    using TSQLEditor::TSQLEditor;
    QStringList QueryColumns(const QString &sql) override
    {
        asked << sql;
        return {QStringLiteral("COD"), QStringLiteral("DEN")};
    }
    QStringList asked;
};

bool symbol(const TSqlToken &t, const char *text)
{
    return t.kind == TSqlTokenKind::Symbol && t.text == QLatin1String(text);
}

void checkSent(const QString &sql, const QString &typed)
{
    const QString detail = QStringLiteral("sent: %1\n---- typed:\n%2").arg(sql, typed);
    static const QRegularExpression table(QStringLiteral("^select \\* from <owner>\\.[A-Za-z_][A-Za-z0-9_$#]* WHERE 1=0$"));
    if (table.match(sql).hasMatch())
        return;
    const QVector<TSqlToken> t = ScanSql(sql);
    const int n = int(t.size());
    FUZZ_CHECK(n >= 10, detail);
    FUZZ_CHECK(t[0].text == QLatin1String("select") && symbol(t[1], "*") && t[2].text == QLatin1String("from") && symbol(t[3], "(") &&
                   t[3].start == 14,
               detail);
    const int guard = n - 6;
    FUZZ_CHECK(symbol(t[guard], ")") && t[guard + 1].kind == TSqlTokenKind::Word && t[guard + 1].text == QLatin1String("x") &&
                   t[guard + 2].kind == TSqlTokenKind::Word && t[guard + 2].text == QLatin1String("where") &&
                   t[guard + 3].kind == TSqlTokenKind::Number && t[guard + 3].text == QLatin1String("1") && symbol(t[guard + 4], "=") &&
                   t[guard + 5].kind == TSqlTokenKind::Number && t[guard + 5].text == QLatin1String("0") &&
                   t[guard + 5].start + 1 == sql.size(),
               detail);
    int depth = 0;
    for (int k = 3; k <= guard; ++k) {
        FUZZ_CHECK(!symbol(t[k], ";"), detail);
        if (symbol(t[k], "("))
            ++depth;
        else if (symbol(t[k], ")"))
            --depth;
        FUZZ_CHECK(depth > 0 || k == guard, detail);
    }
    FUZZ_CHECK(depth == 0, detail);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString typed = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    TSQLMemo memo;
    TSQLCompletionProposal list;
    RecordingEditor editor(&memo, QStringLiteral("TMP_LISTA_1"), nullptr, &list);
    editor.Tbls = {QStringLiteral("PARTENERI"), QStringLiteral("GESTIUNI"), QStringLiteral("T"), QStringLiteral("LISTA")};
    // The whole-text scan after a paste, then the list asked for at the end of the text.
    editor.ScanText(typed);
    memo.setPlainText(typed);
    memo.moveCursor(QTextCursor::End);
    editor.SynCompletionProposalExecute();
    for (const QString &sql : editor.asked)
        checkSent(sql, typed);
    return 0;
}
