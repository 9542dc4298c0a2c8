/*
 * Presents a menu as a tree of commands, either in a window of its own or with its panels docked
 * into a main window. A builder callback fills the tree; each node carries an object to run or,
 * for a group, none. The saved state is matched by node text, so it can only be restored once the
 * nodes exist. Double clicks, Enter and right clicks end in one helper that triggers the node's
 * action. While the panels are docked, the holder stops laying them out in its own client area. In
 * translation mode the nodes become editable, and OK writes their captions through the persistence
 * writer.
 */
#include "VexlMenuTree.h"

#include "Globals.h"
#include "MessageDialog.h"
#include "SettingsFiles.h"
#include "TranslationStore.h"
#include "Trace.h"
#include "VexlActionMenuBar.h"
#include "VexlButtons.h"
#include "VexlImageSource.h"
#include "VexlMainWnd.h"
#include "VexlPanels.h"
#include "VexlTitleBar.h"
#include "VexlTranslationEditors.h"

#include <QAction>
#include <QDir>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>

namespace {
// Column 0 of a node holds its command object under this role. A node without one counts as a
// group when the tree state is loaded and saved.
constexpr int DataRole = Qt::UserRole + 1;

QString withoutAmps(QString s)
{
    // Removes every ampersand, not just the accelerator mark: "Save && Exit" becomes "Save  Exit",
    // with two blanks.
    return s.remove(QLatin1Char('&'));
}

// A node's text as it stands in the state file, as a key or as a value. A text the file cannot hold
// as it stands ("Rapoarte = lunare", blanks around it) is kept percent-encoded behind a "%", and so
// is a text that begins with "%", so that no two texts share an entry.
QString stateName(const QString &text)
{
    // The text is tested as key and as value at once, because SaveTree uses it both ways: as a key
    // under VisibleNodes and as the value of Selected. "Rapoarte = lunare" comes out as
    // "%Rapoarte%20%3D%20lunare". LoadTree never decodes; it encodes the node's text the same way
    // and compares, so both sides must go through this function.
    if (!text.startsWith(QLatin1Char('%')) && IniFile::writeProblem(QString(), text, text).isEmpty())
        return text;
    return QLatin1Char('%') + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QList<QTreeWidgetItem *> allNodes(QTreeWidget *tree)
{
    // The list is complete before a caller touches the tree, so callers may expand, rename or
    // select nodes while walking it. Parents come before their children.
    QList<QTreeWidgetItem *> out;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        out << *it;
    return out;
}

TVexlGlassButton *glassButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new TVexlGlassButton(parent);
    b->setObjectName(name);
    b->SetCaption(caption);
    return b;
}

TVexlPanel *panel(QWidget *parent, const QString &name)
{
    auto *p = new TVexlPanel(parent);
    p->setObjectName(name);
    return p;
}
} // namespace

// ---------------------------------------------------------------- splitter

TVexlSplitter::TVexlSplitter(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Split"));
    setFixedWidth(2);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(clGray));
    setPalette(pal);
    setCursor(Qt::SplitHCursor);
}

void TVexlSplitter::SetBottomAligned()
{
    // The constructor fixed the width at 2, which set both the minimum and the maximum; both are
    // released here, or the horizontal bar would stay 2 pixels wide.
    m_bottom = true;
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
    setFixedHeight(3);
    setCursor(Qt::SplitVCursor);
}

void TVexlSplitter::FollowControl()
{
    // Geometry is relative to the parent, so the positions below only make sense while the
    // splitter and its control are siblings. During docking the two change parents one after the
    // other.
    if (!Control || parentWidget() != Control->parentWidget())
        return;
    if (m_bottom)
        setGeometry(Control->x(), Control->y() - height(), Control->width(), height());
    else if (m_right)
        setGeometry(Control->x() - width(), Control->y(), width(), Control->height());
    else
        setGeometry(Control->x() + Control->width(), Control->y(), width(), Control->height());
}

void TVexlSplitter::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_down = true;
        // Global coordinates are kept so that the distance does not depend on where the splitter
        // itself stands. The control is not resized during the drag, only once on release.
        m_pressX = event->globalPosition().toPoint().x();
        m_pressY = event->globalPosition().toPoint().y();
    }
}

