// The stage step, in the order a stage is made: read the recipes, make each stage's pictures
// (two workers, one stage at a time each), pack the before photos, make the after overlays over
// them as decoded and pack those, measure every change from the pixels the game will show, draw
// the detail prints and share pictures, and extend the settings. Nothing is written until all
// of it worked.
#include "tools/bake/lib/StageStep.h"

#include "engine/base/FileBytes.h"
#include "engine/base/PlistReader.h"
#include "engine/base/Value.h"
#include "engine/media/Image.h"
#include "tools/bake/lib/ArtRegistry.h"
#include "tools/bake/lib/BakeContext.h"
#include "tools/bake/lib/ChangeAnalysis.h"
#include "tools/bake/lib/ColourBlindView.h"
#include "tools/bake/lib/JpegCut.h"
#include "tools/bake/lib/JpegWriter.h"
#include "tools/bake/lib/PhotoCrop.h"
#include "tools/bake/lib/PlistWriter.h"
#include "tools/bake/lib/PngWriter.h"
#include "tools/bake/lib/Sha256.h"
#include "tools/bake/lib/SheetAtlas.h"
#include "tools/bake/lib/SourceGlob.h"
#include "tools/bake/lib/StageArt.h"
#include "tools/bake/lib/StageNames.h"
#include "tools/bake/lib/StageOverlay.h"
#include "tools/bake/lib/StageRecipe.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <thread>

namespace eng::bake {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// One sheet of the stages: the before photos of a range of stages, the after overlays of a
// range, the detail prints of a range, or several of these (a range [0, -1] is none).
struct SheetPlan {
    std::string plist;
    std::string texture;
    int beforeFirst = 0, beforeLast = -1;
    int afterFirst = 0, afterLast = -1;
    int detailFirst = 0, detailLast = -1;
    // Before photos encoded together on shared JPEG pages of this many stages, each then cut out
    // into its own sheet without encoding it again (0: each packed on its own page).
    int page = 0;
    int pageFirst = 0, pageLast = -1;  // of one stage's sheet: the stages sharing its page
    bool jpeg = false;
    bool holdsBefore() const { return beforeFirst <= beforeLast; }
    bool holdsAfter() const { return afterFirst <= afterLast; }
    bool holdsDetails() const { return detailFirst <= detailLast; }
};

// The placeholder of a sheet that is one sheet per stage: "other_image/stage{nn}.plist".
constexpr const char* kEachStage = "{nn}";

std::string withStage(std::string text, int n) {
    const auto at = text.find(kEachStage);
    if (at != std::string::npos) {
        text.replace(at, std::string(kEachStage).size(), stageDigits(n));
    }
    return text;
}

// A sheet named with {nn} becomes one sheet per stage of its ranges, each holding that stage's
// share, so a play decodes its own pictures and no other stage's.
std::vector<SheetPlan> perStage(const SheetPlan& sheet) {
    if (sheet.plist.find(kEachStage) == std::string::npos) {
        return {sheet};
    }
    auto in = [](int n, int first, int last) { return first <= n && n <= last; };
    std::vector<SheetPlan> sheets;
    const int first = std::min({sheet.beforeFirst, sheet.afterFirst, sheet.detailFirst});
    const int last = std::max({sheet.beforeLast, sheet.afterLast, sheet.detailLast});
    for (int n = std::max(first, 1); n <= last; ++n) {
        SheetPlan one;
        one.plist = withStage(sheet.plist, n);
        one.texture = withStage(sheet.texture, n);
        one.jpeg = sheet.jpeg;
        if (in(n, sheet.beforeFirst, sheet.beforeLast)) {
            one.beforeFirst = one.beforeLast = n;
            if (sheet.page > 0) {
                one.page = sheet.page;
                one.pageFirst =
                    sheet.beforeFirst + (n - sheet.beforeFirst) / sheet.page * sheet.page;
                one.pageLast = std::min(sheet.beforeLast, one.pageFirst + sheet.page - 1);
            }
        }
        if (in(n, sheet.afterFirst, sheet.afterLast)) {
            one.afterFirst = one.afterLast = n;
        }
        if (in(n, sheet.detailFirst, sheet.detailLast)) {
            one.detailFirst = one.detailLast = n;
        }
        if (one.holdsBefore() || one.holdsAfter() || one.holdsDetails()) {
            sheets.push_back(std::move(one));
        }
    }
    return sheets;
}

// The config after checking. parsePlan insists on most of it, so in a plan it accepted only
// jpegQuality and storyNavi can still hold the defaults written here; the other numbers below are
// replaced by the config's.
struct StagePlan {
    int count = 25;
    std::string settings;
    int jpegQuality = 90;
    std::vector<SheetPlan> sheets;
    int detailWidth = 360, detailHeight = 286;
    int shareWidth = 1200, shareHeight = 630;
    std::string shareTitle, shareCaption, shareTagline, shareFont;
    int storyNavi = 1;
};

// One stage while it is being made.
struct Stage {
    StageRecipe recipe;
    Photo before;
    Photo after;
    Photo shownBefore;      // the before photo as decoded from its sheet
    Photo shownAfter;       // the after photo as drawn: the decoded overlay over shownBefore
    PixelBox overlay;       // where the overlay lies in the picture
    ChangeAnalysis change;  // of the pictures as the game shows them
    ColourBlindSurvival colourBlind;  // of the change, as a red-green colour-blind eye sees it
    std::string error;                // the first fault, already naming the recipe
};

// Reads a JSON array of exactly two whole numbers. Both are checked before either is stored, so on
// false `a` and `b` keep what they held. A number written as 360.0 is refused, since the JSON
// library counts it as a float.
bool readIntPair(const json& v, int& a, int& b) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer()) {
        return false;
    }
    a = v[0].get<int>();
    b = v[1].get<int>();
    return true;
}

