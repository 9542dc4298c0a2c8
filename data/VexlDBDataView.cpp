/*
 * Turns view definitions into datasets and ties these to a master table, search forms and edit
 * forms. TVexlDBDataViewInfo::GetView makes a dataset of the kind given by ViewMode and binds its
 * TVexlDBDataViewProps, which copy the connection, table and handlers. The props then position,
 * refresh and search the dataset, while the definition edits single records and narrows EditMode
 * by the user's rights. A detailed definition keeps one dataset per ident; otherwise each call
 * makes a new one. LoadSQLConfig adds extra columns, joins and a filter from a design file.
 */
#include "VexlDBDataView.h"
#include "ProgramFolder.h"

#include "ConnectionPool.h"
#include "Desktop.h"
#include "GlobalComponents.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "NamedProperty.h"
#include "ProcAnaliza.h"
#include "SearchFormRegistry.h"
#include "SqlText.h"
#include "StringRoutines.h"
#include "TextFiles.h"
#include "TextModules.h"
#include "Trace.h"
#include "UserRights.h"
#include "VexlDBModule.h"
#include "VexlDBSearchTable.h"
#include "VexlDBTable.h"
#include "VexlSqlConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

// The window side fills in these hooks. Each one is tested before it is called, so the record
// logic also runs without windows.
TVexlViewEditFormOps ViewEditFormOps;

namespace {

// A text of the controls' module; the given Romanian text while the module lacks it.
QString viewText(const char *name, const char *fallback)
{
    // The text module is made on first need; if it still is missing or lacks the name, the
    // fallback is used.
    if (!MLCtrl32)
        CreateTextModules();
    if (MLCtrl32 && MLCtrl32->contains(QLatin1String(name)))
        return MLCtrl32->text(QLatin1String(name));
    return QString::fromUtf8(fallback);
}

// A host that runs without user rights marks its application object with Tag 999.
bool HostWithoutRights()
{
    return ApplicationTag == 999;
}

// A piece of SQL from a design file may add joins, columns and conditions, but never end the statement
// or hide the rest of it: a ";" or a comment outside quotes refuses it, and so does a quote left open.
// Only the designer's own seam markers between items pass, as they hide nothing.
// It is read twice: as PostgreSQL reads it (dollar quotes, E'' escapes, nested comments, by the SQL
// scanner) and with plain quotes only, as a server without those reads it; both must find it harmless.
bool SqlFragmentSafe(const QString &s)
{
    static const QString markers[] = {QStringLiteral("/*lc*/"), QStringLiteral("/*lj*/"), QStringLiteral("/*clj*/")};
    const auto isMarker = [&](QStringView text) { return std::find(std::begin(markers), std::end(markers), text) != std::end(markers); };

    // A word after the fragment, on a line of its own, is read as a word only when nothing before it
    // is left open.
    const QString closed = s + QStringLiteral("\nx");
    const QVector<TSqlToken> tokens = ScanSql(closed);
    // The added x must be the last token and start just after the line break: for a fragment of 3
    // characters that is position 4. An open quote or block comment would have swallowed it. An
    // empty fragment passes, with x at position 1.
    if (tokens.isEmpty() || tokens.last().kind != TSqlTokenKind::Word || tokens.last().start != s.size() + 1)
        return false;
    // A ";" inside a literal belongs to a String token, so it does not refuse the fragment here.
    for (const TSqlToken &t : tokens) {
        if (t.kind == TSqlTokenKind::Symbol && t.text == QLatin1String(";"))
            return false;
        if (t.kind == TSqlTokenKind::Comment && !isMarker(t.text))
            return false;
    }

    // The second reading needs no case for doubled quotes: in 'it''s' the quote closes and opens
    // again at once, and the state at the end is the same.
    QChar quote;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        if (c == QLatin1Char(';'))
            return false;
        if (i + 1 < s.size()) {
            const QChar n = s.at(i + 1);
            if (c == QLatin1Char('/') && n == QLatin1Char('*')) {
                const QString *marker = std::find_if(std::begin(markers), std::end(markers),
                                                     [&](const QString &m) { return QStringView(s).mid(i).startsWith(m); });
                if (marker == std::end(markers))
                    return false;
                // Jumps to the marker's last character; the loop's own step then leaves it, so the
                // marker's characters are not examined again.
                i += int(marker->size()) - 1;
                continue;
            }
            if (c == QLatin1Char('-') && n == QLatin1Char('-'))
                return false;
        }
    }
    return quote.isNull();
}

// Hides the busy text on every way out of the scope, an exception included.
struct BusyTextGuard {
    bool on;
    explicit BusyTextGuard(bool show, const QString &text) : on(show)
    {
        if (on)
            ShowBusyText(text);
    }
    ~BusyTextGuard()
    {
        if (on)
            HideBusyText();
    }
};

// Stops the timing on every way out of the scope; the name is kept because the stop call needs the
// same one.
struct ProfilerGuard {
    QString name;
    explicit ProfilerGuard(QString n) : name(std::move(n))
    {
        if (ProcProfiler)
            StartProcTiming(ProcProfiler, name);
    }
    ~ProfilerGuard()
    {
        if (ProcProfiler)
            StopProcTiming(ProcProfiler, name);
    }
};

} // namespace

// ---------------------------------------------------------------- TDBGridColumns

void TDBGridColumns::Add(QObject *item)
{
    // The list becomes the item's parent and so its owner; null is ignored.
    if (!item)
        return;
    item->setParent(this);
    m_items.append(item);
}

void TDBGridColumns::Clear()
{
    // The list is emptied before anything is deleted, so code run by an item's destructor no
    // longer finds it here. Items already destroyed elsewhere are null in their QPointer, and
    // deleting null does nothing.
    const auto items = m_items;
    m_items.clear();
    for (const QPointer<QObject> &o : items)
        delete o.data();
}

