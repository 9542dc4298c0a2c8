// The design tool on real controls: the shared tables, every kind applied and collected back, the
// edge cases of applying, and the controls a user adds (names, parents, tab sheets, grid columns).
#include "DesignTestSupport.h"

#include "DbUtils.h"
#include "DesignAlign.h"
#include "DesignMarks.h"
#include "VexlActiveControls.h"
#include "VexlButtons.h"
#include "VexlDBButtons.h"
#include "VexlDBControls.h"
#include "VexlDBDataView.h"
#include "VexlDBModule.h"
#include "VexlDBDataConnection.h"
#include "VexlDBGrid.h"
#include "VexlDBLookup.h"
#include "VexlException.h"
#include "VexlTabCtrl32.h"

#include <QFrame>
#include <QTest>

namespace {

TEST(DesignToolTables, KindsFieldsNamesAndPrefixes)
{
    EXPECT_EQ(DesignKindClassName(0), QStringLiteral("TVexlForm"));
    EXPECT_EQ(DesignKindClassName(24), QStringLiteral("TVexlDBGrid"));
    EXPECT_EQ(DesignKindClassName(26), QStringLiteral("TVexlNetscapeToolbar"));
    // The form's row designs nothing; check boxes have no alignment, the navigator no visibility.
    for (int j = DesignFirstProperty; j <= DesignLastProperty; ++j)
        EXPECT_FALSE(DesignKindHasField(dkForm, j)) << j;
    EXPECT_FALSE(DesignKindHasField(dkActiveCheckBox, dfAlign));
    EXPECT_TRUE(DesignKindHasField(dkActiveCheckBox, dfLeft));
    EXPECT_FALSE(DesignKindHasField(dkDBDefNavigatorToolbar, dfVisible));
    EXPECT_TRUE(DesignKindHasField(dkTabCtrl32, dfColorSec));
    EXPECT_TRUE(DesignKindHasField(dkTabSheet, dfCaption));
    EXPECT_FALSE(DesignKindHasField(dkTabSheet, dfVisible));
    EXPECT_TRUE(DesignKindHasField(dkDBGlassButton, dfValues));
    EXPECT_FALSE(DesignKindHasField(dkDBTouchButton, dfValues));
    // Inspector names: field i + 3.
    EXPECT_EQ(DesignPropertyName(dfNULL - 3), QStringLiteral("?"));
    EXPECT_EQ(DesignPropertyName(dfParentOrig - 3), QStringLiteral("?"));
    EXPECT_EQ(DesignPropertyName(dfColorSec - 3), QStringLiteral("MiddleColor"));
    EXPECT_EQ(DesignPropertyName(dfTranslateValue - 3), QStringLiteral("IsBold"));
    EXPECT_EQ(DesignPropertyName(27), QStringLiteral("ActionID"));
    // Out of range is an error, never a read past the tables.
    EXPECT_THROW(DesignKindHasField(27, dfCaption), ERangeError);
    EXPECT_THROW(DesignKindHasField(-1, dfCaption), ERangeError);
    EXPECT_THROW(DesignKindHasField(1, 6), ERangeError);
    EXPECT_THROW(DesignKindHasField(1, 30), ERangeError);
    EXPECT_THROW(DesignPropertyName(28), ERangeError);
    // Kinds that share a prefix share the numbering.
    EXPECT_EQ(DesignNamePrefix(dkDBLookup), DesignNamePrefix(dkGlassButton));
    EXPECT_EQ(DesignNamePrefix(dkRadioGroup), DesignNamePrefix(dkDBActiveRadioGroup));
    EXPECT_EQ(DesignNamePrefix(dkDBTouchButton), QStringLiteral("VXL_DBButt"));
    EXPECT_TRUE(DesignNamePrefix(dkDBDefNavigatorToolbar).isEmpty());
}

TEST(DesignToolTables, ItemListsComeBackAsTheyWereGiven)
{
    // Empty items, "@" and backslashes anywhere in an item.
    const QList<QStringList> lists = {{"A", "B"},          {"A", "", "B"},   {"", "A"},         {"A", ""},
                                      {"A", "", ""},       {""},             {"", ""},          {"nume@firma.ro", "x"},
                                      {"a@", "b"},         {"a", "@b"},      {"@"},             {"@@", ""},
                                      {"C:\\", "x"},       {"\\0", "\\@"},  {"1", "", "3"},
                                      {"\\\\SRV\\Docs", ""}, {"", "C:\\0ferte"}, {"a\\", "", "b"}};
    for (const QStringList &items : lists) {
        const QString text = DesignJoinItems(items);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(DesignSplitItems(text), items);
    }
    EXPECT_EQ(DesignJoinItems({"A", "B"}), QStringLiteral("A@B"));
    // Only a list the plain form would change is written otherwise: one item a line after a line break.
    EXPECT_EQ(DesignJoinItems({"A", "", "B"}), QStringLiteral("\r\nA\r\n\r\nB"));
    EXPECT_EQ(DesignJoinItems({"\\\\SRV\\Docs", "C:\\0ferte", "x\\"}), QStringLiteral("\\\\SRV\\Docs@C:\\0ferte@x\\"));
    EXPECT_TRUE(DesignJoinItems({}).isEmpty());
    EXPECT_TRUE(DesignSplitItems(QString()).isEmpty());
    // Texts stored before read as they always did: plain lists, and an "@" written twice.
    EXPECT_EQ(DesignSplitItems(QStringLiteral("1@2@3")), QStringList({"1", "2", "3"}));
    EXPECT_EQ(DesignSplitItems(QStringLiteral("nume@@firma.ro@x")), QStringList({"nume@firma.ro", "x"}));
    EXPECT_EQ(DesignSplitItems(QStringLiteral("C:\\dir@x")), QStringList({"C:\\dir", "x"}));
    // Backslashes in them are the items' own, wherever they stand.
    const struct {
        const char *stored;
        QStringList items;
    } stored[] = {
        {"\\\\SRV\\Docs", {"\\\\SRV\\Docs"}},
        {"\\\\SRV\\Docs@D:\\", {"\\\\SRV\\Docs", "D:\\"}},
        {"C:\\0ferte@x", {"C:\\0ferte", "x"}},
        {"x@capat\\", {"x", "capat\\"}},
        {"a\\@b", {"a\\", "b"}},
        {"a\\@@b", {"a\\@b"}},
        {"\\0", {"\\0"}},
    };
    for (const auto &c : stored) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(DesignSplitItems(QString::fromUtf8(c.stored)), c.items);
        EXPECT_EQ(DesignJoinItems(c.items), QString::fromUtf8(c.stored)) << "written as it was stored";
    }
}

