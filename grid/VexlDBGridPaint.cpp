// Painting of the data grid: indicator, titles, cells, the row frame, the area below the rows and
// the hint panel.
#include "VexlDBGrid.h"

#include "DbUtils.h"
#include "FieldKeys.h"
#include "CalcExpression.h"
#include "VexlCtrl32Global.h"
#include "VexlDrawText.h"
#include "VexlImageSource.h"

#include <QEvent>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
constexpr TColor FindedColor = 0x6060FB; // RGB(251, 96, 96)

// The sort arrows are the image library's pictures: without the library (or its picture) a title
// shows none.
QImage sortArrow(int kind)
{
    // The result is a copy of the library's picture; callers test it with isNull() before drawing.
    if (ImageLibrary && ImageLibrary->GlifeImg())
        if (QImage *g = ImageLibrary->GlifeImg()->GlifeGetImage(kind); g && !g->isNull())
            return *g;
    return {};
}

// The library's title face is the dark bar of the window titles: over a grid's titles it is laid
// at this strength, so that it shades the fill while the sorted highlight and the caption stay
// readable.
constexpr qreal TitleFaceOpacity = 0.25;

struct TitleFaceTile {
    QPixmap pixmap;
    QColor mean; // what the face adds on average, for the caption's contrast
};

// The title face at the height of a title cell (tiled sideways only), kept per height.
const TitleFaceTile *titleFace(int height)
{
    // Both statics are shared by all grids. A replaced picture has another cache key, which
    // empties the tiles made from the old one.
    static qint64 source = 0;
    static QHash<int, TitleFaceTile> byHeight;
    if (!ImageLibrary || height <= 0)
        return nullptr;
    QImage *face = ImageLibrary->GrafSource()->Picture(QStringLiteral("TitleFace"));
    if (!face || face->isNull())
        return nullptr;
    if (face->cacheKey() != source) {
        source = face->cacheKey();
        byHeight.clear();
    }
    auto it = byHeight.find(height);
    if (it == byHeight.end()) {
        // The width stays as it is and just the height is stretched, since the tile is repeated
        // sideways across the title.
        const QImage scaled = face->scaled(face->width(), height);
        // Smooth scaling down to a single pixel averages the whole face, which gives the mean
        // colour.
        it = byHeight.insert(height, {QPixmap::fromImage(scaled),
                                      scaled.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0)});
    }
    // The pointer leads into the hash, so use it before the next call, which may insert a tile or
    // clear them all.
    return &it.value();
}

// The colour a fill shows through the face.
TColor shadedColor(TColor back, const QColor &faceMean)
{
    const QColor b = ToQColor(back);
    // The added 0.5 rounds to the nearest value: a fill of 255 under a face of 50 gives 191.25 +
    // 12.5 = 203.75, and so 204.
    const auto mix = [](int a, int f) { return int(a * (1 - TitleFaceOpacity) + f * TitleFaceOpacity + 0.5); };
    return FromQColor(QColor(mix(b.red(), faceMean.red()), mix(b.green(), faceMean.green()), mix(b.blue(), faceMean.blue())));
}
} // namespace

QImage TVexlDBCustomGrid::IndicatorPicture(int index)
{
    // Current row, editing, inserting, selected row, selected current row.
    QImage img(10, 12, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; without this fill they would show around the mark.
    img.fill(Qt::transparent);
    QPainter p(&img);
    // Without a pen drawRect covers exactly the given size, so the widths and heights below are
    // true pixel counts.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    switch (index) {
    case 0:
        p.drawPolygon(QPolygon({QPoint(2, 1), QPoint(8, 6), QPoint(2, 11)}));
        break;
    case 1:
        p.drawRect(4, 1, 2, 10);
        p.drawRect(2, 1, 6, 1);
        p.drawRect(2, 10, 6, 1);
        break;
    case 2:
        p.drawRect(1, 5, 8, 2);
        p.drawRect(4, 2, 2, 8);
        p.drawRect(2, 3, 2, 2);
        p.drawRect(6, 7, 2, 2);
        break;
    case 3:
        p.drawEllipse(QPoint(5, 6), 2, 2);
        break;
    default:
        p.drawPolygon(QPolygon({QPoint(0, 1), QPoint(5, 6), QPoint(0, 11)}));
        p.drawEllipse(QPoint(7, 6), 2, 2);
        break;
    }
    return img;
}

