// TBackupFile: the archive layout, piece boundaries, restore, events and their order, and the failures
// with their codes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "base/DateTime.h"
#include "log/ByteStream.h"
#include "log/DosFileTime.h"
#include "log/backup.h"
#include "tests/log/ArchiveFixture.h"

namespace fw {
namespace {

using test::Bytes;
using test::Compressible;
using test::I32;
using test::Incompressible;
using test::TestPiece;
using test::U32;
using ::testing::ElementsAre;

// Events of a component as text, in order.
struct EventLog {
  std::vector<std::string> events;

  // The handlers capture this log by pointer, so it must stay in place while the backup can raise
  // events. A handler that a test assigns afterwards replaces the one set here.
  void Attach(TBackupFile& backup) {
    backup.OnBackupStart = [this](TObject*) { events.push_back("BackupStart"); };
    backup.OnBackupEnd = [this](TObject*) { events.push_back("BackupEnd"); };
    backup.OnRestoreStart = [this](TObject*) { events.push_back("RestoreStart"); };
    backup.OnRestoreEnd = [this](TObject*) { events.push_back("RestoreEnd"); };
    backup.OnCancel = [this](TObject*) { events.push_back("Cancel"); };
    backup.OnError = [this](TObject*, int code, const std::string& text) {
      events.push_back("Error " + std::to_string(code) + " " + text);
    };
    backup.OnProgress = [this](TObject*, const std::string& name, int total, int file, bool&) {
      // Only the file name is kept, since the scratch folder's path would not suit a fixed
      // expectation; "-" stands for the call without a name.
      std::string shown = name.empty() ? "-" : std::filesystem::path(name).filename().string();
      events.push_back("Progress " + shown + " " + std::to_string(total) + " " + std::to_string(file));
    };
  }
};

// The pieces of one member as an archive holds them.
std::vector<TestPiece> PiecesOf(const Bytes& archive, int member) {
  // The header holds the table's offset at 16. Within a 20-byte entry, the packed size is at 12
  // and the data offset at 16.
  const size_t entry = U32(archive, 16) + 20 * static_cast<size_t>(member);
  size_t at = U32(archive, entry + 16);
  const size_t end = at + U32(archive, entry + 12);
  std::vector<TestPiece> pieces;
  while (at < end) {
    TestPiece piece{I32(archive, at), archive[at + 4], {}};
    piece.payload.assign(archive.begin() + static_cast<long>(at + 5),
                         archive.begin() + static_cast<long>(at + 5 + static_cast<size_t>(piece.length)));
    pieces.push_back(piece);
    // The stored length covers the payload only, so the step adds the 5-byte head. The walk trusts
    // the lengths and is meant for well-formed archives.
    at += 5 + static_cast<size_t>(piece.length);
  }
  return pieces;
}

// A piece as zlib's own one-call compression makes it: the same window and memory level.
Bytes Deflate(const Bytes& source, size_t from, size_t count, int level) {
  // compressBound gives the worst case, so compress2 cannot run out of room even on random data.
  Bytes out(compressBound(count));
  uLongf length = out.size();
  EXPECT_EQ(compress2(out.data(), &length, source.data() + from, count, level), Z_OK);
  out.resize(length);
  return out;
}

Bytes Inflate(const Bytes& payload) {
  // One piece stands for at most 16384 source bytes; a larger one would make uncompress fail the
  // expectation below.
  Bytes out(16384);
  uLongf length = out.size();
  EXPECT_EQ(uncompress(out.data(), &length, payload.data(), payload.size()), Z_OK);
  out.resize(length);
  return out;
}

class BackupFileTest : public test::ArchiveFolder {
 protected:
  // The title has to match on reading as well as on packing, so tests use this for both sides. The
  // level matters only for packing: a reader made with clFastest restores archives of any level
  // used here.
  TBackupFile NewBackup(TCompressionLevel level = clFastest) {
    TBackupFile backup;
    backup.BackupTitle = "FWALG";
    backup.CompressionLevel = level;
    backup.ShowErrorDlg = false;
    return backup;
  }

