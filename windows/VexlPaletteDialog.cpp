/*
 * Runs a modal colour palette: an editable grid of stored colours above a grid of shades, giving
 * back the colour the user settles on. Both grids sit on memory tables with one record per palette
 * row, ordered by Cod, and the form's Color is the current choice, shown on the button and the
 * title bar. A change to a colour cell goes through the table, whose events return through
 * fieldChanged and cellMoved to refresh the other controls. ChooseColorDialog creates, runs and
 * deletes the form, which loads the stored colours when built and saves them when destroyed, so
 * two forms must not overlap. A colour of 0 is held as 1 in the colour table and becomes 0 again
 * on the way out.
 */
#include "VexlPaletteDialog.h"

#include "Globals.h"
#include "MessageDialog.h"
#include "ProgramFolder.h"
#include "DataSet.h"
#include "VexlDBControls.h"
#include "VexlException.h"
#include "VexlGlobalException.h"
#include "VexlButtons.h"
#include "VexlDrawText.h"
#include "VexlMessageForm.h"
#include "VexlPictureWnd.h"
#include "VexlTitleBar.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QShowEvent>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

// The one open palette, or null. ChooseColorDialog tests it before creating another form.
QPointer<TESelColor> SelColorForm;

// Top colour of each shade column. ShadeColumn derives the rows below, and ResetCuloriCommand
// returns to these values.
const std::array<TColor, PaletteColCount> ShadeBaseColors = {
    0x5C5C5C, 0x525AAA, 0x4456EF, 0x2D65CC, 0x0083F9, 0x3297DA, 0x1C9EB0, 0x1C9B6B, 0x328B4F, 0x36813C,
    0x648925, 0x7D8727, 0x6F7836, 0x777C47, 0x8F8056, 0x947B52, 0x896F36, 0x865577, 0x7A5289, 0x686FF0};

