#pragma once
// Process-wide values of the framework: plain globals on the GUI thread, set at start-up.
#include <QString>

struct TFormatSettings {
    QChar DateSeparator = QLatin1Char('.');
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QChar ThousandSeparator = QLatin1Char('.');
    QChar DecimalSeparator = QLatin1Char(',');
};
// The program's number and date formats (the installer sets them once at start).
extern TFormatSettings FormatSettings;

extern bool GuiApplication;   // the program is interactive: dialogs, cursors, progress and trace act
extern bool PostgresMode;     // server kind of the whole process, from DBParams.ini
extern bool TestMode;         // "Testare.dat" beside the program (set by the main window)
extern bool GenerateMode;     // "Generare.dat" beside the program
extern bool TranslationActive;
extern bool TranslationEditMode;
extern QString CurrentLanguage; // "RO" unless the options say otherwise
extern QString ConfigFolder;    // folder prefix of every per-user file
extern int CurrentModule;
extern bool ScriptRecording;
extern bool TouchInputActive;
extern int CurrentUserCode;     // 0 = no user, every right granted
extern QString CurrentUserName;
extern QString CurrentUserGroup;
extern bool DeveloperQaMode;   // developer checking marks are shown
extern bool ForcedCloseAll;    // every form is being closed by force
extern int ApplicationTag;      // the application object's Tag: 999 marks a host that runs without user rights
extern bool NormalRightClick;   // True at start: right clicks run their ordinary features
extern int WorkYear;
extern int WorkMonth;

// Shows the object behind a code for the host application; none in this program.
class IVexlObjectInfoProvider {
public:
    virtual ~IVexlObjectInfoProvider() = default;
    virtual void ShowRecord(qint64 code, const QString &fieldName) = 0;
};
// Set by a host that has an object-information module; none in this program.
extern IVexlObjectInfoProvider *ObjectInfoProvider;

// Installer settings read from DBParams.ini at start.
extern QString DatabaseName;
extern QString PgServerKey;
extern QString PgHost;
extern QString PgPort;

// Shows a plain message box (no framework dialog): the translator's few messages go through it.
// Tests and headless runs replace the sink.
using PlainMessageSink = void (*)(const QString &text);
void ShowPlainMessage(const QString &text);
void SetPlainMessageSink(PlainMessageSink sink);
// The plain message box, then a silent abort (EAbort).
[[noreturn]] void ShowMessageAndAbort(const QString &text);
