// Every name that the code hands over as a string (to inherits, invokeMethod, property, setProperty,
// indexOfProperty, findChild) is read from the source tree and checked against the real classes that
// receive it: a class name must be a class's, a method an invokable of the class, a property declared
// by the class or written by the program itself, a child's name given by the program to an object.
#include "ChooseForm.h"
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
#include <QMap>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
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
    bool write = false; // setProperty
    QString where;      // the first file that hands it over
};

QString sourceDir() { return QStringLiteral(VX_SOURCE_DIR); }

// The names handed over in the program's sources (tests and benchmarks aside).
QList<FoundName> scanSources(QSet<QString> *literalsElsewhere)
{
    static const QString lit = QStringLiteral("(?:QStringLiteral\\(|QLatin1String\\(|QString::fromLatin1\\()?\"(\\w+)\"");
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
        // The form base's look-up of a navigator bar's buttons by their published names.
        {NameKind::Property, false, QRegularExpression(QStringLiteral("\\bnavigatorButton\\(\\s*\\w+,\\s*") + lit)},
        {NameKind::Child, false, QRegularExpression(QStringLiteral("\\bfindChild(?:ren)?<[^>]*>\\(\\s*") + lit)},
    };
    static const QRegularExpression anyLiteral(QStringLiteral("\"(\\w+)\""));
    QList<FoundName> found;
    QSet<QString> seen;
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
            for (const auto &p : patterns) {
                for (auto m = p.re.globalMatch(text); m.hasNext();) {
                    const QRegularExpressionMatch hit = m.next();
                    taken.insert(hit.capturedStart(1));
                    const QString key = QString::number(int(p.kind)) + (p.write ? QStringLiteral("w") : QStringLiteral("r")) + hit.captured(1);
                    if (seen.contains(key))
                        continue;
                    seen.insert(key);
                    found.append({p.kind, hit.captured(1), p.write, rel});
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

// The classes that receive each name. A property may be declared by any of its classes (the code
// asks a control of unknown class whether it has it).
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

const QMap<QString, Metas> &methods()
{
    static const QMap<QString, Metas> m = {
        {"ReloadModule", {&TVexlDBSearchBaseForm::staticMetaObject}},
        {"RefreshFromField", {&TVexlDBActiveCombo::staticMetaObject}},
        {"StopConfig", {&TVexlDBCustomGrid::staticMetaObject}},
    };
    return m;
}

const QMap<QString, Metas> &declaredProperties()
{
    static const Metas buttons = {&TVexlPushButtonBase::staticMetaObject}, touch = {&TVexlTouchButton::staticMetaObject};
    static const QMap<QString, Metas> m = {
        {"ActivePageIndex", {&TVexlTabCtrl32::staticMetaObject}},
        {"Align", {&TVexlTabCtrl32::staticMetaObject}},
        {"BtnAdd", {&TVexlDBDefNavigatorToolbar::staticMetaObject}},
        {"BtnIesire", {&TVexlDBDefNavigatorToolbar::staticMetaObject}},
        {"Caption", {&TVexlPanel::staticMetaObject, &TVexlTabCtrl32::staticMetaObject}},
        {"CaptionVisible", buttons},
        {"Centered", touch},
        {"Checked", {&TVexlActiveCheckBox::staticMetaObject}},
        {"Color", {&TVexlPanel::staticMetaObject, &TVexlTabCtrl32::staticMetaObject}},
        {"DataField", {&TVexlDBLookup::staticMetaObject, &TVexlDBActiveEdit::staticMetaObject}},
        {"DataSource", {&TVexlDBLookup::staticMetaObject, &TVexlDBGlassButton::staticMetaObject}},
        {"Grayed", {&TVexlTitleBar::staticMetaObject}},
        {"HelpKeyword", {&TVexlPanel::staticMetaObject, &TVexlTabCtrl32::staticMetaObject}},
        {"Hidden", {&TVexlNetscapeToolbar::staticMetaObject}},
        {"ImageIndex", {&TVexlDBLookup::staticMetaObject}},
        {"InvertDSState", {&TVexlDBGlassButton::staticMetaObject}},
        {"Invisible", {&TVexlTabCtrl32::staticMetaObject}},
        {"IsBold", buttons},
        {"ItemIndex", {&TVexlRadioGroup::staticMetaObject}},
        {"Items", {&TVexlRadioGroup::staticMetaObject}},
        {"KeysFieldBuffer", {&TVexlKeysFieldEdit::staticMetaObject}},
        {"Kind", buttons},
        {"LabelColor", {&TVexlActiveLabel::staticMetaObject}},
        {"ModalResult", buttons},
        {"MonthYearReadOnly", {&TVexlDBActiveEdit::staticMetaObject}},
        {"NumGlyphs", touch},
        {"OrigItems", {&TVexlDBActiveCombo::staticMetaObject}},
        {"ParentColor", {&TVexlTabCtrl32::staticMetaObject}},
        {"Selectat", {&TVexlTabCtrl32::staticMetaObject}},
        {"TableName", {&TVexlDBTable::staticMetaObject}},
        {"Tag", {&TVexlPanel::staticMetaObject, &TVexlTabCtrl32::staticMetaObject}},
        {"Text", {&TVexlDBLookup::staticMetaObject}},
        {"TipBulina", touch},
        {"ValueChecked", {&TVexlDBActiveCheckBox::staticMetaObject}},
        {"ValueUnchecked", {&TVexlDBActiveCheckBox::staticMetaObject}},
        {"Values", {&TVexlDBActiveRadioGroup::staticMetaObject}},
        // The toolkit's own.
        {"enabled", {&QWidget::staticMetaObject}},
        {"maximum", {&QProgressBar::staticMetaObject}},
        {"minimum", {&QProgressBar::staticMetaObject}},
        {"text", {&QAbstractButton::staticMetaObject}},
        {"toolTip", {&QWidget::staticMetaObject}},
        {"value", {&QSpinBox::staticMetaObject}},
        {"visible", {&QWidget::staticMetaObject}},
        {"windowTitle", {&QWidget::staticMetaObject}},
    };
    return m;
}

// Values the program hangs on objects itself (no class declares them): each must be written
// somewhere in the program, or a read finds nothing.
const QSet<QString> &dynamicProperties()
{
    static const QSet<QString> s = {"Action",        "AlignWithMargins", "BMenuClickWired", "CapsRed",  "Designing",
                                    "EditForm",      "HelpContext",      "Hint",            "PopupComponent",
                                    "TabOrder",      "Unused",           "VxDesignMirror",  "VxDesignMirrorOf",
                                    "VxInspectorBody", "VxTitleHolder",  "ownEnabled"};
    return s;
}

// Names read that no class has and nothing writes yet: the readers fall back to another way. Kept
// exact, so that neither a new such name nor a mended one goes unnoticed.
const QSet<QString> &openProperties()
{
    static const QSet<QString> s = {"AStartColor", "ActivePageName", "Cod",     "Code",
                                    "FieldText",   "Margins",        "NetState", "ProcName", "SQL"};
    return s;
}

// Class names asked for that no class of this program has yet (a control still to come).
const QSet<QString> &openClasses()
{
    static const QSet<QString> s = {"TVexlDBLabel"};
    return s;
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

TEST(NameTable, EveryNameHandedOverAsAStringBelongsToARealClass)
{
    QSet<QString> literals;
    const QList<FoundName> found = scanSources(&literals);
    ASSERT_GT(found.size(), 100) << "the sources were not found under " << sourceDir().toStdString();
    QSet<QString> written, openSeen;
    for (const FoundName &f : found)
        if (f.kind == NameKind::Property && f.write)
            written.insert(f.name);
    for (const FoundName &f : found) {
        SCOPED_TRACE(std::string(kindName(f.kind)) + " \"" + f.name.toStdString() + "\" in " + f.where.toStdString());
        switch (f.kind) {
        case NameKind::Class: {
            if (openClasses().contains(f.name)) {
                openSeen.insert(f.name);
                break;
            }
            const auto c = classNames().constFind(f.name);
            ASSERT_NE(c, classNames().cend()) << "no class of the table has this name";
            for (const QMetaObject *mo : *c)
                EXPECT_STREQ(mo->className(), f.name.toLatin1().constData());
            break;
        }
        case NameKind::Method: {
            const auto c = methods().constFind(f.name);
            ASSERT_NE(c, methods().cend()) << "no class of the table has this method";
            for (const QMetaObject *mo : *c)
                EXPECT_GE(mo->indexOfMethod(QMetaObject::normalizedSignature((f.name + QStringLiteral("()")).toLatin1())), 0)
                    << mo->className() << " cannot be called by this name";
            break;
        }
        case NameKind::Property: {
            if (openProperties().contains(f.name)) {
                openSeen.insert(f.name);
                break;
            }
            if (dynamicProperties().contains(f.name)) {
                EXPECT_TRUE(written.contains(f.name)) << "read, but nothing in the program writes it";
                break;
            }
            const auto c = declaredProperties().constFind(f.name);
            ASSERT_NE(c, declaredProperties().cend()) << "no class of the table declares this property";
            for (const QMetaObject *mo : *c)
                EXPECT_GE(mo->indexOfProperty(f.name.toLatin1().constData()), 0) << mo->className() << " does not declare it";
            break;
        }
        case NameKind::Child:
            EXPECT_TRUE(literals.contains(f.name)) << "no object of the program is given this name";
            break;
        }
    }
    EXPECT_EQ(openSeen, openProperties() + openClasses());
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

} // namespace