namespace {
// All four names are resolved through ExeDirFile. Colors.dat is read on opening and written on
// closing, LastColors.dat is the snapshot taken before a reset, DefaultColors.dat is the text
// export, and Palette.dat receives the shades.
const QString kColors = QStringLiteral("Colors.dat");
const QString kLastColors = QStringLiteral("LastColors.dat");
const QString kDefaultColors = QStringLiteral("DefaultColors.dat");
const QString kPalette = QStringLiteral("Palette.dat");

TPaletteTable buildDefaults()
{
    // Row by row from dark greys through the hue wheel to pale tints; the first and last rows open
    // with the framework's own neutral colours.
    TPaletteTable t{};
    for (int r = 0; r < PaletteRowCount; ++r)
        for (int c = 0; c < PaletteColCount; ++c) {
            // Lightness runs evenly from 0.12 in the first row to 0.88 in the last, so no computed
            // colour reaches pure black or white. Hue depends on the column alone: with 20
            // columns, column 5 has hue 0.25.
            const double light = 0.12 + 0.76 * r / double(PaletteRowCount - 1);
            const QColor q = QColor::fromHslF(c / double(PaletteColCount), 0.55, light);
            t[r][c] = FromQColor(q);
        }
    // Copied over the start of two rows already computed, so this has to follow the loop above.
    const TColor first[] = {0x282C28, 0x2B2B2F, 0x2C2828, 0x5D578B, 0xF7FBF8};
    const TColor last[] = {0xE5E9E5, 0xECECF0, 0xE8E4E4, 0x646174};
    std::copy(std::begin(first), std::end(first), t[0].begin());
    std::copy(std::begin(last), std::end(last), t[PaletteRowCount - 1].begin());
    // Zero is not allowed in the palette: the same rule as in SetCellColor, applied here because
    // appendRow stores the values unchanged.
    for (auto &row : t)
        for (TColor &v : row)
            if (v == 0)
                v = 1;
    return t;
}

// Six upper-case digits of the stored number itself, padded with zeros: 255 gives 0000FF.
// SetHexText reads the digits in the same order, so the text and the cell agree.
QString hexOf(TColor c) { return QStringLiteral("%1").arg(quint32(c) & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper(); }

} // namespace

const TPaletteTable &DefaultPaletteColors()
{
    // Built on the first call and kept for the life of the program, so callers may hold the
    // reference.
    static const TPaletteTable table = buildDefaults();
    return table;
}

// Writes each value in decimal followed by a comma, the last of a row included, and ends each row
// with a carriage return and two line feeds. A value of 0x282C28 comes out as 2632744 and a comma.
QByteArray PaletteDefaultsText(const TPaletteTable &table)
{
    QByteArray out;
    for (const auto &row : table) {
        for (TColor v : row)
            out += QByteArray::number(v) + ',';
        out += "\r\n\n";
    }
    return out;
}

// Accepts three notations: # with up to six hex digits in red, green, blue order, $ with the hex
// of the stored number, or a plain decimal. On failure it returns false and leaves color as it
// was, so callers can skip the line.
bool ParsePaletteLine(const QString &line, TColor &color)
{
    QString s = line.trimmed();
    if (s.isEmpty())
        return false;
    bool ok = false;
    if (s.startsWith(QLatin1Char('#'))) {
        QString digits = s.mid(1);
        if (digits.size() > 6)
            return false;
        // Short input is filled with zeros on the left: #FF becomes 0000FF, and swapping the pairs
        // below gives FF0000.
        digits = digits.rightJustified(6, QLatin1Char('0'));
        // RRGGBB becomes $BBGGRR.
        const QString bgr = digits.mid(4, 2) + digits.mid(2, 2) + digits.mid(0, 2);
        const uint v = bgr.toUInt(&ok, 16);
        if (ok)
            color = TColor(v);
        return ok;
    }
    // No swapping here: the digits after $ are already in the stored order, so $0000FF is 255
    // while #0000FF is 16711680.
    if (s.startsWith(QLatin1Char('$'))) {
        const uint v = s.mid(1).toUInt(&ok, 16);
        if (ok)
            color = TColor(v);
        return ok;
    }
    const int v = s.toInt(&ok);
    if (ok)
        color = v;
    return ok;
}

// Each row lightens the one above it, not the base, so the effect builds up: row 2 is the base
// lightened by 30 twice.
std::array<TColor, PaletteRowCount> ShadeColumn(TColor base)
{
    std::array<TColor, PaletteRowCount> col{};
    col[0] = base;
    for (int r = 1; r < PaletteRowCount; ++r)
        col[r] = LightenColor(col[r - 1], 30);
    return col;
}

namespace {
// Columns count from 0 in the code and from 1 in the field names: column 0 is C1.
QString colorField(int col) { return QStringLiteral("C%1").arg(col + 1); }

QStringList colorFields()
{
    QStringList names;
    for (int c = 0; c < PaletteColCount; ++c)
        names << colorField(c);
    return names;
}

// The structure of the colour and the shade tables: C1..C20 and Cod.
void defineTable(TVexlMemTable *table)
{
    table->FieldDefs.clear();
    for (const QString &name : colorFields())
        table->FieldDefs.push_back({name, TFieldType::Integer});
    table->FieldDefs.push_back({QStringLiteral("Cod"), TFieldType::Integer});
}

// Cod must be the row number counted from 0, since useCodIndex orders the records by it. The
// colours are stored unchanged, zero included.
void appendRow(TVexlMemTable *table, int cod, const std::array<TColor, PaletteColCount> &colors)
{
    table->Append();
    for (int c = 0; c < PaletteColCount; ++c)
        table->FieldByName(colorField(c))->SetValue(int(colors[c]));
    table->FieldByName(QStringLiteral("Cod"))->SetValue(cod);
    table->Post();
}

// A table file the palette can use: the field Cod and every colour field.
bool hasPaletteFields(const TVexlDataSet *table)
{
    // Checked after loading because a file can load well and still have another structure; later
    // code calls FieldByName for these fields without testing the result.
    if (!table->FindField(QStringLiteral("Cod")))
        return false;
    for (int c = 0; c < PaletteColCount; ++c)
        if (!table->FindField(colorField(c)))
            return false;
    return true;
}

// An empty memory table of the dialog; every change reaches the table at once.
TVexlMemTable *newPaletteTable(QObject *owner, const QString &name)
{
    auto *table = new TVexlMemTable(owner);
    table->setObjectName(name);
    table->CachedUpdates = false;
    return table;
}

// Orders the records by Cod, which is what lets the rest of the dialog treat the record number
// minus one as the palette row. The cursor ends on the first record.
void useCodIndex(TVexlMemTable *table)
{
    table->IndexDefs = {{QStringLiteral("Cod"), QStringLiteral("Cod"), false}};
    table->SetIndexName(QStringLiteral("Cod"));
    table->First();
}

// The colour button's face: three state columns (normal, lighted, pressed) of a glass frame whose
// middle lets the colour under it through, with a light gloss over its upper half.
QImage ColorWellFace()
{
    constexpr int size = 24;
    QImage face(3 * size, size, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor borders[] = {QColor(0x5a, 0x5a, 0x5a), QColor(0xef, 0xae, 0x00), QColor(0x30, 0x30, 0x30)};
    for (int col = 0; col < 3; ++col) {
        // The half pixel offset centres a one pixel border on whole pixels, which keeps its
        // straight sides sharp under antialiasing. The middle column, for example, spans 24.5 to
        // 47.5.
        const QRectF r(col * size + 0.5, 0.5, size - 1, size - 1);
        QLinearGradient gloss(r.topLeft(), r.bottomLeft());
        // The pressed face gets a weaker gloss and a darkened lower edge, so that it looks sunk;
        // the other two differ only in their border.
        gloss.setColorAt(0, QColor(255, 255, 255, col == 2 ? 30 : 110));
        gloss.setColorAt(0.5, QColor(255, 255, 255, col == 2 ? 0 : 25));
        gloss.setColorAt(1, col == 2 ? QColor(0, 0, 0, 50) : QColor(0, 0, 0, 0));
        p.setBrush(gloss);
        p.setPen(QPen(borders[col], col == 1 ? 2 : 1));
        p.drawRoundedRect(r, 3, 3);
    }
    return face;
}
} // namespace

TESelColor::TESelColor(QWidget *owner)
    : TVexlDBEditForm(owner)
{
    setObjectName(QStringLiteral("ESelColor"));
    SetCaption(QStringLiteral("Alege culoare din paleta cu dublu click de mouse:"));
    resize(780, 560);

    // The table is filled before it is attached to the source, so no control follows the loading
    // and the correction of zeros.
    openColorTable();
    MainSource()->SetDataSet(CDCulori);
    // The colour value is typed straight into its cell: no edit command of the form comes first.
    MainSource()->AutoEdit = true;
    // The shade table starts from its base colours.
    CDPaleta = newPaletteTable(this, QStringLiteral("CDPaleta"));
    defineTable(CDPaleta);
    CDPaleta->CreateDataSet();
    // A record holds one row across all columns, while ShadeColumn works down one column, so each
    // cell takes entry r of its own column's shades.
    for (int r = 0; r < PaletteRowCount; ++r) {
        std::array<TColor, PaletteColCount> row{};
        for (int c = 0; c < PaletteColCount; ++c)
            row[c] = ShadeColumn(ShadeBaseColors[c])[r];
        appendRow(CDPaleta, r, row);
    }
    useCodIndex(CDPaleta);
    DSPaleta = new TVexlDataSource(this);
    DSPaleta->setObjectName(QStringLiteral("DSPaleta"));
    DSPaleta->SetDataSet(CDPaleta);

    auto *body = FBody = new QWidget(this);
    body->setObjectName(QStringLiteral("Body"));
    auto *lay = new QVBoxLayout(body);
    lay->setContentsMargins(4, 4, 4, 4);
    GCulori = CreatePaletteGrid(body);
    GCulori->setObjectName(QStringLiteral("GCulori"));
    gPaleta = CreatePaletteGrid(body);
    gPaleta->setObjectName(QStringLiteral("gPaleta"));
    ColorGrid()->SetDataSource(MainSource());
    ColorGrid()->ShowColorFields(colorFields(), true);
    ShadeGrid()->SetDataSource(DSPaleta);
    ShadeGrid()->ShowColorFields(colorFields(), false);
    for (QWidget *g : {GCulori, gPaleta})
        g->installEventFilter(this); // each resize spreads the columns again
    lay->addWidget(GCulori);
    lay->addWidget(gPaleta);
    lay->addStretch(1);

    PButt = new QFrame(body);
    PButt->setObjectName(QStringLiteral("PButt"));
    PButt->installEventFilter(this);
    auto *bl = new QHBoxLayout(PButt);
    BClose = new TVexlGlassButton(PButt, mkXRosu);
    BClose->setObjectName(QStringLiteral("BClose"));
    BClose->SetCaption(QString());
    BClose->SetCancel(true);
    BClose->SetModalResult(mrClose); // its click closes the dialog with it
    BColor = new TVexlGlassButton(PButt, mkOK);
    // A see-through glass face: the mask colour, the current colour, fills the button under it.
    BColor->SetGlyph_BtnFace(ColorWellFace());
    BColor->SetGlyph_UseColor(true);
    BColor->setMinimumSize(140, 40);
    BColor->setObjectName(QStringLiteral("BColor"));
    BColor->SetCaption(QStringLiteral("Culoare curenta"));
    BColor->setToolTip(QStringLiteral("Culoare celula curenta"));
    BColor->SetModalResult(mrNone); // ChooseCurrent closes with OK once Culoare is set
    BEdit = new TVexlButton(PButt, mkCustom);
    BEdit->setObjectName(QStringLiteral("BEdit"));
    BEdit->SetCaption(QStringLiteral("Edit culoare"));
    auto *small = new QFrame(PButt);
    small->setObjectName(QStringLiteral("PValori"));
    auto *sl = new QHBoxLayout(small);
    sl->addWidget(new QLabel(QStringLiteral("Integer"), small));
    eCuloare = new TVexlDBActiveEdit(small);
    eCuloare->setObjectName(QStringLiteral("eCuloare"));
    eCuloare->setToolTip(QStringLiteral("Culoare, decimal"));
    eCuloare->SetDataSource(MainSource());
    // Only a starting field: columnEntered binds the edit to another one whenever the selected
    // column changes.
    eCuloare->SetDataField(colorField(0));
    sl->addWidget(eCuloare);
    sl->addWidget(new QLabel(QStringLiteral("RGB Hexa"), small));
    Hex = new QLineEdit(small);
    Hex->setObjectName(QStringLiteral("Hex"));
    Hex->setToolTip(QStringLiteral("Culoare, hexa"));
    sl->addWidget(Hex);
    BPick = new TVexlGlassButton(PButt, mkRubic2);
    BPick->setObjectName(QStringLiteral("BPick"));
    BPick->SetCaption(QStringLiteral("Pick#colors"));
    BPick->setMinimumSize(90, 40); // room for its two lines
    BPick->setToolTip(QStringLiteral("Alege culori de pe imagini"));
    for (QWidget *w : std::initializer_list<QWidget *>{BClose, BColor, BEdit, small, BPick})
        bl->addWidget(w);
    lay->addWidget(PButt);

    PopupCulori = new QMenu(this);
    PopupCulori->setObjectName(QStringLiteral("PopupCulori"));
    PopupCulori->addAction(QStringLiteral("Culoare"), this, [this] { ColorCommand(); });
    PopupCulori->addAction(QStringLiteral("Copy"), this, [this] { CopyCommand(); });
    PopupCulori->addAction(QStringLiteral("Paste"), this, [this] { PasteCommand(); });
    PopupCulori->addAction(QStringLiteral("Undo"), this, [this] { UndoCommand(); });
    PopupCulori->addAction(QStringLiteral("Reset paleta"), this, [this] { ResetPaletaCommand(); });
    PopupCulori->addAction(QStringLiteral("Undo reset"), this, [this] { UndoResetCommand(); });
    ColorGrid()->SetPopupMenu(PopupCulori);
    PopupPaleta = new QMenu(this);
    PopupPaleta->setObjectName(QStringLiteral("PopupPaleta"));
    PopupPaleta->addAction(QStringLiteral("Culoare"), this, [this] { ShadeColorCommand(); });
    PopupPaleta->addAction(QStringLiteral("Copy"), this, [this] { ShadeCopyCommand(); });
    PopupPaleta->addAction(QStringLiteral("Paste"), this, [this] { ShadePasteText(QApplication::clipboard()->text()); });
    PopupPaleta->addAction(QStringLiteral("Undo"), this, [this] { ShadeUndoCommand(); });
    PopupPaleta->addAction(QStringLiteral("Reset culori"), this, [this] { ResetCuloriCommand(); });
    ShadeGrid()->SetPopupMenu(PopupPaleta);

    // Moving in the colour grid: a row through the table's cursor, a column through the grid.
    OnRecordChanged = [this](QObject *) { cellMoved(); };
    // The handlers are attached after the tables, grids, button and edits, because cellMoved and
    // fieldChanged reach all of these.
    OnDataChange = [this](QObject *, TVexlField *field) { fieldChanged(field); };
    ColorGrid()->SetOnColumnEnter([this](int column) { columnEntered(column); });
    ColorGrid()->SetOnCellDblClick([this] { ColorCommand(); });
    // Record numbers start at 1 and ShadeToCell expects rows from 0, hence the subtraction.
    ShadeGrid()->SetOnCellDblClick([this] { ShadeToCell(CDPaleta->RecNo() - 1, ShadeGrid()->SelectedColumn()); });

    connect(BColor, &QPushButton::clicked, this, [this] { ChooseCurrent(); });
    connect(BEdit, &QPushButton::clicked, this, [this] { EditCommand(); });
    // The picture window picks from the screen; what it collects reaches the clipboard, and "Paste" brings it here.
    connect(BPick, &QPushButton::clicked, this, [] { PickScreenColor(); });
    connect(Hex, &QLineEdit::textEdited, this, [this](const QString &t) { SetHexText(t); });
}

// Leaves CDCulori filled and ordered by Cod, from the file if it is usable and otherwise from the
// built-in colours.
void TESelColor::openColorTable()
{
    CDCulori = newPaletteTable(this, QStringLiteral("CDCulori"));
    const QString path = ExeDirFile(kColors);
    // Remembered until the destructor, which must know whether an existing file was really read
    // before it overwrites it.
    FLoaded = QFile::exists(path) && loadColors(path);
    if (!FLoaded) {
        // Whatever a failed load left behind goes with the table: the defaults start from nothing.
        delete CDCulori;
        CDCulori = newPaletteTable(this, QStringLiteral("CDCulori"));
        fillDefaults();
    } else {
        // Black is held as 1, from the last row to the first.
        CDCulori->Last();
        for (;;) {
            bool editing = false;
            for (int c = 0; c < PaletteColCount; ++c) {
                TVexlField *f = CDCulori->FieldByName(colorField(c));
                if (f->AsLargeInt() != 0)
                    continue;
                // The record is opened at its first zero only and posted once after all its
                // columns, so rows without zeros are not touched.
                if (!editing)
                    CDCulori->Edit();
                editing = true;
                f->SetValue(1);
            }
            if (editing)
                CDCulori->Post();
            // Tested before moving, so record 1 is also checked before the loop ends.
            if (CDCulori->RecNo() <= 1)
                break;
            CDCulori->Prior();
        }
    }
    // Set last, so rows that loadColors appended at the end take their place by Cod.
    useCodIndex(CDCulori);
}

// Returns false for a file that does not load, lacks a field or raises a VexlException. The table
// may then be half filled, and the caller must discard it.
bool TESelColor::loadColors(const QString &path)
{
    try {
        if (!CDCulori->LoadFromFile(path) || !hasPaletteFields(CDCulori))
            return false;
        // Rows a shorter file lacks come from the built-in colours.
        for (int r = 0; r < PaletteRowCount && CDCulori->RecordCount() < PaletteRowCount; ++r)
            if (!CDCulori->Locate(QStringLiteral("Cod"), r))
                appendRow(CDCulori, r, DefaultPaletteColors()[r]);
        return true;
    } catch (const VexlException &) {
        return false;
    }
}

// Expects a new table without structure or records: the fields are defined first, then the data
// set is created from them.
void TESelColor::fillDefaults()
{
    defineTable(CDCulori);
    CDCulori->CreateDataSet();
    for (int r = 0; r < PaletteRowCount; ++r)
        appendRow(CDCulori, r, DefaultPaletteColors()[r]);
}

TESelColor::~TESelColor()
{
    // An exception must not leave a destructor, so a failure to post is caught here. Pending edits
    // in both tables are then cancelled, whichever of them failed.
    try {
        CDCulori->CheckBrowseMode();
        CDPaleta->CheckBrowseMode();
    } catch (const VexlException &) {
        // A value that cannot be posted is not kept; the rest of the table is.
        CDCulori->Cancel();
        CDPaleta->Cancel();
    }
    const QString path = ExeDirFile(kColors);
    const QString backup = path + QStringLiteral("$$");
    bool keep = false, moved = false;
    if (QFile::exists(path)) {
        // QFile::rename does not replace an existing file, so an older backup has to be removed
        // first. If the removal fails, the rename is not tried and moved stays false.
        moved = (!QFile::exists(backup) || QFile::remove(backup)) && QFile::rename(path, backup);
        // A file that could not be read and could not be moved aside is left as it is.
        keep = !moved && !FLoaded;
    }
    // A palette that could not be written (a full disk) leaves the previous file where the next
    // opening looks for it, rather than no file and the defaults.
    if (!keep && !CDCulori->SaveToFile(path) && moved)
        QFile::rename(backup, path);
    CDPaleta->SaveToFile(ExeDirFile(kPalette));
    // The controls let go of the tables before these go.
    eCuloare->SetDataSource(nullptr);
    // The event handlers are cleared after the controls are detached but before the data sets are,
    // so that detaching a table cannot call back into a form being taken down.
    ColorGrid()->SetDataSource(nullptr);
    ShadeGrid()->SetDataSource(nullptr);
    OnRecordChanged = nullptr;
    OnDataChange = nullptr;
    MainSource()->SetDataSet(nullptr);
    DSPaleta->SetDataSet(nullptr);
}

IVexlPaletteGrid *TESelColor::ColorGrid() const { return PaletteGrid(GCulori); }
IVexlPaletteGrid *TESelColor::ShadeGrid() const { return PaletteGrid(gPaleta); }

// Selects the cell that holds Culoare, or the first column of the last row if none does. Cells are
// searched row by row, so the first of several equal colours wins.
void TESelColor::PrepareShow()
{
    // The palette holds 1 where a caller says 0, so the search below needs the same form.
    // ChooseCurrent turns it back.
    if (Culoare == 0)
        Culoare = 1;
    const int rows = CDCulori->RecordCount();
    int row = rows - 1, col = 0;
    bool found = false;
    for (int r = 0; r < rows && !found; ++r)
        for (int c = 0; c < PaletteColCount; ++c)
            if (CellColor(r, c) == Culoare) {
                row = r;
                col = c;
                found = true;
                break;
            }
    LastX = col + 1;
    // The caption is saved once, so showing the form again puts the title before the original text
    // and not before an already extended one.
    if (OldCaption.isNull())
        OldCaption = Caption();
    if (!Titlu.isEmpty())
        SetCaption(Titlu + QStringLiteral(" - ") + OldCaption);
    SetCurrentCell(row, col);
    // Written here explicitly because cellMoved leaves this text alone when the cell's colour
    // already equals the form's.
    Hex->setText(hexOf(CellColor(row, col)));
    // After the move: a colour the palette does not hold stays the form's, and "Culoare curenta"
    // gives it back unchanged.
    applyColor(Culoare);
    GCulori->setFocus();
}

void TESelColor::showEvent(QShowEvent *event)
{
    TVexlDBEditForm::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Preparing again then would throw away the user's current cell.
    if (!event->spontaneous()) {
        PrepareShow();
        spreadColumns();
    }
}

void TESelColor::resizeEvent(QResizeEvent *event)
{
    TVexlDBEditForm::resizeEvent(event);
    // Resize events can arrive before the body exists. Activating the layout at once gives the
    // grids their new width before spreadColumns divides it.
    if (FBody) {
        FBody->setGeometry(ClientArea());
        FBody->layout()->activate();
    }
    spreadColumns();
}

// Handles two things: a double click on the button panel exports the palette as text, and a
// resized grid spreads its columns. The resize is not consumed, so the grid still handles it.
bool TESelColor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PButt && event->type() == QEvent::MouseButtonDblClick) {
        // Only the panel's own area: a double click that the values' panel or a label on the panel
        // leaves untaken comes up here too, and it is theirs.
        if (PButt->childAt(static_cast<QMouseEvent *>(event)->position().toPoint()))
            return false;
        WriteDefaultColors();
        return true;
    }
    if ((watched == GCulori || watched == gPaleta) && event->type() == QEvent::Resize)
        if (IVexlPaletteGrid *g = PaletteGrid(static_cast<QWidget *>(watched)))
            g->ExpandToGridWidth();
    return TVexlDBEditForm::eventFilter(watched, event);
}

