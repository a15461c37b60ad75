/*
 * Turns a TrueType file into a sorted glyph table, a distance-field atlas and a kerning table,
 * then answers text queries from those alone. Load checks the file, bakes every bitmap, looks for
 * an atlas size, copies the bitmaps in and drops the file. Stored measures are in bake pixels, and
 * Measure scales them to the size asked for. Find depends on the codepoint order that Load sets up
 * before baking.
 */
#include "platform/ui/Font.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace ca {

namespace {
constexpr uint32_t kFirstAscii = 32, kLastAscii = 126;
constexpr int kAsciiCount = int(kLastAscii - kFirstAscii + 1);

// stb_truetype trusts its input; a file that is not a font, or a cut-off one, must be
// turned away before it reads past the end. Checks the table directory and that every
// table lies inside the file.
bool PlausibleFont(const std::vector<uint8_t>& f, int offset) {
    // TrueType numbers are big-endian. These readers do no bounds check, so each use below follows
    // a test that the bytes exist.
    auto u16 = [&](size_t at) { return uint32_t(f[at]) << 8 | f[at + 1]; };
    auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
    if (offset < 0 || size_t(offset) + 12 > f.size()) return false;
    size_t tables = u16(size_t(offset) + 4);
    if (tables == 0 || size_t(offset) + 12 + tables * 16 > f.size()) return false;
    for (size_t t = 0; t < tables; ++t) {
        size_t entry = size_t(offset) + 12 + t * 16;
        // Held in 64 bits, so the sum of two 32-bit values cannot wrap round and pass the test.
        uint64_t start = u32(entry + 8), length = u32(entry + 12);
        if (start + length > f.size()) return false;
    }
    return true;
}
}  // namespace

std::string Font::Load(const std::string& path, float bakeSize) {
    // Emptied first, so that Loaded() is false after any early return below.
    glyphs_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return path + ": cannot be read";
    file_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // The lookup reads the file's header, so a file under 12 bytes skips it and gets -1, which
    // PlausibleFont turns away.
    int offset = file_.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(file_.data(), 0);
    if (!PlausibleFont(file_, offset) || !stbtt_InitFont(&info, file_.data(), offset))
        return path + ": not a TrueType font";

    bakeSize_ = bakeSize;
    float scale = stbtt_ScaleForPixelHeight(&info, bakeSize);
    int asc, desc, gap;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    ascent_ = float(asc) * scale;
    descent_ = float(desc) * scale;

    // Printable ASCII and Latin-1, plus a few marks a HUD uses.
    std::vector<uint32_t> codes;
    for (uint32_t c = kFirstAscii; c <= kLastAscii; ++c) codes.push_back(c);
    for (uint32_t c = 0xA1; c <= 0xFF; ++c) codes.push_back(c);
    for (uint32_t c : {0x2013u, 0x2014u, 0x2022u, 0x2026u, 0x2190u, 0x2191u, 0x2192u, 0x2193u,
                       0x2605u, 0x2665u, 0x00D7u})
        codes.push_back(c);
    // Find searches by halves and needs ascending, unique codepoints. 0xD7 is in the list twice,
    // from the Latin-1 range and from the marks.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());

    struct Bitmap {
        unsigned char* pixels;
        int w, h, xoff, yoff;
    };
    std::vector<Bitmap> bitmaps;
    const int pad = int(kSpread);
    for (uint32_t c : codes) {
        Bitmap b{nullptr, 0, 0, 0, 0};
        // Index 0 means the font lacks the character; its bitmap stays null and no glyph is
        // stored, so Find falls back to '?'. The space is let through because its advance is
        // needed even without pixels.
        if (stbtt_FindGlyphIndex(&info, int(c)) != 0 || c == ' ')
            b.pixels = stbtt_GetCodepointSDF(&info, scale, int(c), pad, 128, kDistanceScale, &b.w,
                                             &b.h, &b.xoff, &b.yoff);
        bitmaps.push_back(b);
    }

    // Shelf packing into a square atlas of the least power-of-two size that fits.
    for (atlasWidth_ = 256;; atlasWidth_ *= 2) {
        int x = 1, y = 1, shelf = 0;
        bool fits = true;
        for (const Bitmap& b : bitmaps) {
            if (x + b.w + 1 > atlasWidth_) x = 1, y += shelf + 1, shelf = 0;
            x += b.w + 1;
            shelf = std::max(shelf, b.h);
            if (y + shelf + 1 > atlasWidth_) fits = false;
        }
        if (fits || atlasWidth_ >= 4096) break;
    }
    atlasHeight_ = atlasWidth_;
    // A zero texel decodes to (0 - 128) / 16 = -8 bake pixels, the farthest outside, so the gaps
    // between glyphs draw nothing.
    atlas_.assign(size_t(atlasWidth_) * size_t(atlasHeight_), 0);
    int x = 1, y = 1, shelf = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        const Bitmap& b = bitmaps[i];
        if (x + b.w + 1 > atlasWidth_) x = 1, y += shelf + 1, shelf = 0;
        Glyph g;
        g.codepoint = codes[i];
        int adv, lsb;
        stbtt_GetCodepointHMetrics(&info, int(codes[i]), &adv, &lsb);
        g.advance = float(adv) * scale;
        // A glyph below the atlas's last row keeps its advance but has size zero, so text leaves
        // room for it and draws no quad.
        if (b.pixels && y + b.h <= atlasHeight_) {
            for (int r = 0; r < b.h; ++r)
                std::copy_n(b.pixels + r * b.w, b.w,
                            atlas_.data() + size_t(y + r) * atlasWidth_ + x);
            g.uv0 = Vec2(float(x) / atlasWidth_, float(y) / atlasHeight_);
            g.uv1 = Vec2(float(x + b.w) / atlasWidth_, float(y + b.h) / atlasHeight_);
            g.offset = Vec2(float(b.xoff), float(b.yoff));
            g.size = Vec2(float(b.w), float(b.h));
        }
        if (b.pixels) stbtt_FreeSDF(b.pixels, nullptr);
        x += b.w + 1;
        shelf = std::max(shelf, b.h);
        if (b.pixels || codes[i] == ' ') glyphs_.push_back(g);
    }

    // One row per first character, 95 by 95 entries: the pair A, V is at 33 * 95 + 54 = 3189.
    kerning_.assign(size_t(kAsciiCount) * kAsciiCount, 0);
    for (int a = 0; a < kAsciiCount; ++a)
        for (int b = 0; b < kAsciiCount; ++b)
            kerning_[size_t(a) * kAsciiCount + b] =
                float(stbtt_GetCodepointKernAdvance(&info, int(kFirstAscii + a),
                                                    int(kFirstAscii + b))) *
                scale;
    // info points into file_, so the bytes may go only after the last stbtt call. clear() alone
    // would keep the capacity.
    file_.clear();
    file_.shrink_to_fit();
    return glyphs_.empty() ? path + ": no glyphs" : std::string();
}

