#include "Recorder.h"

#include <QWidget>

namespace {
RecorderGridTitleHook g_gridTitleHook;

QWidget *parentOf(const QObject *o)
{
    const QWidget *w = qobject_cast<const QWidget *>(o);
    return w ? w->parentWidget() : nullptr;
}
} // namespace

TRecorderShift RecorderShiftOf(Qt::KeyboardModifiers modifiers)
{
    TRecorderShift s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= rsShift;
    if (modifiers & Qt::AltModifier)
        s |= rsAlt;
    if (modifiers & Qt::ControlModifier)
        s |= rsCtrl;
    return s;
}

QWidget *RecorderOwner(const QObject *component)
{
    for (QWidget *p = parentOf(component); p; p = p->parentWidget())
        if (IsRecorderForm(p))
            return p;
    return nullptr;
}

QWidget *FindControlForm(const QObject *control)
{
    if (QWidget *owner = RecorderOwner(control))
        return owner;
    QWidget *top = parentOf(control);
    while (top && top->parentWidget())
        top = top->parentWidget();
    return top && IsRecorderForm(top) ? top : nullptr;
}

QString OwnerFormName(const QObject *control)
{
    if (!RecorderMemo)
        return QString();
    const QWidget *form = FindControlForm(control);
    return form ? form->objectName() : QString();
}

void SetRecorderGridTitleHook(RecorderGridTitleHook hook) { g_gridTitleHook = std::move(hook); }

void RecordExecuteFormLine(const QObject *control, QString &line)
{
    if (g_gridTitleHook)
        if (const QWidget *gridForm = g_gridTitleHook(control)) {
            line = QStringLiteral("  ExecuteForm(") + RecorderAlias(gridForm) + QLatin1Char('.') +
                   gridForm->objectName() + QStringLiteral(",'");
            return;
        }
    // The topmost ancestor that stands directly on a form, or has no parent.
    const QObject *top = control;
    for (QWidget *p = parentOf(top); p && !IsRecorderForm(p); p = parentOf(top))
        top = p;
    line = QStringLiteral("  ExecuteForm(") + RecorderAlias(top) + QStringLiteral(",'");
}

QString RecordExecuteFormLineOfForm(const QWidget *form)
{
    return QStringLiteral("  ExecuteForm(") + RecorderFormAlias(form) + QStringLiteral(",'");
}

QString RecorderObjectPath(const QObject *control)
{
    if (!control)
        return QString();
    QString tail = QLatin1Char('.') + control->objectName();
    for (QWidget *p = parentOf(control); p && !IsRecorderForm(p); p = p->parentWidget())
        tail.prepend(QLatin1Char('.') + p->objectName());
    const QWidget *owner = RecorderOwner(control);
    if (!owner)
        return RecorderAlias(nullptr) + tail;
    return RecorderAlias(owner) + QLatin1Char('.') + owner->objectName() + tail;
}

void RecordObjectLine(const QObject *component, QStringList *list, bool asLogMessage)
{
    if (!RecorderMemo || !component || component->objectName().isEmpty())
        return;
    const QString name = component->objectName();
    QString tail = QLatin1Char('.') + name + QStringLiteral(";   // ") +
                   QString::fromLatin1(component->metaObject()->className());
    for (QWidget *p = parentOf(component); p; p = p->parentWidget())
        tail.prepend(QLatin1Char('.') + p->objectName());
    const QString alias = RecorderAlias(RecorderOwner(component));
    const QString line = asLogMessage
                             ? QStringLiteral("Log.Message('***  ") + name + QStringLiteral(" Obj := ") + alias + tail +
                                   QStringLiteral("***  ');")
                             : QStringLiteral("      '") + name.toUpper() + QStringLiteral("' :\t Obj := ") + alias + tail;
    if (list)
        list->append(line);
    else
        RecorderMemo->AddLine(line);
}

QString RecordedKeyName(int key)
{
    switch (key) {
    case 8: return QStringLiteral("[BS]");
    case 9: return QStringLiteral("[Tab]");
    case 13: return QStringLiteral("[Enter]");
    case 20: return QStringLiteral("[Caps]");
    case 27: return QStringLiteral("[Esc]");
    case 33: return QStringLiteral("[PageUp]");
    case 34: return QStringLiteral("[PageDown]");
    case 35: return QStringLiteral("[End]");
    case 36: return QStringLiteral("[Home]");
    case 37: return QStringLiteral("[Left]");
    case 38: return QStringLiteral("[Up]");
    case 39: return QStringLiteral("[Right]");
    case 40: return QStringLiteral("[Down]");
    case 45: return QStringLiteral("[Ins]");
    case 46: return QStringLiteral("[Del]");
    default:
        if (key >= 112 && key <= 121)
            return QStringLiteral("[F") + QString::number(key - 111) + QLatin1Char(']');
        return QString();
    }
}

int VirtualKeyOfQtKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default:
        if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
            return 112 + (qtKey - Qt::Key_F1);
        return 0;
    }
}

namespace {
QString withMarks(QString n, TRecorderShift shift)
{
    if (shift & rsCtrl)
        n.prepend(QLatin1Char('^'));
    if (shift & rsShift)
        n.prepend(QLatin1Char('!'));
    if (shift & rsAlt)
        n.prepend(QLatin1Char('~'));
    return n;
}
} // namespace

void AppendRecordedKey(int key, TRecorderShift shift, QString &line)
{
    if (!ScriptRecording)
        return;
    line += withMarks(RecordedKeyName(key), shift);
}

void AppendRecordedChar(QChar ch, TRecorderShift shift, QString &line)
{
    if (!ScriptRecording)
        return;
    line += withMarks(QString(ch), shift);
}

void AppendRecordedQtKey(int qtKey, Qt::KeyboardModifiers modifiers, QString &line)
{
    AppendRecordedKey(VirtualKeyOfQtKey(qtKey), RecorderShiftOf(modifiers), line);
}

void AppendRecorderLine(const QString &line)
{
    if (RecorderMemo)
        RecorderMemo->AddLine(line);
}
