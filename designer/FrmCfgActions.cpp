/*
 * Edits the SQL actions attached to a document type: warnings, validations, queries and imports. A
 * server routine fills a work table for the type, the rows are changed in a cached table, and
 * saving writes the cache back and runs a second routine before reloading. TFormActions holds the
 * data and reports changes through two callbacks; TCfgActionsPage sets those callbacks, shows the
 * current row and stores typed text in it. Show has to run before rows can be added or saved,
 * since it settles the document type and opens the table.
 */
#include "FrmCfgActions.h"
#include "DesignMarks.h"

#include "DbUtils.h"
#include "DocValidation.h"
#include "ObjInspector.h"
#include "SQLEditor.h"
#include "VexlButtons.h"
#include "VexlColors.h"
#include "VexlDBColumn.h"
#include "VexlDBGrid.h"
#include "VexlDBMasterTable.h"
#include "VexlDBSQLTable.h"
#include "VexlDBStoredProc.h"
#include "VexlGlobalException.h"
#include "VexlPanels.h"
#include "VexlSqlConnection.h"
#include "VexlDBNavigator.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>

namespace {

const QString WorkTable = QStringLiteral("TMP_CFGACTIONS");
const QString KeyField = QStringLiteral("CODCFGACTIONS");
const QString ByteOrderMark = QString(QChar(0xFEFF));

// One of the two server routines of the actions; the document type goes in bound, as an integer.
void callActionsRoutine(TVexlSQLConnection *c, const QString &name, const int *tipDoc)
{
    TVexlDBStoredProc proc;
    proc.SetSqlConnection(c);
    proc.SetProcName(name);
    // The first input or in/out parameter already in Params takes the type, whatever its name;
    // P_TIPDOC is added only when there is none. A null tipDoc leaves the parameters alone.
    if (tipDoc) {
        TVexlParam *input = nullptr;
        for (TVexlParam &p : proc.Params)
            if (!input && (p.ParamType == TParamType::ptInput || p.ParamType == TParamType::ptInputOutput))
                input = &p;
        if (!input)
            input = &proc.Params.Add(QStringLiteral("P_TIPDOC"));
        input->Value = *tipDoc;
    }
    proc.ExecProc();
}

// The text as an editor holds it: line breaks of any kind become "\n".
QString EditorText(const QString &text)
{
    QString out = text;
    // The pair goes first: replacing the lone "\r" before it would turn one "\r\n" into two line
    // breaks.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

// ---------------------------------------------------------------- rules

bool IsExtensionEditor(const QWidget *form)
{
    // The class name is compared exactly, so a class derived from TECfgEditor does not match. A
    // null form gives false.
    return form && QLatin1String(form->metaObject()->className()) == QLatin1String("TECfgEditor");
}

// Picks the document type by the first rule that fits: the form's own tag, the fixed 900 of one
// form class, then the navigator source's type. The result is 0 when nothing supplies one, and
// Save refuses to work with 0.
int FormActionsDocType(const QWidget *form, const TVexlDBDataSource *navigatorSource)
{
    if (!form)
        return 0;
    const int tag = WidgetTag(form);
    // An extension editor returns its tag whatever the value; on other forms a tag below 1000 is
    // not taken as a document type and the later rules decide.
    if (IsExtensionEditor(form) || tag >= 1000)
        return tag;
    if (QLatin1String(form->metaObject()->className()) == QLatin1String("TVPosXFrm"))
        return 900;
    return navigatorSource ? navigatorSource->TipDocDS : 0;
}

TColor ActionKindColor(int kind)
{
    // A kind out of the list (a negative one too, which would index before the table) is grey.
    if (kind < 0 || kind > cakImport)
        return ActionsNoKindColor;
    // The factor 10 spreads neighbouring kinds over the table: kinds 1, 2, 3 and 4 take entries
    // 10, 20, 30 and 40, and kind 0 takes entry 0. The remainder keeps the index below 48.
    return SoftColorTable[(kind * 10) % 48];
}

// Builds the starting text for an empty SQL, or an empty string when the pair of engine and kind
// has no template. That is the case for an import on the local engine and for a new row, whose
// engine is still 0.
QString ActionSqlTemplate(int engine, int kind)
{
    // Lines end in a lone carriage return, while the editor reports "\n"; comparisons between row
    // and editor therefore go through EditorText.
    const QString cr(QChar(13));
    const QString head = QStringLiteral("Select ?") + cr;
    if (engine == cfgLocal) {
        const QString from = QStringLiteral("From ?TabelaMemorie") + cr;
        switch (kind) {
        case cakAtentionare: return head + from + QStringLiteral("Where ?CoditieAtentionare");
        case cakValidare: return head + from + QStringLiteral("Where ?ConditieValidare");
        case cakInterogare: return head + from + QStringLiteral("Where ?ConditieAfisare");
        default: return QString();
        }
    }
    if (engine == cfgServer && kind >= cakAtentionare && kind <= cakImport)
        return head + QStringLiteral("From ?") + cr + QStringLiteral("Where <NumeTabelaDB.NumeCamp> = ?");
    return QString();
}

// A kind outside the four gives an empty caption, which leaves the label above the message blank.
QString ActionMessageCaption(int kind)
{
    switch (kind) {
    case cakAtentionare: return QStringLiteral("Mesaj atentionare");
    case cakValidare: return QStringLiteral("Mesaj validare");
    case cakInterogare: return QStringLiteral("Titlu macheta de afisare");
    case cakImport: return QStringLiteral("Titlu macheta de import");
    default: return QString();
    }
}

QString ActionEngineCaption(int engine)
{
    // Every engine other than cfgLocal takes the database caption.
    return engine == cfgLocal ? QStringLiteral("SQLite pe memorie") : QStringLiteral("SQL pe baza de date");
}

// Removes byte-order marks anywhere in the text, then the white space at both ends. The mark does
// not count as white space, so trimming first would stop at a leading mark and keep the blanks
// behind it.
QString CleanActionSql(const QString &text)
{
    QString out = text;
    out.remove(ByteOrderMark);
    return out.trimmed();
}

const QStringList &ActionSqlWords()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList words = {
        QStringLiteral("Select"),       QStringLiteral("From"),
        QStringLiteral("Where"),        QStringLiteral("Inner join"),
        QStringLiteral("Outer join"),   QStringLiteral("join"),
        QStringLiteral("Order by"),     QStringLiteral("Group by"),
        QStringLiteral("Left join"),    QStringLiteral("Extract(Year from Sysdate)"),
        QStringLiteral("Extract(Month from Sysdate)"),
        QStringLiteral("12*Extract(Year from Sysdate)+Extract(Month from Sysdate)"),
    };
    return words;
}

QPlainTextEdit *CreateActionSqlEditor(QWidget *parent)
{
    auto *editor = new TSQLMemo(parent);
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(10);
    editor->setFont(f);
    // Ctrl+Space offers the fixed words; the list lives as long as the editor.
    auto *list = new TSQLCompletionProposal(editor);
    list->setObjectName(QStringLiteral("SynCompletionProposal"));
    list->InsertList = ActionSqlWords();
    // The offered items are refilled from the full list at each opening. The handler may hold the
    // bare pointer because it belongs to the very object it points to.
    list->OnExecute = [list] { list->ItemList = list->InsertList; };
    list->AddEditor(editor);
    return editor;
}

TVexlDBDataSource *NavigatorDataSource(const QObject *navigator)
{
    if (!navigator)
        return nullptr;
    // A null result covers a missing navigator, an object of another class and a toolbar without a
    // data source of this type.
    const auto *bar = qobject_cast<const TVexlDBNavigatorToolbar *>(navigator);
    return bar ? qobject_cast<TVexlDBDataSource *>(bar->DataSource()) : nullptr;
}

// ---------------------------------------------------------------- the actions

TFormActions::TFormActions(QObject *owner) : QObject(owner)
{
    TblActions = new TVexlDBSQLTable(this);
    TblActions->setObjectName(QStringLiteral("TblActions"));
    TblActions->UpdateTableName = WorkTable;
    TblActions->KeyFields = KeyField;
    // Posted rows and deletions wait in the cache until Save calls ApplyUpdates; leaving the grid
    // or changing rows does not write to the work table.
    TblActions->CachedUpdates = true;
    TblActions->OnNewRecord = [this](TVexlDataSet *) { newRecord(); };
    // Cancelling a row's edit beeps; the cancel still happens.
    TblActions->BeforeCancel = [](TVexlDataSet *) { TVexlDBCustomGrid::Beep(); };
    DSActions = new TVexlDBDataSource(this);
    DSActions->setObjectName(QStringLiteral("DSActions"));
    DSActions->SetDataSet(TblActions);
    DSActions->OnDataChange = [this](TVexlDBDataSource *, TVexlField *f) { dataChange(f); };
    DSActions->OnStateChange = [this](TVexlDBDataSource *) {
        if (OnCurrentChanged)
            OnCurrentChanged();
    };
}

TFormActions::~TFormActions()
{
    // The handlers go before the query: closing it must not call back into a half-freed object.
    DSActions->OnDataChange = nullptr;
    DSActions->OnStateChange = nullptr;
    TblActions->OnNewRecord = nullptr;
    TblActions->BeforeCancel = nullptr;
    OnCurrentChanged = nullptr;
    // The data source lets go of the table before it closes, so controls still attached to it are
    // not led through the closing.
    DSActions->SetDataSet(nullptr);
    TblActions->Close();
}

// The connection set on this object wins over the main one. Both can be null, which Show checks
// before it touches the database.
TVexlSQLConnection *TFormActions::connection() const
{
    return Connection ? Connection : MainConnection;
}

// Gives null when the table is closed or has too few columns, so callers can test one pointer.
// Only the upper bound is checked; the position must not be negative.
TVexlField *TFormActions::field(int position) const
{
    return TblActions->Active() && position < TblActions->FieldCount() ? TblActions->Fields(position) : nullptr;
}

int TFormActions::CurrentEngine() const
{
    TVexlField *f = field(cfgEngine);
    // Without a current row the answer is 0, which matches no engine in the pick list.
    return f && TblActions->RecNo() >= 1 ? f->AsInteger() : 0;
}

int TFormActions::CurrentKind() const
{
    TVexlField *f = field(cfgKind);
    return f && TblActions->RecNo() >= 1 ? f->AsInteger() : 0;
}

void TFormActions::fillWorkTable()
{
    callActionsRoutine(connection(), QStringLiteral("PKG_CFGTABLES.GET_CFGACTIONS"), &TipDoc);
}

void TFormActions::openActions()
{
    // The table is closed before its connection and query change, then opened on the same
    // connection that ran the fill routine.
    TblActions->Close();
    TblActions->SetConnection(connection());
    // Fields are read by position, through cfaKey, cfgSql and the like, so the column order of the
    // work table has to agree with those constants.
    TblActions->SetSQL(QStringLiteral("SELECT * FROM ") + WorkTable);
    TblActions->Open();
}

void TFormActions::Show(QWidget *form, TVexlDBDataSource *navigatorSource)
{
    TipDoc = 0;
    // Provisional keys start again below 0 for each form shown; the first new row gets -1 and the
    // second -2.
    IndexAction = 0;
    NavigatorSource = navigatorSource;
    IsEditorExtensii = IsExtensionEditor(form);
    TipDoc = FormActionsDocType(form, navigatorSource);
    if (!connection())
        return;
    // The extension editor skips the server routine and opens the work table as it stands. Save
    // returns early for it too, so neither routine runs.
    if (!IsEditorExtensii)
        fillWorkTable();
    openActions();
}

// Writes the edited rows to the server and reloads them. Order matters: the pending edit is
// posted, each row gets the document type, the cache goes to the work table, and only then does
// the second routine run. An empty table still goes through the last steps, so deleting the final
// action is saved as well.
void TFormActions::Save()
{
    if (IsEditorExtensii || TipDoc <= 0 || !TblActions->Active())
        return;
    PostIfEditing(TblActions);
    // Attached controls would otherwise follow the cursor through every row. Both ways out of the
    // loop enable them again, and an error is passed on to the caller.
    TblActions->DisableControls();
    try {
        TblActions->First();
        while (!TblActions->Eof()) {
            TblActions->Edit();
            TblActions->Fields(cfaTipDoc)->SetValue(TipDoc);
            if (TVexlField *sql = field(cfgSql)) {
                const QString text = sql->AsString();
                // Only a text that carried a byte-order mark is written back; any other stays as typed.
                if (text.contains(ByteOrderMark))
                    sql->SetValue(CleanActionSql(text));
            }
            TblActions->Post();
            TblActions->Next();
        }
    } catch (...) {
        TblActions->EnableControls();
        throw;
    }
    TblActions->EnableControls();
    TblActions->ApplyUpdates();
    // This routine gets no document type as a parameter; the type travels in the rows, which is
    // why the loop stamps each of them.
    callActionsRoutine(connection(), QStringLiteral("PKG_CFGTABLES.POST_CFGACTIONS"), nullptr);
    TblActions->Close();
    // The work table is filled again so that the page shows what the server now holds, in place of
    // the rows with provisional negative keys.
    fillWorkTable();
    openActions();
}

// Runs from OnNewRecord and gives the row its defaults. The negative key keeps unsaved rows apart
// from one another until the server routine has run. Engine 0 means none is chosen yet, so no SQL
// template is offered until the user picks one.
void TFormActions::newRecord()
{
    TblActions->Fields(cfaKey)->SetValue(--IndexAction);
    TblActions->Fields(cfaTipDoc)->SetValue(TipDoc);
    TblActions->Fields(cfgEngine)->SetValue(0);
    TblActions->Fields(cfgKind)->SetValue(cakAtentionare);
    // Added by the button or appended in the grid: the kind is chosen first.
    if (OnRowAdded)
        OnRowAdded();
}

void TFormActions::AddAction()
{
    if (!TblActions->Active())
        return;
    // An unfinished row is posted first so that its edits are kept; Append then leads to newRecord
    // through OnNewRecord.
    PostIfEditing(TblActions);
    TblActions->Append();
}

void TFormActions::DeleteAction()
{
    if (!TblActions->Active())
        return;
    PostIfEditing(TblActions);
    // The removal stays in the cache until Save, and an empty table is left alone.
    if (!TblActions->IsEmpty())
        TblActions->Delete();
}

// Writes the template into the current row only when its SQL is empty, so typed text is not
// replaced. The result is true only when the row was changed, which tells the page to show the
// text again.
bool TFormActions::FillTemplate()
{
    TVexlField *sql = field(cfgSql);
    if (!sql || TblActions->RecNo() < 1 || !sql->AsString().isEmpty())
        return false;
    const QString text = ActionSqlTemplate(CurrentEngine(), CurrentKind());
    if (text.isEmpty())
        return false;
    // The row must be in edit or insert state before a field takes a value.
    EnsureEditState(TblActions);
    sql->SetValue(text);
    return true;
}

// Null when there is no navigator source or when its data set is not a master table; TestSql then
// does nothing.
TVexlDBMasterTable *TFormActions::NavigatorMaster() const
{
    return NavigatorSource ? qobject_cast<TVexlDBMasterTable *>(NavigatorSource->DataSet()) : nullptr;
}

void TFormActions::TestSql()
{
    TVexlDBMasterTable *master = NavigatorMaster();
    const int engine = CurrentEngine();
    // A row without an engine carries 0 and is not tested.
    if (!master || engine < 1 || engine > 4)
        return;
    master->TestSQLValidare(TblActions);
}

// Called with the changed field, or with null when no single field is meant. Changing the engine
// here may call back into this method, but then the field is the engine, so the import rule does
// not run a second time.
void TFormActions::dataChange(TVexlField *f)
{
    // An import always runs on the server.
    if (f && f == field(cfgKind) && f->AsInteger() == cakImport)
        if (TVexlField *engine = field(cfgEngine); engine && engine->AsInteger() != cfgServer)
            engine->SetValue(cfgServer);
    if (OnCurrentChanged)
        OnCurrentChanged();
}

// ---------------------------------------------------------------- the page

TCfgActionsPage::TCfgActionsPage(TFormActions *actions, QWidget *parent) : QWidget(parent), m_actions(actions)
{
    setObjectName(QStringLiteral("CfgActionsPage"));

    GAct = new TVexlDBGrid(this);
    GAct->setObjectName(QStringLiteral("GAct"));
    GAct->SetDataSource(actions->DSActions);
    TVexlDBColumn *number = GAct->AddColumn(QString());
    number->IsAutonumbering = true;
    number->ReadOnly = true;
    number->Title()->SetCaption(QStringLiteral("#"));
    number->SetWidth(28);
    TVexlDBColumn *kind = GAct->AddColumn(QStringLiteral("TIP"));
    kind->Title()->SetCaption(QStringLiteral("Actiune"));
    // The number before "==" is the value in the row and must agree with the action constants; the
    // text after it is what the list shows, and fitColumns measures that part alone.
    kind->PickList = {QStringLiteral("1==Atentionare"), QStringLiteral("2==Validare"), QStringLiteral("3==Interogare"),
                      QStringLiteral("4==Import date")};
    kind->TranslateValue = true;
    kind->SetButtonStyle(cbsComboOnly);
    kind->SetWidth(95);
    TVexlDBColumn *engine = GAct->AddColumn(QStringLiteral("TIPSQL"));
    engine->Title()->SetCaption(QStringLiteral("Tip SQL"));
    engine->PickList = {QStringLiteral("1==SQLite pe memorie"), QStringLiteral("2==SQL pe baza de date")};
    engine->TranslateValue = true;
    engine->SetButtonStyle(cbsComboOnly);
    engine->SetWidth(125);
    TVexlDBColumn *id = GAct->AddColumn(QStringLiteral("ID"));
    id->Title()->SetCaption(QStringLiteral("ActionID"));
    id->SetWidth(55);
    // The three columns share out the grid's width.
    for (TVexlDBColumn *c : {kind, engine, id})
        c->DynamicWidth = true;
    GAct->InitForLoaded(); // the set-up of a grid whose columns stand
    // Every cell takes its row's kind colour.
    GAct->OnDrawACell = [this](QObject *, QPainter *p, const QRect &rect, int, TVexlDBColumn *c, TGridDrawState state,
                               int recNo, bool &painted) {
        // Returning early leaves painted as it was, so the grid draws the cell itself.
        if (!m_actions)
            return;
        TVexlDataSet *ds = m_actions->TblActions;
        // The selected cell keeps the grid's own highlight.
        if (c->IsAutonumbering || (state & gdSelected) || !ds->Active() || recNo < 1 || ds->FieldCount() <= cfgKind)
            return;
        // The current row is read from the live field, since it can hold a kind that is not posted
        // yet. Other rows are read by record number, which spares moving the cursor while
        // painting.
        const int rowKind = recNo == ds->RecNo() ? ds->Fields(cfgKind)->AsInteger() : ds->ValueAt(recNo, cfgKind).toInt();
        const TColor back = ColorToRGB(ActionKindColor(rowKind));
        p->fillRect(rect, ToQColor(back));
        p->setFont(c->Font);
        p->setPen(ToQColor(ContrastTextColor(back)));
        p->drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, GAct->CellText(c, recNo));
        painted = true;
    };
    GAct->installEventFilter(this);
    // The cell editor opens on the grid's viewport: its focus leaving is the grid's too.
    GAct->viewport()->installEventFilter(this);

