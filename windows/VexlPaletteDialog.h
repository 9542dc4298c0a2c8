#pragma once
// The palette colour dialog: 240 colours (12 rows of 20) kept beside the program, which the user
// picks from, edits, pastes, resets and restores. Inside the dialog black is held as 1, so that a
// cell never holds 0; a chosen 1 is handed back as 0.
#include "VexlColors.h"
#include "VexlForms.h"

#include <QPointer>
#include <array>
#include <functional>

class QLineEdit;
class QTableWidget;
class TVexlButton;
class TVexlNiceButton;
class QFrame;

constexpr int PaletteRowCount = 12;
constexpr int PaletteColCount = 20;
using TPaletteTable = std::array<std::array<TColor, PaletteColCount>, PaletteRowCount>;

// The built-in colours, row by row.
const TPaletteTable &DefaultPaletteColors();
// The base colours of the shade columns.
extern const std::array<TColor, PaletteColCount> ShadeBaseColors;

// The colour-table file: fields C1..C20 and Cod, one row per Cod, in the table-file codec.
// Reading fails (and leaves out untouched) when the file is missing, damaged or has no Cod field.
bool ReadPaletteFile(const QString &path, TPaletteTable &out);
bool WritePaletteFile(const QString &path, const TPaletteTable &table);
// "DefaultColors.dat": each colour in decimal followed by ",", every row closed by CR LF and a line break.
QByteArray PaletteDefaultsText(const TPaletteTable &table);
// One pasted line: "#RRGGBB" (padded with leading zeros), "$" hexadecimal or decimal.
bool ParsePaletteLine(const QString &line, TColor &color);
// Each next row of a shade column is the previous one lightened.
std::array<TColor, PaletteRowCount> ShadeColumn(TColor base);

class TESelColor : public TVexlTitleForm {
    Q_OBJECT
public:
    explicit TESelColor(QWidget *owner = nullptr);
    // Saves the tables beside the program, keeping the previous colour file as "Colors.dat$$".
    ~TESelColor() override;

    TColor Culoare = 0;      // the chosen colour
    QString Titlu;           // title put before the caption
    TColor LastCuloare = 0;  // the cell's colour before its last change (Undo)
    int LastX = 0;           // column found when showing

    // The standard colour dialog; tests replace it.
    static std::function<TColor(TColor)> StandardColorDialog;

    // The showing steps: find the starting colour, caption, colours. Also run when the form shows.
    void PrepareShow();

    int CurrentRow() const;
    int CurrentCol() const; // 0-based
    void SetCurrentCell(int row, int col);
    TColor CellColor(int row, int col) const { return FCulori[row][col]; }
    void SetCellColor(int row, int col, TColor color);
    const TPaletteTable &Colors() const { return FCulori; }
    const TPaletteTable &Shades() const { return FPaleta; }
    TColor FormColor() const { return Color(); }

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

    // Commands of the shade grid.
    void ShadeColorCommand();
    void ShadeCopyCommand();
    void ShadePasteText(const QString &text);
    void ShadeUndoCommand();
    void ResetCuloriCommand();
    void FillShadeColumn(int col, TColor color);
    void ShadeToCell(int row, int col);

    QTableWidget *GCulori = nullptr;
    QTableWidget *gPaleta = nullptr;
    QFrame *PButt = nullptr;
    TVexlButton *BClose = nullptr;
    TVexlNiceButton *BColor = nullptr; // its glyph takes the current colour
    TVexlButton *BEdit = nullptr;
    TVexlButton *BPick = nullptr;
    QLineEdit *eCuloare = nullptr;
    QLineEdit *Hex = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshGrid(int row, int col);
    void refreshShadeGrid();
    void applyColor(TColor color);
    void cellMoved();
    void spreadColumns();

    TPaletteTable FCulori{};
    TPaletteTable FPaleta{};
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
// Points the right-click hooks of colour buttons and title bars at the palette, and the message
// form's colour choice at the dialog; done by itself when the application starts.
void InstallPaletteDialog();
