/*
 * Paints the program's pictures in code and hands them out as lists of names with drawing
 * functions, so that building a list paints nothing. A glyph name goes through FindArt to a table
 * row, GlyphShape turns the row into a tinted theme icon or a painted shape, and GlyphStrip sets
 * three tints of it side by side. Faces, discs, title pieces and dialog icons are painted directly
 * from colours and sizes. The theme folder, the icon cache and the ready flag are shared by all
 * glyph drawing; SetThemeFolder resets the latter two together, and the next icon look-up
 * registers the new folder with Qt. QIcon and QPixmap are used on the way, so drawing needs a
 * running GUI application and belongs on its main thread.
 */
#include "VexlPictures.h"

#include "VexlButtonKind.h"
#include "VexlImageNames.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QtMath>

namespace {
// Full path of one theme: the last part is the theme's name, the rest is the search path given to
// Qt, here "Adwaita" under "/usr/share/icons". It must not end in a slash, because QFileInfo would
// then give an empty file name. An empty string turns theme icons off.
QString g_themeFolder = QStringLiteral("/usr/share/icons/Adwaita");
// Icons already looked up, found or not, by name; emptied when the theme folder changes.
QHash<QString, QIcon> g_themeIcons;
// True once the present folder has been registered with Qt; SetThemeFolder clears it so that the
// next look-up registers again.
bool g_themeReady = false;
// The application's theme as this library set it (empty: never set here).
QString g_themeSetHere;

// Qt finds the icons: the theme folder's parent joins the search paths, and the theme becomes the
// application's theme unless the application follows one of its own, where it is the fallback.
void UseTheme()
{
    // Runs before each uncached look-up, so all but the first call for a folder must cost nothing.
    if (g_themeReady)
        return;
    g_themeReady = true;
    const QFileInfo folder(g_themeFolder);
    QStringList paths = QIcon::themeSearchPaths();
    // Qt wants the directory that holds the themes, not the theme itself. The test keeps the list
    // free of duplicates when the folder changes to a sibling theme; paths added for earlier
    // folders stay in the list.
    if (!paths.contains(folder.path())) {
        paths.append(folder.path());
        QIcon::setThemeSearchPaths(paths);
    }
    // The application's theme is replaced in three cases: none is set, it is the bare "hicolor"
    // base theme, or it is the one set here earlier. Without the last test a second folder would
    // take the first folder's theme for the application's own choice and become merely the
    // fallback.
    const QString current = QIcon::themeName();
    if (current.isEmpty() || current == QLatin1String("hicolor") || current == g_themeSetHere) {
        g_themeSetHere = folder.fileName();
        QIcon::setThemeName(g_themeSetHere);
    } else {
        QIcon::setFallbackThemeName(folder.fileName());
    }
}

// The theme's symbolic rendering of the icon ("name-symbolic.symbolic.png"), or a null icon. Qt
// falls back to shorter names; those are other pictures (often in colour) and do not count.
QIcon LookUpThemeIcon(const QString &iconName)
{
    // Has to come before fromTheme, which searches the paths and theme known at that moment; a
    // miss caused by a late registration would stay in the cache.
    UseTheme();
    const QString name = iconName + QStringLiteral("-symbolic.symbolic");
    QIcon icon = QIcon::fromTheme(name);
    return !icon.isNull() && icon.name() == name ? icon : QIcon();
}

// Shapes drawn in code: arrows, marks and the stand-ins for icons the theme does not have.
enum Shape {
    // Two values paint nothing in DrawShape: shTheme marks a glyph that takes its picture from the
    // theme, and shEmpty one that stays transparent. GlyphShape::Drawn replaces a missing theme
    // icon by shDiamond before it calls DrawShape.
    shTheme, shEmpty, shLeft, shRight, shUp, shDown, shFirst, shLast, shCheck, shCross, shPlus, shMinus,
    shDiamond, shCoin, shBarcode, shFlag, shCube, shDie, shTraffic, shScale, shRefuse
};

// One row of the glyph table. The icon is set in the shTheme rows and null in the others, and
// GlyphShape reads it for shTheme alone. The colour is written without an alpha byte;
// QColor::fromRgb ignores alpha, so it comes out opaque.
struct Art {
    const char *prefix; // lower-case name without digits; the longest matching prefix wins
    Shape shape;
    const char *icon;   // theme icon without "-symbolic"
    QRgb color;
};

// Row order does not matter as long as no prefix occurs twice, since the longest match wins.
// Prefixes must be lower-case and free of digits, because FindArt strips both before comparing.
// Short ones such as "x", "nu" or "ok" catch any name that begins with them and has no longer
// match, so check a new glyph name against them.
const Art ArtTable[] = {
    {"nfirst", shFirst, nullptr, 0x2f6fd0}, {"precedent", shLeft, nullptr, 0x2f6fd0},
    {"urmator", shRight, nullptr, 0x2f6fd0}, {"nlast", shLast, nullptr, 0x2f6fd0},
    {"firstpag", shFirst, nullptr, 0x1c3d7a}, {"lastpag", shLast, nullptr, 0x1c3d7a},
    {"prevpag", shLeft, nullptr, 0x1c3d7a}, {"nextpag", shRight, nullptr, 0x1c3d7a},
    {"nprev", shLeft, nullptr, 0x3a8a3a}, {"nnext", shRight, nullptr, 0x3a8a3a},
    {"sagleft", shLeft, nullptr, 0x2f6fd0}, {"sagright", shRight, nullptr, 0x2f6fd0},
    {"sagup", shUp, nullptr, 0x2f6fd0}, {"sagdown", shDown, nullptr, 0x2f6fd0},
    {"add", shPlus, nullptr, 0x2e9a3a}, {"plus", shPlus, nullptr, 0x2e9a3a}, {"blueadd", shPlus, nullptr, 0x2f6fd0},
    {"plusalbastru", shPlus, nullptr, 0x2f6fd0}, {"addmic", shPlus, nullptr, 0x2e9a3a},
    {"minusdel", shMinus, nullptr, 0xc8302a}, {"minusorange", shMinus, nullptr, 0xe8821e},
    {"delete", shTheme, "edit-delete", 0xc8302a}, {"deletemic", shTheme, "edit-delete", 0xc8302a},
    {"ok", shCheck, nullptr, 0x2e9a3a}, {"cancel", shCross, nullptr, 0xc8302a}, {"nu", shRefuse, nullptr, 0xc8302a},
    {"x", shCross, nullptr, 0x6a6a6a}, {"xrosu", shCross, nullptr, 0xc8302a}, {"blueclose", shCross, nullptr, 0x2f6fd0},
    {"emptybitmap", shEmpty, nullptr, 0}, {"lorand", shDiamond, nullptr, 0x8a5a9a},
    {"jurnal", shTheme, "x-office-document", 0x5a6a7a}, {"bjurnal", shTheme, "x-office-document", 0x2f6fd0},
    {"vizual", shTheme, "view-reveal", 0x2f6fd0}, {"view", shTheme, "view-reveal", 0x2f6fd0},
    {"print", shTheme, "document-print", 0x404a56}, {"bprint", shTheme, "document-print", 0x2f6fd0},
    {"help", shTheme, "help-about", 0x2f6fd0}, {"dochelp", shTheme, "help-about", 0x1aa5a5},
    {"exit", shTheme, "application-exit", 0xc8302a}, {"exitmic", shTheme, "application-exit", 0xc8302a},
    {"bigexit", shTheme, "system-shutdown", 0xc8302a}, {"mainexitimg", shTheme, "system-shutdown", 0xc8302a},
    {"retry", shTheme, "view-refresh", 0x2e9a3a}, {"refresh", shTheme, "view-refresh", 0x2e9a3a},
    {"buget", shTheme, "view-app-grid", 0x2f6fd0}, {"btoate", shTheme, "view-app-grid", 0x2f6fd0},
    {"edit", shTheme, "document-edit", 0xe8821e}, {"analitic", shTheme, "view-list", 0x5a6a7a},
    {"detalii", shTheme, "view-more", 0x2f6fd0}, {"bluedetalii", shTheme, "view-more", 0x2f6fd0},
    {"save", shTheme, "document-save", 0x2f6fd0}, {"saveas", shTheme, "document-save-as", 0x2f6fd0},
    {"diskin", shTheme, "document-save", 0x2e9a3a}, {"discin", shTheme, "document-save", 0x2e9a3a},
    {"diskout", shTheme, "document-open", 0xe8821e},
    {"bunelte", shTheme, "applications-engineering", 0x5a6a7a}, {"unelte", shTheme, "applications-engineering", 0x5a6a7a},
    {"tools", shTheme, "applications-engineering", 0x404a56}, {"config", shTheme, "emblem-system", 0x5a6a7a},
    {"angrenaj", shTheme, "emblem-system", 0x404a56}, {"stoc", shTheme, "package-x-generic", 0x9a6a2a},
    {"cutie", shTheme, "package-x-generic", 0x9a6a2a}, {"cutii", shTheme, "package-x-generic", 0x9a6a2a},
    {"barhiva", shTheme, "package-x-generic", 0x2f6fd0}, {"sold", shTheme, "x-office-spreadsheet", 0x2e9a3a},
    {"bintr", shTheme, "go-down", 0x2e9a3a}, {"bies", shTheme, "go-up", 0xc8302a},
    {"bsediu", shTheme, "mail-send-receive", 0x2f6fd0}, {"transfer", shTheme, "mail-send-receive", 0x2f6fd0},
    {"bbani", shCoin, nullptr, 0xd4a000}, {"mail", shTheme, "mail-unread", 0x2f6fd0},
    {"bmail", shTheme, "mail-unread", 0x2f6fd0}, {"plic", shTheme, "mail-unread", 0xe8821e},
    {"find", shTheme, "edit-find", 0x404a56}, {"findnext", shTheme, "edit-find-replace", 0x404a56},
    {"lupa", shTheme, "edit-find", 0x2f6fd0}, {"bluesearch", shTheme, "edit-find", 0x2f6fd0},
    {"grafic", shTheme, "x-office-presentation", 0x2e9a3a}, {"pie", shTheme, "x-office-presentation", 0xe8821e},
    {"foaie", shTheme, "text-x-generic", 0x5a6a7a}, {"split", shTheme, "view-dual", 0x5a6a7a},
    {"ceas", shTheme, "alarm", 0x404a56}, {"clock", shTheme, "alarm", 0x2f6fd0},
    {"calendar", shTheme, "x-office-calendar", 0x2f6fd0}, {"blueekiv", shTheme, "object-flip-horizontal", 0x2f6fd0},
    {"echiv", shTheme, "object-flip-horizontal", 0x2e9a3a}, {"blueinfo", shTheme, "dialog-information", 0x2f6fd0},
    {"info", shTheme, "dialog-information", 0x2f6fd0}, {"codbare", shBarcode, nullptr, 0x202020},
    {"balanta", shScale, nullptr, 0x5a6a7a}, {"guys", shTheme, "system-users", 0x2f6fd0},
    {"semafor", shTraffic, nullptr, 0x202020}, {"docstar", shTheme, "starred", 0xd4a000},
    {"stea", shTheme, "starred", 0xd4a000}, {"promo", shTheme, "starred", 0xc8302a},
    {"discount", shTheme, "starred", 0x2e9a3a}, {"certif", shTheme, "application-certificate", 0x9a6a2a},
    {"contract", shTheme, "x-office-document", 0x9a6a2a}, {"factura", shTheme, "x-office-document", 0x2e9a3a},
    {"docin", shTheme, "document-open", 0x2e9a3a}, {"docout", shTheme, "document-send", 0xc8302a},
    {"docmin", shTheme, "document-send", 0xe8821e}, {"docx", shCross, nullptr, 0xc8302a},
    {"suport", shTheme, "help-faq", 0x1aa5a5}, {"subunit", shTheme, "network-workgroup", 0x5a6a7a},
    {"filein", shTheme, "document-open", 0x2f6fd0}, {"fileout", shTheme, "document-send", 0x2f6fd0},
    {"clasif", shTheme, "view-list-ordered", 0x5a6a7a}, {"filesblue", shTheme, "folder", 0x2f6fd0},
    {"dosare", shTheme, "folder", 0xd4a000}, {"folder", shTheme, "folder", 0xd4a000},
    {"blocaj", shTheme, "changes-prevent", 0xc8302a}, {"lacat", shTheme, "changes-prevent", 0x9a6a2a},
    {"keie", shTheme, "dialog-password", 0x9a6a2a}, {"steag", shFlag, nullptr, 0xc8302a},
    {"blitz", shTheme, "weather-storm", 0xd4a000}, {"expert", shTheme, "system-run", 0x2f6fd0},
    {"bexpert", shTheme, "system-run", 0x2f6fd0}, {"rubic", shCube, nullptr, 0xe8821e},
    {"blueplay", shTheme, "media-playback-start", 0x2f6fd0}, {"bluerec", shTheme, "media-record", 0xc8302a},
    {"constante", shTheme, "preferences-system", 0x5a6a7a}, {"word", shTheme, "x-office-document", 0x2f5fb0},
    {"btoword", shTheme, "x-office-document", 0x2f5fb0}, {"excel", shTheme, "x-office-spreadsheet", 0x1f7a3f},
    {"pivot", shTheme, "view-grid", 0x1f7a3f}, {"blistd", shTheme, "view-grid", 0x2f6fd0},
    {"suplim", shTheme, "view-more-horizontal", 0x5a6a7a}, {"puncte", shTheme, "view-more-horizontal", 0x404a56},
    {"color", shTheme, "color-select", 0xc8302a}, {"colorpicker", shTheme, "color-select", 0x2f6fd0},
    {"etaj", shTheme, "go-top", 0x5a6a7a}, {"casain", shTheme, "x-office-address-book", 0x2e9a3a},
    {"checklist", shTheme, "checkbox-checked", 0x2e9a3a}, {"list", shTheme, "view-list", 0x404a56},
    {"zar", shDie, nullptr, 0x404a56}, {"infoadanc", shTheme, "dialog-information", 0x1c3d7a},
    {"infostroke", shTheme, "dialog-information", 0x1aa5a5}, {"custodie", shTheme, "security-high", 0x2e9a3a},
    {"taxe", shTheme, "accessories-calculator", 0x5a6a7a}, {"limba", shTheme, "preferences-desktop-locale", 0x2f6fd0},
    {"basoc", shTheme, "insert-link", 0x2f6fd0}, {"camion", shTheme, "send-to", 0x9a6a2a},
    {"meniublue", shTheme, "open-menu", 0x2f6fd0}, {"bmeniublue", shTheme, "open-menu", 0x2f6fd0},
    {"meniublueyellow", shTheme, "open-menu", 0xd4a000}, {"bmeniublueyellow", shTheme, "open-menu", 0xd4a000},
    {"saft", shTheme, "document-send", 0x1f7a3f}, {"bsaft", shTheme, "document-send", 0x1f7a3f},
    {"plusverde", shPlus, nullptr, 0x2e9a3a}, {"mkcustom", shEmpty, nullptr, 0},
};

// Finds the table row for a glyph name and, if variant is not null, a number made from the digits
// in the name. Returns null when no prefix matches; callers then use a default colour and the
// diamond.
const Art *FindArt(const QString &glyphName, int *variant)
{
    QString base;
    int digits = 0;
    for (const QChar c : glyphName.toLower()) {
        // Each digit counts one more than its value, so "Save0" gives 1 and differs from plain
        // "Save" with 0. "Save12" gives 2 + 3 = 5, the same as "Save4" or "Save21", so such names
        // share a colour. Digits count wherever they stand in the name.
        if (c.isDigit())
            digits += c.digitValue() + 1;
        else
            base += c;
    }
    if (variant)
        *variant = digits;
    const Art *best = nullptr;
    int bestLen = 0;
    for (const Art &a : ArtTable) {
        const int len = int(qstrlen(a.prefix));
        // Strictly longer, so of two equal prefixes the first row would stay. "PlusAlbastru"
        // matches "plus" with length 4 and then "plusalbastru" with length 12, and so turns out
        // blue instead of green.
        if (len > bestLen && base.startsWith(QLatin1String(a.prefix))) {
            best = &a;
            bestLen = len;
        }
    }
    return best;
}

// Numbered variants of a glyph differ by hue (or by shade for greys).
QColor VariantColor(QRgb rgb, int variant)
{
    // Variant 0, a name without digits, keeps the table colour exactly and skips the round trip
    // through HSL.
    QColor c = QColor::fromRgb(rgb);
    if (variant == 0)
        return c;
    float h, s, l;
    c.getHslF(&h, &s, &l);
    // Turning the hue of a near-grey would hardly show, and Qt reports hue -1 for pure greys, so
    // these get lighter instead. Variant 3 gives lighter(136); variant 5 gives lighter(100), the
    // base colour again. The limit is close: 0x404a56 has a saturation of about 0.147 and counts
    // as grey, while 0x5a6a7a with about 0.151 turns its hue.
    if (s < 0.15f || h < 0)
        return c.lighter(100 + 12 * (variant % 5));
    // Hue runs from 0 to 1 and wraps round. The blue 0x2f6fd0 has hue 0.60, so "Save3" with
    // variant 4 gets 0.60 + 0.44 = 1.04, which becomes 0.04, an orange red.
    h = std::fmod(h + 0.11f * variant, 1.0f);
    return QColor::fromHslF(h, s, l);
}

// A new transparent picture to paint on. A fresh QImage holds uninitialised memory, so without the
// fill the places left unpainted would show random pixels.
QImage Blank(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Fills a triangle that spans the rectangle and points left (0), right (1), up (2) or down (any
// other value). It leaves the painter without a pen and with the colour as its brush, so a caller
// that goes on drawing outlines must set its pen again.
void Arrow(QPainter &p, const QRectF &r, int dir, const QColor &c)
{
    QPolygonF poly;
    const double x0 = r.left(), x1 = r.right(), y0 = r.top(), y1 = r.bottom(), cx = r.center().x(), cy = r.center().y();
    if (dir == 0)
        poly << QPointF(x1, y0) << QPointF(x0, cy) << QPointF(x1, y1);
    else if (dir == 1)
        poly << QPointF(x0, y0) << QPointF(x1, cy) << QPointF(x0, y1);
    else if (dir == 2)
        poly << QPointF(x0, y1) << QPointF(cx, y0) << QPointF(x1, y1);
    else
        poly << QPointF(x0, y0) << QPointF(cx, y1) << QPointF(x1, y0);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(poly);
}

// Paints one shape into the rectangle. The painter is not saved: antialiasing, pen and brush stay
// as the shape left them. Margins on both axes are taken from the width, so the rectangle is
// expected to be square or nearly so.
void DrawShape(QPainter &p, Shape shape, const QRectF &r, const QColor &c)
{
    p.setRenderHint(QPainter::Antialiasing);
    const double w = r.width();
    // Leaves 15% of the width free on each side. For a width of 20 the inner box is 14 wide and
    // the pen 20 / 7, about 2.9; for a width of 12 the pen would be 1.7 and is raised to 2 so that
    // small marks stay visible.
    const QRectF in = r.adjusted(w * 0.15, w * 0.15, -w * 0.15, -w * 0.15);
    QPen pen(c, qMax(2.0, w / 7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (shape) {
    case shEmpty:
    case shTheme:
        break;
    case shLeft: Arrow(p, in.adjusted(w * 0.1, 0, -w * 0.1, 0), 0, c); break;
    case shRight: Arrow(p, in.adjusted(w * 0.1, 0, -w * 0.1, 0), 1, c); break;
    case shUp: Arrow(p, in.adjusted(0, w * 0.1, 0, -w * 0.1), 2, c); break;
    case shDown: Arrow(p, in.adjusted(0, w * 0.1, 0, -w * 0.1), 3, c); break;
    // The bar takes 14% of the width and the arrow starts at 20%, which leaves a gap of 6% between
    // them. shLast mirrors this on the right.
    case shFirst:
        p.fillRect(QRectF(in.left(), in.top(), w * 0.14, in.height()), c);
        Arrow(p, in.adjusted(w * 0.2, 0, 0, 0), 0, c);
        break;
    case shLast:
        p.fillRect(QRectF(in.right() - w * 0.14, in.top(), w * 0.14, in.height()), c);
        Arrow(p, in.adjusted(0, 0, -w * 0.2, 0), 1, c);
        break;
    case shCheck:
        p.setPen(pen);
        p.drawPolyline(QPolygonF() << QPointF(in.left(), in.center().y()) << QPointF(in.left() + in.width() * 0.38, in.bottom())
                                   << QPointF(in.right(), in.top()));
        break;
    case shCross:
        p.setPen(pen);
        p.drawLine(in.topLeft(), in.bottomRight());
        p.drawLine(in.topRight(), in.bottomLeft());
        break;
    case shPlus:
        p.setPen(pen);
        p.drawLine(QPointF(in.center().x(), in.top()), QPointF(in.center().x(), in.bottom()));
        p.drawLine(QPointF(in.left(), in.center().y()), QPointF(in.right(), in.center().y()));
        break;
    case shRefuse: // "No": a ring crossed by a bar, apart from the cross of Cancel
        p.setPen(pen);
        // A caller may have left a brush set; without this the ring would be filled and the bar
        // would disappear in it.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(in);
        p.drawLine(QPointF(in.left() + in.width() * 0.2, in.top() + in.height() * 0.2),
                   QPointF(in.right() - in.width() * 0.2, in.bottom() - in.height() * 0.2));
        break;
    case shMinus:
        p.setPen(pen);
        p.drawLine(QPointF(in.left(), in.center().y()), QPointF(in.right(), in.center().y()));
        break;
    case shDiamond: {
        QPolygonF poly;
        poly << QPointF(in.center().x(), in.top()) << QPointF(in.right(), in.center().y())
             << QPointF(in.center().x(), in.bottom()) << QPointF(in.left(), in.center().y());
        p.setPen(QPen(c.darker(140), 1));
        p.setBrush(c);
        p.drawPolygon(poly);
        break;
    }
    case shCoin:
        p.setPen(QPen(c.darker(150), 1.5));
        p.setBrush(c);
        p.drawEllipse(in);
        p.setPen(QPen(c.darker(170), qMax(1.5, w / 10)));
        p.drawLine(QPointF(in.center().x(), in.top() + w * 0.15), QPointF(in.center().x(), in.bottom() - w * 0.15));
        break;
    // Widths in 24ths of the box, even places as bars and odd ones as gaps, each followed by one
    // more 24th of space. The full row would need 25 units while the inner box has 16.8, so the
    // test on x ends the loop: bars start at 0, 5, 11 and 16, and the next position, 18, is past
    // the edge.
    case shBarcode: {
        const int bars[] = {2, 1, 1, 3, 1, 2, 1, 1, 2, 1};
        double x = in.left();
        for (int i = 0; i < 10 && x < in.right(); ++i) {
            if (i % 2 == 0)
                p.fillRect(QRectF(x, in.top(), bars[i] * w / 24, in.height()), c);
            x += bars[i] * w / 24 + w / 24;
        }
        break;
    }
    case shFlag:
        p.fillRect(QRectF(in.left(), in.top(), w * 0.08, in.height()), c.darker(160));
        p.fillRect(QRectF(in.left() + w * 0.08, in.top(), in.width() * 0.8, in.height() * 0.5), c);
        break;
    // Nine tiles with half a pixel taken off each side, which leaves a one-pixel line between
    // neighbours. Tiles with an even i + j are lighter, that is the corners and the centre.
    case shCube:
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                p.fillRect(QRectF(in.left() + i * in.width() / 3 + 0.5, in.top() + j * in.height() / 3 + 0.5,
                                  in.width() / 3 - 1, in.height() / 3 - 1),
                           (i + j) % 2 ? c : c.lighter(140));
        break;
    case shDie:
        p.setPen(QPen(c, 1.5));
        p.setBrush(Qt::white);
        p.drawRoundedRect(in, w / 8, w / 8);
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        for (const QPointF &pt : {in.center(), in.topLeft() + QPointF(w * .18, w * .18), in.bottomRight() - QPointF(w * .18, w * .18)})
            p.drawEllipse(pt, w / 16, w / 16);
        break;
    // The given colour paints the housing alone. The lamps keep their own colours, so the tints of
    // a glyph strip do not reach them.
    case shTraffic:
        p.fillRect(QRectF(in.center().x() - w * 0.16, in.top(), w * 0.32, in.height()), c);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xd03030));
        p.drawEllipse(QPointF(in.center().x(), in.top() + in.height() / 6), w / 10, w / 10);
        p.setBrush(QColor(0xe0b000));
        p.drawEllipse(QPointF(in.center().x(), in.center().y()), w / 10, w / 10);
        p.setBrush(QColor(0x30a030));
        p.drawEllipse(QPointF(in.center().x(), in.bottom() - in.height() / 6), w / 10, w / 10);
        break;
    case shScale:
        p.setPen(pen);
        p.drawLine(QPointF(in.center().x(), in.top()), QPointF(in.center().x(), in.bottom()));
        p.drawLine(QPointF(in.left(), in.top() + w * 0.1), QPointF(in.right(), in.top() + w * 0.1));
        p.drawLine(QPointF(in.left() + w * 0.15, in.bottom()), QPointF(in.right() - w * 0.15, in.bottom()));
        break;
    }
}

// Recolours a picture and keeps its outline. SourceIn replaces each pixel by the colour multiplied
// by the alpha already there, so the mask's own colours are lost and its soft edges remain. A
// colour with alpha 170 over a half-covered pixel of 128 gives about 85. The conversion guarantees
// an alpha channel to work with.
QImage Tinted(const QImage &mask, const QColor &color)
{
    QImage out = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), color);
    return out;
}

QColor Grey() { return QColor(0x9a, 0x9a, 0x9a); }

// The shape of a glyph in a cell: the theme icon's mask, or the shape drawn in code.
struct GlyphShape {
    // Does the costly part, the table search and the theme look-up, once; Drawn can then be called
    // repeatedly with different colours.
    GlyphShape(const QString &glyphName, int cell);
    QImage Drawn(const QColor &color) const;

