// SpriteFrameCache: reads packer sheets (formats 0 to 3) into SpriteFrames. Bad frames are
// skipped one by one so that a single typo does not blank a whole screen.
#include "engine/media/SpriteFrameCache.h"

#include "engine/base/DecimalText.h"
#include "engine/base/Diagnostics.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/SharedInstance.h"
#include "engine/base/Value.h"
#include "engine/media/TextureCache.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace eng {

namespace {

// Turns packer property lists into named frames and finds them again by name. A load resolves the
// sheet's path, reads its metadata and lazy texture, has FrameReader turn each dictionary into
// FrameData through the parse functions, checks the rectangle against the texture and stores the
// result with put. The tables keyed by full path remember what each loaded sheet added, so removal
// can undo a load. A separate table maps each name a sheet was asked by to its full path, and it
// has to change together with the others, because a hit there ends a load early.
SharedInstance<SpriteFrameCache> gInstance;

// A hand-rolled reader: sheets hold hundreds of frames and a regex per string would dominate
// the load time.
class GeometryReader {
public:
    // Keeps bare pointers into the caller's text, so that text must outlive the reader.
    explicit GeometryReader(std::string_view text)
        : p_(text.data()), end_(text.data() + text.size()) {}

    // Consumes the character only on a match. Leading spaces are consumed either way, which is
    // harmless because every other read skips them too.
    bool eat(char c) {
        skipSpaces();
        if (p_ < end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }
    bool number(float& out) {
        skipSpaces();
        auto [next, ec] = readDecimal(p_, end_, out);
        // Infinity and NaN are refused here, since they would slip through the later range checks:
        // a comparison such as w < 0 is false for NaN.
        if (ec != std::errc() || !std::isfinite(out)) {
            return false;
        }
        // The position moves only on success, although out may already have been written by a
        // failed read.
        p_ = next;
        return true;
    }
    // Stops at the first token that does not fit, so a may be set while b is not. Callers copy the
    // values out only after the whole text has matched.
    bool pair(float& a, float& b) {
        return eat('{') && number(a) && eat(',') && number(b) && eat('}');
    }
    // Lets "{1,2} " pass and "{1,2}x" fail, as trailing spaces are skipped before the comparison.
    bool atEnd() {
        skipSpaces();
        return p_ == end_;
    }

private:
    void skipSpaces() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) {
            ++p_;
        }
    }
    const char* p_;
    const char* end_;
};

