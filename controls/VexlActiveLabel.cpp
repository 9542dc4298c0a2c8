/*
 * Draws two kinds of label whose captions carry codes that switch font, colour and shadow within
 * the text. The active label has ParseActiveMarkup turn its caption into rows of measured words,
 * keeps them in m_parsed, and places and draws them when painted. m_textIsDraw tells whether that
 * parse still fits the caption, font and font colour; a change to one clears it. The blink timer
 * uses m_blinking, raw pointers into m_parsed that painting refills, so the list must be emptied
 * before m_parsed is replaced. The info label keeps no parse and reads its caption anew while
 * painting.
 */
#include "VexlActiveLabel.h"

#include "ControlHelpers.h"
#include "Globals.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>
#include <QKeySequence>
#include <QShortcutEvent>
#include <QStyle>

// ---- runs, rows and text ----

TVexl_Word::TVexl_Word(const QString &word, const TVexlRunFont &font, bool isShadow, bool isBlinking)
    : FWord(word), FIsShadow(isShadow), FIsBlinking(isBlinking)
{
    SetFont(font);
}

// The cached sizes belong to this font, so a word's font has to change through here for layout and
// drawing to agree.
void TVexl_Word::SetFont(const TVexlRunFont &font)
{
    FFont = font;
    const QFontMetrics m(FFont.Font);
    FHeight = m.height();
    FAscent = m.ascent();
    FDescent = m.descent();
    // The part of the overhang that falls below the baseline widens the word: descent 3, overhang
    // 4 and ascent 12 add 3 * 4 / 12 = 1 pixel. The test keeps a font with zero ascent from
    // dividing by zero.
    FWidth = m.horizontalAdvance(FWord) + (FAscent ? FDescent * Overhang() / FAscent : 0);
}

void TVexl_Row::AddWord(const QString &word, const TVexlRunFont &font, bool isShadow, bool isBlinking)
{
    auto w = std::make_unique<TVexl_Word>(word, font, isShadow, isBlinking);
    // Takes the row width before this word is added: words 10 and 15 wide get PozX 0 and 10, and
    // the row ends 25 wide.
    w->PozX = FWidth;
    FMaxAscent = qMax(FMaxAscent, w->Ascent());
    FHeight = qMax(FHeight, w->Height());
    FWidth += w->Width();
    FWords.push_back(std::move(w));
}

TVexl_Word *TVexl_Row::GetWord(int index) const
{
    // Null for an index out of range lets callers ask for Count() - 1 on an empty row.
    return index >= 0 && index < Count() ? FWords[size_t(index)].get() : nullptr;
}

void TVexl_MultiLine::AddWord(const QString &word, const TVexlRunFont &font, bool isShadow, bool isBlinking)
{
    if (FRows.empty())
        FRows.push_back(std::make_unique<TVexl_Row>());
    TVexl_Row *row = FRows.back().get();
    const int before = row->Height();
    row->AddWord(word, font, isShadow, isBlinking);
    // Adds just the growth of the row, which is already counted in the total: a word 20 high in a
    // row of 13 adds 7, a lower one adds 0.
    FHeight += row->Height() - before;
}

void TVexl_MultiLine::NewLine(const QString &word, const TVexlRunFont &font, bool isShadow, bool isBlinking)
{
    FRows.push_back(std::make_unique<TVexl_Row>());
    FRows.back()->AddWord(word, font, isShadow, isBlinking);
    FHeight += FRows.back()->Height();
}

TVexl_Row *TVexl_MultiLine::GetRow(int index) const
{
    return index >= 0 && index < Count() ? FRows[size_t(index)].get() : nullptr;
}

int TVexl_MultiLine::Width() const
{
    int width = 0;
    for (const auto &row : FRows) {
        const TVexl_Word *last = row->GetWord(row->Count() - 1);
        // The last word gets room for its whole overhang, since no word follows it to take up the
        // space. An empty row asks for index -1, gets null and adds nothing.
        width = qMax(width, row->Width() + (last ? last->Overhang() : 0));
    }
    return width;
}

// ---- active-label markup ----

