#pragma once
// Translations: one store per form or text module (rows Obj, Prop, Trad; Prop 1 caption, 2 hint,
// 3 text or item list) in <program>/Multilang/<language>/<name>.FDS, and a lexicon per language
// (Key = LexiconKey of a Romanian text, Text = its translation). The "RO" folder holds the source
// stores and the lexicons Lexicon_<LANG>.FDS; a translator's local lexicon LexiconLocal_<LANG>.FDS
// lies in Multilang itself. Store keys keep their case.
#include "LayoutStore.h"

#include <QMap>
#include <QPair>
#include <QString>

class TextModule;

// Folders of the translation files (existing folders are matched without regard to case).
QString MultilangFolder();
QString MultilangLanguageFolder(const QString &language);

// The lexicon's key of a text: without the 24 punctuation and blank characters, upper-cased;
// empty for a text that begins with "SHOWRECORDCODEFIELD=".
QString LexiconKey(const QString &text);

// Rows of a translation store, (Obj, Prop) -> Trad.
using TranslationRows = QMap<QPair<QString, int>, QString>;

// The writer of a translation store: loads the existing file, takes rows, saves with exact widths.
class TVexlXMLControlWriterT : public TVexlFileWriter {
public:
    void SetFileName(const QString &fileName) override;
    // Ignores empty values, "...", "=", "%", "-" and integers.
    void WriteProperty(const QString &key, int prop, const QString &value) override;
    void WriteProperty(const QString &key, QObject *obj, const QString &prop) override;                  // nothing
    void WriteProperty(const QString &key, const QString &prop, const QString &value) override;          // nothing
    // Saves the rows; raises VexlException when the file cannot be written (or could not be read).
    void Flush() override;

    const TranslationRows &rows() const { return FOutput; }
    int tdKeyLen = 0; // longest Obj since the table was built
    int tdValLen = 0; // longest Trad since the table was built

private:
    void open();
    TranslationRows FOutput;
    QString m_blockedReason;
};

// The reader of a translation store.
class TVexlXMLControlReaderT : public TVexlFileReader {
public:
    ~TVexlXMLControlReaderT() override;
    // A damaged store is set aside and reads as missing; one that cannot be read raises VexlException.
    void SetFileName(const QString &fileName) override;
    // The stored translation of (key, prop), else value.
    QString ReadValue(const QString &key, int prop, const QString &value) override;
    void ReadProperty(const QString &key, QObject *obj, const QString &prop) override;    // nothing
    void ReadProperty(const QString &key, const QString &prop, QString &value) override; // nothing

    bool IsOpen() const { return m_open; }

private:
    TranslationRows FInput;
    bool m_open = false;
};

class TVexlPersistenceTrad {
public:
    static QString GetPersistencePath();
    // <program>/Multilang/<CurrentLanguage>/<name>, ".FDS" added when the name lacks it. The shared
    // reader and writer stay: their users release them right after use.
    static void SetPersistencePath(const QString &fileName);
    static IVexlWriter *GetWriter();
    static IVexlReader *GetReader();
    static void ReleaseWriter();
    static void ReleaseReader();
    static void SetWriterClass(TVexlWriterClass writerClass);
    static void SetReaderClass(TVexlReaderClass readerClass);
};

class TVexlLexicon {
public:
    // The file <program>/Multilang/<aLang>/<aFName>.FDS (Multilang itself for an empty aLang).
    // LoadEmpty (or a missing file) starts empty; Restructure records the longest key and text while loading.
    TVexlLexicon(const QString &aLang, const QString &aFName, bool restructure, bool loadEmpty);

    // Ignores empty values, "...", "=", "%", "-", numbers and texts without a key.
    void Write(const QString &key, const QString &value);
    // The translation of key's text, else value.
    QString Find(const QString &key, const QString &value) const;
    // Saves; with Restructure the widths become the longest key and text written. Raises VexlException on failure.
    void Flush(bool restructure);

    QString fileName() const;

    QMap<QString, QString> LexTbl; // Key -> Text

private:
    int KeyLen = 3000;
    int ValLen = 3000;
    int MaxKeyLen = 0;
    int MaxValLen = 0;
    QString Lang;
    QString Path;
    QString FName;
    QString m_blockedReason;
};

// Creates Multilang, Multilang/RO and Multilang/<CurrentLanguage>; tells the first failure and answers False.
bool EnsureMultilangFolders();
// Replaces the module's texts from its store of the current language; False when no translation is active.
bool TranslateTextModule(TextModule *module);
// Fills the current language's stores from the "RO" stores and the lexicon; False in "RO".
bool MultilangUpdate();
// One store of the update: the "RO" store of that name is translated through the lexicon, the old store of
// the language keeping the translations the lexicon lacks. Without a lexicon it takes the running update's,
// else the language's own. Saved only when read and translated without error; False after an error.
bool UpdateLanguageStore(const QString &fileName, const TVexlLexicon *lexicon = nullptr);
