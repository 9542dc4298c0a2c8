#pragma once
// The base of data-entry forms and most dialogs: a titled form with a main data source whose events
// are the form's own, a layout kept per user in the layout store (size, position, colour and the
// calculator strip's visibility, under the key "Form@" + SaveName) through overridable read and
// write steps, the first-show sequence that places the form and reads its layout once, its own
// maximise on a double click of the caption, and the hooks of the run-time design and the wizard.
#include "DataSources.h"
#include "LayoutStore.h"
#include "VexlForms.h"

#include <QDateTime>
#include <QPointer>

#include <array>
#include <functional>

class QAbstractButton;
class QMenu;
class TAccellObj;
class IVexlAccelPanel;
class TVexlDBEventProxy;
class TVexlMemTable;
class TVexlPanel;

// Dimming forms a host showed over data-entry forms and that are still open.
extern int ParavanCount;

// Form left for a stored left edge that lies outside the main form's span: one screen width over.
int WrapStoredFormLeft(int left, int mainLeft, int mainWidth, int screenWidth);
// Keeps a form on screen: not below the screen's bottom, not beyond the main form's right edge.
QPoint KeepFormOnScreen(const QRect &form, int screenHeight, int mainRight);
// The bounds of the own maximise: the main window's client band when the owner is one, else the screen.
QRect OwnMaximizedBounds(const QRect &ownerGeometry, bool ownerIsMainWindow, const QRect &screen);

class TVexlDBEditForm;

// The main data source: its four events are the owning form's.
class TVexlDBLocalNotPersistentDataSource : public TVexlDBNotPersistentDataSource {
    Q_OBJECT
public:
    explicit TVexlDBLocalNotPersistentDataSource(TVexlDBEditForm *form);
};

class TVexlDBEditForm : public TVexlTitleForm, public IVexlPersistent {
    Q_OBJECT
public:
    explicit TVexlDBEditForm(QWidget *owner = nullptr);
    ~TVexlDBEditForm() override;

    TVexlDBDataSource *MainSource() const { return FMainSource; }
    void SetMainSource(TVexlDBDataSource *source) { FMainSource = source; }
    // The form's own event proxy ("TMP_EventProxy"), never written with the form.
    TVexlDBEventProxy *EventProxy() const { return FEventProxy; }
    // The form-filling recorder and player and the wizard panel, made on first use.
    TAccellObj *AccelObj();
    IVexlAccelPanel *AccelPanel();
    bool IsAccelPanel();
    // The data source events, with the main source as sender.
    std::function<void(QObject *)> OnRecordChanged;
    std::function<void(QObject *)> OnStateChange;
    std::function<void(QObject *, TVexlField *)> OnDataChange;
    std::function<void(QObject *)> OnUpdateData;

    QWidget *SearchForm() const { return FSearchForm; }
    void SetSearchForm(QWidget *form) { FSearchForm = form; }
    // The search form's state when it tells one ("NetState" property), else inactive.
    TVexlDBNetState NetState() const;
    bool Minimized() const { return FMinimized; }
    bool Maximized() const { return FMaximized; }

    // ---- layout values under KeySaveName
    void SaveString(const QString &name, const QString &value);
    // Not written when value equals defValue; defValue -1 always writes.
    void SaveInteger(const QString &name, int value, int defValue);
    void SaveBoolean(const QString &name, bool value);
    void SaveDate(const QString &name, const QDateTime &value);
    QString LoadString(const QString &name, const QString &defVal);
    int LoadInteger(const QString &name, int defVal);
    bool LoadBoolean(const QString &name, bool defVal);
    QDateTime LoadDate(const QString &name, const QDateTime &defVal);

    // IVexlPersistent: nothing in test mode, while designing or without a save name; failures swallowed.
    void ReadObj(IVexlReader *reader) override;
    void WriteObj(IVexlWriter *writer) override;
    void WriteChildObj(const QString &, IVexlWriter *) override {}
    void ReadChildObj(const QString &, IVexlReader *) override {}
    // The store of SaveName in ConfigFolder, read or written whole.
    void ReadLayout();
    void WriteLayout();

    bool HasBtnAdd() const;
    // During an automatic shutdown the navigator's exit button is enabled, so that the form can be closed.
    void EnableBtnIesire();
    void HideWizButtons();
    void ClearGridsSelections() override;
    // Own maximise (double click on the caption of a form with DynamicWidth).
    void ToggleOwnMaximize();
    // What closing does before the form goes: grids leave configuration, the layout is written.
    void DoCloseSteps();
    // Ending with a result closes the form like closing it.
    void done(int result) override;

