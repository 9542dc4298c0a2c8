#include "DataSet.h"

#include "FilterRows.h"

#include "DataSetParts.h"
#include "Globals.h"
#include "VexlException.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <bit>
#include <memory>
#include <numeric>
#include <utility>

using namespace VexlDataSetParts;

namespace {
int compareVariants(TFieldType type, const QVariant &a, const QVariant &b)
{
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1); // nulls first, as the servers' ascending order on keys
    switch (type) {
    case TFieldType::SmallInt:
    case TFieldType::Integer:
    case TFieldType::LargeInt:
    case TFieldType::Boolean: {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case TFieldType::Float:
    case TFieldType::Decimal: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case TFieldType::Date: {
        const QDate p = a.toDate(), q = b.toDate();
        return p < q ? -1 : (p > q ? 1 : 0);
    }
    case TFieldType::Time: {
        const QTime p = a.toTime(), q = b.toTime();
        return p < q ? -1 : (p > q ? 1 : 0);
    }
    case TFieldType::DateTime: {
        // By day and time of day, as the row store keeps them (no time zone): the sorted order and
        // the searches in it agree even in the hour a clock change repeats.
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        if (x.date() != y.date())
            return x.date() < y.date() ? -1 : 1;
        return x.time() < y.time() ? -1 : (x.time() > y.time() ? 1 : 0);
    }
    case TFieldType::Blob:
        return a.toByteArray() < b.toByteArray() ? -1 : (a.toByteArray() == b.toByteArray() ? 0 : 1);
    default:
        return QString::localeAwareCompare(a.toString().toUpper(), b.toString().toUpper());
    }
}

template <class T>
int threeWay(const T &x, const T &y)
{
    return x < y ? -1 : (y < x ? 1 : 0);
}

// How the values of a column are ordered, read straight from the row store. The order is the one
// compareVariants gives: whole numbers, dates and times by the number the store keeps for them,
// exact decimals by their value, blobs by their bytes, everything else as upper-cased text in the
// user's locale.
enum class OrderKind { Whole, Real, Decimal, Bytes, Text };

OrderKind orderKindOf(TFieldType type)
{
    if (VexlDataSetParts::isWholeNumberType(type))
        return OrderKind::Whole;
    switch (type) {
    case TFieldType::Float: return OrderKind::Real;
    case TFieldType::Decimal: return OrderKind::Decimal;
    case TFieldType::Blob: return OrderKind::Bytes;
    default: return OrderKind::Text;
    }
}

int compareStored(const TRowStore &store, int col, int a, int b)
{
    const bool an = store.isNull(a, col), bn = store.isNull(b, col);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    switch (orderKindOf(store.defs()[col].type)) {
    case OrderKind::Whole: return threeWay(store.intAt(a, col), store.intAt(b, col));
    case OrderKind::Real: return threeWay(store.doubleAt(a, col), store.doubleAt(b, col));
    case OrderKind::Decimal: return threeWay(store.textAt(a, col).toDouble(), store.textAt(b, col).toDouble());
    case OrderKind::Bytes: return threeWay(store.bytesAt(a, col), store.bytesAt(b, col));
    case OrderKind::Text: break;
    }
    return QString::localeAwareCompare(store.textAt(a, col).toUpper(), store.textAt(b, col).toUpper());
}

// The keys a view is sorted by, worked out once per row and field, so that each of the n log n
// comparisons of a sort is a plain one (no variant, no upper-casing, no collation per comparison).
// Texts are keyed by the collation key of their upper-cased form; in the "C" locale, where the
// locale-aware comparison is the plain one of the characters, by the upper-cased text itself.
class TSortKeys {
public:
    TSortKeys(const TRowStore &store, const QVector<QPair<int, bool>> &fields, const std::vector<int> &rows)
    {
        QCollator collator; // the user's locale, as QString::localeAwareCompare uses it
        const bool plainText = collator.locale().language() == QLocale::C;
        const size_t n = rows.size();
        m_fields.resize(size_t(fields.size()));
        for (int f = 0; f < fields.size(); ++f) {
            Field &k = m_fields[size_t(f)];
            const int col = fields[f].first;
            k.descending = fields[f].second;
            k.kind = orderKindOf(store.defs()[col].type);
            k.plainText = k.kind == OrderKind::Text && plainText;
            k.nulls.resize(n);
            for (size_t i = 0; i < n; ++i)
                k.nulls[i] = store.isNull(rows[i], col);
            switch (k.kind) {
            case OrderKind::Whole:
                k.ints.resize(n);
                for (size_t i = 0; i < n; ++i)
                    k.ints[i] = k.nulls[i] ? 0 : store.intAt(rows[i], col);
                break;
            case OrderKind::Real:
            case OrderKind::Decimal:
                k.reals.resize(n);
                for (size_t i = 0; i < n; ++i)
                    k.reals[i] = k.nulls[i] ? 0.0
                                            : (k.kind == OrderKind::Real ? store.doubleAt(rows[i], col)
                                                                         : store.textAt(rows[i], col).toDouble());
                break;
            case OrderKind::Bytes:
                k.bytes.resize(n);
                for (size_t i = 0; i < n; ++i)
                    if (!k.nulls[i])
                        k.bytes[i] = store.bytesAt(rows[i], col);
                break;
            case OrderKind::Text:
                if (k.plainText) {
                    k.texts.resize(n);
                    for (size_t i = 0; i < n; ++i)
                        if (!k.nulls[i])
                            k.texts[i] = store.textAt(rows[i], col).toUpper();
                } else {
                    k.collated.reserve(n);
                    for (size_t i = 0; i < n; ++i)
                        k.collated.push_back(collator.sortKey(k.nulls[i] ? QString() : store.textAt(rows[i], col).toUpper()));
                }
                break;
            }
        }
    }

