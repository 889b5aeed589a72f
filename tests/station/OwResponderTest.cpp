// owserver's protocol on bytes: requests cut out of a client's stream, and the answers to them from a
// snapshot, as Debian's owserver gives them (captured from owserver 3.2p4 in its read-only mode).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "station/OwProtocol.h"
#include "station/OwResponder.h"
#include "tests/station/OwMessages.h"

namespace fw {
namespace {

using namespace fw::ow;
using Clock = std::chrono::steady_clock;

// The scale travels in the request's flags as a small number shifted into place: 0 is Celsius, as
// the cases without a scale flag show, and 1 to 3 pick the others. The constants are whole flag
// words, so a case can OR them with kFlagTrim.
constexpr uint32_t kFahrenheit = 1u << kTemperatureScaleShift;
constexpr uint32_t kKelvin = 2u << kTemperatureScaleShift;
constexpr uint32_t kRankine = 3u << kTemperatureScaleShift;

// A DS18B20 that answered, a DS18S20 that did not, a DS2405 switched on with its pin low.
class OwResponderTest : public ::testing::Test {
 protected:
  // Each ROM is the family byte, six id bytes and the CRC. The paths in the tests are built from
  // it: 28 2F 0C 6A 01 00 00 8D is named /28.2F0C6A010000, with 8D optional. The second device
  // leaves `answered` at its default, and the tests rely on that being false.
  OwResponderTest() {
    OwDevice b20;
    b20.rom = {0x28, 0x2F, 0x0C, 0x6A, 0x01, 0x00, 0x00, 0x8D};
    b20.answered = true;
    b20.celsius = 21.0625;
    b20.high = 30;
    b20.low = -10;
    OwDevice s20;
    s20.rom = {0x10, 0xA1, 0xE6, 0xB4, 0x02, 0x08, 0x00, 0x70};
    OwDevice output;
    output.rom = {0x05, 0xA2, 0xB7, 0x04, 0x00, 0x00, 0x00, 0xEB};
    output.answered = true;
    output.on = true;
    snapshot.devices = {b20, s20, output};
    // Expiry counts from the fixture's frozen `now`, not from the running clock, so a slow run
    // cannot make the snapshot expire by itself.
    snapshot.expires = now + std::chrono::seconds(30);
  }

  // Takes exactly one request: `consumed` must equal the input's length, so stray bytes fail here.
  // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
  // `snapshot` and `now` are read at the call, so a test may change either one first.
  Reply Answer(const std::string& bytes, bool mayPersist = true) {
    const Framed framed = FrameRequest(bytes);
    EXPECT_EQ(framed.kind, Framed::Complete);
    EXPECT_EQ(framed.consumed, bytes.size());
    return Respond(framed.request, snapshot, now, mayPersist);
  }
  // Returns every message of the reply, since msgDir answers with several where the other types
  // give one.
  std::vector<Message> Ask(int32_t type, const std::string& path, uint32_t flags = 0, int32_t size = kWhole,
                           int32_t offset = 0) {
    return Messages(Answer(RequestBytes(type, path, flags, size, offset)).bytes);
  }
  // A read's return code and data.
  std::pair<int32_t, std::string> Read(const std::string& path, uint32_t flags = 0) {
    // In a reply the header's type field holds the return code: the number of bytes read, or one
    // of the error codes.
    const std::vector<Message> reply = Ask(msgRead, path, flags);
    EXPECT_EQ(reply.size(), 1u) << path;
    // EXPECT does not stop the function, so this keeps reply[0] from indexing an empty vector.
    if (reply.empty()) return {};
    return {reply[0].header.type, reply[0].data};
  }

