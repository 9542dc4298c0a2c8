#pragma once
// The form bases. TVexlForm is the root of every form: the registry of its buttons (disabling the form
// greys them, enabling it gives each its own state back), the lists of its grids, tab controls and
// trees, the tables of its controls for the run-time designer, the translation of its texts, the
// see-through mode and the dimming panel. TVexlPaintedForm adds the hatched background and
// TVexlTitleForm the self-drawn chrome: title bar, information line, frame, dragging and customizers.
#include "ControlHelpers.h"
#include "VexlColors.h"
#include "VexlCustomizers.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <memory>

class IVexlReader;
class QMenu;
class IVexlWriter;
class TVexlFmtLabel;
class TVexlDataSet;
class TVexlMemTable;
class TVexlTitleBar;
class TVexlTransparentPanel;
class TVexlTitleForm;
class QShortcut;
class TVexlPushButtonBase;

// The program's main form (set by the main window frame): owner of forms made without one, size of a
// maximised form, receiver of the button bars' show and hide message.
extern QPointer<QWidget> MainForm;
// The titled form that was last made current (SetCommonInfo).
extern QPointer<TVexlTitleForm> CurrentTitleForm;

// Hit codes of the self-drawn chrome beside the resize codes of ControlHelpers.h.
constexpr int HTVEXLCAPTION = 102;

// Name with object, as the form keeps its grids, tab controls and trees.
using TVexlNamedWidgets = QList<QPair<QString, QPointer<QWidget>>>;

// A grid pick list read back from a translation: "#" and up to three digits (never the text's last
// character) become the character of that code; a "#" without digits is dropped.
QString DecodePickListCodes(const QString &text);

// One row of a form's controls or parents table: the control, its name, added in the designer or not,
// its visibility, and its parent.
void AppendControlsRow(TVexlDataSet *t, QWidget *control, const QString &name, int custom, int visible, QWidget *parent);

// The button Esc clicks on a form: its first visible, enabled framework button marked Cancel (buttons
// of other windows that the form owns do not count); nullptr when it has none.
TVexlPushButtonBase *CancelButtonOf(QWidget *form);

// Posts Enter to a form as to its window: the key goes to the control that has the focus, so that a
// focused button answers it; from any other control it reaches the form's default button.
void PostEnterToForm(QWidget *form);

// A window's frame kept on an area: shrunk to it where larger, then moved in where it lies outside.
QRect KeepRectOnArea(const QRect &frame, const QRect &area);
// The available area (without task bars) of the screen that holds most of a frame (the main window's
// screen override stands for the screens when set); when none holds any of it, the main form's
// rectangle when that holds some, else the primary screen's area.
QRect AvailableScreenArea(const QRect &frame);
// A window placed from saved settings is kept on its screen's available area, frame included, so
// that its title and buttons can be reached. Child widgets are left alone.
void KeepWindowOnScreen(QWidget *window);
// Shows a window that an operation opens while a modal form is up as that form's own: the toolkit
// blocks every other window while the form is open, and the new window must still take the mouse
// (a progress window's cancel, the trace it opens).
void ShowOverModalForm(QWidget *window);

class TVexlForm : public QDialog, public IVexlColored {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(bool TransparentMode READ TransparentMode WRITE SetTransparentMode)
    Q_PROPERTY(bool DynamicWidth READ DynamicWidth WRITE SetDynamicWidth)
    Q_PROPERTY(bool BackgroundMoveEnabled READ BackgroundMoveEnabled WRITE SetBackgroundMoveEnabled)

public:
    explicit TVexlForm(QWidget *owner = nullptr);
    ~TVexlForm() override;

    TColor Color() const override { return FColor; }
    void SetColor(TColor value) override;
    int Tag() const { return FTag; }
    void SetTag(int value) { FTag = value; }
    bool TransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(bool value) { FTransparentMode = value; }
    bool DynamicWidth() const { return FDynamicWidth; }
    void SetDynamicWidth(bool value) { FDynamicWidth = value; }
    bool BackgroundMoveEnabled() const { return FBackgroundMoveEnabled; }
    void SetBackgroundMoveEnabled(bool value) { FBackgroundMoveEnabled = value; }
    TColor OldFrmColor() const { return FOldColor; }
    void SetOldFrmColor(TColor value) { FOldColor = value; }
    // The form's caption (its window title).
    virtual QString Caption() const { return windowTitle(); }
    virtual void SetCaption(const QString &value) { setWindowTitle(value); }
    // 999 keeps the test-mode suffix off the caption.
    int TransparentColorValue = 0;
    // Sizing frame: the border resizes the form.
    bool Sizeable = true;

    // The rules of a loaded window description (form and title-bar colours); runs once, at the latest
    // before the first show. Descendants that build their controls in code may call it at the end.
    void EnsureLoaded();