void TESelColor::spreadColumns()
{
    for (IVexlPaletteGrid *g : {ColorGrid(), ShadeGrid()})
        if (g)
            g->ExpandToGridWidth();
}

// Returns -1 when there is no row to work on; the commands that change a cell test for this.
int TESelColor::CurrentRow() const { return CDCulori->Active() ? CDCulori->RecNo() - 1 : -1; }
// Clamped so that the result is a valid column even when the grid reports none.
int TESelColor::CurrentCol() const { return std::clamp(ColorGrid()->SelectedColumn(), 0, PaletteColCount - 1); }

// Takes row and column counted from 0. columnEntered is called directly so that the value edit and
// the colours are refreshed even if the grid was already on that column.
void TESelColor::SetCurrentCell(int row, int col)
{
    if (CDCulori->RecNo() != row + 1)
        CDCulori->SetRecNo(row + 1);
    ColorGrid()->SetSelectedColumn(col);
    columnEntered(CurrentCol());
}

// Reads by record number instead of through the cursor, so scanning the palette does not move the
// selection. A missing field reads as 0.
TColor TESelColor::cellOf(TVexlDataSet *table, int row, int col) const
{
    const int field = table->FieldIndex(colorField(col));
    return field < 0 ? 0 : TColor(table->ValueAt(row + 1, field).toLongLong());
}

