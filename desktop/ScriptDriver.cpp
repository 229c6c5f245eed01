/*
 * Plays a checked script against the running game, one command after another. run hands each
 * command to execute, which looks its name up in the table and calls the handler; a handler
 * returns an empty string when it succeeded and the reason when it did not. Handlers work on the
 * director's running scene, the store, the event log or the host callbacks, and the ones that need
 * game time to pass draw frames. Two flags outlive a command: closed_, set by frame() when the
 * window is gone, and quit_; execute turns either into an outcome that ends the run.
 */
#include "desktop/ScriptDriver.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "desktop/FrameNames.h"
#include "desktop/NodeDump.h"
#include "desktop/ScreenMapping.h"
#include "desktop/ValueJson.h"
#include "desktop/WidgetFinder.h"
#include "engine/backends/sdl/SdlInput.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/Store.h"
#include "game/scenes/Common.h"
#include "game/state/StoreKeys.h"

namespace aha {

namespace {

// The play scene's picture: a child of the scene's layer with this tag, a 10 x 10 grid of
// answer cells numbered from the top-left.
constexpr int kPlayPictureTag = 10;
// Used for both rows and columns; its square is the upper limit the parser sets for a cell, so the
// two must change together.
constexpr int kGridSide = 10;

constexpr double kDefaultSceneTimeout = 30;

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string rectText(const eng::Rect& r) {
    return "[" + number(r.origin.x) + ", " + number(r.origin.y) + ", " + number(r.size.width) +
           ", " + number(r.size.height) + "]";
}

}  // namespace

// `app` may be null: background and foreground then answer with a message. touches_ and keys_ are
// handed the same frame driver that the handlers use.
ScriptDriver::ScriptDriver(FrameDriver& frames, EventLog& events, eng::Application* app)
    : frames_(frames), events_(events), app_(app), touches_(frames), keys_(events, frames, app) {}

// The parser's specs and the handlers come from this one list, so no command can be parsed and
// then have no handler. Handlers index c.args by position without checking, so the order and kinds
// here must match what they read. An argument marked true is optional and has to come last.
const std::vector<ScriptDriver::Entry>& ScriptDriver::table() {
    using K = ArgKind;
    static const std::vector<Entry> entries = {
        {{"wait", {{K::Seconds, "S"}}}, &ScriptDriver::wait},
        {{"wait-scene", {{K::Word, "NAME"}, {K::Timeout, "S", true}}}, &ScriptDriver::waitScene},
        {{"tap", {{K::Word, "NAME"}}}, &ScriptDriver::tap},
        {{"tap-at", {{K::Coordinate, "X"}, {K::Coordinate, "Y"}}}, &ScriptDriver::tapAt},
        {{"tap-cell", {{K::Cell, "N"}}}, &ScriptDriver::tapCell},
        {{"drag",
          {{K::Coordinate, "X1"},
           {K::Coordinate, "Y1"},
           {K::Coordinate, "X2"},
           {K::Coordinate, "Y2"}}},
         &ScriptDriver::drag},
        {{"expect scene", {{K::Word, "NAME"}}}, &ScriptDriver::expectScene},
        {{"expect visible", {{K::Word, "NAME"}}}, &ScriptDriver::expectVisible},
        {{"expect hidden", {{K::Word, "NAME"}}}, &ScriptDriver::expectHidden},
        {{"expect store", {{K::Word, "KEY"}, {K::StoreValue, "VALUE"}}},
         &ScriptDriver::expectStore},
        {{"set store", {{K::Word, "KEY"}, {K::StoreValue, "VALUE"}}}, &ScriptDriver::setStore},
        {{"expect event", {{K::Text, "TEXT"}}}, &ScriptDriver::expectEvent},
        {{"expect no-event", {{K::Text, "TEXT"}}}, &ScriptDriver::expectNoEvent},
        {{"mark", {}}, &ScriptDriver::mark},
        {{"host movie-watched", {}}, &ScriptDriver::hostMovieWatched},
        {{"host share-returned", {}}, &ScriptDriver::hostShareReturned},
        {{"host notification-opened", {{K::Json, "JSON"}}}, &ScriptDriver::hostNotificationOpened},
        {{"background", {}}, &ScriptDriver::background},
        {{"foreground", {}}, &ScriptDriver::foreground},
        {{"key", {{K::KeyName, "NAME"}}}, &ScriptDriver::key},
        {{"screenshot", {{K::PngFile, "FILE.png"}}}, &ScriptDriver::screenshot},
        {{"dump", {{K::JsonFile, "FILE.json"}}}, &ScriptDriver::dump},
        {{"scenario", {{K::Scenario, "N"}}}, &ScriptDriver::scenario},
        {{"quit", {}}, &ScriptDriver::quit},
    };
    return entries;
}

const std::vector<CommandSpec>& ScriptDriver::commands() {
    static const std::vector<CommandSpec> specs = [] {
        std::vector<CommandSpec> out;
        for (const auto& entry : table()) {
            out.push_back(entry.spec);
        }
        return out;
    }();
    return specs;
}

ScriptDriver::Outcome ScriptDriver::run(const Script& script) {
    for (const auto& command : script.commands()) {
        Outcome outcome = execute(command);
        if (!outcome.ok || outcome.quit) {
            return outcome;
        }
    }
    return {};
}

ScriptDriver::Outcome ScriptDriver::execute(const ScriptCommand& command) {
    Outcome outcome;
    outcome.line = command.line;
    for (const auto& entry : table()) {
        if (entry.spec.name != command.name) {
            continue;
        }
        const std::string problem = (this->*entry.handler)(command);
        // The problem is looked at first, so a failed command is not reported as a closed window.
        // Handlers that stop early because the window closed return an empty string, which lets
        // the next branch name the cause.
        if (!problem.empty()) {
            outcome.ok = false;
            outcome.message = command.source + ": " + problem;
        } else if (closed_) {
            outcome.quit = true;
            outcome.message = "the window was closed";
        } else {
            outcome.quit = quit_;
        }
        return outcome;
    }
    outcome.ok = false;
    outcome.message = command.source + ": unknown command";
    return outcome;
}

// Handlers draw their frames through here so that a close is remembered: once a frame reports
// false, closed_ stays set and no further frame is asked for.
bool ScriptDriver::frame() {
    if (closed_) {
        return false;
    }
    if (!frames_.frame()) {
        closed_ = true;
    }
    return !closed_;
}

std::string ScriptDriver::runningSceneName() const {
    const eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    return scene == nullptr ? "no scene" : "'" + scene->getName() + "'";
}

// Called first by each command that taps or drags; empty means the touch can go ahead. A missing
// scene is refused here, which is why tapCell uses the running scene without a null test.
std::string ScriptDriver::touchBlocked() const {
    const eng::Director* director = eng::Director::getInstance();
    if (director->getRunningScene() == nullptr) {
        return "no scene is running";
    }
    if (director->isInTransition()) {
        // The director drops every touch during a fade; a tap now would silently do nothing.
        return "a scene transition is running and drops touches (wait-scene first)";
    }
    if (!director->isAnimating()) {
        return "the game is in the background";
    }
    return "";
}

std::string ScriptDriver::wait(const ScriptCommand& c) {
    // "wait 0" draws no frame, as its time is already up. At 1/60 s a frame, "wait 0.05" draws
    // three.
    const double until = frames_.elapsed() + c.args[0].number;
    // A hair of slack: 60 frames make one second even though 1/60 is not exact.
    while (frames_.elapsed() < until - 1e-9) {
        if (!frame()) {
            break;
        }
    }
    return "";
}

std::string ScriptDriver::waitScene(const ScriptCommand& c) {
    const std::string& name = c.args[0].text;
    const double timeout = c.args.size() > 1 ? c.args[1].number : kDefaultSceneTimeout;
    const double until = frames_.elapsed() + timeout;
    eng::Director* director = eng::Director::getInstance();
    for (;;) {
        // Asked anew on each pass, because a frame may have replaced the scene. The test comes
        // before the time limit and before any frame is drawn, so a scene already there costs no
        // frame and one that arrives on the last frame still counts.
        const eng::Scene* scene = director->getRunningScene();
        if (scene != nullptr && scene->getName() == name && !director->isInTransition()) {
            return "";
        }
        if (frames_.elapsed() >= until - 1e-9) {
            return "after " + number(timeout) + " s the running scene is " + runningSceneName() +
                   (director->isInTransition() ? ", in a transition" : "");
        }
        if (!frame()) {
            return "";
        }
    }
}

std::string ScriptDriver::tap(const ScriptCommand& c) {
    std::string blocked = touchBlocked();
    if (!blocked.empty()) {
        return blocked;
    }
    const std::string& name = c.args[0].text;
    eng::Director* director = eng::Director::getInstance();
    WidgetFinder::Found found = WidgetFinder::frontMostWidget(director->getRunningScene(), name);
    if (found.undrawn) {
        // Something was added since the last frame: draw one so the order is known.
        if (!frame()) {
            return "";
        }
        // That frame may have started a transition or replaced the scene, and the widget found
        // before may be gone, so both the check and the search are done again. There is one retry
        // only; if it finds no widget, found.problem is reported.
        blocked = touchBlocked();
        if (!blocked.empty()) {
            return blocked;
        }
        found = WidgetFinder::frontMostWidget(director->getRunningScene(), name);
    }
    if (found.widget == nullptr) {
        return found.problem + " (scene " + runningSceneName() + ")";
    }
    touches_.tap(WidgetFinder::worldCentre(*found.widget));
    return "";
}

std::string ScriptDriver::tapAt(const ScriptCommand& c) {
    const std::string blocked = touchBlocked();
    if (!blocked.empty()) {
        return blocked;
    }
    const eng::Vec2 point(static_cast<float>(c.args[0].number),
                          static_cast<float>(c.args[1].number));
    touches_.tap(ScreenMapping::scriptToWorld(point));
    return "";
}

std::string ScriptDriver::tapCell(const ScriptCommand& c) {
    const std::string blocked = touchBlocked();
    if (!blocked.empty()) {
        return blocked;
    }
    const eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // The layer is taken to be the scene's first child; a node placed ahead of it would keep this
    // search from finding the picture.
    const eng::Node* layer = scene->getChildren().empty() ? nullptr : scene->getChildren()[0].get();
    const eng::Node* picture = layer == nullptr ? nullptr : layer->getChildByTag(kPlayPictureTag);
    if (picture == nullptr) {
        return "no play picture (no node with tag " + std::to_string(kPlayPictureTag) +
               " on the layer of scene " + runningSceneName() + ")";
    }
    // N counts from 1, the arithmetic from 0. On a 320 x 320 picture "tap-cell 25" becomes 24, so
    // row 2 and column 4; with cells of 32 the tap is at x = 4.5 * 32 = 144 and y = 320 - 2.5 * 32
    // = 240, the middle of the cell.
    const int cell = static_cast<int>(c.args[0].number) - 1;
    const int row = cell / kGridSide;
    const int column = cell % kGridSide;
    const eng::Size size = picture->getContentSize();
    const float cellWidth = size.width / kGridSide;
    const float cellHeight = size.height / kGridSide;
    // Rows count from the top; node space has y up.
    const eng::Vec2 inPicture((static_cast<float>(column) + 0.5f) * cellWidth,
                              size.height - (static_cast<float>(row) + 0.5f) * cellHeight);
    // The node's own transform carries the point to the world, so a picture that is moved or
    // scaled is still hit in the right cell.
    touches_.tap(picture->getNodeToWorldTransform().apply(inPicture));
    return "";
}

std::string ScriptDriver::scenario(const ScriptCommand& c) {
    const eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // dynamic_cast gives null for a first child that is not a Common, so such scenes get the
    // message below. touchBlocked is not asked, since the layer is called directly and no touch is
    // sent.
    auto* layer = scene == nullptr || scene->getChildren().empty()
                      ? nullptr
                      : dynamic_cast<Common*>(scene->getChildren()[0].get());
    if (layer == nullptr) {
        return "the running scene " + runningSceneName() + " has no game layer";
    }
    const int number = static_cast<int>(c.args[0].number);
    layer->startCommentary(number);
    // Success is read from the scenario itself: if it is not running right after the call, the
    // number is reported as unknown. The local `number` hides the helper number() here, hence
    // std::to_string.
    if (!layer->scenario().isRunning()) {
        return "the settings have no scenario " + std::to_string(number);
    }
    return "";
}

std::string ScriptDriver::drag(const ScriptCommand& c) {
    const std::string blocked = touchBlocked();
    if (!blocked.empty()) {
        return blocked;
    }
    auto at = [&](size_t i) {
        return ScreenMapping::scriptToWorld(eng::Vec2(static_cast<float>(c.args[i].number),
                                                      static_cast<float>(c.args[i + 1].number)));
    };
    touches_.drag(at(0), at(2));
    return "";
}

std::string ScriptDriver::expectScene(const ScriptCommand& c) {
    const eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene != nullptr && scene->getName() == c.args[0].text) {
        return "";
    }
    return "the running scene is " + runningSceneName();
}

