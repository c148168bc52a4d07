#!/usr/bin/env bash
# Fails when an include in the back office points up or sideways: the ground floor (base, and printing, the
# printouts through templates) includes no module and not the shell; a module includes the ground floor and
# itself only (other modules reach it as callables the shell hands in). Usage: backoffice_layers.sh SOURCE_DIR
set -u
src=$1/backoffice
status=0
# Whether `layer` may include or link `target`.
allowed() {
  local layer=$1 target=$2
  [[ $target == "$layer" ]] && return 0
  [[ $layer == base || $layer == printing ]] && return 1
  [[ $target == base || $target == printing ]]
}
for dir in "$src"/*/; do
  layer=$(basename "$dir")
  [[ $layer == shell || $layer == app ]] && continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    target=$(sed -E 's|.*#[[:space:]]*include[[:space:]]*"backoffice/([^/"]+)/.*|\1|' <<<"${hit#*:}")
    allowed "$layer" "$target" && continue
    echo "${file#"$1"/} includes backoffice/$target/: $layer may include only itself and the ground floor (base, printing)"
    status=1
  done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"backoffice/' "$dir" --include='*.h' --include='*.cpp')
  # the link targets show the same arrows
  for lists in "$dir"/*/CMakeLists.txt "$dir"/CMakeLists.txt; do
    [ -f "$lists" ] || continue
    for target in $(grep -oE 'velmora_[a-z]+_(core|ui)' "$lists" | sort -u); do
      other=$(sed -E 's/velmora_([a-z]+)_(core|ui)/\1/' <<<"$target")
      if ! allowed "$layer" "$other"; then
        echo "${lists#"$1"/} links $target: $layer may link only itself and the ground floor (base, printing)"
        status=1
      fi
    done
  done
done
[ $status -eq 0 ] && echo "back-office includes point down only"
exit $status
