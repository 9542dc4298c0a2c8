// The design surface on a real form, offscreen: when it opens, the mirrors it makes, selection with
// the mouse, rubber bands and the popup, the values the inspector hands over, the change message.
#include "DesignSurfaceSupport.h"

#include "DesignAlign.h"
#include "DesignMarks.h"
#include "DesignTool.h"
#include "VexlEvents.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {

using DesignSurfaceOpen = DesignSurfaceFixture;

TEST_F(DesignSurfaceOpen, RefusedOutsideInsertWhenAddIsEnabled)
{
    const QString refusal = QLatin1String(DesignInsertStateRequired);
    struct Case {
        const char *name;
        bool navigator, addEnabled, insert, opens;
    };
    const Case cases[] = {
        {"no navigator, browsing", false, true, false, false},
        {"no navigator, new record", false, true, true, true},
        {"Add enabled, browsing", true, true, false, false},
        {"Add enabled, editing", true, true, false, false},
        {"Add disabled, browsing", true, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearMessages();
        auto f = liveForm(c.navigator);
        if (c.navigator)
            f->navigator->add->setEnabled(c.addEnabled);
        if (c.insert)
            f->data.Append();
        else if (QLatin1String(c.name).endsWith(QLatin1String("editing")))
            f->data.Edit();
        const QSize before = f->size();
        bool active = false;
        EXPECT_EQ(design(f.get(), [&](TDesignForm &s) {
                      active = DesignModeActive && DesignForm == &s && CurrentDesignSurface() == &s;
                      s.resize(640, 380);
                  }),
                  c.opens);
        EXPECT_EQ(messages, c.opens ? QStringList() : QStringList{refusal});
        EXPECT_EQ(active, c.opens);
        EXPECT_FALSE(DesignModeActive);
        EXPECT_EQ(DesignForm, nullptr);
        // Afterwards the live form takes the surface's size.
        EXPECT_EQ(f->size(), c.opens ? QSize(640, 380) : before);
    }
}

TEST_F(DesignSurfaceOpen, OneSurfaceAtATime)
{
    auto f = liveForm();
    f->data.Append();
    int inner = 0;
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &) {
        DesignSurfaceModalHook = [&](TDesignForm *) { ++inner; };
        RunDesignForm(f.get());
    }));
    EXPECT_EQ(inner, 0);
}

TEST_F(DesignSurfaceOpen, ClosingWithoutSavingLeavesTheRecordAlone)
{
    auto f = liveForm();
    f->data.Append();
    f->data.FieldByName(QStringLiteral("NUME"))->SetValue(QStringLiteral("Ion"));
    EXPECT_TRUE(design(f.get(), [](TDesignForm &) {}));
    // The edit shows its field again; the field keeps what was typed, nothing is blanked.
    EXPECT_EQ(f->data.FieldByName(QStringLiteral("NUME"))->AsString(), QStringLiteral("Ion"));
    EXPECT_EQ(f->nume->text(), QStringLiteral("Ion"));
    EXPECT_EQ(f->navigator, nullptr);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DesignSurfaceOpen, AfterASaveWithAddEnabledTheNewRecordIsCancelled)
{
    int dictionaryReloads = 0;
    GetFieldDictionary = [&](bool refresh) -> TVexlDataSet * {
        dictionaryReloads += refresh ? 1 : 0;
        return nullptr;
    };
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "saved" : "not saved");
        clearMessages();
        auto f = liveForm(true);
        f->data.Append();
        EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
            ASSERT_NE(s.Navigator, nullptr);
            if (save)
                s.BSaveClick();
        }));
        QApplication::processEvents();
        EXPECT_EQ(f->navigator->cancelClicks, save ? 1 : 0);
        EXPECT_EQ(dictionaryReloads, save ? 1 : 0);
        // Closing after a save shows the reload notice.
        EXPECT_EQ(messages.size(), save ? 1 : 0);
    }
    GetFieldDictionary = nullptr;
}

