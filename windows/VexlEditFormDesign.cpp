// The run-time design of a data-entry form: the design table, the two design files read back on the
// form's first show, their application through the designer's design tool, and the commands that
// list, export and reset the form's configuration files.
#include "VexlEditFormDesign.h"
#include "VexlTabCtrl32.h"

#include "DbUtils.h"
#include "DesignToolHooks.h"
#include "DesignerHooks.h"
#include "FormsPalette.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "TextModules.h"
#include "Trace.h"
#include "VexlEditForm.h"
#include "VexlException.h"
#include "VexlActiveLabel.h"
#include "VexlGridServices.h"
#include "VexlSqlConnection.h"
#include "VexlTitleBar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTabWidget>

const std::array<TDesignFields, 30> DesignFieldList = {{
    {"Custom", TFieldType::Integer, 0},        {"Tip", TFieldType::Integer, 0},
    {"Tree", TFieldType::String, 30},          {"Name", TFieldType::String, 100},
    {"NULL", TFieldType::Integer, 0},          {"ParentName", TFieldType::String, 100},
    {"ParentOrig", TFieldType::String, 100},   {"Caption", TFieldType::String, 100},
    {"CaptionVisible", TFieldType::Boolean, 0}, {"Centered", TFieldType::Boolean, 0},
    {"Kind", TFieldType::SmallInt, 0},         {"TipBulina", TFieldType::SmallInt, 0},
    {"Color", TFieldType::Integer, 0},         {"ColorSec", TFieldType::Integer, 0},
    {"ParentColor", TFieldType::Boolean, 0},   {"Visible", TFieldType::Boolean, 0},
    {"Align", TFieldType::SmallInt, 0},        {"Left", TFieldType::SmallInt, 0},
    {"Top", TFieldType::SmallInt, 0},          {"Width", TFieldType::SmallInt, 0},
    {"Height", TFieldType::SmallInt, 0},       {"DataSource", TFieldType::String, 30},
    {"DataField", TFieldType::String, 30},     {"LookupSource", TFieldType::String, 30},
    {"LookupField", TFieldType::String, 30},   {"LookupDisplay", TFieldType::String, 30},
    {"TranslateValue", TFieldType::Boolean, 0}, {"Items", TFieldType::String, 100},
    {"Values", TFieldType::String, 100},       {"InvertDSState", TFieldType::Boolean, 0},
}};

namespace {
const QString TECfgEditorClass = QStringLiteral("TECfgEditor");

bool isCfgEditor(const QObject *form)
{
    return QLatin1String(form->metaObject()->className()) == TECfgEditorClass;
}

void designMessage(const QString &text)
{
    MessageDialog(text, InterfaceDesignCaption(), mtError, btn(mbOK), mbOK);
}

QString cannotRead(const QString &path, const QString &why)
{
    QString text = MLCtrl32 && MLCtrl32->contains(QStringLiteral("mlPgNuPotCiti"))
                       ? MLCtrl32->format(QStringLiteral("mlPgNuPotCiti"), {QDir::toNativeSeparators(path)})
                       : QStringLiteral("Nu pot citi ") + QDir::toNativeSeparators(path);
    if (!why.isEmpty())
        text += QLatin1Char('#') + why;
    return text;
}

// The control of a designer-table row, when it still lives on the form: the tables hold addresses,
// and a control freed since they were filled must not be touched.
QWidget *liveControl(TVexlDataSet *tbl, const QSet<QWidget *> &live)
{
    auto *w = reinterpret_cast<QWidget *>(quintptr(tbl->FieldByName(QStringLiteral("Control"))->AsLargeInt()));
    return live.contains(w) ? w : nullptr;
}

// The controls of a designer table by name, as a case-blind Locate on ControlName finds them: the
// first row in the table's order wins. Applying a design looks a name up for every row while rows are
// added to the same tables, and a scan per look-up made that quadratic. A row posted while the index
// lives is taken in; what it cannot follow (an edited or deleted row, another control under a name it
// holds, a change that fired no event) makes it read the table again at the next look-up.
class NamedControls {
public:
    explicit NamedControls(TVexlDataSet *tbl)
        : m_tbl(tbl), m_beforePost(tbl->BeforePost), m_afterPost(tbl->AfterPost), m_afterDelete(tbl->AfterDelete)
    {
        tbl->BeforePost = [this](TVexlDataSet *t) {
            m_inserting = t->State() == TDataSetState::dsInsert;
            if (m_beforePost)
                m_beforePost(t);
        };
        tbl->AfterPost = [this](TVexlDataSet *t) {
            posted(t);
            if (m_afterPost)
                m_afterPost(t);
        };
        tbl->AfterDelete = [this](TVexlDataSet *t) {
            m_built = false;
            if (m_afterDelete)
                m_afterDelete(t);
        };
    }
    ~NamedControls()
    {
        m_tbl->BeforePost = m_beforePost;
        m_tbl->AfterPost = m_afterPost;
        m_tbl->AfterDelete = m_afterDelete;
    }
    NamedControls(const NamedControls &) = delete;
    NamedControls &operator=(const NamedControls &) = delete;

