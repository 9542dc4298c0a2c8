#include "VexlAlphaKeys.h"
#include "DesignMarks.h"

#include "Globals.h"
#include "MessageDialog.h"
#include "TextModules.h"
#include "VexlActiveControls.h"
#include "VexlButtons.h"
#include "VexlDBAlphaKeys.h"
#include "VexlDBControls.h"
#include "VexlMsgHolder.h"
#include "VexlPanels.h"
#include "ViewOptions.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QScreen>
#include <QTimeEdit>
#include <cmath>

QPointer<TFrmAlphaKeys> AlphaKeysForm;
QPointer<TFrmAlphaKeys> NumPadKeysForm;
QPointer<TFrmAlphaKeys> SearchPadKeysForm;
QPointer<TFrmAlphaKeys> DateKeysForm;
QPointer<TVexlActiveEdit> AlphaKeysBufferEdit;

namespace {

constexpr int G = 3; // gap between keys

int g_keyboardCount = 0;     // keyboards alive
bool g_savedShadows = false; // the user's shadows choice while they live

// Rounded to the nearest integer, halves to even.
int roundEven(double v)
{
    return int(std::nearbyint(v));
}

QRect screenRect()
{
    QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

QString qtShortDateFormat()
{
    QString f = FormatSettings.ShortDateFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy") : FormatSettings.ShortDateFormat;
    f.replace(QLatin1String("mm"), QLatin1String("MM"));
    f.replace(QLatin1Char('/'), FormatSettings.DateSeparator);
    return f;
}

TVexlPanel *panel(QWidget *parent, const char *name, TColor color)
{
    auto *p = new TVexlPanel(parent);
    p->setObjectName(QLatin1String(name));
    p->SetColor(color);
    return p;
}

// The character a key types, from its Tag and caption.
QChar keyChar(const TVexlGlassButton *key)
{
    switch (key->Tag()) {
    case 3:
        return QChar(13);
    case 4:
        return QChar(32);
    case 5:
        return QChar(27);
    case 8:
        return QChar(6);
    case 9:
        return QChar(8);
    default: {
        const QString caption = key->Caption();
        if (caption.isEmpty())
            return QChar();
        const QChar c = caption.at(0);
        return c.unicode() < 256 ? c : QChar();
    }
    }
}

// The shifted partner of a key of Tag 2, either way; others stay.
QChar shiftPartner(QChar c)
{
    static const char pairs[][2] = {{'1', '!'}, {'2', '@'}, {'3', '#'}, {'4', '$'}, {'5', '%'}, {'6', '^'},
                                    {'7', '&'}, {'8', '*'}, {'9', '('}, {'0', ')'}, {'-', '_'}, {'=', '+'},
                                    {'[', '{'}, {']', '}'}, {'\\', '|'}, {';', ':'}, {',', '<'}, {'.', '>'},
                                    {'/', '?'}, {'\'', '"'}};
    for (const auto &p : pairs) {
        if (c == QLatin1Char(p[0]))
            return QLatin1Char(p[1]);
        if (c == QLatin1Char(p[1]))
            return QLatin1Char(p[0]);
    }
    return c;
}

bool isDateField(const TVexlField *f)
{
    return f && (f->DataType() == TFieldType::Date || f->DataType() == TFieldType::DateTime);
}

// The control kinds whose font grows while they sit in the keyboard.
bool growsFont(const QWidget *w)
{
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const TVexlActiveEdit *>(w) ||
           qobject_cast<const TVexlDBActiveEdit *>(w) || qobject_cast<const TVexlDBActiveCombo *>(w);
}

// The buffer edit of a call: a password typed into it never reaches the test-script recorder.
class TKeysBufferEdit : public TVexlActiveEdit {
public:
    using TVexlActiveEdit::TVexlActiveEdit;

protected:
    void focusOutEvent(QFocusEvent *event) override
    {
        if (echoMode() == QLineEdit::Normal) {
            TVexlActiveEdit::focusOutEvent(event);
            return;
        }
        QLineEdit::focusOutEvent(event);
        if (LeavesControl(this, event))
            LabelExit();
    }
};

} // namespace

TColor KeysControlColor(const QWidget *control)
{
    if (!control)
        return 0;
    if (const auto *colored = dynamic_cast<const IVexlColored *>(control))
        return colored->Color();
    return FromQColor(control->palette().color(QPalette::Base));
}

void SetKeysControlColor(QWidget *control, TColor color)
{
    if (!control)
        return;
    if (auto *colored = dynamic_cast<IVexlColored *>(control)) {
        colored->SetColor(color);
        return;
    }
    QPalette pal = control->palette();
    pal.setColor(QPalette::Base, ToQColor(color));
    pal.setColor(QPalette::Window, ToQColor(color));
    control->setPalette(pal);
}

QString KeysDateText(const QDate &date)
{
    return date.toString(qtShortDateFormat());
}

QDate KeysTextDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), qtShortDateFormat());
}

// ---------------------------------------------------------------------------------------------

TVexlGlassButton *TFrmAlphaKeys::addKey(QWidget *parent, const QString &name, const QString &caption, int tag,
                                        void (TFrmAlphaKeys::*handler)())
{
    auto *b = new TVexlGlassButton(parent);
    b->setObjectName(name);
    b->SetCaption(caption);
    b->SetTag(tag);
    // The keys never take the focus from the control they type into.
    b->setFocusPolicy(Qt::NoFocus);
    b->FaraAddWiz = false;
    if (handler)
        b->OnClick = [this, handler] { (this->*handler)(); };
    else
        b->OnClick = [this, b] { b1Click(b); };
    b->resize(60, 50);
    return b;
}

