// The filter row's in-memory matcher: any cell text against any stored value of any field type and
// column kind. It never raises, and testing many rows at once gives what each row gives alone.
// Input: one byte of switches (column kind, translated values), one byte naming the field type, then
// lines: the cell's text, the value's text for each row (an empty line is a null value), and after a
// line "--" the pick list.
#include "FuzzSupport.h"

#include "DataSet.h"
#include "Globals.h"
#include "FilterCellScan.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    static const TFieldType types[] = {TFieldType::String,  TFieldType::SmallInt, TFieldType::Integer,
                                       TFieldType::LargeInt, TFieldType::Boolean,  TFieldType::Float,
                                       TFieldType::Decimal,  TFieldType::Date,     TFieldType::Time,
                                       TFieldType::DateTime, TFieldType::Memo,     TFieldType::Blob};
    const uint8_t switches = data[0];
    const int kind = switches & 3;
    const bool translate = switches & 4;
    PostgresMode = switches & 8;
    const TFieldType type = types[data[1] % (sizeof types / sizeof types[0])];
    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2)).split(QLatin1Char('\n'));
    const QString cell = lines[0].toUpper();
    const int dash = int(lines.indexOf(QStringLiteral("--")));
    const QStringList values = lines.mid(1, dash < 0 ? -1 : dash - 1);
    const QStringList pickList = dash < 0 ? QStringList() : lines.mid(dash + 1);

    TFieldDef def{QStringLiteral("F"), type};
    def.precision = 18;
    def.scale = 2;
    TRowStore store({def});
    std::vector<int> rows;
    for (const QString &v : values.mid(0, 64)) {
        const int row = store.appendRow();
        rows.push_back(row);
        if (v.isEmpty())
            continue;
        try {
            store.setValue(row, 0, v);
        } catch (...) {
            // a text the field refuses stays a null value
        }
    }
    const TFilterCellScan matcher(cell, kind, translate, pickList);
    std::vector<unsigned char> all(rows.size(), 0);
    matcher.Scan(store, 0, rows.data(), rows.size(), all.data(), TFilterCellScan::TJoin::Set);
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool one = matcher.MatchRow(store, 0, rows[i]);
        FUZZ_CHECK(bool(all[i]) == one, cell + QLatin1String(" row ") + QString::number(i));
        FUZZ_CHECK(one == MatchFilterCell(cell, kind, translate, pickList, store, 0, rows[i]), cell);
    }
    return 0;
}
