#!/usr/bin/env bash
# Fails when the build uses a file that no package on scripts/packages.txt
# brings, itself or through what it depends on.
#
# It configures a scratch build with CMake's trace on, collects every file
# the configure read (package configs, find modules) and every path it found
# (libraries, headers, programs, pkg-config files), asks dpkg which package
# owns each, and checks that package against the hard-dependency closure of
# the list. A package that a machine happens to have installed by hand, but
# that the list does not bring, is reported here instead of on a fresh
# machine.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

cmake -S "$ROOT" -B "$WORK/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  --trace-format=json-v1 --trace-redirect="$WORK/trace.json" "$@" >"$WORK/configure.log" 2>&1 \
  || { cat "$WORK/configure.log" >&2; echo "check-packages: configure failed" >&2; exit 1; }

# Every file CMake read, every path it stored, every pkg-config file it used.
{
  grep -o '"file":"[^"]*"' "$WORK/trace.json" | sed 's/^"file":"//; s/"$//'
  # Libraries on the link lines (optional finds that nothing links are not
  # counted) and the tools that build.
  grep -o '/[^ $:"]*\.\(so\|a\)\(\.[0-9.]*\)\?' "$WORK/build/build.ninja" || true
  sed -n 's/^CMAKE_\(CXX_COMPILER\|C_COMPILER\|MAKE_PROGRAM\|AR\|RANLIB\):[A-Z]*=\(\/.*\)$/\2/p' \
    "$WORK/build/CMakeCache.txt"
  sed -n 's/^__pkg_config_arguments_[^:]*:INTERNAL=//p' "$WORK/build/CMakeCache.txt" \
    | tr ';' '\n' | grep -v -E '^(REQUIRED|QUIET|IMPORTED_TARGET|GLOBAL|NO_CMAKE_PATH|NO_CMAKE_ENVIRONMENT_PATH)$' \
    | while read -r mod; do
        mod=${mod%%[<>=]*}
        [ -n "$mod" ] && pkg-config --path "$mod" 2>/dev/null || true
      done
} | grep '^/' | grep -v "^$ROOT/" | grep -v "^$WORK/" | sort -u >"$WORK/paths"

# Owners of regular files only: a folder such as /usr/include belongs to
# many packages and says nothing.
while read -r p; do
  [ -e "$p" ] || continue
  r=$(readlink -f "$p")
  [ -f "$r" ] && echo "$r"
done <"$WORK/paths" | sort -u >"$WORK/files"

# One dpkg call for all files: "pkg[:arch][, pkg2...]: path" per owned file.
# Merged /usr: a file under /usr may be registered without the /usr.
xargs -r -a "$WORK/files" dpkg -S 2>/dev/null >"$WORK/dpkg" || true
: >"$WORK/owners"
: >"$WORK/unowned"
declare -A owner_by_file=()
while IFS= read -r line; do
  pkgs=${line%%: /*}
  f=/${line#*: /}
  owner_by_file[$f]=$(echo "$pkgs" | sed 's/,.*//; s/:.*//')
done <"$WORK/dpkg"
while read -r f; do
  owner=${owner_by_file[$f]:-}
  if [ -z "$owner" ]; then
    case "$f" in /usr/*)
      owner=$(dpkg -S "${f#/usr}" 2>/dev/null | sed -n '1{s/: \/.*//; s/,.*//; s/:.*//; p}') || true ;;
    esac
  fi
  if [ -n "$owner" ]; then
    echo "$owner $f" >>"$WORK/owners"
  else
    echo "  $f" >>"$WORK/unowned"
  fi
done <"$WORK/files"

# The list and everything it pulls in through Depends and Pre-Depends
# (recommends are not installed by scripts/install-deps.sh).
mapfile -t queue < <(sed -e 's/#.*//' scripts/packages.txt | tr -s ' \t' '\n' | sed '/^$/d')
declare -A closure=() provider=() depends=()
while IFS=$'\t' read -r pkg deps; do
  depends[$pkg]=$deps
done < <(dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Depends}, ${Pre-Depends}\n' \
  | awk -F'\t' '$1 ~ /^ii/ { print $2 "\t" $3 }')
while read -r pkg provides; do
  for v in $(echo "$provides" | sed 's/([^)]*)//g; s/,/ /g'); do
    [ -z "${provider[$v]:-}" ] && provider[$v]=$pkg
  done
done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Provides}\n' | awk '$1 == "ii" { $1 = ""; print }')
while [ ${#queue[@]} -gt 0 ]; do
  p=${queue[0]}
  queue=("${queue[@]:1}")
  [ -n "${closure[$p]:-}" ] && continue
  closure[$p]=1
  deps=${depends[$p]:-}
  # Each alternative group "a | b" is met by whichever of its members is
  # installed; virtual names resolve through their providers.
  while IFS= read -r group; do
    group=$(echo "$group" | sed 's/([^)]*)//g; s/:any//g; s/ //g')
    [ -z "$group" ] && continue
    for alt in ${group//|/ }; do
      if [ -n "${depends[$alt]+set}" ]; then
        queue+=("$alt")
        break
      fi
      if [ -n "${provider[$alt]:-}" ]; then
        queue+=("${provider[$alt]}")
        break
      fi
    done
  done < <(echo "$deps" | tr ',' '\n')
done

status=0
while read -r owner path; do
  if [ -z "${closure[$owner]:-}" ]; then
    echo "check-packages: $path comes from $owner, which scripts/packages.txt does not bring" >&2
    status=1
  fi
done <"$WORK/owners"
if [ -s "$WORK/unowned" ]; then
  echo "check-packages: files that no package owns (installed by hand?):" >&2
  cat "$WORK/unowned" >&2
  status=1
fi
if [ $status -eq 0 ]; then
  echo "check-packages: all $(wc -l <"$WORK/owners") files the build uses come from listed packages"
fi
exit $status
