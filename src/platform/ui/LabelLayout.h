#pragma once
// Keeps the labels that float over the 3D world (crowd counts, weapon bonuses, hints,
// popups) from covering one another on a small screen: the nearest label keeps its place,
// a farther one that would cover a placed label is lifted above it, up to kMaxLifts
// times, and is hidden when no place is free. Screen areas to keep clear (the page's
// own buttons) count as placed from the start.
#include <vector>

#include "platform/math/Math.h"

namespace ca {

struct ScreenBox {
    Vec2 min{0};  // pixels, bottom left origin
    Vec2 max{0};
    bool Overlaps(const ScreenBox& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

struct FloatingLabel {
    ScreenBox box;      // where the label would stand
    float depth = 0;    // distance in front of the camera: the nearer wins
    float lift = 0;     // result: pixels it is moved up
    bool shown = true;  // result
};

class LabelLayout {
public:
    static constexpr int kMaxLifts = 2;

    // Places every label; `gap` pixels stay between a lifted label and the one below it.
    // Keeps its working lists from call to call, so a frame allocates nothing.
    void Place(std::vector<FloatingLabel>& labels, const std::vector<ScreenBox>& keepClear,
               float gap);

private:
    std::vector<int> order_;
    std::vector<ScreenBox> placed_;
};

}  // namespace ca
