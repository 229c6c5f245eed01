// Load-once table of armature data keyed by armature name.
#include "engine/media/ArmatureDataManager.h"

#include "engine/base/Diagnostics.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/SharedInstance.h"

#include <algorithm>

namespace eng {

namespace {
// Loads armature files on demand and hands out their contents by armature name.
// addArmatureFileInfo() parses a file, puts its armatures and animations into two tables and
// records in files_ which names it contributed. removeArmatureFileInfo() follows that record back,
// so it takes out only what the file itself brought in. All paths go through keyFor(), so
// different spellings that resolve to one full path share one entry.
SharedInstance<ArmatureDataManager> gInstance;
}

ArmatureDataManager* ArmatureDataManager::getInstance() {
    return gInstance.get();
}

void ArmatureDataManager::destroyInstance() {
    gInstance.destroy();
}

// A file that vanished after loading is still known by its full path.
std::string ArmatureDataManager::keyFor(const std::string& exportJsonPath) const {
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(exportJsonPath);
    return fullPath.empty() ? exportJsonPath : fullPath;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& exportJsonPath) {
    std::string key = keyFor(exportJsonPath);
    if (files_.count(key)) {
        return true;
    }
    FileUtils* files = FileUtils::getInstance();
    // keyFor() falls back to the path as given when it cannot be resolved, so a key alone does not
    // prove that the file exists.
    if (!files->isFileExist(key)) {
        diagnose(DiagnosticKind::MissingFile, exportJsonPath, "Armature: file '%s' not found",
                 exportJsonPath.c_str());
        return false;
    }
    std::string text = files->getStringFromFile(key);
    std::unique_ptr<ArmatureFile> file = ArmatureFile::parse(text, key);
    // No entry has been made in files_ yet, so a file that failed to parse is read again on the
    // next call.
    if (!file) {
        return false;
    }

    // Creates the entry even if every armature below is skipped; the file then counts as loaded
    // and is not read again.
    std::vector<std::string>& added = files_[key];
    for (const auto& armature : file->armatures) {
        if (armatures_.count(armature->name)) {
            diagnose(DiagnosticKind::BadArmature, key,
                     "%s: armature '%s' is already loaded from another file; skipped", key.c_str(),
                     armature->name.c_str());
            continue;
        }
        armatures_[armature->name] = armature;
        added.push_back(armature->name);
    }
    for (const auto& animation : file->animations) {
        // Only beside an armature this file actually added, so names never mix files.
        if (std::find(added.begin(), added.end(), animation->name) != added.end()) {
            animations_[animation->name] = animation;
        }
    }
    return true;
}

bool ArmatureDataManager::isArmatureFileLoaded(const std::string& exportJsonPath) const {
    return files_.count(keyFor(exportJsonPath)) > 0;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& exportJsonPath) {
    auto it = files_.find(keyFor(exportJsonPath));
    if (it == files_.end()) {
        return;
    }
    // The names live in the files_ entry, so it must be erased after this loop. An armature
    // without an animation is fine, as erasing an absent key does nothing.
    for (const std::string& name : it->second) {
        armatures_.erase(name);
        animations_.erase(name);
    }
    files_.erase(it);
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(
    const std::string& name) const {
    auto it = armatures_.find(name);
    if (it == armatures_.end()) {
        log("Armature: no armature '%s' is loaded", name.c_str());
        return nullptr;
    }
    return it->second;
}

std::shared_ptr<const AnimationData> ArmatureDataManager::getAnimationData(
    const std::string& name) const {
    auto it = animations_.find(name);
    if (it == animations_.end()) {
        log("Armature: no animation for armature '%s' is loaded", name.c_str());
        return nullptr;
    }
    return it->second;
}

}  // namespace eng
