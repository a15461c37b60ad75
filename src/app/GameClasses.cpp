#include "app/GameClasses.h"

namespace ca {

void RegisterGameClasses(ClassRegistry&) {}

}  // namespace ca
