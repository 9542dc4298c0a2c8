// The data-aware keyboard: field entries by type, the work-month date limit, the grid search pad with
// its add and details results, and the filter edit's Enter.
#include "KeysTestSupport.h"

#include "DataSet.h"
#include "VexlDBControls.h"
#include "VexlGridServices.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace {

// Holds one posted record: CANT is 5, while DATA and NOTA are never given a value. Post leaves the
// table browsing, so a test that expects the keyboard to write a field must call Edit() first. The
// source is declared after the table it points to and is therefore destroyed before it.
struct Table {
    TVexlMemTable table;
    TVexlDataSource source;
    Table()
    {
        table.FieldDefs = {{QStringLiteral("CANT"), TFieldType::Integer},
                           {QStringLiteral("DATA"), TFieldType::DateTime},
                           {QStringLiteral("NOTA"), TFieldType::Memo}};
        table.Open();
        table.Append();
        table.FieldByName(QStringLiteral("CANT"))->SetValue(5);
        table.Post();
        source.SetDataSet(&table);
    }
};

// An in-place editor: a line edit inside a grid.
struct GridEditor {
    QTableWidget grid{2, 2};
    // The viewport owns the editor, so nothing here deletes it. The grid must stay declared first,
    // because this initialiser already calls into it.
    QLineEdit *editor = new QLineEdit(grid.viewport());
};

// A grid that answers the search pad's find and sort.
class SearchGrid : public QTableWidget, public IVexlSearchGrid {
public:
    SearchGrid() : QTableWidget(4, 1) {}
    // Counters are the only state kept here; the other overrides return fixed answers, among them
    // no data set and column 0 as both found and selected column. A test reads the counters to see
    // that a button of the pad reached the grid.
    int finds = 0, sorts = 0;
    TVexlDataSet *GridDataSet() const override { return nullptr; }
    int GridColumnCount() const override { return columnCount(); }
    bool ColumnSearchable(int) const override { return true; }
    QString SearchColumnFieldName(int) const override { return {}; }
    QString ColumnSearchText(int) const override { return {}; }
    void AddSuplimentare(QStringList &) override {}
    int FindedColumn() const override { return 0; }
    void SetFindedColumn(int) override {}
    int SelectedColumn() const override { return 0; }
    void SetSelectedColumn(int) override {}
    void ScrollColumnToLeft(int) override {}
    void FindText() override { ++finds; }
    void MakeSortColumnFromFilter() override { ++sorts; }
};

TColor colorOf(QWidget *w) { return KeysControlColor(w); }

} // namespace

// Edit() is deliberately not called, so ExecuteDB has to return mrNone without waiting for a key.
// No whenShown handler is set, since no form should come up to run it.
TEST_F(KeysTest, FieldEntryOnABrowsingDataSetShowsNothing)
{
    Table t;
    GridEditor g;
    QString text;
    EXPECT_EQ(TFrmDBAlphaKeys::ExecuteDB(false, -1, g.editor, nullptr, &t.source, QStringLiteral("CANT"), text, nullptr,
                                         false, QString(), nullptr),
              mrNone);
    EXPECT_TRUE(DBNumPadKeysForm.isNull());
}

TEST_F(KeysTest, IntegerFieldEntryUsesTheNumericPadAndRefusesAWrongNumber)
{
    Table t;
    t.table.Edit();
    GridEditor g;
    QString text;
    bool numeric = false;
    QString startText;
    bool stayedOpen = false;
    // The handler has to be registered before ExecuteDB, which returns only once the keyboard
    // closes. It fills locals by reference and the checks follow after the call. An ASSERT that
    // fails in here leaves only the lambda, not the test.
    whenShown([&] {
        TFrmAlphaKeys *f = DBNumPadKeysForm;
        ASSERT_TRUE(f && f->isVisible());
        numeric = !f->PNumPad->isHidden();
        // The keys go to a line edit of the keyboard's own, found through AlignControl and already
        // filled with the field's value, 5.
        auto *buffer = qobject_cast<QLineEdit *>(f->AlignControl.data());
        ASSERT_NE(buffer, nullptr);
        startText = buffer->text();
        // Delete removes the 5 and two minus signs leave no valid integer, so the first Enter must
        // give one message and keep the form open. The second Delete then empties the buffer, and
        // 1, 2, Enter stores 12.
        press(f, "bdelx");
        press(f, "bminusx");
        press(f, "bminusx");
        press(f, "bentery");
        stayedOpen = f->isVisible();
        press(f, "bdelx");
        press(f, "b1x");
        press(f, "b2x");
        press(f, "bentery");
    });
    ASSERT_EQ(TFrmDBAlphaKeys::ExecuteDB(false, -1, g.editor, nullptr, &t.source, QStringLiteral("CANT"), text, nullptr,
                                         false, QString(), nullptr),
              mrOk);
    EXPECT_TRUE(numeric);
    EXPECT_EQ(startText, QStringLiteral("5"));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(text, QStringLiteral("12"));
    EXPECT_EQ(t.table.FieldByName(QStringLiteral("CANT"))->AsInteger(), 12);
    // The grid's editor never left the grid.
    EXPECT_EQ(g.editor->parentWidget(), g.grid.viewport());
}

