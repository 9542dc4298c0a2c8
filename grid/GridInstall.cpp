/*
 * Binds callbacks from the grid module into static hooks, so a caller that wants a list, filter,
 * column or designer dialog needs no more than the hook's signature. InstallGrid assigns the hooks
 * and runs the other installers; the helpers above it are the two callbacks too long to write
 * inline.
 */
#include "GridInstall.h"

#include "ChooseForm.h"
#include "EditMiniFilterForm.h"
#include "FormTemplates.h"
#include "FrmSelCol.h"
#include "FrmViewCols.h"
#include "Recorder.h"
#include "VexlAccelPanel.h"
#include "VexlDBGrid.h"
#include "VexlEditorDBGrid.h"
#include "VexlListDlg.h"
#include "VexlPaletteDBGrid.h"
#include "VexlResultGrid.h"
#include "VexlSForm.h"
#include "VexlSFormExt.h"

#include <QFont>

namespace {
// Returns an index into request.Items, or the dialog's negative result unchanged.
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
    // With Items "B", "A" shown sorted as "A", "B", row 0 gives the text "A" and so index 1. Equal
    // texts give the index of the first one.
    return request.Items.indexOf(text);
}
// A column title control of a data grid stands on the grid's viewport, named "B_" + the grid's name +
// "_" + the field: the recorder names the form that holds the grid for it.
QWidget *gridTitleForm(const QObject *control)
{
    auto *w = qobject_cast<const QWidget *>(control);
    QWidget *viewport = w ? w->parentWidget() : nullptr;
    auto *grid = viewport ? qobject_cast<TVexlDBCustomGrid *>(viewport->parentWidget()) : nullptr;
    // The parent is compared with the viewport because a grid can have other child widgets, and
    // what stands on those is not a column title.
    if (!grid || grid->viewport() != viewport ||
        !w->objectName().startsWith(QStringLiteral("B_") + grid->objectName() + QLatin1Char('_')))
        return nullptr;
    return grid->window();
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
    InstallEditorGrid();
    InstallPaletteGrid();
    SetRecorderGridTitleHook(gridTitleForm);
}
