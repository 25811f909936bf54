// The export as most people open it: in a web viewer. three.js loads the
// .glb and the .gltf in Debian's headless Chromium (browser/view.js, one
// browser for the whole test) and draws them from the asset's own cameras;
// where the city leaves the sky must be where city-snapshot's picture of
// the same view leaves it, and the page must log no warning or error.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "export/export_options.h"
#include "export/gltf_camera.h"
#include "support/colour_probe.h"
#include "support/files.h"
#include "support/png_reader.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

using test_support::Command;
using test_support::Process;
using test_support::ProcessRun;

const std::string Seed = std::to_string(MODEL_SEED);
// Small, square pictures: a square viewport shows the demo's 90 by 90
// degrees without the stretch of its window, and so does any viewer that
// gives the camera its canvas's shape.
constexpr int Side = 160;
const std::string Size = std::to_string(Side) + "x" + std::to_string(Side);
constexpr double LeastAgreement = 0.995;
// A user's own camera, turned about all three axes: the asset's first.
const char* const OwnOffset = "100,300,-120";
const char* const OwnAngles = "-70,20,15";
// The browser test's watchdog: Chromium loads two cities in software.
constexpr std::chrono::minutes BrowserLimit{10};

std::string triple(float x, float y, float z) {
  std::ostringstream text;
  text.precision(9);
  text << x << "," << y << "," << z;
  return text.str();
}

// What view.js reported of one asset.
struct ViewedAsset {
  std::vector<std::string> cameras;  // "fov 90 aspect ... near 1 far 8192", by index
  std::map<int, std::string> pictures;
  std::vector<std::string> messages;
  std::string failure;
};

std::map<std::string, ViewedAsset> parseReport(const std::string& out) {
  std::map<std::string, ViewedAsset> assets;
  ViewedAsset* current = nullptr;
  for (const std::string& line : test_support::linesOf(out)) {
    std::istringstream words(line);
    std::string kind, rest;
    words >> kind;
    std::getline(words >> std::ws, rest);
    if (kind == "asset") {
      current = &assets[rest];
    } else if (current == nullptr) {
      continue;
    } else if (kind == "camera") {
      current->cameras.push_back(rest.substr(rest.find(' ') + 1));
    } else if (kind == "picture") {
      current->pictures[std::stoi(rest)] = rest.substr(rest.find(' ') + 1);
    } else if (kind == "message") {
      current->messages.push_back(rest);
    } else if (kind == "failed") {
      current->failure = rest;
    }
  }
  return assets;
}

bool isSky(const DecodedPng& picture, int x, int y) {
  const uint8_t* p = picture.pixel(x, y);
  const test_support::Rgb sky = test_support::skyColour();
  return p[0] == sky.r && p[1] == sky.g && p[2] == sky.b;
}

// The share of pixels that both pictures show as sky, or both not; and the
// share of sky in the first.
struct MaskComparison {
  double agreement = 0;
  double sky = 0;
};

MaskComparison compareSky(const DecodedPng& a, const DecodedPng& b) {
  size_t same = 0, sky = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      same += isSky(a, x, y) == isSky(b, x, y) ? 1 : 0;
      sky += isSky(a, x, y) ? 1 : 0;
    }
  }
  const double pixels = static_cast<double>(a.width) * a.height;
  return {same / pixels, sky / pixels};
}

// Why the browser's script cannot run here (no Node.js, or its modules not
// installed beside it), or "". A missing Chromium the script says itself.
std::string browserScriptMissing() {
  const fs::path modules = fs::path(VIEW_SCRIPT).parent_path() / "node_modules";
  ProcessRun probe;
  try {
    probe = test_support::runToEnd(
        Command{"node",
                {"-e", "require.resolve('puppeteer-core'); require.resolve('three')"},
                test_support::withoutDisplay({{"NODE_PATH", modules.string()}})});
  } catch (const std::runtime_error& error) {
    return std::string("Node.js is not installed (Debian: nodejs): ") + error.what();
  }
  if (probe.exitCode == 0) return "";
  return "three and puppeteer-core are not installed (scripts/test.sh installs them: npm ci "
         "--ignore-scripts --prefix " +
         modules.parent_path().string() + ")";
}

class ExportInABrowser : public ::testing::Test {
 protected:
  // Kept in the build folder, for a person to look at when a view differs.
  const fs::path folder = BROWSER_VIEWS_FOLDER;

  void SetUp() override {
    fs::remove_all(folder);
    fs::create_directories(folder);
  }

  fs::path snapshotOf(size_t index) const { return folder / ("snapshot-" + std::to_string(index) + ".png"); }
};