    // The order of the rows at positions i and j of the rows given; equal keys keep the given order.
    bool less(size_t i, size_t j) const
    {
        for (const Field &k : m_fields) {
            const int c = k.compare(i, j);
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return i < j;
    }

private:
    struct Field {
        OrderKind kind = OrderKind::Text;
        bool descending = false;
        bool plainText = false;
        std::vector<char> nulls;
        std::vector<qint64> ints;
        std::vector<double> reals;
        std::vector<QByteArray> bytes;
        std::vector<QString> texts;
        std::vector<QCollatorSortKey> collated;

        int compare(size_t i, size_t j) const
        {
            if (nulls[i] || nulls[j])
                return nulls[i] == nulls[j] ? 0 : (nulls[i] ? -1 : 1); // nulls first, as compareVariants
            switch (kind) {
            case OrderKind::Whole: return threeWay(ints[i], ints[j]);
            case OrderKind::Real:
            case OrderKind::Decimal: return threeWay(reals[i], reals[j]);
            case OrderKind::Bytes: return threeWay(bytes[i], bytes[j]);
            case OrderKind::Text: break;
            }
            return plainText ? texts[i].compare(texts[j]) : collated[i].compare(collated[j]);
        }
    };
    std::vector<Field> m_fields;
};

// Flipping the sign bit orders signed numbers as unsigned ones; descending flips every bit.
quint64 wholeKeyOrder(qint64 value, bool descending)
{
    const quint64 key = quint64(value) ^ (quint64(1) << 63);
    return descending ? ~key : key;
}

// A stable least-significant-digit radix sort of the rows by their keys, less the smallest key, in
// as many digits as the largest takes. The first pass reads the keys from the store and the last
// one writes the row ids in place, so that two digits need one buffer of fresh memory (first touch
// of fresh pages is a good part of the time). The null rows given come first, last when descending.
template <class Key>
void radixSortRows(const TRowStore &store, int col, bool descending, std::vector<int> &rows, quint64 lowest, int bits, const std::vector<int> &nulls)
{
    struct Item {
        Key key;
        int row;
    };
    constexpr int DigitBits = 10; // more buckets than this are written slower than the passes they save
    constexpr size_t Buckets = size_t(1) << DigitBits;
    const int passes = std::max(1, (bits + DigitBits - 1) / DigitBits);
    const auto digit = [](Key key, int pass) { return size_t(key >> (pass * DigitBits)) & (Buckets - 1); };
    const auto keyOf = [&](int row) { return Key(wholeKeyOrder(store.intAt(row, col), descending) - lowest); };
    // Where each digit's items start, in every pass.
    std::vector<size_t> starts(size_t(passes) * Buckets);
    for (int row : rows)
        if (!store.isNull(row, col)) {
            const Key key = keyOf(row);
            for (int p = 0; p < passes; ++p)
                ++starts[size_t(p) * Buckets + digit(key, p)];
        }
    for (int p = 0; p < passes; ++p) {
        size_t at = 0;
        for (size_t b = 0; b < Buckets; ++b)
            at += std::exchange(starts[size_t(p) * Buckets + b], at);
    }
    const size_t count = rows.size() - nulls.size();
    // Uninitialised: every item is written before it is read.
    std::unique_ptr<Item[]> items(new Item[count]), spare(passes > 2 ? new Item[count] : nullptr);
    size_t *first = starts.data();
    for (int row : rows)
        if (!store.isNull(row, col)) {
            const Key key = keyOf(row);
            items[first[digit(key, 0)]++] = {key, row};
        }
    for (int p = 1; p + 1 < passes; ++p) {
        size_t *next = starts.data() + size_t(p) * Buckets;
        for (size_t i = 0; i < count; ++i)
            spare[next[digit(items[i].key, p)]++] = items[i];
        items.swap(spare);
    }
    const size_t before = descending ? 0 : nulls.size();
    if (passes == 1) {
        for (size_t i = 0; i < count; ++i)
            rows[before + i] = items[i].row;
    } else {
        size_t *last = starts.data() + size_t(passes - 1) * Buckets;
        for (size_t i = 0; i < count; ++i)
            rows[before + last[digit(items[i].key, passes - 1)]++] = items[i].row;
    }
    std::copy(nulls.begin(), nulls.end(), rows.begin() + (descending ? std::ptrdiff_t(count) : 0));
}

// One whole-number key (codes, dates), the most common order, with the row ids ascending as a view
// builds them: a radix sort, which is stable, so equal keys stay in the order of their ids. Only the
// digits in which the keys differ are sorted, in 32-bit keys where the keys' spread allows.
void sortRowsByWholeKey(const TRowStore &store, int col, bool descending, std::vector<int> &rows)
{
    std::vector<int> nulls;
    quint64 lowest = ~quint64(0), highest = 0;
    for (int row : rows) {
        if (store.isNull(row, col)) {
            nulls.push_back(row);
            continue;
        }
        const quint64 key = wholeKeyOrder(store.intAt(row, col), descending);
        lowest = std::min(lowest, key);
        highest = std::max(highest, key);
    }
    const int bits = nulls.size() == rows.size() || highest == lowest ? 0 : 64 - std::countl_zero(highest - lowest);
    if (bits <= 32)
        radixSortRows<quint32>(store, col, descending, rows, lowest, bits, nulls);
    else
        radixSortRows<quint64>(store, col, descending, rows, lowest, bits, nulls);
}

// Sorts the row ids of a view by the fields given (stable: equal keys keep the order of the ids).
void sortRows(const TRowStore &store, const QVector<QPair<int, bool>> &fields, std::vector<int> &rows)
{
    if (fields.size() == 1 && orderKindOf(store.defs()[fields[0].first].type) == OrderKind::Whole
        && std::is_sorted(rows.begin(), rows.end())) {
        sortRowsByWholeKey(store, fields[0].first, fields[0].second, rows);
        return;
    }
    const TSortKeys keys(store, fields, rows);
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys.less(size_t(a), size_t(b)); });
    std::vector<int> sorted;
    sorted.reserve(rows.size());
    for (int i : order)
        sorted.push_back(rows[size_t(i)]);
    rows.swap(sorted);
}
} // namespace

