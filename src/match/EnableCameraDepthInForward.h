#pragma once
// Makes the main camera render a depth texture, which effects in forward rendering read.
// A camera that already has a depth texture mode keeps it.
#include "platform/scene/Behaviour.h"

namespace ca {

class EnableCameraDepthInForward : public BehaviourOf<EnableCameraDepthInForward> {
public:
    static constexpr const char* kClass = "EnableCameraDepthInForward";

    void FirstUpdate() override { EnableDepthTexture(); }
    void EnableDepthTexture();
};

}  // namespace ca
