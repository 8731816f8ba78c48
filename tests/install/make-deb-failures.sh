#!/usr/bin/env bash
# make-deb.sh on machines unlike the build machine, each case with stand-ins for the tools it
# calls, placed first on PATH:
#   long-listing: the binaries' text as long as a framework update could make it (a pipeline
#     that reads the listing and stops early would kill the lister with SIGPIPE under pipefail,
#     and the script with it);
#   failing-step: a step that fails must stop the script with a message, not in silence.
# Usage: make-deb-failures.sh BUILD_DIR WORK_DIR
set -uo pipefail
build=$1
work=$2
make_deb="$(cd "$(dirname "$0")/../.." && pwd)/scripts/make-deb.sh"
rm -rf "$work"
mkdir -p "$work"
failures=0

stand_in() { # stand_in CASE TOOL BODY
  mkdir -p "$work/$1/bin"
  printf '#!/usr/bin/env bash\n%s\n' "$3" > "$work/$1/bin/$2"
  chmod +x "$work/$1/bin/$2"
}

run_case() { # run_case CASE: runs make-deb.sh with the case's stand-ins, output in CASE/log
  PATH="$work/$1/bin:$PATH" SORVANTA_DEB_COMPRESSION=gzip bash "$make_deb" "$build" "$work/$1/out" \
    > "$work/$1/log" 2>&1
}

fail() {
  echo "FAIL [$1]: $2" >&2
  sed 's/^/    /' "$work/$1/log" >&2
  failures=$((failures + 1))
}

# The binaries' own strings, then 4000 more lines (about 400 KB), each followed by the name of
# a library the binaries link (which the packaging must pass over).
real_strings=$(command -v strings)
stand_in long-listing strings "
$real_strings \"\$@\" || exit \$?
for i in \$(seq 4000); do
  printf 'a line of text of a binary, number %04d, long enough to fill a pipe\\nlibc.so.6\\n' \$i
done"
run_case long-listing
status=$?
if [ $status -ne 0 ]; then
  fail long-listing "make-deb.sh exited with status $status"
elif ! ls "$work"/long-listing/out/sorvanta_*.deb >/dev/null 2>&1; then
  fail long-listing "no package written"
fi

stand_in failing-step dpkg-shlibdeps 'echo "dpkg-shlibdeps: error: stand-in failure" >&2; exit 2'
if run_case failing-step; then
  fail failing-step "make-deb.sh succeeded although dpkg-shlibdeps failed"
elif ! grep -q '^make-deb: ' "$work/failing-step/log"; then
  fail failing-step "make-deb.sh stopped without saying why"
fi

echo "make-deb cases: $((2 - failures)) of 2 as expected"
[ $failures -eq 0 ]
