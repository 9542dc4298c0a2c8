#pragma once
// A modal window that shows one web address inside the program. The web engine lives in the
// program's later-loaded module: the window reaches it through a view maker that the module's
// install routine sets, waits at most ten seconds for the engine to come up and says in red when it
// does not.
#include "VexlEditForm.h"

#include <QPointer>

#include <functional>

class QLabel;
class QAbstractButton;

// The page view inside the window. The object is the view's widget, owned by the parent it was made in.
class IWebView {
public:
    virtual ~IWebView() = default;
    virtual QWidget *Widget() = 0;
    // The engine answered: its first page (the empty one asked for first) has loaded.
    virtual bool EngineUp() const = 0;
    virtual void Navigate(const QString &url) = 0;
    // The title of the page shown, once it has loaded.
    virtual QString Title() const = 0;
    // The user's folder where the pages' cookies and storage are kept; empty when nothing is kept.
    virtual QString DataFolder() const { return QString(); }
};

class TBrowserFrm : public TVexlDBEditForm {
    Q_OBJECT
public:
    explicit TBrowserFrm(QWidget *owner = nullptr);

    // Makes the view inside the parent, or answers nullptr when the engine cannot start here. Unset:
    // no web engine in this program.
    static std::function<IWebView *(QWidget *parent)> NewWebView;
    // How long the window waits for the engine (monotonic).
    static int WaitMs;
    static QString WaitingText();
    static QString ErrorText();

    // Starts the engine, waits for it and shows URLBuff; runs on the first activation only.
    void InitBrowser();

    bool FMaximized_ = false, FMinimized_ = false;
    bool isActive = false;
    QString URLBuff;
    QLabel *PInit = nullptr;
    QAbstractButton *BClose = nullptr;
    // The view, once InitBrowser made it (nullptr without an engine).
    IWebView *WebBrowser = nullptr;

protected:
    bool event(QEvent *e) override;
    void DoShow() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // PInit at the top of the client area, the view in the rest (all of it once PInit is hidden).
    void placeControls();
};

// Shows the window modally on the address with the caption; returns when the user closes it. The page
// file "Browser.html" beside the program is removed afterwards, also after a failure.
void ShowModalBrowser(const QString &caption, const QString &url);
