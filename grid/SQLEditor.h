#pragma once
// SQL completion for one memo: the tables of the administration schema, the columns of a table or an
// alias, or a default list of words, offered at the caret on Ctrl+Space. The aliases of the memo's
// SQL are learnt while the user types and by a scan of the whole text after a paste. A self-contained
// widget set: any form can put a TSQLMemo on a field and hang a TSQLEditor on it.
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <QSyntaxHighlighter>

#include <functional>

class QListWidget;
class TVexlDataSet;

// Process-wide: completion is off for every SQL memo (the designer's check box).
extern bool AutocompleteDisabled;

// Keywords, quoted texts, comments and numbers of SQL in their colours.
class TSQLHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit TSQLHighlighter(QTextDocument *document);
    static bool IsKeyword(const QString &word);

protected:
    void highlightBlock(const QString &text) override;
};

// The completion list: the owner's default entries (InsertList) and what it shows now (ItemList), in
// a popup under the caret. Ctrl+Space asks OnExecute to fill it first.
class TSQLCompletionProposal : public QObject {
    Q_OBJECT
public:
    explicit TSQLCompletionProposal(QObject *owner = nullptr);
    ~TSQLCompletionProposal() override;

    QStringList InsertList;
    QStringList ItemList;
    std::function<void()> OnExecute;

    void AddEditor(QPlainTextEdit *memo);
    void RemoveEditor(QPlainTextEdit *memo);
    bool HasEditor(QPlainTextEdit *memo) const { return m_editors.contains(memo); }
    // Fills the list for the memo and shows it at the caret.
    void Execute(QPlainTextEdit *memo);
    // The chosen entry replaces the part of the word typed after the last separator.
    void Choose(const QString &entry);
    QListWidget *Popup() const { return m_popup; }
    QPlainTextEdit *CurrentEditor() const { return m_current; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QPointer<QPlainTextEdit>> m_editors;
    QPointer<QPlainTextEdit> m_current;
    QListWidget *m_popup = nullptr;
};

// The memo of an SQL text: plain text, its own highlighter, a fixed-pitch font.
class TSQLMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TSQLMemo(QWidget *parent = nullptr);
    TSQLHighlighter *Highlighter() const { return m_highlighter; }

private:
    TSQLHighlighter *m_highlighter;
};

class TSQLEditor : public QObject {
    Q_OBJECT
public:
    // Loads the table list from MainConnection when there is one; "?" as the temporary table's name
    // means none, otherwise "Lista" stands for it.
    TSQLEditor(QPlainTextEdit *memo, const QString &tmpTableName, TVexlDataSet *table, TSQLCompletionProposal *list,
               QObject *owner = nullptr);
    ~TSQLEditor() override;

    int LastList = -1; // -1 not filled, 0 tables, 1 columns, 2 default list
    std::function<void()> OnCheckAliases;
    QPlainTextEdit *MemoS;
    QPointer<TSQLCompletionProposal> SynCompletionProposal; // may go before the editor (siblings on one form)
    QString TmpTableName;
    TVexlDataSet *Table;
    QString SQLField;
    bool AfterInsert = false;
    QStringList Alias; // name=value: a table name, or "Local" and the query's columns each ended by ","
    QStringList Tbls;  // upper case

    // The whole-text scan.
    virtual void CheckAliases();
    // The alias rules run at every space and "," of a text, adding to Alias.
    void ScanText(QString text);
    // The single place where a query text may be adapted before it is described.
    virtual QString FillOwner(const QString &sql) { return sql; }

    // Fills the completion list for the text before the caret.
    void SynCompletionProposalExecute();
    // The alias rules for a text that ends at a word boundary (a space or a ",").
    void ParseAlias(const QString &text);
    bool InTbls(const QString &name) const;
    // The value of an alias ("" when none); names compare without letter case.
    QString AliasValue(const QString &name) const;

    // The column names of a query, described without running it; empty on failure.
    virtual QStringList QueryColumns(const QString &sql);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadTables();
    void runForAlias(const QString &alias, const QString &query);
    void onTextChanged();
};

// The designer's editor: the whole-text scan is its owner's handler.
class TSQLEditorX : public TSQLEditor {
    Q_OBJECT
public:
    using TSQLEditor::TSQLEditor;
    void CheckAliases() override
    {
        if (OnCheckAliases)
            OnCheckAliases();
    }
};
