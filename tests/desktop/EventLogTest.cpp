// The event log's lines (one compact JSON object each, "t" and "kind" first), its file, the
// mark window, and what the engine's watch points and the audio wrapper write into it.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "DesktopTestSupport.h"
#include "desktop/EventSources.h"
#include "desktop/LoggingAudioEngine.h"
#include "desktop/SceneWatcher.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/RecordingAudioEngine.h"
#include "engine/platform/ScriptedHttpClient.h"
#include "engine/store/Store.h"
#include "support/EngineReset.h"

namespace aha::test {
namespace {

std::vector<nlohmann::json> parsed(const std::vector<std::string>& lines) {
    std::vector<nlohmann::json> out;
    for (const auto& line : lines) {
        out.push_back(nlohmann::json::parse(line));
    }
    return out;
}

TEST(EventLogTest, EachEventIsOneCompactObjectWithTimeAndKindFirst) {
    double now = 3.5000001;
    EventLog events([&] { return now; });
    events.add("scene", {{"name", "top"}});
    now = 4;
    events.add("flush");
    events.add("log", {{"text", "a \"quoted\"\nline"}});
    const auto lines = events.linesSinceMark();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"({"t":3.5,"kind":"scene","name":"top"})");
    EXPECT_EQ(lines[1], R"({"t":4.0,"kind":"flush"})");
    EXPECT_EQ(lines[2], R"({"t":4.0,"kind":"log","text":"a \"quoted\"\nline"})");
}

TEST(EventLogTest, TheFileGetsEveryLineAndTheWindowOnlyThoseSinceTheMark) {
    TempDir dir;
    EventLog events([] { return 0.0; });
    std::string error;
    ASSERT_TRUE(events.openFile(dir.file("events.jsonl"), error)) << error;
    events.add("notify", {{"name", "a"}});
    events.mark();
    events.add("notify", {{"name", "b"}});
    EXPECT_EQ(events.linesSinceMark().size(), 1u);
    EXPECT_TRUE(events.findSinceMark("\"b\""));
    EXPECT_FALSE(events.findSinceMark("\"a\""));
    std::ifstream in(dir.file("events.jsonl"));
    std::vector<std::string> fileLines;
    for (std::string line; std::getline(in, line);) {
        fileLines.push_back(line);
    }
    ASSERT_EQ(fileLines.size(), 2u);
    EXPECT_EQ(parsed(fileLines)[0]["name"], "a");
    EXPECT_EQ(parsed(fileLines)[1]["name"], "b");
    EXPECT_FALSE(events.fileFailed());

    EventLog other;
    EXPECT_FALSE(other.openFile(dir.file("no/such/dir/events.jsonl"), error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
}

TEST(EventLogTest, BytesThatAreNotUtf8DoNotLoseTheEvent) {
    EventLog events([] { return 0.0; });
    events.add("log", {{"text", std::string("file \xff\xfe.png")}});
    ASSERT_EQ(events.linesSinceMark().size(), 1u);
    EXPECT_NO_THROW(nlohmann::json::parse(events.linesSinceMark()[0]));
}

TEST(EventLogTest, LinesFromOtherThreadsCarryTheLastMainThreadTime) {
    double now = 2;
    EventLog events([&] { return now; });
    events.tick();
    now = 9;  // not read from the worker
    std::thread worker([&] { events.add("log", {{"text", "from a worker"}}); });
    worker.join();
    EXPECT_EQ(parsed(events.linesSinceMark())[0]["t"], 2.0);
}

class EventSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::test::resetEngine();
        eng::FileUtils::getInstance()->setWritablePath(data.path().string());
    }
    void TearDown() override { eng::test::resetEngine(); }
    TempDir data;
    EventLog events{[] { return 1.25; }};
};