void TDBGridColumns::Assign(const TDBGridColumns &source)
{
    // Without this test, assigning a list to itself would delete the items it is about to copy.
    if (&source == this)
        return;
    Clear();
    // Items are copied through their own CopyInto. One that is no IVexlColumnItem, or whose copy
    // comes back null, is skipped, so the new list can be shorter than the source.
    for (int i = 0; i < source.Count(); ++i)
        if (const auto *item = dynamic_cast<const IVexlColumnItem *>(source.Items(i)))
            if (QObject *copy = item->CopyInto(this))
                Add(copy);
}

// ---------------------------------------------------------------- TVexlDBDataViewCfg

TVexlDBDataViewCfg::TVexlDBDataViewCfg(QObject *owner) : QObject(owner)
{
}

TVexlDBDataViewCfg::~TVexlDBDataViewCfg()
{
    SearchFields.clear();
    SearchBookmarks.clear();
    SearchIndexes.clear();
    Fields.clear();
    DefaultBookmarkIdx = -1;
}

void TVexlDBDataViewCfg::Assign(const TVexlDBDataViewCfg &source)
{
    SearchFields = source.SearchFields;
    SearchBookmarks = source.SearchBookmarks;
    SearchIndexes = source.SearchIndexes;
    Fields = source.Fields;
    SearchTableName = source.SearchTableName;
    DefaultBookmarkIdx = source.DefaultBookmarkIdx;
    PrimaryKeyField = source.PrimaryKeyField;
    PrimaryKeyName = source.PrimaryKeyName;
}

// ---------------------------------------------------------------- DataViewPropsOf

TVexlDBDataViewProps *DataViewPropsOf(TVexlDataSet *dataSet)
{
    // A cast across to the interface: it gives null for a null dataset and for one that is not a
    // data view, so callers must test the result.
    if (auto *v = dynamic_cast<IVexlDBGenericDataView *>(dataSet))
        return v->GetProps();
    return nullptr;
}

// ---------------------------------------------------------------- TVexlDBDataViewInfo

TVexlDBDataViewInfo::TVexlDBDataViewInfo(QObject *owner) : QObject(owner)
{
    m_columns = new TDBGridColumns(this);
    m_viewConfig = new TVexlDBDataViewCfg(this);
    m_viewConfig->setObjectName(QStringLiteral("SearchTableConfiguration"));
    m_eventStub = new TVexlDBEventStub(this);
    m_eventStub->setObjectName(QStringLiteral("EventStub"));
    // The two SQL properties are no QObjects and have no parent to free them; the destructor
    // deletes them by hand.
    m_sql = new TVexlDBSQLProperty();
    m_sqlFilteredByPK = new TVexlDBPatternSQLProperty();
}

TVexlDBDataViewInfo::~TVexlDBDataViewInfo()
{
    m_destroying = true;
    // The list is copied and cleared first because a view's destructor asks its definition to
    // forget it, which would otherwise change the list being walked. Deleting here, ahead of
    // QObject's own child cleanup, also means the definition is still whole at that moment.
    const auto views = m_views;
    m_views.clear();
    for (TVexlDBSQLTable *v : views)
        delete v;
    delete m_sql;
    m_sql = nullptr;
    delete m_sqlFilteredByPK;
    m_sqlFilteredByPK = nullptr;
}

void TVexlDBDataViewInfo::SetCaption(const QString &value)
{
    if (value != m_caption)
        m_caption = value;
}

TVexlDBModule *TVexlDBDataViewInfo::GetModule() const
{
    return qobject_cast<TVexlDBModule *>(parent());
}

TVexlSQLConnection *TVexlDBDataViewInfo::SQLConnection() const
{
    // Inside a module the module's connection wins, even if it is null; the definition's own is
    // used only without a module.
    if (TVexlDBModule *m = GetModule())
        return m->SQLConnection();
    return m_connection;
}

void TVexlDBDataViewInfo::SetSQLConnection(TVexlSQLConnection *connection)
{
    m_connection = connection;
    // Only a detailed definition lists its datasets, so only those can be given the new connection
    // here; others keep the one they got when they were bound.
    if (Detailed)
        for (TVexlDBSQLTable *v : std::as_const(m_views))
            v->SetConnection(connection);
}

QObject *TVexlDBDataViewInfo::SQLConnectionObject() const
{
    return SQLConnection();
}

void TVexlDBDataViewInfo::SetSQLConnectionObject(QObject *connection)
{
    SetSQLConnection(qobject_cast<TVexlSQLConnection *>(connection));
}

void TVexlDBDataViewInfo::Assign(const TVexlDBDataViewInfo &source)
{
    if (&source == this)
        return;
    m_caption = source.m_caption;
    NoTitle = source.NoTitle;
    Width = source.Width;
    Height = source.Height;
    m_columns->Assign(*source.m_columns);
    IndexName = source.IndexName;
    Detailed = source.Detailed;
    FiltruVid = source.FiltruVid;
    EditMode = source.EditMode;
    EditClass = source.EditClass;
    Package = source.Package;
    m_table = source.m_table;
    PermissionName = source.PermissionName;
    ViewMode = source.ViewMode;
    // This takes the connection the source really uses, which may come from its module. Detailed
    // has been copied above, so the setter already follows the new value.
    SetSQLConnection(source.SQLConnection());
    m_viewConfig->Assign(*source.m_viewConfig);
    m_sql->Assign(*source.m_sql);
    m_sqlFilteredByPK->Assign(*source.m_sqlFilteredByPK);
    ForteazaToate = source.ForteazaToate;
    SearchFormName = source.SearchFormName;
    SuplimColsDisplay = source.SuplimColsDisplay;
    SuplimColsAlias = source.SuplimColsAlias;
    SuplimFilter = source.SuplimFilter;
    SuplimJoins = source.SuplimJoins;
}

void TVexlDBDataViewInfo::Loaded()
{
    // Keeps SetAllocated from opening the dataset while it is being bound; it stays closed until
    // someone needs its rows.
    if (!Detailed)
        GetViewClosed = true;
    InfoDecodeTable = InfoDecodeTable.toUpper();
}

