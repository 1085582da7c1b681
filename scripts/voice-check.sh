#!/usr/bin/env bash
# Intelligibility check of the pack's spoken lines: each line the generator says aloud (its
# "fezzy-assets --spoken" list) is resampled to 16 kHz mono and given to pocketsphinx with Debian's
# en-us model; the script prints each line's expected and recognised words and its word error rate,
# then the rate over all lines, and fails when that is over --max-wer or one line is over --max-line.
#
#   scripts/voice-check.sh [--pack DIR] [--generator FILE] [--max-wer PERCENT] [--max-line PERCENT]
#
# Defaults: the debug build's pack and generator, 15 % over all lines, 50 % for one line. A word the
# recogniser's dictionary lacks (the name "Fezzy") cannot be recognised; one recognised word in its
# place counts as right, and the line says so. With ffmpeg installed each line's loudness (EBU R128)
# is printed too ("unread" where sox cannot read the file). Exit status: 0 within the limits, 1 over
# them, 2 when something is missing.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
pack="$root/build/debug/assets/pack"
generator="$root/build/debug/assets/fezzy-assets"
max_wer=15
max_line=50
while [ $# -gt 0 ]; do
  case "$1" in
    --pack) pack="$2"; shift 2 ;;
    --generator) generator="$2"; shift 2 ;;
    --max-wer) max_wer="$2"; shift 2 ;;
    --max-line) max_line="$2"; shift 2 ;;
    *) echo "usage: $0 [--pack DIR] [--generator FILE] [--max-wer PERCENT] [--max-line PERCENT]" >&2; exit 2 ;;
  esac
done

model=/usr/share/pocketsphinx/model/en-us
for tool in pocketsphinx_continuous sox; do
  if ! command -v "$tool" >/dev/null; then
    echo "voice-check: $tool is missing (scripts/install-deps.sh installs pocketsphinx and sox)" >&2
    exit 2
  fi
done
if [ ! -f "$model/en-us.lm.bin" ]; then
  echo "voice-check: the en-us model is missing (install the Debian package pocketsphinx-en-us)" >&2
  exit 2
fi
if [ ! -x "$generator" ] || [ ! -d "$pack" ]; then
  echo "voice-check: no generator at $generator or no pack at $pack (build first)" >&2
  exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$generator" --spoken > "$work/lines.tsv"
if [ ! -s "$work/lines.tsv" ]; then
  echo "voice-check: the generator lists no spoken lines" >&2
  exit 2
fi

# One line: NAME -> "NAME<tab>RECOGNISED<tab>LUFS" in $work/NAME.result
recognise() {
  local name="$1" wav="$work/$1.wav" heard lufs="-"
  if ! sox "$pack/$name" -r 16000 -c 1 -b 16 "$wav" 2>"$work/$name.err"; then
    printf '%s\t\t%s\n' "$name" "unread" > "$work/$name.result"  # nothing heard: every word counts wrong
    return 0
  fi
  heard="$(pocketsphinx_continuous -infile "$wav" -hmm "$model/en-us" -lm "$model/en-us.lm.bin" \
    -dict "$model/cmudict-en-us.dict" -logfn /dev/null 2>/dev/null | tr '\n' ' ')"
  if command -v ffmpeg >/dev/null; then
    # The integrated loudness needs 400 ms blocks: a shorter word is measured played four times over.
    local loops=0
    if awk -v s="$(soxi -D "$pack/$name")" 'BEGIN { exit !(s < 0.5) }'; then loops=3; fi
    lufs="$(ffmpeg -nostats -hide_banner -stream_loop "$loops" -i "$pack/$name" -af ebur128 -f null - 2>&1 |
      awk '/Summary/ {s = 1} s && $1 == "I:" {print $2; exit}')"
  fi
  printf '%s\t%s\t%s\n' "$name" "$heard" "${lufs:--}" > "$work/$name.result"
}
export -f recognise
export work pack model

cut -f1 "$work/lines.tsv" | tr '\n' '\0' | xargs -0 -n1 -P "$(nproc)" bash -c 'recognise "$0"'

while IFS=$'\t' read -r name _; do cat "$work/$name.result"; done < "$work/lines.tsv" > "$work/heard.tsv"

awk -F'\t' -v dict="$model/cmudict-en-us.dict" -v max_wer="$max_wer" -v max_line="$max_line" '
function words(text, out,    n, i, parts, clean) {
  text = tolower(text)
  gsub(/-/, " ", text)
  gsub(/[^a-z0-9'"'"' ]/, "", text)
  n = split(text, parts, " ")
  clean = 0
  for (i = 1; i <= n; ++i) if (parts[i] != "") out[++clean] = parts[i]
  return clean
}
# Edit distance between the expected words e[1..n] and the recognised r[1..m]; a word the dictionary
# lacks matches any one recognised word.
function distance(e, n, r, m,    i, j, prev, cur, cost, best) {
  for (j = 0; j <= m; ++j) prev[j] = j
  for (i = 1; i <= n; ++i) {
    cur[0] = i
    for (j = 1; j <= m; ++j) {
      cost = (e[i] == r[j] || !(e[i] in known)) ? 0 : 1
      best = prev[j - 1] + cost
      if (prev[j] + 1 < best) best = prev[j] + 1
      if (cur[j - 1] + 1 < best) best = cur[j - 1] + 1
      cur[j] = best
    }
    for (j = 0; j <= m; ++j) prev[j] = cur[j]
  }
  return prev[m]
}
BEGIN {
  while ((getline line < dict) > 0) { split(line, f, " "); sub(/\(.*/, "", f[1]); known[f[1]] = 1 }
}
FNR == NR { expected[$1] = $2; order[++count] = $1; next }
{ heard[$1] = $2; lufs[$1] = $3 }
END {
  printf "%-38s %5s %6s  %-40s | %s\n", "line", "WER", "LUFS", "expected", "recognised"
  for (k = 1; k <= count; ++k) {
    name = order[k]
    delete e; delete r
    n = words(expected[name], e); m = words(heard[name], r)
    d = distance(e, n, r, m)
    note = ""
    for (i = 1; i <= n; ++i) if (!(e[i] in known)) note = note " (\"" e[i] "\" is not in the recogniser'"'"'s words)"
    rate = n ? 100 * d / n : 0
    if (rate > max_line) over = over "  " name "\n"
    errors += d; total += n
    want = ""; for (i = 1; i <= n; ++i) want = want (i > 1 ? " " : "") e[i]
    got = ""; for (i = 1; i <= m; ++i) got = got (i > 1 ? " " : "") r[i]
    printf "%-38s %4.0f%% %6s  %-40s | %s%s\n", name, rate, lufs[name], want, got, note
  }
  wer = total ? 100 * errors / total : 100
  printf "word error rate %.1f%% (%d of %d words) over %d spoken lines\n", wer, errors, total, count
  status = 0
  if (wer > max_wer) { printf "voice-check: the word error rate is over %s%%\n", max_wer; status = 1 }
  if (over != "") { printf "voice-check: lines over %s%%:\n%s", max_line, over; status = 1 }
  exit status
}' "$work/lines.tsv" "$work/heard.tsv"
