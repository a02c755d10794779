#pragma once
// The library's start-up: puts in what the layers offer each other through seams, the way a
// plugin's initialize() does. The C interface calls it before its first call goes through; a
// program that links the core itself (the tests, the benchmarks, the demo host) calls it from
// its main function.
namespace nlw {

// Installs the resource components, the XML creator and client utility, the picker and the
// caption pass. Once per process: later calls return at once, so a test's stand-ins stay.
void startLibrary();

} // namespace nlw
