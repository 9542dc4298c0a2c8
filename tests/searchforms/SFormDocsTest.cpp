// The plain search form of a multi-document view: its full-window look and document bar, documents
// opened through the host's hook (at most eight), closing refused while documents are open; and, for
// every view, the two filter modes, the position the user moved the form to, the touch pad and the
// clicks written to test scripts.
#include "SearchViewFixture.h"
#include "TestPixels.h"
#include "DbUtils.h"
#include "Globals.h"
#include "MultiForms.h"
#include "RecorderHook.h"
#include "TextModules.h"
#include "VexlAutoClose.h"
#include "VexlButtons.h"
#include "VexlDBAlphaKeys.h"
#include "VexlDBSearchGrid.h"
#include "VexlDesignObj.h"
#include "VexlEditForm.h"
#include "VexlException.h"
#include "VexlImageSource.h"
#include "VexlForms.h"
#include "VexlSForm.h"
#include "VexlStringGrid.h"
#include "VexlTitleBar.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {
TableFileData docRows(const QList<qint64> &codes)
{
    TableFileData t;
    t.fields = {{"CODDOC", TableFieldType::LargeInt, 0}, {"DEN", TableFieldType::String, 20}};
    for (qint64 c : codes)
        t.rows << QVariantList{c, QStringLiteral("doc %1").arg(c)};
    return t;
}

struct MemoLines : IVexlRecorderMemo {
    QStringList lines;
    void AddLine(const QString &line) override { lines << line; }
};
} // namespace

class SFormDocsTest : public SearchViewTest {
protected:
    void SetUp() override
    {
        SearchViewTest::SetUp();
        ApplicationTag = 999; // a host without rights
        info = makeQueryView("DmDoc", "VwDoc", "SELECT * FROM DOC", "Documente");
        info->SingleDocument = false;
        EditRightsEnabled = true;
        GuiApplication = true; // messages go to the recorder
        // The plain module of these views does not follow documents; it would say so on every switch.
        SetPlainMessageSink([](const QString &) {});
    }
    void TearDown() override
    {
        form.reset();
        items.clear();
        documents.clear();
        EditRightsEnabled = false;
        GuiApplication = false;
        SetPlainMessageSink(nullptr);
        ForcedCloseAll = false;
        ShutdownUnderWay = false;
        AutoShutdownDone = false;
        AutoShutdownCode = 0;
        TouchInputActive = false;
        ScriptRecording = false;
        MainForm = nullptr;
        FreeDBOnScreenKeyboards();
        ApplicationTag = 0;
        SearchViewTest::TearDown();
    }
    TVexlSForm *open(const QList<qint64> &codes)
    {
        script->AddRows("DOC", docRows(codes), false);
        view.reset(viewWithoutRights(info, 1, eoAdd | eoView | eoEdit | eoDelete));
        props = DataViewPropsOf(view.get());
        form = std::make_unique<TVexlSForm>();
        form->setObjectName("V_DmDoc_VwDoc");
        form->SetView(props);
        // The host opens a document as the documents list expects: a new item in the first free slot.
        form->On_EDIT_MULTI = [this](QObject *list, qint64 &code, qint64 kind) {
            calls << qMakePair(code, kind);
            auto *multi = qobject_cast<TMultiFormsObj *>(list);
            auto document = std::make_unique<QWidget>();
            document->setWindowTitle("Factura");
            auto item = std::make_unique<TMultiFormsItem>(multi);
            item->EditForm = document.get();
            item->Connection = conn.get();
            if (code == 0)
                code = newCode;
            item->SetCaption(QStringLiteral("Doc %1").arg(code));
            multi->NewItem(item.get());
            multi->EngageCurrent(item.get());
            documents.push_back(std::move(document));
            items.push_back(std::move(item));
            return true;
        };
        return form.get();
    }
    // Documents as the host makes them: edit forms that tell their search form when they close,
    // collected in editForms; moduleFor gives each one's module (none without it).
    void openEditFormsAsTheHostDoes(QList<QPointer<TVexlDBEditForm>> &editForms,
                                    std::function<TVexlDBModule *()> moduleFor = {})
    {
        form->On_EDIT_MULTI = [this, &editForms, moduleFor](QObject *list, qint64 &, qint64) {
            auto *multi = qobject_cast<TMultiFormsObj *>(list);
            auto *edit = new TVexlDBEditForm;
            auto *item = new TMultiFormsItem(multi);
            item->EditForm = edit;
            item->Connection = conn.get();
            if (moduleFor)
                item->Modul = moduleFor();
            edit->MultiFormItem = item;
            multi->NewItem(item);
            multi->EngageCurrent(item);
            edit->show();
            editForms << edit;
            return true;
        };
    }
    void showForm()
    {
        form->show();
        QApplication::processEvents();
        ASSERT_TRUE(view->Active());
    }

