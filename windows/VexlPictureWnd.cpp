/*
 * Shows a picture in a modal window sized to the screen, with paging, printing and JPEG zoom, and
 * also serves as a colour picker over a screen shot. LoadPicture takes the picture from the list,
 * the database field or a file and hands it to ShowImage, whose FPicture is what sizing, colour
 * picking and printing read. The bytes of a JPEG stay in FJpegData, so that every zoom step
 * decodes them afresh at the scale in the global JpegScaleIndex. ShowPicture and PickColors each
 * create a window, run it until it closes and delete it.
 */
#include "VexlPictureWnd.h"

#include "AskFileName.h"
#include "DataSet.h"
#include "MessageDialog.h"
#include "OpenFiles.h"
#include "StringRoutines.h"
#include "TextModules.h"
#include "VexlActiveControls.h"
#include "VexlButtons.h"
#include "VexlPanels.h"
#include "VexlScrollBox.h"
#include "VexlTitleBar.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QWheelEvent>

#ifdef VX_HAVE_PRINTSUPPORT
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#endif

// When set, it replaces the primary screen's size in every fitting decision.
std::function<QSize()> PictureScreenSize;
std::function<void(const QImage &picture)> PrintPictureHook;
QPointer<TFrmPoza> PozaWindow;
// The power of two a JPEG is divided by: 0 to 3 stand for full, half, quarter and eighth size. It
// is shared by all picture windows, so ShowPicture resets it.
int JpegScaleIndex = 0;

namespace {

const QString JpegZoomText = QStringLiteral("CTRL+Scroll mouse pentru redimensionare");
const QString PickText = QStringLiteral("Click Ctrl & Mouse to color...");
constexpr int PDocHeight = 40;

QSize ScreenSize()
{
    if (PictureScreenSize)
        return PictureScreenSize();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry().size();
    return QSize(1024, 768);
}

// FF D8 is the marker that opens a JPEG. The size test keeps both indexes inside the data, and
// uchar is needed because a signed char would never equal 0xFF.
bool LooksLikeJpeg(const QByteArray &data) { return data.size() > 2 && uchar(data[0]) == 0xFF && uchar(data[1]) == 0xD8; }

// Six digits with the top byte masked off: 255 becomes "$0000FF".
QString ColorCode(TColor color) { return QStringLiteral("$") + QStringLiteral("%1").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper(); }

} // namespace

// Fits the picture to the page in its own proportions. One smaller than the page both ways is
// first stretched along its longer side, then any side still too long is cut back. For 100 x 100
// on a page of 1000 x 800, the first step gives 1000 x 1000 and the last one 800 x 800. An empty
// picture or page gives an empty rectangle.
QRect PrintedPictureRect(const QSize &picture, const QSize &page)
{
    if (picture.isEmpty() || page.isEmpty())
        return QRect();
    double w = picture.width(), h = picture.height();
    if (w < page.width() && h < page.height()) {
        if (h > w) {
            // The width is worked out before the height is overwritten, since the ratio needs the
            // old height; the branches below keep the same order for their own side.
            w = w * page.height() / h;
            h = page.height();
        } else {
            h = h * page.width() / w;
            w = page.width();
        }
    }
    if (w > page.width()) {
        h = h * page.width() / w;
        w = page.width();
    }
    if (h > page.height()) {
        w = w * page.height() / h;
        h = page.height();
    }
    return QRect(0, 0, int(w), int(h)); // whole printer pixels
}

