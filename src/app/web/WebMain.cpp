// The browser build's entry point and the few functions the page shell calls.
#include <emscripten.h>

#include <string>

#include "app/web/WebApp.h"

namespace {
// The front end lives as long as the page; main returns while the main loop goes on.
ca::WebApp* g_app = nullptr;
std::string g_state;  // the last debug answer, alive until the next call
}  // namespace

// location.search of the page, e.g. "?scene=Tutorial&seed=7", as a malloc'ed string.
// clang-format off
EM_JS(char*, ca_page_query, (), {
    const query = String(window.location.search || "");
    const size = lengthBytesUTF8(query) + 1;
    const buffer = _malloc(size);
    stringToUTF8(query, buffer, size);
    return buffer;
});
// clang-format on

extern "C" {

// The debug query behind window.crowdArena.state(): one JSON object of every probe.
EMSCRIPTEN_KEEPALIVE const char* ca_debug_state() {
    g_state = g_app ? g_app->debug().Text() : "null";
    return g_state.c_str();
}

// Stores one setting as the game would, through the engine's stored settings.
EMSCRIPTEN_KEEPALIVE void ca_debug_set_setting(const char* key, int value) {
    if (g_app && key) g_app->engine().settings().SetInt(key, value);
}

}  // extern "C"

int main() {
    char* query = ca_page_query();
    std::string q = query ? query : "";
    std::free(query);
    g_app = new ca::WebApp();
    return g_app->Start(CA_DATA_DIR, q) ? 0 : 1;
}