void TVexlSplitter::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_down)
        return;
    m_down = false;
    if (!Control)
        return;
    if (m_bottom) {
        const int dy = event->globalPosition().toPoint().y() - m_pressY;
        // Dragging up gives a negative dy and a taller control: height 200 with dy -30 becomes
        // 230. The top is then moved so that the bottom edge stays put, also when MinSize takes
        // over.
        const int h = qMax(MinSize, Control->height() - dy);
        Control->setGeometry(Control->x(), Control->y() + Control->height() - h, Control->width(), h);
    } else if (m_right) {
        const int dx = event->globalPosition().toPoint().x() - m_pressX;
        // The mirror case of a control on the right: dragging left widens it, and x is recomputed
        // so that its right edge does not move.
        const int w = qMax(MinSize, Control->width() - dx);
        Control->setGeometry(Control->x() + Control->width() - w, Control->y(), w, Control->height());
    } else {
        const int dx = event->globalPosition().toPoint().x() - m_pressX;
        Control->resize(qMax(MinSize, Control->width() + dx), Control->height());
    }
    // The splitter is put back against the control's new edge before the callback runs, so OnMoved
    // sees the final layout.
    FollowControl();
    if (OnMoved)
        OnMoved();
}

// ---------------------------------------------------------------- node helpers

QString MenuTreeStateName(int moduleId, bool liste)
{
    // Module 5 gives "VXLMenuListe_5" with liste set and "VXLMenuDate_5" without it, so the two
    // trees of a module keep separate states.
    return QStringLiteral("VXLMenu") + (liste ? QStringLiteral("Liste") : QStringLiteral("Date")) + QLatin1Char('_') +
           QString::number(moduleId);
}

QObject *MenuNodeData(const QTreeWidgetItem *node)
{
    // A null node and a node whose role was never set both give nullptr, so callers can pass
    // currentItem() unchecked.
    return node ? node->data(0, DataRole).value<QObject *>() : nullptr;
}

void SetMenuNodeData(QTreeWidgetItem *node, QObject *data)
{
    // The variant holds a bare pointer: the node neither owns the object nor notices its
    // destruction.
    if (node)
        node->setData(0, DataRole, QVariant::fromValue<QObject *>(data));
}

bool MenuNodeVisible(const QTreeWidgetItem *node)
{
    if (!node)
        return false;
    // Only the ancestors count. A top-level node is therefore visible whatever its own state, and
    // a node scrolled out of view still passes.
    for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        if (!p->isExpanded())
            return false;
    return true;
}

void RunMenuNodeCommand(QObject *data)
{
    // The object may be the action itself or a menu bar item that refers to one. Null, another
    // type or an item without an action does nothing.
    if (auto *action = qobject_cast<QAction *>(data))
        action->trigger();
    else if (auto *item = qobject_cast<TVexlActionClientItem *>(data))
        if (item->Action())
            item->Action()->trigger();
}

// ---------------------------------------------------------------- holder

