// The pack in parts (web/SplitPack.cmake): the page preloads what the first screens draw; the
// rest comes while the game runs, fetched once the splash is on screen. First "more" (the
// pictures of the screens further in), then each line of five stages with its photographs,
// overlays, prints and share pictures ("line0".."line4"): the lines the player has opened, and
// any other line as soon as it opens or a screen needs it. A scene whose pictures have not come
// yet waits for them (Director::setSceneGate), the old screen running on.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace aha {

class EventLog;

class PackParts {
public:
    explicit PackParts(EventLog& events);

    // Holds every scene change whose pictures are not all here yet; reads which part has which
    // file (/parts/index.txt).
    void install();
    // After each frame once the splash is on screen: asks for the parts now wanted, and gives
    // the pictures of a part that has come to their textures.
    void afterFrame();

private:
    struct Part {
        std::string name;
        int line = -1;  // the line whose part it is; -1 for "more"
        bool requested = false;
        bool arrived = false;
    };

    void request(Part& part, const char* why);
    // Asks for the parts that the waiting scene's missing pictures are in.
    void requestWhatTheWaitingSceneNeeds();

    EventLog& events_;
    std::vector<Part> parts_;
    std::unordered_map<std::string, size_t> partOfFile_;  // "/assets/twitter/07.jpg" -> line1
};

}  // namespace aha
