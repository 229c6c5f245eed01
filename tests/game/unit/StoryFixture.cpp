/*
 * Drives one real game scene frame by frame and feeds it touches at window pixels. SetUp points
 * the shared host bridge at the fixture's recorder, and boot makes the scene and its layer; the
 * layer pointer is null until then, so scenarios can be put in only after boot. The widget helpers
 * find a node by name, turn its position into pixels and hand the director a press and a release
 * with frames run between them. In these helpers time moves only through frames, 1/60 s a step.
 */
#include "StoryFixture.h"

#include <filesystem>

#include "engine/platform/HostBridge.h"
#include "engine/scene/Director.h"
#include "game/app/GameApp.h"

void StoryFixture::SetUp() {
    GameFixture::SetUp();
    havePack_ = std::filesystem::exists(std::string(AHA_PACK_DIR) + "/settings.plist");
    if (havePack_) {
        useAssets(AHA_PACK_DIR);
    }
    eng::HostBridge::setShared(&host);
}

void StoryFixture::TearDown() {
    // The host bridge is a member that dies with the fixture, so the shared pointer has to be
    // cleared here or it would be left pointing at a destroyed object.
    eng::HostBridge::setShared(nullptr);
    GameFixture::TearDown();
}

// World y grows upward, while window pixels count down from the top edge, so y is scaled, offset
// by the viewport and then taken from the frame height. With scale 1, origin 0 and a frame 1136
// high, world y 200 becomes pixel y 936.
eng::Vec2 StoryFixture::toPixel(eng::Vec2 world) const {
    auto* d = eng::Director::getInstance();
    const eng::Rect vp = d->getViewportRect();
    return eng::Vec2(vp.origin.x + world.x * d->getScaleX(),
                     d->getFrameSize().height - (vp.origin.y + world.y * d->getScaleY()));
}

namespace {

bool shownInTree(const eng::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

void collect(eng::Node* node, const std::string& name, std::vector<eng::Node*>& out) {
    if (node->getName() == name) {
        out.push_back(node);
    }
    for (const auto& child : node->getChildren()) {
        collect(child.get(), name, out);
    }
}

}  // namespace

eng::Node* StoryFixture::shownWidget(const std::string& name) {
    frames(1);  // a drawn frame gives every node its drawing order
    std::vector<eng::Node*> found;
    collect(eng::Director::getInstance()->getRunningScene(), name, found);
    eng::Node* best = nullptr;
    for (auto* w : found) {
        // The comparison is strict, so of two shown nodes with the same draw order the one met
        // first in the parent-before-children walk wins.
        if (shownInTree(w) && (!best || w->getGlobalDrawOrder() > best->getGlobalDrawOrder())) {
            best = w;
        }
    }
    return best;
}

void StoryFixture::tapWidget(const std::string& name) {
    eng::Node* w = shownWidget(name);
    ASSERT_NE(w, nullptr) << "no " << name << " shown";
    const eng::Size size = w->getContentSize();
    const eng::Vec2 at =
        toPixel(w->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    tap(at.x, at.y);
}

void StoryFixture::slideOff(const std::string& name) {
    eng::Node* w = shownWidget(name);
    ASSERT_NE(w, nullptr) << "no " << name << " shown";
    const eng::Size size = w->getContentSize();
    const eng::Vec2 at =
        toPixel(w->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    // Three times the size from the node's own corner lies outside its box on both axes.
    const eng::Vec2 away =
        toPixel(w->convertToWorldSpace(eng::Vec2(size.width * 3, size.height * 3)));
    auto* director = eng::Director::getInstance();
    director->handleTouchBegan(0, at);
    frames(1);
    director->handleTouchMoved(0, away);
    frames(1);
    director->handleTouchEnded(0, away);
    frames(1);
}

std::vector<eng::RecordingHostBridge::Call> StoryFixture::hostCalls(const std::string& method) {
    std::vector<eng::RecordingHostBridge::Call> out;
    for (const auto& c : host.calls()) {
        if (c.method == method) {
            out.push_back(c);
        }
    }
    return out;
}

StoryLayer& StoryFixture::boot(float width, float height) {
    setWindow(width, height);
    auto* director = eng::Director::getInstance();
    scene = Common::createScene<StoryLayer>("story");
    // The layer is the scene's first child, and this raw pointer is good only while the scene
    // lives.
    layer = static_cast<StoryLayer*>(scene->getChildren().front().get());
    director->runWithScene(scene);
    frames(1);
    return *layer;
}

void StoryFixture::frames(int n) {
    for (int i = 0; i < n; ++i) {
        eng::Director::getInstance()->mainLoop(1.0f / 60);
    }
}

void StoryFixture::tap(float px, float py) {
    auto* director = eng::Director::getInstance();
    director->handleTouchBegan(0, eng::Vec2(px, py));
    frames(1);
    director->handleTouchEnded(0, eng::Vec2(px, py));
    frames(1);
}

void StoryFixture::putScenario(int number, const eng::ValueMap& lines) {
    layer->editSettings()["scenario"].asValueMap()[std::to_string(number)] = eng::Value(lines);
}

eng::ValueMap StoryFixture::line(const std::string& contents, bool finished) {
    eng::ValueMap entry;
    entry["contents"] = eng::Value(contents);
    // The key is left out rather than stored as false, so an entry without it is simply not marked
    // as the last line.
    if (finished) {
        entry["finished"] = eng::Value(true);
    }
    return entry;
}