TVexlDataSet::TVexlDataSet(QObject *owner) : QObject(owner) {}

TVexlDataSet::~TVexlDataSet()
{
    for (TVexlDataSource *s : m_sources)
        s->m_dataSet = nullptr;
}

void TVexlDataSet::notifySources(int event, TVexlField *field, int distance)
{
    if (m_disableCount > 0) {
        if (event != evUpdateData)
            m_changedWhileDisabled = true;
        if (event != evActive)
            return;
    }
    const QVector<TVexlDataSource *> sources = m_sources;
    for (TVexlDataSource *s : sources)
        s->notify(event, field, distance);
}

void TVexlDataSet::setState(TDataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    notifySources(evEditing);
}

void TVexlDataSet::DisableControls()
{
    if (m_disableCount++ == 0)
        m_changedWhileDisabled = false;
}

void TVexlDataSet::EnableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0 && m_changedWhileDisabled) {
        m_changedWhileDisabled = false;
        notifySources(evDataSet);
    }
}

TVexlField *TVexlDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw ERangeError(QStringLiteral("Indexul de camp %1 este in afara limitelor").arg(index));
    return m_fields[size_t(index)].get();
}

int TVexlDataSet::FieldIndex(const QString &name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i]->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

TVexlField *TVexlDataSet::FindField(const QString &name) const
{
    const int i = FieldIndex(name.trimmed());
    return i < 0 ? nullptr : m_fields[size_t(i)].get();
}

TVexlField *TVexlDataSet::FieldByName(const QString &name) const
{
    TVexlField *f = FindField(name);
    if (!f)
        throw VexlException(QStringLiteral("%1: campul '%2' nu exista").arg(objectName(), name));
    return f;
}

QStringList TVexlDataSet::FieldNames() const
{
    QStringList out;
    for (const auto &f : m_fields)
        out << f->FieldName();
    return out;
}

void TVexlDataSet::buildFields()
{
    // Keep the look of fields that survive a reopen (labels, formats) for the grid's sake.
    std::vector<std::unique_ptr<TVexlField>> old;
    old.swap(m_fields);
    const QVector<TFieldDef> &defs = m_store->defs();
    for (int i = 0; i < defs.size(); ++i) {
        std::unique_ptr<TVexlField> f = CreateFieldObject(this, i, defs[i]);
        for (const auto &o : old)
            if (o->FieldName().compare(defs[i].name, Qt::CaseInsensitive) == 0 && o->DataType() == defs[i].type) {
                f->DisplayLabel = o->DisplayLabel;
                f->DisplayFormat = o->DisplayFormat;
                f->EditMask = o->EditMask;
                f->ReadOnly = o->ReadOnly;
                f->Visible = o->Visible;
                f->DisplayWidth = o->DisplayWidth;
            }
        m_fields.push_back(std::move(f));
    }
}

void TVexlDataSet::SetStore(std::shared_ptr<TRowStore> store)
{
    m_store = std::move(store);
    if (m_store)
        FieldDefs = m_store->defs();
}

void TVexlDataSet::Open()
{
    if (Active())
        return;
    fire(BeforeOpen);
    try {
        InternalOpen();
        if (!m_store)
            m_store = std::make_shared<TRowStore>(FieldDefs);
        FieldDefs = m_store->defs();
        buildFields();
        m_modified = false;
        m_sortFields.clear();
        m_viewDirty = true;
        if (!m_indexSpec.isEmpty()) {
            // Putting the order back builds the view in it: the rows are sorted once, not again below.
            const QString spec = m_indexSpec, name = m_indexName;
            m_indexSpec.clear();
            m_state = TDataSetState::dsBrowse;
            SetIndexFieldNames(spec);
            m_indexName = name;
        }
        m_state = TDataSetState::dsBrowse;
        ensureView();
        m_cur = m_view.empty() ? -1 : 0;
        m_bof = true;
        m_eof = m_view.empty();
        notifySources(evActive);
        DoAfterOpen();
    } catch (...) {
        DoOpenFailed();
        throw;
    }
    fire(AfterOpen);
}

void TVexlDataSet::Close()
{
    if (!Active())
        return;
    fire(BeforeClose);
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert)
        Cancel();
    InternalClose();
    m_state = TDataSetState::dsInactive;
    m_store.reset();
    m_view.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    notifySources(evActive);
    fire(AfterClose);
}

void TVexlDataSet::ClearIndexes()
{
    m_sortFields.clear();
    m_view.clear();
    m_viewDirty = true;
}

void TVexlDataSet::checkActive() const
{
    if (!Active())
        throw VexlException(QStringLiteral("%1: operatie nepermisa pe un set de date inchis").arg(objectName()));
}

bool TVexlDataSet::rowMatchesFilter(int row)
{
    return !m_filtered || !m_filter || m_filter(this, row);
}

int TVexlDataSet::compareRows(int a, int b) const
{
    for (const auto &sf : m_sortFields) {
        const int c = compareStored(*m_store, sf.first, a, b);
        if (c != 0)
            return sf.second ? -c : c;
    }
    return a < b ? -1 : (a > b ? 1 : 0);
}

void TVexlDataSet::invalidateView(bool keepPosition)
{
    if (!Active())
        return;
    const int row = keepPosition ? CurrentRow() : -1;
    m_viewDirty = true;
    ensureView();
    if (row >= 0) {
        const auto it = std::find(m_view.begin(), m_view.end(), row);
        m_cur = it != m_view.end() ? int(it - m_view.begin()) : (m_view.empty() ? -1 : 0);
    } else {
        m_cur = m_view.empty() ? -1 : 0;
    }
    m_bof = m_cur <= 0;
    m_eof = m_view.empty();
    notifySources(evDataSet);
}