TFrmPoza::TFrmPoza(QWidget *owner) : TVexlTitleForm(owner)
{
    setObjectName(QStringLiteral("FrmPoza"));
    SetVisibleLabelInfo(false);

    ScrollArea = new TVexlScrollBox(this);
    ScrollArea->setObjectName(QStringLiteral("ScrollArea"));
    Poza = new QLabel;
    Poza->setObjectName(QStringLiteral("Poza"));
    Poza->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Poza->installEventFilter(this);
    ScrollArea->setWidget(Poza);
    // The label keeps the picture's size and the box scrolls over it; a stretched label would no
    // longer match the picture point for point.
    ScrollArea->setWidgetResizable(false);
    // Ctrl + wheel over the picture or the box's scroll bars rescales it before a scroll bar takes it
    // as a page.
    for (QWidget *w : {ScrollArea->viewport(), static_cast<QWidget *>(ScrollArea->verticalScrollBar()),
                       static_cast<QWidget *>(ScrollArea->horizontalScrollBar())})
        w->installEventFilter(this);

    PDoc = new TVexlPanel(this);
    PDoc->setObjectName(QStringLiteral("PDoc"));
    PDoc->SetCaption(PickText);
    const auto glass = [this](QWidget *parent, const char *name, const char *caption) {
        auto *b = new TVexlGlassButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->SetCaption(QString::fromLatin1(caption));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    BPick = glass(PDoc, "BPick", "Capture#screen");
    BCopy = glass(PDoc, "BCopy", "To#clipboard");
    BOpen = glass(PDoc, "BOpen", "Open#image");
    PanelArrows = new TVexlPanel(PDoc);
    PanelArrows->setObjectName(QStringLiteral("PanelArrows"));
    prevPict = glass(PanelArrows, "prevPict", "<");
    prevPict->setToolTip(QStringLiteral("Imaginea anterioara"));
    nextPict = glass(PanelArrows, "nextPict", ">");
    nextPict->setToolTip(QStringLiteral("Imaginea urmatoare"));
    PanelMsg = new TVexlPanel(PDoc);
    PanelMsg->setObjectName(QStringLiteral("PanelMsg"));
    PanelMsg->SetCaption(PickText);
    Panel9 = new TVexlPanel(PDoc);
    Panel9->setObjectName(QStringLiteral("Panel9"));
    // The printer and the exit glyphs say what the two small buttons do; their letters stay as
    // shortcuts (Alt+L, Alt+E) without covering the glyphs.
    BPrint = new TVexlTouchButton(Panel9, mkPrint);
    BPrint->setObjectName(QStringLiteral("BPrint"));
    BPrint->SetCaption(QStringLiteral("&L"));
    BPrint->SetCaptionVisible(false);
    BPrint->SetModalResult(mrNone);
    BPrint->setToolTip(QStringLiteral("Listare"));
    BClose = new TVexlTouchButton(Panel9, mkExit);
    BClose->setObjectName(QStringLiteral("BClose"));
    BClose->SetCaption(QStringLiteral("&E"));
    BClose->SetCaptionVisible(false);
    BClose->SetModalResult(mrNone);
    BClose->setToolTip(QStringLiteral("Iesire"));

    MsgMemo = new TVexlActiveMemo(this);
    MsgMemo->setObjectName(QStringLiteral("MsgMemo"));
    MsgMemo->FaraAddWiz = true;
    MsgMemo->viewport()->installEventFilter(this);

    // Picking colours only.
    for (QWidget *w : {static_cast<QWidget *>(BPick), static_cast<QWidget *>(BCopy), static_cast<QWidget *>(BOpen),
                       static_cast<QWidget *>(MsgMemo)})
        w->hide();
    PanelArrows->hide();

    BPick->OnClick = [this] { BPickClick(); };
    BCopy->OnClick = [this] { BCopyClick(); };
    BOpen->OnClick = [this] { BOpenClick(); };
    nextPict->OnClick = [this] { nextPictClick(); };
    prevPict->OnClick = [this] { prevPictClick(); };
    BPrint->OnClick = [this] { BPrintClick(); };
    BClose->OnClick = [this] { reject(); };
    // The size comes last because resizeEvent lays out the parts, and they must all exist by then.
    resize(400, 300);
}

TFrmPoza::~TFrmPoza() = default;

void TFrmPoza::LayoutParts()
{
    const QRect area = ClientArea();
    const int pdocHeight = PDocHeight;
    // isVisibleTo answers correctly even before the window itself is shown, when isVisible would
    // still be false for every part.
    const int memoWidth = MsgMemo->isVisibleTo(this) ? 90 : 0;
    ScrollArea->setGeometry(area.left(), area.top(), area.width() - memoWidth, area.height() - pdocHeight);
    if (memoWidth)
        MsgMemo->setGeometry(area.right() + 1 - memoWidth, area.top(), memoWidth, area.height() - pdocHeight);
    PDoc->setGeometry(area.left(), area.bottom() + 1 - pdocHeight, area.width(), pdocHeight);
    // x runs from left to right and hidden parts take no room: three visible buttons bring it to
    // 218, and the arrows after them to 292.
    int x = 2;
    for (QWidget *b : {static_cast<QWidget *>(BPick), static_cast<QWidget *>(BCopy), static_cast<QWidget *>(BOpen)})
        if (b->isVisibleTo(this)) {
            b->setGeometry(x, 3, 70, 34);
            x += 72;
        }
    if (PanelArrows->isVisibleTo(this)) {
        PanelArrows->setGeometry(x, 0, 72, pdocHeight);
        prevPict->setGeometry(2, 4, 32, 32);
        nextPict->setGeometry(38, 4, 32, 32);
        x += 74;
    }
    const int right = PDoc->width() - 92;
    Panel9->setGeometry(right, 0, 92, pdocHeight);
    BPrint->setGeometry(2, 4, 42, 32);
    BClose->setGeometry(46, 4, 42, 32);
    // The message gets what is left between the two groups, and no width at all when a narrow
    // window makes them meet.
    PanelMsg->setGeometry(x, 0, qMax(0, right - x), pdocHeight);
}

void TFrmPoza::resizeEvent(QResizeEvent *event)
{
    TVexlTitleForm::resizeEvent(event);
    LayoutParts();
}

void TFrmPoza::SetImgList(const QList<TPictureEntry> &list)
{
    imgList = list;
    // -1 means there is no list, and LoadPicture then turns to the field or the file name.
    currentImgIndex = list.isEmpty() ? -1 : 0;
}

void TFrmPoza::UpdateArrows()
{
    const bool arrows = currentImgIndex >= 0 && imgList.size() > 1;
    PanelArrows->setVisible(arrows);
    if (arrows) {
        prevPict->setEnabled(currentImgIndex > 0);
        nextPict->setEnabled(currentImgIndex < imgList.size() - 1);
    }
    // Showing or hiding the arrows shifts what stands to their right, so the layout follows.
    LayoutParts();
}

void TFrmPoza::ShowImage(const QImage &image)
{
    FPicture = image;
    Poza->setPixmap(QPixmap::fromImage(image));
    // With the label exactly as large as the picture, a mouse position on it is also a pixel
    // position in FPicture.
    Poza->resize(image.size());
}

bool TFrmPoza::DecodeJpeg()
{
    QBuffer buffer(&FJpegData);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // The size is read from the header before any decoding, so that the scaled size can be set in
    // time.
    const QSize full = reader.size();
    // Index 2 divides by 4, so 4000 x 3000 is decoded as 1000 x 750. A side that would round down
    // to 0 is held at 1 below.
    const int divisor = 1 << qBound(0, JpegScaleIndex, 3);
    if (full.isValid())
        reader.setScaledSize(QSize(qMax(1, full.width() / divisor), qMax(1, full.height() / divisor)));
    const QImage image = reader.read();
    // A failed decode leaves the picture shown before untouched.
    if (image.isNull())
        return false;
    ShowImage(image.convertToFormat(QImage::Format_RGB32));
    return true;
}

bool TFrmPoza::LoadPicture()
{
    QString fileName = FileName;
    QImage entryPicture;
    // A list entry takes the place of FileName, and a picture already held in the entry is used
    // before its file.
    if (currentImgIndex >= 0 && currentImgIndex < imgList.size()) {
        entryPicture = imgList.at(currentImgIndex).Picture;
        fileName = imgList.at(currentImgIndex).FileName;
    }
    // Done before loading, so that the user can page on from an entry that cannot be read.
    UpdateArrows();

    // The old JPEG is forgotten first; otherwise a failed load would leave the wheel zooming the
    // previous picture.
    FIsJpeg = false;
    FJpegData.clear();
    QByteArray data;
    if (!entryPicture.isNull()) {
        ShowImage(entryPicture);
    } else {
        // The field counts only when there is no list; an empty field falls back to the file.
        if (currentImgIndex < 0 && BlobField && !BlobField->IsNull()) {
            data = BlobField->AsBytes();
        } else {
            QFile file(fileName);
            if (!QFileInfo::exists(fileName) || !file.open(QIODevice::ReadOnly)) {
                QString shown = fileName;
                shown.replace(QLatin1String("\\"), QLatin1String("\\\\"));
                MessageDialog(FormatText(ModuleText(MLCtrl32, "mlNuGasescFisieruls"), {shown}), QString(), mtError,
                              btn(mbOK), mbOK);
                return false;
            }
            data = file.readAll();
        }
        // The content decides, not the extension, so a JPEG under another name can be zoomed too.
        FIsJpeg = LooksLikeJpeg(data);
        if (FIsJpeg) {
            FJpegData = data;
            if (!DecodeJpeg())
                return false;
        } else {
            QImage image;
            if (!image.loadFromData(data))
                return false;
            ShowImage(image);
        }
    }
    PanelMsg->SetCaption(FIsJpeg ? JpegZoomText : PickText);

    // The largest scale that fits the screen; other pictures are sized once.
    if (FIsJpeg) {
        // Goes down from full size until the window's width fits. On a screen 1920 wide, a picture
        // 5000 wide fails at 5000 and 2500 and stops at 1250, index 2.
        for (JpegScaleIndex = 0; JpegScaleIndex <= 3; ++JpegScaleIndex) {
            DecodeJpeg();
            if (SizeToPicture())
                break;
        }
        // When no scale fits, the loop leaves 4, while the picture on show was decoded at 3.
        JpegScaleIndex = qMin(JpegScaleIndex, 3);
    } else {
        SizeToPicture();
    }
    return true;
}

// Sizes the window to the picture plus frame, title, button bar and 20 spare pixels. The result
// speaks for the width alone: a window that is too tall is cut to the screen height less 40 and
// still counts as fitting. With a title of 30 and no frame, a picture 1200 high needs 1290, so on
// a screen 1080 high it gets 1040 and scrolls.
bool TFrmPoza::SizeToPicture()
{
    const int border = DrawsFrame() ? FrameWidth : 0;
    const int titleHeight = TitleBar() && VisibleTitleBar() ? TitleBar()->height() : 0;
    int w = 2 * border + FPicture.width() + 20;
    int h = 2 * border + FPicture.height() + PDocHeight + titleHeight + 20;
    const QSize screen = ScreenSize();
    bool fits = true;
    if (w > screen.width()) {
        w = screen.width();
        fits = false;
    }
    if (h > screen.height())
        h = screen.height() - 40;
    resize(w, h);
    return fits;
}

void TFrmPoza::nextPictClick()
{
    // Also stops when there is no list, where the index is -1.
    if (currentImgIndex < 0 || currentImgIndex >= imgList.size() - 1)
        return;
    ++currentImgIndex;
    LoadPicture();
}

void TFrmPoza::prevPictClick()
{
    if (currentImgIndex <= 0)
        return;
    --currentImgIndex;
    LoadPicture();
}

void TFrmPoza::ZoomBy(int wheelDelta)
{
    if (!FIsJpeg)
        return;
    // Turning the wheel up lowers the divisor and so enlarges the picture. At either end the
    // method returns without decoding again.
    if (wheelDelta > 0 && JpegScaleIndex > 0)
        --JpegScaleIndex;
    else if (wheelDelta < 0 && JpegScaleIndex < 3)
        ++JpegScaleIndex;
    else
        return;
    DecodeJpeg();
    SizeToPicture();
}

void TFrmPoza::WheelZoom(int angleDelta)
{
    constexpr int notch = 120;
    // Fine wheels and touchpads send parts of a notch, so these add up until 120 is reached: three
    // events of 40 make one step, and one of 240 makes two. What remains waits for the next event,
    // and turning back cancels it.
    FWheelRest += angleDelta;
    while (qAbs(FWheelRest) >= notch) {
        const int step = FWheelRest > 0 ? notch : -notch;
        FWheelRest -= step;
        ZoomBy(step);
    }
}

void TFrmPoza::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        WheelZoom(event->angleDelta().y());
        event->accept();
        return;
    }
    TVexlTitleForm::wheelEvent(event);
}

