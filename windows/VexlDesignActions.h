#pragma once
// Actions of the controls that the run-time designer adds to a document form: an action button shows
// the rows of one of the document's SQL actions or runs a document command, an action lookup imports
// the rows of its action into the document. The data-entry form base implements them
// (Design_GlassButtonClick, Design_LookupComeback, ExecuteImport).
#include <QString>
#include <functional>

class QObject;
class TVexlDataSet;
class TVexlDataSource;

// The action number of an action button or lookup: its "ImageIndex" property.
int DesignActionNumber(const QObject *control);

// What an import needs of a lookup button that edits a key field of the document.
class IVexlDesignLookup {
public:
    virtual ~IVexlDesignLookup() = default;
    virtual TVexlDataSource *LookupDataSource() const = 0;
    virtual QString LookupDataField() const = 0;
    virtual bool HasLookupSource() const = 0;
    virtual qint64 KeyValue() const = 0;
    virtual void SetKeyValue(qint64 value) = 0;
    // The lookup's own click: searches and validates the key as a user's entry would.
    virtual void LookupClick() = 0;
    // The modal result of the last search.
    virtual int ViewResult() const = 0;
    virtual QString LookupText() const = 0;
    // The click handler a form gave the lookup.
    virtual std::function<void()> OnClickHandler() const = 0;
    virtual void SetOnClickHandler(std::function<void()> handler) = 0;
    // The number of the design action it runs (0: none).
    virtual int ActionNumber() const = 0;
};

// The extension table of a document table ("TblExtensie" property), or nullptr.
TVexlDataSet *DesignExtensionTable(const QObject *table);
