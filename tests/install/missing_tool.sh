#!/usr/bin/env bash
# installed_tobrix.sh must fail, naming the tool, when any tool it uses is missing.
# Each one is hidden in turn: the script runs with a PATH that holds links to the
# other tools only, so it must stop at its check of the tools, before anything else.
#   missing_tool.sh INSTALLED_TOBRIX_SCRIPT
set -u
script=$1
tools=(xvfb-run xdotool xwininfo xprop import convert openbox)
farm=$(mktemp -d)
trap 'rm -rf "$farm"' EXIT
failed=0
for tool in "${tools[@]}"; do
  path=$(command -v "$tool") || { echo "$tool is not installed here"; failed=1; continue; }
  ln -s "$path" "$farm/$tool"
done
[ $failed -eq 0 ] || exit 1

for tool in "${tools[@]}"; do
  target=$(readlink "$farm/$tool")
  rm "$farm/$tool"
  # The build folder and the smoke script are never reached.
  out=$(PATH=$farm "$BASH" "$script" /nonexistent /nonexistent 2>&1)
  status=$?
  ln -s "$target" "$farm/$tool"
  if [ $status -ne 1 ] || ! grep -q "^missing tools: $tool " <<<"$out"; then
    echo "without $tool: exit status $status, output:"
    echo "$out"
    failed=1
  fi
done
[ $failed -eq 0 ] && echo "ok"
exit $failed
