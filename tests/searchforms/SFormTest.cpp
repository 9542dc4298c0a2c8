// The plain search form over views of the recording driver: its size and place under the control,
// choosing one record or all of them, and the SQL filter of the filter row.
#include "TestScreenshots.h"
#include "SearchViewFixture.h"
#include "DbUtils.h"
#include "Globals.h"
#include "GridInstall.h"
#include "VexlDBDataView.h"
#include "VexlButtons.h"
#include "VexlDBLookup.h"
#include "VexlDBModule.h"
#include "VexlDBSearchTable.h"
#include "VexlDBSearchGrid.h"
#include "VexlDBGrid.h"
#include "SearchFormRegistry.h"
#include "ViewOptions.h"
#include "VexlDBColumn.h"
#include "VexlDBDataConnection.h"
#include "VexlImageSource.h"
#include "VexlMsgHolder.h"
#include "VexlMultiLangDlg.h"
#include "MessageForm.h"
#include "VexlSForm.h"
#include "VexlStringGrid.h"
#include "MultiForms.h"
#include "VexlEditForm.h"
#include "ViewEditForms.h"
#include "VexlTitleBar.h"
#include "VexlTranslationEditors.h"
#include "TranslationStore.h"
#include "ControlHelpers.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {
TableFileData rowsOf(int n)
{
    TableFileData t;
    t.fields = {{"COD", TableFieldType::LargeInt, 0}, {"DEN", TableFieldType::String, 20}};
    for (int i = 1; i <= n; ++i)
        t.rows << QVariantList{qint64(i), QStringLiteral("art %1").arg(i)};
    return t;
}
} // namespace

TEST(SFormPlacement, BelowAboveOrShrunkAndLeftRightOrShrunk)
{
    struct Case {
        QPoint origin;
        QSize control, form;
        double ppi;
        QRect expected;
        const char *what;
    };
    const QSize screen(1024, 768); // limits at 96 dpi: bottom 740, right 1019
    const Case cases[] = {
        {{100, 100}, {80, 20}, {400, 300}, 96, {100, 120, 400, 300}, "below, left-aligned"},
        {{100, 600}, {80, 20}, {400, 300}, 96, {100, 300, 400, 300}, "above"},
        {{100, 250}, {80, 20}, {400, 600}, 96, {100, 270, 400, 470}, "shrunk below"},
        {{100, 500}, {80, 20}, {400, 600}, 96, {100, 0, 400, 500}, "shrunk above"},
        {{900, 100}, {80, 20}, {400, 300}, 96, {580, 120, 400, 300}, "right-aligned"},
        {{100, 100}, {50, 20}, {1200, 300}, 96, {100, 120, 919, 300}, "narrowed from the control"},
        {{800, 100}, {100, 20}, {1200, 300}, 96, {0, 120, 900, 300}, "narrowed to the control's right"},
        {{100, 420}, {80, 20}, {400, 300}, 144, {100, 120, 400, 300}, "bottom limit scaled (726)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlaceUnderControl(c.form, c.origin, c.control, screen, c.ppi), c.expected) << c.what;
    // Sizes written for 96 dpi: to the nearest, halves to even.
    EXPECT_EQ(ScaleToScreen(1, 144), 2);
    EXPECT_EQ(ScaleToScreen(3, 144), 4);
    EXPECT_EQ(ScaleToScreen(5, 144), 8);
    EXPECT_EQ(ScaleToScreen(600, 96), 600);
    EXPECT_THROW(ScaleToScreen(2000000000, 960), VexlException);
}

class SFormTest : public SearchViewTest {
protected:
    // Loaded before any window is built: the pictures show glyphs and faces as the program does.
    ScreenshotLibrary library;
    void SetUp() override
    {
        SearchViewTest::SetUp();
        ApplicationTag = 999; // a host without rights
        info = makeQueryView("DmArt", "VwArt", "SELECT COD, DEN FROM ART", "Articole");
    }
    void TearDown() override
    {
        ApplicationTag = 0;
        SearchViewTest::TearDown();
    }
    TVexlSForm *open(int rows)
    {
        script->AddRows("ART", rowsOf(rows), false);
        view.reset(info->GetView(1));
        props = DataViewPropsOf(view.get());
        auto *form = new TVexlSForm;
        form->SetView(props);
        return form;
    }
    TVexlDBDataViewInfo *info = nullptr;
    TVexlDBDataViewProps *props = nullptr;
};

TEST_F(SFormTest, ChoosingClosesWithOkUnlessRefusedOrMultiSelect)
{
    std::unique_ptr<TVexlSForm> form(open(3));
    EXPECT_EQ(form->BaseGrid(), form->Grid);
    form->show();
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
    form->grab().save(QStringLiteral(VX_SCREENSHOT_DIR) + "/sform.png");
    ASSERT_TRUE(view->Active());
    view->MoveBy(1);

    bool refuse = true;
    QList<qint64> chosen;
    props->OnChoose = [&](QChar &key, TVexlDataSet *ds, bool &can) {
        EXPECT_EQ(key, QChar(13));
        chosen << ds->Fields(0)->AsLargeInt();
        can = !refuse;
    };
    int after = 0;
    props->AfterChoose = [&](QObject *) { ++after; };
    form->ChooseRecord();
    EXPECT_EQ(chosen, QList<qint64>({2}));
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(form->isVisible()) << "a refusal keeps the form open";

    props->MultiSelect = true;
    refuse = false;
    form->ChooseRecord();
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(form->isVisible()) << "multi-select stays open";

    props->MultiSelect = false;
    form->ChooseRecord();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), 1);
}

