#!/usr/bin/env zsh
# The matches zsh's completion offers at the end of a command line, one a line:
#   zsh_completion.zsh COMPLETION_DIR 'LINE'
completion=$1 line=$2 out=$(mktemp)
zmodload zsh/zpty
zpty shell zsh -f -i
marks=0
# Runs a command in the shell and waits until it has run and the next prompt is up: its
# output ends with a mark the echo of the command line does not hold. Keys typed before
# the line editor is back can be lost, so nothing is written until the prompt shows.
run() {
    (( ++marks ))
    zpty -w shell "$1; print -r -- done''$marks"
    zpty -r -m shell reply "*done$marks*"
    zpty -r -m shell reply '*<%>> '
}
run "PROMPT='<%%>> '; fpath=($completion \$fpath); autoload -Uz compinit; compinit -u -D"
# Every match the completion adds goes to the file as well, and Tab says when it is done.
run "compadd() { local -a m; builtin compadd -O m \"\$@\"; print -rl -- \$m >> $out; builtin compadd \"\$@\"; }"
run "complete-and-mark() { zle complete-word; zle -M 'completion ''over' }; zle -N complete-and-mark; bindkey '^I' complete-and-mark"
zpty -w -n shell "$line"$'\t'
zpty -r -m shell reply "*completion over*"
run $'\C-u:'
zpty -d shell
sort -u $out | grep -v '^$'
rm -f $out
