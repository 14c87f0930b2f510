#!/usr/bin/env python3
"""quarvex-cli's --help, its manual page and its bash and zsh completions say
the same: every option with its short form and value, the value ranges and
word lists, the report names, the exit statuses and the files named; the
README's table of options names every option.

    tests/option_docs_test.py QUARVEX_CLI COMPLETION_DIR MANUAL_DIR
"""
import os
import re
import subprocess
import sys

cli, completion_dir, manual_dir = sys.argv[1:4]
failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, check=True, **kw).stdout


help_text = run([cli, "--help"])
# The manual as man shows it, on lines wide enough that no paragraph breaks.
manual = run(["man", "-l", os.path.join(manual_dir, "quarvex-cli.1")],
             env=dict(os.environ, MANWIDTH="1000", MAN_KEEP_FORMATTING="", GROFF_NO_SGR="1"))
manual = re.sub(r".\x08", "", manual)


def sections(text):
    """The manual's sections by their names, each a list of its lines."""
    found, name = {}, None
    for line in text.splitlines():
        if re.match(r"^[A-Z][A-Z ]+$", line):
            name = line
            found[name] = []
        elif name:
            found[name].append(line)
    return found


def entries(lines):
    """The (heading, paragraph) pairs of a section: headings at 7 columns, text at 11."""
    result = []
    for line in lines:
        if re.match(r"^ {7}\S", line):
            result.append([line.strip(), ""])
        elif re.match(r"^ {11}\S", line) and result:
            result[-1][1] += " " + line.strip()
    return [(heading, text.strip()) for heading, text in result]


man = sections(manual)
for name in ("NAME", "OPTIONS", "EXIT STATUS", "FILES"):
    if name not in man:
        fail("quarvex-cli(1) has no " + name + " section")
man_options = dict(entries(man.get("OPTIONS", [])))

# The options of --help: "  -n, --top N   text" and its continuation lines.
help_options = {}
current = None
for line in help_text.split("\n\nA value follows")[0].splitlines():
    match = re.match(r"^  (?:(-\w), |    )(--[\w-]+(?:\[=\S+\]| \S+)?)(?:\s{2,}(.*))?$", line)
    if match:
        short, synopsis, text = match.groups()
        current = re.match(r"--[\w-]+", synopsis).group(0)
        help_options[current] = {"short": short, "synopsis": synopsis, "text": text or ""}
    elif current and line.startswith(" " * 26):
        help_options[current]["text"] += " " + line.strip()
if not help_options:
    fail("no options in the help text")

bash_script = open(os.path.join(completion_dir, "quarvex-cli")).read()
zsh_script = open(os.path.join(completion_dir, "_quarvex-cli")).read()
bash_options = re.search(r'_quarvex_cli_options="([^"]*)"', bash_script).group(1).split()


def bash_complete(*words):
    script = 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); ' \
             'COMPREPLY=(); _quarvex_cli; echo "${COMPREPLY[*]}"'
    return run(["bash", "-c", script, "bash", os.path.join(completion_dir, "quarvex-cli"), "quarvex-cli", *words]).split()


for option, entry in help_options.items():
    heading = (entry["short"] + ", " if entry["short"] else "") + entry["synopsis"]
    paragraph = man_options.get(heading)
    if paragraph is None:
        fail(f"quarvex-cli(1) has no entry '{heading}'")
        paragraph = ""
    for name in filter(None, (option, entry["short"])):
        if name not in bash_options:
            fail(f"bash does not complete {name}")
    if not re.search(re.escape(option) + r"(=-?)?(\}')?\[", zsh_script):
        fail(f"zsh does not complete {option}")
    if entry["short"] and "{%s" % entry["short"] not in zsh_script:
        fail(f"zsh does not complete {entry['short']}")
    # Ranges: "30-80" in the help is "30 to 80" in the manual and in zsh's message.
    for low, high in re.findall(r"(?<![\d-])(\d+)-(\d+)(?![\d-])", entry["text"]):
        if f"{low} to {high}" not in paragraph:
            fail(f"{option}: the help says {low}-{high}, quarvex-cli(1) does not")
        if f"({low}-{high})" not in zsh_script.split(option, 1)[-1].split("\n", 1)[0]:
            fail(f"{option}: zsh does not show {low}-{high}")
    # A value of words: the manual and both completions offer those words.
    words = entry["synopsis"].split(" ", 1)[1].split("|") if "|" in entry["synopsis"] else []
    if words:
        if bash_complete(option, "") != words:
            fail(f"bash offers {bash_complete(option, '')} for {option}, the help {words}")
        if f"({' '.join(words)})" not in zsh_script:
            fail(f"zsh does not offer {words} for {option}")

