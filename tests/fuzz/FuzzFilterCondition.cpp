// A filter cell as the user types it: any text gives a condition (or none) whose literals are closed,
// so that only the "@" form, written on purpose, reaches the server as typed.
// Input: one byte of switches (column kind, syntax, server), the cell's text, then pick-list lines.
#include "FuzzSupport.h"

#include "FilterCondition.h"
#include "Globals.h"
#include "SqlText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t switches = data[0];
    const int kind = switches & 3;
    const bool firedac = switches & 4;
    PostgresMode = switches & 8;
    const QStringList lines = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)).split(QLatin1Char('\n'));
    const QString typed = lines[0].toUpper();
    const QStringList pickList = lines.mid(1);

    for (const QChar c : typed) {
        QChar key = c;
        FilterEditKey(kind, key);
    }

    QString condition, description;
    BuildFilterCondition(QStringLiteral("Coloana"), QStringLiteral("F1"), typed, condition, firedac,
                         (switches & 16) ? &pickList : nullptr, description, kind);
    if (typed.contains(QLatin1Char('@')))
        return 0;
    const QString detail = typed + QLatin1String(" -> ") + condition;
    for (const TSqlToken &t : ScanSql(condition)) {
        FUZZ_CHECK(t.kind != TSqlTokenKind::Comment && t.kind != TSqlTokenKind::DollarBody && t.kind != TSqlTokenKind::Param, detail);
        FUZZ_CHECK(t.kind != TSqlTokenKind::Symbol || t.text != QLatin1String(";"), detail);
        if (t.kind == TSqlTokenKind::String)
            FUZZ_CHECK(t.length >= 2 && t.text.endsWith(QLatin1Char('\'')) && t.text.count(QLatin1Char('\'')) % 2 == 0, detail);
        if (t.kind == TSqlTokenKind::QuotedName)
            FUZZ_CHECK(false, detail);
    }
    return 0;
}
