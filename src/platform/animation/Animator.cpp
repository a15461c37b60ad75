#include "platform/animation/Animator.h"

namespace ca {

namespace {
int FlagIndex(std::string_view name) {
    static constexpr std::string_view kNames[] = {"IsRunning", "Pistol", "Ak", "Rocket", "Dead"};
    for (int i = 0; i < 5; ++i)
        if (kNames[i] == name) return i;
    return -1;
}
}  // namespace

void Animator::SetBool(std::string_view name, bool value) {
    int i = FlagIndex(name);
    if (i < 0) return;
    if (value) {
        flags_ |= 1u << i;
    } else {
        flags_ &= ~(1u << i);
    }
}

bool Animator::GetBool(std::string_view name) const {
    int i = FlagIndex(name);
    return i >= 0 && (flags_ >> i) & 1u;
}

void Animator::Fields(FieldVisitor& v) { v.Field("speed", speed); }

}  // namespace ca
