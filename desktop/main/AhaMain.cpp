// aha: plays the game on the desktop, in a window or headless, driven by a player, a script or
// the monkey; `aha store` looks at and prepares a player's progress. docs/driver.md has it all.
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "desktop/AdService.h"
#include "desktop/CreditsTool.h"
#include "desktop/DesktopHost.h"
#include "desktop/Options.h"
#include "desktop/PlaySession.h"
#include "desktop/StoreTool.h"
#include "desktop/ValueJson.h"
#include "engine/base/FileBytes.h"
#include "engine/scene/Director.h"
#include "game/app/GameApp.h"
#include "game/app/SceneFactory.h"
#include "game/platform/BuildSettings.h"

namespace {

// The reply --ad-service serves, read before anything is created on disk: a file that cannot
// be read (missing, a directory) is a bad command line, which changes nothing.
std::optional<std::string> readAdConfiguration(const std::string& path) {
    std::string why;
    std::optional<std::string> body = eng::readFileBytes(path, &why);
    if (!body) {
        std::fprintf(stderr, "aha: cannot read the ad configuration %s: %s\n", path.c_str(),
                     why.c_str());
    }
    return body;
}

// The in-process configuration service of --ad-service: it answers with the file's JSON, and
// the game is pointed at it before it starts.
std::unique_ptr<AdService> startAdService(const std::string& path, const std::string& body,
                                          int& exitCode) {
    if (!nlohmann::json::accept(body)) {
        // Served all the same: a broken reply is what a tester may want the game to meet.
        std::fprintf(stderr, "aha: the ad configuration %s is not JSON; served as it is\n",
                     path.c_str());
    }
    // The credentials the game will send: the build's, read as the game reads them.
    BuildSettings& settings = BuildSettings::get();
    settings.load("build_settings.json");
    auto service = std::make_unique<AdService>(body, settings.text("orvex.user"),
                                               settings.text("orvex.password"));
    if (!service->start()) {
        std::fprintf(stderr, "aha: the ad configuration service did not start\n");
        exitCode = 1;
        return nullptr;
    }
    settings.set("orvex.base_url", service->baseUrl());
    return service;
}

}  // namespace

int main(int argc, char** argv) {
    aha::Options options;
    std::string error;
    if (!aha::Options::parse(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "aha: %s\n%s", error.c_str(), aha::Options::usage());
        return 2;
    }
    if (options.help) {
        std::fputs(aha::Options::usage(), stdout);
        return 0;
    }
    if (options.store) {
        return aha::StoreTool::run(*options.store, std::cout, std::cerr);
    }
    if (options.credits) {
        return aha::CreditsTool::run(options.assets, std::cout, std::cerr);
    }
    if (!options.startScene.empty() && !SceneFactory::isKnown(options.startScene)) {
        std::string names;
        for (const auto& name : SceneFactory::names()) {
            names += (names.empty() ? "" : ", ") + name;
        }
        std::fprintf(stderr, "aha: --start: no scene '%s' (there are: %s)\n",
                     options.startScene.c_str(), names.c_str());
        return 2;
    }

    std::optional<std::string> adConfiguration;
    if (!options.adService.empty()) {
        adConfiguration = readAdConfiguration(options.adService);
        if (!adConfiguration) {
            return 2;
        }
    }

    aha::PlaySession session(options);
    int exitCode = 0;
    std::string message;
    if (!session.prepare(exitCode, message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return exitCode;
    }

    std::unique_ptr<AdService> adService;
    if (adConfiguration) {
        adService = startAdService(options.adService, *adConfiguration, exitCode);
        if (!adService) {
            return exitCode;
        }
    }

    DesktopHostOptions hostOptions;
    hostOptions.videoReady = options.videoReady;
    // Headless runs never start a browser.
    hostOptions.openUrls = !options.headless;
    DesktopHost host(eng::Director::getInstance()->getMainThreadQueue(), hostOptions);
    host.setCallObserver([&session](const std::string& className, const std::string& method,
                                    const eng::ValueVector& args) {
        session.events().add(
            "host", {{"class", className}, {"method", method}, {"args", aha::toJson(args)}});
    });
    host.install();
    session.setHostControls(
        {[&host] { host.movieWatched(); }, [&host] { host.shareReturned(); },
         [&host](const eng::Value& payload) { host.notificationOpened(payload); }});

    int status = 0;
    {
        GameApp app;
        if (!options.startScene.empty()) {
            app.setFirstScene(options.startScene, options.stage, options.origin);
            session.setExpectedFirstScene(options.startScene);
        }
        status = session.run(app);
    }
    host.uninstall();
    return status;
}
