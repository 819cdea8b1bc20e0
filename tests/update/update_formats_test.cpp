// The update server's formats: the listing, the release notes, installer names and versions,
// and minisign signatures made by the minisign tool.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/atomic_file.h"
#include "support/temp_dir.h"
#include "update/listing.h"
#include "update/minisign.h"
#include "update/release_notes.h"
#include "update/update_names.h"
#include "update_server.h"

namespace vt::update {
namespace {

TEST(Listing, EntriesNamesAndSizes) {
    // Only a.hex and VersionList.txt may survive. The others fall for having no size (a folder),
    // size 0, a size with a letter in it (12a), a path or drive in the name, a number too large
    // for 64 bits, one byte over 64 MiB (67108865), a control character in the name, or a link
    // that is never closed.
    const std::string listing =
        "<html><head><title>updates.example - /dl/</title></head><body>\r\n"
        " 1/2/2026 10:00 AM <dir> <A HREF=\"/dl/Beta/\">Beta</A><br>"
        " 1/2/2026 10:00 AM 1234 <A HREF=\"/dl/a.hex\">a.hex</A><br>"
        " 1/2/2026 10:00 AM 0 <A HREF=\"/dl/empty.hex\">empty.hex</A>\r\n"
        "x 12a <A HREF=\"x\">digits.hex</A> 77 <A HREF=\"y\">VersionList.txt</A>\n"
        "5 <A HREF=\"z\">../up.hex</A> 5 <a href=\"z\">sub/x.hex</a> 5 <A HREF=\"z\">c:x.hex</A>\n"
        "99999999999999999999 <A HREF=\"z\">huge.hex</A> 67108865 <A HREF=\"z\">big.run</A>\n"
        "5 <A HREF=\"z\">ctl\x01.hex</A> 9 <A HREF=\"unclosed\n";
    // The host is in the first line in lower case, so this also shows that case doesn't matter.
    const auto entries = ParseListing(listing, "UPDATES.example");
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].name, "a.hex");
    EXPECT_EQ((*entries)[0].size, 1234u);
    EXPECT_EQ((*entries)[1].name, "VersionList.txt");
    EXPECT_EQ((*entries)[1].size, 77u);
}

TEST(Listing, RejectedWithoutTheHostOrWhenHuge) {
    EXPECT_FALSE(ParseListing("<html>other host</html>\n5 <A HREF=\"x\">a.hex</A>\n", "h.example"));
    // An empty host must not count as found in every line.
    EXPECT_FALSE(ParseListing("first line\n", ""));
    // An empty first line skips the host test.
    EXPECT_EQ(ParseListing("\n5 <A HREF=\"x\">a.hex</A>\n", "h.example")->size(), 1u);
    // Nothing but line ends, so the first line is empty and the host test is skipped. The one byte
    // over the limit is what gets it refused.
    EXPECT_FALSE(ParseListing(std::string(kMaxListingBytes + 1, '\n'), "h"));
}

TEST(Listing, PlainFileNames) {
    // "..x" is refused although it names no parent folder, while the single leading dot of
    // ".hidden" below is fine.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "..x", "C:x", "a\nb", "a\tb"})
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
    for (const char* good : {"a.hex", "VarkossTallyhall 1.2.3.4 Setup.run", ".hidden"})
        EXPECT_TRUE(IsPlainFileName(good)) << good;
}

TEST(ReleaseNotes, SectionsLanguagesAndBlankLines) {
    // The file's section runs from its own header to the next one. French text before it and
    // Korean text after it are there to catch a search that leaves the section.
    const std::vector<std::string> lines = {"[other.hex]",
                                            "<FR>",
                                            "pas celle-ci",
                                            "[VarkossTallyhall 1.2.1.0 Setup.run]",
                                            "<EN>",
                                            "",
                                            "First",
                                            "",
                                            "",
                                            "Second",
                                            "",
                                            "<FR>",
                                            "  ",
                                            "<ZH-CN>",
                                            "新",
                                            "[next]",
                                            "<KO>",
                                            "not in the section"};
    const std::string file = "VarkossTallyhall 1.2.1.0 Setup.run";
    // Blank lines at both ends of a block are dropped, those inside are kept: two blank lines
    // between the words make three line ends.
    EXPECT_EQ(ReleaseNotesBlock(lines, file, "EN"), "First\n\n\nSecond");
    EXPECT_EQ(ReleaseNotesBlock(lines, file, "ZH-CN"), "新");
    EXPECT_EQ(ReleaseNotesBlock(lines, file, "KO"), "");
    // The French block holds only a line of spaces, which counts as empty. The French text under
    // [other.hex] must not be taken instead.
    EXPECT_EQ(ReleaseNotes(lines, file, "FR"), "First\n\n\nSecond");  // empty block: English
    EXPECT_EQ(ReleaseNotes(lines, "missing.hex", "EN"), "");
}

