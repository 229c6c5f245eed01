// The ad configuration client: the request it sends (escaped query, header, credentials kept
// out of the URL and the log), what each reply leads to (result code, what is stored, what the
// lookups say) and that the caller hears back exactly once.
#include "game/ads/Orvex.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/RecordingHostBridge.h"
#include "engine/platform/ScriptedHttpClient.h"
#include "game/platform/BuildSettings.h"

namespace {

using eng::HttpResponse;
using eng::Value;
using eng::ValueVector;

// The fixture registers its fake host methods under this class name and the signature
// `()Ljava/lang/String;`, a Java method without arguments that returns a String.
const std::string kOrvexClass = "org/ahaphoto/app/OrvexConfig";
// The request test searches the URL and each log line for this text, so it has to stay a string
// that turns up in neither by chance.
const std::string kPassword = "Pw7sEcr3";

// Stands for an exchange that worked at the HTTP level. Whatever result follows is then decided by
// the body alone, so a 401 or 404 written into the body is a different case from an HTTP 404.
HttpResponse reply(const std::string& body) {
    HttpResponse response;
    response.succeeded = true;
    response.statusCode = 200;
    response.body = body;
    return response;
}

// The client is reached through static calls and keeps its state between them, so the fixture
// resets it on both sides of each test and swaps the shared host bridge and HTTP client for
// scripted ones. Nothing leaves the process: requests end in the handler a test installs, and
// callbacks wait in `queue` until the test drains it.
class OrvexTest : public ::testing::Test {
protected:
    void SetUp() override {
        Orvex::reset();
        BuildSettings::get().reset();
        // The trailing slash matters: the URL the request test expects has a single slash between
        // the host and the path.
        BuildSettings::get().set("orvex.base_url", "https://orvex.test/");
        BuildSettings::get().set("orvex.password", kPassword);
        eng::HostBridge::setShared(&bridge);
        eng::HttpClient::setShared(&http);
        hostAnswers("1.2.0", "0f3e-42");
    }
    // The shared pointers refer to members of this fixture, so they are cleared here, before those
    // members are destroyed.
    void TearDown() override {
        eng::HttpClient::setShared(nullptr);
        eng::HostBridge::setShared(nullptr);
        BuildSettings::get().reset();
        Orvex::reset();
    }

    // Both lambdas capture their string by value, because the bridge calls them long after the
    // arguments of this function are gone. Calling it again within a test replaces the answers
    // SetUp gave.
    void hostAnswers(const std::string& versionNo, const std::string& uniqueId) {
        bridge.setMethod(kOrvexClass, "getVersionNo", "()Ljava/lang/String;",
                         [versionNo](const ValueVector&) { return Value(versionNo); });
        bridge.setMethod(kOrvexClass, "getUniqueId", "()Ljava/lang/String;",
                         [uniqueId](const ValueVector&) { return Value(uniqueId); });
    }

    // Runs one request against `answer` and hands back every result the callback received.
    std::vector<int> load(const HttpResponse& answer) {
        // The order is fixed: the handler must be in place before the request goes out, waitIdle
        // lets the worker finish, and only then does drain run what the worker posted for the main
        // thread. Returning a vector instead of one int lets a test tell a missing callback
        // (empty) and a repeated one (two entries) from the single result it expects.
        http.setHandler([answer](const eng::HttpRequest&) { return answer; });
        std::vector<int> results;
        Orvex::loadOrvex([&results](int result) { results.push_back(result); });
        http.waitIdle();
        queue.drain();
        queue.drain();  // nothing may come late
        return results;
    }

