#!/usr/bin/env bash
# The layer check reports exactly the includes that reach up in its fixture tree, and fails.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
expected=(
  "engine/base/UsesGame.cpp:1"
  "engine/scene/UsesFramework.h:4"
  "engine/render/ClimbsOut.h:3"
  "sx/UsesGame.h:4"
)
out=$("$here/../../scripts/check-layers.sh" "$here/../data/layers")
rc=$?
echo "$out"
got=$(echo "$out" | grep -oE '^[^:]+:[0-9]+' | sort)
want=$(printf '%s\n' "${expected[@]}" | sort)
if [[ $rc -ne 1 ]]; then echo "FAIL: exit status $rc, expected 1"; exit 1; fi
if [[ "$got" != "$want" ]]; then
  echo "FAIL: reported"; echo "$got"; echo "expected"; echo "$want"; exit 1
fi
echo "ok"
