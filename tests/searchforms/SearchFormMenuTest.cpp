// Both search forms as the user meets them: a right click on the list (or on a bare part of the
// form) opens the form's menu with its commands, the filter row's right click opens its cell editor
// instead, the grid's configuration menu takes over in configuration mode, the status line draws
// the codes of a filter typed into the filter row, and on touch screens the pad opens over the
// control that holds the window's focus.
#include "TestScreenshots.h"
#include "SearchViewFixture.h"
#include "ColorNumbers.h"
#include "Globals.h"
#include "GridInstall.h"
#include "SearchFormRegistry.h"
#include "TextModules.h"
#include "VexlActiveLabel.h"
#include "VexlDBAlphaKeys.h"
#include "VexlDBColumn.h"
#include "VexlDBSearchGrid.h"
#include "VexlSForm.h"
#include "VexlSFormExt.h"
#include "VexlStringGrid.h"
#include "VexlTitleBar.h"
#include "VexlTranslationEditors.h"
#include "ControlHelpers.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QFile>
#include <QWindow>

namespace {
// A right click as a person makes it at a point of the window: the right button pressed on the
// widget under the pointer, the window system's request for a menu, delivered to that widget and
// then to each parent until one takes it, and the release.
void rightClick(QWidget *window, QPoint at)
{
    QWidget *target = window->childAt(at);
    if (!target)
        target = window;
    const QPoint local = target->mapFrom(window, at);
    const QPoint global = target->mapToGlobal(local);
    QTest::mousePress(target, Qt::RightButton, {}, local);
    QPoint pos = local;
    for (QWidget *w = target; w; w = w->parentWidget()) {
        QContextMenuEvent request(QContextMenuEvent::Mouse, pos, global);
        QApplication::sendEvent(w, &request);
        if (request.isAccepted() || w->isWindow())
            break;
        pos = w->mapToParent(pos);
    }
    QTest::mouseRelease(target, Qt::RightButton, {}, local);
    QApplication::processEvents();
}

// The point of the window at the middle of a cell of the list.
QPoint cellOf(QWidget *window, TVexlDBSearchGrid *grid, int col, int row)
{
    return grid->viewport()->mapTo(window, grid->GetCellRect(col, row).center());
}

// The texts of the menu's items a user sees.
QStringList shownItems(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        if (!a->isSeparator() && a->isVisible())
            out << a->text();
    return out;
}

QAction *itemOf(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Clicks the item in the open menu as a person does.
void clickItem(QMenu *menu, const QString &text)
{
    QAction *a = itemOf(menu, text);
    ASSERT_TRUE(a) << text.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    QApplication::processEvents();
}

// Types into the filter cell of the grid's column: a click on the cell, the keys to the control that
// then has the focus, Enter.
void typeFilter(QWidget *window, TVexlStringGrid *row, TVexlDBSearchGrid *grid, int column, const QString &keys)
{
    const int fc = grid->FilterColOfColumn(column);
    ASSERT_GE(fc, 1);
    const QRect cell = row->visualRect(row->model()->index(0, fc));
    QTest::mouseClick(row->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
    QWidget *focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && (focus == row || row->isAncestorOf(focus))) << "the click put the focus in the filter row";
    QTest::keyClicks(focus, keys);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    (void)window;
}

// The status line as its label draws it: every run's text, and the runs themselves.
struct DrawnLine {
    QString text;
    QList<const TVexl_Word *> runs;
};
DrawnLine drawn(TVexlActiveLabel *label)
{
    (void)label->grab(); // painted as on the screen
    DrawnLine d;
    const TVexl_MultiLine *t = label->ParsedText();
    for (int r = 0; t && r < t->Count(); ++r)
        for (int k = 0; k < t->GetRow(r)->Count(); ++k) {
            d.runs << t->GetRow(r)->GetWord(k);
            d.text += t->GetRow(r)->GetWord(k)->Word();
        }
    return d;
}
const TVexl_Word *runWith(const DrawnLine &d, const QString &text)
{
    for (const TVexl_Word *w : d.runs)
        if (w->Word().contains(text))
            return w;
    return nullptr;
}
} // namespace

class SearchFormMenuTest : public DocumentsViewTest {
protected:
    ScreenshotLibrary library;
    void TearDown() override
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        TouchInputActive = false;
        DocumentsViewTest::TearDown();
    }
    template <class Form> Form *open(const QList<qint64> &codes, const char *table = "DOC")
    {
        info->SQL()->SetText(QStringLiteral("SELECT * FROM %1%2").arg(QLatin1String(table), info->SQLFiltered ? " <where_filter>" : ""));
        script->AddRows(table, rowsOf("CODTASK", codes), false);
        view.reset(viewWithoutRights(info, 1, info->EditMode));
        props = DataViewPropsOf(view.get());
        auto *form = new Form;
        form->SetView(props);
        form->resize(700, 450);
        form->show();
        QApplication::setActiveWindow(form);
        QApplication::processEvents();
        return form;
    }
    TVexlDBDataViewProps *props = nullptr;
};

