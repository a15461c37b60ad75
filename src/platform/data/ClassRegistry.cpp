/*
 * Builds a fresh behaviour per call by looking up its factory by name.
 */
#include "platform/data/ClassRegistry.h"

namespace ca {

std::unique_ptr<Behaviour> ClassRegistry::Make(std::string_view name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}

}  // namespace ca
