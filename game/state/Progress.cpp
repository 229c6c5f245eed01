#include "game/state/Progress.h"

#include "engine/base/Log.h"
#include "game/state/StoreCounter.h"
#include "game/state/StoreKeys.h"

using namespace StoreKeys;

bool Progress::flag(const std::string& key) const {
    const auto info = schemaOf(key);
    return store_.getBoolForKey(key, info && info->absent != 0);
}

int Progress::number(const std::string& key) const {
    const auto info = schemaOf(key);
    return store_.getIntegerForKey(key, info ? info->absent : 0);
}

bool Progress::isCleared(int stage) const {
    return flag(stageClear(stage));
}

bool Progress::isLineOpen(int line) const {
    return flag(stageReleaseLine(line));
}

bool Progress::isOpen(int stage) const {
    if (!flag(TutorialEnd)) {
        return stage == 1;
    }
    return isLineOpen(lineOf(stage));
}

int Progress::clearsIn(int line) const {
    int cleared = 0;
    for (int column = 0; column < kStagesPerLine; ++column) {
        cleared += isCleared(stageAt(line, column)) ? 1 : 0;
    }
    return cleared;
}

bool Progress::isLineClear(int line) const {
    return clearsIn(line) == kStagesPerLine;
}

bool Progress::isAllClear() const {
    for (int line = 0; line < kLines; ++line) {
        if (!isLineClear(line)) {
            return false;
        }
    }
    return true;
}

int Progress::points() const {
    return number(Point);
}

int Progress::lastPlayStage() const {
    return number(LastPlayStage);
}

int Progress::saveClear(int stage) {
    store_.setBoolForKey(stageClear(stage), true);
    // The clear and the line it opens are saved in one flush; the last line opens nothing.
    const int next = lineOf(stage) + 1;
    int opened = -1;
    if (next < kLines) {
        if (isLineOpen(next)) {
            eng::log("解放済み");
        } else if (clearsIn(next - 1) >= kClearsToOpenNext) {
            store_.setBoolForKey(stageReleaseLine(next), true);
            opened = next;
        }
    }
    store_.flush();
    return opened;
}

void Progress::saveLastPlayStage(int stage) {
    store_.setIntegerForKey(LastPlayStage, stage);
    store_.flush();
}

bool Progress::buyLine(int line, int price) {
    const int have = points();
    if (have < price) {
        return false;
    }
    // The payment and the open line are one group: a kill between two flushes would take the
    // points and leave the door shut.
    store_.setIntegerForKey(Point, have - price);
    store_.setBoolForKey(stageReleaseLine(line), true);
    store_.flush();
    return true;
}

void Progress::addPoint() {
    StoreCounter::addOne(store_, Point);
    store_.flush();
}

bool Progress::rewardShare(int stage) {
    const std::string key = snsShared(stage);
    if (stage == 0 || flag(key)) {
        return false;
    }
    // The flag and its point are one group with one flush: a kill between two flushes would
    // either lose the point or pay it twice.
    store_.setBoolForKey(key, true);
    StoreCounter::addOne(store_, Point);
    store_.flush();
    return true;
}

bool Progress::rewardReview() {
    if (flag(GetReviewItem)) {
        return false;
    }
    store_.setBoolForKey(GetReviewItem, true);
    StoreCounter::addOne(store_, Point);
    store_.flush();
    return true;
}

std::vector<const char*> Progress::tutorialFlags(int number) {
    switch (number) {
        case 1:
            return {Tutorial01End};
        case 2:
            return {Tutorial02End};
        case 3:
            return {Tutorial03End};
        case 4:
            return {Tutorial04End};
        // Clearing a first stage covers the failure tutorial too.
        case 5:
            return {Tutorial04End, Tutorial05End, TutorialEnd};
        case 6:
            return {TutorialStage01End};
        case 7:
            return {TutorialStage02End};
        case 8:
            return {TutorialStage03End};
        case 9:
            return {TutorialDetailEnd};
        case 10:
            return {TutorialTitleEnd};
        case 11:
            return {TutorialKeystoreEnd};
        default:
            return {};  // stories write nothing
    }
}

bool Progress::finishTutorial(int number) {
    const auto flags = tutorialFlags(number);
    if (flags.empty()) {
        return false;
    }
    for (const char* f : flags) {
        store_.setBoolForKey(f, true);
    }
    store_.flush();
    return true;
}