    TVexlDBDataViewInfo *info = nullptr;
    TVexlDBDataViewProps *props = nullptr;
    std::unique_ptr<TVexlSForm> form;
    std::vector<std::unique_ptr<QWidget>> documents;
    std::vector<std::unique_ptr<TMultiFormsItem>> items;
    QList<QPair<qint64, qint64>> calls;
    qint64 newCode = 5000000001; // beyond 32 bits on purpose
};

TEST_F(SFormDocsTest, TheFullWindowLookWithTwoDocumentsOpen)
{
    CreateImageLibrary(); // button faces and the list look
    struct Free {
        ~Free() { FreeImageLibrary(); }
    } freeLibrary;
    const TDesignObj *look = ModuleDesigns[0];
    ASSERT_NE(look, nullptr);
    QWidget main;
    main.setGeometry(40, 30, 900, 560);
    MainForm = &main;
    open({7, 8, 9});
    showForm();

    // The look covers the main window; the document bar takes the title area's place.
    EXPECT_EQ(form->geometry(), QRect(37, 27, 906, 563));
    EXPECT_TRUE(form->PTitle->isHidden());
    EXPECT_FALSE(form->Toolbar->isHidden());
    EXPECT_TRUE(form->BAdaug->isHidden());
    EXPECT_TRUE(form->BEdit->isHidden());
    EXPECT_TRUE(form->BAdaug1->isEnabled());
    EXPECT_TRUE(form->BEdit1->isEnabled());
    EXPECT_TRUE(form->LAll->font().bold());
    EXPECT_TRUE(form->BFindText->isHidden());
    EXPECT_EQ(form->PFilter->palette().color(QPalette::Window), ToQColor(look->BaraColor));
    EXPECT_EQ(form->LAll->parentWidget()->parentWidget(), form->PSpeedBtn) << "the status line sits in its strip";
    EXPECT_EQ(form->GFilter->RowColor, look->BaraColor);
    EXPECT_EQ(form->Grid->Color, look->StartBkColor);
    ASSERT_NE(form->MultiFormsObj, nullptr);
    EXPECT_EQ(form->MultiFormsObj->ButtonPanel, form->PDocs);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(form->P[size_t(i)]->width(), form->PDocs->width() / 8) << i;
        EXPECT_EQ(form->P[size_t(i)]->x(), i * (form->PDocs->width() / 8)) << i;
        EXPECT_FALSE(form->P[size_t(i)]->isEnabled()) << "empty slots start disabled";
    }

    form->BEdit1->click(); // the current record, code 7
    form->BAdaug1->click();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(calls[0].first, 7);
    EXPECT_EQ(calls[1].first, 0) << "adding hands over no code";
    EXPECT_EQ(form->B[0]->text(), "Doc 7");
    EXPECT_EQ(form->B[1]->text(), "Doc 5000000001");
    EXPECT_TRUE(form->P[1]->isEnabled());
    EXPECT_EQ(form->P[1]->palette().color(QPalette::Window), DocumentColors[1]);
    EXPECT_TRUE(form->BEdit1->isEnabled()) << "enabled again after the hook";

    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
    const QImage shot = form->grab().toImage();
    shot.save(QStringLiteral(VX_SCREENSHOT_DIR) + "/sform-multidoc.png");
    EXPECT_EQ(shot.pixelColor(form->P[1]->mapTo(form.get(), QPoint(1, 1))), DocumentColors[1]);
    // The status strip takes the look's inactive-tab colour, the filter bar around it the bar colour;
    // the bold status line reads on its strip.
    ASSERT_GT(form->PSpeedBtn->width(), 10);
    const QPoint stripEnd = form->PSpeedBtn->mapTo(form.get(), QPoint(form->PSpeedBtn->width() - 2, 1));
    EXPECT_EQ(shot.pixelColor(stripEnd), ToQColor(look->StartTabInactivColor));
    EXPECT_EQ(shot.pixelColor(form->PFilter->mapTo(form.get(), QPoint(form->PFilter->width() - 1, form->PFilter->height() - 1))),
              ToQColor(look->BaraColor));
    const QRect status(form->LAll->mapTo(form.get(), QPoint()), form->LAll->size());
    EXPECT_GE(TextContrast(shot, status), 3.0);
}

