// The characters a font must hold: every character of the game's texts, each remembered with
// the texts that use it, so a glyph the font lacks can be blamed on a file and a key.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng::bake {

// One text that asked for a character: the source file (as named in messages) and the key
// of the text within it ("dialog/share_foot_text", "Top/title"); the key may be empty.
struct GlyphUse {
    std::string file;
    std::string key;
};

class GlyphSet {
public:
    // Printable ASCII, the ideographic space and the Japanese punctuation every screen uses,
    // so a font is complete for numbers and fixed words even before any text exists.
    static const std::u32string& baseCharacters();

    void addBase();
    // Control characters (line breaks, tabs) are layout, not glyphs, and are left out.
    // Text that is not valid UTF-8 is an error; its valid characters still count.
    void addText(std::string_view utf8, const GlyphUse& use);
    // Every string value of a property list, keyed by its path of dictionary keys and array
    // indices ("dialog/share_foot_text", "tips/3"). False with an error on a broken file.
    bool addPlistText(std::string_view plistXml, const std::string& fileForMessages);
    // Every widget's "text" string of a layout, keyed by the widget's path of names
    // ("Top/panel/title"; an unnamed child is "#index"). False with an error on broken JSON.
    bool addLayoutText(std::string_view layoutJson, const std::string& fileForMessages);
    // Every line of a stage recipe's "story" (a text, or an object's "contents"), keyed
    // "story/<line>". Files without a story (the stage list, the photo catalogue) add nothing.
    // False with an error on broken JSON.
    bool addStoryText(std::string_view recipeJson, const std::string& fileForMessages);

    // Sorted by code point: the order glyphs are baked in.
    const std::map<char32_t, std::vector<GlyphUse>>& characters() const { return chars_; }
    bool contains(char32_t c) const { return chars_.count(c) != 0; }
    size_t size() const { return chars_.size(); }

    // Problems met while reading sources, one complete message each.
    const std::vector<std::string>& errors() const { return errors_; }

    // "settings/settings.plist: dialog/title" or just the file when there is no key.
    static std::string describe(const GlyphUse& use);
    // "U+3042"
    static std::string codePointName(char32_t c);

private:
    void add(char32_t c, const GlyphUse& use);

    std::map<char32_t, std::vector<GlyphUse>> chars_;
    std::vector<std::string> errors_;
};

}  // namespace eng::bake
