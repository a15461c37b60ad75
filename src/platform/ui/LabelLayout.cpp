/*
 * Places labels greedily: each takes the first free spot among its own and the lifted ones, and
 * then blocks those that come after. Indices are sorted rather than the labels, so the caller's
 * positions in the list stay valid.
 */
#include "platform/ui/LabelLayout.h"

#include <algorithm>

namespace ca {

void LabelLayout::Place(std::vector<FloatingLabel>& labels, const std::vector<ScreenBox>& keepClear,
                        float gap) {
    order_.clear();
    for (int i = 0; i < int(labels.size()); ++i) order_.push_back(i);
    // Nearest first; equal depths keep the scene's order, so the layout does not flicker.
    std::stable_sort(order_.begin(), order_.end(),
                     [&](int a, int b) { return labels[a].depth < labels[b].depth; });
    placed_.assign(keepClear.begin(), keepClear.end());
    for (int i : order_) {
        FloatingLabel& label = labels[i];
        label.shown = false;
        label.lift = 0;
        const float step = label.box.max.y - label.box.min.y + gap;
        // k = 0 is the label's own place. A label 20 pixels high with a gap of 4 tries lifts of 0,
        // 24 and 48.
        for (int k = 0; k <= kMaxLifts; ++k) {
            ScreenBox at = label.box;
            at.min.y += step * float(k);
            at.max.y += step * float(k);
            bool free = std::none_of(placed_.begin(), placed_.end(),
                                     [&](const ScreenBox& p) { return p.Overlaps(at); });
            if (!free) continue;
            label.shown = true;
            label.lift = step * float(k);
            placed_.push_back(at);
            break;
        }
    }
}

}  // namespace ca