TEST_F(SFormDocsTest, DocumentsOpenThroughTheHookWithTheirCodeAndKind)
{
    open({0, 6000000000});
    showForm();

    // A record whose code is 0 opens nothing.
    form->EditMultiRecord();
    EXPECT_TRUE(calls.isEmpty());

    view->Next();
    form->EditMultiRecord();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].first, 6000000000) << "codes are read whole, 64 bits";
    EXPECT_EQ(form->AddMultiRecord(), newCode) << "the code the host gives back, all 64 bits";

    // The kind: the module's Tag, except the two emulation modules.
    struct Case {
        const char *module;
        int tag;
        qint64 kind;
    } cases[] = {{"DmDoc", 19, 19}, {"EmulareDB", 19, 64}, {"VPosDB", 3, 64}, {"vposdb", 3, 3}};
    for (const Case &c : cases) {
        module->setObjectName(c.module);
        module->Tag = c.tag;
        EXPECT_EQ(form->MultiDocType(), c.kind) << c.module;
    }

    // Without a hook, or in a single-document view, nothing opens.
    calls.clear();
    const TGet_EDIT_MULTI hook = form->On_EDIT_MULTI;
    form->On_EDIT_MULTI = nullptr;
    EXPECT_EQ(form->AddMultiRecord(), 0);
    EXPECT_TRUE(calls.isEmpty());
    // The definition's hook stands in for the form's.
    info->On_EDIT_MULTI = hook;
    EXPECT_EQ(form->AddMultiRecord(), newCode);
    EXPECT_EQ(calls.size(), 1);
}

TEST_F(SFormDocsTest, ANinthDocumentIsRefused)
{
    open({21});
    showForm();
    for (int i = 0; i < 8; ++i)
        form->AddMultiRecord();
    ASSERT_EQ(items.size(), 8u);
    EXPECT_TRUE(messages.isEmpty());
    form->EditMultiRecord();
    EXPECT_EQ(items.size(), 8u);
    EXPECT_EQ(calls.size(), 8);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Maxim 8 documente!");
}

TEST_F(SFormDocsTest, DocumentButtonsSelectTheirDocument)
{
    open({1, 2});
    showForm();
    form->AddMultiRecord();
    form->AddMultiRecord();
    TMultiFormsObj *list = form->MultiFormsObj;
    ASSERT_EQ(list->CurrentItem(), items[1].get());

    form->B[0]->click();
    EXPECT_EQ(list->CurrentItem(), items[0].get());
    EXPECT_TRUE(documents[0]->isVisible());
    EXPECT_FALSE(documents[1]->isVisible()) << "the other document steps back";
    EXPECT_TRUE(form->B[0]->isChecked());
    EXPECT_FALSE(form->B[1]->isChecked());

    // While the list is moving its own buttons, their clicks do nothing.
    list->SkipDownEvent = true;
    form->B[1]->click();
    EXPECT_EQ(list->CurrentItem(), items[0].get());
    list->SkipDownEvent = false;
    form->B[1]->click();
    EXPECT_EQ(list->CurrentItem(), items[1].get());
}

