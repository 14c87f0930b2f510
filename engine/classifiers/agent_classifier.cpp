#include "engine/classifiers/agent_classifier.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <iterator>
#include <new>

#include "engine/base/limits.h"
#include "engine/classifiers/agent_rules_cache.h"
#include "engine/classifiers/agent_rules_file.h"
#include "engine/classifiers/rule_literals.h"

namespace quarvex {

namespace {

// Today's robots that the packaged rules may predate or name no better than
// "Spider": a lower-case text found anywhere in the agent, the robot's name
// and its class. The first entry found names the robot, so a longer text
// comes before one it holds.
struct KnownRobot {
    const char* text;
    const char* name;
    RobotClass robotClass;
};

constexpr KnownRobot kKnownRobots[] = {
    // AI crawlers and fetchers.
    {"gptbot", "GPTBot", RobotClass::AI}, {"chatgpt-user", "ChatGPT-User", RobotClass::AI},
    {"oai-searchbot", "OAI-SearchBot", RobotClass::AI}, {"claudebot", "ClaudeBot", RobotClass::AI},
    {"claude-web", "Claude-Web", RobotClass::AI}, {"claude-user", "Claude-User", RobotClass::AI},
    {"claude-searchbot", "Claude-SearchBot", RobotClass::AI}, {"anthropic-ai", "anthropic-ai", RobotClass::AI},
    {"perplexitybot", "PerplexityBot", RobotClass::AI}, {"perplexity-user", "Perplexity-User", RobotClass::AI},
    {"bytespider", "Bytespider", RobotClass::AI}, {"ccbot", "CCBot", RobotClass::AI},
    {"cohere-training-data-crawler", "cohere-training-data-crawler", RobotClass::AI},
    {"cohere-ai", "cohere-ai", RobotClass::AI}, {"meta-externalagent", "meta-externalagent", RobotClass::AI},
    {"meta-externalfetcher", "meta-externalfetcher", RobotClass::AI}, {"facebookbot", "FacebookBot", RobotClass::AI},
    {"amazonbot", "Amazonbot", RobotClass::AI}, {"youbot", "YouBot", RobotClass::AI},
    {"diffbot", "Diffbot", RobotClass::AI}, {"imagesiftbot", "ImagesiftBot", RobotClass::AI},
    {"timpibot", "Timpibot", RobotClass::AI}, {"ai2bot", "AI2Bot", RobotClass::AI},
    {"omgilibot", "omgilibot", RobotClass::AI}, {"pangubot", "PanguBot", RobotClass::AI},
    {"mistralai-user", "MistralAI-User", RobotClass::AI}, {"duckassistbot", "DuckAssistBot", RobotClass::AI},
    {"google-cloudvertexbot", "Google-CloudVertexBot", RobotClass::AI}, {"iaskspider", "iaskspider", RobotClass::AI},
    // Search crawlers.
    {"google-inspectiontool", "Google-InspectionTool", RobotClass::Search},
    {"googleother", "GoogleOther", RobotClass::Search}, {"mediapartners-google", "Mediapartners-Google", RobotClass::Search},
    {"adsbot-google", "AdsBot-Google", RobotClass::Search}, {"storebot-google", "Storebot-Google", RobotClass::Search},
    {"googlebot", "Googlebot", RobotClass::Search}, {"bingbot", "bingbot", RobotClass::Search},
    {"bingpreview", "BingPreview", RobotClass::Search}, {"msnbot", "msnbot", RobotClass::Search},
    {"adidxbot", "adidxbot", RobotClass::Search}, {"yahoo! slurp", "Yahoo! Slurp", RobotClass::Search},
    {"duckduckbot", "DuckDuckBot", RobotClass::Search}, {"baiduspider", "Baiduspider", RobotClass::Search},
    {"yandexbot", "YandexBot", RobotClass::Search}, {"yandex.com/bots", "YandexBot", RobotClass::Search},
    {"sogou", "Sogou", RobotClass::Search}, {"exabot", "Exabot", RobotClass::Search},
    {"seznambot", "SeznamBot", RobotClass::Search}, {"applebot", "Applebot", RobotClass::Search},
    {"petalbot", "PetalBot", RobotClass::Search}, {"qwantbot", "Qwantbot", RobotClass::Search},
    {"qwantify", "Qwantify", RobotClass::Search}, {"coccocbot", "coccocbot", RobotClass::Search},
    {"mojeekbot", "MojeekBot", RobotClass::Search}, {"yisouspider", "YisouSpider", RobotClass::Search},
    {"360spider", "360Spider", RobotClass::Search}, {"archive.org_bot", "archive.org_bot", RobotClass::Search},
    {"ia_archiver", "ia_archiver", RobotClass::Search}, {"google-site-verification", "Google-Site-Verification", RobotClass::Search},
    {"google favicon", "Google Favicon", RobotClass::Search}, {"google web preview", "Google Web Preview", RobotClass::Search},
    {"google-physicalweb", "Google-PhysicalWeb", RobotClass::Search}, {"google-xrawler", "google-xrawler", RobotClass::Search},
    {"gigablast", "Gigablast", RobotClass::Search}, {"coccoc/", "coccoc", RobotClass::Search},
    {"wesee:search", "WeSEE:Search", RobotClass::Search}, {"biglotron", "BIGLOTRON", RobotClass::Search},
    {"panscient", "panscient", RobotClass::Search}, {"europarchive", "europarchive", RobotClass::Search},
    {"binlar", "binlar", RobotClass::Search}, {"wordupinfosearch", "WordupInfoSearch", RobotClass::Search},
    // Daum's crawlers, not its own apps ("DaumApps/", "DaumMobileApp").
    {"daumoa", "Daumoa", RobotClass::Search}, {"daum/", "Daum", RobotClass::Search},
    // SEO and monitoring.
    {"ahrefssiteaudit", "AhrefsSiteAudit", RobotClass::Seo}, {"ahrefsbot", "AhrefsBot", RobotClass::Seo},
    {"semrushbot", "SemrushBot", RobotClass::Seo}, {"siteauditbot", "SiteAuditBot", RobotClass::Seo},
    {"mj12bot", "MJ12bot", RobotClass::Seo}, {"dotbot", "DotBot", RobotClass::Seo},
    {"rogerbot", "rogerbot", RobotClass::Seo}, {"dataforseobot", "DataForSeoBot", RobotClass::Seo},
    {"blexbot", "BLEXBot", RobotClass::Seo}, {"serpstatbot", "serpstatbot", RobotClass::Seo},
    {"seokicks", "SEOkicks", RobotClass::Seo}, {"screaming frog", "Screaming Frog", RobotClass::Seo},
    {"barkrowler", "Barkrowler", RobotClass::Seo}, {"megaindex", "MegaIndex", RobotClass::Seo},
    {"linkdexbot", "linkdexbot", RobotClass::Seo}, {"seekport", "Seekport", RobotClass::Seo},
    {"pingdom", "Pingdom", RobotClass::Seo}, {"uptimerobot", "UptimeRobot", RobotClass::Seo},
    {"statuscake", "StatusCake", RobotClass::Seo}, {"site24x7", "Site24x7", RobotClass::Seo},
    {"gtmetrix", "GTmetrix", RobotClass::Seo}, {"chrome-lighthouse", "Chrome-Lighthouse", RobotClass::Seo},
    {"newrelicpinger", "NewRelicPinger", RobotClass::Seo}, {"datadog", "Datadog", RobotClass::Seo},
    {"betteruptime", "BetterUptime", RobotClass::Seo}, {"uptime-kuma", "Uptime-Kuma", RobotClass::Seo},
    {"check_http", "check_http", RobotClass::Seo}, {"zabbix", "Zabbix", RobotClass::Seo},
    {"hetrixtools", "HetrixTools", RobotClass::Seo}, {"appinsights", "AppInsights", RobotClass::Seo},
    {"siteimprove", "Siteimprove", RobotClass::Seo}, {"dareboost", "DareBoost", RobotClass::Seo},
    {"deadlinkchecker", "deadlinkchecker", RobotClass::Seo}, {"netcraftsurveyagent", "NetcraftSurveyAgent", RobotClass::Seo},
    {"linkdex", "linkdex", RobotClass::Seo}, {"brandverity", "BrandVerity", RobotClass::Seo},
    {"retrevopageanalyzer", "RetrevoPageAnalyzer", RobotClass::Seo}, {"ips-agent", "ips-agent", RobotClass::Seo},
    {"dataprovider.com", "Dataprovider.com", RobotClass::Seo}, {"metauri", "MetaURI", RobotClass::Seo},
    {"infegy", "infegy", RobotClass::Seo}, {"traackr", "Traackr", RobotClass::Seo},
    {"thinklab", "Thinklab", RobotClass::Seo}, {"um-ln/", "um-LN", RobotClass::Seo},
    {"twingly", "Twingly", RobotClass::Seo}, {"trendsmapresolver", "TrendsmapResolver", RobotClass::Seo},
    {"datafeedwatch", "Datafeedwatch", RobotClass::Seo}, {"outbrain", "outbrain", RobotClass::Seo},
    {"w3c_validator", "W3C_Validator", RobotClass::Seo}, {"w3c_css_validator", "W3C_CSS_Validator", RobotClass::Seo},
    {"w3c-mobileok", "W3C-mobileOK", RobotClass::Seo}, {"w3c_i18n-checker", "W3C_I18n-Checker", RobotClass::Seo},
    {"w3c_unicorn", "W3C_Unicorn", RobotClass::Seo}, {"validator.nu", "Validator.nu", RobotClass::Seo},
    {"safeassign", "SafeAssign", RobotClass::Seo}, {"amazon cloudfront", "Amazon CloudFront", RobotClass::Seo},
    // Feed readers.
    {"feedly", "Feedly", RobotClass::Feeds},
    {"inoreader", "Inoreader", RobotClass::Feeds}, {"newsblur", "NewsBlur", RobotClass::Feeds},
    {"tiny tiny rss", "Tiny Tiny RSS", RobotClass::Feeds}, {"freshrss", "FreshRSS", RobotClass::Feeds},
    {"miniflux", "Miniflux", RobotClass::Feeds}, {"netnewswire", "NetNewsWire", RobotClass::Feeds},
    {"feedbin", "Feedbin", RobotClass::Feeds}, {"feedburner", "FeedBurner", RobotClass::Feeds},
    {"theoldreader", "TheOldReader", RobotClass::Feeds}, {"simplepie", "SimplePie", RobotClass::Feeds},
    {"feedvalidator", "FeedValidator", RobotClass::Feeds}, {"postrank", "PostRank", RobotClass::Feeds},
    {"nextcloud-news", "NextCloud-News", RobotClass::Feeds}, {"fedoraplanet", "fedoraplanet", RobotClass::Feeds},
    {"hatena", "Hatena", RobotClass::Feeds}, {"nuzzel", "Nuzzel", RobotClass::Feeds},
    {"flipboardproxy", "FlipboardProxy", RobotClass::Feeds}, {"newspaper/", "newspaper", RobotClass::Feeds},
    {"embedly", "Embedly", RobotClass::Feeds}, {"skypeuripreview", "SkypeUriPreview", RobotClass::Feeds},
    {"(mastodon/", "Mastodon", RobotClass::Feeds}, {"disqus/", "Disqus", RobotClass::Feeds},
    {"upflow/", "Upflow", RobotClass::Feeds},
    // Last of the readers: others call themselves "like FeedFetcher-Google".
    {"feedfetcher-google", "Feedfetcher-Google", RobotClass::Feeds},
    // Security scanners.
    {"nikto", "Nikto", RobotClass::Scanners}, {"zgrab", "zgrab", RobotClass::Scanners},
    {"sqlmap", "sqlmap", RobotClass::Scanners}, {"masscan", "masscan", RobotClass::Scanners},
    {"nmap scripting engine", "Nmap", RobotClass::Scanners}, {"nuclei", "Nuclei", RobotClass::Scanners},
    {"wpscan", "WPScan", RobotClass::Scanners}, {"acunetix", "Acunetix", RobotClass::Scanners},
    {"nessus", "Nessus", RobotClass::Scanners}, {"openvas", "OpenVAS", RobotClass::Scanners},
    {"qualys", "Qualys", RobotClass::Scanners}, {"censysinspect", "CensysInspect", RobotClass::Scanners},
    {"expanse", "Expanse", RobotClass::Scanners}, {"l9explore", "l9explore", RobotClass::Scanners},
    {"l9tcpid", "l9tcpid", RobotClass::Scanners}, {"leakix", "LeakIX", RobotClass::Scanners},
    {"zmap", "ZMap", RobotClass::Scanners}, {"dirbuster", "DirBuster", RobotClass::Scanners},
    {"gobuster", "gobuster", RobotClass::Scanners}, {"fuzz faster u fool", "ffuf", RobotClass::Scanners},
    {"wfuzz", "Wfuzz", RobotClass::Scanners}, {"nimbostratus", "Nimbostratus", RobotClass::Scanners},
    {"jorgee", "Jorgee", RobotClass::Scanners}, {"adscanner", "adscanner", RobotClass::Scanners}, {"internet-measurement", "internet-measurement", RobotClass::Scanners},
    // Tools and libraries.
    {"curl/", "curl", RobotClass::Tools}, {"wget/", "Wget", RobotClass::Tools},
    {"python-requests", "python-requests", RobotClass::Tools}, {"python-urllib", "Python-urllib", RobotClass::Tools},
    {"python-httpx", "python-httpx", RobotClass::Tools}, {"aiohttp", "aiohttp", RobotClass::Tools},
    {"go-http-client", "Go-http-client", RobotClass::Tools}, {"okhttp", "okhttp", RobotClass::Tools},
    {"headlesschrome", "HeadlessChrome", RobotClass::Tools}, {"phantomjs", "PhantomJS", RobotClass::Tools},
    {"scrapy", "Scrapy", RobotClass::Tools}, {"axios/", "axios", RobotClass::Tools},
    {"node-fetch", "node-fetch", RobotClass::Tools}, {"undici", "undici", RobotClass::Tools},
    {"postmanruntime", "PostmanRuntime", RobotClass::Tools}, {"httpie/", "HTTPie", RobotClass::Tools},
    {"apache-httpclient", "Apache-HttpClient", RobotClass::Tools}, {"libwww-perl", "libwww-perl", RobotClass::Tools},
    {"java-http-client", "Java-http-client", RobotClass::Tools}, {"guzzlehttp", "GuzzleHttp", RobotClass::Tools},
    {"winhttp", "WinHTTP", RobotClass::Tools}, {"httpurlconnection", "HttpUrlConnection", RobotClass::Tools},
    {"httpunit", "httpunit", RobotClass::Tools}, {"httrack", "HTTrack", RobotClass::Tools},
    {"pcore-http", "Pcore-HTTP", RobotClass::Tools}, {"ahc/", "AHC", RobotClass::Tools},
    {"jetty/", "Jetty", RobotClass::Tools}, {"http_get", "http_get", RobotClass::Tools},
    {"btwebclient", "BTWebClient", RobotClass::Tools}, {"ec2linkfinder", "ec2linkfinder", RobotClass::Tools},
};

// Words that name no product of their own in an agent.
constexpr std::string_view kNotProducts[] = {
    "mozilla", "compatible", "applewebkit", "khtml", "like", "gecko", "chrome", "safari", "mobile", "version",
    "windows", "linux", "x11", "macintosh", "intel", "u", "en", "en-us", "iphone", "android", "cpu", "os", "mac",
    "nt", "win64", "x64", "wow64", "msie", "trident", "firefox", "ie", "x86_64", "i686", "build",
};

// Parts of a product name that make it a robot's.
constexpr std::string_view kRobotParts[] = {"bot", "crawl", "spider", "slurp", "fetch", "scan", "archiv",
                                            "index", "reader", "monitor", "check", "preview", "seeker"};

// Words of robots in an agent: "bot" first, which may also end a product's name.
constexpr std::string_view kRobotWords[] = {"bot", "crawler", "spider", "robot"};

// Pairs of offsets a match keeps: the whole match and the groups a rule names ($1..$9).
constexpr int kMatchPairs = 10;

std::string trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool holdsAny(std::string_view text, const std::string_view* parts, size_t count) {
    return std::any_of(parts, parts + count, [&](std::string_view part) { return text.find(part) != text.npos; });
}

// An address, a mail address, or a "key:value" such as "rv:1.9".
bool namesAddress(std::string_view lower) {
    return lower.find(':') != lower.npos || lower.starts_with("www.") || lower.find('@') != lower.npos;
}

bool isNotProduct(const std::string& lowerName) {
    return std::isdigit(static_cast<unsigned char>(lowerName.front())) ||
           std::find(std::begin(kNotProducts), std::end(kNotProducts), lowerName) != std::end(kNotProducts);
}

// Robot words that name a robot only with the word before them ("Lipperhey Spider").
constexpr std::string_view kBareRobotWords[] = {"bot", "robot", "crawler", "spider", "crawl"};

// The words of an agent that may name a product: the text before a "/"
// of each word between blanks, ";", "(", ")", ",", "[" and "]", without
// the "+" or "-" before it, neither an address nor a browser's part.
struct ProductWord {
    std::string_view name;
    size_t start;        // in the agent
    bool versioned;      // a "/" follows the name
    bool joinsPrevious;  // one blank after the word before, which also names a product
};

std::vector<ProductWord> productWords(std::string_view agent) {
    std::vector<ProductWord> words;
    size_t previousEnd = std::string_view::npos;
    for (size_t start = 0; start < agent.size();) {
        const size_t end = std::min(agent.find_first_of(" ;(),[]", start), agent.size());
        std::string_view token = agent.substr(start, end - start);
        size_t at = start;
        start = end + 1;
        while (!token.empty() && (token.front() == '+' || token.front() == '-')) token.remove_prefix(1), ++at;
        while (!token.empty() && token.back() == ':') token.remove_suffix(1);
        const std::string_view name = token.substr(0, token.find('/'));
        if (name.empty() || namesAddress(lowered(token)) || isNotProduct(lowered(name))) continue;
        const bool adjacent = previousEnd != std::string_view::npos && previousEnd + 1 == at && agent[previousEnd] == ' ';
        words.push_back({name, at, name.size() < token.size(), adjacent});
        previousEnd = at + name.size() == end ? end : std::string_view::npos;
    }
    return words;
}

// The name of a word of robots: a bare robot word with the word before it.
std::string robotWordName(std::string_view agent, const std::vector<ProductWord>& words, size_t k) {
    const std::string lower = lowered(words[k].name);
    const bool bare = std::find(std::begin(kBareRobotWords), std::end(kBareRobotWords), lower) != std::end(kBareRobotWords);
    if (!bare || k == 0 || !words[k].joinsPrevious) return std::string(words[k].name);
    return std::string(agent.substr(words[k - 1].start, words[k].start + words[k].name.size() - words[k - 1].start));
}

// The product that names a robot: the first word naming a robot, else the
// word where the device rule found the robot (`foundAt`, npos for none),
// else the first "Name/version", else the first word; the agent's start
// when it has none.
std::string productName(std::string_view agent, size_t foundAt) {
    const std::vector<ProductWord> words = productWords(agent);
    for (size_t k = 0; k < words.size(); ++k)
        if (holdsAny(lowered(words[k].name), kRobotParts, std::size(kRobotParts))) return robotWordName(agent, words, k);
    for (const ProductWord& word : words)
        if (foundAt >= word.start && foundAt < word.start + word.name.size()) return std::string(word.name);
    for (const ProductWord& word : words)
        if (word.versioned) return std::string(word.name);
    return words.empty() ? std::string(agent.substr(0, 40)) : std::string(words.front().name);
}

// What the first matching device rule found: its device (empty for none),
// where it found it, and the span of its match.
struct DeviceMatch {
    std::string name;
    size_t foundAt = std::string_view::npos;
    size_t start = 0, end = 0;
    bool matched() const { return foundAt != std::string_view::npos; }
};

// One rule of the file: its compiled pattern, the replacements of its name
// and major version ($1..$9 name the pattern's groups), and the literals of
// the prefilter one of which every match holds (none: always tried).
struct Rule {
    pcre2_code* code = nullptr;
    std::string name;
    std::string major;
    std::vector<int32_t> literals;
    // Compiled to machine code when first tried: most rules never are.
    std::unique_ptr<std::once_flag> jitted = std::make_unique<std::once_flag>();