// Tags, alignments and the tool's other properties are read through an index kept per class: they
// must give what the property gives, whether the class declares it or a control holds it as a dynamic
// property, and whether it was set before or after the first read of its class.
TEST(DesignToolTables, PropertiesReadAsThePropertyGivesThem)
{
    QWidget parent;
    auto *button = new TVexlButton(&parent); // declares "Tag"
    auto *edit = new TVexlActiveEdit(&parent); // declares it too, and "Align" as a value of any type
    auto *plain = new QFrame(&parent); // holds "Tag" as a dynamic property
    auto *other = new QFrame(&parent);
    for (QWidget *w : {static_cast<QWidget *>(button), static_cast<QWidget *>(edit), static_cast<QWidget *>(plain)}) {
        EXPECT_EQ(WidgetTag(w), w->property("Tag").toInt());
        EXPECT_EQ(ControlAlign(w), dalNone);
    }
    button->setProperty("Tag", dkButton);
    edit->setProperty("Tag", dkActiveEdit);
    plain->setProperty("Tag", dkPaintedPanel);
    EXPECT_EQ(WidgetTag(button), dkButton);
    EXPECT_EQ(WidgetTag(edit), dkActiveEdit);
    EXPECT_EQ(WidgetTag(plain), dkPaintedPanel);
    EXPECT_EQ(WidgetTag(other), 0); // another widget of the class holds none
    EXPECT_EQ(WidgetTag(nullptr), 0);
    plain->setProperty("Tag", QVariant()); // the dynamic property removed
    EXPECT_EQ(WidgetTag(plain), 0);

    const struct {
        QVariant value;
        int align;
    } aligns[] = {{QStringLiteral("alTop"), dalTop},   {QStringLiteral("ALRIGHT"), dalRight}, {QStringLiteral("3"), dalLeft},
                  {QStringLiteral("9"), dalNone},      {QStringLiteral("oriunde"), dalNone},  {int(dalClient), dalClient}};
    for (const auto &a : aligns) {
        edit->setProperty("Align", a.value);
        EXPECT_EQ(ControlAlign(edit), a.align) << a.value.toString().toStdString();
    }
    EXPECT_EQ(ControlAlign(other), dalNone);
    edit->setProperty("Align", QVariant()); // an empty value clears it, as removing a dynamic one did
    EXPECT_EQ(ControlAlign(edit), dalNone);
    EXPECT_FALSE(DesignPropertyOf(edit, "Align").isValid());

    button->setProperty("HelpKeyword", QStringLiteral("New"));
    edit->setProperty("HelpKeyword", QStringLiteral("New"));
    plain->setProperty("HelpKeyword", QStringLiteral("New"));
    EXPECT_EQ(DesignPropertyOf(button, "Caption"), button->property("Caption"));
    for (QWidget *w : {static_cast<QWidget *>(button), static_cast<QWidget *>(edit), static_cast<QWidget *>(plain)})
        EXPECT_EQ(DesignPropertyOf(w, "HelpKeyword").toString(), QStringLiteral("New"));
    EXPECT_FALSE(DesignPropertyOf(other, "HelpKeyword").isValid());
}