// The documents are real data-entry forms on a connection of their own: selecting one runs its
// caption step, and closing the last one brings the search form's connection back.
TEST_F(SFormDocsTest, TheLastClosedDocumentGivesTheConnectionBackAndSelectingRunsTheFormsCaption)
{
    struct TDocForm : TVexlDBEditForm {
        using TVexlDBEditForm::TVexlDBEditForm;
        void MultiFormCaption() override { ++captions; }
        int captions = 0;
    };
    open({1, 2});
    auto other = connect("FIRMA1");
    other->setObjectName("VexlConn_2");
    QPointer<TDocForm> document;
    form->On_EDIT_MULTI = [&](QObject *list, qint64 &code, qint64) {
        auto *multi = qobject_cast<TMultiFormsObj *>(list);
        document = new TDocForm(nullptr);
        document->setWindowTitle("Factura");
        auto *item = new TMultiFormsItem(multi); // freed by the search form when the document closes
        item->EditForm = document;
        item->Connection = other.get();
        document->MultiFormItem = item;
        if (code == 0)
            code = newCode;
        multi->NewItem(item);
        multi->EngageCurrent(item);
        return true;
    };
    showForm();
    TVexlSQLConnection *own = MainConnection;
    form->AddMultiRecord();
    ASSERT_TRUE(document);
    EXPECT_EQ(MainConnection, other.get());
    EXPECT_EQ(document->captions, 1);
    form->B[0]->click();
    EXPECT_EQ(document->captions, 2);

    document->show();
    document->close(); // tells the search form, which frees the document
    QElapsedTimer clock;
    clock.start();
    while (document && clock.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(document);
    EXPECT_EQ(MainConnection, own);
}

TEST_F(SFormDocsTest, ClosingAndDeletingWaitForTheDocumentsUnlessForced)
{
    open({101, 102});
    showForm();
    form->AddMultiRecord();

    form->close();
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "Inchide documentele...");
    EXPECT_EQ(shown[0].type, mtError);
    EXPECT_EQ(shown[0].buttons, btn(mbOK));
    form->BClose1->click();
    EXPECT_TRUE(form->isVisible()) << "the close button asks the same";

    // Deleting is refused too, before any question.
    clearMessages();
    answer = mrYes;
    form->BDelete->click();
    ASSERT_EQ(messages, QStringList({"Inchide documentele..."}));

    // A forced close (shutdown) closes all the same; the documents list goes with it.
    ForcedCloseAll = true;
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->MultiFormsObj, nullptr);
    EXPECT_EQ(items[0]->Owner(), nullptr);
}

TEST_F(SFormDocsTest, DeletingWithoutDocumentsAsksOncePerView)
{
    open({101});
    showForm();
    answer = mrNo;
    form->BDelete->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "<UNICDocumenteUNIC>Stergi inregistrarea curenta.##SIGUR ?");
    EXPECT_EQ(view->RecordCount(), 1);
}

TEST_F(SFormDocsTest, TheLogoStartsTheAutomaticShutdown)
{
    open({1});
    showForm();
    QTest::mouseDClick(form->SiglaBlack100L, Qt::LeftButton);
    EXPECT_TRUE(ShutdownUnderWay);
    EXPECT_TRUE(ForcedCloseAll);
    EXPECT_TRUE(AutoShutdownDone);
    EXPECT_EQ(AutoShutdownCode, 1);
    EXPECT_LE(qAbs(AutoShutdownTime.secsTo(QDateTime::currentDateTime())), 5);
}

