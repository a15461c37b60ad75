#include "match/Marker.h"

#include <algorithm>
#include <limits>

#include "crowd/CrowdLeader.h"
#include "platform/Engine.h"
#include "platform/ui/UIElement.h"

namespace ca {

namespace {

float EdgeDegrees(int plane) {
    switch (plane) {
        case 0:
            return 90;  // left edge: the arrow points left
        case 1:
            return -90;  // right
        case 2:
            return 180;  // bottom
        case 3:
            return 0;  // top
        default:
            return 0;
    }
}

}  // namespace

Quat Marker::EdgeRotation(int plane) {
    // Worked out once: every marker turns its icon to one of these at every frame.
    static const Quat kEdges[4] = {
        FromEuler(Vec3(0, 0, EdgeDegrees(0))), FromEuler(Vec3(0, 0, EdgeDegrees(1))),
        FromEuler(Vec3(0, 0, EdgeDegrees(2))), FromEuler(Vec3(0, 0, EdgeDegrees(3)))};
    return plane >= 0 && plane < 4 ? kEdges[plane] : FromEuler(Vec3(0, 0, EdgeDegrees(plane)));
}

void Marker::FirstUpdate() {
    if (Ref<CrowdLeader> player = CrowdLeader::FindPlayer(GetObject().GetScene()))
        _playerTransform = player.ObjectRef();
    _camera = Camera::Main(GetObject().GetScene());
    if (Ref<Roster> roster = GetObject().GetScene().FindFirst<Roster>())
        roster->Subscribe(Self<Marker>());
}

void Marker::LeaderDied(CrowdLeader& leader, Ref<CrowdLeader>) {
    // A bot's marker is the first one under it; the tutorial bot has none.
    if (leader.IsPlayer() || leader.IsTutorial) return;
    if (Ref<Marker> mine = leader.GetObject().GetInChildren<Marker>(); mine == Self<Marker>())
        GetObject().GetScene().Destroy(PointerIconTransform);
}

void Marker::AfterFrame() {
    if (!_playerTransform || !_camera) return;

    // The ray from the player's leader towards the bot, and where it leaves the view
    // through one of the four side planes (left, right, bottom, top).
    Vec3 from = _playerTransform->transform.Position();
    Vec3 toBot = GetTransform().Position() - from;
    float length = glm::length(toBot);
    Ray ray{from, length > 1e-6f ? toBot / length : Vec3(0)};
    const std::array<Plane, 6> planes = _camera->FrustumPlanes();
    float nearest = std::numeric_limits<float>::infinity();
    int edge = 0;
    for (int i = 0; i < 4; ++i) {
        float enter = 0;
        if (planes[i].Raycast(ray, enter) && enter < nearest) nearest = enter, edge = i;
    }
    // A bot in view is reached before any edge: then the spot is the bot itself.
    float t = std::clamp(nearest, 0.0f, length);
    Vec3 spot = _camera->WorldToScreenPoint(from + ray.direction * t);

    if (!PointerIconTransform) return;  // the bot has died and its icon is gone

    // The icon glides, covering half the remaining gap each frame. Its place is a screen
    // position in pixels, which has no depth; the spot's depth only decides visibility.
    if (Ref<UIElement> icon = PointerIconTransform->Get<UIElement>()) {
        Vec2 old = icon->ScreenPosition();
        icon->SetScreenPosition(old + (Vec2(spot) - old) * kGlide);
    }

    // Behind the camera counts as out of view even if the bot's box reaches into it.
    bool inView = spot.z > 0 && Camera::TestPlanesAABB(planes, BotBounds());
    Transform& iconTransform = PointerIconTransform->transform;
    static const Quat kInView = FromEuler(Vec3(0, 0, kInViewTurn));
    iconTransform.SetLocalRotation(inView ? kInView : EdgeRotation(edge));
    ShowArrow(!inView);
}

Bounds Marker::BotBounds() const {
    if (_rend) return _rend->WorldBounds();
    // No renderer set: the bot is a point at the marker.
    Vec3 p = GetTransform().Position();
    return Bounds{p, p};
}

void Marker::ShowArrow(bool show) {
    // Switched only when its state must change.
    if (_arrowImage && _arrowImage->Active() != show) _arrowImage->SetActive(show);
}

void Marker::Fields(FieldVisitor& v) {
    v.Field("_playerTransform", _playerTransform);
    v.Field("_camera", _camera);
    v.Field("PointerIconTransform", PointerIconTransform);
    v.Field("_rend", _rend);
    v.Field("_arrowImage", _arrowImage);
}

}  // namespace ca