    btAddA = new TVexlGlassButton(this, mkPlusAdd);
    btAddA->setObjectName(QStringLiteral("btAddA"));
    btAddA->SetCaptionVisible(false);
    btAddA->OnClick = [this] { RunGuarded([this] { m_actions->AddAction(); }, this); };
    BDelA = new TVexlGlassButton(this, mkMinusDel);
    BDelA->setObjectName(QStringLiteral("BDelA"));
    BDelA->SetCaption(QStringLiteral("&-"));
    BDelA->SetCaptionVisible(false);
    BDelA->OnClick = [this] { RunGuarded([this] { m_actions->DeleteAction(); }, this); };

    PMesaj = new TVexlPanel(this);
    PMesaj->setObjectName(QStringLiteral("PMesaj"));
    LMesaj = new QLabel(PMesaj);
    LMesaj->setObjectName(QStringLiteral("LMesaj"));
    QFont bold = LMesaj->font();
    bold.setBold(true);
    LMesaj->setFont(bold);
    // A plain editor, not a data-aware memo: those show their field's name while a form is designed,
    // and the actions are edited exactly then.
    MMesaj = new QPlainTextEdit(PMesaj);
    MMesaj->setObjectName(QStringLiteral("MMesaj"));
    // The flag separates typing from loading. Without it, moving to another row would store the
    // text just loaded and put that row into edit state.
    connect(MMesaj, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_syncing)
            storeText(MMesaj, messageField());
    });

    LSQL = new TVexlPanel(this);
    LSQL->setObjectName(QStringLiteral("LSQL"));
    LSQL->SetCaption(QStringLiteral("SQL"));
    BTestSQL = new TVexlGlassButton(LSQL, mkCustom);
    BTestSQL->setObjectName(QStringLiteral("BTestSQL"));
    BTestSQL->SetCaption(QStringLiteral("Test SQL"));
    BTestSQL->OnClick = [this] {
        RunGuarded([this] {
            // The text on screen goes into the row first, so the test runs on what the user sees.
            StoreSqlText();
            m_actions->TestSql();
        }, this);
    };

    MemoS = CreateActionSqlEditor(this);
    MemoS->setObjectName(QStringLiteral("MemoS"));
    MemoS->installEventFilter(this);
    connect(MemoS, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_syncing)
            StoreSqlText();
    });

    BDocumentatieActiuni = new TVexlGlassButton(this, mkDocHelp1);
    BDocumentatieActiuni->setObjectName(QStringLiteral("BDocumentatieActiuni"));
    BDocumentatieActiuni->SetCaption(QStringLiteral("Documentatie actiuni asociate"));
    BDocumentatieActiuni->OnClick = [this] { OpenDocumentation(); };

    // Both steps run on each change of field, row or state; while text is being stored, showText
    // holds back by itself.
    actions->OnCurrentChanged = [this] {
        RefreshCurrent();
        showTexts();
    };
    // The selection moves to the kind column, where the user starts filling in a new row.
    actions->OnRowAdded = [this] {
        if (TVexlDBColumn *c = GAct->ColumnByFieldName(QStringLiteral("TIP")))
            GAct->SetSelectedIndex(c->Index());
    };
    // Sizing comes after all controls exist, because resizeEvent lays them out. A widget not yet
    // shown gets its resize event only later, hence the direct call to layoutControls.
    resize(360, 560);
    layoutControls();
    RefreshCurrent();
    showTexts();
}

