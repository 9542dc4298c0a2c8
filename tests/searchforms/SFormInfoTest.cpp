// The search form's information panel over a view of the recording driver: the refresh after a pause
// in scrolling, the options that go with every request (and nothing while the panel is closed), the
// panel and title-bar buttons, bar-code scanning, and the layout keys of the panel.
#include "TestScreenshots.h"
#include "SearchViewFixture.h"
#include "Globals.h"
#include "LayoutStore.h"
#include "UserRights.h"
#include "VexlActiveControls.h"
#include "VexlDBColumn.h"
#include "VexlDBDataView.h"
#include "VexlDBSearchGrid.h"
#include "VexlMenuTree.h"
#include "VexlPanels.h"
#include "VexlSForm.h"
#include "VexlStringGrid.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTextEdit>

namespace {
// Codes run from 1 to n in row order, so a code found in a request is also the position of the
// row: after one Next() from the start the current code is 2.
TableFileData articles(int n)
{
    TableFileData t;
    t.fields = {{"COD", TableFieldType::LargeInt, 0}, {"DEN", TableFieldType::String, 20}};
    for (int i = 1; i <= n; ++i)
        t.rows << QVariantList{qint64(i), QStringLiteral("art %1").arg(i)};
    return t;
}

// One OnInfo request as the host received it.
struct InfoCall {
    // Taken from the first field of the current record, which is COD.
    qint64 code;
    QDate date;
    // SetUp fills the struct by position, so these must stay in the order of the handler's
    // arguments; two flags swapped here would still compile.
    bool stoc, rezervari, previzionat, alte;
    int gestiune, cont;
};
} // namespace

// Holds one query view with the information panel and its date switched on, and records the OnInfo
// requests in calls. A test first sets the handlers and flags it needs on info, then calls open(),
// which makes the view and a hidden form over it, then showAndWait(). The view belongs to the
// fixture, so it is still there when a form local to a test goes.
class SFormInfoTest : public SearchViewTest {
protected:
    // Loaded before any window is built: the pictures show glyphs and faces as the program does.
    ScreenshotLibrary library;
    void SetUp() override
    {
        SearchViewTest::SetUp();
        ApplicationTag = 999; // a host without rights
        // The order of the selected columns matters: the handler below reads the code as field 0
        // and the name as field 1.
        info = makeQueryView("DmArt", "VwArt", "SELECT COD, DEN FROM ART", "Articole");
        info->UseInfo = true;
        info->UseDate = true;
        // The handler reads the dataset at the moment of the call, so calls shows which record was
        // current when the request went out, not when the scrolling began.
        info->OnInfo = [this](TVexlDataSet *ds, QObject *text, const QDateTime &date, bool stoc, bool rez, bool prev,
                              bool alte, int gest, int cont) {
            calls.push_back({ds->Fields(0)->AsLargeInt(), date.date(), stoc, rez, prev, alte, gest, cont});
            // A request is recorded even if the target is not a QTextEdit; only the text is left
            // out then.
            if (auto *edit = qobject_cast<QTextEdit *>(text))
                edit->setHtml(QStringLiteral("<b>%1</b><br>Stoc: 12 buc<br>Rezervari: 3 buc")
                                  .arg(ds->Fields(1)->AsString()));
        };
    }
    void TearDown() override
    {
        // These are globals and would carry over into the next test. The rights loader must go
        // too: one test installs a lambda that holds a reference to a local string, which is gone
        // by the time this runs.
        KeepInfoPanelOpen = false;
        CurrentUserCode = 0;
        FreeUserRights();
        SetUserRightsLoader(nullptr);
        ApplicationTag = 0;
        SearchViewTest::TearDown();
    }
    // Scripts the rows before making the view that reads them, and returns the form without
    // showing it, so a test can still change its size, name or options first.
    std::unique_ptr<TVexlSForm> open(int rows)
    {
        script->AddRows("ART", articles(rows), false);
        view.reset(info->GetView(1));
        props = DataViewPropsOf(view.get());
        auto form = std::make_unique<TVexlSForm>();
        form->SetView(props);
        form->resize(760, 420);
        return form;
    }
    // Handles the events pending now and returns. It does not wait for timers that fall due later;
    // tests of the delayed refresh use qWait for that.
    void showAndWait(TVexlSForm *form)
    {
        form->show();
        QApplication::processEvents();
    }
    TVexlDBDataViewInfo *info = nullptr;
    TVexlDBDataViewProps *props = nullptr;
    std::vector<InfoCall> calls;
};

