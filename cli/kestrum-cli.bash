# Bash completion for kestrum-cli: its commands, each command's options, the
# values of --fit (also as --fit=VALUE) and --format, folders for --out-dir and files
# elsewhere, names with spaces kept whole. tests/cli/completion_test.sh checks
# the lists here against kestrum-cli's own help.
_kestrum_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local commands="table0 table1 bmp image preview info compare help"
  local fits="stretch contain cover"
  local IFS=$'\n'
  if [ "$COMP_CWORD" -eq 1 ]; then
    COMPREPLY=($(IFS=' '; compgen -W "$commands --help --version" -- "$cur"))
    return
  fi
  # "--fit=c" reaches us split at the "=" (COMP_WORDBREAKS) or whole.
  if [ "$prev" = "=" ] && [ "${COMP_WORDS[COMP_CWORD-2]}" = --fit ]; then prev=--fit; fi
  if [ "$prev" = "--fit" ] && [ "$cur" = "=" ]; then cur=; fi
  if [[ $cur == --fit=* ]]; then
    COMPREPLY=($(IFS=' '; compgen -P --fit= -W "$fits" -- "${cur#--fit=}"))
    return
  fi
  case $prev in
    --fit) COMPREPLY=($(IFS=' '; compgen -W "$fits" -- "$cur")); return ;;
    --format) COMPREPLY=($(IFS=' '; compgen -W "bin c ihex srec" -- "$cur")); return ;;
    --background | -j | --jobs | --address | --name | --align | --section | --at) return ;;
    --out-dir) compopt -o filenames; COMPREPLY=($(compgen -d -- "$cur")); return ;;
  esac
  local options=
  case ${COMP_WORDS[1]} in
    table0) options="-h --help --onto --at --format --address --name --align --section" ;;
    table1) options="-h --help --help0 --help1 --onto --at --format --address --name --align --section" ;;
    bmp) options="-h --help --out-dir -j --jobs --strict --format --address --name --align --section" ;;
    image) options="-h --help --out-dir -j --jobs --fit --background --keep-orientation --format --address --name --align --section" ;;
    compare) options="-h --help --brief --diff-picture --at" ;;
    preview) options="-h --help" ;;
    info) options="-h --help --at" ;;
    help) COMPREPLY=($(IFS=' '; compgen -W "$commands" -- "$cur")); return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(IFS=' '; compgen -W "$options" -- "$cur"))
  else
    compopt -o filenames
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -F _kestrum_cli kestrum-cli
