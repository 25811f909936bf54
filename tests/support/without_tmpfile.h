#pragma once
// Makes this process and its children see a filesystem without O_TMPFILE:
// a seccomp filter answers every open with O_TMPFILE with EOPNOTSUPP, as
// such a filesystem (vfat, older NFS) does. Everything else runs as usual.
// For another program: `without-tmpfile PROGRAM [ARGUMENT...]` (its path is
// withoutTmpfileLauncher() of process.h).
#include <string>

namespace test_support {

// Returns "" or why the filter could not be installed.
std::string refuseUnnamedTemporaryFiles();

// The same, and also what the simplest filesystems lack (vfat, some FUSE
// ones): renameat2 with any flag fails with EINVAL, a hard link (link,
// linkat) with EPERM.
std::string refuseUnnamedFilesRenameFlagsAndLinks();

}  // namespace test_support
