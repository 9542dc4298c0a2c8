#pragma once
// The data-aware designable controls of the data-entry forms: edit, memo, combo, radio group and
// check box bound to one field. Each first tries to put its record into edit mode (the refusal is
// shown by the edit routine), edits nothing while the run-time designer is open, and writes its
// test-script line like its plain base. Date edits complete the work month and year; numeric edits
// take arithmetic; combos may show pick-list texts while storing codes.
#include "DataSet.h"
#include "VexlActiveControls.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

// The handler may change the text before it is written into the field.
using TVexlDBUpdateDataEvent = std::function<void(QObject *sender, QString &aText)>;

// Hooks of the neighbouring parts; while one is unset its feature stays off.
namespace VexlDBControlHooks {
// The on-screen keyboard of a data field (masked, text in and out, field, source, with a time part,
// the control it aligns to): the modal result, 1 on OK. Unset: touch input opens no keyboard.
using DBAlphaKeysExecuteHook = std::function<int(bool masked, QString &text, TVexlField *field,
                                                 TVexlDataSource *source, bool withTime, QWidget *alignControl)>;
extern DBAlphaKeysExecuteHook DBAlphaKeysExecute;
} // namespace VexlDBControlHooks

// Folder where a memo's text is sent as a notice on a double click; empty: no notices.
extern QString NoticeFolder;

// The field link of a data-aware control: finds its field by name in the source's data set, tells
// the control when the field's value or the editing state changed, and asks the control for its
// value when the record is written.
class TVexlFieldDataLink : public TVexlDataLink {
public:
    explicit TVexlFieldDataLink(QWidget *control = nullptr) : Control(control) {}
    ~TVexlFieldDataLink() override;

    QWidget *Control;
    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name);
    // Looked up on each call: the field dies with its data set, the link may outlive both.
    TVexlField *Field() const;
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    // The link may change its field: not read-only, the field and its data set accept changes.
    bool CanModify() const;
    // The data set edits or inserts and the link may change its field.
    bool Editing() const;
    bool IsModified() const { return m_modified; }
    void Modified() { m_modified = true; }
    // Shows the field's value again and forgets the control's change.
    void Reset();
    // Writes the control's change (when there is one) into the field.
    void UpdateRecord();

    std::function<void()> OnDataChange;
    std::function<void()> OnUpdateData;
    std::function<void()> OnEditingChange;
    std::function<void()> OnActiveChange;

    void ActiveChanged() override;
    void DataSetChanged() override { RecordChanged(nullptr); }
    void RecordChanged(TVexlField *field) override;
    void EditingChanged() override;
    void LayoutChanged() override { ActiveChanged(); }
    void UpdateData() override;

private:
    QString m_fieldName;
    bool m_readOnly = false;
    bool m_modified = false;
    bool m_updating = false;
};

// "Can edit": not while designing, and the record goes into edit mode (the refusal is shown there).
bool CanEditLink(TVexlFieldDataLink &link, QWidget *control);
// The link's data set edits or inserts.
bool LinkInEditingState(const TVexlFieldDataLink &link);

// What every data-aware control carries: its field link, with what its DataSource, DataField and
// ReadOnly properties read and write (each control keeps its own Q_PROPERTY lines: moc reads them per
// class), and the commit when it loses the focus.
class TVexlDBFieldControl {
public:
    explicit TVexlDBFieldControl(QWidget *control) : FDataLink(control) {}

    TVexlDataSource *GetDataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TVexlDataSource *source) { FDataLink.SetDataSource(source); }
    QString GetDataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString &name) { FDataLink.SetFieldName(name); }
    TVexlField *Field() const { return FDataLink.Field(); }
    bool ReadOnly() const { return FDataLink.ReadOnly(); }
    void SetReadOnly(bool value) { FDataLink.SetReadOnly(value); }
    TVexlFieldDataLink &DataLink() { return FDataLink; }

protected:
    // Runs the exit step; when it fails, the control recovers (the focus back, the text selected)
    // and the failure goes on to the program's last stop. False after a failure.
    bool CommitOnExit(const std::function<void()> &exit, const std::function<void()> &recover = {});

    TVexlFieldDataLink FDataLink;
};

