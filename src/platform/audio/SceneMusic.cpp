/*
 * Looks both loop names up once in Created, then requests one of them every Frame according to the
 * time scale; Audio starts a crossfade only when the loop changes.
 */
#include "platform/audio/SceneMusic.h"

#include "platform/Engine.h"

namespace ca {

void SceneMusic::Created() {
    Audio& audio = GetEngine().audio;
    track_ = audio.FindMusic(track);
    // With no frozen track named, the same loop plays on while time stands still.
    frozen_ = frozenTrack.empty() ? track_ : audio.FindMusic(frozenTrack);
}

void SceneMusic::Frame() {
    Engine& e = GetEngine();
    e.audio.SetMusic(e.clock.TimeScale() > 0 ? track_ : frozen_);
}

void SceneMusic::Fields(FieldVisitor& v) {
    v.Field("track", track);
    v.Field("frozenTrack", frozenTrack);
}

}  // namespace ca
