// What a part of a scene (its dialogs, navigation bar, result view, sharing, ...) gets from the
// scene it belongs to, instead of the whole scene: the layer its nodes hang from and its timers
// run on, the settings, the saved progress, and the play's tick, which the dialogs hold while
// they are open. The way to the next scene is the Navigator.
#pragma once

#include "engine/base/Value.h"
#include "engine/scene/Node.h"
#include "game/state/Progress.h"
#include "game/story/ScenarioPlayer.h"

struct SceneContext {
    // The play scene's 0.2 s tick, which dialogs and tutorials stop and start again by name.
    static constexpr const char* kPlayTick = ScenarioPlayer::kPlayTick;

    eng::Node& layer;
    const eng::ValueMap& settings;
    Progress& progress;

    // A text of the settings ("dialog/back_top").
    std::string text(const std::string& path) const {
        return eng::valueAtPath(settings, path).asString();
    }
    // The play tick stops while a dialog is open over a running gauge, and runs on 0.3 s after
    // it closes. Nothing happens without a running gauge.
    void pausePlayTick() const;
    void resumePlayTick() const;
};
