// The designer's marks and small hooks, the customizer registry and the recorder's form alias.
#include "DesignMarks.h"
#include "DesignerHooks.h"
#include "RecorderHook.h"
#include "VexlCustomizers.h"
#include "VexlForms.h"

#include "Globals.h"

#include <QLabel>
#include <QRegularExpression>
#include <QMetaProperty>
#include <gtest/gtest.h>

TEST(DesignMarks, GripsAreMadeOnceAndPlacedAroundTheControl)
{
    QWidget parent;
    QLabel control(&parent);
    control.setObjectName(QStringLiteral("EdNume"));
    control.setGeometry(20, 30, 100, 40);
    TVexlSelectionGrips grips;
    TVexlInvisibleMarker marker;

    ShowSelectionGrips(&control, grips, marker);
    const QPointer<QLabel> first = grips[0];
    ShowSelectionGrips(&control, grips, marker);
    EXPECT_EQ(grips[0], first) << "showing twice creates them once";
    EXPECT_EQ(parent.findChildren<QLabel *>(QRegularExpression(QStringLiteral("PSelector"))).size(), 8);

    const QPoint expected[8] = {{16, 26}, {66, 26}, {116, 26}, {16, 46}, {116, 46}, {16, 66}, {66, 66}, {116, 66}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(grips[i]->pos(), expected[i]) << i;
        EXPECT_EQ(grips[i]->size(), QSize(8, 8));
        EXPECT_EQ(grips[i]->objectName(), QStringLiteral("EdNumePSelector%1").arg(i));
        EXPECT_TRUE(IsSelectionGrip(grips[i]));
        EXPECT_FALSE(grips[i]->isEnabled());
    }

    HideSelectionGrips(grips);
    EXPECT_TRUE(first.isNull());
    ShowSelectionGrips(&control, grips, marker);
    EXPECT_TRUE(grips[0]) << "hidden and shown again: new grips";
    ClearSelectionGrips(grips);
    EXPECT_FALSE(grips[0]);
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
    EXPECT_EQ(marker->geometry(), QRect(38, 48, 18, 18));
    EXPECT_EQ(marker->text(), QStringLiteral("!"));
    EXPECT_EQ(marker->textFormat(), Qt::PlainText);
    ShowSelectionGrips(&control, grips, marker);
    EXPECT_EQ(parent.children().last(), marker.data()) << "the marker stays above the grips";
    QPointer<QLabel> old = marker;
    HideInvisibleMarker(marker);
    EXPECT_TRUE(old.isNull());
    EXPECT_FALSE(marker);
    HideSelectionGrips(grips);
}

TEST(DesignMarks, NoParentNoMarks)
{
    QLabel alone;
    TVexlSelectionGrips grips;
    TVexlInvisibleMarker marker;
    ShowSelectionGrips(&alone, grips, marker);
    ShowInvisibleMarker(&alone, marker);
    EXPECT_FALSE(grips[0]);
    EXPECT_FALSE(marker);
}

namespace {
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
int g_made = 0;
struct CountingCustomizer : TVexlCustomizer {
    CountingCustomizer() { ++g_made; }
    ~CountingCustomizer() override { --g_made; }
};
struct OtherCustomizer : TVexlCustomizer {};
} // namespace

TEST(Customizers, RegistryIsPerExactClass)
{
    TVexlGlobalCustomizersManager m;
    m.RegisterCustomizer<BaseHolder, CountingCustomizer>();
    m.RegisterCustomizer<BaseHolder, OtherCustomizer>();
    m.RegisterCustomizer<BaseHolder, CountingCustomizer>();
    EXPECT_EQ(m.GetCustomizers(&BaseHolder::staticMetaObject).size(), 3) << "the same pair twice is listed twice";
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
    list.AddCustomizer(a);
    list.AddCustomizer(a);
    list.AddCustomizer(nullptr);
    list.AddCustomizer(b);
    list.AddCustomizer(c);
    EXPECT_EQ(list.Count(), 3);
    list.RemoveCustomizer(a);
    EXPECT_EQ(list.Customizer(0), c) << "the last entry takes the removed one's place";
    EXPECT_EQ(list.Customizer(1), b);
    EXPECT_EQ(list.Customizer(2), nullptr);
    EXPECT_EQ(list.Customizer(-1), nullptr);
    EXPECT_EQ(g_made, 3) << "removing does not free";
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
    QWidget inner(&outer, Qt::Window);
    inner.setObjectName(QStringLiteral("FrmChild"));
    QLabel control(&inner);
    EXPECT_EQ(RecorderAlias(&control), QStringLiteral("Aliases.VXL.FrmMain.FrmChild")) << "outermost first";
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
    DesignModeActive = true;
    RunDesignForm(&form);
    DesignModeActive = false;
    SetRunDesignFormHook(nullptr);
    EXPECT_EQ(g_designRuns, 1);
}
