/*
 * Lets the user view, prune, flag and save the steps of a form-filling template, held as rows of
 * the in-memory table CD and shown in a grid through DataSource1. Execute() sets the folder and
 * name, picks the visible buttons and runs the form; DoShow() then loads the file those two spell,
 * so they must be set before the form is shown. FPath is joined to file names without a separator,
 * so it has to end in one. Posts, deletions and toggles raise Modificat, the save buttons clear
 * it, and done() and closeEvent() consult it through mayClose().
 */
#include "WizardRecordsEditor.h"

#include "FormTemplates.h"
#include "MessageDialog.h"
#include "SettingsFiles.h"
#include "TextModules.h"
#include "VexlButtons.h"
#include "VexlDBButtons.h"
#include "VexlEditorGrid.h"
#include "VexlMultiLangDlg.h"
#include "VexlPanels.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QTimer>

std::function<int(TVexlMemoEditFrm *form)> TVexlMemoEditFrm::ModalRunner;

namespace {
// The values are grid column indexes and also index FieldOfColumn and the titles in the
// constructor, so a new column goes into all three at the same position, before colCount, which
// sizes the arrays.
enum GridColumn { colOrder, colName, colType, colLabel, colValue, colDefault, colModify, colCount };
const char *const FieldOfColumn[colCount] = {"Order", "Name", "Type", "Label", "Value", "IsDefault", "IsModify"};
const QString CheckMark = QStringLiteral("\u2713");
} // namespace

TVexlMemoEditFrm::TVexlMemoEditFrm(QWidget *owner) : TVexlDBEditForm(owner)
{
    setObjectName(QStringLiteral("VexlMemoEditFrm"));
    SetCaption(QStringLiteral("Wizzard records"));
    // The editor is itself a data-entry form: its own F7 would open another editor over it.
    SetTag(-999999);
    // On a widget that is not shown yet, resize() leaves the resize event pending, so
    // resizeEvent() first runs when Grid and the button panels exist.
    resize(640, 420);

    CD = new TVexlMemTable(this);
    CD->setObjectName(QStringLiteral("CD"));
    DataSource1 = new TVexlDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(CD);

    // Each button gets a panel named "P" plus its own name. m_panels keeps the order of creation,
    // which resizeEvent() uses as the order from left to right.
    const auto panelFor = [this](const char *name) {
        auto *p = new TVexlPanel(this);
        p->setObjectName(QString::fromLatin1(name));
        m_panels << p;
        return p;
    };
    // A result of 0 leaves the modal result unset, so such a button does its work in OnClick and
    // does not end the dialog by itself.
    const auto nice = [&](const char *name, const QString &caption, int result) {
        auto *b = new TVexlNiceButton(panelFor((QByteArray("P") + name).constData()));
        b->setObjectName(QString::fromLatin1(name));
        b->SetCaption(caption);
        if (result)
            b->SetModalResult(result);
        return b;
    };
    VexlNiceButton1 = nice("VexlNiceButton1", QStringLiteral("&Sterge toate"), 0);
    VexlNiceButton1->setToolTip(QStringLiteral("Sterge#toate liniile"));
    VexlNiceButton1->OnClick = [this] { DeleteAllClick(); };
    // The data-aware glass button, not bound to the steps: it deletes in any state of the table.
    BDelArt = new TVexlDBGlassButton(panelFor("PBDelArt"));
    BDelArt->setObjectName(QStringLiteral("BDelArt"));
    BDelArt->SetCaption(QStringLiteral("&-"));
    BDelArt->OnClick = [this] { BDelArtClick(); };
    BOpen = nice("BOpen", QStringLiteral("Wizzard="), 0);
    BOpen->OnClick = [this] { BOpenClick(); };
    BSave = nice("BSave", QStringLiteral("Salveaza"), 0);
    BSave->OnClick = [this] { BSaveClick(); };
    BClose = nice("BClose", QStringLiteral("Renunt"), mrCancel);
    BClose->SetCancel(true);
    // A glass button: its caption breaks at "#" into "Start" over "RECORD".
    BStart = new TVexlGlassButton(panelFor("PBStart"));
    BStart->setObjectName(QStringLiteral("BStart"));
    BStart->SetCaption(QStringLiteral("Start#RECORD"));
    BStart->SetModalResult(mrOk);
    BSaveAs = nice("BSaveAs", QStringLiteral("Salveaza ca..."), 0);
    BSaveAs->OnClick = [this] { BSaveAsClick(); };
    // The recorder leaves the editor's own buttons out.
    for (TVexlPushButtonBase *b : std::initializer_list<TVexlPushButtonBase *>{VexlNiceButton1, BDelArt, BOpen, BSave,
                                                                             BClose, BStart, BSaveAs})
        b->FaraAddWiz = true;

    MsgTimer = new QTimer(this);
    MsgTimer->setObjectName(QStringLiteral("MsgTimer"));
    MsgTimer->setInterval(30);
    connect(MsgTimer, &QTimer::timeout, this, &TVexlMemoEditFrm::MsgTimerTick);

    // When the marker file exists, DoShow() skips the fade-in and the form appears at full
    // opacity.
    FaraBlend = FileExistsInExeDir(QString::fromLatin1(MarkerFiles::AlphaBlend));
    MakeTemplateStructure(*CD);
    // What the user types into a step is a change of the template.
    CD->AfterPost = [this](TVexlDataSet *) { Modificat = true; };

    Grid = CreateEditorGrid(this);
    IVexlEditorGrid *grid = EditGrid();
    grid->SetDataSource(DataSource1);
    const QString titles[colCount] = {QStringLiteral("NrCrt"),   QStringLiteral("Nume obiect"), QStringLiteral("Tip"),
                                      QStringLiteral("Eticheta"), QStringLiteral("Valoare"),    QStringLiteral("Implicit"),
                                      QStringLiteral("Modific")};
    for (int c = 0; c < colCount; ++c)
        grid->AddColumn(QString::fromLatin1(FieldOfColumn[c]), titles[c]);
    QStringList kinds;
    const QStringList names = TemplateKindNames();
    // An entry is the stored number, "==" and the text to show. Kinds count from 1 while the list
    // counts from 0, so names[0] becomes "1==" followed by its name.
    for (int k = 0; k < names.size(); ++k)
        kinds << QString::number(k + 1) + QStringLiteral("==") + names[k];
    grid->SetColumnPickList(colType, kinds);
    // The two flag columns take no typing; their edit button is the way to change them, through
    // ToggleFlag(). A 0 shows as blank and a 1 as the check mark.
    for (int c : {colDefault, colModify}) {
        grid->SetColumnPickList(c, {QStringLiteral("0=="), QStringLiteral("1==") + CheckMark});
        grid->SetColumnEditButton(c);
        grid->SetColumnReadOnly(c, true);
    }
    grid->SetOnEditButton([this](int column) { ToggleFlag(column); });
}

