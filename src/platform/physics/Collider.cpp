#include "platform/physics/Collider.h"

namespace ca {

void Collider::Fields(FieldVisitor& v) {
    v.Field("shape", shape);
    v.Field("isTrigger", isTrigger);
    v.Field("center", center);
    v.Field("radius", radius);
    v.Field("height", height);
    v.Field("size", size);
}

}  // namespace ca
