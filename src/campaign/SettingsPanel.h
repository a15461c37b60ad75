#pragma once
// The settings screen: sound, music, vibration and the frame-rate display, each a button
// that flips its stored key and says how it stands. Every key reads 0 when missing, and 0
// is the default: sound, music and vibration on, frame rate hidden. Whoever plays sounds
// or shakes the phone reads the same keys.
#include <string>

#include "platform/scene/Behaviour.h"

namespace ca {

class UIText;

class SettingsPanel : public BehaviourOf<SettingsPanel> {
public:
    static constexpr const char* kClass = "SettingsPanel";
    static constexpr const char* kMuteSound = "MuteSound";
    static constexpr const char* kMuteMusic = "MuteMusic";
    static constexpr const char* kNoVibration = "NoVibration";
    static constexpr const char* kShowFps = "ShowFps";

    void Created() override { Refresh(); }
    // Flips one key (0 <-> 1) and rewrites the labels.
    void Toggle(const char* key);
    void Refresh();
    // "ToggleSound", "ToggleMusic", "ToggleVibration", "ToggleFps", and "Close".
    bool Action(std::string_view name) override;
    void Fields(FieldVisitor& v) override;

private:
    Ref<UIText> _sound;
    Ref<UIText> _music;
    Ref<UIText> _vibration;
    Ref<UIText> _fps;
};

}  // namespace ca
