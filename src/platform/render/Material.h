#pragma once
// A flat-coloured material. Materials live on template objects, so a Ref<Material> stays
// valid for the whole scene and renderers can swap them freely.
#include "platform/scene/Behaviour.h"

namespace ca {

class Material : public BehaviourOf<Material> {
public:
    static constexpr const char* kClass = "Material";
    Color color{1, 1, 1, 1};
    bool unlit = false;  // flat colour without lighting (effects, UI in the world)

    void Fields(FieldVisitor& v) override {
        v.Field("color", color);
        v.Field("unlit", unlit);
    }
};

}  // namespace ca