// Fills the cell first, so a row that is neither current nor selected still gets its background.
// The picture then depends on the dataset's state and on whether this record is current, selected
// or both.
void TVexlDBCustomGrid::DrawIndicator(QPainter &p, const QRect &rect, int recNo)
{
    p.fillRect(rect, ToQColor(FixedColor));
    TVexlDataSet *ds = DataSet();
    if (!ds || !ds->Active() || recNo <= 0)
        return;
    const bool active = recNo == ds->RecNo();
    const bool selected = RowSelectedAt(recNo);
    if (!active && !selected)
        return;
    int pic = -1;
    switch (ds->State()) {
    case TDataSetState::dsBrowse:
        // A row that is not selected must be the current one here, since the return above has
        // dropped the rows that are neither.
        pic = selected ? (active ? 4 : 3) : 0;
        break;
    case TDataSetState::dsEdit:
        // While editing or inserting, the current row shows that state even if it is also
        // selected; other selected rows keep their dot.
        pic = active ? 1 : (selected ? 3 : -1);
        break;
    case TDataSetState::dsInsert:
        pic = active ? 2 : (selected ? 3 : -1);
        break;
    default:
        pic = active ? 0 : -1;
    }
    if (pic < 0)
        return;
    const QImage img = IndicatorPicture(pic);
    const int margin = ((m_options & dgRowLines) && (m_options & dgColLines)) ? 1 : 2;
    // Aligned to the right edge and centred vertically. In a cell 12 wide and 20 high at 0,0 with
    // margin 1, the 10 by 12 picture starts at x = 12 - 10 - 1 = 1 and y = 4.
    p.drawImage(rect.right() + 1 - img.width() - margin, rect.top() + (rect.height() - img.height()) / 2, img);
}

// Gives the text shown for a record, for painting as well as for the hint. The order of the cases
// matters: a lookup wins over a pick list, and both win over the display format. Without a
// dataset, a field or a valid record number the text is empty.
QString TVexlDBCustomGrid::CellText(TVexlDBColumn *c, int recNo)
{
    TVexlDataSet *ds = DataSet();
    TVexlField *f = c->Field();
    if (!ds || !f || recNo <= 0)
        return QString();
    try {
        const int fi = f->Index();
        // The current record reads through the field (its edit buffer while editing).
        const bool current = recNo == ds->RecNo();
        const QVariant value = current ? f->Value() : ds->ValueAt(recNo, fi);
        if (c->IsLookupBtn())
            return c->CachedLookupText(FieldLargeIntOf(f, value), value.isNull());
        // The stored code is replaced by the text of the first pick list line with that code. A
        // code that is not in the list is shown as it is, and a null value is looked up as an
        // empty code.
        if (c->TranslateValue) {
            QString text = value.isNull() ? QString() : f->FormatEdit(value);
            const QStringList &list = c->PickList;
            for (const QString &line : list)
                if (PickListCode(line) == text)
                    return PickListText(line);
            return text;
        }
        if (f->DataType() == TFieldType::Decimal && !c->DisplayFormat().isEmpty() && !value.isNull()) {
            const QString fmt = c->DisplayFormat();
            // Counts the 0 and # characters right after the point: "#,##0.00" gives 2, "0.0#%"
            // also gives 2, and a format without a point gives 0.
            const int dot = fmt.indexOf(QLatin1Char('.'));
            int decimals = 0;
            if (dot >= 0)
                while (dot + 1 + decimals < fmt.size() &&
                       (fmt[dot + 1 + decimals] == QLatin1Char('0') || fmt[dot + 1 + decimals] == QLatin1Char('#')))
                    ++decimals;
            bool ok = false;
            const double d = value.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            if (!ok)
                return QStringLiteral("BCDErr");
            // The value is rounded to the decimals of the format before it is formatted.
            return FormatFloatText(fmt, RoundToDecimals(decimals, d));
        }
        if (!c->DisplayFormat().isEmpty() && !value.isNull() && f->DataType() == TFieldType::Float)
            return FormatFloatText(c->DisplayFormat(), value.toDouble());
        return current ? f->DisplayText() : ds->DisplayTextAt(recNo, fi);
    } catch (...) {
        // Ends every error as a text in the cell, because an exception must not leave through Qt's
        // paint event.
        return QStringLiteral("BCDErr");
    }
}

