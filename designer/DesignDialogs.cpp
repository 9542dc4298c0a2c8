/*
 * Runs three modal dialogs, each made on the stack by a free function that fills it, shows it with
 * exec() and takes over the outcome only after OK. While one runs, a global pointer names it, set
 * and cleared by a small guard object. The buttons close the dialog with their modal result, and
 * the forms watch their child widgets through event filters: for dragging rows, clicking an
 * alignment panel and refusing Enter. Each form places its controls by hand, in its constructor
 * and again when resized.
 */
#include "DesignDialogs.h"

#include "ColorNumbers.h"
#include "DataSet.h"
#include "DesignAlign.h"
#include "InputText.h"
#include "MessageDialog.h"
#include "VexlButtons.h"
#include "VexlColors.h"
#include "VexlPanels.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>

QPointer<TESelAndMove> ESelAndMove;
QPointer<TEInputAlign> EInputAlign;
QPointer<TEditMemo> EditMemo;

namespace {

QRect screenRect()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

TVexlGlassButton *dialogButton(QWidget *parent, const char *name, TVexlButtonKind kind, int result)
{
    auto *b = new TVexlGlassButton(parent, kind);
    b->setObjectName(QLatin1String(name));
    b->SetModalResult(result);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Clears a dialog's global when the call ends, however it ends.
template <class T> struct GlobalFor {
    QPointer<T> &global;
    GlobalFor(QPointer<T> &g, T *dialog) : global(g) { global = dialog; }
    // Each caller declares the guard after its dialog, so it is destroyed first and the global is
    // null before the dialog goes. It resets to null, not to an earlier value, which holds for one
    // dialog of a kind at a time.
    ~GlobalFor() { global = nullptr; }
};

constexpr TColor AlignMarked = clWhite;
constexpr TColor AlignUnmarked = clSilver;

} // namespace

// ---------------------------------------------------------------- check list with reordering

TESelAndMove::TESelAndMove(QWidget *owner) : TVexlDBEditForm(owner)
{
    setObjectName(QStringLiteral("ESelAndMove"));
    SetCaption(QStringLiteral("Valori predefinite pentru campul"));
    ListaOptiuni = new QListWidget(this);
    ListaOptiuni->setObjectName(QStringLiteral("ListaOptiuni"));
    ListaOptiuni->setSelectionMode(QAbstractItemView::SingleSelection);
    // An item view gets its mouse events on the viewport, so a filter on the list itself would not
    // see the presses and moves.
    ListaOptiuni->viewport()->installEventFilter(this);
    CToate = new QCheckBox(QStringLiteral("Toate"), this);
    CToate->setObjectName(QStringLiteral("CToate"));
    connect(CToate, &QCheckBox::clicked, this, [this] { CToateClick(); });
    btOK = dialogButton(this, "btOK", mkOK, mrOk);
    btOK->SetCaption(QStringLiteral("O&K"));
    BRefacere = dialogButton(this, "BRefacere", mkExit, mrCancel);
    BRefacere->SetCancel(true);
    // A minimum of its own: the form base would otherwise widen every edit form to 400.
    setMinimumSize(240, 240);
    resize(320, 420);
    // A hidden widget gets its resize event only when shown, so the first layout is done here.
    layoutControls();
}

void TESelAndMove::layoutControls()
{
    // With a client area 400 high starting at 0, the list takes 4 to 325 (400 - 44 - 34 = 322
    // pixels), the check box 331 to 352, and the buttons, 38 high, start at 359.
    const QRect area = ClientArea();
    const int buttonsH = 44;
    ListaOptiuni->setGeometry(area.left() + 4, area.top() + 4, area.width() - 8, area.height() - buttonsH - 34);
    CToate->setGeometry(area.left() + 6, ListaOptiuni->geometry().bottom() + 6, 120, 22);
    const int size = buttonsH - 6;
    btOK->setGeometry(area.right() - 2 * size - 4, area.bottom() - size - 2, 2 * size, size); // room for "OK"
    BRefacere->setGeometry(btOK->x() - size - 6, btOK->y(), size, size);
}

void TESelAndMove::resizeEvent(QResizeEvent *event)
{
    TVexlDBEditForm::resizeEvent(event);
    if (ListaOptiuni)
        layoutControls();
}

void TESelAndMove::CToateClick()
{
    const Qt::CheckState state = CToate->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < ListaOptiuni->count(); ++i)
        ListaOptiuni->item(i)->setCheckState(state);
}