TCfgActionsPage::~TCfgActionsPage()
{
    // The callbacks capture this page, and the actions object can outlive it, so they are cleared
    // here. The grid also lets go of the data source before it is destroyed.
    if (m_actions) {
        m_actions->OnCurrentChanged = nullptr;
        m_actions->OnRowAdded = nullptr;
    }
    GAct->SetDataSource(nullptr);
}

// Stacks the controls from the top and gives the SQL editor the height that is left. At 360 by 560
// the grid is 308 wide, the message panel starts at 158, the SQL bar at 247 and the editor at 282;
// the help button starts at 516, which leaves the editor 230 high.
void TCfgActionsPage::layoutControls()
{
    const QRect a = rect().adjusted(4, 4, -4, -4);
    const int side = 40, gridH = 150, msgH = 86, sqlH = 34, bottomH = 40;
    GAct->setGeometry(a.left(), a.top(), a.width() - side - 4, gridH);
    GAct->ExpandToGridWidth(); // the columns fill the grid whenever the page changes size
    fitColumns();
    btAddA->setGeometry(a.right() - side + 1, a.top(), side, side);
    BDelA->setGeometry(a.right() - side + 1, a.top() + side + 4, side, side);
    PMesaj->setGeometry(a.left(), a.top() + gridH + 4, a.width(), msgH);
    LMesaj->setGeometry(6, 2, PMesaj->width() - 12, 20);
    MMesaj->setGeometry(6, 24, PMesaj->width() - 12, msgH - 30);
    LSQL->setGeometry(a.left(), PMesaj->geometry().bottom() + 4, a.width(), sqlH);
    BTestSQL->setGeometry(LSQL->width() - 110, 2, 106, sqlH - 4);
    const int memoTop = LSQL->geometry().bottom() + 2;
    const int docTop = a.bottom() - bottomH + 1;
    // On a very short page the space between the bar and the help button turns negative, so the
    // height stops at 0.
    MemoS->setGeometry(a.left(), memoTop, a.width(), qMax(0, docTop - 4 - memoTop));
    BDocumentatieActiuni->setGeometry(a.left(), docTop, qMin(a.width(), 230), bottomH);
}

