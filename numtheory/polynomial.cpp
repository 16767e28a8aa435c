// Quadratic polynomials a*k^2 + b*k + c: reading them from text, writing them
// back, and which of their values lie in a range.
#include "polynomial.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace varnik {

std::string PolynomialProblem::Message() const { return what + " (Zeichen " + std::to_string(position) + ")"; }

PolynomialError::PolynomialError(const std::string& what, std::size_t position)
    : std::invalid_argument(PolynomialProblem{what, position}.Message()), position_(position)
{
}

namespace {

// A cursor over UTF-8 text that counts characters for the messages.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) { }

    void SkipSpaces()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) {
            Advance(1);
        }
    }
    bool AtEnd() const { return at_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
    bool LooksAt(std::string_view token) const { return text_.substr(at_).starts_with(token); }
    bool Take(std::string_view token)
    {
        if (LooksAt(token)) {
            Advance(token.size());
            return true;
        }
        return false;
    }
    void Advance(std::size_t bytes)
    {
        for (std::size_t i = 0; i < bytes; ++i) {
            if ((static_cast<unsigned char>(text_[at_ + i]) & 0xC0) != 0x80) {
                ++position_;
            }
        }
        at_ += bytes;
    }
    std::size_t Position() const { return position_ + 1; } // of the next character
    std::size_t Offset() const { return at_; }             // in bytes
    // The next character, whole, for a message.
    std::string Character() const
    {
        std::size_t length = 1;
        while (at_ + length < text_.size() && (static_cast<unsigned char>(text_[at_ + length]) & 0xC0) == 0x80) {
            ++length;
        }
        return std::string(text_.substr(at_, length));
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t position_ = 0;
};

// A minus as typed on a keyboard or as the typeset one, U+2212, which texts write.
constexpr std::string_view TypesetMinus = "\u2212";
bool AtSign(const Reader& in) { return in.Peek() == '+' || in.Peek() == '-' || in.LooksAt(TypesetMinus); }

bool IsLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Digits as a magnitude up to 2^63 (the size of the most negative 64-bit number);
// nothing, with the problem, for a larger one.
std::optional<UInt128> ReadMagnitude(Reader& in, PolynomialProblem& problem)
{
    const std::size_t start = in.Position();
    UInt128 value = 0;
    while (IsDigit(in.Peek())) {
        value = value * 10 + static_cast<unsigned>(in.Peek() - '0');
        if (value > (UInt128{1} << 63)) {
            problem = {"Die Zahl ist zu groß für 64 Bit", start};
            return std::nullopt;
        }
        in.Advance(1);
    }
    return value;
}

} // namespace

Quadratic ParsePolynomial(std::string_view text)
{
    PolynomialProblem problem;
    const std::optional<Quadratic> polynomial = ReadPolynomial(text, problem);
    if (!polynomial) {
        throw PolynomialError(problem.what, problem.position);
    }
    return *polynomial;
}

