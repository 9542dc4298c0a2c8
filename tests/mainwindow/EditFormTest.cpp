// The data-entry form base: save names, the layout written at close and read at the first show
// (modeless forms keep only their size), placement, test mode, its own maximise, the main data
// source's events and the overridable read and write steps.
#include "DataSet.h"
#include "FormTemplates.h"
#include "Globals.h"
#include "LayoutStore.h"
#include "MessageDialog.h"
#include "MultiForms.h"
#include "TestFolders.h"
#include "VexlDBDataView.h"
#include "VexlDBEventProxy.h"
#include "VexlEditForm.h"
#include "VexlEvents.h"
#include "VexlGridServices.h"
#include "VexlImageSource.h"
#include "VexlMainWnd.h"
#include "VexlSqlConnection.h"
#include "VexlTitleBar.h"
#include "WizardReplay.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class EditFormTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateImageLibrary();
        TVexlMainWnd::ScreenOverride = QRect(0, 0, 1600, 1000);
        TestMode = false;
        GenerateMode = false;
        ScriptRecording = false;
        main = std::make_unique<TVexlMainWnd>(nullptr, mService);
        main->setGeometry(0, 0, 1200, 800);
    }
    void TearDown() override
    {
        main.reset();
        TVexlMainWnd::ScreenOverride = QRect();
        TestMode = false;
        TVexlPersistenceConfig::ReleaseReader();
        TVexlPersistenceConfig::ReleaseWriter();
        TVexlPersistenceConfig::SetPersistencePath(QString());
        ProgramFolderTest::TearDown();
    }

    // The stored value of a property of the form's key, empty when none.
    QString stored(const QString &saveName, const QString &prop)
    {
        TVexlXMLControlReader reader;
        reader.SetFileName(ConfigFolder + saveName);
        QString value;
        reader.ReadProperty(QStringLiteral("Form@") + saveName, prop, value);
        return value;
    }

    std::unique_ptr<TVexlMainWnd> main;
};

// A window that remembers which form told it that it closed.
struct FormClosedReceiver : QWidget {
    bool event(QEvent *e) override
    {
        if (VexlMessageOf(e) == WM_VEXL_FORMCLOSED)
            closed = static_cast<TVexlMessageEvent *>(e)->WParam;
        return QWidget::event(e);
    }
    qintptr closed = 0;
};

class Frm : public TVexlDBEditForm {
public:
    explicit Frm(QWidget *owner = nullptr, const QString &name = QStringLiteral("FrmArticole_2"), int tag = 7)
        : TVexlDBEditForm(owner)
    {
        setObjectName(name);
        SetTag(tag);
        resize(500, 300);
        SetCaption(QStringLiteral("Articole"));
    }
    int extra = 0;
    int readChildCalls = 0;
    int designApplied = 0;

protected:
    void WriteChild() override { SaveInteger(QStringLiteral("Coloane"), extra, 0); }
    void ReadChild() override
    {
        ++readChildCalls;
        extra = LoadInteger(QStringLiteral("Coloane"), 0);
    }
    void ApplyDesignRows() override { ++designApplied; }
};

} // namespace

TEST(EditFormRules, StoredLeftOutsideTheMainFormMovesOneScreen)
{
    // Within the main form's span: kept.
    EXPECT_EQ(WrapStoredFormLeft(100, 0, 1200, 1600), 100);
    // Beyond it on the first screen: one screen back; left of the screen: one forward.
    EXPECT_EQ(WrapStoredFormLeft(1700, 0, 1200, 1600), 100);
    EXPECT_EQ(WrapStoredFormLeft(-300, 0, 1200, 1600), 1300);
    // Main form on a screen at the left: moved by its left.
    EXPECT_EQ(WrapStoredFormLeft(200, -1600, 1200, 1600), -1400);
    // Main form on a second screen at the right: forward.
    EXPECT_EQ(WrapStoredFormLeft(100, 1700, 1200, 1600), 1700);

    EXPECT_EQ(KeepFormOnScreen(QRect(100, 900, 300, 200), 1000, 1200), QPoint(100, 800));
    EXPECT_EQ(KeepFormOnScreen(QRect(1000, 100, 300, 200), 1000, 1200), QPoint(900, 100));
    EXPECT_EQ(KeepFormOnScreen(QRect(10, 10, 2000, 2000), 1000, 1200), QPoint(0, 0));
    EXPECT_EQ(OwnMaximizedBounds(QRect(0, 10, 1200, 800), true, QRect(0, 0, 1600, 1000)), QRect(0, 55, 1600, 810 - 22 - 55));
    EXPECT_EQ(OwnMaximizedBounds(QRect(), false, QRect(0, 0, 1600, 1000)), QRect(0, 0, 1600, 1000));
}