// Field type groups the controls tell apart.
bool IsDateFieldType(TFieldType type);
bool IsNumericEditType(TFieldType type); // float and decimal: arithmetic is allowed
// The field's valid-character test: what the standard data-aware key check lets into it.
bool FieldAcceptsChar(const TVexlField *field, QChar c);
// With large fonts a font of size 8 becomes LargeFontSize.
void ApplyLargeFontSize(QWidget *control);

class TVexlDBActiveEdit : public TVexlActiveEdit, public TVexlDBFieldControl {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ GetDataField WRITE SetDataField)
    Q_PROPERTY(TVexlDataSource *DataSource READ GetDataSource WRITE SetDataSource)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool DefaultMonthYear MEMBER DefaultMonthYear)
    Q_PROPERTY(bool MonthYearReadOnly MEMBER MonthYearReadOnly)

public:
    explicit TVexlDBActiveEdit(QWidget *owner = nullptr);

    bool DefaultMonthYear = false;
    bool MonthYearReadOnly = false;
    bool SkipCapitalFirst = false;
    bool isAlphaEditor = false;
    TVexlDBUpdateDataEvent OnBeforeUpdateData;
    TVexlDBUpdateDataEvent OnAfterUpdateData;
    TVexlDBUpdateDataEvent OnErrorUpdateData;

    // The text as typed, mask blanks included.
    QString EditText() const;
    // The recorder line; with Enter a second line records the Enter key.
    void AddWiz(bool WithEnter = false);
    // Under touch input, while the record edits: the data-field keyboard types into the field.
    void DoTouchScreen();
    void Click() override;
    void Loaded() { TVexlActiveEdit::Loaded(); }
    // Leaving the edit: the typed text goes into the field. A failure to write it passes on.
    void DoExit();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void DataChange();
    void EditingChange();
    void UpdateFieldText();
    void WriteFieldText(const QString &text);
    void SetEditText(const QString &text);
    void ApplyFieldMask(TVexlField *field);
    bool EvaluateInto(TVexlField *field);
    void CompleteMonthYear();
    QString EmptyDateMask() const;

    std::function<void()> FOldOnUpdateData;
    bool FFocused = false;
};

class TVexlDBActiveMemo : public TVexlActiveMemo, public TVexlDBFieldControl {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ GetDataField WRITE SetDataField)
    Q_PROPERTY(TVexlDataSource *DataSource READ GetDataSource WRITE SetDataSource)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    explicit TVexlDBActiveMemo(QWidget *owner = nullptr);

    void Click() override;
    // After the window description: the large-font rule of the edit.
    void Loaded();
    // Offers to send the text as a notice file into NoticeFolder.
    void SendNotice();
    void DoExit();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void DataChange();
    bool FSettingText = false;
};

enum TVexlComboStyle { csDropDown = 0, csSimple = 1, csDropDownList = 2 };

class TVexlDBActiveCombo : public TVexlActiveCombo, public TVexlDBFieldControl {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ GetDataField WRITE SetDataField)
    Q_PROPERTY(TVexlDataSource *DataSource READ GetDataSource WRITE SetDataSource)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool TranslateValue READ TranslateValue WRITE SetTranslateValue)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int Style READ Style WRITE SetStyle)
    Q_PROPERTY(QString OrigItems READ OrigItemsText WRITE SetOrigItemsText)

