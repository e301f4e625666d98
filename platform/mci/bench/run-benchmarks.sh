#!/usr/bin/env bash
# Runs the sequencer's benchmarks, each beside FluidSynth driven directly.
#   platform/mci/bench/run-benchmarks.sh [BUILD_DIR]
# Uses the GM SoundFont that Debian's FluidSynth uses by default.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
sf=/usr/share/sounds/sf2/default-GM.sf2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUAVLET_SOUNDFONT=$sf

echo "== Open to first note, status queries (timing-only output)"
QUAVLET_AUDIO=none "$build/bench/mci_bench" 2>/dev/null | grep '^BM_'
echo "== Open to first note (WAV output at 44.1 kHz, voices rendered)"
QUAVLET_AUDIO=file:$work/live.wav "$build/bench/mci_bench" --benchmark_filter=Bridge_OpenToFirstNote 2>/dev/null | grep '^BM_'

echo "== How late this machine wakes a sleeping thread (the floor under note timing)"
"$build/bench/wake_bench" 60
"$build/bench/wake_bench" 60 --spin
echo "== Note timing over one minute (timing-only output)"
QUAVLET_AUDIO=none "$build/bench/timing_bench" 60
echo "== Note timing over one minute (WAV output at 44.1 kHz)"
QUAVLET_AUDIO=file:$work/timing.wav "$build/bench/timing_bench" 60 | head -1

echo "== Resident memory after a song of 16 programs, GM SoundFont, dynamic sample loading"
"$build/bench/render_bench" --write "$work/song16.mid" 8 240 16
/usr/bin/time -f "cueplay, WAV output: %M KB" env QUAVLET_AUDIO=file:$work/rss.wav \
  "$build/bin/cueplay" "$work/song16.mid" >/dev/null
/usr/bin/time -f "cueplay, timing only: %M KB" env QUAVLET_AUDIO=none \
  "$build/bin/cueplay" "$work/song16.mid" >/dev/null
/usr/bin/time -o "$work/rss" -f "fluidsynth alone, file driver: %M KB" fluidsynth -ni -a file \
  -o audio.file.name="$work/rss2.wav" -o synth.dynamic-sample-loading=1 "$sf" "$work/song16.mid" >/dev/null 2>&1
cat "$work/rss"

echo "== Offline render of a three-minute song of 16 instruments (three rounds, alternating)"
# CPU time the host took from this virtual machine meanwhile (0 on real
# hardware): a busy host slows the many-threaded renderer most.
stolen() { awk '/^cpu / { print $9 }' /proc/stat; }
"$build/bench/render_bench" --write "$work/song3.mid"
for round in 1 2 3; do
  s0=$(stolen)
  "$build/bench/render_bench" "$work/song3.mid" "$work/ours.wav" | tr -d '\n'
  echo " (stolen $(( $(stolen) - s0 )) cs)"
  s0=$(stolen)
  start=$(date +%s.%N)
  fluidsynth -ni -F "$work/theirs.wav" "$sf" "$work/song3.mid" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" -v st="$(( $(stolen) - s0 ))" \
    'BEGIN { printf "fluidsynth -F: 182.0 s of audio in %.2f s: %.1f times real time (stolen %d cs)\n", e - s, 182.0 / (e - s), st }'
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
