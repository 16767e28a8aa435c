// The one place that makes a layout's geometry from its name.
#pragma once

#include <memory>

#include "layout.h"
#include "numberangles.h"

namespace varnik {

// The geometry of layout in a picture of these values, centred on (CenterX,
// CenterY): MaxNumber is the end of the prime table, which the Archimedean
// spiral places up to; angles are the Archimedean spiral's, kept by the caller
// (nothing else reads them).
std::unique_ptr<PlanePath> MakePlanePath(Layout layout, std::int32_t Abstand, std::int32_t Laenge,
    std::int32_t MaxNumber, std::int32_t CenterX, std::int32_t CenterY, NumberAngles& angles);

} // namespace varnik
