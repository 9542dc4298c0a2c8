#pragma once
// The search form of detailed views: a child window of the main window that stays open beside the
// others (or, without a control, a modal form over the whole screen width), with a toolbar of
// commands above the grid (add, details, navigator, log, delete, special buttons, view test, extra
// columns, the outside document service) and a filter row with its two modes.
#include "DbUtils.h"
#include "VexlGridServices.h"
#include "VexlActiveLabel.h"
#include "VexlSearchBaseForm.h"

#include <QPointer>
#include <QRect>

#include <array>

class QLabel;
class QAbstractButton;
class QAction;
class QCheckBox;
class QMenu;
class TVexlStringGrid;
class TVexlDBSearchGrid;
class TVexlPaperPanel;
class TVexlMainWnd;

// May change the index of the field holding the record code for the Log command.
using TBeforeLog = std::function<void(int &colCodunic)>;

// Host hooks; nothing in this program assigns them.
extern std::function<void(TVexlDBDataViewProps *view)> NavigatorHandler;
extern std::function<void(QObject *module, const QString &table, qint64 code, int, int)> ChangeLogHandler;

// The first field names of the views whose records open in the navigator.
bool IsNavigatorField(const QString &upperName);

// The file list address of the outside document service from Defaults.Ini [SENSETASK] Address and
// AccessKey. Empty, with the reason in *error, when a setting is missing, the address is not https
// or the key is not 40 hexadecimal digits. The key is a secret: it is never traced or shown.
QString SenseTaskUrl(QString *error);

class TVexlSFormExt : public TVexlDBSearchBaseForm, public IVexlViewsForm {
    Q_OBJECT
public:
    explicit TVexlSFormExt(QWidget *owner = nullptr);
    ~TVexlSFormExt() override;

    // ---- the steps of the base
    void MultiCaption() override {} // not used for multi-document views
    void DisableButtons() override;
    void EnableButtons() override;
    void SetEditPos() override;
    int ShowForm(QObject *control, int newWidth, int newHeight) override;
    void WriteChild() override;
    void ReadChild() override;
    void MakeSpecialBtn(int ind, const QString &hint, const TClickProc &onClick, bool addToMenu,
                        TVexlButtonKind kind, int numGlyphs) override;
    void AddCustomizers() override { TVexlDBSearchBaseForm::AddCustomizers(); }
    // The view's delete by code goes through this form's delete, as its button allows it.
    bool IsExtended() const override { return true; }
    bool DeleteButtonEnabled() const override { return BDelete && !BDelete->testAttribute(Qt::WA_ForceDisabled); }
    void BlockControls();
    // The look of the user's list kind (run once the controls exist).
    void ApplyDesign() override;
    // The main window placed the form over its whole children's area: it counts as maximised, and
    // restoring makes it smaller.
    void MarkMaximized() override;

