/*
 * Shows on a button the texts that a second data set holds for the key in the record's field, and
 * on a click opens that set's search to choose another row. FFieldLink brings the key in as
 * FKeyValue and writes it back; FLookupLink supplies the rows. Changes of key, source or display
 * names end in BuildText, which makes the FText that DrawItem paints. While DoClick runs the
 * search, FPositioning holds BuildText off. FSearchKey carries the typed character from
 * keyPressEvent to DoClick, with character 13 when none was typed.
 */
#include "VexlDBLookup.h"

#include "DbUtils.h"
#include "DesignerHooks.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "VexlCtrl32Global.h"
#include "VexlDBButtons.h"
#include "VexlDBDataView.h"
#include "VexlDBEventProxy.h"
#include "VexlDBMasterTable.h"
#include "VexlDBModule.h"
#include "VexlDBSQLTable.h"
#include "VexlGlobalException.h"
#include "VexlImageSource.h"
#include "VexlSqlConnection.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace VexlDBLookupHooks {
// While this is unset, DoClick leaves the view on the connection it already has.
std::function<bool(QWidget *form)> FormUsesMainConnection;
} // namespace VexlDBLookupHooks

namespace {

// The data module a data set belongs to, through its owners.
TVexlDBModule *moduleOf(QObject *o)
{
    // The walk starts at the object itself, so a module passed in is its own answer; null in gives
    // null out.
    for (; o; o = o->parent())
        if (auto *m = qobject_cast<TVexlDBModule *>(o))
            return m;
    return nullptr;
}

// Null when the library, its face list or the image is missing; IsPointOverButton then takes the
// whole rectangle as the button.
const QImage *lookupFace()
{
    if (!ImageLibrary || !ImageLibrary->FacesImg())
        return nullptr;
    const QImage *face = ImageLibrary->FacesImg()->FacesGetImage(faceLookup);
    return face && !face->isNull() ? face : nullptr;
}

} // namespace

TVexlDBLookup::TVexlDBLookup(QWidget *owner) : TVexlGlassButton(owner), FFieldLink(this), FLookupLink(this)
{
    Prefix = QStringLiteral("VXL_NButt");
    IsColorButton = true;
    SetCaptionVisible(false);
    resize(width(), 41);
    // The links work only through these callbacks. They capture this, so the button must not be
    // used by a link once its destruction has begun.
    FFieldLink.OnDataChange = [this] { FieldDataChange(); };
    FFieldLink.OnUpdateData = [this] { FieldUpdateData(); };
    FFieldLink.OnActiveChange = [this] { FieldActiveChange(); };
    FLookupLink.OnActiveChange = [this] { LookupActiveChange(); };
}

TVexlDBLookup::~TVexlDBLookup()
{
    // The link members are destroyed after this body has run; a change reported while they detach
    // must not call back into a button that is already partly gone.
    FFieldLink.OnDataChange = nullptr;
    FFieldLink.OnActiveChange = nullptr;
    FLookupLink.OnActiveChange = nullptr;
}

void TVexlDBLookup::SetLookupSource(TVexlDataSource *source)
{
    FLookupLink.SetDataSource(source);
    BuildText();
}

void TVexlDBLookup::SetLookupDisplay(const QString &value)
{
    // Field names separated by semicolons, kept in capitals. Blanks around the inner names are
    // trimmed where the list is split.
    FLookupDisplay = value.toUpper().trimmed();
    BuildText();
}

void TVexlDBLookup::SetLookupShowOptions(TVexlDBLookupShowOptions value)
{
    if (value == FShowOptions)
        return;
    FShowOptions = value;
    update();
}

void TVexlDBLookup::SetTextToRightWidth(int value)
{
    FTextToRightWidth = value;
    update();
}

TVexlDBDataViewProps *TVexlDBLookup::LookupProps() const
{
    // Null without a source, and callers must also expect null for a plain data set that has no
    // view properties.
    TVexlDataSource *source = GetLookupSource();
    return source ? DataViewPropsOf(source->DataSet()) : nullptr;
}

// ---- links

void TVexlDBLookup::FieldDataChange()
{
    TVexlField *f = Field();
    // A missing or null field gives key 0, which BuildText shows as "?" when no row has it,
    // instead of reporting an unknown code.
    FKeyValue = f && !f->IsNull() ? f->AsLargeInt() : 0;
    BuildText();
}