void TFrmPoza::PickColorAt(const QPoint &picturePoint)
{
    // A click outside the picture picks nothing.
    if (!FPicture.valid(picturePoint))
        return;
    const TColor color = FromQColor(FPicture.pixelColor(picturePoint));
    SetColor(color);
    // The memo collects one code per line, in the form that MsgMemoClick reads back.
    MsgMemo->appendPlainText(ColorCode(color));
}

void TFrmPoza::MsgMemoClick()
{
    try {
        // The press has already moved the text cursor, so at the release its block is the clicked
        // line.
        const QString line = MsgMemo->textCursor().block().text().trimmed();
        if (!line.isEmpty())
            SetColor(TextToColor(line));
    } catch (...) {
        // a line that is no colour changes nothing
    }
}

void TFrmPoza::BCopyClick() { QApplication::clipboard()->setText(MsgMemo->toPlainText()); }

void TFrmPoza::AskCopyColors()
{
    const QString colors = MsgMemo->toPlainText();
    // Nothing is asked when no colour was picked or the clipboard already holds this very list, as
    // it does after BCopyClick.
    if (colors.isEmpty() || QApplication::clipboard()->text() == colors)
        return;
    if (MessageDialog(ModuleText(MLCtrl32, "mlCopyColorsToClipboard"), QString(), mtConfirmation, mbYesNo, mbYes) ==
        mrYes)
        BCopyClick();
}

