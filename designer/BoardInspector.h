#pragma once
// The inspector of an action board: the current tile's action, command, text, font, colour, shape
// and position, applied at once to that tile or, in multi mode, to every selected tile; in multi
// mode it also aligns the selection and spaces it evenly.
#include "ColorNumbers.h"
#include "VexlForms.h"

#include <QFontDialog>
#include <QList>
#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TABO_Obj;
class TVexlGraph;

// The close picture of the inspector's title bar: a cross drawn in code; a click on it closes.
class TBoardCloseImage : public QWidget {
    Q_OBJECT
public:
    explicit TBoardCloseImage(QWidget *parent);
signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// The font dialog of the inspector: the existing fonts and, beside them, the colour of the text.
class TBoardFontDialog : public QFontDialog {
    Q_OBJECT
public:
    TBoardFontDialog(const QFont &font, TColor color, QWidget *parent);
    TColor FontColor() const { return FColor; }
    void SetFontColor(TColor color);

    QPushButton *ColorButton = nullptr; // "Culoare": opens the palette

private:
    TColor FColor;
};

class TFrmActiveBrd : public TVexlTitleForm {
    Q_OBJECT
public:
    TFrmActiveBrd(TABO_Obj *board, QWidget *owner);

    void Init(TVexlGraph *tile, QList<TVexlGraph *> *list);
    void SetPCountCaption();
    void SetMulti(bool multi);
    bool Multi() const;
    // A tile going away is never touched again.
    void Forget(TVexlGraph *tile);
    // The action field, text and command of a tile whose action changed.
    void ShowActionOf(TVexlGraph *tile);
    // After BAct: the action's name, the command and the text of the tile edited.
    void ShowChosenAction();
    // The common handler of the editing controls.
    void ValueChanged(QObject *sender);
    // Group alignment (tags 1, 2, 3, 11, 12, 13) and even spacing (4 horizontal, 14 vertical).
    void AlignGroup(int tag);
    void Equidistant(bool vertical);
    // Moves the tiles of the inspector by 10 pixels.
    void MoveBy(int dx, int dy);
    void PickColor(TColor color);

    bool DoUpdate = false;
    TVexlGraph *FirstSelected = nullptr;
    TVexlGraph *Nod = nullptr;
    QList<TVexlGraph *> *Coll = nullptr;

    // controls
    QLineEdit *eActiune = nullptr, *eComanda = nullptr;
    QPushButton *BBrowse = nullptr, *BAct = nullptr, *BDel = nullptr, *BFont = nullptr, *eColor = nullptr;
    QPlainTextEdit *eText = nullptr;
    QRadioButton *eAlign[3] = {};
    QCheckBox *eUmbra = nullptr, *eIs3D = nullptr;
    QComboBox *eShape = nullptr;
    QLineEdit *eLeft = nullptr, *eTop = nullptr, *eWidth = nullptr, *eHeight = nullptr;
    QWidget *PPos = nullptr, *PAll = nullptr, *PMain = nullptr;
    QLabel *PCount = nullptr;
    QToolButton *BUnic = nullptr, *BMulti = nullptr;
    QList<QPushButton *> Palette;
    QList<QPushButton *> AlignButtons;
    QList<QPushButton *> MoveButtons; // left, right, up, down
    TBoardCloseImage *ImgClose = nullptr;
    // The close picture: the inspector lets go of its tiles and closes.
    void CloseClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<TVexlGraph *> Targets() const;
    void placeRows();
    void placeCloseImage();
    void StepEdit(QLineEdit *edit, int delta);
    void ShowColor(TColor color);
    TABO_Obj *FBoard;
    TColor FColor = clBlack;
    QFont FFont;
    TColor FFontColor = clBlack;
};
