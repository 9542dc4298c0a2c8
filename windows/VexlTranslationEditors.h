#pragma once
// The translators' editors. While translations are edited a right click on a control opens an
// editor for its texts: a dialog for one property (TFrmVexlTrad), a list of every text of a form or
// text module (TVexlTradTextFrm), or the titles and pick lists of a data grid (TFrmTradGrid). Each shows
// the Romanian source beside the translation, can fill translations from the lexicon, writes the
// language's translation store and feeds changed pairs into the local lexicon. A store that cannot be
// read is never written over: the writer refuses and the editor says so.
#include "VexlEditForm.h"

#include <QPointer>
#include <QVector>
#include <functional>

class QLabel;
class QPlainTextEdit;
class IVexlEditorGrid;
class TVexlDataSource;
class TVexlMemTable;
class TVexlGlassButton;
class TVexlLexicon;
class TVexlPanel;

// Registers the editors behind EditControlTranslation (ControlHelpers.h). The windows layer's
// start-up calls it once.
void InstallTranslationEditors();

// Shows an editor modally and returns its result; tests replace the runner (nullptr restores exec()).
using TranslationDialogRunner = std::function<int(QDialog *dialog)>;
void SetTranslationDialogRunner(TranslationDialogRunner runner);
int ExecTranslationDialog(QDialog *dialog);

// What the editors need of a data grid (the grid implements it).
class IVexlGridTranslation {
public:
    virtual ~IVexlGridTranslation() = default;
    virtual int ColumnCount() const = 0;
    virtual QString ColumnFieldName(int column) const = 0;
    virtual bool ColumnIsSelector(int column) const = 0;
    virtual int ColumnWidth(int column) const = 0;
    virtual QString ColumnTitleCaption(int column) const = 0;
    virtual void SetColumnTitleCaption(int column, const QString &caption) = 0;
    // The title shows a button instead of plain text.
    virtual bool ColumnTitleButtonActive(int column) const = 0;
    virtual QString ColumnTitleButtonCaption(int column) const = 0;
    virtual void SetColumnTitleButtonCaption(int column, const QString &caption) = 0;
    // The pick list as one text, one item a line (empty: none).
    virtual QString ColumnPickList(int column) const = 0;
    virtual void SetColumnPickList(int column, const QString &items) = 0;
};

// A search form names its store after its view's data module (the search form implements it). In
// that store the form reads its caption and its grid's column titles under the view's name.
class IVexlSearchFormStore {
public:
    virtual ~IVexlSearchFormStore() = default;
    virtual QString ViewModuleName() const = 0;
    virtual QString ViewTextsName() const = 0;
};

// The form whose store holds a component's texts: the nearest window above it.
QWidget *TranslationOwnerForm(const QObject *component);
// The store name of a form: its view module's name for a search form, else its own name.
QString TranslationStoreName(const QObject *form);
// The key of a form's caption and the first part of its grids' title keys: the view's name for a
// search form, else the form's or the grid's own name.
QString TranslationCaptionKey(const QObject *form);
QString GridTitleKeyName(const QObject *grid);

// The right-click entry (registered as the hook of EditControlTranslation).
void EditControlTranslationImpl(QObject *control);
// Edits one property (1 Caption, 2 Hint, 3 Text) of a component; returns whether the dialog answered OK.
// newText is text unless the user changed it.
bool EditPropertyTranslation(QObject *component, int prop, const QString &text, QString &newText,
                             const QString &itemKey, bool store);

// Loads the lexicon of the current language from Multilang/RO and calls proc with it; False (and a
// message) when the lexicon is missing or unreadable, or when proc is not set.
using TLexiconProc = std::function<void(QObject *form, const TVexlLexicon &lexicon)>;
bool RunWithLexicon(const TLexiconProc &proc, QObject *form);
// Rebuilds the lexicon of the current language from every store (asks first); nothing in "RO".
// False when nothing was saved.
bool GenerateLexicon();
// The lexicon pair of a pick list: the translation, or the Romanian text when its lines do not keep
// the same codes before "==".
QString PickListLexiconText(const QString &source, const QString &translation);
// Texts that never enter the lexicon.
bool IsLexiconSkippedText(const QString &text);

