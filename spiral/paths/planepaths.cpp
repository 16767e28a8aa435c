// The one list of layouts: their names, their lattices and the makers of their geometry.
#include "planepaths.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "archimedeanangles.h"
#include "archimedeanlayout.h"
#include "hexlayout.h"
#include "sackslayout.h"
#include "spirallimits.h"
#include "squarelayout.h"
#include "vogellayout.h"

namespace varnik {

namespace {

template <typename Path> std::unique_ptr<PlanePath> Make(const PathValues& values, NumberAngles& /*angles*/)
{
    return std::make_unique<Path>(values);
}

std::unique_ptr<PlanePath> MakeArchimedean(const PathValues& values, NumberAngles& angles)
{
    return std::make_unique<ArchimedeanPath>(values.Abstand, static_cast<std::int32_t>(values.CenterX),
        static_cast<std::int32_t>(values.CenterY), values.MaxNumber, angles);
}

// The last number a bounded picture of Path places, which its table needs and
// no more.
template <typename Path> std::int32_t LastPlaced(std::int32_t Abstand, std::int32_t Laenge)
{
    CheckSpiralValues(Abstand, Laenge);
    PathValues values;
    values.Abstand = Abstand;
    values.Laenge = Laenge;
    return CheckedTableEnd(Abstand, Laenge, Path(values).LastNumber());
}

// The layouts whose numbers lie within Laenge pixels of the centre must keep
// their discs within MaxReach.
void CheckReach(std::int32_t Abstand, std::int32_t Laenge, std::int32_t /*MaxNumber*/)
{
    const std::int64_t reach = std::int64_t{Laenge} + Abstand + 1;
    if (reach > MaxReach) {
        throw std::invalid_argument("spacing " + std::to_string(Abstand) + " and length " + std::to_string(Laenge)
            + " reach " + std::to_string(reach) + " pixels from the centre, beyond the limit of "
            + std::to_string(MaxReach));
    }
}

constexpr std::array<LayoutInfo, 5> AllLayouts = {{
    {LayoutId::Square, "square", "quadratisch", "quadratisch", Lattice::Square,
        "the path's rounds: about Länge pixels out from the centre", Make<SquarePath>, CheckSquareSpiral,
        CalcMaxNumber},
    {LayoutId::Archimedean, "archimedean", "archimedisch", "archimedisch", std::nullopt,
        "the numbers up to (Länge/Abstand + 2)(Länge/Abstand + 3)", MakeArchimedean, CheckArchimedeanSpiral,
        CalcMaxNumber},
    {LayoutId::Sacks, "sacks", "sacks", "Sacks", std::nullopt, "the numbers within Länge pixels of the centre",
        Make<SacksPath>, CheckReach, LastPlaced<SacksPath>},
    {LayoutId::Hexagonal, "hex", "sechseckig", "sechseckig", Lattice::Hexagonal,
        "the whole rings within Länge pixels of the centre", Make<HexPath>, CheckReach, LastPlaced<HexPath>},
    {LayoutId::Vogel, "vogel", "vogel", "Vogel", std::nullopt, "the numbers within Länge pixels of the centre",
        Make<VogelPath>, CheckReach, LastPlaced<VogelPath>, false},
}};

} // namespace

std::span<const LayoutInfo> Layouts() { return AllLayouts; }

const LayoutInfo& InfoOf(Layout layout)
{
    return *std::find_if(
        AllLayouts.begin(), AllLayouts.end(), [&](const LayoutInfo& info) { return info.id == layout.Id(); });
}

std::optional<Layout> LayoutNamed(std::string_view name, bool address)
{
    for (const LayoutInfo& info : AllLayouts) {
        if ((address ? info.addressName : info.name) == name) {
            return Layout(info.id);
        }
    }
    return std::nullopt;
}

std::unique_ptr<PlanePath> MakePlanePath(Layout layout, const PathValues& values, NumberAngles& angles)
{
    return InfoOf(layout).make(values, angles);
}

} // namespace varnik
