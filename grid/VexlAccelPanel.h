#pragma once
// The wizard panel of a data-entry form: plays one step of a form-filling template. Buttons and tab
// pages are done at once; any other control is lifted out of the form into a small modal window
// ("Wizzard"), pre-filled when the step says so, and put back in its place when the user is done.
#include "FormTemplates.h"
#include "VexlColors.h"
#include "VexlForms.h"

#include <QPointer>
#include <functional>
#include <memory>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QTimer;
class TVexlPanel;
class TVexlGlassButton;
class TVexlTouchButton;

class TVexlAccelPanelFrm : public TVexlTitleForm, public IVexlAccelPanel {
    Q_OBJECT
public:
    explicit TVexlAccelPanelFrm(QWidget *owner = nullptr);
    ~TVexlAccelPanelFrm() override;

    // Colour of the data panel, and of a pre-filled answer.
    static constexpr TColor DataColor = 0xC9DFE4;
    static constexpr TColor FilledColor = 0x80C27C;
    static constexpr int MinWidth = 500;
    static constexpr int MinHeight = 200;

    // IVexlAccelPanel: plays one step; -1 when the user went back ("Inapoi"), else 1.
    bool PanelVisible() const override { return isVisible(); }
    int Execute(TRecordObj &step) override;
    void PaintData(qint32 color) override;
    void ActivateNext() override;
    // Shows one control on a panel of its own for one answer (no value written); 1. onBeforeShow gets
    // the control just before the window opens.
    static int ExecuteSingle(TRecordObj &step, const std::function<void(QWidget *control)> &onBeforeShow = {});
    // The window size for a control of that size.
    static QSize PanelSizeFor(const QSize &control);

    // Ends the play mode of the owning data-entry form.
    void KillWizard() override;

    QLineEdit *Fenta = nullptr; // takes the focus before a key acts
    TVexlPanel *PData = nullptr;
    TVexlPanel *BLabel = nullptr;
    TVexlGlassButton *BClose = nullptr;
    QWidget *Pbuttons = nullptr;
    QLabel *LButtons = nullptr;
    TVexlTouchButton *BInapoi = nullptr, *BStop = nullptr, *BContinua = nullptr;
    QTimer *MsgTimer = nullptr;

    TRecordObj *RecObj = nullptr;
    bool FaraBlend = false;
    bool Arata = false;
    bool OldEnabled = true;
    std::function<void()> OldComeBack;

    // The fade-in: the current alpha value (0..255) and one timer tick.
    int AlphaBlendValue() const { return m_alpha; }
    void BlendTick();
    // F8 and "Stop": ends play mode on the owner form and closes with Cancel.
    void StopPlay();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TAccelKeyPreview;
    // Keys typed anywhere in the window act before its controls see them.
    bool previewKey(QObject *watched, QKeyEvent *key);
    struct TStepRun;
    int runStep(TRecordObj &step, QWidget *control, bool single, const std::function<void(QWidget *)> &onBeforeShow);
    void prepareValue(TRecordObj &step, QWidget *control);
    void actOnActivation();
    void layoutParts();
    void placeWindow();
    void pressContinua();
    bool m_acted = false;
    QObject *m_keyPreview = nullptr;
    bool m_filtering = false;
    int m_alpha = 255;
    QPointer<QWidget> m_fillControl; // a grid that fills the data panel
};
