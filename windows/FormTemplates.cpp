#include "FormTemplates.h"

#include "MessageDialog.h"
#include "ProgramFolder.h"
#include "SettingsFiles.h"
#include "TextModules.h"
#include "Trace.h"
#include "VexlActiveControls.h"
#include "VexlActiveLabel.h"
#include "VexlDBControls.h"
#include "VexlDBLookup.h"
#include "VexlForms.h"
#include "VexlGridServices.h"
#include "VexlTabCtrl32.h"
#include "WizardRecordsEditor.h"
#include "WizardReplay.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

QString AccelFolderPrefix;

namespace WizardHooks {
std::function<QObject *(QWidget *form)> MakeAccelPanel;
std::function<int(const TListRequest &request)> ChooseFromList;
std::function<int(bool before, QString &folder, QString &name)> RunRecordsEditor;
} // namespace WizardHooks

int WizardChooseFromList(const WizardHooks::TListRequest &request)
{
    if (!WizardHooks::ChooseFromList) {
        TraceLine(QStringLiteral("Wizard: no list dialog, nothing chosen"));
        return -1;
    }
    return WizardHooks::ChooseFromList(request);
}

int RunWizardRecordsEditor(bool before, QString &folder, QString &name)
{
    if (WizardHooks::RunRecordsEditor)
        return WizardHooks::RunRecordsEditor(before, folder, name);
    return TVexlMemoEditFrm::Execute(before, folder, name);
}

QString CaptionLetters(const QString &caption)
{
    QString out;
    for (QChar c : caption)
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            out += c;
    return out;
}

QString AccelTemplateFolder(const QWidget *form)
{
    QString path = ProgramFolder() + QStringLiteral("/Accel/");
    if (!AccelFolderPrefix.isEmpty()) {
        QString prefix = AccelFolderPrefix;
        prefix.replace(QLatin1Char('\\'), QLatin1Char('/'));
        path += prefix;
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
    }
    if (form) {
        // A framework form's caption is its title bar's; other widgets have their window title.
        const auto *vexlForm = qobject_cast<const TVexlForm *>(form);
        const QString caption = vexlForm ? vexlForm->Caption() : form->windowTitle();
        path += form->objectName() + QLatin1Char('_') + CaptionLetters(caption) + QLatin1Char('/');
    }
    return path;
}

QString SafeTemplateName(const QString &name)
{
    QString s = name;
    for (const QChar c : {QChar(u'/'), QChar(u'\\'), QChar(u':'), QChar(0)})
        s.remove(c);
    s = s.trimmed();
    while (s.startsWith(QLatin1Char('.')))
        s.remove(0, 1);
    return s;
}

void MakeTemplateStructure(TVexlMemTable &table)
{
    table.Close();
    table.FieldDefs = {
        {QStringLiteral("Order"), TFieldType::Integer},     {QStringLiteral("Name"), TFieldType::String, 100},
        {QStringLiteral("Type"), TFieldType::Integer},      {QStringLiteral("Label"), TFieldType::String, 50},
        {QStringLiteral("Value"), TFieldType::String, 100}, {QStringLiteral("IsDefault"), TFieldType::Integer},
        {QStringLiteral("IsModify"), TFieldType::Integer},
    };
    table.SetStore(nullptr);
    table.IndexDefs = {{QStringLiteral("Order"), QStringLiteral("Order"), false}};
    table.CreateDataSet();
    table.SetIndexName(QStringLiteral("Order"));
}

QStringList TemplateKindNames()
{
    return {QStringLiteral("Action"),   QStringLiteral("Button"),   QStringLiteral("LookupBtn"),
            QStringLiteral("Grid"),     QStringLiteral("Edit"),     QStringLiteral("CheckBox"),
            QStringLiteral("RadioButton"), QStringLiteral("ComboBox"), QStringLiteral("TabControl")};
}

// ---------------------------------------------------------------- steps

