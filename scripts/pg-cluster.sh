# A throw-away PostgreSQL cluster for tests and benchmarks: initdb into a folder of its own,
# run by an unprivileged user (PostgreSQL refuses root; as root the cluster belongs to
# "nobody"), reachable only through a socket in a private folder, never over TCP. Sourced.
#   pg_cluster_start DIR [postgres -c settings...]   sets PG_BASE_URL (database "postgres")
#   pg_cluster_url DIR DATABASE                      prints the URI of another database
#   pg_cluster_stop DIR
PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)

if [ "$(id -u)" -eq 0 ]; then
  PG_OS_USER=nobody
  as_pg() { (cd / && runuser -u "$PG_OS_USER" -- "$@"); }
else
  PG_OS_USER=$(id -un)
  as_pg() { (cd / && "$@"); }
fi

pg_cluster_start() {
  local dir=$1; shift
  [ -x "$PGBIN/initdb" ] || { echo "no PostgreSQL server programs under /usr/lib/postgresql" >&2; return 1; }
  mkdir -p "$dir/pg" "$dir/sock" "$dir/pglog"
  chmod 711 "$dir"
  chmod 700 "$dir/pg" "$dir/sock" "$dir/pglog"
  if [ "$(id -u)" -eq 0 ]; then chown "$PG_OS_USER" "$dir/pg" "$dir/sock" "$dir/pglog"; fi
  as_pg "$PGBIN/initdb" -D "$dir/pg" -U tesmaru -A trust -E UTF8 --no-sync >"$dir/pglog/initdb.log" 2>&1
  local settings="-c listen_addresses= -k $dir/sock -c max_connections=200"
  for s in "$@"; do settings+=" -c $s"; done
  as_pg "$PGBIN/pg_ctl" -D "$dir/pg" -l "$dir/pglog/postgres.log" -w -o "$settings" start >/dev/null
  PG_BASE_URL=$(pg_cluster_url "$dir" postgres)
}

pg_cluster_url() { echo "postgresql:///$2?host=$1/sock&user=tesmaru"; }

# pg_cluster_cpu DIR: CPU seconds the cluster has used so far (the postmaster, the backends
# it has reaped and the ones still running), for the figures a suite reports.
pg_cluster_cpu() {
  local pm ticks=0 pid f
  pm=$(head -n 1 "$1/pg/postmaster.pid" 2>/dev/null) || { echo 0; return; }
  for pid in "$pm" $(pgrep -P "$pm"); do
    [ -r "/proc/$pid/stat" ] || continue
    f=($(sed 's/.*) //' "/proc/$pid/stat"))
    # utime, stime, and for the postmaster also its reaped children's cutime, cstime
    ticks=$((ticks + f[11] + f[12]))
    [ "$pid" = "$pm" ] && ticks=$((ticks + f[13] + f[14]))
  done
  echo "$ticks $(getconf CLK_TCK)" | awk '{ printf "%.1f", $1 / $2 }'
}

pg_cluster_stop() {
  local dir=$1
  if [ -f "$dir/pg/postmaster.pid" ]; then
    as_pg "$PGBIN/pg_ctl" -D "$dir/pg" -m immediate -w stop >/dev/null 2>&1 || true
  fi
}

# A free loopback port (the kernel's pick, released at once for the program that binds it).
free_port() {
  perl -MIO::Socket::INET -e 'print IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => 0, Listen => 1)->sockport'
}

# wait_listening FILE PID: waits for a tesmaru-server's "listening on" line.
wait_listening() {
  for _ in $(seq 1 100); do
    grep -q '^listening on' "$1" 2>/dev/null && return 0
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
