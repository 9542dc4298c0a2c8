/*
 * Runs one shared find dialog over five kinds of target. A dialog call or find-next call sets one
 * target pointer and a start position, and the shared helpers then go through the button handlers:
 * TakeText turns the box into upper-case search text and Search picks the routine by the target
 * that is set. The routines continue from the target's own cursor or from FCurrentCol and
 * FCurrentPos, move the target to the hit, or show the end marker PEOF. Targets are cleared after
 * the call, while the box text and history stay in the shared dialog for the next find-next.
 */
#include "VexlFindText.h"

#include "DataSet.h"
#include "VexlActiveControls.h"
#include "VexlActiveLabel.h"
#include "VexlButtons.h"
#include "VexlGridServices.h"
#include "VexlPanels.h"
#include "VexlImageSource.h" // the tree header needs the image list whole
#include "VexlTreeView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

QString LastFindText;

namespace {

// Created by the first dialog call and reset by the destructor, so it does not dangle however the
// dialog is deleted.
TFrmFindText *g_instance = nullptr;

// Without a primary screen a 1024 x 768 rectangle stands in, so placement still has a size to work
// with.
QRect screenRect()
{
    QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

TVexlPanel *panel(QWidget *parent, const char *name)
{
    auto *p = new TVexlPanel(parent);
    p->setObjectName(QLatin1String(name));
    p->SetColor(0x909090);
    return p;
}

// NoFocus keeps the keyboard in the search box while the buttons are clicked, so typing can go on
// between searches.
TVexlGlassButton *button(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *b = new TVexlGlassButton(parent);
    b->setObjectName(QLatin1String(name));
    b->SetCaption(caption);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    b->SkipAutoDisableParent();
    return b;
}

// Lists the nodes in tree order, a parent before its children, collapsed branches included. The
// index in this list is the position the tree search counts by.
QList<QTreeWidgetItem *> allNodes(QTreeWidget *tree)
{
    QList<QTreeWidgetItem *> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        nodes << *it;
    return nodes;
}

// The text of a node as searched: every column, upper case.
QString nodeText(const QTreeWidgetItem *item)
{
    // The space between columns is part of the searched text: columns "AB" and "CD" give "AB CD",
    // which "B C" matches but "BC" does not.
    QStringList parts;
    for (int c = 0; c < item->columnCount(); ++c)
        parts << item->text(c);
    return parts.join(QLatin1Char(' ')).toUpper();
}

} // namespace

// Builds the window once for all kinds of search. The event filters are installed here, and
// layoutPanels runs last because it needs all the panels and buttons to exist.
TFrmFindText::TFrmFindText(QWidget *owner) : TVexlTitleForm(owner)
{
    setObjectName(QStringLiteral("FrmFindText"));
    SetCaption(QStringLiteral("Cauta text"));
    Sizeable = false;
    PAll = panel(this, "PAll");
    PText = panel(PAll, "PText");
    Combo = new TVexlActiveCombo(PText);
    Combo->setObjectName(QStringLiteral("Combo"));
    Combo->setEditable(true);
    Combo->setInsertPolicy(QComboBox::NoInsert);
    Combo->SkipDrop = true;
    // The text searched is the text typed: no completion from the history.
    Combo->setCompleter(nullptr);
    // What is typed shows in upper case.
    connect(Combo->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        // setText does not emit textEdited, so this handler does not call itself. It does move the
        // cursor to the end, so the position is put back: typing "x" in the middle of "ABC" leaves
        // the cursor right after the new "X".
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        QLineEdit *le = Combo->lineEdit();
        const int pos = le->cursorPosition();
        le->setText(upper);
        le->setCursorPosition(pos);
    });
    Combo->lineEdit()->installEventFilter(this);
    Panel1 = panel(PAll, "Panel1");
    PButt = panel(PAll, "PButt");
    PEOF = panel(PButt, "PEOF");
    LEOF = new TVexlActiveLabel(PEOF);
    LEOF->setObjectName(QStringLiteral("LEOF"));
    LEOF->SetCaption(QStringLiteral("~Sfarsit !"));
    PEOF->hide();
    bHome = button(PButt, "bHome", QStringLiteral("|<"), QStringLiteral("Home"));
    bFindNextAll = button(PButt, "bFindNextAll", QStringLiteral(">>"), QStringLiteral("Cautare\nrepetata"));
    BFindNext = button(PButt, "BFindNext", QStringLiteral(">"), QStringLiteral("Urmatoarea\nF5"));
    bFind = button(PButt, "bFind", QStringLiteral("1"), QStringLiteral("Prima aparitie\nF4"));
    bHome->OnClick = [this] { bHomeClick(); };
    bFindNextAll->OnClick = [this] { bFindNextAllClick(); };
    BFindNext->OnClick = [this] { BFindNextClick(); };
    bFind->OnClick = [this] { bFindClick(); };
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(-200, -200, 10, 10); // Escape's target, out of sight
    connect(Button1, &QPushButton::clicked, this, [this] { done(2); });
    bclose = button(PButt, "bclose", QStringLiteral("Font"), QString());
    bclose->OnClick = [this] { done(2); };
    // A mouse press on these panels is handled in eventFilter.
    for (QWidget *w : {static_cast<QWidget *>(PAll), static_cast<QWidget *>(PText), static_cast<QWidget *>(PButt)})
        w->installEventFilter(this);
    resize(420, 110);
    EnsureLoaded();
    layoutPanels();
}

