// The engine's readers do the parsing (PlistReader, Image) so aha-stage sees the pack exactly as
// the game will; their log lines are caught and folded into the faults instead of going to
// stderr, so each fault reads as one line that names its file.
#include "tools/stage/lib/StagePack.h"

#include "engine/base/FileBytes.h"
#include "engine/base/Log.h"
#include "engine/base/PlistReader.h"
#include "engine/media/Image.h"
#include "engine/media/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace eng::stage {

namespace {

// The highest cell number an answer may name. The fault text in settings() spells out 100 itself,
// so the two must change together.
constexpr int kCellCount = 100;
const char* const kSettingsFile = "settings.plist";

// What a reader logged, without its own "reader: file: " prefix (the fault names the file).
std::string reasonFrom(const LogCapture& capture, const std::string& prefix,
                       const std::string& fallback) {
    // Only the first captured line is used, to keep the fault to one line; the fallback covers a
    // reader that failed without logging.
    if (capture.lines().empty()) {
        return fallback;
    }
    std::string line = capture.lines().front();
    if (line.compare(0, prefix.size(), prefix) == 0) {
        line.erase(0, prefix.size());
    }
    return line;
}

// Reads one plist of the pack whose top level must be a dict; false with a fault naming it.
bool readDictPlist(const fs::path& dir, const std::string& name, Value& root, std::string& fault) {
    // The checks run from the file system inwards, so the fault names the first thing that is
    // wrong. root is fit for use as a dict only when this returns true.
    const fs::path path = dir / name;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        fault = name + ": missing file";
        return false;
    }
    const std::optional<std::string> text = readFileBytes(path);
    if (!text) {
        fault = name + ": cannot be read";
        return false;
    }
    // The capture has to exist before the parse starts, or the reader's line would miss it. For
    // settings.plist the prefix taken off is "plist: settings.plist: ", since the fault already
    // begins with the name.
    LogCapture capture;
    if (!PlistReader::parse(text->data(), text->size(), name, root)) {
        fault = name + ": " + reasonFrom(capture, "plist: " + name + ": ", "not a property list");
        return false;
    }
    if (root.getType() != Value::Type::MAP) {
        fault = name + ": the top level is " + Value::kindName(root.getType()) + ", not a dict";
        return false;
    }
    return true;
}

// Goes by the stored type, so a number written as a string does not count.
bool isNumber(const Value& v) {
    const Value::Type t = v.getType();
    return t == Value::Type::INTEGER || t == Value::Type::FLOAT || t == Value::Type::DOUBLE;
}

std::string rectText(int x, int y, int w, int h) {
    // Four ints of at most 11 characters, 9 characters of punctuation and the final zero make 54,
    // which fits.
    char text[64];
    std::snprintf(text, sizeof text, "{{%d,%d},{%d,%d}}", x, y, w, h);
    return text;
}

std::string sheetList() {
    return "other_image/stageNN.plist, stageNNa.plist, NN = " + bake::stageDigits(1) + " ... " +
           bake::stageDigits(kStageCount);
}

// The frame's rectangle in whole pixels; the packer never writes fractions, so one is a fault.
bool readRect(const std::string& text, int& x, int& y, int& w, int& h) {
    Rect r;
    if (!SpriteFrameCache::parseRect(text, r)) {
        return false;
    }
    // All four parts are checked as floats before any is cast to int. A NaN is refused too,
    // because it never equals its own floor. An origin of 0 is fine, but a width or height of 0
    // fails at the end, after the outputs have been written, so callers must not use them on
    // false.
    const float parts[] = {r.origin.x, r.origin.y, r.size.width, r.size.height};
    for (float part : parts) {
        if (part < 0 || part > Image::kMaxSide || std::floor(part) != part) {
            return false;
        }
    }
    x = static_cast<int>(r.origin.x);
    y = static_cast<int>(r.origin.y);
    w = static_cast<int>(r.size.width);
    h = static_cast<int>(r.size.height);
    return w > 0 && h > 0;
}

}  // namespace

