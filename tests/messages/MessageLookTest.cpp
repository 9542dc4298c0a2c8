// The message form base and its look: defaults per type, Design.ini read and written in the temporary
// program folder, colour and font chosen by double clicks, clicks that answer, and the form that the
// input dialogs build around a caller's panel.
#include "TestPixels.h"
#include "TestScreenshots.h"
#include "Globals.h"
#include "IniFile.h"
#include "MessageDialog.h"
#include "MessageTestSupport.h"
#include "TestFolders.h"
#include "TextModules.h"
#include "VexlActiveLabel.h"
#include "VexlButtons.h"
#include "VexlEvents.h"
#include "VexlImageSource.h"
#include "VexlMessageForm.h"
#include "VexlMultiLangDlg.h"
#include "VexlPanels.h"
#include "VexlTitleBar.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <memory>

using namespace msgtest;

namespace {

void mouse(QWidget *w, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton)
{
    const QPoint local(2, 2);
    QMouseEvent e(type, local, w->mapToGlobal(local), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A message-form dialog around a panel with one text, as the input dialogs build it.
std::unique_ptr<TVexlMessageForm> textForm(const QString &caption, const QString &text)
{
    auto *panel = new TVexlPanel;
    auto *label = new QLabel(text, panel);
    label->setObjectName(QStringLiteral("Text"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    f.setBold(true);
    label->setFont(f);
    label->move(DialogMargin, DialogMargin);
    label->adjustSize();
    panel->resize(label->width() + 2 * DialogMargin, label->height() + 2 * DialogMargin);
    std::unique_ptr<TVexlMessageForm> form(CreateMessageFormFor(caption, panel, 0));
    form->WatchMouse(label);
    form->CurrentMess = text;
    return form;
}

} // namespace

class MessageLookTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateTextModules();
        CreateImageLibrary();
        GuiApplication = true;
        savedColor = TVexlMessageForm::ChooseColor;
        savedFont = TVexlMessageForm::ChooseFont;
    }
    void TearDown() override
    {
        TVexlMessageForm::ChooseColor = savedColor;
        TVexlMessageForm::ChooseFont = savedFont;
        GuiApplication = false;
        NormalRightClick = true;
        ProgramFolderTest::TearDown();
    }
    std::function<TColor(TColor)> savedColor;
    std::function<bool(QFont &, TColor &)> savedFont;
};

TEST_F(MessageLookTest, DefaultsWithoutDesignIni)
{
    TVexlMessageForm form(nullptr, 0);
    EXPECT_TRUE(form.TitleBar()->isVisibleTo(&form));
    EXPECT_TRUE(form.LabelInfo()->isVisibleTo(&form));
    EXPECT_FALSE(form.MsgPanel || form.BtnPanel || form.BottPanel || form.TopPanel || form.CaptPanel);
    const TColor colors[5] = {0x83CEE7, 0x829CEC, 0x8CD187, 0xD7CA99, 0x000000};
    for (int t = 0; t < 5; ++t) {
        form.InitMsgColors(TMsgDlgType(t)); // no file: the defaults stay
        EXPECT_EQ(form.Tip, TMsgDlgType(t));
        EXPECT_EQ(form.DlgColor[t], colors[t]);
        EXPECT_EQ(form.DlgFName[t][0], "Tahoma");
        EXPECT_EQ(form.DlgFSize[t][0], 11);
        EXPECT_EQ(form.DlgFColor[t][0], clWhite);
        EXPECT_EQ(form.DlgFStyle[t][0], 0);
        EXPECT_EQ(form.DlgFSize[t][1], 8);
        EXPECT_EQ(form.DlgFColor[t][1], clBlack);
        EXPECT_EQ(form.DlgFStyle[t][1], 1);
        EXPECT_EQ(form.DlgFSize[t][2], 7);
        EXPECT_EQ(form.DlgFStyle[t][2], 0);
    }
    form.InitMsgColors(mtError);
    EXPECT_EQ(form.DlgColor[mtError], 0x829CEC);
    EXPECT_EQ(form.MsgFont(1).pointSize(), 11);
    EXPECT_FALSE(form.MsgFont(1).bold());
    EXPECT_TRUE(form.MsgFont(2).bold());
    EXPECT_FALSE(QFile::exists(exePath("Design.ini"))); // reading never writes
}

TEST_F(MessageLookTest, LookIsReadFromDesignIniOfAnyCase)
{
    writeExeFile("DESIGN.INI", "[Other]\nA=1\n[vxl_design]\nMSG_COLOR_1=255\nMSG_FNAME_1_2=Arial\nMSG_FCOLOR_1_2=65280\n"
                               "MSG_FSIZE_1_2=12\nMSG_FSTYLE_1_2=0\nMSG_COLOR_2=16711680\n");
    TVexlMessageForm form(nullptr, 0);
    form.InitMsgColors(mtError);
    EXPECT_EQ(form.DlgColor[mtError], 255);
    EXPECT_EQ(form.DlgFName[mtError][1], "Arial");
    EXPECT_EQ(form.DlgFColor[mtError][1], 65280);
    EXPECT_EQ(form.DlgFSize[mtError][1], 12);
    EXPECT_EQ(form.DlgFStyle[mtError][1], 0);
    EXPECT_EQ(form.DlgFName[mtError][0], "Tahoma"); // keys that are missing keep their value
    // Only the type asked for is read.
    EXPECT_EQ(form.DlgColor[mtInformation], 0x8CD187);
    form.InitMsgColors(mtInformation);
    EXPECT_EQ(form.DlgColor[mtInformation], 0xFF0000);
}

TEST_F(MessageLookTest, DoubleClicksChooseColourAndFontAndSaveThem)
{
    auto form = textForm("Cantitate", "Introdu cantitatea");
    auto *top = new TVexlPanel(form.get());
    top->setObjectName("TopPanel");
    form->TopPanel = top;
    form->WatchMouse(top);
    auto *capt = new TVexlPanel(form.get());
    form->CaptPanel = capt;
    form->WatchMouse(capt);
    form->InitMsgColors(mtWarning);

    TVexlMessageForm::ChooseColor = [](TColor current) {
        EXPECT_EQ(current, 0x83CEE7);
        return TColor(0x336699);
    };
    mouse(top, QEvent::MouseButtonDblClick);
    EXPECT_EQ(form->DlgColor[mtWarning], 0x336699);
    for (TVexlPanel *p : {form->MsgPanel.data(), form->TopPanel.data(), form->CaptPanel.data()})
        EXPECT_EQ(p->Color(), 0x336699);
    EXPECT_EQ(form->BottPanel->Color(), DarkenColor(0x336699, 15));
    // The button panel stands on the bottom: it takes the bottom's colour, not a box of the top's.
    EXPECT_EQ(form->BtnPanel->Color(), form->BottPanel->Color());
    {
        IniFile ini(exePath("Design.ini"));
        EXPECT_EQ(ini.readInteger("VXL_DESIGN", "MSG_COLOR_0", 0), 0x336699);
        EXPECT_EQ(ini.readString("VXL_DESIGN", "MSG_FNAME_0_3"), "Tahoma");
        EXPECT_EQ(ini.keys("VXL_DESIGN").size(), 13); // the colour and twelve font keys of the type
    }

    // Bottom panel: Arial 9 italic is stored as Arial, size 9, style 0 (only bold is kept).
    TVexlMessageForm::ChooseFont = [](QFont &font, TColor &color) {
        EXPECT_EQ(font.family(), "Tahoma");
        EXPECT_EQ(font.pointSize(), 7);
        EXPECT_FALSE(font.bold());
        font = QFont("Arial", 9);
        font.setItalic(true);
        color = 0x0000FF;
        return true;
    };
    mouse(form->BottPanel, QEvent::MouseButtonDblClick);
    EXPECT_EQ(form->DlgFName[mtWarning][2], QFont("Arial", 9).family());
    EXPECT_EQ(form->DlgFSize[mtWarning][2], 9);
    EXPECT_EQ(form->DlgFStyle[mtWarning][2], 0);
    EXPECT_EQ(form->DlgFColor[mtWarning][2], 0x0000FF);
    EXPECT_EQ(form->BottPanel->font().pointSize(), 9);
    // The message panel holds font 2, bold.
    TVexlMessageForm::ChooseFont = [](QFont &font, TColor &) {
        EXPECT_TRUE(font.bold());
        EXPECT_EQ(font.pointSize(), 8);
        font.setPointSize(10);
        return true;
    };
    mouse(form->MsgPanel, QEvent::MouseButtonDblClick);
    EXPECT_EQ(form->DlgFSize[mtWarning][1], 10);
    EXPECT_EQ(form->DlgFStyle[mtWarning][1], 1);
    // Cancelled font dialog: nothing changes.
    TVexlMessageForm::ChooseFont = [](QFont &font, TColor &) {
        font.setPointSize(30);
        return false;
    };
    mouse(capt, QEvent::MouseButtonDblClick);
    EXPECT_EQ(form->DlgFSize[mtWarning][0], 11);

    // Another form reads what was saved.
    TVexlMessageForm again(nullptr, 0);
    again.InitMsgColors(mtWarning);
    EXPECT_EQ(again.DlgColor[mtWarning], 0x336699);
    EXPECT_EQ(again.DlgFSize[mtWarning][2], 9);
    EXPECT_EQ(again.DlgFSize[mtWarning][1], 10);
    EXPECT_EQ(again.DlgFColor[mtWarning][2], 0x0000FF);
    // Other senders are ignored.
    form->DblClick(form->TitleBar());
    form->DblClick(nullptr);
}

TEST_F(MessageLookTest, ClicksThatAnswer)
{
    // A form with one button: the third click on a label closes it with Ignore.
    TVexlMessageForm one(nullptr, 0);
    auto *panel = new TVexlPanel(&one);
    panel->setGeometry(0, 30, 300, 100);
    auto *label = new QLabel("Un singur buton", panel);
    one.WatchMouse(label);
    one.CurrentMess = "Un singur buton";
    auto *ok = new TVexlNiceButton(panel, mkOK);
    ok->SetModalResult(mrOk);
    ok->setDefault(true);
    one.resize(300, 150);
    one.show();
    mouse(label, QEvent::MouseButtonPress);
    mouse(label, QEvent::MouseButtonDblClick);
    EXPECT_TRUE(one.isVisible());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Un singur buton");
    mouse(label, QEvent::MouseButtonPress);
    EXPECT_FALSE(one.isVisible());
    EXPECT_EQ(one.result(), mrIgnore);

    // Two buttons: the default one answers.
    auto two = textForm("Doua", "Doua butoane");
    two->show();
    QLabel *text = two->findChild<QLabel *>("Text");
    for (int i = 0; i < 3; ++i)
        mouse(text, QEvent::MouseButtonPress);
    EXPECT_EQ(two->result(), mrOk);

    // A right click copies the text and presses the default button while right clicks are normal.
    auto right = textForm("Dreapta", "Click dreapta");
    right->show();
    NormalRightClick = false;
    right->DoMouse(right->MsgPanel, Qt::RightButton, Qt::NoModifier, 5, 5);
    EXPECT_TRUE(right->isVisible());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Click dreapta");
    NormalRightClick = true;
    right->DoMouse(right->MsgPanel, Qt::RightButton, Qt::NoModifier, 5, 5);
    EXPECT_EQ(right->result(), mrOk);

    // A real right press on the active form: the program-wide filter lets the form copy its text and
    // answers it with Enter.
    auto real = textForm("Real", "Apasare reala");
    real->show();
    real->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == real.get(); }, 2000));
    QGuiApplication::clipboard()->setText(QStringLiteral("altceva"));
    mouse(real->findChild<QLabel *>("Text"), QEvent::MouseButtonPress, Qt::RightButton);
    ASSERT_TRUE(WaitFor([&] { return !real->isVisible(); }, 2000));
    EXPECT_EQ(real->result(), mrOk);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Apasare reala");

    // The framework's right-click message presses the default button through Enter.
    auto message = textForm("Mesaj", "Mesajul 0x1401");
    message->show();
    message->activateWindow();
    EXPECT_TRUE(SendVexlMessage(message.get(), WM_VEXL_RIGHTCLICK));
    ASSERT_TRUE(WaitFor([&] { return !message->isVisible(); }, 2000));
    EXPECT_EQ(message->result(), mrOk);

    // Escape presses Cancel.
    auto esc = textForm("Esc", "Escape");
    esc->show();
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(esc.get(), &e);
    EXPECT_EQ(esc->result(), mrCancel);
}

