// Painting of every button class in every state. Each render is checked by a few pixels that prove
// the state is drawn (never against an exact picture) and saved as PNG for a person to look at.
#include "TestPixels.h"
#include "TextModules.h"
#include "VexlButtons.h"
#include "VexlDrawText.h"
#include "VexlImageSource.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
enum class State { Normal, Hot, Pressed, Disabled, Focused };
const char *StateName(State s)
{
    switch (s) {
    case State::Normal: return "normal";
    case State::Hot: return "hot";
    case State::Pressed: return "pressed";
    case State::Disabled: return "disabled";
    case State::Focused: return "focused";
    }
    return "";
}
const State AllStates[] = {State::Normal, State::Hot, State::Pressed, State::Disabled, State::Focused};

int Saturation(const QColor &c)
{
    return qMax(c.red(), qMax(c.green(), c.blue())) - qMin(c.red(), qMin(c.green(), c.blue()));
}

int Luma(const QColor &c) { return (c.red() * 3 + c.green() * 6 + c.blue()) / 10; }

int CountPixels(const QImage &img, const QRect &area, const std::function<bool(const QColor &)> &test)
{
    int n = 0;
    const QRect r = area.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += test(img.pixelColor(x, y));
    return n;
}

bool NearlyBlack(const QColor &c) { return c.red() < 70 && c.green() < 70 && c.blue() < 70; }
bool Reddish(const QColor &c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; }
bool Colourful(const QColor &c) { return Saturation(c) > 60; }

class ButtonPaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateTextModules();
        CreateImageLibrary();
        host = new QWidget;
        host->resize(400, 200);
        QPalette pal = host->palette();
        pal.setColor(QPalette::Window, QColor(0xd0, 0xd0, 0xd0));
        pal.setColor(QPalette::ButtonText, Qt::black);
        host->setPalette(pal);
        QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
    }
    void TearDown() override
    {
        delete host;
        FreeImageLibrary();
    }

    // Puts the button into the state, renders it, saves the render and gives it back.
    QImage render(QWidget *button, State state, const char *cls)
    {
        if (button->parentWidget() != host)
            button->setParent(host);
        button->move(10, 10);
        switch (state) {
        case State::Normal: break;
        case State::Hot: {
            if (auto *nice = qobject_cast<TVexlNiceButton *>(button))
                nice->SetLighted(true);
            else {
                QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)));
                QApplication::sendEvent(button, &enter);
            }
            break;
        }
        case State::Pressed:
            if (auto *b = qobject_cast<QAbstractButton *>(button)) {
                if (qobject_cast<TVexlButton *>(button)) {
                    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)));
                    QApplication::sendEvent(button, &enter);
                }
                b->setDown(true);
            }
            break;
        case State::Disabled: button->setEnabled(false); break;
        case State::Focused:
            host->show();
            host->activateWindow();
            QApplication::processEvents();
            button->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            if (!button->hasFocus() && button->focusPolicy() != Qt::NoFocus) {
                QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
                QApplication::sendEvent(button, &in);
            }
            break;
        }
        const QImage img = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        img.save(QStringLiteral("%1/%2_%3.png").arg(QStringLiteral(VX_SCREENSHOT_DIR), QLatin1String(cls),
                                                   QLatin1String(StateName(state))));
        return img;
    }

    QWidget *host = nullptr;
};
} // namespace