// Leaves the cursor on the written row, so callers that write many cells save RecNo and restore
// it. Edit and Post enclose each value, so no edit stays open afterwards.
void TESelColor::setCell(TVexlDataSet *table, int row, int col, TColor color)
{
    if (table->RecNo() != row + 1)
        table->SetRecNo(row + 1);
    table->Edit();
    table->FieldByName(colorField(col))->SetValue(int(color));
    table->Post();
}

TColor TESelColor::CellColor(int row, int col) const { return cellOf(CDCulori, row, col); }

// Every write to the colour table by the commands here passes through this, which keeps 0 out of
// it. Shades are written with setCell directly and are not converted.
void TESelColor::SetCellColor(int row, int col, TColor color) { setCell(CDCulori, row, col, color == 0 ? 1 : color); }

TPaletteTable TESelColor::tableOf(TVexlDataSet *table) const
{
    TPaletteTable t{};
    for (int r = 0; r < PaletteRowCount; ++r)
        for (int c = 0; c < PaletteColCount; ++c)
            t[r][c] = cellOf(table, r, c);
    return t;
}

TPaletteTable TESelColor::Colors() const { return tableOf(CDCulori); }

TPaletteTable TESelColor::Shades() const { return tableOf(CDPaleta); }

// Makes a colour the current choice without writing it to a cell. The title text turns black or
// white to stay readable on the new background.
void TESelColor::applyColor(TColor color)
{
    SetColor(color);
    BColor->SetGlyph_MaskColor(color);
    if (TitleBar()) {
        TitleBar()->SetStartColor(color);
        TitleBar()->SetEndColor(color);
        TitleBar()->SetTitleColor(BlackOrWhiteTextColor(color));
    }
}

