#!/usr/bin/env bash
# Times zq-render beside two peer hosts in one run, whole process, file in and file out, on the same
# 60 s of stereo 48 kHz pink noise (24-bit WAV):
#   zq-render, Tube model (4x oversampling at 48 kHz)  vs  C* AmpVTS at 4x (caps) through sox's LADSPA host
#   zq-render, OpAmp model                              vs  Calf Saturator (2x) through lv2file
# Prints the median wall time, the realtime factor (seconds of audio per second) and each one's peak
# memory. Installs the peers from Debian's packages when they are missing (CI does not run this).
#   bench/run-peers.sh [--runs N] [--hour]
# --hour also streams one hour of stereo 96 kHz through zq-render and prints its peak memory (about
# 2 GB of output are written to a temporary folder and deleted).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
runs=10
hour=0
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --hour) hour=1; shift ;;
    *) echo "usage: bench/run-peers.sh [--runs N] [--hour]" >&2; exit 2 ;;
  esac
done

packages=(caps calf-plugins lv2file sox hyperfine time)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

zq="$repo/build/bin/zq-render"
if [ ! -x "$zq" ]; then
  cmake -S "$repo" -B "$repo/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$repo/build" -j"$(nproc 2>/dev/null || echo 2)" --target zq-render >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export LADSPA_PATH=/usr/lib/ladspa
seconds=60
sox -n -r 48000 -c 2 -b 24 pink.wav synth "$seconds" pinknoise pinknoise vol 0.3

# AmpVTS's ports: over (1 = 4x), gain, bright, power, tonestack, bass, mid, treble, attack, squash, lowcut.
names=("zq-render Tube 4x" "C* AmpVTS 4x (sox LADSPA)" "zq-render OpAmp 4x" "Calf Saturator 2x (lv2file)")
commands=(
  "$zq pink.wav zq-tube.wav --param 'Console Type=Tube'"
  "sox pink.wav ampvts.wav ladspa -r caps AmpVTS 1 0.25 0.75 0.5 0 0.25 0.75 1 0.25 0.75 0.75"
  "$zq pink.wav zq-opamp.wav --param 'Console Type=OpAmp'"
  "lv2file -i pink.wav -o calf.wav http://calf.sourceforge.net/plugins/Saturator"
)

hyperfine --style basic -N -w 1 -r "$runs" --export-csv times.csv "${commands[@]}" >/dev/null
rss=()
for c in "${commands[@]}"; do
  rss+=("$(eval "/usr/bin/time -v $c" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}')")
done

echo "whole process, ${seconds} s stereo 48 kHz pink noise (24-bit WAV), median of $runs runs, $(date -u +%FT%TZ)"
awk -F, -v seconds="$seconds" -v n1="${names[0]}" -v n2="${names[1]}" -v n3="${names[2]}" -v n4="${names[3]}" \
    -v r1="${rss[0]}" -v r2="${rss[1]}" -v r3="${rss[2]}" -v r4="${rss[3]}" '
  NR > 1 { median[NR - 1] = $4 }
  END {
    split(n1 "|" n2 "|" n3 "|" n4, name, "|")
    split(r1 " " r2 " " r3 " " r4, rss, " ")
    printf "%-30s %10s %10s %10s\n", "host and model", "median s", "realtime", "peak MB"
    for (i = 1; i <= 4; ++i)
      printf "%-30s %10.3f %9.1fx %10.1f\n", name[i], median[i], seconds / median[i], rss[i] / 1024
    printf "Tube 4x vs AmpVTS 4x: %.2f times as fast (target 1.5)\n", median[2] / median[1]
    printf "OpAmp vs Calf Saturator: %.2f times as fast (target 1.0)\n", median[4] / median[3]
  }' times.csv

if [ "$hour" -eq 1 ]; then
  for minutes in 1 60; do
    peak=$(sox -n -r 96000 -c 2 -b 24 -t wav - synth $((minutes * 60)) pinknoise pinknoise vol 0.3 |
      /usr/bin/time -v "$zq" - long.wav 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}')
    awk -v m="$minutes" -v kb="$peak" 'BEGIN { printf "zq-render, %2d min of stereo 96 kHz streamed from sox: peak memory %.1f MB\n", m, kb / 1024 }'
    rm -f long.wav
  done
fi
