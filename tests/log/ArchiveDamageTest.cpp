// Damaged and foreign archives: each is refused with its code, no buffer is overrun, and reading never
// changes the archive.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <functional>

#include "log/backup.h"
#include "tests/log/ArchiveFixture.h"

namespace fw {
namespace {

using test::Bytes;
using test::Compressible;
using test::Put32;
using test::TestMember;
using test::TestPiece;
using test::U32;

Bytes Deflate(const Bytes& source) {
  Bytes out(compressBound(source.size()));
  uLongf length = out.size();
  EXPECT_EQ(compress(out.data(), &length, source.data(), source.size()), Z_OK);
  out.resize(length);
  return out;
}

TestPiece Stored(const Bytes& bytes) {
  return {static_cast<int32_t>(bytes.size()), 0, bytes};
}
TestPiece Deflated(const Bytes& source) {
  Bytes payload = Deflate(source);
  return {static_cast<int32_t>(payload.size()), 1, payload};
}

class ArchiveDamageTest : public test::ArchiveFolder {
 protected:
  TBackupFile Reader() {
    TBackupFile backup;
    backup.BackupTitle = "FWALG";
    backup.ShowErrorDlg = false;
    return backup;
  }

  // A valid two-member archive made by the component itself.
  Bytes ValidArchive() {
    WriteFile("src/a.log", Compressible(20000));
    WriteFile("src/b.log", Compressible(300));
    TBackupFile backup = Reader();
    EXPECT_EQ(backup.Backup({Path("src/*.log")}, Path("valid.bf")), 0);
    return ReadFile(Path("valid.bf"));
  }

