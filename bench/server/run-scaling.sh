#!/usr/bin/env bash
# How the server scales: videoComplete (the signed-in startVideo + videoComplete loop) and
# getSystemConfigList requests per second through HAProxy, with 1 node on SQLite and 1, 2
# and 4 nodes on one PostgreSQL database, on this machine, each process pinned to its own
# CPUs. Both stores commit durably (SQLite synchronous=FULL, PostgreSQL fsync on). Needs
# wrk, haproxy, postgresql, bc and a build with bin/tesmaru-server and bin/tesmaru-server-load.
#   bench/server/run-scaling.sh BUILD_DIR [SECONDS] [CONNECTIONS]
# Prints a markdown table (docs/deploy.md shows one). SCALING_PG_SETTINGS adds PostgreSQL
# settings ("synchronous_commit=off" shows what the commit rate costs); SCALING_NODES lists
# the PostgreSQL node counts (default "1 2 4").
set -euo pipefail
build=${1:?usage: run-scaling.sh BUILD_DIR [SECONDS] [CONNECTIONS]}
seconds=${2:-10}
connections=${3:-32}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/pg-cluster.sh"

# CPU layout: the database on 0-3, HAProxy on 4-5, the load on 6-7, node i on 8+i.
DB_CPUS=0-3; LB_CPUS=4-5; LOAD_CPUS=6-7; NODE_CPU0=8
[ "$(nproc)" -ge 12 ] || { echo "run-scaling.sh wants at least 12 CPUs to pin to" >&2; exit 1; }

work=$(mktemp -d /tmp/tesmaru-scaling-XXXXXX)
pids=()
stop_all() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
}
cleanup() { stop_all; pg_cluster_stop "$work"; rm -rf "$work"; }
trap cleanup EXIT

# shellcheck disable=SC2086
pg_cluster_start "$work" shared_buffers=256MB ${SCALING_PG_SETTINGS:-}
taskset -a -p -c "$DB_CPUS" "$(head -n 1 "$work/pg/postmaster.pid")" >/dev/null
for child in $(pgrep -P "$(head -n 1 "$work/pg/postmaster.pid")"); do taskset -a -p -c "$DB_CPUS" "$child" >/dev/null; done

cat >"$work/server.json" <<'JSON'
{"server": {"threads": 32, "ioThreads": 2, "storeConnections": 16},
 "video": {"minWatchSeconds": 0, "perDay": 1000000}}
JSON

# ticks PID...: CPU time (user + system, in clock ticks) the processes have used so far.
ticks() {
  local sum=0 pid
  for pid in "$@"; do
    [ -r "/proc/$pid/stat" ] || continue
    set -- $(sed 's/.*) //' "/proc/$pid/stat")
    sum=$((sum + ${12} + ${13}))
  done
  echo "$sum"
}
db_pids() { local pm; pm=$(head -n 1 "$work/pg/postmaster.pid"); echo "$pm" $(pgrep -P "$pm"); }

# run KIND NODES: one measurement row.
run() {
  local kind=$1 nodes=$2 store_args lb
  if [ "$kind" = sqlite ]; then
    store_args=(--data "$work/sqlite")
  else
    "$PGBIN/psql" -q "$PG_BASE_URL" -c "DROP DATABASE IF EXISTS bench" -c "CREATE DATABASE bench" >/dev/null 2>&1
    store_args=(--store "$(pg_cluster_url "$work" bench)")
  fi
  rm -rf "$work/sqlite"
  local servers=""
  for i in $(seq 0 $((nodes - 1))); do
    local port
    port=$(free_port)
    taskset -c $((NODE_CPU0 + i)) "$build/bin/tesmaru-server" serve --listen "127.0.0.1:$port" "${store_args[@]}" \
      --config "$work/server.json" >"$work/node$i.out" 2>"$work/node$i.log" &
    pids+=("$!")
    wait_listening "$work/node$i.out" "$!" || { echo "node $i did not start:" >&2; cat "$work/node$i.log" >&2; exit 1; }
    servers+="    server node$i 127.0.0.1:$port check"$'\n'
  done
  lb=$(free_port)
  # deploy/haproxy.cfg with this run's addresses, quiet.
  awk -v lb="$lb" -v servers="$servers" '
    /^    bind 127\.0\.0\.1:8080/ { print "    bind 127.0.0.1:" lb; next }
    /^    server node/ { if (!done) { printf "%s", servers; done = 1 } next }
    /^    log stdout/ { next }
    { print }' "$here/../../deploy/haproxy.cfg" >"$work/haproxy.cfg"
  taskset -c "$LB_CPUS" haproxy -db -f "$work/haproxy.cfg" >"$work/haproxy.log" 2>&1 &
  pids+=("$!")
  sleep 1.5  # two health checks
  local video config node_pids=("${pids[@]:0:$nodes}") t0 d0 start
  t0=$(ticks "${node_pids[@]}"); d0=$(ticks $(db_pids)); start=$(date +%s.%N)
  video=$(taskset -c "$LOAD_CPUS" "$build/bin/tesmaru-server-load" --port "$lb" --threads "$connections" \
    --seconds "$seconds" | sed -n 's/^requests: [0-9]* (\([0-9]*\) errors), \([0-9]*\) requests\/s, \([0-9]*\) claims\/s$/\2 \3 \1/p')
  config=$(taskset -c "$LOAD_CPUS" wrk -t2 -c"$connections" -d"${seconds}s" -s "$here/config.lua" \
    "http://127.0.0.1:$lb/qelvorn_2/login/getSystemConfigList" | sed -n 's/^Requests\/sec: *\([0-9.]*\)$/\1/p')
  read -r video_rps claims errors <<<"$video"
  # Every connection on one account: the claims take turns on its row.
  local hot
  hot=$(taskset -c "$LOAD_CPUS" "$build/bin/tesmaru-server-load" --port "$lb" --threads "$connections" \
    --seconds "$seconds" --one-player | sed -n 's/^requests: .* requests\/s, \([0-9]*\) claims\/s$/\1/p')
  # CPU used over both measurements, in cores: per node on average, and by the database.
  local hz elapsed node_cpu db_cpu
  hz=$(getconf CLK_TCK)
  elapsed=$(echo "$(date +%s.%N) - $start" | bc -l)
  node_cpu=$(echo "($(ticks "${node_pids[@]}") - $t0) / $hz / $elapsed / $nodes" | bc -l)
  db_cpu=$(echo "($(ticks $(db_pids)) - $d0) / $hz / $elapsed" | bc -l)
  [ "$kind" = sqlite ] && db_cpu=0
  printf '| %s | %d | %s | %s | %s | %s | %.0f | %.2f | %.2f |\n' "$kind" "$nodes" "$video_rps" "$claims" "$errors" \
    "$hot" "$config" "$node_cpu" "$db_cpu"
  stop_all
}

echo "| store | nodes | videoComplete loop requests/s | claims/s | errors | one hot account claims/s | getSystemConfigList requests/s | CPU per node (cores) | database CPU (cores) |"
echo "|---|---|---|---|---|---|---|---|---|"
[ -n "${SCALING_PG_SETTINGS:-}" ] || run sqlite 1
for n in ${SCALING_NODES:-1 2 4}; do run postgresql "$n"; done
