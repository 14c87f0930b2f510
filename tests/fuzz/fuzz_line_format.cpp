// Arbitrary line-format strings and lines: the first line of the input is an
// Apache or nginx format string, a JSON mapping (or a preset's name), the
// rest the log's lines, each matched or read and written in the combined
// shape; the rest is also judged by the detection of the presets.
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/limits.h"
#include "engine/reading/json_line.h"
#include "engine/reading/log_format.h"
#include "fuzz_support.h"

namespace quarvex::fuzz {
namespace {

// True when the line is of the format; the fields of a line format lie in the line.
bool readLine(const LogFormat& format, JsonLineReader& json, const unsigned char* line, size_t length, FieldSpans& spans) {
    if (format.json) return json.read(*format.json, line, static_cast<int64_t>(length), spans);
    if (!matchLine(format, line, line + length, spans)) return false;
    for (int k = 0; k < kFieldKinds; ++k) {
        check(!spans.start[k] || (spans.start[k] >= line && spans.start[k] <= spans.end[k] && spans.end[k] <= line + length),
              "a field outside its line");
    }
    return true;
}

void convertLines(const LogFormat& format, std::string_view lines) {
    std::vector<unsigned char> out;
    JsonLineReader json;
    check(json.ready(), "no memory for the JSON reader");
    while (!lines.empty()) {
        const size_t end = std::min(lines.find('\n'), lines.size());
        const auto* line = reinterpret_cast<const unsigned char*>(lines.data());
        FieldSpans spans;
        if (readLine(format, json, line, end, spans)) {
            out.assign(end + kConvertSlack, 0);
            const unsigned char* written = writeCombined(format, spans, out.data());
            check(written >= out.data() && written <= out.data() + out.size(), "the combined line overruns its room");
        }
        lines.remove_prefix(std::min(end + 1, lines.size()));
    }
}

}  // namespace
}  // namespace quarvex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quarvex;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t cut = std::min(input.find('\n'), input.size());
    const std::string text(input.substr(0, cut));
    const std::string_view lines = input.substr(std::min(cut + 1, input.size()));
    LogFormat format;
    std::string why;
    if (makeLogFormat(text, format, why)) fuzz::convertLines(format, lines);
    else fuzz::check(!why.empty(), "a refused format without a reason");
    const auto* bytes = reinterpret_cast<const unsigned char*>(lines.data());
    const std::vector<int> matches = presetMatches(bytes, static_cast<int64_t>(lines.size()), true);
    fuzz::check(matches.size() == presetFormats().size(), "a count for each preset");
    for (int n : matches) fuzz::check(n >= 0 && n <= kDetectionLines, "more lines matched than judged");
    detectedFormat(matches);
    return 0;
}
