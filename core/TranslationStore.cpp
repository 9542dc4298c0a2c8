/*
 * Keeps translations in table files, one folder per language, and applies them to text modules. A
 * store maps an object name and property number to a text; a lexicon maps a simplified source text
 * to its translation. SetPersistencePath chooses the store that GetReader and GetWriter then work
 * on. MultilangUpdate walks the stores of the RO folder and rebuilds those of the current language
 * through the lexicon, and TranslateTextModule starts it when the control texts have no store yet.
 * A store that exists but cannot be read is not written over.
 */
#include "TranslationStore.h"

#include "Globals.h"
#include "MessageDialog.h"
#include "PersistenceRegistry.h"
#include "ProgramFolder.h"
#include "Progress.h"
#include "StringRoutines.h"
#include "TextModules.h"
#include "Trace.h"
#include "VexlException.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>
#include <memory>

namespace {
const QStringList StoreFields{QStringLiteral("Obj"), QStringLiteral("Prop"), QStringLiteral("Trad")};
const QStringList LexiconFields{QStringLiteral("Key"), QStringLiteral("Text")};
const QString SourceLanguage = QStringLiteral("RO");

QString g_tradPath;
PersistenceSlot<IVexlWriter, TVexlFileWriter> g_tradWriter(&NewVexlWriter<TVexlXMLControlWriterT>);
PersistenceSlot<IVexlReader, TVexlFileReader> g_tradReader(&NewVexlReader<TVexlXMLControlReaderT>);
const TVexlLexicon *g_updateLexicon = nullptr; // the lexicon of the running multilanguage update

// A language or store name stays one entry inside its folder.
QString safeEntryName(const QString &name)
{
    // Both separators become underscores, so ../x turns into .._x; a bare dot or double dot, which
    // would name a folder, becomes a single underscore.
    QString s = name;
    s.replace(QLatin1Char('/'), QLatin1Char('_'));
    s.replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (s == QLatin1String(".") || s == QLatin1String(".."))
        s = QStringLiteral("_");
    return s;
}

bool isSourceLanguage(const QString &language)
{
    return language.compare(SourceLanguage, Qt::CaseInsensitive) == 0;
}

// Values that carry nothing to translate: writers drop them and TVexlLexicon::Find hands them back
// unchanged.
bool isPlaceholderValue(const QString &v)
{
    return v.isEmpty() || v == QLatin1String("...") || v == QLatin1String("=") || v == QLatin1String("%") ||
           v == QLatin1String("-");
}

bool isIntegerText(const QString &v)
{
    try {
        TextToInt(v);
        return true;
    } catch (const EConvertError &) {
        return false;
    }
}

// A number in the program's float format: sign, digits, the decimal separator, an exponent.
bool isFloatText(const QString &v)
{
    // The separator is escaped because a plain dot would match any character. With a comma as
    // separator, 1,5 and ,5 and 2e-3 match the pattern and 1.5 does not.
    const QString sep = QRegularExpression::escape(QString(FormatSettings.DecimalSeparator));
    const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+(%1\\d*)?|%1\\d+)([eE][+-]?\\d+)?\\s*$").arg(sep));
    return re.match(v).hasMatch() || isIntegerText(v);
}

QString ctrlText(const char *name, const QString &arg)
{
    const QString n = QString::fromLatin1(name);
    return MLCtrl32 ? MLCtrl32->format(n, {arg}) : FormatText(n, {arg});
}

QString cellText(const QVariantList &row, int index)
{
    // A field the file lacks gives index -1, and a short row may end before the index; both read
    // as an empty text.
    return index >= 0 && index < row.size() ? row[index].toString() : QString();
}

int cellInt(const QVariantList &row, int index)
{
    return index >= 0 && index < row.size() ? row[index].toInt() : 0;
}