TFrmFindText::~TFrmFindText()
{
    if (g_instance == this)
        g_instance = nullptr;
}

TFrmFindText *TFrmFindText::Instance()
{
    return g_instance;
}

void TFrmFindText::FreeInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

void FreeFindText()
{
    TFrmFindText::FreeInstance();
}

// Places everything by hand from the client area. Buttons go from right to left, and hidden ones
// leave no gap. With PButt 420 wide and 40 high, s is 36 and x starts at 416, so the buttons stand
// at 378, 340, 302, 264 and 226, and PEOF gets the remaining 218.
void TFrmFindText::layoutPanels()
{
    if (!PAll)
        return;
    const QRect area = ClientArea();
    PAll->setGeometry(area);
    PText->setGeometry(0, 0, PAll->width(), 34);
    Combo->setGeometry(6, 5, PText->width() - 12, 24);
    Panel1->setGeometry(0, 34, PAll->width(), 2);
    PButt->setGeometry(0, 36, PAll->width(), qMax(30, PAll->height() - 36));
    const int s = qMin(36, PButt->height() - 4);
    int x = PButt->width() - 4;
    for (TVexlGlassButton *b : {bclose, bFind, BFindNext, bFindNextAll, bHome}) {
        // isHidden tells an explicit hide() from a window that is just not shown yet, so the
        // layout also works before the first show.
        if (b->isHidden())
            continue;
        x -= s + 2;
        b->setGeometry(x, 2, s, s);
    }
    PEOF->setGeometry(4, 2, qMax(0, x - 8), s);
    LEOF->setGeometry(0, 0, PEOF->width(), PEOF->height());
}

void TFrmFindText::resizeEvent(QResizeEvent *event)
{
    TVexlTitleForm::resizeEvent(event);
    layoutPanels();
}

// The layout is repeated on each show because ExecuteRich hides two buttons beforehand, which does
// not resize the window.
void TFrmFindText::DoShow()
{
    TVexlTitleForm::DoShow();
    layoutPanels();
    Combo->setFocus(Qt::OtherFocusReason);
}

// Return repeats the search and leaves the dialog open; Escape closes it with result 2, the same
// as Button1 and bclose.
void TFrmFindText::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        bFindNextAll->Click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        done(2);
        return;
    }
    TVexlTitleForm::keyPressEvent(event);
}