// Paints in layers: fill, shading face, caption or search text, title control, sort arrow and note
// mark. The arrow and the mark come after the control's background, which would otherwise cover
// them.
void TVexlDBCustomGrid::DrawTitleCell(QPainter &p, int aCol, const QRect &rect, TVexlDBColumn *c)
{
    p.setFont(c->Title()->Font);
    const bool sorted = c->Sortable && c->SortedWay() != 0;
    const TColor back = sorted ? TextToColor(QStringLiteral("clEdit")) : c->Title()->Color;
    p.fillRect(rect, ToQColor(back));
    // Tracks the colour really seen behind the caption, so that the contrast is computed from the
    // shaded fill and not from the plain one.
    TColor shown = back;
    if (const TitleFaceTile *face = titleFace(rect.height())) {
        // The opacity must be restored, or the caption and the arrow would come out faint too.
        p.save();
        p.setOpacity(TitleFaceOpacity);
        p.drawTiledPixmap(rect, face->pixmap); // from the cell's left edge
        p.restore();
        shown = shadedColor(back, face->mean);
    }
    // A sortable title without a sort shows the two-way arrow. The up or down arrow is kept for
    // FSortedColumn, so another column with a sort set shows none.
    int arrow = -1;
    if (c->Sortable && c->SortedWay() == 0)
        arrow = glGridSortUpDown;
    else if (c == FSortedColumn)
        arrow = c->SortedWay() == 1 ? glGridSortDown : (c->SortedWay() == 2 ? glGridSortUp : -1);
    QRect area = rect.adjusted(0, 2, 0, 0);
    QImage arrowImg;
    if (arrow >= 0)
        arrowImg = sortArrow(arrow);
    // A sortable title reserves the arrow's width plus 4 pixels. Without a picture it reserves 9 +
    // 4 = 13, so the caption keeps its indent.
    if (c->Sortable)
        area.setLeft(area.left() + (arrowImg.isNull() ? 9 : arrowImg.width()) + 4);
    const int margin = ((m_options & dgRowLines) && (m_options & dgColLines)) ? 1 : 2;
    // In the column being searched the typed text replaces the caption.
    if (FSearchMode && c->Index() == FSearchColumn && !FSearchText.isEmpty()) {
        const QString cur = ColumnSearchText(c->Index());
        // Blue only when the typed text is the whole value; a part of it is still red.
        const bool match = QString::compare(cur, FSearchText, Qt::CaseInsensitive) == 0;
        const QRect tr = area.adjusted(margin, 0, 0, 0);
        const QFontMetrics fm(p.font());
        // The box is as wide as the typed text plus 2 pixels on either side, but no wider than the
        // title.
        QRect box(tr.left(), tr.top(), std::min(tr.width(), fm.horizontalAdvance(FSearchText) + 4), fm.height());
        p.fillRect(box, match ? QColor(0, 0, 255) : QColor(255, 0, 0));
        p.setPen(Qt::white);
        p.drawText(box.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, FSearchText);
    } else {
        p.setPen(ToQColor(ContrastTextColor(shown)));
        // Horizontal centring is the one alignment taken over from the title; anything else is
        // drawn from the left.
        const int align = (c->Title()->Alignment & Qt::AlignHCenter) ? Qt::AlignHCenter : Qt::AlignLeft;
        DrawTextWithAccel(p, c->Title()->PatchCaption(), area.adjusted(margin, 0, -margin, -margin), clRed,
                          align | Qt::AlignVCenter | Qt::TextSingleLine);
    }
    if (c->Title()->ButtonProps().Active()) {
        // This covers the caption painted above before the title draws its own content.
        p.fillRect(rect.adjusted(0, 1, -1, -1), ToQColor(c->Title()->Color));
        c->Title()->Draw(rect);
    } else if (c->Title()->CtrlIfMade()) {
        // A control that already exists is still given the cell's current place, even though its
        // button is not active.
        c->Title()->Draw(rect);
    }
    if (!arrowImg.isNull())
        p.drawImage(rect.left() + 2, rect.top() + 6, arrowImg);
    // The white triangle in the lower right corner marks a title with a note; ShowTitleHint shows
    // the note's text.
    if (!c->Observatii().isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({QPoint(rect.right() - 8, rect.bottom() - 2), QPoint(rect.right() - 2, rect.bottom() - 2),
                                QPoint(rect.right() - 2, rect.bottom() - 8)}));
    }
    Q_UNUSED(aCol);
}

