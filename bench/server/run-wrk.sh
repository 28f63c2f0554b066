#!/usr/bin/env bash
# tesmaru-server beside nginx serving the same answer bytes, both pinned to the same cores
# (SERVER_CPUS, default 0-1) with wrk on others (CLIENT_CPUS, default 2-5), in one run:
# getSystemConfigList at 64 and at 1000 connections, then the signed-in startVideo +
# videoComplete loop, then SQLite's own commit rate in the same sync mode. Installs its
# own packages (bench/server/packages.txt) when missing; needs a build with
# bin/tesmaru-server, bin/tesmaru-server-load and bin/bench_server.
#   bench/server/run-wrk.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=${1:?usage: run-wrk.sh BUILD_DIR [SECONDS]}
seconds=${2:-10}
server_cpus=${SERVER_CPUS:-0-1}
client_cpus=${CLIENT_CPUS:-2-5}
cores=$(taskset -c "$server_cpus" nproc)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib.sh"
ensure_package_list "$here/packages.txt"
root=$(mktemp -d /tmp/tesmaru-bench-XXXXXX)
server_pid=""; nginx_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill -QUIT "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
ulimit -n "$(ulimit -Hn)"

# One I/O thread per pinned core; durable commits, as deployed.
cat > "$root/config.json" <<JSON
{"server": {"ioThreads": $cores, "threads": 16, "maxConnectionsPerAddress": 0},
 "video": {"minWatchSeconds": 0, "perDay": 1000000}}
JSON
taskset -c "$server_cpus" "$build/bin/tesmaru-server" serve --listen 127.0.0.1:0 --data "$root/data" \
  --config "$root/config.json" > "$root/server.out" 2> "$root/server.log" &
server_pid=$!
for _ in $(seq 100); do grep -q listening "$root/server.out" 2>/dev/null && break; sleep 0.05; done
server_port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$root/server.out")

mkdir -p "$root/static/qelvorn_2/login"
# nginx workers run as an unprivileged user and must be able to read the file.
chmod 755 "$root"
curl -s --data "param=%7B%22gameKey%22%3A%225e0068efa60c5c753fdaf33b75326cbd%22%7D" \
  -H 'Content-Type: application/x-www-form-urlencoded' \
  "http://127.0.0.1:$server_port/qelvorn_2/login/getSystemConfigList" \
  > "$root/static/qelvorn_2/login/getSystemConfigList"
chmod -R a+rX "$root/static"
nginx_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
sed -e "s|@ROOT@|$root|g" -e "s|@PORT@|$nginx_port|g" -e "s|@WORKERS@|$cores|g" "$here/nginx.conf" > "$root/nginx.conf"
taskset -c "$server_cpus" nginx -c "$root/nginx.conf" -p "$root" &
nginx_pid=$!
sleep 0.5

rate() { sed -n 's/^Requests\/sec: *\([0-9.]*\).*/\1/p'; }
run_wrk() {  # connections port
  taskset -c "$client_cpus" wrk -t4 -c"$1" -d"${seconds}s" --latency -s "$here/config.lua" \
    "http://127.0.0.1:$2/qelvorn_2/login/getSystemConfigList" | tee "$root/wrk.out" >&2
  rate < "$root/wrk.out"
}
echo "== answer bytes: $(wc -c < "$root/static/qelvorn_2/login/getSystemConfigList"); server and nginx on cores $server_cpus, wrk on $client_cpus"
for connections in 64 1000; do
  echo "== getSystemConfigList, $connections connections: tesmaru-server" >&2
  ours=$(run_wrk "$connections" "$server_port")
  echo "== the same bytes from nginx, $connections connections" >&2
  theirs=$(run_wrk "$connections" "$nginx_port")
  echo "getSystemConfigList $connections connections: tesmaru-server $ours/s, nginx $theirs/s," \
       "ratio $(python3 -c "print(f'{$ours/$theirs:.2f}')")"
done
echo "== signed-in startVideo + videoComplete loop, durable commits" >&2
taskset -c "$client_cpus" "$build/bin/tesmaru-server-load" --port "$server_port" --threads 32 --seconds "$seconds" \
  | tee "$root/load.out" >&2
loop=$(sed -n 's/.* \([0-9]*\) requests\/s.*/\1/p' "$root/load.out")
echo "== SQLite's own commit rate, synchronous=FULL (as durableCommits)" >&2
taskset -c "$server_cpus" "$build/bin/bench_server" --benchmark_filter='BM_SqliteCommit/1/real_time' \
  --benchmark_min_time=3 | tee "$root/sqlite.out" >&2
commits=$(sed -n 's/.*items_per_second=\([0-9.]*\)\([kM]\?\)\/s.*/\1 \2/p' "$root/sqlite.out" |
  awk '{m = $2 == "k" ? 1e3 : $2 == "M" ? 1e6 : 1; printf "%.0f", $1 * m}')
echo "signed-in loop: $loop requests/s (each one write transaction), SQLite alone $commits commits/s," \
     "ratio $(python3 -c "print(f'{$loop/$commits:.2f}')")"