TEST_F(SearchFormMenuTest, ARightClickOnTheExtendedFormsListOpensItsMenuWithTheSpecialButtonsItem)
{
    info->EditMode = eoAdd | eoView | eoEdit | eoDelete;
    std::unique_ptr<TVexlSFormExt> form(open<TVexlSFormExt>({101, 102}));
    int specials = 0;
    form->MakeSpecialBtn(1, QStringLiteral("Export date"), [&](QObject *) { ++specials; }, true, mkCustom, 1);
    ASSERT_EQ(form->PopupMenu, form->PopupMenu1);

    rightClick(form.get(), cellOf(form.get(), form->Grid, 1, 2));
    ASSERT_EQ(QApplication::activePopupWidget(), form->PopupMenu1) << "the form's menu opened over the list";
    EXPECT_EQ(shownItems(form->PopupMenu1),
              (QStringList{"Export date", "&Adaug", "&Detalii", "Navigator", "Log", "&Cautare", "&Sterg",
                           "Vizibilitate coloane", "Import configurari", "Reset configurari", "I&esire"}));
    clickItem(form->PopupMenu1, QStringLiteral("Export date"));
    EXPECT_EQ(specials, 1) << "the special button's item runs its command";
    EXPECT_FALSE(form->PopupMenu1->isVisible());

    // On a bare part of the toolbar, where no control has a menu of its own: the same menu.
    QPoint bare;
    for (int x = form->Toolbar->width() - 2; x > 0 && bare.isNull(); x -= 3)
        if (const QPoint at = form->Toolbar->mapTo(form.get(), QPoint(x, 15)); form->childAt(at) == form->Toolbar)
            bare = at;
    ASSERT_FALSE(bare.isNull());
    rightClick(form.get(), bare);
    ASSERT_EQ(QApplication::activePopupWidget(), form->PopupMenu1);
    // A form beside the others frees itself when it closes.
    QPointer<TVexlSFormExt> alive(form.release());
    clickItem(alive->PopupMenu1, QStringLiteral("I&esire"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "Iesire closes the form";
    delete alive.data();
}

TEST_F(SearchFormMenuTest, ARightClickOnThePlainFormsListOffersChooseAllWhereTheViewAsksForIt)
{
    info->EditMode = eoAdd | eoView | eoEdit;
    for (bool selectAll : {true, false}) {
        SCOPED_TRACE(selectAll);
        info->UseSelectAll = selectAll;
        std::unique_ptr<TVexlSForm> form(open<TVexlSForm>({1, 2, 3}, selectAll ? "DOCA" : "DOCB"));
        rightClick(form.get(), cellOf(form.get(), form->Grid, 1, 1));
        ASSERT_EQ(QApplication::activePopupWidget(), form->PopupMenu1);
        QStringList expected{"&Adaug", "&Detalii", "&Cautare", "Vizibilitate coloane", "Import configurari", "Reset configurari"};
        if (selectAll)
            expected << "Selecteaza toate";
        EXPECT_EQ(shownItems(form->PopupMenu1), expected);
        if (selectAll) {
            GuiApplication = true;
            answer = mrNo;
            clickItem(form->PopupMenu1, QStringLiteral("Selecteaza toate"));
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].text, QStringLiteral("Alegi automat toate inregistrarile ?"));
            EXPECT_TRUE(form->isVisible()) << "No chooses nothing";
            GuiApplication = false;
        } else {
            form->PopupMenu1->close();
        }
        clearMessages();
    }
}

