#include "FrmChartExport.h"

#include "AskFileName.h"
#include "DataSources.h"
#include "Globals.h"
#include "FrmChartPrintPreview.h"
#include "MessageDialog.h"
#include "OpenFiles.h"
#include "VexlButtons.h"
#include "VexlPanels.h"
#include "VexlTitleBar.h"

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QListWidget>
#include <QLogValueAxis>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSaveFile>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QXYSeries>

#include <cmath>
#include <type_traits>

namespace {
struct FormatInfo {
    const char *label, *ext, *writerFormat, *filter;
};
const FormatInfo kFormats[] = {
    {"PNG", "png", "png", "Imagini PNG|*.png"},
    {"JPEG", "jpg", "jpeg", "Imagini JPEG|*.jpg"},
    {"BMP", "bmp", "bmp", "Imagini BMP|*.bmp"},
    {"PDF", "pdf", "", "Fisiere PDF|*.pdf"},
    {"Text (punctele seriilor)", "txt", "", "Fisiere text|*.txt"},
};

QString number(double v) { return QString::number(v, 'g', 15); }
} // namespace

QString ChartPointsAsText(QChart *chart, const QString &delimiter, bool header)
{
    QStringList lines;
    if (header)
        lines << QStringList{QStringLiteral("Serie"), QStringLiteral("Index"), QStringLiteral("X"), QStringLiteral("Valoare")}.join(delimiter);
    if (!chart)
        return {};
    QStringList categories;
    for (QAbstractAxis *axis : chart->axes())
        if (auto *cat = qobject_cast<QBarCategoryAxis *>(axis))
            categories = cat->categories();
    for (QAbstractSeries *series : chart->series()) {
        if (auto *xy = qobject_cast<QXYSeries *>(series)) {
            const QList<QPointF> points = xy->points();
            for (int i = 0; i < points.size(); ++i)
                lines << QStringList{xy->name(), QString::number(i), number(points[i].x()), number(points[i].y())}.join(delimiter);
        } else if (auto *bars = qobject_cast<QAbstractBarSeries *>(series)) {
            for (QBarSet *set : bars->barSets())
                for (int i = 0; i < set->count(); ++i)
                    lines << QStringList{set->label(), QString::number(i), i < categories.size() ? categories[i] : QString::number(i),
                                         number(set->at(i))}
                                 .join(delimiter);
        }
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// ---------------------------------------------------------------- TTeeExportForm

TTeeExportForm::TTeeExportForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TeeExportForm"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    TabFormat = new QWidget;
    TabFormat->setObjectName(QStringLiteral("TabFormat"));
    RGFormat = new QListWidget(TabFormat);
    RGFormat->setObjectName(QStringLiteral("RGFormat"));
    for (const FormatInfo &f : kFormats)
        RGFormat->addItem(QString::fromUtf8(f.label));
    RGFormat->setCurrentRow(0);
    PreviewPanel = new QLabel(TabFormat);
    PreviewPanel->setObjectName(QStringLiteral("PreviewPanel"));
    PreviewPanel->setAlignment(Qt::AlignCenter);
    PreviewPanel->setMinimumSize(160, 120);
    Panel5 = new QWidget(TabFormat);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto *lf = new QHBoxLayout(TabFormat);
    auto *lfl = new QVBoxLayout(Panel5);
    lfl->addWidget(RGFormat);
    lf->addWidget(Panel5);
    lf->addWidget(PreviewPanel, 1);
    PageControl1->addTab(TabFormat, QStringLiteral("Format"));

    TabOptions = new QWidget;
    TabOptions->setObjectName(QStringLiteral("TabOptions"));
    Panel3 = new QWidget(TabOptions);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto *lo = new QFormLayout(Panel3);
    EWidth = new QSpinBox(Panel3);
    EWidth->setObjectName(QStringLiteral("EWidth"));
    EWidth->setRange(16, 10000);
    EWidth->setValue(800);
    EHeight = new QSpinBox(Panel3);
    EHeight->setObjectName(QStringLiteral("EHeight"));
    EHeight->setRange(16, 10000);
    EHeight->setValue(600);
    EQuality = new QSpinBox(Panel3);
    EQuality->setObjectName(QStringLiteral("EQuality"));
    EQuality->setRange(1, 100);
    EQuality->setValue(95);
    lo->addRow(QStringLiteral("Latime"), EWidth);
    lo->addRow(QStringLiteral("Inaltime"), EHeight);
    lo->addRow(QStringLiteral("Calitate JPEG (%)"), EQuality);
    (new QVBoxLayout(TabOptions))->addWidget(Panel3);
    PageControl1->addTab(TabOptions, QStringLiteral("Optiuni"));

    TabData = new QWidget;
    TabData->setObjectName(QStringLiteral("TabData"));
    Panel4 = new QWidget(TabData);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *ld = new QFormLayout(Panel4);
    CBDelim = new QComboBox(Panel4);
    CBDelim->setObjectName(QStringLiteral("CBDelim"));
    CBDelim->addItem(QStringLiteral("Tab"), QStringLiteral("\t"));
    CBDelim->addItem(QStringLiteral("Virgula"), QStringLiteral(","));
    CBDelim->addItem(QStringLiteral("Punct si virgula"), QStringLiteral(";"));
    CBDelim->addItem(QStringLiteral("Spatiu"), QStringLiteral(" "));
    CBHeader = new QCheckBox(QStringLiteral("Cap de tabel"), Panel4);
    CBHeader->setObjectName(QStringLiteral("CBHeader"));
    CBHeader->setChecked(true);
    ld->addRow(QStringLiteral("Separator"), CBDelim);
    ld->addRow(CBHeader);
    (new QVBoxLayout(TabData))->addWidget(Panel4);
    PageControl1->addTab(TabData, QStringLiteral("Date"));

    (new QVBoxLayout(this))->addWidget(PageControl1);
    connect(RGFormat, &QListWidget::currentRowChanged, this, [this] { PreviewClick(); });
}

TTeeExportForm::~TTeeExportForm() = default;

QChart *TTeeExportForm::ExportPanel() const { return m_chart; }

namespace {
// True when every value is written exactly with this many decimals.
bool exactWith(const QList<double> &values, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    for (double v : values) {
        const double scaled = v * scale;
        if (std::abs(scaled - std::round(scaled)) > 1e-9 * std::max(1.0, std::abs(scaled)))
            return false;
    }
    return true;
}

// The values an axis writes labels at, as the chart places its ticks.
QList<double> tickValues(const QValueAxis *axis)
{
    QList<double> values;
    const double min = axis->min(), max = axis->max();
    if (axis->tickType() == QValueAxis::TicksDynamic) {
        const double step = axis->tickInterval();
        if (!(step > 0) || !std::isfinite(step))
            return values;
        const double anchor = axis->tickAnchor();
        for (double k = std::ceil((min - anchor) / step - 1e-9); values.size() < 1000; ++k) {
            const double v = anchor + k * step;
            if (v > max + step * 1e-9)
                break;
            values << v;
        }
    } else {
        const int ticks = axis->tickCount();
        for (int i = 0; i < ticks; ++i)
            values << (ticks > 1 ? min + i * (max - min) / (ticks - 1) : min);
    }
    return values;
}

QList<double> tickValues(const QLogValueAxis *axis)
{
    QList<double> values;
    const double base = axis->base();
    if (!(axis->min() > 0) || !(base > 0) || base == 1)
        return values;
    const double lo = std::log(axis->min()) / std::log(base), hi = std::log(axis->max()) / std::log(base);
    for (double k = std::ceil(lo - 1e-9); k <= hi + 1e-9 && values.size() < 1000; ++k)
        values << std::pow(base, k);
    return values;
}

// As many decimals as the tick values need, so that a tick at 1.25 reads "1,25" where the chart's own
// rule writes one decimal for a step of 1.25. Values that never end in decimals keep that rule's count,
// which keeps neighbouring ticks apart.
int labelDecimals(const QList<double> &values)
{
    double gap = 0;
    for (int i = 1; i < values.size(); ++i) {
        const double d = std::abs(values[i] - values[i - 1]);
        if (d > 0 && (gap == 0 || d < gap))
            gap = d;
    }
    const int usual = gap > 0 ? std::max(int(-std::floor(std::log10(gap))), 0) + 1 : 1;
    for (int n = 0; n <= std::min(usual + 4, 15); ++n)
        if (exactWith(values, n))
            return n;
    return usual;
}

// Keeps a value or logarithmic axis's labels to the decimals its ticks need; a format the caller set is kept.
template <class Axis>
class AxisLabelDecimals : public QObject {
public:
    explicit AxisLabelDecimals(Axis *axis) : QObject(axis), m_axis(axis)
    {
        connect(axis, &Axis::rangeChanged, this, [this] { update(); });
        if constexpr (std::is_same_v<Axis, QValueAxis>) {
            connect(axis, &QValueAxis::tickCountChanged, this, [this] { update(); });
            connect(axis, &QValueAxis::tickTypeChanged, this, [this] { update(); });
            connect(axis, &QValueAxis::tickIntervalChanged, this, [this] { update(); });
            connect(axis, &QValueAxis::tickAnchorChanged, this, [this] { update(); });
        } else {
            connect(axis, &QLogValueAxis::baseChanged, this, [this] { update(); });
        }
        update();
    }
    void update()
    {
        if (!m_axis->labelFormat().isEmpty() && m_axis->labelFormat() != m_set)
            return;
        const QList<double> values = tickValues(m_axis);
        if (values.isEmpty())
            return;
        m_set = QStringLiteral("%.%1f").arg(labelDecimals(values));
        m_axis->setLabelFormat(m_set);
    }

private:
    Axis *m_axis;
    QString m_set; // the format this keeper wrote last
};

template <class Axis>
void keepLabelDecimals(QAbstractAxis *axis)
{
    auto *typed = qobject_cast<Axis *>(axis);
    if (!typed)
        return;
    for (QObject *child : typed->children())
        if (dynamic_cast<AxisLabelDecimals<Axis> *>(child))
            return;
    new AxisLabelDecimals<Axis>(typed);
}
} // namespace

void UseProgramNumbers(QChart *chart)
{
    if (!chart)
        return;
    // A locale whose decimal mark is the program's: the Romanian one writes "2,5", C writes "2.5".
    const QLocale numbers = FormatSettings.DecimalSeparator == QLatin1Char(',') ? QLocale(QLocale::Romanian, QLocale::Romania)
                                                                                : QLocale::c();
    chart->setLocale(numbers);
    chart->setLocalizeNumbers(true);
    for (QAbstractAxis *axis : chart->axes()) {
        keepLabelDecimals<QValueAxis>(axis);
        keepLabelDecimals<QLogValueAxis>(axis);
    }
}

void TTeeExportForm::SetChart(QChart *chart)
{
    m_chart = chart;
    UseProgramNumbers(chart);
}

TChartExportFormat TTeeExportForm::Format() const { return TChartExportFormat(qMax(0, RGFormat->currentRow())); }

void TTeeExportForm::SetFormat(TChartExportFormat format) { RGFormat->setCurrentRow(int(format)); }

QSize TTeeExportForm::ExportSize() const { return QSize(EWidth->value(), EHeight->value()); }

void TTeeExportForm::SetExportSize(const QSize &size)
{
    EWidth->setValue(size.width());
    EHeight->setValue(size.height());
}

QString TTeeExportForm::FileExtension() const { return QString::fromLatin1(kFormats[int(Format())].ext); }

QString TTeeExportForm::FileFilter() const { return QString::fromUtf8(kFormats[int(Format())].filter); }

QImage TTeeExportForm::RenderImage() const
{
    QImage image(ExportSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    RenderChart(m_chart, painter, QRectF(QPointF(0, 0), QSizeF(image.size())), false);
    painter.end();
    return image;
}

bool TTeeExportForm::SaveToFile(const QString &fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const TChartExportFormat format = Format();
    bool ok = true;
    if (format == TChartExportFormat::Text) {
        ok = file.write(ChartPointsAsText(m_chart, CBDelim->currentData().toString(), CBHeader->isChecked()).toUtf8()) >= 0;
    } else if (format == TChartExportFormat::Pdf) {
        // One page the size of the picture, drawn as vectors.
        const QSize size = ExportSize();
        QPdfWriter pdf(&file);
        pdf.setResolution(96);
        pdf.setPageSize(QPageSize(QSizeF(size) * 72.0 / 96.0, QPageSize::Point, QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        ok = painter.begin(&pdf);
        if (ok) {
            RenderChart(m_chart, painter, QRectF(QPointF(0, 0), QSizeF(size)), false);
            painter.end();
        }
    } else {
        QImageWriter writer(&file, kFormats[int(format)].writerFormat);
        if (format == TChartExportFormat::Jpeg)
            writer.setQuality(EQuality->value());
        QImage image = RenderImage();
        if (format != TChartExportFormat::Png)
            image = image.convertToFormat(QImage::Format_RGB32);
        ok = writer.write(image);
    }
    if (!ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void TTeeExportForm::CopyClick()
{
    QGuiApplication::clipboard()->setImage(RenderImage());
}

void TTeeExportForm::SaveClick()
{
    QString fileName = QStringLiteral("Grafic.") + FileExtension();
    if (!AskSaveFileName(FileFilter(), fileName))
        return;
    if (!SaveToFile(fileName))
        MessageDialog(QStringLiteral("Fisierul %1 nu a putut fi scris.").arg(QDir::toNativeSeparators(fileName)),
                      QStringLiteral("Export"), mtError, btn(mbOK), mbOK);
}

QString TTeeExportForm::TempFolder() const { return m_temp && m_temp->isValid() ? m_temp->path() : QString(); }

QString TTeeExportForm::SendClick()
{
    // A private folder (only the user may read it), removed when the window closes.
    if (!m_temp || !m_temp->isValid())
        m_temp = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vexl-grafic-XXXXXX"));
    const QString fileName = m_temp->filePath(QStringLiteral("Grafic.") + FileExtension());
    if (!m_temp->isValid() || !SaveToFile(fileName)) {
        MessageDialog(QStringLiteral("Fisierul pentru e-mail nu a putut fi scris."), QStringLiteral("eMail"), mtError,
                      btn(mbOK), mbOK);
        return {};
    }
    // Started directly, never through a shell: the file name is one argument whatever it holds.
    const QString program = QStringLiteral("xdg-email");
    const QStringList args{QStringLiteral("--attach"), fileName};
    const TOpenHooks hooks = OpenHooks();
    const bool started = hooks.StartProgram ? hooks.StartProgram(program, args) : QProcess::startDetached(program, args);
    if (!started) {
        MessageDialog(QStringLiteral("Programul de e-mail nu a putut fi pornit (xdg-email, din pachetul xdg-utils)."),
                      QStringLiteral("eMail"), mtError, btn(mbOK), mbOK);
        return {};
    }
    return fileName;
}

void TTeeExportForm::PreviewClick()
{
    const TChartExportFormat format = Format();
    if (format == TChartExportFormat::Text) {
        PreviewPanel->setPixmap({});
        PreviewPanel->setText(ChartPointsAsText(m_chart, CBDelim->currentData().toString(), CBHeader->isChecked()));
        return;
    }
    QImage image = RenderImage();
    if (format != TChartExportFormat::Pdf) {
        // Through the writer and back, so the preview shows what the file will hold (JPEG's losses too).
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        QImageWriter writer(&buffer, kFormats[int(format)].writerFormat);
        if (format == TChartExportFormat::Jpeg)
            writer.setQuality(EQuality->value());
        if (writer.write(format == TChartExportFormat::Png ? image : image.convertToFormat(QImage::Format_RGB32))) {
            buffer.seek(0);
            QImageReader reader(&buffer);
            image = reader.read();
        }
    }
    const QSize room = PreviewPanel->size().boundedTo(image.size());
    PreviewPanel->setPixmap(QPixmap::fromImage(image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TTeeExportForm::ShowHandling()
{
    PreviewClick();
}

void TTeeExportForm::CloseHandling()
{
    m_temp.reset();
}

// ---------------------------------------------------------------- TFrmChartExport

TFrmChartExport::TFrmChartExport(QWidget *owner)
    : TFrmChartWindow(owner, QStringLiteral("FrmChartExport"), QStringLiteral("Export"))
{
    BPreview = ChartTouchButton(PTitlu, "BPreview", QStringLiteral("Vizualizare"), {}, mkView);
    BSend = ChartTouchButton(PTitlu, "BSend", QStringLiteral("eMail"), {}, mkMail);
    BCopy = ChartTouchButton(PTitlu, "BCopy", QStringLiteral("Copiere"), {}, mkFileOut);
    BSave = ChartTouchButton(PTitlu, "BSave", QStringLiteral("Export"), {}, mkDiskOut);
    TitleButtons = {BSave, BCopy, BSend, BPreview};

    // The export form has no owner form: it lives hidden and lends its page control.
    FExp = new TTeeExportForm(nullptr);
    BCopy->OnClick = [e = FExp] { e->CopyClick(); };
    BSave->OnClick = [e = FExp] { e->SaveClick(); };
    BSend->OnClick = [e = FExp] { e->SendClick(); };
    BPreview->OnClick = [e = FExp] { e->PreviewClick(); };
    layoutPanels();
}

TFrmChartExport::~TFrmChartExport()
{
    if (FExp) {
        // The page control goes home before the export form is freed, so it is freed once.
        if (m_borrowed)
            FExp->PageControl1->setParent(FExp);
        FExp->CloseHandling();
        delete FExp;
        FExp = nullptr;
    }
}

void TFrmChartExport::DoShow()
{
    TFrmChartWindow::DoShow();
    if (!m_borrowed) {
        m_borrowed = true;
        QTabWidget *pages = FExp->PageControl1;
        pages->setParent(PAll);
        // Flat, button-like tabs 150 px wide.
        pages->setDocumentMode(true);
        pages->setStyleSheet(QStringLiteral("QTabBar::tab { width: 150px; }"));
        FExp->RGFormat->setFrameShape(QFrame::NoFrame);
        for (QWidget *w : {static_cast<QWidget *>(FExp->RGFormat), FExp->Panel3, FExp->Panel4, FExp->Panel5,
                           static_cast<QWidget *>(FExp->PreviewPanel)})
            TakeParentColour(w);
        pages->show();
    }
    layoutPanels();
    FExp->ShowHandling();
}

void TFrmChartExport::closeEvent(QCloseEvent *event)
{
    TFrmChartWindow::closeEvent(event);
    if (event->isAccepted() && FExp)
        FExp->CloseHandling();
}

void TFrmChartExport::layoutPanels()
{
    TFrmChartWindow::layoutPanels();
    if (m_borrowed)
        FExp->PageControl1->setGeometry(0, 0, PAll->width(), PAll->height());
}

TFrmChartExport *NewChartExport() { return new TFrmChartExport(nullptr); }

// The meta-object code stays in this file: the installer leaves the file out of its start (LaterLibraries.cpp).
#include "moc_FrmChartExport.cpp"
