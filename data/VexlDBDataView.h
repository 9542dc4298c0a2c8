#pragma once
// Data views: a view definition (TVexlDBDataViewInfo) sits on a data module and describes one way of
// looking at its data (SQL, dataset kind, grid columns, search form, edit form, rights and the
// per-user extra joins, columns and filter of its design file); it hands out view datasets keyed by
// the ident of the form that asks. Every view dataset owns a companion (TVexlDBDataViewProps) that
// links it to its definition and document table, shows the search form, positions the view on a
// record code and refreshes the current record after a save.
#include "DataSources.h"
#include "SqlProperty.h"
#include "VexlDBEventProxy.h"
#include "VexlDBSQLTable.h"
#include "VexlDBTable.h"

#include <QChar>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <functional>

class QPainter;
class QImage;
class TVexlSQLConnection;
class TVexlDBSQLTable;
class TVexlDBTable;
class TVexlDBModule;
// The pieces of a loaded view design text as the view puts them into its query: the joins as they
// stand, the columns, the alias list and the filter on one line each.
struct TViewDesignTexts {
    QString Joins, Cols, Display, Alias, Filter;
};
// Cuts the five blocks; a view's own configured filter, when it has one, wins over the file's. False
// when a piece could end the view's statement or comment out its rest: the whole design is broken.
bool SplitViewDesignText(QString text, const QString &ownFilter, TViewDesignTexts &out);

class TVexlDBDataViewInfo;
class TVexlDBDataViewProps;

// Which dataset class serves a view.
enum TVexlDBViewMode { vmTable, vmSQLTable, vmSQL, vmQuery, vmUnknown };
enum TVexlDBSearchType { stSQL, stTable, stNone };

// Event types of views and their search forms.
using TNotifyEvent = std::function<void(QObject *sender)>;
using TDataSetNotifyEvent = std::function<void(TVexlDataSet *dataSet)>;
using TOnInfoEvent = std::function<void(TVexlDataSet *dataSet, QObject *infoText, const QDateTime &refDate,
                                        bool detaliatStoc, bool detaliatRezervari, bool detaliuPrevizionat,
                                        bool alteSubunitati, int doarGestiunea, int doarContul)>;
using TOnInfoComenzi = std::function<void(TVexlDataSet *dataSet, const QDateTime &refDate, bool alteSubunitati)>;
using TOnChooseEvent = std::function<void(QChar &key, TVexlDataSet *dataSet, bool &canChoose)>;
using TVexlDBSearchEvent = std::function<void(QObject *sender, TVexlDataSet *dataSet)>;
using TVexlDBCustomizeGridEvent = std::function<void(QObject *grid, TVexlDataSet *dataSet)>;
using TVexlDBDrawTreeIconEvent =
    std::function<void(QObject *sender, QPainter *canvas, QImage *bitmap, QObject *drawColumn, int aCol, int aRow,
                       bool isLeaf, int level, bool &painted)>;
using TVexlDBCheckNodeTypeEvent =
    std::function<void(QObject *sender, QObject *drawColumn, int aCol, int aRow, bool &isLeaf, int &level)>;
using TVexlDBDrawACellEvent = std::function<void(QObject *sender, QPainter *canvas, const QRect &rect, int dataCol,
                                                 QObject *column, int state, bool &painted)>;
// Opens a document in a multi-document window; the code goes in and out.
using TGet_EDIT_MULTI = std::function<bool(QObject *aMultiForm, qint64 &codDoc, qint64 tipDoc)>;

// The class of a data-entry form that edits one record of a view: makes the form (owner given).
using TVexlEditFormClass = std::function<QObject *(QObject *owner)>;

