#pragma once
// The frame of an application's main window: a frameless window that paints its own title bar (logo
// strip, firm, month and module choosers, system buttons), keeps the list of child forms it places
// in its children rectangle, paints its background picture or gradient and answers the Ctrl
// shortcuts of its choosers.
//
// A subclass (the installer's main window, for one) builds its panels and buttons in its own
// constructor, points the reference fields below at them in its InitVariables override and then
// calls EnsureLoaded() (it also runs on the first show). Every reference may stay nullptr: the frame
// tests each before use. Its controls lie inside contentsRect(), below the title bar.
#include "ControlHelpers.h"
#include "SqlProperty.h"
#include "VexlColors.h"
#include "VexlCtrl32Global.h"
#include "VexlMainTitleBar.h"
#include "VexlPanels.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QVector>
#include <QPointer>
#include <QSplitter>
#include <QWidget>
#include <array>
#include <memory>

class QAbstractButton;
class QAction;
class QLabel;
class QMenu;
class QTreeWidget;
class IVexlReader;
class IVexlWriter;
class TFrmChartExport;
class TFrmChartPrintPreview;
class TTreeHolder;
class TVexlActionMainMenuBar;
class TVexlActionManager;
class TVexlDataSet;

// The action board of a main window, as the frame drives it.
class IVexlActionBoard {
public:
    virtual ~IVexlActionBoard() = default;
    // 0: a press on the window's free area starts a rubber band; -1: the board ignores selections.
    virtual int EditLevel() const = 0;
    // Selects the items inside the band (negative sizes allowed).
    virtual void SelectItems(int aL, int aT, int aW, int aH) = 0;
    // The band shown while a selection is dragged: made by the board on the window at the press point;
    // the window sizes it while the mouse moves and frees it on release. nullptr: the window draws its own.
    virtual QWidget *CreateSelectionBand(QWidget *window, const QPoint &at)
    {
        Q_UNUSED(window);
        Q_UNUSED(at);
        return nullptr;
    }
};

// The SQL layer's queue of audited changes (PendingAuditRows of SqlProperty.h); the main window
// flushes it when it is destroyed.

// ---- pure rules of the frame

// Cascade position of the n-th child (0-based) in the children rectangle.
QPoint CascadeChildPos(const QRect &childrenRect, int n, int kChildrenLeft = 0, int kChildrenIndent = 20);
// A child outside the screen's width comes back by one screen width (or goes forward by one).
int WrapChildLeft(int formLeft, int mainLeft, int screenWidth);
// Shortens a child that reaches below the rectangle's bottom; a height that turns negative becomes 100
// ending at the bottom. Returns (top, height).
QPair<int, int> FitChildHeight(int top, int height, int childrenBottom);
// A maximum of Defaults.Ini's [VXLSize] is taken only when it is at least the minimum (0: no limit).
int ApplyMaxConstraint(int current, int readValue, int minimum);
// The smallest size the window may be dragged to.
QSize MainMinTrackSize(const TMainTitleBarLayout &layout, int marginWidth, int titleBarHeight);
// The INSERT block of the change-audit queue, the last row first (rows: six text values each).
QString BuildAuditBlock(const QList<QStringList> &rows);
// The gradient's horizontal bands: (top row, colour) at every row where the truncated colour changes.
QList<QPair<int, TColor>> GradientBands(TColor start, TColor end, int height);
// Paints the client background of a main window of the kind: its face picture, or the module look's
// gradient or solid colour. slice (when given) receives the 60-pixel-wide column of the same painting.
void PaintMainBackground(QPainter &painter, const QSize &client, const QImage *picture, TColor startColor,
                         TColor endColor, QImage *slice = nullptr, bool *tiled = nullptr);
// The face picture of a kind of window, nullptr for none (the image library's faces).
const QImage *MainBackgroundPicture(TVexlModuleKind kind);

class TVexlMainWnd : public QWidget, public IVexlMenuTreeArea {
    Q_OBJECT
    Q_PROPERTY(int TitleBarHeight READ TitleBarHeight WRITE SetTitleBarHeight)
    Q_PROPERTY(int MarginWidth READ MarginWidth WRITE SetMarginWidth)
    Q_PROPERTY(int ActiveTitleColor MEMBER FActiveTitleColor)
    Q_PROPERTY(int InactiveTitleColor MEMBER FInactiveTitleColor)
    Q_PROPERTY(int SiglaPoz READ SiglaPoz WRITE SetSiglaPoz)
    Q_PROPERTY(int Kind READ KindValue WRITE SetKindValue)

public:
    explicit TVexlMainWnd(QWidget *owner = nullptr, TVexlModuleKind kind = mDate);
    ~TVexlMainWnd() override;

