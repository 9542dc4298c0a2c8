/*
 * Edits the tiles of an action board through a small tool window. Init loads one tile into the
 * controls with DoUpdate off, so that filling them does not write back; from then on the controls'
 * signals meet in ValueChanged, which picks the property by its sender argument and the tiles by
 * Targets: the current tile, or the selected ones in multi mode. Colours and fonts chosen in
 * dialogs wait in FColor, FFont and FFontColor until ValueChanged reads them. Moving, aligning and
 * spacing change the tiles' geometry directly. Tiles and their list are held as plain pointers, so
 * Forget has to be called for a tile that goes away.
 */
#include "BoardInspector.h"
#include "DesignMarks.h"

#include "ActionBoard.h"
#include "AskFileName.h"
#include "VexlColors.h"
#include "VexlGraph.h"
#include "VexlPaletteDialog.h"
#include "VexlTitleBar.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// In the order of the colour buttons: button i of Palette stands for entry i and hands that entry
// to PickColor.
const TColor kPalette[9] = {0x00B8898A, 0x00C79C4E, 0x0036D6AE, 0x005FB6EF, 0x008C99F2,
                            clOther,    0x0091BD55, 0x00465AEA, 0x00995B5C};

// Rounds down to a multiple of ten, also below zero, where plain integer division would round
// towards zero: 47 gives 40, -3 gives -((3 + 9) / 10 * 10) = -10, and -10 stays -10.
int Floor10(int v) { return v >= 0 ? v / 10 * 10 : -((-v + 9) / 10 * 10); }

// The action field names the tile's action; empty without one.
QString ActionNameOf(const TVexlGraph *tile) { return tile && tile->Action() ? tile->Action()->objectName() : QString(); }

// The text edit shows a tile's text in the tile's font and text colour.
void ShowTextColor(QPlainTextEdit *edit, TColor color)
{
    QPalette p = edit->palette();
    // Only the text role changes; the Base role, which ShowColor sets to the tile's colour, is
    // kept because the edit's present palette is the starting point.
    p.setColor(QPalette::Text, ToQColor(color));
    edit->setPalette(p);
}
} // namespace

TBoardFontDialog::TBoardFontDialog(const QFont &font, TColor color, QWidget *parent)
    : QFontDialog(font, parent), FColor(color)
{
    // Our own widgets go into the dialog's layout; a native dialog has none.
    setOption(QFontDialog::DontUseNativeDialog);
    ColorButton = new QPushButton(QStringLiteral("Culoare"), this);
    ColorButton->setObjectName(QStringLiteral("BFontColor"));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Culoare text"), this));
    row->addWidget(ColorButton);
    row->addStretch(1);
    // The extra row goes below whatever the dialog already holds: rowCount() is the first free
    // row, and the row spans all the columns. The cast to a box layout covers a dialog that is not
    // laid out as a grid.
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addLayout(row, grid->rowCount(), 0, 1, grid->columnCount());
    else if (auto *box = qobject_cast<QBoxLayout *>(layout()))
        box->addLayout(row);
    SetFontColor(color);
    connect(ColorButton, &QPushButton::clicked, this, [this] {
        // clNone means that no colour was chosen, so the present one stays.
        const TColor c = ChooseColorDialog(FColor);
        if (c != clNone)
            SetFontColor(c);
    });
}

// Keeps FColor, which FontColor() returns to the inspector after the dialog, in step with the
// swatch on the button.
void TBoardFontDialog::SetFontColor(TColor color)
{
    FColor = color;
    ColorButton->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(color).name()));
}

TBoardCloseImage::TBoardCloseImage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ImgClose"));
    setFixedSize(16, 16);
    setCursor(Qt::PointingHandCursor);
}

void TBoardCloseImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    // The cross keeps 4 pixels from the edges: at the fixed size of 16 the strokes run from (4,4)
    // to (12,12) and from (12,4) to (4,12).
    p.drawLine(QPointF(4, 4), QPointF(width() - 4, height() - 4));
    p.drawLine(QPointF(width() - 4, 4), QPointF(4, height() - 4));
}

