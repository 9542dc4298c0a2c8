#pragma once
// On-screen keyboards for touch screens: one modal form in four layouts (the full keyboard, the
// numeric pad, the date pad with its optional hour and minute, and the search strip of navigation
// keys). Characters reach the target control as key presses with their text, navigation keys as
// plain key presses. Without a target the keys go into a hidden buffer edit whose text the caller
// gets back. The data-aware variant (VexlDBAlphaKeys.h) fills the search strip's five steps.
#include "VexlEditForm.h"

#include <QDate>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <functional>

class QCalendarWidget;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimeEdit;
class TVexlActiveEdit;
class TVexlGlassButton;
class TVexlMovePanel;
class TVexlPanel;

// The colour of a control while the keys type into it.
constexpr TColor KeysTouchColor = 0x80C27C;

// A control's colour: its "Color" property when it has one, else its base palette colour.
TColor KeysControlColor(const QWidget *control);
void SetKeysControlColor(QWidget *control, TColor color);

class TFrmAlphaKeys : public TVexlDBEditForm {
    Q_OBJECT
public:
    explicit TFrmAlphaKeys(QWidget *owner = nullptr);
    ~TFrmAlphaKeys() override;

    // Opens the right keyboard modally over the target (nullptr: a hidden buffer edit) and returns the
    // modal result (1 OK, 2 cancelled). With a buffer and OK, aDataText takes the typed text (the date
    // pad: the chosen date). aDataText "%SEARCH%" asks for the search strip.
    static int Execute(const QString &Titlu, bool Parola, bool Numeric, QWidget *aAlignControl, QWidget *aFilterControl,
                       QString &aDataText, TVexlForm *aForm, const QString &aMask, bool isDate);

    // ---- state of a call
    int LastW = 0, LastH = 0;
    bool FirstTouch = false;
    bool CapsOn = false;
    bool ShiftOn = false;
    // Enter in search style while the output is the primary control; the sender is the output.
    std::function<void(QObject *sender)> OnSelectItem;
    QPointer<QWidget> OldParent;
    int OldFontSize = 0;
    QFont OldFont;       // the whole font: a pixel-sized font has no point size to give back
    QRect OldSize;
    bool OldVisible = false; // Qt hides a widget that changes parent
    bool SkipCalendar = false;
    bool KOptiuniShadows = false;
    QPointer<TVexlForm> ClientForm;
    bool Clona = false;
    bool Centrat = false;
    bool TimeVisible = false;
    bool SearchStyle = false;
    bool PasswordStyle = false;
    bool DBStyle = false;
    QPointer<TVexlDataSource> DataSource;
    QString dataString;
    QString DataField;
    QPointer<QWidget> AlignControl;
    QPointer<QWidget> FilterControl;
    QPointer<QWidget> OutPutControl;
    QPointer<QWidget> OutPutControlPrim, OutPutControlSec;
    TColor OldAlignColor = 0, OldFilterColor = 0;
    int Ora = 0, Minut = 0;
    int CazCuloare = 0;
    bool FIsDate = false;

    // ---- the search strip's steps, filled by the data-aware keyboard
    virtual void ReturnToPrimaryOutput() {}
    virtual void SelectPrimaryOutput() {}
    virtual void SelectSecondaryOutput() {}
    virtual void FindInPrimary() {}
    virtual void SortPrimaryByFilter() {}

    // ---- key handlers (public: the tests and the data-aware keyboard press them)
    void b1Click(TVexlGlassButton *key);
    void BCapsClick();
    void bTabClick();
    void BdelClick();
    void bupClick();
    void bdownClick();
    void bleftClick();
    void brightClick();
    void binsClick();
    void bhomeClick();
    void bendClick();
    void bpgupClick();
    void bpgdownClick();
    void BGrilaClick() { SelectPrimaryOutput(); }
    void BFiltruClick() { SelectSecondaryOutput(); }
    void BSortClick() { SortPrimaryByFilter(); }
    void FindCol2Click() { FindInPrimary(); }
    // Date pad.
    void DatePadClick();
    void DatePadDblClick();
    void XDChange();
    void POraxClick();
    void PMinxClick();
    void BSOClick();
    void BCOClick();
    void BSMClick();
    void BCMClick();

