/*
 * Gives Qt's edit, check box, radio, memo, combo and list widgets the extra behaviour the
 * program's forms need: touch keyboard entry, designer selection, in-place translation and
 * test-script recording. Where a control has designer or translation handling, that sees a mouse
 * press before Qt does, and user actions end in callbacks such as OnClick. Entering a text or list
 * control recolours its linked label; leaving it restores the label first and then records a
 * script line through WriteActiveRecorderLine. Check and radio boxes block Qt's signals while
 * their state is set and paint themselves from glyph pictures, or from simple shapes when there is
 * no picture. Global flags such as TouchInputActive, TranslationEditMode and ScriptRecording
 * switch these paths on and off.
 */
#include "VexlActiveControls.h"

#include "ControlHelpers.h"
#include "DesignerHooks.h"
#include "Globals.h"
#include "VexlButtons.h"
#include "VexlCtrl32Global.h"
#include "VexlDrawText.h"
#include "VexlEvents.h"
#include "VexlImageSource.h"

#include <QApplication>
#include <QChildEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <utility>

namespace VexlActiveHooks {
// May stay unset: the edit then skips its keyboard branch, and openTouchKeyboard returns -1
// without touching the control's palette.
AlphaKeysExecuteHook AlphaKeysExecute;
// Asked before a line is recorded for a control on a title form. False drops the line; an unset
// hook counts as consent.
std::function<bool(QWidget *form)> FormActivated;
} // namespace VexlActiveHooks

namespace {

// Font size in points; a pixel-sized font counts at 96 dots per inch (11 pixels = 8 points).
int fontPoints(const QFont &f)
{
    // pointSize() is -1 for a font sized in pixels, which is why the pixel size is converted here.
    // With 11 pixels: 11 * 72 / 96 = 8.25, rounded to 8.
    return f.pointSize() > 0 ? f.pointSize() : qRound(f.pixelSize() * 72.0 / 96.0);
}

// The framework's control font: 11 pixels high (8 points at 96 dots per inch).
void setControlFont(QWidget *w)
{
    QFont f = w->font();
    f.setPixelSize(11);
    w->setFont(f);
}

// With large fonts, a font of size 8 becomes the given size.
void largeFontRule(QWidget *w, int size)
{
    if (!LargeFontMode)
        return;
    QFont f = w->font();
    // Fonts set by setControlFont count as 8 and are enlarged, while a control given another size
    // keeps it. Since the new size is no longer 8, a second call with 9 changes nothing more.
    if (fontPoints(f) == 8) {
        f.setPointSize(size);
        w->setFont(f);
    }
}

// Sets three palette roles at once because widgets take their background from different ones: text
// fields from Base, plain widgets from Window, buttons and combos from Button.
void setControlColor(QWidget *w, TColor color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, ToQColor(color));
    pal.setColor(QPalette::Window, ToQColor(color));
    pal.setColor(QPalette::Button, ToQColor(color));
    w->setPalette(pal);
}

// A right press while translations are edited opens the control's translation instead.
bool translationRightClick(QObject *control, QMouseEvent *event)
{
    if (event->button() != Qt::RightButton || !TranslationEditMode)
        return false;
    // The true result tells the caller to stop, so the press does not also reach Qt's own
    // handling.
    EditControlTranslation(control);
    return true;
}

// Opens the on-screen keyboard on the control's text while it shows the touch colour. -1 when there is
// no keyboard.
int openTouchKeyboard(QWidget *control, const QString &text, bool password, bool numeric, const QString &mask)
{
    if (!VexlActiveHooks::AlphaKeysExecute)
        return -1;
    // The whole palette is kept, not just one colour, because setControlColor overwrites three
    // roles that may have differed.
    const QPalette old = control->palette();
    setControlColor(control, TouchInputColor);
    // A local copy for the keyboard to work on. Callers get back just the result code, not this
    // string.
    QString data = text;
    const int result =
        VexlActiveHooks::AlphaKeysExecute(QString(), password, numeric, control, nullptr, data, control->window(), mask, false);
    if (control)
        control->setPalette(old);
    return result;
}

// The glyph picture of a kind, its (0, 0) colour transparent; null without the image library.
QImage glyphOf(TVexlGlifeKind kind)
{
    if (!ImageLibrary || !ImageLibrary->GlifeImg())
        return QImage();
    const QImage *src = ImageLibrary->GlifeImg()->GlifeGetImage(kind);
    if (!src || src->isNull())
        return QImage();
    // Works on a converted copy, so the picture held by the library stays as it is. The 32-bit
    // format with alpha is needed for the transparent pixels written below.
    QImage img = src->convertToFormat(QImage::Format_ARGB32);
    // The match is exact and covers the whole picture, so a pixel inside the glyph with the
    // corner's colour turns transparent as well.
    const QRgb key = img.pixel(0, 0);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == key)
                img.setPixel(x, y, qRgba(0, 0, 0, 0));
    return img;
}

// Places a glyph cell and the caption as the owner-drawn boxes do: glyph left and text after it, or
// glyph at the right edge and text ending before it.
struct BoxLayout {
    QRect glyph;
    QRect text;
    int flags;
};
// Computes both rectangles in client coordinates. For a client 97 wide and a cell 13 wide,
// taRightJustify puts the glyph at x 0 and the text at x 16 with width 81; otherwise the glyph
// sits at x 84 and the text takes x 0 with width 81, right-aligned. The 3 is the gap between them.
BoxLayout layoutBox(const QRect &client, int cellW, int cellH, int textH, TLeftRight alignment, bool centreGlyph)
{
    BoxLayout l;
    // Positive when the glyph is taller than the text line, negative when the text is taller.
    const int d = cellH - textH;
    int glyphTop = 0, textTop = 0;
    if (centreGlyph) {
        // Whichever is lower gets moved down to the middle of the other. Cell 13 and text 17 give
        // d = -4 and glyphTop 2; cell 18 and text 13 give d = 5 and textTop 2.
        if (d < 1)
            glyphTop = -d / 2;
        else
            textTop = d / 2;
    } else {
        // The glyph stays at the top and the text alone moves, upwards when it is the taller: cell
        // 13 and text 17 give textTop -2.
        textTop = d / 2;
    }
    if (alignment == taRightJustify) {
        l.glyph = QRect(0, glyphTop, cellW, cellH);
        // The height is at least one text line, even when the box is lower than its font.
        l.text = QRect(cellW + 3, textTop, client.width() - cellW - 3, qMax(textH, client.height() - textTop));
        l.flags = Qt::AlignLeft | Qt::AlignTop;
    } else {
        l.glyph = QRect(client.width() - cellW, glyphTop, cellW, cellH);
        l.text = QRect(0, textTop, client.width() - cellW - 3, qMax(textH, client.height() - textTop));
        l.flags = Qt::AlignRight | Qt::AlignTop;
    }
    return l;
}

} // namespace

