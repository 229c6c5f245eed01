// How a scene goes to the next one. A scene names where it goes and with what (the stage to play,
// where the play was started from); the app, which knows every scene, installs the builder once
// at start. So no scene includes another scene, nor the table of scenes above them.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Scene.h"

// Where a scene change goes. A play and a detail carry their stage; a play also where it was
// started from (1 the stage board, 0 the top scene's continue).
struct Destination {
    std::string name;  // a scene name ("top", "play", ...), as Scene::getName() gives it
    int sceneId = 0;   // SceneId
    int stage = 0;
    int origin = 1;

    static Destination top();
    static Destination stageSelect();
    static Destination play(int stage, int origin);
    static Destination detail(int stage, int origin);
    static Destination shop();
    static Destination title();
};

class Navigator {
public:
    // The scene change's fade through black.
    static constexpr float kSceneFade = 0.7f;

    // Builds the scene of a destination, or nullptr (logged by the builder).
    using Builder = std::function<eng::ScenePtr(const Destination&)>;
    static void install(Builder build);

    // The next scene built, then it replaces the running one through the 0.7 s fade.
    static void go(const Destination& to);
    // The next scene built but not run (a hand-over without a fade); nullptr without a builder.
    static eng::ScenePtr build(const Destination& to);
};
