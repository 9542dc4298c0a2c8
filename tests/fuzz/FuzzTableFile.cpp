// Table files (layouts, translation stores, designs, boards, templates) that may be damaged: any bytes
// decode or are refused with a message and nothing changed; what decodes encodes and decodes again
// to the same table.
#include "FuzzSupport.h"

#include "DataSet.h"
#include "TableFile.h"
#include "VexlException.h"

namespace {
QString describe(const TableFileData &t)
{
    return QString::fromUtf8(EncodeTableFile(t));
}

bool sameTable(const TableFileData &a, const TableFileData &b)
{
    if (a.fields.size() != b.fields.size() || a.rows.size() != b.rows.size())
        return false;
    for (int i = 0; i < a.fields.size(); ++i)
        if (a.fields[i].name != b.fields[i].name || a.fields[i].type != b.fields[i].type || a.fields[i].size != b.fields[i].size)
            return false;
    for (int r = 0; r < a.rows.size(); ++r) {
        if (a.rows[r].size() != b.rows[r].size())
            return false;
        for (int i = 0; i < a.rows[r].size(); ++i) {
            const QVariant &x = a.rows[r][i], &y = b.rows[r][i];
            if (x.isValid() != y.isValid() || (x.isValid() && x != y))
                return false;
        }
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TableFileData table;
    table.fields.append({QStringLiteral("neatins"), TableFieldType::Integer, 0});
    table.rows.append({QVariant(7)});
    const TableFileData before = table;
    QString error;
    if (!DecodeTableFile(bytes, table, &error)) {
        FUZZ_CHECK(!error.isEmpty(), QString());
        FUZZ_CHECK(sameTable(table, before), describe(table));
        return 0;
    }
    for (const QVariantList &row : table.rows)
        FUZZ_CHECK(row.size() == table.fields.size(), describe(table));

    // The in-memory data set that saved tables are loaded into: it shows every value and saves the
    // same table again.
    TVexlMemTable memTable;
    try {
        memTable.LoadFromTableData(table);
    } catch (const VexlException &e) {
        FUZZ_CHECK(!e.message().isEmpty(), describe(table));
        return 0;
    }
    FUZZ_CHECK(memTable.RecordCount() == table.rows.size(), describe(table));
    for (int r = 1; r <= memTable.RecordCount(); ++r)
        for (int f = 0; f < memTable.FieldCount(); ++f)
            memTable.DisplayTextAt(r, f);
    const TableFileData kept = memTable.ToTableData();
    FUZZ_CHECK(sameTable(table, kept), describe(table) + QLatin1String("\n---- kept by the data set:\n") + describe(kept));

    const QByteArray encoded = EncodeTableFile(table);
    TableFileData again;
    FUZZ_CHECK(DecodeTableFile(encoded, again, &error), error + QLatin1Char('\n') + QString::fromUtf8(encoded));
    FUZZ_CHECK(sameTable(table, again), QString::fromUtf8(encoded) + QLatin1String("\n---- decoded again:\n") + describe(again));
    return 0;
}
