#pragma once
// What the form bases need of the data grid, the navigator bar, the list dialog and the other
// controls that come later: small interfaces that those classes implement. A form finds them among
// its children by casting, so the form bases never depend on the grid itself.
#include <QString>
#include <QStringList>

class QAbstractButton;
class QWidget;
class TVexlDataSet;

// A data grid as the form sees it: it learns its form, drops its multiple selection and lets the
// form translate its column titles and pick lists.
class IVexlFormGrid {
public:
    virtual ~IVexlFormGrid() = default;
    virtual void SetEditForm(QWidget *form) = 0;
    virtual void ClearSelection() = 0;
    virtual int TranslatableColumnCount() const = 0;
    virtual QString ColumnFieldName(int column) const = 0;
    // The title shows a control (a button) instead of plain text.
    virtual bool ColumnTitleControlActive(int column) const = 0;
    virtual void SetColumnTitleCaption(int column, const QString &caption) = 0;
    virtual void SetColumnButtonCaption(int column, const QString &caption) = 0;
    virtual void SetColumnButtonHint(int column, const QString &hint) = 0;
    // The pick list as one text, one item a line.
    virtual QString ColumnPickList(int column) const = 0;
    virtual void SetColumnPickList(int column, const QString &items) = 0;
    // The name of the grid's layout file in the configuration folder; empty when it keeps none.
    virtual QString ConfigSaveName() const = 0;
    // Ends a column configuration under way (its layout is kept).
    virtual void StopConfig() = 0;
};

// The default record navigator bar: its buttons keep their own states (they stay out of the form's
// button registry) and take their texts from the control texts module.
class IVexlDefNavigatorBar {
public:
    virtual ~IVexlDefNavigatorBar() = default;
    virtual void SetDefaultTexts(const QString &saveCaption, const QString &modifyCaption, const QString &exitCaption,
                                 const QString &cancelCaption, const QString &priorHint, const QString &addHint,
                                 const QString &nextHint) = 0;
    // The buttons the form and the designer press: cancel drops a pending new record, edit is the
    // one a refused edit points at.
    virtual QAbstractButton *CancelButton() const = 0;
    virtual QAbstractButton *EditButton() const = 0;
};

// A search form of detailed views as the main window meets it among its children: it takes the
// look of the user's list kind again, and learns that it fills the children's area.
class IVexlViewsForm {
public:
    virtual ~IVexlViewsForm() = default;
    virtual void ApplyDesign() = 0;
    virtual void MarkMaximized() = 0;
};

// Forms that close on a right click: a message form answers it with Enter, a list dialog with Escape
// (unless its dialog says to skip it). 0 = the form keeps right clicks for itself.
class IVexlRightClickCloser {
public:
    virtual ~IVexlRightClickCloser() = default;
    virtual int RightClickKey() const = 0;
    // The press itself landed on the form, before its key answers it: a message form copies its text.
    virtual void RightPressOnForm() {}
};

// The list dialog as the main window sees it: a click on the main window closes it.
class IVexlListDialogForm {
public:
    virtual ~IVexlListDialogForm() = default;
};

// The calculator strip attached to a form.
class IVexlCalculatorStrip {
public:
    virtual ~IVexlCalculatorStrip() = default;
    virtual void AddOperand(double value) = 0;
};

// A data grid as the find window and the on-screen search pad see it: its data set, which columns
// are searched and how their cells read, the column of the last hit, and the grid's own find and
// sort commands.
class IVexlSearchGrid {
public:
    virtual ~IVexlSearchGrid() = default;
    virtual TVexlDataSet *GridDataSet() const = 0;
    virtual int GridColumnCount() const = 0;
    // Visible and not the separator of the column groups.
    virtual bool ColumnSearchable(int column) const = 0;
    virtual QString SearchColumnFieldName(int column) const = 0;
    // The current record's cell as the user reads it: the pick-list translation, the lookup text,
    // else the field's text.
    virtual QString ColumnSearchText(int column) const = 0;
    // Adds the names of the fields searched after the last column of each row.
    virtual void AddSuplimentare(QStringList &fields) = 0;
    virtual int FindedColumn() const = 0;
    virtual void SetFindedColumn(int column) = 0;
    virtual int SelectedColumn() const = 0;
    virtual void SetSelectedColumn(int column) = 0;
    // Scrolls so that the column stands at the left edge.
    virtual void ScrollColumnToLeft(int column) = 0;
    // The grid's find command (F4) and its sort by the filter row's column.
    virtual void FindText() = 0;
    virtual void MakeSortColumnFromFilter() = 0;
};
