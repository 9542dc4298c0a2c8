// The inspector and the surface as one: the mode buttons follow the popup and modified clicks, the
// window's own close takes the saved flag, the "Kind" and "TipBulina" rows are edited, predefined
// values reach radio groups and check boxes whole, and the actions' SQL has the SQL memo.
#include "ObjInspectorSupport.h"

#include "DbUtils.h"
#include "FrmCfgActions.h"
#include "SQLEditor.h"
#include "VexlButtonKind.h"
#include "VexlImageSource.h"
#include "VexlListDlg.h"
#include "VexlMessageForm.h"
#include "VexlMultiLangDlg.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTableWidget>

namespace {

using ObjInspectorWiring = ObjInspectorFixture;

TEST_F(ObjInspectorWiring, PopupAndModifiedClicksPressTheModeButtons)
{
    auto f = liveForm();
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        ASSERT_TRUE(i.BSingle->isChecked());
        s.Multiselect1->trigger();
        EXPECT_TRUE(i.BMulti->isChecked());
        EXPECT_FALSE(DesignSingleSelect);
        s.Sigleselect1->trigger();
        EXPECT_TRUE(i.BSingle->isChecked());
        EXPECT_TRUE(DesignSingleSelect);
        // A Ctrl or Shift click switches to multi select, and the button shows it.
        for (Qt::KeyboardModifier m : {Qt::ControlModifier, Qt::ShiftModifier}) {
            i.SwitchToSingleSelect();
            QTest::mouseClick(mirror(s, "BtnA"), Qt::LeftButton, m, QPoint(5, 5));
            EXPECT_TRUE(i.BMulti->isChecked()) << int(m);
            EXPECT_FALSE(DesignSingleSelect);
        }
        // "Select All objects" as well.
        i.SwitchToSingleSelect();
        s.SetObjSelected(mirror(s, "PMaster"));
        clearMessages();
        s.SelectAll1->trigger();
        EXPECT_TRUE(i.BMulti->isChecked());
    });
}

TEST_F(ObjInspectorWiring, TheWindowsOwnCloseTakesTheSavedFlag)
{
    struct Case {
        const char *name;
        std::function<void(TDesignForm &, TFrmObjInspector &)> act;
        bool modified;
    };
    const Case cases[] = {
        {"nothing done", [](TDesignForm &, TFrmObjInspector &) {}, false},
        // "Add" counts as a change, as the inspector's own close says.
        {"Add pressed", [](TDesignForm &, TFrmObjInspector &i) {
             i.AddObjClick();
             DesignDropKind = 0;
         }, true},
        // The popup's "Save design" is the inspector's Save.
        {"saved from the popup", [](TDesignForm &s, TFrmObjInspector &i) {
             s.Save1->trigger();
             EXPECT_TRUE(i.Salvat);
         }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearMessages();
        auto f = liveForm();
        bool modified = !c.modified;
        inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
            c.act(s, i);
            s.close();
            modified = s.Modificat;
        });
        EXPECT_EQ(modified, c.modified);
        // The reload notice follows the flag.
        EXPECT_EQ(messages.size(), c.modified ? 1 : 0);
    }
}

TEST_F(ObjInspectorWiring, KindAndBadgeRowsAreEdited)
{
    auto f = liveForm();
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        auto *button = qobject_cast<TVexlTouchButton *>(drop(s, dkDBGlassButton, &s, 450, 300));
        ASSERT_NE(button, nullptr);
        i.DoInspect();
        // The kind by its name; the list offers every kind in words.
        EXPECT_EQ(i.ObjectInspector->Value(QStringLiteral("Kind")).toString(), ButtonKindName(button->Kind()));
        listAnswer = [](const QString &, const QStringList &items) { return int(items.indexOf(QStringLiteral("Save"))); };
        i.EditProperty(QStringLiteral("Kind"));
        ASSERT_EQ(lists.size(), 1);
        EXPECT_EQ(lists[0].items.size(), ButtonKindCount);
        EXPECT_EQ(lists[0].items.value(mkBlueClose), QStringLiteral("Blue Close"));
        EXPECT_EQ(button->Kind(), mkSave);
        EXPECT_EQ(i.ObjectInspector->Value(QStringLiteral("Kind")).toString(), QStringLiteral("mkSave"));
        // No choice changes nothing.
        listAnswer = [](const QString &, const QStringList &) { return -1; };
        i.EditProperty(QStringLiteral("Kind"));
        EXPECT_EQ(button->Kind(), mkSave);

        integerAnswer = 2;
        i.EditProperty(QStringLiteral("TipBulina"));
        EXPECT_EQ(asked.last(), QStringLiteral("TipBulina"));
        EXPECT_EQ(button->TipBulina(), 2);
        EXPECT_EQ(i.ObjectInspector->Value(QStringLiteral("TipBulina")).toInt(), 2);
        integerAnswer = 300; // out of the integer dialog's range
        i.EditProperty(QStringLiteral("TipBulina"));
        EXPECT_EQ(button->TipBulina(), 2);
    });
}