    // Points into the static ArtTable, so it stays valid; null when the name matches no row.
    const Art *Found;
    int Cell;
    QRect Box;
    // Used for its alpha alone, since Drawn tints it. Null for shapes drawn in code and when the
    // theme lacks the icon.
    QImage Icon;
};

GlyphShape::GlyphShape(const QString &glyphName, int cell)
    : Found(FindArt(glyphName, nullptr)), Cell(cell)
{
    // A tenth of the cell as margin, at least one pixel: a cell of 22 gives a margin of 2 and a
    // box of 18, a cell of 16 gives 1 and 14, a cell of 64 gives 6 and 52. The theme icon is
    // fetched at the box's size, so it needs no further scaling.
    const int pad = qMax(1, cell / 10);
    Box = QRect(pad, pad, cell - 2 * pad, cell - 2 * pad);
    if (Found && Found->shape == shTheme)
        Icon = VexlPictures::ThemeIcon(QString::fromLatin1(Found->icon), Box.width());
}

// Paints the glyph in one colour on a transparent cell. The order of choice is: nothing for
// shEmpty, the tinted icon if there is one, the row's own shape, and the diamond both for unknown
// names and for theme rows whose icon was not found.
QImage GlyphShape::Drawn(const QColor &color) const
{
    QImage img = Blank(Cell, Cell);
    if (Found && Found->shape == shEmpty)
        return img;
    QPainter p(&img);
    if (!Icon.isNull())
        p.drawImage(Box.topLeft(), Tinted(Icon, color));
    else
        DrawShape(p, Found && Found->shape != shTheme ? Found->shape : shDiamond, QRectF(Box), color);
    return img;
}
} // namespace

