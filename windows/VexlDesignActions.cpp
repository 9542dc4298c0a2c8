#include "VexlDesignActions.h"
#include "DesignMarks.h"

#include "ControlHelpers.h"
#include "DbUtils.h"
#include "DocValidation.h"
#include "DesignToolHooks.h"
#include "MessageDialog.h"
#include "VexlDBButtons.h"
#include "VexlDBLookup.h"
#include "VexlDBMasterTable.h"
#include "VexlEditForm.h"
#include "VexlException.h"
#include "VexlSqlOnGrid.h"

#include <QAction>
#include <QMenu>

int DesignActionNumber(const QObject *control)
{
    if (auto *lookup = dynamic_cast<const IVexlDesignLookup *>(control))
        return lookup->ActionNumber();
    if (auto *lookup = qobject_cast<const TVexlDBLookup *>(control))
        return lookup->ImageIndex;
    if (auto *button = qobject_cast<const TVexlDBGlassButton *>(control))
        return button->ImageIndex;
    return 0;
}

TVexlDataSet *DesignExtensionTable(const QObject *table)
{
    return table ? TblExtensieOf(table) : nullptr;
}

namespace {
// Depth first: the first leaf whose Tag + 10000 is n.
QAction *findCommand(QMenu *menu, int n)
{
    for (QAction *a : menu->actions()) {
        if (QMenu *sub = a->menu()) {
            if (QAction *found = findCommand(sub, n))
                return found;
        } else if (!a->isSeparator() && WidgetTag(a) + 10000 == n) {
            return a;
        }
    }
    return nullptr;
}

// The framework's lookup button as the import sees it.
class TDBLookupAdapter : public IVexlDesignLookup {
public:
    explicit TDBLookupAdapter(TVexlDBLookup *lookup) : l(lookup) {}
    TVexlDataSource *LookupDataSource() const override { return l->GetDataSource(); }
    QString LookupDataField() const override { return l->GetDataField(); }
    bool HasLookupSource() const override { return l->GetLookupSource() != nullptr; }
    qint64 KeyValue() const override { return l->KeyValue(); }
    void SetKeyValue(qint64 value) override { l->SetKeyValue(value); }
    // Failures pass on to the import's caller.
    void LookupClick() override { l->DoClick(); }
    int ViewResult() const override { return l->ViewResult; }
    QString LookupText() const override { return l->Text(); }
    std::function<void()> OnClickHandler() const override { return l->OnClick; }
    void SetOnClickHandler(std::function<void()> handler) override { l->OnClick = std::move(handler); }
    int ActionNumber() const override { return l->ImageIndex; }

private:
    TVexlDBLookup *l;
};

bool isEditing(TVexlDataSet *ds)
{
    return ds && (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert);
}
} // namespace

void TVexlDBEditForm::Design_SetPopupDocs(QMenu *aPopupDocs)
{
    PopupDocs = aPopupDocs;
    if (aPopupDocs)
        NumberMenuCaptions(aPopupDocs);
}

void TVexlDBEditForm::Design_GlassButtonClick(QObject *sender)
{
    const int n = DesignActionNumber(sender);
    TVexlDataSet *master = MainSource() ? MainSource()->DataSet() : nullptr;
    if (n <= 10000) {
        ShowDesignSQLResult(master, n);
        return;
    }
    // Document commands only while the document is not being edited.
    if (!PopupDocs || isEditing(master))
        return;
    if (QAction *command = findCommand(PopupDocs, n))
        command->trigger();
}

void TVexlDBEditForm::Design_LookupComeback(QObject *sender)
{
    const int n = DesignActionNumber(sender);
    if (n <= 0)
        return;
    TVexlDataSet *master = MainSource() ? MainSource()->DataSet() : nullptr;
    QString title;
    std::unique_ptr<TVexlDataSet> rows(CursorFromDesignSQL(master, n, title));
    if (!rows || !rows->Active() || rows->IsEmpty())
        return;
    QString text;
    if (auto *lookup = dynamic_cast<IVexlDesignLookup *>(sender))
        text = lookup->LookupText();
    else if (auto *lookup = qobject_cast<TVexlDBLookup *>(sender))
        text = lookup->Text();
    if (MessageDialog(QStringLiteral("Import linii ") + text + QStringLiteral(" pe acest document.#Continui?"), title,
                      mtWarning, mbYesNo, mbNo) == mrYes)
        ExecuteImport(rows.get());
}

void TVexlDBEditForm::ExecuteImport(TVexlDataSet *info)
{
    if (!info || !info->Active() || info->IsEmpty())
        return;
    auto *master = MainSource() ? qobject_cast<TVexlDBMasterTable *>(MainSource()->DataSet()) : nullptr;
    if (!master || !master->MainDetail)
        return;
    if (info->FieldCount() > 1001)
        throw ERangeError(QStringLiteral("Range check error"));
    TVexlDataSet *lines = master->MainDetail;
    TVexlDataSet *linesExt = DesignExtensionTable(lines);
    QVector<bool> copied(info->FieldCount(), false);

    // Lines: one per row that has at least one column of a line field.
    for (info->First(); !info->Eof(); info->Next()) {
        bool appended = false;
        for (int c = 0; c < info->FieldCount(); ++c) {
            TVexlField *from = info->Fields(c);
            TVexlDataSet *target = lines;
            TVexlField *to = lines->FindField(from->FieldName());
            if (!to && linesExt) {
                target = linesExt;
                to = linesExt->FindField(from->FieldName());
            }
            if (!to)
                continue;
            if (!appended) {
                lines->Append();
                appended = true;
            }
            EnsureEditState(target);
            to->SetValue(from->Value());
            copied[c] = true;
        }
        if (appended)
            Design_AfterLinieImportata();
    }

    // Header: the other columns of the first row, through the field's lookup when it has one.
    info->First();
    TVexlDataSet *masterExt = DesignExtensionTable(master);
    for (int c = 0; c < info->FieldCount(); ++c) {
        if (copied[c])
            continue;
        TVexlField *from = info->Fields(c);
        const QString name = from->FieldName().toUpper();
        if (TVexlField *to = master->FindField(name)) {
            IVexlDesignLookup *lookup = nullptr;
            std::unique_ptr<TDBLookupAdapter> adapter;
            for (QObject *o : findChildren<QObject *>()) {
                auto *l = dynamic_cast<IVexlDesignLookup *>(o);
                if (!l)
                    if (auto *dbLookup = qobject_cast<TVexlDBLookup *>(o)) {
                        adapter = std::make_unique<TDBLookupAdapter>(dbLookup);
                        l = adapter.get();
                    }
                if (l && l->LookupDataSource() == MainSource() && l->LookupDataField().toUpper() == name) {
                    lookup = l;
                    break;
                }
            }
            if (lookup) {
                if (const auto onClick = lookup->OnClickHandler())
                    onClick();
            }
            if (lookup && lookup->HasLookupSource()) {
                const qint64 oldCode = lookup->KeyValue();
                lookup->SetKeyValue(from->AsLargeInt());
                const std::function<void()> onClick = lookup->OnClickHandler();
                lookup->SetOnClickHandler(nullptr);
                try {
                    lookup->LookupClick();
                    if (lookup->ViewResult() != mrOk)
                        lookup->SetKeyValue(oldCode);
                } catch (...) {
                    lookup->SetOnClickHandler(onClick);
                    throw;
                }
                lookup->SetOnClickHandler(onClick);
            } else {
                to->SetValue(from->Value());
            }
        } else if (TVexlField *ext = masterExt ? masterExt->FindField(name) : nullptr) {
            ext->SetValue(from->Value());
        }
    }
}
