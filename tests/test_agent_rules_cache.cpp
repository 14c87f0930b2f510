#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/classifiers/agent_classifier.h"
#include "engine/base/limits.h"
#include "engine/classifiers/agent_rules_cache.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

using test::ScratchDir;
using test::kChromeWindows;
using test::kGooglebot;


// A rules file of one rule, read between two readings of the same file so
// that the second is not the rules kept in memory.
constexpr const char* kOtherRules = "user_agent_parsers:\n  - regex: '(Lynx)/(\\d+)'\n";

// The process's cache folder is the scratch folder's while the object lives.
class CacheHome {
public:
    explicit CacheHome(const std::string& folder) : saved_(std::getenv("XDG_CACHE_HOME")) {
        if (saved_) restore_ = saved_;
        setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    }
    ~CacheHome() {
        if (saved_) setenv("XDG_CACHE_HOME", restore_.c_str(), 1);
        else unsetenv("XDG_CACHE_HOME");
    }

private:
    const char* saved_;
    std::string restore_;
};

struct Read {
    bool usable = false;
    std::string browser, system, robot, why, note;
};

// Reads the rules of `path` afresh and classifies two agents by them.
Read readAfresh(const ScratchDir& dir, const std::string& path) {
    std::string why;
    agentRules(dir.write("other.yaml", kOtherRules), why);
    Read read;
    const AgentRules* rules = agentRules(path, read.why);
    read.note = agentRulesCacheNote();
    if (!rules) return read;
    AgentMatcher matcher(*rules);
    read.usable = matcher.usable();
    AgentClass chrome, bot;
    matcher.classify(kChromeWindows, chrome);
    matcher.classify(kGooglebot, bot);
    read.browser = chrome.browser;
    read.system = chrome.system;
    read.robot = bot.robot;
    return read;
}

void expectDebianClasses(const Read& read) {
    EXPECT_TRUE(read.usable);
    EXPECT_EQ(read.why, "");
    EXPECT_EQ(read.browser, "Chrome 131");
    EXPECT_EQ(read.system, "Windows 10");
    EXPECT_EQ(read.robot, "Googlebot");
}

struct CachedFile {
    ino_t inode = 0;
    mode_t mode = 0;
    bool exists = false;
};

CachedFile statOf(const std::string& path) {
    struct stat st {};
    CachedFile file;
    file.exists = lstat(path.c_str(), &st) == 0;
    file.inode = st.st_ino;
    file.mode = st.st_mode;
    return file;
}

class AgentRulesCache : public ::testing::Test {
protected:
    AgentRulesCache() : home_(dir_.file("cache")) {
        std::filesystem::copy_file(kDefaultAgentRules, rules_);
        cache_ = agentRulesCachePath(rules_);
    }
    ScratchDir dir_;
    CacheHome home_;
    const std::string rules_ = dir_.file("regexes.yaml");
    std::string cache_;
};

// The first reading compiles the rules and keeps them for this user alone;
// the next one takes them from the cache as they are (the file is not made anew).
TEST_F(AgentRulesCache, IsWrittenOnceAndThenUsed) {
    EXPECT_EQ(cache_.rfind(dir_.file("cache/quarvex/agent-rules-"), 0), 0u) << cache_;
    const Read first = readAfresh(dir_, rules_);
    expectDebianClasses(first);
    EXPECT_EQ(first.note, "");
    const CachedFile made = statOf(cache_);
    ASSERT_TRUE(made.exists);
    EXPECT_TRUE(S_ISREG(made.mode));
    EXPECT_EQ(made.mode & 0777, 0600u);
    const Read second = readAfresh(dir_, rules_);
    expectDebianClasses(second);
    EXPECT_EQ(second.note, "");
    EXPECT_EQ(statOf(cache_).inode, made.inode) << "a used cache is not written again";
}

