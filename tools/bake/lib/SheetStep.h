// Bakes one sprite sheet from its manifest (sheets/<name>.json): draws or loads every frame,
// packs them and writes the texture PNG and its format-2 plist.
#pragma once

#include "tools/bake/lib/BakeStep.h"
#include "tools/bake/lib/BuiltinArt.h"
#include "tools/bake/lib/SheetAtlas.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace eng::bake {

class SheetStep : public BakeStep {
public:
    // manifest: relative to the source folder ("sheets/common.json"). The registry must
    // outlive the step.
    explicit SheetStep(std::string manifest, const ArtRegistry& art = builtinArt());

    std::string name() const override;  // "sheet:<manifest file stem>"
    std::string version() const override;
    // The manifest, every "source" image and every "font" param file it names.
    std::vector<std::string> inputs(const std::filesystem::path& srcDir) const override;
    // Writes nothing unless every frame is good: a broken manifest keeps the last good sheet.
    void run(BakeContext& ctx) override;

private:
    struct Manifest {
        nlohmann::json doc;
        std::string plistPath, texturePath;
    };
    // The manifest read and its "plist", "texture" and "frames" checked.
    bool readManifest(BakeContext& ctx, Manifest& m) const;
    // Every frame drawn by its art routine or loaded from its source, each fault reported.
    bool gatherFrames(BakeContext& ctx, const nlohmann::json& doc,
                      std::vector<SheetFrame>& frames) const;
    bool drawFrame(BakeContext& ctx, const nlohmann::json& f, const std::string& at,
                   SheetFrame& px) const;
    bool loadFrame(BakeContext& ctx, const nlohmann::json& f, const std::string& at,
                   SheetFrame& px) const;
    // Packs, encodes and writes the texture, then the plist.
    void writeSheet(BakeContext& ctx, const Manifest& m,
                    const std::vector<SheetFrame>& frames) const;

    std::string manifest_;
    const ArtRegistry& art_;
};

}  // namespace eng::bake