TVexlDBSQLTable *TVexlDBDataViewInfo::FindView(int ident) const
{
    // Views are told apart by the Tag that CreateViewDataSet set to the ident.
    for (TVexlDBSQLTable *v : m_views)
        if (v->Tag == ident)
            return v;
    return nullptr;
}

void TVexlDBDataViewInfo::RemoveView(int ident)
{
    if (!Detailed)
        return;
    // Only forgets the view; ReleaseView is the one that also frees it.
    if (TVexlDBSQLTable *v = FindView(ident))
        m_views.removeOne(v);
}

void TVexlDBDataViewInfo::ReleaseView(int ident)
{
    if (!Detailed)
        return;
    if (TVexlDBSQLTable *v = FindView(ident)) {
        m_views.removeOne(v); // the view's destructor finds it gone
        delete v;
    }
}

TVexlDBSQLTable *TVexlDBDataViewInfo::GetView(int ident)
{
    ProfilerGuard timing(QStringLiteral("GetView"));
    // A definition that allows any editing needs its master table before a view can be handed out.
    if (EditMode != 0 && !m_table)
        throw VexlException(QStringLiteral("Master table not set!"));
    BusyTextGuard busy(m_table != nullptr,
                       QStringLiteral("Pregatire ") + (m_table ? m_table->TableName() : QString()) + QStringLiteral("..."));
    TVexlDBSQLTable *view = nullptr;
    bool made = false;
    // A detailed definition returns the same dataset for the same ident and makes it only the
    // first time.
    if (Detailed) {
        view = FindView(ident);
        if (!view) {
            view = CreateViewDataSet(ident);
            if (view) {
                m_views.append(view);
                made = true;
            }
        }
    } else {
        // This dataset is not put in m_views, so each call yields a separate one; as a child of
        // the definition it goes with it unless it is freed sooner.
        view = CreateViewDataSet(ident);
        made = view != nullptr;
    }
    if (m_table && view) {
        try {
            m_table->SetCurrentView(DataViewPropsOf(view));
        } catch (...) {
            // Only a dataset made by this very call is thrown away. One that existed before stays,
            // since others may be using it.
            if (made) {
                m_views.removeOne(view);
                delete view;
            }
            throw;
        }
    }
    return view;
}

// Makes the dataset for the current ViewMode, tags it and binds it. It returns null for vmUnknown,
// and deletes the half-made dataset before passing an exception on.
TVexlDBSQLTable *TVexlDBDataViewInfo::CreateViewDataSet(int ident)
{
    TVexlDBSQLTable *ds = nullptr;
    switch (ViewMode) {
    case vmSQLTable:
        ds = new TVexlDBDataView(this);
        break;
    case vmSQL: {
        auto *v = new TVexlDBDataView(this);
        ds = v;
        // This part lies outside the try block further down, so it has to free the dataset itself.
        try {
            v->SetSQLProps(*m_sql);
        } catch (...) {
            delete v;
            throw;
        }
        break;
    }
    case vmTable:
    case vmQuery: {
        // A bare table name becomes a query: "clienti" turns into "SELECT * FROM clienti". The
        // definition's own text is changed, so the next call finds SELECT in it and adds nothing.
        if (ViewMode == vmTable && !m_sql->Text().toUpper().contains(QLatin1String("SELECT")))
            m_sql->SetText(QStringLiteral("SELECT * FROM ") + m_sql->Text());
        TVexlDBDirectSearchTable *v = nullptr;
        if (SQLFiltered)
            v = new TVexlDBFilteredDirectDataView(this);
        else
            v = new TVexlDBDirectDataView(this);
        // The handler is looked up when parameters are bound, so one assigned later still takes
        // effect; the guarded pointer covers a definition that has been destroyed by then.
        QPointer<TVexlDBDataViewInfo> self(this);
        v->OnBindParams = [self](QObject *sender, TVexlParams &params) {
            if (self && self->OnBindParams)
                self->OnBindParams(sender, params);
        };
        ds = v;
        break;
    }
    case vmUnknown:
        return nullptr;
    }
    try {
        // The tags are set before bindInfo, since binding may open the dataset at once.
        ds->Tag = ident;
        if (TVexlDBDataViewProps *p = DataViewPropsOf(ds)) {
            p->Tag = ident;
            p->bindInfo(this);
        }
        if (TVexlDBModule *m = GetModule())
            m->Tag = ident;
    } catch (...) {
        delete ds;
        throw;
    }
    return ds;
}

// Reads the rights as bits: 1 access at all, 2 view, 4 add, 8 edit, 16 delete, 32 FiltruVid. With
// access 11 (1 + 2 + 8), viewing and editing stay, adding and deleting are taken out, and
// FiltruVid becomes false.
bool TVexlDBDataViewInfo::InitDrepturi(QString &suplimentCaption)
{
    suplimentCaption.clear();
    // Such a host keeps the EditMode of the definition untouched.
    if (HostWithoutRights()) {
        FiltruVid = true;
        return true;
    }
    if (PermissionName.isEmpty()) {
        ShowAccessDenied(QStringLiteral("?"), QString());
        return false;
    }
    const int access = GetAccessRight(PermissionName, false, QString());
    if ((access & 1) == 0) {
        ShowAccessDenied(PermissionName, QString());
        return false;
    }
    // Rights only take options away: an option the definition lacks is not added by a right, and
    // one removed here is not put back by a later call.
    if ((access & 2) == 0)
        EditMode &= ~unsigned(eoView);
    if ((access & 4) == 0)
        EditMode &= ~unsigned(eoAdd | eoAddChild);
    if ((access & 8) == 0)
        EditMode &= ~unsigned(eoEdit);
    if ((access & 16) == 0)
        EditMode &= ~unsigned(eoDelete);
    FiltruVid = (access & 32) != 0;
    return true;
}