    // The show handler: outputs, sizes, placement, key layout, the target borrowed.
    void FormShow();
    // The resize handler: the keys of the current layout.
    void LayoutKeys();
    void PlaceForm();
    // The date check of data-aware date fields against the work month.
    bool CheckWorkMonth();
    // A navigation key to the output control.
    void SendKeyDown(int qtKey);
    // A character to a control, as typed.
    void SendChar(QWidget *to, QChar c);
    void BorrowTarget();
    void ReturnTarget();
    // A modal result from a handler: 0 keeps the keyboard open.
    void SetKeysModalResult(int result);
    // Closing gives the borrowed target back and forgets the outputs.
    void done(int result) override;
    void reject() override;
    // Every key of the form, by its name.
    TVexlGlassButton *Key(const QString &name) const;

    // ---- the form
    TVexlPanel *PTop = nullptr, *PBuffer = nullptr, *PButt = nullptr;
    QLineEdit *JALON = nullptr;
    TVexlGlassButton *BFiltru = nullptr, *BGrila = nullptr, *BSort = nullptr, *BAdaug = nullptr, *BEdit = nullptr;
    TVexlGlassButton *bleftX = nullptr, *bdownx = nullptr, *bupx = nullptr, *BRightX = nullptr, *benterx = nullptr;
    TVexlPanel *PButtFiller = nullptr;
    TVexlGlassButton *bCancel = nullptr;
    TVexlMovePanel *PAlphaPad = nullptr;
    TVexlMovePanel *PNumPad = nullptr;
    TVexlPanel *PDatePick = nullptr, *PDateTime = nullptr, *PEditDT = nullptr, *PPick = nullptr;
    QCalendarWidget *DatePad = nullptr;
    QDateEdit *XD = nullptr;
    QTimeEdit *XT = nullptr;
    TVexlPanel *Panel19 = nullptr, *PBut = nullptr, *PTime = nullptr, *POraMin = nullptr;
    TVexlPanel *POra = nullptr, *PMin = nullptr, *POrax = nullptr, *PMinx = nullptr;
    QLabel *LOra = nullptr, *LMin = nullptr;
    TVexlGlassButton *BSO = nullptr, *BCO = nullptr, *BSM = nullptr, *BCM = nullptr;
    TVexlGlassButton *BOk = nullptr, *BDateEsc = nullptr;
    TVexlPanel *pFenta = nullptr;
    // Keys of the full keyboard that the layout places by name.
    TVexlGlassButton *Bdel = nullptr, *bbk = nullptr, *BCancelMic = nullptr, *benter = nullptr, *bTab = nullptr,
                     *BCaps = nullptr, *bspace = nullptr;
    TVexlGlassButton *bleft = nullptr, *bdown = nullptr, *bup = nullptr, *bright = nullptr, *bins = nullptr,
                     *bhome = nullptr, *bend = nullptr, *bpgup = nullptr, *bpgdown = nullptr;

protected:
    void DoShow() override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // After the show handler, a field entry's date and hour go to the pad.
    void InitDataAwareDate();
    // The typed text may go into the data-aware buffer's field; False keeps the keyboard open.
    virtual bool AcceptBufferText() { return true; }
    void layoutPanels();
    TVexlGlassButton *addKey(QWidget *parent, const QString &name, const QString &caption, int tag,
                             void (TFrmAlphaKeys::*handler)() = nullptr);

    QList<TVexlGlassButton *> FRow1, FRow2, FRow3, FRow4;
    void placeCaret();
    int m_sendingKey = 0;
    bool m_caretPending = false;
    bool m_countsShadows = false;
    bool m_onClose = false;
};

// The unit's instances, made on first use, living to the end of the program.
extern QPointer<TFrmAlphaKeys> AlphaKeysForm;
extern QPointer<TFrmAlphaKeys> NumPadKeysForm;
extern QPointer<TFrmAlphaKeys> SearchPadKeysForm;
extern QPointer<TFrmAlphaKeys> DateKeysForm;
// The buffer edit of the running call, nullptr when none.
extern QPointer<TVexlActiveEdit> AlphaKeysBufferEdit;

// The date text of the program's formats ("dd.mm.yyyy") and back; an invalid text gives a null date.
QString KeysDateText(const QDate &date);
QDate KeysTextDate(const QString &text);

// The plain controls' touch input opens these keyboards.
void InstallOnScreenKeyboards();
// Frees the instances (end of the program; tests between cases).
void FreeOnScreenKeyboards();
