#pragma once
// The one data set of the framework: typed columns with a null bitmap, a cursor over a view of the
// rows (sort index, filter), bookmarks that are row ids, edit buffers with a change log and the
// observers (data sources, data links) that grids and controls hang on. Queries fill it; memory
// tables start it empty; clones share its rows.
#include "TableFile.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVector>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

class TVexlDataSet;
class TVexlDataSource;

// One type list for data sets and table files.
using TFieldType = TableFieldType;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

using TBookmark = qint64; // a row id; -1 is no bookmark

// Definition of one field before the data set opens.
struct TFieldDef {
    QString name;
    TFieldType type = TFieldType::String;
    int size = 0;      // characters of a string field
    int precision = 0; // digits of a decimal field
    int scale = 0;     // decimals of a decimal field
    bool required = false;
};

// A moment to the microsecond, as the server keeps a timestamp (QDateTime holds milliseconds). The
// row store keeps every date-time so; this form carries one whose microseconds are not whole
// milliseconds from the rows back to the server, so that a row is found by the value it was read with.
struct TVexlTimeStamp {
    qint64 Usecs = 0; // since 1970-01-01 00:00, without a time zone
    QDateTime ToDateTime() const; // to the millisecond below
    QString ToText() const;       // "yyyy-MM-dd HH:mm:ss.zzzzzz"
    friend bool operator==(TVexlTimeStamp a, TVexlTimeStamp b) { return a.Usecs == b.Usecs; }
};
Q_DECLARE_METATYPE(TVexlTimeStamp)

enum class TUpdateKind { Inserted, Modified, Deleted };
struct TChangeLogEntry {
    TUpdateKind kind;
    int row;              // row id in the store
    QVariantList oldValues; // before the first change (modified, deleted)
};

