#include "platform/render/ParticleEffect.h"

#include "platform/Engine.h"

namespace ca {

void ParticleEffect::Created() {
    if (playOnCreate) Play();
}

void ParticleEffect::Play() {
    startedAt_ = GetEngine().clock.GameTime();
}

bool ParticleEffect::IsPlaying() const {
    return startedAt_ >= 0 && GetEngine().clock.GameTime() < startedAt_ + duration;
}

void ParticleEffect::Fields(FieldVisitor& v) {
    v.Field("kind", kind);
    v.Field("color", color);
    v.Field("duration", duration);
    v.Field("playOnCreate", playOnCreate);
}

}  // namespace ca
