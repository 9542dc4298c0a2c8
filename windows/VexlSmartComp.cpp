/*
 * Builds a calculator bar and keeps a result in step with an expression that is held as plain
 * text. Whatever changes the text, whether typing, a button or SCAdd, fires the edit's textChanged
 * signal, and SCSCompChange then evaluates the whole text again and updates the result panel. The
 * strip object holds the logic and filters the events of its edit, result panel and bar, while
 * AttachSmartComp moves the bar itself onto a host form. Until the first input the edit holds a
 * placeholder, which the code that adds text removes first.
 */
#include "VexlSmartComp.h"

#include "CalcExpression.h"
#include "Globals.h"
#include "VexlActiveControls.h"
#include "VexlButtons.h"
#include "VexlForms.h"

#include <QKeyEvent>
#include <QMouseEvent>

const QString SmartCompPlaceholder = QStringLiteral("DuzerEderaduz");

namespace {

// Changes copies of the edit's palette and font and sets them back, so the font family, the size
// and the other colours stay as they were.
void SetEditLook(QLineEdit *edit, const QColor &color, bool bold, bool italic)
{
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Text, color);
    edit->setPalette(pal);
    QFont f = edit->font();
    f.setBold(bold);
    f.setItalic(italic);
    edit->setFont(f);
}

} // namespace

// ---- operator buttons

TVexlCalcOpButton::TVexlCalcOpButton(QWidget *parent) : QToolButton(parent)
{
    setCheckable(true);
    // Auto-exclusive buttons form a group among the children of one parent, so the four must share
    // Panel1 for one press to release the others.
    setAutoExclusive(true);
    setFocusPolicy(Qt::NoFocus);
}

void TVexlCalcOpButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class runs first, so the button has done its own press handling before the operator
    // is appended.
    QToolButton::mouseDoubleClickEvent(event);
    if (OnDblClick)
        OnDblClick();
}

// ---- the bar

TVexlSmartCompBar::TVexlSmartCompBar(TFrmSmartComp *strip, QWidget *parent) : TVexlNetscapeToolbar(parent), FStrip(strip)
{
}

void TVexlSmartCompBar::AddOperand(double value)
{
    // The guarded pointer turns null when the strip is destroyed; a number that arrives after that
    // is dropped.
    if (FStrip)
        FStrip->SCAdd(value);
}

// ---- the strip form

TFrmSmartComp::TFrmSmartComp(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("FrmSmartComp"));
    setWindowTitle(SmartCompPlaceholder);
    setAttribute(Qt::WA_DontShowOnScreen);

    CompPanel = new TVexlSmartCompBar(this, this);
    CompPanel->setObjectName(QStringLiteral("CompPanel"));
    CompPanel->resize(520, 38);

    BClear = new TVexlTouchButton(CompPanel);
    BClear->setObjectName(QStringLiteral("BClear"));
    BClear->SetCaption(QStringLiteral("Clr"));
    BClear->setFocusPolicy(Qt::NoFocus);

    Panel1 = new TVexlPanel(CompPanel);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    const QString ops[4] = {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/")};
    TVexlCalcOpButton **buttons[4] = {&BPlus, &BMinus, &BOri, &BPe};
    const char *names[4] = {"BPlus", "BMinus", "BOri", "BPe"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new TVexlCalcOpButton(Panel1);
        b->setObjectName(QString::fromLatin1(names[i]));
        b->setText(ops[i]);
        b->setGeometry(2 + i * 27, 4, 25, 26);
        *buttons[i] = b;
    }
    // One button has to start down; SCAdd tests the other three and takes plus when none of them
    // is checked.
    BPlus->setChecked(true);
    BPlus->OnDblClick = [this] { SCBPlusDblClick(); };
    BMinus->OnDblClick = [this] { SCBMinusDblClick(); };
    BOri->OnDblClick = [this] { SCBOriDblClick(); };
    BPe->OnDblClick = [this] { BPeClick(); };

    Panel2 = new TVexlPanel(CompPanel);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    SmartResult = new TVexlPanel(Panel2);
    SmartResult->setObjectName(QStringLiteral("SmartResult"));
    SmartResult->SetCaption(QStringLiteral("0"));
    SmartResult->installEventFilter(this);
    BEgal = new TVexlTouchButton(Panel2);
    BEgal->setObjectName(QStringLiteral("BEgal"));
    BEgal->SetCaption(QString());
    BEgal->setFocusPolicy(Qt::NoFocus);
    BBack = new TVexlTouchButton(Panel2);
    BBack->setObjectName(QStringLiteral("BBack"));
    BBack->SetCaption(QStringLiteral("Bk"));
    BBack->setFocusPolicy(Qt::NoFocus);
    SComp = new TVexlActiveEdit(Panel2);
    SComp->setObjectName(QStringLiteral("SComp"));
    // Set before textChanged is connected below, so the placeholder is not evaluated and the
    // result keeps its starting 0.
    SComp->setText(SmartCompPlaceholder);
    SetEditLook(SComp, Qt::white, false, true);
    SComp->installEventFilter(this);

    BClear->OnClick = [this] { SCBClearClick(); };
    BEgal->OnClick = [this] { SCSmartResultClick(); };
    BBack->OnClick = [this] { SCBBackClick(); };
    connect(SComp, &QLineEdit::textChanged, this, [this] { SCSCompChange(); });
    CompPanel->installEventFilter(this);

    // Must come before SetHidden(true), because LayoutBar returns at once for a collapsed bar.
    LayoutBar();
    CompPanel->SetHidden(true);
}