TTreeHolder::TTreeHolder(QWidget *owner) : TVexlDBEditForm(owner)
{
    setObjectName(QStringLiteral("TreeHolder"));
    SetTag(990);
    SetColor(clOther);
    setMaximumSize(832, 832);
    // Never narrower than 100 (which also keeps the data-entry base's own minimum off the holder).
    setMinimumSize(100, 50);
    QFont f(QStringLiteral("Tahoma"));
    f.setBold(true);
    setFont(f);
    SetVisibleTitleBar(false);
    SetVisibleLabelInfo(false);
    SetAlphaBlendValue(150);

    PTopX = panel(this, QStringLiteral("PTopX"));
    PTop = panel(this, QStringLiteral("PTop"));
    PMenuTree = panel(this, QStringLiteral("PMenuTree"));
    PMenuTree->resize(377, 400);
    Split = new TVexlSplitter(this);
    // From here on the splitter resizes PMenuTree and takes its position from it; both must keep
    // the same parent.
    Split->Control = PMenuTree;

    PTitlu = panel(PMenuTree, QStringLiteral("PTitlu"));
    PTitlu->setVisible(false);
    BCollapse = glassButton(PTitlu, QStringLiteral("BCollapse"), QString());
    BCollapse->setToolTip(QStringLiteral("Collapse"));
    BExpand = glassButton(PTitlu, QStringLiteral("BExpand"), QString());
    BExpand->setToolTip(QStringLiteral("Expand"));
    PDist = panel(PMenuTree, QStringLiteral("PDist"));
    PTrad = panel(PMenuTree, QStringLiteral("PTrad"));
    PTrad->setVisible(false);
    Panel10 = panel(PTrad, QStringLiteral("Panel10"));
    Panel1 = panel(PMenuTree, QStringLiteral("Panel1"));
    Panel1->setVisible(false);
    BGenLex = glassButton(Panel10, QStringLiteral("BGenLex"), QStringLiteral("Lexicon"));
    BGenLex->setVisible(false);
    BTrad = glassButton(Panel10, QStringLiteral("BTrad"), QStringLiteral("Traduc"));
    BOk = glassButton(Panel10, QStringLiteral("BOk"), QStringLiteral("OK"));
    VexlGlassButton1 = glassButton(Panel10, QStringLiteral("VexlGlassButton1"), QStringLiteral("Renunt"));

    MenuTree = new TVexlTreeView(PMenuTree);
    MenuTree->setObjectName(QStringLiteral("MenuTree"));
    MenuTree->setFrameShape(QFrame::NoFrame);
    MenuTree->SetIndent(5);
    MenuTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A translator renames the selected node through the tree's in-place button.
    MenuTree->OnImplaceBtnClick = [this](QObject *) { MenuTree1ImplaceBtnClick(); };
    // With this policy Qt delivers right-button presses to the widget instead of opening a context
    // menu, and eventFilter turns them into MenuTreeRightClick.
    MenuTree->setContextMenuPolicy(Qt::PreventContextMenu);
    MenuTree->installEventFilter(this);
    // The tree records the Enter first: the command it runs may take the focus away, and the
    // recorder line written on leaving holds the key that ran it.
    MenuTree->OnKeyDown = [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            return false;
        // The Enter that ends a translator's caption edit is the editor's: the node stays as it is.
        if (!MenuTree->Editing())
            MenuTreeKeyEnter();
        return true;
    };
    MenuTree->viewport()->installEventFilter(this);
    PMenuTree->installEventFilter(this);
    PTitlu->installEventFilter(this);

    connect(MenuTree, &QTreeWidget::itemDoubleClicked, this, [this] { MenuTreeDblClick(); });
    // By the time this signal arrives the tree already reports the new current node, so redrawing
    // both gives the old one its plain picture back. Either may be null, which updateNodeImage
    // accepts.
    connect(MenuTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *now, QTreeWidgetItem *before) {
        updateNodeImage(before);
        updateNodeImage(now);
    });
    connect(MenuTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *n) { updateNodeImage(n); });
    connect(BCollapse, &QAbstractButton::clicked, this, [this] { BCollapseClick(BCollapse); });
    connect(BExpand, &QAbstractButton::clicked, this, [this] { BCollapseClick(BExpand); });
    connect(BTrad, &QAbstractButton::clicked, this, [this] { BTradClick(); });
    connect(BGenLex, &QAbstractButton::clicked, this, [this] { BGenLexClick(); });
    connect(BOk, &QAbstractButton::clicked, this, [this] { BOkClick(); });
    // Leaves with 2 and writes nothing, where BOkClick ends with 1.
    connect(VexlGlassButton1, &QAbstractButton::clicked, this, [this] { done(2); });

    // OnCreate: the scroll-bar width and the hidden tooltip that double clicks reach the tree through.
    WScroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The tooltip's parent is the owner, not the holder, so Qt would not delete it among the
    // holder's children; the destructor does that itself.
    WTXT = new TToolTipFrm(owner);
    WTXT->setObjectName(QStringLiteral("WTXT"));
    WTXT->Master = MenuTree;
    MsgLabel = WTXT->MsgLabel;
    MsgLabel->move(MsgLabel->x(), 1);
    WTXT->resize(WTXT->width(), MsgLabel->height() + 2);
    WTXT->hide();
    WTXT->installEventFilter(this);
    MsgLabel->installEventFilter(this);

    // 377 for the tree panel plus 2 for the splitter.
    resize(377 + 2, 500);
    layoutHolder();
}

