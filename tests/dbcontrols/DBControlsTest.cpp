// The data-aware controls on an in-memory table: arithmetic and date completion of the edit, the
// combo's pick-list texts, radio group values, check box alternatives, refusals of the edit mode,
// the designer's hold on them, and the data-aware buttons' state links and playback colours.
#include "ControlHelpers.h"
#include "DbUtils.h"
#include "DesignerHooks.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "TestDoubleClick.h"
#include "TestMessages.h"
#include "TestTrace.h"
#include "TextModules.h"
#include "VexlDBButtons.h"
#include "VexlActiveControls.h"
#include "VexlDBControls.h"

#include "VexlException.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// googletest looks PrintTo up by argument-dependent lookup, so it stays outside the anonymous
// namespace, in the global one where QString lives. With it a failed comparison prints the quoted
// text instead of the generic rendering of a container.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Each test starts from one posted record, NUME "Ion", COD 1 and DATA 20.05.2023, with the
// remaining fields null. Controls reach the table through the shared data source. The flags and
// hooks set here are process-wide, so TearDown has to put them back or the next test would inherit
// them.
class DBControlsTest : public ::testing::Test, protected MessageRecorder {
protected:
    void SetUp() override
    {
        CreateTextModules();
        SetTraceSink(&trace);
        GuiApplication = true;
        form = std::make_unique<QWidget>();
        form->setObjectName("FrmTest");
        form->resize(500, 400);
        // The table, the source and the controls from make() get the form as parent, so
        // form.reset() in TearDown releases them and the raw pointers kept here own nothing.
        table = new TVexlMemTable(form.get());
        table->setObjectName("TblTest");
        // The definitions must be in place before CreateDataSet. Between them they give the tests
        // text, float, decimal, date, integer, short text for alternatives, and boolean.
        table->FieldDefs = {
            {"NUME", TFieldType::String, 30},  {"PRET", TFieldType::Float},   {"VAL", TFieldType::Decimal, 0, 12, 2},
            {"DATA", TFieldType::Date},        {"COD", TFieldType::Integer}, {"ACTIV", TFieldType::String, 5},
            {"BIFAT", TFieldType::Boolean},
        };
        table->CreateDataSet();
        table->Append();
        table->FieldByName("NUME")->SetAsString("Ion");
        table->FieldByName("COD")->SetValue(1);
        table->FieldByName("DATA")->SetValue(QDate(2023, 5, 20));
        table->Post();
        source = new TVexlDataSource(form.get());
        source->SetDataSet(table);
        // Message boxes are answered and recorded instead of waiting for a user, which would hang
        // the run.
        answerBy = AnswerYesWhenOffered;
        RecordMessages();
        // The hook captures the fixture, so it must be cleared in TearDown before the fixture
        // goes. Tests read the refused edits from refusals.
        EditRefusedHook = [this](TVexlField *, QObject *, const QString &m) { refusals << m; };
        // The work month and year are what a date edit with DefaultMonthYear fills in: typing 15
        // gives 15.03.2024.
        WorkMonth = 3;
        WorkYear = 2024;
    }
    void TearDown() override
    {
        // The form goes first, with its controls, table and source, while the trace sink and the
        // message recorder are still there for whatever the destruction reports.
        form.reset();
        // The sink points at the fixture's own trace member, which is about to be destroyed.
        SetTraceSink(nullptr);
        GuiApplication = false;
        StopRecordingMessages();
        EditRefusedHook = nullptr;
        // These are reset here as well as in some tests, because a failed ASSERT returns from the
        // test body before its own clean-up lines.
        DesignModeActive = false;
        ScriptRecording = false;
        TouchInputActive = false;
        VexlDBControlHooks::DBAlphaKeysExecute = nullptr;
        VexlPlaybackHooks::PlaybackPanel = nullptr;
        VexlPlaybackHooks::PaintPanelData = nullptr;
        VexlPlaybackHooks::ActivatePanelNext = nullptr;
    }
    // Creates a control on the form and binds it, source first and then field. The object name
    // matters beyond lookup: recorded script lines carry it, as in Set('EdNume', ...).
    template <class T> T *make(const QString &name, const QString &field)
    {
        auto *c = new T(form.get());
        c->setObjectName(name);
        c->SetDataSource(source);
        c->SetDataField(field);
        return c;
    }
    // Sends the keys one at a time, as a user would, so that the control reacts to each. A '\r' in
    // the string becomes the Return key: "10/3\r" is four characters followed by Return.
    void type(QWidget *w, const QString &keys)
    {
        for (QChar c : keys) {
            if (c == QLatin1Char('\r'))
                QTest::keyClick(w, Qt::Key_Return);
            else
                QTest::keyClicks(w, QString(c));
        }
    }

    TraceRecorder trace;
    std::unique_ptr<QWidget> form;
    TVexlMemTable *table = nullptr;
    TVexlDataSource *source = nullptr;
    QStringList refusals;
};

// Another window of the program takes the activation from the form.
void activateAnotherWindow(QWidget &other)
{
    other.setWindowTitle("Alta fereastra");
    other.setGeometry(300, 300, 200, 100);
    other.show();
    other.activateWindow();
    // An ASSERT in a helper returns from the helper alone. Callers therefore wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test when the activation never comes.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
}

// ---- edit