void TCfgActionsPage::fitColumns()
{
    // The columns stay inside the grid's room, every title whole, and the choices of the two lists
    // whole while room lasts; the shared-out widths alone cut a title once the page is narrow.
    const int room = GAct->width() - GAct->FFixDim;
    struct Fit {
        TVexlDBColumn *c;
        // title is the least width that shows the heading, wish also fits the longest choice, and
        // width is the working value, starting no lower than title.
        int title, wish, width;
    };
    QVector<Fit> cols;
    int used = 0;
    for (int i = 0; i < GAct->ColumnCount(); ++i) {
        TVexlDBColumn *c = GAct->Column(i);
        if (!c->Visible())
            continue;
        const int title = QFontMetrics(c->Title()->Font).horizontalAdvance(c->Title()->PatchCaption()) + 6;
        int wish = title;
        for (const QString &item : c->PickList)
            wish = qMax(wish, QFontMetrics(c->Font).horizontalAdvance(item.section(QLatin1String("=="), -1)) + 6);
        cols.append({c, title, wish, qMax(c->Width(), title)});
        used += cols.last().width + GAct->ColLineWidth;
    }
    // Widths a column wishes for go first, then what its title needs; the widest give first.
    for (bool titlesOnly : {false, true}) {
        // One pixel at a time comes off the widest column that may still shrink, so wide columns
        // level out. Leaving line widths aside, with room 200, widths 120 and 100 and wishes below
        // 100, the first column gives 20 and both end at 100. When no column can give more, the
        // loop stops even if the total is still too wide.
        while (used > room) {
            Fit *widest = nullptr;
            for (Fit &f : cols)
                if (f.c->DynamicWidth && f.width > (titlesOnly ? f.title : f.wish) && (!widest || f.width > widest->width))
                    widest = &f;
            if (!widest)
                break;
            --widest->width;
            --used;
        }
    }
    // Room left over goes to the wishes that are still short.
    for (Fit &f : cols)
        if (used < room && f.width < f.wish) {
            // Columns are served from left to right, each getting no more than it lacks or than
            // the room still holds.
            const int more = qMin(room - used, f.wish - f.width);
            f.width += more;
            used += more;
        }
    for (const Fit &f : cols)
        if (f.c->Width() != f.width)
            f.c->SetWidth(f.width);
}

void TCfgActionsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void TCfgActionsPage::paintPanels(TColor color)
{
    PMesaj->SetColor(color);
    LSQL->SetColor(color);
}

// Brings captions, colours and the message editor in line with the current row. A kind below the
// first one keeps the panels but hides the message editor.
void TCfgActionsPage::RefreshCurrent()
{
    if (!m_actions)
        return;
    TVexlDBSQLTable *t = m_actions->TblActions;
    PMesaj->setVisible(true);
    const bool editing = t->State() == TDataSetState::dsEdit || t->State() == TDataSetState::dsInsert;
    // A first row still being inserted may leave the table empty by count, so the insert state is
    // checked too and that row is treated as present.
    const bool empty = !t->Active() || (t->IsEmpty() && !editing);
    const int kind = empty ? 0 : m_actions->CurrentKind();
    if (empty || kind > cakImport) {
        LMesaj->clear();
        LSQL->SetCaption(QString());
        paintPanels(ActionsNoKindColor);
        MMesaj->setVisible(false);
    } else {
        LSQL->SetCaption(ActionEngineCaption(m_actions->CurrentEngine()));
        paintPanels(ActionKindColor(kind));
        MMesaj->setVisible(kind >= cakAtentionare);
        LMesaj->setText(ActionMessageCaption(kind));
    }
    // Row colours depend on the kind, so the grid is repainted after each change.
    GAct->viewport()->update();
}

