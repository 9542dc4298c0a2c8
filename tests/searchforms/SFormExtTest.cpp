// The extended search form over views of the recording driver: shown as a child or modally, which
// commands it allows for the current record, the delete question, the SQL filter of the filter row,
// the extra columns of the view design, the outside document service's address, the buttons' held
// states, recorded clicks, test-script generation, the double clicks and the tracking marks.
#include "TestScreenshots.h"
#include "BrowserFrm.h"
#include "FakeWebView.h"
#include "SearchViewFixture.h"
#include "DbUtils.h"
#include "Globals.h"
#include "PgActions.h"
#include "RecorderHook.h"
#include "TestTrace.h"
#include "TranslationStore.h"
#include "VexlEditForm.h"
#include "VexlMainWnd.h"
#include "VexlScrollBox.h"
#include "VexlTitleBar.h"
#include "WizardReplay.h"
#include "VexlDBColumn.h"
#include "VexlDBDataView.h"
#include "TextModules.h"
#include "VexlDBAlphaKeys.h"
#include "VexlCustomizers.h"
#include "VexlDBModule.h"
#include "VexlDBSearchGrid.h"
#include "SearchFormRegistry.h"
#include "VexlSFormExt.h"
#include "VexlStringGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class SFormExtTest : public SearchViewTest {
protected:
    // Loaded before any window is built: the pictures show glyphs and faces as the program does.
    ScreenshotLibrary library;
    void SetUp() override
    {
        SearchViewTest::SetUp();
        ApplicationTag = 999; // a host without rights
        info = makeQueryView("DmDoc", "VwDoc", "SELECT * FROM DOC", "Documente");
        EditRightsEnabled = true;
    }
    void TearDown() override
    {
        EditRightsEnabled = false;
        ApplicationTag = 0;
        SearchViewTest::TearDown();
    }
    TVexlSFormExt *open(const TableFileData &rows, const QString &table = QStringLiteral("DOC"))
    {
        if (table != QLatin1String("DOC"))
            info->SQL()->SetText("SELECT * FROM " + table);
        script->AddRows(table, rows, false);
        view.reset(viewWithoutRights(info, 1, editMode));
        props = DataViewPropsOf(view.get());
        auto *form = new TVexlSFormExt;
        form->SetView(props);
        return form;
    }
    TVexlDBDataViewInfo *info = nullptr;
    TVexlDBDataViewProps *props = nullptr;
    TVexlDBEditMode editMode = eoAdd | eoView | eoEdit | eoDelete;
};

TEST_F(SFormExtTest, ShownAsAChildOfItsControlOrModallyOverTheScreenWidth)
{
    QWidget host;
    host.resize(900, 600);
    host.show();
    TVexlSFormExt *form = open(rowsOf("CODTASK", {101, 102}));
    EXPECT_EQ(form->ShowForm(&host, 300, 400), 0);
    EXPECT_EQ(form->parentWidget(), &host);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->FModalShow);
    EXPECT_EQ(form->width(), 450) << "never narrower than 450";
    ASSERT_TRUE(view->Active());
    QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
    form->grab().save(QStringLiteral(VX_SCREENSHOT_DIR) + "/sformext.png");

    // Maximising inside a plain parent takes the parent's client area; restoring gives the old size.
    form->Maximize();
    EXPECT_EQ(form->geometry(), host.rect());
    EXPECT_TRUE(form->BMAx->isHidden());
    EXPECT_FALSE(form->BMin->isHidden());
    form->Restore();
    EXPECT_EQ(form->size(), QSize(450, 400));
    EXPECT_FALSE(form->FMaximized);
    form->CloseTraced();
    delete form;

    // Without a control: modal, from the screen's left edge over its whole width.
    std::unique_ptr<TVexlSFormExt> modal(open(rowsOf("CODTASK", {101})));
    int seenWidth = 0, seenX = -1;
    QTimer::singleShot(0, modal.get(), [&] {
        seenWidth = modal->width();
        seenX = modal->x();
        modal->BClose->click();
    });
    EXPECT_EQ(modal->ShowForm(nullptr, 300, 400), 2);
    EXPECT_TRUE(modal->FModalShow);
    EXPECT_EQ(seenX, 0);
    EXPECT_EQ(seenWidth, QGuiApplication::primaryScreen()->geometry().width());
}

// Esc typed in the list: shown modally the form closes through its close button (Cancel); shown
// inside a window it stays open and leaves the key to that window.
TEST_F(SFormExtTest, EscClosesTheModalFormOnlyAndLeavesAChildFormOpen)
{
    QWidget host;
    host.resize(900, 600);
    host.show();
    TVexlSFormExt *child = open(rowsOf("CODTASK", {101, 102}));
    std::unique_ptr<TVexlSFormExt> childOwner(child);
    EXPECT_EQ(child->ShowForm(&host, 300, 400), 0);
    QApplication::setActiveWindow(&host);
    child->Grid->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), child->Grid);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(child->isVisible());
    child->CloseTraced();
    childOwner.reset();

    std::unique_ptr<TVexlSFormExt> modal(open(rowsOf("CODTASK", {101})));
    QWidget *typedIn = nullptr;
    QTimer::singleShot(0, modal.get(), [&] {
        QApplication::setActiveWindow(modal.get());
        modal->Grid->setFocus();
        typedIn = QApplication::focusWidget();
        QTest::keyClick(typedIn ? typedIn : modal->Grid, Qt::Key_Escape);
    });
    QTimer::singleShot(30000, modal.get(), [&] { modal->close(); }); // a form that stayed open
    EXPECT_EQ(modal->ShowForm(nullptr, 300, 400), 2);
    EXPECT_EQ(typedIn, modal->Grid);
}

