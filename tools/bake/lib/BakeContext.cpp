// Source reads and atomic output writes for a running step.
#include "tools/bake/lib/BakeContext.h"

#include "engine/base/FileBytes.h"

#include <atomic>
#include <fstream>
#include <system_error>

namespace eng::bake {

namespace fs = std::filesystem;

// Gives a running step its file access: sources are looked up under one folder and outputs are
// written under another. Reads and writes return false on trouble after recording a message
// through fail(), which marks the step as failed but does not stop it. A write goes to a temporary
// file that is then renamed, and its path joins outputs_ only after that succeeds.
BakeContext::BakeContext(fs::path srcDir, fs::path outDir)
    : srcDir_(std::move(srcDir)), outDir_(std::move(outDir)) {}

fs::path BakeContext::sourcePath(const std::string& path) const {
    fs::path p(path);
    return p.is_absolute() ? p : srcDir_ / p;
}

bool BakeContext::readSource(const std::string& path, std::string& bytes) {
    fs::path full = sourcePath(path);
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) {
        fail(path + ": file not found (" + full.string() + ")");
        return false;
    }
    // The file can still fail to open or read after the check above, so this has its own message.
    // On either failure bytes is left as it was.
    std::optional<std::string> data = readFileBytes(full);
    if (!data) {
        fail(path + ": cannot read");
        return false;
    }
    bytes = std::move(*data);
    return true;
}

bool BakeContext::writeOutput(const std::string& relative, std::string_view bytes) {
    // Normalising first exposes hidden climbs: "a/../../b" becomes "../b" and is refused, while
    // "a/../b" becomes plain "b".
    fs::path rel = fs::path(relative).lexically_normal();
    // An output outside out/ would be a manifest typo overwriting something unrelated.
    if (relative.empty() || rel.is_absolute() || rel.empty() || *rel.begin() == "..") {
        fail(relative + ": output path must stay inside the output folder");
        return false;
    }
    fs::path target = outDir_ / rel;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
        fail(relative + ": cannot create folder " + target.parent_path().string() + ": " +
             ec.message());
        return false;
    }
    // Unique per write: two steps that wrongly share an output must not share a temp file too.
    static std::atomic<unsigned> counter{0};
    // The temporary file sits beside its target, so the rename stays within one file system.
    fs::path temp = target;
    temp += ".bake-tmp" + std::to_string(counter++);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the last buffered bytes, so a full disk may show only here; the stream
        // is tested afterwards.
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            fail(relative + ": cannot write " + temp.string());
            return false;
        }
    }
    // Readers of the target see the old content or the new, not a half-written file.
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        fail(relative + ": cannot replace " + target.string());
        return false;
    }
    // Stored in normalised form with forward slashes, so one output is named alike on different
    // platforms.
    outputs_.push_back(rel.generic_string());
    return true;
}

void BakeContext::fail(const std::string& message) {
    failed_ = true;
    lines_.push_back({true, message});
}

// Shares the ordered list with failures, marked false, and leaves failed_ alone.
void BakeContext::note(const std::string& message) {
    lines_.push_back({false, message});
}

}  // namespace eng::bake