// Sends the cell to the indicator, the title or the data painting. For data, the colours are
// settled first in a fixed order (column, drawing event, zebra, search, fixed or selected, current
// row), then fill and text are drawn, then the later events run, and the frame goes on top.
void TVexlDBCustomGrid::DrawCell(QPainter &p, int aCol, int aRow, const QRect &rect, TGridDrawState state)
{
    if (Loading) {
        p.fillRect(rect, ToQColor(Color));
        return;
    }
    // Column and row numbers here include the indicator and the title row. After the offsets are
    // taken off, a negative column means the indicator and a negative row means a title.
    const int dataRow = aRow - TitleOffset();
    const int dataCol = aCol - IndicatorOffset();
    // Set before any of the drawing events below, so a handler can read which data row is being
    // painted.
    CurrentDrawingRow = dataRow;
    const int recNo = RecNoOfDataRow(dataRow);
    TVexlDataSet *ds = DataSet();
    const bool linkActive = ds && ds->Active();
    if (dataCol < 0) {
        DrawIndicator(p, rect, recNo);
        if (aRow == 0 && TitleOffset() && FHasRefreshButton) {
            QFont f(QStringLiteral("Arial"));
            f.setPointSize(8);
            p.save();
            p.setFont(f);
            p.setPen(QColor(255, 0, 0));
            p.drawText(rect.left() + 1, rect.top() + 2 + QFontMetrics(f).ascent(), QStringLiteral("R"));
            p.restore();
        }
        // The configuration button sits on the grid's parent over this cell: it follows the grid.
        if (aCol == 0 && aRow == 0 && BConfig) {
            // Moved just when the place differs, since a move on each repaint could cause further
            // repaints.
            const QPoint at = pos() + QPoint(1, 1);
            if (BConfig->pos() != at)
                BConfig->move(at);
        }
        return;
    }
    TVexlDBColumn *c = Column(dataCol);
    if (!c || !c->Showing())
        return;
    // Equal font and background colours mean that the text is not to be seen. The steps below then
    // give the text the fill's colour instead of a contrasting one.
    const bool sameColor = ForceSameColor || ColorToRGB(c->FontColor) == ColorToRGB(c->Color);
    if (dataRow < 0) {
        DrawTitleCell(p, aCol, rect, c);
        return;
    }
    // There is no record behind this cell: it gets a plain fill and no event is called.
    if (!linkActive || recNo <= 0) {
        p.fillRect(rect, ToQColor(dataCol < FFixedCols ? c->Title()->Color : Color));
        return;
    }
    const bool currentRow = recNo == ds->RecNo();
    const bool multiSelected = RowSelectedAt(recNo);
    const bool highlighted = state & gdSelected;
    const QString text = CellText(c, recNo);
    TColor fontColor = ColorToRGB(isEnabled() ? c->FontColor : clGrayText);
    TColor back = ColorToRGB(c->Color);
    // With a title row the first data row gives (1 + 0) % 2 = 1 and is shaded; without one,
    // shading starts at the second row.
    const bool zebraRow = ((TitleOffset() + dataRow) % 2) == 1;
    bool painted = false;
    if (c->TreeColumn()) {
        // Without a handler the row counts as a leaf at level 0.
        bool isLeaf = true;
        int level = 0;
        if (OnCheckNodeType)
            OnCheckNodeType(this, c, dataCol, recNo, isLeaf, level);
        if (highlighted) {
            back = clSilver;
            fontColor = clBlack;
        }
        QImage icon = isLeaf ? c->TreeIconLeaf() : c->TreeIconNode();
        // The library's picture steps in when the column has no icon of its own.
        if (icon.isNull() && ImageLibrary && ImageLibrary->GlifeImg())
            if (QImage *g = ImageLibrary->GlifeImg()->GlifeGetImage(isLeaf ? glInterzis : glPermis))
                icon = *g;
        bool iconPainted = false;
        // The buffer is a member that lives on between cells. It has to exist before the event,
        // which may paint into it and set iconPainted to keep its own picture.
        if (FTmpTreeIcon.isNull())
            FTmpTreeIcon = QImage(12, 12, QImage::Format_ARGB32);
        if (OnDrawTreeIcon)
            OnDrawTreeIcon(this, &p, FTmpTreeIcon, c, dataCol, recNo, isLeaf, level, iconPainted);
        if (!iconPainted && !icon.isNull()) {
            // The pixel at this point names the transparent colour, and every pixel of that colour
            // is cleared. A point outside the icon gives 0, which matches just the pixels that are
            // fully clear already.
            const QPoint tp = isLeaf ? c->TreeIconLeafTransp() : c->TreeIconNodeTransp();
            // The buffer takes the icon's size, which also sets the indent per level below.
            FTmpTreeIcon = QImage(icon.size(), QImage::Format_ARGB32);
            FTmpTreeIcon.fill(ToQColor(back));
            QImage masked = icon.convertToFormat(QImage::Format_ARGB32);
            const QRgb t = masked.valid(tp) ? masked.pixel(tp) : 0;
            for (int y = 0; y < masked.height(); ++y)
                for (int x = 0; x < masked.width(); ++x)
                    if (masked.pixel(x, y) == t)
                        masked.setPixel(x, y, 0);
            QPainter ip(&FTmpTreeIcon);
            ip.drawImage(0, 0, masked);
        }
        p.fillRect(rect, ToQColor(back));
        const int iw = FTmpTreeIcon.width();
        // With a 12 pixel icon at level 2 the icon starts at 12 * 2 + 2 = 26 and the text at 26 +
        // 12 + 2 = 40.
        p.drawImage(rect.left() + iw * level + 2, rect.top() + (rect.height() - FTmpTreeIcon.height()) / 2, FTmpTreeIcon);
        p.setPen(ToQColor(fontColor));
        p.setFont(c->Font);
        p.setBrush(ToQColor(back));
        DrawCellText(p, rect.adjusted(iw * level + 2 + iw + 2, 0, 0, 0), 0, 2, text, c->Alignment, c->Hidden());
        painted = true;
    } else {
        if (c->UseZebraColor) {
            // 0 stands for "not computed yet"; the shade is derived once from the column's colour
            // and kept in the column.
            if (c->FZebraColor == 0)
                c->FZebraColor = DarkenColor(ColorToRGB(c->Color), 15);
        }
        bool eventColour = false; // the event chose the text colour itself
        if (OnDrawACell) {
            // The event sees the cell's colours on the canvas and may change them.
            p.setFont(c->Font);
            // Pen and brush carry the colours in both directions: the handler finds them here, and
            // what it leaves there is read back after the call.
            p.setPen(ToQColor(fontColor));
            p.setBrush(ToQColor(back));
            const TColor before = fontColor;
            OnDrawACell(this, &p, rect, dataCol, c, state, recNo, painted);
            // The pen is read back even if the handler set painted; in that case the default fill
            // and text are skipped below.
            TColor after = FromQColor(p.pen().color());
            if (p.brush().style() != Qt::NoBrush)
                back = FromQColor(p.brush().color());
            if (!sameColor) {
                // White text of a selected bar would vanish: it takes the column's font colour.
                if (BarSelect && (highlighted || multiSelected) && ColorToRGB(after) == ColorToRGB(clWhite))
                    after = ColorToRGB(c->FontColor);
                // The handler may have changed the fill, so its colour is darkened here instead of
                // using the shade kept in the column.
                if (c->UseZebraColor && zebraRow)
                    back = DarkenColor(back, 15);
            }
            // Compared after the replacement above, so white text turned back into the column's
            // own colour may count as unchanged.
            eventColour = ColorToRGB(after) != ColorToRGB(before);
            if (eventColour)
                fontColor = after;
        } else if (c->UseZebraColor && zebraRow) {
            back = c->FZebraColor;
        }
        if (!painted) {
            // Unless the event picked a text colour, it is derived from the fill: contrasting, or
            // equal to it for hidden text.
            if (!eventColour)
                fontColor = sameColor ? back : ContrastTextColor(back);
            if (highlighted && dataCol == FFindedColumn)
                back = FindedColor;
            // Fixed columns come first, so they keep their colour in selected rows too.
            if (dataCol < FFixedCols) {
                back = ColorToRGB(FixedColor);
            } else if (highlighted || multiSelected) {
                if (sameColor)
                    fontColor = back;
                else if (!BarSelect) {
                    back = SelColor;
                    fontColor = clBlack;
                }
            } else if (currentRow && c->UseZebraColor && !sameColor) {
                back = LightenColor(back, 10);
            }
            p.fillRect(rect, ToQColor(back));
            // With DefaultDrawing off the cell is filled but its text is left to the events.
            if (DefaultDrawing) {
                p.setFont(c->Font);
                p.setPen(ToQColor(fontColor));
                p.setBrush(ToQColor(back));
                DrawCellText(p, rect, 2, 2, text, c->Alignment, c->Hidden());
            }
        }
    }
    if (m_defaultColumns && OnDrawDataCell)
        OnDrawDataCell(this, &p, rect, c->Field(), state, recNo);
    // Paints over whatever the cell held: the record number replaces the field's text, in a plain
    // version of the column's font.
    if (c->IsAutonumbering || QString::compare(c->FieldName(), QLatin1String("AUTONUMBERING"), Qt::CaseInsensitive) == 0) {
        p.fillRect(rect, ToQColor(back));
        QFont f = c->Font;
        f.setBold(false);
        f.setItalic(false);
        p.setFont(f);
        p.setPen(ToQColor(sameColor ? back : ContrastTextColor(ColorToRGB(back))));
        p.drawText(rect, int(c->Alignment) | Qt::AlignVCenter, recNo > 0 ? QString::number(recNo) : QStringLiteral(" "));
    }
    // Runs before the frame, so the lines stay visible over what the handler draws.
    if (OnDrawColumnCell)
        OnDrawColumnCell(this, &p, rect, dataCol, c, state, recNo);
    // Row frame.
    if (BarSelect && currentRow) {
        // The current row gets a grey line at its top and a grey and a black one at its bottom.
        // They run one pixel past the cell, so that neighbouring cells join into one bar.
        p.setPen(QColor(128, 128, 128));
        p.drawLine(rect.left(), rect.bottom() - 1, rect.right() + 1, rect.bottom() - 1);
        p.drawLine(rect.left(), rect.top(), rect.right() + 1, rect.top());
        p.setPen(Qt::black);
        p.drawLine(rect.left(), rect.bottom(), rect.right() + 1, rect.bottom());
        p.setPen(ToQColor(LinesColor));
        // Shortened at both ends so that the column line does not cut through the row frame.
        p.drawLine(rect.right(), rect.bottom() - 2, rect.right(), rect.top() + 1);
    } else {
        p.setPen(ToQColor(LinesColor));
        p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        p.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    }
    if (DefaultDrawing && (state & gdFocused) && (hasFocus() || (m_options & dgAlwaysShowSelection)) &&
        !(m_options & dgRowSelect) && c->WithDrawFocusRect) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // A pen outline reaches one pixel beyond the rectangle's size; the reduction puts it on
        // the cell's last row and column.
        p.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    if (WTXT->isVisible())
        WTXT->raise();
}