TranslationRows storeRows(const TableFileData &data)
{
    const int o = data.fieldIndex(QStringLiteral("Obj"));
    const int p = data.fieldIndex(QStringLiteral("Prop"));
    const int t = data.fieldIndex(QStringLiteral("Trad"));
    TranslationRows rows;
    for (const QVariantList &row : data.rows)
        rows.insert({cellText(row, o), cellInt(row, p)}, cellText(row, t));
    return rows;
}

TableFileData storeTable(const TranslationRows &rows, int keyLen, int valLen)
{
    TableFileData data;
    data.fields = {{QStringLiteral("Obj"), TableFieldType::String, keyLen},
                   {QStringLiteral("Prop"), TableFieldType::Integer, 0},
                   {QStringLiteral("Trad"), TableFieldType::String, valLen}};
    data.rows.reserve(rows.size());
    for (auto it = rows.constBegin(); it != rows.constEnd(); ++it)
        data.rows.append({it.key().first, it.key().second, it.value()});
    return data;
}

// The "*.FDS" files of a folder, by name, without folders and hidden entries.
QStringList storeFiles(const QString &folder)
{
    QStringList out;
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*.FDS")}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    // Names starting with a dot count as hidden on Unix but not on Windows, so they are dropped by
    // hand to give the same list on both.
    for (const QString &n : names)
        if (!n.startsWith(QLatin1Char('.')))
            out << n;
    return out;
}

// The lexicon of an update: the main lexicon with the "RO" folder's local lexicon written into it.
std::unique_ptr<TVexlLexicon> openUpdateLexicon()
{
    // For language EN this joins Lexicon_EN and LexiconLocal_EN, both from the RO folder. Local
    // entries go in second, so their text wins for a shared key, and Write filters out
    // placeholders and numbers among them. The merge stays in memory.
    auto lexicon = std::make_unique<TVexlLexicon>(SourceLanguage, QStringLiteral("Lexicon_") + CurrentLanguage, false, false);
    const TVexlLexicon local(SourceLanguage, QStringLiteral("LexiconLocal_") + CurrentLanguage, false, false);
    for (auto it = local.LexTbl.constBegin(); it != local.LexTbl.constEnd(); ++it)
        lexicon->Write(it.key(), it.value());
    return lexicon;
}

struct ReaderTRelease {
    ~ReaderTRelease() { TVexlPersistenceTrad::ReleaseReader(); }
};
} // namespace

QString MultilangFolder()
{
    return ExeDirFile(QStringLiteral("Multilang"));
}

QString MultilangLanguageFolder(const QString &language)
{
    if (language.isEmpty())
        return MultilangFolder();
    return FindFileNoCase(MultilangFolder(), safeEntryName(language));
}

// Drops spaces, line ends and much of the punctuation, then upper-cases, so "Save as" and "Save
// &As..." share the entry SAVEAS. A colon is kept. An empty key means no lexicon entry; Write and
// Find both stop on it.
QString LexiconKey(const QString &text)
{
    static const QString removed = QStringLiteral(" .,;[]()-_&*!'?\"#/\\|^@\n\r");
    QString key;
    key.reserve(text.size());
    for (const QChar c : text)
        if (!removed.contains(c))
            key += c;
    key = key.toUpper();
    if (key.startsWith(QLatin1String("SHOWRECORDCODEFIELD=")))
        return QString();
    return key;
}

// ---- translation writer

void TVexlXMLControlWriterT::SetFileName(const QString &fileName)
{
    // The same name keeps the rows gathered so far; reading again would drop what has not been
    // flushed.
    if (fileName == FFileName)
        return;
    TVexlFileWriter::SetFileName(fileName);
    open();
}

