// One name for each thing the player meets: the glossary says which words the game uses for a
// screen, a button or its tagline and which stray forms it must not use, and every text is
// held against it. Texts are those of the pack (settings, layouts) and the words baked into the
// art, which only the sources still hold as text.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace eng::lint {

struct GlossaryName {
    std::string use;                // the one form ("Key Shop")
    std::vector<std::string> not_;  // forms that must not appear ("Key shop", "key shop")
    std::string what;               // what it names, for the fault line
};

struct Glossary {
    std::vector<GlossaryName> names;
};

// A text and where it is: a file and a key in it ("scenario/4/3", "top_btn_shop.png text").
struct PlacedText {
    std::string file;
    std::string key;
    std::string text;
};

// The words baked into the art under a source folder: every string param of every frame of
// sheets/*.json and of pictures/*.json, and the share picture's words in stages/stages.json.
// buttonWords gets the text of each frame a button routine draws (a routine named "...button").
// A manifest that does not parse is skipped: the bake reports it.
std::vector<PlacedText> artTexts(const std::string& sourcesDir, std::set<std::string>& buttonWords);

// One line per fault: a stray form ("... says \"Key shop\" where the glossary says \"Key
// Shop\"") in any text, and, in the pack's texts, a phrase in double quotes that is neither a
// button's words nor a glossary name (a text names a button by its words in quotes). Without
// the art (checkQuotes false) the button words are unknown and quotes are not checked.
struct GlossaryFault {
    std::string file;
    std::string what;
};
std::vector<GlossaryFault> checkGlossary(const Glossary& glossary,
                                         const std::vector<PlacedText>& packTexts,
                                         const std::vector<PlacedText>& art,
                                         const std::set<std::string>& buttonWords,
                                         bool checkQuotes);

}  // namespace eng::lint
