#!/usr/bin/env bash
# The layer targets' own checks, on small projects built from cmake/Layers.cmake as src/ uses
# it: a clean one configures and writes its links; a .cpp file in no layer's list and a link to
# a layer that is not below stop the configuration with the file or the link named. Then
# scripts/check-layering on this tree with link facts that leave a layer's links out.
# Usage: check-layer-targets.sh BUILD_DIR (the build folder whose layer-links.txt is read).
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# project NAME BASE_LINKS HOST_FILES...: base with Trim.cpp, host with the files given.
project() {
  local dir="$work/$1" base_links="$2"
  shift 2
  mkdir -p "$dir/src/base" "$dir/src/host"
  cat >"$dir/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(LayersCheck LANGUAGES CXX)
set(NLW_PRECOMPILED_HEADERS OFF)
function(nlw_precompile target)
endfunction()
foreach(outside Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network pugixml::pugixml)
  add_library(\${outside} INTERFACE IMPORTED)
endforeach()
include($repo/cmake/Layers.cmake)
add_subdirectory(src/base)
add_subdirectory(src/host)
nlw_check_layers()
CMAKE
  echo 'int trim() { return 0; }' >"$dir/src/base/Trim.cpp"
  printf 'nlw_layer(base SOURCES Trim.cpp LINKS Qt6::Core %s)\n' "$base_links" \
    >"$dir/src/base/CMakeLists.txt"
  printf 'nlw_layer(host SOURCES Settings.cpp LINKS nlw_base)\n' >"$dir/src/host/CMakeLists.txt"
  for file in "$@"; do
    echo "int f_$(basename "$file" .cpp)() { return 1; }" >"$dir/src/host/$file"
  done
}

# The compiler is found once; the later projects reuse what the first one found.
configure() {
  if [ -d "$work/clean/build/CMakeFiles" ] && [ "$1" != clean ]; then
    mkdir -p "$work/$1/build/CMakeFiles"
    cp -r "$work"/clean/build/CMakeFiles/[0-9]* "$work/$1/build/CMakeFiles/"
  fi
  cmake -S "$work/$1" -B "$work/$1/build" >"$work/$1.log" 2>&1
}

project clean "" Settings.cpp
if ! configure clean; then
  fail "a project whose files are all listed does not configure"
  cat "$work/clean.log" >&2
elif ! grep -qx 'layer host 2 links base' "$work/clean/build/layer-links.txt" ||
  ! grep -qx 'file src/host/Settings.cpp host' "$work/clean/build/layer-links.txt"; then
  fail "layer-links.txt does not give host's link and file"
  cat "$work/clean/build/layer-links.txt" >&2
fi

project unlisted "" Settings.cpp Recent.cpp
if configure unlisted; then
  fail "a .cpp file in no layer's list configures"
elif ! grep -q 'src/host/Recent.cpp: add it to the SOURCES in src/host/CMakeLists.txt' \
  "$work/unlisted.log"; then
  fail "the unlisted file is not named with its list"
  cat "$work/unlisted.log" >&2
fi

project upward nlw_host Settings.cpp
if configure upward; then
  fail "a layer linking one above it configures"
elif ! grep -q 'nlw_base links nlw_host, which is not below it' "$work/upward.log"; then
  fail "the upward link is not named"
  cat "$work/upward.log" >&2
fi

# The includes against the links: pages with its links taken away includes what it no longer
# links; ui made to link service links a layer of its own rank.
links="$build/layer-links.txt"
sed -E 's/^layer pages ([0-9]+) links .*/layer pages \1 links base/' "$links" >"$work/unlinked.txt"
if "$repo/scripts/check-layering" --links "$work/unlinked.txt" >"$work/unlinked.out" 2>&1; then
  fail "check-layering passes includes that no link backs"
elif ! grep -q '^unlinked  src/pages/.* nlw_pages does not link nlw_ui' "$work/unlinked.out"; then
  fail "check-layering does not name the unlinked include"
  cat "$work/unlinked.out" >&2
fi
sed -E 's/^(layer ui [0-9]+ links .*)/\1 service/' "$links" >"$work/sideways.txt"
if "$repo/scripts/check-layering" --links "$work/sideways.txt" >"$work/sideways.out" 2>&1; then
  fail "check-layering passes a link to a layer of the same rank"
elif ! grep -q 'nlw_ui links nlw_service, which is not below it' "$work/sideways.out"; then
  fail "check-layering does not name the sideways link"
  cat "$work/sideways.out" >&2
fi
if ! "$repo/scripts/check-layering" --links "$links" >"$work/real.out" 2>&1; then
  fail "check-layering fails on this tree's own links"
  cat "$work/real.out" >&2
fi

[ "$failures" -eq 0 ] && echo "layer targets: all checks passed"
[ "$failures" -eq 0 ]