// A non-empty text at obj[key].
bool readText(const json& obj, const char* key, std::string& out, std::string& error) {
    if (!obj.contains(key) || !obj[key].is_string() || obj[key].get<std::string>().empty()) {
        error = std::string("needs the text \"") + key + "\"";
        return false;
    }
    out = obj[key].get<std::string>();
    return true;
}

// An optional whole number within a range; a wrong kind is an error, not a default.
bool readOptionalInt(const json& doc, const char* key, int lo, int hi, int& out,
                     std::string& error) {
    if (!doc.contains(key)) {
        return true;
    }
    if (!doc[key].is_number_integer() || doc[key].get<int>() < lo || doc[key].get<int>() > hi) {
        error = std::string("\"") + key + "\" must be a whole number, " + std::to_string(lo) +
                " ... " + std::to_string(hi);
        return false;
    }
    out = doc[key].get<int>();
    return true;
}

// The stage count, the settings to extend, the JPEG quality, the navigator's place and the
// size of the detail prints.
bool parseBasics(const json& doc, StagePlan& plan, std::string& error) {
    if (!doc.contains("count") || !doc["count"].is_number_integer() ||
        doc["count"].get<int>() < 1 || doc["count"].get<int>() > 99) {
        error = "\"count\" must be the number of stages";
        return false;
    }
    plan.count = doc["count"].get<int>();
    if (!readText(doc, "settings", plan.settings, error) ||
        !readOptionalInt(doc, "jpegQuality", 1, 100, plan.jpegQuality, error) ||
        !readOptionalInt(doc, "storyNavi", 1, 2, plan.storyNavi, error)) {
        return false;
    }
    if (!doc.contains("detailSize") ||
        !readIntPair(doc["detailSize"], plan.detailWidth, plan.detailHeight)) {
        error = "\"detailSize\" must be [width, height]";
        return false;
    }
    return true;
}

bool parseShare(const json& doc, StagePlan& plan, std::string& error) {
    const json& share = doc.contains("share") ? doc["share"] : json();
    if (!share.is_object() || !share.contains("size") ||
        !readIntPair(share["size"], plan.shareWidth, plan.shareHeight) ||
        !readText(share, "title", plan.shareTitle, error) ||
        !readText(share, "caption", plan.shareCaption, error) ||
        !readText(share, "tagline", plan.shareTagline, error) ||
        !readText(share, "font", plan.shareFont, error)) {
        error = "\"share\" must be {\"size\", \"title\", \"caption\", \"tagline\", \"font\"}" +
                (error.empty() ? std::string() : ": " + error);
        return false;
    }
    return true;
}

// One entry of "sheets", with the rules on what a sheet may hold together.
bool parseSheet(const json& s, int count, SheetPlan& sheet, std::string& error) {
    auto range = [&](const char* key, int& first, int& last) {
        if (!s.contains(key)) {
            return true;
        }
        return readIntPair(s[key], first, last) && first >= 1 && last >= first && last <= count;
    };
    if (!s.is_object() || !readText(s, "plist", sheet.plist, error) ||
        !readText(s, "texture", sheet.texture, error) ||
        !range("before", sheet.beforeFirst, sheet.beforeLast) ||
        !range("after", sheet.afterFirst, sheet.afterLast)) {
        error =
            "a sheet must be {\"plist\", \"texture\", \"before\" / \"after\": [first, "
            "last] of the stages, \"details\"} " +
            s.dump();
        return false;
    }
    // "details": true holds every stage's print, [first, last] a range of them.
    if (s.contains("details") && s["details"].is_boolean()) {
        if (s["details"].get<bool>()) {
            sheet.detailFirst = 1;
            sheet.detailLast = count;
        }
    } else if (!range("details", sheet.detailFirst, sheet.detailLast)) {
        error =
            "a sheet's \"details\" must be true, false or [first, last] of the stages " + s.dump();
        return false;
    }
    if ((sheet.plist.find(kEachStage) == std::string::npos) !=
        (sheet.texture.find(kEachStage) == std::string::npos)) {
        error = "a sheet of one stage each names both its plist and its texture with " +
                std::string(kEachStage) + " " + s.dump();
        return false;
    }
    sheet.jpeg = sheet.texture.ends_with(".jpg");
    if (s.contains("page")) {
        if (!s["page"].is_number_integer() || s["page"].get<int>() < 1 ||
            sheet.plist.find(kEachStage) == std::string::npos || !sheet.jpeg ||
            sheet.holdsAfter() || sheet.holdsDetails()) {
            error =
                "a sheet's \"page\" is a number of stages, for before photos in JPEG sheets "
                "of one stage each " +
                s.dump();
            return false;
        }
        sheet.page = s["page"].get<int>();
    }
    if (!sheet.jpeg && !sheet.texture.ends_with(".png")) {
        error = "sheet texture " + sheet.texture + " must end in .jpg or .png";
        return false;
    }
    if (!sheet.holdsBefore() && !sheet.holdsAfter() && !sheet.holdsDetails()) {
        error = "sheet " + sheet.plist + " holds nothing";
        return false;
    }
    if (sheet.holdsDetails() && sheet.jpeg) {
        error = "the sheet with the detail prints needs a .png texture (they have a shadow)";
        return false;
    }
    if (sheet.holdsAfter() && sheet.jpeg) {
        error = "sheet " + sheet.plist +
                ": the after overlays need a .png texture (a JPEG would shift the pixels "
                "around the change, and the whole photo would shimmer as it fades in)";
        return false;
    }
    if (sheet.holdsAfter() && (sheet.holdsBefore() || sheet.holdsDetails())) {
        error = "sheet " + sheet.plist +
                ": the after overlays are drawn over the before photos as decoded, so they "
                "need a sheet of their own";
        return false;
    }
    return true;
}

