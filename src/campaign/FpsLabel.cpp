/*
 * Frames and real time are summed together; once the window is full, their rounded quotient goes
 * to the label and a new count starts.
 */
#include "campaign/FpsLabel.h"

#include <cmath>
#include <string>

#include "campaign/SettingsPanel.h"
#include "platform/Engine.h"
#include "platform/ui/UIText.h"

namespace ca {

void FpsLabel::Frame() {
    Engine& e = Engine::Get();
    Ref<UIText> label = GetObject().Get<UIText>();
    if (!label) return;
    if (e.settings().GetInt(SettingsPanel::kShowFps) == 0) {
        if (!label->text.empty()) label->SetText("");
        _since = 0;
        _frames = 0;
        return;
    }
    ++_frames;
    _since += e.clock.RealDelta();
    if (_since < kWindow) return;
    // 31 frames in 0.52 s give 59.6, shown as "60 FPS".
    label->SetText(std::to_string(static_cast<int>(std::lround(_frames / _since))) + " FPS");
    _since = 0;
    _frames = 0;
}

}  // namespace ca
