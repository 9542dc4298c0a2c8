#include "Desktop.h"

#include "Globals.h"

namespace {
TVexlDesktop &desktop()
{
    static TVexlDesktop d;
    return d;
}
} // namespace

void SetDesktop(const TVexlDesktop &d)
{
    desktop() = d;
}

const TVexlDesktop &Desktop()
{
    return desktop();
}

QObject *ActiveDesktopForm()
{
    return desktop().ActiveForm ? desktop().ActiveForm() : nullptr;
}

QList<QObject *> TopLevelForms()
{
    return desktop().TopLevelForms ? desktop().TopLevelForms() : QList<QObject *>();
}

QSize DesktopScreenSize()
{
    const QSize size = desktop().ScreenSize ? desktop().ScreenSize() : QSize();
    return size.isValid() ? size : QSize(1024, 768);
}

bool SetWaitCursor()
{
    if (!GuiApplication || !desktop().SetWaitCursor)
        return false;
    desktop().SetWaitCursor();
    return true;
}

void RestoreCursor()
{
    if (desktop().RestoreCursor)
        desktop().RestoreCursor();
}

void SetDefaultCursor()
{
    if (desktop().ClearCursors)
        desktop().ClearCursors();
}

void ShowBusyText(const QString &) {}
void HideBusyText() {}
void HideClock() {}