// Paints the cells with records, then fills what they leave free. The fills depend on lastBottom
// and coveredRight, which the loop collects, so they have to come after it.
void TVexlDBCustomGrid::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const QRect client = viewport()->rect();
    TVexlDataSet *ds = DataSet();
    const bool active = ds && ds->Active();
    const int current = active ? ds->RecNo() : 0;
    // Starts at the title height, so the area under the titles is filled even when there are no
    // rows.
    int lastBottom = TitleRowHeight();
    int coveredRight = 0;
    const int rows = RowCount();
    // Title controls of columns with no title cell on screen (hidden or scrolled away) go too.
    if (TitleOffset())
        for (int i = 0; i < ColumnCount(); ++i) {
            TVexlDBColumn *c = Column(i);
            const QRect r = GetCellRect(i + IndicatorOffset(), 0);
            if (c->Title()->CtrlIfMade() && (r.isEmpty() || r.left() > client.right()))
                c->Title()->Draw(QRect());
        }
    for (int aRow = 0; aRow < rows; ++aRow) {
        const int dataRow = aRow - TitleOffset();
        // The first row without a record ends the loop; the space from there on is filled as the
        // area below the rows.
        if (dataRow >= 0 && RecNoOfDataRow(dataRow) <= 0)
            break;
        for (int aCol = 0; aCol < GridColCount(); ++aCol) {
            const QRect r = GetCellRect(aCol, aRow);
            if (r.isEmpty() || r.left() > client.right())
                continue;
            TGridDrawState state = 0;
            if (aCol < FixedColsCount() || aRow < TitleOffset())
                state |= gdFixed;
            const int recNo = dataRow >= 0 ? RecNoOfDataRow(dataRow) : 0;
            // With dgRowSelect the whole current row is selected, otherwise just the current
            // column's cell. Focus in the cell editor counts as the grid's own, or the highlight
            // would vanish during editing.
            if (recNo > 0 && recNo == current &&
                ((m_options & dgRowSelect) || aCol == m_col) && (hasFocus() || (m_options & dgAlwaysShowSelection) ||
                                                                  (m_editor && m_editor->hasFocus()))) {
                state |= gdSelected;
                if (aCol == m_col)
                    state |= gdFocused;
            }
            DrawCell(p, aCol, aRow, r, state);
            // QRect::right() is the last pixel inside, so 1 is added to get the first free one.
            coveredRight = std::max(coveredRight, r.right() + 1);
            if (dataRow >= 0)
                lastBottom = std::max(lastBottom, r.bottom() + 1);
        }
    }
    if (!active || lastBottom == TitleRowHeight())
        lastBottom = std::max(lastBottom, TitleRowHeight());
    // Below the rows: the grid colour, or the logo on the parent's colour.
    if (lastBottom < client.bottom() + 1) {
        const QRect empty(0, lastBottom, client.width(), client.bottom() + 1 - lastBottom);
        if (BMPSiglaFirma.isNull()) {
            p.fillRect(empty, ToQColor(Color));
        } else {
            QColor back = parentWidget() ? parentWidget()->palette().color(QPalette::Window) : ToQColor(Color);
            p.fillRect(empty, back);
            // The logo is cropped to the free space, not scaled. It is centred under the columns
            // and stands at the bottom: with 300 pixels of columns, a logo of 100 by 50 and 80
            // pixels of free height, it starts at x = 100, 30 pixels below the rows.
            const int w = std::min(BMPSiglaFirma.width(), std::max(coveredRight, 1));
            const int h = std::min(BMPSiglaFirma.height(), empty.height());
            const int x = std::max(0, (std::max(coveredRight, 1) - w) / 2);
            p.drawImage(QPoint(x, empty.top() + std::max(0, empty.height() - h)), BMPSiglaFirma, QRect(0, 0, w, h));
        }
    }
    // The strip to the right of the columns ends at lastBottom, because the fill above already
    // spans the full width below it.
    if (coveredRight < client.width())
        p.fillRect(QRect(coveredRight, 0, client.width() - coveredRight, lastBottom), ToQColor(Color));
}

