// Every name that the code hands over as a string (to inherits, invokeMethod, property, setProperty,
// indexOfProperty, the checked look-up NamedProperty/SetNamedProperty/HasNamedProperty,
// DesignPropertyOf, findChild, a list of property names) is read from the source tree and checked
// against the class that receives it there: each place a name is handed over names its receiving
// classes below, and each of them must declare the property. A value the program hangs on objects
// itself must be written somewhere. A child's name must be given by the program to an object.
#include "ChooseForm.h"
#include "NamedProperty.h"
#include "VexlActiveControls.h"
#include "VexlActiveLabel.h"
#include "VexlButtons.h"
#include "VexlDBAlphaKeys.h"
#include "VexlDBButtons.h"
#include "VexlDBControls.h"
#include "VexlDBGrid.h"
#include "VexlDBLookup.h"
#include "VexlDBNavigator.h"
#include "VexlDBSQLTable.h"
#include "VexlDBStoredProc.h"
#include "VexlDBTable.h"
#include "VexlEditForm.h"
#include "VexlForms.h"
#include "VexlMainWnd.h"
#include "VexlMessageForm.h"
#include "VexlPanels.h"
#include "VexlSFormExt.h"
#include "VexlTabCtrl32.h"
#include "VexlTitleBar.h"
#include "VexlTreeView.h"

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <functional>

namespace {

enum class NameKind { Class, Method, Property, Child };

const char *kindName(NameKind k)
{
    switch (k) {
    case NameKind::Class: return "class";
    case NameKind::Method: return "method";
    case NameKind::Property: return "property";
    case NameKind::Child: return "child";
    }
    return "?";
}

struct FoundName {
    NameKind kind;
    QString name;
    bool write = false; // written (setProperty, SetNamedProperty, a value hung by an accessor)
    QString file;       // where it is handed over
};

QString sourceDir() { return QStringLiteral(VX_SOURCE_DIR); }

// The names handed over in the program's sources (tests and benchmarks aside), once per file.
QList<FoundName> scanSources(QSet<QString> *literalsElsewhere)
{
    static const QString lit = QStringLiteral("(?:QStringLiteral\\(|QLatin1String\\(|QString::fromLatin1\\()?\"(\\w+)\"");
    static const QString receiver = QStringLiteral("\\(\\s*[^,;()]+(?:\\([^()]*\\))?[^,;()]*,\\s*");
    const struct {
        NameKind kind;
        bool write;
        QRegularExpression re;
    } patterns[] = {
        {NameKind::Class, false, QRegularExpression(QStringLiteral("\\binherits\\(\\s*") + lit)},
        {NameKind::Method, false, QRegularExpression(QStringLiteral("\\binvokeMethod\\(\\s*[^,;]+,\\s*") + lit)},
        {NameKind::Property, true, QRegularExpression(QStringLiteral("\\bsetProperty\\(\\s*") + lit)},
        {NameKind::Property, false, QRegularExpression(QStringLiteral("(?<![\\w])property\\(\\s*") + lit)},
        {NameKind::Property, false, QRegularExpression(QStringLiteral("\\bindexOfProperty\\(\\s*") + lit)},
        {NameKind::Property, false, QRegularExpression(QStringLiteral("\\bDesignPropertyOf") + receiver + lit)},
        {NameKind::Property, false, QRegularExpression(QStringLiteral("(?<![\\w])NamedProperty") + receiver + lit)},
        {NameKind::Property, false, QRegularExpression(QStringLiteral("\\bHasNamedProperty") + receiver + lit)},
        {NameKind::Property, true, QRegularExpression(QStringLiteral("\\bSetNamedProperty") + receiver + lit)},
        // The accessors of values hung on objects of any class.
        {NameKind::Property, true, QRegularExpression(QStringLiteral("\\bsetDeclaredOrHung") + receiver + lit)},
        {NameKind::Property, true, QRegularExpression(QStringLiteral("const char \\*const \\w+Key = \"(\\w+)\""))},
        // The form base's look-up of a navigator bar's buttons by their published names.
        {NameKind::Property, false, QRegularExpression(QStringLiteral("\\bnavigatorButton\\(\\s*\\w+,\\s*") + lit)},
        {NameKind::Child, false, QRegularExpression(QStringLiteral("\\bfindChild(?:ren)?<[^>]*>\\(\\s*") + lit)},
    };
    // A list of property names, each copied or read by name.
    static const QRegularExpression nameList(QStringLiteral("QByteArrayList[^;{(]*\\{([^}]*)\\}"));
    static const QRegularExpression anyLiteral(QStringLiteral("\"(\\w+)\""));
    QList<FoundName> found;
    QSet<QString> seen;
    const auto add = [&](NameKind kind, bool write, const QString &name, const QString &file) {
        const QString key = QString::number(int(kind)) + (write ? QStringLiteral("w") : QStringLiteral("r")) + file + QLatin1Char(':') + name;
        if (seen.contains(key))
            return;
        seen.insert(key);
        found.append({kind, name, write, file});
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
            QSet<int> taken;
            for (const auto &p : patterns)
                for (auto m = p.re.globalMatch(text); m.hasNext();) {
                    const QRegularExpressionMatch hit = m.next();
                    taken.insert(hit.capturedStart(1));
                    add(p.kind, p.write, hit.captured(1), rel);
                }
            for (auto m = nameList.globalMatch(text); m.hasNext();) {
                const QRegularExpressionMatch list = m.next();
                for (auto n = anyLiteral.globalMatch(list.captured(1)); n.hasNext();) {
                    const QRegularExpressionMatch hit = n.next();
                    taken.insert(list.capturedStart(1) + hit.capturedStart(1));
                    add(NameKind::Property, false, hit.captured(1), rel);
                }
            }
            // The same word anywhere else: a name the program gives (an object's name set through a helper).
            for (auto m = anyLiteral.globalMatch(text); m.hasNext();) {
                const QRegularExpressionMatch hit = m.next();
                if (!taken.contains(hit.capturedStart(1)))
                    literalsElsewhere->insert(hit.captured(1));
            }
        }
    }
    return found;
}

