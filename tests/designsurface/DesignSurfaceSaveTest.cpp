// Saving designs from the surface: the general and the firm's files, the change masks against the
// snapshot of the form as built, the extension editor, and the design read back by the live form.
#include "DesignSurfaceSupport.h"

#include "VexlDBDataConnection.h"
#include "VexlDBDataView.h"
#include "VexlDBModule.h"
#include "VexlEditFormDesign.h"

#include <QFile>
#include <QFileInfo>

#include <map>
#include <set>

namespace {

// The configuration editor: it keeps every design row per firm.
class TECfgEditor : public FrmDesignProba {
    Q_OBJECT
public:
    // The class name is what sets this form apart. The object name and SaveName stay those of the
    // base form, so generalFile() and firmFile() point at its files too.
    TECfgEditor() { setObjectName(QStringLiteral("FrmDesignProba")); }
};

// Each save is judged by the two files it leaves on disk: one shared by all firms and one for the
// firm ALFA, the name the base fixture sets on the connection. The tests compare row names and
// change masks, not just whether saving succeeded.
class DesignSurfaceSave : public DesignSurfaceFixture {
protected:
    QString generalFile() const { return ConfigFolder + QStringLiteral("FrmDesignProba_All.fds"); }
    QString firmFile() const { return ConfigFolder + QStringLiteral("FrmDesignProba_ALFA.fds"); }
    // name:mask of every row of a design file; "absent" when there is no file.
    static QStringList rowsOf(const QString &path)
    {
        // A missing file and a file without rows are different results: the first gives "absent",
        // the second an empty list. The tests below expect both.
        if (!QFileInfo::exists(path))
            return {QStringLiteral("absent")};
        TVexlMemTable t;
        QString why;
        EXPECT_TRUE(LoadDesignFile(path, t, &why)) << why.toStdString();
        QStringList rows;
        for (t.First(); !t.Eof(); t.Next())
            rows << t.Fields(dfName)->AsString() + QLatin1Char(':') + QString::number(t.Fields(dfNULL)->AsInteger());
        return rows;
    }
    // Gives an empty array for a file that cannot be opened, so two missing files compare as
    // equal; rowsOf is what tells whether a file is there.
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The mask of a control that was only moved, as the text rowsOf writes after the colon. Both
    // bits are set, so the tests must change both coordinates to match it.
    const QString leftTop = QString::number(DesignNullBit(dfLeft) | DesignNullBit(dfTop));
};

TEST_F(DesignSurfaceSave, MovingOneControlAndBack)
{
    auto f = liveForm();
    f->data.Append();
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        QWidget *edit = mirror(s, "EdNume");
        // Taken before the move, from the surface's copy of the edit. The form builds it at (100,
        // 10), so the move below takes it to (105, 13).
        const QPoint built = edit->pos();
        edit->move(built + QPoint(5, 3));
        s.BSaveClick();
        EXPECT_EQ(rowsOf(generalFile()), QStringList{"EdNume:" + leftTop});
        // The firm's file is written although it has no rows; "absent" would fail here.
        EXPECT_EQ(rowsOf(firmFile()), QStringList());
        EXPECT_TRUE(s.Modificat);
        // Saving again writes the same files.
        const QByteArray general = bytesOf(generalFile()), firm = bytesOf(firmFile());
        s.BSaveClick();
        EXPECT_EQ(bytesOf(generalFile()), general);
        EXPECT_EQ(bytesOf(firmFile()), firm);

        // The mask is worked out against the form as built, not against the last save, so
        // returning to the old place removes the row instead of storing the old position.
        edit->move(built);
        s.BSaveClick();
        EXPECT_EQ(rowsOf(generalFile()), QStringList());
        // With nothing left to store, the general file stays with no rows while the firm's file is
        // gone.
        EXPECT_EQ(rowsOf(firmFile()), QStringList{"absent"});
        EXPECT_TRUE(messages.isEmpty());
    }));
    // The body saw no messages, so this one comes after it, when the surface closes.
    EXPECT_EQ(messages.size(), 1); // the reload notice on closing
}

