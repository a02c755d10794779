#!/usr/bin/env bash
# Installs the library and its development files from a build tree into PREFIX, as a package
# would, and prints where a host finds them: the library file, then the header folder.
# Usage: install-prefix.sh BUILD_DIR PREFIX
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: install-prefix.sh BUILD_DIR PREFIX" >&2; exit 1; }
build=$1
prefix=$2
for component in library development; do
  cmake --install "$build" --prefix "$prefix" --component "$component" >/dev/null
done
lib="$(find "$prefix" -name libNorvoLogicFuncWiz.so | head -n 1)"
[ -n "$lib" ] || { echo "no libNorvoLogicFuncWiz.so under $prefix" >&2; exit 1; }
[ -f "$prefix/include/norvo_logicwiz.h" ] || { echo "no norvo_logicwiz.h under $prefix/include" >&2; exit 1; }
echo "$lib"
echo "$prefix/include"