using Metas = QList<const QMetaObject *>;

// The classes that receive each class name asked for (inherits).
const QMap<QString, Metas> &classNames()
{
    static const QMap<QString, Metas> m = {
        {"QFrame", {&QFrame::staticMetaObject}},
        {"QGroupBox", {&QGroupBox::staticMetaObject}},
        {"TVexlActiveCheckBox", {&TVexlActiveCheckBox::staticMetaObject}},
        {"TVexlActiveLabel", {&TVexlActiveLabel::staticMetaObject}},
        {"TVexlCustomRadioGroup", {&TVexlCustomRadioGroup::staticMetaObject}},
        {"TVexlDBActiveCombo", {&TVexlDBActiveCombo::staticMetaObject}},
        {"TVexlDBActiveEdit", {&TVexlDBActiveEdit::staticMetaObject}},
        {"TVexlDBCustomGrid", {&TVexlDBCustomGrid::staticMetaObject}},
        {"TVexlDBDefNavigatorToolbar", {&TVexlDBDefNavigatorToolbar::staticMetaObject}},
        {"TVexlDBGrid", {&TVexlDBGrid::staticMetaObject}},
        {"TVexlDBGridInplaceEdit", {&TVexlDBGridInplaceEdit::staticMetaObject}},
        {"TVexlDBLookup", {&TVexlDBLookup::staticMetaObject}},
        {"TVexlDBNavigatorToolbar", {&TVexlDBNavigatorToolbar::staticMetaObject}},
        {"TVexlDBSQLTable", {&TVexlDBSQLTable::staticMetaObject}},
        {"TVexlDBStoredProc", {&TVexlDBStoredProc::staticMetaObject}},
        {"TVexlForm", {&TVexlForm::staticMetaObject}},
        {"TVexlMainWnd", {&TVexlMainWnd::staticMetaObject}},
        {"TVexlMessageForm", {&TVexlMessageForm::staticMetaObject}},
        {"TVexlPanel", {&TVexlPanel::staticMetaObject}},
        {"TVexlRadioButton", {&TVexlRadioButton::staticMetaObject}},
        {"TVexlRadioGroup", {&TVexlRadioGroup::staticMetaObject}},
        {"TVexlTabCtrl32", {&TVexlTabCtrl32::staticMetaObject}},
        {"TVexlTabSheet", {&TVexlTabSheet::staticMetaObject}},
        {"TVexlTitleForm", {&TVexlTitleForm::staticMetaObject}},
        {"TVexlTreeView", {&TVexlTreeView::staticMetaObject}},
    };
    return m;
}

// Methods called by name: none; the classes are called through their members and interfaces.
const QMap<QString, Metas> &methods()
{
    static const QMap<QString, Metas> m;
    return m;
}

// Where a property is handed over by name, the classes that receive it there; each must declare it.
// With hung, the place serves objects of any class too: the value is the class's own member where it
// declares one, else a value the program hangs on the object.
struct Receiving {
    const char *file;
    const char *name;
    Metas classes;
    bool hung = false;
};