TEST_F(SFormDocsTest, AForcedAddRunsOnceTheFormIsActivated)
{
    open({1});
    showForm();
    form->ForceAddRecord = true;
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(form.get(), &activate);
    EXPECT_TRUE(calls.isEmpty()) << "not at once";
    QElapsedTimer waited;
    waited.start();
    while (calls.isEmpty() && waited.elapsed() < 2000)
        QTest::qWait(20);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].first, 0);
    EXPECT_FALSE(form->ForceAddRecord);
    QTest::qWait(300);
    EXPECT_EQ(calls.size(), 1) << "once only";
}

TEST_F(SFormDocsTest, ASingleDocumentViewHasNoDocumentBar)
{
    info->SingleDocument = true;
    open({1});
    showForm();
    EXPECT_TRUE(form->Toolbar->isHidden());
    EXPECT_FALSE(form->PTitle->isHidden());
    EXPECT_EQ(form->MultiFormsObj, nullptr);
    EXPECT_FALSE(form->BEdit->isHidden());
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(messages.isEmpty());
}

// The focus coming back into the form of a multi-document view gives its module the view's Tag again
// (another form of the module may have set its own meanwhile), as for a single-document view.
TEST_F(SFormDocsTest, TheFocusComingBackGivesTheModuleTheViewsTagAgain)
{
    open({1, 2});
    showForm();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_TRUE(form->isAncestorOf(QApplication::focusWidget()));
    TVexlDBModule *m = info->Module();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Tag, props->Tag);

    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    m->Tag = props->Tag + 7; // another view of the module worked meanwhile
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_TRUE(form->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(m->Tag, props->Tag);
    EXPECT_TRUE(form->TitleBar()->Caption().contains(QStringLiteral("  ***Module: "))) << "the multi-document caption";
}

TEST_F(SFormDocsTest, TheFormReturnsWhereTheUserMovedIt)
{
    info->SingleDocument = true;
    open({1});
    QObject stay; // not a control: the form keeps its place
    form->AlignControl = &stay;
    form->move(100, 80);
    showForm();
    EXPECT_EQ(form->SaveTop, -1);
    form->hide();
    EXPECT_EQ(form->SaveTop, -1) << "not moved, nothing remembered";
    EXPECT_EQ(form->SaveLeft, -1);

    form->show();
    QApplication::processEvents();
    form->move(230, 140);
    form->hide();
    EXPECT_EQ(form->SaveLeft, 230);
    EXPECT_EQ(form->SaveTop, 140);
    form->move(0, 0);
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(form->pos(), QPoint(230, 140));
}

TEST_F(SFormDocsTest, FilterModesSwitchTheRowBetweenSearchingAndSqlFiltering)
{
    constexpr TColor searchColor = 0x00DEF2F8, sqlColor = 0x00D0CDB3, disabledColor = 0x00CFCFCF;
    info->SingleDocument = true;
    info->SQLFiltered = true;
    info->SQL()->SetText("SELECT * FROM DOC <where_filter>");
    open({1, 2});
    showForm();
    int searches = 0;
    form->OnSearch = [&](QObject *sender) { searches += sender == form->Grid; };
    ASSERT_FALSE(form->Grid->UseFilter());

    form->BSearch->click();
    EXPECT_TRUE(form->Grid->UseFilter());
    EXPECT_EQ(form->GFilter->RowColor, searchColor);
    EXPECT_EQ(searches, 1);
    form->Cautare1->trigger(); // the menu item toggles back
    EXPECT_FALSE(form->Grid->UseFilter());
    EXPECT_EQ(form->GFilter->RowColor, sqlColor);
    EXPECT_EQ(searches, 2);

    form->BSearch->click();
    form->GFilter->SetCells(1, "2");
    form->BFilter->click();
    EXPECT_FALSE(form->Grid->UseFilter());
    EXPECT_TRUE(form->GFilter->isEnabled());
    EXPECT_EQ(form->GFilter->RowColor, sqlColor);
    EXPECT_TRUE(form->GFilter->Cells(1).isEmpty());

    // A view without the SQL filter: searching is its only mode.
    info->SQLFiltered = false;
    form->BSearch->click();
    form->BSearch->click();
    EXPECT_TRUE(form->Grid->UseFilter());
    form->BFilter->click();
    EXPECT_FALSE(form->GFilter->isEnabled());
    EXPECT_EQ(form->GFilter->RowColor, disabledColor);
    EXPECT_EQ(searches, 5);
}

