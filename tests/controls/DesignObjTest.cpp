// Module looks: reading and writing "DesignNew.ini", the built-in looks and the presets.
#include "FormsPalette.h"
#include "Globals.h"
#include "IniFile.h"
#include "TestFolders.h"
#include "VexlDesignObj.h"
#include "VexlDrawText.h"

#include <gtest/gtest.h>

namespace {
// Checks how TDesignObj fills its colours, fonts and background name from an INI file, from a
// built-in look or from a numbered preset, and how it writes them back. The tests put INI text
// into the program folder of the base fixture, read it into a fresh object and compare fields;
// writing is checked through IniFile and a second object. The section name and the key suffix
// depend on the global CurrentModule, so the fixture pins it to 0 and restores it afterwards. The
// last tests cover the forms palette, which is global too, and the contrast helpers, which need no
// fixture.
class DesignObjTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the module number changes only
        // while the program folder is in place.
        ProgramFolderTest::SetUp();
        savedModule = CurrentModule;
        CurrentModule = 0; // section "VXL_DESIGNs", background suffix "SERV"
    }
    void TearDown() override
    {
        CurrentModule = savedModule;
        ProgramFolderTest::TearDown();
    }
    int savedModule = 0;
};
} // namespace

TEST_F(DesignObjTest, CreatedWithTheDarkLook)
{
    TDesignObj d;
    EXPECT_EQ(d.TipDesign, 0);
    EXPECT_EQ(d.StartBkColor, 0x5E5E5E);
    EXPECT_EQ(d.fModul, "?");
    EXPECT_TRUE(d.DesignPath.endsWith('/'));
    EXPECT_EQ(d.Modul(), "s");
}

TEST_F(DesignObjTest, BuiltInLooks)
{
    struct Row {
        const char *field;
        // A pointer to member lets one table drive both looks: d.*r.member reads the field that
        // the row names, and a new field needs just one more row.
        int TDesignObj::*member;
        int dark;
        int light;
    };
    const Row rows[] = {
        {"TipTitleBAR", &TDesignObj::TipTitleBAR, 0, 1},
        {"BFColor", &TDesignObj::BFColor, 0x727272, 0xB6B6B6},
        {"BDColor", &TDesignObj::BDColor, 0x4C4C4C, 0x9C9C9D},
        {"MainMenuFontColor", &TDesignObj::MainMenuFontColor, 0x949494, 0x000000},
        {"SubMenuColor", &TDesignObj::SubMenuColor, 0xCFCFCF, 0x4B4B4B},
        {"SubMenuSelFontColor", &TDesignObj::SubMenuSelFontColor, 0x000000, 0xBEBEBE},
        {"ModulSelFontColor", &TDesignObj::ModulSelFontColor, 0xEFAE00, 0xC89200},
        {"BaraColor", &TDesignObj::BaraColor, 0x575757, 0xD2D2D2},
        {"BaraMenuFontColor", &TDesignObj::BaraMenuFontColor, 0x000000, 0x777777},
        {"TabInactivFontColor", &TDesignObj::TabInactivFontColor, 0x696969, 0x666666},
        {"StartTabColor", &TDesignObj::StartTabColor, 0x414141, 0xCCCCCC},
        // The inactive tab colour is the tab colour darkened by 5 (0x343434 for the dark look).
        {"EndTabInactivColor", &TDesignObj::EndTabInactivColor, 0x343434, DarkenColor(0xCCCCCC, 5)},
        {"EndVTitleColor", &TDesignObj::EndVTitleColor, 0x414141, 0xCCCCCC},
        {"VTitleFontColor", &TDesignObj::VTitleFontColor, 0xFFFFFF, 0x000000},
        {"EndBkColor", &TDesignObj::EndBkColor, 0x5E5E5E, 0xB7B7B7},
        {"MainMenuFontBold", &TDesignObj::MainMenuFontBold, 0, 0},
        {"VTitleFontBold", &TDesignObj::VTitleFontBold, 1, 1},
        {"TipBulinaF", &TDesignObj::TipBulinaF, 4, 4},
    };
    TDesignObj d;
    // Light comes first because a new object already holds the dark look; SetDark would otherwise
    // pass even if it assigned nothing.
    d.SetLight();
    EXPECT_EQ(d.TipDesign, 1);
    for (const Row &r : rows)
        EXPECT_EQ(d.*r.member, r.light) << r.field;
    d.SetDark();
    EXPECT_EQ(d.TipDesign, 0);
    for (const Row &r : rows)
        EXPECT_EQ(d.*r.member, r.dark) << r.field;
    EXPECT_EQ(d.TabFontNAME, "Tahoma");
}

