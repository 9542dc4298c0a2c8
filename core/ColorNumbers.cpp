#include "ColorNumbers.h"

#include "VexlException.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <cmath>

const TColor SoftColorTable[SoftColorCount] = {
    0xC2FAFE, 0xA3DFFF, 0xA5BFFC, 0xDDD9F3, 0xF6F0FD, 0xF7ECED, 0xEAD2DF, 0xF1DAC7,
    0xE0E5D6, 0xFBEDD7, 0xFEF8E9, 0xE8EFD5, 0xBBDFA2, 0xBFF1E6, 0xF2FAF9, 0xC1D8E2,
    0xA4F5FD, 0x83C9FE, 0xE3E5A9, 0xC7C2E9, 0xEEE4FB, 0xEFDDDE, 0xDAB8C9, 0xE5C3AB,
    0xCBD2BD, 0xF6DFBF, 0xFDF1D9, 0xD7E2BC, 0x9DC982, 0xA1E5D4, 0xE7F5F3, 0xA3C0CE,
    0x8CF1FC, 0x69B8FE, 0xD9DC92, 0xB5B0E1, 0xE8DAF9, 0xE9D1D2, 0xCDA4B8, 0xDCB195,
    0xBBC3A9, 0xF2D4AC, 0xFCECCC, 0xC9D8A8, 0x85B868, 0x89DCC6, 0xDEF1EF, 0x8BADBE,
    0x6C8BED,
};

