// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <Qsci/qsciscintillabase.h>

#include <cstddef>
#include <cstdint>

// Scintilla's message parameters are pointer-sized, but QScintilla's general overload takes
// a `long`, which is 32 bits on 64-bit Windows: a pointer squeezed through it loses its
// upper half there. Every message that hands text to the editor or reads its buffer goes
// through these, which use QScintilla's pointer-sized calls.
namespace scintilla {

// A message whose lParam is a NUL-terminated or counted string.
inline long sendText(const QsciScintillaBase& editor, unsigned int msg, std::size_t wParam, const char* text)
{
    return editor.SendScintilla(msg, static_cast<std::uintptr_t>(wParam), text);
}

inline long sendText(const QsciScintillaBase& editor, unsigned int msg, const char* text)
{
    return sendText(editor, msg, 0, text);
}

// The document's bytes, contiguous; valid until the next change to the text.
inline const char* characterPointer(const QsciScintillaBase& editor)
{
    return static_cast<const char*>(editor.SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
}

} // namespace scintilla