// The press is the picture's own, so the title bar does not take it for a move of the window.
void TBoardCloseImage::mousePressEvent(QMouseEvent *event) { event->accept(); }

// A click counts when the left button is let go over the picture; dragging off it before the
// release cancels the closing.
void TBoardCloseImage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
}

// Builds the controls from top to bottom and connects them. DoUpdate is still false here, so
// signals fired while building reach ValueChanged without effect.
TFrmActiveBrd::TFrmActiveBrd(TABO_Obj *board, QWidget *owner) : TVexlTitleForm(owner), FBoard(board)
{
    // A tool window over the board that keeps the form's own frame and title bar: no native one above them.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool | Qt::WindowStaysOnTopHint);
    SetCaption(QStringLiteral("ActiveBoard Inspector"));
    setObjectName(QStringLiteral("FrmActiveBrd"));
    Sizeable = false; // a dialog's border: the frame does not size it
    // The layout has to exist before placeRows, which sets the margins of the form's layout.
    auto *root = new QVBoxLayout(this);
    placeRows();
    if (TVexlTitleBar *bar = TitleBar()) {
        ImgClose = new TBoardCloseImage(bar);
        connect(ImgClose, &TBoardCloseImage::Clicked, this, &TFrmActiveBrd::CloseClick);
        // The bar's resize events come to eventFilter, which puts the picture back at the right
        // edge.
        bar->installEventFilter(this);
        placeCloseImage();
    }

    PMain = new QWidget(this);
    auto *g = new QGridLayout(PMain);
    int row = 0;
    g->addWidget(new QLabel(QStringLiteral("Actiune"), PMain), row, 0);
    eActiune = new QLineEdit(PMain);
    eActiune->setReadOnly(true);
    g->addWidget(eActiune, row, 1);
    BAct = new QPushButton(QStringLiteral("..."), PMain);
    BDel = new QPushButton(QStringLiteral("Del"), PMain);
    g->addWidget(BAct, row, 2);
    g->addWidget(BDel, row++, 3);
    g->addWidget(new QLabel(QStringLiteral("Comanda"), PMain), row, 0);
    eComanda = new QLineEdit(PMain);
    g->addWidget(eComanda, row, 1);
    BBrowse = new QPushButton(QStringLiteral("..."), PMain);
    g->addWidget(BBrowse, row++, 2);
    eText = new QPlainTextEdit(PMain);
    eText->setFixedHeight(60);
    g->addWidget(eText, row++, 0, 1, 4);
    BFont = new QPushButton(QStringLiteral("Font"), PMain);
    g->addWidget(BFont, row, 0);
    auto *alignBox = new QGroupBox(PMain);
    auto *al = new QHBoxLayout(alignBox);
    const char *const alignCaptions[3] = {"Text Sus", "Text Centru", "Text Jos"};
    for (int i = 0; i < 3; ++i) {
        eAlign[i] = new QRadioButton(QString::fromLatin1(alignCaptions[i]), alignBox);
        al->addWidget(eAlign[i]);
        connect(eAlign[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // A change of choice fires toggled twice, for the button going off and the one going
            // on; one call is enough, since ValueChanged reads the state of the buttons itself.
            if (on)
                ValueChanged(eAlign[i]);
        });
    }
    g->addWidget(alignBox, row++, 1, 1, 3);
    eUmbra = new QCheckBox(QStringLiteral("Umbra text"), PMain);
    g->addWidget(eUmbra, row++, 0, 1, 2);
    auto *pal = new QHBoxLayout;
    for (TColor c : kPalette) {
        auto *b = new QPushButton(PMain);
        b->setFixedSize(18, 18);
        b->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(c).name()));
        connect(b, &QPushButton::clicked, this, [this, c] { PickColor(c); });
        Palette.append(b);
        pal->addWidget(b);
    }
    eColor = new QPushButton(QStringLiteral("Culoare"), PMain);
    pal->addWidget(eColor);
    g->addLayout(pal, row++, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Forma"), PMain), row, 0);
    eShape = new QComboBox(PMain);
    // The items are added in shape order, so an item's index is the shape's number; Init and
    // ValueChanged convert between the two without a table.
    for (int i = 0; i < GrShapeCount; ++i)
        eShape->addItem(GrShapeCaption(i));
    g->addWidget(eShape, row, 1);
    eIs3D = new QCheckBox(QStringLiteral("3D"), PMain);
    g->addWidget(eIs3D, row++, 2);
    root->addWidget(PMain);

    PPos = new QWidget(this);
    auto *pg = new QGridLayout(PPos);
    // Makes one caption, minus, edit and plus group, four grid columns wide: group column 1 takes
    // grid columns 4 to 7. The edit is returned for the member that keeps it.
    auto posEdit = [&](const char *caption, int r, int c) {
        pg->addWidget(new QLabel(QString::fromLatin1(caption), PPos), r, c * 4);
        auto *minus = new QPushButton(QStringLiteral("-"), PPos);
        auto *e = new QLineEdit(PPos);
        auto *plus = new QPushButton(QStringLiteral("+"), PPos);
        e->installEventFilter(this);
        pg->addWidget(minus, r, c * 4 + 1);
        pg->addWidget(e, r, c * 4 + 2);
        pg->addWidget(plus, r, c * 4 + 3);
        connect(minus, &QPushButton::clicked, this, [this, e] { StepEdit(e, -10); });
        connect(plus, &QPushButton::clicked, this, [this, e] { StepEdit(e, 10); });
        // Applied on Enter and not at each keystroke; otherwise typing 120 as a width would make
        // the tile 1 and then 12 pixels wide on the way.
        connect(e, &QLineEdit::returnPressed, this, [this, e] { ValueChanged(e); });
        return e;
    };
    eLeft = posEdit("Stanga", 0, 0);
    eTop = posEdit("Sus", 0, 1);
    eWidth = posEdit("Latime", 1, 0);
    eHeight = posEdit("Inaltime", 1, 1);
    root->addWidget(PPos);

    auto *move = new QGroupBox(QStringLiteral("Muta"), this);
    auto *ml = new QHBoxLayout(move);
    const struct { const char *text; int dx, dy; } arrows[] = {{"<", -10, 0}, {">", 10, 0}, {"^", 0, -10}, {"v", 0, 10}};
    for (const auto &a : arrows) {
        auto *b = new QPushButton(QString::fromLatin1(a.text), move);
        // Copied into the lambda by value, since the table is local and gone by the time a button
        // is clicked.
        const int dx = a.dx, dy = a.dy;
        connect(b, &QPushButton::clicked, this, [this, dx, dy] { MoveBy(dx, dy); });
        MoveButtons.append(b);
        ml->addWidget(b);
    }
    root->addWidget(move);

    PAll = new QGroupBox(QStringLiteral("Pozitionare grup"), this);
    auto *ag = new QGridLayout(PAll);
    // Tags below 10 work horizontally, those above 10 vertically, with the same last digit for the
    // same kind of operation; 4 and 14 go to Equidistant, the others to AlignGroup.
    const struct { const char *text; int tag; } aligns[] = {{"stanga", 1},  {"dreapta", 2}, {"centrate", 3}, {"echidistante", 4},
                                                             {"sus", 11},    {"jos", 12},     {"centrate", 13}, {"echidistante", 14}};
    int i = 0;
    for (const auto &a : aligns) {
        auto *b = new QPushButton(QString::fromLatin1(a.text), PAll);
        SetWidgetTag(b, a.tag);
        const int tag = a.tag;
        connect(b, &QPushButton::clicked, this, [this, tag] {
            if (tag == 4 || tag == 14)
                Equidistant(tag == 14);
            else
                AlignGroup(tag);
        });
        AlignButtons.append(b);
        // Four buttons to a row, so the horizontal ones fill the first row and the vertical ones
        // the second: i = 5 lands in row 1, column 1.
        ag->addWidget(b, i / 4, i % 4);
        ++i;
    }
    root->addWidget(PAll);

    PCount = new QLabel(this);
    root->addWidget(PCount);
    auto *modes = new QHBoxLayout;
    BUnic = new QToolButton(this);
    BUnic->setText(QStringLiteral("Configurare obiect unic"));
    BMulti = new QToolButton(this);
    BMulti->setText(QStringLiteral("Configurare MultiSelect"));
    for (QToolButton *b : {BUnic, BMulti}) {
        b->setCheckable(true);
        // Checking one of the two unchecks the other, so exactly one mode is on once the first has
        // been checked.
        b->setAutoExclusive(true);
        modes->addWidget(b);
    }
    root->addLayout(modes);
    connect(BUnic, &QToolButton::toggled, this, [this](bool on) {
        if (on)
            SetMulti(false);
    });
    connect(BMulti, &QToolButton::toggled, this, [this](bool on) {
        if (on)
            SetMulti(true);
    });
    // Must come after the two connections above: the toggled signal calls SetMulti(false), which
    // hides the group panel at the start.
    BUnic->setChecked(true);

    // These signals fire for changes made by code as well as by the user, which is why code that
    // only displays a value turns DoUpdate off first.
    connect(eComanda, &QLineEdit::textChanged, this, [this] { ValueChanged(eComanda); });
    connect(eText, &QPlainTextEdit::textChanged, this, [this] { ValueChanged(eText); });
    connect(eShape, &QComboBox::currentIndexChanged, this, [this] { ValueChanged(eShape); });
    connect(eIs3D, &QCheckBox::toggled, this, [this] { ValueChanged(eIs3D); });
    connect(eUmbra, &QCheckBox::toggled, this, [this] { ValueChanged(eUmbra); });
    connect(eColor, &QPushButton::clicked, this, [this] {
        const TColor c = ChooseColorDialog(FColor);
        if (c != clNone)
            PickColor(c);
    });
    connect(BFont, &QPushButton::clicked, this, [this] {
        TBoardFontDialog dialog(FFont, FFontColor, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        FFont = dialog.selectedFont();
        FFontColor = dialog.FontColor();
        // BFont serves as the key of the font branch in ValueChanged; both members must be set
        // before the call.
        ValueChanged(BFont);
    });
    connect(BBrowse, &QPushButton::clicked, this, [this] {
        QString name = eComanda->text();
        // DoUpdate stays on here on purpose of the edit: setting the text fires textChanged, and
        // that carries the file name to the tiles.
        if (AskOpenFileName(QStringLiteral(" |*.*"), name))
            eComanda->setText(name);
    });
    connect(BAct, &QPushButton::clicked, this, [this] {
        if (!Nod)
            return;
        emit Nod->OnSetAction(BAct);
        ShowChosenAction();
    });
    // The board's actions popup opens only from BAct and does not wait: the entry chosen in it is shown
    // once the tile has taken it (after the entry's own handler, hence queued).
    if (FBoard && FBoard->Popup)
        connect(FBoard->Popup, &QMenu::triggered, this, [this] { ShowChosenAction(); }, Qt::QueuedConnection);
    // Takes the action and the command off the current tile alone, also in multi mode. The fields
    // are cleared with DoUpdate off, because clearing eComanda would otherwise send an empty
    // command to every tile of Targets.
    connect(BDel, &QPushButton::clicked, this, [this] {
        if (!Nod)
            return;
        Nod->SetAction(nullptr);
        Nod->SetCommand(QString());
        const bool keep = DoUpdate;
        DoUpdate = false;
        eActiune->clear();
        eComanda->clear();
        DoUpdate = keep;
    });
}

// Can be called directly or through the buttons. Called directly, setChecked fires toggled and
// comes back here once with the same value; the button is checked by then, so it goes no deeper.
// The group panel and the position panel are shown in turn.
void TFrmActiveBrd::SetMulti(bool multi)
{
    QToolButton *b = multi ? BMulti : BUnic;
    if (!b->isChecked())
        b->setChecked(true);
    PAll->setVisible(multi);
    PPos->setVisible(!multi);
}

// The button itself holds the mode; there is no separate flag to keep in step.
bool TFrmActiveBrd::Multi() const { return BMulti->isChecked(); }

// Counts afresh from the tiles' own selection state at each call; without a list the count is 0.
void TFrmActiveBrd::SetPCountCaption()
{
    int n = 0;
    if (Coll)
        for (TVexlGraph *t : *Coll)
            n += t->Selectat() ? 1 : 0;
    PCount->setText(QString::number(n) + QStringLiteral(" (obiecte selectate)"));
}

// Compares pointers without reading the tile, so it also works while the tile is being destroyed.
// Coll is not changed here: it is the caller's list, and the group methods read whatever tiles it
// holds.
void TFrmActiveBrd::Forget(TVexlGraph *tile)
{
    if (Nod == tile)
        Nod = nullptr;
    if (FirstSelected == tile)
        FirstSelected = nullptr;
}

// Shows the colour and remembers it in FColor, but changes no tile; PickColor adds that step.
void TFrmActiveBrd::ShowColor(TColor color)
{
    FColor = color;
    eColor->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(color).name()));
    QPalette p = eText->palette();
    p.setColor(QPalette::Base, ToQColor(color));
    eText->setPalette(p);
}