std::optional<Quadratic> ReadPolynomial(std::string_view text, PolynomialProblem& problem)
{
    Reader in(text);
    // Every refusal says what is wrong at the next character and reads no further.
    const auto Refuse = [&problem](const Reader& at, const std::string& what) {
        problem = {what, at.Position()};
        return std::nullopt;
    };
    Int128 sums[3] = {0, 0, 0}; // of k^0, k^1, k^2
    std::optional<char> variable;
    in.SkipSpaces();
    if (in.AtEnd()) {
        return Refuse(in, "Das Polynom ist leer");
    }
    bool first = true;
    while (!in.AtEnd()) {
        // The sign: optional before the first term, required between terms.
        int sign = 1;
        if (in.Take("+")) {
        } else if (in.Take("-") || in.Take(TypesetMinus)) {
            sign = -1;
        } else if (!first) {
            return Refuse(in, "Hier wird „+“ oder „-“ erwartet, nicht „" + in.Character() + "“");
        }
        in.SkipSpaces();
        if (in.AtEnd() || AtSign(in)) {
            return Refuse(in, sign < 0 ? "Nach „-“ fehlt ein Glied" : "Nach „+“ fehlt ein Glied");
        }
        first = false;

        // [digits] [*] [letter [^2 | ²]]
        const std::size_t termStart = in.Position();
        bool hasNumber = false;
        UInt128 magnitude = 1;
        if (IsDigit(in.Peek())) {
            const std::size_t digitsStart = in.Offset();
            const std::optional<UInt128> read = ReadMagnitude(in, problem);
            if (!read) {
                return std::nullopt;
            }
            magnitude = *read;
            hasNumber = true;
            const std::size_t digitsEnd = in.Offset();
            in.SkipSpaces();
            if (in.Offset() != digitsEnd && IsLetter(in.Peek())) {
                // "41 k" may be two polynomials run together ("k^2+k+41 k^2+k+41"): a
                // coefficient stands right before its variable or is joined by '*'.
                return Refuse(in,
                    "Zwischen „" + std::string(text.substr(digitsStart, digitsEnd - digitsStart)) + "“ und „"
                        + in.Character() + "“ fehlt „*“, „+“ oder „-“");
            }
            if (in.Take("*")) {
                in.SkipSpaces();
                if (!IsLetter(in.Peek())) {
                    return Refuse(in, "Nach „*“ fehlt die Variable");
                }
            }
        }
        int power = 0;
        if (IsLetter(in.Peek())) {
            const char letter = in.Peek();
            if (variable && *variable != letter) {
                return Refuse(in,
                    std::string("Nur eine Variable ist erlaubt, hier steht „") + letter + "“ neben „" + *variable
                        + "“");
            }
            variable = letter;
            in.Advance(1);
            power = 1;
            in.SkipSpaces();
            if (in.Take("²")) {
                power = 2;
            } else if (in.Take("^")) {
                in.SkipSpaces();
                if (in.Take("2") && !IsDigit(in.Peek())) {
                    power = 2;
                } else {
                    return Refuse(in, "Nur Quadrate sind erlaubt: der Exponent muss 2 sein");
                }
            } else if (in.Peek() == '*' || IsLetter(in.Peek())) {
                return Refuse(in, "Nur Polynome bis zum Grad 2 in einer Variablen sind erlaubt");
            } else if (in.LooksAt("³")) {
                return Refuse(in, "Nur Polynome bis zum Grad 2 sind erlaubt");
            }
        } else if (!hasNumber) {
            return Refuse(in, "Hier wird eine Zahl oder die Variable erwartet, nicht „" + in.Character() + "“");
        }
        in.SkipSpaces();
        if (!in.AtEnd() && !AtSign(in)) {
            return Refuse(in, "Hier wird „+“ oder „-“ erwartet, nicht „" + in.Character() + "“");
        }
        const Int128 term = sign * static_cast<Int128>(magnitude);
        sums[power] += term;
        constexpr Int128 lowest = std::numeric_limits<std::int64_t>::min();
        constexpr Int128 highest = std::numeric_limits<std::int64_t>::max();
        if (sums[power] < lowest || sums[power] > highest) {
            problem = {"Der Koeffizient ist zu groß für 64 Bit", termStart};
            return std::nullopt;
        }
    }
    return Quadratic{
        static_cast<std::int64_t>(sums[2]), static_cast<std::int64_t>(sums[1]), static_cast<std::int64_t>(sums[0])};
}

namespace {

// The polynomial's terms joined by signs: minus and plus with spaces around them
// or without, the square as "²" or "^2".
std::string PolynomialText(const Quadratic& p, bool compact)
{
    std::string text;
    const auto term = [&](std::int64_t coefficient, const char* power) {
        if (coefficient == 0) {
            return;
        }
        const bool negative = coefficient < 0;
        const unsigned long long size = negative ? 0ULL - static_cast<unsigned long long>(coefficient)
                                                 : static_cast<unsigned long long>(coefficient);
        if (compact) {
            text += negative ? "-" : (text.empty() ? "" : "+");
        } else {
            text += text.empty() ? (negative ? "-" : "") : (negative ? " - " : " + ");
        }
        if (size != 1 || *power == '\0') {
            text += std::to_string(size);
        }
        text += power;
    };
    term(p.a, compact ? "k^2" : "k²");
    term(p.b, "k");
    term(p.c, "");
    return text.empty() ? "0" : text;
}

} // namespace

std::string FormatPolynomial(const Quadratic& p) { return PolynomialText(p, false); }

std::string CompactPolynomial(const Quadratic& p) { return PolynomialText(p, true); }

namespace {

constexpr Int128 Saturation = Int128{1} << 100;

Int128 Saturate(Int128 v) { return std::clamp(v, -Saturation, Saturation); }

} // namespace

