#pragma once
// What the keyboard tests share: a program folder per test, fresh keyboards, and steps that run
// inside the keyboard's modal loop.
#include "Globals.h"
#include "MessageDialog.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "TestTrace.h"
#include "TextModules.h"
#include "VexlAlphaKeys.h"
#include "VexlButtons.h"
#include "VexlDBAlphaKeys.h"
#include "VexlPanels.h"

#include <QApplication>
#include <QTimer>
#include <functional>

class KeysTest : public ProgramFolderTest, protected MessageRecorder {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateTextModules();
        TouchInputActive = false;
        TestMode = false;
        GuiApplication = true;
        SetTraceSink(&trace);
        RecordMessages();
    }
    void TearDown() override
    {
        FreeOnScreenKeyboards();
        FreeDBOnScreenKeyboards();
        StopRecordingMessages();
        SetTraceSink(nullptr);
        TouchInputActive = false;
        GuiApplication = false;
        ProgramFolderTest::TearDown();
    }

    // Runs the step once the modal loop that starts next is running.
    static void whenShown(std::function<void()> step) { QTimer::singleShot(0, qApp, std::move(step)); }
    static void press(TFrmAlphaKeys *form, const char *name)
    {
        TVexlGlassButton *key = form->Key(QLatin1String(name));
        ASSERT_NE(key, nullptr) << name;
        key->Click();
    }
    // Presses the keys of the letters and digits of a text on the full keyboard.
    static void type(TFrmAlphaKeys *form, const QString &text)
    {
        for (QChar c : text) {
            const QString name = QStringLiteral("b") + c.toLower();
            TVexlGlassButton *key = form->Key(name);
            ASSERT_NE(key, nullptr) << name.toStdString();
            key->Click();
        }
    }

    TraceRecorder trace;
};