void TVexlDBLookup::FieldUpdateData()
{
    TVexlField *f = Field();
    if (!f)
        return;
    f->SetValue(FKeyValue);
    // Told after the value is in the field, so that a listener reading the field finds the new
    // key.
    if (EventProxy)
        EventProxy->FieldChanged(this, f);
}

void TVexlDBLookup::FieldActiveChange()
{
    // What counts for the enabled look is whether the lookup set is open, even though it is the
    // field's link that reports here.
    FLookupEnabled = FLookupLink.Active();
    if (FFieldLink.Active())
        FieldDataChange();
}

void TVexlDBLookup::LookupActiveChange()
{
    // BuildText searches the view and calls OnTextChange; should either change the view's active
    // state, the nested call ends here instead of recursing.
    if (FInLookupActive)
        return;
    FInLookupActive = true;
    FLookupEnabled = FLookupLink.Active();
    BuildText();
    FInLookupActive = false;
}

void TVexlDBLookup::SetKeyValue(qint64 value)
{
    // Marking the link as modified is what lets the later UpdateRecord ask FieldUpdateData for the
    // key. Outside editing only the shown key and text change.
    if (FFieldLink.Editing())
        FFieldLink.Modified();
    FKeyValue = value;
    BuildText();
}

// ---- display text

void TVexlDBLookup::BuildText()
{
    TVexlDataSource *source = GetLookupSource();
    // During a search the view's current row belongs to the search form. Looking up the text would
    // move it, so the old text stays until FPositioning is cleared.
    if (!source || FPositioning)
        return;
    QString t = QStringLiteral("?");
    TVexlDBDataViewProps *props = LookupProps();
    TVexlDBDataViewInfo *info = props ? props->Info() : nullptr;
    // Reads the texts by key without touching the view. Without a decode table t keeps its "?".
    const auto fromServer = [&] {
        if (info && !info->InfoDecodeTable.isEmpty())
            GetTextFromServer(info->InfoDecodeTable, FLookupField, FLookupDisplay, t, false, Separator, FKeyValue);
    };
    if (FLookupLink.Active()) {
        TVexlDataSet *view = source->DataSet();
        if (info && info->DecodeFromServerObj) {
            fromServer();
        } else {
            bool found = false;
            if (props) {
                // The display fields are read from the view's current row further down, so the
                // search has to leave the view standing on the row of the key.
                found = props->SetToPos(FSearchKey, FKeyValue);
            } else if (view->FieldCount() > 0) {
                // A plain data set: its key field (or its first) is searched.
                const QString keyField = view->FindField(FLookupField) ? FLookupField : view->Fields(0)->FieldName();
                found = FSearchKey == QChar(13) && view->Locate(keyField, QVariant(FKeyValue));
            }
            if (found) {
                QStringList values;
                // A name the view does not have gives an empty entry, so the other values keep
                // their places between the separators.
                for (const QString &name : FLookupDisplay.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                    TVexlField *f = view->FindField(name.trimmed());
                    values << (f ? f->DisplayText() : QString());
                }
                // Values "A12" and "Bolt" with separator ", " give "A12, Bolt". The separator "#"
                // puts a carriage return between them, which DrawItem turns into a line break.
                t = values.join(Separator == QLatin1String("#") ? QStringLiteral("\r") : Separator);
            } else if (FKeyValue != 0) {
                // A key without a row stays visible: 57 gives "Cod inexistent: 57". Key 0 means
                // nothing chosen and keeps the "?".
                t = QStringLiteral("Cod inexistent: ") + QString::number(FKeyValue);
            }
        }
    } else {
        fromServer();
    }
    // Stored before the event, so that its handler already reads the new text.
    FText = t;
    if (OnTextChange)
        OnTextChange();
    update();
}

// ---- click

void TVexlDBLookup::Click()
{
    try {
        DoClick();
    } catch (...) {
        // A failed click must not leave a typed letter behind, or the next click would start its
        // search with it.
        FSearchKey = QChar(13);
        TVexlGlobalException::Instance()->HandleCurrentException(this);
    }
}

