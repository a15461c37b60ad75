#pragma once
// Shows the frame rate in its object's label while the stored "ShowFps" is set, counted
// over half a second of real time; an empty label otherwise.
#include "platform/scene/Behaviour.h"

namespace ca {

class FpsLabel : public BehaviourOf<FpsLabel> {
public:
    static constexpr const char* kClass = "FpsLabel";
    static constexpr double kWindow = 0.5;  // real seconds per count

    void Frame() override;

private:
    double _since = 0;
    int _frames = 0;
};

}  // namespace ca