TFrmSmartComp::~TFrmSmartComp()
{
    // The bar may live on the host form; it goes with the strip.
    if (CompPanel && CompPanel->parent() != this)
        delete CompPanel;
}

// Places everything from the bar's current size, and runs again on each resize of the bar. The
// expression gets what the fixed controls leave: a Panel2 300 wide gives it 300 - 184 = 116 pixels
// from x 180, with 4 to spare. The minimum widths keep a narrow bar from producing negative sizes.
void TFrmSmartComp::LayoutBar()
{
    if (!CompPanel || CompPanel->Hidden())
        return;
    const int h = CompPanel->height();
    const int left = ScaledPixel[8] + 4;
    BClear->setGeometry(left, 4, 36, h - 8);
    // QRect::right() is the last pixel inside the rectangle, so adding 4 leaves a gap of 3.
    Panel1->setGeometry(BClear->geometry().right() + 4, 0, 4 * 27 + 4, h);
    const int x2 = Panel1->geometry().right() + 2;
    Panel2->setGeometry(x2, 0, qMax(200, CompPanel->width() - x2), h);
    SmartResult->setGeometry(2, 4, 110, h - 8);
    BEgal->setGeometry(114, 4, 28, h - 8);
    BBack->setGeometry(144, 4, 32, h - 8);
    SComp->setGeometry(180, 6, qMax(40, Panel2->width() - 184), h - 12);
}

bool TFrmSmartComp::eventFilter(QObject *watched, QEvent *event)
{
    // Focus is only observed, and the edit still handles it; a key that SCompKeyPress took is
    // swallowed, so the edit does not see it as well.
    if (watched == SComp) {
        if (event->type() == QEvent::FocusIn)
            SCompEnter();
        else if (event->type() == QEvent::KeyPress && SCompKeyPress(static_cast<QKeyEvent *>(event)))
            return true;
    } else if (watched == SmartResult && event->type() == QEvent::MouseButtonDblClick) {
        SCSmartResultClick();
        return true;
    } else if (watched == CompPanel && event->type() == QEvent::Resize) {
        LayoutBar();
    }
    return QWidget::eventFilter(watched, event);
}

// ---- handlers

void TFrmSmartComp::SCSCompChange()
{
    FErrorFlag = false;
    bool hasMulDiv = false;
    const double value = EvaluateExpression(SComp->text(), FErrorFlag, hasMulDiv);
    // After a failed evaluation the caption keeps the last good value and only the colour changes.
    if (!FErrorFlag)
        SmartResult->SetCaption(FormatCalcResult(value));
    SmartResult->SetColor(FErrorFlag ? clRed : SmartResultOkColor);
}

void TFrmSmartComp::ClearPlaceholder()
{
    // The text itself marks the untouched state, with no separate flag, so calling this again
    // after the first input does nothing.
    if (SComp->text() != SmartCompPlaceholder)
        return;
    SComp->clear();
    SetEditLook(SComp, Qt::black, true, false);
}

void TFrmSmartComp::SCompEnter() { ClearPlaceholder(); }

