#include "platform/ui/UIDrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/ui/Font.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace ca {

namespace {

uint32_t Pack(Color c) {
    auto b = [](float v) { return uint32_t(std::lround(glm::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return b(c.x) | b(c.y) << 8 | b(c.z) << 16 | b(c.w) << 24;
}

Vec2 Rotate(Vec2 v, float a) {
    float c = std::cos(a), s = std::sin(a);
    return Vec2(c * v.x - s * v.y, s * v.x + c * v.y);
}

}  // namespace

UIShape UIShapeOf(std::string_view sprite) {
    if (sprite == "rect" || sprite == "white") return UIShape::kRect;
    if (sprite == "circle") return UIShape::kCircle;
    if (sprite == "ring") return UIShape::kRing;
    if (sprite == "arrow") return UIShape::kArrow;
    if (sprite == "skull") return UIShape::kSkull;
    return UIShape::kPanel;
}

void UIDrawList::AddQuad(const Vec2 (&c)[4], const Vec2 (&uv)[4], uint32_t color, Vec4 params) {
    auto base = uint32_t(vertices.size());
    for (int i = 0; i < 4; ++i) vertices.push_back({c[i], uv[i], color, params});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UIDrawList::AddShape(const UIRect& rect, UIShape shape, Color color, float extraAngle) {
    if (color.w <= 0 || rect.size.x <= 0 || rect.size.y <= 0) return;
    UIRect r = rect;
    r.angle += extraAngle;
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vec2 c[4] = {r.Corner(uv[0]), r.Corner(uv[1]), r.Corner(uv[2]), r.Corner(uv[3])};
    float radius = std::min(std::min(r.size.x, r.size.y) * 0.3f, 18.0f * UIElement::Scale());
    AddQuad(c, uv, Pack(color), Vec4(float(shape), r.size.x, r.size.y, radius));
}

void UIDrawList::AddText(const UIRect& r, const Font& font, std::string_view text, float pixelSize,
                         Color color, int align, bool outlined) {
    if (!font.Loaded() || text.empty() || pixelSize <= 0 || color.w <= 0) return;
    float k = pixelSize / font.BakeSize();
    float outline = outlined ? std::clamp(pixelSize * 0.12f, 1.5f, Font::kSpread * k * 0.9f) : 0;
    uint32_t packed = Pack(color);
    Vec4 params(float(UIShape::kGlyph), k, outline, 0);
    float lineHeight = pixelSize * 1.15f;
    int lines = 1 + int(std::count(text.begin(), text.end(), '\n'));
    float middle = (font.Ascent() + font.Descent()) * k * 0.5f;
    Vec2 origin = r.pivot * r.size;  // local coordinates are from the rectangle's bottom left
    size_t start = 0;
    for (int line = 0; line < lines; ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view s = text.substr(start, end - start);
        float width = font.Measure(s, pixelSize);
        float x = align < 0 ? 0 : align > 0 ? r.size.x - width : (r.size.x - width) * 0.5f;
        float baseline = r.size.y * 0.5f + float(lines - 1) * lineHeight * 0.5f -
                         float(line) * lineHeight - middle;
        uint32_t prev = 0;
        for (size_t i = 0; i < s.size();) {
            uint32_t cp = Font::NextCodepoint(s, i);
            const Font::Glyph* g = font.Find(cp);
            if (!g) continue;
            if (prev) x += font.Kerning(prev, cp) * k;
            prev = cp;
            if (g->size.x > 0) {
                float x0 = x + g->offset.x * k, top = baseline - g->offset.y * k;
                float x1 = x0 + g->size.x * k, bottom = top - g->size.y * k;
                const Vec2 local[4] = {{x0, bottom}, {x1, bottom}, {x1, top}, {x0, top}};
                Vec2 c[4];
                for (int q = 0; q < 4; ++q) c[q] = r.position + Rotate(local[q] - origin, r.angle);
                const Vec2 uv[4] = {{g->uv0.x, g->uv1.y},
                                    {g->uv1.x, g->uv1.y},
                                    {g->uv1.x, g->uv0.y},
                                    {g->uv0.x, g->uv0.y}};
                AddQuad(c, uv, packed, params);
            }
            x += g->advance * k;
        }
        start = end + 1;
    }
}

void UIDrawList::AddJoystick(const Scene& scene) {
    // Drawn at the joystick's own radius in pixels, so what is seen is what the axes use.
    Ref<FloatingJoystick> j = scene.FindFirst<FloatingJoystick>();
    if (!j || !j->Visible() || j->radius <= 0) return;
    UIRect base;
    base.visible = true;
    base.position = j->Centre();
    base.size = Vec2(j->radius * 2);
    AddShape(base, UIShape::kCircle, Color(1, 1, 1, 0.22f));
    AddShape(base, UIShape::kRing, Color(1, 1, 1, 0.85f));
    UIRect knob = base;
    knob.position = j->KnobPosition();
    knob.size = Vec2(j->radius * 0.9f);
    AddShape(knob, UIShape::kCircle, Color(1, 1, 1, 0.9f));
}

void UIDrawList::Build(const Scene& scene, const Font* font) {
    vertices.clear();
    indices.clear();
    items_.clear();
    int order = 0;
    for (const Object* o : scene.Objects()) {
        ++order;
        if (!o->Active() || o->IsDestroyed()) continue;
        if (!o->GetRaw<UIImage>() && !o->GetRaw<UIText>()) continue;
        const UIElement* e = UIElement::Placing(*o);
        if (!e) continue;
        UIRect r = e->Layout();
        if (r.visible) items_.push_back({o, r, order});
    }
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.rect.world != b.rect.world) return a.rect.world;
        if (a.rect.world && a.rect.depth != b.rect.depth) return a.rect.depth > b.rect.depth;
        return a.order < b.order;
    });
    float scale = UIElement::Scale();
    for (const Item& it : items_) {
        if (const UIImage* img = it.object->GetRaw<UIImage>())
            AddShape(it.rect, UIShapeOf(img->sprite), img->color, img->rotation * kDegToRad);
        if (const UIText* t = it.object->GetRaw<UIText>(); t && font) {
            int align = t->align == "left" ? -1 : t->align == "right" ? 1 : 0;
            AddText(it.rect, *font, t->text, t->fontSize * scale * it.rect.scale.y, t->color, align,
                    t->outline);
        }
    }
    AddJoystick(scene);
}

}  // namespace ca
