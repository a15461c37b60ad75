#include "arena/Barell.h"

#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"

namespace ca {

void Barell::Tutorial() {
    Scene& scene = GetObject().GetScene();
    if (_explosionTemplate) {
        Ref<Object> blast = scene.Clone(_explosionTemplate, GetTransform().Position(), Identity());
        scene.Destroy(blast, 2);
    }
    scene.Destroy(ObjectRef());
}

}  // namespace ca