const TNamedColor NamedColorTable[NamedColorCount] = {
    {static_cast<TColor>(0x003686FE), "clMenuTracking"},
    {static_cast<TColor>(0x001ECDF9), "clTitleBarEnd"},
    {static_cast<TColor>(0x009C9C9D), "cl1"},
    {static_cast<TColor>(0x00A9A9A9), "cl2"},
    {static_cast<TColor>(0x00B6B6B6), "clPaper"},
    {static_cast<TColor>(0x00CFCFCF), "cl3"},
    {static_cast<TColor>(0x00DFDFDF), "clGrid"},
    {static_cast<TColor>(0x00EFEFEF), "clEdit"},
    {static_cast<TColor>(0x00A7792E), "clOther"},
    {static_cast<TColor>(0x008A4507), "clActiveTitleBar"},
    {static_cast<TColor>(0x009A9A9A), "clInactiveTitleBar"},
    {static_cast<TColor>(0xFF000000), "clSystemColor"},
    {static_cast<TColor>(0xFF000000), "clScrollBar"},
    {static_cast<TColor>(0xFF000001), "clBackground"},
    {static_cast<TColor>(0xFF000002), "clActiveCaption"},
    {static_cast<TColor>(0xFF000003), "clInactiveCaption"},
    {static_cast<TColor>(0xFF000004), "clMenu"},
    {static_cast<TColor>(0xFF000005), "clWindow"},
    {static_cast<TColor>(0xFF000006), "clWindowFrame"},
    {static_cast<TColor>(0xFF000007), "clMenuText"},
    {static_cast<TColor>(0xFF000008), "clWindowText"},
    {static_cast<TColor>(0xFF000009), "clCaptionText"},
    {static_cast<TColor>(0xFF00000A), "clActiveBorder"},
    {static_cast<TColor>(0xFF00000B), "clInactiveBorder"},
    {static_cast<TColor>(0xFF00000C), "clAppWorkSpace"},
    {static_cast<TColor>(0xFF00000D), "clHighlight"},
    {static_cast<TColor>(0xFF00000E), "clHighlightText"},
    {static_cast<TColor>(0xFF00000F), "clBtnFace"},
    {static_cast<TColor>(0xFF000010), "clBtnShadow"},
    {static_cast<TColor>(0xFF000011), "clGrayText"},
    {static_cast<TColor>(0xFF000012), "clBtnText"},
    {static_cast<TColor>(0xFF000013), "clInactiveCaptionText"},
    {static_cast<TColor>(0xFF000014), "clBtnHighlight"},
    {static_cast<TColor>(0xFF000015), "cl3DDkShadow"},
    {static_cast<TColor>(0xFF000016), "cl3DLight"},
    {static_cast<TColor>(0xFF000017), "clInfoText"},
    {static_cast<TColor>(0xFF000018), "clInfoBk"},
    {static_cast<TColor>(0xFF00001A), "clHotLight"},
    {static_cast<TColor>(0xFF00001B), "clGradientActiveCaption"},
    {static_cast<TColor>(0xFF00001C), "clGradientInactiveCaption"},
    {static_cast<TColor>(0xFF00001D), "clMenuHighlight"},
    {static_cast<TColor>(0xFF00001E), "clMenuBar"},
    {static_cast<TColor>(0x00000000), "clBlack"},
    {static_cast<TColor>(0x00000080), "clMaroon"},
    {static_cast<TColor>(0x00008000), "clGreen"},
    {static_cast<TColor>(0x00008080), "clOlive"},
    {static_cast<TColor>(0x00800000), "clNavy"},
    {static_cast<TColor>(0x00800080), "clPurple"},
    {static_cast<TColor>(0x00808000), "clTeal"},
    {static_cast<TColor>(0x00808080), "clGray"},
    {static_cast<TColor>(0x00C0C0C0), "clSilver"},
    {static_cast<TColor>(0x000000FF), "clRed"},
    {static_cast<TColor>(0x0000FF00), "clLime"},
    {static_cast<TColor>(0x0000FFFF), "clYellow"},
    {static_cast<TColor>(0x00FF0000), "clBlue"},
    {static_cast<TColor>(0x00FF00FF), "clFuchsia"},
    {static_cast<TColor>(0x00FFFF00), "clAqua"},
    {static_cast<TColor>(0x00C0C0C0), "clLtGray"},
    {static_cast<TColor>(0x00808080), "clDkGray"},
    {static_cast<TColor>(0x00FFFFFF), "clWhite"},
    {static_cast<TColor>(0x00C0DCC0), "clMoneyGreen"},
    {static_cast<TColor>(0x00F0CAA6), "clSkyBlue"},
    {static_cast<TColor>(0x00F0FBFF), "clCream"},
    {static_cast<TColor>(0x00A4A0A0), "clMedGray"},
    {static_cast<TColor>(0x1FFFFFFF), "clNone"},
    {static_cast<TColor>(0x20000000), "clDefault"},
    {static_cast<TColor>(0x00FAFAFF), "clWebSnow"},
    {static_cast<TColor>(0x00F0FAFF), "clWebFloralWhite"},
    {static_cast<TColor>(0x00F5F0FF), "clWebLavenderBlush"},
    {static_cast<TColor>(0x00E6F5FD), "clWebOldLace"},
    {static_cast<TColor>(0x00F0FFFF), "clWebIvory"},
    {static_cast<TColor>(0x00DCF8FF), "clWebCornSilk"},
    {static_cast<TColor>(0x00DCF5F5), "clWebBeige"},
    {static_cast<TColor>(0x00D7EBFA), "clWebAntiqueWhite"},
    {static_cast<TColor>(0x00B3DEF5), "clWebWheat"},
    {static_cast<TColor>(0x00FFF8F0), "clWebAliceBlue"},
    {static_cast<TColor>(0x00FFF8F8), "clWebGhostWhite"},
    {static_cast<TColor>(0x00FAE6E6), "clWebLavender"},
    {static_cast<TColor>(0x00EEF5FF), "clWebSeashell"},
    {static_cast<TColor>(0x00E0FFFF), "clWebLightYellow"},
    {static_cast<TColor>(0x00D5EFFF), "clWebPapayaWhip"},
    {static_cast<TColor>(0x00ADDEFF), "clWebNavajoWhite"},
    {static_cast<TColor>(0x00B5E4FF), "clWebMoccasin"},
    {static_cast<TColor>(0x0087B8DE), "clWebBurlywood"},
    {static_cast<TColor>(0x00FFFFF0), "clWebAzure"},
    {static_cast<TColor>(0x00FAFFF5), "clWebMintcream"},
    {static_cast<TColor>(0x00F0FFF0), "clWebHoneydew"},
    {static_cast<TColor>(0x00E6F0FA), "clWebLinen"},
    {static_cast<TColor>(0x00CDFAFF), "clWebLemonChiffon"},
    {static_cast<TColor>(0x00CDEBFF), "clWebBlanchedAlmond"},
    {static_cast<TColor>(0x00C4E4FF), "clWebBisque"},
    {static_cast<TColor>(0x00B9DAFF), "clWebPeachPuff"},
    {static_cast<TColor>(0x008CB4D2), "clWebTan"},
    {static_cast<TColor>(0x0000FFFF), "clWebYellow"},
    {static_cast<TColor>(0x00008CFF), "clWebDarkOrange"},
    {static_cast<TColor>(0x000000FF), "clWebRed"},
    {static_cast<TColor>(0x0000008B), "clWebDarkRed"},
    {static_cast<TColor>(0x00000080), "clWebMaroon"},
    {static_cast<TColor>(0x005C5CCD), "clWebIndianRed"},
    {static_cast<TColor>(0x007280FA), "clWebSalmon"},
    {static_cast<TColor>(0x00507FFF), "clWebCoral"},
    {static_cast<TColor>(0x0000D7FF), "clWebGold"},
    {static_cast<TColor>(0x004763FF), "clWebTomato"},
    {static_cast<TColor>(0x003C14DC), "clWebCrimson"},
    {static_cast<TColor>(0x002A2AA5), "clWebBrown"},
    {static_cast<TColor>(0x001E69D2), "clWebChocolate"},
    {static_cast<TColor>(0x0060A4F4), "clWebSandyBrown"},
    {static_cast<TColor>(0x007AA0FF), "clWebLightSalmon"},
    {static_cast<TColor>(0x008080F0), "clWebLightCoral"},
    {static_cast<TColor>(0x0000A5FF), "clWebOrange"},
    {static_cast<TColor>(0x000045FF), "clWebOrangeRed"},
    {static_cast<TColor>(0x002222B2), "clWebFirebrick"},
    {static_cast<TColor>(0x0013458B), "clWebSaddleBrown"},
    {static_cast<TColor>(0x002D52A0), "clWebSienna"},
    {static_cast<TColor>(0x003F85CD), "clWebPeru"},
    {static_cast<TColor>(0x007A96E9), "clWebDarkSalmon"},
    {static_cast<TColor>(0x008F8FBC), "clWebRosyBrown"},
    {static_cast<TColor>(0x00AAE8EE), "clWebPaleGoldenrod"},
    {static_cast<TColor>(0x00D2FAFA), "clWebLightGoldenrodYellow"},
    {static_cast<TColor>(0x00008080), "clWebOlive"},
    {static_cast<TColor>(0x00228B22), "clWebForestGreen"},
    {static_cast<TColor>(0x002FFFAD), "clWebGreenYellow"},
    {static_cast<TColor>(0x0000FF7F), "clWebChartreuse"},
    {static_cast<TColor>(0x0090EE90), "clWebLightGreen"},
    {static_cast<TColor>(0x00D4FF7F), "clWebAquamarine"},
    {static_cast<TColor>(0x00578B2E), "clWebSeaGreen"},
    {static_cast<TColor>(0x0020A5DA), "clWebGoldenRod"},
    {static_cast<TColor>(0x008CE6F0), "clWebKhaki"},
    {static_cast<TColor>(0x00238E6B), "clWebOliveDrab"},
    {static_cast<TColor>(0x00008000), "clWebGreen"},
    {static_cast<TColor>(0x0032CD9A), "clWebYellowGreen"},
    {static_cast<TColor>(0x0000FC7C), "clWebLawnGreen"},
    {static_cast<TColor>(0x0098FB98), "clWebPaleGreen"},
    {static_cast<TColor>(0x00AACD66), "clWebMediumAquamarine"},
    {static_cast<TColor>(0x0071B33C), "clWebMediumSeaGreen"},
    {static_cast<TColor>(0x000B86B8), "clWebDarkGoldenRod"},
    {static_cast<TColor>(0x006BB7BD), "clWebDarkKhaki"},
    {static_cast<TColor>(0x002F6B55), "clWebDarkOliveGreen"},
    {static_cast<TColor>(0x00006400), "clWebDarkgreen"},
    {static_cast<TColor>(0x0032CD32), "clWebLimeGreen"},
    {static_cast<TColor>(0x0000FF00), "clWebLime"},
    {static_cast<TColor>(0x007FFF00), "clWebSpringGreen"},
    {static_cast<TColor>(0x009AFA00), "clWebMediumSpringGreen"},
    {static_cast<TColor>(0x008FBC8F), "clWebDarkSeaGreen"},
    {static_cast<TColor>(0x00AAB220), "clWebLightSeaGreen"},
    {static_cast<TColor>(0x00EEEEAF), "clWebPaleTurquoise"},
    {static_cast<TColor>(0x00FFFFE0), "clWebLightCyan"},
    {static_cast<TColor>(0x00E6D8AD), "clWebLightBlue"},
    {static_cast<TColor>(0x00FACE87), "clWebLightSkyBlue"},
    {static_cast<TColor>(0x00ED9564), "clWebCornFlowerBlue"},
    {static_cast<TColor>(0x008B0000), "clWebDarkBlue"},
    {static_cast<TColor>(0x0082004B), "clWebIndigo"},
    {static_cast<TColor>(0x00CCD148), "clWebMediumTurquoise"},
    {static_cast<TColor>(0x00D0E040), "clWebTurquoise"},
    {static_cast<TColor>(0x00FFFF00), "clWebCyan"},
    {static_cast<TColor>(0x00FFFF00), "clWebAqua"},
    {static_cast<TColor>(0x00E6E0B0), "clWebPowderBlue"},
    {static_cast<TColor>(0x00EBCE87), "clWebSkyBlue"},
    {static_cast<TColor>(0x00E16941), "clWebRoyalBlue"},
    {static_cast<TColor>(0x00CD0000), "clWebMediumBlue"},
    {static_cast<TColor>(0x00701919), "clWebMidnightBlue"},
    {static_cast<TColor>(0x00D1CE00), "clWebDarkTurquoise"},
    {static_cast<TColor>(0x00A09E5F), "clWebCadetBlue"},
    {static_cast<TColor>(0x008B8B00), "clWebDarkCyan"},
    {static_cast<TColor>(0x00808000), "clWebTeal"},
    {static_cast<TColor>(0x00FFBF00), "clWebDeepskyBlue"},
    {static_cast<TColor>(0x00FF901E), "clWebDodgerBlue"},
    {static_cast<TColor>(0x00FF0000), "clWebBlue"},
    {static_cast<TColor>(0x00800000), "clWebNavy"},
    {static_cast<TColor>(0x00D30094), "clWebDarkViolet"},
    {static_cast<TColor>(0x00CC3299), "clWebDarkOrchid"},
    {static_cast<TColor>(0x00FF00FF), "clWebMagenta"},
    {static_cast<TColor>(0x00FF00FF), "clWebFuchsia"},
    {static_cast<TColor>(0x008B008B), "clWebDarkMagenta"},
    {static_cast<TColor>(0x008515C7), "clWebMediumVioletRed"},
    {static_cast<TColor>(0x009370DB), "clWebPaleVioletRed"},
    {static_cast<TColor>(0x00E22B8A), "clWebBlueViolet"},
    {static_cast<TColor>(0x00D355BA), "clWebMediumOrchid"},
    {static_cast<TColor>(0x00DB7093), "clWebMediumPurple"},
    {static_cast<TColor>(0x00800080), "clWebPurple"},
    {static_cast<TColor>(0x009314FF), "clWebDeepPink"},
    {static_cast<TColor>(0x00C1B6FF), "clWebLightPink"},
    {static_cast<TColor>(0x00EE82EE), "clWebViolet"},
    {static_cast<TColor>(0x00D670DA), "clWebOrchid"},
    {static_cast<TColor>(0x00DDA0DD), "clWebPlum"},
    {static_cast<TColor>(0x00D8BFD8), "clWebThistle"},
    {static_cast<TColor>(0x00B469FF), "clWebHotPink"},
    {static_cast<TColor>(0x00CBC0FF), "clWebPink"},
    {static_cast<TColor>(0x00DEC4B0), "clWebLightSteelBlue"},
    {static_cast<TColor>(0x00EE687B), "clWebMediumSlateBlue"},
    {static_cast<TColor>(0x00998877), "clWebLightSlateGray"},
    {static_cast<TColor>(0x00FFFFFF), "clWebWhite"},
    {static_cast<TColor>(0x00D3D3D3), "clWebLightgrey"},
    {static_cast<TColor>(0x00808080), "clWebGray"},
    {static_cast<TColor>(0x00B48246), "clWebSteelBlue"},
    {static_cast<TColor>(0x00CBAE7E), "clIntrari"},
    {static_cast<TColor>(0x00B69C71), "clIntrariT"},
    {static_cast<TColor>(0x00C1C1A8), "clIesiri"},
    {static_cast<TColor>(0x00ADAD97), "clIesiriT"},
    {static_cast<TColor>(0x00C1B09B), "clInterne"},
    {static_cast<TColor>(0x00AD9E8B), "clInterneT"},
    {static_cast<TColor>(0x00ACBDB1), "clTrezor"},
    {static_cast<TColor>(0x0096AB9C), "clTrezorT"},
    {static_cast<TColor>(0x00B7B7B7), "clImplicit"},
    {static_cast<TColor>(0x00A4A4A4), "clImplicitT"},
};

