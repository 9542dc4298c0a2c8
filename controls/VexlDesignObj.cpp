/*
 * Loads, builds and saves the colours, fonts and flags that make up the look of a window kind. One
 * table, LookKeys, ties each ini key to a field and its default, so reading and writing share the
 * same names and order. ReadDesignValues takes the design type from DesignNew.ini, or keeps the
 * one already set for any other file, and then fills the fields from code, from a preset or from
 * the file. Presets are laid out as an in-memory ini and go through the same reader. The module
 * letter is cached in the object, so reads and writes reset it before they work out section names.
 * The forms palette is loaded separately from DESIGN.INI.
 */
#include "VexlDesignObj.h"

#include "FormsPalette.h"
#include "Globals.h"
#include "IniFile.h"
#include "ProgramFolder.h"
#include "VexlDrawText.h"

#include <QDir>
#include <functional>

// Indexed by module kind; an entry may be null, and SetCustom then falls back on the object it is
// called on.
std::array<TDesignObj *, ModuleKindCount> ModuleDesigns = {};

namespace {
constexpr TColor clCl1 = 0x009C9C9D;
constexpr TColor clCl3 = 0x00CFCFCF;
const QString Tahoma = QStringLiteral("Tahoma");

using IntField = int TDesignObj::*;
using StrField = QString TDesignObj::*;
using IntDefault = std::function<int(const TDesignObj &, bool list)>;

// One key of the look, in the order the file holds them. "%W" stands for "LISTE" or "DATE".
struct LookKey {
    // Must contain "%W" exactly as written here: Key replaces it case-sensitively.
    const char *pattern;
    // Just one of intField and strField is set; the readers and writers test strField first and
    // otherwise use intField unchecked.
    IntField intField;
    StrField strField;
    // Empty for text keys, which default to Tahoma. A number key must have one, since calling an
    // empty std::function throws.
    IntDefault intDefault;
};

// The same default for lists and for other windows, whatever the object holds.
IntDefault fixed(int v) { return [v](const TDesignObj &, bool) { return v; }; }
// The first value is for lists, the second for the rest: split(0xB7B7B7, 0xBFBFBF) gives a list
// 0xB7B7B7.
IntDefault split(int list, int other) { return [list, other](const TDesignObj &, bool l) { return l ? list : other; }; }

// The order matters beyond the file layout. Fields are filled one after another, and a computed
// default looks at the object as it is at that moment. COLOR_TAB%W_START therefore has to stay
// before COLOR_TABINACTIV%W_START and COLOR_LTIT%W_START, whose defaults are taken from
// StartTabColor; moved after them, it would leave them with the colour of the previous look.
const std::vector<LookKey> &LookKeys()
{
    // Built on the first call and kept, so the member pointers and default functions are set up
    // once.
    static const std::vector<LookKey> keys = {
        {"COLOR_FLFont%W", &TDesignObj::FirmaLunaFontColor, nullptr, split(0x000000, 0x7F7F7F)},
        {"COLOR_FLSELFont%W", &TDesignObj::FirmaLunaSelFontColor, nullptr, split(0xC89200, 0xEFAE00)},
        {"COLOR_MODULFont%W", &TDesignObj::ModulFontColor, nullptr, split(0x000000, 0x7F7F7F)},
        {"COLOR_ModulSELFont%W", &TDesignObj::ModulSelFontColor, nullptr, split(0xC89200, 0xEFAE00)},
        {"BOLD_FLFONT_%W", &TDesignObj::FirmaLunaFontBold, nullptr, fixed(1)},
        {"BOLD_MODULFONT_%W", &TDesignObj::ModulFontBold, nullptr, fixed(1)},
        {"NAME_FLFONT_%W", nullptr, &TDesignObj::FirmaLunaFontName, nullptr},
        {"NAME_MODULFONT_%W", nullptr, &TDesignObj::ModulFontName, nullptr},
        {"SIZE_FLFONT_%W", &TDesignObj::FirmaLunaFontSIZE, nullptr, fixed(8)},
        {"SIZE_ModulFONT_%W", &TDesignObj::ModulFontSIZE, nullptr, fixed(8)},
        {"NAME_MENUFONT_%W", nullptr, &TDesignObj::MainMenuFontName, nullptr},
        {"BOLD_MENUFONT_%W", &TDesignObj::MainMenuFontBold, nullptr, fixed(0)},
        {"SIZE_MENUFONT_%W", &TDesignObj::MainMenuFontSIZE, nullptr, fixed(8)},
        {"COLOR_MENUFONT_%W", &TDesignObj::MainMenuFontColor, nullptr, fixed(0x403926)},
        {"NAME_TAB_%W", nullptr, &TDesignObj::TabFontNAME, nullptr},
        {"BOLD_TAB_%W", &TDesignObj::TabFontBOLD, nullptr, fixed(1)},
        {"SIZE_TAB_%W", &TDesignObj::TabFontSIZE, nullptr, fixed(10)},
        {"COLOR_TAB_%W", &TDesignObj::TabFontColor, nullptr, fixed(0x000000)},
        {"COLOR_TABINACTIV_%W", &TDesignObj::TabInactivFontColor, nullptr,
         [](const TDesignObj &d, bool) { return ContrastColor(d.EndTabInactivColor, 20, 2); }},
        {"COLOR_MODULE_%W", &TDesignObj::ClaimModuleFontColor, nullptr, fixed(0x000000)},
        {"COLOR_ACTIVI_%W", &TDesignObj::LUsersFontColor, nullptr, fixed(0x000000)},
        {"COLOR_TABASORT_%W", &TDesignObj::InactiveAsort, nullptr, fixed(1)},
        {"TipBulinaF_%W", &TDesignObj::TipBulinaF, nullptr, fixed(4)},
        {"TipBulinaD_%W", &TDesignObj::TipBulinaD, nullptr, fixed(0)},
        {"COLOR_%W_START", &TDesignObj::StartBkColor, nullptr, split(0xB7B7B7, 0xBFBFBF)},
        {"COLOR_%W_END", &TDesignObj::EndBkColor, nullptr, split(0xB7B7B7, 0xBFBFBF)},
        {"COLOR_TAB%W_START", &TDesignObj::StartTabColor, nullptr, split(0xCCCCCC, 0x976A28)},
        {"COLOR_TAB%W_END", &TDesignObj::EndTabColor, nullptr, split(0xCCCCCC, 0x976A28)},
        {"COLOR_TABINACTIV%W_START", &TDesignObj::StartTabInactivColor, nullptr,
         [](const TDesignObj &d, bool) { return DarkenColor(d.StartTabColor, 5); }},
        {"COLOR_TABINACTIV%W_END", &TDesignObj::EndTabInactivColor, nullptr,
         [](const TDesignObj &d, bool) { return DarkenColor(d.EndTabColor, 5); }},
        {"COLOR_MENUSELFONT_%W", &TDesignObj::MainMenuSelFontColor, nullptr, fixed(clMenuTracking)},
        {"COLOR_SUBMENU_%W", &TDesignObj::SubMenuColor, nullptr, fixed(0xCFCFCF)},
        {"COLOR_SUBMENUSEL_%W", &TDesignObj::SubMenuSelColor, nullptr, fixed(0xEFEFEF)},
        {"COLOR_SUBMENUFONT_%W", &TDesignObj::SubMenuFontColor, nullptr, fixed(0x000000)},
        {"COLOR_SUBMENUSELFONT_%W", &TDesignObj::SubMenuSelFontColor, nullptr, fixed(0x000000)},
        {"COLOR_VIEWSEL_%W", &TDesignObj::ViewSelColor, nullptr, fixed(0x9FD258)},
        {"COLOR_VIEW_%W", &TDesignObj::ViewColor, nullptr, fixed(0xB1AC81)},
        {"COLOR_VIEWGRID_%W", &TDesignObj::ViewGColor, nullptr, fixed(0xC0C0C0)},
        {"COLOR_LTIT%W_START", &TDesignObj::StartVTitleColor, nullptr,
         [](const TDesignObj &d, bool) { return d.StartTabColor; }},
        {"COLOR_LTIT%W_END", &TDesignObj::EndVTitleColor, nullptr, [](const TDesignObj &d, bool) { return d.EndTabColor; }},
        {"COLOR_LTITFont%W", &TDesignObj::VTitleFontColor, nullptr, fixed(0xFFFFFF)},
        {"NAME_LTITFONT_%W", nullptr, &TDesignObj::VTitleFontName, nullptr},
        // These two keys hold each other's field; existing files are written that way.
        {"BOLD_LTITFONT_%W", &TDesignObj::VTitleFontSIZE, nullptr, fixed(8)},
        {"SIZE_LTITFONT_%W", &TDesignObj::VTitleFontBold, nullptr, fixed(1)},
        {"BFColor%W_START", &TDesignObj::BFColor, nullptr, fixed(clPaper)},
        {"BFFColor%W_START", &TDesignObj::BFFColor, nullptr, fixed(0xF0F0F0)},
        {"BDColor%W_START", &TDesignObj::BDColor, nullptr, fixed(clCl1)},
        {"BDFColor%W_START", &TDesignObj::BDFColor, nullptr, fixed(0xF0F0F0)},
        {"SubunitFColor%W_START", &TDesignObj::SubunitFColor, nullptr, fixed(0x000000)},
        {"UserFColor%W_START", &TDesignObj::UserFColor, nullptr, fixed(0x000000)},
        {"COLOR_BARA_%W", &TDesignObj::BaraColor, nullptr, fixed(clPaper)},
        {"COLOR_BUTBARA_%W", &TDesignObj::ButoaneBaraColor, nullptr, fixed(clCl3)},
        {"COLOR_BARAFONT_%W", &TDesignObj::BaraMenuFontColor, nullptr, fixed(0x000000)},
        {"BOLD_BARA_%W", &TDesignObj::BaraMenuFontBold, nullptr, fixed(1)},
        {"SIZE_BARA_%W", &TDesignObj::BaraMenuFontSIZE, nullptr, fixed(8)},
        {"NAME_BARA_%W", nullptr, &TDesignObj::BaraMenuFontName, nullptr},
    };
    return keys;
}

// The place of the underscore tells keys apart: with "DATE", "COLOR_TAB_%W" gives COLOR_TAB_DATE,
// the tab font colour, while "COLOR_TAB%W_START" gives COLOR_TABDATE_START, the tab face.
QString Key(const char *pattern, const QString &w)
{
    return QString::fromLatin1(pattern).replace(QLatin1String("%W"), w);
}

bool IsDesignNew(const QString &fileName)
{
    // The whole string is compared, ignoring case, so a name with a folder in front of it does not
    // match and is treated as an ordinary design file.
    return fileName.compare(QLatin1String("DesignNew.ini"), Qt::CaseInsensitive) == 0;
}

// Modules 0, 5 and 6 have background keys of their own; the others share the key without a suffix.
QString BackgroundSuffix()
{
    switch (CurrentModule) {
    case 0: return QStringLiteral("SERV");
    case 5: return QStringLiteral("RAC");
    case 6: return QStringLiteral("SAuto");
    default: return QString();
    }
}

// The preset blocks: each a list of "key=value" lines of the section [VXL_DESIGN].
QStringList PresetLines(int type)
{
    // The numbers are decimal forms of the colours written in hex elsewhere: 8289918 is 0x7E7E7E
    // and 15707648 is 0xEFAE00. Keys end in DATE because SetCustom reads with that word even for
    // lists. A key left out of a block takes its default from LookKeys, so a block lists just what
    // differs from it, apart from TITLEBAR_DATE, which SetCustom reads itself.
    switch (type) {
    case 3:
        return {"COLOR_DATE_START=8289918", "COLOR_DATE_END=6052956", "COLOR_TABDATE_START=7500402",
                "COLOR_BARA_DATE=8289918", "TITLEBAR_DATE=1", "COLOR_BUTBARA_DATE=9605778",
                "COLOR_MENUFONT_DATE=15790320", "COLOR_TAB_DATE=15707648", "COLOR_LTITFontDATE=16777215",
                "BFColorDATE_START=9605778", "BDColorDATE_START=7500402", "NAME_BARA_DATE=Tahoma"};
    case 4:
        return {"COLOR_DATE_START=9079434", "COLOR_DATE_END=10790052", "COLOR_TABDATE_START=9934743",
                "COLOR_BARA_DATE=9079434", "TITLEBAR_DATE=0", "COLOR_BUTBARA_DATE=10790052",
                "COLOR_MENUFONT_DATE=0", "COLOR_TAB_DATE=16777215", "BFColorDATE_START=11974326",
                "NAME_BARA_DATE=Tahoma"};
    case 5:
        return {"COLOR_DATE_START=14804970", "COLOR_DATE_END=11780040", "COLOR_TABDATE_START=16777215",
                "COLOR_BARA_DATE=15527148", "TITLEBAR_DATE=0", "COLOR_BUTBARA_DATE=14211288",
                "COLOR_MENUFONT_DATE=4209190", "COLOR_TAB_DATE=0", "COLOR_LTITFontDATE=0",
                "NAME_BARA_DATE=Tahoma"};
    case 6:
        return {"COLOR_DATE_START=9922642", "COLOR_DATE_END=6565418", "COLOR_TABDATE_START=9922642",
                "COLOR_BARA_DATE=7880755", "TITLEBAR_DATE=1", "COLOR_TAB_DATE=16777215", "NAME_BARA_DATE=Tahoma"};
    case 7:
        return {"COLOR_DATE_START=5275647", "COLOR_DATE_END=3168749", "COLOR_TABDATE_START=4229759",
                "COLOR_BARA_DATE=5275647", "TITLEBAR_DATE=0", "COLOR_TAB_DATE=16777215", "NAME_BARA_DATE=Tahoma"};
    case 8:
        return {"COLOR_DATE_START=6731519", "COLOR_DATE_END=4227327", "COLOR_TABDATE_START=3368601",
                "COLOR_BARA_DATE=6731519", "TITLEBAR_DATE=1", "COLOR_TAB_DATE=16777215", "NAME_BARA_DATE=Tahoma"};
    case 9:
        return {"COLOR_DATE_START=13421772", "COLOR_DATE_END=10066329", "COLOR_TABDATE_START=6710886",
                "COLOR_BARA_DATE=13421772", "TITLEBAR_DATE=0", "COLOR_TAB_DATE=16777215", "NAME_BARA_DATE=Tahoma"};
    case 10:
        return {"COLOR_DATE_START=3355443", "COLOR_DATE_END=1710618", "COLOR_TABDATE_START=2236962",
                "COLOR_BARA_DATE=3355443", "TITLEBAR_DATE=1", "COLOR_TAB_DATE=15707648", "NAME_BARA_DATE=Tahoma"};
    default:
        return {};
    }
}
} // namespace

