#include "GridInstall.h"

#include "ChooseForm.h"
#include "EditMiniFilterForm.h"
#include "FormTemplates.h"
#include "FrmSelCol.h"
#include "FrmViewCols.h"
#include "VexlAccelPanel.h"
#include "VexlDBGrid.h"
#include "VexlListDlg.h"
#include "VexlResultGrid.h"
#include "VexlSForm.h"
#include "VexlSFormExt.h"

#include <QFont>

namespace {
int chooseFromList(const WizardHooks::TListRequest &request)
{
    TVexlListDlg dlg(request.Under);
    dlg.Sorted = request.Sorted;
    dlg.SetCaption(request.Caption);
    dlg.SetVisibleItems(request.VisibleRows);
    if (request.BoldFont)
        dlg.GridFont.setBold(true);
    for (const QString &item : request.Items)
        dlg.Add(item);
    dlg.SetSelectedIndex(request.Selected);
    const int chosen = dlg.Execute(request.Under);
    if (chosen < 0 || !request.Sorted)
        return chosen;
    // The caller's index: the list may have been re-ordered.
    const QString text = dlg.GetItem(chosen) ? dlg.GetItem(chosen)->Display : QString();
    return request.Items.indexOf(text);
}
} // namespace

void InstallGrid()
{
    WizardHooks::ChooseFromList = chooseFromList;
    RegisterSearchForms();
    RegisterExtSearchForm();
    TVexlSForm::RunViewColsDesigner = [](TVexlSForm *form) {
        return form->_Info() && ExecuteViewColsDesigner(form->_Info());
    };
    TVexlDBCustomGrid::FilterCellEditor = [](TVexlDBCustomGrid *grid, const QString &caption, int dataType) {
        return OpenFilterCellEditor(grid->FilterGrid(), caption, dataType);
    };
    TVexlDBCustomGrid::ColumnSettingsDialog = [](TVexlDBCustomGrid *grid, bool noColours) {
        ShowColumnsDialog(grid, noColours);
    };
    WizardHooks::MakeAccelPanel = [](QWidget *form) -> QObject * { return new TVexlAccelPanelFrm(form); };
    InstallChooseFormHook();
    InstallResultGrid();
}