const QList<Receiving> &receivers()
{
    static const Metas dbButtons = {&TVexlDBNiceButton::staticMetaObject, &TVexlDBTouchButton::staticMetaObject,
                                    &TVexlDBGlassButton::staticMetaObject, &TVexlDBButton::staticMetaObject};
    static const Metas captioned = {&TVexlPushButtonBase::staticMetaObject, &TVexlPanel::staticMetaObject,
                                    &TVexlTitleBar::staticMetaObject,       &TVexlTabCtrl32::staticMetaObject,
                                    &TVexlTabSheet::staticMetaObject,       &TVexlCustomCheckBox::staticMetaObject,
                                    &TVexlRadioButton::staticMetaObject,    &TVexlCustomRadioGroup::staticMetaObject};
    static const Metas designable = {&TVexlActiveEdit::staticMetaObject, &TVexlActiveMemo::staticMetaObject,
                                     &TVexlActiveCombo::staticMetaObject, &TVexlCustomCheckBox::staticMetaObject,
                                     &TVexlCustomRadioGroup::staticMetaObject, &TVexlTabCtrl32::staticMetaObject,
                                     &TVexlTabSheet::staticMetaObject};
    static const QList<Receiving> l = {
        // The accessors of the designer's values: declared by the designable classes, hung on the others.
        {"core/NamedProperty.cpp", "Tag",
         designable + Metas{&TVexlPushButtonBase::staticMetaObject, &TVexlPanel::staticMetaObject, &TVexlActiveLabel::staticMetaObject,
                            &TVexlDBGrid::staticMetaObject, &TVexlTitleBar::staticMetaObject, &TVexlForm::staticMetaObject},
         true},
        {"core/NamedProperty.cpp", "Align", designable, true},
        {"core/NamedProperty.cpp", "HelpKeyword",
         designable + Metas{&TVexlPushButtonBase::staticMetaObject, &TVexlPanel::staticMetaObject, &TVexlActiveLabel::staticMetaObject,
                            &TVexlDBGrid::staticMetaObject},
         true},
        {"core/NamedProperty.cpp", "ParentColor", designable, true},
        {"core/NamedProperty.cpp", "HelpContext", {}, true},
        // Widgets the engines see as objects only: the toolkit's own names.
        {"core/UserRights.cpp", "text", {&QLabel::staticMetaObject}},
        {"windows/VexlForms.cpp", "text", {&QLabel::staticMetaObject}},
        {"data/DataSources.cpp", "enabled", {&QWidget::staticMetaObject}},
        {"data/VexlDBDataView.cpp", "visible", {&QWidget::staticMetaObject}},
        {"data/VexlDBDataView.cpp", "windowTitle", {&QWidget::staticMetaObject}},
        {"installer/translator/TranslatorCatalogue.cpp", "minimum", {&QProgressBar::staticMetaObject}},
        {"installer/translator/TranslatorCatalogue.cpp", "maximum", {&QProgressBar::staticMetaObject}},
        {"installer/translator/TranslatorCatalogue.cpp", "value", {&QProgressBar::staticMetaObject}},
        // The controls layer asks the main window, which it cannot see, for its module kind.
        {"controls/VexlTabCtrl32.cpp", "Kind", {&TVexlMainWnd::staticMetaObject}},
        // The navigator bar's published buttons.
        {"windows/VexlEditForm.cpp", "BtnAdd", {&TVexlDBDefNavigatorToolbar::staticMetaObject}},
        {"windows/VexlEditForm.cpp", "BtnIesire", {&TVexlDBDefNavigatorToolbar::staticMetaObject}},
        // The inspector's rows and the design files, by kind.
        {"designer/DesignSurface.cpp", "CaptionVisible", {&TVexlPushButtonBase::staticMetaObject}},
        {"designer/DesignSurface.cpp", "Centered", {&TVexlTouchButton::staticMetaObject}},
        {"designer/DesignControlValues.cpp", "DataSource", dbButtons},
        {"designer/DesignSurface.cpp", "DataSource", dbButtons},
        {"designer/DesignSurface.cpp", "InvertDSState", dbButtons},
        {"designer/DesignTool.cpp", "InvertDSState", dbButtons},
        {"designer/InspectorEditors.cpp", "CaptionVisible", {&TVexlPushButtonBase::staticMetaObject}},
        {"designer/InspectorEditors.cpp", "Centered", {&TVexlTouchButton::staticMetaObject}},
        {"designer/InspectorEditors.cpp", "TipBulina", {&TVexlTouchButton::staticMetaObject}},
        {"designer/InspectorEditors.cpp", "InvertDSState", dbButtons},
        // The form-filling templates' recorder and player.
        {"windows/FormTemplates.cpp", "Caption", captioned},
        {"windows/FormTemplates.cpp", "ItemIndex", {&TVexlRadioGroup::staticMetaObject}},
        {"grid/VexlAccelPanel.cpp", "Caption", captioned},
        {"grid/VexlAccelPanel.cpp", "Checked", {&TVexlActiveCheckBox::staticMetaObject}},
        {"grid/VexlAccelPanel.cpp", "ItemIndex", {&TVexlRadioGroup::staticMetaObject}},
        // Values the program hangs on the toolkit's objects (actions, plain buttons, menus) or on widgets
        // of every class (the design surface's mirrors, the aligned controls).
        {"designer/DesignAlign.cpp", "VxAlignWithMargins", {}, true},
        {"designer/DesignSurface.cpp", "VxDesignMirror", {}, true},
        {"designer/DesignSurface.cpp", "VxDesignMirrorOf", {}, true},
        {"windows/VexlMainWndActions.cpp", "Action", {}, true},
        {"windows/VexlMainWndActions.cpp", "PopupComponent", {}, true},
        {"windows/VexlMainWndActions.cpp", "BMenuClickWired", {}, true},
        {"windows/VexlActionMenuBar.cpp", "Unused", {}, true},
        {"windows/VexlAlphaKeys.cpp", "CapsRed", {}, true},
    };
    return l;
}