namespace {

bool isEdit(const QObject *c)
{
    return qobject_cast<const QLineEdit *>(c) || qobject_cast<const QAbstractSpinBox *>(c) ||
           qobject_cast<const QPlainTextEdit *>(c) || qobject_cast<const QTextEdit *>(c);
}

bool isButton(const QObject *c)
{
    return qobject_cast<const QPushButton *>(c) || qobject_cast<const QToolButton *>(c);
}

bool isGrid(const QObject *c)
{
    return c->inherits("TVexlDBCustomGrid") || dynamic_cast<const IVexlFormGrid *>(c);
}

bool isTab(const QObject *c)
{
    return qobject_cast<const TVexlTabCtrl32 *>(c) || qobject_cast<const QTabWidget *>(c) || qobject_cast<const QTabBar *>(c);
}

bool isPasswordEdit(const QObject *c)
{
    const auto *e = qobject_cast<const QLineEdit *>(c);
    return e && e->echoMode() != QLineEdit::Normal;
}

// The text a control shows as its own: a button's or lookup's caption, a check box's text, a radio
// group's title, a combo's current text.
QString controlText(const QObject *c)
{
    if (const auto *b = qobject_cast<const QAbstractButton *>(c))
        return b->text();
    if (const auto *g = qobject_cast<const QGroupBox *>(c))
        return g->title();
    if (const auto *combo = qobject_cast<const QComboBox *>(c))
        return combo->currentText();
    if (const auto *w = qobject_cast<const QWidget *>(c))
        return w->windowTitle();
    return QString();
}

// The caption of the label attached to a data-aware control.
QString attachedLabel(const QObject *c)
{
    if (!dynamic_cast<const TVexlDBFieldControl *>(c))
        return QString();
    if (const auto *link = dynamic_cast<const TVexlLabelLink *>(c))
        if (link->AssocLabel())
            return link->AssocLabel()->Caption();
    return QString();
}

QString editText(const QObject *c)
{
    if (const auto *e = qobject_cast<const QLineEdit *>(c))
        return e->text();
    if (const auto *s = qobject_cast<const QAbstractSpinBox *>(c))
        return s->text();
    if (const auto *m = qobject_cast<const QPlainTextEdit *>(c))
        return m->toPlainText();
    if (const auto *t = qobject_cast<const QTextEdit *>(c))
        return t->toPlainText();
    return QString();
}

// A radio group's or combo box's value. A data-aware one stands for its field, so the field's text is
// kept (playback writes it back into the field); a plain one keeps its item index.
QString choiceValue(const QObject *c)
{
    if (const auto *bound = dynamic_cast<const TVexlDBFieldControl *>(c))
        if (const TVexlField *f = bound->Field())
            return f->IsNull() ? QString() : f->AsString();
    if (const auto *group = qobject_cast<const TVexlCustomRadioGroup *>(c))
        return QString::number(group->ItemIndex());
    if (const auto *combo = qobject_cast<const QComboBox *>(c))
        return QString::number(combo->currentIndex());
    return QString();
}

bool isChecked(const QObject *c)
{
    if (const auto *box = qobject_cast<const TVexlCustomCheckBox *>(c))
        return box->Checked();
    const auto *cb = qobject_cast<const QCheckBox *>(c);
    return cb && cb->isChecked();
}

QString currentValue(const QObject *c, recType kind)
{
    switch (kind) {
    case recEdit: return editText(c);
    case recCheckbox: return isChecked(c) ? QStringLiteral("1") : QStringLiteral("0");
    case recRadio:
    case recCombobox: return choiceValue(c);
    default: return QString();
    }
}

// The name of the page a tab control shows (a plain tab bar has only its tab's text).
QString activePageName(const QObject *c)
{
    if (const auto *ctrl = qobject_cast<const TVexlTabCtrl32 *>(c))
        return ctrl->ActivePage() ? ctrl->ActivePage()->objectName() : QString();
    if (const auto *tabs = qobject_cast<const QTabWidget *>(c))
        return tabs->currentWidget() ? tabs->currentWidget()->objectName() : QString();
    if (const auto *bar = qobject_cast<const QTabBar *>(c))
        return bar->tabText(bar->currentIndex());
    return QString();
}

// A lookup's current code as text.
QString lookupCode(const QObject *c)
{
    const auto *lookup = qobject_cast<const TVexlDBLookup *>(c);
    return lookup ? QString::number(lookup->KeyValue()) : QString();
}

QObject *findOwned(QObject *owner, const QString &name)
{
    if (!owner || name.isEmpty())
        return nullptr;
    for (QObject *c : owner->findChildren<QObject *>(name))
        return c;
    return nullptr;
}

} // namespace

