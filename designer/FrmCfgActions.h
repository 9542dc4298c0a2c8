#pragma once
// The actions of a data-entry form: SQL statements kept on the server per document type, which the
// data layer runs to warn, validate, show a query or import rows. While the form is designed they
// live in the session's work table TMP_CFGACTIONS (filled by PKG_CFGTABLES.GET_CFGACTIONS, sent back by
// PKG_CFGTABLES.POST_CFGACTIONS); TFormActions loads, edits and saves them, TCfgActionsPage is the page
// of the object inspector that shows and edits them (they are saved with the design).
#include "ColorNumbers.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;
class TVexlDBColumn;
class TVexlDBDataSource;
class TVexlDBGrid;
class TVexlDBMasterTable;
class TVexlDBSQLTable;
class TVexlField;
class TVexlGlassButton;
class TVexlPanel;
class TVexlSQLConnection;

// Columns of the work table read by position (the engine, kind, SQL, ID and message positions are the
// data layer's, DocValidation.h).
enum TCfgActionColumn { cfaKey = 0, cfaTipDoc = 1 };
enum TCfgActionKind { cakAtentionare = 1, cakValidare = 2, cakInterogare = 3, cakImport = 4 };

// The message panel of a row without a kind.
constexpr TColor ActionsNoKindColor = 11711154;

// The extension editor, whose actions its own Tag keys and which fills the work table itself.
bool IsExtensionEditor(const QWidget *form);
// The document type keying a form's actions: the form's Tag for the extension editor or a Tag of 1000
// and above; 900 for "TVPosXFrm"; the TipDocDS of the navigator's source; else 0 (no actions).
int FormActionsDocType(const QWidget *form, const TVexlDBDataSource *navigatorSource);
// The colour of a kind's rows and panels.
TColor ActionKindColor(int kind);
// The template put into an empty SQL text; empty for combinations that have none.
QString ActionSqlTemplate(int engine, int kind);
// The message label of a kind and the "SQL" panel's caption of an engine.
QString ActionMessageCaption(int kind);
QString ActionEngineCaption(int engine);
// The SQL text as it is saved: trimmed at both ends, byte-order marks removed.
QString CleanActionSql(const QString &text);
// The editor of the action's SQL text (the one place that decides which editor it is): the SQL memo
// with its colouring and, on Ctrl+Space, the list of the words below.
QPlainTextEdit *CreateActionSqlEditor(QWidget *parent);
const QStringList &ActionSqlWords();
// The data source of a navigator bar ("DataSource" property), nullptr when none.
TVexlDBDataSource *NavigatorDataSource(const QObject *navigator);

class TFormActions : public QObject {
    Q_OBJECT
public:
    explicit TFormActions(QObject *owner = nullptr);
    ~TFormActions() override;

    int TipDoc = 0;
    int IndexAction = 0; // the last key handed to a new row (-1, -2, ...)
    bool IsEditorExtensii = false;
    // The connection of the actions; the main connection when none is set.
    TVexlSQLConnection *Connection = nullptr;
    QPointer<TVexlDBDataSource> NavigatorSource;
    TVexlDBSQLTable *TblActions = nullptr;
    TVexlDBDataSource *DSActions = nullptr;
    // The page's reaction to a new current row or a changed row.
    std::function<void()> OnCurrentChanged;
    // The page puts its current column back on "Actiune" after an add.
    std::function<void()> OnRowAdded;

    // At the surface's show: decides the type and, but for the extension editor, fills the work table
    // for it; then opens "SELECT * FROM TMP_CFGACTIONS".
    void Show(QWidget *form, TVexlDBDataSource *navigatorSource);
    // Sends the rows to the server and reads them again; nothing for the extension editor or type 0.
    // A failure passes on and stops the design's save.
    void Save();

    void AddAction();
    void DeleteAction();
    // Puts the template of the row's engine and kind into an empty SQL text; True when it did.
    bool FillTemplate();
    // Runs the current row's statement through the navigator's master table.
    void TestSql();
    TVexlDBMasterTable *NavigatorMaster() const;
    // The current row's engine and kind (0 without a row).
    int CurrentEngine() const;
    int CurrentKind() const;

private:
    TVexlSQLConnection *connection() const;
    void fillWorkTable();
    void openActions();
    void newRecord();
    void dataChange(TVexlField *field);
    TVexlField *field(int position) const;
};

// The page of the form's actions: grid, message, SQL, test and documentation. The object inspector
// hosts it on its "Actiuni asociate" page; the rows go to the server with the design's save.
class TCfgActionsPage : public QWidget {
    Q_OBJECT
public:
    explicit TCfgActionsPage(TFormActions *actions, QWidget *parent = nullptr);
    ~TCfgActionsPage() override;

    TFormActions *Actions() const { return m_actions; }

    TVexlDBGrid *GAct = nullptr;
    TVexlGlassButton *btAddA = nullptr;
    TVexlGlassButton *BDelA = nullptr;
    TVexlPanel *PMesaj = nullptr;
    QLabel *LMesaj = nullptr;
    QPlainTextEdit *MMesaj = nullptr;
    TVexlPanel *LSQL = nullptr;
    TVexlGlassButton *BTestSQL = nullptr;
    QPlainTextEdit *MemoS = nullptr;
    TVexlGlassButton *BDocumentatieActiuni = nullptr;

    // The current row's display: panel colours, captions and the memos.
    void RefreshCurrent();
    // Writes the SQL editor's text into the current row (the editors are not bound to the fields).
    void StoreSqlText();
    // Opens the documentation address of Defaults.Ini [DESIGNER] DocActiuni (web addresses only).
    void OpenDocumentation();
    // Whether w is one of the page's two text editors (the SQL and the message): the inspector leaves
    // their keys to them.
    bool IsTextEditor(const QWidget *w) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutControls();
    void fitColumns();
    TVexlField *sqlField() const;
    TVexlField *messageField() const;
    // The current row's SQL and message into their editors, and an editor's text into the row.
    void showTexts();
    void showText(QPlainTextEdit *editor, TVexlField *f);
    void storeText(QPlainTextEdit *editor, TVexlField *f);
    void paintPanels(TColor color);
    QPointer<TFormActions> m_actions;
    bool m_syncing = false; // the editor and the row are being matched
};
