#include "WebEngineView.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QWebEngineView>

#include <unistd.h>

namespace {
class TWebEngineView : public QWebEngineView, public IWebView {
public:
    explicit TWebEngineView(QWidget *parent) : QWebEngineView(parent)
    {
        // A renderer that cannot start ends the first load without success: the engine stays down.
        connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) { up = up || ok; });
    }
    QWidget *Widget() override { return this; }
    bool EngineUp() const override { return up; }
    void Navigate(const QString &url) override { setUrl(QUrl(url)); }
    QString Title() const override { return title(); }

private:
    bool up = false;
};

// The engine looks for its helper where these name it and ends the program when it finds none.
bool helperFound()
{
    const QByteArray set = qgetenv("QTWEBENGINEPROCESS_PATH");
    if (!set.isEmpty())
        return QFileInfo(QFile::decodeName(set)).isExecutable();
    const QString name = QStringLiteral("/QtWebEngineProcess");
    return QFileInfo(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + name).isExecutable() ||
           QFileInfo(QCoreApplication::applicationDirPath() + name).isExecutable();
}

// As root the engine's sandbox refuses to start and takes the program with it.
bool sandboxAllowed()
{
    if (geteuid() != 0)
        return true;
    return !qgetenv("QTWEBENGINE_DISABLE_SANDBOX").isEmpty() || qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox");
}
} // namespace

IWebView *NewWebEngineView(QWidget *parent)
{
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts) || !helperFound() || !sandboxAllowed())
        return nullptr;
    return new TWebEngineView(parent);
}
