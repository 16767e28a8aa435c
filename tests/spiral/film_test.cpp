// A film's script and its frames: each field's rule between keyframes, cuts,
// flights across 10^17 and growths on the curved spirals, frame by frame in the
// view's text form, with the expected views worked out here; and the refusals
// of bad scripts, naming the line and the field.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "filmframes.h"
#include "filmscript.h"
#include "flight.h"
#include "squaregrid.h"
#include "viewtext.h"

namespace varnik {
namespace {

constexpr int Width = 321; // odd sides, as a picture may have them: the centre pixel is (W div 2, H div 2)
constexpr int Height = 241;

FilmScript Read(const std::string& script)
{
    const FilmText read = ReadFilmScript(script, Width, Height);
    EXPECT_TRUE(read.problems.empty()) << script << ": " << read.problems.front().german;
    return read.script;
}

// The view that an address names, in its text form as written back: the
// expected frames are given as the addresses a person would write for them.
std::string Expected(const std::string& address)
{
    const ViewText read = ReadViewText(address, Width, Height);
    EXPECT_TRUE(read.notUnderstood.empty()) << address;
    return WriteViewText(read.view);
}

std::string N(std::int64_t value) { return std::to_string(value); }

struct FrameCase {
    const char* name;
    std::string script;
    int fps;
    std::int64_t frames; // the film's count of frames
    std::vector<std::pair<std::int64_t, std::string>> expected; // frame, the address of its view
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

class FilmFrames : public ::testing::TestWithParam<FrameCase> { };

TEST_P(FilmFrames, EachFrameIsTheViewItsRuleGives)
{
    const FrameCase& c = GetParam();
    const FilmScript script = Read(c.script);
    EXPECT_EQ(FrameCount(script, c.fps), c.frames);
    for (const auto& [frame, address] : c.expected) {
        EXPECT_EQ(WriteViewText(FrameView(script, c.fps, frame)), Expected(address)) << "frame " << frame;
    }
    EXPECT_FALSE(FrameProblem(script, c.fps).has_value());
}

const std::string Euler = "polynom=k%5E2%2Bk%2B41";

INSTANTIATE_TEST_SUITE_P(Rules, FilmFrames,
    ::testing::Values(
        // 2 s at 25 fps: 51 frames, frame i at u = i / 50; the length 100 + floor(2400 i / 50).
        FrameCase{"GrowthOnTheSquareSpiral", "0s zahl=1&abstand=6&laenge=100\n2s laenge=2500", 25, 51,
            {{0, "abstand=6&laenge=100"}, {7, "abstand=6&laenge=" + N(100 + 2400 * 7 / 50)},
                {49, "abstand=6&laenge=" + N(100 + 2400 * 49 / 50)}, {50, "abstand=6&laenge=2500"}}},
        // Shrinking rounds toward the first value too: 2500 - floor(2400 / 21) = 2386, not 2385.
        FrameCase{"ShrinkingRoundsTowardTheFirstValue", "0s laenge=2500;3s laenge=100", 7, 22,
            {{1, "laenge=2386"}, {20, "laenge=" + N(2500 - 2400 * 20 / 21)}, {21, "laenge=100"}}},
        FrameCase{"GrowthOnTheArchimedeanSpiral", "0s spirale=archimedisch&abstand=3&laenge=100\n4s laenge=990", 10,
            41,
            {{13, "spirale=archimedisch&abstand=3&laenge=" + N(100 + 890 * 13 / 40)},
                {40, "spirale=archimedisch&abstand=3&laenge=990"}}},
        FrameCase{"GrowthOnTheSacksSpiral", "0s spirale=sacks&laenge=200\n0s..3s laenge=..1000&abstand=5", 30, 91,
            {{0, "spirale=sacks&abstand=5&laenge=200"}, {29, "spirale=sacks&abstand=5&laenge=" + N(200 + 800 * 29 / 90)},
                {90, "spirale=sacks&abstand=5&laenge=1000"}}},
        // 8 s at 3 fps: 25 frames; the start 1 + floor(40 i / 24), always at the centre.
        FrameCase{"RunOfStartNumbers", "0s abstand=6&" + Euler + "\n0s..8s start=1..41", 3, 25,
            {{10, "zahl=17&start=17&abstand=6&" + Euler}, {23, "zahl=39&start=39&abstand=6&" + Euler},
                {24, "zahl=41&start=41&abstand=6&" + Euler}}},
        // A zoom keeps the number at the centre: 2 + floor(18 i / 10).
        FrameCase{"SpacingStepsThroughWholeValues", "0s zahl=1000&abstand=2\n1s abstand=20", 10, 11,
            {{3, "zahl=1000&abstand=7"}, {9, "zahl=1000&abstand=18"}, {10, "zahl=1000&abstand=20"}}},
        // 85 units < 2 FlightEase: constant speed; 150 * 3 / 7 = 64.3 and -80 * 3 / 7 = -34.3 pixels.
        FrameCase{"PanAtConstantSpeed", "0s zahl=1&abstand=2\n1s versatz=150,-80", 7, 8,
            {{3, "zahl=1&versatz=64,-34&abstand=2"}, {7, "zahl=1&versatz=150,-80&abstand=2"}}},
        FrameCase{"LayoutNumbersAndMarkingChangeAtTheKeyframe",
            "0s abstand=4&laenge=500\n2s spirale=sechseckig&zahlen=zwillinge&polynom=k%5E2%2B1", 4, 9,
            {{7, "abstand=4&laenge=500"}, {8, "abstand=4&laenge=500&spirale=sechseckig&zahlen=zwillinge&polynom=k%5E2%2B1"}}},
        // Two keyframes at 1 s: a cut; the frame at 1 s shows the later one.
        FrameCase{"KeyframesAtTheSameTime", "0s abstand=2\n1s abstand=10\n1s abstand=4\n2s abstand=14", 4, 9,
            {{2, "abstand=6"}, {3, "abstand=8"}, {4, "abstand=4"}, {6, "abstand=9"}, {8, "abstand=14"}}},
        // A length only at one end changes at the keyframe, as the layout does.
        FrameCase{"LengthToWithoutEndChangesAtTheKeyframe", "0s laenge=300\n1s laenge=", 2, 3,
            {{1, "laenge=300"}, {2, ""}}},
        // Before the first keyframe the film shows it; 1.01 s at 30 fps ends at frame 30 (1 s).
        FrameCase{"TimeBeforeTheFirstAndAfterTheLastFrame", "0.5s abstand=2\n1.01s abstand=12", 30, 31,
            {{0, "abstand=2"}, {15, "abstand=2"}, {16, "abstand=" + N(2 + 10 * (16000 - 500 * 30) / (510 * 30))},
                {30, "abstand=" + N(2 + 10 * (30000 - 500 * 30) / (510 * 30))}}},
        // A line replaces a polynomial, and "polynom=" takes a marking away.
        FrameCase{"MarkingsReplacedAndTakenAway", "0s " + Euler + ";1s linie=41,steigend;2s polynom=", 1, 3,
            {{0, Euler}, {1, "linie=41,steigend"}, {2, ""}}},
        // Naming start without zahl puts the start at the centre, as Startzahl does.
        FrameCase{"StartPutsItsNumberAtTheCentre", "0s zahl=500&abstand=3\n1s start=41", 1, 2,
            {{0, "zahl=500&abstand=3"}, {1, "zahl=41&start=41&abstand=3"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The flight's rule, worked out here in long double with the standard library's
// exp and log: the centre's distance along the way at the fraction u.
long double FlightShare(long double distance, long double u)
{
    const long double ease = FlightEase;
    if (distance <= 2 * ease) {
        return u;
    }
    const long double h = std::min(u, 1 - u);
    const long double tau = 2 * h * (1 + std::log(distance / (2 * ease)));
    const long double travelled = tau <= 1 ? ease * tau : ease * std::exp(tau - 1);
    return (u <= 0.5L ? travelled : distance - travelled) / distance;
}

struct FlightCase {
    const char* name;
    const char* layout;
    std::int32_t Abstand;
};

void PrintTo(const FlightCase& c, std::ostream* out) { *out << c.name; }

class Flight : public ::testing::TestWithParam<FlightCase> { };

// A flight from 1 to 10^17: the frames' centres lie on the way where the rule
// says (to the pixel), the first and last steps are equal (constant speed near
// the ends), the steps in between grow by a constant factor, the second half
// mirrors the first, and the last frame is 10^17 exactly.
TEST_P(Flight, CrossesTenToTheSeventeenByTheRule)
{
    const FlightCase& c = GetParam();
    const std::string fields = std::string("abstand=") + N(c.Abstand) + "&spirale=" + c.layout;
    const FilmScript script = Read("0s zahl=1&" + fields + "\n10s zahl=100000000000000000");
    constexpr int Fps = 25;
    ASSERT_EQ(FrameCount(script, Fps), 251);
    const View target = script.keyframes.back().view;
    const long double tx = static_cast<long double>(target.CenterX);
    const long double ty = static_cast<long double>(target.CenterY);
    const long double distance = std::hypot(tx, ty) / c.Abstand;
    ASSERT_GT(distance, 1e8L);

    std::vector<long double> along; // each frame's distance from the start, in pixels
    for (std::int64_t frame = 0; frame < 251; ++frame) {
        const View view = FrameView(script, Fps, frame);
        const long double share = FlightShare(distance, static_cast<long double>(frame) / 250);
        EXPECT_LE(std::fabs(static_cast<long double>(view.CenterX) - tx * share), 1.0L) << "frame " << frame;
        EXPECT_LE(std::fabs(static_cast<long double>(view.CenterY) - ty * share), 1.0L) << "frame " << frame;
        along.push_back(std::hypot(static_cast<long double>(view.CenterX), static_cast<long double>(view.CenterY)));
    }
    EXPECT_EQ(WriteViewText(FrameView(script, Fps, 0)), Expected("zahl=1&" + fields));
    EXPECT_EQ(WriteViewText(FrameView(script, Fps, 250)), Expected("zahl=100000000000000000&" + fields));
    // Constant speed near the ends, the same at both.
    const long double first = along[1] - along[0];
    EXPECT_NEAR(along[2] - along[1], first, 1.5L);
    EXPECT_NEAR(along[250] - along[249], first, 1.5L);
    // Between, each step the same factor longer than the one before, up to the
    // middle (to the pixels' rounding: the steps there are some 10^4 pixels and more).
    const long double factor = (along[61] - along[60]) / (along[60] - along[59]);
    EXPECT_GT(factor, 1.05L);
    EXPECT_NEAR((along[101] - along[100]) / (along[100] - along[99]), factor, 1e-4L);
    // The second half mirrors the first; the middle frame is half the way.
    EXPECT_NEAR(along[250] - along[150], along[100] - along[0], 1.5L);
    EXPECT_NEAR(along[125], along[250] / 2, 1.5L);
    EXPECT_FALSE(FrameProblem(script, Fps).has_value());
}

INSTANTIATE_TEST_SUITE_P(Lattices, Flight,
    ::testing::Values(FlightCase{"Square", "quadratisch", 2}, FlightCase{"Hexagonal", "sechseckig", 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Log2 and Exp2 against the standard library's long double ones.
TEST(Flight, LogarithmAndPowerOfTwo)
{
    for (const long double x : {1.0L, 1.5L, 2.0L, 3.0L, 1e17L, 123456.789L}) {
        EXPECT_NEAR(static_cast<double>(Log2(Extended(static_cast<double>(x)))),
            std::log2(static_cast<double>(x)), 1e-15 * (1 + std::log2(static_cast<double>(x))));
    }
    for (const double y : {0.0, 0.25, 1.0, 10.5, 56.7}) {
        EXPECT_NEAR(static_cast<double>(Exp2(Extended(y))) / std::exp2(y), 1.0, 1e-15) << y;
    }
}

struct RefusalCase {
    const char* name;
    std::string script;
    const char* german;  // the first problem's line, in full
    const char* english; // and in English
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class BadScript : public ::testing::TestWithParam<RefusalCase> { };

// A bad script names the line and the field in both languages, once.
TEST_P(BadScript, NamesTheLineAndTheField)
{
    const RefusalCase& c = GetParam();
    const FilmText read = ReadFilmScript(c.script, Width, Height);
    ASSERT_EQ(read.problems.size(), 1U) << c.script;
    EXPECT_EQ(read.problems.front().german, c.german);
    EXPECT_EQ(read.problems.front().english, c.english);
    try {
        ParseFilmScript(c.script, Width, Height);
        ADD_FAILURE() << "not refused";
    } catch (const ViewLimit& refused) {
        EXPECT_EQ(refused.what(), std::string(c.english));
        EXPECT_EQ(refused.German(), c.german);
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, BadScript,
    ::testing::Values(
        RefusalCase{"NoTime", "0s zahl=1\n8 laenge=200", "Zeile 2: „8“: ist keine Zeit wie 8s oder 2.5s (bis 86400s)",
            "line 2: '8': is not a time such as 8s or 2.5s (up to 86400s)"},
        RefusalCase{"FieldNotANumber", "# a comment\n0s abstand=3\n\n5s laenge=lang",
            "Zeile 4: „laenge=lang“: ist keine ganze Zahl", "line 4: 'laenge=lang': is not a whole number"},
        RefusalCase{"TimeGoingBack", "2s abstand=3;1s abstand=4", "Zeile 2: „1s“: liegt vor der Zeit der Zeile davor",
            "line 2: '1s': lies before the time of the line above"},
        RefusalCase{"SpanBackwards", "0s..8s abstand=3;9s..8.5s abstand=4", "Zeile 2: „9s..8.5s“: endet vor seinem Beginn",
            "line 2: '9s..8.5s': ends before it begins"},
        RefusalCase{"BeyondADay", "0s;86400.001s abstand=4",
            "Zeile 2: „86400.001s“: ist keine Zeit wie 8s oder 2.5s (bis 86400s)",
            "line 2: '86400.001s': is not a time such as 8s or 2.5s (up to 86400s)"},
        RefusalCase{"RangeWithoutSpan", "0s start=1..41", "Zeile 1: „start=1..41“: ein Bereich A..B braucht zwei Zeiten wie 0s..8s",
            "line 1: 'start=1..41': a range A..B needs two times such as 0s..8s"},
        RefusalCase{"RangeOfAMarking", "0s..8s polynom=k..k%5E2",
            "Zeile 1: „polynom=k..k%5E2“: nur zahl, start, abstand und laenge laufen von A bis B",
            "line 1: 'polynom=k..k%5E2': only zahl, start, abstand and laenge run from A to B"},
        RefusalCase{"RangeWithoutEnd", "0s..8s laenge=100..", "Zeile 1: „laenge=100..“: dem Bereich fehlt sein Ende B",
            "line 1: 'laenge=100..': the range has no end B"},
        RefusalCase{"PictureAlone", "0s abstand=3&bild", "Zeile 1: „bild“: gehört nicht zu einem Film",
            "line 1: 'bild': is not part of a film"},
        // Refused once, on its own line, not again on the lines that keep the other fields.
        RefusalCase{"UnknownFieldNamedOnce", "0s farbe=rot\n1s abstand=3", "Zeile 1: „farbe=rot“: gehört nicht zur Adresse",
            "line 1: 'farbe=rot': is not a field of the address"},
        RefusalCase{"BadPolynomial", "0s polynom=k%5E3",
            "Zeile 1: „polynom=k%5E3“: Nur Quadrate sind erlaubt: der Exponent muss 2 sein (Zeichen 3)",
            "line 1: 'polynom=k%5E3': is not a polynomial of degree 2 at most in one variable (character 3)"},
        // The kept centre beyond what the new, shorter length reaches: named on the line that shortens it.
        RefusalCase{"KeptCentreBeyondTheNewLength", "0s spirale=sacks&laenge=2500&zahl=100000\n1s laenge=100",
            "Zeile 2: „zahl=100000“: so weit reicht die Spirale nicht",
            "line 2: 'zahl=100000': the spiral does not reach so far"},
        RefusalCase{"OnlyAComment", "# nothing but this", "Das Drehbuch nennt keine Zeit", "the script names no time"}),
    [](const auto& info) { return std::string(info.param.name); });

// A flight home on the Sacks spiral while its length shrinks: the centre,
// slow to leave the far place, lies beyond the shorter spiral a quarter of the
// way in; the frame is named with the keyframes' lines.
TEST(BadScript, AFrameBeyondTheShrinkingSpiralIsNamed)
{
    const FilmScript script
        = Read("0s spirale=sacks&laenge=2500&abstand=2&zahl=390000\n10s laenge=100&zahl=1");
    const std::optional<FilmProblem> problem = FrameProblem(script, 4);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->line, 2);
    EXPECT_TRUE(problem->german.starts_with("Zeilen 1 bis 2, Bild ")) << problem->german;
    EXPECT_TRUE(problem->english.starts_with("lines 1 to 2, frame ")) << problem->english;
}

} // namespace
} // namespace varnik
