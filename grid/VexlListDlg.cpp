/*
 * Shows a pop-up list of texts and returns the chosen row, or -1 when nothing was chosen.
 * TVexlListDlg owns the items. Its Execute methods create the window, let Refresh() sort, place
 * and fill it, and hand it to showForm(), which runs it modally and deletes it. Grid rows and
 * items are matched by number alone, so a change to the items of an open window has to be followed
 * by Refresh(). The data-aware kind reads its items from a data set before each opening.
 */
#include "VexlListDlg.h"

#include "DataSet.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "Recorder.h"
#include "TextModules.h"
#include "PgActions.h"
#include "VexlAlphaKeys.h"
#include "VexlButtons.h"
#include "VexlFindText.h"
#include "VexlImageSource.h"
#include "VexlMainWnd.h"
#include "VexlTitleBar.h"
#include "VexlDesignObj.h"
#include "VexlSearchFormLook.h"
#include "ViewOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

// When set, it runs the window in place of exec(), and showForm() takes its return value as the
// modal result.
std::function<int(TVexlListDialogFrm *form)> TVexlListDlg::ModalRunner;
std::function<int(TVexlListDialogFrm *form)> TVexlListDialogFrm::SearchKeyboard = [](TVexlListDialogFrm *form) {
    QString text = QStringLiteral("%SEARCH%");
    return TFrmAlphaKeys::Execute(QString(), false, false, form->Grid, nullptr, text, form, QString(), false);
};

// ---- item

TVexlListDlgItem::~TVexlListDlgItem()
{
    // The object belongs to the item only while the flag is set; otherwise its owner has to
    // outlive the item.
    if (FreeObjOnDestroy)
        delete m_obj;
}

void TVexlListDlgItem::SetObj(QObject *obj)
{
    // Without this test, setting the same object again would delete it under the flag and then
    // keep a dangling pointer.
    if (obj == m_obj)
        return;
    if (FreeObjOnDestroy)
        delete m_obj;
    m_obj = obj;
}

// ---- placement

QRect ListDlgPlacement(const TListDlgPlacementInput &in)
{
    const QRect screen = in.Screen;
    int width = in.W ? in.W : in.Width;
    const int rowH = in.H ? in.H : in.RowHeight;
    int left = in.Left, top = in.Top;
    const int r = rowH + 2;
    // One row more than the visible items, plus 38. With a row height of 19, r is 21, and 5 items
    // give 6 * 21 + 38 = 164.
    int height = (in.VisibleItems + 1) * r + 38;
    // Shortens the list to end 20 pixels above the screen's lower edge. The minimum below may
    // lengthen it again. The + 1 is there because QRect::bottom() is the last pixel inside the
    // rectangle.
    if (top + height > screen.bottom() + 1 - 20)
        height = screen.height() - top - 20;
    if (in.VisibleItems != 0)
        height = std::max(height, 2 * r + 38);
    height = std::max(height, 3 * r + 38);

    bool centre = in.Centred;
    // Top is the lower edge of the control, so opening upwards takes off the control's height too.
    // On a screen from 0 to 800 with Top 750, r = 21 and a control 20 high, 5 items shrink to 30,
    // grow to the minimum of 101, pass the edge and open at 750 - 101 - 20 = 629. If there is no
    // room above either, the list is centred.
    if (!centre && top + height > screen.bottom() + 1) {
        if (in.Top - height - in.ControlHeight <= 0)
            centre = true;
        else
            top = in.Top - height - in.ControlHeight;
    }
    // Texts wider than the set width get 50 pixels to spare: with Width 192 and a text of 300 the
    // list is 350 wide.
    const int textWidth = std::max(in.W ? in.W : in.Width, in.TextWidth);
    if (textWidth > in.Width)
        width = textWidth + 50;
    // A MainFormRight of 0 stands for no main window, and the screen's right edge is the limit
    // then.
    const int mainRight = in.MainFormRight ? in.MainFormRight : screen.right() + 1;
    if (!centre && left + width > mainRight) {
        if (in.Left - width - in.ControlWidth <= 0)
            centre = true;
        else
            left = in.Left - width - in.ControlWidth;
    }
    // Comes last because it needs the final width and height, and because either check above may
    // have asked for it.
    if (centre) {
        left = screen.left() + (screen.width() - width) / 2;
        top = screen.top() + (screen.height() - height) / 2;
    }
    return QRect(left, top, width, height);
}

