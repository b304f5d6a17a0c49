#!/usr/bin/env bash
# Fails when a layer includes a layer above it: the engine knows nothing of the framework or the
# game, and the framework nothing of the game. Usage: check-layers.sh [SOURCE_ROOT]
set -uo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2

# layer folder : the top folders it may not include from
rules=(
  "engine:sx Vorlane services app server tools"
  "sx:Vorlane services app server tools"
  "protocol:engine sx Vorlane services app server tools"
  "Vorlane:server"
)

status=0
for rule in "${rules[@]}"; do
  layer=${rule%%:*}
  [[ -d $layer ]] || continue
  above=${rule#*:}
  pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<](\.\./)*(${above// /|})/"
  while IFS= read -r hit; do
    echo "$hit  <- $layer/ may not include ${above// //, }/"
    status=1
  done < <(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' --include='*.inl' \
    "$pattern" "$layer")
done
[[ $status -eq 0 ]] && echo "layers: no include reaches up"
exit $status
