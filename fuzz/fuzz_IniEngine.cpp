// pondrel - tray launcher. SPDX-License-Identifier: MIT
// The INI engine against a plain model of the file format: the fuzz input is a file's
// bytes followed by a program of reads and writes. The engine's sections and lines after
// loading, every value read, HasChanged, the exact bytes UpdateFile writes, and a second
// load of the written file must all agree with the model.
#include "FuzzCommon.h"

#include "config/uIniEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <vector>

namespace {

// One section as raw bytes: the name without its brackets, and its non-empty lines in order, with
// or without a "=". Bytes are kept because two different invalid UTF-8 sequences can decode to the
// same text, which would hide a difference from sameModel.
struct Section {
    QByteArray name;
    std::vector<QByteArray> lines;
};
using Model = std::vector<Section>;

QByteArray describe(const Model& model)
{
    // For failure reports. A "|" or "}" inside a line is not marked here, so two different models
    // may print alike; sameModel does the comparing.
    QByteArray out;
    for (const Section& section : model) {
        out += "[" + section.name + "]{";
        for (const QByteArray& line : section.lines)
            out += line + "|";
        out += "}";
    }
    return out;
}

// UTF-8 as text; unlike QString::fromUtf8, a leading U+FEFF is kept as a character.
QString text(QByteArrayView bytes)
{
    // The "x" keeps a U+FEFF from standing first, where the decoder would drop it as a byte order
    // mark; mid(1) takes the "x" off again.
    return QString::fromUtf8(QByteArray("x") + bytes.toByteArray()).mid(1);
}

bool sameName(QByteArrayView a, QByteArrayView b)
{
    // Names are compared as decoded text, so letter case is ignored beyond ASCII too, and names
    // that differ only in invalid bytes can be equal: FF and FE both decode to U+FFFD.
    return text(a).compare(text(b), Qt::CaseInsensitive) == 0;
}

// The file format, read the simple way. keepLater: duplicate sections keep the last one
// of each group instead of the first.
Model parse(QByteArray data, bool keepLater, bool* dropped = nullptr)
{
    // The first 1A byte ends the data; it and whatever follows are ignored.
    const qsizetype eof = data.indexOf('\x1a');
    if (eof >= 0)
        data.truncate(eof);
    Model all;
    bool inSection = false;
    qsizetype i = 0;
    while (i < data.size()) {
        qsizetype j = i;
        while (j < data.size() && data[j] != '\r' && data[j] != '\n')
            ++j;
        const QByteArray line = data.mid(i, j - i);
        // Steps over the line end, with "\r\n" as one: in "a\r\nb" j is 1, i becomes 2 and then 3.
        // On a last line without a line end i passes the size, which ends the loop.
        i = j + 1;
        if (j < data.size() && data[j] == '\r' && i < data.size() && data[i] == '\n')
            ++i;
        if (line.isEmpty())
            continue;
        // Nothing is trimmed: " [a]" is an ordinary line, while "[]" opens a section with an empty
        // name.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            all.push_back({ line.mid(1, line.size() - 2), {} });
            inSection = true;
            continue;
        }
        // Lines ahead of the first header belong to no section and are lost.
        if (inSection)
            all.back().lines.push_back(line);
    }
    // Of each group of equal names one section survives, at its own place in the list.
    Model kept;
    // Sections [a], [b], [A] become [a], [b], or with keepLater [b], [A]. The lines of a discarded
    // section are not merged into the survivor.
    for (size_t k = 0; k < all.size(); ++k) {
        bool earlier = false;
        bool later = false;
        for (size_t m = 0; m < all.size(); ++m) {
            if (m != k && sameName(all[m].name, all[k].name))
                (m < k ? earlier : later) = true;
        }
        // Set as soon as a group has a second member, whichever one survives. It is never cleared
        // here, so the caller must start it at false.
        if (earlier && dropped)
            *dropped = true;
        if (keepLater ? !later : !earlier)
            kept.push_back(all[k]);
    }
    return kept;
}

