/*
 * Provides a scroll area that moves with the arrow keys and a panel that paints a column of paper
 * pictures. The two are independent: the scroll box first claims the arrow key in event() and then
 * scrolls in keyPressEvent(), while the panel works out its row positions and paints one picture
 * at each.
 */
#include "VexlScrollBox.h"

#include "VexlImageSource.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
bool IsArrow(int key) { return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down; }
} // namespace

TVexlScrollBox::TVexlScrollBox(QWidget *parent) : QScrollArea(parent) { setFocusPolicy(Qt::StrongFocus); }

bool TVexlScrollBox::event(QEvent *event)
{
    // The arrow keys belong to the box, ahead of any shortcut or dialog navigation.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (IsArrow(key->key()) && key->modifiers() == Qt::NoModifier) {
            // Accepting the override makes Qt deliver the key as an ordinary key press. Arrows
            // with a modifier are not claimed, so a shortcut on them still works.
            event->accept();
            return true;
        }
    }
    return QScrollArea::event(event);
}

void TVexlScrollBox::keyPressEvent(QKeyEvent *event)
{
    if (!IsArrow(event->key())) {
        QScrollArea::keyPressEvent(event);
        return;
    }
    QScrollBar *bar = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right ? horizontalScrollBar()
                                                                                      : verticalScrollBar();
    const bool back = event->key() == Qt::Key_Left || event->key() == Qt::Key_Up;
    bar->triggerAction(back ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
    // Accepted even when the bar is already at its end, so the key does not travel on to the
    // parent.
    event->accept();
}

TVexlPaperPanel::TVexlPaperPanel(QWidget *parent) : TVexlMovePanel(parent)
{
    if (ImageLibrary) {
        FHartie = ImageLibrary->FacesImg()->FacesGetImage(faceHartie);
        FMijloc = ImageLibrary->FacesImg()->FacesGetImage(faceMijloc);
    }
    resize(32, 300);
}

QVector<int> TVexlPaperPanel::PaperRowTops() const
{
    QVector<int> tops;
    // A paper picture without height would never advance: it paints as a plain panel.
    if (!FHartie || FHartie->isNull() || FHartie->height() <= 0)
        return tops;
    // A panel 300 high with a picture 128 high gives 0, 128 and 256; the last row is cut off by
    // the panel's edge.
    for (int y = 0; y < height(); y += FHartie->height())
        tops.append(y);
    return tops;
}

void TVexlPaperPanel::paintEvent(QPaintEvent *event)
{
    const QVector<int> tops = PaperRowTops();
    if (tops.isEmpty()) {
        TVexlMovePanel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // Centres the paper; a picture wider than the panel gets a negative x and loses the same
    // amount on both sides.
    const int x = (width() - FHartie->width()) / 2;
    for (int y : tops) {
        // Drawn first and from the left edge, so the paper lies over it.
        if (FMijloc && !FMijloc->isNull())
            painter.drawImage(0, y, *FMijloc);
        painter.drawImage(x, y, *FHartie);
    }
}