// What the single-record operations need of a data-entry form: the windows fill it in (Place and
// Show at start-up, InstallViewEditForms); an empty one binds, prepares and places nothing and shows
// nothing (no desktop).
struct TVexlViewEditFormOps {
    // Binds the form: Tag = ident, its event proxy's stub, its main source on the table, and (non-modal)
    // the open-document slot.
    std::function<void(QObject *form, TVexlDBTable *table, int ident, QObject *eventStub, QObject *multiElement)> Bind;
    // Clears the form's search form, sets its log table name and focuses its first control (the one
    // for a new record when appending).
    std::function<void(QObject *form, const QString &logTableName, bool appending)> Prepare;
    // Centres the form under the caption of the aligning form, or on the screen without one.
    std::function<void(QObject *form, QObject *allignForm)> Place;
    // Shows the form modeless (brought to front) or modally; the modal result.
    std::function<int(QObject *form, bool nonModal)> Show;
};
extern TVexlViewEditFormOps ViewEditFormOps;

class TDBGridColumns;

// An item of a view's column list that can copy itself into another list (the data grid's columns).
class IVexlColumnItem {
public:
    virtual ~IVexlColumnItem() = default;
    // A new item with this one's settings; the list takes it over.
    virtual QObject *CopyInto(TDBGridColumns *owner) const = 0;
};

// The grid columns of a view: items are the data grid's column objects, owned by this collection.
class TDBGridColumns : public QObject {
    Q_OBJECT
public:
    explicit TDBGridColumns(QObject *owner = nullptr) : QObject(owner) {}
    int Count() const { return int(m_items.size()); }
    QObject *Items(int index) const { return m_items.value(index); }
    // Takes ownership of the item.
    void Add(QObject *item);
    void Clear();
    // Copies every item of the source that can copy itself.
    void Assign(const TDBGridColumns &source);

private:
    QList<QPointer<QObject>> m_items;
};

// The search-table configuration of a view definition.
class TVexlDBDataViewCfg : public QObject {
    Q_OBJECT
public:
    explicit TVexlDBDataViewCfg(QObject *owner = nullptr);
    ~TVexlDBDataViewCfg() override;
    QStringList SearchFields, SearchBookmarks, SearchIndexes, Fields;
    QString SearchTableName;
    int DefaultBookmarkIdx = -1;
    QString PrimaryKeyField, PrimaryKeyName;
    void Assign(const TVexlDBDataViewCfg &source);
};

// What every view dataset answers: its companion, and a move to a record code.
class IVexlDBGenericDataView {
public:
    virtual ~IVexlDBGenericDataView() = default;
    virtual TVexlDBDataViewProps *GetProps() = 0;
    virtual bool MoveToPK(qint64 code) = 0;
};

// The companion of any view dataset; nullptr for nil and for other datasets.
TVexlDBDataViewProps *DataViewPropsOf(TVexlDataSet *dataSet);

class TVexlDBDataViewInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Tag MEMBER Tag)
    Q_PROPERTY(QObject *SQLConnection READ SQLConnectionObject WRITE SetSQLConnectionObject STORED false)

