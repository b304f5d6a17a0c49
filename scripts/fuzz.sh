#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a while, a few at a time.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     (default: 600 seconds, every target)
# FUZZ_JOBS (default 4) targets run at once; FUZZ_MAX_LEN (default 8192) caps an input's size.
# Each target's new inputs go to a scratch folder, so the committed corpus stays small; what a run
# found (crash-*, timeout-*, oom-*) and its log are left in build-fuzz/runs/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-600}
shift || true
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
    mapfile -t TARGETS < <(ls fuzz/fuzz_*.cpp | sed 's|^fuzz/fuzz_\(.*\)\.cpp$|\1|')
fi
JOBS=${JOBS:-4}
FUZZ_JOBS=${FUZZ_JOBS:-4}
MAX_LEN=${FUZZ_MAX_LEN:-8192}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DVORLANE_FUZZ=ON -DVORLANE_TESTS=OFF -DVORLANE_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$JOBS" --target "${TARGETS[@]/#/fuzz_}"

run() {
    local name=$1 dir=build-fuzz/runs/$1
    rm -rf "$dir" && mkdir -p "$dir/scratch"
    local start=$(date +%s) status=0
    (cd "$dir" && "../../fuzz/fuzz_$name" -max_total_time="$SECONDS_EACH" -max_len="$MAX_LEN" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 scratch "../../../fuzz/corpus/$name" >log.txt 2>&1) || status=$?
    echo "fuzz_$name: exit $status after $(($(date +%s) - start)) s, $(grep -c '^#' "$dir/log.txt" || true) status lines; log in $dir/log.txt"
}

for name in "${TARGETS[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$FUZZ_JOBS" ]; do wait -n; done
    run "$name" &
done
wait