// An array that grows in fixed chunks which never move once full: appending a million values copies
// none of them again. The first chunk starts small and grows by doubling up to a full chunk, so a
// short result stays small. Chunks are left uninitialised until written.
template <class T> class TChunkedArray {
public:
    static constexpr int Shift = 16;
    static constexpr size_t ChunkSize = size_t(1) << Shift;
    static constexpr size_t Mask = ChunkSize - 1;

    size_t size() const { return m_size; }
    T &operator[](size_t i) { return m_chunks[i >> Shift][i & Mask]; }
    const T &operator[](size_t i) const { return m_chunks[i >> Shift][i & Mask]; }

    void push_back(T v)
    {
        if (m_size == m_capacity)
            grow(m_size + 1);
        (*this)[m_size++] = v;
    }
    void reserve(size_t n)
    {
        if (n > m_capacity)
            grow(n);
    }
    size_t capacityBytes() const { return m_capacity * sizeof(T); }

private:
    void grow(size_t need)
    {
        if (m_capacity < ChunkSize) {
            // The first chunk: doubled (or made as large as asked) up to a full chunk, then moved once.
            size_t cap = std::max<size_t>(m_capacity ? m_capacity * 2 : 64, std::min(need, ChunkSize));
            cap = std::min(cap, ChunkSize);
            auto bigger = std::make_unique_for_overwrite<T[]>(cap);
            if (m_size)
                std::memcpy(bigger.get(), m_chunks[0].get(), m_size * sizeof(T));
            if (m_chunks.empty())
                m_chunks.push_back(std::move(bigger));
            else
                m_chunks[0] = std::move(bigger);
            m_capacity = cap;
        }
        while (m_capacity < need) {
            m_chunks.push_back(std::make_unique_for_overwrite<T[]>(ChunkSize));
            m_capacity += ChunkSize;
        }
    }
    std::vector<std::unique_ptr<T[]>> m_chunks;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// Columnar storage of the rows, shared by a data set and its clones. Row ids are positions here
// and never change; deleted rows stay (marked) so that the change log can bring them back. The
// change log lives with the rows: whichever cursor on them made a change, every cursor sees it,
// sends it and undoes it.
class TRowStore {
public:
    explicit TRowStore(const QVector<TFieldDef> &defs);
    TRowStore(const TRowStore &) = delete;
    TRowStore &operator=(const TRowStore &) = delete;

    const QVector<TFieldDef> &defs() const { return m_defs; }
    int columnCount() const { return m_defs.size(); }
    int rowCount() const { return m_rows; } // deleted rows included
    bool isDeleted(int row) const { return bit(m_deleted, row); }
    void setDeleted(int row, bool deleted);
    quint64 version() const { return m_version; }
    void touch() { ++m_version; }
    QVector<TChangeLogEntry> &changeLog() { return m_changeLog; }
    const QVector<TChangeLogEntry> &changeLog() const { return m_changeLog; }

    int appendRow(); // a row of nulls; returns its id
    void reserve(int rows);

    bool isNull(int row, int col) const { return bit(m_cols[col].nulls, row); }
    QVariant value(int row, int col) const;
    // The value as the server gave it: a date-time with microseconds below the millisecond comes as
    // a TVexlTimeStamp; every other value as value() gives it. setValue takes it back whole.
    QVariant exactValue(int row, int col) const;
    // Refuses a value that does not fit the column (EConvertError).
    void setValue(int row, int col, const QVariant &v);
    void setNull(int row, int col);

    // Fast paths for the drivers that fill many rows: no QVariant per value.
    void setInt(int row, int col, qint64 v);
    void setDouble(int row, int col, double v);
    void setText(int row, int col, const char *utf8, int len); // string, memo, decimal, blob bytes

    qint64 intAt(int row, int col) const { return m_cols[col].ints[size_t(row)]; }
    double doubleAt(int row, int col) const { return m_cols[col].dbls[size_t(row)]; }
    // A decimal's value beside its digits, read when it was stored, so that scans parse no text per
    // row; NaN when the digits are no plain number (DecimalValue then tells what they are).
    double decimalAt(int row, int col) const { return m_cols[col].nums[size_t(row)]; }
    // The value of a decimal's digits ("-1234.50") as a double, as the scans compare it; false when
    // the bytes are no number.
    static bool DecimalValue(QByteArrayView digits, double &out);
    QByteArray bytesAt(int row, int col) const;
    // The same bytes without a copy; valid until the store changes.
    QByteArrayView bytesViewAt(int row, int col) const
    {
        const Column &c = m_cols[col];
        const quint32 len = c.lens[size_t(row)];
        return len ? QByteArrayView(c.arena.at(c.offs[size_t(row)]), qsizetype(len)) : QByteArrayView("", 0);
    }
    QString textAt(int row, int col) const;

    // Bytes held, for the benchmark and for memory reports.
    qint64 memoryUsed() const;

private:
    enum class Kind { Int, Double, Bytes };
    // The bytes of a column's texts in blocks that never move. A position is a 32-bit offset into
    // the blocks laid end to end; a text never crosses a block edge (one longer than a block gets
    // a block of its own, several block sizes long).
    class TextArena {
    public:
        static constexpr int Shift = 20;
        static constexpr quint64 BlockSize = quint64(1) << Shift;
        const char *at(quint32 pos) const { return m_blocks[pos >> Shift] + (pos & (BlockSize - 1)); }
        // Room for len bytes; pos receives where they start. Throws when the column is full.
        char *take(size_t len, quint32 &pos);
        size_t capacityBytes() const { return m_reserved; }

    private:
        std::vector<std::unique_ptr<char[]>> m_owned;
        std::vector<char *> m_blocks; // one entry per block size of the laid-out positions
        quint64 m_end = 0;            // next free position
        quint64 m_limit = 0;          // end of the last block
        size_t m_reserved = 0;
    };
    struct Column {
        Kind kind = Kind::Bytes;
        TChunkedArray<qint64> ints;
        TChunkedArray<double> dbls;
        TChunkedArray<quint32> offs; // start of each value in the arena
        TChunkedArray<quint32> lens;
        TChunkedArray<double> nums; // decimals only: the value of the digits
        bool decimal = false;
        TextArena arena;
        std::vector<quint64> nulls;
    };
    static bool bit(const std::vector<quint64> &bits, int i) { return (bits[size_t(i) >> 6] >> (i & 63)) & 1u; }
    // Room for len bytes of a text in the column's arena, made the value of the row.
    char *textSpace(int row, int col, int len);
    // Inline: the value setters call it once for every value a result brings.
    static void setBit(std::vector<quint64> &bits, int i, bool on)
    {
        quint64 &w = bits[size_t(i) >> 6];
        const quint64 m = quint64(1) << (i & 63);
        w = on ? (w | m) : (w & ~m);
    }
    static Kind kindOf(TFieldType t);

    QVector<TFieldDef> m_defs;
    std::vector<Column> m_cols;
    std::vector<quint64> m_deleted;
    int m_rows = 0;
    quint64 m_version = 0;
    QVector<TChangeLogEntry> m_changeLog;
};

// The fields and rows of a table file's contents in a row store; a value that does not fit its column
// raises EConvertError.
std::shared_ptr<TRowStore> RowStoreFromTable(const TableFileData &data);

// A field of an open data set. It reads the current record, or the edit buffer while editing.
class TVexlField {
public:
    TVexlField(TVexlDataSet *dataSet, int index, const TFieldDef &def);
    virtual ~TVexlField() = default;

    TVexlDataSet *DataSet() const { return m_dataSet; }
    int Index() const { return m_index; }
    QString FieldName() const { return m_def.name; }
    TFieldType DataType() const { return m_def.type; }
    int Size() const { return m_def.size; }
    int Precision() const { return m_def.precision; }
    int Scale() const { return m_def.scale; }

    QString DisplayLabel;  // caption in grids; the field name when empty
    QString DisplayFormat; // "#,##0.00", "dd.mm.yyyy"...; empty = the program's formats
    QString EditMask;
    // The characters that typing may put into the field; empty: any.
    QString ValidChars;
    bool IsValidChar(QChar c) const { return ValidChars.isEmpty() || ValidChars.contains(c); }
    bool ReadOnly = false;
    bool Required = false;
    bool Visible = true;
    int DisplayWidth = 0;

    QString Label() const { return DisplayLabel.isEmpty() ? m_def.name : DisplayLabel; }

    bool IsNull() const;
    QVariant Value() const;
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    QDate AsDate() const;
    QByteArray AsBytes() const;
    QString DisplayText() const; // formatted for showing
    QString EditText() const;    // formatted for typing over

    // Setters need the data set in edit or insert state.
    virtual void SetValue(const QVariant &v);
    // Parses the text by the field's type; refuses an invalid text with EConvertError.
    void SetAsString(const QString &text);
    void Clear();

    // Formatting of any value of this field, also for rows other than the current one.
    QString FormatDisplay(const QVariant &v) const;
    QString FormatEdit(const QVariant &v) const;
    // The value that a text stands for (null for an empty text); EConvertError when invalid.
    QVariant ParseText(const QString &text) const;

private:
    TVexlDataSet *m_dataSet;
    int m_index;
    TFieldDef m_def;
};

// The class of the fields a data set makes for a column type: a plain TVexlField unless a class is
// registered for the type (date-time columns have their own, VXDateTimeField.h).
using TFieldClassFactory = std::function<std::unique_ptr<TVexlField>(TVexlDataSet *dataSet, int index, const TFieldDef &def)>;
void RegisterFieldClass(TFieldType type, TFieldClassFactory factory);
std::unique_ptr<TVexlField> CreateFieldObject(TVexlDataSet *dataSet, int index, const TFieldDef &def);

// Observer of a data set through a data source: the data-aware controls and the grid.
class TVexlDataLink {
public:
    virtual ~TVexlDataLink();
    void SetDataSource(TVexlDataSource *source);
    TVexlDataSource *DataSource() const { return m_source; }
    TVexlDataSet *DataSet() const;
    bool Active() const;

    virtual void ActiveChanged() {}
    virtual void DataSetChanged() {}
    virtual void DataSetScrolled(int distance) { DataSetChanged(); }
    virtual void RecordChanged(TVexlField *field) {}
    virtual void EditingChanged() {}
    virtual void LayoutChanged() { DataSetChanged(); }
    // Called before post and scroll: the control writes what the user typed into its field.
    virtual void UpdateData() {}

private:
    friend class TVexlDataSource;
    TVexlDataSource *m_source = nullptr;
};

// Joins a data set to its links; the controls bind to it. Signals repeat the link calls for
// widgets that prefer slots.
class TVexlDataSource : public QObject {
    Q_OBJECT
public:
    explicit TVexlDataSource(QObject *owner = nullptr);
    ~TVexlDataSource() override;

    TVexlDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TVexlDataSet *dataSet);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on);
    TDataSetState State() const;
    const QVector<TVexlDataLink *> &Links() const { return m_links; }

