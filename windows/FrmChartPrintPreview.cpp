#include "FrmChartPrintPreview.h"

#include "AskFileName.h"
#include "FrmChartExport.h"
#include "DataSources.h"
#include "VexlButtons.h"
#include "VexlImageSource.h"
#include "VexlPanels.h"
#include "VexlTitleBar.h"

#include <QChart>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

std::function<bool(QPrinter *)> TChartPreview::PageSetupHook;

void RenderChart(QChart *chart, QPainter &painter, const QRectF &target, bool proportional)
{
    if (!chart)
        return;
    // A chart that no view shows has no scene: it is lent to a scene of its own for the drawing.
    std::unique_ptr<QGraphicsScene> own;
    if (!chart->scene()) {
        own = std::make_unique<QGraphicsScene>();
        own->addItem(chart);
    }
    // What is not laid out yet (a new range or locale) is laid out first: the drawing shows what the screen will.
    if (QGraphicsLayout *layout = chart->layout())
        layout->activate();
    const QRectF source = chart->sceneBoundingRect();
    QRectF to = target;
    if (proportional && source.width() > 0 && source.height() > 0) {
        const QSizeF fit = source.size().scaled(target.size(), Qt::KeepAspectRatio);
        to = QRectF(target.topLeft() + QPointF((target.width() - fit.width()) / 2, (target.height() - fit.height()) / 2), fit);
    }
    chart->scene()->render(&painter, to, source, Qt::IgnoreAspectRatio);
    if (own)
        own->removeItem(chart);
}

// ---------------------------------------------------------------- TChartPreviewPanel

TChartPreviewPanel::TChartPreviewPanel(QPrinter *printer, QWidget *parent) : QPrintPreviewWidget(printer, parent)
{
    setObjectName(QStringLiteral("PreviewPanel"));
    connect(this, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *p) { PaintCharts(p); });
}

int TChartPreviewPanel::PaintCharts(QPrinter *printer)
{
    QPainter painter;
    if (!painter.begin(printer))
        return 0;
    int pages = 0;
    for (const QPointer<QChart> &chart : std::as_const(Panels)) {
        if (!chart)
            continue;
        if (pages > 0)
            printer->newPage();
        const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
        RenderChart(chart, painter, QRectF(QPointF(0, 0), page.size()), Proportional);
        ++pages;
    }
    painter.end();
    return pages;
}

// ---------------------------------------------------------------- TChartPreview

QString TChartPreview::PdfPrinterName() { return QStringLiteral("Fisier PDF"); }

