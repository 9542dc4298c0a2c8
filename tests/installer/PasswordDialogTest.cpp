/*
 * Drives the password dialog directly, calling its click handlers and sending key events, then
 * checks its fields, result and messages. The fixture turns on GUI mode and message recording
 * around each test, so what the dialog says lands in lists that the tests read afterwards. One
 * test follows display, filtering and a generated password; the other follows how a simple
 * password is accepted only after repeated confirmation.
 */
#include "FrmPasswConfirm.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "TextModules.h"
#include "VexlButtons.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

class PasswordDialogTest : public ProgramFolderTest, protected MessageRecorder {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateTextModules();
        GuiApplication = true;
        RecordMessages();
    }
    void TearDown() override
    {
        // Undoes the set-up in reverse order, so that its globals do not leak into later tests.
        StopRecordingMessages();
        GuiApplication = false;
        FreeTextModules();
        ProgramFolderTest::TearDown();
    }
};

TEST_F(PasswordDialogTest, ShowsRulesFiltersTypingAndAcceptsAComplexPassword)
{
    TFrmPasswConfirm dialog(nullptr, false, nullptr);
    dialog.SetPassword("Prop0sed#1A");
    dialog.show();
    EXPECT_EQ(dialog.oEdPass1->text(), "Prop0sed#1A");
    EXPECT_FALSE(dialog.pOldPass->isVisible());
    EXPECT_TRUE(dialog.Memo1->toPlainText().contains("intre 8 si 30 de caractere"));
    EXPECT_EQ(dialog.oEdPass1->echoMode(), QLineEdit::Password);
    for (QLineEdit *edit : {dialog.oEdPassO, dialog.oEdPass1, dialog.oEdPass2}) {
        edit->setText("Ab#1");
        EXPECT_EQ(edit->displayText(), "****") << edit->objectName().toStdString(); // hidden as "*"
    }
    dialog.oEdPass1->setText("Prop0sed#1A");
    dialog.Ascuns->setChecked(false);
    EXPECT_EQ(dialog.oEdPass1->echoMode(), QLineEdit::Normal);

    dialog.oEdPass1->clear();
    QTest::keyClicks(dialog.oEdPass1, "Ab 1");
    EXPECT_EQ(dialog.oEdPass1->text(), "Ab1"); // the blank was dropped
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].caption, "[   ]"); // "[ ", the blank, " ]"
    EXPECT_EQ(shown[0].text, "Caracter invalid!");

    // Fills both fields with the same generated password, which is why a single OkClick is enough
    // below.
    dialog.RandomClick();
    const QString generated = dialog.oEdPass1->text();
    EXPECT_EQ(generated.size(), 15);
    EXPECT_EQ(dialog.oEdPass2->text(), generated);
    dialog.OkClick();
    EXPECT_EQ(dialog.result(), int(mrOk));
    EXPECT_EQ(dialog.GetPasswword(), generated);
}

TEST_F(PasswordDialogTest, SimplePasswordNeedsThreeOksAndEditingRestartsTheCount)
{
    TFrmPasswConfirm dialog(nullptr, true, nullptr);
    dialog.show();
    EXPECT_TRUE(dialog.pOldPass->isVisible());
    dialog.oEdPass1->setText("simplu");
    dialog.oEdPass2->setText("simplu");
    dialog.OkClick();
    dialog.OkClick();
    EXPECT_EQ(dialog.result(), 0); // still open
    // The "x" is typed and erased at the end, so both fields read "simplu" again: the edit itself
    // restarts the count, not a different value.
    QTest::keyClick(dialog.oEdPass2, Qt::Key_End);
    QTest::keyClicks(dialog.oEdPass2, "x");
    QTest::keyClick(dialog.oEdPass2, Qt::Key_Backspace); // an edit restarts the count
    dialog.OkClick();
    dialog.OkClick();
    EXPECT_EQ(dialog.result(), 0);
    dialog.OkClick();
    EXPECT_EQ(dialog.result(), int(mrOk));
    EXPECT_EQ(dialog.GetPasswword(), "simplu");
    // Five OKs give five complaints, 2 before the edit and 3 after it, the accepting one included.
    EXPECT_EQ(messages.filter("Parola nu respecta criteriile de complexitate").size(), 5);
}
