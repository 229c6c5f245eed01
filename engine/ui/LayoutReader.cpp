// LayoutReader: JSON to widgets. Every member is read leniently: missing means the default, the
// wrong kind means the default plus a log line, and one bad widget never costs its siblings.
#include "engine/ui/LayoutReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Diagnostics.h"
#include "engine/base/FileUtils.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace eng::ui {

namespace {

using json = nlohmann::json;
using Keys = std::vector<std::string_view>;

// Size of the root panel when "designSize" is missing or malformed.
constexpr Size kDefaultDesignSize{640, 1136};

// Plenty for any position, size or tag, and keeps conversions to float and int defined.
constexpr double kNumberLimit = 1e9;

// These lists only drive the warnings of checkKeys; the reading code looks its keys up by itself.
// A newly read key must be added here too, or it is applied and still reported as not used.
const Keys kDocumentKeys = {"version", "designSize", "root"};
const Keys kCommonKeys = {"type",    "name",           "tag",          "position",       "anchor",
                          "size",    "scale",          "rotation",     "zOrder",         "visible",
                          "opacity", "color",          "touchEnabled", "swallowTouches", "enabled",
                          "bright",  "cascadeOpacity", "cascadeColor", "children"};
const Keys kBackgroundKeys = {"type", "color", "opacity"};
const Keys kImagesKeys = {"normal", "pressed", "disabled"};
const Keys kImageRefKeys = {"frame", "file"};
const Keys kTextKeys = {"string", "font", "alignment", "width", "lineHeight", "color", "scale"};
const Keys kTitleKeys = {"string", "font", "color", "scale"};

// Unknown has no row in kTypes. It stands for a type name that matched none, and such a widget is
// built as a Layout.
enum class Type { Layout, Button, ImageView, Text, Unknown };

struct TypeInfo {
    const char* name;
    Type type;
    Keys extraKeys;   // besides kCommonKeys
    Keys unusedKeys;  // common keys this type ignores
};

// The names are matched exactly, case included. A new type needs a row here, a case in
// Builder::create and a case in the switch of Builder::build, whose static_cast relies on the
// other two agreeing.
const TypeInfo kTypes[] = {
    {"Layout", Type::Layout, {"background"}, {}},
    {"Button", Type::Button, {"images", "text"}, {}},
    {"ImageView", Type::ImageView, {"image"}, {}},
    // A text's size follows its string.
    {"Text", Type::Text, {"text"}, {"size"}},
};

bool contains(const Keys& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

std::string formatNumber(double n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", n);
    return buffer;
}

// Numbers beyond the limit count as the wrong kind, so 2e9 is reported and ignored like a string
// would be. The type is tested first because get<double>() throws on a string or an object.
bool isUsableNumber(const json& value) {
    return value.is_number() && std::fabs(value.get<double>()) <= kNumberLimit;
}

// The DOM parse only says that a text is not JSON; this pass says where and why, without
// exceptions (a parse_error that returns false stops the parser quietly).
class ErrorFinder : public nlohmann::json_sax<json> {
public:
    // Stays empty unless the parser reports an error; whyNotJson then falls back to a general
    // text.
    std::string message;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        message = ex.what();
        // "[json.exception.parse_error.101] parse error at line 3, ..." -> "parse error at ..."
        if (size_t end = message.find("] "); message.rfind("[json.", 0) == 0 && end != npos) {
            message.erase(0, end + 2);
        }
        return false;
    }

private:
    static constexpr size_t npos = std::string::npos;
};

// Parses the text a second time just to get the error message. It is called only after the first
// parse failed, so good files do not pay for it.
std::string whyNotJson(const std::string& text) {
    ErrorFinder finder;
    json::sax_parse(text, &finder);
    return finder.message.empty() ? "not valid JSON" : finder.message;
}

// One JSON object being read, with what the log lines need to say where it is.
class Fields {
public:
    // Keeps references to the object and the file name, so both must outlive this reader. Only
    // `where` is stored by value, as callers pass a temporary string.
    Fields(const json& object, const std::string& file, std::string where)
        : object_(object), file_(file), where_(std::move(where)) {}

