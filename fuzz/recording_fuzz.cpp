// Fuzzes the reader of match recordings (--replay): any text is a recording or gives a
// message naming the field, and a recording that reads holds a run the game may play:
// frames within the longest run, one hash per stretch of hash_every frames, input events
// the input script takes. Written out and read back, it is the same recording.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/CommandLine.h"
#include "app/headless/MatchRecording.h"
#include "platform/data/Json.h"
#include "platform/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    ca::Json doc;
    std::string error;
    if (!ca::ParseJson(text, doc, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    ca::MatchRecording r;
    if (!ca::MatchRecording::FromJson(doc, r, error)) {
        if (error.rfind("$", 0) != 0) std::abort();  // every refusal names its field
        return 0;
    }
    if (r.frames > ca::kMaxRunFrames || r.hashEvery == 0 || r.hashEvery > ca::kMaxRunFrames)
        std::abort();
    if (r.hashes.size() != r.frames / r.hashEvery) std::abort();
    ca::InputScript script;
    script.Parse(r.input.dump(), error);  // the runner refuses a bad one with its message

    ca::MatchRecording back;
    if (!ca::MatchRecording::FromJson(r.ToJson(), back, error)) std::abort();
    if (back.ToJson() != r.ToJson()) std::abort();
    return 0;
}