// Translates character by character up to the first semicolon, then reads the blank character from
// the fields behind it. For example "99.99.9999;1;_" becomes "00.00.0000;_". An empty mask gives
// an empty string, which leaves the edit without a mask.
QString EditMaskToInputMask(const QString &editMask)
{
    if (editMask.isEmpty())
        return QString();
    // Puts a backslash before a character that Qt would read as a mask code, so a literal D comes
    // out as "\D" and not as a digit place.
    auto literal = [](QChar c) {
        static const QString qtMaskChars = QStringLiteral("AaNnXx90Dd#HhBb><!\\;");
        return qtMaskChars.contains(c) ? QStringLiteral("\\") + c : QString(c);
    };
    QString out;
    int i = 0;
    for (; i < editMask.size(); ++i) {
        const QChar c = editMask[i];
        // The loop leaves i on this semicolon, and the field split below relies on that position.
        if (c == QLatin1Char(';'))
            break;
        if (c == QLatin1Char('\\')) {
            // The escaped character is taken as a literal whatever it is. A backslash at the very
            // end of the mask adds nothing.
            if (++i < editMask.size())
                out += literal(editMask[i]);
            continue;
        }
        switch (c.unicode()) {
        case '!': break; // leading blanks are kept by the control anyway
        case '<':
            // The pair "<>" ends case conversion, which Qt writes as "!". It has to be tested
            // before the single "<", or the ">" would be read next as a switch to upper case.
            if (i + 1 < editMask.size() && editMask[i + 1] == QLatin1Char('>')) {
                out += QLatin1Char('!');
                ++i;
            } else {
                out += QLatin1Char('<');
            }
            break;
        case '>': out += QLatin1Char('>'); break;
        case 'L': out += QLatin1Char('A'); break;
        case 'l': out += QLatin1Char('a'); break;
        case 'A': out += QLatin1Char('N'); break;
        case 'a': out += QLatin1Char('n'); break;
        case 'C': out += QLatin1Char('X'); break;
        case 'c': out += QLatin1Char('x'); break;
        // The two digit codes swap meaning: in the edit mask 0 is a required digit and 9 an
        // optional one, in Qt's mask it is the other way round.
        case '0': out += QLatin1Char('9'); break;
        case '9': out += QLatin1Char('0'); break;
        case '#': out += QLatin1Char('#'); break;
        case '/': out += literal(FormatSettings.DateSeparator); break;
        default: out += literal(c); break;
        }
    }
    // Fields after the mask: keep-literals flag, then the blank character.
    const QStringList fields = editMask.mid(i).split(QLatin1Char(';'));
    QChar blank = QLatin1Char('_');
    // The rest starts with the semicolon, so the first field is empty: ";1;_" splits into "", "1"
    // and "_", and index 2 holds the blank. Without a semicolon there is a single empty field and
    // the underscore stays. The keep-literals flag in field 1 is not used.
    if (fields.size() >= 3 && !fields[2].isEmpty())
        blank = fields[2][0];
    return out + QLatin1Char(';') + blank;
}

// Drops the accelerator marks, so "&Name" is recorded as "Name".
QString RecorderCaption(const QString &caption)
{
    QString s = caption;
    s.remove(QLatin1Char('&'));
    s.remove(QLatin1Char('#'));
    return s;
}

void WriteActiveRecorderLine(QWidget *control, const QString &a, const QString &b)
{
    using namespace VexlButtonHooks;
    // Both recorder hooks must be set as well as the recording flag; otherwise the call does
    // nothing, so controls may call it on each change without checking first.
    if (!control || !ScriptRecording || !RecorderFormLine || !RecorderAppend)
        return;
    QWidget *form = control->window();
    // The class is tested by its name at run time. Windows of other classes skip both the
    // visibility test and the activation hook.
    if (form && form->inherits("TVexlTitleForm")) {
        if (!form->isVisible())
            return;
        if (VexlActiveHooks::FormActivated && !VexlActiveHooks::FormActivated(form))
            return;
    }
    const QString formLine = RecorderFormLine(form);
    if (formLine.isEmpty())
        return;
    // The form line has to supply the start of the call with an open quote, because the control's
    // name follows directly. What is added looks like: Edit1', 'value', 'caption'); and both
    // arguments go in exactly as passed.
    RecorderAppend(formLine + control->objectName() + QStringLiteral("', '") + a + QStringLiteral("', '") + b +
                   QStringLiteral("');"));
}

// ---- design mixin

TVexlDesignMixin::TVexlDesignMixin(QWidget *self, const QString &prefix)
    : Prefix(prefix), m_self(self), m_resize(self)
{
}

TVexlDesignMixin::~TVexlDesignMixin()
{
    HideSelectionGrips(FSelPanels);
    HideInvisibleMarker(PInvisible);
}

void TVexlDesignMixin::SetSelectat(bool value)
{
    // Without this return a repeated true would ask ShowDesignSelection for the grips again.
    if (value == fSelectat)
        return;
    fSelectat = value;
    ShowDesignSelection(m_self, value, FSelPanels, PInvisible);
    m_self->update();
}

void TVexlDesignMixin::SetInvisible(bool value)
{
    if (value == FInvisible)
        return;
    FInvisible = value;
    if (value)
        ShowInvisibleMarker(m_self, PInvisible);
    else
        HideInvisibleMarker(PInvisible);
    m_self->update();
}

// Does more than switch bold: italic, underline and strike-out are cleared whichever value is
// passed. There is no early return for an equal value, so the clearing happens on each call.
void TVexlDesignMixin::SetIsBold(bool value)
{
    FIsBold = value;
    QFont f = m_self->font();
    f.setBold(value);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    m_self->setFont(f);
    m_self->update();
}

