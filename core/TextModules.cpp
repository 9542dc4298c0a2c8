/*
 * Fills text modules from resource files named after their classes and hands the texts out by
 * name, whatever its letter case. CreateTextModules builds all modules but Ml, which
 * CreateMainTextModule makes separately with an owner; each constructor loads its own file at
 * once. Translation replaces the texts in place through applyTexts, and receivers of textsChanged
 * then refresh their copies. The global pointers are null before creation and after
 * FreeTextModules, so early callers go through ModuleText.
 */
#include "TextModules.h"

#include "StringRoutines.h"

#include <QFile>
#include <QStringDecoder>

TMl *Ml = nullptr;
TMl1 *Ml1 = nullptr;
TMl2 *Ml2 = nullptr;
TMl3 *Ml3 = nullptr;
TMl4 *Ml4 = nullptr;
TMl5 *Ml5 = nullptr;
TMl6 *Ml6 = nullptr;
TMLCtrl32 *MLCtrl32 = nullptr;
TMLSERV *MLSERV = nullptr;

// Stays at file scope because Qt's Q_INIT_RESOURCE does not work inside a namespace.
static void initTextResources()
{
    Q_INIT_RESOURCE(texts);
}

namespace {
// Resource lines are "name<TAB>text"; the text may carry \n, \r, \t and \\ escapes.
QString unescape(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        // A backslash that ends the text has nothing to escape and stays as it is.
        if (s[i] != QLatin1Char('\\') || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        const QChar n = s[++i];
        if (n == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (n == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (n == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else
            out += n;
    }
    return out;
}
} // namespace

TextModule::TextModule(const QString &className, QObject *owner) : QObject(owner), m_className(className)
{
    // The component name: the global's name, e.g. "Ml6" for TMl6.
    QString component = className.mid(1);
    if (component.startsWith(QLatin1String("Ml")) || component.startsWith(QLatin1String("ML")))
        setObjectName(component);
    else
        setObjectName(className);
    load();
}

// Takes one text per line, split at its first tab, so later tabs belong to the text. Empty lines
// and lines starting with a semicolon are skipped. When the file cannot be opened the module stays
// empty and text() answers with the names.
void TextModule::load()
{
    initTextResources();
    QFile file(QStringLiteral(":/texts/%1.txt").arg(m_className));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString content = QString::fromUtf8(file.readAll());
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        const int tab = line.indexOf(QLatin1Char('\t'));
        const QString name = (tab < 0 ? line : line.left(tab)).trimmed();
        const QString value = tab < 0 ? QString() : unescape(line.mid(tab + 1));
        // The first of two lines with the same name wins, even if they differ in case, so m_order
        // and m_items hold the same texts.
        if (name.isEmpty() || m_items.contains(name.toLower()))
            continue;
        m_items.insert(name.toLower(), new TmlText(name, value, this));
        m_order << name;
    }
}

TmlText *TextModule::item(const QString &name) const
{
    return m_items.value(name.toLower(), nullptr);
}

QString TextModule::text(const QString &name) const
{
    const TmlText *t = item(name);
    return t ? t->Text() : name;
}

QString TextModule::format(const QString &name, const QStringList &args) const
{
    return FormatText(text(name), args);
}

void TextModule::applyTexts(const QHash<QString, QString> &texts)
{
    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it)
        if (TmlText *t = item(it.key()))
            t->SetText(it.value());
    // Sent once after the whole table, even if no name matched, so receivers do not refresh from a
    // half-translated module.
    Q_EMIT textsChanged();
}

QString ModuleText(const TextModule *module, const char *name)
{
    const QString key = QString::fromLatin1(name);
    return module ? module->text(key) : key;
}

void CreateTextModules()
{
    // MLCtrl32 stands for the whole group: FreeTextModules clears it, after which the group can be
    // built again.
    if (MLCtrl32)
        return;
    Ml1 = new TMl1;
    Ml4 = new TMl4;
    Ml6 = new TMl6;
    Ml3 = new TMl3;
    Ml2 = new TMl2;
    Ml5 = new TMl5;
    MLCtrl32 = new TMLCtrl32;
    MLSERV = new TMLSERV;
}

TMl *CreateMainTextModule(QObject *owner)
{
    if (!Ml) {
        Ml = new TMl(owner);
        // The owner may free it first (the application at its end).
        QObject::connect(Ml, &QObject::destroyed, [] { Ml = nullptr; });
    }
    return Ml;
}

void FreeTextModules()
{
    delete MLSERV;
    delete MLCtrl32;
    delete Ml5;
    delete Ml2;
    delete Ml3;
    delete Ml6;
    delete Ml4;
    delete Ml1;
    delete Ml;
    Ml = nullptr;
    Ml1 = nullptr;
    Ml2 = nullptr;
    Ml3 = nullptr;
    Ml4 = nullptr;
    Ml5 = nullptr;
    Ml6 = nullptr;
    MLCtrl32 = nullptr;
    MLSERV = nullptr;
}

TextModule *FindTextModule(const QString &name)
{
    const TextModule *all[] = {Ml, Ml1, Ml2, Ml3, Ml4, Ml5, Ml6, MLCtrl32, MLSERV};
    for (const TextModule *m : all)
        if (m && (m->className().compare(name, Qt::CaseInsensitive) == 0 || m->objectName().compare(name, Qt::CaseInsensitive) == 0))
            return const_cast<TextModule *>(m);
    return nullptr;
}
