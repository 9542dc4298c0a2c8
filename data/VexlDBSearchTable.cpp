/*
 * Turns view definitions and simple filters into the SQL that the base query opens, and keeps a
 * single row of an open view current. Setters store text and filter in the SQL property object;
 * TVexlDBDirectSearchTable::InternalOpen then picks the source text, merges the filter, expands
 * the markers and hands the result to the base class through SetSQL. The filtered table reopens
 * itself when its filter changes, while RefreshAtPK fetches one record through a second query and
 * copies it into the cached rows. SearchTableOpened is raised before the base open and lowered in
 * DoAfterOpen.
 */
#include "VexlDBSearchTable.h"
#include "ProgramFolder.h"

#include "DbUtils.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "ProcAnaliza.h"
#include "SqlText.h"
#include "TextModules.h"
#include "Trace.h"
#include "VexlDBModule.h"
#include "VexlSqlConnection.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QScopeGuard>

namespace {

TVexlDBDataViewInfo *infoOf(TVexlDataSet *ds)
{
    TVexlDBDataViewProps *p = DataViewPropsOf(ds);
    return p ? p->Info() : nullptr;
}

QString moduleName(const TVexlDBDataViewInfo *info)
{
    TVexlDBModule *m = info ? info->GetModule() : nullptr;
    return m ? m->objectName() : QString();
}

TVexlSQLConnection *connectionOf(const TVexlDBSQLTable *t)
{
    // May return null, unlike the base class's connection(), which throws; callers here test the
    // result.
    return t->Connection() ? t->Connection() : MainConnection;
}

// A text of the controls' module; the given Romanian text while the module lacks it.
QString viewText(const char *name, const char *fallback)
{
    if (!MLCtrl32)
        CreateTextModules();
    if (MLCtrl32 && MLCtrl32->contains(QLatin1String(name)))
        return MLCtrl32->text(QLatin1String(name));
    return QString::fromUtf8(fallback);
}

bool hasFilterMarker(const QString &text)
{
    for (const char *m : {"<where_filter>", "<and_filter>", "<pk_code>"})
        if (text.contains(QLatin1String(m), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------- TVexlDBSearchTable

TVexlDBSearchTable::TVexlDBSearchTable(QObject *owner) : TVexlDBSQLTable(owner)
{
    CachedUpdates = true;
    ReadOnly = true;
    m_sqlProps = new TVexlDBSQLProperty();
}

TVexlDBSearchTable::~TVexlDBSearchTable()
{
    delete m_sqlProps;
}

void TVexlDBSearchTable::SetSQLProps(const TVexlDBSQLProperty &value)
{
    // The table copies the value into its own property object. Text() is passed on with its
    // markers, and <owner> is filled in by PrepareSqlText when the query opens.
    m_sqlProps->Assign(value);
    SetSQL(m_sqlProps->Text());
}

// ---------------------------------------------------------------- TVexlDBDirectSearchTable

TVexlDBDirectSearchTable::TVexlDBDirectSearchTable(QObject *owner) : TVexlDBSQLTable(owner)
{
    CachedUpdates = true;
}

TVexlDBDirectSearchTable::~TVexlDBDirectSearchTable()
{
    delete m_sqlProps;
    m_sqlProps = nullptr;
}

TVexlDBSQLProperty *TVexlDBDirectSearchTable::SQLProps()
{
    // Created on first use through a virtual call. The filtered table makes that first use in its
    // constructor, where an override from a class derived from it would not be reached yet.
    if (!m_sqlProps)
        m_sqlProps = CreateSQLProps();
    return m_sqlProps;
}

void TVexlDBDirectSearchTable::SetSQLProps(const TVexlDBSQLProperty &value)
{
    // Noted first because SetSQL closes an open table. The owner prefix must likewise be set
    // before GetSQLWithOwner is called. With an empty definition the table stays closed.
    const bool wasActive = Active();
    TVexlDBSQLProperty *p = SQLProps();
    p->Assign(value);
    TVexlSQLConnection *c = connectionOf(this);
    p->DBOwnerPrefix = c ? c->Admin : QString();
    SetSQL(p->GetSQLWithOwner());
    if (p->Count() > 0)
        SetActive(wasActive);
}

void TVexlDBDirectSearchTable::SetFiltered(bool on)
{
    if (!Active() || on == Filtered()) {
        TVexlDataSet::SetFiltered(on);
        return;
    }
    const TBookmark bm = GetBookmark();
    TVexlDataSet::SetFiltered(on);
    if (bm >= 0 && BookmarkValid(bm)) {
        try {
            GotoBookmark(bm);
        } catch (const VexlException &) {
            // the record is filtered out: the cursor stays where the filter put it
        }
    }
}

bool TVexlDBDirectSearchTable::LocateByPK(qint64 code)
{
    if (!Active() || FieldCount() == 0)
        return false;
    // The first field is taken as the key, so a view's SQL must select its code column first.
    return Locate(Fields(0)->FieldName(), QVariant(code));
}

void TVexlDBDirectSearchTable::Refresh()
{
    if (TVexlDBDataViewInfo *info = infoOf(this); info && info->OnCustomizeSqlText) {
        info->OnCustomizeSqlText(info);
        SQLProps()->Assign(*info->SQL());
    }
    TVexlDBSQLTable::Refresh();
}

void TVexlDBDirectSearchTable::InternalOpen()
{
    // Without a definition the text is the one last given (the expanded text of the previous open
    // has its markers filled in and cannot be filtered again).
    QString text = SQL();
    // A definition of its own comes first. Otherwise, if the text is still the one expanded by the
    // last open, the saved template is used: "... <where_filter>" that was expanded for COD=5
    // starts again from the marker, so the next filter can take its place.
    if (m_sqlProps && m_sqlProps->Count() > 0)
        text = m_sqlProps->GetSQLWithOwner();
    else if (!m_expandedSql.isNull() && text == m_expandedSql)
        text = m_templateSql;
    m_templateSql = text;
    if (TVexlDBDataViewInfo *info = infoOf(this)) {
        // The save name becomes part of layout and design file names: data-born parts stay plain.
        info->SaveName = PlainFileNamePart(moduleName(info)) + QLatin1Char('_') + PlainFileNamePart(info->objectName());
        if (info->IsCustomForm)
            info->SaveName += QLatin1Char('_') + PlainFileNamePart(CurrentFirmShortName());
        // With a companion, the definition's SQL replaces the text chosen above. It is read after
        // the hook, so the hook's changes count in this same open.
        if (info->OnCustomizeSqlText) {
            info->LoadSQLConfig();
            info->OnCustomizeSqlText(info);
        }
        text = info->SQL()->Text();
    }
    // Example of the wrapping below: SELECT * FROM DOC with filter COD=5 becomes SELECT * FROM
    // (SELECT * FROM DOC) VX_FILTRU WHERE COD=5. The filter can then use only columns that the
    // inner query returns.
    const bool filtered = SQLFilteredClass();
    const QString filter = filtered ? SQLProps()->SimpleFilter() : QString();
    const bool filtering = filtered && SQLProps()->FilteringEnabled;
    text = text.trimmed();
    // A filtered view whose SQL has no filter marker would ignore its filter (and show every row
    // before its first filter): the filter then wraps the whole text.
    if (filtering && !filter.isEmpty() && !hasFilterMarker(text))
        text = QStringLiteral("SELECT * FROM (") + text + QStringLiteral(") VX_FILTRU WHERE ") + filter;
    // Kept so that the next open can recognise its own output and go back to the template.
    m_expandedSql = ExpandSqlMarkers(text, filtering, filter);
    SetSQL(m_expandedSql);
    // Cleared only once the open has finished: still set after a failed open, it tells the views'
    // self-test which view could not open.
    SearchTableOpened = true;
    TVexlDBSQLTable::InternalOpen();
}

void TVexlDBDirectSearchTable::DoAfterOpen()
{
    TVexlDBSQLTable::DoAfterOpen(); // traces the open's duration
    SearchTableOpened = false;
}

// ---------------------------------------------------------------- TVexlDBFilteredDirectSearchTable

TVexlDBFilteredDirectSearchTable::TVexlDBFilteredDirectSearchTable(QObject *owner) : TVexlDBDirectSearchTable(owner)
{
    // No rows until a real filter is set.
    SQLProps()->SetSimpleFilter(QStringLiteral("1=0"));
    // Must agree with m_sqlFilteringEnabled, which starts as true; InternalOpen looks only at this
    // property.
    SQLProps()->FilteringEnabled = true;
    m_keyDataSet = new TVexlDBSQLTable(this);
    m_keyDataSet->setObjectName(QStringLiteral("KeyDataSet"));
}

TVexlDBFilteredDirectSearchTable::~TVexlDBFilteredDirectSearchTable()
{
    // Deleting the key query here also removes it from this object's children, so QObject does not
    // delete it a second time.
    if (m_keyDataSet) {
        m_keyDataSet->Close();
        delete m_keyDataSet;
        m_keyDataSet = nullptr;
    }
}

QString TVexlDBFilteredDirectSearchTable::GetSimpleSQLFilter()
{
    return SQLProps()->SimpleFilter();
}

void TVexlDBFilteredDirectSearchTable::SetSimpleSQLFilter(const QString &value)
{
    // The filter is stored in any case. With filtering off or the table closed it only takes
    // effect at a later open.
    SQLProps()->SetSimpleFilter(value);
    if (!m_sqlFilteringEnabled || !Active())
        return;
    DisableControls();
    auto enable = qScopeGuard([this] { EnableControls(); });
    TVexlDBDataViewInfo *info = infoOf(this);
    Close();
    TVexlSQLConnection *c = connectionOf(this);
    // Nested loops are switched off just for this open, and only if the definition asks for it and
    // there is a connection.
    const bool nestedOff = info && info->ModifyNestedLoop && c;
    if (nestedOff)
        c->SetNestedLoop(false);
    {
        auto nestedBack = qScopeGuard([&] {
            if (nestedOff)
                c->SetNestedLoop(true);
        });
        const QString label = QStringLiteral("Open View ") + moduleName(info) + QLatin1Char('.') +
                              (info ? info->objectName() : QString());
        if (ProcProfiler)
            StartProcTiming(ProcProfiler, label);
        // Guards run in reverse order: the timing stops first, then nested loops come back on,
        // also when Open throws. The inner block ends before the hook below, so the hook runs with
        // the setting restored.
        auto timing = qScopeGuard([&] {
            if (ProcProfiler)
                StopProcTiming(ProcProfiler, label);
        });
        Open(); // every row is fetched at open
    }
    if (info && info->AfterFilterApplied)
        info->AfterFilterApplied(this);
    // The reopen loses the position, so the view goes back to the search form's start text and
    // code; a negative code means there is none to go to.
    if (TVexlDBDataViewProps *p = DataViewPropsOf(this))
        if (auto *sf = dynamic_cast<IVexlSearchForm *>(p->SearchForm()); sf && sf->SearchInitCode() >= 0)
            p->SetToPos(sf->SearchStart(), sf->SearchInitCode());
}

void TVexlDBFilteredDirectSearchTable::SetSQLFilteringEnabled(bool value)
{
    if (value == m_sqlFilteringEnabled)
        return;
    // Both flags change together: this one decides whether a new filter causes a reopen, the other
    // whether InternalOpen merges it.
    m_sqlFilteringEnabled = value;
    SQLProps()->FilteringEnabled = value;
    if (!Active())
        return;
    DisableControls();
    auto enable = qScopeGuard([this] { EnableControls(); });
    Close();
    Open();
}

void TVexlDBFilteredDirectSearchTable::RefreshAtPK(TVexlDBPatternSQLProperty *sqlFilteredByPK, qint64 code,
                                                   TVexlDBNetState masterState, bool forceAppend)
{
    if (!sqlFilteredByPK)
        return;
    DisableControls();
    // Runs on every exit from here on, exceptions included, so the caller's pattern does not keep
    // this code as its filter and the key query holds no rows.
    auto atEnd = qScopeGuard([&] {
        EnableControls();
        sqlFilteredByPK->SetSimpleFilter(QString());
        m_keyDataSet->Close();
        m_keyDataSet->SetSQL(QString());
    });
    // The code is a number: it goes into the key query's text as its decimal form only.
    sqlFilteredByPK->SetSimpleFilter(QString::number(code));
    sqlFilteredByPK->FilteringEnabled = true;
    TVexlSQLConnection *c = connectionOf(this);
    if (c && c->IsPostgres()) {
        // The text without its owner markers is written back into the pattern, which keeps it
        // after this call; only the filter is reset at the end.
        QString text = sqlFilteredByPK->Text();
        text.remove(QRegularExpression(QStringLiteral("<OWNER>\\."), QRegularExpression::CaseInsensitiveOption));
        m_keyDataSet->SetSQL(text);
        sqlFilteredByPK->SetText(m_keyDataSet->SQL());
        m_keyDataSet->SetSQL(sqlFilteredByPK->GetSQLWithOwner());
    } else {
        sqlFilteredByPK->DBOwnerPrefix = c ? c->Admin : QString();
        m_keyDataSet->SetSQL(sqlFilteredByPK->GetSQLWithOwner());
    }
    // The key query's parent is this table and not a module, so it would not find the module's
    // connection by itself. Without this it could read from another connection than the view.
    m_keyDataSet->SetConnection(Connection());
    m_keyDataSet->Open();
    m_keyDataSet->First();
    if (!Active())
        Open();

    bool changing = false;
    const bool keyHasRow = !m_keyDataSet->IsEmpty();
    // An existing row is edited only if the server still has the record and the view holds it;
    // testing the current row first saves a search. An insert or forceAppend adds a row without
    // looking for one with the same code.
    if (!forceAppend && masterState != TVexlDBNetState::dsNetInsert) {
        const bool onCode = RecNo() >= 1 && FieldCount() > 0 && !Fields(0)->IsNull() && Fields(0)->AsLargeInt() == code;
        if (keyHasRow && (onCode || LocateByPK(code))) {
            Edit();
            changing = true;
        }
    } else {
        Append();
        changing = true;
    }
    if (!changing)
        return;
    if (!keyHasRow) {
        // Nothing to copy: an appended row would stay empty in the view.
        Cancel();
        return;
    }
    const bool pg = c && c->IsPostgres();
    try {
        // Fields are matched by name. Those the view lacks are skipped, and view columns that the
        // key query does not return keep their value.
        for (int i = 0; i < m_keyDataSet->FieldCount(); ++i) {
            TVexlField *src = m_keyDataSet->Fields(i);
            if (TVexlField *dst = FindField(src->FieldName())) {
                if (pg)
                    dst->ReadOnly = false;
                dst->SetValue(src->Value());
            }
        }
        Post(); // only into the view's cached rows
    } catch (...) {
        // Drops the half-copied row before the error goes on, so the view is not left in edit
        // state.
        Cancel();
        throw;
    }
    // This search also puts the cursor on the row just posted; the warning appears only if the
    // code cannot be found in the view.
    if (!LocateByPK(code))
        MessageDialog(viewText("mlInregistrareaCurentaNuSeMaiAflaInView", "Inregistrarea curenta nu se mai afla in view"),
                      QString(), mtWarning, btn(mbOK), mbOK);
}

// ---------------------------------------------------------------- data views

void ReleaseDataViewProps(TVexlDBSQLTable *view, TVexlDBDataViewProps *&props)
{
    if (!props)
        return;
    TVexlDBDataViewInfo *info = props->Info();
    // This runs inside the view's destructor, where an escaping exception would end the program.
    try {
        props->SetAllocated(false);
    } catch (...) {
    }
    if (info && info->Detailed && !info->Destroying()) {
        const int tag = view->Tag;
        // The tag is released only if the definition still lists this very view under it, so
        // another view registered with the same tag stays.
        if (info->FindView(tag) == view)
            info->RemoveView(tag);
        if (TVexlDBModule *m = info->GetModule(); m && !m->Destroying()) {
            // The last use frees the module with its definitions: this view must not be among their children.
            view->setParent(nullptr);
            m->DropUse();
        }
    }
    // The caller's pointer is cleared as well, so a second call returns at once.
    delete props;
    props = nullptr;
}