recType InitForRec(TRecordObj &step, QObject *control)
{
    step.CtrlType = recNone;
    step.Ctrl = nullptr;
    if (!control)
        return recNone;
    // A radio button stands for its group.
    if (qobject_cast<TVexlRadioButton *>(control) && control->parent()) {
        step.Ctrl = control->parent();
        step.CtrlType = recRadio;
    } else {
        step.Ctrl = control;
        if (qobject_cast<QAction *>(control))
            step.CtrlType = recAction;
        else if (qobject_cast<TVexlDBLookup *>(control))
            step.CtrlType = recLookup;
        else if (isButton(control))
            step.CtrlType = recButton;
        else if (isGrid(control))
            step.CtrlType = recGrid;
        else if (isEdit(control))
            step.CtrlType = recEdit;
        else if (qobject_cast<QCheckBox *>(control))
            step.CtrlType = recCheckbox;
        else if (qobject_cast<QComboBox *>(control))
            step.CtrlType = recCombobox;
        else if (qobject_cast<TVexlCustomRadioGroup *>(control))
            step.CtrlType = recRadio;
        else if (isTab(control))
            step.CtrlType = recTab;
    }
    step.CtrlName = step.Ctrl ? step.Ctrl->objectName() : QString();
    return step.CtrlType;
}

recType InitForPlay(TRecordObj &step, QObject *owner, const QString &ctrlName, bool isValueModify,
                    bool isValueDefault, recType ctrlType, const QString &value, const QString &label)
{
    step.CtrlName = ctrlName;
    QObject *found = findOwned(owner, ctrlName);
    if (!found && owner) {
        // A recorded button may live inside a navigator bar; the last bar that has it wins.
        for (QObject *c : owner->findChildren<QObject *>())
            if (c->inherits("TVexlDBNavigatorToolbar") || dynamic_cast<IVexlDefNavigatorBar *>(c))
                if (QObject *b = findOwned(c, ctrlName))
                    found = b;
    }
    step.Ctrl = found;
    if (!found) {
        step.CtrlType = recNone;
        return recNone;
    }
    step.sLabel = label;
    step.Value = value;
    step.IsValueModify = isValueModify;
    step.IsValueDefault = isValueDefault;
    step.CtrlType = ctrlType;
    return ctrlType;
}