IVexlEditorGrid *TVexlMemoEditFrm::EditGrid() const { return EditorGrid(Grid); }

TVexlMemoEditFrm::~TVexlMemoEditFrm()
{
    // CD and DataSource1 are children, deleted after this body by the base class destructors, so
    // the source lets go of the table while both still exist.
    MsgTimer->stop();
    DataSource1->SetDataSet(nullptr);
}

// The form has no owner and is freed on return. Folder and name are handed back whatever the
// result, because the user may have opened another template before cancelling.
int TVexlMemoEditFrm::Execute(bool before, QString &path, QString &name)
{
    auto form = std::make_unique<TVexlMemoEditFrm>();
    form->FPath = path;
    form->FNAme = name;
    // Each button stands on its own panel, which shows with it.
    form->BStart->parentWidget()->setVisible(before);
    form->BSave->parentWidget()->setVisible(!before);
    form->BSaveAs->parentWidget()->setVisible(!before);
    // After a recording the steps in hand count as unsaved from the start, so leaving with the
    // cancel button asks for confirmation even when nothing was touched.
    form->Modificat = !before;
    const int result = ModalRunner ? ModalRunner(form.get()) : form->exec();
    path = form->FPath;
    name = form->FNAme;
    return result;
}

void TVexlMemoEditFrm::DoShow()
{
    TVexlDBEditForm::DoShow();
    if (!FaraBlend) {
        FAlpha = 0;
        setWindowOpacity(0.0);
        MsgTimer->start();
    }
    LoadTemplate();
    // The columns as the user left them in this editor.
    EditGrid()->InitConfig(objectName());
    EditGrid()->ExpandToGridWidth();
}