    const std::string& where() const { return where_; }
    // Returns nullptr only when the key is absent. A key written as null is present, so the typed
    // readers below report it as the wrong kind instead of treating it as missing.
    const json* find(std::string_view key) const {
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    bool has(std::string_view key) const { return find(key) != nullptr; }

    void warn(const std::string& what) const {
        diagnose(DiagnosticKind::BadLayout, file_, "layout: %s: %s: %s", file_.c_str(),
                 where_.c_str(), what.c_str());
    }
    void wrong(std::string_view key, const char* expected) const {
        warn(inQuotes(key) + " should be " + expected + "; ignored");
    }
    // Every member not in `known` gets a line, so a misspelt field does not go unnoticed.
    void checkKeys(const Keys& known, const Keys& unused, const std::string& owner) const {
        // The `unused` list wins over `known`: "size" is a common key, yet on a Text it is
        // reported because that type lists it as unused.
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            if (contains(unused, it.key()) || !contains(known, it.key())) {
                warn("field " + inQuotes(it.key()) + " is not used by " + owner + "; ignored");
            }
        }
    }

    // The typed readers share one contract: an absent key gives nullopt silently, a wrong kind
    // gives nullopt with one log line. Callers can therefore skip the setter on nullopt without
    // logging again.
    std::optional<double> number(std::string_view key) const {
        const json* v = find(key);
        if (v == nullptr) {
            return std::nullopt;
        }
        if (!isUsableNumber(*v)) {
            wrong(key, "a number");
            return std::nullopt;
        }
        return v->get<double>();
    }
    // Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    // The limit checked in number() keeps the result inside the range of int.
    std::optional<int> integer(std::string_view key) const {
        std::optional<double> v = number(key);
        return v ? std::optional<int>(static_cast<int>(std::lround(*v))) : std::nullopt;
    }
    std::optional<bool> boolean(std::string_view key) const {
        const json* v = find(key);
        if (v == nullptr) {
            return std::nullopt;
        }
        if (!v->is_boolean()) {
            wrong(key, "true or false");
            return std::nullopt;
        }
        return v->get<bool>();
    }
    std::optional<std::string> string(std::string_view key) const {
        const json* v = find(key);
        if (v == nullptr) {
            return std::nullopt;
        }
        if (!v->is_string()) {
            wrong(key, "a string");
            return std::nullopt;
        }
        return v->get<std::string>();
    }
    // An engaged result is never a null pointer. It points into the parsed document, so it must
    // not be kept after that document is gone.
    std::optional<const json*> object(std::string_view key) const {
        const json* v = find(key);
        if (v == nullptr) {
            return std::nullopt;
        }
        if (!v->is_object()) {
            wrong(key, "an object { ... }");
            return std::nullopt;
        }
        return v;
    }
    // [x, y] of finite numbers.
    std::optional<Vec2> pair(std::string_view key, bool nonNegative = false) const {
        const json* v = find(key);
        if (v == nullptr) {
            return std::nullopt;
        }
        auto ok = [nonNegative](const json& n) {
            return isUsableNumber(n) && (!nonNegative || n.get<double>() >= 0);
        };
        // The length is tested before the elements are touched, because indexing a const array
        // past its end is undefined. One bad element rejects the whole pair; no half of it is
        // used.
        if (!v->is_array() || v->size() != 2 || !ok((*v)[0]) || !ok((*v)[1])) {
            wrong(key, nonNegative ? "[width, height], two numbers of 0 or more"
                                   : "[x, y], two numbers");
            return std::nullopt;
        }
        return Vec2((*v)[0].get<float>(), (*v)[1].get<float>());
    }
    // Zero is accepted for either side; a negative side drops the whole size.
    std::optional<Size> size(std::string_view key) const {
        std::optional<Vec2> v = pair(key, true);
        return v ? std::optional<Size>(Size(v->x, v->y)) : std::nullopt;
    }
    std::optional<uint8_t> opacity(std::string_view key) const {
        std::optional<double> v = number(key);
        if (!v) {
            return std::nullopt;
        }
        // Out of range is not treated as the wrong kind: the value is logged and still used, so
        // 300 becomes 255 and -4 becomes 0.
        if (*v < 0 || *v > 255) {
            warn(inQuotes(key) + " " + formatNumber(*v) + " is outside 0..255; clamped");
        }
        // Clamping comes before the cast, since a value outside 0..255 would wrap in a uint8_t.
        // Fractions are rounded: 127.5 gives 128.
        return static_cast<uint8_t>(std::lround(std::clamp(*v, 0.0, 255.0)));
    }
    std::optional<Color3B> color(std::string_view key) const {
        const json* v = find(key);
        if (v == nullptr) {
            return std::nullopt;
        }
        if (!v->is_array() || v->size() != 3 || !isUsableNumber((*v)[0]) ||
            !isUsableNumber((*v)[1]) || !isUsableNumber((*v)[2])) {
            wrong(key, "[r, g, b], three numbers from 0 to 255");
            return std::nullopt;
        }
        // Components are clamped one by one, but a single flag gathers the result so the colour
        // gets at most one log line. For example [300, -5, 127.5] becomes 255, 0, 128.
        uint8_t c[3];
        bool clamped = false;
        for (int i = 0; i < 3; ++i) {
            double n = (*v)[i].get<double>();
            clamped = clamped || n < 0 || n > 255;
            c[i] = static_cast<uint8_t>(std::lround(std::clamp(n, 0.0, 255.0)));
        }
        if (clamped) {
            warn(inQuotes(key) + " has a component outside 0..255; clamped");
        }
        return Color3B{c[0], c[1], c[2]};
    }

private:
    // Both are references: the object belongs to the parsed document and the file name to the
    // Builder.
    const json& object_;
    const std::string& file_;
    std::string where_;
};

// Turns one parsed document into a widget tree. build() makes a widget, reads its own fields, then
// the common ones, and reaches the children through readChildren, which calls build() again. One
// Builder serves one document, so its file name and its file checks are shared by the whole tree.
class Builder {
public:
    explicit Builder(std::string file) : file_(std::move(file)) {}