TTreeHolder::~TTreeHolder()
{
    // Panels docked in the main window come back, so that they go with the holder.
    UnhookTreeHolder();
    // The tooltip is a window of the owner's and goes with the holder. The holder stops filtering it
    // first: its label's destruction would otherwise reach eventFilter with the tooltip half destroyed.
    TToolTipFrm *tip = WTXT.data();
    WTXT = nullptr;
    if (MsgLabel)
        MsgLabel->removeEventFilter(this);
    MsgLabel = nullptr;
    if (tip) {
        tip->removeEventFilter(this);
        delete tip;
    }
}

QWidget *TTreeHolder::ownerMainWindow() const
{
    // Gives nullptr when the parent is some other widget; the translation handlers check for that.
    return qobject_cast<TVexlMainWnd *>(parentWidget());
}

void TTreeHolder::SetAlphaBlendValue(int value)
{
    FAlphaBlendValue = qBound(0, value, 255);
    // With blending off the window is opaque but the value is still remembered. With it on, 150
    // gives an opacity of about 0.59.
    setWindowOpacity(FAlphaBlend ? FAlphaBlendValue / 255.0 : 1.0);
}

void TTreeHolder::MakeTree()
{
    if (OnMakeTree)
        OnMakeTree(MenuTree);
    // The pictures come last because they depend on whether a node has children, which is settled
    // only when the builder has finished.
    for (QTreeWidgetItem *n : allNodes(MenuTree))
        updateNodeImage(n);
}

int TTreeHolder::ShowTreeHolder(const TMakeTreeEvent &makeLexTree)
{
    MenuTree->clear();
    // A builder passed in replaces OnMakeTree for this one call and gets the same pass over the
    // pictures afterwards.
    if (makeLexTree) {
        makeLexTree(MenuTree);
        for (QTreeWidgetItem *n : allNodes(MenuTree))
            updateNodeImage(n);
    } else {
        MakeTree();
    }
    // Changing a window flag makes Qt hide the window, so this has to come before it is shown. The
    // modeless way returns 0 at once; translation mode returns the dialog's result.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (TranslationEditMode)
        return ExecTranslationDialog(this);
    show();
    return 0;
}

void TTreeHolder::HookTreeHolder(QWidget *aParent, bool poLeft)
{
    Q_UNUSED(poLeft);
    if (!aParent)
        return;
    MenuTree->clear();
    MakeTree();
    // In a main window the tree fills only the band between GetChildrenTop and GetChildrenBott. If
    // that bottom is not below the top, the parent's full height is the limit; any other parent is
    // filled from 0 to its height.
    int top = 0;
    int bottom = aParent->height();
    if (auto *main = qobject_cast<TVexlMainWnd *>(aParent)) {
        top = qMax(main->contentsRect().top(), main->GetChildrenTop());
        if (main->GetChildrenBott() > top)
            bottom = main->GetChildrenBott();
    }
    for (QWidget *w : {static_cast<QWidget *>(PMenuTree), static_cast<QWidget *>(Split), static_cast<QWidget *>(PTop),
                       static_cast<QWidget *>(PTopX)}) {
        // Qt hides a widget when its parent changes, hence the show() after each move. The tree
        // and its buttons travel along as children of PMenuTree, and the event filters stay in
        // place.
        w->setParent(aParent);
        w->show();
    }
    PMenuTree->setGeometry(PMenuTree->x() < 0 ? 0 : PMenuTree->x(), top, PMenuTree->width(), qMax(0, bottom - top));
    PTopX->move(PTopX->x(), PMenuTree->y());
    PTop->move(PTop->x(), PMenuTree->y());
    Split->setGeometry(PMenuTree->x() + PMenuTree->width(), PMenuTree->y(), Split->width(), PMenuTree->height());
    // The tree takes its parent's colour.
    MenuTree->SetColor(FromQColor(aParent->palette().color(QPalette::Window)));
    // Both go to the bottom of the stacking order, so the parent's other children are drawn above
    // them where they overlap.
    PMenuTree->lower();
    Split->lower();
    MenuTree->horizontalScrollBar()->setValue(0);
    // From now on layoutHolder returns at once; otherwise a resize of the holder would position
    // the docked panels by its own client area.
    m_docked = true;
    layoutTreePanel();
}

