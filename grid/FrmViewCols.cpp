/*
 * Lets the user add columns, joins and a filter to a data view and saves them as a design file.
 * The design lives in three in-memory tables; grids show their rows, and links copy long texts
 * between the current row and the memos. On the first show the stored design is read and the
 * catalog tree is built from its joins, so the view name and connection must be set before that.
 * Edits stay in the tables until OK posts pending rows, checks the aliases and the assembled
 * texts, and writes the file. The caller then has the view reload its configuration.
 */
#include "FrmViewCols.h"

#include "Desktop.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "ProgramFolder.h"
#include "SQLEditor.h"
#include "StringRoutines.h"
#include "UserRights.h"
#include "VexlDBColumn.h"
#include "VexlDBGrid.h"
#include "VexlDBDataView.h"
#include "VexlGlobalException.h"
#include "VexlSqlConnection.h"
#include "VexlTitleBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <iterator>

namespace {

// Designed sizes of the panels.
constexpr int kTopHeight = 300, kJoinHeight = 200, kExpHeight = 120, kFilterHeight = 80, kTreeWidth = 230;

QPushButton *button(QWidget *parent, const char *name, const QString &text, const QString &hint = QString())
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // No button of the window stands in as its default: Enter in the check box or the import list
    // would otherwise press the first one, which adds a join.
    b->setAutoDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// The framework's grid over one of the designer's tables; its columns share out the free width.
TVexlDBGrid *grid(QWidget *parent, const char *name, TVexlDataSource *source,
                  const QList<std::pair<const char *, QString>> &columns)
{
    // The field names given here must match the FieldDefs of the table behind the source. The
    // width of 80 is a starting value: Opening calls ExpandToGridWidth once the window has its
    // real size.
    auto *g = new TVexlDBGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->SetDataSource(source);
    for (const auto &[field, title] : columns) {
        TVexlDBColumn *c = g->AddColumn(QString::fromLatin1(field));
        c->Title()->SetCaption(title);
        c->SetWidth(80);
        c->DynamicWidth = true;
    }
    g->InitForLoaded();
    return g;
}

TVexlMemTable *table(QObject *owner, const char *name, const QVector<TFieldDef> &fields)
{
    // The field list has to be in place before CreateDataSet, which builds the empty table from
    // it. The table belongs to the owner passed in.
    auto *t = new TVexlMemTable(owner);
    t->setObjectName(QString::fromLatin1(name));
    t->FieldDefs = fields;
    t->CreateDataSet();
    return t;
}

// A memo keeps line feeds; the tables and the design file keep CR LF.
QString memoText(const QString &stored)
{
    // Works on a copy, since QString::replace changes the string it is called on.
    QString t = stored;
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Expects text with plain line feeds, as toPlainText gives it; text that already had CR LF would
// end up with a doubled CR. The result is longer than the memo's text: "a", line feed, "b" is 3
// characters in the memo and 4 in the field, and it is the longer count that WriteMemo holds
// against the field's size.
QString storedText(const QString &memo)
{
    QString t = memo;
    return t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// Holds a table's controls still while the rows are walked; they follow again when it goes.
struct TControlsHeld {
    explicit TControlsHeld(TVexlDataSet *table) : ds(table) { ds->DisableControls(); }
    ~TControlsHeld() { ds->EnableControls(); }
    // Not copyable: a copy's destructor would call EnableControls a second time for one
    // DisableControls.
    TControlsHeld(const TControlsHeld &) = delete;
    TControlsHeld &operator=(const TControlsHeld &) = delete;
    TVexlDataSet *ds;
};

// A posted row of the column table.
void appendColumnRow(TVexlDataSet *ds, const TViewColRow &row)
{
    ds->Append();
    ds->FieldByName(QStringLiteral("coloana"))->SetAsString(row.coloana);
    ds->FieldByName(QStringLiteral("Alias"))->SetAsString(row.Alias);
    ds->FieldByName(QStringLiteral("Display"))->SetAsString(row.Display);
    ds->Post();
}

// Record numbers count from 1, as in RecNo, so the first row is 1 and not 0.
QString textAt(TVexlDataSet *ds, int recNo, const char *field)
{
    return ds->ValueAt(recNo, ds->FieldIndex(QString::fromLatin1(field))).toString();
}

void error(const QString &text)
{
    MessageDialog(text, QString(), mtError, btn(mbOK), mbOK);
}

} // namespace

// Turns stored sizes into ones that fit the given height. A negative size means nothing was stored
// and takes the designed one. For example, with nothing stored and a height of 500, the top starts
// at 300 and the filter at 80; 500 - 300 - 80 = 120 is under 200, so the top becomes 500 - 200 =
// 300, and the filter is then cut to (500 - 300 - 80) / 2 = 60.
TViewColsLayout FitViewColsLayout(TViewColsLayout s, int wholeHeight)
{
    if (s.PTop < 0)
        s.PTop = kTopHeight;
    if (s.PJoinuri < 0)
        s.PJoinuri = kJoinHeight;
    if (s.PExp < 0)
        s.PExp = kExpHeight;
    if (s.PFilter < 0)
        s.PFilter = kFilterHeight;
    if (s.PS2 < 0)
        s.PS2 = kTreeWidth;
    // The minimum sizes come after the defaults, so they also lift a stored size that is too
    // small: a stored top of 40 becomes 100.
    s.PJoinuri = qMax(s.PJoinuri, 200);
    s.PTop = qMax(s.PTop, 100);
    if (wholeHeight - s.PTop - s.PFilter < 200)
        s.PTop = wholeHeight - 200;
    if (s.PExp < 100)
        s.PTop = 100;
    // Uses the filter's height from before the cut on both sides, so the limit is half of what the
    // top and the filter leave free; qMax keeps it from going below zero when they leave nothing.
    s.PFilter = qMin(s.PFilter, qMax(0, (wholeHeight - s.PTop - s.PFilter) / 2));
    return s;
}

// A link of the window to one of its tables: a memo bound to a field of the current row, or a
// handler told when the current row or its values change.
struct TFrmViewCols::TableLink : TVexlDataLink {
    // Detaches from the data source while that still exists: the links are held by a member of the
    // window and go before its child objects, among them the sources.
    ~TableLink() override { SetDataSource(nullptr); }
    QPlainTextEdit *Memo = nullptr;
    QString FieldName;
    bool AppendWhenEmpty = false;
    std::function<void()> OnChange;
    // Two guards against the memo and the row answering each other. Showing is set while the row's
    // text is put into the memo, so that textChanged is not taken for typing; Writing is set while
    // typed text goes into the row, so that the row's change does not reset the memo.
    bool Showing = false, Writing = false;

    void ActiveChanged() override { changed(); }
    void DataSetChanged() override { changed(); }
    void RecordChanged(TVexlField *) override { changed(); }
    // Starting or ending an edit leaves the memo's text alone, so just the handler is told. This
    // is how the memos become usable as soon as a new row is being inserted.
    void EditingChanged() override
    {
        if (OnChange)
            OnChange();
    }
    // The field's value of the current row, or nothing when there is no row.
    QString FieldText() const
    {
        TVexlDataSet *ds = DataSet();
        // An empty table counts as having no row only in browse state; a first row still being
        // inserted already has values to show.
        if (!ds || !ds->Active() || (ds->State() == TDataSetState::dsBrowse && ds->IsEmpty()))
            return QString();
        TVexlField *f = ds->FindField(FieldName);
        return f ? f->AsString() : QString();
    }
    // The handler runs first and regardless of the memo; a link made for a handler alone has no
    // memo and stops after it.
    void changed()
    {
        if (OnChange)
            OnChange();
        if (!Memo || Writing)
            return;
        const QString text = memoText(FieldText());
        // Equal text is left alone because setPlainText would put the cursor back to the start and
        // clear the undo history.
        if (Memo->toPlainText() == text)
            return;
        Showing = true;
        Memo->setPlainText(text);
        Showing = false;
    }
    // What the user typed goes into the current row, which goes into edit mode first.
    void WriteMemo()
    {
        TVexlDataSet *ds = DataSet();
        // Without the Showing test, merely moving to another row would fill the memo, fire
        // textChanged and put that row into edit mode.
        if (Showing || Writing || !Memo || !ds || !ds->Active())
            return;
        // With no row to write to, typing is ignored unless the link may create one, as the
        // filter's link does.
        if (ds->State() == TDataSetState::dsBrowse && ds->IsEmpty() && !AppendWhenEmpty)
            return;
        // Reset when the method is left, also by an exception; otherwise the memo would stop
        // following the current row.
        const QScopedValueRollback writing(Writing, true);
        // For the filter's empty table this call is also what starts its row; no separate Append
        // is made.
        ds->Edit();
        // A cell still being typed in the grid goes into the row first: the row's change would
        // otherwise drop it.
        ds->UpdateRecord();
        TVexlField *field = ds->FieldByName(FieldName);
        QString text = storedText(Memo->toPlainText());
        // The length is measured after the conversion to CR LF. A field without a positive size,
        // if it reports none, is not cut.
        if (field->Size() > 0 && text.size() > field->Size()) {
            // As in an edit with a length limit, what goes past the field's size is not taken: the
            // memo shows what the row holds.
            int keep = field->Size();
            // The cut must not split a CR LF pair. With a size of 50, a CR at index 49 has its LF
            // at index 50, beyond the limit, so 49 characters are kept and the stray CR is dropped
            // too.
            if (keep > 0 && text.at(keep - 1) == QLatin1Char('\r'))
                --keep;
            text.truncate(keep);
            QTextCursor cursor = Memo->textCursor();
            // The position is remembered because setPlainText moves the cursor to the start.
            const int at = cursor.position();
            Showing = true;
            Memo->setPlainText(memoText(text));
            Showing = false;
            cursor = Memo->textCursor();
            // The document's character count includes the closing paragraph separator, so the last
            // valid cursor position is one less. A cursor beyond the shortened text lands at its
            // end.
            cursor.setPosition(qMin(at, Memo->document()->characterCount() - 1));
            Memo->setTextCursor(cursor);
            QApplication::beep();
        }
        // Writing is still set here, so the change this raises comes back to changed() and leaves
        // the memo and its cursor as they are.
        field->SetAsString(text);
    }
};

// Builds the tables first, then the controls bound to them, then the completion lists and editors,
// and last the links. The links need both the sources and the memos. No design is read here, since
// the view's name is set after construction; Opening does that.
TFrmViewCols::TFrmViewCols(QWidget *owner) : TVexlDBEditForm(owner)
{
    setObjectName(QStringLiteral("FrmViewCols"));
    SetCaption(GridText("mlColoaneSuplimentareView", "Coloane suplimentare VIEW"));
    SkipDesign = true;
    resize(1000, 700);
    // Matches the unticked check box below: completion stays off until SetAutocomplete(true), and
    // until then RefreshCatalog leaves the alias lists alone.
    AutocompleteDisabled = true;

    FDataSet = table(this, "FDataSet",
                     {{QStringLiteral("coloana"), TFieldType::String, 3000}, {QStringLiteral("Alias"), TFieldType::String, 50},
                      {QStringLiteral("Display"), TFieldType::String, 50}});
    FDataSetJoin = table(this, "FDataSetJoin",
                         {{QStringLiteral("Cod"), TFieldType::Integer}, {QStringLiteral("Alias"), TFieldType::String, 50},
                          {QStringLiteral("TableName"), TFieldType::String, 100}, {QStringLiteral("JoinCond"), TFieldType::String, 1000},
                          {QStringLiteral("SQL"), TFieldType::Memo}});
    FDatasetFilter = table(this, "FDatasetFilter", {{QStringLiteral("Filtru"), TFieldType::String, 3000}});
    // A second cursor over the join table's rows. It shares the row store, so emptyTables has to
    // hand it the new store whenever the table is emptied.
    FDataSetJoinClone = FDataSetJoin->CloneCursor(this);
    FDataSetJoinClone->setObjectName(QStringLiteral("FDataSetJoinClone"));
    DSCols = new TVexlDataSource(this);
    DSCols->SetDataSet(FDataSet);
    DSJoin = new TVexlDataSource(this);
    DSJoin->SetDataSet(FDataSetJoin);
    DSFilter = new TVexlDataSource(this);
    DSFilter->SetDataSet(FDatasetFilter);

    // Not in a layout of the window itself: showEvent and resizeEvent place it over the client
    // area.
    m_body = new QWidget(this);
    auto *outer = new QHBoxLayout(m_body);
    outer->setContentsMargins(4, 4, 4, 4);
    // The order in which panels are added to the splitters is part of the layout code:
    // CurrentLayout and ApplyLayout address them by index. SplitMain holds the tree at 0;
    // SplitVert holds joins, columns and filter at 0, 1 and 2; SplitJoin and SplitCols have their
    // stored panel at 1.
    SplitMain = new QSplitter(Qt::Horizontal, m_body);
    SplitMain->setObjectName(QStringLiteral("PS2"));
    outer->addWidget(SplitMain, 1);

    Tree = new QTreeWidget(SplitMain);
    Tree->setObjectName(QStringLiteral("TreeCols"));
    Tree->setHeaderHidden(true);
    connect(Tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { TreeDoubleClick(item); });

    SplitVert = new QSplitter(Qt::Vertical, SplitMain);
    // Top: the joins.
    auto *top = new QWidget(SplitVert);
    top->setObjectName(QStringLiteral("PTop"));
    auto *topLay = new QHBoxLayout(top);
    topLay->setContentsMargins(0, 0, 0, 0);
    auto *joinSide = new QVBoxLayout;
    auto *joinButtons = new QHBoxLayout;
    BJoinAdd = button(top, "BJoinAdd", QStringLiteral("+"));
    BJoinDel = button(top, "BJoinDel", QStringLiteral("-"));
    BJoinUp = button(top, "BJoinUp", QStringLiteral("\u2191"), GridText("mlMutaColoanaInSus", "Muta coloana in sus"));
    BJoinDown = button(top, "BJoinDown", QStringLiteral("\u2193"), GridText("mlMutaColoanaInJos", "Muta coloana in jos"));
    BRefresh = button(top, "BRefresh", QStringLiteral("\u21bb"));
    for (QPushButton *b : {BJoinAdd, BJoinDel, BJoinUp, BJoinDown, BRefresh}) {
        b->setFixedWidth(28);
        joinButtons->addWidget(b);
    }
    joinButtons->addStretch(1);
    joinSide->addLayout(joinButtons);
    GridJoin = grid(top, "GridJoin", DSJoin, {{"TableName", QStringLiteral("Tabela")}, {"Alias", QStringLiteral("Alias")}});
    joinSide->addWidget(GridJoin, 1);
    topLay->addLayout(joinSide, 2);
    SplitJoin = new QSplitter(Qt::Vertical, top);
    SplitJoin->setObjectName(QStringLiteral("PJoinuri"));
    auto *condBox = new QWidget(SplitJoin);
    auto *condLay = new QVBoxLayout(condBox);
    condLay->setContentsMargins(0, 0, 0, 0);
    condLay->addWidget(new QLabel(GridText("mlDescriereConditiiJoin", "Descriere conditii de JOIN"), condBox));
    MemoJoinCond = new TSQLMemo(condBox);
    MemoJoinCond->setObjectName(QStringLiteral("MemoJoinCond"));
    condLay->addWidget(MemoJoinCond, 1);
    auto *sqlBox = new QWidget(SplitJoin);
    auto *sqlLay = new QVBoxLayout(sqlBox);
    sqlLay->setContentsMargins(0, 0, 0, 0);
    sqlLay->addWidget(new QLabel(GridText("mlSQLInlocuiesteTabela", "SQL care inlocuieste tabela de JOIN") + QStringLiteral("  ") +
                                     GridText("mlApasaCtrlSpace", "(apasa <CTRL Space> in editor pentru a alege tabele in SQL)       "),
                                 sqlBox));
    // The long hint wraps rather than widening the window.
    sqlBox->findChild<QLabel *>()->setWordWrap(true);
    MemoSQL = new TSQLMemo(sqlBox);
    MemoSQL->setObjectName(QStringLiteral("MemoSQL"));
    sqlLay->addWidget(MemoSQL, 1);
    topLay->addWidget(SplitJoin, 3);

    // Middle: the new columns.
    SplitCols = new QSplitter(Qt::Vertical, SplitVert);
    SplitCols->setObjectName(QStringLiteral("PCols"));
    auto *colsBox = new QWidget(SplitCols);
    auto *colsLay = new QVBoxLayout(colsBox);
    colsLay->setContentsMargins(0, 0, 0, 0);
    auto *colsHead = new QHBoxLayout;
    colsHead->addWidget(new QLabel(GridText("mlColoaneNoi", "Coloane noi"), colsBox));
    BColAdd = button(colsBox, "BColAdd", QStringLiteral("+"));
    BColDel = button(colsBox, "BColDel", QStringLiteral("-"));
    BColAdd->setFixedWidth(28);
    BColDel->setFixedWidth(28);
    colsHead->addWidget(BColAdd);
    colsHead->addWidget(BColDel);
    colsHead->addStretch(1);
    colsLay->addLayout(colsHead);
    GridCols = grid(colsBox, "GridCols", DSCols, {{"Alias", QStringLiteral("Alias")}, {"Display", QStringLiteral("Display")}});
    colsLay->addWidget(GridCols, 1);
    auto *expBox = new QWidget(SplitCols);
    expBox->setObjectName(QStringLiteral("PExp"));
    auto *expLay = new QVBoxLayout(expBox);
    expLay->setContentsMargins(0, 0, 0, 0);
    LExpr = new QLabel(expBox);
    LExpr->setObjectName(QStringLiteral("LExpr"));
    expLay->addWidget(LExpr);
    MemoExpr = new TSQLMemo(expBox);
    MemoExpr->setObjectName(QStringLiteral("MemoExpr"));
    expLay->addWidget(MemoExpr, 1);

    // Bottom: the filter.
    auto *filterBox = new QWidget(SplitVert);
    filterBox->setObjectName(QStringLiteral("PFilter"));
    auto *filterLay = new QVBoxLayout(filterBox);
    filterLay->setContentsMargins(0, 0, 0, 0);
    filterLay->addWidget(new QLabel(GridText("mlConditieDeFiltrare", "Conditie de filtrare"), filterBox));
    MemoFilter = new TSQLMemo(filterBox);
    MemoFilter->setObjectName(QStringLiteral("MemoFilter"));
    filterLay->addWidget(MemoFilter, 1);

    // Right: import, OK, close, autocomplete.
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(GridText("mlFisierImport", "Fisier import"), m_body));
    CbImport = new QComboBox(m_body);
    CbImport->setObjectName(QStringLiteral("CbImport"));
    CbImport->setMinimumWidth(150);
    right->addWidget(CbImport);
    BImport = button(m_body, "BImport", GridText("mlImporta", "Importa"));
    right->addWidget(BImport);
    right->addStretch(1);
    BOK = button(m_body, "BOK", QStringLiteral("O&K"));
    BClose = button(m_body, "BClose", GridText("mlInchide", "Inchide"));
    right->addWidget(BOK);
    right->addWidget(BClose);
    CbAutocomplete = new QCheckBox(QStringLiteral("Autocomplete enabled"), m_body);
    CbAutocomplete->setObjectName(QStringLiteral("CbAutocomplete"));
    CbAutocomplete->setChecked(false);
    right->addWidget(CbAutocomplete);
    outer->addLayout(right);

    // Mouse events of a text edit arrive at its viewport, so the filter goes there and not on the
    // memo; eventFilter compares against the same viewports.
    for (TSQLMemo *m : {MemoSQL, MemoExpr, MemoFilter, static_cast<TSQLMemo *>(MemoJoinCond)})
        m->viewport()->installEventFilter(this);

    ProposalS = new TSQLCompletionProposal(this);
    ProposalE = new TSQLCompletionProposal(this);
    ProposalF = new TSQLCompletionProposal(this);
    // The sub-query and expression memos get an editor that asks for aliases through
    // RebuildAliases. The proposals are not yet attached to the memos; SetAutocomplete does that.
    SQLEditorS = new TSQLEditorX(MemoSQL, QStringLiteral("?"), nullptr, ProposalS, this);
    SQLEditorE = new TSQLEditorX(MemoExpr, QStringLiteral("?"), nullptr, ProposalE, this);
    SQLEditorS->OnCheckAliases = [this] { RebuildAliases(); };
    SQLEditorE->OnCheckAliases = [this] { RebuildAliases(); };
    const QStringList words = QStringLiteral("SELECT FROM WHERE AND OR LEFT JOIN ON GROUP BY ORDER CASE WHEN THEN ELSE END NVL DECODE")
                                  .split(QLatin1Char(' '));
    for (TSQLCompletionProposal *p : {ProposalS, ProposalE, ProposalF})
        p->InsertList = words;
    // The filter memo has no alias tracking: its list is the default words.
    ProposalF->OnExecute = [this] { ProposalF->ItemList = ProposalF->InsertList; };

    connect(BJoinAdd, &QPushButton::clicked, this, [this] { AddJoin(); });
    connect(BJoinDel, &QPushButton::clicked, this, [this] { DeleteJoin(); });
    connect(BJoinUp, &QPushButton::clicked, this, [this] { MoveJoin(-1); });
    connect(BJoinDown, &QPushButton::clicked, this, [this] { MoveJoin(1); });
    // RefreshCatalog passes on an exception from building the catalog, so its callers from the
    // window wrap it in RunGuarded.
    connect(BRefresh, &QPushButton::clicked, this, [this] { RunGuarded([this] { RefreshCatalog(true); }, this); });
    connect(BColAdd, &QPushButton::clicked, this, [this] { AddColumn(); });
    connect(BColDel, &QPushButton::clicked, this, [this] { DeleteColumn(); });
    connect(BOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(BClose, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(BImport, &QPushButton::clicked, this, [this] { RunGuarded([this] { ImportClick(); }, this); });
    // Index -1 means no file is chosen, and then there is nothing to import.
    connect(CbImport, &QComboBox::currentIndexChanged, this, [this](int i) { BImport->setEnabled(i >= 0); });
    connect(CbAutocomplete, &QCheckBox::toggled, this, [this](bool on) { SetAutocomplete(on); });

    // The memos show and edit their field of the current row; the expression's label and the memos'
    // availability follow the current row.
    const auto bind = [this](TVexlDataSource *source, QPlainTextEdit *memo, const char *field, bool appendWhenEmpty) {
        auto link = std::make_unique<TableLink>();
        link->Memo = memo;
        link->FieldName = QString::fromLatin1(field);
        link->AppendWhenEmpty = appendWhenEmpty;
        link->SetDataSource(source);
        // The raw pointer stays valid after the move into m_links: the link is on the heap, and
        // growth of the list moves just its owner.
        TableLink *l = link.get();
        connect(memo, &QPlainTextEdit::textChanged, this, [l] { l->WriteMemo(); });
        m_links.push_back(std::move(link));
    };
    bind(DSJoin, MemoJoinCond, "JoinCond", false);
    bind(DSJoin, MemoSQL, "SQL", false);
    bind(DSCols, MemoExpr, "coloana", false);
    // Typing a filter makes the table's one row.
    bind(DSFilter, MemoFilter, "Filtru", true);
    // These links carry a handler and no memo. They are separate from the memo links because two
    // memos share the join table, and the handler concerns the row and not one field.
    for (TVexlDataSource *source : {DSJoin, DSCols}) {
        auto link = std::make_unique<TableLink>();
        link->OnChange = source == DSJoin ? std::function<void()>([this] { joinRowChanged(); })
                                          : std::function<void()>([this] { colRowChanged(); });
        link->SetDataSource(source);
        m_links.push_back(std::move(link));
    }
    // Sets the starting state by hand: no file chosen, no current rows, so the row memos are
    // disabled until a row appears. The filter memo is left enabled, since typing there creates
    // its row.
    BImport->setEnabled(false);
    joinRowChanged();
    colRowChanged();
}

// The callbacks capture this window and lead to the catalog, a member. They are cleared so that a
// late call from an editor cannot reach members already destroyed.
TFrmViewCols::~TFrmViewCols()
{
    if (SQLEditorS)
        SQLEditorS->OnCheckAliases = nullptr;
    if (SQLEditorE)
        SQLEditorE->OnCheckAliases = nullptr;
}

QString TFrmViewCols::designFile() const
{
    return ViewDesignFilePath(FViewName, IscustomForm);
}

// Empty when the table has no row. Like Joins and Cols it cannot post a pending edit, being const,
// so a caller that needs what was just typed goes through Design or calls PostPending first.
QString TFrmViewCols::Filtru() const
{
    return FDatasetFilter->IsEmpty() ? QString() : textAt(FDatasetFilter, 1, "Filtru");
}

QVector<TViewJoinRow> TFrmViewCols::Joins() const
{
    // The posted rows in the order the grid shows them, read without moving the visible row. The
    // second cursor keeps the rows in the order they were added, so a join inserted between two
    // others would go to the end of the saved joins.
    QVector<TViewJoinRow> rows;
    TVexlDataSet *ds = FDataSetJoin;
    const std::shared_ptr<TRowStore> store = ds->Store();
    // Reads the row store directly by row id, while RowIdAt gives the id behind a record number in
    // the shown order.
    const auto at = [&](int row, const char *field) { return store->value(row, ds->FieldIndex(QString::fromLatin1(field))).toString(); };
    for (int rec = 1; rec <= ds->RecordCount(); ++rec) {
        // A negative id stands for a record without a stored row, which is left out.
        const int row = ds->RowIdAt(rec);
        if (row >= 0)
            rows.append({at(row, "Alias"), at(row, "TableName"), at(row, "JoinCond"), at(row, "SQL")});
    }
    return rows;
}

// Follows the table's current filter, as RecordCount does; OkClick therefore switches the filter
// off before it collects the design.
QVector<TViewColRow> TFrmViewCols::Cols() const
{
    QVector<TViewColRow> rows;
    TVexlDataSet *ds = FDataSet;
    for (int rec = 1; rec <= ds->RecordCount(); ++rec)
        rows.append({textAt(ds, rec, "coloana"), textAt(ds, rec, "Alias"), textAt(ds, rec, "Display")});
    return rows;
}

void TFrmViewCols::PostPending()
{
    // The grids' editors and the memos write into their rows first.
    for (TVexlMemTable *t : {FDataSetJoin, FDataSet, FDatasetFilter})
        t->CheckBrowseMode();
}

// Posting comes first because the three readers see posted rows. With a cell or new row still
// open, the result would lack it.
TViewDesign TFrmViewCols::Design()
{
    PostPending();
    return {Joins(), Cols(), Filtru()};
}

void TFrmViewCols::emptyTables()
{
    for (TVexlMemTable *t : {FDataSet, FDataSetJoin, FDatasetFilter})
        t->EmptyDataSet();
    // Emptying gives the join table a new store; its second cursor follows.
    FDataSetJoinClone->SetStore(FDataSetJoin->Store());
    FDataSetJoinClone->Refilter();
}

// Replaces the whole content of the tables; an empty design just clears them. Controls are held
// still from before the emptying until the cursors are back on the first rows, so grids and memos
// do not follow the rows one by one.
void TFrmViewCols::SetDesign(const TViewDesign &design)
{
    for (TVexlMemTable *t : {FDataSet, FDataSetJoin, FDatasetFilter})
        t->DisableControls();
    emptyTables();
    for (const TViewJoinRow &j : design.Joins) {
        FDataSetJoin->Append();
        FDataSetJoin->FieldByName(QStringLiteral("Alias"))->SetAsString(j.Alias);
        FDataSetJoin->FieldByName(QStringLiteral("TableName"))->SetAsString(j.TableName);
        FDataSetJoin->FieldByName(QStringLiteral("JoinCond"))->SetAsString(j.JoinCond);
        FDataSetJoin->FieldByName(QStringLiteral("SQL"))->SetAsString(j.SQL);
        FDataSetJoin->Post();
    }
    for (const TViewColRow &c : design.Cols)
        appendColumnRow(FDataSet, c);
    // An empty filter gets no row, so that an empty table and an empty condition mean the same to
    // Filtru.
    if (!design.Filtru.isEmpty()) {
        FDatasetFilter->Append();
        FDatasetFilter->FieldByName(QStringLiteral("Filtru"))->SetAsString(design.Filtru);
        FDatasetFilter->Post();
    }
    for (TVexlMemTable *t : {FDataSet, FDataSetJoin, FDatasetFilter}) {
        t->First();
        t->EnableControls();
    }
    // Every link hears of the new rows, also when nothing was added.
    for (TVexlDataSource *source : {DSCols, DSJoin, DSFilter})
        for (TVexlDataLink *link : source->Links())
            link->DataSetChanged();
}

// Counts from 0, while RecNo counts from 1: record 3 gives 2. An empty table gives -1.
int TFrmViewCols::CurrentJoin() const
{
    return FDataSetJoin->IsEmpty() ? -1 : FDataSetJoin->RecNo() - 1;
}

// Takes the 0-based index that CurrentJoin gives; an index outside the rows, -1 included, leaves
// the cursor where it is.
void TFrmViewCols::SetCurrentJoin(int row)
{
    if (row >= 0 && row < FDataSetJoin->RecordCount())
        FDataSetJoin->SetRecNo(row + 1);
}

int TFrmViewCols::CurrentColumn() const
{
    return FDataSet->IsEmpty() ? -1 : FDataSet->RecNo() - 1;
}

void TFrmViewCols::SetCurrentColumn(int row)
{
    if (row >= 0 && row < FDataSet->RecordCount())
        FDataSet->SetRecNo(row + 1);
}

namespace {
// A row to edit: a posted one, or one being inserted.
bool hasRow(TVexlDataSet *ds)
{
    // The state is tested as well because the first row of a table can be in insert mode while the
    // table still counts as empty.
    return ds->State() == TDataSetState::dsInsert || !ds->IsEmpty();
}
} // namespace

// Called by the join table's link on row, value and edit-state changes, so the memos are enabled
// as soon as AddJoin starts a row and disabled again once the last one is gone.
void TFrmViewCols::joinRowChanged()
{
    const bool has = hasRow(FDataSetJoin);
    MemoJoinCond->setEnabled(has);
    MemoSQL->setEnabled(has);
}

// The label is renewed on value changes too, so it follows the alias while the row is edited.
void TFrmViewCols::colRowChanged()
{
    const bool has = hasRow(FDataSet);
    MemoExpr->setEnabled(has);
    LExpr->setText(GridText("mlDescriereExpresie", "Descriere expresie pentru coloana: ") +
                   (has ? FDataSet->FieldByName(QStringLiteral("Alias"))->AsString() : QString()));
}

void TFrmViewCols::AddJoin()
{
    // The new row waits in insert mode for what the user types.
    FDataSetJoin->Append();
    GridJoin->setFocus();
}

// With hasRow the button also acts on a row that is still being inserted, not just on posted ones.
void TFrmViewCols::DeleteJoin()
{
    if (hasRow(FDataSetJoin))
        FDataSetJoin->Delete();
}

// Moves the current join by exchanging its values with those of its neighbour; the rows themselves
// keep their places. From record 3 with delta -1, the texts of 3 are written into record 2 and
// those of 2 into record 3, and the cursor ends on 2. At either end of the list nothing moves.
void TFrmViewCols::MoveJoin(int delta)
{
    // A row being typed is posted before RecNo is read, so that its place and its values are
    // final.
    FDataSetJoin->CheckBrowseMode();
    const int from = FDataSetJoin->RecNo();
    const int to = from + delta;
    if (FDataSetJoin->IsEmpty() || to < 1 || to > FDataSetJoin->RecordCount())
        return;
    // The fields that change places. Cod is not among them and stays with its row.
    static const char *const names[] = {"Alias", "TableName", "JoinCond", "SQL"};
    const auto values = [this] {
        QStringList v;
        for (const char *n : names)
            v << FDataSetJoin->FieldByName(QString::fromLatin1(n))->AsString();
        return v;
    };
    const auto write = [this](const QStringList &v) {
        FDataSetJoin->Edit();
        for (int i = 0; i < int(std::size(names)); ++i)
            FDataSetJoin->FieldByName(QString::fromLatin1(names[i]))->SetAsString(v[i]);
        FDataSetJoin->Post();
    };
    // Without this the grid and the memos would follow each of the cursor moves below. It is
    // released after the last SetRecNo, so they are shown the moved row.
    const TControlsHeld held(FDataSetJoin);
    // Both sets of values are read before the first write, which would otherwise overwrite the
    // neighbour's.
    const QStringList moved = values();
    FDataSetJoin->SetRecNo(to);
    const QStringList other = values();
    write(moved);
    FDataSetJoin->SetRecNo(from);
    write(other);
    // The cursor follows the moved row.
    FDataSetJoin->SetRecNo(to);
}

// Unlike a new join, the blank row is posted at once. It may stay without an alias while the user
// works; CheckColumns refuses it on OK.
void TFrmViewCols::AddColumn()
{
    appendColumnRow(FDataSet, TViewColRow());
}

void TFrmViewCols::DeleteColumn()
{
    if (hasRow(FDataSet))
        FDataSet->Delete();
}

void TFrmViewCols::TreeDoubleClick(QTreeWidgetItem *item)
{
    TViewColRow row;
    // An item that yields no column row is ignored; otherwise row is filled in and appended as a
    // posted row.
    if (!TViewColsCatalog::ColumnRowFor(item, row))
        return;
    appendColumnRow(FDataSet, row);
}

// Sets Err when an alias is refused but does not clear it; OkClick does so before the call. A
// reserved or repeated alias ends the walk, while the other faults are reported and the walk goes
// on.
void TFrmViewCols::CheckColumns()
{
    QStringList seen;
    // The rows are walked in table order with the grid held still; a check that stops leaves the
    // cursor on the row it refused.
    FDataSet->CheckBrowseMode();
    const TControlsHeld held(FDataSet);
    for (int rec = 1; rec <= FDataSet->RecordCount(); ++rec) {
        FDataSet->SetRecNo(rec);
        const TViewColRow row{FDataSet->FieldByName(QStringLiteral("coloana"))->AsString(),
                              FDataSet->FieldByName(QStringLiteral("Alias"))->AsString(), QString()};
        // Aliases are compared without regard to case, so "Total1" and "TOTAL1" collide. Spaces
        // are not trimmed here: an alias with a space in front or behind is refused by the letter
        // and character checks below.
        const QString upper = row.Alias.toUpper();
        if (upper == QLatin1String("UNITAR")) {
            error(GridText("mlUnitarRezervat", "UNITAR este un nume rezervat. Gaseste alt nume!"));
            Err = true;
            break;
        }
        if (seen.contains(upper)) {
            error(FormatText(GridText("mlAliasuriUnice", "Aliasurile trebuie sa fie unice (coloana %s)"), {row.coloana}));
            Err = true;
            break;
        }
        // Noted before the empty check, so a second blank alias counts as a repeat: the first
        // gives the message about choosing an alias, the second the one about uniqueness, and the
        // walk ends.
        seen << upper;
        const QString trimmed = TrimBothEnds(row.Alias);
        if (trimmed.isEmpty()) {
            error(FormatText(GridText("mlAlegeAlias", "Alege un alias (coloana %s)"), {row.coloana}));
            Err = true;
            continue;
        }
        // No early exit from here on, so one alias can raise several messages: "1a b" is too
        // short, starts with a digit and contains a space, which makes three.
        if (trimmed.size() < 5) {
            error(FormatText(GridText("mlAliasMinim5", "Aliasul trebuie sa aiba minim 5 caractere##'%s'"), {row.Alias}));
            Err = true;
        }
        // Index 0 exists because the trimmed text is not empty. The untrimmed alias is tested, so
        // a leading space fails, and so does a letter outside a-z and A-Z.
        const QChar first = row.Alias.at(0);
        if (!((first >= QLatin1Char('a') && first <= QLatin1Char('z')) || (first >= QLatin1Char('A') && first <= QLatin1Char('Z')))) {
            error(FormatText(GridText("mlAliasIncepeLitera", "Aliasul trebuie sa inceapa cu o litera##'%s'"), {row.Alias}));
            Err = true;
        }
        // Starts at 1, as the first character has had its stricter test. There is one message for
        // each refused character.
        for (int i = 1; i < row.Alias.size(); ++i) {
            const QChar c = row.Alias.at(i);
            const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                               (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
            if (!plain) {
                error(FormatText(GridText("mlAliasCaracterSpecial", "Aliasul nu poate contine caracterul special: '%s' ##Alias: %s"),
                                 {QString(c), row.Alias}));
                Err = true;
            }
        }
    }
}

// The window closes with mrOk only after the file has been written. A failed check or a failed
// write leaves it open with the edits intact; having nothing to save, or declining the question,
// closes it with mrCancel.
void TFrmViewCols::OkClick()
{
    PostPending();
    // Every column row counts, whatever the table's filter shows; the filter comes back afterwards.
    const bool filtered = FDataSet->Filtered();
    FDataSet->SetFiltered(false);
    // A destructor puts the filter setting back, so each of the early returns below does it too.
    struct Restore {
        TVexlDataSet *ds;
        bool on;
        ~Restore() { ds->SetFiltered(on); }
    } restore{FDataSet, filtered};
    const QString filter = TrimBothEnds(Filtru());
    // With a design file present, an empty design is still offered for saving, since that is how
    // the user removes earlier additions. Without one there is nothing to store.
    if (!existaFisier && FDataSet->IsEmpty() && FDataSetJoin->IsEmpty() && filter.isEmpty()) {
        MessageDialog(GridText("mlNuExistaColoaneSuplimentare", "Nu exista coloane suplimentare definite!"), QString(), mtInformation,
                      btn(mbOK), mbOK);
        done(mrCancel);
        return;
    }
    if (MessageDialog(GridText("mlSalvezColoaneleSuplimentare", "Salvez coloanele suplimentare in acest format ?"), QString(),
                      mtConfirmation, mbYesNo, mbYes) != mrYes) {
        done(mrCancel);
        return;
    }
    // Cleared for each attempt; otherwise one refused alias would block later tries after it was
    // corrected.
    Err = false;
    if (!FDataSet->IsEmpty())
        CheckColumns();
    if (Err)
        return;
    const TViewDesign design = Design();
    // The view refuses a whole design whose pieces could end its statement or comment out its rest;
    // saving one would only look like success.
    TViewDesignTexts pieces;
    // Checks the design in the form in which it is loaded, not the raw fields, before anything is
    // written.
    if (!SplitViewDesignText(ViewDesignLoadedText(design), QString(), pieces)) {
        error(GridText("mlColoaneSuplimentareInvalide",
                       "Coloanele suplimentare nu pot fi salvate: o expresie, o conditie sau filtrul contine ';', '--' sau un comentariu"));
        Err = true;
        return;
    }
    // A false result means the write did not succeed, and the method returns without closing the
    // window.
    if (!RunGuarded([&] { WriteViewDesignFile(designFile(), design); }, this))
        return;
    done(mrOk);
}

// Lists the design files of this view made for other firms. The comparison is on the whole name in
// upper case, so the own file is left out whatever its case.
void TFrmViewCols::FillImportList()
{
    CbImport->clear();
    const QString prefix = PlainFileNamePart(FViewName) + QStringLiteral("_Design_");
    // Only the current firm's own file is left out: another firm whose name begins with it stays.
    const QString own = (prefix + PlainFileNamePart(CurrentFirmShortName())).toUpper();
    QDir dir(ConfigFolder);
    const QStringList names = dir.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names)
        if (name.toUpper() != own)
            CbImport->addItem(name);
    // A combo box selects the first item added to it, so the choice is taken back; the user has to
    // pick a file deliberately.
    CbImport->setCurrentIndex(-1);
    BImport->setEnabled(false);
}

// Replaces the design on screen with that of another file after a confirmation. Nothing is written
// to the own file until OK, which saves under designFile().
void TFrmViewCols::ImportClick()
{
    if (CbImport->currentIndex() < 0)
        return;
    const QString name = CbImport->currentText();
    if (MessageDialog(FormatText(GridText("mlSeVorImportaConfigurarile", "Se vor importa configurarile din fisierul #%s#Continuati?"), {name}),
                      QString(), mtConfirmation, mbYesNo, mbYes) != mrYes)
        return;
    SetDesign(TViewDesign());
    readDesign(ConfigFolder + name);
    // The imported joins differ from the old ones, so the tree built from them has to be renewed.
    RefreshCatalog(false);
}

// Keeps in existaFisier whether the last read, an import included, succeeded; OkClick uses it to
// decide whether an empty design is worth saving.
void TFrmViewCols::readDesign(const QString &fileName)
{
    TViewDesign design;
    existaFisier = ReadViewDesignFile(fileName, design);
    SetDesign(design);
}

// Rebuilds the catalog from the current joins and shows it in the tree. Without a connection the
// build is skipped and the tree shows what the catalog holds. An exception is passed on to the
// caller.
void TFrmViewCols::RefreshCatalog(bool fromButton)
{
    FromButon = fromButton;
    // Clears FromButon on leaving, also when the build throws, so that the flag holds just for
    // this run.
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{FromButon};
    // The catalog is built from the posted joins: a row being typed goes in first.
    FDataSetJoin->CheckBrowseMode();
    m_catalog.FConnection = FConnection;
    m_catalog.FViewName = FViewName;
    if (FConnection) {
        try {
            m_catalog.Build(Joins(), fromButton);
        } catch (...) {
            // The tree is filled even after a failed build, so it matches the catalog's present
            // content before the error goes on.
            m_catalog.FillTree(Tree);
            throw;
        }
    }
    m_catalog.FillTree(Tree);
    // Reached only when nothing was thrown; with completion off, the lists wait until
    // SetAutocomplete rebuilds them.
    if (!AutocompleteDisabled)
        RebuildAliases();
}

// Runs after a catalog refresh, when completion is switched on, and whenever an editor asks for
// its aliases.
void TFrmViewCols::RebuildAliases()
{
    // Added to what each editor learnt while the user typed, which a paste must not forget.
    for (TSQLEditorX *e : {SQLEditorS, SQLEditorE})
        m_catalog.CheckAliases(e, Joins());
}

// Attaches each proposal to its memo or detaches it. The aliases are rebuilt on switching on
// because refreshes made meanwhile skipped them.
void TFrmViewCols::SetAutocomplete(bool on)
{
    AutocompleteDisabled = !on;
    const std::pair<QPlainTextEdit *, TSQLCompletionProposal *> lists[] = {{MemoSQL, ProposalS}, {MemoExpr, ProposalE}, {MemoFilter, ProposalF}};
    for (const auto &[memo, list] : lists) {
        if (on)
            list->AddEditor(memo);
        else
            list->RemoveEditor(memo);
    }
    if (on)
        RebuildAliases();
}

// Runs once, from the first show. The design must be read before the catalog, which is built from
// its joins, and the grids are widened last, when the window has its size.
void TFrmViewCols::Opening()
{
    if (m_opened)
        return;
    m_opened = true;
    // The window's own messages and the completion lists disable it for a moment; its title stays lit.
    if (TVexlTitleBar *bar = TitleBar()) {
        bar->AllowGrayed = false;
        bar->SetGrayed(false);
    }
    FillImportList();
    readDesign(designFile());
    // A catalog that cannot be built does not stop the opening: the design is already loaded and
    // can be edited.
    RunGuarded([this] { RefreshCatalog(false); }, this);
    // The grids share out their free width over their columns, which the window's later resizes
    // keep doing for the join grid.
    GridCols->ExpandToGridWidth();
    GridJoin->ExpandToGridWidth();
}

// The values stand in the order of TViewColsLayout: top, join panel, expression, filter, tree
// width. value() gives 0 for a missing panel.
TViewColsLayout TFrmViewCols::CurrentLayout() const
{
    const QList<int> v = SplitVert->sizes(), j = SplitJoin->sizes(), c = SplitCols->sizes(), m = SplitMain->sizes();
    return {v.value(0), j.value(1), c.value(1), v.value(2), m.value(0)};
}

// Sets the outer splitters' parts from one fitted layout. For example, a height of 670 with two
// handles of 5 leaves 660; with a top of 300 and a filter of 80 the middle gets 280. The columns
// splitter then has 280 - 5 = 275 to share, so an expression panel of 120 leaves 155 for the grid.
void TFrmViewCols::ApplyLayout(const TViewColsLayout &sizes)
{
    // The splitters take sizes only once they have their own.
    m_body->layout()->activate();
    // What the panels share: the splitter less its handles.
    const auto room = [](QSplitter *sp, int length) { return length - sp->handleWidth() * (sp->count() - 1); };
    const int whole = room(SplitVert, SplitVert->height());
    const TViewColsLayout s = FitViewColsLayout(sizes, whole);
    SplitVert->setSizes({s.PTop, qMax(0, whole - s.PTop - s.PFilter), s.PFilter});
    // The join panel is the sub-query memo's part of the top; the condition takes the rest.
    SplitJoin->setSizes({qMax(0, room(SplitJoin, s.PTop) - s.PJoinuri), s.PJoinuri});
    SplitCols->setSizes({qMax(0, room(SplitCols, whole - s.PTop - s.PFilter) - s.PExp), s.PExp});
    SplitMain->setSizes({s.PS2, qMax(0, room(SplitMain, SplitMain->width()) - s.PS2)});
}

// Only keeps the sizes; showEvent applies them on the first show, so they must be read before it.
// The -1 for a missing value is what FitViewColsLayout replaces with the designed size.
void TFrmViewCols::ReadChild()
{
    m_stored = TViewColsLayout{LoadInteger(QStringLiteral("PTop_Height"), -1), LoadInteger(QStringLiteral("PJoinuri_Height"), -1),
                 LoadInteger(QStringLiteral("PExp_Height"), -1), LoadInteger(QStringLiteral("PFilter_Height"), -1),
                               LoadInteger(QStringLiteral("PS2_Width"), -1)};
}

// Saves the sizes the panels have now, under the same names that ReadChild uses.
void TFrmViewCols::WriteChild()
{
    const TViewColsLayout s = CurrentLayout();
    SaveInteger(QStringLiteral("PTop_Height"), s.PTop, -1);
    SaveInteger(QStringLiteral("PJoinuri_Height"), s.PJoinuri, -1);
    SaveInteger(QStringLiteral("PExp_Height"), s.PExp, -1);
    SaveInteger(QStringLiteral("PFilter_Height"), s.PFilter, -1);
    SaveInteger(QStringLiteral("PS2_Width"), s.PS2, -1);
}

// The body gets its place first, then the splitters their sizes, and then Opening loads the data.
// On later shows m_opened is set, so neither the user's panel sizes nor the unsaved edits are
// replaced.
void TFrmViewCols::showEvent(QShowEvent *event)
{
    TVexlDBEditForm::showEvent(event);
    m_body->setGeometry(ClientArea());
    if (!m_opened) {
        ApplyLayout(m_stored);
        Opening();
    }
}

void TFrmViewCols::resizeEvent(QResizeEvent *event)
{
    TVexlDBEditForm::resizeEvent(event);
    if (m_body) {
        m_body->setGeometry(ClientArea());
        // Before the first show the panels have no final widths, and Opening widens the grids
        // itself.
        if (m_opened)
            GridJoin->ExpandToGridWidth();
    }
}

bool TFrmViewCols::eventFilter(QObject *watched, QEvent *event)
{
    // A double click in a memo selects its whole text and copies it.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (QPlainTextEdit *m : {static_cast<QPlainTextEdit *>(MemoJoinCond), static_cast<QPlainTextEdit *>(MemoSQL),
                                  static_cast<QPlainTextEdit *>(MemoExpr), static_cast<QPlainTextEdit *>(MemoFilter)}) {
            if (watched == m->viewport()) {
                m->selectAll();
                QApplication::clipboard()->setText(m->toPlainText());
                // The event ends here; passed on, it would let the memo select just the word under
                // the mouse.
                return true;
            }
        }
    }
    return TVexlDBEditForm::eventFilter(watched, event);
}

