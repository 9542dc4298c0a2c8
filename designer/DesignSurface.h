#pragma once
// The run-time design surface: a modal copy of a live data-entry form whose mirrors the user selects,
// moves, hides and adds to, and whose differences from the form as built are saved as the general and
// the firm's design files. The object inspector attaches through the selection list, the signals and
// the hooks below.
#include "DesignerHooks.h"
#include "VexlEditForm.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class QMenu;
class QAction;
class QMouseEvent;
class TVexlResizePanels;
class TVexlMemTable;
class TVexlDataSource;

// The texts of the surface.
extern const char *const DesignInsertStateRequired;
extern const char *const DesignHelpLine;
// A line of the information label's markup broken (with CR) between its bracketed groups so that no
// line is wider than room; a group wider than room stands on a line of its own.
QString WrapInfoGroups(const QString &line, const QFont &font, int room);

// Whether a widget is a mirror of the design surface; the mirror that an inner part of one (a combo's
// edit, a group's buttons) answers for, else nullptr.
bool IsDesignMirror(const QObject *widget);
QWidget *DesignMirrorOwnerOf(const QObject *part);

class TDesignForm : public TVexlDBEditForm, public IVexlDesignSurface {
    Q_OBJECT
public:
    explicit TDesignForm(TVexlDBEditForm *source);
    ~TDesignForm() override;

    // ---- opening
    void InitDesign(TVexlDBEditForm *F);
    void DoPanels(QWidget *Sursa, QWidget *Dest);

    // ---- selection
    void SetObjSelected(QWidget *Sender);
    bool SwitchSelected(bool How, QWidget *Sender);
    void RedrawSelected(QWidget *Sender);
    // Whether a control shows its selection grips.
    static bool IsSelectat(const QWidget *c);
    // Switches the selection mode; single mode keeps only the current control selected.
    void SetSingleSelect(bool single);
    void SelectItems(QWidget *Parinte, int aL, int aT, int aW, int aH, bool Mess) override;
    void MouseDown(QWidget *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    // The popup's "Select All objects" (overboard False) and "Select Overboard".
    void SelectAllOn(bool overboard);
    QWidget *Current() const { return m_current; }
    QList<QWidget *> Selected() const;

    // ---- values the inspector wrote in the mirror's help context
    void AlignSelected(QWidget *Sender);
    void ColorSelected(QWidget *Sender);
    void BooleanSelected(QWidget *Sender);

    // ---- dropping (DesignSurfaceDrop.cpp)
    bool DropNewObject(QWidget *Frm, QWidget *Parinte, int X, int Y) override;
    // Appends an added control to the control table (Custom 1, Visible 1) unless its name is there.
    void AddNewControl(QWidget *control);

    // ---- saving (DesignSurfaceSave.cpp)
    void CollectDesign(bool Snapshot);
    void BSaveClick();

    // ---- state
    QPointer<TVexlDBEditForm> SourceFrm;
    QPointer<QWidget> Navigator;       // the mirror of the live form's navigator bar
    bool IsEditorExtensii = false;
    bool IsTVPosXFrm = false;
    bool Modificat = false;
    int IndexAction = 0;
    int TipDoc = 0;
    QMenu *PopupMenu1 = nullptr;
    QAction *Sigleselect1 = nullptr, *Multiselect1 = nullptr, *SelectAll1 = nullptr, *Selectoverboard1 = nullptr,
            *Save1 = nullptr;
    TVexlResizePanels *FResizeCursor = nullptr;
    bool InMouseSelect = false, InResize = false, FDblClick = false;
    QRect FSelectionRect;

    // ---- what the inspector fills in
    std::function<void(QWidget *current)> OnInspectObj; // shows the current control
    std::function<void()> OnDoInspect;                  // rebuilds the property grid
    std::function<void()> OnSincronInspect;             // re-reads left, top, width, height
    std::function<void()> OnSaveActions;                // the form's actions, before the files
    // The surface's keys go to the inspector first; True when it took the key.
    std::function<bool(int key, Qt::KeyboardModifiers modifiers)> OnInspectorKey;
    // The inspector's selection buttons (True single, False multi), its Save command and its saved flag.
    std::function<void(bool single)> OnSelectMode;
    std::function<void()> OnSaveCommand;
    std::function<bool()> OnSavedFlag;
    // The inspector's controls list drops its filter, so that every control's row can be found.
    std::function<void()> OnClearListFilter;
    // The live control that a mirror stands for.
    QWidget *OriginalOf(const QWidget *mirror) const;

signals:
    void SelectionChanged();
    void DesignChanged();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void FormActivated() override;
    // The help line is longer than most forms are wide: it starts after the icon and wraps.
    void PlaceLabelInfo() override;

private:
    QWidget *mirrorOf(QWidget *src, int kind, QWidget *dest);
    void hook(QWidget *mirror, int kind);
    void inspect(QWidget *c);
    void setCurrent(QWidget *c);
    void buildPopup();
    // Through the inspector's buttons when there is one, so that they show the mode.
    void switchMode(bool single);
    int dropDictionaryFields(QWidget *parinte, int X, int Y);
    struct MirrorCopy;
    std::unique_ptr<MirrorCopy> m_copy;
    QList<QPointer<QWidget>> m_selected;
    QPointer<QWidget> m_current;
    QHash<const QWidget *, QPointer<QWidget>> m_originals;
    QPoint m_bandStart;
    bool m_closed = false;
    bool m_dropClickSpent = false; // a press dropped a control: its release is spent with it
    QPointer<QWidget> m_pressMirror; // the mirror that took the last press
};

// The open surface (DesignForm as the surface's own class), nullptr when none.
TDesignForm *CurrentDesignSurface();
// Opens the surface on a live form (the hook that the form base calls).
void RunDesignSurface(QWidget *form);
// Runs in place of the modal loop when set: the surface is shown, handed over, then closed.
extern std::function<void(TDesignForm *surface)> DesignSurfaceModalHook;
// Makes the inspector of a surface that has just been filled (set when the designer is installed).
extern std::function<void(TDesignForm *surface)> DesignInspectorFactory;
// The kind a live control is mirrored as, 0 when it is not mirrored.
int DesignMirrorKind(const QWidget *control);
// A control name made from a dictionary caption: letters, digits and "_" kept, others "_".
QString DesignNameFromCaption(const QString &caption);
