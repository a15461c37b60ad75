#include "arena/Barell.h"

#include "arena/BlastLeader.h"
#include "platform/scene/Scene.h"

namespace ca {

void Barell::TriggerEntered(const Contact& contact) {
    const Object* other = contact.otherObject.Get();
    if (!other || !IsLeaderTag(*other)) return;
    BlastLeader(*other);
    // The barrel goes at the end of the frame, so a second leader touching it in the same
    // step is blasted too and gets its own explosion.
    Explode();
}

void Barell::Tutorial() {
    Explode();
}

void Barell::Explode() {
    Scene& scene = GetObject().GetScene();
    if (Ref<Object> effect = scene.Clone(_explosionTemplate, GetTransform().Position(), Identity()))
        scene.Destroy(effect, kEffectLifetime);
    scene.Destroy(ObjectRef());
}

void Barell::Fields(FieldVisitor& v) {
    v.Field("_explosionTemplate", _explosionTemplate);
}

}  // namespace ca
