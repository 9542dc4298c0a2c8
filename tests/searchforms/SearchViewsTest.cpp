// The view services of the search forms: translation of a view's texts and the view self-test over
// a module of the recording driver, and the browser window's steps around its page view.
#include "TestScreenshots.h"
#include "BrowserFrm.h"
#include "DbTestSupport.h"
#include "DbUtils.h"
#include "FakeWebView.h"
#include "Globals.h"
#include "OpenFiles.h"
#include "ProgramFolder.h"
#include "PgActions.h"
#include "SearchFormRegistry.h"
#include "TranslationStore.h"
#include "VexlDBDataView.h"
#include "VexlDBModule.h"
#include "VexlDBSearchGrid.h"
#include "VexlSearchBaseForm.h"
#include "VexlTitleBar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// A concrete search form with just what translation touches: a grid, a label and a button. Its
// object name joins the names of the fixture's module and its VwOwn view.
class ViewForm : public TVexlDBSearchBaseForm {
public:
    ViewForm()
    {
        setObjectName("V_DmFact_VwOwn");
        grid = new TVexlDBSearchGrid(this);
        grid->setObjectName("Grid");
        grid->SetTag(101);
        label = new QLabel("Filtru", this);
        label->setObjectName("LAll");
        button = new QPushButton("Adauga", this);
        button->setObjectName("BAdaug");
        EnsureLoaded();
    }
    // The tests call TestViews and GetTrad directly and never show this form, so the overrides do
    // nothing.
    void MultiCaption() override {}
    void DisableButtons() override {}
    void EnableButtons() override {}
    void SetEditPos() override {}
    int ShowForm(QObject *, int, int) override { return 0; }
    TVexlDBSearchGrid *grid;
    QLabel *label;
    QPushButton *button;
};

// What the self-test opens: records the view and, for the named ones, leaves a search table open.
class ProbeForm : public QWidget, public IVexlSearchForm {
public:
    // The pointer is kept, not owned, and ShowForm reads through it, so a view must be set before
    // the form is shown.
    void SetView(TVexlDBDataViewProps *props) override { view = props; }
    void SetDrawEvents(const TVexlDBDrawTreeIconEvent &, const TVexlDBCheckNodeTypeEvent &,
                       const TVexlDBDrawACellEvent &) override
    {
    }
    void SetHiddenColl(int) override {}
    void SetSearchStart(QChar) override {}
    void SetSearchInitCode(qint64) override {}
    qint64 SearchInitCode() const override { return -1; }
    QChar SearchStart() const override { return QChar(13); }
    int HelpContext() const override { return 1; }
    void SetHelpContext(int) override {}
    int ShowForm(QObject *, int, int) override
    {
        // The view is recorded before the possible throw, so a failing view still counts as
        // opened. SearchTableOpened is written on every call, so a view missing from leavesOpen
        // also clears what an earlier one left.
        const QString name = view->Info()->Name();
        shown << name + "|" + view->Info()->Caption();
        SearchTableOpened = leavesOpen.contains(name);
        if (name == "VwBad")
            throw VexlException("view failed");
        return 2;
    }
    TVexlDBDataViewProps *view = nullptr;
    // Static, because a new probe is made for each request and the test holds none of them. The
    // lists outlive a test, so SetUp empties them.
    static inline QStringList shown, leavesOpen;
};
} // namespace