// Every stage has its before photo on one sheet, its after overlay on one and its detail print
// on one.
bool checkSheetsCover(const StagePlan& plan, std::string& error) {
    std::vector<int> befores(static_cast<size_t>(plan.count) + 1, 0);
    std::vector<int> afters(static_cast<size_t>(plan.count) + 1, 0);
    std::vector<int> details(static_cast<size_t>(plan.count) + 1, 0);
    for (const SheetPlan& sheet : plan.sheets) {
        for (int n = sheet.beforeFirst; n <= sheet.beforeLast; ++n) {
            ++befores[static_cast<size_t>(n)];
        }
        for (int n = sheet.afterFirst; n <= sheet.afterLast; ++n) {
            ++afters[static_cast<size_t>(n)];
        }
        for (int n = sheet.detailFirst; n <= sheet.detailLast; ++n) {
            ++details[static_cast<size_t>(n)];
        }
    }
    for (int n = 1; n <= plan.count; ++n) {
        if (befores[static_cast<size_t>(n)] != 1 || afters[static_cast<size_t>(n)] != 1 ||
            details[static_cast<size_t>(n)] != 1) {
            error = "stage " + std::to_string(n) +
                    " must have its before photo on exactly one sheet, its after overlay on "
                    "exactly one and its detail print on exactly one";
            return false;
        }
    }
    return true;
}

bool parsePlan(const std::string& bytes, StagePlan& plan, std::string& error) {
    const json doc = json::parse(bytes, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "malformed JSON or not an object";
        return false;
    }
    if (!parseBasics(doc, plan, error) || !parseShare(doc, plan, error)) {
        return false;
    }
    if (!doc.contains("sheets") || !doc["sheets"].is_array()) {
        error = "\"sheets\" must list the photo sheets";
        return false;
    }
    for (const auto& s : doc["sheets"]) {
        SheetPlan sheet;
        if (!parseSheet(s, plan.count, sheet, error)) {
            return false;
        }
        for (SheetPlan& one : perStage(sheet)) {
            plan.sheets.push_back(std::move(one));
        }
    }
    return checkSheetsCover(plan, error);
}

// Makes the stage's two pictures from its recipe and the photograph it names.
void makePictures(Stage& stage, const std::map<std::string, StagePhoto>& photos) {
    // This runs on two threads at once, so it writes only to its own stage and only reads the
    // shared photo catalogue. Faults go into stage.error, and run() passes them on once both
    // workers are done.
    const StageRecipe& r = stage.recipe;
    const auto photo = photos.find(r.photo);
    if (photo == photos.end()) {
        stage.error = r.file + ": no photograph \"" + r.photo + "\" in " + StageStep::kPhotoCatalog;
        return;
    }
    const StagePhoto& p = photo->second;
    std::error_code ec;
    if (!fs::is_regular_file(p.file, ec)) {
        stage.error = r.file + ": photograph " + p.file + " is missing: install the package " +
                      p.package + " (scripts/deps.sh)";
        return;
    }
    // The checksum is compared before the photograph is decoded. The crop is given in the
    // photograph's own pixels, so it would pick out a different part of a file that had changed.
    const std::string sum = Sha256::fileHex(p.file);
    if (sum != p.sha256) {
        stage.error = r.file + ": photograph " + p.file +
                      " is not the one the stage was made from" + " (sha256 " + sum +
                      ", expected " + p.sha256 + "): the package " + p.package +
                      " has changed; check the crop and edits, then the checksum";
        return;
    }
    std::string error;
    if (!cropPhoto(p.file, r.crop, StageStep::kPhotoWidth, StageStep::kPhotoHeight, stage.before,
                   error)) {
        stage.error = r.file + ": " + error;
        return;
    }
    // The edits work in recipe order, each on the result of the one before, so reordering them can
    // change the picture. `before` must already be cropped and scaled here, as the edits see only
    // that size.
    stage.after = stage.before;
    for (const PhotoEdit& edit : r.edits) {
        edit.apply(stage.after);
    }
}

