#!/usr/bin/env bash
# Installs the library from a build tree into a temporary prefix, then checks what a host
# project sees there: the library exports exactly the functions its header declares, a CMake
# project finds it with find_package and links it, and pkg-config gives working flags; and that
# the installed logicwiz finds its catalogue and its module there.
# Usage: check-install.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

installed="$("$here/install-prefix.sh" "$build" "$prefix")"
lib="$(sed -n 1p <<<"$installed")"
header="$(sed -n 2p <<<"$installed")/norvo_logicwiz.h"
for data in NorvoLogicCatg.xml NorvoLogicDesc.xml texts/en.xml; do
  [ -e "$prefix/share/norvo-logicwiz/$data" ] ||
    { echo "$data is not installed in share/norvo-logicwiz" >&2; exit 1; }
done
[ -e "$prefix/etc/xdg/Norvo/NorvoLogicFuncWiz.conf" ] ||
  { echo "the packaged settings are not installed in etc/xdg/Norvo" >&2; exit 1; }

# The surface: the exported functions are the declared ones, both ways.
declared="$(grep -oE '\bnlw_[a-z0-9_]+\(' "$header" | tr -d '(' | sort -u)"
exported="$(nm -D --defined-only "$lib" | awk '{print $3}' | grep -vE '^(_edata|_end|__bss_start|_init|_fini)$' | sort -u)"
if [ "$declared" != "$exported" ]; then
  echo "the library's exports differ from the header's functions (< declared, > exported):" >&2
  diff <(echo "$declared") <(echo "$exported") >&2 || true
  exit 1
fi

# A CMake project, as a host project finds it.
cmake -S "$here/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null
version="$("$work/consumer/consumer")"

# pkg-config, as a Makefile would use it.
flags="$(PKG_CONFIG_PATH="$(dirname "$lib")/pkgconfig" pkg-config --cflags --libs NorvoLogicFuncWiz)"
# shellcheck disable=SC2086
cc -o "$work/consumer-pc" "$here/consumer/consumer.c" $flags -Wl,-rpath,"$(dirname "$lib")"
"$work/consumer-pc" >/dev/null
# nlw_version() is the version the package files give.
packaged="$(PKG_CONFIG_PATH="$(dirname "$lib")/pkgconfig" pkg-config --modversion NorvoLogicFuncWiz)"
[ "$version" = "$packaged" ] ||
  { echo "nlw_version() gives '$version', pkg-config '$packaged'" >&2; exit 1; }
# The versioned SONAME, its link, and the development link to it.
[ "$(readelf -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')" = "libNorvoLogicFuncWiz.so.5" ] ||
  { echo "the library's SONAME is not libNorvoLogicFuncWiz.so.5" >&2; exit 1; }
[ "$(readlink "$lib")" = "libNorvoLogicFuncWiz.so.5" ] && [ -e "$lib.5.0.0" ] ||
  { echo "libNorvoLogicFuncWiz.so does not lead to .so.5 and .so.5.0.0" >&2; exit 1; }
# logicwiz: its own commands, and one of its module's, found relative to the installed program.
cmake --install "$build" --prefix "$prefix" --component tools >/dev/null
logicwiz="$prefix/bin/logicwiz"
[ -e "$prefix/share/norvo-logicwiz/admin-root/help/HelpStart.htm" ] ||
  { echo "the demo host's server files are not installed with the tools" >&2; exit 1; }
"$logicwiz" catalogue show FOCUS | grep -q '^ready	true$' ||
  { echo "the installed logicwiz does not find the catalogue" >&2; exit 1; }
"$logicwiz" query --help >/dev/null ||
  { echo "the installed logicwiz does not run its module's commands" >&2; exit 1; }
echo "installed library found, linked and used through CMake and pkg-config; logicwiz runs"