void TTreeHolder::UnhookTreeHolder()
{
    if (!m_docked)
        return;
    // Cleared before layoutHolder is called, which does nothing while the flag is set.
    m_docked = false;
    for (QWidget *w : {static_cast<QWidget *>(PMenuTree), static_cast<QWidget *>(Split), static_cast<QWidget *>(PTop),
                       static_cast<QWidget *>(PTopX)})
        if (w)
            w->setParent(this);
    layoutHolder();
}

void TTreeHolder::LoadTree(int moduleId, bool liste)
{
    const std::unique_ptr<IniFile> ini = OpenExeIni(MenuTreeStateName(moduleId, liste));
    if (!ini || !ini->loaded())
        return;
    const QString selected = ini->readString(QStringLiteral("MenuTree"), QStringLiteral("Selected"));
    PMenuTree->resize(ini->readInteger(QStringLiteral("MenuTree"), QStringLiteral("Width"), 300), PMenuTree->height());
    // A hidden panel receives its resize event only when it is shown, so the splitter is moved
    // here without waiting for eventFilter.
    Split->FollowControl();
    for (QTreeWidgetItem *n : allNodes(MenuTree)) {
        const bool group = !MenuNodeData(n);
        // Only groups that are not yet both open and reachable need work. Entries are found by
        // text, so groups with the same caption share one entry and open together.
        if (group && (!MenuNodeVisible(n) || !n->isExpanded()) &&
            ini->readString(QStringLiteral("VisibleNodes"), stateName(n->text(0)), QStringLiteral("0")) == QLatin1String("1")) {
            for (QTreeWidgetItem *p = n; p; p = p->parent())
                p->setExpanded(true);
        }
        // Every node with the saved text matches, so with equal captions the last one in tree
        // order stays current. Its ancestors are opened, but the node itself is not.
        if (!selected.isEmpty() && stateName(n->text(0)) == selected) {
            for (QTreeWidgetItem *p = n->parent(); p; p = p->parent())
                p->setExpanded(true);
            MenuTree->setCurrentItem(n);
            MenuTree->scrollToItem(n);
        }
    }
}

void TTreeHolder::SaveTree(int moduleId, bool liste)
{
    // An empty tree has nothing to record, and returning here keeps the state saved earlier from
    // being erased.
    if (MenuTree->topLevelItemCount() == 0)
        return;
    const std::unique_ptr<IniFile> ini = OpenExeIni(MenuTreeStateName(moduleId, liste));
    // Old entries go first, or a group closed since the last save would still have its "1" and
    // open again.
    for (const QString &s : ini->sections())
        ini->eraseSection(s);
    if (QTreeWidgetItem *sel = MenuTree->currentItem())
        ini->writeString(QStringLiteral("MenuTree"), QStringLiteral("Selected"), stateName(sel->text(0)));
    ini->writeInteger(QStringLiteral("MenuTree"), QStringLiteral("Width"), PMenuTree->width());
    // An open group under a closed parent is not recorded. LoadTree opens all ancestors of a
    // recorded group, so an entry for it would open the parent the user had closed.
    for (QTreeWidgetItem *n : allNodes(MenuTree))
        if (!MenuNodeData(n) && MenuNodeVisible(n) && n->isExpanded())
            ini->writeString(QStringLiteral("VisibleNodes"), stateName(n->text(0)), QStringLiteral("1"));
    if (!ini->save())
        TraceLine(QStringLiteral("SaveTree %1: %2").arg(ini->path(), ini->lastError()));
}

void TTreeHolder::FindAction(QObject *act)
{
    // If the current node already runs this action the selection stays, even when an earlier node
    // carries the same one; the search below stops at the first match.
    if (!act || MenuNodeData(MenuTree->currentItem()) == act)
        return;
    for (QTreeWidgetItem *n : allNodes(MenuTree))
        if (MenuNodeData(n) == act) {
            for (QTreeWidgetItem *p = n->parent(); p; p = p->parent())
                p->setExpanded(true);
            MenuTree->setCurrentItem(n);
            MenuTree->scrollToItem(n);
            return;
        }
}