TFrmAlphaKeys::TFrmAlphaKeys(QWidget *owner) : TVexlDBEditForm(owner)
{
    setObjectName(QStringLiteral("FrmAlphaKeys"));
    SetColor(clGray);
    SetTag(990);
    // The keyboards shape themselves (the numeric pad is narrow, the strip low): no form minimum.
    setMinimumSize(100, 60);
    resize(767, 674);

    PTop = panel(this, "PTop", clGray);
    PBuffer = panel(PTop, "PBuffer", clGray);
    JALON = new QLineEdit(PBuffer);
    JALON->setObjectName(QStringLiteral("JALON"));
    JALON->setGeometry(13, 13, 200, 36);
    JALON->hide();
    PButt = panel(PTop, "PButt", clGray);
    BFiltru = addKey(PButt, QStringLiteral("BFiltru"), QStringLiteral("  &Filtru"), 9, &TFrmAlphaKeys::BFiltruClick);
    BGrila = addKey(PButt, QStringLiteral("BGrila"), QStringLiteral("  &Grila"), 8, &TFrmAlphaKeys::BGrilaClick);
    BSort = addKey(PButt, QStringLiteral("BSort"), QStringLiteral("  &Sort"), 8, &TFrmAlphaKeys::BSortClick);
    BAdaug = addKey(PButt, QStringLiteral("BAdaug"), QStringLiteral("&Adaug"), 0, &TFrmAlphaKeys::FindCol2Click);
    BAdaug->OnClick = nullptr;
    BAdaug->setToolTip(QStringLiteral("Adaugare#<Alt A>"));
    BAdaug->SetModalResult(6);
    BEdit = addKey(PButt, QStringLiteral("BEdit"), QStringLiteral("&Detalii"), 0, &TFrmAlphaKeys::FindCol2Click);
    BEdit->OnClick = nullptr;
    BEdit->setToolTip(QStringLiteral("Detalii#<Alt D>"));
    BEdit->SetModalResult(14);
    bleftX = addKey(PButt, QStringLiteral("bleftX"), QStringLiteral("<"), 99, &TFrmAlphaKeys::bleftClick);
    bdownx = addKey(PButt, QStringLiteral("bdownx"), QStringLiteral("V"), 99, &TFrmAlphaKeys::bdownClick);
    bupx = addKey(PButt, QStringLiteral("bupx"), QStringLiteral("^"), 99, &TFrmAlphaKeys::bupClick);
    BRightX = addKey(PButt, QStringLiteral("BRightX"), QStringLiteral(">"), 99, &TFrmAlphaKeys::brightClick);
    benterx = addKey(PButt, QStringLiteral("benterx"), QStringLiteral("Enter"), 3);
    PButtFiller = panel(PButt, "PButtFiller", clGray);
    bCancel = addKey(PButt, QStringLiteral("bCancel"), QStringLiteral("Esc"), 5);
    bCancel->SetModalResult(mrCancel);
    for (TVexlGlassButton *b : {BFiltru, BGrila, BSort, BAdaug, BEdit})
        b->resize(75, 50);

    // The full keyboard.
    PAlphaPad = new TVexlMovePanel(this);
    PAlphaPad->setObjectName(QStringLiteral("PAlphaPad"));
    PAlphaPad->SetColor(clGray);
    Bdel = addKey(PAlphaPad, QStringLiteral("Bdel"), QStringLiteral("Del"), 8, &TFrmAlphaKeys::BdelClick);
    FRow1 << Bdel;
    const QString digits = QStringLiteral("1234567890");
    for (QChar d : digits)
        FRow1 << addKey(PAlphaPad, QStringLiteral("b") + d, QString(d), 2);
    FRow1 << addKey(PAlphaPad, QStringLiteral("bminus"), QStringLiteral("-"), 2);
    FRow1 << addKey(PAlphaPad, QStringLiteral("bequal"), QStringLiteral("="), 2);
    bbk = addKey(PAlphaPad, QStringLiteral("bbk"), QStringLiteral("Back"), 9);
    BCancelMic = addKey(PAlphaPad, QStringLiteral("BCancelMic"), QStringLiteral("Esc"), 5);
    BCancelMic->SetModalResult(mrCancel);
    FRow1 << bbk << BCancelMic;
    for (QChar c : QStringLiteral("qwertyuiop"))
        FRow2 << addKey(PAlphaPad, QStringLiteral("b") + c, QString(c), 1);
    FRow2 << addKey(PAlphaPad, QStringLiteral("blbracket"), QStringLiteral("["), 2);
    FRow2 << addKey(PAlphaPad, QStringLiteral("brbracket"), QStringLiteral("]"), 2);
    benter = addKey(PAlphaPad, QStringLiteral("benter"), QStringLiteral("    Enter"), 3);
    FRow2 << benter;
    bTab = addKey(PAlphaPad, QStringLiteral("bTab"), QStringLiteral("Shift"), 5, &TFrmAlphaKeys::bTabClick);
    for (QChar c : QStringLiteral("asdfghjkl"))
        FRow3 << addKey(PAlphaPad, QStringLiteral("b") + c, QString(c), 1);
    FRow3 << addKey(PAlphaPad, QStringLiteral("bsemicolon"), QStringLiteral(";"), 2);
    FRow3 << addKey(PAlphaPad, QStringLiteral("bquote"), QStringLiteral("'"), 2);
    FRow3 << addKey(PAlphaPad, QStringLiteral("bbackslash"), QStringLiteral("\\"), 2);
    BCaps = addKey(PAlphaPad, QStringLiteral("BCaps"), QStringLiteral("Caps"), 5, &TFrmAlphaKeys::BCapsClick);
    pFenta = panel(PAlphaPad, "pFenta", clGray);
    pFenta->resize(2 * G, 10);
    FRow4 << addKey(PAlphaPad, QStringLiteral("bslash"), QStringLiteral("/"), 2);
    for (QChar c : QStringLiteral("zxcvbnm"))
        FRow4 << addKey(PAlphaPad, QStringLiteral("b") + c, QString(c), 1);
    FRow4 << addKey(PAlphaPad, QStringLiteral("bcomma"), QStringLiteral(","), 2);
    FRow4 << addKey(PAlphaPad, QStringLiteral("bdot"), QStringLiteral("."), 2);
    bup = addKey(PAlphaPad, QStringLiteral("bup"), QStringLiteral("^"), 99, &TFrmAlphaKeys::bupClick);
    bins = addKey(PAlphaPad, QStringLiteral("bins"), QStringLiteral("Ins"), 99, &TFrmAlphaKeys::binsClick);
    bpgup = addKey(PAlphaPad, QStringLiteral("bpgup"), QStringLiteral("PgUp"), 99, &TFrmAlphaKeys::bpgupClick);
    bhome = addKey(PAlphaPad, QStringLiteral("bhome"), QStringLiteral("Home"), 99, &TFrmAlphaKeys::bhomeClick);
    FRow4 << bup << bins << bpgup << bhome;
    bleft = addKey(PAlphaPad, QStringLiteral("bleft"), QStringLiteral("<"), 99, &TFrmAlphaKeys::bleftClick);
    bdown = addKey(PAlphaPad, QStringLiteral("bdown"), QStringLiteral("V"), 99, &TFrmAlphaKeys::bdownClick);
    bright = addKey(PAlphaPad, QStringLiteral("bright"), QStringLiteral(">"), 99, &TFrmAlphaKeys::brightClick);
    bpgdown = addKey(PAlphaPad, QStringLiteral("bpgdown"), QStringLiteral("PgDn"), 99, &TFrmAlphaKeys::bpgdownClick);
    bend = addKey(PAlphaPad, QStringLiteral("bend"), QStringLiteral("End"), 99, &TFrmAlphaKeys::bendClick);
    bspace = addKey(PAlphaPad, QStringLiteral("bspace"), QStringLiteral("Space"), 4);

    // The numeric pad.
    PNumPad = new TVexlMovePanel(this);
    PNumPad->setObjectName(QStringLiteral("PNumPad"));
    PNumPad->SetColor(clGray);
    for (const char *d : {"7", "8", "9"})
        addKey(PNumPad, QStringLiteral("b%1x").arg(QLatin1String(d)), QLatin1String(d), 0);
    addKey(PNumPad, QStringLiteral("bdelx"), QStringLiteral("Del"), 8, &TFrmAlphaKeys::BdelClick);
    for (const char *d : {"4", "5", "6"})
        addKey(PNumPad, QStringLiteral("b%1x").arg(QLatin1String(d)), QLatin1String(d), 0);
    addKey(PNumPad, QStringLiteral("bcalcely"), QStringLiteral("Esc"), 5)->SetModalResult(mrCancel);
    for (const char *d : {"1", "2", "3"})
        addKey(PNumPad, QStringLiteral("b%1x").arg(QLatin1String(d)), QLatin1String(d), 0);
    addKey(PNumPad, QStringLiteral("bentery"), QStringLiteral("Enter"), 3)->SetModalResult(mrOk);
    addKey(PNumPad, QStringLiteral("b0x"), QStringLiteral("0"), 0);
    addKey(PNumPad, QStringLiteral("bpctx"), QString(FormatSettings.DecimalSeparator), 0);
    addKey(PNumPad, QStringLiteral("bminusx"), QStringLiteral("-"), 0);

    // The date pad.
    PDatePick = panel(this, "PDatePick", clGray);
    PDatePick->hide();
    PDateTime = panel(PDatePick, "PDateTime", clGray);
    DatePad = new QCalendarWidget(PDateTime);
    DatePad->setObjectName(QStringLiteral("DatePad"));
    PEditDT = panel(PDateTime, "PEditDT", clGray);
    PPick = panel(PEditDT, "PPick", clGray);
    XD = new QDateEdit(PPick);
    XD->setObjectName(QStringLiteral("XD"));
    XD->setDisplayFormat(qtShortDateFormat());
    XD->setCalendarPopup(true);
    XT = new QTimeEdit(PPick);
    XT->setObjectName(QStringLiteral("XT"));
    XT->setDisplayFormat(QStringLiteral("HH:mm"));
    Panel19 = panel(PDatePick, "Panel19", clGray);
    PBut = panel(Panel19, "PBut", clGray);
    BOk = addKey(PBut, QStringLiteral("BOk"), QStringLiteral("Enter"), 3);
    BDateEsc = addKey(PBut, QStringLiteral("BDateEsc"), QStringLiteral("Esc"), 5);
    BDateEsc->SetModalResult(mrCancel);
    PTime = panel(PDatePick, "PTime", clGray);
    POraMin = panel(PTime, "POraMin", clGray);
    POra = panel(POraMin, "POra", clGray);
    LOra = new QLabel(QStringLiteral("Ora"), POra);
    POrax = panel(POra, "POrax", clWhite);
    POrax->SetCaption(QStringLiteral("00"));
    POrax->installEventFilter(this);
    BSO = addKey(POra, QStringLiteral("BSO"), QStringLiteral("-"), 99, &TFrmAlphaKeys::BSOClick);
    BCO = addKey(POra, QStringLiteral("BCO"), QStringLiteral("+"), 99, &TFrmAlphaKeys::BCOClick);
    PMin = panel(POraMin, "PMin", clGray);
    LMin = new QLabel(QStringLiteral("Minut"), PMin);
    PMinx = panel(PMin, "PMinx", clWhite);
    PMinx->SetCaption(QStringLiteral("00"));
    PMinx->installEventFilter(this);
    BSM = addKey(PMin, QStringLiteral("BSM"), QStringLiteral("-"), 99, &TFrmAlphaKeys::BSMClick);
    BCM = addKey(PMin, QStringLiteral("BCM"), QStringLiteral("+"), 99, &TFrmAlphaKeys::BCMClick);
    connect(XD, &QDateEdit::dateChanged, this, [this] { XDChange(); });
    connect(DatePad, &QCalendarWidget::selectionChanged, this, [this] { DatePadClick(); });
    connect(DatePad, &QCalendarWidget::activated, this, [this] { DatePadDblClick(); });
    XD->installEventFilter(this);
    XT->installEventFilter(this);

    // On create: the keys are drawn without shadows while any keyboard exists; the first keyboard
    // keeps the user's choice and the last one gives it back.
    if (OptionsObject) {
        if (g_keyboardCount++ == 0)
            g_savedShadows = OptionsObject->Shadows;
        KOptiuniShadows = g_savedShadows;
        OptionsObject->Shadows = false;
    }
    m_countsShadows = OptionsObject != nullptr;
    // Key presses must not grey the keyboard while they run.
    for (TVexlNiceButton *b : findChildren<TVexlNiceButton *>())
        b->SkipAutoDisableParent();
    EnsureLoaded();
    layoutPanels();
}