using DesignSurfaceMirrors = DesignSurfaceFixture;

TEST_F(DesignSurfaceMirrors, EveryDesignableControlHasAMirrorOfItsClass)
{
    auto f = liveForm(true);
    f->navigator->add->setEnabled(false);
    // A control a user added and hid: it keeps a mirror, so that it can be shown again.
    auto *added = place<TVexlActiveEdit>(f->master, "xEAdaugat", {260, 10, 100, 20});
    added->setProperty("HelpKeyword", QStringLiteral("New"));
    added->hide();
    AppendControlsRow(f->ControlsTbl.get(), added, added->objectName(), 1, 0, f->master);

    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        struct Expect {
            const char *name, *className, *parent;
            int kind;
        };
        const Expect expected[] = {
            {"PMaster", "TVexlPaintedPanel", "FrmDesignProba", dkPaintedPanel},
            {"LblNume", "TVexlActiveMemo", "PMaster", dkActiveLabel}, // a label shows grips as a memo
            {"EdNume", "TVexlDBActiveEdit", "PMaster", dkDBActiveEdit},
            {"ChkActiv", "TVexlActiveCheckBox", "PMaster", dkActiveCheckBox},
            {"BtnJos", "TVexlButton", "PMaster", dkButton},
            {"Tabs", "TVexlTabCtrl32", "FrmDesignProba", dkTabCtrl32},
            {"TsUnu", "TVexlTabSheet", "Tabs", dkTabSheet},
            {"EdPagina", "TVexlActiveEdit", "TsUnu", dkActiveEdit},
            {"BtnA", "TVexlButton", "FrmDesignProba", dkButton},
            {"Navigator1", "TVexlPaintedPanel", "FrmDesignProba", dkDBDefNavigatorToolbar},
            {"xEAdaugat", "TVexlActiveEdit", "PMaster", dkActiveEdit},
        };
        for (const Expect &e : expected) {
            SCOPED_TRACE(e.name);
            QWidget *m = mirror(s, e.name);
            ASSERT_NE(m, nullptr);
            EXPECT_STREQ(m->metaObject()->className(), e.className);
            ASSERT_NE(m->parentWidget(), nullptr);
            EXPECT_EQ(m->parentWidget()->objectName(), QLatin1String(e.parent));
            EXPECT_EQ(WidgetTag(m), e.kind);
            EXPECT_NE(s.OriginalOf(m), nullptr);
            EXPECT_NE(s.OriginalOf(m), m);
        }
        EXPECT_EQ(mirror(s, "PMaster")->geometry(), f->master->geometry());
        EXPECT_EQ(mirror(s, "EdNume")->geometry(), f->nume->geometry());
        // The form's own hidden control and the hidden page have none.
        EXPECT_EQ(mirror(s, "EdAscuns"), nullptr);
        EXPECT_EQ(mirror(s, "TsAscuns"), nullptr);
        EXPECT_EQ(qobject_cast<TVexlTabCtrl32 *>(mirror(s, "Tabs"))->PageCount(), 2);
        EXPECT_TRUE(mirror(s, "xEAdaugat")->isHidden());
        EXPECT_EQ(s.Navigator, mirror(s, "Navigator1"));
        EXPECT_EQ(static_cast<TVexlPaintedPanel *>(s.Navigator.data())->Caption(), QStringLiteral("Navigator"));
        auto *edit = qobject_cast<TVexlDBActiveEdit *>(mirror(s, "EdNume"));
        EXPECT_EQ(edit->GetDataSource(), f->MainSource());
        EXPECT_EQ(edit->GetDataField(), QStringLiteral("NUME"));
        EXPECT_EQ(qobject_cast<TVexlActiveMemo *>(mirror(s, "LblNume"))->Caption(), QStringLiteral("Nume"));
        EXPECT_EQ(s.size(), f->size());
    }));
}