  OwSnapshot snapshot;
  Clock::time_point now = Clock::now();
};

TEST_F(OwResponderTest, ReadsFilesAsOwserverWritesThem) {
  struct Case {
    const char* path;
    uint32_t flags;
    int32_t code;
    const char* data;
  };
  // For a successful read the code is the length of the data. Numbers are right-aligned in 12
  // characters unless trimmed: five spaces and "21.0625" make 12, trimmed 7. Scales are converted
  // from Celsius: 21.0625 * 1.8 + 32 = 69.9125 F, 30 + 273.15 = 303.15 K, and 303.15 * 1.8 =
  // 545.67 R. The r_ names reverse whole bytes, not digits.
  const Case cases[] = {
      {"/28.2F0C6A010000/temperature", 0, 12, "     21.0625"},
      {"/28.2F0C6A010000/latesttemp", 0, 12, "     21.0625"},
      {"/28.2F0C6A010000/temperature", kFahrenheit, 12, "     69.9125"},
      {"/28.2F0C6A010000/temperature", kFlagTrim, 7, "21.0625"},
      {"/28.2F0C6A010000/temphigh", 0, 12, "          30"},
      {"/28.2F0C6A010000/temphigh", kKelvin | kFlagTrim, 6, "303.15"},
      {"/28.2F0C6A010000/temphigh", kRankine | kFlagTrim, 6, "545.67"},
      {"/28.2F0C6A010000/templow", kFahrenheit | kFlagTrim, 2, "14"},
      {"/28.2F0C6A010000/type", 0, 7, "DS18B20"},
      {"/28.2F0C6A010000/family", 0, 2, "28"},
      {"/28.2F0C6A010000/id", 0, 12, "2F0C6A010000"},
      {"/28.2F0C6A010000/r_id", 0, 12, "0000016A0C2F"},
      {"/28.2F0C6A010000/address", 0, 16, "282F0C6A0100008D"},
      {"/28.2F0C6A010000/r_address", 0, 16, "8D0000016A0C2F28"},
      {"/28.2F0C6A010000/crc8", 0, 2, "8D"},
      {"/28.2F0C6A010000/present", 0, 1, "1"},
      {"/10.A1E6B4020800/type", 0, 7, "DS18S20"},
      {"/05.A2B704000000/type", 0, 6, "DS2405"},
      {"/05.A2B704000000/PIO", 0, 1, "1"},
      {"/05.A2B704000000/sensed", 0, 1, "0"},
      // A device that did not answer: its fixed properties answer, its readings as owserver's do.
      {"/10.A1E6B4020800/temperature", 0, kErrNoAnswer, ""},
      {"/10.A1E6B4020800/temphigh", 0, kErrNoAnswer, ""},
      {"/10.A1E6B4020800/present", 0, 1, "0"},
      // Every way owserver names a device, and the ones it refuses.
      {"/28.2F0C6A010000.8D/family", 0, 2, "28"},
      {"/282F0C6A0100008D/family", 0, 2, "28"},
      {"/282F0C6A010000/family", 0, 2, "28"},
      {"/28.2F0C6A0100008D/family", 0, 2, "28"},
      {"/28.2f0c6a010000/family", 0, 2, "28"},
      {"28.2F0C6A010000/family", 0, 2, "28"},
      {"/uncached/28.2F0C6A010000/family", 0, 2, "28"},
      {"/28.2F0C6A010000.8E/family", 0, kErrNoSuchPath, ""},
      {"/28.2F0C6A010001/family", 0, kErrNoSuchPath, ""},
      {"/28.2F0C6A01000/family", 0, kErrNoSuchPath, ""},
      {"/28.2F0C6A010000/family/", 0, kErrNoSuchPath, ""},
      {"/28.2F0C6A010000//family", 0, kErrNoSuchPath, ""},
      {"//28.2F0C6A010000/family", 0, kErrNoSuchPath, ""},
      {"/28.2F0C6A010000/family/x", 0, kErrNoSuchPath, ""},
      {"/28.2F0C6A010000/PIO", 0, kErrNoSuchPath, ""},
      {"/05.A2B704000000/temperature", 0, kErrNoSuchPath, ""},
      {"/bus.0/28.2F0C6A010000/family", 0, kErrNoSuchPath, ""},
      {"/28.2F0C6A010000", 0, kErrIsDirectory, ""},
      {"/", 0, kErrIsDirectory, ""},
  };
  for (const Case& c : cases) {
    const auto [code, data] = Read(c.path, c.flags);
    EXPECT_EQ(code, c.code) << c.path;
    EXPECT_EQ(data, c.data) << c.path;
  }
}

TEST_F(OwResponderTest, AReadTakesItsOffsetAndSize) {
  struct Case {
    int32_t size, offset;
    int32_t code;
    const char* data;
  };
  // The file is the 12 characters "     21.0625". Offset 5 leaves 7 of them however large the
  // size; offset 6 with size 2 gives "1.". An offset at the end or below zero is an empty success,
  // while a size of zero or less is an error.
  const Case cases[] = {{3, 0, 3, "   "},
                        {100, 5, 7, "21.0625"},
                        {2, 6, 2, "1."},
                        {100, 12, 0, ""},
                        {100, -3, 0, ""},
                        {0, 0, kErrMessageSize, ""},
                        {-5, 0, kErrMessageSize, ""}};
  for (const Case& c : cases) {
    const std::vector<Message> reply = Ask(msgRead, "/28.2F0C6A010000/temperature", 0, c.size, c.offset);
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0].header.type, c.code) << c.size << "@" << c.offset;
    EXPECT_EQ(reply[0].data, c.data) << c.size << "@" << c.offset;
    // Only a reply with data fills these two fields: {100, 5} comes back with size 7 and offset 5,
    // {100, 12} with both zero.
    EXPECT_EQ(reply[0].header.size, c.code > 0 ? c.code : 0);
    EXPECT_EQ(reply[0].header.offset, c.code > 0 ? c.offset : 0);
  }
}