void TFrmPoza::done(int result)
{
    if (!FAsked) {
        // Set before the question, so that a second call while it is still open does not ask
        // again.
        FAsked = true;
        AskCopyColors();
    }
    TVexlTitleForm::done(result);
}

bool TFrmPoza::eventFilter(QObject *watched, QEvent *event)
{
    if (ScrollArea && event->type() == QEvent::Wheel &&
        (watched == ScrollArea->viewport() || watched == ScrollArea->verticalScrollBar() ||
         watched == ScrollArea->horizontalScrollBar())) {
        auto *we = static_cast<QWheelEvent *>(event);
        // Without Ctrl, or when the picture is no JPEG, the event goes on and scrolls as usual.
        if ((we->modifiers() & Qt::ControlModifier) && FIsJpeg) {
            WheelZoom(we->angleDelta().y());
            we->accept();
            // Returning true keeps the box from scrolling on the same wheel turn.
            return true;
        }
    } else if (watched == Poza && event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->modifiers() & Qt::ControlModifier) {
            PickColorAt(me->position().toPoint());
            return true;
        }
    } else if (MsgMemo && watched == MsgMemo->viewport()) {
        // Neither branch returns, so the memo still handles the click itself and its text can be
        // selected as usual.
        if (event->type() == QEvent::MouseButtonRelease)
            MsgMemoClick();
        else if (event->type() == QEvent::MouseButtonDblClick)
            BCopyClick();
    }
    return TVexlTitleForm::eventFilter(watched, event);
}