// Builds module DmFact with one view over a recorded FACT table, and puts the probe in place of
// the form registered as TVexlSForm. Much of the setup is global state, which TearDown puts back
// for the tests that follow.
class SearchViewsTest : public RecordingTest {
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        GuiApplication = true;
        conn = connect("FIRMA1");
        MainConnection = conn.get();
        module = new TVexlDBModule(nullptr, conn.get());
        module->setObjectName("DmFact");
        own = addView("VwOwn");
        TableFileData rows;
        rows.fields = {{"COD", TableFieldType::Integer, 0}, {"DEN", TableFieldType::String, 20}};
        rows.rows = {{1, "a"}};
        script->AddRows("FACT", rows, false);
        ProbeForm::shown.clear();
        ProbeForm::leavesOpen.clear();
        RegisterSearchFormClass("TVexlSForm", [](QObject *) -> QObject * { return new ProbeForm; });
        savedFolder = PgActionsFolder;
        // The slash at the end is needed: logLines appends the file name directly to this folder.
        PgActionsFolder = m_exeDir.path() + "/";
        // A name with a path step in it. The log file is expected as "ion_.._x_TVexlDBModule.txt":
        // the slashes become underscores and the dots stay.
        CurrentUserName = "ion/../x";
        savedChoose = TVexlDBSearchBaseForm::ChooseViewsToTest;
        ApplicationTag = 999; // a host without rights: every view may be searched
    }
    // The module goes before the connection it was built on, and takes its view definitions with
    // it as child objects. Views opened by a test are locals of the test body, so they are already
    // closed here.
    void TearDown() override
    {
        TVexlDBSearchBaseForm::ChooseViewsToTest = savedChoose;
        ApplicationTag = 0;
        UnregisterSearchFormClass("TVexlSForm");
        PgActionsFolder = savedFolder;
        CurrentUserName.clear();
        SearchTableOpened = false;
        delete module;
        conn.reset();
        GuiApplication = false;
        TranslationActive = false;
        CurrentLanguage = "RO";
        RecordingTest::TearDown();
    }
    // Adds a query view as a child of the module, where it can be found by name. The views share
    // one statement, so only name, caption and later settings tell them apart; "VwA" gets the
    // caption "VwA caption".
    TVexlDBDataViewInfo *addView(const QString &name)
    {
        auto *info = new TVexlDBDataViewInfo(module);
        info->setObjectName(name);
        info->ViewMode = vmQuery;
        info->SQL()->SetText("SELECT COD, DEN FROM FACT");
        info->SetCaption(name + " caption");
        return info;
    }
    // Reads the error list, one view name per CRLF line, without the empty piece after the last
    // line end. A missing file and an empty one both give an empty list, so the test checks
    // existence separately.
    QStringList logLines()
    {
        QFile f(PgActionsFolder + "ion_.._x_TVexlDBModule.txt");
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    }
    std::unique_ptr<TVexlSQLConnection> conn;
    TVexlDBModule *module = nullptr;
    // Owned by the module. The tests open this view for the form itself, and the self-test does
    // not offer it for testing.
    TVexlDBDataViewInfo *own = nullptr;
    QString savedFolder;
    decltype(TVexlDBSearchBaseForm::ChooseViewsToTest) savedChoose;
};

