/*
 * Describes the command line as data and turns option values into fields of Options. Each row of
 * the option table joins a name, the kind of value, the help and manual texts and a setter; a
 * caller can find a row with optionNamed or walk them all with optionRows, then pass the value
 * text to the row's apply, which stores it and returns false when it is refused. optionSynopsis
 * and expandText build the printed texts from the same rows, so the range a number setter checks
 * is also the range shown. Exit statuses and files are constant tables too, handed out as spans.
 */
#include "cli/option_table.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "cli/config_file.h"
#include "engine/base/limits.h"
#include "engine/classifiers/agent_classifier.h"
#include "engine/classifiers/geo_locator.h"
#include "engine/reading/log_format.h"
#include "reports/report_table.h"
#include "reports/visits.h"

namespace quarvex::cli {

namespace {

// Reads a whole decimal number and writes it to `out` only when it lies between low and high, both
// included. A sign, a blank or any other character that is not a digit refuses the text, so a
// negative number cannot be given; leading zeros pass, "007" being 7. On a refusal `out` keeps the
// value it had, which for setNumber is the option's earlier setting.
bool parseNumber(const std::string& text, int low, int high, int& out) {
    // At most nine characters pass, so the largest value atoi can meet is 999999999, below the
    // 2147483647 that a 32-bit int holds. The limit counts characters, not the value, so ten zeros
    // are refused as well.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const int value = std::atoi(text.c_str());
    if (value < low || value > high) return false;
    out = value;
    return true;
}

// The position of `text` among the row's words, -1 when it is none of them.
int wordOf(const OptionRow& row, const std::string& text) {
    // The lambda has no way to end the walk, so it counts on to the last word and the test found <
    // 0 keeps the first match if a word is listed twice. With the words "off on reverse", the text
    // "reverse" gives 2; "Reverse" gives -1, as the comparison is exact.
    int position = 0, found = -1;
    forEachWord(row.words, [&](std::string_view word) {
        if (word == text && found < 0) found = position;
        ++position;
    });
    return found;
}

// Splits "R:NAME" at the first colon only, so the name may itself hold colons: "3:a:b" is the name
// "a:b" in report 3. Without a colon the item is left untouched, but otherwise both parts are
// written before they are checked, so the item counts only when the result is true. An unknown
// report or an empty name is refused.
bool parseItem(const std::string& text, ItemRef& item) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    item.report = reportNumberOf(text.substr(0, colon));
    item.name = text.substr(colon + 1);
    return item.report >= 0 && !item.name.empty();
}

// The setters most rows share: a flag, a number in the row's range, a text,
// a word as its position or as the second word.
template <bool Options::*field>
bool setFlag(const OptionRow&, const std::string&, Options& options, std::string&) {
    // The member to set is a template argument, so each instance is an ordinary function with the
    // one signature the apply column takes, and the row needs no further data to say which field
    // it means. The value text is ignored, and the flag is only ever switched on: giving the
    // option twice is the same as giving it once.
    options.*field = true;
    return true;
}

// The limits come from the row, the same low and high that expandText puts in place of @RANGE@, so
// a change in the table moves the check and the printed range together. A refused number leaves
// the field as it was.
template <int Options::*field>
bool setNumber(const OptionRow& row, const std::string& text, Options& options, std::string&) {
    return parseNumber(text, row.low, row.high, options.*field);
}

// Accepts whatever text it gets, the empty one included, so the code that reads the field has to
// judge what it means. A later value replaces an earlier one. Where an empty value must be
// refused, the row uses setNonEmptyText instead.
template <std::string Options::*field>
bool setText(const OptionRow&, const std::string& text, Options& options, std::string&) {
    options.*field = text;
    return true;
}

// Stores the word's index, which makes the order of the words in the row part of the option's
// meaning: for --sort, off is 0, on is 1 and reverse is 2; for --order-by the list runs from count
// as 0 to ratio as 7. Reordering the words, or inserting one before the end, shifts the numbers
// for all code that reads the field. An unknown word keeps the old value.
template <int Options::*field>
bool setWordPosition(const OptionRow& row, const std::string& text, Options& options, std::string&) {
    const int word = wordOf(row, text);
    if (word >= 0) options.*field = word;
    return word >= 0;
}

// Serves rows of two words whose second one means true: "off on" makes `on` true, and "standard
// large" makes `large` true. Swapping the words in the table would turn the option round without
// any error. The field changes only when the word is known, so a refused text does not silently
// mean false.
template <bool Options::*field>
bool setSecondWord(const OptionRow& row, const std::string& text, Options& options, std::string&) {
    const int word = wordOf(row, text);
    if (word >= 0) options.*field = word == 1;
    return word >= 0;
}

// The `given` flag is raised before the text is parsed, so it is up even when the item is refused;
// the result, not the flag, tells whether the item can be used. A second value overwrites the item
// of the first, whereas addSubset collects its items in a list.
template <bool Options::*given, ItemRef Options::*field>
bool setItem(const OptionRow&, const std::string& text, Options& options, std::string&) {
    options.*given = true;
    return parseItem(text, options.*field);
}

// A negative number from reportNumberOf means that the text names no report; it is stored all the
// same, so the field is usable only after a true result. The low and high of the row are not
// consulted here: for this option they supply the @RANGE@ of the manual text.
bool setReport(const OptionRow&, const std::string& text, Options& options, std::string&) {
    options.report = reportNumberOf(text);
    return options.report >= 0;
}

// Keeps the word itself rather than its position, so wordOf serves purely as a test of membership
// and the order of the words carries no meaning here, unlike in setWordPosition. An unknown word
// leaves the earlier format in place.
bool setFormat(const OptionRow& row, const std::string& text, Options& options, std::string&) {
    if (wordOf(row, text) < 0) return false;
    options.format = text;
    return true;
}

bool addSubset(const OptionRow&, const std::string& text, Options& options, std::string&) {
    // The text is parsed into a local item first because parseItem may leave a half-filled one
    // behind; the list grows only after success, so a refused value adds nothing to it. Each
    // accepted item is appended in the order given, and duplicates are kept.
    ItemRef item;
    if (!parseItem(text, item)) return false;
    options.subsets.push_back(item);
    return true;
}

// Both filter options append to the same list, each entry pairing the direction with the name, so
// the order in which the two were mixed is kept. Adding "a" and then removing it gives (true,
// "a"), (false, "a"); with one list per option it would be lost which of the two came last.
template <bool add>
bool changeFilter(const OptionRow&, const std::string& text, Options& options, std::string&) {
    options.filterChanges.emplace_back(add, text);
    return true;
}

// The flag is separate from the path because the value is optional: with an empty text the option
// is still on, and the empty path stands for the default database. The file is not opened or
// looked for here, so the result is true whatever the path.
bool setGeoip(const OptionRow&, const std::string& text, Options& options, std::string&) {
    options.geoip = true;
    options.geoipDatabase = text;
    return true;
}

// A list of robot classes, "search,ai", as a set; empty: every class.
bool setRobotClasses(const OptionRow& row, const std::string& text, Options& options, std::string&) {
    // This case has to come before the loop, which would otherwise cut one empty piece out of the
    // empty text and look it up as a class.
    if (text.empty()) {
        options.hideRobots = kAllRobotClasses;
        return true;
    }
    int16_t classes = 0;
    // Cuts the text at its commas. For "search,ai" the first piece runs from 0 to 6 and the second
    // from 7 to 9, where find gives npos and min brings it down to the size; start then becomes
    // 10, past the size, and the loop ends. The test is <= rather than < so that a list ending in
    // a comma still yields its empty last piece, which is looked up like the others instead of
    // being dropped.
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find(',', start), text.size());
        const int c = wordOf(row, text.substr(start, end - start));
        if (c < 0) return false;
        // The word's position is its bit number: "search,ai" gives 1 | 2 = 3, and naming a class
        // twice changes nothing. The order of the words in the row therefore fixes the meaning of
        // the mask and must agree with the code that tests it. The seven words use bits 0 to 6,
        // which fit an int16_t; the cast is there because | works on int.
        classes = static_cast<int16_t>(classes | (1 << c));
        start = end + 1;
    }
    // Assigned only once every piece is known, so a list with one wrong class leaves the earlier
    // setting whole. The set starts from 0 on each call: a second list replaces the first and is
    // not merged with it.
    options.hideRobots = classes;
    return true;
}