// Turns three bytes a pixel into one 32-bit word a pixel with full alpha. For example red 255,
// green 128, blue 0 becomes 0xFFFF8000. It expects photo.rgb to hold width * height * 3 bytes.
SheetFrame frameOf(const std::string& name, const Photo& photo) {
    SheetFrame frame;
    frame.name = name;
    frame.width = photo.width;
    frame.height = photo.height;
    frame.argb.resize(static_cast<size_t>(photo.width) * photo.height);
    for (size_t i = 0; i < frame.argb.size(); ++i) {
        const uint8_t* p = &photo.rgb[i * 3];
        frame.argb[i] = 0xFF000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
    return frame;
}

// Copies a cairo image surface into a frame that owns its pixels, so the caller may destroy the
// surface afterwards. The flush finishes pending drawing before the memory is read. Words are
// copied as they are, so an ARGB32 surface keeps cairo's colours premultiplied by alpha.
SheetFrame frameOf(const std::string& name, cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    SheetFrame frame;
    frame.name = name;
    frame.width = cairo_image_surface_get_width(surface);
    frame.height = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    frame.argb.resize(static_cast<size_t>(frame.width) * frame.height);
    // Copied row by row because cairo's stride is in bytes and may include padding after the last
    // pixel, while the frame's rows follow each other without a gap.
    for (int y = 0; y < frame.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        std::copy(row, row + frame.width, frame.argb.begin() + static_cast<long>(y) * frame.width);
    }
    return frame;
}

// Converts JSON to the engine's Value, going down into objects. The whole-number test must come
// before is_number(), which is true for whole numbers too: without that order a playSeId of 36
// would turn into the double 36.0.
Value toValue(const json& v) {
    if (v.is_boolean()) {
        return Value(v.get<bool>());
    }
    if (v.is_number_integer()) {
        return Value(v.get<int>());
    }
    if (v.is_number()) {
        return Value(v.get<double>());
    }
    if (v.is_string()) {
        return Value(v.get<std::string>());
    }
    ValueMap map;
    if (v.is_object()) {
        for (const auto& [key, item] : v.items()) {
            map[key] = toValue(item);
        }
    }
    return Value(std::move(map));
}

// The story in the scenario format: the navigator enters on the first line unless the recipe
// places her, and the last line ends the scenario.
Value storyScenario(const StageRecipe& recipe, int navi) {
    // Lines are keyed by their position from 1, as text: a story of three lines gives "1", "2" and
    // "3", and "3" gets `finished`. A story of a single line gets both the navigator's entrance
    // and the end.
    ValueMap lines;
    for (size_t i = 0; i < recipe.story.size(); ++i) {
        // A copy, so the added cues stay out of the recipe.
        json line = recipe.story[i];
        if (i == 0 && !line.contains("navi")) {
            line["navi"] = json{{"position", navi}};
        }
        if (i + 1 == recipe.story.size()) {
            line["finished"] = true;
        }
        lines[std::to_string(i + 1)] = toValue(line);
    }
    return Value(std::move(lines));
}

// A share as a whole percentage ("48").
std::string percent(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f", share * 100);
    return text;
}

// Puts the stage number in place of the first "{n}": "Photo {n}" with stage 7 becomes "Photo 7".
// Text without the marker comes back unchanged.
std::string replaceStage(std::string text, int n) {
    const auto at = text.find("{n}");
    if (at != std::string::npos) {
        text.replace(at, 3, std::to_string(n));
    }
    return text;
}

// One run of the step, phase by phase. Each phase reports its faults to the context and
// returns false when the run cannot go on; the outputs are kept in writing order and written
// only once every phase has worked.
class StageBake {
public:
    explicit StageBake(BakeContext& ctx) : ctx_(ctx) {}

    bool readConfig();
    bool readRecipes();
    bool makeAllPictures();
    bool packBeforePhotos();
    bool packAfterOverlays();
    bool measureChanges();
    bool seenByEveryEye(Stage& stage);
    bool drawDetailPrints();
    bool drawSharePictures();
    bool extendSettings();
    bool writeOutputs();
    void noteChanges() const;

private:
    using EachFrame = std::function<void(const SheetPacker::Placed&, const Image&)>;
    bool packSheet(const SheetPlan& sheet, const std::vector<SheetFrame>& frames,
                   const EachFrame& each);
    bool cutPage(const SheetPlan& first);
    Stage& stageAt(int n) { return stages_[static_cast<size_t>(n - 1)]; }
    Stage& stageOfFrame(const std::string& frame) { return stageAt(stageOfFrame_.at(frame)); }

    BakeContext& ctx_;
    StagePlan plan_;
    std::map<std::string, StagePhoto> photos_;
    Value settings_;
    std::vector<Stage> stages_;
    std::map<std::string, int> stageOfFrame_;  // before and after frame names to stage number
    std::vector<std::pair<std::string, std::string>> outputs_;  // path, bytes
};

// The config, the photo catalogue and the hand-written settings.
bool StageBake::readConfig() {
    std::string bytes, error;
    if (!ctx_.readSource(StageStep::kConfigFile, bytes)) {
        return false;
    }
    if (!parsePlan(bytes, plan_, error)) {
        ctx_.fail(std::string(StageStep::kConfigFile) + ": " + error);
        return false;
    }
    if (!ctx_.readSource(StageStep::kPhotoCatalog, bytes)) {
        return false;
    }
    if (!parsePhotoCatalog(StageStep::kPhotoCatalog, bytes, photos_, error)) {
        ctx_.fail(error);
        return false;
    }
    if (!ctx_.readSource(plan_.settings, bytes)) {
        return false;
    }
    if (!PlistReader::parse(bytes.data(), bytes.size(), plan_.settings, settings_) ||
        settings_.getType() != Value::Type::MAP) {
        ctx_.fail(plan_.settings + ": not a property list holding a dictionary");
        return false;
    }
    return true;
}

// The recipes, one per stage, no more and no less.
bool StageBake::readRecipes() {
    stages_.resize(static_cast<size_t>(plan_.count));
    bool good = true;
    std::string bytes, error;
    for (int n = 1; n <= plan_.count; ++n) {
        const std::string file = "stages/" + stageDigits(n) + ".json";
        if (!ctx_.readSource(file, bytes)) {
            good = false;
            continue;
        }
        if (!StageRecipe::parse(file, bytes, stageAt(n).recipe, error)) {
            ctx_.fail(error);
            good = false;
        }
    }
    for (const auto& file : globSources(ctx_.srcDir(), "stages/*.json")) {
        const std::string stem = fs::path(file).stem().string();
        const bool numbered = !stem.empty() && std::all_of(stem.begin(), stem.end(), ::isdigit);
        if (numbered &&
            (stem.size() != 2 || std::stoi(stem) < 1 || std::stoi(stem) > plan_.count)) {
            ctx_.fail(file + ": there is no such stage (stages are 01 ... " +
                      stageDigits(plan_.count) + ")");
            good = false;
        }
    }
    for (int n = 1; n <= plan_.count; ++n) {
        stageOfFrame_[stageBeforeFrame(n)] = n;
        stageOfFrame_[stageAfterFrame(n)] = n;
    }
    return good;
}

// The slow part (decoding and scaling large photographs), on two workers.
bool StageBake::makeAllPictures() {
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < stages_.size(); i = next++) {
            makePictures(stages_[i], photos_);
        }
    };
    std::thread helper(work);
    work();
    helper.join();
    bool good = true;
    for (const Stage& stage : stages_) {
        if (!stage.error.empty()) {
            ctx_.fail(stage.error);
            good = false;
        }
    }
    return good;
}

