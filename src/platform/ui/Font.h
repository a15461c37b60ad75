#pragma once
// A TrueType font baked once into a signed-distance atlas, so text stays sharp at every
// size and can be drawn with an outline by the same shader. The front end says where the
// font file is (the web build packages it); the atlas is a plain byte image that a
// backend uploads as one texture.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace ca {

class Font {
public:
    struct Glyph {
        uint32_t codepoint = 0;
        Vec2 uv0{0}, uv1{0};  // atlas corners, top left and bottom right
        Vec2 offset{0};       // bitmap top left from the pen, bake pixels, y down
        Vec2 size{0};         // bitmap size, bake pixels
        float advance = 0;    // bake pixels
    };

    // Reads the file and bakes Latin glyphs. Returns an error message, empty on success.
    std::string Load(const std::string& path, float bakeSize = 48);
    bool Loaded() const { return !glyphs_.empty(); }

    // The glyph of a codepoint, or of '?' when the font lacks it.
    const Glyph* Find(uint32_t codepoint) const;
    // Extra advance between two codepoints, bake pixels.
    float Kerning(uint32_t a, uint32_t b) const;
    // Width of a line of UTF-8 text at a pixel size.
    float Measure(std::string_view text, float pixelSize) const;

    float BakeSize() const { return bakeSize_; }
    float Ascent() const { return ascent_; }    // bake pixels above the baseline
    float Descent() const { return descent_; }  // bake pixels below it (negative)
    // Distance-field encoding: a texel value v means (v * 255 - 128) / kDistanceScale bake
    // pixels inside the outline (negative: outside), up to kSpread either way.
    static constexpr float kSpread = 8;
    static constexpr float kDistanceScale = 128.0f / kSpread;

    int AtlasWidth() const { return atlasWidth_; }
    int AtlasHeight() const { return atlasHeight_; }
    const std::vector<uint8_t>& Atlas() const { return atlas_; }

    // Decodes one UTF-8 codepoint from text at i and moves i past it; bad bytes give '?'.
    static uint32_t NextCodepoint(std::string_view text, size_t& i);

private:
    std::vector<uint8_t> file_;
    std::vector<Glyph> glyphs_;   // sorted by codepoint
    std::vector<float> kerning_;  // printable ASCII pairs, bake pixels
    float bakeSize_ = 0;
    float ascent_ = 0, descent_ = 0;
    int atlasWidth_ = 0, atlasHeight_ = 0;
    std::vector<uint8_t> atlas_;
};

}  // namespace ca