// Ignores a tile other than the current one, whose values the fields hold. DoUpdate is put back to
// its former value and not simply set to true, because the caller may have had it off already.
void TFrmActiveBrd::ShowActionOf(TVexlGraph *tile)
{
    if (tile != Nod)
        return;
    const bool keep = DoUpdate;
    DoUpdate = false;
    eActiune->setText(tile->Action() ? tile->Text() : QString());
    // A tile's text keeps its line breaks as '#': "A#B" is shown on two lines, and ValueChanged
    // turns the breaks back into '#'.
    eText->setPlainText(QString(tile->Text()).replace(QLatin1Char('#'), QLatin1Char('\n')));
    eComanda->setText(tile->Command());
    DoUpdate = keep;
}

void TFrmActiveBrd::ShowChosenAction()
{
    // The popup's call is queued, so the tile may have been let go by the time it arrives.
    if (!Nod)
        return;
    ShowActionOf(Nod);
    const bool keep = DoUpdate;
    DoUpdate = false;
    // After ShowActionOf, which puts the tile's text into this field; in the other order the
    // action's name would be overwritten.
    eActiune->setText(ActionNameOf(Nod));
    DoUpdate = keep;
    Nod->update();
}

// Makes the tile current and the reference for AlignGroup, and fills the controls from it. A null
// tile empties and disables them and leaves DoUpdate off until the next call with a tile.
void TFrmActiveBrd::Init(TVexlGraph *tile, QList<TVexlGraph *> *list)
{
    // Each control filled below fires its change signal; with DoUpdate on, a half-loaded form
    // would be written into the tiles.
    DoUpdate = false;
    Coll = list;
    Nod = FirstSelected = tile;
    SetPCountCaption();
    for (QWidget *w : {PMain, PPos, PAll})
        w->setEnabled(tile != nullptr);
    if (!tile) {
        for (QLineEdit *e : {eActiune, eComanda, eLeft, eTop, eWidth, eHeight})
            e->clear();
        eText->clear();
        ShowColor(clBlack);
        return;
    }
    eActiune->setText(ActionNameOf(tile));
    eComanda->setText(tile->Command());
    eText->setPlainText(QString(tile->Text()).replace(QLatin1Char('#'), QLatin1Char('\n')));
    ShowColor(tile->FEnabledColor);
    FFont = tile->Font();
    FFontColor = tile->FontColor();
    eText->setFont(FFont);
    ShowTextColor(eText, FFontColor);
    eShape->setCurrentIndex(int(tile->FShape));
    eIs3D->setChecked(tile->is3D);
    eUmbra->setChecked(tile->FIsShadow);
    // Bottom is tested first, then top, and a tile with neither flag is centred; with both flags
    // set the bottom button is checked.
    eAlign[tile->FIsTxtBottom ? 2 : (tile->FIsTxtTop ? 0 : 1)]->setChecked(true);
    // The rounding is for display and does not move the tile: one at x = 47 shows 40 and stays at
    // 47 until Enter or a step button applies the field.
    eLeft->setText(QString::number(Floor10(tile->x())));
    eTop->setText(QString::number(Floor10(tile->y())));
    eWidth->setText(QString::number(Floor10(tile->width())));
    eHeight->setText(QString::number(Floor10(tile->height())));
    DoUpdate = true;
}

