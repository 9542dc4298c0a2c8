// The framework's pieces meeting through their interfaces as the program joins them: the main window
// and the real extended search forms, the form base and a real grid's layout file, and the bubble of a
// refused edit that start-up installs, pointing at the real navigator bar's edit button.
#include "DataSet.h"
#include "VexlAccelPanel.h"
#include "VexlDBButtons.h"
#include "VexlDBTable.h"
#include "WizardReplay.h"
#include "DataSources.h"
#include "DbUtils.h"
#include "DesignToolHooks.h"
#include "Globals.h"
#include "InputText.h"
#include "InstallerMain.h"
#include "PgActions.h"
#include "RecordingDriver.h"
#include "VexlDBDataView.h"
#include "VexlDBModule.h"
#include "VexlSForm.h"
#include "BrowserFrm.h"
#include "VexlSqlConnection.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "VexlDBAlphaKeys.h"
#include "VexlDBControls.h"
#include "VexlDBLookup.h"
#include "VexlDBGrid.h"
#include "VexlDBNavigator.h"
#include "VexlDesignObj.h"
#include "VexlEditForm.h"
#include "VexlApplication.h"
#include "VexlException.h"
#include "VexlListDlg.h"
#include "VexlMainWnd.h"
#include "VexlMsgHolder.h"
#include "VexlMultiLangDlg.h"
#include "VexlButtons.h"
#include "VexlPaletteDialog.h"
#include "VexlPanels.h"
#include "VexlPaletteGrid.h"
#include "VexlSFormExt.h"
#include "VexlVersionWnd.h"
#include "WizardRecordsEditor.h"
#include "VexlSearchFormLook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QFile>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolTip>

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

// The one-record table of a name the form tests edit: NUME = 'Ion'.
void holdOneName(TVexlMemTable &table)
{
    table.FieldDefs = {{QStringLiteral("NUME"), TFieldType::String, 30}};
    table.CreateDataSet();
    table.Append();
    table.Fields(0)->SetValue(QStringLiteral("Ion"));
    table.Post();
}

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

