// Two chart benchmarks, each against a plain Qt baseline measured in the same run:
// - a 100,000-point line chart exported to a 1600 x 1000 PNG through the export window, against
//   rendering the same chart's scene into a QImage and saving it with QImage::save;
// - twenty charts printed from the print preview to a PDF file, against a plain QPrinter loop that
//   renders the same charts page after page.
// Prints the times (best of seven) and the ratios (goal: within 1.2x); exits 1 when one is missed.
#include "AskFileName.h"
#include "FrmChartExport.h"
#include "FrmChartPrintPreview.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int Points = 100000;
constexpr int PrintedCharts = 20;
constexpr int Rounds = 7;

std::unique_ptr<QChartView> makeChart(int points)
{
    auto *series = new QLineSeries;
    QList<QPointF> list;
    list.reserve(points);
    for (int i = 0; i < points; ++i)
        list << QPointF(i, (i * 7919 % 1000) / 10.0);
    series->replace(list);
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->addSeries(series);
    chart->createDefaultAxes();
    auto view = std::make_unique<QChartView>(chart);
    view->resize(800, 500);
    view->show();
    QCoreApplication::processEvents();
    return view;
}

// Best of the rounds of each, taken in turns so that a busy moment of the machine hits both alike.
std::pair<qint64, qint64> best(const std::function<void()> &ours, const std::function<void()> &base)
{
    qint64 a = -1, b = -1;
    const auto time = [](const std::function<void()> &run, qint64 &result) {
        QElapsedTimer t;
        t.start();
        run();
        const qint64 e = t.nsecsElapsed();
        result = result < 0 ? e : std::min(result, e);
    };
    for (int i = 0; i < Rounds; ++i) {
        time(ours, a);
        time(base, b);
    }
    return {a, b};
}

// Prints the ratio beside its goal; whether it is met.
bool report(const char *what, qint64 ours, qint64 base)
{
    const double ratio = base > 0 ? double(ours) / double(base) : 1e9;
    const bool met = ratio <= 1.2;
    std::printf("%s: %.1f ms, baseline %.1f ms, ratio %.2f (goal <= 1.2) %s\n", what, ours / 1e6, base / 1e6, ratio, met ? "ok" : "MISSED");
    return met;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;

    // ---- export
    auto big = makeChart(Points);
    TFrmChartExport frm;
    frm.Exp()->SetChart(big->chart());
    frm.Exp()->SetFormat(TChartExportFormat::Png);
    frm.Exp()->SetExportSize(QSize(1600, 1000));
    const QString ours = dir.filePath(QStringLiteral("ours.png"));
    SetFileDialogHook([ours](const FileDialogSetup &) { return ours; });
    const QString plain = dir.filePath(QStringLiteral("plain.png"));
    const auto [exportOurs, exportBase] = best([&] { frm.Exp()->SaveClick(); }, [&] {
        QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QChart *chart = big->chart();
        chart->scene()->render(&p, QRectF(0, 0, 1600, 1000), chart->sceneBoundingRect(), Qt::IgnoreAspectRatio);
        p.end();
        image.save(plain, "png");
    });
    const bool exportMet = report("PNG export, 100000 points, 1600x1000", exportOurs, exportBase);

    // ---- printing
    std::vector<std::unique_ptr<QChartView>> charts;
    for (int i = 0; i < PrintedCharts; ++i)
        charts.push_back(makeChart(200));
    TFrmChartPrintPreview prev;
    for (auto &c : charts)
        prev.Prev()->PreviewPanel->Panels << QPointer<QChart>(c->chart());
    prev.Prev()->CBPrinters->setCurrentIndex(prev.Prev()->CBPrinters->findText(TChartPreview::PdfPrinterName()));
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    SetFileDialogHook([printed](const FileDialogSetup &) { return printed; });
    const auto [printOurs, printBase] = best([&] { prev.Prev()->PrintClick(); }, [&] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("plain.pdf")));
        printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        QPainter p(&printer);
        const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
        for (size_t i = 0; i < charts.size(); ++i) {
            if (i > 0)
                printer.newPage();
            QChart *chart = charts[i]->chart();
            const QRectF source = chart->sceneBoundingRect();
            const QSizeF fit = source.size().scaled(page.size(), Qt::KeepAspectRatio);
            chart->scene()->render(&p, QRectF(QPointF((page.width() - fit.width()) / 2, (page.height() - fit.height()) / 2), fit),
                                   source, Qt::IgnoreAspectRatio);
        }
    });
    const bool printMet = report("20 charts printed to PDF", printOurs, printBase);
    SetFileDialogHook(nullptr);
    return exportMet && printMet ? 0 : 1;
}