TChartPreview::TChartPreview(QWidget *parent) : QWidget(parent), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("ChartPreview"));
    m_printer->setPageOrientation(QPageLayout::Portrait);
    m_printer->setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Label1 = new QLabel(QStringLiteral("Imprimanta:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    CBPrinters = new QComboBox(Panel1);
    CBPrinters->setObjectName(QStringLiteral("CBPrinters"));
    auto *l1 = new QHBoxLayout(Panel1);
    l1->addWidget(Label1);
    l1->addWidget(CBPrinters, 1);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Raised);
    auto *l2 = new QVBoxLayout(Panel2);

    PanelOptions = new QWidget(Panel2);
    PanelOptions->setObjectName(QStringLiteral("PanelOptions"));
    auto *lo = new QVBoxLayout(PanelOptions);
    BPrint = new QPushButton(QStringLiteral("Printare"), PanelOptions);
    BPrint->setObjectName(QStringLiteral("BPrint"));
    BSetupPrinter = new QPushButton(QStringLiteral("Paginare"), PanelOptions);
    BSetupPrinter->setObjectName(QStringLiteral("BSetupPrinter"));
    lo->addWidget(BPrint);
    lo->addWidget(BSetupPrinter);
    l2->addWidget(PanelOptions);

    Orientation = new QGroupBox(QStringLiteral("Orientare"), Panel2);
    Orientation->setObjectName(QStringLiteral("Orientation"));
    RBPortrait = new QRadioButton(QStringLiteral("Portret"), Orientation);
    RBPortrait->setObjectName(QStringLiteral("RBPortrait"));
    RBLandscape = new QRadioButton(QStringLiteral("Peisaj"), Orientation);
    RBLandscape->setObjectName(QStringLiteral("RBLandscape"));
    RBPortrait->setChecked(true);
    auto *lor = new QVBoxLayout(Orientation);
    lor->addWidget(RBPortrait);
    lor->addWidget(RBLandscape);
    l2->addWidget(Orientation);

    GBDetail = new QGroupBox(QStringLiteral("Detaliu"), Panel2);
    GBDetail->setObjectName(QStringLiteral("GBDetail"));
    CBProp = new QCheckBox(QStringLiteral("Proportional"), GBDetail);
    CBProp->setObjectName(QStringLiteral("CBProp"));
    CBProp->setChecked(true);
    (new QVBoxLayout(GBDetail))->addWidget(CBProp);
    l2->addWidget(GBDetail);

    BMargins = new QToolButton(Panel2);
    BMargins->setObjectName(QStringLiteral("BMargins"));
    BMargins->setText(QStringLiteral("Margini"));
    BMargins->setCheckable(true);
    BMargins->setChecked(true);
    BMargins->setArrowType(Qt::DownArrow);
    BMargins->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    l2->addWidget(BMargins);

    PanelMargins = new QWidget(Panel2);
    PanelMargins->setObjectName(QStringLiteral("PanelMargins"));
    GBMargins = new QGroupBox(QStringLiteral("Margini (mm)"), PanelMargins);
    GBMargins->setObjectName(QStringLiteral("GBMargins"));
    auto *lm = new QVBoxLayout(GBMargins);
    const auto spin = [this, lm](const char *name, const QString &label) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(label, GBMargins));
        auto *s = new QSpinBox(GBMargins);
        s->setObjectName(QLatin1String(name));
        s->setRange(0, 100);
        row->addWidget(s);
        lm->addLayout(row);
        connect(s, &QSpinBox::valueChanged, this, [this] { applyMargins(); });
        return s;
    };
    SETopMa = spin("SETopMa", QStringLiteral("Sus"));
    SELeftMa = spin("SELeftMa", QStringLiteral("Stanga"));
    SERightMa = spin("SERightMa", QStringLiteral("Dreapta"));
    SEBotMa = spin("SEBotMa", QStringLiteral("Jos"));
    (new QVBoxLayout(PanelMargins))->addWidget(GBMargins);
    l2->addWidget(PanelMargins);
    l2->addStretch(1);

    PreviewPanel = new TChartPreviewPanel(m_printer.get(), this);
    auto *lay = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(Panel1);
    left->addWidget(Panel2, 1);
    lay->addLayout(left);
    lay->addWidget(PreviewPanel, 1);

    connect(BPrint, &QPushButton::clicked, this, [this] { PrintClick(); });
    connect(BSetupPrinter, &QPushButton::clicked, this, [this] { SetupClick(); });
    connect(BMargins, &QToolButton::toggled, this, [this](bool on) {
        PanelMargins->setVisible(on);
        BMargins->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
    });
    connect(RBLandscape, &QRadioButton::toggled, this, [this](bool landscape) {
        m_printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        RefreshPreview();
    });
    connect(CBProp, &QCheckBox::toggled, this, [this](bool on) {
        PreviewPanel->Proportional = on;
        RefreshPreview();
    });
    connect(CBPrinters, &QComboBox::currentIndexChanged, this, [this] { choosePrinter(); });
    fillPrinters();
    showMargins();
}

TChartPreview::~TChartPreview()
{
    // The preview draws through the printer: it goes first.
    delete PreviewPanel;
    PreviewPanel = nullptr;
}

QList<QWidget *> TChartPreview::OptionPanels() const
{
    return {GBDetail, BMargins, Orientation, PanelOptions, GBMargins, PanelMargins, Panel2};
}

void TChartPreview::fillPrinters()
{
    const QString current = CBPrinters->currentText();
    m_updating = true;
    CBPrinters->clear();
    CBPrinters->addItems(QPrinterInfo::availablePrinterNames());
    // Printing works without a print server: a PDF file is always offered.
    CBPrinters->addItem(PdfPrinterName());
    int at = CBPrinters->findText(current);
    if (at < 0)
        at = CBPrinters->findText(QPrinterInfo::defaultPrinterName());
    if (at < 0)
        at = CBPrinters->count() - 1;
    CBPrinters->setCurrentIndex(at);
    m_updating = false;
    choosePrinter();
}

void TChartPreview::choosePrinter()
{
    if (m_updating)
        return;
    const QString name = CBPrinters->currentText();
    const QPageLayout layout = m_printer->pageLayout();
    if (name == PdfPrinterName()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
    } else {
        m_printer->setOutputFormat(QPrinter::NativeFormat);
        m_printer->setPrinterName(name);
    }
    // Another printer keeps the page the user set up.
    m_printer->setPageLayout(layout);
    RefreshPreview();
}

void TChartPreview::applyMargins()
{
    if (m_updating)
        return;
    m_printer->setPageMargins(QMarginsF(SELeftMa->value(), SETopMa->value(), SERightMa->value(), SEBotMa->value()),
                              QPageLayout::Millimeter);
    RefreshPreview();
}