    int match(std::string_view text, pcre2_match_data* data) const {
        std::call_once(*jitted, [this] { pcre2_jit_compile(code, PCRE2_JIT_COMPLETE); });
        return pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, data, nullptr);
    }
};

// The rules of one list in file order, and the prefilter's index of them:
// the rules that hold each literal, and those that hold none (always tried).
struct RuleList {
    std::vector<Rule> rules;
    std::vector<int32_t> alwaysTried;
    std::vector<int32_t> literalStart;  // literal n's rules at [literalStart[n], literalStart[n + 1])
    std::vector<int32_t> literalRules;

    bool empty() const { return rules.empty(); }

    void index(int32_t literals) {
        literalStart.assign(static_cast<size_t>(literals) + 1, 0);
        for (const Rule& rule : rules)
            for (int32_t n : rule.literals) literalStart[static_cast<size_t>(n) + 1] += 1;
        for (size_t n = 1; n < literalStart.size(); ++n) literalStart[n] += literalStart[n - 1];
        literalRules.resize(static_cast<size_t>(literalStart.back()));
        std::vector<int32_t> filled(literalStart.begin(), literalStart.end() - 1);
        for (size_t r = 0; r < rules.size(); ++r) {
            const auto number = static_cast<int32_t>(r);
            if (rules[r].literals.empty()) alwaysTried.push_back(number);
            for (int32_t n : rules[r].literals) literalRules[static_cast<size_t>(filled[static_cast<size_t>(n)]++)] = number;
        }
    }
};

}  // namespace