TEST_F(EventSourcesTest, StoreNotificationsLogAndHttpBecomeEvents) {
    eng::MainThreadQueue& queue = eng::Director::getInstance()->getMainThreadQueue();
    eng::ScriptedHttpClient http(queue);
    eng::HttpResponse answer;
    answer.succeeded = true;
    answer.statusCode = 200;
    http.respond("https://me:secret@ads.example/config?x=1", answer);
    {
        EventSources sources(events, &http);
        eng::Store* store = eng::Store::getInstance();
        store->setIntegerForKey("point", 5);
        store->setBoolForKey("tutorial_end", true);
        store->deleteValueForKey("point");
        store->flush();
        eng::NotificationCenter::getInstance()->postNotification("movie_show");
        {
            eng::LogCapture quiet;
            eng::log("hello %d", 7);
        }
        eng::HttpRequest request;
        request.url = "https://me:secret@ads.example/config?x=1";
        http.send(request, {});
        // One at a time: two workers may finish in either order.
        http.waitIdle();
        queue.drain();
        eng::HttpRequest lost;
        lost.url = "https://nowhere.example/";
        http.send(lost, {});
        http.waitIdle();
        queue.drain();
    }
    // Disconnected: nothing more arrives.
    eng::Store::getInstance()->setIntegerForKey("point", 9);
    eng::NotificationCenter::getInstance()->postNotification("late");

    std::vector<std::string> lines = events.linesSinceMark();
    const std::vector<std::string> expected = {
        R"({"t":1.25,"kind":"store","key":"point","value":5})",
        R"({"t":1.25,"kind":"store","key":"tutorial_end","value":true})",
        R"({"t":1.25,"kind":"store","key":"point","value":null})",
        R"({"t":1.25,"kind":"flush"})",
        R"({"t":1.25,"kind":"notify","name":"movie_show"})",
        R"({"t":1.25,"kind":"log","text":"hello 7"})",
        R"({"t":1.25,"kind":"http","url":"https://ads.example/config?x=1","status":200,"result":"ok"})",
        R"({"t":1.25,"kind":"http","url":"https://nowhere.example/","status":0,"result":"no route"})",
    };
    // The scripted client may log the unrouted request; only the lines above matter here.
    std::vector<std::string> relevant;
    for (const auto& line : lines) {
        if (line.find("\"kind\":\"log\"") == std::string::npos ||
            line.find("hello 7") != std::string::npos) {
            relevant.push_back(line);
        }
    }
    EXPECT_EQ(relevant, expected);
}

TEST(SceneWatcherTest, EachNewRunningSceneIsLoggedOnce) {
    eng::Director::destroyInstance();
    eng::Director* director = eng::Director::getInstance();
    director->setFrameSize(eng::Size(640, 1136));
    EventLog events([] { return 0.0; });
    SceneWatcher watcher(events);
    EXPECT_FALSE(watcher.check());
    auto first = eng::Scene::create();
    first->setName("splash");
    director->runWithScene(first);
    EXPECT_TRUE(watcher.check());
    EXPECT_FALSE(watcher.check());
    // Another scene of the same name is another scene.
    auto again = eng::Scene::create();
    again->setName("splash");
    director->replaceScene(again);
    first.reset();
    director->mainLoop(1.0f / 60);
    EXPECT_TRUE(watcher.check());
    const auto lines = events.linesSinceMark();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"t":0.0,"kind":"scene","name":"splash"})");
    eng::Director::destroyInstance();
}

TEST(LoggingAudioEngineTest, SoundsAreLoggedByCatalogueIdAndPassedOn) {
    eng::RecordingAudioEngine inner;
    EventLog events([] { return 0.0; });
    LoggingAudioEngine audio(inner, events);
    eng::ValueMap catalogue;
    catalogue["2"] = eng::Value("sounds/bgm_menu.wav");
    catalogue["20"] = eng::Value("sounds/se_tap.wav");
    catalogue["not a number"] = eng::Value("sounds/odd.wav");
    audio.setCatalogue(catalogue);

    audio.playBackgroundMusic("sounds/bgm_menu.wav", true);
    const unsigned tap = audio.playEffect("sounds/se_tap.wav");
    const unsigned loop = audio.playEffect("sounds/other.wav", true);
    audio.stopEffect(tap);
    audio.stopEffect(12345);
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
    audio.setMusicVolume(0.5f);

    EXPECT_EQ(inner.currentMusic(), "");
    EXPECT_FLOAT_EQ(inner.getMusicVolume(), 0.5f);
    EXPECT_EQ(inner.calls().size(), 8u);
    const std::vector<std::string> expected = {
        R"({"t":0.0,"kind":"bgm","action":"play","id":2,"loop":true})",
        R"({"t":0.0,"kind":"se","action":"play","id":20,"loop":false,"handle":)" +
            std::to_string(tap) + "}",
        R"({"t":0.0,"kind":"se","action":"play","id":"sounds/other.wav","loop":true,"handle":)" +
            std::to_string(loop) + "}",
        R"({"t":0.0,"kind":"se","action":"stop","id":20,"loop":false,"handle":)" +
            std::to_string(tap) + "}",
        R"({"t":0.0,"kind":"se","action":"stop","id":null,"loop":false,"handle":12345})",
        R"({"t":0.0,"kind":"se","action":"stop_all"})",
        R"({"t":0.0,"kind":"bgm","action":"stop","id":2,"loop":true})",
    };
    EXPECT_EQ(events.linesSinceMark(), expected);
}

}  // namespace
}  // namespace aha::test
