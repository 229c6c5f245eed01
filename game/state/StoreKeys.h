// Every key the game keeps in the persistent store, in one place, with its type and the value
// it reads as when absent. No other key is read or written.
#pragma once

#include <optional>
#include <string>

namespace StoreKeys {

inline constexpr const char* LaunchingCount = "launching_count";
inline constexpr const char* DidFinishLaunching = "did_finish_launching";
inline constexpr const char* StatusFlag = "status_flag";
inline constexpr const char* PlayBgmId = "play_bgm_id";
inline constexpr const char* LastPlayStage = "last_play_stage";
inline constexpr const char* Point = "point";
inline constexpr const char* GetReviewItem = "get_review_item";
inline constexpr const char* ShowEnding = "show_ending";
inline constexpr const char* Tutorial01End = "tutorial01_end";
inline constexpr const char* Tutorial02End = "tutorial02_end";
inline constexpr const char* Tutorial03End = "tutorial03_end";
inline constexpr const char* Tutorial04End = "tutorial04_end";
inline constexpr const char* Tutorial05End = "tutorial05_end";
inline constexpr const char* TutorialEnd = "tutorial_end";
inline constexpr const char* TutorialStage01End = "tutorial_stage01_end";
inline constexpr const char* TutorialStage02End = "tutorial_stage02_end";
inline constexpr const char* TutorialStage03End = "tutorial_stage03_end";
inline constexpr const char* TutorialDetailEnd = "tutorial_detail_end";
inline constexpr const char* TutorialTitleEnd = "tutorial_title_end";
inline constexpr const char* TutorialKeystoreEnd = "tutorial_keystore_end";
// The player's sound setting: music and effects on (the default) or off.
inline constexpr const char* SoundOn = "sound_on";

// "stage_release_line%d", line index 0..4.
std::string stageReleaseLine(int lineIndex);
// "stage_clear%d", stage 1..25.
std::string stageClear(int stage);
// "sns_shared%d", stage 1..25.
std::string snsShared(int stage);
// A sound effect's last play handle: the id in decimal ("20").
std::string effectHandle(int effectId);

struct KeyInfo {
    bool isBool = false;
    int absent = 0;  // the value an absent key reads as (false = 0, true = 1)
};
// The type and default of a key of the schema; nullopt for a key the game never uses.
std::optional<KeyInfo> schemaOf(const std::string& key);

}  // namespace StoreKeys