void TChartPreview::showMargins()
{
    m_updating = true;
    const QMarginsF m = m_printer->pageLayout().margins(QPageLayout::Millimeter);
    SELeftMa->setValue(qRound(m.left()));
    SETopMa->setValue(qRound(m.top()));
    SERightMa->setValue(qRound(m.right()));
    SEBotMa->setValue(qRound(m.bottom()));
    const bool landscape = m_printer->pageLayout().orientation() == QPageLayout::Landscape;
    (landscape ? RBLandscape : RBPortrait)->setChecked(true);
    m_updating = false;
}

void TChartPreview::AddChart(QChart *chart)
{
    UseProgramNumbers(chart);
    PreviewPanel->Panels << QPointer<QChart>(chart);
    RefreshPreview();
}

void TChartPreview::RefreshPreview()
{
    if (PreviewPanel)
        PreviewPanel->updatePreview();
}

void TChartPreview::ShowHandling()
{
    fillPrinters();
    showMargins();
}

void TChartPreview::PrintClick()
{
    if (CBPrinters->currentText() == PdfPrinterName()) {
        QString fileName = m_printer->outputFileName();
        if (fileName.isEmpty())
            fileName = QStringLiteral("Grafic.pdf");
        if (!AskSaveFileName(QStringLiteral("Fisiere PDF|*.pdf"), fileName))
            return;
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(fileName);
    }
    PreviewPanel->PaintCharts(m_printer.get());
}