// Return typed in the box is consumed here after the search. If it went on to the dialog,
// keyPressEvent would search a second time and skip a hit.
bool TFrmFindText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Combo->lineEdit() && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            bFindNextAll->Click();
            return true;
        }
    }
    if ((watched == PAll || watched == PText || watched == PButt) && event->type() == QEvent::MouseButtonPress) {
        Combo->DoTouchScreen();
        return true;
    }
    return TVexlTitleForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------

TFrmFindText::TFindKind TFrmFindText::kind() const
{
    // The first pointer set wins, so a call must leave no other target behind; ClearTargets sees
    // to that. The pointers are QPointers, so a destroyed target counts as not set and ends in
    // fkNone.
    if (FGrid)
        return fkGrid;
    if (FSGrid)
        return fkString;
    if (FRich)
        return fkRich;
    if (FTree)
        return fkTree;
    if (FColGrid)
        return fkCol;
    return fkNone;
}

// Serves both the row search and the column search; nullptr when neither grid is set.
IVexlSearchGrid *TFrmFindText::grid() const
{
    return dynamic_cast<IVexlSearchGrid *>(FGrid ? FGrid.data() : FColGrid.data());
}

// Empty text returns False and leaves FText as it was. New text moves to the top of the history
// without a duplicate: with "A", "B", "C" in the list, searching "C" gives "C", "A", "B". Text
// equal to the last one leaves the list alone.
bool TFrmFindText::TakeText()
{
    const QString text = Combo->currentText().toUpper();
    if (text.isEmpty())
        return false;
    FText = text;
    if (text != FLastText) {
        // Goes backwards because removeItem shifts the items after it.
        for (int i = Combo->count() - 1; i >= 0; --i)
            if (Combo->itemText(i) == text)
                Combo->removeItem(i);
        Combo->insertItem(0, text);
        Combo->setCurrentIndex(0);
        // Removing and inserting items can change the box, so the text is set again.
        Combo->setEditText(text);
        FLastText = text;
    }
    return true;
}

void TFrmFindText::bFindClick()
{
    if (TakeText())
        Search(true);
}

// Goes on from the current place unless Home was pressed just before; then the first row, node or
// column is examined as well, instead of being stepped over.
void TFrmFindText::bFindNextAllClick()
{
    if (TakeText())
        Search(m_fromFirst);
}

bool TFrmFindText::Search(bool fromStart)
{
    // Home's request holds for one search. The caller has already passed it by value in fromStart,
    // so clearing it here does not affect this run.
    m_fromFirst = false;
    PEOF->hide();
    switch (kind()) {
    case fkGrid:
        return FTextFound = SearchGridRows(fromStart);
    case fkString:
        return FTextFound = SearchStringRows(fromStart);
    case fkRich:
        return FTextFound = SearchRichText(fromStart);
    case fkTree:
        return FTextFound = SearchTreeNodes(fromStart);
    case fkCol:
        return FTextFound = SearchColumns(fromStart);
    default:
        return false;
    }
}

// Moves the target to its beginning without searching. Most kinds continue after the current
// place, so m_fromFirst is needed for the first item to be examined. The rich text search starts
// exactly at FCurrentPos and needs just the zero.
void TFrmFindText::bHomeClick()
{
    PEOF->hide();
    switch (kind()) {
    case fkGrid:
        if (IVexlSearchGrid *g = grid()) {
            TVexlDataSet *ds = g->GridDataSet();
            if (ds && ds->Active()) {
                ds->First();
                PEOF->setVisible(ds->IsEmpty());
            }
            g->SetSelectedColumn(0);
            g->SetFindedColumn(-1);
            FCurrentCol = -1;
            m_extraHitBookmark = -1;
            // The first row is searched too, from its first column.
            m_fromFirst = true;
        }
        break;
    case fkCol:
        if (IVexlSearchGrid *g = grid())
            g->SetSelectedColumn(0);
        FCurrentCol = 0;
        m_fromFirst = true;
        break;
    case fkTree:
        if (FTree && FTree->topLevelItemCount() > 0) {
            FTree->setCurrentItem(FTree->topLevelItem(0));
            FCurrentCol = 0;
            m_fromFirst = true;
        }
        break;
    case fkString:
        // currentColumn is -1 when no cell is current, hence the lower bound of 0.
        if (FSGrid && FSGrid->rowCount() > 0)
            FSGrid->setCurrentCell(0, qMax(0, FSGrid->currentColumn()));
        FCurrentCol = 0;
        m_fromFirst = true;
        break;
    case fkRich:
        FCurrentPos = 0;
        break;
    default:
        break;
    }
}

