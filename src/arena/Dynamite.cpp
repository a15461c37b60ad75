#include "arena/Dynamite.h"

#include "arena/BlastLeader.h"
#include "platform/audio/SoundSource.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"

namespace ca {

void Dynamite::FirstUpdate() {
    _renderer = GetObject().GetInChildren<MeshRenderer>();
}

void Dynamite::TriggerEntered(const Contact& contact) {
    const Object* other = contact.otherObject.Get();
    if (!other || !IsLeaderTag(*other) || _isLit) return;
    _isLit = true;
    FuseRoutine();
}

void Dynamite::Tutorial() {
    FuseRoutine();
}

Routine Dynamite::FuseRoutine() {
    BlinkRoutine();
    if (Ref<SoundSource> fuse = GetObject().Get<SoundSource>()) fuse->Play();  // set in data
    co_await RealSeconds(kFuseSeconds);
    // A second fuse (the tutorial's, then a touch) that burns down in the same frame as
    // the first finds the dynamite already gone: there is only ever one explosion.
    if (exploded_) co_return;
    exploded_ = true;
    Scene& scene = GetObject().GetScene();
    if (Ref<Object> blast = scene.Clone(_explosionTemplate, GetTransform().Position(), Identity()))
        scene.Destroy(blast, kBlastLifetime);
    scene.Destroy(ObjectRef());  // which ends both routines
}

Routine Dynamite::BlinkRoutine() {
    while (true) {
        if (_renderer) _renderer->SetMaterial(blinkMaterial);
        co_await RealSeconds(_blinkInterval);
        if (_renderer) _renderer->SetMaterial(normalMaterial);
        co_await RealSeconds(_blinkInterval);
    }
}

void Dynamite::Fields(FieldVisitor& v) {
    v.Field("_explosionTemplate", _explosionTemplate);
    v.Field("_isLit", _isLit);
    v.Field("_blinkInterval", _blinkInterval);
    v.Field("normalMaterial", normalMaterial);
    v.Field("blinkMaterial", blinkMaterial);
    v.Field("_renderer", _renderer);
}

}  // namespace ca
