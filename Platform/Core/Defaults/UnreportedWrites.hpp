#pragma once

namespace platform {

/// While one lives, the background writes of user defaults that this thread makes are not told to their failure
/// handler: writes the program makes on its own (a layout made afresh, its export, a registration), which the
/// user did not ask for. Such a failure is still logged and its value still falls back to the file's. Scopes nest.
class UnreportedDefaultsWrites {
public:
    UnreportedDefaultsWrites();
    ~UnreportedDefaultsWrites();
    UnreportedDefaultsWrites(const UnreportedDefaultsWrites&) = delete;
    UnreportedDefaultsWrites& operator=(const UnreportedDefaultsWrites&) = delete;
};

}  // namespace platform
