#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/ui/Font.h"

namespace ca {
namespace {

// The list the web build cuts its font to: "U+XXXX" or "U+XXXX-YYYY" items, '#' comments.
std::set<uint32_t> ListedCharacters() {
    std::ifstream in(CA_TEST_DIR "/../src/app/web/FontCharacters.txt");
    EXPECT_TRUE(in) << "FontCharacters.txt cannot be read";
    std::set<uint32_t> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream items(line.substr(0, line.find('#')));
        std::string item;
        while (items >> item) {
            EXPECT_EQ(item.rfind("U+", 0), 0u) << item;
            size_t dash = item.find('-');
            uint32_t first = std::stoul(item.substr(2, dash - 2), nullptr, 16);
            uint32_t last =
                dash == std::string::npos ? first : std::stoul(item.substr(dash + 1), nullptr, 16);
            for (uint32_t c = first; c <= last; ++c) out.insert(c);
        }
    }
    return out;
}

// The web page's font must hold every character the loader bakes, or the HUD shows '?'
// where the desktop shows the letter; and nothing more, or the page carries dead weight.
TEST(FontCharacters, TheWebFontKeepsExactlyWhatTheAtlasBakes) {
    Font full;
    ASSERT_EQ(full.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"), "");
    std::set<uint32_t> baked;
    for (uint32_t c = 0; c < 0x30000; ++c)
        if (const Font::Glyph* g = full.Find(c); g && g->codepoint == c) baked.insert(c);
    std::set<uint32_t> listed = ListedCharacters();
    for (uint32_t c : baked) EXPECT_TRUE(listed.count(c)) << "U+" << std::hex << c << " unlisted";
    for (uint32_t c : listed) EXPECT_TRUE(baked.count(c)) << "U+" << std::hex << c << " unbaked";
    EXPECT_GT(baked.size(), 180u);
}

}  // namespace
}  // namespace ca
