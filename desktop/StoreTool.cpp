/*
 * Reads or changes a progress store from the command line. A dump needs only the directory, while
 * get and set first look up the key's schema, which gives its type and the value that stands for
 * an absent entry. Dump and get open the store only if its file exists; set opens it either way,
 * after the value has passed its checks.
 */
#include "desktop/StoreTool.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/store/Store.h"
#include "game/state/StoreKeys.h"

namespace aha {

namespace {

// The type decides the output, as both kinds hold a number: a Bool holding 1 prints true, an
// integer holding 1 prints 1.
nlohmann::json toJson(const eng::StoreValue& value) {
    if (value.type == eng::StoreValue::Type::Bool) {
        return value.value != 0;
    }
    return value.value;
}

}  // namespace

int StoreTool::run(const StoreCommand& command, std::ostream& out, std::ostream& err) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file = fs::path(command.dir) / kFileName;
    if (!fs::is_directory(command.dir, ec)) {
        err << "aha store: " << command.dir << " is not a directory\n";
        return 2;
    }
    // With ec passed, a failed lookup does not throw but counts as no file.
    const bool exists = fs::exists(file, ec);

    if (command.action == StoreCommand::Action::Dump) {
        nlohmann::json all = nlohmann::json::object();
        if (exists) {
            for (const auto& [key, value] : eng::Store::open(file.string())->snapshot()) {
                all[key] = toJson(value);
            }
        }
        // A missing store prints as {}. The replace handler keeps a key with invalid UTF-8 from
        // throwing in the middle of a dump.
        out << all.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        return 0;
    }

    const auto schema = StoreKeys::schemaOf(command.key);
    if (!schema) {
        // A mistyped key must not read as false or 0.
        err << "aha store: '" << command.key << "' is not a key the game keeps\n";
        return 2;
    }
    if (command.action == StoreCommand::Action::Get) {
        // Reading never creates a store that is not there.
        if (exists) {
            const auto values = eng::Store::open(file.string())->snapshot();
            auto it = values.find(command.key);
            if (it != values.end()) {
                // Printed by the type found in the store, not the schema's.
                out << toJson(it->second).dump() << '\n';
                return 0;
            }
        }
        // Absent: what the game reads.
        out << (schema->isBool ? nlohmann::json(schema->absent != 0)
                               : nlohmann::json(schema->absent))
                   .dump()
            << '\n';
        return 0;
    }

    bool valueIsBool = false;
    const auto value = parseStoreValue(command.value, &valueIsBool);
    if (!value) {
        err << "aha store: VALUE must be true, false or an integer, got '" << command.value
            << "'\n";
        return 2;
    }
    // No conversion is made between the two types, and a mismatch returns before the store is
    // opened.
    if (schema->isBool != valueIsBool) {
        err << "aha store: '" << command.key << "' holds "
            << (schema->isBool ? "true or false" : "an integer") << ", got '" << command.value
            << "'\n";
        return 2;
    }
    auto store = eng::Store::open(file.string());
    if (valueIsBool) {
        store->setBoolForKey(command.key, *value != 0);
    } else {
        store->setIntegerForKey(command.key, *value);
    }
    // The flush comes before the persistence check, whose answer decides between exit codes 0 and
    // 1.
    store->flush();
    if (!store->isPersistent()) {
        err << "aha store: cannot write " << file.string() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace aha
