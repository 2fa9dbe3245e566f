#!/usr/bin/env bash
# The Windows executables carry their version resource and their manifest:
# read back from each .exe's resource section by the resource compiler,
# which decompiles what the PE file holds, and the manifest checked as XML.
#
#   resources_test.sh WINDRES VERSION DIR
#
# DIR holds d88cut.exe, d88info.exe and d88merge.exe; VERSION is the project's (1.4.1, say).
set -euo pipefail
windres=$1
version=$2
dir=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
numbers="${version//./, }, 0"
for program in d88cut d88info d88merge; do
  rc="$scratch/$program.rc"
  "$windres" -J coff -i "$dir/$program.exe" -O rc >"$rc"
  grep -qx " FILEVERSION $numbers" "$rc" || fail "$program.exe: no FILEVERSION $numbers"
  grep -qx " PRODUCTVERSION $numbers" "$rc" || fail "$program.exe: no PRODUCTVERSION $numbers"
  for value in "ProductName\", \"$program" "OriginalFilename\", \"$program.exe" \
    "FileVersion\", \"$version" "ProductVersion\", \"$version"; do
    grep -qF "VALUE \"$value\"" "$rc" || fail "$program.exe: no VALUE \"$value\""
  done
  grep -qE 'VALUE "FileDescription", "[a-z].{20,}"' "$rc" || fail "$program.exe: no description"
  # The manifest, resource 1 of type 24, as the strings windres writes it
  # in: quotes doubled, line ends as \n.
  sed -n '/^1 24 /,/^END/p' "$rc" | sed -n 's/^  "\(.*\)\\n"$/\1/p' | sed 's/""/"/g' \
    >"$scratch/$program.manifest"
  if ! xmllint --noout "$scratch/$program.manifest"; then
    fail "$program.exe: its manifest is missing or not XML"
    continue
  fi
  for expression in "string(//*[local-name()='assemblyIdentity']/@version)=\"$version.0\"" \
    "string(//*[local-name()='requestedExecutionLevel']/@level)=\"asInvoker\"" \
    "count(//*[local-name()='supportedOS'])=4"; do
    [ "$(xmllint --xpath "$expression" "$scratch/$program.manifest")" = true ] ||
      fail "$program.exe: its manifest fails $expression"
  done
done
[ "$failed" = 0 ] && echo "both executables carry version $version and their manifests"
exit "$failed"