int TVexlDesignMixin::DesignHitTest(const QPoint &screenPoint) const
{
    // The selection state is passed in because the mixin owns it, while m_resize does the geometry
    // for the hit test and the border drag.
    return m_resize.HitTest(screenPoint, fSelectat);
}

bool TVexlDesignMixin::DesignMousePress(QMouseEvent *event)
{
    return m_resize.Press(event, fSelectat);
}

bool TVexlDesignMixin::DesignMouseMove(QMouseEvent *event)
{
    return m_resize.Move(event);
}

bool TVexlDesignMixin::DesignMouseRelease(QMouseEvent *)
{
    return m_resize.Release();
}

// To be called after the control has moved or changed size, as the radio group's resizeEvent does,
// so that grips and marker follow it.
void TVexlDesignMixin::DesignGeometryChanged()
{
    DesignSelectionMoved(m_self, fSelectat, FSelPanels, PInvisible);
}

// ---- caption label

void TVexlLabelLink::SetAssocLabel(TVexlActiveLabel *label)
{
    FAssocLabel = label;
    // The link runs both ways: the label is told which control it belongs to, so its focus control
    // changes here too. A null label just clears this side.
    if (label)
        label->SetFocusControl(m_self);
}

QString TVexlLabelLink::LabelCaptionOrHint() const
{
    // Without a linked label the control's tool tip takes the caption's place. Both lose their &
    // and # marks.
    return RecorderCaption(FAssocLabel ? FAssocLabel->Caption() : m_self->toolTip());
}

void TVexlLabelLink::LabelEnter(bool bold)
{
    if (!FAssocLabel)
        return;
    // A second entry without a leave between (the window's activation) keeps the colour of before.
    if (!m_saved) {
        // Colour and font are saved before the lines below change them, and m_saved tells
        // LabelExit that there is something to put back.
        FOldColor = FAssocLabel->FontColor();
        FOldStyle = FAssocLabel->font();
        m_saved = true;
    }
    FAssocLabel->SetFontColor(FLabelColor);
    if (bold) {
        QFont f = FAssocLabel->font();
        f.setBold(true);
        FAssocLabel->setFont(f);
    }
}

void TVexlLabelLink::LabelExit()
{
    // A leave without a saved entry does nothing; otherwise colours that were never stored would
    // be written to the label.
    if (!FAssocLabel || !m_saved)
        return;
    m_saved = false;
    FAssocLabel->SetFontColor(FOldColor);
    // Starts from the label's present font and restores four style flags, so a family or size set
    // while the control had the focus survives.
    QFont f = FAssocLabel->font();
    f.setBold(FOldStyle.bold());
    f.setItalic(FOldStyle.italic());
    f.setUnderline(FOldStyle.underline());
    f.setStrikeOut(FOldStyle.strikeOut());
    FAssocLabel->setFont(f);
}

// ---- edit

TVexlActiveEdit::TVexlActiveEdit(QWidget *owner)
    : TVexlDesignable<QLineEdit>(owner, QStringLiteral("VXL_Edit")), TVexlLabelLink(this)
{
    setControlFont(this);
    SetBorderStyle(bsSingle);
}

void TVexlActiveEdit::SetBorderStyle(int value)
{
    // Any value other than bsNone counts as bsSingle.
    FBorderStyle = value == bsNone ? bsNone : bsSingle;
    setFrame(FBorderStyle == bsSingle);
}

void TVexlActiveEdit::SetEditMask(const QString &value)
{
    // The original mask is kept beside Qt's translated one because AddWiz tests its text and Click
    // hands it to the touch keyboard.
    FEditMask = value;
    setInputMask(EditMaskToInputMask(value));
}

void TVexlActiveEdit::InitDesigning()
{
    FDesigning = true;
}

void TVexlActiveEdit::AddWiz()
{
    // A password never reaches a test script.
    if (echoMode() != QLineEdit::Normal) {
        WriteActiveRecorderLine(this, QStringLiteral("*****"), LabelCaptionOrHint());
        return;
    }
    QString value = text();
    QString mask = FEditMask;
    // After this 99/99/9999 and 99.99.9999 look alike, and one prefix test serves both. As only
    // the start is compared, a mask with a time behind the date matches too, which is why colons
    // are removed as well.
    mask.replace(QLatin1Char('/'), QLatin1Char('.'));
    // Dates are typed without their separators.
    if (mask.startsWith(QLatin1String("99.99.9999"))) {
        value.remove(QLatin1Char('.'));
        value.remove(QLatin1Char(':'));
    }
    WriteActiveRecorderLine(this, value, LabelCaptionOrHint());
}

// Runs the touch keyboard first when it applies, then OnClick. The callback follows whether the
// keyboard was confirmed or not, but not when the edit was destroyed meanwhile.
void TVexlActiveEdit::Click()
{
    if (TouchInputActive && !isReadOnly() && isEnabled() && !isAlphaKeyEditor && VexlActiveHooks::AlphaKeysExecute) {
        // The keyboard and the Return press can both run code that deletes this edit, so self is
        // tested after each before a member is used.
        QPointer<TVexlActiveEdit> self(this);
        const QString before = text();
        const int result = openTouchKeyboard(this, before, echoMode() == QLineEdit::Password, Numeric, FEditMask);
        if (!self)
            return;
        // Result 1 is passed on as a Return key press, so handlers of that key react as to a typed
        // entry. With another result the earlier text is put back, which undoes anything the
        // keyboard wrote into the edit.
        if (result == 1) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QCoreApplication::sendEvent(this, &press);
        } else {
            setText(before);
        }
        if (self && isEnabled() && isVisible())
            setFocus(Qt::OtherFocusReason);
        if (!self)
            return;
    }
    if (OnClick)
        OnClick();
}

void TVexlActiveEdit::Loaded()
{
    largeFontRule(this, LargeFontSize);
}

void TVexlActiveEdit::focusInEvent(QFocusEvent *event)
{
    LabelEnter();
    // The label is marked before Qt's handling. In focusOutEvent the order is reversed: Qt
    // finishes first, then the label is restored and the line recorded.
    QLineEdit::focusInEvent(event);
}

void TVexlActiveEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Some focus losses do not count as leaving. The label then stays marked and nothing is
    // recorded until the real leave.
    if (!LeavesControl(this, event))
        return;
    LabelExit();
    AddWiz();
}