// The filter row and the grid in configuration mode have menus of their own: the form's does not
// open over them.
TEST_F(SearchFormMenuTest, TheGridsConfigurationMenuTakesOverInConfigurationMode)
{
    std::unique_ptr<TVexlSFormExt> form(open<TVexlSFormExt>({101, 102}));
    form->Grid->BConfigClick();
    ASSERT_TRUE(form->Grid->InConfig());
    ASSERT_TRUE(form->Grid->PopupMenu) << "the user has the right to configure";
    rightClick(form.get(), cellOf(form.get(), form->Grid, 1, 1));
    EXPECT_EQ(QApplication::activePopupWidget(), form->Grid->PopupConfig.data());
    EXPECT_FALSE(form->PopupMenu1->isVisible());
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();

    // Without the right the mode has no menu at all.
    QPointer<QMenu> config = form->Grid->PopupMenu;
    form->Grid->PopupMenu = nullptr;
    rightClick(form.get(), cellOf(form.get(), form->Grid, 1, 1));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    form->Grid->PopupMenu = config;
    form->Grid->BConfigClick();
    ASSERT_FALSE(form->Grid->InConfig());
    rightClick(form.get(), cellOf(form.get(), form->Grid, 1, 1));
    EXPECT_EQ(QApplication::activePopupWidget(), form->PopupMenu1) << "the form's menu again after the mode";
    form->PopupMenu1->close();

    // The filter row's right click opens its cell editor (closed here unused), and nothing else.
    InstallGrid();
    QString editor;
    QTimer::singleShot(50, qApp, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            editor = QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    const int fc = form->Grid->FilterColOfColumn(1);
    const QPoint filterCell = form->GFilter->viewport()->mapTo(form.get(), form->GFilter->visualRect(form->GFilter->model()->index(0, fc)).center());
    rightClick(form.get(), filterCell);
    EXPECT_EQ(editor, QStringLiteral("TEditMiniFilterForm"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the form's menu stays shut over the filter row";
}

// A filter typed into the filter row: the status line shows the count and the filter's description
// as its label draws it: the column's caption in colour 9, "=" blinking, the value bold in colour 11,
// and none of the codes as characters.
TEST_F(SearchFormMenuTest, TheStatusLineDrawsTheCodesOfTheFilterTypedIntoTheRow)
{
    const auto check = [](TVexlActiveLabel *label, const char *what) {
        ASSERT_TRUE(label->IsFormated()) << what;
        const DrawnLine d = drawn(label);
        EXPECT_TRUE(d.text.startsWith(QStringLiteral("Filtru : o linie"))) << what << ' ' << d.text.toStdString();
        for (const char *code : {"$5", "@9", "@11", "$1", "~"})
            EXPECT_FALSE(d.text.contains(QLatin1String(code))) << what << " shows " << code << ": " << d.text.toStdString();
        const TVexl_Word *caption = runWith(d, QStringLiteral("Denumire"));
        ASSERT_TRUE(caption) << what << ' ' << d.text.toStdString();
        EXPECT_EQ(caption->Font().Color, NamedColorTable[9].Value) << what;
        const TVexl_Word *equals = runWith(d, QStringLiteral("="));
        ASSERT_TRUE(equals) << what;
        EXPECT_TRUE(equals->IsBlinking()) << what;
        const TVexl_Word *value = runWith(d, QStringLiteral("RAND 102"));
        ASSERT_TRUE(value) << what << ' ' << d.text.toStdString();
        EXPECT_TRUE(value->Font().Font.bold()) << what;
        EXPECT_EQ(value->Font().Color, NamedColorTable[11].Value) << what;
        EXPECT_FALSE(caption->Font().Font.bold()) << what;
    };
    {
        // Filtered in memory.
        std::unique_ptr<TVexlSFormExt> form(open<TVexlSFormExt>({101, 102, 103}));
        ASSERT_TRUE(form->Grid->UseFilter());
        form->Grid->Column(1)->Title()->SetCaption(QStringLiteral("Denumire"));
        typeFilter(form.get(), form->GFilter, form->Grid, 1, QStringLiteral("rand 102"));
        ASSERT_EQ(view->RecordCount(), 1);
        check(form->LAll, "extended form");
        form->grab().save(QStringLiteral(VX_SCREENSHOT_DIR) + "/sformext-status.png");
    }
    {
        // Filtered on the server (the recording driver answers the one row the condition asks for).
        info->SQLFiltered = true;
        std::unique_ptr<TVexlSForm> form(open<TVexlSForm>({102}, "SRV"));
        ASSERT_FALSE(form->Grid->UseFilter());
        form->Grid->Column(1)->Title()->SetCaption(QStringLiteral("Denumire"));
        typeFilter(form.get(), form->GFilter, form->Grid, 1, QStringLiteral("rand 102"));
        EXPECT_TRUE(props->SQLFilterText().contains(QStringLiteral("RAND 102"), Qt::CaseInsensitive))
            << props->SQLFilterText().toStdString();
        check(form->LAll, "plain form");
        form->grab().save(QStringLiteral(VX_SCREENSHOT_DIR) + "/sform-status.png");
    }
}

// On touch screens the show opens the pad once the window is up: over the list when the list holds
// the focus (records to choose), over the filter row when it is empty.
TEST_F(SearchFormMenuTest, OnTouchScreensThePadOpensForTheControlThatHoldsTheFocus)
{
    CreateTextModules();
    TouchInputActive = true;
    struct Case {
        QList<qint64> codes;
        int pad;
        const char *what;
    };
    const Case cases[] = {{{1, 2}, 0, "records: the grid"}, {{}, 1, "no records: the filter row"}};
    int n = 0;
    for (const Case &c : cases) {
        QList<int> opened;
        std::function<void()> answerPad = [&] {
            QTimer::singleShot(5, qApp, [&] {
                TFrmDBAlphaKeys *pad = DBAlphaKeysForm;
                if (!pad || !pad->isVisible())
                    return answerPad();
                opened << pad->CazCuloare;
                pad->done(2);
            });
        };
        answerPad();
        std::unique_ptr<TVexlSForm> form(open<TVexlSForm>(c.codes, n++ ? "DOCT2" : "DOCT1"));
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 3000);
        EXPECT_EQ(opened[0], c.pad) << c.what;
        EXPECT_EQ(form->FocusIndex, c.pad) << c.what;
    }
}

// A command chosen in the menu is answered as its button's click is: a failure says its message
// through the program's handler (nothing more for an abort already told) and the form stays.
TEST_F(SearchFormMenuTest, AMenuCommandThatFailsIsToldAndTheFormStays)
{
    info->EditMode = eoAdd | eoView | eoEdit | eoDelete;
    static QStringList plain;
    SetPlainMessageSink([](const QString &text) { plain << text; });
    struct Case {
        bool extended;
        const char *item;
    };
    const Case cases[] = {{true, "&Detalii"}, {true, "&Adaug"}, {false, "&Detalii"}, {false, "&Adaug"}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.extended ? "extended " : "plain ") + c.item);
        plain.clear();
        const QList<qint64> codes{101, 102};
        const char *table = (n++ % 2) ? "DOCM1" : "DOCM2";
        std::unique_ptr<TVexlDBSearchBaseForm> form(c.extended ? static_cast<TVexlDBSearchBaseForm *>(open<TVexlSFormExt>(codes, table))
                                                               : open<TVexlSForm>(codes, table));
        auto *grid = form->findChild<TVexlDBSearchGrid *>(QStringLiteral("Grid"));
        auto *menu = form->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
        ASSERT_TRUE(grid && menu);
        rightClick(form.get(), cellOf(form.get(), grid, 1, 1));
        ASSERT_EQ(QApplication::activePopupWidget(), menu);
        clickItem(menu, QString::fromLatin1(c.item));
        EXPECT_EQ(plain, QStringList({"Nu pot crea editorul !"})) << "told once";
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(menu->isVisible());
        // The menu opens again, and the list still takes the next right click.
        rightClick(form.get(), cellOf(form.get(), grid, 1, 2));
        EXPECT_EQ(QApplication::activePopupWidget(), menu);
        menu->close();
        clearMessages();
    }
    SetPlainMessageSink(nullptr);
}