# The README's table of options names every option, with its short form.
readme = open(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "README.md")).read()
readme_rows = "\n".join(line for line in readme.splitlines() if line.startswith("| `-"))
for option, entry in help_options.items():
    for name in filter(None, (option, entry["short"])):
        if not re.search("`" + re.escape(name) + r"[ `\[=]", readme_rows):
            fail(f"README.md's table of options does not name {name}")

# Every option the manual describes is one the program takes.
for heading in man_options:
    if re.match(r"--[\w-]+", heading.split(", ")[-1]).group(0) not in help_options:
        fail(f"quarvex-cli(1) describes '{heading}', which --help does not list")

# The report names: the program's own order, in the help, the manual and both completions.
# The program's reports: the numbers it takes (an empty standard input fails the
# load, exit 1, where a wrong number is a usage error, exit 2).
report_count = 0
while subprocess.run([cli, "--report", str(report_count), "-"], input="", capture_output=True).returncode != 2:
    report_count += 1
bash_reports = re.search(r'_quarvex_cli_reports="([^"]*)"', bash_script).group(1).split()
zsh_reports = re.search(r"^reports=\(([^)]*)\)", zsh_script, re.M).group(1).split()
help_reports = re.findall(r"[a-z]+", help_text.split("0-%d:" % (report_count - 1), 1)[-1].split("--kinds")[0])
man_reports = re.findall(r"\b[a-z]+\b", man_options.get("-r, --report R", "").split("one of", 1)[-1].split(".")[0])
if len(bash_reports) != report_count:
    fail(f"the program takes {report_count} reports, the completion offers {len(bash_reports)}")
for name, offered in (("zsh", zsh_reports), ("--help", help_reports), ("quarvex-cli(1)", man_reports)):
    if offered != bash_reports:
        fail(f"{name} lists the reports {offered}, bash {bash_reports}")
if f"0 to {report_count - 1}" not in man_options.get("-r, --report R", ""):
    fail(f"quarvex-cli(1) does not give the report numbers 0 to {report_count - 1}")

# Exit statuses: the help's and the manual's are the same.
help_statuses = re.findall(r"^  (\d)  ", help_text.split("Exit status:", 1)[-1], re.M)
man_statuses = [heading for heading, _ in entries(man.get("EXIT STATUS", []))]
if help_statuses != man_statuses or not help_statuses:
    fail(f"--help gives the exit statuses {help_statuses}, quarvex-cli(1) {man_statuses}")

# Every file the help names is in the manual's FILES.
man_files = [heading for heading, _ in entries(man.get("FILES", []))]
for path in ["Quarvex.dat"] + re.findall(r"(?:\$XDG_\w+|/usr/share)/[\w/.-]*\w", help_text):
    if path not in man_files:
        fail(f"{path} is not in the FILES of quarvex-cli(1)")

for page in ("quarvex-cli.1", "quarvex.1"):
    shown = run(["man", "-l", os.path.join(manual_dir, page)], env=dict(os.environ, MANWIDTH="80"))
    if not re.search(r"^NAME", shown, re.M):
        fail(f"man -l {page} shows no NAME section")

if failures:
    sys.exit(1)
print("option documentation: all checks passed")