// Finds the SQL by position, while the message is looked up by name; either is null when the table
// is closed, and the callers accept that.
TVexlField *TCfgActionsPage::sqlField() const
{
    TVexlDBSQLTable *t = m_actions ? m_actions->TblActions : nullptr;
    return t && t->Active() && t->FieldCount() > cfgSql ? t->Fields(cfgSql) : nullptr;
}

TVexlField *TCfgActionsPage::messageField() const
{
    TVexlDBSQLTable *t = m_actions ? m_actions->TblActions : nullptr;
    return t && t->Active() ? t->FindField(QStringLiteral("MESAJ")) : nullptr;
}

void TCfgActionsPage::showTexts()
{
    showText(MemoS, sqlField());
    showText(MMesaj, messageField());
}

void TCfgActionsPage::showText(QPlainTextEdit *editor, TVexlField *f)
{
    // With no field or no current row the editor is emptied.
    const QString text = f && m_actions->TblActions->RecNo() >= 1 ? f->AsString() : QString();
    // While the editor's own text is being written into the row, the row follows the editor.
    if (m_syncing || editor->toPlainText() == EditorText(text))
        return;
    // Setting the text resets the cursor and the undo history, so it happens only when the texts
    // differ. The flag keeps the textChanged handlers from writing this text back.
    m_syncing = true;
    editor->setPlainText(text);
    m_syncing = false;
}