// The two questions of choose-all as the program shows them, answered with a click on "Da": the
// first offers "nu mai afisa acest mesaj", the safety question over a hundred records does not.
TEST_F(SFormTest, ChooseAllsSafetyQuestionOffersNoBoxForNotAskingAgain)
{
    info->UseSelectAll = true;
    std::unique_ptr<TVexlSForm> form(open(150));
    form->show();
    QApplication::processEvents();
    GuiApplication = true;
    StopRecordingMessages();
    InstallMessageDialogForm(); // the message window, as the start-up sets it
    ClearDontShowAgainList();
    struct Asked {
        QString text;
        bool box;
    };
    QList<Asked> asked;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto *msg = qobject_cast<TMessageForm *>(QApplication::activeModalWidget());
        if (!msg || !msg->isVisible() || !msg->BtnDa->isVisible() || (!asked.isEmpty() && asked.last().text == msg->CurrentMess))
            return;
        asked << Asked{msg->CurrentMess, msg->CheckNuMaiAfisa->isVisibleTo(msg)};
        QTest::mouseClick(msg->BtnDa, Qt::LeftButton, {}, msg->BtnDa->rect().center());
    });
    answerer.start(5);
    QTimer::singleShot(20000, &answerer, [&] {
        if (auto *msg = qobject_cast<TMessageForm *>(QApplication::activeModalWidget()))
            msg->done(mrNo); // a question left open fails the test, not hangs it
    });
    int chosen = 0;
    props->OnChoose = [&](QChar &, TVexlDataSet *, bool &) { ++chosen; };
    props->MultiSelect = true;
    ASSERT_TRUE(form->BSelectAll->isVisible());
    QTest::mouseClick(form->BSelectAll, Qt::LeftButton, {}, form->BSelectAll->rect().center());
    answerer.stop();
    UninstallMessageDialogForm();
    RecordMessages();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0].text.contains(QStringLiteral("Alegi automat toate inregistrarile ?")));
    EXPECT_TRUE(asked[0].box);
    EXPECT_TRUE(asked[1].text.contains(QStringLiteral("Sunt 150 inregistrari. Sigur ai nevoie de toate ?")));
    EXPECT_FALSE(asked[1].box);
    EXPECT_EQ(chosen, 150);
}

TEST_F(SFormTest, ChooseAllAsksTwiceOverAHundredAndEndsWithCancel)
{
    info->UseSelectAll = true;
    std::unique_ptr<TVexlSForm> form(open(150));
    form->show();
    QApplication::processEvents();
    GuiApplication = true;
    answer = mrYes;
    QList<qint64> chosen;
    props->OnChoose = [&](QChar &, TVexlDataSet *ds, bool &) { chosen << ds->Fields(0)->AsLargeInt(); };
    props->MultiSelect = true;
    form->ChooseAll();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, QStringLiteral("Alegi automat toate inregistrarile ?"));
    EXPECT_EQ(shown[0].caption, QStringLiteral("Inregistrari: 150"));
    EXPECT_EQ(shown[1].text, QStringLiteral("Sunt 150 inregistrari. Sigur ai nevoie de toate ?"));
    EXPECT_EQ(chosen.size(), 150);
    EXPECT_EQ(form->result(), 2);
    EXPECT_FALSE(info->InSelectAll);

    // No at the first question: nothing chosen.
    chosen.clear();
    clearMessages();
    answer = mrNo;
    form->show();
    form->ChooseAll();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_TRUE(chosen.isEmpty());
    GuiApplication = false;
}