class DesignToolTest : public DesignFixture {
protected:
    void SetUp() override
    {
        DesignFixture::SetUp();
        GetDataConnectionByNumber = [this](int n) -> TVexlDBDataConnection * {
            auto &c = connections[n];
            if (!c) {
                c = std::make_unique<TVexlDBDataConnection>();
                c->setObjectName(n <= 15 ? QString::fromLatin1(LookupSourceNames[size_t(n)])
                                         : QStringLiteral("DCCUST_%1").arg(n));
            }
            return c.get();
        };
    }
    void TearDown() override
    {
        GetDataConnectionByNumber = nullptr;
        DesignFixture::TearDown();
    }
    // A control of the kind as the designer adds it; for a declared one the "New" mark goes.
    QWidget *make(int kind, bool custom)
    {
        TDesignTool m = maker();
        QWidget *c = nullptr;
        if (kind == dkActiveLabel)
            c = m.NewTVexlActiveLabel(panel);
        else if (kind == dkDBNiceButton)
            c = m.NewInitDBNiceButton(panel);
        else if (kind == dkDBDefNavigatorToolbar)
            c = new NavigatorBarStandIn(panel); // never added: declared on the form
        else if (kind == dkTabSheet)
            c = m.NewTVexlTabSheet(m.NewTVexlTabCtrl32(panel));
        else
            c = m.NewControl(kind, panel);
        c->setObjectName(QStringLiteral("Ctl"));
        SetHelpKeywordOf(c, custom ? QStringLiteral("New") : QString());
        EXPECT_EQ(HelpKeywordOf(c), custom ? QStringLiteral("New") : QString());
        return c;
    }
    std::map<int, std::unique_ptr<TVexlDBDataConnection>> connections;
};

// A value for every property field, unlike what a fresh control has.
std::map<int, QVariant> designedValues(int kind)
{
    return {{dfCaption, "Titlu nou"},      {dfCaptionVisible, false}, {dfCentered, true},     {dfKind, 3},
            {dfTipBulina, 2},              {dfColor, 0x123456},       {dfColorSec, 0x654321}, {dfParentColor, false},
            {dfVisible, false},            {dfAlign, 0},              {dfLeft, 31},           {dfTop, 42},
            {dfWidth, 123},                {dfHeight, 45},            {dfDataSource, "BaseDS"},
            {dfDataField, kind == dkDBLookup ? "COD" : "NUME"},
            {dfLookupSource, "DcPart"},    {dfLookupField, "CODPART"}, {dfLookupDisplay, "DENUMIRE"},
            {dfTranslateValue, true},      {dfItems, "A@B"},
            {dfValues, kind == dkDBActiveRadioGroup ? QVariant("1@2") : QVariant("7")},
            {dfInvertDSState, true}};
}

TEST_F(DesignToolTest, EveryKindAppliesAndCollectsBackExactlyItsCoveredFields)
{
    for (bool custom : {false, true})
        for (int kind = 1; kind <= 25; ++kind) {
            SCOPED_TRACE(QStringLiteral("kind %1 %2").arg(kind).arg(custom ? "added" : "declared").toStdString());
            QWidget *c = make(kind, custom);
            TVexlMemTable before, after;
            collector(before)->InitKind(kind, c);
            TVexlDBEditForm::MakeTblDesign(src);
            TVexlDBEditForm::MakeTblDesign(dest);
            AppendRow(src, custom ? 1 : 0, kind, "0.00.05", "Ctl", "PMaster", DesignAllFieldsMask, designedValues(kind));
            ASSERT_NO_THROW(applyLast(kind, c));
            collector(after)->InitKind(kind, c);
            ASSERT_EQ(before.RecordCount(), 1);
            ASSERT_EQ(after.RecordCount(), 1);
            ASSERT_EQ(dest.RecordCount(), 1);
            const int mask = dest.Fields(dfNULL)->AsInteger();
            if (custom) {
                EXPECT_EQ(mask, DesignAllFieldsMask);
            }
            int covered = 0;
            for (int j = DesignFirstProperty; j <= DesignLastProperty; ++j) {
                const bool isCovered = !after.Fields(j)->IsNull();
                if (isCovered)
                    covered |= DesignNullBit(j);
                if (!DesignKindHasField(kind, j)) {
                    EXPECT_FALSE(isCovered) << "field " << j << " is not the kind's";
                    continue;
                }
                if (!isCovered)
                    continue;
                EXPECT_EQ(after.Fields(j)->AsString(), src.Fields(j)->AsString()) << "field " << j;
                if (j != dfDataSource && j != dfLookupSource) { // the originals hold the stored source name
                    EXPECT_EQ(dest.Fields(j)->AsString(), before.Fields(j)->AsString()) << "original of " << j;
                }
            }
            if (!custom) {
                EXPECT_EQ(mask, covered) << "the originals mark exactly the fields that were applied";
            }
            EXPECT_NE(covered, 0);
            // The apply pass lists the control with its stored name.
            EXPECT_TRUE(form->ControlsTbl->Locate(QStringLiteral("ControlName"), QStringLiteral("Ctl")));
            delete c;
        }
}