// Adds 50 per tick and clamps at 255: 0, 50, 100, 150, 200, 250, then 255 on the sixth tick, which
// also stops the timer. At 30 ms a tick the fade takes about 180 ms.
void TVexlMemoEditFrm::MsgTimerTick()
{
    if (FAlpha + 50 > 255) {
        FAlpha = 255;
        MsgTimer->stop();
    } else {
        FAlpha += 50;
    }
    setWindowOpacity(FAlpha / 255.0);
}

// Reads into a scratch table first, so CD is not touched until the file has loaded and all seven
// fields are found in it. A missing file gives an empty template without a message; an unreadable
// or incomplete one shows an error and then gives an empty template too.
void TVexlMemoEditFrm::LoadTemplate()
{
    const QString file = TemplateFile();
    bool loaded = false;
    if (QFile::exists(file)) {
        QString error;
        auto table = std::make_unique<TVexlMemTable>();
        if (table->LoadFromFile(file, &error)) {
            bool complete = true;
            for (const char *f : FieldOfColumn)
                complete = complete && table->FindField(QString::fromLatin1(f));
            if (complete) {
                // CD is closed while its field definitions and store are exchanged, and opened
                // again once both belong to the same template.
                CD->Close();
                CD->FieldDefs = table->FieldDefs;
                CD->SetStore(table->Store());
                CD->Open();
                loaded = true;
            } else {
                // The load itself succeeded, so the path of the file serves as the message text.
                error = file;
            }
        }
        if (!loaded)
            MessageDialog(error, QString(), mtError, btn(mbOK), mbOK);
    }
    if (!loaded)
        MakeTemplateStructure(*CD);
    // Set after either outcome, so the steps follow their Order field in a loaded template and in
    // a new one alike.
    CD->IndexDefs = {{QStringLiteral("Order"), QStringLiteral("Order"), false}};
    CD->SetIndexName(QStringLiteral("Order"));
    BOpen->SetCaption(QStringLiteral("Wizzard=") + FNAme);
    RefreshGrid();
}

void TVexlMemoEditFrm::RefreshGrid() { Grid->update(); }

// Works on the current step. A 1 becomes 0 and any other value becomes 1; other columns, a closed
// table and an empty one are ignored.
void TVexlMemoEditFrm::ToggleFlag(int column)
{
    if ((column != colDefault && column != colModify) || !CD->Active() || CD->RecordCount() == 0)
        return;
    TVexlField *f = CD->FieldByName(QString::fromLatin1(FieldOfColumn[column]));
    CD->Edit();
    f->SetValue(f->AsInteger() == 1 ? 0 : 1);
    CD->Post();
    Modificat = true;
}

void TVexlMemoEditFrm::BOpenClick()
{
    QStringList names;
    for (const QString &f : QDir(FPath).entryList({QStringLiteral("*.FDS"), QStringLiteral("*.fds")}, QDir::Files))
        names << f.left(f.indexOf(QLatin1Char('.')));
    // Both spellings of the extension are listed, so A.FDS beside A.fds would otherwise offer the
    // name A twice.
    names.removeDuplicates();
    if (names.isEmpty())
        return;
    names.sort(Qt::CaseInsensitive);
    // With a single template no list opens: the index stays 0 and that template is loaded at once.
    int chosen = 0;
    if (names.size() > 1) {
        WizardHooks::TListRequest req;
        req.Under = BOpen;
        req.Caption = ModuleText(MLCtrl32, "mlAlege");
        req.Items = names;
        req.Sorted = true;
        req.Selected = names.indexOf(FNAme);
        // Three names ask for 4 rows, while thirty are held to 20.
        req.VisibleRows = names.size() > 20 ? 20 : names.size() + 1;
        chosen = WizardChooseFromList(req);
        if (chosen < 0 || chosen >= names.size())
            return;
    }
    FNAme = names[chosen];
    LoadTemplate();
    WriteIniString(QStringLiteral("TEMPLATE"), QStringLiteral("NAME"), FNAme, FPath + QStringLiteral("Wizzard.ini"));
}