    virtual void AddOperand(double x);
    virtual QWidget *FirstControl(bool appending);
    virtual void EnableBotoane(bool enabled);
    virtual void ClearGridsSelections() {}
    // The focus entered the form from outside it.
    virtual void CMEnter();

    // The first-show collection of buttons, grids, tab controls, trees, design tables and translations.
    void GetButtons();
    void RefreshBotoane();
    void ControlToTables(QWidget *control);
    int DesignCustom(const QObject *control) const;
    void InitDesignTables();
    void SolveTraducere(QObject *component);
    // The form and its components take their texts again, from where the form reads them.
    virtual void Retranslate();
    void PreparaTrad();
    void DoTransparent();
    void DoOpac();
    void CreateTransparentPanel(bool withShow);
    void ShowTransparentPanel();
    void HideTransparentPanel();
    void BlocDisabledFromButtons();

    // Public state of the form, as its descendants and the designer use it.
    QList<QObject *> CustomGrids;
    std::unique_ptr<TVexlButtonList> Botoane;
    TVexlNamedWidgets Griduri;
    QPointer<TVexlTransparentPanel> BackGroundPanel;
    bool VX_SkipWiz = false;
    QStringList Ascunse;
    bool IsColorForm = false;
    bool SkipBotoane = false;
    bool KillSplash = false;
    QPointer<QWidget> LastActiveControl;
    QPointer<QWidget> SComp; // the calculator strip, freed with the form
    // A plain button that answers Esc as the cancel button does (framework buttons carry the flag).
    QPointer<QAbstractButton> EscapeButton;
    bool SkipNavigate = false;
    bool Activated = false;
    IVexlReader *CurrentReaderT = nullptr;
    IVexlWriter *CurrentWriterT = nullptr;
    std::unique_ptr<TVexlMemTable> ParentsTbl, ControlsTbl, DesignTbl, DesignTblACT, DesignTblAll, OrigDesignTbl;
    QString SelfName, DesignTblName, DesignTblNameAll;
    bool PrimaDataPending() const { return PrimaData; }
    QAbstractButton *FocusedButtonOnDisable() const { return FocusButton; }
    const TVexlNamedWidgets &TabControls() const { return Taburi; }
    const TVexlNamedWidgets &Trees() const { return Treeuri; }
    bool SeeThrough() const { return IsTransparent; }
    QDateTime ShowStartTime() const { return ShowStart; }

protected:
    virtual void Loaded();
    // The first show and every show after it.
    virtual void DoShow();
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Esc acts only through the form's cancel button; a form without one stays open.
    void keyPressEvent(QKeyEvent *event) override;
    // WM_ENABLE: the registry's saved states go back on enable, are saved on disable.
    virtual void EnabledChanged(bool enabled);
    // A modal window blocks the form, or has gone: its registered buttons are held as on a disable.
    void SetBlockedByModal(bool blocked);
    // After RefreshBotoane collected the form again.
    virtual void ButtonsRefreshed() {}

    bool PrimaData = true;
    QPointer<QAbstractButton> FocusButton;
    TVexlNamedWidgets Taburi, Treeuri;
    QDateTime ShowStart;
    TColor FOldColor = clBtnFace;
    bool IsTransparent = false;
    IVexlReader *CurrentReader = nullptr;
    IVexlWriter *CurrentWriter = nullptr;

private:
    void collect(QObject *component);
    void translateGrid(QObject *grid);
    TColor FColor = clBtnFace;
    int FTag = 0;
    bool FTransparentMode = false;
    bool FDynamicWidth = false;
    bool FBackgroundMoveEnabled = false;
    bool m_loaded = false;
    QPointer<QWidget> m_lastFocus; // the form's last focused control, still known once disabling cleared it
    void holdButtons(bool hold);
    bool m_buttonsBlocked = false; // a modal window holds the registered buttons
    bool m_settingButtons = false;
};