// Binds the value edit to the entered column before cellMoved colours it, so that the number and
// its background belong to the same cell.
void TESelColor::columnEntered(int column)
{
    eCuloare->SetDataField(colorField(std::clamp(column, 0, PaletteColCount - 1)));
    cellMoved();
}

void TESelColor::cellMoved()
{
    const int r = CurrentRow();
    if (r < 0 || !eCuloare)
        return;
    const TColor c = CellColor(r, CurrentCol());
    // The two values stand on the colour they name, in black or white to stay readable on it.
    const QColor text = ToQColor(BlackOrWhiteTextColor(c));
    for (QLineEdit *e : std::initializer_list<QLineEdit *>{eCuloare, Hex}) {
        QPalette p = e->palette();
        p.setColor(QPalette::Base, ToQColor(c));
        p.setColor(QPalette::Text, text);
        e->setPalette(p);
    }
    // An unchanged colour needs no repainting of the button and title bar, and this also ends the
    // chain when one change raises several events.
    if (c == Color())
        return;
    applyColor(c);
    // While SetHexText is running the user is still typing in this edit, so its text must not be
    // replaced.
    if (!SkipDataCh)
        Hex->setText(hexOf(c));
}

void TESelColor::fieldChanged(TVexlField *field)
{
    // Only a change in the selected column concerns the edits; moving to another record arrives
    // through OnRecordChanged instead.
    if (!field || field->FieldName() != colorField(CurrentCol()))
        return;
    if (!SkipDataCh)
        Hex->setText(hexOf(TColor(field->AsLargeInt())));
    cellMoved();
    // What the value edit wrote is posted once it has finished writing; black is held as 1.
    QTimer::singleShot(0, this, [this] {
        // Cells written by setCell are already posted when the timer fires, so this returns. Only
        // typing in the value edit or the grid leaves the edit open until here.
        if (CDCulori->State() != TDataSetState::dsEdit)
            return;
        if (TVexlField *f = CDCulori->FieldByName(colorField(CurrentCol())); f->AsLargeInt() == 0)
            f->SetValue(1);
        CDCulori->Post();
    });
}