// A frame smaller than its picture says where it sits (sourceColorRect in sourceSize); a frame
// as large as its picture, or without the two, is the whole picture.
void StagePack::readTrim(const ValueMap& fields, const std::string& where, Frame& frame) {
    // With either entry absent the frame keeps sourceWidth 0, which cut() takes to mean the whole
    // picture.
    const auto rect = fields.find("sourceColorRect");
    const auto size = fields.find("sourceSize");
    if (rect == fields.end() || size == fields.end()) {
        return;
    }
    Size whole;
    int x = 0, y = 0, w = 0, h = 0;
    // The order matters: the types are checked before the text is read, and readRect() fills w and
    // h before they are compared with the frame. A block {{212,140},{96,72}} of a 640 x 640
    // picture passes if the frame is 96 x 72, since 212 + 96 = 308 and 140 + 72 = 212 both stay
    // within 640.
    if (rect->second.getType() != Value::Type::STRING ||
        size->second.getType() != Value::Type::STRING ||
        !readRect(rect->second.asString(), x, y, w, h) ||
        !SpriteFrameCache::parseSize(size->second.asString(), whole) || w != frame.width ||
        h != frame.height || x + w > whole.width || y + h > whole.height) {
        frame.fault = where + " has a sourceColorRect that does not fit its sourceSize";
        return;
    }
    // The fit was proved above, so a block as large as the picture can only start at 0,0 and needs
    // no offset.
    if (w == static_cast<int>(whole.width) && h == static_cast<int>(whole.height)) {
        return;
    }
    frame.sourceX = x;
    frame.sourceY = y;
    frame.sourceWidth = static_cast<int>(whole.width);
    frame.sourceHeight = static_cast<int>(whole.height);
}

// Nothing here stops at a bad file: each one leaves a fault and the rest is still read, so one run
// shows all of the pack's broken tables.
StagePack::StagePack(const fs::path& dir) {
    std::error_code ec;
    // The error_code form reports failure through ec instead of throwing; the path as given then
    // serves.
    dir_ = fs::absolute(dir, ec);
    if (ec) {
        dir_ = dir;
    }
    readSettings();
    // The loop index is also the index into sheets_ and the number stored in each Frame, so all
    // three must follow the order of stageSheets().
    for (size_t sheet = 0; sheet < stageSheets().size(); ++sheet) {
        readSheet(static_cast<int>(sheet));
    }
}

// On a fault stages_ stays null, and settings() then reports the missing entry for each stage it
// is asked about.
void StagePack::readSettings() {
    Value root;
    std::string fault;
    if (!readDictPlist(dir_, kSettingsFile, root, fault)) {
        faults_.push_back(fault);
        return;
    }
    const ValueMap& map = root.asValueMap();
    const auto it = map.find("stage");
    if (it == map.end()) {
        faults_.push_back(std::string(kSettingsFile) +
                          ": no entry stage (the stages' times and answers)");
    } else if (it->second.getType() != Value::Type::MAP) {
        faults_.push_back(std::string(kSettingsFile) + ": entry stage is " +
                          Value::kindName(it->second.getType()) + ", not a dict");
    } else {
        // root ends with this function, so the stage dict is kept in the member for settings() to
        // search later.
        stages_ = it->second;
    }
}

// Reads no file; it only interprets what readSettings() kept. A missing or wrongly typed dict ends
// the read, while smaller faults are collected so that one call can report several.
StageSettings StagePack::settings(int stage) const {
    StageSettings out;
    const std::string entry = std::string(kSettingsFile) + ": entry stage/" + std::to_string(stage);
    auto fault = [&](const std::string& what) { out.faults.push_back(what); };

    const ValueMap& stages = stages_.asValueMap();
    const auto it = stages.find(std::to_string(stage));
    if (it == stages.end()) {
        fault(std::string(kSettingsFile) + ": no entry stage/" + std::to_string(stage));
        return out;
    }
    if (it->second.getType() != Value::Type::MAP) {
        fault(entry + " is " + Value::kindName(it->second.getType()) + ", not a dict");
        return out;
    }
    out.found = true;
    const ValueMap& fields = it->second.asValueMap();

    // A bad time does not stop the read: the answer is still checked, and hasTime stays false. The
    // type is tested before the value is converted, and infinity or NaN is refused along with 0
    // and negatives.
    const auto time = fields.find("time");
    if (time == fields.end()) {
        fault(entry + " has no time");
    } else if (!isNumber(time->second)) {
        fault(entry + "/time is " + Value::kindName(time->second.getType()) + ", not a number");
    } else if (const double seconds = time->second.asDouble();
               !std::isfinite(seconds) || seconds <= 0) {
        fault(entry + "/time is " + formatShortest(seconds) + ", not a positive number of seconds");
    } else {
        out.hasTime = true;
        out.time = seconds;
    }

    const auto answer = fields.find("answer");
    if (answer == fields.end()) {
        fault(entry + " has no answer");
        return out;
    }
    if (answer->second.getType() != Value::Type::MAP) {
        fault(entry + "/answer is " + Value::kindName(answer->second.getType()) + ", not a dict");
        return out;
    }
    const ValueMap& cells = answer->second.asValueMap();
    if (cells.empty()) {
        fault(entry + "/answer is empty, so no tap could ever find the change");
        return out;
    }
    // The game walks the keys 1, 2, ... until one is missing, so a gap hides every later cell.
    const std::string count = std::to_string(cells.size());
    // Holds the valid cells met so far, so that a repeat is noticed under whichever key it
    // appears.
    std::set<int> seen;
    // As many keys are tried as there are entries, so a stray key always leaves a hole in 1 ...
    // count. With keys 1, 2 and 4 the count is 3, key 3 is reported missing and the cell under key
    // 4 is never read. Keys are matched as text, so "01" does not stand for 1.
    for (size_t k = 1; k <= cells.size(); ++k) {
        const std::string key = std::to_string(k);
        const auto cell = cells.find(key);
        if (cell == cells.end()) {
            fault(entry + "/answer has no key " + key + " (its keys must run 1 ... " + count + ")");
            continue;
        }
        const std::string where = entry + "/answer/" + key;
        if (cell->second.getType() != Value::Type::INTEGER) {
            fault(where + " is " + Value::kindName(cell->second.getType()) + ", not an integer");
        } else if (const int n = cell->second.asInt(); n < 1 || n > kCellCount) {
            fault(where + " is " + std::to_string(n) + ", not a cell 1 ... 100");
        } else if (!seen.insert(n).second) {
            // insert() returns false in second when the cell was already there; the first mention
            // stays in the answer and the repeat is left out.
            fault(entry + "/answer lists cell " + std::to_string(n) + " twice");
        } else {
            out.answer.push_back(n);
        }
    }
    return out;
}

