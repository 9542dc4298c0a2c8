/*
 * Shows the rows of a data set in a modal window with a read-only grid. An entry point creates the
 * window and gives it the rows through DoSQL or SetInfoTbl, and showOrTell then either runs it or
 * reports that there is nothing to show. The window owns the data set in m_info and the grid reads
 * it through DSBaza, so DSBaza has to be detached before m_info is replaced or freed. Columns,
 * filter and stored layout are set up once, at the first show, which is why the rows and the save
 * name must be in place by then.
 */
#include "VexlSqlOnGrid.h"

#include "DesignToolHooks.h"
#include "MessageDialog.h"
#include "VexlButtons.h"
#include "VexlDBSQLTable.h"
#include "VexlDBTable.h"
#include "VexlGlobalException.h"
#include "VexlPanels.h"
#include "VexlSqlConnection.h"
#include "VexlDBButtons.h"
#include "VexlTitleBar.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

// Clears itself when the window is destroyed, so it is null again once the function that opened
// the window has returned.
QPointer<TFrmSQLOnGrid> FrmSQLOnGrid;

namespace {
// Consulted when a window is constructed; a factory registered later does not change windows that
// already exist.
ResultGridFactory g_gridFactory;

// The model of the stand-in grid: the data set's rows, read without moving its cursor.
class TSqlResultModel : public QAbstractTableModel {
public:
    void reset(TVexlDataSource *source, const QVector<TSqlGridColumn> &columns)
    {
        // The begin and end calls tell the view to drop its cached indexes and counts; swapping
        // the members outside them would leave it with stale cells.
        beginResetModel();
        m_source = source;
        m_columns = columns;
        endResetModel();
    }
    // Looked up on each call and not stored, so once the source is detached the model answers with
    // no data instead of reaching for freed rows.
    TVexlDataSet *dataSet() const { return m_source ? m_source->DataSet() : nullptr; }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        TVexlDataSet *ds = dataSet();
        // A valid parent means the children of a cell, and a table has none. A missing or closed
        // data set counts as no rows.
        return parent.isValid() || !ds || !ds->Active() ? 0 : ds->RecordCount();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !dataSet() ? 0 : int(m_columns.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        TVexlDataSet *ds = dataSet();
        if (!ds || role != Qt::DisplayRole)
            return {};
        const TSqlGridColumn &col = m_columns[index.column()];
        // Fields are found by name, so a column whose field is absent shows empty text, as a null
        // value does. Model rows start at 0 and records at 1, hence the + 1: row 0 reads record 1.
        const int field = ds->FieldIndex(col.FieldName);
        if (field < 0 || ds->IsNullAt(index.row() + 1, field))
            return QString();
        const QVariant v = ds->ValueAt(index.row() + 1, field);
        if (!col.DisplayFormat.isEmpty() && col.DataType == 1)
            return FormatFloatText(col.DisplayFormat, v.toDouble());
        if (!col.DisplayFormat.isEmpty() && col.DataType == 2)
            return FormatDateTimeText(col.DisplayFormat, v.toDateTime());
        // Text columns, and columns without a format, show the data set's own display text.
        return ds->DisplayTextAt(index.row() + 1, field);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
            return m_columns[section].Title;
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QPointer<TVexlDataSource> m_source;
    QVector<TSqlGridColumn> m_columns;
};

// A read-only table standing in for the data grid.
class TSqlResultTable : public QTableView, public IVexlResultGrid {
public:
    explicit TSqlResultTable(QWidget *parent) : QTableView(parent)
    {
        setObjectName(QStringLiteral("Grid"));
        setModel(&m_model);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSortingEnabled(false);
    }
    void SetDataSource(TVexlDataSource *source) override
    {
        // Source and columns are each remembered and passed again with the other, so SetDataSource
        // and SetColumns may come in either order.
        m_source = source;
        m_model.reset(source, m_columns);
    }
    void SetColumns(const QVector<TSqlGridColumn> &columns) override
    {
        m_columns = columns;
        m_model.reset(m_source, columns);
    }
    void InitConfig(const QString &frmName, const QString &docName, const QString &masterName) override
    {
        // A master name of "?" stands for none, and the name is then composed: SQLOnGrid_3_7 with
        // document 0 gives SQLOnGrid_3_7_Grid_0. Changing the object name therefore changes the
        // layout name.
        m_configName = masterName != QLatin1String("?") ? masterName
                                                          : frmName + QLatin1Char('_') + objectName() + QLatin1Char('_') + docName;
    }
    QString ConfigName() const override { return m_configName; }
    void ExpandToGridWidth() override { horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch); }
    // This table only remembers the setting for FilterVisible; it draws no filter.
    void SetFilterVisible(bool visible) override { m_filter = visible; }
    bool FilterVisible() const override { return m_filter; }

private:
    TSqlResultModel m_model;
    QPointer<TVexlDataSource> m_source;
    QVector<TSqlGridColumn> m_columns;
    QString m_configName;
    bool m_filter = true;
};
} // namespace

