#include "VexlPaletteDialog.h"

#include "Globals.h"
#include "MessageDialog.h"
#include "ProgramFolder.h"
#include "TableFile.h"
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
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QShowEvent>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

QPointer<TESelColor> SelColorForm;

std::function<TColor(TColor)> TESelColor::StandardColorDialog = [](TColor c) { return ExecuteColorDialog(c); };

const std::array<TColor, PaletteColCount> ShadeBaseColors = {
    0x5C5C5C, 0x525AAA, 0x4456EF, 0x2D65CC, 0x0083F9, 0x3297DA, 0x1C9EB0, 0x1C9B6B, 0x328B4F, 0x36813C,
    0x648925, 0x7D8727, 0x6F7836, 0x777C47, 0x8F8056, 0x947B52, 0x896F36, 0x865577, 0x7A5289, 0x686FF0};

namespace {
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
            const double light = 0.12 + 0.76 * r / double(PaletteRowCount - 1);
            const QColor q = QColor::fromHslF(c / double(PaletteColCount), 0.55, light);
            t[r][c] = FromQColor(q);
        }
    const TColor first[] = {0x282C28, 0x2B2B2F, 0x2C2828, 0x5D578B, 0xF7FBF8};
    const TColor last[] = {0xE5E9E5, 0xECECF0, 0xE8E4E4, 0x646174};
    std::copy(std::begin(first), std::end(first), t[0].begin());
    std::copy(std::begin(last), std::end(last), t[PaletteRowCount - 1].begin());
    for (auto &row : t)
        for (TColor &v : row)
            if (v == 0)
                v = 1;
    return t;
}

QString hexOf(TColor c) { return QStringLiteral("%1").arg(quint32(c) & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper(); }

void styleGrid(QTableWidget *grid)
{
    grid->setRowCount(PaletteRowCount);
    grid->setColumnCount(PaletteColCount);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QFont f = grid->font();
    f.setBold(true);
    grid->setFont(f);
    grid->setStyleSheet(QStringLiteral("QTableWidget{background:black;color:grey;}"));
    for (int r = 0; r < PaletteRowCount; ++r)
        for (int c = 0; c < PaletteColCount; ++c)
            grid->setItem(r, c, new QTableWidgetItem);
}

void paintItem(QTableWidget *grid, int row, int col, TColor c)
{
    if (QTableWidgetItem *it = grid->item(row, col))
        it->setBackground(ToQColor(c));
}
} // namespace

const TPaletteTable &DefaultPaletteColors()
{
    static const TPaletteTable table = buildDefaults();
    return table;
}

bool ReadPaletteFile(const QString &path, TPaletteTable &out)
{
    TableFileData data;
    if (!QFile::exists(path) || !ReadTableFile(path, data))
        return false;
    const int cod = data.fieldIndex(QStringLiteral("Cod"));
    if (cod < 0)
        return false;
    std::array<int, PaletteColCount> fields{};
    for (int c = 0; c < PaletteColCount; ++c)
        fields[c] = data.fieldIndex(QStringLiteral("C%1").arg(c + 1));
    // The index on Cod orders the rows; rows the file lacks keep the built-in colours.
    std::map<int, const QVariantList *> byCod;
    for (const QVariantList &row : data.rows)
        if (cod < row.size())
            byCod.emplace(row[cod].toInt(), &row);
    TPaletteTable t = DefaultPaletteColors();
    int r = 0;
    for (const auto &[key, row] : byCod) {
        if (r >= PaletteRowCount)
            break;
        for (int c = 0; c < PaletteColCount; ++c) {
            const int f = fields[c];
            const TColor v = (f >= 0 && f < row->size()) ? TColor(row->at(f).toLongLong()) : 0;
            t[r][c] = v == 0 ? 1 : v;
        }
        ++r;
    }
    out = t;
    return true;
}