    // ---- operations of its own
    virtual void GridMouseUpHook(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
    virtual void CloseTraced();
    virtual void AddOrEditAtPoint(const QPoint &point);
    virtual void EnterKeyAction(QChar &key);

    // ---- commands
    void AddClick();
    void EditClick();
    void DeleteClick();
    void NavClick();
    void LogClick();
    void SearchModeClick();
    void FilterModeClick();
    void Maximize();
    void Restore();
    void ViewColsClick();
    void SenseTaskClick();
    void TestViewsClick();
    // Marks the form's menu action tested (or not) in the developer tracking lists.
    void MarkClick(bool tested);
    // The title area's double click: back to the initial size when maximised, else maximised.
    void TitleDblClick();
    // The paper panel's double click: the left margin between 2 and 22 pixels.
    void PaperDblClick();
    // Test-script generation: the edit form's controls over an appended (and cancelled) record.
    void DumpEditForm();
    void DoFiltrare(bool &sqlFiltering);
    // The deletion rule: the delete right of the view's edit mode, a current record whose code is
    // above 100 (or any code in the PKG_CHELTAVANS views) and no "CannotBeDeleted" mark on it.
    bool CanDeleteCurrent() const;
    // Asked again when a record is deleted: the rule, without the edit-rights switch, which only
    // decides the delete button's state when the buttons are enabled as a whole.
    bool CanDeleteRecord() const override { return CanDeleteCurrent(); }
    // The grid's data source moved or changed the record: the delete button follows the rule.
    void _BaseDSRecordChanged();
    // The main window that owns the form: its owner when made (the main form for a form made
    // without one), or the main window it was placed in; nullptr for none.
    TVexlMainWnd *OwnerMainWnd() const;

    // ---- controls
    QWidget *PTitle = nullptr, *Panel2 = nullptr, *Toolbar = nullptr, *PFilter = nullptr, *PSpeedBtn = nullptr,
            *PAll = nullptr, *PFindText = nullptr, *PTester = nullptr, *PLeft = nullptr;
    TVexlPaperPanel *VexlPaperPanel1 = nullptr;
    QAbstractButton *BMAx = nullptr, *BMin = nullptr, *BClose = nullptr;
    QAbstractButton *BAdaug = nullptr, *BEdit = nullptr, *BNav = nullptr, *BLog = nullptr, *BDelete = nullptr;
    QAbstractButton *BSpecial1 = nullptr, *BSpecial2 = nullptr, *BSpecial3 = nullptr, *BTestViews = nullptr;
    QAbstractButton *BMark = nullptr, *BUnmark = nullptr, *btnColoaneSuplimentareView = nullptr, *BSenseTask = nullptr;
    QCheckBox *BQA = nullptr;
    QAbstractButton *BFindText = nullptr, *BFindTextNext = nullptr, *BSearch = nullptr, *BFilter = nullptr;
    TVexlActiveLabel *LAll = nullptr;
    TVexlStringGrid *GFilter = nullptr;
    TVexlDBSearchGrid *Grid = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Adaug1 = nullptr, *Detalii1 = nullptr, *NAvigator1 = nullptr, *Log1 = nullptr, *Sterg1 = nullptr;

    // ---- state
    bool FModalShow = false;
    bool FIsRuntime = true;
    // Activated (of the form) is set by the show step: the touch pad runs from then on.
    TColor FilterColor = clWindow;
    QString FldZero;
    bool PGTester = false;
    TBeforeLog BeforeLog;
    bool FMaximized = false, FMinimized = false;
    // Off while add, details or delete runs, so that a second press does not start it again.
    bool HasFocus = true;

    // The touch pad over the grid (aCazCuloare 0) or the filter row (1); its answer chooses, adds or
    // opens the record.
    void TouchPad(int aCazCuloare);

protected:
    void DoShow() override;
    // A form that comes to the front (raised above its siblings, or activated as a window of its
    // own) gives its grid the focus.
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // While DisableButtons holds the buttons, disabling and enabling the form leaves them alone.
    void EnabledChanged(bool enabled) override;
    void ShowDisabledLook(bool disabled) override;

private:
    void layoutControls();
    void closeSteps();
    // Ends a modal show through the close steps, as a close of the window would.
    void endModal(int result);
    // The form came to the front of its parent or was activated: the grid takes the focus.
    void broughtToFront();
    void setStatusLine();
    // The filter row in the colour of its mode.
    void colorFilterRow();
    // The grid's pending keys and then the button's click go to the test script while recording.
    void recordClick(QAbstractButton *button, bool dropEnter = false);
    bool m_buttonsHeld = false;
    QRect m_restore;
    QPoint m_restorePos;
    bool m_closing = false;
    // The activation that comes with showing the form leaves the show's own choice of focus.
    bool m_showActivation = false;
    bool m_windowActivating = false;
    QPointer<QWidget> m_owner;
};

// Registers the extended search form with the data layer.
void RegisterExtSearchForm();