// ---- hint panel

void TVexlDBCustomGrid::ShowCellHint(const QString &text, const QRect &at)
{
    // Measured on one line first; wrapping is the last resort when neither side of the cell has
    // room.
    MsgLabel->setWordWrap(false);
    MsgLabel->setText(text);
    MsgLabel->adjustSize();
    WTXTCol = at.left();
    int left = at.left() + 5, top = at.top() + 25;
    int w = MsgLabel->width() + 32, h = MsgLabel->height() + 31;
    // In a grid 400 wide, a hint of 150 for a cell at 300 would end at 455, past 380, so it moves
    // left to 155. A hint of 350 for a cell at 100 would land at -245 and is wrapped from 0
    // instead.
    if (left + w > width() - 20)
        left -= w;
    if (left < 0) {
        left = 0;
        MsgLabel->setWordWrap(true);
        MsgLabel->setFixedWidth(std::max(10, width() - 50));
        MsgLabel->adjustSize();
        w = MsgLabel->width() + 32;
        h = MsgLabel->height() + 31;
    }
    top = std::max(0, top);
    // A hint that would run out at the bottom is pushed up, but not above the top edge.
    if (top + h > viewport()->height())
        top = std::max(0, viewport()->height() - h);
    WTXT->setGeometry(left, top, w, h);
    WTXT->show();
    WTXT->raise();
}

