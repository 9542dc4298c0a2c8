#include "DesignCnst.h"

#include "DesignMarks.h"
#include "VexlException.h"
#include "VexlTabCtrl32.h"

#include <QFrame>
#include <QRubberBand>
#include <QWidget>
#include <initializer_list>

const std::array<const char *, DesignKindCount> DesignKindClassNames = {
    "TVexlForm",          "TVexlPaintedPanel",     "TVexlActiveLabel",        "TVexlDBLookup",
    "TVexlActiveEdit",    "TVexlDBActiveEdit",     "TVexlGlassButton",        "TVexlTouchButton",
    "TVexlNiceButton",    "TVexlButton",           "TVexlDBGlassButton",      "TVexlDBTouchButton",
    "TVexlDBNiceButton",  "TVexlDBButton",         "TVexlRadioGroup",         "TVexlDBActiveRadioGroup",
    "TVexlActiveCheckBox", "TVexlDBActiveCheckBox", "TVexlActiveCombo",       "TVexlDBActiveCombo",
    "TVexlActiveMemo",    "TVexlDBActiveMemo",     "TVexlTabCtrl32",          "TVexlDBDefNavigatorToolbar",
    "TVexlDBGrid",        "TVexlTabSheet",         "TVexlNetscapeToolbar",
};

namespace {
using Row = std::array<unsigned char, 23>;

constexpr Row row(std::initializer_list<int> fields)
{
    Row r{};
    for (int f : fields)
        r[size_t(f - DesignFirstProperty)] = 1;
    return r;
}

// The placing fields every visible control has.
#define PLACE dfAlign, dfLeft, dfTop, dfWidth, dfHeight
#define SIZE dfLeft, dfTop, dfWidth, dfHeight
#define TOUCH dfCaption, dfCaptionVisible, dfCentered, dfKind, dfTipBulina, dfVisible, PLACE
} // namespace

const std::array<Row, DesignKindCount> DesignPropertyMatrix = {{
    row({}),
    row({dfCaption, dfColor, dfParentColor, dfVisible, PLACE}),
    row({dfCaption, dfColor, dfParentColor, dfVisible, PLACE, dfTranslateValue}),
    row({dfCaption, dfVisible, PLACE, dfDataSource, dfDataField, dfLookupSource, dfLookupField, dfLookupDisplay,
         dfValues}),
    row({dfColor, dfParentColor, dfVisible, PLACE, dfTranslateValue}),
    row({dfColor, dfParentColor, dfVisible, PLACE, dfDataSource, dfDataField, dfTranslateValue}),
    row({TOUCH, dfTranslateValue}),
    row({TOUCH, dfTranslateValue}),
    row({dfCaption, dfCaptionVisible, dfKind, dfColor, dfVisible, PLACE, dfTranslateValue}),
    row({dfCaption, dfCaptionVisible, dfColor, dfParentColor, dfVisible, PLACE, dfTranslateValue}),
    row({TOUCH, dfDataSource, dfTranslateValue, dfValues, dfInvertDSState}),
    row({TOUCH, dfDataSource, dfDataField, dfTranslateValue, dfInvertDSState}),
    row({dfCaption, dfCaptionVisible, dfKind, dfColor, dfVisible, PLACE, dfDataSource, dfDataField, dfTranslateValue,
         dfInvertDSState}),
    row({dfCaption, dfCaptionVisible, dfColor, dfParentColor, dfVisible, PLACE, dfDataSource, dfDataField,
         dfTranslateValue, dfInvertDSState}),
    row({dfColor, dfParentColor, dfVisible, PLACE, dfTranslateValue, dfItems}),
    row({dfColor, dfParentColor, dfVisible, PLACE, dfDataSource, dfDataField, dfTranslateValue, dfItems, dfValues}),
    row({dfCaption, dfColor, dfParentColor, dfVisible, SIZE, dfTranslateValue}),
    row({dfCaption, dfColor, dfParentColor, dfVisible, SIZE, dfDataSource, dfDataField, dfTranslateValue}),
    row({dfColor, dfParentColor, dfVisible, PLACE, dfTranslateValue, dfItems}),
    row({dfColor, dfParentColor, dfVisible, PLACE, dfDataSource, dfDataField, dfTranslateValue}),
    row({dfColor, dfParentColor, dfVisible, PLACE, dfTranslateValue}),
    row({dfColor, dfParentColor, dfVisible, PLACE, dfDataSource, dfDataField, dfTranslateValue}),
    row({dfCaption, dfColorSec, PLACE}),
    row({dfColor, dfParentColor, PLACE}),
    row({dfColor, dfParentColor, dfVisible, PLACE, dfDataSource}),
    row({dfCaption}),
    row({PLACE}),
}};

