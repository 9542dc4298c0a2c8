#include "Progress.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {
class FakeProgress : public IProgressSink {
public:
    void Open(QWidget *, QWidget *, QWidget *, const QString &caption, bool cancel) override
    {
        open = true;
        calls << "open " + caption + (cancel ? " cancel" : "");
    }
    void Set(const QString &message, int min, int max, const QString &caption) override
    {
        calls << QString("set %1 %2..%3 [%4]").arg(message).arg(min).arg(max).arg(caption);
    }
    bool Step(const QString &message) override
    {
        calls << "step " + message;
        return !cancelled;
    }
    void Close() override
    {
        open = false;
        calls << "close";
    }
    bool IsOpen() const override { return open; }
    bool open = false;
    bool cancelled = false;
    QStringList calls;
};
} // namespace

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
