#!/usr/bin/env bash
# Usage: install-test.sh <build folder> <desktop-file-validate> <program>...
# Installs the build under a fresh prefix (with a space in its name, as the entries must quote
# it) and checks what lands there: each program in <prefix>/<Name>/<Name> with its web folder, a
# valid desktop entry per program naming the installed program and icon, Dokka's autostart entry,
# the trip archive's MIME type and the udev rule; each program's run path leading to the crypto
# module, and no program linking Crypto++ itself.
set -u
build=$1
validate=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/Kestav Suite"
status=0
fail() {
  echo "install: $*" >&2
  status=1
}

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  exit 1
fi

apps="$prefix/share/applications"
for program in "$@"; do
  id=kestav-$(tr '[:upper:]' '[:lower:]' <<<"$program")
  [ -x "$prefix/$program/$program" ] || fail "$program/$program is missing"
  version=$(env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$prefix/$program/$program" --version 2>/dev/null)
  [[ "$version" == "$program "* ]] || fail "the installed $program answers --version with: $version"
  rpath=$(readelf -d "$prefix/$program/$program" | sed -n 's/.*Library rpath: \[\(.*\)\]$/\1/p')
  [ -f "${rpath//\$ORIGIN/$prefix/$program}/libsuite_crypto.so" ] ||
    fail "$program's run path ($rpath) does not lead to the crypto module"
  ! ldd "$prefix/$program/$program" | grep -q 'libcrypto++' || fail "$program links Crypto++ itself"
  for file in map.html js/map.js css/pages.css lib/leaflet/leaflet.js lib/leaflet/leaflet.css \
              lib/leaflet/images/marker-icon.png lib/prototype/prototype.js; do
    [ -f "$prefix/$program/web/$file" ] && [ ! -L "$prefix/$program/web/$file" ] ||
      fail "$program/web/$file is missing or a link"
  done
  entry="$apps/$id.desktop"
  "$validate" "$entry" || fail "$entry does not validate"
  exec_line=$(grep '^Exec=' "$entry")
  [[ "$exec_line" == "Exec=\"$prefix/$program/$program\""* ]] || fail "$entry: $exec_line"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ "$icon" = "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "$entry: Icon=$icon"
  xmllint --noout "$icon" || fail "$icon is not an SVG file"
done

autostart="$prefix/share/kestav-suite/autostart/kestav-dokka.desktop"
"$validate" "$autostart" && cmp -s "$autostart" "$apps/kestav-dokka.desktop" ||
  fail "Dokka's autostart entry is missing or differs from its menu entry"
[ "$(find "$prefix/share/kestav-suite/autostart" -type f | wc -l)" -eq 1 ] ||
  fail "only Dokka has an autostart entry"

mime="$prefix/share/mime"
update-mime-database "$mime" >"$work/mime.log" 2>&1 ||
  fail "update-mime-database refuses $mime/packages: $(cat "$work/mime.log")"
grep -qx 'application/x-wayfarn-trip:\*\.oxm' "$mime/globs" || fail "no MIME type for *.oxm"
grep -qx 'MimeType=application/x-wayfarn-trip;' "$apps/kestav-wayfarn.desktop" ||
  fail "Wayfarn does not open trip archives"

rule="$prefix/lib/udev/rules.d/60-kestav-gps-loggers.rules"
grep -q 'ENV{ID_MM_DEVICE_IGNORE}="1"' "$rule" || fail "$rule is missing or does not keep ModemManager off"

exit $status