namespace {

void placeEditForm(QObject *form, QObject *allignForm)
{
    if (ViewEditFormOps.Place)
        ViewEditFormOps.Place(form, allignForm);
}

// Without the windows' Show nothing is shown: there is no desktop.
int showEditForm(QObject *form, bool nonModal)
{
    return ViewEditFormOps.Show ? ViewEditFormOps.Show(form, nonModal) : 0;
}

void gataInTestMode()
{
    // The message box appears in test mode only.
    if (TestMode)
        MessageDialog(ModuleText(MLSERV, "mlGata"), QString(), mtInformation, btn(mbOK), mbOK);
}

// The current view of the table, opened, on the row whose field equals the code; False (message
// shown) when the code is missing.
bool locateInCurrentView(TVexlDBTable *table, int locateIndex, qint64 code)
{
    TVexlDataSet *view = table ? table->CurrentViewDataset : nullptr;
    if (!view)
        throw VexlException(QStringLiteral("Dataset is not a TVexlDBDataViewProps!"));
    // The view may have been handed out closed, so it is opened before the search.
    if (!view->Active())
        view->Open();
    if (!view->Locate(view->Fields(locateIndex)->FieldName(), QVariant(code))) {
        MessageDialog(FormatText(viewText("mlNuGasescCodulPentruEditares", "Nu gasesc codul pentru editare...##%s"),
                                 {QString::number(code)}),
                      QString(), mtError, btn(mbOK), mbOK);
        return false;
    }
    return true;
}

} // namespace

void TVexlDBDataViewInfo::EditOneRecord(int ident, QObject *allignForm, int locateIndex, qint64 code, bool autoEdit,
                                        bool nonModal, QObject *aMultiElement)
{
    // A code of 0 means there is no record to edit, and nothing happens.
    if (code != 0)
        OneRecord(ident, allignForm, false, locateIndex, code, autoEdit, nonModal, aMultiElement);
}

qint64 TVexlDBDataViewInfo::AddOneRecord(int ident, QObject *allignForm, bool nonModal, QObject *aMultiElement)
{
    return OneRecord(ident, allignForm, true, 0, 0, false, nonModal, aMultiElement);
}

// Runs one add or edit through an edit form. It returns -1 when the code is not found or the
// rights refuse, the value of field 0 after a modal append (0 if the table is then closed or has
// no fields), and 0 in the other completed cases.
qint64 TVexlDBDataViewInfo::OneRecord(int ident, QObject *allignForm, bool append, int locateIndex, qint64 code,
                                      bool autoEdit, bool nonModal, QObject *aMultiElement)
{
    if (TVexlDBModule *m = GetModule())
        m->Tag = ident;
    if (!m_table)
        throw VexlException(QStringLiteral("Master table not set!"));
    // The record is located before the form is created, so a missing code costs no more than its
    // message.
    if (!append && !locateInCurrentView(m_table, locateIndex, code))
        return -1;
    // Guarded because the form may destroy itself when it closes; cleanup then deletes null.
    QPointer<QObject> form;
    qint64 result = -1;
    const auto cleanup = [&]() {
        // A non-modal form goes on using the table after this method has returned, so nothing may
        // be closed or freed here.
        if (nonModal)
            return;
        if (m_table) {
            // An append never positioned the view, so the view is left as it is.
            if (!append && m_table->CurrentViewDataset)
                m_table->CurrentViewDataset->Close();
            m_table->Close();
        }
        delete form.data();
    };
    try {
        if (append)
            m_table->OpenForAppend();
        else
            m_table->Open();
        if (!EditClass)
            throw VexlException(QStringLiteral("Nu pot crea editorul !"));
        form = EditClass(nullptr);
        // The extra element is handed over for a non-modal form only; a modal one gets null.
        if (ViewEditFormOps.Bind)
            ViewEditFormOps.Bind(form, m_table, ident, m_eventStub, nonModal ? aMultiElement : nullptr);
        QString caption;
        // The form already exists here, but it is placed and shown only if the rights allow it. On
        // a refusal result stays -1 and the cleanup below frees a modal form.
        if (InitDrepturi(caption)) {
            if ((EditMode & (append ? eoAdd : eoView)) == 0) {
                ShowAccessDenied((append ? QStringLiteral("?Add? ") : QStringLiteral("?View? ")) + PermissionName, QString());
            } else {
                if (ViewEditFormOps.Prepare)
                    ViewEditFormOps.Prepare(form, m_table->TableName(), append);
                placeEditForm(form, allignForm);
                // The table enters insert or edit state before the form is shown, so the user
                // starts on a record ready for typing.
                if (append)
                    m_table->NetAppend();
                else if (autoEdit)
                    m_table->NetEdit();
                gataInTestMode();
                showEditForm(form, nonModal);
                // The new code must be read before cleanup closes the table. A non-modal form has
                // not finished yet, so it has no code to give.
                if (append && !nonModal)
                    result = (m_table->Active() && m_table->FieldCount() > 0) ? qint64(m_table->Fields(0)->AsInteger()) : 0;
                else
                    result = 0;
            }
        }
    } catch (...) {
        cleanup();
        throw;
    }
    cleanup();
    return result;
}

void TVexlDBDataViewInfo::DeleteOneRecord(int locateIndex, qint64 code)
{
    // Zero and negative codes name no stored record and are ignored.
    if (code <= 0)
        return;
    if (!m_table)
        throw VexlException(QStringLiteral("Master table not set!"));
    try {
        // The record is looked up before the rights are read, so a missing code brings only its
        // own message.
        if (locateInCurrentView(m_table, locateIndex, code)) {
            QString caption;
            if (InitDrepturi(caption)) {
                if ((EditMode & eoDelete) != 0) {
                    m_table->NetDelete();
                    gataInTestMode();
                } else {
                    ShowAccessDenied(QStringLiteral("?Delete? ") + PermissionName, QString());
                }
            }
        }
    } catch (...) {
        // The table is closed on both ways out, after a failure as after a normal end or a
        // refusal.
        if (m_table)
            m_table->Close();
        throw;
    }
    m_table->Close();
}