TEST_F(OwResponderTest, ListsTheDevicesAndTheirFiles) {
  const std::string devices = "/28.2F0C6A010000,/10.A1E6B4020800,/05.A2B704000000";
  for (const int32_t type : {msgDirAll, msgGet}) {
    const std::vector<Message> all = Ask(type, "/");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].header.type, 0);
    // The list ends in a NUL that is part of the payload but not of the header's size. Three names
    // of 16 characters and two commas make a size of 50, and the data is 51 bytes long.
    EXPECT_EQ(all[0].data, devices + std::string(1, '\0'));
    EXPECT_EQ(all[0].header.size, static_cast<int32_t>(devices.size()));
    // A directory reply uses the offset field for bits describing the devices in the list, not for
    // a position.
    EXPECT_EQ(all[0].header.offset, 0x8002) << "thermometers convert, every device can alarm";
  }
  for (const int32_t type : {msgDirAllSlash, msgGetSlash})
    EXPECT_EQ(Ask(type, "/")[0].data,
              "/28.2F0C6A010000/,/10.A1E6B4020800/,/05.A2B704000000/" + std::string(1, '\0'));

  // One message per entry, then an empty one.
  const std::vector<Message> each = Ask(msgDir, "/");
  // Three devices and the closing message. That last one has no payload, but it is the one that
  // carries the device bits.
  ASSERT_EQ(each.size(), 4u);
  EXPECT_EQ(each[1].data, "/10.A1E6B4020800" + std::string(1, '\0'));
  EXPECT_EQ(each[1].header.size, 16);
  EXPECT_EQ(each[3].header.payload, 0);
  EXPECT_EQ(each[3].header.offset, 0x8002);

  // A trailing slash is accepted on a device, though not on a file. Names come in byte order, and
  // `present` is readable yet not listed.
  EXPECT_EQ(Ask(msgDirAll, "/28.2F0C6A010000/")[0].data,
            "/28.2F0C6A010000/address,/28.2F0C6A010000/crc8,/28.2F0C6A010000/family,/28.2F0C6A010000/id,"
            "/28.2F0C6A010000/latesttemp,/28.2F0C6A010000/r_address,/28.2F0C6A010000/r_id,"
            "/28.2F0C6A010000/temperature,/28.2F0C6A010000/temphigh,/28.2F0C6A010000/templow,"
            "/28.2F0C6A010000/type" +
                std::string(1, '\0'));
  // The /uncached prefix of the request is repeated in every entry, so each can be sent back as a
  // path. PIO comes first because capitals sort before small letters.
  EXPECT_EQ(
      Ask(msgGet, "/uncached/05.A2B704000000")[0].data,
      "/uncached/05.A2B704000000/PIO,/uncached/05.A2B704000000/address,/uncached/05.A2B704000000/crc8,"
      "/uncached/05.A2B704000000/family,/uncached/05.A2B704000000/id,/uncached/05.A2B704000000/r_address,"
      "/uncached/05.A2B704000000/r_id,/uncached/05.A2B704000000/sensed,/uncached/05.A2B704000000/type" +
          std::string(1, '\0'));
  // The flags also choose how devices are named: here with the CRC after a second dot, then as 16
  // digits without dots. The substr lengths cover the first name and its comma.
  EXPECT_EQ(Ask(msgDirAll, "/", 0x02000000)[0].data.substr(0, 20), "/28.2F0C6A010000.8D,");
  EXPECT_EQ(Ask(msgDirAll, "/", 0x05000000)[0].data.substr(0, 18), "/282F0C6A0100008D,");
  for (const int32_t type : {msgDir, msgDirAll, msgDirAllSlash}) {
    EXPECT_EQ(Ask(type, "/28.2F0C6A010000/type")[0].header.type, kErrNotDirectory);
    EXPECT_EQ(Ask(type, "/28.2F0C6A010009")[0].header.type, kErrNoSuchPath);
  }

  // An empty directory is still a success, but its payload is empty, without even the closing NUL.
  snapshot.devices.clear();
  const std::vector<Message> none = Ask(msgDirAll, "/");
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].header.type, 0);
  EXPECT_EQ(none[0].header.payload, 0);
}

