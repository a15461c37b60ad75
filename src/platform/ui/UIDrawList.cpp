/*
 * Builds the vertices and indices that draw a scene's UI in one pass, with a list of the texts and
 * where they stand. Build is the entry: it gathers the visible items, sorts them into draw order,
 * lets SpreadWorldLabels lift or hide the floating ones, then emits quads, with the joystick on
 * top. items_, floating_ and groupRoots_ carry the state between these steps; an item's group is
 * an index into the last two. scale_ has to be set first, as the sizes of shapes, texts and gaps
 * depend on it.
 */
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

// Puts x in the lowest byte and w in the highest, so (1, 0.5, 0, 1) becomes 0xFF0080FF. Clamping
// keeps an out-of-range channel from spilling into its neighbour.
uint32_t Pack(Color c) {
    auto b = [](float v) { return uint32_t(std::lround(glm::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return b(c.x) | b(c.y) << 8 | b(c.z) << 16 | b(c.w) << 24;
}

Vec2 Rotate(Vec2 v, float a) {
    float c = std::cos(a), s = std::sin(a);
    return Vec2(c * v.x - s * v.y, s * v.x + c * v.y);
}

// Any other value, an empty one included, is centred.
int AlignOf(const UIText& t) {
    return t.align == "left" ? -1 : t.align == "right" ? 1 : 0;
}

// The screen box around a part of a rectangle given in its local pixels (from its bottom
// left), turned with it.
ScreenBox BoxOf(const UIRect& r, Vec2 localMin, Vec2 localMax) {
    // Starts inside out, so the first corner sets both ends.
    ScreenBox b{Vec2(1e30f), Vec2(-1e30f)};
    const Vec2 corners[4] = {
        localMin, {localMax.x, localMin.y}, localMax, {localMin.x, localMax.y}};
    for (Vec2 c : corners) {
        // The pivot is a fraction of the size and lands on r.position; corners are taken relative
        // to it so that the turn is around it.
        Vec2 p = r.position + Rotate(c - r.pivot * r.size, r.angle);
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

// The box the letters of a text take in its rectangle, laid out as AddText lays them out;
// the whole rectangle without a font.
ScreenBox TextBox(const UIRect& r, const Font* font, std::string_view text, float pixelSize,
                  int align) {
    if (!font || !font->Loaded()) return BoxOf(r, Vec2(0), r.size);
    float width = 0;
    int lines = 0;
    // With <= a trailing newline counts as one more line, as in AddText: for a text of one letter
    // and a newline, start goes 0, 2, 3 and lines ends at 2.
    for (size_t start = 0; start <= text.size(); ++lines) {
        size_t end = std::min(text.find('\n', start), text.size());
        width = std::max(width, font->Measure(text.substr(start, end - start), pixelSize));
        start = end + 1;
    }
    float height = float(lines) * pixelSize * 1.15f;
    float x = align < 0 ? 0 : align > 0 ? r.size.x - width : (r.size.x - width) * 0.5f;
    float y = (r.size.y - height) * 0.5f;
    return BoxOf(r, Vec2(x, y), Vec2(x + width, y + height));
}

// The minimum is applied before scaling, so it grows with the screen as the font sizes do.
float PixelSize(const UIText& t, const UIRect& r, float scale) {
    return std::max(t.fontSize, UIDrawList::kMinFontSize) * scale * r.scale.y;
}

// Climbs from the object itself to the nearest world-space element, which stands for the whole
// floating label. Null when there is none.
const UIElement* FloatingRoot(const Object& o) {
    for (const Object* p = &o; p; p = p->transform.ParentObject())
        if (const UIElement* e = p->GetRaw<UIElement>(); e && e->worldSpace) return e;
    return nullptr;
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

// Corners come in the order bottom left, bottom right, top right, top left. The two triangles
// share the diagonal from the first to the third, and base makes the indices fit wherever the quad
// lands in the list.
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
    // The corner radius is 30% of the shorter side, up to 18 scaled units. At scale 1 a 100 by 40
    // panel gets 12, and a 200 by 100 one gets 18 rather than 30.
    float radius = std::min(std::min(r.size.x, r.size.y) * 0.3f, 18.0f * scale_);
    AddQuad(c, uv, Pack(color), Vec4(float(shape), r.size.x, r.size.y, radius));
}

void UIDrawList::AddText(const UIRect& r, const Font& font, std::string_view text, float pixelSize,
                         Color color, int align, bool outlined) {
    if (!font.Loaded() || text.empty() || pixelSize <= 0 || color.w <= 0) return;
    float k = pixelSize / font.BakeSize();
    float outline = outlined ? std::clamp(pixelSize * 0.12f, 1.5f, Font::kSpread * k * 0.9f) : 0;
    uint32_t packed = Pack(color);
    // A glyph's params differ from a shape's: after the kind come the scale from bake to screen
    // pixels and the outline width, in place of width, height and radius.
    Vec4 params(float(UIShape::kGlyph), k, outline, 0);
    float lineHeight = pixelSize * 1.15f;
    int lines = 1 + int(std::count(text.begin(), text.end(), '\n'));
    // Half way between ascent and descent, which is negative. With 36 and -12 at k = 1 the
    // baseline goes 12 below the line's centre, so the letters look centred.
    float middle = (font.Ascent() + font.Descent()) * k * 0.5f;
    Vec2 origin = r.pivot * r.size;  // local coordinates are from the rectangle's bottom left
    size_t start = 0;
    for (int line = 0; line < lines; ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view s = text.substr(start, end - start);
        float width = font.Measure(s, pixelSize);
        float x = align < 0 ? 0 : align > 0 ? r.size.x - width : (r.size.x - width) * 0.5f;
        // y points up, so the first line is the highest. Two lines of 20 pixel text are 23 apart,
        // with centres 11.5 above and 11.5 below the middle.
        float baseline = r.size.y * 0.5f + float(lines - 1) * lineHeight * 0.5f -
                         float(line) * lineHeight - middle;
        uint32_t prev = 0;
        for (size_t i = 0; i < s.size();) {
            uint32_t cp = Font::NextCodepoint(s, i);
            const Font::Glyph* g = font.Find(cp);
            if (!g) continue;
            // prev is 0 at the start of a line, so nothing is kerned across a line break.
            if (prev) x += font.Kerning(prev, cp) * k;
            prev = cp;
            // A space, or a glyph that found no room in the atlas, moves the pen without a quad.
            if (g->size.x > 0) {
                // Glyph offsets count y downwards and the rectangle counts it upwards, hence the
                // minus: an offset of -30 puts the top 30 above the baseline at k = 1.
                float x0 = x + g->offset.x * k, top = baseline - g->offset.y * k;
                float x1 = x0 + g->size.x * k, bottom = top - g->size.y * k;
                const Vec2 local[4] = {{x0, bottom}, {x1, bottom}, {x1, top}, {x0, top}};
                Vec2 c[4];
                for (int q = 0; q < 4; ++q) c[q] = r.position + Rotate(local[q] - origin, r.angle);
                // uv0 is the top left in the atlas, so the two bottom corners take uv1.y.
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
    // Later quads cover earlier ones, so the order is disc, rim, knob. The knob's width is 0.9 of
    // the radius, 45% of the base.
    AddShape(base, UIShape::kCircle, Color(1, 1, 1, 0.22f));
    AddShape(base, UIShape::kRing, Color(1, 1, 1, 0.85f));
    UIRect knob = base;
    knob.position = j->KnobPosition();
    knob.size = Vec2(j->radius * 0.9f);
    AddShape(knob, UIShape::kCircle, Color(1, 1, 1, 0.9f));
}

void UIDrawList::AddLabel(const UIText& t, const ScreenBox& box, float pixelSize, bool world,
                          bool shown) {
    // The entries keep their strings from frame to frame, so a steady HUD allocates nothing.
    if (labelCount_ == labels_.size()) labels_.emplace_back();
    Label& l = labels_[labelCount_++];
    l.text = t.text;
    l.pixelSize = pixelSize;
    l.box = box;
    l.world = world;
    l.shown = shown;
}

// Works in two passes: screen-space items become obstacles, then world-space items are merged into
// one box per floating root, so that a panel and its text are lifted or hidden together. Needs
// items_ filled and scale_ set.
void UIDrawList::SpreadWorldLabels(const Font* font) {
    groupRoots_.clear();
    floating_.clear();
    const float scale = scale_;
    // The screen-space HUD is drawn over the world's labels: what it shows is taken, like
    // the areas kept clear.
    obstacles_.assign(keepClear.begin(), keepClear.end());
    for (const Item& it : items_) {
        if (it.rect.world) continue;
        // A fully transparent image hides nothing, so it does not push labels away.
        if (const UIImage* img = it.object->GetRaw<UIImage>(); img && img->color.w > 0)
            obstacles_.push_back(BoxOf(it.rect, Vec2(0), it.rect.size));
        if (const UIText* t = it.object->GetRaw<UIText>(); t && !t->text.empty())
            obstacles_.push_back(
                TextBox(it.rect, font, t->text, PixelSize(*t, it.rect, scale), AlignOf(*t)));
    }
    for (Item& it : items_) {
        if (!it.rect.world) continue;
        const UIElement* root = FloatingRoot(*it.object);
        auto found = std::find(groupRoots_.begin(), groupRoots_.end(), root);
        // For a new root the search ends at the end of the list, so this is already the index of
        // the entry pushed below. It is taken before the push, which may invalidate the iterator.
        it.group = int(found - groupRoots_.begin());
        if (found == groupRoots_.end()) {
            groupRoots_.push_back(root);
            FloatingLabel label;
            label.box = {Vec2(1e30f), Vec2(-1e30f)};
            label.depth = it.rect.depth;
            floating_.push_back(label);
        }
        // An inside-out box leaves the group's box unchanged when merged, so an item with nothing
        // to show adds no area.
        ScreenBox part{Vec2(1e30f), Vec2(-1e30f)};
        if (it.object->GetRaw<UIImage>()) part = BoxOf(it.rect, Vec2(0), it.rect.size);
        if (const UIText* t = it.object->GetRaw<UIText>(); t && !t->text.empty()) {
            ScreenBox b =
                TextBox(it.rect, font, t->text, PixelSize(*t, it.rect, scale), AlignOf(*t));
            part = {glm::min(part.min, b.min), glm::max(part.max, b.max)};
        }
        FloatingLabel& label = floating_[size_t(it.group)];
        label.box = {glm::min(label.box.min, part.min), glm::max(label.box.max, part.max)};
        // The whole group competes with the depth of its nearest part.
        label.depth = std::min(label.depth, it.rect.depth);
    }
    // A label with nothing to show (an empty text) takes no room.
    for (FloatingLabel& label : floating_)
        if (label.box.min.x > label.box.max.x) label.box = {Vec2(-1e30f), Vec2(-1e30f)};
    layout_.Place(floating_, obstacles_, 4.0f * scale);
}

void UIDrawList::Build(const Scene& scene, const Font* font) {
    scale_ = UIElement::Scale(scene.GetEngine());
    vertices.clear();
    indices.clear();
    items_.clear();
    labelCount_ = 0;
    int order = 0;
    for (const Object* o : scene.Objects()) {
        // Counted before the checks, so every object has its own number and std::sort, which is
        // not stable, has no ties to reorder.
        ++order;
        if (!o->Active() || o->IsDestroyed()) continue;
        if (!o->GetRaw<UIImage>() && !o->GetRaw<UIText>()) continue;
        const UIElement* e = UIElement::Placing(*o);
        if (!e) continue;
        UIRect r = e->Layout();
        if (r.visible) items_.push_back({o, r, order});
    }
    // Back to front: the world before the screen-space HUD, farther before nearer, then scene
    // order. UIButton::At picks its topmost hit by the same ranking, so change both together.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.rect.world != b.rect.world) return a.rect.world;
        if (a.rect.world && a.rect.depth != b.rect.depth) return a.rect.depth > b.rect.depth;
        return a.order < b.order;
    });
    SpreadWorldLabels(font);
    const float scale = scale_;
    for (const Item& it : items_) {
        UIRect r = it.rect;
        bool shown = true;
        // SpreadWorldLabels gives a group to world-space items only; the rest stay where their
        // layout put them.
        if (it.group >= 0) {
            const FloatingLabel& label = floating_[size_t(it.group)];
            shown = label.shown;
            r.position.y += label.lift;
        }
        const UIText* t = it.object->GetRaw<UIText>();
        float pixelSize = t ? PixelSize(*t, r, scale) : 0;
        // Recorded before the skip below, so a hidden text is listed too, marked as not shown, as
        // is every text when there is no font. The box includes the lift.
        if (t && !t->text.empty())
            AddLabel(*t, TextBox(r, font, t->text, pixelSize, AlignOf(*t)), pixelSize, r.world,
                     shown && font);
        if (!shown) continue;
        // The image goes first, so an object's own text lies over it.
        if (const UIImage* img = it.object->GetRaw<UIImage>())
            AddShape(r, UIShapeOf(img->sprite), img->color, img->rotation * kDegToRad);
        if (t && font) AddText(r, *font, t->text, pixelSize, t->color, AlignOf(*t), t->outline);
    }
    AddJoystick(scene);
}

}  // namespace ca
