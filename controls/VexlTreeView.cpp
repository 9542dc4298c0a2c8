/*
 * Paints a QTreeWidget's nodes by hand: Qt keeps the model, the selection and the scroll bars,
 * while drawRow passes each row to MyCustomDrawItem, which works through lines, picture, in-place
 * button, text and expand mark. The sideways scroll value is mirrored in Ox, and NodeRect takes it
 * off, so painting and hit testing share one origin. ContentWidth repeats the drawing's sideways
 * steps to size the single column, so the two must change together. Changes of content go through
 * ContentChanged, which queues one updateGeometries for a whole burst. Typed keys gather in
 * KeysBuffer and leave as one script line when the focus goes.
 */
#include "VexlTreeView.h"

#include "Globals.h"
#include "Recorder.h"
#include "VexlActiveControls.h"
#include "VexlButtons.h"
#include "VexlImageSource.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>

namespace VexlTreeHooks {
std::function<void(TVexlTreeView *tree)> ExecuteTree;
std::function<void(TVexlTreeView *tree)> FindTreeNext;
} // namespace VexlTreeHooks

namespace {

TVexlImageList *BulletImages()
{
    // Null without an image library; the constructor then keeps the default marks and shows no
    // pictures.
    return ImageLibrary ? ImageLibrary->AnimatedImg()->AnimatedGetImage(animBuline) : nullptr;
}

// The next node below in the visible order, or nullptr.
bool HasNextSibling(const QTreeWidgetItem *node)
{
    // Child 1 of 3 has a later sibling, since 1 < 2; child 2 has none.
    if (const QTreeWidgetItem *parent = node->parent())
        return parent->indexOfChild(const_cast<QTreeWidgetItem *>(node)) < parent->childCount() - 1;
    // Roots have no parent item, so their place is looked up in the tree's top level. A node that
    // belongs to no tree counts as the last one.
    const QTreeWidget *tree = node->treeWidget();
    return tree && tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(node)) < tree->topLevelItemCount() - 1;
}

} // namespace

TVexlTreeView::TVexlTreeView(QWidget *owner) : QTreeWidget(owner)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // The drawing does the indenting; the view's own would shift the rows a second time.
    setIndentation(0);
    setRootIsDecorated(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers); // read-only
    // Qt measures one row and uses its height for the rest, so a single node cannot have a taller
    // row of its own.
    setUniformRowHeights(true);
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    TVexlImageList *bullets = BulletImages();
    if (bullets) {
        // With the bullets the mark shrinks to 3 x 3 pixels and DrawExpandButton is not called;
        // the small lines from DrawLines and the click area around them remain.
        FExpandButtonSize = 1;
        FImages = bullets;
        FBulletImages = true;
        ShowButtons = false;
        FHasButton = false;
    }
    // The one column is as wide as the widest node drawn, so that a long or deep node can be
    // scrolled to sideways.
    header()->setStretchLastSection(false);
    connect(this, &QTreeWidget::itemExpanded, this, &TVexlTreeView::NodeExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &TVexlTreeView::ContentChanged);
    connect(this, &QTreeWidget::itemChanged, this, &TVexlTreeView::ContentChanged);
    connect(model(), &QAbstractItemModel::rowsInserted, this, &TVexlTreeView::ContentChanged);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &TVexlTreeView::ContentChanged);
    connect(model(), &QAbstractItemModel::modelReset, this, &TVexlTreeView::ContentChanged);
    connect(model(), &QAbstractItemModel::layoutChanged, this, &TVexlTreeView::ContentChanged);
    // NodeRect reads Ox at each painting. The whole viewport is repainted because the nodes are
    // placed by Ox and not by Qt's own column position.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        Ox = value;
        viewport()->update();
    });
    ApplyColors();
}

TVexlTreeView::~TVexlTreeView()
{
    // The base's destruction empties the model, whose signals would otherwise reach this part of
    // the tree after it is gone.
    disconnect(model(), nullptr, this, nullptr);
}

void TVexlTreeView::SetLeftMargin(int value)
{
    FLeftMargin = value;
    updateGeometries();
    viewport()->update();
}

