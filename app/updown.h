// UpDown: spin buttons, two arrows that step a position and write it into their field.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// Two auto-repeating arrow buttons, one above the other, associated with a
// read-only field. An arrow, or the Up and Down keys while the field has the
// focus, moves the position by the increment, held arrows at that same step;
// the position stays within minimum and maximum, and every change writes it into
// the field as plain decimal digits. The buttons never take the focus.
class UpDown : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int increment READ increment WRITE setIncrement)
    Q_PROPERTY(int position READ position WRITE setPosition)

public:
    explicit UpDown(QWidget* parent = nullptr);

    // The settings may come in any order; the position is kept within the range
    // only when it is stepped, so minimum, maximum and position can be set one
    // after the other without clamping each other.
    int minimum() const { return minimum_; }
    void setMinimum(int minimum) { minimum_ = minimum; }
    int maximum() const { return maximum_; }
    void setMaximum(int maximum) { maximum_ = maximum; }
    int increment() const { return increment_; }
    void setIncrement(int increment) { increment_ = increment; }
    int position() const { return position_; }
    void setPosition(int position);

    // Makes field the one the buttons drive; writes the position into it only
    // when its text differs, so associating a field that already shows the
    // position raises no change event.
    void associate(QLineEdit* field);

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

    // Steps the position once by the increment up (1) or down (-1), as an arrow does.
    void stepOnce(int direction) { step(direction); }

    // Stops a held arrow from repeating, e.g. when a modal box takes over.
    void releaseArrows();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void step(int direction);
    void writePosition();

    QToolButton* up_;
    QToolButton* down_;
    QLineEdit* field_ = nullptr;
    int minimum_ = 0;
    int maximum_ = 100;
    int increment_ = 1;
    int position_ = 0;
};
