#pragma once
// Two small controls that forms place from their descriptions: a scroll box that keeps the arrow keys
// (the picture window scrolls with them) and a movable panel painted like a strip of paper.
#include "VexlPanels.h"

#include <QScrollArea>
#include <QVector>

class QImage;

// A scroll box that takes the focus and scrolls with the arrow keys instead of passing the focus on.
class TVexlScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit TVexlScrollBox(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// A movable panel that tiles the library's paper picture down its height over the middle picture.
class TVexlPaperPanel : public TVexlMovePanel {
    Q_OBJECT
public:
    explicit TVexlPaperPanel(QWidget *parent = nullptr);

    // The tops of the rows the painting draws; empty when it paints as a plain panel.
    QVector<int> PaperRowTops() const;

protected:
    void paintEvent(QPaintEvent *event) override;

    const QImage *FHartie = nullptr; // the paper picture, owned by the image library
    const QImage *FMijloc = nullptr; // the middle picture, owned by the image library
};
