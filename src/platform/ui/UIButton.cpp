#include "platform/ui/UIButton.h"

namespace ca {

bool UIButton::Press() {
    Behaviour* b = target.Get();
    return b && b->Action(action);
}

}  // namespace ca