    // Always returns a widget: when the document or its root cannot be used, the result is an
    // empty Layout without the design size.
    WidgetPtr document(const json& doc) {
        if (!doc.is_object()) {
            diagnose(DiagnosticKind::BadLayout, file_,
                     "layout: %s: the top level is not an object { ... }; using an empty layout",
                     file_.c_str());
            return Layout::create();
        }
        Fields fields(doc, file_, "top level");
        fields.checkKeys(kDocumentKeys, {}, "a layout file");
        // A version that is missing or not a number passes as the current one. An unknown version
        // is only logged, and reading goes on.
        if (std::optional<int> version = fields.integer("version");
            version && *version != LayoutReader::kVersion) {
            fields.warn("version " + std::to_string(*version) + " is not known; read as version " +
                        std::to_string(LayoutReader::kVersion));
        }
        Size designSize = fields.size("designSize").value_or(kDefaultDesignSize);
        std::optional<const json*> root = fields.object("root");
        if (!root) {
            // fields.object() has already logged a root of the wrong kind, so only a missing one
            // is reported here. That keeps it to one line per mistake.
            if (!fields.has("root")) {
                fields.warn("no \"root\" widget; using an empty layout");
            }
            return Layout::create();
        }
        // The root is depth 0, and it is the only widget that is handed the design size.
        return build(**root, "the root widget", 0, &designSize);
    }

private:
    // Log lines name a widget by its name ("widget 'play'"); an unnamed one by its place
    // ("child #2 of widget 'panel'"), which the caller passes as `unnamed`.
    // `panelSize`: what a Layout measures unless it says otherwise (the root panel covers the
    // screen it was designed for).
    WidgetPtr build(const json& object, const std::string& unnamed, int depth,
                    const Size* panelSize = nullptr) {
        // The name is looked up directly and silently, because Fields needs its place text before
        // it can log anything. A name of the wrong kind is reported further down, when it is read
        // through `fields`.
        std::string where = unnamed;
        if (auto it = object.find("name");
            it != object.end() && it->is_string() && !it->get<std::string>().empty()) {
            where = "widget '" + it->get<std::string>() + "'";
        }
        const TypeInfo* info = nullptr;
        Fields fields(object, file_, where);
        // A missing "type" and one that is not a string both give a Layout with that name, so the
        // "unknown widget type" line appears only for a string that matches no row.
        std::string typeName = fields.string("type").value_or("Layout");
        for (const TypeInfo& t : kTypes) {
            if (typeName == t.name) {
                info = &t;
            }
        }
        if (info == nullptr) {
            fields.warn("unknown widget type " + inQuotes(typeName) +
                        "; built as a Layout so its children still load");
        }
        WidgetPtr widget = create(info ? info->type : Type::Unknown);
        // Tests the built object and not the type name, so an unknown type built as a Layout gets
        // the panel size as well. It is set before the common fields are read, which lets a "size"
        // in the file replace it.
        if (panelSize != nullptr && dynamic_cast<Layout*>(widget.get()) != nullptr) {
            widget->setContentSize(*panelSize);
        }
        // For an unknown type it cannot be said which extra fields belong to it, so its keys are
        // not checked. Otherwise each of its own fields would add a line to the one already
        // logged.
        if (info != nullptr) {
            Keys known = kCommonKeys;
            known.insert(known.end(), info->extraKeys.begin(), info->extraKeys.end());
            fields.checkKeys(known, info->unusedKeys, std::string("a ") + info->name);
        }

        if (auto name = fields.string("name")) {
            widget->setName(*name);
        }
        if (auto tag = fields.integer("tag")) {
            widget->setTag(*tag);
        }
        // The casts need no check: create() above was given the same type value. An unknown type
        // has no fields of its own and goes straight on to the common ones.
        switch (info ? info->type : Type::Unknown) {
            case Type::Layout:
                readBackground(fields, static_cast<Layout&>(*widget));
                break;
            case Type::Button:
                readButton(fields, static_cast<Button&>(*widget));
                break;
            case Type::ImageView:
                readImageView(fields, static_cast<ImageView&>(*widget));
                break;
            case Type::Text:
                readText(fields, static_cast<Text&>(*widget));
                break;
            case Type::Unknown:
                break;
        }
        // A Text is told to skip "size"; checkKeys has already reported the field if it was there.
        readCommon(fields, *widget, info == nullptr || info->type != Type::Text);
        readChildren(fields, *widget, depth);
        return widget;
    }