TEST_F(SFormExtTest, DeleteAndNavigatorFollowTheCurrentRecord)
{
    struct Case {
        const char *firstField;
        const char *package;
        qint64 code;
        bool guard;
        bool canDelete, navigator;
    };
    const Case cases[] = {
        {"CODTASK", "PKG_DOC", 101, false, true, true},
        {"CODTASK", "PKG_DOC", 100, false, false, true},
        {"CODARTICOL", "pkg_cheltavans", 100, false, true, false},
        {"CODCONTRACT", "PKG_DOC", 101, true, false, true}, // CannotBeDeleted = 1
        {"CODCONTRACT", "PKG_DOC", 102, true, true, true},  // CannotBeDeleted = 0
    };
    int n = 0;
    for (const Case &c : cases) {
        const std::string what = std::string(c.firstField) + " " + c.package + " " + std::to_string(c.code);
        info->Package = QString::fromLatin1(c.package);
        std::unique_ptr<TVexlSFormExt> form(open(rowsOf(c.firstField, {c.code}, c.guard), QStringLiteral("DOCCASE%1X").arg(++n)));
        form->show();
        QApplication::processEvents();
        ASSERT_TRUE(view->Active()) << what;
        form->EnableButtons();
        EXPECT_EQ(form->BDelete->isEnabled(), c.canDelete) << what;
        EXPECT_EQ(form->Sterg1->isEnabled(), c.canDelete) << what;
        EXPECT_EQ(!form->BNav->isHidden(), c.navigator) << what;
        EXPECT_EQ(form->NAvigator1->isVisible(), c.navigator) << what;
        EXPECT_EQ(form->FldZero, QString::fromLatin1(c.firstField).toUpper()) << what;
        EXPECT_TRUE(form->BEdit->isEnabled()) << what;
        EXPECT_TRUE(form->BAdaug->isEnabled()) << what;
        form->close();
        view.reset();
    }

    // Without the delete right nothing can be deleted; without records nothing can be opened.
    editMode = eoAdd | eoView;
    std::unique_ptr<TVexlSFormExt> form(open(rowsOf("CODTASK", {}), QStringLiteral("DOCGOL")));
    form->show();
    QApplication::processEvents();
    form->EnableButtons();
    EXPECT_FALSE(form->BDelete->isEnabled());
    EXPECT_FALSE(form->BEdit->isEnabled());
    EXPECT_FALSE(form->BNav->isEnabled());
    EXPECT_FALSE(form->BLog->isEnabled());
    EXPECT_TRUE(form->BAdaug->isEnabled());
}

TEST(SFormExtNames, TheTwentyNavigatorFields)
{
    for (const char *n : {"CODNCREDIT", "CODCOMANDA", "CODIES", "CODINTR", "CODTRANSF", "CODCOMPENS", "CODTREZOR",
                          "CODRECLAMATIE", "CODTASK", "CODRAPORTP", "CODEMULARE", "CODBCAR", "CODCANTAR", "CODPLATA",
                          "CODLANSARE", "CODOPORTUNITATE", "CODCONTRACT", "CODOFERTA", "CODSERTAR", "CODPACHETE"})
        EXPECT_TRUE(IsNavigatorField(QLatin1String(n))) << n;
    for (const char *n : {"CODARTICOL", "codtask", "", "COD"})
        EXPECT_FALSE(IsNavigatorField(QLatin1String(n))) << n;
}

TEST_F(SFormExtTest, DeletingAsksOncePerViewAndAnswersNoLeaveTheRecord)
{
    std::unique_ptr<TVexlSFormExt> form(open(rowsOf("CODTASK", {101, 102})));
    form->show();
    QApplication::processEvents();
    GuiApplication = true;
    answer = mrNo;
    bool deleted = true;
    form->GridDeleteCurrentRecord(deleted);
    EXPECT_FALSE(deleted);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].type, mtConfirmation);
    EXPECT_EQ(shown[0].text, QStringLiteral("<UNICDocumenteUNIC>Stergi inregistrarea curenta.##SIGUR ?"))
        << "the marker lets the dialog remember the answer per view";
    EXPECT_EQ(view->RecordCount(), 2);

    clearMessages();
    answer = mrYes;
    form->GridDeleteCurrentRecord(deleted);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(shown.size(), 1);
    GuiApplication = false;
}

TEST_F(SFormExtTest, AnEmptySqlFilterFetchesNothingAndTheStatusLineCounts)
{
    info->SQLFiltered = true;
    info->SQL()->SetText("SELECT * FROM DOC <where_filter>");
    std::unique_ptr<TVexlSFormExt> form(open(rowsOf("CODTASK", {101, 102})));
    form->show();
    QApplication::processEvents();
    EXPECT_FALSE(form->Grid->UseFilter());
    ScopedTraceRecorder trace;
    script->ClearCalls();
    bool sql = false;
    form->DoFiltrare(sql);
    EXPECT_TRUE(sql);
    EXPECT_EQ(props->SQLFilterText(), QStringLiteral("1=0"));
    EXPECT_TRUE(statements().join("\n").contains("1=0")) << statements().join("\n").toStdString();
    // The recording driver answers the same rows whatever the condition.
    EXPECT_EQ(form->LAll->text(), QStringLiteral("Filtru : 2 linii") + form->Grid->FilterCaption);
    EXPECT_TRUE(trace.contains(QStringLiteral("##Filtru : 2 linii")));

    // A view that allows an empty filter fetches everything.
    info->FiltruVid = true;
    form->DoFiltrare(sql);
    EXPECT_TRUE(props->SQLFilterText().isEmpty());
}

TEST_F(SFormExtTest, ExtraColumnsStopAtAnItemWithoutAnAlias)
{
    struct Case {
        QString cols, display;
        QStringList fields, titles;
        const char *what;
    };
    const Case cases[] = {
        {"\r\nx.a as suma /*lc*/, x.b /*lc*/, x.c as pret\r\n", "", {"suma"}, {"Suma"}, "the second item ends the list"},
        {"x.a as suma /*lc*/, x.c as pret", "<suma TOTAL de PLATA suma> <alt Alt alt>", {"suma", "pret"},
         {"Total de plata", "Pret"}, "caption from the display text, else the alias"},
        {"x.a as DEN /*lc*/, x.c as pret", "", {"pret"}, {"Pret"}, "a field the grid shows already is skipped"},
        {"", "", {}, {}, "nothing designed"},
    };
    int n = 0;
    for (const Case &c : cases) {
        std::unique_ptr<TVexlSFormExt> form(open(rowsOf("CODTASK", {101}), QStringLiteral("DOCCOL%1X").arg(++n)));
        form->Grid->AddColumn("DEN");
        const int before = form->Grid->ColumnCount();
        info->SuplimCols = c.cols;
        info->SuplimColsDisplay = c.display;
        form->AddSuplimColumns();
        QStringList fields, titles;
        for (int i = before; i < form->Grid->ColumnCount(); ++i) {
            TVexlDBColumn *col = form->Grid->Column(i);
            fields << col->FieldName();
            titles << col->Title()->Caption();
            EXPECT_TRUE(col->ReadOnly && col->Sortable) << c.what;
            EXPECT_EQ(col->Width(), 50) << c.what;
        }
        EXPECT_EQ(fields, c.fields) << c.what;
        EXPECT_EQ(titles, c.titles) << c.what;
        view.reset();
    }
}

