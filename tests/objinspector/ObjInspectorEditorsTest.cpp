// The property grid of the inspector: which rows a control shows, where a click opens an editor, and
// what each editor does to the mirrors.
#include "ObjInspectorSupport.h"
#include "DesignControlValues.h"

#include "DbUtils.h"
#include "VexlDBDataView.h"
#include "VexlDBModule.h"
#include "VexlDBDataConnection.h"
#include "VexlDBLookup.h"

#include <QPushButton>

namespace {

using ObjInspectorProperties = ObjInspectorFixture;

// The checks run on one surface from state to state: an added edit selected, a built one, two
// controls in multi mode, then the show-hidden switch pressed. Each step inherits the selection
// and mode left by the one before, so a check moved elsewhere would look at other rows.
TEST_F(ObjInspectorProperties, RowsOnlyWhereTheKindHasThem)
{
    auto f = liveForm();
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        QWidget *edit = drop(s, dkDBActiveEdit, mirror(s, "PMaster"), 200, 120);
        const QStringList editRows = i.ObjectInspector->RowNames();
        // The order of the rows, the binding rows only for an added control.
        EXPECT_EQ(editRows.mid(0, 6), (QStringList{"Name", "Left", "Top", "Width", "Height", "Visible"}));
        EXPECT_TRUE(editRows.contains(QStringLiteral("DataSource")));
        EXPECT_TRUE(editRows.contains(QStringLiteral("DataField")));
        EXPECT_FALSE(editRows.contains(QStringLiteral("Caption")));
        // A row passes if DesignPropertyNames lists it or if it is one of the two extra names
        // below. A row added to the grid under a new name fails here until it is known to one of
        // them, and the failure prints that name.
        for (const QString &r : editRows) {
            if (r != QLatin1String("Name")) {
                EXPECT_TRUE(std::find(DesignPropertyNames.begin(), DesignPropertyNames.end(), r) != DesignPropertyNames.end() ||
                            r == QLatin1String("IsBold") || r == QLatin1String("MiddleColor"))
                    << r.toStdString();
            }
        }
        // A built bound edit shows no binding rows.
        s.SetObjSelected(mirror(s, "EdNume"));
        EXPECT_FALSE(i.ObjectInspector->RowNames().contains(QStringLiteral("DataSource")));
        // Multi mode: a label and an added edit share no "DataSource", and "Name" is left out.
        i.SwitchToMultiSelect();
        s.SetObjSelected(mirror(s, "PMaster"));
        s.SetObjSelected(mirror(s, "LblNume"));
        s.SetObjSelected(edit);
        // PMaster, the label and the edit were each passed to SetObjSelected, yet two must remain:
        // the label and the edit, which both stand in PMaster. The shared rows read next mean
        // nothing for another selection, so a wrong count ends the test body.
        ASSERT_EQ(s.Selected().size(), 2);
        // In single mode above, the rows were read straight after the selection changed. Here, and
        // again after the switch is clicked, the grid is refilled explicitly before its rows are
        // read.
        i.DoInspect();
        const QStringList both = i.ObjectInspector->RowNames();
        EXPECT_FALSE(both.contains(QStringLiteral("DataSource")));
        EXPECT_FALSE(both.contains(QStringLiteral("Name")));
        EXPECT_TRUE(both.contains(QStringLiteral("Left")));
        // "Visible" is offered only while hidden controls are not shown.
        i.BInvisible->click();
        i.DoInspect();
        EXPECT_FALSE(i.ObjectInspector->RowNames().contains(QStringLiteral("Visible")));
    });
}

