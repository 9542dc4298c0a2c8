#pragma once
// The window of the central message dialog: a coloured title by message kind, an icon at the lower
// left and a picture in the upper right corner, the text, up to four buttons and a box for not
// showing the message again. The dialog fills the public fields and picks the buttons; the form lays
// itself out when it is shown and answers clicks on its texts.
#include "MessageDialog.h"
#include "VexlForms.h"
#include "VexlGridServices.h"

#include <QImage>
#include <QPoint>
#include <QPointer>

class QLabel;
class TVexlActiveCheckBox;
class TVexlActiveLabel;
class TVexlMovePanel;
class TVexlNiceButton;
class TVexlPanel;

class TMessageForm : public TVexlTitleForm, public IVexlRightClickCloser {
    Q_OBJECT
public:
    explicit TMessageForm(QWidget *owner = nullptr);

    // Title panel.
    TVexlMovePanel *Ptitlu = nullptr;
    QLabel *Titlu = nullptr;
    QLabel *User = nullptr;
    TVexlPanel *Panel3 = nullptr;
    // Body: icons, the box, the message panel with its labels and the button panel.
    TVexlPanel *PBaza = nullptr;
    QLabel *iAtentie = nullptr, *iInfo = nullptr, *iConf = nullptr, *iErr = nullptr;
    QLabel *LCheckNuMaiAfisa = nullptr;
    TVexlActiveCheckBox *CheckNuMaiAfisa = nullptr;
    TVexlPanel *PMess = nullptr;
    QLabel *MsgLAbel = nullptr;
    TVexlActiveLabel *ActiveMsgLabel = nullptr;
    TVexlPanel *PButt = nullptr;
    TVexlNiceButton *BtnRenunt = nullptr, *BtnOk = nullptr, *BtnDa = nullptr, *BtnNu = nullptr;
    TVexlPanel *Margine = nullptr;
    // Corner picture.
    TVexlPanel *ColtDS = nullptr;
    QLabel *cConf = nullptr, *cAtentie = nullptr, *cInfo = nullptr, *cErr = nullptr;

    // Set by the message dialog before showing.
    QPoint InfoSize;
    int MinBaza = 225;
    QString UserName;
    QString CurrentMess;
    TMsgDlgType Tip = mtWarning;
    bool useActiveLabel = false;
    // The control that has the focus when the form shows (the default button).
    QPointer<QWidget> ActiveControl;
    int HelpContext = 0;

    // The layout of "on show"; runs once, at the latest when the form is first shown.
    void PrepareShow();
    bool Prepared() const { return m_prepared; }

    void DoMouse(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    int RightClickKey() const override { return Qt::Key_Return; }
    // A right press on the form copies the message; the Enter posted after it answers the form.
    void RightPressOnForm() override { copyMessage(); }

    // Title colour of a kind (blue-green-red), and its icon and corner picture.
    static TColor TitleColorOf(TMsgDlgType type);
    static QImage IconPicture(TMsgDlgType type);
    static QImage CornerPicture(TMsgDlgType type);
    static constexpr int TitleHeight = 30;
    static constexpr int ButtonPanelHeight = 53;
    static constexpr int IconColumnWidth = 48;

protected:
    void DoShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void reject() override;

private:
    void copyMessage();
    void placeButtons();
    bool m_prepared = false;
};
