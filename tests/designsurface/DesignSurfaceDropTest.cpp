// Dropping on the surface: each palette kind where it lands (or that it lands nowhere), and the
// dictionary fields of the master table, each a labelled data control, stacked downwards.
#include "DesignSurfaceSupport.h"

#include "DbUtils.h"
#include "DesignTool.h"
#include "VexlDBLookup.h"

#include <QTest>

namespace {

using DesignSurfaceDrop = DesignSurfaceFixture;

// The rows run one after another on a single open surface, so what an earlier row dropped is still
// there for the later ones. Counts and selection are therefore taken anew for each row rather than
// once for the test.
TEST_F(DesignSurfaceDrop, EachKindLandsOnItsContainerAndDisarms)
{
    // A null className means the drop must add nothing. A null parent is handled only for tab
    // sheets, so a row that makes another kind of control has to name its parent.
    struct Case {
        int kind;
        const char *clicked;
        const char *className; // nullptr: nothing is dropped
        const char *parent;
    };
    const Case cases[] = {
        {dkPaintedPanel, "PMaster", "TVexlPaintedPanel", "PMaster"},
        {dkActiveLabel, "Tabs", "TVexlActiveMemo", "TsUnu"}, // a tab control: on its active page; labels are memos
        {dkDBActiveEdit, "FrmDesignProba", "TVexlDBActiveEdit", "FrmDesignProba"},
        {dkDBActiveMemo, "PMaster", "TVexlDBActiveMemo", "PMaster"},
        {dkDBLookup, "PMaster", "TVexlDBLookup", "PMaster"},
        {dkDBGlassButton, "PMaster", "TVexlDBGlassButton", "PMaster"},
        {dkDBActiveRadioGroup, "PMaster", "TVexlDBActiveRadioGroup", "PMaster"},
        {dkDBActiveCheckBox, "TsUnu", "TVexlDBActiveCheckBox", "TsUnu"},
        {dkDBActiveCombo, "PMaster", "TVexlDBActiveCombo", "PMaster"},
        {dkActiveCombo, "PMaster", "TVexlActiveCombo", "PMaster"},
        {dkDBGrid, "PMaster", "TVexlDBGrid", "PMaster"},
        {dkTabCtrl32, "PMaster", "TVexlTabSheet", nullptr}, // the first sheet of a new tab control
        {dkTabSheet, "Tabs", "TVexlTabSheet", "Tabs"},
        {dkTabSheet, "TsUnu", "TVexlTabSheet", "Tabs"},
        {dkTabSheet, "PMaster", nullptr, nullptr},
        {dkDBNiceButton, "PMaster", nullptr, nullptr},
        {dkDBButton, "PMaster", nullptr, nullptr},
        {dkDBDefNavigatorToolbar, "PMaster", nullptr, nullptr},
        {dkNetscapeToolbar, "PMaster", nullptr, nullptr},
    };
    auto f = liveForm();
    f->data.Append();
    // design() returns false when the surface never opened. Without this check the body, with its
    // expectations, could be skipped and the test would still pass.
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::to_string(c.kind) + " on " + c.clicked);
            // findChild looks only at descendants, so the surface itself, which stands for the
            // form, cannot be found by name and is passed directly.
            QWidget *clicked = qstrcmp(c.clicked, "FrmDesignProba") == 0 ? &s : mirror(s, c.clicked);
            // In this lambda a failed ASSERT returns from the lambda only: the remaining rows are
            // skipped, but the surface still closes in the normal way.
            ASSERT_NE(clicked, nullptr);
            // Start from the surface as the selection. Otherwise the control left selected by the
            // previous row would make the Current() checks below meaningless.
            s.SetObjSelected(&s);
            const int before = int(s.findChildren<QWidget *>().size());
            DesignDropKind = c.kind;
            EXPECT_TRUE(s.DropNewObject(&s, clicked, 30, 40));
            // The armed kind is used up whether or not something was made. DropNewObject returns
            // true for the refused kinds too, so its result does not tell the two outcomes apart.
            EXPECT_EQ(DesignDropKind, 0);
            if (!c.className) {
                EXPECT_EQ(int(s.findChildren<QWidget *>().size()), before);
                EXPECT_EQ(s.Current(), &s);
                continue;
            }
            QWidget *made = s.Current();
            ASSERT_NE(made, &s);
            EXPECT_STREQ(made->metaObject()->className(), c.className);
            // This mark is what a user-added control carries; the save tests look for the same
            // value after the design is loaded into a new live form.
            EXPECT_EQ(made->property("HelpKeyword").toString(), QStringLiteral("New"));
            // A sheet is judged by its page control, not by its parent and position. Dropping on
            // the page TsUnu must add a sibling in Tabs, not a sheet inside the page.
            if (auto *sheet = qobject_cast<TVexlTabSheet *>(made)) {
                ASSERT_NE(sheet->PageControl(), nullptr);
                if (c.parent)
                    EXPECT_EQ(sheet->PageControl()->objectName(), QLatin1String(c.parent));
                else
                    EXPECT_EQ(sheet->PageControl()->parentWidget(), mirror(s, "PMaster"));
            } else {
                EXPECT_EQ(made->parentWidget()->objectName(), QLatin1String(c.parent));
                // Both points are brought to surface coordinates because the parent need not be
                // the clicked widget. For the label on Tabs, (30, 40) is measured from the tab
                // control while pos() is measured from its page.
                EXPECT_EQ(made->parentWidget()->mapTo(&s, made->pos()), clicked->mapTo(&s, QPoint(30, 40)));
            }
            // A dropped control must also have its row in ControlsTbl, found by its generated name
            // and flagged as custom.
            ASSERT_TRUE(s.ControlsTbl->Locate(QStringLiteral("ControlName"), made->objectName()));
            EXPECT_EQ(s.ControlsTbl->FieldByName(QStringLiteral("Custom"))->AsInteger(), 1);
            // On the surface a click selects a combo: its list stays shut.
            if (auto *combo = qobject_cast<TVexlActiveCombo *>(made)) {
                EXPECT_TRUE(combo->SkipDrop);
            }
        }
    }));
}