TEST_F(EditFormTest, SaveNameAndPlacementOfTheFirstShow)
{
    Frm form(main.get());
    form.show();
    EXPECT_EQ(form.SelfName, QStringLiteral("FrmArticole"));
    EXPECT_EQ(form.SaveName, QStringLiteral("FrmArticole_7"));
    EXPECT_EQ(form.KeySaveName, QStringLiteral("Form@FrmArticole_7"));
    EXPECT_TRUE(form.HasBeenShown);
    EXPECT_FALSE(form.FixedPosition);
    // Centred on the main form's span, 120 pixels from the top.
    EXPECT_EQ(form.pos(), QPoint((0 + 1200 - 500) / 2, 120));
    EXPECT_EQ(form.MainSource()->objectName(), QStringLiteral("BaseDS"));
    EXPECT_EQ(CurrentTitleForm.data(), &form);
    // No connection: the design rows are not applied.
    EXPECT_EQ(form.designApplied, 0);
    EXPECT_TRUE(form.SkipDesign);
}

TEST_F(EditFormTest, ModelessFormKeepsOnlyItsSize)
{
    {
        Frm form(main.get());
        form.show();
        form.resize(640, 420);
        form.SetColor(0x123456);
        form.close();
    }
    EXPECT_EQ(stored(QStringLiteral("FrmArticole_7"), QStringLiteral("Width")), QStringLiteral("640"));
    EXPECT_EQ(stored(QStringLiteral("FrmArticole_7"), QStringLiteral("Height")), QStringLiteral("420"));
    EXPECT_TRUE(stored(QStringLiteral("FrmArticole_7"), QStringLiteral("Top")).isEmpty());
    EXPECT_TRUE(stored(QStringLiteral("FrmArticole_7"), QStringLiteral("Color")).isEmpty());
}

TEST_F(EditFormTest, ModalFormKeepsPositionAndChangedColourAndReadsThemBack)
{
    {
        Frm form(main.get());
        form.SetDynamicWidth(true);
        form.setModal(true);
        form.show();
        form.setGeometry(150, 90, 700, 450);
        form.SetColor(0x123456);
        form.extra = 5;
        form.done(1);
    }
    const QString save = QStringLiteral("FrmArticole_7");
    EXPECT_EQ(stored(save, QStringLiteral("Top")), QStringLiteral("90"));
    EXPECT_EQ(stored(save, QStringLiteral("Left")), QStringLiteral("150"));
    EXPECT_EQ(stored(save, QStringLiteral("Color")), QString::number(0x123456));
    EXPECT_EQ(stored(save, QStringLiteral("Coloane")), QStringLiteral("5"));

    Frm again(main.get());
    again.SetDynamicWidth(true);
    again.show();
    EXPECT_TRUE(again.FixedPosition);
    EXPECT_EQ(again.geometry(), QRect(150, 90, 700, 450));
    EXPECT_EQ(again.Color(), 0x123456);
    EXPECT_EQ(again.extra, 5);
    EXPECT_GE(again.LoadedCount, 5);

    // A second show reads nothing again.
    const int loaded = again.LoadedCount;
    again.hide();
    again.show();
    EXPECT_EQ(again.LoadedCount, loaded);
    EXPECT_EQ(again.readChildCalls, 1);
}

TEST_F(EditFormTest, SkipDesignSaveOnCloseLastsOneClose)
{
    Frm form(main.get());
    form.show();
    form.resize(610, 400);
    form.SkipDesignSaveOnClose = true;
    form.close();
    EXPECT_TRUE(stored(QStringLiteral("FrmArticole_7"), QStringLiteral("Width")).isEmpty());
    EXPECT_FALSE(form.SkipDesignSaveOnClose);
    form.show();
    form.close();
    EXPECT_EQ(stored(QStringLiteral("FrmArticole_7"), QStringLiteral("Width")), QStringLiteral("610"));
}

