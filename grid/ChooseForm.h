#pragma once
// The shared check-list choice window: the caller makes it, adds lines (each with up to five codes),
// shows it next to a control, reads back the ticked lines and frees it. One instance at a time.
#include "VexlForms.h"

#include <QPointer>
#include <QRect>
#include <memory>
#include <vector>

class QCheckBox;
class QListWidget;
class QListWidgetItem;
class TVexlTouchButton;

struct TChooseRec {
    qint64 Cod1 = 0, Cod2 = 0, Cod3 = 0, Cod4 = 0, Cod5 = 0;
};
using PChooseRec = TChooseRec *;

class TChooseFrm : public TVexlTitleForm {
    Q_OBJECT
public:
    explicit TChooseFrm(QWidget *owner = nullptr);
    ~TChooseFrm() override;

    static constexpr int MinSide = 350;
    static constexpr int ItemHeight = 21;

    // Adds a line in text order; a ticked line is scrolled to the top of the list.
    void NewLine(const QString &Den, bool Chk, qint64 Cod1 = 0, qint64 Cod2 = 0, qint64 Cod3 = 0, qint64 Cod4 = 0,
                 qint64 Cod5 = 0);
    int Count() const;
    bool Selectat(int i) const;
    QString Denumirea(int i) const;
    PChooseRec Optiunea(int i) const;
    // Releases every line's record and empties the list.
    void Clear();

    // Set: " Toate" no longer ticks or clears the lines (the caller may use the box for itself);
    // cleared: the box gets its designed caption back.
    bool CustomCheckbox() const { return FCustomCheckbox; }
    void SetCustomCheckbox(bool value);
    QString XToateCaption;

    QListWidget *Optiuni = nullptr;
    QCheckBox *xToate = nullptr;
    TVexlTouchButton *BOK = nullptr;
    TVexlTouchButton *BClose = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void toateClicked(bool checked);
    QListWidgetItem *item(int i) const;
    bool FCustomCheckbox = false;
    QListWidgetItem *m_topLine = nullptr; // the last ticked line added
    std::vector<std::unique_ptr<TChooseRec>> m_records;
    QWidget *m_body = nullptr;
};

// The shared instance, or none.
extern QPointer<TChooseFrm> ChooseForm;

// Frees any previous instance and makes a new one; a non-empty caption becomes its caption.
TChooseFrm *CreateChooseForm(const QString &caption = QString());
// Shows the window next to the control (centred on the screen without one), " Toate" set to the
// opposite of noneTicked; true when it closed with OK. False without an instance.
bool ExecuteChooseForm(QWidget *control, bool noneTicked);
// The same, the window keeping its position.
enum TChooseKeepPlace { ChooseKeepPlace = 1 };
bool ExecuteChooseForm(TChooseKeepPlace, bool noneTicked);
// Frees the instance; nothing when there is none.
void FreeChooseForm();

// Where the window goes for a control whose client area starts at controlRect's top left (screen
// coordinates) on a screen of that size, margins (28 below, 5 at the side) scaled by dpi / 96. The
// result's size may be cut to fit; the minimum size is applied by the window.
QRect ChooseFormBounds(const QSize &window, const QRect &controlRect, const QSize &screen, double dpi);

// Lets the design tool's check-list requests use this window.
void InstallChooseFormHook();
