// Form-filling templates: the folder and name of a form's templates, the step kinds, recording a
// step through the action list, saving and loading the table file, and playing the steps.
#include "RecorderSupport.h"
#include "VexlActiveControls.h"
#include "VexlButtons.h"
#include "VexlDBControls.h"
#include "VexlDBLookup.h"
#include "VexlGridServices.h"
#include "VexlTabCtrl32.h"
#include "WizardReplay.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class FakeNavigatorBar : public QWidget, public IVexlDefNavigatorBar {
public:
    using QWidget::QWidget;
    void SetDefaultTexts(const QString &, const QString &, const QString &, const QString &, const QString &,
                         const QString &, const QString &) override
    {
    }
    QAbstractButton *CancelButton() const override { return nullptr; }
    QAbstractButton *EditButton() const override { return nullptr; }
};

// The wizard panel: answers each step from a script (1 once the script ends) and notes the steps.
class FakePanel : public QObject, public IVexlAccelPanel {
public:
    explicit FakePanel(QObject *owner) : QObject(owner) {}
    bool PanelVisible() const override { return true; }
    int Execute(TRecordObj &step) override
    {
        played << step.CtrlName;
        if (onStep)
            onStep(step);
        return answers.isEmpty() ? 1 : answers.takeFirst();
    }
    QStringList played;
    QList<int> answers;
    std::function<void(TRecordObj &)> onStep;
};

class TemplatesTest : public RecorderFixture {
protected:
    void SetUp() override
    {
        RecorderFixture::SetUp();
        form.setObjectName(QStringLiteral("FrmFact"));
        form.setWindowTitle(QStringLiteral("Factura 12/B"));
        WizardHooks::ChooseFromList = [this](const WizardHooks::TListRequest &r) {
            offered = r.Items;
            listCaption = r.Caption;
            return choice;
        };
        WizardHooks::RunRecordsEditor = [this](bool before, QString &, QString &) {
            editorCalls << before;
            return editorResult;
        };
    }
    QWidget form;
    QStringList offered;
    QString listCaption;
    int choice = 1;
    QList<bool> editorCalls;
    int editorResult = mrOk;
};

} // namespace

TEST_F(TemplatesTest, FolderFromNameAndCaptionLetters)
{
    EXPECT_EQ(AccelTemplateFolder(&form), ProgramFolder() + QStringLiteral("/Accel/FrmFact_FacturaB/"));
    AccelFolderPrefix = QStringLiteral("Firma1\\");
    EXPECT_EQ(AccelTemplateFolder(&form), ProgramFolder() + QStringLiteral("/Accel/Firma1/FrmFact_FacturaB/"));
    EXPECT_EQ(CaptionLetters(QStringLiteral("Ăla 1-Zz")), QStringLiteral("laZz"));
}

