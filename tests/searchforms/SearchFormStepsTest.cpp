// Both search forms over views of the recording driver: the focus moving between two forms inside
// the main window by mouse clicks, the column dialog of "Vizibilitate coloane" and the layout it
// saves, the definition's refresh step, the refused-rights lines, the menu items' names, the
// customizers of every show, choose-all, the first column's own order after filtering, the texts of
// the text module, the view test's first step, the custom code told on activation, the tree icons
// drawn by the definition and the focus kept while a script is recorded.
#include "TestScreenshots.h"
#include "SearchViewFixture.h"
#include "FrmSelCol.h"
#include "Globals.h"
#include "GridInstall.h"
#include "MessageDialog.h"
#include "ProgramFolder.h"
#include "TextModules.h"
#include "TranslationStore.h"
#include "VexlButtons.h"
#include "VexlCustomizers.h"
#include "VexlDBColumn.h"
#include "VexlDBSearchGrid.h"
#include "VexlDBTable.h"
#include "VexlEditForm.h"
#include "VexlMainWnd.h"
#include "VexlMsgHolder.h"
#include "VexlSForm.h"
#include "VexlSFormExt.h"
#include "VexlStringGrid.h"
#include "VexlTitleBar.h"
#include "RecorderHook.h"
#include "WizardReplay.h"
#include "VexlDBDataView.h"
#include "FormTemplates.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QFontInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

namespace {
TVexlDBSearchBaseForm *base(TVexlDBSearchBaseForm *f) { return f; }

QWidget *topChild(QWidget *parent)
{
    QWidget *top = nullptr;
    for (QObject *o : parent->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow() && w->isVisible())
            top = w;
    return top;
}

struct CountedCustomizer : TVexlCustomizer {
    CountedCustomizer() { ++alive; }
    ~CountedCustomizer() override { --alive; }
    static int alive;
};
int CountedCustomizer::alive = 0;

class ViewTestMainWnd : public TVexlMainWnd {
public:
    void DoSomething(int what) override { things << what; }
    QList<int> things;
};

class CountingSForm : public TVexlSForm {
public:
    void FormCloseHook() override { ++closings; }
    int closings = 0;
};
} // namespace

class SearchFormStepsTest : public DocumentsViewTest {
protected:
    ScreenshotLibrary library;
    void TearDown() override
    {
        views.clear();
        DocumentsViewTest::TearDown();
    }
    // A view of the module (its own definition, table and ident) and its form.
    template <class Form> Form *open(TVexlDBDataViewInfo *def, const char *table, const QList<qint64> &codes, int ident)
    {
        script->AddRows(table, rowsOf("CODTASK", codes), false);
        views.emplace_back(viewWithoutRights(def, ident, def->EditMode));
        TVexlDBDataViewProps *p = DataViewPropsOf(views.back().get());
        auto *form = new Form;
        form->SetView(p);
        return form;
    }
    TVexlDBDataViewInfo *secondView(const char *name, const char *table)
    {
        auto *def = new TVexlDBDataViewInfo(module);
        def->setObjectName(QLatin1String(name));
        def->ViewMode = vmQuery;
        def->SQL()->SetText(QStringLiteral("SELECT * FROM ") + QLatin1String(table));
        def->SetCaption(QLatin1String(name));
        return def;
    }
    static void click(QWidget *w, QPoint at = QPoint(-1, -1))
    {
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.x() < 0 ? QPoint(w->width() / 2, 12) : at);
        QApplication::processEvents();
    }
    std::vector<std::unique_ptr<TVexlDBSQLTable>> views;
};