// Where one look lives in an ini file: the path, the section, the word put in place of "%W" and
// the background key. Reading and writing both get it from naming(), so they cannot disagree about
// a key.
struct TDesignObj::Naming {
    QString path;
    QString section;
    QString w;
    QString bmpKey;
    bool designNew = false;
};

TDesignObj::TDesignObj()
{
    StartBkColor = clCl1;
    EndBkColor = clWhite;
    DesignPath = ProgramFolder() + QLatin1Char('/');
    SetDark();
    // "?" means the module letter is not worked out yet. An empty string could not serve, as it is
    // a valid result for modules without a letter.
    fModul = QStringLiteral("?");
}

// Works out the letter on the first call and then returns the cached one, even if CurrentModule
// changes later. Set fModul back to "?" to have it computed again.
QString TDesignObj::Modul()
{
    if (fModul == QLatin1String("?")) {
        switch (CurrentModule) {
        case 0: fModul = QStringLiteral("s"); break;
        case 2: fModul = QStringLiteral("x"); break;
        case 3: fModul = QStringLiteral("y"); break;
        case 4: fModul = QStringLiteral("z"); break;
        case 5: fModul = QStringLiteral("w"); break;
        case 6: fModul = QStringLiteral("q"); break;
        default: fModul.clear(); break;
        }
    }
    return fModul;
}

