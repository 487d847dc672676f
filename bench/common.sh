# Shared by the bench scripts (sourced, not run): the check of a binary, a
# scratch directory removed on exit, and the median function for awk.

# require_binary PATH DESCRIPTION
require_binary() {
  [ -x "$1" ] || { echo "no $2 at $1" >&2; exit 1; }
}

# Sets $scratch to a fresh directory that is removed when the script ends.
make_scratch() {
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
}

# expand_cpus [LIST]: the processors of a taskset-style list such as 7-14 or
# 3,5,9 (default: those this shell may run on), one a line.
expand_cpus() {
  local list=${1:-$(taskset -cp $$ | awk -F': ' '{print $2}')}
  tr ',' '\n' <<<"$list" | awk -F- '{for (c = $1; c <= ($2 == "" ? $1 : $2); c++) print c}'
}

# median(list, count): the median of list[1 .. count].
AWK_MEDIAN='
  function median(list, count,   sorted, i, j, tmp) {
    for (i = 1; i <= count; i++) sorted[i] = list[i]
    for (i = 2; i <= count; i++)
      for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) { tmp = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = tmp }
    return count % 2 ? sorted[(count + 1) / 2] : (sorted[count / 2] + sorted[count / 2 + 1]) / 2
  }
'
