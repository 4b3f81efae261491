/*
 * Runs the plug-in's own reader over the descriptor with a watcher attached and keeps what the
 * watcher gathered, not the font that was read. Shown prepares pieces of the file for the
 * messages.
 */
#include "tools/common/findings/descriptor_lines.h"

#include "descriptor/descriptor_reader.h"
#include "tools/common/findings/descriptor_lines/line_watcher.h"
#include "tools/common/findings/descriptor_lines/rules.h"

int32_t LineEntry::Number(const std::string& field) const {
    int32_t value = 0;
    for (const auto& stored : numbers) {
        // No early exit: a later store of the same field overrides an earlier one.
        if (stored.first == field) value = stored.second;
    }
    return value;
}

DescriptorLines ScanDescriptorLines(const std::string& bytes, FontForm form, Findings& findings) {
    // What the text form's lines say would be noise of another form; its tables, with the
    // lines of their elements, are still the reader's.
    Findings unsaid;
    LineWatcher watcher(form == FontForm::kText ? findings : unsaid);
    DescriptorBytes source(bytes);
    const DescriptorSource reading = source.Source();
    // The font is freed at once because the run serves only to call the watcher, whose tables are
    // collected after the reader has finished.
    free_font_descriptor(read_font_descriptor_observed(&reading, &watcher));
    return watcher.Finish();
}

std::string Shown(const std::string& text) {
    constexpr size_t kLongest = 60;
    std::string shown;
    size_t i = 0;
    // The limit is tested before a whole character is added, so the text can reach 63 bytes but is
    // never cut inside a character.
    while (i < text.size() && shown.size() < kLongest) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80         ? 1
                        : (c >> 5) == 6  ? 2
                        : (c >> 4) == 14 ? 3
                        : (c >> 3) == 30 ? 4
                                         : 0;
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        }
        if (!valid || c < 0x20 || c == 0x7F) {
            shown += '?';
            // Only one byte is skipped, so a broken sequence does not swallow what follows: byte
            // 0xC3 before "A" shows as "?A".
            ++i;
        } else {
            shown.append(text, i, length);
            i += length;
        }
    }
    if (i < text.size()) shown += "...";
    return shown;
}