void TChartPreview::SetupClick()
{
    bool accepted;
    if (PageSetupHook) {
        accepted = PageSetupHook(m_printer.get());
    } else {
        QPageSetupDialog dlg(m_printer.get(), window());
        accepted = dlg.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return;
    showMargins();
    RefreshPreview();
}

// ---------------------------------------------------------------- TFrmChartPrintPreview

TVexlTouchButton *ChartTouchButton(QWidget *parent, const char *name, const QString &caption, const QString &hint,
                                   int kind)
{
    auto *b = new TVexlTouchButton(parent, TVexlButtonKind(kind));
    b->setObjectName(QLatin1String(name));
    b->SetCaption(caption);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

int TitleButtonWidth(const TVexlTouchButton *b)
{
    // The glyph is one cell of the kind's picture (the print and mail kinds draw a 32-pixel icon).
    int glyph = 32;
    if (ImageLibrary && b->Kind() != mkCustom && b->Kind() != mkPrint && b->Kind() != mkMail)
        if (const QImage *img = ImageLibrary->BtnImg()->BtnGetImage(b->Kind()))
            glyph = img->width() / 3;
    QString text = b->text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    const int textWidth = QFontMetrics(b->font()).horizontalAdvance(text);
    // Room on both sides and between glyph and caption, as on the framework's other touch bars.
    return qMax(TitleButtonMinWidth, glyph + textWidth + 24);
}

void TakeParentColour(QWidget *w)
{
    if (!w || !w->parentWidget())
        return;
    w->setPalette(w->parentWidget()->palette());
    w->setAutoFillBackground(false);
}

TFrmChartWindow::TFrmChartWindow(QWidget *owner, const QString &name, const QString &title) : TVexlDBEditForm(owner)
{
    setObjectName(name);
    setWindowTitle(title);
    if (TitleBar())
        TitleBar()->SetCaption(title);
    SetDynamicWidth(true);
    resize(900, 640);
    PTitlu = new TVexlPaintedPanel(this);
    PTitlu->setObjectName(QStringLiteral("PTitlu"));
    pnl2 = new QLabel(PTitlu);
    pnl2->setObjectName(QStringLiteral("pnl2"));
    BClose = ChartTouchButton(PTitlu, "BClose", QStringLiteral("&e"), {}, mkClose);
    BClose->OnClick = [this] { close(); };
    PAll = new TVexlPanel(this);
    PAll->setObjectName(QStringLiteral("PAll"));
    DSBaza = new TVexlDataSource(this);
    DSBaza->setObjectName(QStringLiteral("DSBaza"));
}

void TFrmChartWindow::resizeEvent(QResizeEvent *event)
{
    TVexlDBEditForm::resizeEvent(event);
    layoutPanels();
}

bool TFrmChartWindow::eventFilter(QObject *watched, QEvent *event)
{
    const bool done = TVexlDBEditForm::eventFilter(watched, event);
    // The calculator strip opens and closes: the panels below it follow.
    if (watched == SComp.data() && event->type() == QEvent::Resize)
        layoutPanels();
    return done;
}

void TFrmChartWindow::layoutPanels()
{
    if (!PTitlu || !PAll)
        return;
    const QRect area = StackCalculatorStrip(ClientArea());
    const int w = area.width();
    PTitlu->setGeometry(area.left(), area.top(), w, TitleHeight);
    // The buttons from the right, close first, each as wide as its glyph and caption.
    int x = w - 4;
    for (TVexlTouchButton *b : QList<TVexlTouchButton *>{BClose} + TitleButtons) {
        const int bw = TitleButtonWidth(b);
        x -= bw + 4;
        b->setGeometry(x, 4, bw, TitleHeight - 8);
    }
    pnl2->setGeometry(8, 0, qMax(0, x - 16), TitleHeight);
    PAll->setGeometry(area.left(), area.top() + TitleHeight, w, qMax(0, area.height() - TitleHeight));
}

TFrmChartPrintPreview::TFrmChartPrintPreview(QWidget *owner)
    : TFrmChartWindow(owner, QStringLiteral("FrmChartPrintPreview"), QStringLiteral("Print preview"))
{
    BPrint = ChartTouchButton(PTitlu, "BPrint", QStringLiteral("Printare"), QStringLiteral("PRINTARE#lista"), mkPrint);
    BPrintSetup = ChartTouchButton(PTitlu, "BPrintSetup", QStringLiteral("Paginare"), QStringLiteral("Paginare"), mkFoaie);
    bRoteste = ChartTouchButton(PTitlu, "bRoteste", QStringLiteral("rot"), QStringLiteral("Roteste seriile"), mkGrafic);
    TitleButtons = {BPrint, BPrintSetup, bRoteste};

    // The preview form has no owner form: it lives hidden and lends its parts.
    FPrev = new TChartPreview(nullptr);
    BPrint->OnClick = [p = FPrev] { p->PrintClick(); };
    BPrintSetup->OnClick = [p = FPrev] { p->SetupClick(); };
    for (QWidget *w : FPrev->OptionPanels())
        TakeParentColour(w);
    FPrev->Panel2->setFrameShape(QFrame::NoFrame);
    layoutPanels();
}

TFrmChartPrintPreview::~TFrmChartPrintPreview()
{
    // Every borrowed part goes home before the preview form is freed, so none is freed twice.
    if (FPrev) {
        if (m_borrowed) {
            FPrev->Label1->setParent(FPrev->Panel1);
            FPrev->CBPrinters->setParent(FPrev->Panel1);
            FPrev->Panel2->setParent(FPrev);
            FPrev->PreviewPanel->setParent(FPrev);
        }
        delete FPrev;
        FPrev = nullptr;
    }
}

void TFrmChartPrintPreview::DoShow()
{
    TFrmChartWindow::DoShow();
    FPrev->ShowHandling();
    if (!m_borrowed) {
        m_borrowed = true;
        FPrev->Label1->setParent(PTitlu);
        FPrev->CBPrinters->setParent(PTitlu);
        FPrev->Panel2->setParent(PAll);
        FPrev->PreviewPanel->setParent(PAll);
        for (QWidget *w : {static_cast<QWidget *>(FPrev->Label1), static_cast<QWidget *>(FPrev->CBPrinters),
                           static_cast<QWidget *>(FPrev->Panel2), static_cast<QWidget *>(FPrev->PreviewPanel)})
            w->show();
    }
    layoutPanels();
    FPrev->RefreshPreview();
}

void TFrmChartPrintPreview::closeEvent(QCloseEvent *event)
{
    TFrmChartWindow::closeEvent(event);
    if (event->isAccepted() && FPrev) {
        FPrev->PreviewPanel->Panels.clear();
        FPrev->RefreshPreview();
    }
}

void TFrmChartPrintPreview::layoutPanels()
{
    TFrmChartWindow::layoutPanels();
    if (!m_borrowed)
        return;
    // The printer combo takes one third of the title.
    const int comboWidth = PTitlu->width() / 3;
    const int labelWidth = FPrev->Label1->sizeHint().width();
    FPrev->Label1->setGeometry(8, 14, labelWidth, 20);
    FPrev->CBPrinters->setGeometry(16 + labelWidth, 10, comboWidth, 28);
    const int side = qMin(220, PAll->width() / 2);
    FPrev->Panel2->setGeometry(0, 0, side, PAll->height());
    FPrev->PreviewPanel->setGeometry(side, 0, qMax(0, PAll->width() - side), PAll->height());
}

TFrmChartPrintPreview *NewChartPrintPreview() { return new TFrmChartPrintPreview(nullptr); }

// The meta-object code stays in this file: the installer leaves the file out of its start (LaterLibraries.cpp).
#include "moc_FrmChartPrintPreview.cpp"
