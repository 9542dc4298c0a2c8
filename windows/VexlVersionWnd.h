#pragma once
// The version and notification window: a long text (a version note, a server warning or error) under
// a header with the product edition and version, a blinking headline, a clickable web address and, on
// request, a notification fetched from the product portal. ShowVersionWindow creates, fills, shows
// and frees it.
#include "ControlHelpers.h"
#include "VexlEditForm.h"

#include <QPointer>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QTextEdit;
class TVexlActiveLabel;
class TVexlGlassButton;
class TVexlPanel;
class TVexlTitleBar;
class TVexlTitleMovePanel;
class TVexlTouchButton;

// The product portal's address (no path); empty: no notification is fetched.
extern QString NotificationPortalUrl;
// The page read for notifications, below the portal's address.
extern const QString NotificationPagePath;
// Reads a page (the HTTPS client); unset: HttpsGet. Throws on any failure.
extern std::function<QString(const QString &url)> NotificationFetch;
// The program's version text as the header shows it (its part up to the first blank); empty: the
// application's version.
extern QString ProductVersion;
// The edition's name for an edition code; every code outside 2..7 is "VXEnterprise".
QString EditionName(int editionType);

class TVexlViewFrm : public TVexlDBEditForm {
    Q_OBJECT
public:
    explicit TVexlViewFrm(QWidget *owner = nullptr);

    TVexlTitleMovePanel *PTitle = nullptr;
    QLabel *Image1 = nullptr;
    TVexlTitleBar *TitleBar = nullptr;
    QLabel *LVer = nullptr;
    TVexlGlassButton *BFindText = nullptr;
    TVexlGlassButton *BFindTextNext = nullptr;
    TVexlTouchButton *BClose = nullptr;
    TVexlPanel *Panel1 = nullptr;
    QLabel *LUrl = nullptr;
    TVexlActiveLabel *LabelURL = nullptr;
    QTextEdit *InfoText = nullptr;
    TVexlPanel *PNotificari = nullptr;
    TVexlActiveLabel *LTipFact = nullptr;
    QPlainTextEdit *Notificari = nullptr;

    QString Mesaj;
    QString Versiune;
    QString URLLabel;
    QString URL;
    int TipNotificare = 0; // 1: fetch the portal's notification

    // The work of showing: header, text, address and notification.
    void FormShow();
    void BFindTextClick();
    void BFindTextNextClick();
    void LUrlClick();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LayoutParts();
    // The address opens once per click, also for a double click.
    TReleaseClick m_urlClick;
};

// The window being shown by ShowVersionWindow, nullptr otherwise.
extern QPointer<TVexlViewFrm> VersionWindow;

// Shows the text modally under the link caption (blinking) and the address; Kind 1 also fetches the
// portal's notification.
void ShowVersionWindow(const QString &Msg, const QString &LinkCaption, const QString &Url, int Kind);
// The same window as the text window of the document checks: the text under a caption.
void ShowTextWindow(const QString &text, const QString &caption);
// Makes the version window the text window of the document checks; start-up calls it once.
void InstallVersionWindow();