TEST_F(SFormTest, AnEmptyFilterRowOfAnSqlFilteredViewShowsNothing)
{
    info->SQLFiltered = true;
    info->SQL()->SetText("SELECT COD, DEN FROM ART <where_filter>");
    std::unique_ptr<TVexlSForm> form(open(3));
    form->show();
    QApplication::processEvents();
    script->ClearCalls();
    bool sql = false;
    form->DoFiltrare(sql);
    EXPECT_TRUE(sql);
    EXPECT_EQ(props->SQLFilterText(), QStringLiteral("1=0"));
    EXPECT_TRUE(statements().join("\n").contains("1=0")) << statements().join("\n").toStdString();
    EXPECT_TRUE(form->LAll->text().startsWith("Filtru : "));
    // The user is pointed at the filter button by the bubble with the no-filter face.
    ASSERT_NE(ActiveBubble, nullptr);
    EXPECT_EQ(ActiveBubble->Face, faceNoFilter);
    EXPECT_EQ(ActiveBubble->btn.data(), static_cast<QAbstractButton *>(form->BFilter));
    EXPECT_EQ(ActiveBubble->size(), QSize(140, 30));
    EXPECT_EQ(ActiveBubble->PeriodMs, 400);
    ASSERT_TRUE(ImageLibrary);
    const QImage *face = ImageLibrary->FacesImg()->FacesGetImage(ActiveBubble->Face);
    EXPECT_TRUE(face && !face->isNull());
    delete ActiveBubble.data();

    form->DoFiltru("COD=2", "Cod", QString());
    EXPECT_EQ(props->SQLFilterText(), QStringLiteral("COD=2"));
    EXPECT_TRUE(form->LAll->text().endsWith(" $5@9 Cod~=~@11 $1Inregistrarea curenta."));
}

// An SQL view is shown in the order its statement gave: the form's sort by the first column and a
// typed search leave it, and its rows, where they are.
TEST_F(SFormTest, AnSqlViewKeepsTheServersOrder)
{
    info->ViewMode = vmSQL;
    TableFileData t;
    t.fields = {{"COD", TableFieldType::LargeInt, 0}, {"DEN", TableFieldType::String, 20}};
    for (qint64 c : {3, 1, 2})
        t.rows << QVariantList{c, QStringLiteral("art %1").arg(c)};
    script->AddRows("ART", t, false);
    view.reset(info->GetView(1));
    ASSERT_TRUE(qobject_cast<TVexlDBSearchTable *>(view.get()));
    props = DataViewPropsOf(view.get());
    std::unique_ptr<TVexlSForm> form(new TVexlSForm);
    form->SetView(props);
    form->show();
    QApplication::processEvents();
    ASSERT_TRUE(view->Active());
    const auto codes = [&] {
        QList<qint64> out;
        for (int r = 1; r <= view->RecordCount(); ++r)
            out << view->ValueAt(r, 0).toLongLong();
        return out;
    };
    EXPECT_EQ(codes(), (QList<qint64>{3, 1, 2}));
    EXPECT_TRUE(view->IndexName().isEmpty());
    view->First();
    form->Grid->setFocus();
    QTest::keyClicks(form->Grid, QStringLiteral("2"));
    EXPECT_EQ(view->RecNo(), 1);
    EXPECT_EQ(codes(), (QList<qint64>{3, 1, 2}));
}

