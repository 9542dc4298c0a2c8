#pragma once
// The one-line text input dialog: a small modal data-entry form with a caption panel, one edit and
// the buttons OK and Cancel, placed under the control that asked for it (the trace window's search
// puts it under its option strip).
#include "VexlActiveControls.h"
#include "VexlEditForm.h"

#include <QPoint>
#include <QRect>
#include <QSize>

class TVexlGlassButton;
class TVexlPanel;

class TEInputText : public TVexlDBEditForm {
    Q_OBJECT
public:
    explicit TEInputText(QWidget *owner = nullptr);

    TVexlPanel *PAll = nullptr, *PDate = nullptr, *Panel29 = nullptr, *PPlatiti = nullptr;
    TVexlActiveEdit *AE = nullptr; // the framework's active edit
    TVexlPanel *PLabel = nullptr;
    TVexlPanel *Panel1 = nullptr, *Panel2 = nullptr;
    TVexlGlassButton *VexlGlassButton1 = nullptr; // Cancel: Escape, result 2
    TVexlGlassButton *BOk = nullptr;              // OK: result 1

    QString DataText;
    bool Parola = false;  // the typed characters show as "*"
    bool Storno = false;  // a negative value is allowed
    bool Numeric = false; // digits only

    // The edit's colour on show: reddish for a value that may be negative, else green (blue-green-red).
    static constexpr TColor StornoColor = 0x8080FF;
    static constexpr TColor NormalColor = 0x7ED398;

    // Where the dialog stands: under the panel (screen rectangle), above it when there is no room
    // below; centred on the screen without a panel (empty rectangle).
    static QPoint Placement(const QRect &panelOnScreen, const QSize &dialog, const QRect &screen);
    // The character as the numeric edit receives it, or a null QChar when it is dropped.
    QChar FilterKey(QChar key) const;

    // Where ExecuteInputText puts the dialog; it stands there once shown, whatever place a stored
    // layout gives the form.
    void PlaceAt(const QPoint &topLeft);

    void done(int result) override;

protected:
    void DoShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutPanels();
    QPoint m_place;
    bool m_placed = false;
};

// Asks for one value: the caption on the dialog, placed under Panel (may be nullptr). On OK (result 1)
// Value takes the text. Returns the modal result; the dialog is freed in every case.
int ExecuteInputText(const QString &Caption, QWidget *Panel, QString &Value, bool Parola, bool Numeric, bool Storno);
