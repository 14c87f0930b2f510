#!/usr/bin/env zsh
# The matches zsh's completion offers at the end of a command line, one a line:
#   zsh_completion.zsh COMPLETION_DIR 'LINE'
completion=$1 line=$2 out=$(mktemp)
zmodload zsh/zpty
zpty shell zsh -f -i
marks=0
# Runs a command in the shell and waits until it has run: its output ends with a mark
# the echo of the command line does not hold.
run() {
    (( ++marks ))
    zpty -w shell "$1; print -r -- done''$marks"
    zpty -r -m shell reply "*done$marks*"
}
run "PROMPT='> '; fpath=($completion \$fpath); autoload -Uz compinit; compinit -u -D"
# Every match the completion adds goes to the file as well.
run "compadd() { local -a m; builtin compadd -O m \"\$@\"; print -rl -- \$m >> $out; builtin compadd \"\$@\"; }"
zpty -w -n shell "$line"$'\t'
run $'\C-u:'
zpty -d shell
sort -u $out | grep -v '^$'
rm -f $out
