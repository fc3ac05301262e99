# What scripts/test, scripts/demo, scripts/bench and the stages share; each
# sources it (`. "$root/scripts/lib.sh"`), and it only defines:
#
#   build_jobs               the number of build jobs: the cores, at most 8,
#                            since the machine is shared
#   need WHO CHECK PACKAGE [CHECK PACKAGE]...
#                            installs the Debian PACKAGE of every CHECK that
#                            is missing, when this runs as root; otherwise
#                            names them and exits 1. A CHECK is a command
#                            looked up on PATH, or an absolute path, which
#                            may be a glob; a PACKAGE of another
#                            architecture (wine32:i386) adds it to dpkg's
#                            first. WHO begins the messages.
#   apt_get ARGUMENT...      apt-get, waiting up to 10 minutes for the
#                            package lock that another install holds

build_jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))

apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"
}

# Whether CHECK is there: a command on PATH or a file matching the path.
vandrix_present() {
  if [[ $1 == /* ]]; then
    compgen -G "$1" >/dev/null
  else
    command -v "$1" >/dev/null
  fi
}

need() {
  local who=$1 missing=() checks=() package check
  shift
  while [ $# -gt 0 ]; do
    if [ $# -lt 2 ]; then
      echo "$who: need: $1 has no package" >&2
      exit 2
    fi
    checks+=("$1")
    if ! vandrix_present "$1" && [[ " ${missing[*]} " != *" $2 "* ]]; then
      missing+=("$2")
    fi
    shift 2
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  if [ "$(id -u)" != 0 ]; then
    echo "$who: please install: ${missing[*]} (or run as root to install them)" >&2
    exit 1
  fi
  for package in "${missing[@]}"; do
    if [[ $package == *:* ]] && ! dpkg --print-foreign-architectures | grep -qx "${package#*:}"; then
      dpkg --add-architecture "${package#*:}"
    fi
  done
  echo "$who: installing ${missing[*]}" >&2
  apt_get update -qq
  apt_get install -y -qq "${missing[@]}" >/dev/null
  for check in "${checks[@]}"; do
    if ! vandrix_present "$check"; then
      echo "$who: $check is still missing after installing ${missing[*]}" >&2
      exit 1
    fi
  done
}