bool TVexlDBCustomGrid::eventFilter(QObject *watched, QEvent *event)
{
    // A click on the hint panel or its text only hides the panel; the cell under it stays current.
    if (watched == WTXT || watched == MsgLabel) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The negative row gets past the same-row check in HideCellHint, so the panel does
            // close.
            HideCellHint(-1, -1);
            return true;
        // The rest of the click is swallowed too, so that it does not act on anything after the
        // panel has gone.
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return true;
        default:
            break;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void TVexlDBCustomGrid::HideCellHint(int aCol, int aRow)
{
    if (!WTXT->isVisible())
        return;
    // A request from the row the hint belongs to is ignored, which keeps the hint open while the
    // pointer stays in that row. A negative row hides it regardless.
    if (aRow >= 0 && aRow == WTXTRow)
        return;
    Q_UNUSED(aCol);
    WTXT->hide();
    // Undoes the wrapping and the fixed width of a long hint; otherwise the next text would be
    // measured at the old width.
    MsgLabel->setWordWrap(false);
    MsgLabel->setMinimumWidth(0);
    MsgLabel->setMaximumWidth(QWIDGETSIZE_MAX);
}

// Serves two hints: with showObs the note of a title, otherwise the full text of a data cell that
// does not fit its column.
void TVexlDBCustomGrid::ShowTitleHint(bool showObs, int x, int aCol, int aRow)
{
    if (m_tag == -10000)
        ++aCol;
    const int dataCol = aCol - IndicatorOffset();
    TVexlDBColumn *c = Column(dataCol);
    if (showObs) {
        if (!c || aRow != 0 || !TitleOffset()) {
            HideCellHint();
            return;
        }
        if (!c->Observatii().isEmpty()) {
            QRect r = GetCellRect(aCol, aRow);
            // The note opens at the given x instead of the cell's left edge.
            r.moveLeft(x);
            WTXTRow = aRow;
            // A # in the note stands for a line break.
            ShowCellHint(QString(c->Observatii()).replace(QLatin1Char('#'), QLatin1Char('\n')), r);
        }
        return;
    }
    if (!c || aRow < TitleOffset()) {
        HideCellHint();
        return;
    }
    TVexlDataSet *ds = DataSet();
    if (!ds || !ds->Active() || ds->RecordCount() == 0) {
        HideCellHint();
        return;
    }
    const QString text = CellText(c, RecNoOfDataRow(aRow - TitleOffset()));
    const QFontMetrics fm(c->Font);
    int widest = 0;
    // Both characters count as line ends, so a CR LF pair yields an empty line between the two
    // parts.
    const QStringList lines = QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n'));
    for (const QString &l : lines)
        widest = std::max(widest, fm.horizontalAdvance(l));
    // The hint appears when the widest line exceeds the column or there is more than one line. The
    // text of a hidden column is not revealed this way.
    if (!text.isEmpty() && (c->Width() < widest || lines.size() > 1) && !c->Hidden()) {
        // The row is noted before the panel opens, because HideCellHint compares against it.
        WTXTRow = aRow;
        ShowCellHint(lines.join(QLatin1Char('\n')), GetCellRect(aCol, aRow));
    } else {
        HideCellHint();
    }
}

void TVexlDBCustomGrid::PaintBottomCell(QPainter &p, const QRect &r, int face, const QString &text)
{
    if (!text.isEmpty()) {
        QFont f = p.font();
        f.setBold(false);
        f.setItalic(false);
        p.setFont(f);
        p.drawText(r.left() + 2, r.bottom() - 14 + QFontMetrics(f).ascent(), text);
    }
    if (ImageLibrary && ImageLibrary->FacesImg())
        if (QImage *img = ImageLibrary->FacesImg()->FacesGetImage(face); img && !img->isNull()) {
            QImage m = img->convertToFormat(QImage::Format_ARGB32);
            // The top left pixel names the transparent colour; all pixels equal to it are cleared.
            const QRgb t = m.pixel(0, 0);
            for (int y = 0; y < m.height(); ++y)
                for (int x = 0; x < m.width(); ++x)
                    if (m.pixel(x, y) == t)
                        m.setPixel(x, y, 0);
            // Placed in the lower right corner with 2 pixels left free: for a right edge at 99 and
            // a picture 16 wide, x is 82 and the last column is 97.
            p.drawImage(r.right() - 2 - m.width() + 1, r.bottom() - 2 - m.height() + 1, m);
        }
}
