// pondrel - tray launcher. SPDX-License-Identifier: MIT
// The task-script line kinds against a literal reading of the rule: trim characters of
// code 32 or below at both ends; empty, "//" anywhere or "@" first means skipped.
#include "FuzzCommon.h"

#include "platform/uTextFile.h"
#include "tasks/uTaskScript.h"

#include <string>

namespace {
bool referencePathLine(const std::u16string& line)
{
    size_t first = 0;
    size_t last = line.size();
    while (first < last && line[first] <= 32)
        ++first;
    while (last > first && line[last - 1] <= 32)
        --last;
    const std::u16string trimmed = line.substr(first, last - first);
    if (trimmed.find(u"//") != std::u16string::npos)
        return false;
    if (trimmed.empty())
        return false;
    if (trimmed[0] == u'@')
        return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzzText(data, size);
    QStringList lines = textfile::splitLines(text);
    lines.prepend(text); // the whole text as one line, line ends and all
    for (const QString& line : lines) {
        const std::u16string units(reinterpret_cast<const char16_t*>(line.utf16()), size_t(line.size()));
        const bool got = IsScriptPathLine(line);
        const bool expected = referencePathLine(units);
        FUZZ_CHECK(got == expected, "line", line);
    }
    return 0;
}
