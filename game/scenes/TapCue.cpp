/*
 * Each cue is placed by converting the world point into the layer's space, and its action sequence
 * ends by removing the sprite, so callers keep no handle.
 */
#include "game/scenes/TapCue.h"

#include "engine/nodes/Sprite.h"
#include "engine/scene/Actions.h"

void TapCue::ring(eng::Node& layer, eng::Vec2 world) {
    auto ring = eng::Sprite::createWithSpriteFrameName("game_tap_ring.png");
    ring->setName(kRingName);
    ring->setPosition(layer.convertToNodeSpace(world));
    ring->setScale(0.4f);
    // Growth and fade run side by side, so both end at 0.35 s, and only then is the ring removed.
    ring->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(kRingTime, 1.1f), eng::FadeOut::create(kRingTime)),
        eng::RemoveSelf::create(true)));
    layer.addChild(ring, kRingZ);
}

void TapCue::miss(eng::Node& layer, eng::Vec2 world) {
    auto mark = eng::Sprite::createWithSpriteFrameName("game_miss_mark.png");
    mark->setName(kMissName);
    mark->setPosition(layer.convertToNodeSpace(world));
    // The steps fill kMissTime: 0.12 pop + 0.58 hold + 0.3 fade = 1.0 s. The 0.42 is pop plus fade
    // and must change with them.
    mark->setScale(0.6f);
    // A quick pop, a moment to be seen while the verdict fades in, then gone.
    mark->runAction(eng::Sequence::create(
        eng::ScaleTo::create(0.12f, 1.0f), eng::DelayTime::create(kMissTime - 0.42f),
        eng::FadeOut::create(0.3f), eng::RemoveSelf::create(true)));
    layer.addChild(mark, kMissZ);
}
