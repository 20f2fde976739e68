#!/usr/bin/env bash
# Usage: fuzz/run-fuzzers.sh [<seconds per target> [<target> ...]]
# Builds the fuzz preset (build/fuzz; needs clang and libFuzzer: apt-get install clang
# libclang-rt-14-dev) and runs each fuzz target (all by default, e.g. Json or JsonFuzzer) for the
# given time (60 s by default) on a corpus seeded from the test data. Crashing inputs land in
# build/fuzz/crashes/<target>/; the script ends with 1 when a target crashed.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
cmake --workflow --preset fuzz >/dev/null || exit 2
out=build/fuzz

# Seed files of each target: the test data of its reader and fuzz/seeds/<target>/.
declare -A seeds=(
  [Json]="fuzz/seeds/Json/*"
  [Xml]="fuzz/seeds/Xml/* base/owxml/xml/tests/data/*.gpx base/owxml/xml/tests/data/*.kml"
  [Gpx]="base/exchange/tests/data/gpx/* base/exchange/tests/data/kml/*"
  [KmlPoint]="base/exchange/tests/data/kml/* app/carvello/tests/data/kml/*"
  [FlashDump]="base/logger/tests/data/*.bin"
  [Sentence]="base/exchange/tests/data/nmea/*"
  [DriveLog]=""
  [RasterCalibration]="fuzz/seeds/RasterCalibration/*"
  [PlanImport]="app/carvello/tests/data/gpx/* app/carvello/tests/data/kml/*"
  [ServiceReply]="fuzz/seeds/ServiceReply/*"
  [PortalReply]="fuzz/seeds/PortalReply/*"
  [Unzip]=""
  [Tar]=""
  [TripArchive]=""
  [Exif]="app/wayfarn/ui/photos/tests/data/*.jpg app/wayfarn/ui/photos/tests/data/*.JPG"
  [SettingsStore]=""
  [CommandLine]="fuzz/seeds/CommandLine/*"
  [FacebookRedirect]="fuzz/seeds/FacebookRedirect/*"
  [PhotoServiceReply]="fuzz/seeds/PhotoServiceReply/*"
  [RawBinRecords]="base/logger/tests/data/*.bin"
  [MediaStatus]="fuzz/seeds/MediaStatus/*"
  [ProjectDescription]="fuzz/seeds/ProjectDescription/*"
  [DtedTile]=""
  [FoodText]="fuzz/seeds/FoodText/*"
  [MarkFile]="fuzz/seeds/MarkFile/*"
  [SaveRecord]="fuzz/seeds/SaveRecord/*"
  [SportAttrText]="fuzz/seeds/SportAttrText/*"
  [ProjectDatabase]="fuzz/seeds/ProjectDatabase/*"
  [CommandJournal]="fuzz/seeds/CommandJournal/*"
)

# Seeds of the binary formats, made here: a zip of a small trip, a packer archive, a session file,
# an elevation tile.
make_binary_seeds() {
  local corpus=$1 target=$2
  python3 - "$corpus" "$target" <<'PY'
import io, struct, sys, zipfile
corpus, target = sys.argv[1], sys.argv[2]
def zip_bytes():
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("Trip/", "")
        z.writestr("Trip/Trip.db", b"SQLite format 3\0" + bytes(84))
        z.writestr("Trip/track.gpx", '<?xml version="1.0"?><gpx version="1.1"><trk><trkseg>'
                   '<trkpt lat="47.1" lon="8.5"><time>2010-05-12T14:03:00Z</time></trkpt></trkseg></trk></gpx>')
    return buffer.getvalue()
def tar_bytes():
    names = ["a.txt", "sub/b.bin"]
    bodies = [b"hello", bytes(range(64))]
    header = b"label".ljust(512, b"\0") + struct.pack("<ii", len(names), 0x1AD8C12)
    offset = 520 + 780 * len(names)
    table = b""
    for name, body in zip(names, bodies):
        table += struct.pack("<II", offset, len(body)) + name.encode("utf-16-le").ljust(512, b"\0") \
                 + b"note".ljust(256, b"\0") + b"\0" + bytes(3)
        offset += len(body)
    return header + table + b"".join(bodies)
def session_bytes():
    records = b""
    for i in range(3):
        r = bytearray(b"\x5a" * 64)
        r[1] = ord("T")
        struct.pack_into("<HddIfffhHH", r, 2, 0, 4703.5 + i / 100, 830.25, 1273672980 + i, 20.0, 123.5, 7.25, -64, 128, 32)
        records += bytes(r)
    return records
def tile_bytes():
    return b"".join(struct.pack("<h", 100 + i % 500) for i in range(14400))
made = {"Unzip": zip_bytes, "TripArchive": zip_bytes, "Tar": tar_bytes, "DriveLog": session_bytes,
        "RawBinRecords": session_bytes, "DtedTile": tile_bytes}
if target in made:
    open(f"{corpus}/seed-{target}", "wb").write(made[target]())
PY
}

targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${!seeds[@]}")
crashed=()
for target in "${targets[@]}"; do
  target=${target%Fuzzer}
  program=$out/fuzzers/${target}Fuzzer
  if [ ! -x "$program" ]; then
    echo "fuzz: no target $target" >&2
    crashed+=("$target")
    continue
  fi
  corpus=$out/corpus/$target
  crashes=$out/crashes/$target
  mkdir -p "$corpus" "$crashes"
  for seed in ${seeds[$target]}; do
    [ -f "$seed" ] && cp -n "$seed" "$corpus/"
  done
  make_binary_seeds "$corpus" "$target"
  echo "== $target: $seconds s"
  if ! "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$crashes/" "$corpus" 2>"$out/$target.log"; then
    crashed+=("$target")
    echo "fuzz: $target crashed; see $out/$target.log and $crashes/" >&2
  fi
  grep -E "^stat::number_of_executed_units|^#[0-9]+.*DONE" "$out/$target.log" | tail -2
done
if [ ${#crashed[@]} -gt 0 ]; then
  echo "fuzz: crashed or missing: ${crashed[*]}" >&2
  exit 1
fi
echo "fuzz: no crash"
