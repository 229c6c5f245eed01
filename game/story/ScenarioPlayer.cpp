/*
 * Plays a scenario from the settings one line at a time, driven by taps. startCommentary loads the
 * lines, shows the first and registers the touch listener; each finished tap then completes the
 * typing text, moves to the next line or ends the scenario. The end takes the listener away, fades
 * the overlay, shields the layer for a moment and saves the tutorial's flags, which may also set
 * the play going.
 */
#include "game/story/ScenarioPlayer.h"

#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scheduler.h"
#include "engine/store/Store.h"
#include "engine/ui/Layout.h"
#include "game/audio/Sounds.h"
#include "game/state/Progress.h"

namespace {

// Ahead of the scene's own widgets; the scenario listener never swallows.
constexpr int kTouchPriority = -100;

}  // namespace

ScenarioPlayer::ScenarioPlayer(eng::Node& layer, const eng::ValueMap& settings)
    : layer_(layer), settings_(settings), textBox_(layer) {}

ScenarioPlayer::~ScenarioPlayer() {
    // The listener is tied to the layer and goes with it; this only drops our reference.
    touchListener_.reset();
}

void ScenarioPlayer::startCommentary(int number) {
    scenarioNumber_ = number;
    const eng::Value& scenario = eng::valueAtPath(settings_, "scenario/" + std::to_string(number));
    // A number without a map in the settings starts nothing: no music, text box or listener.
    if (scenario.getType() != eng::Value::Type::MAP) {
        return;
    }
    Sounds::playBgm(2, true);
    textBox_.create(number);
    scenarioLines_ = scenario.asValueMap();
    // Lines are keyed by decimal strings from "1", so the count starts at 1, not 0.
    scenarioLine_ = 1;
    updateScenario();
    addTouchEvent(0.1f);
}

// Shows the line at scenarioLine_ and steps the counter, so after line "1" is shown it already
// holds 2. Every key of a line is optional, and the checks run in a fixed order whatever the order
// in the data.
void ScenarioPlayer::updateScenario() {
    textBox_.clearText();
    auto it = scenarioLines_.find(std::to_string(scenarioLine_));
    if (it != scenarioLines_.end()) {
        currentLine_ = it->second.asValueMap();
    } else {
        eng::log("scenario clear");
        currentLine_.clear();
    }
    auto has = [this](const char* key) { return currentLine_.count(key) > 0; };
    auto number = [this](const char* key) { return currentLine_.at(key).asInt(); };

    if (has("contents")) {
        scenarioText_ = currentLine_.at("contents").asString();
        textBox_.showText(scenarioText_);
        eng::log("%s", scenarioText_.c_str());
    }
    if (has("navi")) {
        const eng::Value& position = eng::valueAtPath(currentLine_, "navi/position");
        textBox_.addNaviChara(position.asInt());
    }
    if (has("playSeId")) {
        Sounds::playSE(number("playSeId"));
    }
    if (has("playSeId2")) {
        Sounds::playSE(number("playSeId2"));
    }
    if (has("playLoopSeId")) {
        Sounds::playSE(number("playLoopSeId"), true);
    }
    if (has("stopSeId")) {
        Sounds::stopSe(number("stopSeId"));
    }
    if (has("playBgmId")) {
        Sounds::playBgm(number("playBgmId"), true);
    }
    // Comes after playBgmId, so a line holding both keys ends with the music stopped.
    if (has("stopBgm")) {
        Sounds::stopBgm();
    }
    // Recomputed for each line; the tap after a line with a true "finished" ends the scenario
    // instead of looking up another.
    isLastLine_ = has("finished") && currentLine_.at("finished").asBool();
    ++scenarioLine_;
}

bool ScenarioPlayer::onTouchBegan() {
    eng::log("touch onTouchBegan");
    return true;
}

void ScenarioPlayer::onTouchMoved() {
    eng::log("touch onTouchMoved");
}

// A cancelled touch only logs: it neither completes the text nor moves on.
void ScenarioPlayer::onTouchCancelled() {
    eng::log("touch onTouchCancelled");
}