TEST_F(DBControlsTest, EditShowsItsFieldAndWritesWhatWasTyped)
{
    auto *edit = make<TVexlDBActiveEdit>("EdNume", "NUME");
    EXPECT_EQ(edit->Prefix, "VXL_DBEdit");
    EXPECT_EQ(edit->text(), "Ion");
    EXPECT_TRUE(edit->isReadOnly()); // browsing: typing asks for edit mode first
    // With the whole text selected, the first typed key replaces it and also makes the edit ask
    // the data set for edit mode.
    edit->selectAll();
    type(edit, "maria");
    EXPECT_EQ(table->State(), TDataSetState::dsEdit);
    EXPECT_EQ(edit->text(), "Maria"); // the whole text was selected: a capital first
    table->Post();
    EXPECT_EQ(table->FieldByName("NUME")->AsString(), "Maria");
    // A write is traced as two dashes, the field name, a colon and the text.
    EXPECT_TRUE(trace.all().contains("--NUME:Maria"));

    // With this flag the capital is not forced, so the same kind of input stays "ana".
    edit->SkipCapitalFirst = true;
    edit->selectAll();
    type(edit, "ana");
    EXPECT_EQ(edit->text(), "ana");
    QTest::keyClick(edit, Qt::Key_Escape); // the field's value comes back
    EXPECT_EQ(edit->text(), "Maria");

    // A password edit traces no password.
    edit->setEchoMode(QLineEdit::Password);
    edit->selectAll();
    type(edit, "Secret9");
    // The field gets the real password and only the trace is masked, so both sides are checked.
    table->Post();
    EXPECT_EQ(table->FieldByName("NUME")->AsString(), "Secret9");
    EXPECT_FALSE(trace.all().contains("Secret9"));
    EXPECT_TRUE(trace.all().contains("--NUME:***"));
}

// An expression is computed by '=' or by Return. Both the dot and the comma are taken as decimal
// separator, while the result is shown with a comma. 10/3 is shown as 3,33, and the field then
// holds exactly 3.33, not the unrounded quotient.
TEST_F(DBControlsTest, NumericEditComputesWhatIsTyped)
{
    struct Case {
        const char *field, *typed, *shown;
    };
    const Case cases[] = {
        {"PRET", "2*3=", "6"},
        {"PRET", "10/3\r", "3,33"},
        {"PRET", "7.5+1\r", "8,5"},
        {"VAL", "4-1,5=", "2,5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // A new edit for each case, since the cases use different fields. It is deleted at the end
        // of the round so that it takes no part in the later posts.
        auto *edit = make<TVexlDBActiveEdit>(QStringLiteral("Ed") + c.field, c.field);
        edit->selectAll();
        type(edit, c.typed);
        EXPECT_EQ(edit->text(), c.shown);
        table->Post();
        EXPECT_EQ(table->FieldByName(c.field)->AsFloat(), QString(c.shown).replace(',', '.').toDouble());
        delete edit;
    }
    // An unclosed parenthesis leaves the text as it is.
    auto *edit = make<TVexlDBActiveEdit>("EdPret", "PRET");
    // A typed key brings the table into edit mode, so that Return below meets an editable edit.
    // The digit itself is replaced by setText.
    type(edit, "1");
    edit->setText("(2+3");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), "(2+3");
    // A letter is no part of a number.
    edit->setText("");
    // The letter is dropped without stopping the input, so the 5 after it still arrives.
    type(edit, "a5");
    EXPECT_EQ(edit->text(), "5");
}

TEST_F(DBControlsTest, DateEditCompletesWorkMonthAndYear)
{
    // The record's date is emptied and posted before the edit exists, so the edit starts in browse
    // state on a null field.
    table->Edit();
    table->FieldByName("DATA")->Clear();
    table->Post();
    auto *edit = make<TVexlDBActiveEdit>("EdData", "DATA");
    edit->DefaultMonthYear = true;
    // A null date shows as the two dots with blanks in the digit places, ten characters in all, so
    // positions mean the same as in a full date.
    EXPECT_EQ(edit->EditText(), "  .  .    ");
    // Position 0 is the first digit of the day. Two digits complete the day, and month 3 and year
    // 2024 come from the fixture's work period.
    edit->setCursorPosition(0);
    type(edit, "15");
    EXPECT_EQ(edit->EditText(), "15.03.2024");
    table->Post();
    EXPECT_EQ(table->FieldByName("DATA")->AsDate(), QDate(2024, 3, 15));
}

TEST_F(DBControlsTest, DateEditDeleteClearsAndMonthYearCanBeLocked)
{
    auto *edit = make<TVexlDBActiveEdit>("EdData", "DATA");
    // Position 5 lies between the month and its dot. Delete empties the whole date there, rather
    // than removing one character.
    edit->setCursorPosition(5);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(table->State(), TDataSetState::dsEdit);
    EXPECT_TRUE(table->FieldByName("DATA")->IsNull());
    // Cancel brings back 20.05.2023, which the second half of the test starts from.
    table->Cancel();

    edit->MonthYearReadOnly = true;
    EXPECT_EQ(edit->EditText(), "20.05.2023");
    // Position 4 is inside the month, "20.0|5.2023": Backspace would take the 0 and the 9 would
    // replace the 5. Both are ignored while month and year are locked.
    edit->setCursorPosition(4);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "9");
    EXPECT_EQ(edit->EditText(), "20.05.2023");
    EXPECT_FALSE(table->FieldByName("DATA")->IsNull());
    // The digit overwrites instead of being inserted: 1 over the 2 of "20" gives day 10, and the
    // rest of the date does not move.
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, "1");
    EXPECT_EQ(edit->EditText(), "10.05.2023"); // the day stays typable
}