recType ExecuteRec(TRecordObj &step)
{
    step.AbortRec = false;
    if (step.CtrlType == recNone || !step.Ctrl)
        return recNone;
    QObject *c = step.Ctrl;
    WizardHooks::TListRequest req;
    req.Under = qobject_cast<QWidget *>(c);
    req.Caption = ModuleText(MLCtrl32, "mlAlegeActiunea");
    req.Sorted = false;
    req.BoldFont = true;
    req.Selected = 0;
    req.Items << QStringLiteral("...cancel...");
    switch (step.CtrlType) {
    case recButton: {
        req.Items << QStringLiteral("Click");
        const QObject *parent = c->parent();
        if (!(parent && (parent->inherits("TVexlDBDefNavigatorToolbar") || dynamic_cast<const IVexlDefNavigatorBar *>(parent))))
            req.Items << QStringLiteral("Click; Urmeaza alegere");
        break;
    }
    case recLookup:
        req.Items << QStringLiteral("Alegere") << QStringLiteral("Cod implicit") << QStringLiteral("Cod implicit; Urmeaza alegere");
        break;
    case recGrid: req.Items << QStringLiteral("Editare"); break;
    case recEdit:
    case recCheckbox:
    case recRadio:
    case recCombobox:
        req.Items << QStringLiteral("Editare") << QStringLiteral("Valoare implicita")
                  << QStringLiteral("Valoare implicita; Urmeaza editare");
        break;
    case recTab: req.Items << QStringLiteral("Pagina curenta"); break;
    default: break;
    }
    req.VisibleRows = req.Items.size();
    const int choice = WizardChooseFromList(req);
    if (choice <= 0 || choice >= req.Items.size() || !step.Ctrl) {
        step.Value.clear();
        step.IsValueDefault = false;
        step.IsValueModify = false;
        step.AbortRec = true;
        return recNone;
    }
    switch (step.CtrlType) {
    case recButton:
        step.sLabel = controlText(c);
        step.IsValueModify = choice == 2;
        break;
    case recLookup:
        step.sLabel = controlText(c);
        step.IsValueModify = choice != 2;
        if (choice == 1) {
            step.Value.clear();
        } else {
            step.Value = lookupCode(c);
            step.IsValueDefault = true;
        }
        break;
    case recGrid: step.sLabel = c->objectName(); break;
    case recEdit:
    case recCheckbox:
    case recRadio:
    case recCombobox:
        if (step.CtrlType == recEdit)
            step.sLabel = attachedLabel(c);
        else if (qobject_cast<const QComboBox *>(c) && !attachedLabel(c).isEmpty())
            step.sLabel = attachedLabel(c);
        else
            step.sLabel = controlText(c);
        step.IsValueModify = choice != 2;
        if (choice == 1) {
            step.Value.clear();
        } else if (isPasswordEdit(c)) {
            // A password is never kept in a template: the user types it at playback.
            step.Value.clear();
            step.IsValueDefault = false;
            step.IsValueModify = true;
        } else {
            step.Value = currentValue(c, step.CtrlType);
            step.IsValueDefault = true;
        }
        break;
    case recTab:
        step.sLabel = c->objectName();
        step.Value = activePageName(c);
        break;
    default: break;
    }
    if (step.CtrlType != recLookup)
        if (const auto *w = qobject_cast<const QWidget *>(c); w && !w->toolTip().isEmpty())
            step.sLabel = w->toolTip();
    const int saved = UnattendedDialogs.AutoCloseTenths;
    UnattendedDialogs.AutoCloseTenths = 5;
    MessageDialog(ModuleText(MLCtrl32, "mlInregistrat"), QString(), mtInformation, btn(mbOK), mbOK);
    UnattendedDialogs.AutoCloseTenths = saved;
    return step.CtrlType;
}

int PlayRec(TRecordObj &step, IVexlAccelPanel *panel)
{
    if (step.CtrlType == recNone || !panel)
        return 1;
    return panel->Execute(step);
}

// ---------------------------------------------------------------- TAccellObj

TAccellObj::TAccellObj(QWidget *form) : Form(form)
{
    if (MessageUserCaption.isEmpty())
        MessageUserCaption = QStringLiteral("USER");
    TablePath = AccelTemplateFolder(form);
    TableName = SafeTemplateName(
        ReadIniString(QStringLiteral("TEMPLATE"), QStringLiteral("NAME"), QStringLiteral("Default"), TablePath + QStringLiteral("Wizzard.ini")));
    if (TableName.isEmpty())
        TableName = QStringLiteral("Default");
}

TAccellObj::~TAccellObj() { EmptyColl(); }

void TAccellObj::EmptyColl()
{
    RecObj = nullptr;
    AccelColl.clear();
}

void TAccellObj::makeTable()
{
    Table = std::make_unique<TVexlMemTable>();
    Table->setObjectName(QStringLiteral("AccelTable"));
    MakeTemplateStructure(*Table);
}

bool TAccellObj::MakeStruct()
{
    if (RunWizardRecordsEditor(true, TablePath, TableName) != mrOk)
        return false;
    if (QFile::exists(TableFile()) && Load())
        return true;
    makeTable();
    EmptyColl();
    return true;
}