// Refuses an empty value through the result alone: the field has already been overwritten by then.
// It suits options such as --from and --filter-file, where an empty text would look the same as
// the option not being given.
template <std::string Options::*field>
bool setNonEmptyText(const OptionRow&, const std::string& text, Options& options, std::string&) {
    options.*field = text;
    return !text.empty();
}

// One more name of a repeatable option of names.
template <std::vector<std::string> Options::*field>
bool addName(const OptionRow&, const std::string& text, Options& options, std::string&) {
    (options.*field).push_back(text);
    // The name is in the list by now, an empty one too, so a caller has to stop on false rather
    // than go on with the list as it stands.
    return !text.empty();
}

// The text is stored as written and only checked here, by validPageTypes; no parsed form is kept,
// so whoever uses the list has to take it apart again. The store comes first, which means that a
// refused list stays in the field.
bool setPageTypes(const OptionRow&, const std::string& text, Options& options, std::string&) {
    options.pageTypes = text;
    return validPageTypes(text);
}

// A format string says what is wrong with it and where.
bool setLogFormat(const OptionRow&, const std::string& text, Options& options, std::string& why) {
    // The compiled format is thrown away on return: it is built to find out now whether the text
    // can be used, while Options carries just the text. Of the setters here this is the one that
    // passes on `why`, so that the message can give more than the bare refusal. The row's words
    // are not consulted, since a full format string or a json: mapping is as valid as a preset
    // name.
    LogFormat format;
    options.logFormat = text;
    return makeLogFormat(text, format, why);
}