    // The default case takes both Layout and Unknown, so the result is never null.
    static WidgetPtr create(Type type) {
        switch (type) {
            case Type::Button:
                return Button::create();
            case Type::ImageView:
                return ImageView::create();
            case Type::Text:
                return Text::create();
            default:
                return Layout::create();
        }
    }

    // Calls a setter only for a field that is present and valid. Anything else keeps what the
    // widget had from its constructor or from the type's own reader, which ran before.
    void readCommon(const Fields& f, Widget& w, bool takesSize) {
        if (takesSize) {
            if (auto size = f.size("size")) {
                w.setContentSize(*size);
            }
        }
        if (auto anchor = f.pair("anchor")) {
            w.setAnchorPoint(*anchor);
        }
        if (auto position = f.pair("position")) {
            w.setPosition(*position);
        }
        // "scale" takes one number for both axes or a pair. The kind is tested first so that just
        // one reader runs and logs: a string goes to pair(), which asks for [x, y], and a number
        // that is too large is reported by number(). An absent key falls through to pair(), which
        // stays silent.
        if (const json* scale = f.find("scale"); scale != nullptr && scale->is_number()) {
            if (auto s = f.number("scale")) {
                w.setScale(static_cast<float>(*s));
            }
        } else if (auto s = f.pair("scale")) {
            w.setScale(s->x, s->y);
        }
        if (auto rotation = f.number("rotation")) {
            w.setRotation(static_cast<float>(*rotation));
        }
        // Stored on the widget before it has a parent; readChildren reads it back when it adds the
        // widget.
        if (auto z = f.integer("zOrder")) {
            w.setLocalZOrder(*z);
        }
        if (auto visible = f.boolean("visible")) {
            w.setVisible(*visible);
        }
        if (auto opacity = f.opacity("opacity")) {
            w.setOpacity(*opacity);
        }
        if (auto color = f.color("color")) {
            w.setColor(*color);
        }
        if (auto on = f.boolean("cascadeOpacity")) {
            w.setCascadeOpacityEnabled(*on);
        }
        if (auto on = f.boolean("cascadeColor")) {
            w.setCascadeColorEnabled(*on);
        }
        if (auto on = f.boolean("touchEnabled")) {
            w.setTouchEnabled(*on);
        }
        if (auto on = f.boolean("swallowTouches")) {
            w.setSwallowTouches(*on);
        }
        if (auto on = f.boolean("enabled")) {
            w.setEnabled(*on);
        }
        // Applied after "enabled", so a written "bright" is the later of the two calls.
        if (auto on = f.boolean("bright")) {
            w.setBright(*on);
        }
    }

