#!/usr/bin/env bash
# Builds the Debian packages with scripts/package, as a maintainer would, and checks them with
# Debian's own tools: lintian finds no error or warning (the overrides say why), each package
# holds its files and every file is in one package only, the library has its versioned
# SONAME; then, unpacked into a scratch root with dpkg-deb -x, the tree's tools run and find
# their data and settings there, the man pages and the desktop files pass their checkers, and a
# C host builds against the unpacked development package and runs.
# Usage: check-packages.sh SOURCE_DIR
set -euo pipefail
source_dir="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "check-packages: $*" >&2; exit 1; }

out="$work/packages"
jobs=$(nproc); [ "$jobs" -le 4 ] || jobs=4
NLW_PACKAGE_OUT="$out" NLW_PACKAGE_JOBS=$jobs "$source_dir/scripts/package" >"$work/package.log" 2>&1 ||
  { tail -n 40 "$work/package.log" >&2; fail "scripts/package failed"; }

version=5.0.0
arch="$(dpkg --print-architecture)"
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
packages=(libnorvologicfuncwiz5 libnorvologicfuncwiz-dev norvo-logicwiz-tools norvo-logicwiz-calc)
for p in "${packages[@]}"; do
  [ -f "$out/${p}_${version}_${arch}.deb" ] || fail "no ${p}_${version}_${arch}.deb in $out"