// ---------------------------------------------------------------- commands

void TTreeHolder::hideToolTip()
{
    if (WTXT)
        WTXT->hide();
}

void TTreeHolder::makeTop(QTreeWidgetItem *node)
{
    // Scrolling to an item also makes Qt open its closed ancestors, which is why callers use this
    // for nodes that MenuNodeVisible rejects.
    if (node)
        MenuTree->scrollToItem(node, QAbstractItemView::PositionAtTop);
}

void TTreeHolder::MenuTreeDblClick()
{
    hideToolTip();
    QTreeWidgetItem *sel = MenuTree->currentItem();
    // Nodes with children are left to the tree's own double-click handling, and in translation
    // mode no command is run from here. An empty group passes this test but has no data, so
    // nothing happens.
    if (!sel || TranslationEditMode || sel->childCount() > 0)
        return;
    if (QObject *data = MenuNodeData(sel))
        RunMenuNodeCommand(data);
}

void TTreeHolder::MenuTreeKeyEnter()
{
    QTreeWidgetItem *sel = MenuTree->currentItem();
    // Enter toggles a branch and brings it to the top so that its children have room below; on a
    // leaf it acts like a double click.
    if (sel && sel->childCount() > 0) {
        sel->setExpanded(!sel->isExpanded());
        makeTop(sel);
        return;
    }
    MenuTreeDblClick();
}

void TTreeHolder::MenuTreeRightClick(const QPoint &viewportPoint)
{
    QTreeWidgetItem *node = MenuTree->itemAt(viewportPoint);
    // A press on empty space leaves the current node as it was, and the rest of the method then
    // acts on that one.
    if (node)
        MenuTree->setCurrentItem(node);
    QTreeWidgetItem *sel = MenuTree->currentItem();
    if (!sel)
        return;
    if (sel->childCount() > 0)
        sel->setExpanded(!sel->isExpanded());
    else if (QObject *data = MenuNodeData(sel))
        RunMenuNodeCommand(data);
    if (!MenuNodeVisible(sel))
        makeTop(sel);
}

void TTreeHolder::BCollapseClick(QObject *sender)
{
    // Clicking the button may have taken the focus, so it goes back to the tree even when no node
    // is current.
    MenuTree->setFocus();
    QTreeWidgetItem *sel = MenuTree->currentItem();
    if (!sel)
        return;
    // The first button opens the whole branch, the second closes it.
    if (sender == BCollapse)
        MenuTree->expandRecursively(MenuTree->indexFromItem(sel));
    else
        sel->setExpanded(false);
    if (!MenuNodeVisible(sel))
        makeTop(sel);
}

void TTreeHolder::TitleClick()
{
    hideToolTip();
}

void TTreeHolder::TitleDblClick()
{
    // Each double click adds 50 and wraps: 150, 200, 250, then 300 % 255 = 45 raised to 50, then
    // 100 and 150 again. The floor of 50 keeps the window from vanishing.
    SetAlphaBlendValue(qMax(50, (FAlphaBlendValue + 50) % 255));
}

int TTreeHolder::NodeImageIndex(const QTreeWidgetItem *node, bool selected)
{
    // Being current outranks the node's kind: 2 for the current node, 1 for a leaf, 0 for a node
    // with children or for null.
    if (selected)
        return 2;
    return node && node->childCount() == 0 ? 1 : 0;
}

void TTreeHolder::updateNodeImage(QTreeWidgetItem *node)
{
    if (!node || !ImageLibrary)
        return;
    TVexlImageList *list = ImageLibrary->ImageList(QStringLiteral("BulineImgList"));
    if (!list)
        return;
    const int i = NodeImageIndex(node, node == MenuTree->currentItem());
    // If the list has too few frames, the node keeps the icon it had.
    if (i < list->Frames.size())
        node->setIcon(0, QIcon(QPixmap::fromImage(list->Frames.at(i))));
}

// ---------------------------------------------------------------- translation