public:
    explicit TVexlDBDataViewInfo(QObject *owner = nullptr);
    ~TVexlDBDataViewInfo() override;

    // ---- published
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value);
    bool NoTitle = false;
    int Width = 0, Height = 0;
    TDBGridColumns *Columns() const { return m_columns; }
    QString IndexName;
    QString SearchFormName; // registered search form class without its leading "T"; empty = framework form
    bool EditOnDblClick = false;
    bool Detailed = false;
    TVexlDBEditMode EditMode = 0;
    bool FiltruVid = false;
    TVexlEditFormClass EditClass;
    QString Package;
    TVexlDBTable *Table() const { return m_table; }
    void SetTable(TVexlDBTable *table) { m_table = table; }
    TVexlDBViewMode ViewMode = vmSQL;
    // The owning module's connection when the owner is a module, else the definition's own.
    TVexlSQLConnection *SQLConnection() const;
    void SetSQLConnection(TVexlSQLConnection *connection);
    TVexlDBDataViewCfg *ViewConfig() const { return m_viewConfig; }
    TVexlDBSQLProperty *SQL() const { return m_sql; }
    void SetSQL(const TVexlDBSQLProperty &value) { m_sql->Assign(value); }
    bool SQLFiltered = false;
    TVexlDBPatternSQLProperty *SQLFilteredByPK() const { return m_sqlFilteredByPK; }
    void SetSQLFilteredByPK(const TVexlDBPatternSQLProperty &value) { m_sqlFilteredByPK->Assign(value); }
    bool GetViewClosed = false;
    QString InfoDecodeTable, InfoDecodePackage;
    QString PermissionName;
    TNotifyEvent OnGetHints;
    TOnInfoEvent OnInfo;
    TDataSetNotifyEvent OnEkiv, OnObj;
    TDataSetNotifyEvent OnShowArhivaDoc;
    bool UseDate = false, UseInfo = false, UseEkiv = false, UseSelectAll = false, UseObj = false,
         UseArhivaDoc = false;
    TOnChooseEvent OnChoose;
    TNotifyEvent AfterChoose;
    TVexlDBSearchEvent BeforeShowSearch, AfterShowSearch;
    TVexlDBCustomizeGridEvent OnCustomizeSearchGridProps;
    TNotifyEvent OnCustomizeSqlText;
    TDataSetNotifyEvent AfterFilterApplied;
    TNotifyEvent AfterRecordAdded;
    TVexlDBBindParams OnBindParams;
    TVexlDBDrawTreeIconEvent OnDrawTreeIcon;
    TVexlDBCheckNodeTypeEvent OnCheckNodeType;
    TVexlDBDrawACellEvent OnDrawACell;
    // Receiver of the edit forms' field-change notifications.
    TVexlDBEventStub *EventStub() const { return m_eventStub; }
    bool PersistanceEnabled = false;
    bool DecodeFromServerObj = false;
    TNotifyEvent OnProcessCodBare;

    // ---- public
    int Tag = 0;
    QString Name() const { return objectName(); }
    bool IsCustomForm = false;
    bool IsMultiLuna = false;
    TVexlDBModule *Module() const { return GetModule(); }
    TNotifyEvent OnResizeInfo;
    TDataSetNotifyEvent OnShowPretIntrare;
    TNotifyEvent OnAddConfigColumns;
    TOnInfoComenzi OnShowInfoPromise, OnShowInfoNesosite;
    TDataSetNotifyEvent OnShowInfoProd;
    TNotifyEvent BeforeShowInfo;
    TNotifyEvent BeforeRefreshView;
    TGet_EDIT_MULTI On_EDIT_MULTI;

    // ---- state
    QString SaveName;
    QString SuplimJoins, SuplimCols, SuplimColsDisplay, SuplimColsAlias, SuplimFilter;
    QString SuplimFilterCFGTABLES1; // when set, replaces the design file's filter
    QString LookupCols;
    bool ConfigLoaded = false;
    bool SingleDocument = true;
    bool ForteazaToate = false;
    bool InSelectAll = false;
    bool ForceAddRecord = false;
    bool AreColoaneSuplimentare = false;
    bool ScanareCodBare = false;
    bool ModifyNestedLoop = false;

    // ---- operations
    void Assign(const TVexlDBDataViewInfo &source);
    // After the definition's properties were set: a non-detailed view opens closed.
    void Loaded();

    // The view dataset for a form ident (see the class comment); the caller owns it unless Detailed.
    TVexlDBSQLTable *GetView(int ident);
    TVexlDBSQLTable *FindView(int ident) const;
    void RemoveView(int ident);
    void ReleaseView(int ident);
    const QList<TVexlDBSQLTable *> &Views() const { return m_views; }
    // Makes one dataset by ViewMode (nullptr for vmUnknown).
    virtual TVexlDBSQLTable *CreateViewDataSet(int ident);

    // The rights check before every search form and single-record operation; False = refused (the
    // refusal was shown).
    bool InitDrepturi(QString &suplimentCaption);

    void EditOneRecord(int ident, QObject *allignForm, int locateIndex, qint64 code, bool autoEdit, bool nonModal,
                       QObject *aMultiElement);
    qint64 AddOneRecord(int ident, QObject *allignForm, bool nonModal, QObject *aMultiElement);
    void DeleteOneRecord(int locateIndex, qint64 code);

    // Reads the view design file into the supplementary fields (once).
    void LoadSQLConfig();
    // The design file of the view: ConfigFolder + SaveName + "_Design" (+ "_" + firm for plain views).
    QString ViewDesignFileName() const;
    TVexlDBModule *GetModule() const;
    bool Destroying() const { return m_destroying; }

    QObject *SQLConnectionObject() const;
    void SetSQLConnectionObject(QObject *connection);