// Loads the rows already in the store, so that Flush writes them back together with the new ones.
// A missing file just gives an empty start, while an unreadable one leaves its reason in
// m_blockedReason, on which Flush refuses.
void TVexlXMLControlWriterT::open()
{
    FOutput.clear();
    m_blockedReason.clear();
    tdKeyLen = 0;
    tdValLen = 0;
    if (FFileName.isEmpty())
        return;
    TableFileData data;
    const StoreLoadResult r = LoadStoreFile(FFileName, StoreFields, data);
    if (r.status == StoreLoadStatus::Unreadable)
        m_blockedReason = r.error;
    if (r.status != StoreLoadStatus::Loaded)
        return;
    FOutput = storeRows(data);
    for (auto it = FOutput.constBegin(); it != FOutput.constEnd(); ++it) {
        tdKeyLen = qMax(tdKeyLen, int(it.key().first.size()));
        tdValLen = qMax(tdValLen, int(it.value().size()));
    }
}

// A skipped value leaves an earlier translation for the same key in place. The widths only grow
// here, so a replaced longer text still counts.
void TVexlXMLControlWriterT::WriteProperty(const QString &key, int prop, const QString &value)
{
    if (isPlaceholderValue(value) || isIntegerText(value))
        return;
    tdKeyLen = qMax(tdKeyLen, int(key.size()));
    tdValLen = qMax(tdValLen, int(value.size()));
    FOutput.insert({key, prop}, value);
}

// This and the next overload store nothing: a row is keyed by an integer property number, which
// neither of them has.
void TVexlXMLControlWriterT::WriteProperty(const QString &, QObject *, const QString &)
{
}

void TVexlXMLControlWriterT::WriteProperty(const QString &, const QString &, const QString &)
{
}

// Writes the whole store anew from FOutput. It refuses when the old file could not be read, since
// that would replace rows this writer has never seen.
void TVexlXMLControlWriterT::Flush()
{
    if (FFileName.isEmpty())
        throw VexlException(QStringLiteral("Fisierul de traducere nu are nume"));
    if (!m_blockedReason.isEmpty())
        throw VexlException(QStringLiteral("Fisierul %1 nu poate fi citit (%2); nu scriu peste el").arg(FFileName, m_blockedReason));
    const TableFileData data = storeTable(FOutput, tdKeyLen, tdValLen);
    tdKeyLen = 0;
    tdValLen = 0;
    QString error;
    if (!WriteTableFile(FFileName, data, &error))
        throw VexlException(QStringLiteral("Nu pot salva fisierul %1: %2").arg(FFileName, error));
}

// ---- translation reader

TVexlXMLControlReaderT::~TVexlXMLControlReaderT()
{
    CronoStep(QStringLiteral("DESTROY reader ") + FFileName);
}

void TVexlXMLControlReaderT::SetFileName(const QString &fileName)
{
    if (fileName == FFileName)
        return;
    TVexlFileReader::SetFileName(fileName);
    CronoStart(QStringLiteral(" Reader: SetFilename ") + fileName);
    // Cleared before loading, so a missing or unreadable file cannot leave rows of the previous
    // store behind.
    FInput.clear();
    m_open = false;
    if (fileName.isEmpty())
        return;
    TableFileData data;
    const StoreLoadResult r = LoadStoreFile(fileName, StoreFields, data);
    // Unreadable is an error, but missing is normal: the reader stays closed and ReadValue returns
    // the caller's own text.
    if (r.status == StoreLoadStatus::Unreadable)
        throw VexlException(QStringLiteral("Nu pot citi fisierul %1: %2").arg(fileName, r.error));
    if (r.status != StoreLoadStatus::Loaded)
        return;
    FInput = storeRows(data);
    m_open = true;
}

QString TVexlXMLControlReaderT::ReadValue(const QString &key, int prop, const QString &value)
{
    if (!m_open)
        return value;
    const auto it = FInput.constFind({key, prop});
    return it == FInput.constEnd() ? value : it.value();
}

void TVexlXMLControlReaderT::ReadProperty(const QString &, QObject *, const QString &)
{
}

void TVexlXMLControlReaderT::ReadProperty(const QString &, const QString &, QString &)
{
}

// ---- registry