TEST_F(ButtonPaintTest, NiceButtonStates)
{
    QMap<State, QImage> r;
    for (State s : AllStates) {
        auto *b = new TVexlNiceButton(host, mkOK);
        b->SetColor(0xD0D0D0);
        r[s] = render(b, s, "nice");
        delete b;
    }
    const QImage *face = ImageLibrary->FacesImg()->FacesGetImage(faceButton);
    const int fy = (30 - face->height()) / 2;
    const QPoint facePixel(60, fy + 3); // the face's middle column, above the caption
    const QColor normal = r[State::Normal].pixelColor(facePixel);
    const QColor hot = r[State::Hot].pixelColor(facePixel);
    const QColor pressed = r[State::Pressed].pixelColor(facePixel);
    EXPECT_GT(hot.red() - hot.blue(), 20) << "lighted face is warm";
    EXPECT_LT(Luma(pressed) + 15, Luma(normal)) << "pressed face is darker";
    EXPECT_EQ(r[State::Focused].pixelColor(facePixel), hot) << "focus lights the button";
    // Background outside the face keeps the button's colour.
    EXPECT_EQ(r[State::Normal].pixelColor(1, 1), ToQColor(0xD0D0D0));
    const QRect caption(10, fy, 100, face->height());
    EXPECT_GT(CountPixels(r[State::Normal], caption, NearlyBlack), 5) << "caption in the font colour";
    EXPECT_GT(CountPixels(r[State::Hot], caption, Reddish), 5) << "lighted caption is red";
    EXPECT_EQ(CountPixels(r[State::Disabled], caption, NearlyBlack), 0) << "disabled caption is greyed";
    EXPECT_EQ(r[State::Disabled].pixelColor(facePixel), normal);
}

TEST_F(ButtonPaintTest, TouchButtonStates)
{
    const TColor color = 0xB1AC81;
    QMap<State, QImage> r;
    for (State s : AllStates) {
        auto *b = new TVexlTouchButton(host, mkSave);
        b->resize(140, 60);
        b->SetColor(color);
        b->SetTipBulina(1); // green disc
        r[s] = render(b, s, "touch");
        delete b;
    }
    // The greyed caption (right of the disc) still reads on the button.
    EXPECT_GE(TextContrast(r[State::Disabled], QRect(70, 5, 68, 50)), 3.0);
    const QColor light = ToQColor(LightenColor(color, 20));
    EXPECT_EQ(r[State::Normal].pixelColor(4, 4), ToQColor(color));
    EXPECT_EQ(r[State::Hot].pixelColor(4, 4), light);
    EXPECT_EQ(r[State::Focused].pixelColor(4, 4), light);
    EXPECT_EQ(r[State::Pressed].pixelColor(4, 4), light);
    // Pressed adds the sunken edge along the top.
    EXPECT_NE(r[State::Pressed].pixelColor(20, 0), r[State::Hot].pixelColor(20, 0));
    const auto greenish = [](const QColor &c) { return c.green() > c.red() + 40 && c.green() > c.blue() + 40; };
    EXPECT_GT(CountPixels(r[State::Normal], r[State::Normal].rect(), greenish), 50) << "the green disc";
    EXPECT_EQ(CountPixels(r[State::Disabled], r[State::Disabled].rect(), greenish), 0) << "the disc greyed";
}

TEST_F(ButtonPaintTest, GlassButtonStates)
{
    QMap<State, QImage> r;
    for (State s : AllStates) {
        auto *b = new TVexlGlassButton(host, mkSave);
        b->resize(130, 40);
        b->SetTipBulina(4); // grey 9-slice face
        r[s] = render(b, s, "glass");
        delete b;
    }
    const QPoint facePixel(65, 2); // the top edge of the face, clear of glyph and caption
    const int normal = Luma(r[State::Normal].pixelColor(facePixel));
    EXPECT_GT(Luma(r[State::Hot].pixelColor(facePixel)), normal + 10);
    EXPECT_LT(Luma(r[State::Pressed].pixelColor(facePixel)), normal - 10);
    EXPECT_EQ(r[State::Focused].pixelColor(facePixel), r[State::Hot].pixelColor(facePixel));
    EXPECT_EQ(r[State::Disabled].pixelColor(facePixel), r[State::Normal].pixelColor(facePixel));
    // The glyph (blue) and the accelerator (red) are the only colours on a grey face; disabled greys both.
    EXPECT_GT(CountPixels(r[State::Normal], r[State::Normal].rect(), Colourful), 20);
    EXPECT_EQ(CountPixels(r[State::Disabled], r[State::Disabled].rect(), Colourful), 0);
    // The greyed caption, right of the glyph, reads on the face.
    EXPECT_GE(TextContrast(r[State::Disabled], QRect(50, 10, 70, 20)), 3.0);
}