Int128 Evaluate(const Quadratic& p, std::int64_t k)
{
    // Horner's rule, (a k + b) k + c, saturating: once a partial result is beyond
    // 2^100 in size, multiplying by k >= 1 and adding a 64-bit number keeps it there.
    const Int128 kk = k;
    Int128 v = Saturate(Int128{p.a} * kk + p.b); // both products fit: 2^63 * 2^63
    if (v == Saturation || v == -Saturation) {
        return k == 0 ? p.c : v;
    }
    Int128 product = 0;
    if (__builtin_mul_overflow(v, kk, &product)) {
        return v > 0 ? Saturation : -Saturation;
    }
    return Saturate(product + p.c);
}

std::optional<std::int64_t> IndexOf(const Quadratic& p, std::int64_t value)
{
    // The real solutions of a k^2 + b k + (c - value) = 0, in extended precision;
    // the integers next to them are checked exactly.
    std::vector<long double> roots;
    const long double a = p.a;
    const long double b = p.b;
    const long double c = static_cast<long double>(p.c) - value;
    if (p.a == 0) {
        if (p.b == 0) {
            return p.c == value ? std::optional<std::int64_t>(0) : std::nullopt;
        }
        roots.push_back(-c / b);
    } else {
        const long double discriminant = b * b - 4 * a * c;
        if (discriminant < 0) {
            return std::nullopt;
        }
        const long double root = std::sqrt(discriminant);
        roots.push_back((-b - root) / (2 * a));
        roots.push_back((-b + root) / (2 * a));
    }
    std::optional<std::int64_t> first;
    for (const long double r : roots) {
        if (r < -2 || r > static_cast<long double>(std::int64_t{1} << 62)) {
            continue;
        }
        const auto near = static_cast<std::int64_t>(std::floor(r));
        for (std::int64_t k = std::max<std::int64_t>(0, near - 2); k <= near + 2; ++k) {
            if (Evaluate(p, k) == value && (!first || k < *first)) {
                first = k;
            }
        }
    }
    return first;
}

std::vector<std::int64_t> ValuesBetween(const Quadratic& p, std::int64_t low, std::int64_t high)
{
    std::vector<std::int64_t> values;
    if (low > high) {
        return values;
    }
    // The k >= 0 fall into at most two stretches on which p is monotone: before
    // and after the integer turning point m of a parabola (none for a line).
    // Within each, the k whose values lie in the range form one run, found by
    // binary search.
    constexpr std::int64_t Far = std::int64_t{1} << 62; // beyond every k with a value in range, once monotone
    std::int64_t m = 0;
    if (p.a != 0) {
        // The first k >= 0 from which on the steps p(k+1) - p(k) = a(2k + 1) + b keep the sign of a.
        const Int128 need = -(Int128{p.b} + p.a); // 2ak >= need (a > 0) or 2ak <= need (a < 0)
        const Int128 twoA = 2 * Int128{p.a};
        Int128 k = need / twoA;
        while (k > 0 && (twoA > 0 ? twoA * (k - 1) >= need : twoA * (k - 1) <= need)) {
            --k;
        }
        while (twoA > 0 ? twoA * k < need : twoA * k > need) {
            ++k;
        }
        m = static_cast<std::int64_t>(std::clamp<Int128>(k, 0, Far));
    }
    const auto collect = [&](std::int64_t from, std::int64_t to, bool increasing) {
        // The first k in [from, to] with p(k) >= low (increasing) or <= high (decreasing).
        const auto firstReaching = [&](bool pastHigh) {
            std::int64_t lo = from;
            std::int64_t hi = to + 1;
            while (lo < hi) {
                const std::int64_t mid = lo + (hi - lo) / 2;
                const Int128 v = Evaluate(p, mid);
                const bool reached = increasing ? (pastHigh ? v > high : v >= low) : (pastHigh ? v < low : v <= high);
                if (reached) {
                    hi = mid;
                } else {
                    lo = mid + 1;
                }
            }
            return lo;
        };
        const std::int64_t first = firstReaching(false);
        const std::int64_t past = firstReaching(true);
        for (std::int64_t k = first; k < past; ++k) {
            values.push_back(static_cast<std::int64_t>(Evaluate(p, k)));
        }
    };
    if (p.a == 0 && p.b == 0) {
        if (p.c >= low && p.c <= high) {
            values.push_back(p.c);
        }
        return values;
    }
    const bool rising = p.a > 0 || (p.a == 0 && p.b > 0); // after the turning point
    if (m > 0) {
        collect(0, m - 1, !rising);
    }
    collect(m, Far, rising);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

} // namespace varnik
