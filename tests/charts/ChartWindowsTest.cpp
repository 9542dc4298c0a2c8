// The chart print-preview and export windows over real charts (a line and a bar series on a small
// fixed data set): borrowed parts, printing to a PDF file, every export format read back, copy, mail
// through the program hook, axis labels read back from the screen and from a preview page, and the main
// window's two chart windows. Screenshots go to the build folder.
#include "AskFileName.h"
#include "FrmChartExport.h"
#include "FrmChartPrintPreview.h"
#include "Globals.h"
#include "OpenFiles.h"
#include "TestEnterKey.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "VexlActiveLabel.h"
#include "VexlButtons.h"
#include "VexlImageSource.h"
#include "VexlMainWnd.h"
#include "VexlPanels.h"
#include "VexlTitleBar.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPaintEngine>
#include <QPrintEngine>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QValueAxis>

#include <algorithm>

namespace {

// All red and no green or blue, so that reddish() can tell the line from the white, grey and black
// of the rest of a picture.
const QColor kLineColour(220, 0, 0);

// Builds both charts for each test and shows them in views of their own. A QChartView owns its
// chart, so the raw chart and series pointers hold only until TearDown resets the views. Forms
// under test merely borrow the charts and are gone, as locals of the test body, before that
// happens.
class ChartFixture : public ProgramFolderTest, public MessageRecorder {
protected:
    void SetUp() override
    {
        // The base class goes first here and last in TearDown, so everything this class sets up
        // lies inside the base's own set-up.
        ProgramFolderTest::SetUp();
        RecordMessages();
        CreateImageLibrary();
        TestMode = false;
        m_savedGui = GuiApplication;
        GuiApplication = true; // the messages reach the recorder
        // The hooks in force before the test; TearDown puts them back, and the mail test starts
        // from a copy of them.
        m_hooks = OpenHooks();

        auto *line = new QLineSeries;
        line->setName(QStringLiteral("Linie"));
        line->append({{0, 1}, {1, 3}, {2, 2}, {3, 5}});
        line->setPen(QPen(kLineColour, 4));
        lineChart = new QChart;
        lineChart->setAnimationOptions(QChart::NoAnimation);
        lineChart->addSeries(line);
        // The axes are made for the series already in the chart, so this has to follow addSeries.
        // Their ranges come from the points: X from 0 to 3 and Y from 1 to 5.
        lineChart->createDefaultAxes();
        lineChart->legend()->hide();
        lineSeries = line;

        auto *set = new QBarSet(QStringLiteral("Bare"));
        *set << 2 << 4 << 3;
        auto *bars = new QBarSeries;
        bars->append(set);
        barChart = new QChart;
        barChart->setAnimationOptions(QChart::NoAnimation);
        barChart->addSeries(bars);
        // A series can only be attached to an axis its chart already holds, so for both axes
        // addAxis comes before attachAxis.
        auto *cats = new QBarCategoryAxis;
        cats->append({QStringLiteral("Ian"), QStringLiteral("Feb"), QStringLiteral("Mar")});
        barChart->addAxis(cats, Qt::AlignBottom);
        bars->attachAxis(cats);
        auto *values = new QValueAxis;
        // With the five ticks a value axis has by default, 0 to 5 gives steps of 5 / 4 = 1.25. The
        // label tests below count on these numbers.
        values->setRange(0, 5);
        barChart->addAxis(values, Qt::AlignLeft);
        bars->attachAxis(values);

        // The view takes over the chart, so the fixture never deletes a chart itself.
        lineView = std::make_unique<QChartView>(lineChart);
        barView = std::make_unique<QChartView>(barChart);
        for (QChartView *v : {lineView.get(), barView.get()}) {
            v->resize(400, 300);
            v->show();
        }
        // The charts get their geometry and axis labels while events run; mapToPosition and
        // screenLabels need that to have happened before a test body starts.
        QApplication::processEvents();
        QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
    }
    void TearDown() override
    {
        // The hooks are global and the file dialog's lambda holds a pointer to this fixture, so
        // they must not stay installed after the test.
        SetFileDialogHook(nullptr);
        SetOpenHooks(m_hooks);
        TChartPreview::PageSetupHook = nullptr;
        // Frees the chart along with its view; lineChart and lineSeries dangle from here on.
        lineView.reset();
        barView.reset();
        StopRecordingMessages();
        GuiApplication = m_savedGui;
        ProgramFolderTest::TearDown();
    }
    // The file dialog answers with this path (empty: cancelled) and remembers what it was asked.
    void answerFileDialog(const QString &path)
    {
        // The answer stays installed until the next call or TearDown, so a test that saves to
        // several files has to set a new path before each click.
        SetFileDialogHook([this, path](const FileDialogSetup &setup) {
            askedFilter = setup.qtFilter;
            return path;
        });
    }
    QString tempFile(const QString &name) const { return m_configDir.filePath(name); }
    static void screenshot(QWidget *w, const QString &name)
    {
        w->grab().save(QStringLiteral(VX_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
    }

    std::unique_ptr<QChartView> lineView, barView;
    QChart *lineChart = nullptr, *barChart = nullptr;
    QLineSeries *lineSeries = nullptr;
    // The filter of the latest file dialog only; each new question overwrites it.
    QString askedFilter;
    TOpenHooks m_hooks;
    bool m_savedGui = false;
};

// The limits leave room for smoothed edges and JPEG losses. The pure colour (220, 0, 0) passes;
// white fails on green and blue, and so does an even mix of the two, about (237, 127, 127).
bool reddish(QRgb c) { return qRed(c) > 150 && qGreen(c) < 110 && qBlue(c) < 110; }

// True when a pixel of the line's colour lies within a few pixels of where the point is drawn.
bool lineRunsAt(const QImage &image, QChart *chart, QLineSeries *series, QPointF value)
{
    // mapToPosition answers in the chart's own coordinates. The chart is a top-level item of its
    // scene, so adding its position gives scene coordinates, which the next steps set against the
    // scene rectangle.
    const QPointF inChart = chart->mapToPosition(value, series) + chart->pos();
    const QRectF scene = chart->sceneBoundingRect();
    // The image is taken to show the chart's whole rectangle, with width and height scaled
    // separately. For a chart 320 units wide in a picture 640 pixels wide, a point 100 units from
    // the left edge is looked for at pixel 200.
    const QPointF at((inChart.x() - scene.left()) * image.width() / scene.width(),
                     (inChart.y() - scene.top()) * image.height() / scene.height());
    // A square of 9 by 9 pixels around the point absorbs rounding and layout differences. Pixels
    // outside the image are skipped, so a point near the edge is still safe to ask for.
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            const QPoint p = at.toPoint() + QPoint(dx, dy);
            if (image.rect().contains(p) && reddish(image.pixel(p)))
                return true;
        }
    return false;
}

int countPageObjects(const QByteArray &pdf)
{
    // Each pattern demands a character after "Page", so the "/Type /Pages" node of the page tree
    // is not counted. The search runs over the raw bytes and therefore sees only objects written
    // uncompressed.
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page ") + pdf.count("/Type /Page/") +
               pdf.count("/Type/Page\n") + pdf.count("/Type /Page>"));
}

// The first page box of a PDF: width and height.
QSizeF firstMediaBox(const QByteArray &pdf)
{
    // A box holds two opposite corners, x0 y0 x1 y1, and the size is their difference: [0 0 595
    // 842] gives 595 by 842. Without a match the returned size counts as empty, which the caller
    // asserts on.
    const QRegularExpression re(QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)"));
    // Latin-1 maps every byte to one character, so the binary streams in the file cannot upset the
    // conversion.
    const auto m = re.match(QString::fromLatin1(pdf));
    if (!m.hasMatch())
        return {};
    return QSizeF(m.captured(3).toDouble() - m.captured(1).toDouble(), m.captured(4).toDouble() - m.captured(2).toDouble());
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that is missing or cannot be opened reads as empty, so the caller's comparison fails
    // instead of the helper. The bytes come without line-end translation, which the exact text
    // comparisons rely on.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The labels a chart shows on the screen: the visible texts of its scene, from the bottom up and from
// the left; texts without a digit (categories, legend, titles) are left out.
QStringList screenLabels(QChart *chart)
{
    QList<QGraphicsTextItem *> items;
    if (chart->scene())
        for (QGraphicsItem *i : chart->scene()->items())
            if (auto *t = dynamic_cast<QGraphicsTextItem *>(i); t && t->isVisible() && t->toPlainText().contains(QRegularExpression(QStringLiteral("\\d"))))
                items << t;
    // Y grows downwards in a scene, so the larger Y comes first to go from the bottom up. Centres
    // are rounded before comparing: labels at 299.8 and 300.2 both count as row 300 and are then
    // ordered from the left.
    std::ranges::sort(items, [](QGraphicsTextItem *a, QGraphicsTextItem *b) {
        const QPointF pa = a->sceneBoundingRect().center(), pb = b->sceneBoundingRect().center();
        return qRound(pa.y()) != qRound(pb.y()) ? pa.y() > pb.y() : pa.x() < pb.x();
    });
    QStringList out;
    for (QGraphicsTextItem *t : items)
        out << t->toPlainText();
    return out;
}

// Labels as one readable line for the comparisons.
std::string joined(const QStringList &labels) { return labels.join(QStringLiteral(" | ")).toStdString(); }

// A printer that keeps the texts drawn on it: what a preview page holds, read back as text.
// The engines live in a base of their own, so that they outlast the printer that uses them.
struct TextPrinterEngines {
    // Takes every kind of drawing and throws it away, except text. It claims all features so that
    // QPainter hands text over as text items and has no reason to replace it with simpler drawing.
    class PaintEngine : public QPaintEngine {
    public:
        PaintEngine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
        // Texts gather in the order they are painted and are never cleared, so one printer serves
        // one reading.
        void drawTextItem(const QPointF &, const QTextItem &item) override { texts << item.text(); }
        Type type() const override { return User; }
        QStringList texts;
    };
    // Keeps whatever properties QPrinter sets and answers from the same store. The metrics are
    // worked out from the stored layout and resolution, so a change of orientation or margins
    // shows in the page size at once.
    class PrintEngine : public QPrintEngine {
    public:
        PrintEngine()
        {
            // A4 upright with 15 mm margins leaves 180 by 267 mm to paint on, which at 300 dots
            // per inch is about 2126 pixels across.
            props[PPK_Resolution] = 300;
            props[PPK_QPageLayout] = QVariant::fromValue(
                QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        }
        bool newPage() override { return true; }
        bool abort() override { return false; }
        int metric(QPaintDevice::PaintDeviceMetric m) const override
        {
            const QPageLayout page = props[PPK_QPageLayout].value<QPageLayout>();
            const int dpi = props[PPK_Resolution].toInt();
            switch (m) {
            case QPaintDevice::PdmWidth: return page.paintRectPixels(dpi).width();
            case QPaintDevice::PdmHeight: return page.paintRectPixels(dpi).height();
            case QPaintDevice::PdmWidthMM: return qRound(page.paintRect(QPageLayout::Millimeter).width());
            case QPaintDevice::PdmHeightMM: return qRound(page.paintRect(QPageLayout::Millimeter).height());
            case QPaintDevice::PdmDpiX:
            case QPaintDevice::PdmDpiY:
            case QPaintDevice::PdmPhysicalDpiX:
            case QPaintDevice::PdmPhysicalDpiY: return dpi;
            case QPaintDevice::PdmDevicePixelRatio: return 1;
            // This metric is a fixed-point number, so a ratio of 1 is reported as the scale
            // itself; a plain 1 would be read as a ratio close to zero.
            case QPaintDevice::PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
            case QPaintDevice::PdmDepth: return 32;
            case QPaintDevice::PdmNumColors: return INT_MAX;
            }
            return 0;
        }
        QPrinter::PrinterState printerState() const override { return QPrinter::Idle; }
        void setProperty(PrintEnginePropertyKey key, const QVariant &value) override { props[key] = value; }
        QVariant property(PrintEnginePropertyKey key) const override { return props.value(key); }
        QHash<int, QVariant> props;
    };
    PrintEngine m_print;
    PaintEngine m_paint;
};

// The order of the bases matters: the engines come first, so they are built before QPrinter and
// destroyed after it. As members declared in this class they would be destroyed too early.
class TextPrinter : private TextPrinterEngines, public QPrinter {
public:
    TextPrinter() { setEngines(&m_print, &m_paint); }
    QStringList Texts() const { return m_paint.texts; }
};

// The title strip shows whole: the form's caption lies inside the window with nothing over it, and
// every touch button of the title panel shows its glyph and its whole caption without overlapping another.
void expectWholeTitleStrip(TFrmChartWindow *frm)
{
    frm->grab(); // the buttons learn their glyph sizes when painted
    TVexlTitleBar *bar = frm->TitleBar();
    // An ASSERT in a helper leaves only the helper; the calling test records the failure and goes
    // on.
    ASSERT_TRUE(bar);
    // TextRect is relative to the title bar, so it is moved by the bar's position to be compared
    // in the form's coordinates.
    const QRect caption = bar->TextRect().translated(bar->pos());
    EXPECT_TRUE(frm->rect().contains(caption)) << "caption at " << caption.y() << "," << caption.height();
    const QWidget *info = frm->LabelInfo(); // it belongs to the title bar
    // Only direct children are looked at, since their geometry is in the form's coordinates like
    // the caption; deeper widgets report theirs relative to another parent.
    for (QWidget *w : frm->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w != bar && w != info && w->isVisible()) {
            EXPECT_FALSE(w->geometry().intersects(caption)) << w->objectName().toStdString() << " covers the caption";
        }
    }

    const QList<TVexlTouchButton *> buttons = frm->PTitlu->findChildren<TVexlTouchButton *>();
    ASSERT_FALSE(buttons.isEmpty());
    for (TVexlTouchButton *b : buttons) {
        const std::string name = b->objectName().toStdString();
        QString text = b->text();
        // Drops the shortcut marks, which take no room on the button: "&Save" becomes "Save". In
        // "A && B" only the second ampersand goes, leaving the single one that is shown.
        text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        EXPECT_GT(b->GlyphWidth, 0) << name << " has no glyph";
        // Glyph and caption together must leave 8 pixels of the button over: a glyph of 24 and a
        // caption of 60 need a button at least 92 wide.
        EXPECT_LE(b->GlyphWidth + QFontMetrics(b->font()).horizontalAdvance(text) + 8, b->width()) << name;
        EXPECT_TRUE(frm->PTitlu->rect().contains(b->geometry())) << name;
        for (TVexlTouchButton *other : buttons) {
            if (other != b) {
                EXPECT_FALSE(b->geometry().intersects(other->geometry())) << name << " overlaps " << other->objectName().toStdString();
            }
        }
    }
    // min with a projection finds the leftmost button; it needs a list with something in it, which
    // the ASSERT above has made sure of.
    EXPECT_LE(frm->pnl2->geometry().right(), std::ranges::min(buttons, {}, [](auto *b) { return b->x(); })->x());
}

// ---------------------------------------------------------------- print preview

using ChartPrintPreviewTest = ChartFixture;

// The parts are held in QPointers, which turn null when their object is destroyed. That lets the
// last checks ask whether each part is gone without touching freed memory.
TEST_F(ChartPrintPreviewTest, BorrowedPartsSitOnTheTitleAndBodyAndGoBackBeforeTheFormIsFreed)
{
    auto *frm = new TFrmChartPrintPreview;
    QPointer<TChartPreview> prev = frm->Prev();
    QPointer<QComboBox> combo = prev->CBPrinters;
    QPointer<QWidget> panel2 = prev->Panel2;
    QPointer<TChartPreviewPanel> preview = prev->PreviewPanel;
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Print preview"));
    EXPECT_FALSE(prev->isVisible());
    EXPECT_EQ(prev->Panel2->frameShape(), QFrame::NoFrame);

    prev->AddChart(lineChart);
    prev->AddChart(barChart);
    frm->resize(960, 640);
    frm->show();
    QApplication::processEvents();
    EXPECT_EQ(combo->parentWidget(), frm->PTitlu);
    EXPECT_EQ(prev->Label1->parentWidget(), frm->PTitlu);
    EXPECT_EQ(panel2->parentWidget(), frm->PAll);
    EXPECT_EQ(preview->parentWidget(), frm->PAll);
    // The panel's width is divided as whole numbers, hence the tolerance of one pixel.
    EXPECT_NEAR(combo->width(), frm->PTitlu->width() / 3, 1);
    // The PDF-file printer is always offered.
    EXPECT_GE(combo->findText(TChartPreview::PdfPrinterName()), 0);
    expectWholeTitleStrip(frm);
    screenshot(frm, QStringLiteral("print-preview"));

    // A second size shows that the printer list's width and the title strip are worked out again
    // on every resize, not just on the first show.
    frm->resize(1200, 700);
    QApplication::processEvents();
    EXPECT_NEAR(combo->width(), frm->PTitlu->width() / 3, 1);
    expectWholeTitleStrip(frm);

    // The calculator strip opens below the title bar and pushes the title panel down.
    auto *strip = qobject_cast<TVexlNetscapeToolbar *>(frm->SComp.data());
    ASSERT_TRUE(strip);
    strip->SetHidden(false);
    QApplication::processEvents();
    EXPECT_GT(strip->height(), 20);
    // QRect::bottom is the last row inside the rectangle, so the panel starts one below it: a
    // strip at 30 with a height of 40 ends at 69 and the panel begins at 70.
    EXPECT_EQ(frm->PTitlu->y(), strip->geometry().bottom() + 1);
    expectWholeTitleStrip(frm);
    strip->SetHidden(true);
    QApplication::processEvents();
    EXPECT_EQ(frm->PTitlu->y(), strip->geometry().bottom() + 1);

    // bRoteste runs the caller's handler.
    int rotated = 0;
    frm->bRoteste->OnClick = [&rotated] { ++rotated; };
    frm->bRoteste->Click();
    EXPECT_EQ(rotated, 1);

    // Closing empties the list of previewed charts; the charts themselves stay.
    frm->close();
    // Closing does not destroy the form, so the preview can still be read here; the delete that
    // follows is what frees the parts.
    EXPECT_TRUE(preview->Panels.isEmpty());
    delete frm;
    EXPECT_TRUE(prev.isNull());
    EXPECT_TRUE(combo.isNull());
    EXPECT_TRUE(panel2.isNull());
    EXPECT_TRUE(preview.isNull());
    // The chart belongs to the fixture's view and has to come through the form's destruction with
    // its series.
    EXPECT_EQ(lineChart->series().size(), 1);
}

TEST_F(ChartPrintPreviewTest, PrintsOnePagePerChartToThePdfPrinterAndTurnsTheOrientation)
{
    TFrmChartPrintPreview frm;
    TChartPreview *prev = frm.Prev();
    prev->AddChart(lineChart);
    prev->AddChart(barChart);
    frm.show();
    QApplication::processEvents();
    // Chosen by name because its place in the list depends on the printers installed on the
    // machine.
    prev->CBPrinters->setCurrentIndex(prev->CBPrinters->findText(TChartPreview::PdfPrinterName()));

    struct Case {
        bool landscape;
        const char *file;
    };
    // Both orientations go through the same form one after the other, so the second round also
    // shows that a changed choice reaches a printer already used.
    for (const Case &c : {Case{false, "portret.pdf"}, Case{true, "peisaj.pdf"}}) {
        SCOPED_TRACE(c.file);
        (c.landscape ? prev->RBLandscape : prev->RBPortrait)->setChecked(true);
        answerFileDialog(tempFile(QString::fromLatin1(c.file)));
        frm.BPrint->Click();
        const QByteArray pdf = readAll(tempFile(QString::fromLatin1(c.file)));
        ASSERT_TRUE(pdf.startsWith("%PDF-"));
        EXPECT_EQ(countPageObjects(pdf), 2);
        const QSizeF box = firstMediaBox(pdf);
        ASSERT_FALSE(box.isEmpty());
        // An upright page of 595 by 842 is not wider than high, which must equal landscape being
        // false; a turned page gives true on both sides.
        EXPECT_EQ(box.width() > box.height(), c.landscape) << box.width() << "x" << box.height();
    }
    EXPECT_TRUE(askedFilter.contains(QStringLiteral("*.pdf")));

    // A cancelled file dialog prints nothing.
    answerFileDialog(QString());
    frm.BPrint->Click();
    EXPECT_FALSE(QFile::exists(tempFile(QStringLiteral("Grafic.pdf"))));
}

TEST_F(ChartPrintPreviewTest, PageSetupAndMarginsReachThePrinter)
{
    TFrmChartPrintPreview frm;
    TChartPreview *prev = frm.Prev();
    // Stands in for the page set-up dialog: it changes the printer as a user would, and the result
    // tells whether the dialog was accepted.
    TChartPreview::PageSetupHook = [](QPrinter *p) {
        p->setPageOrientation(QPageLayout::Landscape);
        // QMarginsF takes left, top, right, bottom, so the form should show 5 in SELeftMa and 8 in
        // SEBotMa.
        p->setPageMargins(QMarginsF(5, 6, 7, 8), QPageLayout::Millimeter);
        return true;
    };
    frm.BPrintSetup->Click();
    EXPECT_TRUE(prev->RBLandscape->isChecked());
    EXPECT_EQ(prev->SELeftMa->value(), 5);
    EXPECT_EQ(prev->SEBotMa->value(), 8);
    // Now the other way round, from the spin box to the printer. Half a millimetre is allowed for
    // conversion between units.
    prev->SETopMa->setValue(20);
    EXPECT_NEAR(prev->Printer()->pageLayout().margins(QPageLayout::Millimeter).top(), 20, 0.5);
    // A cancelled set-up changes nothing.
    TChartPreview::PageSetupHook = [](QPrinter *p) {
        // The page is turned before the refusal is returned, so the form must not pick up what a
        // cancelled dialog left on the printer.
        p->setPageOrientation(QPageLayout::Portrait);
        return false;
    };
    frm.BPrintSetup->Click();
    EXPECT_TRUE(prev->RBLandscape->isChecked());
}

TEST_F(ChartPrintPreviewTest, PreviewPaintsTheLabelsTheScreenShows)
{
    // The expected labels are spelled with a decimal comma, so the comparison only means something
    // under this setting.
    ASSERT_EQ(FormatSettings.DecimalSeparator, QLatin1Char(','));
    TFrmChartPrintPreview frm;
    TChartPreview *prev = frm.Prev();
    prev->AddChart(barChart);
    // The preview paints its page as soon as the chart is added, before the screen has laid it out again.
    TextPrinter page;
    // No events may be processed between AddChart and this call: running them would lay the chart
    // out again and hide a preview that paints outdated labels.
    ASSERT_EQ(prev->PreviewPanel->PaintCharts(&page), 1);
    QStringList painted;
    for (const QString &t : page.Texts())
        if (t.contains(QRegularExpression(QStringLiteral("\\d"))))
            painted << t;
    // From 0 to 5 with five ticks. The painted texts are compared in painting order, unsorted, so
    // the page must also write its labels from the bottom up.
    const QStringList ticks = {"0,00", "1,25", "2,50", "3,75", "5,00"};
    EXPECT_EQ(joined(painted), joined(ticks));
    QApplication::processEvents();
    EXPECT_EQ(joined(screenLabels(barChart)), joined(ticks));
}

// Enter typed into a spin box of either chart window keeps the value and the window: neither has a
// default button, so nothing closes, prints or asks for a file.
TEST_F(ChartPrintPreviewTest, EnterInTheSpinBoxesOfBothWindowsClosesNothing)
{
    // Declared before the two forms and so destroyed after them; the hook writes to it by
    // reference for as long as a form could ask for a file.
    bool asked = false;
    SetFileDialogHook([&](const FileDialogSetup &) {
        asked = true;
        return QString();
    });
    TFrmChartPrintPreview preview;
    preview.Prev()->AddChart(barChart);
    TFrmChartExport exporting;
    exporting.Exp()->SetChart(lineChart);
    const struct {
        QWidget *window;
        QList<QSpinBox *> spins;
    } windows[] = {
        {&preview, {preview.Prev()->SETopMa, preview.Prev()->SELeftMa, preview.Prev()->SERightMa, preview.Prev()->SEBotMa}},
        {&exporting, {exporting.Exp()->EWidth, exporting.Exp()->EHeight, exporting.Exp()->EQuality}},
    };
    for (const auto &w : windows) {
        w.window->show();
        QApplication::processEvents();
        for (QSpinBox *spin : w.spins) {
            // A spin box on a tab page that is not open cannot take the focus, so its page is
            // opened first. A window without tabs skips this step.
            if (auto *pages = w.window->findChild<QTabWidget *>(); pages && !spin->isVisible())
                for (int i = 0; i < pages->count(); ++i)
                    if (pages->widget(i)->isAncestorOf(spin))
                        pages->setCurrentIndex(i); // the user opens the page that holds it
            SCOPED_TRACE(spin->objectName().toStdString());
            const int value = spin->value();
            const TEnterTyped typed = TypeEnterInto(spin);
            // The focus may sit on the spin box or on the line edit inside it; both count.
            ASSERT_TRUE(typed.focused == spin || spin->isAncestorOf(typed.focused));
            EXPECT_TRUE(w.window->isVisible());
            EXPECT_TRUE(typed.opened.isEmpty()) << typed.opened.join(',').toStdString();
            EXPECT_EQ(spin->value(), value);
        }
        // Hidden so that it does not compete for the focus with the next window in the list.
        w.window->hide();
    }
    EXPECT_FALSE(asked);
}

// ---------------------------------------------------------------- export

using ChartExportTest = ChartFixture;

TEST_F(ChartExportTest, PicturesReadBackAtTheRequestedSizeWithTheLineWhereItRuns)
{
    TFrmChartExport frm;
    TTeeExportForm *exp = frm.Exp();
    exp->SetChart(lineChart);
    // The axis numbers are written with the program's decimal separator.
    EXPECT_TRUE(lineChart->localizeNumbers());
    EXPECT_EQ(lineChart->locale().toString(2.5, 'f', 1), QStringLiteral("2") + FormatSettings.DecimalSeparator + QStringLiteral("5"));
    QApplication::processEvents(); // the shown window lays its axes out again
    // The proportions differ from the 400 by 300 view, so a picture merely copied from the screen
    // would not pass.
    exp->SetExportSize(QSize(640, 400));
    struct Case {
        TChartExportFormat format;
        const char *file;
    };
    for (const Case &c : {Case{TChartExportFormat::Png, "g.png"}, Case{TChartExportFormat::Jpeg, "g.jpg"},
                          Case{TChartExportFormat::Bmp, "g.bmp"}}) {
        SCOPED_TRACE(c.file);
        exp->SetFormat(c.format);
        answerFileDialog(tempFile(QString::fromLatin1(c.file)));
        frm.BSave->Click();
        const QImage image(tempFile(QString::fromLatin1(c.file)));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(640, 400));
        // The first two are points of the series. The third lies halfway between (2, 2) and (3,
        // 5), where the joining line has the value 2 + 0.5 * 3 = 3.5.
        for (QPointF p : {QPointF(1, 3), QPointF(2, 2), QPointF(2.5, 3.5)})
            EXPECT_TRUE(lineRunsAt(image, lineChart, lineSeries, p)) << p.x() << "," << p.y();
        // The corner must be free of the line's colour; otherwise a picture filled with red would
        // pass the checks above.
        EXPECT_FALSE(reddish(image.pixel(2, 2)));
    }
    QImage(tempFile(QStringLiteral("g.png"))).save(QStringLiteral(VX_SCREENSHOT_DIR "/chart-line.png"));
}

TEST_F(ChartExportTest, AxisLabelsShowTheValuesOfTheirTicks)
{
    ASSERT_EQ(FormatSettings.DecimalSeparator, QLatin1Char(','));
    struct Case {
        const char *name;
        double min, max;
        int ticks;              // fixed ticks; 0: one every interval from the anchor
        double interval, anchor;
        bool log;               // a logarithmic axis of base `interval`
        const char *format;     // the caller's own label format
        QStringList labels;     // from the bottom up
    };
    // The step between ticks decides the decimals, and all labels of an axis get the same number:
    // 0 to 5 in four steps is 1.25 and needs two, 0 to 10 in five steps is 2 and needs none. A
    // third has no end and stops at two. The logarithmic row runs over the powers of 2 from 0.125
    // to 8, and 0.125 asks for three.
    const Case cases[] = {
        {"quarters", 0, 5, 5, 0, 0, false, "", {"0,00", "1,25", "2,50", "3,75", "5,00"}},
        {"whole steps", 0, 10, 6, 0, 0, false, "", {"0", "2", "4", "6", "8", "10"}},
        {"negatives", -1, 1, 9, 0, 0, false, "", {"-1,00", "-0,75", "-0,50", "-0,25", "0,00", "0,25", "0,50", "0,75", "1,00"}},
        {"small", 0, 0.1, 5, 0, 0, false, "", {"0,000", "0,025", "0,050", "0,075", "0,100"}},
        {"eighths", 0, 1, 9, 0, 0, false, "", {"0,000", "0,125", "0,250", "0,375", "0,500", "0,625", "0,750", "0,875", "1,000"}},
        {"thousands", 0, 1000, 5, 0, 0, false, "", {"0", "250", "500", "750", "1.000"}},
        {"thirds never end", 0, 1, 4, 0, 0, false, "", {"0,00", "0,33", "0,67", "1,00"}},
        {"interval from an anchor", 0, 1, 0, 0.2, 0.1, false, "", {"0,1", "0,3", "0,5", "0,7", "0,9"}},
        {"logarithmic", 0.125, 8, 0, 2, 0, true, "", {"0,125", "0,250", "0,500", "1,000", "2,000", "4,000", "8,000"}},
        {"the caller's format", 0, 5, 5, 0, 0, false, "%.3f", {"0,000", "1,250", "2,500", "3,750", "5,000"}},
    };
    // One form serves all rows. Each chart is freed with its view at the end of a round while the
    // form lives on, so the form also has to cope with a chart that disappears before the next
    // SetChart.
    TFrmChartExport frm;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *chart = new QChart;
        chart->setAnimationOptions(QChart::NoAnimation);
        chart->legend()->hide();
        auto *series = new QLineSeries;
        // A logarithmic axis has no place for zero or less, so the first point takes the row's
        // minimum when that is positive and 1 otherwise.
        series->append({{1, c.min > 0 ? c.min : 1}, {2, c.max}});
        chart->addSeries(series);
        auto *x = new QValueAxis;
        // With the X labels hidden, screenLabels returns the labels of the Y axis alone.
        x->setLabelsVisible(false);
        chart->addAxis(x, Qt::AlignBottom);
        series->attachAxis(x);
        QAbstractAxis *y = nullptr;
        if (c.log) {
            auto *axis = new QLogValueAxis;
            axis->setBase(c.interval);
            y = axis;
        } else {
            auto *axis = new QValueAxis;
            if (c.ticks) {
                axis->setTickCount(c.ticks);
            } else {
                axis->setTickType(QValueAxis::TicksDynamic);
                axis->setTickAnchor(c.anchor);
                axis->setTickInterval(c.interval);
            }
            axis->setLabelFormat(QString::fromLatin1(c.format));
            y = axis;
        }
        chart->addAxis(y, Qt::AlignLeft);
        series->attachAxis(y);
        // Set after the axis is attached, so the ticks follow from the row's own limits and not
        // from the points of the series.
        y->setRange(c.min, c.max);
        QChartView view(chart);
        view.resize(500, 420);
        view.show();
        QApplication::processEvents();

        frm.Exp()->SetChart(chart);
        // SetChart changes the labels of a chart already on the screen; they can be read back only
        // after this second layout.
        QApplication::processEvents();
        EXPECT_EQ(joined(screenLabels(chart)), joined(c.labels));
    }