TEST_F(SFormDocsTest, TheTouchPadAddsOpensOrChoosesByItsAnswer)
{
    CreateTextModules();
    open({31, 32});
    showForm();
    TouchInputActive = true;
    QString allowed;
    // The pad is answered as soon as its modal loop runs.
    auto touch = [&](int answerWith) {
        QTimer::singleShot(0, qApp, [&allowed, answerWith] {
            if (TFrmDBAlphaKeys *pad = DBAlphaKeysForm) {
                allowed = QString("%1%2").arg(pad->BAdaug->isEnabled() ? "A" : "", pad->BEdit->isEnabled() ? "D" : "");
                pad->done(answerWith);
            }
        });
        form->TouchPad(0);
    };
    touch(6);
    EXPECT_EQ(allowed, "AD");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].first, 0) << "6 adds";
    touch(14);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].first, 31) << "14 opens the current record";
    EXPECT_TRUE(form->isVisible());

    // Any other answer cancels the form (once no document holds it open).
    items.clear();
    touch(2);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), 2);
    EXPECT_EQ(calls.size(), 2);
}

TEST_F(SFormDocsTest, AButtonClickGoesToTheScriptAfterTheRecordsCode)
{
    open({77});
    showForm();
    MemoLines memo;
    RecorderMemo = &memo;
    QStringList buttonLines;
    VexlButtonHooks::RecorderFormLine = [](QWidget *f) { return QStringLiteral("Form('%1').Set('").arg(f->objectName()); };
    VexlButtonHooks::RecorderAppend = [&](const QString &line) { memo.lines << line; };
    ScriptRecording = true;
    form->BEdit1->click();
    ScriptRecording = false;
    RecorderMemo = nullptr;
    VexlButtonHooks::RecorderFormLine = nullptr;
    VexlButtonHooks::RecorderAppend = nullptr;
    ASSERT_EQ(memo.lines.size(), 2) << memo.lines.join("\n").toStdString();
    EXPECT_TRUE(memo.lines[0].contains("Grid', '77', '")) << memo.lines[0].toStdString();
    EXPECT_EQ(memo.lines[1], "Form('V_DmDoc_VwDoc').Set('BEdit1', 'Click', 'Detalii<Alt D>');");
    EXPECT_EQ(calls.size(), 1);
}

TEST_F(SFormDocsTest, OnTouchScreensTheShowAndTheClicksOpenThePad)
{
    CreateTextModules();
    open({41});
    TouchInputActive = true;
    QList<int> cases; // the pad's colour case each time it opened
    // Answers "add" once the pad is up.
    std::function<void()> answerPad = [&] {
        QTimer::singleShot(0, qApp, [&] {
            TFrmDBAlphaKeys *pad = DBAlphaKeysForm;
            if (!pad || !pad->isVisible())
                return answerPad();
            cases << pad->CazCuloare;
            pad->done(6);
        });
    };
    // The show posts the pad, for the control that has the focus, once the show is over.
    answerPad();
    form->show();
    QApplication::processEvents();
    ASSERT_EQ(cases.size(), 1);
    EXPECT_EQ(cases[0], form->FocusIndex);
    EXPECT_EQ(cases[0], 0) << "the list of the view's records holds the focus";
    EXPECT_EQ(calls.size(), 1);

    // A click in the filter row opens it for the row, a click in the grid for the grid.
    answerPad();
    QTest::mouseClick(form->GFilter->viewport(), Qt::LeftButton, {}, QPoint(30, 5));
    QApplication::processEvents();
    answerPad();
    QTest::mouseClick(form->Grid->viewport(), Qt::LeftButton, {}, QPoint(30, 30));
    QApplication::processEvents();
    ASSERT_EQ(cases.size(), 3);
    EXPECT_EQ(cases[1], 1);
    EXPECT_EQ(cases[2], 0);
    EXPECT_EQ(calls.size(), 3);

    // Without touch input, clicks are only clicks.
    TouchInputActive = false;
    QTest::mouseClick(form->GFilter->viewport(), Qt::LeftButton, {}, QPoint(30, 5));
    QApplication::processEvents();
    EXPECT_EQ(cases.size(), 3);
}

