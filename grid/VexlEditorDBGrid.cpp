/*
 * Lets code that knows columns only by number drive the data grid. The column setters look the
 * column up and do nothing when the lookup gives null, so a bad index is ignored. The two handler
 * setters wrap the caller's function so that it gets the grid's selected column index instead of
 * grid objects. InstallEditorGrid() puts a creating function into EditorGridFactory and has to run
 * before anything calls that factory.
 */
#include "VexlEditorDBGrid.h"

#include "VexlDBColumn.h"

#include <QScrollBar>

TVexlEditorDBGrid::TVexlEditorDBGrid(QWidget *parent) : TVexlDBGrid(parent) { setObjectName(QStringLiteral("Grid")); }

void TVexlEditorDBGrid::SetFixedRows()
{
    AutoAppendOnMove = false;
    AllowedOps = aoSearch;
}

int TVexlEditorDBGrid::AddColumn(const QString &fieldName, const QString &title)
{
    TVexlDBColumn *c = TVexlDBGrid::AddColumn(fieldName);
    c->Title()->SetCaption(title);
    return ColumnCount() - 1;
}

void TVexlEditorDBGrid::SetColumnReadOnly(int column, bool readOnly)
{
    if (TVexlDBColumn *c = Column(column))
        c->ReadOnly = readOnly;
}

void TVexlEditorDBGrid::SetColumnWidth(int column, int width)
{
    if (TVexlDBColumn *c = Column(column))
        c->SetWidth(width);
}

void TVexlEditorDBGrid::SetColumnPickList(int column, const QStringList &items)
{
    if (TVexlDBColumn *c = Column(column)) {
        c->PickList = items;
        c->TranslateValue = true;
        c->SetButtonStyle(cbsComboOnly); // chosen from the list, not typed
    }
}

void TVexlEditorDBGrid::SetColumnEditButton(int column)
{
    if (TVexlDBColumn *c = Column(column))
        c->SetButtonStyle(cbsLookupOnly);
}

// Both columns are looked up before anything is written, so a false result means that the target
// column was left as it was.
bool TVexlEditorDBGrid::CopyColumnSettings(int column, const QObject *sourceGrid, int sourceColumn)
{
    const auto *grid = qobject_cast<const TVexlDBCustomGrid *>(sourceGrid);
    TVexlDBColumn *src = grid ? grid->Column(sourceColumn) : nullptr;
    TVexlDBColumn *dst = Column(column);
    if (!src || !dst)
        return false;
    dst->Sortable = src->Sortable;
    dst->SetHidden(src->Hidden());
    // The cell cursor leaves a column that may not be selected.
    if (!src->CanSelect() && column == SelectedIndex() && column + 1 < ColumnCount())
        SetSelectedIndex(column + 1);
    // Set after the cursor has moved on. In the last column there is no next one to go to, so the
    // cursor stays where it is.
    dst->SetCanSelect(src->CanSelect());
    dst->SetWidth(src->Width());
    // A column without a colour of its own shows in the grid's.
    dst->Color = src->Color == clWindow ? grid->Color : src->Color;
    dst->SetVisible(src->Visible());
    dst->Title()->SetCaption(src->Title()->Caption());
    dst->Title()->Color = src->Title()->Color;
    dst->Title()->Alignment = src->Title()->Alignment;
    dst->Title()->Font = src->Title()->Font;
    // Works on a copy of the target's own properties, so those not assigned below keep the
    // target's values.
    TVexlDBColumnTitleCtrlProps props = dst->Title()->ButtonProps();
    const TVexlDBColumnTitleCtrlProps &from = src->Title()->ButtonProps();
    props.Align = from.Align;
    props.Kind = from.Kind;
    props.Caption = from.Caption;
    props.Width = from.Width;
    props.Left = from.Left;
    props.Font = from.Font; // the caption's face and colour
    props.SetActive(from.Active());
    dst->Title()->SetButtonProps(props);
    return true;
}

void TVexlEditorDBGrid::InitConfig(const QString &formName)
{
    TVexlDBGrid::InitConfig(formName, QStringLiteral("0"), QStringLiteral("?"));
}

int TVexlEditorDBGrid::ColumnsWidth() const
{
    int w = 0;
    for (int c = 0; c < GridColCount(); ++c)
        w += GridColWidth(c);
    // Adds the frame on both sides and the vertical scroll bar's width, which is counted even
    // while the bar is hidden.
    return w + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
}

void TVexlEditorDBGrid::SetOnEditButton(std::function<void(int column)> handler)
{
    // The column passed in is ignored and the selected index is reported. The test is needed
    // because calling an empty std::function throws.
    OnEditButtonClick = [this, handler = std::move(handler)](TVexlDBColumn *) {
        if (handler)
            handler(SelectedIndex());
    };
}

void TVexlEditorDBGrid::SetOnColumnEnter(std::function<void(int column)> handler)
{
    OnColEnter = [this, handler = std::move(handler)](QObject *) {
        if (handler)
            handler(SelectedIndex());
    };
}

void InstallEditorGrid()
{
    EditorGridFactory = [](QWidget *parent) -> QWidget * { return new TVexlEditorDBGrid(parent); };
}
