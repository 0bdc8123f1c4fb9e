// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

// The task script editor's Scintilla marker numbers, in one place so that the window that
// defines the markers, the keystroke table and the change bar never give a number two meanings.

// Bookmarks 0..9 are markers 0..9, shown in the gutter with their digit.
constexpr int BookmarkCount = 10;
constexpr int BookmarkMask = (1 << BookmarkCount) - 1;

constexpr int MarkChanged = 10; // changed since the last save
constexpr int MarkSaved = 11; // changed, and saved since
constexpr int MarkTrim = 12; // edited line whose trailing spaces go when the caret leaves it
constexpr int ChangeMask = (1 << MarkChanged) | (1 << MarkSaved);