class AgentRules {
public:
    AgentRules() = default;
    ~AgentRules() {
        for (auto* list : {&browsers, &systems, &devices})
            for (Rule& rule : list->rules) pcre2_code_free(rule.code);
    }
    AgentRules(const AgentRules&) = delete;
    AgentRules& operator=(const AgentRules&) = delete;

    // Takes a compiled rule into its list.
    void add(CachedRule text, pcre2_code* code) {
        RuleList& to = text.list == 0 ? browsers : text.list == 1 ? systems : devices;
        Rule rule{code, std::move(text.name), std::move(text.major), {}};
        rule.literals.reserve(text.literals.size());
        for (std::string& literal : text.literals) rule.literals.push_back(scanner.add(std::move(literal)));
        to.rules.push_back(std::move(rule));
    }

    // Adds the robot table's texts to the prefilter and builds it, or takes
    // the one a cache kept (false when that is none of these texts').
    bool addKnownRobots(const ScannerTables* cached) {
        for (const KnownRobot& robot : kKnownRobots) knownRobotLiterals.push_back(scanner.add(robot.text));
        for (std::string_view word : kRobotWords) robotWordLiterals.push_back(scanner.add(std::string(word)));
        if (!cached) scanner.build();
        else if (!scanner.adopt(*cached)) return false;
        for (auto* list : {&browsers, &systems, &devices}) list->index(scanner.size());
        return true;
    }

