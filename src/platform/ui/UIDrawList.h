#pragma once
// The HUD of one frame as textured quads, gathered from the scene without touching the
// GPU: panels, icons, text (from the font's distance atlas, with an outline) and the
// floating joystick. A backend draws the whole list with one call; the shape of each quad
// (glyph, panel, circle, arrow, ...) travels in its vertices.
//
// Order: world-space elements first, farthest first, then the screen-space elements in
// the scene's creation order (parents before children), then the joystick on top. An
// object's image is drawn before its text.
//
// A world-space element and everything under it float as one label; labels that would
// cover one another, or the screen-space HUD over them, are lifted or hidden (LabelLayout),
// the nearer one keeping its place.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/LabelLayout.h"
#include "platform/ui/UIElement.h"

namespace ca {

class Font;
class Scene;
class UIText;
class UIImage;

enum class UIShape : uint8_t {
    kGlyph = 0,
    kPanel,   // rounded rectangle with a soft rim
    kRect,    // plain rectangle
    kCircle,  // disc with a rim
    kRing,
    kArrow,  // points up at rotation 0
    kSkull,
};
// The shape a UIImage's sprite name asks for; unknown names draw as a panel.
UIShape UIShapeOf(std::string_view sprite);

struct UIVertex {
    Vec2 position;   // pixels, bottom left origin
    Vec2 uv;         // atlas coordinates (glyphs) or 0..1 across the quad (shapes)
    uint32_t color;  // RGBA8, red in the low byte
    Vec4 params;     // x: shape; glyphs: y pixels per bake pixel, z outline width in pixels;
                     // shapes: y, z the quad's size in pixels, w corner radius
};

class UIDrawList {
public:
    // No text is drawn smaller than this, in UI units: 12 CSS pixels on a phone whose short
    // side is 360, the least that stays readable at arm's length.
    static constexpr float kMinFontSize = 24;

    // Clears the list and fills it from the scene's visible UI. Without a font, text is
    // left out and everything else is drawn.
    void Build(const Scene& scene, const Font* font);

    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    int QuadCount() const { return int(indices.size() / 6); }

    // Screen areas that no world label may cover (the page's own buttons), in pixels; set
    // by the front end.
    std::vector<ScreenBox> keepClear;
    // Every text of the last Build, with the box its letters take, and whether it was drawn:
    // what the HUD looks like, for tests and the page's debug state.
    struct Label {
        std::string text;
        float pixelSize = 0;
        ScreenBox box;
        bool world = false;
        bool shown = false;
    };
    std::span<const Label> Labels() const { return {labels_.data(), labelCount_}; }

    // Single pieces, for the builder and for tests.
    void AddShape(const UIRect& r, UIShape shape, Color color, float extraAngle = 0);
    void AddText(const UIRect& r, const Font& font, std::string_view text, float pixelSize,
                 Color color, int align, bool outline = true);  // align: -1 left, 0 centre, 1 right

private:
    struct Item {
        const Object* object;
        UIRect rect;
        int order;
        int group = -1;  // the floating label it belongs to; -1 on the screen-space HUD
    };
    void AddQuad(const Vec2 (&corners)[4], const Vec2 (&uvs)[4], uint32_t color, Vec4 params);
    void AddJoystick(const Scene& scene);
    void SpreadWorldLabels(const Font* font);
    void AddLabel(const UIText& t, const ScreenBox& box, float pixelSize, bool world, bool shown);
    float scale_ = 1;  // pixels per UI unit of the screen the last Build drew for
    std::vector<Item> items_;
    std::vector<const UIElement*> groupRoots_;
    std::vector<FloatingLabel> floating_;
    std::vector<ScreenBox> obstacles_;  // what world labels must not cover this frame
    LabelLayout layout_;
    std::vector<Label> labels_;  // grows to the most labels a frame had; the first
    size_t labelCount_ = 0;      // labelCount_ are this frame's
};

}  // namespace ca