bool WritePaletteFile(const QString &path, const TPaletteTable &table)
{
    TableFileData data;
    for (int c = 0; c < PaletteColCount; ++c)
        data.fields.push_back({QStringLiteral("C%1").arg(c + 1), TableFieldType::Integer, 0});
    data.fields.push_back({QStringLiteral("Cod"), TableFieldType::Integer, 0});
    for (int r = 0; r < PaletteRowCount; ++r) {
        QVariantList row;
        for (TColor v : table[r])
            row << QVariant(int(v));
        row << QVariant(r);
        data.rows.push_back(row);
    }
    return WriteTableFile(path, data);
}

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
        digits = digits.rightJustified(6, QLatin1Char('0'));
        // RRGGBB becomes $BBGGRR.
        const QString bgr = digits.mid(4, 2) + digits.mid(2, 2) + digits.mid(0, 2);
        const uint v = bgr.toUInt(&ok, 16);
        if (ok)
            color = TColor(v);
        return ok;
    }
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

std::array<TColor, PaletteRowCount> ShadeColumn(TColor base)
{
    std::array<TColor, PaletteRowCount> col{};
    col[0] = base;
    for (int r = 1; r < PaletteRowCount; ++r)
        col[r] = LightenColor(col[r - 1], 30);
    return col;
}

TESelColor::TESelColor(QWidget *owner)
    : TVexlTitleForm(owner)
{
    setObjectName(QStringLiteral("ESelColor"));
    SetCaption(QStringLiteral("Alege culoare din paleta cu dublu click de mouse:"));
    resize(720, 420);

    FLoaded = ReadPaletteFile(ExeDirFile(kColors), FCulori);
    if (!FLoaded)
        FCulori = DefaultPaletteColors();
    // The shade table starts from its base colours.
    for (int c = 0; c < PaletteColCount; ++c) {
        const auto col = ShadeColumn(ShadeBaseColors[c]);
        for (int r = 0; r < PaletteRowCount; ++r)
            FPaleta[r][c] = col[r];
    }

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("Body"));
    auto *lay = new QVBoxLayout(body);
    lay->setContentsMargins(4, 4, 4, 4);
    GCulori = new QTableWidget(body);
    GCulori->setObjectName(QStringLiteral("GCulori"));
    gPaleta = new QTableWidget(body);
    gPaleta->setObjectName(QStringLiteral("gPaleta"));
    styleGrid(GCulori);
    styleGrid(gPaleta);
    lay->addWidget(GCulori, 3);
    lay->addWidget(gPaleta, 2);

    PButt = new QFrame(body);
    PButt->setObjectName(QStringLiteral("PButt"));
    PButt->installEventFilter(this);
    auto *bl = new QHBoxLayout(PButt);
    BClose = new TVexlButton(PButt, mkXRosu);
    BClose->setObjectName(QStringLiteral("BClose"));
    BClose->SetCaption(QString());
    BClose->SetModalResult(mrCancel);
    BColor = new TVexlNiceButton(PButt);
    BColor->SetKind(mkOK);
    BColor->SetGlyph_UseColor(true);
    BColor->setObjectName(QStringLiteral("BColor"));
    BColor->SetCaption(QStringLiteral("Culoare curenta"));
    BColor->setToolTip(QStringLiteral("Culoare celula curenta"));
    BColor->SetModalResult(mrNone); // ChooseCurrent closes with OK once Culoare is set
    BEdit = new TVexlButton(PButt, mkCustom);
    BEdit->setObjectName(QStringLiteral("BEdit"));
    BEdit->SetCaption(QStringLiteral("Edit culoare"));
    auto *small = new QFrame(PButt);
    auto *sl = new QHBoxLayout(small);
    sl->addWidget(new QLabel(QStringLiteral("Integer"), small));
    eCuloare = new QLineEdit(small);
    eCuloare->setObjectName(QStringLiteral("eCuloare"));
    eCuloare->setToolTip(QStringLiteral("Culoare, decimal"));
    sl->addWidget(eCuloare);
    sl->addWidget(new QLabel(QStringLiteral("RGB Hexa"), small));
    Hex = new QLineEdit(small);
    Hex->setObjectName(QStringLiteral("Hex"));
    Hex->setToolTip(QStringLiteral("Culoare, hexa"));
    sl->addWidget(Hex);
    BPick = new TVexlButton(PButt, mkRubic2);
    BPick->setObjectName(QStringLiteral("BPick"));
    BPick->SetCaption(QStringLiteral("Pick#colors"));
    BPick->setToolTip(QStringLiteral("Alege culori de pe imagini"));
    for (QWidget *w : std::initializer_list<QWidget *>{BClose, BColor, BEdit, small,
                       BPick})
        bl->addWidget(w);
    lay->addWidget(PButt);

    for (int r = 0; r < PaletteRowCount; ++r)
        for (int c = 0; c < PaletteColCount; ++c)
            refreshGrid(r, c);
    refreshShadeGrid();

    connect(BClose, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(BColor, &QPushButton::clicked, this, [this] { ChooseCurrent(); });
    connect(BEdit, &QPushButton::clicked, this, [this] { EditCommand(); });
    // The picture window picks from the screen; what it collects reaches the clipboard, and "Paste" brings it here.
    connect(BPick, &QPushButton::clicked, this, [] { PickScreenColor(); });
    connect(GCulori, &QTableWidget::currentCellChanged, this, [this] { cellMoved(); });
    connect(GCulori, &QTableWidget::cellDoubleClicked, this, [this] { ColorCommand(); });
    connect(gPaleta, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) { ShadeToCell(r, c); });
    connect(Hex, &QLineEdit::textEdited, this, [this](const QString &t) { SetHexText(t); });
    connect(eCuloare, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const int v = eCuloare->text().toInt(&ok);
        if (ok && CurrentRow() >= 0)
            SetCellColor(CurrentRow(), CurrentCol(), v);
    });
    connect(GCulori, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu m(this);
        m.addAction(QStringLiteral("Culoare"), this, [this] { ColorCommand(); });
        m.addAction(QStringLiteral("Copy"), this, [this] { CopyCommand(); });
        m.addAction(QStringLiteral("Paste"), this, [this] { PasteCommand(); });
        m.addAction(QStringLiteral("Undo"), this, [this] { UndoCommand(); });
        m.addAction(QStringLiteral("Reset paleta"), this, [this] { ResetPaletaCommand(); });
        m.addAction(QStringLiteral("Undo reset"), this, [this] { UndoResetCommand(); });
        m.exec(GCulori->viewport()->mapToGlobal(p));
    });
    connect(gPaleta, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu m(this);
        m.addAction(QStringLiteral("Culoare"), this, [this] { ShadeColorCommand(); });
        m.addAction(QStringLiteral("Copy"), this, [this] { ShadeCopyCommand(); });
        m.addAction(QStringLiteral("Paste"), this, [this] { ShadePasteText(QApplication::clipboard()->text()); });
        m.addAction(QStringLiteral("Undo"), this, [this] { ShadeUndoCommand(); });
        m.addAction(QStringLiteral("Reset culori"), this, [this] { ResetCuloriCommand(); });
        m.exec(gPaleta->viewport()->mapToGlobal(p));
    });
}