void TFrmPoza::BPickClick()
{
    QImage desktop;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        desktop = screen->grabWindow(0).toImage();
    // Without a screen or a usable shot, the current picture stays.
    if (desktop.isNull())
        return;
    // The shot replaces any JPEG; with the old bytes still active, the next wheel zoom would bring
    // that picture back.
    FIsJpeg = false;
    FJpegData.clear();
    ShowImage(desktop.convertToFormat(QImage::Format_RGB32));
}

void TFrmPoza::BOpenClick()
{
    QString name = FileName;
    if (!AskOpenFileName(QStringLiteral("Imagini|*.bmp;*.jpg;*.jpeg;*.png;*.gif|Toate|*.*"), name))
        return;
    QImage image;
    if (!image.load(name)) {
        MessageDialog(FormatText(ModuleText(Ml, "mlNuPotIncarcaSFormatNecunoscut"), {name}), QString(), mtError,
                      btn(mbCancel), mbCancel);
        return;
    }
    // The window's state changes only after the file has been decoded, so a failed open leaves
    // name and picture as they were.
    FileName = name;
    FIsJpeg = false;
    FJpegData.clear();
    ShowImage(image);
}

void TFrmPoza::BPrintClick()
{
    if (FPicture.isNull())
        return;
    // A set hook takes over the whole job, and no printer dialog appears.
    if (PrintPictureHook) {
        PrintPictureHook(FPicture);
        return;
    }
#ifdef VX_HAVE_PRINTSUPPORT
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter(&printer);
    // The printable area in printer pixels. Its size alone is passed on, because the painter's
    // origin already lies at that area's corner.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    painter.drawImage(PrintedPictureRect(FPicture.size(), page.size()), FPicture);
#endif
}

