/*
 * Takes the offset once at the first update and subtracts it after each frame: target x 5 with
 * offset 2 puts the camera at x 3.
 */
#include "match/CameraMove.h"

#include "platform/scene/Object.h"

namespace ca {

void CameraMove::FirstUpdate() {
    if (_target) _offset = _target->transform.Position() - GetTransform().Position();
}

void CameraMove::AfterFrame() {
    if (_target) GetTransform().SetPosition(_target->transform.Position() - _offset);
}

void CameraMove::Fields(FieldVisitor& v) {
    v.Field("_target", _target);
    v.Field("_offset", _offset);
}

}  // namespace ca
