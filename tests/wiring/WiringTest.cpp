// The framework's pieces meeting through their interfaces as the program joins them: the main window
// and the real extended search forms, the form base and a real grid's layout file, and the bubble of a
// refused edit that start-up installs, pointing at the real navigator bar's edit button.
#include "DataSet.h"
#include "DataSources.h"
#include "DbUtils.h"
#include "DesignToolHooks.h"
#include "Globals.h"
#include "InstallerMain.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "VexlDBAlphaKeys.h"
#include "VexlDBControls.h"
#include "VexlDBGrid.h"
#include "VexlDBNavigator.h"
#include "VexlDesignObj.h"
#include "VexlEditForm.h"
#include "VexlException.h"
#include "VexlMainWnd.h"
#include "VexlMultiLangDlg.h"
#include "VexlSFormExt.h"
#include "VexlSearchFormLook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <array>
#include <memory>

namespace {

class Wiring : public ProgramFolderTest, protected MessageRecorder {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        TVexlMainWnd::ScreenOverride = QRect(0, 0, 1280, 1024);
        TestMode = false;
        GuiApplication = true;
        RecordMessages();
    }
    void TearDown() override
    {
        StopRecordingMessages();
        SetChooseFormHook(nullptr);
        GuiApplication = false;
        TVexlMainWnd::ScreenOverride = QRect();
        ProgramFolderTest::TearDown();
    }
    std::unique_ptr<TVexlMainWnd> mainWindow()
    {
        auto w = std::make_unique<TVexlMainWnd>(nullptr, mDate);
        w->setGeometry(0, 0, 1200, 700);
        return w;
    }
    static void writeConfig(const QString &name)
    {
        QFile f(ConfigFolder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{}");
    }
};

// Every module kind looks the same for the time of a test.
struct LookForAllKinds {
    explicit LookForAllKinds(TColor viewColor)
    {
        look.ViewColor = viewColor;
        saved = ModuleDesigns;
        ModuleDesigns.fill(&look);
    }
    ~LookForAllKinds() { ModuleDesigns = saved; }
    TDesignObj look;
    std::array<TDesignObj *, ModuleKindCount> saved{};
};

TEST_F(Wiring, ViewsDesignReachesEveryRealExtendedSearchForm)
{
    LookForAllKinds look(0x3366CC);
    auto w = mainWindow();
    TVexlSFormExt first, second;
    QWidget other; // not a search form: left alone
    for (TVexlSFormExt *f : {&first, &second})
        f->SetColor(0x010101);
    w->AddChild(&first);
    w->AddChild(&other);
    w->AddChild(&second);
    w->ApplyViewsDesign();
    EXPECT_EQ(first.Color(), TColor(0x3366CC));
    EXPECT_EQ(second.Color(), TColor(0x3366CC));
    for (QWidget *f : {static_cast<QWidget *>(&first), &other, static_cast<QWidget *>(&second)})
        w->RemoveChild(f);
}

TEST_F(Wiring, ASearchFormFillingTheChildrensAreaCountsAsMaximised)
{
    auto w = mainWindow();
    TVexlSFormExt form;
    form.resize(300, 200);
    w->AddChild(&form);
    // Cascaded into the area: not filling it.
    EXPECT_FALSE(form.FMaximized);
    const QRect area = w->ChildrenRect().translated(w->geometry().topLeft());
    form.setGeometry(area);
    w->AddChild(&form);
    EXPECT_TRUE(form.FMaximized);
    EXPECT_TRUE(form.BMAx->isHidden());
    // Restoring makes it smaller, so that the change shows.
    form.Restore();
    EXPECT_FALSE(form.FMaximized);
    EXPECT_LT(form.width(), area.width());
    EXPECT_LT(form.height(), area.height());
    w->RemoveChild(&form);
}

TEST_F(Wiring, AGridsLayoutIsListedOfferedAndReset)
{
    TVexlDBEditForm form(nullptr);
    form.setObjectName(QStringLiteral("FrmGrile"));
    form.SaveName = QStringLiteral("FrmGrile");
    auto *grid = new TVexlDBGrid(&form);
    grid->SaveName = QStringLiteral("FrmGrile_Grid1_DOC");
    writeConfig(QStringLiteral("FrmGrile"));
    writeConfig(QStringLiteral("FrmGrile_Grid1_DOC"));

    EXPECT_TRUE(form.getDesignFileList().contains(QStringLiteral("FrmGrile_Grid1_DOC")));
    QStringList offered;
    SetChooseFormHook([&](const QString &, QList<TChooseItem> &items) {
        for (const TChooseItem &i : items)
            offered << i.Text;
        return true;
    });
    EXPECT_EQ(form.ChooseConfig(), (QStringList{"FrmGrile", "FrmGrile_Grid1_DOC"}));
    EXPECT_EQ(offered, (QStringList{"Info General ( FrmGrile )", "Grila ( FrmGrile_Grid1_DOC )"}));
    // The reset deletes the grid's layout with the rest.
    form.ResetColors();
    EXPECT_FALSE(QFile::exists(ConfigFolder + QStringLiteral("FrmGrile_Grid1_DOC")));
    EXPECT_FALSE(QFile::exists(ConfigFolder + QStringLiteral("FrmGrile")));
}

TEST_F(Wiring, StartUpMakesARefusedEditPointAtTheFormsEditButton)
{
    EditRefusedHook = nullptr;
    InstallerStartUp();
    ASSERT_TRUE(bool(EditRefusedHook));

    TVexlDBEditForm form(nullptr);
    form.resize(500, 300);
    auto *bar = new TVexlDBDefNavigatorToolbar(&form);
    TVexlMemTable table;
    table.FieldDefs = {{QStringLiteral("NUME"), TFieldType::String, 30}};
    table.CreateDataSet();
    table.Append();
    table.Fields(0)->SetValue(QStringLiteral("Ion"));
    table.Post();
    TVexlDataSource source;
    source.SetDataSet(&table);
    auto *edit = new TVexlDBActiveEdit(&form);
    edit->setGeometry(20, 60, 150, 22);
    edit->SetDataSource(&source);
    edit->SetDataField(QStringLiteral("NUME"));
    form.show();
    QApplication::processEvents();
    table.BeforeEdit = [](TVexlDataSet *) { throw VexlException(QStringLiteral("Documentul este blocat")); };

    EXPECT_FALSE(TryEditField(table.Fields(0), edit));
    ASSERT_NE(ActiveBubble, nullptr);
    EXPECT_EQ(ActiveBubble->btn.data(), bar->BtnEdit());
    EXPECT_EQ(ActiveBubble->Face, faceStopMark);
    EXPECT_EQ(ActiveBubble->pos(), edit->mapToGlobal(QPoint(0, 0)));
    delete ActiveBubble.data();
    table.BeforeEdit = nullptr;
    edit->SetDataSource(nullptr);
    InstallerShutDown();
    EditRefusedHook = nullptr;
}

// The date chosen on the date pad is what the record holds after Enter: a double click on a real
// data-aware edit of a record being edited opens the real keyboard that start-up installs, the pad
// writes the field, and the text handed back to the edit is that date, not the old one.
TEST_F(Wiring, TheDatePadsChoiceIsWhatTheRecordHoldsAfterEnter)
{
    InstallerStartUp();
    TVexlDBEditForm form(nullptr);
    form.resize(500, 300);
    TVexlMemTable table;
    table.FieldDefs = {{QStringLiteral("ZI"), TFieldType::Date}, {QStringLiteral("CAND"), TFieldType::DateTime}};
    table.CreateDataSet();
    table.Append();
    table.FieldByName(QStringLiteral("CAND"))->SetValue(QDateTime(QDate(2024, 5, 6), QTime(13, 37)));
    table.Post();
    TVexlDataSource source;
    source.SetDataSet(&table);
    auto *day = new TVexlDBActiveEdit(&form);
    day->setGeometry(20, 60, 150, 22);
    day->SetDataSource(&source);
    day->SetDataField(QStringLiteral("ZI"));
    auto *when = new TVexlDBActiveEdit(&form);
    when->setGeometry(20, 100, 150, 22);
    when->SetDataSource(&source);
    when->SetDataField(QStringLiteral("CAND"));
    form.show();
    QApplication::processEvents();
    table.Edit();

    // An empty date field: the pad's day goes in.
    QStringList steps;
    QTimer::singleShot(0, qApp, [&] {
        TFrmAlphaKeys *pad = DBDateKeysForm;
        if (!pad || !pad->isVisible())
            return;
        steps << QStringLiteral("pad");
        pad->DatePad->setSelectedDate(QDate(2024, 5, 8));
        pad->Key(QStringLiteral("BOk"))->Click();
    });
    QTest::mouseDClick(day, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(steps, QStringList{QStringLiteral("pad")});
    EXPECT_EQ(table.FieldByName(QStringLiteral("ZI"))->AsDateTime().date(), QDate(2024, 5, 8));
    EXPECT_FALSE(TouchInputActive) << "touch input was on only for the double click";

    // A date with its time: the pad's day, hour and minute replace the old value.
    steps.clear();
    QTimer::singleShot(0, qApp, [&] {
        TFrmAlphaKeys *pad = DBDateKeysForm;
        if (!pad || !pad->isVisible())
            return;
        steps << QStringLiteral("pad with time");
        pad->DatePad->setSelectedDate(QDate(2024, 5, 9));
        pad->Key(QStringLiteral("BCO"))->Click();
        pad->Key(QStringLiteral("BCM"))->Click();
        pad->Key(QStringLiteral("BOk"))->Click();
    });
    QTest::mouseDClick(when, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(steps, QStringList{QStringLiteral("pad with time")});
    EXPECT_EQ(table.FieldByName(QStringLiteral("CAND"))->AsDateTime(), QDateTime(QDate(2024, 5, 9), QTime(14, 45)));
    table.Post();
    EXPECT_EQ(table.FieldByName(QStringLiteral("CAND"))->AsDateTime(), QDateTime(QDate(2024, 5, 9), QTime(14, 45)));
    EXPECT_EQ(table.FieldByName(QStringLiteral("ZI"))->AsDateTime().date(), QDate(2024, 5, 8));
    EXPECT_TRUE(shown.isEmpty()) << "no message: " << (shown.isEmpty() ? std::string() : shown[0].text.toStdString());
    day->SetDataSource(nullptr);
    when->SetDataSource(nullptr);
    FreeDBOnScreenKeyboards();
    InstallerShutDown();
}

} // namespace
