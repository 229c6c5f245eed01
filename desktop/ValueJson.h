// Game values as JSON and back: host call arguments in the event log, and the payload a script
// hands to `host notification-opened`.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/base/Value.h"

namespace aha {

// Maps keep their keys sorted (nlohmann's object), so a logged call reads the same every run.
nlohmann::json toJson(const eng::Value& value);
nlohmann::json toJson(const eng::ValueVector& values);
// Whole numbers within int become INTEGER, other numbers DOUBLE, null NONE.
eng::Value fromJson(const nlohmann::json& json);

}  // namespace aha