std::string ScriptDriver::expectVisible(const ScriptCommand& c) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    const auto nodes = WidgetFinder::nodesNamed(scene, c.args[0].text);
    std::string reasons;
    // One shown node is enough, even when others of that name are hidden. The reasons gathered on
    // the way are used only if none is shown.
    for (const eng::Node* node : nodes) {
        if (WidgetFinder::isShown(node)) {
            return "";
        }
        reasons += (reasons.empty() ? "" : "; ") + WidgetFinder::describe(*node) + " is " +
                   WidgetFinder::hiddenReason(node);
    }
    if (nodes.empty()) {
        return "nothing named '" + c.args[0].text + "' in scene " + runningSceneName();
    }
    return "not shown: " + reasons;
}

// Passes only if no node with the name is shown. A name that matches nothing passes too, so a
// misspelt name is not noticed here.
std::string ScriptDriver::expectHidden(const ScriptCommand& c) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    for (const eng::Node* node : WidgetFinder::nodesNamed(scene, c.args[0].text)) {
        if (WidgetFinder::isShown(node)) {
            return WidgetFinder::describe(*node) + " is shown at " +
                   rectText(WidgetFinder::worldRect(*node));
        }
    }
    return "";
}

std::string ScriptDriver::expectStore(const ScriptCommand& c) {
    const std::string& key = c.args[0].text;
    const std::string& wantText = c.args[1].text;
    const bool wantBool = wantText == "true" || wantText == "false";
    const int want = static_cast<int>(c.args[1].number);
    eng::Store* store = eng::Store::getInstance();
    int found = 0;
    std::string foundText;
    if (store->hasKey(key)) {
        found = store->getIntegerForKey(key);
        foundText = wantBool ? (found != 0 ? "true" : "false") : std::to_string(found);
    } else {
        // An absent key reads as the schema's `absent` value, or 0 for a key without a schema, so
        // a match does not prove that anything was written.
        const auto schema = StoreKeys::schemaOf(key);
        found = schema ? schema->absent : 0;
        foundText = std::string("nothing (absent") +
                    (schema ? "" : ", and not a key the game keeps") + ", reads as " +
                    (wantBool ? (found != 0 ? "true" : "false") : std::to_string(found)) + ")";
    }
    // With true or false, any non-zero value counts as true: a stored 5 matches true but not 1.
    const bool same = wantBool ? (found != 0) == (want != 0) : found == want;
    return same ? "" : "the store holds " + foundText;
}