// Children found on a real instance of the class that owns them.
struct ChildOwner {
    const char *name;
    std::function<QObject *()> make;
};
const QList<ChildOwner> &childOwners()
{
    static const QList<ChildOwner> l = {
        {"BEdit", [] { return new TVexlDBDefNavigatorToolbar(); }},
        {"PSpeedBtn", [] { return new TVexlSFormExt(); }},
        {"PFindText", [] { return new TVexlSFormExt(); }},
        {"BaseDS", [] { return new TVexlDBEditForm(nullptr); }},
        {"VexlTitleBar1", [] { return new TVexlDBEditForm(nullptr); }},
    };
    return l;
}

const Receiving *receivingOf(const FoundName &f)
{
    for (const Receiving &r : receivers())
        if (f.file == QLatin1String(r.file) && f.name == QLatin1String(r.name))
            return &r;
    return nullptr;
}

TEST(NameTable, EveryNameHandedOverAsAStringIsCheckedAgainstTheClassThatReceivesIt)
{
    QSet<QString> literals;
    const QList<FoundName> found = scanSources(&literals);
    ASSERT_GT(found.size(), 40) << "the sources were not found under " << sourceDir().toStdString();
    QSet<QString> written, usedPlaces;
    for (const FoundName &f : found)
        if (f.kind == NameKind::Property && f.write)
            written.insert(f.name);
    for (const FoundName &f : found) {
        SCOPED_TRACE(std::string(kindName(f.kind)) + " \"" + f.name.toStdString() + "\" in " + f.file.toStdString());
        switch (f.kind) {
        case NameKind::Class: {
            const auto c = classNames().constFind(f.name);
            ASSERT_NE(c, classNames().cend()) << "no class of the table has this name";
            for (const QMetaObject *mo : *c)
                EXPECT_STREQ(mo->className(), f.name.toLatin1().constData());
            break;
        }
        case NameKind::Method: {
            const auto c = methods().constFind(f.name);
            ASSERT_NE(c, methods().cend()) << "a method called by name: call the member through the class or an interface";
            for (const QMetaObject *mo : *c)
                EXPECT_GE(mo->indexOfMethod(QMetaObject::normalizedSignature((f.name + QStringLiteral("()")).toLatin1())), 0)
                    << mo->className() << " cannot be called by this name";
            break;
        }
        case NameKind::Property: {
            const Receiving *r = receivingOf(f);
            ASSERT_NE(r, nullptr) << "no receiving class is named for this place";
            usedPlaces.insert(QLatin1String(r->file) + QLatin1Char(':') + QLatin1String(r->name));
            for (const QMetaObject *mo : r->classes)
                EXPECT_GE(mo->indexOfProperty(f.name.toLatin1().constData()), 0) << mo->className() << " does not declare it";
            if (r->hung)
                EXPECT_TRUE(written.contains(f.name)) << "read, but nothing in the program hangs it on an object";
            else
                EXPECT_FALSE(r->classes.isEmpty());
            break;
        }
        case NameKind::Child:
            EXPECT_TRUE(literals.contains(f.name)) << "no object of the program is given this name";
            break;
        }
    }
    // Every place of the table is still in the sources (a place gone leaves no stale entry behind),
    // but for the template recorder's, which may read the controls' members by then.
    for (const Receiving &r : receivers()) {
        const QString place = QLatin1String(r.file) + QLatin1Char(':') + QLatin1String(r.name);
        if (!place.startsWith(QLatin1String("windows/FormTemplates.cpp")) && !place.startsWith(QLatin1String("grid/VexlAccelPanel.cpp"))) {
            EXPECT_TRUE(usedPlaces.contains(place)) << place.toStdString() << " hands over no such name any more";
        }
    }
    // Where the owner is at hand, the real object has the child.
    for (const ChildOwner &o : childOwners()) {
        SCOPED_TRACE(o.name);
        std::unique_ptr<QObject> owner(o.make());
        EXPECT_NE(owner->findChild<QObject *>(QLatin1String(o.name)), nullptr);
    }
}

