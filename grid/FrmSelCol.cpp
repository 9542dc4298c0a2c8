/*
 * Lets the user choose which columns of a grid are shown, in what order and in which group, and
 * edit each column's title, format, remarks, bold marks and colours. SetUp must give the form its
 * grid before it is shown; FormShow then renumbers the grid's columns and fills one list, or four
 * when the grid has a separator column. List items carry plain pointers to the grid's columns, so
 * the grid has to keep those columns while the dialog is open. Edits of titles, formats, remarks
 * and colours go to the columns at once through the chosen column and the current list. Check
 * marks, order and group live only in the lists until btOKClick writes them back.
 */
#include "FrmSelCol.h"
#include "DesignMarks.h"

#include "Globals.h"
#include "MessageDialog.h"
#include "VexlButtons.h"
#include "VexlDBGrid.h"
#include "VexlPaletteDialog.h"
#include "VexlPanels.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>

// Can be replaced by another chooser; when it is empty, the colour handlers keep the shown
// column's colour.
std::function<TColor(TColor)> TFrmSelCol::ChooseColor = [](TColor c) { return ChooseColorDialog(c); };
// When set, it runs the form in place of exec().
std::function<int(TFrmSelCol *)> TFrmSelCol::ModalRunner;
// Turns null by itself when the form is deleted, which lets ShowColumnsDialog use it to tell
// whether a dialog is already open.
QPointer<TFrmSelCol> FrmSelCol;

