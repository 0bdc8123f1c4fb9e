// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// INI engine: keeps one INI file in memory as an ordered list of sections, each an
// ordered list of lines, answers reads from that copy and writes the copy back as a
// whole when it has changed. (Interface fixed here; internals belong to uIniEngine.cpp.)

class TLineList; // one section's lines
class TSectionList; // the sections, in file order

// A colour as the toolkit stores it: 0x00BBGGRR.
using TColor = quint32;

class TIniEngine {
public:
    // Decides which of two sections with equal names survives a load: true keeps the
    // earlier, false the later. It receives both line lists and may change them.
    using DuplicateSectionHandler =
        std::function<bool(const QString& sectionName, TLineList& earlier, TLineList& later)>;

    explicit TIniEngine(const QString& filePath);
    virtual ~TIniEngine();

    TIniEngine(const TIniEngine&) = delete;
    TIniEngine& operator=(const TIniEngine&) = delete;

    virtual QString ReadString(const QString& section, const QString& key, const QString& defaultValue);
    virtual void WriteString(const QString& section, const QString& key, const QString& value);
    virtual qint32 ReadInt(const QString& section, const QString& key, qint32 defaultValue);
    virtual void WriteInt(const QString& section, const QString& key, qint32 value);
    virtual bool ReadFlag(const QString& section, const QString& key, bool defaultValue);
    virtual void WriteFlag(const QString& section, const QString& key, bool value);
    virtual void ListKeyNames(const QString& section, QStringList& target);
    virtual void ListSectionNames(QStringList& target);
    virtual void ListSectionLines(const QString& section, QStringList& target);
    virtual void RemoveSection(const QString& section);
    virtual void RemoveKey(const QString& section, const QString& key);
    virtual void ListAllLines(QStringList& target);
    // Writes the file back when the copy has changed. Throws EFileError.
    virtual void UpdateFile();
    // Appends the sections of another file to the current content. Throws EFileError.
    virtual void LoadFile(const QString& path);
    virtual TColor ReadColor(const QString& section, const QString& key, TColor defaultValue);
    virtual void WriteColor(const QString& section, const QString& key, TColor value);

    void SetFilePath(const QString& path);

    QString FilePath() const;
    bool HasChanged() const;

    // Reading options; they take effect in loads that start after they are set.
    bool DropCommentLines = false;
    bool KeyLinesOnly = false;
    bool TrimAroundEquals = false;
    bool UnquoteValues = false;
    bool TrimLineEnds = false;
    // I/O buffer size for reading and writing; 0 or less uses the platform's default.
    qint32 BufferSize = 524287;
    DuplicateSectionHandler OnDuplicateSection;

private:
    struct Private;
    Private* d;
};