// A focused control handles its own keys first; what it leaves arrives here.
void TFrmViewCols::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the button that has the focus, as Space does, and nothing else.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !(event->modifiers() & ~Qt::KeypadModifier)) {
        auto *b = qobject_cast<QPushButton *>(QApplication::focusWidget());
        // Accepted even when no button has the focus, so Enter goes no further and cannot close
        // the window.
        event->accept();
        if (b && b->window() == this && b->isEnabled())
            b->click();
        return;
    }
    TVexlDBEditForm::keyPressEvent(event);
}

// Returns true only after a design was saved and the view reloaded; no view, a missing right or a
// cancelled dialog gives false and leaves the view as it was.
bool ExecuteViewColsDesigner(TVexlDBDataViewInfo *view)
{
    if (!view || !RightGranted(QStringLiteral("COLSUPLIMVIEW"), QStringLiteral("@")))
        return false;
    TFrmViewCols form(qobject_cast<QWidget *>(ActiveDesktopForm()));
    // These must be set before exec: the first show uses them to find the design file, list the
    // imports and build the catalog.
    form.FViewName = view->SaveName;
    form.IscustomForm = view->IsCustomForm;
    form.FConnection = MainConnection;
    if (form.exec() != mrOk)
        return false;
    // The view reads its additions again.
    view->ConfigLoaded = false;
    view->LoadSQLConfig();
    return true;
}