TEST_F(SFormInfoTest, ScrollingAsksTheHostOnceAfterThePause)
{
    // Ten rows leave room for the whole walk: one step to row 2 while closed, then five more to
    // row 7.
    auto form = open(10);
    showAndWait(form.get());
    ASSERT_FALSE(form->InfoPanelOpen());
    ASSERT_TRUE(form->SpeedB->isVisibleTo(form.get()));

    // Closed: scrolling asks nothing.
    view->Next();
    // Longer than the slowest refresh, 250 ms of quiet plus one 500 ms tick, so a request wrongly
    // sent by the closed panel would have arrived by now.
    QTest::qWait(800);
    EXPECT_TRUE(calls.empty());

    // The button asks at once, without the pause. The code is 2 because the step made while the
    // panel was closed did move the view.
    form->SpeedB->click();
    ASSERT_TRUE(form->InfoPanelOpen());
    ASSERT_EQ(calls.size(), 1u) << "opening shows the current record";
    EXPECT_EQ(calls[0].code, 2);
    calls.clear();

    QElapsedTimer sinceLast;
    // The steps are 40 ms apart, well under the 250 ms of quiet, so each one puts the request off
    // again.
    for (int i = 0; i < 5; ++i) {
        view->Next();
        // Restarted on every step, so the time measured below counts from the last row reached and
        // not from the first.
        sinceLast.start();
        QTest::qWait(40); // five rows within 200 ms
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !calls.empty(); }, 2000));
    // Read before the next wait, which would otherwise be counted in the delay.
    const qint64 after = sinceLast.elapsed();
    // More than one full 500 ms tick, so a second request for the same run would show up in the
    // count.
    QTest::qWait(600);
    ASSERT_EQ(calls.size(), 1u) << "one request for the whole run";
    EXPECT_EQ(calls[0].code, 7) << "the row the run stopped at";
    // An earlier request would mean that the quiet time was not kept.
    EXPECT_GE(after, 250);
    EXPECT_LE(after, 750 + 100) << "the next 500 ms tick after the quiet 250 ms (a little late under load)";

    // F3 toggles the panel as the button does; closed, the timer has nothing due.
    QTest::keyClick(form.get(), Qt::Key_F3);
    EXPECT_FALSE(form->InfoPanelOpen());
    EXPECT_FALSE(form->Splitter->isVisibleTo(form.get()));
    view->Next();
    // Scrolling with the panel closed must not even mark a refresh as due, or the timer would have
    // one to send later.
    EXPECT_FALSE(form->NeedShowInfo);
}