    RuleList browsers, systems, devices;
    // The compiled cache as read: an adopted prefilter lies in it.
    std::unique_ptr<uint64_t[]> cacheBytes;
    LiteralScanner scanner;
    std::vector<int32_t> knownRobotLiterals;  // by entry of kKnownRobots
    std::vector<int32_t> robotWordLiterals;   // by word of kRobotWords
};

struct AgentMatcher::Matching {
    const AgentRules& rules;
    pcre2_match_data* match;
    std::vector<uint64_t> hits;
    std::vector<int32_t> hitList;     // the literals of `hits`
    std::vector<int32_t> candidates;  // of the list at hand
    int groups = 0;  // groups set by the last match, the whole match included

    explicit Matching(const AgentRules& r)
        : rules(r), match(pcre2_match_data_create(kMatchPairs, nullptr)),
          hits(static_cast<size_t>(r.scanner.size() + 63) / 64) {}
    ~Matching() { pcre2_match_data_free(match); }

    // The literals the agent holds, from the scanner's hits.
    void listHits() {
        hitList.clear();
        for (size_t w = 0; w < hits.size(); ++w)
            for (uint64_t bits = hits[w]; bits != 0; bits &= bits - 1)
                hitList.push_back(static_cast<int32_t>(64 * w + static_cast<size_t>(std::countr_zero(bits))));
    }

