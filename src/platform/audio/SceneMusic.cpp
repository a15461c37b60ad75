#include "platform/audio/SceneMusic.h"

#include "platform/Engine.h"

namespace ca {

void SceneMusic::Created() {
    Audio& audio = Engine::Get().audio;
    track_ = audio.FindMusic(track);
    frozen_ = frozenTrack.empty() ? track_ : audio.FindMusic(frozenTrack);
}

void SceneMusic::Frame() {
    Engine& e = Engine::Get();
    e.audio.SetMusic(e.clock.TimeScale() > 0 ? track_ : frozen_);
}

void SceneMusic::Fields(FieldVisitor& v) {
    v.Field("track", track);
    v.Field("frozenTrack", frozenTrack);
}

}  // namespace ca