void TVexlActiveEdit::mousePressEvent(QMouseEvent *event)
{
    // A double click reaches the edit as its own event, not as a press: its release clicks no more,
    // so a double click is one click, as on the forms' own platform.
    FClickPressed = event->button() == Qt::LeftButton;
    TVexlDesignable<QLineEdit>::mousePressEvent(event);
}

void TVexlActiveEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // Reads and clears the flag in one step, so one press can give at most one click, also when
    // the release ends a designer drag.
    const bool pressed = std::exchange(FClickPressed, false);
    if (DesignMouseRelease(event))
        return;
    QLineEdit::mouseReleaseEvent(event);
    // The pointer must still be inside the edit: dragging out before the release cancels the
    // click.
    if (pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
}

// ---- check box

TVexlCustomCheckBox::TVexlCustomCheckBox(QWidget *owner)
    : TVexlDesignable<QCheckBox>(owner, QStringLiteral("VXL_CheckBox"))
{
    resize(97, 18);
    setFocusPolicy(Qt::StrongFocus);
    setControlFont(this);
}

void TVexlCustomCheckBox::SetAlignment(int value)
{
    const TLeftRight a = value == taLeftJustify ? taLeftJustify : taRightJustify;
    if (a == FAlignment)
        return;
    FAlignment = a;
    update();
}

// The one place where the state changes. Setting the present value again is silent; a real change
// calls OnClick unless it comes from nextCheckState, which reports through AfterChange instead.
void TVexlCustomCheckBox::SetState(TCheckBoxState value)
{
    if (value == FState)
        return;
    FState = value;
    {
        // Qt's own "checked" agrees, so that case-blind lookups by name read the same value.
        const QSignalBlocker block(this);
        QAbstractButton::setChecked(value == cbChecked);
    }
    update();
    if (!m_userClick && OnClick)
        OnClick();
}

void TVexlCustomCheckBox::SetColor(TColor value)
{
    FColor = value;
    // -1 marks the derived gray as unknown. The next paint in the disabled state computes it from
    // the new colour.
    FDisableColor = -1;
    update();
}

// With FAllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it, unchecked and
// checked alternate. A box already grayed goes to checked either way.
void TVexlCustomCheckBox::Toggle()
{
    TCheckBoxState next = cbChecked;
    switch (FState) {
    case cbUnchecked: next = FAllowGrayed ? cbGrayed : cbChecked; break;
    case cbChecked: next = cbUnchecked; break;
    case cbGrayed: next = cbChecked; break;
    }
    // OnChanging can refuse the change through allow. The recorder line below is written even
    // then, with the state that is in force.
    bool allow = true;
    if (OnChanging)
        OnChanging(FState, next, allow);
    if (allow)
        SetState(next);
    AddWiz();
}

void TVexlCustomCheckBox::AddWiz()
{
    WriteActiveRecorderLine(this, Checked() ? QStringLiteral("True") : QStringLiteral("False"), RecorderCaption(text()));
}

void TVexlCustomCheckBox::Loaded()
{
    const QImage glyph = glyphOf(glCheck);
    // Grows a box that is lower than the glyph, which would otherwise be cut off. Taller boxes are
    // left alone.
    if (!glyph.isNull() && height() < glyph.height())
        resize(width(), glyph.height());
    largeFontRule(this, 9);
}

void TVexlCustomCheckBox::nextCheckState()
{
    // The user's click: toggles without OnClick, then AfterChange.
    QPointer<TVexlCustomCheckBox> self(this);
    // Set around Toggle so that SetState holds back OnClick. It must be cleared again before
    // AfterChange, or a state set from that callback would be silent too.
    m_userClick = true;
    Toggle();
    // Callbacks inside Toggle may delete the box; after that not even the flag may be written.
    if (!self)
        return;
    m_userClick = false;
    if (AfterChange)
        AfterChange();
}

bool TVexlCustomCheckBox::event(QEvent *e)
{
    if (e->type() == QEvent::Shortcut) {
        // The accelerator focuses the box; a focused box toggles.
        if (isEnabled() && isVisible()) {
            if (!hasFocus())
                setFocus(Qt::ShortcutFocusReason);
            // The focus is asked for again after setFocus, so one keystroke focuses and toggles.
            // If the focus could not be taken, the state stays. This path does not set
            // m_userClick, so a change calls OnClick and not AfterChange.
            if (hasFocus())
                Toggle();
        }
        e->accept();
        return true;
    }
    return QCheckBox::event(e);
}

void TVexlCustomCheckBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(FColor));
    const QImage glyph = glyphOf(glCheck);
    const QFontMetrics fm(font());
    const int textH = fm.height(); // the height of "Wg"
    const int cellH = glyph.isNull() ? 13 : glyph.height();
    // Cells are taken as about square, so the count follows from the proportions: 39 by 13 gives
    // three cells, 26 by 13 gives two. A picture narrower than two cells leads to the drawn box
    // below.
    const int cells = glyph.isNull() ? 0 : qMax(1, glyph.width() / cellH);
    const int cellW = cells ? glyph.width() / cells : 13;
    const BoxLayout l = layoutBox(rect(), cellW, cellH, textH, FAlignment, true);
    if (cells >= 3) {
        // Three cells: checked, unchecked, grayed.
        const int cell = FState == cbChecked ? 0 : FState == cbUnchecked ? 1 : 2;
        p.drawImage(l.glyph.topLeft(), glyph, QRect(cell * cellW, 0, cellW, cellH));
    } else if (cells == 2) {
        // Two cells (off, on): grayed is the checked cell, faded.
        if (FState == cbGrayed)
            p.setOpacity(0.45);
        p.drawImage(l.glyph.topLeft(), glyph, QRect(FState == cbUnchecked ? 0 : cellW, 0, cellW, cellH));
        // Full opacity must return before the caption is drawn, or the text of a grayed box would
        // fade as well.
        p.setOpacity(1.0);
    } else {
        p.setPen(Qt::darkGray);
        // For a 13 by 13 cell the frame covers pixels 1 to 11 and the mark below is a 5 by 5
        // square starting at 4, which leaves a gap between them.
        p.drawRect(l.glyph.adjusted(1, 1, -2, -2));
        if (FState != cbUnchecked)
            p.fillRect(l.glyph.adjusted(4, 4, -4, -4), FState == cbChecked ? Qt::black : Qt::gray);
    }
    QFont f = font();
    f.setUnderline(hasFocus());
    p.setFont(f);
    TColor accel = clRed;
    if (isEnabled()) {
        p.setPen(palette().color(QPalette::WindowText));
    } else {
        // Computed once and kept until SetColor resets it.
        if (FDisableColor == -1)
            FDisableColor = DarkenColor(ColorToRGB(FColor), 3);
        p.setPen(ToQColor(FDisableColor));
        accel = clGrayText;
    }
    DrawTextWithAccel(p, text(), l.text, accel, l.flags);
}