TEST_F(DesignSurfaceMirrors, EachMirrorTakesItsOwnControlsDesign)
{
    // The buttons come after controls of higher kinds (the check box, the tab control): each mirror
    // still gets the design read from its own control, not from the last row in the table's order.
    auto f = liveForm();
    f->data.Append();
    const QList<TVexlButton *> buttons{f->below, f->btnA, f->btnB, f->btnC};
    for (TVexlButton *b : buttons)
        b->SetCaption(QStringLiteral("Buton ") + b->objectName());
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        for (TVexlButton *b : buttons) {
            SCOPED_TRACE(b->objectName().toStdString());
            auto *m = qobject_cast<TVexlButton *>(mirror(s, qPrintable(b->objectName())));
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->Caption(), b->Caption());
            EXPECT_EQ(m->geometry(), b->geometry());
        }
    }));
}

using DesignSurfaceSelection = DesignSurfaceFixture;

TEST_F(DesignSurfaceSelection, SingleAndMultiRules)
{
    auto f = liveForm();
    f->data.Append();
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        QWidget *label = mirror(s, "LblNume"), *edit = mirror(s, "EdNume"), *check = mirror(s, "ChkActiv"),
                *panel = mirror(s, "PMaster"), *btnA = mirror(s, "BtnA");
        int inspected = 0;
        s.OnInspectObj = [&](QWidget *) { ++inspected; };
        // Single: a click selects, the grips move with it.
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(s.Current(), label);
        EXPECT_TRUE(TDesignForm::IsSelectat(label));
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(s.Current(), edit);
        EXPECT_FALSE(TDesignForm::IsSelectat(label));
        EXPECT_EQ(names(s.Selected()), QStringList{"EdNume"});
        EXPECT_EQ(inspected, 2);

        // Shift switches to multi: same parent adds.
        QTest::mouseClick(check, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        EXPECT_FALSE(DesignSingleSelect);
        QTest::mouseClick(label, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        EXPECT_EQ(names(s.Selected()), (QStringList{"ChkActiv", "EdNume", "LblNume"}));
        // Shift-click on a selected one removes it; the first left becomes current.
        QTest::mouseClick(check, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        EXPECT_EQ(names(s.Selected()), (QStringList{"EdNume", "LblNume"}));
        EXPECT_FALSE(TDesignForm::IsSelectat(check));
        EXPECT_EQ(s.Current(), edit);
        QTest::mouseClick(edit, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        QTest::mouseClick(label, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        // Removing the last one selects the parent.
        EXPECT_EQ(s.Selected(), QList<QWidget *>{panel});
        EXPECT_EQ(s.Current(), panel);
        // Another parent starts anew.
        QTest::mouseClick(label, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        QTest::mouseClick(btnA, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        EXPECT_EQ(s.Selected(), QList<QWidget *>{btnA});
        EXPECT_FALSE(TDesignForm::IsSelectat(label));
        // Esc selects the parent; single mode keeps only the current one.
        QTest::keyClick(&s, Qt::Key_Escape);
        EXPECT_EQ(s.Current(), &s);
        s.Sigleselect1->trigger();
        EXPECT_TRUE(DesignSingleSelect);
        EXPECT_EQ(s.Selected().size(), 1);
    }));
}

TEST_F(DesignSurfaceSelection, BandsDrawnBothWaysSelectTheSameSet)
{
    auto f = liveForm();
    f->data.Append();
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        const auto band = [&](QPoint from, QPoint to) {
            QTest::mousePress(&s, Qt::LeftButton, Qt::ControlModifier, from);
            EXPECT_NE(s.FResizeCursor, nullptr);
            QTest::mouseMove(&s, to);
            QTest::mouseRelease(&s, Qt::LeftButton, Qt::ControlModifier, to);
            EXPECT_EQ(s.FResizeCursor, nullptr);
            return names(s.Selected());
        };
        // A band that meets BtnA and BtnB (its corner inside BtnB) but not BtnC.
        const QStringList expected{"BtnA", "BtnB"};
        EXPECT_EQ(band({5, 255}, {150, 300}), expected);
        EXPECT_EQ(band({150, 300}, {5, 255}), expected);
        EXPECT_EQ(band({5, 300}, {150, 255}), expected);
        EXPECT_EQ(band({150, 255}, {5, 300}), expected);
        EXPECT_TRUE(TDesignForm::IsSelectat(mirror(s, "BtnA")));
        EXPECT_FALSE(TDesignForm::IsSelectat(mirror(s, "BtnC")));
        EXPECT_TRUE(messages.isEmpty()); // bands tell nothing
    }));
}

TEST_F(DesignSurfaceSelection, PopupSelectsAllOrOnlyWhatLiesBelowThePanel)
{
    auto f = liveForm();
    f->data.Append();
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        QStringList texts;
        for (QAction *a : s.PopupMenu1->actions())
            if (!a->isSeparator())
                texts << a->text();
        EXPECT_EQ(texts, (QStringList{"Sigle select", "Multi select", "Select All objects", "Select Overboard",
                                      "Save design"}));
        s.SetObjSelected(mirror(s, "PMaster"));
        s.Selectoverboard1->trigger();
        EXPECT_FALSE(DesignSingleSelect);
        EXPECT_EQ(names(s.Selected()), QStringList{"BtnJos"});
        s.SetObjSelected(mirror(s, "EdNume")); // a control: its parent's children
        s.SelectAll1->trigger();
        EXPECT_EQ(names(s.Selected()), (QStringList{"BtnJos", "ChkActiv", "EdNume", "LblNume"}));
        EXPECT_EQ(messages, (QStringList{"<UNICSelDESIGNUNIC>Selectate in PMaster:#1 din 4#",
                                         "<UNICSelDESIGNUNIC>Selectate in PMaster:#4 din 4#"}));
        // A right click opens the popup.
        QTest::mouseClick(mirror(s, "BtnA"), Qt::RightButton, {}, QPoint(3, 3));
        EXPECT_TRUE(s.PopupMenu1->isVisible());
        s.PopupMenu1->close();
    }));
}