const Value* findKey(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// Keeps the trailing slash so a file name can be appended directly: "ui/hud.plist" gives "ui/",
// and a path without a slash gives an empty string.
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// What one frame entry says, before it is checked against its texture.
struct FrameData {
    Rect rect;
    // When set, rect still holds the unrotated width and height; the two swap only when the area
    // covered in the texture is worked out.
    bool rotated = false;
    Vec2 offset;
    // Falls back to the size of rect when the sheet does not state it.
    Size originalSize;
    std::vector<std::string> aliases;
};

// Reads one frame. On failure returns nullopt and names the bad key in `fault`.
class FrameReader {
public:
    // Both arguments are held by reference and must outlive the reader. The fault text is written
    // straight into the caller's string.
    FrameReader(const ValueMap& dict, std::string& fault) : dict_(dict), fault_(fault) {}

    // Picks the key layout by format number; 1 and 2 share one. The helpers fill in the fault at
    // the point of failure, so here a failed read only has to become nullopt.
    std::optional<FrameData> read(int format) {
        FrameData data;
        bool ok = false;
        switch (format) {
            case 0:
                ok = readFormat0(data);
                break;
            case 1:
            case 2:
                ok = readFormat2(data);
                break;
            case 3:
                ok = readFormat3(data);
                break;
            default:
                fault_ = "unsupported format";
                break;
        }
        if (!ok) {
            return std::nullopt;
        }
        return data;
    }

private:
    bool readFormat0(FrameData& data) {
        float x = 0, y = 0, w = 0, h = 0;
        // The position and size are required and the offsets optional. The chain stops at the
        // first bad key, so the fault names that one.
        if (!number("x", x, true) || !number("y", y, true) || !number("width", w, true) ||
            !number("height", h, true) || !number("offsetX", data.offset.x, false) ||
            !number("offsetY", data.offset.y, false)) {
            return false;
        }
        if (w < 0 || h < 0) {
            fault_ = "negative \"width\" or \"height\"";
            return false;
        }
        data.rect = {x, y, w, h};
        // Starts from the trimmed size, because number leaves its output alone when an optional
        // key is absent.
        float ow = w, oh = h;
        if (!number("originalWidth", ow, false) || !number("originalHeight", oh, false)) {
            return false;
        }
        // Old exporters wrote the original size negated; the magnitude is what counts.
        data.originalSize = {std::fabs(ow), std::fabs(oh)};
        return true;
    }

    bool readFormat2(FrameData& data) {
        if (!rect("frame", data.rect, true)) {
            return false;
        }
        data.rotated = flag("rotated");
        // Set before the optional read, so a frame without "sourceSize" counts as untrimmed.
        data.originalSize = data.rect.size;
        if (!size("sourceSize", data.originalSize, false)) {
            return false;
        }
        // An explicit offset wins, and "sourceColorRect" is then not looked at. An offset that is
        // present but malformed fails the frame instead of falling back.
        if (findKey(dict_, "offset") != nullptr) {
            return vec2("offset", data.offset, true);
        }
        // Without an offset the trimmed position can still come from sourceColorRect, which
        // is y down from the original's top-left.
        Rect color;
        if (findKey(dict_, "sourceColorRect") != nullptr) {
            if (!rect("sourceColorRect", color, true)) {
                return false;
            }
            // The offset runs from the original's centre to the trimmed picture's centre, y up.
            // For an original of 100 x 80 and a color rect {{10,5},{60,40}}, x is 10 + 30 - 50 =
            // -10 and y is 40 - (5 + 20) = 15.
            data.offset.x = color.origin.x + color.size.width / 2 - data.originalSize.width / 2;
            data.offset.y = data.originalSize.height / 2 - (color.origin.y + color.size.height / 2);
        }
        return true;
    }

    bool readFormat3(FrameData& data) {
        if (!rect("textureRect", data.rect, true) || !vec2("spriteOffset", data.offset, false)) {
            return false;
        }
        data.rotated = flag("textureRotated");
        data.originalSize = data.rect.size;
        if (!size("spriteSourceSize", data.originalSize, false)) {
            return false;
        }
        // A value that is not an array costs the whole frame, while an entry that is empty or not
        // a string is just passed over.
        if (const Value* aliases = findKey(dict_, "aliases")) {
            if (aliases->getType() != Value::Type::VECTOR) {
                fault_ = "\"aliases\" is not an array";
                return false;
            }
            for (const Value& alias : aliases->asValueVector()) {
                if (alias.getType() == Value::Type::STRING && !alias.asString().empty()) {
                    data.aliases.push_back(alias.asString());
                }
            }
        }
        return true;
    }

    // An absent key reads as false, so unrotated frames need not mention it.
    bool flag(const char* key) {
        const Value* v = findKey(dict_, key);
        return v != nullptr && v->asBool();
    }

    // Reads one numeric key. An absent optional key succeeds without touching out, so callers
    // preset their default there.
    bool number(const char* key, float& out, bool required) {
        const Value* v = findKey(dict_, key);
        if (v == nullptr) {
            if (required) {
                fault_ = std::string("missing \"") + key + "\"";
            }
            return !required;
        }
        // Numbers in a sheet may come as <real>, <integer> or text.
        const Value::Type type = v->getType();
        if (type == Value::Type::STRING) {
            // The copy keeps the characters alive while the reader points into them.
            const std::string text = v->asString();
            GeometryReader reader(text);
            // The whole text must be a number: "12" and " 12 " pass, "12px" is malformed.
            if (reader.number(out) && reader.atEnd()) {
                return true;
            }
        } else if (type == Value::Type::INTEGER || type == Value::Type::FLOAT ||
                   type == Value::Type::DOUBLE) {
            out = v->asFloat();
            // A double too large for a float can arrive here as infinity and is reported as
            // malformed.
            if (std::isfinite(out)) {
                return true;
            }
        }
        fault_ = std::string("malformed \"") + key + "\"";
        return false;
    }

    // Geometry keys: absent is fine unless required; present but unreadable is always a fault.
    template <class T, class Parse>
    bool geometry(const char* key, T& out, bool required, Parse parse) {
        // An absent optional key leaves out as the caller preset it. The parse functions write out
        // only when they succeed, so a malformed value does not half overwrite it either.
        const Value* v = findKey(dict_, key);
        if (v == nullptr) {
            if (required) {
                fault_ = std::string("missing \"") + key + "\"";
            }
            return !required;
        }
        if (v->getType() != Value::Type::STRING || !parse(v->asString(), out)) {
            fault_ = std::string("malformed \"") + key + "\" value \"" + v->asString() + "\"";
            return false;
        }
        return true;
    }
    bool rect(const char* key, Rect& out, bool required) {
        return geometry(key, out, required, SpriteFrameCache::parseRect);
    }
    bool vec2(const char* key, Vec2& out, bool required) {
        return geometry(key, out, required, SpriteFrameCache::parseVec2);
    }
    bool size(const char* key, Size& out, bool required) {
        return geometry(key, out, required, SpriteFrameCache::parseSize);
    }

    const ValueMap& dict_;
    std::string& fault_;
};

// Sheets without a "format" key: tell by the keys of the frame itself.
int guessFormat(const ValueMap& frame) {
    if (frame.count("textureRect") != 0) {
        return 3;
    }
    if (frame.count("frame") != 0) {
        return 2;
    }
    return 0;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    return gInstance.get();
}

void SpriteFrameCache::destroyInstance() {
    gInstance.destroy();
}

// Walks a text such as "{{2,4},{32,16}}" token by token: outer brace, origin pair, comma, size
// pair, outer brace, end. The sign tests run only after a full match, so w and h are not read
// before they are set.
bool SpriteFrameCache::parseRect(std::string_view text, Rect& out) {
    GeometryReader reader(text);
    float x, y, w, h;
    if (!(reader.eat('{') && reader.pair(x, y) && reader.eat(',') && reader.pair(w, h) &&
          reader.eat('}') && reader.atEnd()) ||
        w < 0 || h < 0) {
        return false;
    }
    out = {x, y, w, h};
    return true;
}

// Unlike the other two parsers it accepts negative numbers, since an offset can point either way.
bool SpriteFrameCache::parseVec2(std::string_view text, Vec2& out) {
    GeometryReader reader(text);
    float x, y;
    if (!reader.pair(x, y) || !reader.atEnd()) {
        return false;
    }
    out = {x, y};
    return true;
}

bool SpriteFrameCache::parseSize(std::string_view text, Size& out) {
    GeometryReader reader(text);
    float w, h;
    if (!reader.pair(w, h) || !reader.atEnd() || w < 0 || h < 0) {
        return false;
    }
    out = {w, h};
    return true;
}

// Maps any spelling of a sheet's path to the key used by the sheet tables. Names already used for
// a load are answered from memory; others go through the file lookup, which gives an empty string
// when nothing is found.
std::string SpriteFrameCache::sheetKey(const std::string& plistPath) const {
    auto it = sheetNames_.find(plistPath);
    if (it != sheetNames_.end()) {
        return it->second;
    }
    return FileUtils::getInstance()->fullPathForFilename(plistPath);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plistPath) const {
    std::string key = sheetKey(plistPath);
    // The empty key is ruled out first, as it stands for a file that was not found.
    return !key.empty() && sheets_.count(key) != 0;
}

Texture2DPtr SpriteFrameCache::getSheetTexture(const std::string& plistPath) const {
    auto it = sheetTextures_.find(sheetKey(plistPath));
    return it == sheetTextures_.end() ? nullptr : it->second;
}

std::vector<Texture2DPtr> SpriteFrameCache::getSheetTextures() const {
    std::vector<Texture2DPtr> textures;
    for (const auto& [sheet, texture] : sheetTextures_) {
        // Two sheets may draw from one texture, so repeats are dropped and a caller handles each
        // texture once.
        if (std::find(textures.begin(), textures.end(), texture) == textures.end()) {
            textures.push_back(texture);
        }
    }
    return textures;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    // The cheap path: this exact name has been loaded before, so neither the disk nor the path
    // search is touched.
    if (sheetNames_.count(plistPath) != 0) {
        return true;
    }
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plistPath);
    if (fullPath.empty()) {
        diagnose(DiagnosticKind::MissingFile, plistPath, "sprite sheet: %s: file not found",
                 plistPath.c_str());
        return false;
    }
    // The same file under another name. Recording that name sends the next call down the cheap
    // path above.
    if (sheets_.count(fullPath) != 0) {
        sheetNames_[plistPath] = fullPath;
        return true;
    }

    // framesValue and the metadata pointers below point into this map, so it has to live until the
    // loop over the frames is done.
    const ValueMap root = files->getValueMapFromFile(fullPath);
    const Value* framesValue = findKey(root, "frames");
    if (framesValue == nullptr || framesValue->getType() != Value::Type::MAP) {
        diagnose(DiagnosticKind::BadSpriteSheet, fullPath,
                 "sprite sheet: %s: no \"frames\" dictionary, nothing loaded", fullPath.c_str());
        return false;
    }

    int format = -1;  // unknown: guessed per frame
    std::string textureName;
    if (const Value* meta = findKey(root, "metadata");
        meta && meta->getType() == Value::Type::MAP) {
        const ValueMap& metadata = meta->asValueMap();
        if (const Value* f = findKey(metadata, "format")) {
            format = f->asInt();
        }
        // realTextureFileName is the file on disk; textureFileName may carry a packer
        // placeholder, so it only counts when the real name is absent.
        for (const char* key : {"realTextureFileName", "textureFileName"}) {
            const Value* name = findKey(metadata, key);
            if (name != nullptr && !name->asString().empty()) {
                textureName = name->asString();
                break;
            }
        }
    }
    // One bad number rejects the whole sheet before any table is changed, so a later call reads
    // the file again.
    if (format != -1 && (format < 0 || format > 3)) {
        diagnose(DiagnosticKind::BadSpriteSheet, fullPath,
                 "sprite sheet: %s: unsupported format %d, nothing loaded", fullPath.c_str(),
                 format);
        return false;
    }
    if (textureName.empty()) {
        const std::string suffix = ".plist";
        std::string base = fullPath;
        if (base.size() >= suffix.size() &&
            base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0) {
            base.resize(base.size() - suffix.size());
        }
        textureName = base + ".png";
    }
    // A name with a leading slash is used as it stands, any other is joined to the sheet's
    // directory: "ui.png" in /data/hud/a.plist becomes /data/hud/ui.png. textureName is not empty
    // here, so its first character can be read.
    const std::string texturePath =
        textureName[0] == '/' ? textureName : directoryOf(fullPath) + textureName;
    // A missing texture still gives frames (over an empty texture): the sheet's geometry is
    // fine, the TextureCache has said what is wrong, and sprites just show nothing. Only the
    // texture's header is read here: a sheet costs its pixels when a screen draws it.
    Texture2DPtr texture = TextureCache::getInstance()->addImageLazy(texturePath);

    sheetTextures_[fullPath] = texture;
    // Made before any frame is read, so the sheet counts as loaded even if every frame is skipped.
    // The reference stays valid through the loop, as put does not touch this table.
    std::vector<std::string>& names = sheets_[fullPath];
    for (const auto& [name, value] : framesValue->asValueMap()) {
        std::string fault;
        std::optional<FrameData> data;
        if (value.getType() != Value::Type::MAP) {
            fault = "not a dictionary";
        } else {
            const ValueMap& dict = value.asValueMap();
            data = FrameReader(dict, fault).read(format == -1 ? guessFormat(dict) : format);
        }
        // An empty texture has no size to check against, so its frames are kept unchecked.
        if (data && texture->isValid()) {
            // A rotated frame covers its height across and its width down.
            const Size& size = data->rect.size;
            // A rotated 30 x 50 frame at (100,0) covers 50 across and 30 down. In a texture 128
            // wide it reaches 150 and is skipped; unrotated it would reach 130 and be skipped as
            // well, but at x = 90 only the rotated one fails.
            const float across = data->rotated ? size.height : size.width;
            const float down = data->rotated ? size.width : size.height;
            const Vec2& at = data->rect.origin;
            if (at.x < 0 || at.y < 0 || at.x + across > texture->getContentSize().width ||
                at.y + down > texture->getContentSize().height) {
                fault = "lies outside its texture";
                data.reset();
            }
        }
        if (!data) {
            diagnose(DiagnosticKind::BadSpriteSheet, fullPath,
                     "sprite sheet: %s: frame %s skipped: %s", fullPath.c_str(), name.c_str(),
                     fault.c_str());
            continue;
        }
        auto frame = SpriteFrame::create(texture, data->rect, data->rotated, data->offset,
                                         data->originalSize);
        put(name, frame, fullPath);
        names.push_back(name);
        // Aliases share the one frame object, so an alias equal to the frame's own name does not
        // count as a conflict in put. The repeated name in the list is harmless, because removal
        // ignores names it no longer finds.
        for (const std::string& alias : data->aliases) {
            put(alias, frame, fullPath);
            names.push_back(alias);
        }
    }
    // Written last and only on success; a failed load leaves no name behind that would make the
    // next call return true.
    sheetNames_[plistPath] = fullPath;
    return true;
}