// Reads the frame table only; the texture is merely named here and is opened by decodedSheet()
// when a frame is cut.
void StagePack::readSheet(int sheet) {
    const std::string name = stageSheets()[sheet];
    Value root;
    std::string fault;
    if (!readDictPlist(dir_, name, root, fault)) {
        faults_.push_back(fault);
        return;
    }
    const ValueMap& map = root.asValueMap();

    const auto metadata = map.find("metadata");
    // A sheet without metadata is given the map of the null Value, so it ends in the same fault as
    // one whose metadata names no texture.
    const ValueMap& meta =
        metadata == map.end() ? Value::Null.asValueMap() : metadata->second.asValueMap();
    const auto texture = meta.find("textureFileName");
    if (texture == meta.end() || texture->second.getType() != Value::Type::STRING ||
        texture->second.asString().empty()) {
        // Noted twice on purpose: once for the pack, and once on the sheet so that cut() refuses
        // its frames. The frames are still read below, so a stage is told about the texture and
        // not that its frame is in no sheet.
        faults_.push_back(name + ": no entry metadata/textureFileName");
        sheets_[sheet].fault = name + ": names no texture";
    } else {
        // Relative to the plist's own folder, as the engine resolves it.
        sheets_[sheet].texture =
            (fs::path(name).parent_path() / texture->second.asString()).generic_string();
    }

    const auto frames = map.find("frames");
    if (frames == map.end() || frames->second.getType() != Value::Type::MAP) {
        faults_.push_back(name + ": no dict of frames");
        return;
    }
    for (const auto& [frameName, value] : frames->second.asValueMap()) {
        Frame frame;
        frame.sheet = sheet;
        const std::string where = name + ": frame " + frameName;
        const ValueMap& fields = value.asValueMap();
        const auto rect = fields.find("frame");
        const auto rotated = fields.find("rotated");
        // The first fault found wins, and readTrim() runs only on a frame whose own rectangle is
        // good, because it compares against the frame's width and height.
        if (value.getType() != Value::Type::MAP) {
            frame.fault = where + " is " + Value::kindName(value.getType()) + ", not a dict";
        } else if (rect == fields.end() || rect->second.getType() != Value::Type::STRING) {
            frame.fault = where + " has no frame rectangle";
        } else if (!readRect(rect->second.asString(), frame.x, frame.y, frame.width,
                             frame.height)) {
            frame.fault = where + " has the malformed rectangle \"" + rect->second.asString() +
                          "\" (want {{x,y},{w,h}} in whole pixels)";
        } else if (rotated != fields.end() && rotated->second.asBool()) {
            frame.fault = where + " is rotated; stage photographs must be packed upright";
        } else {
            readTrim(fields, where, frame);
        }
        // Faulty frames are stored too. cut() can then give the real reason, and a name in two
        // sheets is noticed even if one copy is broken. A fault in a frame that no stage asks for
        // is not reported.
        frames_[frameName].push_back(frame);
    }
}

const StagePack::Sheet& StagePack::decodedSheet(int sheet) {
    Sheet& s = sheets_[sheet];
    // Covers a sheet already decoded, one that failed before and one that names no texture, so a
    // texture is tried at most once however many stages use it.
    if (s.decoded || !s.fault.empty()) {
        return s;
    }
    s.decoded = true;
    const std::string path = (dir_ / s.texture).string();
    LogCapture capture;
    Image image;
    if (!image.initWithFile(path)) {
        s.fault = s.texture + ": " +
                  reasonFrom(capture, "image: " + path + ": ", "cannot be decoded") +
                  " (the texture of " + stageSheets()[sheet] + ")";
        return s;
    }
    s.width = image.getWidth();
    s.height = image.getHeight();
    s.rgba = image.takeRgba();
    return s;
}

