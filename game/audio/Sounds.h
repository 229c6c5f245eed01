// Music and sound effects by id. The catalogue "sounds.plist" turns an id into a file; which
// music plays, and the handle of each effect's last play, are kept in the store so a scene can
// skip restarting the music that is on and stop an effect it started earlier.
#pragma once

#include <string>

class Sounds {
public:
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

private:
    // The catalogue's file for `id`, through getFullPath; "" (with one log line) when the
    // catalogue has no such id, so nothing is played.
    static std::string lookUp(int id);
};
