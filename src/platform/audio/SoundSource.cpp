/*
 * Looks the sound's name up once, at creation, and from then on plays by the index kept in kind_,
 * centred or from the object's position.
 */
#include "platform/audio/SoundSource.h"

#include "platform/Engine.h"

namespace ca {

void SoundSource::Created() {
    Audio& audio = GetEngine().audio;
    kind_ = audio.Find(sound);
    if (playWhenShown) audio.WatchShown(Self<SoundSource>());
    // Comes after the lookup, since Play passes on whatever kind_ holds.
    if (playOnCreate) Play();
}

void SoundSource::Play() {
    Audio& audio = GetEngine().audio;
    if (interface) {
        audio.PlayUi(kind_, volume);
    } else {
        audio.Play(kind_, GetTransform().Position(), volume);
    }
}

void SoundSource::Fields(FieldVisitor& v) {
    v.Field("sound", sound);
    v.Field("volume", volume);
    v.Field("playOnCreate", playOnCreate);
    v.Field("playWhenShown", playWhenShown);
    v.Field("interface", interface);
}

}  // namespace ca