bool SplitViewDesignText(QString text, const QString &ownFilter, TViewDesignTexts &out)
{
    // Clears whatever an earlier call left, so a part missing from the text does not keep an old
    // value.
    out = TViewDesignTexts();
    out.Joins = CutToken(text, QStringLiteral("<SuplimJoins"), QStringLiteral("SuplimJoins>"));
    out.Cols = CutToken(text, QStringLiteral("<SuplimCols"), QStringLiteral("SuplimCols>"));
    out.Display = CutToken(text, QStringLiteral("<SuplimColsDisplay"), QStringLiteral("SuplimColsDisplay>"));
    out.Alias = CutToken(text, QStringLiteral("<SuplimColsAlias"), QStringLiteral("SuplimColsAlias>"));
    // A filter given by the caller takes the place of the one in the file, which is then not read.
    out.Filter = ownFilter.isEmpty() ? CutToken(text, QStringLiteral("<SuplimFilter"), QStringLiteral("SuplimFilter>")) : ownFilter;

    const QString crlf = QStringLiteral("\r\n");
    // Drops one line break right after the opening mark; further breaks inside the joins and the
    // display text are kept.
    for (QString *s : {&out.Joins, &out.Cols, &out.Display, &out.Alias})
        if (s->startsWith(crlf))
            s->remove(0, 2);
    // These three are brought onto one line, so "a,\r\nb" becomes "a, b".
    for (QString *s : {&out.Cols, &out.Alias, &out.Filter}) {
        s->replace(crlf, QStringLiteral(" "));
        *s = TrimBothEnds(*s);
    }
    // On false, out already holds the pieces, so the caller must test the result before using
    // them.
    for (const QString *s : {&out.Joins, &out.Cols, &out.Alias, &out.Filter})
        if (!SqlFragmentSafe(*s))
            return false;
    return true;
}

QString TVexlDBDataViewInfo::ViewDesignFileName() const
{
    // With SaveName "Clienti" and firm "ABC" the name ends in "Clienti_Design_ABC", provided
    // PlainFileNamePart leaves both parts as they are. A custom form has one file for all firms,
    // "Clienti_Design".
    QString name = ConfigFolder + PlainFileNamePart(SaveName) + QStringLiteral("_Design");
    if (!IsCustomForm)
        name += QLatin1Char('_') + PlainFileNamePart(CurrentFirmShortName());
    return name;
}

void TVexlDBDataViewInfo::LoadSQLConfig()
{
    // ConfigLoaded is set once a file has been read, valid or not. While the file is missing or
    // cannot be opened it stays false, and the next call looks again.
    if (ConfigLoaded)
        return;
    SuplimCols.clear();
    SuplimJoins.clear();
    SuplimColsAlias.clear();
    // The preset filter applies even when no design file exists.
    SuplimFilter = SuplimFilterCFGTABLES1;
    const QString fileName = ViewDesignFileName();
    if (!QFileInfo::exists(fileName))
        return;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // Read as a string list: lines end with CR LF, CR or LF, and join again with CR LF.
    QString raw = QString::fromUtf8(f.readAll());
    raw.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    raw.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The line end that closes the last line must not count as one more empty line: "a\r\nb\r\n"
    // comes out as "a\r\nb".
    if (raw.endsWith(QLatin1Char('\n')))
        raw.chop(1);
    const QString text = raw.split(QLatin1Char('\n')).join(QStringLiteral("\r\n"));

    TViewDesignTexts parts;
    // The pieces go into the view's SQL as they stand; one that could end the statement or comment
    // out the rest makes the whole file count as broken.
    if (!SplitViewDesignText(text, SuplimFilterCFGTABLES1, parts)) {
        TraceLine(QStringLiteral("Fisierul de configurare ") + fileName + QStringLiteral(" este invalid"));
        MessageDialog(FormatText(viewText("mlConfigurareViewInvalida",
                                          "Configurarea coloanelor suplimentare din %s este invalida si a fost ignorata"),
                                 {QFileInfo(fileName).fileName()}),
                      QString(), mtWarning, btn(mbOK), mbOK);
        SuplimFilter = SuplimFilterCFGTABLES1;
        // A refused file also counts as loaded, so the warning is not repeated at every call; the
        // extra columns and joins stay empty.
        ConfigLoaded = true;
        return;
    }
    QString joins = parts.Joins, cols = parts.Cols, display = parts.Display, alias = parts.Alias, filter = parts.Filter;
    // The comma lets the text follow an existing column list directly: "c.nume" becomes ",
    // c.nume". An empty text must stay empty, or a lone comma would end up in the SQL.
    if (!cols.isEmpty())
        cols = QStringLiteral(", ") + cols;
    if (!alias.isEmpty())
        alias = QStringLiteral(", ") + alias;
    SuplimJoins = joins;
    SuplimCols = cols;
    SuplimColsDisplay = display;
    SuplimColsAlias = alias;
    SuplimFilter = filter;
    ConfigLoaded = true;
}

// ---------------------------------------------------------------- TVexlDBDataViewProps

TVexlDBDataViewProps::TVexlDBDataViewProps(QObject *owner) : QObject(owner)
{
    m_view = qobject_cast<TVexlDBSQLTable *>(owner);
    // This also catches a null owner before its parent is read below.
    if (!m_view)
        throw VexlException(QStringLiteral("TVexlDBDataViewProps: owner is not a TVexlDBSQLTable"));
    m_grandParent = owner->parent();
    // Only noted here: the definition that made the dataset binds it fully once the dataset is set up.
    m_info = qobject_cast<TVexlDBDataViewInfo *>(m_grandParent.data());
}

TVexlDBDataViewProps::~TVexlDBDataViewProps()
{
    // The table would otherwise keep a pointer to destroyed props. A failure is swallowed because
    // an exception must not leave a destructor.
    if (m_table && m_table->CurrentView() == this) {
        try {
            m_table->SetCurrentView(nullptr);
        } catch (...) {
        }
    }
    m_searchForm = nullptr; // forgotten, not freed
}

void TVexlDBDataViewProps::SetInfo(TVexlDBDataViewInfo *value)
{
    // CreateViewDataSet calls bindInfo directly: the constructor has already noted the definition,
    // so this test would see no change and skip the binding.
    if (value != m_info)
        bindInfo(value);
}

