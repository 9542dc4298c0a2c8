#include "ViewOptions.h"

#include "Desktop.h"
#include "Globals.h"
#include "IniFile.h"
#include "MessageDialog.h"
#include "ProgramFolder.h"
#include "SettingsFiles.h"
#include "Trace.h"
#include "TranslationStore.h"
#include "VexlException.h"

#include <QFileInfo>

bool MessageHolderTrace = false;
bool MessageHolderQuiet = false;
bool MessageHolderBeep = false;
bool MessageHolderAutoSave = false;
bool MessageHolderWasOpen = false;
int MessageHolderAlpha = 150;
int MessageHolderWidth = 600;
int MessageHolderHeight = 200;
int MessageHolderTop = 500;
int MessageHolderLeft = 300;
std::array<bool, 2> TraceSwitches{false, false};

bool TimeWindowEnabled = false;
int TimeWindowAlpha = 150;
int TimeWindowWidth = 300;
int TimeWindowHeight = 300;
int TimeWindowTop = 300;
int TimeWindowLeft = 300;

TVexlLexicon *LocalLexicon = nullptr;
TOptObj *OptionsObject = nullptr;

namespace {
const QString SourceLanguage = QStringLiteral("RO");
const QString OptionsName = QStringLiteral("VXOption");
const QString OptionsCaption = QStringLiteral("VXOption.ini");
const QString UserMenuSeparator = QStringLiteral("USRMENUSEP");

// A settings file that exists but could not be read must not be written over: the save would keep
// only what this program knows and drop every other section.
bool existsButUnreadable(const IniFile &ini)
{
    const QFileInfo info(ini.path());
    return info.exists() && (info.isDir() || !ini.loaded());
}

bool keptActionText(const QString &value)
{
    return !value.isEmpty() && !value.startsWith(UserMenuSeparator);
}

void tell(const QString &text)
{
    MessageDialog(text, OptionsCaption, mtError, btn(mbOK), mbOK);
}
} // namespace

TOptObj::TOptObj()
{
    CurrentLanguage = ReadIniString(QStringLiteral("VXL"), QStringLiteral("LANG"), SourceLanguage,
                                    QString::fromLatin1(SettingsFileNames::Defaults))
                          .toUpper();
    TranslationActive = CurrentLanguage != SourceLanguage;
    TranslationEditMode = TranslationActive && FileExistsInExeDir(QString::fromLatin1(MarkerFiles::Traducere));
    if (TranslationEditMode) {
        delete LocalLexicon;
        LocalLexicon = new TVexlLexicon(QString(), QStringLiteral("LexiconLocal_") + CurrentLanguage, true, false);
    }
}

TOptObj::~TOptObj()
{
    if (!TranslationActive)
        CurrentLanguage = SourceLanguage;
    const QString defaults = QString::fromLatin1(SettingsFileNames::Defaults);
    if (existsButUnreadable(IniFile(SettingsFilePath(defaults))))
        TraceLine(QStringLiteral("Defaults.Ini could not be read; the language was not saved"));
    else
        WriteIniString(QStringLiteral("VXL"), QStringLiteral("LANG"), CurrentLanguage, defaults);
    if (TranslationEditMode && LocalLexicon) {
        try {
            LocalLexicon->Flush(true);
        } catch (const VexlException &e) {
            TraceLine(e.message());
        }
        delete LocalLexicon;
        LocalLexicon = nullptr;
    }
}

