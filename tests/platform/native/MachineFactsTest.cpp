/*
 * Feeds sample text to the parsers behind the machine facts, then reads the real machine once. The
 * parsers take the contents as arguments, so tables can cover layouts that this computer does not
 * have. Something unknown is reported as nullopt and not as an empty string.
 */
#include "platform/native/MachineFacts.h"

#include <gtest/gtest.h>

namespace hp::native {
namespace {

TEST(CpuInfoFieldTest, ReadsTheFirstNamedLine) {
    // Fields are padded with one or two tabs before the colon, and the second processor has
    // another model name, so a result of "Other" would mean that the first match was not used.
    constexpr const char* kX86 =
        "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Xeon(R) CPU @ 2.20GHz\n"
        "cpu MHz\t\t: 2199.998\n\nprocessor\t: 1\nmodel name\t: Other\n";
    struct Case {
        const char* text;
        const char* name;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {kX86, "model name", "Intel(R) Xeon(R) CPU @ 2.20GHz"},
        {kX86, "cpu MHz", "2199.998"},
        // "model" is a prefix of "model name", not the same field.
        {kX86, "model", std::nullopt},
        {"Hardware\t: BCM2835\n", "Hardware", "BCM2835"},
        {"model name\t:\n", "model name", std::nullopt},
        {"", "model name", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value, CpuInfoField(c.text, c.name)) << c.name << " in\n" << c.text;
}

TEST(OsReleaseNameTest, PrefersThePrettyNameAndDropsItsQuotes) {
    struct Case {
        const char* text;
        std::optional<std::string> name;
    };
    // The pretty name wins even when it stands after NAME, and an empty one falls back to NAME.
    // Double quotes, single quotes, no quotes and a last line without a newline are all covered.
    const Case cases[] = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"NAME=Alpine\nPRETTY_NAME='Alpine Linux v3.19'", "Alpine Linux v3.19"},
        {"NAME=\"Arch Linux\"\nID=arch\n", "Arch Linux"},
        {"PRETTY_NAME=\"\"\nNAME=Plain\n", "Plain"},
        {"ID=unknown\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(c.name, OsReleaseName(c.text)) << c.text;
}

TEST(FirmwareModelTest, NamesTheVendorOnceAndNeverAPlaceholder) {
    struct Case {
        const char* vendor;
        const char* product;
        std::optional<std::string> model;
    };
    // A vendor that already starts the product text is not repeated. A placeholder vendor is
    // dropped while a real product stays, but a vendor without a product gives nothing.
    const Case cases[] = {
        {"LENOVO\n", "20XW0055GE\n", "LENOVO 20XW0055GE"},
        {"Dell Inc.", "Dell Inc. XPS 13 9310", "Dell Inc. XPS 13 9310"},
        {"QEMU", "Standard PC (Q35 + ICH9, 2009)", "QEMU Standard PC (Q35 + ICH9, 2009)"},
        {"System manufacturer", "System Product Name", std::nullopt},
        {"To Be Filled By O.E.M.", "B450M Pro4", "B450M Pro4"},
        {"", "Raspberry Pi 4 Model B Rev 1.4", "Raspberry Pi 4 Model B Rev 1.4"},
        {"ACME", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.model, FirmwareModel(c.vendor, c.product)) << c.vendor << " / " << c.product;
}

// What this machine tells is read from its files; whatever it is, nothing is made up to fill a gap.
TEST(ReadMachineFactsTest, FactsAreTheMachinesOwnOrAbsent) {
    const MachineFacts facts = ReadMachineFacts();
    ASSERT_TRUE(facts.ProcessorCount);
    EXPECT_GT(*facts.ProcessorCount, 0);
    // The clock speed may be absent, so it is checked just when present, whereas the processor
    // count is required.
    if (facts.ProcessorMhz) {
        EXPECT_GT(*facts.ProcessorMhz, 0);
    }
    ASSERT_TRUE(facts.OperatingSystem) << "uname always answers";
    EXPECT_NE(facts.OperatingSystem->find("Linux"), std::string::npos) << *facts.OperatingSystem;
}

}  // namespace
}  // namespace hp::native
