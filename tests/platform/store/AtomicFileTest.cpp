/*
 * Checks that a file write is all or nothing: it either replaces the target with the full bytes or
 * fails with a reason and leaves the folder as it was. One test covers writes that work; the other
 * runs once per FailureCase, listing the folder before and after a write of 200000 bytes that
 * cannot succeed. A full disk is imitated by a limit on file size, which holds for the whole
 * process and so is kept only around the write.
 */
#include "platform/store/AtomicFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "StoreTestFolder.h"

using platform::AtomicFile;

namespace {

std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

bool Write(const std::filesystem::path& file, const std::string& bytes, std::string& error) {
    return AtomicFile::Write(file, bytes.data(), bytes.size(), error);
}

// Files of this process may not grow past `bytes` while it lives, as on a disk that is full.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
        // Only the soft limit is lowered; the hard one stays, as without privileges it could not
        // be raised again.
        rlimit limit{bytes, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    sighandler_t previous_;
};

TEST(AtomicFileTest, WritesANewFileAndReplacesAnOldOneWhole) {
    StoreTestFolder folder;
    const auto file = folder / "shot.png";
    std::string error;
    ASSERT_TRUE(Write(file, "first", error)) << error;
    ASSERT_TRUE(Write(file, std::string(100000, 'b'), error)) << error;
    EXPECT_EQ(StoreTestFolder::Read(file), std::string(100000, 'b'));
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"shot.png"}) << "no temporary file stays";
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    // A link keeps pointing at the file, which gets the new bytes.
    std::filesystem::create_symlink(file, folder / "link.png");
    ASSERT_TRUE(Write(folder / "link.png", "third", error)) << error;
    // is_symlink looks at the link itself: renaming a new file over its path would have left a
    // plain file here.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.png"));
    EXPECT_EQ(StoreTestFolder::Read(file), "third");
}

struct FailureCase {
    const char* name;
    // A function, since the case is built before its test folder exists.
    std::function<std::filesystem::path(const StoreTestFolder&)> target;
    const char* reason;
    rlim_t sizeLimit = RLIM_INFINITY;
};
// googletest finds this through the argument's namespace and prints the name instead of the
// struct's raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class AtomicFileFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(AtomicFileFailureTest, FailsWithAReasonAndLeavesNothingBehind) {
    StoreTestFolder folder;
    folder.Write("old.png", "the earlier picture");
    // Made before the listing, because the pipe case creates its pipe here and it must count as
    // already present.
    const std::filesystem::path target = GetParam().target(folder);
    const std::vector<std::string> before = Names(folder.path());
    std::string error;
    bool written;
    {
        // Ends with this block, before the checks. 200000 bytes do not fit under 65536, so in the
        // two disk-full cases the write stops part way and reports "File too large".
        FileSizeLimit limit(GetParam().sizeLimit);
        written = Write(target, std::string(200000, 'p'), error);
    }
    EXPECT_FALSE(written);
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    EXPECT_EQ(Names(folder.path()), before) << "no empty or partial file is left";
    EXPECT_EQ(StoreTestFolder::Read(folder / "old.png"), "the earlier picture");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AtomicFileFailureTest,
    ::testing::Values(
        FailureCase{"MissingFolder", [](const StoreTestFolder& f) { return f / "no-such-folder" / "shot.png"; },
                    "No such file"},
        FailureCase{"AFolder", [](const StoreTestFolder& f) { return f.path(); }, "folder"},
        FailureCase{"DeviceThatIsFull", [](const StoreTestFolder&) { return std::filesystem::path("/dev/full"); },
                    "No space left"},
        FailureCase{"PipeWithoutReader",
                    [](const StoreTestFolder& f) {
                        // With no reader, a non-blocking open for writing fails at once with this
                        // error, while a blocking one would hang the test.
                        mkfifo((f / "pipe").c_str(), 0644);
                        return f / "pipe";
                    },
                    "No such device"},
        // The disk fills while the picture is written, over an earlier one of the same name.
        FailureCase{"DiskFullOverAnOldFile", [](const StoreTestFolder& f) { return f / "old.png"; }, "too large",
                    65536},
        FailureCase{"DiskFullForANewFile", [](const StoreTestFolder& f) { return f / "new.png"; }, "too large",
                    65536}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
