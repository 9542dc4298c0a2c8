// The test-script lines: key notation, form lines, object paths and object lines.
#include "Recorder.h"
#include "RecorderSupport.h"

#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// One row of the key table: a platform key code, the set of shift marks held with it, and the
// exact text the append must add.
struct KeyCase {
    int key;
    TRecorderShift shift;
    const char *expected;
};

class RecorderLines : public RecorderFixture {
protected:
    // Builds FrmFact > P1 > EdCod, so a full object path has to pass through the panel between the
    // form and the edit. The base set-up runs first. The panel and the edit belong to the form
    // through their Qt parents, and the form is a plain member, so the raw pointers need no
    // delete.
    void SetUp() override
    {
        RecorderFixture::SetUp();
        form.setObjectName(QStringLiteral("FrmFact"));
        panel = new QWidget(&form);
        panel->setObjectName(QStringLiteral("P1"));
        edit = new QLineEdit(panel);
        edit->setObjectName(QStringLiteral("EdCod"));
    }
    QWidget form;
    QWidget *panel = nullptr;
    QLineEdit *edit = nullptr;
};

} // namespace

TEST(RecorderKeys, NamesAndMarksInTheirOrder)
{
    // The marks come out as ~ for Alt, ! for Shift and ^ for Ctrl, in that order, however the
    // flags are combined: the first row lists Ctrl first and still expects ~!^ before the key
    // name.
    const KeyCase cases[] = {
        {13, rsCtrl | rsShift | rsAlt, "~!^[Enter]"},
        {65, rsCtrl, "^"}, // a key without a name leaves only its mark
        {112, 0, "[F1]"},
        {121, 0, "[F10]"},
        {122, 0, ""}, // F11 has no name
        {8, 0, "[BS]"},
        {9, rsShift, "![Tab]"},
        {27, 0, "[Esc]"},
        {33, 0, "[PageUp]"},
        {40, rsAlt, "~[Down]"},
        {45, 0, "[Ins]"},
        {46, 0, "[Del]"},
    };
    // The appends depend on this global flag; the last part of the test shows that they leave the
    // text alone while it is false.
    ScriptRecording = true;
    for (const KeyCase &c : cases) {
        // The starting "x" proves that the call adds to the line and does not replace it. Key 13
        // with all three shifts turns "x" into "x~!^[Enter]".
        QString line = QStringLiteral("x");
        AppendRecordedKey(c.key, c.shift, line);
        EXPECT_EQ(line, QStringLiteral("x") + QString::fromLatin1(c.expected)) << c.key;
    }
    QString chars;
    // A character takes its marks in front, as a key does, but is written bare, without brackets.
    // The second character has no shift, so the two calls together give "!^ab".
    AppendRecordedChar(QLatin1Char('a'), rsShift | rsCtrl, chars);
    AppendRecordedChar(QLatin1Char('b'), 0, chars);
    EXPECT_EQ(chars, QStringLiteral("!^ab"));

    ScriptRecording = false;
    QString untouched = QStringLiteral("keep");
    AppendRecordedKey(13, rsCtrl, untouched);
    AppendRecordedChar(QLatin1Char('z'), 0, untouched);
    EXPECT_EQ(untouched, QStringLiteral("keep"));
}

TEST(RecorderKeys, QtKeysReachTheirPlatformCodes)
{
    EXPECT_EQ(VirtualKeyOfQtKey(Qt::Key_Return), 13);
    EXPECT_EQ(VirtualKeyOfQtKey(Qt::Key_Enter), 13);
    EXPECT_EQ(VirtualKeyOfQtKey(Qt::Key_F1), 112);
    EXPECT_EQ(VirtualKeyOfQtKey(Qt::Key_F10), 121);
    EXPECT_EQ(VirtualKeyOfQtKey(Qt::Key_Delete), 46);
    // A letter has no code in this mapping and gives 0, although the platform code 65 appears in
    // the table of the test above.
    EXPECT_EQ(VirtualKeyOfQtKey(Qt::Key_A), 0);
    ScriptRecording = true;
    QString line;
    // The Qt modifiers go through the same marks: Ctrl with Shift gives "!^", whichever is named
    // first.
    AppendRecordedQtKey(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, line);
    EXPECT_EQ(line, QStringLiteral("!^[Enter]"));
    ScriptRecording = false;
}

TEST_F(RecorderLines, FormLineAndObjectPathOfANestedControl)
{
    QString line;
    // The line ends right after an opening quote, because the caller goes on with the control's
    // name and the closing part of the call.
    RecordExecuteFormLine(edit, line);
    EXPECT_EQ(line, QStringLiteral("  ExecuteForm(Aliases.VXL.FrmFact,'"));
    EXPECT_EQ(RecordExecuteFormLineOfForm(&form), line) << "the form gives the line of its controls";
    EXPECT_EQ(RecorderObjectPath(edit), QStringLiteral("Aliases.VXL.FrmFact.P1.EdCod"));
    EXPECT_EQ(OwnerFormName(edit), QStringLiteral("FrmFact"));
    EXPECT_EQ(FindControlForm(edit), &form);
}

