// The polynomials a search runs through: its form, its ranges and its parts.
#include "searchspace.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

namespace varnik {

namespace {

// Turns the typed form and ranges of a search into a checked box of quadratics and numbers them.
// ParseSearchForm walks the text with a Cursor, has ReadTerm take one signed term at a time, and
// adds the terms up into one coefficient table per power of k. The SearchSpace constructor then
// matches the ranges to the form's letters, picks the parameter that runs fastest and bounds the
// size and every coefficient. The lookups rely on those bounds: ValuesAt turns an index into
// parameter values, and At turns the values into a polynomial. Refused input leaves as a
// SearchInputError.
bool IsLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

// text for a message: control characters escaped (a newline as \n, others as \xHH), so
// that a refusal stays one line whatever was typed.
std::string Quoted(std::string_view text)
{
    std::string quoted;
    for (const char ch : text) {
        // Plain char may be signed; without this cast a UTF-8 byte would be negative, count as a
        // control character and index hex out of range.
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '\n') {
            quoted += "\\n";
        } else if (byte < 0x20 || byte == 0x7F) {
            static const char hex[] = "0123456789ABCDEF";
            quoted += "\\x";
            quoted += hex[byte >> 4];
            quoted += hex[byte & 15];
        } else {
            // Bytes from 0x80 up pass unchanged, so UTF-8 characters stay whole.
            quoted += ch;
        }
    }
    return quoted;
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// A cursor over UTF-8 text that counts characters for the messages.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) { }

    void SkipSpaces()
    {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t')) {
            Advance(1);
        }
    }
    bool AtEnd() const { return at_ >= text_.size(); }
    // The '\0' at the end is no letter, digit or sign, so callers can test the next character
    // without asking AtEnd first.
    char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
    // Consumes token only when all of it stands here; on false the cursor has not moved, so
    // alternatives can be tried one after another.
    bool Take(std::string_view token)
    {
        if (!text_.substr(at_).starts_with(token)) {
            return false;
        }
        Advance(token.size());
        return true;
    }
    // Moves at_ by bytes but position_ by characters: UTF-8 continuation bytes (10xxxxxx) are not
    // counted, so "²", two bytes, moves position_ by one. The bytes must lie within the text, as
    // nothing is checked here.
    void Advance(std::size_t bytes)
    {
        for (std::size_t i = 0; i < bytes; ++i) {
            if ((static_cast<unsigned char>(text_[at_ + i]) & 0xC0) != 0x80) {
                ++position_;
            }
        }
        at_ += bytes;
    }
    std::size_t Offset() const { return at_; }
    // The next character, whole, for a message.
    std::string Character() const
    {
        std::size_t length = 1;
        while (at_ + length < text_.size() && (static_cast<unsigned char>(text_[at_ + length]) & 0xC0) == 0x80) {
            ++length;
        }
        return Quoted(text_.substr(at_, length));
    }
    [[noreturn]] void Refuse(const std::string& what) const
    {
        throw SearchInputError("form: " + what + " (character " + std::to_string(position_ + 1) + ")");
    }

private:
    // Only a view: the text must outlive the cursor.
    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t position_ = 0;
};

// One term as written: sign * number * [letter] * k^power.
struct Term {
    Int128 multiplier = 1;
    char letter = 0; // 0: no parameter
    int power = 0;
};