TESelColor::~TESelColor()
{
    const QString path = ExeDirFile(kColors);
    bool keep = false;
    if (QFile::exists(path)) {
        const QString backup = path + QStringLiteral("$$");
        const bool moved = (!QFile::exists(backup) || QFile::remove(backup)) && QFile::rename(path, backup);
        // A file that could not be read and could not be moved aside is left as it is.
        keep = !moved && !FLoaded;
    }
    if (!keep)
        WritePaletteFile(ExeDirFile(kColors), FCulori);
    WritePaletteFile(ExeDirFile(kPalette), FPaleta);
}

void TESelColor::PrepareShow()
{
    if (Culoare == 0)
        Culoare = 1;
    int row = PaletteRowCount - 1, col = 0;
    bool found = false;
    for (int r = 0; r < PaletteRowCount && !found; ++r)
        for (int c = 0; c < PaletteColCount; ++c)
            if (FCulori[r][c] == Culoare) {
                row = r;
                col = c;
                found = true;
                break;
            }
    LastX = col + 1;
    if (OldCaption.isNull())
        OldCaption = Caption();
    if (!Titlu.isEmpty())
        SetCaption(Titlu + QStringLiteral(" - ") + OldCaption);
    applyColor(Culoare);
    SetCurrentCell(row, col);
    GCulori->setFocus();
}

void TESelColor::showEvent(QShowEvent *event)
{
    TVexlTitleForm::showEvent(event);
    if (!event->spontaneous())
        PrepareShow();
}

void TESelColor::resizeEvent(QResizeEvent *event)
{
    TVexlTitleForm::resizeEvent(event);
    if (auto *body = findChild<QWidget *>(QStringLiteral("Body"), Qt::FindDirectChildrenOnly))
        body->setGeometry(ClientArea());
    spreadColumns();
}

