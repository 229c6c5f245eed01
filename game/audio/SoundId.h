// The sound catalogue's ids the game plays by name ("sounds.plist" maps them to files).
#pragma once

namespace SoundId {
// Music.
constexpr int kPlayMusic = 1;
constexpr int kMenuMusic = 2;  // the menus and the scenarios
constexpr int kDetailMusic = 3;
// Effects.
constexpr int kButton = 20;
constexpr int kClose = 21;  // a close or a no
constexpr int kDialogShown = 24;
constexpr int kDoorOpened = 25;
constexpr int kSolved = 26;
constexpr int kMissed = 27;
constexpr int kContinue = 30;
}  // namespace SoundId
