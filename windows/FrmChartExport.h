#pragma once
// The chart export: our export form (a picture in PNG, JPEG, BMP or PDF, or the series' points as
// text; copied, saved, mailed through the desktop's mail program, previewed) shown inside a framework
// form that borrows its page control and takes its copy, save, send and preview handlers.
#include "FrmChartPrintPreview.h"

#include <QImage>
#include <QPointer>
#include <memory>

class QChart;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QSpinBox;
class QTabWidget;
class QTemporaryDir;
class TVexlDataSource;
class TVexlPaintedPanel;
class TVexlTouchButton;

enum class TChartExportFormat { Png = 0, Jpeg, Bmp, Pdf, Text };

// The points of the chart's series as text: a header line when asked, then one line per point:
// series name, index, X (the category of a bar), value.
QString ChartPointsAsText(QChart *chart, const QString &delimiter, bool header);

// The chart writes its axis numbers with the program's decimal separator and with as many decimals as
// its ticks need (a tick at 1.25 reads "1,25"), also after a change of range or ticks.
void UseProgramNumbers(QChart *chart);

class TTeeExportForm : public QWidget {
    Q_OBJECT
public:
    explicit TTeeExportForm(QWidget *parent = nullptr);
    ~TTeeExportForm() override;

    QChart *ExportPanel() const;
    void SetChart(QChart *chart);
    TChartExportFormat Format() const;
    void SetFormat(TChartExportFormat format);
    QSize ExportSize() const;
    void SetExportSize(const QSize &size);
    // The chart drawn at the export size.
    QImage RenderImage() const;
    // Writes the chosen format to the file; false (and nothing left behind) when it cannot.
    bool SaveToFile(const QString &fileName) const;
    QString FileExtension() const;
    QString FileFilter() const;

    void CopyClick();
    void SaveClick();
    // Writes the chosen format into a private temporary folder and starts the desktop's mail program
    // with it attached. The file attached (empty when nothing was started).
    QString SendClick();
    void PreviewClick();
    void ShowHandling();
    // Closing: the temporary folder of the mailed file goes.
    void CloseHandling();
    QString TempFolder() const;

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabFormat = nullptr, *TabOptions = nullptr, *TabData = nullptr;
    QListWidget *RGFormat = nullptr;
    QWidget *Panel3 = nullptr, *Panel4 = nullptr, *Panel5 = nullptr;
    QSpinBox *EWidth = nullptr, *EHeight = nullptr, *EQuality = nullptr;
    QComboBox *CBDelim = nullptr;
    QCheckBox *CBHeader = nullptr;
    QLabel *PreviewPanel = nullptr;

private:
    QPointer<QChart> m_chart;
    std::unique_ptr<QTemporaryDir> m_temp;
};

class TFrmChartExport : public TFrmChartWindow {
    Q_OBJECT
public:
    explicit TFrmChartExport(QWidget *owner = nullptr);
    ~TFrmChartExport() override;

    TTeeExportForm *Exp() const { return FExp; }

    TVexlTouchButton *BPreview = nullptr;
    TVexlTouchButton *BSend = nullptr;
    TVexlTouchButton *BCopy = nullptr;
    TVexlTouchButton *BSave = nullptr;

protected:
    void DoShow() override;
    void closeEvent(QCloseEvent *event) override;
    void layoutPanels() override;

private:
    TTeeExportForm *FExp = nullptr;
    bool m_borrowed = false;
};

// A new export window without an owner (the installer makes it in its later-loaded module).
TFrmChartExport *NewChartExport();

