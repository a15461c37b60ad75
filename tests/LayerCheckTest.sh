#!/bin/bash
# Runs the layer check on small trees made here: each bad tree must fail and name its file,
# the good one must pass.   LayerCheckTest.sh CHECK_LAYERS SCRATCH_DIR
set -u
check="$1"
root="$2"
fail=0

tree() {  # tree NAME FILE INCLUDE...: a tree with FILE including each header given
    local dir="$root/$1" file="$2"
    shift 2
    rm -rf "$dir" && mkdir -p "$dir/$(dirname "$file")"
    for h in "$@"; do echo "#include \"$h\"" >>"$dir/$file"; done
    echo "$dir"
}

expect_fail() {  # expect_fail NAME FILE INCLUDE
    local dir out
    dir=$(tree "$@")
    if out=$("$check" "$dir" 2>&1); then
        echo "not caught: $2 including $3"
        fail=1
    elif ! grep -q "$2" <<<"$out"; then
        echo "caught without naming $2: $out"
        fail=1
    fi
}

expect_fail up crowd/NeutralMan.cpp arena/Spawner.h
expect_fail twin arena/BlastLeader.cpp leaders/PlayerController.h
expect_fail engine platform/scene/Scene.cpp combat/Bullet.h
expect_fail top tutorial/Tutorial.cpp app/GameClasses.h

good=$(tree good match/Leaderboard.cpp crowd/CrowdLeader.h leaders/BotController.h \
    arena/Spawner.h combat/Bullet.h platform/scene/Scene.h match/Marker.h "gtest/gtest.h")
if ! "$check" "$good" >/dev/null 2>&1; then
    echo "a tree whose includes run down was refused"
    fail=1
fi
exit "$fail"
