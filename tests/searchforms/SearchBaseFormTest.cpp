// The search form base over a memory table and over a view of the recording driver: the grid found
// by its tag, the short text of the current record, the special buttons, the layout record and its
// value helpers, the store set aside only when unreadable, and the edit form's failures.
#include "SearchViewFixture.h"
#include "Globals.h"
#include "LayoutStore.h"
#include "VexlButtons.h"
#include "VexlDBDataView.h"
#include "VexlDBModule.h"
#include "VexlDBSearchGrid.h"
#include "VexlEvents.h"
#include "VexlException.h"
#include "VexlSearchBaseForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {
// The smallest concrete search form: a grid tagged 101 and counters for the abstract steps.
class TestSearchForm : public TVexlDBSearchBaseForm {
public:
    TestSearchForm()
    {
        auto *other = new TVexlDBSearchGrid(this); // not the form's grid: no tag
        other->setObjectName(QStringLiteral("Other"));
        grid = new TVexlDBSearchGrid(this);
        grid->setObjectName(QStringLiteral("Grid"));
        grid->SetTag(101);
        EnsureLoaded();
    }
    void MultiCaption() override { ++multi; }
    void DisableButtons() override { ++disabled; }
    void EnableButtons() override { ++enabled; }
    void SetEditPos() override {}
    int ShowForm(QObject *, int, int) override { return 0; }
    using TVexlDBSearchBaseForm::CurrentReader;
    using TVexlDBSearchBaseForm::CurrentWriter;
    TVexlDBSearchGrid *grid = nullptr;
    int multi = 0, disabled = 0, enabled = 0;
};

TableFileData factRows(const QVector<QVariantList> &rows)
{
    TableFileData t;
    t.fields = {{"COD", TableFieldType::LargeInt, 0}, {"DEN", TableFieldType::String, 80}};
    t.rows = rows;
    return t;
}
} // namespace

class SearchBaseFormTest : public SearchViewTest {
protected:
    TVexlDBDataViewInfo *makeView() { return makeQueryView("DmFact", "VwFact", "SELECT COD, DEN FROM FACT", "Facturi"); }
};

TEST_F(SearchBaseFormTest, FindsItsGridByTagAndReadsTheCurrentRecordShortly)
{
    TestSearchForm form;
    EXPECT_EQ(form.BaseGrid(), form.grid);
    EXPECT_EQ(form.SearchStart(), QChar(13));
    EXPECT_EQ(form.SearchGrid(), form.grid);

    TVexlMemTable t;
    t.FieldDefs = {{"COD", TFieldType::LargeInt}, {"DEN", TFieldType::String, 200}};
    t.CreateDataSet();
    t.Append();
    t.FieldByName("COD")->SetValue(12);
    t.FieldByName("DEN")->SetAsString("ACME");
    t.Post();
    TVexlDataSource src;
    src.SetDataSet(&t);
    form.grid->SetDataSource(&src);
    form.setWindowTitle("Clienti");
    EXPECT_EQ(form.GetTextFromGrid(), QStringLiteral("Clienti/12, ACME, "));

    t.Edit();
    t.FieldByName("DEN")->SetAsString(QString(100, QLatin1Char('x')));
    t.Post();
    const QString cut = form.GetTextFromGrid();
    EXPECT_EQ(cut.size(), 70);
    EXPECT_TRUE(cut.startsWith("Clienti/12, xxx"));

}

