// Saving a design: the snapshot of the form as built, taken when the surface opens, and the save
// that keeps the rows differing from it (and those of added controls) in the general and the firm's
// design files.
#include "DesignSurface.h"

#include "DesignCnst.h"
#include "DesignTool.h"
#include "MessageDialog.h"
#include "Trace.h"
#include "VexlEditFormDesign.h"
#include "VexlException.h"
#include "VexlSqlConnection.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <optional>

namespace {
const QString NameTip = QStringLiteral("Name;Tip");

bool locateNameTip(TVexlMemTable &tbl, const QString &name, const QVariant &tip)
{
    return tbl.Locate(NameTip, {name, tip}, loCaseInsensitive);
}

void copyRow(TVexlMemTable &from, TVexlMemTable &to)
{
    to.Append();
    for (int i = 0; i < from.FieldCount() && i < to.FieldCount(); ++i)
        to.Fields(i)->SetValue(from.Fields(i)->Value());
    to.Post();
}

// A design file that could not be read when the form was shown is kept under another name before
// anything is written there.
void setAsideUnreadable(const QStringList &unreadable, const QString &path)
{
    if (!unreadable.contains(path) || !QFileInfo::exists(path))
        return;
    const QString aside = path + QStringLiteral(".unreadable-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    if (!QFile::rename(path, aside))
        throw VexlException(QStringLiteral("Nu pot pastra ") + path);
    TraceLine(QStringLiteral(" Design: ") + path + QStringLiteral(" -> ") + aside);
}

// A design table keeps no order while rows are changed one by one (each would sort it again);
// its order comes back before it is read in order or written.
class Unordered {
public:
    explicit Unordered(TVexlMemTable &t) : m_t(t), m_index(t.IndexName()) { m_t.SetIndexName(QString()); }
    ~Unordered() { m_t.SetIndexName(m_index); }
    Unordered(const Unordered &) = delete;
    Unordered &operator=(const Unordered &) = delete;

private:
    TVexlMemTable &m_t;
    QString m_index;
};

void writeDesign(TVexlMemTable &tbl, const QString &path)
{
    QString why;
    if (!tbl.SaveToFile(path, &why))
        throw VexlException(QStringLiteral("Nu pot scrie ") + path + (why.isEmpty() ? QString() : QLatin1Char('#') + why));
}
} // namespace

void TDesignForm::CollectDesign(bool Snapshot)
{
    TVexlMemTable &dest = Snapshot ? *OrigDesignTbl : *DesignTbl;
    MakeTblDesign(dest);
    // The rows stay in the order the controls are read: the save finds them by name and writes them
    // through tables of their own order, so sorting them here would be work thrown away.
    dest.SetIndexName(QString());
    {
        TDesignTool tool(this, ControlsTbl.get(), nullptr, &dest, false);
        tool.CollectForm();
    }
    if (!Snapshot || !SourceFrm || !SourceFrm->OrigDesignTbl || !SourceFrm->OrigDesignTbl->Active())
        return;
    // Properties that a design applied earlier changed: the snapshot takes the form's built values.
    TVexlMemTable &live = *SourceFrm->OrigDesignTbl;
    for (live.First(); !live.Eof(); live.Next()) {
        if (!locateNameTip(dest, live.Fields(dfName)->AsString(), live.Fields(dfTip)->Value()))
            continue;
        const int custom = live.Fields(dfCustom)->AsInteger();
        dest.Edit();
        dest.Fields(dfCustom)->SetValue(custom);
        if (custom == 0) {
            const int mask = live.Fields(dfNULL)->AsInteger();
            dest.Fields(dfNULL)->SetValue(mask);
            for (int j = DesignFirstProperty; j <= DesignLastProperty; ++j)
                if (mask & DesignNullBit(j))
                    dest.Fields(j)->SetValue(live.Fields(j)->Value());
        }
        dest.Post();
    }
    dest.First();
}

void TDesignForm::BSaveClick()
{
    CollectDesign(false);
    if (!IsEditorExtensii && TipDoc != 0 && OnSaveActions)
        OnSaveActions();

    // Keep only what differs from the form as built; added controls are kept whole. The snapshot's
    // rows by name (case-blind) and kind, looked up once.
    QHash<QPair<QString, int>, int> snapshot;
    for (int rec = OrigDesignTbl->RecordCount(); rec >= 1; --rec) {
        OrigDesignTbl->SetRecNo(rec);
        snapshot.insert({OrigDesignTbl->Fields(dfName)->AsString().toUpper(), OrigDesignTbl->Fields(dfTip)->AsInteger()},
                        rec);
    }
    TVexlMemTable &rows = *DesignTbl;
    std::optional<Unordered> unordered(std::in_place, rows);
    rows.First();
    while (!rows.Eof()) {
        if (rows.Fields(dfCustom)->AsInteger() == 1) {
            rows.Next();
            continue;
        }
        const QString name = rows.Fields(dfName)->AsString();
        const int rec = snapshot.value({name.toUpper(), rows.Fields(dfTip)->AsInteger()}, 0);
        if (rec == 0) {
            MessageDialog(QLatin1Char('[') + name + QStringLiteral("]##Original record not found!"),
                          InterfaceDesignCaption(), mtError, btn(mbOK), mbOK);
            rows.Next();
            continue;
        }
        OrigDesignTbl->SetRecNo(rec);
        int mask = 0;
        for (int j = DesignFirstProperty; j <= DesignLastProperty; ++j)
            if (rows.Fields(j)->Value() != OrigDesignTbl->Fields(j)->Value())
                mask |= DesignNullBit(j);
        if (mask == 0) {
            rows.Delete();
            continue;
        }
        rows.Edit();
        rows.Fields(dfNULL)->SetValue(mask);
        rows.Post();
        rows.Next();
    }

    unordered.reset();

    // Declared controls go to the file for all firms, added ones (and the extension editor's) to the firm's.
    MakeTblDesign(*DesignTblAll);
    TVexlMemTable firm;
    MakeTblDesign(firm);
    {
        Unordered general(*DesignTblAll), own(firm);
        for (rows.First(); !rows.Eof(); rows.Next())
            copyRow(rows, rows.Fields(dfCustom)->AsInteger() == 0 && !IsEditorExtensii ? *DesignTblAll : firm);
    }

    QString firmPath = SourceFrm ? SourceFrm->DesignTblName : QString();
    QString allPath = SourceFrm ? SourceFrm->DesignTblNameAll : QString();
    if ((firmPath.isEmpty() || allPath.isEmpty()) && SourceFrm) {
        // The names the form reads its design from when it is shown.
        const QString base = SourceFrm->SaveName.isEmpty()
                                 ? SourceFrm->SelfName + QLatin1Char('_') + QString::number(SourceFrm->Tag())
                                 : SourceFrm->SaveName;
        firmPath = FirmDesignFileName(base, CurrentFirmShortName(MainConnection));
        allPath = GeneralDesignFileName(base);
    }
    const QStringList unreadable = SourceFrm ? SourceFrm->UnreadableDesignFiles : QStringList();
    setAsideUnreadable(unreadable, firmPath);
    setAsideUnreadable(unreadable, allPath);
    if (!rows.IsEmpty()) {
        writeDesign(firm, firmPath);
    } else if (QFileInfo::exists(firmPath) && !QFile::remove(firmPath)) {
        throw VexlException(QStringLiteral("Nu pot sterge ") + firmPath);
    }
    writeDesign(*DesignTblAll, allPath);
    if (SourceFrm) {
        SourceFrm->UnreadableDesignFiles.removeAll(firmPath);
        SourceFrm->UnreadableDesignFiles.removeAll(allPath);
    }
    Modificat = true;
}