TEST_F(DBControlsTest, WrongDateIsToldAndTheFieldKeepsItsValue)
{
    auto *edit = make<TVexlDBActiveEdit>("EdData", "DATA");
    QString errorText;
    // The handler receives the rejected text, which is the one place it can still be seen, because
    // the edit goes back to the field's value.
    edit->OnErrorUpdateData = [&](QObject *, QString &t) { errorText = t; };
    edit->setCursorPosition(0);
    // Typing over the day of 20.05.2023 gives 45.05.2023, which is complete but no date. The
    // failure therefore shows when the text is to be written, not as a refused key.
    type(edit, "45");
    // Post itself goes through: the bad text is reported in one message and the field keeps
    // 20.05.2023.
    table->Post();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Data este eronata !!");
    EXPECT_EQ(shown[0].type, mtError);
    EXPECT_EQ(errorText, "45.05.2023");
    EXPECT_EQ(table->FieldByName("DATA")->AsDate(), QDate(2023, 5, 20));
    EXPECT_EQ(edit->EditText(), "20.05.2023");
}

TEST_F(DBControlsTest, HandlersSeeAndChangeTheTextBeforeItIsWritten)
{
    auto *edit = make<TVexlDBActiveEdit>("EdNume", "NUME");
    QString after;
    // The handler gets the text by reference, and what it leaves there is what is written. "Dan  "
    // becomes "Dan" after trimming and "Dan!" in the field.
    edit->OnBeforeUpdateData = [](QObject *, QString &t) { t = t.trimmed() + "!"; };
    // This one runs with the text as already changed by the handler above, so it sees "Dan!" and
    // not what was typed.
    edit->OnAfterUpdateData = [&](QObject *, QString &t) { after = t; };
    edit->selectAll();
    type(edit, "Dan  ");
    table->Post();
    EXPECT_EQ(table->FieldByName("NUME")->AsString(), "Dan!");
    EXPECT_EQ(after, "Dan!");
}

TEST_F(DBControlsTest, RefusedEditChangesNothing)
{
    // A read-only table refuses the key without going through EditRefusedHook: refusals still
    // holds a single entry after the second refusal below.
    table->ReadOnly = true;
    auto *edit = make<TVexlDBActiveEdit>("EdNume", "NUME");
    type(edit, "x");
    EXPECT_EQ(edit->text(), "Ion");
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
    table->ReadOnly = false;

    // A refusal of the edit mode is told once per key and types nothing.
    table->BeforeEdit = [](TVexlDataSet *) { throw VexlException("Documentul este blocat"); };
    // The exception thrown in BeforeEdit does not leave the key handling. Its message ends in
    // EditRefusedHook, and the typed key is dropped.
    type(edit, "y");
    EXPECT_EQ(edit->text(), "Ion");
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_EQ(refusals[0], "Documentul este blocat");
}

TEST_F(DBControlsTest, WhileDesigningControlsShowFieldNamesAndIgnoreKeys)
{
    // Set before the controls are made, so that binding them already shows the field name instead
    // of the record's "Ion".
    DesignModeActive = true;
    auto *edit = make<TVexlDBActiveEdit>("EdNume", "NUME");
    auto *memo = make<TVexlDBActiveMemo>("MeNume", "NUME");
    EXPECT_EQ(edit->text(), "NUME");
    EXPECT_EQ(memo->toPlainText(), "NUME");
    QTest::keyClicks(edit, "abc");
    QTest::keyClicks(memo, "abc");
    EXPECT_EQ(edit->text(), "NUME");
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
    auto *box = make<TVexlDBActiveCheckBox>("CbActiv", "ACTIV");
    // Toggling from code is held back too, so the designer cannot change the record through the
    // box.
    box->Toggle();
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
}

TEST_F(DBControlsTest, EditRecordsItsLineOnLeavingWhileEditing)
{
    QStringList lines;
    // The recorder hook supplies the beginning of the script line and the control appends its
    // name, its text and its tool tip. With "Vlad" typed the line is Form('FrmTest').Set('EdNume',
    // 'Vlad', 'Nume');
    VexlButtonHooks::RecorderFormLine = [](QWidget *w) { return QStringLiteral("Form('%1').Set('").arg(w->objectName()); };
    VexlButtonHooks::RecorderAppend = [&](const QString &l) { lines << l; };
    ScriptRecording = true;
    auto *edit = make<TVexlDBActiveEdit>("EdNume", "NUME");
    edit->setToolTip("Nume");
    edit->DoExit();
    EXPECT_TRUE(lines.isEmpty()); // browsing: nothing typed
    edit->selectAll();
    type(edit, "Vlad");
    // Leaving the edit writes the field as well as the script line, with no Post: the check at the
    // end finds "Vlad" in the field.
    edit->DoExit();
    // The last of the three lines comes from this call and carries '[Enter]' in place of the text.
    edit->AddWiz(true);
    // The hooks refer to the local list, so they are unset before the ASSERT below can end the
    // test.
    VexlButtonHooks::RecorderFormLine = nullptr;
    VexlButtonHooks::RecorderAppend = nullptr;
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "Form('FrmTest').Set('EdNume', 'Vlad', 'Nume');");
    EXPECT_EQ(lines[2], "Form('FrmTest').Set('EdNume', '[Enter]', 'Nume');");
    EXPECT_EQ(table->FieldByName("NUME")->AsString(), "Vlad");
}

