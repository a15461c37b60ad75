/*
 * Turns text into JSON values and files into text, reporting a failed parse or read by return
 * value and message. ParseJson screens the text for NUL bytes and for depth before the real parse,
 * and only when that parse fails does it run a second one to learn why. ReadTextFile accepts
 * regular files up to a size cap and hands back either the whole content or an empty string.
 */
#include "platform/data/Json.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>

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
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        message = ex.what();
        // Stops the parse, so the first error's message is the one kept.
        return false;
    }
};
// "line L, column C" of the byte at `at`.
std::string Place(const std::string& text, size_t at) {
    size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + at, '\n'));
    size_t lineStart = text.rfind('\n', at);
    size_t column = at - (lineStart == std::string::npos ? 0 : lineStart + 1) + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Where the text first opens more than kMaxJsonDepth arrays and objects, brackets inside
// strings aside; npos where it never does.
size_t TooDeep(const std::string& text) {
    // Counts brackets without checking that they pair up; that is left to the parser.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so \" does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Exactly kMaxJsonDepth open levels still pass; the next one is refused.
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

}  // namespace

bool ParseJson(const std::string& text, Json& out, std::string& error) {
    if (size_t nul = text.find('\0'); nul != std::string::npos) {
        error = Place(text, nul) + ": a NUL byte, which no JSON text holds";
        out = Json();
        return false;
    }
    if (size_t deep = TooDeep(text); deep != std::string::npos) {
        error =
            Place(text, deep) + ": nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        out = Json();
        return false;
    }
    // With exceptions off, a failed parse yields a discarded value, which stays in out; the two
    // checks above leave null there instead.
    out = Json::parse(text, nullptr, false);
    if (!out.is_discarded()) return true;
    ErrorCatcher catcher;
    // The parse above gives no reason for its failure, so the text is read again just for the
    // message.
    Json::sax_parse(text, &catcher);
    error = catcher.message.empty() ? "not valid JSON" : catcher.message;
    // nlohmann prefixes "[json.exception.parse_error.101] parse error at line 1, ..."
    auto p = error.find("] ");
    if (p != std::string::npos) error = error.substr(p + 2);
    return false;
}

std::string DumpJson(const Json& j, int indent) {
    // Bytes that are not valid UTF-8 become the replacement character; the default handler would
    // throw.
    return j.dump(indent, ' ', false, nlohmann::detail::error_handler_t::replace);
}

bool ReadFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    // Checked as a double, before narrowing: 1e39 is finite here but beyond a float. On refusal
    // out keeps its old value.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
    out = static_cast<float>(d);
    return true;
}

bool ReadTextFile(const std::string& path, std::string& out, size_t maxBytes) {
    std::string ignored;
    return ReadTextFile(path, out, ignored, maxBytes);
}

bool ReadTextFile(const std::string& path, std::string& out, std::string& error, size_t maxBytes) {
    out.clear();
    // Non-blocking, so that a pipe in place of the file cannot hang the game.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    struct stat info;
    bool ok = true;
    // Asks the open descriptor, not the path, so the file checked is the one read.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = path + ": is not a regular file";
        ok = false;
    } else if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        error = path + ": is larger than " + std::to_string(maxBytes) + " bytes";
        ok = false;
    } else {
        out.reserve(static_cast<size_t>(info.st_size));
        char buffer[65536];
        for (;;) {
            ssize_t n = read(fd, buffer, sizeof buffer);
            // A signal interrupted the read before any data came; that is no error, so it is tried
            // again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = path + ": cannot be read (" + std::strerror(errno) + ")";
                ok = false;
                break;
            }
            if (n == 0) break;
            // A file that grows while it is read is held to the same cap.
            if (out.size() + static_cast<size_t>(n) > maxBytes) {
                error = path + ": is larger than " + std::to_string(maxBytes) + " bytes";
                ok = false;
                break;
            }
            out.append(buffer, static_cast<size_t>(n));
        }
    }
    close(fd);
    // Drops what was read before a failure, so no caller sees part of a file.
    if (!ok) out.clear();
    return ok;
}

}  // namespace ca
