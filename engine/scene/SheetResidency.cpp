// SheetResidency: the running scene's sheets stay, the others go until drawn again.
#include "engine/scene/SheetResidency.h"

#include <algorithm>

#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/scene/Scene.h"

namespace eng::SheetResidency {

std::vector<Texture2DPtr> texturesOf(const Scene& scene) {
    std::vector<Texture2DPtr> textures;
    for (const std::string& plist : scene.getSheets()) {
        Texture2DPtr texture = SpriteFrameCache::getInstance()->getSheetTexture(plist);
        // Names that resolve to the same texture add it once, so a list {a, b, a} gives at most
        // two entries. A null result is dropped here, which lets callers dereference every entry
        // unchecked.
        if (texture && std::find(textures.begin(), textures.end(), texture) == textures.end()) {
            textures.push_back(std::move(texture));
        }
    }
    return textures;
}

size_t sceneComing(const Scene& scene, MainThreadQueue& queue) {
    if (!scene.namesSheets()) {
        return 0;
    }
    return TextureCache::getInstance()->preloadAsync(queue, texturesOf(scene));
}

size_t sceneRunning(const Scene& scene) {
    // An unset list is as empty as one set to nothing, so without this test a scene that never
    // called setSheets would evict every sheet below.
    if (!scene.namesSheets()) {
        return 0;
    }
    const std::vector<Texture2DPtr> keep = texturesOf(scene);
    size_t released = 0;
    for (const Texture2DPtr& texture : SpriteFrameCache::getInstance()->getSheetTextures()) {
        // Membership is tested first, so evict() never runs on a texture that a named sheet shares
        // with an unnamed one.
        if (std::find(keep.begin(), keep.end(), texture) == keep.end() && texture->evict()) {
            ++released;
        }
    }
    return released;
}

bool picturesPresent(const Scene& scene) {
    const std::vector<Texture2DPtr> textures = texturesOf(scene);
    // all_of gives true for an empty list, so a scene with no loaded sheets passes at once.
    return std::all_of(textures.begin(), textures.end(),
                       [](const Texture2DPtr& texture) { return texture->isValid(); });
}

}  // namespace eng::SheetResidency