TEST_F(ButtonPaintTest, SpeedButtonStates)
{
    QMap<State, QImage> r;
    for (State s : AllStates) {
        auto *b = new TVexlNiceSpeedButton(host);
        b->resize(40, 36);
        b->SetKind(mkSave);
        b->SetTipBulina(4);
        r[s] = render(b, s, "speed");
        delete b;
    }
    const QPoint facePixel(20, 2);
    const int normal = Luma(r[State::Normal].pixelColor(facePixel));
    EXPECT_GT(Luma(r[State::Hot].pixelColor(facePixel)), normal + 10) << "mouse over";
    EXPECT_LT(Luma(r[State::Pressed].pixelColor(facePixel)), normal - 10);
    EXPECT_GT(CountPixels(r[State::Normal], r[State::Normal].rect(), Colourful), 20);
    EXPECT_EQ(CountPixels(r[State::Disabled], r[State::Disabled].rect(), Colourful), 0);
    // A speed button never takes the focus: it looks as it does at rest.
    EXPECT_EQ(r[State::Focused], r[State::Normal]);
}

TEST_F(ButtonPaintTest, ColourButtonStates)
{
    const TColor color = 0xC0C0C0;
    QMap<State, QImage> r;
    for (State s : AllStates) {
        auto *b = new TVexlButton(host, mkSave);
        b->SetColor(color);
        r[s] = render(b, s, "colour");
        delete b;
    }
    const int h = r[State::Normal].height();
    // The face shows only while the button is lighted (mouse over or focus).
    EXPECT_EQ(r[State::Normal].pixelColor(0, h / 2), ToQColor(color));
    EXPECT_NE(r[State::Hot].pixelColor(0, h / 2), ToQColor(color));
    EXPECT_NE(r[State::Focused].pixelColor(0, h / 2), ToQColor(color));
    EXPECT_NE(r[State::Pressed], r[State::Hot]) << "pressed: sunken face and the pressed glyph cell";
    EXPECT_GT(CountPixels(r[State::Normal], r[State::Normal].rect(), Colourful), 20);
    EXPECT_EQ(CountPixels(r[State::Disabled], r[State::Disabled].rect(), Colourful), 0);

    // A button that is not a light button draws its face always and a focus rectangle when focused.
    auto *plainBtn = new TVexlButton(host, mkSave);
    plainBtn->SetLightButton(false);
    plainBtn->SetColor(color);
    const QImage focused = render(plainBtn, State::Focused, "colour_nolight");
    const QRect column(3, 3, 1, h - 7);
    EXPECT_GT(CountPixels(focused, column, NearlyBlack), 3);
}

TEST_F(ButtonPaintTest, GlassButtonWithoutFaceIsAFlatFieldOfThePanelColour)
{
    auto *panel = new QWidget(host);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(0x40, 0x80, 0xc0));
    panel->setPalette(pal);
    auto *b = new TVexlGlassButton(panel, mkCustom);
    b->resize(80, 30);
    b->SetTipBulina(0);
    const QImage img = b->grab().toImage();
    EXPECT_EQ(img.pixelColor(2, 2), QColor(0x40, 0x80, 0xc0));
    EXPECT_EQ(img.pixelColor(40, 15), QColor(0x40, 0x80, 0xc0));
    EXPECT_TRUE(b->Centered()); // an empty caption centres the content
}

TEST_F(ButtonPaintTest, DisabledListButtonKeepsItsCaptionColours)
{
    auto *b = new TVexlGlassButton(host, mkCustom);
    b->resize(120, 30);
    b->SetTipBulina(4);
    b->SetCaption("&Lista");
    b->SetTag(-9950);
    b->setEnabled(false);
    const QImage img = b->grab().toImage();
    EXPECT_GT(CountPixels(img, img.rect(), Reddish), 3) << "the accelerator stays red";
}

