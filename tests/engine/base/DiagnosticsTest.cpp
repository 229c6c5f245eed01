// The diagnostics sink: every record is still its log line word for word, captures nest like
// log captures, and the file readers report what is wrong with its kind and the file's name.
#include "engine/base/Diagnostics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace eng {
namespace {

// Built from the path the compiler recorded for this source, so the fixtures are read from the
// source tree at run time. If that path is relative, it resolves against the working directory.
const std::string kFixtures = std::filesystem::path(__FILE__).parent_path() / "fixtures";

TEST(Diagnostics, RecordIsItsLogLine) {
    LogCapture log;
    DiagnosticsCapture capture;
    const std::string longName(2000, 'x');  // past any buffer a line might be built in
    diagnose(DiagnosticKind::BadFont, "menu.fnt", "%s:%d: bad line", "menu.fnt", 3);
    // The finished line is 6 + 2000 + 11 = 2017 characters, and the check on the second record
    // would catch any truncation.
    diagnose(DiagnosticKind::MissingFile, longName, "file: %s: not found", longName.c_str());
    // Hands over a finished record without formatting. It is the one record here with a code
    // point; those from diagnose keep 0.
    report({DiagnosticKind::MissingGlyph, "menu.fnt", "no glyph", U'Z'});

    ASSERT_EQ(capture.diagnostics().size(), 3u);
    ASSERT_EQ(log.lines().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(capture.diagnostics()[i].message, log.lines()[i]);
    }
    const Diagnostic& font = capture.diagnostics()[0];
    EXPECT_EQ(font.kind, DiagnosticKind::BadFont);
    EXPECT_EQ(font.subject, "menu.fnt");
    EXPECT_EQ(font.message, "menu.fnt:3: bad line");
    EXPECT_EQ(font.codePoint, 0u);
    EXPECT_EQ(capture.diagnostics()[1].message, "file: " + longName + ": not found");
    EXPECT_EQ(capture.diagnostics()[2].codePoint, U'Z');
}

TEST(Diagnostics, InnermostCaptureTakesThem) {
    LogCapture quiet;
    DiagnosticsCapture outer;
    diagnose(DiagnosticKind::BadLayout, "a.json", "first");
    {
        // While this scope lasts, inner takes the records. Its end must put outer back in charge,
        // or "third" would be lost.
        DiagnosticsCapture inner;
        diagnose(DiagnosticKind::BadLayout, "b.json", "second");
        ASSERT_EQ(inner.diagnostics().size(), 1u);
        EXPECT_EQ(inner.diagnostics()[0].subject, "b.json");
    }
    diagnose(DiagnosticKind::BadLayout, "c.json", "third");
    // Two, not three: "second" stayed with inner and was not passed outward when that scope
    // closed.
    ASSERT_EQ(outer.diagnostics().size(), 2u);
    EXPECT_EQ(outer.diagnostics()[0].message, "first");
    EXPECT_EQ(outer.diagnostics()[1].message, "third");
    EXPECT_EQ(quiet.lines().size(), 3u);  // the log saw all three whatever took the records
}

TEST(Diagnostics, WorkerThreadReportsReachTheCapture) {
    LogCapture quiet;
    DiagnosticsCapture capture;
    std::thread worker([] {
        for (int i = 0; i < 100; ++i) {
            diagnose(DiagnosticKind::BadImage, "a.png", "image: a.png: fault %d", i);
        }
    });
    for (int i = 0; i < 100; ++i) {
        diagnose(DiagnosticKind::BadImage, "b.png", "image: b.png: fault %d", i);
    }
    // Join before counting, so that the worker's 100 records are all in and nothing still writes
    // to the capture while it is read.
    worker.join();
    // Only the total is checked, 100 from each thread, because the two may interleave in any
    // order.
    EXPECT_EQ(capture.diagnostics().size(), 200u);
}

TEST(Diagnostics, FileReadersReportKindAndFile) {
    FileUtils::destroyInstance();
    FileUtils::getInstance()->setSearchPaths({kFixtures});
    const struct {
        const char* name;
        DiagnosticKind kind;
        // A plain function pointer is enough because the lambdas capture nothing; what the readers
        // return is ignored.
        void (*read)(const std::string& name);
    } cases[] = {
        {"nope.plist", DiagnosticKind::MissingFile,
         [](const std::string& n) { FileUtils::getInstance()->getValueMapFromFile(n); }},
        {"nope.txt", DiagnosticKind::MissingFile,
         [](const std::string& n) { FileUtils::getInstance()->getStringFromFile(n); }},
        {"malformed.plist", DiagnosticKind::BadPlist,
         [](const std::string& n) { FileUtils::getInstance()->getValueMapFromFile(n); }},
        {"root_array.plist", DiagnosticKind::BadPlist,
         [](const std::string& n) { FileUtils::getInstance()->getValueMapFromFile(n); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh captures for each case, so the counts below start from zero.
        LogCapture log;
        DiagnosticsCapture capture;
        c.read(c.name);
        // Exactly one record: nope.plist gives MissingFile and no BadPlist after it.
        ASSERT_EQ(capture.diagnostics().size(), 1u);
        EXPECT_EQ(capture.diagnostics()[0].kind, c.kind);
        // The subject is the name as the caller passed it, not the path resolved under the
        // fixtures folder.
        EXPECT_EQ(capture.diagnostics()[0].subject, c.name);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(capture.diagnostics()[0].message, log.lines()[0]);
    }
    FileUtils::destroyInstance();
}

}  // namespace
}  // namespace eng
