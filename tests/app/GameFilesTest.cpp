#include "app/GameFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ca {
namespace {

namespace fs = std::filesystem;

// The test program sits in the build tree, whose share/crowd-arena mirrors an installed
// game's: the same lookup that serves the installed binary finds the data and the font.
TEST(GameFiles, FindsTheDataAndFontBesideTheBinary) {
    GameFiles files = LocateGameFiles("");
    ASSERT_EQ(files.error, "");
    EXPECT_TRUE(fs::is_regular_file(fs::path(files.dataDir) / "build.json")) << files.dataDir;
    EXPECT_NE(files.dataDir.find("share/crowd-arena/data"), std::string::npos) << files.dataDir;
    EXPECT_TRUE(fs::is_regular_file(files.fontFile)) << files.fontFile;
    EXPECT_NE(files.fontFile.find("share/crowd-arena/fonts"), std::string::npos);
}

TEST(GameFiles, TheDataOptionWins) {
    GameFiles files = LocateGameFiles("/somewhere/else");
    EXPECT_EQ(files.error, "");
    EXPECT_EQ(files.dataDir, "/somewhere/else");
}

}  // namespace
}  // namespace ca