TEST_F(ButtonPaintTest, TwoGlyphTouchButtonUsesTheIconStrip)
{
    auto *b = new TVexlTouchButton(host, mkHelp);
    b->resize(120, 50);
    b->SetNumGlyphs(2);
    b->SetTipBulina(4); // red strip
    b->SetColor(0xFFFFFF);
    const QImage img = b->grab().toImage();
    EXPECT_GT(CountPixels(img, img.rect(), Reddish), 20);
    b->setEnabled(false);
    const QImage off = b->grab().toImage();
    EXPECT_EQ(CountPixels(off, off.rect(), Reddish), 0);
}

TEST(CaptionTextTest, TransparentOnColour)
{
    QImage img(3, 3, QImage::Format_RGB32);
    img.fill(Qt::white); // the top-left colour is the transparent one
    img.setPixelColor(1, 1, Qt::blue);
    ShowTransparentOnColor(img, clRed);
    EXPECT_EQ(img.pixelColor(0, 2), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(1, 1), QColor(Qt::blue));
}

TEST(CaptionTextTest, HashAndAccelerators)
{
    EXPECT_EQ(PrepareCaption("#"), "#");
    EXPECT_EQ(PrepareCaption("Doua#randuri"), "Doua\nranduri");
    EXPECT_EQ(StripAccel("Salve&z"), "Salvez");
    EXPECT_EQ(StripAccel("A&&B"), "A&B");

    QImage img(200, 30, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(Qt::black);
    QFont f("DejaVu Sans");
    f.setPixelSize(16);
    p.setFont(f);
    DrawTextWithAccel(p, "&Wxyz", img.rect(), clRed, Qt::AlignCenter);
    p.end();
    // The accelerator letter is red, the rest black; the text is centred.
    EXPECT_GT(CountPixels(img, QRect(0, 0, 100, 30), Reddish), 5);
    EXPECT_GT(CountPixels(img, QRect(100, 0, 100, 30), NearlyBlack), 5);
    EXPECT_EQ(CountPixels(img, QRect(0, 0, 40, 30), NearlyBlack) + CountPixels(img, QRect(0, 0, 40, 30), Reddish), 0);
}

TEST_F(ButtonPaintTest, ALongCaptionStaysInsideItsColourButton)
{
    // A document tab: a caption wider than the button at the usual letter.
    auto *b = new TVexlButton(host);
    b->SetColor(0xC0C0C0);
    b->resize(85, 26);
    b->SetCaption(QStringLiteral("Doc 5000000000"));
    const QImage withText = b->grab().toImage();
    withText.save(QStringLiteral(VX_SCREENSHOT_DIR "/colour_long_caption.png"));
    b->SetCaption(QString());
    const QImage blank = b->grab().toImage();
    int rightmostInk = -1;
    for (int y = 0; y < withText.height(); ++y)
        for (int x = 0; x < withText.width(); ++x)
            if (withText.pixel(x, y) != blank.pixel(x, y))
                rightmostInk = qMax(rightmostInk, x);
    EXPECT_GT(rightmostInk, 40) << "the caption is drawn";
    EXPECT_LT(rightmostInk, b->width() - 2) << "and ends before the button's edge";
}

TEST_F(ButtonPaintTest, TheAcceleratorLetterReadsOnDarkAndLightGlassFaces)
{
    for (int style : {15, 14, 12}) { // a dark face, a light one and a light green
        SCOPED_TRACE(style);
        auto *b = new TVexlGlassButton(host);
        b->SetTipBulina(style);
        b->SetCaption(QStringLiteral("&Renunt"));
        b->resize(100, 28);
        const QImage img = b->grab().toImage();
        // The accelerator: the reddest pixel; the face: beside the caption, in the middle row.
        QColor accel;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (!accel.isValid() || c.red() - c.green() > accel.red() - accel.green())
                    accel = c;
            }
        const QColor face = img.pixelColor(8, img.height() / 2);
        ASSERT_GT(accel.red() - accel.green(), 80) << "a red letter is drawn";
        EXPECT_GE(ContrastRatio(accel, face), 3.0) << accel.name().toStdString() << " on " << face.name().toStdString();
        delete b;
    }
}
