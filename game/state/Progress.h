// The game's rules over the saved progress, in one place: the board's shape (5 lines of 5
// stages), which stages are open and cleared, which lines are open, the points and what they
// buy, the tutorials' flags. Every write that belongs together is flushed once, together.
//
// Lines are counted by index, 0..4: line k holds stages 5 k + 1 .. 5 k + 5, and line 0 is open
// from the start; door k of the key shop opens line k.
#pragma once

#include <string>
#include <vector>

#include "engine/store/Store.h"

class Progress {
public:
    static constexpr int kStages = 25;
    static constexpr int kLines = 5;
    static constexpr int kStagesPerLine = 5;
    // Clears of a line that open the next one.
    static constexpr int kClearsToOpenNext = 4;

    // Over the game's store unless told otherwise.
    explicit Progress(eng::Store& store = *eng::Store::getInstance()) : store_(store) {}

    // ---- the board's shape ----
    static int lineOf(int stage) { return (stage - 1) / kStagesPerLine; }
    // The stage at `column` (0..4) of line `line`.
    static int stageAt(int line, int column) { return kStagesPerLine * line + column + 1; }
    static int firstOf(int line) { return stageAt(line, 0); }

    // ---- what the player has done ----
    bool isCleared(int stage) const;
    bool isLineOpen(int line) const;
    // During the tutorials only stage 1 can be played; after them a stage plays when its line
    // is open. A cleared stage of a closed line stays locked.
    bool isOpen(int stage) const;
    int clearsIn(int line) const;
    // Every stage of the line cleared.
    bool isLineClear(int line) const;
    bool isAllClear() const;
    int points() const;
    int lastPlayStage() const;

    // ---- what changes it (each flushed once) ----
    // `stage` cleared; when that makes the fourth clear of its line, the next line opens with
    // it. Gives the line opened, or -1.
    int saveClear(int stage);
    // The stage the top scene's continue plays next.
    void saveLastPlayStage(int stage);
    // Line `line` bought for `price` points: false (and nothing written) when the points do not
    // reach.
    bool buyLine(int line, int price);
    // The points are a counter that stops at the largest int (StoreCounter).
    // One point (a watched reward movie).
    void addPoint();
    // The first share of `stage` earns a point; false when it was earned already, or there is
    // no stage.
    bool rewardShare(int stage);
    // The first review earns a point; false when it was earned already.
    bool rewardReview();

    // ---- the tutorials ----
    // The flags the end of scenario `number` sets; empty for a scenario that is no tutorial.
    static std::vector<const char*> tutorialFlags(int number);
    // Sets them, flushed; false (nothing written) for a scenario that is no tutorial.
    bool finishTutorial(int number);

    // ---- typed reads, with the schema's value for an absent key (StoreKeys::schemaOf) ----
    bool flag(const std::string& key) const;
    int number(const std::string& key) const;

private:
    eng::Store& store_;
};