namespace {
bool isActiveCode(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('$') || c == QLatin1Char('%') || c == QLatin1Char('&') ||
           c == QLatin1Char('@') || c == QLatin1Char('^') || c == QLatin1Char('~');
}

// Reads the decimal digits at s[i...]; returns how many were read.
int readDigits(const QString &s, int i, qint64 &value)
{
    int n = 0;
    value = 0;
    // QChar::isDigit also accepts digits of other scripts, for which subtracting '0' would give
    // nonsense, hence the limit to codes below 128.
    while (i + n < s.size() && s[i + n].isDigit() && s[i + n].unicode() < 128) {
        // The value stops growing once it reaches 1000000000, so a long digit string cannot
        // overflow qint64. The remaining digits are still counted, and the caller skips them too.
        if (value < 1000000000)
            value = value * 10 + (s[i + n].unicode() - '0');
        ++n;
    }
    return n;
}
} // namespace

// Text gathers in run under the current font, shadow and blink state, and a code closes that run
// before it changes the state. "a$1b" so gives "a" in the label's font and "b" in bold.
TActiveMarkup ParseActiveMarkup(const QString &caption, const TVexlRunFont &labelFont)
{
    TActiveMarkup out;
    out.Text = std::make_unique<TVexl_MultiLine>();
    TVexl_MultiLine &text = *out.Text;
    TVexlRunFont font = labelFont;
    bool shadow = false, blink = false;
    bool accelPending = false;
    QString run;
    int row = 0;

    auto closeRun = [&](bool isBreak) {
        // A break with nothing gathered before it still puts a space in the row, so that a blank
        // first row exists and has a height.
        if (isBreak && run.isEmpty())
            run = QStringLiteral(" ");
        if (run.isEmpty())
            return;
        text.AddWord(run, font, shadow, blink);
        if (accelPending) {
            out.ShortcutLine = row;
            out.ShortcutColumn = text.GetRow(text.Count() - 1)->Count() - 1;
            accelPending = false;
        }
        run.clear();
    };

    const int n = caption.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = caption[i];
        // A code in the last position counts as ordinary text. This also guarantees that a
        // character follows wherever a code is handled below, which the read after "$" relies on.
        if (!isActiveCode(c) || i == n - 1) {
            if (c == QLatin1Char('\\')) {
                // The character after a backslash is taken as text even if it is a code. A
                // backslash at the very end is dropped.
                if (i + 1 < n)
                    run += caption[++i];
                continue;
            }
            run += c;
            continue;
        }
        // Must come before the switch: the gathered text still belongs to the old font, shadow and
        // blink state.
        closeRun(c == QLatin1Char('\r'));
        switch (c.unicode()) {
        case '\r':
            text.NewLine(QStringLiteral(" "), font, false, false);
            ++row;
            accelPending = false; // the accelerator belongs to its own row
            break;
        case '$': {
            // Styles add up until another character resets them: in "$1a$2b$0c", "a" is bold, "b"
            // bold and italic, "c" has none of the four. The character after "$" is consumed
            // whatever it is.
            const QChar k = caption[++i];
            if (k == QLatin1Char('1'))
                font.Font.setBold(true);
            else if (k == QLatin1Char('2'))
                font.Font.setItalic(true);
            else if (k == QLatin1Char('3'))
                font.Font.setUnderline(true);
            else if (k == QLatin1Char('4'))
                font.Font.setStrikeOut(true);
            else {
                font.Font.setBold(false);
                font.Font.setItalic(false);
                font.Font.setUnderline(false);
                font.Font.setStrikeOut(false);
            }
            break;
        }
        case '%':
            shadow = !shadow;
            break;
        case '~':
            blink = !blink;
            break;
        case '&':
            // The mark waits for the next run that has text, so codes in between do not lose it:
            // "&$1Open" marks the bold word "Open".
            accelPending = true;
            break;
        case '@': {
            qint64 v;
            // Without digits v is 0, so a bare "@" selects the first colour of the table. A number
            // beyond the table is skipped and the colour stays.
            const int digits = readDigits(caption, i + 1, v);
            i += digits;
            if (v >= 0 && v < NamedColorCount)
                font.Color = NamedColorTable[v].Value;
            break;
        }
        case '^': {
            qint64 v;
            const int digits = readDigits(caption, i + 1, v);
            // Sizes from 1 to 999 are applied. Other numbers are consumed without effect, so "^0x"
            // shows "x" at the old size.
            if (digits > 0) {
                i += digits;
                if (v > 0 && v < 1000)
                    font.Font.setPointSize(int(v));
            }
            break;
        }
        default:
            break;
        }
    }
    closeRun(false);
    return out;
}