void TVexlDataSet::ensureView()
{
    if (!m_store)
        return;
    if (!m_viewDirty && m_viewVersion == m_store->version())
        return;
    const int oldRow = (!m_viewDirty && m_cur >= 0 && m_cur < int(m_view.size())) ? m_view[size_t(m_cur)] : -1;
    m_view.clear();
    const int n = m_store->rowCount();
    const TRowsFilter *rowsFilter = m_filtered && m_filter ? m_filter.target<TRowsFilter>() : nullptr;
    if (!m_filtered || !m_filter || (rowsFilter && rowsFilter->Rows)) {
        // Every row but the deleted ones, without a branch per row: each id is written and kept
        // only when its row is there.
        m_view.resize(size_t(n));
        size_t kept = 0;
        for (int r = 0; r < n; ++r) {
            m_view[kept] = r;
            kept += !m_store->isDeleted(r);
        }
        m_view.resize(kept);
        if (rowsFilter)
            rowsFilter->Rows(this, m_view);
    } else {
        m_view.reserve(size_t(n));
        for (int r = 0; r < n; ++r)
            if (!m_store->isDeleted(r) && rowMatchesFilter(r))
                m_view.push_back(r);
    }
    if (!m_sortFields.isEmpty())
        sortRows(*m_store, m_sortFields, m_view);
    m_viewDirty = false;
    m_viewVersion = m_store->version();
    if (oldRow >= 0) {
        // Another cursor on the same rows changed them: stay on our record when it is still there.
        const auto it = std::find(m_view.begin(), m_view.end(), oldRow);
        m_cur = it != m_view.end() ? int(it - m_view.begin()) : qMin(m_cur, int(m_view.size()) - 1);
    } else if (m_cur >= int(m_view.size())) {
        m_cur = int(m_view.size()) - 1;
    }
}

int TVexlDataSet::RecordCount()
{
    if (!Active())
        return 0;
    ensureView();
    return int(m_view.size()) + (m_state == TDataSetState::dsInsert ? 1 : 0);
}

int TVexlDataSet::CurrentRow()
{
    if (!Active())
        return -1;
    if (m_state == TDataSetState::dsInsert || m_state == TDataSetState::dsEdit)
        return m_editRow;
    ensureView();
    return m_cur >= 0 && m_cur < int(m_view.size()) ? m_view[size_t(m_cur)] : -1;
}

int TVexlDataSet::RecNo()
{
    if (!Active())
        return 0;
    ensureView();
    if (m_state == TDataSetState::dsInsert)
        return m_insertAt + 1;
    return m_cur < 0 ? 0 : m_cur + 1;
}

void TVexlDataSet::updateData()
{
    notifySources(evUpdateData);
}

int TVexlDataSet::leaveNewRow(int distance)
{
    // A step counts from where the new row stands on screen. Kept, it is the current row once
    // saved; dropped, the rows below it move up into its place.
    const int at = m_insertAt;
    updateData(); // what an open editor holds counts as typed
    const bool kept = m_modified;
    checkBrowse();
    if (kept || m_state != TDataSetState::dsBrowse)
        return m_cur + distance;
    return distance > 0 ? at - 1 + distance : at + distance;
}

void TVexlDataSet::checkBrowse()
{
    checkActive();
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert) {
        updateData();
        // A row nobody typed into is not kept: a new row left untouched goes away instead of
        // being saved empty, and an edit without changes ends as it began.
        if (m_modified)
            Post();
        else
            Cancel();
    }
}

void TVexlDataSet::UpdateRecord()
{
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert)
        updateData();
}

void TVexlDataSet::CheckBrowseMode()
{
    checkBrowse();
}

void TVexlDataSet::moveTo(int index, bool notify)
{
    checkBrowse();
    ensureView();
    const int n = int(m_view.size());
    if (n == 0) {
        m_cur = -1;
        m_bof = m_eof = true;
        return;
    }
    const int target = qBound(0, index, n - 1);
    if (target == m_cur) {
        m_bof = index < 0 || target == 0 ? (index <= 0) : false;
        m_eof = index >= n;
        return;
    }
    fire(BeforeScroll);
    const int distance = target - m_cur;
    m_cur = target;
    m_bof = index <= 0 && target == 0;
    m_eof = index >= n;
    if (notify)
        notifySources(evScrolled, nullptr, distance);
    fire(AfterScroll);
}

void TVexlDataSet::First()
{
    checkActive();
    moveTo(0);
    m_bof = true;
    m_eof = m_view.empty();
}