TEST_F(SFormExtTest, SenseTaskAddressNeedsHttpsAndKeepsTheKeyOutOfTheTrace)
{
    const QString key = QStringLiteral("0123456789abcdef0123456789ABCDEF01234567");
    struct Case {
        QString address, key;
        bool ok;
        const char *what;
        QString inUrl = QString(); // the key as the address carries it, when it is not the key itself
    };
    const Case cases[] = {
        {"https://docs.example.test/", key, true, "https"},
        {"http://docs.example.test", key, false, "plain http"},
        {"ftp://docs.example.test", key, false, "another scheme"},
        {"https://docs.example.test?x=1", key, false, "a query of its own"},
        {"https://docs.example.test", "abc&x=1#y", true, "a key with query characters stays inside its value",
         "abc%26x%3D1%23y"},
        {"", key, false, "no address"},
    };
    for (const Case &c : cases) {
        writeExeFile("Defaults.Ini", ("[SENSETASK]\r\nAddress=" + c.address + "\r\nAccessKey=" + c.key + "\r\n").toUtf8());
        QString error;
        const QString url = SenseTaskUrl(&error);
        EXPECT_EQ(!url.isEmpty(), c.ok) << c.what;
        EXPECT_EQ(error.isEmpty(), c.ok) << c.what;
        EXPECT_FALSE(error.contains(key)) << c.what;
        if (c.ok) {
            EXPECT_EQ(url, "https://docs.example.test/files?filters={}&accessKey=" + (c.inUrl.isEmpty() ? c.key : c.inUrl))
                << c.what;
        }
    }

    // The command opens the browser window on the address; the trace never holds the key.
    writeExeFile("Defaults.Ini", ("[SENSETASK]\r\nAddress=https://docs.example.test\r\nAccessKey=" + key + "\r\n").toUtf8());
    auto views = std::make_unique<ScopedFakeWebViews>(0);
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<TBrowserFrm *>(w); b && b->isVisible() && views->shown.size() == 2)
                b->BClose->click();
    });
    closer.start();
    std::unique_ptr<TVexlSFormExt> form(open(rowsOf("CODTASK", {101})));
    props->Tag = 19;
    form->show();
    QApplication::processEvents();
    EXPECT_FALSE(form->BSenseTask->isHidden()) << "shown for views of tag 19";
    {
        ScopedTraceRecorder trace;
        form->SenseTaskClick();
        TraceLine("cheia " + key); // as a careless caller would
        ASSERT_EQ(views->shown.size(), 2);
        EXPECT_TRUE(views->shown[1].endsWith(key));
        EXPECT_FALSE(trace.contains(key)) << trace.all().toStdString();
    }
    closer.stop();
    ForgetMaskedSecrets();

    // Plain http: refused with a message, no browser.
    writeExeFile("Defaults.Ini", ("[SENSETASK]\r\nAddress=http://docs.example.test\r\nAccessKey=" + key + "\r\n").toUtf8());
    views.reset();
    views = std::make_unique<ScopedFakeWebViews>(0);
    clearMessages();
    GuiApplication = true;
    form->SenseTaskClick();
    GuiApplication = false;
    EXPECT_EQ(views->made, 0);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("Adresa SenseTask trebuie sa fie https !"));
    views.reset();
    ForgetMaskedSecrets();
}

TEST_F(SFormExtTest, DoubleClickLeftOfTheGridAddsElseOpens)
{
    std::unique_ptr<TVexlSFormExt> form(open(rowsOf("CODTASK", {101})));
    form->show();
    QApplication::processEvents();
    form->EnableButtons();
    int adds = 0, edits = 0;
    // Counted before the form's own handlers, which would open the edit form.
    QObject::disconnect(form->BAdaug, nullptr, form.get(), nullptr);
    QObject::disconnect(form->BEdit, nullptr, form.get(), nullptr);
    QObject::connect(form->BAdaug, &QAbstractButton::clicked, [&] { ++adds; });
    QObject::connect(form->BEdit, &QAbstractButton::clicked, [&] { ++edits; });
    form->AddOrEditAtPoint(QPoint(-3, 10));
    form->AddOrEditAtPoint(QPoint(5, 10));
    EXPECT_EQ(adds, 1);
    EXPECT_EQ(edits, 1);
    form->BAdaug->setEnabled(false);
    form->AddOrEditAtPoint(QPoint(-3, 10));
    EXPECT_EQ(adds, 1) << "a disabled button is not clicked";
}

TEST_F(SFormExtTest, HeldButtonsReturnToTheirOwnStates)
{
    std::unique_ptr<TVexlSFormExt> form(open(rowsOf("CODTASK", {101})));
    form->MakeSpecialBtn(1, QStringLiteral("Special"), nullptr, false, mkUnelte, 1);
    form->show();
    QApplication::processEvents();
    form->EnableButtons();
    form->BSpecial2->setEnabled(false); // the host's own choice
    const QList<QAbstractButton *> held = {form->BClose, form->BMAx, form->BSearch, form->BFindText,
                                           form->BSpecial1, form->BAdaug, form->BEdit, form->BLog};

    form->DisableButtons();
    EXPECT_TRUE(form->TitleBar()->Grayed());
    for (QAbstractButton *b : held)
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // A window elsewhere disables and enables the form meanwhile: the buttons stay held, and their
    // remembered states are not overwritten by the held ones.
    form->setEnabled(false);
    form->setEnabled(true);
    EXPECT_FALSE(form->BClose->isEnabled());
    EXPECT_TRUE(form->TitleBar()->Grayed());
    form->DisableButtons(); // twice in a row remembers nothing new

    form->EnableButtons();
    EXPECT_FALSE(form->TitleBar()->Grayed());
    for (QAbstractButton *b : held)
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(form->BSpecial2->isEnabled()) << "the host's choice comes back as it was";

    // Shown modally, nothing is held.
    form->FModalShow = true;
    form->DisableButtons();
    EXPECT_TRUE(form->BClose->isEnabled());
    EXPECT_FALSE(form->TitleBar()->Grayed());
}