// A tap during typing only completes the current text, so a line can take two taps: one to fill it
// in, one to leave it. This holds for the last line too.
void ScenarioPlayer::onTouchEnded() {
    eng::log("touch onTouchEnded");
    if (textBox_.isTyping()) {
        eng::log("show string stop");
        textBox_.showTextAll(scenarioText_);
    } else if (!isLastLine_) {
        updateScenario();
    } else {
        endScenario();
    }
}

void ScenarioPlayer::addTouchEvent(float) {
    eng::log("add touch event");
    auto listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](eng::Touch*, eng::Event*) { return onTouchBegan(); };
    listener->onTouchMoved = [this](eng::Touch*, eng::Event*) { onTouchMoved(); };
    listener->onTouchEnded = [this](eng::Touch*, eng::Event*) { onTouchEnded(); };
    listener->onTouchCancelled = [this](eng::Touch*, eng::Event*) { onTouchCancelled(); };
    // Tied to the layer: a scene replaced in the middle of a scenario takes the listener along,
    // so it can never call into a destroyed layer.
    eng::Director::getInstance()->getEventDispatcher().addEventListenerWithFixedPriority(
        listener, kTouchPriority, &layer_);
    // Kept so that removeTouchEvent can unregister this same listener when the scenario ends.
    touchListener_ = listener;
}

void ScenarioPlayer::removeTouchEvent() {
    // Empty before a scenario starts and after one ends, so a repeated call only logs.
    if (touchListener_) {
        eng::Director::getInstance()->getEventDispatcher().removeEventListener(touchListener_);
        touchListener_.reset();
    }
    eng::log("remove touch event");
}

// The listener goes first, so no tap during the fade can advance the text or end the scenario
// twice. The flags are saved without waiting for the fade, and scenarioNumber_ is cleared only
// after finishTutorial has used it.
void ScenarioPlayer::endScenario() {
    removeTouchEvent();
    if (auto* overlay = textBox_.overlay()) {
        // Only the veil fades; the box, the arrow and the navigator go with the removal.
        overlay->setCascadeOpacityEnabled(false);
        // The callback captures the layer alone, so it does not depend on this player still
        // existing when the fade ends.
        eng::Node* layer = &layer_;
        overlay->runAction(
            eng::Sequence::create(eng::FadeOut::create(0.1f), eng::CallFunc::create([layer] {
                                      layer->removeChildByTag(TextBox::kOverlayTag, true);
                                      Sounds::playBgm(1, true);
                                  })));
    }
    holdOffTaps();
    finishTutorial(scenarioNumber_);
    scenarioNumber_ = 0;
}

void ScenarioPlayer::holdOffTaps() {
    // A player tapping through the last line at a reading rhythm taps once more: that tap must
    // not land on what the text box covered (the play's Replay, say).
    auto shield = eng::ui::Layout::create();
    shield->setName(kShieldName);
    shield->setBackGroundColorType(eng::ui::Layout::BackGroundColorType::SOLID);
    // Fully transparent but touch-enabled: the shield covers the window without being seen, and
    // removes itself after kHoldOff.
    shield->setBackGroundColorOpacity(0);
    shield->setContentSize(eng::Director::getInstance()->getWinSize());
    shield->setTouchEnabled(true);
    layer_.addChild(shield, TextBox::kOverlayZ, kShieldTag);
    shield->runAction(
        eng::Sequence::create(eng::DelayTime::create(kHoldOff), eng::RemoveSelf::create(true)));
}

// The flags are written and flushed before anything is set going, so whatever reacts to the
// notification already reads the tutorial as finished.
void ScenarioPlayer::finishTutorial(int number) {
    if (!Progress().finishTutorial(number)) {
        return;  // stories write nothing
    }
    if (number == 1) {
        eng::NotificationCenter::getInstance()->postNotification("call_game_start");
    } else if (number == 2 || number == 3 || number == 7 || number == 8) {
        // Only these four scenarios restart the layer's kPlayTick timer. Scenario 5, for example,
        // saves three flags and does nothing more here.
        layer_.restartTimer(kPlayTick, 0.2f, eng::REPEAT_FOREVER, 0.3f);
    }
}
