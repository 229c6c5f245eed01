// Per-frame costs of the scene runtime: a scheduler frame full of keyed timers, a visit of a
// mid-sized tree, and a frame of running actions.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/scene/ActionManager.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scheduler.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// 1,000 targets with one 0.1 s timer each: most frames only advance them, every sixth fires all.
void BM_SchedulerFrameWithKeyedTimers(benchmark::State& state) {
    eng::Scheduler scheduler;
    std::vector<int> targets(1000);
    long long calls = 0;
    for (int& t : targets) {
        scheduler.schedule([&calls](float) { ++calls; }, &t, "tick", 0.1f, eng::REPEAT_FOREVER, 0,
                           false);
    }
    for (auto _ : state) {
        scheduler.update(kFrame);
    }
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(targets.size()));
}
BENCHMARK(BM_SchedulerFrameWithKeyedTimers);

// 40 parents x 50 children, every other parent cascading opacity, some children rotated and
// scaled, a few parents hidden: what one frame's visit costs before any real drawing.
void BM_VisitTwoThousandNodes(benchmark::State& state) {
    eng::Director::destroyInstance();
    eng::NodePtr root = eng::Node::create();
    for (int p = 0; p < 40; ++p) {
        eng::NodePtr parent = eng::Node::create();
        parent->setPosition(static_cast<float>(p * 10), 5);
        parent->setCascadeOpacityEnabled(p % 2 == 0);
        parent->setOpacity(200);
        parent->setVisible(p % 10 != 9);
        for (int c = 0; c < 50; ++c) {
            eng::NodePtr child = eng::Node::create();
            child->setContentSize({32, 32});
            child->setAnchorPoint({0.5f, 0.5f});
            child->setPosition(static_cast<float>(c), static_cast<float>(c * 2));
            child->setRotation(static_cast<float>(c * 7 % 360));
            child->setScale(c % 3 == 0 ? 1.5f : 1.0f);
            parent->addChild(child, c % 5 - 2);
        }
        root->addChild(parent);
    }
    eng::NullRenderer renderer;
    for (auto _ : state) {
        root->visit(renderer, eng::AffineTransform::identity());
    }
    state.SetItemsProcessed(state.iterations() * 2000);
    root.reset();
    eng::Director::destroyInstance();
}
BENCHMARK(BM_VisitTwoThousandNodes);

// 500 nodes on stage, each running a looping move-and-fade sequence, stepped through the
// director's scheduler as a real frame would be.
void BM_FrameOfRunningActions(benchmark::State& state) {
    eng::Director::destroyInstance();
    eng::NodePtr stage = eng::Node::create();
    stage->onEnter();
    for (int i = 0; i < 500; ++i) {
        eng::NodePtr n = eng::Node::create();
        stage->addChild(n);
        n->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::Spawn::create(eng::MoveBy::create(0.5f, eng::Vec2(10, 0)),
                               eng::FadeTo::create(0.5f, 100)),
            eng::MoveBy::create(0.5f, eng::Vec2(-10, 0)), eng::FadeIn::create(0.25f))));
    }
    eng::Scheduler& scheduler = eng::Director::getInstance()->getScheduler();
    for (auto _ : state) {
        scheduler.update(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * 500);
    stage->onExit();
    stage->cleanup();
    stage.reset();
    eng::Director::destroyInstance();
}
BENCHMARK(BM_FrameOfRunningActions);

}  // namespace
