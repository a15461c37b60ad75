#pragma once
// Makes a closing wall of a campaign level keep closing: beside the wall's
// FieldConstructions, it replaces the seven steps with steps until the wall stands `ring`
// units from its centre point (measured across the floor), with `pause` game seconds
// before each. A wall without one closes seven times, as in the arena.
#include "platform/scene/Behaviour.h"

namespace ca {

class ClosingRing : public BehaviourOf<ClosingRing> {
public:
    static constexpr const char* kClass = "ClosingRing";
    float ring = 4;    // the wall stops this far from the centre, or at the step before
    float pause = 10;  // game seconds before each step

    // Whether a wall at `from` may take one more step of `step` units towards `centre`.
    bool MayStep(Vec3 from, Vec3 centre, float step) const;

    void Fields(FieldVisitor& v) override {
        v.Field("ring", ring);
        v.Field("pause", pause);
    }
};

}  // namespace ca
