// A report as one JSON document (the schema is in the README).
#pragma once

#include <string>
#include <string_view>

#include "output/report_document.h"

namespace quarvex {

void writeJson(const ReportDocument& document, std::string& out);
// Appends `text` as a JSON string. Log fields are bytes: valid UTF-8 passes
// through, any other byte is taken as the Latin-1 character of its value.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace quarvex