    // `depth` is the level of the parent. A missing list is normal and silent; one that is not an
    // array is logged, and the parent is kept without children.
    void readChildren(const Fields& f, Widget& parent, int depth) {
        const json* children = f.find("children");
        if (children == nullptr) {
            return;
        }
        if (!children->is_array()) {
            f.wrong("children", "a list [ ... ] of widgets");
            return;
        }
        // Bounds the recursion between build() and this method. With a limit of 2, the root at
        // depth 0 may have children at 1 and grandchildren at 2, and the lists of those
        // grandchildren are dropped. The parent itself stays.
        if (depth + 1 > LayoutReader::kMaxDepth) {
            f.warn("children nested deeper than " + std::to_string(LayoutReader::kMaxDepth) +
                   " levels are left out");
            return;
        }
        for (size_t i = 0; i < children->size(); ++i) {
            const json& child = (*children)[i];
            // Counts from 0, so the first entry is "child #0". Skipped entries still use up a
            // number, which keeps it equal to the position in the file. build() uses this text
            // only when the child has no name.
            const std::string place = "child #" + std::to_string(i) + " of " + f.where();
            if (!child.is_object()) {
                // Logs directly instead of through `f`, since the place to name is the child's and
                // there is no object to make a Fields from.
                diagnose(DiagnosticKind::BadLayout, file_,
                         "layout: %s: %s is not a widget object { ... }; skipped", file_.c_str(),
                         place.c_str());
                continue;
            }
            // The child is complete, descendants included, before it is attached. Siblings are
            // added in file order, each with the z order its own "zOrder" field gave it, or the
            // widget's default.
            WidgetPtr widget = build(child, place, depth + 1);
            parent.addChild(widget, widget->getLocalZOrder());
        }
    }

    void readBackground(const Fields& f, Layout& layout) {
        std::optional<const json*> object = f.object("background");
        if (!object) {
            return;
        }
        // A reader of its own, so log lines name the nested object, as in: widget 'panel',
        // "background".
        Fields bg(**object, file_, f.where() + ", \"background\"");
        bg.checkKeys(kBackgroundKeys, {}, "a background");
        // Writing a background at all means wanting one; "none" turns it off again.
        Layout::BackGroundColorType type = Layout::BackGroundColorType::SOLID;
        // A type that is not a string, or an unknown name, is logged and leaves the background
        // solid. Only the exact word "none" switches it off.
        if (auto name = bg.string("type")) {
            if (*name == "none") {
                type = Layout::BackGroundColorType::NONE;
            } else if (*name != "solid") {
                bg.warn("type " + inQuotes(*name) + " is not \"solid\" or \"none\"; using solid");
            }
        }
        layout.setBackGroundColorType(type);
        // Set even when the type is "none", so the colour and opacity are in place if the
        // background is turned on later.
        if (auto color = bg.color("color")) {
            layout.setBackGroundColor(*color);
        }
        if (auto opacity = bg.opacity("opacity")) {
            layout.setBackGroundColorOpacity(*opacity);
        }
    }

    // A checked image: its name plus whether to look it up as a sheet frame (PLIST) or as a file
    // (LOCAL), ready for the loadTexture calls.
    struct ImageRef {
        std::string name;
        Widget::TextureResType type;
    };

