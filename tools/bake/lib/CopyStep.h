// Copies what needs no baking: layouts (layouts/*.json -> cocostudio/<same name>.json, each
// checked to parse) and the plain files listed in files.json ([{"from": ..., "to": ...}]).
#pragma once

#include "tools/bake/lib/BakeStep.h"

namespace eng::bake {

class CopyStep : public BakeStep {
public:
    std::string name() const override { return "copy"; }
    std::string version() const override { return "copy-1"; }
    // layouts/*.json, files.json and every "from" it lists.
    std::vector<std::string> inputs(const std::filesystem::path& srcDir) const override;
    // Copies bytes unchanged. A bad layout or entry fails the step naming it; the good ones
    // are still copied.
    void run(BakeContext& ctx) override;

    static constexpr const char* kManifest = "files.json";
};

}  // namespace eng::bake