// Packs and encodes one sheet and hands each frame, cut from the decoded texture, to `each`.
bool StageBake::packSheet(const SheetPlan& sheet, const std::vector<SheetFrame>& frames,
                          const EachFrame& each) {
    std::string error;
    // A JPEG page of whole 16-pixel blocks decodes its edge photographs as a larger page
    // would, so the answers measured on them stay put.
    SheetAtlas atlas;
    if (!buildAtlas(frames, sheet.plist, sheet.texture, atlas, error, sheet.jpeg ? 16 : 1)) {
        ctx_.fail(std::string(StageStep::kConfigFile) + ": sheet " + sheet.plist + ": " + error);
        return false;
    }
    std::string texture;
    // An overlay keeps its alpha channel even when it is opaque: it blends as it fades in.
    const bool encoded = sheet.jpeg ? encodeJpeg(atlas.texture, plan_.jpegQuality, texture, error)
                         : sheet.holdsAfter() ? encodePngWithAlpha(atlas.texture, texture, error)
                                              : encodePng(atlas.texture, texture, error);
    if (!encoded) {
        ctx_.fail(std::string(StageStep::kConfigFile) + ": cannot encode " + sheet.texture + ": " +
                  error);
        return false;
    }
    Image decoded;
    if (!decoded.initWithData(reinterpret_cast<const uint8_t*>(texture.data()), texture.size(),
                              sheet.texture)) {
        ctx_.fail(sheet.texture + ": the baked texture does not decode");
        return false;
    }
    for (const auto& placed : atlas.placed) {
        each(placed, decoded);
    }
    ctx_.note("packed " + std::to_string(atlas.frameCount) + " frames into " + sheet.plist + " (" +
              std::to_string(atlas.width) + "x" + std::to_string(atlas.height) + ", " +
              std::to_string(texture.size() / 1024) + " KiB)");
    outputs_.emplace_back(sheet.texture, std::move(texture));
    outputs_.emplace_back(sheet.plist, writePlist(atlas.plist));
    return true;
}