TEST_F(SFormInfoTest, OptionsGoWithTheRequestOnlyWhileThePanelIsOpen)
{
    auto form = open(3);
    showAndWait(form.get());
    // The data values differ from the indexes, so a request that carried the index in place of the
    // value would be caught: index 1 must give 22.
    for (TVexlActiveCombo *list : {form->CmbDoarGestiunea, form->CmbDoarContul}) {
        list->addItem(QStringLiteral("alfa"), 11);
        list->addItem(QStringLiteral("beta"), 22);
    }
    const QDate today = QDate::currentDate();
    // The date starts at today and cannot go below it, which is why the test only moves it
    // forward.
    EXPECT_EQ(form->XD->date(), today);
    EXPECT_EQ(form->XD->minimumDate(), today);
    EXPECT_FALSE(form->PDate->isHidden()) << "the view uses the date";

    // Closed: every change is taken but asks nothing.
    form->DetaliatStoc->click();
    form->XD->setDate(today.addDays(3));
    form->CDoarGestiunea->click();
    EXPECT_FALSE(form->CmbDoarGestiunea->isHidden()) << "the list shows with its restriction";
    EXPECT_TRUE(form->CmbDoarContul->isHidden());
    form->CmbDoarGestiunea->setCurrentIndex(1);
    // Called directly, past the controls, to show that the request itself checks for the open
    // panel and does not leave that to the click handlers.
    form->DoOnInfo(true, true, true, true);
    EXPECT_TRUE(calls.empty());
    // The getters answer with the panel closed as well, and 0 stands for no restriction.
    EXPECT_EQ(form->GetGestInfoStoc(), 22);
    EXPECT_EQ(form->GetContInfoStoc(), 0) << "not ticked";

    form->ShowInfoPanel(true);
    ASSERT_TRUE(form->InfoPanelOpen());
    EXPECT_TRUE(calls.empty()) << "opening by code asks nothing by itself";

    // One row of options on a wide form; the restrictions wrap under them on a narrow one.
    const int row = ScaleToScreen(28, form->logicalDpiY());
    form->resize(1200, 420);
    QApplication::processEvents();
    EXPECT_EQ(form->PTopInfo->height(), row);
    EXPECT_EQ(form->Panel1->y(), 0);
    form->resize(600, 420);
    QApplication::processEvents();
    EXPECT_EQ(form->PTopInfo->height(), 2 * row);
    // The width is compared with itself: only the left edge, the top and the height of the wrapped
    // restrictions are fixed here.
    EXPECT_EQ(form->Panel1->geometry(), QRect(4, row, form->Panel1->width(), row));
    EXPECT_EQ(form->InfoText->y(), 2 * row);

    // A detail box passes the state it is taking; the others their current one.
    form->DetaliatRezervari->click();
    ASSERT_EQ(calls.size(), 1u);
    const InfoCall &c = calls.back();
    EXPECT_EQ(c.code, 1);
    EXPECT_EQ(c.date, today.addDays(3));
    EXPECT_TRUE(c.stoc);
    EXPECT_TRUE(c.rezervari);
    EXPECT_FALSE(c.previzionat);
    EXPECT_FALSE(c.alte);
    EXPECT_EQ(c.gestiune, 22);
    EXPECT_EQ(c.cont, 0);
    form->DetaliatStoc->click();
    EXPECT_FALSE(calls.back().stoc) << "unticking passes the new, clear state";

    // The lists are pick-only: a typed letter changes nothing, an arrow picks and asks again.
    const size_t before = calls.size();
    QTest::keyClick(form->CmbDoarGestiunea, Qt::Key_A);
    EXPECT_EQ(form->CmbDoarGestiunea->currentIndex(), 1);
    // Up moves from index 1 to index 0, so the value sent changes from 22 to 11.
    QTest::keyClick(form->CmbDoarGestiunea, Qt::Key_Up);
    EXPECT_EQ(form->CmbDoarGestiunea->currentIndex(), 0);
    ASSERT_EQ(calls.size(), before + 1);
    EXPECT_EQ(calls.back().gestiune, 11);

    // The account restriction and the date each ask again.
    form->CDoarContul->click();
    form->CmbDoarContul->setCurrentIndex(0);
    form->XD->setDate(today.addDays(1));
    EXPECT_EQ(calls.back().cont, 11);
    EXPECT_EQ(calls.back().date, today.addDays(1));

    // Closing the panel on filtering of an SQL view (not kept open) silences the options again.
    form->Grid->SetUseFilter(false);
    bool sql = false;
    form->DoFiltrare(sql);
    EXPECT_FALSE(form->InfoPanelOpen());
    const size_t closed = calls.size();
    form->AlteSubunitati->click();
    EXPECT_EQ(calls.size(), closed);
}

