// The records editor of a template: the buttons for before and after a recording, loading, the
// fade-in, saving (an empty template removes its file), saving under a new name, picking another
// template, toggling flags and the question before unsaved changes are dropped.
#include "RecorderSupport.h"
#include "SettingsFiles.h"
#include "VexlButtons.h"
#include "VexlImageSource.h"
#include "VexlMessageForm.h"
#include "VexlMultiLangDlg.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class RecordsEditorTest : public RecorderFixture {
protected:
    void SetUp() override
    {
        RecorderFixture::SetUp();
        CreateImageLibrary();
        folder = ProgramFolder() + QStringLiteral("/Accel/FrmFact_Factura/");
        QDir().mkpath(folder);
        WizardHooks::ChooseFromList = [this](const WizardHooks::TListRequest &r) {
            listShown = r;
            ++listCalls;
            return listAnswer;
        };
    }
    void TearDown() override
    {
        SetInputFormRunner({});
        RecorderFixture::TearDown();
    }
    // A template file with the given step names.
    void writeTemplate(const QString &name, const QStringList &steps)
    {
        TVexlMemTable t;
        MakeTemplateStructure(t);
        int order = 10;
        for (const QString &s : steps) {
            t.Append();
            t.FieldByName("Order")->SetValue(order);
            t.FieldByName("Name")->SetValue(s);
            t.FieldByName("Type")->SetValue(int(recEdit));
            t.FieldByName("IsDefault")->SetValue(0);
            t.FieldByName("IsModify")->SetValue(1);
            t.Post();
            order += 10;
        }
        ASSERT_TRUE(t.SaveToFile(folder + name + ".FDS"));
    }
    std::unique_ptr<TVexlMemoEditFrm> open(const QString &name)
    {
        auto f = std::make_unique<TVexlMemoEditFrm>();
        f->FPath = folder;
        f->FNAme = name;
        f->show();
        return f;
    }
    QString folder;
    WizardHooks::TListRequest listShown;
    int listCalls = 0;
    int listAnswer = -1;
};

} // namespace

TEST_F(RecordsEditorTest, ExecuteShowsTheButtonsOfTheMomentAndHandsBackTheName)
{
    writeTemplate("Rapid", {"EdA", "EdB"});
    int runs = 0;
    TVexlMemoEditFrm::ModalRunner = [&](TVexlMemoEditFrm *f) {
        ++runs;
        f->show();
        EXPECT_EQ(f->Caption(), QStringLiteral("Wizzard records"));
        EXPECT_TRUE(f->BStart->isVisibleTo(f));
        EXPECT_FALSE(f->BSave->isVisibleTo(f));
        EXPECT_FALSE(f->BSaveAs->isVisibleTo(f));
        EXPECT_FALSE(f->Modificat);
        EXPECT_EQ(f->CD->RecordCount(), 2);
        EXPECT_EQ(f->Grid->rowCount(), 2);
        EXPECT_EQ(f->Grid->item(0, 1)->text(), QStringLiteral("EdA"));
        EXPECT_EQ(f->Grid->item(0, 6)->text(), QStringLiteral("\u2713"));
        EXPECT_EQ(f->BOpen->Caption(), QStringLiteral("Wizzard=Rapid"));
        f->FNAme = QStringLiteral("Alt");
        f->BStart->Click();
        return f->result();
    };
    QString path = folder, name = QStringLiteral("Rapid");
    EXPECT_EQ(TVexlMemoEditFrm::Execute(true, path, name), mrOk);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(name, QStringLiteral("Alt"));
    EXPECT_EQ(path, folder);

    TVexlMemoEditFrm::ModalRunner = [&](TVexlMemoEditFrm *f) {
        EXPECT_FALSE(f->BStart->isVisibleTo(f));
        EXPECT_TRUE(f->BSave->isVisibleTo(f));
        EXPECT_TRUE(f->BSaveAs->isVisibleTo(f));
        EXPECT_TRUE(f->Modificat) << "after a recording the template counts as changed";
        return int(mrCancel);
    };
    EXPECT_EQ(TVexlMemoEditFrm::Execute(false, path, name), mrCancel);
}