// Reads the digits as the stored number, so typing FF stores 255. Empty or invalid text changes
// nothing, and 0 is stored as 1.
void TESelColor::SetHexText(const QString &text)
{
    bool ok = false;
    const uint v = text.trimmed().toUInt(&ok, 16);
    if (!ok || CurrentRow() < 0)
        return; // a bad number is ignored
    // Without the flag, typing F would at once be rewritten as 00000F under the user's cursor.
    SkipDataCh = true;
    SetCellColor(CurrentRow(), CurrentCol(), TColor(v));
    SkipDataCh = false;
}

void TESelColor::ColorCommand()
{
    const int r = CurrentRow(), c = CurrentCol();
    if (r < 0)
        return;
    // Taken before the write, because UndoCommand has only this one colour to go back to.
    LastCuloare = CellColor(r, c);
    SetCellColor(r, c, ExecuteColorDialog(LastCuloare));
}

void TESelColor::CopyCommand()
{
    if (CurrentRow() >= 0)
        QApplication::clipboard()->setText(QString::number(CellColor(CurrentRow(), CurrentCol())));
}

void TESelColor::PasteCommand() { PasteText(QApplication::clipboard()->text()); }

// Fills downwards from the current cell and goes on at the top of the next column. Starting in the
// last row of column 0, three values land there and in rows 0 and 1 of column 1. Lines that do not
// parse use up no cell, and values past the last column are dropped.
void TESelColor::PasteText(const QString &text)
{
    const int rows = CDCulori->RecordCount();
    int r = std::max(0, CurrentRow()), c = CurrentCol();
    for (const QString &raw : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        if (c >= PaletteColCount)
            break;
        TColor v = 0;
        if (!ParsePaletteLine(raw, v))
            continue;
        SetCurrentCell(r, c);
        // Overwritten on each line, so after a paste of several values Undo brings back only the
        // last cell written, which is also the current one.
        LastCuloare = CellColor(r, c);
        SetCellColor(r, c, v);
        if (++r >= rows) {
            r = 0;
            ++c;
        }
    }
}

