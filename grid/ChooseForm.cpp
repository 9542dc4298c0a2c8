/*
 * Runs a modal check list through one shared window: it is created, filled line by line, executed,
 * read back and freed, in that order. Each line is a list item that carries a raw pointer to a
 * record held in m_records, so the two must be emptied together. The list sorts itself by text,
 * which means a row number says nothing about the order of adding; callers find their data through
 * the record's codes. The hook at the end goes through the whole cycle for a list of items.
 */
#include "ChooseForm.h"

#include "DataSet.h"
#include "DesignToolHooks.h"
#include "MessageDialog.h"
#include "VexlButtons.h"
#include "VexlDBColumn.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>

#include <cmath>

// Becomes null by itself if the window is deleted elsewhere, so the functions below test it before
// use.
QPointer<TChooseFrm> ChooseForm;

namespace {
constexpr int RecordRole = Qt::UserRole + 1;
} // namespace

TChooseFrm::TChooseFrm(QWidget *owner) : TVexlTitleForm(owner)
{
    setObjectName(QStringLiteral("ChooseFrm"));
    SetCaption(GridText("mlSelecteazaInregistrarileDorite", "Selecteaza inregistrarile dorite"));
    m_body = new QWidget(this);
    xToate = new QCheckBox(GridText("mlToateBifa", " Toate"), m_body);
    xToate->setObjectName(QStringLiteral("xToate"));
    xToate->setChecked(true);
    // Only the user's clicks reach the lines; setting the box from code leaves them alone.
    connect(xToate, &QCheckBox::clicked, this, [this](bool checked) { toateClicked(checked); });
    Optiuni = new QListWidget(m_body);
    Optiuni->setObjectName(QStringLiteral("Optiuni"));
    Optiuni->setSortingEnabled(true);
    Optiuni->setUniformItemSizes(true);
    BOK = new TVexlTouchButton(m_body, mkOK);
    BOK->setObjectName(QStringLiteral("BOK"));
    BOK->OnClick = [this] { done(mrOk); };
    BClose = new TVexlTouchButton(m_body, mkClose);
    BClose->setObjectName(QStringLiteral("BClose"));
    BClose->OnClick = [this] { done(mrCancel); };
    // Kept so that SetCustomCheckbox(false) can undo a caption the caller wrote on the box.
    XToateCaption = xToate->text();
    setMinimumSize(MinSide, MinSide);
    resize(MinSide, 420);
}

TChooseFrm::~TChooseFrm() { Clear(); }

void TChooseFrm::resizeEvent(QResizeEvent *event)
{
    TVexlTitleForm::resizeEvent(event);
    const QRect area = ClientArea();
    m_body->setGeometry(area);
    const int w = area.width(), h = area.height();
    xToate->setGeometry(8, 4, w - 16, 22);
    // The 46 kept below the list hold the 36 high buttons. In a 350 x 400 client area the list
    // ends at 354 and the buttons run from 358 to 394. The maximum stops the height going negative
    // when the area is lower than 76.
    Optiuni->setGeometry(4, 30, w - 8, std::max(0, h - 30 - 46));
    BOK->setGeometry(w - 2 * 96 - 8, h - 42, 96, 36);
    BClose->setGeometry(w - 96 - 4, h - 42, 96, 36);
}

void TChooseFrm::NewLine(const QString &Den, bool Chk, qint64 Cod1, qint64 Cod2, qint64 Cod3, qint64 Cod4, qint64 Cod5)
{
    auto rec = std::make_unique<TChooseRec>(TChooseRec{Cod1, Cod2, Cod3, Cod4, Cod5});
    auto *line = new QListWidgetItem(Den);
    line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    line->setCheckState(Chk ? Qt::Checked : Qt::Unchecked);
    line->setSizeHint(QSize(0, ItemHeight));
    // The pointer stays good after the move below: growing the vector moves the unique_ptr, not
    // the record it owns.
    line->setData(RecordRole, QVariant::fromValue(static_cast<void *>(rec.get())));
    m_records.push_back(std::move(rec));
    Optiuni->addItem(line); // sorted: the line lands in text order
    if (Chk) {
        m_topLine = line;
        Optiuni->scrollToItem(line, QAbstractItemView::PositionAtTop);
    }
}

void TChooseFrm::showEvent(QShowEvent *event)
{
    TVexlTitleForm::showEvent(event);
    // Lines added while the window was hidden had no room to scroll in.
    if (m_topLine)
        Optiuni->scrollToItem(m_topLine, QAbstractItemView::PositionAtTop);
}

QListWidgetItem *TChooseFrm::item(int i) const { return i >= 0 && i < Optiuni->count() ? Optiuni->item(i) : nullptr; }

int TChooseFrm::Count() const { return Optiuni->count(); }

bool TChooseFrm::Selectat(int i) const
{
    const QListWidgetItem *line = item(i);
    return line && line->checkState() == Qt::Checked;
}

QString TChooseFrm::Denumirea(int i) const
{
    const QListWidgetItem *line = item(i);
    return line ? line->text() : QString();
}

// The record still belongs to the form: the pointer is valid only until Clear or the form's end. A
// row out of range gives nullptr.
PChooseRec TChooseFrm::Optiunea(int i) const
{
    const QListWidgetItem *line = item(i);
    return line ? static_cast<PChooseRec>(line->data(RecordRole).value<void *>()) : nullptr;
}

