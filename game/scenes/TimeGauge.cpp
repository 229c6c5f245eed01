/*
 * Builds the gauge as a tagged frame with the bar as its child, so the tag alone is enough to
 * remove both, and works out the per-tick steps for the caller to apply.
 */
#include "game/scenes/TimeGauge.h"

#include "engine/nodes/Sprite.h"
#include "game/layout/Screen.h"

eng::ProgressTimerPtr TimeGauge::create(eng::Node& layer) {
    const eng::Size win = Screen::winSize();
    auto frame = eng::Sprite::createWithSpriteFrameName("gage_01.png");
    frame->setAnchorPoint(eng::Vec2(0.5f, 0));
    // A window 960 high gives 955 - 176 = 779, still 181 below the top.
    frame->setPosition(eng::Vec2(win.width / 2, 955 - (1136 - win.height)));

    auto bar = eng::ProgressTimer::create(eng::Sprite::createWithSpriteFrameName("gage_02.png"));
    bar->setType(eng::ProgressTimer::Type::Bar);
    // Only the width follows the percentage, and the bar keeps its left end.
    bar->setBarChangeRate(eng::Vec2(1, 0));
    bar->setMidpoint(eng::Vec2(0, 0));
    bar->setPercentage(100);
    bar->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    const eng::Size size = frame->getContentSize();
    bar->setPosition(eng::Vec2(size.width / 2, size.height / 2));
    frame->addChild(bar);

    layer.addChild(frame, kZ, kTag);
    return bar;
}

void TimeGauge::remove(eng::Node& layer) {
    if (layer.getChildByTag(kTag)) {
        layer.removeChildByTag(kTag, true);
    }
}

float TimeGauge::drainPerTick(float changeTime, int answerTime) {
    // With T = 10 and answer = 10, 20 s make 100 ticks of 1 percent. The sum must be above zero.
    return 100.0f / ((changeTime + static_cast<float>(answerTime)) / kTick);
}

float TimeGauge::fadePerTick(float changeTime) {
    // T = 10 makes 50 ticks of 5.1 each; T must be above zero.
    return 255.0f / (changeTime / kTick);
}
