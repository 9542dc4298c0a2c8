#pragma once
// A page view in place of the web engine's (which only the installer's later module holds), for the
// browser window's own steps: it comes up after a set time, or never, and records every address it is
// asked to show.
#include "BrowserFrm.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>

class FakeWebView : public QWidget, public IWebView {
public:
    FakeWebView(QWidget *parent, int upAfterMs, QStringList *shown) : QWidget(parent), upAfterMs(upAfterMs), shown(shown) { clock.start(); }
    QWidget *Widget() override { return this; }
    bool EngineUp() const override { return upAfterMs >= 0 && clock.elapsed() >= upAfterMs; }
    void Navigate(const QString &url) override
    {
        shown->append(url);
        current = url;
    }
    QString Title() const override { return current; }

private:
    int upAfterMs;
    QStringList *shown;
    QElapsedTimer clock;
    QString current;
};

// The window's view maker makes fake views while this lives. Up after: milliseconds, -1 never, -2 the
// maker refuses (no engine can start).
class ScopedFakeWebViews {
public:
    explicit ScopedFakeWebViews(int upAfterMs) : upAfter(upAfterMs), saved(TBrowserFrm::NewWebView)
    {
        TBrowserFrm::NewWebView = [this](QWidget *parent) -> IWebView * {
            ++made;
            return upAfter == -2 ? nullptr : new FakeWebView(parent, upAfter, &shown);
        };
    }
    ~ScopedFakeWebViews() { TBrowserFrm::NewWebView = saved; }
    ScopedFakeWebViews(const ScopedFakeWebViews &) = delete;
    ScopedFakeWebViews &operator=(const ScopedFakeWebViews &) = delete;

    int upAfter;
    int made = 0;
    QStringList shown;

private:
    std::function<IWebView *(QWidget *)> saved;
};