// ---- drawing of the rows

namespace {
// Paints the text column from the list's items and not from the cell, so colours, marks and
// changed texts show after a plain repaint. The hidden first column and rows without an item go to
// Qt's own painting.
class ListDlgDelegate : public QStyledItemDelegate {
public:
    ListDlgDelegate(TVexlListDialogFrm *form) : QStyledItemDelegate(form), m_form(form) {}
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        TVexlListDlg *dlg = m_form->Dlg;
        TVexlListDlgItem *item = dlg ? dlg->GetItem(index.row()) : nullptr;
        if (!item || index.column() != 1) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        p->save();
        QRect rect = option.rect;
        // Asks the grid for its current row and not the option's state, so a row's look follows
        // the grid's current cell.
        const bool current = m_form->Grid->currentRow() == index.row();
        QFont font = p->font();
        font.setWeight(QFont::Normal);
        font.setItalic(false);
        QColor text = current ? QColor(Qt::white) : QColor(Qt::black);
        QColor back = current ? QColor(0, 120, 215) : ToQColor(ColorToRGB(m_form->GridColor));
        if (dlg->UseColors) {
            // Odd rows are shaded by 15 unless they are white, and the current row by 5 more. That
            // extra step is what marks the current row here, as the blue is not used with
            // UseColors.
            TColor bk = item->BkColor;
            if ((index.row() % 2) && ColorToRGB(bk) != clWhite)
                bk = DarkenColor(bk, 15);
            if (current)
                bk = DarkenColor(bk, 5);
            back = ToQColor(bk);
            text = ToQColor(item->FntColor);
            font.setWeight(item->FntWeight);
            font.setItalic(item->FntItalic);
        }
        p->fillRect(rect, back);
        int textLeft = rect.left() + 10;
        if (dlg->UseColors && dlg->UseGlife && ImageLibrary && ImageLibrary->GlifeImg()) {
            if (QImage *glyph = ImageLibrary->GlifeImg()->GlifeGetImage(item->GlifeKind)) {
                QImage g = *glyph;
                if (!g.isNull()) {
                    // The corner pixel gives the colour to be seen through. The work is done on a
                    // converted copy, so the library's picture is not changed.
                    const QRgb transparent = g.pixel(0, 0);
                    QImage masked = g.convertToFormat(QImage::Format_ARGB32);
                    for (int y = 0; y < masked.height(); ++y)
                        for (int x = 0; x < masked.width(); ++x)
                            if (masked.pixel(x, y) == transparent)
                                masked.setPixel(x, y, 0);
                    p->drawImage(rect.left() + g.width() / 2, rect.top() + (rect.height() - g.height()) / 2, masked);
                    p->setPen(ToQColor(0x9D9C9C));
                    // With a picture 16 wide, it starts at 8, the line stands at 31 and the text
                    // at 32 + 10 = 42, counted from the row's left edge.
                    const int lx = rect.left() + 2 * g.width() - 1;
                    p->drawLine(lx, rect.top(), lx, rect.bottom());
                    textLeft += 2 * g.width();
                }
            }
        }
        QString shown = item->Display;
        // Fills over the background painted above. With UseColors a deleted item keeps its normal
        // look.
        if (item->Deleted && !dlg->UseColors) {
            shown = QStringLiteral("Deteled...");
            text = QColor(128, 128, 128);
            p->fillRect(rect, Qt::black);
        }
        p->setFont(font);
        p->setPen(text);
        p->drawText(QRect(textLeft, rect.top() + 1, rect.right() - textLeft, rect.height() - 1),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        p->restore();
    }

private:
    TVexlListDialogFrm *m_form;
};
} // namespace

// ---- window