TEST_F(OwResponderTest, PresenceTellsWhetherADeviceAnswered) {
  const std::vector<Message> root = Ask(msgPresence, "/");
  EXPECT_EQ(root[0].header.type, 0);
  EXPECT_EQ(root[0].data, std::string(8, '\0'));
  // A file's path answers for its device, with the same eight ROM bytes.
  for (const char* path : {"/28.2F0C6A010000", "/28.2F0C6A010000/temperature"}) {
    const std::vector<Message> found = Ask(msgPresence, path);
    EXPECT_EQ(found[0].header.type, 0);
    // The explicit length is needed: the ROM contains zero bytes, and a plain C string would end
    // after the fifth byte.
    EXPECT_EQ(found[0].data, std::string("\x28\x2F\x0C\x6A\x01\x00\x00\x8D", 8));
  }
  // A device that did not answer gets the same code as an unknown one, although it is still listed
  // and its type can be read.
  EXPECT_EQ(Ask(msgPresence, "/10.A1E6B4020800")[0].header.type, kErrNoSuchPath);
  EXPECT_EQ(Ask(msgPresence, "/28.2F0C6A010001")[0].header.type, kErrNoSuchPath);
}

TEST_F(OwResponderTest, ReadingsOfASnapshotPastItsTimeAnswerAsDevicesThatDoNotAnswer) {
  // The moment of expiry itself already counts as past, so equality is the edge to test.
  now = snapshot.expires;
  EXPECT_EQ(Read("/28.2F0C6A010000/temperature").first, kErrNoAnswer);
  EXPECT_EQ(Read("/05.A2B704000000/PIO").first, kErrNoAnswer);
  EXPECT_EQ(Read("/28.2F0C6A010000/present").second, "0");
  EXPECT_EQ(Ask(msgPresence, "/28.2F0C6A010000")[0].header.type, kErrNoSuchPath);
  EXPECT_EQ(Read("/28.2F0C6A010000/type").second, "DS18B20");
  // All three devices stay listed after expiry: 3 * 16 + 2 = 50.
  EXPECT_EQ(Ask(msgDirAll, "/")[0].header.size, 50);
}

TEST_F(OwResponderTest, RefusesWritesAndMessagesItDoesNotKnow) {
  const std::vector<Message> write =
      Messages(Answer(RequestBytes(msgWrite, "/28.2F0C6A010000/temphigh", 0, 0, 0, "50")).bytes);
  EXPECT_EQ(write[0].header.type, kErrReadOnly);
  // The snapshot keeps its value after the refused write.
  EXPECT_EQ(Read("/28.2F0C6A010000/temphigh").second, "          30");
  EXPECT_EQ(
      Messages(Answer(RequestBytes(msgWrite, "/05.A2B704000000/PIO", 0, 0, 0, "0")).bytes)[0].header.type,
      kErrReadOnly);
  // The path is looked up before the write is refused, so an unknown device gives a path error
  // instead of the read-only one.
  EXPECT_EQ(
      Messages(Answer(RequestBytes(msgWrite, "/05.A2B704000009/PIO", 0, 0, 0, "0")).bytes)[0].header.type,
      kErrNoSuchPath);

  EXPECT_EQ(Messages(Answer(Bytes({0, 0, msgNop, 0, 0, 0})).bytes)[0].header.type, 0);
  // The path is valid, so only the type can cause the refusal.
  for (const int32_t type : {0, 5, 11, -1, 0x7FFFFFFF})
    EXPECT_EQ(Ask(type, "/")[0].header.type, kErrUnknownMessage) << type;
  // With no payload there is no path at all, which is a different error from a path that is not
  // found.
  EXPECT_EQ(Messages(Answer(Bytes({0, 0, msgRead, 0, kWhole, 0})).bytes)[0].header.type, kErrBadMessage);
  const Reply unterminated = Answer(Bytes({0, 4, msgRead, kFlagPersistent, kWhole, 0}, "/abc"));
  EXPECT_EQ(Messages(unterminated.bytes)[0].header.type, kErrNoSuchPath);
  // The request asked to persist and Answer allows it by default, yet a path without its NUL ends
  // the connection.
  EXPECT_FALSE(unterminated.keepOpen);
}

