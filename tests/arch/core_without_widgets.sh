#!/usr/bin/env bash
# Fails when a library below the user interface includes a Qt Widgets header or links Qt Widgets.
# Usage: core_without_widgets.sh SOURCE_DIR QT_WIDGETS_HEADER_DIR
set -u
src=$1
widgets=$2
status=0
core_dirs=(common db devices pos/core)
for d in "$src"/backoffice/*/core; do [ -d "$d" ] && core_dirs+=("${d#"$src"/}"); done

for dir in "${core_dirs[@]}"; do
  [ -d "$src/$dir" ] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    header=$(sed -E 's/.*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/' <<<"${hit#*:}")
    base=${header##*/}
    if [[ $header == QtWidgets/* || $header == QtPrintSupport/* || $header == QtCharts/* || -e "$widgets/$base" ]]; then
      echo "$file includes the Widgets header <$header>"
      status=1
    fi
  done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]Q' "$src/$dir" --include='*.h' --include='*.cpp' 2>/dev/null | grep -v '/ui/')
  if grep -qsE 'Qt6?::(Widgets|PrintSupport|Charts)' "$src/$dir/CMakeLists.txt"; then
    echo "$dir/CMakeLists.txt links a Widgets library"
    status=1
  fi
done
[ $status -eq 0 ] && echo "core libraries are free of Qt Widgets"
exit $status
