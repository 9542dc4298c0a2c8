#pragma once
// The palette colour dialog: 240 colours (12 rows of 20) kept beside the program, which the user
// picks from, edits, pastes, resets and restores. Inside the dialog black is held as 1, so that a
// cell never holds 0; a chosen 1 is handed back as 0.
#include "VexlColors.h"
#include "VexlEditForm.h"
#include "VexlPaletteGrid.h"

#include <QPointer>
#include <array>
#include <functional>

class QLineEdit;
class QMenu;
class TVexlDBActiveEdit;
class TVexlDataSet;
class TVexlField;
class TVexlMemTable;
class TVexlButton;
class TVexlGlassButton;
class TVexlNiceButton;
class QFrame;

constexpr int PaletteRowCount = 12;
constexpr int PaletteColCount = 20;
using TPaletteTable = std::array<std::array<TColor, PaletteColCount>, PaletteRowCount>;

// The built-in colours, row by row.
const TPaletteTable &DefaultPaletteColors();
// The base colours of the shade columns.
extern const std::array<TColor, PaletteColCount> ShadeBaseColors;

// "DefaultColors.dat": each colour in decimal followed by ",", every row closed by CR LF and a line break.
QByteArray PaletteDefaultsText(const TPaletteTable &table);
// One pasted line: "#RRGGBB" (padded with leading zeros), "$" hexadecimal or decimal.
bool ParsePaletteLine(const QString &line, TColor &color);
// Each next row of a shade column is the previous one lightened.
std::array<TColor, PaletteRowCount> ShadeColumn(TColor base);

// The palette dialog: a data-entry form over the colour table (memory table, fields C1..C20 and Cod,
// 12 rows, index "Cod"), shown by the framework's data grid; a second grid shows the shade table.
class TESelColor : public TVexlDBEditForm {
    Q_OBJECT
public:
    explicit TESelColor(QWidget *owner = nullptr);
    // Saves the tables beside the program, keeping the previous colour file as "Colors.dat$$".
    ~TESelColor() override;

    TColor Culoare = 0;      // the chosen colour
    QString Titlu;           // title put before the caption
    TColor LastCuloare = 0;  // the cell's colour before its last change (Undo)
    int LastX = 0;           // column found when showing

    // The showing steps: find the starting colour, caption, colours. Run when the form shows.
    void PrepareShow();

    // The current cell of the colour grid: row from 0 (the record number less one), column from 0.
    int CurrentRow() const;
    int CurrentCol() const;
    void SetCurrentCell(int row, int col);
    TColor CellColor(int row, int col) const;
    // Writes and posts the cell (0 is held as 1); the cursor goes to its row.
    void SetCellColor(int row, int col, TColor color);
    TPaletteTable Colors() const;
    TPaletteTable Shades() const;
    TColor FormColor() const { return Color(); }
    TVexlMemTable *ColorTable() const { return CDCulori; }
    TVexlMemTable *ShadeTable() const { return CDPaleta; }
    IVexlPaletteGrid *ColorGrid() const;
    IVexlPaletteGrid *ShadeGrid() const;

    // Commands of the colour grid.
    void ColorCommand();
    void CopyCommand();
    void PasteCommand();
    void PasteText(const QString &text);
    void UndoCommand();
    void ResetPaletaCommand();
    void UndoResetCommand();
    void WriteDefaultColors();
    void EditCommand();
    void ChooseCurrent();
    void SetHexText(const QString &text);

    // Commands of the shade grid (its current column and row).
    void ShadeColorCommand();
    void ShadeCopyCommand();
    void ShadePasteText(const QString &text);
    void ShadeUndoCommand();
    void ResetCuloriCommand();
    void FillShadeColumn(int col, TColor color);
    void ShadeToCell(int row, int col);

    QWidget *GCulori = nullptr; // the data grids (IVexlPaletteGrid)
    QWidget *gPaleta = nullptr;
    QMenu *PopupCulori = nullptr;
    QMenu *PopupPaleta = nullptr;
    QFrame *PButt = nullptr;
    TVexlGlassButton *BClose = nullptr; // Esc; closes with mrClose
    TVexlGlassButton *BColor = nullptr; // its face shows the current colour (the mask colour)
    TVexlButton *BEdit = nullptr;
    TVexlGlassButton *BPick = nullptr;
    TVexlDBActiveEdit *eCuloare = nullptr; // bound to the current colour field
    QLineEdit *Hex = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openColorTable();
    void fillDefaults();
    void applyColor(TColor color);
    void cellMoved();
    void columnEntered(int column);
    void fieldChanged(TVexlField *field);
    void spreadColumns();
    void setCell(TVexlDataSet *table, int row, int col, TColor color);
    TColor cellOf(TVexlDataSet *table, int row, int col) const;
    TPaletteTable tableOf(TVexlDataSet *table) const;
    // The first rows of the colour table take colorAt's colours; the cursor stays where it was.
    void overwriteColors(int rows, const std::function<TColor(int row, int col)> &colorAt);
    // The shade grid's current cell (row and column from 0).
    int shadeRow() const;
    int shadeCol() const;
    bool loadColors(const QString &path);

    QWidget *FBody = nullptr; // the grids and the button panel, under the title bar
    TVexlMemTable *CDCulori = nullptr;
    TVexlMemTable *CDPaleta = nullptr;
    TVexlDataSource *DSPaleta = nullptr;
    TColor FLastShade = 0;
    bool SkipDataCh = false;
    bool FLoaded = false; // "Colors.dat" was read
    QString OldCaption;
};

// The dialog while it is open.
extern QPointer<TESelColor> SelColorForm;

// Opens the palette modally; the chosen colour on OK, else the colour given (also while one is open).
TColor ChooseColorDialog(TColor color, const QString &title = QString());
// A right click on a colour: the palette only while right clicks are in colour mode.
TColor ChooseColorOnRightClick(TColor color);
// The same for a control's mouse handler: a palette that fails to open is told by the global
// handler and the colour comes back unchanged, so the failure never unwinds through the toolkit's
// event delivery.
TColor ColorFromRightClick(TColor color);
// Points the colour buttons' right-click hook at the palette in colour mode, and the title bars'
// palette squares and the message form's colour choice at the dialog itself; done by itself when
// the application starts.
void InstallPaletteDialog();
