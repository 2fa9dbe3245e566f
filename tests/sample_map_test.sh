#!/usr/bin/env bash
# The map of the sample disk that the README and doc/d88info.md show
# (doc/sample-2dd.svg) is the one d88info draws today; it fails, with how
# to renew it, when not.
#
#   sample_map_test.sh MAKE_SAMPLE_DISK D88INFO COMMITTED_SVG
set -euo pipefail
make_sample=$1
d88info=$2
committed=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
"$make_sample" sample-2dd.d88 >/dev/null
"$d88info" --svg sample-2dd.d88 >sample-2dd.svg
if ! cmp -s sample-2dd.svg "$committed"; then
  diff -u "$committed" sample-2dd.svg | head -n 40 >&2 || true
  echo "FAIL: doc/sample-2dd.svg is not what d88info draws now; renew it with" >&2
  echo "  scripts/try-sample && cp sample-run/sample-2dd.svg doc/" >&2
  exit 1
fi