// Goes through a real mouse press and release instead of calling DropNewObject, so it also covers
// how the surface picks up clicks on a mirrored control.
TEST_F(DesignSurfaceDrop, AClickWithAKindArmedDropsOneControlWhereClicked)
{
    auto f = liveForm();
    f->data.Append();
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        QWidget *panel = mirror(s, "PMaster");
        const int before = int(panel->findChildren<TVexlDBActiveEdit *>().size());
        DesignDropKind = dkDBActiveEdit;
        QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(200, 120));
        EXPECT_EQ(DesignDropKind, 0);
        const QList<TVexlDBActiveEdit *> edits = panel->findChildren<TVexlDBActiveEdit *>();
        // Checked before Current() is used: if no edit was made, the position checks below would
        // be about some other widget.
        ASSERT_EQ(int(edits.size()), before + 1);
        // The clicked panel is also the parent here, so the click point and pos() share one origin
        // and compare without mapping.
        EXPECT_EQ(s.Current()->pos(), QPoint(200, 120));
        EXPECT_TRUE(TDesignForm::IsSelectat(s.Current()));
        // The next click only selects.
        QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(300, 150));
        EXPECT_EQ(int(panel->findChildren<TVexlDBActiveEdit *>().size()), before + 1);
        EXPECT_EQ(s.Current(), panel);
    }));
}