TEST_F(EditFormTest, UnreadableLayoutLeavesTheDesign)
{
    TVexlXMLControlWriter writer;
    writer.SetFileName(ConfigFolder + QStringLiteral("FrmArticole_7"));
    writer.WriteProperty(QStringLiteral("Form@FrmArticole_7"), QStringLiteral("Width"), QStringLiteral("lat"));
    writer.Flush();
    Frm form(main.get());
    form.SetDynamicWidth(true);
    form.show();
    EXPECT_EQ(form.size(), QSize(500, 300));
}

TEST_F(EditFormTest, TestModeNeitherReadsNorWritesAndMarksTheCaption)
{
    TestMode = true;
    {
        Frm form(main.get());
        form.show();
        EXPECT_TRUE(form.Caption().endsWith(QStringLiteral("**ReadyToGo")));
        EXPECT_EQ(form.Caption().count(QStringLiteral("**ReadyToGo")), 1);
        form.close();
    }
    TestMode = false;
    EXPECT_FALSE(QFile::exists(ConfigFolder + QStringLiteral("FrmArticole_7")));
}

TEST_F(EditFormTest, LayoutValuesOfTheOverridableSteps)
{
    struct Values : Frm {
        using Frm::Frm;
        void WriteChild() override
        {
            SaveInteger(QStringLiteral("Zero"), 0, 0);
            SaveInteger(QStringLiteral("Always"), 0, -1);
            SaveBoolean(QStringLiteral("Da"), true);
            SaveBoolean(QStringLiteral("Nu"), false);
            SaveDate(QStringLiteral("Data"), QDateTime(QDate(2026, 3, 9), QTime(0, 0)));
            SaveString(QStringLiteral("Text"), QStringLiteral("abc"));
        }
        void ReadChild() override
        {
            da = LoadBoolean(QStringLiteral("Da"), false);
            nu = LoadBoolean(QStringLiteral("Nu"), true);
            lipsa = LoadBoolean(QStringLiteral("Lipsa"), true);
            data = LoadDate(QStringLiteral("Data"), QDateTime());
            text = LoadString(QStringLiteral("Text"), QString());
            zero = LoadInteger(QStringLiteral("Zero"), 42);
        }
        bool da = false, nu = true, lipsa = false;
        QDateTime data;
        QString text;
        int zero = 0;
    };
    {
        Values form(main.get());
        form.show();
        form.close();
    }
    const QString save = QStringLiteral("FrmArticole_7");
    EXPECT_TRUE(stored(save, QStringLiteral("Zero")).isEmpty());
    EXPECT_EQ(stored(save, QStringLiteral("Always")), QStringLiteral("0"));
    EXPECT_EQ(stored(save, QStringLiteral("Da")), QStringLiteral("-1"));
    EXPECT_EQ(stored(save, QStringLiteral("Nu")), QStringLiteral("0"));
    EXPECT_EQ(stored(save, QStringLiteral("Data")), QStringLiteral("09.03.2026"));
    Values back(main.get());
    back.show();
    EXPECT_TRUE(back.da);
    EXPECT_FALSE(back.nu);
    EXPECT_TRUE(back.lipsa);
    EXPECT_EQ(back.data.date(), QDate(2026, 3, 9));
    EXPECT_EQ(back.text, QStringLiteral("abc"));
    EXPECT_EQ(back.zero, 42);
}

TEST_F(EditFormTest, OwnMaximiseToTheMainWindowBandAndBack)
{
    Frm form(main.get());
    form.SetDynamicWidth(true);
    form.show();
    form.setGeometry(200, 150, 500, 300);
    const QPoint onCaption = form.TitleBar()->rect().center() + QPoint(40, 0);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, onCaption, form.TitleBar()->mapToGlobal(onCaption), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.TitleBar(), &dbl);
    EXPECT_TRUE(form.Maximized());
    EXPECT_EQ(form.geometry(), QRect(0, 45, 1600, 800 - 22 - 45));
    form.ToggleOwnMaximize();
    EXPECT_FALSE(form.Maximized());
    EXPECT_EQ(form.geometry(), QRect(200, 150, 500, 300));
}

