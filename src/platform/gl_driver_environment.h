#pragma once
// What the GL driver (Mesa) is told through its environment before it
// starts, for what it does not find out well itself:
// - Its rasteriser threads (llvmpipe's LP_NUM_THREADS, one a core by
//   default), each with the compute-pool thread llvmpipe starts beside it,
//   within what this process may still start under the user's limit
//   (`ulimit -u`): llvmpipe waits for ever for a rasteriser thread it could
//   not start. Down to none, where it draws on the calling thread.
// - Its shader cache where the XDG rules put it ($XDG_CACHE_HOME, else
//   $HOME/.cache, then mesa_shader_cache; Mesa takes the password file's
//   home instead of $HOME), and none where that folder cannot be written:
//   Mesa would print a line of its own on every run.
// What the user has set for either is left as it is.
namespace platform {

void prepareGlDriver();

}  // namespace platform
