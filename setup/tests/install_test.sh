#!/bin/sh
# The suite as an administrator installs and updates it, in a scratch system:
# 1. `cmake --install` of the build into a prefix staged under DESTDIR, then the package's install step
#    (register-install) for a fresh user;
# 2. the installed vtlocr, started from another folder, turns a page into a searchable PDF;
# 3. an update package applied with Silent=1 and no display, one of whose files is a running program:
#    its copy is held back, and the next session start (the autostart entry the install put in place)
#    finishes it, leaving no staged file and no RunOnce command.
#   install_test.sh BUILD_DIR CMAKE SOURCE_DIR
set -eu
build=$1
cmake=$2
source=$3

fail() {
  echo "install_test: $*" >&2
  exit 1
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vtlinstall.XXXXXX")
helper_pid=
cleanup() {
  [ -z "$helper_pid" ] || kill "$helper_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch/home" "$scratch/tmp" "$scratch/elsewhere" "$scratch/out" "$scratch/docs" "$scratch/run"
chmod 700 "$scratch/run"
# A fresh user without a display: nothing of the real home or system is touched.
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/config" XDG_DATA_HOME="$scratch/home/data"
export VTL_SYSTEM_ROOT="$scratch/system" TMPDIR="$scratch/tmp" XDG_RUNTIME_DIR="$scratch/run"
export VTL_COMMON_DOCUMENTS="$scratch/docs" VTL_LANGID=1033
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM REGEDIT

# 1. Install, staged.
DESTDIR="$scratch/stage" "$cmake" --install "$build" --prefix /opt/vtlocr >"$scratch/install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -5 "$scratch/install.log")"
prefix="$scratch/stage/opt/vtlocr"
folder="$prefix/lib/vtlocr"
[ -L "$prefix/bin/vtlocr" ] || fail "no link bin/vtlocr"
[ "$(readlink -f "$prefix/bin/vtlocr")" = "$(readlink -f "$folder/vtlocr")" ] || fail "bin/vtlocr links elsewhere"
for file in vtlocr updater launcher regedit runonce register-install libvtlwin.so libfolioforge.so libkvsdk.so \
  libtextmill.so libglyphjp32.so libflowstitch.so libpagesift.so libocrbridge.so General.ocr General.eng \
  jpdata/recog60j.dat jpdata/glyphpost.db; do
  [ -s "$folder/$file" ] || fail "$file is not installed"
done
# The program's icon, in the hicolor theme and beside the program, where the desktop entries name it.
[ -s "$prefix/share/icons/hicolor/scalable/apps/vtlocr.svg" ] || fail "the icon is not in the hicolor theme"
[ -s "$folder/vtlocr.svg" ] || fail "the icon is not in the program folder"
for file in "$build"/bin/*_bench "$build"/bin/*_screenshot; do
  [ ! -e "$file" ] || [ ! -e "$folder/$(basename "$file")" ] || fail "$(basename "$file") was installed"
done
# Staging registers nothing: the package's install step does, for the user who runs it.
[ ! -e "$VTL_SYSTEM_ROOT" ] || fail "staging touched the registry store"
"$folder/register-install" "$folder" 100 || fail "register-install failed"
for dir in "$VTL_SYSTEM_ROOT/Windows" "$XDG_CONFIG_HOME/autostart" "$XDG_DATA_HOME/applications"; do
  [ -d "$dir" ] || fail "the install did not make $dir"
done
grep -qxF "Icon=$folder/vtlocr.svg" "$XDG_CONFIG_HOME/autostart/vtlocr-runonce.desktop" ||
  fail "the autostart entry does not show the program's icon"

# 2. The installed program, from another folder, with nothing of the build tree on its way: every
# library it loads lies in the program folder.
cd "$scratch/elsewhere"
for file in "$folder"/*.so "$folder"/vtlocr; do
  if readelf -d "$file" 2>/dev/null | grep -E 'R(UN)?PATH' | grep -q "$build"; then
    fail "$file looks for libraries in the build tree"
  fi
done
cp "$source/samples/page/sample-page.tif" page.tif
status=0
"$prefix/bin/vtlocr" -ipage.tif "-o$scratch/out/page.pdf" -fpdf 2>"$scratch/vtlocr.err" || status=$?
[ "$status" -eq 0 ] || fail "the installed vtlocr ended with status $status: $(cat "$scratch/vtlocr.err")"
qpdf --check "$scratch/out/page.pdf" >/dev/null || fail "the PDF does not pass qpdf --check"
words=$(pdftotext "$scratch/out/page.pdf" - | tr -s ' \n' ' ')
case $words in
  *[A-Za-z][A-Za-z][A-Za-z]*) ;;
  *) fail "the PDF has no text layer: '$words'" ;;
esac

# 3. An update package: the updater with the library it loads, a new version of a program of the
# install that is running, and a settings file in the Windows folder of the fresh system.
package="$scratch/package"
mkdir -p "$package"
cp "$folder/updater" "$folder/libvtlwin.so" "$package/"
cp /bin/sleep "$folder/vtlhelper"
"$folder/vtlhelper" 300 &
helper_pid=$!
printf '#!/bin/sh\necho helper 1.1\n' >"$package/vtlhelper"
chmod 755 "$package/vtlhelper"
cat >"$package/PatchNT.ini" <<'EOF'
[Main]
Silent=1
UpdateVersion=101
TotalAction=3
1=CopyFile
2=Registry
3=Ini
[CopyFile]
MaxFileNumber=1
1=<SourceDir>\vtlhelper,<ScannerDir>\vtlhelper
[Registry]
MaxRegistryNumber=1
1=HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\{7B29E4D1-5C08-4A6F-93E2-1D7F60C8A35B},Version,#101
[Ini]
MaxIniNumber=1
1=<WindowsDir>\vtlocr.ini,Setup,Folder,<ScannerDir>
[DelFile]
MaxFileNumber=1
1=vtlhelper
EOF
# Wait until the helper runs from its file (a copy over it is then refused).
tries=0
while (: >>"$folder/vtlhelper") 2>/dev/null; do
  tries=$((tries + 1))
  [ $tries -lt 500 ] || fail "the helper did not start"
  sleep 0.01
done
status=0
"$package/updater" 2>"$scratch/updater.err" || status=$?
[ "$status" -eq 0 ] || fail "the updater ended with status $status: $(cat "$scratch/updater.err")"
grep -q "the update was applied" "$scratch/updater.err" || fail "no outcome on stderr: $(cat "$scratch/updater.err")"
[ ! -e "$package/PatchNT.ini" ] && [ ! -e "$package/vtlhelper" ] || fail "the package was not cleaned up"
tr -d '\r' <"$VTL_SYSTEM_ROOT/Windows/vtlocr.ini" | grep -qxF "Folder=$folder" || fail "the Windows folder's ini was not written"
"$folder/regedit" /a "$scratch/version.reg" \
  'HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\{7B29E4D1-5C08-4A6F-93E2-1D7F60C8A35B}'
grep -q '"Version"=dword:00000065' "$scratch/version.reg" || fail "the version was not set"
# The running program's file is held back until the next session start.
cmp -s /bin/sleep "$folder/vtlhelper" || fail "the running program's file changed under it"
[ -e "$folder/vtlhelper.bak" ] || fail "the new file was not staged"
"$folder/regedit" /a "$scratch/runonce.reg" 'HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\RunOnce'
grep -q '"CopyFile1"=' "$scratch/runonce.reg" || fail "no RunOnce command for the held-back copy"

# The next session start: the command of the autostart entry, as a desktop session runs it.
entry="$XDG_CONFIG_HOME/autostart/vtlocr-runonce.desktop"
[ -f "$entry" ] || fail "no autostart entry"
command=$(sed -n 's/^Exec=//p' "$entry")
sh -c "$command" || fail "the session start's command failed: $command"
[ "$("$folder/vtlhelper")" = "helper 1.1" ] || fail "the held-back copy was not finished"
[ ! -e "$folder/vtlhelper.bak" ] || fail "the staged file stayed"
"$folder/regedit" /a "$scratch/runonce.reg" 'HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\RunOnce' ||
  true
! grep -q 'CopyFile' "$scratch/runonce.reg" || fail "RunOnce commands stayed: $(cat "$scratch/runonce.reg")"
echo "install_test: passed"
