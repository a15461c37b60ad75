/*
 * Checks how BuildList::Read turns a data folder's build.json into scene names or an error. The
 * fixture gives each test an empty folder, Write fills in the file, and the test reads the folder
 * back. The last test reads the real data folder instead, so it needs no fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/web/BuildList.h"

namespace ca {
namespace {

namespace fs = std::filesystem;

// A data folder of its own per test, holding at most a build.json.
class BuildListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The running test's name is part of the path, so the fixture's tests do not share a
        // folder.
        dir_ = fs::temp_directory_path() /
               ("ca-build-list-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted run may have left; an old build.json would spoil the
        // missing-file test.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The temporary stream closes at the end of the statement, so the text is on disk before Read
    // opens it. Opening also truncates, so each case replaces the one before.
    void Write(const std::string& text) { std::ofstream(dir_ / "build.json") << text; }
    fs::path dir_;
};

TEST_F(BuildListTest, ReadsTheScenesInOrder) {
    Write(R"({"scenes": ["Arena", "Tutorial"]})");
    BuildList list = BuildList::Read(dir_.string());
    EXPECT_EQ(list.error, "");
    EXPECT_EQ(list.scenes, (std::vector<std::string>{"Arena", "Tutorial"}));
}

TEST_F(BuildListTest, AMissingFileGivesAnEmptyListAndSaysWhy) {
    BuildList list = BuildList::Read(dir_.string());
    EXPECT_TRUE(list.scenes.empty());
    EXPECT_NE(list.error.find("build.json: cannot be read"), std::string::npos) << list.error;
}

TEST_F(BuildListTest, ABrokenFileGivesAnEmptyListAndSaysWhere) {
    // Each text is paired with a part of the error it must give. Indexes count from 0, so a bad
    // second entry is $.scenes[1], and the good "Arena" before it must not survive in the list.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"scenes": ["Arena", )", "build.json: "},
        {R"(["Arena"])", "$.scenes: expected an array"},
        {R"({"scenes": "Arena"})", "$.scenes: expected an array"},
        {R"({"scenes": ["Arena", 3]})", "$.scenes[1]: expected a scene name"},
        {R"({"scenes": ["Arena", ""]})", "$.scenes[1]: expected a scene name"},
    };
    for (const auto& [text, message] : cases) {
        Write(text);
        BuildList list = BuildList::Read(dir_.string());
        EXPECT_TRUE(list.scenes.empty()) << text;
        EXPECT_NE(list.error.find(message), std::string::npos) << text << " -> " << list.error;
    }
}

TEST(BuildList, TheRepositoryListsTheArenaFirst) {
    BuildList list = BuildList::Read(CA_DATA_DIR);
    ASSERT_EQ(list.error, "");
    // Stops the test before the indexing below could run past a short list.
    ASSERT_GE(list.scenes.size(), 2u);
    EXPECT_EQ(list.scenes[0], "Arena");
    EXPECT_EQ(list.scenes[1], "Tutorial");
}

}  // namespace
}  // namespace ca
