// Plays a scenario: the numbered lines of "scenario" in the settings, each typed into the text
// box, advanced by the player's touch, with the navigator and the sound cues the lines ask for.
// The end of a tutorial writes its flags and starts what follows it (the play, the tick).
#pragma once

#include <string>

#include "engine/base/Value.h"
#include "engine/scene/Node.h"
#include "engine/scene/TouchListener.h"
#include "game/story/TextBox.h"

class ScenarioPlayer {
public:
    // The play scene's tick, stopped while some tutorials talk and restarted at their end.
    static constexpr const char* kPlayTick = "countDown";
    // For this long after a scenario ends the scene beneath takes no tap (a shield over it).
    static constexpr float kHoldOff = 0.4f;
    static constexpr int kShieldTag = 1111;
    static constexpr const char* kShieldName = "scenarioShield";

    ScenarioPlayer(eng::Node& layer, const eng::ValueMap& settings);
    ~ScenarioPlayer();

    // Starts scenario `number` if the settings have it; otherwise nothing shows.
    void startCommentary(int number);
    // Shows the next line and moves on.
    void updateScenario();

    bool onTouchBegan();
    void onTouchMoved();
    void onTouchEnded();
    void onTouchCancelled();

    void addTouchEvent(float delay);
    void removeTouchEvent();

    TextBox& textBox() { return textBox_; }
    int scenarioNumber() const { return scenarioNumber_; }
    int scenarioLine() const { return scenarioLine_; }
    bool isLastLine() const { return isLastLine_; }
    const std::string& scenarioText() const { return scenarioText_; }
    bool isRunning() const { return touchListener_ != nullptr; }

private:
    void endScenario();
    void holdOffTaps();
    // The flags a tutorial's end writes, and what it starts.
    void finishTutorial(int number);

    eng::Node& layer_;
    const eng::ValueMap& settings_;
    TextBox textBox_;
    eng::ValueMap scenarioLines_;
    eng::ValueMap currentLine_;
    int scenarioNumber_ = 0;
    int scenarioLine_ = 1;
    std::string scenarioText_;
    bool isLastLine_ = false;
    eng::TouchListenerPtr touchListener_;
};
