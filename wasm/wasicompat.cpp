// The exponential integral for the WebAssembly build, whose C++ library lacks it.
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace std {

// Ei(x) to double precision: for x < 0 as -E1(-x), E1 by its power series near 0
// and by its continued fraction (Lentz's method) from 1 on; for x > 0 by the
// power series, which converges for every x and is used here only for moderate x.
double expint(double x)
{
    constexpr double epsilon = std::numeric_limits<double>::epsilon();
    if (x == 0) {
        return -std::numeric_limits<double>::infinity();
    }
    if (x > 0 || x >= -1) {
        // Ei(x) = gamma + ln|x| + sum x^k / (k k!)
        double sum = 0;
        double term = 1;
        for (int k = 1; k < 500; ++k) {
            term *= x / k;
            const double add = term / k;
            sum += add;
            if (std::fabs(add) <= epsilon * std::fabs(sum)) {
                break;
            }
        }
        return std::numbers::egamma + std::log(std::fabs(x)) + sum;
    }
    // E1(y) = e^-y / (y + 1 - 1^2 / (y + 3 - 2^2 / (y + 5 - ...)))
    const double y = -x;
    constexpr double tiny = 1e-300;
    double b = y + 1;
    double c = 1 / tiny;
    double d = 1 / b;
    double h = d;
    for (int i = 1; i < 1000; ++i) {
        const double an = -static_cast<double>(i) * i;
        b += 2;
        d = 1 / (an * d + b);
        c = b + an / c;
        const double delta = c * d;
        h *= delta;
        if (std::fabs(delta - 1) <= epsilon) {
            break;
        }
    }
    return -h * std::exp(-y);
}

} // namespace std

// Debian builds the compiler's runtime for WebAssembly with the stack protector
// on (its 128-bit division checks its frame); the C library for WASI has no
// guard to check against.
extern "C" {
std::uintptr_t __stack_chk_guard = 0x5ca1ab1eu;
[[noreturn]] void __stack_chk_fail() { __builtin_trap(); }
}