// A translator's right click on a search form's title bar edits the texts in the store of the view's
// data module, where the form reads them, also while the form stands inside another window.
TEST_F(SFormTest, ASearchFormsTextsAreTranslatedInItsViewModulesStore)
{
    // The editors and their data grid, as start-up installs them.
    InstallTranslationEditors();
    InstallGrid();
    TranslationEditMode = true;
    TranslationActive = true;
    CurrentLanguage = QStringLiteral("EN");
    struct Restore {
        ~Restore()
        {
            SetTranslationDialogRunner(nullptr);
            SetEditControlTranslationHook(nullptr);
            TranslationEditMode = false;
            TranslationActive = false;
            CurrentLanguage = QStringLiteral("RO");
        }
    } restore;
    QStringList stores;
    SetTranslationDialogRunner([&](QDialog *d) {
        auto *frm = qobject_cast<TVexlTradTextFrm *>(d);
        if (!frm)
            return 0;
        bool captionRow = false;
        for (const TTradTextRow &r : frm->CD)
            captionRow = captionRow || (r.Obj == frm->FormOwner && r.Type == 1 && r.Name == QStringLiteral("VwArt"));
        stores << frm->FormaName + (captionRow ? QStringLiteral("+caption") : QString());
        frm->done(mrCancel);
        return frm->result();
    });
    std::unique_ptr<TVexlSForm> form(open(3));
    form->setObjectName(QStringLiteral("V_DmArt_VwArt_1"));
    form->setWindowTitle(info->Caption()); // as showing the view's search sets it
    form->show();
    QApplication::processEvents();
    ASSERT_TRUE(form->TitleBar());
    QTest::mouseClick(form->TitleBar(), Qt::RightButton, Qt::NoModifier, QPoint(20, 5));
    // Inside another window: still the module's store, not the window's.
    QWidget outer;
    outer.setObjectName(QStringLiteral("FrmMain"));
    outer.resize(900, 700);
    form->setParent(&outer, Qt::Widget);
    outer.show();
    form->show();
    QApplication::processEvents();
    QTest::mouseClick(form->TitleBar(), Qt::RightButton, Qt::NoModifier, QPoint(20, 5));
    form->setParent(nullptr);
    EXPECT_EQ(stores, (QStringList{"DmArt+caption", "DmArt+caption"})) << "the caption under the view's name, also inside";
}

// What a translator types for a search form's caption and column titles goes where the form reads
// it (under the view's name in the module's store), so the next opening of the form shows it.
TEST_F(SFormTest, ASearchFormsTranslatedCaptionAndTitlesShowAtItsNextOpening)
{
    InstallTranslationEditors();
    InstallGrid();
    TranslationEditMode = true;
    TranslationActive = true;
    CurrentLanguage = QStringLiteral("EN");
    struct Restore {
        ~Restore()
        {
            SetTranslationDialogRunner(nullptr);
            SetEditControlTranslationHook(nullptr);
            TranslationEditMode = false;
            TranslationActive = false;
            CurrentLanguage = QStringLiteral("RO");
        }
    } restore;
    info->PersistanceEnabled = true; // the form reads its layout, and with it its texts, when shown
    QStringList editors;
    SetTranslationDialogRunner([&](QDialog *d) {
        if (auto *list = qobject_cast<TVexlTradTextFrm *>(d)) {
            editors << QStringLiteral("list");
            int row = -1;
            for (int i = 0; i < list->CD.size(); ++i)
                if (list->CD[i].Type == 1 && list->CD[i].Obj == list->FormOwner)
                    row = i;
            EXPECT_GE(row, 0) << "the form's caption has its row";
            if (row < 0)
                return 0;
            EXPECT_EQ(list->CD[row].Name, QStringLiteral("VwArt"));
            list->SetCurrentRow(row);
            list->MemoT->setPlainText(QStringLiteral("Articles"));
            for (int i = 0; i < list->CD.size(); ++i)
                if (list->CD[i].Name == QStringLiteral("BSelectAll") && list->CD[i].Type == 1) {
                    list->SetCurrentRow(i);
                    list->MemoT->setPlainText(QStringLiteral("&All"));
                }
            list->done(mrOk);
            return list->result();
        }
        auto *grid = qobject_cast<TFrmTradGrid *>(d);
        if (!grid)
            return 0;
        editors << QStringLiteral("grid");
        const int den = int(grid->CDColumns.indexOf(QStringLiteral("DEN")));
        EXPECT_GE(den, 0);
        if (den < 0)
            return 0;
        // The translated title typed into the grid's second row.
        grid->CDTable->SetRecNo(2);
        grid->CDTable->Edit();
        grid->CDTable->Fields(den)->SetAsString(QStringLiteral("Name"));
        grid->CDTable->Post();
        grid->done(mrOk);
        return grid->result();
    });
    {
        std::unique_ptr<TVexlSForm> form(open(3));
        form->setWindowTitle(info->Caption()); // as showing the view's search sets it
        form->show();
        QApplication::processEvents();
        ASSERT_TRUE(form->TitleBar());
        QTest::mouseClick(form->TitleBar(), Qt::RightButton, Qt::NoModifier, QPoint(20, 5));
        auto *selectAll = qobject_cast<TVexlPushButtonBase *>(form->BSelectAll);
        ASSERT_NE(selectAll, nullptr);
        EXPECT_EQ(selectAll->Caption(), QStringLiteral("&All")) << "the form shows the new texts at once";
        QTest::mouseClick(form->Grid->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(30, 30));
        form->close();
    }
    EXPECT_EQ(editors, (QStringList{"list", "grid"}));
    TVexlXMLControlReaderT stored;
    stored.SetFileName(MultilangLanguageFolder(QStringLiteral("EN")) + QStringLiteral("/DmArt.FDS"));
    EXPECT_EQ(stored.ReadValue(QStringLiteral("VwArt"), 1, QString()), QStringLiteral("Articles"));
    EXPECT_EQ(stored.ReadValue(QStringLiteral("VwArt.Title.DEN"), 1, QString()), QStringLiteral("Name"));

    SetTranslationDialogRunner([](QDialog *) { return 0; });
    std::unique_ptr<TVexlSForm> again(open(3));
    again->setWindowTitle(info->Caption());
    // Entering the form shows its own caption on the title bar again: the title as the opening reads it.
    again->setAttribute(Qt::WA_ShowWithoutActivating);
    again->show();
    EXPECT_EQ(again->TitleBar()->Caption(), QStringLiteral("Articles"));
    QApplication::processEvents();
    int den = -1;
    for (int c = 0; c < again->Grid->ColumnCount(); ++c)
        if (again->Grid->ColumnFieldName(c) == QStringLiteral("DEN"))
            den = c;
    ASSERT_GE(den, 0);
    EXPECT_EQ(again->Grid->ColumnTitleCaption(den), QStringLiteral("Name"));
}

