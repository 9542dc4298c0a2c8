#include "RecorderHook.h"

#include <QWidget>

IVexlRecorderMemo *RecorderMemo = nullptr;

namespace {
RecorderAliasHook g_aliasHook = nullptr;

// "." + name of every form from `from` upwards, outermost first.
QString formPath(const QWidget *from)
{
    QString path;
    for (const QWidget *p = from; p && IsRecorderForm(p); p = p->parentWidget())
        path.prepend(QLatin1Char('.') + p->objectName());
    return path;
}

QString aliasOfPath(const QString &path)
{
    if (path.compare(QStringLiteral(".SERVICEMAINFORM"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Aliases.VexlService") + path;
    return QStringLiteral("Aliases.VXL") + path;
}

QString defaultAlias(const QObject *component)
{
    const QWidget *w = qobject_cast<const QWidget *>(component);
    return aliasOfPath(formPath(w ? w->parentWidget() : nullptr));
}
} // namespace

bool IsRecorderForm(const QObject *object)
{
    const QWidget *w = qobject_cast<const QWidget *>(object);
    return w && (w->isWindow() || w->inherits("TVexlForm"));
}

void SetRecorderAliasHook(RecorderAliasHook hook) { g_aliasHook = hook; }

QString RecorderAlias(const QObject *component)
{
    return g_aliasHook ? g_aliasHook(component) : defaultAlias(component);
}

QString RecorderFormAlias(const QWidget *form)
{
    if (!form || !IsRecorderForm(form))
        return RecorderAlias(form);
    if (g_aliasHook)
        return g_aliasHook(form) + QLatin1Char('.') + form->objectName();
    return aliasOfPath(formPath(form));
}
