// What assets/fonts/fonts.json says: the one font file every game font is drawn from (pinned by
// package and SHA-256), the size, and the .fnt files to bake with their look.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng::bake {

// A copy of each glyph drawn underneath it, offset and softened, so text stays readable on
// busy photos.
struct FontShadow {
    bool enabled = false;
    Color3B color = Color3B::black();
    int dx = 2;    // pixels right
    int dy = 2;    // pixels down
    int blur = 1;  // box blur radius in pixels; 0 is a hard copy
};

struct FontOutput {
    std::string fnt;  // relative to the bake's out folder: "fonts/name.fnt"
    // White by default: labels tint their text, and tinting multiplies.
    Color3B color = Color3B::white();
    FontShadow shadow;
};

struct FontConfig {
    std::string name;     // how messages name the font: "Motoya L Maruberi"
    std::string package;  // the Debian package that installs `file`
    std::string file;     // absolute path of the font file
    std::string sha256;   // of that file, lowercase hex
    int size = 25;        // pixel size; the game scales other sizes from it
    int padding = 2;
    int maxPageSide = 1024;
    std::string extraChars;  // UTF-8; characters wanted though no text uses them yet
    std::vector<FontOutput> outputs;

    // False with `error` ("fonts/fonts.json: outputs[1].shadow.color: ...") on anything
    // missing, mistyped or out of range; nothing is guessed for a font the game depends on.
    static bool parse(std::string_view json, const std::string& fileForMessages, FontConfig& out,
                      std::string& error);
};

}  // namespace eng::bake
