// The checks of aha-lint, in the order the game meets its assets: plain files, sprite sheets and
// their frames, armatures, fonts, layouts (which need the sheets), then settings and sounds.
#include "tools/lint/lib/Linter.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "engine/base/Diagnostics.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/media/ArmatureDataManager.h"
#include "engine/media/BMFont.h"
#include "engine/media/BMFontCache.h"
#include "engine/media/Image.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/media/Utf.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "tools/lint/lib/CreditsCheck.h"
#include "tools/lint/lib/PrintfCheck.h"
#include "tools/lint/lib/TextFit.h"

namespace eng::lint {

namespace {

// The engine keeps what it loads in process-wide singletons, so a check must start and end without
// them. A frame or font left over from another pack could otherwise satisfy a need that the
// checked pack does not meet.
void resetEngineCaches() {
    SpriteFrameCache::destroyInstance();
    ArmatureDataManager::destroyInstance();
    BMFontCache::destroyInstance();
    TextureCache::destroyInstance();
    FileUtils::destroyInstance();
}

// What the engine's readers report while doing one thing: for the game each is a broken screen.
// Each is also logged as its line; the faults say it again, so the lines stay off stderr.
std::vector<Diagnostic> diagnosticsOf(const std::function<void()>& work) {
    // Both captures last only for this call, so what later code reports or logs is not swallowed.
    // Callers that drop the result, such as framesOfSheet, use this only to keep a read quiet.
    LogCapture quiet;
    DiagnosticsCapture capture;
    work();
    return capture.diagnostics();
}

// The keys of a path such as "dialog/back_top" or the widgets of "imgDialog/imgCard", in order.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> steps;
    size_t from = 0;
    while (true) {
        // For "dialog/back_top" the first slash is at 6, giving "dialog", and the search goes on
        // from 7 to give "back_top". An empty path yields one empty step, so walkToParent, for
        // which empty means the root, tests for it first.
        size_t slash = path.find('/', from);
        steps.push_back(path.substr(from, slash == std::string::npos ? slash : slash - from));
        if (slash == std::string::npos)
            return steps;
        from = slash + 1;
    }
}

// A "%d" text as the game shows it with `number` in it.
std::string withNumber(std::string text, const std::string& number) {
    // Each "%d" is replaced, also by an empty text, which is how checkGlyphs takes the placeholder
    // out. The number must not hold "%d" itself, or the loop would never end.
    for (size_t at; (at = text.find("%d")) != std::string::npos;)
        text.replace(at, 2, number);
    return text;
}

// Entry `i` of a map keyed "1".."n", or nullptr when that key is missing.
const Value* numbered(const ValueMap& map, size_t i) {
    auto it = map.find(std::to_string(i));
    return it == map.end() ? nullptr : &it->second;
}

// Keys "1".."n" sorted by number; anything else sorts last, as text.
std::vector<std::string> numericKeys(const ValueMap& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map)
        keys.push_back(key);
    // Up to eight digits parse without overflow and stay below 1 << 30, the rank of all other
    // keys. So "2" comes before "10", and a key such as "intro" after both; equal ranks such as
    // "1" and "01" are ordered by their text.
    auto number = [](const std::string& k) {
        bool digits = !k.empty() && k.size() < 9 &&
                      std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; });
        return digits ? std::stoi(k) : 1 << 30;
    };
    std::sort(keys.begin(), keys.end(), [&](const std::string& a, const std::string& b) {
        return std::make_pair(number(a), a) < std::make_pair(number(b), b);
    });
    return keys;
}

const char* const kScenariosWhy = "the navigator's tutorials and stage stories";

std::string describeCodePoint(char16_t unit) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(unit));
    std::string out = buf;
    // Controls below 0x20, 0x7F and the halves of surrogate pairs cannot be shown by themselves,
    // so only their code is given: a tab reads "U+0009", a capital A reads "U+0041 'A'".
    if (unit >= 0x20 && unit != 0x7F && (unit < 0xD800 || unit > 0xDFFF)) {
        out += " '" + utf16ToUtf8(std::u16string(1, unit)) + "'";
    }
    return out;
}

// One run over one pack. The checks share state and so depend on their order: loaded sheets stay
// in the engine's frame cache for the frame and armature checks, the layout checks add their texts
// to packTexts_ for the glossary, and checkSettings fills settings_ and cues_ for the texts, the
// glossary and the sounds. As it resets the engine's singletons, two of these must not live at the
// same time.
class Lint {
public:
    Lint(const std::string& packDir, const Requirements& req, const std::string& sourcesDir)
        : req_(req), packDir_(packDir), sourcesDir_(sourcesDir) {
        // The reset must come before the search path is set, since it destroys the FileUtils that
        // holds the path.
        resetEngineCaches();
        FileUtils::getInstance()->setSearchPaths({packDir});
    }
    ~Lint() { resetEngineCaches(); }