// In multi mode the current tile is included only if it is itself selected. The result may be
// empty, and the callers' loops then do nothing.
QList<TVexlGraph *> TFrmActiveBrd::Targets() const
{
    QList<TVexlGraph *> out;
    if (Multi()) {
        if (Coll)
            for (TVexlGraph *t : *Coll)
                if (t->Selectat())
                    out.append(t);
    } else if (Nod)
        out.append(Nod);
    return out;
}

// The sender is a key naming the property, not necessarily the object that fired the signal:
// PickColor passes eColor for any palette button.
void TFrmActiveBrd::ValueChanged(QObject *sender)
{
    if (!DoUpdate)
        return;
    for (TVexlGraph *t : Targets()) {
        t->IncABOObjChanges();
        if (sender == eComanda) {
            const QString cmd = eComanda->text();
            t->SetCommand(cmd);
            const bool keep = DoUpdate;
            DoUpdate = false;
            eActiune->setText(ActionNameOf(t));
            DoUpdate = keep;
            if (!cmd.isEmpty()) {
                // The command's file name becomes the caption, without folder and last suffix:
                // "docs/report.v2.pdf" gives "report.v2". DoUpdate is on, so this also runs the
                // handler again for eText. An emptied command leaves the text alone.
                eText->setPlainText(QFileInfo(cmd).completeBaseName());
                t->SetText(QFileInfo(cmd).completeBaseName());
            }
        } else if (sender == eText) {
            QString text = eText->toPlainText();
            t->SetText(text.replace(QLatin1Char('\n'), QLatin1Char('#')));
        } else if (sender == eColor) {
            // FEnabledColor is the value Init reads back, so it is set together with the tile's
            // colour.
            t->FEnabledColor = FColor;
            t->SetColor(FColor);
        } else if (sender == BFont) {
            t->SetFont(FFont);
            t->SetFontColor(FFontColor);
            eText->setFont(FFont);
            ShowTextColor(eText, FFontColor);
        } else if (sender == eShape) {
            // The index is -1 when the combo has no current item; the clamp turns that into shape
            // 0.
            t->FShape = TGrShape(std::clamp(eShape->currentIndex(), 0, GrShapeCount - 1));
            // Shapes after tsCircular are set flat. The check box follows with DoUpdate off, so
            // that it does not start a second pass for eIs3D.
            if (t->FShape > tsCircular) {
                t->is3D = false;
                const bool keep = DoUpdate;
                DoUpdate = false;
                eIs3D->setChecked(false);
                DoUpdate = keep;
            }
        } else if (sender == eIs3D)
            t->is3D = eIs3D->isChecked();
        else if (sender == eUmbra)
            t->FIsShadow = eUmbra->isChecked();
        else if (sender == eAlign[0] || sender == eAlign[1] || sender == eAlign[2]) {
            // Two flags hold three choices: the centre button is the case with both false.
            t->FIsTxtTop = eAlign[0]->isChecked();
            t->FIsTxtBottom = eAlign[2]->isChecked();
        } else if (sender == eLeft || sender == eTop || sender == eWidth || sender == eHeight) {
            bool ok = false;
            const int v = static_cast<QLineEdit *>(sender)->text().toInt(&ok);
            if (!ok)
                continue; // no number: the tile keeps its value
            QRect g = t->geometry();
            // moveLeft and moveTop shift the rectangle and keep its size, where setLeft and setTop
            // would stretch it.
            if (sender == eLeft)
                g.moveLeft(v);
            else if (sender == eTop)
                g.moveTop(v);
            else if (sender == eWidth)
                g.setWidth(v);
            else
                g.setHeight(v);
            t->setGeometry(g);
        }
        t->update();
    }
}