TVexlListDialogFrm::TVexlListDialogFrm(QWidget *owner, TVexlListDlg *dlg) : TVexlTitleForm(owner), Dlg(dlg)
{
    setObjectName(QStringLiteral("VexlListDialogFrm"));
    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(2);
    Grid->setColumnWidth(0, 0);
    // The fixed first column is never current: Tab and the arrows stay on the texts.
    Grid->setColumnHidden(0, true);
    Grid->horizontalHeader()->hide();
    // The shown column takes what the scroll bar leaves: no sideways scrolling of a one-column list.
    Grid->horizontalHeader()->setMinimumSectionSize(0);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setDefaultSectionSize(19);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setShowGrid(false);
    Grid->setItemDelegate(new ListDlgDelegate(this));
    // The grid has the focus, so its keys are caught here before the table uses them for its own
    // moves and search.
    Grid->installEventFilter(this);
    Grid->viewport()->installEventFilter(this);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { ChooseCurrent(); });
    // Both the row left and the row entered change their look, so the whole view is repainted.
    connect(Grid, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) { Grid->viewport()->update(); });

    PQA = new QWidget(this);
    CQA = new QCheckBox(QStringLiteral("QA?"), PQA);
    BTested = new QPushButton(QStringLiteral("Mark TESTED"), PQA);
    BUntested = new QPushButton(QStringLiteral("Mark Untested"), PQA);
    CQA->setGeometry(2, 2, 50, 20);
    BTested->setGeometry(56, 0, 90, 24);
    BUntested->setGeometry(150, 0, 100, 24);
    PQA->hide();
    connect(BTested, &QPushButton::clicked, this, [this] { MarkAction(true); });
    connect(BUntested, &QPushButton::clicked, this, [this] { MarkAction(false); });

    auto hint = [](const char *text) { return QString::fromUtf8(text); };
    // Without a title bar the buttons sit on the window itself; layoutGrid() handles both cases.
    QWidget *strip = TitleBar() ? static_cast<QWidget *>(TitleBar()) : this;
    auto searchButton = [&](TVexlButtonKind kind, const char *name, const char *hintText, void (TVexlListDialogFrm::*run)()) {
        auto *b = new TVexlGlassButton(strip, kind);
        b->setObjectName(QString::fromLatin1(name));
        b->SetCaption(QString());
        b->setToolTip(hint(hintText));
        // A click must not take the focus from the grid, or the keys would no longer reach
        // eventFilter().
        b->setFocusPolicy(Qt::NoFocus);
        b->OnClick = [this, run] { (this->*run)(); };
        return b;
    };
    BFind = searchButton(mkFind, "BFind", "Cautare#<F4>", &TVexlListDialogFrm::FindText);
    BFindNext = searchButton(mkFindNext, "BFindNext", "Repeta cautare#<F5>", &TVexlListDialogFrm::FindNext);
    BClose = new TVexlTouchButton(strip, mkClose);
    BClose->setObjectName(QStringLiteral("BClose"));
    BClose->SetCaption(QString());
    BClose->setFocusPolicy(Qt::NoFocus);
    BClose->OnClick = [this] { reject(); };
    resize(192, 192);
    ApplyModuleLook();
}

// Without the options object or a look the window keeps its default colours.
void TVexlListDialogFrm::ApplyModuleLook()
{
    if (!OptionsObject)
        return;
    const TDesignObj *look = SearchFormLook();
    if (!look)
        return;
    SetColor(look->ViewColor);
    // The delegate uses GridColor for plain rows, and the palette below gets the same colour, so
    // the area under the last row matches.
    GridColor = LightenColor(look->ViewGColor, 40);
    FixedColor = GridColor;
    QPalette pal = Grid->palette();
    pal.setColor(QPalette::Base, ToQColor(ColorToRGB(GridColor)));
    pal.setColor(QPalette::Window, ToQColor(ColorToRGB(FixedColor)));
    Grid->setPalette(pal);
    if (TVexlTitleBar *bar = TitleBar()) {
        bar->SetTitleColor(look->VTitleFontColor);
        bar->FontColor = look->VTitleFontColor;
        if (!look->VTitleFontName.isEmpty())
            bar->FontName = look->VTitleFontName;
        bar->update();
    }
}

void TVexlListDialogFrm::FindText()
{
    TFrmFindText::ExecuteString(this, Grid, QString());
}

void TVexlListDialogFrm::FindNext()
{
    TFrmFindText::FindStringNext(this, Grid);
}