using enum OptionValue;
using enum ValueCompletion;

// One row per option; a new option needs a row here and a setter, shared or its own. Members left
// out take their defaults, and those given must follow the declaration order of OptionRow, as C++
// demands of designated initializers. `words` and `excludes` are lists parted by spaces, the
// latter naming other rows. The `help` texts are plain, while the `manual` texts mark literals
// with *...* and placeholders with _..._; both may hold @RANGE@ or @REPORTS@, which expandText
// fills in, so limits need not be typed twice. Line breaks are set by hand.
const OptionRow kOptionRows[] = {
    {.name = "report", .letter = 'r', .value = Required, .placeholder = "R", .low = 0, .high = kReportCount - 1,
     .completion = Reports,
     .help = "report number or name (default general):",
     .manual = "The report to print: its number @RANGE@ or its name, one of\n@REPORTS@. The default is *general*.",
     .apply = setReport},
    {.name = "kinds",
     .help = "print the report kinds list instead of a report",
     .manual = "Print the report kinds list, with the number of items of each kind,\ninstead of a report.",
     .apply = setFlag<&Options::kinds>},
    {.name = "top", .letter = 'n', .value = Required, .placeholder = "N", .low = 0, .high = kMostTopItems,
     .help = "show only the top N items (0 = all)",
     .manual = "Show only the first _N_ items of a ranked report, @RANGE@; 0, the\ndefault, shows them all.",
     .apply = setNumber<&Options::top>},
    {.name = "width", .value = Required, .placeholder = "N", .low = kLeastWidth, .high = kMostWidth,
     .help = "first column width, @RANGE@ (default 40)",
     .manual = "Width of the first column, @RANGE@ characters (default 40).",
     .apply = setNumber<&Options::width>},
    {.name = "fixed-width",
     .help = "first column always --width wide",
     .manual = "Make the first column always *--width* wide instead of fitting it to the\nlongest name.",
     .apply = setFlag<&Options::fixedWidth>},
    {.name = "sort", .value = Required, .words = "off on reverse", .completion = Words,
     .help = "rank by count, sort by name or by reversed name",
     .manual = "Rank by count (*off*, the default), sort by name (*on*), or by the\n"
               "reversed host name (*reverse*, for visitors and domains).",
     .apply = setWordPosition<&Options::sortMode>},
    {.name = "bytes", .letter = 'b',
     .help = "count bytes instead of hits",
     .manual = "Count bytes instead of hits.",
     .apply = setFlag<&Options::bytes>},
    {.name = "filter", .value = Required, .words = "off on", .completion = Words,
     .help = "hide the items of the filter (default on)",
     .manual = "Leave the items of the filter out of the reports (*on*, the default), or\nshow them.",
     .apply = setSecondWord<&Options::filterOn>},
    {.name = "length", .value = Required, .placeholder = "N", .low = kLeastHistoryLength, .high = kMostHistoryLength,
     .help = "history length limit, @RANGE@ (default 10000)",
     .manual = "History length limit, @RANGE@ lines (default 10000).",
     .apply = setNumber<&Options::length>},
    {.name = "subkind", .value = Required, .placeholder = "TEXT",
     .help = "the file type, domain type or country of reports 3,\n6, 7 and 10",
     .manual = "Narrow report 3 (files) to one file type, or reports 6 and 7 (visitors and\n"
               "domains) to one domain type or country, or report 10 (numeric visitors)\n"
               "to the country *--geoip* placed them in.",
     .apply = setText<&Options::subKind>},
    {.name = "history", .value = Required, .placeholder = "R:NAME", .completion = Item, .excludes = "tracking",
     .help = "history of item NAME of report R",
     .manual = "Print the history of item _NAME_ of report _R_: every access that involves\n"
               "it, grouped into visits. _R_ is a report number or name as for\n"
               "*--report*; *filter* (16) selects by the kind of the item.",
     .apply = setItem<&Options::history, &Options::historyItem>},
    {.name = "subset", .value = Required, .placeholder = "R:NAME", .completion = Item, .repeatable = true,
     .help = "narrow the history by a second item (repeatable)",
     .manual = "Narrow that history to the accesses that also involve a second item.\nRepeatable; needs *--history*.",
     .apply = addSubset},
    {.name = "continue",
     .help = "print the rest of a history cut by its length limit",
     .manual = "Print the continuations of a history cut by its length limit.",
     .apply = setFlag<&Options::continueHistory>},
    {.name = "tracking", .value = Required, .placeholder = "R:NAME", .completion = Item,
     .excludes = "history subset",
     .help = "tracking of item NAME of report R over every day",
     .manual = "Print the item's hits or bytes over every day of the log.",
     .apply = setItem<&Options::tracking, &Options::trackingItem>},
    {.name = "add-filter", .value = Required, .placeholder = "NAME", .repeatable = true,
     .help = "put NAME into the filter (repeatable)",
     .manual = "Put an item into the filter after the load and before the report.\n"
               "Repeatable; the changes of *--add-filter* and *--remove-filter* apply in\n"
               "the order given. A name none of whose records is good counts 0 and takes\n"
               "no mark, as in the desktop program.",
     .apply = changeFilter<true>},
    {.name = "remove-filter", .value = Required, .placeholder = "NAME", .repeatable = true,
     .help = "take NAME out of the filter (repeatable)",
     .manual = "Take an item out of the filter, as *--add-filter* puts one in.",
     .apply = changeFilter<false>},
    {.name = "filter-file", .value = Required, .placeholder = "FILE", .completion = Files,
     .help = "keep the filter list in FILE instead of Quarvex.dat in\n"
             "the log's folder (standard input has none without it)",
     .manual = "Keep the filter list in _FILE_ instead of _Quarvex.dat_ in the folder of\n"
               "the log. Standard input, _/dev/fd/N_ and process substitutions have no\n"
               "filter list file without it.",
     .apply = setNonEmptyText<&Options::filterFile>},
    {.name = "capacity", .value = Required, .words = "standard large", .completion = Words,
     .help = "table sizes (default standard)",
     .manual = "The standard tables (about 150,000 lines), or tables that start small and\n"
               "grow with the log's content, for logs of millions of lines.",
     .apply = setSecondWord<&Options::largeCapacity>},
    {.name = "threads", .value = Required, .placeholder = "N", .low = 1, .high = kMostThreads,
     .help = "load, recount and tracking threads, @RANGE@\n(default: the usable cores, at most 16)",
     .manual = "Threads of the load, the recount and the tracking, @RANGE@\n"
               "(default: the cores of its CPU affinity, as *taskset*(1) or a cpuset narrow\n"
               "it, at most 16). The results are the same for\n"
               "every _N_. A log is loaded on one thread when it is small, when it is\n"
               "read from the standard input or a pipe, with *--export-records*, with a line\n"
               "format that names the site, or when a line is longer than 32,500 bytes.",
     .apply = setNumber<&Options::threads>},
    {.name = "log-format", .value = Required, .placeholder = "F",
     .words = "common combined vhost_common vhost_combined nginx W3C caddy traefik nginx_json", .completion = Words,
     .help = "common, combined, vhost_common, vhost_combined, nginx,\n"
             "W3C, an Apache LogFormat or nginx log_format string,\n"
             "or JSON lines: caddy, traefik, nginx_json or a mapping\n"
             "json:FIELD=PATH,...\n(default: told from the first lines)",
     .manual = "The line format: *common*, *combined*, *vhost_common*, *vhost_combined*,\n"
               "*nginx* (the default *main* format with the forwarded-for field), or an\n"
               "Apache *LogFormat* or nginx *log_format* string, or *W3C* for a W3C\n"
               "extended log, whose *#Fields:* lines give the columns (they may change at\n"
               "each such line; the other *#* lines are skipped; its times are UTC; an\n"
               "agent's *+* is a space). JSON lines, one object a line: *caddy* (Caddy's\n"
               "access log), *traefik* (Traefik's JSON access log), *nginx_json* (nginx\n"
               "*escape=json* with the variables' names as keys), an nginx *log_format*\n"
               "string of *escape=json* (an object of *\"key\":\"$variable\"* pairs), or a\n"
               "mapping *json:FIELD=PATH|PATH,...* of the fields *client*, *user*, *time*,\n"
               "*request*, *method*, *uri*, *query*, *protocol*, *status*, *size*,\n"
               "*referrer*, *agent* and *host* to key paths (keys apart by dots; an array\n"
               "stands for its first element; of several paths the first the line holds\n"
               "counts; a time is seconds since 1970, ISO 8601 or a Common Log time); a\n"
               "line that is no such object is a bad record. Names are read in any case.\n"
               "Without it a file that begins with a *#* line and has a *#Fields:* line\n"
               "among its first 1,000 lines is a W3C log, one that begins with a *{* is\n"
               "read by the JSON preset that reads most of them; otherwise the preset\n"
               "that reads most of the first 1,000 lines is used, Common/combined on a tie.",
     .apply = setLogFormat},
    {.name = "hide-robots", .value = Optional, .placeholder = "CLASS,...",
     .words = "search ai seo feeds tools scanners other", .completion = WordList,
     .help = "leave the records of robot agents out of every\n"
             "report; of the classes search, ai, seo, feeds, tools,\n"
             "scanners, other only (default: all)",
     .manual = "Leave the records of robot agents out of every report, history, tracking\n"
               "and counter, as a filtered visitor's records are; the general report says\n"
               "how many records that removed. With a list, only the robots of those\n"
               "classes: *search* (search crawlers), *ai* (AI crawlers and fetchers), *seo*\n"
               "(SEO and monitoring), *feeds* (feed readers), *tools* (tools and libraries:\n"
               "curl, Wget, python-requests, headless browsers...), *scanners* (security\n"
               "scanners) and *other* (robots of no class). The value must follow an \"=\".",
     .apply = setRobotClasses},
    {.name = "page-types", .value = Required, .placeholder = "LIST",
     .help = "the file types that are pages, with commas (default\n"
             "/?,.html,.htm,.shtml,.xhtml,.php,.asp,.aspx,.jsp,\n.cgi,.pl,.cfm)",
     .manual = "The file types that are pages, with commas, as the *filetypes* report names\n"
               "them (the leading dot may be left out): a visit's pages, its entry and exit\n"
               "page and the pages of the visitor activity count only files of these types.\n"
               "The default is */?,.html,.htm,.shtml,.xhtml,.php,.asp,.aspx,.jsp,.cgi,.pl,.cfm*\n"
               "(*/?* is a path without a dot); images, styles, scripts, fonts and media\n"
               "are assets.",
     .apply = setPageTypes},
    {.name = "order-by", .value = Required, .placeholder = "COLUMN",
     .words = "count visits pages hits bytes first last ratio", .completion = Words,
     .help = "order of the visitor activity: count, visits, pages,\n"
             "hits, bytes, first, last or ratio (pages per hit)",
     .manual = "The order of the *activity* report: *count* (hits, or bytes with\n"
               "*--bytes*; the default), *visits*, *pages*, *hits*, *bytes*, *first* or\n"
               "*last* (the latest access first) or *ratio* (pages per hit); *--sort on*\n"
               "and *--sort reverse* order it by name as in the other ranked reports.",
     .apply = setWordPosition<&Options::activityOrder>},
    {.name = "agent-rules", .value = Required, .placeholder = "FILE", .completion = Files,
     .help = "ua-parser rules file (default\n/usr/share/uap-core/regexes.yaml)",
     .manual = "The ua-parser rules that classify agents into browsers, systems and\n"
               "robots (default */usr/share/uap-core/regexes.yaml*, Debian's *uap-core*).\n"
               "Without a readable file the four agent reports are empty and say why.",
     .apply = setText<&Options::agentRules>},
    {.name = "geoip", .value = Optional, .placeholder = "FILE", .completion = Files, .fileTypes = "mmdb dat",
     .help = "place numeric visitors in countries with the database\n"
             "FILE (.mmdb or GeoIP .dat; default: geoip-database)",
     .manual = "Place each numeric visitor (IPv4 or IPv6 address) in the country a\n"
               "geolocation database gives for it, so that it counts in the countries\n"
               "report, its histories, trackings and filter as a named visitor of that\n"
               "country does. _FILE_ is a MaxMind or DB-IP country or city database\n"
               "(*.mmdb*) or a legacy GeoIP country file (*.dat*); without it the database\n"
               "of Debian's geoip-database package is used. Addresses the database cannot\n"
               "place count under \"??\" (Unknown). A missing or unreadable database is\n"
               "reported on standard error and the log loads without countries. Off by\n"
               "default; when it is off and most visitors are numeric, the visitors,\n"
               "domain-type and countries reports say so on standard error.",
     .apply = setGeoip},
    {.name = "resolve",
     .help = "look up the host names of numeric visitors (cached\nin $XDG_CACHE_HOME/quarvex/names)",
     .manual = "Look up the host name of each numeric visitor before the reports, so that\n"
               "the visitors, domains, domain types and countries reports fill as they\n"
               "do for a log written with names. Up to 64 look-ups run at once, each\n"
               "given up after 2 seconds. Names are kept, with the time of their look-up,\n"
               "in the name cache (see *FILES*) and looked up again after 30 days.\n"
               "Progress is shown on a terminal.",
     .apply = setFlag<&Options::resolve>},
    {.name = "title", .letter = 't',
     .help = "print the report's title first",
     .manual = "Print the report's title first.",
     .apply = setFlag<&Options::title>},
    {.name = "tags",
     .help = "print each line as its tag, a tab and the text",
     .manual = "Print each line as its tag, a tab and its text.",
     .apply = setFlag<&Options::tags>},
    {.name = "format", .value = Required, .placeholder = "F", .words = "text csv json html", .completion = Words,
     .help = "text, csv, json or html (default: by the extension\nof --output, else text)",
     .manual = "The report, history or tracking as *text* (the default), as *csv* (RFC\n"
               "4180, with a header row), as one *json* document, or as the self-contained\n"
               "*html* report: the overview of the log with charts, then what was asked. CSV and\n"
               "JSON carry full names and raw numbers. A CSV text cell that begins with\n"
               "*=*, *+*, *-*, *@*, a tab or a carriage return, which a spreadsheet would\n"
               "run as a formula, begins with an apostrophe. Without it the extension of\n"
               "*--output* chooses.",
     .apply = setFormat},
    {.name = "output", .letter = 'o', .value = Required, .placeholder = "FILE", .completion = Files,
     .help = "write the report to FILE instead of standard output,\nas --format says or else by its extension",
     .manual = "Write the report to _FILE_ instead of standard output. Without *--format*\n"
               "the name's extension, in any case, gives the format: *.csv*, *.json*,\n"
               "*.html* or *.htm*; any other name is text.",
     .apply = setText<&Options::outputPath>},
    {.name = "from", .value = Required, .placeholder = "DATE",
     .help = "only the records from DATE on (2015-05-17,\n17/May/2015, 2015-05-17T10:00)",
     .manual = "Only the records of the period from _DATE_ on, in every report, history,\n"
               "tracking and counter; the general report states the period. A date is\n"
               "*2015-05-17*, *17/May/2015* or, with a time, *2015-05-17T10:00*.",
     .apply = setNonEmptyText<&Options::from>},
    {.name = "to", .value = Required, .placeholder = "DATE",
     .help = "only the records up to DATE",
     .manual = "Only the records up to _DATE_, written as for *--from*.",
     .apply = setNonEmptyText<&Options::to>},
    {.name = "site", .value = Required, .placeholder = "NAME", .repeatable = true,
     .help = "only the records of site NAME, of a log whose format\nnames the site (repeatable)",
     .manual = "Only the records of the site (virtual host) _NAME_, in every report,\n"
               "history, tracking and counter, as a period restricts them; of a log whose\n"
               "line format names the site (*vhost_combined*, *%v*, *$host*). Repeatable:\n"
               "the records of any of the sites given. A name the log has no site of is a\n"
               "usage error. When the log names more than one site, its files are named\n"
               "_site/path_, so that the same path on two sites is two items.",
     .apply = addName<&Options::sites>},
    {.name = "own-site", .value = Required, .placeholder = "NAME", .repeatable = true,
     .help = "NAME is the site's own too: its links are no\nreferrals (repeatable)",
     .manual = "A further name of the site's own, beside the referring site of the most\n"
               "records that every load puts into the filter: links from it count as no\n"
               "referral in any report, history or visit, whatever the filter. _NAME_ is a\n"
               "host name (*www.example.com*, which takes any scheme) or a referring site\n"
               "with its scheme (*https://www.example.com*). Repeatable.",
     .apply = addName<&Options::ownSites>},
    {.name = "export-records", .value = Required, .placeholder = "FILE", .completion = Files,
     .help = "every good record with its classification, as CSV\nor JSON Lines (.jsonl) by the extension; - for stdout",
     .manual = "Write every good record with its classification instead of a report: CSV,\n"
               "or JSON Lines for a name ending in *.jsonl* or *.ndjson*; *-* for standard\noutput.",
     .apply = setText<&Options::exportPath>},
    {.name = "csv-raw",
     .help = "CSV cells as they are (by default a text cell that\nwould start a spreadsheet formula gets a leading ')",
     .manual = "CSV cells exactly as the log gives them, without the apostrophe, for\nprograms rather than spreadsheets.",
     .apply = setFlag<&Options::csvRaw>},
    {.name = "keep",
     .help = "keep a snapshot of the log after the report, from\nwhich the next load reads only what was added",
     .manual = "After the report, keep a snapshot of the log in the snapshot folder (see\n"
               "*FILES*): its tables as a load of the log up to its last line end leaves\n"
               "them, with the filter list file as it is then. A later load of the same\n"
               "log restores them and reads only the lines that follow; a log changed or\n"
               "rotated before the snapshot's end, another line format, capacity, rules\n"
               "file, address database or filter list is read whole. The reports are those\n"
               "of a load of the whole log. A log of several files, a compressed file or\n"
               "a line format other than Common or combined has a snapshot that covers it\n"
               "whole, restored only while none of its files changed. A stream and\n"
               "*--export-records* have no snapshot; neither has a line format told\n"
               "otherwise once the log grew. A damaged snapshot, or one of another version\n"
               "or byte order, is ignored with a note on standard error.",
     .apply = setFlag<&Options::keepSnapshot>},
    {.name = "follow", .commandLineOnly = true,
     .help = "keep reading the growing log: rewrite --output, or\nprint the report again, whenever it changed",
     .manual = "Keep reading the log as it grows: whenever it changed, at most every\n"
               "*--interval* seconds, load it again (from its snapshot, which each update\n"
               "keeps, so that only the new lines are read) and rewrite the *--output* file\n"
               "(replaced whole: an HTML report with a refresh header is a live page) or\n"
               "print the report again. A log renamed away is followed in the new file of\n"
               "its name from its start; a truncated one is read again from its start.\n"
               "SIGINT and SIGTERM end it with exit status 0, the filter list file saved.\n"
               "The log's folder is watched with inotify, else the log is looked at every\n"
               "interval. The log must be a file.",
     .apply = setFlag<&Options::follow>},
    {.name = "interval", .value = Required, .placeholder = "S", .low = kLeastFollowSeconds, .high = kMostFollowSeconds,
     .help = "seconds between the updates of --follow at least,\n@RANGE@ (default 2)",
     .manual = "The seconds between two updates of *--follow* at least, @RANGE@ (default 2).",
     .apply = setNumber<&Options::interval>},
    {.name = "no-config", .commandLineOnly = true,
     .help = "read no configuration file",
     .manual = "Read no configuration file: only the command line sets the options.",
     .apply = setFlag<&Options::noConfig>},
    {.name = "help", .letter = 'h', .commandLineOnly = true, .alone = true,
     .help = "print this help and exit",
     .manual = "Print a summary of the options and the exit statuses, and exit.",
     .apply = setFlag<&Options::help>},
    {.name = "version", .letter = 'V', .commandLineOnly = true, .alone = true,
     .help = "print the versions of quarvex-cli and its libraries",
     .manual = "Print the version of *quarvex-cli* and, one a line, the name and version\n"
               "of each library it runs with (the C and C++ libraries, PCRE2, libyaml,\n"
               "ISA-L, bzip2, liblzma, zstd, lz4, libmaxminddb and libGeoIP), and exit.",
     .apply = setFlag<&Options::version>},
};

