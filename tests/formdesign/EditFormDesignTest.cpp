// The run-time design of data-entry forms: the design table, the two design files read back and
// applied through the designer's tool (order, reports, failures), the configuration editor's move of
// its rows to the firm, and the commands on the form's configuration files.
#include "FormDesignSupport.h"

#include "DbUtils.h"
#include "FormsPalette.h"
#include "SettingsFiles.h"
#include "VexlPanels.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

namespace {

// A document form: a painted panel PMaster holding two edits, one of them hidden.
class FrmFactura : public TVexlDBEditForm {
    Q_OBJECT
public:
    // The number at the end of the object name is not used for the design files: with tag 3,
    // FrmFactura_1 reads FrmFactura_3_All.fds and FrmFactura_3_ALFA.fds.
    explicit FrmFactura(const QString &name = QStringLiteral("FrmFactura_1")) : TVexlDBEditForm(nullptr)
    {
        setObjectName(name);
        SetTag(3);
        master = new TVexlPaintedPanel(this);
        master->setObjectName(QStringLiteral("PMaster"));
        nume = new QLineEdit(master);
        nume->setObjectName(QStringLiteral("EdNume"));
        altul = new QLineEdit(master);
        altul->setObjectName(QStringLiteral("EdAltul"));
        ascuns = new QLineEdit(master);
        ascuns->setObjectName(QStringLiteral("EdAscuns"));
        // Hidden explicitly, for the test where a row names a control that exists but is not
        // shown.
        ascuns->hide();
    }
    TVexlPaintedPanel *master;
    // Guarded pointers turn null when the widget is deleted, which lets a test check whether a
    // failed row freed a declared control.
    QPointer<QLineEdit> nume, altul, ascuns;
};

// The product's configuration editor: its designs belong to the firm.
class TECfgEditor : public FrmFactura {
    Q_OBJECT
public:
    // Has no number of its own in the name; the tag 3 set by the base constructor still makes its
    // files ECfgEditor_3.
    TECfgEditor() : FrmFactura(QStringLiteral("ECfgEditor")) {}
};

// Adds what these tests need to look at the design files from outside the form: their two paths,
// their raw bytes and their row counts.
class EditFormDesignTest : public DesignTestBase {
protected:
    // A form has two design files in the same folder: the general one ends in _All, the firm's in
    // the firm's name, which is ALFA here.
    QString general(const QString &base = QStringLiteral("FrmFactura_3")) const { return ConfigFolder + base + "_All.fds"; }
    QString firm(const QString &base = QStringLiteral("FrmFactura_3")) const { return ConfigFolder + base + "_ALFA.fds"; }
    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Returns -1 for a file that cannot be loaded, so 0 means a readable design file with no rows
    // left, not a missing one.
    static int rowsIn(const QString &path)
    {
        TVexlMemTable t;
        return t.LoadFromFile(path) ? t.RecordCount() : -1;
    }
    // The form as its first show leaves its designer tables, then the read-back.
    void readBack(FrmFactura &f)
    {
        f.GetButtons();
        f.LoadDesignRows();
    }
};

TEST_F(EditFormDesignTest, DesignTableHasTheThirtyFieldsAndWalksByTree)
{
    TVexlMemTable t;
    TVexlDBEditForm::MakeTblDesign(t);
    ASSERT_EQ(t.FieldCount(), 30);
    const QStringList expected = {"Custom", "Tip", "Tree", "Name", "NULL", "ParentName", "ParentOrig", "Caption",
                                  "CaptionVisible", "Centered", "Kind", "TipBulina", "Color", "ColorSec", "ParentColor",
                                  "Visible", "Align", "Left", "Top", "Width", "Height", "DataSource", "DataField",
                                  "LookupSource", "LookupField", "LookupDisplay", "TranslateValue", "Items", "Values",
                                  "InvertDSState"};
    EXPECT_EQ(t.FieldNames(), expected);
    EXPECT_EQ(t.Fields(3)->Size(), 100);
    EXPECT_EQ(t.Fields(2)->Size(), 30);
    EXPECT_EQ(t.Fields(15)->DataType(), TFieldType::Boolean);
    EXPECT_EQ(t.IndexName(), QStringLiteral("TreeTip"));
    EXPECT_GE(t.FindIndexDef(QStringLiteral("NameTip")), 0);

    // The values are Custom, Tip, Tree, Name and ParentName, followed by the text that the test's
    // designer tool applies and logs. The rows go in out of order on purpose: the index has to
    // bring them back as 0, 0.01, 0.03.
    AppendDesignRow(t, {0, 4, "0.03", "EdB", "F", ""});
    AppendDesignRow(t, {0, 0, "0", "F", "", ""});
    AppendDesignRow(t, {0, 4, "0.01", "EdA", "F", ""});
    QStringList order;
    for (t.First(); !t.Eof(); t.Next())
        order << t.FieldByName("Name")->AsString();
    EXPECT_EQ(order, QStringList({"F", "EdA", "EdB"})); // the form's row first, then by path
    EXPECT_TRUE(t.Locate("Name", "eda", loCaseInsensitive));

    // Rebuilding an open table leaves it empty with the same structure.
    TVexlDBEditForm::MakeTblDesign(t);
    EXPECT_TRUE(t.Active());
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.FieldCount(), 30);
}