    QWidget *find(const QString &name, const QSet<QWidget *> &live)
    {
        if (name.isEmpty())
            return nullptr;
        if (!m_built || m_tbl->RecordCount() != m_count)
            build();
        QWidget *w = m_byName.value(name.toCaseFolded());
        return live.contains(w) ? w : nullptr;
    }

private:
    QWidget *rowControl() const
    {
        return reinterpret_cast<QWidget *>(quintptr(m_tbl->FieldByName(QStringLiteral("Control"))->AsLargeInt()));
    }
    QString rowName() const { return m_tbl->FieldByName(QStringLiteral("ControlName"))->AsString(); }

    void build()
    {
        m_byName.clear();
        for (m_tbl->First(); !m_tbl->Eof(); m_tbl->Next()) {
            const QString key = rowName().toCaseFolded();
            if (!key.isEmpty() && !m_byName.contains(key))
                m_byName.insert(key, rowControl());
        }
        m_count = m_tbl->RecordCount();
        m_built = true;
    }

    void posted(TVexlDataSet *)
    {
        if (!m_built)
            return;
        if (!m_inserting) {
            m_built = false;
            return;
        }
        ++m_count;
        // The posted row is the current one; where it stands in the order matters only when the name
        // already belongs to another control.
        const QString key = rowName().toCaseFolded();
        if (key.isEmpty())
            return;
        const auto it = m_byName.constFind(key);
        if (it == m_byName.cend())
            m_byName.insert(key, rowControl());
        else if (it.value() != rowControl())
            m_built = false;
    }

    TVexlDataSet *m_tbl;
    TDataSetNotify m_beforePost, m_afterPost, m_afterDelete;
    QHash<QString, QWidget *> m_byName;
    int m_count = 0;
    bool m_built = false, m_inserting = false;
};

void showFirstPage(QWidget *tabControl)
{
    if (auto *tabs = qobject_cast<QTabWidget *>(tabControl))
        tabs->setCurrentIndex(0);
    else if (auto *own = qobject_cast<TVexlTabCtrl32 *>(tabControl))
        own->SetActivePageIndex(0);
}

// Appends every row of from to to, field by field by position.
void appendRows(TVexlDataSet &from, TVexlDataSet &to)
{
    from.First();
    while (!from.Eof()) {
        to.Append();
        for (int i = 0; i < from.FieldCount() && i < to.FieldCount(); ++i)
            to.Fields(i)->SetValue(from.Fields(i)->Value());
        to.Post();
        from.Next();
    }
}
} // namespace

QString InterfaceDesignCaption() { return QStringLiteral("Interface design"); }

QString ConfigFileName(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    n.replace(QStringLiteral(".."), QStringLiteral("__"));
    return n;
}

