#pragma once
// The framework's tree: it draws every node itself (connector lines, its own plus and minus marks,
// the node picture and text) so that the look does not depend on the platform's theme; it can show a
// glass button over the selected node, records typed keys for the test-script recorder, offers the
// find window on F4 and F5, and takes a new colour on a right click.
#include "VexlColors.h"

#include <QPointer>
#include <QTreeWidget>
#include <functional>

class TVexlGlassButton;
class TVexlImageList;

// The find window's tree search; the find window sets them, and until then F4 and F5 do nothing.
class TVexlTreeView;
namespace VexlTreeHooks {
extern std::function<void(TVexlTreeView *tree)> ExecuteTree;
extern std::function<void(TVexlTreeView *tree)> FindTreeNext;
} // namespace VexlTreeHooks

enum TExpandButtonStyle { ebsNormal, ebsBitmap, ebsBtnFace };

using TVexlTreeNode = QTreeWidgetItem;

class TVexlTreeView : public QTreeWidget, public IVexlColored {
    Q_OBJECT
    Q_PROPERTY(int LeftMargin READ LeftMargin WRITE SetLeftMargin)
    Q_PROPERTY(bool HasButton READ HasButton WRITE SetHasButton)
    Q_PROPERTY(int ExpandButtonSize READ ExpandButtonSize WRITE SetExpandButtonSize)
    Q_PROPERTY(int ExpandButtonStyle READ ExpandButtonStyleValue WRITE SetExpandButtonStyleValue)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Indent READ Indent WRITE SetIndent)

public:
    // The role of a node's picture index (an int; -1 or none: no picture) and of its selected picture.
    static constexpr int ImageIndexRole = Qt::UserRole + 101;
    static constexpr int SelectedIndexRole = Qt::UserRole + 102;

    explicit TVexlTreeView(QWidget *owner = nullptr);
    ~TVexlTreeView() override;

    int LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(int value);
    bool HasButton() const { return FHasButton; }
    // On: a hidden 15 x 15 glass button named after the tree + "_Btn"; off: the button is freed.
    void SetHasButton(bool value);
    int ExpandButtonSize() const { return FExpandButtonSize; }
    void SetExpandButtonSize(int value);
    TExpandButtonStyle ExpandButtonStyle() const { return FExpandButtonStyle; }
    void SetExpandButtonStyle(TExpandButtonStyle value);
    int ExpandButtonStyleValue() const { return FExpandButtonStyle; }
    void SetExpandButtonStyleValue(int value) { SetExpandButtonStyle(TExpandButtonStyle(qBound(0, value, 2))); }
    int Indent() const { return FIndent; }
    void SetIndent(int value);
    // A node's caption is being edited in place.
    bool Editing() const { return state() == QAbstractItemView::EditingState; }
    TColor Color() const override { return FColor; }
    void SetColor(TColor value) override;
    // The colour node texts are written in (black while enabled, gray while disabled).
    TColor FontColor() const { return FFontColor; }

    // The pictures of the nodes; the library's bullets unless the form gives others.
    TVexlImageList *Images() const;
    void SetImages(TVexlImageList *images);
    bool UsesBulletImages() const { return FBulletImages; }
    // Shows the platform's expand buttons (hidden with the bullet pictures).
    bool ShowButtons = true;

    // The picture index of a node as drawn: with the bullets 2 selected, 0 with children, 1 without;
    // else the node's own index.
    int NodeImageIndex(const TVexlTreeNode *node) const;
    // A node's level: 0 for the roots.
    static int NodeLevel(const TVexlTreeNode *node);

    // Horizontal scroll offset of the drawing.
    int Ox = 0;
    TVexlGlassButton *ImplaceButton = nullptr;
    TColor OldColor = clWindow;
    bool Loading = false;
    bool Designing = false;

    std::function<void(TVexlTreeNode *node, bool &btnEnabled)> OnGetImplaceButtonState;
    std::function<void(TVexlTreeNode *node, int &imageIndex)> OnGetExpandBtnImageIndex;
    std::function<void(QObject *sender)> OnImplaceBtnClick;
    std::function<void(const QRect &aRect, TVexlTreeNode *node)> OnCustomDrawExpandButton;
    std::function<void(TVexlTreeNode *node, const QRect &textRect)> AfterNodeDrawn;
    std::function<void(TVexlTreeNode *node)> BeforeDrawText;
    // The owner's key handler, after the key is recorded: true when it took the key.
    std::function<bool(QKeyEvent *event)> OnKeyDown;

    // The node drawing's parts, each on the painter given.
    void DrawExpandButton(QPainter &painter, const QRect &ARect, TVexlTreeNode *Node);
    void DrawLines(QPainter &painter, const QRect &ARect, TVexlTreeNode *Node, QRect &ButtonRect);
    void DrawImage(QPainter &painter, const QRect &NodeRect, int ImageIndex);
    // Draws one node in its row rectangle (viewport coordinates).
    void MyCustomDrawItem(QPainter &painter, TVexlTreeNode *Node, const QRect &RowRect);

    // Where a node's plus and minus mark lies (viewport coordinates; empty for a node without children).
    QRect ExpandButtonRect(TVexlTreeNode *node) const;
    QString RecordedKeys() const { return KeysBuffer; }
    // How far right the shown nodes reach as drawn without scrolling (their text, and the in-place
    // button's face): the view scrolls sideways when this is wider than it.
    int ContentWidth() const;

    // Keeps the sideways position: the view's own rule would jump back to the left edge on every
    // selection, as the drawn nodes are wider than the view.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void drawBranches(QPainter *, const QRect &, const QModelIndex &) const override {}
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

    QString KeysBuffer; // keys recorded since the tree got the focus

private:
    // The node's rectangle with the indent rule applied: left = row left - Ox + LeftMargin + (level - 1) * Indent.
    QRect NodeRect(TVexlTreeNode *node, const QRect &rowRect) const;
    void NodeExpanded(QTreeWidgetItem *item);
    void ApplyColors();
    // The widths changed (texts, nodes shown, indents): the sideways range follows once events run.
    void ContentChanged();

    int FLeftMargin = 0;
    bool FHasButton = false;
    int FExpandButtonSize = 5;
    TExpandButtonStyle FExpandButtonStyle = ebsNormal;
    int FIndent = 19;
    TColor FColor = clWindow;
    TColor FFontColor = clBlack;
    QPointer<TVexlImageList> FImages;
    bool FBulletImages = false;
    bool FSizingContent = false;
    bool FContentPending = false;
};