// Two extended forms side by side in the main window: a click into one's grid or filter row enters
// it (focus, module tag, front, plain title) and greys the title of the one left behind.
TEST_F(SearchFormStepsTest, ClicksMoveTheFocusBetweenTwoFormsInTheMainWindow)
{
    TVexlMainWnd main;
    main.resize(1200, 700);
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    TVexlDBDataViewInfo *other = secondView("VwTask", "TASK");
    std::unique_ptr<TVexlSFormExt> a(open<TVexlSFormExt>(info, "DOC", {101, 102}, 7));
    a->ShowForm(&main, 520, 400);
    a->move(0, 40);
    std::unique_ptr<TVexlSFormExt> b(open<TVexlSFormExt>(other, "TASK", {201}, 8));
    b->ShowForm(&main, 520, 400);
    b->move(560, 40);
    QApplication::processEvents();

    click(a->Grid->viewport());
    EXPECT_TRUE(a->Grid->hasFocus());
    EXPECT_TRUE(base(a.get())->HasFocus());
    EXPECT_FALSE(a->TitleBar()->Grayed());
    EXPECT_EQ(module->Tag, 7) << "the module works for the form entered";
    EXPECT_EQ(topChild(&main), a.get());

    click(b->Grid->viewport());
    EXPECT_TRUE(b->Grid->hasFocus());
    EXPECT_TRUE(base(b.get())->HasFocus());
    EXPECT_FALSE(b->TitleBar()->Grayed());
    EXPECT_FALSE(base(a.get())->HasFocus());
    EXPECT_TRUE(a->TitleBar()->Grayed()) << "the form left behind shows it";
    EXPECT_EQ(module->Tag, 8);
    EXPECT_EQ(topChild(&main), b.get());

    // Into the other form's filter row.
    click(a->GFilter->viewport());
    EXPECT_EQ(QApplication::focusWidget()->window(), &main);
    EXPECT_TRUE(a->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(base(a.get())->HasFocus());
    EXPECT_TRUE(b->TitleBar()->Grayed());
    EXPECT_FALSE(a->TitleBar()->Grayed());
    EXPECT_EQ(module->Tag, 7);
    EXPECT_EQ(topChild(&main), a.get());

    // A press on a part of b that takes no focus brings b to the front, and a form that comes to
    // the front gives the focus to its grid.
    click(b->Toolbar, QPoint(b->Toolbar->width() - 5, 5));
    EXPECT_EQ(topChild(&main), b.get());
    EXPECT_TRUE(b->Grid->hasFocus());
    EXPECT_TRUE(base(b.get())->HasFocus());
    EXPECT_TRUE(a->TitleBar()->Grayed());

    // Another window of the program taking the activation leaves the form as it was.
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    EXPECT_TRUE(base(b.get())->HasFocus());
    EXPECT_FALSE(b->TitleBar()->Grayed());
    b.reset();
    a.reset();
}

// "Vizibilitate coloane" of both forms opens the column dialog without its colour panel and its
// "Titlu left" box, and the form writes its layout at once.
TEST_F(SearchFormStepsTest, ColumnVisibilityOpensTheSearchFormDialogAndSavesTheLayout)
{
    const auto savedEditor = TVexlDBCustomGrid::FilterCellEditor;
    const auto savedChooser = WizardHooks::ChooseFromList;
    InstallGrid();
    TVexlDBCustomGrid::FilterCellEditor = savedEditor;
    WizardHooks::ChooseFromList = savedChooser;
    const QString store = ConfigFolder + QStringLiteral("DmDoc_VwDoc");
    QWidget host;
    host.resize(900, 600);
    host.show();
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind ? "plain" : "extended");
        QFile::remove(store);
        std::unique_ptr<TVexlDBSearchBaseForm> form;
        if (kind == 0) {
            auto *ext = open<TVexlSFormExt>(info, "DOC", {101, 102}, 1);
            form.reset(ext);
            ext->ShowForm(&host, 500, 300);
        } else {
            form.reset(open<TVexlSForm>(info, "DOC", {101, 102}, 2));
            form->show();
        }
        QApplication::processEvents();
        ASSERT_FALSE(QFile::exists(store));
        auto *item = form->findChild<QAction *>(QStringLiteral("Aratacoloane1"));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->text(), QStringLiteral("Vizibilitate coloane"));
        bool colours = true, titleLeft = true, seen = false;
        TFrmSelCol::ModalRunner = [&](TFrmSelCol *dlg) {
            seen = true;
            dlg->show();
            colours = dlg->PColors->isVisible();
            titleLeft = dlg->TLeft->isVisible();
            dlg->btOKClick();
            return int(mrOk);
        };
        item->trigger();
        TFrmSelCol::ModalRunner = nullptr;
        EXPECT_TRUE(seen);
        EXPECT_FALSE(colours);
        EXPECT_FALSE(titleLeft);
        EXPECT_TRUE(QFile::exists(store)) << "written without waiting for the form to close";
        form->close();
        views.clear();
    }
}

// The grid's refresh runs the definition's BeforeRefreshView, in both forms.
TEST_F(SearchFormStepsTest, TheRefreshRunsTheDefinitionsStep)
{
    int runs = 0;
    info->BeforeRefreshView = [&](QObject *sender) {
        EXPECT_EQ(sender, views.back().get());
        ++runs;
    };
    QWidget host;
    host.show();
    std::unique_ptr<TVexlSFormExt> ext(open<TVexlSFormExt>(info, "DOC", {101}, 1));
    ext->ShowForm(&host, 500, 300);
    ext->Grid->DoRefreshButtonClick();
    EXPECT_EQ(runs, 1);
    ext.reset();
    std::unique_ptr<TVexlSForm> plain(open<TVexlSForm>(info, "DOC", {101}, 2));
    plain->show();
    plain->Grid->DoRefreshButtonClick();
    EXPECT_EQ(runs, 2);
}

