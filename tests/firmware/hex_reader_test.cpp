/*
 * Checks the reading and writing of Intel HEX text and the identity test on the resulting 64 KB
 * image. File text is split into lines and parsed into an array whose untouched bytes read 0xFF,
 * and FirmwareImage then answers checksum and identity queries on it; WriteHexLines goes the other
 * way. Results point in opposite directions: Read and ReadFirmwareImage return true on failure,
 * while ParseHexLines sets ok on success. Lines handed to Read replace the file's content, but the
 * name must still end in hex.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "firmware/firmware_image.h"
#include "firmware/hex_writer.h"
#include "platform/atomic_file.h"
#include "support/temp_dir.h"
#include "test_image.h"

namespace vt::firmware {
namespace {

using Lines = std::vector<std::string>;

// Three bytes 01 02 03 at 0x1234, then the end-of-file record.
const std::string kData = ":03123400010203B1";
// The last byte brings the sum of a record's bytes to a multiple of 256: 01 + FF here, and in
// kData 4F + B1.
const std::string kEnd = ":00000001FF";

TEST(HexReader, FileNameMustEndInHexInAnyCase) {
    const Lines lines = {kData, kEnd};
    FirmwareImage image;
    for (const char* name : {"fw.hex", "fw.HEX", "fw.Hex", "fw.hEX", "dir.x/fwhex"})
        EXPECT_FALSE(image.Read(name, &lines)) << name;  // only the last three characters count
    for (const char* name : {"fw.bin", "fw.hez", "fw.he", "ex", ""})
        EXPECT_TRUE(image.Read(name, &lines)) << name;
}

TEST(HexReader, DataLandsAtItsAddressAndTheRestStaysErased) {
    const Lines lines = {kData, kEnd};
    FirmwareImage image;
    ASSERT_FALSE(image.Read("fw.hex", &lines));
    EXPECT_EQ(image.Bytes()[0x1233], 0xFF);
    EXPECT_EQ(image.Bytes()[0x1234], 0x01);
    EXPECT_EQ(image.Bytes()[0x1236], 0x03);
    EXPECT_EQ(image.Bytes()[0x1237], 0xFF);
    // 65533 fill bytes plus 1 + 2 + 3.
    EXPECT_EQ(image.Checksum(), static_cast<std::uint16_t>(65533 * 0xFF + 6));
}

TEST(HexReader, AcceptedRecordForms) {
    struct Case {
        const char* what;
        Lines lines;
    };
    // The type 4 record names upper address 1, yet the data must land at 0x1234 and not at
    // 0x11234. The last two cases have no end-of-file record, so none is required.
    const std::vector<Case> cases = {
        {"lower-case digits", {":03123400010203b1", kEnd}},
        {"type 4 has no effect", {":020000040001F9", kData, kEnd}},
        {"records after end of file still count", {kEnd, kData}},
        {"later records overwrite", {":03123400FFFFFFBA", kData}},
        {"start address records", {":0400000500001234B1", kData}},
    };
    for (const auto& c : cases) {
        FirmwareImage image;
        EXPECT_FALSE(image.Read("a.hex", &c.lines)) << c.what;
        EXPECT_EQ(image.Bytes()[0x1234], 0x01) << c.what;
        EXPECT_EQ(image.Bytes()[0x1236], 0x03) << c.what;
    }
}

TEST(HexReader, NoDataRecordsGiveChecksumZero) {
    const Lines lines = {":020000040001F9", kEnd};
    FirmwareImage image;
    ASSERT_FALSE(image.Read("a.hex", &lines));
    // An image with no data also sums to zero byte by byte, because 65536 * 0xFF is a multiple of
    // 65536.
    EXPECT_EQ(image.Checksum(), 0);
}

TEST(HexReader, BadLinesFail) {
    struct Case {
        const char* what;
        std::string line;
    };
    // Where the record checksum is not the point, it can be correct, so that another rule has to
    // reject the line. The bytes of :0512340001020300AF add up to 0x100, but a count of five
    // leaves no byte for the checksum. :02FFFF000102FD would need address 0x10000, and the long
    // line has 265 characters.
    const std::vector<Case> cases = {
        {"empty line", ""},
        {"no colon", "03123400010203B1"},
        {"wrong record checksum", ":03123400010203B2"},
        {"lone last digit", ":03123400010203B1F"},
        {"foreign character", ":03123400010G03B1"},
        {"carriage return kept in a given line", ":03123400010203B1\r"},
        {"count larger than the data", ":0512340001020300AF"},
        {"record past 0xFFFF", ":02FFFF000102FD"},
        {"too short for a record", ":0000"},
        {"longer than 255 characters", ":7F000000" + std::string(254, '0') + "81"},
    };
    for (const auto& c : cases) {
        const Lines lines = {kData, c.line, kEnd};
        FirmwareImageBytes bytes;
        const auto result = ParseHexLines(lines, bytes);
        EXPECT_FALSE(result.ok) << c.what;
        // badLine counts from zero: the line under test stands at index 1, behind the valid kData.
        EXPECT_EQ(result.badLine, 1u) << c.what;
    }
    // A record that ends exactly at 0xFFFF is fine.
    FirmwareImageBytes bytes;
    EXPECT_TRUE(ParseHexLines(Lines{":01FFFF00AB56"}, bytes).ok);
    EXPECT_EQ(bytes[0xFFFF], 0xAB);
}

TEST(HexReader, FailedReadKeepsThePreviousImage) {
    FirmwareImage image;
    const Lines good = {kData};
    // The first line is valid and would put 07 at 0x1234, and the second has a wrong checksum.
    // Finding 01 there afterwards shows that even the good part of a failed read stays out of the
    // image.
    const Lines bad = {":031234000708099F", ":03123400010203B2"};
    ASSERT_FALSE(image.Read("a.hex", &good));
    const std::uint16_t checksum = image.Checksum();
    EXPECT_TRUE(image.Read("a.hex", &bad));
    EXPECT_EQ(image.Bytes()[0x1234], 0x01);
    EXPECT_EQ(image.Checksum(), checksum);
}

// Line feeds separate lines and carriage returns are dropped wherever they stand. An empty line in
// the middle is kept so that parsing can reject it, but nothing is added for an empty rest after
// the last line feed, even if it held a carriage return.
TEST(HexReader, SplitsFileText) {
    EXPECT_EQ(SplitHexText("a\r\nb\nc"), (Lines{"a", "b", "c"}));
    EXPECT_EQ(SplitHexText("a\n\nb\n"), (Lines{"a", "", "b"}));
    EXPECT_EQ(SplitHexText("a\nb\r\n\r"), (Lines{"a", "b"}));
    EXPECT_EQ(SplitHexText("a\r\rb"), (Lines{"ab"}));
    EXPECT_TRUE(SplitHexText("").empty());
}

TEST(HexReader, ReadsFiles) {
    vt::test::TempDir dir;
    struct Case {
        const char* what;
        std::string text;
        bool fails;
    };
    const std::vector<Case> cases = {
        {"last line without line feed", kData + "\r\n" + kEnd, false},
        {"empty line between records", kData + "\r\n\r\n" + kEnd + "\r\n", true},
        {"carriage returns inside a line are dropped", ":0312\r3400010203B1\n", false},
    };
    // A null line list makes Read open the file. Its text goes through the split, so a carriage
    // return inside a record passes here, while BadLinesFail rejects one in a line given directly.
    for (const auto& c : cases) {
        const auto path = dir / "fw.hex";
        ASSERT_TRUE(WriteFileAtomic(path, c.text));
        FirmwareImage image;
        EXPECT_EQ(image.Read(path, nullptr), c.fails) << c.what;
        if (!c.fails) {
            EXPECT_EQ(image.Bytes()[0x1236], 0x03) << c.what;
        }
    }
    FirmwareImage image;
    EXPECT_TRUE(image.Read(dir / "missing.hex", nullptr));
}

TEST(HexReader, GivenLinesDoNotOpenTheFile) {
    vt::test::TempDir dir;
    const Lines lines = {kData};
    FirmwareImage image;
    EXPECT_FALSE(image.Read(dir / "not-there.hex", &lines));
}

TEST(FirmwareImage, GeneratedKeyboardImageHasKnownChecksumAndIdentity) {
    const auto bytes = test::KeyboardImage();
    for (bool lowerCase : {false, true}) {
        HexWriterOptions options;
        // Erased stretches are missing from the file, so the comparison with the whole image also
        // shows that the reader leaves gaps at 0xFF.
        options.skipErased = true;
        options.lowerCase = lowerCase;
        options.extendedAddressRecord = true;
        vt::test::TempDir dir;
        const auto path = dir / "KB-TEST-0123-F561.hex";
        ASSERT_TRUE(
            WriteFileAtomic(path, JoinHexLines(WriteHexLines(*bytes, 0, 0x10000, options))));

        ASSERT_FALSE(ReadFirmwareImage(path, nullptr));
        EXPECT_EQ(ImageChecksum(), test::kTestChecksum);
        EXPECT_EQ(TheFirmwareImage().Bytes(), *bytes);
        EXPECT_TRUE(CheckImageIdentity(test::kTestName, test::kTestVersion));
    }
}

TEST(FirmwareImage, IdentityCheckRejectsEachWrongPart) {
    const auto good = test::KeyboardImage();
    const auto load = [](const FirmwareImageBytes& bytes) {
        auto image = std::make_unique<FirmwareImage>();
        HexWriterOptions options;
        options.recordSize = 32;
        options.skipErased = true;
        const auto lines = WriteHexLines(bytes, 0, 0x10000, options);
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this lambda
        // has to return the image.
        EXPECT_FALSE(image->Read("x.hex", &lines));
        return image;
    };
    const auto image = load(*good);
    EXPECT_FALSE(image->CheckIdentity(test::kTestName, 0x0124));  // version differs
    EXPECT_FALSE(image->CheckIdentity("KB-TES", test::kTestVersion));
    EXPECT_FALSE(image->CheckIdentity("KB-TESTX", test::kTestVersion));
    // The explicit length keeps the zero byte in the string; without it the text would end before
    // the zero and equal the correct name.
    EXPECT_FALSE(image->CheckIdentity(std::string("KB-TEST\0", 8), test::kTestVersion));
    EXPECT_FALSE(image->CheckIdentity(std::string(0x7000, 'K'), test::kTestVersion));

    struct Change {
        const char* what;
        std::size_t address;
        std::uint8_t value;
    };
    for (const Change& c :
         {Change{"sum", 0x8000, 0x3C}, Change{"marker", 0x8006, 0x18}, Change{"tag", 0x8011, 0x03},
          Change{"point", 0x8014, ','}, Change{"end byte", 0x8017, 0x20},
          Change{"byte under the sum", 0xEFFF, 0x00}}) {
        auto bytes = std::make_unique<FirmwareImageBytes>(*good);
        (*bytes)[c.address] = c.value;
        EXPECT_FALSE(load(*bytes)->CheckIdentity(test::kTestName, test::kTestVersion)) << c.what;
    }
    // A byte beyond the summed range does not matter.
    auto bytes = std::make_unique<FirmwareImageBytes>(*good);
    (*bytes)[0xF000] = 0;
    EXPECT_TRUE(load(*bytes)->CheckIdentity(test::kTestName, test::kTestVersion));
}

TEST(FirmwareImage, VersionCharacters) {
    EXPECT_EQ(IdentityVersionText(0x0123), "01.23");
    // Each hex digit becomes '0' plus its value: A gives '0' + 10 = ':' and F gives '0' + 15 =
    // '?'.
    EXPECT_EQ(IdentityVersionText(0x1A0F), "1:.0?");  // groups above 9 follow '9'
}

TEST(HexWriter, WriteThenReadGivesTheSameImage) {
    const auto bytes = test::PatternImage(7);
    // 122 is the largest size that fits the reader's limit of 255 characters: a colon plus two
    // digits for each of 4 + 122 + 1 bytes. 57 does not divide 65536, so that run ends with a
    // short record of 43 bytes.
    for (std::size_t size : {1u, 16u, 57u, 122u}) {
        FirmwareImageBytes back;
        HexWriterOptions options;
        options.recordSize = size;
        const auto lines = WriteHexLines(*bytes, 0, 0x10000, options);
        ASSERT_TRUE(ParseHexLines(lines, back).ok) << size;
        EXPECT_EQ(back, *bytes) << size;
    }
}

}  // namespace
}  // namespace vt::firmware
