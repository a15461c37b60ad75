#include "arena/FieldConstructions.h"

#include <algorithm>

#include "arena/ClosingRing.h"
#include "platform/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UIText.h"

namespace ca {

namespace {

// Moves `from` towards `to` by at most `maxStep`, landing on `to` rather than passing it.
Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
    Vec3 d = to - from;
    float length = glm::length(d);
    if (length <= maxStep || length == 0) return to;
    return from + d / length * maxStep;
}

}  // namespace

void FieldConstructions::FirstUpdate() {
    start_ = GetTransform().Position();
    ClosingRoutine();
}

// The field closes on every side alike, so each corner moves in as far as the walls do:
// a wall draws each end back by the distance it has come, and the walls meet at the
// corners instead of crossing there. Only the drawing changes; what the wall touches and
// the game's state stay as they are.
void FieldConstructions::DrawEndsBack() {
    MeshRenderer* mesh = GetObject().GetRaw<MeshRenderer>();
    if (!mesh) return;
    Vec3 moved = GetTransform().Position() - start_;
    float distance = glm::length(Vec2(moved.x, moved.z));
    int along = mesh->size.x >= mesh->size.z ? 0 : 2;  // the wall's long side
    float length = mesh->size[along];
    Vec3 scale(1);
    if (length > 0) scale[along] = std::max(0.0f, length - 2 * distance) / length;
    mesh->drawScale = scale;
}

Routine FieldConstructions::ClosingRoutine() {
    int moves = 0;
    // A campaign wall closes to its ring instead of seven times.
    const Ref<ClosingRing> ring = GetObject().Get<ClosingRing>();
    while (true) {
        if (ring && !(centerPoint && ring->MayStep(GetTransform().Position(),
                                                   centerPoint->transform.Position(), kStepLength)))
            co_return;
        co_await Seconds(ring ? double(ring->pause) : kPauseSeconds);
        ShowWarning();
        Vec3 target = NextTarget();
        float remaining = Distance(GetTransform().Position(), target);
        while (remaining > kArrived) {
            // Game time: a paused match (time scale 0) holds the wall where it is.
            float step = movementSpeed * float(Engine::Get().clock.GameDelta());
            Vec3 p = MoveTowards(GetTransform().Position(), target, step);
            GetTransform().SetPosition(p);
            DrawEndsBack();
            remaining = Distance(p, target);
            co_await NextFrame();
        }
        if (++moves >= kMoves && !ring) co_return;
    }
}

void FieldConstructions::ShowWarning() {
    // Walls that share one warning: whoever finds it hidden shows it, and only that wall
    // hides it and counts it.
    if (!_warningGO || _warningGO->Active()) return;
    _warningGO->SetActive(true);
    // The scene's text explains the closing walls once; later warnings show only the sign.
    if (_warningsShown >= 1)
        if (Ref<UIText> label = _warningGO->GetInChildren<UIText>()) label->SetText("");
    HideWarningRoutine();
}

Routine FieldConstructions::HideWarningRoutine() {
    co_await Seconds(kWarningSeconds);
    if (_warningGO) _warningGO->SetActive(false);
    ++_warningsShown;
}

Vec3 FieldConstructions::NextTarget() const {
    Vec3 p = GetTransform().Position();
    // Without a centre the wall stands still but keeps its rhythm of waits and warnings.
    if (!centerPoint) return p;
    Vec3 d = centerPoint->transform.Position() - p;
    float length = glm::length(d);
    // In three dimensions: a centre at another height moves the wall up or down too.
    Vec3 direction = length > 1e-5f ? d / length : Vec3(0);
    return p + direction * kStepLength;
}

void FieldConstructions::Fields(FieldVisitor& v) {
    v.Field("centerPoint", centerPoint);
    v.Field("movementSpeed", movementSpeed);
    v.Field("_warningGO", _warningGO);
    v.Field("_warningsShown", _warningsShown);
}

}  // namespace ca