TEST_F(DesignObjTest, MissingTypeOfAListGivesTypeFiveAndNewEntry)
{
    // The section exists but has no TIPDESIGN_LISTE, so the type must come from the fallback while
    // BOriz is still read from the file.
    writeExeFile("DesignNew.ini", "[VXL_DESIGNs]\nBOriz_LISTE=3\n");
    TDesignObj d;
    // The name is spelled in another case than the file written above; the 3 in BOriz shows that
    // the file was found all the same.
    d.ReadDesignValues(mListe, "DESIGNNEW.INI");
    EXPECT_TRUE(d.NewEntry);
    EXPECT_EQ(d.TipDesign, 5);
    EXPECT_EQ(d.BOriz, 3);
    EXPECT_EQ(d.StartBkColor, 0xE1E7EA);
    EXPECT_EQ(d.EndBkColor, 0xB3BFC8);
    EXPECT_EQ(d.StartTabColor, 0xFFFFFF);
    EXPECT_EQ(d.BaraColor, 0xECECEC);

    // The same file read for a kind that is not a list falls back to type 3 instead of 5, and the
    // colours are those of that preset.
    TDesignObj other;
    other.ReadDesignValues(mDocument, "DesignNew.ini");
    EXPECT_TRUE(other.NewEntry);
    EXPECT_EQ(other.TipDesign, 3);
    EXPECT_EQ(other.StartBkColor, 0x7E7E7E);
    EXPECT_EQ(other.TipTitleBAR, 1);
}

TEST_F(DesignObjTest, CustomLookReadsEveryKeyWithDefaults)
{
    // The second section is a decoy: with module 0 the values belong to VXL_DESIGNs, and reading
    // VXL_DESIGN would give type 0 and the dark look.
    writeExeFile("DesignNew.ini",
                 "[VXL_DESIGNs]\nTIPDESIGN_DATE=2\nCfg_User=ana\nBMP_DATESERV=Sky.bmp\nCOLOR_TABDATE_START=255\n"
                 "COLOR_TABDATE_END=65280\nCOLOR_TABINACTIVDATE_START=111\nCOLOR_LTITDATE_END=4096\n"
                 "NAME_TAB_DATE=DejaVu Sans\nBOLD_LTITFONT_DATE=11\nSIZE_LTITFONT_DATE=0\n"
                 "[VXL_DESIGN]\nTIPDESIGN_DATE=0\n");
    TDesignObj d;
    d.ReadDesignValues(mDate, "DesignNew.ini");
    EXPECT_FALSE(d.NewEntry);
    EXPECT_EQ(d.TipDesign, 2);
    EXPECT_EQ(d.Cfg_sUser, "ana");
    EXPECT_EQ(d.sBMP, "Sky.bmp");
    EXPECT_EQ(d.StartTabColor, 255);
    // The file gives COLOR_TABDATE_END=65280, yet the end colour repeats the start colour 255.
    EXPECT_EQ(d.EndTabColor, 255); // tabs have no gradient
    // The inactive tab follows the same rule: its end colour is the 111 stored under the START
    // key.
    EXPECT_EQ(d.EndTabInactivColor, 111);
    EXPECT_EQ(d.StartVTitleColor, 255); // missing: the tab start colour just read
    EXPECT_EQ(d.EndVTitleColor, 4096);
    EXPECT_EQ(d.TabFontNAME, "DejaVu Sans");
    EXPECT_EQ(d.VTitleFontSIZE, 11); // stored under the bold key
    EXPECT_EQ(d.VTitleFontBold, 0);  // stored under the size key
    // Defaults of the missing keys, others' column.
    EXPECT_EQ(d.FirmaLunaFontColor, 0x7F7F7F);
    EXPECT_EQ(d.TabFontSIZE, 10);
    EXPECT_EQ(d.MainMenuSelFontColor, clMenuTracking);
    EXPECT_EQ(d.BFColor, clPaper);
    EXPECT_EQ(d.ButoaneBaraColor, 0xCFCFCF);
    EXPECT_EQ(d.StartBkColor, 0xBFBFBF);
}

