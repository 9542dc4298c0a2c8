// The designer's small dialogs driven as a person would: the reordering check list by real mouse
// drags on its list, the alignment chooser by clicks on its panels, the field text editor by keys.
#include "TestScreenshots.h"
#include "ActionsTestSupport.h"

#include "ColorNumbers.h"
#include "DataSet.h"
#include "DesignAlign.h"
#include "DesignDialogs.h"
#include "VexlButtons.h"
#include "VexlColors.h"
#include "VexlPanels.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

using namespace msgtest;

namespace {

// A mouse event with the buttons held, straight to the widget (a drag needs them on every move).
void mouse(QWidget *w, QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    // Position is given twice: in the widget's own coordinates and on the screen. `button` is the
    // one that changed, `held` the ones down afterwards, so a move passes NoButton with the left
    // button held, and a release passes the left button with none held.
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Drags row `from` to the middle of row `to` of the list.
void dragRow(QListWidget *list, int from, int to)
{
    // The events go to the viewport, since visualItemRect gives its rectangles in the viewport's
    // coordinates.
    QWidget *vp = list->viewport();
    // Both centres are taken before the press, so a list that reorders its rows during the drag
    // cannot shift the point of release.
    const QPoint start = list->visualItemRect(list->item(from)).center();
    const QPoint end = list->visualItemRect(list->item(to)).center();
    mouse(vp, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // A short step of 8 pixels towards the target comes first, up or down as the target lies, so
    // the list sees the drag begin near its row before the jump to the end point.
    mouse(vp, QEvent::MouseMove, start + QPoint(0, end.y() > start.y() ? 8 : -8), Qt::NoButton, Qt::LeftButton);
    mouse(vp, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    mouse(vp, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
}

// The list from top to bottom as text, with "+" for a checked row and "-" for any other, so order
// and checks are compared in one go: A checked above B unchecked gives {"A+", "B-"}.
QStringList rows(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QStringLiteral("-"));
    return out;
}

} // namespace

// Adds nothing to ActionsGuiTest but a suite name of its own; gtest wants every test of a suite to
// use the same fixture class.
class DesignDialogsTest : public ActionsGuiTest {};

// Each case opens the dialog on the same four items, acts on its list, reads the rows and closes
// it. The answer holds the checked items only, in the order of the list and joined by ";".
TEST_F(DesignDialogsTest, ChooseAndOrderItemsDragsKeepTheirCheck)
{
    struct Case {
        // `result` picks the button that closes the dialog, `answer` is what ChooseAndOrderItems
        // returns, and `chosen` is the text it leaves in its last argument.
        const char *what;
        std::function<void(TESelAndMove *)> act;
        int result;
        QStringList shown;  // the list when the dialog closes
        bool answer;
        QString chosen;
    };
    // Checked and unchecked items alternate, so a check that stayed at its row instead of moving
    // with its item would show.
    const QList<TChooseItem> items = {{"A", true}, {"B", false}, {"C", true}, {"D", false}};
    const std::vector<Case> cases = {
        {"last onto first keeps its check", [](TESelAndMove *d) { dragRow(d->ListaOptiuni, 3, 0); }, mrOk,
         {"D-", "A+", "B-", "C+"}, true, "A;C"},
        {"a checked item dragged down", [](TESelAndMove *d) { dragRow(d->ListaOptiuni, 0, 2); }, mrOk,
         {"B-", "C+", "A+", "D-"}, true, "C;A"},
        {"two drags in a row", [](TESelAndMove *d) {
             // Row 2 onto row 0 turns A B C D into C A B D; the next drag takes D from row 3 to
             // row 1, giving C D A B. The second pair of indexes counts on the first drag being
             // done.
             dragRow(d->ListaOptiuni, 2, 0);
             dragRow(d->ListaOptiuni, 3, 1);
         }, mrOk, {"C+", "D-", "A+", "B-"}, true, "C;A"},
        {"Toate off: OK with nothing checked", [](TESelAndMove *d) { d->CToate->click(); d->CToate->click(); }, mrOk,
         {"A-", "B-", "C-", "D-"}, true, ""},
        {"Toate on", [](TESelAndMove *d) { d->CToate->click(); }, mrOk, {"A+", "B+", "C+", "D+"}, true, "A;B;C;D"},
        {"a click on the check toggles, no drag", [](TESelAndMove *d) {
             // Row 1 is B, unchecked at the start, so one click adds it to the answer and the
             // order stays as it was.
             QListWidget *l = d->ListaOptiuni;
             const QRect r = l->visualItemRect(l->item(1));
             // the check indicator sits at the row's left
             QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
         }, mrOk, {"A+", "B+", "C+", "D-"}, true, "A;B;C"},
        {"cancel after a drag", [](TESelAndMove *d) { dragRow(d->ListaOptiuni, 3, 0); }, mrCancel,
         {"D-", "A+", "B-", "C+"}, false, ""},
        {"let go below the list: nothing moves", [](TESelAndMove *d) {
             // dragRow can only end on a row, so this drag is sent by hand: it starts on B and is
             // let go 30 pixels below the viewport. The order expected at the end comes from the
             // later drag of A alone, so a B that had moved would break it.
             QListWidget *l = d->ListaOptiuni;
             QWidget *vp = l->viewport();
             const QPoint start = l->visualItemRect(l->item(1)).center();
             const QPoint outside(start.x(), vp->height() + 30);
             mouse(vp, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
             mouse(vp, QEvent::MouseMove, start + QPoint(0, 8), Qt::NoButton, Qt::LeftButton);
             mouse(vp, QEvent::MouseMove, outside, Qt::NoButton, Qt::LeftButton);
             mouse(vp, QEvent::MouseButtonRelease, outside, Qt::LeftButton, Qt::NoButton);
             // the list takes a drag again afterwards
             dragRow(l, 0, 3);
         }, mrOk, {"B-", "C+", "D-", "A+"}, true, "C;A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SafetyNet();
        QStringList shown;
        // Set before the call below, which returns only once the dialog is closed; everything that
        // needs the open dialog is done in here. A failed ASSERT leaves just this callback, not
        // the test.
        WhenModal([&](QWidget *w) {
            auto *d = qobject_cast<TESelAndMove *>(w);
            ASSERT_TRUE(d);
            // ESelAndMove points to the dialog while it is open and is null again after the call,
            // as checked at the end of the case.
            EXPECT_EQ(ESelAndMove.data(), d);
            EXPECT_EQ(d->Caption(), "Campuri afisate");
            c.act(d);
            // Read before the button is clicked, because the dialog is gone when the call returns.
            shown = rows(d->ListaOptiuni);
            if (c.result == mrOk)
                d->btOK->click();
            else
                d->BRefacere->click();
        });
        // An old value that must not survive: the cancelled case expects an empty text here, not
        // "vechi".
        QString result = "vechi";
        EXPECT_EQ(ChooseAndOrderItems(items, "Campuri afisate", result), c.answer);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(result, c.chosen);
        EXPECT_TRUE(ESelAndMove.isNull());
    }
}

TEST_F(DesignDialogsTest, ChooseAndOrderItemsScreenshot)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    SafetyNet();
    WhenModal([](QWidget *w) {
        w->show();
        EXPECT_TRUE(w->grab().save(ScreenshotDir() + "/choose_and_order.png"));
        static_cast<QDialog *>(w)->done(mrCancel);
    });
    QString result;
    ChooseAndOrderItems({{"Cod", true}, {"Denumire", true}, {"Oras", false}}, "Coloane lookup", result);
}

TEST_F(DesignDialogsTest, AlignDialogMarksAndConfirms)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    struct Case {
        int start;
        // The object name by which the panel is looked up in the dialog, so it must match exactly.
        const char *click; // panel clicked, nullptr for none
        bool ok;
        bool answer;
        int value;
    };
    // With OK the clicked panel's alignment comes back, or the start value if none was clicked.
    // With BRenunt the answer is false and the start value stands: dalTop with a click on Panel7
    // is still dalTop.
    const std::vector<Case> cases = {
        {dalClient, nullptr, true, true, dalClient}, {dalClient, "Panel1", true, true, dalTop},
        {dalTop, "Panel7", false, false, dalTop},    {dalNone, "Panel6", true, true, dalRight},
        {dalBottom, "PNone", true, true, dalNone},   {dalLeft, "Panel4", true, true, dalBottom},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " click " << (c.click ? c.click : "-"));
        SafetyNet();
        WhenModal([&](QWidget *w) {
            auto *d = qobject_cast<TEInputAlign *>(w);
            ASSERT_TRUE(d);
            // The start value is the only white panel.
            const std::vector<TVexlPanel *> panels = {d->PNone, d->Panel1, d->Panel4, d->Panel7, d->Panel6, d->Panel5};
            for (TVexlPanel *p : panels)
                EXPECT_EQ(p->Color(), p == d->PanelOf(c.start) ? clWhite : clSilver) << p->objectName().toStdString();
            if (c.click) {
                auto *p = d->findChild<TVexlPanel *>(c.click);
                QTest::mouseClick(p, Qt::LeftButton, {}, p->rect().center());
                // The mark moves at the click itself, before any button closes the dialog, and the
                // panel marked before turns silver again.
                for (TVexlPanel *q : panels)
                    EXPECT_EQ(q->Color(), q == p ? clWhite : clSilver) << q->objectName().toStdString();
            }
            // One picture is enough, so only the case without a click takes it.
            if (c.start == dalClient && !c.click) {
                w->show();
                EXPECT_TRUE(w->grab().save(ScreenshotDir() + "/align_dialog.png"));
            }
            (c.ok ? d->BOk : d->BRenunt)->click();
        });
        int value = c.start;
        EXPECT_EQ(ExecuteAlignDialog(nullptr, value), c.answer);
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(DesignDialogsTest, AlignDialogStandsUnderItsAnchor)
{
    QWidget host;
    host.setGeometry(100, 80, 300, 200);
    auto *anchor = new QWidget(&host);
    anchor->setGeometry(20, 30, 200, 24);
    host.show();
    SafetyNet();
    QRect anchorOnScreen, placed;
    WhenModal([&](QWidget *w) {
        // Measured while the dialog is open, so both rectangles are in screen coordinates at the
        // same moment.
        anchorOnScreen = QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
        placed = w->geometry();
        static_cast<QDialog *>(w)->done(mrCancel);
    });
    int value = dalTop;
    EXPECT_FALSE(ExecuteAlignDialog(anchor, value));
    // QRect::bottom() is the last row inside the rectangle, so +1 is the first row below it and 5
    // more is the gap. An anchor with its top at 110 and a height of 24 has its bottom at 133, and
    // the dialog starts at 139.
    EXPECT_EQ(placed.top(), anchorOnScreen.bottom() + 1 + 5);
    // Centred on the anchor; a dialog wider than it sticks out on both sides. With widths 200 and
    // 260 the offset is -30.
    EXPECT_EQ(placed.left(), anchorOnScreen.left() + (anchorOnScreen.width() - placed.width()) / 2);
}

// One posted record with a text field, and a label on a visible window that the editor is placed
// by. The label belongs to `host`, which deletes it.
class DesignDialogsFieldTextTest : public ActionsGuiTest {
protected:
    void SetUp() override
    {
        ActionsGuiTest::SetUp();
        table.FieldDefs = {{"ID", TFieldType::Integer}, {"TEXT", TFieldType::String, 200}};
        table.CreateDataSet();
        table.Append();
        table.Fields(0)->SetValue(1);
        table.Post();
        host.setGeometry(200, 300, 400, 200);
        anchor = new QLabel(&host);
        anchor->setGeometry(30, 50, 160, 22);
        host.show();
    }
    // Posts the value, so the table is out of edit when the editor opens and a later dsEdit can
    // only come from the editor.
    void setText(const QString &t)
    {
        table.Edit();
        table.Fields(1)->SetValue(t);
        table.Post();
    }
    TVexlMemTable table;
    QWidget host;
    QLabel *anchor = nullptr;
};

TEST_F(DesignDialogsFieldTextTest, PipesAreLineBreaksBothWays)
{
    struct Case {
        const char *what;
        QString stored;
        bool pipeLines;
        std::function<void(QPlainTextEdit *)> type;
        bool ok;
        QString shownAtStart;
        // What EditFieldText returns: the number of lines in the accepted text, or 0 after a
        // cancel.
        int lines;
        QString after;
    };
    // Puts the caret after the last character, so the typed keys follow "b" wherever the caret
    // stood at the opening.
    const auto end = [](QPlainTextEdit *m) { m->moveCursor(QTextCursor::End); };
    const std::vector<Case> cases = {
        {"a|b untouched", "a|b", true, [](QPlainTextEdit *) {}, true, "a\nb", 2, "a|b"},
        {"Enter refused with pipes", "a|b", true, [&](QPlainTextEdit *m) {
             // The refused Enter leaves no trace, so "c" lands right after "b": still two lines,
             // stored as "a|bc".
             end(m);
             QTest::keyClick(m, Qt::Key_Return);
             QTest::keyClicks(m, "c");
         }, true, "a\nb", 2, "a|bc"},
        {"Ctrl+Enter breaks with pipes", "a|b", true, [&](QPlainTextEdit *m) {
             end(m);
             QTest::keyClick(m, Qt::Key_Return, Qt::ControlModifier);
             QTest::keyClicks(m, "c");
         }, true, "a\nb", 3, "a|b|c"},
        {"Enter breaks without pipes", "a|b", false, [&](QPlainTextEdit *m) {
             // Without pipes the stored "a|b" is still shown as two lines, but OK writes real line
             // breaks, so the old pipe is gone from the field too.
             end(m);
             QTest::keyClick(m, Qt::Key_Return);
             QTest::keyClicks(m, "c");
         }, true, "a\nb", 3, "a\nb\nc"},
        {"cancel keeps the field", "x|y", true, [](QPlainTextEdit *m) { m->setPlainText("altceva"); }, false, "x\ny", 0, "x|y"},
        {"a pasted break becomes a pipe", "", true, [](QPlainTextEdit *m) { m->setPlainText("u\nv\nw"); }, true, "", 3, "u|v|w"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setText(c.stored);
        SafetyNet();
        QString shown;
        WhenModal([&](QWidget *w) {
            auto *d = qobject_cast<TEditMemo *>(w);
            ASSERT_TRUE(d);
            EXPECT_EQ(EditMemo.data(), d);
            shown = d->Memo->toPlainText();
            EXPECT_EQ(d->focusWidget(), d->Memo); // the focus it gets once the window is active
            c.type(d->Memo);
            (c.ok ? d->BOk : d->BRenunt)->click();
        });
        // A known text, so that a cancel which touched the label would be noticed.
        anchor->setText("vechi");
        EXPECT_EQ(EditFieldText(anchor, QFont(), table.Fields(1), c.pipeLines, "Text", false), c.lines);
        EXPECT_EQ(shown, c.shownAtStart);
        EXPECT_EQ(table.Fields(1)->AsString(), c.after);
        // OK leaves the record in edit with the new text, which the anchor shows; cancel leaves both.
        EXPECT_EQ(table.State() == TDataSetState::dsEdit, c.ok);
        // The label gets the text as stored, pipes included, not the lines seen in the editor.
        EXPECT_EQ(anchor->text(), c.ok ? c.after : QString("vechi"));
        // Closes the edit that OK left open, so the next case starts from a posted record.
        if (table.State() == TDataSetState::dsEdit)
            table.Post();
        EXPECT_TRUE(EditMemo.isNull());
    }
}

TEST_F(DesignDialogsFieldTextTest, StandsOverTheAnchorAndSkipsItWhenAsked)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    setText("text");
    table.Edit(); // already editing: stays so
    SafetyNet();
    QRect placed;
    TColor memoColor = 0;
    WhenModal([&](QWidget *w) {
        auto *d = qobject_cast<TEditMemo *>(w);
        placed = d->geometry();
        memoColor = FromQColor(d->Memo->palette().color(QPalette::Base));
        EXPECT_TRUE(d->grab().save(ScreenshotDir() + "/edit_field_text.png"));
        d->Memo->setPlainText("nou");
        d->BOk->click();
    });
    anchor->setText("eticheta");
    QFont font;
    font.setPointSize(14);
    // The last argument asks for the label to be left alone; the field still gets "nou", which is
    // one line.
    EXPECT_EQ(EditFieldText(anchor, font, table.Fields(1), true, "Text", true), 1);
    const QPoint anchorTop = host.mapToGlobal(anchor->pos());
    EXPECT_EQ(placed.left(), anchorTop.x());
    // The dialog stands above the label with one row of pixels free between them: for a label top
    // at 350 its bottom() is 348 and row 349 stays empty.
    EXPECT_EQ(placed.bottom() + 1, anchorTop.y() - 1);
    // The label is 160 wide, so the editor is 260, and with equal left edges all the extra width
    // lies to the right.
    EXPECT_EQ(placed.width(), anchor->width() + 100);
    EXPECT_EQ(memoColor, LightenColor(0xB3C0CA, 20));
    EXPECT_EQ(table.Fields(1)->AsString(), "nou");
    EXPECT_EQ(anchor->text(), "eticheta"); // skipped
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    table.Post();
}
