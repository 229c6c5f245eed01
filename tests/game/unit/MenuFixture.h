// A menu scene of the game, built by name as the game builds it, on the real pack in a blank
// director on fixed 1/60 s frames, with a recording host, a journal of the progress written and
// the notifications posted. Tests skip without a baked pack.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/base/Log.h"
#include "engine/events/MainThreadQueue.h"
#include "engine/platform/RecordingHostBridge.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "game/scenes/Common.h"

class MenuFixture : public GameFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs scene `name` with its scene id in a window of this many pixels; the entry is over
    // when this returns. The layer, or nullptr when the scene is not part of the game.
    template <class T>
    T* boot(const std::string& name, float width = 640, float height = 1136) {
        return dynamic_cast<T*>(bootScene(name, width, height));
    }
    // Progress written since the last journal.clear(): "key=value", and "flush" for a flush that
    // made some of it durable. The sound bookkeeping (the music id, the effects' handles) and
    // the flushes of only that are left out.
    std::vector<std::string> journal;
    // What the test itself has set is flushed first, so the journal starts with the scene's.
    void clearJournal() {
        store()->flush();
        journal.clear();
    }
    // Notification names posted since the last posts.clear().
    std::vector<std::string> posts;
    // The running scene's name once the scene change asked for has happened, or the name the
    // factory was asked for when that scene is not part of the game yet.
    std::string sceneReached();
    // The host calls of `method` since the start or the last clearHostCalls().
    std::vector<eng::ValueVector> hostCalls(const std::string& method) const;
    void clearHostCalls() { bridge_->clear(); }
    // The text of the layer's current plain or notice dialog ("" when none is open).
    std::string dialogText() const;
    // A direct child of the layer built from the layout whose root is named `rootName`.
    eng::ui::Widget* dialogNamed(const std::string& rootName) const;

    eng::LogCapture log;
    eng::ScenePtr scene;
    Common* layer = nullptr;

private:
    Common* bootScene(const std::string& name, float width, float height);

    eng::MainThreadQueue hostQueue_;
    std::unique_ptr<eng::RecordingHostBridge> bridge_;
    bool progressPending_ = false;
};