TEST_F(KeysTest, DateTimeEntryWithTimeStoresCalendarDayHourAndMinute)
{
    Table t;
    t.table.Edit();
    // The starting value must come back as Ora 13 and Minut 37. One press each of BCO and BCM then
    // takes 13:37 to 14:45, and the chosen day replaces 6 May with 8 May.
    t.table.FieldByName(QStringLiteral("DATA"))->SetValue(QDateTime(QDate(2024, 5, 6), QTime(13, 37)));
    TouchInputActive = true;
    GridEditor g;
    QString text;
    int ora = -1, minut = -1;
    bool timeShown = false;
    whenShown([&] {
        TFrmAlphaKeys *f = DBDateKeysForm;
        ASSERT_TRUE(f && f->isVisible());
        ora = f->Ora;
        minut = f->Minut;
        timeShown = !f->PTime->isHidden();
        f->DatePad->setSelectedDate(QDate(2024, 5, 8));
        press(f, "BCO");
        press(f, "BCM");
        press(f, "BOk");
    });
    // The true after the null owner asks for the time as well; the other calls pass false there,
    // and the work-month test then gets midnight as the time.
    ASSERT_EQ(TFrmDBAlphaKeys::ExecuteDB(false, -1, g.editor, nullptr, &t.source, QStringLiteral("DATA"), text, nullptr,
                                         true, QString(), nullptr),
              mrOk);
    EXPECT_EQ(ora, 13);
    EXPECT_EQ(minut, 37);
    EXPECT_TRUE(timeShown);
    EXPECT_EQ(t.table.FieldByName(QStringLiteral("DATA"))->AsDateTime(), QDateTime(QDate(2024, 5, 8), QTime(14, 45)));
    EXPECT_TRUE(TouchInputActive);
}

TEST_F(KeysTest, WorkMonthLimitsTheCalendarAndRefusesAnotherMonth)
{
    Table t;
    t.table.Edit();
    // February 2024 is a leap month, so the calendar has to run from the 1st to the 29th, and
    // picking the 29th tests the upper edge. These are globals shared with the other tests, hence
    // the reset to 0 at the end.
    WorkYear = 2024;
    WorkMonth = 2;
    TVexlDBActiveEdit edit;
    edit.MonthYearReadOnly = true;
    QString text;
    QDate minDate, maxDate;
    whenShown([&] {
        TFrmAlphaKeys *f = DBDateKeysForm;
        minDate = f->DatePad->minimumDate();
        maxDate = f->DatePad->maximumDate();
        f->DatePad->setSelectedDate(QDate(2024, 2, 29));
        press(f, "BOk");
    });
    ASSERT_EQ(TFrmDBAlphaKeys::ExecuteDB(false, -1, &edit, nullptr, &t.source, QStringLiteral("DATA"), text, nullptr,
                                         false, QString(), nullptr),
              mrOk);
    EXPECT_EQ(minDate, QDate(2024, 2, 1));
    EXPECT_EQ(maxDate, QDate(2024, 2, 29));
    EXPECT_EQ(t.table.FieldByName(QStringLiteral("DATA"))->AsDateTime(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    EXPECT_TRUE(messages.isEmpty());

    // The check behind the calendar: a day of another month is refused with the message.
    TFrmAlphaKeys f;
    TVexlDBActiveEdit target;
    target.MonthYearReadOnly = true;
    f.AlignControl = &target;
    f.DatePad->setSelectedDate(QDate(2024, 1, 31));
    EXPECT_FALSE(f.CheckWorkMonth());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), QStringLiteral("Nu poti seta o data ce nu apartine lunii de lucru"));
    f.DatePad->setSelectedDate(QDate(2024, 2, 1));
    EXPECT_TRUE(f.CheckWorkMonth());
    // With the flag off, July 2023 is accepted although the work month is still February 2024, so
    // the limit depends on the target control and not on the globals alone.
    target.setProperty("MonthYearReadOnly", false);
    f.DatePad->setSelectedDate(QDate(2023, 7, 1));
    EXPECT_TRUE(f.CheckWorkMonth());
    WorkYear = WorkMonth = 0;
}