  // Packs one file of the given bytes and returns the archive's path.
  std::string PackOne(const Bytes& source, TCompressionLevel level = clFastest) {
    // The path is fixed, so a second call replaces both the source and a.bf. The member always has
    // index 0.
    WriteFile("src/member.log", source);
    TBackupFile backup = NewBackup(level);
    EXPECT_EQ(backup.Backup({Path("src/member.log")}, Path("a.bf")), 0);
    return Path("a.bf");
  }
};

TEST_F(BackupFileTest, WritesTheContainerByteForByte) {
  // 16385 is one byte more than a full piece, so the second member needs two pieces.
  const Bytes first = Compressible(100), second = Compressible(16385);
  WriteFile("src/a b.log", first);
  WriteFile("src/c.log", second);
  TBackupFile backup = NewBackup(clDefault);
  backup.SetUserParam(42);
  const TDateTime before = Now();
  ASSERT_EQ(backup.Backup({Path("src/*.log")}, Path("out.bf")), 0);
  const Bytes archive = ReadFile(Path("out.bf"));

  // The blank in the first path forces quotes around it, while the second stays bare.
  const std::string list = "\"" + Path("src/a b.log") + "\"," + Path("src/c.log");
  // The header's 56 bytes and the 5 of the title give 61; two table entries take 40.
  const size_t listOffset = 61, tableOffset = listOffset + list.size(), dataOffset = tableOffset + 40;
  EXPECT_EQ(Bytes(archive.begin(), archive.begin() + 8), (Bytes{5, 'B', 'F', '1', '.', '0', 0, 0}));
  EXPECT_EQ(U32(archive, 8), 5u);
  EXPECT_EQ(U32(archive, 12), listOffset);
  EXPECT_EQ(U32(archive, 16), tableOffset);
  EXPECT_EQ(U32(archive, 20), dataOffset);
  // The compression level as a number; clDefault is stored as 2.
  EXPECT_EQ(U32(archive, 24), 2u);
  EXPECT_EQ(U32(archive, 28), archive.size());
  EXPECT_EQ(U32(archive, 32), 16485u);
  EXPECT_EQ(U32(archive, 36), 42u);
  // Copied bytewise, because the buffer holds raw bytes rather than a double object. The time must
  // lie between the moments taken before and after packing.
  double created;
  std::memcpy(&created, &archive[40], 8);
  EXPECT_GE(created, before);
  EXPECT_LE(created, Now());
  EXPECT_EQ(U32(archive, 52), 0u);
  EXPECT_EQ(std::string(archive.begin() + 56, archive.begin() + 61), "FWALG");
  EXPECT_EQ(std::string(archive.begin() + static_cast<long>(listOffset),
                        archive.begin() + static_cast<long>(tableOffset)),
            list);

  // Follows the members through the file: each must begin where the previous one ended, and the
  // last must end with the archive.
  size_t offset = dataOffset, packed = 0;
  const Bytes* sources[] = {&first, &second};
  for (int member = 0; member < 2; ++member) {
    const size_t entry = tableOffset + 20 * static_cast<size_t>(member);
    struct stat st {};
    ASSERT_EQ(::stat(Path(member ? "src/c.log" : "src/a b.log").c_str(), &st), 0);
    EXPECT_EQ(U32(archive, entry), DosFileTime(st.st_mtime));
    // 0x20 is the DOS archive attribute.
    EXPECT_EQ(U32(archive, entry + 4), 0x20u);
    EXPECT_EQ(U32(archive, entry + 8), sources[member]->size());
    EXPECT_EQ(U32(archive, entry + 16), offset);
    Bytes restored;
    for (const TestPiece& piece : PiecesOf(archive, member)) {
      EXPECT_EQ(piece.kind, 1);
      Bytes part = Inflate(piece.payload);
      restored.insert(restored.end(), part.begin(), part.end());
    }
    EXPECT_EQ(restored, *sources[member]);
    offset += U32(archive, entry + 12);
    packed += U32(archive, entry + 12);
  }
  EXPECT_EQ(offset, archive.size());
  float ratio;
  std::memcpy(&ratio, &archive[48], 4);
  // The ratio counts the pieces with their heads, but not the header, title, list or table,
  // against the 100 + 16385 source bytes.
  EXPECT_FLOAT_EQ(ratio, static_cast<float>(static_cast<double>(packed) / 16485));
  EXPECT_EQ(backup.ArchiveSize(), static_cast<int32_t>(archive.size()));
  EXPECT_EQ(backup.SourceSize(), 16485);
  EXPECT_FLOAT_EQ(backup.Ratio(), ratio);
}

// One source and the pieces expected from it. zlibLevel is the level handed to zlib for comparison
// and plays no part where all pieces are raw.
struct PieceCase {
  const char* name;
  size_t size;
  bool random;
  TCompressionLevel level;
  int zlibLevel;
  std::vector<std::pair<uint8_t, size_t>> pieces;  // kind and the source bytes it stands for
};

class PieceBoundaryTest : public BackupFileTest, public ::testing::WithParamInterface<PieceCase> {};

// Packs a single member, checks kind, extent and exact bytes of its pieces, then restores it and
// compares it with the source.
TEST_P(PieceBoundaryTest, CutsPiecesAndRestoresThem) {
  const PieceCase& c = GetParam();
  const Bytes source = c.random ? Incompressible(c.size) : Compressible(c.size);
  const Bytes archive = ReadFile(PackOne(source, c.level));
  const std::vector<TestPiece> pieces = PiecesOf(archive, 0);
  ASSERT_EQ(pieces.size(), c.pieces.size());
  size_t packed = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(pieces[i].kind, c.pieces[i].first) << "piece " << i;
    // A raw piece holds the source bytes themselves; a deflated one has to be inflated to learn
    // how many it covers.
    size_t standsFor = pieces[i].kind ? Inflate(pieces[i].payload).size() : pieces[i].payload.size();
    EXPECT_EQ(standsFor, c.pieces[i].second) << "piece " << i;
    if (pieces[i].kind) {
      // Equality with a separate zlib call shows that each piece is a complete stream of its own.
      // 16384 * i is the right start because only the last piece may be short.
      EXPECT_EQ(pieces[i].payload, Deflate(source, 16384 * i, standsFor, c.zlibLevel)) << i;
    }
    packed += pieces[i].payload.size() + 5;
  }
  float ratio;
  std::memcpy(&ratio, &archive[48], 4);
  EXPECT_FLOAT_EQ(ratio, static_cast<float>(static_cast<double>(packed) / static_cast<double>(c.size)));
  // Packing enlarges the data when it is random, stored raw or tiny. With clNone, 20000 bytes
  // become 20010 through two heads; for 10 bytes the head and zlib's own framing outweigh any
  // gain.
  EXPECT_EQ(ratio > 1, c.random || c.level == clNone || c.size < 100);

