#!/usr/bin/env bash
# Installs what building and testing the launcher needs on a Debian 12 machine.
# Safe to run again: it only installs what is missing.
set -euo pipefail

packages=(cmake make mingw-w64 g++-mingw-w64-i686-posix googletest wine wine32:i386 wine64
          xvfb xauth x11-utils imagemagick fonts-wqy-microhei fonts-wine python3 locales cppcheck)

say() { printf '[install] %s\n' "$*"; }

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  say "adding the i386 architecture (Wine's 32-bit half needs it)"
  "${sudo_cmd[@]}" dpkg --add-architecture i386
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  name=${p%%:*}; arch=${p#*:}; [ "$arch" = "$p" ] && arch=""
  if [ -n "$arch" ]; then
    dpkg-query -W -f='${Status}' "$name:$arch" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  else
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  say "installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  say "all packages present"
fi

# Wine takes its ANSI code page from the locale: zh_CN for 936, and the tests of folder names
# run the launcher in en_US (1252), ja_JP (932) and ko_KR (949) too. A locale that is not
# generated leaves Wine unable to open files whose names are not ASCII.
locales=(zh_CN en_US ja_JP ko_KR)
absent=()
for l in "${locales[@]}"; do
  locale -a 2>/dev/null | grep -qix "$l\.utf8" || absent+=("$l")
done
if [ ${#absent[@]} -gt 0 ]; then
  say "generating the locales ${absent[*]/%/.UTF-8}"
  for l in "${absent[@]}"; do
    "${sudo_cmd[@]}" sed -i "s/^# *\($l.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    grep -q "^$l.UTF-8 UTF-8" /etc/locale.gen || echo "$l.UTF-8 UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  done
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
say "done"