TEST_F(KeysTest, GridSearchAddAndDetailsResults)
{
    // The allowed string goes in through the text argument: "A" enables adding, "AD" adding and
    // details, and an empty string neither. The result is the value ExecuteDB must return after
    // the key is pressed, for example 14 for BEdit.
    struct Case {
        const char *allowed;
        const char *key;
        bool addEnabled, detailsEnabled;
        int result;
    } cases[] = {{"A", "BAdaug", true, false, 6}, {"AD", "BEdit", true, true, 14}, {"", "bCancel", false, false, 2}};
    for (const Case &c : cases) {
        SearchGrid grid;
        QLineEdit filter;
        QString text = QLatin1String(c.allowed);
        bool add = false, details = false, strip = false;
        whenShown([&] {
            TFrmAlphaKeys *f = DBAlphaKeysForm;
            add = f->BAdaug->isEnabled();
            details = f->BEdit->isEnabled();
            strip = !f->PButt->isHidden() && !f->PAlphaPad->isHidden();
            press(f, c.key);
        });
        // EXPECT rather than ASSERT lets the remaining cases run when one fails, and the streamed
        // string tells which one it was.
        EXPECT_EQ(TFrmDBAlphaKeys::ExecuteDB(false, 0, &grid, &filter, nullptr, QString(), text, nullptr, false, QString(),
                                             nullptr),
                  c.result)
            << c.allowed;
        EXPECT_EQ(add, c.addEnabled) << c.allowed;
        EXPECT_EQ(details, c.detailsEnabled) << c.allowed;
        EXPECT_TRUE(strip);
    }
}

TEST_F(KeysTest, GridSearchFromTheFilterEditTypesThereAndEnterReturnsToTheGrid)
{
    SearchGrid grid;
    QLineEdit filter;
    // Two different colours, so that a swapped or forgotten restore shows up in the checks below.
    // The touch colour marks the control that currently takes the keys, and the other one must
    // show its own colour again.
    SetKeysControlColor(&grid, 0x112233);
    SetKeysControlColor(&filter, 0x445566);
    int filterEnters = 0;
    // Counts the Enter presses that reach the filter. Of the three benter presses, the first and
    // the one after BFiltru land here, giving 2; the last one goes to the grid and calls the
    // selection callback instead.
    QObject::connect(&filter, &QLineEdit::returnPressed, [&] { ++filterEnters; });
    QString text = QStringLiteral("A");
    TColor filterWhileTyping = 0, gridAfterEnter = 0, filterAfterEnter = 0, gridAfterFiltru = 0, filterAfterFiltru = 0;
    bool openAfterEnter = false;
    QObject *selected = nullptr;
    whenShown([&] {
        TFrmAlphaKeys *f = DBAlphaKeysForm;
        filterWhileTyping = colorOf(&filter);
        type(f, QStringLiteral("ab"));
        press(f, "benter");
        openAfterEnter = f->isVisible();
        gridAfterEnter = colorOf(&grid);
        filterAfterEnter = colorOf(&filter);
        press(f, "BSort");
        f->FindInPrimary();
        press(f, "BFiltru");
        gridAfterFiltru = colorOf(&grid);
        filterAfterFiltru = colorOf(&filter);
        press(f, "benter"); // back on the grid: a second Enter selects
        press(f, "benter");
    });
    // Passing 1 starts the keyboard on the filter, where the previous test passes 0. The callback
    // closes the form itself, and its mrOk becomes the return value.
    EXPECT_EQ(TFrmDBAlphaKeys::ExecuteDB(false, 1, &grid, &filter, nullptr, QString(), text, nullptr, false, QString(),
                                         [&](QObject *s) {
                                             selected = s;
                                             DBAlphaKeysForm->done(mrOk);
                                         }),
              mrOk);
    EXPECT_EQ(filterWhileTyping, KeysTouchColor);
    EXPECT_EQ(filter.text(), QStringLiteral("ab"));
    EXPECT_EQ(filterEnters, 2);
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(gridAfterEnter, KeysTouchColor);
    EXPECT_EQ(filterAfterEnter, TColor(0x445566));
    EXPECT_EQ(grid.sorts, 1);
    EXPECT_EQ(grid.finds, 1);
    EXPECT_EQ(gridAfterFiltru, TColor(0x112233));
    EXPECT_EQ(filterAfterFiltru, KeysTouchColor);
    EXPECT_EQ(selected, &grid);
    // Both controls have their colours back.
    EXPECT_EQ(colorOf(&grid), TColor(0x112233));
    EXPECT_EQ(colorOf(&filter), TColor(0x445566));
}

