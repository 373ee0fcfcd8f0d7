#!/bin/sh
# register-install with program folders inside and outside the installed layout: everything it makes and
# registers lies under the install prefix it is given (or that the layout <prefix>/lib/<folder> shows) or
# under the user's data folders, never beside or above another tree; bad arguments make nothing.
#   register_install_test.sh SOURCE_DIR
set -eu
script=$1/setup/install/register-install

fail() {
  echo "register_install_test: $*" >&2
  exit 1
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vtlregister.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/config" XDG_DATA_HOME="$scratch/home/data"
export VTL_SYSTEM_ROOT="$scratch/system"
# A regedit that keeps the file it is given to import.
mkdir -p "$scratch/tools"
cat > "$scratch/tools/regedit" <<'SH'
#!/bin/sh
[ "$1" = /s ] && cp "$2" "$REGISTERED"
SH
chmod +x "$scratch/tools/regedit"
export REGEDIT="$scratch/tools/regedit" REGISTERED="$scratch/registered.reg"

# The value of a string in the last file imported, unquoted.
registered() {
  sed -n "s/^\"$1\"=\"\\(.*\\)\"\r\$/\\1/p" "$REGISTERED" | sed 's/\\\\/\\/g'
}

# register FOLDER [PREFIX]: registers FOLDER (made first) and checks what it made and registered.
#   expect_common: the Common Files folder it must register and make.
register() {
  rm -f "$REGISTERED"
  mkdir -p "$1"
  "$script" "$1" 102 ${2:+"$2"} || fail "register-install $* failed"
  [ "$(registered InstallLocation)" = "$1" ] || fail "$1: InstallLocation is $(registered InstallLocation)"
  [ "$(registered CommonFilesDir)" = "$expect_common" ] ||
    fail "$1: CommonFilesDir is $(registered CommonFilesDir), not $expect_common"
  [ -d "$expect_common" ] || fail "$1: $expect_common was not made"
}

# The icon line of the autostart entry, as a desktop reads it (\\ is one backslash).
entry_icon() {
  sed -n 's/^Icon=//p' "$XDG_CONFIG_HOME/autostart/vtlocr-runonce.desktop" | sed 's/\\\\/\\/g'
}

# The installed layout <prefix>/lib/vtlocr: Common Files is <prefix>/share, as documented. The autostart
# entry shows the program's icon from the program folder.
expect_common="$scratch/usr/share"
register "$scratch/usr/lib/vtlocr"
[ "$(entry_icon)" = "$scratch/usr/lib/vtlocr/vtlocr.svg" ] || fail "the entry's icon is $(entry_icon)"
expect_common="$scratch/back\\slash/share"
register "$scratch/back\\slash/lib/vtlocr"
[ "$(entry_icon)" = "$scratch/back\\slash/lib/vtlocr/vtlocr.svg" ] || fail "the entry's icon is $(entry_icon)"

# A program folder outside that layout (a build tree's bin/): nothing above the tree; Common Files lies
# in the user's system root.
expect_common="$VTL_SYSTEM_ROOT/Common Files"
register "$scratch/work/build/bin"
[ ! -e "$scratch/work/share" ] || fail "a share folder was made two levels above the program folder"
[ "$(ls "$scratch/work")" = build ] || fail "register-install made $(ls "$scratch/work") beside the tree"

# The same with the prefix given: Common Files is <prefix>/share, the program folder at any depth below.
expect_common="$scratch/opt/suite/share"
register "$scratch/opt/suite/vtlocr" "$scratch/opt/suite"
[ ! -e "$scratch/opt/share" ] || fail "a share folder was made above the prefix"

# Refused, with nothing made: a program folder that does not exist, or that lies outside the prefix.
for args in "$scratch/missing/bin 102" "$scratch/work/build/bin 102 $scratch/opt/other"; do
  rm -f "$REGISTERED"
  # shellcheck disable=SC2086 # the arguments hold no blanks
  if "$script" $args 2>"$scratch/err"; then fail "register-install $args succeeded"; fi
  grep -q '^register-install: ' "$scratch/err" || fail "register-install $args said nothing: $(cat "$scratch/err")"
  [ ! -e "$REGISTERED" ] || fail "register-install $args registered something"
done
[ ! -e "$scratch/missing" ] || fail "register-install made the missing program folder's parent"
[ ! -e "$scratch/opt/other" ] || fail "register-install made the prefix it refused"
echo "register_install_test: passed"
