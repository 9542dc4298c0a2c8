/*
 * Paints the framework's panels and turns mouse events into dragged forms, a collapsing bar and
 * designer actions. A drag lives in member flags from press through move to release, so the later
 * handlers rely on what the press stored. The transparent panel takes a picture of what lies
 * behind it when it first paints, drops it when it is moved, resized or given another parent, and
 * takes it again at the next paint. The painted panel lets its border resize try a press, move or
 * release before the rubber band gets it.
 */
#include "VexlPanels.h"
#include "DesignMarks.h"

#include "ControlHelpers.h"
#include "DesignerHooks.h"
#include "Globals.h"
#include "VexlButtons.h"
#include "VexlDesignObj.h"
#include "VexlEvents.h"
#include "VexlForms.h"
#include "VexlImageSource.h"
#include "VexlMainWnd.h"
#include "VexlTitleBar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

// ---- TVexlPanel

TVexlPanel::TVexlPanel(QWidget *parent) : QFrame(parent) {}

void TVexlPanel::SetCaption(const QString &value)
{
    FCaption = value;
    update();
}

void TVexlPanel::SetColor(TColor value)
{
    FColor = value;
    update();
}

void TVexlPanel::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    if (!ParentBackground)
        p.fillRect(rect(), ToQColor(FColor));
    if (!FCaption.isEmpty()) {
        // A caption wider than the panel breaks between its words rather than losing both ends.
        const bool fits = p.fontMetrics().horizontalAdvance(FCaption) <= width() - 4;
        p.drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignCenter | (fits ? Qt::TextSingleLine : Qt::TextWordWrap), FCaption);
    }
    // The painter must end here because QFrame's own paintEvent opens another one on this widget,
    // and Qt allows one active painter per widget.
    p.end();
    QFrame::paintEvent(event);
}

// ---- TVexlMovePanel

TVexlMovePanel::TVexlMovePanel(QWidget *parent) : TVexlPanel(parent) {}

void TVexlMovePanel::mousePressEvent(QMouseEvent *event)
{
    Moved = false;
    Down = !TouchInputActive; // no dragging while the on-screen keyboard works
    Orig = event->position().toPoint();
    // The form's x at the press; the release compares it with the final x to tell whether and
    // which way the form went.
    StartMoving = window()->x();
    TVexlPanel::mousePressEvent(event);
}

void TVexlMovePanel::mouseMoveEvent(QMouseEvent *event)
{
    TVexlPanel::mouseMoveEvent(event);
    Moved = true;
    if (!Down)
        return;
    const QPoint p = event->position().toPoint();
    MoveToTheLeft = Orig.x() >= p.x();
    QWidget *target = Owner ? Owner.data() : window();
    // The panel travels with what it drags, so after each move the pointer is back over Orig and
    // the difference is just the newest step. Pressed at x 50 with the pointer now at 57, the
    // target moves by 7. Orig must therefore stay unchanged during the drag.
    target->move(target->pos() + (p - Orig));
}

void TVexlMovePanel::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget *form = window();
    if (AutoArange && Down && Moved && form->x() != StartMoving) {
        if (auto *area = dynamic_cast<IVexlMenuTreeArea *>(form->parentWidget())) {
            const QRect r = area->TreeMenuRect();
            // More than 10 pixels to the left snaps left; a smaller move left or a move right
            // snaps right. From x 300, ending at 285 goes left, while 295 goes right.
            if (StartMoving - form->x() > 10) {
                MoveToTheLeft = true;
                form->move(r.left(), MinY);
            } else {
                // QRect::right() is the last column inside, hence the 1: an area from 0 to 799
                // puts a form 300 wide at x 500.
                form->move(r.right() + 1 - form->width(), MinY);
            }
            // With MinY and MaxY both left at 0 the form keeps its height.
            if (MinY < MaxY)
                form->resize(form->width(), MaxY - MinY);
        }
    }
    Down = false;
    Moved = false;
    TVexlPanel::mouseReleaseEvent(event);
}

// ---- TVexlNetscapeToolbar

