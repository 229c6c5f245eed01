/*
 * Holds and restarts the play tick by its timer name; both calls read the shared gauge flag
 * afresh, so each acts on the gauge's state at that moment.
 */
#include "game/scenes/SceneContext.h"

#include "engine/scene/Scheduler.h"
#include "game/state/GameManager.h"

void SceneContext::pausePlayTick() const {
    if (GameManager::getInstance()->timeGaugeRunning) {
        layer.stopTimer(kPlayTick);
    }
}

void SceneContext::resumePlayTick() const {
    if (GameManager::getInstance()->timeGaugeRunning) {
        layer.restartTimer(kPlayTick, 0.2f, eng::REPEAT_FOREVER, 0.3f);
    }
}
