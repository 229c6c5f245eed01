// The table of everything the game loads from its asset folder, as read from requirements.json.
// aha-lint checks a baked pack against it; the table itself is data, reviewed like code.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/nodes/TextAlignment.h"
#include "tools/lint/lib/Glossary.h"

namespace eng::lint {

// A name that may hold one printf conversion ("key_%d.png", "syougou_%02d.png") with the
// inclusive range it is expanded over; without a range it is used as written.
struct NamePattern {
    std::string pattern;
    std::optional<std::pair<int, int>> range;
    std::vector<std::string> expand() const;
};

struct FileNeed {
    NamePattern path;
    std::string why;
};

struct FrameNeed {
    NamePattern name;
    std::string why;
};

struct WidgetNeed {
    std::string name;
    // Names from the root down to the widget it must sit under, "" being the root itself
    // ("page02/imgFrame/layoutShare"). Each step is found the way the game finds it: the first
    // widget of that name below the step before.
    std::string parent;
    bool direct = false;  // must be a child of the parent, not deeper
    std::optional<bool> visible;
    std::optional<int> opacity;
    std::string why;
};

struct LayoutNeed {
    std::string path;
    std::vector<WidgetNeed> widgets;
    std::string why;
};

struct ArmatureNeed {
    std::string file;   // the .ExportJson
    std::string sheet;  // the sprite sheet beside it
    std::string name;
    std::vector<std::string> movements;
    std::vector<std::string> frames;  // frames the code takes from this armature's own sheet
    std::string why;
};

struct FontNeed {
    std::string path;
    std::string why;
};

enum class SettingType { String, Format, Integer, Number, Map, Cells };

struct SettingNeed {
    NamePattern path;  // dict keys joined with '/'
    SettingType type = SettingType::String;
    std::optional<int> min, max;  // for Integer
    std::string font;             // a String or Format drawn in this font; "" when not drawn
    std::string why;
};

// Texts the game builds a label for and places in a panel itself (a dialog's message), with the
// way the code lays them out and where they must stay.
struct TextNeed {
    std::string layout;
    std::string panel;                  // the widget the code adds its label to
    std::vector<std::string> settings;  // settings paths of the texts laid out this way
    std::string font;
    float size = 25;  // the code's size: the label is scaled by size / 25
    TextHAlignment alignment = TextHAlignment::CENTER;
    Vec2 anchor{0.5f, 0.5f};
    // The label's position in the panel: x = x[0] * panel width + x[1], y likewise.
    float x[2] = {0.5f, 0}, y[2] = {0.5f, 0};
    float wrapInset = 50;            // the code wraps at (panel width - wrapInset) label units
    std::string room;                // the widget whose box must hold the text; "" = the panel
    float inset[2] = {0, 0};         // kept free inside the room: sideways, up and down
    std::vector<std::string> clear;  // widgets (buttons, pictures) the text stays `gap` from
    float gap = 0;
    // A format with one %d: checked with every number of the range in its place.
    std::optional<std::pair<int, int>> numbers;
    // The smallest size on screen for this text instead of the table's minTextSize, for a label
    // drawn straight on a screen's root, which a layout cannot scale.
    std::optional<float> minSize;
    std::string why;
};

struct SoundNeed {
    NamePattern id;
    std::string why;
};

// Everything one screen or feature needs; the checks themselves do not care about the grouping.
struct Group {
    std::string feature;
    std::vector<FileNeed> files;
    std::vector<FileNeed> sheets;
    std::vector<FrameNeed> frames;
    std::vector<LayoutNeed> layouts;
    std::vector<ArmatureNeed> armatures;
    std::vector<FontNeed> fonts;
    std::vector<SettingNeed> settings;
    std::vector<SoundNeed> sounds;
    std::vector<TextNeed> texts;
};

// Tutorials a new player meets in one stretch, with the most pages (lines with text) they may
// hold together: each page is read before the player may play on.
struct TutorialBudget {
    std::vector<int> scenarios;
    int maxPages = 0;
    std::string why;
};

// A tutorial shown over the photo that asks where its change is: the navigator must not enter,
// since she would stand over the picture.
struct NavigatorFree {
    int scenario = 0;
    std::string why;
};

struct Requirements {
    std::string settingsFile = "settings.plist";
    std::string soundsFile = "sounds.plist";
    // The scenario lines are content: their texts are drawn in this font and the sound ids they
    // cue must be in the catalogue, whatever scenarios the pack holds.
    std::string scenarioKey = "scenario";
    std::string scenarioFont;
    // The smallest size a laid-out text may show at on screen, in design pixels (0: any).
    float minTextSize = 0;
    // The credits every pack ships, with the licence texts they name in licenses/ ("": the
    // pack needs none, as a test's small pack).
    std::string creditsFile;
    // One name for each thing; every text of the pack and of the art is held against it.
    Glossary glossary;
    std::vector<TutorialBudget> tutorialBudgets;
    std::vector<NavigatorFree> navigatorFree;
    std::vector<Group> groups;

    // Reads and checks the table's own shape. On a fault: nullopt and *error names the place
    // ("groups[2].layouts[0].widgets[1]: 'name' must be a string").
    static std::optional<Requirements> fromJson(const std::string& text, std::string* error);
    static std::optional<Requirements> fromFile(const std::string& path, std::string* error);
};

}  // namespace eng::lint