// The item's Hint says which action is meant: a number tag when the main window is of the kind
// mListe, an object name otherwise. Without a main window as parent or without a current item
// nothing happens.
void TVexlListDialogFrm::MarkAction(bool tested)
{
    auto *main = qobject_cast<TVexlMainWnd *>(parentWidget());
    TVexlListDlgItem *item = Dlg ? Dlg->GetItem(Grid->currentRow()) : nullptr;
    if (!main || !item)
        return;
    const bool lists = main->Kind() == mListe;
    PgTrackedAction action;
    QAction *known = nullptr;
    if (lists) {
        bool ok = false;
        action.Tag = item->Hint.trimmed().toInt(&ok);
        if (!ok)
            return; // a hint that is no number names no action of the lists window
        known = main->GetActionByTag(action.Tag);
    } else {
        action.Name = item->Hint.trimmed();
        if (action.Name.isEmpty())
            return;
        known = main->GetActionByName(action.Name);
    }
    // A known action supplies its caption and exact name. An unknown one is still tracked, with
    // just what the hint gave.
    if (known) {
        action.Caption = known->text();
        if (!lists)
            action.Name = known->objectName();
    }
    try {
        if (tested)
            TrackPgAction(lists ? 1 : 0, &action, CQA->isChecked());
        else
            UntrackPgAction(lists ? 1 : 0, &action, CQA->isChecked());
    } catch (const EPgActionsError &e) {
        MessageDialog(QString::fromUtf8(e.what()), QString(), mtError, btn(mbOK), mbOK);
        // After a failure the main window's actions are not worked through again, as nothing is
        // known to have changed.
        return;
    }
    main->RezolvaActiuniPG();
}

void TVexlListDialogFrm::openSearchKeyboard()
{
    if (!isVisible() || !SearchKeyboard)
        return;
    // The keyboard runs while this window is open, and the window may be deleted before it
    // returns, so the guarded pointer is checked before any member is used.
    QPointer<TVexlListDialogFrm> self(this);
    const int r = SearchKeyboard(this);
    if (!self)
        return;
    if (r == mrOk)
        ChooseCurrent();
    else
        reject();
}

int TVexlListDialogFrm::RightClickKey() const
{
    return Dlg && Dlg->SkipCloseOnRightClick ? 0 : Qt::Key_Escape;
}

void TVexlListDialogFrm::layoutGrid()
{
    QRect area = ClientArea();
    const bool qa = PostgresMode && DeveloperQaMode;
    if (qa) {
        PQA->setGeometry(area.left(), area.bottom() - 25, area.width(), 26);
        // The QA strip takes the lowest 26 pixels before the grid gets the rest, so the two do not
        // overlap.
        area.setBottom(area.bottom() - 26);
    }
    Grid->setGeometry(area);
    Grid->setColumnWidth(0, 0);
    // The title strip's buttons at its right end.
    if (QWidget *strip = BClose->parentWidget()) {
        // The buttons are squares of 12 to 22 pixels. On a strip 30 high and 200 wide h is 22, and
        // they start at 176, 152 and 128, with 2 pixels between them.
        const int h = std::max(12, std::min(strip->height(), 24) - 2);
        const int right = strip == this ? width() : strip->width();
        BClose->setGeometry(right - h - 2, 1, h, h);
        BFindNext->setGeometry(right - 2 * h - 4, 1, h, h);
        BFind->setGeometry(right - 3 * h - 6, 1, h, h);
    }
}

void TVexlListDialogFrm::resizeEvent(QResizeEvent *event)
{
    TVexlTitleForm::resizeEvent(event);
    layoutGrid();
}

void TVexlListDialogFrm::DoShow()
{
    TVexlTitleForm::DoShow();
    PQA->setVisible(PostgresMode && DeveloperQaMode);
    // Runs again because the QA strip has just been shown or hidden, which changes the room for
    // the grid.
    layoutGrid();
    Grid->setFocus(Qt::OtherFocusReason);
    // Touch input searches with the on-screen keyboard at once, after the window is up.
    if (TouchInputActive)
        QTimer::singleShot(0, this, [this] { openSearchKeyboard(); });
}