void TChooseFrm::Clear()
{
    // Forgotten first, since clearing the list deletes the item it points to and showEvent would
    // scroll to it. The records go last, so no line is left pointing to a freed one.
    m_topLine = nullptr;
    if (Optiuni)
        Optiuni->clear();
    m_records.clear();
}

void TChooseFrm::SetCustomCheckbox(bool value)
{
    FCustomCheckbox = value;
    if (!value)
        xToate->setText(XToateCaption);
}

void TChooseFrm::toateClicked(bool checked)
{
    // In custom mode the click changes the box only.
    if (FCustomCheckbox)
        return;
    for (int i = 0; i < Optiuni->count(); ++i)
        Optiuni->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// ---------------------------------------------------------------- the shared instance

TChooseFrm *CreateChooseForm(const QString &caption)
{
    // Records and lines taken from an earlier instance are invalid from here on.
    FreeChooseForm();
    ChooseForm = new TChooseFrm(nullptr);
    if (!caption.isEmpty())
        ChooseForm->SetCaption(caption);
    return ChooseForm;
}

void FreeChooseForm()
{
    if (!ChooseForm)
        return;
    TChooseFrm *form = ChooseForm;
    // The shared pointer is emptied before the delete, so code that runs during the destruction
    // finds no instance.
    ChooseForm = nullptr;
    form->Clear();
    delete form;
}

QRect ChooseFormBounds(const QSize &window, const QRect &controlRect, const QSize &screen, double dpi)
{
    // At 144 dpi the margins become 42 and 8 (7.5 rounded up).
    const int bottomMargin = int(std::lround(28 * dpi / 96.0));
    const int sideMargin = int(std::lround(5 * dpi / 96.0));
    const int x = controlRect.left(), y = controlRect.top();
    const int b = y + controlRect.height();
    const int maxH = screen.height() - bottomMargin;
    const int maxW = screen.width() - sideMargin;
    int top = b, height = window.height();
    // Below the control if it fits, else above, else cut to the larger gap. With a 420 high
    // window, a 600 high screen at 96 dpi (limit 572) and a 20 high control: at y 200 neither side
    // fits, and 352 below beats 200 above, so the height is 352; at y 300 only 252 remain below,
    // so it gets top 0 and height 300.
    if (b + height > maxH) {
        if (y - height >= 1) {
            top = y - height;
        } else if (maxH - b > y) {
            height = maxH - b;
        } else {
            top = 0;
            height = y;
        }
    }
    int left = x, width = window.width();
    // Left edges aligned if it fits, else right edges. A 350 wide window for a 100 wide control at
    // x 1700 on a 1920 screen would end at 2050, past 1915, so it starts at 1450.
    if (x + width > maxW) {
        if (x + controlRect.width() - width >= 1) {
            left = x + controlRect.width() - width;
        } else if (maxW - x > x + controlRect.width()) {
            width = maxW - x;
        } else {
            left = 0;
            width = x + controlRect.width();
        }
    }
    return QRect(left, top, width, height);
}

namespace {
bool showChooseForm()
{
    const QPointer<TChooseFrm> form = ChooseForm;
    const int result = form->exec();
    // The window may be destroyed while exec runs; that counts as not confirmed.
    return form && result == mrOk;
}
} // namespace

bool ExecuteChooseForm(QWidget *control, bool noneTicked)
{
    if (!ChooseForm)
        return false;
    TChooseFrm *form = ChooseForm;
    form->xToate->setChecked(!noneTicked);
    const QScreen *screen = control && control->screen() ? control->screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize(1024, 768);
    if (!control) {
        form->move((screenSize.width() - form->width()) / 2, (screenSize.height() - form->height()) / 2);
    } else {
        const QRect at(control->mapToGlobal(QPoint(0, 0)), control->size());
        const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
        form->setGeometry(ChooseFormBounds(form->size(), at, screenSize, dpi));
    }
    return showChooseForm();
}

bool ExecuteChooseForm(TChooseKeepPlace, bool noneTicked)
{
    if (!ChooseForm)
        return false;
    ChooseForm->xToate->setChecked(!noneTicked);
    return showChooseForm();
}

void InstallChooseFormHook()
{
    SetChooseFormHook([](const QString &caption, QList<TChooseItem> &items) {
        TChooseFrm *form = CreateChooseForm(caption);
        bool all = true;
        for (int i = 0; i < items.size(); ++i) {
            // The item's index travels as Cod1, because sorting changes the rows: "B", "A" show as
            // A, B, and row 0 then writes its tick back to item 1.
            form->NewLine(items[i].Text, items[i].Checked, i);
            all = all && items[i].Checked;
        }
        // One unticked item is enough to clear the " Toate" box; an empty list leaves it ticked.
        const bool ok = ExecuteChooseForm(ChooseFormAnchor(), !all);
        // After a cancel the items keep the ticks they came with.
        if (ok && ChooseForm)
            for (int i = 0; i < ChooseForm->Count(); ++i)
                if (const PChooseRec rec = ChooseForm->Optiunea(i); rec && rec->Cod1 >= 0 && rec->Cod1 < items.size())
                    items[int(rec->Cod1)].Checked = ChooseForm->Selectat(i);
        FreeChooseForm();
        return ok;
    });
}