void TVexlCustomCheckBox::mousePressEvent(QMouseEvent *event)
{
    // The designer comes before the translation, and either of them ends the press, so Qt does not
    // see it and the box does not toggle.
    if (DesignMousePress(event) || translationRightClick(this, event))
        return;
    QCheckBox::mousePressEvent(event);
}

void TVexlCustomCheckBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The designer's border drag starts on any left press of the selected box.
    if (event->button() == Qt::LeftButton && DesignMousePress(event))
        return;
    if (!DoubleClickEndsTheClick(event))
        QCheckBox::mouseDoubleClickEvent(event);
}

// ---- radio button

TVexlRadioButton::TVexlRadioButton(QWidget *owner) : QRadioButton(owner)
{
    // The family unchecks its own siblings; Qt's exclusivity would reach every button of the parent.
    setAutoExclusive(false);
    setControlFont(this);
    resize(113, 17);
    setFocusPolicy(Qt::ClickFocus);
}

void TVexlRadioButton::SetAlignment(int value)
{
    FAlignment = value == taLeftJustify ? taLeftJustify : taRightJustify;
    update();
}

void TVexlRadioButton::SetColor(TColor value)
{
    FColor = value;
    FDisableColor = -1;
    update();
}

// Sets the state without Qt's signals and without OnClick, then unchecks the siblings. Click
// notifications are left to ClickNotify.
void TVexlRadioButton::SetChecked(bool value)
{
    if (value == isChecked())
        return;
    {
        const QSignalBlocker block(this);
        setChecked(value);
    }
    // The checked button takes the focus by Tab, the others just by a click, so Tab stops once in
    // a set of buttons.
    setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
    update();
    if (!value || !parentWidget())
        return;
    // Looks at direct children of the same parent, so buttons in different groups do not disturb
    // each other. The nested calls pass false and return before this loop, so the recursion is one
    // level deep.
    for (QObject *o : parentWidget()->children())
        if (auto *other = qobject_cast<TVexlRadioButton *>(o); other && other != this)
            other->SetChecked(false);
}

void TVexlRadioButton::ClickNotify()
{
    // The state is set first, so OnClick already sees the button checked. It is called even if the
    // button was checked before.
    SetChecked(true);
    Click();
}

void TVexlRadioButton::DblClickNotify()
{
    if (OnDblClick)
        OnDblClick();
}

void TVexlRadioButton::Click()
{
    if (OnClick)
        OnClick();
}

void TVexlRadioButton::nextCheckState()
{
    // Replaces Qt's own state change for a user's click. For a group button this leads through
    // CanModify, which may refuse it.
    ClickNotify();
}

bool TVexlRadioButton::event(QEvent *e)
{
    if (e->type() == QEvent::Shortcut) {
        // The accelerator only focuses the button.
        if (isEnabled() && isVisible())
            setFocus(Qt::ShortcutFocusReason);
        e->accept();
        return true;
    }
    return QRadioButton::event(e);
}

void TVexlRadioButton::paintEvent(QPaintEvent *)
{
    // Drawn off screen and copied in one piece.
    QPixmap buffer(size() * devicePixelRatioF());
    buffer.setDevicePixelRatio(devicePixelRatioF());
    buffer.fill(ToQColor(FColor));
    {
        QPainter p(&buffer);
        const QImage glyph = glyphOf(glRadio);
        const QFontMetrics fm(font());
        const int cellH = glyph.isNull() ? 13 : glyph.height();
        // The radio picture has two cells, unchecked on the left and checked on the right.
        const int cellW = glyph.isNull() ? 13 : glyph.width() / 2;
        const BoxLayout l = layoutBox(rect(), cellW, cellH, fm.height(), FAlignment, false);
        if (!glyph.isNull()) {
            p.drawImage(l.glyph.topLeft(), glyph, QRect(isChecked() ? cellW : 0, 0, cellW, cellH));
        } else {
            p.setPen(Qt::darkGray);
            p.drawEllipse(l.glyph.adjusted(1, 1, -2, -2));
            if (isChecked()) {
                p.setBrush(Qt::black);
                p.drawEllipse(l.glyph.adjusted(4, 4, -4, -4));
            }
        }
        p.setFont(font());
        TColor accel = clWhite;
        if (isEnabled()) {
            p.setPen(palette().color(QPalette::WindowText));
        } else {
            if (FDisableColor == -1)
                FDisableColor = DarkenColor(ColorToRGB(FColor), 3);
            p.setPen(ToQColor(FDisableColor));
            accel = clGrayText;
        }
        DrawTextWithAccel(p, text(), l.text, accel, l.flags);
    }
    // The inner block has ended the painter on the buffer by now; the finished picture is then
    // copied to the widget.
    QPainter out(this);
    out.drawPixmap(0, 0, buffer);
}

void TVexlRadioButton::mousePressEvent(QMouseEvent *event)
{
    if (translationRightClick(this, event))
        return;
    QRadioButton::mousePressEvent(event);
}

void TVexlRadioButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first press and release chose the button; the double click only reports itself.
    if (!DoubleClickEndsTheClick(event)) {
        QRadioButton::mouseDoubleClickEvent(event);
        return;
    }
    DblClickNotify();
}

// ---- group button

TVexlGroupButton::TVexlGroupButton(TVexlCustomRadioGroup *group) : TVexlRadioButton(group), m_group(group)
{
    // Joins the group's list first, so the name built below counts from 1: the first button of
    // Group is Group1. The button stays hidden until ArrangeButtons gives it a place and shows it.
    group->FButtons.append(this);
    hide();
    setEnabled(group->isEnabled());
    setFont(group->font());
    SetColor(group->Color());
    setObjectName(group->objectName() + QString::number(group->FButtons.size()));
}

