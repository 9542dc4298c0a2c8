#include "VexlPaletteDBGrid.h"

#include "VexlDBColumn.h"

#include <QMenu>
#include <QPainter>

TVexlPaletteDBGrid::TVexlPaletteDBGrid(QWidget *parent) : TVexlDBGrid(parent)
{
    AutoAppendOnMove = false;
    AllowedOps = 0; // no rows added or deleted, and typing searches nothing
    ReadOnly = true;
    SetHasRefreshButton(false);
    // Every row and, spread, every column fits: no scroll bars take room from the colours.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetOptions((Options() & ~(dgEditing | dgTitles | dgIndicator | dgRowSelect | dgTitleClick)) | dgAlwaysShowSelection);
    Color = clBlack;
    FontColor = clGray;
    QFont f = font();
    f.setBold(true);
    setFont(f);
    // The cell's own value is its colour.
    OnDrawACell = [this](QObject *, QPainter *p, const QRect &, int, TVexlDBColumn *c, TGridDrawState, int recNo, bool &) {
        TVexlDataSet *ds = DataSet();
        const int field = ds && c ? ds->FieldIndex(c->FieldName()) : -1;
        if (field >= 0)
            p->setBrush(ToQColor(TColor(ds->ValueAt(recNo, field).toLongLong())));
    };
}

void TVexlPaletteDBGrid::ShowColorFields(const QStringList &fieldNames, bool sameColor)
{
    ClearColumns();
    for (const QString &name : fieldNames) {
        TVexlDBColumn *c = AddColumn(name);
        c->Color = Color;
        c->FontColor = FontColor;
        c->Font = font();
        c->DynamicWidth = true;
        c->ReadOnly = true;
    }
    TVexlDBGrid::ForceSameColor = sameColor;
    // What the grid's own frame takes from its width.
    FFixDim = 2 * frameWidth() + 2;
    // The table's rows, whole, and no empty band under them.
    TVexlDataSet *ds = DataSet();
    const int rows = ds && ds->Active() ? ds->RecordCount() : 0;
    if (rows > 0)
        setFixedHeight(rows * RowHeightOf() + 2 * frameWidth());
}

void TVexlPaletteDBGrid::SetPopupMenu(QMenu *menu) { PopupMenu = menu; }

void TVexlPaletteDBGrid::ExpandToGridWidth() { TVexlDBGrid::ExpandToGridWidth(); }

void TVexlPaletteDBGrid::SetSelectedColumn(int column)
{
    if (column == SelectedIndex())
        return;
    MoveToColumn(column + IndicatorOffset(), 0); // entering it as a click would
}

QRect TVexlPaletteDBGrid::CellRect(int column, int recNo) const
{
    const int dataRow = recNo - TopRecNo();
    if (dataRow < 0)
        return {};
    return GetCellRect(column + IndicatorOffset(), dataRow + TitleOffset());
}

void TVexlPaletteDBGrid::SetOnColumnEnter(std::function<void(int column)> handler)
{
    OnColEnter = [this, handler = std::move(handler)](QObject *) {
        if (handler)
            handler(SelectedIndex());
    };
}

void TVexlPaletteDBGrid::SetOnCellDblClick(std::function<void()> handler)
{
    OnDataDblClick = [this, handler = std::move(handler)](QObject *, int dataCol, int dataRow) {
        const int recNo = RecNoOfDataRow(dataRow);
        if (!handler || dataCol < 0 || recNo <= 0)
            return;
        // The cell double clicked is the current one when the handler runs.
        if (DataSet()->RecNo() != recNo)
            DataSet()->SetRecNo(recNo);
        SetSelectedColumn(dataCol);
        handler();
    };
}

void InstallPaletteGrid()
{
    PaletteGridFactory = [](QWidget *parent) -> QWidget * { return new TVexlPaletteDBGrid(parent); };
}
