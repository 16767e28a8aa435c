// The hexagonal spiral.
#include "hexlayout.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "intdiv.h"

namespace varnik {

namespace {

constexpr double Sqrt3 = 1.73205080756887729353;

// The corners of ring k counterclockwise from the right, C_j = k Corner[j], and
// the direction of the side from C_j to C_(j+1).
constexpr std::array<HexPoint, 6> Corner = {{{1, 0}, {0, 1}, {-1, 1}, {-1, 0}, {0, -1}, {1, -1}}};
constexpr std::array<HexPoint, 6> Side = {{{-1, 1}, {-1, 0}, {0, -1}, {1, -1}, {1, 0}, {0, 1}}};

std::int64_t FloorMod(std::int64_t a, std::int64_t m) { return ((a % m) + m) % m; }

// The first number of ring k (k >= 1).
std::int64_t RingStart(std::int64_t k) { return 3 * k * (k - 1) + 2; }

} // namespace

std::int64_t HexRing(HexPoint p) { return std::max({std::abs(p.q), std::abs(p.r), std::abs(p.q + p.r)}); }

HexPoint HexPointOf(std::int64_t number)
{
    if (number <= 1) {
        return {0, 0};
    }
    // The ring: the largest k with RingStart(k) <= number, from the root and then exactly.
    auto k = static_cast<std::int64_t>(std::sqrt(static_cast<double>(number - 1) / 3.0));
    k = std::max<std::int64_t>(k, 1);
    while (RingStart(k + 1) <= number) {
        ++k;
    }
    while (RingStart(k) > number) {
        --k;
    }
    // Position i' counted from corner C_0: the ring starts at C_5 + one step, which is 5k + 1.
    const std::int64_t i = (number - RingStart(k) + 5 * k + 1) % (6 * k);
    const std::size_t side = static_cast<std::size_t>(i / k);
    const std::int64_t s = i % k;
    return {k * Corner[side].q + s * Side[side].q, k * Corner[side].r + s * Side[side].r};
}

std::int64_t HexNumberAt(HexPoint p)
{
    const std::int64_t k = HexRing(p);
    if (k == 0) {
        return 1;
    }
    // The side holding p, and its steps from that side's corner.
    std::int64_t i = 0;
    if (p.q + p.r == k && p.q > 0) {
        i = p.r; // side 0: (k - s, s)
    } else if (p.r == k && p.q <= 0) {
        i = k - p.q; // side 1: (-s, k)
    } else if (p.q == -k && p.r > 0) {
        i = 2 * k + (k - p.r); // side 2: (-k, k - s)
    } else if (p.q + p.r == -k && p.r <= 0) {
        i = 3 * k - p.r; // side 3: (-k + s, -s)
    } else if (p.r == -k && p.q >= 0) {
        i = 4 * k + p.q; // side 4: (s, -k)
    } else {
        i = 5 * k + (p.r + k); // side 5: (k, -k + s)
    }
    return RingStart(k) + FloorMod(i - 5 * k - 1, 6 * k);
}

HexPath::HexPath(std::int32_t Abstand, std::int32_t Laenge, std::int32_t CenterX, std::int32_t CenterY)
    : Abstand_(Abstand), CenterX_(CenterX), CenterY_(CenterY), rings_(Laenge / (2 * std::int64_t{Abstand})),
      LastNumber_(3 * rings_ * (rings_ + 1) + 1)
{
}

TPoint HexPath::LatticePixel(HexPoint p) const
{
    return {static_cast<std::int32_t>(CenterX_ + std::int64_t{Abstand_} * (2 * p.q + p.r)),
        PixelCoordinate(CenterY_ - Sqrt3 * Abstand_ * static_cast<double>(p.r))};
}

void HexPath::ForEachNumberNear(
    const PixelBox& box, std::int64_t margin, const std::function<void(std::int64_t, std::int64_t)>& visit)
{
    const double rowStep = Sqrt3 * Abstand_;
    const std::int64_t K = rings_;
    const auto firstRow = std::max(-K, static_cast<std::int64_t>(std::floor((CenterY_ - box.bottom - margin - 1) / rowStep)));
    const auto lastRow = std::min(K, static_cast<std::int64_t>(std::ceil((CenterY_ - box.top + margin + 1) / rowStep)));
    const std::int64_t A = Abstand_;
    std::vector<std::int64_t> numbers;
    for (std::int64_t r = firstRow; r <= lastRow; ++r) {
        // x = CenterX + A (2q + r) within the box's columns and margin, and within ring K.
        const std::int64_t firstQ = std::max({-K, -K - r, CeilDiv<std::int64_t>(CeilDiv<std::int64_t>(box.left - margin - CenterX_, A) - r, 2)});
        const std::int64_t lastQ = std::min({K, K - r, FloorDiv<std::int64_t>(FloorDiv<std::int64_t>(box.right + margin - CenterX_, A) - r, 2)});
        for (std::int64_t q = firstQ; q <= lastQ; ++q) {
            numbers.push_back(HexNumberAt({q, r}));
        }
    }
    VisitRuns(numbers, visit);
}

std::int64_t HexPath::LastNumberNear(const PixelBox& box)
{
    const double reach = FarthestFrom(box, CenterX_, CenterY_);
    // A point of ring k lies at least sqrt(3) k Abstand from the centre.
    const double ring = std::floor(reach / (Sqrt3 * Abstand_)) + 1;
    const double bound = 3 * ring * (ring + 1) + 1;
    return bound >= static_cast<double>(LastNumber_) ? LastNumber_ : static_cast<std::int64_t>(bound);
}

std::vector<std::int64_t> HexPath::LineNumbers(std::int64_t number, HexPoint step) const
{
    std::vector<std::int64_t> numbers;
    const HexPoint through = HexPointOf(number);
    const std::int64_t span = 2 * rings_ + 1; // no line crosses more of the picture
    for (std::int64_t t = -span; t <= span; ++t) {
        const HexPoint p{through.q + t * step.q, through.r + t * step.r};
        if (HexRing(p) <= rings_) {
            numbers.push_back(HexNumberAt(p));
        }
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

} // namespace varnik