TEST_F(ExportInABrowser, ThreeJsShowsTheCityFromTheAssetsCamerasAsCitySnapshotDoes) {
  const std::string missing = browserScriptMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  const fs::path own = folder / "own-camera.glb";
  const std::vector<std::string> arguments = {"--seed", Seed, "--offset", OwnOffset, "--angles",
                                              OwnAngles, "--out", own.string()};
  const ProcessRun exported =
      test_support::runToEnd(Command{EXPORT_TOOL, arguments, test_support::withoutDisplay()});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;

  // The demo's picture of each of the asset's views, all at once.
  std::vector<const char*> argv = {EXPORT_TOOL};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  const std::vector<exporter::AssetView> views = exporter::assetViews(exporter::ownCamera(
      exporter::parseExportOptions(static_cast<int>(argv.size()), argv.data())));
  std::vector<std::unique_ptr<Process>> snapshots;
  for (size_t i = 0; i < views.size(); ++i) {
    const Camera& c = views[i].camera;
    snapshots.push_back(std::make_unique<Process>(Command{
        SNAPSHOT_TOOL,
        {"--seed", Seed, "--size", Size, "--offset", triple(c.offsetX, c.offsetY, c.offsetZ),
         "--angles", triple(c.angleX, c.angleY, c.angleZ), "--out", snapshotOf(i).string()},
        test_support::withoutDisplay({{"SDL_VIDEODRIVER", "offscreen"}})}));
  }

  // The own camera's asset from all its cameras; the fixture's .gltf (the
  // same seed, the asset's two cameras only) from its first, the start view.
  const fs::path text = fs::path(MODEL_FOLDER) / "city.gltf";
  const ProcessRun viewed = test_support::runToEnd(
      Command{"node",
              {VIEW_SCRIPT, "--size", Size, "--out", folder.string(), own.string() + ":0,1,2",
               text.string() + ":0"}},
      BrowserLimit);
  for (const auto& snapshot : snapshots) {
    const ProcessRun run = snapshot->waitForRun(test_support::DefaultRunLimit);
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  if (viewed.exitCode == 77) GTEST_SKIP() << viewed.out;
  ASSERT_EQ(viewed.exitCode, 0) << viewed << "\n" << viewed.out << viewed.err;

  const std::map<std::string, ViewedAsset> assets = parseReport(viewed.out);
  // Which snapshot each picture is to match: the start view is the own
  // asset's second camera and the fixture's first.
  const std::vector<std::pair<fs::path, std::map<int, size_t>>> expected = {
      {own, {{0, 0}, {1, 1}, {2, 2}}}, {text, {{0, 1}}}};
  for (const auto& [asset, snapshotOfCamera] : expected) {
    ASSERT_EQ(assets.count(asset.string()), 1u) << asset << " not in the report:\n" << viewed.out;
    const ViewedAsset& seen = assets.at(asset.string());
    EXPECT_EQ(seen.failure, "") << asset;
    std::string messages;
    for (const std::string& message : seen.messages) messages += "\n  " + message;
    EXPECT_TRUE(seen.messages.empty()) << asset << " logged:" << messages;
    const size_t cameraCount = asset == own ? views.size() : views.size() - 1;
    ASSERT_EQ(seen.cameras.size(), cameraCount) << asset;
    for (const std::string& camera : seen.cameras) {
      EXPECT_EQ(camera, "fov 90 aspect 1.3333333333333333 near 1 far 8192") << asset;
    }
    for (const auto& [camera, snapshot] : snapshotOfCamera) {
      ASSERT_EQ(seen.pictures.count(camera), 1u) << asset << " camera " << camera;
      const DecodedPng browser = readPng(seen.pictures.at(camera));
      const DecodedPng demo = readPng(snapshotOf(snapshot).string());
      ASSERT_TRUE(browser.ok && demo.ok) << browser.message << demo.message;
      ASSERT_EQ(browser.width, Side);
      ASSERT_EQ(browser.height, Side);
      const MaskComparison compared = compareSky(demo, browser);
      // A view of all sky or all city would agree without showing anything.
      EXPECT_GT(compared.sky, 0.05) << snapshotOf(snapshot);
      EXPECT_LT(compared.sky, 0.95) << snapshotOf(snapshot);
      EXPECT_GE(compared.agreement, LeastAgreement)
          << asset << " camera " << camera << " (" << views[snapshot].name << "): "
          << seen.pictures.at(camera) << " against " << snapshotOf(snapshot);
    }
  }
}

}  // namespace