// Brings the grid into step with the items: row i shows item i. Existing cells are reused, and the
// table owns the new ones.
void TVexlListDialogFrm::Fill()
{
    const int n = Dlg->Count();
    Grid->setRowCount(n);
    for (int i = 0; i < n; ++i) {
        auto *cell = Grid->item(i, 1);
        if (!cell) {
            cell = new QTableWidgetItem;
            Grid->setItem(i, 1, cell);
        }
        cell->setText(Dlg->GetItem(i)->Display);
    }
    // The first row is the fallback; a remembered selection replaces it below.
    if (n > 0)
        Grid->setCurrentCell(0, 1);
    // The list may have become shorter since the last choice. An index of -1 passes both tests and
    // leaves the first row current.
    if (Dlg->m_selectedIndex >= n)
        Dlg->m_selectedIndex = 0;
    if (Dlg->m_selectedIndex >= 0 && Dlg->m_selectedIndex < n) {
        Grid->setCurrentCell(Dlg->m_selectedIndex, 1);
        Grid->scrollToItem(Grid->item(Dlg->m_selectedIndex, 1), QAbstractItemView::PositionAtTop);
    }
}

// The order matters: the selection is stored, the step is recorded, the handler runs, and only
// then is the item removed and the window closed. The recorder and the handler therefore still
// find the item at its row.
void TVexlListDialogFrm::ChooseCurrent()
{
    const int row = Grid->currentRow();
    if (row < 0 || row >= Dlg->Count())
        return;
    Selection = row;
    if (ScriptRecording) {
        AppendRecorderLine(QStringLiteral("  ListDlg('%1', '%2', '%3');")
                               .arg(Grid->objectName(), KeysBuffer, Dlg->GetItem(row)->Display));
        KeysBuffer.clear();
    }
    // The handler may close and delete the window, so each later step first checks that it still
    // exists.
    QPointer<TVexlListDialogFrm> self(this);
    if (Dlg->OnItemSelect)
        Dlg->OnItemSelect(Dlg, row);
    if (self && Dlg->AutoRemoveOnSelect)
        Dlg->Del(row);
    // With MultiSelect the window stays open for more choices. Otherwise it is closed while it is
    // up and has no result yet; a window that is not visible just gets its result set.
    if (self && !Dlg->MultiSelect && result() == 0 && isVisible())
        done(mrOk);
    else if (self && !Dlg->MultiSelect && !isVisible())
        setResult(mrOk);
}

// Collects the typed characters in SText and jumps to the first item not smaller than them, which
// works only in a sorted list. In "Ana", "Bob", "Boris", typing "bor" compares BOR with ANA, BOB
// and BORIS and stops at the third. True means that the key is used up and the grid does not see
// it.
bool TVexlListDialogFrm::TypeAhead(int key, const QString &text)
{
    if (!Dlg->Sorted)
        return false;
    bool changed = false;
    // Tested before the text is looked at, because Backspace carries a control character and would
    // be turned away below.
    if (key == Qt::Key_Backspace) {
        if (!SText.isEmpty()) {
            SText.chop(1);
            changed = true;
        }
    } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // Moving by hand starts a new search: the next letter is not added to the old text.
        SText.clear();
        return false; // the grid still moves
    } else if (text.isEmpty() || text[0].unicode() < 32) {
        return false; // no character: Page Up, Page Down, Home, End, Tab and the like move in the list
    } else if (text.size() == 1 && text[0].unicode() <= 127) {
        QChar c = text[0];
        // Only the first letter is raised; the later ones stay as typed, which counts for
        // ExactMatch alone.
        if (SText.isEmpty() && c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = c.toUpper();
        SText += c;
        changed = true;
    }
    if (changed && !SText.isEmpty()) {
        const QString up = SText.toUpper();
        for (int i = 0; i < Dlg->Count(); ++i) {
            const QString d = Dlg->GetItem(i)->Display;
            if (QString::compare(d.toUpper(), up, Qt::CaseSensitive) >= 0) {
                // If the item found begins with another letter, the current row stays where it is.
                // The loop ends either way, since later items are greater still.
                if (!d.isEmpty() && d[0].toUpper() == SText[0].toUpper()) {
                    Grid->setCurrentCell(i, 1);
                    // The jump ignores case, but this flag asks for the same case: "Bor" begins
                    // "Boris", "BOr" does not.
                    ExactMatch = d.startsWith(SText, Qt::CaseSensitive);
                }
                break;
            }
        }
    }
    Grid->viewport()->update();
    return true;
}