// The rights a view lacks are told in the refused-rights memo of the trace window, not its main one.
TEST_F(SearchFormStepsTest, MissingRightsGoToTheRefusedRightsMemo)
{
    ShowMsgHolder();
    ASSERT_TRUE(MessageHolder);
    MessageHolder->ForceTraceMode();
    info->EditMode = eoView | eoEdit; // no add, no delete
    QWidget host;
    std::unique_ptr<TVexlSFormExt> ext(open<TVexlSFormExt>(info, "DOC", {101}, 1));
    ext->ShowForm(&host, 500, 300);
    QStringList p = MessageHolder->PLines();
    EXPECT_TRUE(p.contains(QStringLiteral("Delete: denied"))) << p.join('\n').toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("Add: denied"))) << p.join('\n').toStdString();
    ext.reset();
    std::unique_ptr<TVexlSForm> plain(open<TVexlSForm>(info, "DOC", {101}, 2));
    const int before = MessageHolder->PLines().filter(QStringLiteral("Add: denied")).size();
    plain->show();
    p = MessageHolder->PLines();
    EXPECT_EQ(p.filter(QStringLiteral("Add: denied")).size(), before + 1) << p.join('\n').toStdString();
    MessageHolder->FlushLines();
    EXPECT_FALSE(MessageHolder->MainText().contains(QStringLiteral("denied")));
    plain.reset();
    delete MessageHolder.data();
    MessageHolderActive = false;
}

// Every popup item of both forms has its name, the key its translation is stored under.
TEST_F(SearchFormStepsTest, PopupItemsAreNamed)
{
    TVexlSFormExt ext;
    TVexlSForm plain;
    for (TVexlDBSearchBaseForm *f : {static_cast<TVexlDBSearchBaseForm *>(&ext), static_cast<TVexlDBSearchBaseForm *>(&plain)}) {
        auto *menu = f->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
        ASSERT_TRUE(menu);
        for (QAction *a : menu->actions())
            EXPECT_FALSE(a->objectName().isEmpty()) << f->metaObject()->className() << ' ' << a->text().toStdString();
    }
    QStringList names;
    for (QAction *a : ext.findChild<QMenu *>(QStringLiteral("PopupMenu1"))->actions())
        if (!a->isSeparator())
            names << a->objectName();
    EXPECT_EQ(names, (QStringList{"Adaug1", "Detalii1", "NAvigator1", "Log1", "Cautare1", "Sterg1", "Anulare1",
                                  "Aratacoloane1", "Importconfigurari1", "Resetconfigurari1", "Iesire1"}));
}

// Shown, closed and shown again (the companion keeps the form): the customizers are there each time.
TEST_F(SearchFormStepsTest, CustomizersAreMadeOnEveryShow)
{
    CustomizersManager.RegisterCustomizer<TVexlSFormExt, CountedCustomizer>();
    CustomizersManager.RegisterCustomizer<TVexlSForm, CountedCustomizer>();
    std::unique_ptr<TVexlSFormExt> ext(open<TVexlSFormExt>(info, "DOC", {101}, 1));
    std::unique_ptr<TVexlSForm> plain(open<TVexlSForm>(info, "DOC", {101}, 2));
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        int whileShown = -1;
        QTimer::singleShot(0, ext.get(), [&] {
            whileShown = CountedCustomizer::alive;
            ext->BClose->click();
        });
        ext->ShowForm(nullptr, 500, 300);
        EXPECT_EQ(whileShown, 1) << "extended";
        EXPECT_EQ(CountedCustomizer::alive, 0);
        whileShown = -1;
        QTimer::singleShot(0, plain.get(), [&] {
            whileShown = CountedCustomizer::alive;
            plain->BClose->click();
        });
        plain->ShowForm(nullptr, 500, 300);
        EXPECT_EQ(whileShown, 1) << "plain";
        EXPECT_EQ(CountedCustomizer::alive, 0);
    }
    CustomizersManager.Clear();
}

// "Selecteaza toate" only where the view allows it; there every record is chosen and the form
// closes once, with Cancel.
TEST_F(SearchFormStepsTest, ChooseAllOnlyWhereTheViewAllowsItAndTheFormClosesOnce)
{
    GuiApplication = true;
    answer = mrYes;
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        info->UseSelectAll = allowed;
        std::unique_ptr<CountingSForm> form(open<CountingSForm>(info, "DOC", {101, 102, 103}, allowed ? 2 : 1));
        TVexlDBDataViewProps *p = DataViewPropsOf(views.back().get());
        QList<qint64> chosen;
        p->OnChoose = [&](QChar &, TVexlDataSet *ds, bool &) { chosen << ds->Fields(0)->AsLargeInt(); };
        int result = -1;
        QTimer::singleShot(0, form.get(), [&] {
            QAction *item = form->Selecteazatoate1;
            EXPECT_EQ(item->isVisible(), allowed);
            EXPECT_EQ(form->BSelectAll->isVisible(), allowed);
            item->trigger();
            if (form->isVisible())
                form->BClose->click();
        });
        result = form->ShowForm(nullptr, 500, 300);
        EXPECT_EQ(result, 2);
        EXPECT_EQ(form->closings, 1) << "the close steps ran once";
        EXPECT_EQ(chosen, allowed ? QList<qint64>({101, 102, 103}) : QList<qint64>());
    }
    GuiApplication = false;
}

