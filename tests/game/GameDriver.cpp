/*
 * Steps the game by fixed frames and turns node, pixel and world positions into touches, then
 * reads back which effects the recording audio engine was asked to play. Taps end up in tapWorld,
 * and the injector behind it holds this driver, so the frames of a touch pass through frame() and
 * count towards elapsed(). The audio queries only read the recorded calls, so they cover
 * everything since the recording was last cleared.
 */
#include "GameDriver.h"

#include <algorithm>

#include "desktop/ScreenMapping.h"
#include "desktop/WidgetFinder.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

std::string fileName(const std::string& path) {
    // With no slash, rfind gives npos and adding 1 wraps to 0, so the whole path is returned.
    return path.substr(path.rfind('/') + 1);
}

}  // namespace

bool GameDriver::frame() {
    eng::Director::getInstance()->mainLoop(kFrameSeconds);
    ++frames_;
    // Runs after the count, so elapsed() read from here already includes this frame.
    afterFrame();
    return true;
}

void GameDriver::frames(int n) {
    for (int i = 0; i < n; ++i) {
        frame();
    }
}

void GameDriver::tapPixel(eng::Vec2 pixel) {
    tapWorld(eng::Director::getInstance()->convertToGL(pixel));
}

void GameDriver::tap(const eng::Node& node) {
    tapWorld(aha::WidgetFinder::worldCentre(node));
}

void GameDriver::slideOff(const eng::Node& node) {
    const eng::Size size = node.getContentSize();
    // The point is in the node's own space: a 100 x 40 node is left at (300, 120), which the
    // transform carries through its scale and rotation. A node of zero size would not be left at
    // all.
    const eng::Vec2 away = node.getNodeToWorldTransform().apply({size.width * 3, size.height * 3});
    touches_.drag(aha::WidgetFinder::worldCentre(node), away);
}

eng::Node* GameDriver::shownNode(const std::string& name) {
    frame();
    eng::Node* best = nullptr;
    for (eng::Node* node :
         aha::WidgetFinder::nodesNamed(eng::Director::getInstance()->getRunningScene(), name)) {
        // The strict comparison keeps the first node found when two share a drawing order.
        if (aha::WidgetFinder::isShown(node) &&
            (!best || node->getGlobalDrawOrder() > best->getGlobalDrawOrder())) {
            best = node;
        }
    }
    return best;
}

eng::Vec2 GameDriver::pixelOf(eng::Vec2 world) {
    return aha::ScreenMapping::worldToPixel(world);
}

std::vector<std::string> GameDriver::effectNames() const {
    std::vector<std::string> names;
    for (const auto& call : audio_.calls()) {
        if (call.kind == eng::RecordingAudioEngine::Kind::PlayEffect) {
            const std::string name = fileName(call.path);
            // "sounds/se_tap.ogg" gives "se_tap"; a name without a dot stays whole, since substr
            // takes npos as the full length.
            names.push_back(name.substr(0, name.rfind('.')));
        }
    }
    return names;
}

std::vector<int> GameDriver::effectIds() const {
    const eng::ValueMap catalogue =
        eng::FileUtils::getInstance()->getValueMapFromFile("sounds.plist");
    std::vector<int> ids;
    for (const auto& call : audio_.calls()) {
        if (call.kind != eng::RecordingAudioEngine::Kind::PlayEffect) {
            continue;
        }
        int id = -1;
        for (const auto& [key, file] : catalogue) {
            if (fileName(file.asString()) == fileName(call.path)) {
                // No break here: if two ids name the same file, the last one iterated wins. A key
                // that does not start with a number makes stoi throw.
                id = std::stoi(key);
            }
        }
        ids.push_back(id);
    }
    return ids;
}

int GameDriver::effectsOf(int id) const {
    const std::vector<int> ids = effectIds();
    // An id of -1 counts the effects whose file the catalogue lacks.
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
}
