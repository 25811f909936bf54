// The folders of src/ and the arrows allowed between them. A file may
// include headers of its own folder and of the folders its folder points
// to, and nothing else of src/; GL headers only in render/, SDL's and
// Xlib's only in platform/. A new wrong-way include fails here, naming its file and
// line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Folder -> the folders it may include from. Read top down: app is the
// entry, geometry and random the value types at the bottom.
const std::map<std::string, std::set<std::string>> AllowedArrows = {
    {"app", {"render", "flight", "camera", "city", "building", "texture", "random", "geometry", "platform",
             "cli", "system", "picture", "parallel"}},
    {"render", {"camera", "city", "building", "texture", "random", "geometry", "picture",
                "platform"}},
    {"camera", {}},
    {"flight", {"camera", "city", "geometry"}},
    {"city", {"building", "random", "geometry", "parallel", "cli"}},
    {"building", {"texture", "random", "geometry"}},
    {"texture", {"random", "geometry"}},
    {"picture", {}},
    {"parallel", {}},
    {"platform", {"system"}},
    {"random", {}},
    {"geometry", {}},
    {"cli", {}},
    {"system", {"cli"}},
};

// The only folder that may see the GL headers, and the only one that may
// see SDL's and Xlib's.
const std::string GlFolder = "render";
const std::string SdlFolder = "platform";

struct Include {
  std::string file;  // relative to src/
  int line;
  std::string header;
  bool system;  // <...>
};

std::vector<Include> includesUnder(const fs::path& root) {
  const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> includes;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    std::ifstream source(entry.path());
    int number = 0;
    for (std::string text; std::getline(source, text);) {
      ++number;
      std::smatch match;
      if (std::regex_search(text, match, directive))
        includes.push_back({fs::relative(entry.path(), root).generic_string(), number,
                            match[2].str(), match[1].str() == "<"});
    }
  }
  return includes;
}

std::string folderOf(const std::string& path) { return path.substr(0, path.find('/')); }

std::string where(const Include& include) {
  return "src/" + include.file + ":" + std::to_string(include.line) + " includes " +
         (include.system ? "<" + include.header + ">" : "\"" + include.header + "\"");
}

bool isGlHeader(const Include& include) {
  if (!include.system) return false;
  for (const char* prefix : {"GL/", "EGL/", "GLES"})
    if (include.header.rfind(prefix, 0) == 0) return true;
  return false;
}

// The files of src/ that bring the GL headers in, themselves or through
// another header of src/.
std::set<std::string> filesThatSeeTheGl(const std::vector<Include>& includes) {
  std::set<std::string> seeing;
  for (bool grew = true; grew;) {
    grew = false;
    for (const Include& include : includes) {
      const bool bringsGl = isGlHeader(include) || (!include.system && seeing.count(include.header));
      if (bringsGl && seeing.insert(include.file).second) grew = true;
    }
  }
  return seeing;
}

class IncludeGraph : public ::testing::Test {
 protected:
  std::vector<Include> includes = includesUnder(SAMPLE_SOURCE_DIR);
};

TEST_F(IncludeGraph, EveryFolderOfSrcHasItsArrows) {
  for (const fs::directory_entry& entry : fs::directory_iterator(SAMPLE_SOURCE_DIR)) {
    if (!entry.is_directory()) continue;
    const std::string folder = entry.path().filename().string();
    EXPECT_TRUE(AllowedArrows.count(folder)) << "src/" << folder << " is not in the table of arrows";
  }
}

TEST_F(IncludeGraph, TheArrowsFormNoCycle) {
  // Depth-first search; a folder met again while still open closes a cycle.
  std::map<std::string, int> state;  // 0 new, 1 open, 2 done
  std::function<bool(const std::string&)> acyclicFrom = [&](const std::string& folder) {
    if (state[folder] == 1) return false;
    if (state[folder] == 2) return true;
    state[folder] = 1;
    for (const std::string& next : AllowedArrows.at(folder))
      if (!acyclicFrom(next)) {
        ADD_FAILURE() << "cycle through " << folder << " -> " << next;
        return false;
      }
    state[folder] = 2;
    return true;
  };
  for (const auto& [folder, arrows] : AllowedArrows) acyclicFrom(folder);
}

TEST_F(IncludeGraph, IncludesPointOnlyAlongTheArrows) {
  ASSERT_FALSE(includes.empty());
  for (const Include& include : includes) {
    if (include.system || include.header.find('/') == std::string::npos) continue;
    const std::string from = folderOf(include.file);
    const std::string to = folderOf(include.header);
    if (from == to || !AllowedArrows.count(to)) continue;
    const auto arrows = AllowedArrows.find(from);
    if (arrows == AllowedArrows.end() || !arrows->second.count(to))
      ADD_FAILURE() << where(include) << ": " << from << " may not depend on " << to;
  }
}

TEST_F(IncludeGraph, OnlyRenderSeesTheGl) {
  const std::set<std::string> seeing = filesThatSeeTheGl(includes);
  ASSERT_FALSE(seeing.empty()) << "no GL header found under src/";
  for (const Include& include : includes) {
    if (folderOf(include.file) == GlFolder) continue;
    if (isGlHeader(include))
      ADD_FAILURE() << where(include) << ": the GL belongs to " << GlFolder << "/ alone";
    else if (!include.system && seeing.count(include.header))
      ADD_FAILURE() << where(include) << ", which brings in the GL headers: they belong to "
                    << GlFolder << "/ alone";
  }
}

TEST_F(IncludeGraph, OnlyTheSdlBackendSeesSdlOrXlib) {
  for (const Include& include : includes) {
    const bool platformHeader =
        include.header.rfind("SDL", 0) == 0 || include.header.rfind("X11/", 0) == 0;
    if (include.system && platformHeader && folderOf(include.file) != SdlFolder)
      ADD_FAILURE() << where(include) << ": SDL and Xlib belong to " << SdlFolder << "/ alone";
  }
}

}  // namespace