// Searches row by row with the data set's own cursor, so a hit leaves the cursor on the found row.
// Within a row the grid's columns come first, then the extra fields of Suplimentare.
bool TFrmFindText::SearchGridRows(bool fromStart)
{
    IVexlSearchGrid *g = grid();
    TVexlDataSet *ds = g ? g->GridDataSet() : nullptr;
    FDataSet = ds;
    if (!ds || !ds->Active())
        return false;
    const int columns = g->GridColumnCount();
    ds->DisableControls();
    // The destructor pairs DisableControls with EnableControls on each return and on an exception.
    struct Enable {
        TVexlDataSet *ds;
        ~Enable() { ds->EnableControls(); }
    } enable{ds};
    // Serves two purposes: it tells whether the last extra-field hit was on this row, and it is
    // the place to return to when nothing is found.
    const TBookmark start = ds->GetBookmark();
    int col = 0;
    if (fromStart) {
        ds->First();
    } else {
        // Decides whether the current row has columns left. With 5 columns, a hit in column 2
        // continues at column 3 of the same row, while a hit in column 4, or no column (-1), moves
        // on to the next row.
        const bool rowDone = FCurrentCol < 0 || FCurrentCol >= columns - 1 ||
                             (m_extraHitBookmark >= 0 && m_extraHitDataSet == ds && m_extraHitBookmark == start);
        if (rowDone) {
            ds->Next();
            if (ds->Eof()) {
                PEOF->show();
                return false;
            }
        } else {
            col = FCurrentCol + 1;
        }
    }
    // The mark has served its purpose; a new extra-field hit below sets it again.
    m_extraHitBookmark = -1;
    if (ds->IsEmpty()) {
        PEOF->show();
        return false;
    }
    while (true) {
        for (int c = col; c < columns; ++c) {
            if (!g->ColumnSearchable(c))
                continue;
            // FText is already upper case from TakeText, so upper-casing the cell makes the
            // comparison ignore case.
            if (g->ColumnSearchText(c).toUpper().contains(FText)) {
                FCurrentCol = c;
                g->SetSelectedColumn(c);
                g->SetFindedColumn(c);
                return true;
            }
        }
        for (const QString &name : Suplimentare) {
            TVexlField *f = ds->FindField(name);
            if (f && f->DisplayText().toUpper().contains(FText)) {
                FCurrentCol = 0;
                m_extraHitBookmark = ds->GetBookmark();
                m_extraHitDataSet = ds;
                g->SetSelectedColumn(0);
                g->SetFindedColumn(0);
                return true;
            }
        }
        // The column offset applies to the first row alone; later rows are searched from column 0.
        col = 0;
        ds->Next();
        if (ds->Eof())
            break;
    }
    // Nothing further: the cursor goes back where it stood and the end marker shows.
    try {
        // An exception while going back is swallowed, so the end marker is shown in that case too.
        if (ds->BookmarkValid(start))
            ds->GotoBookmark(start);
    } catch (...) {
    }
    PEOF->show();
    return false;
}

// Looks at column 1 alone, so a row gives at most one hit. Starts after the grid's current row,
// which is -1 when there is none and then gives row 0. A cell without an item is passed over, and
// a hit keeps the current column.
bool TFrmFindText::SearchStringRows(bool fromStart)
{
    if (!FSGrid)
        return false;
    const int from = fromStart ? 0 : FSGrid->currentRow() + 1;
    for (int r = qMax(0, from); r < FSGrid->rowCount(); ++r) {
        const QTableWidgetItem *item = FSGrid->item(r, 1);
        if (item && item->text().toUpper().contains(FText)) {
            FCurrentCol = r;
            FSGrid->setCurrentCell(r, qMax(0, FSGrid->currentColumn()));
            return true;
        }
    }
    PEOF->show();
    return false;
}