std::string ScriptDriver::setStore(const ScriptCommand& c) {
    const std::string& key = c.args[0].text;
    const auto schema = StoreKeys::schemaOf(key);
    if (!schema) {
        return "not a key the game keeps";
    }
    const std::string& text = c.args[1].text;
    const bool isBoolText = text == "true" || text == "false";
    // The wording has to match the key's type: 1 is refused for a true/false key, and true for a
    // number key.
    if (schema->isBool != isBoolText) {
        return schema->isBool ? "the key holds true or false" : "the key holds a number";
    }
    eng::Store* store = eng::Store::getInstance();
    if (schema->isBool) {
        store->setBoolForKey(key, text == "true");
    } else {
        store->setIntegerForKey(key, static_cast<int>(c.args[1].number));
    }
    store->flush();
    return "";
}

std::string ScriptDriver::expectEvent(const ScriptCommand& c) {
    if (events_.findSinceMark(c.args[0].text)) {
        return "";
    }
    const size_t count = events_.linesSinceMark().size();
    return "none of the " + std::to_string(count) + " events since the last mark contains it";
}

std::string ScriptDriver::expectNoEvent(const ScriptCommand& c) {
    // Looks at what was logged up to now and draws no frame; an event due a frame later goes
    // unnoticed unless the script waits first.
    const auto line = events_.findSinceMark(c.args[0].text);
    return line ? "there is one: " + *line : "";
}