TEST_F(ObjInspectorWiring, PredefinedValuesReachTheControlsWhole)
{
    // The field dictionary names NUME of FACTURI with the values "0" and "1".
    TVexlMemTable dict, values;
    QVector<TFieldDef> defs = {{QStringLiteral("TABELA"), TFieldType::String, 40},
                               {QStringLiteral("NUMECAMP"), TFieldType::String, 40}};
    for (int k = 2; k <= 22; ++k)
        defs.append({QStringLiteral("F%1").arg(k), k == 8 ? TFieldType::String : TFieldType::Integer, 10});
    dict.FieldDefs = defs;
    dict.CreateDataSet();
    dict.IndexDefs.append({QStringLiteral("TBL_FLD"), QStringLiteral("TABELA;NUMECAMP"), false});
    dict.Append();
    dict.Fields(0)->SetValue(QStringLiteral("FACTURI"));
    dict.Fields(1)->SetValue(QStringLiteral("NUME"));
    dict.Fields(8)->SetValue(QStringLiteral("N"));
    for (int k : {10, 18, 19, 20})
        dict.Fields(k)->SetValue(0);
    dict.Fields(22)->SetValue(1);
    dict.Post();
    values.FieldDefs = {{QStringLiteral("TABELA"), TFieldType::String, 40},
                        {QStringLiteral("CAMP"), TFieldType::String, 40},
                        {QStringLiteral("Valoare"), TFieldType::String, 100}};
    values.CreateDataSet();
    values.SetIndexFieldNames(QStringLiteral("TABELA;CAMP"));
    for (const char *v : {"0", "1"}) {
        values.Append();
        values.Fields(0)->SetValue(QStringLiteral("FACTURI"));
        values.Fields(1)->SetValue(QStringLiteral("NUME"));
        values.Fields(2)->SetValue(QLatin1String(v));
        values.Post();
    }
    GetFieldDictionary = [&](bool) -> TVexlDataSet * { return &dict; };
    GetFieldValueLists = [&]() -> TVexlDataSet * { return &values; };
    auto f = liveForm();
    f->MainSource()->SetNumeTablaMaster(QStringLiteral("FACTURI")); // its work table is TMP_FACTURI
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        listAnswer = [](const QString &, const QStringList &items) { return int(items.indexOf(QStringLiteral("NUME"))); };
        QWidget *check = drop(s, dkDBActiveCheckBox, mirror(s, "PMaster"), 200, 150);
        i.EditProperty(QStringLiteral("DataSource"));
        i.EditProperty(QStringLiteral("DataField"));
        EXPECT_EQ(check->property("ValueUnchecked").toString(), QStringLiteral("0"));
        EXPECT_EQ(check->property("ValueChecked").toString(), QStringLiteral("1"));
        QWidget *group = drop(s, dkDBActiveRadioGroup, &s, 450, 300);
        i.EditProperty(QStringLiteral("DataSource"));
        i.EditProperty(QStringLiteral("DataField"));
        EXPECT_EQ(group->property("Items").toStringList(), (QStringList{"0", "1"}));
        EXPECT_EQ(group->property("Values").toStringList(), (QStringList{"0", "1"}));
    });
    GetFieldDictionary = nullptr;
    GetFieldValueLists = nullptr;
}