void TVexlMemoEditFrm::writeCurrent(const QString &file)
{
    // Creates the folder with any missing parents and changes nothing when it exists, so the first
    // template of a form can be saved.
    QDir().mkpath(FPath);
    QString error;
    if (!CD->SaveToFile(file, &error))
        MessageDialog(error, QString(), mtError, btn(mbOK), mbOK);
}

void TVexlMemoEditFrm::BSaveClick()
{
    // An edit still in progress is settled before the rows are counted and written. Saving a
    // template without steps removes its file, so BOpenClick() no longer lists it.
    CD->CheckBrowseMode();
    if (CD->RecordCount() == 0)
        QFile::remove(TemplateFile());
    else
        writeCurrent(TemplateFile());
    // Cleared last, because settling a pending edit may post it, and AfterPost raises the flag.
    Modificat = false;
}

void TVexlMemoEditFrm::BSaveAsClick()
{
    CD->CheckBrowseMode();
    if (CD->RecordCount() == 0)
        return;
    QString name;
    if (!InputTextDialog(ModuleText(MLCtrl32, "mlDenumirePentruIdentificare"), ModuleText(MLCtrl32, "mlNumeSablon"),
                         name, false, false))
        return;
    // The name becomes a file of the template folder and nothing outside it.
    name = SafeTemplateName(name);
    if (name.isEmpty())
        name = QStringLiteral("Default");
    // TemplateFile() is built from FNAme, so the name has to change before the file is written.
    FNAme = name;
    writeCurrent(TemplateFile());
    WriteIniString(QStringLiteral("TEMPLATE"), QStringLiteral("NAME"), FNAme, FPath + QStringLiteral("Wizzard.ini"));
    BOpen->SetCaption(QStringLiteral("Wizzard=") + FNAme);
    Modificat = false;
}

void TVexlMemoEditFrm::BDelArtClick()
{
    if (!CD->Active() || CD->RecordCount() == 0)
        return;
    CD->Delete();
    Modificat = true;
}

void TVexlMemoEditFrm::DeleteAllClick()
{
    CD->EmptyDataSet();
    Modificat = true;
}

// A Yes is remembered, so a close that passes through both closeEvent() and done() asks once. A No
// is not remembered, and the next attempt asks again.
bool TVexlMemoEditFrm::mayClose(int result)
{
    if (m_closeConfirmed || !Modificat || result == mrOk)
        return true;
    const int answer = MessageDialog(ModuleText(MLCtrl32, "mlObiectulAFostModificatRenuntiLaModificarileFacute"),
                                     QString(), mtConfirmation, mbYesNo, mbNo);
    m_closeConfirmed = answer == mrYes;
    return m_closeConfirmed;
}

void TVexlMemoEditFrm::done(int result)
{
    if (!mayClose(result)) {
        // The form stays open, so the refused result is taken back.
        setResult(0);
        return;
    }
    MsgTimer->stop();
    TVexlDBEditForm::done(result);
}

void TVexlMemoEditFrm::closeEvent(QCloseEvent *event)
{
    if (!mayClose(mrCancel)) {
        event->ignore();
        return;
    }
    TVexlDBEditForm::closeEvent(event);
}

// The grid leaves 52 pixels of height for margins and buttons: an area 400 high from 0 gives a
// grid 348 high from 4, with the buttons from 355. Hidden panels keep their place, so the other
// buttons stand in the same spot in both modes.
void TVexlMemoEditFrm::resizeEvent(QResizeEvent *event)
{
    TVexlDBEditForm::resizeEvent(event);
    const QRect area = ClientArea();
    const int buttonsHeight = 40;
    Grid->setGeometry(area.left() + 4, area.top() + 4, area.width() - 8, area.height() - buttonsHeight - 12);
    EditGrid()->ExpandToGridWidth();
    int x = area.left() + 4;
    const int y = area.bottom() - buttonsHeight - 4;
    for (TVexlPanel *p : m_panels) {
        const int w = p == BOpen->parentWidget() ? 150 : 80; // the open button shows its file name
        p->setGeometry(x, y, w, buttonsHeight);
        if (auto *b = p->findChild<QWidget *>())
            b->setGeometry(2, 2, w - 4, buttonsHeight - 4);
        x += w + 4;
    }
}
