// city-snapshot: one picture of the city of a seed, drawn offscreen by the
// demo's own code and written as PNG.
#include <cstdio>
#include <iostream>
#include <string>

#include "common/atomic_file.h"
#include "common/tool_main.h"
#include "picture/picture.h"
#include "snapshot/snapshot.h"

namespace {

int run(int argc, char** argv) {
  snapshot::SnapshotOptions options = snapshot::parseSnapshotOptions(argc, argv);
  if (options.help) {
    std::cout << snapshot::usageText();
    return 0;
  }
  // Before the city is generated, not after.
  tool::checkWritable(options.out);
  const Picture picture = snapshot::takeSnapshot(options, tool::seedOrClock(options.seed));
  tool::AtomicFile file(options.out);
  const std::string png = encodePng(picture);
  std::fwrite(png.data(), 1, png.size(), file.stream());
  file.commit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return tool::runToolMain("city-snapshot", [&] { return run(argc, argv); });
}