QByteArray serialize(const Model& model)
{
    QByteArray out;
    for (const Section& section : model) {
        // A section without lines leaves no trace in the file. One named a with the line k=1
        // becomes "[a]\r\nk=1\r\n\r\n"; the blank line follows the last section as well.
        if (section.lines.empty())
            continue;
        out += "[" + section.name + "]\r\n";
        for (const QByteArray& line : section.lines)
            out += line + "\r\n";
        out += "\r\n";
    }
    return out;
}

Model withLines(const Model& model)
{
    // Leaves out the same sections as serialize, to give what a reload of the written file should
    // hold.
    Model out;
    for (const Section& section : model)
        if (!section.lines.empty())
            out.push_back(section);
    return out;
}

Model snapshot(TIniEngine& ini)
{
    // Copies the bytes out, so the result stays as it was when the engine changes afterwards.
    Model model;
    TSectionList& sections = ini.SectionList();
    for (int i = 0; i < sections.count(); ++i) {
        Section section { sections.nameBytes(i).toByteArray(), {} };
        const TLineList& lines = sections.lines(i);
        for (int k = 0; k < lines.count(); ++k)
            section.lines.push_back(lines.bytes(k).toByteArray());
        model.push_back(section);
    }
    return model;
}

bool sameModel(const Model& a, const Model& b)
{
    // Order and exact bytes count here, letter case included, unlike in sameName.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].lines != b[i].lines)
            return false;
    return true;
}

int findSection(const Model& model, const QString& name)
{
    const QByteArray wanted = name.toUtf8();
    for (size_t i = 0; i < model.size(); ++i)
        if (sameName(model[i].name, wanted))
            return int(i);
    return -1;
}

int findKey(const Section& section, const QString& key)
{
    // The key is what stands before the first "=", untrimmed. Lines without "=" never match, and
    // the first match wins: with "a=1" and "A=2", looking up "A" gives index 0.
    const QByteArray wanted = key.toUtf8();
    for (size_t i = 0; i < section.lines.size(); ++i) {
        const QByteArray& line = section.lines[i];
        const qsizetype eq = line.indexOf('=');
        if (eq >= 0 && sameName(line.left(eq), wanted))
            return int(i);
    }
    return -1;
}

// A line the format can hold: it reads back as the same one line of its section.
bool storable(const QByteArray& line)
{
    return !line.contains('\r') && !line.contains('\n') && !line.contains('\x1a')
        && !(line.size() >= 2 && line.front() == '[' && line.back() == ']');
}

QString flipCase(const QString& text, FuzzedDataProvider& in)
{
    // The result need not equal the original even with case ignored (a dotless i becomes "I"), so
    // callers look the name up afresh instead of assuming a match.
    QString out = text;
    for (QChar& c : out)
        if (in.ConsumeBool())
            c = c.isUpper() ? c.toLower() : c.toUpper();
    return out;
}

// A section name: one of the model's, maybe in other letter case, or a new one.
QString pickSection(const Model& model, FuzzedDataProvider& in)
{
    // Reusing a stored name lets the operations hit existing sections; random names alone would
    // seldom do so.
    if (!model.empty() && in.ConsumeBool()) {
        const auto& section = model[in.ConsumeIntegralInRange<size_t>(0, model.size() - 1)];
        return flipCase(text(section.name), in);
    }
    return QString::fromStdString(in.ConsumeRandomLengthString(12));
}