    // The steps that need the subclass's controls: InitVariables, the children bounds, the size limits,
    // the marker files of the data window and the options' shadows. Runs once.
    void EnsureLoaded();

    // ---- properties
    int TitleBarHeight() const { return FTitleBarHeight; }
    void SetTitleBarHeight(int) {} // fixed: a description cannot change it
    int MarginWidth() const { return FMarginWidth; }
    void SetMarginWidth(int) {}
    int SiglaPoz() const { return FSiglaPoz; }
    void SetSiglaPoz(int) {}
    TColor ActiveTitleColor() const { return FActiveTitleColor; }
    TColor InactiveTitleColor() const { return FInactiveTitleColor; }
    TVexlModuleKind Kind() const { return FKind; }
    void SetKind(TVexlModuleKind value);
    int KindValue() const { return int(FKind); }
    void SetKindValue(int value) { SetKind(TVexlModuleKind(qBound(0, value, ModuleKindCount - 1))); }
    TOnClickComboEvent OnClickCombo;
    int MinLeftChild = 0, MinTopChild = 0, MaxRightChild = 0, MaxBottomChild = 0;
    QPointer<QWidget> CurrentChild;

    // ---- size and screen
    void ReadSize();
    void SynchronizePos(TVexlMainWnd *martor);
    // The screen the frame lays itself out for; tests may set another (an empty rectangle: the real one).
    static QRect ScreenOverride;
    static QRect ScreenRect();

    // ---- child forms
    void AddChild(QWidget *form);
    void RemoveChild(QWidget *form);
    QWidget *GetChild(int index) const;
    int ChildCount() const { return FChilds ? int(FChilds->size()) : -1; }
    void CloseAllChildren();
    void InvalidateAllChildren();
    // Every child that is an extended search form takes its design again (ApplyDesign) and repaints.
    void ApplyViewsDesign();
    virtual int GetChildrenTop();
    virtual int GetChildrenBott();
    virtual int GetChildrenLeft();
    virtual int GetChildrenRight();
    // In window coordinates.
    virtual QRect GetChildrenRect();
    QRect ChildrenRect() { return GetChildrenRect(); }
    // The chart print-preview and export windows: made on first read, the same window afterwards.
    TFrmChartPrintPreview *PrevGraf();
    TFrmChartExport *ExpGraf();
    virtual int GetMinimizedCount() { return 0; }
    QRect TreeMenuRect() const override { return const_cast<TVexlMainWnd *>(this)->TreeMenuRectV(); }

    // ---- title bar
    void ClickFirma();
    void ClickLuna();
    void ClickLunaP();
    void ClickLunaU();
    void ClickModul();
    void SetFirma(const QString &firma);
    void SetLuna(const QString &luna);
    void TraceFirmaLuna();
    void SwitchModul();
    void ResetLang();
    // Screen rectangle of an element.
    QRect GetItemBoundRect(TItemBoundRect index) const;
    QRect GetComboRect(TComboType ct) const { return GetItemBoundRect(ComboItem(ct)); }
    static TItemBoundRect ComboItem(TComboType ct);
    // The hit test of a screen point; updates the elements' hover state and the repaint mask.
    int NcHitTest(const QPoint &screenPoint);
    // What a left release on the element of that code does (choosers fire OnClickCombo, system buttons
    // close, minimise or maximise); the panels are disabled while it runs and given back afterwards.
    void TitleBarClick(int code);
    // Repaints the title bar (the marked elements, or all of it).
    void NCRepaint();
    virtual void DrawFrame();
    virtual void PaintTitleBar(QPainter &canvas);
    virtual void PaintBorder(QPainter &canvas, TColor color);
    TTitleBarLook Look() const;
    unsigned WhatToNCPaint() const { return FWhatToNCPaint; }
    void MarkElement(unsigned flag) { FWhatToNCPaint = MarkNCPaint(FWhatToNCPaint, flag); }
    // The Ctrl shortcuts of the choosers; true when the key was taken.
    static bool HandleShortcutKey(int key, Qt::KeyboardModifiers modifiers);
    void ToggleMaximized();
    // The window's activation as the title bar shows it (the platform sets it; offscreen renders too).
    void SetActiveState(bool active);