void TVexlDataSet::Last()
{
    checkActive();
    ensureView();
    moveTo(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
}

void TVexlDataSet::Next()
{
    checkActive();
    ensureView();
    if (m_state == TDataSetState::dsInsert) {
        moveTo(leaveNewRow(1));
        return;
    }
    if (m_cur >= int(m_view.size()) - 1) {
        checkBrowse();
        m_eof = true;
        return;
    }
    moveTo(m_cur + 1);
}

void TVexlDataSet::Prior()
{
    checkActive();
    ensureView();
    if (m_state == TDataSetState::dsInsert) {
        moveTo(leaveNewRow(-1));
        return;
    }
    if (m_cur <= 0) {
        checkBrowse();
        m_bof = true;
        return;
    }
    moveTo(m_cur - 1);
}

int TVexlDataSet::MoveBy(int distance)
{
    checkActive();
    ensureView();
    const int before = m_cur;
    moveTo(m_state == TDataSetState::dsInsert ? leaveNewRow(distance) : m_cur + distance);
    return m_cur - before;
}

void TVexlDataSet::SetRecNo(int recNo)
{
    checkActive();
    moveTo(recNo - 1);
}

int TVexlDataSet::RowIdAt(int recNo)
{
    if (!Active())
        return -1;
    ensureView();
    if (recNo < 1 || recNo > int(m_view.size()))
        return -1;
    return m_view[size_t(recNo - 1)];
}

QVariant TVexlDataSet::ValueAt(int recNo, int field)
{
    if (field < 0 || field >= FieldCount())
        throw ERangeError(QStringLiteral("Indexul de camp %1 este in afara limitelor").arg(field));
    if ((m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert) && recNo == RecNo())
        return m_buffer.value(field);
    const int row = RowIdAt(recNo);
    return row < 0 ? QVariant() : m_store->value(row, field);
}

bool TVexlDataSet::IsNullAt(int recNo, int field)
{
    return ValueAt(recNo, field).isNull();
}

QString TVexlDataSet::DisplayTextAt(int recNo, int field)
{
    return Fields(field)->FormatDisplay(ValueAt(recNo, field));
}

TBookmark TVexlDataSet::GetBookmark()
{
    return CurrentRow();
}

bool TVexlDataSet::BookmarkValid(TBookmark bm)
{
    if (!Active() || bm < 0 || bm >= m_store->rowCount() || m_store->isDeleted(int(bm)))
        return false;
    ensureView();
    return std::find(m_view.begin(), m_view.end(), int(bm)) != m_view.end();
}

void TVexlDataSet::GotoBookmark(TBookmark bm)
{
    checkActive();
    ensureView();
    const auto it = bm < 0 ? m_view.end() : std::find(m_view.begin(), m_view.end(), int(bm));
    if (it == m_view.end())
        throw VexlException(QStringLiteral("Inregistrarea nu mai exista"));
    moveTo(int(it - m_view.begin()));
}

bool TVexlDataSet::Locate(const QString &fieldNames, const QVariantList &values, TLocateOptions options)
{
    checkActive();
    checkBrowse();
    const QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw VexlException(QStringLiteral("Locate: numarul de valori nu corespunde campurilor"));
    QVector<int> cols;
    for (const QString &n : names)
        cols << FieldByName(n)->Index();
    ensureView();
    if (cols.size() == 1 && !values[0].isNull() && !m_sortFields.isEmpty() && m_sortFields[0].first == cols[0]) {
        // One whole-number key that the view is ordered by: the first row holding it is found by
        // halving, not by a scan (the designer looks every control up by its address this way).
        const int col = cols[0];
        switch (m_store->defs()[col].type) {
        case TFieldType::SmallInt:
        case TFieldType::Integer:
        case TFieldType::LargeInt:
        case TFieldType::Boolean: {
            const qint64 want = values[0].toLongLong();
            const bool desc = m_sortFields[0].second;
            const auto order = [&](int row) {
                const int c = m_store->isNull(row, col) ? -1 : (m_store->intAt(row, col) < want ? -1 : m_store->intAt(row, col) > want);
                return desc ? -c : c;
            };
            const auto it = std::partition_point(m_view.begin(), m_view.end(), [&](int row) { return order(row) < 0; });
            if (it == m_view.end() || order(*it) != 0)
                return false;
            moveTo(int(it - m_view.begin()));
            return true;
        }
        default: break;
        }
    }
    const bool ci = options & loCaseInsensitive, partial = options & loPartialKey;
    for (size_t i = 0; i < m_view.size(); ++i) {
        const int row = m_view[i];
        bool all = true;
        for (int k = 0; k < cols.size() && all; ++k) {
            const QVariant &want = values[k];
            const TFieldType t = m_store->defs()[cols[k]].type;
            if (m_store->isNull(row, cols[k])) {
                all = want.isNull() || (!want.isValid());
                continue;
            }
            if (want.isNull()) {
                all = false;
                continue;
            }
            if (isTextType(t) || t == TFieldType::Decimal) {
                const QString have = m_store->textAt(row, cols[k]);
                const QString w = want.toString();
                const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
                all = partial ? have.startsWith(w, cs) : have.compare(w, cs) == 0;
                if (!all && t == TFieldType::Decimal)
                    all = std::fabs(have.toDouble() - want.toDouble()) < 1e-12;
            } else {
                all = compareVariants(t, m_store->value(row, cols[k]), want) == 0;
            }
        }
        if (all) {
            moveTo(int(i));
            return true;
        }
    }
    return false;
}

bool TVexlDataSet::FindNearest(const QString &text)
{
    checkActive();
    ensureView();
    if (m_sortFields.isEmpty() || m_view.empty())
        return false;
    const int col = m_sortFields[0].first;
    const bool desc = m_sortFields[0].second;
    const TFieldType t = m_store->defs()[col].type;
    QVariant key = text;
    if (!isTextType(t)) {
        try {
            key = Fields(col)->ParseText(text);
        } catch (const EConvertError &) {
            return false;
        }
    }
    // Binary search on the current order.
    auto lo = m_view.begin(), hi = m_view.end();
    while (lo < hi) {
        auto mid = lo + (hi - lo) / 2;
        QVariant v = m_store->value(*mid, col);
        int c = compareVariants(t, v, key);
        if (desc)
            c = -c;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    // In a descending text order the texts that begin with the key stand just above the first one
    // not above it: the nearest of them is the record typed for, as the first one at or after the
    // key is in an ascending order.
    if (desc && isTextType(t) && lo != m_view.begin()) {
        const auto begins = [&](int row) {
            return !m_store->isNull(row, col) && m_store->textAt(row, col).startsWith(text, Qt::CaseInsensitive);
        };
        if ((lo == m_view.end() || !begins(*lo)) && begins(*(lo - 1)))
            --lo;
    }
    moveTo(lo == m_view.end() ? int(m_view.size()) - 1 : int(lo - m_view.begin()));
    return true;
}

void TVexlDataSet::SetIndexFieldNames(const QString &spec)
{
    if (!Active()) {
        m_indexName.clear();
        m_indexSpec = spec;
        m_sortFields.clear();
        return;
    }
    QVector<QPair<int, bool>> fields;
    for (const QString &part : spec.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString name = part.trimmed();
        bool desc = false;
        const int colon = name.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            desc = name.mid(colon + 1).trimmed().toUpper().startsWith(QLatin1Char('D'));
            name = name.left(colon).trimmed();
        }
        fields.append({FieldByName(name)->Index(), desc});
    }
    // An unknown field refuses the request before anything changes.
    m_indexName.clear();
    m_indexSpec = spec;
    // Search forms ask for the same order again and again; the view already stands in it (posts
    // place their row in order, changes by other cursors rebuild it), so re-sorting a large set
    // would only cost time and lose nothing. An unsorted view may hold inserted rows out of their
    // natural place, so asking for no order still rebuilds.
    if (!fields.isEmpty() && fields == m_sortFields)
        return;
    m_sortFields = fields;
    invalidateView(true);
}

int TVexlDataSet::FindIndexDef(const QString &name) const
{
    for (int i = 0; i < IndexDefs.size(); ++i)
        if (IndexDefs[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TVexlDataSet::SetIndexName(const QString &name)
{
    const int i = name.isEmpty() ? -1 : FindIndexDef(name);
    if (!name.isEmpty() && i < 0)
        throw VexlException(QStringLiteral("%1: indexul '%2' nu exista").arg(objectName(), name));
    QString spec;
    if (i >= 0)
        for (const QString &f : IndexDefs[i].Fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            spec += (spec.isEmpty() ? QString() : QStringLiteral(";")) + f + (IndexDefs[i].Descending ? QStringLiteral(":D") : QString());
    SetIndexFieldNames(spec);
    m_indexName = i >= 0 ? IndexDefs[i].Name : QString();
}

void TVexlDataSet::SortByField(const QString &fieldName, bool descending)
{
    SetIndexFieldNames(fieldName + (descending ? QStringLiteral(":D") : QString()));
}

void TVexlDataSet::SetFilterRecord(TFilterRecord predicate)
{
    m_filter = std::move(predicate);
    if (m_filtered)
        invalidateView(true);
}

void TVexlDataSet::SetFiltered(bool on)
{
    if (m_filtered == on)
        return;
    if (Active())
        checkBrowse();
    m_filtered = on;
    if (!m_filter && Active()) {
        // Without a record filter the view is the same either way: the observers hear of the
        // switch, but a million rows are not gone through again for it.
        notifySources(evDataSet);
        return;
    }
    invalidateView(true);
}

void TVexlDataSet::setBufferValue(int field, const QVariant &v)
{
    // Values reach the buffer in the one form their column gives back, so a value of another type
    // is a change.
    const QVariant &old = m_buffer.at(field);
    if (old.isNull() == v.isNull() && old.metaType() == v.metaType() && old == v)
        return;
    m_buffer[field] = v;
    m_modified = true;
    notifySources(evRecord, Fields(field));
}

const QVector<TChangeLogEntry> &TVexlDataSet::ChangeLog() const
{
    static const QVector<TChangeLogEntry> none;
    return m_store ? m_store->changeLog() : none;
}

void TVexlDataSet::CommitUpdates()
{
    if (m_store)
        m_store->changeLog().clear();
}

void TVexlDataSet::logChange(TUpdateKind kind, int row)
{
    if (!CachedUpdates)
        return;
    QVector<TChangeLogEntry> &log = m_store->changeLog();
    if (kind == TUpdateKind::Inserted) {
        // A row just added to the store has an id never used before: nothing in the log can name it,
        // and filling a table does not look through the whole log for every row.
        log.append({kind, row, {}});
        return;
    }
    for (int i = 0; i < log.size(); ++i) {
        TChangeLogEntry &e = log[i];
        if (e.row == row) {
            if (kind == TUpdateKind::Deleted) {
                if (e.kind == TUpdateKind::Inserted) {
                    // A row added and dropped before anything was sent leaves no trace.
                    log.removeAt(i);
                    return;
                }
                e.kind = TUpdateKind::Deleted;
            }
            return; // a modified or inserted row keeps its first entry and old values
        }
    }
    TChangeLogEntry e{kind, row, {}};
    if (kind != TUpdateKind::Inserted)
        for (int c = 0; c < m_store->columnCount(); ++c)
            e.oldValues << m_store->exactValue(row, c); // the row is found again by what was read
    log.append(e);
}

void TVexlDataSet::Edit()
{
    checkActive();
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert)
        return;
    if (ReadOnly)
        throw VexlException(QStringLiteral("Setul de date %1 nu poate fi modificat").arg(objectName()));
    ensureView();
    if (m_view.empty()) {
        Insert();
        return;
    }
    DoBeforeEdit();
    fire(BeforeEdit);
    m_editRow = m_view[size_t(m_cur)];
    m_buffer.clear();
    for (int c = 0; c < m_store->columnCount(); ++c)
        m_buffer << m_store->value(m_editRow, c);
    m_modified = false;
    setState(TDataSetState::dsEdit);
    fire(AfterEdit);
}

void TVexlDataSet::Append()
{
    checkActive();
    checkBrowse();
    ensureView();
    m_insertAt = int(m_view.size());
    Insert();
}

void TVexlDataSet::AppendRows(qsizetype count, int columns, const std::function<const QVariant *(qsizetype r)> &row)
{
    checkActive();
    checkBrowse();
    if (count <= 0)
        return;
    if (ReadOnly)
        throw VexlException(QStringLiteral("Setul de date %1 nu poate fi modificat").arg(objectName()));
    const int given = std::min(columns, FieldCount());
    if (BeforeInsert || AfterInsert || OnNewRecord || BeforePost || AfterPost) {
        for (qsizetype r = 0; r < count; ++r) {
            const QVariant *values = row(r);
            Append();
            for (int c = 0; c < given; ++c)
                Fields(c)->SetValue(values[c]);
            Post();
        }
        return;
    }
    std::vector<int> required;
    for (int c = 0; c < FieldCount(); ++c)
        if (Fields(c)->Required)
            required.push_back(c);
    const int first = m_store->rowCount();
    if (first == 0) // an empty table filled at once; growing it by exact steps would copy it each time
        m_store->reserve(int(count));
    std::vector<int> added;
    added.reserve(size_t(count));
    try {
        for (qsizetype r = 0; r < count; ++r) {
            const QVariant *values = row(r);
            const int at = m_store->appendRow();
            added.push_back(at);
            for (int c = 0; c < given; ++c)
                if (values[c].isValid() && !values[c].isNull())
                    m_store->setValue(at, c, values[c]);
            for (int c : required)
                if (m_store->isNull(at, c))
                    throw VexlException(QStringLiteral("Campul %1 trebuie completat").arg(Fields(c)->Label()));
        }
    } catch (...) {
        // The rows added so far go again: the table is left as it was.
        for (int at : added)
            m_store->setDeleted(at, true);
        m_store->touch();
        throw;
    }
    for (int at = first; at < m_store->rowCount(); ++at)
        logChange(TUpdateKind::Inserted, at);
    m_store->touch();
    m_viewDirty = true;
    ensureView();
    const auto it = std::find(m_view.begin(), m_view.end(), added.back());
    m_cur = it != m_view.end() ? int(it - m_view.begin()) : int(m_view.size()) - 1;
    m_bof = m_eof = false;
    notifySources(evDataSet);
}

void TVexlDataSet::Insert()
{
    checkActive();
    if (ReadOnly)
        throw VexlException(QStringLiteral("Setul de date %1 nu poate fi modificat").arg(objectName()));
    checkBrowse();
    ensureView();
    if (m_insertAt < 0)
        m_insertAt = m_cur < 0 ? 0 : m_cur;
    DoBeforeInsert();
    fire(BeforeInsert);
    m_editRow = -1;
    m_buffer.clear();
    m_buffer.resize(m_store->columnCount());
    m_state = TDataSetState::dsInsert;
    DoNewRecord();
    fire(OnNewRecord);
    m_modified = false;
    notifySources(evEditing);
    notifySources(evDataSet);
    fire(AfterInsert);
}

void TVexlDataSet::Post()
{
    checkActive();
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        return;
    updateData();
    // Another cursor on the same rows may have deleted or undone the row being edited.
    if (m_state == TDataSetState::dsEdit && m_store->isDeleted(m_editRow))
        throw VexlException(QStringLiteral("Inregistrarea nu mai exista"));
    fire(BeforePost);
    DoBeforePost();
    for (int c = 0; c < FieldCount(); ++c)
        if (Fields(c)->Required && m_buffer.value(c).isNull())
            throw VexlException(QStringLiteral("Campul %1 trebuie completat").arg(Fields(c)->Label()));
    const bool inserting = m_state == TDataSetState::dsInsert;
    // The view as it stood before the post, when nothing else changed the rows since it was built.
    const bool viewCurrent = !m_viewDirty && m_viewVersion == m_store->version();
    int row = m_editRow;
    if (inserting) {
        row = m_store->appendRow();
        logChange(TUpdateKind::Inserted, row);
    } else {
        logChange(TUpdateKind::Modified, row);
    }
    for (int c = 0; c < m_store->columnCount(); ++c) {
        const QVariant &v = std::as_const(m_buffer)[c];
        if (inserting) {
            if (!v.isNull()) // a row just added holds nulls
                m_store->setValue(row, c, v);
        } else if (v.isNull() != m_store->isNull(row, c) || v != m_store->value(row, c)) {
            // Only what the edit changed is written: a value kept finer than its field shows it
            // (a timestamp's microseconds) stays as it was read.
            m_store->setValue(row, c, v);
        }
    }
    m_store->touch();
    m_state = TDataSetState::dsBrowse;
    m_buffer.clear();
    m_editRow = -1;
    if (viewCurrent) {
        placePostedRow(row, inserting);
    } else {
        // An inserted row stands where it was inserted until the order is rebuilt by sort or filter.
        m_viewDirty = true;
        ensureView();
        const auto it = std::find(m_view.begin(), m_view.end(), row);
        if (inserting && m_sortFields.isEmpty() && it != m_view.end() && m_insertAt >= 0 && m_insertAt < int(m_view.size())) {
            m_view.erase(it);
            m_view.insert(m_view.begin() + m_insertAt, row);
            m_cur = m_insertAt;
        } else {
            m_cur = it != m_view.end() ? int(it - m_view.begin()) : qMin(m_cur, int(m_view.size()) - 1);
        }
    }
    m_insertAt = -1;
    m_bof = m_eof = false;
    m_modified = false;
    notifySources(evEditing);
    notifySources(evDataSet);
    fire(AfterPost);
}

void TVexlDataSet::placePostedRow(int row, bool inserting)
{
    // Only the posted row moves: rebuilding the whole view on every post makes filling a table
    // quadratic. The result is the order a rebuild would give, except that an unsorted insert keeps the
    // place it was inserted at.
    int at = -1;
    if (!inserting) {
        if (m_cur >= 0 && m_cur < int(m_view.size()) && m_view[size_t(m_cur)] == row)
            at = m_cur;
        else if (const auto it = std::find(m_view.begin(), m_view.end(), row); it != m_view.end())
            at = int(it - m_view.begin());
        if (at >= 0)
            m_view.erase(m_view.begin() + at);
    }
    if (rowMatchesFilter(row)) {
        int pos;
        if (!m_sortFields.isEmpty())
            pos = int(std::lower_bound(m_view.begin(), m_view.end(), row, [this](int a, int b) { return compareRows(a, b) < 0; }) -
                      m_view.begin());
        else if (inserting)
            pos = m_insertAt >= 0 && m_insertAt <= int(m_view.size()) ? m_insertAt : int(m_view.size());
        else
            pos = at >= 0 ? at : int(m_view.size());
        m_view.insert(m_view.begin() + pos, row);
        m_cur = pos;
    } else {
        m_cur = qMin(at >= 0 ? at : m_cur, int(m_view.size()) - 1);
    }
    m_viewDirty = false;
    m_viewVersion = m_store->version();
}

void TVexlDataSet::Cancel()
{
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        return;
    fire(BeforeCancel);
    m_state = TDataSetState::dsBrowse;
    m_buffer.clear();
    m_editRow = -1;
    m_insertAt = -1;
    m_modified = false;
    ensureView();
    if (m_cur >= int(m_view.size()))
        m_cur = int(m_view.size()) - 1;
    notifySources(evEditing);
    notifySources(evDataSet);
    fire(AfterCancel);
}

void TVexlDataSet::Delete()
{
    checkActive();
    if (ReadOnly)
        throw VexlException(QStringLiteral("Setul de date %1 nu poate fi modificat").arg(objectName()));
    if (m_state == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (m_state == TDataSetState::dsEdit)
        Cancel();
    ensureView();
    if (m_view.empty())
        throw VexlException(QStringLiteral("Nu exista inregistrari de sters"));
    fire(BeforeDelete);
    const int row = m_view[size_t(m_cur)];
    logChange(TUpdateKind::Deleted, row);
    m_store->setDeleted(row, true);
    m_view.erase(m_view.begin() + m_cur);
    m_viewVersion = m_store->version();
    if (m_cur >= int(m_view.size()))
        m_cur = int(m_view.size()) - 1;
    m_eof = m_view.empty();
    notifySources(evDataSet);
    fire(AfterDelete);
}

void TVexlDataSet::CancelUpdates()
{
    if (!Active())
        return;
    Cancel();
    undo(m_store->changeLog());
    m_store->changeLog().clear();
    m_store->touch();
    invalidateView(true);
}

void TVexlDataSet::undo(const QVector<TChangeLogEntry> &changes)
{
    for (int i = changes.size() - 1; i >= 0; --i) {
        const TChangeLogEntry &e = changes[i];
        if (e.kind == TUpdateKind::Inserted) {
            m_store->setDeleted(e.row, true);
        } else {
            m_store->setDeleted(e.row, false);
            for (int c = 0; c < e.oldValues.size(); ++c)
                m_store->setValue(e.row, c, e.oldValues[c]);
        }
    }
}

int TVexlDataSet::ApplyUpdates(int)
{
    checkBrowse();
    CommitUpdates();
    return 0;
}

TVexlDataSet *TVexlDataSet::CloneCursor(QObject *owner)
{
    checkActive();
    auto *clone = new TVexlMemTable(owner);
    clone->SetStore(m_store);
    clone->Open();
    for (int i = 0; i < FieldCount(); ++i) {
        TVexlField *from = Fields(i), *to = clone->Fields(i);
        to->DisplayLabel = from->DisplayLabel;
        to->DisplayFormat = from->DisplayFormat;
        to->EditMask = from->EditMask;
        to->Visible = from->Visible;
        to->DisplayWidth = from->DisplayWidth;
    }
    return clone;
}

void TVexlDataSet::CopyStructure(const TVexlDataSet &from)
{
    FieldDefs = from.Active() ? from.m_store->defs() : from.FieldDefs;
}

TableFileData TVexlDataSet::ToTableData()
{
    checkActive();
    checkBrowse();
    TableFileData out;
    for (const TFieldDef &d : m_store->defs())
        out.fields.append({d.name, d.type, d.size});
    ensureView();
    out.rows.reserve(int(m_view.size()));
    for (int row : m_view) {
        QVariantList r;
        r.reserve(m_store->columnCount());
        for (int c = 0; c < m_store->columnCount(); ++c)
            r.append(m_store->value(row, c));
        out.rows.append(std::move(r));
    }
    return out;
}

void TVexlDataSet::LoadFromTableData(const TableFileData &data)
{
    std::shared_ptr<TRowStore> store = RowStoreFromTable(data);
    Close();
    SetStore(store);
    Open();
}

void TVexlDataSet::ReplaceRows(std::shared_ptr<TRowStore> store)
{
    if (!Active()) {
        SetStore(std::move(store));
        return;
    }
    Cancel();
    const int recNo = RecNo();
    bool sameLayout = store->defs().size() == m_store->defs().size();
    for (int i = 0; sameLayout && i < store->defs().size(); ++i)
        sameLayout = store->defs()[i].name == m_store->defs()[i].name && store->defs()[i].type == m_store->defs()[i].type;
    SetStore(std::move(store));
    if (!sameLayout)
        buildFields();
    m_modified = false;
    m_viewDirty = true;
    ensureView();
    m_cur = m_view.empty() ? -1 : qBound(0, recNo - 1, int(m_view.size()) - 1);
    m_bof = m_cur <= 0;
    m_eof = m_view.empty();
    notifySources(sameLayout ? evDataSet : evLayout);
}

bool TVexlDataSet::SaveToFile(const QString &path, QString *error)
{
    return WriteTableFile(path, ToTableData(), error);
}

bool TVexlDataSet::LoadFromFile(const QString &path, QString *error)
{
    TableFileData data;
    if (!ReadTableFile(path, data, error))
        return false;
    try {
        LoadFromTableData(data);
    } catch (const VexlException &e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- TVexlMemTable

TVexlMemTable::TVexlMemTable(QObject *owner) : TVexlDataSet(owner) {}

void TVexlMemTable::InternalOpen()
{
    // A store given before opening (clone, loaded file) is kept; otherwise the table starts empty.
    if (!Store())
        SetStore(std::make_shared<TRowStore>(FieldDefs));
}

void TVexlMemTable::EmptyDataSet()
{
    if (!Active())
        return;
    Cancel();
    SetStore(std::make_shared<TRowStore>(Store()->defs()));
    CommitUpdates();
    Refilter();
}

bool TVexlDataSet::RevertChange(int row)
{
    if (!Active())
        return false;
    QVector<TChangeLogEntry> &log = m_store->changeLog();
    for (int i = 0; i < log.size(); ++i) {
        if (log[i].row != row)
            continue;
        Cancel();
        undo({log.takeAt(i)});
        m_store->touch();
        invalidateView(true);
        return true;
    }
    return false;
}
