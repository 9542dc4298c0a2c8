// Both search forms on a view of the throwaway PostgreSQL add, edit and delete its records through
// the view's edit form, whose document table works on the server work table "TMP_ART" through the
// six procedures. The questions are answered by the unattended dialogs; the server's rows and the
// form's list are checked afterwards. Each test works in a database of its own. A missing server is
// a failure.
#include "ArtViewPgFixture.h"
#include "Globals.h"
#include "SearchFormRegistry.h"
#include "UserRights.h"
#include "UserRightsLoader.h"
#include "VexlDBSearchGrid.h"
#include "VexlSForm.h"
#include "VexlSFormExt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
// The articles in firma1.art, edited through firma1.tmp_art. New codes come from a sequence, so that
// a test can hand out codes beyond 32 bits; names are unique.
const char *const Schema = R"SQL(
CREATE SCHEMA firma1;
CREATE TABLE firma1.art (cod bigint primary key, den varchar(40) unique);
CREATE TABLE firma1.tmp_art (LIKE firma1.art);
CREATE SEQUENCE firma1.sq_art START 10;
INSERT INTO firma1.art VALUES (1, 'mar'), (2, 'para'), (3, 'prun'), (101, 'cais'), (5000000000, 'gutuie');
CREATE PROCEDURE firma1.pkg_art_sp_postrecords(p_insert numeric, INOUT p_id numeric) LANGUAGE plpgsql AS $$
DECLARE v_cod bigint;
BEGIN
  SELECT cod INTO v_cod FROM firma1.tmp_art LIMIT 1;
  IF p_insert = 1 THEN
    v_cod := nextval('firma1.sq_art');
    INSERT INTO firma1.art SELECT v_cod, den FROM firma1.tmp_art LIMIT 1;
  ELSE
    UPDATE firma1.art a SET den = t.den FROM firma1.tmp_art t WHERE a.cod = v_cod;
  END IF;
  p_id := v_cod;
END $$;
)SQL";

// What the tests need of either search form.
struct FormKind {
    const char *name;
    std::function<TVexlDBSearchBaseForm *()> make;
    std::function<QAbstractButton *(TVexlDBSearchBaseForm *)> add, edit;
    bool choosesAdded;
};

const FormKind Kinds[] = {
    {"TVexlSForm", [] { return new TVexlSForm; },
     [](TVexlDBSearchBaseForm *f) -> QAbstractButton * { return static_cast<TVexlSForm *>(f)->BAdaug; },
     [](TVexlDBSearchBaseForm *f) -> QAbstractButton * { return static_cast<TVexlSForm *>(f)->BEdit; }, true},
    {"TVexlSFormExt", [] { return new TVexlSFormExt; },
     [](TVexlDBSearchBaseForm *f) -> QAbstractButton * { return static_cast<TVexlSFormExt *>(f)->BAdaug; },
     [](TVexlDBSearchBaseForm *f) -> QAbstractButton * { return static_cast<TVexlSFormExt *>(f)->BEdit; }, false},
};

// Each form on a plain and on an SQL-filtered view.
struct FormOnView {
    const FormKind &kind;
    bool filtered;
    std::string what() const { return std::string(kind.name) + (filtered ? " on an SQL-filtered view" : ""); }
};
const FormOnView FormsOnViews[] = {{Kinds[0], false}, {Kinds[0], true}, {Kinds[1], false}, {Kinds[1], true}};
} // namespace