TEST_F(DesignSurfaceSave, TheLiveFormAppliesTheSavedDesignAndTheSnapshotKeepsTheBuiltValues)
{
    {
        // The form lives only in this block. It must be gone before the next one is made, so that
        // the position can come only from the saved file.
        auto f = liveForm();
        f->data.Append();
        EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
            mirror(s, "EdNume")->move(200, 100);
            s.BSaveClick();
        }));
    }
    auto g = liveForm();
    // Checked on the live form before any surface is opened: the stored design is applied on its
    // first show.
    EXPECT_EQ(g->nume->pos(), QPoint(200, 100));
    g->data.Append();
    EXPECT_TRUE(design(g.get(), [&](TDesignForm &s) {
        EXPECT_EQ(mirror(s, "EdNume")->pos(), QPoint(200, 100));
        // Nothing changed here, yet the control still differs from the form as built.
        s.BSaveClick();
        EXPECT_EQ(rowsOf(generalFile()), QStringList{"EdNume:" + leftTop});
        ASSERT_TRUE(s.DesignTblAll->Locate(QStringLiteral("Name"), QStringLiteral("EdNume")));
        EXPECT_EQ(s.DesignTblAll->Fields(dfLeft)->AsInteger(), 200);
        // Moved back to where it was built: no row is left.
        mirror(s, "EdNume")->move(100, 10);
        s.BSaveClick();
        EXPECT_EQ(rowsOf(generalFile()), QStringList());
    }));
}

TEST_F(DesignSurfaceSave, AnAddedControlGoesWholeToTheFirmsFile)
{
    QString name;
    {
        auto f = liveForm();
        f->data.Append();
        EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
            DesignDropKind = dkActiveEdit;
            EXPECT_TRUE(s.DropNewObject(&s, mirror(s, "PMaster"), 20, 150));
            ASSERT_NE(s.Current(), nullptr);
            // The name is generated by the drop, so it is kept outside the block to find the
            // control again in the second form.
            name = s.Current()->objectName();
            s.BSaveClick();
            EXPECT_EQ(rowsOf(firmFile()), QStringList{name + QLatin1Char(':') + QString::number(DesignAllFieldsMask)});
            EXPECT_EQ(rowsOf(generalFile()), QStringList());
        }));
    }
    auto g = liveForm();
    QWidget *made = nullptr;
    // Only direct children are searched, so the control is found only if it was made again on the
    // panel where it was dropped.
    for (QWidget *w : g->master->findChildren<QWidget *>(name, Qt::FindDirectChildrenOnly))
        made = w;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->pos(), QPoint(20, 150));
    EXPECT_EQ(made->property("HelpKeyword").toString(), QStringLiteral("New"));
    // Its mirror is user-added too: saved again in the firm's file.
    g->data.Append();
    EXPECT_TRUE(design(g.get(), [&](TDesignForm &s) {
        // The row must come out the same although nothing was dropped in this session: the added
        // mark has to survive loading and mirroring.
        s.BSaveClick();
        EXPECT_EQ(rowsOf(firmFile()), QStringList{name + QLatin1Char(':') + QString::number(DesignAllFieldsMask)});
    }));
}

TEST_F(DesignSurfaceSave, TheExtensionEditorKeepsEverythingPerFirm)
{
    // Made by hand because liveForm() always builds the base class; the show and the event
    // processing repeat what it does.
    TECfgEditor f;
    f.show();
    QApplication::processEvents();
    f.data.Append();
    EXPECT_TRUE(design(&f, [&](TDesignForm &s) {
        EXPECT_TRUE(s.IsEditorExtensii);
        mirror(s, "ChkActiv")->move(30, 90);
        s.BSaveClick();
        // A plain move of a built control, which for an ordinary form goes to the general file,
        // must land in the firm's file here. The mask is still only that of the two coordinates.
        EXPECT_EQ(rowsOf(firmFile()), QStringList{"ChkActiv:" + leftTop});
        EXPECT_EQ(rowsOf(generalFile()), QStringList());
    }));
}

TEST_F(DesignSurfaceSave, ARowWithoutItsOriginalIsReportedAndKept)
{
    auto f = liveForm();
    f->data.Append();
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        // Renaming after the surface has opened leaves the snapshot with BtnC only, so the save
        // finds nothing to compare BtnNou with.
        mirror(s, "BtnC")->setObjectName(QStringLiteral("BtnNou"));
        s.BSaveClick();
        EXPECT_EQ(messages, QStringList{"[BtnNou]##Original record not found!"});
        ASSERT_EQ(rowsOf(generalFile()).size(), 1);
        // Only the name is checked, as no particular mask is promised when the original is
        // unknown.
        EXPECT_TRUE(rowsOf(generalFile()).first().startsWith(QLatin1String("BtnNou:")));
    }));
}

