// Arbitrary texts as bounds of a period, as --from and --to and the
// program's period dialog take them: a bound that is read is written back as
// text that reads as the same time.
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "reports/period.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quarvex;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The end of the last day a text can name is the start of a day no text
    // names (10000-01-01): such a bound is used, never written back.
    static int64_t lastNamed = 0;
    if (lastNamed == 0) parsePeriodBound("9999-12-31T23:59:59", false, lastNamed);
    for (const bool end : {false, true}) {
        int64_t seconds = 0;
        if (!parsePeriodBound(text, end, seconds) || seconds > lastNamed) continue;
        const std::string written = periodBoundText(seconds);
        int64_t again = 0;
        fuzz::check(parsePeriodBound(written, false, again), "a bound written as text that does not read",
                    written);
        fuzz::check(again == seconds, "a bound that reads back as another time", written);
    }
    logDateDay(text);
    return 0;
}