namespace {
struct ScriptLines : IVexlRecorderMemo {
    QStringList lines;
    void AddLine(const QString &line) override { lines << line; }
};
} // namespace

TEST_F(SFormExtTest, RecordedCommandsWriteTheTypedKeysBeforeTheirClick)
{
    std::unique_ptr<TVexlSFormExt> form(open(rowsOf("CODTASK", {101})));
    form->show();
    QApplication::processEvents();
    form->EnableButtons();
    ScriptLines script;
    RecorderMemo = &script;
    InstallRecorderHooks();
    int navigated = 0;
    NavigatorHandler = [&](TVexlDBDataViewProps *) { ++navigated; };

    // Not recording: no lines.
    form->Grid->KeysBuffer = QStringLiteral("12");
    form->BNav->click();
    EXPECT_EQ(navigated, 1);
    EXPECT_TRUE(script.lines.isEmpty()) << script.lines.join('\n').toStdString();

    ScriptRecording = true;
    form->BNav->click();
    EXPECT_EQ(navigated, 2);
    ASSERT_EQ(script.lines.size(), 2) << script.lines.join('\n').toStdString();
    EXPECT_TRUE(script.lines[0].endsWith("Grid', '12', '');")) << script.lines[0].toStdString();
    EXPECT_TRUE(script.lines[1].endsWith("BNav', 'Click', 'Navigator');")) << script.lines[1].toStdString();
    EXPECT_TRUE(form->Grid->KeysBuffer.isEmpty());
    EXPECT_TRUE(qobject_cast<TVexlPushButtonBase *>(form->BNav)->FaraAddWiz) << "quiet again after its one line";

    // The menu item records the button; with no keys typed only the click.
    script.lines.clear();
    form->Log1->trigger();
    ASSERT_EQ(script.lines.size(), 1) << script.lines.join('\n').toStdString();
    EXPECT_TRUE(script.lines[0].endsWith("BLog', 'Click', 'Istoric modificaredocument');")) << script.lines[0].toStdString();

    // Details: the Enter that opened them is not typed again by the script.
    script.lines.clear();
    form->Grid->KeysBuffer = QStringLiteral("7[Enter]");
    info->EditClass = nullptr;
    GuiApplication = false;
    EXPECT_THROW(form->EditClick(), EAbort); // no edit form for this view
    ASSERT_GE(script.lines.size(), 2) << script.lines.join('\n').toStdString();
    EXPECT_TRUE(script.lines[0].endsWith("Grid', '7', '');")) << script.lines[0].toStdString();
    EXPECT_TRUE(script.lines[1].contains("BEdit', 'Click'")) << script.lines[1].toStdString();

    NavigatorHandler = nullptr;
    ScriptRecording = false;
    UninstallRecorderHooks();
    RecorderMemo = nullptr;
}

namespace {
class DumpedEditForm : public TVexlDBEditForm {
public:
    using TVexlDBEditForm::TVexlDBEditForm;
    void VomitaControale() override { dumps << Tag(); }
    static QList<int> dumps;
};
QList<int> DumpedEditForm::dumps;
} // namespace

TEST_F(SFormExtTest, GenerationDumpsTheEditFormAndCloses)
{
    QWidget host;
    host.resize(800, 500);
    info->EditClass = [](QObject *) -> QObject * { return new DumpedEditForm; };
    QPointer<TVexlSFormExt> form(open(rowsOf("CODTASK", {101})));
    props->Tag = 33;
    TestMode = true;
    GenerateMode = true;
    DumpedEditForm::dumps.clear();
    EXPECT_EQ(form->ShowForm(&host, 500, 300), 0);
    EXPECT_EQ(DumpedEditForm::dumps, QList<int>({33}));
    EXPECT_FALSE(form->isVisible());
    TestMode = false;
    GenerateMode = false;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()) << "a closed run-time form frees itself";
}

