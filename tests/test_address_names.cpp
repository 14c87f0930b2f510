// Host names of numeric visitors: the look-up pool with a fake resolver, the
// cache file, the names in the reports, and one real look-up.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/actions/address_names.h"
#include "engine/tables/symbol_table.h"
#include "reports/recount.h"
#include "reports/report_commands.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

// Answers from a table, optionally after a delay, and counts what it was asked.
class FakeResolver : public NameResolver {
public:
    // Leaving the delay out means zero, and nameOf then skips the sleep and answers at once.
    explicit FakeResolver(std::map<std::string, std::string> names, std::chrono::milliseconds delay = {})
        : names_(std::move(names)), delay_(delay) {}
    // The look-up pool may call this from several threads. The sleep comes before the lock and
    // outside it, so delayed calls overlap instead of queueing, which is what peak() measures.
    // names_ needs no lock because nothing changes it after construction, while asked_ grows here
    // and is guarded.
    std::string nameOf(const std::string& address) override {
        const int now = ++running_;
        // Raises the peak to now without a lock. When another thread gets in first, the failed
        // exchange loads its value into seen and the test runs again: with now 5 and a peak just
        // raised from 3 to 6, the loop ends and leaves 6.
        for (int seen = peak_.load(); now > seen && !peak_.compare_exchange_weak(seen, now);) {}
        if (delay_.count() > 0) std::this_thread::sleep_for(delay_);
        {
            std::lock_guard lock(mutex_);
            asked_.push_back(address);
        }
        --running_;
        const auto found = names_.find(address);
        return found == names_.end() ? std::string() : found->second;
    }
    // Returns a copy made under the lock, so a caller can look through it while other threads
    // still add to asked_.
    std::vector<std::string> asked() {
        std::lock_guard lock(mutex_);
        return asked_;
    }
    int peak() const { return peak_; }

private:
    std::map<std::string, std::string> names_;
    std::chrono::milliseconds delay_;
    std::mutex mutex_;
    std::vector<std::string> asked_;
    std::atomic<int> running_{0};
    std::atomic<int> peak_{0};
};

// The addresses with i divisible by 3, 14 of the 40, have no name and must come back as empty
// strings in their own places, so a result that was merely packed together would fail.
TEST(NameLookups, RunBoundedManyAtOnceAndKeepTheOrderOfTheAddresses) {
    std::map<std::string, std::string> table;
    std::vector<std::string> addresses;
    for (int i = 0; i < 40; ++i) {
        addresses.push_back("10.0.0." + std::to_string(i));
        if (i % 3 != 0) table[addresses.back()] = "host" + std::to_string(i) + ".example.com";
    }
    // The 20 ms make look-ups overlap. Without them each could end before the next began, and the
    // check that the peak exceeds 1 would hang on luck.
    auto fake = std::make_shared<FakeResolver>(table, std::chrono::milliseconds(20));
    NameLookupSettings settings;
    settings.atOnce = 8;
    // Starting at -1 lets a first report of 0 done pass the test for order. Equal reports in a row
    // are allowed, but none may go back.
    int lastDone = -1;
    bool ordered = true;
    settings.onProgress = [&](int done, int total) {
        ordered = ordered && done >= lastDone && total == 40;
        lastDone = done;
    };
    const std::vector<std::string> names = lookUpNames(fake, addresses, settings);
    ASSERT_EQ(names.size(), addresses.size());
    for (size_t i = 0; i < addresses.size(); ++i)
        EXPECT_EQ(names[i], i % 3 != 0 ? "host" + std::to_string(i) + ".example.com" : "") << i;
    // Exactly 40 questions for 40 addresses: none is asked twice and none is left out.
    EXPECT_EQ(fake->asked().size(), 40u);
    EXPECT_LE(fake->peak(), 8);
    EXPECT_GT(fake->peak(), 1);
    EXPECT_TRUE(ordered);
    EXPECT_EQ(lastDone, 40);
}

// Both addresses take the fake 600 ms against a limit of 100 ms. The call has to return in under
// 500 ms, that is, while the fake is still asleep, so it cannot have waited for the answers.
TEST(NameLookups, ALookUpPastItsTimeIsGivenUpAndTheOthersGoOn) {
    // The first address does have a name in the table, so its empty result shows that the look-up
    // was given up and not that the name was unknown.
    auto slow = std::make_shared<FakeResolver>(std::map<std::string, std::string>{{"10.0.0.1", "late.example.com"}},
                                               std::chrono::milliseconds(600));
    NameLookupSettings settings;
    settings.timeoutMs = 100;
    const auto started = std::chrono::steady_clock::now();
    const std::vector<std::string> names = lookUpNames(slow, {"10.0.0.1", "10.0.0.2"}, settings);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
    EXPECT_EQ(names, (std::vector<std::string>{"", ""}));
}

