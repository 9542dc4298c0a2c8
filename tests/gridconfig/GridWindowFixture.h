#pragma once
// Windows of the grid under test: their own program and configuration folders, the text modules and
// pictures, and message dialogs answered unseen.
#include "TestFolders.h"
#include "TestMessages.h"
#include "TextModules.h"
#include "VexlImageSource.h"

class GridWindowTest : public ProgramFolderTest, protected MessageRecorder {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateTextModules();
        CreateImageLibrary();
        RecordMessages();
    }
    void TearDown() override
    {
        StopRecordingMessages();
        ProgramFolderTest::TearDown();
    }
};