// Supplies the field dictionary and the value lists from two in-memory tables, handed to the drop
// code by pointer through the global hooks. The tables are members, so the hooks may be set only
// while the fixture lives.
class DesignSurfaceDictionary : public DesignSurfaceFixture {
protected:
    void SetUp() override
    {
        DesignSurfaceFixture::SetUp();
        // Positions as the drop reads them: 0 key, 1 table, 6 field, 7 caption, 8 type, 14 lookup,
        // 15 display fields, 22 predefined values.
        QVector<TFieldDef> defs;
        // The columns are read by position, so all 23 must exist even though few are used. The
        // ones without a name here get a filler such as F2 or F14, and F14 and F22 are still
        // written by addDict.
        for (int i = 0; i <= 22; ++i) {
            const char *name = i == 0 ? "CodCfgTable1" : i == 1 ? "TABELA" : i == 6 ? "NUMECAMP" : i == 7 ? "CAPTION"
                             : i == 8 ? "TIP" : i == 15 ? "DISPLAY" : nullptr;
            const bool text = i == 1 || i == 6 || i == 7 || i == 8 || i == 15;
            defs.append({name ? QLatin1String(name) : QStringLiteral("F%1").arg(i),
                         i == 0 ? TFieldType::LargeInt : text ? TFieldType::String : TFieldType::Integer, text ? 40 : 0});
        }
        dict.FieldDefs = defs;
        dict.CreateDataSet();
        // This index gives the order in which fields are offered: by table, then by field name.
        // For FACTURI that is ACTIV, CLIENT, DENUMIRE, NUME, OBS, STARE, whatever the order of the
        // rows added below.
        dict.IndexDefs.append({QStringLiteral("TBL_FLD"), QStringLiteral("TABELA;NUMECAMP"), false});
        dict.SetIndexName(QStringLiteral("TBL_FLD"));
        addDict(1, "FACTURI", "NUME", "Nume", "S", 0, 0); // already on the form
        // The rows from here to CLIENT each lead to a different control: S to an edit, M to a
        // memo, predefined values to a check box or a combo, and a lookup number to a lookup.
        addDict(2, "FACTURI", "DENUMIRE", "Denumire", "S", 0, 0);
        addDict(3, "FACTURI", "OBS", "Observatii", "M", 0, 0);
        addDict(4, "FACTURI", "ACTIV", "Activ", "N", 0, 1);
        addDict(5, "FACTURI", "STARE", "Stare doc.", "N", 0, 1);
        addDict(6, "FACTURI", "CLIENT", "Client", "N", 1, 0);
        // Belongs to another table, so it must not be offered for FACTURI.
        addDict(7, "ALTA", "ALTCEVA", "Alt camp", "S", 0, 0);
        lists.FieldDefs = {{QStringLiteral("TABELA"), TFieldType::String, 40},
                           {QStringLiteral("CAMP"), TFieldType::String, 40},
                           {QStringLiteral("Valoare"), TFieldType::String, 100}};
        lists.CreateDataSet();
        lists.SetIndexFieldNames(QStringLiteral("TABELA;CAMP"));
        // Two values, 0 and 1, make ACTIV a check box; the three values of STARE below make it a
        // combo, though both dictionary rows have the same type and flag.
        for (const char *v : {"0", "1"})
            addValue("ACTIV", v);
        for (const char *v : {"A", "B", "C"})
            addValue("STARE", v);
        // The lambdas capture this and return addresses of members, which is why TearDown has to
        // clear them.
        GetFieldDictionary = [this](bool) { return &dict; };
        GetFieldValueLists = [this] { return &lists; };
    }
    void TearDown() override
    {
        // Cleared first, while the tables still exist, so that no later test can reach a destroyed
        // fixture through them.
        GetFieldDictionary = nullptr;
        GetFieldValueLists = nullptr;
        DesignSurfaceFixture::TearDown();
    }
    // Fills only the columns the tests use and leaves the others unset. Display fields are given
    // only with a lookup number above 0.
    void addDict(qint64 key, const char *table, const char *field, const char *caption, const char *type, int lookup,
                 int values)
    {
        dict.Append();
        dict.Fields(0)->SetValue(key);
        dict.Fields(1)->SetValue(QLatin1String(table));
        dict.Fields(6)->SetValue(QLatin1String(field));
        dict.Fields(7)->SetValue(QLatin1String(caption));
        dict.Fields(8)->SetValue(QLatin1String(type));
        dict.Fields(14)->SetValue(lookup);
        dict.Fields(15)->SetValue(lookup > 0 ? QStringLiteral("DENUMIRE") : QString());
        dict.Fields(22)->SetValue(values);
        dict.Post();
    }
    void addValue(const char *field, const char *value)
    {
        lists.Append();
        lists.Fields(0)->SetValue(QStringLiteral("FACTURI"));
        lists.Fields(1)->SetValue(QLatin1String(field));
        lists.Fields(2)->SetValue(QLatin1String(value));
        lists.Post();
    }
    TVexlMemTable dict, lists;
};

