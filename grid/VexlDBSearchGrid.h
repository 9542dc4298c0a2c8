#pragma once
// The grid of the search forms: read-only, whole-row selection, kept ordered by the column at the
// search position (the first column after the fixed columns), with a type-ahead search on that
// column. The typed text shows in that column's title: slate grey while the current record begins
// with it, red (and a beep) when no record does.
//
// Its search text and search column are its own: the grid's incremental search (SearchText,
// SearchColumn of the base) means something else and the base never reads these.
#include "VexlDBGrid.h"

#include <functional>

class TVexlDBSearchGrid : public TVexlDBGrid {
    Q_OBJECT
    Q_PROPERTY(bool SearchAlways READ SearchAlways WRITE SetSearchAlways)
    Q_PROPERTY(bool ChangeCase READ ChangeCase WRITE SetChangeCase)
public:
    explicit TVexlDBSearchGrid(QWidget *owner = nullptr);

    // After a navigation key the search text becomes the whole text of the new current record.
    bool SearchAlways() const { return FSearchAlways; }
    void SetSearchAlways(bool on) { FSearchAlways = on; }
    // The first typed letter is upper-cased.
    bool ChangeCase() const { return FSearchChangeCase; }
    void SetChangeCase(bool on) { FSearchChangeCase = on; }
    bool CaseInsensitive() const { return FCaseInsensitive; }

    QString SearchText() const { return FSearch; }
    virtual void SetSearchText(const QString &value);
    QString LastSearchText; // kept for the search forms
    // The current record's text of the searched column begins with the search text.
    bool ExactMatch() const { return FExactMatch; }
    // False after a typed character found no record; true again after any other key.
    bool OkToChoose() const { return FOkToChoose; }
    // Grid column of the search position (the indicator counts); its title shows the search text.
    int SearchColumn() const { return FixedCols() + IndicatorOffset(); }
    // The data column searched, ordered by and matched: the one at the search position.
    TVexlDBColumn *SearchedColumn() const { return Column(FixedCols()); }

    // Called with the data set before a refresh.
    std::function<void(TVexlDataSet *)> BeforeRefreshView;

    void SetNewFixedCols(int value) override;
    void LinkActive() override;
    void MoveColumnTo(int fromIndex, int toIndex) override;
    int InvalidateActiveIndicator() override;
    void DoRefreshButtonClick() override;

    virtual void InternalLinkActive(bool active);
    virtual void ResortOnColumnMove(int fromIndex, int toIndex);
    virtual bool CanMoveSearchColumn(int fromIndex, int toIndex) { return true; }
    // The data link's data set; none without one.
    virtual TVexlDataSet *SearchDataSet() const;
    // Position (1-based) of the search text in Text, letter case ignored; 0 when absent or empty.
    virtual int SearchGridMatchPos(const QString &text) const;

    // Typed characters and keys, as the keyboard delivers them.
    void SearchKeyPress(QChar key);
    void SearchKeyDown(QKeyEvent *event);

    // Paints one data cell with the search match marked: for a host's cell-drawing handler, which
    // gets the painter, rectangle, column and record number that this takes.
    void DrawSearchMatch(QPainter *canvas, const QRect &rect, TVexlDBColumn *column, int recNo);
    using TVexlDBCustomGrid::DrawSearchMatch;

    // Reopens the records through the refresh button's step (only with a refresh button).
    void RefreshRecords();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString currentText(bool display) const;
    void repaintSearch();
    void clearOnMouse();
    void paintSearchTitle(QPainter &p);

    bool FSearchAlways = false;
    bool FSearchChangeCase = true;
    bool FCaseInsensitive = true;
    QString FSearch;
    bool FExactMatch = false;
    bool FOkToChoose = false;
    bool FAlreadyInInternalLinkActive = false;
};
