#include "NamedProperty.h"

#include <QHash>
#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>
#include <QtDebug>

namespace {
TNamedPropertyMissHandler &missHandler()
{
    static TNamedPropertyMissHandler h;
    return h;
}

void missed(const QObject *object, const char *name, bool write)
{
    const char *cls = object ? object->metaObject()->className() : "(none)";
    if (missHandler())
        missHandler()(cls, name, write);
    else
        qWarning("%s has no property %s", cls, name);
}
} // namespace

bool HasNamedProperty(const QObject *object, const char *name)
{
    return object && object->metaObject()->indexOfProperty(name) >= 0;
}

QVariant NamedProperty(const QObject *object, const char *name)
{
    if (!object)
        return {};
    const QMetaObject *mo = object->metaObject();
    if (const int i = mo->indexOfProperty(name); i >= 0)
        return mo->property(i).read(object);
    if (object->dynamicPropertyNames().contains(name))
        return object->property(name);
    missed(object, name, false);
    return {};
}

bool SetNamedProperty(QObject *object, const char *name, const QVariant &value)
{
    if (!object)
        return false;
    const QMetaObject *mo = object->metaObject();
    const int i = mo->indexOfProperty(name);
    if (i < 0) {
        missed(object, name, true);
        return false;
    }
    return mo->property(i).write(object, value);
}

void SetNamedPropertyMissHandler(TNamedPropertyMissHandler handler)
{
    missHandler() = std::move(handler);
}

int WidgetTag(const QObject *object)
{
    return object ? DesignPropertyOf(object, "Tag").toInt() : 0;
}

QVariant DesignPropertyOf(const QObject *object, const char *name)
{
    static QHash<QPair<const QMetaObject *, const char *>, int> declared;
    const QMetaObject *mo = object->metaObject();
    const auto key = qMakePair(mo, name);
    auto it = declared.constFind(key);
    if (it == declared.cend())
        it = declared.insert(key, mo->indexOfProperty(name));
    if (*it >= 0)
        return mo->property(*it).read(object);
    return object->dynamicPropertyNames().contains(name) ? object->property(name) : QVariant();
}

namespace {
// Written to the class's own member when it declares one, else hung on the object.
void setDeclaredOrHung(QObject *object, const char *name, const QVariant &value)
{
    if (!object)
        return;
    const QMetaObject *mo = object->metaObject();
    if (const int i = mo->indexOfProperty(name); i >= 0)
        mo->property(i).write(object, value);
    else
        object->setProperty(name, value);
}
} // namespace

void SetWidgetTag(QObject *object, int tag)
{
    setDeclaredOrHung(object, "Tag", tag);
}

QVariant DesignAlignOf(const QObject *control)
{
    return control ? DesignPropertyOf(control, "Align") : QVariant();
}

void SetDesignAlignOf(QObject *control, const QVariant &align)
{
    setDeclaredOrHung(control, "Align", align);
}

QString HelpKeywordOf(const QObject *control)
{
    return control ? DesignPropertyOf(control, "HelpKeyword").toString() : QString();
}

void SetHelpKeywordOf(QObject *control, const QString &keyword)
{
    setDeclaredOrHung(control, "HelpKeyword", keyword);
}

int HelpContextOf(const QObject *object)
{
    return object ? DesignPropertyOf(object, "HelpContext").toInt() : 0;
}

void SetHelpContextOf(QObject *object, int context)
{
    setDeclaredOrHung(object, "HelpContext", context);
}

bool DesignParentColorOf(const QObject *control)
{
    return control && DesignPropertyOf(control, "ParentColor").toBool();
}

void SetDesignParentColorOf(QObject *control, bool on)
{
    setDeclaredOrHung(control, "ParentColor", on);
}
