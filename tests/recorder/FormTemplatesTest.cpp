// Form-filling templates: the folder and name of a form's templates, the step kinds, recording a
// step through the action list, saving and loading the table file, and playing the steps.
#include "RecorderSupport.h"
#include "VexlActiveControls.h"
#include "VexlButtons.h"
#include "VexlGridServices.h"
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
    const std::pair<QObject *, recType> cases[] = {
        {button, recButton}, {edit, recEdit},  {check, recCheckbox}, {combo, recCombobox}, {group, recRadio},
        {tabs, recTab},      {action, recAction}, {label, recNone},  {nullptr, recNone},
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