// After the program's start-up every hint with "#" shows it as a line break: the tip that a hint
// request on the control under the pointer brings up, on the real navigator bar of a data-entry form,
// the collapsible button bar, a grid's configuration button, a list dialog's search button, the step
// panel's close button, the template editor's delete button, the version window's close button, the
// search form's title and filter buttons and the web page window's close button. The hints themselves
// keep their "#" as the texts give them.
TEST_F(Wiring, HintsShowTheirHashesAsLineBreaks)
{
    InstallerStartUp();
    ApplyHintSettings();
    TVexlMemTable table;
    holdOneName(table);
    TVexlDataSource source;
    source.SetDataSet(&table);

    TVexlDBEditForm form(nullptr);
    form.setGeometry(0, 0, 700, 500);
    auto *nav = new TVexlDBDefNavigatorToolbar(&form);
    nav->setGeometry(10, 40, 300, 70);
    auto *bar = new TVexlNetscapeToolbar(&form);
    bar->Align = alPanelBottom;
    bar->setGeometry(0, 440, 700, 38);
    auto *grid = new TVexlDBGrid(&form);
    grid->setObjectName(QStringLiteral("GrdDoc"));
    grid->setGeometry(10, 130, 500, 250);
    grid->AddColumn(QStringLiteral("NUME"))->SetWidth(80);
    grid->SetHasRefreshButton(false); // the corner holds the configuration button
    grid->SetDataSource(&source);
    grid->InitRunTimeConfig(QStringLiteral("FrmFact"), QStringLiteral("Doc"), QStringLiteral("?"));
    form.show();
    nav->setEnabled(true);
    QApplication::processEvents();
    ASSERT_TRUE(grid->BConfig);

    TVexlListDlg dlg;
    dlg.Add(QStringLiteral("Unu"));
    TVexlListDialogFrm list(nullptr, &dlg);
    list.move(0, 0);
    TVexlAccelPanelFrm steps;
    steps.move(0, 0);
    auto *find = list.findChild<QAbstractButton *>(QStringLiteral("BFind"));
    ASSERT_NE(find, nullptr);
    TVexlMemoEditFrm editor;
    TVexlViewFrm version;
    TVexlSForm search(nullptr);
    search.setGeometry(0, 0, 700, 450);
    TBrowserFrm browser(nullptr);
    browser.move(0, 0);

    struct Case {
        QWidget *control;
        QString hint;
    };
    const QList<QWidget *> windows{&form, &list, &steps, &editor, &version, &search, &browser};
    const Case cases[] = {{nav->BtnPrev(), QStringLiteral("Precedenta#<Alt P>")},
                          {nav->BtnNext(), QStringLiteral("Urmatoarea#<Alt U>")},
                          {bar->Button(), QStringLiteral("Ascunde#bara de butoane")},
                          {grid->BConfig, grid->BConfig->toolTip()},
                          {find, QStringLiteral("Cautare#<F4>")},
                          {steps.BClose, QStringLiteral("Iesire#<Esc>")},
                          {editor.VexlNiceButton1, QStringLiteral("Sterge#toate liniile")},
                          {version.BClose, QStringLiteral("Iesire#<Esc>")},
                          {search.BClose, QStringLiteral("Iesire#<Esc>")},
                          {search.BSearch, QStringLiteral("Cautare#complexa#<Alt C>")},
                          {browser.BClose, QStringLiteral("Iesire#<Esc>")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hint.toStdString());
        ASSERT_TRUE(c.hint.contains(QLatin1Char('#')));
        EXPECT_EQ(c.control->toolTip(), c.hint);
        // The control's window alone on the screen.
        for (QWidget *w : windows)
            w->setVisible(w == c.control->window());
        c.control->window()->move(0, 0); // where its show placed it, on the small test screen
        QApplication::processEvents();
        QPoint global = c.control->mapToGlobal(c.control->rect().center());
        // A window wider than the screen is moved so that the control stands on it.
        if (const int over = global.x() - QGuiApplication::primaryScreen()->geometry().right() + 20; over > 0) {
            c.control->window()->move(c.control->window()->pos() - QPoint(over, 0));
            QApplication::processEvents();
            global = c.control->mapToGlobal(c.control->rect().center());
        }
        QWidget *under = QApplication::widgetAt(global);
        ASSERT_EQ(under, c.control);
        QHelpEvent help(QEvent::ToolTip, under->mapFromGlobal(global), global);
        QApplication::sendEvent(under, &help);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), QString(c.hint).replace(QLatin1Char('#'), QLatin1Char('\n')));
        QToolTip::hideText();
        QApplication::processEvents();
    }
    grid->SetDataSource(nullptr);
    InstallerShutDown();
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
    holdOneName(table);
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

// A data-entry form edits its record by its own command: a key typed into a data-aware edit bound to
// the form's source is refused, and the bubble points at the form's "BEdit"; once the command put the
// record in edit, keys type. A source that lets its controls edit starts the edit with the key.
TEST_F(Wiring, AKeyInADataEntryFormsEditWaitsForItsEditCommand)
{
    EditRefusedHook = nullptr;
    InstallerStartUp();
    TVexlDBEditForm form(nullptr);
    form.resize(500, 300);
    TVexlMemTable table;
    holdOneName(table);
    ASSERT_FALSE(form.MainSource()->AutoEdit);
    form.MainSource()->SetDataSet(&table);
    auto *bEdit = new TVexlButton(&form, mkCustom);
    bEdit->setObjectName(QStringLiteral("BEdit"));
    bEdit->SetCaption(QStringLiteral("Modifica"));
    bEdit->setGeometry(300, 60, 90, 26);
    QObject::connect(bEdit, &QAbstractButton::clicked, [&table] { table.Edit(); });
    auto *edit = new TVexlDBActiveEdit(&form);
    edit->setGeometry(20, 60, 150, 22);
    edit->SetDataSource(form.MainSource());
    edit->SetDataField(QStringLiteral("NUME"));
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.childAt(edit->geometry().center()), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), edit);

    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    EXPECT_EQ(edit->text(), QStringLiteral("Ion"));
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    ASSERT_NE(ActiveBubble, nullptr);
    EXPECT_EQ(ActiveBubble->btn.data(), bEdit) << "the bubble offers the form's edit button";
    delete ActiveBubble.data();

    // The form's command opens the record; the keys type from then on.
    QTest::mouseClick(bEdit, Qt::LeftButton);
    ASSERT_EQ(table.State(), TDataSetState::dsEdit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ana"));
    EXPECT_EQ(edit->text(), QStringLiteral("Ana"));
    EXPECT_EQ(ActiveBubble, nullptr);
    table.Cancel();

    // A source that lets its controls edit: the key starts the edit itself.
    form.MainSource()->AutoEdit = true;
    edit->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Dan"));
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    EXPECT_EQ(edit->text(), QStringLiteral("Dan"));
    EXPECT_EQ(ActiveBubble, nullptr);
    table.Cancel();
    edit->SetDataSource(nullptr);
    InstallerShutDown();
    EditRefusedHook = nullptr;
}