// Puts the remembered colour into the cell that is current now. It is a single step: the colour
// replaced here is not remembered.
void TESelColor::UndoCommand()
{
    if (CurrentRow() >= 0)
        SetCellColor(CurrentRow(), CurrentCol(), LastCuloare);
}

void TESelColor::ResetPaletaCommand()
{
    if (MessageDialog(QStringLiteral("Resetez paleta?"), QString(), mtConfirmation, mbYesNo, mbNo) != mrYes)
        return;
    // The current palette stays recoverable; if it cannot be saved it is not thrown away.
    CDCulori->CheckBrowseMode();
    if (!CDCulori->SaveToFile(ExeDirFile(kLastColors)))
        return;
    // Only colour cells are rewritten; the table, its index and its Cod values stay in place.
    const TPaletteTable &d = DefaultPaletteColors();
    overwriteColors(PaletteRowCount, [&d](int r, int c) { return d[r][c]; });
}

void TESelColor::UndoResetCommand()
{
    const QString path = ExeDirFile(kLastColors);
    if (!QFile::exists(path))
        return;
    // Read beside the table, so that a file that cannot be used changes nothing.
    TVexlMemTable last;
    try {
        if (!last.LoadFromFile(path) || !hasPaletteFields(&last))
            return;
    } catch (const VexlException &) {
        return;
    }
    // Needed before the copy, since cellOf addresses rows by record number and the file may hold
    // its records in another order.
    useCodIndex(&last);
    overwriteColors(last.RecordCount(), [this, &last](int r, int c) { return cellOf(&last, r, c); });
}

// Copies as many rows as both sides have, so a shorter source leaves the remaining rows alone.
void TESelColor::overwriteColors(int rows, const std::function<TColor(int row, int col)> &colorAt)
{
    const int current = CDCulori->RecNo();
    // Writing each cell moves the cursor and posts, so attached controls are held still meanwhile.
    // The cursor is put back before they are enabled again, and they resume on the row the user
    // left.
    CDCulori->DisableControls();
    for (int r = 0; r < std::min(rows, CDCulori->RecordCount()); ++r)
        for (int c = 0; c < PaletteColCount; ++c)
            SetCellColor(r, c, colorAt(r, c));
    CDCulori->SetRecNo(current);
    CDCulori->EnableControls();
}

void TESelColor::WriteDefaultColors()
{
    QSaveFile f(ExeDirFile(kDefaultColors));
    const QByteArray text = PaletteDefaultsText(Colors());
    // QSaveFile writes to a temporary file and replaces the target only on commit. Without
    // buffering, the count from write shows what was really accepted, which gives the size check
    // below its meaning.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    if (f.write(text) == text.size())
        f.commit();
    else
        f.cancelWriting(); // a short write keeps the file it replaces
}

// Changes the form's current colour only, not the selected cell. BColor can then return a colour
// the palette does not hold, but moving to a cell of another colour replaces it.
void TESelColor::EditCommand()
{
    const TColor c = ExecuteColorDialog(Color());
    if (c != Color())
        applyColor(c);
}

void TESelColor::ChooseCurrent()
{
    // Reverses the conversion in PrepareShow, so a caller who passed 0 for black gets 0 back and
    // not 1.
    Culoare = Color() == 1 ? 0 : Color();
    done(mrOk);
}

int TESelColor::shadeRow() const { return std::max(0, CDPaleta->RecNo() - 1); }
int TESelColor::shadeCol() const { return std::max(0, ShadeGrid()->SelectedColumn()); }

