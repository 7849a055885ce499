#include "KorvelXPC/Routes/PrivilegedFileDeleteRequest.hpp"

namespace korvel {

void to_json(JSON& json, const PrivilegedFileDeleteRequest& request) {
    KeyedEncoder encoder(json);
    encoder.required("paths", request.paths);
    encoder.required("reason", request.reason);
}

void from_json(const JSON& json, PrivilegedFileDeleteRequest& request) {
    KeyedDecoder decoder(json);
    decoder.required("paths", request.paths);
    decoder.required("reason", request.reason);
}

}  // namespace korvel
