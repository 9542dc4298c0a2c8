#pragma once
// The record navigator of data-entry forms: a button bar that drives the form's master table through
// its network operations (cancel, delete, append, edit, post, next, previous), enables its buttons by
// the editing state, the view's edit rights and its own options, and closes the form when an
// operation ends the document. The default bar carries the seven buttons every form uses.
#include "DataSources.h"
#include "VexlButtons.h"
#include "VexlCustomizers.h"
#include "VexlGridServices.h"

#include <functional>

class TVexlDBMasterTable;
class TVexlForm;
class TVexlGlassButton;

// The data link of the bar: each change is passed on after the link's own handling.
class TVexlDBParentDataLink : public TVexlDataLink {
public:
    std::function<void()> OnActiveChanged, OnDataSetChanged, OnEditingChanged;
    void ActiveChanged() override;
    void DataSetChanged() override;
    void EditingChanged() override;
};

enum TVexlDBNavigateOption : unsigned { noEdit = 1, noNavigate = 2, noInsert = 4 };
using TVexlDBNavigateOptions = unsigned;
enum TVexlDBNavigatorOperation { nopCancel, nopDelete, nopAppend, nopEdit, nopPost, nopNext, nopPrev, nopCancelAppend };
using TVexlDBNavigatorOperationEvent = std::function<void(QObject *owner, TVexlDBNavigatorOperation op)>;

class TVexlDBNavigatorToolbar : public TVexlBtnToolbar, public IVexlCustomized, public IVexlColored {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
public:
    explicit TVexlDBNavigatorToolbar(QWidget *owner = nullptr);
    ~TVexlDBNavigatorToolbar() override;

    TVexlDataSource *DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TVexlDataSource *source);
    TVexlDBNavigateOptions NavigateOptions() const { return FNavigateOptions; }
    void SetNavigateOptions(TVexlDBNavigateOptions value);
    TVexlDBNavigatorOperationEvent BeforeOperation, AfterOperation;
    // The bar's own click event, fired last on every click of a button.
    std::function<void(QObject *sender)> OnClick;
    int Tag() const { return FTag; }
    void SetTag(int value) { FTag = value; }
    TColor Color() const override { return FColor; }
    void SetColor(TColor value) override;

    bool SkipAfterBeforOp = false;
    bool FaraAddWiz = false;
    bool CancelAborted = false;
    bool WasCloseForm = false;
    bool eMesagerie = false;

    virtual void RunCustomizers();
    virtual void DoOperation(TVexlDBNavigatorOperation op);
    void ClickMe(int kind) override;

    // IVexlCustomized
    TVexlCustomizer *Customizer(int index) const override { return FCustomizers.Customizer(index); }
    void AddCustomizer(TVexlCustomizer *customizer) override { FCustomizers.AddCustomizer(customizer); }
    void RemoveCustomizer(TVexlCustomizer *customizer) override { FCustomizers.RemoveCustomizer(customizer); }
    void RemoveAll(bool freeOnRemove) override { FCustomizers.RemoveAll(freeOnRemove); }
    int CustomizerCount() const { return FCustomizers.Count(); }

    void ForceCancel();
    void CloseForm();
    // The editing layout and the browsing layout of the buttons.
    void Edit();
    void View();
    void BlockViewControls();
    void UpdateViewIF_MultiDocument(bool isNewRecord);

    // The master table behind the data source, nullptr for any other data set.
    TVexlDBMasterTable *MasterTable() const;
    // The edit rights of the master table's current view; empty without a view.
    TVexlDBEditMode EditMode() const;
    // The form the bar sits on, nullptr when it has none.
    QWidget *ParentForm() const;

protected:
    // Descendants name their own class, whose registered customizers the bar creates.
    TVexlDBNavigatorToolbar(QWidget *owner, const QMetaObject *barClass);
    // Steps of the data link.
    void ActiveChanged();
    void DataChanged();
    void EditingChanged();
    void ApplyOptions();
    // The common end of the three steps while the program closes by itself.
    void ForceShutdownState();
    void paintEvent(QPaintEvent *event) override;

    TVexlDBParentDataLink FDataLink;
    TVexlDBNavigateOptions FNavigateOptions = noEdit | noNavigate | noInsert;
    TVexlCustomizerList FCustomizers;

private:
    bool atFirst() const;
    bool atLast() const;
    bool skipNavigate() const;
    bool editAllowed() const;
    // Add, Previous and Next, alike in both layouts.
    void showNavigation();
    // Esc on the form presses the shown cancel button of the bar.
    void escapePressed();
    int FTag = 0;
    TColor FColor = clBtnFace;
};

// The ready-made bar of data-entry forms: Save, Edit, Close, Cancel, Previous, Add and Next, placed and
// sized by the bar itself.
class TVexlDBDefNavigatorToolbar : public TVexlDBNavigatorToolbar, public IVexlDefNavigatorBar {
    Q_OBJECT
    // Published, so that the form base and the designer reach the buttons by these names.
    Q_PROPERTY(QWidget *BtnSave READ BtnSave CONSTANT)
    Q_PROPERTY(QWidget *BtnEdit READ BtnEdit CONSTANT)
    Q_PROPERTY(QWidget *BtnIesire READ BtnIesire CONSTANT)
    Q_PROPERTY(QWidget *BtnRenunt READ BtnRenunt CONSTANT)
    Q_PROPERTY(QWidget *BtnPrev READ BtnPrev CONSTANT)
    Q_PROPERTY(QWidget *BtnAdd READ BtnAdd CONSTANT)
    Q_PROPERTY(QWidget *BtnNext READ BtnNext CONSTANT)
public:
    explicit TVexlDBDefNavigatorToolbar(QWidget *owner = nullptr);

    TVexlGlassButton *BtnSave() const { return FBtnSave; }
    TVexlGlassButton *BtnEdit() const { return FBtnEdit; }
    TVexlGlassButton *BtnIesire() const { return FBtnIesire; }
    TVexlGlassButton *BtnRenunt() const { return FBtnRenunt; }
    TVexlGlassButton *BtnPrev() const { return FBtnPrev; }
    TVexlGlassButton *BtnAdd() const { return FBtnAdd; }
    TVexlGlassButton *BtnNext() const { return FBtnNext; }
    std::function<void()> VX_ForceKeepAlive;

    void ClickMe(int kind) override;
    // Places the buttons by the bar's height and the button face's height.
    void ArrangeButtons();
    // Height of the image library's button face (28 without one).
    static int FaceButtonHeight();
    // What a form does after it is built: arrange, take the parent's colour (and a panel parent its own
    // parent's).
    void Loaded();

    // IVexlDefNavigatorBar
    void SetDefaultTexts(const QString &saveCaption, const QString &modifyCaption, const QString &exitCaption,
                         const QString &cancelCaption, const QString &priorHint, const QString &addHint,
                         const QString &nextHint) override;
    QAbstractButton *CancelButton() const override;
    QAbstractButton *EditButton() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TVexlGlassButton *makeButton(TVexlButtonKind kind, const char *name, const QString &caption, const QRect &place);
    TVexlGlassButton *FBtnSave = nullptr, *FBtnEdit = nullptr, *FBtnIesire = nullptr, *FBtnRenunt = nullptr,
                     *FBtnPrev = nullptr, *FBtnAdd = nullptr, *FBtnNext = nullptr;
    bool m_loaded = false;
};
