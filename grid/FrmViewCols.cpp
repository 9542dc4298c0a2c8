#include "FrmViewCols.h"

#include "Desktop.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "ProgramFolder.h"
#include "SQLEditor.h"
#include "StringRoutines.h"
#include "UserRights.h"
#include "VexlDBColumn.h"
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
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Designed sizes of the panels.
constexpr int kTopHeight = 300, kJoinHeight = 200, kExpHeight = 120, kFilterHeight = 80, kTreeWidth = 230;

QPushButton *button(QWidget *parent, const char *name, const QString &text, const QString &hint = QString())
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QTableWidget *grid(QWidget *parent, const char *name, const QStringList &titles)
{
    auto *g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(titles);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // The free width is spread over the columns.
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    g->verticalHeader()->setDefaultSectionSize(20);
    return g;
}

void setCell(QTableWidget *g, int row, int col, const QString &text)
{
    if (QTableWidgetItem *item = g->item(row, col))
        item->setText(text);
    else
        g->setItem(row, col, new QTableWidgetItem(text));
}

void error(const QString &text)
{
    MessageDialog(text, QString(), mtError, btn(mbOK), mbOK);
}

} // namespace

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
    s.PJoinuri = qMax(s.PJoinuri, 200);
    s.PTop = qMax(s.PTop, 100);
    if (wholeHeight - s.PTop - s.PFilter < 200)
        s.PTop = wholeHeight - 200;
    if (s.PExp < 100)
        s.PTop = 100;
    s.PFilter = qMin(s.PFilter, qMax(0, (wholeHeight - s.PTop - s.PFilter) / 2));
    return s;
}

TFrmViewCols::TFrmViewCols(QWidget *owner) : TVexlDBEditForm(owner)
{
    setObjectName(QStringLiteral("FrmViewCols"));
    SetCaption(GridText("mlColoaneSuplimentareView", "Coloane suplimentare VIEW"));
    SkipDesign = true;
    resize(1000, 700);
    AutocompleteDisabled = true;

    m_body = new QWidget(this);
    auto *outer = new QHBoxLayout(m_body);
    outer->setContentsMargins(4, 4, 4, 4);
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
    GridJoin = grid(top, "GridJoin", {QStringLiteral("Tabela"), QStringLiteral("Alias")});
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
    GridCols = grid(colsBox, "GridCols", {QStringLiteral("Alias"), QStringLiteral("Display")});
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

    for (TSQLMemo *m : {MemoSQL, MemoExpr, MemoFilter, static_cast<TSQLMemo *>(MemoJoinCond)})
        m->viewport()->installEventFilter(this);

    ProposalS = new TSQLCompletionProposal(this);
    ProposalE = new TSQLCompletionProposal(this);
    ProposalF = new TSQLCompletionProposal(this);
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
    connect(BRefresh, &QPushButton::clicked, this, [this] { RunGuarded([this] { RefreshCatalog(true); }, this); });
    connect(BColAdd, &QPushButton::clicked, this, [this] { AddColumn(); });
    connect(BColDel, &QPushButton::clicked, this, [this] { DeleteColumn(); });
    connect(BOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(BClose, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(BImport, &QPushButton::clicked, this, [this] { RunGuarded([this] { ImportClick(); }, this); });
    connect(CbImport, &QComboBox::currentIndexChanged, this, [this](int i) { BImport->setEnabled(i >= 0); });
    connect(CbAutocomplete, &QCheckBox::toggled, this, [this](bool on) { SetAutocomplete(on); });

    connect(GridJoin, &QTableWidget::currentCellChanged, this, [this] { joinRowChanged(); });
    connect(GridCols, &QTableWidget::currentCellChanged, this, [this] { colRowChanged(); });
    connect(GridJoin, &QTableWidget::cellChanged, this, [this](int row, int col) {
        if (m_loading || row < 0 || row >= m_joins.size())
            return;
        (col == 0 ? m_joins[row].TableName : m_joins[row].Alias) = GridJoin->item(row, col)->text();
    });
    connect(GridCols, &QTableWidget::cellChanged, this, [this](int row, int col) {
        if (m_loading || row < 0 || row >= m_cols.size())
            return;
        (col == 0 ? m_cols[row].Alias : m_cols[row].Display) = GridCols->item(row, col)->text();
        if (col == 0)
            colRowChanged();
    });
    // The memos write into the current row as they change.
    connect(MemoJoinCond, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading && m_joinRow >= 0 && m_joinRow < m_joins.size())
            m_joins[m_joinRow].JoinCond = MemoJoinCond->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    });
    connect(MemoSQL, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading && m_joinRow >= 0 && m_joinRow < m_joins.size())
            m_joins[m_joinRow].SQL = MemoSQL->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    });
    connect(MemoExpr, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading && m_colRow >= 0 && m_colRow < m_cols.size())
            m_cols[m_colRow].coloana = MemoExpr->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    });
    BImport->setEnabled(false);
    joinRowChanged();
    colRowChanged();
}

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