private:
    friend class TVexlDBDataViewProps;
    // EditOneRecord and AddOneRecord: the form of EditClass on the table opened for the located record (edit) or for a new one
    // (append), bound, checked against the view or the add right, placed and shown. A modal run closes
    // the table (and, for an edit, the current view) and frees the form afterwards. The new record's
    // code after a modal add; 0 after a modeless run or an edit; -1 when refused or not found.
    qint64 OneRecord(int ident, QObject *allignForm, bool append, int locateIndex, qint64 code, bool autoEdit,
                     bool nonModal, QObject *aMultiElement);
    QString m_caption;
    TDBGridColumns *m_columns = nullptr;
    QPointer<TVexlDBTable> m_table;
    QPointer<TVexlSQLConnection> m_connection;
    TVexlDBDataViewCfg *m_viewConfig = nullptr;
    TVexlDBEventStub *m_eventStub = nullptr;
    TVexlDBSQLProperty *m_sql = nullptr;
    TVexlDBPatternSQLProperty *m_sqlFilteredByPK = nullptr;
    QList<TVexlDBSQLTable *> m_views;
    bool m_destroying = false;
};

// The search forms (made by the search-form layer) answer through this interface; a form that does
// not implement it is "any other form" and is only shown (its "visible" property). Forms, grids and
// controls are the windows' objects; the data layer sees them as QObjects.
class IVexlSearchForm {
public:
    virtual ~IVexlSearchForm() = default;
    virtual void SetView(TVexlDBDataViewProps *props) = 0;
    virtual void SetDrawEvents(const TVexlDBDrawTreeIconEvent &treeIcon, const TVexlDBCheckNodeTypeEvent &nodeType,
                               const TVexlDBDrawACellEvent &drawCell) = 0;
    virtual void SetHiddenColl(int value) = 0;
    virtual void SetSearchStart(QChar key) = 0;
    virtual void SetSearchInitCode(qint64 code) = 0;
    virtual qint64 SearchInitCode() const = 0;
    virtual QChar SearchStart() const = 0;
    virtual int HelpContext() const = 0;
    virtual void SetHelpContext(int value) = 0;
    virtual void HideTitle() {}
    virtual QObject *SearchGrid() const { return nullptr; }
    // Shows the form next to the control; 1 when a record was chosen.
    virtual int ShowForm(QObject *control, int newWidth, int newHeight) = 0;
    virtual QObject *EditForm() { return nullptr; }
    virtual QString GetTextFromGrid() { return QStringLiteral("?"); }
    // Extended search forms only.
    virtual bool IsExtended() const { return false; }
    // The state of the table of the form's view; inactive without one.
    virtual TVexlDBNetState NetState() const { return TVexlDBNetState::dsNetInactive; }
    // Reads the view definition of the form's module again.
    virtual void ReloadModule() {}
    // The module of the form's view definition, nullptr when none.
    virtual TVexlDBModule *ViewModule() const { return nullptr; }
    // With no open document left, the connection and module of the open-documents list come back.
    virtual void ReloadMulti() {}
    virtual void AddCustomizers() {}
    virtual void EnableButtons() {}
    virtual bool DeleteButtonEnabled() const { return false; }
    virtual void GridDeleteCurrentRecord(bool &deleted) { deleted = false; }
};

// The companion of a view dataset; owned by it.
class TVexlDBDataViewProps : public QObject {
    Q_OBJECT
public:
    // The owner must be a framework query; a view definition two levels up becomes Info.
    explicit TVexlDBDataViewProps(QObject *owner);
    ~TVexlDBDataViewProps() override;