    std::vector<Fault> run() {
        for (const Group& g : req_.groups)
            for (const FileNeed& f : g.files)
                for (const std::string& path : f.path.expand())
                    checkFile(path, f.why);
        // The sheets of all groups load before the first frame is looked up, so a frame may come
        // from a sheet that another group lists. An armature's sheet loads here too, because
        // checkArmature looks for the bones' frames in the same cache.
        for (const Group& g : req_.groups) {
            for (const FileNeed& s : g.sheets)
                for (const std::string& path : s.path.expand())
                    loadSheet(path, s.why);
            for (const ArmatureNeed& a : g.armatures)
                loadSheet(a.sheet, a.why);
        }
        for (const Group& g : req_.groups)
            for (const FrameNeed& f : g.frames)
                for (const std::string& name : f.name.expand())
                    checkFrame(name, f.why);
        for (const Group& g : req_.groups)
            for (const ArmatureNeed& a : g.armatures)
                checkArmature(a);
        for (const Group& g : req_.groups)
            for (const FontNeed& f : g.fonts)
                font(f.path, f.why);
        for (const Group& g : req_.groups)
            for (const LayoutNeed& l : g.layouts)
                checkLayout(l);
        checkSettings();
        checkTexts();
        checkGlossaryNames();
        checkSounds();
        if (!req_.creditsFile.empty()) {
            for (Fault& f : checkCredits(packDir_, req_.creditsFile))
                faults_.push_back(std::move(f));
        }
        // The faults are moved out, so a Lint gives its result once. A second run would also find
        // sheetsTried_ and fonts_ filled and pass over the faults of those files.
        return std::move(faults_);
    }

private:
    void fault(const std::string& path, const std::string& what, const std::string& why) {
        faults_.push_back({path, what, why});
    }
    void faultsFrom(const std::string& path, const std::vector<Diagnostic>& diagnostics,
                    const std::string& why) {
        for (const Diagnostic& d : diagnostics)
            fault(path, "reader says: " + d.message, why);
    }
    // Reports the missing file itself, so a caller only has to stop; another fault from there
    // would say the same thing twice.
    bool exists(const std::string& path, const std::string& why) {
        if (FileUtils::getInstance()->isFileExist(path))
            return true;
        fault(path, "missing file", why);
        return false;
    }

    void checkFile(const std::string& path, const std::string& why) {
        if (!exists(path, why))
            return;
        // A picture is loaded as well as found, so one the reader complains about becomes a fault.
        // Without a dot, find_last_of gives npos and adding one wraps to 0, so the whole path is
        // compared as the extension.
        std::string ext = path.substr(path.find_last_of('.') + 1);
        if (ext == "png" || ext == "jpg" || ext == "jpeg") {
            Image image;
            faultsFrom(path, diagnosticsOf([&] { image.initWithFile(path); }), why);
        }
    }