TEST_F(SFormExtTest, DoubleClicksOnTheTitleAndThePaperPanel)
{
    QWidget host;
    host.resize(900, 600);
    host.show();
    TVexlSFormExt *form = open(rowsOf("CODTASK", {101}));
    form->ShowForm(&host, 500, 400);
    QApplication::processEvents();
    const QRect initial = form->geometry();

    QTest::mouseDClick(form->PTitle, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(form->FMaximized);
    EXPECT_EQ(form->geometry(), host.rect());
    QTest::mouseDClick(form->TitleBar(), Qt::LeftButton, {}, QPoint(40, 8));
    EXPECT_FALSE(form->FMaximized);
    EXPECT_EQ(form->geometry(), initial);
    EXPECT_TRUE(form->isVisible()) << "the window's own maximising does not follow";

    // The left margin: 22 pixels, 2 after a double click, 22 again after another.
    form->PLeft->show();
    form->resize(form->width(), form->height() + 1); // lays the margin out
    EXPECT_EQ(form->VexlPaperPanel1->width(), 22);
    const int gridLeft = form->Grid->x();
    QTest::mouseDClick(form->VexlPaperPanel1, Qt::LeftButton, {}, QPoint(5, 30));
    EXPECT_EQ(form->VexlPaperPanel1->width(), 2);
    EXPECT_EQ(form->Grid->x(), gridLeft - 20);
    QTest::mouseDClick(form->VexlPaperPanel1, Qt::LeftButton, {}, QPoint(1, 30));
    EXPECT_EQ(form->VexlPaperPanel1->width(), 22);
    form->CloseTraced();
    delete form;
}

namespace {
class TrackingMainWnd : public TVexlMainWnd {
public:
    void RezolvaActiuniPG() override { ++resolved; }
    void DoSomething(int what) override { things << what; }
    int resolved = 0;
    QList<int> things;
};
} // namespace

TEST_F(SFormExtTest, MarksTrackTheFormsActionOnlyInsideTheMainWindow)
{
    QTemporaryDir dir;
    const QString oldFolder = PgActionsFolder, oldUser = CurrentUserName;
    PgActionsFolder = dir.path() + QLatin1Char('/');
    CurrentUserName = QStringLiteral("ana");
    GuiApplication = true;
    answer = mrYes;
    auto readList = [] {
        QFile f(PgActionsListFile(0));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QStringLiteral("<none>");
    };
    QAction action(QStringLiteral("Documente [DOC]"));
    action.setObjectName(QStringLiteral("ADocumente"));

    // Beside another parent the marks do nothing.
    QWidget other;
    std::unique_ptr<TVexlSFormExt> loose(open(rowsOf("CODTASK", {101})));
    loose->setParent(&other, Qt::Widget);
    loose->Action = &action;
    loose->BMark->click();
    EXPECT_EQ(readList(), QStringLiteral("<none>"));
    loose.reset();

    TrackingMainWnd main;
    TVexlSFormExt *form = open(rowsOf("CODTASK", {101}), QStringLiteral("DOCMAIN"));
    form->setParent(&main, Qt::Widget);
    form->Action = &action;
    form->BMark->click();
    EXPECT_EQ(readList(), QStringLiteral("ana.[ADocumente]"));
    EXPECT_EQ(main.resolved, 1);
    form->BUnmark->click();
    EXPECT_EQ(readList(), QString());
    EXPECT_EQ(main.resolved, 2);

    // The QA box marks the tester's side.
    form->BQA->setChecked(true);
    EXPECT_TRUE(form->PGTester);

    // Outside the PostgreSQL port nothing is tracked.
    PostgresMode = false;
    form->BMark->click();
    EXPECT_EQ(main.resolved, 2);
    EXPECT_EQ(readList(), QString());
    PostgresMode = true;

    // The view test asks the main window first, in the PostgreSQL port only.
    TVexlDBSearchBaseForm::ChooseViewsToTest = [](TVexlDBSearchBaseForm *, const QStringList &, QWidget *) {
        return QString();
    };
    form->TestViewsClick();
    EXPECT_EQ(main.things, QList<int>({1}));
    TVexlDBSearchBaseForm::ChooseViewsToTest = nullptr;
    delete form;

    GuiApplication = false;
    PgActionsFolder = oldFolder;
    CurrentUserName = oldUser;
}

TEST_F(SFormExtTest, TheFormsOwnTextsComeFromItsTranslationStore)
{
    std::unique_ptr<TVexlSFormExt> form(open(rowsOf("CODTASK", {101})));
    CurrentLanguage = "EN";
    ASSERT_TRUE(QDir().mkpath(MultilangLanguageFolder("EN")));
    {
        TVexlXMLControlWriterT w;
        w.SetFileName(MultilangLanguageFolder("EN") + "/VexlSFormExt.FDS");
        w.WriteProperty("BQA", 1, "Tested?");
        w.Flush();
    }
    TranslationActive = true;
    form->ReadChild();
    EXPECT_EQ(form->BQA->text(), QStringLiteral("Tested?"));
    TranslationActive = false;
    CurrentLanguage = "RO";
}

TEST_F(SFormExtTest, OnTouchScreensAClickInTheGridOpensThePadWhoseAnswerAddsOpensOrChooses)
{
    CreateTextModules();
    std::unique_ptr<TVexlSFormExt> form(open(rowsOf("CODTASK", {101, 102})));
    form->show();
    QApplication::processEvents();
    form->EnableButtons();
    int adds = 0, edits = 0;
    QObject::disconnect(form->BAdaug, nullptr, form.get(), nullptr);
    QObject::disconnect(form->BEdit, nullptr, form.get(), nullptr);
    QObject::connect(form->BAdaug, &QAbstractButton::clicked, [&] { ++adds; });
    QObject::connect(form->BEdit, &QAbstractButton::clicked, [&] { ++edits; });
    QString allowed;
    int pads = 0;
    // The pad is answered once its modal loop runs (the click opens it only after the click is over).
    auto answerWith = [&](int answer) {
        auto *poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, [&, answer, poll] {
            TFrmDBAlphaKeys *pad = DBAlphaKeysForm;
            if (!pad || !pad->isVisible())
                return;
            poll->deleteLater();
            poll->stop();
            ++pads;
            allowed = QString("%1%2").arg(pad->BAdaug->isEnabled() ? "A" : "", pad->BEdit->isEnabled() ? "D" : "");
            pad->done(answer);
        });
        poll->start(5);
    };
    const QPoint cell(30, 30);

    QTest::mouseClick(form->Grid->viewport(), Qt::LeftButton, {}, cell);
    QApplication::processEvents();
    EXPECT_EQ(pads, 0) << "no pad without touch input";

    TouchInputActive = true;
    answerWith(6);
    QTest::mouseClick(form->Grid->viewport(), Qt::LeftButton, {}, cell);
    QTRY_COMPARE_WITH_TIMEOUT(pads, 1, 3000);
    EXPECT_EQ(allowed, "AD");
    EXPECT_EQ(adds, 1);
    answerWith(14);
    form->TouchPad(1);
    EXPECT_EQ(edits, 1);
    answerWith(1); // Enter: a record is current, so it opens
    form->TouchPad(0);
    EXPECT_EQ(edits, 2);
    form->BAdaug->setEnabled(false);
    answerWith(6);
    form->TouchPad(0);
    EXPECT_EQ(allowed, "D");
    EXPECT_EQ(adds, 1) << "a disabled add is not offered or run";
    answerWith(2);
    form->TouchPad(0);
    EXPECT_TRUE(form->isVisible()) << "a child window is not cancelled";
    TouchInputActive = false;
}