// The checks go from the cheapest to the dearest, so a texture is decoded only for a frame that is
// unique and well formed. out is not touched until they have passed, so a failed cut leaves the
// caller's photo as it was.
bool StagePack::cut(const std::string& name, bake::Photo& out, std::vector<std::string>& faults,
                    const bake::Photo* under) {
    const auto it = frames_.find(name);
    if (it == frames_.end()) {
        faults.push_back("frame " + name + " is in none of the stage sheets (" + sheetList() + ")");
        return false;
    }
    if (it->second.size() > 1) {
        std::string where;
        for (const Frame& f : it->second) {
            where += (where.empty() ? "" : ", ") + std::string(stageSheets()[f.sheet]);
        }
        faults.push_back("frame " + name + " is in " + std::to_string(it->second.size()) +
                         " sheets (" + where + "); the game would show whichever loads last");
        return false;
    }
    const Frame& frame = it->second.front();
    if (!frame.fault.empty()) {
        faults.push_back(frame.fault);
        return false;
    }
    const Sheet& sheet = decodedSheet(frame.sheet);
    if (!sheet.fault.empty()) {
        faults.push_back(sheet.fault);
        return false;
    }
    // The frame table was read without knowing the texture's size, so this is the first place to
    // compare them. It must precede the copying below, which indexes the pixels directly: a 96
    // wide frame at x 600 would end at 696 in a 640 wide texture.
    if (frame.x + frame.width > sheet.width || frame.y + frame.height > sheet.height) {
        faults.push_back(std::string(stageSheets()[frame.sheet]) + ": frame " + name + " " +
                         rectText(frame.x, frame.y, frame.width, frame.height) +
                         " reaches outside its texture " + sheet.texture + " (" +
                         std::to_string(sheet.width) + " x " + std::to_string(sheet.height) + ")");
        return false;
    }
    if (frame.sourceWidth == 0) {
        out = bake::Photo::cut(sheet.rgba.data(), sheet.width, frame.x, frame.y, frame.width,
                               frame.height);
        return true;
    }
    // The sizes must match exactly: readTrim() proved that the block fits the source picture, and
    // equality carries that over to the photo being drawn on.
    if (!under || under->width != frame.sourceWidth || under->height != frame.sourceHeight) {
        faults.push_back(
            std::string(stageSheets()[frame.sheet]) + ": frame " + name + " is trimmed from a " +
            std::to_string(frame.sourceWidth) + " x " + std::to_string(frame.sourceHeight) +
            " picture, but the photo it lies over is " +
            (under ? std::to_string(under->width) + " x " + std::to_string(under->height)
                   : std::string("missing")));
        return false;
    }
    // Straight alpha over, as the renderer blends.
    out = *under;
    for (int y = 0; y < frame.height; ++y) {
        // Four bytes per pixel, rows one after another. The cast makes the row offset a size_t
        // product, and src then steps through the row in the inner loop.
        const uint8_t* src =
            &sheet.rgba[(static_cast<size_t>(frame.y + y) * sheet.width + frame.x) * 4];
        for (int x = 0; x < frame.width; ++x, src += 4) {
            uint8_t* dst = out.at(frame.sourceX + x, frame.sourceY + y);
            // Only the three colour bytes are blended; the overlay's fourth byte serves as its
            // alpha and is not written.
            for (int c = 0; c < 3; ++c) {
                // Adding 127 rounds to the nearest value where the division would cut down. Colour
                // 201 at alpha 128 over 100 gives 25728 + 12700 = 38428, which is 150.7 after
                // dividing by 255 and is stored as 151. Alpha 0 leaves the photo's byte and alpha
                // 255 gives the overlay's exactly.
                dst[c] =
                    static_cast<uint8_t>((src[c] * src[3] + dst[c] * (255 - src[3]) + 127) / 255);
            }
        }
    }
    return true;
}

// The before photo has to be cut first because a trimmed after frame is drawn over it.
StagePhotos StagePack::photos(int stage) {
    StagePhotos out;
    cut(bake::stageBeforeFrame(stage), out.before, out.faults);
    std::vector<std::string> afterFaults;
    // Without a before photo a null is passed: a trimmed after frame then adds its own fault,
    // while one that is a whole picture can still be cut.
    cut(bake::stageAfterFrame(stage), out.after, afterFaults,
        out.before.empty() ? nullptr : &out.before);
    // Both frames in one broken texture: say so once.
    for (const std::string& fault : afterFaults) {
        // Faults are compared by their full text, so only word-for-word repeats are dropped.
        if (std::find(out.faults.begin(), out.faults.end(), fault) == out.faults.end()) {
            out.faults.push_back(fault);
        }
    }
    return out;
}

}  // namespace eng::stage