    // ---- mouse entries (client area)
    void DoMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void DoMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void DoMouseMove(int x, int y);

    // ---- hooks a subclass supplies
    virtual void DisconnectBeforeClose() {}
    // Where the side menu tree may lie (the move panels snap to it): the children rectangle.
    virtual QRect TreeMenuRectV() { return GetChildrenRect(); }
    // Fills the side menu tree from the action bars (VexlMainWndActions.cpp).
    virtual void MakeMenuTree(QTreeWidget *tree);
    virtual void FrmCustomExecute(QObject *) {}
    // Applies the module look to the panels, bars and menus (VexlMainWndActions.cpp).
    virtual void ApplyDesign(bool RecreateFace);
    virtual int TopActionCenter() { return 0; }
    virtual void ExecActionCenter(int) {}
    virtual void NothingExecute(QObject *) {}
    virtual void CustomTransalate() {}
    virtual QAction *GetActionByName(const QString &) { return nullptr; }
    virtual QAction *GetActionByTag(int) { return nullptr; }
    virtual QString GetListNameByTag(int) { return QStringLiteral("?"); }
    virtual void DoSomething(int) {}
    virtual void EnableButtons(bool) {}
    virtual void AddOperand(double) {}
    // The idle check the application calls: the countdown window when the user has been idle long enough.
    virtual void CheckIdle();
    // Strips the window to a banner that says the connection expired.
    void KillInterface();
    virtual void ExportDesignToUsers(QWidget *, QObject *, QObject *, bool) {}
    // The developers' checking pass over the window's actions.
    virtual void RezolvaActiuniPG();

    // ---- actions, menus and looks (VexlMainWndActions.cpp)
    // Records the designed menu captions (ButtonsTo), translates the window's components (or only
    // aCompon) and collects its buttons.
    void SolveComponents(bool ButtonsTo, QObject *aCompon);
    // The first collection of the buttons (once).
    void GetButtons();
    QString GetCaptionFromAction(QObject *sender, const QString &defCaption) const;
    // The tree of the menus for translating them (Data = the items).
    void MakeMenuTreeLexicon(QTreeWidget *tree);
    void InitMenuTree();
    // The side-menu button went down or up.
    void BMenuClick();
    void MakeNice(TVexlActionMainMenuBar *actionBar, bool bold);
    void ArataBtnInactive(QMenu *popupAction);
    void AscundeBtnInactive(QMenu *popupAction);
    void EnableSpeedBtns(QWidget *panel, bool valid, int tip);
    // The designed caption of a menu item ("&" removed), empty when the item is unknown.
    QString MenuOrigCaption(const QObject *item) const;
    // Places a docked side tree in the children band again (after the window was resized).
    void PlaceMenuTree();
    // MainActionManager, found among the window's own components when not collected yet.
    TVexlActionManager *ActionManager();

    QPointer<TVexlActionManager> MainActionManager;
    // "identity=caption" per menu item, as designed.
    QStringList MenuOrigItems;
    IVexlReader *CurrentReaderT = nullptr;
    IVexlWriter *CurrentWriterT = nullptr;
    QPointer<TTreeHolder> MenuTreeHolder;
    QPointer<TFrmChartPrintPreview> FPrevGraf;
    QPointer<TFrmChartExport> FExpGraf;

    // ---- state the frame and its subclasses share
    QList<QWidget *> Children() const { return FChilds ? *FChilds : QList<QWidget *>(); }
    TVexlButtonList Botoane;           // buttons disabled and given back with the window
    bool SkipBotoane = false;
    bool UseActionCenter = false;
    bool PrimaData = true;
    QAction *NullAction = nullptr;
    IVexlActionBoard *ABO_Obj = nullptr;
    bool ABO_Visible = false;
    double ppi = 1.0;
    QString FirmaLabel, LunaLabel;
    bool TileBmp = false;
    TColor SysColor = clBlack, BckColor = clBlack;
    QImage MainSlice;
    QString FLFontName, ModuleFontName;
    bool FLBold = true, ModuleBold = true;
    int FLFontSize = 8, ModuleFontSize = 8;
    TColor FLColor = clWhite, FLSelColor = clWhite, ModuleColor = clWhite, ModuleSelColor = clWhite;
    TColor BtnColor = clBlack, BtnMarginColor = clBlack;
    QVector<TColor> FMarginColor;
    int K_ChildrenLeft = 0;
    int K_ChildrenIndent = 20;
    int StatusPanelHeight = 0;
    bool Narrow() const { return FNarrow; }
    bool WindowActiveState() const { return FActive; }
    bool InSelect() const { return FInSelect; }
    QRect SelectionRect() const { return FSelectionRect; }
    QWidget *SelectionBand() const { return FSelectionBand; }