TEST_F(DesignToolTest, ApplyingEdgeCases)
{
    // A row whose mask is 0 changes nothing, and marks nothing as original.
    auto *edit = make(dkActiveEdit, false);
    edit->setGeometry(5, 6, 70, 20);
    AppendRow(src, 0, dkActiveEdit, "0.00.01", "Ctl", "PMaster", 0, {{dfLeft, 300}, {dfWidth, 10}, {dfVisible, false}});
    applyLast(dkActiveEdit, edit);
    EXPECT_EQ(edit->geometry(), QRect(5, 6, 70, 20));
    EXPECT_FALSE(edit->isHidden());
    EXPECT_EQ(dest.Fields(dfNULL)->AsInteger(), 0);
    delete edit;

    // A changed caption: the originals row keeps the earlier one with its bit.
    auto *label = static_cast<TVexlActiveLabel *>(make(dkActiveLabel, false));
    label->SetCaption(QStringLiteral("Client"));
    AppendRow(src, 0, dkActiveLabel, "0.00.02", "Ctl", "PMaster", MaskOf({dfCaption}), {{dfCaption, "Beneficiar"}});
    applyLast(dkActiveLabel, label);
    EXPECT_EQ(label->Caption(), QStringLiteral("Beneficiar"));
    dest.Last();
    EXPECT_EQ(dest.Fields(dfCaption)->AsString(), QStringLiteral("Client"));
    EXPECT_EQ(dest.Fields(dfNULL)->AsInteger(), MaskOf({dfCaption}));
    delete label;

    // Item lists: two lines, an item with "@", backslashes of the items' own, an empty item, and a
    // list longer than its field, stored whole. Collected again, each is written as it was stored.
    const QString longItems = QStringList(15, QStringLiteral("Optiunea_%1")).join(QLatin1Char('@')).arg(7);
    struct ItemsCase {
        QString stored;
        QStringList items;
        QString written; // when not as stored
    } itemCases[] = {{"A@B", {"A", "B"}, {}},
                     {"office@@firma.ro@Alt", {"office@firma.ro", "Alt"}, {}},
                     {"\\\\SRV\\Docs@C:\\0ferte@D:\\", {"\\\\SRV\\Docs", "C:\\0ferte", "D:\\"}, {}},
                     {"\r\nA\r\n\r\nB", {"A", "", "B"}, {}},
                     {longItems, longItems.split('@'), {}}};
    for (const ItemsCase &k : itemCases) {
        SCOPED_TRACE(k.stored.toStdString());
        auto *combo = static_cast<TVexlActiveCombo *>(make(dkActiveCombo, false));
        AppendRow(src, 0, dkActiveCombo, "0.00.03", "Ctl", "PMaster", MaskOf({dfItems}), {{dfItems, k.stored}});
        applyLast(dkActiveCombo, combo);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        EXPECT_EQ(items, k.items);
        TVexlMemTable back;
        collector(back)->InitKind(dkActiveCombo, combo);
        EXPECT_EQ(back.Fields(dfItems)->AsString(), k.written.isNull() ? k.stored : k.written);
        delete combo;
    }
    EXPECT_GT(longItems.size(), 100);

    // A picture index that is no number ends the handler with an error and leaves no half row;
    // a kind outside the table is the caller's error.
    auto *action = make(dkDBGlassButton, true);
    const int before = dest.RecordCount();
    AppendRow(src, 1, dkDBGlassButton, "0.00.05", "Ctl", "PMaster", DesignAllFieldsMask, {{dfValues, "abc"}});
    src.Last();
    EXPECT_THROW(applier()->InitKind(dkDBGlassButton, action), EConvertError);
    EXPECT_EQ(dest.RecordCount(), before);
    EXPECT_EQ(dest.State(), TDataSetState::dsBrowse);
    EXPECT_THROW(applier()->InitKind(27, action), ERangeError);
    delete action;

    // A kind-26 row changes nothing and writes no originals.
    TVexlNetscapeToolbar bar(panel);
    bar.setGeometry(1, 2, 30, 40);
    const int rows = dest.RecordCount();
    AppendRow(src, 0, dkNetscapeToolbar, "0.00.04", "Bar", "PMaster", DesignAllFieldsMask, {{dfLeft, 200}});
    applyLast(dkNetscapeToolbar, &bar);
    EXPECT_EQ(bar.geometry(), QRect(1, 2, 30, 40));
    EXPECT_EQ(dest.RecordCount(), rows);
}