  // Reads the archive through ReadInfo and Restore and checks that neither touched it.
  std::pair<int, int> ReadBoth(const Bytes& archive, int index = 0) {
    const std::string path = WriteFile("damaged.bf", archive);
    struct stat before {};
    ::stat(path.c_str(), &before);
    TBackupFile backup = Reader();
    std::pair<int, int> codes{backup.ReadInfo(path), backup.Restore(path, Path("out/restored.log"), index)};
    struct stat after {};
    ::stat(path.c_str(), &after);
    EXPECT_EQ(ReadFile(path), archive);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_FALSE(Exists(Path("out/restored.log")));
    return codes;
  }
};

struct Damage {
  const char* name;
  std::function<void(Bytes&)> apply;
  int readInfo, restore;
};

TEST_F(ArchiveDamageTest, RefusesEachDamageWithItsCode) {
  const Bytes valid = ValidArchive();
  const size_t table = U32(valid, 16), list = U32(valid, 12);
  const Damage damages[] = {
      {"longer than its header says", [](Bytes& a) { a.push_back(0); }, 5, 11},
      {"cut short", [](Bytes& a) { a.pop_back(); }, 5, 11},
      {"shorter than a header", [](Bytes& a) { a.resize(55); }, 5, 11},
      {"empty", [](Bytes& a) { a.clear(); }, 5, 11},
      {"foreign signature", [](Bytes& a) { a[3] = '2'; }, 5, 11},
      {"title in another case", [](Bytes& a) { a[56] = 'f'; }, 5, 11},
      {"title of another length", [](Bytes& a) { Put32(a, 8, 4); }, 5, 11},
      {"packed size off by one", [=](Bytes& a) { Put32(a, table + 12, U32(a, table + 12) + 1); }, 5, 11},
      {"table beyond the end", [](Bytes& a) { Put32(a, 16, static_cast<uint32_t>(a.size() + 1)); }, 5, 11},
      {"negative table offset", [](Bytes& a) { Put32(a, 16, 0xFFFFFFF0u); }, 5, 11},
      // The list is read only when everything else passed; its count must match the table.
      {"list with a third item", [=](Bytes& a) { a[list + 3] = ','; }, 5, 5},
      {"empty list", [=](Bytes& a) { Put32(a, 12, static_cast<uint32_t>(table)); }, 8, 11},
      {"list after the table", [=](Bytes& a) { Put32(a, 12, static_cast<uint32_t>(table + 1)); }, 8, 11},
      {"negative list offset", [](Bytes& a) { Put32(a, 12, 0xFFFFFFF0u); }, 5, 11},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    Bytes archive = valid;
    damage.apply(archive);
    auto [readInfo, restore] = ReadBoth(archive);
    EXPECT_EQ(readInfo, damage.readInfo);
    EXPECT_EQ(restore, damage.restore);
  }
}

struct PieceDamage {
  const char* name;
  int32_t size;
  std::vector<TestPiece> pieces;
  int restore;
};

TEST_F(ArchiveDamageTest, RefusesPiecesThatCannotBe) {
  const Bytes full = Compressible(16384), more = Compressible(16385);
  Bytes cut = Deflate(full);
  cut.resize(cut.size() / 2);
  Bytes badCheck = Deflate(full);
  badCheck.back() ^= 1;
  Bytes tooLong(16385, 'x');
  const PieceDamage damages[] = {
      {"declares more than a piece", 16385, {{16385, 0, tooLong}}, 5},
      {"negative length beyond a piece", 16385, {{-16385, 0, tooLong}}, 5},
      {"the smallest length", 10, {{INT32_MIN, 0, {}}}, 5},
      {"inflates to more than a piece", 16385, {Deflated(more)}, 6},
      {"zlib stream cut short", 16384, {{static_cast<int32_t>(cut.size()), 1, cut}}, 6},
      {"wrong Adler-32", 16384, {{static_cast<int32_t>(badCheck.size()), 1, badCheck}}, 6},
      {"not zlib at all", 5, {{5, 1, {1, 2, 3, 4, 5}}}, 6},
      {"empty deflated piece", 5, {{0, 1, {}}}, 6},
      {"second piece cut short", 32768, {Deflated(full), {static_cast<int32_t>(cut.size()), 1, cut}}, 6},
      {"pieces end before the size", 100, {Stored(Compressible(50))}, 5},
      {"empty stored pieces up to the end", 10, {Stored({}), Stored({})}, 5},
  };
  for (const PieceDamage& damage : damages) {
    SCOPED_TRACE(damage.name);
    const Bytes archive = test::BuildArchive("FWALG", {TestMember{"m.log", damage.size, damage.pieces}});
    auto [readInfo, restore] = ReadBoth(archive);
    EXPECT_EQ(readInfo, 0);
    EXPECT_EQ(restore, damage.restore);
  }
}

// Another writer may cut a member anywhere: pieces shorter than a piece, stored or deflated, restore in
// their place among whole ones, each with its progress event.
TEST_F(ArchiveDamageTest, ShortPiecesInsideAMemberRestoreInTheirPlace) {
  const Bytes whole = Compressible(16384), shortOne = Compressible(100), two = {'x', 'y'};
  const Bytes parts[] = {shortOne, whole, two, Compressible(700), whole};
  const std::vector<TestPiece> pieces = {Stored(parts[0]), Deflated(parts[1]), Deflated(parts[2]),
                                         Stored(parts[3]), Deflated(parts[4])};
  Bytes expected;
  for (const Bytes& part : parts)
    expected.insert(expected.end(), part.begin(), part.end());
  const std::string path = WriteFile(
      "short.bf",
      test::BuildArchive("FWALG", {TestMember{"m.log", static_cast<int32_t>(expected.size()), pieces}}));
  TBackupFile backup = Reader();
  int progress = 0;
  backup.OnProgress = [&](TObject*, const std::string&, int, int, bool&) { ++progress; };
  ASSERT_EQ(backup.Restore(path, Path("m.log"), 0), 0);
  EXPECT_EQ(ReadFile(Path("m.log")), expected);
  EXPECT_EQ(progress, 6);  // a piece each, and the closing 100 %
}

TEST_F(ArchiveDamageTest, NegativeLengthReadsAsItsAbsoluteValue) {
  const Bytes first = Compressible(16384), last = {'e', 'n', 'd'};
  const Bytes archive =
      test::BuildArchive("FWALG", {TestMember{"m.log", 16387, {{-16384, 0, first}, Deflated(last)}},
                                   TestMember{"n.log", 3, {Stored(last)}}});
  const std::string path = WriteFile("neg.bf", archive);
  TBackupFile backup = Reader();
  ASSERT_EQ(backup.Restore(path, Path("m.log"), 0), 0);
  Bytes expected = first;
  expected.insert(expected.end(), last.begin(), last.end());
  EXPECT_EQ(ReadFile(Path("m.log")), expected);
  ASSERT_EQ(backup.Restore(path, Path("n.log"), 1), 0);
  EXPECT_EQ(ReadFile(Path("n.log")), last);
}

TEST_F(ArchiveDamageTest, AFailedRestoreKeepsAnExistingDestinationThatWasRefused) {
  const Bytes archive = test::BuildArchive("FWALG", {TestMember{"m.log", 100, {Stored(Compressible(50))}}});
  const std::string path = WriteFile("short.bf", archive);
  const std::string target = WriteFile("target.log", {'o', 'l', 'd'});
  TBackupFile backup = Reader();
  backup.OnAskOverwrite = [](TObject*, const std::string&, const TAttrRec&, bool& overwrite) {
    overwrite = false;
  };
  EXPECT_EQ(backup.Restore(path, target, 0), kBfCannotRestore);
  EXPECT_EQ(ReadFile(target), (Bytes{'o', 'l', 'd'}));
}

}  // namespace
}  // namespace fw
