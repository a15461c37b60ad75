#pragma once
// The home screen: the level the player has reached with a button to play it, the coins,
// the crowd colours (worn, owned, on sale for coins once their level is won, or still
// locked) and the settings. Each colour swatch is a button whose action is "Colour<i>".
#include <string>
#include <vector>

#include "platform/scene/Behaviour.h"

namespace ca {

class UIText;

class HomeScreen : public BehaviourOf<HomeScreen> {
public:
    static constexpr const char* kClass = "HomeScreen";

    void Created() override { Refresh(); }
    void Refresh();
    // "Play", "Settings" and "Colour<i>" (wear it, or buy it and wear it).
    bool Action(std::string_view name) override;
    void Fields(FieldVisitor& v) override;

private:
    Ref<UIText> _level;
    Ref<UIText> _coins;
    Ref<Object> _settings;
    std::vector<Ref<Object>> _swatches;  // one per colour slot; extra ones are hidden
};

}  // namespace ca
