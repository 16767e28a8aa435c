// LineRankDialog: the half-lines of the picture's lattice ranked by their primes.
#include "linerankdialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

#include "marking.h"
#include "numbertext.h"

namespace {

// The order of a cell: by its number (Qt::UserRole), not its German text.
class NumberItem : public QTableWidgetItem {
public:
    // key is what the column sorts by, text only what the cell shows; the two may differ, as in
    // the ratio column.
    NumberItem(const QString& text, double key) : QTableWidgetItem(text)
    {
        setData(Qt::UserRole, key);
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // QTableWidget sorts through this operator. Compared as text, "1000" would come before "99";
    // compared as doubles, 99 is the smaller.
    bool operator<(const QTableWidgetItem& other) const override
    {
        return data(Qt::UserRole).toDouble() < other.data(Qt::UserRole).toDouble();
    }
};

// A decimal comma: "148,7", "6,64".
QString German(double value, char format, int precision)
{
    return QString::number(value, format, precision).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString LineName(const varnik::Marking& marking)
{
    return QString::fromStdString(
        varnik::GermanNumber(marking.through) + " " + varnik::DirectionName(marking.direction));
}

// Primes leaves the switch by break, so the return below also covers a value that matches no case.
int ColumnOf(varnik::LineSort sort)
{
    switch (sort) {
    case varnik::LineSort::Ratio:
        return LineRankDialog::RatioColumn;
    case varnik::LineSort::Constant:
        return LineRankDialog::ConstantColumn;
    case varnik::LineSort::Primes:
        break;
    }
    return LineRankDialog::PrimesColumn;
}

} // namespace

// Sets up an empty table and hands the ranking to a worker thread. fill() runs later in the
// dialog's own thread, when the event loop delivers the worker's finished signal; until then
// ready() is false and shownLines() is empty.
LineRankDialog::LineRankDialog(QWidget* parent, const varnik::View& view)
    : QDialog(parent),
      status_(new QLabel(QStringLiteral("rechnet …"), this)),
      table_(new QTableWidget(0, ColumnCount, this))
{
    setObjectName(QStringLiteral("LineRankDialog"));
    setWindowTitle(QStringLiteral("Reichste Linien"));
    status_->setObjectName(QStringLiteral("LineRankStatus"));
    table_->setObjectName(QStringLiteral("LineRankTable"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Polynom"), QStringLiteral("ab k"), QStringLiteral("Linie durch"),
        QStringLiteral("Primzahlen"), QStringLiteral("Werte"), QStringLiteral("erwartet"),
        QStringLiteral("beobachtet/erwartet"), QStringLiteral("C")});
    // A first click on a column of numbers sorts it best first.
    for (int column = FromColumn; column < ColumnCount; ++column) {
        // The line column holds text and keeps Qt's ascending first click, as does the polynomial
        // column, which the loop starts after.
        if (column != LineColumn) {
            table_->horizontalHeaderItem(column)->setData(Qt::InitialSortOrderRole, Qt::DescendingOrder);
        }
    }
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSortIndicatorShown(true);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int) {
        // row is the place on screen, which changes with each sort. The index into lines_
        // therefore comes from the polynomial cell, which moves with its row.
        const QTableWidgetItem* item = table_->item(row, PolynomialColumn);
        if (item != nullptr) {
            emit linePicked(lines_[static_cast<std::size_t>(item->data(Qt::UserRole).toInt())].marking);
        }
    });
    // Activating a cell, for instance with Enter, is passed on as a click, so the keyboard can
    // pick a line too.
    connect(table_, &QTableWidget::cellActivated, table_, &QTableWidget::cellClicked);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addWidget(table_);
    layout->addWidget(buttons);
    resize(820, 480);

    // Some 0.25 s at full-screen size, near the centre as far out: on a thread of its
    // own, so the window keeps answering. The result reaches the dialog only while
    // it is open (the connection ends with it); the thread deletes itself.
    auto result = std::make_shared<varnik::LineRanking>();
    // The worker has its own copy of view, shares ownership of result and touches no member of the
    // dialog, so it can outlive it. finished comes after the assignment, so fill() reads a
    // complete ranking.
    QThread* worker
        = QThread::create([view, result] { *result = varnik::TryRankLines(view, varnik::LineSort::Primes); });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &QThread::finished, this, [this, result] { fill(*result); });
    worker->start();
}

