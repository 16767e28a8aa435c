// ViewExplorer: drag and wheel over the paint box.
#include "viewexplorer.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

#include "paintbox.h"

ViewExplorer::ViewExplorer(PaintBox* box) : QObject(box), box_(box) { box->installEventFilter(this); }

void ViewExplorer::setEnabled(bool enabled)
{
    enabled_ = enabled;
    if (!enabled && last_) {
        last_.reset();
        box_->unsetCursor();
    }
}

bool ViewExplorer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != box_ || !enabled_) {
        return QObject::eventFilter(watched, event);
    }
    const qreal ratio = box_->devicePixelRatioF();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            last_ = mouse->position() * ratio;
            moved_ = {};
            box_->setCursor(Qt::ClosedHandCursor);
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (last_ && (mouse->buttons() & Qt::LeftButton) != 0) {
            const QPointF now = mouse->position() * ratio;
            moved_ += now - *last_;
            last_ = now;
            const auto dx = static_cast<int>(std::trunc(moved_.x()));
            const auto dy = static_cast<int>(std::trunc(moved_.y()));
            moved_ -= QPointF(dx, dy);
            if (dx != 0 || dy != 0) {
                emit dragBy(dx, dy);
            }
            return false; // the read-out may follow the pointer too
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && last_) {
            last_.reset();
            box_->unsetCursor();
            return true;
        }
        break;
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        wheelEighths_ += wheel->angleDelta().y();
        while (std::abs(wheelEighths_) >= 120) {
            const int direction = wheelEighths_ > 0 ? 1 : -1;
            wheelEighths_ -= 120 * direction;
            emit zoomAt(wheel->position() * ratio, direction);
        }
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
