/*
 * Drives DesktopCrashReporter and reads back the text files it writes. Faults thrown in component
 * updates, click handlers and routines reach it through the engine, where the fixture installs it,
 * while non-fatal records and the echo test call it directly. The wall clock is set to a known
 * second, so file names and the time line can be compared as literal text.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Button.h"
#include "platform/services/DesktopCrashReporter.h"
#include "ServiceTestParts.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

class CrashReporterTest : public EngineFixture {
public:
    void SetUp() override {
        EngineFixture::SetUp();
        clock->Set(IWallClock::TimePoint{std::chrono::seconds(1714566605)});  // 2024-05-01 12:30:05 UTC
        reporter = std::make_unique<DesktopCrashReporter>(tempDir);
        // The base SetUp has to run first, because clock, tempDir and engine are used here.
        ICrashReporter::Install(*engine, *reporter);
    }
    void TearDown() override {
        // Uninstall needs the engine, so it comes before the base fixture's teardown.
        ICrashReporter::Uninstall(*engine);
        EngineFixture::TearDown();
    }
    // Reads the files in the order of reportsWritten(), so reports[i] is the text of
    // reportsWritten()[i].
    std::vector<std::string> Reports() const {
        std::vector<std::string> texts;
        for (const auto& path : reporter->reportsWritten()) texts.push_back(ReadFile(path));
        return texts;
    }
    std::unique_ptr<DesktopCrashReporter> reporter;
};

TEST_F(CrashReporterTest, AnExceptionFromUpdateIsReportedOnceAndTheFramesGoOn) {
    auto* thrower = MakeNode("Thrower")->AddComponent<UpdateProbe>();
    thrower->onUpdate = [] { throw std::runtime_error("broken update"); };
    auto* bystander = MakeNode("Bystander")->AddComponent<UpdateProbe>();

    Step(5);

    EXPECT_EQ(bystander->updates, 5);
    // UpdateProbe counts before it calls onUpdate, so 5 shows that the throwing component was
    // still updated in later frames and not switched off after its first fault.
    EXPECT_EQ(thrower->updates, 5);
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u) << "the same fault every frame is written once";
    EXPECT_NE(reports[0].find("kind: exception\n"), std::string::npos);
    EXPECT_NE(reports[0].find("error: std::runtime_error: broken update\n"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("where: "), std::string::npos);
    EXPECT_NE(reports[0].find("Thrower"), std::string::npos) << "the place names the node:\n" << reports[0];
    // The one file kept is from the first of the five frames; the four repeats neither replace it
    // nor add to it.
    EXPECT_NE(reports[0].find("frame: 1\n"), std::string::npos) << reports[0];
    EXPECT_EQ(reporter->reportsWritten()[0].parent_path(), tempDir / "crashes");
    EXPECT_TRUE(log->ContainsSubstring("broken update"));
}

TEST_F(CrashReporterTest, ClickAndRoutineExceptionsAndNonFatalRecordsBecomeFiles) {
    auto* button = MakeNode("TestErrorButton")->AddComponent<Button>();
    int laterHandler = 0;
    button->onClick.Add([] { throw std::runtime_error("test exception please ignore"); });
    button->onClick.Add([&] { ++laterHandler; });
    auto* host = MakeNode("Host")->AddComponent<UpdateProbe>();
    Step();

    EXPECT_TRUE(button->Click());
    // The lambda must capture nothing: its closure object is a temporary that is gone after this
    // statement, while the routine runs on in later frames and would read captures through it.
    host->StartCoroutine([]() -> Routine {
        // Waiting a frame makes the throw come from a resumed routine and not from the
        // StartCoroutine call itself.
        co_await NextFrame();
        throw std::logic_error("routine fault");
    }());
    Step(2);
    reporter->RecordNonFatal("recovered from a damaged save", "save loading");

    EXPECT_EQ(laterHandler, 1) << "the click went on to the next handler";
    const auto reports = Reports();
    // One file for each kind of fault, in the order they happened: click, routine, non-fatal
    // record.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_NE(reports[0].find("test exception please ignore"), std::string::npos);
    EXPECT_NE(reports[1].find("std::logic_error: routine fault"), std::string::npos);
    EXPECT_NE(reports[2].find("kind: non-fatal\n"), std::string::npos);
    EXPECT_NE(reports[2].find("where: save loading\nerror: recovered from a damaged save\n"), std::string::npos);
    // File names are "<UTC stamp>-<n>.txt", distinct within a run.
    const auto names = reporter->reportsWritten();
    // 17 characters cover the stamp and its dash: 8 for the date, the T, 6 for the time, the Z and
    // the "-".
    EXPECT_EQ(names[0].filename().string().substr(0, 17), "20240501T123005Z-");
    EXPECT_NE(names[0].filename(), names[1].filename());
}

TEST_F(CrashReporterTest, ReportsNeverOverwriteAnEarlierRunsFiles) {
    // Same stamp and counter as an earlier run would use.
    const auto stamp = "20240501T123005Z";
    std::filesystem::create_directories(tempDir / "crashes");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the reporter looks at the folder.
    std::ofstream(tempDir / "crashes" / (std::string(stamp) + "-1.txt")) << "earlier run";

    reporter->RecordNonFatal("now", "test");

    EXPECT_EQ(ReadFile(tempDir / "crashes" / (std::string(stamp) + "-1.txt")), "earlier run");
    ASSERT_EQ(reporter->reportsWritten().size(), 1u);
    // Number 1 is taken on disk, so this reporter's first file gets number 2.
    EXPECT_EQ(reporter->reportsWritten()[0].filename(), std::string(stamp) + "-2.txt");
}

// The web build shows each report on the browser's console through the echo: it must see what
// the file holds, also where no file can be written, and a repeat no more than the file does.
TEST_F(CrashReporterTest, TheEchoSeesEachReportAsItsFileHoldsIt) {
    // A plain file stands where the folder should be, so nothing can be created below it.
    const auto blocked = tempDir / "blocked";
    std::ofstream(blocked) << "x";
    for (const std::optional<std::filesystem::path>& folder :
         {std::optional<std::filesystem::path>(tempDir / "data"), std::optional<std::filesystem::path>(blocked),
          std::optional<std::filesystem::path>()}) {
        std::vector<std::string> echoed;
        DesktopCrashReporter echoing(folder, [&](const std::string& report) { echoed.push_back(report); });
        echoing.RecordNonFatal("disk full", "Saver");
        // The same fault again: three records are made, but two reports are expected in the echo.
        echoing.RecordNonFatal("disk full", "Saver");
        echoing.RecordException(std::make_exception_ptr(std::runtime_error("bad")), "Click");

        const std::string where = folder ? folder->string() : "(none)";
        ASSERT_EQ(echoed.size(), 2u) << where;
        EXPECT_EQ(echoed[0], "kind: non-fatal\ntime: 2024-05-01T12:30:05.000Z\nwhere: Saver\nerror: disk full\n")
            << where;
        EXPECT_NE(echoed[1].find("error: std::runtime_error: bad\n"), std::string::npos) << where;
        const auto written = echoing.reportsWritten();
        // An empty optional compares unequal to a path, so both the blocked and the missing folder
        // expect 0 files. The loop below then has nothing to compare, and the echo checks above
        // carry those cases.
        ASSERT_EQ(written.size(), folder == tempDir / "data" ? 2u : 0u) << where;
        for (size_t i = 0; i < written.size(); ++i) EXPECT_EQ(ReadFile(written[i]), echoed[i]);
    }
}

}  // namespace