public:
    explicit TVexlDBActiveCombo(QWidget *owner = nullptr);
    ~TVexlDBActiveCombo() override;

    int Style() const { return FStyle; }
    void SetStyle(int value);
    bool TranslateValue() const { return FTranslateValue; }
    void SetTranslateValue(bool value);
    // The full "code==text" lines while the combo shows only the texts.
    QStringList *OrigItems();
    // The full lines as one text, a line each (the translation editors read and write it).
    QString OrigItemsText() const { return FOrigItems ? FOrigItems->join(QLatin1Char('\n')) : QString(); }
    void SetOrigItemsText(const QString &text);
    // After the items were replaced from outside: full lines are shown by their texts again (when
    // translating) and the field's value is shown.
    Q_INVOKABLE void RefreshFromField();
    QStringList Items() const;
    void SetItems(const QStringList &items);
    void AddItem(const QString &line);
    void InsertItem(int index, const QString &line);

    void Click() override;
    // The user changed the choice: the field is written and the recorder line follows.
    void Change();
    void showPopup() override;
    void hidePopup() override;
    // After the window description: the large-font rule of the edit.
    void Loaded();

    std::function<void(QMouseEvent *)> OnMouseDown;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool MouseDownRules(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The grips follow a move or resize, without telling the design surface.
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void RegripAfterMove();
    void DataChange();
    void UpdateData();
    void DefaultDataChange();
    void DefaultUpdateData();
    QString ComboText() const;
    bool AcceptsChar(QChar c) const;

    std::function<void()> FOldOnUpdateData;
    std::function<void()> FOldOnDataChange;
    bool FTranslateValue = false;
    QStringList *FOrigItems = nullptr;
    int FStyle = csDropDown;
    bool FPopup = false;
    bool FSettingText = false;
};

class TVexlDBActiveRadioGroup : public TVexlCustomRadioGroup, public TVexlDBFieldControl {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ GetDataField WRITE SetDataField)
    Q_PROPERTY(TVexlDataSource *DataSource READ GetDataSource WRITE SetDataSource)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(QStringList Values READ Values WRITE SetValues)
    Q_PROPERTY(QString Value READ Value WRITE SetValue)

public:
    explicit TVexlDBActiveRadioGroup(QWidget *owner = nullptr);
    ~TVexlDBActiveRadioGroup() override;

    QStringList Items() const { return TVexlCustomRadioGroup::Items(); }
    void SetItems(const QStringList &items);
    QStringList Values() const { return FValues; }
    void SetValues(const QStringList &values);
    QString Value() const { return FValue; }
    void SetValue(const QString &value);
    // The value of item i: its Values entry when not empty, else the item's caption.
    QString ItemValue(int i) const;
    TVexlGroupButton *RadioByValue(int V) const;
    TVexlGroupButton *RadioByIndex(int I) const;

    bool CanModify() override;
    // Leaving the group: the record is updated; a failure passes on.
    void DoExit();

    std::function<void()> OnChange;
    // The standard click of a button of the group (the base's click event is the group's own).
    std::function<void()> OnClick;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void GroupClick();
    void DataChange();
    int IndexOfValue(const QString &value) const;
    void FocusChanged(QWidget *old, QWidget *now);

    QString FValue;
    QStringList FValues;
    bool FInSetValue = false;
};

class TVexlDBActiveCheckBox : public TVexlCustomCheckBox, public TVexlDBFieldControl {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ GetDataField WRITE SetDataField)
    Q_PROPERTY(TVexlDataSource *DataSource READ GetDataSource WRITE SetDataSource)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString ValueChecked READ ValueChecked WRITE SetValueChecked)
    Q_PROPERTY(QString ValueUnchecked READ ValueUnchecked WRITE SetValueUnchecked)

public:
    explicit TVexlDBActiveCheckBox(QWidget *owner = nullptr);

    QString ValueChecked() const { return FValueCheck; }
    void SetValueChecked(const QString &value);
    QString ValueUnchecked() const { return FValueUncheck; }
    void SetValueUnchecked(const QString &value);
    // The state the field stands for.
    TCheckBoxState GetFieldState() const;
    // Draws a copy of the box, in the state of the field's current value, into r (grids that repeat
    // the box in their rows).
    void PaintCopy(QPainter &p, const QRect &r);

    void Toggle() override;
    void DoExit();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void DataChange();
    void UpdateData();

    QString FValueCheck = QStringLiteral("True");
    QString FValueUncheck = QStringLiteral("False");
    std::unique_ptr<TVexlCustomCheckBox> FPaintControl; // never shown, no parent
};