TEST_F(DesignSurfaceSelection, InspectorValuesAndTheChangeMessage)
{
    auto f = liveForm();
    f->data.Append();
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        QWidget *btn = mirror(s, "BtnA"), *check = mirror(s, "ChkActiv"), *panel = mirror(s, "PMaster");
        panel->setProperty("HelpContext", int(0x00FF00));
        s.ColorSelected(panel);
        EXPECT_EQ(DesignControlColor(panel), 0x00FF00);
        EXPECT_FALSE(panel->property("ParentColor").toBool());
        check->setProperty("HelpContext", -dfVisible);
        s.BooleanSelected(check);
        EXPECT_TRUE(check->isHidden());
        ASSERT_TRUE(s.ControlsTbl->Locate(QStringLiteral("ControlName"), QStringLiteral("ChkActiv")));
        EXPECT_EQ(s.ControlsTbl->FieldByName(QStringLiteral("Visible"))->AsInteger(), 0);
        btn->setProperty("HelpContext", int(dalBottom));
        s.AlignSelected(btn);
        EXPECT_EQ(ControlAlign(btn), int(dalBottom));

        int sincron = 0;
        s.OnSincronInspect = [&] { ++sincron; };
        PostVexlMessage(&s, WM_VEXL_DESIGNCHANGED);
        QApplication::processEvents();
        EXPECT_EQ(sincron, 1);
        s.SetObjSelected(&s);
        s.resize(s.width() + 10, s.height());
        EXPECT_EQ(sincron, 2); // the surface resized while current
    }));
}

TEST_F(DesignSurfaceSelection, ScreenshotWithGrips)
{
    auto f = liveForm();
    f->data.Append();
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        QTest::mouseClick(mirror(s, "EdNume"), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        QTest::mouseClick(mirror(s, "ChkActiv"), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        QApplication::processEvents();
        const QImage image = s.grab().toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(shotDir() + QStringLiteral("/surface.png")));
    }));
}

} // namespace
