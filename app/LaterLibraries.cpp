// The chart and picture windows, the HTTPS page reader, the Oracle-to-PostgreSQL translator and the
// browser window's web view live in a module beside the program (LaterModule.h), loaded with their Qt
// libraries when one of them is first used, not when the program starts: Charts, PrintSupport, OpenGL,
// Network (with its Kerberos and proxy libraries), Xml, WebEngine and GIO (the desktop's applications
// of documents, with the libraries it brings) are not needed for the login's
// first paint. These definitions stand in for the functions through which the rest of the program
// reaches those parts and forward to the module; the parts' own files stay in their libraries, where
// the tests use them directly (the web view, which has no library, only through the module).
#include "LaterModule.h"

#include "BrowserFrm.h"
#include "DesktopApps.h"
#include "FrmChartExport.h"
#include "FrmChartPrintPreview.h"
#include "OpenFiles.h"
#include "OraSqlToPg.h"
#include "OracleToPostGre.h"
#include "VexlPictureWnd.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <dlfcn.h>

namespace {
const TLaterModule &later()
{
    static const TLaterModule *const module = [] {
        // Only the module beside the program is loaded, whatever the library path says.
        const QByteArray path = QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/" VX_LATER_MODULE_FILE));
        void *l = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!l) {
            std::fprintf(stderr, "cannot load %s: %s\n", path.constData(), dlerror());
            std::abort();
        }
        const auto entry = reinterpret_cast<decltype(&VxLaterModule)>(dlsym(l, VX_LATER_MODULE_ENTRY));
        if (!entry) {
            std::fprintf(stderr, "no %s in %s\n", VX_LATER_MODULE_ENTRY, path.constData());
            std::abort();
        }
        return entry();
    }();
    return *module;
}
} // namespace

TFrmChartExport *NewChartExport() { return later().NewChartExport(); }

TFrmChartPrintPreview *NewChartPrintPreview() { return later().NewChartPrintPreview(); }

void InstallPictureWindow()
{
    TOpenHooks hooks = OpenHooks();
    hooks.ShowPicture = [](const QString &file, const QString &ext, const QString &caption, const QByteArray &blob) {
        later().ShowPictureOrBlob(file, ext, caption, blob);
    };
    SetOpenHooks(hooks);
}

// The palette's pick button opens the picture window as the screen colour picker.
void PickScreenColor() { later().PickScreenColor(); }

QString HttpsGet(const QString &url) { return later().ReadHttpsPage(url); }

// A document opened with the desktop's application asks GIO, in the module.
QString DefaultDesktopApp(const QString &ext) { return later().DefaultDesktopApp(ext); }

TDesktopLaunch LaunchDesktopApp(const QString &appId, const QString &fileName) { return later().LaunchDesktopApp(appId, fileName); }

void RegisterOracleToPostGre()
{
    SetOraToPgTranslatorFactory([] { return std::unique_ptr<IOraToPgTranslator>(later().NewTranslator()); });
}

void InstallWebView()
{
    TBrowserFrm::NewWebView = [](QWidget *parent) { return later().NewWebView(parent); };
}
