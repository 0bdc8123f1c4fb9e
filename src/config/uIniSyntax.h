// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

// The bytes of the file's syntax that the reader, the writer and the value checks share.
namespace ini {

// Written lines end with CR LF; the reader also takes a lone CR or LF.
constexpr char LineEnd[] = "\r\n";
constexpr qsizetype LineEndSize = sizeof LineEnd - 1;

// A section's header line is its name in "[" and "]".
constexpr qsizetype HeaderBracketsSize = 2;

// The end-of-text mark: the reader ignores everything from it on.
constexpr char EndOfText = 26;

} // namespace ini
