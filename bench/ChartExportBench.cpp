// Two chart benchmarks, each against a plain Qt baseline measured in the same run:
// - a 100,000-point line chart exported to a 1600 x 1000 PNG through the export window, against
//   rendering the same chart's scene into a QImage and writing it with QImageWriter through a
//   QSaveFile, so that, as the export's, the file is whole or not there (written aside, flushed to
//   the disk, renamed);
// - twenty charts printed from the print preview to a PDF file, against a plain QPrinter loop that
//   renders the same charts page after page.
// Each side runs in fresh processes taking turns (eleven of each), warmed by one unmeasured run and
// timed on the processor time of the process as the median of five; each round's ratio of the two
// sides is taken, and the median of the rounds' ratios counts. Prints the times and the ratios (goal:
// within 1.2x); exits 1 when one is missed. The short mode (BenchMode.h): 10,000 points, three
// charts, one process of each side timed once.
#include "AskFileName.h"
#include "BenchMode.h"
#include "FreshRuns.h"
#include "FrmChartExport.h"
#include "FrmChartPrintPreview.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsScene>
#include <QImage>
#include <QImageWriter>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <time.h>

namespace {

const int Points = bench::Sized(100000, 10000);
const int PrintedCharts = bench::Sized(20, 3);
const int Rounds = bench::Sized(11, 1);
const int Timed = bench::Sized(5, 1); // runs of a side in a process, after one unmeasured run
constexpr double Goal = 1.2;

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

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One unmeasured run, then the median of five, in processor milliseconds.
double warmedMedian(const std::function<void()> &run)
{
    run();
    std::vector<double> ms;
    for (int r = 0; r < Timed; ++r) {
        const double start = processCpuMs();
        run();
        ms.push_back(processCpuMs() - start);
    }
    return FreshRuns::Median(ms);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    const QString side = FreshRuns::ChildSide(argc, argv);
    QApplication app(argc, argv);
    if (side.isEmpty()) {
        FreshRuns::Figures f;
        const QStringList sides{QStringLiteral("export"), QStringLiteral("export-base"), QStringLiteral("print"), QStringLiteral("print-base")};
        if (!FreshRuns::Run(QCoreApplication::applicationFilePath(), sides, Rounds, f))
            return 1;
        std::printf("%d fresh processes of each side, taking turns; processor milliseconds, median (range)\n", Rounds);
        std::printf("PNG export, %d points, 1600x1000: %s, baseline %s\n", Points, FreshRuns::Describe(f["export"]).c_str(),
                    FreshRuns::Describe(f["export-base"]).c_str());
        std::printf("%d charts printed to PDF: %s, baseline %s\n", PrintedCharts, FreshRuns::Describe(f["print"]).c_str(),
                    FreshRuns::Describe(f["print-base"]).c_str());
        bool ok = FreshRuns::Goal("PNG export / QImage render + QSaveFile write", FreshRuns::MedianOfRatios(f, "export", "export-base"), Goal);
        ok = FreshRuns::Goal("printing to PDF / QPrinter loop", FreshRuns::MedianOfRatios(f, "print", "print-base"), Goal) && ok;
        return bench::GoalsExit(ok);
    }
    QTemporaryDir dir;

    if (side.startsWith(QLatin1String("export"))) {
        auto big = makeChart(Points);
        if (side == QLatin1String("export")) {
            TFrmChartExport frm;
            frm.Exp()->SetChart(big->chart());
            frm.Exp()->SetFormat(TChartExportFormat::Png);
            frm.Exp()->SetExportSize(QSize(1600, 1000));
            const QString ours = dir.filePath(QStringLiteral("ours.png"));
            SetFileDialogHook([ours](const FileDialogSetup &) { return ours; });
            FreshRuns::Report("export", warmedMedian([&] { frm.Exp()->SaveClick(); }));
            SetFileDialogHook(nullptr);
        } else {
            const QString plain = dir.filePath(QStringLiteral("plain.png"));
            FreshRuns::Report("export-base", warmedMedian([&] {
                QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::white);
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                QChart *chart = big->chart();
                chart->scene()->render(&p, QRectF(0, 0, 1600, 1000), chart->sceneBoundingRect(), Qt::IgnoreAspectRatio);
                p.end();
                QSaveFile file(plain);
                if (file.open(QIODevice::WriteOnly) && QImageWriter(&file, "png").write(image))
                    file.commit();
            }));
        }
        return 0;
    }

    std::vector<std::unique_ptr<QChartView>> charts;
    for (int i = 0; i < PrintedCharts; ++i)
        charts.push_back(makeChart(200));
    if (side == QLatin1String("print")) {
        TFrmChartPrintPreview prev;
        for (auto &c : charts)
            prev.Prev()->PreviewPanel->Panels << QPointer<QChart>(c->chart());
        prev.Prev()->CBPrinters->setCurrentIndex(prev.Prev()->CBPrinters->findText(TChartPreview::PdfPrinterName()));
        const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
        SetFileDialogHook([printed](const FileDialogSetup &) { return printed; });
        FreshRuns::Report("print", warmedMedian([&] { prev.Prev()->PrintClick(); }));
        SetFileDialogHook(nullptr);
    } else {
        FreshRuns::Report("print-base", warmedMedian([&] {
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
        }));
    }
    return 0;
}
