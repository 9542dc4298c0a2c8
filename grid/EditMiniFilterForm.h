#pragma once
// The small dialog that writes one filter cell's text from an operator, one or two values and a
// null choice, so that nobody has to know the cell syntax.
#include "VexlActiveControls.h"
#include "VexlForms.h"

#include <QRadioButton>

class TVexlStringGrid;

class TEditMiniFilterForm : public TVexlTitleForm {
    Q_OBJECT
public:
    explicit TEditMiniFilterForm(QWidget *owner = nullptr);
    void SetDataType(int kind);
    int DataType() const { return FDataType; }
    void SetDisplayName(const QString &caption);
    QString Rezultat;

    static constexpr int OperatorHeight = 18; // the operator list's item height
    TVexlActiveListBox *Pozitie = nullptr;
    TVexlActiveEdit *EEgal = nullptr, *EDiferit = nullptr, *EMaiMare = nullptr, *EMaiMic = nullptr, *EStart = nullptr,
                    *EEnd = nullptr;
    QRadioButton *RbNull = nullptr, *RbNotNull = nullptr;
    QWidget *PDisplayName = nullptr;
    // The value edit of operator k (0..4).
    TVexlActiveEdit *ELine(int k) const { return m_lines[k]; }
    void OperatorChanged();
    // Composes Rezultat from the chosen operator, its values and the null choice (OK only).
    void Compose(bool ok);

    // The cell text for kind, operator, values and null choice (0 null, 1 not null, -1 none).
    static QString ComposeText(int kind, int op, const QString &v, const QString &e, int nullChoice);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int FDataType = 0;
    TVexlActiveEdit *m_lines[5] = {};
    class QLabel *m_nameLabel = nullptr;
    QWidget *m_body = nullptr;
};

// Opens the dialog under the filter row's current cell; a result is appended to the cell (after ";"
// when the cell holds something). Returns the result.
QString OpenFilterCellEditor(TVexlStringGrid *filterRow, const QString &caption, int dataType);