    void loadSheet(const std::string& path, const std::string& why) {
        // The path is marked as tried before its file is looked for, so a sheet named by several
        // needs, or by a sheet need and an armature, gives its faults once, with the reason of the
        // first.
        if (!sheetsTried_.insert(path).second || !exists(path, why))
            return;
        bool loaded = false;
        // A sheet's texture decodes when it is first drawn; the check decodes it here, so a
        // broken picture is a fault of its sheet.
        auto diagnostics = diagnosticsOf([&] {
            loaded = SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path);
            TextureCache::getInstance()->decodeAllNow();
        });
        faultsFrom(path, diagnostics, why);
        // The general fault is for a failure the reader said nothing about; otherwise its own
        // message already tells more.
        if (!loaded && diagnostics.empty())
            fault(path, "sprite sheet does not load", why);
    }

    void checkFrame(const std::string& name, const std::string& why) {
        if (!SpriteFrameCache::getInstance()->hasSpriteFrame(name)) {
            fault(name, "no sprite sheet holds this frame", why);
        }
    }

    // The frame names one sheet itself declares (aliases included), whatever other sheets hold.
    std::set<std::string> framesOfSheet(const std::string& sheet) {
        std::set<std::string> names;
        diagnosticsOf([&] {
            // The plist is read again because the frame cache is filled from many sheets and does
            // not tell here which of them a frame came from. Without a "frames" entry the set
            // stays empty, so the caller reports each frame it asked for as missing.
            ValueMap root = FileUtils::getInstance()->getValueMapFromFile(sheet);
            auto frames = root.find("frames");
            if (frames == root.end())
                return;
            for (const auto& [name, frame] : frames->second.asValueMap()) {
                names.insert(name);
                auto aliases = frame.asValueMap().find("aliases");
                if (aliases == frame.asValueMap().end())
                    continue;
                for (const Value& alias : aliases->second.asValueVector())
                    names.insert(alias.asString());
            }
        });
        return names;
    }

    void checkArmature(const ArmatureNeed& a) {
        if (!exists(a.file, a.why))
            return;
        auto* manager = ArmatureDataManager::getInstance();
        faultsFrom(a.file, diagnosticsOf([&] { manager->addArmatureFileInfo(a.file); }), a.why);
        if (!manager->hasArmatureData(a.name)) {
            fault(a.file, "no armature named '" + a.name + "'", a.why);
            return;
        }
        auto* frames = SpriteFrameCache::getInstance();
        // Several bones, or several displays of one bone, may show the same frame: a missing one
        // is reported once, with the first bone that shows it. An empty display name is passed
        // over.
        std::set<std::string> reported;
        for (const BoneData& bone : manager->getArmatureData(a.name)->bones) {
            for (const std::string& display : bone.displays) {
                if (!display.empty() && !frames->hasSpriteFrame(display) &&
                    reported.insert(display).second) {
                    fault(a.file,
                          "bone '" + bone.name + "' of '" + a.name + "' shows frame '" + display +
                              "', which no loaded sheet holds (is it in " + a.sheet + "?)",
                          a.why);
                }
            }
        }
        std::shared_ptr<const AnimationData> animation;
        diagnosticsOf([&] { animation = manager->getAnimationData(a.name); });
        for (const std::string& movement : a.movements) {
            // With no animation data at all, each wanted movement counts as missing.
            if (!animation || !animation->findMovement(movement)) {
                fault(a.file, "armature '" + a.name + "' has no movement '" + movement + "'",
                      a.why);
            }
        }
        if (!a.frames.empty()) {
            // These frames must be in the armature's own sheet: one of the same name in another
            // loaded sheet would satisfy checkFrame, but does not count here.
            std::set<std::string> own = framesOfSheet(a.sheet);
            for (const std::string& name : a.frames) {
                if (!own.count(name))
                    fault(a.sheet, "missing frame '" + name + "'", a.why);
            }
        }
    }

    // Loaded once per path; nullptr (reported once) when it does not load.
    const BMFont* font(const std::string& path, const std::string& why) {
        // A font that failed is kept as a null entry, so the next user of the path gets nullptr
        // without a second load or a second fault. A returned pointer stays valid as long as the
        // Lint does, because fonts_ shares ownership and drops no entry.
        auto known = fonts_.find(path);
        if (known != fonts_.end())
            return known->second.get();
        std::shared_ptr<BMFont> loaded;
        if (FileUtils::getInstance()->isFileExist(path)) {
            auto diagnostics = diagnosticsOf([&] { loaded = BMFont::loadFile(path); });
            faultsFrom(path, diagnostics, why);
            if (!loaded && diagnostics.empty())
                fault(path, "bitmap font does not load", why);
            if (loaded) {
                // The pages are separate files that the pack must hold too; an absent one is a
                // fault of the font that names it.
                for (const std::string& page : loaded->pagePaths()) {
                    if (!FileUtils::getInstance()->isFileExist(page))
                        fault(path, "page image '" + page + "' is missing", why);
                }
            }
        } else {
            fault(path, "missing file", why);
        }
        fonts_[path] = loaded;
        return loaded.get();
    }

    // Every character of the text must be drawable: a missing one shows as a gap, and at the end
    // of a scenario line it keeps the typewriter from ever finishing.
    void checkGlyphs(const std::string& fontPath, std::string text, const std::string& user,
                     const std::string& why, bool formatted) {
        // The font's own failure was reported by font, so its characters are not reported one by
        // one on top of it.
        const BMFont* f = font(fontPath, why);
        if (!f)
            return;
        // "%d keys" becomes " keys0123456789": the placeholder's own characters are not asked of
        // the font, but all ten digits are.
        if (formatted)
            text = withNumber(text, "") + "0123456789";  // the number it is formatted with
        std::set<char16_t> seen;
        for (char16_t unit : utf8ToUtf16(text)) {
            // Line breaks need no glyph, and a character met earlier in this text is not looked up
            // again, so a missing glyph gives one fault per text however often it occurs. A
            // character above U+FFFF is two units here, each looked up by itself.
            if (unit == u'\n' || unit == u'\r' || !seen.insert(unit).second)
                continue;
            if (!f->findChar(unit)) {
                fault(fontPath, "no glyph for " + describeCodePoint(unit) + " used by " + user,
                      why);
            }
        }
    }

    void checkLayout(const LayoutNeed& l) {
        if (!exists(l.path, l.why))
            return;
        ui::WidgetPtr root;
        auto diagnostics =
            diagnosticsOf([&] { root = ui::LayoutReader::widgetFromJsonFile(l.path); });
        // A label's missing glyphs are reported below, with the font and the character.
        std::erase_if(diagnostics,
                      [](const Diagnostic& d) { return d.kind == DiagnosticKind::MissingGlyph; });
        faultsFrom(l.path, diagnostics, l.why);
        // The widgets are checked even after a reader fault, so that one run lists as much as it
        // can.
        for (const WidgetNeed& w : l.widgets)
            checkWidget(l.path, root.get(), w);
        checkLayoutTexts(l, root.get());
    }

    static std::string nameOf(const Node* node) {
        // The top of the layout is described rather than named, matching the requirements, where
        // an empty parent path stands for it.
        if (!node || !node->getParent())
            return "the root";
        return "'" + node->getName() + "'";
    }

    void checkWidget(const std::string& file, ui::Widget* root, const WidgetNeed& w) {
        ui::Widget* parent = walkToParent(file, root, w);
        // A missing step was reported by walkToParent already. The start state is compared only
        // for a widget found in its place, since one of the same name elsewhere may serve another
        // purpose.
        if (!parent)
            return;
        ui::Widget* found = findUnder(parent, w);
        if (!found)
            return reportMissingWidget(file, root, w);
        checkStartState(file, found, w);
    }

    // The widget the need's parent path names, or nullptr (reported) when a step is not there.
    ui::Widget* walkToParent(const std::string& file, ui::Widget* root, const WidgetNeed& w) {
        if (w.parent.empty())
            return root;
        ui::Widget* parent = root;
        std::string walked;
        for (const std::string& step : splitPath(w.parent)) {
            walked += (walked.empty() ? "" : "/") + step;
            ui::Widget* next = ui::Helper::seekWidgetByName(parent, step);
            // A search that answers with the widget it started from is no step down, so it counts
            // as missing. For "imgDialog/imgCard" with only imgDialog there, the fault names
            // 'imgDialog/imgCard', the path up to and including the step that failed.
            if (!next || next == parent) {
                fault(
                    file,
                    "widget '" + w.name + "' is missing: its parent '" + walked + "' is not there",
                    w.why);
                return nullptr;
            }
            parent = next;
        }
        return parent;
    }

    // The needed widget among the parent's children, or anywhere below them unless it must be
    // a direct child.
    static ui::Widget* findUnder(ui::Widget* parent, const WidgetNeed& w) {
        // The search starts at the children, so a parent that itself has the wanted name is not
        // mistaken for the widget. A direct need compares the children's own names and looks no
        // deeper; otherwise the first child whose search succeeds decides.
        for (const NodePtr& child : parent->getChildren()) {
            auto* widget = dynamic_cast<ui::Widget*>(child.get());
            if (w.direct) {
                if (widget && widget->getName() == w.name)
                    return widget;
            } else if (ui::Widget* found = ui::Helper::seekWidgetByName(widget, w.name)) {
                return found;
            }
        }
        return nullptr;
    }

    // Not where the table wants it: say where it is instead, when it is in the layout at all.
    void reportMissingWidget(const std::string& file, ui::Widget* root, const WidgetNeed& w) {
        // The whole layout is searched and the first match is described. The root does not count,
        // as it has no parent to report, and the widget is then called plainly missing.
        ui::Widget* elsewhere = ui::Helper::seekWidgetByName(root, w.name);
        if (!elsewhere || elsewhere == root)
            return fault(file, "widget '" + w.name + "' is missing", w.why);
        std::string under = w.parent.empty() ? "the root" : "'" + w.parent + "'";
        fault(file,
              "widget '" + w.name + "' is under " + nameOf(elsewhere->getParent()) + ", not " +
                  (w.direct ? "directly " : "") + "under " + under,
              w.why);
    }

    void checkStartState(const std::string& file, ui::Widget* found, const WidgetNeed& w) {
        // A start state the need leaves unset is not compared. A wanted false or 0 still is,
        // because the first test asks whether a value is given and not what it is.
        if (w.visible && found->isVisible() != *w.visible) {
            fault(file,
                  "widget '" + w.name + "' should start " + (*w.visible ? "visible" : "hidden"),
                  w.why);
        }
        if (w.opacity && found->getOpacity() != *w.opacity) {
            fault(file,
                  "widget '" + w.name + "' should start at opacity " + std::to_string(*w.opacity) +
                      ", not " + std::to_string(found->getOpacity()),
                  w.why);
        }
    }

    void checkLayoutTexts(const LayoutNeed& l, Node* node) {
        if (!node)
            return;
        std::string user = "widget '" + node->getName() + "' in " + l.path;
        if (auto* text = dynamic_cast<ui::Text*>(node)) {
            // A label without a bitmap font has no glyph table to check, but its words still go to
            // packTexts_, as the glossary applies whatever the font.
            if (!text->getFntFile().empty())
                checkGlyphs(text->getFntFile(), text->getString(), user, l.why, false);
            packTexts_.push_back({l.path, "widget '" + node->getName() + "'", text->getString()});
        } else if (auto* button = dynamic_cast<ui::Button*>(node)) {
            // A button may have no title label; words drawn into its picture reach the glossary
            // through artTexts instead.
            Label* title = button->getTitleLabel();
            if (title && !title->getBMFontFilePath().empty())
                checkGlyphs(title->getBMFontFilePath(), title->getString(), user, l.why, false);
            if (title)
                packTexts_.push_back(
                    {l.path, "widget '" + node->getName() + "'", title->getString()});
        }
        for (const NodePtr& child : node->getChildren()) {
            // The text widget's own label is its look, not another text.
            if (dynamic_cast<ui::Widget*>(child.get()))
                checkLayoutTexts(l, child.get());
        }
    }

    // The settings' entry at a path of keys; nullptr when some key on the way is missing.
    const Value* lookup(const std::string& path) const {
        // Null stands for the top of the settings, so the first key is looked up in settings_ and
        // each later one in the dict just found. For "dialog/back_top" that is settings_, then
        // "dialog"; were "dialog" a string, the path would count as missing. The result points
        // into settings_ and is valid only while that stays unchanged.
        const Value* value = nullptr;
        for (const std::string& key : splitPath(path)) {
            if (value && value->getType() != Value::Type::MAP)
                return nullptr;
            const ValueMap& map = value ? value->asValueMap() : settings_;
            auto it = map.find(key);
            if (it == map.end())
                return nullptr;
            value = &it->second;
        }
        return value;
    }

    // Checks one path of a need. The path is passed beside the need because a need can expand to
    // many paths, each with its own entry and faults.
    void checkSetting(const SettingNeed& s, const std::string& path) {
        const Value* v = lookup(path);
        if (!v)
            return fault(req_.settingsFile, "missing entry " + path, s.why);
        switch (s.type) {
            case SettingType::String:
            case SettingType::Format:
                return checkTextSetting(s, path, *v);
            case SettingType::Integer:
                if (ofType(s, path, *v, v->getType() == Value::Type::INTEGER, "an integer"))
                    checkRange(s, v->asInt(), path);
                return;
            case SettingType::Number:
                return checkNumberSetting(s, path, *v);
            case SettingType::Map:
                ofType(s, path, *v, v->getType() == Value::Type::MAP, "a dict");
                return;
            case SettingType::Cells:
                return checkCellsSetting(s, path, *v);
        }
    }

    // Whether the entry at `path` is of the type wanted; if not, a fault says what it is.
    bool ofType(const SettingNeed& s, const std::string& path, const Value& v, bool wantedType,
                const char* wanted) {
        // The answer is returned so that callers can stop or chain the next test with &&: a string
        // where an integer is wanted gives this fault and no second one about its range.
        if (!wantedType) {
            fault(req_.settingsFile,
                  "entry " + path + " is " + Value::kindName(v.getType()) + ", not " + wanted,
                  s.why);
        }
        return wantedType;
    }

    void checkRange(const SettingNeed& s, int n, const std::string& at) {
        // Both limits are inclusive and an unset one does not bind: with 1..12 the values 1 and 12
        // pass and 13 is a fault.
        if ((s.min && n < *s.min) || (s.max && n > *s.max)) {
            fault(req_.settingsFile,
                  "entry " + at + " is " + std::to_string(n) + ", outside " +
                      std::to_string(s.min.value_or(n)) + ".." + std::to_string(s.max.value_or(n)),
                  s.why);
        }
    }

    void checkTextSetting(const SettingNeed& s, const std::string& path, const Value& v) {
        if (!ofType(s, path, v, v.getType() == Value::Type::STRING, "a string"))
            return;
        if (s.type == SettingType::Format) {
            std::string problem = checkOneIntFormat(v.asString());
            // Its glyphs would only repeat the fault: fix the format first.
            if (!problem.empty())
                return fault(req_.settingsFile, "entry " + path + " " + problem, s.why);
        }
        if (!s.font.empty()) {
            checkGlyphs(s.font, v.asString(), req_.settingsFile + " " + path, s.why,
                        s.type == SettingType::Format);
        }
    }

    void checkNumberSetting(const SettingNeed& s, const std::string& path, const Value& v) {
        const bool number = v.getType() == Value::Type::INTEGER ||
                            v.getType() == Value::Type::FLOAT || v.getType() == Value::Type::DOUBLE;
        // Zero fails as well as a negative number. The value is read only once the type holds.
        if (ofType(s, path, v, number, "a number") && v.asDouble() <= 0)
            fault(req_.settingsFile, "entry " + path + " must be above 0", s.why);
    }

    // A dict of cells keyed 1..n, each an integer in the need's range.
    void checkCellsSetting(const SettingNeed& s, const std::string& path, const Value& v) {
        if (!ofType(s, path, v, v.getType() == Value::Type::MAP, "a dict"))
            return;
        const ValueMap& cells = v.asValueMap();
        if (cells.empty())
            fault(req_.settingsFile, "entry " + path + " holds no cell", s.why);
        // The number of entries sets the keys that must be there: "1", "2" and "4" are three
        // entries, so key 3 is reported as skipped and "4" is not read. An empty dict makes no
        // pass and gives just the fault above.
        for (size_t i = 1; i <= cells.size(); ++i) {
            const std::string at = path + "/" + std::to_string(i);
            const Value* cell = numbered(cells, i);
            if (!cell) {
                fault(req_.settingsFile,
                      "entry " + path + " skips key " + std::to_string(i) + " (keys must run 1.." +
                          std::to_string(cells.size()) + ")",
                      s.why);
            } else if (ofType(s, at, *cell, cell->getType() == Value::Type::INTEGER,
                              "an integer")) {
                checkRange(s, cell->asInt(), at);
            }
        }
    }

    void checkSettings() {
        const std::string& file = req_.settingsFile;
        // The file is asked for only when a group reads settings or texts from it or a scenario
        // font is set, so requirements without any of these get no fault for its absence.
        bool needed = false;
        for (const Group& g : req_.groups)
            needed = needed || !g.settings.empty() || !g.texts.empty();
        if (!needed && req_.scenarioFont.empty())
            return;
        if (!exists(file, "every scene reads its texts and stage data from it"))
            return;
        faultsFrom(file, diagnosticsOf([&] {
                       // settings_ must be filled before the checks below, as lookup and
                       // checkScenarios read it and not the file.
                       settings_ = FileUtils::getInstance()->getValueMapFromFile(file);
                   }),
                   "every scene reads its texts and stage data from it");
        for (const Group& g : req_.groups)
            for (const SettingNeed& s : g.settings)
                for (const std::string& path : s.path.expand())
                    checkSetting(s, path);
        checkScenarios();
    }

    // The scenarios are content, so they are checked by what each line holds rather than
    // against the table: every text drawable, every navigator placed, every cue in the catalogue,
    // and a last line that lets go of the screen.
    void checkScenarios() {
        auto all = settings_.find(req_.scenarioKey);
        if (all == settings_.end() || all->second.getType() != Value::Type::MAP)
            return;
        const ValueMap& scenarios = all->second.asValueMap();
        // Number order matters because storyLines_ and cues_ keep the first place they meet: a
        // line shared by scenarios 101 and 102 is reported at 102 as a repeat of 101.
        for (const std::string& number : numericKeys(scenarios))
            checkScenario(number, scenarios.at(number).asValueMap());
        checkTutorialBudgets(scenarios);
        checkNavigatorFree(scenarios);
    }

    // A page is a line with text: the player reads it and taps on.
    static int pagesOf(const ValueMap& scenarios, int number) {
        auto it = scenarios.find(std::to_string(number));
        if (it == scenarios.end() || it->second.getType() != Value::Type::MAP)
            return 0;
        // Lines without "contents", such as one that only cues a sound, are not counted. An absent
        // scenario has given 0 above, so it adds nothing to a budget that names it.
        int pages = 0;
        for (const auto& [key, line] : it->second.asValueMap()) {
            if (line.getType() == Value::Type::MAP && line.asValueMap().count("contents"))
                ++pages;
        }
        return pages;
    }

    void checkTutorialBudgets(const ValueMap& scenarios) {
        for (const TutorialBudget& budget : req_.tutorialBudgets) {
            int pages = 0;
            std::string counted;
            for (int number : budget.scenarios) {
                // Each scenario's own count is kept for the fault: 3 and 4 pages against a limit
                // of 5 read as "7 pages (3 + 4), more than the 5". A sum equal to the limit
                // passes.
                const int own = pagesOf(scenarios, number);
                pages += own;
                counted += (counted.empty() ? "" : " + ") + std::to_string(own);
            }
            if (pages > budget.maxPages) {
                std::string names;
                for (int number : budget.scenarios)
                    names += (names.empty() ? "" : ", ") + std::to_string(number);
                fault(req_.settingsFile,
                      "scenarios " + names + " hold " + std::to_string(pages) + " pages (" +
                          counted + "), more than the " + std::to_string(budget.maxPages) +
                          " a new player should read in a row",
                      budget.why);
            }
        }
    }

    void checkNavigatorFree(const ValueMap& scenarios) {
        for (const NavigatorFree& rule : req_.navigatorFree) {
            auto it = scenarios.find(std::to_string(rule.scenario));
            if (it == scenarios.end() || it->second.getType() != Value::Type::MAP)
                continue;
            // Each line with a "navi" entry is a fault of its own, whatever the entry holds, and
            // the faults come in line order.
            for (const std::string& line : numericKeys(it->second.asValueMap())) {
                const Value& entry = it->second.asValueMap().at(line);
                if (entry.getType() == Value::Type::MAP && entry.asValueMap().count("navi")) {
                    fault(req_.settingsFile,
                          "entry " + req_.scenarioKey + "/" + std::to_string(rule.scenario) + "/" +
                              line + " brings the navigator in",
                          rule.why);
                }
            }
        }
    }

    void checkScenario(const std::string& number, const ValueMap& lines) {
        // Lines must be keyed 1..n without a gap, where n is the number of entries, so the line
        // with key n is taken as the last. A gap is reported and left, as it has no fields to
        // check.
        for (size_t i = 1; i <= lines.size(); ++i) {
            const Value* line = numbered(lines, i);
            if (!line) {
                fault(req_.settingsFile,
                      "scenario " + number + " skips line " + std::to_string(i) +
                          " (shown as an empty box)",
                      kScenariosWhy);
                continue;
            }
            const std::string at = req_.scenarioKey + "/" + number + "/" + std::to_string(i);
            const ValueMap& fields = line->asValueMap();
            checkLineText(number, at, fields);
            checkNaviPosition(at, fields);
            collectCues(at, fields);
            if (i == lines.size())
                checkLastLine(number, fields);
        }
    }

    void checkLineText(const std::string& number, const std::string& at, const ValueMap& line) {
        auto c = line.find("contents");
        // A line need not have text; without it there are no glyphs to check and nothing to
        // repeat.
        if (c == line.end())
            return;
        if (!req_.scenarioFont.empty()) {
            checkGlyphs(req_.scenarioFont, c->second.asString(), req_.settingsFile + " " + at,
                        kScenariosWhy, false);
        }
        // A stage's story (scenario 100 + N) tells its own photo: a line another story
        // already says reads as a slip to anyone who plays them both.
        if (isStory(number)) {
            // emplace leaves an existing entry alone, so seen is where the line first stood and
            // later repeats all point back to it. The comparison is exact: one more space or
            // capital makes a different line.
            auto [seen, fresh] = storyLines_.emplace(c->second.asString(), at);
            if (!fresh) {
                fault(req_.settingsFile,
                      "entry " + at + " repeats " + seen->second + " word for word",
                      "each photo's story tells its own facts");
            }
        }
    }

    void checkNaviPosition(const std::string& at, const ValueMap& line) {
        auto n = line.find("navi");
        if (n == line.end())
            return;
        const ValueMap& navi = n->second.asValueMap();
        auto p = navi.find("position");
        // No position, the string "1" and the integer 3 all give the same fault. A line without
        // "navi" has left above and needs no position.
        if (p == navi.end() || p->second.getType() != Value::Type::INTEGER ||
            (p->second.asInt() != 1 && p->second.asInt() != 2)) {
            fault(req_.settingsFile, "entry " + at + "/navi needs an integer position 1 or 2",
                  kScenariosWhy);
        }
    }

    // The sounds a line cues, for the catalogue check.
    void collectCues(const std::string& at, const ValueMap& line) {
        for (const char* key : {"playSeId", "playSeId2", "playLoopSeId", "stopSeId", "playBgmId"}) {
            auto cue = line.find(key);
            if (cue == line.end())
                continue;
            if (cue->second.getType() != Value::Type::INTEGER) {
                fault(req_.settingsFile,
                      "entry " + at + "/" + key + " is " + Value::kindName(cue->second.getType()) +
                          ", not a sound id",
                      kScenariosWhy);
            } else {
                // The first line for an id is kept, so a sound cued by many lines is looked up
                // once and reported at one place.
                cues_.emplace(cue->second.asInt(), at + "/" + key);
            }
        }
    }

    void checkLastLine(const std::string& number, const ValueMap& line) {
        auto fin = line.find("finished");
        // A missing key and a false value are the same fault.
        if (fin == line.end() || !fin->second.asBool()) {
            fault(
                req_.settingsFile,
                "the last line of scenario " + number + " lacks finished = true, so it never ends",
                kScenariosWhy);
        }
    }

    // Texts the code lays out in a panel: built and placed as the game does it, each must fit
    // its room, keep clear of the buttons and pictures, read at phone size and not leave a word
    // alone on a line. The layouts' own faults were reported by the layout checks.
    void checkTexts() {
        std::map<std::string, ui::WidgetPtr> roots;
        for (const Group& g : req_.groups) {
            for (const TextNeed& t : g.texts) {
                auto known = roots.find(t.layout);
                if (known == roots.end()) {
                    // Each layout is built once and shared by its texts. A failed build is kept as
                    // null, so it is not tried again, but each text need that uses it still gets a
                    // fault.
                    ui::WidgetPtr root;
                    if (FileUtils::getInstance()->isFileExist(t.layout)) {
                        diagnosticsOf(
                            [&] { root = ui::LayoutReader::widgetFromJsonFile(t.layout); });
                    }
                    known = roots.emplace(t.layout, root).first;
                }
                if (!known->second) {
                    fault(t.layout, "missing file", t.why);
                    continue;
                }
                for (const std::string& path : t.settings)
                    checkText(known->second.get(), t, path);
            }
        }
    }

    bool listedAsSetting(const std::string& path) const {
        // The listed paths are expanded before they are compared, so a text is also recognised
        // when a pattern in the table covers it.
        for (const Group& g : req_.groups)
            for (const SettingNeed& s : g.settings)
                for (const std::string& listed : s.path.expand())
                    if (listed == path)
                        return true;
        return false;
    }

    void checkText(ui::Widget* root, const TextNeed& t, const std::string& path) {
        const Value* v = lookup(path);
        if (!v || v->getType() != Value::Type::STRING) {
            // A text the table also lists as a setting has been reported there already.
            if (!listedAsSetting(path))
                fault(req_.settingsFile, "missing text " + path + " for " + t.layout, t.why);
            return;
        }
        std::vector<std::pair<std::string, std::string>> versions;  // (how, text)
        if (t.numbers) {
            // The range includes both ends: 1 to 3 makes three texts, each laid out by itself,
            // since a wider number can break a line that a narrow one leaves whole.
            for (int n = t.numbers->first; n <= t.numbers->second; ++n)
                versions.emplace_back(" with " + std::to_string(n),
                                      withNumber(v->asString(), std::to_string(n)));
        } else {
            versions.emplace_back("", v->asString());
        }
        for (const auto& [how, text] : versions) {
            // A need's own smallest size takes precedence over the general one of the
            // requirements.
            std::vector<std::string> problems =
                checkTextFit(root, t, text, t.minSize.value_or(req_.minTextSize));
            for (const std::string& problem : problems)
                fault(req_.settingsFile, path + how + " in " + t.layout + " " + problem, t.why);
            if (!problems.empty())
                return;  // the other numbers would only say it again
        }
    }

    // Every string of the settings, with its path of keys.
    void settingsTexts(const ValueMap& map, const std::string& at) {
        for (const auto& [key, value] : map) {
            // The path grows with each nested dict and starts empty, so no slash leads it: a
            // string under "scenario", "4" and "3" is placed at "scenario/4/3".
            const std::string path = at.empty() ? key : at + "/" + key;
            if (value.getType() == Value::Type::STRING)
                packTexts_.push_back({req_.settingsFile, path, value.asString()});
            else if (value.getType() == Value::Type::MAP)
                settingsTexts(value.asValueMap(), path);
        }
    }

    void checkGlossaryNames() {
        if (req_.glossary.names.empty())
            return;
        // packTexts_ already holds the labels and button titles from the layout checks, and the
        // settings' strings join them here, so both checks must have run. A second call would add
        // the settings again.
        settingsTexts(settings_, "");
        std::set<std::string> buttons;
        std::vector<PlacedText> art;
        if (!sourcesDir_.empty())
            art = artTexts(sourcesDir_, buttons);
        // Without a sources folder the button set is empty because nothing filled it, so the quote
        // check is switched off: a text that quotes a button's words would otherwise be a fault.
        for (const GlossaryFault& f :
             checkGlossary(req_.glossary, packTexts_, art, buttons, !sourcesDir_.empty())) {
            fault(f.file, f.what, "one name for each thing");
        }
    }

    static bool isStory(const std::string& number) {
        // "101" is a story, "100" and "1000" are not. The length and digit tests come first, so
        // stoi gets three digits and can neither throw nor overflow.
        return number.size() == 3 && std::all_of(number.begin(), number.end(), ::isdigit) &&
               std::stoi(number) > 100;
    }

    void checkSounds() {
        // id -> why; the table's ids first, then those the scenarios cue.
        std::map<int, std::string> ids;
        // emplace keeps the reason given first, so an id that a scenario cues as well is still
        // reported with the table's reason.
        for (const Group& g : req_.groups)
            for (const SoundNeed& s : g.sounds)
                for (const std::string& id : s.id.expand())
                    ids.emplace(parseLeadingInt(id), s.why);
        for (const auto& [id, user] : cues_)
            ids.emplace(id, "cued by " + user);
        if (ids.empty())
            return;
        const std::string& file = req_.soundsFile;
        if (!exists(file, "every sound is played by its id through it"))
            return;
        ValueMap catalogue;
        faultsFrom(file, diagnosticsOf([&] {
                       catalogue = FileUtils::getInstance()->getValueMapFromFile(file);
                   }),
                   "every sound is played by its id through it");
        for (const auto& [id, why] : ids) {
            // The catalogue is keyed by the id as text, so id 7 is looked up as "7". An id gets at
            // most one fault, from the first test it fails: the entry exists, it is a string, and
            // the file it names is in the pack.
            auto it = catalogue.find(std::to_string(id));
            if (it == catalogue.end()) {
                fault(file, "no sound for id " + std::to_string(id), why);
            } else if (it->second.getType() != Value::Type::STRING) {
                fault(file,
                      "id " + std::to_string(id) + " is " + Value::kindName(it->second.getType()) +
                          ", not a file name",
                      why);
            } else if (!FileUtils::getInstance()->isFileExist(it->second.asString())) {
                fault(it->second.asString(),
                      "missing file, named by id " + std::to_string(id) + " in " + file, why);
            }
        }
    }

    // A reference, not a copy: the caller's requirements must outlive this object.
    const Requirements& req_;
    const std::string packDir_;
    const std::string sourcesDir_;
    std::vector<Fault> faults_;
    std::vector<PlacedText> packTexts_;  // for the glossary
    std::set<std::string> sheetsTried_;
    std::map<std::string, std::shared_ptr<BMFont>> fonts_;
    // Empty until checkSettings has read the file; after that it is only read, which keeps the
    // pointers from lookup valid.
    ValueMap settings_;
    std::map<int, std::string> cues_;                // sound id -> first line that cues it
    std::map<std::string, std::string> storyLines_;  // a story's line -> where it first is
};

}  // namespace

std::vector<Fault> lintPack(const std::string& packDir, const Requirements& requirements,
                            const std::string& sourcesDir) {
    // The temporary lives to the end of this statement: run moves the faults into the result, then
    // the destructor resets the engine's caches, so the next call starts without this pack's
    // sheets and fonts.
    return Lint(packDir, requirements, sourcesDir).run();
}

}  // namespace eng::lint