    eng::LogCapture quiet;  // the tests that read the log open their own capture
    // Declared ahead of the bridge and the HTTP client because both are built on it. Members are
    // destroyed in reverse order, so the queue also outlives them.
    eng::MainThreadQueue queue;
    eng::RecordingHostBridge bridge{queue};
    eng::ScriptedHttpClient http{queue};
};

// What the lookups give afterwards: the entries of ad types "3" and "5" as (network,
// frequency), and the release status.
struct Stored {
    std::vector<std::pair<int, int>> interstitial;
    std::vector<std::pair<int, int>> movie;
    // A default Stored therefore describes the state after a reset: no entries and an absent
    // release status.
    int releaseStatus = Orvex::kAbsent;
};

// Compares through the public lookups only. The count is checked first, then each entry, then the
// indexes just outside the range, so an extra entry shows up as well as a missing one. With two
// expected entries the indexes 0 and 1 must match, while 2 and -1 must give kAbsent.
void expectStored(const Stored& expected) {
    struct Type {
        const char* key;
        // A reference into `expected`, which outlives the loop, so the vectors are not copied.
        const std::vector<std::pair<int, int>>& entries;
    };
    for (const Type& type : {Type{"3", expected.interstitial}, Type{"5", expected.movie}}) {
        SCOPED_TRACE(std::string("ad type ") + type.key);
        const int count = static_cast<int>(type.entries.size());
        EXPECT_EQ(Orvex::getAdTypeCount(type.key), count);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(Orvex::getAdNetwork(type.key, i), type.entries[i].first) << i;
            EXPECT_EQ(Orvex::getFrequency(type.key, i), type.entries[i].second) << i;
        }
        // Past the end, and before the start, is absent.
        EXPECT_EQ(Orvex::getAdNetwork(type.key, count), Orvex::kAbsent);
        EXPECT_EQ(Orvex::getFrequency(type.key, count), Orvex::kAbsent);
        EXPECT_EQ(Orvex::getAdNetwork(type.key, -1), Orvex::kAbsent);
    }
    EXPECT_EQ(Orvex::getReleaseStatus(), expected.releaseStatus);
}

// The ids and numbers are JSON strings here, the form the client converts to int. The status is
// left open as %s so that one body can serve nearly every status and differences in the outcome
// come from the status alone.
const char* const kTwoEntries =
    R"({"status": %s, "3": [{"ad_network_id": "5", "frequency": "30"},
                            {"ad_network_id": "1", "frequency": "100"}],
        "5": [{"ad_network_id": "2", "frequency": "40"}], "release_status": "1"})";

// Plain text replacement, not printf: `status` is pasted in as raw JSON, so 200 gives a number,
// "\"201\"" a string and null a null. The format must contain %s, since replace throws
// std::out_of_range when find comes back with npos.
std::string withStatus(const char* format, const std::string& status) {
    std::string text = format;
    text.replace(text.find("%s"), 2, status);
    return text;
}

