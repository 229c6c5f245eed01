// Music and sound effects by id. The catalogue "sounds.plist" turns an id into a file; which
// music plays, and the handle of each effect's last play, are kept in the store so a scene can
// skip restarting the music that is on and stop an effect it started earlier.
//
// The player's sound setting (the store's "sound_on", on by default) silences both: while it is
// off no effect plays and no music starts, and the music a scene asks for is remembered, so
// switching sound on again plays it at once.
#pragma once

#include <string>

class Sounds {
public:
    // Posted whenever the sound setting changes, so a screen can show the new state.
    static constexpr const char* kSettingChanged = "sound_setting_changed";

    // The full path of a sound file (logged as "play:<path>").
    static std::string getFullPath(const std::string& path);

    // Starts music `id` unless it is the music already recorded as playing.
    static void playBgm(int id, bool loop);
    static void stopBgm();
    static bool isPlayBgm();

    static void playSE(int id);
    static void playSE(int id, bool loop);
    // Stops the last play of effect `id`.
    static void stopSe(int id);
    // Stops every effect but the one-shots started in this frame (the tap of the button that
    // led here).
    static void stopAllSe();

    // The sound setting. Switching it writes and flushes the store, logs one line and posts
    // kSettingChanged; off stops the music and every effect at once, on starts the music the
    // current scene asked for. Setting the state it already has does nothing.
    static bool isSoundOn();
    static void setSoundOn(bool on);
    static void toggleSound();

private:
    // The catalogue's file for `id`, through getFullPath; "" (with one log line) when the
    // catalogue has no such id, so nothing is played.
    static std::string lookUp(int id);
};
