// Fuzzes the stored-settings text: any bytes parse, and formatting then parsing gives back
// exactly the values, both for what a damaged file parses to and for arbitrary keys and
// values built from the input. Whatever a file held, the state dump that shows the
// settings (the headless runner's hash and --dump) still works.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Engine.h"
#include "platform/data/StateDump.h"
#include "platform/storage/SettingsText.h"

namespace {

void CheckRoundTrip(const ca::SettingsValues& values) {
    std::string text = ca::FormatSettingsText(values);
    if (ca::ParseSettingsText(text) != values) std::abort();
    // Every entry stays on a line of its own, after the header line.
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    if (lines != values.size() + 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ca::SettingsValues read = ca::ParseSettingsText(text);
    CheckRoundTrip(read);

    static ca::Engine engine;
    auto settings = std::make_unique<ca::MemorySettings>();
    for (const auto& [key, value] : read) settings->SetInt(key, value);
    engine.SetSettings(std::move(settings));
    ca::DumpJson(ca::DumpState(engine), 1);
    ca::StateHash(ca::DumpState(engine));

    // The same bytes read as a list of (key, value) pairs: keys of any bytes at all.
    FuzzedDataProvider in(data, size);
    ca::SettingsValues made;
    while (in.remaining_bytes() > 0) {
        std::string key = in.ConsumeRandomLengthString(64);
        made[std::move(key)] = in.ConsumeIntegral<int>();
    }
    CheckRoundTrip(made);
    return 0;
}