// A minus step from below 10 stops at 0: 7 goes to 0 and not to -3, while 25 goes to 15. Text that
// is no number counts as 0. Setting the text alone applies nothing, since these edits are
// connected to Enter, hence the explicit call.
void TFrmActiveBrd::StepEdit(QLineEdit *edit, int delta)
{
    const int v = edit->text().toInt();
    edit->setText(QString::number(delta < 0 && v < 10 ? 0 : v + delta));
    ValueChanged(edit);
}

void TFrmActiveBrd::CloseClick()
{
    // Let go before closing, so that the action and delete buttons and a queued ShowChosenAction
    // find no tile.
    Nod = FirstSelected = nullptr;
    close();
}

// Centres the picture in height, 4 pixels from the bar's right end: in a bar of 300 by 24 the 16
// pixel picture goes to (280, 4). It is raised so that the bar's other children do not cover it.
void TFrmActiveBrd::placeCloseImage()
{
    if (ImgClose && ImgClose->parentWidget()) {
        const QWidget *bar = ImgClose->parentWidget();
        ImgClose->move(bar->width() - ImgClose->width() - 4, (bar->height() - ImgClose->height()) / 2);
        ImgClose->raise();
    }
}

bool TFrmActiveBrd::eventFilter(QObject *watched, QEvent *event)
{
    // The event is not consumed; the bar still handles its own resize.
    if (ImgClose && watched == ImgClose->parentWidget() && event->type() == QEvent::Resize)
        placeCloseImage();
    if (event->type() == QEvent::KeyPress &&
        (watched == eLeft || watched == eTop || watched == eWidth || watched == eHeight)) {
        // Of the characters only digits, Backspace and Enter are taken; keys that type nothing (the
        // arrows, Home, End, Delete, Tab) move and delete as in any edit.
        auto *k = static_cast<QKeyEvent *>(event);
        const QString t = k->text();
        // Delete, Tab, Backtab and Escape are named because their key events can carry a control
        // character as text, so the test for empty text would miss them.
        const bool typesNothing = t.isEmpty() || k->key() == Qt::Key_Delete || k->key() == Qt::Key_Tab ||
                                  k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Escape;
        const bool allowed = typesNothing || (t.size() == 1 && t[0].isDigit()) || k->key() == Qt::Key_Backspace ||
                             k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (!allowed)
            return true; // letters, signs and pasted text are ignored
    }
    return TVexlTitleForm::eventFilter(watched, event);
}