// The clicks go to the tree's viewport at offsets measured from the left edge of the value cell.
// The fixture records in "asked" which row opened an editor and answers with integerAnswer, so no
// dialog has to be driven.
TEST_F(ObjInspectorProperties, AnEditorOpensOnlyAtTheStartOfTheValueCell)
{
    auto f = liveForm();
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        s.SetObjSelected(mirror(s, "BtnA"));
        // The window is shown and its events are processed before ValueCellRect is asked, so that
        // the cells have their laid-out positions when the click points are computed from them.
        i.show();
        QApplication::processEvents();
        QTreeWidgetItem *row = i.ObjectInspector->Row(QStringLiteral("Left"));
        ASSERT_NE(row, nullptr);
        const QRect cell = i.ObjectInspector->ValueCellRect(row);
        integerAnswer = 33;
        struct Case {
            int x;
            bool opens;
        };
        // The limit lies between 15 and 16: a click 15 pixels into the cell opens the editor, one
        // at 16 does not, nor does one at -20, left of the cell. The refused offsets come first,
        // while the mirror still has its old position.
        for (const Case &c : {Case{-20, false}, Case{40, false}, Case{16, false}, Case{15, true}, Case{2, true}}) {
            SCOPED_TRACE(c.x);
            // Without this, the name recorded by the click at 15 would still be there for the
            // click at 2, which would then see "Left" twice.
            asked.clear();
            QTest::mouseClick(i.ObjectInspector->viewport(), Qt::LeftButton, {},
                              QPoint(cell.left() + c.x, cell.center().y()));
            EXPECT_EQ(asked, c.opens ? QStringList{"Left"} : QStringList());
        }
        // 33 is the answer prepared before the loop, so the two clicks that opened the editor also
        // carried its value to the mirror.
        EXPECT_EQ(mirror(s, "BtnA")->x(), 33);
        EXPECT_TRUE(i.BMartor->isHidden());
        // A click on the "Visible" check hides the control and selects its parent.
        s.SetObjSelected(mirror(s, "LblNume"));
        QTreeWidgetItem *visible = i.ObjectInspector->Row(QStringLiteral("Visible"));
        ASSERT_NE(visible, nullptr);
        const QRect vcell = i.ObjectInspector->ValueCellRect(visible);
        QTest::mouseClick(i.ObjectInspector->viewport(), Qt::LeftButton, {}, QPoint(vcell.left() + 4, vcell.center().y()));
        EXPECT_TRUE(mirror(s, "LblNume")->isHidden());
        EXPECT_EQ(s.Current(), mirror(s, "PMaster"));
    });
}

// A glass button dropped on a panel follows every recolour of the panel in the inspector, the second
// one too: its face is filled with the panel's colour as it stands.
TEST_F(ObjInspectorProperties, AGlassButtonFollowsEveryRecolourOfItsPanel)
{
    auto f = liveForm();
    TColor answer = 0;
    // Stands in for the colour dialog. It captures "answer" by reference, so the loop below
    // chooses the next colour just by assigning it. The comparison comes before the overwrite; the
    // other way round it would report every colour as unchanged.
    InspectorDialogs().Color = [&](TColor &color) {
        const bool changed = color != answer;
        color = answer;
        return changed;
    };
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        auto *panel = qobject_cast<TVexlPaintedPanel *>(mirror(s, "PMaster"));
        ASSERT_NE(panel, nullptr);
        i.show();
        // Dropped from the palette with a click on the panel.
        DesignDropKind = dkGlassButton;
        const QPoint spot(280, 120);
        // The point must be bare panel, so that the click stands for one on the panel itself and
        // not on a control already lying there.
        ASSERT_EQ(panel->childAt(spot), nullptr);
        QTest::mouseClick(panel, Qt::LeftButton, {}, spot);
        const QList<TVexlGlassButton *> made = panel->findChildren<TVexlGlassButton *>();
        ASSERT_EQ(made.size(), 1);
        TVexlGlassButton *button = made.first();
        ASSERT_EQ(button->parentWidget(), panel);
        // Two different colours are needed: a button that picked up the panel's colour only the
        // first time would pass with one.
        for (const TColor color : {TColor(0x00C000), TColor(0x4020C0)}) {
            SCOPED_TRACE(color);
            // The "Color" row edits whatever is selected, so the panel is clicked again, well to
            // the left of the drop point, and the selection is asserted before the row is used.
            QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(5, 190));
            ASSERT_EQ(s.Current(), panel);
            QTreeWidgetItem *row = i.ObjectInspector->Row(QStringLiteral("Color"));
            ASSERT_NE(row, nullptr);
            const QRect cell = i.ObjectInspector->ValueCellRect(row);
            answer = color;
            QTest::mouseClick(i.ObjectInspector->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 2, cell.center().y()));
            ASSERT_EQ(panel->Color(), color);
            // The field and the painted pixel are checked separately, since BackColor could be
            // right while the face is still drawn in the old colour. The grab renders the button
            // as it stands now.
            const QImage face = button->grab().toImage();
            EXPECT_EQ(button->BackColor, color);
            EXPECT_EQ(face.pixelColor(0, 0), ToQColor(color)) << face.pixelColor(0, 0).name().toStdString();
        }
    });
}