TFrmAlphaKeys::~TFrmAlphaKeys()
{
    if (m_countsShadows && --g_keyboardCount == 0 && OptionsObject)
        OptionsObject->Shadows = KOptiuniShadows;
}

void TFrmAlphaKeys::reject()
{
    // Escape on the keyboard is its Esc key.
    done(mrCancel);
}

TVexlGlassButton *TFrmAlphaKeys::Key(const QString &name) const
{
    return findChild<TVexlGlassButton *>(name);
}

// ---------------------------------------------------------------------------------------------
// Panels and keys

void TFrmAlphaKeys::layoutPanels()
{
    if (!PTop)
        return;
    QRect area = ClientArea();
    const bool topFills = !PTop->isHidden() && PAlphaPad->isHidden() && PNumPad->isHidden() && PDatePick->isHidden();
    if (!PTop->isHidden()) {
        PTop->setGeometry(area.left(), area.top(), area.width(), topFills ? area.height() : 68);
        if (!topFills)
            area.setTop(area.top() + 68);
    }
    PBuffer->setGeometry(0, 0, PTop->width(), PTop->height());
    PButt->setGeometry(0, 0, PTop->width(), PTop->height());
    // The strip: its keys from the left, Esc at the right, the filler between.
    int x = 0;
    const int h = PButt->height();
    for (TVexlGlassButton *b : {BFiltru, BGrila, BSort, BAdaug, BEdit, bleftX, bdownx, bupx, BRightX, benterx}) {
        if (b->isHidden())
            continue;
        b->setGeometry(x, 0, b->width(), h);
        x += b->width();
    }
    bCancel->setGeometry(PButt->width() - bCancel->width(), 0, bCancel->width(), h);
    PButtFiller->setGeometry(x, 0, qMax(0, bCancel->x() - x), h);
    // A borrowed target keeps its right edge 40 from the panel's.
    for (QWidget *w : PBuffer->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w != JALON && w == AlignControl.data())
            w->resize(qMax(20, PBuffer->width() - 40), w->height());

    for (QWidget *pad : {static_cast<QWidget *>(PAlphaPad), static_cast<QWidget *>(PNumPad), static_cast<QWidget *>(PDatePick)})
        pad->setGeometry(area);

    // The date pad: the buttons at the bottom, the hour panel above them, the calendar over the rest.
    const int bw = PDatePick->width(), bh = PDatePick->height();
    Panel19->setGeometry(0, bh - 56, bw, 56);
    PBut->setGeometry(PBut->x(), 3, 2 * 110 + G, 50);
    BOk->setGeometry(0, 0, 110, 50);
    BDateEsc->setGeometry(110 + G, 0, 110, 50);
    const int timeH = PTime->isHidden() ? 0 : 60;
    PTime->setGeometry(0, bh - 56 - timeH, bw, timeH);
    POraMin->setGeometry(POraMin->x(), 2, 2 * 190 + 10, 56);
    POra->setGeometry(0, 0, 190, 56);
    PMin->setGeometry(200, 0, 190, 56);
    for (TVexlPanel *p : {POra, PMin}) {
        QLabel *l = p == POra ? LOra : LMin;
        TVexlPanel *value = p == POra ? POrax : PMinx;
        TVexlGlassButton *minus = p == POra ? BSO : BSM;
        TVexlGlassButton *plus = p == POra ? BCO : BCM;
        l->setGeometry(0, 0, 50, 56);
        minus->setGeometry(50, 3, 44, 50);
        value->setGeometry(97, 3, 46, 50);
        plus->setGeometry(146, 3, 44, 50);
    }
    PDateTime->setGeometry(0, 0, bw, qMax(0, bh - 56 - timeH));
    PEditDT->setGeometry(0, 0, PDateTime->width(), 40);
    PPick->setGeometry(PPick->x(), 4, 240, 32);
    XD->setGeometry(0, 0, 140, 32);
    XT->setGeometry(145, 0, 95, 32);
    DatePad->setGeometry(0, 40, PDateTime->width(), qMax(0, PDateTime->height() - 40));
}

