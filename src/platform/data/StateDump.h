#pragma once
// The state of the running scene as JSON, and a hash of it: what the headless runner dumps
// and what determinism checks compare. Handles appear as their target's id or null.
#include <string>

#include "platform/data/Json.h"

namespace ca {

class Engine;

Json DumpState(Engine& engine);
// The fields of one behaviour, as the dump shows them.
Json DumpFields(class Behaviour& b);
// 64-bit FNV-1a of the dump's text, as 16 hex digits.
std::string StateHash(const Json& dump);

}  // namespace ca
