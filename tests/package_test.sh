#!/usr/bin/env bash
# Builds the packages of a build directory and uses what they hold as a user
# would: the installed tools cut and list the sample disk, the manual pages
# render, and lintian finds nothing to warn of in the .deb.
#
#   package_test.sh deb BUILD_DIR MAKE_SAMPLE_DISK     Debian package and tarball
#   package_test.sh zip BUILD_DIR MAKE_SAMPLE_DISK     Windows zip, run under Wine
#
# With D88CUT_WEB_PAGE set to the page the build was given, the packages
# must carry it as it is.
set -euo pipefail
kind=$1
build=$(cd "$2" && pwd)
make_sample=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The README and the documents it links to, as they lie beside it.
documents=(README.md doc/d88cut.md doc/d88info.md doc/d88merge.md doc/web-page.md doc/building.md
  doc/layout.md doc/sample-2dd.svg doc/web-page.png)

# Checks that every link between the documents installed in DIR finds its
# target there: the README's into doc/, and the documents' to each other
# (not those to the sources' own notes, such as ../bench/README.md).
check_document_links() {
  local dir=$1 document target
  for document in "$dir"/README.md "$dir"/doc/*.md; do
    for target in $(grep -o '](\([^)#]*\)' "$document" | sed 's/^](//' | grep -v '://' |
      if [ "$document" = "$dir/README.md" ]; then grep '^doc/'; else grep -v '/'; fi); do
      [ -e "$(dirname "$document")/$target" ] || fail "${document#"$dir"/} links to $target, which is not beside it"
    done
  done
}

# Runs the tool given on the sample disk in a fresh directory and checks the
# six lines and the six files' sizes.
cut_sample() {
  local name=$1
  shift
  mkdir "$name"
  "$make_sample" "$name.d88" >/dev/null
  (cd "$name" && "$@" "../$name.d88" >../$name.out 2>../$name.err) || fail "$name: the tool failed"
  [ ! -s "$name.err" ] || fail "$name: standard error: $(cat "$name.err")"
  printf 'cutting ... %s\n' PROG DATA MUS00 MUS01 MUS02 MUS03 >expected.out
  tr -d '\r' <"$name.out" | cmp -s - expected.out || fail "$name: standard output: $(cat "$name.out")"
  for entry in PROG:4080 DATA:1471 MUS00:1024 MUS01:1024 MUS02:2048 MUS03:2048; do
    local file=${entry%%:*} size=${entry##*:}
    [ "$(wc -c <"$name/$file")" -eq "$size" ] || fail "$name: $file is not $size bytes"
  done
}

# Merges the sample disk with a copy of itself with the tool given (the
# last argument is the sample), which gives the sample back byte for byte.
merge_sample() {
  local sample=${*: -1}
  cp "$sample" copy.d88
  "${@:1:$#-1}" -o merged.d88 "$sample" copy.d88 >merge.out 2>merge.err ||
    fail "d88merge failed: $(cat merge.err)"
  cmp -s merged.d88 "$sample" || fail "the sample merged with itself is not the sample"
  tr -d '\r' <merge.out | grep -q '^  PROG: whole in both dumps, whole in the merge$' ||
    fail "d88merge's report: $(cat merge.out)"
}

case "$kind" in
deb)
  cpack --config "$build/CPackConfig.cmake" -G "DEB;TGZ" -B "$scratch/packages" >/dev/null 2>&1 ||
    fail "cpack failed"
  deb=$(ls packages/*.deb)
  tgz=$(ls packages/*.tar.gz)
  # One field asked for, not a grep -q on the whole control: under pipefail,
  # grep quitting at its match would let dpkg-deb die of SIGPIPE and fail a
  # good package now and then.
  [ "$(dpkg-deb --field "$deb" Package)" = d88cut ] || fail "the package is not named d88cut"
  dpkg -x "$deb" root
  for path in usr/bin/d88cut usr/bin/d88info usr/bin/d88merge usr/share/man/man1/d88cut.1.gz \
    usr/share/man/man1/d88info.1.gz usr/share/man/man1/d88merge.1.gz \
    usr/share/doc/d88cut/copyright usr/share/doc/d88cut/changelog.gz \
    usr/share/locale/ja/LC_MESSAGES/d88cut.mo "${documents[@]/#/usr/share/doc/d88cut/}"; do
    [ -f "root/$path" ] || fail "the package lacks /$path"
  done
  check_document_links root/usr/share/doc/d88cut
  # The installed d88info speaks Japanese under a Japanese locale.
  "$make_sample" ja.d88 >/dev/null
  LANG=ja_JP.UTF-8 LC_ALL= LANGUAGE= root/usr/bin/d88info ja.d88 >ja.out 2>&1 ||
    fail "d88info in Japanese: $(cat ja.out)"
  grep -q 'ファイルすべてを切り出します' ja.out || fail "d88info does not speak Japanese: $(cat ja.out)"
  tar tzf "$tgz" >tgz.list
  for path in bin/d88cut bin/d88info bin/d88merge share/man/man1/d88cut.1.gz \
    share/man/man1/d88info.1.gz share/man/man1/d88merge.1.gz share/doc/d88cut/copyright \
    share/locale/ja/LC_MESSAGES/d88cut.mo "${documents[@]/#/share/doc/d88cut/}"; do
    grep -q "/$path\$" tgz.list || fail "the tarball lacks $path"
  done
  if [ -n "${D88CUT_WEB_PAGE:-}" ]; then
    cmp -s root/usr/share/d88cut/d88cut.html "$D88CUT_WEB_PAGE" || fail "the package lacks the page"
    grep -q '/share/d88cut/d88cut.html$' tgz.list || fail "the tarball lacks the page"
  fi
  # What a distribution would ask of the package: no error, no warning.
  if command -v lintian >/dev/null; then
    lintian --tag-display-limit 0 "$deb" >lintian.out 2>&1 || true
    ! grep -E '^[EW]: ' lintian.out || fail "lintian: $(grep -E '^[EW]: ' lintian.out)"
  else
    fail "lintian is missing: run scripts/install-deps"
  fi
  # The executable the packages ship needs no C++ runtime.
  ! readelf -d root/usr/bin/d88cut | grep -E 'NEEDED.*(libstdc\+\+|libgcc_s)' ||
    fail "the packaged d88cut needs a C++ runtime library"

  cut_sample installed "$scratch/root/usr/bin/d88cut"
  mkdir built && (cd built && "$build/d88cut" ../installed.d88 >/dev/null)
  for file in PROG DATA MUS00 MUS01 MUS02 MUS03; do
    cmp -s "installed/$file" "built/$file" || fail "the installed tool's $file differs from the build's"
  done

  "$scratch/root/usr/bin/d88info" --json installed.d88 >info.json || fail "the installed d88info failed"
  grep -q '"outcome": "cut"' info.json || fail "the installed d88info sees nothing to cut"
  merge_sample "$scratch/root/usr/bin/d88merge" installed.d88

  for page in d88cut:DIAGNOSTICS d88info:OUTPUT d88merge:OUTPUT; do
    MANWIDTH=80 LC_ALL=C.UTF-8 man -l "root/usr/share/man/man1/${page%%:*}.1.gz" >manual.txt 2>manual.err
    [ ! -s manual.err ] || fail "man -l warns: $(cat manual.err)"
    for section in NAME SYNOPSIS DESCRIPTION "${page##*:}" 'EXIT STATUS' EXAMPLES 'SEE ALSO'; do
      grep -q "^$section\$" manual.txt || fail "${page%%:*}(1) has no $section section"
    done
  done
  ;;
zip)
  cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$scratch/packages" >/dev/null 2>&1 ||
    fail "cpack failed"
  zip=$(ls "$scratch"/packages/*.zip)
  mkdir unpacked && (cd unpacked && cmake -E tar xf "$zip")
  for file in bin/d88cut.exe bin/d88info.exe bin/d88merge.exe d88cut.txt d88info.txt d88merge.txt \
    LICENSE share/locale/ja/LC_MESSAGES/d88cut.mo "${documents[@]}"; do
    ls unpacked/*/"$file" >/dev/null 2>&1 || fail "the zip lacks $file"
  done
  check_document_links "$(ls -d unpacked/*/)"
  if [ -n "${D88CUT_WEB_PAGE:-}" ]; then
    cmp -s unpacked/*/d88cut.html "$D88CUT_WEB_PAGE" || fail "the zip lacks the page"
  fi
  grep -q '^EXIT STATUS' unpacked/*/d88cut.txt || fail "the text manual has no EXIT STATUS"
  cut_sample unpacked-exe "${D88CUT_LAUNCHER:-wine}" "$(ls "$scratch"/unpacked/*/bin/d88cut.exe)"
  "${D88CUT_LAUNCHER:-wine}" "$(ls "$scratch"/unpacked/*/bin/d88info.exe)" --json unpacked-exe.d88 \
    >info.json || fail "the unpacked d88info.exe failed"
  grep -q '"outcome": "cut"' info.json || fail "the unpacked d88info.exe sees nothing to cut"
  merge_sample "${D88CUT_LAUNCHER:-wine}" "$(ls "$scratch"/unpacked/*/bin/d88merge.exe)" \
    unpacked-exe.d88
  ;;
*)
  fail "unknown package kind $kind"
  ;;
esac
echo "package test ($kind) passed"
