#include "VexlApplication.h"

#include <QHelpEvent>
#include <QThread>
#include <QToolTip>
#include <QWidget>

ApplicationExceptionEventFn ApplicationExceptionEvent;

namespace {
QString HintLines(const QString &hint)
{
    return QString(hint).replace(QLatin1Char('#'), QLatin1Char('\n'));
}

// The hints keep their "#" as the texts give them (test scripts drop it); a tip that the toolkit has
// just shown for a hint request is shown again with its lines broken there.
void BreakShownHint(QObject *receiver, const QHelpEvent *event)
{
    if (!QToolTip::isVisible())
        return;
    const QString shown = QToolTip::text();
    if (!shown.contains(QLatin1Char('#')))
        return;
    QToolTip::showText(event->globalPos(), HintLines(shown), qobject_cast<QWidget *>(receiver));
}
} // namespace

TVexlApplication::TVexlApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TVexlApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        if (event->type() == QEvent::ToolTip && receiver->isWidgetType()) {
            const bool done = QApplication::notify(receiver, event);
            BreakShownHint(receiver, static_cast<QHelpEvent *>(event));
            return done;
        }
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Only the GUI thread shows messages; elsewhere the failure goes on as before.
        if (!ApplicationExceptionEvent || QThread::currentThread() != thread())
            throw;
        try {
            ApplicationExceptionEvent(receiver);
        } catch (...) {
            // the last resort never fails
        }
        return false;
    }
}
