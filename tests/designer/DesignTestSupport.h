#pragma once
// Shared by the design tool's tests: a data-entry form whose main source ("BaseDS") is bound to an
// in-memory table of five fields, design rows written field by field, and what the message dialog
// would have shown.
#include "DataSet.h"
#include "DesignCnst.h"
#include "DesignTool.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "TestFolders.h"
#include "VexlEditForm.h"
#include "VexlGridServices.h"
#include "VexlPanels.h"

#include <QDate>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << s.toStdString(); }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << "[" << l.join(QStringLiteral(" | ")).toStdString() << "]"; }

// ID, COD, NUME, VALOARE (float), DATA (date), with two records.
inline void MakeFiveFieldTable(TVexlMemTable &t)
{
    t.FieldDefs = {{QStringLiteral("ID"), TFieldType::Integer},      {QStringLiteral("COD"), TFieldType::Integer},
                   {QStringLiteral("NUME"), TFieldType::String, 40}, {QStringLiteral("VALOARE"), TFieldType::Float},
                   {QStringLiteral("DATA"), TFieldType::Date}};
    t.CreateDataSet();
    for (int i = 1; i <= 2; ++i) {
        t.Append();
        t.Fields(0)->SetValue(i);
        t.Fields(1)->SetValue(100 + i);
        t.Fields(2)->SetValue(QStringLiteral("Client %1").arg(i));
        t.Fields(3)->SetValue(12.5 * i);
        t.Fields(4)->SetValue(QDate(2026, 12, i));
        t.Post();
    }
    t.First();
}

// Stands in for the record navigator bar: a panel tagged as one that takes the bar's texts. The
// design rows of a bar design only its place and colour, which any panel has.
class NavigatorBarStandIn : public TVexlPanel, public IVexlDefNavigatorBar {
public:
    explicit NavigatorBarStandIn(QWidget *parent) : TVexlPanel(parent) { SetTag(dkDBDefNavigatorToolbar); }
    void SetDefaultTexts(const QString &, const QString &, const QString &, const QString &, const QString &,
                         const QString &, const QString &) override
    {
    }
    QAbstractButton *CancelButton() const override { return nullptr; }
    QAbstractButton *EditButton() const override { return nullptr; }
};

// A design row: the identifying fields and any property fields by position.
inline void AppendRow(TVexlMemTable &t, int custom, int kind, const QString &tree, const QString &name,
                      const QString &parent, int mask, const std::map<int, QVariant> &values = {})
{
    t.Append();
    t.Fields(dfCustom)->SetValue(custom);
    t.Fields(dfTip)->SetValue(kind);
    t.Fields(dfTree)->SetValue(tree);
    t.Fields(dfName)->SetValue(name);
    t.Fields(dfNULL)->SetValue(mask);
    t.Fields(dfParentName)->SetValue(parent);
    for (const auto &[field, value] : values)
        t.Fields(field)->SetValue(value);
    t.Post();
}

inline int MaskOf(std::initializer_list<int> fields)
{
    int m = 0;
    for (int f : fields)
        m |= DesignNullBit(f);
    return m;
}

class DesignFixture : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        GuiApplication = true; // messages reach the handler below
        SetMessageDialogHandler([this](const QString &msg, const QString &caption, TMsgDlgType, TMsgDlgButtons,
                                       TMsgDlgBtn, int, bool) {
            shown << (caption.isEmpty() ? msg : caption + QStringLiteral(": ") + msg);
            return int(mrOk);
        });
        form = std::make_unique<TVexlDBEditForm>();
        form->setObjectName(QStringLiteral("FrmProba"));
        form->resize(640, 480);
        MakeFiveFieldTable(data);
        form->MainSource()->SetDataSet(&data);
        panel = new TVexlPaintedPanel(form.get());
        panel->setObjectName(QStringLiteral("PMaster"));
        panel->setGeometry(0, 0, 600, 400);
        SetWidgetTag(panel, dkPaintedPanel);
        EXPECT_EQ(WidgetTag(panel), dkPaintedPanel);
        TVexlDBEditForm::MakeTblDesign(src);
        TVexlDBEditForm::MakeTblDesign(dest);
    }
    void TearDown() override
    {
        form.reset();
        SetMessageDialogHandler(nullptr);
        GuiApplication = false;
        ProgramFolderTest::TearDown();
    }
    // A tool that applies the current row of src, recording originals into dest.
    std::unique_ptr<TDesignTool> applier()
    {
        return std::make_unique<TDesignTool>(form.get(), form->ControlsTbl.get(), &src, &dest, true);
    }
    // A tool that collects into tbl (made empty first).
    std::unique_ptr<TDesignTool> collector(TVexlMemTable &tbl)
    {
        TVexlDBEditForm::MakeTblDesign(tbl);
        return std::make_unique<TDesignTool>(form.get(), nullptr, nullptr, &tbl, false);
    }
    // A tool that only makes controls, as the design surface's drop does.
    TDesignTool maker() { return TDesignTool(form.get(), nullptr, nullptr, nullptr, false); }
    // Applies the last row of src to the control.
    void applyLast(int kind, QWidget *control)
    {
        src.Last();
        applier()->InitKind(kind, control);
    }

    std::unique_ptr<TVexlDBEditForm> form;
    TVexlMemTable data;
    TVexlPaintedPanel *panel = nullptr;
    TVexlMemTable src, dest;
    QStringList shown;
};