Q_SIGNALS:
    void StateChange();
    void DataChange(TVexlField *field); // nullptr = the whole record
    void UpdateDataRequested();

private:
    friend class TVexlDataSet;
    friend class TVexlDataLink;
    void notify(int event, TVexlField *field, int distance);
    TVexlDataSet *m_dataSet = nullptr;
    QVector<TVexlDataLink *> m_links;
    bool m_enabled = true;
};

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

using TDataSetNotify = std::function<void(TVexlDataSet *)>;
using TFilterRecord = std::function<bool(TVexlDataSet *, int row)>; // row id; true keeps it

// The abstract data set. A descendant says how it opens (InternalOpen fills the store) and may
// apply the change log to a server; everything else is here.
class TVexlDataSet : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Tag MEMBER Tag)
public:
    explicit TVexlDataSet(QObject *owner = nullptr);
    ~TVexlDataSet() override;

    // The ident of the form whose view this is (0 when none); 999 on a query kept out of the
    // active-components list.
    int Tag = 0;

    // Structure
    QVector<TFieldDef> FieldDefs;
    int FieldCount() const { return int(m_fields.size()); }
    TVexlField *Fields(int index) const; // ERangeError when outside
    TVexlField *FieldByName(const QString &name) const; // VexlException when missing
    TVexlField *FindField(const QString &name) const;   // nullptr when missing
    int FieldIndex(const QString &name) const;          // -1 when missing
    QStringList FieldNames() const;

    // Open and close
    void Open();
    void Close();
    bool Active() const { return m_state != TDataSetState::dsInactive; }
    void SetActive(bool on) { on ? Open() : Close(); }
    TDataSetState State() const { return m_state; }

    // Cursor (record numbers are 1-based and follow sort and filter)
    int RecordCount();
    int RecNo();
    void SetRecNo(int recNo);
    bool IsEmpty() { return RecordCount() == 0; }
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);

    // Random access without moving the cursor (painting)
    int RowIdAt(int recNo);               // row id of a record number, -1 outside
    QVariant ValueAt(int recNo, int field);
    bool IsNullAt(int recNo, int field);
    QString DisplayTextAt(int recNo, int field);

    // Bookmarks survive sort and filter
    TBookmark GetBookmark();
    bool BookmarkValid(TBookmark bm);
    void GotoBookmark(TBookmark bm); // VexlException when the record is gone or filtered out
    int CurrentRow(); // row id of the current record, -1 when none

    // Search
    bool Locate(const QString &fieldNames, const QVariantList &values, TLocateOptions options = 0);
    bool Locate(const QString &fieldName, const QVariant &value, TLocateOptions options = 0)
    {
        return Locate(fieldName, QVariantList{value}, options);
    }
    // First record (in the current order) whose first sort field's text is at least the text, case-blind.
    bool FindNearest(const QString &text);

    // Sort: "A;B" with an optional ":D" after a name for descending; empty = storage order.
    void SetIndexFieldNames(const QString &spec);
    QString IndexFieldNames() const { return m_indexSpec; }
    void SortByField(const QString &fieldName, bool descending);
    // Named indexes: a name for a sort ("COD__IdxA"); choosing one sorts by its fields.
    struct TIndexDef {
        QString Name;
        QString Fields; // "A;B"
        bool Descending = false;
    };
    QVector<TIndexDef> IndexDefs;
    int FindIndexDef(const QString &name) const; // case-blind, -1 when missing
    void SetIndexName(const QString &name);      // empty = storage order
    QString IndexName() const { return m_indexName; }

    // Filter
    void SetFilterRecord(TFilterRecord predicate);
    TFilterRecord FilterRecord() const { return m_filter; }
    void SetFiltered(bool on);
    bool Filtered() const { return m_filtered; }
    void Refilter() { invalidateView(true); }

    // Editing
    void Edit();
    void Append();
    // Adds count rows at the end at once and leaves the cursor on the last: row(r) gives the values
    // of row r, columns of them (fields past these stay null). Meant for work tables: the rows go straight into the store, checked for required fields
    // and fitted to their columns, without the per-row Post of a descendant. When a handler listens
    // to inserts or posts, each row goes through Append and Post instead. A row that does not fit
    // leaves the table as it was.
    void AppendRows(qsizetype count, int columns, const std::function<const QVariant *(qsizetype r)> &row);
    void Insert();
    // A master document table turns an outside Post into its whole server post.
    virtual void Post();
    void Cancel();
    void Delete();
    bool Modified() const { return m_modified; }
    void CheckBrowseMode(); // posts a pending edit
    // Writes what the bound controls hold but have not written yet into the record being edited,
    // without posting it: no checks run and the row stays in edit.
    void UpdateRecord();
    bool CanModify() const { return !ReadOnly; }
    bool ReadOnly = false;

    // Cached updates: the log is the rows', so a clone and the data set it came from share it.
    bool CachedUpdates = true;
    const QVector<TChangeLogEntry> &ChangeLog() const;
    int ChangeCount() const { return ChangeLog().size(); }
    bool UpdatesPending() const { return !ChangeLog().isEmpty(); }
    void CommitUpdates();
    void CancelUpdates(); // undoes every logged change
    // Undoes the logged change of one row (row id) and forgets it; false when the row has none.
    bool RevertChange(int row);
    // Sends the change log to where the rows came from; returns the number of failed changes.
    // The memory table has nowhere to send them and just commits.
    virtual int ApplyUpdates(int maxErrors = -1);

    // Observers
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }
    const QVector<TVexlDataSource *> &DataSources() const { return m_sources; }

    TDataSetNotify BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeScroll, AfterScroll, BeforePost,
        AfterPost, BeforeEdit, AfterEdit, BeforeInsert, AfterInsert, BeforeCancel, AfterCancel, BeforeDelete,
        AfterDelete, OnNewRecord;

    // Clones share the rows and their change log (edits show in both, either side applies or undoes
    // them); each has its own cursor, order, filter and edit buffer.
    // The caller owns the clone unless it gives an owner.
    TVexlDataSet *CloneCursor(QObject *owner = nullptr);
    void CopyStructure(const TVexlDataSet &from); // field definitions only

    // Files through the table-file codec. Load replaces structure and rows; the data set is open after it.
    bool SaveToFile(const QString &path, QString *error = nullptr);
    bool LoadFromFile(const QString &path, QString *error = nullptr);
    TableFileData ToTableData();
    void LoadFromTableData(const TableFileData &data);

    // New rows for an open data set (a query read again): pending edits and the change log go,
    // the cursor stays on its record number where it can.
    void ReplaceRows(std::shared_ptr<TRowStore> store);

    // For drivers: the store being filled by InternalOpen.
    std::shared_ptr<TRowStore> Store() const { return m_store; }
    void SetStore(std::shared_ptr<TRowStore> store);