// Each row gives the status, a short plain phrase and a fuller sentence in the manual's markup.
// The numbers other than 0 are the named constants, so the printed list follows them when they
// change. A new status needs its row added here by hand, as nothing in the table ties it to the
// constants.
const ExitStatusRow kExitStatusRows[] = {
    {0, "success", "Success."},
    {kExitLoadFailed, "the log could not be loaded",
     "The log could not be loaded, or the output could not be written; the\n"
     "reason is on standard error. When the load failed on a limit of the\n"
     "standard tables, a second line suggests *--capacity large*."},
    {kExitUsage, "the command line or a configuration file is wrong",
     "The command line is wrong (an unknown or ambiguous option, a value out of\n"
     "range, no log file, options that exclude each other), or a configuration\n"
     "file cannot be read or has such a line; the message names its file and line."},
    {kExitNoItem, "the item of --history, --subset or --tracking has no history or tracking",
     "The item of *--history*, *--subset* or *--tracking* is not in the log, or\n"
     "its report has no history or tracking."},
    {kExitNoRecord, "not one record of the log is good",
     "Not one record of the log is good; the format tried, the presets that\n"
     "read some of its first lines and its first bad line are on standard error."},
    {kExitSaveFailed, "the filter list file could not be saved", "The filter list file could not be saved."},
};

