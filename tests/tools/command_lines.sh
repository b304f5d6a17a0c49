#!/usr/bin/env bash
# Each tool as a newcomer first runs it: --help answers with its usage and status 0, an unknown
# option or a wrong argument is refused with a usage line and status 2, and neither writes a file.
#   command_lines.sh TOOL_DIR...  (the folders holding the built tools)
set -uo pipefail
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

find_tool() {
    for dir in "$@"; do [[ -f "$dir/$tool" && -x "$dir/$tool" ]] && { realpath "$dir/$tool"; return; }; done
}

# tool | arguments | status | stream (out/err) that must hold "usage: TOOL", or - for neither
cases=(
    "mapart|--help|0|out"
    "mapart|--frobnicate|2|err"
    "mapart|$work/missing|2|-"
    "mapart|a b c|2|err"
    "artgen|--help|0|out"
    "artgen|-x|2|err"
    "artgen||2|err"
    "soundgen|--help|0|out"
    "soundgen|--loud out|2|err"
    "fontbake|-h|0|out"
    "fontbake|font.ttf|2|err"
    "fontbake|--size 3 font.ttf 10 out|2|err"
    "contentcheck|--help|0|out"
    "contentcheck|--strict .|2|err"
    "vorlane-server|--help|0|out"
    "vorlane-server|--frobnicate x|2|err"
    "vorlane-server|--port 99999|2|err"
    "vorlane-server|--store nosql|2|err"
    "vorlane-server|--cert only.pem|2|err"
    "loadduel|--help|0|out"
    "loadduel|--duels|2|err"
    "bare_server|--help|0|out"
    "bare_server||2|err"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r tool arguments want stream <<<"$entry"
    exe=$(find_tool "$@")
    [[ -n "$exe" ]] || { echo "FAIL $tool: not built"; failures=$((failures + 1)); continue; }
    run="$work/run"
    rm -rf "$run" && mkdir "$run"
    # shellcheck disable=SC2086
    (cd "$run" && "$exe" $arguments >"$work/out" 2>"$work/err")
    status=$?
    problem=""
    [[ $status == "$want" ]] || problem="status $status, not $want"
    [[ $stream == - ]] || grep -q "usage: $tool" "$work/$stream" || problem="$problem; no 'usage: $tool' on std$stream"
    [[ -z "$(ls -A "$run")" ]] || problem="$problem; wrote $(ls -A "$run" | tr '\n' ' ')"
    if [[ -n "$problem" ]]; then
        echo "FAIL $tool $arguments: $problem"
        failures=$((failures + 1))
    fi
done
echo "${#cases[@]} command lines, $failures wrong"
[[ $failures == 0 ]]