// Searches the upper-case copy FRichSec and selects the hit in the edit at the same positions.
bool TFrmFindText::SearchRichText(bool fromStart)
{
    if (!FRich)
        return false;
    if (fromStart)
        FCurrentPos = 0;
    // The start is clamped to the text's length, as FCurrentPos may lie beyond it.
    const int hit = FRichSec.indexOf(FText, qBound(0, FCurrentPos, int(FRichSec.size())));
    if (hit < 0) {
        PEOF->show();
        return false;
    }
    // The next search starts behind the hit, so hits do not overlap: "AA" in "AAAA" is found at 0
    // and 2, not at 1.
    FCurrentPos = hit + int(FText.size());
    FRich->setUpdatesEnabled(false);
    QTextCursor cursor = FRich->textCursor();
    cursor.setPosition(hit);
    cursor.setPosition(hit + int(FText.size()), QTextCursor::KeepAnchor);
    FRich->setTextCursor(cursor);
    FRich->setUpdatesEnabled(true);
    return true;
}

// Starts at the node after the current one in tree order. With no current node indexOf gives -1,
// so the search begins at node 0.
bool TFrmFindText::SearchTreeNodes(bool fromStart)
{
    if (!FTree)
        return false;
    const QList<QTreeWidgetItem *> nodes = allNodes(FTree);
    const int current = nodes.indexOf(FTree->currentItem());
    const int from = fromStart ? 0 : current + 1;
    for (int i = qMax(0, from); i < nodes.size(); ++i) {
        if (nodeText(nodes[i]).contains(FText)) {
            FCurrentCol = i;
            // Opens the ancestors, since the hit may lie in a collapsed branch.
            for (QTreeWidgetItem *p = nodes[i]->parent(); p; p = p->parent())
                p->setExpanded(true);
            FTree->setCurrentItem(nodes[i]);
            nodes[i]->setSelected(true);
            FTree->scrollToItem(nodes[i]);
            return true;
        }
    }
    PEOF->show();
    return false;
}

// Compares field names, not cell contents, from the column after the selected one. A percent sign
// at the ends widens the match: "%ID" finds names ending in ID, "ID%" names starting with it,
// "%ID%" names containing it, and plain "ID" that exact name.
bool TFrmFindText::SearchColumns(bool fromStart)
{
    IVexlSearchGrid *g = grid();
    if (!g)
        return false;
    QString pattern = FText.toUpper();
    const bool leading = pattern.startsWith(QLatin1Char('%'));
    // The size test keeps a lone "%" from counting as both ends. It is then a leading sign with an
    // empty pattern, which matches any name.
    const bool trailing = pattern.size() > 1 && pattern.endsWith(QLatin1Char('%'));
    pattern.remove(QLatin1Char('%'));
    const int from = fromStart ? 0 : g->SelectedColumn() + 1;
    for (int c = qMax(0, from); c < g->GridColumnCount(); ++c) {
        const QString name = g->SearchColumnFieldName(c).toUpper();
        bool match;
        if (leading && trailing)
            match = name.contains(pattern);
        else if (leading)
            match = name.endsWith(pattern);
        else if (trailing)
            match = name.startsWith(pattern);
        else
            match = name == pattern;
        if (match) {
            FCurrentCol = c;
            g->SetSelectedColumn(c);
            g->SetFindedColumn(c);
            g->ScrollColumnToLeft(c);
            return true;
        }
    }
    PEOF->show();
    return false;
}

// ---------------------------------------------------------------------------------------------

