/*
 * Turns the process's settings into the address of a backend function, builds a POST for it and
 * hands the caller either the body of the answer or an error. A call goes through urlString,
 * makeRequest, send and judged; getUser follows that whole path and reduces each failure it
 * catches to false. The settings are one shared value behind a mutex and are copied out, so an
 * address is formed from a single consistent set even if another thread replaces them meanwhile.
 */
#include "BrenlowProduct/Backend/API.hpp"

#include <algorithm>
#include <mutex>

#include <QUrl>

#include "BrenlowProduct/Backend/BackendBuildSettings.hpp"
#include "BrenlowProduct/Backend/JSONReader.hpp"
#include "Platform/Core/DispatchQueue.hpp"
#include "Platform/Core/UTF8.hpp"

namespace brenlow {

namespace {

std::mutex settingsMutex;

// Callers must hold settingsMutex while they use the reference; the language guards only the first
// construction of the static.
BackendSettings& settingsSlot() {
    static BackendSettings settings = BackendSettings::fromBuild();
    return settings;
}

bool isLoopbackHost(const QString& host) {
    return host == "127.0.0.1" || host == "::1" || host == "localhost";
}

}  // namespace

BackendSettings BackendSettings::fromBuild() {
    // Filled by position, so the order must follow the fields of BackendSettings. All five are
    // strings, and a swap would still compile.
    return {std::string(BackendBuildSettings::developmentProjectId),
            std::string(BackendBuildSettings::productionProjectId), std::string(BackendBuildSettings::functionsRegion),
            std::string(BackendBuildSettings::functionsDomain), std::string(BackendBuildSettings::baseURL)};
}

BackendSettings API::settings() {
    std::lock_guard lock(settingsMutex);
    return settingsSlot();
}

void API::setSettings(BackendSettings settings) {
    std::lock_guard lock(settingsMutex);
    settingsSlot() = std::move(settings);
}

std::string_view API::rawValue() const {
    for (const auto& [value, raw] : kRawValueTable)
        if (value == value_) return raw;
    return {};
}

std::optional<API> API::fromRawValue(std::string_view raw) {
    for (const auto& [value, name] : kRawValueTable)
        if (name == raw) return API(value);
    return std::nullopt;
}

std::string_view API::rawValue(Endpoint endpoint) {
    // A new Endpoint needs a row in the table: without one its text is empty and the address would
    // end in "/" with no function name.
    for (const auto& [value, raw] : kEndpointTable)
        if (value == endpoint) return raw;
    return {};
}

std::optional<API::Endpoint> API::endpointFromRawValue(std::string_view raw) {
    for (const auto& [value, name] : kEndpointTable)
        if (name == raw) return value;
    return std::nullopt;
}

std::string API::urlString(Endpoint endpoint) const { return urlString(rawValue(endpoint)); }

std::string API::urlString(std::string_view function) const {
    const BackendSettings values = settings();
    const std::string name(function);
    // A base address wins over the environment, so local, dev and prod then share it. It is not
    // checked here; makeRequest tests the scheme and host of the result.
    if (!values.baseURL.empty()) {
        std::string base = values.baseURL;
        while (!base.empty() && base.back() == '/') base.pop_back();
        return base.empty() ? std::string() : base + "/" + name;
    }
    const std::string& region = values.functionsRegion;
    switch (value_) {
        case local:
            if (!isHostLabel(values.developmentProjectId) || !isHostLabel(region)) return {};
            return "http://127.0.0.1:" + std::to_string(kLocalPort) + "/" + values.developmentProjectId + "/" +
                   region + "/" + name;
        case dev:
        case prod: {
            const std::string& project = value_ == dev ? values.developmentProjectId : values.productionProjectId;
            // Region and project are joined into one host label, so the pair is tested as well:
            // two valid names of 40 characters make 81, over the limit of 63.
            if (!isHostLabel(project) || !isHostLabel(region) || !isHostLabel(region + "-" + project)) return {};
            // The domain: host labels joined by dots (no empty label, so no leading, trailing or double dot).
            std::string_view domain = values.functionsDomain;
            if (domain.empty()) return {};
            // Tests one label per turn. For "a.b" it takes "a", moves start to 2, finds no further
            // dot, takes "b" and stops. "a..b" and "a." both yield an empty label and so no
            // address.
            for (std::size_t start = 0;;) {
                const std::size_t dot = domain.find('.', start);
                if (!isHostLabel(domain.substr(start, dot == std::string_view::npos ? dot : dot - start))) return {};
                if (dot == std::string_view::npos) break;
                start = dot + 1;
            }
            return "https://" + region + "-" + project + "." + values.functionsDomain + "/" + name;
        }
    }
    return {};
}

bool API::isHostLabel(std::string_view text) {
    // The empty test has to come first, because front() and back() are undefined on an empty view.
    if (text.empty() || text.size() > 63 || text.front() == '-' || text.back() == '-') return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
}

QUrl API::url(Endpoint endpoint) const { return QUrl(QString::fromStdString(urlString(endpoint)), QUrl::StrictMode); }

platform::HttpRequest API::makeRequest(std::string_view function) const {
    const std::string address = urlString(function);
    if (address.empty()) {
        const BackendSettings values = settings();
        // Only chooses the message: settings that are present but unusable are told apart from
        // none at all. A base address made of nothing but slashes is reported as empty.
        const bool anySet = !values.functionsRegion.empty() || !values.functionsDomain.empty() ||
                            !values.developmentProjectId.empty() || !values.productionProjectId.empty();
        throw APIError(anySet && values.baseURL.empty()
                           ? "The feedback service is not set up: its settings do not form a host name"
                           : "The feedback service is not set up: its address is empty");
    }
    const QUrl parsed(QString::fromStdString(address), QUrl::StrictMode);
    // https may go to any host, plain http only to this machine, which lets the local
    // environment's address through. The test also covers an address formed from baseURL.
    const bool secure = parsed.scheme() == "https";
    const bool loopback = parsed.scheme() == "http" && isLoopbackHost(parsed.host());
    if (!parsed.isValid() || parsed.host().isEmpty() || !(secure || loopback))
        throw APIError("The feedback service's address is not a secure web address: " + address);
    platform::HttpRequest request;
    request.method = "POST";
    request.url = address;
    request.headers = {{"Content-Type", "application/json"}};
    request.timeout = kTimeout;
    request.deadline = kDeadline;
    request.maximumResponseBytes = kMaximumResponseBytes;
    return request;
}

std::string API::serverErrorMessage(int status, const std::string& body) {
    if (!platform::isValidUTF8(body)) return "Server error: " + std::to_string(status) + " - Unknown error";
    // A page of HTML or a stack trace is no message for the user: its first line, cut short.
    std::string_view whole = body;
    // Trailing white space goes first, so that a body such as "Busy" with a final line break is
    // not marked as cut.
    while (!whole.empty() && std::string_view(" \t\r\n").find(whole.back()) != std::string_view::npos)
        whole.remove_suffix(1);
    std::string_view shown = whole.substr(0, whole.find_first_of("\r\n"));
    // Worked out before the text is shortened, since the first comparison needs the full length of
    // the line. The second is true when more lines follow.
    const bool cut = shown.size() > kMaximumErrorTextLength || shown.size() < whole.size();
    if (shown.size() > kMaximumErrorTextLength) {
        // The limit is in bytes. If byte 199 begins a two-byte character, body[200] is its second
        // byte, so the loop below steps back once and 199 bytes remain. body[200] exists because
        // the line was longer than 200.
        shown = shown.substr(0, kMaximumErrorTextLength);
        // Not inside a character: back to the start of the one the cut fell in.
        std::size_t end = shown.size();
        while (end > 0 && (static_cast<unsigned char>(body[end]) & 0xC0) == 0x80) --end;
        shown = shown.substr(0, end);
    }
    return "Server error: " + std::to_string(status) + " - " + std::string(shown) + (cut ? "…" : "");
}

std::string API::judged(const platform::HttpResponse& response) {
    if (!response.status) throw APIError("Invalid response");
    if (*response.status >= 200 && *response.status <= 299) return response.body;
    throw APIError(serverErrorMessage(*response.status, response.body));
}

void API::later(std::function<void()> work) { platform::DispatchQueue::main().async(std::move(work)); }

void API::send(platform::HttpRequest request, BodyCompletion done) {
    platform::HttpTransport::shared()->send(
        std::move(request), [done = std::move(done)](std::optional<platform::HttpResponse> response,
                                                     std::exception_ptr error) {
            if (error) return done(Outcome<std::string>::failure(error));
            try {
                done(Outcome<std::string>::success(judged(*response)));
            } catch (...) {
                // judged refuses an answer by throwing, and this turns its APIError into a failure
                // outcome for the caller.
                done(Outcome<std::string>::failure(std::current_exception()));
            }
        });
}

void to_json(nlohmann::json& json, const API::GetUserRequest& request) {
    // Each inner pair begins with a string, so the library builds an object and not an array. It
    // finds this function by the argument's namespace when getUser converts its request.
    json = {{"productId", request.productId}, {"userId", request.userId}};
}

API::GetUserResponse decodeGetUserResponse(const nlohmann::json& json) {
    return {JSONReader(json).requiredBool("banned")};
}

void API::getUser(const std::string& productId, const std::string& userId, std::function<void(bool)> done) const {
    platform::HttpRequest request;
    try {
        request = makeRequest("getUser");
        // dump() throws on text that is not UTF-8, so an id like that ends in the handler below
        // and nothing is sent.
        request.body = nlohmann::json(GetUserRequest{productId, userId}).dump();
    } catch (const std::exception&) {
        // Nothing is sent; the answer still comes later, like every other one.
        later([done = std::move(done)] { done(false); });
        // Needed because done has already been moved into the queued work.
        return;
    }
    send(std::move(request), [done = std::move(done)](Outcome<std::string> body) {
        if (!body) return done(false);
        try {
            // Text that is not JSON, a top level that is no object, and a "banned" that is absent,
            // null or no Boolean all throw here and are answered with false.
            done(decodeGetUserResponse(JSONReader::parse(body.value())).banned);
        } catch (const std::exception&) {
            done(false);
        }
    });
}

}  // namespace brenlow
