#pragma once
// Colours as the framework stores them: 32-bit 0x00BBGGRR integers (red in the low byte);
// a high byte 0xFF marks a system colour whose index is the low byte.
#include <QString>
#include <QStringList>

using TColor = qint32;

struct TNamedColor {
    TColor Value;
    const char *Name;
};

constexpr int NamedColorCount = 205;
extern const TNamedColor NamedColorTable[NamedColorCount];

// Pale colours that views and boards hand out in turn (index 0 to 48).
constexpr int SoftColorCount = 49;
extern const TColor SoftColorTable[SoftColorCount];

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clGray = 0x808080;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clMenuTracking = 0x003686FE;
constexpr TColor clTitleBarEnd = 0x001ECDF9;
constexpr TColor clPaper = 0x00B6B6B6;
constexpr TColor clGrid = 0x00DFDFDF;
constexpr TColor clEdit = 0x00EFEFEF;
constexpr TColor clOther = 0x00A7792E;
constexpr TColor clActiveTitleBar = 0x008A4507;
constexpr TColor clInactiveTitleBar = 0x009A9A9A;
constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000F);
constexpr TColor clWindow = static_cast<TColor>(0xFF000005);
constexpr TColor clWindowText = static_cast<TColor>(0xFF000008);
constexpr TColor clHighlight = static_cast<TColor>(0xFF00000D);
constexpr TColor clHighlightText = static_cast<TColor>(0xFF00000E);
constexpr TColor clGrayText = static_cast<TColor>(0xFF000011);
constexpr TColor clBtnText = static_cast<TColor>(0xFF000012);
constexpr TColor clInfoBk = static_cast<TColor>(0xFF000018);

bool IdentToColor(const QString &ident, int &value);
bool ColorToIdent(int value, QString &ident);
// "$" + hexadecimal digits, or a name of the table; an unknown name gives white. Bad hex throws.
TColor TextToColor(const QString &s);

// A system colour resolved to its current value; fixed colours pass unchanged (none and default too).
TColor ColorToRGB(TColor color);

TColor LightenColor(TColor color, int divisor);
TColor DarkenColor(TColor color, int divisor);
void ColorToHSL(TColor color, double &h, double &s, double &l);
TColor ContrastTextColor(TColor color);
// The custom-colour list of the colour dialog, one "ColorX=BBGGRR" line per colour, as in MyColors.dat.
QStringList LoadCustomColors(const QString &path);
bool SaveCustomColors(const QString &path, const QStringList &lines);
// Gives through the theme hook a title-bar colour; returns it unchanged.
inline TColor MapThemeColor(TColor color) { return color; }
