#pragma once
// Mesa keeps the shaders it compiled in a cache on disk (by default in
// ~/.cache/mesa_shader_cache). A benchmark's figures should not depend on
// what other programs left there: every benchmark linking this library has
// MESA_SHADER_CACHE_DIR set, before main, to a folder of its own below the
// build folder (one per program name), which the processes it starts
// inherit.
#include <string>

namespace bench {

// The folder this program's shader cache is kept in.
const std::string& shaderCacheFolder();

// Empties it: the next start compiles every shader, as a user's first
// launch does.
void emptyShaderCache();

}  // namespace bench
