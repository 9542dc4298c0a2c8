// Per-user grid layouts: each column writes its fifteen properties under the grid's key and reads them
// back over the designed values; the grid then restores the stored order and sort.
#include "Globals.h"
#include "StringRoutines.h"
#include "VexlDBGrid.h"
#include "VexlException.h"

namespace {
QString boolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// "True", "False" and numbers, as the standard conversion takes them; anything else raises.
bool textToBool(const QString &s)
{
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(s));
    return d != 0;
}

// A negative number means "not set" and is stored as empty text, which the read side skips, so the
// designed value stays.
QString optionalInt(int v)
{
    return v < 0 ? QString() : QString::number(v);
}

// The text stays empty when the reader assigns nothing, so callers cannot tell a missing property
// from one stored empty.
QString read(IVexlReader *reader, const QString &section, const char *prop)
{
    QString v;
    reader->ReadProperty(section, QString::fromLatin1(prop), v);
    return v;
}

// Integers whose malformed values are skipped.
bool readInt(const QString &s, int &out)
{
    if (s.isEmpty())
        return false;
    try {
        out = TextToInt(s);
        return true;
    } catch (const EConvertError &) {
        return false;
    }
}
} // namespace

void TVexlDBColumn::WriteChildObj(const QString &parentKey, IVexlWriter *w)
{
    // The section is keyed by field name, not position, so a moved column finds its values again:
    // field F of grid G is stored under Grid@G@F. Two columns on one field share a section.
    const QString sec = parentKey + QLatin1Char('@') + FieldName();
    auto put = [&](const char *prop, const QString &value) { w->WriteProperty(sec, QString::fromLatin1(prop), value); };
    put("Index", QString::number(Index()));
    // A hidden column stores InvisibleWidth instead of its current width, so hiding it does not
    // lose the width to come back with.
    put("Width", QString::number(Visible() && Width() > 0 ? Width() : InvisibleWidth));
    put("SortedWay", QString::number(SortedWay()));
    put("Visible", boolText(Visible()));
    put("OldVisible", boolText(OldVisible));
    put("IsSecondary", boolText(IsSecondary));
    put("IsTertiary", boolText(IsTertiary));
    put("Observatii", Observatii());
    put("TitluBold", optionalInt(TitluBold()));
    put("TitluLeft", optionalInt(TitluLeft()));
    put("ColBold", optionalInt(ColBold()));
    put("Titlu", Titlu());
    put("DisplayFormat", DisplayFormat());
    put("Color", Color == OldColColor ? QString() : QString::number(Color));
    put("TitleColor", Title()->Color == OldTitleColor ? QString() : QString::number(Title()->Color));
}

void TVexlDBColumn::ReadChildObj(const QString &parentKey, IVexlReader *reader)
{
    const QString sec = parentKey + QLatin1Char('@') + FieldName();
    if (LookupField() != LookupField().toUpper())
        SetLookupField(LookupField().toUpper());
    if (LookupDisplay() != LookupDisplay().toUpper())
        SetLookupDisplay(LookupDisplay().toUpper());
    const QString visible = read(reader, sec, "Visible"), index = read(reader, sec, "Index"),
                  width = read(reader, sec, "Width"), sortedWay = read(reader, sec, "SortedWay"),
                  oldVisible = read(reader, sec, "OldVisible"), observatii = read(reader, sec, "Observatii"),
                  titlu = read(reader, sec, "Titlu"), displayFormat = read(reader, sec, "DisplayFormat"),
                  titluBold = read(reader, sec, "TitluBold"), titluLeft = read(reader, sec, "TitluLeft"),
                  colBold = read(reader, sec, "ColBold");
    const QString color = read(reader, sec, "Color"), titleColor = read(reader, sec, "TitleColor");
    const bool view = sec.startsWith(QLatin1String("View@"), Qt::CaseInsensitive);
    // A view parses the colour but does not apply it, so a malformed number raises there too. When
    // ReadObj started the read, it swallows that exception: columns already read keep their new
    // values, but the remaining columns, the order and the sort are left unprocessed.
    if (!color.isEmpty()) {
        const int c = TextToInt(color); // malformed: ends the read
        if (!view)
            Color = TColor(c);
    }
    if (!titleColor.isEmpty()) {
        const int c = TextToInt(titleColor);
        if (!view)
            Title()->Color = TColor(c);
    }
    // Runs after the stored colours are applied and before the captions, formats and widths are;
    // moving it changes which values it sees.
    CaptureDesignValues();
    auto applyOptional = [](const QString &s, const std::function<void(int)> &set) {
        if (s.isEmpty())
            return;
        const int v = TextToInt(s); // malformed: ends the read
        if (v >= 0)
            set(v);
    };
    applyOptional(titluBold, [this](int v) { SetTitluBold(v); });
    applyOptional(titluLeft, [this](int v) { SetTitluLeft(v); });
    applyOptional(colBold, [this](int v) { SetColBold(v); });
    if (!observatii.isEmpty())
        SetObservatii(observatii);
    if (!titlu.isEmpty())
        SetTitlu(titlu);
    if (!displayFormat.isEmpty())
        SetDisplayFormat(displayFormat);
    // A malformed OldVisible is skipped rather than ending the read; the flag stays false and the
    // last branch below then copies the current visibility instead.
    bool oldVisibleRead = false;
    if (!oldVisible.isEmpty()) {
        try {
            OldVisible = textToBool(oldVisible);
            oldVisibleRead = true;
        } catch (const EConvertError &) {
        }
    }
    // Visibility has three sources: a plain grid takes "Visible", a TVexlDBGrid without separators
    // takes "OldVisible", and in a separator mode it is left alone here. A TVexlDBGrid with
    // Visible=False and OldVisible=True therefore shows the column.
    const bool plainGrid = !qobject_cast<TVexlDBGrid *>(m_grid);
    if (plainGrid) {
        if (!visible.isEmpty())
            SetVisible(textToBool(visible));
    } else if (m_grid->SeparatorMode != smsNone) {
        // Column groups are the separator mode's: a separator column alone (a search form's
        // designed view) keeps the user's visibility.
        const QString sec2 = read(reader, sec, "IsSecondary"), ter = read(reader, sec, "IsTertiary");
        if (!sec2.isEmpty())
            IsSecondary = textToBool(sec2);
        if (!ter.isEmpty())
            IsTertiary = textToBool(ter);
    } else if (oldVisibleRead)
        SetVisible(OldVisible);
    else
        OldVisible = Visible();
    // Needs the visibility settled above. A stored 4 on a visible column is set and then raised to
    // 10, while InvisibleWidth keeps the 4.
    int w = 0;
    if (readInt(width, w)) {
        InvisibleWidth = w;
        if (Visible())
            SetWidth(w);
        if (Width() < 10)
            SetWidth(10);
    }
    // The position is just noted; the grid moves the columns after all of them have been read.
    int idx = 0;
    if (readInt(index, idx))
        InternalIndex = idx;
    // The first character decides, so "2" gives 2 and "0" or empty text gives 0. The grid applies
    // the result once the order is restored.
    FStoredSortedWay = 0;
    if (Sortable && !sortedWay.isEmpty() && (sortedWay[0] == QLatin1Char('1') || sortedWay[0] == QLatin1Char('2')))
        FStoredSortedWay = sortedWay[0].digitValue();
    // Comes last so that the fixed width of a selector column overrides whatever was stored.
    if (IsSelector()) {
        InvisibleWidth = 14;
        SetWidth(14);
    }
}