    // The rules of `list` the prefilter lets through, in file order.
    void gatherCandidates(const RuleList& list) {
        candidates.assign(list.alwaysTried.begin(), list.alwaysTried.end());
        for (int32_t n : hitList)
            candidates.insert(candidates.end(), list.literalRules.begin() + list.literalStart[static_cast<size_t>(n)],
                              list.literalRules.begin() + list.literalStart[static_cast<size_t>(n) + 1]);
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    }

    // The first rule of `list` that the prefilter lets through and that
    // matches, its groups held until the next match.
    const Rule* firstMatch(const RuleList& list, std::string_view text) {
        gatherCandidates(list);
        for (int32_t r : candidates) {
            const Rule& rule = list.rules[static_cast<size_t>(r)];
            const int rc = rule.match(text, match);
            // 0: a match with more groups than the pairs hold; the first ones are set.
            groups = rc == 0 ? kMatchPairs : rc;
            if (rc >= 0) return &rule;
        }
        groups = 0;
        return nullptr;
    }

    // Group n of the last match, empty when it took part in none (the match
    // leaves the pairs after its last set group as an earlier match left them).
    std::string_view group(std::string_view text, int n) const {
        if (n >= groups) return {};
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match);
        if (ovector[2 * n] == PCRE2_UNSET) return {};
        return text.substr(ovector[2 * n], ovector[2 * n + 1] - ovector[2 * n]);
    }

    // A replacement with its $n filled in from the last match, or group
    // `fallback` without one; without the blanks around it.
    std::string expand(std::string_view text, const std::string& replacement, int fallback) const {
        if (replacement.empty()) return trimmed(group(text, fallback));
        std::string out;
        for (size_t i = 0; i < replacement.size(); ++i) {
            const char c = replacement[i];
            if (c == '$' && i + 1 < replacement.size() && std::isdigit(static_cast<unsigned char>(replacement[i + 1]))) {
                out += group(text, replacement[++i] - '0');
            } else {
                out += c;
            }
        }
        return trimmed(out);
    }

    // "Family Major" of the first matching rule; `unknown` when none names
    // a family (browsers and systems have unknowns of their own names, since
    // one text is one item).
    std::string familyAndMajor(const RuleList& list, std::string_view text, const char* unknown) {
        const Rule* rule = firstMatch(list, text);
        std::string family = rule ? expand(text, rule->name, 1) : std::string();
        if (family.empty() || family == "Other") return unknown;
        const std::string major = expand(text, rule->major, 2);
        if (!major.empty()) family += " " + major;
        return family;
    }

    // The device of the first matching device rule, where in the agent it
    // found it (its first group, else the match) and the match's span.
    DeviceMatch device(std::string_view agent) {
        DeviceMatch found;
        const Rule* rule = firstMatch(rules.devices, agent);
        if (!rule) return found;
        found.name = expand(agent, rule->name, 1);
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match);
        const int place = groups > 1 && ovector[2] != PCRE2_UNSET ? 1 : 0;
        found.foundAt = ovector[2 * place];
        found.start = ovector[0];
        found.end = ovector[1];
        return found;
    }

    // The first entry of our table the agent holds, or that the whole agent
    // names without its "/" ("curl").
    const KnownRobot* knownRobot(std::string_view agent) const {
        for (size_t i = 0; i < std::size(kKnownRobots); ++i)
            if (holdsHit(hits, rules.knownRobotLiterals[i])) return &kKnownRobots[i];
        if (agent.size() >= kLongestBareToolName) return nullptr;
        const std::string lower = lowered(agent);
        for (const KnownRobot& robot : kKnownRobots)
            if (std::string_view text = robot.text; text.ends_with('/') && text.substr(0, text.size() - 1) == lower)
                return &robot;
        return nullptr;
    }

    bool holdsRobotWord() const {
        return std::any_of(rules.robotWordLiterals.begin(), rules.robotWordLiterals.end(),
                           [&](int32_t n) { return holdsHit(hits, n); });
    }
};

