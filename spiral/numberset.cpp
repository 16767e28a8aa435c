// The list of number sets.
#include "numberset.h"

#include <array>
#include <charconv>

#include "omegaset.h"
#include "primeset.h"
#include "randomset.h"
#include "twinprimeset.h"

namespace varnik {

namespace {

constexpr std::array<NumberSetInfo, 4> AllSets = {{
    {NumberSetId::Primes, "primes", "Primzahlen"},
    {NumberSetId::Twins, "twins", "Primzahlzwillinge"},
    {NumberSetId::Random, "random", "Zufall wie Primzahlen verteilt…"},
    {NumberSetId::Omega, "omega", "nach Anzahl der Primfaktoren"},
}};

} // namespace

std::span<const NumberSetInfo> NumberSets() { return AllSets; }

const NumberSetInfo& InfoOf(NumberSetId set) { return AllSets[static_cast<std::size_t>(set)]; }

std::optional<Numbers> NumbersNamed(std::string_view text)
{
    constexpr std::string_view randomWithSeed = "random:";
    if (text.starts_with(randomWithSeed)) {
        const std::string_view digits = text.substr(randomWithSeed.size());
        std::uint64_t seed = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seed);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
            return std::nullopt;
        }
        return Numbers{NumberSetId::Random, seed};
    }
    for (const NumberSetInfo& info : AllSets) {
        if (info.name == text) {
            return Numbers{info.id};
        }
    }
    return std::nullopt;
}

std::string NameOf(const Numbers& numbers)
{
    std::string name(InfoOf(numbers.set).name);
    if (numbers.set == NumberSetId::Random) {
        name += ':';
        name += std::to_string(numbers.seed);
    }
    return name;
}

std::unique_ptr<NumberSet> MakeNumberSet(const Numbers& numbers)
{
    switch (numbers.set) {
    case NumberSetId::Primes:
        return std::make_unique<PrimeSet>();
    case NumberSetId::Twins:
        return std::make_unique<TwinPrimeSet>();
    case NumberSetId::Random:
        return std::make_unique<RandomSet>(numbers.seed);
    case NumberSetId::Omega:
        return std::make_unique<OmegaSet>();
    }
    return nullptr;
}

} // namespace varnik
