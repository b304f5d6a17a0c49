#!/usr/bin/env bash
# The battle runner as a user runs it: every option is explained, one seed gives one state hash,
# the summary, table and plots are written, a sweep reports its spread, and a bad option fails.
set -euo pipefail
run=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

help=$("$run" --help)
for option in --level --mode --seed --script --player --callup --max-seconds --out --sweep --jobs --resources --quiet --help; do
  grep -q -- "$option" <<<"$help" || { echo "--help does not explain $option"; exit 1; }
done

a=$("$run" --level 1 --seed 4 --out "$out/a")
b=$("$run" --level 1 --seed 4 --quiet)
hash() { grep '"state_hash"' <<<"$1"; }
[ "$(hash "$a")" = "$(hash "$b")" ] || { echo "one seed, two hashes: $(hash "$a") / $(hash "$b")"; exit 1; }
grep -q '^wave  start' <<<"$a" || { echo "no per-wave table"; exit 1; }
# The built-in player builds; without it (a script of no actions) nothing is spent and the first
# wave is never called.
grep -q '"money_spent": 0,' <<<"$a" && { echo "the built-in player built nothing"; exit 1; }
idle=$("$run" --level 1 --player script --max-seconds 60 --quiet || true)
grep -q '"money_spent": 0,' <<<"$idle" && grep -q '"waves": 0,' <<<"$idle" || { echo "an idle player acted: $idle"; exit 1; }
for f in summary.json plot.png plot.svg; do [ -s "$out/a/$f" ] || { echo "no $f"; exit 1; }; done
file_type=$(head -c 4 "$out/a/plot.png" | tail -c 3)
[ "$file_type" = "PNG" ] || { echo "plot.png is not a PNG"; exit 1; }
grep -q '<svg' "$out/a/plot.svg" || { echo "plot.svg is not an SVG"; exit 1; }

sweep=$("$run" --level 0 --sweep 3 --jobs 2 --out "$out/s" --quiet)
grep -q '"runs": 3' <<<"$sweep" || { echo "sweep: $sweep"; exit 1; }
grep -q '"median"' <<<"$sweep" || { echo "sweep has no spread"; exit 1; }
[ -s "$out/s/sweep.png" ] && [ -s "$out/s/sweep.svg" ] || { echo "no sweep plots"; exit 1; }

if "$run" --sweep 0 >/dev/null 2>&1; then echo "--sweep 0 was taken"; exit 1; fi
if "$run" --frobnicate >/dev/null 2>&1; then echo "an unknown option was taken"; exit 1; fi
echo "battlerun: all checks passed"
