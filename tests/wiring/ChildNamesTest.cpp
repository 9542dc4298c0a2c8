// Every child that the code looks up by a name written out (findChild and findChildren, the keyboard's
// Key, a comparison of objectName with a literal) is read from the source tree, and each place names
// the real object the look-up runs on there. That object is made as the program makes it and must
// hold a child of that name (and class, and depth where the look-up asks for them). A name that only
// some other class makes does not count: that is how a look-up finds nothing while every name exists.
#include "DesignSurface.h"
#include "FrmSelCol.h"
#include "MessageForm.h"
#include "ObjInspector.h"
#include "VexlAlphaKeys.h"
#include "VexlDBNavigator.h"
#include "VexlEditForm.h"
#include "VexlMessageForm.h"
#include "VexlMultiLangDlg.h"
#include "VexlPanels.h"
#include "VexlSForm.h"
#include "VexlSFormExt.h"
#include "VexlVersionWnd.h"

#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QString sourceDir() { return QStringLiteral(VX_SOURCE_DIR); }

struct LookUp {
    QString file, name;
    QString type;        // the class asked for; empty when any object will do
    bool direct = false; // direct children only
    bool prefix = false; // the name is a literal followed by a number
};

// The look-ups by a written-out name in the program's sources (tests and benchmarks aside).
QList<LookUp> scanLookUps()
{
    static const QString lit = QStringLiteral("(?:QStringLiteral\\(|QLatin1String\\(|QString::fromLatin1\\()?\"(\\w+)\"\\)?");
    static const QRegularExpression find(QStringLiteral("\\bfindChild(?:ren)?<\\s*([\\w:]+)\\s*\\*\\s*>\\(\\s*") + lit +
                                         QStringLiteral("(\\s*\\+)?([^;]*)"));
    static const QRegularExpression named(QStringLiteral("objectName\\(\\)\\s*(?:[!=]=\\s*|\\.compare\\(\\s*)") + lit);
    // Helpers that look a child up by the name they are given.
    static const struct {
        const char *file;
        QRegularExpression re;
        const char *type;
    } helpers[] = {{"windows/VexlAlphaKeys.cpp", QRegularExpression(QStringLiteral("\\bKey\\(\\s*") + lit), "TVexlGlassButton"}};
    QList<LookUp> found;
    QSet<QString> seen;
    const auto add = [&](const LookUp &l) {
        const QString key = l.file + QLatin1Char(':') + l.name;
        if (!seen.contains(key)) {
            seen.insert(key);
            found.append(l);
        }
    };
    for (const char *folder : {"core", "platform", "data", "controls", "windows", "installer", "grid", "designer", "app"}) {
        QDirIterator it(sourceDir() + QLatin1Char('/') + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(f.readAll());
            const QString rel = f.fileName().mid(sourceDir().size() + 1);
            for (auto m = find.globalMatch(text); m.hasNext();) {
                const QRegularExpressionMatch hit = m.next();
                QString type = hit.captured(1);
                if (type == QLatin1String("QObject"))
                    type.clear();
                add({rel, hit.captured(2), type, hit.captured(4).contains(QLatin1String("FindDirectChildrenOnly")),
                     !hit.captured(3).isEmpty()});
            }
            for (auto m = named.globalMatch(text); m.hasNext();)
                add({rel, m.next().captured(1), {}, false, false});
            for (const auto &h : helpers)
                if (rel == QLatin1String(h.file))
                    for (auto m = h.re.globalMatch(text); m.hasNext();)
                        add({rel, m.next().captured(1), QLatin1String(h.type), false, false});
        }
    }
    return found;
}

// The real object a look-up runs on, made as the program makes it; root owns it.
struct Made {
    std::shared_ptr<QObject> root;
    QObject *owner = nullptr;
};
using Maker = std::function<Made()>;

template <typename T>
Made make()
{
    auto o = std::make_shared<T>();
    return {o, o.get()};
}

Made editForm() { return make<TVexlDBEditForm>(); }

Made searchForm() { return make<TVexlSForm>(); }

Made systemMenu()
{
    auto form = std::make_shared<TVexlDBEditForm>();
    return {form, form->SystemMenu()};
}

Made autoClosingMessage()
{
    auto form = std::make_shared<TMessageForm>();
    ArmAutoClose(form.get(), 1000);
    return {form, form.get()};
}

Made messagePanel()
{
    std::shared_ptr<TVexlMessageForm> form(CreateMessageFormFor(QStringLiteral("Mesaj"), nullptr, 0));
    return {form, form->MsgPanel.data()};
}

Made versionNotices()
{
    auto form = std::make_shared<TVexlViewFrm>();
    return {form, form->PNotificari};
}

Made columnColours()
{
    auto form = std::make_shared<TFrmSelCol>();
    return {form, form->PColors};
}

Made inspector()
{
    auto source = std::make_shared<TVexlDBEditForm>();
    auto surface = std::make_shared<TDesignForm>(source.get());
    auto insp = std::make_shared<TFrmObjInspector>(surface.get());
    // The inspector goes first, then its surface, then the form it designs.
    auto all = std::shared_ptr<QObject>(insp.get(), [insp, surface, source](QObject *) mutable {
        insp.reset();
        surface.reset();
        source.reset();
    });
    return {all, insp.get()};
}

// Where each name is looked up, the object it is looked up on there.
struct Place {
    const char *file;
    const char *name;
    Maker owner;
};