// Before photos that share a page: the page is packed and encoded as one picture, then every
// stage's whole 8 x 8 blocks are cut out of it into that stage's own sheet, decoding exactly as
// they do on the page (checked here).
bool StageBake::cutPage(const SheetPlan& first) {
    std::vector<SheetFrame> frames;
    for (int n = first.pageFirst; n <= first.pageLast; ++n) {
        frames.push_back(frameOf(stageBeforeFrame(n), stageAt(n).before));
    }
    const std::string where = std::string(StageStep::kConfigFile) + ": the page of " + first.plist;
    std::string error;
    SheetAtlas atlas;
    std::string page;
    Image decoded;
    if (!buildAtlas(frames, first.plist, first.texture, atlas, error, 16) ||
        !encodeJpeg(atlas.texture, plan_.jpegQuality, page, error)) {
        ctx_.fail(where + ": " + error);
        return false;
    }
    if (!decoded.initWithData(reinterpret_cast<const uint8_t*>(page.data()), page.size(),
                              first.texture)) {
        ctx_.fail(where + ": the baked page does not decode");
        return false;
    }
    const int pad = SheetPacker::kPadding;
    for (const auto& placed : atlas.placed) {
        const int n = stageOfFrame_.at(placed.name);
        const auto own =
            std::find_if(plan_.sheets.begin(), plan_.sheets.end(),
                         [n](const SheetPlan& s) { return s.page > 0 && s.beforeFirst == n; });
        JpegCut cut;
        Image mine;
        if (!cutJpegBlocks(page, placed.x - pad, placed.y - pad, placed.width + 2 * pad,
                           placed.height + 2 * pad, cut, error) ||
            !mine.initWithData(reinterpret_cast<const uint8_t*>(cut.bytes.data()), cut.bytes.size(),
                               own->texture)) {
            ctx_.fail(where + ": cannot cut " + own->texture + " out of it: " + error);
            return false;
        }
        Photo shown = Photo::cut(decoded.rgba().data(), decoded.getWidth(), placed.x, placed.y,
                                 placed.width, placed.height);
        const Photo again = Photo::cut(mine.rgba().data(), mine.getWidth(), placed.x - cut.x,
                                       placed.y - cut.y, placed.width, placed.height);
        if (again.rgb != shown.rgb) {
            ctx_.fail(where + ": " + own->texture + " does not decode as its page does");
            return false;
        }
        stageAt(n).shownBefore = std::move(shown);
        ValueMap entry = atlas.plist["frames"].asValueMap()[placed.name].asValueMap();
        char rect[64];
        std::snprintf(rect, sizeof rect, "{{%d,%d},{%d,%d}}", placed.x - cut.x, placed.y - cut.y,
                      placed.width, placed.height);
        entry["frame"] = std::string(rect);
        char size[32];
        std::snprintf(size, sizeof size, "{%d,%d}", cut.width, cut.height);
        ValueMap metadata = atlas.plist["metadata"].asValueMap();
        metadata["size"] = std::string(size);
        metadata["textureFileName"] = fs::path(own->texture).filename().string();
        ValueMap plist;
        plist["frames"] = ValueMap{{placed.name, Value(std::move(entry))}};
        plist["metadata"] = std::move(metadata);
        outputs_.emplace_back(own->texture, std::move(cut.bytes));
        outputs_.emplace_back(own->plist, writePlist(plist));
    }
    ctx_.note("encoded " + std::to_string(atlas.frameCount) + " photos on one page (" +
              std::to_string(atlas.width) + "x" + std::to_string(atlas.height) +
              ") and cut each into its own sheet, " + first.plist + " ...");
    return true;
}

// The game shows the after photo as an overlay fading in over the before photo, so everything
// is measured on the pixels it draws: first the sheets of before photos are packed, encoded
// and decoded again.
bool StageBake::packBeforePhotos() {
    for (const SheetPlan& sheet : plan_.sheets) {
        if (!sheet.holdsBefore()) {
            continue;
        }
        if (sheet.page > 0) {
            if (sheet.beforeFirst == sheet.pageFirst && !cutPage(sheet)) {
                return false;
            }
            continue;
        }
        std::vector<SheetFrame> frames;
        for (int n = sheet.beforeFirst; n <= sheet.beforeLast; ++n) {
            frames.push_back(frameOf(stageBeforeFrame(n), stageAt(n).before));
        }
        const bool packed = packSheet(sheet, frames, [&](const auto& placed, const Image& image) {
            stageOfFrame(placed.name).shownBefore =
                Photo::cut(image.rgba().data(), image.getWidth(), placed.x, placed.y, placed.width,
                           placed.height);
        });
        if (!packed) {
            return false;
        }
    }
    return true;
}

