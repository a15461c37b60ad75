#pragma once
// Drives one HUD icon for a bot: while the bot is out of view the icon glides to the screen
// edge on the line from the player's leader to the bot, with its arrow turned through that
// edge; while the bot is in view the arrow hides and the icon glides to the bot itself.
//
// The icon (PointerIconTransform) is a root UI object whose UIElement gives its place in
// screen pixels (ScreenPosition / SetScreenPosition, bottom left origin). Its turn is the
// icon object's local rotation about z, counter-clockwise on the screen, which the UI
// layout hands down to everything under the icon, the arrow image included; the arrow
// graphic points up at 0 degrees. UIImage::rotation is left to the scene for the images'
// own turns.
#include <array>

#include "crowd/CrowdEvents.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Behaviour.h"

namespace ca {

// A crowd listener: the icon goes with its bot's death.
class Marker : public BehaviourOf<Marker>, public CrowdListener {
public:
    static constexpr const char* kClass = "Marker";
    static constexpr float kInViewTurn = 180;  // degrees, the icon's turn while the bot shows
    static constexpr float kGlide = 0.5f;      // share of the gap to its spot covered per frame

    // The icon's turn for the view plane a bot lies beyond: 0 left, 1 right, 2 bottom,
    // 3 top; any other index gives no turn.
    static Quat EdgeRotation(int plane);

    Ref<Object> PointerIconTransform;  // the HUD icon; the bot's death destroys it

    void LeaderDied(CrowdLeader& leader, Ref<CrowdLeader> killer) override;
    void FirstUpdate() override;
    void AfterFrame() override;
    void Fields(FieldVisitor& v) override;

private:
    Bounds BotBounds() const;
    void ShowArrow(bool show);

    Ref<Object> _playerTransform;  // the first PlayerController's object, found at set-up
    Ref<Camera> _camera;           // the main camera, found at set-up
    Ref<MeshRenderer> _rend;       // the bot's renderer: its box decides whether the bot shows
    Ref<Object> _arrowImage;       // inside the icon; active only while the bot is out of view
};

}  // namespace ca
