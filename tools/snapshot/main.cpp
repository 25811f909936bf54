// city-snapshot: one picture of the city of a seed, drawn offscreen by the
// demo's own code and written as PNG.
#include <iostream>

#include "common/atomic_file.h"
#include "common/tool_main.h"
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
  snapshot::Picture picture = snapshot::takeSnapshot(options, tool::seedOrClock(options.seed));
  tool::AtomicFile file(options.out);
  snapshot::writePng(picture, file.stream());
  file.commit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return tool::runToolMain("city-snapshot", [&] { return run(argc, argv); });
}
