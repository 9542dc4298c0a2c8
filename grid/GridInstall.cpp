#include "GridInstall.h"

#include "EditMiniFilterForm.h"
#include "FormTemplates.h"
#include "VexlDBGrid.h"
#include "VexlListDlg.h"
#include "VexlSForm.h"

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
    TVexlDBCustomGrid::FilterCellEditor = [](TVexlDBCustomGrid *grid, const QString &caption, int dataType) {
        return OpenFilterCellEditor(grid->FilterGrid(), caption, dataType);
    };
}