// After filtering the first column keeps the order it shows: descending stays descending.
TEST_F(SearchFormStepsTest, FilteringSortsTheFirstColumnInItsOwnOrder)
{
    info->SQLFiltered = true; // the filter row's condition goes to the server
    info->FiltruVid = true;    // and an empty one fetches everything
    QWidget host;
    host.show();
    std::unique_ptr<TVexlSFormExt> ext(open<TVexlSFormExt>(info, "DOC", {102, 101, 103}, 1));
    ext->ShowForm(&host, 500, 300);
    std::unique_ptr<TVexlSForm> plain(open<TVexlSForm>(info, "DOC", {102, 101, 103}, 2));
    plain->show();
    for (TVexlDBSearchGrid *grid : {ext->Grid, plain->Grid}) {
        TVexlDataSet *ds = grid->DataSet();
        ASSERT_TRUE(ds);
        grid->Column(0)->SetSortedWay(2);
        grid->DoFiltrate();
        QList<qint64> order;
        for (ds->First(); !ds->Eof(); ds->Next())
            order << ds->Fields(0)->AsLargeInt();
        EXPECT_EQ(order, QList<qint64>({103, 102, 101})) << grid->window()->metaObject()->className();
    }
}

// The plain form's status texts come from the text module; its view test asks the main window first
// in the PostgreSQL port.
TEST_F(SearchFormStepsTest, PlainFormTextsFromTheTextModuleAndTheViewTestsFirstStep)
{
    CreateTextModules();
    ASSERT_TRUE(MLCtrl32);
    const QHash<QString, QString> saved{{QStringLiteral("mlFiltruS"), MLCtrl32->text(QStringLiteral("mlFiltruS"))},
                                        {QStringLiteral("mlSLinii"), MLCtrl32->text(QStringLiteral("mlSLinii"))}};
    MLCtrl32->applyTexts({{QStringLiteral("mlFiltruS"), QStringLiteral("Filter : %s")},
                          {QStringLiteral("mlSLinii"), QStringLiteral("%s lines")}});
    info->SQLFiltered = false;
    std::unique_ptr<TVexlSForm> plain(open<TVexlSForm>(info, "DOC", {101, 102}, 1));
    plain->show();
    plain->Grid->DoFiltrate();
    EXPECT_TRUE(plain->LAll->text().startsWith(QStringLiteral("Filter : 2 lines"))) << plain->LAll->text().toStdString();
    MLCtrl32->applyTexts(saved);
    plain.reset();

    const auto savedChooser = TVexlDBSearchBaseForm::ChooseViewsToTest;
    TVexlDBSearchBaseForm::ChooseViewsToTest = [](TVexlDBSearchBaseForm *, const QStringList &, QWidget *) {
        return QString();
    };
    ViewTestMainWnd main;
    std::unique_ptr<TVexlSForm> owned(new TVexlSForm(&main));
    const bool port = PostgresMode;
    PostgresMode = false;
    owned->BTestViews->click();
    EXPECT_TRUE(main.things.isEmpty()) << "only in the PostgreSQL port";
    PostgresMode = true;
    owned->BTestViews->click();
    PostgresMode = port;
    EXPECT_EQ(main.things, QList<int>({1}));
    TVexlDBSearchBaseForm::ChooseViewsToTest = savedChooser;
}

