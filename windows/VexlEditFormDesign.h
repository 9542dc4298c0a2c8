#pragma once
// The design table: thirty fields per design row, shared by the form base that applies the rows, the
// designable controls and the designer that writes them; and the names of a form's design files.
#include "DataSet.h"

#include <array>

struct TDesignFields {
    const char *N; // field name
    TFieldType T;
    int S;         // size; 0 for types without one
};

// The order is the file format: code addresses the fields by position.
extern const std::array<TDesignFields, 30> DesignFieldList;

// Control kinds, stored in the design row's Tip and carried in a designable control's Tag.
enum DesignControlKind {
    dkForm = 0,
    dkPaintedPanel = 1,
    dkActiveLabel = 2,
    dkDBLookup = 3,
    dkActiveEdit = 4,
    dkDBActiveEdit = 5,
    dkGlassButton = 6,
    dkTouchButton = 7,
    dkNiceButton = 8,
    dkButton = 9,
    dkDBGlassButton = 10,
    dkDBTouchButton = 11,
    dkDBNiceButton = 12,
    dkDBButton = 13,
    dkRadioGroup = 14,
    dkDBActiveRadioGroup = 15,
    dkActiveCheckBox = 16,
    dkDBActiveCheckBox = 17,
    dkActiveCombo = 18,
    dkDBActiveCombo = 19,
    dkActiveMemo = 20,
    dkDBActiveMemo = 21,
    dkTabCtrl32 = 22,
    dkDBDefNavigatorToolbar = 23,
    dkDBGrid = 24,
    dkTabSheet = 25,
    dkNetscapeToolbar = 26,
};

// Containers: applied first, before the controls that may sit on them.
inline bool IsDesignContainerKind(int kind)
{
    return kind == dkPaintedPanel || kind == dkTabCtrl32 || kind == dkTabSheet;
}
// Kinds that a design row may create in the second pass.
inline bool IsDesignCreatableKind(int kind)
{
    return (kind >= 1 && kind <= 11) || (kind >= 13 && kind <= 21) || kind == dkDBGrid;
}

// The caption of every design message.
QString InterfaceDesignCaption();

// A file name of the configuration folder for a name built from a save name: path separators and
// ".." cannot lead outside the folder, so they become "_".
QString ConfigFileName(const QString &name);
// ConfigFolder + S + "_" + firm + ".fds" and ConfigFolder + S + "_All.fds".
QString FirmDesignFileName(const QString &saveBase, const QString &firmShortName);
QString GeneralDesignFileName(const QString &saveBase);

// Reads a design file into a design table (rebuilt with its indexes). False with *error when the file
// cannot be read, is of another format or lacks design fields; the table is then an empty design table.
bool LoadDesignFile(const QString &path, TVexlMemTable &tbl, QString *error);
