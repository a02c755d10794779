#!/usr/bin/env bash
# Runs the README's commands as written, as a new user types them into a shell at the top of a
# fresh clone after scripts/run: every line of the README's indented command blocks (a trailing
# backslash continues a line), in order, in one shell, each to exit 0. The clone is a scratch
# folder whose build/default is this build tree, so that the files the commands write land
# there. The lines left out are named below with the reason; a README command that fits none
# of them is run.
# Usage: check-readme.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$(cd "$1" && pwd)"
build_dir="$(cd "$2" && pwd)"
readme="$source_dir/README.md"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

# The commands left out: an extended regular expression on the command, and why.
skip_patterns=(
  '^(xvfb-run -a |LC_ALL=[^ ]+ )?scripts/run'
  '^scripts/test'
  '^build/default/bin/logicwiz --(server|calc)'
  '^scripts/package'
  '^sudo '
  'unopkg '
  '^NLW_SCREENSHOT_DIR='
  '^(cmake|ctest) '
  '^build/release/'
)
skip_reasons=(
  'opens the demo host window, which stays until it is closed (the demo host tests drive it)'
  'is the whole suite this test belongs to'
  'opens the demo host window (the demo host and Calc tests drive it)'
  'the packages test builds and checks the packages'
  'installs into the system'
  'changes your office profile (the extension tests install it into a scratch profile)'
  'writes the screenshots into the source tree, on an X display'
  'the developer build and test loop, which runs this test'
  'a benchmark of the release build, minutes each'
)
reason_to_skip() {
  local i
  for i in "${!skip_patterns[@]}"; do
    if grep -qE -- "${skip_patterns[$i]}" <<<"$1"; then
      echo "${skip_reasons[$i]}"
      return
    fi
  done
}

# The indented blocks outside fenced ones, as LINE<TAB>COMMAND.
awk '
  /^```/ { fenced = !fenced; next }
  fenced { next }
  pending && /^    / {
    line = $0; sub(/^ +/, "", line); command = command " " line
  }
  !pending && /^    [^ ]/ && (blank || inblock) {
    command = substr($0, 5); start = NR
  }
  (pending && /^    /) || (!pending && /^    [^ ]/ && (blank || inblock)) {
    if (command ~ /\\$/) { sub(/[ ]*\\$/, "", command); pending = 1 }
    else { pending = 0; print start "\t" command }
    inblock = 1; blank = 0; next
  }
  { inblock = 0; pending = 0; blank = ($0 == "") }
  BEGIN { blank = 1 }
' "$readme" >"$work/commands.tsv"
[ -s "$work/commands.tsv" ] || { echo "check-readme: no command blocks in $readme" >&2; exit 1; }

clone="$work/clone"
mkdir -p "$clone/build" "$work/home"
ln -s "$build_dir" "$clone/build/default"
script="$work/readme-commands.sh"
{
  echo 'cd "$1"'
  echo 'ran=0'
} >"$script"
run=0
while IFS=$'\t' read -r line command; do
  reason="$(reason_to_skip "$command")"
  if [ -n "$reason" ]; then
    echo "README.md:$line: not run, $reason: $command"
    continue
  fi
  run=$((run + 1))
  quoted="$(printf '%q' "$command")"
  if [[ "$command" =~ \&[[:space:]]*$ ]]; then
    # A server left running (the README waits for it itself): it must not have ended at once.
    cat >>"$script" <<EOF_BG
echo "README.md:$line: \$ "$quoted
$command
sleep 0.2
kill -0 \$! 2>/dev/null || { echo "README.md:$line: ended at once: "$quoted >&2; exit 1; }
EOF_BG
  else
    cat >>"$script" <<EOF_FG
echo "README.md:$line: \$ "$quoted
$command
status=\$?
[ \$status -eq 0 ] || { echo "README.md:$line: exit status \$status: "$quoted >&2; exit 1; }
EOF_FG
  fi
done <"$work/commands.tsv"
[ "$run" -gt 0 ] || { echo "check-readme: every README command was left out" >&2; exit 1; }

# A user's shell: a home of its own, the office headless, no display needed.
if ! env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=offscreen \
    MANPAGER=cat bash "$script" "$clone" >"$work/output.txt" 2>&1; then
  cat "$work/output.txt" >&2
  exit 1
fi
grep '^README.md:' "$work/output.txt"
echo "check-readme: $run README commands ran as written"