TVexlGroupButton::~TVexlGroupButton()
{
    // Takes itself out of the list, so a button deleted on its own leaves no dead pointer there.
    // After takeLast it is already gone and this finds nothing.
    if (m_group)
        m_group->FButtons.removeOne(this);
}

void TVexlGroupButton::ClickNotify()
{
    // The group is asked before anything changes, so after a refusal the old button is still
    // checked and no callback runs.
    if (m_group && m_group->CanModify())
        TVexlRadioButton::ClickNotify();
}

void TVexlGroupButton::DblClickNotify()
{
    if (m_group && m_group->CanModify())
        TVexlRadioButton::DblClickNotify();
}

void TVexlGroupButton::Click()
{
    // The button's own OnClick comes first, then the group takes over the index and reports in
    // turn.
    TVexlRadioButton::Click();
    if (m_group)
        m_group->ButtonClick(this);
}

void TVexlGroupButton::keyPressEvent(QKeyEvent *event)
{
    // The group's own key handling follows through the ignored event.
    if ((event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Space) && m_group && !m_group->CanModify()) {
        event->accept();
        return;
    }
    TVexlRadioButton::keyPressEvent(event);
}

void TVexlGroupButton::mousePressEvent(QMouseEvent *event)
{
    // Translations of a group are opened by its buttons on release.
    if (event->button() == Qt::RightButton && TranslationEditMode)
        return;
    TVexlRadioButton::mousePressEvent(event);
}

void TVexlGroupButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && TranslationEditMode) {
        if (m_group)
            EditControlTranslation(m_group);
        return;
    }
    TVexlRadioButton::mouseReleaseEvent(event);
}

// ---- radio group

TVexlCustomRadioGroup::TVexlCustomRadioGroup(QWidget *owner)
    : TVexlDesignable<QGroupBox>(owner, QStringLiteral("VXL_RadioGroup"))
{
    setControlFont(this);
    setFlat(true);
}

TVexlCustomRadioGroup::~TVexlCustomRadioGroup()
{
    // Each button leaves the list before it is deleted, and this happens while the list still
    // exists, because the button's destructor reaches back into it.
    while (!FButtons.isEmpty())
        delete FButtons.takeLast();
}

void TVexlCustomRadioGroup::SetItems(const QStringList &items)
{
    FItems = items;
    UpdateButtons();
}

// Matches the number of buttons to FItems by adding or deleting at the end; the others are kept
// and get new captions. To be called again after FItems has changed.
void TVexlCustomRadioGroup::UpdateButtons()
{
    while (FButtons.size() < FItems.size())
        new TVexlGroupButton(this);
    while (FButtons.size() > FItems.size())
        delete FButtons.takeLast();
    FUpdating = true;
    for (int i = 0; i < FButtons.size(); ++i)
        FButtons[i]->setText(FItems[i]);
    // An index past the end moves to the last item: index 4 with three items left becomes 2, and
    // with none left -1. This does not call AfterChange.
    if (FItemIndex >= FButtons.size())
        FItemIndex = FButtons.size() - 1;
    if (FItemIndex >= 0)
        FButtons[FItemIndex]->SetChecked(true);
    FUpdating = false;
    ArrangeButtons();
    update();
}

void TVexlCustomRadioGroup::ArrangeButtons()
{
    if (FButtons.isEmpty())
        return;
    // Top to bottom, first column first; the buttons cover the whole client area.
    const int rows = (int(FButtons.size()) + FColumns - 1) / FColumns;
    const int colWidth = width() / FColumns;
    const int rowHeight = height() / rows;
    for (int i = 0; i < FButtons.size(); ++i) {
        FButtons[i]->setGeometry((i / rows) * colWidth, (i % rows) * rowHeight, colWidth, rowHeight);
        FButtons[i]->show();
    }
}

void TVexlCustomRadioGroup::SetItemIndex(int value)
{
    // The limit comes from the buttons, not from the caller: while there are none, any value
    // becomes -1. The items must therefore be set before the index.
    value = qBound(-1, value, int(FButtons.size()) - 1);
    if (value == FItemIndex)
        return;
    // Needed for -1 in particular, where no new button is checked that would uncheck the old one.
    if (FItemIndex >= 0 && FItemIndex < FButtons.size())
        FButtons[FItemIndex]->SetChecked(false);
    FItemIndex = value;
    if (FItemIndex >= 0)
        FButtons[FItemIndex]->SetChecked(true);
    if (AfterChange)
        AfterChange();
}

void TVexlCustomRadioGroup::SetColumns(int value)
{
    // Keeps the column count between 1 and 16; ArrangeButtons divides by it.
    value = qBound(1, value, 16);
    if (value == FColumns)
        return;
    FColumns = value;
    ArrangeButtons();
    update();
}

void TVexlCustomRadioGroup::SetColor(TColor value)
{
    FColor = value;
    for (TVexlGroupButton *b : FButtons)
        b->SetColor(value);
    update();
}

bool TVexlCustomRadioGroup::CanModify()
{
    // Without a handler the answer is yes. A handler refuses by setting the value to false.
    bool result = true;
    if (OnModify)
        OnModify(result);
    return result;
}

void TVexlCustomRadioGroup::ButtonClick(TVexlGroupButton *button)
{
    if (FUpdating)
        return;
    QPointer<TVexlCustomRadioGroup> self(this);
    // The clicked button is already checked, so this mainly stores the index and calls
    // AfterChange. Clicking the chosen button again changes no index and skips AfterChange, but
    // OnClick and the recorder line still follow.
    SetItemIndex(FButtons.indexOf(button));
    if (self && OnClick)
        OnClick();
    if (self)
        AddWiz();
}

void TVexlCustomRadioGroup::AddWiz()
{
    QString a;
    // The chosen item's text names the choice. With index -1 the group's title stands in, and
    // without a title the tool tip.
    if (FItemIndex >= 0 && FItemIndex < FItems.size())
        a = FItems[FItemIndex];
    else if (!title().isEmpty())
        a = title();
    else
        a = toolTip();
    WriteActiveRecorderLine(this, RecorderCaption(a), QString::number(FItemIndex));
}

void TVexlCustomRadioGroup::Loaded()
{
    UpdateButtons();
    largeFontRule(this, 9);
}

