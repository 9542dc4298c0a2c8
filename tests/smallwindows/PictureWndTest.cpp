// The picture window: lists with arrows, JPEG scales that fit the screen and Ctrl + wheel, the
// missing file, collected colours and the question on closing, print placement and the modal calls.
#include "TestButtonPixels.h"
#include "TestEnterKey.h"
#include "DataSet.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "TestMessages.h"
#include "TestWheel.h"
#include "TextModules.h"
#include "VexlActiveControls.h"
#include "VexlButtons.h"
#include "VexlImageSource.h"
#include "VexlPanels.h"
#include "VexlPictureWnd.h"
#include "VexlScrollBox.h"
#include "VexlTitleBar.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class PictureWndTest : public ::testing::Test, protected MessageRecorder {
protected:
    static void SetUpTestSuite()
    {
        CreateImageLibrary();
        CreateTextModules();
    }
    void SetUp() override
    {
        GuiApplication = true;
        PictureScreenSize = [] { return QSize(1000, 800); };
        answer = mrYes;
        RecordMessages();
        QApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        PictureScreenSize = nullptr;
        PrintPictureHook = nullptr;
        StopRecordingMessages();
        GuiApplication = false;
    }
    QString jpeg(int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(QColor(20, 120, 200));
        const QString path = dir.filePath(QStringLiteral("poza_%1x%2.jpg").arg(w).arg(h));
        EXPECT_TRUE(img.save(path, "JPEG"));
        return path;
    }
    // A JPEG larger than the screen, open at half scale in its shown window.
    void showLargeJpeg(TFrmPoza &w)
    {
        w.FileName = jpeg(1900, 1400);
        ASSERT_TRUE(w.LoadPicture());
        ASSERT_EQ(JpegScaleIndex, 1);
        w.move(0, 0);
        w.show();
        QApplication::processEvents();
    }
    static QImage solid(int w, int h, QColor c)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(c);
        return img;
    }
    QTemporaryDir dir;
};

TEST_F(PictureWndTest, ListArrowsFollowThePosition)
{
    TFrmPoza w;
    w.SetImgList({{"a.png", solid(40, 30, Qt::red)}, {"b.png", solid(50, 30, Qt::green)}, {"c.png", solid(60, 30, Qt::blue)}});
    ASSERT_TRUE(w.LoadPicture());
    EXPECT_TRUE(w.PanelArrows->isVisibleTo(&w));
    EXPECT_FALSE(w.prevPict->isEnabled());
    EXPECT_TRUE(w.nextPict->isEnabled());
    w.nextPict->Click();
    EXPECT_EQ(w.CurrentImgIndex(), 1);
    EXPECT_TRUE(w.prevPict->isEnabled());
    w.nextPictClick();
    EXPECT_EQ(w.CurrentImgIndex(), 2);
    EXPECT_FALSE(w.nextPict->isEnabled());
    EXPECT_EQ(w.Picture().width(), 60);
    w.nextPictClick();
    EXPECT_EQ(w.CurrentImgIndex(), 2);
    w.prevPictClick();
    w.prevPictClick();
    w.prevPictClick();
    EXPECT_EQ(w.CurrentImgIndex(), 0);
    EXPECT_EQ(w.PanelMsg->Caption(), "Click Ctrl & Mouse to color...");

    TFrmPoza single;
    single.SetImgList({{"a.png", solid(10, 10, Qt::red)}});
    single.LoadPicture();
    EXPECT_FALSE(single.PanelArrows->isVisibleTo(&single));
    single.nextPictClick(); // nothing without more pictures
    EXPECT_EQ(single.CurrentImgIndex(), 0);
}