    TVexlDBDataViewInfo *Info() const { return m_info; }
    void SetInfo(TVexlDBDataViewInfo *value);
    bool MultiSelect = false;
    TOnChooseEvent OnChoose;
    TOnInfoEvent OnInfo;
    TDataSetNotifyEvent OnEkiv, OnObj, OnShowArhivaDoc;
    TNotifyEvent AfterChoose;
    TVexlDBSearchEvent BeforeShowSearch, AfterShowSearch;
    TVexlDBCustomizeGridEvent OnCustomizeSearchGridProps;

    TVexlDBViewMode ViewMode() const;
    QObject *SearchForm() const { return m_searchForm; }
    void SetSearchForm(QObject *form) { m_searchForm = form; }
    TVexlDBTable *Table() const { return m_table; }
    TVexlDBSQLTable *View() const { return m_view; }
    TVexlDBSQLTable *GetView() const { return m_view; }
    QObject *GrandParent() const { return m_grandParent; }
    bool Allocated() const { return m_allocated; }
    void SetAllocated(bool value);
    bool ForceRefresh = false;
    QObject *AlignControl() const { return m_alignControl; }
    bool MustResetCache = false;
    bool MessageDenied_DONE = false;
    int Tag = 0;
    int FormIdent() const { return Tag; }

    // The code of the view's current record (0 while a new one is being added, or without one).
    qint64 CrtRecCod();
    void SetCrtRecCod(qint64 value);
    TVexlDBEditMode EditMode() const;
    TVexlDBEditMode GetEditMode() const { return EditMode(); }
    void SetEditMode(TVexlDBEditMode value);
    bool IsBof();
    bool IsEof();
    QObject *EditForm();
    QString SQLFilterText() const { return m_sqlFilterText; }
    void SetSQLFilterText(const QString &value);
    bool SQLFilteringEnabled() const { return m_sqlFilteringEnabled; }
    void SetSQLFilteringEnabled(bool value);

    void CreateSearch();
    virtual void CreateSearchForm();
    // Arguments: key, control, hidden column, initial code, help context (-1 keeps the form's).
    // Key 1 asks for the full list; Key comes back as 13. 0 without a search form.
    int ShowSearch(QChar &key, QObject *control, int aHiddenColl, qint64 initCode, int aHelpContext);
    bool SetToPos(QChar key, qint64 code);
    void RefreshCrtRecord(qint64 code, bool forceAppend);
    bool DeleteCode(qint64 code);

    // Forwarders given to the search form as its drawing events.
    void DoDrawTreeIcon(QObject *sender, QPainter *canvas, QImage *bitmap, QObject *drawColumn, int aCol, int aRow,
                        bool isLeaf, int level, bool &painted);
    void DoCheckNodeType(QObject *sender, QObject *drawColumn, int aCol, int aRow, bool &isLeaf, int &level);
    void DoDrawACell(QObject *sender, QPainter *canvas, const QRect &rect, int dataCol, QObject *column, int state,
                     bool &painted);

private:
    friend class TVexlDBDataViewInfo;
    // The full write of Info (connection, table, events, allocation), also when Info is unchanged.
    void bindInfo(TVexlDBDataViewInfo *value);
    void freeSearchForm();
    QPointer<QObject> m_searchForm;
    QPointer<TVexlDBTable> m_table;
    QPointer<TVexlDBDataViewInfo> m_info;
    QPointer<QObject> m_grandParent;
    TVexlDBSQLTable *m_view = nullptr;
    bool m_allocated = false;
    QPointer<QObject> m_alignControl;
    QString m_sqlFilterText;
    bool m_sqlFilteringEnabled = false;
    QString m_suplimentCaption;
};

// The records added and edited through search forms (RecentAddedRecords, RecentEditedRecords) are
// declared with the connection pool.
constexpr int DefaultSearchHelpContext = 10197;
