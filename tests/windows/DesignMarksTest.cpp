// The designer's marks and small hooks, the customizer registry and the recorder's form alias.
#include "DesignMarks.h"
#include "DesignerHooks.h"
#include "RecorderHook.h"
#include "VexlCustomizers.h"
#include "VexlForms.h"

#include "Globals.h"

#include <QApplication>
#include <QLabel>
#include <QMetaProperty>
#include <gtest/gtest.h>

namespace {
// What the parent shows at a point of its own, grips and marks included.
QColor shownAt(QWidget &parent, QPoint p)
{
    // Pending moves and repaints are handled first, since the picture would otherwise show the old
    // places. The grab renders the parent with its children, so the pixel is the topmost one at
    // that point.
    QApplication::processEvents();
    return parent.grab().toImage().pixelColor(p);
}
} // namespace

TEST(DesignMarks, GripsAreDrawnAroundTheControlByTheParentsOverlay)
{
    QWidget parent;
    parent.resize(300, 200);
    QLabel control(&parent);
    control.setObjectName(QStringLiteral("EdNume"));
    control.setGeometry(20, 30, 100, 40);
    QLabel other(&parent);
    other.setGeometry(150, 30, 60, 20);
    parent.show();
    TVexlSelectionGrips grips, otherGrips;
    TVexlInvisibleMarker marker;

    // Shown twice on purpose: a repeated call must not list the control again in the overlay. The
    // marker is still empty here, which the call has to accept.
    ShowSelectionGrips(&control, grips, marker);
    ShowSelectionGrips(&control, grips, marker);
    ShowSelectionGrips(&other, otherGrips, marker);
    ASSERT_TRUE(grips);
    TVexlSelectionOverlay *overlay = grips.Overlay;
    EXPECT_EQ(otherGrips.Overlay, overlay) << "one overlay for every control of the parent";
    EXPECT_EQ(overlay->Controls(), (QList<QWidget *>{&control, &other})) << "showing twice draws them once";
    EXPECT_EQ(overlay->parentWidget(), &parent);
    EXPECT_EQ(overlay->geometry(), parent.rect());
    EXPECT_TRUE(IsSelectionGrip(overlay));
    // Qt keeps the children in stacking order, so the last child is the one on top.
    EXPECT_EQ(parent.children().last(), overlay) << "over the controls";

    // Grips run row by row from the top left and skip the centre. Each is 8 by 8 and centred on
    // its edge point: for the control at 20,30 sized 100 by 40, grip 0 starts at 20-4, 30-4 and
    // grip 1 at 20+50-4, 30-4.
    const QPoint expected[8] = {{16, 26}, {66, 26}, {116, 26}, {16, 46}, {116, 46}, {16, 66}, {66, 66}, {116, 66}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const QRect r = SelectionGripRect(control.geometry(), i);
        EXPECT_EQ(r, QRect(expected[i], QSize(8, 8)));
        // A red square in a black line; the mouse reaches what lies below.
        EXPECT_EQ(shownAt(parent, r.topLeft()), QColor(Qt::black));
        EXPECT_EQ(shownAt(parent, r.center()), ToQColor(clRed));
        // The overlay must be invisible to the mouse. Grip 0 has its centre at 19,29, just outside
        // the control, so nothing is found there; grip 7 has it at 119,69, the control's last
        // pixel, so the control is found.
        EXPECT_EQ(parent.childAt(r.center()), control.geometry().contains(r.center()) ? &control : nullptr);
    }

    // The grips follow a move; where they were is drawn again without them.
    control.move(30, 40);
    FollowSelectionGrips(&control, grips, marker);
    EXPECT_EQ(shownAt(parent, SelectionGripRect(control.geometry(), 7).center()), ToQColor(clRed));
    // The point 17,27 lay inside the old grip 0. The new one starts at 26,36, so red here would
    // mean that the old place was not repainted.
    EXPECT_NE(shownAt(parent, QPoint(17, 27)), ToQColor(clRed));

    // A control added later does not cover them once they are shown again.
    QLabel later(&parent);
    later.setGeometry(0, 0, 300, 200);
    // Without its own background the label would let the grips show through, and the colour check
    // could not tell whether they are on top.
    later.setAutoFillBackground(true);
    later.show();
    ShowSelectionGrips(&other, otherGrips, marker);
    EXPECT_EQ(parent.children().last(), overlay);
    EXPECT_EQ(shownAt(parent, SelectionGripRect(other.geometry(), 0).center()), ToQColor(clRed));

    // Hiding the grips of one control takes just that control off the shared overlay, which lives
    // on for the other.
    HideSelectionGrips(grips);
    EXPECT_FALSE(grips);
    EXPECT_EQ(overlay->Controls(), QList<QWidget *>{&other});
    // No grip function is called after the resize, so the overlay has to follow the parent by
    // itself.
    parent.resize(400, 250);
    EXPECT_EQ(overlay->geometry(), parent.rect()) << "the overlay keeps the parent's size";
}