void TTreeHolder::BTradClick()
{
    RunWithLexicon(
        [this](QObject *, const TVexlLexicon &lexicon) {
            for (QTreeWidgetItem *n : allNodes(MenuTree)) {
                // The ampersands are dropped before the lookup so that an accelerator does not
                // hide a match. Captions the lexicon does not know stay as they are, and nothing
                // is stored until OK.
                const QString key = LexiconKey(withoutAmps(n->text(0)));
                const auto it = lexicon.LexTbl.constFind(key);
                if (!key.isEmpty() && it != lexicon.LexTbl.constEnd())
                    n->setText(0, it.value());
            }
        },
        this);
}

void TTreeHolder::BGenLexClick()
{
    GenerateLexicon();
}

void TTreeHolder::BOkClick()
{
    auto *main = qobject_cast<TVexlMainWnd *>(ownerMainWindow());
    if (main) {
        try {
            QDir().mkpath(MultilangLanguageFolder(CurrentLanguage));
            // The path is set before the writer is requested, and the writer is flushed and then
            // released on success; the error branch releases it too.
            TVexlPersistenceTrad::SetPersistencePath(main->objectName());
            IVexlWriter *w = TVexlPersistenceTrad::GetWriter();
            for (QTreeWidgetItem *n : allNodes(MenuTree)) {
                QObject *data = MenuNodeData(n);
                if (!data)
                    continue;
                // A node whose designed caption is unknown has no key of its own: it is left out.
                const QString designed = main->MenuOrigCaption(data);
                if (designed.isEmpty())
                    continue;
                // The key is built from the designed caption, not the displayed one: a node
                // designed as "Reports" and now reading "Rapoarte" is written as "Item.Reports"
                // with "Rapoarte". Renaming a node again therefore keeps its key.
                w->WriteProperty(QStringLiteral("Item.") + designed, 1, withoutAmps(n->text(0)));
            }
            w->Flush();
            TVexlPersistenceTrad::ReleaseWriter();
        } catch (const std::exception &e) {
            TVexlPersistenceTrad::ReleaseWriter();
            ShowErrorMessage(QString::fromUtf8(e.what()));
            // Returning here skips done(1), so the dialog is not closed and the translator's
            // captions remain in the tree.
            return;
        }
        // Reached only after all captions were written and the writer was released.
        main->SolveComponents(false, nullptr);
    }
    done(1);
}

void TTreeHolder::MenuTree1ImplaceBtnClick()
{
    auto *main = qobject_cast<TVexlMainWnd *>(ownerMainWindow());
    QTreeWidgetItem *sel = MenuTree->currentItem();
    if (!main || !sel)
        return;
    const QString old = sel->text(0);
    // A stand-in component of the main window carries the caption into the property editor.
    QObject temp(main);
    temp.setObjectName(QStringLiteral("TempMenuItem"));
    QString answer = old;
    EditPropertyTranslation(&temp, 1, old, answer, main->MenuOrigCaption(MenuNodeData(sel)), true);
    answer = withoutAmps(answer);
    sel->setText(0, answer);
    // Every node with exactly the old text gets the new one, so a caption used in several menus is
    // translated once.
    if (answer != old)
        for (QTreeWidgetItem *n : allNodes(MenuTree))
            if (n->text(0) == old)
                n->setText(0, answer);
}

// ---------------------------------------------------------------- look and events

void TTreeHolder::DoShow()
{
    TVexlDBEditForm::DoShow();
    if (TranslationEditMode) {
        FAlphaBlend = false;
        // Clearing the flag alone does not touch the window; this call applies the full opacity
        // while keeping the stored value.
        SetAlphaBlendValue(FAlphaBlendValue);
        PTrad->setVisible(true);
        MenuTree->ShowButtons = true;
        MenuTree->SetHasButton(true);
        MenuTree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
        // Tree items are not editable by default, so the edit triggers set above would have no
        // effect without this flag.
        for (QTreeWidgetItem *n : allNodes(MenuTree))
            n->setFlags(n->flags() | Qt::ItemIsEditable);
        const int mainWidth = MainForm ? MainForm->width() : width() + 100;
        // The width leaves 100 free beside the main window but stays within the maximum of 832: a
        // main window 1200 wide gives 832, one 700 wide gives 600. Without a main form the present
        // width is kept.
        setGeometry(100, y(), qMin(maximumWidth(), mainWidth - 100), height());
        MenuTree->expandAll();
        // Showing PTrad takes 52 pixels from the tree, and setGeometry causes no new layout if the
        // size stays the same.
        layoutHolder();
    }
    if (width() < 100)
        resize(100, height());
}