namespace {
// Item data slot that holds the column's address as an integer; ItemColumn turns it back into a
// pointer.
constexpr int ColumnRole = Qt::UserRole + 1;
// Longest remark kept, in QString characters; MObsExit cuts off the rest.
constexpr int MaxRemarks = 250;

// Colours are kept as blue-green-red numbers.
constexpr TColor rgb(int r, int g, int b)
{
    // Red takes the lowest byte: rgb(233, 248, 254) gives 0xFEF8E9.
    return TColor(r | (g << 8) | (b << 16));
}

// The list's text of a column: its title in lower case with the first letter in upper case.
QString itemText(const TVexlDBColumn *c)
{
    // Lower-casing comes first, so a title such as "DATA FACTURII" is listed as "Data facturii".
    // An empty title stays empty, as there is no first letter to change.
    QString s = c->Title()->PatchCaption().toLower();
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

// A column setting has three values: a negative one shows as the middle state, 1 as checked, and
// whatever else as unchecked. valueOf is the way back, giving -1, 1 or 0.
Qt::CheckState stateOf(int value)
{
    return value < 0 ? Qt::PartiallyChecked : value == 1 ? Qt::Checked : Qt::Unchecked;
}

int valueOf(Qt::CheckState state)
{
    return state == Qt::PartiallyChecked ? -1 : state == Qt::Checked ? 1 : 0;
}

// Plain text format matters because some of these labels show names and column titles: characters
// such as "<" must appear as typed and not be taken for markup.
QLabel *label(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}
} // namespace

// Builds the controls for the full four-list form; SetUp later hides what a given grid or a search
// form does not need.
TFrmSelCol::TFrmSelCol(QWidget *owner) : TVexlDBEditForm(owner)
{
    setObjectName(QStringLiteral("FrmSelCol"));
    SetCaption(QStringLiteral("Coloane vizibile in grila"));
    resize(900, 560);
    WSuplim = 2 * (FormBorder + DataBorder);

    PTop = new TVexlPanel(this);
    PTop->setObjectName(QStringLiteral("PTop"));
    LName = label(PTop, QString());
    LName->setObjectName(QStringLiteral("LName"));
    QFont bold = LName->font();
    bold.setBold(true);
    LName->setFont(bold);
    LCale = label(PTop, QStringLiteral("Cale spre configurari: "));
    Cale = new QLineEdit(PTop);
    Cale->setObjectName(QStringLiteral("Cale"));
    Cale->setReadOnly(true);
    btOK = new TVexlButton(PTop, mkOK);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->SetCaption(QStringLiteral("O&K"));
    btOK->SetModalResult(mrOk);
    btOK->OnClick = [this] { btOKClick(); };

    PData = new TVexlPanel(this);
    PData->setObjectName(QStringLiteral("PData"));
    // The tags 0 to 3 index Multiselect and are read back in MultiselectClick to find the list, so
    // the two places must agree.
    Baza = makeList(PBaza, "PBaza", "Baza", QStringLiteral("Coloane de baza"), 0, rgb(233, 248, 254));
    Principale = makeList(PPrincipale, "PPrincipale", "Principale", QStringLiteral("Coloane principale"), 1, rgb(214, 229, 224));
    Secundare = makeList(PSecundare, "PSecundare", "Secundare", QStringLiteral("Coloane secundare"), 2, rgb(191, 223, 246));
    Tertiare = makeList(PTertiare, "PTertiare", "Tertiare", QStringLiteral("Coloane tertiare"), 3, rgb(249, 250, 242));

    PBottom = new TVexlPanel(this);
    PBottom->setObjectName(QStringLiteral("PBottom"));
    LColoana = label(PBottom, QStringLiteral("?"));
    LColoana->setObjectName(QStringLiteral("LColoana"));
    LColoana->setFont(bold);
    eTit = new QLineEdit(PBottom);
    eTit->setObjectName(QStringLiteral("eTit"));
    eTit->setPlaceholderText(QStringLiteral("Titlu"));
    eFormat = new QLineEdit(PBottom);
    eFormat->setObjectName(QStringLiteral("eFormat"));
    eFormat->setPlaceholderText(QStringLiteral("Format"));
    MObs = new QPlainTextEdit(PBottom);
    MObs->setObjectName(QStringLiteral("MObs"));
    MObs->setPlaceholderText(QStringLiteral("Observatii"));
    // QPlainTextEdit has no editingFinished signal, so the remarks are stored when eventFilter
    // sees the focus leave.
    MObs->installEventFilter(this);
    connect(eTit, &QLineEdit::editingFinished, this, &TFrmSelCol::ETitExit);
    connect(eFormat, &QLineEdit::editingFinished, this, &TFrmSelCol::EFormatExit);
    const auto box = [this](const char *name, const QString &text, void (TFrmSelCol::*handler)()) {
        auto *b = new QCheckBox(text, PBottom);
        b->setObjectName(QString::fromLatin1(name));
        b->setTristate(true);
        // clicked comes only from the user, not from setCheckState, so ChooseColumn can show a
        // column's settings without writing them back.
        connect(b, &QCheckBox::clicked, this, handler);
        return b;
    };
    CBold = box("CBold", QStringLiteral("Text bold"), &TFrmSelCol::CBoldClick);
    TBold = box("TBold", QStringLiteral("Titlu bold"), &TFrmSelCol::TBoldClick);
    TLeft = box("TLeft", QStringLiteral("Titlu left"), &TFrmSelCol::TLeftClick);

    PColors = new TVexlPanel(PBottom);
    PColors->setObjectName(QStringLiteral("PColors"));
    PColors->SetCaption(QString());
    const auto colorPanel = [this](const char *name, const QString &caption) {
        auto *p = new TVexlPanel(PColors);
        p->setObjectName(QString::fromLatin1(name));
        p->SetCaption(caption);
        p->setFrameShape(QFrame::Box);
        p->setCursor(Qt::PointingHandCursor);
        // The colour panels act as buttons: eventFilter opens the colour choice when the mouse is
        // released over one.
        p->installEventFilter(this);
        return p;
    };
    CTitleColor = colorPanel("CTitleColor", QStringLiteral("Titlu"));
    CColor = colorPanel("CColor", QStringLiteral("Coloana"));
    const auto restore = [this](const char *name, void (TFrmSelCol::*handler)()) {
        auto *b = new TVexlNiceButton(PColors, mkSagLeft);
        b->setObjectName(QString::fromLatin1(name));
        b->SetCaption(QStringLiteral("<"));
        b->FaraAddWiz = true;
        // The handler is copied into the closure, because the parameter is gone by the time the
        // button is clicked.
        b->OnClick = [this, handler] { (this->*handler)(); };
        return b;
    };
    CTitleColorOld = restore("CTitleColorOld", &TFrmSelCol::CTitleColorOldClick);
    CColorOld = restore("CColorOld", &TFrmSelCol::CColorOldClick);
    BReset = new TVexlTouchButton(PColors);
    BReset->setObjectName(QStringLiteral("BReset"));
    BReset->SetCaption(QStringLiteral("Reset#culori"));
    BReset->setToolTip(QStringLiteral("Reset culori#toate coloanele"));
    BReset->OnClick = [this] { BResetClick(); };
    auto *colorsCaption = label(PColors, QStringLiteral("Culori coloana"));
    colorsCaption->setObjectName(QStringLiteral("LCulori"));
    layoutControls();
}

// Makes one group: a panel holding a header (caption and "Multiselect" box) and the list below it.
// The panel is handed back through the reference. layoutControls finds header and list by type
// among the panel's direct children, so a second direct child of either type could be picked up
// instead.
QListWidget *TFrmSelCol::makeList(TVexlPanel *&panel, const char *panelName, const char *listName, const QString &caption,
                                  int tag, TColor color)
{
    panel = new TVexlPanel(PData);
    panel->setObjectName(QString::fromLatin1(panelName));
    auto *header = new TVexlPanel(panel);
    header->setObjectName(QString::fromLatin1(panelName) + QStringLiteral("Header"));
    header->setGeometry(0, 0, 200, 24);
    auto *title = label(header, caption);
    title->setObjectName(QString::fromLatin1(panelName) + QStringLiteral("Caption"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *multi = new QCheckBox(QStringLiteral("Multiselect"), header);
    multi->setObjectName(QStringLiteral("CBMulti") + QString::number(tag));
    SetWidgetTag(multi, tag);
    multi->setToolTip(QStringLiteral("Multiselect#selectie pentru modificare proprietati "));
    connect(multi, &QCheckBox::clicked, this, [this, multi] { MultiselectClick(multi); });
    Multiselect[size_t(tag)] = multi;
    auto *list = new QListWidget(panel);
    list->setObjectName(QString::fromLatin1(listName));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QPalette pal = list->palette();
    pal.setColor(QPalette::Base, ToQColor(color));
    list->setPalette(pal);
    // Mouse events arrive at the viewport and keys at the list itself, so both need the filter.
    list->viewport()->installEventFilter(this);
    list->installEventFilter(this); // a key that moves in the list chooses as a click does
    // A release that ends a drag is swallowed by eventFilter, so dropping a column does not count
    // as a click here.
    connect(list, &QListWidget::itemClicked, this, [this, list] { ChooseColumn(list); });
    return list;
}

// Gives null for no item, and also for an item without column data, whose value reads as 0. The
// item does not own the column.
TVexlDBColumn *TFrmSelCol::ItemColumn(const QListWidgetItem *item)
{
    return item ? reinterpret_cast<TVexlDBColumn *>(item->data(ColumnRole).value<quintptr>()) : nullptr;
}

// ---------------------------------------------------------------- setting up and showing

void TFrmSelCol::SetUp(TVexlDBCustomGrid *grid, bool fromSearchForm)
{
    Grid = grid;
    // Without a column at the separator's index there is nothing to divide groups by, so the form
    // works with the base list alone.
    Slim = !grid || !grid->Column(grid->SeparatorColumn());
    SetTag(Slim ? 0 : 1);
    WSuplim = 2 * (FormBorder + DataBorder);
    for (TVexlPanel *p : {PPrincipale, PSecundare, PTertiare})
        p->setVisible(!Slim);
    if (Slim)
        resize(BaseWidth + WSuplim, height());
    // From a search form: no colours and no "Titlu left".
    PColors->setVisible(!fromSearchForm);
    TLeft->setVisible(!fromSearchForm);
    // Hiding child panels sends the form no resize event, while the layout depends on which of
    // them are hidden, so it is redone here.
    layoutControls();
}

void TFrmSelCol::DoShow()
{
    TVexlDBEditForm::DoShow();
    FormShow();
}

void TFrmSelCol::FormShow()
{
    // These pointers are dropped before the lists are refilled, so that no edit reaches a column
    // left over from an earlier showing.
    CurList = nullptr;
    ObsCol = nullptr;
    for (QListWidget *l : {Baza, Principale, Secundare, Tertiare}) {
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->clear();
    }
    if (!Grid)
        return;
    LName->setText(Grid->SaveName);
    Cale->setText(ConfigFolder + Grid->SaveName);

    const int n = Grid->ColumnCount();
    // Number of columns in front of the separator; in the slim form that is all of them.
    const int s = Slim ? n : Grid->SeparatorColumn();
    // Order numbers: visible columns first, then hidden ones; behind the separator by group.
    for (int i = 0; i < n; ++i)
        if (!Grid->Column(i)->CanSelect())
            Grid->Column(i)->InternalIndex = -1;
    int counter = 0;
    // Numbers the selectable columns of a range that pass the test, keeping their present order.
    // Calling it first for visible and then for hidden columns puts the visible ones in front:
    // visible A, hidden B, visible C become A 0, C 1, B 2.
    const auto number = [&](int from, int to, const std::function<bool(TVexlDBColumn *)> &take) {
        for (int i = from; i < to; ++i) {
            TVexlDBColumn *c = Grid->Column(i);
            if (c->CanSelect() && take(c))
                c->InternalIndex = counter++;
        }
    };
    number(0, s, [](TVexlDBColumn *c) { return c->OldVisible; });
    number(0, s, [](TVexlDBColumn *c) { return !c->OldVisible; });
    if (!Slim) {
        // The columns in front took at most the numbers 0 to s - 1, so s is free for the separator
        // even when some of them could not be selected. With s = 3 and two selectable columns in
        // front, those get 0 and 1, the separator 3, and the groups behind start at 4.
        Grid->Column(s)->InternalIndex = s;
        counter = s + 1;
        const auto principal = [](TVexlDBColumn *c) { return !c->IsSecondary && !c->IsTertiary; };
        number(s + 1, n, [&](TVexlDBColumn *c) { return principal(c) && c->OldVisible; });
        number(s + 1, n, [&](TVexlDBColumn *c) { return principal(c) && !c->OldVisible; });
        number(s + 1, n, [](TVexlDBColumn *c) { return c->IsSecondary && c->OldVisible; });
        number(s + 1, n, [](TVexlDBColumn *c) { return c->IsSecondary && !c->OldVisible; });
        // A column marked both secondary and tertiary counts as secondary. Without the first test
        // it would be numbered twice; the lists are filled by the same precedence.
        number(s + 1, n, [](TVexlDBColumn *c) { return !c->IsSecondary && c->IsTertiary && c->OldVisible; });
        number(s + 1, n, [](TVexlDBColumn *c) { return !c->IsSecondary && c->IsTertiary && !c->OldVisible; });
    }
    Grid->ReorderColumns();

    // The separator is wherever its column went.
    int sep = n;
    for (int i = 0; i < n && !Slim; ++i)
        if (Grid->Column(i)->IsSelector()) {
            sep = i;
            break;
        }
    // The lists are filled in the grid's new order. In the slim form sep is still n, so every
    // selectable column lands in Baza.
    for (int i = 0; i < n; ++i) {
        TVexlDBColumn *c = Grid->Column(i);
        if (i == sep || !c->CanSelect())
            continue;
        if (i < sep)
            fillList(Baza, c);
        else if (c->IsSecondary)
            fillList(Secundare, c);
        else if (c->IsTertiary)
            fillList(Tertiare, c);
        else
            fillList(Principale, c);
    }
}

void TFrmSelCol::fillList(QListWidget *list, TVexlDBColumn *column)
{
    // Passing the list to the constructor appends the item and makes the list its owner.
    auto *item = new QListWidgetItem(itemText(column), list);
    item->setData(ColumnRole, QVariant::fromValue(quintptr(column)));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(column->OldVisible ? Qt::Checked : Qt::Unchecked);
}

// ---------------------------------------------------------------- choosing and editing

void TFrmSelCol::ChooseColumn(QListWidget *list)
{
    LColoana->setText(QStringLiteral("?"));
    MObs->clear();
    if (!list || list->count() == 0)
        return;
    // A list that has no current item yet, for instance one never clicked, shows its first column.
    QListWidgetItem *item = list->currentItem() ? list->currentItem() : list->item(0);
    ObsCol = ItemColumn(item);
    CurList = list;
    if (!ObsCol)
        return;
    LColoana->setText(ObsCol->Title()->PatchCaption());
    MObs->setPlainText(ObsCol->Observatii());
    eTit->setText(ObsCol->Titlu());
    CColor->SetColor(ObsCol->Color);
    CTitleColor->SetColor(ObsCol->Title()->Color);
    CColorOld->SetColor(ObsCol->OldColColor);
    CTitleColorOld->SetColor(ObsCol->OldTitleColor);
    CBold->setCheckState(stateOf(ObsCol->ColBold()));
    TBold->setCheckState(stateOf(ObsCol->TitluBold()));
    TLeft->setCheckState(stateOf(ObsCol->TitluLeft()));
    // A column without a format of its own shows its field's format, but only for floating-point
    // and decimal fields.
    QString format = ObsCol->DisplayFormat();
    if (format.isEmpty())
        if (TVexlField *f = ObsCol->Field(); f && (f->DataType() == TFieldType::Float || f->DataType() == TFieldType::Decimal))
            format = f->DisplayFormat;
    eFormat->setText(format);
}

// Used for a click on the empty part of a list. With ObsCol null, targets() is empty and the next
// edit changes no column.
void TFrmSelCol::ChooseNoColumn(QListWidget *list)
{
    // The column shown before is no longer edited: leaving the emptied remarks would wipe its own.
    LColoana->setText(QStringLiteral("?"));
    MObs->clear();
    ObsCol = nullptr;
    CurList = list;
}

void TFrmSelCol::MultiselectClick(QCheckBox *box)
{
    const int tag = WidgetTag(box);
    QListWidget *list = tag == 0 ? Baza : tag == 1 ? Principale : tag == 2 ? Secundare : Tertiare;
    CurList = list;
    // targets() returns nothing without a chosen column, so the first one stands in; an empty list
    // leaves none. After unticking, no item is selected and this first column alone is edited.
    ObsCol = list->count() ? ItemColumn(list->item(0)) : nullptr;
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(box->isChecked());
}

// Columns that a property edit applies to: the selected items of the current list, or the chosen
// column when nothing is selected there. Selections in the other lists do not count. Without a
// chosen column the result is empty, even if items are selected.
QList<TVexlDBColumn *> TFrmSelCol::targets() const
{
    QList<TVexlDBColumn *> out;
    if (!ObsCol || !CurList)
        return out;
    for (int i = 0; i < CurList->count(); ++i)
        if (CurList->item(i)->isSelected())
            if (TVexlDBColumn *c = ItemColumn(CurList->item(i)))
                out << c;
    if (out.isEmpty())
        out << ObsCol;
    return out;
}

void TFrmSelCol::afterEdit()
{
    // MultiselectClick may have set ObsCol to the first column; after an edit it follows the
    // list's current item again.
    if (CurList && CurList->currentItem())
        ObsCol = ItemColumn(CurList->currentItem());
    // The setters and colour fields were changed on the grid's own columns, so the grid is
    // repainted to show them while the dialog is still open.
    if (Grid)
        Grid->viewport()->update();
}

void TFrmSelCol::CBoldClick()
{
    for (TVexlDBColumn *c : targets())
        c->SetColBold(valueOf(CBold->checkState()));
    afterEdit();
}

void TFrmSelCol::TBoldClick()
{
    for (TVexlDBColumn *c : targets())
        c->SetTitluBold(valueOf(TBold->checkState()));
    afterEdit();
}

void TFrmSelCol::TLeftClick()
{
    for (TVexlDBColumn *c : targets())
        c->SetTitluLeft(TLeft->checkState() == Qt::Checked ? 1 : 0);
    afterEdit();
}

void TFrmSelCol::EFormatExit()
{
    for (TVexlDBColumn *c : targets())
        c->SetDisplayFormat(eFormat->text());
    afterEdit();
}

void TFrmSelCol::CColorClick()
{
    if (!ObsCol || !CurList)
        return;
    // The choice starts from the shown column's colour, but the result goes to every target, so
    // columns of different colours end up with the same one.
    const TColor color = ChooseColor ? ChooseColor(ObsCol->Color) : ObsCol->Color;
    for (TVexlDBColumn *c : targets()) {
        c->Color = color;
        c->FZebraColor = 0; // recomputed at the next paint
    }
    CColor->SetColor(color);
    afterEdit();
}

void TFrmSelCol::CTitleColorClick()
{
    if (!ObsCol || !CurList)
        return;
    const TColor color = ChooseColor ? ChooseColor(ObsCol->Title()->Color) : ObsCol->Title()->Color;
    for (TVexlDBColumn *c : targets())
        c->Title()->Color = color;
    CTitleColor->SetColor(color);
    afterEdit();
}

void TFrmSelCol::CColorOldClick()
{
    // Each column gets back its own earlier colour, so several targets may end up different; the
    // panel then shows that of ObsCol.
    for (TVexlDBColumn *c : targets()) {
        c->Color = c->OldColColor;
        c->FZebraColor = 0;
    }
    if (ObsCol)
        CColor->SetColor(ObsCol->Color);
    afterEdit();
}

void TFrmSelCol::CTitleColorOldClick()
{
    for (TVexlDBColumn *c : targets())
        c->Title()->Color = c->OldTitleColor;
    if (ObsCol)
        CTitleColor->SetColor(ObsCol->Title()->Color);
    afterEdit();
}

void TFrmSelCol::ETitExit()
{
    // A title belongs to one column, so this goes to ObsCol alone and not to the whole selection
    // as formats and colours do.
    if (ObsCol)
        ObsCol->SetTitlu(eTit->text());
}

void TFrmSelCol::MObsExit()
{
    // Remarks also belong to the one chosen column. A text of 300 characters is stored as its
    // first 250.
    if (ObsCol)
        ObsCol->SetObservatii(MObs->toPlainText().left(MaxRemarks));
}

void TFrmSelCol::BResetClick()
{
    if (!Grid)
        return;
    Grid->AllColorsClick();
    if (ObsCol) {
        // The chosen column may have been recoloured by the grid's reset, so both panels read
        // their colours again.
        CColor->SetColor(ObsCol->Color);
        CTitleColor->SetColor(ObsCol->Title()->Color);
    }
}

// ---------------------------------------------------------------- dragging

int TFrmSelCol::rowAt(QListWidget *list, int y, int count) const
{
    // Turns a height in the viewport into a row, taking every row to be as high as the first. With
    // rows of 20 and row 5 at the top, y = 47 gives 47 / 20 + 5 = 7. The qMax calls keep the
    // divisor above zero, and an empty list uses the font height.
    const int h = list->count() ? qMax(1, list->visualItemRect(list->item(0)).height()) : qMax(1, list->fontMetrics().height());
    const int top = list->count() ? qMax(0, list->indexAt(QPoint(1, 1)).row()) : 0;
    // count is the highest row allowed: DragOver passes the last existing row, DragDrop one more,
    // which means appending at the end.
    return qBound(0, y / h + top, qMax(0, count));
}

void TFrmSelCol::StartDrag(QListWidget *source)
{
    // -1 means that nothing has been dropped yet; EndDrag relies on it when the mouse is released
    // outside the lists.
    DropIndex = -1;
    m_dragSource = source;
    if (source && source->currentItem()) {
        // The row is remembered now because DragOver moves the current row of whichever list is
        // under the mouse, the source included.
        DragIndex = source->currentRow();
        DragCol = ItemColumn(source->currentItem());
        DragChecked = source->currentItem()->checkState() == Qt::Checked;
    }
}

void TFrmSelCol::DragOver(QListWidget *target, int y)
{
    if (!target || target->count() == 0)
        return;
    // The current row only marks where the column would land; NoUpdate leaves the selection, and
    // so the targets of later edits, as it was.
    target->setCurrentRow(rowAt(target, y, target->count() - 1), QItemSelectionModel::NoUpdate);
}

void TFrmSelCol::DragDrop(QListWidget *target, int y)
{
    if (!DragCol || !target || !m_dragSource || DragIndex < 0 || DragIndex >= m_dragSource->count())
        return;
    // takeItem hands over ownership, hence the delete. The item leaves before the drop row is
    // worked out, so that row refers to the shortened list: dragging A in A, B, C to the third row
    // inserts at 2 in B, C and gives B, C, A.
    delete m_dragSource->takeItem(DragIndex);
    const int at = rowAt(target, y, target->count());
    auto *item = new QListWidgetItem(DragCol->Title()->PatchCaption());
    item->setData(ColumnRole, QVariant::fromValue(quintptr(DragCol)));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // An item shows a check box only once it has a check state; EndDrag then restores the one
    // remembered in DragChecked.
    item->setCheckState(Qt::Unchecked);
    target->insertItem(at, item);
    DropIndex = at;
    m_dropList = target;
}

void TFrmSelCol::EndDrag()
{
    DragCol = nullptr;
    // Runs after every drag. Without a drop DropIndex is still -1, so the column simply stays in
    // its old list.
    if (DropIndex >= 0 && m_dropList && DropIndex < m_dropList->count())
        m_dropList->item(DropIndex)->setCheckState(DragChecked ? Qt::Checked : Qt::Unchecked);
    m_dragSource = nullptr;
    m_dropList = nullptr;
}

QListWidget *TFrmSelCol::listOf(const QObject *o) const
{
    for (QListWidget *l : {Baza, Principale, Secundare, Tertiare})
        if (o == l || o == l->viewport())
            return l;
    return nullptr;
}

QListWidget *TFrmSelCol::listAt(const QPoint &globalPos) const
{
    // While a button is held, mouse events keep going to the list that was pressed, so the list
    // under the pointer has to be found by its screen position. Lists in hidden panels are passed
    // over.
    for (QListWidget *l : {Baza, Principale, Secundare, Tertiare})
        if (l->isVisible() && l->viewport()->rect().contains(l->viewport()->mapFromGlobal(globalPos)))
            return l;
    return nullptr;
}

bool TFrmSelCol::eventFilter(QObject *watched, QEvent *event)
{
    // The event is not consumed, so the edit still handles its own loss of focus.
    if (watched == MObs && event->type() == QEvent::FocusOut)
        MObsExit();
    if ((watched == CColor || watched == CTitleColor) && event->type() == QEvent::MouseButtonRelease) {
        if (watched == CColor)
            CColorClick();
        else
            CTitleColorClick();
        return true;
    }
    if (event->type() == QEvent::KeyPress)
        if (QListWidget *list = listOf(watched); list && watched == list) {
            // The list moves first; a move to another item then chooses its column.
            QListWidgetItem *before = list->currentItem();
            // event() is protected in QListWidget but public in QObject, and the virtual call
            // still reaches the list. Handling the key here lets the current item be compared
            // before and after; returning true then keeps the list from getting the key a second
            // time.
            static_cast<QObject *>(list)->event(event);
            if (list->currentItem() && list->currentItem() != before)
                ChooseColumn(list);
            return true;
        }
    const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove
        || event->type() == QEvent::MouseButtonRelease;
    if (QListWidget *list = mouse ? listOf(watched) : nullptr) {
        auto *me = static_cast<QMouseEvent *>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The press is only noted and still reaches the list, which makes the pressed row
            // current; StartDrag takes its column from there.
            if (me->button() == Qt::LeftButton) {
                m_pressList = list;
                m_pressAt = me->globalPosition().toPoint();
            }
            break;
        case QEvent::MouseMove:
            if (!(me->buttons() & Qt::LeftButton) || !m_pressList)
                break;
            if (!m_dragging) {
                // Small movements are still a click. With a drag distance of 10, moving 6 across
                // and 3 down (9) does nothing yet, while 6 and 4 starts the drag.
                if ((me->globalPosition().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
                    break;
                m_dragging = true;
                StartDrag(m_pressList);
            }
            if (QListWidget *target = listAt(me->globalPosition().toPoint()))
                DragOver(target, target->viewport()->mapFromGlobal(me->globalPosition().toPoint()).y());
            // Swallowed so that the list does not change its own selection during the drag.
            return true;
        case QEvent::MouseButtonRelease:
            m_pressList = nullptr;
            if (m_dragging) {
                m_dragging = false;
                // DragDrop must come before EndDrag, which finishes the dropped item and clears
                // the drag state. EndDrag also runs when no list is under the mouse.
                if (QListWidget *target = listAt(me->globalPosition().toPoint()))
                    DragDrop(target, target->viewport()->mapFromGlobal(me->globalPosition().toPoint()).y());
                EndDrag();
                return true;
            }
            if (me->button() == Qt::LeftButton && !list->itemAt(list->viewport()->mapFromGlobal(me->globalPosition().toPoint())))
                ChooseNoColumn(list);
            break;
        default: break;
        }
    }
    return TVexlDBEditForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------- confirming

void TFrmSelCol::applyList(QListWidget *list, int &counter, bool dynamicWidth, bool secondary, bool tertiary)
{
    // Writes one list back to its columns in list order. counter holds the last number given out
    // and carries on from list to list.
    for (int i = 0; i < list->count(); ++i) {
        TVexlDBColumn *c = ItemColumn(list->item(i));
        if (!c)
            continue;
        // The width is saved while the column is still shown, so that a column hidden now can get
        // it back when it is ticked again.
        if (c->Visible())
            c->InvisibleWidth = c->Width();
        const bool checked = list->item(i)->checkState() == Qt::Checked;
        c->OldVisible = checked;
        c->SetVisible(checked);
        if (checked && c->Width() < 1)
            c->SetWidth(c->InvisibleWidth);
        c->DynamicWidth = dynamicWidth;
        c->IsSecondary = secondary;
        c->IsTertiary = tertiary;
        // Raised before use, so a counter of -1 gives the first column 0.
        c->InternalIndex = ++counter;
    }
}

void TFrmSelCol::btOKClick()
{
    if (!Grid)
        return;
    // The numbers leave one place for the separator: with three base columns these get 0 to 2, the
    // separator 3, and the groups behind it go on from 4.
    int counter = -1;
    applyList(Baza, counter, Slim, false, false);
    if (!Slim) {
        if (TVexlDBColumn *sep = Grid->Column(Grid->SeparatorColumn()))
            sep->InternalIndex = Baza->count();
        counter = Baza->count();
        applyList(Principale, counter, true, false, false);
        applyList(Secundare, counter, true, true, false);
        applyList(Tertiare, counter, true, false, true);
    }
    // Moving columns between the base list and the other groups shifts the separator, so its new
    // position is looked up after the reordering and given back to the grid.
    Grid->ReorderColumns();
    if (!Slim)
        for (int i = 0; i < Grid->ColumnCount(); ++i)
            if (Grid->Column(i)->IsSelector()) {
                Grid->SetSeparatorColumn(i);
                break;
            }
}

// ---------------------------------------------------------------- layout

void TFrmSelCol::resizeEvent(QResizeEvent *event)
{
    TVexlDBEditForm::resizeEvent(event);
    layoutControls();
}

void TFrmSelCol::layoutControls()
{
    // A resize that comes before the constructor has made the panels has nothing to lay out.
    if (!PBottom)
        return;
    const QRect area = ClientArea().adjusted(FormBorder, 0, -FormBorder, -FormBorder);
    const int topH = 58, bottomH = 150;
    PTop->setGeometry(area.left(), area.top(), area.width(), topH);
    LName->setGeometry(8, 4, area.width() - 120, 20);
    LCale->setGeometry(8, 30, 150, 22);
    Cale->setGeometry(160, 30, qMax(40, area.width() - 290), 22);
    btOK->setGeometry(area.width() - 110, 14, 100, 32);

    PData->setGeometry(area.left(), area.top() + topH, area.width(), qMax(60, area.height() - topH - bottomH));
    const QRect data = PData->rect().adjusted(DataBorder, DataBorder, -DataBorder, -DataBorder);
    // The three group panels each take a quarter of the width; the base panel the rest.
    const int quarter = Slim ? 0 : (width() - WSuplim) / 4;
    // QRect::right() is the last pixel inside, so one is added to get the edge. The group panels
    // are placed from right to left and the base panel takes what remains, rounding included: 883
    // pixels give three panels of 220 and a base of 223.
    int right = data.right() + 1;
    for (TVexlPanel *p : {PTertiare, PSecundare, PPrincipale}) {
        if (Slim)
            continue;
        right -= quarter;
        p->setGeometry(right, data.top(), quarter, data.height());
    }
    PBaza->setGeometry(data.left(), data.top(), right - data.left(), data.height());
    // A caption that does not fit beside its "Multiselect" box puts the boxes of every list on a second
    // row, so that the lists keep one top.
    bool twoRows = false;
    for (TVexlPanel *p : {PBaza, PPrincipale, PSecundare, PTertiare}) {
        // A child that has not been shown yet also reports itself hidden, so the base panel, which
        // SetUp never shows or hides itself, is measured in any case.
        if (p->isHidden() && p != PBaza)
            continue;
        auto *header = p->findChild<TVexlPanel *>(QString(), Qt::FindDirectChildrenOnly);
        const QLabel *title = header ? header->findChild<QLabel *>() : nullptr;
        const QCheckBox *box = header ? header->findChild<QCheckBox *>() : nullptr;
        // For example, a caption of 110 and a box of 80 need 206 with the margins, so a panel 200
        // wide calls for two rows.
        if (title && box && title->fontMetrics().horizontalAdvance(title->text()) + box->sizeHint().width() + 16 > p->width())
            twoRows = true;
    }
    const int headerH = twoRows ? 44 : 24;
    for (TVexlPanel *p : {PBaza, PPrincipale, PSecundare, PTertiare}) {
        auto *header = p->findChild<TVexlPanel *>(QString(), Qt::FindDirectChildrenOnly);
        auto *list = p->findChild<QListWidget *>(QString(), Qt::FindDirectChildrenOnly);
        if (header) {
            header->setGeometry(0, 0, p->width(), headerH);
            auto *box = header->findChild<QCheckBox *>();
            // The box never gets wider than its header allows, even in a very narrow panel.
            const int boxW = box ? qMin(header->width() - 8, box->sizeHint().width() + 4) : 0;
            if (box)
                box->setGeometry(twoRows ? 6 : header->width() - boxW - 4, twoRows ? 23 : 3, boxW, 18);
            if (auto *title = header->findChild<QLabel *>())
                title->setGeometry(6, 3, qMax(20, header->width() - (twoRows ? 12 : boxW + 12)), 18);
        }
        if (list)
            list->setGeometry(0, headerH, p->width(), p->height() - headerH);
    }

    PBottom->setGeometry(area.left(), PData->geometry().bottom() + 1, area.width(), bottomH);
    LColoana->setGeometry(8, 4, 300, 20);
    eTit->setGeometry(8, 26, 220, 22);
    eFormat->setGeometry(8, 52, 220, 22);
    CBold->setGeometry(8, 78, 110, 20);
    TBold->setGeometry(118, 78, 110, 20);
    TLeft->setGeometry(8, 100, 110, 20);
    // Without the colours the remarks take over their room: in an area 900 wide they get 656
    // instead of 386.
    const int colorsWidth = PColors->isHidden() ? 0 : 262 + 8;
    MObs->setGeometry(236, 26, qMax(60, area.width() - 236 - 8 - colorsWidth), 110);
    PColors->setGeometry(area.width() - 262 - 4, 20, 262, 116);
    if (auto *caption = PColors->findChild<QLabel *>(QStringLiteral("LCulori")))
        caption->setGeometry(6, 2, 200, 18);
    CTitleColor->setGeometry(6, 24, 90, 36);
    CTitleColorOld->setGeometry(100, 30, 26, 24);
    CColor->setGeometry(6, 68, 90, 36);
    CColorOld->setGeometry(100, 74, 26, 24);
    BReset->setGeometry(136, 36, 116, 50);
}

// ---------------------------------------------------------------- the dialog

void ShowColumnsDialog(TVexlDBCustomGrid *grid, bool fromSearchForm)
{
    // Only one such dialog may be open at a time; a second call returns without doing anything.
    if (!grid || FrmSelCol)
        return;
    auto form = std::make_unique<TFrmSelCol>(nullptr);
    FrmSelCol = form.get();
    // Must come before the form is run, because FormShow fills the lists from the grid set here.
    form->SetUp(grid, fromSearchForm);
    if (TFrmSelCol::ModalRunner)
        TFrmSelCol::ModalRunner(form.get());
    else
        form->exec();
    // Deleting the form also clears FrmSelCol, so the dialog can be opened again.
    form.reset();
    grid->viewport()->update();
}
