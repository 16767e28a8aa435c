// NumberReadout: a small label beside the pointer naming the number under it.
#include "numberreadout.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "paintbox.h"

NumberReadout::NumberReadout(PaintBox* box) : QLabel(box, Qt::ToolTip | Qt::WindowTransparentForInput), box_(box)
{
    setObjectName(QStringLiteral("NumberReadout"));
    setWindowTitle(QStringLiteral("Varnik-Spirale Zahl")); // names the window for tools that look for it
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(3);
    rest_.setSingleShot(true);
    rest_.setInterval(RestMilliseconds);
    connect(&rest_, &QTimer::timeout, this, &NumberReadout::refresh);
    box->setMouseTracking(true);
    box->installEventFilter(this);
}

NumberReadout::~NumberReadout()
{
    if (summarising_.valid()) {
        summarising_.wait(); // its answer, posted to this object, is dropped with it
    }
}

void NumberReadout::setView(const varnik::View& view, std::shared_ptr<const varnik::Scene> scene)
{
    if (scene || !(view_ == view)) { // a repaint of the same picture keeps the scene made for it
        view_ = view;
        scene_ = std::move(scene);
    }
    // After the current event: a redraw may come from within a paint event.
    QMetaObject::invokeMethod(this, &NumberReadout::prepare, Qt::QueuedConnection);
}

void NumberReadout::showFor(QPointF position)
{
    pointer_ = position;
    prepare();
    showAt(position);
}

const varnik::Scene* NumberReadout::scene()
{
    if (!scene_ && view_) {
        try {
            scene_ = std::make_shared<const varnik::Scene>(*view_);
        } catch (const std::exception&) { // the redraw reports it; the read-out names nothing
            view_.reset();
        }
    }
    return scene_.get();
}

NumberReadout::MarkingKey NumberReadout::Key() const
{
    return view_ && view_->marking ? view_ : std::nullopt;
}

// Works out what no pointer position should wait for: the scene with its angles
// as far as the farthest pixel, now; the marking's summary on a thread of its
// own, when the marking or the picture has changed.
void NumberReadout::prepare()
{
    scene();
    const MarkingKey key = Key();
    if (!(key == summaryFor_)) {
        summaryFor_ = key;
        summary_.reset();
        summarise();
    }
    refresh();
}

// One summary is worked out at a time: one asked for meanwhile starts when it ends,
// for whatever is shown then; an answer for a marking or picture that has changed
// is dropped. The worker makes a scene of its own, so the read-out's stays the
// GUI thread's alone.
void NumberReadout::summarise()
{
    if (summarising_.valid() || !summaryFor_) {
        return;
    }
    summarisingFor_ = summaryFor_;
    summarising_ = std::async(std::launch::async, [this, key = summaryFor_] {
        std::optional<varnik::MarkingSummary> summary;
        try {
            summary = varnik::Scene(*key).Summarise();
        } catch (const std::exception&) { // out of memory: the read-out keeps saying it is at work
        }
        QMetaObject::invokeMethod(
            this,
            [this, summary = std::move(summary), key] {
                summarising_.wait();
                summarising_ = {};
                if (key == summaryFor_) {
                    summary_ = summary;
                    refresh();
                } else {
                    summarise(); // for what is shown now
                }
            },
            Qt::QueuedConnection);
    });
}

std::optional<varnik::NumberAtPixel> NumberReadout::numberAt(QPointF position)
{
    if (!box_ || !box_->rect().contains(position.toPoint()) || scene() == nullptr) {
        return std::nullopt;
    }
    // The picture is drawn in device pixels, one to one on the screen.
    const qreal ratio = box_->devicePixelRatioF();
    const auto x = static_cast<int>(std::floor(position.x() * ratio));
    const auto y = static_cast<int>(std::floor(position.y() * ratio));
    return scene_->NumberAt(x, y);
}

void NumberReadout::refresh()
{
    if (pointer_ && box_ && box_->isVisible()) {
        showAt(*pointer_);
    }
}

void NumberReadout::dismiss()
{
    rest_.stop();
    pointer_.reset();
    shown_.reset();
    hide();
}

bool NumberReadout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == box_) {
        switch (event->type()) {
        case QEvent::MouseMove:
            // Shown once the pointer rests, as a tool tip is; once shown it follows every move.
            pointer_ = static_cast<QMouseEvent*>(event)->position();
            if (isVisible()) {
                showAt(*pointer_);
            } else {
                rest_.start();
            }
            break;
        case QEvent::Leave:
        case QEvent::Hide:
            dismiss();
            break;
        default:
            break;
        }
    }
    return QLabel::eventFilter(watched, event);
}

void NumberReadout::showAt(QPointF position)
{
    shown_ = numberAt(position);
    if (!shown_) {
        hide();
        return;
    }
    const varnik::Scene& shown = *scene_;
    QString text = QString::fromStdString(shown.Describe(*shown_));
    if (const auto number = static_cast<std::uint64_t>(shown_->Number); shown.Holds(number)) {
        const varnik::MarkingSummary* summary = summary_ && summaryFor_ == Key() ? &*summary_ : nullptr;
        for (const std::string& line : shown.DescribeMarked(number, summary)) {
            text += QLatin1Char('\n') + QString::fromStdString(line);
        }
    }
    setText(text);
    adjustSize();
    // Below and to the right of the pointer, as a tool tip sits, kept on the screen.
    QPoint at = box_->mapToGlobal(position.toPoint()) + QPoint(14, 18);
    if (const QScreen* screen = box_->screen()) {
        const QRect area = screen->geometry();
        if (at.x() + width() > area.right()) {
            at.setX(at.x() - width() - 20);
        }
        if (at.y() + height() > area.bottom()) {
            at.setY(at.y() - height() - 24);
        }
    }
    move(at);
    show();
}
