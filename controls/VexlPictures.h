#pragma once
// The artwork of the image library. Each picture is drawn by its own routine, which the stores run
// the first time the picture is asked for. Glyphs of button kinds take their shape from the symbolic
// icons of the installed icon theme (tinted per kind and per state) and are drawn in code when the
// theme lacks them.
#include <QColor>
#include <QImage>
#include <QString>
#include <QVector>
#include <functional>

// A picture of a store by name, with the routine that draws it.
struct TNamedPicture {
    QString Name;
    std::function<QImage()> Make;
};

namespace VexlPictures {
// Folder of the icon theme; Qt's theme look-up searches its parent folder for the theme of its name.
// Tests may point it elsewhere (empty: drawn glyphs only).
QString ThemeFolder();
void SetThemeFolder(const QString &folder);
// The symbolic icon of the theme at that size as an alpha mask in black, or a null image. Each name
// is looked up once.
QImage ThemeIcon(const QString &iconName, int size);

// One glyph cell of a picture name ("Save", "Retry3", "BBani1") in a colour; never null.
QImage GlyphArt(const QString &glyphName, int cell, const QColor &color);
// The colour a glyph is drawn in when enabled.
QColor GlyphColor(const QString &glyphName);
// Three cells side by side: normal, disabled (grey), lighted (brighter).
QImage GlyphStrip(const QString &glyphName, int cell);

// Face of the 9-slice kind: three state columns (normal, lighted, pressed) of Size x Size, each
// cut into a 3 x 3 grid. Style picks the colours; style 3 has rounded corners.
QImage NineSliceFace(int style, int size = 24);
// Nine cells: three states (normal, lighted, pressed) x left cap, middle, right cap.
QImage SliceButtonFace(int capWidth = 10, int height = 26);
// A coloured disc behind touch glyphs, with a greyed second cell when cells is 2.
QImage Disc(const QColor &color, int width, int height, int cells, bool pearl);
// 32 x 32 cells, one per icon index, in a tint.
QImage IconStrip(const QColor &tint);
QImage Gradient(const QColor &from, const QColor &to, int width, int height, bool vertical = true);
QImage Hatch(int size, const QColor &back, const QColor &line);
QImage Paper(int size);
// The contrast of two colours as readers perceive it: 1 (the same) to 21 (black on white); text
// reads from about 3 on.
double ContrastRatio(const QColor &a, const QColor &b);
// The ink that reads on every one of the backgrounds at the given contrast: the wanted ink itself
// when it does, else the nearest shade of it on the way to black or to white (whichever reads
// better there), so that a greyed text keeps its look as far as it can and never vanishes.
QColor ReadableInk(const QColor &ink, const QList<QColor> &backs, double minimum = 3.0);
// The neutral word mark that stands in for a logo.
QImage WordMark(int width, int height, const QColor &text);

// Every named picture of the first store (button glyphs, dialog icons, small glyphs, faces,
// backgrounds, touch discs, icon strips, word marks), in a fixed order; nothing is drawn yet.
QVector<TNamedPicture> FirstStorePictures();
// Every named graphic of the second store (button graphics by kind, 9-slice faces, title-bar
// pieces, tab faces, the navigation picture, large pictures, word-mark slices); nothing is drawn yet.
QVector<TNamedPicture> SecondStorePictures();
// Frames of the two animations.
QVector<QImage> LeftHandFrames();
QVector<QImage> BulineFrames();
} // namespace VexlPictures