void SpriteFrameCache::put(const std::string& name, const SpriteFramePtr& frame,
                           const std::string& sheet) {
    // try_emplace leaves an existing entry untouched, so the older frame and its sheet can still
    // be named in the message before they are overwritten below.
    auto [it, inserted] = frames_.try_emplace(name, Entry{frame, sheet});
    if (!inserted && it->second.frame != frame) {
        // Two sheets (or a frame and an alias) claiming one name is an authoring mistake
        // worth seeing; the newer one wins, as with any later definition.
        diagnose(DiagnosticKind::BadSpriteSheet, sheet,
                 "sprite sheet: %s: frame %s replaces the one from %s", sheet.c_str(), name.c_str(),
                 it->second.sheet.empty() ? "code" : it->second.sheet.c_str());
    }
    it->second = Entry{frame, sheet};
    // The name is known again, so if it goes missing later it is reported once more.
    reportedMissing_.erase(name);
}

void SpriteFrameCache::addSpriteFrame(const SpriteFramePtr& frame, const std::string& name) {
    if (!frame) {
        log("sprite frame: %s: refusing to add a null frame", name.c_str());
        return;
    }
    // Replaces silently, unlike put. The empty sheet name also keeps the frame alive when the
    // sheet that once supplied this name is removed.
    frames_[name] = Entry{frame, std::string()};
    reportedMissing_.erase(name);
}