// A form of a custom view tells the server its code on activation; the server's refusal reaches the
// user as any other failure does, and the form stays usable.
TEST_F(SearchFormStepsTest, TheCustomCodeRefusedOnActivationIsTold)
{
    info->IsCustomForm = true;
    info->Tag = 4711;
    TProcDescription proc;
    proc.QualifiedName = QStringLiteral("FIRMA1.PKG_CUSTOMFORM_SETCODCUSTOM");
    proc.IsProcedure = true;
    proc.Params.Add(QStringLiteral("P_COD"));
    script->AddProc(proc);
    GuiApplication = true;
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        clearMessages();
        std::unique_ptr<TVexlSForm> form(open<TVexlSForm>(info, "DOC", {101, 102}, refused ? 2 : 1));
        script->ClearCalls();
        if (refused)
            script->AddError(QStringLiteral("SetCodCustom"),
                             TDriverError(QStringLiteral("ORA-20001: formular nepermis"), QString(), 20001), false);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QApplication::processEvents();
        bool called = false;
        for (const TRecordedCall &call : script->Calls())
            if (call.Kind == QLatin1String("call") && call.Sql.contains(QLatin1String("SetCodCustom"), Qt::CaseInsensitive)) {
                called = true;
                ASSERT_FALSE(call.Params.isEmpty());
                EXPECT_EQ(call.Params.first().second.toLongLong(), 4711);
            }
        EXPECT_TRUE(called);

        if (refused)
            EXPECT_TRUE(messages.join('\n').contains(QStringLiteral("formular nepermis"))) << messages.join('\n').toStdString();
        else
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        EXPECT_TRUE(base(form.get())->HasFocus()) << "the activation is done";
        EXPECT_TRUE(form->isVisible());
        form->close();
        views.clear();
    }
    GuiApplication = false;
}

// The view's definition draws the tree icons of a search form's tree column into the grid's own icon
// image, which the grid then shows.
TEST_F(SearchFormStepsTest, TheTreeIconImageReachesTheDefinitionsEvent)
{
    const auto savedEditor = TVexlDBCustomGrid::FilterCellEditor;
    const auto savedChooser = WizardHooks::ChooseFromList;
    InstallGrid();
    TVexlDBCustomGrid::FilterCellEditor = savedEditor;
    WizardHooks::ChooseFromList = savedChooser;
    int drawn = 0;
    QSize imageSize;
    info->OnDrawTreeIcon = [&](QObject *, QPainter *, QImage *image, QObject *, int, int, bool, int, bool &painted) {
        ASSERT_TRUE(image);
        ++drawn;
        imageSize = image->size();
        image->fill(QColor(255, 0, 0));
        painted = true;
    };
    script->AddRows("DOC", rowsOf("CODTASK", {101, 102}), false);
    views.emplace_back(info->GetView(1));
    TVexlDBDataViewProps *p = DataViewPropsOf(views.back().get());
    p->CreateSearch();
    auto *form = qobject_cast<TVexlSForm *>(p->SearchForm());
    ASSERT_TRUE(form) << "the companion made the plain search form";
    form->show();
    QApplication::processEvents();
    ASSERT_GT(form->Grid->ColumnCount(), 0);
    form->Grid->Column(0)->SetTreeColumn(true);
    const QImage shot = form->Grid->viewport()->grab().toImage();
    EXPECT_GE(drawn, 2) << "one icon a record";
    EXPECT_FALSE(imageSize.isEmpty());
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width() / 2; ++x)
            red += shot.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_GE(red, 2 * imageSize.width() * imageSize.height() / 2) << "the grid shows the image the event drew";
    form->close();
    delete p->SearchForm();
}

// While a test script is being recorded the commands of the extended form leave the focus where the
// user put it, so that the recorded keys go where they were typed; otherwise the grid takes it back.
TEST_F(SearchFormStepsTest, RecordingScriptsKeepsTheFocusAfterACommand)
{
    struct Lines : IVexlRecorderMemo {
        QStringList lines;
        void AddLine(const QString &line) override { lines << line; }
    } recorded;
    RecorderMemo = &recorded;
    InstallRecorderHooks();
    info->EditMode = eoView | eoEdit;
    int edits = 0;
    info->EditClass = [&](QObject *) -> QObject * {
        ++edits;
        return new TVexlDBEditForm;
    };
    TVexlMainWnd main;
    main.resize(900, 600);
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    for (bool recording : {false, true}) {
        SCOPED_TRACE(recording);
        std::unique_ptr<TVexlSFormExt> ext(open<TVexlSFormExt>(info, "DOC", {101, 102}, recording ? 2 : 1));
        ext->ShowForm(&main, 600, 400);
        QApplication::processEvents();
        click(ext->GFilter->viewport());
        ASSERT_TRUE(ext->isAncestorOf(QApplication::focusWidget()));
        ASSERT_FALSE(ext->Grid->hasFocus());
        ScriptRecording = recording;
        QTimer::singleShot(0, [] {
            if (auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dlg->reject();
        });
        ASSERT_TRUE(ext->BEdit->isEnabled());
        QTest::mouseClick(ext->BEdit, Qt::LeftButton);
        QApplication::processEvents();
        ScriptRecording = false;
        QApplication::setActiveWindow(&main);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        EXPECT_EQ(edits, recording ? 2 : 1);
        if (recording) {
            QWidget *now = QApplication::focusWidget();
            EXPECT_TRUE(now == ext->GFilter || ext->GFilter->isAncestorOf(now)) << "the filter row keeps it";
            EXPECT_FALSE(ext->Grid->hasFocus());
        } else {
            EXPECT_TRUE(ext->Grid->hasFocus());
        }
        ext.reset();
        views.clear();
    }
    UninstallRecorderHooks();
    RecorderMemo = nullptr;
}

// A host that asked to hear of edits through a view hears of each edit and each add once, after
// the edit form the user opened with the form's button has closed.
TEST_F(SearchFormStepsTest, TheHostHearsOfEveryRecordEditedThroughTheView)
{
    info->EditMode = eoView | eoEdit | eoAdd;
    info->EditClass = [](QObject *) -> QObject * { return new TVexlDBEditForm; };
    QStringList heard;
    AfterViewRecordEdit = [&] { heard << (QApplication::activeModalWidget() ? "while open" : "after"); };
    TVexlMainWnd main;
    main.resize(900, 600);
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    std::unique_ptr<TVexlSFormExt> ext(open<TVexlSFormExt>(info, "DOC", {101, 102}, 1));
    ext->ShowForm(&main, 600, 400);
    QApplication::processEvents();
    int forms = 0;
    for (QAbstractButton *button : {ext->BEdit, ext->BAdaug}) {
        SCOPED_TRACE(button->objectName().toStdString());
        QTimer::singleShot(0, [&forms] {
            if (auto *dlg = qobject_cast<TVexlDBEditForm *>(QApplication::activeModalWidget())) {
                ++forms;
                EXPECT_TRUE(dlg->isVisible());
                dlg->reject();
            }
        });
        ASSERT_TRUE(button->isEnabled());
        const QPoint at = button->mapToGlobal(button->rect().center());
        QWidget *under = QApplication::widgetAt(at);
        ASSERT_EQ(under, button);
        QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(at));
        QApplication::processEvents();
    }
    EXPECT_EQ(forms, 2);
    EXPECT_EQ(heard, QStringList({"after", "after"}));
    AfterViewRecordEdit = nullptr;
    ext.reset();
    views.clear();
}

// A filter row that was disabled while its grid activated it lost its editor; the next showing of
// either form switches the editor on again. The plain form's add and details keep the list enabled.
TEST_F(SearchFormStepsTest, EveryShowingSwitchesTheFilterRowEditorOn)
{
    QWidget host;
    host.show();
    std::unique_ptr<TVexlSFormExt> ext(open<TVexlSFormExt>(info, "DOC", {101}, 1));
    std::unique_ptr<TVexlSForm> plain(open<TVexlSForm>(info, "DOC", {101}, 2));
    qobject_cast<TVexlNiceButton *>(plain->BAdaug)->SetAutoDisableParent();
    qobject_cast<TVexlNiceButton *>(plain->BEdit)->SetAutoDisableParent();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ext->ShowForm(&host, 500, 300);
        plain->show();
        QApplication::processEvents();
        for (TVexlDBSearchBaseForm *f : {static_cast<TVexlDBSearchBaseForm *>(ext.get()), static_cast<TVexlDBSearchBaseForm *>(plain.get())}) {
            auto *filter = f->findChild<TVexlStringGrid *>(QStringLiteral("GFilter"));
            ASSERT_TRUE(filter);
            EXPECT_TRUE(filter->EditorOn()) << f->metaObject()->className();
            filter->setEnabled(false);
            f->findChild<TVexlDBSearchGrid *>(QStringLiteral("Grid"))->ActivateFilterRow();
            ASSERT_FALSE(filter->EditorOn());
        }
        EXPECT_EQ(qobject_cast<TVexlNiceButton *>(plain->BAdaug)->ParentFormWidget(), nullptr);
        EXPECT_EQ(qobject_cast<TVexlNiceButton *>(plain->BEdit)->ParentFormWidget(), nullptr);
        ext->hide();
        plain->hide();
    }
}