bool IdentToColor(const QString &ident, int &value)
{
    for (const TNamedColor &c : NamedColorTable)
        if (ident.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0) {
            value = c.Value;
            return true;
        }
    return false;
}

bool ColorToIdent(int value, QString &ident)
{
    for (const TNamedColor &c : NamedColorTable)
        if (c.Value == value) {
            ident = QLatin1String(c.Name);
            return true;
        }
    return false;
}

TColor TextToColor(const QString &s)
{
    if (s.startsWith(QLatin1Char('$'))) {
        bool ok = false;
        const qulonglong v = s.mid(1).toULongLong(&ok, 16);
        if (!ok || v > 0xFFFFFFFFULL)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
        return static_cast<TColor>(static_cast<quint32>(v));
    }
    int value = 0;
    if (IdentToColor(s, value))
        return value;
    return clWhite;
}

namespace {
// The classic values of the system colours, by index (0xFF0000nn).
const quint32 SystemColorValues[] = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000,
    0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000,
    0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xD77800,
    0xF0F0F0,
};
} // namespace

TColor ColorToRGB(TColor color)
{
    if (color < 0) {
        const int index = color & 0xFF;
        if (index < int(sizeof(SystemColorValues) / sizeof(*SystemColorValues)))
            return static_cast<TColor>(SystemColorValues[index]);
        return clBlack;
    }
    return color;
}

