// The one place that makes a layout's geometry from its name.
#include "planepaths.h"

#include "archimedeanlayout.h"
#include "hexlayout.h"
#include "sackslayout.h"
#include "squarelayout.h"
#include "squarespiral.h"
#include "vogellayout.h"

namespace varnik {

std::unique_ptr<PlanePath> MakePlanePath(Layout layout, std::int32_t Abstand, std::int32_t Laenge,
    std::int32_t MaxNumber, std::int32_t CenterX, std::int32_t CenterY, NumberAngles& angles)
{
    switch (layout.Id()) {
    case LayoutId::Square:
        return std::make_unique<SquarePath>(
            Abstand, CenterX, CenterY, SquareRoundEnd(SquareSpiralRounds(Abstand, Laenge)));
    case LayoutId::Archimedean:
        return std::make_unique<ArchimedeanPath>(Abstand, CenterX, CenterY, MaxNumber, angles);
    case LayoutId::Sacks:
        return std::make_unique<SacksPath>(Abstand, Laenge, CenterX, CenterY);
    case LayoutId::Hexagonal:
        return std::make_unique<HexPath>(Abstand, Laenge, CenterX, CenterY);
    case LayoutId::Vogel:
        return std::make_unique<VogelPath>(Abstand, Laenge, CenterX, CenterY);
    }
    return nullptr;
}

} // namespace varnik
