// How much of a stage's change a red-green colour-blind player still sees. Both photos are seen
// through a simulated deuteranopia and protanopia (the full-severity linear-RGB matrices of
// Machado, Oliveira and Fernandes, 2009), and the change's strength (the summed CIELAB colour
// difference over the changed pixels) is compared with what a full-colour eye sees. A change of
// hue alone between red and green keeps little of it; one that also lightens or darkens keeps
// most, whatever the eye.
#pragma once

#include "tools/bake/lib/Photo.h"

#include <cstdint>
#include <vector>

namespace eng::bake {

struct ColourBlindSurvival {
    double deuteranopia = 1;  // share of the change's strength that survives, 0 ... (about) 1
    double protanopia = 1;
    double weakest() const { return deuteranopia < protanopia ? deuteranopia : protanopia; }
};

// The least share a change must keep under either simulation.
constexpr double kMinColourBlindSurvival = 0.5;

// Over the pixels where mask is 1 (a mask of before's size, as ChangeAnalysis gives); a change
// of no strength at all survives whole. before and after have the same size.
ColourBlindSurvival colourBlindSurvival(const Photo& before, const Photo& after,
                                        const std::vector<uint8_t>& mask);

}  // namespace eng::bake