bool TAccellObj::Load()
{
    Table.reset();
    const QString file = TableFile();
    if (!QFile::exists(file))
        return false;
    auto table = std::make_unique<TVexlMemTable>();
    table->setObjectName(QStringLiteral("AccelTable"));
    QString error;
    std::vector<std::unique_ptr<TRecordObj>> steps;
    try {
        if (!table->LoadFromFile(file, &error)) {
            TraceLine(QStringLiteral("Wizard: %1: %2").arg(file, error));
            return false;
        }
        table->IndexDefs = {{QStringLiteral("Order"), QStringLiteral("Order"), false}};
        table->SetIndexName(QStringLiteral("Order"));
        TVexlField *name = table->FieldByName(QStringLiteral("Name"));
        TVexlField *modify = table->FieldByName(QStringLiteral("IsModify"));
        TVexlField *deflt = table->FieldByName(QStringLiteral("IsDefault"));
        TVexlField *type = table->FieldByName(QStringLiteral("Type"));
        TVexlField *value = table->FieldByName(QStringLiteral("Value"));
        TVexlField *label = table->FieldByName(QStringLiteral("Label"));
        for (table->First(); !table->Eof(); table->Next()) {
            auto step = std::make_unique<TRecordObj>();
            const int kind = type->AsInteger();
            InitForPlay(*step, Form, name->AsString(), modify->AsInteger() == 1, deflt->AsInteger() == 1,
                        kind >= recNone && kind <= recTab ? recType(kind) : recNone, value->AsString(), label->AsString());
            steps.push_back(std::move(step));
        }
    } catch (const std::exception &) {
        // A template of another shape counts as absent.
        TraceLine(QStringLiteral("Wizard: %1 is not a template").arg(file));
        return false;
    }
    EmptyColl();
    AccelColl = std::move(steps);
    Table = std::move(table);
    return true;
}

void TAccellObj::DoRec(QObject *control)
{
    auto step = std::make_unique<TRecordObj>();
    RecObj = step.get();
    InitForRec(*step, control);
    if (ExecuteRec(*step) != recNone)
        AccelColl.push_back(std::move(step));
    RecObj = nullptr;
}

void TAccellObj::Execute(bool &playMode)
{
    const QPointer<QWidget> form = Form;
    const bool hadForm = form;
    int pos = 0;
    while (pos < int(AccelColl.size())) {
        // The form may go while a step waits for the user; its play flag goes with it.
        if (hadForm && !form)
            break;
        if (!playMode)
            break;
        TRecordObj *step = AccelColl[size_t(pos)].get();
        if (!step) {
            ++pos;
            continue;
        }
        RecObj = step;
        pos += PlayRec(*step, form ? GetAccelPanel(form) : nullptr);
        RecObj = nullptr;
        if (pos < 0)
            pos = 0;
    }
}

int TAccellObj::Save()
{
    if (!Table)
        return mrCancel;
    Table->EmptyDataSet();
    int order = 10;
    for (const auto &step : AccelColl) {
        if (!step)
            continue;
        QString label = step->sLabel;
        const int amp = label.indexOf(QLatin1Char('&'));
        if (amp >= 0)
            label.remove(amp, 1);
        Table->Append();
        Table->FieldByName(QStringLiteral("Order"))->SetValue(order);
        Table->FieldByName(QStringLiteral("Name"))->SetValue(step->CtrlName);
        Table->FieldByName(QStringLiteral("Type"))->SetValue(int(step->CtrlType));
        Table->FieldByName(QStringLiteral("Label"))->SetValue(label.left(50));
        Table->FieldByName(QStringLiteral("Value"))->SetValue(step->Value.left(100));
        Table->FieldByName(QStringLiteral("IsDefault"))->SetValue(step->IsValueDefault ? 1 : 0);
        Table->FieldByName(QStringLiteral("IsModify"))->SetValue(step->IsValueModify ? 1 : 0);
        Table->Post();
        order += 10;
    }
    QDir().mkpath(TablePath);
    if (Table->RecordCount() > 0) {
        QString error;
        if (!Table->SaveToFile(TableFile(), &error))
            MessageDialog(error, QString(), mtError, btn(mbOK), mbOK);
    }
    return RunWizardRecordsEditor(false, TablePath, TableName);
}