bool TESelColor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PButt && event->type() == QEvent::MouseButtonDblClick) {
        WriteDefaultColors();
        return true;
    }
    return TVexlTitleForm::eventFilter(watched, event);
}

void TESelColor::spreadColumns()
{
    for (QTableWidget *g : {GCulori, gPaleta}) {
        if (!g)
            continue;
        const int w = std::max(8, g->viewport()->width() / PaletteColCount);
        for (int c = 0; c < PaletteColCount; ++c)
            g->setColumnWidth(c, w);
    }
}

int TESelColor::CurrentRow() const { return GCulori->currentRow(); }
int TESelColor::CurrentCol() const { return std::max(0, GCulori->currentColumn()); }

void TESelColor::SetCurrentCell(int row, int col)
{
    GCulori->setCurrentCell(row, col);
    cellMoved();
}

void TESelColor::SetCellColor(int row, int col, TColor color)
{
    FCulori[row][col] = color == 0 ? 1 : color;
    refreshGrid(row, col);
    if (row == CurrentRow() && col == CurrentCol()) {
        if (!SkipDataCh)
            Hex->setText(hexOf(FCulori[row][col]));
        cellMoved();
    }
}

void TESelColor::refreshGrid(int row, int col) { paintItem(GCulori, row, col, FCulori[row][col]); }

void TESelColor::refreshShadeGrid()
{
    for (int r = 0; r < PaletteRowCount; ++r)
        for (int c = 0; c < PaletteColCount; ++c)
            paintItem(gPaleta, r, c, FPaleta[r][c]);
}

void TESelColor::applyColor(TColor color)
{
    SetColor(color);
    BColor->SetColor(color);
    if (TitleBar()) {
        TitleBar()->SetStartColor(color);
        TitleBar()->SetEndColor(color);
        TitleBar()->SetTitleColor(BlackOrWhiteTextColor(color));
    }
}

void TESelColor::cellMoved()
{
    const int r = CurrentRow();
    if (r < 0)
        return;
    const TColor c = FCulori[r][CurrentCol()];
    eCuloare->setText(QString::number(c));
    // The two values stand on the colour they name, in black or white to stay readable on it.
    const QColor text = ToQColor(BlackOrWhiteTextColor(c));
    for (QLineEdit *e : {eCuloare, Hex}) {
        QPalette p = e->palette();
        p.setColor(QPalette::Base, ToQColor(c));
        p.setColor(QPalette::Text, text);
        e->setPalette(p);
    }
    if (c == Color())
        return;
    applyColor(c);
    if (!SkipDataCh)
        Hex->setText(hexOf(c));
}

void TESelColor::SetHexText(const QString &text)
{
    bool ok = false;
    const uint v = text.trimmed().toUInt(&ok, 16);
    if (!ok || CurrentRow() < 0)
        return; // a bad number is ignored
    SkipDataCh = true;
    SetCellColor(CurrentRow(), CurrentCol(), TColor(v));
    SkipDataCh = false;
}

void TESelColor::ColorCommand()
{
    const int r = CurrentRow(), c = CurrentCol();
    if (r < 0 || !StandardColorDialog)
        return;
    LastCuloare = FCulori[r][c];
    SetCellColor(r, c, StandardColorDialog(LastCuloare));
}

void TESelColor::CopyCommand()
{
    if (CurrentRow() >= 0)
        QApplication::clipboard()->setText(QString::number(FCulori[CurrentRow()][CurrentCol()]));
}

void TESelColor::PasteCommand() { PasteText(QApplication::clipboard()->text()); }

void TESelColor::PasteText(const QString &text)
{
    int r = std::max(0, CurrentRow()), c = CurrentCol();
    for (const QString &raw : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        if (c >= PaletteColCount)
            break;
        TColor v = 0;
        if (!ParsePaletteLine(raw, v))
            continue;
        LastCuloare = FCulori[r][c];
        SetCellColor(r, c, v);
        if (++r >= PaletteRowCount) {
            r = 0;
            ++c;
        }
    }
}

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
    if (!WritePaletteFile(ExeDirFile(kLastColors), FCulori))
        return;
    const TPaletteTable &d = DefaultPaletteColors();
    for (int r = 0; r < PaletteRowCount; ++r)
        for (int c = 0; c < PaletteColCount; ++c)
            SetCellColor(r, c, d[r][c]);
}

