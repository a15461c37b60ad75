/*
 * Loads a TrueType file into a Font and checks its glyph atlas, text widths and UTF-8 decoding.
 * Load answers with a string that is empty on success and an error text otherwise.
 */
#include <gtest/gtest.h>

#include "platform/ui/Font.h"

namespace ca {
namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

TEST(Font, BakesAnAtlasAndMeasuresText) {
    Font f;
    // An ASSERT, so that a machine without this font file stops here and does not go on to measure
    // an empty font.
    ASSERT_EQ(f.Load(kFont), "");
    EXPECT_TRUE(f.Loaded());
    EXPECT_GT(f.Ascent(), 0);
    EXPECT_LT(f.Descent(), 0);
    EXPECT_EQ(size_t(f.AtlasWidth()) * size_t(f.AtlasHeight()), f.Atlas().size());
    const Font::Glyph* a = f.Find('A');
    ASSERT_NE(a, nullptr);
    EXPECT_GT(a->size.x, 0);
    EXPECT_LT(a->uv0.x, a->uv1.x);
    EXPECT_LT(a->uv0.y, a->uv1.y);
    EXPECT_EQ(f.Find(0x4E2D), f.Find('?')) << "a glyph the atlas lacks shows as '?'";
    // Width grows with the text and scales with the size.
    float one = f.Measure("1", 32), two = f.Measure("12", 32);
    EXPECT_GT(one, 0);
    EXPECT_GT(two, one);
    EXPECT_NEAR(f.Measure("12", 64), 2 * two, 1e-3f);
    EXPECT_EQ(f.Measure("", 32), 0);
    EXPECT_GT(f.Measure("Ünïcödé", 32), 0);
}

TEST(Font, MissingOrBrokenFilesAreReported) {
    Font f;
    EXPECT_NE(f.Load("/nonexistent/font.ttf"), "");
    EXPECT_FALSE(f.Loaded());
    EXPECT_NE(f.Load(CA_TEST_DIR "/CMakeLists.txt"), "") << "not a font";
    EXPECT_FALSE(f.Loaded());
    EXPECT_EQ(f.Measure("abc", 32), 0);
}

TEST(Font, DecodesUtf8AndReplacesBadBytes) {
    struct Case {
        std::string text;
        std::vector<uint32_t> codes;
    };
    // In E2 28 A1 the first byte asks for two continuation bytes, but 28 is none, so E2 alone
    // becomes '?', decoding resumes at '(' and the stray A1 gives another '?'.
    const Case cases[] = {
        {"Ab", {'A', 'b'}},
        {"\xC3\x9C", {0xDC}},             // Ü
        {"\xE2\x80\xA6", {0x2026}},       // …
        {"\xF0\x9F\x98\x80", {0x1F600}},  // four bytes
        {"\xC3", {'?'}},                  // cut short
        {"\xFF"
         "a",
         {'?', 'a'}},                       // never valid
        {"\xE2\x28\xA1", {'?', '(', '?'}},  // a bad continuation byte
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> got;
        // The loop has no step of its own: NextCodepoint moves i, and must do so even on a bad
        // byte or the loop would not end.
        for (size_t i = 0; i < c.text.size();) got.push_back(Font::NextCodepoint(c.text, i));
        EXPECT_EQ(got, c.codes) << c.text;
    }
}

}  // namespace
}  // namespace ca
