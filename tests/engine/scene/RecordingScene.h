// A scene that writes its lifecycle hooks ("A:enter", "A:exit", ... "A:destroyed") into a log the
// test owns, so tests can check the exact order in which the Director drives scenes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace eng::testing {

using HookLog = std::vector<std::string>;

class RecordingScene : public Scene {
public:
    RecordingScene(std::string name, HookLog& log) : name_(std::move(name)), log_(log) {}
    ~RecordingScene() override { log_.push_back(name_ + ":destroyed"); }

    static std::shared_ptr<RecordingScene> make(const std::string& name, HookLog& log) {
        return std::make_shared<RecordingScene>(name, log);
    }

    void onEnter() override {
        log_.push_back(name_ + ":enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log_.push_back(name_ + ":enterDone");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        log_.push_back(name_ + ":exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        log_.push_back(name_ + ":exit");
        Scene::onExit();
    }
    void cleanup() override {
        log_.push_back(name_ + ":cleanup");
        Scene::cleanup();
    }

private:
    std::string name_;
    HookLog& log_;
};

}  // namespace eng::testing