void TVexlDBLookup::PrepareView(TVexlDBDataViewProps *props)
{
    // Opens a closed view only when its info asks for that through GetViewClosed; otherwise it
    // stays closed and DoClick gives up at its test of the lookup link.
    TVexlDBDataViewInfo *info = props ? props->Info() : nullptr;
    TVexlDataSet *view = GetLookupSource() ? GetLookupSource()->DataSet() : nullptr;
    if (info && info->GetViewClosed && !FLookupLink.Active() && view)
        view->Open();
}

void TVexlDBLookup::DoClick()
{
    // The base click runs handlers that may delete the button, so no member may be touched before
    // this pointer has been tested.
    QPointer<TVexlDBLookup> self(this);
    TVexlGlassButton::Click();
    if (!self || DesignModeActive)
        return;
    FOldKeyValue = FKeyValue;

    // A document of an open-document slot searches on the current connection.
    // The view dataset reads through a connection of its own: it follows too, as a grid column's does.
    if (VexlDBLookupHooks::FormUsesMainConnection && MainConnection && VexlDBLookupHooks::FormUsesMainConnection(window()))
        if (TVexlDBDataViewProps *props = LookupProps())
            if (TVexlDBDataViewInfo *info = props->Info()) {
                // The view is closed before its connection is changed. PrepareView, called later
                // in the click, can open it again on the new connection. A view that is not an SQL
                // table only has the connection of its info switched.
                auto *table = qobject_cast<TVexlDBSQLTable *>(props->GetView());
                if (info->SQLConnection() != MainConnection || (table && table->Connection() != MainConnection)) {
                    if (props->GetView())
                        props->GetView()->Close();
                    if (table)
                        table->SetConnection(MainConnection);
                    info->SetSQLConnection(MainConnection);
                }
            }

    // Only the panel's data area takes the colours; the next button follows.
    RunPlaybackClick(this, {false, false, true}, [&] {
        PrepareView(LookupProps());
        if (!FLookupLink.Active())
            return;
        // The record goes into edit mode before the search opens, so the user does not choose a
        // row that could not be stored. Without an active field link the search still runs.
        if (FFieldLink.Active() && !CanEditLink(FFieldLink, this))
            return;

        FPositioning = true;
        // Puts both members back on every way out of the search, the early returns and exceptions
        // included.
        struct Guard {
            TVexlDBLookup *l;
            ~Guard()
            {
                l->FPositioning = false;
                l->FSearchKey = QChar(13);
            }
        } guard{this};
        QChar key = FSearchKey;
        if (OnPrepareView) {
            TVexlDataSource *source = GetLookupSource();
            // The handler takes the place of CreateSearch. It may also put another source in the
            // variable, which the link then follows; for that reason the view properties are
            // fetched afresh afterwards.
            OnPrepareView(key, source);
            if (source != GetLookupSource())
                FLookupLink.SetDataSource(source);
        } else if (TVexlDBDataViewProps *props = LookupProps()) {
            props->CreateSearch();
        }
        TVexlDBDataViewProps *props = LookupProps();
        if (!props)
            return;
        TVexlDataSet *view = props->GetView();

        // The display values before the search tell whether the chosen row differs.
        FDisplayFields.clear();
        FDisplayValues.clear();
        // In such a view the display names get a prefix: "NAME" is looked up as "CUSTM_NAME".
        const bool customNames = HelpKeyword() == QLatin1String("New") && view &&
                                 view->FieldCount() > 2 &&
                                 view->Fields(1)->FieldName().compare(QLatin1String("COD"), Qt::CaseInsensitive) == 0 &&
                                 view->Fields(2)->FieldName().startsWith(QLatin1String("CUSTM_"), Qt::CaseInsensitive);
        for (const QString &raw : FLookupDisplay.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString name = (customNames ? QStringLiteral("CUSTM_") : QString()) + raw.trimmed();
            FDisplayFields << name;
            TVexlField *f = view && view->Active() ? view->FindField(name) : nullptr;
            // The same "?" stands for a missing field in the comparison after the search, so a
            // field missing both times counts as unchanged. If the view was closed here, real
            // values found later count as a change.
            FDisplayValues << (f ? f->AsString() : QStringLiteral("?"));
        }

        // The edit mode belongs to the view's properties, not to this button, so the button's own
        // mode is lent for one search and the former one is restored even when the search throws.
        const TVexlDBEditMode savedMode = props->EditMode();
        props->SetEditMode(EditMode);
        try {
            ViewResult = props->ShowSearch(key, this, 0, FKeyValue, 0);
        } catch (...) {
            props->SetEditMode(savedMode);
            throw;
        }
        props->SetEditMode(savedMode);
        // Has to come before BuildText and SetKeyValue below; while it is set BuildText returns at
        // once and the old text would stay.
        FPositioning = false;

        if (ViewResult != mrOk) {
            // The search form may have moved the view: the old key and its text come back.
            FKeyValue = FOldKeyValue;
            BuildText();
            return;
        }
        view = props->GetView();
        if (view && view->Active() && view->FieldCount() > 0) {
            // The same key alone is not enough: if the row's texts were edited in the search form,
            // the choice counts as changed, so that the text is built again and OnChange fires.
            bool unchanged = view->Fields(0)->AsLargeInt() == FKeyValue;
            for (int i = 0; unchanged && i < FDisplayFields.size(); ++i) {
                TVexlField *f = view->FindField(FDisplayFields[i]);
                unchanged = (f ? f->AsString() : QStringLiteral("?")) == FDisplayValues[i];
            }
            TVexlField *own = Field();
            // A null field reads as key 0, so choosing a row whose key is 0 would look unchanged.
            // The null test makes sure it is still stored.
            unchanged = unchanged && (!own || !own->IsNull());
            if (!unchanged) {
                // Without a handler the choice is accepted. A handler that clears canPost keeps
                // the old key, but the record update and OnComeback below still run.
                bool canPost = true;
                if (OnValidate)
                    OnValidate(this, canPost);
                if (canPost) {
                    // The key comes from the named lookup field, or from the view's first field
                    // when the view has no such name.
                    TVexlField *keyField = view->FindField(FLookupField);
                    SetKeyValue((keyField ? keyField : view->Fields(0))->AsLargeInt());
                    if (OnChange)
                        OnChange();
                }
            }
        }
        try {
            // Writes the key through FieldUpdateData when SetKeyValue has marked a change. On
            // failure the focus returns to the button, provided it still exists and can take it,
            // and the exception goes on.
            FFieldLink.UpdateRecord();
        } catch (...) {
            if (self && isVisible() && isEnabled())
                setFocus(Qt::OtherFocusReason);
            throw;
        }
        if (OnComeback)
            OnComeback();
    });
}