TEST(NameLookups, ACancelledRunStopsAndCachesOnlyWhatItFinished) {
    auto slow = std::make_shared<FakeResolver>(std::map<std::string, std::string>{}, std::chrono::milliseconds(300));
    // The flag is already set when the run starts, so no address is finished and neither the names
    // nor the cache may gain an entry. An entry with an empty name would wrongly stand for a
    // look-up that found nothing.
    std::atomic<bool> cancel{true};
    NameLookupSettings settings;
    settings.cancel = &cancel;
    NameCache cache;
    const AddressNames names = namesWithCache(slow, {"10.0.0.1", "10.0.0.2"}, cache, 1000, settings);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(cache.empty());
}

TEST(NameCacheFile, KeepsNamesWithTheirTimeAndRefreshesOldOnes) {
    test::ScratchDir dir;
    const std::string path = dir.file("cache/quarvex/names");
    // Times are in seconds. With now at day 100, the entries of 29 and 31 days lie on either side
    // of the age at which a name is looked up again.
    const int64_t day = 24 * 60 * 60;
    const int64_t now = 100 * day;
    NameCache cache;
    cache["10.0.0.1"] = {"fresh.example.com", now - 29 * day};
    cache["10.0.0.2"] = {"stale.example.com", now - 31 * day};
    cache["10.0.0.3"] = {"", now - day};  // looked up lately, without a name
    std::string error;
    ASSERT_TRUE(writeNameCache(path, cache, error)) << error;

    NameCache read;
    readNameCache(path, read);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read["10.0.0.1"].name, "fresh.example.com");
    EXPECT_EQ(read["10.0.0.1"].lookedUp, now - 29 * day);
    EXPECT_EQ(read["10.0.0.3"].name, "");

    auto fake = std::make_shared<FakeResolver>(std::map<std::string, std::string>{
        {"10.0.0.1", "other.example.com"}, {"10.0.0.2", "renamed.example.com"}, {"10.0.0.4", "new.example.com"}});
    const AddressNames names = namesWithCache(fake, {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"}, read, now, {});
    EXPECT_EQ(fake->asked().size(), 2u) << "only the old entry and the new address are looked up";
    EXPECT_EQ(names, (AddressNames{{"10.0.0.1", "fresh.example.com"},
                                   {"10.0.0.2", "renamed.example.com"},
                                   {"10.0.0.4", "new.example.com"}}));
    // The refreshed entry takes the time of this run, so its age counts from now on.
    EXPECT_EQ(read["10.0.0.2"].lookedUp, now);
    EXPECT_EQ(read["10.0.0.4"].name, "new.example.com");
}

// Runs that write the cache one after the other from what each read at its
// start keep each other's entries (the later look-up of an address wins),
// and a link planted at the old fixed temporary name is never followed.
TEST(NameCacheFile, ConcurrentRunsMergeAndNoLinkIsWrittenThrough) {
    test::ScratchDir dir;
    const std::string path = dir.file("names");
    const std::string victim = dir.write("victim.txt", "mine\n");
    ASSERT_EQ(symlink(victim.c_str(), (path + ".new").c_str()), 0);
    // Address 3 stands in both caches with the times 100 and 300, the other two in one cache each.
    // The merged file must therefore hold three entries, with new.example.com for the shared one.
    NameCache first, second;
    first["10.0.0.1"] = {"one.example.com", 100};
    first["10.0.0.3"] = {"old.example.com", 100};
    second["10.0.0.2"] = {"two.example.com", 200};
    second["10.0.0.3"] = {"new.example.com", 300};
    std::string error;
    ASSERT_TRUE(writeNameCache(path, first, error)) << error;
    ASSERT_TRUE(writeNameCache(path, second, error)) << error;
    NameCache read;
    readNameCache(path, read);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read["10.0.0.1"].name, "one.example.com");
    EXPECT_EQ(read["10.0.0.2"].name, "two.example.com");
    EXPECT_EQ(read["10.0.0.3"].name, "new.example.com");
    EXPECT_EQ(test::readFile(victim), "mine\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 3) << "the cache, the link and its target: no temporary file is left";
}

// Processes writing at once each succeed and lose none of the others' entries.
TEST(NameCacheFile, ProcessesWritingAtOnceLoseNoEntry) {
    test::ScratchDir dir;
    const std::string path = dir.file("cache/names");
    constexpr int kWriters = 8;
    std::vector<pid_t> children;
    // Each child writes 20 addresses of its own, 10.0.w.0 to 10.0.w.19, so the eight sets do not
    // overlap and any lost entry makes the final count fall short of 160.
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            NameCache mine;
            for (int round = 0; round < 20; ++round)
                mine["10.0." + std::to_string(w) + "." + std::to_string(round)] = {"host.example.com", 1};
            std::string error;
            // The child leaves by _exit, with the result as its status, so it runs no destructors
            // or exit handlers of the test process it was copied from.
            _exit(writeNameCache(path, mine, error) ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The exit status means something only after a normal exit, so WIFEXITED is asked first; a
        // child ended by a signal fails here too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    NameCache read;
    readNameCache(path, read);
    EXPECT_EQ(read.size(), static_cast<size_t>(kWriters * 20));
}

TEST(NameCacheFile, MissingFilesAndForeignLinesAreAnEmptyCache) {
    test::ScratchDir dir;
    NameCache cache;
    readNameCache(dir.file("none"), cache);
    EXPECT_TRUE(cache.empty());
    // A line holds address, name and time with tabs between them. Of the five lines only the last
    // is taken: the others are a comment, a line without tabs, one with an empty address and one
    // whose time is no number.
    readNameCache(dir.write("names", "# comment\nno tabs here\n\tname\t5\n10.0.0.1\tname\tlater\n10.0.0.2\tok\t7\n"), cache);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache["10.0.0.2"].name, "ok");
}

// An absolute cache folder wins. Otherwise .cache in the home folder is used, and with neither,
// the path is empty.
TEST(NameCacheFile, LivesInTheUsersCacheFolder) {
    EXPECT_EQ(nameCachePath("/tmp/xdg-cache", "/home/u"), "/tmp/xdg-cache/quarvex/names");
    EXPECT_EQ(nameCachePath("relative", "/home/u"), "/home/u/.cache/quarvex/names") << "a relative folder is ignored";
    EXPECT_EQ(nameCachePath(nullptr, "/home/u"), "/home/u/.cache/quarvex/names");
    EXPECT_EQ(nameCachePath(nullptr, ""), "");
    EXPECT_EQ(nameCachePath(nullptr, nullptr), "");
}

// A log of numeric visitors whose names the fake knows, but one.
class NamedLoad : public test::LogTest {
protected:
    // Follows the order of a real run: load, collect the numeric visitors, look them up, apply the
    // names, recount. The filter text is handed to the load, so its names are known before the
    // addresses take theirs.
    void loadNamed(const std::string& filter = "") {
        const auto at = [](const char* host, const char* time) {
            return test::logLine(host, std::string("01/Mar/2026:") + time + " +0100", "GET /a.html HTTP/1.0");
        };
        loadLog(at("10.0.0.1", "09:00:00") + at("10.0.0.2", "09:01:00") + at("10.0.0.1", "09:02:00") +
                    at("10.0.0.3", "09:03:00") + at("pc.example.de", "09:04:00") + at("10.0.0.4", "09:05:00"),
                filter);
        auto fake = std::make_shared<FakeResolver>(std::map<std::string, std::string>{
            {"10.0.0.1", "a.example.de"}, {"10.0.0.2", "b.example.de"}, {"10.0.0.3", "www.example.co.uk"},
            {"10.0.0.4", "pc.example.de"}});
        NameCache cache;
        applied = applyNames(state, namesWithCache(fake, numericVisitors(state), cache, 1000, {}));
        recount(state);
    }
    std::vector<std::string> report(int number) {
        // The sink is emptied first so that the lines returned are those of this report alone.
        engine.sink.clearReport();
        runReportCommand(state, number, "*", "*");
        return engine.lineTexts();
    }
    int32_t applied = 0;
};

// The names reach the reports as names written in the log would.
TEST_F(NamedLoad, NamesFillVisitorsDomainsAndCountries) {
    loadNamed();
    EXPECT_EQ(applied, 4);
    EXPECT_EQ(numericVisitors(state), std::vector<std::string>{});
    EXPECT_EQ(report(kVisitorsReport), (std::vector<std::string>{
                                           " ",
                                           " pc.example.de             2  |]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
                                           " a.example.de              2  |]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
                                           " b.example.de              1  |]]]]]]]]]]]]]]]",
                                           " www.example.co.uk         1  |]]]]]]]]]]]]]]]",
                                           " ",
                                           " 4 items,             6 hits, filter is on.",
                                           " ",
                                       }));
    EXPECT_EQ(report(kDomainsReport)[1], " example.de            5  |]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]");
    EXPECT_EQ(report(kCountriesReport)[1], " de  Germany                 5  |]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]");
    EXPECT_EQ(report(kAddressesReport)[1], " 0 items,             0 hits, filter is on.");
    EXPECT_EQ(state.statAddresses, 0);
    EXPECT_EQ(state.statClients, 4);
}

// A name in the filter list file hides the address that takes it.
TEST_F(NamedLoad, AFilteredNameHidesItsAddress) {
    loadNamed("a.example.de\r\n");
    const std::vector<std::string> visitors = report(kVisitorsReport);
    EXPECT_EQ(visitors[visitors.size() - 2], " 3 items,             4 hits, filter is on.");
}

// Asks the resolver of the machine the test runs on, so it needs the loopback address to be named
// localhost there. Text that is no address gives an empty name.
TEST(SystemResolver, LooksUpTheLoopbackAddress) {
    SystemResolver resolver;
    EXPECT_EQ(resolver.nameOf("127.0.0.1"), "localhost");
    EXPECT_EQ(resolver.nameOf("not an address"), "");
}

}  // namespace
}  // namespace quarvex