// Leaving an edit is the focus going to another control of the form. The user clicking another
// window in the middle of a date neither writes nor refuses it, and writes no script line; coming
// back, the date is finished and written when the focus moves on, with one line.
TEST_F(DBControlsTest, AnotherWindowTakingTheActivationIsNotLeavingTheEdit)
{
    QStringList lines;
    VexlButtonHooks::RecorderFormLine = [](QWidget *w) { return QStringLiteral("Form('%1').Set('").arg(w->objectName()); };
    VexlButtonHooks::RecorderAppend = [&](const QString &l) { lines << l; };
    ScriptRecording = true;
    // The record is already in edit mode with an empty date, so a write on losing the activation
    // would show as a changed field.
    table->Edit();
    table->FieldByName("DATA")->Clear();
    auto *date = make<TVexlDBActiveEdit>("EdData", "DATA");
    // Created after the date edit, which makes it the next one in Qt's default tab order. The Tab
    // key below relies on that.
    auto *name = make<TVexlDBActiveEdit>("EdNume", "NUME");
    date->setGeometry(10, 10, 120, 24);
    name->setGeometry(10, 50, 120, 24);
    date->setToolTip("Data");
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The click goes to the widget that childAt finds at that point, so the focus arrives by the
    // mouse as it does for a user.
    QTest::mouseClick(form->childAt(date->geometry().center()), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), date);
    date->setCursorPosition(0);
    // One digit leaves a date that is neither empty nor valid. Treating the change of window as
    // leaving would have to write it or report it.
    QTest::keyClicks(QApplication::focusWidget(), "1");
    const QString halfTyped = date->EditText();
    ASSERT_TRUE(halfTyped.startsWith("1")) << halfTyped.toStdString();

    QWidget other;
    ASSERT_NO_FATAL_FAILURE(activateAnotherWindow(other));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(date->EditText(), halfTyped);
    EXPECT_TRUE(table->FieldByName("DATA")->IsNull());
    EXPECT_TRUE(lines.isEmpty()) << lines.join('|').toStdString();

    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The focus comes back with the activation and the caret is still behind the 1, so the digits
    // 5062024 complete it to 15.06.2024.
    ASSERT_EQ(QApplication::focusWidget(), date);
    QTest::keyClicks(QApplication::focusWidget(), "5062024");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(table->FieldByName("DATA")->AsDate(), QDate(2024, 6, 15));
    // Comparing the whole list proves that exactly one line was written, on the Tab, and none when
    // the other window took over.
    EXPECT_EQ(lines, QStringList{"Form('FrmTest').Set('EdData', '15.06.2024', 'Data');"});
    VexlButtonHooks::RecorderFormLine = nullptr;
    VexlButtonHooks::RecorderAppend = nullptr;
}

TEST_F(DBControlsTest, TouchKeyboardTypesIntoTheField)
{
    auto *edit = make<TVexlDBActiveEdit>("EdNume", "NUME");
    int opened = 0;
    QString answer = "Nou";
    int result = 1;
    QColor during;
    // Stands in for the on-screen keyboard. It captures answer and result by reference, so the
    // steps below choose what it returns: result 1 accepts the text, 2 discards it.
    VexlDBControlHooks::DBAlphaKeysExecute = [&](bool, QString &text, TVexlField *field, TVexlDataSource *src,
                                                 bool withTime, QWidget *align) {
        ++opened;
        EXPECT_EQ(src, source);
        // These checks hold for the text edit only, as the date edit further down uses the same
        // hook.
        if (field->FieldName() == "NUME") {
            EXPECT_FALSE(withTime);
            EXPECT_EQ(align, edit);
        }
        // The colour is sampled while the keyboard is open, since the edit has its former colour
        // again once Click returns.
        during = edit->palette().color(QPalette::Base);
        text = answer;
        return result;
    };
    const QColor before = edit->palette().color(QPalette::Base);
    TouchInputActive = true;
    edit->Click();
    EXPECT_EQ(opened, 0); // browsing: no keyboard
    table->Edit();
    edit->Click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(during, ToQColor(TouchInputColor));
    EXPECT_EQ(edit->palette().color(QPalette::Base), before);
    EXPECT_EQ(table->FieldByName("NUME")->AsString(), "Nou");
    // The keyboard still hands back "Altul", but with result 2 the field must keep "Nou".
    result = 2;
    answer = "Altul";
    edit->Click();
    EXPECT_EQ(table->FieldByName("NUME")->AsString(), "Nou");
    TouchInputActive = false;

    // A double click on a date, as the window system sends it, opens the keyboard once, touch input or not.
    auto *date = make<TVexlDBActiveEdit>("EdData", "DATA");
    date->setGeometry(10, 40, 150, 20);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    answer = "01.02.2025";
    result = 1;
    ASSERT_EQ(DoubleClickAt(date, QPoint(20, 8)), date);
    // Two openings from the clicks above plus one from the double click. A second opening by
    // either half of the double click would make it 4.
    EXPECT_EQ(opened, 3);
    EXPECT_FALSE(TouchInputActive);
    EXPECT_EQ(table->FieldByName("DATA")->AsDate(), QDate(2025, 2, 1));
    VexlDBControlHooks::DBAlphaKeysExecute = nullptr;
}

// ---- memo

TEST_F(DBControlsTest, MemoEditsItsFieldAndSendsNotices)
{
    auto *memo = make<TVexlDBActiveMemo>("MeNume", "NUME");
    EXPECT_EQ(memo->Prefix, "VXL_DBMemo");
    EXPECT_EQ(memo->toPlainText(), "Ion");
    // With the caret moved to the end the typed "ut" extends "Ion" to "Ionut". Nothing is
    // selected, so nothing is replaced.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, "ut");
    EXPECT_EQ(table->State(), TDataSetState::dsEdit);
    table->Post();
    EXPECT_EQ(table->FieldByName("NUME")->AsString(), "Ionut");

    // A double click on the memo's text, where the pointer is, asks once and sends the text once; a
    // click sends nothing.
    memo->setGeometry(10, 10, 150, 60);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The temporary folder disappears with its contents at the end of the test. The notice goes
    // there, so the files can be counted.
    QTemporaryDir dir;
    NoticeFolder = dir.path() + "/";
    // The counts below must concern the mouse alone, so earlier messages are dropped.
    clearMessages();
    // A text edit in Qt is a scroll area and its viewport receives the mouse events, which is why
    // the viewport is expected and not the memo.
    ASSERT_EQ(ClickAt(memo, QPoint(20, 8)), memo->viewport());
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(DoubleClickAt(memo, QPoint(20, 8)), memo->viewport());
    NoticeFolder.clear();
    EXPECT_EQ(messages.size(), 1);
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression("^Notice\\d{8}_\\d\\d_\\d\\d_\\d\\d\\.txt$").match(files[0]).hasMatch()) << files[0].toStdString();
}