void TFrmAlphaKeys::resizeEvent(QResizeEvent *event)
{
    TVexlDBEditForm::resizeEvent(event);
    if (!PTop)
        return;
    layoutPanels();
    LayoutKeys();
}

void TFrmAlphaKeys::LayoutKeys()
{
    if (!PTop)
        return;
    auto place = [](QWidget *key, int R, int &C, int L0, int W, int H) {
        key->setGeometry(L0 + C * G + (C - 1) * W, R * G + (R - 1) * H, W, H);
        ++C;
    };
    const auto right = [](const QWidget *w) { return w->x() + w->width(); };
    const int tag = Tag();
    if (tag == 2) {
        PBut->move((Panel19->width() - PBut->width()) / 2, PBut->y());
        PPick->move((PEditDT->width() - PPick->width()) / 2, PPick->y());
        POraMin->move((PTime->width() - POraMin->width()) / 2, POraMin->y());
    } else if (tag == 1) {
        const int W = (PNumPad->width() - 32) / 4, H = (PNumPad->height() - 22) / 4;
        const char *rows[4][4] = {{"b7x", "b8x", "b9x", "bdelx"},
                                  {"b4x", "b5x", "b6x", "bcalcely"},
                                  {"b1x", "b2x", "b3x", "bentery"},
                                  {"b0x", "bpctx", "bminusx", nullptr}};
        for (int r = 0; r < 4; ++r) {
            int C = 1;
            for (const char *name : rows[r])
                if (name)
                    if (QWidget *k = Key(QLatin1String(name)))
                        place(k, r + 1, C, 10, W, H);
        }
        if (QWidget *enter = Key(QStringLiteral("bentery")))
            enter->resize(enter->width(), 2 * H + G);
    } else if (tag == 3) {
        const int W = (PButt->width() - 20) / 6;
        for (TVexlGlassButton *b : {bleftX, BRightX, bdownx, bupx, benterx, bCancel})
            b->resize(W, b->height());
        layoutPanels();
    } else {
        if (PAlphaPad->width() == LastW && PAlphaPad->height() == LastH)
            return;
        const int W = (PAlphaPad->width() - 15 * G - 20) / 15;
        const int H = (PAlphaPad->height() - 5 * G - 10) / 5;
        int C = 1;
        for (QWidget *k : FRow1)
            place(k, 1, C, 10, W, H);
        QWidget *k1 = Key(QStringLiteral("b1"));
        C = 1;
        for (QWidget *k : FRow2)
            place(k, 2, C, k1->x() + W / 4 + G, W, H);
        QWidget *kq = Key(QStringLiteral("bq"));
        bTab->setGeometry(Bdel->x(), kq->y(), kq->x() - G - Bdel->x(), H);
        benter->setGeometry(benter->x(), benter->y(), right(BCancelMic) - benter->x(), 2 * H + G);
        C = 1;
        for (QWidget *k : FRow3)
            place(k, 3, C, kq->x() + W / 4 + G, W, H);
        QWidget *ka = Key(QStringLiteral("ba"));
        BCaps->setGeometry(Bdel->x(), ka->y(), ka->x() - G - Bdel->x(), H);
        QWidget *kbs = Key(QStringLiteral("bbackslash"));
        pFenta->setGeometry(right(kbs) + G - pFenta->width(), kbs->y() - G, pFenta->width(), H + 2 * G);
        C = 1;
        for (QWidget *k : FRow4)
            place(k, 4, C, ka->x() + W / 4 - W, W, H);
        bhome->resize(right(benter) - bhome->x(), bhome->height());
        const int top5 = 5 * G + 4 * H;
        const QPair<QWidget *, QWidget *> under[] = {{bleft, Key(QStringLiteral("bdot"))}, {bdown, bup}, {bright, bins},
                                                     {bpgdown, bpgup}, {bend, bhome}};
        for (const auto &u : under)
            u.first->setGeometry(u.second->x(), top5, W, H);
        QWidget *kz = Key(QStringLiteral("bz"));
        QWidget *kcomma = Key(QStringLiteral("bcomma"));
        bspace->setGeometry(kz->x(), top5, kcomma->x() + W - kz->x(), H);
        bCancel->setGeometry(BCancelMic->x(), bCancel->y(), W, bCancel->height());
    }
    LastW = PAlphaPad->width();
    LastH = PAlphaPad->height();
}

