/*
 * Play stamps the game time, and the playing state is derived from it without any update.
 */
#include "platform/render/ParticleEffect.h"

#include "platform/Engine.h"

namespace ca {

void ParticleEffect::Created() {
    // Must precede Play, which skips a negative index.
    if (!sound.empty()) sound_ = GetEngine().audio.Find(sound);
    if (playOnCreate) Play();
}

void ParticleEffect::Play() {
    Engine& e = GetEngine();
    startedAt_ = e.clock.GameTime();
    if (sound_ >= 0) e.audio.Play(sound_, GetTransform().Position());
}

bool ParticleEffect::IsPlaying() const {
    // Negative means never played; a start at 2 lasting 0.5 ends at 2.5.
    return startedAt_ >= 0 && GetEngine().clock.GameTime() < startedAt_ + duration;
}

void ParticleEffect::Fields(FieldVisitor& v) {
    v.Field("kind", kind);
    v.Field("color", color);
    v.Field("duration", duration);
    v.Field("playOnCreate", playOnCreate);
    v.Field("sound", sound);
}

}  // namespace ca