// Each row pairs a path with its manual text. The paths are for display: $XDG_CONFIG_HOME,
// $XDG_CACHE_HOME and the HASH-KEY part stand as literal text and are not expanded here. Where a
// path has a constant, the row uses it, so the manual cannot drift from the value. These texts
// hold no @ marks, because expandText works on behalf of an option row.
const FileRow kFileRows[] = {
    {kSystemConfigPath, "The system's configuration file (see *CONFIGURATION*)."},
    {"$XDG_CONFIG_HOME/quarvex/quarvex-cli.conf",
     "The user's configuration file (_~/.config/quarvex/quarvex-cli.conf_ when\n"
     "*XDG_CONFIG_HOME* is not set); its settings win over the system's."},
    {"Quarvex.dat",
     "The filter list file in the folder of the log (or the file *--filter-file*\n"
     "names). It is read at the start of a load; the changes of *--add-filter* and\n"
     "*--remove-filter* are saved into it before the report is printed, and it is\n"
     "written only when the load changed it. The site's own entry alone is written\n"
     "only into a folder the user may write and a file of the user's; else it is\n"
     "kept for the run, with a note on standard error. A symbolic link under the\n"
     "name is written through only when it belongs to the user running. A folder\n"
     "locked by another program for more than three seconds fails the save\n"
     "(\"locked by another process\")."},
    {"$XDG_CACHE_HOME/quarvex/names",
     "The name cache of *--resolve* (_~/.cache/quarvex/names_ when\n"
     "*XDG_CACHE_HOME* is not set): each looked-up address with its name and\n"
     "the time of the look-up."},
    {"$XDG_CACHE_HOME/quarvex/snapshots",
     "The snapshots of *--keep* and *--follow* (_~/.cache/quarvex/snapshots_\n"
     "when *XDG_CACHE_HOME* is not set), one a log, readable by the user alone.\n"
     "Every load looks for the snapshot of its log there; removing the folder\n"
     "costs only the time of whole loads."},
    {"$XDG_CACHE_HOME/quarvex/agent-rules-HASH-KEY",
     "The compiled agent rules of each rules file (HASH: of its path) and their\n"
     "prefilter, for this user alone (mode 0600), used only for the very file,\n"
     "program version, PCRE2 version and robot table they were made of (KEY:\n"
     "of all but the file, so that other versions keep caches of their own; of\n"
     "one rules file's, the oldest beyond four are removed). A damaged or\n"
     "foreign one is not used, with a note on standard error."},
    {kDefaultAgentRules, "The default rules of *--agent-rules*, from Debian's *uap-core*."},
    {kDefaultGeoIPv4, "The default database of *--geoip*, from Debian's *geoip-database*."},
};

