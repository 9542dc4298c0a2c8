// The windows place and show the edit forms that data views open.
#include "MessageDialog.h"
#include "VexlDBDataView.h"
#include "ViewEditForms.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

TEST(ViewEditForms, PlacedUnderTheAligningFormAndShownModallyOrNot)
{
    const TVexlViewEditFormOps saved = ViewEditFormOps;
    InstallViewEditForms();
    QWidget allign;
    allign.setGeometry(100, 50, 400, 300);
    QWidget form;
    form.resize(200, 100);
    ViewEditFormOps.Place(&form, &allign);
    EXPECT_EQ(form.x(), 200); // centred across the aligning form
    EXPECT_GE(form.y(), 50);  // below its caption
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ViewEditFormOps.Place(&form, nullptr);
    EXPECT_EQ(form.pos(), QPoint(screen.x() + (screen.width() - 200) / 2, screen.y() + (screen.height() - 100) / 2));

    // Modeless: shown and answered at once.
    EXPECT_EQ(ViewEditFormOps.Show(&form, true), 0);
    EXPECT_TRUE(form.isVisible());
    form.hide();
    // A plain form is modal until it hides; a dialog answers its own result.
    bool waited = false;
    QTimer::singleShot(0, &form, [&] {
        waited = form.isVisible();
        form.hide();
    });
    EXPECT_EQ(ViewEditFormOps.Show(&form, false), 0);
    EXPECT_TRUE(waited);
    EXPECT_FALSE(form.isVisible());
    QDialog dialog;
    QTimer::singleShot(0, &dialog, [&] { dialog.done(mrYes); });
    EXPECT_EQ(ViewEditFormOps.Show(&dialog, false), int(mrYes));
    // Something that is no widget is neither placed nor shown.
    QObject plain;
    ViewEditFormOps.Place(&plain, &allign);
    EXPECT_EQ(ViewEditFormOps.Show(&plain, false), 0);
    ViewEditFormOps = saved;
}