// Runs the self-test three times on one form: all views, then those in the error list, then no
// choice. The second run reads the list the first one wrote, so their order matters.
TEST_F(SearchViewsTest, SelfTestOpensTheChosenViewsAndKeepsTheErrorList)
{
    addView("VwA");
    addView("VwB")->DecodeFromServerObj = true;
    module->findChild<TVexlDBDataViewInfo *>("VwB")->InfoDecodeTable = "VDEC_B";
    // A detail view: it must be absent from the list offered below.
    addView("VwDet")->Detailed = true;
    addView("VwBad");
    // Declared before the form, so it is destroyed after it; the form works with this view's
    // properties.
    std::unique_ptr<TVexlDBSQLTable> v(own->GetView(1));
    ViewForm form;
    form.SetView(DataViewPropsOf(v.get()));
    QStringList offered;
    QString answer = "....Toate   ";
    // Stands in for the choice dialog. It returns whatever answer holds at that moment, so the
    // later runs change the variable and keep the hook. TearDown replaces the hook, which refers
    // to locals of this test.
    TVexlDBSearchBaseForm::ChooseViewsToTest = [&](TVexlDBSearchBaseForm *, const QStringList &items, QWidget *) {
        offered = items;
        EXPECT_FALSE(DeveloperQaMode) << "off while testing";
        return answer;
    };
    ProbeForm::leavesOpen = {"VwB"};
    DeveloperQaMode = true;
    form.TestViews(nullptr);
    EXPECT_TRUE(DeveloperQaMode);
    // The two entries for whole groups come first, then the views by name. The answer must equal
    // an entry exactly, including the spaces after "Toate".
    EXPECT_EQ(offered, QStringList({"....Toate   ", "....Toate din lista cu erori...", "VwA", "VwB", "VwBad"}));
    // The caption set as "VwA caption" arrives with the module's class and the view's name in
    // front. VwBad comes last and throws, yet the exception does not leave TestViews.
    EXPECT_EQ(ProbeForm::shown, QStringList({"VwA|TVexlDBModule.VwA = VwA caption", "VwB|TVexlDBModule.VwB = VwB caption",
                                             "VwBad|TVexlDBModule.VwBad = VwBad caption"}));
    // Only the view that left a search table open is listed; the one that threw gets no line.
    EXPECT_EQ(logLines(), QStringList({"VwB"}));
    EXPECT_TRUE(QFile::exists(PgActionsFolder + "ion_.._x_TVexlDBModule.txt")) << "the user name stays a file name";
    const int beginA = trace.lines.indexOf("BEGIN ==========TVexlDBModule.VwA");
    EXPECT_GE(beginA, 0);
    EXPECT_GT(trace.lines.indexOf("END ----------TVexlDBModule.VwA"), beginA);
    EXPECT_GE(trace.lines.indexOf("BEGIN ==========TVexlDBModule.VwBad"), 0);
    EXPECT_EQ(trace.lines.indexOf("END ----------TVexlDBModule.VwBad"), -1) << "no END for a failure";
    EXPECT_TRUE(trace.contains("VDEC_B\nEND ----------TVexlDBModule.VwB"));
    EXPECT_TRUE(trace.contains("InfoDecodeTables\nselect 'VwB' V, X.* from VDEC_B x;\nEnd decode"));
    for (const QString &s : statements())
        EXPECT_FALSE(s.contains("VDEC_B")) << "decode statements are only traced: " << s.toStdString();

    // The error list again: only VwB; then one view that leaves nothing open: the list goes.
    ProbeForm::shown.clear();
    // Now VwB closes its table, so the rerun has nothing to report and the file itself must
    // disappear.
    ProbeForm::leavesOpen.clear();
    answer = "....Toate din lista cu erori...";
    form.TestViews(nullptr);
    EXPECT_EQ(ProbeForm::shown.size(), 1);
    EXPECT_TRUE(ProbeForm::shown.value(0).startsWith("VwB|"));
    EXPECT_TRUE(logLines().isEmpty());
    EXPECT_FALSE(QFile::exists(PgActionsFolder + "ion_.._x_TVexlDBModule.txt"));

    // No choice: nothing opens.
    ProbeForm::shown.clear();
    answer.clear();
    form.TestViews(nullptr);
    EXPECT_TRUE(ProbeForm::shown.isEmpty());
}

// Calls GetTrad on the same form three times: translation off, language RO, then EN. The two calls
// that must change nothing come first, because the last one overwrites the texts.
TEST_F(SearchViewsTest, TranslatesTheViewTextsOnlyOutsideRomanian)
{
    std::unique_ptr<TVexlDBSQLTable> v(own->GetView(1));
    ViewForm form;
    form.SetView(DataViewPropsOf(v.get()));
    form.SetCaption("Facturi");
    // Starts from an empty grid, so the two columns below are the only ones, with known titles.
    form.grid->ClearColumns();
    auto *c = form.grid->AddColumn("DEN");
    c->Title()->SetCaption("Denumire");
    auto *cod = form.grid->AddColumn("COD");
    cod->Title()->SetCaption("Cod");

    CurrentLanguage = "EN";
    ASSERT_TRUE(QDir().mkpath(MultilangLanguageFolder("EN")));
    {
        // The block ends the writer's life before GetTrad reads the file.
        TVexlXMLControlWriterT w;
        w.SetFileName(MultilangLanguageFolder("EN") + "/DmFact.FDS");
        // As the checks below show, number 1 carries the visible text and 2 the hint. COD has no
        // entry and BAdaug has no text entry, so both must keep their Romanian words.
        w.WriteProperty("VwOwn", 1, "Invoices");
        w.WriteProperty("VwOwn.Title.DEN", 1, "Name");
        w.WriteProperty("LAll", 1, "Filter");
        w.WriteProperty("BAdaug", 2, "Add a record");
        w.Flush();
    }
    TranslationActive = false;
    form.GetTrad();
    EXPECT_EQ(c->Title()->Caption(), QStringLiteral("Denumire"));

    TranslationActive = true;
    CurrentLanguage = "RO";
    form.GetTrad();
    EXPECT_EQ(c->Title()->Caption(), QStringLiteral("Denumire"));

    CurrentLanguage = "EN";
    form.GetTrad();
    EXPECT_EQ(form.TitleBar()->property("Caption").toString(), QStringLiteral("Invoices"));
    EXPECT_EQ(c->Title()->Caption(), QStringLiteral("Name"));
    EXPECT_EQ(cod->Title()->Caption(), QStringLiteral("Cod")) << "no translation: the text stays";
    EXPECT_EQ(form.label->text(), QStringLiteral("Filter"));
    EXPECT_EQ(form.button->text(), QStringLiteral("Adauga"));
    EXPECT_EQ(form.button->toolTip(), QStringLiteral("Add a record"));
}

