#pragma once
// Descriptors 0, 1 and 2 that the program was started without.

namespace sys {

// Opens /dev/null on each of descriptors 0 to 2 that is closed, so that no
// file, socket or display connection the program opens later takes its
// number (a failure line meant for stderr would otherwise go into it). It is
// opened the wrong way round (standard input for writing, the outputs for
// reading), so reading or writing it still fails with EBADF as on a closed
// descriptor: output that is lost is still noticed. Call first in main.
void reserveStandardDescriptors();

// True when reserveStandardDescriptors found `descriptor` (0 to 2) closed
// and held it with /dev/null: a program then tells "closed" from "open the
// wrong way", which look alike to read and write.
bool wasClosedAtStart(int descriptor);

}  // namespace sys
