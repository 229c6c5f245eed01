// `aha --credits`: the pack's credits, then each licence text in name order under its own
// heading; a pack without credits, or no pack, is an error with its own exit status.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "DesktopTestSupport.h"
#include "desktop/CreditsTool.h"

namespace aha::test {
namespace {

ToolResult credits(const std::string& pack) {
    std::ostringstream out, err;
    const int status = CreditsTool::run(pack, out, err);
    return {status, out.str(), err.str()};
}

TEST(CreditsToolTest, PrintsTheCreditsThenEveryLicenceInNameOrder) {
    TempDir pack;
    std::filesystem::create_directories(pack.path() / "licenses");
    std::ofstream(pack.file("credits.txt"))
        << "Code: licenses/MIT.txt\nFont: licenses/Apache-2.0.txt";
    std::ofstream(pack.file("licenses/MIT.txt")) << "MIT License\n";
    std::ofstream(pack.file("licenses/Apache-2.0.txt")) << "Apache License\n";

    const ToolResult r = credits(pack.path().string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "Code: licenses/MIT.txt\nFont: licenses/Apache-2.0.txt\n"
              "\n==== licenses/Apache-2.0.txt ====\n\nApache License\n"
              "\n==== licenses/MIT.txt ====\n\nMIT License\n");
    EXPECT_EQ(r.err, "");
}

TEST(CreditsToolTest, APackWithoutCreditsOrNoPackIsAnError) {
    TempDir pack;
    struct Case {
        std::string dir;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {pack.path().string(), 1, "has no credits.txt (make assets bakes it)"},
        {pack.file("nowhere"), 2, "aha: no asset pack at "},
    };
    for (const Case& c : cases) {
        const ToolResult r = credits(c.dir);
        EXPECT_EQ(r.status, c.status) << c.dir;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
}  // namespace aha::test
