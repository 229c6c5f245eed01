// The game's sound effects as named recipes in code: each is a few notes of the synthesiser's
// instruments plus shaped noise, mono, without DC, all at one loudness (SoundLevel.h) so they sit
// level with each other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/bake/lib/SoundDsp.h"

namespace eng::sound {

struct EffectInfo {
    std::string name;
    bool looping = false;  // looping effects fold their tail instead of fading out
};

// Every recipe, in a fixed order.
const std::vector<EffectInfo>& effectRecipes();
bool findEffect(const std::string& name, EffectInfo& info);

// Renders a recipe. One-shots start and end in silence (short raised-cosine fades); looping
// ones join end to start without a seam. False with `error` set for an unknown name or a sound
// that cannot be brought to the effects' loudness.
bool renderEffect(const std::string& name, uint32_t seed, Mono& out, std::string& error);

}  // namespace eng::sound