class SearchFormsPgEditTest : public ArtViewPgTest {
protected:
    void SetUp() override { SetUpArtView(QStringLiteral("vxsfedit"), Schema); }
    // The form of the given kind on a new view of the definition, shown on the view's rows. An
    // SQL-filtered view fetches what its filter asks for and brings a saved row up to date in place;
    // the other kind reads its rows again.
    void open(const FormKind &kind, bool sqlFiltered = false)
    {
        form.reset();
        view.reset();
        info->SQLFiltered = sqlFiltered;
        info->FiltruVid = sqlFiltered; // an empty filter row fetches everything, not "1=0"
        info->SQL()->SetText(sqlFiltered ? "SELECT cod, den FROM <owner>.art <where_filter> ORDER BY cod"
                                         : "SELECT cod, den FROM <owner>.art ORDER BY cod");
        info->SQLFilteredByPK()->SetText("SELECT cod, den FROM <OWNER>.art WHERE cod = <pk_code>");
        view.reset(info->GetView(1));
        props = DataViewPropsOf(view.get());
        if (sqlFiltered)
            props->SetSQLFilterText("cod > 0");
        form.reset(kind.make());
        form->SetView(props);
        form->show();
        QApplication::processEvents();
        ASSERT_TRUE(view->Active());
    }
    // Clicks the form's button; while the edit form runs (modally), the user's part is played on it,
    // then the edit form is closed. False when no edit form ran.
    bool runEditor(QAbstractButton *button, const std::function<void(ArtEditForm *)> &user)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            if (!editor)
                return;
            ran = true;
            try {
                user(editor);
            } catch (const std::exception &e) {
                ADD_FAILURE() << "the edit form raised: " << e.what();
            }
            editor->close();
        });
        button->click();
        return ran;
    }
    // The view's current code and name, as the form's grid shows them, and as the caller reads them
    // once a choice has ended the form (the list then lets the view go).
    QString current() const
    {
        if (form && form->isVisible()) {
            EXPECT_EQ(form->BaseGrid()->DataSet(), view.get()) << "an open form lists its view";
        }
        TVexlDataSet *ds = view.get();
        if (!ds || !ds->Active() || ds->RecNo() < 1)
            return QStringLiteral("<none>");
        return ds->FieldByName("cod")->AsString() + QLatin1Char('=') + ds->FieldByName("den")->AsString();
    }
    QStringList listed() const
    {
        TVexlDataSet *ds = view.get();
        QStringList out;
        for (int r = 1; ds && r <= ds->RecordCount(); ++r)
            out << ds->ValueAt(r, 0).toString() + QLatin1Char('=') + ds->ValueAt(r, 1).toString();
        return out;
    }
};

TEST_F(SearchFormsPgEditTest, AnEditSavedInTheEditFormReachesTheServerAndTheListStaysOnIt)
{
    for (const FormOnView &c : FormsOnViews) {
        SCOPED_TRACE(c.what());
        const FormKind &kind = c.kind;
        const bool filtered = c.filtered;
        open(kind, filtered);
        // A code of 32 bits and one beyond them: each edits its own record.
        for (qint64 code : {2LL, 5000000000LL}) {
            SCOPED_TRACE(code);
            const QString name = QStringLiteral("%1%2 %3").arg(kind.name, filtered ? " f" : "").arg(code);
            ASSERT_TRUE(view->Locate("cod", code));
            QString opened;
            EXPECT_TRUE(runEditor(kind.edit(form.get()), [&](ArtEditForm *f) {
                opened = table->FieldByName("cod")->AsString();
                f->nav->BtnEdit()->Click();
                ASSERT_EQ(table->NetState(), TVexlDBNetState::dsNetEdit);
                table->FieldByName("den")->SetValue(name);
                f->nav->BtnSave()->Click();
                EXPECT_EQ(table->NetState(), TVexlDBNetState::dsNetBrowse);
            }));
            EXPECT_EQ(opened, QString::number(code)) << "the edit form opened on the current record";
            EXPECT_EQ(scalar(QStringLiteral("select den from firma1.art where cod = %1").arg(code)), name);
            EXPECT_EQ(scalar("select count(*) from firma1.art"), "5");
            EXPECT_EQ(current(), QString::number(code) + '=' + name);
            EXPECT_TRUE(editor.isNull()) << "the edit form is freed";
            EXPECT_FALSE(table->Active());
        }
        // The list's own refresh reads the server again. A plain view keeps the current record; an
        // SQL-filtered one then applies its filter row again, which reopens it on its first record.
        conn->ExecuteDirect("UPDATE firma1.art SET den = upper(den) WHERE cod = 2", true);
        ASSERT_TRUE(view->Locate("cod", 2));
        form->BaseGrid()->RefreshRecords();
        const QString changed = QStringLiteral("2=%1%2 2").arg(kind.name, filtered ? " f" : "").toUpper();
        EXPECT_TRUE(listed().contains(changed)) << listed().join(", ").toStdString();
        EXPECT_EQ(current(), filtered ? QStringLiteral("1=mar") : changed);
    }
}

