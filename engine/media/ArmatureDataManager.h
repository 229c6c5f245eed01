// The process-wide table of armatures and their animations, filled from .ExportJson files.
// Main thread only.
#pragma once

#include "engine/media/ArmatureData.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class ArmatureDataManager {
public:
    static ArmatureDataManager* getInstance();
    static void destroyInstance();

    // Loads a file once: adding it again is a lookup and does not read it. True when its data
    // is (now or already) available. The sprite sheet beside it is the game's to load. An
    // armature whose name another file already loaded is skipped with a log line, together
    // with its animation: the first file keeps the name.
    bool addArmatureFileInfo(const std::string& exportJsonPath);
    bool isArmatureFileLoaded(const std::string& exportJsonPath) const;
    // Forgets what the file added; nodes holding the data keep their shared_ptr.
    void removeArmatureFileInfo(const std::string& exportJsonPath);

    // nullptr with one log line when nothing of that name is loaded.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    std::shared_ptr<const AnimationData> getAnimationData(const std::string& name) const;
    bool hasArmatureData(const std::string& name) const { return armatures_.count(name) > 0; }

private:
    std::string keyFor(const std::string& exportJsonPath) const;

    std::unordered_map<std::string, std::shared_ptr<const ArmatureData>> armatures_;
    std::unordered_map<std::string, std::shared_ptr<const AnimationData>> animations_;
    // full path -> armature names it added
    std::unordered_map<std::string, std::vector<std::string>> files_;
};

}  // namespace eng