namespace {
QImage glife(TVexlGlifeKind kind)
{
    // Without an image library or the wanted picture the caller gets a null image, so the bar can
    // still be built.
    if (ImageLibrary && ImageLibrary->GlifeImg())
        if (QImage *img = ImageLibrary->GlifeImg()->GlifeGetImage(kind))
            return *img;
    return QImage();
}
const QString HideBarHint = QStringLiteral("Ascunde#bara de butoane");
const QString ShowBarHint = QStringLiteral("Arata#bara de butoane");
} // namespace

TVexlNetscapeToolbar::TVexlNetscapeToolbar(QWidget *parent) : TVexlPanel(parent)
{
    Align = alPanelTop;
    resize(parent ? parent->width() : 200, 38);
    auto *b = new TVexlTouchButton(this);
    b->SetTag(-999);
    b->SetGlyph(glife(glToolVert));
    b->SetNumGlyphs(1);
    b->SetCaption(QString());
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(HideBarHint);
    FButton = b;
    placeButton();
    QObject::connect(b, &TVexlPushButtonBase::Clicked, this, [this] { Toggle(); });
}

TVexlNetscapeToolbar::~TVexlNetscapeToolbar() = default;

void TVexlNetscapeToolbar::placeButton()
{
    const int w = FHidden ? 3 * ScaledPixel[8] : ScaledPixel[8];
    FButton->setGeometry(0, 0, w, height());
}

void TVexlNetscapeToolbar::resizeEvent(QResizeEvent *event)
{
    TVexlPanel::resizeEvent(event);
    placeButton();
}

void TVexlNetscapeToolbar::Toggle()
{
    // The change comes first because collapse records the full height that the message below
    // carries: 38 gives 38 - 15 = 23 pixels.
    SetHidden(!FHidden);
    // The main window moves its children by the height the bar gave up or took back.
    SendVexlMessage(MainForm, WM_VEXL_TOOLBARSHOWHIDE, FFullHeight - 15, FHidden ? 1 : 0);
    if (OnShowHide)
        OnShowHide(this);
}

void TVexlNetscapeToolbar::SetHidden(bool value)
{
    if (value != FHidden)
        value ? collapse() : expand();
    if (OnShowHide)
        OnShowHide(this);
}

void TVexlNetscapeToolbar::collapse()
{
    if (FHidden)
        return;
    FButton->setToolTip(ShowBarHint);
    FHidden = true;
    FButton->SetGlyph(glife(glToolOriz));
    // Taken before the resize below, since expand restores the bar from this value.
    FFullHeight = height();
    // A bottom bar moves down by what it loses, so its lower edge stays put: at y 562 and 38 high
    // it goes to y 585 and 15 high, ending at 600 both times. expand undoes the same shift.
    if (Align == alPanelBottom)
        move(x(), y() + FFullHeight - 15);
    resize(width(), 15);
    placeButton();
    // Direct children are enough, as whatever sits inside them disappears with them.
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child != FButton)
            child->hide();
}

void TVexlNetscapeToolbar::expand()
{
    if (!FHidden)
        return;
    FButton->setToolTip(HideBarHint);
    FHidden = false;
    FButton->SetTag(-999);
    FButton->SetGlyph(glife(glToolVert));
    FButton->SetColor(Color());
    if (Align == alPanelBottom)
        move(x(), y() - (FFullHeight - 15));
    resize(width(), FFullHeight);
    placeButton();
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child != FButton)
            child->show();
}

// ---- TVexlTransparentPanel

TVexlTransparentPanel::TVexlTransparentPanel(QWidget *parent) : QWidget(parent)
{
    BmpTop = y();
}

void TVexlTransparentPanel::SetBlendColor(TColor value)
{
    FBlendColor = value;
    update();
}

void TVexlTransparentPanel::SetBlendAlpha(int value)
{
    FBlendAlpha = qBound(0, value, 255);
    update();
}

