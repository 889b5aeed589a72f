// archive info|pack|restore: log archives ("BF1.0") from the command line.

#include <charconv>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>

#include "base/DateTime.h"
#include "base/Text.h"
#include "cli/Command.h"
#include "log/ArchiveDirectory.h"
#include "log/backup.h"

namespace fw::cli {
namespace {

constexpr const char* kLevelNames[] = {"fastest", "none", "default", "max"};

std::optional<int64_t> ParseInteger(const std::string& text, int64_t low, int64_t high) {
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

std::optional<TCompressionLevel> ParseLevel(const std::string& name) {
  for (int level = clFastest; level <= clMax; ++level)
    if (name == kLevelNames[level]) return static_cast<TCompressionLevel>(level);
  return std::nullopt;
}

std::string LevelName(int level) {
  return level >= clFastest && level <= clMax ? kLevelNames[level] : std::to_string(level);
}

// A component that keeps its failure text for the message instead of showing it.
struct Archive {
  explicit Archive(const Args& args) {
    backup.BackupTitle = args.Option("title", "FWALG");
    backup.ShowErrorDlg = false;
    backup.OnError = [this](TObject*, int code, const std::string& text) {
      error = text + " (code " + std::to_string(code) + ")";
    };
    backup.OnCancel = [this](TObject*) { error = "cancelled"; };
  }

  int Fail(const std::string& file) const { return cli::Fail(file + ": " + error); }

  TBackupFile backup;
  std::string error;
};

void PrintSummary(const TBackupFile& backup) {
  std::cout << "archive_size: " << backup.ArchiveSize() << "\nsource_size: " << backup.SourceSize()
            << "\nratio: " << std::fixed << std::setprecision(4) << backup.Ratio() << '\n';
}

int Info(const std::vector<std::string>& words) {
  Args args(words, {});
  if (!args.Error().empty() || args.Positional().size() != 1)
    return cli::Fail("usage: archive info [--title T] FILE", 2);
  const std::string& file = args.Positional()[0];
  Archive archive(args);
  if (archive.backup.ReadInfo(file)) return archive.Fail(file);

  FileByteStream stream(file, FileByteStream::ReadShared);
  ArchiveDirectory directory;
  if (ReadArchiveDirectory(stream, Utf8ToCp1251(archive.backup.BackupTitle), directory))
    return cli::Fail(file + ": changed while it was read");
  const TArchiveInfo& info = archive.backup.Info();
  std::cout << "level: " << LevelName(info.CompressionLevel) << '\n';
  PrintSummary(archive.backup);
  std::cout << "user_param: " << info.UserParam
            << "\ncreated: " << FormatDateTime("yyyy-mm-dd hh:nn:ss", info.Created)
            << "\nmembers: " << directory.Entries.size() << '\n';
  for (size_t i = 0; i < directory.Entries.size(); ++i) {
    const TAttrRec& entry = directory.Entries[i];
    std::cout << "member " << i << ": " << directory.Paths[i] << ' ' << entry.Size << ' ' << entry.PackedSize
              << ' ' << entry.Offset << '\n';
  }
  return 0;
}

int Pack(const std::vector<std::string>& words) {
  Args args(words, {});
  if (!args.Error().empty() || args.Positional().size() < 2)
    return cli::Fail(
        "usage: archive pack [--level fastest|none|default|max] [--title T] [--user-param N] ARCHIVE MASK...",
        2);
  std::optional<TCompressionLevel> level = ParseLevel(args.Option("level", "fastest"));
  if (!level) return cli::Fail("--level takes fastest, none, default or max", 2);
  std::optional<int64_t> userParam =
      ParseInteger(args.Option("user-param", "0"), std::numeric_limits<int32_t>::min(),
                   std::numeric_limits<int32_t>::max());
  if (!userParam) return cli::Fail("--user-param takes a 32-bit integer", 2);
  const std::string& file = args.Positional()[0];
  // A failed backup deletes its archive file, so an existing one is never handed to it.
  std::error_code error;
  if (std::filesystem::exists(file, error)) return cli::Fail(file + ": already exists");

  Archive archive(args);
  archive.backup.CompressionLevel = *level;
  archive.backup.SetUserParam(static_cast<int32_t>(*userParam));
  std::vector<std::string> masks(args.Positional().begin() + 1, args.Positional().end());
  if (archive.backup.Backup(masks, file)) return archive.Fail(file);
  PrintSummary(archive.backup);
  return 0;
}

int Restore(const std::vector<std::string>& words) {
  Args args(words, {});
  std::optional<int64_t> index;
  if (args.Error().empty() && args.Positional().size() == 3)
    index = ParseInteger(args.Positional()[1], 0, std::numeric_limits<int32_t>::max());
  if (!index) return cli::Fail("usage: archive restore [--title T] ARCHIVE INDEX DEST", 2);
  const std::string& file = args.Positional()[0];
  const std::string& destination = args.Positional()[2];
  Archive archive(args);
  bool refused = false;
  archive.backup.OnAskOverwrite = [&](TObject*, const std::string&, const TAttrRec&, bool& overwrite) {
    refused = true;
    overwrite = false;
  };
  if (archive.backup.Restore(file, destination, static_cast<int>(*index)))
    return refused ? cli::Fail(destination + ": already exists") : archive.Fail(file);
  return 0;
}

CommandRegistration infoCommand("archive info", "[--title T] FILE", Info);
CommandRegistration packCommand(
    "archive pack", "[--level fastest|none|default|max] [--title T] [--user-param N] ARCHIVE MASK...", Pack);
CommandRegistration restoreCommand("archive restore", "[--title T] ARCHIVE INDEX DEST", Restore);

}  // namespace
}  // namespace fw::cli