// A failure that no step handles, leaving a grid's key handler (a post refused on the arrow key), is
// shown by the global handler under start-up's application event, and the program goes on.
TEST_F(Wiring, AFailureEscapingAGridsKeyIsShownAndTheProgramGoesOn)
{
    InstallerStartUp();
    ASSERT_TRUE(dynamic_cast<TVexlApplication *>(qApp));
    TVexlMemTable table;
    table.FieldDefs = {{QStringLiteral("NUME"), TFieldType::String, 30}};
    table.CreateDataSet();
    for (const char *name : {"Ion", "Ana"}) {
        table.Append();
        table.Fields(0)->SetValue(QString::fromLatin1(name));
        table.Post();
    }
    table.Fields(0)->Required = true;
    table.First();
    TVexlDataSource source;
    source.SetDataSet(&table);
    TVexlDBGrid grid;
    grid.SetDataSource(&source);
    grid.resize(400, 200);
    grid.show();
    QApplication::processEvents();
    table.Edit();
    table.Fields(0)->Clear();
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Down);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("Campul NUME trebuie completat"));
    EXPECT_EQ(shown[0].type, mtError);
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    // The program goes on: the name given, the same key moves on.
    table.Fields(0)->SetValue(QStringLiteral("Dan"));
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(table.RecNo(), 2);
    grid.SetDataSource(nullptr);
    InstallerShutDown();
    EXPECT_FALSE(ApplicationExceptionEvent);
}

// The views' self-test of a real search form lists the view whose search table could not open: the
// failure while its real search form shows is told by the handler start-up installs, the tester
// closes the form, and the view is written to the error list; a view that opens is not.
TEST_F(Wiring, TheViewsSelfTestListsAViewThatCouldNotOpen)
{
    InstallerStartUp();
    const TDriverFactory savedFactory = TVexlSQLConnection::DriverFactory();
    auto script = std::make_shared<TRecordingScript>();
    TVexlSQLConnection::SetDriverFactory([script](TServerKind k) { return std::make_shared<TRecordingDriver>(k, script); });
    const bool savedPg = PostgresMode;
    PostgresMode = true;
    const QString savedFolder = PgActionsFolder;
    PgActionsFolder = ConfigFolder;
    CurrentUserName = QStringLiteral("ion");
    ApplicationTag = 999; // a host that runs without user rights: every view may be searched
    TableFileData rows;
    rows.fields = {{"COD", TableFieldType::Integer, 0}, {"DEN", TableFieldType::String, 20}};
    rows.rows = {{1, "a"}};
    script->AddRows("FACT", rows, false);
    script->AddError("NIMIC", TDriverError(QStringLiteral("relation \"nimic\" does not exist"), QStringLiteral("42P01")), false);
    {
        TVexlSQLConnection conn;
        conn.Params.SetValue(QStringLiteral("DataBase"), QStringLiteral("vx"));
        conn.SetConnected(true);
        conn.Admin = QStringLiteral("FIRMA1");
        MainConnection = &conn;
        TVexlDBModule module(nullptr, &conn);
        module.setObjectName(QStringLiteral("DmFact"));
        const auto view = [&](const char *name, const char *sql) {
            auto *info = new TVexlDBDataViewInfo(&module);
            info->setObjectName(QLatin1String(name));
            info->ViewMode = vmQuery;
            info->GetViewClosed = true; // opened by its search form
            info->SQL()->SetText(QLatin1String(sql));
            return info;
        };
        TVexlDBDataViewInfo *own = view("VwOwn", "SELECT COD, DEN FROM FACT");
        view("VwBun", "SELECT COD, DEN FROM FACT");
        view("VwRau", "SELECT COD, DEN FROM NIMIC");
        std::unique_ptr<TVexlDBSQLTable> ownView(own->GetView(1));
        TVexlSForm form;
        form.SetView(DataViewPropsOf(ownView.get()));
        DeveloperQaMode = true;
        form.show();
        QApplication::processEvents();
        const auto savedChoose = TVexlDBSearchBaseForm::ChooseViewsToTest;
        TVexlDBSearchBaseForm::ChooseViewsToTest = [](TVexlDBSearchBaseForm *, const QStringList &items, QWidget *) {
            return items.value(0); // "test all"
        };
        // The tester closes every search form the test shows.
        QStringList closed;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                closed << d->objectName();
                d->done(2);
            }
        });
        closer.start(20);
        form.BTestViews->click();
        closer.stop();
        TVexlDBSearchBaseForm::ChooseViewsToTest = savedChoose;
        DeveloperQaMode = false;
        EXPECT_EQ(closed.size(), 2) << closed.join(QLatin1Char(',')).toStdString();
        bool told = false;
        for (const auto &m : shown)
            told = told || m.text.contains(QStringLiteral("nimic"));
        EXPECT_TRUE(told) << "the failed open is shown";
        QFile log(PgActionsFolder + QStringLiteral("ion_TVexlDBModule.txt"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(log.readAll()), QStringLiteral("VwRau\r\n"));
        form.close();
        MainConnection = nullptr;
    }
    SearchTableOpened = false;
    ApplicationTag = 0;
    CurrentUserName.clear();
    PgActionsFolder = savedFolder;
    PostgresMode = savedPg;
    TVexlSQLConnection::SetDriverFactory(savedFactory);
    InstallerShutDown();
}