void TVexlTreeView::SetHasButton(bool value)
{
    // Setting the same value again must stop here: a second true would otherwise create another
    // button and lose the pointer to the first.
    if (value == FHasButton)
        return;
    FHasButton = value;
    if (value) {
        ImplaceButton = new TVexlGlassButton(viewport());
        // The name is built once, from the tree's name at this moment, so the tree has to be named
        // before the button is switched on.
        ImplaceButton->setObjectName(objectName() + QStringLiteral("_Btn"));
        ImplaceButton->resize(15, 15);
        ImplaceButton->hide();
        ImplaceButton->SetTipBulina(1);
        // The handler is looked up at the click, so OnImplaceBtnClick may be set after the button
        // exists.
        ImplaceButton->OnClick = [this] {
            if (OnImplaceBtnClick)
                OnImplaceBtnClick(ImplaceButton);
        };
    } else {
        delete ImplaceButton;
        ImplaceButton = nullptr;
    }
    updateGeometries();
    viewport()->update();
}

void TVexlTreeView::SetExpandButtonSize(int value)
{
    if (value == FExpandButtonSize)
        return;
    // The size is the reach from the mark's centre, so 5 gives a mark of 11 x 11 pixels. It also
    // pushes picture and text to the right, hence the new geometry.
    FExpandButtonSize = value;
    updateGeometries();
    viewport()->update();
}

void TVexlTreeView::SetExpandButtonStyle(TExpandButtonStyle value)
{
    FExpandButtonStyle = value;
    viewport()->update();
}

void TVexlTreeView::SetIndent(int value)
{
    FIndent = qMax(0, value);
    updateGeometries();
    viewport()->update();
}

void TVexlTreeView::SetColor(TColor value)
{
    FColor = value;
    ApplyColors();
}

TVexlImageList *TVexlTreeView::Images() const { return FImages; }

void TVexlTreeView::SetImages(TVexlImageList *images)
{
    FImages = images;
    // Without the test for null, a null list would count as the bullets whenever the library has
    // none to give.
    FBulletImages = images && images == BulletImages();
    updateGeometries();
    viewport()->update();
}

void TVexlTreeView::ApplyColors()
{
    // setPalette raises a change event of its own; changeEvent answers only to enabling and font
    // changes, so this does not run in a circle.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, ToQColor(FColor));
    pal.setColor(QPalette::Window, ToQColor(FColor));
    pal.setColor(QPalette::Text, ToQColor(FFontColor));
    setPalette(pal);
    viewport()->update();
}

int TVexlTreeView::NodeLevel(const TVexlTreeNode *node)
{
    int level = 0;
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

int TVexlTreeView::NodeImageIndex(const TVexlTreeNode *node) const
{
    if (!node)
        return -1;
    // Selection wins over children here: a selected node with children gets picture 2, not 0.
    if (FBulletImages) {
        if (node->isSelected())
            return 2;
        return node->childCount() > 0 ? 0 : 1;
    }
    const QVariant v = node->data(0, node->isSelected() ? SelectedIndexRole : ImageIndexRole);
    // A selected node without a selected picture falls back to its ordinary one. With neither, -1
    // makes DrawImage draw nothing.
    if (node->isSelected() && !v.isValid())
        return node->data(0, ImageIndexRole).isValid() ? node->data(0, ImageIndexRole).toInt() : -1;
    return v.isValid() ? v.toInt() : -1;
}

QRect TVexlTreeView::NodeRect(TVexlTreeNode *node, const QRect &rowRect) const
{
    QRect r = rowRect;
    // Roots start one indent left of the margin. With margin 0, indent 19 and no scrolling, levels
    // 0, 1 and 2 start at -19, 0 and 19; the drawing then adds button size and indent, which puts
    // a root's picture at -19 + 5 + 19 = 5.
    r.setLeft(rowRect.left() - Ox + FLeftMargin + (NodeLevel(node) - 1) * FIndent);
    return r;
}

// ---- drawing

void TVexlTreeView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Qt declares drawRow const, but drawing the selected node moves and shows the in-place button
    // and calls handlers that take a changeable node.
    auto *self = const_cast<TVexlTreeView *>(this);
    TVexlTreeNode *node = itemFromIndex(index);
    if (!node)
        return;
    // The row starts at 0 across the viewport, since NodeRect applies the sideways offset itself.
    const QRect row(0, option.rect.top(), viewport()->width(), option.rect.height());
    painter->fillRect(row, ToQColor(FColor));
    self->MyCustomDrawItem(*painter, node, row);
}