// Brings the view to the row of the current key without showing the search. The rows already read
// are tried first; only when that fails is the view narrowed to the key.
void TVexlDBLookup::GetKeyValueRecord()
{
    TVexlDBDataViewProps *props = LookupProps();
    PrepareView(props);
    if (!props)
        return;
    props->CreateSearch();
    TVexlDataSet *view = props->GetView();
    if (!view)
        return;
    if (FKeyValue > 0 && !FLookupField.isEmpty() && view->Active() && !view->IsEmpty() &&
        view->Locate(FLookupField, QVariant(FKeyValue))) {
        props->SetToPos(FSearchKey, FKeyValue);
        return;
    }
    // Not among the rows read: an SQL-filtered view opens again on the key alone.
    if (!FLookupField.isEmpty())
        props->SetSQLFilterText(FLookupField + QLatin1Char('=') + QString::number(FKeyValue));
    props->SetToPos(FSearchKey, FKeyValue);
}

void TVexlDBLookup::ShowObjectInfo()
{
    // A Tag of 999 switches the information off for this button.
    if (Tag() == 999)
        return;
    TVexlDataSet *record = FFieldLink.DataSet();
    TVexlDBModule *recordModule = moduleOf(record);
    // Such a field is shown by the object information provider, and the click ends here even when
    // no provider is set. The test is case-sensitive and needs a record that belongs to a module.
    if (recordModule && GetDataField().contains(QLatin1String("CODOBIECT"))) {
        if (ObjectInfoProvider)
            ObjectInfoProvider->ShowRecord(FKeyValue, QStringLiteral("CodObiect"));
        return;
    }
    if (!GetLookupSource())
        return;
    TVexlDBDataViewProps *props = LookupProps();
    // The module named by the view's info is preferred; the owners of the data set are searched
    // only when there is none.
    TVexlDBModule *lookupModule = props && props->Info() ? props->Info()->GetModule() : nullptr;
    if (!lookupModule)
        lookupModule = moduleOf(GetLookupSource()->DataSet());
    if (!lookupModule)
        return;
    if (recordModule == lookupModule) {
        // The same module's document would be left while it edits.
        auto *master = lookupModule->MasterTable();
        if (!master || master->State() != TDataSetState::dsBrowse)
            return;
    }
    lookupModule->ShowRecord(FKeyValue, FLookupField);
}

