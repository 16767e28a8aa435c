// The sets of numbers a picture shows as discs: the one list of them that the
// renderer's --numbers and the window's menu read, and the one interface every
// set offers (is n in the set, and the colour of its disc).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "color.h"
#include "palette.h"

namespace varnik {

enum class NumberSetId { Primes, Twins, Random, Omega };

struct NumberSetInfo {
    NumberSetId id;
    std::string_view name;     // --numbers
    std::string_view menuText; // the window's menu "Zahlen"
};

// Every set, in the order of the menu.
std::span<const NumberSetInfo> NumberSets();
const NumberSetInfo& InfoOf(NumberSetId set);

// Which numbers a picture shows: a set and, for the random one, its seed.
struct Numbers {
    NumberSetId set = NumberSetId::Primes;
    std::uint64_t seed = 1;
    friend bool operator==(const Numbers&, const Numbers&) = default;
};

// "primes", "twins", "random", "random:SEED" (a decimal number below 2^64) or
// "omega"; nothing for any other text.
std::optional<Numbers> NumbersNamed(std::string_view text);
// The name NumbersNamed reads back: the random set with its seed.
std::string NameOf(const Numbers& numbers);

// A byte per number from 0 to End(): the index in PictureColours of its disc,
// 0 for a number without one. What the drawings read, for any set.
class NumberClasses {
public:
    explicit NumberClasses(std::vector<std::uint8_t> indices) : indices_(std::move(indices)) { }
    // The colour of n's disc, 0 (no colour: the top byte of every colour is
    // 0xFF) for a number without one or beyond the end.
    TColor ColourOf(std::int64_t n) const
    {
        if (n < 0 || n > End()) {
            return 0;
        }
        const std::uint8_t index = indices_[static_cast<std::size_t>(n)];
        return index == 0 ? 0 : PictureColours[index];
    }
    std::int64_t End() const { return static_cast<std::int64_t>(indices_.size()) - 1; }

private:
    std::vector<std::uint8_t> indices_;
};

// The palette index of today's blue, the colour of the primes.
inline constexpr std::uint8_t BlueIndex = 2;

class NumberSet {
public:
    virtual ~NumberSet() = default;
    // Whether n (any number below 2^64) is in the set, and the colour of its disc
    // (0 for a number outside the set); the read-out asks these.
    virtual bool Contains(std::uint64_t n) const = 0;
    virtual TColor ColourOf(std::uint64_t n) const { return Contains(n) ? clBlue : 0; }
    // The classes of every number from 0 to end (below 2^34) at once, as a
    // sieve works them out, on up to threads threads; the same for any count.
    virtual NumberClasses ClassesUpTo(std::int64_t end, int threads) const = 0;
    // The colours that can occur, with a German word for each, for the legend:
    // empty when every disc is blue.
    virtual std::vector<std::pair<TColor, std::string>> Legend() const { return {}; }
};

std::unique_ptr<NumberSet> MakeNumberSet(const Numbers& numbers);

} // namespace varnik
