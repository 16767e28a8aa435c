// LineRankDialog: "Reichste Linien…", the half-lines of the picture's lattice
// ranked by their primes, one of which a click marks.
#pragma once

#include <QDialog>

#include <vector>

#include "lineranking.h"

class QLabel;
class QTableWidget;

// A table of every half-line that crosses the picture (RankLines): polynomial, its
// first k, the line, primes and values in the picture, the expected count, the
// observed against the expected and C. It opens at once and fills when the ranking,
// worked out on a thread of its own, is done; a click on a column's header sorts by
// it, a click on a row emits linePicked with the row's line. The dialog stays open,
// so one line after another can be tried; Esc or "Schließen" closes it.
class LineRankDialog : public QDialog {
    Q_OBJECT

public:
    // The columns, in the order shown.
    enum Column {
        PolynomialColumn,
        FromColumn,
        LineColumn,
        PrimesColumn,
        ValuesColumn,
        ExpectedColumn,
        RatioColumn,
        ConstantColumn,
        ColumnCount
    };

    LineRankDialog(QWidget* parent, const varnik::View& view);

    // Sorts the rows by one of the three keys, best first, as a click on its header does.
    void sortBy(varnik::LineSort sort);
    // The rows as shown, top to bottom; empty until the ranking is done.
    std::vector<varnik::RankedLine> shownLines() const;
    bool ready() const { return ready_; }

signals:
    // The ranking is shown (or its problem).
    void finished();
    // A row was clicked: its line, to be marked.
    void linePicked(const varnik::Marking& marking);

private:
    void fill(const varnik::LineRanking& ranking);

    QLabel* status_;
    QTableWidget* table_;
    std::vector<varnik::RankedLine> lines_; // in the order they were ranked; each row's index is its data
    bool ready_ = false;
};