// "Reset configurari" in the menu of a form beside the others: the form closes and its layout
// store goes, so the next opening starts from the designed layout.
TEST_F(SearchFormMenuTest, ResetInTheMenuClosesTheFormAndDropsItsLayout)
{
    QTemporaryDir config;
    const QString savedConfig = ConfigFolder;
    ConfigFolder = config.path() + QLatin1Char('/');
    RegisterExtSearchForm();
    info->Detailed = true;
    script->AddRows("DOC", rowsOf("CODTASK", {101, 102}), false);
    QWidget host;
    host.resize(900, 600);
    host.show();
    const auto showList = [&]() -> TVexlSFormExt * {
        QPointer<TVexlDBSQLTable> v(info->GetView(1));
        QChar key(13);
        DataViewPropsOf(v)->ShowSearch(key, &host, -1, -1, -1);
        auto *form = qobject_cast<TVexlSFormExt *>(DataViewPropsOf(v)->SearchForm());
        if (form)
            QApplication::setActiveWindow(&host);
        QApplication::processEvents();
        return form;
    };
    QPointer<TVexlSFormExt> form(showList());
    ASSERT_TRUE(form);
    const QString store = ConfigFolder + form->SaveName;
    ASSERT_FALSE(form->SaveName.isEmpty());
    rightClick(form, cellOf(form, form->Grid, 1, 1));
    ASSERT_EQ(QApplication::activePopupWidget(), form->PopupMenu1);
    clickItem(form->PopupMenu1, QStringLiteral("I&esire"));
    QTRY_VERIFY_WITH_TIMEOUT(form.isNull(), 5000);
    ASSERT_TRUE(QFile::exists(store)) << "a close keeps the layout";

    form = showList();
    ASSERT_TRUE(form);
    rightClick(form, cellOf(form, form->Grid, 1, 1));
    ASSERT_EQ(QApplication::activePopupWidget(), form->PopupMenu1);
    clickItem(form->PopupMenu1, QStringLiteral("Reset configurari"));
    QTRY_VERIFY_WITH_TIMEOUT(form.isNull(), 5000);
    EXPECT_FALSE(QFile::exists(store)) << "Reset configurari drops the layout";
    UnregisterSearchFormClass("TVexlSFormExt");
    ConfigFolder = savedConfig;
}

