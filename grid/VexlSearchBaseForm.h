#pragma once
// The base of every search (list) form: one data view of a data module shown in a search grid, the
// view's edit form opened on the current record or on a new one, the form's size kept in the
// per-user layout store, the module and connection switched on activation, and the news of a closed
// multi-document edit form. The concrete forms supply the controls, the buttons and the way the form
// is shown.
#include "LayoutStore.h"
#include "VexlButtonKind.h"
#include "VexlDBDataView.h"
#include "VexlForms.h"
#include "VexlGlobalException.h"
#include "VexlTranslationEditors.h"

#include <QAbstractButton>
#include <QAction>
#include <QPointer>

#include <functional>

class TVexlDBSearchGrid;
class TVexlDBColumn;
class TVexlField;
class TVexlDBEditForm;
class TVexlDBNotPersistentDataSource;
class TVexlDBTable;
class TMultiFormsObj;
class TVexlSQLConnection;
class QMenu;

// Host hooks; nothing in this program assigns them.
// The command (menu action) that opened the next form.
extern QPointer<QObject> CurrentMenuAction;
// Runs after the edit form of a detailed view closed.
extern std::function<void(QObject *searchForm)> DetailedEditDoneHandler;

using TClickProc = std::function<void(QObject *sender)>;

// Runs a server procedure with one code (a custom form's code, for instance) on the connection, the
// main one when none is given.
void CallCodeProcedure(qint64 code, const QString &procName, TVexlSQLConnection *connection);

