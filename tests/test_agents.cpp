/*
 * Checks how the agent text of a log record becomes a browser and system or a robot, and how those
 * items then count in reports, histories, the filter and the load. The first tests put single
 * texts through AgentMatcher and LiteralScanner; the later ones load whole logs, up to sizes that
 * fill the symbol table or several batches. Loaded keeps one log, its scratch folder and its
 * engine together. Its report and history methods recount first, so a test can change a setting
 * such as hideRobots or filterOn and simply ask again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/classifiers/agent_classifier.h"
#include "engine/classifiers/rule_literals.h"
#include "engine/base/limits.h"
#include "engine/tables/agent_batches.h"
#include "engine/tables/agent_table.h"
#include "engine/tables/symbol_table.h"
#include "engine/tables/filter_mark.h"
#include "reports/filter_operations.h"
#include "reports/history_walk.h"
#include "reports/history_report.h"
#include "reports/recount.h"
#include "reports/report_commands.h"
#include "reports/tracking_report.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

using test::logLine;
using test::kChromeWindows;
using test::kGooglebot;

// The robot's own product stands inside the brackets behind Mozilla and AppleWebKit, so its name
// has to be picked out of the middle of the text.
const char* const kGPTBot =
    "Mozilla/5.0 AppleWebKit/537.36 (KHTML, like Gecko; compatible; GPTBot/1.2; +https://openai.com/gptbot)";


// The rules of Debian's uap-core, compiled once for the process.
const AgentRules* debianRules() {
    // A failure is noted here but the pointer is still returned and may be null, so callers assert
    // on it before they build a matcher. They do not free it.
    std::string why;
    const AgentRules* rules = agentRules(kDefaultAgentRules, why);
    EXPECT_EQ(why, "");
    return rules;
}

// An agent is either a robot or a browser with a system: in the robot rows both other fields are
// empty, and in the browser rows the robot is. A browser or system that no rule knows gets a name
// such as Other system instead of an empty one.
TEST(AgentClassifier, WellKnownAgentsWithTheDebianRules) {
    struct Case {
        const char* agent;
        const char* browser;
        const char* system;
        const char* robot;
    };
    const Case cases[] = {
        {kChromeWindows, "Chrome 131", "Windows 10", ""},
        {"Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:133.0) Gecko/20100101 Firefox/133.0", "Firefox 133",
         "Windows 10", ""},
        {"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 "
         "Safari/537.36 Edg/131.0.0.0",
         "Edge 131", "Windows 10", ""},
        {"Mozilla/5.0 (Macintosh; Intel Mac OS X 10.15; rv:133.0) Gecko/20100101 Firefox/133.0", "Firefox 133",
         "Mac OS X 10", ""},
        {"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.1 "
         "Safari/605.1.15",
         "Safari 18", "Mac OS X 10", ""},
        {"Mozilla/5.0 (Linux; Android 10; K) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Mobile "
         "Safari/537.36",
         "Chrome Mobile 131", "Android 10", ""},
        {"Mozilla/5.0 (Android 14; Mobile; rv:133.0) Gecko/133.0 Firefox/133.0", "Firefox Mobile 133", "Android 14",
         ""},
        {"Mozilla/5.0 (iPhone; CPU iPhone OS 18_1 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
         "Version/18.1 Mobile/15E148 Safari/604.1",
         "Mobile Safari 18", "iOS 18", ""},
        {"Mozilla/5.0 (iPhone; CPU iPhone OS 18_1 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
         "CriOS/131.0.6778.73 Mobile/15E148 Safari/604.1",
         "Chrome Mobile iOS 131", "iOS 18", ""},
        {kGooglebot, "", "", "Googlebot"},
        {"Mozilla/5.0 (Linux; Android 6.0.1; Nexus 5X Build/MMB29P) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/131.0.6778.69 Mobile Safari/537.36 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)",
         "", "", "Googlebot"},
        {"Mozilla/5.0 (compatible; bingbot/2.0; +http://www.bing.com/bingbot.htm)", "", "", "bingbot"},
        {kGPTBot, "", "", "GPTBot"},
        {"Mozilla/5.0 AppleWebKit/537.36 (KHTML, like Gecko; compatible; ClaudeBot/1.0; +claudebot@anthropic.com)",
         "", "", "ClaudeBot"},
        {"Mozilla/5.0 (compatible; AhrefsBot/7.0; +http://ahrefs.com/robot/)", "", "", "AhrefsBot"},
        // Our own rule: a URL, or "bot", "crawler", "spider" anywhere.
        {"SomeCrawler/0.9", "", "", "SomeCrawler"},
        {"Fetcher (+https://fetch.example.com/about)", "", "", "Fetcher"},
        {"Lynx/2.8.9rel.1 libwww-FM/2.14", "Lynx 2", "Other system", ""},
        // A robot is named by its product, never by a browser's part.
        {"Mozilla/5.0 (compatible; FooBot/1.0; +http://foo.example.com/bot)", "", "", "FooBot"},
        {"Mozilla/5.0 (Windows NT 10.0) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36 "
         "(compatible; Lipperhey Spider; http://www.lipperhey.com/)",
         "", "", "Lipperhey Spider"},
    };
    const AgentRules* rules = debianRules();
    ASSERT_NE(rules, nullptr);
    AgentMatcher matcher(*rules);
    // One object serves all cases, so classify must also clear what it does not set. Otherwise the
    // browser of one row would still stand in a robot row after it.
    AgentClass classes;
    for (const Case& c : cases) {
        matcher.classify(c.agent, classes);
        EXPECT_EQ(classes.browser, c.browser) << c.agent;
        EXPECT_EQ(classes.system, c.system) << c.agent;
        EXPECT_EQ(classes.robot, c.robot) << c.agent;
    }
}

// The order decides the result. CUBOT contains the letters bot, but a device rule claims it first,
// so it is a phone and no robot. curl is named by our table with a class, and SomeCrawler, which
// has no class there, ends up as Other.
TEST(AgentClassifier, RobotsByTheFirstDeviceRuleThenOurTableThenTheGenericRule) {
    struct Case {
        const char* agent;
        const char* robot;  // empty: no robot
        RobotClass robotClass;
    };
    const Case cases[] = {
        // Devices that the rules name before their catch-all of robot words.
        {"Mozilla/5.0 (Linux; U; en-us; KFTT Build/IML74K) AppleWebKit/535.19 (KHTML, like Gecko) Silk/2.0 "
         "Safari/535.19 Silk-Accelerated=false",
         "", RobotClass::None},
        {"Mozilla/5.0 (Linux; U; Android 4.2.2; de-de; CUBOT C10+ Build/JDQ39) AppleWebKit/534.30 (KHTML, like "
         "Gecko) Version/4.0 Mobile Safari/534.30",
         "", RobotClass::None},
        {"WhatsApp/2.11.112 Android/4.2.1 Device/asus-ASUS_Transformer_Pad_TF300TG", "", RobotClass::None},
        {"YahooMobileMail/1.0 (Android Mail; 1.3.9) (inc;HTC;ADR6300;2.3.4/GRJ22)", "", RobotClass::None},
        // An old toolbar's address in a browser's agent.
        {"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; http://toolbar.example.com/)", "",
         RobotClass::None},
        // Today's robots of our table.
        {"curl/8.5.0", "curl", RobotClass::Tools},
        {"Wget/1.21.3", "Wget", RobotClass::Tools},
        {"python-requests/2.31.0", "python-requests", RobotClass::Tools},
        {"Go-http-client/2.0", "Go-http-client", RobotClass::Tools},
        {"okhttp/4.12.0", "okhttp", RobotClass::Tools},
        {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) HeadlessChrome/120.0.0.0 "
         "Safari/537.36",
         "HeadlessChrome", RobotClass::Tools},
        {"Mediapartners-Google", "Mediapartners-Google", RobotClass::Search},
        {"Mozilla/5.0 (compatible; Google-InspectionTool/1.0)", "Google-InspectionTool", RobotClass::Search},
        {"Mozilla/5.0 (compatible; Daum/4.1; +http://cs.daum.net/faq/15/4118.html?faqId=28966)", "Daum",
         RobotClass::Search},
        {"Mozilla/5.0 (compatible; MSIE or Firefox mutant; not on Windows server; + "
         "http://tab.search.daum.net/aboutWebSearch.html) Daumoa/3.0",
         "Daumoa", RobotClass::Search},
        {"DaumMobileApp (LG-SU870; U; Android 2.3.6|10; ko-kr) DaumCafe/8", "", RobotClass::None},
        {"Mozilla/5.0 (Linux; Android 4.4.2; IM-A900L Build/KOT49H) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Version/4.0 Chrome/30.0.0.0 Mobile Safari/537.36 DaumApps/4.6.1",
         "", RobotClass::None},
        {"Mozilla/5.0 (compatible; GoogleOther)", "GoogleOther", RobotClass::Search},
        {kGooglebot, "Googlebot", RobotClass::Search},
        {"cohere-ai", "cohere-ai", RobotClass::AI},
        {"meta-externalfetcher/1.1", "meta-externalfetcher", RobotClass::AI},
        {kGPTBot, "GPTBot", RobotClass::AI},
        {"Mozilla/5.0 (compatible; SemrushBot/7~bl; +http://www.semrush.com/bot.html)", "SemrushBot", RobotClass::Seo},
        {"Feedly/1.0 (+http://www.feedly.com/fetcher.html; like FeedFetcher-Google)", "Feedly", RobotClass::Feeds},
        {"Mozilla/5.00 (Nikto/2.5.0) (Evasions:None) (Test:map_codes)", "Nikto", RobotClass::Scanners},
        {"Mozilla/5.0 zgrab/0.x", "zgrab", RobotClass::Scanners},
        // A tool's bare name.
        {"curl", "curl", RobotClass::Tools},
        // The rules' own robots and the generic rule: a robot of no class.
        {"SomeCrawler/0.9", "SomeCrawler", RobotClass::Other},
        // A robot's own product beside the words a device rule took.
        {"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_10_2) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/44.0.2403.125 Safari/537.36 (compatible; KosmioBot/1.0; +http://kosm.io/bot.html)",
         "KosmioBot", RobotClass::Other},
        // Browsers that name their home page.
        {"Mozilla/5.0 (compatible; Konqueror; FreeBSD; http://www.cartedaffaire.net/)", "", RobotClass::None},
        {"LTH Browser 3.02a (http://www.learntohack.nil)", "", RobotClass::None},
    };
    const AgentRules* rules = debianRules();
    ASSERT_NE(rules, nullptr);
    AgentMatcher matcher(*rules);
    AgentClass classes;
    for (const Case& c : cases) {
        matcher.classify(c.agent, classes);
        EXPECT_EQ(classes.robot, c.robot) << c.agent;
        EXPECT_EQ(classes.robotClass, c.robotClass) << c.agent;
        // Both sides must agree: the browser is empty exactly when the agent has a robot class, so
        // no record can count as both.
        EXPECT_EQ(classes.browser.empty(), c.robotClass != RobotClass::None) << c.agent;
    }
    // ua-parser's own verdict is kept beside ours.
    matcher.classify(kGooglebot, classes);
    // This flag is not the same as being a robot. Googlebot has it, while curl is a robot through
    // our own table and does not.
    EXPECT_TRUE(classes.spiderDevice);
    matcher.classify("curl/8.5.0", classes);
    EXPECT_FALSE(classes.spiderDevice);
}

// The literals let a pattern be skipped when none of them occurs in a text. They are in lower
// case, and every match must contain at least one. Edge? gives edg because the last letter may be
// missing, (bot|)x gives only x because the group may be empty, and an empty list means that
// nothing is certain to occur.
TEST(AgentClassifier, TheLiteralsEveryMatchOfAPatternHolds) {
    struct Case {
        const char* pattern;
        std::vector<std::string> literals;
    };
    const Case cases[] = {
        {"(Firefox)/(\\d+)\\.(\\d+)", {"firefox"}},
        {"^.{0,100}(bot|crawl|spider)", {"bot", "crawl", "spider"}},
        {"(?:SeaMonkey|Camino)/(\\d+)", {"seamonkey", "camino"}},
        {"Opera Mini(?:/att|)/?(\\d+)", {"opera mini"}},
        {"(Edge?)/(\\d+)", {"edg"}},
        {"(?i)MSIE ([\\d.]+)", {"msie "}},
        {"(bot|)x", {"x"}},
        {"(?!Chrome)Safari/(\\d+)", {"safari/"}},
        {"[A-Z]+\\d*", {}},
        {"a*b?", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(requiredLiterals(c.pattern), c.literals) << c.pattern;
    LiteralScanner scanner;
    // A text's number is its place in this order, and it is also its bit in the hits: bot is bit
    // 0, crawl bit 1, otb bit 2, firefox bit 3 and b bit 4.
    for (const char* literal : {"bot", "crawl", "otb", "firefox", "b"}) scanner.add(literal);
    scanner.build();
    // One word of 64 bits is enough for the five texts.
    std::vector<uint64_t> hits(1);
    scanner.scan("Mozilla/5.0 (FooBot; Crawler)", hits);
    // FooBot contains bot and, inside it, b; Crawler contains crawl. That sets bits 0, 1 and 4, so
    // a short text must be found even where a longer one covers it, and case does not matter.
    EXPECT_EQ(hits[0], 0b10011u);
    scanner.scan("Firefox", hits);
    // Only bit 3 is set, so a scan also clears the bits that the scan before it left in hits.
    EXPECT_EQ(hits[0], 0b01000u);

    // A scanner of the same texts takes the tables built, and finds the same;
    // tables that cannot be those of its texts are refused.
    const auto sameTexts = [] {
        // Adds the texts in the same order but does not call build, because adopt is to supply the
        // tables. Another order would give the bits other meanings.
        LiteralScanner other;
        for (const char* literal : {"bot", "crawl", "otb", "firefox", "b"}) other.add(literal);
        return other;
    };
    LiteralScanner adopting = sameTexts();
    ASSERT_TRUE(adopting.adopt(scanner.tables()));
    adopting.scan("Mozilla/5.0 (FooBot; Crawler)", hits);
    EXPECT_EQ(hits[0], 0b10011u);
    // The built tables as numbers of one's own, to spoil.
    struct Tables {
        ScannerTables counts;
        std::vector<uint8_t> classOf;
        std::vector<uint16_t> narrowNext;
        std::vector<int32_t> wideNext, outputStart, outputs;
        // Starts from the copied counts and replaces each of the five tables by the vector held
        // here, so that a change made to a vector is what adopt gets to see.
        ScannerTables view() const {
            ScannerTables t = counts;
            t.classOf = classOf;
            t.narrowNext = narrowNext;
            t.wideNext = wideNext;
            t.outputStart = outputStart;
            t.outputs = outputs;
            return t;
        }
    };
    const ScannerTables& built = scanner.tables();
    // The copy below fills the narrow branches and leaves the wide ones empty, so the built tables
    // must be of the narrow kind.
    ASSERT_FALSE(built.narrowNext.empty()) << "a few states take 16 bits";
    const auto copy = [&] {
        return Tables{built, {built.classOf.begin(), built.classOf.end()}, {built.narrowNext.begin(), built.narrowNext.end()},
                      {}, {built.outputStart.begin(), built.outputStart.end()}, {built.outputs.begin(), built.outputs.end()}};
    };
    // The same automaton with branches of 32 bits finds the same.
    Tables wide = copy();
    wide.wideNext.assign(wide.narrowNext.begin(), wide.narrowNext.end());
    // Only one width may be filled. Tables with both are refused, as a case below shows, so the
    // narrow branches are cleared after they were copied.
    wide.narrowNext.clear();
    LiteralScanner adoptingWide = sameTexts();
    ASSERT_TRUE(adoptingWide.adopt(wide.view()));
    adoptingWide.scan("Mozilla/5.0 (FooBot; Crawler)", hits);
    EXPECT_EQ(hits[0], 0b10011u);
    struct Spoiled {
        const char* name;
        std::function<void(Tables&)> spoil;
    };
    // Each case breaks one rule that the scan relies on, such as a branch that leads to a state or
    // a text number below the count. The size of the branch table serves as a target that is
    // certainly too high, and one entry less makes the last row incomplete.
    const Spoiled spoiled[] = {
        {"another count of texts", [](Tables& t) { t.counts.literals += 1; }},
        {"a branch to no state", [](Tables& t) { t.narrowNext.back() = static_cast<uint16_t>(t.narrowNext.size()); }},
        {"a wide branch to no state",
         [](Tables& t) {
             t.wideNext.assign(t.narrowNext.begin(), t.narrowNext.end());
             t.narrowNext.clear();
             // Wide branches are signed, so a target can also be too low; -1 tests that end of the
             // range.
             t.wideNext.back() = -1;
         }},
        {"branches of both widths", [](Tables& t) { t.wideNext.assign(t.narrowNext.begin(), t.narrowNext.end()); }},
        {"no branches", [](Tables& t) { t.narrowNext.clear(); }},
        {"a class beyond the classes", [](Tables& t) { t.classOf['a'] = static_cast<uint8_t>(t.counts.classes); }},
        {"a text beyond the texts", [](Tables& t) { t.outputs.front() = t.counts.literals; }},
        {"outputs out of order", [](Tables& t) { t.outputStart[1] = t.outputStart.back() + 1; }},
        {"a row cut short", [](Tables& t) { t.narrowNext.pop_back(); }},
        {"no class table", [](Tables& t) { t.classOf.clear(); }},
    };
    for (const Spoiled& s : spoiled) {
        // Every case starts from a fresh copy, so that a refusal comes from its own change and not
        // from an earlier one.
        Tables tables = copy();
        s.spoil(tables);
        LiteralScanner refusing = sameTexts();
        EXPECT_FALSE(refusing.adopt(tables.view())) << s.name;
    }
}

TEST(AgentClassifier, AnUnusableRulesFileSaysWhy) {
    test::ScratchDir dir;
    struct Case {
        const char* name;
        const char* content;  // null: no such file
        const char* why;
    };
    // A missing file and one with broken syntax give the same reason. A file that can be read but
    // has no known list, or an empty one, is told apart from them by another text.
    const Case cases[] = {
        {"missing.yaml", nullptr, "cannot be read."},
        {"broken.yaml", "user_agent_parsers:\n  - regex: '(Firefox\n", "cannot be read."},
        {"other.yaml", "colours:\n  - red\n", "holds no agent rules."},
        {"empty.yaml", "user_agent_parsers: []\n", "holds no agent rules."},
    };
    for (const Case& c : cases) {
        // With no content the path is only named and nothing is written, which makes the file a
        // missing one.
        const std::string path = c.content ? dir.write(c.name, c.content) : dir.file(c.name);
        std::string why;
        EXPECT_EQ(agentRules(path, why), nullptr) << c.name;
        EXPECT_EQ(why, "The agent rules file " + path + " " + c.why) << c.name;
    }
    // A file of one rule classifies by it.
    const std::string one = dir.write("one.yaml",
                                      "user_agent_parsers:\n  - regex: '(Lynx)/(\\d+)'\n"
                                      "os_parsers:\n  - regex: 'X(1)1'\n    os_replacement: 'X Window $1'\n");
    std::string why;
    const AgentRules* rules = agentRules(one, why);
    ASSERT_NE(rules, nullptr) << why;
    AgentMatcher matcher(*rules);
    AgentClass classes;
    // The version is cut to its first group, so Lynx/2.8 becomes Lynx 2. In X11 the group takes
    // the first 1, and $1 puts it into the replacement, which gives X Window 1.
    matcher.classify("Lynx/2.8 (X11)", classes);
    EXPECT_EQ(classes.browser, "Lynx 2");
    EXPECT_EQ(classes.system, "X Window 1");
    // Neither rule fits this agent, so both fields fall back to their Other names.
    matcher.classify("w3m/0.5", classes);
    EXPECT_EQ(classes.browser, "Other browser");
    EXPECT_EQ(classes.system, "Other system");
}

// Makes a Combined line on the fixed day 10/Oct/2026, with status 200, 1000 bytes and no referrer.
// The agent is put between the quotes as it is, so it must not contain a quote itself.
std::string agentLine(const std::string& host, const std::string& time, const std::string& file,
                      const std::string& agent) {
    return logLine(host, "10/Oct/2026:" + time + " +0100", "GET " + file + " HTTP/1.0", "200", "1000",
                   "\"-\" \"" + agent + "\"");
}

// One loaded log in a scratch folder of its own, and its reports.
struct Loaded {
    // The folder is declared before the engine and so is destroyed after it: the engine still has
    // its files while it shuts down.
    test::ScratchDir dir;
    test::Engine engine;
    // Refers into the engine of this same object, so a copied Loaded would still point at the
    // first one's state.
    EngineState& state = engine.state;

    // The filter list must lie beside the log before the load, which reads it. A failed assertion
    // leaves only this method, and the test that called it goes on.
    void load(const std::string& log, const std::string& filter = "") {
        if (!filter.empty()) dir.write("Quarvex.dat", filter);
        ASSERT_EQ(engine.load(dir.write("access.log", log)), "");
    }
    std::vector<std::string> report(int n) {
        // The counts are made anew so that settings changed since the last report take effect.
        recount(state);
        engine.sink.clearReport();
        runReportCommand(state, n, "*", "*");
        return engine.lineTexts();
    }
    std::vector<std::string> history(int n, const char* name) {
        recount(state);
        engine.sink.clearReport();
        // Makes the history start at its beginning. Without it, a history that was cut at its
        // length limit could be taken up where it stopped.
        state.continued = 0;
        EXPECT_TRUE(showHistory(state, n, name, 0, true)) << name;
        return engine.lineTexts();
    }
    // The reports that count records, without the general and filter reports
    // (they describe the load and the filter) and the robots report.
    std::vector<std::vector<std::string>> countedReports() {
        std::vector<std::vector<std::string>> out;
        for (int n = 1; n < kReportCount; ++n)
            if (n != kFilterReport && n != kRobotsReport) out.push_back(report(n));
        return out;
    }
};

// The five records are 2 of Chrome, 1 of Googlebot and 2 of GPTBot. The largest item gets the full
// bar of 30 marks and an item with half its count gets 15. The robots are left out of the browsers
// report, which therefore has 2 hits.
TEST(AgentReports, EachReportRanksItsItems) {
    Loaded log;
    log.load(agentLine("a.example.com", "10:00:00", "/a.html", kChromeWindows) +
             agentLine("a.example.com", "10:00:05", "/b.html", kChromeWindows) +
             agentLine("crawl.example.net", "10:01:00", "/a.html", kGooglebot) +
             agentLine("ai.example.org", "10:02:00", "/a.html", kGPTBot) +
             agentLine("ai.example.org", "10:02:09", "/c.html?x=1", kGPTBot));
    const std::string two = "         2  |" + std::string(30, ']');
    const std::string one = "         1  |" + std::string(15, ']');
    EXPECT_EQ(log.report(kBrowsersReport),
              (std::vector<std::string>{" ", " Chrome 131" + two, " ", " 1 items,             2 hits, filter is on.",
                                        " "}));
    EXPECT_EQ(log.report(kSystemsReport)[1], " Windows 10" + two);
    const auto robots = log.report(kRobotsReport);
    ASSERT_EQ(robots.size(), 10u);
    EXPECT_EQ(robots[1], " GPTBot    " + two);
    EXPECT_EQ(robots[2], " Googlebot " + one);
    // The shares are of all 5 records and not of the 3 robot records, and each class is listed
    // with its own share under the total.
    EXPECT_EQ(robots[6], " Robot records: 3 of 5 (60.0%) ");
    EXPECT_EQ(robots[7], " Search crawlers: 1 of 5 (20.0%) ");
    EXPECT_EQ(robots[8], " AI crawlers and fetchers: 2 of 5 (40.0%) ");
    EXPECT_EQ(log.state.statAgents, 3);
    EXPECT_EQ(log.state.statRobots, 2);
}

// CSV and JSON name the items of each agent report by the report's kind.
TEST(AgentReports, MachineOutputsNameTheirItemsByKind) {
    test::ScratchDir dir;
    dir.write("access.log", agentLine("a.example.com", "10:00:00", "/a.html", kChromeWindows) +
                                agentLine("crawl.example.net", "10:01:00", "/a.html", kGooglebot));
    const struct {
        const char* report;
        const char* firstRow;
    } cases[] = {
        {"agents", "agent,"}, {"browsers", "browser,Chrome 131,"}, {"systems", "system,Windows 10,"},
        {"robots", "robot,Googlebot,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        const test::CliRun csv = test::runCli(dir, {"--report", c.report, "--format", "csv", "access.log"});
        ASSERT_EQ(csv.status, 0) << csv.err;
        // The header row ends at the first CR LF, so the first item starts two characters behind
        // the place found.
        const size_t rowStart = csv.out.find("\r\n") + 2;
        EXPECT_EQ(csv.out.substr(rowStart, std::strlen(c.firstRow)), c.firstRow) << csv.out;
        const test::CliRun json = test::runCli(dir, {"--report", c.report, "--format", "json", "access.log"});
        // The kind is the part of the expected row before its comma, for example browser from the
        // row that starts with browser and Chrome 131.
        EXPECT_NE(json.out.find("\"kind\":\"" + std::string(c.firstRow, std::strchr(c.firstRow, ',')) + "\""),
                  std::string::npos)
            << json.out;
        // The general word item must not stand in for the kind of an agent report.
        EXPECT_EQ(json.out.find("\"kind\":\"item\""), std::string::npos) << json.out;
    }
}

TEST(AgentReports, HistoryAndTrackingOfAnAgentItem) {
    Loaded log;
    log.load(agentLine("a.example.com", "10:00:00", "/a.html", kChromeWindows) +
             agentLine("crawl.example.net", "10:01:00", "/a.html", kGooglebot) +
             agentLine("crawl.example.net", "10:01:30", "/b.html", kGooglebot));
    // The robot's two records form one visit, whose header ends with the mark robot. The Chrome
    // visit below has no such mark.
    const auto lines = log.history(kRobotsReport, "Googlebot");
    EXPECT_EQ(lines[1], "Total number of hits =             2 ");
    EXPECT_EQ(lines[3], "10/Oct/2026  crawl.example.net  robot  ");
    EXPECT_EQ(log.history(kBrowsersReport, "Chrome 131")[3], "10/Oct/2026  a.example.com  ");
    // kSelectByName gives no kind, so the item has to be found by its name alone.
    EXPECT_EQ(log.history(kSelectByName, "Windows 10")[1], "Total number of hits =             1 ");
    // A subset: the web file's history narrowed to the robot.
    log.history(kFilesReport, "/a.html");
    log.engine.sink.clearReport();
    // The last argument false narrows the history shown just before instead of starting over. Of
    // the two records of /a.html only Googlebot's is left, so this call depends on the one before
    // it.
    ASSERT_TRUE(showHistory(log.state, kRobotsReport, "Googlebot", 0, false));
    EXPECT_EQ(log.engine.lineTexts()[1], "Total number of hits =             1 ");
    log.engine.sink.clearReport();
    ASSERT_TRUE(showTracking(log.state, kSelectByName, "Googlebot", 0));
    EXPECT_EQ(log.engine.lineTexts()[1], " 10/Oct/2026  S         2  |" + std::string(30, '#'));
}

// The third record is in Common format and has no agent at all. It belongs to no browser and no
// robot, so it stays when robots are hidden and also when Chrome is filtered.
const std::string kPeople = agentLine("a.example.com", "10:00:00", "/a.html", kChromeWindows) +
                            agentLine("b.example.org", "11:00:00", "/b.html?q=x", kChromeWindows) +
                            logLine("c.example.de", "10/Oct/2026:12:00:00 +0100", "GET /a.html HTTP/1.0");

// The same three extra records, from a robot's agent or from a browser's.
std::string extraRecords(const char* agent) {
    // Two records come from a visitor seen nowhere else and one from a.example.com, which is also
    // among the people. Hiding them must remove a whole visitor and also just a part of another
    // one's records.
    return agentLine("x.example.net", "10:30:00", "/x.html", agent) +
           agentLine("x.example.net", "10:30:20", "/a.html", agent) +
           agentLine("a.example.com", "11:30:00", "/b.html", agent);
}

TEST(AgentReports, HiddenRobotsLeaveExactlyTheirRecordsOut) {
    Loaded log;
    log.load(kPeople);
    // These reports, from a log that never had the extra records, are what the log with the robot
    // must show once its robots are hidden.
    const auto people = log.countedReports();
    {
        Loaded withRobot;
        withRobot.load(kPeople + extraRecords(kGooglebot));
        // Shows first that the extra records do change the reports; otherwise the equality below
        // would prove nothing.
        EXPECT_NE(withRobot.countedReports(), people);
        withRobot.state.hideRobots = 1;
        EXPECT_EQ(withRobot.countedReports(), people);
        const auto general = withRobot.report(kGeneralReport);
        EXPECT_NE(std::find(general.begin(), general.end(), " * With robots hidden: 3 robot records left out."),
                  general.end());
        // Six records were loaded and three are left. The robot's visitor is still found by name
        // in the next check, but with no hits.
        EXPECT_EQ(withRobot.state.statHits, 3);
        EXPECT_EQ(withRobot.history(kSelectByName, "x.example.net")[1], "Total number of hits =             0 ");
    }
    Loaded withBrowser;
    // The same extra records from a browser are the counter-check: with robots hidden, nothing
    // changes and all 6 hits stay.
    withBrowser.load(kPeople + extraRecords(kChromeWindows));
    const auto shown = withBrowser.countedReports();
    withBrowser.state.hideRobots = 1;
    EXPECT_EQ(withBrowser.countedReports(), shown);
    EXPECT_EQ(withBrowser.state.statHits, 6);
}

TEST(AgentReports, HiddenRobotClassesLeaveOnlyTheirRecordsOut) {
    Loaded log;
    log.load(kPeople + extraRecords(kGooglebot) + agentLine("ai.example.org", "12:02:00", "/a.html", kGPTBot) +
             agentLine("t.example.org", "12:03:00", "/a.html", "curl/8.5.0"));
    struct Case {
        int16_t hidden;
        int64_t hits;
        const char* leftOut;
    };
    // Each class has the bit of its own number in hideRobots, so classes can be hidden together by
    // joining their bits.
    const int16_t ai = 1 << static_cast<int>(RobotClass::AI), tools = 1 << static_cast<int>(RobotClass::Tools);
    // The log has 8 records: 3 of the people, 3 of Googlebot, 1 of GPTBot and 1 of curl. Hiding AI
    // leaves 7, AI with tools 6, and all classes 3, so the hits and the records left out add up to
    // 8 in each row.
    const Case cases[] = {
        {0, 8, nullptr},
        {ai, 7, " * With robots hidden: 1 robot records left out."},
        {static_cast<int16_t>(ai | tools), 6, " * With robots hidden: 2 robot records left out."},
        {kAllRobotClasses, 3, " * With robots hidden: 5 robot records left out."},
    };
    for (const Case& c : cases) {
        log.state.hideRobots = c.hidden;
        const auto general = log.report(kGeneralReport);
        EXPECT_EQ(log.state.statHits, c.hits) << c.hidden;
        // Where no note is due, the search is for an empty string, which matches only a line
        // without any character.
        const bool said = std::find(general.begin(), general.end(), c.leftOut ? c.leftOut : "") != general.end();
        EXPECT_EQ(said, c.leftOut != nullptr) << c.hidden;
    }
    // Hidden classes stay in the robots report. Their shares are still of all 8 records, and the
    // class that is hidden is marked as such, so the total remains 5 of 8.
    log.state.hideRobots = ai;
    const auto robots = log.report(kRobotsReport);
    EXPECT_NE(std::find(robots.begin(), robots.end(), " AI crawlers and fetchers: 1 of 8 (12.5%), hidden "), robots.end());
    EXPECT_NE(std::find(robots.begin(), robots.end(), " Tools and libraries: 1 of 8 (12.5%) "), robots.end());
    EXPECT_NE(std::find(robots.begin(), robots.end(), " Robot records: 5 of 8 (62.5%) "), robots.end());
}

TEST(AgentReports, AFilteredBrowserHidesItsRecordsAndStaysInTheFilterFile) {
    Loaded log;
    log.load(kPeople + extraRecords(kGooglebot), "Chrome 131\r\nGooglebot\r\n");
    // The filter hides the browser item and also the hits of its records: the 2 Chrome and 3
    // Googlebot records go, which leaves one.
    EXPECT_EQ(log.report(kBrowsersReport)[1], " 0 items,             0 hits, filter is on.");
    EXPECT_EQ(log.state.statHits, 1);  // the Common record alone
    // Switching the filter off brings the item back without a new load, so the filter marks items
    // and does not remove them.
    log.state.filterOn = 0;
    EXPECT_EQ(log.report(kBrowsersReport)[1].substr(0, 12), " Chrome 131 ");
    log.state.filterOn = 1;
    addToFilter(log.state, "Windows 10", 0);
    // The list has to be written out before the file is read below. The names from the old list
    // must still be in it beside the one added.
    unload(log.state);
    const std::string list = test::readFile(log.dir.file("Quarvex.dat"));
    for (const char* name : {"Chrome 131\r\n", "Googlebot\r\n", "Windows 10\r\n"})
        EXPECT_NE(list.find(name), std::string::npos) << name;
}

TEST(AgentReports, ALogWithoutAgentsShowsThemEmpty) {
    Loaded log;
    log.load(logLine("a.example.com", "10/Oct/2026:10:00:00 +0100", "GET /a.html HTTP/1.0"));
    // The log has no news group either, so this report shows how an empty one looks, and the four
    // agent reports must match it line for line.
    const auto empty = log.report(kNewsGroupsReport);
    for (int n : {kAgentsReport, kBrowsersReport, kSystemsReport, kRobotsReport})
        EXPECT_EQ(log.report(n), empty) << n;
    char title[kSmallBufferSize];
    formatReportTitle(kRobotsReport, "*", title, sizeof title);
    EXPECT_STREQ(title, "Robots and Crawlers");
}

TEST(AgentReports, AMissingRulesFileLeavesTheReportsEmptyWithTheReason) {
    Loaded log;
    // The option must be set before the load, because the agents are classified during it.
    log.engine.options.agentRules = log.dir.file("missing.yaml");
    log.load(agentLine("a.example.com", "10:00:00", "/a.html", kGooglebot));
    const std::string why = " The agent rules file " + log.dir.file("missing.yaml") + " cannot be read. ";
    for (int n : {kAgentsReport, kBrowsersReport, kSystemsReport, kRobotsReport}) {
        const auto lines = log.report(n);
        ASSERT_EQ(lines.size(), 5u) << n;
        EXPECT_EQ(lines[1], " 0 items,             0 hits, filter is on.") << n;
        EXPECT_EQ(lines[3], why) << n;
    }
    // Without rules no record is known to be a robot's, so hiding robots leaves the Googlebot
    // record in.
    log.state.hideRobots = 1;
    recount(log.state);
    EXPECT_EQ(log.state.statHits, 1);
}

TEST(AgentReports, AHistoryContinuedAfterItsLengthLimitKeepsEachVisitsAgent) {
    // 700 one-access visits, every third one a robot's: more than one run of 1000 lines.
    std::string text;
    for (int n = 0; n < 700; ++n) {
        char time[16];
        // The visits are one minute apart, from 10:00 for n = 0 to 21:39 for n = 699, so all fall
        // on the same day and in the order of n.
        std::snprintf(time, sizeof time, "%02d:%02d:00", 10 + n / 60, n % 60);
        text += agentLine("h" + std::to_string(n) + ".example.com", time, "/a.html",
                          n % 3 == 0 ? kGooglebot : kChromeWindows);
    }
    Loaded log;
    log.load(text);
    log.state.lengthSetting = 1000;
    std::vector<std::string> headers;
    // Keeps only the visit headers, which begin with the date and the h of the host name, and
    // tells whether the run was cut: its last line then starts with an asterisk.
    auto collect = [&](const std::vector<std::string>& lines) {
        for (const auto& line : lines)
            if (line.rfind("10/Oct/2026  h", 0) == 0) headers.push_back(line);
        return !lines.empty() && lines.back().rfind("*", 0) == 0;
    };
    bool cut = collect(log.history(kDaysReport, "10/Oct/2026"));
    EXPECT_TRUE(cut);
    // At most five more runs, so a history that never reported its end would fail the test instead
    // of looping forever.
    for (int runs = 0; cut && runs < 5; ++runs) {
        // Makes the next call go on where the last one stopped. history() cannot be used here,
        // because it resets this to 0.
        log.state.continued = 1;
        log.engine.sink.clearReport();
        ASSERT_TRUE(showHistory(log.state, kDaysReport, "10/Oct/2026", 0, true));
        cut = collect(log.engine.lineTexts());
    }
    // A header lost or repeated where two runs meet would change this count. It is asserted so
    // that the loop below does not read past the end.
    ASSERT_EQ(headers.size(), 700u);
    for (int n = 0; n < 700; ++n)
        EXPECT_EQ(headers[n], "10/Oct/2026  h" + std::to_string(n) + ".example.com  " + (n % 3 == 0 ? "robot  " : ""))
            << n;
}

// In a request a question mark separates the file from its query. In an agent it must not split
// anything, so the whole text is kept as one entry.
TEST(AgentReports, AnAgentWithAQuestionMarkIsOneText) {
    Loaded log;
    log.load(agentLine("a.example.com", "10:00:00", "/a.html", "Fetch/1.0 (+http://f.example.com/?about=1)"));
    ASSERT_EQ(log.state.agents.texts.size(), 1u);
    EXPECT_EQ(log.state.agents.texts[0], "Fetch/1.0 (+http://f.example.com/?about=1)");
}

TEST(AgentReports, AgentsLeaveTheLoadFiguresAsTheyWere) {
    // The same record with and without an agent: the agent adds no symbol of the log and no item.
    Loaded common;
    common.load(agentLine("a.example.com", "10:00:00", "/a.html", "-"));
    Loaded withAgent;
    withAgent.load(agentLine("a.example.com", "10:00:00", "/a.html", kGooglebot));
    EXPECT_EQ(logSymbolCount(withAgent.state), logSymbolCount(common.state));
    EXPECT_EQ(withAgent.state.history.itemCount, common.state.history.itemCount);
    // A robot gets no browser or system item, so Googlebot adds just these two symbols to those of
    // the log.
    EXPECT_EQ(withAgent.state.symbols.symbolCount, logSymbolCount(withAgent.state) + 2);  // agent and robot
}

// The count of item `name` of `kind` in the load, -1 when it has none.
int64_t itemCount(EngineState& state, const char* name, int kind) {
    // The kind is checked again on the symbol found, so an item of the same name but another kind
    // gives -1. The count is taken without its sign.
    const int32_t s = itemNamed(state, name, kind);
    return s >= 0 && symbolAt(state, s).kind == kind ? magnitude(symbolAt(state, s).count) : -1;
}

// Gives Android 4 both as browser and as system, the case in which two items of different kinds
// share one text.
const char* const kAndroid4 =
    "Mozilla/5.0 (Linux; U; Android 4.0.3; en-us; GT-I9100 Build/IML74K) AppleWebKit/534.30 (KHTML, like Gecko) "
    "Version/4.0 Mobile Safari/534.30";
// Despite the constant's name the text has no Version part, so the browser comes out as plain
// Safari without a number. The cases below need exactly that, to have it share its name with an
// agent text and with a host.
const char* const kSafari18 =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Safari/605.1.15";

TEST(AgentItems, OneTextIsAnItemOfEachKindAndNoneMeetsTheLogsNames) {
    struct Expected {
        const char* name;
        int kind;
        int64_t count;
    };
    struct Case {
        const char* what;
        std::string log;
        std::vector<Expected> items;
    };
    // In the second case the bare agent Safari is no known browser and counts under Other browser,
    // while the two full agents count under the browser Safari. In the third, the visitor Safari
    // has both records, and the agent and the browser of that name have one each.
    const Case cases[] = {
        {"browser and system Android 4",
         agentLine("a.example.com", "10:00:00", "/a.html", kAndroid4) +
             agentLine("a.example.com", "10:00:05", "/b.html", kAndroid4),
         {{"Android 4", kBrowser, 2}, {"Android 4", kSystem, 2}}},
        {"the agent text Safari beside Safari's browser records",
         agentLine("a.example.com", "10:00:00", "/a.html", "Safari") +
             agentLine("b.example.com", "10:00:05", "/a.html", kSafari18) +
             agentLine("b.example.com", "10:00:09", "/b.html", kSafari18),
         {{"Safari", kAgent, 1}, {"Safari", kBrowser, 2}, {"Other browser", kBrowser, 1}}},
        {"a host named Safari",
         agentLine("Safari", "10:00:00", "/a.html", "Safari") + agentLine("Safari", "10:00:05", "/b.html", kSafari18),
         {{"Safari", kClient, 2}, {"Safari", kAgent, 1}, {"Safari", kBrowser, 1}}},
    };
    for (const Case& c : cases) {
        // A new load for each case, so that items of an earlier log cannot add to the counts.
        Loaded log;
        log.load(c.log);
        recount(log.state);
        for (const Expected& item : c.items)
            EXPECT_EQ(itemCount(log.state, item.name, item.kind), item.count) << c.what << ": kind " << item.kind;
    }
    // The systems report lists the system that shares the browser's text.
    Loaded log;
    log.load(cases[0].log);
    EXPECT_EQ(log.report(kSystemsReport)[1].substr(0, 11), " Android 4 ");
    EXPECT_EQ(log.history(kSystemsReport, "Android 4")[1], "Total number of hits =             2 ");
}

TEST(AgentItems, TheRobotsNoteIsTheSumOfTheReport) {
    Loaded log;
    // A robot whose name is also a visitor's and an agent's text.
    log.load(agentLine("Googlebot", "10:00:00", "/a.html", "Googlebot") +
             agentLine("crawl.example.net", "10:00:05", "/a.html", kGooglebot) + extraRecords(kChromeWindows));
    const auto robots = log.report(kRobotsReport);
    // Googlebot is here a visitor, an agent text and a robot at once. Only the robot item may be
    // counted: 2 of the 5 records, the other 3 being Chrome's.
    EXPECT_EQ(robots[1], " Googlebot          2  |" + std::string(30, ']'));
    EXPECT_EQ(robots[5], " Robot records: 2 of 5 (40.0%) ");
}

TEST(AgentItems, TheFilterListFilePutsEachItemBackUnderItsKind) {
    // The user name "Android 4" too.
    const std::string text = logLine("a.example.com", "10/Oct/2026:10:00:00 +0100", "GET /a.html HTTP/1.0", "200",
                                     "1000", "\"-\" \"" + std::string(kAndroid4) + "\"", "Android 4") +
                             agentLine("b.example.com", "10:00:05", "/b.html", kAndroid4);
    test::ScratchDir dir;
    const std::string path = dir.write("access.log", text);
    {
        test::Engine engine;
        ASSERT_EQ(engine.load(path), "");
        recount(engine.state);
        // The symbol passed along picks the system out of the three items that are called Android
        // 4. The name alone would not tell them apart.
        addToFilter(engine.state, "Android 4", itemNamed(engine.state, "Android 4", kSystem));
        EXPECT_TRUE(isFiltered(engine.state, itemNamed(engine.state, "Android 4", kSystem)));
        EXPECT_FALSE(isFiltered(engine.state, itemNamed(engine.state, "Android 4", kBrowser)));
        EXPECT_FALSE(isFiltered(engine.state, itemNamed(engine.state, "Android 4", kUserName)));
    }
    // The first engine is gone by now, so the marks seen here can only have come from the list
    // file.
    test::Engine again;
    ASSERT_EQ(again.load(path), "");
    EXPECT_TRUE(isFiltered(again.state, itemNamed(again.state, "Android 4", kSystem)));
    EXPECT_FALSE(isFiltered(again.state, itemNamed(again.state, "Android 4", kBrowser)));
    EXPECT_FALSE(isFiltered(again.state, itemNamed(again.state, "Android 4", kUserName)));
    // The mark does not change how many records the item has: both are still there once the sign
    // is dropped.
    EXPECT_EQ(magnitude(symbolAt(again.state, itemNamed(again.state, "Android 4", kSystem)).count), 2);
}

TEST(AgentItems, AFileOfTheTextsAloneStillMarksTheAgentItems) {
    // A list written when agent items were keyed by their text: a name the
    // log took stays the log's; one it did not marks the agent items of the
    // text, and the next save writes them under their kinds.
    test::ScratchDir dir;
    const std::string path = dir.write("access.log", agentLine("Safari", "10:00:00", "/a.html", kAndroid4) +
                                                         agentLine("b.example.com", "10:00:05", "/b.html", "Safari"));
    // Android 4 is no name of this log and so marks both the browser and the system. Safari is the
    // name of a visitor, which takes the mark, and the agent item of that text stays unmarked.
    dir.write("Quarvex.dat", "Android 4\r\nSafari\r\n");
    {
        test::Engine engine;
        ASSERT_EQ(engine.load(path), "");
        EXPECT_TRUE(isFiltered(engine.state, itemNamed(engine.state, "Android 4", kBrowser)));
        EXPECT_TRUE(isFiltered(engine.state, itemNamed(engine.state, "Android 4", kSystem)));
        EXPECT_TRUE(isFiltered(engine.state, itemNamed(engine.state, "Safari", kClient)));
        EXPECT_FALSE(isFiltered(engine.state, itemNamed(engine.state, "Safari", kAgent)));
    }
    const std::string list = test::readFile(dir.file("Quarvex.dat"));
    // Two searches are needed to show that the bare name is gone: this one finds it on any later
    // line, and the next one on the first line, which has no line break before it.
    EXPECT_EQ(list.find("\r\nAndroid 4\r\n"), std::string::npos) << list;
    EXPECT_EQ(list.rfind("Android 4\r\n", 0), std::string::npos) << list;
    // Loads once more from the rewritten list, which must give the same marks as the old form did.
    test::Engine again;
    ASSERT_EQ(again.load(path), "");
    EXPECT_TRUE(isFiltered(again.state, itemNamed(again.state, "Android 4", kBrowser)));
    EXPECT_TRUE(isFiltered(again.state, itemNamed(again.state, "Android 4", kSystem)));
    EXPECT_TRUE(isFiltered(again.state, itemNamed(again.state, "Safari", kClient)));
}

// A log of `agents` distinct agents, one record each, from one visitor.
std::string manyAgentsLog(int agents) {
    std::string text;
    text.reserve(static_cast<size_t>(agents) * 110);
    char line[160];
    for (int i = 0; i < agents; ++i) {
        // The number i makes every agent text different. The time wraps after 3600 lines, so
        // record 3600 is again at 13:00:00. A line with a six-digit number takes about 120 of the
        // 160 bytes.
        std::snprintf(line, sizeof line,
                      "h.example.de - - [10/Oct/2026:13:%02d:%02d +0100] \"GET /a.html HTTP/1.0\" 200 100 \"-\" "
                      "\"Agent%d/1.%d (X11; Linux x86_64)\"\n",
                      (i / 60) % 60, i % 60, i, i % 7);
        text += line;
    }
    return text;
}

// The records counted under the items of `kind`.
int64_t recordsOfKind(const EngineState& state, int kind) {
    // Adds up the counts of all items of one kind, without their signs, so that filtered items
    // would be counted as well.
    int64_t sum = 0;
    for (int32_t s = 0; s < state.symbols.symbolCount; ++s)
        if (state.symbols.entries[s].kind == kind) sum += magnitude(state.symbols.entries[s].count);
    return sum;
}

TEST(ManyAgents, EveryRecordCountsUnderAnItemOfEachKind) {
    struct Case {
        int agents;
        bool large;
        int64_t listed;  // agent items, the unlisted one included
        const char* note;
    };
    // 3300 agents fit with either capacity. 200000 fit only with the large one; with the normal
    // one the number listed is left open as -1, and the test asks for the note and for records
    // under Agents not listed.
    const Case cases[] = {
        {3300, false, 3300, ""},
        {3300, true, 3300, ""},
        {200000, false, -1, "Not every agent is listed: the symbol table is full."},
        {200000, true, 200000, ""},
    };
    test::ScratchDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.write("many.log", manyAgentsLog(c.agents));
        test::Engine engine;
        engine.options.largeCapacity = c.large;
        ASSERT_EQ(engine.load(path), "") << c.agents;
        const AgentTable& agents = engine.state.agents;
        EXPECT_EQ(agents.note, c.note) << c.agents;
        // Every entry must point into the symbol table in all four fields, also when the table was
        // full or the agent is no robot.
        for (const AgentEntry& entry : agents.entries)
            for (int32_t s : {entry.agent, entry.browser, entry.system, entry.robot})
                ASSERT_TRUE(s >= 0 && s < engine.state.symbols.symbolCount) << c.agents;
        // Each record counts once under every one of these kinds, so each sum equals the number of
        // records even when many agents share the unlisted item. None of these agents is a robot,
        // so that kind is not summed.
        for (int kind : {kAgent, kBrowser, kSystem}) EXPECT_EQ(recordsOfKind(engine.state, kind), c.agents) << kind;
        recount(engine.state);
        if (c.listed >= 0) EXPECT_EQ(engine.state.statAgents, c.listed) << c.agents;
        else EXPECT_GT(itemCount(engine.state, "Agents not listed", kAgent), 0);
        EXPECT_EQ(engine.state.statHits, c.agents);
    }
}

// The agent items of a load by kind and name, with their records; and the robots' records.
std::vector<std::string> agentItems(const EngineState& state) {
    std::vector<std::string> items;
    for (int32_t s = 0; s < state.symbols.symbolCount; ++s) {
        const Symbol& symbol = state.symbols.entries[s];
        // Takes the four agent kinds as one range, so their numbers must stay next to each other
        // with kAgent first and kRobot last. The symbol's number is part of the text, which makes
        // a comparison of two loads check the order of the items too.
        if (symbol.kind >= kAgent && symbol.kind <= kRobot)
            items.push_back(std::to_string(symbol.kind) + " " + std::to_string(s) + " " + symbol.name + " " +
                            std::to_string(magnitude(symbol.count)));
    }
    items.push_back("robots " + std::to_string(state.agents.robotRecords));
    return items;
}

// Agents classified in batches while the load goes on, in parts on several
// threads or on one, make the items one thread makes, in its order.
TEST(ManyAgents, ClassifiedWhileTheLoadGoesOnAsOnOneThread) {
    // Each pattern has one place for a number, so every i gives a new text while the classes
    // repeat in a cycle of five.
    const char* const kinds[] = {
        "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.%d.0 Safari/537.36",
        "Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html) r%d",
        "Mozilla/5.0 AppleWebKit/537.36 (KHTML, like Gecko; compatible; GPTBot/1.2; +https://openai.com/gptbot) r%d",
        "curl/8.%d", "Agent%d/1.0 (X11; Linux x86_64)"};
    std::string log;
    char agent[200];
    // Three full batches and a rest of 17, so that both a batch handed over when full and the
    // unfinished last one are covered.
    const int distinct = 3 * kAgentBatch + 17;
    for (int i = 0; i < distinct; ++i) {
        std::snprintf(agent, sizeof agent, kinds[i % std::size(kinds)], i);
        log += agentLine("h" + std::to_string(i % 13) + ".example.de", "13:55:36", "/a.html", agent);
        // Every third agent comes a second time, which must raise a count and not make another
        // item.
        if (i % 3 == 0) log += agentLine("h1.example.de", "13:55:37", "/b.html", agent);
    }
    test::ScratchDir dir;
    const std::string path = dir.write("agents.log", log);
    std::vector<std::string> oneThread;
    // One thread comes first because its items are what the other two runs are compared with.
    for (int threads : {1, 2, 4}) {
        test::Engine engine;
        engine.options.threads = threads;
        // Small parts, so that the log is long enough to be split among the threads.
        engine.options.partBytes = 4000;
        ASSERT_EQ(engine.load(path), "") << threads;
        EXPECT_EQ(engine.state.agents.note, "") << threads;
        if (threads == 1) oneThread = agentItems(engine.state);
        else EXPECT_EQ(agentItems(engine.state), oneThread) << threads;
    }
    // There is at least one item for each distinct agent, so the comparisons above were not
    // between empty lists.
    EXPECT_GT(oneThread.size(), static_cast<size_t>(distinct));
}

// The classes of a batch are those of a matcher of one thread, whatever the
// number of threads that took the batches; an empty text is none.
TEST(ManyAgents, BatchesGiveTheClassesOfOneMatcher) {
    std::vector<std::string> texts;
    // Every 97th text is empty, 13 in all, and the rest alternate between Chrome and Googlebot.
    // The number at the end makes each text different.
    for (int i = 0; i < 1234; ++i)
        texts.push_back(i % 97 == 0 ? "" : (i % 2 ? kGooglebot : kChromeWindows) + std::string(" r") + std::to_string(i));
    const AgentRules* rules = debianRules();
    ASSERT_NE(rules, nullptr);
    AgentMatcher matcher(*rules);
    // With 0 workers the batches have no thread of their own and must still give the same classes.
    for (int workers : {0, 1, 3}) {
        AgentBatches batches(kDefaultAgentRules, workers);
        // The step equals the length of the batch just made, so no text is skipped or taken twice.
        // Lengths vary: the first batch has 100 texts, the second, from 100 on, has 102, and the
        // last is cut at the end of the list.
        for (size_t first = 0; first < texts.size(); first += 100 + first % 7) {
            const size_t end = std::min(texts.size(), first + 100 + first % 7);
            // The batch holds views into texts, so that list must not change or go away before
            // take has returned.
            std::vector<std::string_view> batch(texts.begin() + static_cast<std::ptrdiff_t>(first),
                                                texts.begin() + static_cast<std::ptrdiff_t>(end));
            // Agents are numbered from 1, so text n has its classes at n + 1. That is why the two
            // result lists are one longer than the texts and slot 0 is not compared.
            ASSERT_TRUE(batches.hand(static_cast<int32_t>(first) + 1, std::move(batch)));
        }
        std::vector<AgentClass> classes(texts.size() + 1);
        std::vector<char> missed(texts.size() + 1, 0);
        batches.take(classes, missed);
        for (size_t n = 0; n < texts.size(); ++n) {
            // Made new for every text, so for an empty one, which is not classified, all the
            // expected classes stay empty.
            AgentClass expected;
            if (!texts[n].empty()) matcher.classify(texts[n], expected);
            // The bar between the fields keeps a name that landed in the wrong field from looking
            // equal once the three are joined.
            ASSERT_EQ(classes[n + 1].browser + "|" + classes[n + 1].system + "|" + classes[n + 1].robot,
                      expected.browser + "|" + expected.system + "|" + expected.robot)
                << workers << " " << n;
            ASSERT_EQ(missed[n + 1], 0);
        }
    }
}

}  // namespace
}  // namespace quarvex
