// The credits step: the credit texts and every licence text reach the pack byte for byte, a
// tree without credits has no such step, and a pack without licence texts fails the bake.
#include "engine/base/Log.h"
#include "tests/tools/bake/BakeTestFiles.h"
#include "tools/bake/lib/Baker.h"
#include "tools/bake/lib/CreditsStep.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;
using eng::bake::Baker;
using eng::bake::BakeReport;
using eng::bake::makeCreditsSteps;
using eng::bake::testing::readFile;
using eng::bake::testing::writeFile;

namespace {

// Four steps up from tests/tools/bake/CreditsStepTest.cpp: bake, tools, tests, then the root.
// Moving this file to another depth means changing the count.
const fs::path kRepository =
    fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path();

// Gives each test its own source and output tree. A test writes its sources first, then calls
// bake(), then looks at the output tree, the report or said().
class CreditsStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep tests that run at the same time out of each
        // other's trees.
        root_ = fs::temp_directory_path() /
                ("aha-credits-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(root_);
        src_ = root_ / "src";
        out_ = root_ / "out";
        fs::create_directories(src_);
    }
    void TearDown() override { fs::remove_all(root_); }

    BakeReport bake() {
        Baker baker({src_, out_});
        // The steps are made from the tree as it stands at this call, so sources must be written
        // before bake().
        baker.addSteps(makeCreditsSteps(src_));
        // Has to exist before run() for the step's messages to be caught, and is read before it
        // goes out of scope.
        eng::LogCapture quiet;
        BakeReport report = baker.run();
        // Replaces the lines of an earlier bake, so said() answers for the latest one only.
        lines_ = quiet.lines();
        return report;
    }
    bool said(const std::string& fragment) const {
        for (const auto& line : lines_) {
            if (line.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    fs::path root_, src_, out_;
    std::vector<std::string> lines_;
};

TEST_F(CreditsStepTest, TheCreditsAndEveryLicenceTextGoIntoThePack) {
    writeFile(src_ / "credits/credits.txt", "The game: licenses/MIT.txt\n");
    writeFile(src_ / "stages/CREDITS.md", "# Photographs\nStage 1: licenses/GPL-2.txt\n");
    writeFile(src_ / "licenses/MIT.txt", "MIT License\n\nCopyright (c) 2027\n");
    writeFile(src_ / "licenses/GPL-2.txt", std::string("GPL text\xc2\xa9\n", 11));

    const BakeReport report = bake();
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(report.baked, std::vector<std::string>{"credits"});
    // The first text ends in one line break and the result shows two, so a blank line parts the
    // credits from the photo credits.
    EXPECT_EQ(readFile(out_ / "credits.txt"),
              "The game: licenses/MIT.txt\n\n# Photographs\nStage 1: licenses/GPL-2.txt\n");
    EXPECT_EQ(readFile(out_ / "licenses/MIT.txt"), readFile(src_ / "licenses/MIT.txt"));
    EXPECT_EQ(readFile(out_ / "licenses/GPL-2.txt"), readFile(src_ / "licenses/GPL-2.txt"));

    // A changed licence text is a changed input.
    writeFile(src_ / "licenses/MIT.txt", "MIT License, mended\n");
    EXPECT_EQ(bake().baked, std::vector<std::string>{"credits"});
    EXPECT_EQ(readFile(out_ / "licenses/MIT.txt"), "MIT License, mended\n");
    // Nothing was written since the bake above, so this third run must find the step up to date.
    EXPECT_EQ(bake().upToDate, std::vector<std::string>{"credits"});
}

TEST_F(CreditsStepTest, WithoutPhotoCreditsTheCreditsAreTheTextAlone) {
    // No line break at the end, so one added by the step would show.
    writeFile(src_ / "credits/credits.txt", "No photographs here");
    writeFile(src_ / "licenses/MIT.txt", "MIT\n");
    ASSERT_TRUE(bake().ok());
    EXPECT_EQ(readFile(out_ / "credits.txt"), "No photographs here");
}

TEST_F(CreditsStepTest, APackWithoutLicenceTextsFailsTheBake) {
    writeFile(src_ / "credits/credits.txt", "The game\n");
    const BakeReport report = bake();
    EXPECT_EQ(report.failed, std::vector<std::string>{"credits"});
    EXPECT_TRUE(said("credits: error: licenses/: no licence texts"))
        << testing::PrintToString(lines_);
    // The failure does not hold back the credits text.
    EXPECT_EQ(readFile(out_ / "credits.txt"), "The game\n") << "what could be read is written";
}

TEST_F(CreditsStepTest, ASourceTreeWithoutCreditsHasNoCreditsStep) {
    writeFile(src_ / "licenses/MIT.txt", "MIT\n");
    EXPECT_TRUE(makeCreditsSteps(src_).empty());
}

// The licence at the top of the repository is the one every pack ships for the game's code.
TEST(CreditsSources, TheGamesLicenceInThePackIsTheRepositorysLicence) {
    const std::string licence = readFile(kRepository / "LICENSE");
    // Without this, two empty texts would compare equal below and pass.
    ASSERT_NE(licence.find("MIT License"), std::string::npos) << kRepository;
    EXPECT_EQ(readFile(kRepository / "assets/licenses/MIT.txt"), licence);
}

}  // namespace