TEST_F(DesignObjTest, CustomLookSurvivesWriteAndRead)
{
    TDesignObj d;
    d.TipDesign = 2;
    d.Cfg_sUser = "ion";
    d.BOriz = 7;
    d.sBMP = "Sea.bmp";
    // The name is longer than the 100 characters that come back below, so the round trip also
    // covers the cut.
    d.TabFontNAME = QString(120, 'x');
    d.StartTabColor = 0x123456;
    d.VTitleFontSIZE = 12;
    d.VTitleFontBold = 0;
    d.ViewColor = 0x010203;
    // An assertion, because everything after it reads the file that this call must have produced.
    ASSERT_TRUE(d.WriteDesignValues(mListe, "DesignNew.ini"));

    IniFile file(exePath("DesignNew.ini"));
    // The title font's size and bold flag are stored under each other's keys. Reader and writer
    // must agree on this: 12 goes out under BOLD and comes back as the size, so changing one side
    // alone would swap the two values.
    EXPECT_EQ(file.readString("VXL_DESIGNs", "BOLD_LTITFONT_LISTE"), "12");
    EXPECT_EQ(file.readString("VXL_DESIGNs", "SIZE_LTITFONT_LISTE"), "0");
    EXPECT_EQ(file.readString("VXL_DESIGNs", "BMP_LISTESERV"), "Sea.bmp");
    // Colours are stored as decimal text, here 1193046 for 0x123456, not as hexadecimal.
    EXPECT_EQ(file.readString("VXL_DESIGNs", "COLOR_TABLISTE_START"), QString::number(0x123456));

    TDesignObj back;
    back.ReadDesignValues(mListe, "designnew.ini");
    EXPECT_EQ(back.TipDesign, 2);
    EXPECT_EQ(back.Cfg_sUser, "ion");
    EXPECT_EQ(back.BOriz, 7);
    EXPECT_EQ(back.sBMP, "Sea.bmp");
    EXPECT_EQ(back.TabFontNAME, QString(100, 'x'));
    EXPECT_EQ(back.StartTabColor, 0x123456);
    // EndTabColor was never set on the written object; it gets its value from the start colour on
    // reading.
    EXPECT_EQ(back.EndTabColor, 0x123456);
    EXPECT_EQ(back.VTitleFontSIZE, 12);
    EXPECT_EQ(back.VTitleFontBold, 0);
    EXPECT_EQ(back.ViewColor, 0x010203);
}

TEST_F(DesignObjTest, BuiltInLookWritesOnlyTheBasicKeys)
{
    TDesignObj d;
    d.SetLight();
    ASSERT_TRUE(d.WriteDesignValues(mDate, "DesignNew.ini"));
    IniFile file(exePath("DesignNew.ini"));
    // The list is compared whole, so an extra key, a missing one or another order fails. Colours
    // and fonts must not appear, since a built-in look can be rebuilt from its type.
    EXPECT_EQ(file.keys("VXL_DESIGNs"),
              QStringList({"Cfg_User", "ABO_Invisible_DATE", "BOriz_DATE", "BVert_DATE", "BMP_DATESERV", "TIPDESIGN_DATE"}));
    TDesignObj back;
    back.ReadDesignValues(mDate, "DesignNew.ini");
    EXPECT_EQ(back.TipDesign, 1);
    // This colour is not in the file: type 1 alone brings back the light look.
    EXPECT_EQ(back.BaraColor, 0xD2D2D2);
}