QString FirmDesignFileName(const QString &saveBase, const QString &firmShortName)
{
    return ConfigFolder + ConfigFileName(saveBase + QLatin1Char('_') + firmShortName + QStringLiteral(".fds"));
}

QString GeneralDesignFileName(const QString &saveBase)
{
    return ConfigFolder + ConfigFileName(saveBase + QStringLiteral("_All.fds"));
}

bool LoadDesignFile(const QString &path, TVexlMemTable &tbl, QString *error)
{
    TVexlDBEditForm::MakeTblDesign(tbl);
    TableFileData data;
    if (!ReadTableFile(path, data, error))
        return false;
    QVector<int> source(int(DesignFieldList.size()), -1);
    for (int i = 0; i < int(DesignFieldList.size()); ++i) {
        source[i] = data.fieldIndex(QLatin1String(DesignFieldList[i].N));
        if (source[i] < 0) {
            if (error)
                *error = QStringLiteral("lipseste campul %1").arg(QLatin1String(DesignFieldList[i].N));
            return false;
        }
    }
    try {
        for (const QVariantList &row : data.rows) {
            tbl.Append();
            for (int i = 0; i < int(DesignFieldList.size()); ++i)
                tbl.Fields(i)->SetValue(row.value(source[i]));
            tbl.Post();
        }
    } catch (const VexlException &e) {
        if (error)
            *error = e.message();
        TVexlDBEditForm::MakeTblDesign(tbl);
        return false;
    }
    tbl.First();
    return true;
}

// ---------------------------------------------------------------- TVexlDBEditForm

void TVexlDBEditForm::MakeTblDesign(TVexlMemTable &tbl)
{
    if (tbl.Active()) {
        tbl.SetIndexName(QString());
        tbl.Close();
    }
    tbl.FieldDefs.clear();
    for (const TDesignFields &f : DesignFieldList) {
        TFieldDef d;
        d.name = QLatin1String(f.N);
        d.type = f.T;
        d.size = f.S;
        tbl.FieldDefs << d;
    }
    tbl.CreateDataSet();
    tbl.SetIndexName(QString());
    tbl.IndexDefs.clear();
    // NameTip is searched case-blind (Locate with loCaseInsensitive); TreeTip walks the containers first.
    tbl.IndexDefs.append({QStringLiteral("NameTip"), QStringLiteral("Name;Tip"), false});
    tbl.IndexDefs.append({QStringLiteral("TreeTip"), QStringLiteral("Tree;Tip"), false});
    tbl.SetIndexName(QStringLiteral("TreeTip"));
}

void TVexlDBEditForm::ApplyDesignRows() { LoadDesignRows(); }

