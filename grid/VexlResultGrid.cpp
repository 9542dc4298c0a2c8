/*
 * Stacks a filter row above a read-only data grid and presents the pair as one widget for showing
 * a result. The inner grid holds the columns, data and stored layout, so most methods forward to
 * it and then restore the arrangement of the two parts. The visibility flag decides whether the
 * filter takes any height and whether the grid is attached to it. SetColumns looks fields up in
 * the grid's current data set, so the source has to be set first for field types and formats to
 * count.
 */
#include "VexlResultGrid.h"

#include "VexlDBGrid.h"
#include "VexlStringGrid.h"

#include <algorithm>

TVexlResultGrid::TVexlResultGrid(QWidget *parent) : QWidget(parent)
{
    m_filter = new TVexlStringGrid(this);
    m_filter->setObjectName(QStringLiteral("FilterGrid"));
    m_grid = new TVexlDBGrid(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    // The rows are a result: nothing is typed over, added or deleted here.
    m_grid->ReadOnly = true;
    m_grid->SetOptions(m_grid->Options() & ~(dgEditing | dgAlwaysShowEditor));
    m_grid->AutoAppendOnMove = false;
    m_grid->AllowedOps = aoSearch;
    m_grid->SetFilterGrid(m_filter);
    layoutParts();
}

void TVexlResultGrid::SetDataSource(TVexlDataSource *source) { m_grid->SetDataSource(source); }

void TVexlResultGrid::SetColumns(const QVector<TSqlGridColumn> &columns)
{
    m_grid->ClearColumns();
    // May be null: alignment then rests on the declared DataType alone, and the display format
    // reaches only the column.
    TVexlDataSet *ds = m_grid->DataSet();
    for (const TSqlGridColumn &col : columns) {
        TVexlDBColumn *c = m_grid->AddColumn(col.FieldName);
        c->Title()->SetCaption(col.Title);
        c->ReadOnly = true;
        // Every column can be sorted and searched by typing, starts narrow and is spread over the
        // width; light grey under a white title until a stored layout says otherwise.
        c->DynamicWidth = true;
        c->Sortable = true;
        c->SetWidth(10);
        c->InvisibleWidth = 10;
        c->Color = ResultColumnColor;
        c->Title()->Color = clWhite;
        if (col.DataType >= 0)
            c->DataType = col.DataType;
        // Numbers stand right-aligned, as in a grid's own columns.
        const TVexlField *field = ds ? ds->FindField(col.FieldName) : nullptr;
        // Either test is enough, so a LargeInt field is right-aligned even when the declared type
        // is not 1.
        if (col.DataType == 1 || (field && field->DataType() == TFieldType::LargeInt))
            c->Alignment = Qt::AlignRight;
        if (!col.DisplayFormat.isEmpty()) {
            c->SetDisplayFormat(col.DisplayFormat);
            // Integers and dates take their format from the field.
            if (TVexlField *f = ds ? ds->FindField(col.FieldName) : nullptr)
                f->DisplayFormat = col.DisplayFormat;
        }
    }
    resizeFilterRow();
}

void TVexlResultGrid::resizeFilterRow()
{
    // Runs before the first column gets its fixed width, so that width is the last one set.
    m_grid->ResizeFilterColumns();
    if (m_filterVisible && m_filter->ColCount() > 0)
        m_filter->SetColWidth(0, ResultFilterFirstColWidth);
}

void TVexlResultGrid::InitConfig(const QString &frmName, const QString &docName, const QString &masterName)
{
    layoutParts();
    m_grid->InitConfig(frmName, docName, masterName);
}

QString TVexlResultGrid::ConfigName() const { return m_grid->SaveName; }

void TVexlResultGrid::ExpandToGridWidth()
{
    // The grid takes its current width first, since the columns are spread over it.
    layoutParts();
    m_grid->ExpandToGridWidth();
    if (m_filterVisible)
        resizeFilterRow();
}

void TVexlResultGrid::SetFilterVisible(bool visible)
{
    m_filterVisible = visible;
    m_filter->setVisible(visible);
    m_grid->SetFilterGrid(visible ? m_filter : nullptr);
    layoutParts();
}

void TVexlResultGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void TVexlResultGrid::layoutParts()
{
    // With height 300 and a filter 24 high, the grid starts at 24 and gets 276; at height 10 it
    // gets 0, not -14.
    const int rowH = m_filterVisible ? m_filter->height() : 0;
    if (m_filterVisible)
        m_filter->setGeometry(0, 0, width(), rowH);
    m_grid->setGeometry(0, rowH, width(), std::max(0, height() - rowH));
}

void InstallResultGrid()
{
    SetResultGridFactory([](QWidget *parent) -> QWidget * { return new TVexlResultGrid(parent); });
}