TEST_F(RecordsEditorTest, FadeInStepsAndTheMarkerThatSkipsIt)
{
    auto f = open("Default");
    EXPECT_FALSE(f->FaraBlend);
    EXPECT_EQ(f->AlphaValue(), 0);
    EXPECT_TRUE(f->MsgTimer->isActive());
    EXPECT_EQ(f->MsgTimer->interval(), 30);
    QList<int> seen;
    while (f->MsgTimer->isActive()) {
        f->MsgTimerTick();
        seen << f->AlphaValue();
    }
    EXPECT_EQ(seen, (QList<int>{50, 100, 150, 200, 250, 255}));
    EXPECT_EQ(f->CD->RecordCount(), 0) << "no file: an empty template";
    EXPECT_EQ(f->CD->FieldCount(), 7);

    writeExeFile("AlphaBlend.dat", "");
    auto g = open("Default");
    EXPECT_TRUE(g->FaraBlend);
    EXPECT_EQ(g->AlphaValue(), 255);
    EXPECT_FALSE(g->MsgTimer->isActive());
}

TEST_F(RecordsEditorTest, SavingAnEmptiedTemplateRemovesItsFile)
{
    writeTemplate("Default", {"EdA", "EdB", "EdC"});
    auto f = open("Default");
    ASSERT_EQ(f->CD->RecordCount(), 3);
    f->Grid->setCurrentCell(1, 1);
    f->BDelArtClick();
    EXPECT_TRUE(f->Modificat);
    EXPECT_EQ(f->Grid->rowCount(), 2);
    f->BSaveClick();
    EXPECT_FALSE(f->Modificat);
    TVexlMemTable back;
    ASSERT_TRUE(back.LoadFromFile(folder + "Default.FDS"));
    EXPECT_EQ(back.RecordCount(), 2);
    back.SetIndexFieldNames("Order");
    back.Last();
    EXPECT_EQ(back.FieldByName("Name")->AsString(), QStringLiteral("EdC"));

    f->DeleteAllClick();
    f->BSaveClick();
    EXPECT_FALSE(QFile::exists(folder + "Default.FDS"));
}

TEST_F(RecordsEditorTest, FlagsToggleOnTheirColumnsOnly)
{
    writeTemplate("Default", {"EdA"});
    auto f = open("Default");
    f->ToggleFlag(0, 5);
    EXPECT_EQ(f->CD->FieldByName("IsDefault")->AsInteger(), 1);
    EXPECT_EQ(f->Grid->item(0, 5)->text(), QStringLiteral("\u2713"));
    f->ToggleFlag(0, 6);
    EXPECT_EQ(f->CD->FieldByName("IsModify")->AsInteger(), 0);
    EXPECT_TRUE(f->Grid->item(0, 6)->text().isEmpty());
    EXPECT_TRUE(f->Modificat);
    f->ToggleFlag(0, 1);
    f->ToggleFlag(5, 5);
    EXPECT_EQ(f->CD->FieldByName("Name")->AsString(), QStringLiteral("EdA"));
}

