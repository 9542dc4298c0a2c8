#pragma once
// What the pieces of the data set share among themselves (formats, row store, fields, links and
// sources, the data set); nothing outside data/ includes it.
#include "DataSet.h"

namespace VexlDataSetParts {
// What a data source passes on to its links.
enum SourceEvent { evActive, evDataSet, evScrolled, evRecord, evEditing, evLayout, evUpdateData };

inline bool isTextType(TFieldType t)
{
    return t == TFieldType::String || t == TFieldType::Memo;
}

// The types the row store keeps as a whole number: integers, booleans, and dates and times as counts.
inline bool isWholeNumberType(TFieldType t)
{
    switch (t) {
    case TFieldType::SmallInt:
    case TFieldType::Integer:
    case TFieldType::LargeInt:
    case TFieldType::Boolean:
    case TFieldType::Date:
    case TFieldType::Time:
    case TFieldType::DateTime: return true;
    default: return false;
    }
}

// A date format in the original's letters ("dd/mm/yyyy hh:nn") in the toolkit's.
QString delphiToQtDateFormat(QString f);
// A value as a column of the row store would keep and give it back (null stays null); raises
// EConvertError when it does not fit the column.
QVariant fitFieldValue(const TFieldDef &d, const QVariant &v);
// A float as the program writes it: up to 15 significant digits, the program's decimal separator.
QString floatText(double v);
} // namespace VexlDataSetParts