QString TVexlPersistenceTrad::GetPersistencePath()
{
    return g_tradPath;
}

// Has to run before GetReader or GetWriter, which use the path set last. With language EN, Ml6
// becomes EN/Ml6.FDS under the Multilang folder; a name that already contains .FDS, in any case,
// gets no second ending.
void TVexlPersistenceTrad::SetPersistencePath(const QString &fileName)
{
    QString name = safeEntryName(fileName);
    if (!name.contains(QLatin1String(".FDS"), Qt::CaseInsensitive))
        name += QLatin1String(".FDS");
    const QString path = FindFileNoCase(MultilangLanguageFolder(CurrentLanguage), name);
    if (path != g_tradPath)
        g_tradPath = path;
}

IVexlWriter *TVexlPersistenceTrad::GetWriter()
{
    return g_tradWriter.get(g_tradPath, QStringLiteral(" TVexlPersistenceTrad.GetWriter "));
}

IVexlReader *TVexlPersistenceTrad::GetReader()
{
    return g_tradReader.get(g_tradPath, QStringLiteral(" TVexlPersistenceTrad.GetReader "));
}

void TVexlPersistenceTrad::ReleaseWriter()
{
    g_tradWriter.release();
}

void TVexlPersistenceTrad::ReleaseReader()
{
    g_tradReader.release();
}

void TVexlPersistenceTrad::SetWriterClass(TVexlWriterClass writerClass)
{
    g_tradWriter.setClass(writerClass);
}

void TVexlPersistenceTrad::SetReaderClass(TVexlReaderClass readerClass)
{
    g_tradReader.setClass(readerClass);
}

// ---- lexicon

TVexlLexicon::TVexlLexicon(const QString &aLang, const QString &aFName, bool restructure, bool loadEmpty)
    : Lang(aLang), Path(MultilangLanguageFolder(aLang) + QLatin1Char('/')), FName(safeEntryName(aFName) + QLatin1String(".FDS"))
{
    if (loadEmpty)
        return;
    TableFileData data;
    const StoreLoadResult r = LoadStoreFile(fileName(), LexiconFields, data);
    if (r.status == StoreLoadStatus::Unreadable)
        m_blockedReason = r.error;
    if (r.status != StoreLoadStatus::Loaded)
        return;
    const int k = data.fieldIndex(QStringLiteral("Key"));
    const int t = data.fieldIndex(QStringLiteral("Text"));
    // Keys are taken as stored, without LexiconKey, while Find simplifies its argument; a stored
    // key must already be in the simplified form to be found.
    for (const QVariantList &row : data.rows) {
        const QString key = cellText(row, k);
        const QString text = cellText(row, t);
        if (restructure) {
            MaxKeyLen = qMax(MaxKeyLen, int(key.size()));
            MaxValLen = qMax(MaxValLen, int(text.size()));
        }
        LexTbl.insert(key, text);
    }
}

QString TVexlLexicon::fileName() const
{
    return FindFileNoCase(Path, FName);
}

// Numbers in the program's float format are refused besides placeholders, and a later entry with
// the same simplified key takes the place of the earlier one.
void TVexlLexicon::Write(const QString &key, const QString &value)
{
    if (isPlaceholderValue(value) || isFloatText(value))
        return;
    const QString k = LexiconKey(key);
    if (k.isEmpty())
        return;
    MaxKeyLen = qMax(MaxKeyLen, int(k.size()));
    MaxValLen = qMax(MaxValLen, int(value.size()));
    LexTbl.insert(k, value);
}

// Returns value itself when there is no entry, which is how UpdateLanguageStore recognises an
// untranslated text.
QString TVexlLexicon::Find(const QString &key, const QString &value) const
{
    if (isPlaceholderValue(value) || isIntegerText(value))
        return value;
    const QString k = LexiconKey(key);
    if (k.isEmpty())
        return value;
    const auto it = LexTbl.constFind(k);
    return it == LexTbl.constEnd() ? value : it.value();
}