void TVexlDBDataViewProps::bindInfo(TVexlDBDataViewInfo *value)
{
    m_info = value;
    if (value) {
        // Connection, table and handlers all come before SetAllocated, which may open the dataset
        // and needs the connection by then.
        m_view->SetConnection(value->SQLConnection());
        m_table = value->Table();
        if (m_table)
            m_table->SetConnection(value->SQLConnection());
        // The handlers are copied, so one assigned to the definition later does not reach a view
        // that is already bound.
        OnChoose = value->OnChoose;
        OnInfo = value->OnInfo;
        OnEkiv = value->OnEkiv;
        OnObj = value->OnObj;
        OnShowArhivaDoc = value->OnShowArhivaDoc;
        AfterChoose = value->AfterChoose;
        BeforeShowSearch = value->BeforeShowSearch;
        AfterShowSearch = value->AfterShowSearch;
        OnCustomizeSearchGridProps = value->OnCustomizeSearchGridProps;
        SetAllocated(true);
    } else {
        m_table = nullptr;
        OnChoose = nullptr;
        OnInfo = nullptr;
        OnEkiv = nullptr;
        OnObj = nullptr;
        OnShowArhivaDoc = nullptr;
        AfterChoose = nullptr;
        BeforeShowSearch = nullptr;
        AfterShowSearch = nullptr;
        OnCustomizeSearchGridProps = nullptr;
    }
}

void TVexlDBDataViewProps::freeSearchForm()
{
    // The member is cleared before the delete, so code that runs while the form goes down sees no
    // search form.
    QPointer<QObject> f = m_searchForm;
    m_searchForm = nullptr;
    delete f.data();
}

void TVexlDBDataViewProps::SetAllocated(bool value)
{
    if (value == m_allocated)
        return;
    m_allocated = value;
    // With GetViewClosed set the dataset is not opened here; CrtRecCod and locateInCurrentView
    // open it when they need it.
    if (value && !(m_info && m_info->GetViewClosed)) {
        try {
            m_view->Open(); // every row is fetched at open
        } catch (...) {
            // Taken back so that a later call tries to open again instead of finding the value
            // unchanged.
            m_allocated = false;
            throw;
        }
    } else if (m_searchForm) {
        freeSearchForm();
    }
}

TVexlDBViewMode TVexlDBDataViewProps::ViewMode() const
{
    return m_info ? m_info->ViewMode : vmUnknown;
}

TVexlDBEditMode TVexlDBDataViewProps::EditMode() const
{
    return m_info ? m_info->EditMode : 0;
}

void TVexlDBDataViewProps::SetEditMode(TVexlDBEditMode value)
{
    if (m_info)
        m_info->EditMode = value;
}

// Gives the code in field 0 of the current row. The answer is 0 while a record is being inserted,
// when there is no row, and when opening or reading fails, so a caller cannot tell these cases
// apart.
qint64 TVexlDBDataViewProps::CrtRecCod()
{
    try {
        if (m_table && m_table->NetState() == TVexlDBNetState::dsNetInsert)
            return 0;
        if (!m_view->Active())
            m_view->Open();
        // Codes are 64-bit: a 32-bit read fails above 2^31 and would make the document table work
        // on code 0 (an empty record, a delete of nothing).
        if (m_view->RecNo() >= 1 && m_view->FieldCount() > 0)
            return m_view->Fields(0)->AsLargeInt();
    } catch (...) {
    }
    return 0;
}

void TVexlDBDataViewProps::SetCrtRecCod(qint64 value)
{
    // A closed or empty view has no row to leave, so the request is dropped.
    if (!m_view->Active() || m_view->RecNo() < 1 || m_view->FieldCount() == 0)
        return;
    // Moves only if the view stands on another row. A null in field 0 counts as another row, and
    // 13 is the one key for which SetToPos moves.
    if (m_view->Fields(0)->IsNull() || m_view->Fields(0)->AsLargeInt() != value)
        SetToPos(QChar(13), value);
}

bool TVexlDBDataViewProps::IsBof()
{
    if (!m_view)
        return true;
    if (auto *t = qobject_cast<TVexlDBSearchTable *>(m_view))
        return t->IsBOF();
    // Standing on the first row already counts, not just the state after a step before it; IsEof
    // treats the last row the same way.
    return m_view->Bof() || m_view->RecNo() == 1;
}

bool TVexlDBDataViewProps::IsEof()
{
    if (!m_view)
        return true;
    if (auto *t = qobject_cast<TVexlDBSearchTable *>(m_view))
        return t->IsEOF();
    return m_view->Eof() || m_view->RecNo() == m_view->RecordCount();
}

QObject *TVexlDBDataViewProps::EditForm()
{
    // Null as long as no search form exists, or when the form lacks the interface.
    if (auto *f = dynamic_cast<IVexlSearchForm *>(m_searchForm.data()))
        return f->EditForm();
    return nullptr;
}

void TVexlDBDataViewProps::SetSQLFilterText(const QString &value)
{
    if (value != m_sqlFilterText)
        m_sqlFilterText = value;
    // The text is passed on even if it did not change; for a view without SQLFiltered it is only
    // remembered.
    if (m_info && m_info->SQLFiltered)
        if (auto *t = qobject_cast<TVexlDBFilteredDirectSearchTable *>(m_view))
            t->SetSimpleSQLFilter(m_sqlFilterText);
}

void TVexlDBDataViewProps::SetSQLFilteringEnabled(bool value)
{
    if (value == m_sqlFilteringEnabled)
        return;
    m_sqlFilteringEnabled = value;
    if (m_info && m_info->SQLFiltered)
        if (auto *t = qobject_cast<TVexlDBFilteredDirectSearchTable *>(m_view))
            t->SetSQLFilteringEnabled(true);
}

void TVexlDBDataViewProps::CreateSearch()
{
    MessageDenied_DONE = false;
    CreateSearchForm();
    MessageDenied_DONE = true;
}