// ---- active label ----

TVexlActiveLabel::TVexlActiveLabel(QWidget *owner)
    : QLabel(owner), m_shadowColor(static_cast<TColor>(0xFF000010)), m_color(clBtnFace), m_blinkingColor(clBtnFace)
{
    // Keeps QLabel from taking a caption that looks like HTML as rich text.
    setTextFormat(Qt::PlainText);
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    // Each blink phase lasts 400 ms. The timer is merely set up here and runs after
    // SetBlinkingEnabled(true).
    m_timer.setInterval(400);
    connect(&m_timer, &QTimer::timeout, this, &TVexlActiveLabel::BlinkTick);
}

TVexlRunFont TVexlActiveLabel::labelFont() const
{
    return TVexlRunFont{font(), m_fontColor};
}

// The order matters: the parse reads text(), and in formatted mode the accelerator is looked up in
// the finished parse.
void TVexlActiveLabel::SetCaption(const QString &caption)
{
    setText(caption);
    m_textIsDraw = false;
    if (m_isFormated)
        ParseMarkup();
    updateAccelShortcut();
    update();
    if (QWidget *p = parentWidget())
        p->update();
}

void TVexlActiveLabel::SetIsFormated(bool value)
{
    m_isFormated = value;
    // A caption set while the label was plain has not been parsed yet; its accelerator comes from the parse.
    if (m_isFormated && !m_textIsDraw)
        ParseMarkup();
    updateAccelShortcut();
    update();
}

void TVexlActiveLabel::SetFocusControl(QWidget *control)
{
    FocusControl = control;
    updateAccelShortcut();
}

// Formatted captions give the first character of the marked word. Plain ones are scanned for a
// single "&": "Save && &Open" skips the pair and returns "O". A null QChar means there is no
// accelerator.
QChar TVexlActiveLabel::AccelChar() const
{
    if (m_isFormated) {
        // The caption's parse (made when it was set) holds the accelerator's run.
        if (!m_parsed.Text || m_parsed.ShortcutLine < 0 || m_parsed.ShortcutColumn < 0)
            return {};
        const TVexl_Row *row = m_parsed.Text->GetRow(m_parsed.ShortcutLine);
        const TVexl_Word *word = row ? row->GetWord(m_parsed.ShortcutColumn) : nullptr;
        return word && !word->Word().isEmpty() ? word->Word().at(0) : QChar();
    }
    const QString t = text();
    for (int i = 0; i + 1 < t.size(); ++i) {
        if (t.at(i) != QLatin1Char('&'))
            continue;
        if (t.at(i + 1) == QLatin1Char('&')) {
            ++i; // "&&" is a plain "&"
            continue;
        }
        return t.at(i + 1);
    }
    return {};
}

// Has to run after a change to the caption, the mode or the focus control, since the grabbed key
// depends on all three. Zero in m_shortcutId means that no key is held.
void TVexlActiveLabel::updateAccelShortcut()
{
    if (m_shortcutId) {
        // The old key is given back first; otherwise the label would go on answering to the
        // accelerator of its former caption.
        releaseShortcut(m_shortcutId);
        m_shortcutId = 0;
    }
    const QChar c = FocusControl ? AccelChar() : QChar();
    if (c.isNull() || c.isSpace())
        return;
    // Qt's key codes for letters are those of the capitals, so "o" is raised to "O" and grabbed as
    // Alt+O.
    m_shortcutId = grabShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(c.toUpper().unicode()))));
}

void TVexlActiveLabel::SetShadowColor(TColor value)
{
    if (value == m_shadowColor)
        return;
    m_shadowColor = value;
    // The shadow colour is read while drawing and is not part of the parsed words, so a parse that
    // is still current can stay.
    if (m_isFormated && !m_textIsDraw)
        ParseMarkup();
    update();
}

void TVexlActiveLabel::SetShadowSize(int value)
{
    if (value == m_shadowSize)
        return;
    m_shadowSize = value;
    if (m_isFormated && !m_textIsDraw)
        ParseMarkup();
    update();
}

void TVexlActiveLabel::SetAccelColor(TColor value)
{
    if (value == m_accelColor)
        return;
    m_accelColor = value;
    if (m_isFormated && !m_textIsDraw)
        ParseMarkup();
    update();
}