void SetResultGridFactory(ResultGridFactory factory) { g_gridFactory = std::move(factory); }

QVector<TSqlGridColumn> SqlGridColumns(TVexlDataSet *info)
{
    QVector<TSqlGridColumn> cols;
    if (!info)
        return cols;
    for (int i = 0; i < info->FieldCount(); ++i) {
        TVexlField *f = info->Fields(i);
        TSqlGridColumn c;
        c.FieldName = f->FieldName();
        c.Title = f->FieldName().toUpper();
        // The number set here picks the formatter in TSqlResultModel::data: 1 goes through
        // FormatFloatText, 2 through FormatDateTimeText, and 0 or the default -1 uses the data
        // set's text.
        switch (f->DataType()) {
        case TFieldType::String:
            c.DataType = 0;
            break;
        case TFieldType::SmallInt:
        case TFieldType::Integer:
            c.DataType = 1;
            c.DisplayFormat = QStringLiteral("#,##0");
            break;
        case TFieldType::Float:
        case TFieldType::Decimal:
            c.DataType = 1;
            c.DisplayFormat = QStringLiteral("#,##0.0##");
            break;
        case TFieldType::Date:
        case TFieldType::DateTime:
            c.DataType = 2;
            c.DisplayFormat = QStringLiteral("dd.MM.yyyy,ora hh:mm");
            break;
        default:
            break; // large integers, memos, times, flags and bytes keep the grid's own formatting
        }
        cols << c;
    }
    return cols;
}

// ---------------------------------------------------------------- TFrmSQLOnGrid

TFrmSQLOnGrid::TFrmSQLOnGrid(QWidget *owner) : TVexlDBEditForm(owner)
{
    setObjectName(QStringLiteral("FrmSQLOnGrid"));
    setWindowTitle(QStringLiteral("Detaliere informatii"));
    if (TitleBar())
        TitleBar()->SetCaption(QStringLiteral("Informatii"));
    SetDynamicWidth(true);
    resize(800, 500);

    PTitlu = new TVexlPaintedPanel(this);
    PTitlu->setObjectName(QStringLiteral("PTitlu"));
    pnl2 = new QLabel(PTitlu);
    pnl2->setObjectName(QStringLiteral("pnl2"));
    BClose = new TVexlGlassButton(PTitlu, mkClose);
    BClose->setObjectName(QStringLiteral("BClose"));
    BClose->OnClick = [this] { close(); };
    BPrint = new TVexlDBGlassButton(PTitlu); // data-aware, with the printer glyph beside its caption
    BPrint->SetKind(mkPrint);
    BPrint->setObjectName(QStringLiteral("BPrint"));
    BPrint->SetCaption(QStringLiteral("Print"));
    BPrint->setToolTip(QStringLiteral("Listare"));

    PLeft = new TVexlPanel(this);
    PLeft->setObjectName(QStringLiteral("PLeft"));
    DSBaza = new TVexlDataSource(this);
    DSBaza->setObjectName(QStringLiteral("DSBaza"));
    m_grid = g_gridFactory ? g_gridFactory(PLeft) : nullptr;
    // Covers both a factory that returned null and one whose widget lacks the interface; such a
    // widget is deleted and the plain table takes its place, so ResultGrid() has a grid to return.
    if (!dynamic_cast<IVexlResultGrid *>(m_grid)) {
        delete m_grid;
        m_grid = new TSqlResultTable(PLeft);
    }
    // Set here too so that a grid from the factory carries the same name as the plain table.
    m_grid->setObjectName(QStringLiteral("Grid"));
    ResultGrid()->SetDataSource(DSBaza);
    layoutPanels();
}

TFrmSQLOnGrid::~TFrmSQLOnGrid()
{
    // The grid lets go of the rows before they are freed.
    DSBaza->SetDataSet(nullptr);
}

IVexlResultGrid *TFrmSQLOnGrid::ResultGrid() const { return dynamic_cast<IVexlResultGrid *>(m_grid); }

void TFrmSQLOnGrid::DoSQL(TVexlDataSet *aMasterTbl, int aActionID)
{
    int docType = 0;
    // A master that is not a TVexlDBTable counts as document type 0. Type 12 with action 3 gives
    // the save name SQLOnGrid_12_3.
    if (auto *doc = qobject_cast<TVexlDBTable *>(aMasterTbl))
        docType = doc->TipDocTbl;
    SaveName = QStringLiteral("SQLOnGrid_%1_%2").arg(docType).arg(aActionID);
    DSBaza->SetDataSet(nullptr);
    m_info.reset(CursorFromDesignSQL(aMasterTbl, aActionID, m_titlu));
}

