#pragma once
// Shared by the tests of the designer's dialogs and of the form actions: a GUI world with the text
// modules and images, messages recorded; the recording-driver world of the data tests; and the forms whose class decides a document type.
#include "DbTestSupport.h"
#include "Globals.h"
#include "MessageTestSupport.h"
#include "TextModules.h"
#include "VexlEditForm.h"
#include "VexlImageSource.h"

#include <gtest/gtest.h>

class ActionsGuiTest : public ProgramFolderTest, protected MessageRecorder {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateTextModules();
        CreateImageLibrary();
        GuiApplication = true;
        RecordMessages();
    }
    void TearDown() override
    {
        StopRecordingMessages();
        GuiApplication = false;
        ProgramFolderTest::TearDown();
    }
};

// The extension editor and the point-of-sale form, known by their class names.
class TECfgEditor : public TVexlDBEditForm {
    Q_OBJECT
public:
    using TVexlDBEditForm::TVexlDBEditForm;
};

class TVPosXFrm : public TVexlDBEditForm {
    Q_OBJECT
public:
    using TVexlDBEditForm::TVexlDBEditForm;
};