// A table of replies, each run from a clean state. Statuses 200, 201 and 403 store the entries;
// the other statuses are reported but store nothing. A failed exchange gives 601, and a body that
// is no JSON object with a usable status gives 600.
TEST_F(OrvexTest, EachReplyEndsInItsResultAndStoresWhatItMay) {
    const Stored twoEntries{{{5, 30}, {1, 100}}, {{2, 40}}, 1};
    const Stored nothing{};
    // `succeeded` is not set on this response or the next. For `notFound` that outweighs a body
    // that would parse well and carry status 200: the result must be 601 with nothing stored.
    HttpResponse offline;
    offline.error = "timed out";
    HttpResponse notFound;  // how the client reports a 404 answer, body and all
    notFound.statusCode = 404;
    notFound.body = withStatus(kTwoEntries, "200");

    struct Case {
        const char* what;
        HttpResponse answer;
        int result;
        Stored stored;
        const char* line;  // a line the reply must have logged
    };
    // Two rows carry positions. The cut body `{"status": 200, "3": [` is 22 bytes, so the parser
    // reports column 23, just past its end. The two-entry body with status 200 is 218 bytes, so
    // the NUL appended to it is byte 219; changing the spacing of kTwoEntries moves that number.
    // The conversion rows show that leading decimal text counts ("  5th" is 5, "-20%" is -20),
    // while "abc", a JSON number or a missing field gives 0. A null ends the list, but an entry of
    // another kind still takes a place as (0, 0).
    const Case cases[] = {
        {"no network", offline, 601, nothing, "Orvex load failure"},
        {"404 answer", notFound, 601, nothing, "Orvex load failure"},
        {"200", reply(withStatus(kTwoEntries, "200")), 200, twoEntries,
         "Orvex:新規バージョンを追加しました"},
        {"201", reply(withStatus(kTwoEntries, "201")), 201, twoEntries, "Orvex:parse json\n{"},
        {"403 still stores", reply(withStatus(kTwoEntries, "403")), 403, twoEntries,
         "Orvex:広告設定がありません"},
        {"401", reply(withStatus(kTwoEntries, "401")), 401, nothing,
         "Orvex:アプリが登録されていません"},
        {"402", reply(withStatus(kTwoEntries, "402")), 402, nothing,
         "Orvex:パラメーターが足りません"},
        {"404 status", reply(withStatus(kTwoEntries, "404")), 404, nothing,
         "Orvex:新規バージョンの保存に失敗しました"},
        {"405", reply(withStatus(kTwoEntries, "405")), 405, nothing,
         "Orvex:バージョンの保存に失敗しました"},
        {"unknown status", reply(withStatus(kTwoEntries, "503")), 503, nothing,
         "Orvex:json data:{"},
        {"string status", reply(withStatus(kTwoEntries, "\"201\"")), 0, nothing,
         "Orvex:json data:{"},
        {"fractional status", reply(withStatus(kTwoEntries, "200.9")), 200, twoEntries,
         "Orvex:新規バージョンを追加しました"},
        {"broken body", reply(R"({"status": 200, "3": [)"), 600, nothing,
         "Orvex:jsonのパースor取得に失敗しました"},
        {"broken body says why", reply(R"({"status": 200, "3": [)"), 600, nothing,
         "Orvex:the reply is not JSON: [json.exception.parse_error.101] parse error at line 1, "
         "column 23: syntax error while parsing value - unexpected end of input"},
        // Refused like any other trailing garbage, not cut short at the NUL.
        {"a NUL and garbage after the reply",
         reply(withStatus(kTwoEntries, "200") + std::string(1, '\0') + "garbage"), 600, nothing,
         "Orvex:the reply is not JSON: parse error at byte 219: a NUL byte"},
        {"empty body", reply(""), 600, nothing, "Orvex:jsonのパースor取得に失敗しました"},
        {"no status", reply(R"({"3": [{"ad_network_id": "1", "frequency": "50"}]})"), 600, nothing,
         "Orvex:jsonのパースor取得に失敗しました"},
        {"null status", reply(withStatus(kTwoEntries, "null")), 600, nothing,
         "Orvex:jsonのパースor取得に失敗しました"},
        {"not an object", reply(R"([{"status": 200}])"), 600, nothing,
         "Orvex:jsonのパースor取得に失敗しました"},
        {"frequency abc", reply(R"({"status": 200, "3": [{"ad_network_id": "1",
                                                           "frequency": "abc"}]})"),
         200, Stored{{{1, 0}}, {}, Orvex::kAbsent}, "Orvex:新規バージョンを追加しました"},
        {"numbers, not strings",
         reply(R"({"status": 200, "3": [{"ad_network_id": 5, "frequency": 30}],
                   "release_status": 1})"),
         200, Stored{{{0, 0}}, {}, 0}, "Orvex:新規バージョンを追加しました"},
        {"decimal prefixes",
         reply(R"({"status": 200, "3": [{"ad_network_id": "  5th", "frequency": "-20%"}],
                   "release_status": "+1 = off"})"),
         200, Stored{{{5, -20}}, {}, 1}, "Orvex:新規バージョンを追加しました"},
        {"entries end at a null",
         reply(R"({"status": 200, "3": [{"ad_network_id": "1", "frequency": "10"}, null,
                                        {"ad_network_id": "5", "frequency": "20"}]})"),
         200, Stored{{{1, 10}}, {}, Orvex::kAbsent}, "Orvex:新規バージョンを追加しました"},
        {"entries of other kinds",
         reply(R"({"status": 200, "3": ["5", 7, {"frequency": "9"}], "5": "all"})"), 200,
         Stored{{{0, 0}, {0, 0}, {0, 9}}, {}, Orvex::kAbsent},
         "Orvex:新規バージョンを追加しました"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, entries from the previous row would remain and the rows that expect
        // nothing stored would fail.
        Orvex::reset();
        // Opened anew for each row, so the counts below concern this reply only.
        eng::LogCapture log;
        EXPECT_EQ(load(c.answer), std::vector<int>{c.result});
        expectStored(c.stored);
        EXPECT_TRUE(log.contains(c.line));
        // Every reply but a failed exchange ends with the success line, after the result.
        EXPECT_EQ(log.count("Orvex load success"), c.result == 601 ? 0u : 1u);
        // With a 601 the success line is missing altogether, so there is no last line to compare.
        if (c.result != 601) {
            EXPECT_EQ(log.lines().back(), "Orvex load success");
        }
    }
}

TEST_F(OrvexTest, SomeStatusesLogTheReplyAgain) {
    // 201 writes the parsed value out once more; an unknown status (here a string) the raw body.
    const std::string created = withStatus(kTwoEntries, "201");
    eng::LogCapture log;
    EXPECT_EQ(load(reply(created)), std::vector<int>{201});
    // The reply starts with "status", yet this text starts with "3": it is the parsed value
    // written out again, compact and with its keys in order. That sets it apart from the raw body,
    // which keeps the server's spacing.
    EXPECT_EQ(log.count("Orvex:parse json\n{\"3\":[{\"ad_network_id\":\"5\""), 2u);

    log.clear();
    const std::string body = withStatus(kTwoEntries, "\"201\"");
    EXPECT_EQ(load(reply(body)), std::vector<int>{0});
    // The raw body is logged twice under headings that differ only in the character after "data",
    // a colon or a line break. Both are checked with the whole body, so neither may be shortened
    // at this size.
    EXPECT_TRUE(log.contains("Orvex:json data:" + body));
    EXPECT_TRUE(log.contains("Orvex:json data\n" + body));
    EXPECT_EQ(log.count("Orvex:parse json\n"), 1u);
}