TEST(UpdateNames, InstallerNamesAndVersions) {
    const Version own{1, 2, 0, 5};
    // The name has to match from start to end. A demo program accepts only DEMO names and a normal
    // one only names without it; three numbers instead of four, a letter after the last number or
    // anything after the ending all give no version.
    const struct {
        const char* name;
        bool demo;
        std::optional<Version> version;
    } cases[] = {
        {"VarkossTallyhall 1.2.1.0 Setup.run", false, Version{1, 2, 1, 0}},
        {"VarkossTallyhall 1.10.0.0 Setup.run", false, Version{1, 10, 0, 0}},
        {"VarkossTallyhall DEMO 1.3.0.0 Setup.run", false, std::nullopt},
        {"VarkossTallyhall DEMO 1.3.0.0 Setup.run", true, Version{1, 3, 0, 0}},
        {"VarkossTallyhall 1.3.0.0 Setup.run", true, std::nullopt},
        {"VarkossTallyhall 1.3.0 Setup.run", false, std::nullopt},
        {"VarkossTallyhall 1.3.0.0 Setup.run.minisig", false, std::nullopt},
        {"VarkossTallyhall 1.3.0.0x Setup.run", false, std::nullopt},
        {"VarkossTallyhall 1.3.0.0 Setup.exe.run", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScanInstallerName(c.name, c.demo), c.version);
    }
    // Parts compare as numbers from the left, so 10 beats 2 in the second place.
    EXPECT_TRUE(IsNewer({1, 10, 0, 0}, {1, 2, 1, 0}));
    EXPECT_TRUE(IsNewer({1, 2, 1, 0}, own));
    // An equal version isn't newer, or a program would keep offering itself.
    EXPECT_FALSE(IsNewer(own, own));
    EXPECT_FALSE(IsNewer({1, 2, 0, 4}, own));
    EXPECT_EQ(InstallerName({1, 2, 1, 0}, false), "VarkossTallyhall 1.2.1.0 Setup.run");
    // The high byte comes before the point without a leading zero, the low byte after it with two
    // digits, both in hexadecimal: 0x1A05 gives 1A.05.
    EXPECT_EQ(FirmwareVersionText(0x0102), "1.02");
    EXPECT_EQ(FirmwareVersionText(0x0140), "1.40");
    EXPECT_EQ(FirmwareVersionText(0x1A05), "1A.05");
}

// Each test gets a fresh key pair from the minisign tool, so the parser and verifier are held
// against real files and not against ones built by the same code. The tool must be installed for
// these tests to run.
class Minisign : public ::testing::Test {
  protected:
    Minisign() {
        const auto pub = dir / "k.pub";
        // -W makes a key without a password; otherwise the tool would stop and ask for one.
        EXPECT_TRUE(test::RunTool("minisign", {"-G", "-W", "-p", Q(pub), "-s", Q(dir / "k.sec")}));
        const auto text = ReadFileBytes(pub).value();
        pubText.assign(text.begin(), text.end());
        key = ParseMinisignKey(pubText);
        EXPECT_TRUE(key);
    }
    static QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

    // Signs the content as data.bin, the name the tool also records in the trusted comment. With
    // legacy set, the signature covers the file itself and not its hash. A second call overwrites
    // both files, so the signature is returned as text.
    std::string SignedBy(const std::string& content, bool legacy) {
        const auto file = dir / "data.bin";
        EXPECT_TRUE(WriteFileAtomic(file, content));
        QStringList args{"-S", "-s", Q(dir / "k.sec"), "-m", Q(file)};
        if (legacy) args << "-l";
        EXPECT_TRUE(test::RunTool("minisign", args));
        const auto sig = ReadFileBytes(dir / "data.bin.minisig").value();
        return {sig.begin(), sig.end()};
    }
    // The result points into the string, which must live as long as it is used. A temporary such
    // as data + "x" lasts until the end of the full expression, long enough for one call.
    static std::span<const std::uint8_t> Bytes(const std::string& s) {
        return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
    }