// A cache of another version of the rules file is replaced without a word.
TEST_F(AgentRulesCache, OfAnotherVersionOfTheFileIsReplaced) {
    readAfresh(dir_, rules_);
    const CachedFile before = statOf(cache_);
    std::ofstream(rules_, std::ios::app) << "# a comment that changes the file\n";
    const Read read = readAfresh(dir_, rules_);
    expectDebianClasses(read);
    EXPECT_EQ(read.note, "");
    EXPECT_NE(statOf(cache_).inode, before.inode);
}

// What stands under the cache's name is never trusted: the rules are compiled
// from the file, a note says why the cache was not used, and a file of the
// user's is replaced by a good cache, anything else left as it was.
TEST_F(AgentRulesCache, DamagedOrForeignIsNotUsed) {
    struct Case {
        const char* name;
        std::function<void(const std::string& cache)> spoil;
        const char* why;
        bool replaced;
    };
    const auto rewrite = [](const std::string& path, const std::function<void(std::string&)>& change) {
        std::string bytes = test::readFile(path);
        change(bytes);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    };
    const Case cases[] = {
        {"one byte changed", [&](const std::string& c) { rewrite(c, [](std::string& b) { b[b.size() / 2] ^= 0x20; }); },
         "it is damaged", true},
        // In the key, which is read before the sum is known: still damage, not another version.
        {"a byte of the key changed", [&](const std::string& c) { rewrite(c, [](std::string& b) { b[26] ^= 0x01; }); },
         "it is damaged", true},
        {"the last byte before the sum changed",
         [&](const std::string& c) { rewrite(c, [](std::string& b) { b[b.size() - 9] ^= 0x01; }); }, "it is damaged", true},
        {"cut short", [&](const std::string& c) { rewrite(c, [](std::string& b) { b.resize(b.size() / 3); }); },
         "it is damaged", true},
        {"no cache at all", [&](const std::string& c) { rewrite(c, [](std::string& b) { b = "user_agent_parsers:\n"; }); },
         "it is no cache of agent rules", true},
        {"empty", [&](const std::string& c) { rewrite(c, [](std::string& b) { b.clear(); }); },
         "it is no cache of agent rules", true},
        {"writable by others", [](const std::string& c) { chmod(c.c_str(), 0666); }, "others may write it", true},
        {"a folder",
         [](const std::string& c) {
             std::filesystem::remove(c);
             std::filesystem::create_directory(c);
         },
         "it is no regular file", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(cache_);
        readAfresh(dir_, rules_);
        ASSERT_TRUE(statOf(cache_).exists);
        c.spoil(cache_);
        const CachedFile spoiled = statOf(cache_);
        const Read read = readAfresh(dir_, rules_);
        expectDebianClasses(read);
        EXPECT_EQ(read.note, "The compiled agent rules in " + cache_ + " are not used: " + c.why + ".");
        const CachedFile after = statOf(cache_);
        EXPECT_EQ(after.inode != spoiled.inode, c.replaced);
        if (!c.replaced) continue;
        EXPECT_EQ(after.mode & 0777, 0600u);
        EXPECT_EQ(readAfresh(dir_, rules_).note, "") << "the replacement is a good cache";
    }
}

// Without a cache folder the rules are compiled every time and nothing is written.
TEST_F(AgentRulesCache, WithoutACacheFolderTheRulesAreCompiled) {
    EXPECT_EQ(rulesCachePath(nullptr, nullptr, rules_, "key"), "");
    EXPECT_EQ(rulesCachePath("relative", nullptr, rules_, "key"), "");
    EXPECT_EQ(rulesCachePath(nullptr, "/home/someone", rules_, "key").rfind("/home/someone/.cache/quarvex/agent-rules-", 0),
              0u);
    unsetenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    unsetenv("HOME");
    const Read read = readAfresh(dir_, rules_);
    if (home) setenv("HOME", savedHome.c_str(), 1);
    setenv("XDG_CACHE_HOME", dir_.file("cache").c_str(), 1);
    expectDebianClasses(read);
    EXPECT_EQ(read.note, "");
    EXPECT_FALSE(std::filesystem::exists(dir_.file("cache")));
}

// Programs of other keys (other versions, other builds) keep caches of the
// same rules file under names of their own, so they do not replace each
// other's; when one writes its cache, only the oldest of the others beyond
// those kept are removed, and nothing that is not such a cache of this
// user's is touched.
TEST_F(AgentRulesCache, OtherProgramsKeepTheirOwnAndOnlyTheOldestGo) {
    const std::string folder = dir_.file("cache/quarvex");
    const std::string a = rulesCachePath(dir_.file("cache").c_str(), nullptr, rules_, "Quarvex 1.0");
    const std::string b = rulesCachePath(dir_.file("cache").c_str(), nullptr, rules_, "Quarvex 1.1");
    const std::string prefix = cache_.substr(0, cache_.rfind('-'));
    EXPECT_NE(a, b);
    EXPECT_NE(a, cache_);
    for (const std::string& name : {a, b}) EXPECT_EQ(name.substr(0, name.rfind('-')), prefix) << name;
    EXPECT_EQ(prefix.rfind(folder + "/agent-rules-", 0), 0u) << prefix;
    EXPECT_NE(rulesCachePath(dir_.file("cache").c_str(), nullptr, dir_.file("other.yaml"), "Quarvex 1.0").rfind(prefix, 0), 0u);

    std::filesystem::create_directories(folder);
    const auto written = [&](const std::string& path, const std::string& bytes, int hoursAgo) {
        std::ofstream(path, std::ios::binary) << bytes;
        chmod(path.c_str(), 0600);
        std::filesystem::last_write_time(
            path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
        return path;
    };
    const std::string cacheBytes = "QVXRULES of another program";
    // Caches of this rules file by other programs, newest first; the name
    // without a key is that of builds that kept one cache a rules file.
    std::vector<std::string> others;
    for (int n = 0; n < static_cast<int>(kKeptRulesCaches) + 2; ++n) {
        char key[17];
        std::snprintf(key, sizeof key, "%016x", 0xabc0 + n);
        others.push_back(written(prefix + "-" + key, cacheBytes, 10 + n));
    }
    others.push_back(written(prefix, cacheBytes, 10 + static_cast<int>(others.size())));
    // What is not such a cache, older than all of them.
    const std::vector<std::string> strangers = {
        written(prefix + "-00000000000000ff", "not a cache under a cache's name", 100),
        written(prefix + "-notakeynotakeyno", cacheBytes, 100),
        written(prefix + "-00000000000000ff.tmp", cacheBytes, 100),
        written(folder + "/agent-rules-0000000000000000-00000000000000ff", cacheBytes, 100),
        written(dir_.file("elsewhere"), cacheBytes, 100),
    };
    std::filesystem::create_symlink(dir_.file("elsewhere"), prefix + "-00000000000000fe");
    std::filesystem::create_directory(prefix + "-00000000000000fd");

    expectDebianClasses(readAfresh(dir_, rules_));
    EXPECT_TRUE(statOf(cache_).exists);
    for (size_t n = 0; n < others.size(); ++n)
        EXPECT_EQ(statOf(others[n]).exists, n + 1 < kKeptRulesCaches) << others[n];
    for (const std::string& stranger : strangers) EXPECT_TRUE(statOf(stranger).exists) << stranger;
    EXPECT_TRUE(std::filesystem::is_symlink(prefix + "-00000000000000fe"));
    EXPECT_TRUE(std::filesystem::is_directory(prefix + "-00000000000000fd"));
}

// The rules asked for while others are read on their own thread are those asked for.
TEST_F(AgentRulesCache, ARuleReadingUnderWayIsWaitedFor) {
    prepareAgentRules(rules_);
    const Read read = readAfresh(dir_, rules_);
    expectDebianClasses(read);
    prepareAgentRules(dir_.file("missing.yaml"));
    std::string why;
    EXPECT_EQ(agentRules(dir_.file("missing.yaml"), why), nullptr);
    EXPECT_EQ(why, "The agent rules file " + dir_.file("missing.yaml") + " cannot be read.");
    prepareAgentRules(rules_);
    EXPECT_NE(agentRules(rules_, why), nullptr);
    EXPECT_EQ(why, "");
}

}  // namespace
}  // namespace quarvex