// A lookup on a non-modal document of an open-document slot searches on the current connection (the
// rule start-up installs for data-entry forms); on a form outside a slot the definition keeps its own.
TEST_F(SFormTest, ALookupOnAnOpenDocumentSearchesOnTheCurrentConnection)
{
    InstallViewEditForms();
    script->AddRows("ART", rowsOf(3), false);
    view.reset(info->GetView(1));
    view->Open();
    TVexlDataSource viewSource;
    viewSource.SetDataSet(view.get());
    TVexlSQLConnection *own = conn.get();
    auto other = connect("FIRMA1");
    other->setObjectName("VexlConn_2");
    info->GetViewClosed = true; // closed for the switch, the view opens again for the search
    for (const bool inSlot : {false, true}) {
        info->SetSQLConnection(own);
        TVexlDBEditForm form(nullptr);
        form.setObjectName(QStringLiteral("FrmDoc"));
        form.resize(400, 200);
        TMultiFormsObj list(module, nullptr);
        TMultiFormsItem item(&list);
        if (inSlot)
            form.MultiFormItem = &item;
        auto *lookup = new TVexlDBLookup(&form);
        lookup->setGeometry(10, 40, 200, 41);
        lookup->SetLookupField("cod");
        lookup->SetLookupSource(&viewSource);
        TVexlSQLConnection *searchedOn = nullptr;
        // Seen as the search is prepared; no search form opens.
        lookup->OnPrepareView = [&](QChar &, TVexlDataSource *&source) {
            searchedOn = view->Connection();
            source = nullptr;
        };
        form.show();
        QApplication::processEvents();
        MainConnection = other.get();
        QTest::mouseClick(lookup, Qt::LeftButton);
        MainConnection = own;
        EXPECT_EQ(searchedOn, inSlot ? other.get() : own) << inSlot;
        EXPECT_TRUE(view->Active());
        lookup->SetLookupSource(nullptr);
        view->Close();
        view->SetConnection(own);
    }
    info->GetViewClosed = false;
    VexlDBLookupHooks::FormUsesMainConnection = nullptr;
}

TEST_F(SFormTest, AChoiceStartsTheStopwatchWithTheChosenRecord)
{
    std::unique_ptr<TVexlSForm> form(open(3));
    form->show();
    QApplication::processEvents();
    ASSERT_TRUE(view->Active());
    view->MoveBy(1);
    // The program's own trace window takes the stopwatch lines, as start-up registers it.
    MessageHolderTrace = true;
    InstallTraceWindow();
    ShowMsgHolder();
    ASSERT_TRUE(MessageHolder);
    QStringList lines;
    MessageHolder->OnTraceMessage = [&](const QString &line) { lines << line; };
    CronoStartTime = 0;
    form->ChooseRecord();
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Start CRONO: "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("->@ales:COD:2"))) << lines[0].toStdString();
    delete MessageHolder.data();
    MessageHolderActive = false;
    CronoStartTime = CronoStepTime = 0;
    SetTraceSink(nullptr);
}

