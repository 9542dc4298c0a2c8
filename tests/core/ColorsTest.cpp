/*
 * Checks the table of named colours, the conversions between names, texts and values, and the
 * arithmetic on colours. A colour is an integer with red in the lowest byte, so 0x0000FF is red
 * and a CSS value appears with its bytes reversed. Values with 0xFF in the top byte stand for
 * system colours and must be resolved before arithmetic. The tests share no state and can run in
 * any order.
 */
#include "VexlColors.h"
#include "VexlException.h"

#include <QSet>
#include <gtest/gtest.h>

// Pins a few positions, so a row inserted or removed between them shows up as a shift.
TEST(NamedColors, TableShapeAndFirstNameWins)
{
    EXPECT_STREQ(NamedColorTable[0].Name, "clMenuTracking");
    EXPECT_STREQ(NamedColorTable[11].Name, "clSystemColor");
    EXPECT_STREQ(NamedColorTable[42].Name, "clBlack");
    EXPECT_STREQ(NamedColorTable[66].Name, "clWebSnow");
    EXPECT_STREQ(NamedColorTable[194].Name, "clWebSteelBlue");
    EXPECT_STREQ(NamedColorTable[204].Name, "clImplicitT");
    QSet<QString> names;
    for (const TNamedColor &c : NamedColorTable)
        names.insert(QString::fromLatin1(c.Name).toLower());
    // Names are compared without case; two that differed just in case would make the set smaller
    // than the table.
    EXPECT_EQ(names.size(), NamedColorCount);

    // The casts are needed because 0xFF000000 does not fit a signed int; the system values come
    // out negative.
    struct {
        int value;
        const char *name;
    } idents[] = {{0x808080, "clGray"}, {0xC0C0C0, "clSilver"}, {0xFFFFFF, "clWhite"}, {0x00A9A9A9, "cl2"},
                  {int(0xFF000000), "clSystemColor"}, {int(0xFF00001E), "clMenuBar"}, {0x00A4A4A4, "clImplicitT"}};
    for (const auto &i : idents) {
        QString ident;
        ASSERT_TRUE(ColorToIdent(i.value, ident)) << i.name;
        EXPECT_EQ(ident, i.name);
    }
    QString none;
    EXPECT_FALSE(ColorToIdent(int(0xFF000019), none)); // that system index has no name
}

TEST(NamedColors, WebColoursHoldTheirCssValuesRedLow)
{
    // Names are found whatever their case, and an unknown one is reported by the return value.
    int v = 0;
    ASSERT_TRUE(IdentToColor("clWebSnow", v));
    EXPECT_EQ(v, 0xFAFAFF); // snow = #FFFAFA
    ASSERT_TRUE(IdentToColor("CLWEBDARKORANGE", v));
    EXPECT_EQ(v, 0x008CFF); // darkorange = #FF8C00
    ASSERT_TRUE(IdentToColor("clWebLightgrey", v));
    EXPECT_EQ(v, 0xD3D3D3);
    EXPECT_FALSE(IdentToColor("clNoSuch", v));
}

TEST(TextToColor, Cases)
{
    // An unknown name quietly becomes white, while a text that starts with "$" and is not
    // hexadecimal throws.
    EXPECT_EQ(TextToColor("clEdit"), 0x00EFEFEF);
    EXPECT_EQ(TextToColor("CLIMPLICITT"), 0x00A4A4A4);
    EXPECT_EQ(TextToColor("$0000FF"), clRed);
    EXPECT_EQ(TextToColor("unknown"), clWhite);
    EXPECT_THROW(TextToColor("$XYZ"), EConvertError);
}

TEST(ColorArithmetic, LightenAndDarken)
{
    // The darker values follow channel - channel / divisor: 100 - 100 / 2 = 50, which is 0x32.
    // Channels are worked out separately and kept within 0 to 255.
    struct {
        TColor in;
        int divisor;
        TColor lighter, darker;
    } cases[] = {
        {0x000000, 2, 0x808080, 0x000000},  // 127.5 rounds to 128; black never darkens
        {0x646464, 2, 0xFFFFFF, 0x323232},  // 100 + 355/2 caps at 255
        {0xFFFFFF, 2, 0xFFFFFF, 0x808080},  // white never lightens; 255 - 127.5 rounds to 128
        {0x102030, 0, 0x102030, 0x102030},  // a divisor of 0 fails and returns the colour
        {0x0000FF, 4, 0x4040FF, 0x0000BF},  // 0 + 63.75 -> 64; 255 - 63.75 -> 191
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LightenColor(c.in, c.divisor), c.lighter) << std::hex << c.in;
        EXPECT_EQ(DarkenColor(c.in, c.divisor), c.darker) << std::hex << c.in;
    }
    EXPECT_EQ(DarkenColor(0, 5), 0);
    // A system colour is resolved first.
    EXPECT_EQ(LightenColor(clBtnFace, 1000) & 0xFFFFFF, LightenColor(ColorToRGB(clBtnFace), 1000));
}

TEST(ColorArithmetic, ContrastAndHsl)
{
    EXPECT_EQ(ContrastTextColor(clWhite), clBlack);
    EXPECT_EQ(ContrastTextColor(clBlack), clWhite);
    // The switch lies between two neighbouring greys: 128/255 is about 0.502 and takes black text,
    // 127/255 is about 0.498 and takes white.
    EXPECT_EQ(ContrastTextColor(0x808080), clBlack); // L = 128/255 > 0.5
    EXPECT_EQ(ContrastTextColor(0x7F7F7F), clWhite);
    double h, s, l;
    ColorToHSL(clRed, h, s, l);
    EXPECT_DOUBLE_EQ(h, 0);
    EXPECT_DOUBLE_EQ(s, 1);
    EXPECT_DOUBLE_EQ(l, 0.5);
    ColorToHSL(clBlue, h, s, l);
    // Hue runs from 0 to 1 rather than in degrees, so blue at 240 of 360 is 2/3.
    EXPECT_NEAR(h, 2.0 / 3.0, 1e-12);
    ColorToHSL(0xFF00FF, h, s, l); // magenta: max is red and blue, hue wraps below zero
    // The raw hue is -1/6; adding a full turn gives 5/6.
    EXPECT_NEAR(h, 5.0 / 6.0, 1e-12);
}

TEST(ColorArithmetic, QColorConversion)
{
    EXPECT_EQ(ToQColor(0x0000FF), QColor(255, 0, 0));
    // Red 1 goes to the low byte and blue 3 to the high one: 0x030201.
    EXPECT_EQ(FromQColor(QColor(1, 2, 3)), 0x030201);
    EXPECT_EQ(ToQColor(clNone).alpha(), 0);
}