void TVexlDBEditForm::LoadDesignRows()
{
    const QString base = SaveName.isEmpty() ? SelfName + QLatin1Char('_') + QString::number(Tag()) : SaveName;
    DesignTblName = FirmDesignFileName(base, CurrentFirmShortName(MainConnection));
    DesignTblNameAll = GeneralDesignFileName(base);
    if (TestMode || DesignModeActive)
        return;
    UnreadableDesignFiles.clear();

    // A missing file is an empty design; one that cannot be read is reported, kept apart and left alone.
    const auto load = [this](const QString &path, TVexlMemTable &tbl) {
        if (!QFileInfo::exists(path)) {
            MakeTblDesign(tbl);
            return false;
        }
        QString why;
        if (LoadDesignFile(path, tbl, &why))
            return true;
        UnreadableDesignFiles << path;
        TraceLine(QStringLiteral(" Design: ") + path + QStringLiteral(" - ") + why);
        designMessage(cannotRead(path, why));
        return false;
    };

    if (!isCfgEditor(this)) {
        load(DesignTblNameAll, *DesignTbl);
        if (load(DesignTblName, *DesignTblAll)) {
            // The firm's rows come after the general ones, so with the same path they are applied last.
            appendRows(*DesignTblAll, *DesignTbl);
            DesignTbl->First();
        }
    } else {
        // The configuration editor keeps its designs per firm: rows of the controls on PMaster that the
        // general file still holds move to the firm's file once.
        load(DesignTblNameAll, *DesignTblAll);
        // A firm file that exists but cannot be read is never written over.
        TVexlMemTable probe;
        const bool firmWritable = !QFileInfo::exists(DesignTblName) || LoadDesignFile(DesignTblName, probe, nullptr);
        if (!DesignTblAll->IsEmpty() && firmWritable) {
            QWidget *master = nullptr;
            for (QWidget *w : findChildren<QWidget *>())
                if (w->objectName().compare(QLatin1String("PMaster"), Qt::CaseInsensitive) == 0) {
                    master = w;
                    break;
                }
            int onMaster = 0;
            bool missing = false;
            for (DesignTblAll->First(); !DesignTblAll->Eof() && !missing; DesignTblAll->Next()) {
                if (DesignTblAll->FieldByName(QStringLiteral("ParentName"))->AsString() != QLatin1String("PMaster"))
                    continue;
                ++onMaster;
                const QString name = DesignTblAll->FieldByName(QStringLiteral("Name"))->AsString();
                bool found = false;
                if (master)
                    for (QObject *c : master->children())
                        if (c->isWidgetType() && c->objectName().compare(name, Qt::CaseInsensitive) == 0)
                            found = true;
                missing = !found;
            }
            if (onMaster > 0 && !missing) {
                QString why;
                // The general rows go only once the firm file holds them.
                if (DesignTblAll->SaveToFile(DesignTblName, &why)) {
                    DesignTblAll->EmptyDataSet();
                    if (!DesignTblAll->SaveToFile(DesignTblNameAll, &why))
                        TraceLine(QStringLiteral(" Design: ") + DesignTblNameAll + QStringLiteral(" - ") + why);
                } else {
                    TraceLine(QStringLiteral(" Design: ") + DesignTblName + QStringLiteral(" - ") + why);
                }
            }
        }
        load(DesignTblName, *DesignTbl);
    }
    MakeTblDesign(*OrigDesignTbl);
    ExecDesign();
}