void TVexlLexicon::Flush(bool restructure)
{
    const QString path = fileName();
    if (!m_blockedReason.isEmpty())
        throw VexlException(QStringLiteral("Fisierul %1 nu poate fi citit (%2); nu scriu peste el").arg(path, m_blockedReason));
    if (restructure) {
        // Exact widths; rows loaded without restructuring count too.
        KeyLen = MaxKeyLen;
        ValLen = MaxValLen;
        for (auto it = LexTbl.constBegin(); it != LexTbl.constEnd(); ++it) {
            KeyLen = qMax(KeyLen, int(it.key().size()));
            ValLen = qMax(ValLen, int(it.value().size()));
        }
    }
    TableFileData data;
    data.fields = {{QStringLiteral("Key"), TableFieldType::String, KeyLen}, {QStringLiteral("Text"), TableFieldType::String, ValLen}};
    data.rows.reserve(LexTbl.size());
    for (auto it = LexTbl.constBegin(); it != LexTbl.constEnd(); ++it)
        data.rows.append({it.key(), it.value()});
    QString error;
    if (!WriteTableFile(path, data, &error))
        throw VexlException(QStringLiteral("Nu pot salva fisierul %1: %2").arg(path, error));
}

// ---- operations

bool EnsureMultilangFolders()
{
    // Each folder is looked up after its parent exists, so an existing one of another case is reused.
    const std::function<QString()> folders[] = {
        [] { return MultilangFolder(); },
        [] { return MultilangLanguageFolder(SourceLanguage); },
        [] { return MultilangLanguageFolder(CurrentLanguage); },
    };
    for (const auto &folderOf : folders) {
        const QString folder = folderOf();
        if (QFileInfo(folder).isDir())
            continue;
        // The folder is looked up on disk after mkpath as well. The first failure shows a message
        // and ends the loop; the folders after it are not tried.
        if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
            QString shown = QDir::toNativeSeparators(folder);
            shown.replace(QLatin1String("\\"), QLatin1String("\\\\"));
            MessageDialog(ctrlText("mlNuPotCreaDirectorulS", shown), QString(), mtInformation, btn(mbOK), mbOK);
            return false;
        }
    }
    return true;
}

bool TranslateTextModule(TextModule *module)
{
    if (!module)
        return false;
    // The control texts come with extra duties: their call makes the folders even while
    // translation is off and, once it is on, a missing store for a language other than RO sets off
    // an update of the stores. A module translated before that would not find a store the update
    // makes.
    const bool controls = module == MLCtrl32;
    if (controls)
        EnsureMultilangFolders();
    if (!TranslationActive)
        return false;
    TVexlPersistenceTrad::SetPersistencePath(module->objectName());
    if (controls && !QFileInfo::exists(TVexlPersistenceTrad::GetPersistencePath()) && !isSourceLanguage(CurrentLanguage)) {
        MultilangUpdate();
        TVexlPersistenceTrad::SetPersistencePath(module->objectName()); // the update may have made it
    }
    QHash<QString, QString> texts;
    {
        ReaderTRelease release;
        IVexlReader *reader = TVexlPersistenceTrad::GetReader();
        // Rows match on the text's name, in its exact case, and property number 3; a text without
        // a row keeps its present value. The block ends before applyTexts, so the shared reader is
        // already released when textsChanged goes out.
        for (const QString &name : module->names())
            if (const TmlText *t = module->item(name))
                texts.insert(name, reader->ReadValue(name, 3, t->Text()));
    }
    // Replacing the texts tells the holders of copies (the button kinds' captions) to refresh.
    module->applyTexts(texts);
    if (controls)
        RefreshMessageTypeCaptions();
    return true;
}