TEST_F(EditFormTest, MainSourceEventsAreTheForms)
{
    TVexlMemTable table;
    table.FieldDefs = {{QStringLiteral("Cod"), TFieldType::Integer}, {QStringLiteral("Den"), TFieldType::String, 20}};
    table.CreateDataSet();
    table.Append();
    table.Fields(0)->SetValue(1);
    table.Post();
    Frm form(main.get());
    QList<QObject *> states;
    QList<TVexlField *> changes;
    form.OnStateChange = [&](QObject *sender) { states << sender; };
    form.OnDataChange = [&](QObject *, TVexlField *field) { changes << field; };
    form.MainSource()->SetDataSet(&table);
    table.Edit();
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.last(), form.MainSource());
    table.FieldByName(QStringLiteral("Den"))->SetValue(QStringLiteral("Surub"));
    EXPECT_TRUE(changes.contains(table.FieldByName(QStringLiteral("Den"))));
    table.Post();
    form.MainSource()->SetDataSet(nullptr);
}

TEST_F(EditFormTest, ClosingADocumentOfAMultiFormItemTellsItsSearchForm)
{
    FormClosedReceiver search;
    QObject item;
    Frm form(main.get());
    form.SetSearchForm(&search);
    form.MultiFormItem = &item;
    form.show();
    NormalRightClick = false;
    form.close();
    QCoreApplication::sendPostedEvents(&search);
    EXPECT_EQ(search.closed, reinterpret_cast<qintptr>(&form));
    EXPECT_TRUE(NormalRightClick);
}

// ---------------------------------------------------------------- construction, activation, hide

// A search form that reloads its module when a modal form it opened is activated.
class ReloadingSearchForm : public QWidget, public IVexlSearchForm {
    Q_OBJECT
public:
    void ReloadModule() override { ++reloads; }
    TVexlDBNetState NetState() const override { return state; }
    int reloads = 0;
    TVexlDBNetState state = TVexlDBNetState::dsNetBrowse;
    void SetView(TVexlDBDataViewProps *) override {}
    void SetDrawEvents(const TVexlDBDrawTreeIconEvent &, const TVexlDBCheckNodeTypeEvent &, const TVexlDBDrawACellEvent &) override {}
    void SetHiddenColl(int) override {}
    void SetSearchStart(QChar) override {}
    void SetSearchInitCode(qint64) override {}
    qint64 SearchInitCode() const override { return 0; }
    QChar SearchStart() const override { return {}; }
    int HelpContext() const override { return 0; }
    void SetHelpContext(int) override {}
    int ShowForm(QObject *, int, int) override { return 0; }
};

namespace {
struct ActivatedFrm : Frm {
    using Frm::Frm;
    using Frm::FormActivated;
};

struct Navigator : QWidget, IVexlDefNavigatorBar {
    explicit Navigator(QWidget *parent) : QWidget(parent)
    {
        exit = new QPushButton(this);
        exit->setObjectName(QStringLiteral("BtnIesire"));
        exit->setEnabled(false);
    }
    void SetDefaultTexts(const QString &, const QString &, const QString &, const QString &, const QString &, const QString &,
                         const QString &) override
    {
    }
    QPushButton *exit;
    QAbstractButton *CancelButton() const override { return nullptr; }
    QAbstractButton *EditButton() const override { return nullptr; }
};
} // namespace