TEST_F(RecordsEditorTest, SaveAsKeepsTheNewTemplateInsideItsFolder)
{
    writeTemplate("Default", {"EdA"});
    auto f = open("Default");
    QString typed = QStringLiteral("../../Nou");
    SetInputFormRunner([&](TVexlMessageForm *form) {
        form->findChild<QLineEdit *>("MsgEdit")->setText(typed);
        return int(mrOk);
    });
    f->Modificat = true;
    f->BSaveAsClick();
    EXPECT_EQ(f->FNAme, QStringLiteral("Nou"));
    EXPECT_TRUE(QFile::exists(folder + "Nou.FDS"));
    EXPECT_FALSE(QFile::exists(ProgramFolder() + "/Nou.FDS"));
    EXPECT_EQ(ReadIniString("TEMPLATE", "NAME", "", folder + "Wizzard.ini"), QStringLiteral("Nou"));
    EXPECT_EQ(f->BOpen->Caption(), QStringLiteral("Wizzard=Nou"));
    EXPECT_FALSE(f->Modificat);

    typed.clear();
    f->BSaveAsClick();
    EXPECT_EQ(f->FNAme, QStringLiteral("Default")) << "an empty name is Default";

    SetInputFormRunner([](TVexlMessageForm *) { return int(mrCancel); });
    f->BSaveAsClick();
    EXPECT_EQ(f->FNAme, QStringLiteral("Default"));

    // Without steps there is nothing to save under a name.
    f->DeleteAllClick();
    int asked = 0;
    SetInputFormRunner([&](TVexlMessageForm *) { ++asked; return int(mrOk); });
    f->BSaveAsClick();
    EXPECT_EQ(asked, 0);
}

TEST_F(RecordsEditorTest, OpeningAnotherTemplate)
{
    auto f = open("Default");
    f->BOpenClick();
    EXPECT_EQ(f->FNAme, QStringLiteral("Default")) << "no templates: the current one stays";
    EXPECT_EQ(listCalls, 0);

    writeTemplate("Rapid", {"EdA"});
    f->BOpenClick();
    EXPECT_EQ(listCalls, 0) << "a single template is taken without asking";
    EXPECT_EQ(f->FNAme, QStringLiteral("Rapid"));
    EXPECT_EQ(f->CD->RecordCount(), 1);
    EXPECT_EQ(ReadIniString("TEMPLATE", "NAME", "", folder + "Wizzard.ini"), QStringLiteral("Rapid"));

    writeTemplate("Complet", {"EdA", "EdB"});
    writeTemplate("Zilnic", {"EdA", "EdB", "EdC"});
    f->BOpenClick();
    EXPECT_EQ(listCalls, 1);
    EXPECT_EQ(listShown.Items, (QStringList{"Complet", "Rapid", "Zilnic"}));
    EXPECT_EQ(listShown.Selected, 1);
    EXPECT_EQ(listShown.VisibleRows, 4);
    EXPECT_EQ(f->FNAme, QStringLiteral("Rapid")) << "a cancelled list changes nothing";

    listAnswer = 2;
    f->BOpenClick();
    EXPECT_EQ(f->FNAme, QStringLiteral("Zilnic"));
    EXPECT_EQ(f->CD->RecordCount(), 3);
    EXPECT_EQ(f->BOpen->Caption(), QStringLiteral("Wizzard=Zilnic"));
}

TEST_F(RecordsEditorTest, UnsavedChangesAreConfirmedBeforeClosing)
{
    writeTemplate("Default", {"EdA"});
    auto f = open("Default");
    f->ToggleFlag(0, 5);
    confirmAnswer = mrNo;
    f->BClose->Click();
    EXPECT_TRUE(f->isVisible()) << "No keeps the editor open";
    EXPECT_EQ(messages.value(0), QStringLiteral("Obiectul a fost modificat !#Renunti la modificarile facute ?"));
    confirmAnswer = mrYes;
    f->BClose->Click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), mrCancel);

    // Confirming with OK asks nothing.
    auto g = open("Default");
    g->ToggleFlag(0, 5);
    clearMessages();
    g->done(mrOk);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RecordsEditorTest, ABrokenTemplateIsReportedAndLeftAlone)
{
    QFile bad(folder + "Default.FDS");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("garbage");
    bad.close();
    auto f = open("Default");
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(f->CD->RecordCount(), 0);
    EXPECT_EQ(f->CD->FieldCount(), 7);
    QFile again(folder + "Default.FDS");
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("garbage"));
}