void TOptObj::Initializare(const QString &user, const QString &Tip)
{
    ExtensieModul = Tip;
    const std::unique_ptr<IniFile> ini = OpenExeIni(OptionsName);
    if (!ini)
        return;
    if (existsButUnreadable(*ini)) {
        tell(QStringLiteral("Eroare la incarcare optiuni"));
        return;
    }
    const QString section = user + Tip;
    auto readInt = [&](const QString &key, int def) { return ini->readInteger(section, key, def); };
    auto readBool = [&](const QString &key, bool def) { return ini->readBool(section, key, def); };
    auto readStr = [&](const QString &key, const QString &def) { return ini->readString(section, key, def); };

    for (int i = 1; i <= 7; ++i)
        BtnSenderTags[i] = readInt(QStringLiteral("ListaTag%1").arg(i), -1);
    for (int i = 1; i <= 15; ++i)
        GrafColor[i] = readInt(QStringLiteral("GrafColor%1").arg(i), 0);
    for (int i = 8; i <= 21; ++i)
        BtnSenderTags[i] = readInt(QStringLiteral("ListaTag%1").arg(i), -1);

    AutoDash = false;
    UsersOn = readBool(QStringLiteral("UsersVisible"), true);
    SmartOn = readBool(QStringLiteral("SmartVisible"), true);
    ToolbarDateOff = readBool(QStringLiteral("ToolBarDateOff"), false);
    ToolbarListeOff = readBool(QStringLiteral("ToolBarListeOff"), false);
    HiddenGraf = readBool(QStringLiteral("HiddenGraf"), false);
    ShowStoc = readBool(QStringLiteral("ShowStoc"), false);
    FaraFirma = readBool(QStringLiteral("FaraFirma"), false);
    ShowAction = readBool(QStringLiteral("ShowAction"), true);
    MessageHolderWasOpen = readBool(QStringLiteral("UseMsgHolder"), false);
    TimeWindowEnabled = readBool(QStringLiteral("UseTimeFrm"), true);
    MessageHolderBeep = readBool(QStringLiteral("BeepMsgHolder"), true);
    MessageHolderAutoSave = readBool(QStringLiteral("AutoSaveMsgHolder"), true);
    MessageHolderTrace = readBool(QStringLiteral("MsgHolderTrace"), true);
    MessageHolderQuiet = readBool(QStringLiteral("MsgHolderQuiet"), true);
    TraceSwitches[0] = readBool(QStringLiteral("MsgHolderSQL"), true);
    // The list and document modules draw no shadows.
    Shadows = readBool(QStringLiteral("Shadows"), true) && CurrentModule != 2 && CurrentModule != 3;

    const QSize screen = DesktopScreenSize();
    MessageHolderAlpha = readInt(QStringLiteral("MsgHolderAB"), 150);
    MessageHolderWidth = readInt(QStringLiteral("MsgHolderW"), 600);
    MessageHolderHeight = readInt(QStringLiteral("MsgHolderH"), 200);
    MessageHolderLeft = readInt(QStringLiteral("MsgHolderL"), (screen.width() - MessageHolderWidth) / 2);
    MessageHolderTop = readInt(QStringLiteral("MsgHolderT"), screen.height() - MessageHolderHeight);
    TimeWindowAlpha = readInt(QStringLiteral("TimeFrmAB"), 150);
    TimeWindowWidth = readInt(QStringLiteral("TimeFrmW"), 300);
    TimeWindowHeight = readInt(QStringLiteral("TimeFrmH"), 300);
    TimeWindowLeft = readInt(QStringLiteral("TimeFrmL"), (screen.width() - TimeWindowWidth) / 2);
    TimeWindowTop = readInt(QStringLiteral("TimeFrmT"), (screen.height() - TimeWindowHeight) / 2);

    SpeedOn = readInt(QStringLiteral("SpeedVisible"), 0);
    LastModule = readInt(QStringLiteral("LastModule"), 0);
    CopilasiArt = readInt(QStringLiteral("CopilasiArt"), 4);
    COpilasiArt1 = readInt(QStringLiteral("CopilasiArt1"), 4);
    CopilasiPart = readInt(QStringLiteral("CopilasiPart"), 4);
    CopilasiPart1 = readInt(QStringLiteral("CopilasiPart1"), 4);
    CopilasiGest = readInt(QStringLiteral("CopilasiGest"), 4);
    VerListaF = readInt(QStringLiteral("VerListaF"), -1);
    VerListaDL = readInt(QStringLiteral("VerListaDL"), -1);
    TipFiltruLista = readInt(QStringLiteral("TipFiltruLista"), 1);
    DateSauListe = readInt(QStringLiteral("DateSauListe"), 0);
    UserListDir = readInt(QStringLiteral("UserListDir"), 0);
    ListFactVer = readInt(QStringLiteral("ListFactVer"), 0);
    ListTransfVer = readInt(QStringLiteral("ListTransfVer"), 0);
    CarnetFactIes = readInt(QStringLiteral("CarnetFactIes"), 0);
    CodCasaMarcat = readInt(QStringLiteral("CodCasaMarcat"), -1);
    CodCasaMarcatCashCarry = readInt(QStringLiteral("CodCasaMarcatCashCarry"), -1);
    TipCasaEURO = readInt(QStringLiteral("TipCasaEURO"), -1);
    DataLunaraComanda = readStr(QStringLiteral("DataLunaraComanda"), QString());
    TipMenuD = readInt(QStringLiteral("TipMenuD"), 1);
    TipMenuL = readInt(QStringLiteral("TipMenuL"), 1);

    // Separators and empty entries are skipped, so the kept texts are packed from slot 0; slots past
    // the last kept text keep what they held.
    int slot = 0;
    for (int i = 0; i <= 10; ++i) {
        const QString value = readStr(QStringLiteral("ActionDate%1").arg(i), QStringLiteral("?"));
        if (keptActionText(value))
            vectRecentActionD[slot++] = value;
    }
    for (int i = 0; i <= 10; ++i)
        vectRecentActionL[i] = readInt(QStringLiteral("ActionListe%1").arg(i), 0);
    for (int i = 0; i <= 10; ++i)
        vectRecentActionLH[i] = readStr(QStringLiteral("ActionListeH%1").arg(i), QString());

    InitializareOk = true;
}

