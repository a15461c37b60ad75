// The platform's own behaviour classes that scene data may attach.
#include "platform/data/SceneLoader.h"

namespace ca {

void RegisterEngineClasses(ClassRegistry&) {}

}  // namespace ca