TEST_F(MessageLookTest, FormAroundACallersPanel)
{
    auto form = textForm("Numar de copii", "Cate copii tiparesc?");
    EXPECT_EQ(form->objectName(), "MsgDialog");
    EXPECT_TRUE(form->SkipAutoClose);
    EXPECT_EQ(form->minimumWidth(), 600);
    EXPECT_EQ(form->Caption(), "Numar de copii");
    EXPECT_EQ(form->TitleBar()->Tag(), 2);
    EXPECT_EQ(form->TitleBar()->IconStyle(), isVert);
    EXPECT_EQ(form->MsgPanel->objectName(), "Panel");
    EXPECT_EQ(form->BottPanel->Color(), clPaper);
    EXPECT_EQ(form->BtnPanel->Color(), clPaper);
    auto *ok = form->findChild<TVexlNiceButton *>("BtnOK");
    auto *cancel = form->findChild<TVexlNiceButton *>("BtnRenunt");
    ASSERT_TRUE(ok);
    ASSERT_TRUE(cancel);
    EXPECT_EQ(ok->Kind(), mkOK);
    EXPECT_EQ(cancel->Kind(), mkCancel);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(cancel->isDefault());
    EXPECT_TRUE(cancel->Cancel());
    EXPECT_EQ(ok->height(), 35);
    EXPECT_EQ(ok->pos(), QPoint(DialogMargin, DialogMargin / 2));
    EXPECT_EQ(form->BtnPanel->size(), QSize(2 * 120 + 2 * DialogMargin, 2 * DialogMargin + 30));
    // The button panel is centred below the message panel, which reaches down to it.
    EXPECT_EQ(form->BtnPanel->x(), (form->BottPanel->width() - form->BtnPanel->width()) / 2);
    EXPECT_EQ(form->MsgPanel->height(), form->BtnPanel->y());
    EXPECT_EQ(form->MsgPanel->width(), form->width());
    // The caller's panel in grid colour, centred across the form.
    auto *panel = form->findChild<QLabel *>("Text")->parentWidget();
    auto *vp = qobject_cast<TVexlPanel *>(panel);
    ASSERT_TRUE(vp);
    EXPECT_EQ(vp->Color(), clGrid);
    EXPECT_EQ(vp->parentWidget(), form.get());
    EXPECT_EQ(vp->x(), (form->width() - vp->width()) / 2);
    // The help context as the message dialog takes it.
    std::unique_ptr<TVexlMessageForm> help(CreateMessageFormFor("x", nullptr, -1));
    EXPECT_EQ(help->property("HelpContext").toInt(), 0);
    std::unique_ptr<TVexlMessageForm> help7(CreateMessageFormFor("x", nullptr, -7));
    EXPECT_EQ(help7->property("HelpContext").toInt(), 7);
}