void TVexlTreeView::MyCustomDrawItem(QPainter &painter, TVexlTreeNode *Node, const QRect &RowRect)
{
    QRect r = NodeRect(Node, RowRect);
    QRect buttonRect;
    // Fills buttonRect only for a node with children; the test before DrawExpandButton below
    // relies on the same condition.
    DrawLines(painter, r, Node, buttonRect);
    r.setLeft(r.left() + FExpandButtonSize + FIndent);
    DrawImage(painter, r, NodeImageIndex(Node));
    // The first picture's width is reserved even for a node without a picture, so texts on one
    // level line up. ContentWidth makes the same assumption.
    if (FImages && !FImages->Frames.isEmpty())
        r.setLeft(r.left() + FImages->Frames.first().width());

    const QString text = Node->text(0);
    const QFontMetrics fm(painter.font());
    if (Node->isSelected() && FHasButton && ImplaceButton) {
        // The button follows the selected node from within the painting, so after being hidden it
        // comes back when that row is next drawn. Its face starts 2 pixels before the text and is
        // 15 wider than it, figures that ContentWidth repeats.
        ImplaceButton->setGeometry(r.left() - 2, r.top(), fm.horizontalAdvance(text) + 15, r.height());
        ImplaceButton->SetCaption(text);
        // The canvas font's size and style.
        QFont bf = ImplaceButton->font();
        const QFont &cf = painter.font();
        if (cf.pixelSize() > 0)
            bf.setPixelSize(cf.pixelSize());
        else if (cf.pointSizeF() > 0)
            bf.setPointSizeF(cf.pointSizeF());
        bf.setBold(cf.bold());
        bf.setItalic(cf.italic());
        bf.setUnderline(cf.underline());
        bf.setStrikeOut(cf.strikeOut());
        if (bf != ImplaceButton->font())
            ImplaceButton->setFont(bf);
        QPalette pal = ImplaceButton->palette();
        pal.setColor(QPalette::ButtonText, Qt::red);
        pal.setColor(QPalette::WindowText, Qt::red);
        ImplaceButton->setPalette(pal);
        // Enabled unless the handler says otherwise.
        bool enabled = true;
        if (OnGetImplaceButtonState)
            OnGetImplaceButtonState(Node, enabled);
        ImplaceButton->setEnabled(enabled);
        ImplaceButton->show();
        ImplaceButton->update();
    }

    if (BeforeDrawText)
        BeforeDrawText(Node);
    // This rectangle, already shifted by the scrolling, is also what AfterNodeDrawn receives.
    const QRect textRect(r.left(), r.top(), fm.horizontalAdvance(text) + 4, r.height());
    if (Node->isSelected()) {
        painter.fillRect(textRect, palette().color(QPalette::Highlight));
        painter.setPen(palette().color(QPalette::HighlightedText));
    } else {
        painter.setPen(ToQColor(FFontColor));
    }
    painter.drawText(textRect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    if (AfterNodeDrawn)
        AfterNodeDrawn(Node, textRect);

    if (Node->childCount() > 0 && ShowButtons)
        DrawExpandButton(painter, buttonRect, Node);
}

void TVexlTreeView::DrawLines(QPainter &painter, const QRect &ARect, TVexlTreeNode *Node, QRect &ButtonRect)
{
    painter.setPen(QColor(Qt::gray));
    // The centre of the mark; ExpandButtonRect repeats this sum, and clicks miss the mark if the
    // two differ. For a level 1 node with indent 19 and left 0 it is 9 + 5 = 14, and the connector
    // runs from there to 24, where the picture starts.
    int x = ARect.left() + FIndent / 2 + 5;
    const int y = ARect.top() + ARect.height() / 2;
    const int size = FExpandButtonSize;
    painter.drawLine(x, y, ARect.left() + FIndent + size, y);
    painter.drawLine(x, y, x, ARect.top() - 1);
    QTreeWidgetItem *below = itemBelow(Node);
    // The line goes on down to the next row. The sibling test is needed for an expanded node,
    // where the row below is a child on a deeper level.
    if ((below && NodeLevel(below) == NodeLevel(Node)) || HasNextSibling(Node))
        painter.drawLine(x, y, x, ARect.bottom() + 1);
    if (Node->childCount() > 0) {
        // A minus, made a plus by the upright line while the node is closed. It is drawn even with
        // ShowButtons off; DrawExpandButton paints over it later when on.
        painter.drawLine(x - size + 2, y, x + size - 2, y);
        if (!Node->isExpanded())
            painter.drawLine(x, y - size + 2, x, y + size - 2);
        ButtonRect = QRect(QPoint(x - size, y - size), QPoint(x + size, y + size));
    }
    // Each step out moves one indent left, onto that ancestor's own line. From a level 2 node at x
    // = 33 the parent's line is at 14; it crosses this row only if the parent has a later sibling.
    for (QTreeWidgetItem *p = Node->parent(); p; p = p->parent()) {
        x -= FIndent;
        if (HasNextSibling(p))
            painter.drawLine(x, ARect.top(), x, ARect.bottom());
    }
}

void TVexlTreeView::DrawExpandButton(QPainter &painter, const QRect &ARect, TVexlTreeNode *Node)
{
    // The handler replaces the drawing of all three styles.
    if (OnCustomDrawExpandButton) {
        OnCustomDrawExpandButton(ARect, Node);
        return;
    }
    switch (FExpandButtonStyle) {
    case ebsNormal: {
        QRect r = ARect;
        // The tree's own marks are 2 * size + 1 wide and so odd. An even rectangle from another
        // caller grows by one pixel, so that the cross has a middle.
        if (r.width() % 2 == 0)
            r.adjust(0, 0, 1, 1);
        const QBrush old = painter.brush();
        painter.setBrush(Qt::white);
        painter.setPen(QColor(Qt::gray));
        // The frame on the rectangle's own pixels (a stroked rectangle would reach one further).
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        const int cx = r.left() + r.width() / 2, cy = r.top() + r.height() / 2;
        painter.setPen(Qt::black);
        painter.drawLine(r.left() + 2, cy, r.right() - 2, cy);
        if (!Node->isExpanded())
            painter.drawLine(cx, r.top() + 2, cx, r.bottom() - 2);
        painter.setBrush(old);
        break;
    }
    case ebsBitmap: {
        // Picture 0 serves when no handler chooses; an index outside the list draws nothing.
        int index = 0;
        if (OnGetExpandBtnImageIndex)
            OnGetExpandBtnImageIndex(Node, index);
        if (FImages && index >= 0 && index < FImages->Frames.size()) {
            const QImage &img = FImages->Frames.at(index);
            painter.drawImage(ARect.center() - QPoint(img.width() / 2, img.height() / 2), img);
        }
        break;
    }
    case ebsBtnFace: {
        QStyleOptionButton opt;
        opt.rect = ARect;
        opt.state = QStyle::State_Enabled | (Node->isExpanded() ? QStyle::State_Sunken : QStyle::State_Raised);
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, &painter, this);
        break;
    }
    }
}

