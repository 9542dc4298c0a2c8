#pragma once
// The shared vocabulary of run-time designs: the class of each control kind, which property fields a
// kind keeps, the inspector's names of the fields, the name prefixes of added controls, the NULL mask
// and the Tree path of a control.
#include "VexlEditFormDesign.h"

#include <QString>
#include <array>

class QObject;
class QWidget;

constexpr int DesignKindCount = 27;
constexpr int DesignFirstProperty = 7;
constexpr int DesignLastProperty = 29;
// Every field designed: the mask of a user-added control's row.
constexpr int DesignAllFieldsMask = 536870911;

// Field positions in a design row.
enum DesignField {
    dfCustom = 0, dfTip, dfTree, dfName, dfNULL, dfParentName, dfParentOrig, dfCaption, dfCaptionVisible,
    dfCentered, dfKind, dfTipBulina, dfColor, dfColorSec, dfParentColor, dfVisible, dfAlign, dfLeft, dfTop,
    dfWidth, dfHeight, dfDataSource, dfDataField, dfLookupSource, dfLookupField, dfLookupDisplay,
    dfTranslateValue, dfItems, dfValues, dfInvertDSState
};

extern const std::array<const char *, DesignKindCount> DesignKindClassNames;
extern const std::array<std::array<unsigned char, 23>, DesignKindCount> DesignPropertyMatrix;
extern const std::array<const char *, 28> DesignPropertyNames;

// matrix[kind][field - 7]; ERangeError for a kind outside 0..26 or a field outside 7..29.
bool DesignKindHasField(int kind, int field);
// The inspector's name of design field i + 3 (i in 0..27); ERangeError outside.
QString DesignPropertyName(int index);
// The class of a kind; ERangeError outside 0..26.
QString DesignKindClassName(int kind);
// Start of the name of an added control of the kind; empty for kinds never added.
QString DesignNamePrefix(int kind);

// Bit (j - 5) of the NULL mask stands for property field j.
inline int DesignNullBit(int field) { return 1 << (field - 5); }

// A grip, marker or rubber band of the designer: none of the form's controls.
bool IsDesignerMark(const QObject *c);

// The Tree path of a control inside form: "0" for the form, else the parent's path, "." and the
// position among the parent's child controls in at least two digits; a tab sheet by its page index.
QString DesignTreePath(const QWidget *control, const QWidget *form);