protected:
    // Fills FieldDefs and the store (SetStore); the data set is still inactive while it runs.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() {}
    // Forgets the built order (the sorted view); the order asked for (IndexFieldNames, IndexName)
    // stays and is built again at the next open.
    void ClearIndexes();
    virtual void DoAfterOpen() {}
    // An open that failed on its way (before or in DoAfterOpen): what the open began is ended here;
    // the failure goes on to the caller.
    virtual void DoOpenFailed() {}
    virtual void DoBeforePost() {}
    // Refusals and defaults of descendants (document details guard their rows, number new ones).
    virtual void DoBeforeEdit() {}
    virtual void DoBeforeInsert() {}
    virtual void DoNewRecord() {}

    void fire(const TDataSetNotify &event) { if (event) event(this); }
    void notifySources(int event, TVexlField *field = nullptr, int distance = 0);
    void setState(TDataSetState state);

private:
    friend class TVexlField;
    friend class TVexlDataLink;
    friend class TVexlDataSource;
    void buildFields();
    void invalidateView(bool keepPosition);
    void ensureView();
    virtual void checkActive() const;
    void checkBrowse();
    // Saves or drops the new row being left by a step of distance rows; gives the row the step lands on.
    int leaveNewRow(int distance);
    void updateData();
    void moveTo(int index, bool notify = true);
    int compareRows(int a, int b) const;
    QVariant bufferValue(int field) const { return m_buffer.value(field); }
    void setBufferValue(int field, const QVariant &v);
    // Puts a row just posted at its place in an up-to-date view, and the cursor on it.
    void placePostedRow(int row, bool inserting);
    bool rowMatchesFilter(int row);
    void logChange(TUpdateKind kind, int row);
    void undo(const QVector<TChangeLogEntry> &changes); // latest first; the log is left as it is

    std::shared_ptr<TRowStore> m_store;
    std::vector<std::unique_ptr<TVexlField>> m_fields;
    QVector<TVexlDataSource *> m_sources;
    TDataSetState m_state = TDataSetState::dsInactive;
    std::vector<int> m_view; // row ids in the order shown
    quint64 m_viewVersion = ~quint64(0);
    bool m_viewDirty = true;
    int m_cur = -1; // index in m_view
    bool m_bof = true, m_eof = true;
    QVariantList m_buffer;
    int m_editRow = -1;
    bool m_modified = false;
    QString m_indexSpec;
    QString m_indexName;
    QVector<QPair<int, bool>> m_sortFields; // field, descending
    TFilterRecord m_filter;
    bool m_filtered = false;
    int m_disableCount = 0;
    bool m_changedWhileDisabled = false;
    int m_insertAt = -1; // view index where an inserted record shows
};

// The in-memory table: opens empty with its field definitions, or with the rows it was given.
class TVexlMemTable : public TVexlDataSet {
    Q_OBJECT
public:
    explicit TVexlMemTable(QObject *owner = nullptr);
    void CreateDataSet() { Open(); }
    void EmptyDataSet(); // removes every row (not logged)

protected:
    void InternalOpen() override;
};

// Numbers and dates shown the program's way (FormatSettings).
QString FormatFloatText(const QString &format, double value);
QString FormatDateTimeText(const QString &format, const QDateTime &value);