int TESelAndMove::indexAt(int y, int count) const
{
    // The rows are of one height: the pointer's row counted from the first one shown.
    const int rowHeight = ListaOptiuni->count() > 0 ? qMax(1, ListaOptiuni->sizeHintForRow(0)) : 1;
    // The row at the viewport's upper edge gives the scroll position; an empty list counts from 0.
    const QListWidgetItem *top = ListaOptiuni->itemAt(QPoint(2, 2));
    const int topIndex = top ? ListaOptiuni->row(top) : 0;
    // With rows 20 high and row 3 on top, y = 45 gives 45 / 20 + 3 = 5. The upper bound is
    // inclusive: DragOver passes the last row, DragDrop the count, so a drop below the last row
    // appends.
    return qBound(0, y / rowHeight + topIndex, qMax(0, count));
}

void TESelAndMove::StartDrag()
{
    // Cleared before the early return: EndDrag would otherwise take the target of an earlier drag
    // for this one's.
    DropIndex = -1;
    QListWidgetItem *item = ListaOptiuni->currentItem();
    if (!item || !item->isSelected())
        return;
    // Row, text, data and check are copied, because DragDrop deletes the item and builds a new one
    // from them.
    DragIndex = ListaOptiuni->row(item);
    DragItem = item->text();
    DragObj = item->data(Qt::UserRole);
    DragChecked = item->checkState() == Qt::Checked;
}

void TESelAndMove::DragOver(int y)
{
    if (ListaOptiuni->count() == 0)
        return;
    // The current row serves as the drop mark. The dragged row is remembered in DragIndex, so
    // moving the mark does not lose it.
    ListaOptiuni->setCurrentRow(indexAt(y, ListaOptiuni->count() - 1));
}

void TESelAndMove::DragDrop(int y)
{
    // Nothing was picked up if StartDrag found no selected item: the text stays empty outside a
    // drag.
    if (DragItem.isEmpty() || DragIndex < 0 || DragIndex >= ListaOptiuni->count())
        return;
    // takeItem gives up ownership, hence the delete. The item goes before the target is worked
    // out, so the target counts the remaining rows: with A B C D, rows 20 high and A dropped at y
    // = 45, inserting at row 2 of B C D gives B C A D.
    delete ListaOptiuni->takeItem(DragIndex);
    const int target = indexAt(y, ListaOptiuni->count());
    auto *item = new QListWidgetItem(DragItem);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // An item shows a check box only once it has a check state; the real one is put back by
    // EndDrag.
    item->setCheckState(Qt::Unchecked);
    item->setData(Qt::UserRole, DragObj);
    ListaOptiuni->insertItem(target, item);
    DropIndex = target;
}

void TESelAndMove::EndDrag()
{
    DragItem.clear();
    if (DropIndex >= 0 && DropIndex < ListaOptiuni->count()) {
        QListWidgetItem *item = ListaOptiuni->item(DropIndex);
        item->setCheckState(DragChecked ? Qt::Checked : Qt::Unchecked);
        ListaOptiuni->setCurrentItem(item);
    }
    DragIndex = -1;
}

QString TESelAndMove::CheckedItems() const
{
    QStringList out;
    for (int i = 0; i < ListaOptiuni->count(); ++i)
        if (ListaOptiuni->item(i)->checkState() == Qt::Checked)
            out << ListaOptiuni->item(i)->text();
    return out.join(QLatin1Char(';'));
}

bool TESelAndMove::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListaOptiuni->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == Qt::LeftButton) {
                // The press selects the item under the pointer first; the drag starts on a real move,
                // so that a click on the check box still toggles it.
                if (QListWidgetItem *item = ListaOptiuni->itemAt(me->position().toPoint()))
                    ListaOptiuni->setCurrentItem(item);
                m_pressPos = me->position().toPoint();
                m_pressed = true;
                m_dragging = false;
            }
            break;
        }
        case QEvent::MouseMove: {
            auto *me = static_cast<QMouseEvent *>(event);
            if (!m_pressed || !(me->buttons() & Qt::LeftButton))
                break;
            const QPoint pos = me->position().toPoint();
            if (!m_dragging && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
                // The item must be picked up before the first DragOver, which changes the current
                // row that StartDrag reads.
                StartDrag();
                m_dragging = true;
            }
            // Only the list takes the drag: elsewhere the pointer marks no row.
            if (m_dragging && ListaOptiuni->viewport()->rect().contains(pos))
                DragOver(pos.y());
            // The list's own drag selection stays out: the press belongs to the drag.
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto *me = static_cast<QMouseEvent *>(event);
            const bool wasDragging = m_dragging;
            m_pressed = m_dragging = false;
            if (wasDragging && me->button() == Qt::LeftButton) {
                // Let go outside the list, the drag ends with the item where it was.
                if (ListaOptiuni->viewport()->rect().contains(me->position().toPoint()))
                    DragDrop(me->position().toPoint().y());
                EndDrag();
                // The release of a drag is kept from the list; that of a click falls through and
                // may toggle the check box.
                return true;
            }
            break;
        }
        default: break;
        }
    }
    return TVexlDBEditForm::eventFilter(watched, event);
}

