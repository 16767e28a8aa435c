// A film's script ("Drehbuch"): keyframes, each a time and a view in the view's
// text form (the page's address fields), read here alone, so that the renderer,
// the window and the page make the same film of the same text.
//
//   # the spiral grows, then Euler's polynomial appears as the start runs to 41
//   0s        zahl=1&abstand=6&laenge=100
//   8s        laenge=2500
//   12s       polynom=k%5E2%2Bk%2B41
//   12s..20s  start=1..41
//   20s..30s  zahl=..1000000000000000000
//
// A line is a time and the fields that change at it; every other field keeps
// the value it had on the line before (the first line's missing fields take the
// address's defaults). So "8s laenge=2500" is a growth to a length. Between two
// keyframes each field runs by the rule of filmframes.h.
//
// - A time is seconds with up to three decimals and an "s": 0s, 8s, 2.5s, up to
//   a day. Times never go back; two keyframes may share one (a cut).
// - A span "T1..T2" with fields "NAME=A..B" is two keyframes: at T1 the field is
//   A (with the line's other fields), at T2 it is B. "NAME=..B" runs from the
//   value the field has at T1. Ranges are for zahl (a flight), start (a run of
//   start numbers), abstand and laenge (a growth).
// - A field with nothing after "=" goes back to its default: "laenge=" lets a
//   lattice go on without end, "polynom=" and "linie=" take the marking away.
// - Naming zahl without versatz puts the number itself at the centre; naming
//   start without zahl puts the start at the centre, as "Startzahl" does; a
//   polynomial replaces a line and a line a polynomial.
// - Lines end at a line break or a ';' (so a script fits in one line of an
//   address); blank lines and lines starting with '#' are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "view.h"

namespace varnik {

// The longest film: a day.
inline constexpr std::int64_t MaxFilmMilliseconds = 86'400'000;

struct Keyframe {
    std::int64_t millisecond = 0; // from the film's start
    View view;
    int line = 0; // of the script, from 1
    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

// At least one keyframe, in order of time.
struct FilmScript {
    std::vector<Keyframe> keyframes;
};

// What is wrong with a script, as one line naming the script's line and the
// field, in German for the page and the window ("Zeile 3: „laenge=lang“: ist
// keine ganze Zahl") and in English for the renderer.
struct FilmProblem {
    int line = 0; // 0: the script as a whole
    std::string german;
    std::string english;
};

struct FilmText {
    FilmScript script; // meaningful only without problems
    std::vector<FilmProblem> problems;
};

// Reads a script for frames of width x height pixels; every line with a
// problem is named. Throws nothing, for the WebAssembly core.
FilmText ReadFilmScript(std::string_view text, int width, int height);

// The same for a caller that can catch: the script, or ViewLimit with the first
// problem (what() in English, German() in German).
FilmScript ParseFilmScript(std::string_view text, int width, int height);

} // namespace varnik
