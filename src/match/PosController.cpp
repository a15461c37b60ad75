/*
 * Stores the local position at the first update, then writes it back in Frame, after that frame's
 * physics steps.
 */
#include "match/PosController.h"

#include "platform/scene/Object.h"

namespace ca {

void PosController::FirstUpdate() {
    _startPos = GetTransform().LocalPosition();
}

void PosController::Frame() {
    GetTransform().SetLocalPosition(_startPos);
}

void PosController::Fields(FieldVisitor& v) {
    v.Field("_startPos", _startPos);
}

}  // namespace ca