void TFrmSQLOnGrid::SetInfoTbl(const QString &aTitlu, TVexlDataSet *aTbl, int aId, int aIndex, bool NoFilterGrid)
{
    // Detached first, because the reset below frees the previous rows. The window becomes the
    // owner of aTbl, so the caller must not delete it or pass in the set the window already holds.
    DSBaza->SetDataSet(nullptr);
    m_info.reset(aTbl);
    m_titlu = aTitlu;
    SaveName = QStringLiteral("SQLOnGrid_%1_%2").arg(aId).arg(aIndex);
    m_noFilterGrid = NoFilterGrid;
}

void TFrmSQLOnGrid::DoShow()
{
    // Read before the base call, which may change it. Later shows keep the grid as the user left
    // it.
    const bool first = !HasBeenShown;
    TVexlDBEditForm::DoShow();
    if (!first)
        return;
    layoutPanels(); // the calculator strip came with the first show
    pnl2->setText(m_titlu);
    DSBaza->SetDataSet(m_info.get());
    IVexlResultGrid *grid = ResultGrid();
    // Columns are set before InitConfig, so that a stored layout is applied over them and not
    // overwritten by them; the stretch to the full width comes last.
    grid->SetColumns(SqlGridColumns(m_info.get()));
    grid->SetFilterVisible(!m_noFilterGrid);
    grid->InitConfig(SaveName, QStringLiteral("0"), QStringLiteral("?"));
    grid->ExpandToGridWidth();
}

void TFrmSQLOnGrid::resizeEvent(QResizeEvent *event)
{
    TVexlDBEditForm::resizeEvent(event);
    layoutPanels();
    if (ResultGrid())
        ResultGrid()->ExpandToGridWidth();
}

bool TFrmSQLOnGrid::eventFilter(QObject *watched, QEvent *event)
{
    // The base class handles the event first, so the panels are placed after it has dealt with the
    // strip.
    const bool done = TVexlDBEditForm::eventFilter(watched, event);
    // The calculator strip opens and closes: the panels below it follow.
    if (watched == SComp.data() && event->type() == QEvent::Resize)
        layoutPanels();
    return done;
}

void TFrmSQLOnGrid::layoutPanels()
{
    // Does nothing until the title panel, the grid panel and the grid all exist.
    if (!PTitlu || !PLeft || !m_grid)
        return;
    // Takes the area left beside the strip. Children of PTitlu are placed relative to it: at width
    // 800 the title ends at 568, Print starts at 580 and Close at 690.
    const QRect area = StackCalculatorStrip(ClientArea());
    PTitlu->setGeometry(area.left(), area.top(), area.width(), 48);
    pnl2->setGeometry(8, 0, qMax(0, area.width() - 240), 48);
    BPrint->setGeometry(area.width() - 220, 4, 100, 40);
    BClose->setGeometry(area.width() - 110, 4, 100, 40);
    PLeft->setGeometry(area.left(), area.top() + 48, area.width(), qMax(0, area.height() - 48));
    m_grid->setGeometry(0, 0, PLeft->width(), PLeft->height());
}

// ---------------------------------------------------------------- entry points

namespace {
void showOrTell(TFrmSQLOnGrid *frm)
{
    // A null, closed or empty data set leads to the message. exec() returns only when the window
    // closes, so the caller's pointer keeps the window alive meanwhile.
    if (frm->Info() && frm->Info()->Active() && !frm->Info()->IsEmpty())
        frm->exec();
    else
        MessageDialogUnattended(QStringLiteral("Nu sunt date de afisat.."), QStringLiteral("CustomSQL"), mtInformation,
                                btn(mbOK), mbOK);
}
} // namespace

void ShowDesignSQLResult(TVexlDataSet *aMasterTbl, int aActionID)
{
    std::unique_ptr<TFrmSQLOnGrid> frm(new TFrmSQLOnGrid());
    FrmSQLOnGrid = frm.get();
    frm->DoSQL(aMasterTbl, aActionID);
    showOrTell(frm.get());
}

bool ShowSqlOnGrid(const QString &sqlText, const QString &title, int aId, int aIndex)
{
    if (!MainConnection) {
        MessageDialog(QStringLiteral("Nu exista conexiune la server."), QStringLiteral("CustomSQL"), mtError, btn(mbOK), mbOK);
        return false;
    }
    // Held by a smart pointer until the window takes it, so the early return after a failed Open
    // frees it.
    auto table = std::make_unique<TVexlDBSQLTable>();
    table->SetConnection(MainConnection);
    // The text is the user's own query: it runs as written.
    table->KeepOracleSyntax = true;
    table->SetSQL(sqlText);
    try {
        table->Open();
    } catch (const std::exception &e) {
        TVexlGlobalException::Instance()->OnException(nullptr, e);
        return false;
    }
    std::unique_ptr<TFrmSQLOnGrid> frm(new TFrmSQLOnGrid());
    FrmSQLOnGrid = frm.get();
    // release() hands ownership to the window. The last argument leaves the filter visible.
    frm->SetInfoTbl(title, table.release(), aId, aIndex, false);
    showOrTell(frm.get());
    // The query ran, so this is true even when it gave no rows and only the message appeared.
    return true;
}
