// One unit of baking: it names the sources its outputs depend on and writes those outputs
// through a BakeContext. The Baker decides whether it needs to run at all.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace eng::bake {

class BakeContext;

class BakeStep {
public:
    virtual ~BakeStep() = default;

    // Unique within a bake: `--only` takes it and the stamp file is keyed by it. Families of
    // steps use "kind:item" ("sheet:common"), so `--only sheet` picks the whole family.
    virtual std::string name() const = 0;

    // Stands for the step's own code. Bump it whenever a code change alters what the step
    // writes; a new version rebakes the step even though no source changed.
    virtual std::string version() const = 0;

    // Every file the outputs depend on: paths relative to srcDir, or absolute (a system font).
    // Called on the main thread before run(); may read small manifests to find what they
    // reference. A listed file that does not exist is hashed as missing (run() reports it).
    virtual std::vector<std::string> inputs(const std::filesystem::path& srcDir) const = 0;

    // Bakes. May run on a worker thread next to other steps: touch no shared state, write only
    // through ctx, and report through ctx (not eng::log) so the output order stays fixed.
    // Report every fault with ctx.fail(); a step that failed is run again next time.
    virtual void run(BakeContext& ctx) = 0;
};

using BakeStepList = std::vector<std::unique_ptr<BakeStep>>;

}  // namespace eng::bake
