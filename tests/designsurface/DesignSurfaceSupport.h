#pragma once
// A live data-entry form to design (a panel with a label, a bound edit, a hidden edit, a check box and
// a button below the panel's visible height; a tab control with two visible pages and a hidden one;
// three buttons on the form itself; optionally the real record navigator bar), and the fixture that opens the
// design surface on it with the designer installed and the messages recorded.
#include "DataSet.h"
#include "DbUtils.h"
#include "DesignCnst.h"
#include "DesignSurface.h"
#include "DesignerInstall.h"
#include "DesignToolHooks.h"
#include "Globals.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "VexlActiveControls.h"
#include "VexlActiveLabel.h"
#include "VexlButtons.h"
#include "VexlDBControls.h"
#include "VexlDBNavigator.h"
#include "VexlEditForm.h"
#include "VexlGridServices.h"
#include "VexlPanels.h"
#include "VexlSqlConnection.h"
#include "VexlTabCtrl32.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << s.toStdString(); }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << "[" << l.join(QStringLiteral(" | ")).toStdString() << "]"; }

template <class W>
W *place(QWidget *parent, const char *name, const QRect &r)
{
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(r);
    return w;
}

class FrmDesignProba : public TVexlDBEditForm {
    Q_OBJECT
public:
    explicit FrmDesignProba(bool withNavigator = false) : TVexlDBEditForm(nullptr)
    {
        setObjectName(QStringLiteral("FrmDesignProba"));
        SaveName = QStringLiteral("FrmDesignProba");
        resize(700, 420);
        data.FieldDefs = {{QStringLiteral("ID"), TFieldType::Integer}, {QStringLiteral("NUME"), TFieldType::String, 40}};
        data.CreateDataSet();
        for (int i = 1; i <= 2; ++i) {
            data.Append();
            data.Fields(0)->SetValue(i);
            data.Fields(1)->SetValue(QStringLiteral("Client %1").arg(i));
            data.Post();
        }
        data.First();
        MainSource()->SetDataSet(&data);
        DSDesignList << MainSource();
        master = place<TVexlPaintedPanel>(this, "PMaster", {10, 40, 400, 200});
        label = place<TVexlActiveLabel>(master, "LblNume", {10, 10, 80, 17});
        label->SetCaption(QStringLiteral("Nume"));
        nume = place<TVexlDBActiveEdit>(master, "EdNume", {100, 10, 150, 20});
        nume->SetDataSource(MainSource());
        nume->SetDataField(QStringLiteral("NUME"));
        hidden = place<TVexlActiveEdit>(master, "EdAscuns", {100, 40, 150, 20});
        hidden->hide();
        activ = place<TVexlActiveCheckBox>(master, "ChkActiv", {10, 70, 100, 18});
        activ->setText(QStringLiteral("Activ"));
        below = place<TVexlButton>(master, "BtnJos", {10, 250, 90, 30});
        tabs = place<TVexlTabCtrl32>(this, "Tabs", {420, 40, 260, 180});
        for (const char *name : {"TsUnu", "TsDoi", "TsAscuns"}) {
            auto *sheet = new TVexlTabSheet(tabs);
            sheet->setObjectName(QLatin1String(name));
            sheet->SetPageControl(tabs);
            sheet->SetCaption(QLatin1String(name).mid(2));
            sheet->SetTabVisible(qstrcmp(name, "TsAscuns") != 0);
        }
        tabs->SetActivePageIndex(0);
        pageEdit = place<TVexlActiveEdit>(tabs->Pages(0), "EdPagina", {10, 10, 100, 20});
        btnA = place<TVexlButton>(this, "BtnA", {20, 270, 80, 25});
        btnB = place<TVexlButton>(this, "BtnB", {120, 270, 80, 25});
        btnC = place<TVexlButton>(this, "BtnC", {220, 330, 80, 25});
        if (withNavigator) {
            // The real bar of data-entry forms, as the program puts it on a form.
            navigator = place<TVexlDBDefNavigatorToolbar>(this, "Navigator1", {10, 380, 300, 30});
            QObject::connect(navigator->BtnRenunt(), &QAbstractButton::clicked, this, [this] { ++cancelClicks; });
        }
    }
    TVexlMemTable data;
    TVexlPaintedPanel *master;
    TVexlActiveLabel *label;
    TVexlDBActiveEdit *nume;
    TVexlActiveEdit *hidden, *pageEdit;
    TVexlActiveCheckBox *activ;
    TVexlButton *below, *btnA, *btnB, *btnC;
    TVexlTabCtrl32 *tabs;
    TVexlDBDefNavigatorToolbar *navigator = nullptr;
    int cancelClicks = 0; // presses of the bar's cancel button
};

class DesignSurfaceFixture : public ProgramFolderTest, public MessageRecorder {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        TestMode = false;
        GuiApplication = true;
        RecordMessages();
        connection = std::make_unique<TVexlSQLConnection>();
        connection->VS.g_DenFirmaPresc = QStringLiteral("ALFA");
        MainConnection = connection.get();
        InstallDesigner();
        DesignSingleSelect = true;
        DesignDropKind = 0;
    }
    void TearDown() override
    {
        DesignSurfaceModalHook = nullptr;
        SetRunDesignFormHook(nullptr);
        SetDesignToolFactory(nullptr);
        SetChooseFormHook(nullptr);
        MainConnection = nullptr;
        connection.reset();
        StopRecordingMessages();
        GuiApplication = false;
        DesignSingleSelect = true;
        DesignDropKind = 0;
        ProgramFolderTest::TearDown();
    }
    // A shown live form (its first show lists its controls and applies its stored design).
    std::unique_ptr<FrmDesignProba> liveForm(bool withNavigator = false)
    {
        auto f = std::make_unique<FrmDesignProba>(withNavigator);
        f->show();
        QApplication::processEvents();
        // The bar as it stands over an open data set (without one it disables itself).
        if (f->navigator)
            f->navigator->setEnabled(true);
        return f;
    }
    // Opens the surface on the form and runs body on it; False when the surface did not open.
    bool design(TVexlDBEditForm *f, const std::function<void(TDesignForm &)> &body)
    {
        bool opened = false;
        DesignSurfaceModalHook = [&](TDesignForm *s) {
            opened = true;
            QApplication::processEvents();
            body(*s);
        };
        RunDesignForm(f);
        DesignSurfaceModalHook = nullptr;
        return opened;
    }
    static QWidget *mirror(TDesignForm &s, const char *name) { return s.findChild<QWidget *>(QLatin1String(name)); }
    static QStringList names(const QList<QWidget *> &list)
    {
        QStringList n;
        for (QWidget *w : list)
            n << w->objectName();
        n.sort();
        return n;
    }
    static QString shotDir()
    {
        QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
        return QStringLiteral(VX_SCREENSHOT_DIR);
    }
    std::unique_ptr<TVexlSQLConnection> connection;
};