#undef PLACE
#undef SIZE
#undef TOUCH

const std::array<const char *, 28> DesignPropertyNames = {
    "Name",        "?",     "?",        "?",         "Caption",     "CaptionVisible", "Centered",
    "Kind",        "TipBulina", "Color", "MiddleColor", "ParentColor", "Visible",     "Align",
    "Left",        "Top",   "Width",    "Height",    "DataSource",  "DataField",      "LookupSource",
    "LookupField", "LookupDisplay", "IsBold", "Items", "Values",    "InvertDSState",  "ActionID",
};

namespace {
void checkKind(int kind)
{
    if (kind < 0 || kind >= DesignKindCount)
        throw ERangeError(QStringLiteral("Tip de control in afara domeniului: %1").arg(kind));
}
} // namespace

bool DesignKindHasField(int kind, int field)
{
    checkKind(kind);
    if (field < DesignFirstProperty || field > DesignLastProperty)
        throw ERangeError(QStringLiteral("Camp de design in afara domeniului: %1").arg(field));
    return DesignPropertyMatrix[size_t(kind)][size_t(field - DesignFirstProperty)] != 0;
}

QString DesignPropertyName(int index)
{
    if (index < 0 || index >= int(DesignPropertyNames.size()))
        throw ERangeError(QStringLiteral("Proprietate in afara domeniului: %1").arg(index));
    return QLatin1String(DesignPropertyNames[size_t(index)]);
}

QString DesignKindClassName(int kind)
{
    checkKind(kind);
    return QLatin1String(DesignKindClassNames[size_t(kind)]);
}

QString DesignNamePrefix(int kind)
{
    checkKind(kind);
    static const char *const prefixes[DesignKindCount] = {
        "",          "VXL_Panel",      "VXL_Label",      "VXL_NButt",    "VXL_Edit",     "VXL_DBEdit",
        "VXL_NButt", "VXL_NButt",      "VXL_NButt",      "VXL_MButt",    "VXL_NButt",    "VXL_DBButt",
        "VXL_NButt", "VXL_MButt",      "VXL_RadioGroup", "VXL_RadioGroup", "VXL_CheckBox", "VXL_CheckBox",
        "VXL_Combo", "VXL_DBCombo",    "VXL_Memo",       "VXL_DBMemo",   "VXL_Tab",      "",
        "VXL_DBGrid", "VXL_TabSheet",  "",
    };
    return QLatin1String(prefixes[kind]);
}

bool IsDesignerMark(const QObject *c)
{
    // Grips, markers and rubber bands are frames or bands; asking only those keeps the walks quick.
    return (qobject_cast<const QFrame *>(c) || qobject_cast<const QRubberBand *>(c)) && IsSelectionGrip(c);
}

QString DesignTreePath(const QWidget *control, const QWidget *form)
{
    if (!control || control == form)
        return QStringLiteral("0");
    const QWidget *parent = control->parentWidget();
    if (!parent)
        return QStringLiteral("0");
    const auto twoDigits = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (const auto *sheet = qobject_cast<const TVexlTabSheet *>(control))
        if (sheet->PageControl())
            return DesignTreePath(sheet->PageControl(), form) + QLatin1Char('.') + twoDigits(sheet->PageIndex());
    int position = 0;
    for (const QObject *c : parent->children()) {
        if (c == control)
            break;
        // Grips and markers of the designer come and go; they are no controls of the form.
        if (c->isWidgetType() && !IsDesignerMark(c))
            ++position;
    }
    return DesignTreePath(parent, form) + QLatin1Char('.') + twoDigits(position);
}