TEST_F(DesignToolTest, ActionButtonFollowsTheRecordStateInvertedOrNot)
{
    struct Case {
        bool invert;
        bool editing;
        bool enabled;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "invert " << k.invert << " editing " << k.editing);
        if (k.editing)
            data.Edit();
        auto *button = make(dkDBGlassButton, true);
        AppendRow(src, 1, dkDBGlassButton, "0.00.01", "Ctl", "PMaster", DesignAllFieldsMask,
                  {{dfDataSource, "baseds"}, {dfInvertDSState, k.invert}, {dfValues, "0"}, {dfWidth, 80}, {dfHeight, 30},
                   {dfVisible, true}});
        applyLast(dkDBGlassButton, button);
        EXPECT_EQ(button->isEnabled(), k.enabled);
        dest.Last();
        EXPECT_EQ(dest.Fields(dfDataSource)->AsString(), QStringLiteral("BaseDS")); // stored under its own name
        if (k.editing)
            data.Cancel();
        delete button;
    }
}

TEST_F(DesignToolTest, AddedRadioGroupNumbersItsValues)
{
    auto *group = static_cast<TVexlDBActiveRadioGroup *>(make(dkDBActiveRadioGroup, true));
    AppendRow(src, 1, dkDBActiveRadioGroup, "0.00.01", "Ctl", "PMaster", DesignAllFieldsMask,
              {{dfItems, "Da@Nu@Poate"}, {dfValues, ""}, {dfDataSource, "BaseDS"}, {dfDataField, "COD"},
               {dfWidth, 100}, {dfHeight, 80}, {dfVisible, true}});
    applyLast(dkDBActiveRadioGroup, group);
    EXPECT_EQ(group->Items(), QStringList({"Da", "Nu", "Poate"}));
    EXPECT_EQ(group->Values(), QStringList({"1", "2", "3"}));
    EXPECT_EQ(group->GetDataSource(), form->MainSource());
    EXPECT_TRUE(group->isEnabled()); // no dictionary: nothing is read-only
}

TEST_F(DesignToolTest, TopAlignedAddedControlTakesItsTurnByItsDesignedTop)
{
    // Two declared panels at the top of PMaster; added ones go where their stored tops say.
    QList<QWidget *> declared;
    for (int i = 0; i < 2; ++i) {
        auto *p = new TVexlPaintedPanel(panel);
        p->setObjectName(QStringLiteral("Sus%1").arg(i));
        p->setGeometry(0, 30 * i, 50, 30);
        SetControlAlign(p, dalTop);
        declared << p;
    }
    struct Case {
        int top;
        QStringList order;
    } cases[] = {{10, {"Sus0", "Ctl", "Sus1"}}, {500, {"Sus0", "Sus1", "Ctl"}}, {0, {"Ctl", "Sus0", "Sus1"}}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.top);
        QWidget *added = make(dkPaintedPanel, true);
        AppendRow(src, 1, dkPaintedPanel, "0.00.09", "Ctl", "PMaster", DesignAllFieldsMask,
                  {{dfAlign, dalTop}, {dfLeft, 0}, {dfTop, k.top}, {dfWidth, 50}, {dfHeight, 20}, {dfVisible, true}});
        applyLast(dkPaintedPanel, added);
        QList<QWidget *> all = declared;
        all << added;
        std::sort(all.begin(), all.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
        QStringList order;
        for (QWidget *w : all)
            order << w->objectName();
        EXPECT_EQ(order, k.order);
        EXPECT_EQ(all[0]->y(), 0);
        EXPECT_EQ(all[2]->y(), all[0]->height() + all[1]->height());
        EXPECT_EQ(added->width(), panel->contentsRect().width());
        delete added;
        RealignChildren(panel);
    }
    // The parent keeps its aligned controls along its edge when it grows (a shown parent is told).
    form->show();
    panel->resize(700, 400);
    EXPECT_EQ(declared[0]->width(), panel->contentsRect().width());
}