TEST_F(RecorderLines, FormInsideAFormAndTheServiceRoot)
{
    QWidget outer;
    outer.setObjectName(QStringLiteral("FrmMain"));
    // The Qt::Window flag makes the inner form a window of its own while it keeps its parent. The
    // alias must follow the parents, not stop at the first window, so both form names appear in
    // it.
    QWidget inner(&outer, Qt::Window);
    inner.setObjectName(QStringLiteral("FrmChild"));
    QLineEdit e(&inner);
    e.setObjectName(QStringLiteral("E1"));
    QString line;
    RecordExecuteFormLine(&e, line);
    EXPECT_EQ(line, QStringLiteral("  ExecuteForm(Aliases.VXL.FrmMain.FrmChild,'"));
    EXPECT_EQ(RecorderObjectPath(&e), QStringLiteral("Aliases.VXL.FrmMain.FrmChild.E1"));

    QWidget host; // outlives the service form it takes in below
    host.setObjectName(QStringLiteral("FrmHost"));
    QWidget service;
    service.setObjectName(QStringLiteral("servicemainform"));
    QLineEdit s(&service);
    s.setObjectName(QStringLiteral("E2"));
    // With no parent above it, a form of this name moves the alias from the VXL root to the
    // VexlService root.
    EXPECT_EQ(RecorderAlias(&s), QStringLiteral("Aliases.VexlService.servicemainform"));
    QString serviceLine;
    RecordExecuteFormLine(&s, serviceLine);
    EXPECT_EQ(serviceLine, QStringLiteral("  ExecuteForm(Aliases.VexlService.servicemainform,'"));
    // The object path takes the alias of the form's own parents, where the service root is not met.
    EXPECT_EQ(RecorderObjectPath(&s), QStringLiteral("Aliases.VXL.servicemainform.E2"));
    // A service form shown inside another is no longer the service root.
    service.setParent(&host, Qt::Window);
    EXPECT_EQ(RecorderObjectPath(&s), QStringLiteral("Aliases.VXL.FrmHost.servicemainform.E2"));
    service.setParent(nullptr);
}

TEST_F(RecorderLines, ObjectLinesInBothForms)
{
    QStringList list;
    // The last argument picks the form of the line: false gives a case branch with the name in
    // capitals, true gives a Log.Message call with the name as it stands.
    RecordObjectLine(edit, &list, false);
    RecordObjectLine(edit, &list, true);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0], QStringLiteral("      'EDCOD' :\t Obj := Aliases.VXL.FrmFact.P1.EdCod;   // QLineEdit"));
    EXPECT_EQ(list[1], QStringLiteral("Log.Message('***  EdCod Obj := Aliases.VXL.FrmFact.P1.EdCod;   // QLineEdit***  ');"));
    EXPECT_TRUE(memo.lines.isEmpty()) << "a list takes the lines instead of the memo";

    // Without a list the same line goes to the memo, so list[0] serves as the expected text.
    RecordObjectLine(edit, nullptr, false);
    EXPECT_EQ(memo.lines, QStringList{list[0]});

    QLineEdit unnamed(panel);
    RecordObjectLine(&unnamed, &list, false);
    EXPECT_EQ(list.size(), 2) << "a control without a name has no line";

    // The memo also acts as a switch: with none set, no line reaches the list that was passed in,
    // and the owner form's name comes back empty.
    RecorderMemo = nullptr;
    RecordObjectLine(edit, &list, false);
    EXPECT_EQ(list.size(), 2) << "nothing while no memo exists";
    EXPECT_TRUE(OwnerFormName(edit).isEmpty());
}

TEST_F(RecorderLines, GridTitleButtonsSpeakForTheGridsForm)
{
    QWidget button(panel);
    button.setObjectName(QStringLiteral("TitleBtn"));
    // The hook answers for the title button alone. For another control it returns null, and the
    // form is then found in the usual way, as the second call with the edit shows.
    SetRecorderGridTitleHook([&](const QObject *c) -> QWidget * { return c == &button ? &form : nullptr; });
    QString line;
    RecordExecuteFormLine(&button, line);
    EXPECT_EQ(line, QStringLiteral("  ExecuteForm(Aliases.VXL.FrmFact,'"));
    // The line still holds the text of the first call. Getting the same text again shows that the
    // call replaces the content and does not append to it.
    RecordExecuteFormLine(edit, line);
    EXPECT_EQ(line, QStringLiteral("  ExecuteForm(Aliases.VXL.FrmFact,'"));
    // The hook holds references to locals of this test, so it must be removed before they go out
    // of scope.
    SetRecorderGridTitleHook(nullptr);
}

TEST_F(RecorderLines, ControlWithoutAFormHasNoFormName)
{
    QWidget parentless;
    QLineEdit orphan(&parentless);
    parentless.setObjectName(QStringLiteral("Top"));
    EXPECT_EQ(OwnerFormName(&orphan), QStringLiteral("Top")) << "its top window is its form";
    QLineEdit alone;
    // A control with no parent is not taken for its own form, although Qt treats it as a top-level
    // window.
    EXPECT_EQ(FindControlForm(&alone), nullptr);
    EXPECT_TRUE(OwnerFormName(&alone).isEmpty());
}