SpriteFramePtr SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        return it->second.frame;
    }
    // insert reports whether the name was new, which limits the diagnostic to the first miss.
    if (reportedMissing_.insert(name).second) {
        diagnose(DiagnosticKind::MissingSpriteFrame, name, "sprite frame not found: %s",
                 name.c_str());
    }
    return nullptr;
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const {
    return frames_.count(name) != 0;
}

// All five tables go together. A leftover entry in sheetNames_ would make the next load of that
// sheet return true without adding a frame.
void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
    sheetTextures_.clear();
    sheetNames_.clear();
    reportedMissing_.clear();
}

// The sheet stays loaded and keeps the name in its list, so adding the sheet again does not bring
// this frame back.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistPath) {
    const std::string key = sheetKey(plistPath);
    auto sheet = sheets_.find(key);
    if (key.empty() || sheet == sheets_.end()) {
        return;
    }
    for (const std::string& name : sheet->second) {
        auto it = frames_.find(name);
        // A name may since have been taken over by another sheet or by code; only entries still
        // owned by this sheet are erased.
        if (it != frames_.end() && it->second.sheet == key) {
            frames_.erase(it);
        }
    }
    sheets_.erase(sheet);
    sheetTextures_.erase(key);
    // Drops every name that led to this sheet, not just the one passed in, because any of them
    // would end a later load early. erase returns the next iterator, so the loop advances itself
    // only when nothing was erased.
    for (auto it = sheetNames_.begin(); it != sheetNames_.end();) {
        if (it->second == key) {
            it = sheetNames_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng
