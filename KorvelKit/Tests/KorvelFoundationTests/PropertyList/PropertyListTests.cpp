#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "KorvelFoundation/PropertyList/PropertyList.hpp"
#include "Platform/Core/AtomicFile.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using platform::PropertyListValue;
using Value = PropertyListValue;

const fs::path kFixtures = fs::path(KORVEL_TEST_SOURCE_DIR) / "fixtures";

class PropertyListTest : public ::testing::Test {
protected:
    static std::string contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    korvel::testsupport::TemporaryFolder scratch{"plist"};
    fs::path folder = scratch.path();
};

TEST_F(PropertyListTest, ReadsAnXmlFixtureWithEveryKind) {
    const auto dictionary = PropertyList::read(kFixtures / "agent.plist");
    ASSERT_TRUE(dictionary.has_value());
    EXPECT_EQ(dictionary->at("Label"), Value("org.example.agent"));
    EXPECT_EQ(dictionary->at("ProgramArguments"), Value(Value::Array{"/usr/bin/true", "--quiet"}));
    EXPECT_EQ(dictionary->at("RunAtLoad"), Value(true));
    EXPECT_EQ(dictionary->at("StartInterval"), Value(3600));
    EXPECT_EQ(dictionary->at("Nice"), Value(1.5));
    EXPECT_EQ(dictionary->at("Installed"), Value(Value::Date(std::chrono::seconds(1709294400))));
    EXPECT_EQ(dictionary->at("Token"), Value(Value::Data{0, 1, 2, 0xff}));
}

TEST_F(PropertyListTest, BinaryFormGivesTheSameDictionary) {
    const auto xml = PropertyList::read(kFixtures / "agent.plist");
    ASSERT_TRUE(xml.has_value());
    platform::AtomicFile::write(folder / "agent.bplist",
                                platform::PropertyListSerialization::binaryData(Value(*xml)));
    EXPECT_EQ(PropertyList::read(folder / "agent.bplist"), xml);
}

TEST_F(PropertyListTest, MissingFileOrNonDictionaryGivesNothingWithoutError) {
    EXPECT_EQ(PropertyList::read(folder / "missing.plist"), std::nullopt);
    EXPECT_EQ(PropertyList::read(kFixtures / "array.plist"), std::nullopt);
    EXPECT_EQ(PropertyList::read(folder), std::nullopt) << "a folder cannot be read as a file";
}

TEST_F(PropertyListTest, ContentThatIsNotAPropertyListThrows) {
    EXPECT_THROW(PropertyList::read(kFixtures / "text.txt"), platform::PropertyListError);
    std::ofstream(folder / "empty.plist").close();
    EXPECT_THROW(PropertyList::read(folder / "empty.plist"), platform::PropertyListError);
}

TEST_F(PropertyListTest, WriteThenReadGivesAnEqualDictionaryInXml) {
    const platform::PropertyListDictionary dictionary{
        {"text", "hello"},
        {"integer", -7},
        {"real", 0.25},
        {"flag", false},
        {"date", Value::Date(std::chrono::seconds(1'000'000'000))},
        {"data", Value::Data{9, 8, 7}},
        {"array", Value::Array{1, 2.0, "three"}},
        {"nested", platform::PropertyListDictionary{{"inner", true}}},
    };
    const auto file = folder / "out.plist";
    PropertyList::write(dictionary, file);
    EXPECT_EQ(contents(file).rfind("<?xml", 0), 0u);
    EXPECT_EQ(PropertyList::read(file), dictionary);
}

TEST_F(PropertyListTest, FailedWritesLeaveTheOldFile) {
    const auto file = folder / "keep.plist";
    PropertyList::write({{"version", 1}}, file);
    const std::string before = contents(file);
    EXPECT_THROW(PropertyList::write({{"bad", std::string("\xff")}}, file), platform::PropertyListError);
    EXPECT_EQ(contents(file), before);
    EXPECT_THROW(PropertyList::write({{"version", 2}}, folder / "no-such-folder" / "x.plist"),
                 platform::AtomicFileError);
    EXPECT_EQ(contents(file), before);
}

}  // namespace
}  // namespace korvel