TEST_F(DesignSurfaceDictionary, ChosenFieldsBecomeLabelledControlsStackedDownwards)
{
    auto f = liveForm();
    f->MainSource()->SetNumeTablaMaster(QStringLiteral("FACTURI")); // its work table is TMP_FACTURI
    f->data.Append();
    QStringList offered;
    QString caption;
    // Takes the place of the chooser dialog: it notes what was offered, ticks each item and
    // returns true, which counts as accepting. The notes live outside the surface body so that the
    // second drop can tell whether the chooser was opened again.
    SetChooseFormHook([&](const QString &c, QList<TChooseItem> &items) {
        caption = c;
        offered.clear();
        for (TChooseItem &item : items) {
            offered << item.Text;
            item.Checked = true;
        }
        return true;
    });
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        QWidget *panel = mirror(s, "PMaster");
        // With this value armed the drop opens the chooser of dictionary fields instead of making
        // one control of a fixed kind.
        DesignDropKind = 255;
        EXPECT_TRUE(s.DropNewObject(&s, panel, 20, 100));
        EXPECT_EQ(DesignDropKind, 0);
        EXPECT_EQ(caption, QStringLiteral("Add objects:"));
        // In the dictionary's order; the bound field and the other table's are not offered.
        EXPECT_EQ(offered, (QStringList{"Activ", "Client", "Denumire", "Observatii", "Stare doc."}));

        // first is the leftmost widget of a row and data the bound one. They are the same for the
        // check box and the lookup, which get no separate label. Names come from the caption made
        // valid, except for the lookup, which uses the field name.
        struct Made {
            const char *first, *data, *className, *field;
        };
        const Made made[] = {
            {"xCkActiv", "xCkActiv", "TVexlDBActiveCheckBox", "ACTIV"},
            {"xLkCLIENT", "xLkCLIENT", "TVexlDBLookup", "CLIENT"},
            {"xLDenumire", "xEDenumire", "TVexlDBActiveEdit", "DENUMIRE"},
            {"xLObservatii", "xMObservatii", "TVexlDBActiveMemo", "OBS"},
            {"xLStare_doc_", "xCmbStare_doc_", "TVexlDBActiveCombo", "STARE"},
        };
        // Follows the expected top of each row. A row ends 10 below its data control: a control 20
        // high at 100 puts the next row at 130.
        int y = 100;
        for (const Made &m : made) {
            SCOPED_TRACE(m.data);
            QWidget *first = mirror(s, m.first), *data = mirror(s, m.data);
            ASSERT_NE(first, nullptr);
            ASSERT_NE(data, nullptr);
            EXPECT_STREQ(data->metaObject()->className(), m.className);
            EXPECT_EQ(first->parentWidget(), panel);
            EXPECT_EQ(first->pos(), QPoint(20, y));
            if (first != data) {
                EXPECT_STREQ(first->metaObject()->className(), "TVexlActiveMemo");
                EXPECT_EQ(WidgetTag(first), dkActiveLabel);
                // A combo sits 2 pixels above its label's top. The shift is not carried into y, so
                // the rows after it keep their spacing.
                const int dy = qobject_cast<TVexlDBActiveCombo *>(data) ? -2 : 0;
                EXPECT_EQ(data->pos(), QPoint(first->x() + first->width() + 20, y + dy));
            }
            EXPECT_EQ(data->property("DataField").toString(), QLatin1String(m.field));
            // The mirror is bound to the live form's own data source object, not to a copy made
            // for the surface.
            EXPECT_EQ(data->property("DataSource").value<TVexlDataSource *>(), f->MainSource());
            EXPECT_TRUE(s.ControlsTbl->Locate(QStringLiteral("ControlName"), data->objectName()));
            y += data->height() + 10;
        }
        // Only the object name is altered to be valid; the label still shows the dictionary
        // caption with its space and dot.
        EXPECT_EQ(qobject_cast<TVexlActiveMemo *>(mirror(s, "xLStare_doc_"))->Caption(), QStringLiteral("Stare doc."));
        auto *check = qobject_cast<TVexlDBActiveCheckBox *>(mirror(s, "xCkActiv"));
        EXPECT_EQ(check->text(), QStringLiteral("Activ"));
        EXPECT_EQ(check->ValueChecked(), QStringLiteral("1"));
        EXPECT_EQ(check->ValueUnchecked(), QStringLiteral("0"));
        EXPECT_EQ(qobject_cast<TVexlDBActiveCombo *>(mirror(s, "xCmbStare_doc_"))->Items(),
                  (QStringList{"A", "B", "C"}));
        auto *lookup = qobject_cast<TVexlDBLookup *>(mirror(s, "xLkCLIENT"));
        // The dictionary's lookup number is the index into LookupCodeFields: CLIENT was added with
        // 1.
        EXPECT_EQ(lookup->GetLookupField(), QString::fromLatin1(LookupCodeFields[1]).toUpper());

        // Bound now: nothing is offered again, nothing is dropped.
        offered.clear();
        caption.clear();
        const int before = int(s.findChildren<QWidget *>().size());
        DesignDropKind = 255;
        s.DropNewObject(&s, panel, 20, 300);
        EXPECT_TRUE(caption.isEmpty());
        EXPECT_EQ(int(s.findChildren<QWidget *>().size()), before);
        EXPECT_EQ(DesignDropKind, 0);
    }));
}