void TVexlActiveLabel::SetBlinkingEnabled(bool value)
{
    if (value)
        m_timer.start();
    else
        m_timer.stop();
}

void TVexlActiveLabel::SetIsBold(bool value)
{
    // Replaces the whole style rather than just the weight: italic, underline and strikeout go off
    // for either value. The font change reaches changeEvent, which marks the parse as outdated.
    QFont f = font();
    f.setBold(value);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    setFont(f);
    update();
}

void TVexlActiveLabel::SetLabelColor(TColor value)
{
    m_color = value;
    update();
}

TColor TVexlActiveLabel::FontColor() const
{
    // The parse takes its starting colour from m_fontColor, while a plain label is drawn with the
    // palette. SetFontColor writes both, so the two modes agree.
    return m_isFormated ? m_fontColor : FromQColor(palette().color(foregroundRole()));
}

void TVexlActiveLabel::SetFontColor(TColor value)
{
    m_fontColor = value;
    QPalette pal = palette();
    pal.setColor(foregroundRole(), ToQColor(value));
    setPalette(pal);
    // The colour was copied into the parsed words, so they have to be built again at the next
    // paint.
    m_textIsDraw = false;
    update();
}

void TVexlActiveLabel::ParseMarkup()
{
    const bool running = m_timer.isActive();
    m_timer.stop();
    // Assigning m_parsed destroys the old words, so the pointers to them must go first. The next
    // paint collects the new ones.
    m_blinking.clear();
    m_parsed = ParseActiveMarkup(text(), labelFont());
    m_textIsDraw = true;
    if (running)
        m_timer.start();
}

// Finds the colour that makes a blinking run vanish in its hidden phase, which is the background
// behind it: the label's own colour, or the parent's when the label is transparent.
void TVexlActiveLabel::UpdateBlinkingColor()
{
    if (!Transparent) {
        m_blinkingColor = m_color;
        return;
    }
    QWidget *owner = parentWidget();
    if (!owner)
        return;
    // A form's, panel's or group's own colour; another control's background.
    if (const auto *colored = dynamic_cast<const IVexlColored *>(owner))
        m_blinkingColor = colored->Color();
    else
        m_blinkingColor = FromQColor(owner->palette().color(owner->backgroundRole()));
}

void TVexlActiveLabel::DrawFormattedText(QPainter &painter)
{
    const bool running = m_timer.isActive();
    m_timer.stop();
    m_blinking.clear();
    TVexl_MultiLine *t = m_parsed.Text.get();
    if (!t)
        return;
    // The label grows to fit its text and does not shrink: at 100 x 20 with text 130 x 15 it
    // becomes 130 x 20. Alignment below uses the new width.
    if (t->Height() > height() || t->Width() > width())
        resize(qMax(width(), t->Width()), qMax(height(), t->Height()));
    if (!Transparent)
        painter.fillRect(QRect(0, 0, width(), height()), ToQColor(m_color));
    const Qt::Alignment h = alignment() & Qt::AlignHorizontal_Mask;
    int top = 0;
    for (int r = 0; r < t->Count(); ++r) {
        TVexl_Row *row = t->GetRow(r);
        // With a width of 200 and a row of 120, x0 is 80 for right, 40 for centred and 0 for left
        // alignment.
        const int x0 = (h & Qt::AlignRight) ? width() - row->Width() : (h & Qt::AlignHCenter) ? (width() - row->Width()) / 2 : 0;
        for (int k = 0; k < row->Count(); ++k) {
            TVexl_Word *w = row->GetWord(k);
            // Puts the words of a row on one baseline: with a row ascent of 16, a word of ascent
            // 11 starts 5 below the row's top, and its baseline is at 5 + 11 = 16.
            w->PozY = top + row->MaxAscent() - w->Ascent();
            // Kept so that BlinkTick can work out the word's rectangle without repeating the
            // alignment.
            w->XBase = x0;
            painter.setFont(w->Font().Font);
            const bool hidden = w->IsBlinking() && !m_blinkingState; // the last tick drew the hidden phase
            // The shadow is drawn first so that the text lies over it. In the hidden phase both
            // take the background colour.
            if (w->IsShadow()) {
                painter.setPen(ToQColor(hidden ? m_blinkingColor : m_shadowColor));
                painter.drawText(QPoint(x0 + w->PozX + m_shadowSize, w->PozY + m_shadowSize + w->Ascent()), w->Word());
            }
            painter.setPen(ToQColor(hidden ? m_blinkingColor : w->Font().Color));
            painter.drawText(QPoint(x0 + w->PozX, w->PozY + w->Ascent()), w->Word());
            // Draws the accelerator's letter a second time over the word, underlined and in its
            // own colour; the word's layout is not touched.
            if (ShowAccelChar && r == m_parsed.ShortcutLine && k == m_parsed.ShortcutColumn && !w->Word().isEmpty()) {
                QFont f = w->Font().Font;
                f.setUnderline(true);
                painter.setFont(f);
                painter.setPen(ToQColor(m_accelColor));
                painter.drawText(QPoint(x0 + w->PozX, w->PozY + w->Ascent()), w->Word().left(1));
            }
            if (w->IsBlinking())
                m_blinking.push_back(w);
        }
        top += row->Height();
    }
    m_calculatedHeight = top;
    if (running)
        m_timer.start();
}

