/*
 * Checks how unit-file states and raw numbers become ServiceStatus values, and how the backend is
 * chosen from the unit files on disk. The conversion tests need no setup, while the UnitFolders
 * fixture gives its test a fresh folder tree. The lookups get their folder list from the test, so
 * units installed on the machine play no part.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Services/ServiceManager/ServiceManager.hpp"
#include "Platform/Services/ServiceManager/SystemdServiceRegistrar.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace platform {
namespace {

TEST(SystemdUnitFileState, MapsToTheServiceStatuses) {
    const struct {
        const char* state;
        ServiceStatus status;
    } cases[] = {
        {"enabled", ServiceStatus::enabled},
        {"enabled-runtime", ServiceStatus::enabled},
        {"linked", ServiceStatus::enabled},
        {"alias", ServiceStatus::enabled},
        {"static", ServiceStatus::enabled},
        {"disabled", ServiceStatus::requiresApproval},
        {"masked", ServiceStatus::notRegistered},
        {"masked-runtime", ServiceStatus::notRegistered},
        {"bad", ServiceStatus::notFound},
        {"", ServiceStatus::notFound},
        {"Enabled", ServiceStatus::notRegistered},  // states are lower case; anything unknown is not registered
        {"something-new", ServiceStatus::notRegistered},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(serviceStatusForUnitFileState(entry.state), entry.status) << "state \"" << entry.state << "\"";
}

TEST(ServiceStatus, RawValuesAreTheManagersNumbers) {
    EXPECT_EQ(serviceStatusFromRawValue(0), ServiceStatus::notRegistered);
    EXPECT_EQ(serviceStatusFromRawValue(2), ServiceStatus::requiresApproval);
    EXPECT_EQ(serviceStatusFromRawValue(3), ServiceStatus::notFound);
    EXPECT_EQ(serviceStatusFromRawValue(4), std::nullopt);
    // 7 lies outside the values converted above; the cast forces it in to show that such a status
    // has an empty text.
    EXPECT_EQ(rawValue(static_cast<ServiceStatus>(7)), "");
}

class UnitFolders : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root_ / "etc");
        std::filesystem::create_directories(root_ / "lib");
    }
    korvel::testsupport::TemporaryFolder scratch_{"korvel-units", "/tmp"};
    // Must stay declared after scratch_: members are initialized in declaration order, and this
    // one reads the folder's path.
    std::filesystem::path root_ = scratch_.path();
};

TEST_F(UnitFolders, BackendIsSystemdOnlyWhenTheUnitFileIsInstalled) {
    // The missing folder is never created, so the search has to pass over it to reach lib.
    const std::vector<std::filesystem::path> folders{root_ / "etc", root_ / "missing", root_ / "lib"};
    EXPECT_EQ(ServiceManager::backendFor("org.brenlow.Korvel.Daemon", folders),
              ServiceManager::Backend::userSession);
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // next lookup.
    std::ofstream(root_ / "lib" / "org.brenlow.Korvel.Daemon.service") << "[Unit]\n";
    EXPECT_EQ(ServiceManager::backendFor("org.brenlow.Korvel.Daemon", folders), ServiceManager::Backend::systemd);
    // Another unit, or a name that tries to leave the folder, is not it.
    EXPECT_FALSE(ServiceManager::isSystemUnitInstalled("org.brenlow.Korvel.Daemon-debug", folders));
    // Joined to etc, this name leads to the file just written in lib, so a plain existence check
    // would accept it.
    EXPECT_FALSE(ServiceManager::isSystemUnitInstalled("../lib/org.brenlow.Korvel.Daemon", folders));
    EXPECT_FALSE(ServiceManager::isSystemUnitInstalled("", folders));
}

}  // namespace
}  // namespace platform
