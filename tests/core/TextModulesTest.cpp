/*
 * Checks the text modules that hold the program's messages, and the TmlText object that stores one
 * text. The modules are reached through globals or by name, and each gives out texts by key and
 * can have them replaced by a translation. TmlText can also be read as a grid, where lines are
 * rows and the quoted parts of a line are cells.
 */
#include "MlText.h"
#include "TextModules.h"

#include <QVariant>

#include <gtest/gtest.h>

class TextModulesTest : public ::testing::Test {
protected:
    // The modules are built anew for each test and freed after it, so texts replaced by a
    // translation in one test do not show up in another.
    void SetUp() override
    {
        CreateTextModules();
        CreateMainTextModule(nullptr);
    }
    void TearDown() override { FreeTextModules(); }
};

TEST_F(TextModulesTest, EveryModuleExistsAndIsFoundByName)
{
    const char *names[] = {"TMl", "TMl1", "TMl2", "TMl3", "TMl4", "TMl5", "TMl6", "TMLCtrl32", "TMLSERV"};
    for (const char *n : names)
        EXPECT_NE(FindTextModule(n), nullptr) << n;
    // A module is found with or without the leading T: "TMLCtrl32" and "MLCtrl32" both work.
    EXPECT_EQ(FindTextModule("MLCtrl32"), MLCtrl32);
    EXPECT_EQ(FindTextModule("Ml6"), Ml6);
    EXPECT_EQ(FindTextModule("nope"), nullptr);
}

TEST_F(TextModulesTest, FrameworkTextsWordForWord)
{
    struct {
        const char *name, *text;
    } texts[] = {
        {"mlDa", "&Da"}, {"mlNu", "&Nu"}, {"mlOk", "O&K"}, {"mlRenunt", "&Renunt"}, {"mlAbandon", "&Abandon"},
        {"mlRetry", "&Retry"}, {"mlIgnora", "&Ignora"}, {"mlToate", "&Toate"}, {"mlToateda", "Toate=DA"},
        {"mlToatenu", "Toate=NU"}, {"mlSfaturi", "S&faturi"}, {"mlAtentie1", "Atentie !"}, {"mlEroare1", "Eroare !"},
        {"mlInformatie1", "Informatie :"}, {"mlConfirma1", "Confirma :"}, {"mlValoareEronata", "Valoare eronata  !"},
        {"mlNuMaiAfisaAcestMesaj", "nu mai afisa acest mesaj"},
    };
    for (const auto &t : texts)
        EXPECT_EQ(MLCtrl32->text(t.name), QString::fromUtf8(t.text)) << t.name;
    EXPECT_EQ(Ml->text("mlEroare"), "Eroare");
    EXPECT_EQ(Ml6->text("mlNuAiSetatInSectiuneaPostgresqlValoarePentruServer_addr"),
              "Nu ai setat in sectiunea [POSTGRESQL] valoare pentru SERVER_ADDR !");
}

TEST_F(TextModulesTest, ServiceModuleHoldsAll254NamesInOrder)
{
    // ASSERT stops here on a wrong count, before first() and last() could be called on an empty
    // list.
    ASSERT_EQ(MLSERV->count(), 254);
    EXPECT_EQ(MLSERV->names().first(), "mlSigurDoritiSaSFirmaS");
    EXPECT_EQ(MLSERV->names().last(), "mlExportConfigurariCatreSs");
    EXPECT_EQ(MLSERV->text("mlAtentieBazaDeDateNuAreVersiune"), "Atentie!!! Baza de date nu are versiune !!!");
    EXPECT_EQ(MLSERV->text("mlAtentieBazaDeDateAreMaiMulteVersiuniInregistrate"),
              "Atentie!!! Baza de date are mai multe versiuni inregistrate !!!");
    // Names without a given text read as their own words, with "%s" where the name says S.
    EXPECT_EQ(MLSERV->format("mlNuGasescS", {"Martor.zip"}), "Nu gasesc Martor.zip");
    EXPECT_EQ(MLSERV->text("mlGata"), "Gata!");
    // Look-up by name is case-blind, like component names.
    EXPECT_EQ(MLSERV->item("MLNUGASESCS"), MLSERV->item("mlNuGasescS"));
}

TEST_F(TextModulesTest, UnknownNameShowsItsOwnNameAndTranslationReplacesTexts)
{
    // A missing key is returned as the text itself, so a gap shows on screen as the key name.
    EXPECT_EQ(MLCtrl32->text("mlNoSuchText"), "mlNoSuchText");
    int changed = 0;
    // The lambda has no receiver object, so Qt calls it directly while the signal is emitted and
    // the counter is already up to date when checked.
    QObject::connect(MLCtrl32, &TextModule::textsChanged, [&] { ++changed; });
    // Only keys the module already has take a new text; mlUnknown is not added. The whole batch
    // raises the signal once.
    MLCtrl32->applyTexts({{"mlDa", "&Yes"}, {"mlUnknown", "x"}});
    EXPECT_EQ(MLCtrl32->text("mlDa"), "&Yes");
    EXPECT_FALSE(MLCtrl32->contains("mlUnknown"));
    EXPECT_EQ(changed, 1);
    // Texts are components: their names are the translation keys.
    EXPECT_EQ(MLCtrl32->item("mlNu")->objectName(), "mlNu");
    EXPECT_EQ(MLCtrl32->item("mlNu")->property("Text").toString(), "&Nu");
}

TEST(TmlText, SetTextDropsOneTrailingLineBreak)
{
    TmlText t;
    t.SetText("a\r\n");
    EXPECT_EQ(t.Text(), "a");
    t.SetText("\r\n");
    EXPECT_EQ(t.Text(), "");
    t.SetText("x");
    EXPECT_EQ(t.Text(), "x");
    // Just one break is removed, so a text that ends in a blank line keeps the first of its two
    // breaks.
    t.SetText("a\r\n\r\n");
    EXPECT_EQ(t.Text(), "a\r\n");
}

TEST(TmlText, GridView)
{
    TmlText t("vxGrid", "\r\n'a' 'b' 'c' '\r\nno quotes\r\n'x''y'\r\n\r\n");
    EXPECT_EQ(t.ColCount(), 0); // first line is empty
    EXPECT_EQ(t.RowCount(), 3); // blank lines at both ends do not count
    EXPECT_EQ(t.GetLinie(0), "");
    EXPECT_EQ(t.GetLinie(1), "'a' 'b' 'c' '");

    TmlText g("g", "'a' 'b' 'c' '\r\nno quotes\r\n'x''y'");
    EXPECT_EQ(g.ColCount(), 3); // seven apostrophes halved
    EXPECT_EQ(g.GetCelula(0, 1), "b");
    // The seventh apostrophe opens a cell that is never closed, and such a cell reads as empty.
    EXPECT_EQ(g.GetCelula(0, 3), "");
    EXPECT_EQ(g.GetCelula(1, 0), ""); // a line without apostrophes
    EXPECT_EQ(g.GetCelula(2, 1), "y");
    // Only the text between the first pair of apostrophes changes; the neighbouring cell keeps its
    // place and value.
    g.SetCelula(2, 0, "new");
    EXPECT_EQ(g.GetLinie(2), "'new''y'");
    g.SetLinie(1, "'q'");
    EXPECT_EQ(g.Text(), "'a' 'b' 'c' '\r\n'q'\r\n'new''y'");
    g.SetCelula(1, 2, "z"); // a missing cell is added after empty ones
    EXPECT_EQ(g.GetCelula(1, 2), "z");
    EXPECT_EQ(g.GetCelula(1, 0), "q");
}