// Builds the text that replaces @REPORTS@, in the order of kReports. The comma goes before each
// name but the first, so none trails at the end: two reports a and b give "a, b", or "*a*, *b*"
// for the manual.
std::string reportNames(bool manual) {
    std::string names;
    for (int n = 0; n < kReportCount; ++n) {
        if (n > 0) names += ", ";
        names += manual ? std::string("*") + kReports[n].name + "*" : std::string(kReports[n].name);
    }
    return names;
}

// Changes `text` in place. `mark` must not be empty: an empty one is found at every position, and
// the loop would never end.
void replaceAll(std::string& text, std::string_view mark, const std::string& by) {
    // The search goes on behind the inserted text, not at the place of the match, because `by` may
    // contain `mark`. Replacing ":" by "_:_" in "R:NAME" finds it at 1, makes "R_:_NAME" and looks
    // on from 4; starting again at 1 would find the same colon for ever.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
        text.replace(at, mark.size(), by);
}

}  // namespace

// The spans look straight into the constant arrays, which last as long as the program, so callers
// may keep them and pointers to their rows. They also carry the size, so a row added to a table
// needs no count changed elsewhere.
std::span<const OptionRow> optionRows() { return kOptionRows; }
std::span<const ExitStatusRow> exitStatusRows() { return kExitStatusRows; }
std::span<const FileRow> fileRows() { return kFileRows; }

