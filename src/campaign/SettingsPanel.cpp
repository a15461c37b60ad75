/*
 * Button names arrive in Action, which flips the matching stored integer through Toggle; Refresh
 * then rereads the keys, so the labels show the store rather than a copy kept here.
 */
#include "campaign/SettingsPanel.h"

#include "platform/Engine.h"
#include "platform/ui/UIText.h"

namespace ca {

void SettingsPanel::Toggle(const char* key) {
    Settings& s = Engine::Get().settings();
    // Any nonzero value counts as set: a stored 5 becomes 0, and the next press makes it 1.
    s.SetInt(key, s.GetInt(key) != 0 ? 0 : 1);
    Refresh();
}

void SettingsPanel::Refresh() {
    const Settings& s = Engine::Get().settings();
    auto line = [&](const Ref<UIText>& label, const char* what, bool on) {
        if (label) label->SetText(std::string(what) + (on ? ": ON" : ": OFF"));
    };
    // The first three keys store the off state, so 0 reads ON; kShowFps stores the on state, hence
    // its opposite test.
    line(_sound, "SOUND", s.GetInt(kMuteSound) == 0);
    line(_music, "MUSIC", s.GetInt(kMuteMusic) == 0);
    line(_vibration, "VIBRATION", s.GetInt(kNoVibration) == 0);
    line(_fps, "FRAME RATE", s.GetInt(kShowFps) != 0);
}

bool SettingsPanel::Action(std::string_view name) {
    if (name == "ToggleSound")
        Toggle(kMuteSound);
    else if (name == "ToggleMusic")
        Toggle(kMuteMusic);
    else if (name == "ToggleVibration")
        Toggle(kNoVibration);
    else if (name == "ToggleFps")
        Toggle(kShowFps);
    else if (name == "Close")
        GetObject().SetActive(false);
    else
        return false;
    return true;
}

void SettingsPanel::Fields(FieldVisitor& v) {
    v.Field("_sound", _sound);
    v.Field("_music", _music);
    v.Field("_vibration", _vibration);
    v.Field("_fps", _fps);
}

}  // namespace ca
