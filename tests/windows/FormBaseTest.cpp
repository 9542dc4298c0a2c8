// The form bases: button registry across disable and enable, design tables, colours of a loaded form,
// translation from the store, hatched background, see-through mode, dimming and the right click.
#include "DataSet.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "RecorderHook.h"
#include "TestFolders.h"
#include "TextModules.h"
#include "TranslationStore.h"
#include "UserRights.h"
#include "VexlButtons.h"
#include "VexlDBControls.h"
#include "VexlEvents.h"
#include "VexlForms.h"
#include "VexlGridServices.h"
#include "VexlPanels.h"
#include "VexlTitleBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A form with three buttons: Ok (enabled, focused), Disabled (disabled) and Extra.
struct ButtonsForm {
    // The buttons are children of the form and are freed with it; the pointers must not be used
    // after the struct is gone.
    TVexlForm form;
    QPushButton *ok, *disabled, *extra;
    ButtonsForm()
    {
        form.setObjectName(QStringLiteral("FrmButoane_2"));
        form.resize(300, 200);
        ok = new QPushButton(QStringLiteral("OK"), &form);
        ok->setObjectName(QStringLiteral("BOk"));
        disabled = new QPushButton(QStringLiteral("Off"), &form);
        disabled->setObjectName(QStringLiteral("BOff"));
        disabled->setEnabled(false);
        extra = new QPushButton(QStringLiteral("Extra"), &form);
        extra->setObjectName(QStringLiteral("BExtra"));
        extra->move(0, 40);
    }
};

// Qt sets this attribute on a widget that was disabled itself. isEnabled() is also false when just
// the parent is disabled, so it cannot tell the two cases apart.
bool ownEnabled(QWidget *w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

QStringList tableNames(TVexlMemTable *t)
{
    // Walks the table from the first record to the end, which moves its cursor. A caller that
    // wants a particular record afterwards has to locate it again.
    QStringList names;
    for (t->First(); !t->Eof(); t->Next())
        names << t->FieldByName(QStringLiteral("ControlName"))->AsString();
    return names;
}

class MessageCatcher : public QObject {
public:
    QList<TVexlMessageEvent> got;
    bool event(QEvent *e) override
    {
        if (VexlMessageOf(e)) {
            got.append(*static_cast<TVexlMessageEvent *>(e));
            return true;
        }
        return QObject::event(e);
    }
};

} // namespace

TEST(FormLifetime, DestroyingAFormResetsTheRightsLabels)
{
    QLabel module, option;
    module.setText(QStringLiteral("DWH"));
    option.setText(QStringLiteral("Optiune Facturi"));
    RightsModuleLabel = &module;
    // The two globals point at labels of this test, which the destructor of the form at the end of
    // the inner block writes to.
    RightsOptionLabel = &option;
    {
        TVexlForm form;
    }
    // Cleared before the labels go out of scope; a form destroyed later would otherwise write to
    // labels that no longer exist.
    RightsModuleLabel = nullptr;
    RightsOptionLabel = nullptr;
    EXPECT_EQ(module.text(), QString());
    EXPECT_EQ(option.text(), QStringLiteral("Optiuni pe module"));
}

TEST(FormButtons, DisableKeepsEachButtonsOwnStateAndFocus)
{
    ButtonsForm f;
    f.form.show();
    // The form has to be active for the focus to be real, because the form remembers the focused
    // button when it is disabled.
    QApplication::setActiveWindow(&f.form);
    f.ok->setFocus();
    QApplication::processEvents();
    // Showing the form has already collected its buttons, so no explicit GetButtons is needed
    // here.
    ASSERT_EQ(f.form.Botoane->Count(), 3);

    f.form.setEnabled(false);
    EXPECT_FALSE(f.ok->isEnabled());
    EXPECT_FALSE(ownEnabled(f.ok)) << "registered buttons are disabled themselves, not only through the form";
    EXPECT_EQ(f.form.FocusedButtonOnDisable(), f.ok);

    // Enabling restores the state each button had at the moment of disabling. It does not simply
    // enable the whole registry, which would wake up the button designed as disabled.
    f.form.setEnabled(true);
    EXPECT_TRUE(f.ok->isEnabled());
    EXPECT_TRUE(f.extra->isEnabled());
    EXPECT_FALSE(f.disabled->isEnabled()) << "a button disabled before keeps its state";
    EXPECT_EQ(f.form.focusWidget(), f.ok);

    // A second round after the form changed one button's state meanwhile.
    f.extra->setEnabled(false);
    // The states must be taken afresh at each disabling. With those of the first round, the extra
    // button would come back enabled.
    f.form.setEnabled(false);
    f.form.setEnabled(true);
    EXPECT_FALSE(f.extra->isEnabled());
    EXPECT_TRUE(f.ok->isEnabled());
}

TEST(FormFocus, FocusEnteringAFormShownInsideAnotherBringsItToTheFront)
{
    QWidget host;
    host.resize(400, 300);
    auto *first = new TVexlForm(&host);
    // These flags turn the form from a window of its own into an ordinary child, shown inside the
    // host.
    first->setWindowFlags(Qt::Widget);
    auto *edit = new QLineEdit(first);
    auto *second = new TVexlForm(&host);
    second->setWindowFlags(Qt::Widget);
    auto *secondEdit = new QLineEdit(second);
    host.show();
    first->show();
    second->show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    // The last widget among the host's children is the one on top.
    const auto top = [&host] {
        // Qt moves a raised widget to the end of its parent's child list, so the order of this
        // list is the stacking order.
        const QList<QWidget *> widgets = host.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        return widgets.isEmpty() ? nullptr : widgets.last();
    };

    // The second form was created last and is on top anyway. The real changes of order come with
    // the next two steps, to the first form and back.
    secondEdit->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(top(), second);
    edit->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(top(), first);
    secondEdit->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(top(), second);
}

