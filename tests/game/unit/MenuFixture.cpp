/*
 * Runs a menu scene on the baked pack and records what it does to the outside: progress written,
 * notifications posted and host calls. SetUp puts the observers in place before any scene exists,
 * so what a scene writes while it is built is caught too. bootScene() then builds and runs the
 * scene, and the lookups read its layer. TearDown lets go of the scene before the engine is reset.
 */
#include "MenuFixture.h"

#include <filesystem>
#include <functional>

#include "engine/base/FileUtils.h"
#include "engine/events/NotificationCenter.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/GameApp.h"
#include "game/app/SceneFactory.h"
#include "game/platform/BuildSettings.h"
#include "game/state/GameManager.h"

namespace {

// Sound bookkeeping the scenes write with every sound: not progress.
bool isSoundKey(const std::string& key) {
    // A key made of digits alone counts as sound: "12" is left out of the journal, "stage_1" is
    // kept.
    return key == "play_bgm_id" || key.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

void MenuFixture::SetUp() {
    GameFixture::SetUp();
    if (!std::filesystem::exists(std::string(AHA_PACK_DIR) + "/settings.plist")) {
        GTEST_SKIP() << "no baked pack at " << AHA_PACK_DIR;
    }
    useAssets(AHA_PACK_DIR);
    BuildSettings::get().reset();
    bridge_ = std::make_unique<eng::RecordingHostBridge>(hostQueue_);
    eng::HostBridge::setShared(bridge_.get());
    store()->setWriteObserver(
        [this](const std::string& key, const std::optional<eng::StoreValue>& value) {
            if (!isSoundKey(key)) {
                // A write that carries no value is noted as "key=-".
                journal.push_back(key + "=" + (value ? std::to_string(value->value) : "-"));
                progressPending_ = true;
            }
        });
    store()->setFlushObserver([this] {
        // A flush is noted only when progress was written since the last noted one, so flushes of
        // sound keys alone leave no trace.
        if (progressPending_) {
            journal.push_back("flush");
            progressPending_ = false;
        }
    });
    eng::NotificationCenter::getInstance()->setPostObserver(
        [this](const std::string& name) { posts.push_back(name); });
}

void MenuFixture::TearDown() {
    scene.reset();
    layer = nullptr;
    // The bridge is missing when SetUp skipped, and then no store observers were set either.
    if (bridge_) {
        store()->setWriteObserver(nullptr);
        store()->setFlushObserver(nullptr);
    }
    GameFixture::TearDown();
    // The shared pointer is cleared before the bridge it points to is destroyed.
    eng::HostBridge::setShared(nullptr);
    bridge_.reset();
}

Common* MenuFixture::bootScene(const std::string& name, float width, float height) {
    setWindow(width, height);
    auto* director = eng::Director::getInstance();
    // Set before the factory runs, so code that reads the id while the scene is built finds the
    // right one.
    GameManager::getInstance()->sceneId = SceneFactory::sceneIdOf(name);
    scene = SceneFactory::create(name);
    layer = nullptr;
    if (!scene) {
        return nullptr;
    }
    if (!scene->getChildren().empty()) {
        // The layer is the scene's first child; if that is no Common, the result is null although
        // the scene still runs.
        layer = dynamic_cast<Common*>(scene->getChildren().front().get());
    }
    director->runWithScene(scene);
    frames(1);
    return layer;
}

// The log is searched before any waiting, since a refused scene never starts a fade. The name is
// what stands between the quotes. Otherwise the fade is played out, with 0.1 s to spare, and the
// running scene is asked.
std::string MenuFixture::sceneReached() {
    const std::string prefix = "SceneFactory: the scene '";
    for (const auto& line : log.lines()) {
        if (line.rfind(prefix, 0) == 0 &&
            line.find("not part of the game yet") != std::string::npos) {
            return line.substr(prefix.size(), line.find('\'', prefix.size()) - prefix.size());
        }
    }
    seconds(Navigator::kSceneFade + 0.1f);
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    return running ? running->getName() : "";
}

std::vector<eng::ValueVector> MenuFixture::hostCalls(const std::string& method) const {
    std::vector<eng::ValueVector> found;
    for (const auto& call : bridge_->calls()) {
        if (call.method == method) {
            found.push_back(call.args);
        }
    }
    return found;
}

std::string MenuFixture::dialogText() const {
    // Searches depth first, a node before its children. It is a std::function because the lambda
    // has to call itself by name.
    std::function<const eng::Label*(const eng::Node*)> firstLabel =
        [&firstLabel](const eng::Node* node) -> const eng::Label* {
        if (auto* label = dynamic_cast<const eng::Label*>(node)) {
            return label;
        }
        for (const auto& child : node->getChildren()) {
            if (const eng::Label* found = firstLabel(child.get())) {
                return found;
            }
        }
        return nullptr;
    };
    eng::ui::Widget* dialog = layer ? layer->dialogs().dialogLayer() : nullptr;
    const eng::Label* label = dialog ? firstLabel(dialog) : nullptr;
    return label ? label->getString() : "";
}

eng::ui::Widget* MenuFixture::dialogNamed(const std::string& rootName) const {
    if (!layer) {
        return nullptr;
    }
    for (const auto& child : layer->getChildren()) {
        if (child->getName() == rootName) {
            return dynamic_cast<eng::ui::Widget*>(child.get());
        }
    }
    return nullptr;
}
