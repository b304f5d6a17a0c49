#!/usr/bin/env bash
# The shipped levels' balance for the runner's built-in player on a fixed seed: the first level is
# won with 3 stars, the later ones are won, and without towers every level is lost. A content change
# (creeps, waves, prices, start money or lives) that breaks this fails here.
set -euo pipefail
run=$1
failed=0
# level  player  expected result  least stars
cases=(
  "0 simple win 3"
  "1 simple win 1"
  "2 simple win 1"
  "0 idle lose 0"
  "1 idle lose 0"
  "2 idle lose 0"
)
for row in "${cases[@]}"; do
  read -r level player result stars <<<"$row"
  args=(--level "$level" --mode normal --seed 1 --quiet)
  # Idle: no towers, and each wave follows the last without a call.
  [ "$player" = idle ] && args+=(--player script --callup none)
  summary=$("$run" "${args[@]}" || true)
  got_result=$(sed -n 's/.*"result": "\([a-z]*\)".*/\1/p' <<<"$summary")
  got_stars=$(sed -n 's/.*"stars": \([0-9]*\),.*/\1/p' <<<"$summary")
  if [ "$got_result" != "$result" ] || [ "${got_stars:-0}" -lt "$stars" ]; then
    echo "level $level, $player player: $got_result with ${got_stars:-?} stars; expected $result with at least $stars"
    failed=1
  fi
done
[ "$failed" = 0 ] && echo "balance: all cases hold"
exit "$failed"
