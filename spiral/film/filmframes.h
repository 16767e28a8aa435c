// A film's frames: frame i of a script at F frames per second is one View,
// defined exactly, so that the renderer, the window and the page draw the same
// pictures, and a test compares their text forms.
//
// Time: frame i shows the time i / F seconds, exactly (in integers, never in
// floating point). The film has floor(T F) + 1 frames for the last keyframe's
// time T: its last frame shows the last keyframe when T F is whole, the latest
// time before it otherwise; each frame lasts 1 / F seconds, so the film lasts
// (floor(T F) + 1) / F seconds. Before the first keyframe the film shows it.
//
// At a time t between keyframes a (at t_a) and b (at t_b > t_a), u = (t - t_a) /
// (t_b - t_a) is the fraction of the way, 0 <= u < 1, and the frame shows a's
// view with:
// - the length, the start number and the spacing: each a's value plus the whole
//   part of (b's - a's) u, rounded toward a's value, so every frame holds whole
//   numbers and each value is shown for an equal share of the time (the length
//   grows linearly; the start steps through the integers; the spacing through
//   its whole values);
// - the centre: on the straight way from a's centre to b's, measured in units
//   of the spacing (pixels divided by the spacing, so that a zoom keeps the
//   number at the centre), as far as FlightDistance in flight.h says at u, and
//   the frame's pixel is that point times the frame's spacing, rounded to the
//   nearest pixel (halves to even);
// - the layout, the number set and the marking: a's, up to b's time, where b's
//   come; so does a length where only one of them has one, and the centre
//   where the layout changes (it stays at a's place until b's layout shows b's).
// At a keyframe's time the frame is that keyframe's view exactly; of keyframes at
// the same time the last.
#pragma once

#include <cstdint>
#include <optional>

#include "filmscript.h"
#include "view.h"

namespace varnik {

inline constexpr int MaxFramesPerSecond = 120;

// floor(T F) + 1 for the last keyframe's time T; fps from 1 to MaxFramesPerSecond.
std::int64_t FrameCount(const FilmScript& script, int fps);

// The view frame i shows (0 <= i < FrameCount).
View FrameView(const FilmScript& script, int fps, std::int64_t frame);

// The first frame that cannot be drawn (a way that leaves what a bounded spiral
// reaches while its length shrinks), named with its keyframes' lines; nothing
// when every frame can be. The keyframes themselves were checked when read.
std::optional<FilmProblem> FrameProblem(const FilmScript& script, int fps);

} // namespace varnik
