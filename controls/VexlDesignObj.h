#pragma once
// The look of one module kind: colours and fonts of the main window's bars, menus, choosers, tabs,
// list titles, backgrounds and button faces. Kept in "DesignNew.ini" beside the program, one section
// per application module; the list kind stores its own look, every other kind shares one.
#include "VexlColors.h"
#include "VexlCtrl32Global.h"

#include <QString>
#include <array>
#include <memory>

class IniFile;

class TDesignObj {
public:
    TDesignObj();

    // The module letter from CurrentModule, computed on first use after a read or write.
    QString Modul();

    // Reads the look of the kind from the file ("DesignNew.ini" in any case: the program folder's
    // settings; any other name is used as given with the plain section). A read never writes.
    void ReadDesignValues(TVexlModuleKind kind, const QString &fileName);
    // Writes the basic keys, and the look keys for a custom look; false when the file could not be saved.
    bool WriteDesignValues(TVexlModuleKind kind, const QString &fileName);
    void SetDark();
    void SetLight();
    // A numbered preset (3 to 13) for the kind; keepState keeps user, bars and background.
    void SetCustom(TVexlModuleKind kind, int designType, bool keepState);
    // 0 dark, 1 light, 2 read the file, 3 to 13 preset, any other only stored. Empty name: "DesignNew.ini".
    void SetDesignValues(int designType, TVexlModuleKind kind, const QString &fileName = QString());

    IniFile *IniFilePtr = nullptr; // open during a read or write
    qint64 Cfg_UserID = 0;
    QString fModul = QStringLiteral("?");
    QString Cfg_sUser;
    bool NewEntry = false;
    QString DesignPath;

    int BOriz = 0, BVert = 0, ABO_Invisible = 0;
    int TipDesign = 0;
    int TipTitleBAR = 0;
    QString sBMP = QStringLiteral("?");

    QString MainMenuFontName; int MainMenuFontBold = 0, MainMenuFontSIZE = 8; TColor MainMenuFontColor = 0, MainMenuSelFontColor = 0;
    QString TabFontNAME; int TabFontBOLD = 1, TabFontSIZE = 8; TColor TabFontColor = 0, TabInactivFontColor = 0;
    QString BaraMenuFontName; int BaraMenuFontBold = 1, BaraMenuFontSIZE = 8; TColor BaraMenuFontColor = 0;
    QString VTitleFontName; int VTitleFontSIZE = 8, VTitleFontBold = 1; TColor VTitleFontColor = 0;
    QString FirmaLunaFontName; int FirmaLunaFontSIZE = 8; TColor FirmaLunaFontColor = 0; int FirmaLunaFontBold = 1;
    TColor FirmaLunaSelFontColor = 0; int FirmaLunaSelFontBold = 1;
    QString ModulFontName; int ModulFontSIZE = 8; TColor ModulFontColor = 0; int ModulFontBold = 1;
    TColor ModulSelFontColor = 0; int ModulSelFontBold = 1;

    TColor MarginColor = 0, ViewSelColor = 0, ClaimModuleFontColor = 0, LUsersFontColor = 0, BaraColor = 0,
           ButoaneBaraColor = 0, SubMenuColor = 0, SubMenuFontColor = 0, SubMenuSelColor = 0, SubMenuSelFontColor = 0;
    int InactiveAsort = 1;
    TColor StartBkColor = 0, EndBkColor = 0, ViewColor = 0, ViewGColor = 0, StartVTitleColor = 0, EndVTitleColor = 0,
           StartTabColor = 0, EndTabColor = 0, StartTabInactivColor = 0, EndTabInactivColor = 0, BFColor = 0,
           BFFColor = 0, BDColor = 0, BDFColor = 0, SubunitFColor = 0, UserFColor = 0;
    int TipBulinaF = 4, TipBulinaD = 0;

private:
    struct Naming;
    Naming naming(TVexlModuleKind kind, const QString &fileName) const;
    void readLookKeys(const IniFile &ini, const QString &section, const QString &w, bool list, bool preset = false);
    void applyBuiltIn(bool light);
};

// The looks of the six module kinds, created with the image library (nullptr before and after).
extern std::array<TDesignObj *, ModuleKindCount> ModuleDesigns;
// Fills the forms palette from "DESIGN.INI" beside the program.
void LoadFormsPalette();