void TVexlActiveLabel::paintEvent(QPaintEvent *event)
{
    if (!m_isFormated) {
        // A plain label: "&" marks the accelerator (underlined), "&&" shows one "&".
        QPainter p(this);
        if (!Transparent)
            p.fillRect(rect(), ToQColor(m_color));
        // TextShowMnemonic makes Qt read "&" as a mark. When the accelerator is not shown,
        // doubling turns "A&B" into "A&&B", which Qt draws as "A&B".
        int flags = int(alignment()) | Qt::TextShowMnemonic;
        if (wordWrap())
            flags |= Qt::TextWordWrap;
        const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        // Without the accelerator every "&" stands as written.
        const QString shown = ShowAccelChar ? text() : QString(text()).replace(QLatin1Char('&'), QLatin1String("&&"));
        style()->drawItemText(&p, r, flags, palette(), isEnabled(), shown, foregroundRole());
        return;
    }
    QPainter painter(this);
    if (!m_textIsDraw)
        ParseMarkup();
    // Comes before drawing, which uses this colour for runs in their hidden phase.
    UpdateBlinkingColor();
    DrawFormattedText(painter);
}

void TVexlActiveLabel::BlinkTick()
{
    // m_blinking is filled by painting, so a tick before the first paint, or between a new parse
    // and its paint, has nothing to do.
    if (!m_textIsDraw || m_blockTimer || m_blinking.empty())
        return;
    m_blockTimer = true;
    m_lastBlinkColors.clear();
    // The state still describes the phase on screen: true means the runs are visible now, so this
    // tick records the background colour for them and the flip below hides them.
    const bool hiddenPhase = m_blinkingState;
    for (const TVexl_Word *w : m_blinking)
        m_lastBlinkColors << (hiddenPhase ? m_blinkingColor : w->Font().Color);
    m_blinkingState = !m_blinkingState;
    // Only the blinking runs are drawn again.
    for (const TVexl_Word *w : m_blinking)
        update(QRect(w->XBase + w->PozX, w->PozY, w->Width() + m_shadowSize + 1, w->Height() + m_shadowSize + 1));
    m_blockTimer = false;
}

void TVexlActiveLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        // Fonts and word sizes are fixed in the parse, so it is outdated now. Building it waits
        // for the next paint.
        m_textIsDraw = false;
        update();
    }
    QLabel::changeEvent(event);
}

void TVexlActiveLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && TranslationEditMode) {
        EditControlTranslation(this);
        return;
    }
    QLabel::mousePressEvent(event);
}

void TVexlActiveLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // A release outside the label does not count as a click, so the user can drag away to cancel.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // OnClick may run code that deletes this label, so self is tested before a member is read
    // again.
    QPointer<TVexlActiveLabel> self(this);
    if (OnClick)
        OnClick();
    if (self && FocusControl && FocusControl->isEnabled() && FocusControl->isVisible())
        FocusControl->setFocus(Qt::MouseFocusReason);
}

