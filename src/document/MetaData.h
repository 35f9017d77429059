#pragma once
// Document metadata: a tree of named sections addressed by slash-separated
// paths ("/STD", "/ZELVO", "/TMP"), each holding named values. Names and keys
// compare without regard to ASCII letter case.
//
// Sections are shared copy-on-write with the document states: a writer asks
// for a section through GetSectionForChange (or CreateSection), which detaches
// every section on the way down. "Not found" answers are one process-wide null
// pointer that callers only test.

#include "document/Scriptable.h"

#include <QByteArray>
#include <QVariant>

#include <utility>
#include <vector>

namespace Zelvo {
namespace Document {

class MetaDataSection : public Scriptable {
    Q_OBJECT

public:
    using ptr_t = ScriptablePtr<MetaDataSection>;

    // Normalised paths longer than this are refused as invalid.
    static constexpr int kMaxPathLength = 4095;

    MetaDataSection();
    // path: the full path ("/STD/X"); the name is the part after its last '/'.
    explicit MetaDataSection(const char* path);
    MetaDataSection(const MetaDataSection& other);

    MetaDataSection* Clone() const override;

    const QByteArray& path() const { return m_path; }
    const QByteArray& name() const { return m_name; }
    const std::vector<ptr_t>& subsections() const { return m_subsections; }
    const std::vector<std::pair<QByteArray, QVariant>>& values() const { return m_values; }

    const ptr_t& FindSection(const char* path) const;
    // Creates the missing sections; every section on the way is detached.
    ptr_t& CreateSection(const char* path);
    bool RemoveSection(const char* path);

    bool HasValue(const char* key) const;
    QVariant GetValue(const char* key) const;
    // True when an entry was replaced, false when one was appended.
    bool SetValue(const char* key, const QVariant& value);
    bool RemoveValue(const char* key);

    // The process-wide null answer of the lookups.
    static ptr_t& nullSection();

private:
    int indexOf(const QByteArray& name) const;

    QByteArray m_path;
    QByteArray m_name;
    std::vector<std::pair<QByteArray, QVariant>> m_values;
    std::vector<ptr_t> m_subsections;
};

class MetaData : public Scriptable {
    Q_OBJECT

public:
    using ptr_t = ScriptablePtr<MetaData>;

    MetaData();
    MetaData(const MetaData& other);

    MetaData* Clone() const override;

    const MetaDataSection::ptr_t& root() const { return m_root; }

    // An empty path (or one of only blanks and '/') answers the root.
    const MetaDataSection::ptr_t& GetSection(const char* path) const;
    MetaDataSection::ptr_t& GetSectionForChange(const char* path);
    bool RemoveSection(const char* path);

private:
    MetaDataSection::ptr_t m_root;
};

} // namespace Document
} // namespace Zelvo
