#pragma once
// The foreign-key editor: a glass button bound to an integer key field of a record and to a view
// that lists the possible keys. It shows the display fields of the current key ("Cod inexistent: "
// and the key when the view lacks it); a click, or a digit or letter typed on it, opens the view's
// search form, and the chosen record's key goes into the field.
#include "DataSources.h"
#include "VexlDBControls.h"
#include "VexlButtons.h"

#include <QPointer>
#include <QStringList>
#include <functional>

class TVexlDBDataViewProps;
class TVexlDBEventProxy;
class TVexlDBModule;

enum TVexlDBLookupShowOption : unsigned {
    lsoShowCaption = 1,
    lsoShowText = 2,
    lsoUsePicture = 4,
    lsoTextOnButton = 8,
    lsoTextRight = 16,
    lsoDark = 32,
};
using TVexlDBLookupShowOptions = unsigned;
constexpr TVexlDBLookupShowOptions AllLookupShowOptions =
    lsoShowCaption | lsoShowText | lsoUsePicture | lsoTextOnButton | lsoTextRight | lsoDark;
constexpr TVexlDBEditMode AllEditOperations = eoAdd | eoAddChild | eoView | eoEdit | eoDelete;

// Hooks of the neighbouring parts; while one is unset its feature stays off.
namespace VexlDBLookupHooks {
// The form is a non-modal document of an open-document slot: its lookups search on MainConnection.
extern std::function<bool(QWidget *form)> FormUsesMainConnection;
} // namespace VexlDBLookupHooks

// Where the lookup's parts are drawn, for painting and for the tests.
struct TVexlDBLookupLayout {
    QRect Button;  // the glass face
    QRect Caption; // empty when not shown
    QRect Text;    // empty when not shown
};

class TVexlDBLookup : public TVexlGlassButton {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ GetDataField WRITE SetDataField)
    Q_PROPERTY(QString LookupField READ GetLookupField WRITE SetLookupField)
    Q_PROPERTY(TVexlDataSource *DataSource READ GetDataSource WRITE SetDataSource)
    Q_PROPERTY(TVexlDataSource *LookupSource READ GetLookupSource WRITE SetLookupSource)
    Q_PROPERTY(QString LookupDisplay READ GetLookupDisplay WRITE SetLookupDisplay)
    Q_PROPERTY(unsigned LookupShowOptions READ LookupShowOptions WRITE SetLookupShowOptions)
    Q_PROPERTY(QString Separator MEMBER Separator)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int TextToRightWidth READ TextToRightWidth WRITE SetTextToRightWidth)
    Q_PROPERTY(unsigned EditMode MEMBER EditMode)
    Q_PROPERTY(int ImageIndex MEMBER ImageIndex)

public:
    explicit TVexlDBLookup(QWidget *owner = nullptr);
    ~TVexlDBLookup() override;

    TVexlDataSource *GetDataSource() const { return FFieldLink.DataSource(); }
    void SetDataSource(TVexlDataSource *source) { FFieldLink.SetDataSource(source); }
    QString GetDataField() const { return FFieldLink.FieldName(); }
    void SetDataField(const QString &name) { FFieldLink.SetFieldName(name.toUpper()); }
    TVexlDataSource *GetLookupSource() const { return FLookupLink.DataSource(); }
    void SetLookupSource(TVexlDataSource *source);
    QString GetLookupField() const { return FLookupField; }
    void SetLookupField(const QString &name) { FLookupField = name.toUpper(); }
    QString GetLookupDisplay() const { return FLookupDisplay; }
    // Upper-cased and trimmed; the text is built again.
    void SetLookupDisplay(const QString &value);
    TVexlDBLookupShowOptions LookupShowOptions() const { return FShowOptions; }
    void SetLookupShowOptions(TVexlDBLookupShowOptions value);
    int TextToRightWidth() const { return FTextToRightWidth; }
    void SetTextToRightWidth(int value);
    QString Text() const { return FText; }
    // The text shown until a lookup source builds it from the key.
    void SetText(const QString &value)
    {
        FText = value;
        update();
    }
    TVexlField *Field() const { return FFieldLink.Field(); }
    TVexlFieldDataLink &FieldLink() { return FFieldLink; }

    QString Separator = QStringLiteral(";");
    TVexlDBEditMode EditMode = AllEditOperations;
    int ImageIndex = -1; // picture of the face, copied by the designer
    // Told of the field when a key is written into it.
    QPointer<TVexlDBEventProxy> EventProxy;
    std::function<void()> OnChange;
    std::function<void(QChar &key, TVexlDataSource *&source)> OnPrepareView;
    std::function<void()> OnComeback;
    std::function<void(QObject *sender, bool &canPost)> OnValidate;
    std::function<void()> OnTextChange;
    // The modal result of the last search.
    int ViewResult = 0;

    qint64 KeyValue() const { return FKeyValue; }
    // Marks the field link modified while it edits, stores the key and builds the text again.
    void SetKeyValue(qint64 value);
    // The lookup link is active: the lookup draws itself enabled.
    bool LookupEnabled() const { return FLookupEnabled; }
    QChar SearchKey() const { return FSearchKey; }
    // The companion of the lookup source's view, nullptr when the source is no view.
    TVexlDBDataViewProps *LookupProps() const;

    // The click: the search form, and the chosen key into the field. Failures go to the program's
    // last stop; DoClick lets them pass.
    void Click() override;
    void DoClick();
    // Positions the lookup view on the current key without showing the search form.
    void GetKeyValueRecord();
    // Shows the record behind the key (the right click).
    void ShowObjectInfo();
    // Builds the display text again.
    void BuildText();
    // After the window description: names upper-cased, colours from the parent.
    void Loaded();
    bool IsPointOverButton(const QPoint &screenPoint) const override;
    TVexlDBLookupLayout Layout() const;

protected:
    void DrawItem(QPainter &p) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    // A new colour of the parent gives a new face colour too.
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void FieldDataChange();
    void FieldUpdateData();
    void FieldActiveChange();
    void LookupActiveChange();
    void PrepareView(TVexlDBDataViewProps *props);
    bool Pressed() const;

    TVexlFieldDataLink FFieldLink;
    TVexlFieldDataLink FLookupLink;
    QString FLookupField;
    QString FLookupDisplay;
    QString FText;
    TVexlDBLookupShowOptions FShowOptions = AllLookupShowOptions;
    int FTextToRightWidth = 0;
    bool FLookupEnabled = false;
    qint64 FKeyValue = 0;
    qint64 FOldKeyValue = 0;
    QChar FSearchKey = QChar(13);
    QStringList FDisplayFields, FDisplayValues;
    bool FInLookupActive = false;
    bool FPositioning = false;
};
