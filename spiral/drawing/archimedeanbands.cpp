// The Archimedean spiral drawn band by band from the chains of angles kept for
// the whole picture.
#include "archimedeanbands.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "archimedeanspiral.h"
#include "marking.h"

namespace varnik {

namespace {

// How far the farthest pixel of columns left to left + width - 1 and of rows
// rowsAboveOrBelow from the centre's lies from the centre at column centerX.
double Corner(std::int64_t centerX, std::int64_t left, int width, double rowsAboveOrBelow)
{
    return std::hypot(
        static_cast<double>(std::max(std::llabs(left - centerX), std::llabs(left + width - 1 - centerX))),
        rowsAboveOrBelow);
}

struct Arc {
    double from;
    double to;
};

// The angles at which a place of the spiral can lie within [low, high] pixels
// above the centre, as arcs, widened by margin: per turn, where the radius runs
// from r0 to r1, sin(angle) must lie between the ends of low / r and high / r.
std::vector<Arc> ArcsWithin(double half, double low, double high, double lastAngle, double margin)
{
    constexpr double pi = std::numbers::pi;
    std::vector<Arc> arcs;
    for (std::int64_t k = 0;; ++k) {
        // The turn from 2 pi k - pi/2 to 2 pi k + 3 pi/2: sin rises, then falls.
        const double base = 2 * pi * static_cast<double>(k);
        if (base - pi / 2 > lastAngle) {
            break;
        }
        const double r0 = half * std::max(0.0, base - pi / 2);
        const double r1 = half * (base + 3 * pi / 2);
        if (r0 < 1) {
            arcs.push_back({base - pi / 2 - margin, base + 3 * pi / 2 + margin}); // near the centre: all of it
            continue;
        }
        const double s1 = std::min(low / r0, low / r1);
        const double s2 = std::max(high / r0, high / r1);
        if (s1 > 1 || s2 < -1) {
            continue;
        }
        const double a1 = std::asin(std::max(s1, -1.0));
        const double a2 = std::asin(std::min(s2, 1.0));
        arcs.push_back({base + a1 - margin, base + a2 + margin});
        arcs.push_back({base + pi - a2 - margin, base + pi - a1 + margin});
    }
    std::sort(arcs.begin(), arcs.end(), [](const Arc& a, const Arc& b) { return a.from < b.from; });
    std::vector<Arc> merged;
    for (const Arc& arc : arcs) {
        if (!merged.empty() && arc.from <= merged.back().to) {
            merged.back().to = std::max(merged.back().to, arc.to);
        } else {
            merged.push_back(arc);
        }
    }
    return merged;
}

} // namespace

ArchimedeanChains WalkArchimedeanChains(
    std::int32_t Abstand, std::int32_t MaxNumber, int pictureWidth, int pictureHeight)
{
    return WalkArchimedeanChains(Abstand, MaxNumber, pictureWidth, pictureHeight, pictureWidth / 2, pictureHeight / 2);
}

ArchimedeanChains WalkArchimedeanChains(std::int32_t Abstand, std::int32_t MaxNumber, int pictureWidth,
    int pictureHeight, std::int64_t centerX, std::int64_t centerY)
{
    const double lastAngle = LastVisibleAngle(Abstand,
        Corner(centerX, 0, pictureWidth,
            static_cast<double>(std::max(std::llabs(centerY), std::llabs(pictureHeight - 1 - centerY)))));
    ArchimedeanChains chains;
    chains.PhiMax = std::numeric_limits<double>::infinity();
    double Phi = FirstNumberAngle;
    for (std::int64_t i = 2;; ++i) {
        chains.LastNumber = i - 1;
        if (i > MaxNumber) {
            chains.PhiMax = Phi;
            break;
        }
        if (Phi > lastAngle) {
            break;
        }
        if ((i - 2) % ArchimedeanChains::Interval == 0) {
            chains.NumberCheckpoints.push_back(Phi);
        }
        Phi = NextNumberAngle(Phi);
    }
    for (double angle = 0; angle <= chains.PhiMax && angle <= lastAngle + 0.2; angle = NextCurveAngle(angle)) {
        chains.CurveAngles.push_back(angle);
    }
    return chains;
}

void DrawArchimedeanBand(const PictureState& state, Band& band)
{
    const ArchimedeanChains& chains = *state.Chains;
    TCanvas& canvas = band.Buffer.Canvas;
    const std::int32_t DotRadius = DotRadiusFor(state.Abstand);
    const double half = state.Abstand * 0.5;
    const auto pixelOf = [&](double Phi) { return BufferPixel(state, band, Phi); };
    // The band's rows as pixels above the centre, and how far it can see.
    const double highest = static_cast<double>(state.CenterY) - band.Top;
    const double lowest = highest - (band.Buffer.Height() - 1);
    const double corner
        = Corner(state.CenterX, band.Left, band.Buffer.Width(), std::max(std::fabs(highest), std::fabs(lowest)));
    const double lastAngle = LastVisibleAngle(state.Abstand, corner);
    // A place within a disc and its rounding of the band; a curve line may join
    // points up to one step (0.1 radian) beyond. The numbers' arcs are widened
    // only against rounding: far out a radian holds thousands of numbers.
    const double reach = DotRadius + 2;
    const std::vector<Arc> arcs = ArcsWithin(half, lowest - reach, highest + reach, lastAngle, 0.12);
    const std::vector<Arc> numberArcs = ArcsWithin(half, lowest - reach, highest + reach, lastAngle, 1e-6);

    // The silver curve: every line whose ends' rows enclose a row of the band.
    canvas.Pen.Style = psSolid;
    const std::vector<double>& curve = chains.CurveAngles;
    std::size_t drawnUpTo = 0; // lines to points before this are drawn
    for (const Arc& arc : arcs) {
        auto m = static_cast<std::size_t>(std::lower_bound(curve.begin(), curve.end(), arc.from) - curve.begin());
        m = std::max<std::size_t>({m, 1, drawnUpTo});
        for (; m < curve.size() && curve[m - 1] <= arc.to; ++m) {
            const TPoint from = pixelOf(curve[m - 1]);
            const TPoint to = pixelOf(curve[m]);
            if (std::max(from.y, to.y) >= 0 && std::min(from.y, to.y) < band.Buffer.Height()
                && std::max(from.x, to.x) >= 0 && std::min(from.x, to.x) < band.Buffer.Width()) {
                canvas.MoveTo(from.x, from.y);
                canvas.LineTo(to.x, to.y);
            }
        }
        drawnUpTo = m;
    }

    // The discs and marks of the numbers in the arcs, each walk from the last
    // checkpoint before its arc.
    const std::vector<std::int64_t>& marked = MarkedOf(state);
    std::vector<double> primeAngles;
    std::vector<TColor> discColours; // of another set than the primes, in the order of the angles
    const NumberClasses* const classes = state.Classes.get(); // read once: the loop below is the hot one
    std::vector<MarkAngle> markAngles;
    const std::vector<double>& checkpoints = chains.NumberCheckpoints;
    std::int64_t walkedUpTo = 1; // numbers up to this are done
    for (const Arc& arc : numberArcs) {
        if (arc.to < FirstNumberAngle || arc.from > lastAngle || checkpoints.empty()) {
            continue;
        }
        const auto after = std::upper_bound(checkpoints.begin(), checkpoints.end(), arc.from);
        const std::size_t j
            = after == checkpoints.begin() ? 0 : static_cast<std::size_t>(after - checkpoints.begin()) - 1;
        std::int64_t i = 2 + ArchimedeanChains::Interval * static_cast<std::int64_t>(j);
        double Phi = checkpoints[j];
        const double to = std::min(arc.to, lastAngle); // nothing beyond can be seen, nor is in the table
        for (; i <= state.MaxNumber && Phi <= to; ++i, Phi = NextNumberAngle(Phi)) {
            if (Phi < arc.from || i <= walkedUpTo) {
                continue;
            }
            const TColor colour = classes != nullptr ? classes->ColourOf(i) : 0;
            const bool prime = classes != nullptr ? colour != 0 : IsPrimeNumber(state, i);
            if (prime) {
                primeAngles.push_back(Phi);
                if (classes != nullptr) {
                    discColours.push_back(colour);
                }
            }
            if (std::binary_search(marked.begin(), marked.end(), i)) {
                markAngles.push_back({Phi, prime});
            }
        }
        walkedUpTo = std::max(walkedUpTo, i - 1);
    }
    DrawDiscsAndMarks(state, band, primeAngles, discColours, markAngles);
}

} // namespace varnik