TEST_F(SFormTest, AViewLookupOverAClosedViewOffersNothingUnlessTheViewOpensOnDemand)
{
    script->AddRows("ART", rowsOf(3), false);
    RegisterSearchFormClass("TVexlSForm", [](QObject *) -> QObject * { return new TVexlSForm; });
    // A record whose article is chosen in the view of articles.
    TVexlMemTable rec;
    rec.FieldDefs = {{"COD_ART", TFieldType::LargeInt}};
    rec.CreateDataSet();
    rec.Append();
    rec.FieldByName("COD_ART")->SetValue(qint64(1));
    rec.Post();
    TVexlDataSource recSource;
    recSource.SetDataSet(&rec);
    TVexlDBGrid grid;
    grid.SetDataSource(&recSource);
    grid.resize(400, 200);
    grid.show();
    TVexlDBColumn *c = grid.Column(0);
    ASSERT_TRUE(c);
    auto *articles = new TVexlDBDataConnection; // frees the view it binds
    std::unique_ptr<TVexlDBDataConnection> keep(articles);
    articles->SetDataSet(info->GetView(1));
    TVexlDataSet *lookupView = articles->DataSet();
    ASSERT_TRUE(lookupView);
    c->SetButtonStyle(cbsLookupOnly);
    c->LookupStyle = lcsView;
    c->SetLookupSource(articles);
    c->SetLookupField(QStringLiteral("COD"));
    ASSERT_TRUE(c->IsLookupBtn());
    int searches = 0;
    auto answerSearch = [&] {
        auto *poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            auto *form = qobject_cast<TVexlSForm *>(QApplication::activeModalWidget());
            if (!form || !form->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            ++searches;
            lookupView->Locate(QStringLiteral("COD"), qint64(3));
            form->ChooseRecord();
        });
        poll->start(5);
        return poll;
    };

    // Closed, and not one that opens on demand: the record is not put in edit and nothing is searched.
    lookupView->Close();
    QPointer<QTimer> poll = answerSearch();
    c->Edit();
    QApplication::processEvents();
    EXPECT_EQ(rec.State(), TDataSetState::dsBrowse);
    EXPECT_FALSE(lookupView->Active());
    EXPECT_EQ(searches, 0);
    delete poll.data();

    // One that opens on demand is opened and searched; the chosen article is written.
    info->GetViewClosed = true;
    answerSearch();
    c->Edit();
    EXPECT_EQ(searches, 1);
    EXPECT_TRUE(lookupView->Active());
    EXPECT_EQ(rec.FieldByName("COD_ART")->AsLargeInt(), 3);
    rec.Cancel();
    UnregisterSearchFormClass("TVexlSForm");
}

// Esc typed in the list (where the focus is) closes the form through its close button, with Cancel.
TEST_F(SFormTest, EscInTheListClosesTheFormThroughItsCloseButton)
{
    std::unique_ptr<TVexlSForm> form(open(3));
    QWidget *typedIn = nullptr;
    QTimer::singleShot(0, form.get(), [&] {
        QApplication::setActiveWindow(form.get());
        form->Grid->setFocus();
        typedIn = QApplication::focusWidget();
        QTest::keyClick(typedIn ? typedIn : form->Grid, Qt::Key_Escape);
    });
    // A form that stayed open is closed here so that the failure shows.
    QTimer::singleShot(30000, form.get(), [&] { form->close(); });
    EXPECT_EQ(form->exec(), 2);
    EXPECT_EQ(typedIn, form->Grid);
}

namespace {
TableFileData decimalRowsOf(int n)
{
    TableFileData t;
    t.fields = {{"COD", TableFieldType::Decimal, 0}, {"DEN", TableFieldType::String, 20}};
    for (int i = 1; i <= n; ++i)
        t.rows << QVariantList{QString::number(100 + i), QStringLiteral("art %1").arg(i)};
    return t;
}
} // namespace