const QList<Place> &places()
{
    static const QList<Place> l = {
        // An open document's form: its title bar and its main source.
        {"windows/MultiForms.cpp", "VexlTitleBar1", editForm},
        {"windows/MultiForms.cpp", "BaseDS", editForm},
        {"windows/VexlEditFormDesign.cpp", "FmtLabelInfo1", editForm},
        {"windows/VexlEditFormDesign.cpp", "VexlTitleBar1", editForm},
        {"designer/InspectorEditors.cpp", "BaseDS", editForm},
        // The title bar's system menu.
        {"windows/VexlForms.cpp", "SysRestore", systemMenu},
        {"windows/VexlForms.cpp", "SysMove", systemMenu},
        {"windows/VexlForms.cpp", "SysSize", systemMenu},
        {"windows/VexlForms.cpp", "SysMaximize", systemMenu},
        {"windows/VexlVersionWnd.cpp", "PNotificariHeader", versionNotices},
        {"windows/VexlMultiLangDlg.cpp", "AutoCloseTimer", autoClosingMessage},
        // A refused edit's bubble points at the form's details button when it has no navigator bar.
        {"windows/VexlMultiLangDlg.cpp", "BEdit", searchForm},
        {"windows/VexlMessageForm.cpp", "DecorBar", messagePanel},
        {"grid/FrmSelCol.cpp", "LCulori", columnColours},
        {"grid/VexlSearchBaseForm.cpp", "BSpecial", searchForm},
        {"designer/ObjInspector.cpp", "PBody", inspector},
        {"designer/ObjInspector.cpp", "SplitObiecte", inspector},
    };
    return l;
}

// Keys the keyboard places by name, on the keyboard itself.
bool isKeyboardPlace(const LookUp &l) { return l.file == QLatin1String("windows/VexlAlphaKeys.cpp"); }

// A panel of the product's own data-entry forms: the design files name it, no form of this program has it.
bool isHostFormsPanel(const LookUp &l)
{
    return l.file == QLatin1String("windows/VexlEditFormDesign.cpp") && l.name == QLatin1String("PMaster");
}

const Place *placeOf(const LookUp &l)
{
    for (const Place &p : places())
        if (l.file == QLatin1String(p.file) && l.name == QLatin1String(p.name))
            return &p;
    return nullptr;
}

QObject *childOf(QObject *owner, const LookUp &l)
{
    const Qt::FindChildOptions depth = l.direct ? Qt::FindDirectChildrenOnly : Qt::FindChildrenRecursively;
    for (QObject *c : owner->findChildren<QObject *>(QString(), depth)) {
        const QString n = c->objectName();
        const bool named = l.prefix ? n.startsWith(l.name) && n.size() > l.name.size() &&
                                          n.mid(l.name.size()).toInt() > 0
                                    : n == l.name;
        if (named && (l.type.isEmpty() || c->inherits(l.type.toLatin1().constData())))
            return c;
    }
    return nullptr;
}

TEST(ChildNames, EveryChildLookedUpByNameIsMadeByTheObjectItIsLookedUpOn)
{
    const QList<LookUp> found = scanLookUps();
    ASSERT_GT(found.size(), 10) << "the sources were not found under " << sourceDir().toStdString();
    QSet<QString> used;
    std::unique_ptr<TFrmAlphaKeys> keyboard;
    for (const LookUp &l : found) {
        SCOPED_TRACE(("\"" + l.name + "\" in " + l.file).toStdString());
        if (isHostFormsPanel(l))
            continue;
        if (isKeyboardPlace(l)) {
            if (!keyboard)
                keyboard = std::make_unique<TFrmAlphaKeys>(nullptr);
            EXPECT_NE(childOf(keyboard.get(), l), nullptr) << "the keyboard has no such key";
            continue;
        }
        const Place *p = placeOf(l);
        ASSERT_NE(p, nullptr) << "no real object is named for this look-up: use a typed member, or name the object it runs on";
        used.insert(l.file + QLatin1Char(':') + l.name);
        const Made m = p->owner();
        ASSERT_NE(m.owner, nullptr);
        EXPECT_NE(childOf(m.owner, l), nullptr)
            << m.owner->metaObject()->className() << " makes no such child" << (l.type.isEmpty() ? "" : " of class ")
            << l.type.toStdString() << (l.direct ? " directly" : "");
    }
    for (const Place &p : places())
        EXPECT_TRUE(used.contains(QLatin1String(p.file) + QLatin1Char(':') + QLatin1String(p.name)))
            << p.file << ":" << p.name << " looks up no such name any more";
}

// The strips the search forms colour are their own members, the children their looks speak of.
TEST(ChildNames, TheSearchFormsStatusStripsAreTheirOwn)
{
    TVexlSForm plain;
    EXPECT_EQ(plain.findChild<QWidget *>(QStringLiteral("PSpeedBtn")), plain.PSpeedBtn);
    EXPECT_EQ(plain.findChild<QWidget *>(QStringLiteral("PFindText")), plain.PFindText);
    EXPECT_TRUE(plain.PSpeedBtn->isAncestorOf(plain.LAll));
    EXPECT_TRUE(plain.PFindText->isAncestorOf(plain.BFindText));
    TVexlSFormExt extended;
    EXPECT_EQ(extended.findChild<QWidget *>(QStringLiteral("PSpeedBtn")), extended.PSpeedBtn);
}

} // namespace