TEST_F(OrvexTest, NothingIsConfiguredBeforeAReply) {
    expectStored({});
    // "release_status" is a real key of the reply but not a list of entries, so asking for it as
    // an ad type must count 0 instead of failing.
    EXPECT_EQ(Orvex::getAdTypeCount("release_status"), 0);
    EXPECT_EQ(Orvex::getAdNetwork("release_status", 0), Orvex::kAbsent);
    EXPECT_TRUE(Orvex::getAdSetting().empty());
    EXPECT_EQ(Orvex::getInstance(), Orvex::getInstance());
}

// Three replies run without a reset in between, so each builds on what the last one left. The
// second carries neither "3" nor a release status, and both keep their values from the first.
TEST_F(OrvexTest, AReplyReplacesOnlyTheTypesItCarries) {
    ASSERT_EQ(load(reply(withStatus(kTwoEntries, "200"))), std::vector<int>{200});
    ASSERT_EQ(load(reply(R"({"status": 200, "5": [{"ad_network_id": "1", "frequency": "70"}]})")),
              std::vector<int>{200});
    expectStored({{{5, 30}, {1, 100}}, {{1, 70}}, 1});

    // An empty list is not the same as a missing key: it clears type "3", while "5" keeps the
    // entry (1, 70) from the second reply.
    ASSERT_EQ(load(reply(R"({"status": 200, "3": []})")), std::vector<int>{200});
    expectStored({{}, {{1, 70}}, 1});
}

TEST_F(OrvexTest, TheRequestKeepsItsShapeAndItsSecrets) {
    // The id holds characters that would break a query if sent as they are. Space becomes %20, &
    // %26, = %3D, / %2F and ? %3F, while é is escaped byte by byte in UTF-8, giving %C3%A9.
    hostAnswers("1.0 beta", "a b&c=d/é?");
    eng::LogCapture log;
    load(reply(withStatus(kTwoEntries, "200")));

    const auto requests = http.requests();
    ASSERT_EQ(requests.size(), 1u);
    const eng::HttpRequest& request = requests[0];
    const std::string url =
        "https://orvex.test/orvex/Applications/getInfo?unique_id=a%20b%26c%3Dd%2F%C3%A9%3F"
        "&platform_id=2&version_no=1.0%20beta";
    EXPECT_EQ(request.url, url);
    EXPECT_EQ(request.headers, (std::vector<std::pair<std::string, std::string>>{
                                   {"Content-Type", "application/json; charset=utf-8"}}));
    // The credentials travel in fields of their own. An @ in the URL would point to the
    // user:password@host form, which is why its absence is checked further down along with that of
    // the password.
    EXPECT_EQ(request.username, "orvex");
    EXPECT_EQ(request.password, kPassword);
    EXPECT_EQ(request.connectTimeoutMs, Orvex::kConnectTimeoutMs);
    EXPECT_EQ(request.timeoutMs, Orvex::kTimeoutMs);
    EXPECT_EQ(request.maxResponseBytes, Orvex::kMaxReplyBytes);
    EXPECT_EQ(request.url.find('@'), std::string::npos);
    EXPECT_EQ(request.url.find(kPassword), std::string::npos);

    // The version is logged as the host gave it, with its space, while the URL is logged in its
    // escaped form.
    EXPECT_TRUE(log.contains("Orvex:VersionNo:1.0 beta"));
    EXPECT_TRUE(log.contains("Orvex.requestURL:" + url));
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
    }
}

TEST_F(OrvexTest, WithoutHostValuesTheQueryIsEmptyButWhole) {
    // A null handler takes away the answer SetUp installed. The getters must then give empty
    // strings, and the query keeps all three parameter names with nothing after two of them.
    bridge.setMethod(kOrvexClass, "getVersionNo", "()Ljava/lang/String;", nullptr);
    bridge.setMethod(kOrvexClass, "getUniqueId", "()Ljava/lang/String;", nullptr);
    EXPECT_EQ(Orvex::getVersionNo(), "");
    EXPECT_EQ(Orvex::getUniqueId(), "");
    load(reply(R"({"status": 200})"));
    ASSERT_EQ(http.requests().size(), 1u);
    EXPECT_EQ(http.requests()[0].url,
              "https://orvex.test/orvex/Applications/getInfo?unique_id=&platform_id=2&version_no=");
}