class TVexlPaintedForm : public TVexlForm {
    Q_OBJECT
public:
    explicit TVexlPaintedForm(QWidget *owner = nullptr);
    bool MustPaint = false;
    // The 8 x 8 hatch tile in the form colour: pixel (x, y) has the colour when x + y is even, else white.
    static QImage HatchTile(TColor color);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class TVexlTitleForm : public TVexlPaintedForm, public IVexlCustomized {
    Q_OBJECT
    Q_PROPERTY(bool VisibleTitleBar READ VisibleTitleBar WRITE SetVisibleTitleBar)
    Q_PROPERTY(bool VisibleLabelInfo READ VisibleLabelInfo WRITE SetVisibleLabelInfo)

public:
    // A form made without an owner belongs to the main form while that is visible.
    explicit TVexlTitleForm(QWidget *owner = nullptr);
    ~TVexlTitleForm() override;

    TVexlTitleBar *TitleBar() const { return FTitleBar; }
    TVexlFmtLabel *LabelInfo() const { return FLabelInfo; }
    bool VisibleTitleBar() const { return FVisibleTitleBar; }
    void SetVisibleTitleBar(bool value);
    bool VisibleLabelInfo() const { return FVisibleLabelInfo; }
    void SetVisibleLabelInfo(bool value);
    QString Caption() const override;
    void SetCaption(const QString &value) override;
    // The information line's text (its own markup, set as plain text).
    void SetInfo(const QString &text);

    // IVexlCustomized
    TVexlCustomizer *Customizer(int index) const override { return FCustomizers.Customizer(index); }
    void AddCustomizer(TVexlCustomizer *customizer) override { FCustomizers.AddCustomizer(customizer); }
    void RemoveCustomizer(TVexlCustomizer *customizer) override { FCustomizers.RemoveCustomizer(customizer); }
    void RemoveAll(bool freeOnRemove) override { FCustomizers.RemoveAll(freeOnRemove); }
    void RunCustomizers() { FCustomizers.RunCustomizers(this); }
    // Creates the customizers registered for the form's own class (once).
    void AddCustomizers();

    virtual void KillWizard() {}
    virtual void SetCommonInfo();
    virtual void DoMouse(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    virtual void BlockControls() {}
    // The look of a disabled form: the title bar greyed (where it may grey), the information line
    // repainted and the customizers run. A modal window blocks the forms behind it without disabling
    // them, so they take this look while blocked too.
    virtual void ShowDisabledLook(bool disabled);
    bool BlockedByModal() const { return m_blockedByModal; }

    // The chrome's answer for a screen point: a resize code, HTVEXLCAPTION or HTCLIENT.
    int NcHitTest(const QPoint &screenPoint);
    // Restore when maximised or minimised, else maximise (double click on the title bar).
    void ToggleMaximized();
    // With a main form a maximised form stands at 0,0 (of its screen, or of its parent when it is a
    // child) with the main form's width and height. The toolkit's maximised state would fill the
    // screen, so the form keeps that frame as a zoom of its own; without a main form it is the
    // toolkit's maximised state.
    QRect MaximizedBounds() const; // null when the toolkit's own maximised frame applies
    bool Zoomed() const { return FZoomed || isMaximized(); }
    // Back from the zoomed frame to the one the form had before; false when it was not zoomed.
    bool RestoreFromZoom();
    // The window's own menu in the program's words (Alt+Space), standing in for the system menu of a
    // framed window: restore, move, size, minimise, maximise, and a greyed close.
    QMenu *SystemMenu();
    void ShowSystemMenu();
    // The frame of seven rectangles is drawn (not for message forms nor for Tag 1234).
    bool DrawsFrame() const;
    static constexpr int FrameWidth = 7;
    // Where descendants put their controls: inside the frame and below the title bar.
    QRect ClientArea() const;
    // The information line at top 1, sized to its text, its right edge 30 pixels from the form's.
    // A form whose line is long places it its own way.
    virtual void PlaceLabelInfo();

    QPointer<QWidget> ParavanFrm;
    bool SkipRightClick = false;
    int Clickuri = 0;
    int LoadedCount = 0;
    int BufMaxWidth = 0, BufMaxHeight = 0, BufTop = 0, BufLeft = 0;
    bool FixedPosition = false, SavePosition = false, SkipAutoClose = false;

protected:
    void Loaded() override;
    void DoShow() override;
    void EnabledChanged(bool enabled) override;
    bool event(QEvent *event) override;
    void ButtonsRefreshed() override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void layoutChrome();
    void updateSystemMenu();
    QMenu *FSystemMenu = nullptr;
    QShortcut *FSystemMenuKey = nullptr;
    bool beginDrag(const QPoint &screenPoint);
    bool dragTo(const QPoint &screenPoint);
    void endDrag();

    bool FVisibleTitleBar = true;
    TVexlTitleBar *FTitleBar = nullptr;
    bool FVisibleLabelInfo = true;
    TVexlFmtLabel *FLabelInfo = nullptr;
    TVexlCustomizerList FCustomizers;
    bool m_customizersMade = false;
    bool m_blockedByModal = false;
    bool FZoomed = false;
    bool m_zoomSwitching = false;
    QRect m_zoomRestore;
    QRect m_lastNormal; // the last frame of the normal state, where a restore goes back to
    void noteNormalFrame();
    void zoomFromMaximized(Qt::WindowStates oldState);
    int m_dragCode = 0;
    QPoint m_dragStart;
    QRect m_dragGeometry;
};
