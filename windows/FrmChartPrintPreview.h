#pragma once
// The chart print preview: our preview form (printer choice with a PDF-file printer, page set-up,
// margins, orientation, the previewed charts one per page) shown inside a framework form that
// borrows its printer combo, its option panels and its preview for its own title bar and body.
#include "VexlEditForm.h"

#include <QList>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <functional>
#include <memory>

class QChart;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPainter;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TVexlDataSource;
class TVexlPaintedPanel;
class TVexlTouchButton;

// Draws a chart into a rectangle of a painter: the chart's scene, kept proportional when asked.
void RenderChart(QChart *chart, QPainter &painter, const QRectF &target, bool proportional);
// A touch button of the chart windows' title bars.
TVexlTouchButton *ChartTouchButton(QWidget *parent, const char *name, const QString &caption, const QString &hint,
                                   int kind = 12 /* mkCustom */);
// The width a title button needs to show its glyph and its whole caption; never below the minimum.
constexpr int TitleButtonMinWidth = 92;
int TitleButtonWidth(const TVexlTouchButton *b);
// A borrowed panel takes its parent's colour.
void TakeParentColour(QWidget *w);

// The preview of the charts to print, one per page.
class TChartPreviewPanel : public QPrintPreviewWidget {
    Q_OBJECT
public:
    TChartPreviewPanel(QPrinter *printer, QWidget *parent = nullptr);
    // The previewed charts; one that is freed meanwhile is skipped.
    QList<QPointer<QChart>> Panels;
    bool Proportional = true;
    // Paints the charts on the printer's pages; the number of pages written.
    int PaintCharts(QPrinter *printer);
};

class TChartPreview : public QWidget {
    Q_OBJECT
public:
    explicit TChartPreview(QWidget *parent = nullptr);
    ~TChartPreview() override;

    QPrinter *Printer() const { return m_printer.get(); }
    // The printer combo's entry that writes a PDF file.
    static QString PdfPrinterName();
    // Adds a chart to the preview list and refreshes the preview.
    void AddChart(QChart *chart);
    void RefreshPreview();

    // Prints the previewed charts on the chosen printer; the PDF-file printer asks for the file.
    void PrintClick();
    // The page set-up of the chosen printer.
    void SetupClick();
    // What the form's own show does: the printer list is read again.
    void ShowHandling();

    // Runs instead of the page set-up dialog (tests, unattended runs); true when accepted.
    static std::function<bool(QPrinter *printer)> PageSetupHook;

    QWidget *Panel1 = nullptr;
    QComboBox *CBPrinters = nullptr;
    QLabel *Label1 = nullptr;
    QFrame *Panel2 = nullptr;
    QGroupBox *GBDetail = nullptr;
    QCheckBox *CBProp = nullptr;
    QToolButton *BMargins = nullptr; // the margins expander
    QGroupBox *Orientation = nullptr;
    QRadioButton *RBPortrait = nullptr;
    QRadioButton *RBLandscape = nullptr;
    QWidget *PanelOptions = nullptr;
    QPushButton *BPrint = nullptr;
    QPushButton *BSetupPrinter = nullptr;
    QGroupBox *GBMargins = nullptr;
    QWidget *PanelMargins = nullptr;
    QSpinBox *SETopMa = nullptr, *SELeftMa = nullptr, *SERightMa = nullptr, *SEBotMa = nullptr;
    TChartPreviewPanel *PreviewPanel = nullptr;
    // The option panels that take their parent's colour.
    QList<QWidget *> OptionPanels() const;

private:
    void fillPrinters();
    void choosePrinter();
    void applyMargins();
    void showMargins();
    std::unique_ptr<QPrinter> m_printer;
    bool m_updating = false;
};

// What both chart windows share: the title panel with its caption and close button, the body panel
// and the data source.
class TFrmChartWindow : public TVexlDBEditForm {
    Q_OBJECT
public:
    TFrmChartWindow(QWidget *owner, const QString &name, const QString &title);

    TVexlPaintedPanel *PTitlu = nullptr;
    QLabel *pnl2 = nullptr;
    TVexlTouchButton *BClose = nullptr;
    QWidget *PAll = nullptr;
    TVexlDataSource *DSBaza = nullptr;

    static constexpr int TitleHeight = 48;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    virtual void layoutPanels();
    // The window's own title buttons, placed from the right after the close button.
    QList<TVexlTouchButton *> TitleButtons;

private:
};

class TFrmChartPrintPreview : public TFrmChartWindow {
    Q_OBJECT
public:
    explicit TFrmChartPrintPreview(QWidget *owner = nullptr);
    ~TFrmChartPrintPreview() override;

    TChartPreview *Prev() const { return FPrev; }

    TVexlTouchButton *BPrint = nullptr;
    TVexlTouchButton *BPrintSetup = nullptr;
    TVexlTouchButton *bRoteste = nullptr; // its click handler is the caller's

protected:
    void DoShow() override;
    void closeEvent(QCloseEvent *event) override;
    void layoutPanels() override;

private:
    TChartPreview *FPrev = nullptr;
    bool m_borrowed = false;
};

// A new print preview without an owner (the installer makes it in its later-loaded module).
TFrmChartPrintPreview *NewChartPrintPreview();

