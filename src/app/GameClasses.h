#pragma once
// Registers every game behaviour class with the data loader.
#include "platform/data/ClassRegistry.h"

namespace ca {
void RegisterGameClasses(ClassRegistry& classes);
}