    test::TempDir dir;
    std::string pubText;
    std::optional<MinisignKey> key;
};

TEST_F(Minisign, VerifiesHashedAndLegacySignatures) {
    const std::string data = "firmware bytes\n";
    for (const bool legacy : {false, true}) {
        SCOPED_TRACE(legacy);
        std::string sig = SignedBy(data, legacy);
        EXPECT_EQ(VerifyMinisign(Bytes(data), sig, *key), SignatureVerdict::kValid);
        EXPECT_EQ(VerifyMinisign(Bytes(data + "x"), sig, *key), SignatureVerdict::kBadSignature);
        // The trusted comment is covered by the global signature.
        std::string forged = sig;
        // The searched text is 18 characters long, so the x lands at the start of the comment's
        // value. The leading line end keeps the search from stopping at the "untrusted comment: "
        // line.
        forged.insert(forged.find("\ntrusted comment: ") + 18, "x");
        EXPECT_EQ(VerifyMinisign(Bytes(data), forged, *key), SignatureVerdict::kBadSignature);
    }
}

TEST_F(Minisign, SignatureBindsTheFileName) {
    const std::string data = "firmware bytes\n";
    // The name must equal the whole file field of the trusted comment. A shorter beginning isn't
    // enough, nor is text that runs over the tab into the next field, where hashed signatures
    // carry the word "hashed".
    const struct {
        const char* name;
        SignatureVerdict verdict;
    } cases[] = {
        {"data.bin", SignatureVerdict::kValid},
        {"other.bin", SignatureVerdict::kOtherFile},
        {"data.bi", SignatureVerdict::kOtherFile},
        {"data.bin\thashed", SignatureVerdict::kOtherFile},
        {"", SignatureVerdict::kOtherFile},
    };
    for (const bool legacy : {false, true}) {
        const std::string sig = SignedBy(data, legacy);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (legacy ? " legacy" : ""));
            EXPECT_EQ(VerifyMinisignFile(Bytes(data), sig, *key, c.name), c.verdict);
        }
        // A bad signature stays bad whatever the name.
        EXPECT_EQ(VerifyMinisignFile(Bytes(data + "x"), sig, *key, "data.bin"),
                  SignatureVerdict::kBadSignature);
    }
}

TEST_F(Minisign, MalformedFilesAndOtherKeys) {
    const std::string data = "abc";
    const std::string sig = SignedBy(data, false);
    EXPECT_EQ(VerifyMinisign(Bytes(data), "", *key), SignatureVerdict::kMalformed);
    // Half the file lacks the lines at its end, so it fails as malformed before any signature is
    // tested.
    EXPECT_EQ(VerifyMinisign(Bytes(data), sig.substr(0, sig.size() / 2), *key),
              SignatureVerdict::kMalformed);
    std::string garbled = sig;
    // Hits the fifth character of the second line, the signature in base64, where '*' is not
    // allowed.
    garbled[garbled.find('\n') + 5] = '*';
    EXPECT_EQ(VerifyMinisign(Bytes(data), garbled, *key), SignatureVerdict::kMalformed);
    MinisignKey other = *key;
    // A different key id is reported as another key. With the id right but the key bytes changed,
    // as below, the result is a bad signature.
    other.keyId[0] ^= 1;
    EXPECT_EQ(VerifyMinisign(Bytes(data), sig, other), SignatureVerdict::kOtherKey);
    other = *key;
    other.publicKey[0] ^= 1;
    EXPECT_EQ(VerifyMinisign(Bytes(data), sig, other), SignatureVerdict::kBadSignature);
    EXPECT_FALSE(ParseMinisignKey("RWQ"));
    EXPECT_FALSE(ParseMinisignKey(""));
    // The key's line alone, without the comment line above it, must parse to the same key.
    EXPECT_EQ(ParseMinisignKey(pubText.substr(pubText.find('\n') + 1))->publicKey, key->publicKey);
}

}  // namespace
}  // namespace vt::update
