#pragma once
// A modal window for one web address. The page itself opens in the system's browser: the window
// keeps its title bar and its waiting text until the browser took the address, and says in red when
// no browser answered within ten seconds.
#include "VexlEditForm.h"

#include <QPointer>

#include <functional>

class QLabel;
class QAbstractButton;

class TBrowserFrm : public TVexlDBEditForm {
    Q_OBJECT
public:
    explicit TBrowserFrm(QWidget *owner = nullptr);

    // Hands the address to a browser and tells (once) whether it took it; an answer may come later.
    // The default hands it through OpenUrl's hook when one is set, else to the desktop.
    static std::function<void(const QString &url, std::function<void(bool taken)> answer)> HandOver;
    // How long the window waits for the answer (monotonic).
    static int WaitMs;
    static QString WaitingText();
    static QString ErrorText();

    // Hands the address over and waits for the answer; runs on the first activation only.
    void InitBrowser();

    bool FMaximized_ = false, FMinimized_ = false;
    bool isActive = false;
    QString URLBuff;
    QLabel *PInit = nullptr;
    QAbstractButton *BClose = nullptr;

protected:
    bool event(QEvent *e) override;
    void DoShow() override;
};

// Shows the window modally on the address with the caption; returns when the user closes it.
void ShowModalBrowser(const QString &caption, const QString &url);