// ---------------------------------------------------------------------------------------------
// Show, placement, borrowing

void TFrmAlphaKeys::DoShow()
{
    TVexlDBEditForm::DoShow();
    FormShow();
}

void TFrmAlphaKeys::FormShow()
{
    FirstTouch = true;
    PDatePick->hide();
    PBuffer->hide();
    PButt->hide();
    auto byCazCuloare = [this] { OutPutControl = CazCuloare != 0 ? FilterControl : AlignControl; };
    if (DBStyle && SearchStyle) {
        OutPutControlPrim = AlignControl;
        OutPutControlSec = FilterControl;
        byCazCuloare();
        PButt->show();
    } else if (DBStyle) {
        OutPutControl = AlignControl;
        if (Tag() == 2)
            InitDataAwareDate();
        else
            PBuffer->show();
    } else if (SearchStyle) {
        SetTag(3);
        OutPutControlPrim = AlignControl;
        OutPutControlSec = nullptr;
        byCazCuloare();
        PButt->show();
    } else {
        byCazCuloare();
        OutPutControlPrim = AlignControl;
        OutPutControlSec = FilterControl;
        PBuffer->show();
    }
    BCancelMic->setVisible(PBuffer->isHidden());
    // The keys of a password are not written to the test script.
    for (TVexlGlassButton *b : findChildren<TVexlGlassButton *>())
        b->FaraAddWiz = PasswordStyle;

    PTop->show();
    for (TVexlGlassButton *b : {BFiltru, BGrila, BSort, BAdaug, BEdit})
        b->setVisible(true);
    switch (Tag()) {
    case 1:
        if (width() > 500) {
            move(x() + (width() - 350) / 2, y());
            resize(350, height());
        }
        PAlphaPad->hide();
        PNumPad->show();
        if (width() != roundEven(height() * 0.7))
            resize(roundEven(height() * 0.7), height());
        break;
    case 2:
        PAlphaPad->hide();
        PNumPad->hide();
        PTop->hide();
        PDatePick->show();
        PTime->setVisible(TouchInputActive && TimeVisible);
        XT->setEnabled(!TouchInputActive && TimeVisible);
        if (TestMode)
            resize(400, 350);
        break;
    case 3:
        for (TVexlGlassButton *b : {BFiltru, BGrila, BSort, BAdaug, BEdit})
            b->hide();
        PDatePick->hide();
        PAlphaPad->hide();
        PNumPad->hide();
        layoutPanels(); // the top panel now fills the form: the keys take its height
        if (width() != 6 * bCancel->height() + 20)
            resize(6 * bCancel->height() + 20, height());
        break;
    default:
        if (height() != roundEven(width() / 2.3))
            resize(width(), roundEven(width() / 2.3));
        PAlphaPad->show();
        PNumPad->hide();
        BCancelMic->setVisible(PButt->isHidden());
        break;
    }
    layoutPanels();
    LastW = LastH = -1; // the pads may have moved under the same size: lay the keys out again
    PlaceForm();
    LayoutKeys();
    BorrowTarget();
    if (!PBuffer->isHidden())
        if (auto *edit = qobject_cast<QLineEdit *>(AlignControl.data())) {
            try {
                edit->setFocus(Qt::OtherFocusReason);
                placeCaret();
                // The dialog hands its focus widget a tab focus when it opens, and a line edit
                // selects all on that: the caret is placed again after it.
                m_caretPending = true;
                edit->installEventFilter(this);
            } catch (...) {
                // focusing is a convenience
            }
        }
}

void TFrmAlphaKeys::placeCaret()
{
    if (auto *edit = qobject_cast<QLineEdit *>(AlignControl.data())) {
        if (Tag() == 1)
            edit->selectAll();
        else
            edit->end(false);
    }
}

void TFrmAlphaKeys::InitDataAwareDate()
{
    try {
        if (!TouchInputActive && DatePad->parentWidget())
            DatePad->setFont(DatePad->parentWidget()->font());
        TVexlDataSet *ds = DataSource ? DataSource->DataSet() : nullptr;
        TVexlField *f = ds ? ds->FindField(DataField) : nullptr;
        if (!f)
            return;
        if (f->IsNull()) {
            Ora = Minut = 0;
            const QDate today = QDate::currentDate();
            if (today >= DatePad->minimumDate() && today <= DatePad->maximumDate())
                DatePad->setSelectedDate(today);
            if (TimeVisible) {
                XD->setDate(today);
                XT->setTime(QTime::currentTime());
            }
        } else {
            const QDateTime v = f->AsDateTime();
            DatePad->setSelectedDate(v.date());
            XD->setDate(v.date());
            if (TimeVisible) {
                const int m = roundEven(v.time().msecsSinceStartOfDay() / 60000.0);
                Ora = m / 60;
                Minut = m % 60;
                POrax->SetCaption(QString::number(Ora));
                PMinx->SetCaption(QString::number(Minut));
                XT->setTime(v.time());
            }
        }
    } catch (...) {
        // the pad keeps what it shows
    }
}

void TFrmAlphaKeys::PlaceForm()
{
    const QRect scr = screenRect();
    const int sw = scr.width(), sh = scr.height();
    int top = y(), left = x();
    const int w = width(), h = height();
    auto clampLeft = [&](int l) {
        if (l < 0)
            l = 0;
        if (l + w > sw)
            l = sw - w;
        return l;
    };
    if (ClientForm) {
        QWidget *cf = ClientForm;
        top = cf->y() + cf->height() + 5;
        if (MainForm) {
            const int mainBottom = MainForm->y() + MainForm->height();
            if (top + h > mainBottom)
                top = mainBottom - h;
        }
        if (top < cf->y() + cf->height()) {
            int cfTop = top - cf->height();
            if (cfTop < 0) {
                cf->move(cf->x(), 0);
                cf->resize(cf->width(), qMax(0, top));
            } else {
                cf->move(cf->x(), cfTop);
            }
        }
        left = clampLeft(cf->x() + (cf->width() - w) / 2);
    } else if (AlignControl && AlignControl->x() + AlignControl->y() != 0) {
        const QPoint origin = AlignControl->mapToGlobal(QPoint(0, 0));
        top = origin.y();
        if (top + h > sh) {
            QWidget *above = FilterControl ? FilterControl.data() : AlignControl.data();
            top = above->mapToGlobal(QPoint(0, 0)).y() - h;
            if (top < 0)
                top = origin.y();
        }
        left = clampLeft(origin.x() + (AlignControl->width() - w) / 2);
    } else {
        top = (sh - h) / 2;
        left = (sw - w) / 2;
    }
    if (Centrat)
        left = (sw - w) / 2;
    if (top + h > sh)
        top = (sh - h) / 2;
    move(left, top);
}

