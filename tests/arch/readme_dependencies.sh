#!/usr/bin/env bash
# Every package scripts/setup installs is in the README's dependency table, and the table names no
# package that scripts/setup leaves out.
set -euo pipefail
root=$1
installed=$(sed -n '/^packages=(/,/^)/p' "$root/scripts/setup" | sed '1d;$d' | tr -s ' \n' '\n' | sed '/^$/d' | sort -u)
listed=$(sed -n '/^## Dependencies/,/^## /p' "$root/README.md" | grep '^| `' | cut -d'|' -f2 |
  grep -o '`[^`]*`' | tr -d '`' | sort -u)
status=0
for p in $installed; do
  grep -qx -- "$p" <<< "$listed" || { echo "scripts/setup installs $p, which the README's table does not list"; status=1; }
done
for p in $listed; do
  grep -qx -- "$p" <<< "$installed" || { echo "the README's table lists $p, which scripts/setup does not install"; status=1; }
done
exit $status