// ---- keys and mouse

void TVexlDBLookup::keyPressEvent(QKeyEvent *e)
{
    // Shift and the keypad flag are ignored, so Shift+C and a keypad digit also start a search.
    // Combinations with Ctrl or Alt are left to the base class.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const int key = e->key();
    QChar start;
    if (mods == Qt::NoModifier) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            start = QChar(13);
        else if (key >= Qt::Key_0 && key <= Qt::Key_9)
            start = QChar('0' + (key - Qt::Key_0));
        else if (key >= Qt::Key_A && key <= Qt::Key_Z)
            start = QChar('A' + (key - Qt::Key_A));
    }
    if (!start.isNull()) {
        e->accept();
        // Set before Click, since DoClick takes the starting character from here. Letters arrive
        // as capitals whatever the Shift state; Enter gives 13, a search with nothing typed.
        FSearchKey = start;
        Click();
        return;
    }
    // Reset before the base class sees the key, because the base may turn it into a click of its
    // own.
    FSearchKey = QChar(13);
    if (key == Qt::Key_Escape && FFieldLink.Active()) {
        FFieldLink.Reset();
        e->accept();
        return;
    }
    TVexlGlassButton::keyPressEvent(e);
}

void TVexlDBLookup::mouseReleaseEvent(QMouseEvent *e)
{
    // Read before the base class handles the release, whose handlers could change the mode. In
    // translation mode the right click does not open the information.
    const bool right = e->button() == Qt::RightButton && !TranslationEditMode;
    TVexlGlassButton::mouseReleaseEvent(e);
    if (right && NormalRightClick && (FShowOptions & lsoShowText) && FKeyValue > 0) {
        try {
            ShowObjectInfo();
        } catch (...) {
            TVexlGlobalException::Instance()->HandleCurrentException(this);
        }
    }
}

bool TVexlDBLookup::IsPointOverButton(const QPoint &screenPoint) const
{
    const QPoint p = mapFromGlobal(screenPoint);
    const QImage *face = lookupFace();
    if (!face)
        return rect().contains(p);
    // A pill: the band between the end circles, and the circles themselves.
    const int r = face->width() / 3;
    // The circles are sized by the face image, not by the button. With an image of 60 by 40, r and
    // cy are 20; on a button 200 wide the band runs from x 20 to 180. Point (5,5) gives 225 + 225
    // = 450, more than 400, so it is outside, while (8,8) gives 288 and is inside.
    const int cy = face->height() / 2;
    if (p.x() >= r && p.x() <= width() - r)
        return p.y() >= 0 && p.y() < height();
    const int cx = p.x() < r ? r : width() - r;
    const int dx = p.x() - cx, dy = p.y() - cy;
    return dx * dx + dy * dy <= r * r;
}

void TVexlDBLookup::Loaded()
{
    // Capitals again, as the names may have been filled in without passing through the setters.
    FLookupField = FLookupField.toUpper();
    FLookupDisplay = FLookupDisplay.toUpper();
    QWidget *parent = parentWidget();
    if (parent && (parent->inherits("QFrame") || parent->isWindow()))
        TakeParentColor();
    else
        BackColor = ColorToRGB(FColor);
    // Derived from BackColor, so it must follow the choice of colour above.
    FaceColor = DarkenColor(BackColor, 20);
    BuildText();
}

bool TVexlDBLookup::eventFilter(QObject *watched, QEvent *e)
{
    // The base class goes first so that it can take over the parent's new colour; the face shade
    // is then derived from the updated BackColor.
    const bool result = TVexlGlassButton::eventFilter(watched, e);
    if (watched == parentWidget() && (e->type() == QEvent::PaletteChange || e->type() == QEvent::DynamicPropertyChange))
        FaceColor = DarkenColor(BackColor, 20);
    return result;
}

// ---- painting

