#include "arena/Dynamite.h"

#include "platform/render/Material.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"

namespace ca {

Routine Dynamite::FuseRoutine() {
    co_await RealSeconds(kFuseTime);
    Scene& scene = GetObject().GetScene();
    if (_explosionTemplate) {
        Ref<Object> blast = scene.Clone(_explosionTemplate, GetTransform().Position(), Identity());
        scene.Destroy(blast, 0.5);
    }
    scene.Destroy(ObjectRef());
}

void Dynamite::Fields(FieldVisitor& v) {
    v.Field("_explosionTemplate", _explosionTemplate);
    v.Field("_isLit", _isLit);
    v.Field("_blinkInterval", _blinkInterval);
    v.Field("normalMaterial", normalMaterial);
    v.Field("blinkMaterial", blinkMaterial);
}

}  // namespace ca