TEST_F(DesignSurfaceSave, AnUnreadableFileIsKeptAsideBeforeTheSave)
{
    // The bad content has to be in place before the form is shown, because that is when the stored
    // design is read and the file is noted as unreadable.
    QFile bad(generalFile());
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("nu este un tabel");
    bad.close();
    auto f = liveForm();
    ASSERT_TRUE(f->UnreadableDesignFiles.contains(generalFile()));
    clearMessages();
    f->data.Append();
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        mirror(s, "EdNume")->move(0, 0);
        s.BSaveClick();
    }));
    EXPECT_EQ(rowsOf(generalFile()), QStringList{"EdNume:" + leftTop});
    // The pattern leaves the end of the name open, since the save adds its own suffix to the file
    // it puts aside.
    const QStringList aside = QDir(ConfigFolder).entryList({QStringLiteral("FrmDesignProba_All.fds.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(bytesOf(ConfigFolder + aside.first()), QByteArray("nu este un tabel"));
}

TEST_F(DesignSurfaceSave, AFileThatCannotBeWrittenStopsTheSaveAndIsTold)
{
    auto f = liveForm();
    f->data.Append();
    // A folder where the general file should go: it cannot be written.
    ASSERT_TRUE(QDir().mkpath(generalFile()));
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) {
        mirror(s, "EdNume")->move(0, 0);
        // Saves through the surface's own action this time, so the path from the command to the
        // message is covered as well.
        s.Save1->trigger();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().contains(QLatin1String("Nu pot scrie"))) << messages.first().toStdString();
        // Modificat marks a save that went through, as in the first test; a failed one must leave
        // it false.
        EXPECT_FALSE(s.Modificat);
    }));
    EXPECT_TRUE(QFileInfo(generalFile()).isDir());
}

// Fields of a kind's row that its handler does not move, though the kind has them.
bool notConverted(int kind, int field)
{
    static const std::map<int, std::set<int>> skipped = {
        {dkButton, {dfParentColor}},
        {dkDBTouchButton, {dfDataSource, dfDataField}},
        {dkDBButton, {dfParentColor, dfDataSource, dfDataField}},
        {dkTabCtrl32, {dfCaption}},
        {dkDBGrid, {dfVisible}},
    };
    // A kind without an entry has no exceptions, so each field it has is compared after the round
    // trip.
    const auto it = skipped.find(kind);
    return it != skipped.end() && it->second.count(field) > 0;
}

// A value for every property field, unlike what a fresh control has.
QVariant designedValue(int kind, int field)
{
    switch (field) {
    case dfCaption: return QStringLiteral("Titlu %1").arg(kind);
    case dfCaptionVisible: return false;
    case dfCentered: return true;
    case dfKind: return 3;
    case dfTipBulina: return 2;
    case dfColor: return 0x123456;
    case dfColorSec: return 0x654321;
    case dfParentColor: return false;
    case dfVisible: return true;
    case dfAlign: return 0;
    // Position and size depend on the kind, so values swapped between two controls would show up:
    // kind 4 gets left 9, top 12, width 94 and height 29.
    case dfLeft: return 5 + kind;
    case dfTop: return 3 * kind;
    case dfWidth: return 90 + kind;
    case dfHeight: return 25 + kind;
    case dfDataSource: return QStringLiteral("BaseDS");
    case dfDataField: return kind == dkDBLookup ? QStringLiteral("ID") : QStringLiteral("NUME"); // a lookup holds a code
    case dfLookupSource: return QStringLiteral("DcPart");
    case dfLookupField: return QStringLiteral("CODPART");
    case dfLookupDisplay: return QStringLiteral("DENUMIRE");
    case dfTranslateValue: return true;
    // Two entries joined by @; the radio group gets two values in the same form below, one for
    // each entry.
    case dfItems: return QStringLiteral("Da@Nu");
    case dfValues: return kind == dkDBActiveRadioGroup ? QStringLiteral("D@N") : QStringLiteral("7");
    case dfInvertDSState: return true;
    default: return {};
    }
}