void TCfgActionsPage::StoreSqlText() { storeText(MemoS, sqlField()); }

// Writes the editor's text into the current row. Nothing happens without a field or a row, or when
// the texts differ only in their line breaks, so merely showing a text does not start an edit.
void TCfgActionsPage::storeText(QPlainTextEdit *editor, TVexlField *f)
{
    if (!f)
        return;
    TVexlDBSQLTable *t = m_actions->TblActions;
    const bool editing = t->State() == TDataSetState::dsEdit || t->State() == TDataSetState::dsInsert;
    if (t->IsEmpty() && !editing)
        return;
    const QString text = editor->toPlainText();
    if (EditorText(f->AsString()) == text)
        return;
    // The flag is raised before the edit state changes: that change reaches showTexts through
    // OnCurrentChanged, which would put the row's old text back over what was just typed.
    m_syncing = true;
    EnsureEditState(t);
    f->SetValue(text);
    m_syncing = false;
}

void TCfgActionsPage::OpenDocumentation() { OpenDesignerDocumentation(QStringLiteral("DocActiuni")); }

// Walks up the parents as far as this page, so inner widgets of the two editors, such as a
// viewport, count as the editor. A null widget or one outside the page gives false.
bool TCfgActionsPage::IsTextEditor(const QWidget *w) const
{
    for (; w && w != this; w = w->parentWidget())
        if (w == MemoS || w == MMesaj)
            return true;
    return false;
}

