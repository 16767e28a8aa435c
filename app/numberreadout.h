// NumberReadout: a small label beside the pointer naming the number under it.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <future>
#include <optional>
#include <string>
#include <vector>

#include <memory>

#include "marking.h"
#include "layout.h"
#include "scene.h"
#include "view.h"

class PaintBox;

// Follows the pointer over the paint box. Once the pointer rests over a number of
// the picture, a tool-tip-like window beside it shows the number and its factors
// and then follows every move; it hides when the pointer leaves the box or comes
// where no number is. It is a
// window of its own, so the paint box's pixels never change for it, and it never
// asks the paint box to redraw.
class NumberReadout : public QLabel {
    Q_OBJECT

public:
    // How long the pointer rests before the read-out shows: a pointer passing over
    // the picture raises no window.
    static constexpr int RestMilliseconds = 450;

    explicit NumberReadout(PaintBox* box);
    ~NumberReadout() override;

    // The view now on the paint box, with its numbers and marking; the read-out
    // follows it at once, so a new spacing under a resting pointer names the new
    // number. scene: the view's scene where the caller has made one already;
    // else the read-out makes its own when it first needs it. On a marked number
    // the read-out adds the marking's lines (its formula, how many of the marked
    // numbers in the picture are prime); with a set other than the primes, a
    // line on the number's place in it.
    void setView(const varnik::View& view, std::shared_ptr<const varnik::Scene> scene = nullptr);

    // Hides the read-out until the pointer moves again, e.g. while a menu is open.
    void dismiss();

    // Shows the read-out at once for a point of the paint box, as if the pointer
    // had rested there: where the window has just gone to a number.
    void showFor(QPointF position);

    // The number under the pointer as last shown, if any.
    std::optional<varnik::NumberAtPixel> shownNumber() const { return shown_; }

    // The number at a point of the paint box (in its logical coordinates), if any.
    std::optional<varnik::NumberAtPixel> numberAt(QPointF position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showAt(QPointF position);
    void refresh();
    void prepare();
    void summarise();
    // The scene of the view shown, made when first needed; nothing when there is
    // no view or it cannot be drawn.
    const varnik::Scene* scene();

    QPointer<PaintBox> box_;
    std::optional<varnik::View> view_;
    std::shared_ptr<const varnik::Scene> scene_;
    // What a summary of the marking is worked out for: the view shown, when marked.
    using MarkingKey = std::optional<varnik::View>;
    MarkingKey Key() const;
    // What the read-out tells of the marking in the picture shown: its line's
    // formula, its numbers and primes in the picture and the primes expected among
    // them, worked out on a thread of its own once for each marking and picture, so
    // that the window never waits for it, however far out the line lies. Until it
    // comes, a marked number's read-out says "rechnet …".
    std::optional<varnik::MarkingSummary> summary_;
    MarkingKey summaryFor_;
    std::future<void> summarising_; // the summary of summarisingFor_ being worked out
    MarkingKey summarisingFor_;
    std::optional<QPointF> pointer_; // where the pointer rests over the box, if it is there
    std::optional<varnik::NumberAtPixel> shown_;
    QTimer rest_;
};