TEST_F(KeysTest, MemoTargetIsBorrowedAndGivenBackOnEveryCall)
{
    Table t;
    t.table.Edit();
    TVexlForm owner;
    auto *memo = new QPlainTextEdit(&owner);
    memo->setGeometry(5, 6, 200, 80);
    owner.show();
    // The second round shows that the first left the memo fit to be lent again. The table must
    // still be in edit by then, or ExecuteDB would return mrNone. Each round adds one x to the
    // same memo, and Enter accepts without adding a line break, so the text ends as "xx".
    for (int round = 0; round < 2; ++round) {
        QWidget *parentWhileOpen = nullptr;
        QString text;
        whenShown([&] {
            parentWhileOpen = memo->parentWidget();
            type(DBAlphaKeysForm, QStringLiteral("x"));
            press(DBAlphaKeysForm, "benter");
        });
        ASSERT_EQ(TFrmDBAlphaKeys::ExecuteDB(false, -1, memo, nullptr, &t.source, QStringLiteral("NOTA"), text, &owner,
                                             false, QString(), nullptr),
                  mrOk);
        // The form is still read after ExecuteDB has returned, so it has to outlive the call.
        EXPECT_EQ(parentWhileOpen, DBAlphaKeysForm->PBuffer) << round;
        EXPECT_EQ(memo->parentWidget(), &owner) << round;
        EXPECT_EQ(memo->geometry(), QRect(5, 6, 200, 80)) << round;
        EXPECT_TRUE(memo->isVisible()) << round;
    }
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("xx"));
}

TEST_F(KeysTest, DataAwareEditOpensTheFieldKeyboardThroughTheHook)
{
    // Installs the hook through which DoTouchScreen reaches the field keyboard. It is global, so
    // the test sets it back to null at the end.
    InstallDBOnScreenKeyboards();
    Table t;
    t.table.Edit();
    TVexlForm owner;
    auto *edit = new TVexlDBActiveEdit(&owner);
    edit->SetDataSource(&t.source);
    edit->SetDataField(QStringLiteral("CANT"));
    edit->setGeometry(10, 10, 80, 20);
    owner.show();
    TouchInputActive = true;
    QWidget *target = nullptr;
    whenShown([&] {
        TFrmAlphaKeys *f = DBNumPadKeysForm;
        ASSERT_TRUE(f && f->isVisible());
        // Only the address is kept for the comparison after the call; it is not dereferenced
        // there, as the buffer need not exist any longer.
        target = f->AlignControl;
        press(f, "bdelx");
        press(f, "b4x");
        press(f, "b2x");
        press(f, "bentery");
    });
    edit->DoTouchScreen();
    // The edit stays on its form; a buffer bound to the field took the keys.
    EXPECT_NE(target, edit);
    EXPECT_EQ(edit->parentWidget(), &owner);
    EXPECT_EQ(t.table.FieldByName(QStringLiteral("CANT"))->AsInteger(), 42);
    VexlDBControlHooks::DBAlphaKeysExecute = nullptr;
}

TEST_F(KeysTest, DeleteOnADataAwareEditGivenToThePlainKeyboardClearsItsField)
{
    // A host may hand a data-aware edit straight to the plain keyboard: Delete empties the edit's
    // field (the record going into edit), not merely the text on screen.
    Table t;
    TVexlDBActiveEdit edit;
    edit.SetDataSource(&t.source);
    edit.SetDataField(QStringLiteral("CANT"));
    ASSERT_EQ(t.table.FieldByName(QStringLiteral("CANT"))->AsInteger(), 5);
    QString text;
    whenShown([&] {
        press(NumPadKeysForm, "bdelx");
        press(NumPadKeysForm, "bentery");
    });
    // The table was left browsing, so the dsEdit checked below comes from the Delete key's work on
    // the field. Enter accepts the keyboard but does not post the record.
    ASSERT_EQ(TFrmAlphaKeys::Execute(QString(), false, true, &edit, nullptr, text, nullptr, QString(), false), mrOk);
    EXPECT_TRUE(t.table.FieldByName(QStringLiteral("CANT"))->IsNull());
    EXPECT_EQ(t.table.State(), TDataSetState::dsEdit);
}
