#pragma once
// Names for temporary files: a folder, four random hexadecimal digits, a prefix and an extension. The
// temporary folder is a private one of this process (mode 0700), so nobody can plant or read its names.

#include <random>
#include <string>

namespace fw {

enum TTempDir : int { tdTemp, tdWindows, tdSystem, tdCurrent, tdSpecific };

class TTempFile {
 public:
  TTempFile();  // seeds the random numbers from the clock and generates a first name

  TTempDir GetTempDir() const { return tempDir_; }
  void SetTempDir(TTempDir value) { tempDir_ = value; }
  const std::string& GetDir() const { return dir_; }
  void SetDir(const std::string& value);  // accepted only when the folder exists
  const std::string& GetPrefix() const { return prefix_; }
  void SetPrefix(const std::string& value);  // accepted only when at most 4 characters
  const std::string& GetExtension() const { return extension_; }
  void SetExtension(const std::string& value);  // accepted only when at most 3 characters
  const std::string& FileName() const { return fileName_; }

  // A new name in the folder of TempDir; the file is neither created nor looked for.
  const std::string& GenerateName();
  // The folder of TempDir, with a trailing separator.
  std::string Folder() const;
  // Removes the files of this prefix and extension in the folder of the last name, but `spared`.
  void RemoveGenerated(const std::string& spared = {}) const;

  // This process's own temporary folder, created on first use and removed at exit when empty.
  static const std::string& PrivateFolder();

 private:
  std::string RandomDigits();

  TTempDir tempDir_ = tdTemp;
  std::string dir_;
  std::string prefix_;
  std::string extension_;
  std::string fileName_;
  std::mt19937 random_;
};

}  // namespace fw
