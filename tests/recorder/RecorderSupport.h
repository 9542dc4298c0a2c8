#pragma once
// What the recorder tests share: a memo that keeps its lines, and the hooks put back after each test.
#include "FormTemplates.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "ProgramFolder.h"
#include "RecorderHook.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "TextModules.h"
#include "WizardRecordsEditor.h"

#include <QStringList>

struct MemoLines : IVexlRecorderMemo {
    QStringList lines;
    void AddLine(const QString &line) override { lines << line; }
};

class RecorderFixture : public ProgramFolderTest, protected MessageRecorder {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateTextModules();
        RecorderMemo = &memo;
        ScriptRecording = false;
        GuiApplication = true;
        answerBy = [this](const ShownMessage &m) {
            autoCloseSeen << UnattendedDialogs.AutoCloseTenths;
            return m.type == mtConfirmation ? confirmAnswer : int(mrOk);
        };
        RecordMessages();
    }
    void TearDown() override
    {
        RecorderMemo = nullptr;
        ScriptRecording = false;
        TestMode = false;
        GenerateMode = false;
        GuiApplication = false;
        AccelFolderPrefix.clear();
        WizardHooks::MakeAccelPanel = nullptr;
        WizardHooks::ChooseFromList = nullptr;
        WizardHooks::RunRecordsEditor = nullptr;
        TVexlMemoEditFrm::ModalRunner = nullptr;
        StopRecordingMessages();
        ProgramFolderTest::TearDown();
    }

    MemoLines memo;
    QList<int> autoCloseSeen;
    int confirmAnswer = mrYes;
};
