// Every hook the program declares is set by the program itself: its start-up and the main window it
// builds after the login. The hooks are read from the program's headers (std::function globals and
// class members, hook tables, hook types, objects a host hands over, and the registering Set...
// routines); each one is in
// the table below with its check, and after the real start-up every one is set, but for those in the
// one list of hooks the program leaves open, each with its reason. A new hook that only a test sets
// fails here, and so does an entry of the list that the program has begun to set.
#include "AskFileName.h"
#include "BrowserFrm.h"
#include "DbUtils.h"
#include "DesignSurface.h"
#include "DesignTool.h"
#include "DocValidation.h"
#include "FormTemplates.h"
#include "FrmChartPrintPreview.h"
#include "FrmMainInstall.h"
#include "FrmSelCol.h"
#include "Globals.h"
#include "InstallerMain.h"
#include "ProcAnaliza.h"
#include "SqlProperty.h"
#include "TestFolders.h"
#include "UserRights.h"
#include "VexlActiveControls.h"
#include "VexlApplication.h"
#include "VexlAutoClose.h"
#include "VexlButtons.h"
#include "VexlDBButtons.h"
#include "VexlDBControls.h"
#include "VexlDBDataView.h"
#include "VexlDBGrid.h"
#include "VexlDBLookup.h"
#include "VexlDBTable.h"
#include "VexlEditorGrid.h"
#include "VexlImageSource.h"
#include "VexlListDlg.h"
#include "VexlMessageForm.h"
#include "VexlMsgHolder.h"
#include "VexlPaletteDialog.h"
#include "VexlPaletteGrid.h"
#include "VexlPictureWnd.h"
#include "VexlSFormExt.h"
#include "VexlSForm.h"
#include "VexlSearchBaseForm.h"
#include "VexlTitleBar.h"
#include "VexlTreeView.h"
#include "VexlVersionWnd.h"
#include "WizardRecordsEditor.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <functional>