namespace VexlPictures {

QString ThemeFolder() { return g_themeFolder; }

// The cache holds icons and failed look-ups of the former folder, so it must be emptied together
// with the change. Images already returned are finished pixels and keep the former theme's look;
// whoever stores them has to draw them again to see the new one.
void SetThemeFolder(const QString &folder)
{
    if (folder == g_themeFolder)
        return;
    g_themeFolder = folder;
    g_themeIcons.clear();
    g_themeReady = false;
}

// Returns the named icon at the wanted size as an image, or a null image when theme icons are off,
// the size is not positive or the theme has no such symbolic icon. Callers take the null image as
// the sign to draw their diamond.
QImage ThemeIcon(const QString &iconName, int size)
{
    if (g_themeFolder.isEmpty() || size <= 0)
        return QImage();
    // A failed look-up is stored too, as a null icon, so a missing icon is searched for once per
    // folder and not for each glyph that names it.
    auto it = g_themeIcons.constFind(iconName);
    if (it == g_themeIcons.constEnd())
        it = g_themeIcons.insert(iconName, LookUpThemeIcon(iconName));
    const QIcon &icon = it.value();
    if (icon.isNull())
        return QImage();
    // The size asked for, else the smallest larger one that the theme has, else its largest; scaled.
    int pick = 0;
    // One pass that works in any order of sizes. With 16, 24 and 32 on offer and 18 wanted, 16 is
    // taken first, 24 replaces it because 16 is too small, and 32 is refused because 24 already
    // suffices. With 40 wanted the pick climbs to 32, the largest there is.
    for (const QSize &have : icon.availableSizes()) {
        const int w = have.width();
        if (pick == 0 || (w >= size ? (pick < size || w < pick) : (pick < size && w > pick)))
            pick = w;
    }
    // An icon that reports no sizes leaves the pick at 0; it is then asked for directly in the
    // wanted size.
    if (pick <= 0)
        pick = size;
    QImage img = icon.pixmap(QSize(pick, pick)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        return img;
    // Compares the pixels really received, so a pixmap that came out other than asked for is
    // corrected as well. The aspect ratio is kept, so an icon that is not square ends up smaller
    // than the size on one side.
    if (img.width() != size)
        img = img.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return img;
}

// The table colour turned by the digits in the name. An unknown name starts from a bluish grey
// that falls under the near-grey rule, so its variants differ in lightness and not in hue.
QColor GlyphColor(const QString &glyphName)
{
    int variant = 0;
    const Art *art = FindArt(glyphName, &variant);
    return VariantColor(art ? art->color : 0x6a6a7a, variant);
}

// One cell in the caller's colour. Digits in the name have no effect here, because variants show
// in GlyphColor alone.
QImage GlyphArt(const QString &glyphName, int cell, const QColor &color)
{
    const GlyphShape shape(glyphName, cell);
    return shape.Drawn(color);
}

// Three square cells in a row: the glyph in its own colour, in grey, and in a lighter tint. A cell
// of 22 gives a strip of 66 x 22 with cells at x = 0, 22 and 44; code that cuts the strip relies
// on this order and on equal widths.
QImage GlyphStrip(const QString &glyphName, int cell)
{
    // One look-up of the shape for the three cells.
    const GlyphShape shape(glyphName, cell);
    const QColor c = GlyphColor(glyphName);
    QImage strip = Blank(cell * 3, cell);
    QPainter p(&strip);
    p.drawImage(0, 0, shape.Drawn(c));
    QColor grey = Grey();
    // Grey at 170 of 255, two thirds opaque, so that the face behind the glyph shows through.
    grey.setAlpha(170);
    p.drawImage(cell, 0, shape.Drawn(grey));
    p.drawImage(cell * 2, 0, shape.Drawn(c.lighter(150)));
    return strip;
}

// Three square faces side by side for one style, in the order normal, lighted, pressed. Each has
// its own gradient and border; the pixels outside the rounded corners stay transparent.
QImage NineSliceFace(int style, int size)
{
    // Base colours of the face styles; the lighted column is brighter, the pressed one darker.
    static const QRgb base[] = {0xd8d8d8, 0xe4f4de, 0xe0892a, 0xb8c4d0, 0x707070, 0xc4c4c4, 0x3f76c0, 0x2e9a9a,
                                0xb03a3a, 0x8a5a9a, 0xd4b000, 0x505a66, 0x9fd258, 0x81acb1, 0xf0f0f0, 0x404040,
                                0x6aa0e0, 0xe06a8a, 0x7a6a4a, 0x9aa04a, 0x2f4f7a, 0xa0a0a0, 0x5e5e5e, 0xcfcfcf};
    // The table has 24 entries, 0 to 23, and a style outside them takes the nearest end: -1
    // becomes 0 and 30 becomes 23. When a colour is added, the upper bound here must grow with the
    // table.
    const QColor c = QColor::fromRgb(base[qBound(0, style, 23)]);
    QImage img = Blank(size * 3, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double radius = style == 3 ? 2.5 : size / 5.0;
    // Style 1 carries red captions (the tree's button on its selected node): a pale green face, even
    // from top to bottom, on which red reads.
    const bool pale = style == 1;
    for (int col = 0; col < 3; ++col) {
        // The half-pixel offset puts the one-pixel border on pixel centres, so it is drawn sharp
        // and stays inside its own column. For size 18 the second face runs from 18.5 to 35.5 and
        // covers pixels 18 to 35.
        const QRectF r(col * size + 0.5, 0.5, size - 1, size - 1);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        if (col == 0) {
            g.setColorAt(0, c.lighter(pale ? 104 : 125));
            g.setColorAt(1, pale ? c : c.darker(112));
        } else if (col == 1) {
            g.setColorAt(0, c.lighter(160));
            g.setColorAt(1, c.lighter(110));
        } else {
            g.setColorAt(0, c.darker(pale ? 108 : 135));
            g.setColorAt(1, pale ? c : c.darker(105));
        }
        p.setBrush(g);
        // The lighted face has the same gold border in each style; the others take a dark shade of
        // their own colour.
        p.setPen(QPen(col == 1 ? QColor(0xef, 0xae, 0x00) : c.darker(170), 1));
        p.drawRoundedRect(r, radius, radius);
    }
    return img;
}

// Three button states side by side, each three caps wide, so a cap width of 10 gives 90 pixels
// with states at 0, 30 and 60. The corner radius of 0.8 caps keeps the curves inside the first and
// last third; the middle third has straight edges and can be stretched or repeated without bending
// a corner.
QImage SliceButtonFace(int capWidth, int height)
{
    QImage img = Blank(capWidth * 9, height);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tops[] = {QColor(0xf6, 0xf6, 0xf6), QColor(0xff, 0xf2, 0xcc), QColor(0xb8, 0xb8, 0xb8)};
    const QColor bottoms[] = {QColor(0xd4, 0xd4, 0xd4), QColor(0xf0, 0xc8, 0x60), QColor(0xe2, 0xe2, 0xe2)};
    const QColor borders[] = {QColor(0x8a, 0x8a, 0x8a), QColor(0xc8, 0x92, 0x00), QColor(0x4a, 0x4a, 0x4a)};
    for (int s = 0; s < 3; ++s) {
        const QRectF r(s * capWidth * 3 + 0.5, 0.5, capWidth * 3 - 1, height - 1);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, tops[s]);
        g.setColorAt(1, bottoms[s]);
        p.setBrush(g);
        p.setPen(QPen(borders[s], 1));
        p.drawRoundedRect(r, capWidth * 0.8, capWidth * 0.8);
    }
    return img;
}

// A row of shaded discs, the first in the given colour and any further ones grey. Each keeps a
// margin of one pixel, and unequal width and height give an ellipse. The light spot sits a fifth
// of the size up and to the left of the centre; with pearl it is white, otherwise a lighter tint
// of the disc's colour.
QImage Disc(const QColor &color, int width, int height, int cells, bool pearl)
{
    QImage img = Blank(width * cells, height);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < cells; ++i) {
        const QColor c = i == 0 ? color : Grey();
        const QRectF r(i * width + 1, 1, width - 2, height - 2);
        QRadialGradient g(r.center() - QPointF(r.width() / 5, r.height() / 5), qMax(r.width(), r.height()) * 0.7);
        g.setColorAt(0, pearl ? QColor(Qt::white) : c.lighter(170));
        g.setColorAt(1, c);
        p.setBrush(g);
        p.setPen(QPen(c.darker(140), 1));
        p.drawEllipse(r);
    }
    return img;
}

// One long strip of 44 cells of 32 pixels, 1408 in all, in a single tint. A kind's glyph stands at
// the cell given by ButtonKindIconIndex, so the reader of the strip must use the same index.
QImage IconStrip(const QColor &tint)
{
    constexpr int cells = 44;
    QImage img = Blank(32 * cells, 32);
    QPainter p(&img);
    for (int kind = 0; kind < ButtonKindTableCount; ++kind) {
        // Kinds with a negative index or one past the strip are left out, and a cell no kind
        // points to stays transparent. Each glyph is 24 pixels and sits 4 in from the cell's edge:
        // index 3 starts at x = 100.
        const int idx = ButtonKindIconIndex(kind);
        if (idx >= 0 && idx < cells)
            p.drawImage(idx * 32 + 4, 4, GlyphArt(ButtonKindGlyphNames(kind), 24, tint));
    }
    return img;
}

// Fills a picture with a two-colour blend, downwards or to the right. The image is not cleared
// first and the fill is blended over it, so both colours must be opaque.
QImage Gradient(const QColor &from, const QColor &to, int width, int height, bool vertical)
{
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    QLinearGradient g(0, 0, vertical ? 0 : width, vertical ? height : 0);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(img.rect(), g);
    return img;
}

// Diagonal lines four pixels apart: each row is shifted one pixel from the row above, and the
// modulo brings the points that leave on the right back in on the left. The tile joins without a
// seam when its size is a multiple of 4, as 16 is.
QImage Hatch(int size, const QColor &back, const QColor &line)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(back);
    for (int i = 0; i < size; ++i)
        for (int k = 0; k < size; k += 4)
            img.setPixelColor((i + k) % size, i, line);
    return img;
}