QString pickKey(const Model& model, int section, FuzzedDataProvider& in)
{
    // The section is an index from findSection, -1 if there is none. A line without "=" is offered
    // whole as a key, though findKey will not match that line.
    if (section >= 0 && !model[size_t(section)].lines.empty() && in.ConsumeBool()) {
        const auto& lines = model[size_t(section)].lines;
        const QByteArray& line = lines[in.ConsumeIntegralInRange<size_t>(0, lines.size() - 1)];
        const qsizetype eq = line.indexOf('=');
        return flipCase(text(eq >= 0 ? line.left(eq) : line), in);
    }
    return QString::fromStdString(in.ConsumeRandomLengthString(12));
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // Makes a file that cannot be read differ from an empty one in the final comparison.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

const QString& folder()
{
    // One folder per process, made at the first call and removed at exit. Every input overwrites
    // the same file in it, and fuzzers running side by side do not share it.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/pondrel-fuzz-ini-XXXXXX"));
    static const QString path = dir.path();
    return path;
}

qint32 pickBufferSize(FuzzedDataProvider& in)
{
    // Large, tiny, zero and negative sizes: the bytes expected after UpdateFile are the same for
    // all of them.
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return 524287;
    case 1:
        return in.ConsumeIntegralInRange(1, 64);
    case 2:
        return 0;
    default:
        return -in.ConsumeIntegralInRange(1, 5);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // The string ends at a backslash followed by something other than a backslash; what remains
    // drives the operations. Without such a mark the file takes the whole input and no step runs.
    const std::string fileText = in.ConsumeRandomLengthString(size);
    const QByteArray original(fileText.data(), qsizetype(fileText.size()));
    const QString path = folder() + QStringLiteral("/pondrel.cfg");
    {
        // The block closes the file, and so flushes it, before an engine reads it. A failed write
        // aborts, as every later comparison would be meaningless.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(original) != original.size())
            std::abort();
    }

    // A load by a duplicate-section handler that keeps the later section.
    {
        TIniEngine other { QString() };
        // Set before LoadFile, as duplicates are met during the load. Returning false must leave
        // the later section: of [a] with x=1 and [A] with y=2, only [A] remains.
        other.OnDuplicateSection = [](const QString&, TLineList&, TLineList&) { return false; };
        other.LoadFile(path);
        bool dropped = false;
        const Model expected = parse(original, true, &dropped);
        FUZZ_CHECK(
            sameModel(snapshot(other), expected), "got", describe(snapshot(other)), "expected", describe(expected));
        // Here a dropped duplicate counts as a change; the load without a handler below must
        // report none, even if it dropped one.
        FUZZ_CHECK(other.HasChanged() == dropped, "file", original);
    }

    Model model = parse(original, false);
    TIniEngine ini(path);
    FUZZ_CHECK(
        sameModel(snapshot(ini), model), "file", original, "got", describe(snapshot(ini)), "expected", describe(model));
    FUZZ_CHECK(!ini.HasChanged(), "file", original);
    ini.BufferSize = pickBufferSize(in);

    // Follows HasChanged: once true it stays true until UpdateFile, even if a later step undoes
    // the edit.
    bool changed = false;
    const int steps = in.ConsumeIntegralInRange(0, 16);
    // Stops when the input runs out, since further draws would only return their lower bounds.
    for (int step = 0; step < steps && in.remaining_bytes() > 0; ++step) {
        const int op = in.ConsumeIntegralInRange(0, 4);
        const QString section = pickSection(model, in);
        // The index is -1 for an unknown section and holds only until the model is changed.
        const int at = findSection(model, section);
        const QString key = pickKey(model, at, in);
        switch (op) {
        case 0: { // read
            const QString fallback = QStringLiteral("\u0001default");
            const int line = at >= 0 ? findKey(model[size_t(at)], key) : -1;
            QString expected = fallback;
            if (line >= 0) {
                const QByteArray& stored = model[size_t(at)].lines[size_t(line)];
                // Everything after the first "=", untrimmed: "a=b=c" reads as "b=c".
                expected = text(stored.mid(stored.indexOf('=') + 1));
            }
            const QString got = ini.ReadString(section, key, fallback);
            FUZZ_CHECK(got == expected, "section", section, "key", key, "got", got, "expected", expected);
            break;
        }
        case 1: { // write
            const QString value = QString::fromStdString(in.ConsumeRandomLengthString(16));
            if (!IsIniStorable(section) || !IsIniStorable(key) || !IsIniStorable(value)) {
                // Line breaks are refused, and nothing changes.
                bool refused = false;
                try {
                    ini.WriteString(section, key, value);
                } catch (const EIniValueError&) {
                    refused = true;
                }
                FUZZ_CHECK(refused, "section", section, "key", key, "value", value);
                break;
            }
            if (key.isEmpty()) {
                if (section.isEmpty() && value.isEmpty())
                    break; // that is UpdateFile, done below
                // An empty key removes the whole section, whatever the value; for an unknown
                // section nothing changes.
                ini.WriteString(section, key, value);
                if (at >= 0) {
                    model.erase(model.begin() + at);
                    changed = true;
                }
                break;
            }
            const QByteArray line = key.toUtf8() + '=' + value.toUtf8();
            if (!storable(line) || !storable("[" + section.toUtf8() + "]"))
                break; // not something the file format can hold
            ini.WriteString(section, key, value);
            int target = at;
            if (target < 0) {
                model.push_back({ section.toUtf8(), {} });
                target = int(model.size()) - 1;
            }
            auto& lines = model[size_t(target)].lines;
            const int found = findKey(model[size_t(target)], key);
            if (found < 0) {
                lines.push_back(line);
                changed = true;
            } else if (lines[size_t(found)] != line) {
                lines[size_t(found)] = line;
                changed = true;
            }
            break;
        }
        case 2: { // remove a key
            ini.RemoveKey(section, key);
            int target = at;
            // RemoveKey adds an unknown section, empty, at the end. That is not a change, because
            // a section without lines is never written.
            if (target < 0) {
                model.push_back({ section.toUtf8(), {} });
                target = int(model.size()) - 1;
            }
            // Only the first match goes: removing "k" from "k=1", "K=2" leaves "K=2". The section
            // stays even when its last line is gone.
            const int found = findKey(model[size_t(target)], key);
            if (found >= 0) {
                model[size_t(target)].lines.erase(model[size_t(target)].lines.begin() + found);
                changed = true;
            }
            break;
        }
        case 3: { // remove a section
            ini.RemoveSection(section);
            // Unlike RemoveKey, this does not create an unknown section.
            if (at >= 0) {
                model.erase(model.begin() + at);
                changed = true;
            }
            break;
        }
        default: { // list a section's lines
            // An unknown section lists as empty and must not be created by asking; the model check
            // after the switch would show it.
            QStringList got;
            ini.ListSectionLines(section, got);
            QStringList expected;
            if (at >= 0)
                for (const QByteArray& line : model[size_t(at)].lines)
                    expected.append(text(line));
            FUZZ_CHECK(got == expected, "section", section, "got", got, "expected", expected);
            break;
        }
        }
        // Each break above leaves only the switch, so refused and skipped operations are checked
        // here too, and a difference shows at the step that caused it.
        FUZZ_CHECK(ini.HasChanged() == changed, "file", original, "section", section, "key", key);
        FUZZ_CHECK(sameModel(snapshot(ini), model), "file", original, "got", describe(snapshot(ini)), "expected",
            describe(model));
    }

    ini.UpdateFile();
    FUZZ_CHECK(!ini.HasChanged(), "file", original);
    const QByteArray written = readAll(path);
    // Without a change the file must stay byte for byte as it was, including bare "\n" line ends,
    // duplicate sections and anything after a 1A byte. After a change it is the model in its
    // uniform form.
    const QByteArray expected = changed ? serialize(model) : original;
    FUZZ_CHECK(written == expected, "file", original, "written", written, "expected", expected);

    // The round trip: what was written reads back as the same sections and lines.
    // (Without a change the file is the old one; sections that only a lookup created were
    // never written.)
    TIniEngine again(path);
    // A bare "[a]" in the file therefore reads back if nothing changed, but is gone once a change
    // caused a rewrite.
    const Model back = changed ? withLines(model) : parse(original, false);
    FUZZ_CHECK(sameModel(snapshot(again), back), "file", original, "written", written, "read back",
        describe(snapshot(again)), "expected", describe(back));
    FUZZ_CHECK(!again.HasChanged(), "written", written);
    return 0;
}
