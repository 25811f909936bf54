#pragma once
// Makes this process and its children see a filesystem without O_TMPFILE:
// a seccomp filter answers every open with O_TMPFILE with EOPNOTSUPP, as
// such a filesystem (vfat, older NFS) does. Everything else runs as usual.
#include <string>

namespace system_test {

// Returns "" or why the filter could not be installed.
std::string refuseUnnamedTemporaryFiles();

}  // namespace system_test
