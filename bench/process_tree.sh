# Sourced by the benchmark scripts: whole-process-tree timing. `measure <command...>` runs a command
# (its output and errors into files of the folder $work) and prints its wall seconds, CPU seconds (user and
# system of the command and every process it started) and the peak MiB of its process tree: the sum of its
# processes' resident sizes, sampled every 0.05 s, or the peak of its largest single process (GNU time's)
# when a short-lived process was larger than any sample. The peak MiB of the command's own process (its
# kernel-kept high-water mark, read until it ends) goes into the file $work/program_peak. A command that fails
# stops the benchmark with its standard error. `median` prints the median of the numbers on its input, one a
# line.

# The sum of the resident sizes (KiB) of process $1 and all its descendants. A process that posix_spawn or
# vfork has made and not yet turned into its program runs in its parent's memory: its sizes are its
# parent's, counted once. The kernel tells it (kcmp of the two processes' memory, which perl calls); its
# name is no sign, since it takes the name of the parent's thread that made it.
tree_rss() {
  ps -e -o pid=,ppid=,rss= > "$work/ps"
  awk '{print $1, $2}' "$work/ps" | perl -ne '
    BEGIN { eval { require "syscall.ph"; 1 } or exit 0 }
    my ($child, $parent) = split;
    print "$child\n" if $parent > 0 && syscall(&SYS_kcmp, $child + 0, $parent + 0, 0, 0, 0) == 0;' \
    > "$work/shared"
  awk -v root="$1" '
    FILENAME == ARGV[1] { shared[$1] = 1; next }
    { parent[$1] = $2; rss[$1] = $3 }
    END {
      for (p in rss) {
        if (p in shared) continue
        q = p
        for (hops = 0; q != root && q in parent && hops < 64; ++hops) q = parent[q]
        if (q == root) sum += rss[p]
      }
      print sum + 0
    }' "$work/shared" "$work/ps"
}

measure() {
  /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >"$work/stdout" 2>"$work/stderr" &
  local root=$! peak=0 rss program='' hwm program_hwm=0
  while kill -0 "$root" 2>/dev/null; do
    rss=$(tree_rss "$root")
    [ "$rss" -gt "$peak" ] && peak=$rss
    # time's one child is the command (env execs the program in the same process).
    [ -n "$program" ] || program=$(ps -o pid= --ppid "$root" | head -n 1 | tr -d ' ' || true)
    if [ -n "$program" ]; then
      hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$program/status" 2>/dev/null || true)
      [ -n "$hwm" ] && [ "$hwm" -gt "$program_hwm" ] && program_hwm=$hwm
    fi
    sleep 0.05
  done
  awk -v kib="$program_hwm" 'BEGIN {printf "%.0f\n", kib / 1024}' > "$work/program_peak"
  if ! wait "$root"; then
    echo "$(basename "$0"): failed: $*" >&2
    cat "$work/stderr" >&2
    exit 1
  fi
  awk -v peak="$peak" 'END {if ($4 > peak) peak = $4; printf "%.2f %.2f %.0f\n", $1, $2 + $3, peak / 1024}' \
    "$work/time"
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
