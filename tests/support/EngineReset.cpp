#include "support/EngineReset.h"

#include "engine/base/FileUtils.h"
#include "engine/events/NotificationCenter.h"
#include "engine/media/ArmatureDataManager.h"
#include "engine/media/BMFontCache.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/store/Store.h"

namespace eng::test {

void resetEngine() {
    // The scene first: its exit and cleanup may still post notifications and reach the caches.
    Director::destroyInstance();
    NotificationCenter::destroyInstance();
    // Frames and armatures point into textures; the texture cache goes last and waits for its
    // preloading worker.
    ArmatureDataManager::destroyInstance();
    SpriteFrameCache::destroyInstance();
    BMFontCache::destroyInstance();
    TextureCache::destroyInstance();
    // The store writes to FileUtils' writable path, so it closes before that is forgotten.
    Store::destroyInstance();
    FileUtils::destroyInstance();
    AudioEngine::setShared(nullptr);
    HttpClient::setShared(nullptr);
    HostBridge::setShared(nullptr);
}

}  // namespace eng::test