TEST_F(TemplatesTest, CurrentTemplateNameFromWizzardIni)
{
    EXPECT_EQ(TAccellObj(&form).TableName, QStringLiteral("Default")) << "no Wizzard.ini";
    const QString folder = AccelTemplateFolder(&form);
    QDir().mkpath(folder);
    QFile ini(folder + QStringLiteral("Wizzard.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[TEMPLATE]\nNAME=Rapid\n");
    ini.close();
    EXPECT_EQ(TAccellObj(&form).TableName, QStringLiteral("Rapid"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[TEMPLATE]\nNAME=../../Evil\n");
    ini.close();
    EXPECT_EQ(TAccellObj(&form).TableName, QStringLiteral("Evil")) << "a template stays inside its folder";
    EXPECT_EQ(SafeTemplateName(QStringLiteral("..\\..\\x:y")), QStringLiteral("xy"));
}

TEST_F(TemplatesTest, StepKindsByControlClass)
{
    auto *button = new QPushButton(&form);
    auto *edit = new QLineEdit(&form);
    auto *check = new TVexlActiveCheckBox(&form);
    auto *combo = new QComboBox(&form);
    auto *group = new TVexlRadioGroup(&form);
    group->setObjectName(QStringLiteral("RgTip"));
    group->SetItems({QStringLiteral("A"), QStringLiteral("B")});
    auto *tabs = new QTabWidget(&form);
    auto *action = new QAction(&form);
    auto *label = new QLabel(&form);
    // The program's own data-aware controls, lookup and page control.
    auto *dbGroup = new TVexlDBActiveRadioGroup(&form);
    auto *dbCombo = new TVexlDBActiveCombo(&form);
    auto *dbCheck = new TVexlDBActiveCheckBox(&form);
    auto *dbMemo = new TVexlDBActiveMemo(&form);
    auto *lookup = new TVexlDBLookup(&form);
    auto *pages = new TVexlTabCtrl32(&form);
    const std::pair<QObject *, recType> cases[] = {
        {button, recButton},     {edit, recEdit},          {check, recCheckbox}, {combo, recCombobox},
        {group, recRadio},       {tabs, recTab},           {action, recAction},  {label, recNone},
        {nullptr, recNone},      {dbGroup, recRadio},      {dbCombo, recCombobox}, {dbCheck, recCheckbox},
        {dbMemo, recEdit},       {lookup, recLookup},      {pages, recTab},
    };
    for (const auto &[control, kind] : cases) {
        TRecordObj step;
        EXPECT_EQ(InitForRec(step, control), kind) << (control ? control->metaObject()->className() : "null");
        EXPECT_EQ(step.CtrlType, kind);
    }
    auto *radio = group->findChild<TVexlRadioButton *>();
    ASSERT_TRUE(radio);
    TRecordObj step;
    EXPECT_EQ(InitForRec(step, radio), recRadio);
    EXPECT_EQ(step.Ctrl.data(), group) << "a radio button stands for its group";
    EXPECT_EQ(step.CtrlName, QStringLiteral("RgTip"));
}

TEST_F(TemplatesTest, RecordingOffersTheActionsOfTheKind)
{
    auto *button = new TVexlNiceButton(&form);
    button->setObjectName(QStringLiteral("BSalv"));
    button->SetCaption(QStringLiteral("&Salveaza"));
    auto *bar = new FakeNavigatorBar(&form);
    auto *navButton = new QPushButton(bar);
    navButton->setObjectName(QStringLiteral("BtnAdd"));

    TRecordObj step;
    InitForRec(step, button);
    choice = 2;
    EXPECT_EQ(ExecuteRec(step), recButton);
    EXPECT_EQ(offered, (QStringList{"...cancel...", "Click", "Click; Urmeaza alegere"}));
    EXPECT_EQ(listCaption, QStringLiteral("Alege actiunea"));
    EXPECT_EQ(step.sLabel, QStringLiteral("&Salveaza"));
    EXPECT_TRUE(step.IsValueModify);
    // The recording is confirmed by a message that closes itself after half a second.
    EXPECT_EQ(messages.value(0), QStringLiteral("Inregistrat!"));
    EXPECT_EQ(autoCloseSeen.value(0), 5);
    EXPECT_EQ(UnattendedDialogs.AutoCloseTenths, 100) << "restored after the message";

    TRecordObj nav;
    InitForRec(nav, navButton);
    ExecuteRec(nav);
    EXPECT_EQ(offered, (QStringList{"...cancel...", "Click"})) << "a navigator's button only clicks";

    TRecordObj tab;
    auto *tabs = new QTabWidget(&form);
    tabs->setObjectName(QStringLiteral("Pagini"));
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TsAntet"));
    tabs->addTab(page, QStringLiteral("Antet"));
    InitForRec(tab, tabs);
    choice = 1;
    EXPECT_EQ(ExecuteRec(tab), recTab);
    EXPECT_EQ(tab.Value, QStringLiteral("TsAntet"));
    EXPECT_EQ(tab.sLabel, QStringLiteral("Pagini"));
}

TEST_F(TemplatesTest, EditStepsByChoice)
{
    auto *edit = new QLineEdit(&form);
    edit->setObjectName(QStringLiteral("EdPret"));
    edit->setText(QStringLiteral("12,50"));
    struct Case {
        int choice;
        recType result;
        QString value;
        bool isDefault, isModify, aborted;
    };
    const Case cases[] = {
        {1, recEdit, QString(), false, true, false},
        {2, recEdit, QStringLiteral("12,50"), true, false, false},
        {3, recEdit, QStringLiteral("12,50"), true, true, false},
        {0, recNone, QString(), false, false, true},  // "...cancel..."
        {-1, recNone, QString(), false, false, true}, // nothing chosen
    };
    for (const Case &c : cases) {
        TRecordObj step;
        step.Value = QStringLiteral("old");
        InitForRec(step, edit);
        choice = c.choice;
        EXPECT_EQ(ExecuteRec(step), c.result) << c.choice;
        EXPECT_EQ(step.Value, c.value) << c.choice;
        EXPECT_EQ(step.IsValueDefault, c.isDefault) << c.choice;
        EXPECT_EQ(step.IsValueModify, c.isModify) << c.choice;
        EXPECT_EQ(step.AbortRec, c.aborted) << c.choice;
    }
    EXPECT_EQ(offered, (QStringList{"...cancel...", "Editare", "Valoare implicita", "Valoare implicita; Urmeaza editare"}));

    // A hint names the step.
    edit->setToolTip(QStringLiteral("Pret unitar"));
    TRecordObj hinted;
    InitForRec(hinted, edit);
    choice = 1;
    ExecuteRec(hinted);
    EXPECT_EQ(hinted.sLabel, QStringLiteral("Pret unitar"));

    auto *check = new TVexlActiveCheckBox(&form);
    check->setText(QStringLiteral("Achitat"));
    check->SetChecked(true);
    TRecordObj checkStep;
    InitForRec(checkStep, check);
    choice = 2;
    ExecuteRec(checkStep);
    EXPECT_EQ(checkStep.Value, QStringLiteral("1"));
    EXPECT_EQ(checkStep.sLabel, QStringLiteral("Achitat"));
}

TEST_F(TemplatesTest, PasswordTextIsNeverRecorded)
{
    auto *pass = new QLineEdit(&form);
    pass->setObjectName(QStringLiteral("EdParola"));
    pass->setEchoMode(QLineEdit::Password);
    pass->setText(QStringLiteral("Secret#1"));
    TRecordObj step;
    InitForRec(step, pass);
    choice = 2;
    EXPECT_EQ(ExecuteRec(step), recEdit);
    EXPECT_TRUE(step.Value.isEmpty());
    EXPECT_FALSE(step.IsValueDefault);
    EXPECT_TRUE(step.IsValueModify) << "the user types it at playback";
}

TEST_F(TemplatesTest, NoListDialogRecordsNothing)
{
    WizardHooks::ChooseFromList = nullptr;
    auto *edit = new QLineEdit(&form);
    TAccellObj accel(&form);
    accel.DoRec(edit);
    EXPECT_TRUE(accel.AccelColl.empty());
}

TEST_F(TemplatesTest, SaveAndLoadRoundTrip)
{
    auto *button = new TVexlNiceButton(&form);
    button->setObjectName(QStringLiteral("BSalv"));
    button->SetCaption(QStringLiteral("&Salveaza"));
    auto *edit = new QLineEdit(&form);
    edit->setObjectName(QStringLiteral("EdPret"));
    edit->setText(QStringLiteral("7"));

    TAccellObj accel(&form);
    ASSERT_TRUE(accel.MakeStruct());
    EXPECT_EQ(editorCalls, QList<bool>{true});
    choice = 2;
    accel.DoRec(edit);
    choice = 1;
    accel.DoRec(button);
    choice = 0;
    accel.DoRec(edit); // cancelled: not a step
    ASSERT_EQ(accel.AccelColl.size(), 2u);
    EXPECT_EQ(accel.Save(), mrOk);
    EXPECT_EQ(editorCalls, (QList<bool>{true, false}));

    TVexlMemTable table;
    ASSERT_TRUE(table.LoadFromFile(accel.TableFile()));
    EXPECT_EQ(table.FieldNames(), (QStringList{"Order", "Name", "Type", "Label", "Value", "IsDefault", "IsModify"}));
    ASSERT_EQ(table.RecordCount(), 2);
    table.First();
    EXPECT_EQ(table.FieldByName("Order")->AsInteger(), 10);
    EXPECT_EQ(table.FieldByName("Name")->AsString(), QStringLiteral("EdPret"));
    EXPECT_EQ(table.FieldByName("Value")->AsString(), QStringLiteral("7"));
    EXPECT_EQ(table.FieldByName("IsDefault")->AsInteger(), 1);
    EXPECT_EQ(table.FieldByName("IsModify")->AsInteger(), 0);
    table.Next();
    EXPECT_EQ(table.FieldByName("Order")->AsInteger(), 20);
    EXPECT_EQ(table.FieldByName("Type")->AsInteger(), int(recButton));
    EXPECT_EQ(table.FieldByName("Label")->AsString(), QStringLiteral("Salveaza")) << "first & dropped";

    // A fresh holder finds the controls again; a control the form lost becomes a skipped step.
    delete edit;
    TAccellObj again(&form);
    ASSERT_TRUE(again.Load());
    ASSERT_EQ(again.AccelColl.size(), 2u);
    EXPECT_EQ(again.AccelColl[0]->CtrlType, recNone);
    EXPECT_EQ(again.AccelColl[1]->CtrlType, recButton);
    EXPECT_EQ(again.AccelColl[1]->Ctrl.data(), button);
    EXPECT_EQ(again.AccelColl[1]->sLabel, QStringLiteral("Salveaza"));
    EXPECT_FALSE(again.AccelColl[1]->IsValueModify) << "a plain click was recorded";
}

TEST_F(TemplatesTest, SavingWithoutStepsWritesNoFileButOpensTheEditor)
{
    TAccellObj none(&form);
    EXPECT_EQ(none.Save(), mrCancel) << "no table yet";
    EXPECT_TRUE(editorCalls.isEmpty());

    TAccellObj accel(&form);
    ASSERT_TRUE(accel.MakeStruct());
    editorResult = mrCancel;
    EXPECT_EQ(accel.Save(), mrCancel);
    EXPECT_EQ(editorCalls, (QList<bool>{true, false}));
    EXPECT_FALSE(QFile::exists(accel.TableFile()));
    EXPECT_TRUE(QDir(accel.TablePath).exists());
}

TEST_F(TemplatesTest, MakeStructNeedsTheEditorsOk)
{
    TAccellObj accel(&form);
    editorResult = mrCancel;
    EXPECT_FALSE(accel.MakeStruct());
    EXPECT_FALSE(accel.Table);
}

TEST_F(TemplatesTest, BrokenOrForeignFilesCountAsAbsent)
{
    TAccellObj accel(&form);
    EXPECT_FALSE(accel.Load()) << "no file";
    QDir().mkpath(accel.TablePath);
    QFile f(accel.TableFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{not json");
    f.close();
    EXPECT_FALSE(accel.Load());
    EXPECT_FALSE(accel.Table);

    // A table file of another shape (no step fields).
    TableFileData other;
    other.fields = {{QStringLiteral("X"), TableFieldType::Integer, 0}};
    other.rows = {{1}};
    ASSERT_TRUE(WriteTableFile(accel.TableFile(), other));
    EXPECT_FALSE(accel.Load());
    EXPECT_FALSE(accel.Table);
}

TEST_F(TemplatesTest, AButtonIsFoundInsideTheNavigatorBar)
{
    auto *bar = new FakeNavigatorBar(&form);
    bar->setObjectName(QStringLiteral("Nav"));
    auto *add = new QPushButton(bar);
    add->setObjectName(QStringLiteral("BtnAdd"));
    TRecordObj step;
    EXPECT_EQ(InitForPlay(step, &form, QStringLiteral("BtnAdd"), true, false, recButton, QString(), QStringLiteral("Adauga")),
              recButton);
    EXPECT_EQ(step.Ctrl.data(), add);
    TRecordObj missing;
    EXPECT_EQ(InitForPlay(missing, &form, QStringLiteral("Nimic"), true, true, recEdit, QStringLiteral("1"), QString()),
              recNone);
}

TEST_F(TemplatesTest, PlaybackMovesByThePanelsAnswers)
{
    FakePanel *panel = nullptr;
    WizardHooks::MakeAccelPanel = [&](QWidget *owner) { return panel = new FakePanel(owner); };
    TAccellObj accel(&form);
    for (const char *name : {"A", "B", "C"}) {
        auto *w = new QLineEdit(&form);
        w->setObjectName(QString::fromLatin1(name));
        auto step = std::make_unique<TRecordObj>();
        InitForPlay(*step, &form, w->objectName(), true, false, recEdit, QString(), QString());
        accel.AccelColl.push_back(std::move(step));
    }
    accel.AccelColl.insert(accel.AccelColl.begin() + 1, nullptr); // a hole is stepped over
    auto lost = std::make_unique<TRecordObj>();
    lost->CtrlName = QStringLiteral("Lost"); // recNone: skipped without the panel
    accel.AccelColl.push_back(std::move(lost));

    bool playMode = true;
    ASSERT_TRUE(GetAccelPanel(&form));
    // Back from the first step restarts it; back from C plays B again.
    panel->answers = {-3, 1, 1, -1};
    accel.Execute(playMode);
    EXPECT_EQ(panel->played, (QStringList{"A", "A", "B", "C", "B", "C"}));

    // Clearing play mode stops after the current step.
    panel->played.clear();
    panel->answers.clear();
    panel->onStep = [&](TRecordObj &) { playMode = false; };
    playMode = true;
    accel.Execute(playMode);
    EXPECT_EQ(panel->played, QStringList{"A"});
}

TEST_F(TemplatesTest, NoPanelSkipsEverything)
{
    TAccellObj accel(&form);
    auto *w = new QLineEdit(&form);
    w->setObjectName(QStringLiteral("A"));
    auto step = std::make_unique<TRecordObj>();
    InitForPlay(*step, &form, QStringLiteral("A"), true, false, recEdit, QString(), QString());
    accel.AccelColl.push_back(std::move(step));
    bool playMode = true;
    accel.Execute(playMode);
    EXPECT_EQ(GetAccelPanel(&form), nullptr);
    EXPECT_TRUE(playMode);
}

// The program's own data-aware controls, lookup and tab control over a real table: each records what
// it holds, and the value comes back from the template file with the step.
TEST_F(TemplatesTest, RealControlsRecordWhatTheyHold)
{
    TVexlMemTable table;
    table.FieldDefs = {{QStringLiteral("MARIME"), TFieldType::Integer},
                       {QStringLiteral("CULOARE"), TFieldType::String, 10},
                       {QStringLiteral("CLIENT"), TFieldType::LargeInt}};
    table.CreateDataSet();
    table.Append();
    table.FieldByName(QStringLiteral("MARIME"))->SetValue(20);
    table.FieldByName(QStringLiteral("CULOARE"))->SetValue(QStringLiteral("R"));
    table.FieldByName(QStringLiteral("CLIENT"))->SetValue(qint64(4711));
    table.Post();
    TVexlDataSource source;
    source.SetDataSet(&table);

    QWidget doc; // after the table and its source: the controls go first
    doc.setObjectName(QStringLiteral("FrmDoc"));
    doc.setWindowTitle(QStringLiteral("Document"));

    auto *marime = new TVexlDBActiveRadioGroup(&doc);
    marime->setObjectName(QStringLiteral("RgMarime"));
    marime->SetItems({QStringLiteral("Mic"), QStringLiteral("Mediu"), QStringLiteral("Mare")});
    marime->SetValues({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")});
    marime->SetDataSource(&source);
    marime->SetDataField(QStringLiteral("MARIME"));

    auto *culoare = new TVexlDBActiveCombo(&doc);
    culoare->setObjectName(QStringLiteral("CbCuloare"));
    culoare->SetStyle(csDropDownList);
    culoare->SetItems({QStringLiteral("A==Alb"), QStringLiteral("R==Rosu"), QStringLiteral("V==Verde")});
    culoare->SetTranslateValue(true);
    culoare->SetDataSource(&source);
    culoare->SetDataField(QStringLiteral("CULOARE"));

    auto *plata = new TVexlRadioGroup(&doc);
    plata->setObjectName(QStringLiteral("RgPlata"));
    plata->SetItems({QStringLiteral("Numerar"), QStringLiteral("Card")});
    plata->SetItemIndex(1);

    auto *moneda = new TVexlActiveCombo(&doc);
    moneda->setObjectName(QStringLiteral("CbMoneda"));
    moneda->addItems({QStringLiteral("RON"), QStringLiteral("EUR"), QStringLiteral("USD")});
    moneda->setCurrentIndex(2);

    auto *client = new TVexlDBLookup(&doc);
    client->setObjectName(QStringLiteral("LkClient"));
    client->SetCaption(QStringLiteral("Client"));
    client->SetDataSource(&source);
    client->SetDataField(QStringLiteral("CLIENT"));

    auto *pagini = new TVexlTabCtrl32(&doc);
    pagini->setObjectName(QStringLiteral("PcDoc"));
    auto *antet = new TVexlTabSheet(pagini);
    antet->setObjectName(QStringLiteral("TsAntet"));
    antet->SetCaption(QStringLiteral("Antet"));
    auto *linii = new TVexlTabSheet(pagini);
    linii->setObjectName(QStringLiteral("TsLinii"));
    linii->SetCaption(QStringLiteral("Linii"));
    pagini->SetActivePage(linii);
    ASSERT_EQ(pagini->ActivePage(), linii);

    // What the controls show follows the record.
    ASSERT_EQ(marime->ItemIndex(), 1);
    ASSERT_EQ(culoare->currentText(), QStringLiteral("Rosu"));
    ASSERT_EQ(client->KeyValue(), 4711);

    struct Case {
        QObject *control;
        int choice; // "Valoare implicita", "Cod implicit", "Pagina curenta"
        recType kind;
        QString value;
    };
    const Case cases[] = {
        {marime, 2, recRadio, QStringLiteral("20")},     // the field's value, not the item index
        {culoare, 2, recCombobox, QStringLiteral("R")},  // the field's code, not the item index
        {plata, 2, recRadio, QStringLiteral("1")},       // a plain group: its item index
        {moneda, 2, recCombobox, QStringLiteral("2")},   // a plain combo: its item index
        {client, 2, recLookup, QStringLiteral("4711")},  // the code the lookup holds
        {pagini, 1, recTab, QStringLiteral("TsLinii")},  // the name of the active page
    };
    TAccellObj accel(&doc);
    ASSERT_TRUE(accel.MakeStruct());
    for (const Case &c : cases) {
        choice = c.choice;
        accel.DoRec(c.control);
        ASSERT_FALSE(accel.AccelColl.empty());
        const TRecordObj &step = *accel.AccelColl.back();
        EXPECT_EQ(step.CtrlName, c.control->objectName());
        EXPECT_EQ(step.CtrlType, c.kind) << c.control->objectName().toStdString();
        EXPECT_EQ(step.Value, c.value) << c.control->objectName().toStdString();
    }
    ASSERT_EQ(accel.AccelColl.size(), std::size(cases));
    EXPECT_EQ(accel.AccelColl[4]->sLabel, QStringLiteral("Client"));
    EXPECT_TRUE(accel.AccelColl[4]->IsValueDefault);
    EXPECT_FALSE(accel.AccelColl[4]->IsValueModify);
    EXPECT_EQ(accel.Save(), mrOk);

    TAccellObj again(&doc);
    ASSERT_TRUE(again.Load());
    ASSERT_EQ(again.AccelColl.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TRecordObj &step = *again.AccelColl[i];
        EXPECT_EQ(step.Ctrl.data(), cases[i].control) << i;
        EXPECT_EQ(step.CtrlType, cases[i].kind) << i;
        EXPECT_EQ(step.Value, cases[i].value) << i;
    }
}