// Reads number, letter, k and exponent in that fixed order, the sign having been taken by the
// caller. Trailing spaces are skipped, so on return the cursor stands at the end or at the
// character the caller must check to be a sign. It consumes at least one character or throws,
// which is what ends the caller's loop.
Term ReadTerm(Cursor& in, int sign)
{
    Term term;
    term.multiplier = sign;
    bool hasNumber = false;
    bool hasLetter = false;
    if (IsDigit(in.Peek())) {
        UInt128 magnitude = 0;
        while (IsDigit(in.Peek())) {
            magnitude = magnitude * 10 + static_cast<unsigned>(in.Peek() - '0');
            // Tested after each digit, so magnitude is below 2^63 before the next multiplication
            // by 10 and cannot overflow however many digits follow. The sign is not part of it, so
            // -9223372036854775808 is refused as well.
            if (magnitude > static_cast<UInt128>(std::numeric_limits<std::int64_t>::max())) {
                in.Refuse("the number is too large for 64 bits");
            }
            in.Advance(1);
        }
        term.multiplier *= static_cast<Int128>(magnitude);
        hasNumber = true;
    }
    const auto joined = [&](const char* after) {
        // "41 k" or "A k" may be two forms run together: a factor stands right before
        // what it multiplies or is joined by '*'.
        const std::size_t before = in.Offset();
        in.SkipSpaces();
        if (in.Take("*")) {
            in.SkipSpaces();
            if (!IsLetter(in.Peek())) {
                in.Refuse(std::string("after '*' a parameter or k is missing"));
            }
            return;
        }
        // A moved offset means spaces were skipped: "41 k" is refused, while "41k" and "41 + k"
        // pass.
        if (in.Offset() != before && IsLetter(in.Peek())) {
            in.Refuse(std::string("between ") + after + " and '" + in.Character() + "' a '*', '+' or '-' is missing");
        }
    };
    if (hasNumber) {
        joined("the number");
    }
    if (IsLetter(in.Peek()) && in.Peek() != 'k') {
        term.letter = in.Peek();
        hasLetter = true;
        in.Advance(1);
        // Catches "AB"; "Ak" goes on to the variable. "A*B" gets through here and through joined,
        // and is refused by ParseSearchForm, which finds B where a sign must stand.
        if (IsLetter(in.Peek()) && in.Peek() != 'k') {
            in.Refuse("parameters are single letters and enter linearly: no product of two");
        }
        if (in.Peek() == '^' || in.Take("²")) {
            in.Refuse(std::string("the parameter '") + term.letter
                + "' is raised to a power: only the variable k can be (parameters enter linearly)");
        }
        joined("the parameter");
    }
    if (in.Peek() == 'k') {
        in.Advance(1);
        term.power = 1;
        in.SkipSpaces();
        if (in.Take("²")) {
            term.power = 2;
        } else if (in.Take("^")) {
            in.SkipSpaces();
            // The digit test keeps "k^25" from being read as k^2 followed by 5.
            if (in.Take("2") && !IsDigit(in.Peek())) {
                term.power = 2;
            } else {
                in.Refuse("only squares are allowed: the exponent must be 2");
            }
        } else if (in.Take("³")) {
            in.Refuse("only quadratics are searched: the exponent must be 2");
        }
        in.SkipSpaces();
        if (IsLetter(in.Peek()) || in.Peek() == '*') {
            in.Refuse("write a term's number and parameter before k, as in 4Ak^2");
        }
    } else if (!hasNumber && !hasLetter) {
        in.Refuse("a number, a parameter or k is expected here, not '" + in.Character() + "'");
    }
    in.SkipSpaces();
    return term;
}

// Adds v to sum, refusing a result beyond 64 bits.
void AddChecked(Int128& sum, Int128 v, const Cursor& in)
{
    sum += v;
    if (sum < std::numeric_limits<std::int64_t>::min() || sum > std::numeric_limits<std::int64_t>::max()) {
        in.Refuse("a coefficient is too large for 64 bits");
    }
}

std::string Decimal(Int128 v)
{
    const bool negative = v < 0;
    // Negating as unsigned is defined even for the smallest Int128, whose negative does not fit
    // the signed type.
    UInt128 m = negative ? 0 - static_cast<UInt128>(v) : static_cast<UInt128>(v);
    std::string digits;
    // The loop runs once even for 0, which gives "0" and not an empty string.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    return negative ? "-" + digits : digits;
}

