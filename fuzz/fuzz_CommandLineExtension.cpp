// pondrel - tray launcher. SPDX-License-Identifier: MIT
// The command-line extension rule against a literal reading: the last "\", "/", ":" or
// "." decides; a "." that is not first and not right after "\" or "/" starts the
// extension; only A-Z are lowered.
#include "FuzzCommon.h"

#include "tasks/uFileTypes.h"

#include <string>

namespace {
std::u16string referenceExtension(const std::u16string& argument)
{
    const size_t at = argument.find_last_of(u"\\/:.");
    if (at == std::u16string::npos || argument[at] != u'.')
        return {};
    if (at == 0 || argument[at - 1] == u'\\' || argument[at - 1] == u'/')
        return {};
    std::u16string extension = argument.substr(at);
    for (char16_t& c : extension)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return extension;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString argument = fuzzText(data, size);
    const std::u16string units(reinterpret_cast<const char16_t*>(argument.utf16()), size_t(argument.size()));
    const QString got = CommandLineExtension(argument);
    const std::u16string expected = referenceExtension(units);
    const QString wanted = QString::fromUtf16(expected.data(), qsizetype(expected.size()));
    FUZZ_CHECK(got == wanted, "argument", argument, "got", got, "expected", wanted);
    // Whatever it is, the result is the argument's own tail, lowered.
    QString tail = argument.right(got.size());
    for (QChar& c : tail)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    FUZZ_CHECK(got == tail, "argument", argument, "got", got);
    return 0;
}
