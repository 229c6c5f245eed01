// nlohmann-json's parser driven through its SAX interface: it never throws that way, and the
// handler can refuse nesting past the limit before a hostile reply builds a tree that deep
// (printing and tearing down the tree recurse, so its depth must stay small).
#include "game/ads/Json.h"

#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

// Builds the tree as the parser reports values; stops at the first fault.
class JsonBuilder final : public nlohmann::json_sax<nlohmann::json> {
public:
    bool null() override {
        add(Json::Node{});
        return true;
    }
    bool boolean(bool value) override {
        add(Json::Node{std::in_place_type<bool>, value});
        return true;
    }
    bool number_integer(number_integer_t value) override {
        add(Json::Node{std::in_place_type<int64_t>, value});
        return true;
    }
    bool number_unsigned(number_unsigned_t value) override {
        add(Json::Node{std::in_place_type<uint64_t>, value});
        return true;
    }
    bool number_float(number_float_t value, const string_t&) override {
        add(Json::Node{std::in_place_type<double>, value});
        return true;
    }
    bool string(string_t& value) override {
        add(Json::Node{std::in_place_type<std::string>, std::move(value)});
        return true;
    }
    bool binary(binary_t&) override {
        error_ = "binary values are not JSON text";  // only the binary formats report these
        return false;
    }
    bool start_object(std::size_t) override {
        return open(Json::Node{std::in_place_type<Json::Object>});
    }
    bool key(string_t& name) override {
        key_ = std::move(name);
        return true;
    }
    bool end_object() override {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        return open(Json::Node{std::in_place_type<Json::Array>});
    }
    bool end_array() override {
        open_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& fault) override {
        error_ = fault.what();
        return false;
    }

    Json root() const { return root_; }
    const std::string& error() const { return error_; }

private:
    // Hangs the value into the innermost open container (the root when none is open) and hands
    // back the node, which this builder alone may still change.
    Json::Node* add(Json::Node node) {
        auto owned = std::make_shared<Json::Node>(std::move(node));
        Json::Node* raw = owned.get();
        Json value(std::move(owned));
        if (open_.empty()) {
            root_ = std::move(value);
        } else if (auto* array = std::get_if<Json::Array>(open_.back())) {
            array->push_back(std::move(value));
        } else {
            // The last of two equal keys wins, as in most readers.
            std::get<Json::Object>(*open_.back())[key_] = std::move(value);
        }
        return raw;
    }

    bool open(Json::Node container) {
        if (open_.size() >= static_cast<size_t>(Json::kMaxDepth)) {
            error_ = "nested deeper than " + std::to_string(Json::kMaxDepth) + " levels";
            return false;
        }
        open_.push_back(add(std::move(container)));
        return true;
    }

    Json root_;
    std::vector<Json::Node*> open_;  // the containers not yet closed, innermost last
    std::string key_;
    std::string error_;
};

namespace {

const Json& sharedNull() {
    static const Json* null = new Json();
    return *null;
}

int saturated(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

}  // namespace

Json Json::parse(const std::string& text, std::string& error) {
    if (text.size() > kMaxTextBytes) {
        error = "text of " + std::to_string(text.size()) + " bytes is longer than the " +
                std::to_string(kMaxTextBytes) + " allowed";
        return Json();
    }
    // The parser takes a NUL byte for the end of the text, so "{...}\0garbage" would pass where
    // "{...}garbage" does not. JSON has no place for a raw NUL (inside a string it must be
    // written \u0000), so any is a fault.
    if (const size_t nul = text.find('\0'); nul != std::string::npos) {
        error = "parse error at byte " + std::to_string(nul + 1) + ": a NUL byte";
        return Json();
    }
    JsonBuilder builder;
    if (!nlohmann::json::sax_parse(text, &builder)) {
        error = builder.error().empty() ? "not JSON" : builder.error();
        return Json();
    }
    error.clear();
    return builder.root();
}

Json::Type Json::type() const {
    if (!node_) {
        return Type::NUL;
    }
    switch (node_->index()) {
        case 0:
            return Type::NUL;
        case 1:
            return Type::BOOL;
        case 2:
        case 3:
        case 4:
            return Type::NUMBER;
        case 5:
            return Type::STRING;
        case 6:
            return Type::ARRAY;
        default:
            return Type::OBJECT;
    }
}

const Json& Json::operator[](const std::string& key) const {
    const auto* object = node_ ? std::get_if<Object>(node_.get()) : nullptr;
    if (!object) {
        return sharedNull();
    }
    auto it = object->find(key);
    return it == object->end() ? sharedNull() : it->second;
}

const Json& Json::operator[](size_t index) const {
    const auto* array = node_ ? std::get_if<Array>(node_.get()) : nullptr;
    if (!array || index >= array->size()) {
        return sharedNull();
    }
    return (*array)[index];
}

int Json::int_value() const {
    if (!node_) {
        return 0;
    }
    if (const auto* v = std::get_if<int64_t>(node_.get())) {
        return *v > INT_MAX ? INT_MAX : *v < INT_MIN ? INT_MIN : static_cast<int>(*v);
    }
    if (const auto* v = std::get_if<uint64_t>(node_.get())) {
        return *v > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(*v);
    }
    if (const auto* v = std::get_if<double>(node_.get())) {
        return saturated(*v);
    }
    return 0;
}

std::string Json::string_value() const {
    const auto* text = node_ ? std::get_if<std::string>(node_.get()) : nullptr;
    return text ? *text : std::string();
}

std::string Json::dump() const {
    std::string out;
    write(out);
    return out;
}

void Json::write(std::string& out) const {
    // Scalars are printed by nlohmann, so escapes and number forms follow JSON exactly. Strings
    // came through the parser, which checks UTF-8; replacing bad bytes is a second belt, since
    // the default handler would throw. The tree is at most kMaxDepth deep: recursing is safe.
    auto scalar = [&out](const nlohmann::json& v) {
        out += v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    if (!node_) {
        out += "null";
        return;
    }
    if (const auto* array = std::get_if<Array>(node_.get())) {
        out += '[';
        for (size_t i = 0; i < array->size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            (*array)[i].write(out);
        }
        out += ']';
    } else if (const auto* object = std::get_if<Object>(node_.get())) {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : *object) {
            if (!first) {
                out += ',';
            }
            first = false;
            scalar(key);
            out += ':';
            member.write(out);
        }
        out += '}';
    } else if (const auto* boolean = std::get_if<bool>(node_.get())) {
        scalar(*boolean);
    } else if (const auto* i = std::get_if<int64_t>(node_.get())) {
        scalar(*i);
    } else if (const auto* u = std::get_if<uint64_t>(node_.get())) {
        scalar(*u);
    } else if (const auto* d = std::get_if<double>(node_.get())) {
        scalar(*d);
    } else if (const auto* text = std::get_if<std::string>(node_.get())) {
        scalar(*text);
    } else {
        out += "null";
    }
}