TEST_F(ObjInspectorProperties, PositionsAndActionIdKeepToTheirRanges)
{
    struct Case {
        const char *row;
        int typed;
        int expected;
    };
    // A value out of range is dropped, not clamped: "Left" 12000 leaves the starting 20 and does
    // not become 10000, and "Top" -1 leaves 270. The limits themselves are accepted, as 10000 for
    // "Left" and 0 for "Width" show.
    const Case cases[] = {{"Left", 12000, 20}, {"Left", 10000, 10000}, {"Width", 0, 0}, {"Top", -1, 270}};
    auto f = liveForm();
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        QWidget *a = mirror(s, "BtnA");
        for (const Case &c : cases) {
            SCOPED_TRACE(c.row);
            // Every case starts from the same geometry, because the expected values of the refused
            // cases are these very numbers. The geometry is set past the inspector, so the surface
            // is selected and then the button again, to have it inspected afresh.
            a->setGeometry(20, 270, 80, 25);
            s.SetObjSelected(&s);
            s.SetObjSelected(a);
            integerAnswer = c.typed;
            i.EditProperty(QLatin1String(c.row));
            const int now = QLatin1String(c.row) == QLatin1String("Left")    ? a->x()
                            : QLatin1String(c.row) == QLatin1String("Top") ? a->y()
                                                                            : a->width();
            EXPECT_EQ(now, c.expected);
        }
        QWidget *button = drop(s, dkDBGlassButton, &s, 500, 300);
        ASSERT_TRUE(i.ObjectInspector->RowNames().contains(QStringLiteral("ActionID")));
        // The value just past the limit goes first, while the index still reads 0; after an
        // accepted 11000 the expected value would be another. The row is called "ActionID", but
        // what it writes is the "ImageIndex" property.
        integerAnswer = 11001;
        i.EditProperty(QStringLiteral("ActionID"));
        EXPECT_EQ(button->property("ImageIndex").toInt(), 0);
        integerAnswer = 11000;
        i.EditProperty(QStringLiteral("ActionID"));
        EXPECT_EQ(button->property("ImageIndex").toInt(), 11000);
    });
}

TEST_F(ObjInspectorProperties, RenameAddsThePrefixKeepsNamesUniqueAndTheCaptionFollows)
{
    auto f = liveForm();
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        QWidget *first = drop(s, dkDBGlassButton, &s, 500, 300);
        // The caption follows a rename only while it equals the name. Here the two are made equal,
        // so "Total" turns both into "xTotal"; the second button gets a caption of its own, which
        // has to survive its rename.
        SetDesignCaption(first, first->objectName());
        textAnswer = QStringLiteral("Total");
        i.EditProperty(QStringLiteral("Name"));
        EXPECT_EQ(first->objectName(), QStringLiteral("xTotal"));
        EXPECT_EQ(DesignCaptionOf(first), QStringLiteral("xTotal"));
        // The rename must reach the surface's table of controls too, where rows are found by
        // "ControlName".
        EXPECT_TRUE(s.ControlsTbl->Locate(QStringLiteral("ControlName"), QStringLiteral("xTotal")));
        QWidget *second = drop(s, dkDBGlassButton, &s, 500, 340);
        SetDesignCaption(second, QStringLiteral("Altceva"));
        // The answer is still "Total", whose prefixed form the first button already bears. The
        // second must therefore get a name that begins with "xTotal" but differs from it; the
        // exact ending is left open.
        i.EditProperty(QStringLiteral("Name"));
        EXPECT_NE(second->objectName(), QStringLiteral("xTotal"));
        EXPECT_TRUE(second->objectName().startsWith(QLatin1String("xTotal")));
        EXPECT_EQ(DesignCaptionOf(second), QStringLiteral("Altceva"));
        // A name another control bears (any case) changes nothing; built controls are never renamed.
        const QString before = second->objectName();
        textAnswer = QStringLiteral("BTNA");
        i.EditProperty(QStringLiteral("Name"));
        EXPECT_EQ(second->objectName(), before);
        s.SetObjSelected(mirror(s, "BtnB"));
        textAnswer = QStringLiteral("Nou");
        i.EditProperty(QStringLiteral("Name"));
        // Finding the mirror under its old name is the check itself: had the rename to "Nou" been
        // taken, this lookup would come back empty.
        EXPECT_NE(mirror(s, "BtnB"), nullptr);
    });
}

