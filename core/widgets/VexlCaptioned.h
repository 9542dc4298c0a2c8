#pragma once
// A control that shows a text of its own, its "Caption": buttons, panels, title bars, check boxes,
// radio buttons and groups, tab controls and sheets, labels and memos. Code that meets a control of any
// class reads and writes the text through this.
#include <QString>

class IVexlCaptioned {
public:
    virtual ~IVexlCaptioned() = default;
    virtual QString Caption() const = 0;
    virtual void SetCaption(const QString &value) = 0;
};
