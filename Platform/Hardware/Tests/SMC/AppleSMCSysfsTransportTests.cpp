/*
 * Checks the transport that answers SMC call blocks from the Mac driver's key list, first against
 * an in-memory table and then against a copied sysfs tree. The helper packs a command into a
 * block, sends it through callStructMethod and decodes what comes back. The transport takes over
 * the fake, so the first test keeps a plain reference to it to watch how often data is fetched.
 * The last test writes into its tree and therefore works on a copy in the temporary folder, not on
 * the fixture itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include "Platform/Hardware/SMC/AppleSMCSysfsTransport.hpp"

namespace {

namespace fs = std::filesystem;
using platform::AppleSMCEntry;
using platform::AppleSMCKeyAccess;
using platform::AppleSMCSysfsTransport;
using platform::SMCCallBlock;
using platform::SMCCommand;
using platform::SMCKeyStore;
using platform::SMCReturn;
using platform::SMCTransport;

// The driver's key list as a table; counts how often data is fetched.
class FakeKeyAccess final : public AppleSMCKeyAccess {
public:
    std::vector<AppleSMCEntry> entries;
    // Overrides the reported number of keys when set; otherwise the size of the table is reported.
    std::optional<std::uint32_t> count;
    int dataReads = 0;

    std::optional<std::uint32_t> keyCount() override { return count ? count : std::optional<std::uint32_t>(entries.size()); }
    // An index at or past the end gives nullopt. Data is cleared unless asked for, so a caller
    // that forgets to ask gets an empty value instead of the right one by luck.
    std::optional<AppleSMCEntry> entry(std::uint32_t index, bool withData) override {
        if (index >= entries.size()) return std::nullopt;
        AppleSMCEntry result = entries[index];
        if (withData) ++dataReads; else result.data.clear();
        return result;
    }
};

// Folds two kinds of refusal into nullopt: a return code other than success, and a delivered block
// whose result byte is not zero.
std::optional<SMCCallBlock> call(SMCTransport& transport, SMCCommand command, const std::string& key,
                                 std::uint32_t size = 0, std::uint32_t index = 0) {
    SMCCallBlock input;
    input.key = SMCKeyStore::keyCode(key);
    input.command = static_cast<std::uint8_t>(command);
    input.keyInfo.dataSize = size;
    input.index = index;
    platform::SMCBlockBytes output{};
    if (transport.callStructMethod(SMCTransport::kStructMethodSelector, input.encode(), output) != SMCReturn::success) {
        return std::nullopt;
    }
    auto answer = SMCCallBlock::decode(output);
    if (answer.result != 0) return std::nullopt;
    return answer;
}

TEST(AppleSMCSysfsTransport, AnswersTheThreeCommandsFromTheDriversKeyList) {
    auto access = std::make_unique<FakeKeyAccess>();
    access->entries = {{"F0Ac", "fpe2", 2, {0x2E, 0xE0}}, {"TC0P", "sp78", 2, {0x34, 0x80}}, {"#KEY", "ui32", 4, {0, 0, 0, 3}}};
    // Taken before the move, because access no longer leads to the fake afterwards. It stays valid
    // as long as the transport keeps the object.
    FakeKeyAccess& fake = *access;
    AppleSMCSysfsTransport transport(std::move(access));
    ASSERT_TRUE(transport.open());
    EXPECT_EQ(fake.dataReads, 0);  // opening lists names only

    const auto key = call(transport, SMCCommand::keyByIndex, "", 0, 1);
    ASSERT_TRUE(key);
    EXPECT_EQ(SMCKeyStore::keyText(key->key), "TC0P");
    // Three entries have the indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_FALSE(call(transport, SMCCommand::keyByIndex, "", 0, 3));

    const auto info = call(transport, SMCCommand::keyInfo, "TC0P");
    ASSERT_TRUE(info);
    EXPECT_EQ(SMCKeyStore::keyText(info->keyInfo.dataType), "sp78");
    EXPECT_EQ(info->keyInfo.dataSize, 2u);

    const auto value = call(transport, SMCCommand::readBytes, "TC0P", 2);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->bytes[0], 0x34);
    EXPECT_EQ(value->bytes[1], 0x80);
    // The key holds two bytes, so the third must stay zero.
    EXPECT_EQ(value->bytes[2], 0);
    // Asking for fewer bytes than the key holds gives only those.
    EXPECT_EQ(call(transport, SMCCommand::readBytes, "F0Ac", 1)->bytes[1], 0);
    EXPECT_FALSE(call(transport, SMCCommand::readBytes, "TZ9Z", 2));
}

TEST(AppleSMCSysfsTransport, DoesNotOpenWithoutKeys) {
    auto access = std::make_unique<FakeKeyAccess>();
    access->count = 0;
    AppleSMCSysfsTransport transport(std::move(access));
    EXPECT_FALSE(transport.open());
    // A failed open must leave the transport refusing requests as well.
    EXPECT_FALSE(call(transport, SMCCommand::keyInfo, "TC0P"));
}

TEST(SysfsAppleSMCKeyAccess, SelectsTheIndexThenReadsNameTypeLengthAndRawData) {
    const fs::path root = fs::temp_directory_path() / ("applesmc-" + std::to_string(::getpid()));
    // A leftover folder from an earlier process with the same id would make the copy fail, since
    // existing files are not overwritten.
    fs::remove_all(root);
    fs::copy(fs::path(KORVEL_SOURCE_DIR) / "Platform/Hardware/Tests/Hwmon/fixtures/mac", root, fs::copy_options::recursive);
    platform::SysfsAppleSMCKeyAccess access(root);
    EXPECT_EQ(access.keyCount(), 1u);
    // The tree is made of plain files, so any index yields the same key; 7 was picked over 0 to
    // make the written index recognisable below.
    const auto entry = access.entry(7, true);
    ASSERT_TRUE(entry);
    EXPECT_EQ(*entry, (AppleSMCEntry{"TC0P", "sp78", 2, {0x34, 0x80}}));
    std::ifstream selected(platform::SysfsAppleSMCKeyAccess::deviceFolder(root) / "key_at_index");
    std::string written;
    selected >> written;
    EXPECT_EQ(written, "7");

    // A type shorter than four characters is padded with blanks, as the controller pads it.
    std::ofstream(platform::SysfsAppleSMCKeyAccess::deviceFolder(root) / "key_at_index_type") << "ui8\n";
    EXPECT_EQ(access.entry(0, false)->type, "ui8 ");
    // With the folder gone, both reads must report nothing instead of throwing.
    fs::remove_all(root);
    EXPECT_FALSE(access.keyCount());
    EXPECT_FALSE(access.entry(0, false));
}

}  // namespace
