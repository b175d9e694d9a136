/*
 * Tests four small services of the store layer: JSON records, version 4 ids, seeded random numbers
 * and the choice of the data folder. The JSON tests send a local record type to text and back,
 * then feed in text that doesn't fit it. The random tests compare whole sequences after seeding
 * and check bounds over many draws. The data folder tests change process-wide environment
 * variables, so they go through a guard that restores them, and they create real folders below a
 * temporary one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <set>

#include "platform/core/Log.h"
#include "platform/core/RuntimeContext.h"
#include "platform/store/DataFolder.h"
#include "platform/store/Json.h"
#include "platform/store/Random.h"
#include "platform/store/Uuid.h"
#include "StoreTestFolder.h"

namespace {

struct TimerRecord {
    std::string key;
    long long endTicks = 0;
    float period = 1.5f;
    std::vector<int> marks;
};
// The members are listed in the order in which the expected JSON text below has them.
VELMORA_JSON_RECORD(TimerRecord, key, endTicks, period, marks)

TEST(JsonTest, RecordsAreCompactInMemberOrderAndReadBack) {
    // The values are picked to show loss: a quote that needs escaping, an integer above 2^53 that
    // a double could round, and 0.1f, which must print as 0.1 and not with the extra digits of its
    // double value.
    TimerRecord r{"Tickets\"Timer", 638000000000000000LL, 0.1f, {1, 2}};
    const std::string text = platform::ToJsonText(r);
    EXPECT_EQ(text, R"({"key":"Tickets\"Timer","endTicks":638000000000000000,"period":0.1,"marks":[1,2]})");
    std::string error;
    auto back = platform::FromJsonText<TimerRecord>(text, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->key, r.key);
    EXPECT_EQ(back->endTicks, r.endTicks);
    EXPECT_EQ(back->period, r.period);
    EXPECT_EQ(back->marks, r.marks);

    auto partial = platform::FromJsonText<TimerRecord>(R"({"key":"k"})", error);
    ASSERT_TRUE(partial) << error;
    EXPECT_EQ(partial->period, 1.5f) << "a member the text does not name keeps its default";
}

TEST(JsonTest, BadTextIsAnErrorNotAnException) {
    for (const char* text : {"", "{", "{\"key\":5}", "[1,2]", "{\"key\":\"k\",\"marks\":\"x\"}", "nul"}) {
        std::string error;
        TimerRecord out;
        // A marker set before parsing shows that a failure leaves the caller's record as it was,
        // even where the text has a good key and fails later, at marks.
        out.key = "untouched";
        EXPECT_FALSE(platform::FromJsonText(text, out, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(out.key, "untouched") << text;
    }
    // The byte FF can't occur in UTF-8; writing replaces it with U+FFFD, the bytes EF BF BD, and
    // keeps the text around it.
    EXPECT_EQ(platform::ToJsonText(std::string("bad \xFF utf8")), "\"bad \xEF\xBF\xBD utf8\"");
}

TEST(UuidTest, NewIdsAreLowercaseVersion4AndDistinct) {
    const std::regex shape("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        std::string id = platform::Uuid::NewV4();
        ASSERT_TRUE(std::regex_match(id, shape)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 2000u);
}

TEST(RandomTest, SameSeedSameSequenceAndValuesStayInRange) {
    platform::RuntimeContext context;
    // Mixes the three kinds of draw, 150 values a call, so a repeated seed must reproduce them
    // across int, float and unit values together. The float bounds are passed in reverse here,
    // which Range has to accept.
    auto draw = [] {
        std::vector<float> v;
        for (int i = 0; i < 50; ++i) {
            v.push_back(float(platform::Random::Range(-3, 4)));
            v.push_back(platform::Random::Range(2.f, -1.f));
            v.push_back(platform::Random::Value01());
        }
        return v;
    };
    platform::Random::Seed(42);
    auto first = draw();
    platform::Random::Seed(42);
    EXPECT_EQ(draw(), first);
    platform::Random::Seed(43);
    EXPECT_NE(draw(), first);

    std::set<int> hit;
    for (int i = 0; i < 2000; ++i) {
        int v = platform::Random::Range(-3, 4);
        ASSERT_GE(v, -3);
        // The upper bound is exclusive for int but may be returned for float, hence LT here and LE
        // below.
        ASSERT_LT(v, 4);
        hit.insert(v);
        float f = platform::Random::Range(-1.f, 2.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 2.f);
        float u = platform::Random::Value01();
        ASSERT_GE(u, 0.f);
        ASSERT_LE(u, 1.f);
    }
    // Seven values are possible, -3 to 3; with 2000 draws, missing one of them by chance is
    // practically impossible.
    EXPECT_EQ(hit.size(), 7u) << "every value of the range is reachable";
    EXPECT_EQ(platform::Random::Range(5, 5), 5);
    // An empty or reversed int range gives back its first argument.
    EXPECT_EQ(platform::Random::Range(5, 2), 5);
    // The width of this range, 2^32 - 1, doesn't fit an int, so computing max - min in int would
    // overflow.
    int extreme = platform::Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(extreme, std::numeric_limits<int>::max());
}

// Sets environment variables for one test and puts them back.
class ScopedEnv {
public:
    void Set(const char* name, const char* value) {
        // Only the first Set of a name records the old value; a second one would otherwise save
        // the test's own value and restore that. An empty optional means the variable was not set,
        // which differs from set but empty.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(DataFolderTest, ExplicitThenVariableThenXdgThenHome) {
    StoreTestFolder root;
    const std::string flag = (root / "flag").string(), env = (root / "env").string(),
                      xdg = (root / "xdg").string(), home = (root / "home").string();
    // Each row takes away the source that won before it, so the next one in line has to be used.
    // An explicit folder and VELMORA_DATA_DIR are taken as they are, while the XDG and home
    // folders get a velmora folder below them. A relative XDG_DATA_HOME counts as absent. The
    // pointers refer to the strings above, which must outlive the table.
    struct Case {
        const char* explicitFolder;
        const char* dataDir;
        const char* xdgHome;
        std::filesystem::path expected;
    } cases[] = {
        {flag.c_str(), env.c_str(), xdg.c_str(), root / "flag"},
        {"", env.c_str(), xdg.c_str(), root / "env"},
        {"", nullptr, xdg.c_str(), root / "xdg" / "velmora"},
        {"", nullptr, "relative/ignored", root / "home" / ".local/share/velmora"},
        {"", nullptr, nullptr, root / "home" / ".local/share/velmora"},
    };
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so the variables are back to their old values before the
        // next row.
        ScopedEnv scoped;
        scoped.Set("VELMORA_DATA_DIR", c.dataDir);
        scoped.Set("XDG_DATA_HOME", c.xdgHome);
        scoped.Set("HOME", home.c_str());
        auto folder = platform::DataFolder::Resolve(c.explicitFolder);
        ASSERT_TRUE(folder) << c.expected;
        EXPECT_EQ(*folder, c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(c.expected));
    }
    EXPECT_EQ(platform::DataFolder::PreferencesFile(root / "flag"), root / "flag" / "prefs.sqlite3");
}

TEST(DataFolderTest, FolderThatCannotBeCreatedIsReported) {
    StoreTestFolder root;
    // A regular file stands where a parent folder is needed, so creation fails whatever the user's
    // rights are, even for a superuser.
    auto file = root.Write("taken", "x");
    platform::LogCapture log;
    EXPECT_FALSE(platform::DataFolder::Resolve((file / "sub").string()));
    EXPECT_TRUE(log.ContainsSubstring("DataFolder: cannot create"));
}

}  // namespace