// Later "expect event" and "expect no-event" commands search only the lines logged after this
// point.
std::string ScriptDriver::mark(const ScriptCommand&) {
    events_.mark();
    return "";
}

std::string ScriptDriver::hostMovieWatched(const ScriptCommand&) {
    // The callback is unset when the run was given no host; the test turns that into a script
    // failure instead of a call to nothing.
    if (!host_.movieWatched) {
        return "no desktop host in this run";
    }
    host_.movieWatched();
    return "";
}

std::string ScriptDriver::hostShareReturned(const ScriptCommand&) {
    if (!host_.shareReturned) {
        return "no desktop host in this run";
    }
    host_.shareReturned();
    return "";
}

std::string ScriptDriver::hostNotificationOpened(const ScriptCommand& c) {
    if (!host_.notificationOpened) {
        return "no desktop host in this run";
    }
    // Checked when the script was read, so it parses.
    host_.notificationOpened(fromJson(nlohmann::json::parse(c.args[0].text)));
    return "";
}

std::string ScriptDriver::background(const ScriptCommand&) {
    if (app_ == nullptr) {
        return "no application to send to the background";
    }
    eng::SdlInput::sendToBackground(*app_);
    return "";
}

std::string ScriptDriver::foreground(const ScriptCommand&) {
    if (app_ == nullptr) {
        return "no application to bring back";
    }
    eng::SdlInput::bringToForeground(*app_);
    return "";
}

std::string ScriptDriver::key(const ScriptCommand& c) {
    // Checked when the script was read, so the name is known. A key acts between frames, as
    // the window's keyboard does; one frame then applies what it asked for.
    keys_.press(*HostKeys::named(c.args[0].text));
    // The result can be dropped: if the window closes here, closed_ is set and execute ends the
    // run.
    frame();
    return "";
}

std::string ScriptDriver::screenshot(const ScriptCommand& c) {
    std::string error;
    if (!frames_.screenshot(c.args[0].text, error)) {
        return error;
    }
    return "";
}

std::string ScriptDriver::dump(const ScriptCommand& c) {
    const eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return "no scene is running";
    }
    FrameNames names;
    if (!packDir_.empty()) {
        names.scan(packDir_);
    }
    std::string error;
    if (!NodeDump::write(*scene, names, c.args[0].text, error)) {
        return error;
    }
    return "";
}

// Only sets the flag; execute copies it into the outcome and run stops there, so commands after
// quit are not played.
std::string ScriptDriver::quit(const ScriptCommand&) {
    quit_ = true;
    return "";
}

}  // namespace aha