QPoint TFrmFindText::Placement(TFindKind kind, const QRect &target, const QSize &dialog, const QRect &screen,
                               int mainFormHeight)
{
    // Prefers the place 30 pixels above the target. With a dialog of 420 x 110, a target at top
    // 400 puts it at 400 - 110 - 30 = 260. A target at top 50, 300 high, would give -90, so the
    // dialog goes to 50 + 300 - 30 = 320, over the target's lower edge.
    const bool gridKind = kind == fkGrid || kind == fkCol;
    int top = target.top() - dialog.height() - 30;
    int left = target.left();
    if (top < 0)
        top = target.top() + target.height() - 30;
    if (top + dialog.height() > screen.height()) {
        // Too low for the screen: over a grid the dialog covers the target's top, for other kinds
        // it moves to the target's left side.
        if (gridKind) {
            top = target.top();
        } else {
            top = mainFormHeight - dialog.height();
            left = target.left() - dialog.width();
        }
    }
    // Too far right: for a grid on a 1024 wide screen a 420 wide dialog ends up at 604; for other
    // kinds it shifts left by the target's width.
    if (left + dialog.width() > screen.width())
        left = gridKind ? screen.width() - dialog.width() : left - target.width();
    return QPoint(left, top);
}

// Also drops a Home request that no search has used, so it cannot leak into the next call. The
// extra-field mark stays, because the next find-next must still know that the row is done.
void TFrmFindText::ClearTargets()
{
    FGrid = nullptr;
    FColGrid = nullptr;
    FSGrid = nullptr;
    FTree = nullptr;
    FRich = nullptr;
    FDataSet = nullptr;
    m_fromFirst = false;
}

namespace {

// The steps every dialog call shares: the running flag, placing, the default text, the modal show,
// and afterwards the focus back on the target and the targets cleared.
int runDialog(TFrmFindText::TFindKind kind, QObject *parentFrm, QWidget *target, const QString &defText,
              const std::function<void(TFrmFindText *)> &setTarget, const std::function<void(TFrmFindText *)> &setStart)
{
    if (!target)
        return 0;
    if (!g_instance)
        g_instance = new TFrmFindText(nullptr);
    TFrmFindText *f = g_instance;
    // One dialog serves all callers, so a call made while it is running returns 0 and leaves its
    // target alone.
    if (f->SearchTextMode)
        return 0;
    f->SearchTextMode = true;
    // Lowers the running flag on each way out, an exception included; a flag left up would block
    // later dialog calls.
    struct Clear {
        QPointer<TFrmFindText> f;
        ~Clear()
        {
            if (f)
                f->SearchTextMode = false;
        }
    } clear{f};
    f->setWindowTitle(QStringLiteral("Cauta text"));
    setTarget(f);
    // The extra fields belong to the previous grid, so they are cleared before this one adds its
    // own.
    f->Suplimentare.clear();
    if (kind == TFrmFindText::fkGrid)
        if (auto *g = dynamic_cast<IVexlSearchGrid *>(target))
            g->AddSuplimentare(f->Suplimentare);
    const QRect rect(target->mapToGlobal(QPoint(0, 0)), target->size());
    const int mainHeight = MainForm ? MainForm->height() : screenRect().height();
    f->move(TFrmFindText::Placement(kind, rect, f->size(), screenRect(), mainHeight));
    // With neither a default nor a pending text, the box keeps the text of the previous search.
    QString text = defText;
    if (text.isEmpty()) {
        text = LastFindText;
        LastFindText.clear();
    }
    // A tree search with a default text runs at once, without showing the dialog, and returns 0.
    // Text taken from LastFindText does not count here: it fills the box and the dialog is shown.
    const bool searchNow = kind == TFrmFindText::fkTree && !defText.isEmpty();
    if (!text.isEmpty()) {
        f->FText = kind == TFrmFindText::fkTree ? text.toUpper() : text;
        f->Combo->setEditText(f->FText.toUpper());
    }
    f->PEOF->hide();
    setStart(f);
    int result = 0;
    // The target may be destroyed while the modal dialog runs, so it is checked again before it
    // gets the focus.
    QPointer<QWidget> guard(target);
    if (searchNow) {
        f->bFindClick();
    } else {
        result = f->exec();
    }
    if (guard && guard->isVisible() && guard->isEnabled())
        guard->setFocus(Qt::OtherFocusReason);
    f->ClearTargets();
    if (auto *form = qobject_cast<TVexlForm *>(parentFrm))
        form->SetBackgroundMoveEnabled(false);
    return result;
}

// The steps every find-next call shares.
bool runNext(QObject *parentFrm, QWidget *target, const std::function<void(TFrmFindText *)> &setTarget,
             const std::function<void(TFrmFindText *)> &setStart)
{
    Q_UNUSED(parentFrm)
    TFrmFindText *f = g_instance;
    // Without an earlier dialog call there is no search text to repeat, so the answer is False.
    if (!f || !target)
        return false;
    if (f->SearchTextMode) {
        f->SearchTextMode = false;
        return false;
    }
    setTarget(f);
    setStart(f);
    // With an empty box bFindNextAllClick returns before Search, and without this reset the result
    // of an older search would be reported.
    f->FTextFound = false;
    f->bFindNextAllClick();
    const bool found = f->FTextFound;
    if (target->isVisible() && target->isEnabled())
        target->setFocus(Qt::OtherFocusReason);
    f->ClearTargets();
    return found;
}

} // namespace

