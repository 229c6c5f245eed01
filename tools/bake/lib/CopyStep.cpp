// Layout validation is a JSON parse plus "the top is an object": the layout reader would turn
// anything else into an empty screen, which is far harder to notice than a failed bake.
#include "tools/bake/lib/CopyStep.h"

#include "engine/base/FileBytes.h"
#include "tools/bake/lib/BakeContext.h"
#include "tools/bake/lib/SourceGlob.h"

#include <nlohmann/json.hpp>

namespace eng::bake {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Empty when the bytes are a JSON object; otherwise what is wrong, with the parser's position.
std::string checkJsonObject(const std::string& bytes) {
    try {
        json doc = json::parse(bytes);
        return doc.is_object() ? "" : "the top level must be an object";
    } catch (const json::parse_error& e) {
        return std::string("malformed JSON: ") + e.what();
    }
}

}  // namespace

// The manifest is listed even when it does not exist, and its entries are read here only for their
// "from" paths. Malformed entries are skipped silently because run() reports them.
std::vector<std::string> CopyStep::inputs(const fs::path& srcDir) const {
    std::vector<std::string> files = globSources(srcDir, "layouts/*.json");
    files.emplace_back(kManifest);
    // With exceptions off, a missing or malformed manifest yields a discarded value, which is not
    // an array, so only the layouts and the manifest's own name are returned.
    json doc = json::parse(readFileBytes(srcDir / kManifest).value_or(""), nullptr, false);
    if (doc.is_array()) {
        for (const auto& entry : doc) {
            if (entry.is_object() && entry.contains("from") && entry["from"].is_string()) {
                files.push_back(entry["from"].get<std::string>());
            }
        }
    }
    return files;
}

void CopyStep::run(BakeContext& ctx) {
    for (const auto& layout : globSources(ctx.srcDir(), "layouts/*.json")) {
        std::string bytes;
        if (!ctx.readSource(layout, bytes)) {
            continue;
        }
        // A faulty layout is reported and skipped before anything is written for it, and the loop
        // goes on so that one bake names every bad layout.
        if (std::string fault = checkJsonObject(bytes); !fault.empty()) {
            ctx.fail(layout + ": " + fault);
            continue;
        }
        ctx.writeOutput("cocostudio/" + fs::path(layout).filename().string(), bytes);
    }

    std::error_code ec;
    if (!fs::exists(ctx.sourcePath(kManifest), ec)) {
        return;  // nothing listed is fine
    }
    std::string bytes;
    if (!ctx.readSource(kManifest, bytes)) {
        return;
    }
    // This parse does not throw, so it carries no message. For malformed text checkJsonObject()
    // parses the same bytes again just to obtain the parser's position.
    json doc = json::parse(bytes, nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) {
        ctx.fail(std::string(kManifest) + ": " +
                 (doc.is_discarded() ? checkJsonObject(bytes)
                                     : "must be a list of {\"from\": ..., \"to\": ...}"));
        return;
    }
    for (size_t i = 0; i < doc.size(); ++i) {
        const auto& entry = doc[i];
        // Entries are counted from 0, so the second one in the list is reported as "entry #1".
        const std::string where = std::string(kManifest) + ": entry #" + std::to_string(i);
        if (!entry.is_object() || !entry.contains("from") || !entry["from"].is_string() ||
            !entry.contains("to") || !entry["to"].is_string()) {
            ctx.fail(where + ": needs \"from\" and \"to\" paths");
            continue;
        }
        const std::string from = entry["from"].get<std::string>();
        const std::string to = entry["to"].get<std::string>();
        std::string data;
        if (!ctx.readSource(from, data)) {
            continue;
        }
        // Listed JSON files only have to parse. An array at the top makes checkJsonObject() return
        // a fault too, but one that does not start with "malformed", so the file is still copied.
        if (to.ends_with(".json")) {
            if (std::string fault = checkJsonObject(data);
                !fault.empty() && fault.rfind("malformed", 0) == 0) {
                ctx.fail(from + ": " + fault);
                continue;
            }
        }
        ctx.writeOutput(to, data);
    }
}

}  // namespace eng::bake