void TVexlDBCustomGrid::WriteObj(IVexlWriter *writer)
{
    if (TestMode || !writer)
        return;
    // An error in a column skips Flush as well and is not reported to the caller.
    try {
        WriteChildObj(QStringLiteral("Grid"), writer);
        writer->Flush();
    } catch (...) {
    }
}

void TVexlDBCustomGrid::ReadObj(IVexlReader *reader)
{
    if (TestMode || !reader)
        return;
    try {
        ReadChildObj(QStringLiteral("Grid"), reader);
    } catch (...) {
    }
}

void TVexlDBCustomGrid::WriteChildObj(const QString &parentKey, IVexlWriter *writer)
{
    const QString key = parentKey + QLatin1Char('@') + objectName();
    for (int i = 0; i < ColumnCount(); ++i)
        Column(i)->WriteChildObj(key, writer);
}

void TVexlDBCustomGrid::ReadChildObj(const QString &parentKey, IVexlReader *reader)
{
    const bool view = parentKey.compare(QLatin1String("View"), Qt::CaseInsensitive) == 0;
    // Must precede the column reads, because a column that is not Sortable drops its stored sort.
    if (view)
        for (int i = 0; i < ColumnCount(); ++i)
            Column(i)->Sortable = true;
    const QString key = parentKey + QLatin1Char('@') + objectName();
    // The moves below change what Column(i) returns, so the later passes walk this copy.
    std::vector<TVexlDBColumn *> cols;
    for (int i = 0; i < ColumnCount(); ++i)
        cols.push_back(Column(i));
    for (TVexlDBColumn *c : cols)
        c->ReadChildObj(key, reader);
    // Positions are filled from the left. Columns A, B, C with stored indexes 2, 0, 1 become B, A,
    // C, then B, C, A. A position nobody claims is skipped; of two columns with the same index the
    // leftmost is taken.
    for (int pos = 0; pos < ColumnCount(); ++pos)
        for (int j = 0; j < ColumnCount(); ++j)
            if (Column(j)->InternalIndex == pos) {
                if (j != pos)
                    MoveColumnTo(j, pos);
                break;
            }
    TVexlDBColumn *sorted = nullptr;
    // If several columns have a stored sort, the last one in the order before the moves wins.
    for (TVexlDBColumn *c : cols) {
        c->DynamicWidth = true;
        if (c->FStoredSortedWay)
            sorted = c;
    }
    for (TVexlDBColumn *c : cols)
        if (c != sorted)
            c->SetSortedWay(0);
    if (sorted) {
        FSortedColumn = sorted;
        const int way = sorted->FStoredSortedWay;
        // Going through 0 makes the next call a real change even when the column already has that
        // sort.
        sorted->SetSortedWay(0);
        sorted->SetSortedWay(way);
    } else
        FSortedColumn = nullptr;
    ResetVisibleColls();
}