// The offset is added to each tile's own position, so a selection moves as a group and keeps its
// arrangement.
void TFrmActiveBrd::MoveBy(int dx, int dy)
{
    for (TVexlGraph *t : Targets()) {
        t->move(t->x() + dx, t->y() + dy);
        t->update();
    }
}

void TFrmActiveBrd::PickColor(TColor color)
{
    // First, because ValueChanged takes the colour from FColor.
    ShowColor(color);
    ValueChanged(eColor);
}

// Lines up the selected tiles with an edge or the middle of FirstSelected, the tile last given to
// Init. With that tile at x = 100 and 80 wide, tag 2 gives R = 180, and a tile 50 wide moves to x
// = 130; tag 3 gives R = 140 and x = 115.
void TFrmActiveBrd::AlignGroup(int tag)
{
    if (!Multi() || !FirstSelected || !Coll)
        return;
    const TVexlGraph *f = FirstSelected;
    // Worked out once before any tile moves; the reference tile, if selected, gets its own
    // position back.
    int R = 0;
    switch (tag) {
    case 1: R = f->x(); break;
    case 2: R = f->x() + f->width(); break;
    case 3: R = f->x() + f->width() / 2; break;
    case 11: R = f->y(); break;
    case 12: R = f->y() + f->height(); break;
    case 13: R = f->y() + f->height() / 2; break;
    // An unknown tag leaves before the loop, so no tile is marked as changed.
    default: return;
    }
    for (TVexlGraph *t : *Coll) {
        if (!t->Selectat())
            continue;
        switch (tag) {
        case 1: t->move(R, t->y()); break;
        case 2: t->move(R - t->width(), t->y()); break;
        case 3: t->move(R - t->width() / 2, t->y()); break;
        case 11: t->move(t->x(), R); break;
        case 12: t->move(t->x(), R - t->height()); break;
        case 13: t->move(t->x(), R - t->height() / 2); break;
        }
        t->IncABOObjChanges();
        t->update();
    }
}

