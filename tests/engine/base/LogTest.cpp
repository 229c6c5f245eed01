/*
 * Checks that LogCapture collects formatted log lines whole, and that while two captures are alive
 * the inner one takes the line and the outer one resumes once the inner is gone.
 */
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <string>

TEST(Log, CaptureKeepsLinesAndNests) {
    eng::LogCapture outer;
    eng::log("first %d", 1);
    {
        eng::LogCapture inner;
        eng::log("%s", "second");
        EXPECT_EQ(inner.lines().size(), 1u);
        EXPECT_TRUE(inner.contains("second"));
    }
    eng::log("third");
    ASSERT_EQ(outer.lines().size(), 2u);
    EXPECT_EQ(outer.lines()[0], "first 1");
    EXPECT_EQ(outer.lines()[1], "third");
}

TEST(Log, LongLineIsKeptWhole) {
    eng::LogCapture capture;
    std::string big(2000, 'x');
    // The closing exclamation mark would be the first character lost if the line were cut.
    eng::log("%s!", big.c_str());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0], big + "!");
}
