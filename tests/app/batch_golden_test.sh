#!/usr/bin/env bash
# zyntrel-batch's show, compare, table and fleet over the test logs and
# docs/run.txt, held against what they printed and wrote when the goldens
# were made: the exit status, stdout, stderr and every file written, byte
# for byte (pictures by their SHA-256, the rest whole, so that a change
# shows as a diff). Damaged, missing and odd logs are among them. A short
# run is held by its structure: its numbers, its machine's lines, caches and
# noise masked. What depends on this machine's caches (--caches) is left out.
#   batch_golden_test.sh ZYNTREL_BATCH DATA_FOLDER DOCS_FOLDER [--update]
# --update writes DATA_FOLDER/golden/*.golden from the program instead.
set -u
batch=$(realpath "$1")
data=$(realpath "$2")
docs=$(realpath "$3")
update=${4:-}
golden=$data/golden
work=$(mktemp -d /tmp/zyntrel_golden_XXXXXX)
trap 'rm -rf "$work"' EXIT
kept=$PWD/golden-failures  # what a failed case printed and wrote, for a look
rm -rf "$kept"
export LC_ALL=C TZ=UTC
unset LANGUAGE
failures=0

# ---- the logs every case finds in its folder ---------------------------------------

inputs=$work/inputs
mkdir -p "$inputs/folder"
cp "$data"/*.txt "$docs/run.txt" "$inputs/"
(
  cd "$inputs" || exit 1
  : >empty.txt
  head -c 1800 run.txt >cut_dp.txt      # ends inside the DP table's 128K row
  head -c 900 run.txt >cut_sp.txt       # ends inside the SP table
  head -c 140 run.txt >cut_header.txt   # ends inside the by-line
  { head -c 1800 run.txt; cat reader_one.txt; } >cut_then_whole.txt
  sed 's/$/\r/' run.txt >crlf.txt
  cp reader_one.txt "$(printf 'a%.0s' $(seq 251)).txt"  # a name of 255 characters, the most a folder holds
  # A job's folder as zyntrel-fleet.sbatch leaves it: node4 slower at two
  # sizes, node5 at one, node6 listed without a log, and a link to a log.
  mkdir job
  cp fleet_node_a.txt job/node1-4711.txt
  cp fleet_node_b.txt job/node2-4711.txt
  cp fleet_node_c.txt job/node-3-4711.txt
  cp fleet_node_slow.txt job/node4-4711.txt
  cp fleet_node_one_size.txt job/node5-4711.txt
  printf 'node1\nnode2\nnode-3\nnode4\nnode5\nnode6\n' >job/4711.nodes
  ln -s node1-4711.txt job/latest.txt
)

# The SHA-256 and path of every regular file of a folder but big.txt, by path
# (LC_ALL=C: sort and comm order bytes).
sums() { (cd "$1" && find . -type f ! -name big.txt -printf '%P\0' | sort -z | xargs -0 -r sha256sum); }
sums "$inputs" >"$work/inputs.sums"

# ---- one case ----------------------------------------------------------------

# A part of the record: its name and length, then its bytes whole, or a
# picture's SHA-256 (PNG, BMP, SVG by their first bytes).
part() {
  local name=$1 file=$2 length magic
  length=$(wc -c <"$file")
  magic=$(head -c 5 "$file" | od -An -c | tr -d ' ')
  case "$magic" in
    211PNG* | BM* | '<?xml')
      echo "$name $length sha256 $(sha256sum <"$file" | cut -c1-64)" ;;
    *)
      echo "$name $length"
      cat "$file"
      echo ;;
  esac
}

# check NAME COMMAND: runs COMMAND (zyntrel-batch's arguments, redirections
# allowed) in a folder of its own holding the inputs and records what came
# of it; the records are held against the goldens once all cases ran. A few
# cases run at once.
cases=()
check() {
  cases+=("$1")
  while [ "$(jobs -rp | wc -l)" -ge 6 ]; do wait -n; done
  record "$@" &
}
record() {
  local name=$1 command=$2
  local dir=$work/$name
  mkdir "$dir"
  cp -a "$inputs/." "$dir/"
  mkfifo "$dir/fifo.txt"            # nobody writes it: read as empty
  truncate -s 257M "$dir/big.txt"   # beyond the reader's limit, without its bytes
  (cd "$dir" && eval "\"$batch\" $command" >"$work/$name.out" 2>"$work/$name.err" </dev/null)
  local status=$?
  {
    echo "command $command"
    echo "status $status"
    part stdout "$work/$name.out"
    part stderr "$work/$name.err"
    # Every file written or changed; the inputs must be as they were.
    sums "$dir" >"$work/$name.sums"
    comm -13 <(sort "$work/inputs.sums") <(sort "$work/$name.sums") | sort -k 2 | cut -c67- | while read -r file; do
      part "file $file" "$dir/$file"
    done
    comm -23 <(cut -c67- "$work/inputs.sums") <(cut -c67- "$work/$name.sums") | sed 's/^/removed /'
  } >"$work/$name.record"
}

compare_record() {
  local name=$1
  if [ "$update" = --update ]; then
    cp "$work/$name.record" "$golden/$name.golden"
    return
  fi
  if ! cmp -s "$golden/$name.golden" "$work/$name.record"; then
    failures=$((failures + 1))
    mkdir -p "$kept"
    cp -a "$work/$name.record" "$kept/$name.record"
    [ -d "$work/$name" ] && cp -a "$work/$name" "$kept/$name"
    echo "FAIL: $name (record and folder kept in $kept)"
    diff -a -u "$golden/$name.golden" "$work/$name.record" | head -40
  fi
}

# ---- show ------------------------------------------------------------------------

check show_one 'show reader_one.txt'
check show_one_mflops 'show reader_one.txt --mflops'
check show_run_every_export 'show run.txt --mflops --json out.json --plot plot.svg --png graph.png --bmp graph.bmp'
check show_run_plot_png 'show run.txt --plot plot.png'
check show_json_to_stdout 'show run.txt --json -'
check show_plot_to_stdout 'show reader_three.txt --entry 2 --plot -'
check show_three_entry_2 'show reader_three.txt --entry 2 --json out.json'
check show_three_entry_3 'show reader_three.txt --entry 3 --mflops --png graph.png'
check show_three_entry_4 'show reader_three.txt --entry 4 --json out.json'
check show_abandoned 'show reader_abandoned.txt --json out.json'
check show_abandoned_entry_1 'show reader_abandoned.txt --entry 1 --json out.json'
check show_abandoned_entry_3 'show reader_abandoned.txt --entry 3'
check show_capitals 'show reader_capitals.txt --json out.json'
check show_4k_64k 'show reader_4k_64k.txt --mflops --json out.json --plot plot.svg'
check show_long_lines 'show reader_long_lines.txt --json out.json'
check show_long_lines_entry_2 'show reader_long_lines.txt --entry 2 --json out.json'
for n in 1 2 3 4; do
  check show_odd_entry_$n "show reader_odd_entries.txt --entry $n --json out.json"
done
check show_log_writer_example 'show log_writer_example.txt --json out.json'
check show_seven_digits 'show reader_seven_digits.txt --json out.json'
check show_locale_two 'show locale_two.txt --entry 2 --json out.json'
check show_plot_entry 'show plot_entry.txt --mflops --plot plot.svg --json out.json'
check show_edition_2 'show table_three.txt --entry 3 --json out.json --png graph.png'
check show_fleet_old 'show fleet_old.txt --entry 2'
for n in 1 2 3; do
  check show_settings_carried_$n "show settings_carried.txt --entry $n --json out.json --png graph.png"
done
check show_no_header 'show reader_no_header.txt'
check show_compare_report 'show reader_compare_self.txt'
check show_empty 'show empty.txt --json out.json'
check show_fifo 'show fifo.txt'
check show_missing 'show missing.txt --png graph.png'
check show_missing_folder 'show nofolder/log.txt'
check show_folder 'show folder'
check show_folder_slash 'show folder/'
check show_below_a_file 'show reader_one.txt/log.txt'
check show_file_slash 'show reader_one.txt/'
check show_missing_slash 'show missing/'
check show_name_too_long "show $(printf 'b%.0s' $(seq 300)).txt"
check show_name_of_255 "show $(printf 'a%.0s' $(seq 251)).txt"
check show_too_large 'show big.txt'
check show_stdin 'show /dev/stdin --json out.json < run.txt'
check show_cut_dp 'show cut_dp.txt --json out.json --png graph.png'
check show_cut_sp 'show cut_sp.txt --json out.json'
check show_cut_header 'show cut_header.txt'
check show_cut_then_whole 'show cut_then_whole.txt --json out.json'
check show_cut_then_whole_entry_1 'show cut_then_whole.txt --entry 1 --json out.json'
check show_crlf 'show crlf.txt --json out.json'
check show_exports_fail 'show reader_one.txt --json nofolder/out.json --png nofolder/g.png --plot nofolder/p.svg --bmp nofolder/g.bmp'
check show_output_is_input 'show reader_one.txt --json reader_one.txt'
check show_without_log 'show'

# ---- compare ------------------------------------------------------------------------

check compare_three 'compare reader_three.txt:1 reader_three.txt:3'
check compare_report 'compare run.txt reader_one.txt --report --png compare.png --bmp compare.bmp'
check compare_editions 'compare reader_three.txt:1 reader_three.txt:2 --report'
check compare_self 'compare run.txt run.txt --report'
check compare_first_that_loads 'compare reader_abandoned.txt reader_three.txt'
check compare_4k_64k 'compare reader_4k_64k.txt run.txt --report'
check compare_carried 'compare settings_carried.txt:3 settings_carried.txt:1 --report'
check compare_cut 'compare cut_dp.txt run.txt --report'
check compare_missing_a 'compare missing.txt reader_one.txt'
check compare_missing_b 'compare reader_one.txt missing.txt --report'
check compare_not_found 'compare reader_three.txt:5 reader_one.txt'
check compare_no_table 'compare reader_abandoned.txt:1 reader_one.txt'
check compare_no_header 'compare reader_no_header.txt reader_one.txt'
check compare_too_large 'compare reader_one.txt big.txt'
check compare_folder 'compare folder/ reader_one.txt'

# ---- table ------------------------------------------------------------------------

every="fleet_old.txt fleet_rack_a.txt fleet_rack_b.txt fleet_rack_c.txt locale_two.txt log_writer_example.txt
  plot_entry.txt reader_4k_64k.txt reader_abandoned.txt reader_capitals.txt reader_compare_self.txt
  reader_long_lines.txt reader_no_header.txt reader_odd_entries.txt reader_one.txt reader_three.txt
  table_three.txt settings_carried.txt run.txt"
every=${every//$'\n'/ }
damaged="cut_dp.txt cut_sp.txt cut_header.txt cut_then_whole.txt crlf.txt empty.txt"
check table_every "table $every $damaged --csv out.csv"
check table_three 'table table_three.txt reader_three.txt'
check table_csv_to_stdout 'table table_three.txt settings_carried.txt --csv -'
check table_unreadable 'table missing.txt reader_one.txt folder big.txt fifo.txt nofolder/x.txt'
check table_nothing 'table empty.txt reader_no_header.txt --csv out.csv'
check table_csv_fails 'table reader_one.txt --csv nofolder/out.csv'
check table_stdin 'table /dev/stdin < reader_three.txt'

# ---- fleet ------------------------------------------------------------------------

racks="fleet_rack_a.txt fleet_rack_b.txt fleet_rack_c.txt fleet_old.txt"
check fleet_racks "fleet $racks"
check fleet_every_export "fleet $racks --json out.json --csv out.csv --plot fleet.svg"
check fleet_plot_png "fleet $racks --plot fleet.png"
check fleet_json_to_stdout "fleet $racks --json -"
check fleet_one 'fleet reader_one.txt'
check fleet_every "fleet $every $damaged --json out.json --csv out.csv"
check fleet_damaged "fleet run.txt $damaged reader_abandoned.txt --csv -"
check fleet_unreadable "fleet missing.txt fleet_rack_a.txt big.txt folder/"
check fleet_nothing 'fleet reader_no_header.txt empty.txt'
check fleet_exports_fail "fleet $racks --json nofolder/o.json --csv nofolder/o.csv --plot nofolder/p.svg"
check fleet_job_check 'fleet --check job/*.txt'
check fleet_job_baseline 'fleet job/*.txt --baseline fleet_node_baseline.txt --check --json out.json --csv out.csv'
check fleet_same_file 'fleet fleet_old.txt ./fleet_old.txt fleet_old.txt'
check table_same_file 'table fleet_old.txt ./fleet_old.txt'

# ---- a short run, by its structure ------------------------------------------------

# Numbers become N and runs of blanks one blank; the machine's lines, its
# caches, the drops and the noise, which differ from machine to machine and
# run to run, are left out or masked.
mask() { sed -E 's/[0-9][0-9.e+-]*/N/g; s/ +/ /g'; }
run_structure() {
  local name=run_structure
  local dir=$work/$name
  mkdir "$dir"
  (cd "$dir" && "$batch" run --max 4 --passes 1 --yes --log log.txt --json run.json >"$work/run.out" 2>"$work/run.err" </dev/null)
  local status=$?
  {
    echo "status $status"
    echo "stdout"
    sed '/^$/q' "$work/run.out" | mask
    grep -o '^Drops in MFLOPS[^:]*:' "$work/run.out"
    echo "stderr"
    grep -v -e '^zyntrel-batch: warning: the processor frequency governor' \
      -e '^zyntrel-batch: this run was disturbed' "$work/run.err" | mask
    echo "log"
    awk 'NR >= 8 && NR <= 10 { print "<machine line>"; next } { print }' "$dir/log.txt" | mask |
      sed -E 's/(Zyntrel Test Version N|End FFT Test) .*/\1 <time>/'
    echo "json"
    # The document's keys and lengths; its values only where they are the options' own.
    # The neighbours' busiest step is null until a step lasts a clock tick of
    # each neighbour, which this short run's steps do only on a busy machine:
    # a value either way.
    jq -S 'def masked: if type == "object" then with_entries(if .key == "sizeK" then . else .value |= masked end)
                       elif type == "array" then map(masked) else "value" end;
           del(.caches, .cachesOf, .cacheProcessor, .steps)
           | .noise.reasons |= "list" | .noise.neighbourBusyMaximum |= "object or null" | .probe |= (if type == "object" then keys else . end)
           | with_entries(if (.key | IN("settings", "program", "formatVersion", "version", "completed", "probe")) then .
                          else .value |= masked end)' "$dir/run.json"
    (cd "$dir" && find . -type f -printf '%P\n' | LC_ALL=C sort)
  } >"$work/$name.record"
}
run_structure &
cases+=(run_structure)
wait

# ---- the records against the goldens, and every golden has its case ----------

for name in "${cases[@]}"; do compare_record "$name"; done
if [ "$update" != --update ]; then
  for file in "$golden"/*.golden; do
    name=$(basename "$file" .golden)
    [ -e "$work/$name.record" ] || { echo "FAIL: $file has no case"; failures=$((failures + 1)); }
  done
fi
[ "$failures" -eq 0 ] || { echo "$failures case(s) differ from their goldens"; exit 1; }
echo "every case as its golden"
