// NumberReadout: a small label beside the pointer naming the number under it.
#include "numberreadout.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "expectedprimes.h"
#include "factors.h"
#include "numbertext.h"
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
    if (expecting_.valid()) {
        expecting_.wait(); // its answer, posted to this object, is dropped with it
    }
}

void NumberReadout::setPicture(const varnik::SpiralPicture& picture)
{
    picture_ = picture;
    view_.reset();
    // After the current event: a redraw may come from within a paint event.
    QMetaObject::invokeMethod(this, &NumberReadout::prepare, Qt::QueuedConnection);
}

void NumberReadout::setView(const varnik::SquareView& view)
{
    view_ = view;
    picture_.reset();
    QMetaObject::invokeMethod(this, &NumberReadout::prepare, Qt::QueuedConnection);
}

void NumberReadout::showFor(QPointF position)
{
    pointer_ = position;
    prepare();
    showAt(position);
}

void NumberReadout::setNumbers(const varnik::Numbers& numbers)
{
    numbers_ = numbers;
    refresh();
}

namespace {

// The read-out's line on a number's place in a set other than the primes.
QString SetLine(const varnik::Numbers& numbers, std::uint64_t n)
{
    switch (numbers.set) {
    case varnik::NumberSetId::Primes:
        break;
    case varnik::NumberSetId::Twins:
        return varnik::MakeNumberSet(numbers)->Contains(n) ? QStringLiteral("Primzahlzwilling") : QString();
    case varnik::NumberSetId::Random:
        return (varnik::MakeNumberSet(numbers)->Contains(n) ? QStringLiteral("vom Zufall gewählt (Startwert %1)")
                                                            : QStringLiteral("vom Zufall nicht gewählt (Startwert %1)"))
            .arg(numbers.seed);
    case varnik::NumberSetId::Omega: {
        int omega = 0;
        for (const varnik::PrimePower& power : varnik::Factorise(n)) {
            omega += power.exponent;
        }
        return n < 2 ? QString() : QStringLiteral("%1 Primfaktoren mit Vielfachheit").arg(omega);
    }
    }
    return {};
}

} // namespace

void NumberReadout::setMarking(const std::optional<varnik::Marking>& marking)
{
    marking_ = marking;
    QMetaObject::invokeMethod(this, &NumberReadout::prepare, Qt::QueuedConnection);
}

// Works out what no pointer position should wait for: the angles as far as the
// farthest pixel, and the marked numbers with their primes, these only when the
// marking or the numbers the picture places have changed.
void NumberReadout::prepare()
{
    if (picture_) {
        varnik::PrepareAngles(*picture_, angles_);
    }
    const MarkingKey key{marking_, picture_ ? picture_->FirstNumber : 0, picture_ ? picture_->LastNumber : 0,
        picture_ ? picture_->MaxNumber : 0, view_};
    if (!(key == markedFor_)) {
        markedFor_ = key;
        marked_.clear();
        markedPrimes_ = 0;
        markedCount_ = 0;
        viewCountPending_ = view_ && marking_; // counted when a marked number is first shown
        markedExpected_.clear();
        if (picture_ && marking_) {
            const bool specified
                = picture_->layout == varnik::LayoutId::Square || picture_->layout == varnik::LayoutId::Archimedean;
            marked_ = specified ? varnik::MarkedNumbers(*marking_, picture_->FirstNumber, picture_->LastNumber)
                                : varnik::MarkedNumbersIn(*picture_, *marking_); // a line along another lattice
            varnik::TPrimeTable IsPrime;
            varnik::FillPrimeTable(IsPrime, picture_->MaxNumber);
            markedPrimes_ = varnik::CountPrimes(marked_, IsPrime);
            markedCount_ = static_cast<std::int64_t>(marked_.size());
        }
    }
    refresh();
}

// The expected line takes the Hardy–Littlewood constants, some 0.1 s: worked out on
// a thread of its own, once a marked number is shown, so the window never waits for
// it; an answer for a marking or picture that has changed meanwhile is dropped.
void NumberReadout::expect()
{
    if (expecting_.valid() || !marking_) {
        return;
    }
    expecting_ = std::async(std::launch::async,
        [this, marking = *marking_, numbers = marked_, key = markedFor_, start = view_ ? view_->Start : 1] {
        std::string line = varnik::DescribeExpectedPrimes(marking, numbers, start);
        QMetaObject::invokeMethod(
            this,
            [this, line = std::move(line), key] {
                expecting_.wait();
                expecting_ = {};
                if (key == markedFor_) {
                    markedExpected_ = line;
                    refresh();
                } else if (isVisible()) {
                    refresh(); // a marked number of the new marking asks again
                }
            },
            Qt::QueuedConnection);
    });
}

std::optional<varnik::NumberAtPixel> NumberReadout::numberAt(QPointF position)
{
    if ((!picture_ && !view_) || !box_ || !box_->rect().contains(position.toPoint())) {
        return std::nullopt;
    }
    // The picture is drawn in device pixels, one to one on the screen.
    const qreal ratio = box_->devicePixelRatioF();
    const auto x = static_cast<int>(std::floor(position.x() * ratio));
    const auto y = static_cast<int>(std::floor(position.y() * ratio));
    if (view_) {
        if (x < 0 || y < 0 || x >= view_->Width || y >= view_->Height) {
            return std::nullopt;
        }
        const varnik::ViewNumber found = varnik::ViewNumberAtPixel(*view_, x, y);
        return varnik::NumberAtPixel{static_cast<std::int64_t>(found.Number), 1, found.Place};
    }
    if (x < 0 || y < 0 || x >= picture_->Width || y >= picture_->Height) {
        return std::nullopt;
    }
    return varnik::NumberAt(*picture_, angles_, x, y);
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
    QString text = QString::fromStdString(varnik::DescribeNumber(shown_->Number));
    if (const QString line = SetLine(numbers_, static_cast<std::uint64_t>(shown_->Number)); !line.isEmpty()) {
        text += QLatin1Char('\n') + line;
    }
    if (shown_->SharingPlace > 1) {
        text += QStringLiteral("\nkleinste von %1 Zahlen an dieser Stelle").arg(shown_->SharingPlace);
    }
    const bool marked = view_ ? marking_
            && varnik::ViewMarking(*view_, *marking_)
                   .Holds(varnik::ViewGridPoint(*view_, static_cast<std::uint64_t>(shown_->Number)),
                       static_cast<std::uint64_t>(shown_->Number))
                              : marking_ && std::binary_search(marked_.begin(), marked_.end(), shown_->Number);
    if (marked && viewCountPending_) {
        // A view changes with every step of a drag: its marked numbers are counted
        // only when the read-out needs them.
        const varnik::MarkedCount counted = varnik::CountViewMarked(*view_, *marking_);
        markedCount_ = counted.count;
        markedPrimes_ = counted.primes;
        marked_ = counted.numbers; // for the expected count
        viewCountPending_ = false;
    }
    if (marked) {
        for (const std::string& line : varnik::DescribeMarkedNumber(
                 *marking_, shown_->Number, markedPrimes_, markedCount_, view_ ? view_->Start : 1)) {
            text += QLatin1Char('\n') + QString::fromStdString(line);
        }
        if (markedExpected_.empty()) {
            expect(); // the line follows when it is worked out
        } else {
            text += QLatin1Char('\n') + QString::fromStdString(markedExpected_);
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