TEST(DesignMarks, MarkerShowsOnTopOfGrips)
{
    QWidget parent;
    QLabel control(&parent);
    control.setObjectName(QStringLiteral("EdCod"));
    control.setGeometry(40, 50, 60, 20);
    TVexlInvisibleMarker marker;
    TVexlSelectionGrips grips;
    ShowInvisibleMarker(&control, marker);
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->objectName(), QStringLiteral("EdCodPInvisible"));
    // The marker is a square of 18 placed 2 pixels up and left of the control: 40-2 and 50-2.
    // After the move to 70,80 it stands at 68,78 by the same rule.
    EXPECT_EQ(marker->geometry(), QRect(38, 48, 18, 18));
    EXPECT_EQ(marker->text(), QStringLiteral("!"));
    EXPECT_EQ(marker->textFormat(), Qt::PlainText);
    // Showing the grips raises their overlay above its siblings, which would cover the marker.
    // That is why the marker is passed along, to be raised after it.
    ShowSelectionGrips(&control, grips, marker);
    EXPECT_EQ(parent.children().last(), marker.data()) << "the marker stays above the grips";
    // It follows the control.
    control.move(70, 80);
    FollowSelectionGrips(&control, grips, marker);
    EXPECT_EQ(marker->pos(), QPoint(68, 78));
    // This second pointer becomes null only if the label is destroyed, so it tells deleting the
    // marker at once from merely hiding it or clearing the caller's pointer.
    QPointer<QLabel> old = marker;
    HideInvisibleMarker(marker);
    EXPECT_TRUE(old.isNull());
    EXPECT_FALSE(marker);
    HideSelectionGrips(grips);
}

TEST(DesignMarks, NoParentNoMarks)
{
    // A widget without a parent has nothing the marks could be drawn on, so the calls must return
    // with both handles empty.
    QLabel alone;
    TVexlSelectionGrips grips;
    TVexlInvisibleMarker marker;
    ShowSelectionGrips(&alone, grips, marker);
    ShowInvisibleMarker(&alone, marker);
    EXPECT_FALSE(grips);
    EXPECT_FALSE(marker);
}

namespace {
// Offers properties of three types to the lookup by name: an object pointer, a flag set and a
// text. The lookup goes through Qt's property system, hence Q_OBJECT and the generated code
// included further down.
class Holder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *Connection READ connection WRITE setConnection)
    Q_PROPERTY(Qt::Alignment Align MEMBER align)
    Q_PROPERTY(QString Caption MEMBER caption)
public:
    QObject *connection() const { return conn; }
    void setConnection(QObject *c) { conn = c; }
    QObject *conn = nullptr;
    Qt::Alignment align = Qt::AlignLeft;
    QString caption = QStringLiteral("Titlu");
};
} // namespace

TEST(DesignMarks, PropertiesByName)
{
    Holder h, other;
    EXPECT_TRUE(SetConnectionProp(&h, QStringLiteral("Connection"), &other));
    EXPECT_EQ(h.conn, &other);
    EXPECT_TRUE(SetConnectionProp(&h, QStringLiteral("NoSuchProperty"), &other)) << "nothing to set is no failure";
    EXPECT_FALSE(SetConnectionProp(&h, QStringLiteral("Caption"), &other)) << "a property of another type refuses";
    EXPECT_EQ(GetPropText(&h, QStringLiteral("Caption")), QStringLiteral("Titlu"));
    EXPECT_EQ(GetPropText(&h, QStringLiteral("Missing")), QString());
    EXPECT_TRUE(FindPropInfo(&h, QStringLiteral("Align")).isValid());
    EXPECT_FALSE(FindPropInfo(&h, QStringLiteral("Missing")).isValid());
}

TEST(DesignMarks, MessageAndAbortIsSilent)
{
    QString shown;
    // The sink swallows the text, so no window opens during the test; the null sink afterwards
    // removes it again for later tests.
    SetPlainMessageSink([](const QString &) {});
    EXPECT_THROW(ShowMessageAndAbort(QStringLiteral("Nu se poate")), EAbort);
    SetPlainMessageSink(nullptr);
    EXPECT_EQ(GetDebugger(), nullptr);
}