// ready_ is set first and finished() emitted last on both ways out, so a listener finds either the
// problem's text or the full table. With a problem, lines_ and the table stay empty.
void LineRankDialog::fill(const varnik::LineRanking& ranking)
{
    ready_ = true;
    if (ranking.problem) {
        status_->setText(QString::fromStdString(ranking.problem->german));
        emit finished();
        return;
    }
    lines_ = ranking.lines;
    status_->setText(QStringLiteral("%1 Halbgeraden im Bild; ein Klick markiert die Linie.")
                         .arg(QString::fromStdString(varnik::GermanNumber(static_cast<std::int64_t>(lines_.size())))));
    // With sorting on, setting a cell of the sorted column could move its row at once, and the
    // row's remaining cells would land in another line's row.
    table_->setSortingEnabled(false);
    table_->setRowCount(static_cast<int>(lines_.size()));
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const varnik::RankedLine& l = lines_[i];
        const int row = static_cast<int>(i);
        // The cell shows this value even where its sort key is lowered by 1e9: a ratio of 3 from
        // too few values shows "3,00" but has the key -999999997, below a well-founded 0.5. Such
        // rows still keep their order among themselves.
        const double ratio = varnik::ObservedRatio(l);
        auto* polynomial = new QTableWidgetItem(QString::fromStdString(varnik::FormatPolynomial(l.polynomial)));
        // The index in lines_, equal to the row's position only until the table is sorted.
        // shownLines() and the click handler both rely on it.
        polynomial->setData(Qt::UserRole, row);
        table_->setItem(row, PolynomialColumn, polynomial);
        table_->setItem(row, FromColumn, new NumberItem(QString::number(l.from), static_cast<double>(l.from)));
        table_->setItem(row, LineColumn, new QTableWidgetItem(LineName(l.marking)));
        table_->setItem(row, PrimesColumn, new NumberItem(QString::number(l.primes), static_cast<double>(l.primes)));
        table_->setItem(row, ValuesColumn, new NumberItem(QString::number(l.values), static_cast<double>(l.values)));
        // The key keeps the unrounded value: 148.72 and 148.74 both show as "148,7" but still sort
        // apart.
        table_->setItem(row, ExpectedColumn, new NumberItem(German(l.expected, 'f', 1), l.expected));
        // Lines of a few values sort after the others, as in the ranking by ratio.
        table_->setItem(row, RatioColumn,
            new NumberItem(German(ratio, 'f', 2), l.values >= varnik::MinValuesForRatio ? ratio : ratio - 1e9));
        // Three significant digits, not three decimals: 0.01234 shows as "0,0123".
        auto* constant = new NumberItem(German(l.constant.C, 'g', 3), l.constant.C);
        if (!l.constant.whyZeroGerman.empty()) {
            constant->setToolTip(QString::fromStdString(l.constant.whyZeroGerman));
        }
        table_->setItem(row, ConstantColumn, constant);
    }
    // Sorting turned on sorts by the indicator's column at once: the ranking's own
    // order first, whose ties Qt's stable sort keeps.
    table_->horizontalHeader()->setSortIndicator(PrimesColumn, Qt::DescendingOrder);
    table_->setSortingEnabled(true);
    emit finished();
}

// Before the ranking arrives there are no rows to sort, and fill() then sets its own order by
// primes, so a call only lasts once ready() is true.
void LineRankDialog::sortBy(varnik::LineSort sort) { table_->sortByColumn(ColumnOf(sort), Qt::DescendingOrder); }

std::vector<varnik::RankedLine> LineRankDialog::shownLines() const
{
    std::vector<varnik::RankedLine> shown;
    for (int row = 0; row < table_->rowCount(); ++row) {
        shown.push_back(
            lines_[static_cast<std::size_t>(table_->item(row, PolynomialColumn)->data(Qt::UserRole).toInt())]);
    }
    return shown;
}
