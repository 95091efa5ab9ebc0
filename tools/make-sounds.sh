#!/usr/bin/env bash
# Synthesises the table's whole sound set with sox into data/Music/ (or the
# folder given as the first argument). Every sound is made here from sine,
# pluck and noise generators; nothing is sampled. Needs sox and
# libsox-fmt-mp3. WAV files are 16-bit (the sound-effect player rejects 32-bit).
#
#   tools/make-sounds.sh [out-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/data/Music}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate=44100
fmt=(-r "$rate" -c 2 -b 16)
# Fixed dither and noise seeds, so the script makes the same files each time.
sx() { sox -R "$@"; }

# tone OUT SECONDS SYNTH-ARGS... : one generated sound with a soft attack and a decay.
tone() {
  local file=$1 len=$2
  shift 2
  sx -n "${fmt[@]}" "$work/$file" synth "$len" "$@" fade q 0.005 "$len" "$(awk -v l="$len" 'BEGIN { print l * 0.8 }')"
}

# mixat OUT "FILE:OFFSET"... : mixes sounds, each starting at its offset in seconds.
mixat() {
  local file=$1
  shift
  local inputs=()
  local i=0
  for entry in "$@"; do
    local src=${entry%%:*} at=${entry##*:}
    sx "$work/$src" "$work/part$i.wav" pad "$at" 0
    inputs+=("$work/part$i.wav")
    i=$((i + 1))
  done
  if [ "${#inputs[@]}" -eq 1 ]; then
    cp "${inputs[0]}" "$work/$file"
  else
    sx -m "${inputs[@]}" "$work/$file"
  fi
  rm -f "$work"/part*.wav
}

# finish SRC DEST [EFFECTS...] : normalises to -3 dB and writes the shipped file.
finish() {
  local src=$1 dest=$2
  shift 2
  case $dest in
    *.mp3) sx "$work/$src" -C 128 "$out/$dest" "$@" gain -n -3 ;;
    *.wav) sx "$work/$src" -b 16 "$out/$dest" "$@" gain -n -3 ;;
  esac
}

# ---- Start.mp3: a calm loop of about a minute. C - Am - F - G, a plucked
# arpeggio over a soft sine pad, six times round, with a little reverb.
declare -A chords=(
  [C]="C3 E3 G3 C4 E4 G4 C5 G4"
  [Am]="A2 E3 A3 C4 E4 A4 C5 A4"
  [F]="F2 C3 F3 A3 C4 F4 A4 F4"
  [G]="G2 D3 G3 B3 D4 G4 B4 G4"
)
declare -A pads=([C]="C3 E3 G3" [Am]="A2 C3 E3" [F]="F2 A2 C3" [G]="G2 B2 D3")
step=0.375 # seconds per arpeggio note: 8 notes = one 3 s bar
bar=3
for name in C Am F G; do
  entries=()
  i=0
  for n in ${chords[$name]}; do
    f="n_${name}_$i.wav"
    sx -n "${fmt[@]}" "$work/$f" synth 1.6 pluck "$n" fade q 0.004 1.6 1.4 gain -6
    entries+=("$f:$(awk -v i="$i" -v s="$step" 'BEGIN { print i * s }')")
    i=$((i + 1))
  done
  mixat "arp_$name.wav" "${entries[@]}"
  sx "$work/arp_$name.wav" "$work/arpbar_$name.wav" trim 0 "$bar"
  set -- ${pads[$name]}
  sx -n "${fmt[@]}" "$work/pad_$name.wav" synth "$bar" sine "$1" sine "$2" sine "$3" \
    tremolo 0.25 20 fade h 0.6 "$bar" 0.8 gain -14
  sx -m "$work/arpbar_$name.wav" "$work/pad_$name.wav" "$work/bar_$name.wav"
done
round=()
for name in C Am F G; do round+=("$work/bar_$name.wav"); done
loop=()
for _ in 1 2 3 4 5; do loop+=("${round[@]}"); done
sx "${loop[@]}" "$work/start.wav" reverb 40 50 60 lowpass 2800 fade t 0.05 0 1.5
finish start.wav Start.mp3

# ---- Brosok.mp3: dice rattling in a cup, then tumbling out.
entries=()
offsets=(0.00 0.05 0.09 0.16 0.20 0.27 0.31 0.36 0.44 0.50 0.55 0.63 0.72 0.84 0.98)
i=0
for at in "${offsets[@]}"; do
  freq=$((1800 + (i * 733) % 2600))
  sx -n "${fmt[@]}" "$work/click$i.wav" synth 0.035 whitenoise bandpass "$freq" 3q \
    fade q 0.001 0.035 0.03 gain -2
  entries+=("click$i.wav:$at")
  i=$((i + 1))
done
mixat dice.wav "${entries[@]}"
finish dice.wav Brosok.mp3 reverb 20 50 30

# ---- Jump.wav: a short hop, a quick upward glide.
tone hop.wav 0.14 sine 320-880
finish hop.wav Jump.wav

# ---- Money.mp3: a coin tick, two bright partials.
sx -n "${fmt[@]}" "$work/coin.wav" synth 0.16 sine 2637 sine 3951 fade q 0.001 0.16 0.15
finish coin.wav Money.mp3

# ---- buy.wav: a till: the drawer's clack, then the bell.
sx -n "${fmt[@]}" "$work/clack.wav" synth 0.05 brownnoise bandpass 900 2q fade q 0.001 0.05 0.045
sx -n "${fmt[@]}" "$work/bell.wav" synth 0.7 sine 2093 sine 2637 sine 3136 fade q 0.002 0.7 0.65
mixat till.wav clack.wav:0 bell.wav:0.08
finish till.wav buy.wav

# ---- Auktion.mp3: a woodblock tick for the auction clock.
sx -n "${fmt[@]}" "$work/tick.wav" synth 0.06 sine 1250 sine 1870 fade q 0.001 0.06 0.055
finish tick.wav Auktion.mp3

# ---- Card.mp3: a card swept off the pile, a short noise whoosh.
sx -n "${fmt[@]}" "$work/whoosh.wav" synth 0.45 pinknoise bandpass 1600 0.7q \
  fade h 0.18 0.45 0.25
finish whoosh.wav Card.mp3

# ---- Jingles of the cards and the messages.
jingle() { # OUT STEP NOTE... : plucked notes one step apart, the last one ringing
  local file=$1 gap=$2
  shift 2
  local entries=() i=0
  for n in "$@"; do
    sx -n "${fmt[@]}" "$work/j_${file%.wav}_$i.wav" synth 0.9 pluck "$n" fade q 0.003 0.9 0.8
    entries+=("j_${file%.wav}_$i.wav:$(awk -v i="$i" -v s="$gap" 'BEGIN { print i * s }')")
    i=$((i + 1))
  done
  mixat "$file" "${entries[@]}"
}
jingle neutral.wav 0.14 E5 G5 E5
finish neutral.wav cardgo.wav
jingle lose.wav 0.22 G4 Eb4 C4 B3
finish lose.wav cardlose.wav lowpass 3000
jingle win.wav 0.11 C5 E5 G5 C6
finish win.wav cardwin.wav
sx -n "${fmt[@]}" "$work/mess1.wav" synth 0.5 sine A5 sine A6 fade q 0.003 0.5 0.45
sx -n "${fmt[@]}" "$work/mess2.wav" synth 0.6 sine E6 sine E7 fade q 0.003 0.6 0.55
mixat mess.wav mess1.wav:0 mess2.wav:0.15
finish mess.wav Mess.mp3

ls -l "$out"