bool TFrmSmartComp::SCompKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        BEgal->Click();
        SCScrollToEnd();
        return true;
    }
    const QString text = event->text();
    // Either key enters the program's separator: with a comma as separator, a dot typed on the
    // keypad becomes a comma. insert() works at the cursor and replaces a selection.
    if (text == QLatin1String(",") || text == QLatin1String(".")) {
        SComp->insert(QString(FormatSettings.DecimalSeparator));
        return true;
    }
    return false;
}

void TFrmSmartComp::SCSmartResultClick()
{
    QString value = SmartResult->Caption();
    // Grouping marks are for display only: with a dot as thousand separator, 1.234,5 goes back
    // into the expression as 1234,5.
    value.remove(FormatSettings.ThousandSeparator);
    ClearPlaceholder();
    SComp->setText(value);
}

void TFrmSmartComp::Append(const QString &text)
{
    // The placeholder has to go first, or the new text would be joined to it. Text is added at the
    // end, wherever the cursor stands.
    ClearPlaceholder();
    SComp->setText(SComp->text() + text);
    SCScrollToEnd();
}

void TFrmSmartComp::SCBBackClick()
{
    const QString text = SComp->text();
    if (!text.isEmpty())
        SComp->setText(text.left(text.size() - 1));
}

void TFrmSmartComp::SCBClearClick() { SComp->clear(); }
void TFrmSmartComp::SCBPlusDblClick() { Append(QStringLiteral("+")); }
void TFrmSmartComp::SCBMinusDblClick() { Append(QStringLiteral("-")); }
void TFrmSmartComp::SCBOriDblClick() { Append(QStringLiteral("*")); }
void TFrmSmartComp::BPeClick() { Append(QStringLiteral("/")); }
void TFrmSmartComp::SCBPeDblClick() { Append(QStringLiteral("/")); }

void TFrmSmartComp::SCBCifraClick(QAbstractButton *sender)
{
    if (!sender)
        return;
    if (auto *vb = qobject_cast<TVexlPushButtonBase *>(sender))
        Append(vb->Caption());
    else
        Append(sender->text());
}

void TFrmSmartComp::SCSpeedButton1Click() { Append(QString(FormatSettings.DecimalSeparator)); }
void TFrmSmartComp::SpeedButton1Click() { Append(QString(FormatSettings.DecimalSeparator)); }
void TFrmSmartComp::SCBLParClick() { Append(QStringLiteral("(")); }
void TFrmSmartComp::SCBRParClick() { Append(QStringLiteral(")")); }

void TFrmSmartComp::SCScrollToEnd()
{
    const int end = SComp->text().size();
    SComp->setCursorPosition(end);
    // Nothing lies past the end, so this selects no text and leaves the cursor there.
    SComp->setSelection(end, 1);
}

void TFrmSmartComp::SCAdd(double Tzi)
{
    ClearPlaceholder();
    QString op = QStringLiteral("+");
    if (BPe->isChecked())
        op = QStringLiteral("/");
    else if (BOri->isChecked())
        op = QStringLiteral("*");
    else if (BMinus->isChecked())
        op = QStringLiteral("-");
    // The general float form with the program's decimal separator; negatives in parentheses.
    QString number = QString::number(Tzi, 'g', 15);
    // QString::number writes a dot whatever the locale, so it is exchanged for the separator that
    // typing also produces.
    number.replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
    if (Tzi < 0)
        number = QLatin1Char('(') + number + QLatin1Char(')');
    const QString expr = SComp->text();
    // The operator is added only after a finished operand. With * down, adding -3 to 12 gives
    // 12*(-3), while adding 5 to 12+ gives 12+5 and adding 5 to an empty expression gives 5.
    const bool joins = !expr.isEmpty() && (expr.back().isDigit() || expr.back() == QLatin1Char(')'));
    SComp->setText(joins ? expr + op + number : expr + number);
    SCScrollToEnd();
}

TFrmSmartComp *AttachSmartComp(TVexlForm *host)
{
    if (!host)
        return nullptr;
    auto *strip = new TFrmSmartComp(host);
    TVexlSmartCompBar *bar = strip->CompPanel;
    bar->setParent(host);
    bar->SetHidden(true);
    bar->setGeometry(0, 5, host->width(), bar->height());
    // setParent() hides a widget, so the bar has to be shown again; SetHidden above is its own
    // collapsed state.
    bar->show();
    host->SComp = bar;
    return strip;
}
