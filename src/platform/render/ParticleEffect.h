#pragma once
// A particle effect that plays when asked (muzzle flash, explosion, dust, soul).
#include <string>

#include "platform/scene/Behaviour.h"

namespace ca {

class ParticleEffect : public BehaviourOf<ParticleEffect> {
public:
    static constexpr const char* kClass = "ParticleEffect";
    std::string kind = "burst";  // "burst", "flash", "explosion", "smoke"
    Color color{1, 1, 1, 1};
    float duration = 0.5f;  // game seconds
    bool playOnCreate = false;

    void Play();
    bool IsPlaying() const;
    double StartedAt() const { return startedAt_; }

    void Fields(FieldVisitor& v) override;

private:
    double startedAt_ = -1;
};

}  // namespace ca
