// A film's frames, each one View.
#include "filmframes.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "flight.h"
#include "int128.h"

namespace varnik {

namespace {

// Where a frame's time falls: between keyframes a and b at the fraction part /
// whole of the way, or at a itself (part 0, b null) from the last keyframe on.
struct Moment {
    const Keyframe* a = nullptr;
    const Keyframe* b = nullptr;
    std::int64_t part = 0;
    std::int64_t whole = 1;
};

void CheckRate(int fps)
{
    if (fps < 1 || fps > MaxFramesPerSecond) {
        throw std::invalid_argument(
            "a film has 1 to " + std::to_string(MaxFramesPerSecond) + " frames per second, not " + std::to_string(fps));
    }
}

// Times are compared as milliseconds times fps against frame times 1000 i, exactly.
Moment MomentOf(const FilmScript& script, int fps, std::int64_t frame)
{
    const std::vector<Keyframe>& keys = script.keyframes;
    const std::int64_t now = frame * 1000;
    const auto after = std::upper_bound(keys.begin(), keys.end(), now,
        [fps](std::int64_t time, const Keyframe& key) { return time < key.millisecond * fps; });
    if (after == keys.begin()) {
        return {&keys.front()};
    }
    const Keyframe& a = *(after - 1);
    if (after == keys.end()) {
        return {&a};
    }
    return {&a, &*after, now - a.millisecond * fps, (after->millisecond - a.millisecond) * fps};
}

// a plus the whole part of (b - a) part / whole, toward a.
template <typename Integer> Integer Stepped(Integer a, Integer b, std::int64_t part, std::int64_t whole)
{
    const Int128 difference = static_cast<Int128>(b) - static_cast<Int128>(a);
    return static_cast<Integer>(static_cast<Int128>(a) + difference * part / whole); // / truncates toward 0
}

// The frame's centre pixel, on the way from a's centre to b's in units of the spacing.
void MoveCentre(const View& a, const View& b, std::int64_t part, std::int64_t whole, View& frame)
{
    if (a.layout != b.layout) {
        return; // a's place until b's layout comes
    }
    const Extended ax = Extended(a.CenterX) / Extended(a.Abstand);
    const Extended ay = Extended(a.CenterY) / Extended(a.Abstand);
    const Extended dx = Extended(b.CenterX) / Extended(b.Abstand) - ax;
    const Extended dy = Extended(b.CenterY) / Extended(b.Abstand) - ay;
    const Extended distance = Sqrt(dx * dx + dy * dy);
    Extended x = ax;
    Extended y = ay;
    if (!distance.IsZero()) {
        const Extended share = FlightDistance(distance, part, whole) / distance;
        x = ax + dx * share;
        y = ay + dy * share;
    }
    const Extended spacing(frame.Abstand);
    frame.CenterX = static_cast<std::int64_t>(Nearbyint(x * spacing));
    frame.CenterY = static_cast<std::int64_t>(Nearbyint(y * spacing));
}

// "2.280" seconds for 2280 ms, with the decimal sign given.
std::string Seconds(std::int64_t ms, char decimal)
{
    std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
    return std::to_string(ms / 1000) + decimal + fraction;
}

} // namespace

std::int64_t FrameCount(const FilmScript& script, int fps)
{
    CheckRate(fps);
    if (script.keyframes.empty()) {
        throw std::invalid_argument("a film has at least one keyframe");
    }
    return script.keyframes.back().millisecond * fps / 1000 + 1;
}

View FrameView(const FilmScript& script, int fps, std::int64_t frame)
{
    CheckRate(fps);
    const Moment moment = MomentOf(script, fps, frame);
    if (moment.b == nullptr || moment.part == 0) {
        return moment.a->view;
    }
    const View& a = moment.a->view;
    const View& b = moment.b->view;
    View view = a;
    view.Start = Stepped(a.Start, b.Start, moment.part, moment.whole);
    view.Abstand = Stepped(a.Abstand, b.Abstand, moment.part, moment.whole);
    if (a.Laenge && b.Laenge) {
        view.Laenge = Stepped(*a.Laenge, *b.Laenge, moment.part, moment.whole);
    }
    MoveCentre(a, b, moment.part, moment.whole, view);
    return view;
}

std::optional<FilmProblem> FrameProblem(const FilmScript& script, int fps)
{
    const std::int64_t frames = FrameCount(script, fps);
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        const Moment moment = MomentOf(script, fps, frame);
        if (moment.b == nullptr || moment.part == 0) {
            continue;
        }
        const std::optional<ViewProblem> problem = ProblemOf(FrameView(script, fps, frame));
        if (!problem) {
            continue;
        }
        const int first = moment.a->line;
        const int last = moment.b->line;
        const std::string lines = std::to_string(first) + (first == last ? "" : " bis " + std::to_string(last));
        const std::string linesEnglish = (first == last ? "line " : "lines ") + std::to_string(first)
            + (first == last ? "" : " to " + std::to_string(last));
        const std::int64_t ms = frame * 1000 / fps;
        return FilmProblem{last,
            (first == last ? "Zeile " : "Zeilen ") + lines + ", Bild " + std::to_string(frame) + " bei "
                + Seconds(ms, ',') + " s: " + problem->german,
            linesEnglish + ", frame " + std::to_string(frame) + " at " + Seconds(ms, '.') + " s: " + problem->english};
    }
    return std::nullopt;
}

} // namespace varnik
