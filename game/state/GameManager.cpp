/*
 * Hands every caller one shared instance, held in a static local.
 */
#include "game/state/GameManager.h"

GameManager* GameManager::getInstance() {
    static GameManager* instance = new GameManager();
    return instance;
}