namespace {
class BaseHolder : public QObject {
    Q_OBJECT
};
class DerivedHolder : public BaseHolder {
    Q_OBJECT
};
// Counts the living CountingCustomizer objects, up in the constructor and down in the destructor,
// so a test can see whether a list freed its entries.
int g_made = 0;
struct CountingCustomizer : TVexlCustomizer {
    CountingCustomizer() { ++g_made; }
    ~CountingCustomizer() override { --g_made; }
};
struct OtherCustomizer : TVexlCustomizer {};
} // namespace

TEST(Customizers, RegistryIsPerExactClass)
{
    // A manager of its own keeps these registrations out of the other tests.
    TVexlGlobalCustomizersManager m;
    m.RegisterCustomizer<BaseHolder, CountingCustomizer>();
    m.RegisterCustomizer<BaseHolder, OtherCustomizer>();
    m.RegisterCustomizer<BaseHolder, CountingCustomizer>();
    EXPECT_EQ(m.GetCustomizers(&BaseHolder::staticMetaObject).size(), 3) << "the same pair twice is listed twice";
    // An entry is the address of a function that makes the customizer, not a finished object, and
    // entries keep the order of registration.
    EXPECT_EQ(m.GetCustomizers(&BaseHolder::staticMetaObject)[1], &NewCustomizer<OtherCustomizer>);
    EXPECT_TRUE(m.GetCustomizers(&DerivedHolder::staticMetaObject).isEmpty()) << "no lookup through base classes";
    m.Clear();
    EXPECT_TRUE(m.GetCustomizers(&BaseHolder::staticMetaObject).isEmpty());
}

TEST(Customizers, HolderListAddRemoveAndFree)
{
    g_made = 0;
    TVexlCustomizerList list;
    auto *a = new CountingCustomizer, *b = new CountingCustomizer, *c = new CountingCustomizer;
    // Five calls leave three entries, because a repeated pointer and a null one are ignored.
    list.AddCustomizer(a);
    list.AddCustomizer(a);
    list.AddCustomizer(nullptr);
    list.AddCustomizer(b);
    list.AddCustomizer(c);
    EXPECT_EQ(list.Count(), 3);
    // Order is not kept: the list a, b, c becomes c, b. Code that removes while walking by index
    // has to reckon with this.
    list.RemoveCustomizer(a);
    EXPECT_EQ(list.Customizer(0), c) << "the last entry takes the removed one's place";
    EXPECT_EQ(list.Customizer(1), b);
    EXPECT_EQ(list.Customizer(2), nullptr);
    EXPECT_EQ(list.Customizer(-1), nullptr);
    EXPECT_EQ(g_made, 3) << "removing does not free";
    // Once removed, the object belongs to the caller again. The same holds after RemoveAll(false),
    // so b and c can be added anew and are freed by RemoveAll(true).
    delete a;
    list.RemoveAll(false);
    EXPECT_EQ(g_made, 2);
    list.AddCustomizer(b);
    list.AddCustomizer(c);
    list.RemoveAll(true);
    EXPECT_EQ(g_made, 0);
}

TEST(RecorderAlias, FormPathAndServiceRoot)
{
    QWidget outer;
    outer.setObjectName(QStringLiteral("FrmMain"));
    // A window with a parent: it opens by itself but stays in the chain of parents that the alias
    // is built from.
    QWidget inner(&outer, Qt::Window);
    inner.setObjectName(QStringLiteral("FrmChild"));
    QLabel control(&inner);
    EXPECT_EQ(RecorderAlias(&control), QStringLiteral("Aliases.VXL.FrmMain.FrmChild")) << "outermost first";
    // The alias names the enclosing windows and not the control itself, so an outermost window
    // gives just the root.
    EXPECT_EQ(RecorderAlias(&outer), QStringLiteral("Aliases.VXL"));
    QWidget service;
    service.setObjectName(QStringLiteral("ServiceMainForm"));
    QLabel onService(&service);
    EXPECT_EQ(RecorderAlias(&onService), QStringLiteral("Aliases.VexlService.ServiceMainForm"));
}

#include "DesignMarksTest.moc"

namespace {
int g_designRuns = 0;
void countDesignRun(QWidget *) { ++g_designRuns; }
} // namespace

TEST(DesignerHooks, RunDesignFormOnlyWhenNoDesignerIsOpen)
{
    QWidget form;
    RunDesignForm(&form); // no designer yet: nothing
    SetRunDesignFormHook(&countDesignRun);
    RunDesignForm(&form);
    // An open designer blocks the hook even though it is set. Of the three calls, the first finds
    // no hook and the third is blocked, so one run is counted.
    DesignModeActive = true;
    RunDesignForm(&form);
    DesignModeActive = false;
    SetRunDesignFormHook(nullptr);
    EXPECT_EQ(g_designRuns, 1);
}
