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
# parent's, counted once. The kernel tells it (kcmp of the two processes' memory); its name is no sign,
# since it takes the name of the parent's thread that made it. Each process is asked before its size is
# read, so one that turns into its program meanwhile counts with its own size.
tree_rss() {
  perl -e '
    use POSIX ();
    require "syscall.ph";
    my ($root, $kcmpVm, %parent) = ($ARGV[0], 1);  # KCMP_VM of <linux/kcmp.h>
    my $pageKiB = POSIX::sysconf(POSIX::_SC_PAGESIZE) / 1024;
    opendir(my $proc, "/proc") or die;
    for my $pid (grep { /^\d+$/ } readdir $proc) {
      open(my $stat, "<", "/proc/$pid/stat") or next;
      my $line = <$stat> // next;
      $parent{$pid} = $1 if $line =~ /.*\)\s+\S+\s+(\d+)/;  # after the name, which may hold ")"
    }
    my $sum = 0;
    for my $pid (keys %parent) {
      my ($up, $hops) = ($pid, 0);
      ($up, $hops) = ($parent{$up}, $hops + 1) while $up != $root && exists $parent{$up} && $hops < 64;
      next if $up != $root;
      next if $pid != $root && syscall(&SYS_kcmp, $pid + 0, $parent{$pid} + 0, $kcmpVm, 0, 0) == 0;
      open(my $statm, "<", "/proc/$pid/statm") or next;
      my @pages = split " ", (<$statm> // "");
      $sum += ($pages[1] // 0) * $pageKiB;
    }
    print "$sum\n";' "$1"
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