// A freshly opened list keyed by a decimal code takes a selection from the first keys and clicks;
// nothing asks for the key field before.
TEST_F(SFormTest, AFreshListKeyedByADecimalCodeSelectsFromTheFirstKeysAndClicks)
{
    const auto openDecimal = [&] {
        script->AddRows("ART", decimalRowsOf(4), false);
        view.reset(info->GetView(1));
        props = DataViewPropsOf(view.get());
        auto *form = new TVexlSForm;
        form->SetView(props);
        form->show();
        return std::unique_ptr<TVexlSForm>(form);
    };
    {
        auto form = openDecimal();
        ASSERT_TRUE(view->Active());
        ASSERT_EQ(view->Fields(0)->DataType(), TFieldType::Decimal);
        form->Grid->setFocus();
        QTest::keyClick(form->Grid, Qt::Key_End, Qt::ShiftModifier);
        EXPECT_EQ(form->Grid->MultiSelectCount(), 4) << "Shift+End";
        QTest::keyClick(form->Grid, Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_EQ(form->Grid->MultiSelectCount(), 3) << "Shift+Enter";
    }
    {
        auto form = openDecimal();
        TVexlDBSearchGrid *grid = form->Grid;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, grid->GetCellRect(2, 2).center());
        ASSERT_NE(grid->MultiSelectColl(), nullptr);
        EXPECT_EQ(*grid->MultiSelectColl(), (QList<qint64>{102})) << "Ctrl+click";
        QApplication::processEvents();
        EXPECT_TRUE(grid->RowSelectedAt(2));
    }
}

// Columns wider than the list: the filter row scrolls with the list by Tab and the scroll bar,
// and a condition typed above a column filters that column.
TEST_F(SFormTest, TheFilterRowFollowsTheListSidewaysAndFiltersTheColumnUnderTheCell)
{
    std::unique_ptr<TVexlSForm> form(open(5));
    form->show();
    QApplication::processEvents();
    TVexlDBSearchGrid *grid = form->Grid;
    TVexlStringGrid *row = form->GFilter;
    for (int i = 0; i < grid->ColumnCount(); ++i)
        grid->Column(i)->SetWidth(grid->viewport()->width() - 40);
    QApplication::processEvents();
    const auto rowLeftAgrees = [&] {
        return row->LeftCol() == grid->FilterColOfColumn(grid->LeftCol() - grid->IndicatorOffset());
    };
    // In the list the arrows extend the search text: Tab moves between the columns.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Tab);
    ASSERT_GT(grid->LeftCol(), grid->FixedColsCount());
    EXPECT_TRUE(rowLeftAgrees()) << "Tab";
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->LeftCol(), grid->FixedColsCount());
    EXPECT_TRUE(rowLeftAgrees()) << "Shift+Tab";
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_TRUE(rowLeftAgrees()) << "scroll bar";
    // The cell over DEN, where the grid shows DEN.
    const QRect den = grid->GetCellRect(1 + grid->IndicatorOffset(), 0);
    ASSERT_FALSE(den.isEmpty());
    const QPoint at = row->viewport()->mapFromGlobal(grid->viewport()->mapToGlobal(den.topLeft() + QPoint(10, 0)));
    QTest::mouseClick(row->viewport(), Qt::LeftButton, {}, QPoint(at.x(), 5));
    QApplication::processEvents();
    ASSERT_EQ(grid->ColumnOfFilterCol(row->Col()), 1);
    QWidget *ed = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit *>(ed));
    QTest::keyClicks(ed, QStringLiteral("art 3"));
    QTest::keyClick(ed, Qt::Key_Return);
    EXPECT_EQ(view->RecordCount(), 1);
    EXPECT_EQ(view->FieldByName("DEN")->AsString(), QStringLiteral("art 3"));
}

// The user's own condition typed after "@" into a cell of the filter row reaches the server closed
// as a built one: the column not null, and a joiner left at its end cut off.
TEST_F(SFormTest, AnOwnConditionTypedInTheFilterRowReachesTheServerClosed)
{
    info->SQLFiltered = true;
    info->SQL()->SetText("SELECT COD, DEN FROM ART <where_filter>");
    std::unique_ptr<TVexlSForm> form(open(3));
    form->show();
    QApplication::processEvents();
    if (ActiveBubble)
        delete ActiveBubble.data();
    TVexlDBSearchGrid *grid = form->Grid;
    TVexlStringGrid *row = form->GFilter;
    const QRect den = grid->GetCellRect(1 + grid->IndicatorOffset(), 0);
    ASSERT_FALSE(den.isEmpty());
    const QPoint at = row->viewport()->mapFromGlobal(grid->viewport()->mapToGlobal(den.topLeft() + QPoint(10, 0)));
    QTest::mouseClick(row->viewport(), Qt::LeftButton, {}, QPoint(at.x(), 5));
    QApplication::processEvents();
    ASSERT_EQ(grid->ColumnOfFilterCol(row->Col()), 1);
    QWidget *ed = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit *>(ed));
    script->ClearCalls();
    QTest::keyClicks(ed, QStringLiteral("@cod > 1 and "));
    QTest::keyClick(ed, Qt::Key_Return);
    QApplication::processEvents();
    const QString sent = statements().join("\n");
    EXPECT_TRUE(sent.contains(QStringLiteral("DEN is not null and (COD > 1)"), Qt::CaseInsensitive)) << sent.toStdString();
    EXPECT_FALSE(sent.contains(QStringLiteral("> 1 AND )"), Qt::CaseInsensitive)) << sent.toStdString();
    if (ActiveBubble)
        delete ActiveBubble.data();
}