// The navigator's published buttons are the ones its interface hands out.
TEST(NameTable, NavigatorNamesAndInterfaceAgree)
{
    TVexlDBDefNavigatorToolbar bar;
    IVexlDefNavigatorBar *i = &bar;
    EXPECT_EQ(i->CancelButton(), bar.property("BtnRenunt").value<QWidget *>());
    EXPECT_EQ(i->EditButton(), bar.property("BtnEdit").value<QWidget *>());
    EXPECT_EQ(i->EditButton(), bar.findChild<QAbstractButton *>(QStringLiteral("BEdit")));
    EXPECT_NE(i->CancelButton(), nullptr);
}

// The checked look-up reads and writes what the class declares and reports any other name.
TEST(NameTable, TheCheckedLookUpReportsANameTheReceivingClassDoesNotHave)
{
    QStringList misses;
    SetNamedPropertyMissHandler([&](const char *cls, const char *name, bool write) {
        misses << QStringLiteral("%1.%2%3").arg(QLatin1String(cls), QLatin1String(name), write ? QStringLiteral("=") : QString());
    });
    TVexlDBGlassButton button;
    EXPECT_TRUE(SetNamedProperty(&button, "InvertDSState", true));
    EXPECT_TRUE(button.InvertDSState());
    EXPECT_TRUE(NamedProperty(&button, "InvertDSState").toBool());
    TVexlTouchButton plain;
    EXPECT_FALSE(SetNamedProperty(&plain, "InvertDSState", true)); // a plain button has no data state
    EXPECT_FALSE(NamedProperty(&plain, "Layout").isValid());
    EXPECT_FALSE(plain.dynamicPropertyNames().contains("InvertDSState")) << "nothing was hung on it";
    EXPECT_FALSE(HasNamedProperty(&plain, "Layout"));
    // A value the program hung on the object is read back.
    SetHelpContextOf(&plain, 7);
    EXPECT_EQ(NamedProperty(&plain, "HelpContext").toInt(), 7);
    EXPECT_EQ(misses, (QStringList{"TVexlTouchButton.InvertDSState=", "TVexlTouchButton.Layout"}));
    // The tests' own handler again: a miss fails the test that made it.
    SetNamedPropertyMissHandler([](const char *cls, const char *name, bool write) {
        ADD_FAILURE() << cls << (write ? " cannot take" : " has no") << " property " << name;
    });
}

// The values hung by the accessors land on the class's own member where it has one.
TEST(NameTable, AccessorsWriteTheDeclaredMemberOfTheirOwnClasses)
{
    TVexlActiveEdit edit;
    SetWidgetTag(&edit, 5);
    SetHelpKeywordOf(&edit, QStringLiteral("New"));
    SetDesignAlignOf(&edit, QStringLiteral("alTop"));
    SetDesignParentColorOf(&edit, true);
    EXPECT_EQ(edit.Tag(), 5);
    EXPECT_EQ(edit.HelpKeyword(), QStringLiteral("New"));
    EXPECT_EQ(edit.DesignAlign().toString(), QStringLiteral("alTop"));
    EXPECT_TRUE(edit.DesignParentColor().toBool());
    EXPECT_TRUE(edit.dynamicPropertyNames().isEmpty());
    QAction action(nullptr);
    SetWidgetTag(&action, 12);
    EXPECT_EQ(WidgetTag(&action), 12);
    QLabel label;
    EXPECT_EQ(WidgetTag(&label), 0);
    EXPECT_TRUE(HelpKeywordOf(&label).isEmpty());
}

} // namespace