TEST_F(OwResponderTest, KeepsAConnectionOpenOnlyWhenAskedAndAllowed) {
  constexpr uint32_t kOwnet = 0x100, kBusList = 0x2;
  struct Case {
    uint32_t flags;
    bool mayPersist;
    bool keepOpen;
  };
  for (const Case c : {Case{kOwnet | kFlagPersistent, true, true},
                       Case{kOwnet | kFlagPersistent, false, false}, Case{kOwnet | kBusList, true, false}}) {
    const Reply reply = Answer(RequestBytes(msgDirAll, "/", c.flags), c.mayPersist);
    EXPECT_EQ(reply.keepOpen, c.keepOpen);
    // The reply's flags tell the client the decision: the persistence bit is cleared when refused,
    // and the other flags come back unchanged.
    EXPECT_EQ(Messages(reply.bytes)[0].header.flags, c.keepOpen ? c.flags : c.flags & ~kFlagPersistent);
  }
}

TEST(OwFramingTest, CutsRequestsOutOfAStream) {
  const std::string write = RequestBytes(msgWrite, "/28.2F0C6A010000/temphigh", 0, 0, 0, "50");
  const std::string read = RequestBytes(msgRead, "/28.2F0C6A010000/temperature");
  // Every proper prefix is tried, from no bytes at all to one byte short, so cuts inside the
  // header and inside the payload are both covered.
  for (size_t cut = 0; cut < write.size(); ++cut)
    EXPECT_EQ(FrameRequest(write.substr(0, cut)).kind, Framed::Incomplete) << cut;
  const Framed first = FrameRequest(write + read);
  ASSERT_EQ(first.kind, Framed::Complete);
  // Framing stops at the end of the first request, so the caller can frame the next one from
  // there.
  EXPECT_EQ(first.consumed, write.size());
  EXPECT_EQ(first.request.path, "/28.2F0C6A010000/temphigh");
  EXPECT_EQ(first.request.data, "50");
  // RequestBytes puts the data's length into the size field when there is data, here 2 for "50".
  EXPECT_EQ(first.request.header.size, 2);

  // A relaying owserver's tokens follow the payload and are part of the request.
  const std::string relayed = Bytes({kServerMessage | 2, 2, msgDirAll, 0, 0, 0}, std::string("/\0", 2)) +
                              std::string(2 * kTokenSize, 'T');
  // The low bits of the version field give the token count, 2 here, so a request missing one token
  // byte is not complete yet.
  EXPECT_EQ(FrameRequest(relayed.substr(0, relayed.size() - 1)).kind, Framed::Incomplete);
  EXPECT_EQ(FrameRequest(relayed).consumed, relayed.size());
  EXPECT_EQ(FrameRequest(relayed).request.path, "/");

  EXPECT_EQ(FrameRequest(Bytes({0, -5, msgRead, 0, 0, 0})).kind, Framed::Broken);
  // Only a header is given in these cases: the size is judged from it alone, without waiting for
  // the body. Tokens count too, as the next case has a payload of just 2. The largest int32 length
  // must not wrap round to a small or negative total.
  EXPECT_EQ(FrameRequest(Bytes({0, kMaxRequestBody + 1, msgRead, 0, 0, 0})).kind, Framed::Oversize);
  EXPECT_EQ(FrameRequest(Bytes({kServerMessage | 0xFFFF, 2, msgRead, 0, 0, 0})).kind, Framed::Oversize);
  EXPECT_EQ(FrameRequest(Bytes({0, 0x7FFFFFFF, msgRead, 0, 0, 0})).kind, Framed::Oversize);
  // The refusal is built from the header alone, and the connection is not kept although the client
  // asked for it.
  const Reply refused = RefuseOversize({0, kMaxRequestBody + 1, msgRead, kFlagPersistent, 0, 0});
  EXPECT_FALSE(refused.keepOpen);
  EXPECT_EQ(Messages(refused.bytes)[0].header.type, kErrMessageSize);

  const Framed unterminated = FrameRequest(Bytes({0, 4, msgRead, 0, 0, 0}, "/abc"));
  ASSERT_EQ(unterminated.kind, Framed::Complete);
  // A missing NUL is not a framing error: the request is complete and the flag passes the fact on
  // to the responder.
  EXPECT_FALSE(unterminated.request.pathTerminated);
}

}  // namespace
}  // namespace fw