TEST_F(DesignObjTest, SectionAndSuffixFollowTheModule)
{
    // The module is switched before the object is made. Module 1 uses the section without a letter
    // and a background key without a suffix, where module 0 uses "s" and SERV.
    CurrentModule = 1;
    writeExeFile("DesignNew.ini", "[VXL_DESIGN]\nTIPDESIGN_DATE=2\nBMP_DATE=Plain.bmp\nCOLOR_VIEW_DATE=42\n");
    TDesignObj d;
    d.ReadDesignValues(mDate, "DesignNew.ini");
    EXPECT_EQ(d.Modul(), "");
    EXPECT_EQ(d.sBMP, "Plain.bmp");
    EXPECT_EQ(d.ViewColor, 42);

    // Module 5 shows the writing side: section letter "w" and suffix RAC, so the key becomes
    // BMP_DATERAC.
    CurrentModule = 5;
    TDesignObj w;
    w.TipDesign = 2;
    ASSERT_TRUE(w.WriteDesignValues(mDate, "DesignNew.ini"));
    IniFile file(exePath("DesignNew.ini"));
    EXPECT_TRUE(file.hasKey("VXL_DESIGNw", "BMP_DATERAC"));
}

TEST_F(DesignObjTest, AnotherFileUsesThePlainSectionAndKeepsTheType)
{
    const QString other = exePath("Exported.ini");
    writeExeFile("Exported.ini", "[VXL_DESIGN]\nTIPDESIGN_DATE=1\nCOLOR_VIEW_DATE=77\nBMP_DATE=x.bmp\n");
    TDesignObj d;
    d.TipDesign = 2;
    // The kind asked for is mListe, but the values come from the _DATE keys, from the section
    // without a letter and without the SERV suffix, although the module is 0. The type 1 in the
    // file is ignored and the caller's 2 stays.
    d.ReadDesignValues(mListe, other);
    EXPECT_EQ(d.TipDesign, 2);
    EXPECT_EQ(d.ViewColor, 77);
    EXPECT_EQ(d.sBMP, "x.bmp");
}

TEST_F(DesignObjTest, PresetsAndSetDesignValues)
{
    struct Row {
        int type;
        TColor start, end, tab, bara;
        int titleBar;
    };
    const Row rows[] = {{3, 0x7E7E7E, 0x5C5C5C, 0x727272, 0x7E7E7E, 1},
                        {4, 0x8A8A8A, 0xA4A4A4, 0x979797, 0x8A8A8A, 0},
                        {5, 0xE1E7EA, 0xB3BFC8, 0xFFFFFF, 0xECECEC, 0}};
    for (const Row &r : rows) {
        // Adds the preset number to a failure message, as the expectations below are shared by the
        // three rows.
        SCOPED_TRACE(r.type);
        TDesignObj d;
        d.SetDesignValues(r.type, mDate);
        EXPECT_EQ(d.TipDesign, r.type);
        EXPECT_EQ(d.StartBkColor, r.start);
        EXPECT_EQ(d.EndBkColor, r.end);
        EXPECT_EQ(d.StartTabColor, r.tab);
        EXPECT_EQ(d.BaraColor, r.bara);
        EXPECT_EQ(d.TipTitleBAR, r.titleBar);
        EXPECT_EQ(d.BaraMenuFontName, "Tahoma");
        // The blocks name no font size: every size of a preset is 8, the tab font's too.
        EXPECT_EQ(d.TabFontSIZE, 8);
        EXPECT_EQ(d.FirmaLunaFontSIZE, 8);
        EXPECT_EQ(d.BaraMenuFontSIZE, 8);
    }
    // Types without a block fall back to type 4 for lists and 3 for the others.
    TDesignObj list, other;
    list.SetDesignValues(12, mListe);
    other.SetDesignValues(12, mRetail);
    EXPECT_EQ(list.TipDesign, 4);
    EXPECT_EQ(other.TipDesign, 3);
    // The kind matters as well as the type: type 4 gives title bar 1 for a list, but 0 for mDate
    // in the table above.
    EXPECT_EQ(list.TipTitleBAR, 1);
    // Every preset 3..10 is its own look.
    QSet<int> looks;
    for (int t = 3; t <= 10; ++t) {
        TDesignObj d;
        d.SetDesignValues(t, mDate);
        // The set drops duplicates, so eight entries for the eight types 3 to 10 mean that no two
        // share a start colour.
        looks.insert(d.StartBkColor);
    }
    EXPECT_EQ(looks.size(), 8);
    // Other types are only stored; 2 reads the file.
    TDesignObj d;
    d.SetDesignValues(42, mDate);
    EXPECT_EQ(d.TipDesign, 42);
    // The dark value of a new object: an unknown type such as 42 leaves the colours untouched.
    EXPECT_EQ(d.BaraColor, 0x575757);
    writeExeFile("DesignNew.ini", "[VXL_DESIGNs]\nTIPDESIGN_DATE=2\nCOLOR_BARA_DATE=99\n");
    d.SetDesignValues(2, mDate);
    EXPECT_EQ(d.BaraColor, 99);
}

