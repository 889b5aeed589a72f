// archive info|pack|restore: log archives ("BF1.0") from the command line.

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>

#include "base/DateTime.h"
#include "base/Text.h"
#include "cli/Command.h"
#include "cli/LogOptions.h"
#include "log/ArchiveDirectory.h"
#include "log/FileMask.h"
#include "log/LogArchive.h"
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

constexpr const char* kSignatureHelp =
    "  --signature S   the signature an archive carries, stored as its title: FWALG, the\n"
    "                  station's own, unless given. An archive reads only with the signature\n"
    "                  it was packed with; the station's archive browser reads FWALG only.";

// The records the headers of the measurement logs among the masks' files count; other files count none.
int32_t RecordsOfLogs(const std::vector<std::string>& masks) {
  std::set<std::pair<dev_t, ino_t>> seen;  // a file two masks reach is packed once
  int64_t records = 0;
  for (const std::string& mask : masks)
    for (const MaskMatch& match : MatchFileMask(mask))
      if (seen.insert({match.Device, match.Inode}).second)
        if (auto header = ReadLogHeader(FileHandle(match.Path, FileHandle::Access::Read)))
          records += std::max(header->RecordCount, 0);
  return static_cast<int32_t>(std::min<int64_t>(records, std::numeric_limits<int32_t>::max()));
}

// --title was the signature's name once: a label it is not, so it gets a word of its own.
int BadArguments(const Args& args, const std::string& command) {
  if (args.Has("title"))
    return cli::Fail("--title is now --signature: it changes what reads the archive, not a label", 2);
  return FailUsage(command);
}

// A component that keeps its failure text for the message instead of showing it.
struct Archive {
  explicit Archive(const Args& args) {
    backup.BackupTitle = args.Option("signature", kLogArchiveTitle);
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
  if (!args.Error().empty() || args.Positional().size() != 1 || args.Has("title"))
    return BadArguments(args, "archive info");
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
  if (!args.Error().empty() || args.Positional().size() < 2 || args.Has("title"))
    return BadArguments(args, "archive pack");
  std::optional<TCompressionLevel> level = ParseLevel(args.Option("level", "fastest"));
  if (!level) return cli::Fail("--level takes fastest, none, default or max", 2);
  const std::vector<std::string> masks(args.Positional().begin() + 1, args.Positional().end());
  const std::optional<std::string> userParamText = args.Option("user-param");
  const std::optional<int64_t> userParam =
      userParamText ? ParseInteger(*userParamText, std::numeric_limits<int32_t>::min(),
                                   std::numeric_limits<int32_t>::max())
                    : RecordsOfLogs(masks);
  if (!userParam) return cli::Fail("--user-param takes a 32-bit integer", 2);
  const std::string& file = args.Positional()[0];
  // A failed backup deletes its archive file, so an existing one is never handed to it.
  std::error_code error;
  if (std::filesystem::exists(file, error)) return cli::Fail(file + ": already exists");

  Archive archive(args);
  if (PackLogArchive(archive.backup, masks, file, *level, static_cast<int32_t>(*userParam)))
    return archive.Fail(file);
  PrintSummary(archive.backup);
  std::cout << "user_param: " << archive.backup.UserParam() << '\n';
  return 0;
}

int Restore(const std::vector<std::string>& words) {
  Args args(words, {});
  std::optional<int64_t> index;
  if (args.Error().empty() && args.Positional().size() == 3)
    index = ParseInteger(args.Positional()[1], 0, std::numeric_limits<int32_t>::max());
  if (!index || args.Has("title")) return BadArguments(args, "archive restore");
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

CommandRegistration infoCommand("archive info", "[--signature S] FILE", Info, {kSignatureHelp});
CommandRegistration packCommand(
    "archive pack", "[--level fastest|none|default|max] [--signature S] [--user-param N] ARCHIVE MASK...",
    Pack,
    {kSignatureHelp,
     "  --user-param N  the number the header keeps, which the station's archive browser\n"
     "                  shows as the archive's record count: the records of the measurement\n"
     "                  logs packed, unless given."});
CommandRegistration restoreCommand("archive restore", "[--signature S] ARCHIVE INDEX DEST", Restore,
                                   {kSignatureHelp});

}  // namespace
}  // namespace fw::cli