// A colour button's right click in colour mode whose palette cannot open (its grid fails to come):
// the failure is shown by start-up's global handler, no palette is left open or referenced, the
// button keeps its colour and right clicks stay in colour mode.
TEST_F(Wiring, APaletteThatFailsToOpenOnARightClickLeavesNothingBehind)
{
    InstallerStartUp();
    const auto factory = PaletteGridFactory;
    PaletteGridFactory = [](QWidget *) -> QWidget * { throw VexlException(QStringLiteral("Grila nu poate fi creata")); };
    TVexlButton button(nullptr, mkCustom);
    button.IsColorButton = true;
    button.SetColor(42);
    button.resize(80, 30);
    button.show();
    NormalRightClick = false;
    QTest::mouseClick(&button, Qt::RightButton);
    PaletteGridFactory = factory;
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("Grila nu poate fi creata"));
    EXPECT_FALSE(NormalRightClick);
    EXPECT_FALSE(SelColorForm);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TESelColor *>(w));
    EXPECT_EQ(button.Color(), 42);
    // The next right click opens the palette, answered as a person would.
    bool opened = false;
    QTimer::singleShot(0, qApp, [&opened] {
        opened = SelColorForm;
        if (SelColorForm)
            SelColorForm->BClose->click();
    });
    QTest::mouseClick(&button, Qt::RightButton);
    EXPECT_TRUE(opened);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_FALSE(SelColorForm);
    EXPECT_FALSE(NormalRightClick);
    NormalRightClick = true;
    InstallerShutDown();
}

// The marker files beside the program switch the ways cached changes are applied, read at start-up.
TEST_F(Wiring, StartUpReadsTheMarkerFilesOfApplyingChanges)
{
    InstallerStartUp();
    EXPECT_TRUE(FastApplyUpdates);
    EXPECT_FALSE(TestNetPost);
    EXPECT_FALSE(OldCommitUpdate);
    InstallerShutDown();
    for (const char *file : {"SkipFastApplyUpdates.dat", "TestNetPost.dat", "OldCommitUpdate.dat"})
        writeExeFile(QString::fromLatin1(file), QByteArray());
    InstallerStartUp();
    EXPECT_FALSE(FastApplyUpdates);
    EXPECT_TRUE(TestNetPost);
    EXPECT_TRUE(OldCommitUpdate);
    InstallerShutDown();
    FastApplyUpdates = true;
    TestNetPost = OldCommitUpdate = false;
}