const Font::Glyph* Font::Find(uint32_t codepoint) const {
    auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), codepoint,
                               [](const Glyph& g, uint32_t c) { return g.codepoint < c; });
    if (it != glyphs_.end() && it->codepoint == codepoint) return &*it;
    // The test for '?' ends the recursion: a font without that glyph gives null, which callers
    // must handle.
    return codepoint == '?' ? nullptr : Find('?');
}

float Font::Kerning(uint32_t a, uint32_t b) const {
    if (a < kFirstAscii || a > kLastAscii || b < kFirstAscii || b > kLastAscii) return 0;
    return kerning_[size_t(a - kFirstAscii) * kAsciiCount + (b - kFirstAscii)];
}

float Font::Measure(std::string_view text, float pixelSize) const {
    if (!Loaded()) return 0;
    float k = pixelSize / bakeSize_, width = 0;
    uint32_t prev = 0;
    // The loop has no step of its own; NextCodepoint moves i on by at least one byte, even for bad
    // input.
    for (size_t i = 0; i < text.size();) {
        uint32_t c = NextCodepoint(text, i);
        if (const Glyph* g = Find(c)) width += (g->advance + (prev ? Kerning(prev, c) : 0)) * k;
        prev = c;
    }
    return width;
}

// The caller must make sure that i is inside the text, since the first byte is read unchecked.
uint32_t Font::NextCodepoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    // The lead byte's top bits tell how many bytes follow: 0xC3 has one, 0xE2 two, 0xF0 three. A
    // stray continuation byte gives -1.
    int extra = c < 0x80           ? 0
                : (c >> 5) == 0x6  ? 1
                : (c >> 4) == 0xE  ? 2
                : (c >> 3) == 0x1E ? 3
                                   : -1;
    // A bad lead byte, or a sequence cut off by the end of the text, uses up one byte. The two
    // bytes E2 82 at the end therefore give two '?'.
    if (extra < 0 || i + size_t(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return extra == 0 ? c : '?';
    }
    // The mask drops the length bits of the lead byte. For E2 80 A6 it leaves 2, and the two
    // rounds below make 0x80, then 0x2026.
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char n = byte(i + size_t(k));
        // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh: C3
        // followed by A gives '?' and then A.
        if ((n & 0xC0) != 0x80) {
            ++i;
            return '?';
        }
        cp = (cp << 6) | (n & 0x3F);
    }
    i += size_t(extra) + 1;
    return cp;
}

}  // namespace ca
