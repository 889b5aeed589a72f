#include "log/TempFile.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/Text.h"

namespace fw {
namespace {

std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

class PrivateTempFolder {
 public:
  PrivateTempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = WithSeparator(base && *base ? base : "/tmp") + "frostwarden-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = WithSeparator(pattern);  // mkdtemp gives mode 0700
  }
  ~PrivateTempFolder() {
    if (!path_.empty()) ::rmdir(path_.c_str());  // only when the owner left it empty
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

TTempFile::TTempFile()
    : random_(static_cast<std::mt19937::result_type>(
          std::chrono::high_resolution_clock::now().time_since_epoch().count())) {
  GenerateName();
}

void TTempFile::SetDir(const std::string& value) {
  std::error_code ec;
  if (std::filesystem::is_directory(value, ec)) dir_ = WithSeparator(value);
}

void TTempFile::SetPrefix(const std::string& value) {
  if (Utf8Length(value) <= 4) prefix_ = Trim(value);
}

void TTempFile::SetExtension(const std::string& value) {
  if (Utf8Length(value) <= 3) extension_ = Trim(value);
}

const std::string& TTempFile::PrivateFolder() {
  static const PrivateTempFolder folder;
  return folder.Path();
}

std::string TTempFile::Folder() const {
  switch (tempDir_) {
    case tdCurrent: {
      std::error_code ec;
      return WithSeparator(std::filesystem::current_path(ec).string());
    }
    case tdSpecific:
      return dir_;
    default:  // no Windows or system folder here: they share the private folder
      return PrivateFolder();
  }
}

std::string TTempFile::RandomDigits() {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04X", std::uniform_int_distribution<int>(0, 65534)(random_));
  return digits;
}

void TTempFile::RemoveGenerated(const std::string& spared) const {
  const std::string suffix = UpperCase(prefix_ + "." + extension_);
  const std::filesystem::path folder = std::filesystem::path(fileName_).parent_path();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = UpperCase(it->path().filename().string());
    if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    std::error_code ignored;
    if (!spared.empty() && std::filesystem::equivalent(it->path(), spared, ignored)) continue;
    std::filesystem::remove(it->path(), ignored);
  }
}

const std::string& TTempFile::GenerateName() {
  std::string name = Folder() + RandomDigits();
  name += prefix_.empty() ? RandomDigits() : prefix_;
  name += "." + (extension_.empty() ? std::string("tmp") : extension_);
  fileName_ = name;
  return fileName_;
}

}  // namespace fw
