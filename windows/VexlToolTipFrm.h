#pragma once
// A small borderless window that shows one line of text beside a control, its master. It closes by
// itself two seconds after it is shown, and passes the keys typed while it has the focus on to its
// master, so that typing goes on in the control. The menu tree keeps one for its tree.
#include "VexlForms.h"

#include <QPointer>

class QLabel;
class QTimer;
class TVexlPanel;

class TToolTipFrm : public TVexlTitleForm {
    Q_OBJECT
public:
    explicit TToolTipFrm(QWidget *owner = nullptr);

    TVexlPanel *Panel1 = nullptr;
    QLabel *MsgLabel = nullptr;
    QTimer *TClose = nullptr;
    QPointer<QWidget> Master;

    // Stops the timer, hides the window and gives the master the focus when it can take it.
    void Close();
    // The close timer's work (two seconds after the window was shown).
    void TCloseTimer();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