void TFrmAlphaKeys::BorrowTarget()
{
    if (!AlignControl || SearchStyle || Tag() == 2)
        return;
    QWidget *t = AlignControl;
    OldFont = t->font();
    OldFontSize = t->font().pointSize();
    if (growsFont(t)) {
        QFont f = t->font();
        f.setPointSize(19);
        t->setFont(f);
    }
    OldParent = t->parentWidget();
    OldSize = t->geometry();
    OldVisible = !t->isHidden();
    t->setParent(PBuffer);
    t->setGeometry(JALON->x(), JALON->y(), qMax(20, PBuffer->width() - 40), JALON->height());
    TraceLineP(QStringLiteral("PBuffer.Height "), QString::number(PBuffer->height()));
    TraceLineP(QStringLiteral("AlignControl.Height "), QString::number(t->height()));
    // Qt hides a widget that changes parent: the borrowed control shows while it is here.
    t->show();
}

void TFrmAlphaKeys::ReturnTarget()
{
    if (!AlignControl || SearchStyle || Tag() == 2)
        return;
    QWidget *t = AlignControl;
    if (t->parentWidget() == OldParent.data())
        return;
    if (Clona)
        t->hide();
    t->setParent(OldParent);
    t->setGeometry(OldSize);
    if (growsFont(t))
        t->setFont(OldFont);
    if (!Clona && OldVisible)
        t->show();
}

void TFrmAlphaKeys::done(int result)
{
    if (isVisible() && !m_onClose) {
        m_onClose = true;
        m_caretPending = false;
        if (AlignControl && !Clona)
            AlignControl->removeEventFilter(this);
        ReturnTarget();
        DataSource = nullptr;
        OutPutControl = nullptr;
        OutPutControlPrim = nullptr;
        OutPutControlSec = nullptr;
        m_onClose = false;
    }
    TVexlDBEditForm::done(result);
}

// ---------------------------------------------------------------------------------------------
// Keys

void TFrmAlphaKeys::SetKeysModalResult(int result)
{
    setResult(result);
    if (result != 0)
        done(result);
}

void TFrmAlphaKeys::SendChar(QWidget *to, QChar c)
{
    QPointer<QWidget> target(to);
    if (!target || c.isNull())
        return;
    int key;
    switch (c.unicode()) {
    case 13:
        key = Qt::Key_Return;
        break;
    case 8:
        key = Qt::Key_Backspace;
        break;
    case 27:
        key = Qt::Key_Escape;
        break;
    case 32:
        key = Qt::Key_Space;
        break;
    default:
        key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        break;
    }
    const QString text(c);
    ++m_sendingKey;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    if (target) {
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &release);
    }
    --m_sendingKey;
}

void TFrmAlphaKeys::SendKeyDown(int qtKey)
{
    QPointer<QWidget> target(OutPutControl);
    if (!target)
        return;
    ++m_sendingKey;
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    --m_sendingKey;
}

void TFrmAlphaKeys::keyPressEvent(QKeyEvent *event)
{
    // A key the keys sent to a borrowed control and that it left alone is not the keyboard's own.
    if (m_sendingKey > 0) {
        event->accept();
        return;
    }
    // Escape on the keyboard is its Esc key, shown on every pad.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        reject();
        return;
    }
    TVexlDBEditForm::keyPressEvent(event);
}

void TFrmAlphaKeys::b1Click(TVexlGlassButton *key)
{
    if (!key)
        return;
    QPointer<TFrmAlphaKeys> self(this);
    const QChar ch = keyChar(key);
    const int tag = key->Tag();
    if (SearchStyle) {
        if (tag == 3) {
            if (OutPutControl != OutPutControlPrim) {
                setResult(0);
                SendChar(OutPutControl, ch);
                if (!self)
                    return;
                ReturnToPrimaryOutput();
            } else if (OnSelectItem) {
                setResult(0);
                OnSelectItem(OutPutControl.data());
            } else {
                SetKeysModalResult(mrOk);
            }
        } else if (tag == 5) {
            SetKeysModalResult(mrCancel);
        } else {
            SendChar(OutPutControl, ch);
        }
    } else if (tag == 3) {
        if (!AcceptBufferText()) {
            setResult(0);
            return;
        }
        TVexlDataSet *ds = DBStyle && DataSource ? DataSource->DataSet() : nullptr;
        TVexlField *f = ds ? ds->FindField(DataField) : nullptr;
        if (DBStyle && isDateField(f)) {
            if (CheckWorkMonth()) {
                QDateTime v;
                if (!TimeVisible)
                    v = QDateTime(DatePad->selectedDate(), QTime(0, 0));
                else if (!PTime->isHidden())
                    v = QDateTime(DatePad->selectedDate(), QTime(0, 0)).addSecs(qint64(Ora * 60 + Minut) * 60);
                else
                    v = QDateTime(XD->date(), XT->time());
                if (ds->State() != TDataSetState::dsEdit && ds->State() != TDataSetState::dsInsert)
                    ds->Edit();
                f->SetValue(f->DataType() == TFieldType::Date ? QVariant(v.date()) : QVariant(v));
            }
        } else if (FIsDate) {
            dataString = KeysDateText(DatePad->selectedDate());
        }
        SetKeysModalResult(mrOk);
    } else {
        if (DBStyle && DataSource && DataSource->DataSet()) {
            TVexlDataSet *ds = DataSource->DataSet();
            if (ds->Active() && ds->State() != TDataSetState::dsEdit && ds->State() != TDataSetState::dsInsert)
                ds->Edit();
        }
        if (AlignControl)
            SendChar(AlignControl, ch);
        if (!self)
            return;
        if (tag == 5)
            SetKeysModalResult(mrCancel);
    }
    if (!self)
        return;
    FirstTouch = false;
    if (ShiftOn) {
        if (CapsOn)
            BCapsClick();
        ShiftOn = false;
    }
}