TEST_F(SFormExtTest, ADoubleClickOnTheFilterRowOrTheStatusLineAppliesTheFilter)
{
    std::unique_ptr<TVexlSFormExt> form(open(rowsOf("CODTASK", {101, 102, 103})));
    form->show();
    QApplication::processEvents();
    ASSERT_EQ(view->RecordCount(), 3);
    form->GFilter->SetCells(2, "rand 102");
    QTest::mouseDClick(form->LAll, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(view->RecordCount(), 1);

    form->GFilter->SetCells(2, "");
    QTest::mouseDClick(form->GFilter->viewport(), Qt::LeftButton, {}, QPoint(30, 5));
    QTRY_COMPARE_WITH_TIMEOUT(view->RecordCount(), 3, 2000);
}

TEST_F(SFormExtTest, AFormBesideTheOthersTakesItsViewAlongAndTheNextOpeningReadsAFreshOne)
{
    RegisterExtSearchForm();
    info->Detailed = true; // the definition keeps the view of each form ident
    script->AddRows("DOC", rowsOf("CODTASK", {101, 102}), false);
    QWidget host;
    host.resize(900, 600);
    host.show();

    // Opened the way the program opens it: the companion makes the form and shows it beside the others.
    QPointer<TVexlDBSQLTable> first(info->GetView(1));
    ASSERT_TRUE(first);
    QPointer<TVexlDBDataViewProps> companion(DataViewPropsOf(first));
    QChar key(13);
    EXPECT_EQ(companion->ShowSearch(key, &host, -1, -1, -1), 0);
    QPointer<TVexlSFormExt> form(qobject_cast<TVexlSFormExt *>(companion->SearchForm()));
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->isVisible());
    ASSERT_TRUE(first->Active());
    form->CloseTraced();
    QTRY_VERIFY_WITH_TIMEOUT(form.isNull(), 5000);
    EXPECT_TRUE(first.isNull()) << "the view went with its form";
    EXPECT_TRUE(companion.isNull());
    EXPECT_EQ(info->FindView(1), nullptr);

    QPointer<TVexlDBSQLTable> second(info->GetView(1));
    ASSERT_TRUE(second);
    companion = DataViewPropsOf(second);
    EXPECT_EQ(companion->SearchForm(), nullptr) << "a fresh view has no form yet";

    // A form shown modally belongs to its caller's step: its view stays for the caller.
    QTimer::singleShot(0, [&] {
        if (auto *modal = qobject_cast<TVexlSFormExt *>(companion->SearchForm()))
            modal->BClose->click();
    });
    key = QChar(13);
    EXPECT_EQ(companion->ShowSearch(key, nullptr, -1, -1, -1), 2);
    form = qobject_cast<TVexlSFormExt *>(companion->SearchForm());
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->FModalShow);
    delete form.data();
    EXPECT_FALSE(second.isNull());
    EXPECT_EQ(info->FindView(1), second.data());
    EXPECT_EQ(companion->SearchForm(), nullptr);

    // Shown again and left open: the module frees the view and the form with it.
    key = QChar(13);
    companion->ShowSearch(key, &host, -1, -1, -1);
    form = qobject_cast<TVexlSFormExt *>(companion->SearchForm());
    ASSERT_TRUE(form);
    delete module;
    module = nullptr;
    EXPECT_TRUE(form.isNull());
    UnregisterSearchFormClass("TVexlSFormExt");
}

namespace {
struct CountedCustomizer : TVexlCustomizer {
    CountedCustomizer() { ++alive; }
    ~CountedCustomizer() override { --alive; }
    static int alive;
};
int CountedCustomizer::alive = 0;
} // namespace

TEST_F(SFormExtTest, ATouchPadAnswerOtherThanEnterAddOrDetailsClosesAModalFormThroughItsCloseSteps)
{
    CreateTextModules();
    CustomizersManager.RegisterCustomizer<TVexlSFormExt, CountedCustomizer>();
    TouchInputActive = true;

    // Inside a window that was active before the form was shown, the pad runs once the form is
    // shown; the answer leaves a form beside the others open.
    {
        QWidget host;
        host.resize(900, 600);
        host.show();
        QApplication::setActiveWindow(&host);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        std::unique_ptr<TVexlSFormExt> inside(open(rowsOf("CODTASK", {101}), QStringLiteral("DOCPADIN")));
        inside->ShowForm(&host, 500, 300);
        bool opened = false;
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            if (TFrmDBAlphaKeys *pad = DBAlphaKeysForm; pad && pad->isVisible()) {
                answerer.stop();
                opened = true;
                pad->done(2);
            }
        });
        answerer.start(5);
        inside->TouchPad(0);
        EXPECT_TRUE(opened);
        EXPECT_TRUE(inside->isVisible());
        inside->CloseTraced();
        view.reset();
    }

    for (int answer : {2, 0, 7}) {
        SCOPED_TRACE(answer);
        std::unique_ptr<TVexlSFormExt> form(open(rowsOf("CODTASK", {101, 102}), QStringLiteral("DOCPAD%1").arg(answer)));
        const QString store = ConfigFolder + "DmDoc_VwDoc";
        QFile::remove(store);
        int customizersWhileShown = -1;
        bool padOpened = false;
        // Once the form runs modally and has been shown, the pad opens over it and is answered.
        QTimer starter, answerer;
        QObject::connect(&starter, &QTimer::timeout, [&] {
            if (!form->Activated || QApplication::activeModalWidget() != form.get())
                return;
            starter.stop();
            customizersWhileShown = CountedCustomizer::alive;
            form->TouchPad(0);
        });
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            TFrmDBAlphaKeys *pad = DBAlphaKeysForm;
            if (!pad || !pad->isVisible())
                return;
            answerer.stop();
            padOpened = true;
            pad->done(answer);
        });
        starter.start(5);
        answerer.start(5);
        // A form the pad left open is closed after a generous wait, so that the test fails, not hangs.
        QTimer::singleShot(20000, form.get(), [&] {
            if (TFrmDBAlphaKeys *pad = DBAlphaKeysForm; pad && pad->isVisible())
                pad->done(2);
            if (form->isVisible())
                form->done(99);
        });
        EXPECT_EQ(form->ShowForm(nullptr, 500, 300), 2);
        EXPECT_TRUE(padOpened);
        EXPECT_EQ(customizersWhileShown, 1);
        EXPECT_EQ(CountedCustomizer::alive, 0) << "the customizers were removed and freed";
        EXPECT_TRUE(QFile::exists(store)) << "the layout was saved";
        EXPECT_FALSE(form->isVisible());
    }
    TouchInputActive = false;
    CustomizersManager.Clear();
}

