// The windows bind, place and show the edit forms that data views open.
#include "../data/DbTestSupport.h"

#include "MessageDialog.h"
#include "MultiForms.h"
#include "VexlDBDataView.h"
#include "VexlDBEventProxy.h"
#include "VexlDBModule.h"
#include "VexlDBTable.h"
#include "VexlEditForm.h"
#include "ViewEditForms.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// A data-entry form whose first control is its code box.
class CodeForm : public TVexlDBEditForm {
public:
    CodeForm() : code(new QLineEdit(this)) { code->setObjectName("EdCod"); }
    QWidget *FirstControl(bool appending) override
    {
        firstFor << appending;
        return code;
    }
    QLineEdit *code;
    QList<bool> firstFor;
};

// The view "VwFact" of module "DmFact" on the recording driver, with its document table "TMP_FACT".
class ViewEditFormBinding : public RecordingTest {
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        saved = ViewEditFormOps;
        InstallViewEditForms();
        conn = connect("FIRMA1");
        MainConnection = conn.get();
        module = new TVexlDBModule(nullptr, conn.get());
        module->setObjectName("DmFact");
        info = new TVexlDBDataViewInfo(module);
        info->setObjectName("VwFact");
        info->ViewMode = vmQuery;
        info->SQL()->SetText("SELECT COD, DEN FROM FACT");
        info->PermissionName = "FACTURI";
        info->Detailed = true;
        info->Package = "PKG_FACT";
        TableFileData rows;
        rows.fields = {{"COD", TableFieldType::Integer, 0}, {"DEN", TableFieldType::String, 20}};
        rows.rows = {{1, "a"}, {2, "b"}};
        script->AddRows("FACT", rows, false);
        rows.rows = {{2, "b"}};
        script->AddRows("TMP_FACT", rows, false);
        for (const char *proc : {"FIRMA1.PKG_FACT_SP_GOTORECORD", "FIRMA1.SP_CLEARTABLE", "FIRMA1.PKG_FACT_SP_INSERTRECORD"}) {
            TProcDescription d;
            d.QualifiedName = proc;
            if (!QString(proc).endsWith("INSERTRECORD"))
                d.Params.Add("P");
            script->AddProc(d);
        }
        table = new TVexlDBTable(module);
        table->SetTableName("TMP_FACT");
        info->SetTable(table);
        info->EditMode = eoView | eoEdit | eoAdd;
        info->EditClass = [this](QObject *) -> QObject * {
            form = new CodeForm;
            return form.data();
        };
        info->GetView(1);
    }
    void TearDown() override
    {
        delete form.data();
        delete module;
        conn.reset();
        ViewEditFormOps = saved;
        RecordingTest::TearDown();
    }
    // What a form opened by the view must carry.
    void expectBound(int ident)
    {
        ASSERT_FALSE(form.isNull());
        EXPECT_EQ(form->Tag(), ident);
        EXPECT_TRUE(form->SkipNavigate);
        EXPECT_EQ(form->EventProxy()->Stub(), info->EventStub());
        EXPECT_EQ(form->MainSource()->DataSet(), table);
        EXPECT_EQ(form->SearchForm(), nullptr);
        EXPECT_EQ(form->LogTableName, "TMP_FACT");
        EXPECT_EQ(form->focusWidget(), form->code);
    }

    TVexlViewEditFormOps saved;
    std::unique_ptr<TVexlSQLConnection> conn;
    TVexlDBModule *module = nullptr;
    TVexlDBDataViewInfo *info = nullptr;
    TVexlDBTable *table = nullptr;
    QPointer<CodeForm> form;
};
} // namespace

TEST_F(ViewEditFormBinding, AFormOpenedFromAViewIsBoundToItsStubTableAndSlot)
{
    // Field changes the form's controls report reach the view's stub through the form's own proxy.
    QStringList changed;
    info->EventStub()->OnFieldChanged = [&](QObject *, TVexlField *field) { changed << field->FieldName(); };

    TMultiFormsObj multi(module, nullptr);
    TMultiFormsItem *slot = new TMultiFormsItem(&multi);
    info->EditOneRecord(5, nullptr, 0, 2, true, true, slot);
    expectBound(5);
    EXPECT_EQ(form->firstFor, QList<bool>({false}));
    EXPECT_EQ(form->MultiFormItem.data(), slot);
    EXPECT_EQ(slot->EditForm.data(), form.data());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(table->NetState(), TVexlDBNetState::dsNetEdit);
    form->EventProxy()->FieldChanged(form, table->FieldByName("DEN"));
    EXPECT_EQ(changed, QStringList({"DEN"}));
    table->NetCancel();
    delete form.data();

    // A modal add: bound while it shows, freed with the table closed afterwards.
    bool checked = false;
    int newCode = 0;
    QTimer::singleShot(0, [&] {
        newCode = table->Fields(0)->AsInteger();
        expectBound(6);
        EXPECT_EQ(form->firstFor, QList<bool>({true}));
        EXPECT_EQ(form->MultiFormItem.data(), nullptr); // a modal form belongs to no slot
        EXPECT_EQ(table->NetState(), TVexlDBNetState::dsNetInsert);
        checked = true;
        form->hide();
    });
    EXPECT_EQ(info->AddOneRecord(6, nullptr, false, slot), newCode); // the new row's code answers
    EXPECT_TRUE(checked);
    EXPECT_TRUE(form.isNull());
    EXPECT_FALSE(table->Active());
    delete slot;
}

TEST(ViewEditForms, PlacedUnderTheAligningFormAndShownModallyOrNot)
{
    const TVexlViewEditFormOps saved = ViewEditFormOps;
    InstallViewEditForms();
    QWidget allign;
    allign.setGeometry(100, 50, 400, 300);
    QWidget form;
    form.resize(200, 100);
    ViewEditFormOps.Place(&form, &allign);
    EXPECT_EQ(form.x(), 200); // centred across the aligning form
    EXPECT_GE(form.y(), 50);  // below its caption
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ViewEditFormOps.Place(&form, nullptr);
    EXPECT_EQ(form.pos(), QPoint(screen.x() + (screen.width() - 200) / 2, screen.y() + (screen.height() - 100) / 2));

    // Modeless: shown and answered at once.
    EXPECT_EQ(ViewEditFormOps.Show(&form, true), 0);
    EXPECT_TRUE(form.isVisible());
    form.hide();
    // A plain form is modal until it hides; a dialog answers its own result.
    bool waited = false;
    QTimer::singleShot(0, &form, [&] {
        waited = form.isVisible();
        form.hide();
    });
    EXPECT_EQ(ViewEditFormOps.Show(&form, false), 0);
    EXPECT_TRUE(waited);
    EXPECT_FALSE(form.isVisible());
    QDialog dialog;
    QTimer::singleShot(0, &dialog, [&] { dialog.done(mrYes); });
    EXPECT_EQ(ViewEditFormOps.Show(&dialog, false), int(mrYes));
    // Something that is no widget is neither placed nor shown.
    QObject plain;
    ViewEditFormOps.Place(&plain, &allign);
    EXPECT_EQ(ViewEditFormOps.Show(&plain, false), 0);
    ViewEditFormOps = saved;
}
