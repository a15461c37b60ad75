#pragma once
// A sound of the bank set on a scene object in data: played from the object's position
// when asked (Play), when the object is created, or every time the object is shown
// (panels, notices, warnings). An interface sound plays centred at full loudness.
#include <string>

#include "platform/scene/Behaviour.h"

namespace ca {

class SoundSource : public BehaviourOf<SoundSource> {
public:
    static constexpr const char* kClass = "SoundSource";
    std::string sound;
    float volume = 1;
    bool playOnCreate = false;
    bool playWhenShown = false;
    bool interface = false;  // centred and at full loudness, wherever the object is

    void Created() override;
    void Play();

    void Fields(FieldVisitor& v) override;

private:
    int kind_ = -1;
};

}  // namespace ca