// While translations are edited, a translator's right click on a search form opens the translation
// of what is under the pointer and nothing else: the form's menu stays shut once the editor is done.
// The press and release go through the window, as the window system brings them, so the toolkit's
// own menu request follows the press.
TEST_F(SearchFormMenuTest, ATranslatorsRightClickOpensTheTranslationAndNotTheFormsMenu)
{
    InstallTranslationEditors();
    InstallGrid();
    TranslationEditMode = true;
    TranslationActive = true;
    struct Restore {
        ~Restore()
        {
            SetTranslationDialogRunner(nullptr);
            SetEditControlTranslationHook(nullptr);
            TranslationEditMode = false;
            TranslationActive = false;
        }
    } restore;
    int editors = 0;
    SetTranslationDialogRunner([&](QDialog *d) {
        ++editors;
        d->done(mrCancel);
        return d->result();
    });
    info->EditMode = eoAdd | eoView | eoEdit | eoDelete;
    std::unique_ptr<TVexlSFormExt> form(open<TVexlSFormExt>({101, 102}));
    ASSERT_TRUE(form->TitleBar());
    QWindow *window = form->windowHandle();
    ASSERT_TRUE(window);
    struct Case {
        const char *what;
        QWidget *control;
        QPoint at; // in the control
    } cases[] = {
        {"title bar", form->TitleBar(), QPoint(20, 5)},
        {"status line", form->LAll, QPoint(5, form->LAll->height() / 2)},
        {"list", form->Grid->viewport(), form->Grid->GetCellRect(1, 2).center()},
    };
    {
        // Outside translation the same press through the window opens the form's menu over the list.
        TranslationEditMode = false;
        const QPoint at = cellOf(form.get(), form->Grid, 1, 1);
        QTest::mousePress(window, Qt::RightButton, {}, at);
        QTest::mouseRelease(window, Qt::RightButton, {}, at);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activePopupWidget(), form->PopupMenu1);
        form->PopupMenu1->close();
        QApplication::processEvents();
        TranslationEditMode = true;
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = c.control->mapTo(form.get(), c.at);
        QWidget *under = form->childAt(at);
        ASSERT_TRUE(under == c.control || c.control->isAncestorOf(under)) << (under ? under->objectName().toStdString() : "none");
        editors = 0;
        QTest::mousePress(window, Qt::RightButton, {}, at);
        QTest::mouseRelease(window, Qt::RightButton, {}, at);
        QApplication::processEvents();
        EXPECT_EQ(editors, 1) << "the translation of the control opened";
        QWidget *popup = QApplication::activePopupWidget();
        EXPECT_EQ(popup, nullptr) << "a menu opened after the translation: " << (popup ? popup->objectName().toStdString() : "");
        if (popup)
            popup->close();
    }
}