    // A new range takes the decimals its ticks need.
    frm.Exp()->SetChart(barChart);
    auto *values = qobject_cast<QValueAxis *>(barChart->axes(Qt::Vertical).value(0));
    ASSERT_TRUE(values);
    // The five ticks now stand 2.5 apart and need one decimal instead of two. SetChart is not
    // called again, so the labels must follow the range by themselves.
    values->setRange(0, 10);
    QApplication::processEvents();
    EXPECT_EQ(joined(screenLabels(barChart)), "0,0 | 2,5 | 5,0 | 7,5 | 10,0");
}

TEST_F(ChartExportTest, PdfHasOnePageAndTextHasOneLinePerPoint)
{
    TFrmChartExport frm;
    TTeeExportForm *exp = frm.Exp();
    exp->SetChart(lineChart);
    exp->SetFormat(TChartExportFormat::Pdf);
    answerFileDialog(tempFile(QStringLiteral("g.pdf")));
    frm.BSave->Click();
    const QByteArray pdf = readAll(tempFile(QStringLiteral("g.pdf")));
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(countPageObjects(pdf), 1);

    exp->SetFormat(TChartExportFormat::Text);
    exp->CBDelim->setCurrentIndex(2); // ";"
    answerFileDialog(tempFile(QStringLiteral("linie.txt")));
    frm.BSave->Click();
    // A header, then one line per point with the series name, the index from 0, X and the value.
    // The third point, (2, 2), reads "Linie;2;2;2".
    EXPECT_EQ(QString::fromUtf8(readAll(tempFile(QStringLiteral("linie.txt")))),
              QStringLiteral("Serie;Index;X;Valoare\nLinie;0;0;1\nLinie;1;1;3\nLinie;2;2;2\nLinie;3;3;5\n"));

    // Bars give their categories.
    exp->SetChart(barChart);
    // The text format and the semicolon chosen above stay in force for the new chart; only the
    // header goes away.
    exp->CBHeader->setChecked(false);
    answerFileDialog(tempFile(QStringLiteral("bare.txt")));
    frm.BSave->Click();
    EXPECT_EQ(QString::fromUtf8(readAll(tempFile(QStringLiteral("bare.txt")))),
              QStringLiteral("Bare;0;Ian;2\nBare;1;Feb;4\nBare;2;Mar;3\n"));

    // A cancelled dialog writes nothing; a folder that cannot take the file says so and leaves nothing.
    answerFileDialog(QString());
    frm.BSave->Click();
    answerFileDialog(tempFile(QStringLiteral("nu-exista/g.txt")));
    frm.BSave->Click();
    // Exactly one message for the two attempts: the cancelled dialog must stay silent and only the
    // missing folder is reported.
    EXPECT_EQ(textsOf(mtError).size(), 1);
    EXPECT_FALSE(QFile::exists(tempFile(QStringLiteral("nu-exista/g.txt"))));
}

