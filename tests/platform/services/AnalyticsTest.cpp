/*
 * Tests the analytics service that writes events as JSON lines to analytics.jsonl in a given
 * folder. The dependency check answers on another thread, and the tests wait for it through a
 * promise; logged events can be read back from the file straight after the call. A plain file
 * named "blocked" stands where a folder is expected, to make writing fail. An optional echo
 * receives the same lines, whether or not the file can be written.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <sstream>
#include <thread>

#include "platform/services/DesktopAnalyticsService.h"
#include "ServiceTestParts.h"
#include "platform/store/Json.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

using AnalyticsTest = EngineFixture;

std::vector<Json> ReadLines(const std::filesystem::path& file) {
    std::vector<Json> lines;
    std::istringstream in(ReadFile(file));
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
}

TEST_F(AnalyticsTest, DependencyCheckCompletesOnAnotherThreadWithItsStatus) {
    struct Case {
        std::optional<std::filesystem::path> folder;
        AnalyticsStatus status;
    };
    // A plain file where the folder should be cannot hold the events.
    const auto blocked = tempDir / "blocked";
    // The unnamed stream closes at the end of the statement, so the file is on disk before a
    // service looks at it.
    std::ofstream(blocked) << "x";
    const Case cases[] = {
        {tempDir / "data", AnalyticsStatus::Available},
        {blocked, AnalyticsStatus::NotWritable},
        {std::nullopt, AnalyticsStatus::NoDataFolder},
    };
    for (const Case& c : cases) {
        DesktopAnalyticsService service(c.folder);
        std::promise<std::pair<AnalyticsStatus, bool>> done;
        const auto mainThread = std::this_thread::get_id();
        service.CheckDependencies([&](AnalyticsStatus status) {
            // What the game does there: initialise and nothing else.
            if (status == AnalyticsStatus::Available) service.Initialize();
            // Set last, after Initialize, so the main thread sees the finished state once the
            // future is ready. Its wait also keeps the captured locals alive while the callback
            // uses them.
            done.set_value({status, std::this_thread::get_id() == mainThread});
        });
        const auto [status, onMain] = done.get_future().get();
        EXPECT_EQ(status, c.status) << AnalyticsStatusName(c.status);
        EXPECT_FALSE(onMain);
        EXPECT_EQ(service.initialized(), c.status == AnalyticsStatus::Available);
    }
    EXPECT_STREQ(AnalyticsStatusName(AnalyticsStatus::NotWritable), "NotWritable");
}

TEST_F(AnalyticsTest, EachEventIsOneParsableJsonLine) {
    DesktopAnalyticsService service(tempDir);
    // A fixed clock makes the whole first line predictable: these seconds are 12:30:05 on
    // 2024-05-01 in UTC, and the 250 milliseconds appear as .250.
    clock->Set(IWallClock::TimePoint{std::chrono::seconds(1714566605) + std::chrono::milliseconds(250)});
    service.LogEvent("e_chapter1_start");  // before any dependency check: kept all the same
    service.LogEvent("level_up", {{"level", int64_t{3}}, {"ratio", 0.5}, {"name", std::string("Velmora \"V\"")}});
    // A byte that is not valid UTF-8 must not spoil the line or lose the event. Only the start of
    // the name is checked, so what replaces the byte is left open.
    service.LogEvent(std::string("e_bad_\xff_utf8"));
    service.LogEvent("");

    const auto lines = ReadLines(tempDir / "analytics.jsonl");
    // Four calls but three lines: the event with an empty name is logged as a problem and not
    // written.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].dump(), R"({"time":"2024-05-01T12:30:05.250Z","event":"e_chapter1_start","params":{}})");
    EXPECT_EQ(lines[1]["event"], "level_up");
    EXPECT_EQ(lines[1]["params"], Json::parse(R"({"level":3,"ratio":0.5,"name":"Velmora \"V\""})"));
    EXPECT_TRUE(lines[2]["event"].get<std::string>().starts_with("e_bad_"));
    EXPECT_TRUE(log->ContainsSubstring("without a name"));

    // A new run appends to what is there.
    DesktopAnalyticsService again(tempDir);
    again.LogEvent("e_more");
    // The three earlier lines plus the new one; a service that emptied the file on opening would
    // leave 1.
    EXPECT_EQ(ReadLines(tempDir / "analytics.jsonl").size(), 4u);
}

TEST_F(AnalyticsTest, AnUnwritableFolderDropsEventsAndSaysSoOnce) {
    const auto blocked = tempDir / "blocked";
    std::ofstream(blocked) << "x";
    DesktopAnalyticsService service(blocked);
    service.LogEvent("e_a");
    service.LogEvent("e_b");
    // Two events are lost, but only the first failure is logged as an error, so a long run does
    // not flood the log.
    EXPECT_EQ(log->Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log->ContainsSubstring("events are dropped"));
}

// The web build shows each event on the browser's console through the echo, also when the
// events file cannot be written.
TEST_F(AnalyticsTest, TheEchoSeesEachLineAsTheFileHoldsIt) {
    const auto blocked = tempDir / "blocked";
    std::ofstream(blocked) << "x";
    for (const auto& folder : {tempDir / "data", blocked}) {
        std::vector<std::string> echoed;
        DesktopAnalyticsService service(folder, [&](const std::string& line) { echoed.push_back(line); });
        service.LogEvent("e_chapter1_start");
        service.LogEvent("level_up", {{"level", int64_t{3}}});
        service.LogEvent("");

        // The event without a name is not echoed either, and the count is the same for the blocked
        // folder.
        ASSERT_EQ(echoed.size(), 2u) << folder;
        EXPECT_EQ(Json::parse(echoed[1])["params"]["level"], 3) << echoed[1];
        if (folder == blocked) continue;
        // Echoed lines come without their line end, which is added here to match the file byte for
        // byte.
        EXPECT_EQ(ReadFile(folder / "analytics.jsonl"), echoed[0] + "\n" + echoed[1] + "\n");
    }
}

}  // namespace