TEST_F(DesignToolTest, UniqueNamesNumberAfterTheLargestNumber)
{
    TDesignTool m = maker();
    QStringList names;
    for (int i = 0; i < 3; ++i)
        names << m.NewLabel(panel)->objectName();
    EXPECT_EQ(names, QStringList({"VXL_Label", "VXL_Label1", "VXL_Label2"}));
    delete form->findChild<QWidget *>(QStringLiteral("VXL_Label1"));
    EXPECT_EQ(m.NewLabel(panel)->objectName(), QStringLiteral("VXL_Label3"));

    // Numbers alone do not take the bare prefix.
    auto *seven = new QWidget(panel);
    seven->setObjectName(QStringLiteral("VXL_Edit7"));
    EXPECT_EQ(m.NewTVexlActiveEdit(panel)->objectName(), QStringLiteral("VXL_Edit"));
    EXPECT_EQ(m.NewTVexlActiveEdit(panel)->objectName(), QStringLiteral("VXL_Edit8"));
    // Kinds of one prefix share the numbering.
    EXPECT_EQ(m.NewTVexlGlassButton(panel)->objectName(), QStringLiteral("VXL_NButt"));
    EXPECT_EQ(m.NewTVexlDBLookup(panel)->objectName(), QStringLiteral("VXL_NButt1"));

    // Without a form: the message, and the bare prefix.
    TDesignTool lone(nullptr, nullptr, nullptr, nullptr, false);
    EXPECT_EQ(lone.UniqueName(QStringLiteral("VXL_Memo")), QStringLiteral("VXL_Memo"));
    EXPECT_EQ(shown, QStringList({"Eroare de verificare nume unic pe forma!"}));
}

TEST_F(DesignToolTest, WhileApplyingNamesFollowTheRenamesAndDeletesOfTheControlsMade)
{
    // The apply pass counts names once and then follows what happens to the controls it made; after
    // every step its answer must be the one a walk over the form gives.
    auto m = applier();
    auto *declared = new QWidget(panel);
    declared->setObjectName(QStringLiteral("vxl_edit4"));
    QList<QPointer<QWidget>> made;
    const auto step = [&](const char *what, const std::function<void()> &change) {
        SCOPED_TRACE(what);
        change();
        for (const char *prefix : {"VXL_Edit", "VXL_Label", "VXL_Memo"})
            EXPECT_EQ(m->UniqueName(QLatin1String(prefix)), MakeUniqueComponentName(form.get(), QLatin1String(prefix)))
                << prefix;
    };
    step("declared only", [] {});
    step("edits made", [&] {
        for (int i = 0; i < 3; ++i)
            made << m->NewTVexlActiveEdit(panel);
    });
    EXPECT_EQ(made[0]->objectName(), QStringLiteral("VXL_Edit"));
    EXPECT_EQ(made[1]->objectName(), QStringLiteral("VXL_Edit5"));
    step("renamed to a stored name", [&] { made[1]->setObjectName(QStringLiteral("VXL_Edit12")); });
    step("renamed away from the prefix", [&] { made[2]->setObjectName(QStringLiteral("EdClient")); });
    step("deleted", [&] { delete made[1].data(); });
    step("labels and memos", [&] {
        made << m->NewLabel(panel) << m->NewTVexlActiveMemo(panel) << m->NewLabel(panel);
    });
    step("a made panel with a control on it deleted", [&] {
        QWidget *p = m->NewTVexlPaintedPanel(panel);
        m->NewTVexlActiveEdit(p)->setObjectName(QStringLiteral("VXL_Edit30"));
        delete p;
    });
    step("the bare prefix renamed", [&] { made[0]->setObjectName(QStringLiteral("VXL_Edit2")); });
}

TEST_F(DesignToolTest, AddedControlsAreMarkedAndLandOnTheRightParent)
{
    TDesignTool m = maker();
    QStringList added;
    m.DesignFrmAddNewControl = [&added](QWidget *c) { added << c->objectName(); };
    auto *inner = new QLineEdit(panel);
    auto *nav = new TVexlPanel(form.get());
    nav->SetTag(dkDBDefNavigatorToolbar);
    auto *tabs = static_cast<TVexlTabCtrl32 *>(m.NewTVexlTabCtrl32(panel));
    auto *page = static_cast<TVexlTabSheet *>(m.NewTVexlTabSheet(tabs));
    struct Case {
        QWidget *dropOn;
        QWidget *parent;
    } cases[] = {{inner, panel}, {panel, panel}, {nav, form.get()}, {tabs, page}, {form.get(), form.get()}};
    for (const Case &k : cases) {
        QWidget *c = m.NewTVexlActiveEdit(k.dropOn);
        EXPECT_EQ(c->parentWidget(), k.parent) << c->objectName().toStdString();
        EXPECT_EQ(HelpKeywordOf(c), QStringLiteral("New"));
        EXPECT_EQ(WidgetTag(c), dkActiveEdit);
        EXPECT_EQ(c->geometry(), QRect(10, 10, 100, 17));
    }
    EXPECT_EQ(added.size(), 6); // the tab control and five edits; a tab sheet is not announced
    EXPECT_EQ(WidgetTag(page), dkTabSheet);
    EXPECT_TRUE(page->objectName().startsWith(QStringLiteral("VXL_TabSheet")));
}

