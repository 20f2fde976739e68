#!/usr/bin/env bash
# Usage: smoke-test.sh <program> [<version>]
# Checks that a built program answers --version (with the given version) and --help on standard
# output and exits 0 without a display, then starts it offscreen, checks that it is still running
# after a moment (started as root, having said in one line that it turned Qt WebEngine's sandbox
# off), asks it to quit with SIGTERM and checks that it ends cleanly with exit code 0.
set -u
program=$1
version=${2:-}
name=$(basename "$program")
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run
export KESTAV_SETTINGS_FILE=$home/settings.db KESTAV_MACHINE_SETTINGS_FILE=$home/machine-settings.db
# Qt WebEngine's own sized deletes mismatch at teardown; ASan cannot suppress them by library.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}new_delete_type_mismatch=0"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# The info switches need no display: they are answered before any window system is reached.
info() {
  env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$program" "$1" >"$home/out" 2>"$home/err"
}
if [ -n "$version" ]; then
  expected=(-F -x "$name $version")
else
  expected=(-x "$name [0-9][0-9.]*")
fi
info --version
rc=$?
if [ "$rc" -ne 0 ] || ! grep -q "${expected[@]}" "$home/out"; then
  echo "smoke: $name --version gave exit code $rc and: $(cat "$home/out" "$home/err")" >&2
  exit 1
fi
info --help
rc=$?
if [ "$rc" -ne 0 ] || ! head -n 1 "$home/out" | grep -q "^Usage: $name " || ! grep -q -- "--version" "$home/out"; then
  echo "smoke: $name --help gave exit code $rc and: $(cat "$home/out" "$home/err")" >&2
  exit 1
fi

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# Started as a newcomer would: without the variable that turns Qt WebEngine's sandbox off, which
# a program started as root turns off itself, saying so in one line.
env -u QTWEBENGINE_DISABLE_SANDBOX "$program" 2>"$home/run-err" &
pid=$!
# The program catches SIGTERM once it is up; on a loaded machine that may take a while, and a
# SIGTERM before then would end it by default.
catches_term() {
  local mask
  mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
  [ -n "$mask" ] && (( (16#$mask >> 14) & 1 ))
}
for _ in $(seq 1 600); do
  catches_term && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
sleep "${SMOKE_WAIT:-2}"
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid"
  rc=$?
  echo "smoke: $name ended on its own with exit code $rc and: $(cat "$home/run-err")" >&2
  exit 1
fi
notes=$(grep -c -x "$name: running as root, so Qt WebEngine's sandbox is off" "$home/run-err")
expected_notes=$(( $(id -u) == 0 ? 1 : 0 ))
if [ "$notes" -ne "$expected_notes" ]; then
  echo "smoke: $name said $notes times that the sandbox is off (user id $(id -u))" >&2
  kill -KILL "$pid"
  exit 1
fi
kill -TERM "$pid"
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "smoke: $name did not quit within 10 s of SIGTERM" >&2
  kill -KILL "$pid"
  exit 1
fi
wait "$pid"
rc=$?
if [ "$rc" -ne 0 ]; then
  echo "smoke: $name quit with exit code $rc" >&2
  exit 1
fi
echo "smoke: $name started and quit cleanly"