bool ChooseAndOrderItems(const QList<TChooseItem> &List, const QString &Caption, QString &Result)
{
    TESelAndMove dialog(nullptr);
    GlobalFor<TESelAndMove> open(ESelAndMove, &dialog);
    dialog.SetCaption(Caption);
    for (const TChooseItem &entry : List) {
        // Made with the list as parent, the item is appended at once and owned by the list, so the
        // order of List is the starting order.
        auto *item = new QListWidgetItem(entry.Text, dialog.ListaOptiuni);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(entry.Checked ? Qt::Checked : Qt::Unchecked);
    }
    // Placed by the form base's first show: centred on the main form.
    const bool ok = dialog.exec() == mrOk;
    Result = ok ? dialog.CheckedItems() : QString();
    return ok;
}

// ---------------------------------------------------------------- alignment chooser

TEInputAlign::TEInputAlign(QWidget *owner) : TVexlTitleForm(owner)
{
    setObjectName(QStringLiteral("EInputAlign"));
    SetCaption(QStringLiteral("Align"));
    SetVisibleLabelInfo(false);
    Sizeable = false;
    SetColor(clGray);
    const auto panel = [this](const char *name, const char *caption, int tag) {
        auto *p = new TVexlPanel(this);
        p->setObjectName(QLatin1String(name));
        p->SetCaption(QLatin1String(caption));
        // The tag ties a panel to its alignment: PanelOf searches by it and PanelClick reads the
        // choice from it.
        p->SetTag(tag);
        p->SetColor(AlignUnmarked);
        p->setFrameShape(QFrame::Box);
        p->setCursor(Qt::PointingHandCursor);
        p->installEventFilter(this);
        return p;
    };
    Panel1 = panel("Panel1", "Top", dalTop);
    Panel4 = panel("Panel4", "Bottom", dalBottom);
    Panel7 = panel("Panel7", "Left", dalLeft);
    Panel6 = panel("Panel6", "Right", dalRight);
    Panel5 = panel("Panel5", "Client", dalClient);
    PNone = panel("PNone", "None", dalNone);
    BOk = dialogButton(this, "BOk", mkOK, mrOk);
    BOk->SetCaptionVisible(false);
    BRenunt = dialogButton(this, "BRenunt", mkCancel1, mrCancel);
    BRenunt->SetCaptionVisible(false);
    BRenunt->SetCancel(true);
    resize(260, 250);
    layoutControls();
}

void TEInputAlign::layoutControls()
{
    const QRect a = ClientArea().adjusted(6, 6, -6, -6);
    const int buttonsH = 40;
    const QRect box(a.left(), a.top(), a.width(), a.height() - buttonsH - 30);
    const int band = 28;
    Panel1->setGeometry(box.left(), box.top(), box.width(), band);
    Panel4->setGeometry(box.left(), box.bottom() - band + 1, box.width(), band);
    // The bands are 28 high with gaps of 2: a box 150 high leaves 150 - 56 - 4 = 90 for the middle
    // row. Across, 116 is twice a side panel of 56 plus its gap of 2.
    const int middleTop = box.top() + band + 2, middleH = box.height() - 2 * band - 4;
    Panel7->setGeometry(box.left(), middleTop, 56, middleH);
    Panel6->setGeometry(box.right() - 56 + 1, middleTop, 56, middleH);
    Panel5->setGeometry(box.left() + 58, middleTop, box.width() - 116, middleH);
    PNone->setGeometry(a.left(), box.bottom() + 4, 80, 24);
    const int size = buttonsH - 4;
    BOk->setGeometry(a.right() - size + 1, a.bottom() - size + 1, size, size);
    BRenunt->setGeometry(BOk->x() - size - 6, BOk->y(), size, size);
}