TEST_F(SearchFormsPgEditTest, ANewRecordIsInsertedAndTheListStandsOnItACancelledOneLeavesAll)
{
    for (const FormOnView &c : FormsOnViews) {
        SCOPED_TRACE(c.what());
        const FormKind &kind = c.kind;
        const bool filtered = c.filtered;
        // The server hands out a code of 32 bits, then one beyond them. (The plain form chooses the
        // new record and closes: each add gets a form of its own.)
        for (qint64 next : {20LL, 6000000000LL}) {
            SCOPED_TRACE(next);
            open(kind, filtered);
            conn->ExecuteDirect(QStringLiteral("SELECT setval('firma1.sq_art', %1, false)").arg(next), true);
            const QString name = QStringLiteral("nou %1").arg(next);
            QStringList chosen;
            props->AfterChoose = [&](QObject *) { chosen << current(); };
            EXPECT_TRUE(runEditor(kind.add(form.get()), [&](ArtEditForm *f) {
                ASSERT_EQ(table->NetState(), TVexlDBNetState::dsNetInsert);
                table->FieldByName("den")->SetValue(name);
                f->nav->BtnSave()->Click();
                EXPECT_EQ(table->NetState(), TVexlDBNetState::dsNetBrowse);
            }));
            EXPECT_EQ(scalar(QStringLiteral("select den from firma1.art where cod = %1").arg(next)), name);
            EXPECT_EQ(current(), QString::number(next) + '=' + name);
            EXPECT_TRUE(listed().contains(QString::number(next) + '=' + name));
            // The plain form chooses what it added.
            EXPECT_EQ(chosen, kind.choosesAdded ? QStringList{QString::number(next) + '=' + name} : QStringList());
            conn->ExecuteDirect(QStringLiteral("DELETE FROM firma1.art WHERE cod = %1").arg(next), true);
        }

        // Cancelled: after the question (answered Yes) nothing reaches the server or the list.
        open(kind, filtered);
        const QStringList before = listed();
        ASSERT_TRUE(view->Locate("cod", 3));
        trace.dialogs.clear();
        EXPECT_TRUE(runEditor(kind.add(form.get()), [&](ArtEditForm *f) {
            table->FieldByName("den")->SetValue("renuntat");
            f->nav->BtnRenunt()->Click();
        }));
        EXPECT_EQ(trace.dialogs.size(), 1) << "the cancel was asked about";
        EXPECT_EQ(scalar("select count(*) from firma1.art"), "5");
        EXPECT_EQ(listed(), before);
        EXPECT_FALSE(table->Active());
    }
}