void TOptObj::Salvare(const QString &user, const QString &Tip)
{
    Q_UNUSED(Tip);
    if (!InitializareOk)
        return;
    const std::unique_ptr<IniFile> ini = OpenExeIni(OptionsName);
    if (!ini)
        return;
    if (existsButUnreadable(*ini)) {
        tell(QStringLiteral("Eroare la salvare optiuni"));
        return;
    }
    const QString section = user + ExtensieModul;
    auto writeInt = [&](const QString &key, int value) { ini->writeInteger(section, key, value); };
    auto writeBool = [&](const QString &key, bool value) { ini->writeBool(section, key, value); };
    auto writeStr = [&](const QString &key, const QString &value) { ini->writeString(section, key, value); };

    for (int i = 1; i <= 7; ++i)
        writeInt(QStringLiteral("ListaTag%1").arg(i), BtnSenderTags[i]);
    for (int i = 1; i <= 15; ++i)
        writeInt(QStringLiteral("GrafColor%1").arg(i), GrafColor[i]);
    for (int i = 8; i <= 21; ++i)
        writeInt(QStringLiteral("ListaTag%1").arg(i), BtnSenderTags[i]);
    if (AutoDash)
        DateSauListe = 1;
    writeBool(QStringLiteral("UsersVisible"), UsersOn);
    writeBool(QStringLiteral("SmartVisible"), SmartOn);
    writeBool(QStringLiteral("FaraFirma"), FaraFirma);
    writeBool(QStringLiteral("ShowAction"), ShowAction);
    writeBool(QStringLiteral("UseTimeFrm"), TimeWindowEnabled);
    writeBool(QStringLiteral("UseMsgHolder"), MessageHolderWasOpen);
    writeBool(QStringLiteral("BeepMsgHolder"), MessageHolderBeep);
    writeBool(QStringLiteral("AutoSaveMsgHolder"), MessageHolderAutoSave);
    writeBool(QStringLiteral("MsgHolderTrace"), MessageHolderTrace);
    writeBool(QStringLiteral("MsgHolderQuiet"), MessageHolderQuiet);
    writeBool(QStringLiteral("MsgHolderSQL"), TraceSwitches[0]);
    writeBool(QStringLiteral("Shadows"), Shadows);
    writeBool(QStringLiteral("ToolBarDateOff"), ToolbarDateOff);
    writeBool(QStringLiteral("ToolBarListeOff"), ToolbarListeOff);
    writeBool(QStringLiteral("HiddenGraf"), HiddenGraf);
    writeBool(QStringLiteral("ShowStoc"), ShowStoc);
    writeInt(QStringLiteral("MsgHolderAB"), MessageHolderAlpha);
    writeInt(QStringLiteral("MsgHolderW"), MessageHolderWidth);
    writeInt(QStringLiteral("MsgHolderH"), MessageHolderHeight);
    writeInt(QStringLiteral("MsgHolderL"), MessageHolderLeft);
    writeInt(QStringLiteral("MsgHolderT"), MessageHolderTop);
    writeInt(QStringLiteral("TimeFrmAB"), TimeWindowAlpha);
    writeInt(QStringLiteral("TimeFrmW"), TimeWindowWidth);
    writeInt(QStringLiteral("TimeFrmH"), TimeWindowHeight);
    writeInt(QStringLiteral("TimeFrmL"), TimeWindowLeft);
    writeInt(QStringLiteral("TimeFrmT"), TimeWindowTop);
    writeInt(QStringLiteral("SpeedVisible"), SpeedOn);
    writeInt(QStringLiteral("LastModule"), LastModule);
    writeInt(QStringLiteral("CopilasiArt"), CopilasiArt);
    writeInt(QStringLiteral("CopilasiArt1"), COpilasiArt1);
    writeInt(QStringLiteral("CopilasiPart"), CopilasiPart);
    writeInt(QStringLiteral("CopilasiPart1"), CopilasiPart1);
    writeInt(QStringLiteral("CopilasiGest"), CopilasiGest);
    writeInt(QStringLiteral("VerListaF"), VerListaF);
    writeInt(QStringLiteral("VerListaDL"), VerListaDL);
    writeInt(QStringLiteral("TipFiltruLista"), TipFiltruLista);
    writeInt(QStringLiteral("DateSauListe"), DateSauListe);
    writeInt(QStringLiteral("UserListDir"), UserListDir);
    writeInt(QStringLiteral("ListFactVer"), ListFactVer);
    writeInt(QStringLiteral("ListTransfVer"), ListTransfVer);
    writeInt(QStringLiteral("CarnetFactIes"), CarnetFactIes);
    writeInt(QStringLiteral("CodCasaMarcat"), CodCasaMarcat);
    writeInt(QStringLiteral("CodCasaMarcatCashCarry"), CodCasaMarcatCashCarry);
    writeInt(QStringLiteral("TipCasaEURO"), TipCasaEURO);
    writeStr(QStringLiteral("DataLunaraComanda"), DataLunaraComanda);
    writeInt(QStringLiteral("TipMenuD"), TipMenuD);
    writeInt(QStringLiteral("TipMenuL"), TipMenuL);
    for (int i = 0; i <= 10; ++i)
        if (keptActionText(vectRecentActionD[i]))
            writeStr(QStringLiteral("ActionDate%1").arg(i), vectRecentActionD[i]);
    for (int i = 0; i <= 10; ++i)
        writeInt(QStringLiteral("ActionListe%1").arg(i), vectRecentActionL[i]);
    for (int i = 0; i <= 10; ++i)
        writeStr(QStringLiteral("ActionListeH%1").arg(i), vectRecentActionLH[i]);

    if (!ini->save())
        tell(QStringLiteral("Eroare la salvare optiuni"));
}
