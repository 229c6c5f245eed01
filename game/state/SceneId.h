// The scene ids of GameManager::sceneId: music, analytics and the ending check follow them.
#pragma once

namespace SceneId {
constexpr int Top = 0;
constexpr int StageSelect = 1;
constexpr int Play = 2;
constexpr int Detail = 3;
constexpr int Shop = 4;
constexpr int Title = 5;
constexpr int Splash = 6;  // the splash and the loading scene after it
}  // namespace SceneId
