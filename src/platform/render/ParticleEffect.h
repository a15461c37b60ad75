#pragma once
// A particle effect that plays when asked, drawn around its object's world position at the
// object's scale. Kinds: "flash" (muzzle flash, along the object's forward), "explosion",
// "dust" and "smoke" (puffs), "soul" (a wisp rising), "burst" (bits in `color` flying out).
// An effect may name a sound of the sound bank that plays from its position whenever it
// plays (a muzzle flash's shot, an explosion's blast).
#include <string>

#include "platform/scene/Behaviour.h"

namespace ca {

class ParticleEffect : public BehaviourOf<ParticleEffect> {
public:
    static constexpr const char* kClass = "ParticleEffect";
    std::string kind = "burst";
    Color color{1, 1, 1, 1};  // tints the kind's own colours
    float duration = 0.5f;    // game seconds
    bool playOnCreate = false;
    std::string sound;

    void Created() override;
    void Play();
    bool IsPlaying() const;
    double StartedAt() const { return startedAt_; }

    void Fields(FieldVisitor& v) override;

private:
    double startedAt_ = -1;
    int sound_ = -1;
};

}  // namespace ca