TEST(FormButtons, SkipBotoaneLeavesButtonsAlone)
{
    ButtonsForm f;
    f.form.show();
    f.form.SkipBotoane = true;
    f.form.setEnabled(false);
    // The form is disabled, yet the button carries no mark of its own: with SkipBotoane it is off
    // only through its parent, and Qt enables it again together with the form.
    EXPECT_TRUE(ownEnabled(f.ok));
    EXPECT_FALSE(ownEnabled(f.disabled));
    f.form.setEnabled(true);
    EXPECT_TRUE(f.ok->isEnabled());
    EXPECT_FALSE(f.disabled->isEnabled());
}

TEST(FormButtons, RefreshCollectsAgainOnlyBeforeTheFirstShow)
{
    ButtonsForm f;
    // Collects the buttons without showing the form. This uses up the first collection, as
    // PrimaDataPending tells, so the refresh that follows empties the registry and does not fill
    // it again.
    f.form.GetButtons();
    EXPECT_EQ(f.form.Botoane->Count(), 3);
    EXPECT_FALSE(f.form.PrimaDataPending());
    f.form.RefreshBotoane();
    EXPECT_EQ(f.form.Botoane->Count(), 0) << "after the first collection a refresh only empties";
}

TEST(FormButtons, EnableBotoaneSetsEveryRegisteredButton)
{
    ButtonsForm f;
    f.form.GetButtons();
    f.form.EnableBotoane(false);
    EXPECT_FALSE(f.ok->isEnabled());
    // Unlike enabling the form, this call ignores earlier states: the button that ButtonsForm
    // created as disabled ends up enabled.
    f.form.EnableBotoane(true);
    EXPECT_TRUE(f.disabled->isEnabled());
}

TEST(FormDesignTables, ControlsAndParentsOfTheForm)
{
    TVexlTitleForm form;
    form.setObjectName(QStringLiteral("FrmClienti_3"));
    auto *panel = new TVexlPaintedPanel(&form);
    panel->setObjectName(QStringLiteral("PnlSus"));
    auto *edit = new QLabel(panel);
    edit->setObjectName(QStringLiteral("LblNume"));
    // This keyword is what makes the Custom column of the control's record 1, checked below.
    edit->setProperty("HelpKeyword", QStringLiteral("New"));
    new QLabel(&form); // unnamed: left out
    form.GetButtons();

    // The underscore and number at the end of the object name are cut off, so FrmClienti_3 goes
    // into the tables as FrmClienti.
    EXPECT_EQ(form.SelfName, QStringLiteral("FrmClienti"));
    const QStringList controls = tableNames(form.ControlsTbl.get());
    EXPECT_TRUE(controls.contains(QStringLiteral("FrmClienti")));
    EXPECT_TRUE(controls.contains(QStringLiteral("PnlSus")));
    EXPECT_TRUE(controls.contains(QStringLiteral("LblNume")));
    // The form's own built-in parts, such as its title bar, must stay out of the design tables;
    // three names remain, the form, the panel and the label.
    EXPECT_FALSE(controls.contains(QStringLiteral("FmtLabelInfo1")));
    EXPECT_FALSE(controls.contains(QStringLiteral("VexlTitleBar1")));
    EXPECT_EQ(controls.count(), 3);
    EXPECT_EQ(tableNames(form.ParentsTbl.get()), (QStringList{QStringLiteral("FrmClienti"), QStringLiteral("PnlSus")}));

    TVexlMemTable *t = form.ControlsTbl.get();
    // Needed because tableNames left the cursor at the end of the table.
    ASSERT_TRUE(t->Locate(QStringLiteral("ControlName"), QStringLiteral("LblNume")));
    EXPECT_EQ(t->FieldByName(QStringLiteral("Custom"))->AsInteger(), 1);
    EXPECT_EQ(t->FieldByName(QStringLiteral("ParentName"))->AsString(), QStringLiteral("PnlSus"));
    // The column holds the address of the parent widget as a 64-bit number, so it is good only as
    // long as that widget lives.
    EXPECT_EQ(t->FieldByName(QStringLiteral("Parent"))->AsLargeInt(), qint64(reinterpret_cast<quintptr>(panel)));
}

TEST(FormLoaded, ColoursOfALoadedForm)
{
    // Each row gives the designed colour, whether the form has a title bar, and the colour
    // expected after loading. Plain system colours and 0x909090 turn into clGray, clDefault on a
    // titled form turns into 0x909090, and a colour chosen on purpose stays.
    struct Case {
        TColor designed;
        bool titled;
        TColor expected;
    } cases[] = {
        {clBtnFace, false, clGray},
        {0x909090, false, clGray},
        {0x123456, false, 0x123456},
        {clDefault, true, 0x909090},
        {clBtnFace, true, clGray},
        {0x0000FF, true, 0x0000FF},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TVexlForm> form(c.titled ? new TVexlTitleForm : new TVexlForm);
        form->SetColor(c.designed);
        // The replacement happens at loading and not in SetColor, so the colour is checked only
        // after this call. OldFrmColor must hold the replaced colour, not the designed one.
        form->EnsureLoaded();
        EXPECT_EQ(form->Color(), c.expected) << std::hex << c.designed;
        EXPECT_EQ(form->OldFrmColor(), c.expected);
    }
}