// ---- combo

TEST_F(DBControlsTest, TranslatedComboShowsTextsAndStoresCodes)
{
    auto *combo = make<TVexlDBActiveCombo>("CbCod", "COD");
    EXPECT_EQ(combo->Prefix, "VXL_DBCombo");
    combo->SetStyle(csDropDownList);
    // Each line is code==text. In translation the list shows the text and the field holds the
    // code, so COD 1 appears as "Yes".
    combo->SetItems({"1==Yes", "2==No"});
    combo->SetTranslateValue(true);
    EXPECT_EQ(combo->Items(), QStringList({"Yes", "No"}));
    EXPECT_EQ(combo->currentText(), "Yes");
    combo->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user. The signal
    // is emitted by hand to start the write of code 2.
    Q_EMIT combo->activated(1);
    EXPECT_EQ(table->FieldByName("COD")->AsInteger(), 2);
    // The trace carries the shown text "No", not the stored code.
    EXPECT_TRUE(trace.lines.contains("--combo-COD:No"));
    table->Cancel();
    EXPECT_EQ(combo->currentText(), "Yes");

    // Inserted in the middle: shown in place, the full line kept at the end.
    combo->InsertItem(1, "3==Maybe");
    EXPECT_EQ(combo->Items(), QStringList({"Yes", "Maybe", "No"}));
    EXPECT_EQ(*combo->OrigItems(), QStringList({"1==Yes", "2==No", "3==Maybe"}));
    // Without translation the full lines appear in the order of the shown list, with 3==Maybe in
    // the middle, although OrigItems keeps it last.
    combo->SetTranslateValue(false);
    EXPECT_EQ(combo->Items(), QStringList({"1==Yes", "3==Maybe", "2==No"}));

    // The translation editor replaces the full lines from outside and asks for a refresh.
    combo->SetTranslateValue(true);
    EXPECT_EQ(combo->property("OrigItems").toString(), "1==Yes\n2==No\n3==Maybe");
    // Emptying the full lines makes the refresh take them anew from the items now in the list. It
    // then shows the texts and selects "Da" for COD 1.
    combo->setProperty("OrigItems", QString());
    combo->clear();
    combo->addItems({"1==Da", "2==Nu"});
    QMetaObject::invokeMethod(combo, "RefreshFromField");
    EXPECT_EQ(combo->Items(), QStringList({"Da", "Nu"}));
    EXPECT_EQ(combo->currentText(), "Da");
}

TEST_F(DBControlsTest, ComboWritesItsTextAndRefusesTheListWhenItCannotEdit)
{
    auto *combo = make<TVexlDBActiveCombo>("CbNume", "NUME");
    combo->SetItems({"Ion", "Ana"});
    combo->setCurrentIndex(1);
    Q_EMIT combo->activated(1);
    // The field has the text as soon as the item is activated, before the Post.
    EXPECT_EQ(table->FieldByName("NUME")->AsString(), "Ana");
    EXPECT_TRUE(trace.lines.contains("--combo-NUME:Ion")); // the value before the write
    table->Post();

    table->ReadOnly = true;
    // The list stays closed when the record cannot be edited, so the user is not offered a choice
    // that would be refused.
    combo->showPopup();
    EXPECT_FALSE(combo->view()->isVisible());
    table->ReadOnly = false;
    // The table is editable again at this point, so this refusal is due to the design mode alone.
    DesignModeActive = true;
    combo->showPopup();
    EXPECT_FALSE(combo->view()->isVisible());
}

TEST_F(DBControlsTest, TypedComboTextGoesIntoTheFieldOnlyWhenTheRecordEdits)
{
    QStringList lines;
    VexlButtonHooks::RecorderFormLine = [](QWidget *w) { return QStringLiteral("Form('%1').Set('").arg(w->objectName()); };
    VexlButtonHooks::RecorderAppend = [&](const QString &l) { lines << l; };
    ScriptRecording = true;
    auto *combo = make<TVexlDBActiveCombo>("CbNume", "NUME");
    ASSERT_NE(combo->lineEdit(), nullptr);
    EXPECT_EQ(combo->currentText(), "Ion");

    table->ReadOnly = true;
    // The key goes to the inner line edit, where typing takes place in an editable combo. The
    // refusal must hold there too.
    QTest::keyClicks(combo->lineEdit(), "x");
    EXPECT_EQ(combo->currentText(), "Ion");
    table->ReadOnly = false;

    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "Eva");
    EXPECT_EQ(table->State(), TDataSetState::dsEdit);
    // Typed text reaches the field during typing, without a Post and without leaving the combo.
    EXPECT_EQ(table->FieldByName("NUME")->AsString(), "Eva");
    VexlButtonHooks::RecorderFormLine = nullptr;
    VexlButtonHooks::RecorderAppend = nullptr;
    // A combo whose text is typed records the index and no text.
    ASSERT_FALSE(lines.isEmpty());
    // The index is -1 because the combo has no items that "Eva" could match. Only the last line is
    // checked, as typing may record more than one.
    EXPECT_EQ(lines.last(), "Form('FrmTest').Set('CbNume', '-1', '');");
}

