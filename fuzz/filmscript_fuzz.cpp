// A film's script, any text, for a picture of any small size: it is read or
// refused with problems that name lines of the text; a script read has its
// keyframes in order of time, each a view that can be drawn and that its text
// form reads back the same; the frame at a keyframe's time is the last keyframe
// of that time; and where FrameProblem finds nothing, every frame can be drawn
// and its length, start and spacing lie between the two keyframes' values.
#include <algorithm>
#include <cstdint>
#include <string>

#include "filmframes.h"
#include "filmscript.h"
#include "fuzzinput.h"
#include "viewtext.h"

namespace {

bool Between(std::int64_t value, std::int64_t a, std::int64_t b)
{
    return value >= std::min(a, b) && value <= std::max(a, b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    varnik::fuzz::Input input(data, size);
    const int width = 2 * (input.Take<std::uint8_t>() % 64) + 1;
    const int height = input.Take<std::uint8_t>() % 100 + 1;
    const int fps = input.Take<std::uint8_t>() % varnik::MaxFramesPerSecond + 1;
    const std::string text = input.TakeText();
    const varnik::FilmText read = varnik::ReadFilmScript(text, width, height);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), ';')) + 1;
    for (const varnik::FilmProblem& problem : read.problems) {
        if (problem.line < 0 || problem.line > lines || problem.german.empty() || problem.english.empty()) {
            varnik::fuzz::Finding("a problem names no line of the script");
        }
    }
    if (!read.problems.empty()) {
        return 0;
    }
    const std::vector<varnik::Keyframe>& keys = read.script.keyframes;
    if (keys.empty()) {
        varnik::fuzz::Finding("a script without problems and without keyframes");
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if ((i > 0 && keys[i].millisecond < keys[i - 1].millisecond) || varnik::ProblemOf(keys[i].view)) {
            varnik::fuzz::Finding("a keyframe out of order or that cannot be drawn");
        }
        if (varnik::ReadViewText(varnik::WriteViewText(keys[i].view), width, height).view != keys[i].view) {
            varnik::fuzz::Finding("a keyframe's text form reads back another view");
        }
        const std::int64_t scaled = keys[i].millisecond * fps;
        const bool lastOfItsTime = i + 1 == keys.size() || keys[i + 1].millisecond != keys[i].millisecond;
        if (scaled % 1000 == 0 && lastOfItsTime
            && varnik::FrameView(read.script, fps, scaled / 1000) != keys[i].view) {
            varnik::fuzz::Finding("the frame at a keyframe's time is not its view");
        }
    }
    const std::int64_t frames = varnik::FrameCount(read.script, fps);
    if (frames > 3000 || varnik::FrameProblem(read.script, fps)) {
        return 0;
    }
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        const varnik::View view = varnik::FrameView(read.script, fps, frame);
        if (varnik::ProblemOf(view)) {
            varnik::fuzz::Finding("a frame that cannot be drawn, though FrameProblem found none");
        }
        const auto after = std::upper_bound(keys.begin(), keys.end(), frame * 1000,
            [fps](std::int64_t now, const varnik::Keyframe& key) { return now < key.millisecond * fps; });
        if (after == keys.begin() || after == keys.end()) {
            continue;
        }
        const varnik::View& a = (after - 1)->view;
        const varnik::View& b = after->view;
        if (!Between(view.Abstand, a.Abstand, b.Abstand)
            || !Between(static_cast<std::int64_t>(view.Start), static_cast<std::int64_t>(a.Start),
                static_cast<std::int64_t>(b.Start))
            || (a.Laenge && b.Laenge && !Between(*view.Laenge, *a.Laenge, *b.Laenge))) {
            varnik::fuzz::Finding("a frame's value outside its keyframes' values");
        }
    }
    return 0;
}
