/*
 * Makes repeatable source bytes, encodes and decodes little-endian fields, and moves byte vectors
 * to and from files. BuildArchive composes a complete archive in memory out of TestMember and
 * TestPiece values, writing its number fields through Put32, and U32 and I32 read such fields
 * back. A test derives from ArchiveFolder, which places its files under one scratch folder, and
 * compares whole byte vectors.
 */
#pragma once
// Shared by the archive tests: a scratch folder, file helpers, and an archive reader and writer of the
// tests' own, so that the component's layout is checked against an independent reading of the bytes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"

namespace fw::test {

using Bytes = std::vector<uint8_t>;

// Repeats a 20-byte phrase and shifts it by 0, 1 or 2 every 997 bytes: byte 997 is 'C' + 1 = 'D'.
// A shorter result is a prefix of a longer one.
inline Bytes Compressible(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<uint8_t>("temperature 21.5 C; "[i % 20] + i / 997 % 3);
  return bytes;
}

// Keeps the low byte of each draw. The standard fixes the mt19937 sequence, so one seed gives the
// same bytes on each call.
inline Bytes Incompressible(size_t size, uint32_t seed = 7) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (uint8_t& byte : bytes)
    byte = static_cast<uint8_t>(random());
  return bytes;
}

// Least significant byte first; there is no bounds check, so four bytes must exist from `at` on.
inline uint32_t U32(const Bytes& bytes, size_t at) {
  return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
         uint32_t{bytes[at + 3]} << 24;
}
inline int32_t I32(const Bytes& bytes, size_t at) {
  return static_cast<int32_t>(U32(bytes, at));
}

inline void Put32(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// One piece as the tests see it in an archive or build it for one.
struct TestPiece {
  int32_t length = 0;
  uint8_t kind = 0;
  Bytes payload;
};

// `size` goes into the table as given and is not derived from the pieces.
struct TestMember {
  std::string path;
  int32_t size = 0;
  std::vector<TestPiece> pieces;
};

// Lays out a "BF1.0" archive with consistent sizes and offsets around the given pieces.
inline Bytes BuildArchive(const std::string& title, const std::vector<TestMember>& members) {
  // Paths are joined as they are, without quoting.
  std::string list;
  for (const TestMember& member : members)
    list += (list.empty() ? "" : ",") + member.path;
  // For title "FWALG" and the single path "/a": list at 61, table at 63, data at 83.
  const size_t listOffset = 56 + title.size(), tableOffset = listOffset + list.size();
  const size_t dataOffset = tableOffset + 20 * members.size();
  // Starts zero-filled, so header and table fields not set below stay 0.
  Bytes archive(dataOffset);
  const uint8_t signature[] = {5, 'B', 'F', '1', '.', '0'};
  std::copy(std::begin(signature), std::end(signature), archive.begin());
  Put32(archive, 8, static_cast<uint32_t>(title.size()));
  Put32(archive, 12, static_cast<uint32_t>(listOffset));
  Put32(archive, 16, static_cast<uint32_t>(tableOffset));
  Put32(archive, 20, static_cast<uint32_t>(dataOffset));
  std::copy(title.begin(), title.end(), archive.begin() + 56);
  std::copy(list.begin(), list.end(), archive.begin() + static_cast<long>(listOffset));
  uint32_t sourceSize = 0;
  for (size_t i = 0; i < members.size(); ++i) {
    const size_t entry = tableOffset + 20 * i, offset = archive.size();
    for (const TestPiece& piece : members[i].pieces) {
      Bytes head(5);
      Put32(head, 0, static_cast<uint32_t>(piece.length));
      head[4] = piece.kind;
      archive.insert(archive.end(), head.begin(), head.end());
      archive.insert(archive.end(), piece.payload.begin(), piece.payload.end());
    }
    Put32(archive, entry + 8, static_cast<uint32_t>(members[i].size));
    // The packed size includes the 5-byte head of each piece.
    Put32(archive, entry + 12, static_cast<uint32_t>(archive.size() - offset));
    Put32(archive, entry + 16, static_cast<uint32_t>(offset));
    sourceSize += static_cast<uint32_t>(members[i].size);
  }
  // Can only be written once the last piece has been appended.
  Put32(archive, 28, static_cast<uint32_t>(archive.size()));
  Put32(archive, 32, sourceSize);
  return archive;
}

class ArchiveFolder : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::string WriteFile(const std::string& name, const Bytes& bytes) const {
    std::string path = Path(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  std::string WriteText(const std::string& name, const std::string& text) const {
    return WriteFile(name, Bytes(text.begin(), text.end()));
  }

  static std::string ReadText(const std::string& path) {
    Bytes bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
  }

  // A file that cannot be opened reads as empty.
  static Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

  // Must stay declared before dir_, which is initialised from it.
  ScratchFolder scratch_;
  const std::string dir_ = scratch_.path.string();
};

}  // namespace fw::test