// Starts from the grid's found column, so pressing next continues behind an earlier hit. A widget
// that is no search grid returns 0 before the dialog is created.
int TFrmFindText::Execute(QObject *ParentFrm, QWidget *grid, const QString &DefText)
{
    auto *g = dynamic_cast<IVexlSearchGrid *>(grid);
    if (!g)
        return 0;
    return runDialog(
        fkGrid, ParentFrm, grid, DefText, [grid](TFrmFindText *f) { f->FGrid = grid; },
        [g](TFrmFindText *f) { f->FCurrentCol = g->FindedColumn(); });
}

bool TFrmFindText::FindNext(QObject *ParentFrm, QWidget *grid)
{
    auto *g = dynamic_cast<IVexlSearchGrid *>(grid);
    if (!g || !g_instance)
        return false;
    // At the end of the data there is no next row, so the call stops early. The running flag is
    // tested first because runNext has its own handling for that case.
    if (!g_instance->SearchTextMode && g->GridDataSet() && g->GridDataSet()->Active() && g->GridDataSet()->Eof())
        return false;
    return runNext(
        ParentFrm, grid,
        [grid](TFrmFindText *f) {
            // The extra fields are collected again, since the list may come from another grid's
            // dialog call.
            f->FGrid = grid;
            f->Suplimentare.clear();
            dynamic_cast<IVexlSearchGrid *>(grid)->AddSuplimentare(f->Suplimentare);
        },
        [g](TFrmFindText *f) { f->FCurrentCol = g->FindedColumn(); });
}

// A null grid is allowed: runDialog returns before it calls the lambdas that use it. FCurrentCol
// holds a row number for this kind.
int TFrmFindText::ExecuteString(QObject *ParentFrm, QTableWidget *grid, const QString &DefText)
{
    return runDialog(
        fkString, ParentFrm, grid, DefText, [grid](TFrmFindText *f) { f->FSGrid = grid; },
        [grid](TFrmFindText *f) { f->FCurrentCol = grid->currentRow(); });
}

bool TFrmFindText::FindStringNext(QObject *ParentFrm, QTableWidget *grid)
{
    return runNext(
        ParentFrm, grid, [grid](TFrmFindText *f) { f->FSGrid = grid; },
        [grid](TFrmFindText *f) { f->FCurrentCol = grid->currentRow(); });
}