TEST_F(SearchFormsPgEditTest, DeletingAsksThenRemovesTheRecordFromServerAndListARefusedOneStays)
{
    open(Kinds[1]);
    auto *ext = static_cast<TVexlSFormExt *>(form.get());
    // The delete button as the user presses it (codes above 100 may be deleted).
    for (qint64 code : {5000000000LL, 101LL}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(view->Locate("cod", code));
        ext->EnableButtons();
        ASSERT_TRUE(ext->BDelete->isEnabled());
        trace.dialogs.clear();
        ext->BDelete->click();
        ASSERT_EQ(trace.dialogs.size(), 1);
        EXPECT_TRUE(trace.dialogs[0].contains("Stergi inregistrarea curenta.")) << trace.dialogs[0].toStdString();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from firma1.art where cod = %1").arg(code)), "0");
        EXPECT_FALSE(listed().join(',').contains(QString::number(code) + '='));
    }
    EXPECT_EQ(scalar("select string_agg(cod::text, ',' order by cod) from firma1.art"), "1,2,3");
    EXPECT_EQ(listed(), QStringList({"1=mar", "2=para", "3=prun"}));
    EXPECT_FALSE(table->Active());

    // A code of 100 or less is not deleted at all: nothing is asked.
    ASSERT_TRUE(view->Locate("cod", 3));
    trace.dialogs.clear();
    bool deleted = true;
    ext->GridDeleteCurrentRecord(deleted);
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(trace.dialogs.isEmpty()) << trace.dialogs.join('\n').toStdString();

    // A delete the server refuses is said so and passes on; the record stays on the server and in
    // the list, where it stays current.
    conn->ExecuteDirect("INSERT INTO firma1.art VALUES (150, 'nuc'); "
                        "CREATE TABLE firma1.miscari (cod_art bigint references firma1.art); "
                        "INSERT INTO firma1.miscari VALUES (150)",
                        true);
    view->Close();
    view->Open();
    ASSERT_TRUE(view->Locate("cod", 150));
    EXPECT_THROW(ext->GridDeleteCurrentRecord(deleted), std::exception);
    EXPECT_FALSE(deleted);
    ASSERT_EQ(trace.dialogs.size(), 2) << trace.dialogs.join('\n').toStdString();
    EXPECT_TRUE(trace.dialogs[1].contains("Inregistrarea nu poate fi stearsa")) << trace.dialogs[1].toStdString();
    EXPECT_EQ(scalar("select string_agg(cod::text, ',' order by cod) from firma1.art"), "1,2,3,150");
    EXPECT_EQ(listed(), QStringList({"1=mar", "2=para", "3=prun", "150=nuc"}));
    EXPECT_EQ(current(), "150=nuc");
    EXPECT_FALSE(table->Active());
}

TEST_F(SearchFormsPgEditTest, ASaveTheServerRefusesKeepsTheEditForTheNextTry)
{
    open(Kinds[0]);
    ASSERT_TRUE(view->Locate("cod", 3));
    EXPECT_TRUE(runEditor(Kinds[0].edit(form.get()), [&](ArtEditForm *f) {
        f->nav->BtnEdit()->Click();
        table->FieldByName("den")->SetValue("mar"); // the name of article 1
        // Pressed as the user presses it: the refusal is shown and the form goes on.
        trace.dialogs.clear();
        f->nav->BtnSave()->click();
        ASSERT_EQ(trace.dialogs.size(), 1);
        EXPECT_TRUE(trace.dialogs[0].contains("art_den_key")) << trace.dialogs[0].toStdString();
        // The form stays in editing with what the user typed; the second try goes through.
        ASSERT_EQ(table->NetState(), TVexlDBNetState::dsNetEdit);
        ASSERT_EQ(table->State(), TDataSetState::dsEdit);
        EXPECT_EQ(table->FieldByName("cod")->AsLargeInt(), 3);
        EXPECT_EQ(table->FieldByName("den")->AsString(), "mar");
        EXPECT_EQ(scalar("select den from firma1.art where cod = 3"), "prun");
        EXPECT_EQ(current(), "3=prun") << "the list shows the server's row meanwhile";
        table->FieldByName("den")->SetValue("prune");
        f->nav->BtnSave()->Click();
        EXPECT_EQ(table->NetState(), TVexlDBNetState::dsNetBrowse);
    }));
    EXPECT_EQ(scalar("select den from firma1.art where cod = 3"), "prune");
    EXPECT_EQ(current(), "3=prune");
}