    // References to the subclass's controls; nullptr in the base.
    QPointer<QWidget> FMenuTabCtrl;
    QPointer<QWidget> SearchAction;
    QPointer<QAbstractButton> BSearchAction;
    QPointer<QAbstractButton> BInterface;
    QPointer<QLabel> LabelUsers, LabelClaim, LabelDepasire;
    QPointer<QAbstractButton> BTouchScreen;
    QPointer<QAbstractButton> BProt;
    QPointer<QWidget> PStatusBar, PInfo, PQuickBtns, PSpeedBtns, PSuplimTest;
    QPointer<TVexlPaintedPanel> CustomFRMOwner;
    QPointer<TVexlTransparentPanel> PSpeedLeftBtns;
    QPointer<QSplitter> FSplit;
    QPointer<QAbstractButton> FBMenu;
    // The side menu tree's panel when it sits on this window (Left, Top, Width of the children band).
    QPointer<QWidget> PMenuTree;

    // The title-bar elements (read by tests and subclasses).
    TVexlTitleBarCombo *FirmaCB() const { return FFirmaCB.get(); }
    TVexlTitleBarCombo *LunaCB() const { return FLunaCB.get(); }
    TVexlTitleBarComboBtn *LunaPrevCB() const { return FLunaPrevCB.get(); }
    TVexlTitleBarComboBtn *LunaNextCB() const { return FLunaNextCB.get(); }
    TVexlTitleBarSys *MinimizeBtn() const { return FMinimizeBtn.get(); }
    TVexlTitleBarSys *MaximizeBtn() const { return FMaximizeBtn.get(); }
    TVexlTitleBarSys *CloseBtn() const { return FCloseBtn.get(); }
    TVexlTitleBarModule *ModulCB() const { return FModulCB.get(); }
    const TLogoStrip &Sigla() const { return FSigla; }
    const TMainTitleBarLayout &TitleLayout() const { return FLayout; }

protected:
    // Points the control references at the subclass's controls; the base clears them.
    virtual void InitVariables();
    // The logo strip and the look of the title bar from the module's design.
    void SetSiglaImage();
    TColor InitializareSigla();
    void PlaceTitleBarElements();

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void applyHit(const TTitleBarHit &hit);
    void paintClientBackground(QPainter &p);
    QRect titleBarWindowRect() const;
    void flushChangeAudit();
    void syncMainFormGeometry();

    TVexlModuleKind FKind = mDate;
    bool FActive = false;
    bool FNarrow = false;
    bool LBUTTONDOWN = false;
    bool WMSetCursorInProgress = false;
    bool FDblClick = false;
    bool FInSelect = false;
    QRect FSelectionRect;
    QPoint FSelectionStart;
    QPointer<QWidget> FSelectionBand; // the board's band, when it hands one
    int FTitleBarHeight = 46;
    int FMarginWidth = 1;
    TColor FActiveTitleColor = clMenuTracking;
    TColor FInactiveTitleColor = clInactiveTitleBar;
    int FSiglaPoz = 0;
    unsigned FWhatToNCPaint = ncAll;
    std::unique_ptr<QList<QWidget *>> FChilds;
    TMainTitleBarMetrics FMetrics;
    TMainTitleBarLayout FLayout;
    TLogoStrip FSigla;
    std::unique_ptr<TVexlTitleBarCombo> FFirmaCB, FLunaCB;
    std::unique_ptr<TVexlTitleBarComboBtn> FLunaPrevCB, FLunaNextCB;
    std::unique_ptr<TVexlTitleBarSys> FMinimizeBtn, FMaximizeBtn, FCloseBtn;
    std::unique_ptr<TVexlTitleBarModule> FModulCB;
    bool m_loaded = false;
    bool m_destroying = false;
    int m_dragCode = 0;
    QPoint m_dragStart;
    QPoint m_dragOrigin;
};