namespace {

// VX_SOURCE_DIR must reach this file as a string literal from the build, since QStringLiteral
// accepts nothing else. It is expected without a trailing slash, because programFiles adds the
// separator itself.
QString sourceDir() { return QStringLiteral(VX_SOURCE_DIR); }

// The program's headers and sources (tests and benchmarks aside).
QStringList programFiles(const QStringList &patterns)
{
    // A folder that does not exist adds no paths and raises no error here, so a wrong source
    // directory shows up as an empty list. The size assertions in the tests are what turn that
    // into a failure. A new top-level source folder has to be added to this list, or its hooks and
    // calls are not scanned.
    QStringList out;
    for (const char *dir : {"core", "data", "controls", "windows", "grid", "designer", "installer", "platform", "app"}) {
        QDirIterator it(sourceDir() + QLatin1Char('/') + QLatin1String(dir), patterns, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
    }
    // QDirIterator promises no order, so the paths are sorted. The scans then run the same way on
    // every machine, and the file names gathered in EveryHookRoutineIsCalledByTheProgram are
    // printed in path order.
    out.sort();
    return out;
}

QString readAll(const QString &path)
{
    // A file that cannot be opened reads as empty text, so it counts as declaring and calling
    // nothing rather than stopping the scan.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The hooks the headers declare, as "Header.h:Name".
QSet<QString> declaredHooks()
{
    // Three kinds of declaration are gathered into one set: std::function variables, variables
    // recognised by a type or name suffix, and pointers whose comment mentions a host. Namespace
    // and class are not kept, so members of the same name in one header share a single key.
    // checkKey reduces the table's names to this same form.
    QSet<QString> out;
    // The greedy ".*>" runs to the last closing bracket that still leaves a name and a semicolon,
    // so nested template arguments are skipped whole. The semicolon must follow the name: a
    // declaration with an initialiser, or one that begins with "inline", is not picked up.
    const QRegularExpression function(QStringLiteral("^\\s*(?:extern|static)\\s+std::function<.*>\\s+(\\w+)\\s*;"),
                                      QRegularExpression::MultilineOption);
    // A hook kept in a variable of a hook type or a table of hooks.
    const QRegularExpression typed(QStringLiteral("^\\s*extern\\s+(\\w+)\\s+(\\w+)\\s*;"), QRegularExpression::MultilineOption);
    // An object a host hands over: a pointer global whose comment says that a host sets it.
    const QRegularExpression object(QStringLiteral("^\\s*extern\\s+(?:QPointer<[\\w:]+>|[\\w:]+\\s*\\*)\\s*(\\w+)\\s*;"));
    // The word boundary stands only in front, so "host", "Host's" and "hosts" all match, while
    // "localhost" does not.
    const QRegularExpression host(QStringLiteral("\\bhost"), QRegularExpression::CaseInsensitiveOption);
    for (const QString &path : programFiles({QStringLiteral("*.h")})) {
        const QString text = readAll(path);
        const QString file = QFileInfo(path).fileName();
        QString comment;
        // The pointer globals are read line by line because the comment above decides whether they
        // count. The two other patterns need no context and run over the whole text below.
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            const QString trimmed = line.trimmed();
            if (trimmed.startsWith(QLatin1String("//"))) {
                // Successive comment lines are joined, so the word "host" may stand anywhere in
                // the block above the declaration.
                comment += trimmed;
                continue;
            }
            if (const auto hit = object.match(line); hit.hasMatch()) {
                // The line itself is searched along with the comment, so a remark at its end, or a
                // "host" at the start of a word in the declaration, is enough. A pointer without
                // the word is treated as an ordinary global and left out.
                if (host.match(comment + line).hasMatch())
                    out << file + QLatin1Char(':') + hit.captured(1);
                // Leaving here without clearing the comment lets one comment cover a run of
                // pointer globals: with "// set by the host" above two of them, both are recorded.
                // A further comment directly below such a line is added to the old one.
                continue;
            }
            // Any other line ends the comment's reach, a blank one included. Without this, a
            // "host" mentioned near the top of a header would mark each pointer global further
            // down.
            comment.clear();
        }
        for (auto m = function.globalMatch(text); m.hasNext();)
            out << file + QLatin1Char(':') + m.next().captured(1);
        // This pattern takes a one-word type followed by a name, so std::function and pointer
        // declarations do not match it and are left to the other two. Function declarations fall
        // out as well, since a bracket follows their name instead of the semicolon.
        for (auto m = typed.globalMatch(text); m.hasNext();) {
            const auto hit = m.next();
            const QString type = hit.captured(1), name = hit.captured(2);
            // The suffixes separate hooks from ordinary extern variables. A name such as
            // KMemoHandler passes by its own ending whatever its type is, whereas a plain "extern
            // bool" with neither ending is ignored. A hook that follows none of these endings has
            // to be given one to be seen.
            if (type.endsWith(QLatin1String("Hook")) || type.endsWith(QLatin1String("Fn")) || type.endsWith(QLatin1String("Ops")) ||
                name.endsWith(QLatin1String("Handler")) || name.endsWith(QLatin1String("Hook")))
                out << file + QLatin1Char(':') + name;
        }
    }
    return out;
}

// The routines that register a hook, as their names.
QSet<QString> declaredSetters()
{
    QSet<QString> out;
    // The ending must stand right before the bracket: SetFileDialogHook is taken, but a routine
    // called SetHookName would not be. SetDesktop is spelled out because it has none of the
    // endings. A new kind of registering routine needs its ending added here.
    const QRegularExpression setter(
        QStringLiteral("^\\s*(?:static\\s+)?void\\s+(Set\\w*(?:Hooks?|Handler|Sink|Presenter|Runner|Provider|Factory|Pump|Finder|Clock|Loader)|SetDesktop)\\s*\\("),
        QRegularExpression::MultilineOption);
    for (const QString &path : programFiles({QStringLiteral("*.h")}))
        for (auto m = setter.globalMatch(readAll(path)); m.hasNext();)
            out << m.next().captured(1);
    // The names carry no header, unlike the hooks' keys, and this is why the setters in leftOpen
    // are listed by bare name. Routines of the same name in two headers count as one.
    return out;
}

// The check is a function and not a stored bool, so the table can be built once, before the
// start-up, and still report the state at the moment it is asked. The name points at a string
// literal made by the macros below, so it needs no owner.
struct THook {
    const char *name;
    std::function<bool()> set;
};

// The pieces join into one literal: HOOK("DbUtils.h", EditRefusedHook) is named
// "DbUtils.h:EditRefusedHook". The conversion to bool is true for a std::function that holds a
// target and for a pointer that is not null, so one macro serves both hooks and handed-over
// objects.
#define HOOK(file, expr)                                                                                                           \
    THook { file ":" #expr, [] { return bool(expr); } }
// The class is put behind the member, so MEMBER("FrmSelCol.h", TFrmSelCol, ModalRunner) is named
// "FrmSelCol.h:ModalRunner@TFrmSelCol". The lambda has no object to work on, so the member has to
// be static and accessible from here.
#define MEMBER(file, cls, member)                                                                                                  \
    THook { file ":" #member "@" #cls, [] { return bool(cls::member); } }

// Every declared hook with its check (class members carry their class after "@").
const std::vector<THook> &hookChecks()
{
    // Each entry must name the header that holds the declaration, as the scan compares header and
    // name together. A table of hooks is represented by one of its members: Bind is the one read
    // for ViewEditFormOps.
    static const std::vector<THook> hooks = {
        HOOK("VexlDBDataView.h", ViewEditFormOps.Bind),
        HOOK("DbUtils.h", EditRefusedHook),
        HOOK("DbUtils.h", GetFieldDictionary),
        HOOK("DbUtils.h", GetFieldValueLists),
        HOOK("DbUtils.h", GetDocTypeDictionary),
        HOOK("DbUtils.h", GetDesignAccessModeHook),
        HOOK("DbUtils.h", GetDataConnectionByNumber),
        HOOK("DbUtils.h", AddExtensionHandler),
        HOOK("DbUtils.h", PrepareGridHandler),
        HOOK("DbUtils.h", ColumnCreatedHandler),
        HOOK("DocValidation.h", CfgActionsProvider),
        HOOK("DocValidation.h", DocValidationTypesProvider),
        HOOK("DocValidation.h", ShowTextWindowHook),
        HOOK("VexlDBTable.h", AfterViewRecordEdit),
        HOOK("VexlDBTable.h", NotifyModif),
        HOOK("VexlDBLookup.h", VexlDBLookupHooks::FormUsesMainConnection),
        HOOK("VexlImageSource.h", MainWindowModuleKind),
        HOOK("VexlButtons.h", VexlButtonHooks::RecorderFormLine),
        HOOK("VexlButtons.h", VexlButtonHooks::RecorderAppend),
        HOOK("VexlButtons.h", VexlButtonHooks::ChooseColorOnRightClick),
        HOOK("VexlDBButtons.h", VexlPlaybackHooks::PlaybackPanel),
        HOOK("VexlDBButtons.h", VexlPlaybackHooks::PaintPanelData),
        HOOK("VexlDBButtons.h", VexlPlaybackHooks::ActivatePanelNext),
        HOOK("VexlTreeView.h", VexlTreeHooks::ExecuteTree),
        HOOK("VexlTreeView.h", VexlTreeHooks::FindTreeNext),
        HOOK("VexlActiveControls.h", VexlActiveHooks::AlphaKeysExecute),
        HOOK("VexlActiveControls.h", VexlActiveHooks::FormActivated),
        HOOK("VexlDBControls.h", VexlDBControlHooks::DBAlphaKeysExecute),
        HOOK("VexlPictureWnd.h", PictureScreenSize),
        HOOK("VexlPictureWnd.h", PrintPictureHook),
        HOOK("VexlMsgHolder.h", KMemoHandler),
        HOOK("VexlAutoClose.h", AutoCloseNow),
        HOOK("VexlAutoClose.h", AutoCloseStartWait),
        HOOK("VexlAutoClose.h", AutoCloseRandom),
        MEMBER("WizardRecordsEditor.h", TVexlMemoEditFrm, ModalRunner),
        HOOK("VexlVersionWnd.h", NotificationFetch),
        MEMBER("VexlTitleBar.h", TVexlTitleBar, ChooseColor),
        MEMBER("FrmChartPrintPreview.h", TChartPreview, PageSetupHook),
        HOOK("FormTemplates.h", WizardHooks::MakeAccelPanel),
        HOOK("FormTemplates.h", WizardHooks::ChooseFromList),
        HOOK("FormTemplates.h", WizardHooks::RunRecordsEditor),
        MEMBER("VexlMessageForm.h", TVexlMessageForm, ChooseColor),
        MEMBER("VexlMessageForm.h", TVexlMessageForm, ChooseFont),
        HOOK("VexlSearchBaseForm.h", DetailedEditDoneHandler),
        MEMBER("VexlSearchBaseForm.h", TVexlDBSearchBaseForm, ChooseViewsToTest),
        HOOK("VexlSFormExt.h", NavigatorHandler),
        HOOK("VexlSFormExt.h", ChangeLogHandler),
        MEMBER("BrowserFrm.h", TBrowserFrm, NewWebView),
        MEMBER("VexlDBGrid.h", TVexlDBCustomGrid, LookupButtonHook),
        MEMBER("VexlDBGrid.h", TVexlDBCustomGrid, ChooseColor),
        MEMBER("VexlDBGrid.h", TVexlDBCustomGrid, Beep),
        MEMBER("VexlDBGrid.h", TVexlDBCustomGrid, ColumnSettingsDialog),
        MEMBER("VexlDBGrid.h", TVexlDBCustomGrid, FilterCellEditor),
        MEMBER("VexlSForm.h", TVexlSForm, RunViewColsDesigner),
        MEMBER("FrmSelCol.h", TFrmSelCol, ChooseColor),
        MEMBER("FrmSelCol.h", TFrmSelCol, ModalRunner),
        MEMBER("VexlListDlg.h", TVexlListDialogFrm, SearchKeyboard),
        MEMBER("VexlListDlg.h", TVexlListDlg, ModalRunner),
        HOOK("DesignSurface.h", DesignSurfaceModalHook),
        HOOK("DesignSurface.h", DesignInspectorFactory),
        HOOK("VexlEditorGrid.h", EditorGridFactory),
        HOOK("VexlPaletteGrid.h", PaletteGridFactory),
        HOOK("DesignTool.h", DesignLookupClickHandler),
        HOOK("DesignTool.h", DesignLookupComebackHandler),
        HOOK("VexlApplication.h", ApplicationExceptionEvent),
        // Objects a host hands over.
        HOOK("Globals.h", ObjectInfoProvider),
        HOOK("DbUtils.h", ConfigConnection),
        HOOK("ProcAnaliza.h", ProcProfiler),
        HOOK("SqlProperty.h", PendingAuditRows),
        HOOK("UserRights.h", RightsModuleLabel),
        HOOK("UserRights.h", RightsOptionLabel),
        HOOK("VexlSearchBaseForm.h", CurrentMenuAction),
    };
    return hooks;
}

// The hooks the program leaves open, each with the reason. Keys as in the checks above; setters by name.
const QMap<QString, const char *> &leftOpen()
{
    // An entry is a firm expectation: the tests fail if a hook listed here turns out to be set, or
    // a routine listed here is called. Keys must equal what listKey returns, without the namespace
    // but with the class, as in "FormTemplates.h:RunRecordsEditor" and
    // "FrmSelCol.h:ModalRunner@TFrmSelCol". The reason is printed when a listed hook is found set.
    static const QMap<QString, const char *> list = {
        // Left to a host application: while unset the feature behind it stays off.
        {"DbUtils.h:GetFieldDictionary", "the field dictionary of a host application"},
        {"DbUtils.h:GetFieldValueLists", "the value lists of a host's field dictionary"},
        {"DbUtils.h:GetDocTypeDictionary", "the document types of a host application"},
        {"DbUtils.h:GetDesignAccessModeHook", "a host's design access mode; unset: 0"},
        {"DbUtils.h:GetDataConnectionByNumber", "a host's data connections by number"},
        {"DbUtils.h:AddExtensionHandler", "a host's document extensions in the form designer"},
        {"DbUtils.h:PrepareGridHandler", "a host's step before the form designer builds a grid"},
        {"DbUtils.h:ColumnCreatedHandler", "a host's step after the form designer set up a column"},
        {"DocValidation.h:CfgActionsProvider", "a host's table of validation actions"},
        {"DocValidation.h:DocValidationTypesProvider", "a host's table of validation types"},
        {"VexlDBTable.h:AfterViewRecordEdit", "a host's step after a record was edited through a view"},
        {"VexlMsgHolder.h:KMemoHandler", "a host's handler of a double click in the trace window's constants"},
        {"VexlSearchBaseForm.h:DetailedEditDoneHandler", "a host's step after the edit form of a detailed view closed"},
        {"VexlSFormExt.h:NavigatorHandler", "a host's navigator of a view"},
        {"VexlSFormExt.h:ChangeLogHandler", "a host's change log of a record"},
        {"VexlDBGrid.h:LookupButtonHook@TVexlDBCustomGrid", "a host that hears of every lookup button pressed in a grid"},
        {"DesignTool.h:DesignLookupClickHandler", "a host's click handler of designed lookups"},
        {"DesignTool.h:DesignLookupComebackHandler", "a host's handler of designed lookups coming back"},
        {"SetOutsideTraceSink", "a host's outside trace sink"},
        {"SetDesignSqlCursorHook", "a host's rows of a document's SQL action; unset: the master table's own"},
        {"Globals.h:ObjectInfoProvider", "the host's object-information module, shown on a lookup's right click"},
        {"DbUtils.h:ConfigConnection", "a host's configuration connection for uploads given no connection"},
        {"ProcAnaliza.h:ProcProfiler", "a host's routine profiler; unset: nothing is timed"},
        {"SqlProperty.h:PendingAuditRows", "the change-audit rows a host collects; unset: nothing is written"},
        {"UserRights.h:RightsModuleLabel", "a host window's status label of the module being checked"},
        {"UserRights.h:RightsOptionLabel", "a host window's status label of the option being checked"},
        {"VexlSearchBaseForm.h:CurrentMenuAction", "a host's command that opened the next form"},
        // Stand-ins for unattended runs: unset, the program does its own (the modal loop, the dialog,
        // the screen, the printer, the page reader, the default alias and message box).
        {"WizardRecordsEditor.h:ModalRunner@TVexlMemoEditFrm", "unset: the editor's own modal loop"},
        {"FrmSelCol.h:ModalRunner@TFrmSelCol", "unset: the dialog's own modal loop"},
        {"VexlListDlg.h:ModalRunner@TVexlListDlg", "unset: the list window's own modal loop"},
        {"FrmChartPrintPreview.h:PageSetupHook@TChartPreview", "unset: the platform's page set-up dialog"},
        {"DesignSurface.h:DesignSurfaceModalHook", "unset: the design surface's own modal loop"},
        {"FormTemplates.h:RunRecordsEditor", "unset: the records editor window"},
        {"VexlVersionWnd.h:NotificationFetch", "unset: the program's HTTPS client"},
        {"VexlPictureWnd.h:PictureScreenSize", "unset: the primary screen's available size"},
        {"VexlPictureWnd.h:PrintPictureHook", "unset: the platform's print dialog"},
        {"SetMessageDialogHandler", "unset: the central message dialog itself"},
        {"SetTranslationDialogRunner", "unset: the translation dialogs' own modal loop"},
        {"SetInputFormRunner", "unset: the input dialogs' own modal loop"},
        {"SetFileDialogHook", "unset: the desktop's file dialog"},
        {"SetPlainMessageSink", "unset: the platform's message box"},
        {"SetNamedPropertyMissHandler", "unset: a warning"},
        {"SetRecorderAliasHook", "unset: the alias path of the form's windows"},
        {"SetDriverFactory", "unset: the server's own client library"},
        {"SetProgressPump", "unset: the progress window processes pending events itself"},
        {"SetParserAgentFinder", "unset: the parser agent's own local socket"},
        {"SetBubbleClock", "unset: the bubble's own window timer"},
        // Set by the program's main with the later-loaded module (checked by the start-up tests).
        {"BrowserFrm.h:NewWebView@TBrowserFrm", "set by InstallWebView in the program's main, with the later module"},
    };
    return list;
}

QString checkKey(const THook &h)
{
    // "File.h:Ns::Name" and "File.h:Name@Class" name the declaration "File.h:Name" of the scan.
    QString key = QString::fromLatin1(h.name);
    // The first colon is the one the macro put after the header name. Any "::" comes later, so a
    // namespace cannot be mistaken for the separator.
    const int colon = key.indexOf(QLatin1Char(':'));
    QString rest = key.mid(colon + 1);
    const int at = rest.indexOf(QLatin1Char('@'));
    QString name = at < 0 ? rest : rest.left(at);
    // The last "::" is used, so nested scopes drop away together:
    // "VexlTreeView.h:VexlTreeHooks::ExecuteTree" becomes "VexlTreeView.h:ExecuteTree".
    if (const int ns = name.lastIndexOf(QLatin1String("::")); ns >= 0)
        name = name.mid(ns + 2);
    // The dot is looked for in the name alone, since the header has one of its own.
    // "VexlDBDataView.h:ViewEditFormOps.Bind" is cut to "VexlDBDataView.h:ViewEditFormOps", the
    // variable that the header declares.
    if (const int dot = name.indexOf(QLatin1Char('.')); dot >= 0)
        name = name.left(dot);
    return key.left(colon + 1) + name;
}

// This takes the same steps as checkKey but puts the class back at the end, because leftOpen tells
// members apart by class while the header scan cannot. A change to how names are cut has to be
// made in both functions, or the table and the list stop agreeing.
QString listKey(const THook &h)
{
    QString key = QString::fromLatin1(h.name);
    const int colon = key.indexOf(QLatin1Char(':'));
    QString rest = key.mid(colon + 1);
    const int at = rest.indexOf(QLatin1Char('@'));
    QString name = at < 0 ? rest : rest.left(at);
    if (const int ns = name.lastIndexOf(QLatin1String("::")); ns >= 0)
        name = name.mid(ns + 2);
    if (const int dot = name.indexOf(QLatin1Char('.')); dot >= 0)
        name = name.left(dot);
    // The part taken from the "@" onwards includes that sign, so a member's key comes out as the
    // macro wrote it. A hook outside a class gets nothing added.
    return key.left(colon + 1) + name + (at < 0 ? QString() : rest.mid(at));
}

// The fixture adds nothing to ProgramFolderTest; it gives the tests below their common suite name.
class HookTable : public ProgramFolderTest {};

} // namespace

TEST_F(HookTable, EveryDeclaredHookIsInTheTable)
{
    // Table and headers are compared in both directions, then the left-open list is compared with
    // the table. Nothing is started here, so this test depends on the source text and not on the
    // state of the hooks.
    QSet<QString> checked;
    for (const THook &h : hookChecks())
        checked << checkKey(h);
    const QSet<QString> declared = declaredHooks();
    // With a wrong source directory the first loop would have nothing to look at and the second
    // would complain about every entry. Stopping here reports the real cause once.
    ASSERT_GT(declared.size(), 60); // the scan finds the program's hooks
    for (const QString &d : declared)
        EXPECT_TRUE(checked.contains(d)) << "a declared hook without a check here: " << d.toStdString();
    // A hook whose symbol is gone would already keep the table from compiling. What this catches
    // is a declaration that the scan no longer recognises under that key: moved to another header,
    // given an initialiser, or a pointer whose comment lost the word "host".
    for (const QString &c : checked)
        EXPECT_TRUE(declared.contains(c)) << "a check of a hook that is no longer declared: " << c.toStdString();
    QSet<QString> keys;
    for (const THook &h : hookChecks())
        keys << listKey(h);
    // Keys that begin with "Set" are registering routines, which have no entry in hookChecks;
    // EveryHookRoutineIsCalledByTheProgram uses those. The remaining keys begin with a header
    // name.
    for (auto it = leftOpen().begin(); it != leftOpen().end(); ++it)
        if (!it.key().startsWith(QLatin1String("Set"))) {
            EXPECT_TRUE(keys.contains(it.key())) << "a hook left open that is not declared: " << it.key().toStdString();
        }
}

TEST_F(HookTable, TheRealStartUpSetsEveryHookButThoseLeftOpen)
{
    // The flag is raised before the start-up so that the whole of it runs with the flag set. It is
    // a global, so the last line of the test lowers it again for whatever runs later in the same
    // process.
    GuiApplication = true;
    InstallerStartUp();
    {
        // The main window that the login builds sets its own.
        TFrmMainInstall window;
        // The checks run while the window is alive, so hooks it sets in its constructor are
        // counted. They use EXPECT because a fatal assertion would leave the function and skip the
        // shut-down below; it also reports all wrong hooks in one run. Hooks are process-wide, so
        // one that an earlier test left set is seen as set here.
        for (const THook &h : hookChecks()) {
            const QString key = listKey(h);
            if (leftOpen().contains(key))
                EXPECT_FALSE(h.set()) << key.toStdString() << " is set now: take it off the list (" << leftOpen().value(key) << ")";
            else
                EXPECT_TRUE(h.set()) << key.toStdString() << " is not set by the program's start-up";
        }
    }
    // The block above has ended, so the window is already destroyed when the connection is cleared
    // and the shut-down runs. Keep that order when adding steps: nothing after the brace may rely
    // on the window.
    InstallConnection = nullptr;
    InstallerShutDown();
    GuiApplication = false;
}

// A registering routine is called by the program itself (its start-up and Install routines), unless
// it is left open.
TEST_F(HookTable, EveryHookRoutineIsCalledByTheProgram)
{
    QString program;
    // Maps a routine to the source files that call it. An entry comes into being only on a match,
    // so the later contains() test means "called at least once".
    QMap<QString, QString> callers;
    const QSet<QString> setters = declaredSetters();
    ASSERT_GT(setters.size(), 20);
    // Only .cpp files are searched, so a call written inline in a header does not count as a
    // registration.
    for (const QString &path : programFiles({QStringLiteral("*.cpp")})) {
        const QString text = readAll(path);
        // The call pattern is textual. It refuses a longer name that merely ends in this one, and
        // empty brackets, so a call must pass something; passing nullptr counts like any other
        // argument. Text in comments is searched too.
        for (const QString &s : setters) {
            // A call, not the definition: the name follows neither "void " nor a return type.
            const QRegularExpression call(QStringLiteral("(?<!void )(?<!\\w)") + s + QStringLiteral("\\s*\\((?!\\s*\\))"));
            // A member's definition, "void TSome::SetXHook(", has "::" before the name and would
            // pass as a call, as would one with extra spaces after "void". These are cut out
            // first. One level of qualification is covered.
            const QRegularExpression definition(QStringLiteral("\\bvoid\\s+(?:\\w+::)?") + s + QStringLiteral("\\s*\\("));
            QString stripped = text;
            // The removal works on a copy, because the untouched text is needed again for the next
            // routine.
            stripped.remove(definition);
            if (call.match(stripped).hasMatch())
                callers[s] += QFileInfo(path).fileName() + QLatin1Char(' ');
        }
    }
    // The list is applied both ways here as well: a routine left open must have no caller, and any
    // other must have at least one. The callers' file names in the message show where a listed
    // routine began to be used.
    for (const QString &s : setters) {
        if (leftOpen().contains(s))
            EXPECT_FALSE(callers.contains(s)) << s.toStdString() << " is called by " << callers.value(s).toStdString()
                                              << ": take it off the list";
        else
            EXPECT_TRUE(callers.contains(s)) << s.toStdString() << " is declared but the program never registers it";
    }
}