TEST_F(PictureWndTest, JpegOpensAtTheLargestScaleThatFits)
{
    TFrmPoza w;
    w.FileName = jpeg(1900, 1400);
    ASSERT_TRUE(w.LoadPicture());
    EXPECT_TRUE(w.IsJpeg());
    EXPECT_EQ(JpegScaleIndex, 1);
    EXPECT_EQ(w.Picture().size(), QSize(950, 700));
    EXPECT_LE(w.width(), 1000);
    EXPECT_LE(w.height(), 800);
    EXPECT_EQ(w.PanelMsg->Caption(), "CTRL+Scroll mouse pentru redimensionare");

    w.ZoomBy(120);
    EXPECT_EQ(JpegScaleIndex, 0);
    EXPECT_EQ(w.Picture().size(), QSize(1900, 1400));
    EXPECT_EQ(w.width(), 1000) << "clipped to the screen";
    EXPECT_EQ(w.height(), 800 - 40) << "taller than the screen: screen height - 40";
    w.ZoomBy(120);
    EXPECT_EQ(JpegScaleIndex, 0);
    for (int i = 0; i < 5; ++i)
        w.ZoomBy(-120);
    EXPECT_EQ(JpegScaleIndex, 3);
    EXPECT_EQ(w.Picture().width(), 1900 / 8);

    // A small picture opens at full size; a PNG never rescales.
    TFrmPoza small;
    small.FileName = jpeg(200, 100);
    small.LoadPicture();
    EXPECT_EQ(JpegScaleIndex, 0);
    TFrmPoza png;
    png.FileName = dir.filePath("p.png");
    solid(3000, 100, Qt::red).save(png.FileName);
    png.LoadPicture();
    EXPECT_FALSE(png.IsJpeg());
    png.ZoomBy(-120);
    EXPECT_EQ(png.Picture().width(), 3000);
    EXPECT_EQ(png.width(), 1000);
}

// Ctrl + wheel over the picture rescales a JPEG also when the picture is larger than its window and
// could still scroll; the wheel alone scrolls it, and over a PNG Ctrl + wheel is the box's again.
TEST_F(PictureWndTest, CtrlWheelOverThePictureRescalesAJpegThatScrolls)
{
    TFrmPoza w;
    ASSERT_NO_FATAL_FAILURE(showLargeJpeg(w));
    QScrollBar *bar = w.ScrollArea->verticalScrollBar();
    const auto overPicture = [&] { return w.ScrollArea->viewport()->mapToGlobal(w.ScrollArea->viewport()->rect().center()); };
    ASSERT_EQ(QApplication::widgetAt(overPicture()), w.Poza);

    // Up: full scale, clipped to the screen, so the picture now scrolls.
    EXPECT_NE(WheelNotchAt(overPicture(), 120, Qt::ControlModifier), nullptr);
    EXPECT_EQ(JpegScaleIndex, 0);
    EXPECT_EQ(w.Picture().size(), QSize(1900, 1400));
    QApplication::processEvents();
    ASSERT_GT(bar->maximum(), 0) << "the picture is larger than its window";

    // The wheel alone scrolls and keeps the scale.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_NE(WheelNotchAt(overPicture(), -120), nullptr);
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(JpegScaleIndex, 0);

    // Down with Ctrl, though the bar could still move a page: back to half scale.
    const int scrolled = bar->value();
    ASSERT_LT(scrolled, bar->maximum());
    EXPECT_EQ(WheelNotchAt(overPicture(), -120, Qt::ControlModifier), w.ScrollArea->viewport());
    EXPECT_EQ(JpegScaleIndex, 1);
    EXPECT_EQ(w.Picture().size(), QSize(950, 700));

    // Over a scroll bar too: up again, and the bar keeps its place.
    EXPECT_EQ(WheelNotchAt(overPicture(), 120, Qt::ControlModifier), w.ScrollArea->viewport());
    ASSERT_EQ(JpegScaleIndex, 0);
    QApplication::processEvents();
    QScrollBar *across = w.ScrollArea->horizontalScrollBar();
    ASSERT_TRUE(across->isVisible());
    const QPoint overBar = across->mapToGlobal(across->rect().center());
    ASSERT_EQ(QApplication::widgetAt(overBar), across);
    const int barAt = across->value();
    EXPECT_EQ(WheelNotchAt(overBar, -120, Qt::ControlModifier), across);
    EXPECT_EQ(JpegScaleIndex, 1);
    EXPECT_EQ(across->value(), barAt);

    // A PNG does not rescale: Ctrl + wheel is left to the box.
    TFrmPoza png;
    png.FileName = dir.filePath("wide.png");
    solid(3000, 2000, Qt::red).save(png.FileName);
    ASSERT_TRUE(png.LoadPicture());
    png.move(0, 0);
    png.show();
    w.hide();
    QApplication::processEvents();
    const QPoint at = png.ScrollArea->viewport()->mapToGlobal(png.ScrollArea->viewport()->rect().center());
    ASSERT_EQ(QApplication::widgetAt(at), png.Poza);
    WheelNotchAt(at, -120, Qt::ControlModifier);
    EXPECT_EQ(png.Picture().width(), 3000);
}

