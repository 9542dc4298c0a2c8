#pragma once
// The calculator strip of data-entry forms: the user types or collects an arithmetic expression and
// sees its value live. The strip form is never shown itself; its host takes the bar CompPanel (see
// AttachSmartComp) and other code adds numbers through the form's AddOperand.
#include "VexlGridServices.h"
#include "VexlPanels.h"

#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <functional>

class QAbstractButton;
class TVexlActiveEdit;
class TVexlForm;
class TVexlTouchButton;
class TFrmSmartComp;

// The text the expression shows until the user enters it (also the strip form's caption).
extern const QString SmartCompPlaceholder;
// The value's background after a good and after a failed evaluation.
constexpr TColor SmartResultOkColor = 0xA9CC68;

// One of the four operator buttons: one of them is down; a double click appends its operator.
class TVexlCalcOpButton : public QToolButton {
    Q_OBJECT
public:
    explicit TVexlCalcOpButton(QWidget *parent = nullptr);
    std::function<void()> OnDblClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// The collapsible bar of the strip; as the host's calculator strip it passes numbers to its form.
class TVexlSmartCompBar : public TVexlNetscapeToolbar, public IVexlCalculatorStrip {
    Q_OBJECT
public:
    TVexlSmartCompBar(TFrmSmartComp *strip, QWidget *parent);
    void AddOperand(double value) override;
    TFrmSmartComp *Strip() const { return FStrip; }

private:
    QPointer<TFrmSmartComp> FStrip;
};

class TFrmSmartComp : public QWidget, public IVexlCalculatorStrip {
    Q_OBJECT
public:
    explicit TFrmSmartComp(QWidget *owner = nullptr);
    ~TFrmSmartComp() override;

    // Components of the strip (names as the form gives them).
    TVexlSmartCompBar *CompPanel = nullptr;
    TVexlTouchButton *BClear = nullptr;
    TVexlPanel *Panel1 = nullptr;
    TVexlCalcOpButton *BPlus = nullptr, *BMinus = nullptr, *BOri = nullptr, *BPe = nullptr;
    TVexlPanel *Panel2 = nullptr;
    TVexlPanel *SmartResult = nullptr;
    TVexlTouchButton *BEgal = nullptr;
    TVexlTouchButton *BBack = nullptr;
    TVexlActiveEdit *SComp = nullptr;

    // Appends a number to the expression with the operator of the button that is down.
    void SCAdd(double Tzi);
    void AddOperand(double value) override { SCAdd(value); }
    // Whether the last evaluation failed.
    bool ErrorFlag() const { return FErrorFlag; }

    // Handlers of the strip's components; the digit, separator and parenthesis ones serve buttons
    // that a host may add.
    void SCSCompChange();
    void SCompEnter();
    // A key typed in the expression: True when the strip took it.
    bool SCompKeyPress(QKeyEvent *event);
    void SCSmartResultClick();
    void SCBBackClick();
    void SCBClearClick();
    void SCBPlusDblClick();
    void SCBMinusDblClick();
    void SCBOriDblClick();
    void BPeClick();
    void SCBPeDblClick();
    void SCBCifraClick(QAbstractButton *sender);
    void SCSpeedButton1Click();
    void SpeedButton1Click();
    void SCBLParClick();
    void SCBRParClick();
    void SCScrollToEnd();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Append(const QString &text);
    void ClearPlaceholder();
    void LayoutBar();

    bool FErrorFlag = false;
};

// Puts a calculator strip on a data-entry form: the strip form is owned by the host, its bar moves
// onto the host at the top (5 pixels down), starts collapsed and becomes the host's SComp, so that
// the host's AddOperand reaches it. Returns the strip form.
TFrmSmartComp *AttachSmartComp(TVexlForm *host);
