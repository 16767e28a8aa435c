// The straightforward Archimedean spiral: every angle in extended precision, the
// whole curve up to PhiMax and every number up to MaxNumber, visible or not.
//
// Extended precision here is the hardware's own: x87's long double, whose every
// sum, product, quotient and square root is rounded to 64 bits as the picture
// is defined, and MPFR's sine and cosine rounded to 64 bits, correctly as the
// picture asks (the C library's sinl and cosl come close but need not). So the
// drawing owes nothing to the program's own extended arithmetic and is an
// independent check of it; it runs only where long double is x87's.
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "archimedeanspiral.h"
#include "plaindrawing.h"

namespace varnik::reference {

static_assert(std::numeric_limits<long double>::digits == 64, "the reference drawing needs x87's long double");

namespace {

struct SinCos {
    long double sin;
    long double cos;
};

// sin and cos of Phi rounded to 64 bits, to nearest, ties to even.
SinCos PlainSinCos(double Phi)
{
    struct Numbers {
        mpfr_t x;
        mpfr_t sin;
        mpfr_t cos;
        Numbers()
        {
            mpfr_init2(x, 53);
            mpfr_init2(sin, 64);
            mpfr_init2(cos, 64);
        }
        ~Numbers() { mpfr_clears(x, sin, cos, static_cast<mpfr_ptr>(nullptr)); }
    };
    thread_local Numbers n;
    mpfr_set_d(n.x, Phi, MPFR_RNDN);
    mpfr_sin_cos(n.sin, n.cos, n.x, MPFR_RNDN);
    return {mpfr_get_ld(n.sin, MPFR_RNDN), mpfr_get_ld(n.cos, MPFR_RNDN)}; // exact: 64 bits either way
}

} // namespace

double PlainNextNumberAngle(double Phi)
{
    return static_cast<double>(Phi + 0.3L / std::sqrt(static_cast<long double>(Phi)));
}

TPoint PlainAnglePixel(double Phi, std::int32_t Abstand, std::int32_t CenterX, std::int32_t CenterY)
{
    const long double angle = Phi;
    const long double radius = static_cast<long double>(Abstand) / 2 * angle;
    const SinCos trig = PlainSinCos(Phi);
    return {static_cast<std::int32_t>(std::nearbyint(trig.cos * radius + CenterX)),
        static_cast<std::int32_t>(std::nearbyint(CenterY - trig.sin * radius))};
}

void PlainDrawArchimedeanSpiral(PlainRedrawState& state)
{
    TCanvas& canvas = state.Buffer.Canvas;

    double PhiMax = 0.3;
    for (std::int64_t i = 2; i <= state.MaxNumber; ++i) {
        PhiMax = PlainNextNumberAngle(PhiMax);
    }

    canvas.MoveTo(state.CenterX, state.CenterY);
    canvas.Pen.Style = psSolid;
    for (double Phi = 0; Phi <= PhiMax; Phi = static_cast<double>(Phi + 0.1L)) {
        const TPoint p = PlainAnglePixel(Phi, state.Abstand, state.CenterX, state.CenterY);
        canvas.LineTo(p.x, p.y);
    }

    canvas.Pen.Style = psClear;
    const std::int32_t DotRadius = std::min(state.Abstand, 8);
    double Phi = 0.3;
    for (std::int64_t i = 2; i <= state.MaxNumber; ++i) {
        // The pixel of a number that is not prime is never used: skipping it keeps
        // the picture and halves the time the tests spend here.
        if (state.IsPrime[i]) {
            const TPoint p = PlainAnglePixel(Phi, state.Abstand, state.CenterX, state.CenterY);
            canvas.Ellipse(p.x - DotRadius, p.y - DotRadius, p.x + DotRadius + 1, p.y + DotRadius + 1);
        }
        Phi = PlainNextNumberAngle(Phi);
    }
}

} // namespace varnik::reference