TEST_F(SFormInfoTest, PanelAndTitleButtonsHandTheRecordToTheHost)
{
    auto form = open(3);
    showAndWait(form.get());
    form->ShowInfoPanel(true);

    // Unassigned, nothing happens; assigned, the current record goes.
    for (QAbstractButton *b : {form->bInfoProd, form->BPromise, form->BNesosite, form->EkivB, form->BObj,
                               form->BPU, form->BarhivaDoc})
        b->click();
    EXPECT_TRUE(form->IsEkivView) << "EkivB marks the list as equivalents even without a host";
    EXPECT_TRUE(shown.isEmpty());

    QStringList got;
    // Builds one handler per label, all writing to the same list, so the list shows which button
    // called, in what order and with which record.
    const auto record = [&](const char *what) {
        return [&got, what](TVexlDataSet *ds) { got << QStringLiteral("%1:%2").arg(what).arg(ds->Fields(0)->AsLargeInt()); };
    };
    // Assigned after the form took the view and still called, so the handlers are looked up at the
    // click and not copied when the view is set.
    info->OnShowInfoProd = record("prod");
    info->OnEkiv = record("ekiv");
    info->OnObj = record("obj");
    info->OnShowPretIntrare = record("pu");
    info->OnShowArhivaDoc = record("arhiva");
    QList<QPair<QDate, bool>> orders;
    info->OnShowInfoPromise = [&](TVexlDataSet *, const QDateTime &d, bool alte) { orders << qMakePair(d.date(), alte); };
    // Both buttons share one handler, so the position in orders tells them apart: the first entry
    // comes from BPromise, the second from BNesosite.
    info->OnShowInfoNesosite = info->OnShowInfoPromise;
    // Moves off the first row, so that code 2 proves the current record is handed over.
    view->Next();
    for (QAbstractButton *b : {form->bInfoProd, form->EkivB, form->BObj, form->BPU, form->BarhivaDoc})
        b->click();
    EXPECT_EQ(got, QStringList({"prod:2", "ekiv:2", "obj:2", "pu:2", "arhiva:2"}));

    // The orders take the date only with the forecast ticked.
    form->BPromise->click();
    // Ticked between the two order buttons: the first call goes without a date and with a clear
    // flag, the second with today's date and the flag set.
    form->DetaliuPrevizionat->click();
    form->AlteSubunitati->click();
    form->BNesosite->click();
    ASSERT_EQ(orders.size(), 2);
    EXPECT_FALSE(orders[0].first.isValid());
    EXPECT_FALSE(orders[0].second);
    EXPECT_EQ(orders[1].first, QDate::currentDate());
    EXPECT_TRUE(orders[1].second);

    // Price history needs its right (on any module).
    CurrentUserCode = 9;
    QString right = "CONFIGVIEW";
    // The loader grants just the one right named in the string, which it reads by reference.
    // Changing the string and then calling FreeUserRights makes the next check load the new right.
    SetUserRightsLoader([&right](int) {
        TableFileData d;
        d.fields = {{"CodExternFunctie", TableFieldType::String, 30}, {"Acces", TableFieldType::Integer, 0}};
        d.rows = {{right, 1}};
        FillRightsTable(d);
    });
    FreeUserRights();
    // Switched on only around the refused click, whose message is then found in shown.
    GuiApplication = true;
    got.clear();
    form->BPU->click();
    GuiApplication = false;
    EXPECT_TRUE(got.isEmpty());
    EXPECT_EQ(shown.size(), 1) << "the refusal is shown";
    right = "ISTORICPRETURI";
    // Without this the rights loaded for the refused click would still be in use and the second
    // click would be refused too.
    FreeUserRights();
    form->BPU->click();
    EXPECT_EQ(got, QStringList({"pu:2"}));
}

TEST_F(SFormInfoTest, ScanningHandsTheViewsHandlerToTheFilterRow)
{
    info->ScanareCodBare = true;
    int scanned = 0;
    QObject *sender = nullptr;
    info->OnProcessCodBare = [&](QObject *s) {
        ++scanned;
        sender = s;
    };
    auto form = open(3);
    showAndWait(form.get());
    EXPECT_TRUE(form->PScanare->isVisibleTo(form.get()));
    // The handler's presence on the filter row is the switch: none before the box is ticked, one
    // while it is, none after it is cleared.
    EXPECT_FALSE(form->GFilter->OnProcessCodBare);
    form->CScanare->click();
    ASSERT_TRUE(form->GFilter->OnProcessCodBare);
    // The filter row's handler takes no argument, while the view's takes a sender; the form
    // bridges the two and passes the filter row as the sender.
    form->GFilter->OnProcessCodBare();
    EXPECT_EQ(scanned, 1);
    EXPECT_EQ(sender, form->GFilter);
    form->CScanare->click();
    EXPECT_FALSE(form->GFilter->OnProcessCodBare);
}