TEST_F(DesignObjTest, PresetKeepsOrResetsTheUserState)
{
    TDesignObj d;
    d.ABO_Invisible = 1;
    d.BOriz = 5;
    d.sBMP = "Sky.bmp";
    // The last argument decides about the user's own settings: true keeps the alignment and
    // background, false resets them to 0 and "?".
    d.SetCustom(mDate, 4, true);
    EXPECT_EQ(d.BOriz, 5);
    EXPECT_EQ(d.sBMP, "Sky.bmp");
    d.SetCustom(mDate, 4, false);
    EXPECT_EQ(d.ABO_Invisible, 1); // carried through the preset
    EXPECT_EQ(d.BOriz, 0);
    EXPECT_EQ(d.sBMP, "?");
}

TEST_F(DesignObjTest, BrokenAndMissingFilesGiveDefaults)
{
    TDesignObj d;
    d.ReadDesignValues(mDate, "DesignNew.ini"); // no file
    // A file that does not exist ends in the same type as a missing type key does for this kind.
    EXPECT_EQ(d.TipDesign, 3);
    // The first header lacks its closing bracket, so the "zz" after it must not count as the type;
    // the proper section further down supplies 2.
    writeExeFile("DesignNew.ini", "garbage line\n[VXL_DESIGNs\nTIPDESIGN_DATE=zz\n[VXL_DESIGNs]\nTIPDESIGN_DATE=2\n"
                                  "COLOR_VIEW_DATE=notanumber\n");
    TDesignObj e;
    e.ReadDesignValues(mDate, "DesignNew.ini");
    EXPECT_EQ(e.TipDesign, 2);
    // Text that is no number gives the key's default, not 0.
    EXPECT_EQ(e.ViewColor, 0xB1AC81);
}

TEST_F(DesignObjTest, FormsPaletteFromDesignIni)
{
    // Keys are row and column counted from 1, so "3.2" lands in FormsPalette[2][1].
    writeExeFile("Design.ini", "[VXL_FORMS_PALETTE]\n1.1=255\n3.2=65280\n");
    LoadFormsPalette();
    EXPECT_EQ(FormsPalette[0][0], 255);
    EXPECT_EQ(FormsPalette[2][1], 65280);
    EXPECT_EQ(FormsPalette[1][1], DefaultFormsPalette[1][1]);
    // Loading again from an empty file must bring the defaults back; the 255 of the first load may
    // not linger in the global table.
    writeExeFile("Design.ini", "");
    LoadFormsPalette();
    EXPECT_EQ(FormsPalette[0][0], DefaultFormsPalette[0][0]);
}

TEST(ContrastColorTest, LightAndDarkSides)
{
    // The two amounts differ on purpose: a light colour is lightened by the first, 10, and a dark
    // one darkened by the second, 5, so a mix-up would show.
    EXPECT_EQ(ContrastColor(0xF0F0F0, 10, 5), LightenColor(0xF0F0F0, 10));
    EXPECT_EQ(ContrastColor(0x101010, 10, 5), DarkenColor(0x101010, 5));
    // A system colour constant is not a plain RGB value, so it comes back unchanged, and below it
    // gets black text.
    EXPECT_EQ(ContrastColor(clBtnFace, 10, 5), clBtnFace);
    EXPECT_EQ(BlackOrWhiteTextColor(0xFFFFFF), clBlack);
    EXPECT_EQ(BlackOrWhiteTextColor(0x202020), clWhite);
    EXPECT_EQ(BlackOrWhiteTextColor(clBtnFace), clBlack);
}