void TVexlDBEditForm::ExecDesign()
{
    IsTECfgEditor = isCfgEditor(this);
    if (!DesignTbl->Active())
        MakeTblDesign(*DesignTbl);
    if (!OrigDesignTbl->Active())
        MakeTblDesign(*OrigDesignTbl);
    TDesignToolArgs args;
    args.SourceForm = this;
    args.ControlsTbl = ControlsTbl.get();
    args.SourceTbl = DesignTbl.get();
    args.DestinationTbl = OrigDesignTbl.get();
    args.LoadingFromDisk = true;
    std::unique_ptr<IVexlDesignTool> tool = CreateDesignTool(args);
    if (!tool) {
        // Without the designer the rows cannot be applied: the form keeps its declared look.
        if (!DesignTbl->IsEmpty())
            TraceLine(QStringLiteral(" Design: ") + objectName() + QStringLiteral(" - no design tool"));
        return;
    }

    QSet<QWidget *> live;
    live.insert(this);
    for (QWidget *w : findChildren<QWidget *>())
        live.insert(w);

    // The controls that design rows may address: no chrome, no tab sheets, nothing hidden.
    ControlsTbl->First();
    while (!ControlsTbl->Eof()) {
        try {
            QWidget *w = liveControl(ControlsTbl.get(), live);
            if (!w || (w != this && (w == TitleBar() || w == LabelInfo() ||
                                     w->objectName() == QLatin1String("FmtLabelInfo1") ||
                                     w->objectName() == QLatin1String("VexlTitleBar1") || w->inherits("TVexlTabSheet") ||
                                     w->isHidden()))) {
                ControlsTbl->Delete();
                continue;
            }
            if (ControlsTbl->FieldByName(QStringLiteral("Visible"))->AsInteger() == 0) {
                ControlsTbl->Edit();
                ControlsTbl->FieldByName(QStringLiteral("Visible"))->SetValue(1);
                ControlsTbl->Post();
            }
            ControlsTbl->Next();
        } catch (...) {
            QApplication::beep();
            try {
                if (ControlsTbl->State() != TDataSetState::dsBrowse)
                    ControlsTbl->Cancel();
                ControlsTbl->Delete();
            } catch (...) {
                ControlsTbl->Next();
            }
        }
    }

    DesignTbl->SetIndexName(QStringLiteral("TreeTip"));
    NamedControls parents(ParentsTbl.get()), controls(ControlsTbl.get());
    const auto rowText = [this](const char *field) { return DesignTbl->FieldByName(QLatin1String(field))->AsString(); };
    const auto rowInt = [this](const char *field) { return DesignTbl->FieldByName(QLatin1String(field))->AsInteger(); };
    const int count = DesignTbl->RecordCount();

    // Pass 1: panels, tab controls and tab sheets, so that the other controls find their parents.
    for (int rec = 1; rec <= count; ++rec) {
        DesignTbl->SetRecNo(rec);
        const int kind = rowInt("Tip");
        if (!IsDesignContainerKind(kind))
            continue;
        const QString name = rowText("Name"), parentName = rowText("ParentName");
        QWidget *parent = parents.find(parentName, live);
        if (!parent) {
            designMessage(QStringLiteral("Parent not found!#[") + parentName + QLatin1Char(']'));
            continue;
        }
        if (rowInt("Custom") == 1) {
            Customizable = true;
            QWidget *control = nullptr;
            try {
                control = tool->NewControl(kind, parent);
                if (!control)
                    continue;
                control->setObjectName(name);
                DesignTbl->SetRecNo(rec);
                tool->InitControl(kind, control);
            } catch (...) {
                delete control; // a container that could not be made as designed is not kept
                continue;
            }
            live.insert(control);
            const int visible = kind == dkTabSheet ? 1 : (control->isHidden() ? 0 : 1);
            AppendControlsRow(ParentsTbl.get(), control, name, 1, visible, parent);
            if (kind == dkPaintedPanel)
                AppendControlsRow(ControlsTbl.get(), control, name, 1, visible, parent);
            if (kind == dkTabSheet)
                showFirstPage(parent);
        } else if (QWidget *container = parents.find(name, live)) {
            try {
                DesignTbl->SetRecNo(rec);
                tool->InitControl(kind, container);
            } catch (...) {
                // a declared container keeps its look
            }
        }
    }

    // Pass 2: every other row, in path order.
    for (int rec = 1; rec <= count; ++rec) {
        DesignTbl->SetRecNo(rec);
        const int kind = rowInt("Tip");
        if (IsDesignContainerKind(kind))
            continue;
        const int custom = rowInt("Custom");
        const QString name = rowText("Name"), parentName = rowText("ParentName");
        QWidget *control = nullptr;
        bool created = false;
        if (custom != 0) {
            if (QWidget *parent = parents.find(parentName, live)) {
                Customizable = true;
                if (IsDesignCreatableKind(kind)) {
                    try {
                        control = tool->NewControl(kind, parent);
                    } catch (...) {
                        control = nullptr;
                    }
                    if (control) {
                        created = true;
                        control->setObjectName(name);
                        live.insert(control);
                        if (kind == dkDBGrid)
                            CustomGrids.append(control);
                    }
                }
            }
        } else {
            control = kind == dkForm ? this : controls.find(name, live);
        }
        if (!control) {
            if (custom == 1)
                designMessage(QStringLiteral("Control not found!#[") + name + QLatin1Char(']'));
            continue;
        }
        try {
            if (IsTECfgEditor && control != this)
                if (QWidget *parent = parents.find(parentName, live)) {
                    Customizable = true;
                    if (control->parentWidget() != parent) {
                        const bool hidden = control->isHidden();
                        control->setParent(parent);
                        control->setHidden(hidden);
                    }
                }
            DesignTbl->SetRecNo(rec);
            tool->InitControl(kind, control);
            if (created && kind == dkDBGrid)
                tool->CreateGridColums(control);
            control->update();
        } catch (...) {
            // A control made for this row goes; a declared one (or the form) stays as it is.
            if (created) {
                CustomGrids.removeAll(control);
                live.remove(control);
                delete control;
            }
        }
    }
    DesignTbl->First();
}