void TVexlTreeView::DrawImage(QPainter &painter, const QRect &NodeRect, int ImageIndex)
{
    if (!FImages || ImageIndex < 0 || ImageIndex >= FImages->Frames.size())
        return;
    const QImage &img = FImages->Frames.at(ImageIndex);
    // Centred in height: a 16 pixel picture in a 20 pixel row starts 10 - 8 = 2 pixels below its
    // top.
    painter.drawImage(NodeRect.left(), NodeRect.top() + NodeRect.height() / 2 - img.height() / 2, img);
}

QRect TVexlTreeView::ExpandButtonRect(TVexlTreeNode *node) const
{
    if (!node || node->childCount() == 0)
        return QRect();
    // Empty for a node inside a closed parent. Only the vertical place is taken from Qt; the
    // horizontal one comes from NodeRect, as in the drawing.
    const QRect vr = visualItemRect(node);
    if (vr.isEmpty())
        return QRect();
    const QRect r = NodeRect(node, QRect(0, vr.top(), viewport()->width(), vr.height()));
    const int x = r.left() + FIndent / 2 + 5, y = r.top() + r.height() / 2, size = FExpandButtonSize;
    return QRect(QPoint(x - size, y - size), QPoint(x + size, y + size));
}

// ---- scrolling, wheel, mouse

