// What the programs are linked with, read from the link lines the build
// hands the linker: the export names no GL, GLU, EGL, X11 or SDL library,
// nor the folders that call them, whatever a library of its own pulls in;
// the snapshot tool and the benchmarks take no part of the demo's shell;
// only the snapshot tool's video module links FFmpeg's libraries, which the
// tool loads for a video alone.
// The linker's --as-needed would drop an unused GL library from the binary
// anyway, so the binary alone cannot show that nothing asked for one.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What one program may not be linked with: libraries whose names (without
// "lib" and the suffix) begin so.
struct Refusal {
  std::string program;
  std::vector<std::string> prefixes;
  std::string why;
};

const std::vector<std::string> DisplayLibraries = {
    "GL", "OpenGL", "EGL", "X11", "xcb", "SDL", "sample_render", "sample_platform", "sample_app"};

// FFmpeg's, whose Debian build also brings in the GPL's terms.
const std::vector<std::string> VideoLibraries = {"avcodec", "avformat", "avutil",  "swscale",
                                                 "swresample", "avfilter", "avdevice"};

const std::vector<Refusal> Refusals = {
    {"city-export", DisplayLibraries, "city-export runs where there is no GL and no display"},
    {"city-export", VideoLibraries, "only city-snapshot records videos"},
    {"opengl-sample", VideoLibraries, "only city-snapshot records videos"},
    {"city-snapshot", VideoLibraries, "city-snapshot loads its video module only for a video"},
    {"city-snapshot", {"sample_app"}, "the snapshot tool draws offscreen, without the shell"},
    {"bench_city", {"sample_app"}, "a benchmark links what it measures"},
    {"frame_bench", {"sample_app"}, "a benchmark links what it measures"},
    {"bench_startup", {"sample_app"}, "a benchmark links what it measures"},
    {"bench_texture_gl", {"sample_app"}, "a benchmark links what it measures"},
};

std::string wholeFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return file ? text.str() : std::string();
}

// Program -> its folder in the build tree, as CMake wrote them at
// generation; a program that is not built has no line.
std::map<std::string, std::string> programFolders() {
  std::map<std::string, std::string> folders;
  std::istringstream lines(wholeFile(LINK_LINE_TABLE));
  for (std::string program, folder; lines >> program >> folder;) folders[program] = folder;
  return folders;
}

// A Makefile build keeps the command in the target's link.txt; a Ninja
// build keeps the libraries in the LINK_LIBRARIES of its link statement.
std::string linkLineOf(const std::string& program, const std::string& folder) {
  const std::string makefileLine =
      wholeFile(folder + "/CMakeFiles/" + program + ".dir/link.txt");
  if (!makefileLine.empty()) return makefileLine;
  std::istringstream ninja(wholeFile(std::string(BUILD_DIR) + "/build.ninja"));
  const std::string statement = "_EXECUTABLE_LINKER__" + program + "_";
  bool inStatement = false;
  for (std::string line; std::getline(ninja, line);) {
    if (line.rfind("build ", 0) == 0) inStatement = line.find(statement) != std::string::npos;
    const std::string key = "  LINK_LIBRARIES = ";
    if (inStatement && line.rfind(key, 0) == 0) return line.substr(key.size());
  }
  return {};
}

// "libGLU.so", "/usr/lib/libSDL2-2.0.so.0", "-lX11", "../libsample_app.a":
// the library's name, or nothing for a token that names none.
std::string libraryNamed(const std::string& token) {
  if (token.rfind("-l", 0) == 0) return token.substr(2);
  std::string name = token.substr(token.find_last_of('/') + 1);
  if (!name.empty() && name.back() == '"') name.pop_back();
  if (name.rfind("lib", 0) != 0) return {};
  const size_t suffix = name.find(".so") != std::string::npos ? name.find(".so") : name.find(".a");
  if (suffix == std::string::npos) return {};
  return name.substr(3, suffix - 3);
}

std::vector<std::string> librariesOn(const std::string& linkLine) {
  std::vector<std::string> libraries;
  std::istringstream tokens(linkLine);
  for (std::string token; tokens >> token;) {
    const std::string library = libraryNamed(token);
    if (!library.empty()) libraries.push_back(library);
  }
  return libraries;
}

TEST(LinkLines, TheLibraryNamesAreReadFromEveryFormOfToken) {
  const std::map<std::string, std::string> cases = {
      {"/usr/lib/x86_64-linux-gnu/libGLU.so", "GLU"},
      {"/usr/lib/x86_64-linux-gnu/libSDL2-2.0.so.0", "SDL2-2.0"},
      {"../../src/render/libsample_render.a", "sample_render"},
      {"-lX11", "X11"},
      {"/usr/lib/x86_64-linux-gnu/libtinygltf.so.2.7.0", "tinygltf"},
      {"\"CMakeFiles/city-export.dir/main.cpp.o\"", ""},
      {"-Wl,--as-needed", ""},
  };
  for (const auto& [token, library] : cases) EXPECT_EQ(libraryNamed(token), library) << token;
}

TEST(LinkLines, NoProgramIsLinkedWithWhatItMayNotUse) {
  const std::map<std::string, std::string> folders = programFolders();
  ASSERT_TRUE(folders.count("city-export")) << "no link line recorded for city-export in "
                                            << LINK_LINE_TABLE;
  for (const Refusal& refusal : Refusals) {
    const auto folder = folders.find(refusal.program);
    if (folder == folders.end()) continue;  // not part of this build
    const std::string linkLine = linkLineOf(refusal.program, folder->second);
    ASSERT_FALSE(linkLine.empty()) << "no link line found for " << refusal.program << " under "
                                   << folder->second;
    const std::vector<std::string> libraries = librariesOn(linkLine);
    EXPECT_FALSE(libraries.empty()) << refusal.program << ": no library on " << linkLine;
    for (const std::string& library : libraries)
      for (const std::string& prefix : refusal.prefixes)
        EXPECT_NE(library.rfind(prefix, 0), 0u)
            << refusal.program << " is linked with lib" << library << ": " << refusal.why;
  }
}

}  // namespace
