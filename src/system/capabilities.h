#pragma once
// Whether the process holds a capability (linux/capability.h's CAP_ names).
namespace sys {

// In its effective set; where the kernel cannot be asked, only root is
// taken to hold it.
bool hasCapability(int capability);

}  // namespace sys