class TVexlDBSearchBaseForm : public TVexlTitleForm,
                              public IVexlSearchForm,
                              public IVexlPersistent,
                              public IVexlSearchFormStore {
    Q_OBJECT
public:
    // Runs the command on every click of the button. A click is one of the event loop's catch
    // points: what the command raises goes to the global handler (its message, or nothing for a
    // silent abort) instead of through the event loop.
    template <class Command> void OnClick(QAbstractButton *button, Command command)
    {
        connect(button, &QAbstractButton::clicked, this, [button, command] { RunGuarded(command, button); });
    }
    // The same for a popup menu's item: choosing it is a catch point as a click is.
    template <class Command> void OnTriggered(QAction *item, Command command)
    {
        connect(item, &QAction::triggered, this, [item, command] { RunGuarded(command, item); });
    }
    // On touch screens a click released on the target (a grid's or the filter row's viewport) runs
    // the step once the click is over.
    void OnTouchClick(QWidget *target, std::function<void()> step);
    // The on-screen touch pad over the grid and its filter row, offering add ("A") and details ("D")
    // as allowed. Its answer: 1 Enter, 6 add, 14 details, anything else closed; -1 when it does not
    // open: before the form's first activation, or while a pad is already open.
    int ShowTouchPad(int aCazCuloare, QWidget *grid, QWidget *filter, bool canAdd, bool canView);

    explicit TVexlDBSearchBaseForm(QWidget *owner = nullptr);
    ~TVexlDBSearchBaseForm() override;

    // ---- IVexlSearchForm
    void SetView(TVexlDBDataViewProps *value) override;
    void SetDrawEvents(const TVexlDBDrawTreeIconEvent &treeIcon, const TVexlDBCheckNodeTypeEvent &nodeType,
                       const TVexlDBDrawACellEvent &drawCell) override;
    void SetHiddenColl(int value) override { FHiddenColl = value; }
    void SetSearchStart(QChar key) override { FSearchStart = key; }
    void SetSearchInitCode(qint64 code) override { FSearchInitCode = code; }
    qint64 SearchInitCode() const override { return FSearchInitCode; }
    QChar SearchStart() const override { return FSearchStart; }
    int HelpContext() const override { return FHelpContext; }
    void SetHelpContext(int value) override { FHelpContext = value; }
    QObject *SearchGrid() const override;
    QObject *EditForm() override;
    QString GetTextFromGrid() override;
    // The customizers registered for the form's class; made again on every show, because the close
    // freed those of the last one and the companion shows the same form again.
    void AddCustomizers() override;
    // The extra columns of the view design (SuplimCols, SuplimColsDisplay) added to the grid; the
    // columns that were new.
    QList<TVexlDBColumn *> AddSuplimColumns();

    // ---- the view
    TVexlDBDataViewProps *View() const { return FViewProps; }
    TVexlDataSet *_View() const;
    TVexlDBDataViewInfo *_Info() const { return Get_Info(); }
    TVexlDBSearchGrid *BaseGrid() const { return FBaseGrid; }
    TVexlDBNotPersistentDataSource *BaseDS() const { return FBaseDS; }
    TVexlDBTable *Table() const { return FTable; }
    int HiddenColl() const { return FHiddenColl; }
    TVexlDBNetState NetState() const override;
    bool HasFocus() const { return FHasFocus; }
    void SetHasFocus(bool value);

    // ---- operations the concrete forms fill or use
    virtual void CustomHook() {}
    virtual void EditRecord(int helpContext);
    virtual qint64 AddRecord(int helpContext);
    virtual TVexlDBDataViewInfo *Get_Info() const;
    virtual void WriteChild();
    virtual void ReadChild();
    virtual void MultiCaption() = 0;
    virtual void DisableButtons() = 0;
    void EnableButtons() override = 0;
    virtual void SetEditPos() = 0;
    int ShowForm(QObject *control, int newWidth, int newHeight) override = 0;
    // Shows the button "BSpecial" + ind (when the form has one) with the hint, kind and click.
    virtual void MakeSpecialBtn(int ind, const QString &hint, const TClickProc &onClick, bool addToMenu,
                                TVexlButtonKind kind, int numGlyphs);

    // The edit form, made on the first call; nullptr when the view has no definition.
    TVexlDBEditForm *GetEditForm();
    void FreeEditForm();

    // Ends a step on the view's table, also on failure: the table closes, the buttons are enabled
    // again, the edit form goes and the cursor returns to normal.
    struct TTableStepEnd {
        TVexlDBSearchBaseForm *f;
        ~TTableStepEnd();
    };
    // Writes the layout when the form closes (a failure is traced, never shown) and, when asked, then
    // deletes the form's layout store so that the next opening starts afresh.
    void SaveConfigOnClose(bool dropStore);
    // While a test script records: the grid's pending keys (the current record's code first when
    // takeCode, without "[Enter]" when dropEnter), then the button's own click.
    static void RecordButtonClick(TVexlDBSearchGrid *grid, QAbstractButton *button, bool takeCode, bool dropEnter);
    // Deleting from the grid: the current record, after the question (remembered per view), through
    // the table's NetDelete; a failure is told ("Inregistrarea nu poate fi stearsa !") and passes on.
    void GridDeleteCurrentRecord(bool &deleted);
    // Whether the record under the cursor may be deleted now; asked again at the moment of deleting,
    // so that no button state that went stale deletes a protected record.
    virtual bool CanDeleteRecord() const { return true; }
    // The grid's step for each record it deletes.
    void GridDeleteRecords();

    // ---- layout: the store ConfigFolder + SaveName, the form's own record "Form@" + SaveName
    void WriteObj(IVexlWriter *writer) override;
    void ReadObj(IVexlReader *reader) override;
    void WriteChildObj(const QString &, IVexlWriter *) override {}
    void ReadChildObj(const QString &, IVexlReader *) override {}
    void WriteIntValue(const QString &prop, int value);
    void WriteBoolValue(const QString &prop, bool value);
    QString ReadStrValue(const QString &prop, const QString &defaultValue);
    // A stored text that is no number (or no Boolean) raises EConvertError.
    int ReadIntValue(const QString &prop, int defaultValue);
    bool ReadBoolValue(const QString &prop, bool defaultValue);
    // Writes the layout when the view keeps one. A store that cannot be read is set aside (".bad")
    // and written anew; no other failure deletes anything, and a second failure passes on.
    void SaveConfig();
    // Writes the layout and stores the file on the server for the current user.
    void ExportConfig();
    // The layout store's name and the view design file's name.
    QStringList getDesignFileList() const;

    // Translates the view's texts (caption, labels, menu items, grid titles, title buttons, pick
    // lists, buttons) from the module's translation store; only with translation on and a language
    // other than Romanian.
    void GetTrad();
    // With translation on: every owned component takes its texts from the store named after the
    // form, then the view's texts come (GetTrad). A layout read runs it at every showing.
    void TranslateForm();
    // Again as at the opening: also the view's texts of the module's store.
    void Retranslate() override { TranslateForm(); }
    // Opens the search form of every chosen view of the module in turn, with trace lines around
    // each; the views that left their search table open are kept in ViewTestLogFile().
    void TestViews(QWidget *sender);
    QString ViewTestLogFile() const;
    // Chooses in the list of TestViews (tests replace it): the chosen item's text, empty for none.
    static std::function<QString(TVexlDBSearchBaseForm *, const QStringList &items, QWidget *under)> ChooseViewsToTest;

    // The module and connection of the form back in force.
    void ReloadModule() override;
    TVexlDBModule *ViewModule() const override;
    // The form's texts are kept in the store of its view's data module, where GetTrad reads them.
    QString ViewModuleName() const override;
    // The view's name: the key of the caption and of the column titles there.
    QString ViewTextsName() const override;
    void ReloadMulti() override;

    // ---- public state
    QString KeySaveName;
    QString SaveName;
    TGet_EDIT_MULTI On_EDIT_MULTI;
    QPointer<QObject> Action;
    bool SkipRaise = false;
    bool Checking = false;
    // Set by "Reset configurari": the form's layout store goes when the form closes.
    bool DropConfig = false;
    QString FilterBufInf, FilterBufSup, FilterFld, FilterTxt;
    QPointer<QObject> AlignControl;
    QPointer<TMultiFormsObj> MultiFormsObj;
    // The form's popup menu: a right click on the form, or on a control without a menu of its own,
    // opens it. Taken away while a command's edit form is up.
    QPointer<QMenu> PopupMenu;
    TVexlDBDrawTreeIconEvent OnDrawTreeIcon;
    TVexlDBCheckNodeTypeEvent OnCheckNodeType;
    TVexlDBDrawACellEvent OnDrawACell;

protected:
    void Loaded() override;
    void DoShow() override;
    bool event(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // The close step of every search form, also when a modal show ends without a close event: the
    // list lets its view go, and a form inside the main window leaves its child list.
    void CloseBase();
    // The focus came in through any of the form's controls (a click into its grid or filter row
    // included): the form holds the focus, its module and connection come back, it comes to the
    // front. Leaving it for another control of the window greys its title.
    void CMEnter() override;
    void CMExit();
    // A mouse press anywhere on a form shown inside another window brings it to the front, also on
    // a control that takes no focus.
    void ParentNotified();
    // Binds the grid's columns to the definition's.
    void InitColumns();
    // The activation steps; entered: those of the focus entry (without the inherited part).
    void Activated_(bool entered = false);
    void DocumentClosed(QWidget *editForm);
    void FormatColumnsByFieldType();
    // One column by its field's type: integers and decimals right-aligned with their display
    // format, dates left-aligned with the date mask, DataType 3 centred.
    static void FormatColumnByFieldType(TVexlDBColumn *column, TVexlField *field);
    // Layout persistence of the shown view (off at design time and in test mode): SaveName from the
    // module and view (+ firm for custom forms) for the form, its grid and the definition, whose
    // extra columns are loaded.
    void PrepareLayoutName();
    // Reads the layout store; a value that cannot be read is traced and left aside.
    void ReadLayoutTraced();
    // Every grid column spreads, takes the grid's font size, keeps its title left and aligns by its
    // data type.
    void AlignColumnsByDataType();
    // The sorted column's order set to none and back: the view is sorted again by it, so that its
    // arrow and the rows agree after the show's other sorting.
    void ResortBySortedColumn();
    // The grid's refresh button runs the definition's BeforeRefreshView first.
    void BindBeforeRefreshView();
    // After filtering the view is sorted by the grid's first column again, in that column's own
    // order (descending when its SortedWay says so).
    void SortByFirstColumn();
    // "Vizibilitate coloane" (its item tagged 999 is the sender, so the dialog opens without the
    // colour panel and "Titlu left"); unless the right "CONFIGVIEW" is denied. The form's layout is
    // saved at once.
    void ColumnVisibilityClick(QObject *item);
    // The layout items of the form's popup, in this order: "Vizibilitate coloane" (Tag 999),
    // "Import configurari" (the grid's layout from another user) and "Reset configurari", which
    // drops the layout store and closes the form by closeForm.
    void AddLayoutMenuItems(QMenu *menu, std::function<void()> closeForm);
    // The lines of the rights the view lacks go to the refused-rights memo.
    void TraceDeniedRights(bool withDelete);
    // The SQL condition of the filter row becomes the view's filter and SQL filtering goes on. An
    // empty condition where the view does not allow one becomes "1=0" (nothing fetched): true then.
    bool ApplyFilterRowSql();

    TVexlDBSearchGrid *FBaseGrid = nullptr;
    QObject *FBaseFilter = nullptr;

private:
    void hookGridEvents();
    void finishEdit();
    // The edit form bound to the view's tag, events, help and module, shown modally.
    void runEditForm(TVexlDBEditForm *form, int helpContext);
    QPointer<TVexlDBEditForm> FEditForm;
    TVexlDBNotPersistentDataSource *FBaseDS = nullptr;
    QPointer<TVexlDBTable> FTable;
    QChar FSearchStart = QChar(13);
    int FHiddenColl = 0;
    qint64 FSearchInitCode = -1;
    int FHelpContext = 0;
    QPointer<TVexlDBDataViewProps> FViewProps;
    bool FHasFocus = false;
    bool m_destroying = false;
};
