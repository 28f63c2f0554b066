#!/usr/bin/env bash
# Load figures for tesmaru-server beside nginx serving the same answer bytes, on this
# machine in one run. Needs wrk and nginx (apt-get install wrk nginx) and a build with
# bin/tesmaru-server and bin/tesmaru-server-load.
#   bench/server/run-wrk.sh BUILD_DIR [SECONDS] [CONNECTIONS] [WRK_THREADS]
set -euo pipefail
build=${1:?usage: run-wrk.sh BUILD_DIR [SECONDS] [CONNECTIONS] [WRK_THREADS]}
seconds=${2:-10}
connections=${3:-32}
wrk_threads=${4:-4}
here=$(cd "$(dirname "$0")" && pwd)
root=$(mktemp -d /tmp/tesmaru-bench-XXXXXX)
server_pid=""; nginx_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill -QUIT "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT

cat > "$root/config.json" <<JSON
{"server": {"threads": 64},
 "video": {"minWatchSeconds": 0, "perDay": 1000000}}
JSON
"$build/bin/tesmaru-server" serve --listen 127.0.0.1:0 --data "$root/data" --config "$root/config.json" \
  > "$root/server.out" 2> "$root/server.log" &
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
nginx_port=$((server_port + 1))
sed -e "s|@ROOT@|$root|g" -e "s|@PORT@|$nginx_port|g" "$here/nginx.conf" > "$root/nginx.conf"
nginx -c "$root/nginx.conf" -p "$root" &
nginx_pid=$!
sleep 0.5

echo "== answer bytes: $(wc -c < "$root/static/qelvorn_2/login/getSystemConfigList")"
echo "== tesmaru-server getSystemConfigList"
wrk -t"$wrk_threads" -c"$connections" -d"${seconds}s" --latency -s "$here/config.lua" \
  "http://127.0.0.1:$server_port/qelvorn_2/login/getSystemConfigList"
echo "== nginx static file, same bytes"
wrk -t"$wrk_threads" -c"$connections" -d"${seconds}s" --latency -s "$here/config.lua" \
  "http://127.0.0.1:$nginx_port/qelvorn_2/login/getSystemConfigList"
echo "== tesmaru-server signed-in startVideo + videoComplete loop"
"$build/bin/tesmaru-server-load" --port "$server_port" --threads "$connections" --seconds "$seconds"