TEST_F(SFormInfoTest, KeptOpenPanelOpensOnShowAndCloseDetachesTheScrollHook)
{
    // Set before the form is shown, since the panel opens as part of showing.
    KeepInfoPanelOpen = true;
    int before = 0;
    // Counts only calls that come with a sender, so a call with a null one would leave the count
    // at 0.
    info->BeforeShowInfo = [&](QObject *sender) { before += sender != nullptr; };
    auto form = open(3);
    showAndWait(form.get());
    EXPECT_TRUE(form->InfoPanelOpen());
    EXPECT_EQ(before, 1);
    // Opened by the show, the panel asks for the current record once, unlike ShowInfoPanel(true)
    // called from code, which asks nothing.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(view->AfterScroll);
    // At the form's usual size the text shows its three lines and the buttons stand whole, over
    // neither the text nor the options.
    const auto expectReadable = [&](const char *when) {
        // Integer division counts whole lines only: a viewport of 50 pixels with a spacing of 17
        // gives 2, not nearly 3.
        const int lines = form->InfoText->viewport()->height() / form->InfoText->fontMetrics().lineSpacing();
        EXPECT_GE(lines, 3) << when;
        for (QAbstractButton *b : {form->BPromise, form->BNesosite, form->bInfoProd}) {
            EXPECT_TRUE(b->isVisible()) << when;
            EXPECT_TRUE(form->PInfo->rect().contains(b->geometry())) << when << ' ' << b->objectName().toStdString();
            EXPECT_FALSE(b->geometry().intersects(form->InfoText->geometry())) << when;
            // The options may sit in panels of their own, so their rectangles are brought into the
            // coordinates of PInfo, where the buttons' geometry is given.
            for (QWidget *option : {static_cast<QWidget *>(form->XD), static_cast<QWidget *>(form->DetaliuPrevizionat),
                                    static_cast<QWidget *>(form->CDoarContul)})
                EXPECT_FALSE(b->geometry().intersects(QRect(option->mapTo(form->PInfo, QPoint()), option->size())))
                    << when << ' ' << option->objectName().toStdString();
        }
    };
    expectReadable("opened");
    // Saving a picture does not create missing folders, so the folder is made first.
    QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
    form->grab().save(QStringLiteral(VX_SCREENSHOT_DIR) + "/sform-info.png");

    // The splitter moves the panel's top edge and tells the host.
    QObject *resized = nullptr;
    info->OnResizeInfo = [&](QObject *s) { resized = s; };
    const int height = form->PInfo->height();
    // Taken before the press, so that the drag is measured from where the splitter stood and not
    // from where it may have moved.
    const QPoint grip = form->Splitter->mapToGlobal(QPoint(5, 1));
    QTest::mousePress(form->Splitter, Qt::LeftButton, {}, QPoint(5, 1));
    // Thirty pixels up in both systems: the local y goes from 1 to -29, the global one drops by
    // 30. The panel lies below the splitter, so it grows by the same 30.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, -29), QPointF(grip + QPoint(0, -30)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form->Splitter, &release);
    EXPECT_EQ(form->PInfo->height(), height + 30);
    EXPECT_EQ(resized, form->PInfo);
    // QRect::bottom() is the last row inside the rectangle, so one more is the first row after it:
    // grid, splitter and panel must touch with no gap or overlap.
    EXPECT_EQ(form->Splitter->geometry().bottom() + 1, form->PInfo->y());
    EXPECT_EQ(form->Grid->geometry().bottom() + 1, form->Splitter->y());
    // Dragged down, the panel stops where its text still reads, and stays there.
    const QPoint down = form->Splitter->mapToGlobal(QPoint(5, 1));
    QTest::mousePress(form->Splitter, Qt::LeftButton, {}, QPoint(5, 1));
    // Three hundred pixels down, from 1 to 301, far more than the panel can give up, so the
    // splitter's minimum decides the height.
    QMouseEvent drop(QEvent::MouseButtonRelease, QPointF(5, 301), QPointF(down + QPoint(0, 300)), Qt::LeftButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form->Splitter, &drop);
    const int lowest = form->PInfo->height();
    EXPECT_EQ(lowest, form->Splitter->MinSize);
    expectReadable("dragged down");
    // One pixel is enough to have the form laid out again, which must not move the panel from its
    // lowest height.
    form->resize(form->width(), form->height() + 1);
    QApplication::processEvents();
    EXPECT_EQ(form->PInfo->height(), lowest);

    // Kept open across the close; the hook goes.
    form->BClose->click();
    EXPECT_TRUE(form->InfoPanelOpen());
    EXPECT_FALSE(view->AfterScroll);

    // Showing the form again brings the hook back; with the flag off, this close takes both the
    // hook and the panel away.
    KeepInfoPanelOpen = false;
    showAndWait(form.get());
    EXPECT_TRUE(view->AfterScroll);
    form->BClose->click();
    EXPECT_FALSE(form->InfoPanelOpen());

    // A view that outlives its form scrolls without it.
    showAndWait(form.get());
    // A forced close leaves the hook on the view, as the assertion below confirms, so detaching it
    // is left to the form's destruction. The last Next() would otherwise call into a form that is
    // gone.
    ForcedCloseAll = true;
    form->BClose->click();
    ForcedCloseAll = false;
    ASSERT_TRUE(view->AfterScroll);
    form.reset();
    view->Next();
}