// DesignNew.ini holds a look per module and per kind: a list in module 5 uses section VXL_DESIGNw,
// word LISTE and key BMP_LISTERAC. Any other file holds a single look, always under VXL_DESIGN
// with the word DATE, so a look saved there from a list can be loaded for another kind.
TDesignObj::Naming TDesignObj::naming(TVexlModuleKind kind, const QString &fileName) const
{
    Naming n;
    n.designNew = IsDesignNew(fileName);
    if (n.designNew) {
        // The program folder as it is now (tests and hosts may move it after the look was created).
        n.path = ExeDirFile(fileName);
        // Modul() may fill its cache, hence the cast in this const method.
        n.section = QStringLiteral("VXL_DESIGN") + const_cast<TDesignObj *>(this)->Modul();
        n.w = kind == mListe ? QStringLiteral("LISTE") : QStringLiteral("DATE");
        n.bmpKey = QStringLiteral("BMP_") + n.w + BackgroundSuffix();
    } else {
        n.path = fileName;
        n.section = QStringLiteral("VXL_DESIGN");
        n.w = QStringLiteral("DATE");
        n.bmpKey = QStringLiteral("BMP_DATE");
    }
    return n;
}

// Fills every field named in LookKeys, from the file or from the default. The list flag is
// separate from w because presets and single-look files use DATE keys while still needing the list
// defaults. Text is cut to 100 characters, as it is on writing.
void TDesignObj::readLookKeys(const IniFile &ini, const QString &section, const QString &w, bool list, bool preset)
{
    for (const LookKey &k : LookKeys()) {
        const QString key = Key(k.pattern, w);
        if (k.strField)
            this->*k.strField = ini.readString(section, key, Tahoma).left(100);
        else if (preset && k.intField == &TDesignObj::TabFontSIZE)
            this->*k.intField = ini.readInteger(section, key, 8); // presets keep every font at 8
        else
            this->*k.intField = ini.readInteger(section, key, k.intDefault(*this, list));
    }
}