void TVexlTransparentPanel::CaptureBackground()
{
    // An empty panel still gets one pixel, because a null picture means "not captured" to
    // paintEvent and cannot be painted on.
    const QSize size = this->size().isEmpty() ? QSize(1, 1) : this->size();
    FBackground = QImage(size, QImage::Format_RGB32);
    QWidget *parent = parentWidget();
    if (parent && parent == MainForm.data()) {
        MainWndParent = true;
        // The kind indexes ModuleDesigns, so it is held between 0 and ModuleKindCount - 1; without
        // the hook it is 0. A kind with no design leaves the two colours as they were.
        Kind = MainWindowModuleKind ? qBound(0, MainWindowModuleKind(), ModuleKindCount - 1) : 0;
        if (TDesignObj *look = ModuleDesigns[Kind]) {
            AStartColor = look->StartBkColor;
            AEndColor = look->EndBkColor;
        }
        UniColor = AStartColor == AEndColor;
        if (UniColor) {
            FBackground.fill(Qt::red); // not shown: the panel fills itself with the one colour
        } else {
            // The rows of the main window's vertical gradient that lie behind the panel. The window
            // paints it over its client area, below its own title bar, so rows count from there.
            const QRect client = parent->contentsRect();
            const int clientHeight = qMax(1, client.height());
            const QList<QPair<int, TColor>> bands = GradientBands(AStartColor, AEndColor, clientHeight);
            QPainter p(&FBackground);
            int band = 0;
            for (int row = 0; row < size.height(); ++row) {
                // Turns a panel row into a row of the window's client area: with the panel at y
                // 100 and the client top at 30, row 5 is client row 75. Rows outside the client
                // area take its first or last colour.
                const int clientRow = qBound(0, row + y() - client.top(), clientHeight - 1);
                // The band is kept from row to row, so the list is walked once. With bands
                // starting at 0, 10 and 20, client row 12 stops at the second.
                while (band + 1 < bands.size() && bands[band + 1].first <= clientRow)
                    ++band;
                while (band > 0 && bands[band].first > clientRow)
                    --band;
                p.fillRect(QRect(0, row, size.width(), 1), ToQColor(bands[band].second));
            }
        }
    } else {
        UniColor = false;
        MainWndParent = false;
        FBackground.fill(Qt::black);
        if (parent) {
            // What the screen shows under the panel: the parent and its other controls there, but
            // neither the panel nor the controls on it, whose faces show this picture through.
            m_capturing = true;
            QPixmap shot(size);
            shot.fill(Qt::black);
            // Draws the parent's own surface without its children; the part under the panel lands
            // at the picture's corner.
            parent->render(&shot, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
            // Qt keeps child widgets in stacking order, lowest first, so overlapping siblings
            // cover each other here as they do on the screen.
            for (QObject *o : parent->children()) {
                auto *sibling = qobject_cast<QWidget *>(o);
                if (!sibling || sibling == this || sibling->isWindow() || !sibling->isVisible() ||
                    !sibling->geometry().intersects(geometry()))
                    continue;
                // The offset is the sibling's place relative to the panel: a sibling at (50, 20)
                // and a panel at (40, 10) give (10, 10). A negative offset cuts off the part
                // outside the picture.
                sibling->render(&shot, sibling->pos() - pos(), QRegion(),
                                QWidget::DrawWindowBackground | QWidget::DrawChildren);
            }
            m_capturing = false;
            FBackground = shot.toImage().convertToFormat(QImage::Format_RGB32);
        }
    }
    // Buttons at any depth are marked, since their faces were drawn from the previous picture.
    for (TVexlGlassButton *glass : findChildren<TVexlGlassButton *>())
        glass->ForceRedraw = true;
}

TColor TVexlTransparentPanel::GetColor(int x, int y) const
{
    // Also taken when nothing has been captured yet, as a null image has no valid point.
    if (!FBackground.valid(x, y))
        return FBlendColor;
    const QColor back = FBackground.pixelColor(x, y);
    const QColor blend = ToQColor(FBlendColor);
    const int a = FBlendAlpha;
    // Weighs the two channels by alpha and cuts the fraction: 200 behind black at alpha 64 gives
    // 200 * 191 / 255 = 149.
    auto mix = [a](int b, int c) { return (b * (255 - a) + c * a) / 255; };
    return FromQColor(QColor(mix(back.red(), blend.red()), mix(back.green(), blend.green()), mix(back.blue(), blend.blue())));
}

void TVexlTransparentPanel::paintEvent(QPaintEvent *)
{
    // Rendering the surroundings must not bring this panel into its own picture.
    if (m_capturing)
        return;
    if (FBackground.isNull())
        CaptureBackground();
    QPainter p(this);
    // Ends before the picture is drawn, so the red filler from CaptureBackground never reaches the
    // screen.
    if (MainWndParent && UniColor) {
        p.fillRect(rect(), ToQColor(AStartColor));
        return;
    }
    p.drawImage(0, 0, FBackground);
    QColor blend = ToQColor(FBlendColor);
    blend.setAlpha(FBlendAlpha);
    p.fillRect(rect(), blend);
}

void TVexlTransparentPanel::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // The picture belongs to one position, so a move makes it stale; during a capture it has to
    // stay, because it is still being made.
    if (!m_capturing)
        DropBackground();
}

void TVexlTransparentPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_capturing)
        DropBackground();
}

void TVexlTransparentPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange)
        DropBackground();
}

// ---- TVexlPaintedPanel

TVexlPaintedPanel::TVexlPaintedPanel(QWidget *parent) : TVexlPanel(parent) {}

TVexlPaintedPanel::~TVexlPaintedPanel()
{
    // A panel destroyed in the middle of a drag still owns its rubber band.
    delete FResizeCursor;
    HideSelectionGrips(FSelPanels);
    HideInvisibleMarker(PInvisible);
}

void TVexlPaintedPanel::SetSelectat(bool value)
{
    if (value == fSelectat)
        return;
    fSelectat = value;
    ShowDesignSelection(this, value, FSelPanels, PInvisible);
    update();
}

void TVexlPaintedPanel::SetInvisible(bool value)
{
    FInvisible = value;
    if (value)
        ShowInvisibleMarker(this, PInvisible);
    else
        HideInvisibleMarker(PInvisible);
    update();
}

void TVexlPaintedPanel::paintEvent(QPaintEvent *event)
{
    // The base paints first, so the hook draws over the fill and the caption.
    TVexlPanel::paintEvent(event);
    if (OnPaint) {
        QPainter p(this);
        OnPaint(this, p);
    }
}

int TVexlPaintedPanel::DesignHitTest(const QPoint &screenPoint) const
{
    return m_resize.HitTest(screenPoint, fSelectat);
}

void TVexlPaintedPanel::mousePressEvent(QMouseEvent *event)
{
    // Qt's default double-click handler calls mousePressEvent. The flag set in
    // mouseDoubleClickEvent makes that call stop here, so a double click starts no resize, band or
    // drop.
    if (FDblClick) {
        FDblClick = false;
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (m_resize.Press(event, fSelectat))
        return;
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier) && DesignModeActive &&
        !DesignSingleSelect) {
        // A band whose release never arrived is removed before a new one starts.
        delete FResizeCursor;
        FResizeCursor = new TVexlResizePanels(this, pos.x(), pos.y());
        FInSelect = true;
    }
    TVexlPanel::mousePressEvent(event);
    if (DesignDropKind > 0 && DesignForm && event->button() == Qt::LeftButton)
        DesignForm->DropNewObject(window(), this, pos.x(), pos.y());
}

void TVexlPaintedPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (m_resize.Move(event))
        return;
    if (FResizeCursor)
        FResizeCursor->PaintAt(event->position().toPoint().x(), event->position().toPoint().y());
    TVexlPanel::mouseMoveEvent(event);
}

void TVexlPaintedPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_resize.Release())
        return;
    TVexlPanel::mouseReleaseEvent(event);
    if (FResizeCursor && DesignForm) {
        // An exception must not leave a Qt event handler, and the band below has to be deleted
        // even when the selection fails.
        try {
            DesignForm->SelectItems(this, FResizeCursor->LastLeft, FResizeCursor->LastTop, FResizeCursor->Width,
                                    FResizeCursor->Height, false);
        } catch (...) {
        }
    }
    delete FResizeCursor;
    FResizeCursor = nullptr;
    FInSelect = false;
}

void TVexlPaintedPanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    FDblClick = true;
    TVexlPanel::mouseDoubleClickEvent(event);
}

void TVexlPaintedPanel::moveEvent(QMoveEvent *event)
{
    TVexlPanel::moveEvent(event);
    // The grips and the marker are placed apart from the panel's own painting, so they are told
    // about each move and resize.
    DesignSelectionMoved(this, fSelectat, FSelPanels, PInvisible);
}

void TVexlPaintedPanel::resizeEvent(QResizeEvent *event)
{
    TVexlPanel::resizeEvent(event);
    DesignSelectionMoved(this, fSelectat, FSelPanels, PInvisible);
}