    // {"frame": "btn.png"} or {"file": "photos/x.png"}; nullopt (logged) when it cannot be shown.
    std::optional<ImageRef> image(const Fields& owner, const json& value, const std::string& what) {
        // The kind is checked here and not with Fields::object(), so the line can show the two
        // accepted forms.
        if (!value.is_object()) {
            owner.warn(what + " should be {\"frame\": name} or {\"file\": path}; left out");
            return std::nullopt;
        }
        Fields ref(value, file_, owner.where() + ", " + what);
        ref.checkKeys(kImageRefKeys, {}, "an image");
        std::optional<std::string> frame = ref.string("frame");
        std::optional<std::string> file = ref.string("file");
        // The frame wins outright: if it is then not found, the image is left out and the file is
        // not tried. A "frame" of the wrong kind reads as nullopt, so in that case a valid "file"
        // is used.
        if (frame && file) {
            ref.warn("has both \"frame\" and \"file\"; using the frame");
        }
        if (frame) {
            // Asked before loading, so the log names the widget and the image slot at fault, and
            // the widget's load call is not made for a frame that is missing.
            if (!SpriteFrameCache::getInstance()->hasSpriteFrame(*frame)) {
                owner.warn(what + ": sprite frame " + inQuotes(*frame) +
                           " not found (is its sheet loaded?); left out");
                return std::nullopt;
            }
            return ImageRef{*frame, Widget::TextureResType::PLIST};
        }
        if (file) {
            if (!fileExists(*file)) {
                owner.warn(what + ": image file " + inQuotes(*file) + " not found; left out");
                return std::nullopt;
            }
            return ImageRef{*file, Widget::TextureResType::LOCAL};
        }
        // Only for an object with neither key. If one is present but of the wrong kind,
        // ref.string() has already logged it.
        if (!ref.has("frame") && !ref.has("file")) {
            owner.warn(what + " names no \"frame\" or \"file\"; left out");
        }
        return std::nullopt;
    }

    void readButton(const Fields& f, Button& button) {
        if (std::optional<const json*> images = f.object("images")) {
            Fields refs(**images, file_, f.where() + ", \"images\"");
            refs.checkKeys(kImagesKeys, {}, "a button's images");
            // The three states are independent: an absent one is skipped silently, and one that
            // cannot be shown is logged by image() and leaves the others to load.
            for (const char* state : {"normal", "pressed", "disabled"}) {
                const json* value = refs.find(state);
                if (value == nullptr) {
                    continue;
                }
                std::optional<ImageRef> ref = image(f, *value, std::string(state) + " image");
                if (!ref) {
                    continue;
                }
                // Wrapped in a string_view so that == compares the characters; on two const char
                // pointers it would compare addresses.
                std::string_view s = state;
                if (s == "normal") {
                    button.loadTextureNormal(ref->name, ref->type);
                } else if (s == "pressed") {
                    button.loadTexturePressed(ref->name, ref->type);
                } else {
                    button.loadTextureDisabled(ref->name, ref->type);
                }
            }
        }
        std::optional<const json*> text = f.object("text");
        if (!text) {
            return;
        }
        Fields title(**text, file_, f.where() + ", \"text\"");
        title.checkKeys(kTitleKeys, {}, "a button title");
        if (auto font = readFont(title)) {
            button.setTitleFntFile(*font);
        }
        if (auto scale = readFontScale(title)) {
            button.setTitleFontScale(*scale);
        }
        if (auto color = title.color("color")) {
            button.setTitleColor(*color);
        }
        // Called even without a "string", so a button with a "text" object always ends up with a
        // title label, empty if need be. Code can then fill it in later with the font, scale and
        // colour already set.
        button.setTitleText(title.string("string").value_or(""));
    }

    void readImageView(const Fields& f, ImageView& view) {
        // Uses find() and leaves the kind check to image(), whose message is more exact than the
        // one from object().
        if (const json* value = f.find("image")) {
            if (std::optional<ImageRef> ref = image(f, *value, "image")) {
                view.loadTexture(ref->name, ref->type);
            }
        }
    }