void TEInputAlign::resizeEvent(QResizeEvent *event)
{
    TVexlTitleForm::resizeEvent(event);
    // BRenunt is the last control made, so once it exists all the others do.
    if (BRenunt)
        layoutControls();
}

TVexlPanel *TEInputAlign::PanelOf(int align) const
{
    for (TVexlPanel *p : {Panel1, Panel4, Panel7, Panel6, Panel5})
        if (p->Tag() == align)
            return p;
    return PNone;
}

void TEInputAlign::markOnly(TVexlPanel *panel)
{
    for (TVexlPanel *p : {PNone, Panel1, Panel4, Panel7, Panel6, Panel5})
        p->SetColor(p == panel ? AlignMarked : AlignUnmarked);
}

void TEInputAlign::PanelClick(TVexlPanel *panel)
{
    markOnly(panel);
    LocalAl = panel->Tag();
}

void TEInputAlign::DoShow()
{
    TVexlTitleForm::DoShow();
    // The pending choice starts as the given one, so OK without a click returns the value
    // unchanged, even a number no panel carries, for which None is marked.
    LocalAl = Al;
    markOnly(PanelOf(Al));
}

void TEInputAlign::done(int result)
{
    // Cancel leaves Al as it was. ExecuteAlignDialog reads Al after exec() returns, so it is set
    // before the base ends the dialog.
    if (result == mrOk)
        Al = LocalAl;
    TVexlTitleForm::done(result);
}

bool TEInputAlign::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        if (auto *panel = qobject_cast<TVexlPanel *>(watched); panel && panel->parentWidget() == this) {
            PanelClick(panel);
            return true;
        }
    return TVexlTitleForm::eventFilter(watched, event);
}

bool ExecuteAlignDialog(QWidget *Anchor, int &Value)
{
    TEInputAlign dialog(nullptr);
    GlobalFor<TEInputAlign> open(EInputAlign, &dialog);
    dialog.Al = Value;
    // Under the anchor, above it when the screen ends first: the rule of the one-line input dialog.
    const QRect anchor = Anchor ? QRect(Anchor->mapToGlobal(QPoint(0, 0)), Anchor->size()) : QRect();
    dialog.move(TEInputText::Placement(anchor, dialog.size(), screenRect()));
    if (dialog.exec() != mrOk)
        return false;
    Value = dialog.Al;
    return true;
}

// ---------------------------------------------------------------- field text editor

TEditMemo::TEditMemo(QWidget *owner) : TVexlDBEditForm(owner)
{
    setObjectName(QStringLiteral("EditMemo"));
    SetColor(0xB3C0CA);
    SetVisibleLabelInfo(false);
    PTop = new TVexlPanel(this);
    PTop->setObjectName(QStringLiteral("PTop"));
    PTop->ParentBackground = true;
    InfoSuplim = new QLabel(QStringLiteral("..."), PTop);
    InfoSuplim->setObjectName(QStringLiteral("InfoSuplim"));
    BOk = dialogButton(PTop, "BOk", mkOK, mrOk);
    BOk->SetCaptionVisible(false);
    BRenunt = dialogButton(PTop, "BRenunt", mkCancel1, mrCancel);
    BRenunt->SetCaptionVisible(false);
    BRenunt->SetCancel(true);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->installEventFilter(this);
    setMinimumSize(160, 100); // it takes its anchor's width: the form base's 400 would not fit
    resize(400, 180);
    layoutControls();
}

void TEditMemo::layoutControls()
{
    const QRect a = ClientArea();
    const int topH = 40;
    PTop->setGeometry(a.left(), a.top(), a.width(), topH);
    const int size = topH - 6;
    BOk->setGeometry(PTop->width() - size - 4, 3, size, size);
    BRenunt->setGeometry(BOk->x() - size - 6, 3, size, size);
    // With PTop 160 wide the buttons stand at 122 and 82 and the label gets 70; qMax keeps a
    // narrower panel from giving it a negative width.
    InfoSuplim->setGeometry(6, 0, qMax(0, BRenunt->x() - 12), topH);
    Memo->setGeometry(a.left(), a.top() + topH, a.width(), a.height() - topH);
}

