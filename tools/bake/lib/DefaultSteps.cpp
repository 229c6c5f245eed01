// The game's bake: what makeDefaultSteps() puts together, in a fixed order.
#include "tools/bake/lib/Baker.h"
#include "tools/bake/lib/CopyStep.h"
#include "tools/bake/lib/CreditsStep.h"
#include "tools/bake/lib/FontBaker.h"
#include "tools/bake/lib/PictureStep.h"
#include "tools/bake/lib/SheetStep.h"
#include "tools/bake/lib/SoundBaker.h"
#include "tools/bake/lib/StageStep.h"

namespace eng::bake {

// The copy step comes first, then one step per sheet manifest, one per picture manifest, and last
// the families: two sheet manifests give two SheetSteps.
BakeStepList makeDefaultSteps(const std::filesystem::path& srcDir) {
    BakeStepList steps;
    steps.push_back(std::make_unique<CopyStep>());
    for (const auto& manifest : globSources(srcDir, "sheets/*.json")) {
        steps.push_back(std::make_unique<SheetStep>(manifest));
    }
    for (const auto& manifest : globSources(srcDir, "pictures/*.json")) {
        steps.push_back(std::make_unique<PictureStep>(manifest));
    }
    // The four functions share one signature, so a single pointer type can walk them. A family
    // that returns an empty list adds nothing, as makeCreditsSteps does without its credits file.
    for (auto* family : {&makeFontSteps, &makeSoundSteps, &makeStageSteps, &makeCreditsSteps}) {
        for (auto& step : family(srcDir)) {
            steps.push_back(std::move(step));
        }
    }
    return steps;
}

}  // namespace eng::bake