TEST_F(SearchFormsPgEditTest, AfterAMoveAUserWithTheDeleteRightDeletesAndOneWithoutIsRefused)
{
    // The rights as the server keeps them: user 17's group may do everything with the articles, user
    // 18's group everything but delete them.
    conn->ExecuteDirect(R"SQL(
CREATE TABLE public.utilizator (codutilizator int primary key, codgruputilizator int);
CREATE TABLE public.functie (codfunctie int primary key, prot varchar(20), denfunctie varchar(60), ordine int,
                             modul varchar(20), tipfunctie int, obs varchar(60), date_liste int);
CREATE TABLE public.grupfunctie (codgrupuser int, codfunctie int, codexternfunctie varchar(40), acces int);
INSERT INTO public.utilizator VALUES (17, 1), (18, 2);
INSERT INTO public.functie VALUES (1, 'A1', 'Articole', 1, 'VX', 0, '', 0);
INSERT INTO public.grupfunctie VALUES (1, 1, 'ART', 31), (2, 1, 'ART', 15);
)SQL",
                        true);
    RegisterExtSearchForm();
    InstallUserRightsLoader();
    ApplicationTag = 0; // a host that checks the user's rights
    EditRightsEnabled = false;             // as the program runs
    info->PermissionName = "ART";
    info->Detailed = true;
    info->SQL()->SetText("SELECT cod, den FROM <owner>.art ORDER BY cod");
    QWidget host;
    host.resize(900, 600);
    host.show();

    const struct {
        int user;
        qint64 code;
        bool mayDelete;
    } cases[] = {{17, 101, true}, {18, 5000000000LL, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user);
        FreeUserRights();
        CurrentUserCode = c.user;
        info->EditMode = eoAdd | eoView | eoEdit | eoDelete;
        // Opened as the program opens it: the companion checks the rights and shows the form beside the others.
        QPointer<TVexlDBSQLTable> v(info->GetView(1));
        ASSERT_TRUE(v);
        TVexlDBDataViewProps *companion = DataViewPropsOf(v);
        QChar key(13);
        companion->ShowSearch(key, &host, -1, -1, -1);
        QPointer<TVexlSFormExt> f(qobject_cast<TVexlSFormExt *>(companion->SearchForm()));
        ASSERT_TRUE(f);
        ASSERT_TRUE(v->Active());
        EXPECT_EQ((info->EditMode & eoDelete) != 0, c.mayDelete) << "the user's rights narrowed the view";
        EXPECT_FALSE(f->BDelete->isEnabled()) << "with edit rights not enforced, the buttons as a whole leave it off";

        // The user moves to the record: the delete button follows the rule.
        ASSERT_TRUE(v->Locate("cod", c.code));
        EXPECT_EQ(f->BDelete->isEnabled(), c.mayDelete);
        EXPECT_EQ(f->Sterg1->isEnabled(), c.mayDelete);
        trace.dialogs.clear();
        if (c.mayDelete) {
            f->BDelete->click();
            ASSERT_EQ(trace.dialogs.size(), 1) << trace.dialogs.join('\n').toStdString();
            EXPECT_TRUE(trace.dialogs[0].contains("Stergi inregistrarea curenta.")) << trace.dialogs[0].toStdString();
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from firma1.art where cod = %1").arg(c.code)), "0");
            EXPECT_FALSE(v->Locate("cod", c.code)) << "gone from the list";
        } else {
            // The grid's delete step, as a delete key or a host would run it, is refused and said so.
            f->GridDeleteRecords();
            ASSERT_EQ(trace.dialogs.size(), 1) << trace.dialogs.join('\n').toStdString();
            EXPECT_TRUE(trace.dialogs[0].startsWith("Sistem de securitate|ACCES INTERZIS !")) << trace.dialogs[0].toStdString();
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from firma1.art where cod = %1").arg(c.code)), "1");
        }
        f->CloseTraced();
        QTRY_VERIFY_WITH_TIMEOUT(f.isNull(), 5000);
        EXPECT_TRUE(v.isNull()) << "the closed form took its view along";
    }
    CurrentUserCode = 0;
    FreeUserRights();
    SetUserRightsLoader(nullptr);
    UnregisterSearchFormClass("TVexlSFormExt");
}

