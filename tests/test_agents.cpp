#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/classifiers/agent_classifier.h"
#include "engine/tables/agent_table.h"
#include "engine/tables/symbol_table.h"
#include "reports/filter_operations.h"
#include "reports/history_report.h"
#include "reports/recount.h"
#include "reports/report_commands.h"
#include "reports/tracking_report.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

using test::logLine;

const char* const kChromeWindows =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36";
const char* const kGooglebot = "Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)";
const char* const kGPTBot =
    "Mozilla/5.0 AppleWebKit/537.36 (KHTML, like Gecko; compatible; GPTBot/1.2; +https://openai.com/gptbot)";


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
    };
    std::string why;
    const AgentRules* rules = agentRules(kDefaultAgentRules, why);
    ASSERT_NE(rules, nullptr) << why;
    AgentClass classes;
    for (const Case& c : cases) {
        classifyAgent(*rules, c.agent, classes);
        EXPECT_EQ(classes.browser, c.browser) << c.agent;
        EXPECT_EQ(classes.system, c.system) << c.agent;
        EXPECT_EQ(classes.robot, c.robot) << c.agent;
    }
}

TEST(AgentClassifier, AnUnusableRulesFileSaysWhy) {
    test::ScratchDir dir;
    struct Case {
        const char* name;
        const char* content;  // null: no such file
        const char* why;
    };
    const Case cases[] = {
        {"missing.yaml", nullptr, "cannot be read."},
        {"broken.yaml", "user_agent_parsers:\n  - regex: '(Firefox\n", "cannot be read."},
        {"other.yaml", "colours:\n  - red\n", "holds no agent rules."},
        {"empty.yaml", "user_agent_parsers: []\n", "holds no agent rules."},
    };
    for (const Case& c : cases) {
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
    AgentClass classes;
    classifyAgent(*rules, "Lynx/2.8 (X11)", classes);
    EXPECT_EQ(classes.browser, "Lynx 2");
    EXPECT_EQ(classes.system, "X Window 1");
    classifyAgent(*rules, "w3m/0.5", classes);
    EXPECT_EQ(classes.browser, "Other browser");
    EXPECT_EQ(classes.system, "Other system");
}

std::string agentLine(const std::string& host, const std::string& time, const std::string& file,
                      const std::string& agent) {
    return logLine(host, "10/Oct/2026:" + time + " +0100", "GET " + file + " HTTP/1.0", "200", "1000",
                   "\"-\" \"" + agent + "\"");
}

// One loaded log in a scratch folder of its own, and its reports.
struct Loaded {
    test::ScratchDir dir;
    test::Engine engine;
    EngineState& state = engine.state;

    void load(const std::string& log, const std::string& filter = "") {
        if (!filter.empty()) dir.write("Quarvex.dat", filter);
        ASSERT_EQ(engine.load(dir.write("access.log", log)), "");
    }
    std::vector<std::string> report(int n) {
        recount(state);
        engine.sink.clearReport();
        runReportCommand(state, n, "*", "*");
        return engine.lineTexts();
    }
    std::vector<std::string> history(int n, const char* name) {
        recount(state);
        engine.sink.clearReport();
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
    ASSERT_EQ(robots.size(), 8u);
    EXPECT_EQ(robots[1], " GPTBot    " + two);
    EXPECT_EQ(robots[2], " Googlebot " + one);
    EXPECT_EQ(robots[6], " Robot records: 3 of 5 (60.0%) ");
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
        const size_t rowStart = csv.out.find("\r\n") + 2;
        EXPECT_EQ(csv.out.substr(rowStart, std::strlen(c.firstRow)), c.firstRow) << csv.out;
        const test::CliRun json = test::runCli(dir, {"--report", c.report, "--format", "json", "access.log"});
        EXPECT_NE(json.out.find("\"kind\":\"" + std::string(c.firstRow, std::strchr(c.firstRow, ',')) + "\""),
                  std::string::npos)
            << json.out;
        EXPECT_EQ(json.out.find("\"kind\":\"item\""), std::string::npos) << json.out;
    }
}

TEST(AgentReports, HistoryAndTrackingOfAnAgentItem) {
    Loaded log;
    log.load(agentLine("a.example.com", "10:00:00", "/a.html", kChromeWindows) +
             agentLine("crawl.example.net", "10:01:00", "/a.html", kGooglebot) +
             agentLine("crawl.example.net", "10:01:30", "/b.html", kGooglebot));
    const auto lines = log.history(kRobotsReport, "Googlebot");
    EXPECT_EQ(lines[1], "Total number of hits =             2 ");
    EXPECT_EQ(lines[3], "10/Oct/2026  crawl.example.net  robot  ");
    EXPECT_EQ(log.history(kBrowsersReport, "Chrome 131")[3], "10/Oct/2026  a.example.com  ");
    EXPECT_EQ(log.history(kSelectByName, "Windows 10")[1], "Total number of hits =             1 ");
    // A subset: the web file's history narrowed to the robot.
    log.history(kFilesReport, "/a.html");
    log.engine.sink.clearReport();
    ASSERT_TRUE(showHistory(log.state, kRobotsReport, "Googlebot", 0, false));
    EXPECT_EQ(log.engine.lineTexts()[1], "Total number of hits =             1 ");
    log.engine.sink.clearReport();
    ASSERT_TRUE(showTracking(log.state, kSelectByName, "Googlebot", 0));
    EXPECT_EQ(log.engine.lineTexts()[1], " 10/Oct/2026  S         2  |" + std::string(30, '#'));
}

const std::string kPeople = agentLine("a.example.com", "10:00:00", "/a.html", kChromeWindows) +
                            agentLine("b.example.org", "11:00:00", "/b.html?q=x", kChromeWindows) +
                            logLine("c.example.de", "10/Oct/2026:12:00:00 +0100", "GET /a.html HTTP/1.0");

// The same three extra records, from a robot's agent or from a browser's.
std::string extraRecords(const char* agent) {
    return agentLine("x.example.net", "10:30:00", "/x.html", agent) +
           agentLine("x.example.net", "10:30:20", "/a.html", agent) +
           agentLine("a.example.com", "11:30:00", "/b.html", agent);
}

TEST(AgentReports, HiddenRobotsLeaveExactlyTheirRecordsOut) {
    Loaded log;
    log.load(kPeople);
    const auto people = log.countedReports();
    {
        Loaded withRobot;
        withRobot.load(kPeople + extraRecords(kGooglebot));
        EXPECT_NE(withRobot.countedReports(), people);
        withRobot.state.hideRobots = 1;
        EXPECT_EQ(withRobot.countedReports(), people);
        const auto general = withRobot.report(kGeneralReport);
        EXPECT_NE(std::find(general.begin(), general.end(), " * With robots hidden: 3 robot records left out."),
                  general.end());
        EXPECT_EQ(withRobot.state.statHits, 3);
        EXPECT_EQ(withRobot.history(kSelectByName, "x.example.net")[1], "Total number of hits =             0 ");
    }
    Loaded withBrowser;
    withBrowser.load(kPeople + extraRecords(kChromeWindows));
    const auto shown = withBrowser.countedReports();
    withBrowser.state.hideRobots = 1;
    EXPECT_EQ(withBrowser.countedReports(), shown);
    EXPECT_EQ(withBrowser.state.statHits, 6);
}

TEST(AgentReports, AFilteredBrowserHidesItsRecordsAndStaysInTheFilterFile) {
    Loaded log;
    log.load(kPeople + extraRecords(kGooglebot), "Chrome 131\r\nGooglebot\r\n");
    EXPECT_EQ(log.report(kBrowsersReport)[1], " 0 items,             0 hits, filter is on.");
    EXPECT_EQ(log.state.statHits, 1);  // the Common record alone
    log.state.filterOn = 0;
    EXPECT_EQ(log.report(kBrowsersReport)[1].substr(0, 12), " Chrome 131 ");
    log.state.filterOn = 1;
    addToFilter(log.state, "Windows 10", 0);
    unload(log.state);
    const std::string list = test::readFile(log.dir.file("Quarvex.dat"));
    for (const char* name : {"Chrome 131\r\n", "Googlebot\r\n", "Windows 10\r\n"})
        EXPECT_NE(list.find(name), std::string::npos) << name;
}

TEST(AgentReports, ALogWithoutAgentsShowsThemEmpty) {
    Loaded log;
    log.load(logLine("a.example.com", "10/Oct/2026:10:00:00 +0100", "GET /a.html HTTP/1.0"));
    const auto empty = log.report(kNewsGroupsReport);
    for (int n : {kAgentsReport, kBrowsersReport, kSystemsReport, kRobotsReport})
        EXPECT_EQ(log.report(n), empty) << n;
    char title[kSmallBufferSize];
    formatReportTitle(kRobotsReport, "*", title, sizeof title);
    EXPECT_STREQ(title, "Robots and Crawlers");
}

TEST(AgentReports, AMissingRulesFileLeavesTheReportsEmptyWithTheReason) {
    Loaded log;
    log.engine.options.agentRules = log.dir.file("missing.yaml");
    log.load(agentLine("a.example.com", "10:00:00", "/a.html", kGooglebot));
    const std::string why = " The agent rules file " + log.dir.file("missing.yaml") + " cannot be read. ";
    for (int n : {kAgentsReport, kBrowsersReport, kSystemsReport, kRobotsReport}) {
        const auto lines = log.report(n);
        ASSERT_EQ(lines.size(), 5u) << n;
        EXPECT_EQ(lines[1], " 0 items,             0 hits, filter is on.") << n;
        EXPECT_EQ(lines[3], why) << n;
    }
    log.state.hideRobots = 1;
    recount(log.state);
    EXPECT_EQ(log.state.statHits, 1);
}

TEST(AgentReports, AHistoryContinuedAfterItsLengthLimitKeepsEachVisitsAgent) {
    // 700 one-access visits, every third one a robot's: more than one run of 1000 lines.
    std::string text;
    for (int n = 0; n < 700; ++n) {
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d:00", 10 + n / 60, n % 60);
        text += agentLine("h" + std::to_string(n) + ".example.com", time, "/a.html",
                          n % 3 == 0 ? kGooglebot : kChromeWindows);
    }
    Loaded log;
    log.load(text);
    log.state.lengthSetting = 1000;
    std::vector<std::string> headers;
    auto collect = [&](const std::vector<std::string>& lines) {
        for (const auto& line : lines)
            if (line.rfind("10/Oct/2026  h", 0) == 0) headers.push_back(line);
        return !lines.empty() && lines.back().rfind("*", 0) == 0;
    };
    bool cut = collect(log.history(kDaysReport, "10/Oct/2026"));
    EXPECT_TRUE(cut);
    for (int runs = 0; cut && runs < 5; ++runs) {
        log.state.continued = 1;
        log.engine.sink.clearReport();
        ASSERT_TRUE(showHistory(log.state, kDaysReport, "10/Oct/2026", 0, true));
        cut = collect(log.engine.lineTexts());
    }
    ASSERT_EQ(headers.size(), 700u);
    for (int n = 0; n < 700; ++n)
        EXPECT_EQ(headers[n], "10/Oct/2026  h" + std::to_string(n) + ".example.com  " + (n % 3 == 0 ? "robot  " : ""))
            << n;
}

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
    EXPECT_EQ(withAgent.state.symbols.symbolCount, logSymbolCount(withAgent.state) + 2);  // agent and robot
}

}  // namespace
}  // namespace quarvex