// The data-aware combo's text (style csDropDown) is an edit of its own: a right press on it in
// translation mode, delivered to the widget under the pointer, opens the translation editor for the
// combo; in touch mode a press opens the on-screen keyboard; otherwise the text takes it.
TEST_F(DBControlsTest, APressOnTheCombosTextReachesTheCombosRules)
{
    auto *combo = make<TVexlDBActiveCombo>("CbNume", "NUME");
    ASSERT_TRUE(combo->isEditable());
    combo->setGeometry(10, 10, 150, 22);
    // Static because the hook lambda captures nothing, and such a lambda can still reach a static
    // local. Each case sets it back to null.
    static QObject *translated = nullptr;
    SetEditControlTranslationHook([](QObject *c) { translated = c; });
    int keyboards = 0;
    VexlActiveHooks::AlphaKeysExecute = [&](const QString &, bool, bool, QWidget *target, QWidget *, QString &,
                                            QWidget *, const QString &, bool) {
        // A call for the combo adds 1 and a call for another target adds 100, so a wrong target
        // shows as a wrong count.
        keyboards += target == combo ? 1 : 100;
        return 2;
    };
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The point is near the left edge, on the text and away from the arrow. widgetAt then finds
    // the inner line edit, the widget that receives a real press.
    const QPoint onText = combo->mapToGlobal(QPoint(10, combo->height() / 2));
    QWidget *under = QApplication::widgetAt(onText);
    ASSERT_EQ(under, combo->lineEdit());
    const QPoint local = under->mapFromGlobal(onText);
    struct Case {
        bool translating, touch;
        Qt::MouseButton button;
        bool opensTranslation;
        int keyboards;
    };
    // A right press opens the translation editor in translation mode only, and a left press opens
    // the keyboard in touch mode only. The two other rows make sure that the plain press does
    // neither.
    const Case cases[] = {
        {true, false, Qt::RightButton, true, 0},
        {false, false, Qt::RightButton, false, 0},
        {false, true, Qt::LeftButton, false, 1},
        {false, false, Qt::LeftButton, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.translating << c.touch << int(c.button));
        TranslationEditMode = c.translating;
        TouchInputActive = c.touch;
        translated = nullptr;
        keyboards = 0;
        QTest::mousePress(under, c.button, {}, local);
        QTest::mouseRelease(under, c.button, {}, local);
        EXPECT_EQ(translated, c.opensTranslation ? combo : nullptr);
        EXPECT_EQ(keyboards, c.keyboards);
    }
    TranslationEditMode = false;
    SetEditControlTranslationHook(nullptr);
    VexlActiveHooks::AlphaKeysExecute = nullptr;
}

// ---- radio group

TEST_F(DBControlsTest, RadioGroupValuesFollowTheField)
{
    auto *group = make<TVexlDBActiveRadioGroup>("RgActiv", "ACTIV");
    group->resize(200, 60);
    group->SetItems({"Da", "Nu", "Poate"});
    // The values go with the items by position. The empty one falls back on its caption, so the
    // second item stands for "Nu".
    group->SetValues({"D", "", "3"});
    EXPECT_EQ(group->Prefix, "VXL_RadioGroup");
    EXPECT_EQ(group->ItemValue(1), "Nu"); // an empty value is the caption
    // The number is matched with the value "3", not with a position: 3 finds the third button,
    // while RadioByIndex(3) is past the end and gives null.
    EXPECT_EQ(group->RadioByValue(3), group->Buttons()[2]);
    EXPECT_EQ(group->RadioByValue(7), nullptr);
    EXPECT_EQ(group->RadioByIndex(3), nullptr);
    EXPECT_EQ(group->RadioByIndex(-1), nullptr);
    // ACTIV is still null and matches no item.
    EXPECT_EQ(group->ItemIndex(), -1);

    table->Edit();
    table->FieldByName("ACTIV")->SetAsString("Nu");
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(group->Value(), "Nu");
    table->Post();

    int changes = 0;
    group->OnChange = [&] { ++changes; };
    // The click itself brings the table into edit mode and stores the value "D", not the caption
    // "Da".
    group->Buttons()[0]->click();
    EXPECT_EQ(table->State(), TDataSetState::dsEdit);
    EXPECT_EQ(table->FieldByName("ACTIV")->AsString(), "D");
    EXPECT_EQ(changes, 1);
    table->Post();
    // New values re-select the item of the same field value without a change event.
    group->SetValues({"X", "D", "3"});
    // The field still holds "D", which now belongs to the second item. The selection moves because
    // the meaning of the items changed, not the data.
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(changes, 1);
    group->SetValues({"D", "", "3"});
    EXPECT_EQ(group->ItemIndex(), 0);

    table->ReadOnly = true; // no edit: the click is refused
    group->Buttons()[2]->click();
    // The clicked button does not stay checked: the selection goes back to the item of the field's
    // value.
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_EQ(table->FieldByName("ACTIV")->AsString(), "D");
    table->ReadOnly = false;

    // A group that goes while one of its buttons has the focus leaves quietly.
    auto *other = new QLineEdit(form.get());
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // A focused child is the hard case for the deletion, because Qt moves the focus while the
    // group is being destroyed.
    group->Buttons()[1]->setFocus();
    ASSERT_TRUE(group->Buttons()[1]->hasFocus());
    delete group;
    EXPECT_TRUE(other->isVisible());
}