  TBackupFile backup = NewBackup();
  ASSERT_EQ(backup.Restore(Path("a.bf"), Path("back/member.log"), 0), 0);
  EXPECT_EQ(ReadFile(Path("back/member.log")), source);
}

// The sizes lie on, just past and well past a piece's end: 100000 is 6 * 16384 + 1696, and 20000
// is 16384 + 3616. The cases also pair clFastest with zlib level 1, clDefault with -1 and clMax
// with 9.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PieceBoundaryTest,
    ::testing::Values(
        PieceCase{"OnePiece", 16384, false, clFastest, 1, {{1, 16384}}},
        PieceCase{"OneByteMore", 16385, false, clMax, 9, {{1, 16384}, {1, 1}}},
        PieceCase{"SmallFile", 10, false, clDefault, -1, {{1, 10}}},
        PieceCase{"ManyPieces",
                  100000,
                  false,
                  clDefault,
                  -1,
                  {{1, 16384}, {1, 16384}, {1, 16384}, {1, 16384}, {1, 16384}, {1, 16384}, {1, 1696}}},
        // A full piece of such data does not fit; the short last one stays deflated.
        PieceCase{"IncompressibleFull", 16384, true, clMax, 9, {{0, 16384}}},
        PieceCase{"IncompressibleTail", 16385, true, clDefault, -1, {{0, 16384}, {1, 1}}},
        PieceCase{"IncompressibleShort", 300, true, clFastest, 1, {{1, 300}}},
        PieceCase{"NoneStoresRaw", 20000, false, clNone, 0, {{0, 16384}, {0, 3616}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(BackupFileTest, ReadInfoFillsTheSummary) {
  WriteFile("src/a.log", Compressible(5000));
  TBackupFile packer = NewBackup(clMax);
  packer.SetUserParam(-17);
  ASSERT_EQ(packer.Backup({Path("src/a.log")}, Path("a.bf")), 0);

  TBackupFile reader = NewBackup();
  ASSERT_EQ(reader.ReadInfo(Path("a.bf")), 0);
  const TArchiveInfo& info = reader.Info();
  // The reader itself was set to clFastest, so clMax can only come from the archive.
  EXPECT_EQ(info.CompressionLevel, clMax);
  EXPECT_EQ(info.ArchiveSize, static_cast<int32_t>(std::filesystem::file_size(Path("a.bf"))));
  EXPECT_EQ(info.SourceSize, 5000);
  EXPECT_EQ(info.UserParam, -17);
  EXPECT_EQ(reader.UserParam(), -17);
  EXPECT_DOUBLE_EQ(info.Created, packer.Created());
  EXPECT_FLOAT_EQ(info.Ratio, packer.Ratio());
  EXPECT_LT(info.Ratio, 1);

  // Info still holds 5000 from ReadInfo. Seeing 0 inside the start event proves that Restore
  // clears the summary before raising it and fills it again afterwards.
  bool clearedAtStart = false;
  reader.OnRestoreStart = [&](TObject*) { clearedAtStart = reader.Info().SourceSize == 0; };
  ASSERT_EQ(reader.Restore(Path("a.bf"), Path("r.log"), 0), 0);
  EXPECT_TRUE(clearedAtStart);
  EXPECT_EQ(reader.Info().SourceSize, 5000);
}

TEST_F(BackupFileTest, StreamsRoundTrip) {
  WriteFile("src/a.log", Compressible(40000));
  WriteFile("src/b.log", Incompressible(20000));
  TBackupFile backup = NewBackup(clDefault);
  MemoryByteStream stream;
  // Leaves 34 bytes in the stream first. The size field at 28 must then equal the whole stream's
  // size, which holds only if the archive starts at 0 and nothing else remains.
  stream.Write("old bytes beyond the archive's end", 34);
  ASSERT_EQ(backup.BackupToStream({Path("src/*.log")}, &stream), 0);
  EXPECT_EQ(I32(stream.Bytes(), 28), static_cast<int32_t>(stream.Size()));
  // Neither reading call is preceded by a seek, so both must find the archive's start whatever
  // position the previous call left.
  EXPECT_EQ(backup.ReadInfoFromStream(&stream), 0);
  ASSERT_EQ(backup.RestoreFromStream(&stream, Path("b.log"), 1), 0);
  EXPECT_EQ(ReadFile(Path("b.log")), Incompressible(20000));
}

// Overlapping patterns, a path with "..", a link, an empty file, a folder and a pattern without
// matches together yield just two members.
TEST_F(BackupFileTest, CollectsEachFileOnce) {
  WriteFile("src/a.log", Compressible(1000));
  WriteFile("src/A.log", Compressible(2000));  // another file, only the letter case differs
  WriteFile("src/empty.log", {});
  std::filesystem::create_directories(Path("src/folder.log"));
  std::filesystem::create_symlink(Path("src/a.log"), Path("src/link.txt"));
  TBackupFile backup = NewBackup();
  std::vector<std::string> names;
  // Each file fits in one piece and so reports once, which makes the names a list of packed
  // members. The closing call has no name and is left out.
  backup.OnProgress = [&](TObject*, const std::string& name, int, int, bool&) {
    if (!name.empty()) names.push_back(std::filesystem::path(name).filename().string());
  };
  ASSERT_EQ(backup.Backup({Path("src/*.log"), Path("src/a.log"), Path("src/../src/a.*"), Path("src/link.txt"),
                           Path("nowhere/*.log")},
                          Path("a.bf")),
            0);
  // Capitals sort before small letters by byte value, so A.log comes first. The total of 1000 +
  // 2000 shows that no file was counted twice.
  EXPECT_THAT(names, ElementsAre("A.log", "a.log"));
  EXPECT_EQ(backup.SourceSize(), 3000);
}

TEST_F(BackupFileTest, NothingToPackLeavesNoArchive) {
  WriteFile("src/empty.log", {});
  std::filesystem::create_directories(Path("src/folder.log"));
  TBackupFile backup = NewBackup();
  EventLog log;
  log.Attach(backup);
  // The start event comes before the empty list is noticed, and the closing progress call comes
  // before the error. A pattern in a missing folder is no failure of its own.
  EXPECT_EQ(backup.Backup({Path("src/*.log"), Path("missing/*")}, Path("a.bf")), kBfNoFiles);
  EXPECT_FALSE(Exists(Path("a.bf")));
  EXPECT_THAT(log.events, ElementsAre("BackupStart", "Progress - 0 0", "Error 8 No Files in list"));
}

TEST_F(BackupFileTest, ReportsWhereTheArchiveCannotBeMade) {
  WriteFile("src/a.log", Compressible(10));
  TBackupFile backup = NewBackup();
  EventLog log;
  log.Attach(backup);
  EXPECT_EQ(backup.Backup({Path("src/a.log")}, Path("no/such/folder/a.bf")), kBfCannotCreateArchive);
  // A path that cannot be opened fails before BackupStart; the null stream below fails after it.
  // The code and text are the same for both.
  EXPECT_THAT(log.events, ElementsAre("Progress - 0 0", "Error 7 Cannot create archive"));
  log.events.clear();
  EXPECT_EQ(backup.BackupToStream({Path("src/a.log")}, nullptr), kBfCannotCreateArchive);
  EXPECT_THAT(log.events, ElementsAre("BackupStart", "Progress - 0 0", "Error 7 Cannot create archive"));
}

TEST_F(BackupFileTest, SourceThatVanishesFailsWithCannotRead) {
  WriteFile("src/a.log", Compressible(10));
  WriteFile("src/b.log", Compressible(10));
  TBackupFile backup = NewBackup();
  backup.OnProgress = [&](TObject*, const std::string& name, int, int, bool&) {
    if (name == Path("src/a.log")) std::filesystem::remove(Path("src/b.log"));
  };
  EXPECT_EQ(backup.Backup({Path("src/*")}, Path("a.bf")), kBfCannotReadFile);
  EXPECT_FALSE(Exists(Path("a.bf")));
}

TEST_F(BackupFileTest, FilesBeyondTheFormatAreRefused) {
  const std::string big = WriteFile("src/big.log", {1});
  // 2^31 bytes is one more than 2147483647, the largest signed 32-bit size.
  ASSERT_EQ(::truncate(big.c_str(), int64_t{1} << 31), 0);  // sparse: nothing is written
  TBackupFile backup = NewBackup();
  EXPECT_EQ(backup.Backup({big}, Path("a.bf")), kBfCannotReadFile);
  EXPECT_FALSE(Exists(Path("a.bf")));
}

TEST_F(BackupFileTest, EventsComeInOrderWithTheirPercentages) {
  WriteFile("src/a.log", Compressible(16384));
  WriteFile("src/b.log", Compressible(32768));
  TBackupFile backup = NewBackup();
  EventLog log;
  log.Attach(backup);
  ASSERT_EQ(backup.Backup({Path("src/*.log")}, Path("a.bf")), 0);
  // The total counts the bytes before the current piece, the file figure includes it. Of 49152
  // bytes, 16384 precede b.log, hence 33 and 50; its second piece has 32768 before it, hence 67
  // and 100.
  EXPECT_THAT(log.events, ElementsAre("BackupStart", "Progress a.log 0 100", "Progress b.log 33 50",
                                      "Progress b.log 67 100", "BackupEnd", "Progress - 100 100"));

  log.events.clear();
  ASSERT_EQ(backup.Restore(Path("a.bf"), Path("b.log"), 1), 0);
  // The total still refers to the whole archive, so b.log shows the same figures as when it was
  // packed. Here the closing progress call precedes the end event, while for a backup it follows.
  EXPECT_THAT(log.events, ElementsAre("RestoreStart", "Progress b.log 33 50", "Progress b.log 67 100",
                                      "Progress - 100 100", "RestoreEnd"));

  log.events.clear();
  // Two members have indices 0 and 1, so 2 is the first one outside. The failure comes after
  // RestoreStart.
  EXPECT_EQ(backup.Restore(Path("a.bf"), Path("b.log"), 2), kBfCannotRestore);
  EXPECT_THAT(log.events, ElementsAre("RestoreStart", "Progress - 0 0", "Error 11 Cannot restore file"));

  log.events.clear();
  // A title other than the one stored makes the archive invalid to this reader. ReadInfo raises no
  // start event.
  backup.BackupTitle = "OTHER";
  EXPECT_EQ(backup.ReadInfo(Path("a.bf")), kBfInvalidArchive);
  EXPECT_THAT(log.events, ElementsAre("Progress - 0 0", "Error 5 Invalid archive file"));
}

TEST_F(BackupFileTest, PumpRunsAroundEveryProgressEvent) {
  WriteFile("src/a.log", Compressible(40000));
  FakeClockPump pump;
  TBackupFile backup(&pump);
  backup.BackupTitle = "FWALG";
  int events = 0;
  backup.OnProgress = [&](TObject*, const std::string&, int, int, bool&) {
    // One yield before each event and one after: the first handler call sees 1, the second 3, the
    // third 5. Four events therefore end with 8.
    EXPECT_EQ(pump.yields, static_cast<uint64_t>(2 * events + 1));
    ++events;
  };
  ASSERT_EQ(backup.Backup({Path("src/a.log")}, Path("a.bf")), 0);
  EXPECT_EQ(events, 4);  // three pieces and the final call
  EXPECT_EQ(pump.yields, 8u);
}

TEST_F(BackupFileTest, CancelDuringTheFirstPiece) {
  WriteFile("src/a.log", Compressible(40000));
  TBackupFile backup = NewBackup();
  EventLog log;
  log.Attach(backup);
  // Replaces the handler set by Attach, so the percentages are not logged.
  backup.OnProgress = [&](TObject*, const std::string& name, int, int, bool& cancel) {
    log.events.push_back("Progress " + std::string(name.empty() ? "-" : "a.log"));
    cancel = true;
  };
  EXPECT_EQ(backup.Backup({Path("src/a.log")}, Path("a.bf")), kBfCancelled);
  EXPECT_FALSE(Exists(Path("a.bf")));
  // The closing progress call is still made after a cancel, and only then is OnCancel told.
  // OnError is not called although it is set.
  EXPECT_THAT(log.events, ElementsAre("BackupStart", "Progress a.log", "Progress -", "Cancel"));

  // Without OnCancel the cancel is an error like any other; Cancel() works as the argument does.
  backup.OnCancel = nullptr;
  backup.OnProgress = [&](TObject* sender, const std::string&, int, int, bool&) {
    static_cast<TBackupFile*>(sender)->Cancel();
  };
  // Makes the archive again, as the cancelled run left none. PackOne uses a backup object of its
  // own, so nothing reaches this log.
  ASSERT_EQ(PackOne(Compressible(40000)), Path("a.bf"));
  log.events.clear();
  // The progress handler now only cancels and logs nothing, which leaves the start and the error.
  // The partly written target is removed.
  EXPECT_EQ(backup.Restore(Path("a.bf"), Path("r.log"), 0), kBfCancelled);
  EXPECT_FALSE(Exists(Path("r.log")));
  EXPECT_THAT(log.events, ElementsAre("RestoreStart", "Error 9 Cancelled User"));
}

// A member of many batches of pieces comes back whole, with one progress event per piece, and a cancel
// in a later batch stops at its piece.
TEST_F(BackupFileTest, LongMemberRestoresPieceByPiece) {
  Bytes source = Compressible(1500000);
  const Bytes noise = Incompressible(700001);
  // Random bytes in the middle, starting off a piece boundary, give one member both deflated and
  // raw pieces.
  source.insert(source.begin() + 200000, noise.begin(), noise.end());
  PackOne(source, clMax);
  TBackupFile backup = NewBackup();
  // While cancelAt is 0 the handler never cancels, because progress is at least 1 when compared.
  int progress = 0, cancelAt = 0;
  backup.OnProgress = [&](TObject*, const std::string&, int, int, bool& cancel) {
    cancel = ++progress == cancelAt;
  };
  ASSERT_EQ(backup.Restore(Path("a.bf"), Path("r.log"), 0), 0);
  EXPECT_EQ(ReadFile(Path("r.log")), source);
  // Rounds up so that a short last piece counts: 2200001 bytes in pieces of 16384 make 135.
  const int pieces = static_cast<int>((source.size() + kPieceSize - 1) / kPieceSize);
  EXPECT_EQ(progress, pieces + 1);  // and the closing 100 %
  progress = 0;
  cancelAt = 100;
  EXPECT_EQ(backup.Restore(Path("a.bf"), Path("c.log"), 0), kBfCancelled);
  // The handler sets the flag back to false in the final report, yet the result remains
  // kBfCancelled: a cancel once given is not withdrawn.
  EXPECT_EQ(progress, 101);  // the cancelled piece, then the final report
  EXPECT_FALSE(Exists(Path("c.log")));
}

// One mix of handlers and dialog setting; `expected` is what the channels together write into
// `seen`.
struct ReportCase {
  int code;
  bool onCancel, onError, showDialog;
  const char* expected;
};

TEST_F(BackupFileTest, FailureReportChoosesOneChannel) {
  // A cancel goes to OnCancel if set; otherwise it is treated like other errors, which go to
  // OnError, then to the box if dialogs are on, else nowhere. The code is returned in each case.
  const ReportCase cases[] = {
      {9, true, true, true, "cancel"},
      {9, false, true, true, "error 9"},
      {9, false, false, true, "box Cancelled User"},
      {8, true, true, true, "error 8"},
      {8, true, false, true, "box No Files in list"},
      {8, true, false, false, ""},
  };
  WriteFile("src/a.log", Compressible(100));
  for (const ReportCase& c : cases) {
    TBackupFile backup = NewBackup();
    std::string seen;
    if (c.onCancel) backup.OnCancel = [&](TObject*) { seen += "cancel"; };
    if (c.onError)
      backup.OnError = [&](TObject*, int code, const std::string&) {
        seen += "error " + std::to_string(code);
      };
    backup.ShowErrorDlg = c.showDialog;
    // Replaces the dialog, so its text can be checked and no window is needed.
    backup.ErrorBox = [&](const std::string& text) { seen += "box " + text; };
    backup.OnProgress = [&](TObject*, const std::string&, int, int, bool& cancel) { cancel = c.code == 9; };
    // A path without a file brings about code 8, the handler's cancel brings about code 9.
    EXPECT_EQ(backup.Backup({Path(c.code == 9 ? "src/a.log" : "src/none")}, Path("a.bf")), c.code);
    EXPECT_EQ(seen, c.expected) << c.code << c.onCancel << c.onError << c.showDialog;
  }
}

TEST_F(BackupFileTest, OverwriteAskedAndRefused) {
  PackOne(Compressible(3000));
  const std::string target = WriteFile("existing.log", {'k', 'e', 'e', 'p'});
  TBackupFile backup = NewBackup();
  TAttrRec asked;
  std::string askedName;
  backup.OnAskOverwrite = [&](TObject*, const std::string& name, const TAttrRec& entry, bool& overwrite) {
    // The answer is preset to yes, so a handler has to act to refuse.
    EXPECT_TRUE(overwrite);
    askedName = name;
    asked = entry;
    overwrite = false;
  };
  EXPECT_EQ(backup.Restore(Path("a.bf"), target, 0), kBfCannotRestore);
  EXPECT_EQ(askedName, target);
  // The record describes the archive's member, not the four bytes already on disk.
  EXPECT_EQ(asked.Size, 3000);
  EXPECT_EQ(asked.Attr, 0x20u);
  EXPECT_EQ(ReadFile(target), (Bytes{'k', 'e', 'e', 'p'}));

  // A handler that leaves the answer alone lets the file be replaced.
  backup.OnAskOverwrite = [](TObject*, const std::string&, const TAttrRec&, bool&) {};
  EXPECT_EQ(backup.Restore(Path("a.bf"), target, 0), 0);
  EXPECT_EQ(ReadFile(target), Compressible(3000));
}

TEST_F(BackupFileTest, MissingDestinationFolder) {
  PackOne(Compressible(100));
  TBackupFile backup = NewBackup();
  backup.ForceDirectory = false;
  // Without ForceDirectory and without a handler the restore gives up, and not even the outer
  // folder x is made.
  EXPECT_EQ(backup.Restore(Path("a.bf"), Path("x/y/r.log"), 0), kBfNoDirectory);
  EXPECT_FALSE(Exists(Path("x")));

  std::vector<std::string> warnings;
  // Captured by reference, so changing it between the runs changes what the same handler replies.
  TWarningReaction answer = wrGiveUp;
  backup.OnWarning = [&](TObject*, const std::string& text, TWarningAction action,
                         TWarningReaction& reaction) {
    EXPECT_EQ(action, waDirectoryMissing);
    EXPECT_EQ(reaction, wrGiveUp);
    warnings.push_back(text);
    reaction = answer;
  };
  EXPECT_EQ(backup.Restore(Path("a.bf"), Path("x/y/r.log"), 0), kBfNoDirectory);
  answer = wrCreateDirectory;
  EXPECT_EQ(backup.Restore(Path("a.bf"), Path("x/y/r.log"), 0), 0);
  // Both runs asked, each time with the folder's path and its trailing slash. Only the second was
  // allowed to create it.
  EXPECT_THAT(warnings, ElementsAre(Path("x/y/"), Path("x/y/")));
  EXPECT_EQ(ReadFile(Path("x/y/r.log")), Compressible(100));

  backup.ForceDirectory = true;
  // Needs a new path, since x/y exists by now. The count stays at 2 because ForceDirectory creates
  // the folder without asking.
  EXPECT_EQ(backup.Restore(Path("a.bf"), Path("p/q/r.log"), 0), 0);
  EXPECT_EQ(warnings.size(), 2u);
}

TEST_F(BackupFileTest, RestoreIndexOutsideTheList) {
  PackOne(Compressible(100));
  TBackupFile backup = NewBackup();
  EXPECT_EQ(backup.Restore(Path("a.bf"), Path("r.log"), 1), kBfCannotRestore);
  EXPECT_EQ(backup.Restore(Path("a.bf"), Path("r.log"), -1), kBfCannotRestore);
  // The code depends on the call: for a missing archive Restore says kBfCannotRestore, ReadInfo
  // says kBfCannotReadFile.
  EXPECT_EQ(backup.Restore(Path("missing.bf"), Path("r.log"), 0), kBfCannotRestore);
  EXPECT_EQ(backup.ReadInfo(Path("missing.bf")), kBfCannotReadFile);
  EXPECT_EQ(backup.ReadInfoFromStream(nullptr), kBfCannotReadArchive);
  EXPECT_FALSE(Exists(Path("r.log")));
}

TEST_F(BackupFileTest, SourceThatShrinksOrGrowsWhilePacked) {
  const Bytes original = Compressible(40000);
  WriteFile("src/a.log", original);
  WriteFile("src/b.log", Compressible(25000));
  TBackupFile backup = NewBackup();
  bool changed = false;
  backup.OnProgress = [&](TObject*, const std::string& name, int, int, bool&) {
    // Acts on the first event of a.log only, when one piece of it has been dealt with and more is
    // still to come.
    if (name != Path("src/a.log") || changed) return;
    changed = true;
    // A failed ASSERT here leaves only the lambda, not the test.
    ASSERT_EQ(::truncate(Path("src/a.log").c_str(), 20000), 0);
  };
  ASSERT_EQ(backup.Backup({Path("src/*.log")}, Path("shrunk.bf")), 0);
  // 20000 + 25000: the sizes recorded are those really read, not the 40000 found when the list was
  // made. Restoring b.log shows that its offset is right as well.
  EXPECT_EQ(backup.SourceSize(), 45000);
  EXPECT_EQ(backup.Restore(Path("shrunk.bf"), Path("a.log"), 0), 0);
  EXPECT_EQ(ReadFile(Path("a.log")), Bytes(original.begin(), original.begin() + 20000));
  EXPECT_EQ(backup.Restore(Path("shrunk.bf"), Path("b.log"), 1), 0);
  EXPECT_EQ(ReadFile(Path("b.log")), Compressible(25000));

  // The first half left only 20000 bytes, so the file is put back to full length.
  WriteFile("src/a.log", original);
  changed = false;
  backup.OnProgress = [&](TObject*, const std::string& name, int, int, bool&) {
    if (name != Path("src/a.log") || changed) return;
    changed = true;
    WriteFile("src/a.log", Compressible(90000));
  };
  ASSERT_EQ(backup.Backup({Path("src/a.log")}, Path("grown.bf")), 0);
  // Reading stops at the 40000 bytes known at the start, so the added 50000 do not get in.
  EXPECT_EQ(backup.SourceSize(), 40000);
  EXPECT_EQ(backup.Restore(Path("grown.bf"), Path("a.log"), 0), 0);
  EXPECT_EQ(ReadFile(Path("a.log")).size(), 40000u);
}

}  // namespace
}  // namespace fw
