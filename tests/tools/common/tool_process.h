#pragma once
// For the tools' tests: a companion tool run as a user runs it, in a process
// of its own with no display server, and the folders and files it leaves.
#include <filesystem>
#include <string>
#include <vector>

namespace tool_test {

struct ToolRun {
  int exitCode = -1;  // -1 when the tool could not start or did not exit
  std::string out;
  std::string err;
};

// Runs `binary` with `arguments`, DISPLAY and WAYLAND_DISPLAY removed from
// its environment, its standard output and error kept in `scratch`.
ToolRun runTool(const std::string& binary, const std::vector<std::string>& arguments,
                const std::filesystem::path& scratch);

// The whole file, byte for byte; empty when it cannot be read.
std::string fileContents(const std::filesystem::path& path);

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return folder; }

 private:
  std::filesystem::path folder;
};

}  // namespace tool_test
