#pragma once
// What the installer's later-loaded module offers: the windows and engines that need Qt libraries
// the login does not (Charts, PrintSupport and OpenGL for the chart and picture windows, Network for
// HTTPS pages, Xml and the parser agent's local socket for the translator, WebEngine for the browser
// window's page view, GIO for the desktop's applications of documents). The program loads the
// module at the first call of one of them (LaterLibraries.cpp); the module uses the program's own
// globals and functions, which the program exports.
#include <QByteArray>
#include <QString>

class IOraToPgTranslator;
class IWebView;
class QWidget;
class TFrmChartExport;
class TFrmChartPrintPreview;
struct TDesktopLaunch;

struct TLaterModule {
    TFrmChartExport *(*NewChartExport)();
    TFrmChartPrintPreview *(*NewChartPrintPreview)();
    void (*ShowPictureOrBlob)(const QString &file, const QString &ext, const QString &caption, const QByteArray &blob);
    QString (*ReadHttpsPage)(const QString &url);
    IOraToPgTranslator *(*NewTranslator)();
    void (*PickScreenColor)();
    IWebView *(*NewWebView)(QWidget *parent);
    QString (*DefaultDesktopApp)(const QString &ext);
    TDesktopLaunch (*LaunchDesktopApp)(const QString &appId, const QString &fileName);
};

// The module's one entry point.
#define VX_LATER_MODULE_ENTRY "VxLaterModule"
extern "C" const TLaterModule *VxLaterModule();

// Sets the browser window's view maker to the module's (LaterLibraries.cpp); the program's main calls it
// at start-up, and nothing is loaded until a browser window starts its engine.
void InstallWebView();

// The module's file name, beside the program.
#define VX_LATER_MODULE_FILE "libvxinstaller_later.so"