TEST_F(SFormExtTest, TheGridTakesTheFocusWhenTheFormComesToTheFront)
{
    QWidget host;
    host.resize(1000, 700);
    host.show();
    QApplication::setActiveWindow(&host);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    std::unique_ptr<TVexlSFormExt> a(open(rowsOf("CODTASK", {101, 102})));
    a->ShowForm(&host, 500, 400);
    TVexlDataSet *viewA = view.release(); // each form keeps its own view
    std::unique_ptr<TVexlDataSet> keepA(viewA);
    std::unique_ptr<TVexlSFormExt> b(open(rowsOf("CODTASK", {103}), QStringLiteral("DOCB")));
    b->ShowForm(&host, 500, 400);
    QApplication::processEvents();

    // The user works in b's filter row; a comes to the front: its grid takes the focus.
    b->GFilter->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), b->GFilter);
    a->raise();
    EXPECT_EQ(QApplication::focusWidget(), a->Grid);
    // Raised because the user clicked into its filter row: the focus stays where the click put it.
    b->GFilter->setFocus();
    EXPECT_EQ(host.children().constLast(), b.get()) << "b came to the front";
    EXPECT_EQ(QApplication::focusWidget(), b->GFilter);
    // Moved back without coming to the front: the focus stays.
    b->lower();
    EXPECT_EQ(QApplication::focusWidget(), b->GFilter);
    b->raise();
    EXPECT_EQ(QApplication::focusWidget(), b->GFilter) << "already holding the focus";
    a->raise();
    ASSERT_EQ(QApplication::focusWidget(), a->Grid);

    // The window around the forms activated again: nothing came to the front, the focus stays.
    a->GFilter->setFocus();
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QApplication::setActiveWindow(&host);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    EXPECT_EQ(QApplication::focusWidget(), a->GFilter);

    // While the program shuts down nothing takes the focus.
    ShutdownUnderWay = true;
    b->raise();
    EXPECT_EQ(QApplication::focusWidget(), a->GFilter);
    ShutdownUnderWay = false;
    b.reset();
    a.reset();
}

TEST_F(SFormExtTest, AModalFormActivatedAgainGivesTheFocusToItsGrid)
{
    // An empty view: the show leaves the focus in the filter row.
    std::unique_ptr<TVexlSFormExt> form(open(rowsOf("CODTASK", {})));
    QWidget *afterShow = nullptr, *afterReturn = nullptr;
    QWidget other;
    QTimer::singleShot(0, form.get(), [&] {
        (void)QTest::qWaitForWindowActive(form.get());
        afterShow = QApplication::focusWidget();
        other.show();
        QApplication::setActiveWindow(&other);
        (void)QTest::qWaitForWindowActive(&other);
        QApplication::setActiveWindow(form.get());
        (void)QTest::qWaitForWindowActive(form.get());
        afterReturn = QApplication::focusWidget();
        form->BClose->click();
    });
    form->ShowForm(nullptr, 500, 300);
    EXPECT_EQ(afterShow, form->GFilter);
    EXPECT_EQ(afterReturn, form->Grid);
}

TEST_F(SFormExtTest, TheViewTestAsksTheOwningMainWindowFirstWhereverTheFormIsPlaced)
{
    TVexlDBSearchBaseForm::ChooseViewsToTest = [](TVexlDBSearchBaseForm *, const QStringList &, QWidget *) {
        return QString();
    };
    TrackingMainWnd main;
    auto *panel = new QWidget(&main);
    panel->resize(600, 400);

    // Made by the main window, placed on one of its panels.
    std::unique_ptr<TVexlSFormExt> owned(new TVexlSFormExt(&main));
    owned->setParent(panel, Qt::Widget);
    PostgresMode = false;
    owned->BTestViews->click();
    EXPECT_TRUE(main.things.isEmpty()) << "only in the PostgreSQL port";
    PostgresMode = true;
    owned->BTestViews->click();
    EXPECT_EQ(main.things, QList<int>({1}));
    owned.reset();

    // Made without an owner while the main window is the program's main form.
    main.things.clear();
    const QPointer<QWidget> oldMain = MainForm;
    MainForm = &main;
    main.show();
    std::unique_ptr<TVexlSFormExt> loose(new TVexlSFormExt);
    loose->setParent(panel, Qt::Widget);
    loose->BTestViews->click();
    EXPECT_EQ(main.things, QList<int>({1}));
    loose.reset();
    MainForm = oldMain;

    // Owned by another widget and placed beside the main window: nothing is asked of it.
    main.things.clear();
    QWidget other;
    std::unique_ptr<TVexlSFormExt> foreign(new TVexlSFormExt(&other));
    foreign->BTestViews->click();
    EXPECT_TRUE(main.things.isEmpty());
    TVexlDBSearchBaseForm::ChooseViewsToTest = nullptr;
}

