// Which sprite sheets keep their pictures in memory: those of the running scene and of the one
// coming in, nothing more. A phone gives a game far less room than every sheet decoded at once,
// and a sheet no screen draws costs only its header and its frames' geometry.
//
// The Director calls these at its scene changes. A scene names its sheets (Scene::setSheets);
// when it is about to come in, their textures are preloaded (TextureCache::preloadAsync, so
// nothing when the host decodes nothing ahead); once the scene before it is gone, every other
// sheet's texture lets its pixels and its renderer's copy go (Texture2D::evict). What a screen
// draws without having named it still shows: it decodes on the main thread when first drawn,
// and goes at the next change. A scene whose sheets were never set changes nothing.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/media/Texture2D.h"

namespace eng {

class MainThreadQueue;
class Scene;

namespace SheetResidency {

// The textures of the sheets the scene names that are loaded (unknown names are skipped).
std::vector<Texture2DPtr> texturesOf(const Scene& scene);
// The scene is about to come in: its sheets' pictures decode ahead. Returns how many were queued.
size_t sceneComing(const Scene& scene, MainThreadQueue& queue);
// The scene runs and no other is left: every sheet it does not name lets its pictures go.
// Returns how many textures let something go.
size_t sceneRunning(const Scene& scene);
// Every sheet the scene names that is loaded has its picture file (a host whose files arrive
// after the start gates scene changes on this, Director::setSceneGate). A scene that names
// nothing, or only sheets never loaded, has nothing to wait for.
bool picturesPresent(const Scene& scene);

}  // namespace SheetResidency

}  // namespace eng