QString TFrmViewCols::Filtru() const
{
    return MemoFilter->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void TFrmViewCols::SetDesign(const TViewDesign &design)
{
    m_joins = design.Joins;
    m_cols = design.Cols;
    m_loading = true;
    MemoFilter->setPlainText(design.Filtru);
    m_loading = false;
    showJoins();
    showCols();
}

void TFrmViewCols::fillGrid(QTableWidget *g, const QList<QStringList> &rows)
{
    m_loading = true;
    g->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        for (int c = 0; c < rows[i].size(); ++c)
            setCell(g, i, c, rows[i][c]);
    m_loading = false;
}

void TFrmViewCols::showJoins()
{
    QList<QStringList> rows;
    for (const TViewJoinRow &j : std::as_const(m_joins))
        rows.append({j.TableName, j.Alias});
    fillGrid(GridJoin, rows);
    SetCurrentJoin(m_joins.isEmpty() ? -1 : qBound(0, m_joinRow, int(m_joins.size()) - 1));
}

void TFrmViewCols::showCols()
{
    QList<QStringList> rows;
    for (const TViewColRow &c : std::as_const(m_cols))
        rows.append({c.Alias, c.Display});
    fillGrid(GridCols, rows);
    SetCurrentColumn(m_cols.isEmpty() ? -1 : qBound(0, m_colRow, int(m_cols.size()) - 1));
}

int TFrmViewCols::CurrentJoin() const
{
    return m_joinRow;
}

void TFrmViewCols::SetCurrentJoin(int row)
{
    if (row >= 0)
        GridJoin->setCurrentCell(row, qMax(0, GridJoin->currentColumn()));
    joinRowChanged();
}

int TFrmViewCols::CurrentColumn() const
{
    return m_colRow;
}

void TFrmViewCols::SetCurrentColumn(int row)
{
    if (row >= 0)
        GridCols->setCurrentCell(row, qMax(0, GridCols->currentColumn()));
    colRowChanged();
}

void TFrmViewCols::joinRowChanged()
{
    m_joinRow = m_joins.isEmpty() ? -1 : qBound(0, GridJoin->currentRow(), int(m_joins.size()) - 1);
    const bool has = m_joinRow >= 0;
    m_loading = true;
    MemoJoinCond->setPlainText(has ? m_joins[m_joinRow].JoinCond : QString());
    MemoSQL->setPlainText(has ? m_joins[m_joinRow].SQL : QString());
    m_loading = false;
    MemoJoinCond->setEnabled(has);
    MemoSQL->setEnabled(has);
}

void TFrmViewCols::colRowChanged()
{
    m_colRow = m_cols.isEmpty() ? -1 : qBound(0, GridCols->currentRow(), int(m_cols.size()) - 1);
    const bool has = m_colRow >= 0;
    m_loading = true;
    MemoExpr->setPlainText(has ? m_cols[m_colRow].coloana : QString());
    m_loading = false;
    MemoExpr->setEnabled(has);
    LExpr->setText(GridText("mlDescriereExpresie", "Descriere expresie pentru coloana: ") + (has ? m_cols[m_colRow].Alias : QString()));
}

void TFrmViewCols::AddJoin()
{
    m_joins.append(TViewJoinRow());
    m_joinRow = int(m_joins.size()) - 1;
    showJoins();
    GridJoin->setFocus();
}

void TFrmViewCols::DeleteJoin()
{
    if (m_joinRow < 0 || m_joinRow >= m_joins.size())
        return;
    m_joins.removeAt(m_joinRow);
    showJoins();
}

void TFrmViewCols::MoveJoin(int delta)
{
    const int from = m_joinRow;
    const int to = from + delta;
    if (from < 0 || to < 0 || to >= m_joins.size())
        return;
    GridJoin->setUpdatesEnabled(false);
    std::swap(m_joins[from], m_joins[to]);
    m_joinRow = to;
    showJoins();
    GridJoin->setUpdatesEnabled(true);
}

void TFrmViewCols::AddColumn()
{
    m_cols.append(TViewColRow());
    m_colRow = int(m_cols.size()) - 1;
    showCols();
}

void TFrmViewCols::DeleteColumn()
{
    if (m_colRow < 0 || m_colRow >= m_cols.size())
        return;
    m_cols.removeAt(m_colRow);
    showCols();
}

void TFrmViewCols::TreeDoubleClick(QTreeWidgetItem *item)
{
    TViewColRow row;
    if (!TViewColsCatalog::ColumnRowFor(item, row))
        return;
    m_cols.append(row);
    m_colRow = int(m_cols.size()) - 1;
    showCols();
}

void TFrmViewCols::CheckColumns()
{
    QStringList seen;
    const int keep = m_colRow;
    GridCols->setUpdatesEnabled(false);
    for (const TViewColRow &row : std::as_const(m_cols)) {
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
        seen << upper;
        const QString trimmed = TrimBothEnds(row.Alias);
        if (trimmed.isEmpty()) {
            error(FormatText(GridText("mlAlegeAlias", "Alege un alias (coloana %s)"), {row.coloana}));
            Err = true;
            continue;
        }
        if (trimmed.size() < 5) {
            error(FormatText(GridText("mlAliasMinim5", "Aliasul trebuie sa aiba minim 5 caractere##'%s'"), {row.Alias}));
            Err = true;
        }
        const QChar first = row.Alias.at(0);
        if (!((first >= QLatin1Char('a') && first <= QLatin1Char('z')) || (first >= QLatin1Char('A') && first <= QLatin1Char('Z')))) {
            error(FormatText(GridText("mlAliasIncepeLitera", "Aliasul trebuie sa inceapa cu o litera##'%s'"), {row.Alias}));
            Err = true;
        }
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
    m_colRow = keep;
    GridCols->setUpdatesEnabled(true);
}

void TFrmViewCols::OkClick()
{
    const QString filter = TrimBothEnds(Filtru());
    if (!existaFisier && m_cols.isEmpty() && m_joins.isEmpty() && filter.isEmpty()) {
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
    Err = false;
    if (!m_cols.isEmpty())
        CheckColumns();
    if (Err)
        return;
    const TViewDesign design{m_joins, m_cols, Filtru()};
    // The view refuses a whole design whose pieces could end its statement or comment out its rest;
    // saving one would only look like success.
    TViewDesignTexts pieces;
    if (!SplitViewDesignText(ViewDesignLoadedText(design), QString(), pieces)) {
        error(GridText("mlColoaneSuplimentareInvalide",
                       "Coloanele suplimentare nu pot fi salvate: o expresie, o conditie sau filtrul contine ';', '--' sau un comentariu"));
        Err = true;
        return;
    }
    if (!RunGuarded([&] { WriteViewDesignFile(designFile(), design); }, this))
        return;
    done(mrOk);
}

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
    CbImport->setCurrentIndex(-1);
    BImport->setEnabled(false);
}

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
    RefreshCatalog(false);
}

void TFrmViewCols::readDesign(const QString &fileName)
{
    TViewDesign design;
    existaFisier = ReadViewDesignFile(fileName, design);
    SetDesign(design);
}

void TFrmViewCols::RefreshCatalog(bool fromButton)
{
    FromButon = fromButton;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{FromButon};
    m_catalog.FConnection = FConnection;
    m_catalog.FViewName = FViewName;
    if (FConnection) {
        try {
            m_catalog.Build(m_joins, fromButton);
        } catch (...) {
            m_catalog.FillTree(Tree);
            throw;
        }
    }
    m_catalog.FillTree(Tree);
    if (!AutocompleteDisabled)
        RebuildAliases();
}

void TFrmViewCols::RebuildAliases()
{
    // Added to what each editor learnt while the user typed, which a paste must not forget.
    for (TSQLEditorX *e : {SQLEditorS, SQLEditorE})
        m_catalog.CheckAliases(e, m_joins);
}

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
    RunGuarded([this] { RefreshCatalog(false); }, this);
}