TEST_F(ObjInspectorProperties, GlassButtonSourceIsTheFormsOrNone)
{
    auto f = liveForm();
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        QWidget *button = drop(s, dkDBGlassButton, &s, 500, 300);
        // A list answer is the index of the chosen item. With the items "..." and "BaseDS", this
        // picks 1, and the later answer 0 picks "...", which clears the source.
        listAnswer = [](const QString &, const QStringList &items) { return int(items.indexOf(QStringLiteral("BaseDS"))); };
        i.EditProperty(QStringLiteral("DataSource"));
        ASSERT_FALSE(lists.isEmpty());
        EXPECT_EQ(lists.last().caption, QStringLiteral("DS"));
        EXPECT_EQ(lists.last().items, (QStringList{"...", "BaseDS"}));
        EXPECT_EQ(lists.last().preselected, 0);
        EXPECT_EQ(button->property("DataSource").value<QObject *>(), f->MainSource());
        listAnswer = [](const QString &, const QStringList &) { return 0; };
        i.EditProperty(QStringLiteral("DataSource"));
        // The preselection is what the list showed on opening, before its answer was applied: 1
        // for the "BaseDS" chosen earlier, although this time 0 is answered and the source becomes
        // null.
        EXPECT_EQ(lists.last().preselected, 1);
        EXPECT_EQ(button->property("DataSource").value<QObject *>(), nullptr);
    });
}

// New items of a radio group mirror bring buttons as disabled as those the mirror was made with; the
// data-aware group numbers its values when it has none.
TEST_F(ObjInspectorProperties, RadioGroupItemsKeepTheMirrorsButtonsDisabled)
{
    auto f = liveForm();
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        for (int kind : {int(dkRadioGroup), int(dkDBActiveRadioGroup)}) {
            SCOPED_TRACE(kind);
            QWidget *group = drop(s, kind, &s, 500, 300);
            // The items arrive as one text with "@" between them, so this makes three. The count
            // is asserted first because the loop over the buttons would pass without checking
            // anything if there were none.
            i.ApplyTextItem(QStringLiteral("Items"), QStringLiteral("Unu@Doi@Trei"));
            const QList<QAbstractButton *> buttons = group->findChildren<QAbstractButton *>();
            ASSERT_EQ(buttons.size(), 3);
            for (QAbstractButton *b : buttons)
                EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
            if (kind == dkDBActiveRadioGroup) {
                EXPECT_EQ(group->property("Values").toStringList(), (QStringList{"1", "2", "3"}));
            }
        }
    });
}