// Leaving a radio group is the focus going to another control of its form. A value the field
// refuses is told when it is clicked and again when the user tabs away, never because the user
// merely clicked another window.
TEST_F(DBControlsTest, AnotherWindowTakingTheActivationIsNotLeavingTheRadioGroup)
{
    auto *group = make<TVexlDBActiveRadioGroup>("RgCod", "COD");
    group->setGeometry(10, 10, 200, 60);
    group->SetItems({"Unu", "Doi"});
    // COD is an integer field, so "1" can be stored and "doi" cannot. Clicking the second item
    // therefore produces the refusal this test needs.
    group->SetValues({"1", "doi"});
    auto *name = make<TVexlDBActiveEdit>("EdNume", "NUME");
    name->setGeometry(10, 90, 120, 24);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    TVexlGroupButton *doi = group->Buttons()[1];
    const QPoint at = doi->mapToGlobal(doi->rect().center());
    QWidget *under = QApplication::widgetAt(at);
    ASSERT_EQ(under, doi);
    QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(at));
    ASSERT_EQ(QApplication::focusWidget(), doi);
    ASSERT_EQ(messages.size(), 1) << "the refused value is told on the click";

    QWidget other;
    ASSERT_NO_FATAL_FAILURE(activateAnotherWindow(other));
    // Still the one message from the click: losing the activation did not try the update again.
    EXPECT_EQ(messages.size(), 1) << messages.join('|').toStdString();

    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_EQ(QApplication::focusWidget(), doi);
    // Here the focus does go to another control of the form, so the group tries the update, which
    // fails a second time and pulls the focus back.
    name->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(messages.size(), 2) << "leaving for another control updates the record";
    EXPECT_EQ(QApplication::focusWidget(), doi) << "the refused update keeps the focus in the group";
    // Drops the refused change so that the form is not torn down with the record still in edit
    // mode.
    table->Cancel();
}

// ---- check box

TEST_F(DBControlsTest, CheckBoxReadsAlternativesAndWritesTheFirst)
{
    auto *box = make<TVexlDBActiveCheckBox>("CbActiv", "ACTIV");
    // Alternatives are separated by semicolons and compared without regard to case: "y" and "da"
    // both check the box. A value in neither list, or null, leaves it grayed.
    box->SetValueChecked("Y;DA");
    box->SetValueUnchecked("N;NU");
    struct Case {
        QVariant value;
        TCheckBoxState state;
    };
    const Case cases[] = {{"y", cbChecked}, {"da", cbChecked}, {"Nu", cbUnchecked}, {"x", cbGrayed}, {QVariant(), cbGrayed}};
    // Fields can be set directly only in edit mode. The box follows each assignment at once,
    // without a Post.
    table->Edit();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        table->FieldByName("ACTIV")->SetValue(c.value);
        EXPECT_EQ(box->State(), c.state);
    }
    table->FieldByName("ACTIV")->SetAsString("N");
    table->Post();
    // Toggling writes the first alternative of each list, "Y" from "Y;DA" and "N" from "N;NU".
    box->Toggle();
    EXPECT_EQ(table->FieldByName("ACTIV")->AsString(), "Y");
    box->Toggle();
    EXPECT_EQ(table->FieldByName("ACTIV")->AsString(), "N");
    box->SetValueUnchecked("F");
    EXPECT_EQ(box->State(), cbGrayed); // "N" is neither

    auto *flag = make<TVexlDBActiveCheckBox>("CbBifat", "BIFAT");
    EXPECT_EQ(flag->State(), cbGrayed); // null
    // From the grayed state the first toggle goes to checked, so a null boolean becomes true.
    flag->Toggle();
    EXPECT_EQ(flag->State(), cbChecked);
    EXPECT_TRUE(table->FieldByName("BIFAT")->AsBoolean());
    table->Post();

    table->ReadOnly = true;
    flag->Toggle();
    EXPECT_EQ(flag->State(), cbChecked);
    table->ReadOnly = false;

    // Copies for grid rows follow the field, not the box.
    flag->resize(120, 18);
    // Paints into a new white image of fixed size each time, so that two copies can be compared
    // pixel by pixel.
    const auto copyOf = [&] {
        QImage img(120, 18, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        flag->PaintCopy(p, img.rect());
        return img;
    };
    const QImage checked = copyOf();
    table->Edit();
    table->FieldByName("BIFAT")->SetValue(false);
    const QImage unchecked = copyOf();
    EXPECT_NE(checked, unchecked);
    table->FieldByName("BIFAT")->SetValue(true);
    EXPECT_EQ(copyOf(), checked);
}

// A double click on the data-aware box, as the window system sends it, is one click: the field is
// written once, with the toggled value, and AfterChange fires once.
TEST_F(DBControlsTest, ADoubleClickOnTheCheckBoxWritesItsFieldOnce)
{
    auto *box = make<TVexlDBActiveCheckBox>("CbActiv", "ACTIV");
    box->SetValueChecked("Y");
    box->SetValueUnchecked("N");
    box->setGeometry(10, 10, 97, 18);
    table->Edit();
    table->FieldByName("ACTIV")->SetAsString("N");
    table->Post();
    int changes = 0;
    box->AfterChange = [&] { ++changes; };
    int writes = 0;
    // Counts the notifications for ACTIV and lets those for other fields pass. The form is the
    // context object, so the connection ends with it at the latest.
    QObject::connect(source, &TVexlDataSource::DataChange, form.get(), [&](TVexlField *f) {
        writes += f == table->FieldByName("ACTIV") ? 1 : 0;
    });
    const auto writesOfTheField = [&] { return writes; };
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    ASSERT_EQ(ClickAt(box, box->rect().center()), box);
    EXPECT_EQ(table->FieldByName("ACTIV")->AsString(), "Y");
    // One write may notify more than once, so the number for a single click is measured here and
    // used as the yardstick for the double click.
    const int oneClick = writesOfTheField();
    ASSERT_GT(oneClick, 0);
    EXPECT_EQ(changes, 1);

    writes = 0;
    ASSERT_EQ(DoubleClickAt(box, box->rect().center()), box);
    // From "Y" one toggle gives "N". Two toggles would end at "Y" again, so the value alone
    // already shows whether the second press counted.
    EXPECT_EQ(table->FieldByName("ACTIV")->AsString(), "N");
    EXPECT_EQ(box->State(), cbUnchecked);
    EXPECT_EQ(writesOfTheField(), oneClick);
    EXPECT_EQ(changes, 2);
}