void TVexlDBDataViewProps::CreateSearchForm()
{
    // The rights are read at each call, not only when the form is first made, so FiltruVid is set
    // anew each time.
    if (!m_info || !m_info->InitDrepturi(m_suplimentCaption))
        return;
    // The form is made once and reused until freeSearchForm drops it.
    if (!m_searchForm) {
        QObject *form = nullptr;
        // A form named by the definition comes first, registered under the name with a T in front:
        // "Clienti" asks for "TClienti". Otherwise Detailed decides between the two framework
        // forms.
        if (!m_info->SearchFormName.isEmpty()) {
            form = CreateRegisteredSearchForm(QStringLiteral("T") + m_info->SearchFormName, nullptr); // raises when unknown
        } else if (m_info->Detailed) {
            form = CreateFrameworkSearchForm(QStringLiteral("TVexlSFormExt"), nullptr);
        } else {
            form = CreateFrameworkSearchForm(QStringLiteral("TVexlSForm"), nullptr);
            if (form) {
                if (m_info->NoTitle)
                    if (auto *sf = dynamic_cast<IVexlSearchForm *>(form))
                        sf->HideTitle();
                const QString module = m_info->GetModule() ? m_info->GetModule()->objectName() : QString();
                // The name is built from module and view: module "Stoc" and view "Lista" give
                // "V_Stoc_Lista" as the base.
                form->setObjectName(UniqueGlobalComponentName(QStringLiteral("V_") + module + QLatin1Char('_') + m_info->objectName()));
            }
        }
        m_searchForm = form;
        if (auto *sf = dynamic_cast<IVexlSearchForm *>(form)) {
            sf->SetView(this);
            // The form keeps these functions and may outlive the props, whose destructor forgets
            // the form without freeing it; the guarded pointer turns late calls into nothing.
            QPointer<TVexlDBDataViewProps> self(this);
            sf->SetDrawEvents(
                [self](QObject *s, QPainter *c, QImage *b, QObject *col, int ac, int ar, bool leaf, int lvl, bool &p) {
                    if (self)
                        self->DoDrawTreeIcon(s, c, b, col, ac, ar, leaf, lvl, p);
                },
                [self](QObject *s, QObject *col, int ac, int ar, bool &leaf, int &lvl) {
                    if (self)
                        self->DoCheckNodeType(s, col, ac, ar, leaf, lvl);
                },
                [self](QObject *s, QPainter *c, const QRect &r, int dc, QObject *col, int st, bool &p) {
                    if (self)
                        self->DoDrawACell(s, c, r, dc, col, st, p);
                });
        }
    }
    if (!m_searchForm)
        return;
    if (m_info->OnGetHints)
        m_info->OnGetHints(this);
    // In test mode a form that is already visible keeps its title.
    if (!(TestMode && NamedProperty(m_searchForm, "visible").toBool()))
        SetNamedProperty(m_searchForm, "windowTitle", m_suplimentCaption + m_info->Caption());
}

int TVexlDBDataViewProps::ShowSearch(QChar &key, QObject *control, int aHiddenColl, qint64 initCode, int aHelpContext)
{
    MustResetCache = false;
    m_alignControl = control;
    CreateSearchForm();
    // Key 1 means Enter with FiltruVid forced on. This has to follow CreateSearchForm, since the
    // rights check in there sets FiltruVid and would undo it.
    if (key == QChar(1)) {
        key = QChar(13);
        if (m_info)
            m_info->FiltruVid = true;
    }
    if (!m_searchForm)
        return 0;
    int result = 0;
    auto *sf = dynamic_cast<IVexlSearchForm *>(m_searchForm.data());
    if (sf) {
        // A value of -1 leaves the form's help context alone.
        if (aHelpContext != -1)
            sf->SetHelpContext(aHelpContext);
        if (sf->HelpContext() == 0) {
            // A form without a help context takes the one of the control, if that is at least 1,
            // and the default otherwise.
            const int controlHelp = HelpContextOf(control);
            sf->SetHelpContext(controlHelp >= 1 ? controlHelp : DefaultSearchHelpContext);
        }
    }
    try {
        if (sf) {
            // Key, hidden column and start code are handed over before ShowForm, which works with
            // them.
            sf->SetHiddenColl(aHiddenColl);
            sf->SetSearchStart(key);
            sf->SetSearchInitCode(initCode);
            if (QObject *grid = sf->SearchGrid(); grid && OnCustomizeSearchGridProps)
                OnCustomizeSearchGridProps(grid, m_view);
            result = sf->ShowForm(control, m_info ? m_info->Width : 0, m_info ? m_info->Height : 0);
            if (AfterShowSearch)
                AfterShowSearch(m_info, m_view);
        } else {
            // A form without the interface can only be made visible; the result then stays 0.
            SetNamedProperty(m_searchForm, "visible", true);
        }
    } catch (...) {
        // After a failure the form is dropped, so the next search starts with a new one.
        freeSearchForm();
        throw;
    }
    QCoreApplication::processEvents();
    // Whatever key came in, the caller gets Enter back.
    key = QChar(13);
    return result;
}

bool TVexlDBDataViewProps::SetToPos(QChar key, qint64 code)
{
    // The refresh does not depend on the key: with ForceRefresh set, a call with another key still
    // refreshes and then returns false.
    if (ForceRefresh) {
        if (auto *d = qobject_cast<TVexlDBDirectSearchTable *>(m_view))
            d->Refresh();
        else
            m_view->Refresh();
    }
    if (key != QChar(13))
        return false;
    if (auto *g = dynamic_cast<IVexlDBGenericDataView *>(m_view))
        return g->MoveToPK(code);
    return false;
}

