#include "RecorderHook.h"

#include <QWidget>

IVexlRecorderMemo *RecorderMemo = nullptr;

namespace {
RecorderAliasHook g_aliasHook = nullptr;

QString defaultAlias(const QObject *component)
{
    QString path;
    const QWidget *w = qobject_cast<const QWidget *>(component);
    for (const QWidget *p = w ? w->parentWidget() : nullptr; p && p->isWindow(); p = p->parentWidget())
        path.prepend(QLatin1Char('.') + p->objectName());
    if (path.compare(QStringLiteral(".SERVICEMAINFORM"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Aliases.VexlService") + path;
    return QStringLiteral("Aliases.VXL") + path;
}
} // namespace

void SetRecorderAliasHook(RecorderAliasHook hook) { g_aliasHook = hook; }

QString RecorderAlias(const QObject *component)
{
    return g_aliasHook ? g_aliasHook(component) : defaultAlias(component);
}
