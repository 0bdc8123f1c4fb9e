// pondrel - tray launcher. SPDX-License-Identifier: MIT
#include "config/uIniEngine.h"
#include "config/uIniNames.h"

#include <algorithm>

using namespace ini;

// Leaves one section for each name and returns whether any was dropped. Sorting by hash brings
// possible duplicates together, so names are compared only within a group of equal hashes.
// Sections are only marked at first and removed in one pass at the end, which keeps the positions
// in order valid throughout.
bool TIniEngine::MergeDuplicateSections()
{
    TSectionList& sections = SectionList();
    auto& entries = sections.m_entries;
    const size_t n = entries.size();
    if (n < 2)
        return false;

    // Equal names hash alike; within one hash the sections are taken in list order, so
    // the survivor always stands earlier than the section it is compared with.
    std::vector<std::pair<quint64, quint32>> order;
    order.reserve(n);
    for (size_t i = 0; i < n; ++i)
        order.emplace_back(foldedHash(entries[i].name, entries[i].asciiName), quint32(i));
    std::sort(order.begin(), order.end());

    std::vector<bool> dropped(n, false);
    bool anyDropped = false;
    // A group can hold different names with the same hash, so it may have several survivors, one
    // for each distinct name.
    std::vector<quint32> survivors;
    for (size_t first = 0; first < n;) {
        size_t last = first + 1;
        while (last < n && order[last].first == order[first].first)
            ++last;
        if (last - first > 1) {
            survivors.clear();
            for (size_t k = first; k < last; ++k) {
                const quint32 current = order[k].second;
                const auto& entry = entries[current];
                auto survivor = std::find_if(survivors.begin(), survivors.end(), [&](quint32 s) {
                    return sameStoredName(entries[s].name, entries[s].asciiName, entry.name, entry.asciiName);
                });
                if (survivor == survivors.end()) {
                    survivors.push_back(current);
                    continue;
                }
                // Without a handler the earlier section stays and the later one's lines go with
                // it. A handler is given both line lists before either is dropped.
                bool keepEarlier = true;
                if (OnDuplicateSection)
                    keepEarlier
                        = OnDuplicateSection(utf8Text(entry.name), entries[*survivor].lines, entries[current].lines);
                if (keepEarlier) {
                    dropped[current] = true;
                } else {
                    // The later section takes over as the one that further duplicates meet. With
                    // equal names at 0, 3 and 7, rejecting 0 means that 7 is compared with 3.
                    dropped[*survivor] = true;
                    *survivor = current;
                }
                anyDropped = true;
            }
        }
        first = last;
    }
    if (!anyDropped)
        return false;

    // Moves the kept sections forward in their order. With four sections and number 1 dropped, 2
    // goes to 1 and 3 to 2, kept ends at 3 and the tail is erased. The test below spares a section
    // from being moved onto itself.
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        if (dropped[i])
            continue;
        if (kept != i)
            entries[kept] = std::move(entries[i]);
        ++kept;
    }
    entries.erase(entries.begin() + qsizetype(kept), entries.end());
    sections.LastFoundIndex = 0;
    // The entries were changed without TSectionList's own methods, so its count of non-ASCII
    // names, its last position and its index are brought in line here.
    sections.m_nonAsciiNames
        = int(std::count_if(entries.begin(), entries.end(), [](const TSectionList::Entry& e) { return !e.asciiName; }));
    sections.invalidateIndex();
    return true;
}
