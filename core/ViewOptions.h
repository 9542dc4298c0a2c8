#pragma once
// The per-user view options and the program's language. One options object lives for the whole
// program: its creation reads the language from Defaults.Ini and switches translation on for any
// language but Romanian; its destruction writes the language back. The per-user options live in one
// section of VXOption.ini (the user's name followed by the module suffix).
#include <QString>
#include <array>

class TVexlLexicon;

// Permanent options of the trace window, read and written with the user's view options.
extern bool MessageHolderTrace;
extern bool MessageHolderQuiet;
extern bool MessageHolderBeep;
extern bool MessageHolderAutoSave;
extern bool MessageHolderWasOpen;   // a trace window was open when the options were saved
extern int MessageHolderAlpha;
extern int MessageHolderWidth;
extern int MessageHolderHeight;
extern int MessageHolderTop;
extern int MessageHolderLeft;
// [0]: SQL statements are traced; [1]: copied dialog messages get no separator and date line.
extern std::array<bool, 2> TraceSwitches;

// Settings of the main window's time window, kept only by the view options.
extern bool TimeWindowEnabled;
extern int TimeWindowAlpha;
extern int TimeWindowWidth;
extern int TimeWindowHeight;
extern int TimeWindowTop;
extern int TimeWindowLeft;

// The translator's local lexicon (Multilang/LexiconLocal_<LANG>.FDS): made by the options object in
// translation edit mode, flushed and freed with it; nullptr otherwise.
extern TVexlLexicon *LocalLexicon;

class TOptObj {
public:
    // Settles CurrentLanguage, TranslationActive, TranslationEditMode and LocalLexicon.
    TOptObj();
    // Writes CurrentLanguage ("RO" unless translation is active) to Defaults.Ini; flushes the local lexicon.
    ~TOptObj();
    TOptObj(const TOptObj &) = delete;
    TOptObj &operator=(const TOptObj &) = delete;

    // Reads section user + Tip of VXOption.ini. An error shows "Eroare la incarcare optiuni" and leaves
    // InitializareOk as it was.
    void Initializare(const QString &user, const QString &Tip);
    // Writes the options to section user + ExtensieModul, only after a successful Initializare; Tip is
    // not used. An error shows "Eroare la salvare optiuni"; the file is never left half-written.
    void Salvare(const QString &user, const QString &Tip);

    bool InitializareOk = false;
    bool AutoDash = false;  // when set at saving, DateSauListe is saved as 1
    bool FaraFirma = false;
    bool ShowStoc = false;
    bool ShowAction = false;
    bool ToolbarDateOff = false;
    bool HiddenGraf = false;
    bool ToolbarListeOff = false;
    bool SmartOn = false;
    bool UsersOn = false;
    int LastModule = 0;
    int DateSauListe = 0;
    int SpeedOn = 0;
    int ListFactVer = 0, ListTransfVer = 0, CarnetFactIes = 0, UserListDir = 0;
    int CopilasiArt = 0, COpilasiArt1 = 0, CopilasiPart = 0, CopilasiPart1 = 0, CopilasiGest = 0;
    int TipFiltruLista = 0, VerListaF = 0, VerListaDL = 0;
    int TipMenuD = 0, TipMenuL = 0;     // side menu per window kind: 2 = menu tree, 1 = menu tabs
    int CodCasaMarcat = 0, TipCasaEURO = 0, CodCasaMarcatCashCarry = 0;
    std::array<int, 22> BtnSenderTags{}; // ListaTag1..ListaTag21 at 1..21 (0 unused)
    std::array<int, 16> GrafColor{};     // GrafColor1..GrafColor15 at 1..15 (0 unused)
    bool MenuAdjusted = false;           // not stored
    QString ExtensieModul;               // the module suffix of the last Initializare
    QString DataLunaraComanda;
    std::array<QString, 11> vectRecentActionD;
    std::array<int, 11> vectRecentActionL{};
    std::array<QString, 11> vectRecentActionLH;
    bool Shadows = false;
};

// The program's options object: made by the main routine after the application, freed after its loop.
extern TOptObj *OptionsObject;