// The editor of one property.
class TFrmVexlTrad : public TVexlDBEditForm {
    Q_OBJECT
public:
    explicit TFrmVexlTrad(QWidget *owner = nullptr);
    QLabel *PName = nullptr;
    TVexlPanel *P1 = nullptr;
    QPlainTextEdit *Memo = nullptr;
    QPlainTextEdit *MemoT = nullptr;
    TVexlGlassButton *BOk = nullptr;
    TVexlGlassButton *BCancel = nullptr;
    TVexlGlassButton *BTrad = nullptr;
    void BTradClick();

protected:
    void DoShow() override;
};

// One row of the texts list.
struct TTradTextRow {
    QString Name;
    QPointer<QObject> Obj;
    QString Text;
    QString Trad;
    int Type = 1;
    QString TextOrig;
    QString TradOrig;
};

// The list editor of every text of a form or text module.
class TVexlTradTextFrm : public TVexlDBEditForm {
    Q_OBJECT
public:
    explicit TVexlTradTextFrm(QWidget *owner = nullptr);
    ~TVexlTradTextFrm() override;

    // A new list editor for the names; returns its modal result and gives back the two names.
    static int Execute(bool before, QString &aFPath, QString &aFName);
    QString FPath, FNAme;
    bool Modificat = false;

    QPointer<QObject> FormOwner;
    QString FormaName;
    QVector<TTradTextRow> CD;

    // CD as the grid shows it: Name, Obj (the row's place in CD), Text, Trad, Type.
    TVexlMemTable *CDTable = nullptr;
    TVexlDataSource *DSCD = nullptr;
    QWidget *Grid = nullptr; // the framework's data grid on DSCD
    IVexlEditorGrid *EditGrid() const;
    QPlainTextEdit *Memo = nullptr;
    QPlainTextEdit *MemoT = nullptr;
    QLabel *PickLabel = nullptr;
    QLabel *PName = nullptr;
    TVexlPanel *P1 = nullptr, *P2 = nullptr, *PFenta = nullptr;
    TVexlGlassButton *BOk = nullptr;
    TVexlGlassButton *BTrad = nullptr;
    TVexlGlassButton *BGenLex = nullptr;

    // Fills CD from the owner (what showing the editor does).
    void BuildList();
    // The grid's edit button on a row: another editor for grids and text modules, else the translation memo.
    void GridEditButtonClick(int row);
    void BTradClick();
    // What closing with OK writes; False when the store could not be written.
    bool SaveTranslations();
    int CurrentRow() const;
    void SetCurrentRow(int row);

    // Closing with OK saves first; a store that cannot be written keeps the editor open.
    void done(int result) override;

protected:
    void DoShow() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void addRow(const QString &name, QObject *obj, int type, const QString &text);
    void showRows();
    void rowChanged();
    bool m_built = false;
    bool m_filling = false;
};

// The editor of a data grid's titles and pick lists.
class TFrmTradGrid : public TVexlDBEditForm {
    Q_OBJECT
public:
    explicit TFrmTradGrid(QWidget *owner = nullptr);
    ~TFrmTradGrid() override;
    // Shows nothing: returns its argument.
    static int Execute(int value) { return value; }

    QPointer<QObject> GridOrig;
    QString GridOrigName;
    QString FormaName;
    int LastField = -1;
    // CD: row 0 Romanian titles, row 1 translated titles. CDP: 0 Romanian pick lists, 1 translated,
    // 2 translated titles as loaded, 3 translated pick lists as loaded. One column per grid column.
    QStringList CDColumns;
    QVector<QStringList> CD;
    QVector<QStringList> CDP;

    // CD as the grid shows it: the two rows, one text field per grid column.
    TVexlMemTable *CDTable = nullptr;
    TVexlDataSource *DSCD = nullptr;
    QWidget *Grid = nullptr; // the framework's data grid on DSCD
    IVexlEditorGrid *EditGrid() const;
    QPlainTextEdit *Memo = nullptr;
    QPlainTextEdit *MemoT = nullptr;
    TVexlGlassButton *BOk = nullptr;
    TVexlGlassButton *BTrad = nullptr;
    TVexlGlassButton *BGenLex = nullptr;

    // Builds the tables and loads both rows (what showing the editor does).
    void BuildTables();
    void SelectCell(int row, int column);
    void MemoTExit();
    void BTradClick();
    bool SaveTranslations();

    void done(int result) override;

protected:
    void DoShow() override;

private:
    IVexlGridTranslation *grid() const;
    bool skipped(int column) const;
    void loadRow(int row, const QString &language);
    // The grid's row shows CD's again.
    void showRow(int row);
    QString m_titleKeyName; // the first part of the title keys
    bool m_built = false;
    bool m_filling = false;
};
