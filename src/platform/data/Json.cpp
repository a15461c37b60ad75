#include "platform/data/Json.h"

#include <cfloat>
#include <cmath>
#include <fstream>
#include <sstream>

namespace ca {

namespace {
// Collects the parser's message; the rest of the SAX calls are accepted and dropped.
struct ErrorCatcher : nlohmann::json_sax<Json> {
    std::string message;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        message = ex.what();
        return false;
    }
};
}  // namespace

bool ParseJson(const std::string& text, Json& out, std::string& error) {
    out = Json::parse(text, nullptr, false);
    if (!out.is_discarded()) return true;
    ErrorCatcher catcher;
    Json::sax_parse(text, &catcher);
    error = catcher.message.empty() ? "not valid JSON" : catcher.message;
    // nlohmann prefixes "[json.exception.parse_error.101] parse error at line 1, ..."
    auto p = error.find("] ");
    if (p != std::string::npos) error = error.substr(p + 2);
    return false;
}

std::string DumpJson(const Json& j, int indent) {
    return j.dump(indent, ' ', false, nlohmann::detail::error_handler_t::replace);
}

bool ReadFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
    out = static_cast<float>(d);
    return true;
}

bool ReadTextFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace ca