void TVexlDBDataViewProps::RefreshCrtRecord(qint64 code, bool forceAppend)
{
    // Called first so that the handler can change the SQL text before the view reads its rows
    // again.
    if (m_info && m_info->OnCustomizeSqlText)
        m_info->OnCustomizeSqlText(m_info);
    if (auto *s = qobject_cast<TVexlDBSearchTable *>(m_view)) {
        // A negative code names no record, and a search table then stays where it is.
        if (code >= 0)
            s->LocateByPK(code);
    } else if (auto *f = qobject_cast<TVexlDBFilteredDirectSearchTable *>(m_view)) {
        // Without a usable code or a filter by primary key the whole view is reopened; index and
        // position have to be saved by hand and put back.
        if (code < 0 || !m_info || !m_info->SQLFiltered) {
            const QString indexName = f->IndexName();
            QString fieldName;
            const int idx = f->FindIndexDef(indexName);
            // Only the first field of the index is used: "Nume;Cod" gives "Nume".
            if (idx >= 0)
                fieldName = f->IndexDefs.at(idx).Fields.section(QLatin1Char(';'), 0, 0);
            QVariant kept;
            bool haveKept = false;
            if (!fieldName.isEmpty() && f->Active())
                if (TVexlField *fld = f->FindField(fieldName)) {
                    // The value must be read before Close, after which there is no current row.
                    kept = fld->Value();
                    haveKept = true;
                }
            f->Close();
            f->Open();
            // The index is put back before the search for the nearest value, which was taken from
            // that index's first field.
            f->SetIndexName(indexName);
            if (haveKept)
                f->FindNearest(kept.toString());
        } else {
            // With a code and a filter by primary key only that record is asked for, and the view
            // need not be reopened in full.
            f->RefreshAtPK(m_info->SQLFilteredByPK(), code,
                           m_table ? m_table->NetState() : TVexlDBNetState::dsNetInactive, forceAppend);
        }
    } else if (auto *d = qobject_cast<TVexlDBDirectSearchTable *>(m_view)) {
        // Noted before Close, as reopening loses the position.
        const int recNo = d->Active() ? d->RecNo() : 0;
        d->Close();
        d->Open();
        const TVexlDBNetState st = m_table ? m_table->NetState() : TVexlDBNetState::dsNetInactive;
        // While nothing is being edited the old row number is enough; after an insert or edit the
        // record may stand elsewhere and is found by its code.
        if (code < 0 || st == TVexlDBNetState::dsNetBrowse || st == TVexlDBNetState::dsNetInactive) {
            // There may be fewer rows now: if row 12 was the last and 11 remain, the position is
            // left as the reopening set it.
            if (recNo > 0 && recNo <= d->RecordCount())
                d->SetRecNo(recNo);
        } else {
            d->LocateByPK(code);
        }
    }
    // The recent-records lists; failures here never stop the refresh.
    try {
        auto *sf = dynamic_cast<IVexlSearchForm *>(m_searchForm.data());
        if (!sf || !m_table || m_view->Tag <= 0 || !m_view->Active() || m_view->FieldCount() == 0)
            return;
        // Only a record the view really stands on is noted, because the text comes from the grid's
        // current row.
        if (m_view->Fields(0)->IsNull() || code != m_view->Fields(0)->AsLargeInt())
            return;
        const TVexlDBNetState st = m_table->NetState();
        QStringList *list = st == TVexlDBNetState::dsNetInsert ? RecentAddedRecords
                            : st == TVexlDBNetState::dsNetEdit ? RecentEditedRecords
                                                               : nullptr;
        if (!list)
            return;
        // A list of 11 entries loses the one at index 10 before the new one goes in front, so it
        // settles at 11.
        if (list->size() > 10)
            list->removeAt(10);
        // Code 42 in a view with tag 3 is stored as the grid text followed by "»42/3«".
        list->prepend(sf->GetTextFromGrid() + QStringLiteral("»") + QString::number(code) + QLatin1Char('/') +
                      QString::number(m_view->Tag) + QStringLiteral("«"));
    } catch (...) {
    }
}

// Deletes through the search form's own grid command, so the form is created if needed but not
// shown here. It returns false when there is no form, when the form is not an extended one, or
// when the delete is not permitted.
bool TVexlDBDataViewProps::DeleteCode(qint64 code)
{
    CreateSearchForm();
    if (!m_searchForm)
        return false;
    bool deleted = false;
    try {
        auto *sf = dynamic_cast<IVexlSearchForm *>(m_searchForm.data());
        if (sf && sf->IsExtended()) {
            // The buttons are brought up to date before DeleteButtonEnabled is asked below.
            sf->AddCustomizers();
            sf->EnableButtons();
            // The table must have the requested record open; with any other code in field 0
            // nothing is deleted.
            if (m_table && m_table->Active() && m_table->FieldCount() > 0 && m_table->Fields(0)->AsLargeInt() == code &&
                sf->DeleteButtonEnabled())
                sf->GridDeleteCurrentRecord(deleted);
        }
    } catch (...) {
        freeSearchForm();
        throw;
    }
    return deleted;
}

// The draw events are read from the definition at each call, unlike the handlers copied in
// bindInfo, so a later change takes effect at once. Without a handler painted keeps the caller's
// value.
void TVexlDBDataViewProps::DoDrawTreeIcon(QObject *sender, QPainter *canvas, QImage *bitmap, QObject *drawColumn,
                                          int aCol, int aRow, bool isLeaf, int level, bool &painted)
{
    if (m_info && m_info->OnDrawTreeIcon)
        m_info->OnDrawTreeIcon(sender, canvas, bitmap, drawColumn, aCol, aRow, isLeaf, level, painted);
}

void TVexlDBDataViewProps::DoCheckNodeType(QObject *sender, QObject *drawColumn, int aCol, int aRow, bool &isLeaf,
                                           int &level)
{
    // Without a handler isLeaf and level stay as the form passed them in.
    if (m_info && m_info->OnCheckNodeType)
        m_info->OnCheckNodeType(sender, drawColumn, aCol, aRow, isLeaf, level);
}

void TVexlDBDataViewProps::DoDrawACell(QObject *sender, QPainter *canvas, const QRect &rect, int dataCol,
                                       QObject *column, int state, bool &painted)
{
    // With no handler or no definition, painted is left untouched and the caller goes on with the
    // value it had set.
    if (m_info && m_info->OnDrawACell)
        m_info->OnDrawACell(sender, canvas, rect, dataCol, column, state, painted);
}
