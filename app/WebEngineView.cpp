#include "WebEngineView.h"

#include "Globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <unistd.h>

namespace {
QPointer<QWebEngineProfile> PagesProfile;

// Goes before the engine's own end, which runs after this (the routines run last added first).
void dropPagesProfile()
{
    delete PagesProfile.data();
}

// The pages' profile, kept on disk in the user's folder: what a page stores (its cookies, a
// sign-in) is there again at the next start. The engine's default profile keeps nothing.
QWebEngineProfile *pagesProfile()
{
    if (PagesProfile)
        return PagesProfile;
    QString folder = ConfigFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QLatin1Char('/');
    folder += QStringLiteral("WebView");
    QDir().mkpath(folder);
    PagesProfile = new QWebEngineProfile(QStringLiteral("VexlPages"));
    PagesProfile->setPersistentStoragePath(folder);
    PagesProfile->setCachePath(folder + QStringLiteral("/Cache"));
    PagesProfile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    qAddPostRoutine(dropPagesProfile);
    return PagesProfile;
}

class TWebEngineView : public QWebEngineView, public IWebView {
public:
    explicit TWebEngineView(QWidget *parent) : QWebEngineView(parent)
    {
        setPage(new QWebEnginePage(pagesProfile(), this));
        // A renderer that cannot start ends the first load without success: the engine stays down.
        connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) { up = up || ok; });
    }
    QWidget *Widget() override { return this; }
    bool EngineUp() const override { return up; }
    void Navigate(const QString &url) override { setUrl(QUrl(url)); }
    QString Title() const override { return title(); }
    QString DataFolder() const override
    {
        const QWebEngineProfile *profile = page()->profile();
        return profile->isOffTheRecord() ? QString() : profile->persistentStoragePath();
    }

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