// Reads the state fields first, then lets the design type decide where the look comes from. With
// no TIPDESIGN key in DesignNew.ini a list gets type 5: the preset block is applied, its
// TITLEBAR_DATE=0 replaces the list default of 1, and NewEntry is true.
void TDesignObj::ReadDesignValues(TVexlModuleKind kind, const QString &fileName)
{
    // Must come before naming(), or the section would be built from the letter of an earlier
    // module.
    fModul = QStringLiteral("?");
    const Naming n = naming(kind, fileName);
    IniFile ini(n.path);
    // Points at a local object, so it is valid just during this call and has to be cleared before
    // the return; keep that in mind when adding an early exit.
    IniFilePtr = &ini;
    const bool list = kind == mListe;
    Cfg_UserID = 0;
    Cfg_sUser = ini.readString(n.section, QStringLiteral("Cfg_User"), QString());
    ABO_Invisible = ini.readInteger(n.section, QStringLiteral("ABO_Invisible_") + n.w, 0);
    BOriz = ini.readInteger(n.section, QStringLiteral("BOriz_") + n.w, 0);
    BVert = ini.readInteger(n.section, QStringLiteral("BVert_") + n.w, 0);
    sBMP = ini.readString(n.section, n.bmpKey, QStringLiteral("?"));
    // Other files do not supply the type: TipDesign keeps what the caller set, and NewEntry is
    // left alone.
    if (n.designNew) {
        const QString typeKey = QStringLiteral("TIPDESIGN_") + n.w;
        NewEntry = !ini.hasKey(n.section, typeKey);
        TipDesign = ini.readInteger(n.section, typeKey, list ? 5 : 3);
    }
    // Lasts only when the look is read from the file; the built-in looks and the presets set their
    // own title bar below.
    TipTitleBAR = ini.readInteger(n.section, QStringLiteral("TITLEBAR_") + n.w, list ? 1 : 0);
    if (TipDesign == 0)
        SetDark();
    else if (TipDesign == 1)
        SetLight();
    else if (TipDesign >= 3 && TipDesign <= 13)
        SetCustom(kind, TipDesign, true);
    else
        readLookKeys(ini, n.section, n.w, list);
    // Tabs are drawn without gradient.
    EndTabColor = StartTabColor;
    EndTabInactivColor = StartTabInactivColor;
    IniFilePtr = nullptr;
}