done
[ "$(ls "$out"/*.deb | wc -l)" -eq ${#packages[@]} ] || fail "more packages than expected: $(ls "$out")"

# lintian: exit status 0 unless an error or a warning is left that no override covers.
lintian --fail-on error,warning "$out"/*.deb >"$work/lintian.txt" 2>&1 ||
  { cat "$work/lintian.txt" >&2; fail "lintian found errors or warnings"; }

# The files of each package (dpkg-deb -c), without the directories.
for p in "${packages[@]}"; do
  dpkg-deb -c "$out/${p}_${version}_${arch}.deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|' \
    >"$work/$p.files"
done
lib=/usr/lib/$multiarch
ext=/usr/lib/libreoffice/share/extensions/norvo-logicwiz
# PACKAGE PATH: the path is in that package.
while read -r p path; do
  grep -qxF "$path" "$work/$p.files" || fail "$p lacks $path"
done <<EOF_FILES
libnorvologicfuncwiz5 $lib/libNorvoLogicFuncWiz.so.5
libnorvologicfuncwiz5 $lib/libNorvoLogicFuncWiz.so.$version
libnorvologicfuncwiz5 /usr/share/norvo-logicwiz/NorvoLogicCatg.xml
libnorvologicfuncwiz5 /usr/share/norvo-logicwiz/NorvoLogicDesc.xml
libnorvologicfuncwiz5 /usr/share/norvo-logicwiz/texts/en.xml
libnorvologicfuncwiz5 /usr/share/norvo-logicwiz/texts/de.xml
libnorvologicfuncwiz5 /etc/xdg/Norvo/NorvoLogicFuncWiz.conf
libnorvologicfuncwiz5 /usr/share/doc/libnorvologicfuncwiz5/copyright
libnorvologicfuncwiz-dev $lib/libNorvoLogicFuncWiz.so
libnorvologicfuncwiz-dev /usr/include/norvo_logicwiz.h
libnorvologicfuncwiz-dev /usr/include/norvo_logicwiz_export.h
libnorvologicfuncwiz-dev $lib/pkgconfig/NorvoLogicFuncWiz.pc
libnorvologicfuncwiz-dev $lib/cmake/NorvoLogicFuncWiz/NorvoLogicFuncWizConfig.cmake
libnorvologicfuncwiz-dev /usr/share/doc/libnorvologicfuncwiz-dev/copyright
norvo-logicwiz-tools /usr/bin/logicwiz
norvo-logicwiz-tools /usr/bin/admin-server
norvo-logicwiz-tools $lib/logicwiz/logicwiz-full.so
norvo-logicwiz-tools $lib/logicwiz/logicwiz-xlsx.so
norvo-logicwiz-tools /usr/share/norvo-logicwiz/admin-root/help/HelpStart.htm
norvo-logicwiz-tools /usr/share/norvo-logicwiz/admin-root/logic/Finance/Budget/Rates.lgc
norvo-logicwiz-tools /usr/share/man/man1/logicwiz.1.gz
norvo-logicwiz-tools /usr/share/man/man1/admin-server.1.gz
norvo-logicwiz-tools /usr/share/applications/com.norvo.logicwiz.desktop
norvo-logicwiz-tools /usr/share/metainfo/com.norvo.logicwiz.metainfo.xml
norvo-logicwiz-tools /usr/share/icons/hicolor/scalable/apps/com.norvo.logicwiz.svg
norvo-logicwiz-tools /usr/share/doc/norvo-logicwiz-tools/copyright
norvo-logicwiz-calc $ext/META-INF/manifest.xml
norvo-logicwiz-calc $ext/description.xml
norvo-logicwiz-calc $ext/logicwiz.components
norvo-logicwiz-calc $ext/Addons.xcu
norvo-logicwiz-calc $ext/Linux_x86_64/logicwiz.uno.so
norvo-logicwiz-calc /usr/share/doc/norvo-logicwiz-calc/copyright
EOF_FILES
# Every file in exactly one package; nothing but the library itself in the library folder,
# and no packed .oxt.
duplicates="$(cat "$work"/*.files | sort | uniq -d)"
[ -z "$duplicates" ] || fail "files in more than one package: $duplicates"
stray="$(cat "$work"/*.files | grep -E "^$lib/[^/]+$" | grep -vE '/libNorvoLogicFuncWiz\.so(\.5|\.5\.0\.0)?$' || true)"
[ -z "$stray" ] || fail "files in the library folder besides the library: $stray"
! grep -q '\.oxt$' "$work"/*.files || fail "a packed .oxt is installed"
# The SONAME, and the library's package named after it.
root="$work/root"
for p in "${packages[@]}"; do
  dpkg-deb -x "$out/${p}_${version}_${arch}.deb" "$root"
done
soname="$(readelf -d "$root$lib/libNorvoLogicFuncWiz.so.$version" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')"
[ "$soname" = libNorvoLogicFuncWiz.so.5 ] || fail "SONAME is '$soname', not libNorvoLogicFuncWiz.so.5"
[ "$(readlink "$root$lib/libNorvoLogicFuncWiz.so")" = libNorvoLogicFuncWiz.so.5 ] ||
  fail "the development link does not lead to libNorvoLogicFuncWiz.so.5"
dpkg-deb -I "$out/libnorvologicfuncwiz5_${version}_${arch}.deb" shlibs |
  grep -qx "libNorvoLogicFuncWiz 5 libnorvologicfuncwiz5 (>= $version)" || fail "no shlibs entry"
dpkg-deb -I "$out/libnorvologicfuncwiz5_${version}_${arch}.deb" conffiles |
  grep -qx /etc/xdg/Norvo/NorvoLogicFuncWiz.conf || fail "the packaged settings are no conffile"

# The unpacked tree's tools find their data and settings in that tree.
export XDG_CONFIG_HOME="$work/config" HOME="$work/home"
logicwiz="$root/usr/bin/logicwiz"
"$logicwiz" --version >"$work/version.txt" || fail "logicwiz --version failed"
grep -qx "logicwiz $version" "$work/version.txt" || fail "logicwiz --version: $(cat "$work/version.txt")"
grep -qF "libNorvoLogicFuncWiz $version (data in $root/usr/share/norvo-logicwiz)" "$work/version.txt" ||
  fail "logicwiz does not find its data in the tree: $(cat "$work/version.txt")"
[ "$("$root/usr/bin/admin-server" --version)" = "admin-server $version" ] || fail "admin-server --version"
"$logicwiz" catalogue check >/dev/null || fail "the unpacked catalogue does not pass its check"
"$logicwiz" query --help >/dev/null || fail "logicwiz does not load its module from the tree"
echo "ServiceNamespace=http://packaged.example" >>"$root/etc/xdg/Norvo/NorvoLogicFuncWiz.conf"
request="$("$logicwiz" query --server http://127.0.0.1:9 --user u --appset s --app a \
  --dump-request '<UDF>MAIN</UDF>' 2>/dev/null || true)"
grep -q '^SOAPAction: http://packaged.example/' <<<"$request" ||
  fail "logicwiz does not read the packaged settings in etc/xdg/Norvo"

# The man pages as man shows them: every command and the exit statuses.
for page in logicwiz admin-server; do
  MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz" >"$work/$page.man" 2>"$work/$page.err" ||
    fail "man -l $page.1.gz failed: $(cat "$work/$page.err")"
  [ ! -s "$work/$page.err" ] || fail "man -l $page.1.gz warns: $(cat "$work/$page.err")"
  grep -q '^EXIT STATUS' "$work/$page.man" || fail "$page(1) has no EXIT STATUS"
done
for command in catalogue host query texts write; do
  grep -qx "   $command" "$work/logicwiz.man" || fail "logicwiz(1) has no section on $command"
done

appstreamcli validate --no-net "$root/usr/share/metainfo/com.norvo.logicwiz.metainfo.xml" \
  >"$work/appstream.txt" 2>&1 || { cat "$work/appstream.txt" >&2; fail "appstreamcli validate"; }
desktop-file-validate "$root/usr/share/applications/com.norvo.logicwiz.desktop" ||
  fail "desktop-file-validate"

# A C host against the unpacked development package, with CMake and with pkg-config.
consumer="$source_dir/tests/install/consumer"
cmake -S "$consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$root/usr" >/dev/null ||
  fail "find_package does not find the unpacked development package"
cmake --build "$work/consumer" >/dev/null
[ "$(LD_LIBRARY_PATH="$root$lib" "$work/consumer/consumer")" = "$version" ] ||
  fail "the C host built with CMake does not run against the unpacked library"
flags="$(PKG_CONFIG_PATH="$root$lib/pkgconfig" pkg-config --cflags --libs NorvoLogicFuncWiz)"
# shellcheck disable=SC2086
cc -o "$work/consumer-pc" "$consumer/consumer.c" $flags
[ "$(LD_LIBRARY_PATH="$root$lib" "$work/consumer-pc")" = "$version" ] ||
  fail "the C host built with pkg-config does not run against the unpacked library"
echo "packages built, lintian clean, files and SONAME as expected, the unpacked tree works"
