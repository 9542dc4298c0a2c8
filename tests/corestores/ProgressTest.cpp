#include "Progress.h"
#include "TestProgress.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(ProgressTest, WithoutAWindowNothingHappensAndStepsGoOn)
{
    SetProgressSink(nullptr);
    OpenProgress(nullptr, nullptr, nullptr, "x", true);
    SetProgress("m", 0, 3, " ");
    EXPECT_TRUE(StepProgress("a"));
    EXPECT_FALSE(ProgressWindowOpen());
    CloseProgress();
}

TEST(ProgressTest, CallsReachTheRegisteredWindow)
{
    FakeProgress fake;
    SetProgressSink(&fake);
    OpenProgress(nullptr, nullptr, nullptr, "Titlu", true);
    SetProgress("Mesaj", 0, 3, " ");
    EXPECT_TRUE(ProgressWindowOpen());
    EXPECT_TRUE(StepProgress("a"));
    fake.cancelled = true;
    EXPECT_FALSE(StepProgress("b"));
    CloseProgress();
    EXPECT_FALSE(ProgressWindowOpen());
    SetProgressSink(nullptr);
    EXPECT_EQ(fake.calls, QStringList({"open Titlu cancel", "set Mesaj 0..3 [ ]", "step a", "step b", "close"}));
}