void TEditMemo::resizeEvent(QResizeEvent *event)
{
    TVexlDBEditForm::resizeEvent(event);
    if (!Memo)
        return;
    layoutControls();
    QPalette pal = Memo->palette();
    pal.setColor(QPalette::Base, ToQColor(LightenColor(ColorToRGB(Color()), 20)));
    Memo->setPalette(pal);
}

void TEditMemo::DoShow()
{
    TVexlDBEditForm::DoShow();
    // Over the anchor, whatever the form base's placing and the stored layout said.
    if (Placement.isValid())
        setGeometry(Placement);
    Memo->setFocus(Qt::ActiveWindowFocusReason);
}

bool TEditMemo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Memo && PipeLines && event->type() == QEvent::KeyPress) {
        const auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            // Enter alone is refused; Ctrl+Enter still breaks the line, as in a memo that takes no Enter.
            if (ke->modifiers() & Qt::ControlModifier)
                Memo->textCursor().insertBlock();
            // Taken in both cases: passed on, the key would reach the memo and break the line
            // itself.
            return true;
        }
    }
    return TVexlDBEditForm::eventFilter(watched, event);
}

QString PipesToLines(const QString &text)
{
    QString out = text;
    return out.replace(QLatin1Char('|'), QLatin1Char('\n'));
}

QString LinesToPipes(const QString &text)
{
    QString out = text;
    // The pair goes first; replacing the line feed alone would leave a carriage return in front of
    // the bar.
    out.replace(QLatin1String("\r\n"), QLatin1String("|"));
    return out.replace(QLatin1Char('\n'), QLatin1Char('|'));
}

QRect EditMemoGeometry(const QRect &anchorOnScreen, int height)
{
    // An anchor at 100, 300 and 200 wide gives, for a height of 180, a window at 100, 119 and 300
    // wide; its last pixel row is 298, so row 299 stays free.
    return QRect(anchorOnScreen.left(), anchorOnScreen.top() - height - 1, anchorOnScreen.width() + 100, height);
}

int EditFieldText(QWidget *Anchor, const QFont &Font, TVexlField *Field, bool PipeLines, const QString &Caption,
                  bool SkipAnchor)
{
    if (!Field)
        return 0;
    TEditMemo dialog(nullptr);
    GlobalFor<TEditMemo> open(EditMemo, &dialog);
    dialog.SetCaption(Caption);
    dialog.PipeLines = PipeLines;
    dialog.Memo->setFont(Font);
    dialog.Memo->setPlainText(PipesToLines(Field->AsString()));
    if (Anchor) {
        // pos() is relative to the parent, so the parent maps it to the screen; a window without a
        // parent has it in screen coordinates already.
        const QPoint topLeft = Anchor->parentWidget() ? Anchor->parentWidget()->mapToGlobal(Anchor->pos()) : Anchor->pos();
        dialog.Placement = EditMemoGeometry(QRect(topLeft, Anchor->size()), dialog.height());
    }
    const int result = dialog.exec();
    int lines = 0;
    if (result == mrOk) {
        TVexlDataSet *data = Field->DataSet();
        // The field is written with its data set in edit or insert state; one already there is not
        // switched again, so a row being inserted stays so.
        if (data && data->State() != TDataSetState::dsEdit && data->State() != TDataSetState::dsInsert)
            data->Edit();
        const QString text = dialog.Memo->toPlainText();
        Field->SetValue(PipeLines ? LinesToPipes(text) : text);
        // An empty document still has one block, so OK gives at least 1 and 0 is left for cancel
        // or a missing field.
        lines = dialog.Memo->document()->blockCount();
        if (!SkipAnchor && Anchor) {
            // Designable controls show their caption; plain ones their text.
            const QString text = Field->AsString();
            // The text was read back from the field, so the anchor shows what the field now holds.
            // The interface is asked first, so a captioned control that is also a label or button
            // is set through SetCaption.
            if (auto *captioned = dynamic_cast<IVexlCaptioned *>(Anchor))
                captioned->SetCaption(text);
            else if (auto *label = qobject_cast<QLabel *>(Anchor))
                label->setText(text);
            else if (auto *button = qobject_cast<QAbstractButton *>(Anchor))
                button->setText(text);
            else if (auto *edit = qobject_cast<QLineEdit *>(Anchor))
                edit->setText(text);
        }
    }
    // The focus goes back to the anchor after cancel as well.
    if (!SkipAnchor && Anchor)
        Anchor->setFocus();
    return lines;
}