int TVexlTreeView::ContentWidth() const
{
    const QFontMetrics fm(viewport()->font());
    const int picture = FImages && !FImages->Frames.isEmpty() ? FImages->Frames.first().width() : 0;
    int widest = 0;
    // The same steps as the drawing, with no sideways offset.
    const std::function<void(const QTreeWidgetItem *, int)> reach = [&](const QTreeWidgetItem *node, int level) {
        // A hidden node takes its whole branch out of the measure.
        if (node->isHidden())
            return;
        // At level 1 with the defaults and a 16 pixel picture the text starts at 0 + 5 + 19 + 16 =
        // 40. A caption 100 wide then reaches 144, or 153 with the button.
        const int text = FLeftMargin + (level - 1) * FIndent + FExpandButtonSize + FIndent + picture;
        const int advance = fm.horizontalAdvance(node->text(0));
        widest = qMax(widest, text + advance + 4);
        // Counted for each shown node, not just the selected one, so that moving the selection
        // does not change the width.
        if (FHasButton)
            widest = qMax(widest, text - 2 + advance + 15);
        if (node->isExpanded())
            for (int i = 0; i < node->childCount(); ++i)
                reach(node->child(i), level + 1);
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        reach(topLevelItem(i), 0);
    return widest;
}

void TVexlTreeView::updateGeometries()
{
    // Resizing the section can lead Qt back into this method; the flag sends such a nested call
    // straight to the base.
    if (!FSizingContent) {
        FSizingContent = true;
        // At least the viewport's width: in a view of 200, content of 153 gives a column of 200
        // and content of 300 one of 300.
        const int width = qMax(viewport()->width(), ContentWidth());
        if (header()->sectionSize(0) != width)
            header()->resizeSection(0, width);
        FSizingContent = false;
    }
    // The base comes last, as it works out the scroll ranges from the column width just set.
    QTreeWidget::updateGeometries();
}

void TVexlTreeView::ContentChanged()
{
    // Adding 500 nodes in one go queues a single measuring, which matters because ContentWidth
    // walks all the open branches.
    if (FContentPending)
        return;
    FContentPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the measuring, so that a change arriving meanwhile can queue another.
            FContentPending = false;
            updateGeometries();
        },
        Qt::QueuedConnection);
}

void TVexlTreeView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const int sideways = horizontalScrollBar()->value();
    QTreeWidget::scrollTo(index, hint);
    horizontalScrollBar()->setValue(sideways);
}

void TVexlTreeView::scrollContentsBy(int dx, int dy)
{
    QTreeWidget::scrollContentsBy(dx, dy);
    // Rows move away under the button, so it is hidden until the selected row is drawn again; if
    // that row has left the view, it stays hidden.
    if (dy != 0 && ImplaceButton)
        ImplaceButton->hide();
}

void TVexlTreeView::NodeExpanded(QTreeWidgetItem *)
{
    ContentChanged();
    if (ImplaceButton)
        ImplaceButton->hide();
    // At the left edge the scroll bar's value may not change and so sends no signal; offset and
    // repaint are done here directly.
    if (horizontalScrollBar()->value() == 0) {
        Ox = 0;
        viewport()->update();
    }
}

