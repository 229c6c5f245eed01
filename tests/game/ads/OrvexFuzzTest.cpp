// Mutated replies through the reply handler: whatever arrives, the caller hears back once with
// 600 or the reply's status, only the statuses that store leave anything stored, and what is
// stored has the shape the lookups rely on. Seeded, so a failure replays.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/ads/Orvex.h"

namespace {

const std::vector<std::string> kCorpus = {
    R"({"status": 200, "3": [{"ad_network_id": "5", "frequency": "30"},
                             {"ad_network_id": "1", "frequency": "100"}],
        "5": [{"ad_network_id": "2", "frequency": "40"}], "release_status": "0"})",
    R"({"status": 201, "1": [], "2": [{"ad_network_id": "0", "frequency": "0"}],
        "4": [{"ad_network_id": "9", "frequency": "-1"}]})",
    R"({"status": 403, "3": [{"ad_network_id": "1", "frequency": "abc"}], "release_status": "1"})",
    R"({"status": 401})",
    R"({"status": "201", "3": [{"ad_network_id": 5, "frequency": 30}]})",
    R"({"status":200,"3":[{"ad_network_id":"1","frequency":"50"},null,{"ad_network_id":"5"}]})",
};

// Bytes that make the parser take other paths than random ones would.
const std::string kJsonBytes = "{}[]\",:0123456789-+.eE \\ntfu\xe3\x81\x82";

std::string mutate(std::string text, std::mt19937& random) {
    auto pick = [&random](size_t bound) {
        return std::uniform_int_distribution<size_t>(0, bound - 1)(random);
    };
    const size_t steps = 1 + pick(2);
    for (size_t step = 0; step < steps; ++step) {
        const size_t at = pick(text.size() + 1);
        switch (pick(6)) {
            case 0:  // flip a bit
                if (at < text.size()) {
                    text[at] = static_cast<char>(text[at] ^ (1 << pick(8)));
                }
                break;
            case 1:  // a byte JSON cares about
                text.insert(at, 1, kJsonBytes[pick(kJsonBytes.size())]);
                break;
            case 2:  // any byte
                text.insert(at, 1, static_cast<char>(pick(256)));
                break;
            case 3:  // drop a byte
                if (at < text.size()) {
                    text.erase(at, 1);
                }
                break;
            case 4:  // cut the reply short
                text.resize(at);
                break;
            default:  // repeat a piece of it
                text.insert(at, text.substr(pick(text.size() + 1), pick(40)));
                break;
        }
    }
    return text;
}

// The shape the lookups rely on: only "1".."5" and "release_status"; each ad type a map from
// "0".."n-1" to a map of exactly the two integers.
void expectWellShaped(const eng::ValueMap& setting) {
    const std::set<std::string> keys = {"1", "2", "3", "4", "5", "release_status"};
    for (const auto& [key, value] : setting) {
        ASSERT_TRUE(keys.count(key)) << key;
        if (key == "release_status") {
            EXPECT_EQ(value.getType(), eng::Value::Type::INTEGER);
            continue;
        }
        ASSERT_EQ(value.getType(), eng::Value::Type::MAP) << key;
        const eng::ValueMap& entries = value.asValueMap();
        for (size_t i = 0; i < entries.size(); ++i) {
            const auto entry = entries.find(std::to_string(i));
            ASSERT_NE(entry, entries.end()) << key << " lacks entry " << i;
            const eng::ValueMap& fields = entry->second.asValueMap();
            ASSERT_EQ(fields.size(), 2u);
            EXPECT_EQ(fields.at("ad_network_id").getType(), eng::Value::Type::INTEGER);
            EXPECT_EQ(fields.at("frequency").getType(), eng::Value::Type::INTEGER);
        }
        EXPECT_EQ(Orvex::getAdTypeCount(key), static_cast<int>(entries.size()));
    }
}

TEST(OrvexFuzz, EveryMutatedReplyEndsInAResult) {
    std::mt19937 random(20240611);
    eng::LogCapture log;
    int parsedStatuses = 0, stored = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::string body = mutate(kCorpus[round % kCorpus.size()], random);
        SCOPED_TRACE("round " + std::to_string(round) + ": " + body);
        Orvex::reset();
        log.clear();

        eng::HttpResponse response;
        response.succeeded = true;
        response.statusCode = 200;
        response.body = body;
        std::vector<int> results;
        Orvex::handleResponse(response, [&results](int result) { results.push_back(result); });

        ASSERT_EQ(results.size(), 1u);
        ASSERT_EQ(log.count("Orvex load success"), 1u);
        const int result = results[0];
        if (result != Orvex::kParseFailed) {
            ++parsedStatuses;
        }
        if (!Orvex::getAdSetting().empty()) {
            ++stored;
        }
        if (result != 200 && result != 201 && result != 403) {
            EXPECT_TRUE(Orvex::getAdSetting().empty()) << "result " << result;
        }
        expectWellShaped(Orvex::getAdSetting());
        if (::testing::Test::HasFailure()) {
            break;  // one replayable round is enough to read
        }
    }
    Orvex::reset();
    // A mutator that only ever broke the replies would test the 600 path alone.
    EXPECT_GT(parsedStatuses, 400);
    EXPECT_GT(stored, 200);
}

}  // namespace
