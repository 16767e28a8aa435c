// The scene of a view: the picture of the fields exactly the redraw's, any part
// exactly the whole picture's pixels there, a moved view the same picture moved,
// the hexagonal lattice far out where the test places it, and the read-out's
// places and numbers.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "int128.h"
#include "picturecompare.h"
#include "primality.h"
#include "fieldsview.h"
#include "scene.h"
#include "scenepainter.h"

namespace varnik {
namespace {

using test::SamePicture;

View Make(LayoutId layout, std::int32_t Abstand, std::optional<std::int32_t> Laenge, int width, int height,
    Numbers numbers = {}, std::optional<Marking> marking = std::nullopt, std::uint64_t start = 1)
{
    View view;
    view.layout = layout;
    view.Abstand = Abstand;
    view.Laenge = Laenge;
    view.Width = width;
    view.Height = height;
    view.numbers = numbers;
    view.marking = marking;
    view.Start = start;
    return view;
}

TBitmap Crop(const TBitmap& whole, int left, int top, int width, int height)
{
    TBitmap part = test::WhiteBitmap(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            part.ScanLine(y)[x] = whole.Pixel(left + x, top + y);
        }
    }
    return part;
}

struct FieldsCase {
    const char* name;
    LayoutId layout;
    int Abstand;
    int Laenge;
    int width;
    int height;
    Numbers numbers;
    std::optional<Marking> marking;
};

class PictureOfTheFields : public ::testing::TestWithParam<FieldsCase> { };

// With its centre where the window puts it, from 1, a scene draws exactly what
// the redraw of the same values draws.
TEST_P(PictureOfTheFields, IsTheRedrawsPicture)
{
    const FieldsCase& c = GetParam();
    const TBitmap redrawn = test::FieldsPicture(std::to_string(c.Abstand), std::to_string(c.Laenge), c.layout, c.width,
        c.height, c.marking ? &*c.marking : nullptr, c.numbers);
    const Scene scene(Make(c.layout, c.Abstand, c.Laenge, c.width, c.height, c.numbers, c.marking));
    EXPECT_TRUE(SamePicture(scene.Draw(), redrawn, std::string("scene-") + c.name));
}

const Marking Euler = Marking::Polynomial({1, 1, 41});

INSTANTIATE_TEST_SUITE_P(Scenes, PictureOfTheFields,
    ::testing::Values(FieldsCase{"SquareStart", LayoutId::Square, 2, 360, 684, 643, {}, std::nullopt},
        FieldsCase{"ArchimedeanStart", LayoutId::Archimedean, 2, 360, 684, 643, {}, std::nullopt},
        FieldsCase{"ArchimedeanMarkedSmallOdd", LayoutId::Archimedean, 7, 990, 301, 257, {}, Euler},
        FieldsCase{"SquareLineTwins", LayoutId::Square, 3, 400, 257, 301, {NumberSetId::Twins},
            Marking::Line(41, LineDirection::Rising, Lattice::Square)},
        FieldsCase{"SacksOmega", LayoutId::Sacks, 4, 500, 301, 257, {NumberSetId::Omega}, std::nullopt},
        FieldsCase{"HexLine", LayoutId::Hexagonal, 3, 400, 301, 301, {},
            Marking::Line(7, LineDirection::Falling, Lattice::Hexagonal)},
        FieldsCase{"VogelRandom", LayoutId::Vogel, 5, 600, 211, 199, {NumberSetId::Random, 9}, Euler},
        FieldsCase{"TinyAsymmetric", LayoutId::Square, 2, 100, 6, 5, {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct PartsCase {
    const char* name;
    View view;
    std::uint64_t centre; // a number to go to first, 0 for none
};

class Parts : public ::testing::TestWithParam<PartsCase> { };

// Parts of any rectangle, also those cut by the picture's edge, are the whole
// picture's pixels there.
TEST_P(Parts, AreTheWholePicturesPixels)
{
    const PartsCase& c = GetParam();
    const View view = c.centre != 0 ? CentredOn(c.view, c.centre) : c.view;
    const Scene scene(view);
    const TBitmap whole = scene.Draw();
    std::mt19937 random(7);
    for (int i = 0; i < 12; ++i) {
        const int width = 1 + static_cast<int>(random() % static_cast<unsigned>(view.Width));
        const int height = 1 + static_cast<int>(random() % static_cast<unsigned>(view.Height));
        const int left = static_cast<int>(random() % static_cast<unsigned>(view.Width - width + 1));
        const int top = static_cast<int>(random() % static_cast<unsigned>(view.Height - height + 1));
        TBitmap part = test::WhiteBitmap(width, height);
        scene.DrawPart(left, top, part);
        ASSERT_TRUE(SamePicture(part, Crop(whole, left, top, width, height),
            std::string("part-") + c.name + "-" + std::to_string(i)));
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, Parts,
    ::testing::Values(PartsCase{"Square", Make(LayoutId::Square, 3, 400, 241, 199, {}, Euler), 0},
        PartsCase{"ArchimedeanMoved", Make(LayoutId::Archimedean, 4, 700, 241, 199, {}, Euler), 300},
        PartsCase{"SacksFrom41", Make(LayoutId::Sacks, 3, 300, 241, 199, {NumberSetId::Twins}, std::nullopt, 41), 0},
        PartsCase{"HexFromAFarStart", Make(LayoutId::Hexagonal, 3, 300, 241, 199, {}, Euler, 1'000'000'007), 0},
        PartsCase{"VogelOmega", Make(LayoutId::Vogel, 6, 400, 241, 199, {NumberSetId::Omega}), 120},
        PartsCase{"SquareWithoutEndFarOut",
            Make(LayoutId::Square, 2, std::nullopt, 241, 199, {NumberSetId::Twins},
                Marking::Line(7, LineDirection::Rising, Lattice::Hexagonal)),
            999'999'999'999'999'989},
        PartsCase{"SquareOmegaFarOut", Make(LayoutId::Square, 2, std::nullopt, 241, 199, {NumberSetId::Omega}),
            999'999'999'999'999'989},
        PartsCase{"HexWithoutEndFarOut",
            Make(LayoutId::Hexagonal, 3, std::nullopt, 241, 199, {},
                Marking::Line(999'999'999'999'000'000, LineDirection::Rising, Lattice::Hexagonal)),
            999'999'999'999'000'000}),
    [](const auto& info) { return std::string(info.param.name); });

class Painted : public ::testing::TestWithParam<PartsCase> { };

// The window's painter: after moves of every kind (strips across, down, both,
// farther than the picture) and a change of spacing, its picture is the fresh one.
TEST_P(Painted, IsTheFreshPictureAfterEveryMove)
{
    const PartsCase& c = GetParam();
    View view = c.centre != 0 ? CentredOn(c.view, c.centre) : c.view;
    ScenePainter painter;
    painter.Draw(view);
    const std::pair<int, int> moves[] = {{5, 3}, {-17, 0}, {0, -40}, {230, 11}, {-1, -1}, {400, 300}};
    for (const auto& [dx, dy] : moves) {
        view.CenterX += dx;
        view.CenterY += dy;
        ASSERT_TRUE(SamePicture(painter.Draw(view), Scene(view).Draw(),
            std::string("painted-") + c.name + "-" + std::to_string(dx) + "-" + std::to_string(dy)));
    }
    view.Abstand += 1;
    EXPECT_EQ(painter.Draw(view).Pixels(), Scene(view).Draw().Pixels());
    EXPECT_EQ(painter.DrawnPixels(), static_cast<long long>(view.Width) * view.Height);
}

INSTANTIATE_TEST_SUITE_P(Scenes, Painted,
    ::testing::Values(PartsCase{"ArchimedeanMarked", Make(LayoutId::Archimedean, 4, 700, 241, 199, {}, Euler), 300},
        PartsCase{"SquareMarkedFarOut", Make(LayoutId::Square, 2, std::nullopt, 241, 199, {}, Euler),
            999'999'999'999'999'989},
        PartsCase{"HexTwinsFarOut", Make(LayoutId::Hexagonal, 3, std::nullopt, 241, 199, {NumberSetId::Twins}),
            999'999'999'999'000'000},
        PartsCase{"VogelRandom", Make(LayoutId::Vogel, 3, 1500, 241, 199, {NumberSetId::Random, 5}), 500}),
    [](const auto& info) { return std::string(info.param.name); });

class Moved : public ::testing::TestWithParam<LayoutId> { };

// A view moved off the spiral's centre shows the same picture moved: the part
// of a larger picture, centred on the spiral, where its pixels fall.
TEST_P(Moved, IsTheLargerPictureMoved)
{
    const int width = 201;
    const int height = 157;
    const std::int64_t cx = 93;
    const std::int64_t cy = -61;
    View moved = Make(GetParam(), 3, 300, width, height, {NumberSetId::Primes}, Euler);
    moved.CenterX = cx;
    moved.CenterY = cy;
    const int largeWidth = width + 2 * 93 + 3;
    const int largeHeight = height + 2 * 61 + 3;
    const View large = Make(GetParam(), 3, 300, largeWidth, largeHeight, {NumberSetId::Primes}, Euler);
    // Pixel (x, y) of the moved view shows the spiral's pixel (x - width/2 + cx, ...),
    // which the larger picture shows at (that + largeWidth/2, ...).
    const int left = static_cast<int>(largeWidth / 2 - width / 2 + cx);
    const int top = static_cast<int>(largeHeight / 2 - height / 2 + cy);
    EXPECT_TRUE(SamePicture(Scene(moved).Draw(), Crop(Scene(large).Draw(), left, top, width, height),
        std::string("moved-") + std::string(InfoOf(GetParam()).name)));
}

INSTANTIATE_TEST_SUITE_P(Layouts, Moved,
    ::testing::Values(LayoutId::Square, LayoutId::Archimedean, LayoutId::Sacks, LayoutId::Hexagonal, LayoutId::Vogel),
    [](const auto& info) { return std::string(InfoOf(info.param).name); });

// The hexagonal spiral's numbering, worked out here: ring k starts one step up
// from its lowest right corner (k, -k) and runs counterclockwise, side by side.
std::uint64_t HexIndex(std::int64_t q, std::int64_t r)
{
    const std::int64_t k = std::max({std::llabs(q), std::llabs(r), std::llabs(q + r)});
    if (k == 0) {
        return 1;
    }
    const std::int64_t sides[6][2] = {{0, 1}, {-1, 1}, {-1, 0}, {0, -1}, {1, -1}, {1, 0}};
    std::int64_t cq = k; // the corner each side starts from
    std::int64_t cr = -k;
    for (int s = 0; s < 6; ++s) {
        // The step j along side s that would reach (q, r), from whichever coordinate moves.
        const std::int64_t j = sides[s][0] != 0 ? (q - cq) / sides[s][0] : (r - cr) / sides[s][1];
        if (j >= 1 && j <= k && cq + j * sides[s][0] == q && cr + j * sides[s][1] == r) {
            return static_cast<std::uint64_t>(3 * k * (k - 1) + 1 + s * k + j);
        }
        cq += k * sides[s][0];
        cr += k * sides[s][1];
    }
    return 0;
}

// The nearest integer to sqrt(3) m, worked out with integer square roots.
std::int64_t RoundSqrt3(std::int64_t m)
{
    const auto size = static_cast<UInt128>(m < 0 ? -m : m);
    const UInt128 twelve = 12 * size * size;
    // The n with (2n - 1)^2 < 12 m^2 < (2n + 1)^2.
    auto n = static_cast<std::int64_t>(std::sqrt(3.0) * static_cast<double>(size));
    const auto square = [](std::int64_t v) { return static_cast<UInt128>(v) * static_cast<UInt128>(v); };
    while (square(2 * n + 1) < twelve) {
        ++n;
    }
    while (n > 0 && square(2 * n - 1) > twelve) {
        --n;
    }
    return m < 0 ? -n : n;
}

// A view of the hexagonal spiral without end near 10^18: every lattice point
// well inside the picture has a disc exactly when its number, worked out here,
// is prime, and the line between two neighbours is silver.
TEST(HexagonalFarOut, DiscsWhereTheTestPlacesThem)
{
    const int width = 301;
    const int height = 211;
    const std::int32_t A = 3;
    const std::uint64_t start = 5;
    const std::uint64_t centre = 999'999'999'999'999'989;
    const View view = CentredOn(Make(LayoutId::Hexagonal, A, std::nullopt, width, height, {}, std::nullopt, start), centre);
    const TBitmap picture = Scene(view).Draw();
    // The centre's lattice point, by searching the ring its index lies on.
    const std::uint64_t index = centre - start + 1;
    std::int64_t q0 = 0;
    std::int64_t r0 = 0;
    const auto k = static_cast<std::int64_t>(std::sqrt(static_cast<double>(index) / 3.0)) + 1;
    bool found = false;
    for (std::int64_t ring = k - 2; ring <= k + 2 && !found; ++ring) {
        // The index lies on ring ring's side s at step j: search the sides' ends.
        const std::int64_t first = 3 * ring * (ring - 1) + 2;
        if (static_cast<std::int64_t>(index) < first || static_cast<std::int64_t>(index) > first + 6 * ring - 1) {
            continue;
        }
        const std::int64_t at = static_cast<std::int64_t>(index) - first; // 0 to 6 ring - 1
        const std::int64_t sides[6][2] = {{0, 1}, {-1, 1}, {-1, 0}, {0, -1}, {1, -1}, {1, 0}};
        q0 = ring;
        r0 = -ring;
        for (int s = 0; s < at / ring; ++s) {
            q0 += ring * sides[s][0];
            r0 += ring * sides[s][1];
        }
        q0 += (at % ring + 1) * sides[at / ring][0];
        r0 += (at % ring + 1) * sides[at / ring][1];
        found = true;
    }
    ASSERT_TRUE(found);
    ASSERT_EQ(HexIndex(q0, r0), index);
    int discs = 0;
    for (std::int64_t dq = -40; dq <= 40; ++dq) {
        for (std::int64_t dr = -30; dr <= 30; ++dr) {
            const std::int64_t x = width / 2 + A * (2 * dq + dr);
            const std::int64_t y = height / 2 - (RoundSqrt3(A * (r0 + dr)) - RoundSqrt3(A * r0));
            if (x < A + 1 || y < A + 1 || x >= width - A - 1 || y >= height - A - 1) {
                continue;
            }
            const std::uint64_t n = start - 1 + HexIndex(q0 + dq, r0 + dr);
            const bool prime = IsPrime64(n);
            ASSERT_EQ(picture.Pixel(static_cast<int>(x), static_cast<int>(y)), prime ? clBlue : clSilver) << n;
            discs += prime ? 1 : 0;
        }
    }
    EXPECT_GT(discs, 20);
}

// The read-out finds each number at its own place, on every layout, from any start.
TEST(ReadOut, FindsEachNumberAtItsPlace)
{
    for (const LayoutId layout : {LayoutId::Square, LayoutId::Archimedean, LayoutId::Sacks, LayoutId::Hexagonal,
             LayoutId::Vogel}) {
        const Scene scene(Make(layout, 9, 300, 301, 257, {}, std::nullopt, 1000));
        int found = 0;
        for (std::uint64_t n = 1002; n < 1400; n += 7) {
            const std::optional<Place> place = scene.PlaceOf(n);
            if (!place) {
                break; // past the last number the picture places
            }
            if (place->x < 0 || place->y < 0 || place->x >= 301 || place->y >= 257) {
                continue;
            }
            const std::optional<NumberAtPixel> at = scene.NumberAt(static_cast<int>(place->x), static_cast<int>(place->y));
            ASSERT_TRUE(at) << InfoOf(layout).name << " " << n;
            EXPECT_EQ(static_cast<std::uint64_t>(at->Number), n) << InfoOf(layout).name;
            ++found;
        }
        EXPECT_GT(found, 10) << InfoOf(layout).name;
    }
    const Scene twins(Make(LayoutId::Square, 2, 360, 301, 257, {NumberSetId::Twins}));
    const std::optional<NumberAtPixel> at = twins.NumberAt(150, 128 - 4); // 2, one grid step above 1
    ASSERT_TRUE(at);
    EXPECT_EQ(twins.Describe(*at), "2 – Primzahl");
    EXPECT_EQ(twins.Describe({5, 1, {}}), "5 – Primzahl\nPrimzahlzwilling");
}

// The marking's summary: Euler's values from 41, counted and tested here.
TEST(ReadOut, SummarisesTheMarking)
{
    const View view = Make(LayoutId::Square, 3, std::nullopt, 241, 199, {}, Euler, 41);
    const MarkingSummary summary = Scene(view).Summarise();
    std::int64_t count = 0;
    std::int64_t primes = 0;
    for (std::int64_t k = 0; k < 200; ++k) {
        const std::uint64_t n = static_cast<std::uint64_t>(k * k + k + 41);
        const std::optional<Place> place = Scene(view).PlaceOf(n);
        if (place && place->x + 3 >= 0 && place->x - 3 < 241 && place->y + 3 >= 0 && place->y - 3 < 199) {
            ++count;
            primes += IsPrime64(n) ? 1 : 0;
        }
    }
    EXPECT_EQ(summary.count, count);
    EXPECT_EQ(summary.primes, primes);
    EXPECT_EQ(summary.expected.rfind("erwartet ", 0), 0U);
}

// Near the start the estimate C / ln n of one value passes 1, which no probability
// can: Euler's values from 41 at Abstand 20 that the picture shows lie among 41 to
// 461 (k = 0 to 20), all prime and all below e^C = e^6.64 = 765, so each counts 1
// and as many are expected as are marked (the sum of C / ln n gave 28.9 for 21).
TEST(ReadOut, ExpectsNoMoreThanTheMarkedNumbers)
{
    const MarkingSummary summary = Scene(Make(LayoutId::Square, 20, std::nullopt, 684, 643, {}, Euler, 41)).Summarise();
    EXPECT_GE(summary.count, 15);
    EXPECT_LE(summary.count, 21);
    EXPECT_EQ(summary.primes, summary.count);
    EXPECT_EQ(summary.expected, "erwartet " + std::to_string(summary.count) + ",0 (Hardy–Littlewood, C = 6,64)");
}

} // namespace
} // namespace varnik