// Stores the state fields and the design type for every look, but the look keys only for type 2.
// The other types are rebuilt from their number on reading, so a colour changed by hand under them
// is not kept. The result is that of save().
bool TDesignObj::WriteDesignValues(TVexlModuleKind kind, const QString &fileName)
{
    // Same need as in ReadDesignValues: the section must follow the current module.
    fModul = QStringLiteral("?");
    const Naming n = naming(kind, fileName);
    IniFile ini(n.path);
    IniFilePtr = &ini;
    ini.writeString(n.section, QStringLiteral("Cfg_User"), Cfg_sUser);
    ini.writeInteger(n.section, QStringLiteral("ABO_Invisible_") + n.w, ABO_Invisible);
    ini.writeInteger(n.section, QStringLiteral("BOriz_") + n.w, BOriz);
    ini.writeInteger(n.section, QStringLiteral("BVert_") + n.w, BVert);
    ini.writeString(n.section, n.bmpKey, sBMP);
    ini.writeInteger(n.section, QStringLiteral("TIPDESIGN_") + n.w, TipDesign);
    if (TipDesign == 2) {
        ini.writeInteger(n.section, QStringLiteral("TITLEBAR_") + n.w, TipTitleBAR);
        for (const LookKey &k : LookKeys()) {
            const QString key = Key(k.pattern, n.w);
            if (k.strField)
                ini.writeString(n.section, key, (this->*k.strField).left(100));
            else
                ini.writeInteger(n.section, key, this->*k.intField);
        }
    }
    // Writing also changes this object: the tab end colours are made equal to the start colours,
    // as after a read.
    EndTabColor = StartTabColor;
    EndTabInactivColor = StartTabInactivColor;
    const bool ok = ini.save();
    IniFilePtr = nullptr;
    return ok;
}

