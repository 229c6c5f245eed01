/*
 * Converts game values to JSON trees and back, recursing through arrays and maps. The round trip
 * keeps the values but not every type: FLOAT and DOUBLE both become a JSON number, which comes
 * back as DOUBLE.
 */
#include "desktop/ValueJson.h"

#include <limits>

namespace aha {

nlohmann::json toJson(const eng::Value& value) {
    switch (value.getType()) {
        case eng::Value::Type::NONE:
            return nullptr;
        case eng::Value::Type::BOOLEAN:
            return value.asBool();
        case eng::Value::Type::INTEGER:
            return value.asInt();
        case eng::Value::Type::FLOAT:
        case eng::Value::Type::DOUBLE:
            return value.asDouble();
        case eng::Value::Type::STRING:
            return value.asString();
        case eng::Value::Type::VECTOR:
            return toJson(value.asValueVector());
        case eng::Value::Type::MAP: {
            // Made an object explicitly, so an empty map gives {}; a default json would stay null.
            nlohmann::json object = nlohmann::json::object();
            for (const auto& [key, item] : value.asValueMap()) {
                object[key] = toJson(item);
            }
            return object;
        }
    }
    // Reached only by a type that no case lists; it is written as null, like NONE.
    return nullptr;
}

nlohmann::json toJson(const eng::ValueVector& values) {
    // As with maps, an empty vector must give [] and not null.
    nlohmann::json array = nlohmann::json::array();
    for (const auto& item : values) {
        array.push_back(toJson(item));
    }
    return array;
}

eng::Value fromJson(const nlohmann::json& json) {
    switch (json.type()) {
        case nlohmann::json::value_t::boolean:
            return eng::Value(json.get<bool>());
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: {
            // The parser stores non-negative whole numbers as unsigned and negative ones as
            // signed, and each is read in its own type because an unsigned one may not fit
            // int64_t. 2147483647 stays INTEGER; 2147483648 becomes a DOUBLE.
            if (json.is_number_unsigned()) {
                const auto n = json.get<uint64_t>();
                if (n <= static_cast<uint64_t>(std::numeric_limits<int>::max())) {
                    return eng::Value(static_cast<int>(n));
                }
                return eng::Value(static_cast<double>(n));
            }
            const auto n = json.get<int64_t>();
            // Both ends are checked before narrowing: -2147483648 still fits, -2147483649 becomes
            // a DOUBLE. Beyond 2^53 in size a double may round, so -9007199254740993 turns into
            // -9007199254740992.
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
                return eng::Value(static_cast<int>(n));
            }
            return eng::Value(static_cast<double>(n));
        }
        case nlohmann::json::value_t::number_float:
            return eng::Value(json.get<double>());
        case nlohmann::json::value_t::string:
            return eng::Value(json.get<std::string>());
        case nlohmann::json::value_t::array: {
            eng::ValueVector items;
            for (const auto& item : json) {
                items.push_back(fromJson(item));
            }
            return eng::Value(std::move(items));
        }
        case nlohmann::json::value_t::object: {
            eng::ValueMap map;
            for (const auto& [key, item] : json.items()) {
                map[key] = fromJson(item);
            }
            return eng::Value(std::move(map));
        }
        // Null lands here, as do the library's binary and discarded kinds; all give an empty
        // value.
        default:
            return eng::Value();
    }
}

}  // namespace aha