bool TVexlDBLookup::Pressed() const
{
    // With the designer open the button counts as pressed.
    return FMouseDown || isDown() || Selectat() || ForcedDown() || DesignModeActive;
}

TVexlDBLookupLayout TVexlDBLookup::Layout() const
{
    TVexlDBLookupLayout l;
    const int W = width(), H = height();
    const bool caption = FShowOptions & lsoShowCaption;
    const bool showText = FShowOptions & lsoShowText;
    const bool onButton = FShowOptions & lsoTextOnButton;
    // Only the arrangement with both texts on the button moves by this pixel when pressed.
    const int shift = Pressed() ? 1 : 0;
    if (onButton && caption && showText) {
        l.Button = rect();
        if (!text().isEmpty()) {
            // At height 41 the caption starts at y 4 and the text at y 22; without a caption text
            // the looked-up text moves to y 14, near the middle.
            l.Caption = QRect(9 + shift, H / 2 - 16 + shift, W - 9, 14);
            l.Text = QRect(9 + shift, H / 2 + 2 + shift, W - 9, 15);
        } else {
            l.Text = QRect(9 + shift, H / 2 - 6 + shift, W - 9, 15);
        }
        return l;
    }
    int bw = W, bh = H;
    const bool right = (FShowOptions & lsoTextRight) && caption && showText;
    if (right)
        bw = qMax(W - FTextToRightWidth, fontMetrics().horizontalAdvance(text()) + 18);
    if (!onButton)
        bh = H - 16;
    l.Button = QRect(0, 0, bw, bh);
    if (caption)
        l.Caption = QRect(9, bh / 2 - 7, bw - 9, 14);
    if (showText) {
        if (right)
            l.Text = QRect(bw, bh / 2 - 6, FTextToRightWidth - 5, qMax(15, H - (bh / 2 - 6)));
        else if (caption)
            l.Text = QRect(0, bh + 4, W, 14);
        else
            l.Text = QRect(9, H / 2 - 6, W - 9, 15);
    }
    return l;
}

void TVexlDBLookup::DrawItem(QPainter &p)
{
    const TVexlDBLookupLayout l = Layout();
    if (l.Button != rect()) {
        p.fillRect(rect(), ToQColor(ColorToRGB(BackColor)));
        p.save();
        p.translate(l.Button.topLeft());
        // The base class paints for the whole control, so the painter is scaled to the button's
        // part: 25 of 41 pixels gives a factor of about 0.61. The qMax avoids a division by zero.
        // The state is restored before the texts are drawn, so they are not squeezed.
        p.scale(double(l.Button.width()) / qMax(1, width()), double(l.Button.height()) / qMax(1, height()));
        TVexlGlassButton::DrawItem(p);
        p.restore();
    } else {
        TVexlGlassButton::DrawItem(p);
    }
    QString shown = FText;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Qt treats a line break as a blank under TextSingleLine, so the flag is left out when the
    // text has several lines.
    const int textFlags = Qt::AlignLeft | Qt::AlignTop | (shown.contains(QLatin1Char('\n')) ? 0 : Qt::TextSingleLine);
    QFont plain = font();
    plain.setBold(false);
    QFont bold = font();
    bold.setBold(true);
    // A closed lookup set gives the disabled look even while the widget itself is enabled.
    if (FLookupEnabled && isEnabled()) {
        p.setFont(plain);
        p.setPen(Qt::white);
        if (!l.Caption.isEmpty())
            p.drawText(l.Caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text());
        p.setFont(bold);
        p.setPen(palette().color(QPalette::ButtonText));
        if (!l.Text.isEmpty())
            p.drawText(l.Text, textFlags, shown);
        return;
    }
    // Disabled: both embossed in the darkened colour.
    const QColor dark = ToQColor(DarkenColor(ColorToRGB(FColor), 3));
    // The white copy, one pixel right and down, must be drawn first so that the dark text lies on
    // top of it.
    const auto emboss = [&](const QRect &r, const QFont &f, int flags, const QString &s) {
        if (r.isEmpty())
            return;
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(r.translated(1, 1), flags, s);
        p.setPen(dark);
        p.drawText(r, flags, s);
    };
    emboss(l.Caption, plain, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text());
    emboss(l.Text, bold, textFlags, shown);
}
