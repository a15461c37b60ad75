/*
 * Finds the button under a pixel and runs its action. TapAt asks At for the topmost hit, plays the
 * click and calls Press, whose result it ignores.
 */
#include "platform/ui/UIButton.h"

#include "platform/Engine.h"
#include "platform/ui/UIElement.h"

namespace ca {

bool UIButton::Press() {
    Behaviour* b = target.Get();
    return b && b->Action(action);
}

Ref<UIButton> UIButton::At(const Scene& scene, Vec2 pixel) {
    Ref<UIButton> best;
    bool bestWorld = true;
    float bestDepth = 0;
    // Walk in draw order and keep the last hit, which is the one drawn on top.
    for (const Object* o : scene.Objects()) {
        if (!o->Active() || o->IsDestroyed()) continue;
        const UIButton* button = o->GetRaw<UIButton>();
        if (!button) continue;
        const UIElement* e = UIElement::Placing(*o);
        if (!e) continue;
        UIRect r = e->Layout();
        if (!r.Contains(pixel)) continue;
        // Screen-space beats world-space whatever the scene order. Between two screen-space
        // buttons the later wins; between two in the world the nearer does, and <= gives equal
        // depths to the later one.
        bool above = !best || (bestWorld && !r.world) ||
                     (bestWorld == r.world && (!r.world || r.depth <= bestDepth));
        if (above) {
            best = button->Self<UIButton>();
            bestWorld = r.world;
            bestDepth = r.depth;
        }
    }
    return best;
}

bool UIButton::TapAt(const Scene& scene, Vec2 pixel) {
    Ref<UIButton> b = At(scene, pixel);
    if (!b) return false;
    b->GetEngine().audio.PlayButton();
    b->Press();
    return true;
}

}  // namespace ca