bool TVexlListDialogFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // Recorded before the key is handled, so the key that makes the choice is already in the
        // buffer when ChooseCurrent() writes it out.
        AppendRecordedQtKey(ke->key(), ke->modifiers(), KeysBuffer);
        switch (ke->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            ChooseCurrent();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        case Qt::Key_Delete:
            // Only turns the mark on or off; the item stays in the list, and a second press takes
            // the mark back. The key is used up even when deleting is not allowed.
            if (Dlg->CanDelete) {
                if (TVexlListDlgItem *it = Dlg->GetItem(Grid->currentRow())) {
                    it->Deleted = !it->Deleted;
                    Grid->viewport()->update();
                }
            }
            return true;
        case Qt::Key_F4:
            FindText();
            return true;
        case Qt::Key_F5:
            FindNext();
            return true;
        case Qt::Key_Home:
        case Qt::Key_End:
            // The list moves by rows: Home and End go to its first and last row.
            if (!(ke->modifiers() & (Qt::ShiftModifier | Qt::AltModifier)) && Grid->rowCount() > 0) {
                Grid->setCurrentCell(ke->key() == Qt::Key_Home ? 0 : Grid->rowCount() - 1, 1);
                return true;
            }
            break;
        case Qt::Key_E:
            // Without Alt, E is an ordinary letter and goes on to TypeAhead().
            if (ke->modifiers() & Qt::AltModifier) {
                reject();
                return true;
            }
            break;
        default:
            break;
        }
        // In an unsorted list this is false for each key, and the grid handles the key itself.
        if (TypeAhead(ke->key(), ke->text()))
            return true;
    }
    return TVexlTitleForm::eventFilter(watched, event);
}

// Alt+E has to close the window also when the key did not come through the grid, for example from
// the QA strip.
void TVexlListDialogFrm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_E && (event->modifiers() & Qt::AltModifier)) {
        reject();
        return;
    }
    TVexlTitleForm::keyPressEvent(event);
}

// ---- component

TVexlListDlg::TVexlListDlg(QObject *owner) : QObject(owner), GridFont(QApplication::font())
{
    // The caption is a fixed word when the text module is not loaded.
    m_caption = MLCtrl32 ? ModuleText(MLCtrl32, "mlAlege") : QStringLiteral("Alege");
}

TVexlListDlg::~TVexlListDlg()
{
    // The window reads its items through a plain pointer to this object, so it must not outlive
    // it.
    delete m_form.data();
}

void TVexlListDlg::SetCaption(const QString &v)
{
    if (v == m_caption)
        return;
    m_caption = v;
    if (m_form)
        m_form->SetCaption(v);
    // Repeats the last given sizes, so a new caption does not undo the width and row height passed
    // to Execute().
    Refresh(m_lastW, m_lastH);
}

// An unchanged value causes no new placement and no refill of an open window.
void TVexlListDlg::setAndRefresh(int &field, int v)
{
    if (field == v)
        return;
    field = v;
    Refresh(m_lastW, m_lastH);
}

int TVexlListDlg::Add(const QString &text, QObject *obj)
{
    auto *item = new TVexlListDlgItem;
    item->Display = text;
    item->SetObj(obj);
    return Add(item);
}

// Takes ownership of the item. An unsorted list returns the new index; a sorted one returns -1
// although the item was added, so -1 does not mean failure.
int TVexlListDlg::Add(TVexlListDlgItem *item)
{
    if (!Sorted) {
        m_items.emplace_back(item);
        return Count() - 1;
    }
    // Before the first item that is not smaller: equal texts keep the newest first.
    auto pos = std::find_if(m_items.begin(), m_items.end(), [item](const std::unique_ptr<TVexlListDlgItem> &it) {
        return QString::compare(it->Display, item->Display, Qt::CaseSensitive) >= 0;
    });
    m_items.emplace(pos, item);
    if (m_form)
        Refresh(m_lastW, m_lastH);
    return -1;
}

// Ignores case and removes just the first match; further items with the same text stay.
void TVexlListDlg::Del(const QString &text)
{
    for (int i = 0; i < Count(); ++i)
        if (QString::compare(m_items[i]->Display, text, Qt::CaseInsensitive) == 0) {
            Del(i);
            return;
        }
}

