#!/usr/bin/env bash
# scripts/check-layering against a copy of the sources: the copy as it is passes; each planted fault (an
# include up the folder order or between two folders side by side, the engine including the game, a
# listed upward call moved into a header, a listed call no longer made, a platform or engine-internal header
# outside the engine) fails it and is named; a new include down the order passes.
# Usage: CheckLayeringTest.sh REPO
set -uo pipefail
repo="$1"
check="$repo/scripts/check-layering"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$repo" && git ls-files -z -- '*.h' '*.cpp' | xargs -0 cp --parents -t "$work")
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# expect PASS|FAIL "what" [text the output must hold]
expect() {
  local want="$1" what="$2" says="${3:-}" out code
  out=$("$check" --root "$work" --no-format 2>&1)
  code=$?
  if [[ "$want" == PASS && $code -ne 0 ]]; then fail "$what: refused: $out"; fi
  if [[ "$want" == FAIL && $code -eq 0 ]]; then fail "$what: passed"; fi
  if [[ -n "$says" && "$out" != *"$says"* ]]; then fail "$what: the output does not say \"$says\": $out"; fi
}

# plant FILE TEXT: appends an include line to FILE (restored by unplant)
plant() {
  cp "$work/$1" "$work/$1.orig"
  printf '%s\n' "$2" >>"$work/$1"
}
unplant() { mv "$work/$1.orig" "$work/$1"; }

expect PASS "the sources as they are"

plant bike/MotoControl.cpp '#include "game/GameData.h"'
expect FAIL "the bike including the game's catalogues" "bike/MotoControl.cpp"
expect FAIL "the bike including the game's catalogues" "bike/ is below game/"
unplant bike/MotoControl.cpp

plant level/Terrains.cpp '#include "view/BackGround.h"'
expect FAIL "the level including the view" "level/ and view/ stand side by side"
unplant level/Terrains.cpp

plant engine/core/Node.cpp '#include "game/GameControl.h"'
expect FAIL "the engine including the game" "engine/core/Node.cpp"
unplant engine/core/Node.cpp

plant bike/Driver.h '#include "game/GameControl.h"'
expect FAIL "a listed upward call in a header instead of its source" "bike/Driver.h"
unplant bike/Driver.h

plant frontend/Garage.cpp '#include "editor/MapName.h"'
expect FAIL "the menu including the editor beside it" "frontend/Garage.cpp"
unplant frontend/Garage.cpp

cp "$work/view/CameraFollow.cpp" "$work/view/CameraFollow.cpp.orig"
grep -v '#include "bike/MotoControl.h"' "$work/view/CameraFollow.cpp.orig" >"$work/view/CameraFollow.cpp"
expect FAIL "a listed call no longer made" "view/CameraFollow.cpp bike/MotoControl.h"
unplant view/CameraFollow.cpp

plant game/GameData.h '#include <SDL.h>'
expect FAIL "the game including a platform header" "only engine/ may include platform headers"
unplant game/GameData.h

plant frontend/Garage.cpp '#include "engine/render/detail/Gl.h"'
expect FAIL "the menu including an engine-internal header" "an engine-internal header"
unplant frontend/Garage.cpp

plant rigs/AutoPilot.cpp '#include "view/CameraFollow.h"'
plant app/Summary.cpp '#include "editor/MapName.h"'
expect PASS "includes down the order"
unplant rigs/AutoPilot.cpp
unplant app/Summary.cpp

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "check-layering refuses every planted fault and passes the sources"
