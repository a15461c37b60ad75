#pragma once
// A stick of dynamite. A leader's touch lights the fuse; it blinks and explodes 1.5 real
// seconds later, so it burns down even while the match is frozen. Its explosion carries a
// blast volume (DynamiteExplosion) that blasts every leader entering it for half a game
// second.
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Behaviour.h"
#include "platform/time/Routine.h"

namespace ca {

class Dynamite : public BehaviourOf<Dynamite> {
public:
    static constexpr const char* kClass = "Dynamite";
    static constexpr double kFuseSeconds = 1.5;    // real seconds
    static constexpr double kBlastLifetime = 0.5;  // game seconds the blast volume lasts

    Ref<Object> _explosionTemplate;  // carries a trigger volume with DynamiteExplosion
    Ref<Material> normalMaterial;
    Ref<Material> blinkMaterial;

    void FirstUpdate() override;
    void TriggerEntered(const Contact& contact) override;
    // Lights the fuse without a touch (the tutorial's demonstration); a later touch lights
    // a second fuse, and the first to burn down takes the dynamite with it.
    void Tutorial();

    bool IsLit() const { return _isLit; }

    void Fields(FieldVisitor& v) override;

private:
    Routine FuseRoutine();
    Routine BlinkRoutine();

    bool _isLit = false;           // a touch lights the fuse once
    float _blinkInterval = 0.25f;  // real seconds per blink phase
    Ref<MeshRenderer> _renderer;   // the first renderer on the dynamite or below it
    bool exploded_ = false;        // the first fuse to burn down has set off the blast
};

}  // namespace ca