// The room is the total less the filter less 100. In the first case 450 - 60 - 100 = 290, so a
// stored 400 is cut to 290 while 200 fits. In the last, 120 - 60 - 100 = -40, which is held at 0.
// A stored height of zero or below means none, and the current one is returned.
TEST(SFormInfoLayout, InfoHeightIsHeldToTheRoomUnderTheFilter)
{
    struct Case {
        int stored, current, tot, filter, expected;
    };
    const Case cases[] = {
        {400, 100, 450, 60, 290}, // 100 pixels stay for the list
        {200, 100, 450, 60, 200},
        {0, 120, 450, 60, 120},  // nothing stored: the height stays
        {-5, 120, 450, 60, 120},
        {150, 100, 200, 60, 40},
        {150, 100, 120, 60, 0}, // no room at all: never below nothing
    };
    for (const Case &c : cases)
        EXPECT_EQ(TVexlSForm::InfoHeightFromLayout(c.stored, c.current, c.tot, c.filter), c.expected)
            << c.stored << " in " << c.tot;
}

TEST_F(SFormInfoTest, LayoutKeepsThePanelHeightAndTheSixOptions)
{
    const QString store = ConfigFolder + "DmArt_VwArt";
    auto form = open(3);
    showAndWait(form.get());
    form->PInfo->resize(form->PInfo->width(), 140);
    // Three boxes are ticked and three left clear, so both stored values, -1 and 0, are checked.
    for (TVexlActiveCheckBox *box : {form->DetaliatStoc, form->AlteSubunitati, form->CDoarContul})
        box->SetChecked(true);
    // The save name becomes part of the section, and the rows are keyed in capitals, hence
    // FORM@DMART_VWART below.
    form->SaveName = "DmArt_VwArt";
    {
        TVexlXMLControlWriter w;
        w.SetFileName(store);
        form->WriteObj(&w);
        const auto value = [&](const char *prop) { return w.rows().value({"FORM@DMART_VWART", prop}); };
        EXPECT_EQ(value("INFOHEIGHT"), QStringLiteral("140"));
        const QList<QPair<const char *, const char *>> expected{
            {"DETALIATSTOC", "-1"},   {"DETALIATREZERVARI", "0"}, {"DETALIUPREVIZIONAT", "0"},
            {"ALTESUBUNITATI", "-1"}, {"DOARGESTIUNEA", "0"},     {"DOARCONTUL", "-1"}};
        for (const auto &e : expected)
            EXPECT_EQ(value(e.first), QLatin1String(e.second)) << e.first;
        bool gridWritten = false;
        for (auto it = w.rows().cbegin(); it != w.rows().cend(); ++it)
            gridWritten |= it.key().first.startsWith(QLatin1String("VIEW"));
        EXPECT_TRUE(gridWritten) << "the columns are kept under \"View\"";
    }

    auto other = open(3);
    // The height allowed for the panel depends on the form's size, so both forms get the same one.
    other->resize(form->size());
    other->SaveName = form->SaveName;
    other->DetaliatRezervari->SetChecked(true); // stored clear: cleared
    TVexlXMLControlReader r;
    r.SetFileName(store);
    other->ReadObj(&r);
    EXPECT_EQ(other->PInfo->height(), 140);
    EXPECT_TRUE(other->DetaliatStoc->Checked());
    EXPECT_FALSE(other->DetaliatRezervari->Checked());
    EXPECT_FALSE(other->DetaliuPrevizionat->Checked());
    EXPECT_TRUE(other->AlteSubunitati->Checked());
    EXPECT_FALSE(other->CDoarGestiunea->Checked());
    EXPECT_TRUE(other->CDoarContul->Checked());
    // This form is never shown, so isVisible() would be false for any child; isHidden() still
    // tells whether the list itself was hidden.
    EXPECT_FALSE(other->CmbDoarContul->isHidden()) << "a restriction read ticked shows its list";

    // A stored height too tall for the form leaves the list its 100 pixels under the filter row.
    {
        TVexlXMLControlWriter w;
        w.SetFileName(store);
        w.WriteProperty("Form@DmArt_VwArt", "InfoHeight", "4000");
        w.Flush();
    }
    TVexlXMLControlReader tall;
    tall.SetFileName(store);
    other->ReadObj(&tall);
    // The lower edge of the filter row, which is where the list's 100 pixels begin.
    const int filter = other->GFilter->y() + other->GFilter->height();
    EXPECT_EQ(other->PInfo->height(), other->PTot->height() - filter - 100);

    // In test mode nothing is written.
    TestMode = true;
    TVexlXMLControlWriter none;
    none.SetFileName(ConfigFolder + "none");
    form->WriteObj(&none);
    TestMode = false;
    EXPECT_TRUE(none.rows().isEmpty());
}