void TVexlListDlg::Del(int index)
{
    // -1 stands for the last item. In an empty list it stays -1 and is caught by the range check.
    if (index == -1)
        index = Count() - 1;
    if (index < 0 || index >= Count())
        return;
    m_items.erase(m_items.begin() + index);
    // Gives memory back only when more than 10 places are unused, so single deletions do not
    // reallocate each time.
    if (m_items.capacity() - m_items.size() > 10)
        m_items.shrink_to_fit();
    if (!m_form)
        return;
    // A visible window is closed as cancelled when its last item goes. One that is not visible
    // only gets the result.
    if (m_items.empty() && AutoCloseIfEmpty) {
        if (m_form->isVisible())
            m_form->done(mrCancel);
        else
            m_form->setResult(mrCancel);
    } else {
        Refresh(m_lastW, m_lastH);
    }
}

void TVexlListDlg::Clear()
{
    m_items.clear();
}

// Returns 1 or -1, neither an index nor a truth value: used as a condition, -1 would count as
// true.
int TVexlListDlg::Contains(const QString &text) const
{
    for (const auto &it : m_items)
        if (QString::compare(it->Display, text, Qt::CaseInsensitive) == 0)
            return 1;
    return -1;
}

// Null for an index out of range. Callers pass the grid's current row, which is -1 when there is
// none.
TVexlListDlgItem *TVexlListDlg::GetItem(int index) const
{
    return index >= 0 && index < Count() ? m_items[index].get() : nullptr;
}

void TVexlListDlg::SetItem(int index, TVexlListDlgItem *item)
{
    if (index < 0 || index >= Count() || !item)
        return;
    (void)m_items[index].release(); // the old item becomes the caller's
    // The list now owns the new item. Its place is not checked against the sort order; the next
    // Refresh() of an open window sorts again.
    m_items[index].reset(item);
}

// Sorts, measures, places and refills the open window. Without a window it returns at once and
// does not even remember the sizes.
void TVexlListDlg::Refresh(int w, int h)
{
    if (!m_form)
        return;
    m_lastW = w;
    m_lastH = h;
    // Needed although Add() inserts in order, because texts or the Sorted flag may have changed
    // since. Only a greater item is swapped past its neighbour, so equal texts keep their order.
    if (Sorted) {
        bool swapped = true;
        while (swapped) {
            swapped = false;
            for (int i = 0; i + 1 < Count(); ++i)
                if (QString::compare(m_items[i]->Display, m_items[i + 1]->Display, Qt::CaseSensitive) > 0) {
                    std::swap(m_items[i], m_items[i + 1]);
                    swapped = true;
                }
        }
    }
    // Set before RowHeight is read below. A height of 0 keeps the present row height.
    if (h)
        m_form->Grid->verticalHeader()->setDefaultSectionSize(h);
    TListDlgPlacementInput in;
    in.Left = m_left;
    in.Top = m_top;
    in.Width = m_width;
    in.W = w;
    in.H = h;
    in.RowHeight = m_form->Grid->verticalHeader()->defaultSectionSize();
    in.VisibleItems = m_visibleItems;
    in.ControlWidth = m_controlW;
    in.ControlHeight = m_controlH;
    in.Centred = m_centred;
    QScreen *screen = QGuiApplication::primaryScreen();
    in.Screen = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    if (MainForm && MainForm->isVisible())
        in.MainFormRight = MainForm->frameGeometry().right() + 1;
    const QFontMetrics fm(m_form->font());
    for (const auto &it : m_items)
        in.TextWidth = std::max(in.TextWidth, fm.horizontalAdvance(it->Display));
    // The size comes before Fill(), since scrolling to the selected row depends on the height of
    // the grid.
    m_form->setGeometry(ListDlgPlacement(in));
    m_form->Fill();
}

// Runs the window and turns its result into a row index. The window is deleted here, so a caller
// must not use its pointer afterwards.
int TVexlListDlg::showForm(TVexlListDialogFrm *form)
{
    form->Grid->setFont(GridFont);
    int result = ModalRunner ? ModalRunner(form) : form->exec();
    // exec() may return 0 although a result was set on the form, so the form's own value is asked
    // too.
    if (!ModalRunner && result == 0)
        result = form->result();
    if (result == mrOk && form->Selection >= 0) {
        // Remembered so that the next opening starts on the same row.
        m_selectedIndex = form->Selection;
        result = form->Selection;
    } else {
        result = -1;
    }
    delete form;
    return result;
}