// An add whose edit form cannot be made (the view names no editor) says so once, and the record it
// had appended is cancelled: its lock on the server is given back and the document table is no
// longer inserting.
TEST_F(SearchFormsPgEditTest, AnAddThatCannotOpenItsEditorCancelsTheAppendedRecord)
{
    conn->ExecuteDirect(R"SQL(
CREATE TABLE firma1.unlocks (t text, cod numeric);
CREATE OR REPLACE FUNCTION firma1.unlockdoceditat(p_t text, p_cod numeric, p_user numeric) RETURNS void
LANGUAGE sql AS $$ INSERT INTO firma1.unlocks VALUES (p_t, p_cod) $$;
)SQL",
                        true);
    for (const FormKind &kind : Kinds) {
        SCOPED_TRACE(kind.name);
        conn->ExecuteDirect("DELETE FROM firma1.unlocks", true);
        info->EditClass = nullptr;
        open(kind);
        static QStringList plain;
        plain.clear();
        SetPlainMessageSink([](const QString &text) { plain << text; });
        QAbstractButton *add = kind.add(form.get());
        ASSERT_TRUE(add->isVisible() && add->isEnabled());
        add->click();
        SetPlainMessageSink(nullptr);
        EXPECT_EQ(plain, QStringList({"Nu pot crea editorul !"})) << "told once";
        EXPECT_FALSE(table->IsLocked) << "the appended record's lock was given back";
        EXPECT_EQ(scalar("select string_agg(t, ',') from firma1.unlocks"), "ART");
        EXPECT_NE(table->NetState(), TVexlDBNetState::dsNetInsert);
        EXPECT_FALSE(table->Active());
        EXPECT_EQ(scalar("select count(*) from firma1.art"), "5") << "nothing reached the articles";
        EXPECT_TRUE(form->isVisible());
    }
}

// The view's delete by code, as a host asks for it, goes through the extended search form the
// view makes: the record the document table stands on is deleted after the question; another code
// deletes nothing.
TEST_F(SearchFormsPgEditTest, DeleteCodeDeletesThroughTheExtendedSearchForm)
{
    RegisterExtSearchForm();
    info->Detailed = true;
    info->SQL()->SetText("SELECT cod, den FROM <owner>.art ORDER BY cod");
    QPointer<TVexlDBSQLTable> v(info->GetView(1));
    ASSERT_TRUE(v);
    props = DataViewPropsOf(v);
    v->Open();
    ASSERT_TRUE(v->Locate("cod", 101));
    table->SetCurrentView(props);
    table->Open(); // the document of the view's current row
    ASSERT_EQ(table->Fields(0)->AsLargeInt(), 101);

    trace.dialogs.clear();
    EXPECT_FALSE(props->DeleteCode(3)) << "not the document the table stands on";
    EXPECT_TRUE(trace.dialogs.isEmpty()) << trace.dialogs.join('\n').toStdString();
    ASSERT_TRUE(qobject_cast<TVexlSFormExt *>(props->SearchForm())) << "the view's own extended form";

    table->SetCurrentView(props);
    table->Open();
    EXPECT_TRUE(props->DeleteCode(101));
    ASSERT_EQ(trace.dialogs.size(), 1) << trace.dialogs.join('\n').toStdString();
    EXPECT_TRUE(trace.dialogs[0].contains("Stergi inregistrarea curenta.")) << trace.dialogs[0].toStdString();
    EXPECT_EQ(scalar("select count(*) from firma1.art where cod = 101"), "0");
    EXPECT_EQ(scalar("select count(*) from firma1.art"), "4");
    // The form beside the others takes its view along when it goes.
    delete props->SearchForm();
    props = nullptr;
    EXPECT_TRUE(v.isNull());
    UnregisterSearchFormClass("TVexlSFormExt");
}