namespace {

// The rules of a file as they were kept, and what the compiled cache said.
struct KeptRules {
    std::string path;
    std::string why;
    std::string cacheNote;
    std::unique_ptr<AgentRules> rules;
};

// A rule as the file says it.
struct RuleSource {
    uint8_t list = 0;
    bool caseless = false;
    std::string pattern, name, major;
};

// The texts of the rules of a file, in the order they are tried.
std::vector<RuleSource> ruleTexts(const RuleLists& lists) {
    struct Fields {
        const std::vector<RuleEntry>& entries;
        const char* name;
        const char* major;
    };
    const Fields kinds[] = {{lists.userAgents, "family_replacement", "v1_replacement"},
                             {lists.systems, "os_replacement", "os_v1_replacement"},
                             {lists.devices, "device_replacement", nullptr}};
    std::vector<RuleSource> texts;
    for (uint8_t list = 0; list < std::size(kinds); ++list) {
        for (const RuleEntry& entry : kinds[list].entries) {
            if (entry["regex"].empty()) continue;
            const Fields& f = kinds[list];
            texts.push_back({list, entry["regex_flag"] == "i", std::string(entry["regex"]), std::string(entry[f.name]),
                             std::string(f.major ? entry[f.major] : "")});
        }
    }
    return texts;
}

// The texts of our robot table, which the cached prefilter holds.
std::string robotTableText() {
    std::string text;
    for (const KnownRobot& robot : kKnownRobots)
        text += std::string(robot.text) + '\n' + robot.name + '\n' + std::to_string(static_cast<int>(robot.robotClass)) + '\n';
    for (std::string_view word : kRobotWords) (text += word) += '\n';
    return text;
}

// What the cache's compiled rules and prefilter depend on besides the rules
// file: the program, the engine, our literal derivation and our robot table.
const std::string& engineVersion() {
    static const std::string version = [] {
        char table[24];
        std::snprintf(table, sizeof table, "%016llx", static_cast<unsigned long long>(rulesHash(robotTableText())));
        return "Quarvex " QUARVEX_VERSION " PCRE2 " + patternLibrary().version + " " + std::to_string(sizeof(void*) * 8) +
               " literals " + std::to_string(kRuleLiteralsVersion) + " robots " + table;
    }();
    return version;
}

// The compiled patterns in the engine's own serialized form; empty when it cannot make it.
std::string serialized(std::vector<const pcre2_code*>& codes) {
    uint8_t* bytes = nullptr;
    PCRE2_SIZE size = 0;
    if (codes.empty() || pcre2_serialize_encode(codes.data(), static_cast<int32_t>(codes.size()), &bytes, &size, nullptr) < 0)
        return {};
    std::string out(reinterpret_cast<const char*>(bytes), size);
    pcre2_serialize_free(bytes);
    return out;
}

// Compiles the rules of the file into `rules`, and what a cache keeps of
// them into `made` (its codes held by `codes`); a pattern this engine cannot
// compile is left out.
bool compileRules(const std::string& path, AgentRules& rules, RulesCacheContent& made, std::string& codes) {
    RuleLists lists;
    if (!readRuleLists(path, lists)) return false;
    std::vector<const pcre2_code*> compiled;
    for (RuleSource& source : ruleTexts(lists)) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.pattern.data()), source.pattern.size(),
                                         source.caseless ? PCRE2_CASELESS : 0, &error, &offset, nullptr);
        if (!code) continue;
        CachedRule rule{source.list, std::move(source.name), std::move(source.major), requiredLiterals(source.pattern)};
        rules.add(rule, code);  // a copy: the cache is written of `rule`
        compiled.push_back(code);
        made.rules.push_back(std::move(rule));
    }
    codes = serialized(compiled);
    made.codes = codes;
    return true;
}