TEST_F(ObjInspectorWiring, ActionSqlIsEditedInTheSqlMemoWithItsWordList)
{
    QWidget host;
    QPlainTextEdit *editor = CreateActionSqlEditor(&host);
    auto *memo = qobject_cast<TSQLMemo *>(editor);
    ASSERT_NE(memo, nullptr);
    EXPECT_NE(memo->Highlighter(), nullptr);
    host.resize(400, 200);
    editor->resize(400, 200);
    host.show();
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("sel"));
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    auto *list = editor->findChild<TSQLCompletionProposal *>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->Popup()->isVisible());
    QStringList shown;
    for (int k = 0; k < list->Popup()->count(); ++k)
        shown << list->Popup()->item(k)->text();
    EXPECT_EQ(shown, ActionSqlWords());
    EXPECT_EQ(shown.mid(0, 8), (QStringList{"Select", "From", "Where", "Inner join", "Outer join", "join", "Order by", "Group by"}));
    // The chosen word takes the place of what was typed.
    list->Choose(QStringLiteral("Extract(Year from Sysdate)"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Extract(Year from Sysdate)"));
    EXPECT_FALSE(list->Popup()->isVisible());
}

// The surface and the inspector side by side, with the editor open in front.
QImage composite(TDesignForm &s, TFrmObjInspector &i, QWidget *editor)
{
    const QImage surface = s.grab().toImage(), inspector = i.grab().toImage();
    const QPoint inspectorAt(surface.width() + 10, 0);
    // The editor over the value cell it was opened from, wholly in the picture: a window of its own
    // may stand past the inspector's edge.
    const QImage shown = editor ? editor->grab().toImage() : QImage();
    const QPoint at = editor ? inspectorAt + i.BMartor->mapTo(&i, QPoint(0, 0)) : QPoint();
    QImage out(qMax(inspectorAt.x() + inspector.width(), at.x() + shown.width()),
               qMax(qMax(surface.height(), inspector.height()), at.y() + shown.height()), QImage::Format_ARGB32);
    out.fill(Qt::darkGray);
    QPainter p(&out);
    p.drawImage(0, 0, surface);
    p.drawImage(inspectorAt, inspector);
    if (editor)
        p.drawImage(at, shown);
    return out;
}

TEST_F(ObjInspectorWiring, KindAndBadgeEditorsArePictured)
{
    CreateImageLibrary(); // the buttons' faces, as the program shows them
    auto f = liveForm();
    inspect(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        QWidget *button = drop(s, dkDBGlassButton, &s, 450, 300);
        ASSERT_NE(button, nullptr);
        i.resize(380, 820);
        i.show();
        QApplication::processEvents();
        i.DoInspect();
        bool listShot = false, numberShot = false;
        // The program's own dialogs, shown without their modal loop and pictured open.
        ResetInspectorDialogs();
        TVexlListDlg::ModalRunner = [&](TVexlListDialogFrm *form) {
            form->show();
            QApplication::processEvents();
            listShot = composite(s, i, form).save(shotDir() + QStringLiteral("/surface-inspector-kind.png"));
            // Every kind's name whole in the list, which never scrolls sideways, and the title strip's
            // buttons inside the window.
            EXPECT_EQ(form->Grid->horizontalScrollBar()->maximum(), 0);
            EXPECT_EQ(form->Grid->columnWidth(0), 0); // the names start at the left
            const QFontMetrics names(form->Grid->font());
            for (int row = 0; row < form->Grid->rowCount(); ++row) {
                if (QTableWidgetItem *item = form->Grid->item(row, 1)) {
                    EXPECT_LE(names.horizontalAdvance(item->text()) + 4, form->Grid->visualItemRect(item).width())
                        << item->text().toStdString();
                }
            }
            EXPECT_LE(form->Grid->visualItemRect(form->Grid->item(0, 1)).right(), form->Grid->viewport()->width());
            for (QWidget *b : std::initializer_list<QWidget *>{form->BFind, form->BFindNext, form->BClose})
                EXPECT_TRUE(form->rect().contains(QRect(b->mapTo(form, QPoint(0, 0)), b->size()))) << b->objectName().toStdString();
            form->Selection = int(mkSave);
            return int(mrOk);
        };
        SetInputFormRunner([&](TVexlMessageForm *form) {
            form->show();
            QApplication::processEvents();
            numberShot = composite(s, i, form).save(shotDir() + QStringLiteral("/surface-inspector-tipbulina.png"));
            if (auto *edit = form->findChild<QLineEdit *>())
                edit->setText(QStringLiteral("1"));
            return int(mrOk);
        });
        QTreeWidgetItem *kindRow = i.ObjectInspector->Row(QStringLiteral("Kind"));
        ASSERT_NE(kindRow, nullptr);
        i.PropertyValueClick(kindRow, 2);
        QTreeWidgetItem *badgeRow = i.ObjectInspector->Row(QStringLiteral("TipBulina"));
        ASSERT_NE(badgeRow, nullptr);
        i.PropertyValueClick(badgeRow, 2);
        SetInputFormRunner(nullptr);
        TVexlListDlg::ModalRunner = nullptr;
        EXPECT_TRUE(listShot);
        EXPECT_TRUE(numberShot);
        EXPECT_EQ(button->property("Kind").toInt(), int(mkSave));
        EXPECT_EQ(button->property("TipBulina").toInt(), 1);
    });
}

} // namespace