TEST_F(EditFormTest, ConstructionGivesTheProxyTheMainTitleBarAndTheStrip)
{
    Frm form(main.get());
    ASSERT_NE(form.EventProxy(), nullptr);
    EXPECT_EQ(form.EventProxy()->objectName(), QStringLiteral("TMP_EventProxy"));
    EXPECT_FALSE(form.EventProxy()->Persistent());
    form.SetDynamicWidth(true);
    form.TitleBar()->SetIconStyle(isMain);
    form.show();
    EXPECT_EQ(form.TitleBar()->height(), 46);
    ASSERT_TRUE(form.SComp);
    EXPECT_EQ(form.SComp->y(), 5);
    EXPECT_TRUE(form.SComp->property("Hidden").toBool()); // the strip starts collapsed

    // No strip for a fixed-size form, a stay-on-top one or the dialogs tagged 990 and 991.
    Frm fixed(main.get(), QStringLiteral("FrmFix"), 3);
    fixed.show();
    EXPECT_FALSE(fixed.SComp);
    Frm dialog(main.get(), QStringLiteral("FrmDlg"), 990);
    dialog.SetDynamicWidth(true);
    dialog.show();
    EXPECT_FALSE(dialog.SComp);
    Frm onTop(main.get(), QStringLiteral("FrmTop"), 4);
    onTop.SetDynamicWidth(true);
    onTop.setWindowFlag(Qt::WindowStaysOnTopHint);
    onTop.show();
    EXPECT_FALSE(onTop.SComp);
}

TEST_F(EditFormTest, ABadStoredValueLeavesTheRestOfTheLayoutRead)
{
    TVexlXMLControlWriter writer;
    writer.SetFileName(ConfigFolder + QStringLiteral("FrmArticole_7"));
    writer.WriteProperty(QStringLiteral("Form@FrmArticole_7"), QStringLiteral("Width"), QStringLiteral("lat"));
    writer.WriteProperty(QStringLiteral("Form@FrmArticole_7"), QStringLiteral("SComp_Hidden"), QStringLiteral("0"));
    writer.WriteProperty(QStringLiteral("Form@FrmArticole_7"), QStringLiteral("Color"), QStringLiteral("255"));
    writer.Flush();
    Frm form(main.get());
    form.SetDynamicWidth(true);
    form.show();
    EXPECT_EQ(form.width(), 500);
    EXPECT_EQ(form.Color(), 255);
    ASSERT_TRUE(form.SComp);
    EXPECT_FALSE(form.SComp->property("Hidden").toBool());
}

TEST_F(EditFormTest, AStoredLeftThatEndsOffTheLeftGoesToTheMainFormsLeft)
{
    main->setGeometry(-1600, 0, 1200, 800);
    ASSERT_EQ(MainForm, main.get());
    TVexlXMLControlWriter writer;
    writer.SetFileName(ConfigFolder + QStringLiteral("FrmArticole_7"));
    writer.WriteProperty(QStringLiteral("Form@FrmArticole_7"), QStringLiteral("Left"), QStringLiteral("-100"));
    writer.WriteProperty(QStringLiteral("Form@FrmArticole_7"), QStringLiteral("Top"), QStringLiteral("100"));
    writer.Flush();
    Frm form(main.get());
    form.SetDynamicWidth(true);
    form.show();
    // -100 lies right of the main form's span, which is on a screen at the left: -100 - 1600 is
    // beyond even that screen, so the form takes the main form's left edge.
    EXPECT_EQ(form.pos(), QPoint(-1600, 100));
}

// A place and size saved on a larger screen, or above this one: the form comes back whole on the
// screen's available area, shrunk to it where larger.
TEST_F(EditFormTest, AStoredPlaceOffTheScreenComesBackOnIt)
{
    const QRect screen = TVexlMainWnd::ScreenOverride;
    struct Case {
        int left, top, width, height, keptLeft;
    };
    const Case cases[] = {{100, -300, 500, 300, 100}, {100, 50, 2000, 1400, 0}};
    for (const Case &c : cases) {
        TVexlXMLControlWriter writer;
        writer.SetFileName(ConfigFolder + QStringLiteral("FrmArticole_7"));
        const QString key = QStringLiteral("Form@FrmArticole_7");
        writer.WriteProperty(key, QStringLiteral("Left"), QString::number(c.left));
        writer.WriteProperty(key, QStringLiteral("Top"), QString::number(c.top));
        writer.WriteProperty(key, QStringLiteral("Width"), QString::number(c.width));
        writer.WriteProperty(key, QStringLiteral("Height"), QString::number(c.height));
        writer.Flush();
        Frm form(main.get());
        form.SetDynamicWidth(true);
        form.show();
        EXPECT_TRUE(screen.contains(form.frameGeometry())) << c.top << " " << c.width;
        EXPECT_EQ(form.x(), c.keptLeft) << "moved no further than needed";
    }

    // A modeless form keeps only its size: one saved on a larger screen is shrunk to this one.
    TVexlXMLControlWriter writer;
    writer.SetFileName(ConfigFolder + QStringLiteral("FrmSize_3"));
    writer.WriteProperty(QStringLiteral("Form@FrmSize_3"), QStringLiteral("Width"), QStringLiteral("1900"));
    writer.WriteProperty(QStringLiteral("Form@FrmSize_3"), QStringLiteral("Height"), QStringLiteral("1300"));
    writer.Flush();
    Frm form(main.get(), QStringLiteral("FrmSize_3"), 3);
    form.SetDynamicWidth(true);
    form.show();
    EXPECT_TRUE(screen.contains(form.frameGeometry()));
    EXPECT_EQ(form.size(), screen.size());
}

