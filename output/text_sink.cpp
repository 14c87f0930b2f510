/*
 * Holds the in-memory sink's line replacement and progress record.
 */
#include "output/text_sink.h"

namespace quarvex {

void TextSink::replaceLine(int index, const char* text) {
    // An index outside the list is ignored.
    if (index >= 0 && static_cast<size_t>(index) < lines.size()) lines[index] = {text, 0};
}

void TextSink::setProgress(int position) {
    progress.push_back(position);
    if (onProgress) onProgress(position);
}

}  // namespace quarvex
