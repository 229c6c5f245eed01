/*
 * Turns a Destination into a scene through one installed builder and hands it to the director.
 * Without a builder, or when the builder returns nullptr, go() leaves the running scene in place.
 */
#include "game/scenes/Navigator.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/state/SceneId.h"

namespace {

// Created on first use, so install() works whatever the order in which static objects start.
Navigator::Builder& builder() {
    static Navigator::Builder build;
    return build;
}

}  // namespace

// Fields left out keep their defaults: stage 0 and origin 1.
Destination Destination::top() {
    return {"top", SceneId::Top};
}

Destination Destination::stageSelect() {
    return {"stage_select", SceneId::StageSelect};
}

Destination Destination::play(int stage, int origin) {
    return {"play", SceneId::Play, stage, origin};
}

Destination Destination::detail(int stage, int origin) {
    return {"detail", SceneId::Detail, stage, origin};
}

Destination Destination::shop() {
    return {"shop", SceneId::Shop};
}

Destination Destination::title() {
    return {"title", SceneId::Title};
}

// A later call replaces the builder before it.
void Navigator::install(Builder build) {
    builder() = std::move(build);
}

eng::ScenePtr Navigator::build(const Destination& to) {
    if (!builder()) {
        eng::log("Navigator: no scene builder installed; staying on this scene");
        return nullptr;
    }
    return builder()(to);
}

void Navigator::go(const Destination& to) {
    if (eng::ScenePtr next = build(to)) {
        eng::Director::getInstance()->replaceSceneWithFade(next, kSceneFade);
    }
}
