// The installer's later-loaded module: the real makers behind LaterModule.h. Every other function
// and global these parts use is the program's own.
#include "LaterModule.h"

#include "DesktopApps.h"
#include "FrmChartExport.h"
#include "FrmChartPrintPreview.h"
#include "OpenFiles.h"
#include "OracleToPostGre.h"
#include "VexlPictureWnd.h"
#include "WebEngineView.h"

namespace {
TFrmChartExport *newChartExport() { return new TFrmChartExport(nullptr); }
TFrmChartPrintPreview *newChartPrintPreview() { return new TFrmChartPrintPreview(nullptr); }
IOraToPgTranslator *newTranslator() { return new TOracleToPostGre; }
// Not PickScreenColor itself: the program's forwarder of that name would answer the call.
void pickScreenColor() { TFrmPoza::PickColors(); }
} // namespace

extern "C" __attribute__((visibility("default"))) const TLaterModule *VxLaterModule()
{
    static const TLaterModule module{newChartExport,  newChartPrintPreview, ShowPictureOrBlob,     ReadHttpsPage, newTranslator,
                                      pickScreenColor, NewWebEngineView,     ReadDefaultDesktopApp, StartDesktopApp};
    return &module;
}
