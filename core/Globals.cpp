#include "Globals.h"

#include "Desktop.h"
#include "VexlException.h"

#include <QtGlobal>

TFormatSettings FormatSettings;

bool GuiApplication = false;
bool PostgresMode = false;
bool TestMode = false;
bool GenerateMode = false;
bool TranslationActive = false;
bool TranslationEditMode = false;
QString CurrentLanguage = QStringLiteral("RO");
QString ConfigFolder;
int CurrentModule = 0;
bool ScriptRecording = false;
bool TouchInputActive = false;
int CurrentUserCode = 0;
QString CurrentUserName;
QString CurrentUserGroup;
bool DeveloperQaMode = false;
bool ForcedCloseAll = false;
IVexlObjectInfoProvider *ObjectInfoProvider = nullptr;
int ApplicationTag = 0;
bool NormalRightClick = true;
int WorkYear = 0;
int WorkMonth = 0;

QString DatabaseName = QStringLiteral("VEXLDB2");
QString PgServerKey;
QString PgHost;
QString PgPort;

namespace {
PlainMessageSink g_plainSink = nullptr;
}

void SetPlainMessageSink(PlainMessageSink sink)
{
    g_plainSink = sink;
}

void ShowPlainMessage(const QString &text)
{
    if (g_plainSink) {
        g_plainSink(text);
        return;
    }
    if (GuiApplication && Desktop().PlainMessage) {
        Desktop().PlainMessage(text);
        return;
    }
    qWarning("%s", qUtf8Printable(text));
}

void ShowMessageAndAbort(const QString &text)
{
    ShowPlainMessage(text);
    throw EAbort();
}