// Sets the whole look of the two built-in designs without any file. The user, the BOriz and BVert
// flags, the background and ABO_Invisible are not touched, so values just read by ReadDesignValues
// survive. Callers set TipDesign.
void TDesignObj::applyBuiltIn(bool light)
{
    MainMenuFontName = TabFontNAME = BaraMenuFontName = VTitleFontName = FirmaLunaFontName = ModulFontName = Tahoma;
    MainMenuFontSIZE = TabFontSIZE = BaraMenuFontSIZE = VTitleFontSIZE = FirmaLunaFontSIZE = ModulFontSIZE = 8;
    FirmaLunaFontBold = ModulFontBold = BaraMenuFontBold = TabFontBOLD = VTitleFontBold = 1;
    MainMenuFontBold = 0;
    TipTitleBAR = light ? 1 : 0;
    BFColor = light ? 0xB6B6B6 : 0x727272;
    BFFColor = light ? 0xFFFFFF : 0xF0F0F0;
    BDColor = light ? 0x9C9C9D : 0x4C4C4C;
    BDFColor = light ? 0xFFFFFF : 0xF0F0F0;
    MainMenuFontColor = light ? 0x000000 : 0x949494;
    MainMenuSelFontColor = light ? 0xC89200 : 0xEFAE00;
    SubMenuColor = light ? 0x4B4B4B : 0xCFCFCF;
    SubMenuSelColor = light ? 0x161616 : 0xEFEFEF;
    SubMenuFontColor = SubMenuSelFontColor = light ? 0xBEBEBE : 0x000000;
    FirmaLunaFontColor = ModulFontColor = light ? 0x000000 : 0x949494;
    FirmaLunaSelFontColor = ModulSelFontColor = light ? 0xC89200 : 0xEFAE00;
    BaraColor = light ? 0xD2D2D2 : 0x575757;
    ButoaneBaraColor = light ? 0xC9C9C9 : 0x6C6C6C;
    BaraMenuFontColor = light ? 0x777777 : 0x000000;
    TabFontColor = light ? 0xC89200 : 0xEFAE00;
    TabInactivFontColor = light ? 0x666666 : 0x696969;
    ClaimModuleFontColor = LUsersFontColor = 0x828282;
    InactiveAsort = 1;
    TipBulinaF = 4;
    TipBulinaD = 0;
    // Has to be set before the inactive tab and title colours below, which are derived from it.
    StartTabColor = EndTabColor = light ? 0xCCCCCC : 0x414141;
    StartTabInactivColor = EndTabInactivColor = DarkenColor(StartTabColor, 5);
    SubunitFColor = UserFColor = 0x000000;
    ViewSelColor = 0x9FD258;
    ViewColor = 0xB1AC81;
    ViewGColor = 0xC0C0C0;
    StartVTitleColor = EndVTitleColor = StartTabColor;
    VTitleFontColor = light ? 0x000000 : 0xFFFFFF;
    StartBkColor = EndBkColor = light ? 0xB7B7B7 : 0x5E5E5E;
}