TEST(FormLoaded, TitleBarsTakeTheFormColourWhenPlain)
{
    TVexlTitleForm form;
    form.SetColor(0x336699);
    auto *other = new TVexlTitleBar(&form);
    // The icon style sets this bar apart: it does not take the form's colour at either end. Its
    // end colour and grayed state still change at loading, to 0x909090 and off.
    other->SetIconStyle(isHoriz);
    other->SetEndColor(static_cast<TColor>(0x80000000));
    other->SetGrayed(true);
    form.EnsureLoaded();
    // The form's own title bar has no icon style, so both ends of its gradient take the form's
    // colour.
    EXPECT_EQ(form.TitleBar()->StartColor(), 0x336699);
    EXPECT_EQ(form.TitleBar()->EndColor(), 0x336699);
    EXPECT_EQ(other->StartColor(), clOther) << "a bar with an icon style keeps its colours";
    EXPECT_EQ(other->EndColor(), 0x909090);
    EXPECT_FALSE(other->Grayed());
    EXPECT_EQ(other->TitleColor(), clWhite);
}

TEST(FormTranslation, PickListCodes)
{
    // Besides the # codes, a | stands for a line break. In "A#0651" the code takes the three
    // digits 065, which is 65 or "A", and the 1 stays as text. In the last row the code found at
    // the front is replaced at the end too, which is how that one escapes the rule about the last
    // character.
    const struct {
        const char *in, *out;
    } cases[] = {
        {"#65|B", "A\nB"},          // "#" and two digits is the character of that code
        {"#xB", "xB"},              // "#" before a letter is dropped
        {"Un#10Doi", "Un\nDoi"},    // the code may be a line break
        {"A#0651", "AA1"},          // at most three digits
        {"#65", "\x06" "5"},        // the text's last character is never a digit of the code
        {"a\nb#", "a\nb"},          // a "#" at the end has no digits
        {"#66x#66", "BxB"},         // replaced everywhere, also where it ends the text
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodePickListCodes(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

class FormTranslationTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Set before the folders are made and before a test stores its texts, so that what is
        // stored belongs to English.
        CurrentLanguage = QStringLiteral("EN");
        ASSERT_TRUE(EnsureMultilangFolders());
    }
    void TearDown() override
    {
        TranslationActive = false;
        CurrentLanguage = QStringLiteral("RO");
        ProgramFolderTest::TearDown();
    }
    // Fills the translation store of one form. The path must be chosen before the writer is asked
    // for, and the rows are flushed before the writer is released. A row is key, property and
    // text; in these tests 1 is a caption, 2 a hint and 3 a list or the text of a combo box.
    void store(const QString &form, const QList<std::tuple<QString, int, QString>> &rows)
    {
        TVexlPersistenceTrad::SetPersistencePath(form);
        IVexlWriter *w = TVexlPersistenceTrad::GetWriter();
        for (const auto &[key, prop, value] : rows)
            w->WriteProperty(key, prop, value);
        w->Flush();
        TVexlPersistenceTrad::ReleaseWriter();
    }
};

namespace {
// A widget, so that the form finds it among its children, and at the same time the grid interface,
// whose setters just record what the form passes. Column 0 has a control in its title and column 1
// has not, which takes both paths of the translation.
class FakeGrid : public QWidget, public IVexlFormGrid {
public:
    using QWidget::QWidget;
    QWidget *editForm = nullptr;
    QStringList titles{QStringLiteral("Cod"), QStringLiteral("Nume")}, buttons{QString(), QString()},
        hints{QString(), QString()}, picks{QString(), QStringLiteral("Da\nNu")};
    void SetEditForm(QWidget *form) override { editForm = form; }
    void ClearSelection() override {}
    int TranslatableColumnCount() const override { return 2; }
    QString ColumnFieldName(int c) const override { return c ? QStringLiteral("NUME") : QStringLiteral("COD"); }
    bool ColumnTitleControlActive(int c) const override { return c == 0; }
    void SetColumnTitleCaption(int c, const QString &s) override { titles[c] = s; }
    void SetColumnButtonCaption(int c, const QString &s) override { buttons[c] = s; }
    void SetColumnButtonHint(int c, const QString &s) override { hints[c] = s; }
    QString ColumnPickList(int c) const override { return picks[c]; }
    void SetColumnPickList(int c, const QString &s) override { picks[c] = s; }
    QString ConfigSaveName() const override { return QString(); }
    void StopConfig() override {}
};
} // namespace

TEST_F(FormTranslationTest, TextsComeFromTheStoreOfTheLanguage)
{
    // Keys are the object names; for a grid the part and the field name follow, as in
    // Grid1.Title.NUME. The form's own caption is stored under the form's name.
    store(QStringLiteral("FrmTest"), {{QStringLiteral("FrmTest"), 1, QStringLiteral("Customers")},
                                      {QStringLiteral("BOk"), 1, QStringLiteral("&Accept")},
                                      {QStringLiteral("BOk"), 2, QStringLiteral("Accept the data")},
                                      {QStringLiteral("LblNume"), 1, QStringLiteral("<b>Name</b>")},
                                      {QStringLiteral("Grid1.Button.COD"), 1, QStringLiteral("Code")},
                                      {QStringLiteral("Grid1.Title.NUME"), 1, QStringLiteral("Name")},
                                      {QStringLiteral("Grid1.PickList.NUME"), 3, QStringLiteral("Yes\n#78o|")}});
    TranslationActive = true;
    TVexlTitleForm form;
    form.setObjectName(QStringLiteral("FrmTest"));
    form.SetCaption(QStringLiteral("Clienti"));
    auto *ok = new QPushButton(QStringLiteral("&Accepta"), &form);
    ok->setObjectName(QStringLiteral("BOk"));
    auto *label = new QLabel(QStringLiteral("Nume"), &form);
    label->setObjectName(QStringLiteral("LblNume"));
    auto *grid = new FakeGrid(&form);
    grid->setObjectName(QStringLiteral("Grid1"));
    form.GetButtons();

    // Translating the caption must also reach the title bar, which shows its own copy.
    EXPECT_EQ(form.Caption(), QStringLiteral("Customers"));
    EXPECT_EQ(form.TitleBar()->Caption(), QStringLiteral("Customers"));
    EXPECT_EQ(ok->text(), QStringLiteral("&Accept"));
    EXPECT_EQ(ok->toolTip(), QStringLiteral("Accept the data"));
    EXPECT_EQ(label->text(), QStringLiteral("<b>Name</b>"));
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << "labels take their text as plain text";
    EXPECT_EQ(grid->buttons[0], QStringLiteral("Code"));
    EXPECT_EQ(grid->titles[0], QStringLiteral("Cod")) << "a title with a control is translated as a button";
    EXPECT_EQ(grid->titles[1], QStringLiteral("Name"));
    // The stored "Yes\n#78o|" is decoded on the way: 78 is the code of "N", the "o" ends the
    // number, and | becomes the final line break.
    EXPECT_EQ(grid->picks[1], QStringLiteral("Yes\nNo\n"));
    EXPECT_EQ(grid->editForm, &form);
    ASSERT_EQ(form.Griduri.size(), 1);
}

TEST_F(FormTranslationTest, TranslatedValueComboShowsTheTextsOfItsNewLines)
{
    // Each line pairs a stored value with the text to show, separated by ==. The translation
    // changes the text while the value stays, so the record still matches its line.
    store(QStringLiteral("FrmCombo"), {{QStringLiteral("CbCod.PickList"), 3, QStringLiteral("1==Yes\n2==No")}});
    TranslationActive = true;
    TVexlForm form;
    form.setObjectName(QStringLiteral("FrmCombo"));
    // Table and source are declared after the form, so they are destroyed first and leave the
    // form's child list. In the other order the form would delete objects that live on the stack.
    TVexlMemTable table(&form);
    table.FieldDefs = {{"COD", TFieldType::Integer}};
    table.CreateDataSet();
    table.Append();
    table.FieldByName("COD")->SetValue(2);
    table.Post();
    TVexlDataSource source(&form);
    source.SetDataSet(&table);
    auto *combo = new TVexlDBActiveCombo(&form);
    combo->setObjectName(QStringLiteral("CbCod"));
    combo->SetDataSource(&source);
    combo->SetDataField(QStringLiteral("COD"));
    combo->SetItems({QStringLiteral("1==Da"), QStringLiteral("2==Nu")});
    combo->SetTranslateValue(true);
    form.GetButtons();

    // The combo shows just the part after ==. The field holds 2, so after the lines were replaced
    // the second one must be found again and shown as "No".
    EXPECT_EQ(combo->Items(), QStringList({QStringLiteral("Yes"), QStringLiteral("No")}));
    EXPECT_EQ(combo->currentText(), QStringLiteral("No"));
}

// A combo box whose list is translated keeps the text it showed unless the store gives it another.
TEST_F(FormTranslationTest, TranslatedComboListKeepsItsTextUnlessTheStoreHasOne)
{
    // Three cases: typed text that matches no line, a chosen line with no text in the store, and a
    // combo that has both a list and a text of its own, stored under its bare name.
    store(QStringLiteral("FrmCombos"), {{QStringLiteral("CbOras.PickList"), 3, QStringLiteral("Town\nCity")},
                                        {QStringLiteral("CbTip.PickList"), 3, QStringLiteral("Small\nBig")},
                                        {QStringLiteral("CbFel.PickList"), 3, QStringLiteral("One\nTwo\nThree")},
                                        {QStringLiteral("CbFel"), 3, QStringLiteral("Two")}});
    TranslationActive = true;
    TVexlForm form;
    form.setObjectName(QStringLiteral("FrmCombos"));
    auto *oras = new QComboBox(&form);
    oras->setObjectName(QStringLiteral("CbOras"));
    oras->setEditable(true);
    oras->addItems({QStringLiteral("Sat"), QStringLiteral("Oras")});
    // Refilling the list of a combo box normally changes its text, so the typed text has to be put
    // back by the form.
    oras->setEditText(QStringLiteral("Brasov"));
    auto *tip = new QComboBox(&form);
    tip->setObjectName(QStringLiteral("CbTip"));
    tip->addItems({QStringLiteral("Mic"), QStringLiteral("Mare")});
    tip->setCurrentIndex(1);
    auto *fel = new QComboBox(&form);
    fel->setObjectName(QStringLiteral("CbFel"));
    fel->addItems({QStringLiteral("Unu"), QStringLiteral("Doi"), QStringLiteral("Trei")});
    form.show();

    EXPECT_EQ(oras->count(), 2);
    EXPECT_EQ(oras->itemText(1), QStringLiteral("City"));
    EXPECT_EQ(oras->currentText(), QStringLiteral("Brasov")) << "the typed text stays";
    EXPECT_EQ(tip->itemText(0), QStringLiteral("Small"));
    EXPECT_EQ(tip->currentIndex(), 1) << "the chosen line stays chosen";
    // The first line, "Unu", was current before. The stored text wins over the position, so the
    // second line is shown.
    EXPECT_EQ(fel->currentText(), QStringLiteral("Two")) << "the store's text picks its line";
}

TEST_F(FormTranslationTest, RomanianOrNoStoreLeavesTextsAsDesigned)
{
    // Translation is on but nothing was stored for this form, so the button must keep its designed
    // text and not become empty.
    TranslationActive = true;
    TVexlForm form;
    form.setObjectName(QStringLiteral("FrmFaraTraducere"));
    auto *ok = new QPushButton(QStringLiteral("&Accepta"), &form);
    ok->setObjectName(QStringLiteral("BOk"));
    form.GetButtons();
    EXPECT_EQ(ok->text(), QStringLiteral("&Accepta"));

    store(QStringLiteral("FrmRo"), {{QStringLiteral("BOk"), 1, QStringLiteral("&Accept")}});
    // The texts were stored while English was current; the switch comes after that, so the form is
    // built in Romanian with translation still on.
    CurrentLanguage = QStringLiteral("RO");
    TVexlForm ro;
    ro.setObjectName(QStringLiteral("FrmRo"));
    auto *b = new QPushButton(QStringLiteral("&Accepta"), &ro);
    b->setObjectName(QStringLiteral("BOk"));
    ro.GetButtons();
    EXPECT_EQ(b->text(), QStringLiteral("&Accepta"));
}

TEST(FormPainting, HatchedBackgroundInTheFormColour)
{
    TVexlPaintedForm form;
    // Colours are written blue, green, red from the high byte down, so 0x0000FF is red.
    form.SetColor(0x0000FF);
    form.resize(40, 30);
    form.MustPaint = true;
    const QImage img = form.grab().toImage();
    // The pattern is made of diagonals four pixels apart: x + y is 0, 8 and 28 for these points,
    // all multiples of 4, and 1, 9 and 27 for the white ones below.
    for (QPoint p : {QPoint(0, 0), QPoint(3, 5), QPoint(17, 11)})
        EXPECT_EQ(img.pixelColor(p), QColor(Qt::red)) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(1, 0), QPoint(4, 5), QPoint(16, 11)})
        EXPECT_EQ(img.pixelColor(p), QColor(Qt::white)) << p.x() << "," << p.y();

    // Without MustPaint the same point is plain form colour, so the hatching comes from this
    // switch alone.
    form.MustPaint = false;
    EXPECT_EQ(form.grab().toImage().pixelColor(1, 0), QColor(Qt::red));
}