TEST_F(DesignToolTest, AddedControlsReachTheDesignSurfaceThroughTheToolsHooks)
{
    TDesignTool m = maker();
    QStringList events;
    m.DesignFormOnMouseDown = [&events](QWidget *c, QMouseEvent *) { events << QStringLiteral("down ") + c->objectName(); };
    m.DesignFormSetObjSelected = [&events](QWidget *c) { events << QStringLiteral("selected ") + c->objectName(); };
    form->show();
    QWidget *edit = m.NewTVexlActiveEdit(panel);
    auto *group = static_cast<TVexlRadioGroup *>(m.NewTVexlRadioGroup(panel));
    QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(group->OnClick);
    group->OnClick();
    EXPECT_EQ(events, QStringList({"down VXL_Edit", "selected VXL_RadioGroup"}));
    // The form base leaves the hooks unassigned: a re-created control has none.
    QWidget *plain = maker().NewTVexlActiveEdit(panel);
    QTest::mousePress(plain, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(events.size(), 2);
}

TEST_F(DesignToolTest, NewTabSheetGoesAfterTheVisibleTabsAndBecomesActive)
{
    TDesignTool m = maker();
    auto *tabs = new TVexlTabCtrl32(panel);
    auto *a = new TVexlTabSheet(tabs);
    auto *hidden = new TVexlTabSheet(tabs);
    auto *b = new TVexlTabSheet(tabs);
    hidden->SetTabVisible(false);
    auto *c = static_cast<TVexlTabSheet *>(m.NewTVexlTabSheet(tabs));
    EXPECT_EQ(a->PageIndex(), 0);
    EXPECT_EQ(b->PageIndex(), 1);
    EXPECT_EQ(c->PageIndex(), 2);
    EXPECT_EQ(hidden->PageIndex(), 3);
    EXPECT_EQ(tabs->ActivePage(), c);
    EXPECT_EQ(c->Caption(), c->objectName());
}

TEST_F(DesignToolTest, GridColumnsFromAFiveFieldDataSet)
{
    TDesignTool m = maker();
    form->SaveName = QStringLiteral("FrmProba");
    auto *grid = static_cast<TVexlDBGrid *>(m.NewTVexlDBGrid(panel));
    EXPECT_TRUE(grid->ReadOnly);
    EXPECT_FALSE(grid->HasRefreshButton());
    EXPECT_FALSE(grid->UseFilter());
    m.CreateGridColums(grid);
    ASSERT_EQ(grid->ColumnCount(), 1); // no data source: the number column only
    EXPECT_EQ(grid->Column(0)->Title()->Caption(), QStringLiteral("#"));
    // Prepared for its user's layout, under the form's name and its own, with the configuration button.
    EXPECT_EQ(grid->SaveName, QStringLiteral("FrmProba_") + grid->objectName() + QLatin1Char('_'));
    ASSERT_TRUE(grid->BConfig);
    EXPECT_EQ(grid->BConfig->parentWidget(), panel);

    grid->SetDataSource(form->MainSource());
    m.CreateGridColums(grid);
    QStringList fields;
    for (int i = 0; i < grid->ColumnCount(); ++i)
        fields << grid->Column(i)->FieldName();
    EXPECT_EQ(fields, QStringList({"Autonumbering", "NUME", "VALOARE", "DATA", ""}));
    EXPECT_EQ(grid->Column(1)->Title()->Caption(), QStringLiteral("NUME"));
    EXPECT_TRUE(grid->Column(0)->IsAutonumbering);
    EXPECT_EQ(grid->Column(0)->Title()->Caption(), QStringLiteral("#"));
    EXPECT_FALSE(grid->Column(0)->DynamicWidth);
    EXPECT_EQ(data.FieldByName(QStringLiteral("VALOARE"))->DisplayFormat, QStringLiteral("#,##0.###"));
    EXPECT_EQ(data.FieldByName(QStringLiteral("DATA"))->EditMask, QStringLiteral("99.99.9999"));
    EXPECT_EQ(grid->Column(2)->DataType, 1);
    EXPECT_EQ(grid->Column(3)->DataType, 2);
    // "Selectie" is the separator of the column groups, in the grid's selector look.
    TVexlDBColumn *sel = grid->Column(4);
    EXPECT_TRUE(sel->IsSelector());
    EXPECT_TRUE(sel->Title()->ButtonProps().Active());
    EXPECT_EQ(sel->Width(), 14);
    EXPECT_EQ(grid->SeparatorColumn(), 4);
    EXPECT_EQ(grid->SeparatorMode, smsPrincipale);
    EXPECT_FALSE(grid->ReadOnly);
    EXPECT_EQ(grid->StateDataSource(), form->MainSource());

    // The layout its user saved comes back when the grid is made again from the design.
    grid->Column(1)->SetTitlu(QStringLiteral("Client"));
    grid->Column(3)->SetDisplayFormat(QStringLiteral("dd.mm.yy"));
    grid->WriteLayout();
    const QString name = grid->objectName();
    delete grid;
    auto *again = static_cast<TVexlDBGrid *>(m.NewTVexlDBGrid(panel));
    again->setObjectName(name);
    again->SetDataSource(form->MainSource());
    m.CreateGridColums(again);
    ASSERT_EQ(again->ColumnCount(), 5);
    EXPECT_EQ(again->Column(1)->Titlu(), QStringLiteral("Client"));
    EXPECT_EQ(again->Column(3)->DisplayFormat(), QStringLiteral("dd.mm.yy"));
    EXPECT_TRUE(again->Column(2)->Titlu().isEmpty());
}

TEST_F(DesignToolTest, CollectingTheFormWalksItsDesignableControlsWithTheirPaths)
{
    TDesignTool m = maker();
    auto *edit = m.NewTVexlActiveEdit(panel);
    auto *tabs = static_cast<TVexlTabCtrl32 *>(m.NewTVexlTabCtrl32(panel));
    auto *page = m.NewTVexlTabSheet(tabs);
    auto *onPage = m.NewTVexlActiveMemo(tabs);
    TVexlMemTable rows;
    collector(rows)->CollectForm();
    const auto row = [&rows](const QString &name) {
        EXPECT_TRUE(rows.Locate(QStringLiteral("Name"), name)) << name.toStdString();
        return rows.Fields(dfTree)->AsString() + QLatin1Char(' ') + rows.Fields(dfParentName)->AsString() +
               QLatin1Char(' ') + rows.Fields(dfCustom)->AsString();
    };
    const QString p = DesignTreePath(panel, form.get());
    EXPECT_EQ(row(QStringLiteral("FrmProba")), QStringLiteral("0  0"));
    EXPECT_EQ(row(QStringLiteral("PMaster")), p + QStringLiteral(" FrmProba 0"));
    EXPECT_EQ(row(edit->objectName()), p + QStringLiteral(".00 PMaster 1"));
    EXPECT_EQ(row(tabs->objectName()), p + QStringLiteral(".01 PMaster 1"));
    EXPECT_EQ(row(page->objectName()), p + QStringLiteral(".01.00 ") + tabs->objectName() + QStringLiteral(" 1"));
    EXPECT_EQ(row(onPage->objectName()), p + QStringLiteral(".01.00.00 VXL_TabSheet 1"));
    rows.Locate(QStringLiteral("Name"), edit->objectName());
    EXPECT_EQ(rows.Fields(dfNULL)->AsInteger(), DesignAllFieldsMask);
    // The walk comes in path order: every container before what it holds.
    QStringList trees;
    for (rows.First(); !rows.Eof(); rows.Next())
        trees << rows.Fields(dfTree)->AsString();
    QStringList sorted = trees;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(trees, sorted);
}

} // namespace

TEST_F(DesignToolTest, AControlThatCannotBeWrittenLeavesNoRowHalfWritten)
{
    // A destination without the parent's name: the control's row fails while its first fields are in.
    TVexlMemTable rows;
    for (int f = dfCustom; f <= dfName; ++f) {
        TFieldDef d;
        d.name = QLatin1String(DesignFieldList[f].N);
        d.type = DesignFieldList[f].T;
        d.size = DesignFieldList[f].S;
        rows.FieldDefs << d;
    }
    rows.CreateDataSet();
    TDesignTool tool(form.get(), nullptr, nullptr, &rows, false);
    auto *edit = maker().NewTVexlActiveEdit(panel);
    EXPECT_ANY_THROW(tool.InitKind(dkActiveEdit, edit));
    EXPECT_EQ(rows.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(rows.RecordCount(), 0);
}
