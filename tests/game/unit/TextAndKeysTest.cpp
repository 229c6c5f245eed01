// The pieces every scene leans on: label line heights, the store's key schema, the label font
// rule and the progression predicates.
#include <gtest/gtest.h>

#include <fstream>

#include "GameFixture.h"
#include "engine/base/FileUtils.h"
#include "game/state/StoreKeys.h"
#include "game/story/FontLabel.h"

namespace {

// Table-driven checks of plain functions, with a fixture only where files are involved. Line
// heights and store keys are compared row by row with fixed expectations, so they need no scene or
// store. The font tests put real files in the writable folder and ask for the font again after
// each one, so their order of steps is part of the check.
TEST(FontLabelTest, LineHeightsRoundInSinglePrecision) {
    struct Case {
        float size;
        int scenario;
        int other;
    };
    // Sizes 18, 26 and 36 fall just below 35 with the 1.4 factor.
    const Case cases[] = {{24, 35, 32}, {22, 35, 32}, {18, 34, 32}, {26, 34, 32},
                          {36, 34, 32}, {17, 34, 32}, {20, 35, 32}, {25, 35, 32}};
    for (const auto& c : cases) {
        EXPECT_EQ(FontLabel::scenarioLineHeight(c.size), c.scenario) << "size " << c.size;
        EXPECT_EQ(FontLabel::lineHeight(c.size), c.other) << "size " << c.size;
    }
}

TEST(StoreKeysTest, TheSchemaKnowsEveryKeyAndItsDefault) {
    struct Case {
        const char* key;
        bool known;
        bool isBool;
        int absent;
    };
    // The numbered families are probed at both edges: lines run 0 to 4 and stages 1 to 25, so 5
    // and 26 are unknown. A padded number such as 01 is refused. A bare number is a key too, but 0
    // is not.
    const Case cases[] = {
        {"launching_count", true, false, 0},
        {"last_play_stage", true, false, 1},
        {"point", true, false, 0},
        {"play_bgm_id", true, false, 0},
        {"show_ending", true, true, 0},
        {"tutorial_keystore_end", true, true, 0},
        {"sound_on", true, true, 1},
        {"stage_release_line0", true, true, 0},
        {"stage_release_line4", true, true, 0},
        {"stage_release_line5", false, false, 0},
        {"stage_clear1", true, true, 0},
        {"stage_clear25", true, true, 0},
        {"stage_clear26", false, false, 0},
        {"stage_clear01", false, false, 0},
        {"sns_shared7", true, true, 0},
        {"20", true, false, 0},
        {"0", false, false, 0},
        {"coins", false, false, 0},
        {"", false, false, 0},
    };
    for (const auto& c : cases) {
        auto info = StoreKeys::schemaOf(c.key);
        // A mismatch here ends the whole test, so later rows and the builders below are not
        // reached.
        ASSERT_EQ(info.has_value(), c.known) << c.key;
        if (info) {
            EXPECT_EQ(info->isBool, c.isBool) << c.key;
            EXPECT_EQ(info->absent, c.absent) << c.key;
        }
    }
    // The builders append the number without padding, which is the only spelling the schema
    // accepts; an effect handle's key is the number alone.
    EXPECT_EQ(StoreKeys::stageClear(7), "stage_clear7");
    EXPECT_EQ(StoreKeys::stageReleaseLine(0), "stage_release_line0");
    EXPECT_EQ(StoreKeys::snsShared(25), "sns_shared25");
    EXPECT_EQ(StoreKeys::effectHandle(31), "31");
}

class FontRuleTest : public GameFixture {
protected:
    void put(const std::string& name) {
        // The stream is a temporary, so the file is closed before the next statement looks for it.
        std::ofstream(eng::FileUtils::getInstance()->getWritablePath() + name) << "x";
    }
};

TEST_F(FontRuleTest, ADownloadedFontNeedsBothItsFiles) {
    const std::string packed = "fonts/a-otf_kyoukasho_ica_pro_m.fnt";
    EXPECT_EQ(FontLabel::fontFor(packed), packed);
    put("newest_font.fnt");
    // The .fnt alone changes nothing; the packed font stays until the picture is there as well.
    EXPECT_EQ(FontLabel::fontFor(packed), packed);
    put("newest_font.png");
    EXPECT_EQ(FontLabel::fontFor(packed),
              eng::FileUtils::getInstance()->getWritablePath() + "newest_font.fnt");
}

TEST_F(FontRuleTest, LabelsAreScaledFromTheFontSize) {
    auto label = FontLabel::create("abc", "fonts/none.fnt", 22);
    // 22 / 25 = 0.88, the same on both axes.
    EXPECT_FLOAT_EQ(label->getScaleX(), 0.88f);
    EXPECT_FLOAT_EQ(label->getScaleY(), 0.88f);
}

}  // namespace
