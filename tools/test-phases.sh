# The phases of a test script, sourced by tools/test-windows.sh and
# tools/test-web.sh:
#   lap NAME          ends a phase begun at the last lap (or at sourcing)
#                     and notes how long it took
#   run SCRIPT ARG... runs an end-to-end test script with python3; its
#                     status 77 is a skip, which the script has said
#   report WHAT       prints the phases' times and exits with status 1
#                     when a script run failed
phase_times=()
phase_start=$SECONDS
phase_status=0

lap() {
    phase_times+=("$1 $((SECONDS - phase_start)) s")
    phase_start=$SECONDS
}

run() {
    local code=0
    python3 "$@" || code=$?
    if ((code == 77)); then
        echo "(skipped: $1)"
    elif ((code != 0)); then
        phase_status=1
    fi
}

report() {
    echo "$1: times:"
    printf '  %s\n' "${phase_times[@]}"
    exit $phase_status
}
