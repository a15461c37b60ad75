#pragma once
// A flat-coloured material. Materials live on template objects, so a Ref<Material> stays
// valid for the whole scene and renderers can swap them freely.
#include "platform/scene/Behaviour.h"

namespace ca {

class Material : public BehaviourOf<Material> {
public:
    static constexpr const char* kClass = "Material";
    Color color{1, 1, 1, 1};  // alpha below 1 draws see-through, after everything solid
    bool unlit = false;       // flat colour without lighting (effects, UI in the world)
    float grid = 0;           // world units between grid lines drawn on it (floors); 0: none

    void Fields(FieldVisitor& v) override {
        v.Field("color", color);
        v.Field("unlit", unlit);
        v.Field("grid", grid);
    }
};

}  // namespace ca