TEST_F(SFormDocsTest, AClosedDocumentFreesItsSlotAndThenTheFormMayClose)
{
    open({3});
    QList<QPointer<TVexlDBEditForm>> editForms;
    openEditFormsAsTheHostDoes(editForms);
    showForm();
    form->AddMultiRecord();
    form->AddMultiRecord();
    TMultiFormsObj *list = form->MultiFormsObj;
    ASSERT_EQ(list->ItemsCount(), 2);

    editForms[1]->close();
    QApplication::processEvents(); // the posted news reaches the search form
    EXPECT_TRUE(editForms[1].isNull()) << "freed by the search form";
    EXPECT_EQ(list->ItemsCount(), 1);
    EXPECT_EQ(list->CurrentItem(), list->Items(0)) << "the highest remaining document comes forward";
    EXPECT_EQ(form->B[1]->text(), "...");
    EXPECT_FALSE(form->P[1]->isEnabled());

    editForms[0]->close();
    QApplication::processEvents();
    EXPECT_EQ(list->ItemsCount(), 0);
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(messages.isEmpty());
}

// A closed document drops its use of the module it was opened with: a module the host allocated for
// the document goes with its last use, one the host made and keeps itself holds no use and stays.
TEST_F(SFormDocsTest, AClosedDocumentReleasesOnlyAModuleItHoldsAUseOf)
{
    open({3});
    TVexlDBModule *allocated = nullptr;
    TVexlDBModule kept(nullptr, conn.get());
    kept.setObjectName("DmKept");
    QList<QPointer<TVexlDBEditForm>> editForms;
    // The first document's module is allocated for it; the second's is the host's own.
    openEditFormsAsTheHostDoes(editForms, [&]() -> TVexlDBModule * {
        return editForms.isEmpty() ? TVexlDBModule::AllocModule(allocated, conn.get()) : &kept;
    });
    showForm();
    form->AddMultiRecord();
    form->AddMultiRecord();
    ASSERT_EQ(editForms.size(), 2);
    ASSERT_NE(allocated, nullptr);
    QPointer<TVexlDBModule> first = allocated;
    EXPECT_EQ(first->UseCount(), 1);
    EXPECT_EQ(kept.UseCount(), 0);

    editForms[1]->close();
    QApplication::processEvents();
    EXPECT_TRUE(editForms[1].isNull());
    EXPECT_EQ(kept.objectName(), "DmKept") << "the host's own module is still there";
    EXPECT_EQ(kept.UseCount(), 0);

    editForms[0]->close();
    QApplication::processEvents();
    EXPECT_TRUE(editForms[0].isNull());
    EXPECT_TRUE(first.isNull()) << "the last use freed the allocated module";
    EXPECT_EQ(allocated, nullptr) << "and cleared the variable it was allocated through";
}

TEST_F(SFormDocsTest, AHostThatFailsToOpenADocumentIsToldAndTheBarStaysUsable)
{
    open({7});
    showForm();
    form->On_EDIT_MULTI = [](QObject *, qint64 &, qint64) -> bool { throw VexlException("Documentul nu poate fi deschis"); };
    // Pressed as the user presses it: the failure is shown, not carried through the event loop.
    form->BEdit1->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("Documentul nu poate fi deschis")) << messages[0].toStdString();
    EXPECT_TRUE(form->BEdit1->isEnabled());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->HasOpenDocuments());
}