bool TVexlActiveLabel::event(QEvent *e)
{
    // The key grabbed in updateAccelShortcut arrives here. If the focus control is disabled or
    // hidden, neither the click nor the focus change happens, but the event still counts as
    // handled. A mouse click differs: it calls OnClick whatever the state of that control.
    if (e->type() == QEvent::Shortcut && FocusControl && isEnabled() && ShowAccelChar) {
        // The accelerator clicks the label: the label's click, then the focus goes to its control.
        if (FocusControl->isEnabled() && FocusControl->isVisible()) {
            QPointer<TVexlActiveLabel> self(this);
            if (OnClick)
                OnClick();
            if (self && FocusControl)
                FocusControl->setFocus(Qt::ShortcutFocusReason);
        }
        e->accept();
        return true;
    }
    return QLabel::event(e);
}

// ---- info label ----

const TColor InfoLabelColors[37] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00,
    0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
    static_cast<TColor>(0xFF000000), static_cast<TColor>(0xFF000001), static_cast<TColor>(0xFF000002),
    static_cast<TColor>(0xFF000003), static_cast<TColor>(0xFF000004), static_cast<TColor>(0xFF000005),
    static_cast<TColor>(0xFF000006), static_cast<TColor>(0xFF000007), static_cast<TColor>(0xFF000008),
    static_cast<TColor>(0xFF000009), static_cast<TColor>(0xFF00000A), static_cast<TColor>(0xFF00000B),
    static_cast<TColor>(0xFF00000C), static_cast<TColor>(0xFF00000D), static_cast<TColor>(0xFF00000E),
    static_cast<TColor>(0xFF00000F), static_cast<TColor>(0xFF000010), static_cast<TColor>(0xFF000011),
    static_cast<TColor>(0xFF000012), static_cast<TColor>(0xFF000013), static_cast<TColor>(0xFF000014),
};

// Builds lines of segments, each with its own font and shadow. A line has at least one segment
// from the start, so the last().last() calls always find one to append to.
TInfoLines ParseInfoMarkup(const QString &caption, const TVexlRunFont &labelFont)
{
    TInfoLines lines;
    TVexlRunFont font = labelFont;
    bool shadow = false;
    lines.append(QList<TInfoSegment>{TInfoSegment{QString(), font, false}});

    // A change of style reuses the last segment while it is empty and otherwise opens a new one,
    // so "$2@5x" yields one segment rather than two empty ones and a third.
    auto changed = [&]() {
        TInfoSegment &last = lines.last().last();
        if (last.Text.isEmpty()) {
            last.Font = font;
            last.Shadow = shadow;
        } else {
            lines.last().append(TInfoSegment{QString(), font, shadow});
        }
    };

    const int n = caption.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = caption[i];
        switch (c.unicode()) {
        case '\r':
            // Font and shadow carry over into the new line.
            lines.append(QList<TInfoSegment>{TInfoSegment{QString(), font, shadow}});
            continue;
        case '\\':
            // The backslash disappears just before one of these four codes: "\$5" shows "$5",
            // while "a\b" keeps its backslash.
            if (i + 1 < n && QStringLiteral("$%&@").contains(caption[i + 1]))
                lines.last().last().Text += caption[++i];
            else
                lines.last().last().Text += c;
            continue;
        case '%':
            shadow = !shadow;
            changed();
            continue;
        case '$':
        case '&':
        case '@': {
            qint64 v;
            // All digits that follow belong to the number, so a colour code "@1" directly before
            // the text "2 items" is read as 12 and leaves " items".
            const int digits = readDigits(caption, i + 1, v);
            if (digits == 0)
                continue; // only the code's own character is consumed
            i += digits;
            if (c == QLatin1Char('$')) {
                // 0 is plain, 1 italic, 2 bold and 3 both; each code replaces the former style
                // instead of adding to it. Other numbers are consumed without effect.
                if (v < 0 || v > 3)
                    continue;
                font.Font.setItalic(v == 1 || v == 3);
                font.Font.setBold(v == 2 || v == 3);
            } else if (c == QLatin1Char('&')) {
                if (v > 0 && v < 1000)
                    font.Font.setPointSize(int(v));
            } else {
                // 36 is the last index of InfoLabelColors; the check keeps a larger number from
                // reading past its end.
                if (v > 36)
                    continue;
                font.Color = InfoLabelColors[v];
            }
            changed();
            continue;
        }
        default:
            lines.last().last().Text += c;
        }
    }
    return lines;
}