void TFrmAlphaKeys::BCapsClick()
{
    for (TVexlGlassButton *b : findChildren<TVexlGlassButton *>()) {
        const QString caption = b->Caption();
        if (caption.isEmpty())
            continue;
        const QChar c = caption.at(0);
        if (b->Tag() == 1) {
            b->SetCaption(QString(QChar(c.unicode() + (CapsOn ? 32 : -32))));
        } else if (b->Tag() == 2) {
            const QChar p = shiftPartner(c);
            b->SetCaption(p == QLatin1Char('&') ? QStringLiteral("&&") : QString(p));
        }
    }
    CapsOn = !CapsOn;
    QPalette pal = BCaps->palette();
    pal.setColor(QPalette::ButtonText, CapsOn && !ShiftOn ? Qt::red : Qt::black);
    BCaps->setPalette(pal);
    BCaps->setProperty("CapsRed", CapsOn && !ShiftOn);
    BCaps->update();
}

void TFrmAlphaKeys::bTabClick()
{
    ShiftOn = !ShiftOn;
    BCapsClick();
}

void TFrmAlphaKeys::BdelClick()
{
    if (auto *buffer = qobject_cast<TVexlKeysFieldEdit *>(AlignControl.data())) {
        // The data-aware buffer stands for its field: deleting empties it.
        buffer->clear();
    } else if (auto *dbEdit = qobject_cast<TVexlDBActiveEdit *>(AlignControl.data())) {
        // A data-aware edit is also a plain edit: it is told apart first, so that its field is
        // cleared and not only its text.
        if (DataSource && DataSource->DataSet()) {
            if (TVexlField *f = DataSource->DataSet()->FindField(DataField)) {
                TVexlDataSet *ds = DataSource->DataSet();
                if (ds->State() != TDataSetState::dsEdit && ds->State() != TDataSetState::dsInsert)
                    ds->Edit();
                f->Clear();
            }
        } else if (dbEdit->Field() && CanEditLink(dbEdit->DataLink(), dbEdit)) {
            dbEdit->Field()->Clear();
        }
    } else if (auto *edit = qobject_cast<TVexlActiveEdit *>(AlignControl.data())) {
        edit->setText(Tag() == 1 ? QStringLiteral("0") : QString());
    }
}

void TFrmAlphaKeys::bupClick() { SendKeyDown(Qt::Key_Up); }
void TFrmAlphaKeys::bdownClick() { SendKeyDown(Qt::Key_Down); }
void TFrmAlphaKeys::bleftClick() { SendKeyDown(Qt::Key_Left); }
void TFrmAlphaKeys::brightClick() { SendKeyDown(Qt::Key_Right); }
void TFrmAlphaKeys::binsClick() { SendKeyDown(Qt::Key_Insert); }
void TFrmAlphaKeys::bhomeClick() { SendKeyDown(Qt::Key_Home); }
void TFrmAlphaKeys::bendClick() { SendKeyDown(Qt::Key_End); }
void TFrmAlphaKeys::bpgupClick() { SendKeyDown(Qt::Key_PageUp); }
void TFrmAlphaKeys::bpgdownClick() { SendKeyDown(Qt::Key_PageDown); }

