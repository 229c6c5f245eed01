// What a reader finds wrong with an asset, as a record: a tool that checks a pack sorts them by
// kind instead of by the words of their log line. Each one is still logged as that one line.
#pragma once

#include <string>
#include <vector>

namespace eng {

enum class DiagnosticKind {
    MissingFile,         // not in the search paths
    UnreadableFile,      // there, but it cannot be opened or read
    BadPlist,            // a property list that does not parse or has the wrong root
    BadImage,            // a picture that does not decode or is beyond the size limits
    BadTexture,          // a texture whose file changed since it was measured
    BadSpriteSheet,      // a sheet, or a frame of it, that the frame cache skips or replaces
    MissingSpriteFrame,  // a frame asked for by name that no loaded sheet holds
    BadArmature,         // armature data that does not read, or a part of it that is skipped
    BadFont,             // a bitmap font that does not load, or a line of it that is skipped
    MissingGlyph,        // a label's text holds a character its font cannot draw
    BadText,             // a label's text that is not valid UTF-8
    RefusedValue,        // a width, line height or scale a label or widget will not take
    BadLayout,           // a layout file, or a part of it, that does not read
};

struct Diagnostic {
    DiagnosticKind kind;
    std::string subject;     // the file, frame or widget it is about
    std::string message;     // the log line, word for word
    char32_t codePoint = 0;  // MissingGlyph: the first character without a glyph
};

// Logs the message as one line and hands the record to the innermost capture (if any).
void report(Diagnostic diagnostic);
// The same with a printf-style message, for the kinds that need no more than a subject.
void diagnose(DiagnosticKind kind, const std::string& subject, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// A printf-style message of any length, for a record filled in by hand.
std::string diagnosticMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// While a capture is alive it keeps every diagnostic reported, from any thread. Captures nest;
// the innermost one sees them. Created and read on the main thread. It does not touch the log:
// a LogCapture beside it decides whether the lines reach stderr.
class DiagnosticsCapture {
public:
    DiagnosticsCapture();
    ~DiagnosticsCapture();
    DiagnosticsCapture(const DiagnosticsCapture&) = delete;
    DiagnosticsCapture& operator=(const DiagnosticsCapture&) = delete;

    const std::vector<Diagnostic>& diagnostics() const { return diagnostics_; }

private:
    friend void report(Diagnostic diagnostic);
    std::vector<Diagnostic> diagnostics_;
    DiagnosticsCapture* outer_;
};

}  // namespace eng
