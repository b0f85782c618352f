# The time limits of CI's phases; sourced by .ci/run (and by its test).
#
# A phase runs in a process group of its own, led by timeout. At its limit the
# group is asked to end (SIGTERM). A grace later, whatever of the group still
# lives is killed, also what outlived the phase's own shell (timeout kills
# only while its child runs).
#
# The sourcing script sets:
#   start     $SECONDS when the run began
#   budget    how many seconds the whole run may take
#   limits    an associative array: each phase's limit in seconds
# For testing this file only:
#   LV_CI_LIMIT   every phase's limit (seconds)
#   LV_CI_GRACE   the grace (seconds)
grace=${LV_CI_GRACE:-30}

# True while a process of group $1 lives; a zombie has ended.
group_lives() {
  local stat line fields
  for stat in /proc/[0-9]*/stat; do
    read -r line 2> /dev/null < "$stat" || continue
    # After the name in parentheses: state, parent, group ...
    read -r -a fields <<< "${line##*) }"
    [[ ${fields[0]} != Z && ${fields[2]} == "$1" ]] && return 0
  done
  return 1
}

# Kills what is left of group $1 once $SECONDS reaches $2, and returns when
# none of it lives (or, for a process the kernel cannot end at once, after ten
# seconds more).
end_group() {
  local group=$1 deadline=$2 tries=100
  while group_lives "$group" && ((SECONDS < deadline)); do sleep 1; done
  kill -KILL -- "-$group" 2> /dev/null
  while group_lives "$group" && ((tries-- > 0)); do sleep 0.1; done
}

# Runs the command $2... as phase $1 within the phase's limit, cut to what is
# left of the budget. Sets $outcome: passed, FAILED or why it failed.
run_limited() {
  local name=$1
  shift
  local limit=${LV_CI_LIMIT:-${limits[$name]}} left=$((start + budget - SECONDS - grace))
  ((limit <= left)) || limit=$left
  if ((limit <= 0)); then
    outcome="FAILED (no time left)"
    return
  fi
  local begun=$SECONDS status=0 group
  # In the background, so that its group (its own process id) is known.
  timeout --kill-after="$grace" "$limit" bash -c '"$@"' "$name" "$@" &
  group=$!
  wait "$group" || status=$?
  # 137 after the limit: the group had to be killed.
  if ((status == 124 || (status == 137 && SECONDS - begun >= limit))); then
    end_group "$group" $((begun + limit + grace))
    outcome="FAILED (timed out after $limit s)"
  elif ((status != 0)); then
    outcome=FAILED
  else
    outcome=passed
  fi
}