bool UpdateLanguageStore(const QString &fileName, const TVexlLexicon *lexicon)
{
    std::unique_ptr<TVexlLexicon> own;
    // The lexicon passed in comes first, then that of a running update; failing both, one is
    // opened for this call and own keeps it alive to the end.
    if (!lexicon)
        lexicon = g_updateLexicon;
    if (!lexicon) {
        own = openUpdateLexicon();
        lexicon = own.get();
    }
    const QString name = safeEntryName(fileName);
    const QString sourcePath = FindFileNoCase(MultilangLanguageFolder(SourceLanguage), name);
    const QString targetPath = FindFileNoCase(MultilangLanguageFolder(CurrentLanguage), name);

    // error steers the rest: later stages run only while it is empty, and whatever filled it is
    // reported at the bottom.
    QString error;
    TableFileData source;
    const StoreLoadResult src = LoadStoreFile(sourcePath, StoreFields, source);
    if (src.status != StoreLoadStatus::Loaded)
        error = src.status == StoreLoadStatus::Missing ? QStringLiteral("lipseste %1").arg(sourcePath) : src.error;

    TranslationRows old;
    if (error.isEmpty()) {
        TableFileData target;
        const StoreLoadResult tgt = LoadStoreFile(targetPath, StoreFields, target);
        if (tgt.status == StoreLoadStatus::Loaded)
            old = storeRows(target);
        else if (tgt.status != StoreLoadStatus::Missing)
            error = tgt.error; // its translations were not read: do not replace them
    }

    if (error.isEmpty()) {
        // The result starts from the source rows, so a target row whose key is gone from the
        // source is dropped.
        TranslationRows rows = storeRows(source);
        int keyLen = 0;
        int valLen = 0;
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            const QString t = it.value();
            // Lexicon first, then the old translation, then the source text. For a source text
            // Salvare, an entry SALVARE with Save gives Save; with no entry, an old target text
            // Store is kept; with neither, Salvare itself is written.
            QString r = lexicon->Find(t, t);
            if (r == t) {
                const auto o = old.constFind(it.key());
                if (o != old.constEnd())
                    r = o.value();
            }
            it.value() = r;
            keyLen = qMax(keyLen, int(it.key().first.size()));
            valLen = qMax(valLen, int(r.size()));
        }
        WriteTableFile(targetPath, storeTable(rows, keyLen, valLen), &error);
    }

    if (error.isEmpty())
        return true;
    TraceLineForced(QStringLiteral("UpdateLanguageStore %1: %2").arg(name, error));
    MessageDialog(ctrlText("mlEroareS", name), QString(), mtError, btn(mbOK), mbOK);
    return false;
}

bool MultilangUpdate()
{
    if (isSourceLanguage(CurrentLanguage))
        return false;
    const QStringList files = storeFiles(MultilangLanguageFolder(SourceLanguage));
    OpenProgress(nullptr, nullptr, nullptr, QStringLiteral("Multilanguage update..."), true);
    // Closes the progress window and clears g_updateLexicon however the function is left, since
    // the lexicon it points to lives only in this call.
    struct Close {
        ~Close()
        {
            g_updateLexicon = nullptr;
            CloseProgress();
        }
    } close;
    SetProgress(QStringLiteral("Wait a little bit!"), 0, int(files.size()), QStringLiteral(" "));
    const std::unique_ptr<TVexlLexicon> lexicon = openUpdateLexicon();
    // UpdateLanguageStore calls that bring no lexicon reuse this one instead of loading both files
    // again.
    g_updateLexicon = lexicon.get();
    for (const QString &file : files) {
        // Only a cancel stops the update; a run that shows no progress window goes through every store.
        if (!StepProgress(file) && ProgressWindowOpen())
            break;
        // Lexicon files have Key and Text fields, not those of a store, and serve here as the
        // source of translations.
        if (file.toUpper().startsWith(QLatin1String("LEXICON")))
            continue;
        UpdateLanguageStore(file, lexicon.get());
    }
    // True means the update ran; a cancel or a store that failed does not change it, as failures
    // were reported one by one.
    return true;
}