// Watches the SQL editor, the grid, its viewport and the viewport's children. It only reacts to
// the events; they go on to their targets as usual.
bool TCfgActionsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (m_actions && watched == MemoS && event->type() == QEvent::FocusIn) {
        // Entering an empty SQL text offers the template of the row's engine and kind.
        if (m_actions->FillTemplate())
            showText(MemoS, sqlField());
    } else if (watched == GAct->viewport() && event->type() == QEvent::ChildAdded) {
        // A cell editor is created as a child of the viewport; filtering it here lets its later
        // loss of focus reach the branch below.
        if (QObject *child = static_cast<QChildEvent *>(event)->child())
            child->installEventFilter(this);
    } else if (m_actions && event->type() == QEvent::FocusOut &&
               static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason && watched->isWidgetType() &&
               (watched == GAct || GAct->isAncestorOf(static_cast<QWidget *>(watched)))) {
        // Leaving the grid, from the grid or from its cell editor, posts the row.
        QWidget *now = QApplication::focusWidget();
        // Focus passing between the grid and its cell editor does not post the row; no focus
        // widget at all counts as having left.
        if (!now || (now != GAct && !GAct->isAncestorOf(now)))
            RunGuarded([this] { PostIfEditing(m_actions->TblActions); }, this);
    }
    return QWidget::eventFilter(watched, event);
}