TEST_F(EditFormDesignTest, FileNamesFollowTheSaveNameAndTheFirmAndStayInTheFolder)
{
    FrmFactura f;
    readBack(f);
    EXPECT_EQ(f.DesignTblName, firm());
    EXPECT_EQ(f.DesignTblNameAll, general());

    FrmFactura g;
    // The save name goes into both file names, and this one holds steps up and a subfolder. Both
    // files must still land directly in ConfigFolder.
    g.SaveName = QStringLiteral("../../Alt/Form");
    readBack(g);
    for (const QString &path : {g.DesignTblName, g.DesignTblNameAll})
        EXPECT_EQ(QFileInfo(path).absoluteDir(), QDir(ConfigFolder)) << path.toStdString();
}

TEST_F(EditFormDesignTest, WithoutDesignFilesTheFormKeepsItsDeclaredLook)
{
    // A form without design files is the ordinary case: the tables are created, open and empty,
    // and nothing is logged or shown.
    FrmFactura f;
    readBack(f);
    EXPECT_TRUE(f.DesignTbl->Active());
    EXPECT_TRUE(f.DesignTbl->IsEmpty());
    EXPECT_EQ(f.DesignTbl->FieldCount(), 30);
    EXPECT_TRUE(f.DesignTblAll->IsEmpty());
    EXPECT_TRUE(f.OrigDesignTbl->Active());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(f.Customizable);
}

TEST_F(EditFormDesignTest, FirmRowsAreAppliedAfterTheGeneralOnes)
{
    WriteDesignFile(general(), {{0, 4, "0.00.00", "EdNume", "PMaster", "general"}});
    WriteDesignFile(firm(), {{0, 4, "0.00.00", "EdNume", "PMaster", "firma"}});
    FrmFactura f;
    readBack(f);
    // Both rows name the same control. It is set up twice, and the firm's value stays because it
    // comes last.
    EXPECT_EQ(log, QStringList({"init 4 EdNume general", "init 4 EdNume firma"}));
    EXPECT_EQ(f.nume->property("Applied").toString(), QStringLiteral("firma"));
    // DesignTbl joins the rows of both files, 1 + 1 = 2, while DesignTblAll keeps the general one
    // alone.
    EXPECT_EQ(f.DesignTbl->RecordCount(), 2);
    EXPECT_EQ(f.DesignTblAll->RecordCount(), 1);
}