void TVexlCustomRadioGroup::paintEvent(QPaintEvent *)
{
    // Neither frame nor caption: only the background under the buttons.
    QPainter p(this);
    p.fillRect(rect(), ToQColor(FColor));
}

void TVexlCustomRadioGroup::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    ArrangeButtons();
    DesignGeometryChanged();
}

void TVexlCustomRadioGroup::changeEvent(QEvent *event)
{
    QGroupBox::changeEvent(event);
    // A button created in a disabled group was disabled explicitly, and Qt leaves such a child off
    // when its parent is enabled again. The state is therefore handed down here, and so is the
    // font, which each button has set for itself.
    if (event->type() == QEvent::EnabledChange)
        for (TVexlGroupButton *b : FButtons)
            b->setEnabled(isEnabled());
    else if (event->type() == QEvent::FontChange) {
        for (TVexlGroupButton *b : FButtons)
            b->setFont(font());
        ArrangeButtons();
    }
}

void TVexlCustomRadioGroup::mousePressEvent(QMouseEvent *event)
{
    if (DesignMousePress(event) || translationRightClick(this, event))
        return;
    QGroupBox::mousePressEvent(event);
}

// ---- memo

TVexlActiveMemo::TVexlActiveMemo(QWidget *owner)
    : TVexlDesignable<QPlainTextEdit>(owner, QStringLiteral("VXL_Memo")), TVexlLabelLink(this)
{
    setControlFont(this);
    setFrameShape(QFrame::NoFrame);
}

void TVexlActiveMemo::SetCaption(const QString &value)
{
    FCaption = value;
    setPlainText(value);
}

void TVexlActiveMemo::AddWiz()
{
    // FaraAddWiz switches recording off for this memo.
    if (FaraAddWiz)
        return;
    QString value = toPlainText();
    // The value goes between single quotes in the script line, so a quote inside it is doubled:
    // it's becomes it''s.
    value.replace(QLatin1Char('\''), QLatin1String("''"));
    WriteActiveRecorderLine(this, value, LabelCaptionOrHint());
}

void TVexlActiveMemo::Click()
{
    if (TouchInputActive && !isReadOnly() && isEnabled()) {
        QPointer<TVexlActiveMemo> self(this);
        // The result is not used here: unlike the edit, the memo sends no Return key and does not
        // put the earlier text back.
        openTouchKeyboard(this, toPlainText(), false, false, QString());
        if (!self)
            return;
    }
    if (OnClick)
        OnClick();
}

void TVexlActiveMemo::Loaded()
{
    largeFontRule(this, 9);
}

void TVexlActiveMemo::focusInEvent(QFocusEvent *event)
{
    LabelEnter();
    QPlainTextEdit::focusInEvent(event);
}

void TVexlActiveMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (!LeavesControl(this, event))
        return;
    LabelExit();
    AddWiz();
}

void TVexlActiveMemo::mousePressEvent(QMouseEvent *event)
{
    FClickPressed = event->button() == Qt::LeftButton;
    TVexlDesignable<QPlainTextEdit>::mousePressEvent(event);
}

void TVexlActiveMemo::mouseReleaseEvent(QMouseEvent *event)
{
    const bool pressed = std::exchange(FClickPressed, false);
    if (DesignMouseRelease(event))
        return;
    QPlainTextEdit::mouseReleaseEvent(event);
    // The memo gets its mouse events from its viewport, so the position is compared with the
    // viewport's rectangle and not with the memo's own.
    if (pressed && event->button() == Qt::LeftButton && viewport()->rect().contains(event->position().toPoint()))
        Click();
}

// ---- combo

TVexlActiveCombo::TVexlActiveCombo(QWidget *owner)
    : TVexlDesignable<QComboBox>(owner, QStringLiteral("VXL_Combo")), TVexlLabelLink(this)
{
    setControlFont(this);
    // Enter in the text of an editable combo leaves its list as it is: the toolkit would add the
    // typed text to the items and choose it.
    setInsertPolicy(QComboBox::NoInsert);
    // Escape in the open list closes it before the combo sees the key.
    view()->installEventFilter(this);
    // Qt sends activated for a choice made by the user, also of the item already chosen, and not
    // for setCurrentIndex. Setting the index in code therefore does not reach OnClick.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] { Click(); });
}

void TVexlActiveCombo::DoTouchScreen()
{
    if (!TouchInputActive || !isEnabled())
        return;
    openTouchKeyboard(this, currentText(), false, false, QString());
}

void TVexlActiveCombo::Click()
{
    if (DesignModeActive)
        return;
    if (OnClick)
        OnClick();
}

void TVexlActiveCombo::AddWiz()
{
    // A combo whose text is typed records no text.
    WriteActiveRecorderLine(this, QString::number(currentIndex()), isEditable() ? QString() : currentText());
}

void TVexlActiveCombo::Loaded()
{
    largeFontRule(this, 9);
}

void TVexlActiveCombo::showPopup()
{
    if (SkipDrop)
        return;
    // Set after the SkipDrop test, so a suppressed opening does not lead to OnCloseUp later.
    m_popupShown = true;
    QComboBox::showPopup();
}

void TVexlActiveCombo::hidePopup()
{
    // hidePopup can be called with no list open. The flag limits OnCloseUp to once for each
    // opening, and clearing it before Qt's call keeps a nested call from reporting again.
    const bool wasShown = m_popupShown;
    m_popupShown = false;
    QComboBox::hidePopup();
    if (wasShown && OnCloseUp)
        OnCloseUp();
}

bool TVexlActiveCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
        FWasDroppedDown = true;
    // The text of an editable combo is an edit of its own: a press on it is a press on the combo.
    if (QLineEdit *text = lineEdit(); text && watched == text) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *me = static_cast<QMouseEvent *>(event);
            // Rebuilt with the position in the combo's coordinates, as the designer and
            // translation code gets the combo as its control. The event lives on the stack and is
            // valid just for this call.
            QMouseEvent onCombo(me->type(), text->mapTo(this, me->position()), me->globalPosition(), me->button(),
                                me->buttons(), me->modifiers());
            if (MouseDownRules(&onCombo))
                return true;
        }
        // The right press opened the translation editor: the text's own edit menu does not follow.
        if (event->type() == QEvent::ContextMenu && TranslationEditMode)
            return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void TVexlActiveCombo::childEvent(QChildEvent *event)
{
    QComboBox::childEvent(event);
    // The edit an editable combo makes for its text: its presses come to the combo's rules.
    if (event->polished())
        if (auto *text = qobject_cast<QLineEdit *>(event->child()); text && text == lineEdit())
            text->installEventFilter(this);
}