// A title dragged to another place in either form: the filter row's columns follow the grid's and
// what was typed under the moved columns goes.
TEST_F(SearchFormStepsTest, AMovedColumnTakesTheFilterRowAlong)
{
    QWidget host;
    host.resize(900, 600);
    host.show();
    std::unique_ptr<TVexlSFormExt> ext(open<TVexlSFormExt>(info, "DOC", {101, 102}, 1));
    std::unique_ptr<TVexlSForm> plain(open<TVexlSForm>(info, "DOC", {101, 102}, 2));
    ext->ShowForm(&host, 600, 400);
    plain->show();
    QApplication::processEvents();
    for (TVexlDBSearchBaseForm *f : {static_cast<TVexlDBSearchBaseForm *>(ext.get()), static_cast<TVexlDBSearchBaseForm *>(plain.get())}) {
        SCOPED_TRACE(f->metaObject()->className());
        auto *grid = f->findChild<TVexlDBSearchGrid *>(QStringLiteral("Grid"));
        auto *filter = f->findChild<TVexlStringGrid *>(QStringLiteral("GFilter"));
        ASSERT_TRUE(grid && filter);
        ASSERT_EQ(grid->ColumnCount(), 2);
        grid->Column(0)->SetWidth(60);
        grid->Column(1)->SetWidth(140);
        const int codCol = grid->FilterColOfColumn(0), denCol = grid->FilterColOfColumn(1);
        const int codWidth = filter->columnWidth(codCol), denWidth = filter->columnWidth(denCol);
        ASSERT_NE(codWidth, denWidth);
        filter->SetCells(codCol, QStringLiteral("101"));
        filter->SetCells(denCol, QStringLiteral("rand"));

        // The code's title dragged over the name's.
        const int first = grid->IndicatorOffset();
        const QPoint from = grid->GetCellRect(first, 0).center(), to = grid->GetCellRect(first + 1, 0).center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), grid->viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &move);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
        QApplication::processEvents();

        ASSERT_EQ(grid->Column(0)->FieldName(), QStringLiteral("DEN"));
        EXPECT_EQ(filter->columnWidth(grid->FilterColOfColumn(0)), denWidth);
        EXPECT_EQ(filter->columnWidth(grid->FilterColOfColumn(1)), codWidth);
        EXPECT_TRUE(filter->Cells(codCol).isEmpty());
        EXPECT_TRUE(filter->Cells(denCol).isEmpty());
    }
    ext.reset();
    plain.reset();
}

// The columns of both forms write their text in the grid's font size, also after the grid's font
// was made larger than the columns' own.
TEST_F(SearchFormStepsTest, ColumnsTakeTheGridsFontSize)
{
    QWidget host;
    host.show();
    std::unique_ptr<TVexlSFormExt> ext(open<TVexlSFormExt>(info, "DOC", {101}, 1));
    std::unique_ptr<TVexlSForm> plain(open<TVexlSForm>(info, "DOC", {101}, 2));
    for (TVexlDBSearchGrid *grid : {ext->Grid, plain->Grid}) {
        QFont larger = grid->font();
        larger.setPixelSize(17);
        grid->setFont(larger);
    }
    ext->ShowForm(&host, 500, 300);
    plain->show();
    QApplication::processEvents();
    for (TVexlDBSearchGrid *grid : {ext->Grid, plain->Grid}) {
        ASSERT_GT(grid->ColumnCount(), 0);
        for (int i = 0; i < grid->ColumnCount(); ++i)
            EXPECT_EQ(QFontInfo(grid->Column(i)->Font).pixelSize(), 17) << grid->Column(i)->FieldName().toStdString();
    }
    ext.reset();
    plain.reset();
}

// The extended form's QA box starts clear at every showing, and with it the tester flag.
TEST_F(SearchFormStepsTest, EveryShowingStartsAsNotTested)
{
    const bool qa = DeveloperQaMode, port = PostgresMode;
    DeveloperQaMode = true;
    PostgresMode = true;
    QWidget host;
    host.show();
    std::unique_ptr<TVexlSFormExt> ext(open<TVexlSFormExt>(info, "DOC", {101}, 1));
    ext->ShowForm(&host, 600, 300);
    QApplication::processEvents();
    ASSERT_TRUE(ext->PTester->isVisible());
    QTest::mouseClick(ext->BQA, Qt::LeftButton, {}, QPoint(5, ext->BQA->height() / 2));
    ASSERT_TRUE(ext->BQA->isChecked());
    ASSERT_TRUE(ext->PGTester);
    ext->hide();
    ext->show();
    QApplication::processEvents();
    EXPECT_FALSE(ext->BQA->isChecked());
    EXPECT_FALSE(ext->PGTester);
    ext.reset();
    DeveloperQaMode = qa;
    PostgresMode = port;
}

// The list's data source lets no control of either form put the view in edit: a column button
// that would edit in a data-entry grid leaves the view browsing.
TEST_F(SearchFormStepsTest, AColumnButtonLeavesTheViewBrowsing)
{
    QWidget host;
    host.show();
    std::unique_ptr<TVexlSFormExt> ext(open<TVexlSFormExt>(info, "DOC", {101}, 1));
    std::unique_ptr<TVexlSForm> plain(open<TVexlSForm>(info, "DOC", {101}, 2));
    ext->ShowForm(&host, 500, 300);
    plain->show();
    QApplication::processEvents();
    for (TVexlDBSearchGrid *grid : {ext->Grid, plain->Grid}) {
        ASSERT_GT(grid->ColumnCount(), 1);
        TVexlDataSet *view = grid->DataSet();
        ASSERT_TRUE(view && view->Active());
        TVexlDBColumn *den = grid->Column(1);
        den->SetButtonStyle(cbsLookupOnly);
        grid->SetSelectedIndex(den->Index());
        grid->EditButtonClick();
        EXPECT_EQ(view->State(), TDataSetState::dsBrowse);
    }
    ext.reset();
    plain.reset();
}