int TVexlListDlg::Execute(QWidget *control, int aWidth, int aDefaultRowHeight)
{
    QWidget *owner = qobject_cast<QWidget *>(parent());
    auto *form = new TVexlListDialogFrm(owner ? owner->window() : nullptr, this);
    // Must be set before Refresh(), which does nothing without a window.
    m_form = form;
    if (control && control->parentWidget()) {
        m_controlH = control->height();
        m_controlW = control->width();
        // The lower left corner of the control on the screen: one at 100, 200 with a height of 24
        // opens the list at 100, 224. The control's size is kept for opening the list on its other
        // side.
        const QPoint bl = control->mapToGlobal(QPoint(0, control->height()));
        m_left = bl.x();
        m_top = bl.y();
        m_centred = false;
    } else {
        m_controlH = m_controlW = 0;
        m_centred = true;
    }
    Refresh(aWidth, aDefaultRowHeight);
    form->SetCaption(m_caption);
    form->Grid->setFont(GridFont);
    if (OnBeforeShowDlg)
        OnBeforeShowDlg(this);
    return showForm(form);
}

int TVexlListDlg::ExecutePoint(const QPoint &point)
{
    auto *form = new TVexlListDialogFrm(nullptr, this);
    m_form = form;
    m_left = point.x();
    m_top = point.y();
    // A point has no size, so a list that must open upwards ends exactly at the point.
    m_controlH = m_controlW = 0;
    m_centred = false;
    Refresh(0, 0);
    return showForm(form);
}

// ---- data-aware kind

class TVexlDBListDlg::Link : public TVexlDataLink {
public:
    explicit Link(TVexlDBListDlg *dlg) : m_dlg(dlg) {}
    void ActiveChanged() override
    {
        // The remembered row belonged to the former data, so a newly opened data set starts at the
        // first item.
        if (Active())
            m_dlg->SetSelectedIndex(0);
    }

private:
    TVexlDBListDlg *m_dlg;
};

TVexlDBListDlg::TVexlDBListDlg(QObject *owner) : TVexlListDlg(owner), m_link(std::make_unique<Link>(this)) {}

TVexlDBListDlg::~TVexlDBListDlg() = default;

TVexlDataSource *TVexlDBListDlg::LookupSource() const
{
    return m_link->DataSource();
}

void TVexlDBListDlg::SetLookupSource(TVexlDataSource *source)
{
    m_link->SetDataSource(source);
}

void TVexlDBListDlg::FillFromSource()
{
    TVexlDataSet *ds = m_link->DataSet();
    // Without a data set or a lookup field the items added by hand stay. A closed data set, by
    // contrast, leaves the list empty.
    if (!ds || LookupField.isEmpty())
        return;
    m_items.clear();
    if (!ds->Active())
        return;
    TVexlField *code = ds->FieldByName(LookupField);
    TVexlField *display = LookupDisplay.isEmpty() ? code : ds->FieldByName(LookupDisplay);
    // Bound controls must not follow the reading. EnableControls() at the end has to pair with
    // this call, after the record number is put back.
    ds->DisableControls();
    const int recNo = ds->RecNo();
    const int n = ds->RecordCount();
    // Records are counted from 1, unlike the list's items.
    for (int r = 1; r <= n; ++r) {
        auto *item = new TVexlDBListDlgItem;
        // A null code becomes 0, so it cannot be told from a real code of 0.
        item->FCod = ds->IsNullAt(r, code->Index()) ? 0 : ds->ValueAt(r, code->Index()).toLongLong();
        item->Display = ds->DisplayTextAt(r, display->Index());
        Add(item);
    }
    if (recNo > 0)
        ds->SetRecNo(recNo);
    ds->EnableControls();
}

// The items are read anew at each opening, so changes made to the data since the last one are
// shown.
int TVexlDBListDlg::Execute(QWidget *control, int aWidth, int aDefaultRowHeight)
{
    FillFromSource();
    return TVexlListDlg::Execute(control, aWidth, aDefaultRowHeight);
}

int TVexlDBListDlg::ExecutePoint(const QPoint &point)
{
    FillFromSource();
    return TVexlListDlg::ExecutePoint(point);
}
