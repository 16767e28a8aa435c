// UpDown: spin buttons, two arrows that step a position and write it into their field.
#include "updown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

UpDown::UpDown(QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    setFocusPolicy(Qt::NoFocus);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {up_, down_}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus); // a focus policy on the promoted widget does not reach these
        button->setIconSize(QSize(7, 7));
    }
    // pressed(), not clicked(): with auto-repeat, clicked() comes only after the
    // repeat delay and again on release; pressed() comes at once and on every repeat.
    connect(up_, &QToolButton::pressed, this, [this] { step(+1); });
    connect(down_, &QToolButton::pressed, this, [this] { step(-1); });
}

void UpDown::setPosition(int position)
{
    position_ = position;
    writePosition();
}

void UpDown::associate(QLineEdit* field)
{
    if (field_ != nullptr) {
        field_->removeEventFilter(this);
    }
    field_ = field;
    field_->installEventFilter(this);
    writePosition();
}

void UpDown::releaseArrows()
{
    up_->setDown(false);
    down_->setDown(false);
}

bool UpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? +1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDown::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int upperHeight = height() / 2;
    up_->setGeometry(0, 0, width(), upperHeight);
    down_->setGeometry(0, upperHeight, width(), height() - upperHeight);
}

void UpDown::step(int direction)
{
    const qint64 next = std::clamp<qint64>(qint64{position_} + qint64{direction} * increment_, minimum_, maximum_);
    if (next != position_) {
        position_ = static_cast<int>(next);
        writePosition();
    }
}

void UpDown::writePosition()
{
    const QString text = QString::number(position_); // plain digits, no grouping
    if (field_ != nullptr && field_->text() != text) {
        field_->setText(text);
    }
}