TEST_F(SFormInfoTest, ExtraColumnsReadWithTheLayoutTakeTheirFieldsFormat)
{
    // Built here and not by open(), because the test needs one field of each kind that gets its
    // own format.
    TableFileData t;
    t.fields = {{"COD", TableFieldType::LargeInt, 0}, {"DEN", TableFieldType::String, 20},
                {"PRET", TableFieldType::Float, 0},   {"CANT", TableFieldType::Integer, 0},
                {"DATA", TableFieldType::Date, 0}, {"CODEXT", TableFieldType::LargeInt, 0}};
    // The last code, 5000000000, does not fit in 32 bits, so the column really holds a 64-bit
    // value.
    t.rows << QVariantList{qint64(1), QStringLiteral("art"), 2.5, 3, QDate(2026, 1, 2), qint64(5000000000)};
    script->AddRows("ART", t, false);
    view.reset(info->GetView(1));
    props = DataViewPropsOf(view.get());
    auto form = std::make_unique<TVexlSForm>();
    form->SetView(props);
    showAndWait(form.get());
    ASSERT_TRUE(view->Active());
    // The view's own columns, as a definition gives them.
    form->Grid->AddColumn("COD");
    TVexlDBColumn *den = form->Grid->AddColumn("DEN");
    den->Alignment = Qt::AlignHCenter; // the host's choice for a column it had
    // The name after "as" becomes the new column's field name: "x.pret as PRET" gives PRET. LIPSA
    // carries no trailing mark and still gets its column. The list must be set before ReadObj,
    // which adds the columns.
    info->SuplimCols = "x.pret as PRET /*lc*/, x.cant as CANT /*lc*/, x.data as DATA /*lc*/, x.codext as CODEXT /*lc*/, x.nu as LIPSA";
    form->SaveName = "DmArt_VwArt";
    TVexlXMLControlReader r;
    r.SetFileName(ConfigFolder + "DmArt_VwArt");
    form->ReadObj(&r);

    struct Case {
        const char *field;
        int dataType;
        Qt::Alignment alignment;
        const char *format;
    };
    const Case cases[] = {
        {"PRET", 1, Qt::AlignRight, "#,##0.###"},
        {"CANT", 1, Qt::AlignRight, "###0"},
        {"DATA", 2, Qt::AlignLeft, ""},
        {"CODEXT", 1, Qt::AlignRight, "###0"}, // a 64-bit code is a number like the others
        {"LIPSA", 0, Qt::AlignLeft, ""}, // no such field in the view: left as added
    };
    for (const Case &c : cases) {
        TVexlDBColumn *col = form->Grid->ColumnByFieldName(c.field);
        ASSERT_TRUE(col) << c.field;
        EXPECT_EQ(col->DataType, c.dataType) << c.field;
        EXPECT_EQ(col->Alignment, c.alignment) << c.field;
        // LIPSA has a column but no field, so there is no display format to compare for it.
        if (TVexlField *f = view->FindField(c.field)) {
            EXPECT_EQ(f->DisplayFormat, QLatin1String(c.format)) << c.field;
        }
    }
    EXPECT_EQ(view->FindField("DATA")->EditMask, QStringLiteral("99.99.9999"));
    EXPECT_EQ(den->Alignment, Qt::AlignHCenter) << "only the new columns are formatted";
}
