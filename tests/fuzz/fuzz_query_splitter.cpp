// Arbitrary texts through the search-query splitter: as the record action
// hands them over, as raw bytes, and token by token.
#include <cstring>
#include <memory>
#include <string>

#include "engine/load/engine.h"
#include "engine/actions/query_splitter.h"
#include "fuzz_support.h"
#include "reports/recount.h"
#include "reports/report_commands.h"

namespace quarvex::fuzz {
namespace {

struct Words {
    const unsigned char* begin;
    const unsigned char* end;
    const unsigned char* last;  // end of the previous word
    size_t count = 0;
};

void onWord(void* context, const unsigned char* start, const unsigned char* stop) {
    auto& words = *static_cast<Words*>(context);
    check(start >= words.last && start < stop && stop <= words.end, "a word outside its query or out of order");
    const unsigned char first = *start;
    check((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'), "a word that starts with no letter");
    for (const unsigned char* p = start; p < stop; ++p) {
        const unsigned char b = *p;
        const bool wordByte = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_';
        check(wordByte, "a word holds a byte other than a letter, digit or underscore");
    }
    words.last = stop;
    words.count += 1;
}

void split(const unsigned char* begin, const unsigned char* end) {
    Words words{begin, end, begin};
    splitQuery(begin, end, onWord, &words);
    check(words.count <= static_cast<size_t>(end - begin), "more words than bytes");
}

// The query as the referrer of a log line, loaded, with the search reports.
void loadAsReferrer(const uint8_t* data, size_t size) {
    const std::string logPath = scratchDir() + "/query.log";
    removeFile(scratchDir() + "/Quarvex.dat");
    std::string log = "www.example.com - - [01/Mar/2026:10:00:00 +0100] \"GET /index.html HTTP/1.0\" 200 1200 "
                      "\"http://www.search.example/find?";
    log.append(reinterpret_cast<const char*>(data), size);
    log += "\" \"Mozilla/4.0\"\n";
    writeBytes(logPath, log);
    auto engine = std::make_unique<Engine>();
    check(engine->load(logPath).empty(), "the log of one line failed to load", engine->state.message);
    recount(engine->state);
    for (int n : {12, 14, 15}) {
        engine->sink.clearReport();
        runReportCommand(engine->state, n, "*", "*");
    }
}

}  // namespace
}  // namespace quarvex::fuzz

using namespace quarvex;
using namespace quarvex::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    prepareQuerySplitter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Copies on the heap, so that a read past the end is caught.
    std::unique_ptr<unsigned char[]> raw(new unsigned char[size + 1]);
    std::memcpy(raw.get(), data, size);
    split(raw.get(), raw.get() + size);

    // As the search action hands a query over: "?" and the last byte become "&".
    std::unique_ptr<unsigned char[]> framed(new unsigned char[size + 2]);
    framed[0] = '&';
    std::memcpy(framed.get() + 1, data, size);
    framed[size + 1] = '&';
    split(framed.get(), framed.get() + size + 2);

    // Token by token: every token moves on and stays inside the text.
    const unsigned char* p = raw.get();
    const unsigned char* end = raw.get() + size;
    while (p < end) {
        const unsigned char* stop = nullptr;
        const QueryToken token = nextQueryToken(p, end, &stop);
        check(stop > p && stop <= end, "a token that does not move on or leaves the text");
        check(token == kQueryInvalid || token == kQueryWord || token == kQueryOther || token == kQueryEscape ||
                  token == kQueryForeign || token == kQuerySearchParam || token == kQueryPath ||
                  token == kQueryPunctuation || token == kQueryEnd,
              "a token number outside the splitter's tokens", std::to_string(token));
        p = stop;
    }
    const unsigned char* stop = nullptr;
    check(nextQueryToken(end, end, &stop) == kQueryEnd && stop == end, "the end of the text is no end token");

    if ((hashOf(data, size) & 3) == 0) loadAsReferrer(data, size);
    return 0;
}