// During playback a click on a data-aware button colours the shown wizard panel and gives its next
// button the focus; the panel and the hooks are those start-up installs.
TEST_F(Wiring, APlaybackClickOnADataAwareButtonColoursTheWizardPanel)
{
    InstallerStartUp();
    TVexlDBEditForm form(nullptr);
    form.setObjectName(QStringLiteral("FrmDoc"));
    form.resize(500, 300);
    TVexlMemTable table;
    table.FieldDefs = {{QStringLiteral("NUME"), TFieldType::String, 30}};
    table.CreateDataSet();
    TVexlDataSource source;
    source.SetDataSet(&table);
    auto *button = new TVexlDBNiceButton(&form);
    button->setGeometry(20, 60, 120, 30);
    button->SetInvertDSState(true); // enabled while the table browses
    button->SetDataSource(&source);
    int clicks = 0;
    button->OnClick = [&] { ++clicks; };
    form.show();
    form.VX_PlayMODE = true;
    auto *panel = dynamic_cast<TVexlAccelPanelFrm *>(GetAccelPanel(&form));
    ASSERT_NE(panel, nullptr);
    panel->show();
    QApplication::processEvents();
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(panel->PData->Color(), PlaybackDoneColor);
    EXPECT_EQ(button->Color(), PlaybackDoneColor);
    EXPECT_EQ(panel->focusWidget(), panel->BContinua);
    // A lookup on the form colours only the panel's data area and hands the focus on too.
    auto *lookup = new TVexlDBLookup(&form);
    lookup->setGeometry(160, 60, 200, 41);
    lookup->show();
    const TColor lookupColor = lookup->Color();
    panel->PData->SetColor(TVexlAccelPanelFrm::DataColor);
    lookup->setFocus();
    QTest::mouseClick(lookup, Qt::LeftButton);
    EXPECT_EQ(panel->PData->Color(), PlaybackDoneColor);
    EXPECT_EQ(lookup->Color(), lookupColor);
    EXPECT_EQ(panel->focusWidget(), panel->BContinua);
    // Out of playback the panel is left alone.
    form.VX_PlayMODE = false;
    panel->PData->SetColor(TVexlAccelPanelFrm::DataColor);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(panel->PData->Color(), TVexlAccelPanelFrm::DataColor);
    panel->hide();
    button->SetDataSource(nullptr);
    InstallerShutDown();
}

// The trace window's search asks for its text with the framework's one-line input dialog that
// start-up installs, placed under the option strip.
TEST_F(Wiring, TheTraceWindowsSearchAsksThroughTheInputDialog)
{
    InstallerStartUp();
    ShowMsgHolder();
    ASSERT_TRUE(MessageHolder);
    TMsgHolder *w = MessageHolder;
    w->MsgMemo->setPlainText(QStringLiteral("x SELECT a"));
    QString asked;
    QTimer::singleShot(50, [&] {
        auto *dialog = qobject_cast<TEInputText *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        asked = dialog->PLabel->Caption();
        dialog->AE->setText(QStringLiteral("select"));
        dialog->done(mrOk);
    });
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    QApplication::sendEvent(w, &f4);
    EXPECT_EQ(asked, QStringLiteral("Cauta:"));
    EXPECT_EQ(w->MsgMemo->textCursor().selectedText(), QStringLiteral("SELECT"));
    delete MessageHolder.data();
    MessageHolderActive = false;
    InstallerShutDown();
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
    // Escape on the pad leaves the field as it was, whatever day was picked.
    steps.clear();
    QTimer::singleShot(0, qApp, [&] {
        TFrmAlphaKeys *pad = DBDateKeysForm;
        if (!pad || !pad->isVisible())
            return;
        steps << QStringLiteral("pad, Escape");
        pad->DatePad->setSelectedDate(QDate(2024, 5, 20));
        QTest::keyClick(pad, Qt::Key_Escape);
    });
    QTest::mouseDClick(when, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(steps, QStringList{QStringLiteral("pad, Escape")});
    EXPECT_FALSE(DBDateKeysForm->isVisible());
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
