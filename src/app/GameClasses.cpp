#include "app/GameClasses.h"

#include "arena/FieldConstructions.h"
#include "match/CameraMove.h"
#include "match/EnableCameraDepthInForward.h"
#include "match/Marker.h"
#include "match/PosController.h"
#include "match/SaveRotation.h"
#include "match/Soul.h"

namespace ca {

void RegisterGameClasses(ClassRegistry& c) {
    c.Add<FieldConstructions>();
    c.Add<Marker>();
    c.Add<CameraMove>();
    c.Add<PosController>();
    c.Add<SaveRotation>();
    c.Add<Soul>();
    c.Add<EnableCameraDepthInForward>();
}

}  // namespace ca