// Takes the browser window through each way its engine can start or fail, with a fresh window per
// case. The blank page is shown first whenever a view exists; the address follows only once the
// engine is up.
TEST(BrowserFrmTest, WaitsForTheEngineOnceThenShowsTheAddressOrSaysInRedThatItIsMissing)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    const int savedWait = TBrowserFrm::WaitMs;
    const QString url = "https://example.test/lista";
    struct Case {
        const char *what;
        int upAfterMs; // -1 never, -2 the maker refuses, -3 no maker at all
        int waitMs;
        QStringList shown;
        bool up;
    };
    // The case at 150 ms has 30000 to wait, so a slow machine does not turn it into a failure. The
    // one that never comes up waits only 300, to keep the test short.
    const Case cases[] = {{"up at once", 0, 2000, {"about:blank", url}, true},
                          {"up while the window waits", 150, 30000, {"about:blank", url}, true},
                          {"never up", -1, 300, {"about:blank"}, false},
                          {"the engine cannot start here", -2, 30000, {}, false},
                          {"no engine in the program", -3, 30000, {}, false}};
    QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
    for (const Case &k : cases) {
        ScopedFakeWebViews views(k.upAfterMs);
        // Must follow the construction of views, which installs the maker that this case takes
        // away.
        if (k.upAfterMs == -3)
            TBrowserFrm::NewWebView = nullptr;
        TBrowserFrm::WaitMs = k.waitMs;
        TBrowserFrm form;
        form.URLBuff = url;
        form.show();
        QApplication::processEvents();
        QApplication::processEvents();
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&form, &activate); // a second activation starts nothing again
        // A maker that refuses has still been asked once, so it counts as 1; only the case without
        // a maker gives 0.
        EXPECT_EQ(views.made, k.upAfterMs == -3 ? 0 : 1) << k.what;
        EXPECT_EQ(views.shown, k.shown) << k.what;
        EXPECT_EQ(form.PInit->isHidden(), k.up) << k.what;
        EXPECT_EQ(form.PInit->text(), k.up ? TBrowserFrm::WaitingText() : TBrowserFrm::ErrorText()) << k.what;
        EXPECT_EQ(form.PInit->styleSheet().contains("red"), !k.up) << k.what;
        if (k.up) {
            ASSERT_TRUE(form.WebBrowser) << k.what;
            EXPECT_EQ(form.WebBrowser->Widget()->objectName(), "WebBrowser");
            EXPECT_EQ(form.WebBrowser->Widget()->geometry(), form.ClientArea()) << "the view takes the waiting text's place";
        }
        if (k.upAfterMs == -1) {
            form.grab().save(QStringLiteral(VX_SCREENSHOT_DIR) + "/browser_error.png");
            ASSERT_TRUE(form.WebBrowser);
            // QRect's bottom is its last row inside: a text 40 high at row 0 ends at 39, and the
            // view starts at 40.
            EXPECT_EQ(form.WebBrowser->Widget()->geometry().top(), form.PInit->geometry().bottom() + 1) << "below the text";
            // Words for this system, whole on the window.
            EXPECT_FALSE(form.PInit->text().contains(QStringLiteral(".dll"), Qt::CaseInsensitive));
            EXPECT_FALSE(form.PInit->text().contains(QStringLiteral("Edge")));
            EXPECT_LE(QFontMetrics(form.PInit->font()).horizontalAdvance(form.PInit->text()), form.PInit->width());
            // In a narrow window the text breaks into lines that all stand inside the window: red ink
            // on several rows, none on the window's outer columns.
            form.resize(520, 400);
            QApplication::processEvents();
            const QImage narrow = form.grab().toImage();
            narrow.save(QStringLiteral(VX_SCREENSHOT_DIR) + "/browser_error_narrow.png");
            EXPECT_LE(form.PInit->heightForWidth(form.PInit->width()), form.PInit->height());
            // The label's rectangle in the form's coordinates, since the picture is of the whole
            // form.
            const QRect band(form.PInit->mapTo(&form, QPoint(0, 0)), form.PInit->size());
            // Counts strong red only: (200, 0, 0) passes, while a pale smoothed pixel such as
            // (255, 128, 128) does not.
            const auto red = [](const QColor &c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; };
            int redRows = 0, redAtEdges = 0;
            for (int y = band.top(); y <= band.bottom(); ++y) {
                bool any = false;
                for (int x = 0; x < narrow.width(); ++x)
                    if (red(narrow.pixelColor(x, y))) {
                        any = true;
                        // Adds 1 for red in the two outermost columns on either side or beyond:
                        // with a band from 0 to 519, those are x 0, 1, 518 and 519.
                        redAtEdges += x < band.left() + 2 || x > band.right() - 2;
                    }
                // A row counts once, however many red pixels it has.
                redRows += any;
            }
            // One line of text cannot ink more rows than the font is high, so a larger count
            // proves a break.
            EXPECT_GT(redRows, QFontMetrics(form.PInit->font()).height()) << "more than one line";
            EXPECT_EQ(redAtEdges, 0) << "the text is cut at the window's edge";
        }
    }
    TBrowserFrm::WaitMs = savedWait;
}

