// Bakes one stand-alone picture (a splash screen, a share image, a plain pixel) from its
// manifest, pictures/<name>.json: {"out", "draw", "size", "params"}, drawn by an art routine.
#pragma once

#include "tools/bake/lib/BakeStep.h"
#include "tools/bake/lib/BuiltinArt.h"

#include <string>

namespace eng::bake {

class PictureStep : public BakeStep {
public:
    // manifest: relative to the source folder ("pictures/splash.json"). The registry must
    // outlive the step.
    explicit PictureStep(std::string manifest, const ArtRegistry& art = builtinArt());

    std::string name() const override;  // "picture:<manifest file stem>"
    std::string version() const override;
    // The manifest and the "font" param file it names, if any.
    std::vector<std::string> inputs(const std::filesystem::path& srcDir) const override;
    // "out" ending in .png is written as RGBA PNG; .jpg / .jpeg as baseline JPEG (quality 92,
    // no chroma subsampling), drawn over white since JPEG has no transparency. Any fault in
    // the manifest or the drawing writes nothing, so the last good picture stays.
    void run(BakeContext& ctx) override;

    static constexpr int kMaxSide = 4096;
    static constexpr int kJpegQuality = 92;

private:
    std::string manifest_;
    const ArtRegistry& art_;
};

}  // namespace eng::bake