// With translation on, the status line of both forms shows its designed text in the form's language
// at every showing; a view searched locally shows the text module's line instead.
TEST_F(SearchFormStepsTest, TheStatusLineIsTranslatedAtEveryShowing)
{
    const QString translated = QStringLiteral("Enter the FILTER condition for the records you want !");
    TranslationActive = true;
    CurrentLanguage = QStringLiteral("EN");
    ASSERT_TRUE(QDir().mkpath(MultilangLanguageFolder(QStringLiteral("EN"))));
    for (const char *form : {"VexlSFormExt", "V_DmDoc_VwDoc"}) {
        TVexlXMLControlWriterT w;
        w.SetFileName(MultilangLanguageFolder(QStringLiteral("EN")) + QLatin1Char('/') + QLatin1String(form) +
                      QStringLiteral(".FDS"));
        w.WriteProperty(QStringLiteral("LAll"), 1, translated);
        w.Flush();
    }
    info->SQLFiltered = true; // the filter row asks the server: no local search line
    QWidget host;
    host.show();
    std::unique_ptr<TVexlSFormExt> ext(open<TVexlSFormExt>(info, "DOC", {101}, 1));
    ext->ShowForm(&host, 500, 300);
    QApplication::processEvents();
    EXPECT_EQ(ext->LAll->text(), translated);

    std::unique_ptr<TVexlSForm> plain(open<TVexlSForm>(info, "DOC", {101}, 2));
    plain->setObjectName(QStringLiteral("V_DmDoc_VwDoc"));
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        plain->show();
        QApplication::processEvents();
        EXPECT_EQ(plain->LAll->text(), translated);
        plain->Grid->DoFiltrate(); // the status line of a filtering
        EXPECT_NE(plain->LAll->text(), translated);
        plain->hide();
    }
    info->SQLFiltered = false;
    plain->show();
    QApplication::processEvents();
    EXPECT_EQ(plain->LAll->text(), QStringLiteral("Toate inregistrarile disponibile pe SERVER"));
    plain->hide();
    ext.reset();
    plain.reset();
    TranslationActive = false;
    CurrentLanguage = QStringLiteral("RO");
}

// A modal search that ends with a choice or with the close button lets its list go from the view,
// as a close does, so that the caller's moves through the view reach no hidden grid.
TEST_F(SearchFormStepsTest, AModalSearchLetsItsViewGoWhenItEnds)
{
    const auto savedEditor = TVexlDBCustomGrid::FilterCellEditor;
    const auto savedChooser = WizardHooks::ChooseFromList;
    InstallGrid(); // the program's search forms
    script->AddRows("DOC", rowsOf("CODTASK", {101, 102}), false);
    for (bool detailed : {false, true}) {
        SCOPED_TRACE(detailed ? "extended" : "plain");
        info->Detailed = detailed;
        QPointer<TVexlDBSQLTable> view(info->GetView(detailed ? 4 : 3));
        ASSERT_TRUE(view);
        TVexlDBDataViewProps *companion = DataViewPropsOf(view);
        TVexlDBSearchBaseForm *seen = nullptr;
        bool boundWhileShown = false;
        QTimer::singleShot(0, [&] {
            auto *form = qobject_cast<TVexlDBSearchBaseForm *>(companion->SearchForm());
            ASSERT_TRUE(form);
            seen = form;
            boundWhileShown = form->BaseDS()->DataSet() == view.data();
            // A choice ends the plain form; the close button ends the extended one.
            if (auto *plain = qobject_cast<TVexlSForm *>(form))
                QTest::keyClick(plain->Grid, Qt::Key_Return);
            else
                qobject_cast<TVexlSFormExt *>(form)->BClose->click();
        });
        QChar key(13);
        const int result = companion->ShowSearch(key, nullptr, -1, -1, -1);
        EXPECT_EQ(result, detailed ? 2 : 1);
        ASSERT_TRUE(seen);
        EXPECT_TRUE(boundWhileShown);
        EXPECT_EQ(seen->BaseDS()->DataSet(), nullptr);
        view->Next(); // the caller reads on; the hidden list follows no more
        EXPECT_EQ(seen->findChild<TVexlDBSearchGrid *>(QStringLiteral("Grid"))->DataSet(), nullptr);
        delete seen;
        delete view.data();
    }
    TVexlDBCustomGrid::FilterCellEditor = savedEditor;
    WizardHooks::ChooseFromList = savedChooser;
}
