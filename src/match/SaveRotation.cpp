#include "match/SaveRotation.h"

#include "platform/scene/Object.h"

namespace ca {

void SaveRotation::FirstUpdate() {
    _startRotation = GetTransform().Rotation();
}

void SaveRotation::Frame() {
    GetTransform().SetRotation(_startRotation);
}

void SaveRotation::Fields(FieldVisitor& v) {
    // Fields carry four floats; the quaternion goes as (x, y, z, w).
    Vec4 q(_startRotation.x, _startRotation.y, _startRotation.z, _startRotation.w);
    v.Field("_startRotation", q);
    _startRotation = Quat(q.w, q.x, q.y, q.z);
}

}  // namespace ca