void TVexlActiveCombo::focusInEvent(QFocusEvent *event)
{
    LabelEnter();
    QComboBox::focusInEvent(event);
}

void TVexlActiveCombo::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    // The list taking the focus is not leaving the combo.
    if (!LeavesControl(this, event))
        return;
    LabelExit();
    AddWiz();
}

void TVexlActiveCombo::keyPressEvent(QKeyEvent *event)
{
    // Read before Qt handles the key, since Escape may close the list and clear the flag.
    // FWasDroppedDown then tells that this Escape was spent on an open list; any other key resets
    // it.
    const bool dropped = m_popupShown;
    QComboBox::keyPressEvent(event);
    FWasDroppedDown = event->key() == Qt::Key_Escape && dropped;
}

// Shared by presses on the combo and on its inner edit. True means the press is used up. With
// touch input any press that gets this far opens the keyboard instead of the list, and on a
// disabled combo it is swallowed without effect.
bool TVexlActiveCombo::MouseDownRules(QMouseEvent *event)
{
    if (DesignMousePress(event) || translationRightClick(this, event))
        return true;
    if (TouchInputActive) {
        DoTouchScreen();
        return true;
    }
    return false;
}

void TVexlActiveCombo::mousePressEvent(QMouseEvent *event)
{
    if (!MouseDownRules(event))
        QComboBox::mousePressEvent(event);
}

// ---- list box

TVexlActiveListBox::TVexlActiveListBox(QWidget *owner) : QListWidget(owner), TVexlLabelLink(this)
{
    setControlFont(this);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    FTimer.setInterval(50);
    connect(&FTimer, &QTimer::timeout, this, &TVexlActiveListBox::DragTimerTick);
}

// Returns -1 for a position with no item under it, such as the empty space below the last row.
int TVexlActiveListBox::ItemAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? index.row() : -1;
}

// Moves the row in FDragIndex to NewIndex, so callers set FDragIndex first. Out-of-range rows and
// a list without FAllowMove are ignored.
void TVexlActiveListBox::MoveItem(int NewIndex)
{
    if (!FAllowMove)
        return;
    if (FDragIndex < 0 || FDragIndex >= count() || NewIndex < 0 || NewIndex >= count())
        return;
    const int cur = FDragIndex;
    // takeItem hands the item over to the caller and insertItem gives it back to the list.
    // NewIndex is the final row: moving 1 to 3 in A B C D leaves A C D, then A C D B.
    QListWidgetItem *item = takeItem(cur);
    insertItem(NewIndex, item);
    setCurrentRow(NewIndex);
    OldItemIndex = NewIndex;
    // The drag follows the item, so the next mouse move or timer tick goes on from its new row.
    FDragIndex = NewIndex;
    if (OnItemMove)
        OnItemMove(cur, NewIndex);
}

void TVexlActiveListBox::AddWiz()
{
    QString b;
    if (QListWidgetItem *item = currentItem(); item && currentRow() >= 0)
        b = item->text();
    else
        b = LabelCaptionOrHint();
    WriteActiveRecorderLine(this, QString::number(currentRow()), RecorderCaption(b));
}

void TVexlActiveListBox::Loaded()
{
    largeFontRule(this, 9);
}

void TVexlActiveListBox::DragTimerTick()
{
    // The selection ran past the items (dragging beyond the edge): the dragged item follows it.
    if (ItemAt(viewport()->mapFromGlobal(QCursor::pos())) >= 0)
        return;
    if (currentRow() != FDragIndex) {
        const int target = currentRow();
        MoveItem(target);
        // After a move this is the row already chosen. If MoveItem refused, the selection returns
        // to the dragged row.
        setCurrentRow(FDragIndex);
    }
}

void TVexlActiveListBox::focusInEvent(QFocusEvent *event)
{
    // The list box is the control here that also makes its label bold; LabelExit takes that back.
    LabelEnter(true);
    QListWidget::focusInEvent(event);
}

void TVexlActiveListBox::focusOutEvent(QFocusEvent *event)
{
    // Stopped before the leaving test, because once the focus is gone the release that normally
    // stops the timer may not arrive here.
    FTimer.stop();
    QListWidget::focusOutEvent(event);
    if (!LeavesControl(this, event))
        return;
    LabelExit();
    AddWiz();
}

void TVexlActiveListBox::keyPressEvent(QKeyEvent *event)
{
    const int row = currentRow();
    if (event->modifiers() & Qt::ShiftModifier) {
        if (event->key() == Qt::Key_Up && row > 0) {
            // MoveItem works on FDragIndex, so the current row is set as if it were being dragged.
            // The key is used up even when FAllowMove is off, and OnChange is not called for a
            // move.
            FDragIndex = row;
            MoveItem(row - 1);
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Down && row >= 0 && row < count() - 1) {
            FDragIndex = row;
            MoveItem(row + 1);
            event->accept();
            return;
        }
    }
    QListWidget::keyPressEvent(event);
    if (currentRow() != row && OnChange)
        OnChange();
}

void TVexlActiveListBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QListWidget::mousePressEvent(event);
        return;
    }
    // Taken before Qt's handling, which changes the current row. The dragged row is read after it,
    // so it is the item just pressed, and comparing the two decides about OnChange.
    OldItemIndex = currentRow();
    FTimer.start();
    QListWidget::mousePressEvent(event);
    FDragIndex = currentRow();
    if (currentRow() != OldItemIndex && OnChange)
        OnChange();
}

void TVexlActiveListBox::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        const int under = ItemAt(event->position().toPoint());
        // With moving allowed, Qt's own handling is skipped for the whole drag, so it does not
        // shift the selection at the same time. Off the items nothing happens here and
        // DragTimerTick takes over.
        if (FAllowMove) {
            if (under >= 0 && under != FDragIndex)
                MoveItem(under);
            return;
        }
    }
    QListWidget::mouseMoveEvent(event);
}

void TVexlActiveListBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        FTimer.stop();
    QListWidget::mouseReleaseEvent(event);
}
