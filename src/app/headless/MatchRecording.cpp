/*
 * Turns a recorded match into JSON and back, in memory and on disk. Load reads a file of bounded
 * size, parses it and hands the result to FromJson, which checks every field it uses before the
 * caller's object changes. Save starts from the same fields as ToJson but lays out the input list
 * by hand.
 */
#include "app/headless/MatchRecording.h"

#include <fstream>

#include "app/CommandLine.h"

namespace ca {

Json MatchRecording::ToJson() const {
    Json j = Json::object();
    j["scene"] = scene;
    j["seed"] = seed;
    j["frames"] = frames;
    j["autopilot"] = autopilot;
    j["hash_every"] = hashEvery;
    j["hashes"] = hashes;
    j["input"] = input;
    return j;
}

bool MatchRecording::FromJson(const Json& j, MatchRecording& out, std::string& error) {
    if (!j.is_object()) {
        error = "$: expected a recording object";
        return false;
    }
    // The `ok` argument is worked out before this body runs, so each caller tests contains()
    // itself before indexing: [] on a const Json must not be given a missing key. The contains()
    // here does not protect those lookups.
    auto need = [&](const char* key, bool ok, const char* what) {
        if (!j.contains(key) || !ok) {
            error = std::string("$.") + key + ": expected " + what;
            return false;
        }
        return true;
    };
    MatchRecording r;
    if (!need("scene", j.contains("scene") && j["scene"].is_string(), "a scene name")) return false;
    // Parsed text counts as unsigned only when written as a whole number without a minus sign, so
    // -1 and 1.0 are both refused and get<uint64_t>() cannot wrap or round.
    if (!need("seed", j.contains("seed") && j["seed"].is_number_unsigned(), "a whole number"))
        return false;
    const std::string frameRange = "a whole number from 0 to " + std::to_string(kMaxRunFrames);
    if (!need("frames",
              j.contains("frames") && j["frames"].is_number_unsigned() &&
                  j["frames"].get<uint64_t>() <= kMaxRunFrames,
              frameRange.c_str()))
        return false;
    const std::string everyRange = "a whole number from 1 to " + std::to_string(kMaxRunFrames);
    // Zero is refused because the hash count below divides by this value.
    if (!need("hash_every",
              j.contains("hash_every") && j["hash_every"].is_number_unsigned() &&
                  j["hash_every"].get<uint64_t>() > 0 &&
                  j["hash_every"].get<uint64_t>() <= kMaxRunFrames,
              everyRange.c_str()))
        return false;
    if (!need("hashes", j.contains("hashes") && j["hashes"].is_array(), "a list of hashes"))
        return false;
    if (!need("input", j.contains("input") && j["input"].is_array(), "a list of input events"))
        return false;
    r.scene = j["scene"].get<std::string>();
    r.seed = j["seed"].get<uint64_t>();
    r.frames = j["frames"].get<uint64_t>();
    r.hashEvery = j["hash_every"].get<uint64_t>();
    // The one optional field: when absent, the member's default of false stands, but a value of
    // another type still fails.
    if (j.contains("autopilot")) {
        if (!j["autopilot"].is_boolean()) {
            error = "$.autopilot: expected true or false";
            return false;
        }
        r.autopilot = j["autopilot"].get<bool>();
    }
    for (size_t i = 0; i < j["hashes"].size(); ++i) {
        if (!j["hashes"][i].is_string()) {
            error = "$.hashes[" + std::to_string(i) + "]: expected a hash";
            return false;
        }
        r.hashes.push_back(j["hashes"][i].get<std::string>());
    }
    // One hash for each whole stretch of hash_every frames: a replay plays exactly as many
    // frames as the recording can vouch for.
    if (r.hashes.size() != r.frames / r.hashEvery) {
        error = "$.hashes: expected " + std::to_string(r.frames / r.hashEvery) + " hashes for " +
                std::to_string(r.frames) + " frames, one every " + std::to_string(r.hashEvery) +
                ", not " + std::to_string(r.hashes.size());
        return false;
    }
    // Only the list itself has been checked; its events are taken over as they are.
    r.input = j["input"];
    // Assigned last, so a failure at any check above leaves `out` as the caller had it.
    out = std::move(r);
    return true;
}

bool MatchRecording::Load(const std::string& path, MatchRecording& out, std::string& error) {
    std::string text;
    if (!ReadTextFile(path, text, error, kMaxRunFileBytes)) return false;
    Json j;
    // FromJson runs only on text that parsed. Either failure leaves its message in `error`, which
    // then gets the path in front.
    if (!ParseJson(text, j, error) || !FromJson(j, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool MatchRecording::Save(const std::string& path, std::string& error) const {
    // One event a line keeps a recording readable and its diffs small.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    Json head = ToJson();
    // The other fields are dumped with their closing brace and its newline cut off, leaving an
    // open object that the input list is appended to. The comma written next is valid because
    // those fields are always there.
    head.erase("input");
    std::string text = head.dump(1);
    text.pop_back();  // the closing brace
    if (text.back() == '\n') text.pop_back();
    file << text << ",\n \"input\": [";
    // The first event gets no comma before it, and an empty list still closes as valid JSON.
    for (size_t i = 0; i < input.size(); ++i) file << (i ? ",\n  " : "\n  ") << input[i].dump();
    file << "\n ]\n}\n";
    if (!file) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace ca
