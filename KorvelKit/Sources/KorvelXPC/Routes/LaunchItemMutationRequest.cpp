/*
 * Carries a launch item switch as JSON, with its path spelled as a file URL. Encoding escapes the
 * path byte by byte; decoding reverses that and turns a text it cannot accept into a DecodingError
 * on "url". The two directions must stay inverse, or a request would name another file after the
 * trip.
 */
#include "KorvelXPC/Routes/LaunchItemMutationRequest.hpp"

namespace korvel {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The slash stays literal so that the path keeps its separators; '%' is not in the set, so a
// literal one becomes "%25" and cannot be read back as an escape.
bool isUnescaped(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string fileURLText(const std::filesystem::path& absolutePath) {
    std::string text = "file://";
    // Bytes are taken unsigned so that c >> 4 stays within 0 to 15 for non-ASCII ones: 0xC3 gives
    // "%C3".
    for (const unsigned char c : absolutePath.string()) {
        if (isUnescaped(c)) {
            text += static_cast<char>(c);
        } else {
            text += '%';
            text += kHexDigits[c >> 4];
            text += kHexDigits[c & 0x0F];
        }
    }
    return text;
}

std::optional<std::filesystem::path> pathFromFileURLText(std::string_view text) {
    constexpr std::string_view scheme = "file://";
    if (!text.starts_with(scheme)) return std::nullopt;
    text.remove_prefix(scheme.size());
    // Only the host name goes; the slash after it stays as the start of the path.
    if (text.starts_with("localhost/")) text.remove_prefix(std::string_view("localhost").size());
    if (!text.starts_with('/')) return std::nullopt;  // another host, or no absolute path
    std::string path;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Both digits must lie inside the text: "/%4" has size 3 and i = 1, so 3 >= 3 rejects
            // it.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            c = static_cast<char>(high * 16 + low);
            i += 2;
        } else if (c == '?' || c == '#') {
            return std::nullopt;  // a query or fragment has no meaning for a file
        }
        // Tested after unescaping, so "%00" is caught as well as a raw NUL.
        if (c == '\0') return std::nullopt;  // would cut the path short at the system call
        path += c;
    }
    return std::filesystem::path(path);
}

void to_json(JSON& json, const LaunchItemMutationRequest& request) {
    KeyedEncoder encoder(json);
    encoder.required("url", fileURLText(request.url));
    encoder.required("enabled", request.enabled);
}

void from_json(const JSON& json, LaunchItemMutationRequest& request) {
    KeyedDecoder decoder(json);
    const auto text = decoder.required<std::string>("url");
    const auto path = pathFromFileURLText(text);
    if (!path) {
        throw DecodingError(DecodingError::Code::dataCorrupted, "url", "Expected an absolute file URL.");
    }
    request.url = *path;
    decoder.required("enabled", request.enabled);
}

}  // namespace korvel
