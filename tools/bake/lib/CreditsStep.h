// Puts the credits and the licence texts into every pack: credits/credits.txt (the game, the
// font, the libraries) followed by stages/CREDITS.md (the photographs) becomes credits.txt, and
// every file of licenses/ is copied to licenses/<same name>. The texts live in the source tree,
// so a bake never depends on the licence files of the machine it runs on.
#pragma once

#include "tools/bake/lib/BakeStep.h"

namespace eng::bake {

class CreditsStep : public BakeStep {
public:
    std::string name() const override { return "credits"; }
    std::string version() const override { return "credits-1"; }
    // The two credit texts and every file of licenses/.
    std::vector<std::string> inputs(const std::filesystem::path& srcDir) const override;
    // Copies bytes unchanged (the two credit texts joined by a blank line). Fails on an
    // unreadable text or an empty licenses/ folder; what it can read is still written.
    void run(BakeContext& ctx) override;

    static constexpr const char* kCredits = "credits/credits.txt";
    static constexpr const char* kPhotoCredits = "stages/CREDITS.md";
    static constexpr const char* kLicences = "licenses";
    static constexpr const char* kOutput = "credits.txt";
};

// The credits step when srcDir has credits/credits.txt; none otherwise (test source trees).
BakeStepList makeCreditsSteps(const std::filesystem::path& srcDir);

}  // namespace eng::bake