std::optional<std::int64_t> ReadInteger(std::string_view text)
{
    std::int64_t value = 0;
    if (text.empty() || text.front() == '+') {
        return std::nullopt;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end must be compared too:
    // "12x" is refused here, as is a number beyond 64 bits.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

SearchForm ParseSearchForm(std::string_view text)
{
    Cursor in(text);
    std::vector<Term> terms;
    std::vector<std::size_t> termEnds;
    in.SkipSpaces();
    if (in.AtEnd()) {
        in.Refuse("the form is empty; write one such as k^2+k+A");
    }
    bool first = true;
    while (!in.AtEnd()) {
        int sign = 1;
        if (in.Take("+")) {
        } else if (in.Take("-")) {
            sign = -1;
        } else if (!first) {
            in.Refuse("'+' or '-' is expected here, not '" + in.Character() + "'");
        }
        in.SkipSpaces();
        // A second sign is no term, so "k^2+-3" is refused.
        if (in.AtEnd() || in.Peek() == '+' || in.Peek() == '-') {
            in.Refuse(sign < 0 ? "a term is missing after '-'" : "a term is missing after '+'");
        }
        first = false;
        terms.push_back(ReadTerm(in, sign));
        if (!in.AtEnd() && in.Peek() != '+' && in.Peek() != '-') {
            in.Refuse("'+' or '-' is expected here, not '" + in.Character() + "'");
        }
    }
    SearchForm form;
    for (const Term& term : terms) {
        if (term.letter != 0 && form.letters.find(term.letter) == std::string::npos) {
            form.letters += term.letter;
        }
    }
    // Sorted before any slot is looked up, since a letter's place in letters decides its column in
    // the sums and later its index in perParameter and in the ranges.
    std::sort(form.letters.begin(), form.letters.end());
    // Row 0 holds k^2, row 1 k and row 2 the constant term; column 0 holds plain numbers and
    // column j + 1 the j-th letter. At most 51 letters can occur, as k is excluded. "2Ak^2+b" has
    // the letters "Ab" and adds 2 to sums[0][1] and 1 to sums[2][2].
    Int128 sums[3][53] = {};
    for (const Term& term : terms) {
        const std::size_t slot = term.letter == 0 ? 0 : form.letters.find(term.letter) + 1;
        AddChecked(sums[2 - term.power][slot], term.multiplier, in);
    }
    for (int e = 0; e < 3; ++e) {
        form.coefficients[e].constant = static_cast<std::int64_t>(sums[e][0]);
        for (std::size_t j = 0; j < form.letters.size(); ++j) {
            form.coefficients[e].perParameter.push_back(static_cast<std::int64_t>(sums[e][j + 1]));
        }
    }
    for (std::size_t j = 0; j < form.letters.size(); ++j) {
        if (sums[0][j + 1] == 0 && sums[1][j + 1] == 0 && sums[2][j + 1] == 0) {
            throw SearchInputError("form: the parameter '" + std::string(1, form.letters[j]) + "' of '" + Quoted(text)
                + "' cancels out: no polynomial depends on it");
        }
    }
    // Refuses only a k^2 coefficient that is zero whatever the parameters are. "Ak^2+1" passes,
    // even for a range of A that holds 0.
    const AffineCoefficient& leading = form.coefficients[0];
    if (leading.constant == 0
        && std::all_of(leading.perParameter.begin(), leading.perParameter.end(), [](std::int64_t m) { return m == 0; })) {
        throw SearchInputError("form: '" + Quoted(text) + "' has no k^2 term; the search ranks quadratics");
    }
    return form;
}

std::string SearchFormText(const SearchForm& form)
{
    std::string text;
    static const char* const powers[3] = {"k^2", "k", ""};
    for (int e = 0; e < 3; ++e) {
        const auto term = [&](std::int64_t multiplier, char letter) {
            if (multiplier == 0) {
                return;
            }
            // Widened first, because -m would overflow for the smallest 64-bit multiplier.
            const Int128 m = multiplier;
            text += m < 0 ? "-" : text.empty() ? "" : "+";
            const Int128 size = m < 0 ? -m : m;
            // A factor of 1 is left out before a letter or k but written for a bare constant:
            // "k^2-A+1" comes out as "k^2+1-A".
            if (size != 1 || (letter == 0 && e == 2)) {
                text += Decimal(size);
            }
            if (letter != 0) {
                text += letter;
            }
            text += powers[e];
        };
        term(form.coefficients[e].constant, 0);
        for (std::size_t j = 0; j < form.letters.size(); ++j) {
            term(form.coefficients[e].perParameter[j], form.letters[j]);
        }
    }
    return text;
}

ParameterRange ParseParameterRange(std::string_view text)
{
    const std::string rule = "where '" + Quoted(text) + "' is not of the form X=LO..HI";
    const std::size_t equals = text.find('=');
    const std::size_t dots = text.find("..");
    // The order of the tests matters: equals == 1 guarantees that text[0] exists, and with '=' at
    // 1 the dots start at 2 or later, so dots - 2 below cannot wrap.
    if (equals != 1 || !IsLetter(text[0]) || dots == std::string_view::npos || dots < equals) {
        throw SearchInputError(rule + " with a parameter letter X, e.g. A=1..1000000");
    }
    if (text[0] == 'k') {
        throw SearchInputError("where '" + Quoted(text) + "': k is the variable of the form, not a parameter");
    }
    const std::optional<std::int64_t> first = ReadInteger(text.substr(2, dots - 2));
    // Starts right after the first "..", so "A=1...5" leaves ".5", which ReadInteger refuses.
    const std::optional<std::int64_t> last = ReadInteger(text.substr(dots + 2));
    if (!first || !last) {
        throw SearchInputError(rule + " with whole numbers LO and HI within 64 bits, e.g. A=1..1000000");
    }
    if (*first > *last) {
        throw SearchInputError("where '" + Quoted(text) + "' is empty: LO must not exceed HI");
    }
    return {text[0], *first, *last};
}

std::string ParameterRangeText(const ParameterRange& range)
{
    return std::string(1, range.letter) + "=" + std::to_string(range.first) + ".." + std::to_string(range.last);
}

SearchSpace::SearchSpace(SearchForm form, std::vector<ParameterRange> ranges) : form_(std::move(form))
{
    for (const ParameterRange& range : ranges) {
        if (form_.letters.find(range.letter) == std::string::npos) {
            throw SearchInputError("where " + ParameterRangeText(range) + ": the form " + SearchFormText(form_)
                + " has no parameter " + std::string(1, range.letter));
        }
    }
    for (const char letter : form_.letters) {
        const auto count = std::count_if(
            ranges.begin(), ranges.end(), [letter](const ParameterRange& r) { return r.letter == letter; });
        if (count == 0) {
            throw SearchInputError("the parameter " + std::string(1, letter) + " of " + SearchFormText(form_)
                + " has no range: add --where " + std::string(1, letter) + "=LO..HI");
        }
        if (count > 1) {
            throw SearchInputError("the parameter " + std::string(1, letter) + " has more than one --where");
        }
        // Stored in the order of letters, whatever order the ranges came in, so that one index j
        // serves letters, perParameter and ranges_ alike.
        ranges_.push_back(*std::find_if(
            ranges.begin(), ranges.end(), [letter](const ParameterRange& r) { return r.letter == letter; }));
    }
    Int128 size = 1;
    std::string box;
    for (std::size_t j = 0; j < ranges_.size(); ++j) {
        // Taken in 128 bits, since a full 64-bit range holds 2^64 values. The size so far is at
        // most 2^62, so the product below fits too, and it is tested before the count is narrowed
        // to rowLength_.
        const Int128 count = Int128{ranges_[j].last} - ranges_[j].first + 1;
        size *= count;
        if (size > MaxSearchSize) {
            throw SearchInputError("the ranges hold more than 2^62 polynomials");
        }
        // >= lets a later parameter win a tie: with A=1..10 and B=1..10 the sieve runs along B.
        if (sieved_ < 0 || count >= rowLength_) {
            sieved_ = static_cast<int>(j);
            rowLength_ = static_cast<std::int64_t>(count);
        }
        box += j == 0 ? "" : " ";
        box += ParameterRangeText(ranges_[j]);
    }
    size_ = static_cast<std::int64_t>(size);
    // A coefficient is linear in the parameters, so its extremes lie at corners of the box.
    static const char* const names[3] = {"k^2", "k", "constant"};
    for (int e = 0; e < 3; ++e) {
        const AffineCoefficient& coefficient = form_.coefficients[e];
        Int128 low = coefficient.constant;
        Int128 high = coefficient.constant;
        for (std::size_t j = 0; j < ranges_.size(); ++j) {
            const Int128 m = coefficient.perParameter[j];
            const Int128 at[2] = {m * ranges_[j].first, m * ranges_[j].last}; // each within 2^126
            // Each parameter adds its smaller product to low and its larger one to high. For 3-2A
            // with A=1..5 the products are -2 and -10, so low is -7 and high is 1.
            low += std::min(at[0], at[1]);
            high += std::max(at[0], at[1]);
            // Each term within 2^62 keeps the sums of at most 53 terms far within 128 bits.
            if (std::max(-low, high) > Int128{MaxSearchCoefficient} * 64) {
                // Stops before further terms could overflow 128 bits; a low beyond the limit makes
                // the test after the loop refuse the coefficient.
                low = -MaxSearchCoefficient - 1;
                break;
            }
        }
        if (low < -MaxSearchCoefficient || high > MaxSearchCoefficient) {
            throw SearchInputError(std::string("the ") + names[e] + " coefficient of " + SearchFormText(form_)
                + " reaches beyond 2^62 for " + box + "; the search takes coefficients within +-2^62");
        }
    }
}

// Undoes the numbering for 0 <= index < Size(): the remainder by rowLength_ gives the sieved
// parameter, the quotient the row. With A=1..2 and B=0..4 the sieve runs along B, and index 7
// gives B = 2 in row 1, hence A = 2.
std::vector<std::int64_t> SearchSpace::ValuesAt(std::int64_t index) const
{
    std::vector<std::int64_t> values(ranges_.size());
    if (sieved_ < 0) {
        return values;
    }
    values[static_cast<std::size_t>(sieved_)] = ranges_[static_cast<std::size_t>(sieved_)].first + index % rowLength_;
    std::int64_t row = index / rowLength_;
    // Going from the last parameter to the first makes the last one change fastest from row to
    // row.
    for (std::size_t j = ranges_.size(); j-- > 0;) {
        if (static_cast<int>(j) == sieved_) {
            continue;
        }
        const std::int64_t count = ranges_[j].last - ranges_[j].first + 1;
        values[j] = ranges_[j].first + row % count;
        row /= count;
    }
    return values;
}

// The values must be in the order of letters and inside their ranges: the constructor's bound, on
// which the narrowing to 64 bits rests, covers nothing outside the box.
Quadratic SearchSpace::At(const std::vector<std::int64_t>& values) const
{
    std::int64_t c[3];
    for (int e = 0; e < 3; ++e) {
        Int128 sum = form_.coefficients[e].constant;
        for (std::size_t j = 0; j < values.size(); ++j) {
            sum += Int128{form_.coefficients[e].perParameter[j]} * values[j];
        }
        c[e] = static_cast<std::int64_t>(sum); // within 2^62, checked for the whole box
    }
    return {c[0], c[1], c[2]};
}

Int128 SearchSpace::CoefficientAtRowStart(int e, std::int64_t row) const
{
    // row * rowLength_ is the first index of the row, where the sieved parameter has its first
    // value. Without parameters the values are empty and the sum is the constant.
    std::vector<std::int64_t> values = ValuesAt(row * rowLength_);
    Int128 sum = form_.coefficients[e].constant;
    for (std::size_t j = 0; j < values.size(); ++j) {
        sum += Int128{form_.coefficients[e].perParameter[j]} * values[j];
    }
    return sum;
}

std::int64_t SearchSpace::PerSieved(int e) const
{
    return sieved_ < 0 ? 0 : form_.coefficients[e].perParameter[static_cast<std::size_t>(sieved_)];
}

IndexRange PartOfSearch(std::int64_t size, std::int64_t part, std::int64_t parts)
{
    // The product can pass 64 bits, hence Int128. Neighbouring parts share an edge, so they
    // neither overlap nor leave a gap: size 10 in 3 parts has the edges 0, 3, 6, 10. Since parts
    // <= size, consecutive edges differ by at least 1.
    const auto edge = [&](std::int64_t i) { return static_cast<std::int64_t>(Int128{size} * i / parts); };
    return {edge(part - 1), edge(part)};
}

// A shift of k by t adds 2at to b and a mirror negates b, while both keep a and the discriminant;
// c need not be stored, as it follows from these. k^2+5k+7 gives r = 1 and discriminant 25 - 28 =
// -3, the same class as k^2+k+1. a must not be 0, since 2|a| is the divisor.
ShiftClass ShiftClassOf(const Quadratic& f)
{
    const Int128 twoA = 2 * (f.a < 0 ? -Int128{f.a} : Int128{f.a});
    Int128 r = Int128{f.b} % twoA;
    // % takes the sign of b, so a negative remainder is brought into 0 .. 2|a| - 1 before the
    // mirror is applied.
    if (r < 0) {
        r += twoA;
    }
    const Int128 reduced = std::min(r, twoA - r);
    return {f.a, static_cast<std::int64_t>(reduced), Int128{f.b} * f.b - 4 * Int128{f.a} * f.c};
}

} // namespace varnik
