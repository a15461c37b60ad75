#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/random/Random.h"
#include "platform/storage/FileSettings.h"
#include "platform/storage/SettingsText.h"

namespace ca {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class FileSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "settings-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/settings.txt";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(dir_, fs::perms::owner_all, ignored);
        fs::remove_all(dir_, ignored);
    }
    void WriteFile(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::set<std::string> FolderEntries(const std::string& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    std::string dir_;
    std::string path_;
};

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(FileSettingsTest, MissingFileReadsEmptyAndReadingCreatesNothing) {
    FileSettings settings(dir_ + "/not/yet/settings.txt");
    EXPECT_TRUE(settings.All().empty());
    EXPECT_EQ(settings.GetInt("anything"), 0);
    EXPECT_EQ(settings.lastError(), "");
    EXPECT_FALSE(fs::exists(dir_ + "/not"));
}

TEST_F(FileSettingsTest, WritesCreateTheFolderAndReadBack) {
    const std::string path = dir_ + "/data/crowd-arena/settings.txt";
    SettingsValues values = {{"", 1},          {"a=b", 2},    {"line\nbreak", 3},   {"\\", 4},
                             {"Ünïcödé ✓", 5}, {"nul\0"s, 6}, {"../../outside", 7}, {"/etc/x", 8}};
    {
        FileSettings settings(path);
        for (const auto& [key, value] : values) settings.SetInt(key, value);
        EXPECT_EQ(settings.lastError(), "");
    }
    EXPECT_EQ(FileSettings(path).All(), values);
    // Keys never become paths, and no temporary file is left behind.
    EXPECT_EQ(FolderEntries(dir_ + "/data/crowd-arena"), std::set<std::string>{"settings.txt"});
    EXPECT_EQ(fs::status(dir_ + "/data").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(FileSettingsTest, DamagedFilesReadWhatTheyCan) {
    struct Case {
        const char* name;
        std::string bytes;
        SettingsValues expected;
        const char* damage;  // part of why the file may not be written over; null: it may
    };
    const std::vector<Case> cases = {
        {"empty", "", {}, nullptr},
        {"truncated in a value", "a=1\nb=12", {{"a", 1}, {"b", 12}}, nullptr},
        {"truncated in a key", "a=1\nb", {{"a", 1}}, "line 2"},
        {"binary garbage", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\nok=3\n\xff\xfe"s, {{"ok", 3}}, "line 1"},
        {"out of int range", "a=99999999999\nb=2\n", {{"b", 2}}, "line 1"},
        {"huge line", std::string(300000, 'z') + "\nb=2\n", {{"b", 2}}, "line 1"},
        {"bad escape in a key", "# c\n\\x4=1\nb=2\n", {{"b", 2}}, "line 2"},
    };
    for (const Case& c : cases) {
        WriteFile(path_, c.bytes);
        FileSettings settings(path_);
        EXPECT_EQ(settings.All(), c.expected) << c.name;
        EXPECT_EQ(settings.lastError(), "") << c.name;
        if (c.damage) {
            EXPECT_NE(settings.damage().find(c.damage), std::string::npos)
                << c.name << ": " << settings.damage();
        } else {
            EXPECT_EQ(settings.damage(), "") << c.name;
        }
    }
}

// A file that could not be read whole is never written over: the first save moves it
// aside unchanged and writes a fresh one of the keys that could be read and the new ones.
TEST_F(FileSettingsTest, DamagedFilesAreMovedAsideByteForByteAtTheFirstSave) {
    struct Case {
        const char* name;
        std::string bytes;
        SettingsValues kept;
    };
    std::string huge = "first=1\n";
    while (huge.size() < (3u << 20) / 2) huge += "filler=2\n";
    const std::vector<Case> cases = {
        {"a damaged line", "a=1\nb=oops\nc=3\n", {{"a", 1}, {"c", 3}}},
        {"binary garbage", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\nok=3\n"s, {{"ok", 3}}},
        {"over the size cap", huge, {{"first", 1}, {"filler", 2}}},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        WriteFile(path_, c.bytes);
        FileSettings settings(path_);
        EXPECT_EQ(settings.All(), c.kept) << c.name;
        EXPECT_NE(settings.damage(), "") << c.name;
        settings.SetInt("new", 7);
        EXPECT_EQ(settings.lastError(), "") << c.name;
        SettingsValues expected = c.kept;
        expected["new"] = 7;
        EXPECT_EQ(FileSettings(path_).All(), expected) << c.name;
        EXPECT_EQ(FileSettings(path_).damage(), "") << c.name << ": the fresh file is whole";
        const std::string aside = settings.movedAside();
        ASSERT_EQ(aside.rfind(path_ + ".damaged-", 0), 0u) << c.name << ": " << aside;
        EXPECT_EQ(FolderEntries(dir_),
                  (std::set<std::string>{"settings.txt", fs::path(aside).filename().string()}))
            << c.name;
        std::ifstream in(aside, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_TRUE(bytes == c.bytes) << c.name << ": the old file changed";
        // Later saves write the fresh file and move nothing more.
        settings.SetInt("later", 8);
        EXPECT_EQ(FolderEntries(dir_).size(), 2u) << c.name;
    }
}

// A save killed before its rename leaves NAME.tmp.XXXXXX beside the file: the next load
// removes those of this file, and only those.
TEST_F(FileSettingsTest, LeftoverTemporaryFilesOfTheFileGoAtLoad) {
    WriteFile(path_, "a=1\n");
    for (const char* name :
         {"settings.txt.tmp.Ab3xY9", "settings.txt.tmp.000000", "other.txt.tmp.Ab3xY9",
          "settings.txt.tmp.toolong1", "settings.txt.tmp.a-b_cd", "settings.txt.bak"})
        WriteFile(dir_ + "/" + name, "x=1\n");
    FileSettings settings(path_);
    EXPECT_EQ(settings.GetInt("a"), 1);
    EXPECT_EQ(
        FolderEntries(dir_),
        (std::set<std::string>{"settings.txt", "other.txt.tmp.Ab3xY9", "settings.txt.tmp.toolong1",
                               "settings.txt.tmp.a-b_cd", "settings.txt.bak"}));
}

// Reading stops at a megabyte, and a line cut there is dropped rather than misread.
TEST_F(FileSettingsTest, HugeFileReadsOnlyWholeLinesOfItsStart) {
    std::string text = "first=1\n";
    for (int i = 0; text.size() < (3u << 20) / 2; ++i) {
        text += "filler" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    }
    text += "last=2\n";
    WriteFile(path_, text);
    FileSettings settings(path_);
    EXPECT_EQ(settings.GetInt("first"), 1);
    EXPECT_FALSE(settings.Has("last"));
    EXPECT_GT(settings.All().size(), 1000u);
    for (const auto& [key, value] : settings.All()) {
        if (key.rfind("filler", 0) == 0) {
            EXPECT_EQ(key, "filler" + std::to_string(value));
        }
    }
}

// Places where no file can be written: the values stay in memory, the error is reported,
// and a later change writes everything once the place is fixed.
TEST_F(FileSettingsTest, FailedWritesKeepValuesInMemory) {
    struct Case {
        const char* name;
        std::string path;
        std::string fix;  // removed to make the place writable; empty if it stays broken
    };
    WriteFile(dir_ + "/file-as-folder", "x");
    const std::vector<Case> cases = {
        {"a file in place of the folder", dir_ + "/file-as-folder/settings.txt",
         dir_ + "/file-as-folder"},
        {"a folder nobody may write", "/proc/self/settings.txt", ""},
    };
    for (const Case& c : cases) {
        FileSettings settings(c.path);
        EXPECT_TRUE(settings.All().empty()) << c.name;
        settings.SetInt("a", 1);
        settings.SetInt("b", 2);
        EXPECT_EQ(settings.GetInt("a"), 1) << c.name;
        EXPECT_EQ(settings.GetInt("b"), 2) << c.name;
        EXPECT_NE(settings.lastError().find(c.path), std::string::npos) << c.name;
        EXPECT_FALSE(settings.Save()) << c.name;
        if (c.fix.empty()) continue;
        fs::remove_all(c.fix);
        settings.SetInt("c", 3);
        EXPECT_EQ(settings.lastError(), "") << c.name;
        EXPECT_EQ(FileSettings(c.path).All(), (SettingsValues{{"a", 1}, {"b", 2}, {"c", 3}}))
            << c.name;
    }
}

// Something other than a file in its place reads empty (a pipe must not hang the game),
// and is never moved nor written over: the session's settings stay in memory.
TEST_F(FileSettingsTest, NonFileInPlaceOfTheFileReadsEmptyAndStaysAsItIs) {
    const std::string folder = dir_ + "/settings.txt";
    const std::string pipe = dir_ + "/pipe.txt";
    fs::create_directories(folder + "/inner");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {folder, pipe, std::string("/dev/null")}) {
        FileSettings settings(path);
        EXPECT_TRUE(settings.All().empty()) << path;
        EXPECT_NE(settings.lastError(), "") << path;
        settings.SetInt("a", 1);
        EXPECT_EQ(settings.GetInt("a"), 1) << path;
        EXPECT_FALSE(settings.Save()) << path;
        EXPECT_NE(settings.lastError().find("not a regular file"), std::string::npos) << path;
    }
    EXPECT_TRUE(fs::is_directory(folder + "/inner"));
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(FolderEntries(dir_), (std::set<std::string>{"settings.txt", "pipe.txt"}));
}

// Permission bits do not stop root: run as root (as CI runs), the test runs itself again
// as the unprivileged user nobody, through setpriv, in a folder of that user's own.
TEST_F(FileSettingsTest, ReadOnlyFolderAndUnreadableFile) {
    if (geteuid() == 0) {
        const std::string home = dir_ + "/nobody";
        fs::create_directories(home);
        ASSERT_EQ(chown(dir_.c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown(home.c_str(), 65534, 65534), 0);
        const std::string filter =
            std::string("--gtest_filter=") +
            ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const std::string command = "TEST_TMPDIR='" + home +
                                    "' setpriv --reuid=65534 --regid=65534 --clear-groups "
                                    "/proc/" +
                                    std::to_string(getpid()) + "/exe '" + filter + "' >'" + home +
                                    "/log' 2>&1";
        int status = std::system(command.c_str());
        std::ifstream log(home + "/log");
        std::string text((std::istreambuf_iterator<char>(log)), {});
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
        EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
        return;
    }
    // A read-only folder: the good file cannot be replaced, and stays as it was.
    WriteFile(path_, "a=1\n");
    chmod(dir_.c_str(), 0500);
    FileSettings settings(path_);
    EXPECT_EQ(settings.GetInt("a"), 1);
    settings.SetInt("a", 2);
    EXPECT_EQ(settings.GetInt("a"), 2);
    EXPECT_NE(settings.lastError(), "");
    EXPECT_EQ(FileSettings(path_).GetInt("a"), 1) << "the old file stays as it was";

    // An unreadable file in a read-only folder: it can be neither moved nor replaced, so
    // the session plays on in memory and the file keeps its bytes and its mode.
    chmod(dir_.c_str(), 0700);
    chmod(path_.c_str(), 0);
    chmod(dir_.c_str(), 0500);
    {
        FileSettings unreadable(path_);
        EXPECT_TRUE(unreadable.All().empty());
        EXPECT_NE(unreadable.lastError(), "");
        EXPECT_NE(unreadable.damage().find("cannot be read"), std::string::npos);
        unreadable.SetInt("b", 1);
        EXPECT_EQ(unreadable.GetInt("b"), 1);
        EXPECT_FALSE(unreadable.Save());
        EXPECT_NE(unreadable.lastError().find("cannot move aside"), std::string::npos)
            << unreadable.lastError();
    }
    EXPECT_EQ(FolderEntries(dir_), std::set<std::string>{"settings.txt"});
    EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all, fs::perms::none);

    // In a folder it may write, the unreadable file is moved aside with its bytes.
    chmod(dir_.c_str(), 0700);
    FileSettings later(path_);
    later.SetInt("c", 3);
    EXPECT_EQ(later.lastError(), "");
    EXPECT_EQ(FileSettings(path_).All(), (SettingsValues{{"c", 3}}));
    ASSERT_NE(later.movedAside(), "");
    chmod(later.movedAside().c_str(), 0600);
    std::ifstream in(later.movedAside(), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "a=1\n");
}

TEST_F(FileSettingsTest, DefaultPathFollowsTheBaseDirectoryRules) {
    {
        ScopedEnv data("XDG_DATA_HOME", "/xdg");
        ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(FileSettings::DefaultPath(), "/xdg/crowd-arena/settings.txt");
    }
    {
        ScopedEnv data("XDG_DATA_HOME", "relative/ignored");
        ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(FileSettings::DefaultPath(),
                  "/home/player/.local/share/crowd-arena/settings.txt");
    }
    {
        ScopedEnv data("XDG_DATA_HOME", "");
        ScopedEnv home("HOME", nullptr);
        EXPECT_EQ(FileSettings::DefaultPath(), "");
        FileSettings nowhere;
        nowhere.SetInt("a", 1);
        EXPECT_EQ(nowhere.GetInt("a"), 1);
        EXPECT_FALSE(nowhere.Save());
        EXPECT_NE(nowhere.lastError(), "");
    }
    {
        ScopedEnv data("XDG_DATA_HOME", dir_.c_str());
        FileSettings settings;
        settings.SetInt("volume", 8);
        EXPECT_EQ(settings.path(), dir_ + "/crowd-arena/settings.txt");
    }
    EXPECT_EQ(FileSettings(dir_ + "/crowd-arena/settings.txt").GetInt("volume"), 8);
}

// A child rewrites the file in a tight loop, alternating two values, and is killed at
// seeded random moments: each time the file must read as exactly the old or the new values.
TEST_F(FileSettingsTest, KillDuringWritesLeavesOldOrNewContent) {
    constexpr int kOld = 1111111111;
    constexpr int kNew = -22222;
    // Padding makes the file span several disk blocks, so a torn write would show.
    SettingsValues padding;
    for (int i = 0; i < 400; ++i) padding["padding key " + std::to_string(i)] = i * 7919;
    SettingsValues start = padding;
    start["value"] = kOld;
    WriteFile(path_, FormatSettingsText(start));

    Random random(2024);
    int changed = 0;
    int previous = kOld;
    for (int kill = 0; kill < 100; ++kill) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            FileSettings settings(path_);
            int value = settings.GetInt("value") == kOld ? kNew : kOld;
            for (bool first = true;; first = false) {
                settings.SetInt("value", value);
                if (!settings.lastError().empty()) _exit(2);
                if (first && write(ready[1], "!", 1) != 1) _exit(3);
                value = value == kOld ? kNew : kOld;
            }
        }
        close(ready[1]);
        // Wait for the first complete write, so every kill lands among writes.
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the child failed before writing";
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(random.Range(0, 3000)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child stopped on its own: a write failed";

        FileSettings after(path_);
        ASSERT_EQ(after.lastError(), "") << "after kill " << kill;
        int value = after.GetInt("value");
        ASSERT_TRUE(value == kOld || value == kNew) << "after kill " << kill << ": " << value;
        SettingsValues expected = padding;
        expected["value"] = value;
        ASSERT_EQ(after.All(), expected) << "after kill " << kill;
        changed += value != previous;
        previous = value;
    }
    RecordProperty("kills that changed the value", changed);
}

}  // namespace
}  // namespace ca