// A double click on the data-aware edit or memo runs its click (and with it the touch keyboard rule)
// once: the double click's release ends no press.
TEST_F(DBControlsTest, ADoubleClickOnTheEditOrMemoClicksOnce)
{
    auto *edit = make<TVexlDBActiveEdit>("EdNume", "NUME");
    edit->setGeometry(10, 10, 150, 20);
    auto *memo = make<TVexlDBActiveMemo>("MeNume", "NUME");
    memo->setGeometry(10, 40, 150, 60);
    int editClicks = 0, memoClicks = 0;
    edit->OnClick = [&] { ++editClicks; };
    memo->OnClick = [&] { ++memoClicks; };
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    struct Case {
        QWidget *control;
        QWidget *under;
        // The widget that must receive the mouse differs: the edit takes it itself, while the memo
        // takes it through its viewport.
        int *clicks;
    } cases[] = {{edit, edit, &editClicks}, {memo, memo->viewport(), &memoClicks}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        ASSERT_EQ(DoubleClickAt(c.control, QPoint(20, 8)), c.under);
        EXPECT_EQ(*c.clicks, 1);
    }
    // The clicks changed nothing in the record, although both controls are bound to the same
    // field.
    EXPECT_EQ(table->FieldByName("NUME")->AsString(), "Ion");
}

// ---- buttons

TEST_F(DBControlsTest, DataButtonsFollowTheEditState)
{
    auto *save = new TVexlDBGlassButton(form.get());
    auto *browse = new TVexlDBTouchButton(form.get());
    EXPECT_EQ(browse->Prefix, "VXL_DBButt");
    EXPECT_TRUE(save->IsColorButton);
    EXPECT_TRUE(browse->IsColorButton);

    auto *empty = new TVexlDataSource(form.get());
    save->SetDataSource(empty);
    EXPECT_FALSE(save->isEnabled()); // no data set
    // Enabled by hand, so that the next check can tell "left alone" from "disabled by the link".
    save->setEnabled(true);
    table->Close();
    save->SetDataSource(source);
    EXPECT_TRUE(save->isEnabled()); // a closed data set keeps the state
    table->Open();
    // Opening puts the table in browse state, and a button without inversion is enabled while the
    // record is being edited.
    EXPECT_FALSE(save->isEnabled());

    // Inversion is set before the link, so the first state the button takes is already the
    // inverted one: enabled while browsing, disabled while editing.
    browse->SetInvertDSState(true);
    browse->SetDataSource(source);
    EXPECT_TRUE(browse->isEnabled());
    table->Edit();
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(browse->isEnabled());
    // Inverting again waits for the next state change.
    browse->SetInvertDSState(false);
    EXPECT_FALSE(browse->isEnabled());
    // Post returns to browse state, where the button, no longer inverted, is disabled. The Edit
    // after it enables it again.
    table->Post();
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(browse->isEnabled());
    table->Edit();
    EXPECT_TRUE(browse->isEnabled());
}

TEST_F(DBControlsTest, PlaybackClickColoursThePanel)
{
    // Declared after the fixture's form and destroyed before it, so the panel leaves its parent's
    // child list in time and is not deleted twice.
    QWidget panel(form.get());
    QStringList steps;
    VexlPlaybackHooks::PlaybackPanel = [&](QWidget *f) { return f == form.get() ? &panel : nullptr; };
    VexlPlaybackHooks::PaintPanelData = [&](QWidget *, TColor c) { steps << QString::number(c, 16); };
    VexlPlaybackHooks::ActivatePanelNext = [&](QWidget *) { steps << "next"; };

    auto *nice = new TVexlDBNiceButton(form.get());
    TColor during = 0;
    nice->OnClick = [&] {
        steps << "click";
        // The colour is read inside the handler because the button has another one by the time
        // Click returns.
        during = nice->Color();
    };
    nice->Click();
    // The order matters: the panel gets its busy colour before the handler runs, the done colour
    // after it, and only then is the next panel activated.
    EXPECT_EQ(steps, QStringList({"c9dfe4", "click", "80c27c", "next"}));
    EXPECT_EQ(during, PlaybackBusyColor);
    EXPECT_EQ(nice->Color(), PlaybackDoneColor);

    steps.clear();
    auto *plain = new TVexlDBButton(form.get());
    plain->OnClick = [&] { throw VexlException("esec"); };
    // The exception passes through Click to the caller, yet the panel still gets its second
    // colour. The missing "next" keeps the playback from moving on after a failure.
    EXPECT_THROW(plain->Click(), VexlException);
    EXPECT_EQ(steps, QStringList({"c9dfe4", "80c27c"})); // also after a failure, no next button
    EXPECT_EQ(plain->Color(), PlaybackBusyColor);         // the plain button keeps the first colour

    steps.clear();
    // With no panel to be found, the click runs as an ordinary one, even though the painting and
    // activation hooks are still set.
    VexlPlaybackHooks::PlaybackPanel = nullptr;
    nice->Click();
    EXPECT_EQ(steps, QStringList({"click"}));
}

} // namespace