TEST_F(EditFormDesignTest, ContainersComeFirstThenEveryRowInPathOrder)
{
    // Written in scrambled order, with the label ahead of the panel it sits on. Rows with Custom 1
    // ask for a new control; the others refer to one the form already has.
    WriteDesignFile(general(), {
                                   {1, 2, "0.01.02", "VXL_Label1", "VXL_Panel1", "eticheta"},
                                   {1, 1, "0.01", "VXL_Panel1", "PMaster", "panou"},
                                   {0, 4, "0.00.01", "EdNume", "PMaster", "nume"},
                                   {0, 1, "0.00", "PMaster", "FrmFactura", "master"},
                                   {0, 0, "0", "FrmFactura", "", ""},
                               });
    FrmFactura f;
    readBack(f);
    // The first pass takes only the containers, PMaster at 0.00 and then the new panel at 0.01.
    // The second takes the remaining rows by path: 0, 0.00.01, 0.01.02. Without the first pass a
    // control could come up before its parent exists. The row named FrmFactura reaches the form
    // although its object is called FrmFactura_1.
    EXPECT_EQ(log, QStringList({"init 1 PMaster master", "new 1 PMaster", "init 1 VXL_Panel1 panou",
                                "init 0 FrmFactura_1", "init 4 EdNume nume", "new 2 VXL_Panel1",
                                "init 2 VXL_Label1 eticheta"}));
    EXPECT_TRUE(f.Customizable);
    QWidget *label = f.findChild<QWidget *>("VXL_Label1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->parentWidget()->objectName(), QStringLiteral("VXL_Panel1"));
    EXPECT_TRUE(f.ParentsTbl->Locate("ControlName", "VXL_Panel1", loCaseInsensitive));
    EXPECT_TRUE(f.ControlsTbl->Locate("ControlName", "VXL_Panel1", loCaseInsensitive)); // a panel is a control too
    // Both passes share a single designer tool.
    EXPECT_EQ(toolsMade, 1);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(EditFormDesignTest, MissingParentsAndControlsAreReportedUnderInterfaceDesign)
{
    // The first five rows ask for new controls and each gives a message; the other four refer to
    // declared ones. Types 12, 23 and 26 have an existing parent, yet no control is made for them
    // here, so they are looked up by name and not found.
    WriteDesignFile(general(), {
                                   {1, 1, "0.06", "VXL_Panel9", "Nicaieri", ""},
                                   {1, 2, "0.05", "VXL_Label9", "Nicaieri", ""},
                                   {1, 12, "0.11", "VXL_NButt12", "PMaster", ""},
                                   {1, 23, "0.12", "Nav23", "PMaster", ""},
                                   {1, 26, "0.13", "Bar26", "PMaster", ""},
                                   {0, 4, "0.07", "EdDisparut", "PMaster", ""},
                                   {0, 4, "0.08", "EdAscuns", "PMaster", ""},
                                   {0, 4, "0.09", "VexlTitleBar1", "FrmFactura", ""},
                                   {0, 4, "0.10", "FmtLabelInfo1", "FrmFactura", ""},
                               });
    FrmFactura f;
    readBack(f);
    // The panel at 0.06 is reported before the label at 0.05, because containers go first. The
    // label's parent is missing too, but in the second pass only the control itself is named.
    EXPECT_EQ(captioned(), QStringList({"Interface design: Parent not found!#[Nicaieri]",
                                       "Interface design: Control not found!#[VXL_Label9]",
                                       "Interface design: Control not found!#[VXL_NButt12]",
                                       "Interface design: Control not found!#[Nav23]",
                                       "Interface design: Control not found!#[Bar26]"}));
    for (const ShownMessage &m : shown)
        EXPECT_EQ(m.type, mtError);
    // Declared controls that are gone, hidden, or part of the chrome are skipped without a word.
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
}

TEST_F(EditFormDesignTest, AControlWhoseRowFailsIsFreedOnlyWhenTheRowMadeIt)
{
    // The text boom makes the test's tool fail on that row. It is used on a declared control, a
    // new edit and a new grid, with a good grid and a good edit in between to show that the work
    // goes on.
    WriteDesignFile(general(), {
                                   {0, 4, "0.00.01", "EdNume", "PMaster", "boom"},
                                   {1, 4, "0.02", "VXL_Edit1", "PMaster", "boom"},
                                   {1, 24, "0.03", "VXL_DBGrid1", "PMaster", "grila"},
                                   {1, 24, "0.04", "VXL_DBGrid2", "PMaster", "boom"},
                                   {0, 4, "0.05", "EdAltul", "PMaster", "dupa"},
                               });
    FrmFactura f;
    readBack(f);
    EXPECT_FALSE(f.nume.isNull()); // a declared control stays
    EXPECT_EQ(f.findChild<QWidget *>("VXL_Edit1"), nullptr);
    EXPECT_EQ(f.findChild<QWidget *>("VXL_DBGrid2"), nullptr);
    QWidget *grid = f.findChild<QWidget *>("VXL_DBGrid1");
    ASSERT_NE(grid, nullptr);
    // The list holds plain pointers, so a grid that is freed after a failure must not be in it.
    EXPECT_EQ(f.CustomGrids, QList<QObject *>({grid}));
    EXPECT_TRUE(log.contains("columns VXL_DBGrid1"));
    // Columns are set up only for a grid whose own row went through.
    EXPECT_FALSE(log.contains("columns VXL_DBGrid2"));
    EXPECT_EQ(f.altul->property("Applied").toString(), QStringLiteral("dupa")); // the rest still applied
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(EditFormDesignTest, WithoutTheDesignerNothingIsAppliedAndNothingIsSaid)
{
    SetDesignToolFactory(nullptr);
    // The second row has a missing parent and would give a message if it were processed, so the
    // empty message list shows that no row was tried. The rows are still read into the table.
    WriteDesignFile(general(), {{0, 4, "0.00.01", "EdNume", "PMaster", "nume"}, {1, 2, "0.05", "VXL_Label9", "Nicaieri", ""}});
    FrmFactura f;
    readBack(f);
    EXPECT_EQ(f.DesignTbl->RecordCount(), 2);
    EXPECT_FALSE(f.nume->property("Applied").isValid());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(EditFormDesignTest, AnUnreadableFileIsReportedAndLeftAlone)
{
    // The content is no table at all, so loading fails outright.
    QFile bad(general());
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a design");
    bad.close();
    WriteDesignFile(firm(), {{0, 4, "0.00.01", "EdNume", "PMaster", "firma"}});
    FrmFactura f;
    readBack(f);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Interface design"));
    EXPECT_TRUE(shown[0].text.contains("Nu pot citi")) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains(QDir::toNativeSeparators(general())));
    // The path is remembered and the bytes stay as they were, so a file that cannot be read is not
    // replaced by an empty design.
    EXPECT_EQ(f.UnreadableDesignFiles, QStringList({general()}));
    EXPECT_EQ(bytes(general()), QByteArray("not a design"));
    // One bad file does not hold back the other: the firm's row is still applied.
    EXPECT_EQ(log, QStringList({"init 4 EdNume firma"}));
}

TEST_F(EditFormDesignTest, ADesignFileWithoutTheDesignFieldsIsRefused)
{
    // This file loads as a table, but it has only two of the thirty fields, so the check on
    // structure has to catch it. DesignTbl must come out with its own thirty fields, not with the
    // file's two.
    TVexlMemTable other;
    other.FieldDefs = {{"Name", TFieldType::String, 100}, {"Tip", TFieldType::Integer}};
    other.CreateDataSet();
    ASSERT_TRUE(other.SaveToFile(general()));
    FrmFactura f;
    readBack(f);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(f.DesignTbl->IsEmpty());
    EXPECT_EQ(f.DesignTbl->FieldCount(), 30);
}

TEST_F(EditFormDesignTest, TheFirstShowAppliesTheDesignOnceAndTestModeNever)
{
    WriteDesignFile(general(), {{0, 4, "0.00.01", "EdNume", "PMaster", "nume"}});
    {
        FrmFactura f;
        f.show();
        f.hide();
        // The second show adds no log entry; the form has set SkipDesign by then.
        f.show();
        EXPECT_EQ(log, QStringList({"init 4 EdNume nume"}));
        EXPECT_EQ(f.DesignTblNameAll, general());
        EXPECT_TRUE(f.SkipDesign);
        f.close();
    }
    log.clear();
    TestMode = true;
    FrmFactura f;
    f.show();
    EXPECT_TRUE(log.isEmpty());
    f.close();
    TestMode = false;

    // Without a connection there is no design.
    MainConnection = nullptr;
    // The general file is still in the folder and TestMode is off again, so only the missing
    // connection keeps the design from being applied.
    FrmFactura g;
    g.show();
    EXPECT_TRUE(log.isEmpty());
    g.close();
}

// Gives the configuration editor's tests a suite name of their own; the fixture is otherwise the
// same.
class CfgEditorTest : public EditFormDesignTest {};

TEST_F(CfgEditorTest, GeneralRowsOfItsMasterPanelMoveToTheFirmOnce)
{
    WriteDesignFile(general("ECfgEditor_3"), {{0, 4, "0.00.01", "EdNume", "PMaster", "nume"},
                                              {0, 4, "0.00.02", "EdAltul", "PMaster", "altul"}});
    TECfgEditor f;
    readBack(f);
    EXPECT_TRUE(f.IsTECfgEditor);
    // The rows are moved, not copied: the firm's file now has both, and the general file stays
    // behind, readable but empty.
    EXPECT_EQ(rowsIn(firm("ECfgEditor_3")), 2);
    EXPECT_EQ(rowsIn(general("ECfgEditor_3")), 0);
    // Two rows and not four, so the moved rows are not loaded a second time from the general file.
    EXPECT_EQ(f.DesignTbl->RecordCount(), 2);
    EXPECT_TRUE(f.DesignTblAll->IsEmpty());
    EXPECT_EQ(log, QStringList({"init 4 EdNume nume", "init 4 EdAltul altul"}));
}

TEST_F(CfgEditorTest, RowsStayWhenAControlIsMissingOrTheFirmFileCannotBeRead)
{
    // One row names a control that the form lacks. That stops the whole move: the good row stays
    // in the general file as well, and no firm file is created.
    WriteDesignFile(general("ECfgEditor_3"), {{0, 4, "0.00.01", "EdNume", "PMaster", "nume"},
                                              {0, 4, "0.00.02", "EdDisparut", "PMaster", ""}});
    {
        TECfgEditor f;
        readBack(f);
        EXPECT_EQ(rowsIn(general("ECfgEditor_3")), 2);
        EXPECT_FALSE(QFileInfo::exists(firm("ECfgEditor_3")));
        EXPECT_TRUE(f.DesignTbl->IsEmpty()); // only the firm's rows are applied
        EXPECT_TRUE(log.isEmpty());
    }
    // This time the single row could be moved, so only the unreadable firm file stands in the way.
    // Writing to it would destroy its content, so both files stay as they are.
    WriteDesignFile(general("ECfgEditor_3"), {{0, 4, "0.00.01", "EdNume", "PMaster", "nume"}});
    QFile bad(firm("ECfgEditor_3"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("{broken");
    bad.close();
    TECfgEditor f;
    readBack(f);
    EXPECT_EQ(bytes(firm("ECfgEditor_3")), QByteArray("{broken"));
    EXPECT_EQ(rowsIn(general("ECfgEditor_3")), 1);
    // The one message is about the unreadable file; giving up the move adds none.
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(EditFormDesignTest, ConfigurationFilesAreListedChosenAndReset)
{
    FrmFactura f;
    f.SaveName = QStringLiteral("FrmFactura_3"); // as the first show leaves it
    readBack(f);
    // The layout file has no extension and comes first, then the firm's design, then the general
    // one. The list holds names only, whether or not the files exist.
    EXPECT_EQ(f.getDesignFileList(), QStringList({"FrmFactura_3", "FrmFactura_3_ALFA.fds", "FrmFactura_3_All.fds"}));

    // Nothing to choose while none of the files exists.
    QList<TChooseItem> offered;
    // Plays the user in the choice window: the list comes by reference, so unticking an item here
    // counts, and true means confirmed. The other two items are left as offered and their files
    // get deleted, so they come ticked.
    SetChooseFormHook([&](const QString &caption, QList<TChooseItem> &items) {
        EXPECT_EQ(caption, QStringLiteral("Configurari macheta"));
        offered = items;
        items[0].Checked = false; // keep the layout
        return true;
    });
    EXPECT_TRUE(f.ChooseConfig().isEmpty());
    // With no file on disk the window is not even opened, so the hook has filled nothing.
    EXPECT_TRUE(offered.isEmpty());

    f.WriteLayout();
    WriteDesignFile(general(), {});
    WriteDesignFile(firm(), {});
    ASSERT_TRUE(QFileInfo::exists(ConfigFolder + "FrmFactura_3"));
    // A value other than the default, so that the reset shows. Row and column count from 1 in the
    // settings file, so [1][1] is stored under 2.2.
    FormsPalette[1][1] = 12345;
    bool dictionaryRefreshed = false;
    // The replacement refers to a local variable, so the old function is put back right after the
    // reset.
    const auto savedDictionary = GetFieldDictionary;
    GetFieldDictionary = [&](bool refresh) -> TVexlDataSet * {
        dictionaryRefreshed = refresh;
        return nullptr;
    };
    f.SetOldFrmColor(0x00FF00);
    f.ResetColors();
    GetFieldDictionary = savedDictionary;

    ASSERT_EQ(offered.size(), 3);
    EXPECT_EQ(offered[0].Text, QStringLiteral("Info General ( FrmFactura_3 )"));
    EXPECT_EQ(offered[1].Text, QStringLiteral("Design firma ( FrmFactura_3_ALFA.fds )"));
    EXPECT_EQ(offered[2].Text, QStringLiteral("Design general ( FrmFactura_3_All.fds )"));
    EXPECT_TRUE(QFileInfo::exists(ConfigFolder + "FrmFactura_3")); // unchecked: kept
    EXPECT_FALSE(QFileInfo::exists(firm()));
    EXPECT_FALSE(QFileInfo::exists(general()));
    EXPECT_EQ(FormsPalette[1][1], DefaultFormsPalette[1][1]);
    EXPECT_EQ(ReadIniString("VXL_FORMS_PALETTE", "2.2", "", "DESIGN.INI"), QString::number(DefaultFormsPalette[1][1]));
    EXPECT_EQ(f.Color(), TColor(0x00FF00));
    // The form takes the old colour 0x00FF00, and the stored old colour ends one below it, at
    // 0x00FEFF, so that the two differ.
    EXPECT_EQ(f.OldFrmColor(), TColor(0x00FF00 - 1));
    EXPECT_TRUE(dictionaryRefreshed);
    EXPECT_EQ(captioned(), QStringList({"Interface design: ``##Reincarca macheta pentru a vedea modificarile!##"}));
    EXPECT_EQ(shown.last().type, mtInformation);
}

TEST_F(EditFormDesignTest, ResetWithoutAChoiceChangesNothing)
{
    FrmFactura f;
    readBack(f);
    WriteDesignFile(general(), {});
    // An empty choice ends the reset before any file, colour or message is touched, so the general
    // file written just above survives.
    f.ResetColors(); // no choice window: nothing chosen
    EXPECT_TRUE(QFileInfo::exists(general()));
    EXPECT_TRUE(shown.isEmpty());
}

} // namespace

#include "EditFormDesignTest.moc"
