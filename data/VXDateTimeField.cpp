/*
 * Chooses the class of each field object by column type and lets date-time fields store the zero
 * date as null. CreateFieldObject looks the type up in a shared registry that RegisterFieldClass
 * can change, and falls back to the plain field class.
 */
#include "VXDateTimeField.h"

#include <map>

namespace {
std::unique_ptr<TVexlField> makeDateTimeField(TVexlDataSet *dataSet, int index, const TFieldDef &def)
{
    return std::make_unique<TVXDateTimeField>(dataSet, index, def);
}

// The field classes by column type; date and date-time columns take the framework's class from the start.
std::map<TFieldType, TFieldClassFactory> &registry()
{
    // Built on first use, so a registration made during static initialisation elsewhere already
    // finds the map.
    static std::map<TFieldType, TFieldClassFactory> classes = {{TFieldType::DateTime, makeDateTimeField},
                                                               {TFieldType::Date, makeDateTimeField}};
    return classes;
}
} // namespace

void RegisterFieldClass(TFieldType type, TFieldClassFactory factory)
{
    // An empty factory removes the entry; that type then gets plain TVexlField objects.
    if (factory)
        registry()[type] = std::move(factory);
    else
        registry().erase(type);
}

std::unique_ptr<TVexlField> CreateFieldObject(TVexlDataSet *dataSet, int index, const TFieldDef &def)
{
    const auto it = registry().find(def.type);
    if (it != registry().end())
        return it->second(dataSet, index, def);
    return std::make_unique<TVexlField>(dataSet, index, def);
}

bool TVXDateTimeField::IsZeroDateTime(const QVariant &v)
{
    static const QDate zero(1899, 12, 30);
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime() == QDateTime(zero, QTime(0, 0));
    case QMetaType::QDate: return v.toDate() == zero;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return v.toDouble() == 0;
    // Text and null values are never the zero date and go to the base class unchanged.
    default: return false;
    }
}

void TVXDateTimeField::SetValue(const QVariant &v)
{
    if (!IsZeroDateTime(v)) {
        TVexlField::SetValue(v);
        return;
    }
    TVexlDataSet *ds = DataSet();
    if (ds->State() == TDataSetState::dsBrowse)
        ds->Edit();
    TVexlField::SetValue(QVariant());
}