TVexlFmtLabel::TVexlFmtLabel(QWidget *owner) : QLabel(owner), m_shadowColor(static_cast<TColor>(0xFF000010))
{
    setTextFormat(Qt::PlainText);
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
}

void TVexlFmtLabel::SetAlign(TVexlAlign value)
{
    if (value == m_align)
        return;
    m_align = value;
    // The new position takes effect at the next paint, where LayoutText moves the label.
    update();
}

void TVexlFmtLabel::SetShadowColor(TColor value)
{
    if (value == m_shadowColor)
        return;
    m_shadowColor = value;
    update();
}

void TVexlFmtLabel::SetCaption(const QString &caption)
{
    setText(caption);
    update();
}

// Grows the label to fit its text, then moves it within the parent as m_align asks. With empty
// text, size and position stay as they are.
void TVexlFmtLabel::LayoutText()
{
    if (text().isEmpty())
        return;
    const TInfoLines lines = ParseInfoMarkup(text(), TVexlRunFont{font(), FontColor});
    // Lines stand under one another, so the widest of them is the text's width whatever the alignment.
    int textHeight = 0, textWidth = 0;
    for (const auto &line : lines) {
        int w = 0, h = 0;
        for (const TInfoSegment &s : line) {
            const QFontMetrics m(s.Font.Font);
            w += m.horizontalAdvance(s.Text);
            // An empty line still holds a segment with a font, so it gets that font's height
            // instead of collapsing to 0.
            h = qMax(h, m.height());
        }
        textHeight += h;
        textWidth = qMax(textWidth, w);
    }
    // Resizing and moving can ask for a repaint; while this is false, paintEvent returns at once
    // and does not enter the layout again.
    m_acces = false;
    if (textWidth > width() || textHeight > height())
        resize(qMax(width(), textWidth), qMax(height(), textHeight));
    if (QWidget *p = parentWidget()) {
        const QRect pr = p->contentsRect();
        switch (m_align) {
        case alMTop: move(x(), 1); break;
        case alMBottom: move(x(), pr.height() - height() - 1); break;
        case alMLeft: move(1, y()); break;
        // With a contents width of 300 and a label 80 wide, x becomes 300 - 80 - 2 = 218. It uses
        // the width after any growth above.
        case alMRight: move(pr.width() - width() - 2, y()); break;
        case alMCenter: move((p->width() - width()) / 2, (pr.height() - height()) / 2); break;
        case alMNone: break;
        }
    }
    m_acces = true;
}

void TVexlFmtLabel::paintEvent(QPaintEvent *)
{
    if (!m_acces)
        return;
    QPainter painter(this);
    if (!Transparent)
        painter.fillRect(rect(), ToQColor(LabelColor));
    if (text().isEmpty())
        return;
    // Must precede the drawing, because the alignment of each line depends on the width that the
    // layout may have enlarged.
    LayoutText();
    const TInfoLines lines = ParseInfoMarkup(text(), TVexlRunFont{font(), FontColor});
    const Qt::Alignment h = alignment() & Qt::AlignHorizontal_Mask;
    int y = 0;
    for (const auto &line : lines) {
        // A line is measured in full before it is drawn: its start needs the total width, and
        // segments of different sizes share a baseline set by the largest ascent.
        int lineWidth = 0, ascent = 0, lineHeight = 0;
        for (const TInfoSegment &s : line) {
            const QFontMetrics m(s.Font.Font);
            lineWidth += m.horizontalAdvance(s.Text);
            ascent = qMax(ascent, m.ascent());
            lineHeight = qMax(lineHeight, m.height());
        }
        int x = (h & Qt::AlignRight) ? width() - lineWidth : (h & Qt::AlignHCenter) ? (width() - lineWidth) / 2 : 0;
        for (const TInfoSegment &s : line) {
            const QFontMetrics m(s.Font.Font);
            painter.setFont(s.Font.Font);
            const int baseline = y + ascent;
            if (s.Shadow) {
                painter.setPen(ToQColor(m_shadowColor));
                painter.drawText(QPoint(x + 1, baseline + 1), s.Text);
            }
            painter.setPen(ToQColor(s.Font.Color));
            painter.drawText(QPoint(x, baseline), s.Text);
            x += m.horizontalAdvance(s.Text);
        }
        y += lineHeight;
    }
}