TEST_F(DesignSurfaceSave, AddedControlsOfEveryKindKeepEveryFieldThroughOpeningAndSavingAgain)
{
    // Declared before the form, so it is destroyed after it and the connections outlast the
    // controls that use them.
    std::map<int, std::unique_ptr<TVexlDBDataConnection>> connections;
    GetDataConnectionByNumber = [&connections](int n) -> TVexlDBDataConnection * {
        // The first request for a number creates the connection and later ones return the same
        // object. The map is keyed by the number as asked; only the name index is held between 1
        // and 15.
        auto &c = connections[n];
        if (!c) {
            c = std::make_unique<TVexlDBDataConnection>();
            c->setObjectName(QString::fromLatin1(LookupSourceNames[size_t(qBound(1, n, 15))]));
        }
        return c.get();
    };
    // Every kind a saved design makes again, on the panel, each with a value in every field it has;
    // the added tab control holds the added page.
    std::vector<int> kinds;
    for (int kind = 1; kind <= dkTabSheet; ++kind)
        if (IsDesignCreatableKind(kind) || IsDesignContainerKind(kind))
            kinds.push_back(kind);
    // A page needs a tab control as its parent, so it goes on the one added by this same design.
    const auto parentOf = [](int kind) {
        return kind == dkTabSheet ? QStringLiteral("Adaugat%1").arg(dkTabCtrl32) : QStringLiteral("PMaster");
    };
    {
        TVexlMemTable t;
        TVexlDBEditForm::MakeTblDesign(t);
        for (size_t i = 0; i < kinds.size(); ++i) {
            const int kind = kinds[i];
            t.Append();
            t.Fields(dfCustom)->SetValue(1);
            t.Fields(dfTip)->SetValue(kind);
            t.Fields(dfTree)->SetValue(kind == dkTabSheet ? QStringLiteral("0.01.%1.00").arg(10 + dkTabCtrl32)
                                                          : QStringLiteral("0.01.%1").arg(10 + int(i)));
            t.Fields(dfName)->SetValue(QStringLiteral("Adaugat%1").arg(kind));
            // The full mask marks each property of the row as given, as the save does for an added
            // control.
            t.Fields(dfNULL)->SetValue(DesignAllFieldsMask);
            t.Fields(dfParentName)->SetValue(parentOf(kind));
            for (int j = DesignFirstProperty; j <= DesignLastProperty; ++j)
                if (DesignKindHasField(kind, j))
                    t.Fields(j)->SetValue(designedValue(kind, j));
            t.Post();
        }
        QString why;
        // Written straight to the firm's file, where added controls are kept, so the form meets it
        // as if an earlier session had saved it.
        ASSERT_TRUE(t.SaveToFile(firmFile(), &why)) << why.toStdString();
    }
    auto f = liveForm();
    // findChild searches at all depths, so the page is found inside the added tab control too.
    for (int kind : kinds)
        EXPECT_NE(f->master->findChild<QWidget *>(QStringLiteral("Adaugat%1").arg(kind)), nullptr) << kind;
    EXPECT_EQ(messages, QStringList());
    f->data.Append();
    // Saves without touching anything: what is read back below has passed from the file to the
    // controls, to their mirrors and back to a file.
    EXPECT_TRUE(design(f.get(), [&](TDesignForm &s) { s.BSaveClick(); }));
    // The hook refers to a local map, so it is cleared before the test ends.
    GetDataConnectionByNumber = nullptr;

    TVexlMemTable saved;
    QString why;
    ASSERT_TRUE(LoadDesignFile(firmFile(), saved, &why)) << why.toStdString();
    for (int kind : kinds) {
        SCOPED_TRACE(QStringLiteral("kind %1").arg(kind).toStdString());
        // A missing row is reported and passed over, so that one lost kind does not hide the
        // results of the others.
        if (!saved.Locate(QStringLiteral("Name"), QStringLiteral("Adaugat%1").arg(kind))) {
            ADD_FAILURE() << "no row";
            continue;
        }
        EXPECT_EQ(saved.Fields(dfCustom)->AsInteger(), 1);
        EXPECT_EQ(saved.Fields(dfTip)->AsInteger(), kind);
        EXPECT_EQ(saved.Fields(dfParentName)->AsString(), parentOf(kind));
        EXPECT_EQ(saved.Fields(dfNULL)->AsInteger(), DesignAllFieldsMask);
        for (int j = DesignFirstProperty; j <= DesignLastProperty; ++j) {
            if (!DesignKindHasField(kind, j) || notConverted(kind, j))
                continue;
            // Booleans are compared as such because a field's text for them need not match
            // QVariant's "true" and "false". Numbers go through text in decimal: the colour
            // 0x123456 is expected as 1193046.
            if (DesignFieldList[size_t(j)].T == TFieldType::Boolean)
                EXPECT_EQ(saved.Fields(j)->AsBoolean(), designedValue(kind, j).toBool())
                    << "field " << DesignFieldList[size_t(j)].N;
            else
                EXPECT_EQ(saved.Fields(j)->AsString(), designedValue(kind, j).toString())
                    << "field " << DesignFieldList[size_t(j)].N;
        }
    }
}

} // namespace

#include "DesignSurfaceSaveTest.moc"