// Rebuilds a whole column with the given colour at the top and lighter steps below it. The row
// cursor returns to where it was, but the selected column becomes col.
void TESelColor::FillShadeColumn(int col, TColor color)
{
    const auto shades = ShadeColumn(color);
    const int current = CDPaleta->RecNo();
    for (int r = 0; r < std::min(PaletteRowCount, CDPaleta->RecordCount()); ++r)
        setCell(CDPaleta, r, col, shades[r]);
    CDPaleta->SetRecNo(current);
    ShadeGrid()->SetSelectedColumn(col);
}

void TESelColor::ShadeColorCommand()
{
    const int c = shadeCol(), r = shadeRow();
    // Remembers the selected cell, whatever its row, while the chosen colour always becomes the
    // top of the column.
    FLastShade = cellOf(CDPaleta, r, c);
    FillShadeColumn(c, ExecuteColorDialog(FLastShade));
}

void TESelColor::ShadeCopyCommand()
{
    const int c = shadeCol(), r = shadeRow();
    QApplication::clipboard()->setText(QString::number(cellOf(CDPaleta, r, c)));
}

void TESelColor::ShadePasteText(const QString &text)
{
    // Row and column are fixed before parsing; one colour defines the whole column, so there is
    // nothing to spread further lines over.
    const int c = shadeCol(), r = shadeRow();
    for (const QString &raw : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        TColor v = 0;
        if (!ParsePaletteLine(raw, v))
            continue;
        FLastShade = cellOf(CDPaleta, r, c);
        FillShadeColumn(c, v);
        return; // the first usable line only
    }
}

// Builds the selected column again with the remembered shade as its top colour.
void TESelColor::ShadeUndoCommand() { FillShadeColumn(shadeCol(), FLastShade); }

void TESelColor::ResetCuloriCommand()
{
    if (MessageDialog(QStringLiteral("Resetez nuantele?"), QString(), mtConfirmation, mbYesNo, mbNo) != mrYes)
        return;
    // FillShadeColumn selects every column it fills, so the user's column is saved here and
    // restored after the loop.
    const int current = ShadeGrid()->SelectedColumn();
    for (int c = 0; c < PaletteColCount; ++c)
        FillShadeColumn(c, ShadeBaseColors[c]);
    ShadeGrid()->SetSelectedColumn(current);
}

void TESelColor::ShadeToCell(int row, int col)
{
    // A negative row or column means that nothing is selected in the shade grid, and then no
    // colour cell is changed.
    if (CurrentRow() < 0 || row < 0 || col < 0)
        return;
    // Lets Undo in the colour grid take back a shade copied by double click.
    LastCuloare = CellColor(CurrentRow(), CurrentCol());
    SetCellColor(CurrentRow(), CurrentCol(), cellOf(CDPaleta, row, col));
}

// Returns the chosen colour, or the one passed in if the dialog closes other than with OK or a
// palette is already open.
TColor ChooseColorDialog(TColor color, const QString &title)
{
    TColor result = color;
    // One palette at a time: a right click inside the open one does not open another.
    if (SelColorForm)
        return result;
    auto *form = new TESelColor(nullptr);
    SelColorForm = form;
    try {
        // Both must be set before exec, because PrepareShow reads them when the form is shown.
        form->Culoare = color;
        form->Titlu = title;
        if (form->exec() == mrOk)
            result = form->Culoare;
    } catch (...) {
        // Clears up before passing the exception on; a form left in SelColorForm would keep the
        // palette from opening again.
        delete form;
        SelColorForm = nullptr;
        throw;
    }
    // Deleting the form is what saves the palette, so it happens here at once and the next opening
    // reads the saved colours.
    delete form;
    SelColorForm = nullptr;
    return result;
}

TColor ChooseColorOnRightClick(TColor color)
{
    // In this mode the right click is not meant for the palette, so the colour goes back
    // unchanged.
    if (NormalRightClick)
        return color;
    // Clears NormalRightClick when the function is left, by return or by exception, after the
    // dialog has closed.
    struct Restore {
        ~Restore() { NormalRightClick = false; }
    } restore;
    return ChooseColorDialog(color);
}

namespace {
TColor Guarded(TColor color, TColor (*choose)(TColor))
{
    // Starts as the incoming colour, so that is what the caller gets if choose does not complete.
    TColor chosen = color;
    RunGuarded([&] { chosen = choose(color); });
    return chosen;
}
} // namespace

TColor ColorFromRightClick(TColor color) { return Guarded(color, ChooseColorOnRightClick); }

void InstallPaletteDialog()
{
    // Right clicks go through ChooseColorOnRightClick and so respect NormalRightClick, unlike the
    // two hooks below.
    VexlButtonHooks::ChooseColorOnRightClick = ColorFromRightClick;
    // The title bar's palette square and the message form choose a colour on purpose: the palette
    // opens whatever the right-click mode.
    const auto dialog = [](TColor c) { return Guarded(c, [](TColor x) { return ChooseColorDialog(x); }); };
    // The inner lambda is needed because ChooseColorDialog also has a title parameter, and a
    // default argument does not make it fit the one-argument pointer that Guarded takes.
    TVexlTitleBar::ChooseColor = dialog;
    TVexlMessageForm::ChooseColor = dialog;
}

// Every program that carries the palette has it answer right clicks; run once the application
// exists, after every hook has been constructed.
Q_COREAPP_STARTUP_FUNCTION(InstallPaletteDialog)