// Each stage's overlay is made over its decoded before photo; the overlay sheets are packed,
// encoded and decoded again, which gives the after photo as shown.
bool StageBake::packAfterOverlays() {
    bool good = true;
    for (Stage& stage : stages_) {
        stage.overlay = overlayBox(stage.before, stage.after);
        if (stage.overlay.empty()) {
            ctx_.fail(stage.recipe.file + ": the edits change nothing in the picture");
            good = false;
        }
    }
    if (!good) {
        return false;
    }
    for (const SheetPlan& sheet : plan_.sheets) {
        if (!sheet.holdsAfter()) {
            continue;
        }
        std::vector<SheetFrame> frames;
        for (int n = sheet.afterFirst; n <= sheet.afterLast; ++n) {
            const Stage& stage = stageAt(n);
            frames.push_back(overlayFrame(stageAfterFrame(n), stage.before, stage.after,
                                          stage.shownBefore, stage.overlay));
        }
        const bool packed = packSheet(sheet, frames, [&](const auto& placed, const Image& image) {
            Stage& stage = stageOfFrame(placed.name);
            const uint8_t* at = image.rgba().data() +
                                (static_cast<size_t>(placed.y) * image.getWidth() + placed.x) * 4;
            stage.shownAfter = shownAfter(stage.shownBefore, at, image.getWidth(), stage.overlay);
        });
        if (!packed) {
            return false;
        }
    }
    return true;
}

// The change and its cells, measured on the two photos as shown. It is the change the player
// looks for, and nothing else: outside it the two photos are one picture on screen, or the
// whole photo flickers as the overlay fades in.
bool StageBake::measureChanges() {
    bool good = true;
    for (Stage& stage : stages_) {
        const Shimmer shimmer = unchangedButShownDifferently(stage.before, stage.after,
                                                             stage.shownBefore, stage.shownAfter);
        if (shimmer.pixels > 0) {
            char share[32];
            std::snprintf(share, sizeof share, "%.2f", shimmer.share * 100);
            ctx_.fail(stage.recipe.file + ": " + std::to_string(shimmer.pixels) + " pixels (" +
                      share + " %) the edits leave alone differ by up to " +
                      std::to_string(shimmer.maxLevels) +
                      " levels between the before and after photos as the game draws them; the "
                      "photo would shimmer as the change fades in");
            good = false;
        }
        stage.change = analyseChange(stage.shownBefore, stage.shownAfter);
        if (!stage.change.ok) {
            ctx_.fail(stage.recipe.file + ": " + stage.change.error);
            good = false;
            continue;
        }
        good = seenByEveryEye(stage) && good;
    }
    return good;
}

// A player who cannot tell red from green must still see the change: enough of its strength
// has to survive a simulated deuteranopia and protanopia, which in practice asks for a change
// of brightness beside any change of hue.
bool StageBake::seenByEveryEye(Stage& stage) {
    stage.colourBlind = colourBlindSurvival(stage.shownBefore, stage.shownAfter, stage.change.mask);
    if (stage.colourBlind.weakest() >= kMinColourBlindSurvival) {
        return true;
    }
    ctx_.fail(stage.recipe.file + ": a red-green colour-blind player sees too little of the " +
              "change: " + percent(stage.colourBlind.deuteranopia) + " % of its strength " +
              "survives deuteranopia and " + percent(stage.colourBlind.protanopia) +
              " % protanopia (at least " + percent(kMinColourBlindSurvival) +
              " % is needed); give the change a brightness component (a value below or above 1, "
              "or an exposure)");
    return false;
}

bool StageBake::drawDetailPrints() {
    std::string error;
    for (const SheetPlan& sheet : plan_.sheets) {
        if (!sheet.holdsDetails()) {
            continue;
        }
        bool good = true;
        std::vector<SheetFrame> frames;
        for (int n = sheet.detailFirst; n <= sheet.detailLast; ++n) {
            cairo_surface_t* surface = cairo_image_surface_create(
                CAIRO_FORMAT_ARGB32, plan_.detailWidth, plan_.detailHeight);
            cairo_t* cr = cairo_create(surface);
            const bool drawn = drawDetailPrint(cr, plan_.detailWidth, plan_.detailHeight,
                                               stageAt(n).after, stageAt(n).change.box, error);
            cairo_destroy(cr);
            if (drawn) {
                frames.push_back(frameOf(stageDetailFrame(n), surface));
            } else {
                ctx_.fail(stageAt(n).recipe.file + ": detail print: " + error);
                good = false;
            }
            cairo_surface_destroy(surface);
        }
        if (!good || !packSheet(sheet, frames, [](const auto&, const Image&) {})) {
            return false;
        }
    }
    return true;
}

// The before photograph only, so a friend who sees the post can still play.
bool StageBake::drawSharePictures() {
    bool good = true;
    std::string error;
    for (int n = 1; n <= plan_.count; ++n) {
        Stage& stage = stageAt(n);
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, plan_.shareWidth, plan_.shareHeight);
        cairo_t* cr = cairo_create(surface);
        const bool drawn = drawSharePicture(cr, plan_.shareWidth, plan_.shareHeight, stage.before,
                                            plan_.shareTitle, replaceStage(plan_.shareCaption, n),
                                            plan_.shareTagline, plan_.shareFont, error);
        cairo_destroy(cr);
        std::string jpeg;
        if (!drawn || !encodeJpeg(surface, plan_.jpegQuality, jpeg, error)) {
            ctx_.fail(stage.recipe.file + ": share picture: " + error);
            good = false;
        } else {
            outputs_.emplace_back(stageSharePicture(n), std::move(jpeg));
        }
        cairo_surface_destroy(surface);
    }
    return good;
}

