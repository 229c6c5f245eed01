/*
 * Joins two credit texts into one output and copies the licence texts under their own relative
 * paths. The declared inputs and the run list licences through the same glob, so a licence that is
 * copied also counts as an input.
 */
#include "tools/bake/lib/CreditsStep.h"

#include "tools/bake/lib/BakeContext.h"
#include "tools/bake/lib/SourceGlob.h"

namespace eng::bake {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> licenceFiles(const fs::path& srcDir) {
    return globSources(srcDir, std::string(CreditsStep::kLicences) + "/*");
}

}  // namespace

std::vector<std::string> CreditsStep::inputs(const fs::path& srcDir) const {
    std::vector<std::string> files = {kCredits, kPhotoCredits};
    for (auto& file : licenceFiles(srcDir)) {
        files.push_back(std::move(file));
    }
    return files;
}

void CreditsStep::run(BakeContext& ctx) {
    std::string credits;
    if (ctx.readSource(kCredits, credits)) {
        std::error_code ec;
        std::string photos;
        // The photo credits are optional: a missing file is skipped here and never reaches
        // readSource.
        if (fs::exists(ctx.sourcePath(kPhotoCredits), ec) &&
            ctx.readSource(kPhotoCredits, photos)) {
            // Ends the last line first, so that the newline added below makes a blank line: "a"
            // and "b" become "a\n\nb".
            if (!credits.empty() && credits.back() != '\n') {
                credits += '\n';
            }
            credits += '\n' + photos;
        }
        ctx.writeOutput(kOutput, credits);
    }

    const std::vector<std::string> licences = licenceFiles(ctx.srcDir());
    if (licences.empty()) {
        ctx.fail(std::string(kLicences) + "/: no licence texts (every pack ships them)");
    }
    for (const std::string& licence : licences) {
        std::string text;
        if (ctx.readSource(licence, text)) {
            ctx.writeOutput(licence, text);
        }
    }
}

BakeStepList makeCreditsSteps(const fs::path& srcDir) {
    BakeStepList steps;
    std::error_code ec;
    // The error_code overload returns false instead of throwing, so a failed lookup counts as no
    // credits, and no licences are copied either.
    if (fs::exists(srcDir / CreditsStep::kCredits, ec)) {
        steps.push_back(std::make_unique<CreditsStep>());
    }
    return steps;
}

}  // namespace eng::bake