void TESelColor::UndoResetCommand()
{
    TPaletteTable t;
    if (!ReadPaletteFile(ExeDirFile(kLastColors), t))
        return;
    for (int r = 0; r < PaletteRowCount; ++r)
        for (int c = 0; c < PaletteColCount; ++c)
            SetCellColor(r, c, t[r][c]);
}

void TESelColor::WriteDefaultColors()
{
    QSaveFile f(ExeDirFile(kDefaultColors));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(PaletteDefaultsText(FCulori));
        f.commit();
    }
}

void TESelColor::EditCommand()
{
    if (!StandardColorDialog)
        return;
    const TColor c = StandardColorDialog(Color());
    if (c != Color())
        applyColor(c);
}

void TESelColor::ChooseCurrent()
{
    Culoare = Color() == 1 ? 0 : Color();
    done(mrOk);
}

void TESelColor::FillShadeColumn(int col, TColor color)
{
    const auto shades = ShadeColumn(color);
    for (int r = 0; r < PaletteRowCount; ++r)
        FPaleta[r][col] = shades[r];
    refreshShadeGrid();
    gPaleta->scrollToItem(gPaleta->item(0, col));
}

void TESelColor::ShadeColorCommand()
{
    const int c = std::max(0, gPaleta->currentColumn()), r = std::max(0, gPaleta->currentRow());
    if (!StandardColorDialog)
        return;
    FLastShade = FPaleta[r][c];
    FillShadeColumn(c, StandardColorDialog(FLastShade));
}

void TESelColor::ShadeCopyCommand()
{
    const int c = std::max(0, gPaleta->currentColumn()), r = std::max(0, gPaleta->currentRow());
    QApplication::clipboard()->setText(QString::number(FPaleta[r][c]));
}

void TESelColor::ShadePasteText(const QString &text)
{
    const int c = std::max(0, gPaleta->currentColumn()), r = std::max(0, gPaleta->currentRow());
    for (const QString &raw : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        TColor v = 0;
        if (!ParsePaletteLine(raw, v))
            continue;
        FLastShade = FPaleta[r][c];
        FillShadeColumn(c, v);
        return; // the first usable line only
    }
}

void TESelColor::ShadeUndoCommand() { FillShadeColumn(std::max(0, gPaleta->currentColumn()), FLastShade); }

void TESelColor::ResetCuloriCommand()
{
    if (MessageDialog(QStringLiteral("Resetez nuantele?"), QString(), mtConfirmation, mbYesNo, mbNo) != mrYes)
        return;
    for (int c = 0; c < PaletteColCount; ++c)
        FillShadeColumn(c, ShadeBaseColors[c]);
}

void TESelColor::ShadeToCell(int row, int col)
{
    if (CurrentRow() < 0)
        return;
    LastCuloare = FCulori[CurrentRow()][CurrentCol()];
    SetCellColor(CurrentRow(), CurrentCol(), FPaleta[row][col]);
}

TColor ChooseColorDialog(TColor color, const QString &title)
{
    TColor result = color;
    // One palette at a time: a right click inside the open one does not open another.
    if (SelColorForm)
        return result;
    auto *form = new TESelColor(nullptr);
    SelColorForm = form;
    try {
        form->Culoare = color;
        form->Titlu = title;
        if (form->exec() == mrOk)
            result = form->Culoare;
    } catch (...) {
        delete form;
        SelColorForm = nullptr;
        throw;
    }
    delete form;
    SelColorForm = nullptr;
    return result;
}

TColor ChooseColorOnRightClick(TColor color)
{
    if (NormalRightClick)
        return color;
    struct Restore {
        ~Restore() { NormalRightClick = false; }
    } restore;
    return ChooseColorDialog(color);
}

void InstallPaletteDialog()
{
    VexlButtonHooks::ChooseColorOnRightClick = [](TColor c) { return ChooseColorOnRightClick(c); };
    TVexlTitleBar::ChooseColor = [](TColor c) { return ChooseColorOnRightClick(c); };
    TVexlMessageForm::ChooseColor = [](TColor c) { return ChooseColorDialog(c); };
}

// Every program that carries the palette has it answer right clicks; run once the application
// exists, after every hook has been constructed.
Q_COREAPP_STARTUP_FUNCTION(InstallPaletteDialog)