void TTreeHolder::ReadChild()
{
    // The key names must match those in WriteChild. Without a stored value the present opacity is
    // kept, and a value out of range is clamped to 0..255.
    SetAlphaBlendValue(LoadInteger(QStringLiteral("AlphaBlendValue"), FAlphaBlendValue));
    resize(LoadInteger(QStringLiteral("Width"), 100), height());
}

void TTreeHolder::WriteChild()
{
    SaveInteger(QStringLiteral("Width"), width(), -1);
    SaveInteger(QStringLiteral("AlphaBlendValue"), FAlphaBlendValue, -1);
}

void TTreeHolder::layoutTreePanel()
{
    const int w = PMenuTree->width();
    int y = 0;
    for (TVexlPanel *p : {PTitlu, PDist, PTrad}) {
        const int h = p == PTitlu ? 16 : p == PDist ? 4 : 52;
        // isVisibleTo is used because the layout also runs before the window is shown, when
        // isVisible would be false for every panel. With only PDist shown the tree starts at 4;
        // with PTrad as well it starts at 56.
        if (p->isVisibleTo(PMenuTree)) {
            p->setGeometry(0, y, w, h);
            y += h;
        }
    }
    if (PTrad->isVisibleTo(PMenuTree))
        Panel10->setGeometry(0, 0, w, 52);
    int x = 4;
    // Hidden buttons leave no gap. With BGenLex hidden the others stand at x 4, 88 and 172.
    for (TVexlGlassButton *b : {BGenLex, BTrad, BOk, VexlGlassButton1})
        if (b->isVisibleTo(Panel10)) {
            b->setGeometry(x, 8, 80, 36);
            x += 84;
        }
    BCollapse->setGeometry(0, 0, 16, 16);
    BExpand->setGeometry(18, 0, 16, 16);
    // The tree is wider than its panel by the scroll bar, so the bar stays outside.
    MenuTree->setGeometry(0, y, w + WScroll + 1, qMax(0, PMenuTree->height() - y));
}

void TTreeHolder::layoutHolder()
{
    if (m_docked)
        return;
    const QRect area = ClientArea();
    PTopX->setGeometry(area.left(), area.top(), area.width(), 0);
    PTop->setGeometry(area.left(), area.top(), area.width(), 0);
    // In translation mode the tree fills the client area apart from the splitter; otherwise the
    // panel keeps its own width, such as one set by dragging.
    const int w = TranslationEditMode ? qMax(100, area.width() - Split->width()) : PMenuTree->width();
    PMenuTree->setGeometry(area.left(), area.top(), w, area.height());
    Split->FollowControl();
    layoutTreePanel();
}

void TTreeHolder::resizeEvent(QResizeEvent *event)
{
    TVexlDBEditForm::resizeEvent(event);
    layoutHolder();
}

void TTreeHolder::closeEvent(QCloseEvent *event)
{
    hideToolTip();
    TVexlDBEditForm::closeEvent(event);
}

bool TTreeHolder::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (!MenuTree) // still being built
        return TVexlDBEditForm::eventFilter(watched, event);
    // Catches a resize from any source, be it the splitter, LoadTree or docking. Neither call
    // changes the size of PMenuTree, so this does not loop.
    if (watched == PMenuTree && t == QEvent::Resize) {
        layoutTreePanel();
        Split->FollowControl();
    } else if (watched == MenuTree->viewport() && t == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::RightButton) {
            MenuTreeRightClick(me->position().toPoint());
            // The press is consumed here, so the tree does not also apply its own mouse handling
            // to it.
            return true;
        }
    } else if ((watched == WTXT || watched == MsgLabel) && t == QEvent::MouseButtonDblClick) {
        // The tooltip can lie over a node; a double click on it counts as one on the tree's
        // current node.
        MenuTreeDblClick();
        return true;
    } else if (watched == PTitlu && t == QEvent::MouseButtonPress) {
        TitleClick();
    } else if (watched == PTitlu && t == QEvent::MouseButtonDblClick) {
        TitleDblClick();
    }
    return TVexlDBEditForm::eventFilter(watched, event);
}