TEST_F(MessageLookTest, ScreenshotsOfEachTypesLook)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    const char *names[5] = {"warning", "error", "information", "confirmation", "custom"};
    const QString dir = ScreenshotDir();
    for (int t = 0; t < 5; ++t) {
        auto form = textForm(QStringLiteral("Tip %1").arg(QLatin1String(names[t])), QStringLiteral("Aspectul mesajelor"));
        form->InitMsgColors(TMsgDlgType(t));
        form->ApplyMsgLook();
        form->show();
        EXPECT_EQ(form->MsgPanel->Color(), form->DlgColor[t]);
        EXPECT_EQ(form->MsgPanel->font().pointSize(), 8);
        EXPECT_TRUE(form->MsgPanel->font().bold());
        EXPECT_EQ(form->BottPanel->font().pointSize(), 7);
        const QImage shot = form->grab().toImage();
        ASSERT_TRUE(shot.save(QStringLiteral("%1/look_%2.png").arg(dir, QLatin1String(names[t]))));
        // The caller's text reads in every look, the beige warning among them.
        const QLabel *text = form->findChild<QLabel *>("Text");
        ASSERT_TRUE(text);
        EXPECT_GE(TextContrast(shot, QRect(text->mapTo(form.get(), QPoint()), text->size())), 3.0) << names[t];
        // Smooth: down the left edge, from the message panel to the bottom, no row is greyer than
        // the look's colours around it (no grey band), and the button panel is no box of its own.
        const QColor top = ToQColor(form->DlgColor[t]), bottom = ToQColor(DarkenColor(form->DlgColor[t], 15));
        const QPoint msgAt = form->MsgPanel->mapTo(form.get(), QPoint(2, 2));
        const int from = msgAt.y(), to = form->BottPanel->mapTo(form.get(), QPoint(0, form->BottPanel->height() - 3)).y();
        for (int y = from; y <= to; ++y) {
            const QColor c = shot.pixelColor(msgAt.x(), y);
            EXPECT_LE(qMin(ColorDistance(c, top), ColorDistance(c, bottom)), ColorDistance(top, bottom) + 12)
                << names[t] << " row " << y;
        }
        const QRect buttons(form->BtnPanel->mapTo(form.get(), QPoint(0, 0)), form->BtnPanel->size());
        EXPECT_LE(ColorDistance(shot.pixelColor(buttons.left() + 2, buttons.top() + 2),
                                shot.pixelColor(buttons.left() - 3, buttons.top() + 2)), 6)
            << names[t];
    }
}