TEST_F(ChartExportTest, CopyPutsThePictureOfTheExportSizeOnTheClipboard)
{
    TFrmChartExport frm;
    frm.Exp()->SetChart(barChart);
    frm.Exp()->SetExportSize(QSize(300, 200));
    frm.BCopy->Click();
    // An empty clipboard gives a null image of size 0 by 0, so the size check also proves that a
    // picture arrived.
    const QImage image = QGuiApplication::clipboard()->image();
    EXPECT_EQ(image.size(), QSize(300, 200));
}

TEST_F(ChartExportTest, SendStartsTheMailProgramWithTheFileInAPrivateFolderRemovedOnClose)
{
    auto frm = std::make_unique<TFrmChartExport>();
    frm->Exp()->SetChart(lineChart);
    frm->show();
    QApplication::processEvents();
    QString program;
    QStringList args;
    // Starts from the saved hooks and replaces only the program start, so no mail program is run
    // and the other hooks stay as they were.
    TOpenHooks hooks = m_hooks;
    hooks.StartProgram = [&](const QString &p, const QStringList &a) {
        program = p;
        args = a;
        return true;
    };
    SetOpenHooks(hooks);
    frm->BSend->Click();
    EXPECT_EQ(program, QStringLiteral("xdg-email"));
    ASSERT_EQ(args.size(), 2);
    EXPECT_EQ(args[0], QStringLiteral("--attach"));
    const QString folder = frm->Exp()->TempFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(args[1].startsWith(folder + QLatin1Char('/')));
    EXPECT_TRUE(QFile::exists(args[1]));
    // The mask keeps the read bits of group and others, and neither may be set: a folder with mode
    // 0700 leaves nothing, one with 0755 leaves both.
    EXPECT_EQ(QFile::permissions(folder) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    EXPECT_TRUE(messages.isEmpty());

    // A refused start says so once.
    hooks.StartProgram = [](const QString &, const QStringList &) { return false; };
    SetOpenHooks(hooks);
    frm->BSend->Click();
    EXPECT_EQ(textsOf(mtError).size(), 1);

    frm->close();
    // The form object still exists at this point, so it is closing that removes the folder and the
    // attached file, not the destructor.
    EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(ChartExportTest, PageControlIsBorrowedOnShowAndGoesBackBeforeTheFormIsFreed)
{
    auto *frm = new TFrmChartExport;
    QPointer<TTeeExportForm> exp = frm->Exp();
    QPointer<QTabWidget> pages = exp->PageControl1;
    exp->SetChart(barChart);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Export"));
    frm->resize(900, 600);
    frm->show();
    QApplication::processEvents();
    EXPECT_EQ(pages->parentWidget(), frm->PAll);
    EXPECT_FALSE(exp->isVisible());
    frm->BPreview->Click();
    EXPECT_FALSE(exp->PreviewPanel->pixmap().isNull());
    expectWholeTitleStrip(frm);
    screenshot(frm, QStringLiteral("export"));
    barView->grab().save(QStringLiteral(VX_SCREENSHOT_DIR "/chart-bars.png"));
    // Deleted while still shown, without a close first, so the destructor alone must cope with the
    // borrowed tab widget.
    delete frm;
    EXPECT_TRUE(exp.isNull());
    EXPECT_TRUE(pages.isNull());
}

// ---------------------------------------------------------------- main window

using ChartMainWindowTest = ChartFixture;

TEST_F(ChartMainWindowTest, ChartWindowsAreMadeOnceAndFreedWithTheWindow)
{
    // A static setting shared by every main window, so it is put back to an empty rectangle once
    // the window is gone.
    TVexlMainWnd::ScreenOverride = QRect(0, 0, 1280, 1024);
    auto main = std::make_unique<TVexlMainWnd>(nullptr, mDate);
    QPointer<TFrmChartPrintPreview> prev = main->PrevGraf();
    QPointer<TFrmChartExport> exp = main->ExpGraf();
    ASSERT_TRUE(prev);
    ASSERT_TRUE(exp);
    // The second call must hand out the same window and not make another.
    EXPECT_EQ(main->PrevGraf(), prev.data());
    EXPECT_EQ(main->ExpGraf(), exp.data());
    // Without a parent Qt does not delete the window on its own; the null checks at the end show
    // that the main window's destruction does it.
    EXPECT_EQ(prev->parent(), nullptr);
    main.reset();
    TVexlMainWnd::ScreenOverride = QRect();
    EXPECT_TRUE(prev.isNull());
    EXPECT_TRUE(exp.isNull());
}

} // namespace