// A fine wheel or a touch pad turns a notch in parts: the picture rescales once for every whole notch
// (120), not once for every part.
TEST_F(PictureWndTest, CtrlWheelInPartsRescalesOncePerNotch)
{
    TFrmPoza w;
    ASSERT_NO_FATAL_FAILURE(showLargeJpeg(w));
    const auto overPicture = [&] { return w.ScrollArea->viewport()->mapToGlobal(QPoint(5, 5)); };
    ASSERT_EQ(QApplication::widgetAt(overPicture()), w.Poza);
    QStringList scales;
    for (int i = 0; i < 8; ++i) {
        WheelNotchAt(overPicture(), -15, Qt::ControlModifier);
        scales << QString::number(JpegScaleIndex);
    }
    EXPECT_EQ(scales.join(QLatin1Char(' ')), QStringLiteral("1 1 1 1 1 1 1 2")) << "one notch down";
    EXPECT_EQ(w.Picture().size(), QSize(475, 350));
    // Three parts of 40 up: back to half scale at the third.
    scales.clear();
    for (int i = 0; i < 3; ++i) {
        WheelNotchAt(overPicture(), 40, Qt::ControlModifier);
        scales << QString::number(JpegScaleIndex);
    }
    EXPECT_EQ(scales.join(QLatin1Char(' ')), QStringLiteral("2 2 1"));
}