// The list of a search form gets the set-up of a built grid: with large fonts its rows and titles
// take the large grid font.
TEST_F(SFormTest, TheListGetsTheSetUpOfABuiltGrid)
{
    const bool large = LargeFontMode;
    LargeFontMode = true;
    std::unique_ptr<TVexlSForm> form(open(3));
    LargeFontMode = large;
    form->show();
    QApplication::processEvents();
    TVexlDBSearchGrid *grid = form->Grid;
    EXPECT_TRUE(grid->LoadedSetUpDone());
    EXPECT_EQ(grid->font().pointSize(), LargeFontSize);
    EXPECT_EQ(grid->TitleFont.pointSize(), LargeFontSize);
}

// A view with designed columns: a column the user hid stays hidden when the list is opened again
// (the first open of a new form, as after a restart), though the form puts a separator column on
// such views.
TEST_F(SFormTest, AColumnHiddenInADesignedListStaysHiddenWhenTheListOpensAgain)
{
    TVexlDBGrid donor;
    for (const char *f : {"COD", "DEN"}) {
        auto *c = new TVexlDBColumn(&donor);
        c->SetFieldName(QLatin1String(f));
        c->SetWidth(80);
        info->Columns()->Add(c);
    }
    const auto dropDesign = qScopeGuard([&] { info->Columns()->Clear(); });
    {
        std::unique_ptr<TVexlSForm> form(open(3));
        form->setWindowTitle(info->Caption()); // as showing the view's search sets it
        form->show();
        QApplication::processEvents();
        TVexlDBColumn *den = form->Grid->ColumnByFieldName(QStringLiteral("DEN"));
        ASSERT_TRUE(den);
        ASSERT_TRUE(den->Visible());
        form->Grid->AscundeColoana(QStringLiteral("DEN")); // what the column dialog does
        form->close();
        QApplication::processEvents();
    }
    for (int open = 1; open <= 2; ++open) {
        view.reset();
        std::unique_ptr<TVexlSForm> form(this->open(3));
        EXPECT_EQ(form->Grid->SeparatorColumn(), 0) << "the form's separator on a designed view";
        form->show();
        QApplication::processEvents();
        TVexlDBColumn *den = form->Grid->ColumnByFieldName(QStringLiteral("DEN"));
        ASSERT_TRUE(den);
        EXPECT_FALSE(den->Visible()) << "open " << open;
        EXPECT_TRUE(form->Grid->ColumnByFieldName(QStringLiteral("COD"))->Visible()) << "open " << open;
        form->close();
        QApplication::processEvents();
    }
}

// Dragging in the list: while the button is held with the cursor below the list, every tick of the
// drag timer moves a whole page on; over the last row it moves one row; the release stops it.
TEST_F(SFormTest, DraggingBelowTheListScrollsItByPagesUntilTheRelease)
{
    std::unique_ptr<TVexlSForm> form(open(60));
    form->show();
    QApplication::processEvents();
    TVexlDBSearchGrid *grid = form->Grid;
    ASSERT_TRUE(grid->Options() & dgRowSelect);
    const int page = grid->VisibleDataRows();
    ASSERT_GT(page, 2);
    QWidget *vp = grid->viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, grid->GetCellRect(1 + grid->IndicatorOffset(), 1).center());
    ASSERT_TRUE(grid->FStartScrolling);
    const int start = view->RecNo();
    QCursor::setPos(vp->mapToGlobal(QPoint(20, vp->height() + 30)));
    // Two ticks of the 50 ms timer at least, however busy the machine is.
    QElapsedTimer waited;
    waited.start();
    while (view->RecNo() - start < 2 * page && waited.elapsed() < 5000)
        QTest::qWait(10);
    const int moved = view->RecNo() - start;
    EXPECT_GE(moved, 2 * page) << "a page per tick";
    EXPECT_EQ(moved % page, 0) << "whole pages";
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(20, vp->height() - 2));
    EXPECT_FALSE(grid->FStartScrolling);
    const int after = view->RecNo();
    QTest::qWait(120);
    EXPECT_EQ(view->RecNo(), after) << "the release stopped it";
}
