// Named notifications meeting the scene tree: a layer that registers when it is built and
// unregisters when it dies must never be called once its scene has been replaced or it has
// been destroyed in the middle of a post.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/EngineReset.h"

namespace {

using eng::Director;
using eng::NotificationCenter;

// Registers for a name at construction, like every screen of the game, and drops all of its
// registrations in its destructor.
class ObservingLayer : public eng::Node {
public:
    ObservingLayer(std::string id, std::vector<std::string>& heard,
                   std::function<void()> reaction = {})
        : id_(std::move(id)), heard_(heard), reaction_(std::move(reaction)) {
        NotificationCenter::getInstance()->addObserver(this, "replace_top", [this] {
            heard_.push_back(id_);
            if (reaction_) {
                reaction_();
            }
        });
    }
    ~ObservingLayer() override { NotificationCenter::getInstance()->removeAllObservers(this); }

private:
    std::string id_;
    std::vector<std::string>& heard_;
    std::function<void()> reaction_;
};

eng::ScenePtr sceneWith(const std::shared_ptr<ObservingLayer>& layer) {
    auto scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

class SceneNotificationTest : public ::testing::Test {
protected:
    void SetUp() override { eng::test::resetEngine(); }
    void TearDown() override { eng::test::resetEngine(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) {
            Director::getInstance()->mainLoop(1.0f / 60);
        }
    }
    std::vector<std::string> heard;
};

TEST_F(SceneNotificationTest, ReplacedSceneStopsHearingOnceItIsGone) {
    std::shared_ptr<ObservingLayer> next;
    auto first = std::make_shared<ObservingLayer>("first", heard, [&] {
        // The handler builds the next screen (which registers at once) and fades to it.
        if (next) {
            return;
        }
        next = std::make_shared<ObservingLayer>("second", heard);
        Director::getInstance()->replaceSceneWithFade(sceneWith(next), 0.7f);
    });
    Director::getInstance()->runWithScene(sceneWith(first));
    std::weak_ptr<ObservingLayer> firstAlive = first;
    first.reset();

    NotificationCenter::getInstance()->postNotification("replace_top");
    // The new layer registered during the post: it waits for the next one.
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));

    // During the first half of the fade both scenes exist and both hear.
    frames(6);
    ASSERT_FALSE(firstAlive.expired());
    heard.clear();
    NotificationCenter::getInstance()->postNotification("replace_top");
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
    heard.clear();
    next.reset();  // only the director holds the incoming scene from now on
    frames(60);
    EXPECT_TRUE(firstAlive.expired());

    NotificationCenter::getInstance()->postNotification("replace_top");
    EXPECT_EQ(heard, (std::vector<std::string>{"second"}));
}

TEST_F(SceneNotificationTest, LayerDestroyedDuringAPostIsNotCalledAfterwards) {
    auto scene = eng::Scene::create();
    std::shared_ptr<ObservingLayer> victim;
    auto killer = std::make_shared<ObservingLayer>("killer", heard, [&] {
        victim->removeFromParent();
        victim.reset();  // the last owner: its destructor unregisters mid-post
    });
    victim = std::make_shared<ObservingLayer>("victim", heard);
    scene->addChild(killer);
    scene->addChild(victim);
    Director::getInstance()->runWithScene(scene);

    NotificationCenter::getInstance()->postNotification("replace_top");
    EXPECT_EQ(heard, (std::vector<std::string>{"killer"}));
    EXPECT_EQ(NotificationCenter::getInstance()->observerCount("replace_top"), 1u);
}

}  // namespace