// Spaces the selected tiles evenly between the lowest and the highest position. Three tiles 50
// wide at 0, 70 and 200, in that order in the list, have a span of 200 less 100 for the first two
// widths, so the gap is 100 / 2 = 50 and they go to 0, 100 and 200.
void TFrmActiveBrd::Equidistant(bool vertical)
{
    // The board's tile count decides, as it always has (with two selected nothing moves).
    if (!Multi() || !Coll || Coll->size() <= 2)
        return;
    auto pos = [vertical](const TVexlGraph *t) { return vertical ? t->y() : t->x(); };
    auto size = [vertical](const TVexlGraph *t) { return vertical ? t->height() : t->width(); };
    int minPos = 999999, maxPos = 0, sum = 0, count = 0;
    TVexlGraph *minTile = nullptr, *maxTile = nullptr;
    for (TVexlGraph *t : *Coll) {
        if (!t->Selectat())
            continue;
        if (pos(t) < minPos) {
            minPos = pos(t);
            minTile = t;
        }
        // The test for a missing maxTile lets in a first tile at exactly 0, which is not greater
        // than the starting maxPos. Of tiles at the same highest position the first in the list is
        // kept.
        if (pos(t) > maxPos || !maxTile) {
            maxPos = std::max(maxPos, pos(t));
            if (pos(t) >= maxPos)
                maxTile = t;
        }
        sum += size(t);
        ++count;
    }
    // At least two tiles are needed, or the division by count - 1 below would be by zero.
    if (count < 2 || !minTile || !maxTile)
        return;
    // The last tile's size is left out because the span ends at its near edge. The division drops
    // the remainder, and the gap is negative when the tiles do not fit, which makes them overlap
    // evenly.
    const int gap = ((maxPos - minPos) - (sum - size(maxTile))) / (count - 1);
    minTile->raise();
    TVexlGraph *prev = minTile;
    // Each tile is placed after the one before it in the list's order, starting from minTile,
    // which stays put. Raising each in turn puts later tiles on top where they overlap.
    for (TVexlGraph *t : *Coll) {
        if (!t->Selectat() || t == minTile)
            continue;
        t->IncABOObjChanges();
        const int next = pos(prev) + size(prev) + gap;
        if (vertical)
            t->move(t->x(), next);
        else
            t->move(next, t->y());
        t->raise();
        t->update();
        prev = t;
    }
}

// A layout counts its margins from contentsRect(), hence the subtraction: with the client area
// starting at 30 and the contents at 2, the top margin is 5 + 30 - 2 = 33.
void TFrmActiveBrd::placeRows()
{
    // The rows start below the drawn title bar, 5 pixels inside the form's frame.
    if (QLayout *l = layout())
        l->setContentsMargins(5, 5 + ClientArea().top() - contentsRect().top(), 5, 5);
}

void TFrmActiveBrd::showEvent(QShowEvent *event)
{
    // The selection can change while the window is hidden, so the count is taken again at each
    // showing.
    SetPCountCaption();
    // Its own font, colour and file dialogs block it for a moment: its title stays lit meanwhile.
    if (TVexlTitleBar *bar = TitleBar()) {
        bar->AllowGrayed = false;
        bar->SetGrayed(false);
    }
    placeRows();
    TVexlTitleForm::showEvent(event);
}
