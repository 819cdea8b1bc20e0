// The lighting-control protocol's bytes, written out by hand from the protocol's description:
// each packet is read and written both ways, the controller description in every version we
// speak, and a session answers a client's requests and drops a client that breaks the rules.

#include "control/sdk/sdk_session.h"

#include <gtest/gtest.h>

#include <string>

namespace vt::sdk {
namespace {

// "0a0b 0c" -> {0x0a, 0x0b, 0x0c}; spaces only group the fields.
std::vector<std::uint8_t> Hex(const std::string& text) {
    // Spaces are dropped first, so a byte may even be split across groups. Digits are then taken
    // in pairs, and an odd last digit is left out without an error, so a mistyped constant shows
    // up only as a mismatch.
    std::vector<std::uint8_t> out;
    std::string digits;
    for (const char c : text)
        if (c != ' ') digits += c;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

// A keyboard with one mode, one 1x1 matrix zone and one LED.
Controller Small() {
    Controller c;
    c.type = kTypeKeyboard;
    c.name = "K";
    c.vendor = "V";
    c.description = "D";
    c.version = "1";
    c.serial = "S";
    c.location = "L";
    Mode mode;
    mode.name = "M";
    mode.value = 7;
    mode.flags = kModeHasSpeed | kModeHasPerLedColour;
    mode.speedMax = 2;
    mode.brightnessMax = 3;
    mode.coloursMin = mode.coloursMax = 1;
    mode.speed = 1;
    mode.brightness = 3;
    mode.colourMode = kColourModeSpecific;
    // Colours travel low byte first: 0x0000FF here is ff000000 in the bytes below, and the LED's
    // 0x00FF00 is 00ff0000.
    mode.colours = {0x0000FF};
    c.modes = {mode};
    // The single matrix cell holds 0. On the wire the matrix takes twelve bytes, four each for
    // height, width and the cell, which is the 0c00 in front of it.
    c.zones = {{"Z", kZoneMatrix, 1, 1, 1, 1, 1, {0}, {}, 0}};
    c.leds = {{"A", 0}};
    c.colours = {0x00FF00};
    return c;
}

// What a version does not carry reads back as zero.
Controller AsSeenIn(Controller c, std::uint32_t version) {
    // The controller is taken by value, so the caller's copy keeps its fields. Only vendor and
    // brightness need clearing, because what versions 4 and 5 add is empty or zero in Small()
    // already.
    if (version < 1) c.vendor.clear();
    if (version < 3) c.modes[0].brightnessMax = c.modes[0].brightness = 0;
    return c;
}

struct DescriptionCase {
    std::uint32_t version;
    std::string bytes;
};

// The first word is the length of the whole description, itself included. Version 0 is 0x84, or
// 132 bytes. Version 1 adds the four bytes of the vendor, version 2 adds nothing, version 3 adds
// three brightness words (12 bytes), version 4 a two-byte count in the zone, and version 5 ten
// bytes, to reach 0xa0 or 160. Each string's length counts its closing zero, so "K" is 02004b00.
const DescriptionCase kDescriptions[] = {
    {0,
     "84000000 05000000 02004b00 02004400 02003100 02005300 02004c00"
     "0100 00000000 02004d00 07000000 21000000 00000000 02000000 01000000 01000000 01000000 "
     "00000000 02000000 0100 ff000000"
     "0100 02005a00 02000000 01000000 01000000 01000000 0c00 01000000 01000000 00000000"
     "0100 02004100 00000000 0100 00ff0000"},
    {1,
     "88000000 05000000 02004b00 02005600 02004400 02003100 02005300 02004c00"
     "0100 00000000 02004d00 07000000 21000000 00000000 02000000 01000000 01000000 01000000 "
     "00000000 02000000 0100 ff000000"
     "0100 02005a00 02000000 01000000 01000000 01000000 0c00 01000000 01000000 00000000"
     "0100 02004100 00000000 0100 00ff0000"},
    {2,
     "88000000 05000000 02004b00 02005600 02004400 02003100 02005300 02004c00"
     "0100 00000000 02004d00 07000000 21000000 00000000 02000000 01000000 01000000 01000000 "
     "00000000 02000000 0100 ff000000"
     "0100 02005a00 02000000 01000000 01000000 01000000 0c00 01000000 01000000 00000000"
     "0100 02004100 00000000 0100 00ff0000"},
    {3,
     "94000000 05000000 02004b00 02005600 02004400 02003100 02005300 02004c00"
     "0100 00000000 02004d00 07000000 21000000 00000000 02000000 00000000 03000000 01000000 "
     "01000000 01000000 03000000 00000000 02000000 0100 ff000000"
     "0100 02005a00 02000000 01000000 01000000 01000000 0c00 01000000 01000000 00000000"
     "0100 02004100 00000000 0100 00ff0000"},
    {4,
     "96000000 05000000 02004b00 02005600 02004400 02003100 02005300 02004c00"
     "0100 00000000 02004d00 07000000 21000000 00000000 02000000 00000000 03000000 01000000 "
     "01000000 01000000 03000000 00000000 02000000 0100 ff000000"
     "0100 02005a00 02000000 01000000 01000000 01000000 0c00 01000000 01000000 00000000 0000"
     "0100 02004100 00000000 0100 00ff0000"},
    {5,
     "a0000000 05000000 02004b00 02005600 02004400 02003100 02005300 02004c00"
     "0100 00000000 02004d00 07000000 21000000 00000000 02000000 00000000 03000000 01000000 "
     "01000000 01000000 03000000 00000000 02000000 0100 ff000000"
     "0100 02005a00 02000000 01000000 01000000 01000000 0c00 01000000 01000000 00000000 0000 "
     "00000000"
     "0100 02004100 00000000 0100 00ff0000 0000 00000000"},
};

TEST(SdkCodecTest, ControllerDescriptionInEachVersion) {
    for (const DescriptionCase& c : kDescriptions) {
        SCOPED_TRACE(c.version);
        const std::vector<std::uint8_t> bytes = Hex(c.bytes);
        EXPECT_EQ(EncodeController(Small(), c.version), bytes);
        EXPECT_EQ(DecodeController(bytes, c.version), AsSeenIn(Small(), c.version));
        // Cut short anywhere, or read as another version, it is refused.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut)
            EXPECT_FALSE(DecodeController(std::span(bytes).first(cut), c.version)) << cut;
        // The other version is chosen well away from the true one. Versions 1 and 2 have identical
        // bytes above, so reading one as the other would succeed.
        EXPECT_FALSE(DecodeController(bytes, c.version == 5 ? 3 : 5));
    }
}

struct PacketCase {
    const char* what;
    Packet packet;
    std::string bytes;
};

TEST(SdkCodecTest, PacketsBothWays) {
    // Every packet opens with sixteen bytes: the four fixed ones, then controller, packet number
    // and body length as 32-bit numbers, low byte first. LED bodies repeat their own length: two
    // colours make 4 + 2 + 2 * 4 = 14, the 0e000000 that appears both in the header and in the
    // body.
    const PacketCase cases[] = {
        {"protocol version request",
         {0, kRequestProtocolVersion, EncodeU32(5)},
         "4f524742 00000000 28000000 04000000 05000000"},
        {"controller count reply",
         {0, kRequestControllerCount, EncodeU32(2)},
         "4f524742 00000000 00000000 04000000 02000000"},
        {"client name",
         {0, kSetClientName, EncodeClientName("js")},
         "4f524742 00000000 32000000 03000000 6a7300"},
        {"device list updated", {0, kDeviceListUpdated, {}}, "4f524742 00000000 64000000 00000000"},
        {"all LEDs of controller 1",
         {1, kUpdateLeds, EncodeLeds({0x0000FF, 0x00FF00})},
         "4f524742 01000000 1a040000 0e000000 0e000000 0200 ff000000 00ff0000"},
        {"zone LEDs",
         {0, kUpdateZoneLeds, EncodeZoneLeds({3, {0xFF0000}})},
         "4f524742 00000000 1b040000 0e000000 0e000000 03000000 0100 0000ff00"},
        {"one LED",
         {0, kUpdateSingleLed, EncodeSingleLed({9, 0x123456})},
         "4f524742 00000000 1c040000 08000000 09000000 56341200"},
        {"custom mode", {0, kSetCustomMode, {}}, "4f524742 00000000 4c040000 00000000"},
    };
    for (const PacketCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> bytes = Hex(c.bytes);
        EXPECT_EQ(EncodePacket(c.packet), bytes);
        // Read back whole and one byte at a time.
        for (const std::size_t step : {bytes.size(), std::size_t{1}}) {
            // A fresh stream for each step size, so bytes left from the whole read cannot help the
            // bytewise one.
            PacketStream stream;
            Packet read;
            PacketStream::State state = PacketStream::State::NeedMore;
            for (std::size_t at = 0; at < bytes.size(); at += step) {
                // The min keeps the last piece inside the packet when the step does not divide its
                // length.
                stream.Append(std::span(bytes).subspan(at, std::min(step, bytes.size() - at)));
                // Next is asked after every piece. Fed one byte at a time, it has to keep the
                // partial header or body and report Ready once the packet is complete.
                state = stream.Next(read);
                if (state == PacketStream::State::Ready) break;
            }
            EXPECT_EQ(state, PacketStream::State::Ready);
            EXPECT_EQ(read, c.packet);
        }
    }
    EXPECT_EQ(DecodeLeds(EncodeLeds({1, 2})), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(DecodeZoneLeds(EncodeZoneLeds({3, {4}})), (ZoneLeds{3, {4}}));
    // The LED index is signed, so -1 must survive the trip through its 32-bit field.
    EXPECT_EQ(DecodeSingleLed(EncodeSingleLed({-1, 5})), (SingleLed{-1, 5}));
    // The name ends at the first zero byte, and the 7a after it is not part of it.
    EXPECT_EQ(DecodeClientName(Hex("6a73 00 7a")), "js");
}

TEST(SdkCodecTest, ModeUpdateInEachVersion) {
    const std::string common = "0000000002004d00 07000000 21000000 00000000 02000000";
    const std::string tail = "00000000 02000000 0100 ff000000";
    // The loop runs up to kProtocolVersion, so raising that constant extends this test by itself,
    // whereas kDescriptions needs a new row.
    for (std::uint32_t version = 0; version <= kProtocolVersion; ++version) {
        SCOPED_TRACE(version);
        // The leading length counts itself: 0x36 is 54 bytes, and the three brightness words from
        // version 3 on make it 66, or 0x42. The fields in common start with the mode's index, then
        // the mode itself.
        const std::string bytes =
            version >= 3 ? "42000000" + common + "00000000 03000000 01000000 01000000 01000000" +
                               "03000000" + tail
                         : "36000000" + common + "01000000 01000000 01000000" + tail;
        // Brightness is zeroed for versions before 3, so the same value can serve as the input for
        // encoding and as the expected result of decoding.
        const ModeUpdate update{0, AsSeenIn(Small(), version).modes[0]};
        EXPECT_EQ(EncodeModeUpdate(update, version), Hex(bytes));
        EXPECT_EQ(DecodeModeUpdate(Hex(bytes), version), update);
    }
}

TEST(SdkCodecTest, BrokenStreamsAndBodies) {
    struct Broken {
        const char* what;
        std::string bytes;
    };
    // Neither stream is a whole packet. Four wrong bytes are enough to be refused before the
    // header is complete, and a length of ffffffff is refused from the header alone, without
    // waiting for the body.
    const Broken streams[] = {
        {"another magic", "4f524758"},
        {"a body over the limit", "4f524742 00000000 1a040000 ffffffff"},
    };
    for (const Broken& c : streams) {
        SCOPED_TRACE(c.what);
        PacketStream stream;
        Packet read;
        stream.Append(Hex(c.bytes));
        EXPECT_EQ(stream.Next(read), PacketStream::State::Broken);
        // It stays broken, whatever follows.
        stream.Append(EncodePacket({0, kRequestControllerCount, {}}));
        // The packet just appended is valid by itself, so any other state would mean the stream
        // had found its way back after an error.
        EXPECT_EQ(stream.Next(read), PacketStream::State::Broken);
    }
    // Counts that run past the body.
    EXPECT_FALSE(DecodeLeds(Hex("0e000000 0300 ff000000 00ff0000")));
    // A count of 65535 with no colours behind it must fail on the count, not read on past the end.
    EXPECT_FALSE(DecodeLeds(Hex("0e000000 ffff")));
    // The zone index is there but the colour count after it is not.
    EXPECT_FALSE(DecodeZoneLeds(Hex("0e000000 00000000")));
    EXPECT_FALSE(DecodeSingleLed(Hex("09000000")));
    EXPECT_FALSE(DecodeU32(Hex("0500")));
    // A matrix whose length does not match its height and width.
    std::vector<std::uint8_t> bytes = EncodeController(Small(), 0);
    // Thirty bytes from the end is the low byte of the matrix length: the matrix takes 12 bytes,
    // and the LED and colour lists after it take 16. The length changes from 12 to 16, while a 1
    // by 1 matrix needs exactly 4 + 4 + 4.
    bytes[bytes.size() - 30] = 0x10;
    EXPECT_FALSE(DecodeController(bytes, 0));
}

// Two controllers; the test keeps what the session hands them.
class Recorder : public Controllers {
  public:
    std::size_t Count() override { return 2; }
    // The index is ignored, so both controllers look alike. Each has the one-LED matrix zone of
    // Small() followed by a second zone with one LED, which therefore begins at LED 1.
    Controller Describe(std::size_t) override {
        Controller c = Small();
        c.zones.push_back({"pad", kZoneSingle, 1, 1, 1, 0, 0, {}, {}, 0});
        c.leds.push_back({"B", 1});
        return c;
    }
    // Logs the controller, the first LED and the number of colours. The colour values are left
    // out, so this log does not check them.
    void SetColours(std::size_t index, std::size_t first,
                    const std::vector<std::uint32_t>& colours) override {
        calls.push_back("colours " + std::to_string(index) + " " + std::to_string(first) + " " +
                        std::to_string(colours.size()));
    }
    void SetCustomMode(std::size_t index) override {
        calls.push_back("custom " + std::to_string(index));
    }
    // The name and brightness come from the fields handed over, so the log shows what the session
    // filled in and not merely which mode was picked.
    void SetMode(std::size_t index, std::size_t mode, const Mode& fields, bool save) override {
        calls.push_back((save ? "save " : "mode ") + std::to_string(index) + " " +
                        std::to_string(mode) + " " + fields.name + " brightness " +
                        std::to_string(fields.brightness));
    }
    std::vector<std::string> calls;
};

TEST(SdkCodecTest, SessionAnswersAndDrives) {
    Recorder controllers;
    std::vector<Packet> replies;
    // Each call is expected to carry a complete packet. It is parsed back here, so replies can be
    // compared as packets instead of bytes.
    Session session(controllers, [&replies](std::vector<std::uint8_t> bytes) {
        PacketStream stream;
        stream.Append(bytes);
        Packet packet;
        ASSERT_EQ(stream.Next(packet), PacketStream::State::Ready);
        replies.push_back(packet);
    });
    // All the requests are gathered into one buffer and given to the session in a single Receive,
    // so it must work through several packets in one piece and keep their order.
    std::vector<std::uint8_t> in;
    const auto add = [&in](const Packet& packet) {
        const std::vector<std::uint8_t> bytes = EncodePacket(packet);
        in.insert(in.end(), bytes.begin(), bytes.end());
    };
    // The client asks for version 9, above what we speak. The reply and session.Version() must
    // both settle on kProtocolVersion.
    add({0, kRequestProtocolVersion, EncodeU32(9)});
    add({0, kSetClientName, EncodeClientName("script")});
    add({0, kRequestControllerCount, {}});
    // The version in this body decides the form of the description: the reply is decoded as
    // version 3 below, although the session itself agreed on kProtocolVersion.
    add({1, kRequestControllerData, EncodeU32(3)});
    add({7, kRequestControllerData, EncodeU32(3)});  // no such controller: no answer
    // Three colours for a zone with a single LED. The session turns this into one colour starting
    // at LED 1 of controller 1, logged as "colours 1 1 1".
    add({1, kUpdateZoneLeds, EncodeZoneLeds({1, {1, 2, 3}})});
    add({0, kUpdateSingleLed, EncodeSingleLed({1, 5})});
    add({0, kSetCustomMode, {}});
    // The mode is encoded in the version the session has agreed on, as the body carries no version
    // of its own.
    add({1, kSaveMode, EncodeModeUpdate({0, Small().modes[0]}, kProtocolVersion)});
    add({0, 4242, Hex("00")});  // unknown: ignored
    ASSERT_TRUE(session.Receive(in));
    EXPECT_EQ(session.ClientName(), "script");
    EXPECT_EQ(session.Version(), kProtocolVersion);
    // Ten requests bring three replies: the version, the count and one description. The others are
    // either carried out or passed over without an answer.
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0], (Packet{0, kRequestProtocolVersion, EncodeU32(kProtocolVersion)}));
    EXPECT_EQ(replies[1], (Packet{0, kRequestControllerCount, EncodeU32(2)}));
    EXPECT_EQ(DecodeController(replies[2].body, 3), AsSeenIn(controllers.Describe(1), 3));
    // The second zone starts after the first one's LED and takes only as many as it has.
    EXPECT_EQ(controllers.calls, (std::vector<std::string>{"colours 1 1 1", "colours 0 1 1",
                                                           "custom 0", "save 1 0 M brightness 3"}));
    // This packet is sent without a request and has an empty body.
    session.DeviceListUpdated();
    EXPECT_EQ(replies.back(), (Packet{0, kDeviceListUpdated, {}}));

    // A mode from a client before version 3 has no brightness: the mode keeps its own.
    Session older(controllers, [](std::vector<std::uint8_t>) {});
    // The expected brightness of 3 cannot come from the client: its copy says 0, and version 2 has
    // no such field. It has to be taken from the mode that Describe reports.
    Mode dim = Small().modes[0];
    dim.brightness = 0;
    // The version must be agreed before the mode is sent, since the session reads the body by it.
    ASSERT_TRUE(older.Receive(EncodePacket({0, kRequestProtocolVersion, EncodeU32(2)})));
    ASSERT_TRUE(older.Receive(EncodePacket({0, kUpdateMode, EncodeModeUpdate({0, dim}, 2)})));
    EXPECT_EQ(controllers.calls.back(), "mode 0 0 M brightness 3");

    // A malformed body ends the session, and what it asked for is not done.
    controllers.calls.clear();
    // The body gives its length as 6 and promises one colour, but ends after the count. Receive
    // returns false for it, and the log, cleared just before, must stay empty.
    EXPECT_FALSE(session.Receive(EncodePacket({0, kUpdateLeds, Hex("06000000 0100")})));
    EXPECT_TRUE(controllers.calls.empty());
}

}  // namespace
}  // namespace vt::sdk