// Matches the full name exactly, without the leading dashes; the one-letter forms and shortened
// names are not tried. The pointer leads into the table itself, so it must not be freed, and it is
// null when no row has the name.
const OptionRow* optionNamed(const std::string& name) {
    for (const OptionRow& row : kOptionRows)
        if (name == row.name) return &row;
    return nullptr;
}

// Gives the option as it is written in the help, or with markup for the manual: "--sort
// off|on|reverse" against "*--sort* *off*|*on*|*reverse*". A row without a value ends at its name.
// The one-letter form is not part of the result.
std::string optionSynopsis(const OptionRow& row, bool manual) {
    std::string text = manual ? std::string("*--") + row.name + "*" : std::string("--") + row.name;
    if (row.value == OptionValue::None) return text;
    std::string value;
    // The words are spelled out only when the row has no placeholder: --log-format has both and
    // shows as "--log-format F". Both members are dereferenced, so they must point to a string, an
    // empty one meaning none, and a row that takes a value needs one of them to have something to
    // show.
    if (*row.words && !*row.placeholder) {
        std::string words = row.words;
        // In the manual each bar closes the bold of one word and opens that of the next, leaving
        // the bar itself plain; the outer asterisks added below complete the first and last word.
        replaceAll(words, " ", manual ? "*|*" : "|");
        value = manual ? "*" + words + "*" : words;
    } else {
        value = row.placeholder;
        // R:NAME is two values in the manual: _R_:_NAME_.
        if (manual) {
            // Only the inner underscores come from this step, giving "R_:_NAME"; the pair added
            // next closes both halves. A placeholder without a colon passes unchanged and gets
            // just the outer pair.
            replaceAll(value, ":", "_:_");
            value = "_" + value + "_";
        }
    }
    // A required value is a separate word. The optional ones go on to the brackets, where the
    // position of the "=" matters: --geoip gives "--geoip [FILE]", but --hide-robots gives
    // "--hide-robots[=CLASS,...]".
    if (row.value != OptionValue::Optional) return text + " " + value;
    // Only a file may follow as the next word ("--geoip FILE"); other values need the "=".
    return text + (row.completion == ValueCompletion::Files ? " [" + value + "]" : "[=" + value + "]");
}

// Fills the marks of one text of the row and returns a copy; the table stays as it is. The caller
// picks the text, normally the row's help or manual, and `manual` must agree with that choice,
// since it decides the markup of the report names and the form of the range. The row itself is
// read just for its limits.
std::string expandText(const OptionRow& row, const char* text, bool manual) {
    std::string expanded = text;
    // Equal limits mean that the row has no range, and then an @RANGE@ in the text would stay as
    // it is, so a text may use the mark only in a row with two different limits. Limits of 1 and
    // 16 would print as "1-16" in the help and "1 to 16" in the manual.
    if (row.low != row.high)
        replaceAll(expanded, "@RANGE@",
                   std::to_string(row.low) + (manual ? " to " : "-") + std::to_string(row.high));
    replaceAll(expanded, "@REPORTS@", reportNames(manual));
    return expanded;
}

}  // namespace quarvex::cli
