#pragma once
// The music of a scene, set in its data: `track` plays while the game's time runs and
// `frozenTrack` (if any) while it stands still (start panels, pauses, the end of a
// match), crossfading from one to the other. Names are loops of the sound bank.
#include <string>

#include "platform/scene/Behaviour.h"

namespace ca {

class SceneMusic : public BehaviourOf<SceneMusic> {
public:
    static constexpr const char* kClass = "SceneMusic";
    std::string track;
    std::string frozenTrack;

    void Created() override;
    void Frame() override;

    void Fields(FieldVisitor& v) override;

private:
    int track_ = -1;
    int frozen_ = -1;
};

}  // namespace ca