// The rules of a cache into `rules`, with its prefilter; false when its
// patterns cannot be decoded as its rules or its prefilter is none of theirs.
bool decodeRules(RulesCacheContent& content, AgentRules& rules) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(content.codes.data());
    const int32_t count = pcre2_serialize_get_number_of_codes(bytes);
    if (count <= 0 || static_cast<size_t>(count) != content.rules.size()) return false;
    std::vector<pcre2_code*> codes(static_cast<size_t>(count));
    if (pcre2_serialize_decode(codes.data(), count, bytes, nullptr) != count) return false;
    for (size_t n = 0; n < codes.size(); ++n) rules.add(std::move(content.rules[n]), codes[n]);
    rules.cacheBytes = std::move(content.bytes);
    return rules.addKnownRobots(&content.scanner);
}

// The rules of the file at `path`, from the compiled cache when it holds
// them for this very file, else compiled anew (and the cache renewed).
KeptRules readRules(const std::string& path) {
    KeptRules kept{path, {}, {}, std::make_unique<AgentRules>()};
    RulesFileKey key;
    const bool keyed = rulesFileKey(path, engineVersion(), key);
    const std::string cache = keyed ? agentRulesCachePath(path) : "";
    RulesCacheContent content;
    std::string codes;
    RulesCacheRead read = cache.empty() ? RulesCacheRead::Missing : readRulesCache(cache, key, content, kept.cacheNote);
    if (read == RulesCacheRead::Used && !decodeRules(content, *kept.rules)) {
        kept.cacheNote = "The compiled agent rules in " + cache + " are not used: they cannot be decoded.";
        read = RulesCacheRead::Refused;
    }
    if (read != RulesCacheRead::Used) {
        kept.rules = std::make_unique<AgentRules>();
        content = RulesCacheContent{};
        if (!compileRules(path, *kept.rules, content, codes)) kept.why = "The agent rules file " + path + " cannot be read.";
    }
    if (kept.why.empty() && kept.rules->browsers.empty()) kept.why = "The agent rules file " + path + " holds no agent rules.";
    if (!kept.why.empty()) {
        kept.rules.reset();
        return kept;
    }
    if (read != RulesCacheRead::Used) {
        kept.rules->addKnownRobots(nullptr);
        std::string note;
        content.scanner = kept.rules->scanner.tables();
        if (!cache.empty() && !content.codes.empty()) keepRulesCache(cache, key, content, note);
        if (kept.cacheNote.empty()) kept.cacheNote = note;
    }
    return kept;
}

// A device that places an agent: uap's generic phones are guesses from a
// few letters ("fetc", "http"), which leave the generic rule its say.
bool places(const DeviceMatch& device) { return device.matched() && !device.name.starts_with("Generic"); }

// The generic rule, for an agent that no device rule places: a word of
// robots, or an address named by an agent of no known browser that calls
// itself no browser either (its own name or a layout engine's: "LTH Browser
// (http://...)", "... Gecko/20040113").
bool genericRobot(std::string_view lower, bool knownBrowser) {
    constexpr std::string_view kAddresses[] = {"http://", "https://", "www."};
    constexpr std::string_view kBrowserWords[] = {"browse", "gecko/", "konqueror"};
    return holdsAny(lower, kRobotWords, std::size(kRobotWords)) ||
           (!knownBrowser && !holdsAny(lower, kBrowserWords, std::size(kBrowserWords)) &&
            holdsAny(lower, kAddresses, std::size(kAddresses)));
}

// For an agent a device rule places: a product of its own that names a robot
// ("KosmioBot/1.0" after a desktop browser's words), outside the words the
// device rule took ("CUBOT" is a phone).
bool robotProductBeside(std::string_view agent, const DeviceMatch& device) {
    for (const ProductWord& word : productWords(agent)) {
        const std::string lower = lowered(word.name);
        const bool robotName = lower.ends_with("bot") || holdsAny(lower, kRobotWords + 1, std::size(kRobotWords) - 1);
        const bool outside = word.start >= device.end || word.start + word.name.size() <= device.start;
        if (robotName && outside) return true;
    }
    return false;
}

}  // namespace