void TFrmPoza::PrepareColorPicking()
{
    for (QWidget *w : {static_cast<QWidget *>(BPick), static_cast<QWidget *>(BCopy), static_cast<QWidget *>(BOpen),
                       static_cast<QWidget *>(MsgMemo)})
        w->show();
    BPrint->hide();
    SetCaption(QStringLiteral("Pick color: Ctrl Mouse!"));
    if (TitleBar())
        TitleBar()->SetCaption(Caption());
    // The parts shown above were hidden when last laid out, so they have no places yet.
    LayoutParts();
}

void ShowPicture(const QString &FileName, const QString &, const QString &Caption, TVexlField *BlobField,
                 const QList<TPictureEntry> &List)
{
    TFrmPoza *window = nullptr;
    try {
        window = new TFrmPoza(nullptr);
        PozaWindow = window;
        // The index outlives each window, so the zoom left by the previous one is cleared.
        JpegScaleIndex = 0;
        window->FileName = FileName;
        window->BlobField = BlobField;
        if (!List.isEmpty())
            window->SetImgList(List);
        window->SetCaption(Caption);
        if (window->TitleBar())
            window->TitleBar()->SetCaption(Caption);
        window->LoadPicture(); // a missing picture is told, and the window shows empty
        // Blocks until the window closes, so the field passed in has to live until then.
        window->exec();
    } catch (...) {
        // the picture window never lets a failure through
    }
    // Reached after a failure too; the pointer is then either null or a window to be removed.
    // PozaWindow clears itself, being a QPointer.
    delete window;
}

void ShowPictureOrBlob(const QString &file, const QString &ext, const QString &caption, const QByteArray &blob)
{
    if (blob.isEmpty()) {
        ShowPicture(file, QString(), caption, nullptr);
        return;
    }
    // A picture held in memory is shown from a private copy that goes with the window.
    QTemporaryDir dir;
    if (!dir.isValid())
        return;
    const QString path = dir.filePath(QStringLiteral("picture.") + ext.toLower());
    QSaveFile out(path);
    // QSaveFile puts the file under its name at commit, so without that call ShowPicture would
    // find nothing at this path. A short write gives up before it.
    if (!out.open(QIODevice::WriteOnly) || out.write(blob) != blob.size() || !out.commit())
        return;
    // Returns once the window is closed; the folder and the copy go after that, when dir leaves
    // scope.
    ShowPicture(path, QString(), caption, nullptr);
}

void InstallPictureWindow()
{
    // The present hooks are read first and one is replaced, so the others keep their values.
    TOpenHooks hooks = OpenHooks();
    hooks.ShowPicture = ShowPictureOrBlob;
    SetOpenHooks(hooks);
}

void PickScreenColor() { TFrmPoza::PickColors(); }

void TFrmPoza::PickColors()
{
    auto *window = new TFrmPoza(nullptr);
    PozaWindow = window;
    window->PrepareColorPicking();
    // The screen is taken while this window is still hidden, so it does not appear in its own
    // shot.
    window->BPickClick();
    window->SizeToPicture();
    window->setWindowState(Qt::WindowMaximized);
    window->exec();
    delete window;
}

// The meta-object code stays in this file: the installer leaves the file out of its start (LaterLibraries.cpp).
#include "moc_VexlPictureWnd.cpp"
