#include "platform/navigation/Navigation.h"

namespace ca {

void Navigation::Bake(Scene&) {}
void Navigation::Update(Scene&, float) {}
void Navigation::Clear() {}

}  // namespace ca
