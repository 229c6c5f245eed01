/*
 * Builds the numbered store keys and, in the other direction, recognises a key and gives its type
 * and default. The builders append a plain decimal without checking its range; schemaOf tries the
 * fixed names first, then parses the numbered families. Progress passes the defaults found here to
 * its reads.
 */
#include "game/state/StoreKeys.h"

#include <cstdlib>

namespace StoreKeys {

std::string stageReleaseLine(int lineIndex) {
    return "stage_release_line" + std::to_string(lineIndex);
}

std::string stageClear(int stage) {
    return "stage_clear" + std::to_string(stage);
}

std::string snsShared(int stage) {
    return "sns_shared" + std::to_string(stage);
}

std::string effectHandle(int effectId) {
    return std::to_string(effectId);
}

namespace {

// "prefix" followed by a number from lo to hi written as %d would write it.
bool numbered(const std::string& key, const std::string& prefix, int lo, int hi) {
    // A bare prefix such as "stage_clear" fails here, so at least one digit is left below.
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    const std::string digits = key.substr(prefix.size());
    if (digits.size() > 3 || (digits.size() > 1 && digits[0] == '0')) {
        return false;
    }
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    const int n = std::atoi(digits.c_str());
    return n >= lo && n <= hi;
}

}  // namespace

std::optional<KeyInfo> schemaOf(const std::string& key) {
    static const char* const kBoolKeys[] = {
        DidFinishLaunching, GetReviewItem,      ShowEnding,          Tutorial01End,
        Tutorial02End,      Tutorial03End,      Tutorial04End,       Tutorial05End,
        TutorialEnd,        TutorialStage01End, TutorialStage02End,  TutorialStage03End,
        TutorialDetailEnd,  TutorialTitleEnd,   TutorialKeystoreEnd,
    };
    for (const char* k : kBoolKeys) {
        // Compares the text, not the pointers, because key is a std::string.
        if (key == k) {
            return KeyInfo{true, 0};
        }
    }
    if (key == LaunchingCount || key == StatusFlag || key == PlayBgmId || key == Point) {
        return KeyInfo{false, 0};
    }
    if (key == LastPlayStage) {
        return KeyInfo{false, 1};
    }
    if (key == SoundOn) {
        return KeyInfo{true, 1};
    }
    if (numbered(key, "stage_release_line", 0, 4) || numbered(key, "stage_clear", 1, 25) ||
        numbered(key, "sns_shared", 1, 25)) {
        return KeyInfo{true, 0};
    }
    // Sound effect handles: the effect id in decimal.
    if (numbered(key, "", 1, 999)) {
        return KeyInfo{false, 0};
    }
    // A key out of range, such as "stage_clear26", ends here, and Progress then reads it with
    // false or 0 as default.
    return std::nullopt;
}

}  // namespace StoreKeys
