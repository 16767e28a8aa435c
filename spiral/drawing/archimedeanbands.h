// The Archimedean spiral drawn band by band: the chains of angles walked once
// for the whole picture and kept as checkpoints, so that each band walks only
// the stretches of each turn that can reach its rows.
#pragma once

#include <cstdint>
#include <vector>

#include "picturestate.h"

namespace varnik {

struct ArchimedeanChains {
    // The angle of number 2 + Interval * j, for j = 0, 1, ...: a walk along the
    // numbers can start at any of them and meets exactly the angles of the walk
    // from number 2.
    static constexpr std::int64_t Interval = 64;
    std::vector<double> NumberCheckpoints;
    // The curve's points in order, 0, then each 0.1 on from the last, as far as
    // the picture can show them.
    std::vector<double> CurveAngles;
    // The angle number MaxNumber + 1 would have, when the picture can show that far;
    // beyond every visible angle otherwise.
    double PhiMax = 0;
    // The last number whose angle the picture can show; no band reads beyond it.
    std::int64_t LastNumber = 1;
};

// Walks both chains as far as a picture of this size can show them, its spiral's
// centre at its centre pixel, or at (centerX, centerY) of its pixels.
ArchimedeanChains WalkArchimedeanChains(
    std::int32_t Abstand, std::int32_t MaxNumber, int pictureWidth, int pictureHeight);
ArchimedeanChains WalkArchimedeanChains(std::int32_t Abstand, std::int32_t MaxNumber, int pictureWidth,
    int pictureHeight, std::int64_t centerX, std::int64_t centerY);

// Draws the part band.Buffer (rows band.Top and columns band.Left on of the
// picture) from state.Chains: exactly what the whole drawing puts there.
void DrawArchimedeanBand(const PictureState& state, Band& band);

} // namespace varnik
