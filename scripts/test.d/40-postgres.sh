#!/usr/bin/env bash
# The server on PostgreSQL, end to end. Starts a throw-away database cluster (initdb into a
# temporary folder as an unprivileged user, reachable only through a socket in a private
# folder), runs the store's contract tests on it, then two tesmaru-server nodes on one
# database behind a throw-away HAProxy made from deploy/haproxy.cfg: the cluster tests (64
# parallel withdrawals, one video key on both nodes, a node killed with SIGKILL mid-burst),
# the audit, the killed node back, the bot's full run through the balancer, the audit again.
# Everything it started is stopped and removed on exit.
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
ensure_package_list "$ROOT/scripts/test.d/40-postgres.packages"
source "$ROOT/scripts/pg-cluster.sh"

BIN="$BUILD_DIR/bin"
for b in tesmaru-server tests_server tesmaru; do
  [ -x "$BIN/$b" ] || { echo "40-postgres: $BIN/$b is missing; build first (scripts/test does)" >&2; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tesmaru-pg.XXXXXX")
PIDS=()
cleanup() {
  local status=$?
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  pg_cluster_stop "$WORK"
  if [ $status -ne 0 ]; then
    for log in "$WORK"/*.log "$WORK"/pglog/*.log; do [ -f "$log" ] && { echo "--- $log (last lines)"; tail -n 20 "$log"; }; done
  fi
  [ -n "${TESMARU_KEEP_WORK:-}" ] && echo "kept $WORK" || rm -rf "$WORK"
  exit $status
}
trap cleanup EXIT

echo "40-postgres: cluster in $WORK/pg as $PG_OS_USER"
# Durability off: the cluster is thrown away, and what is tested is the server's use of
# transactions, not the disk.
pg_cluster_start "$WORK" fsync=off synchronous_commit=off full_page_writes=off
BASE_URL=$PG_BASE_URL
STORE_URL=$(pg_cluster_url "$WORK" tesmaru)

echo "40-postgres: store contract tests on PostgreSQL"
TESMARU_TEST_POSTGRES="$BASE_URL" "$BIN/tests_server" --gtest_brief=1 \
  --gtest_filter='Backends/StoreContractTest.*/postgresql' >"$WORK/contract.log" 2>&1 ||
  { cat "$WORK/contract.log"; exit 1; }
grep -E '^\[  PASSED  \]' "$WORK/contract.log"

"$PGBIN/psql" -q "$BASE_URL" -c "CREATE DATABASE tesmaru" >/dev/null

cat >"$WORK/server.json" <<'JSON'
{"account": {"firstCoins": 2900},
 "video": {"minWatchSeconds": 0},
 "savingPot": {"maturesNextDay": false, "sharePercent": 20, "dailyCap": 100000},
 "cash": {"reviewSeconds": 3600, "options": [
   {"id": 9, "cashName": "1元", "needMoney": 1000, "dailyCount": 1000, "allCount": 1000, "isCheck": true},
   {"id": 10, "cashName": "0.05元", "needMoney": 50, "dailyCount": 1000, "allCount": 1000, "isCheck": true}]}}
JSON

# start_node N PORT: serves on 127.0.0.1:PORT; waits for its address line.
declare -A NODE_PID
start_node() {
  local n=$1 port=$2
  "$BIN/tesmaru-server" serve --listen "127.0.0.1:$port" --store "$STORE_URL" --config "$WORK/server.json" \
    >"$WORK/node$n.out" 2>>"$WORK/node$n.log" &
  NODE_PID[$n]=$!
  PIDS+=("$!")
  wait_listening "$WORK/node$n.out" "${NODE_PID[$n]}" || { echo "node $n did not start" >&2; return 1; }
}
P1=$(free_port); P2=$(free_port); LB=$(free_port)
start_node 1 "$P1"
start_node 2 "$P2"

# A node given another economy is refused at start, naming the member.
sed 's/"firstCoins": 2900/"firstCoins": 3000/' "$WORK/server.json" >"$WORK/other.json"
if "$BIN/tesmaru-server" serve --listen 127.0.0.1:0 --store "$STORE_URL" --config "$WORK/other.json" \
  >/dev/null 2>"$WORK/refused.log"; then
  echo "40-postgres: a node with another economy was not refused" >&2; exit 1
fi
grep -q 'config member "account.firstCoins" differs' "$WORK/refused.log" ||
  { echo "40-postgres: the refusal does not name the member:" >&2; cat "$WORK/refused.log" >&2; exit 1; }

# The balancer: deploy/haproxy.cfg with this run's addresses.
sed -e "s|^    bind 127.0.0.1:8080|    bind 127.0.0.1:$LB|" \
    -e "s|^    server node1 127.0.0.1:8081 check|    server node1 127.0.0.1:$P1 check|" \
    -e "s|^    server node2 127.0.0.1:8082 check|    server node2 127.0.0.1:$P2 check|" \
    -e "s|inter 1s|inter 200ms|" \
    "$ROOT/deploy/haproxy.cfg" >"$WORK/haproxy.cfg"
grep -q "127.0.0.1:$P2 check" "$WORK/haproxy.cfg" || { echo "40-postgres: deploy/haproxy.cfg changed shape" >&2; exit 1; }
haproxy -c -q -f "$WORK/haproxy.cfg"
haproxy -db -f "$WORK/haproxy.cfg" >"$WORK/haproxy.log" 2>&1 &
PIDS+=("$!")
# Both nodes up behind it: a health answer through the balancer, twice per node.
for _ in $(seq 1 100); do
  ok=0
  for _ in 1 2 3 4; do
    perl -MIO::Socket::INET -e '$s = IO::Socket::INET->new("127.0.0.1:'"$LB"'") or exit 1;
      print $s "GET /healthz HTTP/1.0\r\n\r\n"; $l = <$s>; exit($l =~ / 200 / ? 0 : 1)' && ok=$((ok + 1))
  done
  [ $ok -eq 4 ] && break
  sleep 0.1
done
[ $ok -eq 4 ] || { echo "40-postgres: the balancer does not answer" >&2; exit 1; }

echo "40-postgres: cluster tests through HAProxy on :$LB (nodes :$P1 and :$P2)"
TESMARU_CLUSTER_LB=$LB TESMARU_CLUSTER_NODES="$P1,$P2" TESMARU_CLUSTER_STORE="$STORE_URL" \
  TESMARU_CLUSTER_VICTIM="${NODE_PID[1]}" "$BIN/tests_server" --gtest_brief=1 --gtest_filter='ClusterTest.*' \
  >"$WORK/cluster.log" 2>&1 || { cat "$WORK/cluster.log"; exit 1; }
grep -E '^\[  PASSED  \]' "$WORK/cluster.log"
wait "${NODE_PID[1]}" 2>/dev/null || true

audit() {
  if ! "$BIN/tesmaru-server" admin --store "$STORE_URL" audit >"$WORK/audit.out" 2>&1; then
    echo "40-postgres: the audit found disagreements ($1):" >&2
    cat "$WORK/audit.out" >&2
    exit 1
  fi
  echo "40-postgres: $1: $(tail -n 1 "$WORK/audit.out")"
}
audit "after the kill"

# The killed node comes back on its address; the bot plays its full run through the balancer.
declare -A LOG_AT
for n in 1 2; do LOG_AT[$n]=$(stat -c %s "$WORK/node$n.log"); done
start_node 1 "$P1"
sleep 0.5
echo '{"ads": {"videoSeconds": 1.5}}' >"$WORK/sdk.json"
if ! "$BIN/tesmaru" --headless --bot --full --levels 2 --server "http://127.0.0.1:$LB/" --sdk-config "$WORK/sdk.json" \
  --data-dir "$WORK/game" --summary "$WORK/bot.json" >"$WORK/bot.log" 2>&1; then
  echo "40-postgres: the bot's full run through the balancer failed:" >&2
  tail -n 30 "$WORK/bot.log" >&2
  exit 1
fi
grep -q '"ok": *true' "$WORK/bot.json" || { echo "40-postgres: the bot's summary is not ok" >&2; cat "$WORK/bot.json" >&2; exit 1; }
# Which nodes served it: the game keeps one connection open, and HAProxy keeps a client
# connection on the node it chose while that node's connection lives.
served=""
for n in 1 2; do
  served+=" node $n: $(tail -c +"$((LOG_AT[$n] + 1))" "$WORK/node$n.log" | grep -c 'qelvorn_2/' || true) requests;"
done
echo "40-postgres: the bot's full run passed through the balancer ($served)"
audit "after the bot's full run"
echo "40-postgres: passed (the database cluster used $(pg_cluster_cpu "$WORK") s of CPU)"