AgentMatcher::AgentMatcher(const AgentRules& rules) {
    try {
        m_ = std::make_unique<Matching>(rules);
    } catch (const std::bad_alloc&) {
        m_.reset();  // not usable
    }
}
AgentMatcher::~AgentMatcher() = default;

bool AgentMatcher::usable() const { return m_ && m_->match; }

// A robot is what the first matching device rule calls "Spider", then what
// our table names, then what the generic rule finds in an agent that no
// device rule places.
void AgentMatcher::classify(std::string_view agent, AgentClass& out) {
    Matching& m = *m_;
    m.rules.scanner.scan(agent, m.hits);
    m.listHits();
    const DeviceMatch device = m.device(agent);
    const bool placed = places(device);
    const KnownRobot* known = m.knownRobot(agent);
    out.browser = m.familyAndMajor(m.rules.browsers, agent, "Other browser");
    out.spiderDevice = device.name == "Spider";
    const bool robot = out.spiderDevice || known != nullptr ||
                       (!placed && genericRobot(lowered(agent), out.browser != "Other browser")) ||
                       (placed && m.holdsRobotWord() && robotProductBeside(agent, device));
    out.robot = !robot ? std::string() : known ? std::string(known->name) : productName(agent, out.spiderDevice ? device.foundAt : std::string_view::npos);
    out.robotClass = !robot ? RobotClass::None : known ? known->robotClass : RobotClass::Other;
    if (robot) out.browser.clear();
    out.system = robot ? std::string() : m.familyAndMajor(m.rules.systems, agent, "Other system");
}

namespace {

// The rules kept for the process (those of the last file asked for), and
// their reading on a thread of its own while a load parses its log. Any
// thread may ask; a reading under way is waited for.
class RulesKeeper {
public:
    // The reading thread's own static is made before the keeper, so that it
    // outlives the keeper's join at exit even when a reading is under way then.
    RulesKeeper() { engineVersion(); }
    ~RulesKeeper() {
        std::lock_guard<std::mutex> lock(mutex_);
        finishReading();
    }

    void prepare(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (reading_.joinable() && readingPath_ == path) return;
        finishReading();
        if (kept_.path == path && kept_.rules) return;
        try {
            readingPath_ = path;
            reading_ = std::thread([this, path] {
                try {
                    read_ = readRules(path);
                } catch (const std::bad_alloc&) {
                    read_ = KeptRules{};  // read again when asked for, where a failure is the load's
                }
            });
        } catch (const std::system_error&) {
            // Read when they are asked for.
        }
    }

    const AgentRules* rules(const std::string& path, std::string& why) {
        std::lock_guard<std::mutex> lock(mutex_);
        finishReading();
        // A file that could not be used is tried again at the next load.
        if (kept_.path != path || !kept_.rules) kept_ = readRules(path);
        why = kept_.why;
        return kept_.rules.get();
    }

    std::string cacheNote() {
        std::lock_guard<std::mutex> lock(mutex_);
        return kept_.cacheNote;
    }

private:
    // Under the lock: the reading's rules become the kept ones.
    void finishReading() {
        if (!reading_.joinable()) return;
        reading_.join();
        kept_ = std::move(read_);
        read_ = KeptRules{};
    }

    std::mutex mutex_;
    KeptRules kept_;
    std::thread reading_;
    std::string readingPath_;
    KeptRules read_;  // the reading's own until it is joined
};

RulesKeeper& keeper() {
    static RulesKeeper keeper;
    return keeper;
}

}  // namespace

void prepareAgentRules(const std::string& path) { keeper().prepare(path); }

std::string agentRulesCachePath(const std::string& path) {
    return rulesCachePath(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"), path, engineVersion());
}

const AgentRules* agentRules(const std::string& path, std::string& why) { return keeper().rules(path, why); }

std::string agentRulesCacheNote() { return keeper().cacheNote(); }

LibraryVersion patternLibrary() {
    char text[kLibraryVersionSize] = "";
    pcre2_config(PCRE2_CONFIG_VERSION, text);
    return {"PCRE2", versionWord(text)};
}

bool robotClassesNamed(std::string_view words, int16_t& classes) {
    classes = 0;
    for (size_t start = 0; start <= words.size();) {
        const size_t end = std::min(words.find(',', start), words.size());
        const std::string_view word = words.substr(start, end - start);
        int c = 0;
        while (c < kRobotClasses && word != kRobotClassNames[c].word) ++c;
        if (c == kRobotClasses) return false;
        classes = static_cast<int16_t>(classes | (1 << c));
        start = end + 1;
    }
    return true;
}

std::string robotClassWords(int16_t classes) {
    std::string words;
    for (int c = 0; c < kRobotClasses; ++c) {
        if (!holdsClass(classes, static_cast<RobotClass>(c))) continue;
        if (!words.empty()) words += ',';
        words += kRobotClassNames[c].word;
    }
    return words;
}

}  // namespace quarvex
