#include "platform/ui/UIButton.h"

#include "platform/Engine.h"
#include "platform/ui/UIElement.h"

namespace ca {

bool UIButton::Press() {
    Behaviour* b = target.Get();
    return b && b->Action(action);
}

Ref<UIButton> UIButton::At(Vec2 pixel) {
    const Scene& scene = Engine::Get().scene();  // asked by the front end, outside any scene hook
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

bool UIButton::TapAt(Vec2 pixel) {
    Ref<UIButton> b = At(pixel);
    if (!b) return false;
    Engine::Get().audio.PlayButton();
    b->Press();
    return true;
}

}  // namespace ca
