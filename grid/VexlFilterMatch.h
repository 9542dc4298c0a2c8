#pragma once
// In-memory matching of filter-row cells. A cell is parsed once into its terms; each record is then
// tested against the parsed terms, so filtering a large table parses no cell text per row.
#include "DataSet.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// One record's value of the column's field, as the matcher sees it.
struct TFilterCellValue {
    bool Null = true;
    QString Text;      // compared without regard to case
    QByteArray Raw; // UTF-8 of a text field when Text was not made
    double Number = 0;
    bool HasNumber = false;
    qint64 Integer = 0; // pick-list and yes/no codes
    QDate Date;
};

// The value of a field in a stored row (row id), without moving the data set's cursor.
TFilterCellValue FilterValueOfRow(TVexlDataSet *ds, int row, int fieldIndex, bool needText);

class TFilterCellMatcher {
public:
    // cell comes upper-cased; dataType 0 text, 1 number, 2 date, 3 yes/no; pickList only counts with translate.
    TFilterCellMatcher(const QString &cell, int dataType, bool translate, const QStringList &pickList);
    bool Match(const TFilterCellValue &value) const;
    // Whether the matcher reads the field's text (textual terms); numbers and dates do not.
    bool NeedsText() const { return m_needsText; }

private:
    enum class Kind { Always, Never, TextContains, TextEquals, TextBegins, Code, NumNe, NumGt, NumGe, NumLt, NumLe,
                      NumRange, NumEq, NumText, DateNe, DateGt, DateGe, DateLt, DateLe, DateRange };
    struct Term {
        char join = 0; // separator that followed the term: ';' OR, '&' AND, 0 none
        bool negated = false;
        Kind kind = Kind::Always;
        QString text;
        QByteArray ascii; // the term's text when it is plain ASCII: compared on the raw bytes
        double lo = 0, hi = 0;
        qint64 code = 0;
        QDate dlo, dhi;
    };
    void compileTerm(Term &t, const QString &lower, const QString &upper, bool hasSlash, bool exact) const;
    void compileDate(Term &t, QString lower, const QString &upper, bool hasSlash, bool exact) const;
    bool test(const Term &t, const TFilterCellValue &v) const;
    std::vector<Term> m_terms;
    int m_dataType;
    bool m_translate;
    QStringList m_pickList;
    bool m_needsText = false;
};

// Tests one cell text against a value (parses the cell each time: for single tests).
bool MatchFilterCell(const QString &cell, int dataType, bool translate, const QStringList &pickList,
                     const TFilterCellValue &value);