    void readText(const Fields& f, Text& widget) {
        std::optional<const json*> text = f.object("text");
        if (!text) {
            return;
        }
        Fields t(**text, file_, f.where() + ", \"text\"");
        t.checkKeys(kTextKeys, {}, "a text");
        if (auto font = readFont(t)) {
            widget.setFntFile(*font);
        }
        if (auto scale = readFontScale(t)) {
            widget.setFontScale(*scale);
        }
        // An unknown name is logged and no setter is called, so the widget keeps the alignment it
        // was created with.
        if (auto name = t.string("alignment")) {
            if (*name == "left") {
                widget.setTextHorizontalAlignment(TextHAlignment::LEFT);
            } else if (*name == "center") {
                widget.setTextHorizontalAlignment(TextHAlignment::CENTER);
            } else if (*name == "right") {
                widget.setTextHorizontalAlignment(TextHAlignment::RIGHT);
            } else {
                t.warn("alignment " + inQuotes(*name) +
                       " is not \"left\", \"center\" or \"right\"; using left");
            }
        }
        // number() accepts negative values, so the sign is checked here. Zero is passed on as a
        // valid width, and the same goes for the line height below.
        if (auto width = t.number("width")) {
            if (*width >= 0) {
                widget.setMaxLineWidth(static_cast<float>(*width));
            } else {
                t.wrong("width", "0 or more");
            }
        }
        if (auto height = t.number("lineHeight")) {
            if (*height >= 0) {
                widget.setLineHeight(static_cast<float>(*height));
            } else {
                t.wrong("lineHeight", "0 or more");
            }
        }
        if (auto color = t.color("color")) {
            widget.setTextColor(*color);
        }
        // Comes after the font and layout settings. Unlike a button title, a missing "string"
        // makes no call and leaves the text as it was created.
        if (auto string = t.string("string")) {
            widget.setString(*string);
        }
    }

    // The font path when the file is there; a missing one is our line, not the font cache's.
    std::optional<std::string> readFont(const Fields& f) {
        std::optional<std::string> font = f.string("font");
        // A missing font gives nullopt, so callers skip the font setter but still apply the scale,
        // colour and string.
        if (font && !fileExists(*font)) {
            f.warn("font " + inQuotes(*font) + " not found; the text shows no letters");
            return std::nullopt;
        }
        return font;
    }

    static std::optional<float> readFontScale(const Fields& f) {
        std::optional<double> scale = f.number("scale");
        // Zero and negative scales are dropped with a log line and the widget keeps its own scale.
        // An absent one is silent, since number() has then returned nullopt.
        if (scale && !(*scale > 0)) {
            f.wrong("scale", "a number above 0");
            return std::nullopt;
        }
        return scale ? std::optional<float>(static_cast<float>(*scale)) : std::nullopt;
    }

    // A screen names the same font on every text: ask the file system once per name.
    bool fileExists(const std::string& name) {
        // try_emplace does the lookup and the insert in one step: `added` is true only for a new
        // name, whose false is a placeholder until the file system answers. Misses are remembered
        // too, so a file that appears during the load is not noticed.
        auto [it, added] = existing_.try_emplace(name, false);
        if (added) {
            it->second = FileUtils::getInstance()->isFileExist(name);
        }
        return it->second;
    }

    // Owned here because the Fields objects hold references to it during the whole build.
    std::string file_;
    // Answers of fileExists by name, for fonts and image files alike. It lasts as long as the
    // Builder, so the next layout asks again.
    std::unordered_map<std::string, bool> existing_;
};

}  // namespace

// Checks the path first so that a missing file is reported as MissingFile and not as bad JSON. The
// caller gets a widget in either case, never nullptr.
WidgetPtr LayoutReader::widgetFromJsonFile(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    if (files->fullPathForFilename(path).empty()) {
        diagnose(DiagnosticKind::MissingFile, path,
                 "layout: %s: file not found; using an empty layout", path.c_str());
        return Layout::create();
    }
    return widgetFromJsonString(files->getStringFromFile(path), path);
}

WidgetPtr LayoutReader::widgetFromJsonString(const std::string& text,
                                             const std::string& nameForLog) {
    // The last argument turns exceptions off: a syntax error gives a discarded value, tested on
    // the next line, instead of a throw. An empty text fails this way too.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        diagnose(DiagnosticKind::BadLayout, nameForLog, "layout: %s: %s; using an empty layout",
                 nameForLog.c_str(), whyNotJson(text).c_str());
        return Layout::create();
    }
    // `doc` must live until document() returns, because the Fields readers and their pointers
    // refer into it. The Builder is a temporary, so its file cache ends with this statement.
    return Builder(nameForLog).document(doc);
}

}  // namespace eng::ui
