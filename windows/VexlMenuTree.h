#pragma once
// The main window's commands as a tree. Docked, the main window moves the holder's tree panel,
// splitter and top panels into itself and the holder stays hidden; free-standing, the holder is a
// stay-on-top window (modal while translations are edited) in which the menu captions can be
// translated. Which groups are open, the selected node and the panel width are kept per module in
// "VXLMenuDate_<n>.ini" or "VXLMenuListe_<n>.ini" beside the program.
#include "VexlEditForm.h"
#include "VexlToolTipFrm.h"
#include "VexlTreeView.h"

#include <QFrame>
#include <QPointer>
#include <functional>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TVexlGlassButton;
class TVexlPanel;

// A splitter bar between a left-aligned control and the rest: dragging it resizes the control when
// the button is released (no live resize). Bottom-aligned, the bar lies above the control and the
// drag changes the control's height, its bottom edge staying where it is; right-aligned, it lies left
// of the control and the drag changes the control's width, its right edge staying where it is.
class TVexlSplitter : public QFrame {
    Q_OBJECT
public:
    explicit TVexlSplitter(QWidget *parent = nullptr);
    QPointer<QWidget> Control;
    int MinSize = 30;
    // After a drag resized the control.
    std::function<void()> OnMoved;
    void SetBottomAligned();
    bool BottomAligned() const { return m_bottom; }
    void SetRightAligned() { m_right = true; }
    // Puts the bar at the control's right edge, as high as the control (bottom-aligned: right above
    // the control, as wide as it).
    void FollowControl();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_pressX = 0, m_pressY = 0;
    bool m_down = false;
    bool m_bottom = false;
    bool m_right = false;
};

// The file name (without ".ini") of a tree's state.
QString MenuTreeStateName(int moduleId, bool liste);

// A node's Data: a QAction or an action-client item for commands, nullptr for groups.
QObject *MenuNodeData(const QTreeWidgetItem *node);
void SetMenuNodeData(QTreeWidgetItem *node, QObject *data);
// The node can be seen: every group above it is expanded.
bool MenuNodeVisible(const QTreeWidgetItem *node);
// Runs the command behind a node's Data (an item runs its action).
void RunMenuNodeCommand(QObject *data);

class TTreeHolder : public TVexlDBEditForm {
    Q_OBJECT
public:
    explicit TTreeHolder(QWidget *owner = nullptr);
    ~TTreeHolder() override;

    using TMakeTreeEvent = std::function<void(QTreeWidget *tree)>;
    TMakeTreeEvent OnMakeTree;

    // Fires OnMakeTree with the tree when assigned.
    void MakeTree();
    // Builds the tree (with makeLexTree when given) and shows the window on top; modal while translations
    // are edited, and then returns the modal result.
    int ShowTreeHolder(const TMakeTreeEvent &makeLexTree = nullptr);
    // Builds the tree and moves the tree panel, splitter and top panels onto aParent.
    void HookTreeHolder(QWidget *aParent, bool poLeft);
    // Brings the moved panels back into the holder.
    void UnhookTreeHolder();
    void LoadTree(int moduleId, bool liste);
    void SaveTree(int moduleId, bool liste);
    // Selects the first node whose Data is act, unless it is already the selected node's.
    void FindAction(QObject *act);

    // Commands (public so that hosts and tests drive them as the controls do).
    void MenuTreeDblClick();
    void MenuTreeKeyEnter();
    void MenuTreeRightClick(const QPoint &viewportPoint);
    void BCollapseClick(QObject *sender);
    void TitleClick();
    void TitleDblClick();
    void BTradClick();
    void BGenLexClick();
    void BOkClick();
    void MenuTree1ImplaceBtnClick();
    // Image of a node: 2 selected, 1 command, 0 group.
    static int NodeImageIndex(const QTreeWidgetItem *node, bool selected);

    int AlphaBlendValue() const { return FAlphaBlendValue; }
    void SetAlphaBlendValue(int value);
    bool AlphaBlend() const { return FAlphaBlend; }

    // Controls.
    TVexlPanel *PTitlu = nullptr;
    TVexlGlassButton *BCollapse = nullptr;
    TVexlGlassButton *BExpand = nullptr;
    TVexlPanel *PMenuTree = nullptr;
    TVexlPanel *Panel1 = nullptr;
    TVexlPanel *PDist = nullptr;
    TVexlPanel *PTrad = nullptr;
    TVexlPanel *Panel10 = nullptr;
    TVexlGlassButton *VexlGlassButton1 = nullptr;
    TVexlGlassButton *BTrad = nullptr;
    TVexlGlassButton *BGenLex = nullptr;
    TVexlGlassButton *BOk = nullptr;
    TVexlPanel *PTopX = nullptr;
    TVexlPanel *PTop = nullptr;
    TVexlTreeView *MenuTree = nullptr; // the framework's tree, with its in-place button for translators
    TVexlSplitter *Split = nullptr;
    // The tooltip belongs to the holder's owner, which may free it first.
    QPointer<TToolTipFrm> WTXT;
    QPointer<QLabel> MsgLabel;
    int MinX = 0, MaxX = 0;
    int WScroll = 0;

protected:
    void DoShow() override;
    void ReadChild() override;
    void WriteChild() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void layoutTreePanel();
    void layoutHolder();
    void updateNodeImage(QTreeWidgetItem *node);
    void makeTop(QTreeWidgetItem *node);
    void hideToolTip();
    QWidget *ownerMainWindow() const;

    int FAlphaBlendValue = 150;
    bool FAlphaBlend = true;
    bool m_docked = false;
    int aWidth = 0, aHeight = 0, aTop = 0, aLeft = 0;
};