// Ruled paper with a line on the last row of each band of eight, so a size that is a multiple of 8
// tiles with even spacing: 64 has rules at 7, 15 and so on to 63. The red margin line, at x = 10
// there, is drawn last and crosses over them.
QImage Paper(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0xf7, 0xf4, 0xea));
    QPainter p(&img);
    p.setPen(QColor(0xd9, 0xe3, 0xee));
    for (int y = 7; y < size; y += 8)
        p.drawLine(0, y, size, y);
    p.setPen(QColor(0xee, 0xc8, 0xc8));
    p.drawLine(size / 6, 0, size / 6, size);
    return img;
}

// The contrast ratio of the web accessibility guidelines: from 1 for equal colours to 21 for black
// on white, with either order of arguments. Channels are made linear before they are weighted, and
// alpha is ignored.
double ContrastRatio(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// Moves the ink towards black or white until it has the wanted contrast against all the given
// backgrounds, and no further than needed. An ink that already passes, or an empty list, returns
// the ink unchanged. The minimum is not guaranteed: with very dark and very light backgrounds
// together even the end colour may miss it.
QColor ReadableInk(const QColor &ink, const QList<QColor> &backs, double minimum)
{
    const auto worst = [&backs](const QColor &c) {
        // 21 is the highest possible ratio, so the first background always sets the real value.
        double w = 21;
        for (const QColor &b : backs)
            w = qMin(w, ContrastRatio(c, b));
        return w;
    };
    if (backs.isEmpty() || worst(ink) >= minimum)
        return ink;
    const QColor black(Qt::black), white(Qt::white);
    // The end with the better worst case, and black on a tie; a choice by average could leave one
    // background unreadable.
    const QColor target = worst(black) >= worst(white) ? black : white;
    const auto mix = [&](double t) {
        return QColor(qRound(ink.red() + (target.red() - ink.red()) * t), qRound(ink.green() + (target.green() - ink.green()) * t),
                      qRound(ink.blue() + (target.blue() - ink.blue()) * t));
    };
    // Forty equal steps, and the first that passes wins, which keeps the result near the original.
    // Grey 128 on white with a minimum of 4.5 gives 125 and 122, both too light, then 118 at step
    // 3 with about 4.54. Step 40 is the end colour itself, so reaching the final return means that
    // it failed too.
    for (int step = 1; step <= 40; ++step)
        if (worst(mix(step / 40.0)) >= minimum)
            return mix(step / 40.0);
    return target;
}

QImage WordMark(int width, int height, const QColor &text)
{
    QImage img = Blank(width, height);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f(QStringLiteral("DejaVu Sans"));
    // Starts at 60% of the height, but at least 6 pixels: a mark of 160 x 40 begins at 24 and one
    // of 64 x 16 at 9. The letter spacing is set before the width is measured, so it counts in the
    // fit. Shrinking stops at 6, even if the word is still wider than the picture.
    f.setPixelSize(qMax(6, height * 6 / 10));
    f.setBold(true);
    f.setLetterSpacing(QFont::PercentageSpacing, 105);
    // The whole word in the width asked for: a narrow mark takes a smaller letter, never cut ends.
    while (f.pixelSize() > 6 && QFontMetrics(f).horizontalAdvance(QStringLiteral("Vexlorand")) > width - 4)
        f.setPixelSize(f.pixelSize() - 1);
    p.setFont(f);
    p.setPen(text);
    p.drawText(QRect(0, 0, width, height), Qt::AlignCenter, QStringLiteral("Vexlorand"));
    return img;
}

namespace {
// Draws a 16 x 16 picture chosen by its whole name, regardless of case. Unlike FindArt it takes no
// prefixes and keeps digits, so "grup0" and "grupx" are separate entries. An unlisted name gives a
// transparent picture and no error.
QImage SmallGlyph(const QString &name)
{
    const int s = 16;
    QImage img = Blank(s, s);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(2, 2, 12, 12);
    const QString n = name.toLower();
    if (n == QLatin1String("permis")) {
        DrawShape(p, shCheck, r, QColor(0x2e9a3a));
    } else if (n == QLatin1String("interzis") || n == QLatin1String("anulat")) {
        p.setPen(QPen(QColor(0xc8302a), 2));
        p.drawEllipse(r);
        p.drawLine(r.topRight() + QPointF(-2, 2), r.bottomLeft() + QPointF(2, -2));
    } else if (n == QLatin1String("surub")) {
        p.setBrush(QColor(0xa0a0a0));
        p.setPen(QColor(0x505050));
        p.drawEllipse(r);
        p.drawLine(QPointF(4, 8), QPointF(12, 8));
    } else if (n == QLatin1String("linii") || n == QLatin1String("toolboriz")) {
        for (int y = 4; y <= 12; y += 4)
            p.fillRect(QRectF(2, y, 12, 1.5), QColor(0x505050));
    } else if (n == QLatin1String("toolbvert")) {
        for (int x = 4; x <= 12; x += 4)
            p.fillRect(QRectF(x, 2, 1.5, 12), QColor(0x505050));
    } else if (n == QLatin1String("grupx")) {
        p.setPen(QColor(0x505050));
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        DrawShape(p, shCross, QRectF(4, 4, 8, 8), QColor(0x303030));
    } else if (n == QLatin1String("grup0")) {
        p.setPen(QColor(0x505050));
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
    } else if (n == QLatin1String("crescator") || n == QLatin1String("gridsortup")) {
        Arrow(p, QRectF(3, 4, 10, 8), 2, QColor(0x404a56));
    } else if (n == QLatin1String("descrescator") || n == QLatin1String("gridsortdown")) {
        Arrow(p, QRectF(3, 4, 10, 8), 3, QColor(0x404a56));
    } else if (n == QLatin1String("gridsortupdown")) {
        Arrow(p, QRectF(4, 1, 8, 6), 2, QColor(0x404a56));
        Arrow(p, QRectF(4, 9, 8, 6), 3, QColor(0x404a56));
    } else if (n == QLatin1String("escapeimg")) {
        img.fill(QColor(0xe8, 0xe8, 0xe8));
        DrawShape(p, shCross, QRectF(4, 4, 8, 8), QColor(0x606060));
    } else if (n == QLatin1String("pag")) {
        p.setBrush(Qt::white);
        p.setPen(QColor(0x606060));
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
    } else if (n == QLatin1String("operat")) {
        DrawShape(p, shCheck, r, QColor(0x2f6fd0));
    } else if (n == QLatin1String("hand") || n == QLatin1String("selector")) {
        Arrow(p, QRectF(2, 3, 12, 10), 1, n == QLatin1String("hand") ? QColor(0xe8821e) : QColor(0x2f6fd0));
    } else if (n == QLatin1String("blocat")) {
        p.fillRect(QRectF(3, 7, 10, 7), QColor(0x9a6a2a));
        p.setPen(QPen(QColor(0x9a6a2a), 1.5));
        // Qt counts arc angles in sixteenths of a degree from three o'clock, counter-clockwise; 0
        // to 180 * 16 is the upper half of the oval, the bow above the filled body.
        p.drawArc(QRectF(5, 2, 6, 9), 0, 180 * 16);
    }
    return img;
}

// Check and radio glyphs: two cells, off and on.
QImage MarkGlyph(bool radio)
{
    QImage img = Blank(32, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 2; ++i) {
        const QRectF r(i * 16 + 2.5, 2.5, 11, 11);
        // Brush and pen are set anew in each pass, because the mark inside a box changes both.
        p.setBrush(Qt::white);
        p.setPen(QColor(0x606060));
        if (radio)
            p.drawEllipse(r);
        else
            p.drawRoundedRect(r, 2, 2);
        if (i == 1) {
            if (radio) {
                p.setBrush(QColor(0x2f6fd0));
                p.setPen(Qt::NoPen);
                p.drawEllipse(r.center(), 3, 3);
            } else {
                // The box is 11 wide, so the tick gets 9, and DrawShape takes its own 15% margin
                // from that; the tick stays clear of the outline.
                DrawShape(p, shCheck, r.adjusted(1, 1, -1, -1), QColor(0x2f6fd0));
            }
        }
    }
    return img;
}

// A 32 x 32 icon at fixed coordinates. Warning and attention are triangles with an exclamation
// mark and return early; error, information and everything else share a coloured disc and differ
// in the white mark on it.
QImage DialogIcon(int icon)
{
    QImage img = Blank(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(2, 2, 28, 28);
    QColor c;
    switch (icon) {
    case dlgWarning:
    case dlgAtentie: {
        c = icon == dlgWarning ? QColor(0xf0, 0xb0, 0x00) : QColor(0xe8, 0x82, 0x1e);
        QPolygonF tri;
        tri << QPointF(16, 2) << QPointF(30, 29) << QPointF(2, 29);
        p.setBrush(c);
        p.setPen(QPen(c.darker(140), 1));
        p.drawPolygon(tri);
        p.fillRect(QRectF(14.5, 10, 3, 11), Qt::black);
        p.fillRect(QRectF(14.5, 23, 3, 3), Qt::black);
        return img;
    }
    case dlgError: c = QColor(0xc8, 0x30, 0x2a); break;
    case dlgInformation: c = QColor(0x2f, 0x6f, 0xd0); break;
    // Any value not named above, an unknown one included, becomes a green disc with a question
    // mark.
    default: c = QColor(0x2e, 0x9a, 0x3a); break;
    }
    p.setBrush(c);
    p.setPen(QPen(c.darker(140), 1));
    p.drawEllipse(r);
    if (icon == dlgError) {
        DrawShape(p, shCross, QRectF(9, 9, 14, 14), Qt::white);
    } else if (icon == dlgInformation) {
        p.fillRect(QRectF(14.5, 13, 3, 11), Qt::white);
        p.fillRect(QRectF(14.5, 8, 3, 3), Qt::white);
    } else {
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // The bow of the question mark: it begins at six o'clock (-90 degrees) and runs 270
        // degrees counter-clockwise, over three and twelve, to nine o'clock. Its lower end is at
        // (16, 17), exactly where the short stem below starts.
        p.drawArc(QRectF(11, 7, 10, 10), -90 * 16, 270 * 16);
        p.drawLine(QPointF(16, 17), QPointF(16, 19));
        p.fillRect(QRectF(14.5, 22, 3, 3), Qt::white);
    }
    return img;
}

// A tab with sloping sides and rounded shoulders on a transparent ground. At a width of 80 the
// flat top runs from 8 to 72; a width under 16 would make the two shoulders cross. The light flag
// changes the top colour of the gradient, not the bottom or the outline.
QImage TabFace(int width, int height, const QColor &c, bool light)
{
    QImage img = Blank(width, height);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(0, height);
    path.lineTo(4, 2);
    path.quadTo(5, 0, 8, 0);
    path.lineTo(width - 8, 0);
    path.quadTo(width - 5, 0, width - 4, 2);
    path.lineTo(width, height);
    path.closeSubpath();
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, light ? c.lighter(150) : c.lighter(115));
    g.setColorAt(1, c);
    p.setBrush(g);
    p.setPen(QPen(c.darker(150), 1));
    p.drawPath(path);
    return img;
}

// Three tab states side by side (normal, lighted, selected), each 90 wide and cut in thirds for tiling;
// flat colours only, so that the tab controls can flood-fill the background and the selected body.
QImage TabStripFace(const QColor &c, bool light)
{
    // Three slices of 90 make the width of 270, and a third of a slice is 30. The tabs begin 12
    // rows down, which leaves plain background above them for the flood fill.
    const int w = 270, h = 40, slice = 90, top = 12;
    QImage img(w, h, QImage::Format_ARGB32);
    const QColor back = light ? c.lighter(190) : c.lighter(170);
    img.fill(back);
    QPainter p(&img);
    // Smoothing must stay off: blended edge pixels would be further colours, at which a fill by
    // equal colour stops, leaving a fringe around the tab.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor outline = c.darker(150);
    const QColor bodies[3] = {light ? c.lighter(140) : c.lighter(118), light ? c.lighter(160) : c.lighter(135),
                              light ? c.lighter(175) : c.lighter(150)};
    // The strip under the tabs: an outline row over two body rows.
    p.fillRect(QRect(0, h - 3, w, 1), outline);
    p.fillRect(QRect(0, h - 2, w, 2), bodies[0]);
    for (int s = 0; s < 3; ++s) {
        const int x0 = s * slice;
        QPolygon poly;
        poly << QPoint(x0 + 1, h - 1) << QPoint(x0 + 5, top + 2) << QPoint(x0 + 8, top) << QPoint(x0 + slice - 9, top)
             << QPoint(x0 + slice - 6, top + 2) << QPoint(x0 + slice - 2, h - 1);
        // Filled without a pen first and outlined afterwards with an open line, so that sides and
        // top get an edge and the foot does not.
        p.setPen(Qt::NoPen);
        p.setBrush(bodies[s]);
        p.drawPolygon(poly);
        p.setPen(outline);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(poly);
        // The tab's body reaches the bottom row and has painted over the outline at row 37, so the
        // line is drawn again for the normal and lighted tabs. The selected tab is left open there
        // and runs into the strip beneath it.
        if (s != 2)
            p.drawLine(x0, h - 3, x0 + slice - 1, h - 3);
    }
    return img;
}

// The corner piece of the tab faces: its column gives the colours of the strip under the tabs.
QImage TabCorner(const QColor &c)
{
    // One outline row over two body rows, as at the foot of TabStripFace. The factors 150 and 118
    // must stay equal to those used there for a face that is not light, or the drawn strip and the
    // tab picture will differ in colour.
    QImage img(2, 3, QImage::Format_ARGB32);
    img.setPixelColor(0, 0, c.darker(150));
    img.setPixelColor(1, 0, c.darker(150));
    for (int y = 1; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            img.setPixelColor(x, y, c.lighter(118));
    return img;
}

// Paints a title-bar button: the usual gradient ground with a mark chosen by the beginning of the
// name, regardless of case. A name that matches no beginning gives the bare ground.
QImage TitlePiece(const QString &name, int w, int h)
{
    QImage img = Gradient(QColor(0x5a, 0x6a, 0x7a), QColor(0x3a, 0x44, 0x50), w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QString n = name.toLower();
    // The month arrows: "TitleLuna2" and "TitleLuna2A" are the active pictures, the "A" ones point forward.
    const bool luna = n.startsWith(QLatin1String("titleluna"));
    // Gold ink marks the active pictures. For most names a closing "2" or "A" means active, but on
    // the month arrows "A" means direction, so there a "2" is looked for anywhere: "TitleLuna2A"
    // is active, "TitleLuna1A" is not.
    const bool hot = luna ? n.contains(QLatin1Char('2')) : (n.endsWith(QLatin1Char('2')) || n.endsWith(QLatin1Char('a')));
    const QColor ink = hot ? QColor(0xef, 0xae, 0x00) : QColor(0xf0, 0xf0, 0xf0);
    const QRectF r(w * 0.3, h * 0.3, w * 0.4, h * 0.4);
    if (n.startsWith(QLatin1String("close")))
        DrawShape(p, shCross, r, ink);
    else if (n.startsWith(QLatin1String("min")))
        p.fillRect(QRectF(r.left(), r.bottom() - 2, r.width(), 2), ink);
    else if (n.startsWith(QLatin1String("max"))) {
        p.setPen(QPen(ink, 1.5));
        p.drawRect(r);
    } else if (luna) {
        // A chevron with a stem, pointing back (previous month) or forward (next month).
        const bool forward = n.endsWith(QLatin1Char('a'));
        const QRectF a(w * 0.28, h * 0.25, w * 0.44, h * 0.5);
        QPen pen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The stem runs from tail to tip, and the wings start half the height behind the tip,
        // which gives them 45 degrees. At 26 x 22 the forward arrow has its tip at x = 18.7 and
        // its wings at 13.2.
        const double tip = forward ? a.right() : a.left(), tail = forward ? a.left() : a.right();
        const double back = forward ? a.right() - a.height() / 2 : a.left() + a.height() / 2;
        p.drawLine(QPointF(tail, a.center().y()), QPointF(tip, a.center().y()));
        p.drawPolyline(QPolygonF() << QPointF(back, a.top()) << QPointF(tip, a.center().y()) << QPointF(back, a.bottom()));
    } else if (n.startsWith(QLatin1String("date")))
        Arrow(p, r, 3, ink);
    else if (n.startsWith(QLatin1String("titlebut"))) {
        // The firm and month choosers: a list with a drop-down mark, saying "choose from a list".
        p.setPen(QPen(ink, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(1.5, 1.5, w - 3, h - 3), 3, 3);
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i) {
            // Three lines spaced by 18% of the height: for 22 pixels at about 7, 11 and 15.
            const double y = h * 0.32 + i * h * 0.18;
            p.drawLine(QPointF(w * 0.2, y), QPointF(w * 0.52, y));
        }
        Arrow(p, QRectF(w * 0.6, h * 0.4, w * 0.24, h * 0.22), 3, ink);
    }
    return img;
}

// A picture list that keeps the first picture given for each name, names compared case-blind.
struct UniqueNamedPictures {
    // Kept in the order of adding; the name keeps its given spelling, while the comparison uses
    // the folded key.
    QVector<TNamedPicture> Pictures;
    QSet<QString> Seen;
    void operator()(const QString &name, std::function<QImage()> make)
    {
        const QString key = name.toCaseFolded();
        // Several button kinds may share a glyph, and a later name may repeat one of theirs. The
        // earlier entry stays and the later drawing is dropped, so the order of the add calls
        // decides which picture a doubtful name gets.
        if (Seen.contains(key))
            return;
        Seen.insert(key);
        Pictures.append({name, std::move(make)});
    }
};

QImage StopMark()
{
    QImage stop = Blank(16, 16);
    QPainter p(&stop);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xc8, 0x30, 0x2a));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.fillRect(QRectF(4, 7, 8, 2), Qt::white);
    return stop;
}

// A 16 x 16 picture from the theme icon in blue, or a diamond without the theme.
QImage SmallThemePicture(const QString &iconName)
{
    QImage img = Blank(16, 16);
    const QImage icon = ThemeIcon(iconName, 16);
    QPainter p(&img);
    if (!icon.isNull())
        p.drawImage(0, 0, Tinted(icon, QColor(0x2f, 0x6f, 0xd0)));
    else
        DrawShape(p, shDiamond, QRectF(2, 2, 12, 12), QColor(0x2f, 0x6f, 0xd0));
    return img;
}

QImage LargeInfo()
{
    QImage info = Blank(64, 64);
    QPainter p(&info);
    // DialogIcon has fixed coordinates for 32 pixels, so the finished icon is stretched to double
    // size here.
    p.drawImage(QRect(0, 0, 64, 64), DialogIcon(dlgInformation));
    return info;
}
} // namespace

// Builds the first store's list of names and drawing functions. The functions run long after this
// one has returned, so each holds copies of what it needs, never references to locals. Glyph
// strips come first and therefore win over later entries of the same name.
QVector<TNamedPicture> FirstStorePictures()
{
    UniqueNamedPictures add;
    // Called with a glyph name, it returns a function that owns a copy of that name and draws the
    // strip with cells of 22 pixels.
    const auto strip = [](const QString &glyph) { return [glyph] { return GlyphStrip(glyph, 22); }; };
    // Button glyphs of the kinds with a table row, then the menu pictures of the first print variants.
    for (int k = 0; k < ButtonKindTableCount; ++k)
        add(ButtonKindGlyphNamesUpper(k), strip(ButtonKindGlyphNames(k)));
    for (const char *n : {"MeniuBlue", "MeniuBlueYellow", "SAFT", "Buget", "Expert", "Rubic"})
        add(QString::fromLatin1(n), strip(QString::fromLatin1(n)));
    for (int i = 0; i < DlgIconCount; ++i)
        add(DlgIconName(i), [i] { return DialogIcon(i); });
    add(QStringLiteral("Check"), [] { return MarkGlyph(false); });
    add(QStringLiteral("Radio"), [] { return MarkGlyph(true); });
    for (const char *n : {"Permis", "Interzis", "Surub", "Linii", "Anulat", "GrupX", "Grup0", "crescator",
                          "descrescator", "ToolbVert", "ToolbOriz", "EscapeImg", "Pag", "GridSortDown",
                          "GridSortUp", "GridSortUpDown", "Operat", "Hand", "Blocat", "Selector"})
        add(QString::fromLatin1(n), [name = QString::fromLatin1(n)] { return SmallGlyph(name); });
    add(QStringLiteral("SCLogo"), [] { return WordMark(96, 24, QColor(0x40, 0x4a, 0x56)); });
    // The plain mark stands on dark title bars, the "L" mark on light ones: light ink and dark ink.
    add(QStringLiteral("SiglaVexlorandImgX"), [] { return WordMark(160, 40, QColor(0xf0, 0xf0, 0xf0)); });
    add(QStringLiteral("SiglaVexlorandImgLX"), [] { return WordMark(160, 40, QColor(0x40, 0x4a, 0x56)); });
    // Faces.
    add(QStringLiteral("HatchB"), [] { return Hatch(16, QColor(0xc8, 0xc8, 0xc8), QColor(0xb4, 0xb4, 0xb4)); });
    // The second store has an entry of this name as well, made by the same function; the two are
    // separate pictures.
    add(QStringLiteral("ButtonFace"), [] { return SliceButtonFace(); });
    add(QStringLiteral("SpeedFace"), [] { return NineSliceFace(5, 18); });
    add(QStringLiteral("LookupFace"), [] { return NineSliceFace(3, 18); });
    add(QStringLiteral("LookupFaceLight"), [] { return NineSliceFace(14, 18); });
    add(QStringLiteral("IconFace"), [] { return Disc(QColor(0x81, 0xac, 0xb1), 32, 32, 1, false); });
    add(QStringLiteral("Mijloc"), [] { return Gradient(QColor(0xe6, 0xe6, 0xe6), QColor(0xc4, 0xc4, 0xc4), 8, 32); });
    add(QStringLiteral("Hartie"), [] { return Paper(64); });
    add(QStringLiteral("StopModi"), StopMark);
    add(QStringLiteral("TabCtrlFace"), [] { return TabFace(80, 22, QColor(0xcc, 0xcc, 0xcc), false); });
    add(QStringLiteral("MenuTabCtrlFace"), [] { return TabFace(80, 24, QColor(0x97, 0x6a, 0x28), false); });
    add(QStringLiteral("MenuTabCtrlFaceL"), [] { return TabFace(80, 24, QColor(0x97, 0x6a, 0x28), true); });
    add(QStringLiteral("TitleBarSliceE"), [] { return Gradient(QColor(0x8a, 0x45, 0x07), QColor(0xf9, 0xcd, 0x1e), 16, 26); });
    add(QStringLiteral("TitleBarSliceD"), [] { return Gradient(QColor(0x9a, 0x9a, 0x9a), QColor(0xd0, 0xd0, 0xd0), 16, 26); });
    add(QStringLiteral("MainTitleBarSliceEX"), [] { return Gradient(QColor(0x5e, 0x5e, 0x5e), QColor(0x41, 0x41, 0x41), 16, 30); });
    add(QStringLiteral("MainTitleBarSliceELX"), [] { return Gradient(QColor(0xd2, 0xd2, 0xd2), QColor(0xb7, 0xb7, 0xb7), 16, 30); });
    // Each drawing function gets its own string made from the icon name. Any of these names that a
    // button glyph has already taken, in whatever case, is dropped by add.
    const std::pair<const char *, const char *> smallIcons[] = {
        {"NewTask", "appointment-new"}, {"NoFilter", "edit-clear"}, {"Compuse", "view-list-bullet"},
        {"Serii", "view-list-ordered"}, {"Info", "dialog-information"}, {"NewMess", "mail-unread"},
        {"Adaugare", "list-add"}};
    for (const auto &[name, icon] : smallIcons)
        add(QString::fromLatin1(name), [icon = QString::fromLatin1(icon)] { return SmallThemePicture(icon); });
    // Window backgrounds; their untouched copies are made by the library once loaded.
    // Taller than the tiling limit of the main window: drawn once and continued in its last colour,
    // with no seam where a short tile would begin again.
    add(QStringLiteral("ImageDate"), [] { return Gradient(QColor(0x7e, 0x7e, 0x7e), QColor(0x5c, 0x5c, 0x5c), 128, 1024); });
    add(QStringLiteral("ImageListe"), [] { return Gradient(QColor(0xa4, 0xa4, 0xa4), QColor(0x8a, 0x8a, 0x8a), 128, 1024); });
    add(QStringLiteral("ImageService"), [] { return Gradient(QColor(0xea, 0xe7, 0xe1), QColor(0xc8, 0xbf, 0xb3), 128, 1024); });
    // These entries reserve the names and give null images, so code that reads one before its copy
    // has been made must expect an empty picture.
    add(QStringLiteral("XImageDate"), [] { return QImage(); });
    add(QStringLiteral("XImageListe"), [] { return QImage(); });
    add(QStringLiteral("XImageService"), [] { return QImage(); });
    // Discs behind touch glyphs.
    const auto disc = [](QRgb rgb, int w, int h, int cells, bool pearl) {
        return [=] { return Disc(QColor::fromRgb(rgb), w, h, cells, pearl); };
    };
    // Discs with two cells are 80 x 40 pictures with the coloured disc on the left and the grey
    // one on the right; the pearl ones have a single cell and no grey version.
    add(QStringLiteral("TouchGreen"), disc(0x2e9a3a, 40, 40, 2, false));
    add(QStringLiteral("TouchOrange"), disc(0xe8821e, 40, 40, 2, false));
    add(QStringLiteral("TouchPerl"), disc(0xd8d8e0, 40, 40, 1, true));
    add(QStringLiteral("TouchPerlMic"), disc(0xd8d8e0, 32, 32, 1, true));
    add(QStringLiteral("TouchPerlW"), disc(0xd8d8e0, 48, 32, 1, true));
    add(QStringLiteral("TouchPerlH"), disc(0xd8d8e0, 32, 48, 1, true));
    add(QStringLiteral("TouchBLUE"), disc(0x2f6fd0, 40, 40, 2, false));
    add(QStringLiteral("TouchPink"), disc(0xe06a8a, 40, 40, 2, false));
    add(QStringLiteral("TOUCHRED"), disc(0xc8302a, 40, 40, 2, false));
    // Icon strips of the two-glyph touch buttons.
    const auto icons = [](QRgb tint) { return [tint] { return IconStrip(QColor::fromRgb(tint)); }; };
    // The costliest pictures of the list, since the first use of a strip draws a glyph for each
    // kind that has a cell in it. The seven colours and the grey differ in tint alone, and theme
    // icons found for one strip are reused from the cache by the next.
    add(QStringLiteral("BlueIcons"), icons(0x2f6fd0));
    add(QStringLiteral("DarkBlueIcons"), icons(0x1c3d7a));
    add(QStringLiteral("TurquazIcons"), icons(0x1aa5a5));
    add(QStringLiteral("GreenIcons"), icons(0x2e9a3a));
    add(QStringLiteral("RedIcons"), icons(0xc8302a));
    add(QStringLiteral("OrangeIcons"), icons(0xe8821e));
    add(QStringLiteral("YellowIcons"), icons(0xd4b000));
    add(QStringLiteral("DisableIcons"), icons(0xa0a0a0));
    return add.Pictures;
}

// Builds the second store's list in the same way, with larger button glyphs of 28 pixels, a strip
// of 84 x 28. The same rules hold: functions own their data, and the first entry of a name stays.
QVector<TNamedPicture> SecondStorePictures()
{
    UniqueNamedPictures add;
    const auto graphic = [](const QString &glyph) { return [glyph] { return GlyphStrip(glyph, 28); }; };
    // Runs over ButtonKindCount, while the first store's loop stops at ButtonKindTableCount. Kinds
    // that share a glyph name produce one entry.
    for (int k = 0; k < ButtonKindCount; ++k)
        add(ButtonKindGlyphNames(k), graphic(ButtonKindGlyphNames(k)));
    add(QStringLiteral("Ceas"), graphic(QStringLiteral("Ceas")));
    // The number in the name is the style passed to NineSliceFace, so "BtnFace1" is the pale green
    // face and 23 is the last colour in its table. Style 0 gets no name here.
    for (int i = 1; i <= 23; ++i)
        add(QStringLiteral("BtnFace%1").arg(i), [i] { return NineSliceFace(i); });
    add(QStringLiteral("ButtonFace"), [] { return SliceButtonFace(); });
    for (const char *n : {"TitleBut0", "TitleBut1", "TitleBut2", "TitleLuna1", "TitleLuna2", "TitleLuna1A", "TitleLuna2A",
                          "Close1", "Close2", "Min1", "Min2", "Max1", "Max2", "Date1", "Date2", "Date3"})
        add(QString::fromLatin1(n), [name = QString::fromLatin1(n)] { return TitlePiece(name, 26, 22); });
    add(QStringLiteral("TitleFace"), [] { return Gradient(QColor(0x5a, 0x6a, 0x7a), QColor(0x3a, 0x44, 0x50), 16, 26); });
    add(QStringLiteral("MenuTabCtrlFace120"), [] { return TabStripFace(QColor(0x90, 0x90, 0x90), false); });
    // Light tab bodies: the looks' grey captions of inactive tabs read on them.
    add(QStringLiteral("MenuTabCtrlFace120L"), [] { return TabStripFace(QColor(0xa8, 0xa8, 0xa8), true); });
    add(QStringLiteral("TabCtrlFace120"), [] { return TabStripFace(QColor(0xa0, 0xa0, 0xa0), false); });
    // Must have the same grey as "MenuTabCtrlFace120" above, for which it gives the exact outline
    // and body colours; change the two together.
    add(QStringLiteral("Tab"), [] { return TabCorner(QColor(0x90, 0x90, 0x90)); });
    add(QStringLiteral("TabDoc"), [] { return TabFace(80, 22, QColor(0x81, 0xac, 0xb1), false); });
    // A right arrow, drawn from the glyph row that begins with "urmator".
    add(QStringLiteral("Nav"), graphic(QStringLiteral("Urmator")));
    // The record navigator's own glyphs, small enough for its 19-pixel buttons; each kind its picture.
    for (const int kind : {mkSave, mkEdit, mkClose, mkCancel, mkPrev, mkPlus, mkNext, mkAdd, mkFirst, mkLast, mkDelete})
        add(QStringLiteral("Nav") + ButtonKindName(kind).mid(2),
            [kind] { return GlyphStrip(ButtonKindGlyphNames(kind), 16); });
    add(QStringLiteral("InfoBig"), LargeInfo);
    add(QStringLiteral("CodBareBig"), [] { return GlyphArt(QStringLiteral("CodBare"), 64, QColor(0x20, 0x20, 0x20)); });
    add(QStringLiteral("CantarBig"), [] { return GlyphArt(QStringLiteral("Balanta"), 64, QColor(0x5a, 0x6a, 0x7a)); });
    const int heights[] = {16, 24, 32};
    // The numbers 1 to 3 in the names stand for heights of 16, 24 and 32 with a width of four
    // times that: 64, 96 and 128. The height is copied into h so that each function keeps its own.
    for (int i = 0; i < 3; ++i) {
        const int h = heights[i];
        add(QStringLiteral("SiglaNeagra%1").arg(i + 1), [h] { return WordMark(h * 4, h, Qt::black); });
        add(QStringLiteral("SiglaAlba%1").arg(i + 1), [h] { return WordMark(h * 4, h, Qt::white); });
    }
    return add.Pictures;
}

QVector<QImage> LeftHandFrames()
{
    QVector<QImage> frames;
    for (int i = 0; i < 8; ++i) {
        QImage img = Blank(16, 16);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // One full sine wave over eight frames, in steps of 45 degrees: 0, 2.1, 3, 2.1, 0, -2.1,
        // -3, -2.1. A ninth frame would equal the first, so the sequence repeats without a jump;
        // another frame count needs another divisor.
        const double dx = 3 * std::sin(i * M_PI / 4);
        Arrow(p, QRectF(2 + dx, 3, 10, 10), 0, QColor(0xe8, 0x82, 0x1e));
        frames << img;
    }
    return frames;
}

// The bullets a tree draws before its nodes: a group (0), a leaf (1) and the selected node (2), each
// one disc of its own colour and size, so the three read apart at a glance; the five after them run
// the same discs a shade lighter, for the list's use as an animation.
QVector<QImage> BulineFrames()
{
    struct Bullet {
        QColor fill;
        double radius;
    };
    // Radii must stay within 5, half of the 10-pixel frame; the largest, 4.5, leaves half a pixel
    // on each side for the smoothed edge.
    const Bullet bullets[] = {{QColor(0x2f, 0x6f, 0xd0), 4.0}, {QColor(0x80, 0x80, 0x80), 2.5}, {QColor(0xe0, 0x70, 0x10), 4.5}};
    QVector<QImage> frames;
    for (int i = 0; i < 8; ++i) {
        // Frames 0 to 2 are the bullets themselves, and 3 to 7 repeat them as 0, 1, 2, 0, 1 in the
        // lighter shade. The tree picks by position, so new frames belong at the end.
        const Bullet &b = bullets[i % 3];
        QImage img = Blank(10, 10);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(i < 3 ? b.fill : b.fill.lighter(130));
        p.drawEllipse(QPointF(5, 5), b.radius, b.radius);
        frames << img;
    }
    return frames;
}

} // namespace VexlPictures
