// What a running step sees: where sources and outputs live, atomic output writes, and the
// lines it reports, which the Baker prints in step order once the step is done.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace eng::bake {

class BakeContext {
public:
    BakeContext(std::filesystem::path srcDir, std::filesystem::path outDir);

    const std::filesystem::path& srcDir() const { return srcDir_; }
    const std::filesystem::path& outDir() const { return outDir_; }

    // srcDir / relative; an absolute path is returned as is.
    std::filesystem::path sourcePath(const std::string& path) const;

    // Whole-file read of a source. False (and a fail() naming the file) when it cannot be read.
    bool readSource(const std::string& path, std::string& bytes);

    // Writes out/relative through a temporary file and a rename, creating folders as needed,
    // so a reader never sees half a file. False (and a fail()) on an I/O error. Every written
    // path is recorded as one of the step's outputs.
    bool writeOutput(const std::string& relative, std::string_view bytes);

    // A fault, written as "<file>: <frame or key>: <what>" so the author knows where to look.
    // The step counts as failed; it should still write what it can of its other outputs.
    void fail(const std::string& message);
    // An informational line ("packed 12 frames into 256x128").
    void note(const std::string& message);

    bool failed() const { return failed_; }
    // Relative output paths in the order written.
    const std::vector<std::string>& outputs() const { return outputs_; }
    struct Line {
        bool error;
        std::string text;
    };
    const std::vector<Line>& lines() const { return lines_; }

private:
    std::filesystem::path srcDir_;
    std::filesystem::path outDir_;
    std::vector<std::string> outputs_;
    std::vector<Line> lines_;
    bool failed_ = false;
};

}  // namespace eng::bake