// Sets the type together with the look, so that WriteDesignValues stores the matching number.
void TDesignObj::SetDark()
{
    TipDesign = 0;
    applyBuiltIn(false);
}

void TDesignObj::SetLight()
{
    TipDesign = 1;
    applyBuiltIn(true);
}

// Puts the preset block into an in-memory ini and reads it back with the reader used for files,
// which fills in the missing keys. With keepState the user, BOriz, BVert, background and
// ABO_Invisible stay as they are; ReadDesignValues needs this, having just read them.
void TDesignObj::SetCustom(TVexlModuleKind kind, int designType, bool keepState)
{
    const bool list = kind == mListe;
    const QString section = QStringLiteral("VXL_DESIGN");
    const QString w = QStringLiteral("DATE");
    IniFile preset{QString()}; // in memory only
    const QStringList lines = PresetLines(designType);
    // Writes the member, not designType, and it is read back below. Both callers make the two
    // equal beforehand; a new caller must do so too.
    if (!lines.isEmpty())
        preset.writeInteger(section, QStringLiteral("TIPDESIGN_DATE"), TipDesign);
    // Cut at the first "=": "TITLEBAR_DATE=1" becomes key TITLEBAR_DATE and value 1.
    for (const QString &line : lines) {
        const int eq = line.indexOf(QLatin1Char('='));
        preset.writeString(section, line.left(eq), line.mid(eq + 1));
    }
    // No block holds these keys, so the user becomes empty, BOriz and BVert 0 and the background
    // "?". ABO_Invisible alone is carried over, from the look registered for this kind, by writing
    // it into the preset and reading it back.
    if (!keepState) {
        const TDesignObj *current = ModuleDesigns[kind] ? ModuleDesigns[kind] : this;
        preset.writeInteger(section, QStringLiteral("ABO_Invisible_DATE"), current->ABO_Invisible);
        Cfg_sUser = preset.readString(section, QStringLiteral("Cfg_User"), QString());
        ABO_Invisible = preset.readInteger(section, QStringLiteral("ABO_Invisible_DATE"), 0);
        BOriz = preset.readInteger(section, QStringLiteral("BOriz_DATE"), 0);
        BVert = preset.readInteger(section, QStringLiteral("BVert_DATE"), 0);
        sBMP = preset.readString(section, QStringLiteral("BMP_DATE") + BackgroundSuffix(), QStringLiteral("?"));
    }
    TipDesign = preset.readInteger(section, QStringLiteral("TIPDESIGN_DATE"), list ? 4 : 3);
    TipTitleBAR = preset.readInteger(section, QStringLiteral("TITLEBAR_DATE"), list ? 1 : 0);
    // The final true makes the tab font default to 8 instead of the table's 10. It runs last, once
    // all preset lines are in place.
    readLookKeys(preset, section, w, list, true);
}

// Switches to a design by number. The file matters only for type 2, where an empty name means
// DesignNew.ini. Types 0 and 1 also ignore the kind.
void TDesignObj::SetDesignValues(int designType, TVexlModuleKind kind, const QString &fileName)
{
    const QString name = fileName.isEmpty() ? QStringLiteral("DesignNew.ini") : fileName;
    if (designType == 0) {
        SetDark();
    } else if (designType == 1) {
        SetLight();
    } else if (designType == 2) {
        // Set before the read because a file other than DesignNew.ini leaves the type as it finds
        // it; with 2 in place the look keys are then read from that file.
        TipDesign = 2;
        ReadDesignValues(kind, name);
    } else if (designType >= 3 && designType <= 13) {
        TipDesign = designType;
        SetCustom(kind, designType, false);
    } else {
        // Any other number is merely recorded; colours and fonts stay as they were.
        TipDesign = designType;
    }
}

// Overwrites the global 3 by 3 palette. Keys count from 1, row first: FormsPalette[0][2] comes
// from "1.3". A missing key takes the default at the same place, so a partial section changes just
// the entries it names.
void LoadFormsPalette()
{
    IniFile ini(SettingsFilePath(QStringLiteral("DESIGN.INI")));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            FormsPalette[i][j] = ini.readInteger(QStringLiteral("VXL_FORMS_PALETTE"), QStringLiteral("%1.%2").arg(i + 1).arg(j + 1),
                                                 DefaultFormsPalette[i][j]);
}