// Typing into the list after it was sorted by another column, by a title click or by the sort the
// form's layout brings back: the list is ordered by the searched column again and the typed code is
// found in that order.
TEST_F(SFormExtTest, TypingIntoAListSortedByAnotherColumnFindsTheCodeInItsOwnOrder)
{
    TableFileData rows;
    rows.fields = {{"CODTASK", TableFieldType::LargeInt, 0}, {"DEN", TableFieldType::String, 20}};
    for (const auto &[code, name] : QList<std::pair<qint64, const char *>>{{101, "zmeura"}, {205, "abc"}, {310, "mar"}, {412, "para"}})
        rows.rows << QVariantList{code, QString::fromLatin1(name)};
    QFile::remove(ConfigFolder + "DmDoc_VwDoc");
    QWidget host;
    host.resize(900, 600);
    host.show();
    QApplication::setActiveWindow(&host);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    auto listed = [&](const char *field) {
        QStringList out;
        for (int r = 1; r <= view->RecordCount(); ++r)
            out << view->DisplayTextAt(r, view->FieldByName(QLatin1String(field))->Index());
        return out;
    };
    auto clickTitle = [](TVexlSFormExt *form, const char *field) {
        TVexlDBColumn *c = form->Grid->GetColumnByFieldName(QLatin1String(field));
        ASSERT_NE(c, nullptr);
        const QRect cell = form->Grid->GetCellRect(c->Index() + form->Grid->IndicatorOffset(), 0);
        const QPoint global = form->Grid->viewport()->mapToGlobal(cell.center());
        QWidget *under = QApplication::widgetAt(global);
        ASSERT_EQ(under, form->Grid->viewport()) << "the title cell is what the pointer is on";
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(global));
    };
    auto type = [](const char *text) {
        for (const char *p = text; *p; ++p)
            QTest::keyClick(QApplication::focusWidget(), *p);
    };
    const QStringList byName{"abc", "mar", "para", "zmeura"};
    const QStringList byCode{"zmeura", "abc", "mar", "para"};

    // Sorted by a title click.
    {
        std::unique_ptr<TVexlSFormExt> form(open(rows, QStringLiteral("DOCSORT1")));
        form->ShowForm(&host, 500, 300);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), form->Grid);
        ASSERT_EQ(form->Grid->SearchedColumn()->FieldName(), QStringLiteral("CODTASK"));
        ASSERT_NO_FATAL_FAILURE(clickTitle(form.get(), "DEN"));
        ASSERT_EQ(listed("DEN"), byName);
        ASSERT_EQ(QApplication::focusWidget(), form->Grid);
        type("310");
        EXPECT_EQ(form->Grid->SearchText(), QStringLiteral("310"));
        EXPECT_EQ(view->FieldByName("CODTASK")->AsLargeInt(), 310);
        EXPECT_TRUE(form->Grid->ExactMatch()) << "the title stays slate grey, no beep";
        EXPECT_EQ(listed("DEN"), byCode) << "ordered by the searched column";
        EXPECT_EQ(form->Grid->SortedColumn(), form->Grid->SearchedColumn());
        // Sorted by the name again and closed: the layout keeps that sort.
        form->Grid->SetSearchText(QString());
        ASSERT_NO_FATAL_FAILURE(clickTitle(form.get(), "DEN"));
        ASSERT_EQ(listed("DEN"), byName);
        form->CloseTraced();
        view.reset();
    }
    ASSERT_TRUE(QFile::exists(ConfigFolder + "DmDoc_VwDoc"));

    // Sorted by the layout the next opening reads.
    {
        std::unique_ptr<TVexlSFormExt> form(open(rows, QStringLiteral("DOCSORT2")));
        form->ShowForm(&host, 500, 300);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), form->Grid);
        ASSERT_EQ(listed("DEN"), byName) << "the stored sort is back";
        type("412");
        EXPECT_EQ(view->FieldByName("CODTASK")->AsLargeInt(), 412);
        EXPECT_TRUE(form->Grid->ExactMatch());
        EXPECT_EQ(listed("DEN"), byCode);
        form->CloseTraced();
    }
}

// Shown inside a control, the form is narrowed to end inside it, so that its title buttons and find
// buttons at the right stay on the parent; a form that fits keeps its width.
TEST_F(SFormExtTest, AFormShownInsideAControlIsNarrowedToEndInsideIt)
{
    const struct Case {
        int hostWidth, left, asked, width;
    } cases[] = {{600, 0, 800, 600}, {600, 100, 700, 500}, {900, 0, 500, 500}, {900, 300, 450, 450}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(n);
        QFile::remove(ConfigFolder + "DmDoc_VwDoc"); // no width kept from the case before
        QWidget host;
        host.resize(c.hostWidth, 500);
        host.show();
        std::unique_ptr<TVexlSFormExt> form(open(rowsOf("CODTASK", {101, 102}), QStringLiteral("DOCW%1").arg(n++)));
        form->move(c.left, 0);
        EXPECT_EQ(form->ShowForm(&host, c.asked, 300), 0);
        QApplication::processEvents();
        EXPECT_EQ(form->parentWidget(), &host);
        EXPECT_EQ(form->x(), c.left);
        EXPECT_EQ(form->width(), c.width);
        EXPECT_LE(form->geometry().right(), host.rect().right());
        // The close button at the right is on the host, under the pointer.
        const QPoint close = form->BClose->mapToGlobal(form->BClose->rect().center());
        EXPECT_EQ(QApplication::widgetAt(close), form->BClose);
        form->CloseTraced();
        view.reset();
    }
}

// Typed into the list while a test script is recorded, the search keys reach the script before the
// command clicked next: a replay types them again and finds the same record.
TEST_F(SFormExtTest, KeysTypedIntoTheListAreWrittenBeforeTheNextCommand)
{
    std::unique_ptr<TVexlSFormExt> form(open(rowsOf("CODTASK", {101, 205, 310, 412}), QStringLiteral("DOCREC")));
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->EnableButtons();
    form->Grid->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form->Grid);
    ScriptLines script;
    RecorderMemo = &script;
    InstallRecorderHooks();
    int navigated = 0;
    NavigatorHandler = [&](TVexlDBDataViewProps *) { ++navigated; };
    ScriptRecording = true;

    // 4, 1, Left (one character back), 1 again, 2.
    for (int key : {int(Qt::Key_4), int(Qt::Key_1), int(Qt::Key_Left), int(Qt::Key_1), int(Qt::Key_2)})
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    EXPECT_EQ(form->Grid->SearchText(), QStringLiteral("412"));
    EXPECT_EQ(view->FieldByName("CODTASK")->AsLargeInt(), 412);
    EXPECT_EQ(form->Grid->KeysBuffer, QStringLiteral("41[Left]12"));

    ASSERT_TRUE(form->BNav->isVisible() && form->BNav->isEnabled());
    const QPoint at = form->BNav->mapToGlobal(form->BNav->rect().center());
    QWidget *under = QApplication::widgetAt(at);
    ASSERT_EQ(under, form->BNav) << "the button is what the pointer is on";
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(at));
    EXPECT_EQ(navigated, 1);
    ASSERT_EQ(script.lines.size(), 2) << script.lines.join('\n').toStdString();
    EXPECT_TRUE(script.lines[0].endsWith("Grid', '41[Left]12', '');")) << script.lines[0].toStdString();
    EXPECT_TRUE(script.lines[1].endsWith("BNav', 'Click', 'Navigator');")) << script.lines[1].toStdString();
    EXPECT_TRUE(form->Grid->KeysBuffer.isEmpty());

    // Not recording: the keys are searched and not kept.
    ScriptRecording = false;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
    EXPECT_TRUE(form->Grid->KeysBuffer.isEmpty());

    NavigatorHandler = nullptr;
    UninstallRecorderHooks();
    RecorderMemo = nullptr;
    form->CloseTraced();
}
