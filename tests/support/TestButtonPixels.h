#pragma once
// Pixel probes of the framework's buttons as they are painted: the glyph a button draws (its picture
// against the same face without a glyph, so a button that should carry one and shows a plain face fails), the caption's place, and whether two buttons draw the same
// glyph. Used by the screenshot tests so that a button drawing no glyph, two kinds drawing one picture,
// or a caption painted over its glyph fails the test.
#include "TestPixels.h"
#include "VexlButtons.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QPixmap>
#include <QRect>

namespace ButtonPixels {

inline QImage Shot(QWidget *w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The rectangle of the pixels that differ between two pictures of one size, and their count.
inline QRect Differences(const QImage &a, const QImage &b, int *count = nullptr, int tolerance = 24)
{
    QRect r;
    int n = 0;
    if (a.size() != b.size())
        return QRect();
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (ColorDistance(a.pixelColor(x, y), b.pixelColor(x, y)) > tolerance) {
                r |= QRect(x, y, 1, 1);
                ++n;
            }
    if (count)
        *count = n;
    return r;
}

// A picture of nothing: the glyph stand-in that keeps the button's layout.
inline QImage SeeThrough(int width, int height)
{
    QImage img(qMax(1, width), qMax(1, height), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

// The button painted again with a see-through glyph of its own glyph's size, so that its caption
// stays where it was; with its caption shown or hidden. A glass button is painted itself; any other
// touch button is matched by a twin of its class without a kind, on the same parent, of the same
// size, face style, colours, font and layout (its disc, when it has one, stays in both).
inline QImage WithoutGlyph(TVexlTouchButton *b, bool caption)
{
    Shot(b); // the paint tells the glyph's size
    const int cells = b->NumGlyphs() == 0 ? 3 : b->NumGlyphs() == 3 && (b->Kind() == mkPrint || b->Kind() == mkMail) ? 2 : b->NumGlyphs();
    const QImage none = SeeThrough(b->GlyphWidth * cells, b->GlyphHeight);
    if (auto *glass = qobject_cast<TVexlGlassButton *>(b)) {
        const bool nav = glass->IsNavBtn, shown = glass->CaptionVisible();
        const QImage pict = glass->Glyph_Pict();
        glass->IsNavBtn = false;
        glass->SetGlyph_Pict(none);
        glass->SetCaptionVisible(shown && caption);
        const QImage img = Shot(glass);
        glass->IsNavBtn = nav;
        glass->SetGlyph_Pict(pict);
        glass->SetCaptionVisible(shown);
        return img;
    }
    TVexlTouchButton twin(b->parentWidget(), mkCustom);
    twin.setAttribute(Qt::WA_DontShowOnScreen);
    twin.hide();
    twin.SetTipBulina(b->TipBulina());
    twin.SetNumGlyphs(cells);
    TColor color = b->Color();
    if ((b->Kind() == mkAdd || b->Kind() == mkPlusAdd || b->Kind() == mkMinusDel) && b->parentWidget()) {
        // These kinds stand on their panel's colour, without a caption.
        const auto *colored = dynamic_cast<const IVexlColored *>(b->parentWidget());
        color = colored ? colored->Color() : FromQColor(b->parentWidget()->palette().color(QPalette::Window));
        caption = false;
    }
    twin.SetColor(color);
    twin.setPalette(b->palette());
    twin.setFont(b->font());
    twin.setEnabled(b->isEnabled());
    twin.SetCentered(b->Centered());
    twin.SetCaptionOver(b->CaptionOver());
    twin.SetMargin(b->Margin());
    twin.SetSpacing(b->Spacing());
    twin.SetButtonLayout(b->ButtonLayout());
    twin.SetUseBorderColor(b->UseBorderColor());
    twin.SetUsedBorderColor(b->UsedBorderColor());
    twin.SelFontColor = b->SelFontColor;
    twin.SetGlyph(none);
    twin.SetCaption(b->text());
    twin.SetCaptionVisible(b->CaptionVisible() && caption);
    twin.setGeometry(b->geometry());
    return Shot(&twin);
}

// The face a button shows without its glyph: a touch button painted again with a see-through glyph;
// any other framework button painted once with no kind (its caption kept), then given its kind back.
inline QImage PlainFace(QAbstractButton *button)
{
    if (auto *touch = qobject_cast<TVexlTouchButton *>(button))
        return WithoutGlyph(touch, true);
    auto *b = qobject_cast<TVexlPushButtonBase *>(button);
    if (!b)
        return Shot(button);
    const TVexlButtonKind kind = b->Kind();
    const QString caption = b->text();
    b->SetKind(mkCustom);
    b->setText(caption);
    const QImage plain = Shot(b);
    b->SetKind(kind);
    b->setText(caption);
    return plain;
}

// Where the glyph is painted (empty when the button draws none), and how many pixels it has.
inline QRect GlyphRect(QAbstractButton *b, int *pixels = nullptr) { return Differences(Shot(b), PlainFace(b), pixels); }

// Where the caption is painted.
inline QRect CaptionRect(TVexlTouchButton *b) { return Differences(WithoutGlyph(b, true), WithoutGlyph(b, false)); }

// A glyph worth the name: more than a stray pixel or two of a face.
inline bool DrawsGlyph(QAbstractButton *b)
{
    int pixels = 0;
    GlyphRect(b, &pixels);
    return pixels >= 12;
}

// Two buttons draw the same glyph when the glyphs cut from their captionless pictures are alike
// (buttons of any size; the faces around the glyphs are left out).
inline bool SameGlyph(QAbstractButton *a, QAbstractButton *b)
{
    const QRect ra = GlyphRect(a), rb = GlyphRect(b);
    if (ra.isEmpty() || rb.isEmpty())
        return ra.isEmpty() && rb.isEmpty();
    if (qAbs(ra.width() - rb.width()) > 2 || qAbs(ra.height() - rb.height()) > 2)
        return false;
    const QSize common(qMin(ra.width(), rb.width()), qMin(ra.height(), rb.height()));
    const QImage ga = Shot(a).copy(QRect(ra.topLeft(), common));
    const QImage gb = Shot(b).copy(QRect(rb.topLeft(), common));
    int n = 0;
    Differences(ga, gb, &n, 60);
    return n < qMax(6, common.width() * common.height() / 10);
}

// The plain push buttons and labels under a window whose caption does not fit them, or which stand
// partly outside their parent (and so are cut), named for the failure message.
inline QStringList CutCaptions(QWidget *root)
{
    QStringList cut;
    const auto plain = [](const QString &text) {
        QString t = text;
        t.replace(QLatin1String("&&"), QLatin1String("\x01"));
        t.remove(QLatin1Char('&'));
        t.replace(QLatin1String("\x01"), QLatin1String("&"));
        return t;
    };
    const auto widest = [](const QFontMetrics &fm, const QString &text) {
        int w = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            w = qMax(w, fm.horizontalAdvance(line));
        return w;
    };
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root))
            continue;
        QString text;
        int room = 0;
        if (w->metaObject() == &QPushButton::staticMetaObject) {
            text = plain(static_cast<QPushButton *>(w)->text());
            room = w->width() - 6;
        } else if (auto *l = qobject_cast<QLabel *>(w); l && l->metaObject() == &QLabel::staticMetaObject && !l->wordWrap()
                                                       && l->textFormat() != Qt::RichText && !Qt::mightBeRichText(l->text())) {
            text = plain(l->text());
            room = l->contentsRect().width() - 2 * l->margin();
        }
        if (text.trimmed().isEmpty())
            continue;
        const QString name = w->objectName().isEmpty() ? text : w->objectName();
        if (widest(w->fontMetrics(), text) > room)
            cut << name + QStringLiteral(" (text)");
        else if (w->parentWidget() && !w->parentWidget()->rect().contains(w->geometry()))
            cut << name + QStringLiteral(" (outside its parent)");
    }
    return cut;
}

} // namespace ButtonPixels