TEST(BrowserFrmTest, ShowModalBrowserRemovesThePageFileBesideTheProgramAlsoAfterAFailure)
{
    const int savedWait = TBrowserFrm::WaitMs;
    TBrowserFrm::WaitMs = 300;
    // One round closes a window that shows its page, the other a window that shows the error.
    for (const int upAfterMs : {0, -1}) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        SetProgramFolder(folder.path());
        ScopedFakeWebViews views(upAfterMs);
        // Left there by anything else.
        QFile page(folder.filePath("Browser.html"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html></html>");
        page.close();
        QString caption;
        // Started before the modal call, which returns only when the window closes; the ticks come
        // from the event loop running inside it. The handler frees the timer with deleteLater,
        // because it runs from that timer's own signal.
        auto *timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *b = qobject_cast<TBrowserFrm *>(w); b && b->isVisible() && b->isActive &&
                                                              (b->PInit->isHidden() || b->PInit->text() == TBrowserFrm::ErrorText())) {
                    caption = b->Caption();
                    // Stopped before the key is sent, so no further tick can press Escape again
                    // while the window closes.
                    timer->stop();
                    timer->deleteLater();
                    QTest::keyClick(b, Qt::Key_Escape); // through the cancel button
                    return;
                }
        });
        timer->start();
        ShowModalBrowser("SenseTask", "https://example.test");
        // The caption is filled in only by the handler, so this also proves that the window was
        // seen and closed from there.
        EXPECT_EQ(caption, "SenseTask") << upAfterMs;
        EXPECT_FALSE(QFile::exists(folder.filePath("Browser.html"))) << upAfterMs;
        // Reset while the temporary folder still exists; it is deleted at the end of the round.
        SetProgramFolder(QString());
    }
    TBrowserFrm::WaitMs = savedWait;
}