bool TFrmAlphaKeys::CheckWorkMonth()
{
    const auto *buffer = qobject_cast<const TVexlKeysFieldEdit *>(AlignControl.data());
    const auto *bound = qobject_cast<const TVexlDBActiveEdit *>(AlignControl.data());
    if (!(buffer && buffer->MonthYearReadOnly) && !(bound && bound->MonthYearReadOnly))
        return true;
    const QDate d = DatePad->selectedDate();
    if (d.year() * 12 + d.month() == WorkYear * 12 + WorkMonth)
        return true;
    MessageDialog(ModuleText(MLCtrl32, "mlNuPotiSetaODataCeNuApartineLuniiDeLucru"), QString(), mtError, btn(mbOK), mbOK);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Date pad

void TFrmAlphaKeys::XDChange()
{
    if (SkipCalendar)
        return;
    SkipCalendar = true;
    try {
        DatePad->setSelectedDate(XD->date());
    } catch (...) {
    }
    SkipCalendar = false;
}

void TFrmAlphaKeys::DatePadClick()
{
    if (SkipCalendar)
        return;
    SkipCalendar = true;
    try {
        XD->setDate(DatePad->selectedDate());
    } catch (...) {
    }
    SkipCalendar = false;
}

void TFrmAlphaKeys::DatePadDblClick()
{
    BOk->Click();
}

namespace {
// Asks an hour or minute on the numeric pad; a cancelled entry counts as 1, an empty one as 0,
// anything else that is not a number as 0, and a value above the limit as 0.
int askTimePart(const QString &title, const QString &current, int limit)
{
    const bool saved = TouchInputActive;
    TouchInputActive = true;
    QString text = current;
    int result = 0;
    try {
        result = TFrmAlphaKeys::Execute(title, false, true, nullptr, nullptr, text, nullptr, QString(), false);
    } catch (...) {
        TouchInputActive = saved;
        throw;
    }
    TouchInputActive = saved;
    if (result != mrOk)
        text = QStringLiteral("1");
    if (text.trimmed().isEmpty())
        text = QStringLiteral("0");
    bool ok = false;
    int value = text.trimmed().toInt(&ok);
    if (!ok)
        value = 0;
    if (value > limit)
        value = 0;
    return value;
}
} // namespace

void TFrmAlphaKeys::POraxClick()
{
    QPointer<TFrmAlphaKeys> self(this);
    const int v = askTimePart(QStringLiteral("Ora"), POrax->Caption(), 24);
    if (!self)
        return;
    Ora = v;
    POrax->SetCaption(QString::number(Ora));
}

void TFrmAlphaKeys::PMinxClick()
{
    QPointer<TFrmAlphaKeys> self(this);
    const int v = askTimePart(QStringLiteral("Minut"), PMinx->Caption(), 60);
    if (!self)
        return;
    Minut = v;
    PMinx->SetCaption(QString::number(Minut));
}

void TFrmAlphaKeys::BSOClick()
{
    Ora = qMax(0, Ora - 1);
    POrax->SetCaption(QString::number(Ora));
}

void TFrmAlphaKeys::BCOClick()
{
    Ora = qMin(24, Ora + 1);
    POrax->SetCaption(QString::number(Ora));
}

void TFrmAlphaKeys::BSMClick()
{
    Minut = qMax(0, (Minut / 15 - 1) * 15);
    PMinx->SetCaption(QString::number(Minut));
}

void TFrmAlphaKeys::BCMClick()
{
    Minut = qMin(45, (Minut / 15 + 1) * 15);
    PMinx->SetCaption(QString::number(Minut));
}

bool TFrmAlphaKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (m_caretPending && event->type() == QEvent::FocusIn && watched == AlignControl.data()) {
        m_caretPending = false;
        static_cast<QObject *>(watched)->event(event);
        placeCaret();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == POrax) {
            POraxClick();
            return true;
        }
        if (watched == PMinx) {
            PMinxClick();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        if (enter && (watched == XD || watched == XT)) {
            BOk->Click();
            return true;
        }
        // Enter typed into the buffer edit is the keyboard's Enter.
        if (enter && m_sendingKey == 0 && Clona && watched == AlignControl.data()) {
            benter->Click();
            return true;
        }
    }
    return TVexlDBEditForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Execute

namespace {
TFrmAlphaKeys *makeInstance(QPointer<TFrmAlphaKeys> &ref, const QString &saveName, int tag)
{
    if (!ref) {
        ref = new TFrmAlphaKeys(nullptr);
        ref->SaveName = saveName;
        if (tag >= 0)
            ref->SetTag(tag);
    }
    return ref;
}
} // namespace

int TFrmAlphaKeys::Execute(const QString &Titlu, bool Parola, bool Numeric, QWidget *aAlignControl,
                           QWidget *aFilterControl, QString &aDataText, TVexlForm *aForm, const QString &aMask,
                           bool isDate)
{
    const bool savedTouch = TouchInputActive;
    const QPointer<TVexlActiveEdit> outerBuffer = AlphaKeysBufferEdit;
    QPointer<TVexlActiveEdit> buffer;
    // Every exit frees the buffer and gives the touch flag back.
    struct Cleanup {
        QPointer<TVexlActiveEdit> &buffer;
        const QPointer<TVexlActiveEdit> &outer;
        bool touch;
        ~Cleanup()
        {
            delete buffer.data();
            AlphaKeysBufferEdit = outer;
            TouchInputActive = touch;
        }
    } cleanup{buffer, outerBuffer, savedTouch};

    QWidget *target = aAlignControl;
    if (!target) {
        buffer = new TKeysBufferEdit(nullptr);
        buffer->setObjectName(QStringLiteral("AlphaKeysBuffer"));
        buffer->isAlphaKeyEditor = true;
        buffer->hide();
        if (MainForm)
            buffer->setParent(MainForm);
        buffer->move(0, screenRect().height() / 2);
        if (aFilterControl) {
            const QPoint p = aFilterControl->mapToGlobal(QPoint(0, 0));
            buffer->move(p.x(), p.y());
        } else {
            buffer->move(0, 0);
        }
        SetKeysControlColor(buffer, KeysTouchColor);
        QPalette pal = buffer->palette();
        pal.setColor(QPalette::Text, Qt::black);
        buffer->setPalette(pal);
        buffer->setText(aDataText);
        buffer->SetEditMask(aMask);
        SetWidgetTag(buffer, aMask.isEmpty() ? 0 : 1);
        if (Parola) {
            buffer->setEchoMode(QLineEdit::Password);
            buffer->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
        }
        target = buffer;
        AlphaKeysBufferEdit = buffer;
    }

    const bool search = aDataText == QLatin1String("%SEARCH%");
    TFrmAlphaKeys *form;
    if (search) {
        const bool fresh = !SearchPadKeysForm;
        form = makeInstance(SearchPadKeysForm, QStringLiteral("FrmSearchPad"), 1);
        // The strip is one row of keys high.
        if (fresh)
            form->resize(form->width(), form->ClientArea().top() + 68 + TVexlTitleForm::FrameWidth);
    } else if (Numeric) {
        form = makeInstance(NumPadKeysForm, QStringLiteral("FrmNumPad"), 1);
    } else if (isDate) {
        form = makeInstance(DateKeysForm, QStringLiteral("FrmDateKeys"), -1);
        form->FIsDate = true;
        const QDate d = KeysTextDate(aDataText);
        form->XD->setDate(d.isValid() ? d : QDate::currentDate());
        form->SetTag(2);
        const QDate maxDate = QDate::currentDate().addDays(1000);
        form->DatePad->setDateRange(QDate(1899, 12, 30), maxDate);
        form->XD->setDateRange(QDate(1899, 12, 30), maxDate);
        form->DatePad->setSelectedDate(form->XD->date());
    } else {
        form = makeInstance(AlphaKeysForm, QStringLiteral("FrmAlphaKeys"), -1);
    }
    // A keyboard already open cannot serve a second call.
    if (form->isVisible())
        return mrNone;

    if (buffer)
        buffer->installEventFilter(form);
    form->Centrat = buffer && buffer->x() + buffer->y() == 0;
    form->Clona = buffer != nullptr;
    form->SearchStyle = search;
    form->SetCaption(Titlu);
    form->PasswordStyle = Parola;
    form->DBStyle = false;
    form->AlignControl = target;
    form->FilterControl = aFilterControl;
    form->DataSource = nullptr;
    if (isDate)
        form->dataString = aDataText;
    form->DataField.clear();
    form->CazCuloare = 0;
    form->ClientForm = aForm;
    form->SkipDesign = true;
    form->HasBeenShown = false;

    QPointer<TFrmAlphaKeys> guard(form);
    const QPointer<QWidget> alignGuard(aAlignControl);
    const int result = form->exec();
    if (buffer && result == mrOk)
        aDataText = guard && guard->FIsDate ? guard->dataString : buffer->text();
    if (alignGuard)
        if (auto *owner = qobject_cast<TVexlForm *>(alignGuard->window()))
            owner->SetBackgroundMoveEnabled(false);
    return result;
}

void InstallOnScreenKeyboards()
{
    VexlActiveHooks::AlphaKeysExecute = [](const QString &titlu, bool parola, bool numeric, QWidget *alignControl,
                                           QWidget *filterControl, QString &dataText, QWidget *form, const QString &mask,
                                           bool isDate) {
        return TFrmAlphaKeys::Execute(titlu, parola, numeric, alignControl, filterControl, dataText,
                                      qobject_cast<TVexlForm *>(form), mask, isDate);
    };
}

void FreeOnScreenKeyboards()
{
    for (QPointer<TFrmAlphaKeys> *ref : {&AlphaKeysForm, &NumPadKeysForm, &SearchPadKeysForm, &DateKeysForm}) {
        delete ref->data();
        *ref = nullptr;
    }
}