TEST(FormPainting, SeeThroughLeavesOnlyTheControls)
{
    TVexlForm form;
    form.resize(200, 100);
    auto *child = new QLabel(QStringLiteral("x"), &form);
    child->setGeometry(10, 10, 50, 20);
    auto *hidden = new QLabel(QStringLiteral("y"), &form);
    hidden->setGeometry(100, 50, 50, 20);
    form.SetTransparentMode(true);
    form.show();
    hidden->hide();
    // The label was hidden after the form had been shown, so the mask has to be worked out again
    // from the controls visible now.
    form.DoTransparent();
    EXPECT_TRUE(form.SeeThrough());
    EXPECT_TRUE(form.mask().contains(QPoint(20, 20)));
    EXPECT_FALSE(form.mask().contains(QPoint(150, 20)));
    // The point lies inside the hidden label, whose area must not remain clickable or visible.
    EXPECT_FALSE(form.mask().contains(QPoint(110, 55)));
    form.DoOpac();
    // In Qt an empty mask means that no mask is set, so the whole window is shown again.
    EXPECT_TRUE(form.mask().isEmpty());
    EXPECT_FALSE(form.SeeThrough());
}

TEST(FormPainting, DimmingPanelCoversTheForm)
{
    TVexlForm form;
    form.SetColor(0xFFFFFF);
    form.resize(120, 80);
    form.show();
    form.CreateTransparentPanel(true);
    ASSERT_TRUE(form.BackGroundPanel);
    EXPECT_TRUE(form.BackGroundPanel->isVisible());
    EXPECT_EQ(form.BackGroundPanel->geometry(), form.rect());
    EXPECT_EQ(form.BackGroundPanel->BlendAlpha(), 150);
    // White behind, black blended at 150 of 255.
    const TColor c = form.BackGroundPanel->GetColor(10, 10);
    // Blending black at 150 leaves 255-150 = 105 of 255 from white. GetColor has red in its low
    // byte, and one step is allowed for rounding.
    EXPECT_NEAR(c & 0xFF, 255 * 105 / 255, 1);
    const QImage shot = form.grab().toImage();
    EXPECT_NEAR(shot.pixelColor(60, 40).red(), 105, 2);
    form.HideTransparentPanel();
    // The panel is hidden and not destroyed, so its pointer can still be used here.
    EXPECT_FALSE(form.BackGroundPanel->isVisible());
    EXPECT_EQ(form.grab().toImage().pixelColor(60, 40), QColor(Qt::white));
}