TEST_F(SearchBaseFormTest, SpecialButtonsShowWithKindUnlessCustomAndOneClickAtATime)
{
    TestSearchForm form;
    auto *b = new TVexlGlassButton(&form, mkCustom);
    b->setObjectName("BSpecial1");
    b->hide();
    form.MakeSpecialBtn(2, "nimic", [](QObject *) {}, false, mkOK, 1); // no BSpecial2: nothing
    EXPECT_FALSE(b->isVisibleTo(&form));

    int first = 0, second = 0;
    form.MakeSpecialBtn(1, "Specific", [&](QObject *) { ++first; }, false, mkCustom, 1);
    EXPECT_TRUE(b->isVisibleTo(&form));
    EXPECT_EQ(b->toolTip(), QStringLiteral("Specific"));
    EXPECT_EQ(b->property("Kind").toInt(), int(mkCustom));
    form.MakeSpecialBtn(1, "Specific", [&](QObject *) { ++second; }, false, mkPrint, 1);
    EXPECT_EQ(b->property("Kind").toInt(), int(mkPrint));
    b->click();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(SearchBaseFormTest, LayoutRecordAndValueHelpers)
{
    TestSearchForm form;
    form.resize(333, 222);
    const QString store = ConfigFolder + "DmFact_VwFact";
    {
        TVexlXMLControlWriter w;
        w.SetFileName(store);
        form.WriteObj(&w); // no SaveName: nothing
        EXPECT_TRUE(w.rows().isEmpty());
        form.SaveName = "DmFact_VwFact";
        form.WriteObj(&w);
        EXPECT_EQ(form.KeySaveName, QStringLiteral("Form@DmFact_VwFact"));
        EXPECT_EQ(w.rows().value({"FORM@DMFACT_VWFACT", "WIDTH"}), QStringLiteral("333"));
        EXPECT_EQ(w.rows().value({"FORM@DMFACT_VWFACT", "HEIGHT"}), QStringLiteral("222"));
        EXPECT_EQ(form.CurrentWriter, nullptr);
    }
    form.resize(100, 100);
    TVexlXMLControlReader r;
    r.SetFileName(store);
    form.ReadObj(&r);
    EXPECT_EQ(form.size(), QSize(333, 222));

    // Booleans and integers as the store keeps them.
    const QList<QPair<QString, QVariant>> cases{{"-1", true}, {"0", false}, {"7", true}, {"TRUE", true},
                                                {"False", false}, {"", true}, {"da", QVariant()}};
    for (const auto &c : cases) {
        QFile::remove(store);
        TVexlXMLControlWriter one;
        one.SetFileName(store);
        one.WriteProperty("Form@DmFact_VwFact", "B", c.first);
        one.WriteProperty("Form@DmFact_VwFact", "N", c.first);
        one.Flush();
        TVexlXMLControlReader rd;
        rd.SetFileName(store);
        TestSearchForm f;
        f.KeySaveName = "Form@DmFact_VwFact";
        f.CurrentReader = &rd;
        if (c.second.isValid())
            EXPECT_EQ(f.ReadBoolValue("B", true), c.second.toBool()) << c.first.toStdString();
        else
            EXPECT_THROW(f.ReadBoolValue("B", true), EConvertError) << c.first.toStdString();
        bool isInt = false;
        const int n = c.first.toInt(&isInt);
        if (c.first.isEmpty())
            EXPECT_EQ(f.ReadIntValue("N", 42), 42);
        else if (isInt)
            EXPECT_EQ(f.ReadIntValue("N", 42), n);
        else
            EXPECT_THROW(f.ReadIntValue("N", 42), EConvertError) << c.first.toStdString();
        EXPECT_EQ(f.ReadStrValue("N", "d"), c.first.isEmpty() ? QStringLiteral("d") : c.first);
        f.CurrentReader = nullptr;
    }
}

TEST_F(SearchBaseFormTest, SaveConfigSetsAsideOnlyAnUnreadableStore)
{
    TVexlDBDataViewInfo *info = makeView();
    script->AddRows("FACT", factRows({{1, "a"}}), false);
    std::unique_ptr<TVexlDBSQLTable> v(info->GetView(1));
    TestSearchForm form;
    form.SetView(DataViewPropsOf(v.get()));
    form.SaveName = "DmFact_VwFact";
    form.resize(300, 200);
    const QString store = ConfigFolder + form.SaveName;

    info->PersistanceEnabled = false;
    form.SaveConfig();
    EXPECT_FALSE(QFile::exists(store));

    // A damaged store is set aside by the store itself; the layout is written anew.
    info->PersistanceEnabled = true;
    {
        QFile f(store);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a layout store");
    }
    form.SaveConfig();
    QFile aside(store + ".corrupt");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("not a layout store"));
    auto storedWidth = [&] {
        TVexlXMLControlReader r;
        r.SetFileName(store);
        QString width;
        r.ReadProperty("Form@DmFact_VwFact", "Width", width);
        return width;
    };
    EXPECT_EQ(storedWidth(), QStringLiteral("300"));

    // A store that cannot be read at all (here a folder in its place) blocks the write: it goes
    // aside as ".bad" with what it holds, and the layout is written anew.
    QFile::remove(store);
    ASSERT_TRUE(QDir().mkpath(store + "/inside"));
    form.resize(310, 200);
    form.SaveConfig();
    EXPECT_TRUE(QFileInfo(store + ".bad/inside").isDir());
    EXPECT_EQ(storedWidth(), QStringLiteral("310"));

    // A folder that cannot be written: the failure passes on and the good store stays as it was.
    if (::geteuid() != 0) {
        const QByteArray before = [&] {
            QFile f(store);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        QFile::setPermissions(ConfigFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        form.resize(500, 400);
        EXPECT_ANY_THROW(form.SaveConfig());
        QFile::setPermissions(ConfigFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile f(store);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
}

TEST_F(SearchBaseFormTest, EditWithoutAnEditorSaysSoAndGivesTheButtonsBack)
{
    TVexlDBDataViewInfo *info = makeView();
    script->AddRows("FACT", factRows({{1, "a"}}), false);
    std::unique_ptr<TVexlDBSQLTable> v(info->GetView(1));
    TestSearchForm form;
    form.SetView(DataViewPropsOf(v.get()));
    static QStringList plain;
    plain.clear();
    SetPlainMessageSink([](const QString &text) { plain << text; });
    EXPECT_THROW(form.EditRecord(0), EAbort);
    EXPECT_EQ(plain, QStringList({"Nu pot crea editorul !"})) << "told once";
    EXPECT_EQ(form.disabled, 1);
    EXPECT_EQ(form.enabled, 1);
    EXPECT_THROW(form.AddRecord(0), EAbort);
    EXPECT_EQ(plain.size(), 2);
    EXPECT_EQ(form.enabled, 2);
    EXPECT_TRUE(messages.isEmpty());
    SetPlainMessageSink(nullptr);
}

TEST_F(SearchBaseFormTest, DesignFileListNamesTheStoreAndTheDesignFile)
{
    TVexlDBDataViewInfo *info = makeView();
    std::unique_ptr<TVexlDBSQLTable> v(info->GetView(1));
    TestSearchForm form;
    form.SetView(DataViewPropsOf(v.get()));
    form.SaveName = "DmFact_VwFact";
    info->SaveName = form.SaveName;
    info->IsCustomForm = true;
    EXPECT_EQ(form.getDesignFileList(), QStringList({"DmFact_VwFact", "DmFact_VwFact_Design"}));
}

// The news of a closed document carries a bare pointer: when the edit form is already gone by the
// time it arrives, the form leaves it alone (the sanitizer build reads freed memory otherwise).
TEST_F(SearchBaseFormTest, NewsOfADocumentThatIsAlreadyGoneIsLeftAlone)
{
    TestSearchForm form;
    auto *gone = new QWidget;
    const auto address = reinterpret_cast<qintptr>(gone);
    delete gone;
    PostVexlMessage(&form, WM_VEXL_FORMCLOSED, address);
    QApplication::processEvents();
    EXPECT_EQ(form.multi, 0);
}