// ---------------------------------------------------------------- configuration files

QStringList TVexlDBEditForm::getDesignFileList()
{
    QStringList list;
    list << ConfigFileName(SaveName) << QFileInfo(DesignTblName).fileName() << QFileInfo(DesignTblNameAll).fileName();
    const QObjectList all = findChildren<QObject *>();
    for (int i = all.size() - 1; i >= 0; --i)
        if (auto *grid = dynamic_cast<IVexlFormGrid *>(all[i])) {
            const QString name = grid->ConfigSaveName();
            if (!name.isEmpty())
                list << ConfigFileName(name);
        }
    return list;
}

QStringList TVexlDBEditForm::ChooseConfig()
{
    const QStringList files = getDesignFileList();
    QList<TChooseItem> items;
    QStringList names;
    for (int i = 0; i < files.size(); ++i) {
        if (files[i].isEmpty() || !QFileInfo(ConfigFolder + files[i]).isFile())
            continue;
        const char *label = i == 0 ? "Info General" : i == 1 ? "Design firma" : i == 2 ? "Design general" : "Grila";
        items.append({QLatin1String(label) + QStringLiteral(" ( ") + files[i] + QStringLiteral(" )"), true});
        names << files[i];
    }
    QStringList chosen;
    if (items.isEmpty() || !ExecuteChooseForm(QStringLiteral("Configurari macheta"), items))
        return chosen;
    for (const TChooseItem &item : items)
        if (item.Checked) {
            // The file name is the text between "( " and " )".
            const int a = item.Text.indexOf(QStringLiteral("( "));
            const int b = item.Text.lastIndexOf(QStringLiteral(" )"));
            if (a >= 0 && b > a)
                chosen << item.Text.mid(a + 2, b - a - 2);
        }
    return chosen;
}

void TVexlDBEditForm::ExportConfig(const QStringList &aList)
{
    WriteLayout();
    for (const QString &name : aList) {
        try {
            StoreConfigFileOnServer(ConfigFileName(name), 0, CurrentModule, MainConnection);
        } catch (...) {
            // one file that could not be stored does not stop the others
        }
    }
}

void TVexlDBEditForm::ResetColors()
{
    const QStringList chosen = ChooseConfig();
    if (chosen.isEmpty())
        return;
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            SaveFormsPaletteColor(r, c, DefaultFormsPalette[r - 1][c - 1]);
    for (const QString &name : chosen) {
        const QString path = ConfigFolder + ConfigFileName(name);
        if (QFileInfo(path).isFile() && !QFile::remove(path))
            TraceLine(QStringLiteral(" Design: ") + path + QStringLiteral(" - not deleted"));
    }
    SetColor(OldFrmColor());
    // One less, so that the colour counts as changed at the next save.
    SetOldFrmColor(Color() - 1);
    resize(width() + 1, height());
    MesajReload();
    if (GetFieldDictionary)
        GetFieldDictionary(true);
}

void TVexlDBEditForm::MesajReload()
{
    MessageDialog(QStringLiteral("``##Reincarca macheta pentru a vedea modificarile!##"), InterfaceDesignCaption(),
                  mtInformation, btn(mbOK), mbOK);
}

void TVexlDBEditForm::SwitchHideMode() { RunDesignForm(this); }
