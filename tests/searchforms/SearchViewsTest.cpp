// The view services of the search forms: translation of a view's texts and the view self-test over
// a module of the recording driver, and the browser window's hand-over to the system browser.
#include "TestScreenshots.h"
#include "BrowserFrm.h"
#include "DbTestSupport.h"
#include "DbUtils.h"
#include "Globals.h"
#include "OpenFiles.h"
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
#include <QTimer>

namespace {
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
        const QString name = view->Info()->Name();
        shown << name + "|" + view->Info()->Caption();
        SearchTableOpened = leavesOpen.contains(name);
        if (name == "VwBad")
            throw VexlException("view failed");
        return 2;
    }
    TVexlDBDataViewProps *view = nullptr;
    static inline QStringList shown, leavesOpen;
};
} // namespace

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
        PgActionsFolder = m_exeDir.path() + "/";
        CurrentUserName = "ion/../x";
        savedChoose = TVexlDBSearchBaseForm::ChooseViewsToTest;
        ApplicationTag = 999; // a host without rights: every view may be searched
    }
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
    TVexlDBDataViewInfo *addView(const QString &name)
    {
        auto *info = new TVexlDBDataViewInfo(module);
        info->setObjectName(name);
        info->ViewMode = vmQuery;
        info->SQL()->SetText("SELECT COD, DEN FROM FACT");
        info->SetCaption(name + " caption");
        return info;
    }
    QStringList logLines()
    {
        QFile f(PgActionsFolder + "ion_.._x_TVexlDBModule.txt");
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    }
    std::unique_ptr<TVexlSQLConnection> conn;
    TVexlDBModule *module = nullptr;
    TVexlDBDataViewInfo *own = nullptr;
    QString savedFolder;
    decltype(TVexlDBSearchBaseForm::ChooseViewsToTest) savedChoose;
};

TEST_F(SearchViewsTest, SelfTestOpensTheChosenViewsAndKeepsTheErrorList)
{
    addView("VwA");
    addView("VwB")->DecodeFromServerObj = true;
    module->findChild<TVexlDBDataViewInfo *>("VwB")->InfoDecodeTable = "VDEC_B";
    addView("VwDet")->Detailed = true;
    addView("VwBad");
    std::unique_ptr<TVexlDBSQLTable> v(own->GetView(1));
    ViewForm form;
    form.SetView(DataViewPropsOf(v.get()));
    QStringList offered;
    QString answer = "....Toate   ";
    TVexlDBSearchBaseForm::ChooseViewsToTest = [&](TVexlDBSearchBaseForm *, const QStringList &items, QWidget *) {
        offered = items;
        EXPECT_FALSE(DeveloperQaMode) << "off while testing";
        return answer;
    };
    ProbeForm::leavesOpen = {"VwB"};
    DeveloperQaMode = true;
    form.TestViews(nullptr);
    EXPECT_TRUE(DeveloperQaMode);
    EXPECT_EQ(offered, QStringList({"....Toate   ", "....Toate din lista cu erori...", "VwA", "VwB", "VwBad"}));
    EXPECT_EQ(ProbeForm::shown, QStringList({"VwA|TVexlDBModule.VwA = VwA caption", "VwB|TVexlDBModule.VwB = VwB caption",
                                             "VwBad|TVexlDBModule.VwBad = VwBad caption"}));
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

TEST_F(SearchViewsTest, TranslatesTheViewTextsOnlyOutsideRomanian)
{
    std::unique_ptr<TVexlDBSQLTable> v(own->GetView(1));
    ViewForm form;
    form.SetView(DataViewPropsOf(v.get()));
    form.SetCaption("Facturi");
    form.grid->ClearColumns();
    auto *c = form.grid->AddColumn("DEN");
    c->Title()->SetCaption("Denumire");
    auto *cod = form.grid->AddColumn("COD");
    cod->Title()->SetCaption("Cod");

    CurrentLanguage = "EN";
    ASSERT_TRUE(QDir().mkpath(MultilangLanguageFolder("EN")));
    {
        TVexlXMLControlWriterT w;
        w.SetFileName(MultilangLanguageFolder("EN") + "/DmFact.FDS");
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

TEST(BrowserFrmTest, HandsTheAddressToTheBrowserOnceAndSaysWhenNoneTakesIt)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    const auto savedHandOver = TBrowserFrm::HandOver;
    const int savedWait = TBrowserFrm::WaitMs;
    QStringList handed;
    bool takes = true, answers = true;
    TBrowserFrm::HandOver = [&](const QString &url, std::function<void(bool)> answer) {
        handed << url;
        if (answers)
            answer(takes);
    };
    TBrowserFrm::WaitMs = 300;
    struct Case {
        bool takes, answers;
        bool waitingShown;
        QString text;
    };
    const Case cases[] = {{true, true, false, TBrowserFrm::WaitingText()},
                          {false, true, true, TBrowserFrm::ErrorText()},
                          {true, false, true, TBrowserFrm::ErrorText()}};
    QDir().mkpath(QDir::tempPath());
    int i = 0;
    for (const Case &k : cases) {
        takes = k.takes;
        answers = k.answers;
        handed.clear();
        TBrowserFrm form;
        form.URLBuff = "https://example.test/lista";
        form.show();
        QApplication::processEvents();
        QApplication::processEvents();
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&form, &activate); // a second activation hands nothing over again
        EXPECT_EQ(handed, QStringList({"https://example.test/lista"})) << i;
        EXPECT_EQ(form.PInit->isVisibleTo(&form), k.waitingShown) << i;
        EXPECT_EQ(form.PInit->text(), k.text) << i;
        if (i == 1) {
            form.grab().save(QStringLiteral(VX_SCREENSHOT_DIR) + "/browser_error.png");
            // Words for this system, whole on the window.
            EXPECT_FALSE(form.PInit->text().contains(QStringLiteral(".dll"), Qt::CaseInsensitive));
            EXPECT_FALSE(form.PInit->text().contains(QStringLiteral("Edge")));
            EXPECT_LE(QFontMetrics(form.PInit->font()).horizontalAdvance(form.PInit->text()), form.PInit->width());
        }
        ++i;
    }
    TBrowserFrm::HandOver = savedHandOver;
    TBrowserFrm::WaitMs = savedWait;
}

TEST(BrowserFrmTest, ShowModalBrowserDeletesNothingBesideTheProgram)
{
    const auto savedHandOver = TBrowserFrm::HandOver;
    TBrowserFrm::HandOver = [](const QString &, std::function<void(bool)> answer) { answer(true); };
    const QString page = QCoreApplication::applicationDirPath() + "/Browser.html";
    const bool existed = QFile::exists(page);
    if (!existed) {
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html></html>");
    }
    QTimer::singleShot(100, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<TBrowserFrm *>(w))
                b->BClose->click();
    });
    ShowModalBrowser("SenseTask", "https://example.test");
    EXPECT_TRUE(QFile::exists(page));
    if (!existed)
        QFile::remove(page);
    TBrowserFrm::HandOver = savedHandOver;
}
