#!/usr/bin/env bash
# Installs the dependencies, builds, makes the demo installation in ./demo
# (its data once) and starts ulvo95 on it. The demo keeps its settings in
# demo/config, so the user's own configuration is never touched.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
demo=${ULVO_DEMO_DIR:-$here/demo}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Nessuno schermo disponibile: ulvo95 è un programma a finestre." >&2
  echo "Avviare con 'xvfb-run -a bash scripts/run-demo.sh' oppure impostare QT_QPA_PLATFORM (per esempio QT_QPA_PLATFORM=vnc)." >&2
  exit 2
fi

bash "$here/scripts/install-deps.sh"
# Builds, then makes the demo the first time; later runs refresh its programs
# and keep its data.
bash "$here/scripts/make-demo.sh" "$demo"
export XDG_CONFIG_HOME="$demo/config"
exec "$demo/Ulvo95/ulvo95"