TEST_F(EditFormTest, ActivationSelectsTheOpenDocumentOrReloadsTheSearchFormsModule)
{
    QWidget search;
    TMultiFormsObj list(nullptr, &search);
    auto *item = new TMultiFormsItem(&list);
    QPushButton button;
    item->Button = &button;
    list.NewItem(item);
    ActivatedFrm form(main.get());
    item->EditForm = &form;
    form.MultiFormItem = item;
    TVexlSQLConnection *const saved = MainConnection;
    form.SkipActivate = true;
    form.FormActivated();
    EXPECT_EQ(list.CurrentItem(), nullptr);
    form.SkipActivate = false;
    form.FormActivated();
    EXPECT_EQ(list.CurrentItem(), item);
    EXPECT_EQ(CurrentTitleForm.data(), &form);
    MainConnection = saved;

    ReloadingSearchForm opener;
    QObject view;
    ActivatedFrm modal(main.get(), QStringLiteral("FrmModal"), 8);
    modal.SetSearchForm(&opener);
    modal.FOriginalCurrentView = &view;
    modal.FormActivated();
    EXPECT_EQ(opener.reloads, 0); // not modal
    modal.setModal(true);
    modal.FormActivated();
    EXPECT_EQ(opener.reloads, 1);
    // The form's state is the state of its search form's table.
    EXPECT_EQ(modal.NetState(), TVexlDBNetState::dsNetBrowse);
    opener.state = TVexlDBNetState::dsNetInsert;
    EXPECT_EQ(modal.NetState(), TVexlDBNetState::dsNetInsert);
    modal.SetSearchForm(nullptr);
    EXPECT_EQ(modal.NetState(), TVexlDBNetState::dsNetInactive);
    delete item;
}

TEST_F(EditFormTest, ClosingTellsTheOpenDocumentsListsWindow)
{
    FormClosedReceiver search;
    TMultiFormsObj list(nullptr, &search);
    auto *item = new TMultiFormsItem(&list);
    Frm form(main.get());
    form.MultiFormItem = item;
    form.show();
    form.close();
    QCoreApplication::sendPostedEvents(&search);
    EXPECT_EQ(search.closed, reinterpret_cast<qintptr>(&form));
    delete item;
}

TEST_F(EditFormTest, HidingEndsRecordModeAndFreesTheDimmingForm)
{
    Frm form(main.get());
    form.show();
    form.AccelObj(); // a recorder exists
    form.VX_RecordMODE = true;
    QPointer<QWidget> curtain = new QWidget;
    form.ParavanFrm = curtain.data();
    ParavanCount = 1;
    form.hide();
    EXPECT_FALSE(form.VX_RecordMODE);
    EXPECT_TRUE(curtain.isNull());
    EXPECT_EQ(ParavanCount, 0);
    form.show();
    form.hide(); // nothing more to free
    EXPECT_EQ(ParavanCount, 0);
}

TEST_F(EditFormTest, TheExitButtonIsEnabledOnlyDuringAShutdown)
{
    Frm form(main.get());
    auto *nav = new Navigator(&form);
    form.EnableBtnIesire();
    EXPECT_FALSE(nav->exit->isEnabled());
    ShutdownUnderWay = true;
    form.EnableBtnIesire();
    ShutdownUnderWay = false;
    EXPECT_TRUE(nav->exit->isEnabled());
}

#include "EditFormTest.moc"
