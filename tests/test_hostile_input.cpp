// Input that a user gives by mistake or that breaks every rule: files that are
// no logs, files that change while they load, filter list files that are
// unreadable, misplaced or full of odd bytes, and the inputs the fuzz targets
// found. None of it may crash, hang, lose a filter list or write outside the
// log's folder, and the next load of a good log always works.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "engine/load/engine.h"
#include "engine/tables/symbol_table.h"
#include "reports/filter_operations.h"
#include "reports/general_statistics.h"
#include "reports/history_report.h"
#include "reports/recount.h"
#include "reports/report_commands.h"
#include "support/test_support.h"

namespace quarvex {
namespace {

namespace fs = std::filesystem;
using test::Engine;
using test::logLine;
using test::readFile;
using test::ScratchDir;
using test::WithoutFileOverride;
using namespace std::string_literals;

// A load that blocks on a pipe would stop the whole suite: the alarm ends it.
class HostileInput : public ::testing::Test {
protected:
    void SetUp() override { alarm(120); }
    void TearDown() override { alarm(0); }
};

std::string goodLog() {
    return logLine("pc1.example.de", "10/Oct/2026:13:55:36 +0100", "GET /a.html HTTP/1.0", "200", "10",
                   "\"http://www.own.example/x.html\" \"A\"") +
           logLine("pc2.example.fr", "10/Oct/2026:13:56:36 +0100", "GET /b.html HTTP/1.0", "200", "10",
                   "\"http://www.own.example/y.html\" \"A\"");
}

// The engine works after whatever came before: a good log from another folder loads.
void expectNextLoadWorks(Engine& engine) {
    ScratchDir other;
    ASSERT_EQ(engine.load(other.write("good.log", goodLog())), "");
    EXPECT_EQ(engine.state.lineCount, 2);
    EXPECT_EQ(engine.state.badRecords, 0);
    recount(engine.state);
    EXPECT_EQ(engine.state.statHits, 2);
}

// Bytes of a fixed pseudo-random sequence without the end marker, which
// would end the data at once.
std::string noise(size_t length, uint32_t seed) {
    std::string out(length, '\0');
    for (char& c : out) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
        if (c == 0x1A) c = 0x1B;
    }
    return out;
}

std::string withPath(std::string message, const std::string& path) {
    if (auto at = message.find("%s"); at != std::string::npos) message.replace(at, 2, path);
    return message;
}

// ---------------------------------------------------------------------------
// Files opened by mistake.

struct MistakenFile {
    const char* name;
    // Puts the thing in the folder and returns the path to open.
    std::function<std::string(const ScratchDir&)> make;
    // The message, %s standing for the path; empty when the file loads.
    std::string message;
    // For files that load: the records and the bad records.
    int lines = 0;
    int bad = 0;
    bool withoutOverride = false;
};

std::string fifo(const ScratchDir& dir) {
    const std::string path = dir.file("pipe.log");
    EXPECT_EQ(mkfifo(path.c_str(), 0644), 0);
    return path;
}

std::string socketFile(const ScratchDir& dir) {
    const std::string path = dir.file("s.log");
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    EXPECT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    return path;
}

std::string sparse(const ScratchDir& dir, off_t size) {
    const std::string path = dir.write("sparse.log", "");
    EXPECT_EQ(truncate(path.c_str(), size), 0);
    return path;
}

auto file(const std::string& content) {
    return [content](const ScratchDir& dir) { return dir.write("x.log", content); };
}

const std::string kFolderMessage = "\"%s\" is a folder, not a log file.";
const std::string kDeviceMessage = "\"%s\" is a device or a pipe, not a log file.";
const std::string kZeroMessage = "File \"%s\" holds nothing but zero bytes, not a log file.";
// A line of 50 MB, made when a test needs it.
auto hugeLine(const std::string& after) {
    return [after](const ScratchDir& dir) { return dir.write("x.log", std::string(50 << 20, 'a') + after); };
}

const MistakenFile kMistakenFiles[] = {
    {"folder", [](const ScratchDir& d) { fs::create_directory(d.file("logs.log")); return d.file("logs.log"); },
     kFolderMessage},
    {"fifo_without_a_writer", fifo, kDeviceMessage},
    {"link_to_a_fifo",
     [](const ScratchDir& d) {
         fs::create_symlink(fifo(d), d.file("link.log"));
         return d.file("link.log");
     },
     kDeviceMessage},
    {"character_device", [](const ScratchDir&) { return "/dev/zero"s; }, kDeviceMessage},
    {"socket", socketFile, kDeviceMessage},
    {"file_without_read_permission",
     [](const ScratchDir& d) {
         const std::string path = d.write("secret.log", goodLog());
         chmod(path.c_str(), 0);
         return path;
     },
     "File \"%s\" cannot be read: permission denied.", 0, 0, true},
    {"folder_without_search_permission",
     [](const ScratchDir& d) {
         fs::create_directory(d.file("closed"));
         const std::string path = d.write("closed/access.log", goodLog());
         chmod(d.file("closed").c_str(), 0);
         return path;
     },
     "File \"%s\" cannot be read: permission denied.", 0, 0, true},
    {"path_through_a_file", [](const ScratchDir& d) { return d.write("x.log", goodLog()) + "/access.log"; },
     "File \"%s\" does not exist."},
    {"link_loop",
     [](const ScratchDir& d) {
         fs::create_symlink(d.file("loop.log"), d.file("loop.log"));
         return d.file("loop.log");
     },
     "File \"%s\" cannot be opened: Too many levels of symbolic links."},

    // Compressed logs cut short: the message names the place of the damage.
    {"cut_gzip_log", file("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xcb\x48\xcd\xc9\xc9\x07\x00"s),
     "File \"%s\" is damaged: the data is cut short (found at byte 17 of its compressed data)."},
    {"cut_bzip2_log", file("BZh91AY&SY\x4e\xec\xe8\x36\x00\x00"s),
     "File \"%s\" is damaged: the data is cut short (found at byte 16 of its compressed data)."},
    {"cut_xz_log", file("\xfd" "7zXZ\x00\x00\x04\xe6\xd6\xb4\x46"s),
     "File \"%s\" is damaged: the data is cut short (found at byte 12 of its compressed data)."},
    {"cut_zstd_log", file("\x28\xb5\x2f\xfd\x24\x05\x29\x00"s),
     "File \"%s\" is damaged: the data is cut short (found at byte 8 of its compressed data)."},

    // Archives, images, documents and programs, by their first bytes.
    {"zip_archive", file("PK\x03\x04\x14\x00\x00\x00\x08\x00"s), "File \"%s\" is a zip archive, not a log file."},
    {"empty_zip_archive", file("PK\x05\x06" + std::string(18, '\0')), "File \"%s\" is a zip archive, not a log file."},
    {"7zip_archive", file("7z\xbc\xaf\x27\x1c\x00\x04"s), "File \"%s\" is a 7-Zip archive, not a log file."},
    {"rar_archive", file("Rar!\x1a\x07\x01\x00"s), "File \"%s\" is a RAR archive, not a log file."},
    {"png_image", file("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR"s), "File \"%s\" is a PNG image, not a log file."},
    {"jpeg_image", file("\xff\xd8\xff\xe0\x00\x10JFIF\x00"s), "File \"%s\" is a JPEG image, not a log file."},
    {"gif_image", file("GIF89a\x10\x00\x10\x00\x80\x00\x00"s), "File \"%s\" is a GIF image, not a log file."},
    {"pdf_document", file("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"s), "File \"%s\" is a PDF document, not a log file."},
    {"program", file("\x7f" "ELF\x02\x01\x01\x00"s), "File \"%s\" is a program, not a log file."},
    {"utf16_little_endian", file("\xff\xfe" "1\x00.\x00" "2\x00"s), "File \"%s\" is UTF-16 text, not a log file."},
    {"utf16_big_endian", file("\xfe\xff\x00" "1\x00."s), "File \"%s\" is UTF-16 text, not a log file."},

    // Zero bytes: nothing but them is no log; a log with runs of them loads.
    {"only_zero_bytes", file(std::string(5000, '\0')), kZeroMessage},
    {"sparse_file_of_300_MB", [](const ScratchDir& d) { return sparse(d, off_t{300} << 20); }, kZeroMessage},
    {"zero_bytes_before_a_log", file(std::string(70000, '\0') + goodLog()), "", 2, 1},
    {"log_with_a_zeroed_tail", file(goodLog() + std::string(100000, '\0')), "", 2, 1},
    {"log_with_zero_bytes_inside", file(goodLog() + std::string(100, '\0') + goodLog()), "", 4, 0},

    // Text and bytes that only look wrong: they load as bad records.
    {"one_line_of_50_MB", hugeLine("\n" + goodLog()), "", 3, 1},
    {"one_line_of_50_MB_without_line_end", hugeLine(""), "", 0, 1},
    {"line_cut_by_a_writer", file(goodLog() + "pc3.example.de - - [10/Oct/2026:13:5"), "", 2, 1},
    {"random_bytes", file(noise(200000, 7)), "", 760, 760},
    {"prose", file("This is not a log.\nIt is a letter.\n\nKind regards\n"), "", 4, 3},
    {"look_alike_signatures", file("GIF89a - - [10/Oct/2026:13:55:36 +0100] \"GET / HTTP/1.0\" 200 1\n"
                                   "BZh9 - - [10/Oct/2026:13:55:36 +0100] \"GET / HTTP/1.0\" 200 1\n"),
     "", 2, 0},
};

class MistakenFiles : public ::testing::TestWithParam<MistakenFile> {
protected:
    void SetUp() override { alarm(120); }
    void TearDown() override { alarm(0); }
};

TEST_P(MistakenFiles, GiveTheirOwnMessageOrLoadAsRecordsAndTheNextLoadWorks) {
    const MistakenFile& c = GetParam();
    ScratchDir dir;
    const std::string path = c.make(dir);
    Engine engine;
    std::string message;
    {
        std::optional<WithoutFileOverride> restricted;
        if (c.withoutOverride) restricted.emplace();
        message = engine.load(path);
    }
    if (c.message.empty()) {
        EXPECT_EQ(message, "");
        EXPECT_EQ(engine.state.lineCount, c.lines);
        EXPECT_EQ(engine.state.badRecords, c.bad);
        recount(engine.state);
        for (int n = 0; n < kReportCount; ++n) {
            engine.sink.clearReport();
            runReportCommand(engine.state, n, "*", "*");
            EXPECT_FALSE(engine.sink.lines.empty()) << n;
        }
        // A file that is mostly bad records says so on its general statistics page.
        engine.sink.clearReport();
        showGeneralStatistics(engine.state);
        const std::vector<std::string> page = engine.lineTexts();
        const bool warned = std::count(page.begin(), page.end(), " WARNING: This file format is not recognized by Quarvex.");
        EXPECT_EQ(warned, c.bad > c.lines / 2);
    } else {
        EXPECT_EQ(message, withPath(c.message, path));
        EXPECT_EQ(engine.lineTexts(), (std::vector<std::string>{" ", message}));
    }
    expectNextLoadWorks(engine);
    chmod(dir.file("closed").c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Files, MistakenFiles, ::testing::ValuesIn(kMistakenFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Files that change while they load.

// Lines of about 130 bytes, 2,000 of them: more than three blocks of the buffer.
std::string busyLog(int lines, int first = 0) {
    std::string log;
    for (int i = first; i < first + lines; ++i)
        log += logLine("host" + std::to_string(i % 7) + ".example.com", "10/Oct/2026:13:55:36 +0100",
                       "GET /page" + std::to_string(i) + ".html HTTP/1.0");
    return log;
}

TEST_F(HostileInput, AFileStillBeingAppendedToLoadsWhatItHeldWhenItWasOpened) {
    ScratchDir dir;
    // Enough blocks for several progress steps.
    constexpr int kLines = 8000;
    const std::string log = busyLog(kLines);
    const std::string path = dir.write("growing.log", log);
    Engine engine;
    // Parts of 64 KiB: a load on several threads moves its progress by parts.
    engine.options.partBytes = 1 << 16;
    int appended = 0;
    // Another process writes on at every progress step of the load.
    engine.sink.onProgress = [&](int) {
        std::ofstream(path, std::ios::app | std::ios::binary) << busyLog(50, kLines + 50 * appended++);
    };
    ASSERT_EQ(engine.load(path), "");
    EXPECT_GT(appended, 5);
    EXPECT_EQ(engine.state.lineCount, kLines);
    EXPECT_EQ(engine.state.badRecords, 0);
    EXPECT_EQ(engine.state.bytesScanned, static_cast<int64_t>(log.size()));
    EXPECT_EQ(lookupText(engine.state, ("/page" + std::to_string(kLines) + ".html").c_str()), -1) << "no line written after the open";
    engine.sink.onProgress = nullptr;
    // The next load takes the file as it is by then.
    ASSERT_EQ(engine.load(path), "");
    EXPECT_EQ(engine.state.lineCount, kLines + 50 * appended);
}

class ShrinkingFiles : public ::testing::TestWithParam<off_t> {};

TEST_P(ShrinkingFiles, StopWithAReadErrorAndTheNextLoadWorks) {
    ScratchDir dir;
    const std::string path = dir.write("rotated.log", busyLog(2000));
    Engine engine;
    // The server's log rotation cuts the file after the first block was read.
    engine.sink.onProgress = [&](int) { ASSERT_EQ(truncate(path.c_str(), GetParam()), 0); };
    const std::string message = "Read error on file \"" + path + "\".";
    EXPECT_EQ(engine.load(path), message);
    EXPECT_LT(engine.state.lineCount, 2000);
    ASSERT_GE(engine.sink.lines.size(), 2u);
    EXPECT_EQ(engine.sink.lines[engine.sink.lines.size() - 2].text, " ");
    EXPECT_EQ(engine.sink.lines.back().text, message);
    engine.sink.onProgress = nullptr;
    expectNextLoadWorks(engine);
}

INSTANTIATE_TEST_SUITE_P(CutTo, ShrinkingFiles, ::testing::Values(off_t{0}, off_t{30000}, off_t{100000}),
                         [](const auto& info) { return "size_" + std::to_string(info.param); });

// ---------------------------------------------------------------------------
// The filter list file: whatever the folder holds under its name, no name of
// it is lost and nothing outside the log's folder is written.

// The kind of a folder entry, its permission bits, its link target or bytes.
struct Entry {
    fs::file_type type = fs::file_type::not_found;
    unsigned mode = 0;
    ino_t inode = 0;
    std::string content;
    bool operator==(const Entry&) const = default;
};

Entry entryAt(const std::string& path) {
    Entry e;
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return e;
    e.type = fs::symlink_status(path).type();
    e.mode = info.st_mode & 07777;
    e.inode = info.st_ino;
    if (S_ISLNK(info.st_mode)) e.content = fs::read_symlink(path).string();
    else if (S_ISREG(info.st_mode)) e.content = readFile(path);
    return e;
}

// Every entry of a folder tree by its path.
std::map<std::string, Entry> treeOf(const std::string& root) {
    std::map<std::string, Entry> tree;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec))
        tree[it->path().string()] = entryAt(it->path().string());
    return tree;
}

struct FilterCase {
    const char* name;
    // Puts the thing named Quarvex.dat into the log's folder; `outside` is a folder beside it.
    std::function<void(const ScratchDir& dir, const ScratchDir& outside)> make;
    // The names that are filtered after the load, and those that are not.
    std::vector<std::string> filtered;
    std::vector<std::string> notFiltered;
    // The file after the release: empty when the folder must be as it was
    // (also the entry's inode: not replaced); else its exact new content.
    std::string written;
    bool withoutOverride = false;
    // Put "/b.html" into the filter before the release.
    bool change = true;
};

const char kOwnSite[] = "http://www.own.example";

void putFile(const ScratchDir& dir, const std::string& content) { dir.write("Quarvex.dat", content); }

auto filterFile(const std::string& content) {
    return [content](const ScratchDir& dir, const ScratchDir&) { putFile(dir, content); };
}

const FilterCase kFilterCases[] = {
    {"unreadable_file",
     [](const ScratchDir& d, const ScratchDir&) {
         putFile(d, "/a.html\r\n");
         chmod(d.file("Quarvex.dat").c_str(), 0);
     },
     {}, {"/a.html"}, "", true},
    {"read_only_folder",
     [](const ScratchDir& d, const ScratchDir&) {
         putFile(d, "/a.html\r\n");
         chmod(d.path().c_str(), 0555);
     },
     {"/a.html"}, {"/b.html"}, "", true},
    {"read_only_folder_without_a_file", [](const ScratchDir& d, const ScratchDir&) { chmod(d.path().c_str(), 0555); },
     {}, {"/a.html"}, "", true},
    {"folder_with_a_file_in_it",
     [](const ScratchDir& d, const ScratchDir&) {
         fs::create_directory(d.file("Quarvex.dat"));
         d.write("Quarvex.dat/inner", "/a.html\r\n");
     },
     {}, {"/a.html"}, ""},
    {"fifo", [](const ScratchDir& d, const ScratchDir&) { ASSERT_EQ(mkfifo(d.file("Quarvex.dat").c_str(), 0644), 0); },
     {}, {"/a.html"}, ""},
    {"link_to_a_folder",
     [](const ScratchDir& d, const ScratchDir& o) {
         fs::create_directory(o.file("folder"));
         fs::create_symlink(o.file("folder"), d.file("Quarvex.dat"));
     },
     {}, {"/a.html"}, ""},
    {"link_to_a_fifo",
     [](const ScratchDir& d, const ScratchDir& o) {
         ASSERT_EQ(mkfifo(o.file("pipe").c_str(), 0644), 0);
         fs::create_symlink(o.file("pipe"), d.file("Quarvex.dat"));
     },
     {}, {"/a.html"}, ""},
    {"dangling_link",
     [](const ScratchDir& d, const ScratchDir& o) { fs::create_symlink(o.file("missing.dat"), d.file("Quarvex.dat")); },
     {}, {"/a.html"}, "http://www.own.example\r\n/b.html\r\n"},
    {"control_bytes_in_names", filterFile("a\x01z\r\n\x7f\r\nlone\rreturn\r\ntab\there\r\n\xff\xfe\r\n"),
     {"a\x01z", "\x7f", "lone\rreturn", "tab\there", "\xff\xfe"}, {},
     "a\x01z\r\n\x7f\r\nlone\rreturn\r\ntab\there\r\n\xff\xfe\r\nhttp://www.own.example\r\n/b.html\r\n"},
    // Text after an end marker is no part of the list; it is kept behind it.
    {"end_marker_inside", filterFile("/a.html\r\n\x1a/c.html\r\ntrailing"), {"/a.html"}, {"/c.html"},
     "/a.html\r\nhttp://www.own.example\r\n/b.html\r\n\x1a/c.html\r\ntrailing"},
    {"end_marker_at_the_end", filterFile("/a.html\r\n\x1a"), {"/a.html"}, {},
     "/a.html\r\nhttp://www.own.example\r\n/b.html\r\n\x1a"},
    {"zero_byte_in_a_name", filterFile("/a\0.html\r\n/a.html\r\n"s), {"/a.html"}, {},
     "/a.html\r\nhttp://www.own.example\r\n/b.html\r\n/a\0.html\r\n"s},
    // The grammar's own symbols name no item: marked they would be lost at the next recount.
    {"names_of_grammar_symbols", filterFile("<error>\r\n{Date}\r\n'-'\r\n/a.html\r\n"), {"/a.html"},
     {"<error>", "{Date}", "'-'"}, "/a.html\r\nhttp://www.own.example\r\n/b.html\r\n<error>\r\n{Date}\r\n'-'\r\n"},
    {"line_feeds_only_and_no_last_line_end", filterFile("/a.html\nhttp://www.own.example"), {"/a.html", kOwnSite},
     {}, "/a.html\r\nhttp://www.own.example\r\n/b.html\r\n"},
    // A list that the load leaves as it found it keeps its bytes and its inode.
    {"unchanged_list_with_repeats", filterFile("/a.html\n/a.html\r\n\r\nhttp://www.own.example"),
     {"/a.html", kOwnSite}, {"/b.html"}, "", false, false},
};

class HostileFilterFiles : public ::testing::TestWithParam<FilterCase> {
protected:
    void SetUp() override { alarm(120); }
    void TearDown() override { alarm(0); }
};

TEST_P(HostileFilterFiles, LoseNoNameAndWriteNothingOutsideTheLogsFolder) {
    const FilterCase& c = GetParam();
    ScratchDir dir;
    ScratchDir outside;
    const std::string log = dir.write("access.log", goodLog());
    c.make(dir, outside);
    const std::string filterPath = dir.file("Quarvex.dat");
    const std::map<std::string, Entry> before = treeOf(dir.path());
    const std::map<std::string, Entry> outsideBefore = treeOf(outside.path());
    {
        std::optional<WithoutFileOverride> restricted;
        if (c.withoutOverride) restricted.emplace();
        Engine engine;
        ASSERT_EQ(engine.load(log), "");
        for (const std::string& name : c.filtered) {
            const int32_t s = lookupText(engine.state, name.c_str());
            EXPECT_TRUE(s >= 0 && symbolAt(engine.state, s).count < 0) << "not filtered: " << name;
        }
        for (const std::string& name : c.notFiltered) {
            const int32_t s = lookupText(engine.state, name.c_str());
            EXPECT_TRUE(s < 0 || symbolAt(engine.state, s).count >= 0) << "filtered: " << name;
        }
        recount(engine.state);
        if (c.change) addToFilter(engine.state, "/b.html", 0);
        unload(engine.state);
    }
    chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(treeOf(outside.path()), outsideBefore) << "nothing outside the log's folder changes";
    std::map<std::string, Entry> after = treeOf(dir.path());
    if (c.written.empty()) {
        EXPECT_EQ(after, before);
        return;
    }
    const Entry written = after[filterPath];
    EXPECT_EQ(written.type, fs::file_type::regular);
    EXPECT_EQ(written.mode, 0444u) << "left read-only";
    EXPECT_EQ(written.content, c.written);
    // Nothing else in the folder changed, and no temporary file is left.
    after.erase(filterPath);
    std::map<std::string, Entry> rest = before;
    rest.erase(filterPath);
    EXPECT_EQ(after, rest);
}

INSTANTIATE_TEST_SUITE_P(Folders, HostileFilterFiles, ::testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// What the fuzz targets found (tests/fuzz), each input with the outcome it
// must have. Rows of findings whose fix belongs to another part of the
// program wait in a disabled table until that fix is in.

struct Finding {
    const char* name;
    const char* target;  // the fuzz target that found it
    std::string log;
    std::string filter;  // the Quarvex.dat beside the log; empty for none
    std::function<void(Engine&, const ScratchDir&)> check;
};

const std::string kFuzzFilterLog =
    "www.example.com - - [01/Mar/2026:10:00:00 +0100] \"GET /index.html HTTP/1.0\" 200 1200 "
    "\"http://www.google.com/search?q=access+log\" \"Mozilla/4.0\"\n"
    "www.example.com - - [01/Mar/2026:10:00:05 +0100] \"GET /logo.gif HTTP/1.0\" 200 800 "
    "\"http://www.site.example/index.html\" \"Mozilla/4.0\"\n"
    "10.1.2.3 - jane [01/Mar/2026:10:02:00 +0100] \"GET /private/a.pdf HTTP/1.0\" 404 0\n";

// The links of every symbol that is no group; a recount must not change them.
std::vector<int32_t> itemLinks(const EngineState& state) {
    std::vector<int32_t> links;
    for (int32_t s = 0; s < state.symbols.symbolCount; ++s) {
        const int kind = symbolAt(state, s).kind;
        links.push_back(kind == kFileType || kind == kDomType || kind == kCountry ? 0 : symbolAt(state, s).link);
    }
    return links;
}

// The number of accesses a fresh history of the item lists.
int64_t historyTotal(Engine& engine, int report, const std::string& name) {
    engine.sink.clearReport();
    engine.state.continued = 0;
    if (!showHistory(engine.state, report, name.c_str(), 0, true) || engine.sink.lines.size() < 2) return -1;
    int64_t total = 0;
    for (char c : engine.sink.lines[1].text)
        if (c >= '0' && c <= '9') total = total * 10 + (c - '0');
    return total;
}

int64_t hitsOf(const EngineState& state, const std::string& name) {
    const int32_t s = lookupText(const_cast<EngineState&>(state), name.c_str());
    return s < 0 ? -1 : magnitude(symbolAt(state, s).count);
}

const Finding kFixedFindings[] = {
    // Names of grammar symbols were marked filtered; the recount clears the
    // mark of symbol 0, so the next release dropped them from the file.
    {"names_of_grammar_symbols_in_the_filter_list", "fuzz_filter_file", kFuzzFilterLog,
     "<error>\r\n{Date}\r\n'-'\r\n00:00\r\n",
     [](Engine& engine, const ScratchDir& dir) {
         EXPECT_LT(symbolAt(engine.state, lookupText(engine.state, "00:00")).count, 0) << "an hour can be filtered";
         recount(engine.state);
         EXPECT_GE(symbolAt(engine.state, 0).count, 0);
         EXPECT_GE(symbolAt(engine.state, kDate).count, 0);
         unload(engine.state);
         EXPECT_EQ(readFile(dir.file("Quarvex.dat")),
                   "00:00\r\nhttp://www.google.com\r\n<error>\r\n{Date}\r\n'-'\r\n");
     }},
    // The request ".b" makes a file whose file type text is the file itself,
    // and "/a.b" a file whose type text is that file. The statistics pass
    // took them for file types and decremented their links: the links
    // drifted every recount until one was negative and the walk counted into
    // the entry before the table.
    {"file_named_like_a_file_type", "fuzz_log_file",
     "h.example.de - - [10/Oct/2026:13:55:36 +0100] \"GET .b HTTP/1.0\" 200 10\n"
     "h.example.de - - [10/Oct/2026:13:55:37 +0100] \"GET /a.b HTTP/1.0\" 200 10\n",
     "",
     [](Engine& engine, const ScratchDir&) {
         const std::vector<int32_t> links = itemLinks(engine.state);
         for (int i = 0; i < 400; ++i) recount(engine.state);
         EXPECT_EQ(itemLinks(engine.state), links);
         EXPECT_EQ(engine.state.statHits, 2);
         EXPECT_EQ(engine.state.statBytes, 20);
         EXPECT_EQ(historyTotal(engine, 3, ".b"), hitsOf(engine.state, ".b"));
         EXPECT_EQ(historyTotal(engine, 3, "/a.b"), hitsOf(engine.state, "/a.b"));
     }},
    // A referrer is interned folded; the exact look-up of its (lower-case)
    // name hashed bytes above 0x7F differently and missed it. Its history
    // fell back to every access, the filter operations by name did nothing,
    // and the filter list file brought it back as a second symbol.
    {"referrer_with_bytes_above_0x7f", "fuzz_log_file",
     "host.uni.de - - [10/Oct/2026:13:55:36 +0100] \"GET /a/b.html HTTP/1.1\" 200 512 "
     "\"http://www.site.example/index.html\" \"Mozilla/4.0\"\n"
     "host.uni.de - - [10/Oct/2026:13:55:40 +0100] \"GET /a/logo.gif HTTP/1.1\" 304 - "
     "\"http://www.site.exam\x92\x93" "e/a/b.html\" \"Mozilla/4.0\"\n",
     "",
     [](Engine& engine, const ScratchDir& dir) {
         const std::string referrer = "http://www.site.exam\x92\x93" "e";
         recount(engine.state);
         EXPECT_EQ(historyTotal(engine, 12, referrer), 1);
         addToFilter(engine.state, referrer.c_str(), 0);
         EXPECT_LT(symbolAt(engine.state, lookupText(engine.state, referrer.c_str())).count, 0);
         ASSERT_EQ(engine.load(dir.file("access.log")), "");
         int32_t referrers = 0;
         for (int32_t s = kFirstLogSymbol; s < engine.state.symbols.symbolCount; ++s)
             if (symbolAt(engine.state, s).name == referrer) {
                 ++referrers;
                 EXPECT_LT(symbolAt(engine.state, s).count, 0) << "filtered again after the reload";
             }
         EXPECT_EQ(referrers, 1);
     }},
    // A size beyond 2^63-1 is counted as that value; counting it by bytes
    // added it to counts that already held it, past the 64-bit range.
    {"clamped_size_counted_by_bytes", "fuzz_log_file",
     "www.example.com - - [10/Oct/2026:13:55:36 +0100] \"GET /big.iso HTTP/1.0\" 200 99999999999999999999\n"
     "www.example.com - - [10/Oct/2026:13:55:37 +0100] \"GET /big.iso HTTP/1.0\" 200 99999999999999999999\n",
     "",
     [](Engine& engine, const ScratchDir&) {
         engine.state.countBytes = 1;
         for (bool filtered : {false, true}) {
             if (filtered) addToFilter(engine.state, "/big.iso", 0);
             engine.state.filterOn = 0;
             recount(engine.state);
             const Symbol& file = symbolAt(engine.state, lookupText(engine.state, "/big.iso"));
             EXPECT_EQ(file.count < 0, filtered) << "the filter mark stays";
             EXPECT_EQ(magnitude(file.count), INT64_MAX);
             EXPECT_EQ(engine.state.statHits, INT64_MAX);
             EXPECT_EQ(engine.state.statBytes, INT64_MAX);
         }
     }},
};

const Finding kReportedFindings[] = {
    // A key whose running hash is 0 stays at bucket 0 on every probe (the
    // probe multiplies the hash); with another key there the look-up never
    // ends. The two host names hash to 0 (2 + '&' - 5 * 8, 2 + '>' - 8 * 8).
    {"hosts_whose_hash_is_zero", "fuzz_query_splitter",
     "&\xfb - - [10/Oct/2026:13:55:36 +0100] \"GET / HTTP/1.0\" 200 1\n"
     ">\xf8 - - [10/Oct/2026:13:55:37 +0100] \"GET / HTTP/1.0\" 200 1\n",
     "",
     [](Engine& engine, const ScratchDir&) {
         EXPECT_EQ(engine.state.lineCount, 2);
         EXPECT_EQ(engine.state.badRecords, 0);
         EXPECT_GE(lookupText(engine.state, "&\xfb"), kFirstLogSymbol);
         EXPECT_GE(lookupText(engine.state, ">\xf8"), kFirstLogSymbol);
     }},
    // The top-level name of "h.x.404" is the status code 404, and the domain
    // of "192.168.\xc40.1" the address "1" of an earlier line: the walk takes
    // such a symbol of another kind for the visitor's top level and counts it
    // once more for each of the visitor's records.
    {"visitor_under_a_status_code", "fuzz_log_file",
     "a.b.example - - [10/Oct/2026:13:55:36 +0100] \"GET / HTTP/1.0\" 404 1\n"
     "h.x.404 - - [10/Oct/2026:13:55:37 +0100] \"GET /b.html HTTP/1.0\" 200 1\n",
     "",
     [](Engine& engine, const ScratchDir&) {
         recount(engine.state);
         EXPECT_EQ(hitsOf(engine.state, "404"), 1);
         EXPECT_EQ(historyTotal(engine, 5, "404"), 1);
         EXPECT_EQ(hitsOf(engine.state, "x.404"), 1);
         EXPECT_EQ(historyTotal(engine, 7, "x.404"), 1);
     }},
    // The same in a plain log: the domain of www.example.com is the visitor
    // example.com, which the Visitors report then shows with two hits.
    {"visitor_whose_domain_is_a_visitor", "fuzz_log_file",
     "example.com - - [10/Oct/2026:13:55:36 +0100] \"GET /a.html HTTP/1.0\" 200 1\n"
     "www.example.com - - [10/Oct/2026:13:55:37 +0100] \"GET /b.html HTTP/1.0\" 200 1\n",
     "",
     [](Engine& engine, const ScratchDir&) {
         recount(engine.state);
         EXPECT_EQ(hitsOf(engine.state, "example.com"), 1);
         EXPECT_EQ(historyTotal(engine, 6, "example.com"), 1);
         EXPECT_EQ(hitsOf(engine.state, "www.example.com"), 1);
         engine.sink.clearReport();
         runReportCommand(engine.state, 6, "*", "*");
         const std::vector<std::string> lines = engine.lineTexts();
         EXPECT_NE(std::find(lines.begin(), lines.end(), " 2 items,             2 hits, filter is on."), lines.end());
     }},
    {"visitor_under_an_address", "fuzz_log_file",
     "1 - -\n"
     "192.168.\xc4" "0.1 - - [11/Oct/2026:01:02:09 +0000] \"GET /help.html HTTP/1.0\" 200 90\n",
     "",
     [](Engine& engine, const ScratchDir&) {
         EXPECT_EQ(engine.state.badRecords, 1);
         recount(engine.state);
         EXPECT_EQ(hitsOf(engine.state, "1"), 0) << "the line that made the address was bad";
         EXPECT_EQ(historyTotal(engine, 10, "1"), 0);
     }},
};

class FuzzFindings : public ::testing::TestWithParam<Finding> {
protected:
    void SetUp() override { alarm(120); }
    void TearDown() override { alarm(0); }
};

TEST_P(FuzzFindings, HaveTheirExpectedOutcome) {
    const Finding& c = GetParam();
    ScratchDir dir;
    if (!c.filter.empty()) dir.write("Quarvex.dat", c.filter);
    Engine engine;
    ASSERT_EQ(engine.load(dir.write("access.log", c.log)), "") << c.target;
    c.check(engine, dir);
}

auto findingName = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Fixed, FuzzFindings, ::testing::ValuesIn(kFixedFindings), findingName);
INSTANTIATE_TEST_SUITE_P(Reported, FuzzFindings, ::testing::ValuesIn(kReportedFindings), findingName);

// Readable names of the table rows in failure messages.
void PrintTo(const MistakenFile& c, std::ostream* os) { *os << c.name; }
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const Finding& c, std::ostream* os) { *os << c.name << " (" << c.target << ")"; }

}  // namespace
}  // namespace quarvex
