#pragma once
// In-memory matching of filter-row cells. A cell is parsed once into its terms; the rows are then
// tested against the parsed terms by reading each column's stored values in place, many rows per
// call, so filtering a large table parses no cell text and builds no object per row. A term gives
// what the server's condition for the same cell gives on the same field: a text term compares the
// value's text as the server writes it (numbers, dates, yes/no included), a number term compares
// numbers, a date term days. An empty value is the number 0 to number, yes/no and pick-list terms,
// as the field reads it, where the server's condition leaves every empty value out.
#include "DataSet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class TFilterCellScan {
public:
    // cell comes upper-cased; dataType 0 text, 1 number, 2 date, 3 yes/no; pickList only counts with translate.
    TFilterCellScan(const QString &cell, int dataType, bool translate, const QStringList &pickList);

    // How a cell's result joins the result of the cells before it.
    enum class TJoin : unsigned char { Set, Or, And };
    // The cell's result for each of n rows (row ids) of column col, joined into results[i] (0 or 1).
    void Scan(const TRowStore &store, int col, const int *rows, size_t n, unsigned char *results, TJoin join) const;
    // One stored row.
    bool MatchRow(const TRowStore &store, int col, int row) const;

private:
    enum class Kind { Always, Never, TextContains, TextEquals, TextBegins, Code, NumNe, NumGt, NumGe, NumLt, NumLe,
                      NumRange, NumEq, DateNe, DateGt, DateGe, DateLt, DateLe, DateRange };
    struct Term {
        char join = 0; // separator that followed the term: ';' OR, '&' AND, 0 none
        bool negated = false;
        Kind kind = Kind::Always;
        QString text;     // text terms: compared without regard to case
        QByteArray ascii; // the same upper-cased when plain ASCII: compared on the stored bytes
        double lo = 0, hi = 0;
        qint64 code = 0;
        qint64 dlo = 0, dhi = 0; // days from 1 January 1970
    };
    void compileTerm(Term &t, const QString &lower, const QString &upper, bool hasSlash, bool exact) const;
    void compileDate(Term &t, QString lower, const QString &upper, bool hasSlash, bool exact) const;
    void scanTerm(const Term &t, const TRowStore &store, int col, const int *rows, size_t n, unsigned char *cell,
                  TJoin mode) const;
    std::vector<Term> m_terms;
    int m_dataType;
    bool m_translate;
    QStringList m_pickList;
};

// Tests one cell text against one stored row (parses the cell each time: for single tests).
bool MatchFilterCell(const QString &cell, int dataType, bool translate, const QStringList &pickList, const TRowStore &store,
                     int col, int row);