TEST_F(PictureWndTest, MissingFileIsToldWithItsPath)
{
    TFrmPoza w;
    w.FileName = dir.filePath("lipsa\\poza.jpg");
    EXPECT_FALSE(w.LoadPicture());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(shown[0].type, mtError);
    EXPECT_TRUE(messages[0].contains("Nu gasesc fisierul"));
    EXPECT_TRUE(messages[0].contains("lipsa\\\\poza.jpg"));
    EXPECT_TRUE(w.Picture().isNull());

    // A file that is no picture fails without a message.
    TFrmPoza bad;
    bad.FileName = dir.filePath("rau.png");
    QFile f(bad.FileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    EXPECT_FALSE(bad.LoadPicture());
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(PictureWndTest, CollectedColoursAndTheQuestionOnClosing)
{
    auto w = std::make_unique<TFrmPoza>();
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(QColor(0x11, 0x22, 0x33));
    img.setPixelColor(5, 5, QColor(0xAA, 0xBB, 0xCC));
    w->SetImgList({{"x.png", img}});
    w->LoadPicture();
    w->PickColorAt(QPoint(1, 1));
    w->PickColorAt(QPoint(5, 5));
    w->PickColorAt(QPoint(50, 50)); // outside the picture: nothing
    EXPECT_EQ(w->MsgMemo->toPlainText(), "$332211\n$CCBBAA");
    EXPECT_EQ(w->Color(), 0xCCBBAA);

    // A click on the first line takes its colour; a line that is no colour changes nothing.
    QTextCursor c(w->MsgMemo->document()->findBlockByNumber(0));
    w->MsgMemo->setTextCursor(c);
    w->MsgMemoClick();
    EXPECT_EQ(w->Color(), 0x332211);

    w->show();
    w->reject();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(shown[0].type, mtConfirmation);
    EXPECT_EQ(QApplication::clipboard()->text(), "$332211\n$CCBBAA");

    // Already copied: no question.
    auto again = std::make_unique<TFrmPoza>();
    again->MsgMemo->setPlainText("$010203");
    again->BCopyClick();
    again->show();
    again->reject();
    EXPECT_EQ(messages.size(), 1);
    // Answered No: the clipboard keeps what it had.
    answer = mrNo;
    auto no = std::make_unique<TFrmPoza>();
    no->MsgMemo->setPlainText("$0A0B0C");
    no->show();
    no->reject();
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(QApplication::clipboard()->text(), "$010203");
}

TEST_F(PictureWndTest, PrintedPlacementKeepsTheAspect)
{
    struct Case {
        QSize picture, page;
        QRect expected;
    } cases[] = {
        {{100, 200}, {1000, 1400}, {0, 0, 700, 1400}},  // small and tall: to the page height
        {{200, 100}, {1000, 1400}, {0, 0, 1000, 500}},  // small and wide: to the page width
        {{2000, 1000}, {1000, 1400}, {0, 0, 1000, 500}}, // too wide: reduced to the width
        {{500, 3000}, {1000, 1400}, {0, 0, 233, 1400}},  // too tall: reduced to the height
        {{1000, 1400}, {1000, 1400}, {0, 0, 1000, 1400}},
        {{0, 10}, {1000, 1400}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PrintedPictureRect(c.picture, c.page), c.expected) << c.picture.width() << "x" << c.picture.height();

    TFrmPoza w;
    w.SetImgList({{"x.png", solid(30, 30, Qt::red)}});
    w.LoadPicture();
    QSize printed;
    PrintPictureHook = [&](const QImage &img) { printed = img.size(); };
    w.BPrint->Click();
    EXPECT_EQ(printed, QSize(30, 30));
}

// Enter typed into the window's controls prints nothing and leaves the window open: none of its
// buttons stands in as a default.
TEST_F(PictureWndTest, EnterInTheWindowPrintsNothing)
{
    TFrmPoza w;
    w.SetImgList({{"x.png", solid(30, 30, Qt::red)}});
    w.LoadPicture();
    int printed = 0;
    PrintPictureHook = [&](const QImage &) { ++printed; };
    w.show();
    QApplication::processEvents();
    for (QWidget *body : {static_cast<QWidget *>(w.ScrollArea), static_cast<QWidget *>(w.MsgMemo)}) {
        SCOPED_TRACE(body->metaObject()->className());
        if (!body->isVisible())
            continue; // the colours' memo shows once a colour is picked
        const TEnterTyped typed = TypeEnterInto(body);
        ASSERT_TRUE(typed.focused == body || body->isAncestorOf(typed.focused));
        EXPECT_EQ(printed, 0);
        EXPECT_TRUE(typed.opened.isEmpty()) << typed.opened.join(',').toStdString();
        EXPECT_TRUE(w.isVisible());
    }
}

TEST_F(PictureWndTest, ModalCallsShowAndFree)
{
    QString caption;
    bool arrows = true;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(PozaWindow);
        caption = PozaWindow->TitleBar()->Caption();
        arrows = PozaWindow->PanelArrows->isVisible();
        const QString out = QStringLiteral(VX_SCREENSHOT_DIR);
        QDir().mkpath(out);
        const QImage shot = PozaWindow->grab().toImage();
        EXPECT_TRUE(shot.save(out + "/PictureWindow.png"));
        // The status text stands whole inside its panel; the two small buttons draw their glyphs.
        const QFontMetrics fm(PozaWindow->PanelMsg->font());
        const QRect need = fm.boundingRect(PozaWindow->PanelMsg->rect().adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap,
                                           PozaWindow->PanelMsg->Caption());
        EXPECT_TRUE(PozaWindow->PanelMsg->rect().contains(need)) << need.width() << "x" << need.height();
        for (TVexlTouchButton *b : {PozaWindow->BPrint, PozaWindow->BClose})
            EXPECT_TRUE(ButtonPixels::DrawsGlyph(b)) << b->objectName().toStdString();
        EXPECT_FALSE(ButtonPixels::SameGlyph(PozaWindow->BPrint, PozaWindow->BClose));
        PozaWindow->BClose->Click();
    });
    ShowPicture(jpeg(300, 200), QString(), "Poza articol", nullptr);
    EXPECT_EQ(caption, "Poza articol");
    EXPECT_FALSE(arrows);
    EXPECT_TRUE(PozaWindow.isNull());

    bool memo = false, print = true;
    QTimer::singleShot(0, [&] {
        caption = PozaWindow->Caption();
        memo = PozaWindow->MsgMemo->isVisible();
        print = PozaWindow->BPrint->isVisible();
        PozaWindow->reject();
    });
    PickScreenColor();
    EXPECT_EQ(caption, "Pick color: Ctrl Mouse!");
    EXPECT_TRUE(memo);
    EXPECT_FALSE(print);
}

TEST_F(PictureWndTest, PictureFromABlobField)
{
    TVexlMemTable table;
    TFieldDef def;
    def.name = "POZA";
    def.type = TFieldType::Blob;
    table.FieldDefs.append(def);
    table.CreateDataSet();
    table.Append();
    TVexlField *field = table.FieldByName("POZA");

    // A null blob: the file is read instead.
    TFrmPoza fromFile;
    fromFile.BlobField = field;
    fromFile.FileName = jpeg(40, 20);
    ASSERT_TRUE(fromFile.LoadPicture());
    EXPECT_EQ(fromFile.Picture().size(), QSize(40, 20));

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    solid(33, 17, Qt::magenta).save(&buffer, "PNG");
    field->SetValue(png);
    table.Post();
    TFrmPoza w;
    w.BlobField = field;
    w.FileName = dir.filePath("nu-exista.png");
    ASSERT_TRUE(w.LoadPicture());
    EXPECT_EQ(w.Picture().size(), QSize(33, 17));
    EXPECT_FALSE(w.IsJpeg());
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
