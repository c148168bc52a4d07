#!/usr/bin/env bash
# Makes the packages with CPack from this build, unpacks them with dpkg into a root of their own and
# checks what a restaurant would get. Usage: installed_packages.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Without dpkg-shlibdeps, which takes a minute here: scripts/package makes the dependency lists.
cpack -G DEB -D CPACK_DEBIAN_PACKAGE_SHLIBDEPS=OFF -B "$work/out" --config "$build/CPackConfig.cmake" > "$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    exit 1
}
root=$work/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info" "$root/var/log"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-not-root --force-depends --unpack "$work"/out/*.deb > /dev/null

# Every file, in its package, and nothing else.
expected=$(
    cat <<LIST
velmora-ecr-server /etc/velmora/ecr-server.ini
velmora-ecr-server /lib/systemd/system/velmora-ecr-server.service
velmora-ecr-server /usr/bin/velmora-ecr-server
velmora-ecr-server /usr/share/man/man1/velmora-ecr-server.1.gz
velmora-orvane /etc/velmora/orvane.ini
velmora-orvane /usr/bin/orvane
velmora-orvane /usr/share/applications/velmora-orvane.desktop
velmora-orvane /usr/share/icons/hicolor/scalable/apps/velmora-orvane.svg
velmora-orvane /usr/share/man/man1/orvane.1.gz
velmora-server /lib/systemd/system/velmora-backup.service
velmora-server /lib/systemd/system/velmora-backup.timer
velmora-server /usr/libexec/velmora/nightly-backup
velmora-server /usr/libexec/velmora/upgrade-database
velmora-tillo /etc/velmora/tillo.ini
velmora-tillo /usr/bin/tillo
velmora-tillo /usr/share/applications/velmora-tillo.desktop
velmora-tillo /usr/share/icons/hicolor/scalable/apps/velmora-tillo.svg
velmora-tillo /usr/share/man/man1/tillo.1.gz
velmora-tillo /usr/share/xsessions/velmora-tillo-session.desktop
velmora-tools /usr/bin/velmora-db
velmora-tools /usr/bin/velmora-devsim
velmora-tools /usr/bin/velmora-print-sample
velmora-tools /usr/share/man/man1/velmora-db.1.gz
velmora-tools /usr/share/man/man1/velmora-devsim.1.gz
velmora-tools /usr/share/man/man1/velmora-print-sample.1.gz
LIST
    for p in velmora-ecr-server velmora-orvane velmora-server velmora-tillo velmora-tools; do
        echo "$p /usr/share/doc/$p/changelog.Debian.gz"
        echo "$p /usr/share/doc/$p/copyright"
    done
)
actual=$(
    for list in "$root"/var/lib/dpkg/info/*.list; do
        p=$(basename "$list" .list)
        while read -r f; do
            # A conffile waits as NAME.dpkg-new until the package is configured.
            if [ -f "$root$f" ] || [ -f "$root$f.dpkg-new" ]; then
                [[ $f == /usr/share/velmora/* ]] || echo "$p $f"
            fi
        done < "$list"
    done
)
diff <(sort <<< "$expected") <(sort <<< "$actual") || fail "the packages' files differ from the list above"
for dir in schema demo; do
    [ -n "$(ls "$root/usr/share/velmora/$dir"/*.sql 2> /dev/null)" ] || fail "no scripts in /usr/share/velmora/$dir"
done
[ -f "$root/usr/share/velmora/reports/dostrazp.prt" ] || fail "no print templates in /usr/share/velmora/reports"
[ -d "$root/var/lib/velmora" ] || fail "no /var/lib/velmora"

# The settings are conffiles, and every file in /etc is one.
conffiles=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Conffiles}\n' | awk 'NF {print $1}' | sort)
in_etc=$(cd "$root" && find etc -type f | sed 's|^|/|; s|\.dpkg-new$||' | sort)
[ "$conffiles" = "$in_etc" ] || fail "conffiles [$conffiles] are not the files in /etc [$in_etc]"

# Desktop entries as freedesktop expects them, in the office category.
for entry in "$root"/usr/share/applications/*.desktop "$root"/usr/share/xsessions/*.desktop; do
    desktop-file-validate "$entry" || fail "$(basename "$entry") does not validate"
done
for app in tillo orvane; do
    grep -qx 'Categories=Office;Finance;' "$root/usr/share/applications/velmora-$app.desktop" ||
        fail "velmora-$app.desktop is not in Office;Finance;"
done

# The units against the machine's own systemd units (copied in, so that the targets they name exist).
cp -rn /lib/systemd/system/. "$root/lib/systemd/system/"
units=(velmora-ecr-server.service velmora-backup.service velmora-backup.timer)
if ! out=$(cd "$root" && systemd-analyze verify --man=no --root="$root" "${units[@]/#/lib/systemd/system/}" 2>&1) ||
    [ -n "$out" ]; then
    fail "systemd-analyze verify: $out"
fi

# The programs installed answer --version and --help without a display.
export PATH="$root/usr/bin:$PATH"
for program in tillo orvane velmora-db velmora-devsim velmora-print-sample velmora-ecr-server; do
    first=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/$program" --version | head -n 1) ||
        fail "$program --version failed"
    [ "$first" = "$program (Velmora) $version" ] || fail "$program --version says '$first'"
    env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/$program" --help > "$work/help" || fail "$program --help failed"
    grep -q -- --version "$work/help" || fail "$program --help does not name --version"
done

# Started without --ini, the installed programs copy the machine's settings from the packages' folder.
for program in tillo orvane; do
    grep -qa '/etc/velmora' "$root/usr/bin/$program" || fail "$program does not look for its settings in /etc/velmora"
done

# The server's scripts on a real database of this machine's embedded engine.
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR"
db=$work/data/orvane.gdb
mkdir -p "$work/data"
VELMORA_ADMIN_PASSWORD=admin1 VELMORA_MANAGER_PASSWORD=manager1 velmora-db --vat 20 create "$db" < /dev/null > /dev/null ||
    fail "velmora-db create with the passwords in the environment"
export VELMORA_DB_INI=/dev/null

# The nightly backup keeps the newest 14; one that fails leaves every backup there.
backups=$work/backups
mkdir -p "$backups"
for day in 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15; do
    touch "$backups/orvane-202601${day}-033000.fbk" "$backups/orvane-202601${day}-033000.fbk.sha256"
done
cases=(
    # database              status  backups left  the oldest kept
    "$work/data/missing.gdb  fail    15            orvane-20260101-033000.fbk"
    "$db                     ok      14            orvane-20260103-033000.fbk"
)
for c in "${cases[@]}"; do
    read -r database want left oldest <<< "$c"
    got=ok
    VELMORA_DATABASE=$database VELMORA_BACKUPS=$backups "$root/usr/libexec/velmora/nightly-backup" \
        > "$work/backup.log" 2>&1 || got=fail
    [ "$got" = "$want" ] || fail "nightly backup of $database: $got, expected $want: $(cat "$work/backup.log")"
    n=$(find "$backups" -name 'orvane-*.fbk' | wc -l)
    [ "$n" = "$left" ] || fail "nightly backup of $database left $n backups, expected $left"
    first=$(find "$backups" -name 'orvane-*.fbk' -printf '%f\n' | sort | head -n 1)
    [ "$first" = "$oldest" ] || fail "nightly backup of $database: the oldest kept is $first, expected $oldest"
done
newest=$(find "$backups" -name 'orvane-*.fbk' -printf '%f\n' | sort | tail -n 1)
(cd "$backups" && sha256sum -c --quiet "$newest.sha256") || fail "the new backup does not match its checksum"

# An upgrade works on a copy: the database takes the upgraded copy's place only when it is whole.
sql() { printf '%s\n' "$1" | isql-fb -q -user SYSDBA "$db" > /dev/null; }
upgrade() { VELMORA_BACKUPS=$backups "$root/usr/libexec/velmora/upgrade-database" "$db" > "$work/upgrade.log" 2>&1; }
upgrade || fail "upgrade of a database that is up to date: $(cat "$work/upgrade.log")"
# A script recorded as not applied whose objects are there fails; the database stays as it was.
sql "delete from TBL_SCHEMA_LOG where FLD_FILE like '010_%'; commit;"
before=$(velmora-db status "$db" || true)
if upgrade; then fail "an upgrade whose script fails succeeded"; fi
grep -q "NOT upgraded" "$work/upgrade.log" || fail "a failed upgrade does not say so: $(cat "$work/upgrade.log")"
[ "$(velmora-db status "$db" || true)" = "$before" ] || fail "a failed upgrade changed the database"
[ -z "$(find "$work/data" -name '*.upgrade-*')" ] || fail "a failed upgrade left its copy"
# The same script with its column gone applies, and the upgraded copy takes the database's name.
sql "alter table TBL_SETUP drop FLD_VAT; commit;"
upgrade || fail "upgrade with a script pending: $(cat "$work/upgrade.log")"
velmora-db status "$db" > /dev/null || fail "the upgraded database still has scripts pending"
[ -n "$(find "$work/data" -name 'orvane.gdb.before-upgrade-*')" ] || fail "the database before the upgrade was not kept"
[ -n "$(find "$backups" -name 'orvane-before-upgrade-*.fbk')" ] || fail "no backup before the upgrade"

[ "$failures" -eq 0 ] || exit 1
echo "packages installed and checked: $(ls "$work"/out/*.deb | wc -l) .deb files"