// Two rounds on the same surface: first the chooser is refused, then there is no dictionary to
// choose from. Either way the armed kind must be cleared, or the next click would try to drop
// again.
TEST_F(DesignSurfaceDictionary, CancelOrNoDictionaryDropsNothing)
{
    auto f = liveForm();
    f->MainSource()->SetNumeTablaMaster(QStringLiteral("FACTURI")); // its work table is TMP_FACTURI
    f->data.Append();
    SetChooseFormHook([](const QString &, QList<TChooseItem> &) { return false; });
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        const int before = int(s.findChildren<QWidget *>().size());
        for (bool withDictionary : {true, false}) {
            // Needs no restoring here, since TearDown clears the hook anyway and SetUp sets it for
            // the next test.
            if (!withDictionary)
                GetFieldDictionary = nullptr;
            DesignDropKind = 255;
            s.DropNewObject(&s, mirror(s, "PMaster"), 20, 100);
            EXPECT_EQ(DesignDropKind, 0);
            EXPECT_EQ(int(s.findChildren<QWidget *>().size()), before);
        }
    }));
}

TEST(DesignSurfaceNames, CaptionsBecomeValidNames)
{
    EXPECT_EQ(DesignNameFromCaption(QStringLiteral("Stare doc.")), QStringLiteral("Stare_doc_"));
    // Each unfit character gives its own underscore and runs are not merged: the space and the
    // bracket before buc become two.
    EXPECT_EQ(DesignNameFromCaption(QStringLiteral("Cant/UM (buc)")), QStringLiteral("Cant_UM__buc_"));
    // Letters outside ASCII are replaced as well, one underscore per character and not per UTF-8
    // byte.
    EXPECT_EQ(DesignNameFromCaption(QStringLiteral("Țară")), QStringLiteral("_ar_"));
    EXPECT_EQ(DesignNameFromCaption(QStringLiteral("Cod_2")), QStringLiteral("Cod_2"));
}

} // namespace