// The hand-written entries, then what only the pictures know: each stage's time and answer
// cells, and its story as scenario 100 + N.
bool StageBake::extendSettings() {
    ValueMap& root = settings_.asValueMap();
    Value& stageEntry = root["stage"];
    Value& scenarios = root["scenario"];
    if (stageEntry.getType() != Value::Type::MAP || scenarios.getType() != Value::Type::MAP) {
        ctx_.fail(plan_.settings + ": needs the dictionaries \"stage\" and \"scenario\"");
        return false;
    }
    bool good = true;
    for (int n = 1; n <= plan_.count; ++n) {
        const Stage& stage = stageAt(n);
        const std::string key = std::to_string(n), story = std::to_string(100 + n);
        if (stageEntry.asValueMap().count(key) || scenarios.asValueMap().count(story)) {
            ctx_.fail(plan_.settings + ": stage/" + key + " or scenario/" + story +
                      " is written by hand; it comes from " + stage.recipe.file);
            good = false;
            continue;
        }
        ValueMap answer;
        for (size_t i = 0; i < stage.change.cells.size(); ++i) {
            answer[std::to_string(i + 1)] = stage.change.cells[i];
        }
        ValueMap entry;
        entry["time"] = stage.recipe.time;
        entry["answer"] = std::move(answer);
        stageEntry.asValueMap()[key] = std::move(entry);
        scenarios.asValueMap()[story] = storyScenario(stage.recipe, plan_.storyNavi);
    }
    if (good) {
        outputs_.emplace_back("settings.plist", writePlist(root));
    }
    return good;
}

bool StageBake::writeOutputs() {
    for (const auto& [path, data] : outputs_) {
        if (!ctx_.writeOutput(path, data)) {
            return false;
        }
    }
    return true;
}

void StageBake::noteChanges() const {
    for (const Stage& stage : stages_) {
        std::string cells;
        for (int c : stage.change.cells) {
            cells += (cells.empty() ? "" : " ") + std::to_string(c);
        }
        char share[32];
        std::snprintf(share, sizeof share, "%.2f", stage.change.share * 100);
        ctx_.note("stage " + std::to_string(stage.recipe.number) + ": change " + share +
                  " %, cells " + cells + ", red-green eyes see " +
                  percent(stage.colourBlind.weakest()) + " %");
    }
}

}  // namespace

std::string StageStep::version() const {
    // The share pictures draw Mina with the art routines, so a change there rebakes them too.
    return std::string("stages-6/art-") + ArtRegistry::kVersion;
}

// Lists the files the step depends on. A config or catalogue that is missing or malformed gives a
// shorter list here and no message; run() parses the same files and reports the fault. Each
// photograph in the catalogue is listed, whether or not a recipe names it.
std::vector<std::string> StageStep::inputs(const fs::path& srcDir) const {
    std::vector<std::string> files{kConfigFile, kPhotoCatalog};
    // The pattern also matches the config and the catalogue, which are in the list already, so
    // they are left out here.
    for (const auto& recipe : globSources(srcDir, "stages/*.json")) {
        if (recipe != kConfigFile && recipe != kPhotoCatalog) {
            files.push_back(recipe);
        }
    }
    StagePlan plan;
    std::string error;
    if (parsePlan(readFileBytes(srcDir / kConfigFile).value_or(""), plan, error)) {
        files.push_back(plan.settings);
        files.push_back(plan.shareFont);
    }
    std::map<std::string, StagePhoto> photos;
    if (parsePhotoCatalog(kPhotoCatalog, readFileBytes(srcDir / kPhotoCatalog).value_or(""), photos,
                          error)) {
        for (const auto& [id, photo] : photos) {
            files.push_back(photo.file);
        }
    }
    return files;
}

void StageStep::run(BakeContext& ctx) {
    StageBake bake(ctx);
    const bool measured = bake.readConfig() && bake.readRecipes() && bake.makeAllPictures() &&
                          bake.packBeforePhotos() && bake.packAfterOverlays() &&
                          bake.measureChanges() && bake.drawDetailPrints();
    if (!measured) {
        return;
    }
    // A share picture that fails still lets the settings report their own faults.
    const bool shared = bake.drawSharePictures();
    if (bake.extendSettings() && shared && bake.writeOutputs()) {
        bake.noteChanges();
    }
}

BakeStepList makeStageSteps(const fs::path& srcDir) {
    BakeStepList steps;
    // The error code makes exists() return false where it would otherwise throw, so a folder that
    // cannot be examined gives an empty list, just like one without stages.
    std::error_code ec;
    if (fs::exists(srcDir / StageStep::kConfigFile, ec)) {
        steps.push_back(std::make_unique<StageStep>());
    }
    return steps;
}

}  // namespace eng::bake