TViewColsLayout TFrmViewCols::CurrentLayout() const
{
    const QList<int> v = SplitVert->sizes(), j = SplitJoin->sizes(), c = SplitCols->sizes(), m = SplitMain->sizes();
    return {v.value(0), j.value(1), c.value(1), v.value(2), m.value(0)};
}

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

void TFrmViewCols::ReadChild()
{
    m_stored = TViewColsLayout{LoadInteger(QStringLiteral("PTop_Height"), -1), LoadInteger(QStringLiteral("PJoinuri_Height"), -1),
                 LoadInteger(QStringLiteral("PExp_Height"), -1), LoadInteger(QStringLiteral("PFilter_Height"), -1),
                               LoadInteger(QStringLiteral("PS2_Width"), -1)};
}

void TFrmViewCols::WriteChild()
{
    const TViewColsLayout s = CurrentLayout();
    SaveInteger(QStringLiteral("PTop_Height"), s.PTop, -1);
    SaveInteger(QStringLiteral("PJoinuri_Height"), s.PJoinuri, -1);
    SaveInteger(QStringLiteral("PExp_Height"), s.PExp, -1);
    SaveInteger(QStringLiteral("PFilter_Height"), s.PFilter, -1);
    SaveInteger(QStringLiteral("PS2_Width"), s.PS2, -1);
}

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
    if (m_body)
        m_body->setGeometry(ClientArea());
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
                return true;
            }
        }
    }
    return TVexlDBEditForm::eventFilter(watched, event);
}

bool ExecuteViewColsDesigner(TVexlDBDataViewInfo *view)
{
    if (!view || !RightGranted(QStringLiteral("COLSUPLIMVIEW"), QStringLiteral("@")))
        return false;
    TFrmViewCols form(qobject_cast<QWidget *>(ActiveDesktopForm()));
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