TEST_F(ObjInspectorProperties, DataFieldOfACheckBoxMustBeNumeric)
{
    auto f = liveForm();
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        QWidget *check = drop(s, dkDBActiveCheckBox, mirror(s, "PMaster"), 200, 150);
        i.EditProperty(QStringLiteral("DataSource")); // the only design source is taken without asking
        EXPECT_TRUE(lists.isEmpty());
        EXPECT_EQ(i.ObjectInspector->Value(QStringLiteral("DataSource")).toString(), f->MainSource()->objectName());
        listAnswer = [](const QString &, const QStringList &items) { return int(items.indexOf(QStringLiteral("NUME"))); };
        i.EditProperty(QStringLiteral("DataField"));
        // The key field (the first) is not offered; a text field is refused with a message but kept.
        ASSERT_EQ(lists.size(), 1);
        // The "DataSource" step opened no list, so the first one recorded is that of the fields.
        EXPECT_EQ(lists[0].caption, QStringLiteral("Fields"));
        EXPECT_EQ(lists[0].items, QStringList{"NUME"});
        EXPECT_EQ(messages, QStringList{"Numeric field requested!"});
        EXPECT_EQ(check->property("DataField").toString(), QStringLiteral("NUME"));
        // An edit takes any field without a word.
        clearMessages();
        drop(s, dkDBActiveEdit, mirror(s, "PMaster"), 200, 180);
        i.EditProperty(QStringLiteral("DataSource"));
        // The list answer set for the check box still holds and picks the same text field, so only
        // the kind of control differs between the refusal above and the silence here.
        i.EditProperty(QStringLiteral("DataField"));
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(s.Current()->property("DataField").toString(), QStringLiteral("NUME"));
    });
}

TEST_F(ObjInspectorProperties, StandardLookupSourceFillsFieldAndDisplay)
{
    // Declared before the form so that it is destroyed after it: the lookup designed below ends up
    // pointing at this connection.
    TVexlDBDataConnection pers;
    pers.setObjectName(QStringLiteral("DcPers"));
    // Only number 3 yields a connection. The list still has to offer 15 entries, so its length
    // does not depend on how many connections exist.
    GetDataConnectionByNumber = [&](int n) -> TVexlDBDataConnection * { return n == 3 ? &pers : nullptr; };
    auto f = liveForm();
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        auto *lookup = qobject_cast<TVexlDBLookup *>(drop(s, dkDBLookup, mirror(s, "PMaster"), 200, 150));
        ASSERT_NE(lookup, nullptr);
        listAnswer = [](const QString &, const QStringList &items) { return int(items.indexOf(QStringLiteral("DcPers"))); };
        i.EditProperty(QStringLiteral("LookupSource"));
        ASSERT_FALSE(lists.isEmpty());
        EXPECT_EQ(lists.last().caption, QStringLiteral("DC"));
        EXPECT_EQ(lists.last().items.size(), 15);
        // The grid shows the field as "CodPers" while the lookup itself holds "CODPERS"; both
        // spellings are checked. The display value names two fields, parted by a semicolon.
        EXPECT_EQ(i.ObjectInspector->Value(QStringLiteral("LookupField")).toString(), QStringLiteral("CodPers"));
        EXPECT_EQ(i.ObjectInspector->Value(QStringLiteral("LookupDisplay")).toString(), QStringLiteral("Nume;Prenume"));
        EXPECT_EQ(lookup->GetLookupSource(), &pers);
        EXPECT_EQ(lookup->GetLookupField(), QStringLiteral("CODPERS"));
    });
    // The hook refers to the local connection, so it is cleared before that goes. A failed ASSERT
    // inside the lambda leaves only the lambda, and this line still runs.
    GetDataConnectionByNumber = nullptr;
}

TEST_F(ObjInspectorProperties, TableNamesFromDataAreQuotedOrRefused)
{
    struct Case {
        const char *stored, *quoted;
    };
    // Accepted names are trimmed and put in lower case, with at most one dot, and each part gets
    // its own quotes: "Firma1.Facturi" gives two quoted parts. Refused are a second dot, quotes
    // already present, a semicolon, dashes, a leading digit and a name with nothing in it.
    const Case cases[] = {
        {"Facturi", "\"facturi\""}, {"Firma1.Facturi", "\"firma1\".\"facturi\""}, {" t_1 ", "\"t_1\""},
        {"t; DROP TABLE x", ""},    {"a.b.c", ""},  {"\"t\"", ""}, {"t--", ""}, {"", ""}, {"1t", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(DesignQuotedTableName(QLatin1String(c.stored)), QLatin1String(c.quoted));
    }
}

} // namespace