namespace {
// Applies f to each channel; a channel outside 0..255 or a non-finite value is a failure.
template <typename F>
TColor mapChannels(TColor color, F f)
{
    const quint32 rgb = static_cast<quint32>(ColorToRGB(color));
    int out[3];
    for (int i = 0; i < 3; ++i) {
        const double c = double((rgb >> (8 * i)) & 0xFF);
        const double v = std::nearbyint(f(c)); // halves to even
        if (!std::isfinite(v) || v < 0 || v > 255)
            return color;
        out[i] = int(v);
    }
    return out[0] + out[1] * 256 + out[2] * 65536;
}
} // namespace

TColor LightenColor(TColor color, int divisor)
{
    if (color == clWhite || divisor == 0)
        return color;
    return mapChannels(color, [divisor](double c) { return std::min(255.0, c + (c + 255.0) / divisor); });
}

TColor DarkenColor(TColor color, int divisor)
{
    if (color == clBlack || divisor == 0)
        return color;
    return mapChannels(color, [divisor](double c) { return std::max(0.0, c - c / divisor); });
}

void ColorToHSL(TColor color, double &h, double &s, double &l)
{
    const qint64 v = std::llabs(qint64(color));
    const double r = double(v & 0xFF) / 255.0;
    const double g = double((v >> 8) & 0xFF) / 255.0;
    const double b = double((v >> 16) & 0xFF) / 255.0;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    l = (mx + mn) / 2;
    if (mx == mn) {
        h = s = 0;
        return;
    }
    const double d = mx - mn;
    s = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    if (mx == r)
        h = (g - b) / d;
    else if (mx == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    h /= 6;
    if (h < 0)
        h += 1;
}

TColor ContrastTextColor(TColor color)
{
    double h, s, l;
    ColorToHSL(color, h, s, l);
    return l <= 0.5 ? clWhite : clBlack;
}

QStringList LoadCustomColors(const QString &path)
{
    QStringList lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

bool SaveCustomColors(const QString &path, const QStringList &lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return file.commit();
}