void TVexlTreeView::wheelEvent(QWheelEvent *event)
{
    QTreeWidget::wheelEvent(event);
    QTreeWidgetItem *current = currentItem();
    if (!current || !current->isSelected())
        return;
    const int delta = event->angleDelta().y();
    // After the normal scrolling the selection moves one node per wheel event. A purely sideways
    // turn has a delta of 0 and moves nothing, nor does a turn past the first or last node.
    QTreeWidgetItem *target = delta < 0 ? itemBelow(current) : (delta > 0 ? itemAbove(current) : nullptr);
    if (target) {
        setCurrentItem(target);
        setFocus();
    }
}

void TVexlTreeView::mousePressEvent(QMouseEvent *event)
{
    // The drawn mark opens and closes its node, as the platform's button would.
    if (event->button() == Qt::LeftButton) {
        QTreeWidgetItem *node = itemAt(event->position().toPoint());
        // Two pixels of slack on each side: the default 11 pixel mark answers over 15, the
        // bullets' 3 pixel one over 7.
        const QRect mark = ExpandButtonRect(node).adjusted(-2, -2, 2, 2);
        if (node && mark.contains(event->position().toPoint())) {
            // Returning without the base leaves the current node and the selection as they were.
            node->setExpanded(!node->isExpanded());
            return;
        }
    }
    QTreeWidget::mousePressEvent(event);
}

void TVexlTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton && VexlButtonHooks::ChooseColorOnRightClick) {
        // The hook is given the present colour; getting the same one back causes no repaint.
        const TColor chosen = VexlButtonHooks::ChooseColorOnRightClick(FColor);
        if (chosen != FColor)
            SetColor(chosen);
    }
}

void TVexlTreeView::changeEvent(QEvent *event)
{
    QTreeWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // Sets the text colour anew at each change of state, and ApplyColors carries it into the
        // palette.
        FFontColor = isEnabled() ? clBlack : clGray;
        ApplyColors();
    } else if (event->type() == QEvent::FontChange) {
        // Text widths depend on the font, so the column is measured again.
        updateGeometries();
    }
}

// ---- keys and the recorder

void TVexlTreeView::keyPressEvent(QKeyEvent *event)
{
    if (!Loading && isVisible() && focusPolicy() != Qt::NoFocus && !Designing) {
        // The key as pressed, then the character it typed (the character carries its own case).
        AppendRecordedQtKey(event->key(), event->modifiers(), KeysBuffer);
        // Recording comes before OnKeyDown, so keys which that handler takes are in the buffer
        // too.
        const QString text = event->text();
        if (text.size() == 1 && text.at(0).isPrint())
            AppendRecordedChar(text.at(0), 0, KeysBuffer);
    }
    if (OnKeyDown && OnKeyDown(event)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F4) {
        if (VexlTreeHooks::ExecuteTree)
            VexlTreeHooks::ExecuteTree(this);
        // Accepted even with no hook set, so the key does not travel on to the parent widget.
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F5) {
        if (VexlTreeHooks::FindTreeNext)
            VexlTreeHooks::FindTreeNext(this);
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void TVexlTreeView::focusOutEvent(QFocusEvent *event)
{
    QTreeWidget::focusOutEvent(event);
    // Another window taking the activation is not leaving the tree: its keys go on in one line. Its
    // own window closing is.
    if ((event->reason() == Qt::ActiveWindowFocusReason && !WindowGoing(this)) || KeysBuffer.isEmpty() || Loading)
        return;
    if (ScriptRecording && !OwnerFormName(this).isEmpty()) {
        QString line;
        // The text put into line opens the call and its first quote; the name, keys and hint
        // follow as quoted arguments.
        RecordExecuteFormLine(this, line);
        QString hint = toolTip();
        hint.remove(QLatin1Char('&'));
        hint.remove(QLatin1Char('#'));
        AppendRecorderLine(line + objectName() + QStringLiteral("', '") + KeysBuffer + QStringLiteral("', '") + hint +
                           QStringLiteral("');"));
    }
    // Emptied even if nothing was recorded, so that old keys do not turn up in a later line. The
    // early return above keeps them.
    KeysBuffer.clear();
}