    // ---- hooks of the run-time design, the wizard and the multi-form objects
    virtual void MultiFormCaption() {}
    // Called after each imported row that produced a document line; descendants complete the line.
    virtual void Design_AfterLinieImportata() {}
    // Copies the rows of info into the document's lines, and the first row's other columns into its header.
    virtual void ExecuteImport(TVexlDataSet *info);
    // Loads and applies the form's design rows (first show, when a connection exists).
    virtual void ApplyDesignRows();

    // ---- run-time design (VexlEditFormDesign.cpp)
    // (Re)builds tbl as an empty design table: the thirty fields, indexes NameTip and TreeTip (active).
    static void MakeTblDesign(TVexlMemTable &tbl);
    // Reads the general and the firm design files into DesignTbl (and DesignTblAll) and applies them.
    void LoadDesignRows();
    // Applies DesignTbl to the form through the designer's design tool.
    virtual void ExecDesign();
    // SaveName, the two design files and the configuration of every grid of the form (last to first),
    // as names inside ConfigFolder.
    QStringList getDesignFileList();
    // The configuration files that the user picks among those that exist; empty when none.
    QStringList ChooseConfig();
    // Writes the layout, then stores every named file on the server as a configuration file.
    void ExportConfig(const QStringList &aList);
    // Deletes the chosen configuration files and resets the forms palette.
    void ResetColors();
    void MesajReload();
    // Opens the run-time designer on this form.
    void SwitchHideMode();
    // Design files that could not be read at the last read-back: they must not be written over.
    QStringList UnreadableDesignFiles;

    // ---- design-time actions (VexlDesignActions.cpp)
    void Design_SetPopupDocs(QMenu *aPopupDocs);
    // Action buttons: up to 10000 the SQL action's rows in a grid window, above it a command of PopupDocs.
    void Design_GlassButtonClick(QObject *sender);
    void Design_LookupClick(QObject *) {}
    // Action lookups: the action's rows imported into the document after a confirmation.
    void Design_LookupComeback(QObject *sender);
    QPointer<QMenu> PopupDocs;
    // Appends the form's input controls to the test script (test-script generation).
    // Test-script generation, the end of record or play mode and of a template run: the wizard's own.
    virtual void VomitaControale();
    virtual void RestoreCaption();
    void KillWizard() override;

    // ---- state
    QString SaveName;
    QString KeySaveName;
    QString LogTableName;
    int SavedWidth = 0, SavedHeight = 0;
    bool Customizable = false;
    bool MsgHolderActivated = false;
    bool HideWiz = true;
    bool VX_RecordMODE = false, VX_PlayMODE = false;
    bool SkipChangeColors = false;
    QList<TVexlDataSource *> DSDesignList;
    bool SkipDesign = false;
    bool SkipDesignSaveOnClose = false;
    QPointer<QObject> MultiFormItem;
    bool HasBeenShown = false;
    bool SkipActivate = false;
    QPointer<QObject> Module;
    bool IsTECfgEditor = false;
    bool IsCustomForm = false;
    QPointer<QObject> FOriginalCurrentView;
    // The descendants' add-and-delete panels at positions 1 to 3 (index 0 unused); any may be absent.
    std::array<QPointer<QWidget>, 4> PanelAddDel{};
    TVexlPanel *RecPanel = nullptr;
    QAbstractButton *BRecord = nullptr;
    QAbstractButton *BWizzard = nullptr;

protected:
    // The form's own values; descendants add theirs in ReadChild and WriteChild.
    virtual void ReadMasterObj();
    virtual void WriteMasterObj();
    virtual void ReadChild() {}
    virtual void WriteChild() {}

    void DoShow() override;
    // The title bar of a main-style form and the calculator strip of a resizable one.
    void Loaded() override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Activation: the search form's module again for a modal form it opened, or the open-documents
    // list's item of a non-modal one.
    virtual void FormActivated();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // Stacks the calculator strip at the top of area, below the title bar instead of over its
    // caption, and returns the room under it. The strip's resizes (it opens and closes) reach the
    // form's event filter, so that a form laying its panels out by hand can follow them.
    QRect StackCalculatorStrip(QRect area);

    QPointer<QWidget> FSearchForm;
    TVexlDBDataSource *FMainSource = nullptr;
    TVexlDBEventProxy *FEventProxy = nullptr;
    bool FMaximized = false;
    bool FMinimized = false;

private:
    bool m_closing = false;
};