// Searches a copy of the text taken when the dialog opens. The two next buttons are hidden for
// this kind, so the dialog has to exist before runDialog, and null is checked first so that they
// are not hidden for nothing.
int TFrmFindText::ExecuteRich(QObject *ParentFrm, QTextEdit *rich, const QString &DefText)
{
    if (!rich)
        return 0;
    if (!g_instance)
        g_instance = new TFrmFindText(nullptr);
    g_instance->BFindNext->hide();
    g_instance->bFindNextAll->hide();
    const int result = runDialog(
        fkRich, ParentFrm, rich, DefText,
        [rich](TFrmFindText *f) {
            f->FRich = rich;
            f->FRichSec = rich->toPlainText().toUpper();
        },
        [](TFrmFindText *f) { f->FCurrentPos = 0; });
    // The buttons come back for the other kinds, which share this dialog, and the text copy is
    // released.
    if (g_instance) {
        g_instance->FRichSec.clear();
        g_instance->BFindNext->show();
        g_instance->bFindNextAll->show();
    }
    return result;
}

// Takes the text afresh, as it may have been edited since the last search. Starts at the end of
// the selection: a three-letter hit at 10 is selected up to 13, and the search goes on from 13.
bool TFrmFindText::FindRichNext(QObject *ParentFrm, QTextEdit *rich)
{
    return runNext(
        ParentFrm, rich,
        [rich](TFrmFindText *f) {
            f->FRich = rich;
            f->FRichSec = rich->toPlainText().toUpper();
        },
        [rich](TFrmFindText *f) {
            const QTextCursor c = rich->textCursor();
            f->FCurrentPos = c.hasSelection() ? c.selectionEnd() : c.position();
        });
}

// FCurrentCol holds a node index for this kind, 0 when no node is current.
int TFrmFindText::ExecuteTree(QObject *ParentFrm, QTreeWidget *tree, const QString &DefText)
{
    return runDialog(
        fkTree, ParentFrm, tree, DefText, [tree](TFrmFindText *f) { f->FTree = tree; },
        [tree](TFrmFindText *f) { f->FCurrentCol = qMax(0, allNodes(tree).indexOf(tree->currentItem())); });
}

bool TFrmFindText::FindTreeNext(QObject *ParentFrm, QTreeWidget *tree)
{
    return runNext(
        ParentFrm, tree, [tree](TFrmFindText *f) { f->FTree = tree; },
        [tree](TFrmFindText *f) { f->FCurrentCol = qMax(0, allNodes(tree).indexOf(tree->currentItem())); });
}

// Sets FColGrid rather than FGrid; that alone makes kind() choose the search by field name over
// the search in rows.
int TFrmFindText::ExecuteCol(QObject *ParentFrm, QWidget *grid, const QString &DefText)
{
    auto *g = dynamic_cast<IVexlSearchGrid *>(grid);
    if (!g)
        return 0;
    return runDialog(
        fkCol, ParentFrm, grid, DefText, [grid](TFrmFindText *f) { f->FColGrid = grid; },
        [g](TFrmFindText *f) { f->FCurrentCol = g->SelectedColumn(); });
}

// Continues after the grid's selected column, which the previous hit has set.
bool TFrmFindText::FindNextCol(QObject *ParentFrm, QWidget *grid)
{
    auto *g = dynamic_cast<IVexlSearchGrid *>(grid);
    if (!g)
        return false;
    return runNext(
        ParentFrm, grid, [grid](TFrmFindText *f) { f->FColGrid = grid; },
        [g](TFrmFindText *f) { f->FCurrentCol = g->SelectedColumn(); });
}

// Connects the tree to this window through hooks, so the tree needs no knowledge of the dialog. A
// null tree is harmless, as the shared helpers return on a null target. The empty default text
// means that the dialog is shown instead of searching at once.
void InstallFindText()
{
    VexlTreeHooks::ExecuteTree = [](TVexlTreeView *tree) {
        TFrmFindText::ExecuteTree(tree ? tree->window() : nullptr, tree, QString());
    };
    VexlTreeHooks::FindTreeNext = [](TVexlTreeView *tree) { TFrmFindText::FindTreeNext(tree ? tree->window() : nullptr, tree); };
}