// The dimming panel shows the form as it stood, its controls included, darkened.
TEST(FormPainting, DimmingPanelDarkensTheControlsBehindIt)
{
    TVexlForm form;
    form.SetColor(0xFFFFFF);
    form.resize(120, 80);
    auto *red = new QWidget(&form);
    // A plain QWidget paints no background of its own by default, so without this line the palette
    // colour would not be seen.
    red->setAutoFillBackground(true);
    QPalette pal = red->palette();
    pal.setColor(QPalette::Window, QColor(255, 0, 0));
    red->setPalette(pal);
    red->setGeometry(10, 10, 40, 40);
    form.show();
    form.CreateTransparentPanel(true);
    const QImage shot = form.grab().toImage();
    // The point 30,30 lies in the red square, so red drops from 255 to 105 while green stays 0. A
    // panel that dimmed just the form's colour would show a grey here.
    const QColor dimmedRed = shot.pixelColor(30, 30);
    EXPECT_NEAR(dimmedRed.red(), 105, 2);
    EXPECT_NEAR(dimmedRed.green(), 0, 2);
    EXPECT_NEAR(shot.pixelColor(80, 60).green(), 105, 2) << "the form's own white, darkened";
}

namespace {
// Stands for a form that closes on a right click: it names the key to be sent, and 0 means none.
// The key handler only records and does not pass the key on, so Escape does not act on the form.
class ClosingForm : public TVexlForm, public IVexlRightClickCloser {
public:
    int key = Qt::Key_Escape;
    QList<int> keys;
    int RightClickKey() const override { return key; }

protected:
    void keyPressEvent(QKeyEvent *e) override { keys << e->key(); }
};

class RightClickForm : public TVexlForm {
public:
    QList<QPoint> clicks;

protected:
    bool event(QEvent *e) override
    {
        // The message carries the global mouse position, x in WParam and y in LParam. Everything
        // else goes on to TVexlForm, which needs its events to work.
        if (VexlMessageOf(e) == WM_VEXL_RIGHTCLICK) {
            auto *m = static_cast<TVexlMessageEvent *>(e);
            clicks << QPoint(int(m->WParam), int(m->LParam));
            return true;
        }
        return TVexlForm::event(e);
    }
};

void rightPress(QWidget *w, QPoint local)
{
    // The event is sent straight to the widget, with the local and global positions agreeing, so
    // the test does not depend on the real mouse.
    QMouseEvent press(QEvent::MouseButtonPress, local, w->mapToGlobal(local), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}
} // namespace

TEST(FormRightClick, ActiveFormGetsTheRightClickMessage)
{
    RightClickForm form;
    form.resize(200, 100);
    auto *label = new QLabel(QStringLiteral("x"), &form);
    label->setGeometry(10, 10, 50, 20);
    form.show();
    QApplication::setActiveWindow(&form);
    rightPress(label, QPoint(5, 5));
    // The message arrives through the event loop, so the clicks are looked at only after the
    // pending events have run.
    QApplication::processEvents();
    // A label does not take the press, so Qt passes it on to the parent and the same press is seen
    // twice on its way.
    ASSERT_EQ(form.clicks.size(), 1) << "one message for one press, however far it travels";
    EXPECT_EQ(form.clicks[0], label->mapToGlobal(QPoint(5, 5)));
}

TEST(FormRightClick, MessageFormsAndListDialogsCloseOnIt)
{
    ClosingForm form;
    form.resize(100, 100);
    form.show();
    QApplication::setActiveWindow(&form);
    rightPress(&form, QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_EQ(form.keys, QList<int>{Qt::Key_Escape});

    form.key = 0; // a list dialog told to skip right clicks
    rightPress(&form, QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_EQ(form.keys.size(), 1);
}

// Enter in a framework form presses the button that has the focus, else the form's default button,
// else none: not the first push button of the tab order, nor the last one that had the focus. That
// holds for plain and framework buttons, and for one made after the form showed.
TEST(FormEnter, EnterPressesTheFocusedButtonElseTheDefaultElseNone)
{
    TVexlForm form;
    form.resize(400, 200);
    auto *plain = new QPushButton(QStringLiteral("&Sterge toate"), &form);
    plain->setGeometry(10, 10, 100, 24);
    auto *nice = new TVexlNiceButton(&form, mkOK);
    nice->setGeometry(120, 10, 120, 30);
    auto *edit = new QLineEdit(&form);
    edit->setGeometry(10, 60, 120, 22);
    auto *check = new QCheckBox(QStringLiteral("Activ"), &form);
    check->setGeometry(10, 90, 120, 22);
    // Presses are counted by button text, so the buttons of this test must all have different
    // texts.
    QMap<QString, int> pressed;
    const auto count = [&](QAbstractButton *b) {
        QObject::connect(b, &QAbstractButton::clicked, &form, [&pressed, b] { ++pressed[b->text()]; });
    };
    count(plain);
    count(nice);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Checks that the focus really arrived before sending the key; otherwise a widget that refuses
    // the focus would make the counts below wrong without a visible cause.
    const auto enterOn = [](QWidget *w) {
        w->setFocus();
        QWidget *focused = QApplication::focusWidget();
        EXPECT_EQ(focused, w);
        QTest::keyClick(focused, Qt::Key_Return);
    };

    // No default: Enter in the edit or on the box presses nothing, also after the focus was on a button.
    enterOn(edit);
    enterOn(check);
    // The focus passes over both buttons without a key press, to show that neither is remembered
    // as the one Enter should press.
    plain->setFocus();
    nice->setFocus();
    enterOn(edit);
    EXPECT_TRUE(pressed.isEmpty());
    EXPECT_TRUE(form.isVisible());
    // Qt can mark a push button as default when it gets the focus. None may be left so, or the
    // next Enter in the edit would press it.
    for (QPushButton *b : form.findChildren<QPushButton *>())
        EXPECT_FALSE(b->isDefault()) << b->text().toStdString();

    // A focused button takes its Enter, plain or framework.
    enterOn(plain);
    enterOn(nice);
    EXPECT_EQ(pressed.value(plain->text()), 1);
    EXPECT_EQ(pressed.value(nice->text()), 1);

    // A button made after the show is no stand-in either.
    auto *late = new QPushButton(QStringLiteral("Tarziu"), &form);
    late->setGeometry(250, 10, 80, 24);
    late->show();
    count(late);
    enterOn(late);
    EXPECT_EQ(pressed.value(late->text()), 1);
    enterOn(edit);
    EXPECT_EQ(pressed.value(late->text()), 1);

    // With a default, Enter that no control takes presses it; a focused button still takes its own.
    nice->setDefault(true);
    // The framework button had one press from its own Enter. The edit and the check box each add
    // one through the default, which makes 3; the plain button then takes its own Enter and leaves
    // that count alone.
    enterOn(edit);
    enterOn(check);
    EXPECT_EQ(pressed.value(nice->text()), 3);
    enterOn(plain);
    EXPECT_EQ(pressed.value(plain->text()), 2);
    EXPECT_EQ(pressed.value(nice->text()), 3);

    // The keypad's Enter is the same key: the focused button, else the default.
    nice->setDefault(false);
    // The default moves to the late button, so in the loop each of the three widgets leads to a
    // different button: plain goes from 2 to 3, the framework one from 3 to 4, and the edit takes
    // the late one from 1 to 2.
    late->setDefault(true);
    for (QWidget *w : {static_cast<QWidget *>(plain), static_cast<QWidget *>(nice), static_cast<QWidget *>(edit)}) {
        w->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), w);
        QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
    }
    EXPECT_EQ(pressed.value(plain->text()), 3);
    EXPECT_EQ(pressed.value(nice->text()), 4);
    EXPECT_EQ(pressed.value(late->text()), 2);
}

// Enter typed into the text of an editable framework combo, plain or data-aware, keeps the combo's
// list as it was (no typed text becomes a new line of it) and goes on to the form's default button.
TEST(FormEnter, EnterInAnEditableComboKeepsItsListAndReachesTheDefault)
{
    struct Case {
        const char *name;
        bool dataAware;
    };
    for (const Case &c : {Case{"plain", false}, Case{"data-aware", true}}) {
        SCOPED_TRACE(c.name);
        TVexlForm form;
        form.resize(400, 200);
        TVexlMemTable table(&form);
        table.FieldDefs = {{"ORAS", TFieldType::String, 40}};
        table.CreateDataSet();
        // The data-aware combo needs a current record to show and edit, so one empty record is
        // added. The plain case builds the table too but does not connect it.
        table.Append();
        table.Post();
        TVexlDataSource source(&form);
        source.SetDataSet(&table);
        TVexlActiveCombo *combo = nullptr;
        if (c.dataAware) {
            auto *db = new TVexlDBActiveCombo(&form);
            db->SetDataSource(&source);
            db->SetDataField(QStringLiteral("ORAS"));
            combo = db;
        } else {
            combo = new TVexlActiveCombo(&form);
            // Only the plain combo is told to be editable; the data-aware one must be so without
            // being asked, which is checked once the form is active.
            combo->setEditable(true);
        }
        combo->addItems({QStringLiteral("Arad"), QStringLiteral("Brasov")});
        combo->setGeometry(10, 60, 150, 22);
        auto *ok = new TVexlNiceButton(&form, mkOK);
        ok->setGeometry(200, 10, 120, 30);
        ok->SetModalResult(mrNone);
        ok->setDefault(true);
        int pressed = 0;
        QObject::connect(ok, &QAbstractButton::clicked, &form, [&pressed] { ++pressed; });
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        ASSERT_TRUE(combo->isEditable());
        combo->setFocus();
        QWidget *focused = QApplication::focusWidget();
        // In an editable combo the focus may sit on the combo or on its inner edit, so both are
        // accepted and the keys go to whichever has it.
        ASSERT_TRUE(focused == combo || combo->isAncestorOf(focused));
        combo->lineEdit()->selectAll();
        QTest::keyClicks(focused, "Cluj");
        ASSERT_EQ(combo->currentText(), QStringLiteral("Cluj"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // A standard editable combo box adds the typed text as a new line on Enter. Here the list
        // must keep its two lines while the text stays in the edit.
        EXPECT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->findText(QStringLiteral("Cluj")), -1);
        EXPECT_EQ(combo->currentText(), QStringLiteral("Cluj"));
        EXPECT_EQ(pressed, 1);
    }
}

namespace {
struct Memo : IVexlRecorderMemo {
    QStringList lines;
    void AddLine(const QString &l) override { lines << l; }
};
} // namespace

TEST(FormShow, TestModeMarksTheCaptionAndTellsTheRecorder)
{
    Memo memo;
    RecorderMemo = &memo;
    // The mark on the caption depends on this switch alone; lines for the recorder also need
    // ScriptRecording, which is still off at the first show.
    TestMode = true;
    TVexlTitleForm form;
    form.setObjectName(QStringLiteral("FrmCautare"));
    form.SetCaption(QStringLiteral("Cautare"));
    form.show();
    EXPECT_EQ(form.Caption(), QStringLiteral("Cautare**ReadyToGo"));
    form.hide();
    ScriptRecording = true;
    form.show();
    EXPECT_EQ(form.Caption(), QStringLiteral("Cautare**ReadyToGo")) << "the mark is added once";
    // The recorder gets the caption without the mark, followed by a script line that waits for the
    // form by name and caption. Both lines come from the second show.
    EXPECT_EQ(memo.lines, (QStringList{QStringLiteral("Cautare"),
                                       QStringLiteral("  WaitFor(Aliases.VXL,'FrmCautare', 'Cautare');")}));
    form.hide();
    TVexlForm skipped;
    // With these two settings the form is left out: no mark on its caption and no further line for
    // the recorder, although both switches are on.
    skipped.VX_SkipWiz = true;
    skipped.TransparentColorValue = 999;
    skipped.SetCaption(QStringLiteral("Ascuns"));
    skipped.show();
    EXPECT_EQ(skipped.Caption(), QStringLiteral("Ascuns"));
    EXPECT_EQ(memo.lines.size(), 2);
    // The switches and the memo pointer are globals, and the memo belongs to this test, so they
    // are put back before it ends.
    ScriptRecording = false;
    TestMode = false;
    RecorderMemo = nullptr;
}

namespace {
// Stands for a navigator bar and records the seven texts the form hands it. It has no cancel or
// edit button, so the form must accept null for both.
class FakeNavigator : public QWidget, public IVexlDefNavigatorBar {
public:
    using QWidget::QWidget;
    QStringList texts;
    void SetDefaultTexts(const QString &save, const QString &modify, const QString &exit, const QString &cancel,
                         const QString &prior, const QString &add, const QString &next) override
    {
        texts = {save, modify, exit, cancel, prior, add, next};
    }
    QAbstractButton *CancelButton() const override { return nullptr; }
    QAbstractButton *EditButton() const override { return nullptr; }
};
QList<QObject *> g_translated;
void rememberTranslated(QObject *o) { g_translated << o; }
} // namespace

TEST_F(FormTranslationTest, NavigatorBarKeepsItsButtonsAndTakesTheControlTexts)
{
    // The text modules supply the navigator's captions, so they must exist before GetButtons runs
    // and are freed when the test is done.
    CreateTextModules();
    store(QStringLiteral("FrmNav"), {{QStringLiteral("FrmNav"), 1, QStringLiteral("Nav")}});
    TranslationActive = true;
    TVexlForm form;
    form.setObjectName(QStringLiteral("FrmNav"));
    auto *nav = new FakeNavigator(&form);
    nav->setObjectName(QStringLiteral("Nav1"));
    // A child of the navigator and not of the form itself. The button after it belongs to the form
    // directly and is the one that gets registered.
    new QPushButton(QStringLiteral("Salvez"), nav);
    new QPushButton(QStringLiteral("Alt"), &form);
    form.GetButtons();
    EXPECT_EQ(form.Botoane->Count(), 1) << "the navigator's buttons stay out of the registry";
    EXPECT_EQ(nav->texts, (QStringList{QStringLiteral("Salve&z"), QStringLiteral("&Modific"), QStringLiteral("I&esire"),
                                       QStringLiteral("&Renunt"), QStringLiteral("Precedenta#<Alt P>"),
                                       QStringLiteral("Adauga#<Alt A>"), QStringLiteral("Urmatoarea#<Alt U>")}));
    FreeTextModules();
}

TEST(FormTranslationEdit, RightClickOnAPanelOpensItsTranslation)
{
    SetEditControlTranslationHook(&rememberTranslated);
    g_translated.clear();
    TVexlTitleForm form;
    auto *panel = new TVexlPanel(&form);
    panel->setGeometry(10, 40, 100, 50);
    form.GetButtons();
    // Sends both a release and a press, since the widgets may react to either. The expected list
    // further down has each widget once, so the pair must open a single translation.
    auto rightRelease = [](QWidget *w) {
        QMouseEvent e(QEvent::MouseButtonRelease, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::RightButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
        QMouseEvent p(QEvent::MouseButtonPress, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(w, &p);
    };
    rightRelease(panel);
    EXPECT_TRUE(g_translated.isEmpty()) << "only while translations are edited";
    TranslationEditMode = true;
    rightRelease(panel);
    rightRelease(form.TitleBar());
    // Edit mode and hook are reset before the result is compared, so a failed check cannot leave
    // them on for the following tests.
    TranslationEditMode = false;
    SetEditControlTranslationHook(nullptr);
    EXPECT_EQ(g_translated, (QList<QObject *>{panel, form.TitleBar()}));
}