TEST_F(OrvexTest, AnEmptyCallbackIsAllowed) {
    // Written out without `load`, which always passes a callback of its own.
    http.setHandler([](const eng::HttpRequest&) { return reply(withStatus(kTwoEntries, "200")); });
    Orvex::loadOrvex(nullptr);
    http.waitIdle();
    // Opened after the worker has finished, so a success line found here can only have been
    // written during drain, on the main thread.
    eng::LogCapture log;
    queue.drain();
    EXPECT_EQ(Orvex::getAdTypeCount("3"), 2);
    EXPECT_TRUE(log.contains("Orvex load success"));
}

// Looks at the results after each of the three steps, which `load` would run together. The
// callback has to be posted to the queue; calling it from the request or the worker would fail one
// of the first two checks.
TEST_F(OrvexTest, TheResultArrivesOnTheMainThreadAfterSending) {
    http.setHandler([](const eng::HttpRequest&) { return reply(R"({"status": 401})"); });
    std::vector<int> results;
    Orvex::loadOrvex([&results](int result) { results.push_back(result); });
    EXPECT_TRUE(results.empty()) << "never from inside loadOrvex";
    http.waitIdle();
    EXPECT_TRUE(results.empty()) << "never on the worker";
    queue.drain();
    EXPECT_EQ(results, std::vector<int>{401});
}

TEST_F(OrvexTest, TheLogShowsOnlyTheStartOfAHugeOrHostileReply) {
    // Bigger than the request lets through, handed in directly: the handler must not trust the
    // client's limit either.
    std::string body = R"({"status": 999, "junk": ")" + std::string(300 * 1024, 'x') + "\"}";
    // Offset 20 lies inside the key "junk", near the front, where the logged start of the body
    // would carry the carriage return and the terminal escape sequence into the log if they were
    // not replaced or dropped.
    body.insert(20, "\r\x1b[2J");
    eng::LogCapture log;
    std::vector<int> results;
    // Called directly, without the HTTP client or the queue, so the callback has already run when
    // the call returns.
    Orvex::handleResponse(reply(body), [&results](int r) { results.push_back(r); });
    EXPECT_EQ(results, std::vector<int>{600}) << "past the reader's limit";
    for (const auto& line : log.lines()) {
        // The extra 100 bytes leave room for the heading of the line and for the closing note with
        // the full size.
        EXPECT_LT(line.size(), Orvex::kMaxLoggedBytes + 100) << line.substr(0, 80);
        EXPECT_EQ(line.find('\x1b'), std::string::npos);
        EXPECT_EQ(line.find('\r'), std::string::npos);
    }
    EXPECT_TRUE(log.contains("bytes in all)"));

    // Within the reader's limit the status still counts, and the raw body line is cut too.
    log.clear();
    results.clear();
    // 20 KB is small enough to be parsed, so the status 999 comes back as the result where the
    // larger body gave 600.
    body = R"({"status": 999, "junk": ")" + std::string(20 * 1024, 'x') + "\"}";
    Orvex::handleResponse(reply(body), [&results](int r) { results.push_back(r); });
    EXPECT_EQ(results, std::vector<int>{999});
    for (const auto& line : log.lines()) {
        EXPECT_LT(line.size(), Orvex::kMaxLoggedBytes + 100);
    }

    // A cut never splits a character in two.
    log.clear();
    body = R"({"status": 999, "junk": "x)";  // 26 bytes before the first character
    // The character appended is three bytes long in UTF-8, so a limit counted in bytes can fall
    // inside one. Going at least 10 bytes past the limit makes sure the line is cut at all.
    while (body.size() < Orvex::kMaxLoggedBytes + 10) {
        body += "あ";
    }
    body += "\"}";
    Orvex::handleResponse(reply(body), nullptr);
    ASSERT_TRUE(log.contains("Orvex:json data\n"));
    const std::string& shown = log.lines()[0];
    // Drops the note that follows the cut, leaving the heading and the part of the body that was
    // kept.
    const std::string cut = shown.substr(0, shown.find("\n... ("));
    // 16 is the length of "Orvex:json data\n". What follows it must be an unchanged beginning of
    // the body.
    EXPECT_EQ(body.compare(0, cut.size() - 16, cut.substr(16)), 0);
    // Takes off the 16 bytes of heading and the 26 ASCII bytes before the first three-byte
    // character. A remainder of 1 or 2 would mean the last character was split.
    EXPECT_EQ((cut.size() - 16 - 26) % 3, 0u) << "whole characters only";
}

}  // namespace
