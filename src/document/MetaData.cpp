/*
 * Resolves slash-separated paths in the section tree and reads or changes the values held there. A
 * path is first trimmed, then PathWalker hands out its components one at a time and indexOf picks
 * the matching child at each level. Lookups leave the tree as it is, while the creating and
 * removing walks detach each slot before stepping into it, so other holders of a shared tree keep
 * their state. MetaData owns the root, answers empty paths itself and detaches the root before a
 * change, which the section methods cannot do for their own object.
 */
#include "document/MetaData.h"

#include "document/DocLogging.h"

#include <cctype>
#include <cstring>

namespace Zelvo {
namespace Document {

namespace {

// The cast matters: std::isspace is undefined for negative values, which a plain char above 127
// can be.
bool isTrimmed(char c) { return c == '/' || std::isspace(static_cast<unsigned char>(c)) != 0; }

// The path without leading and trailing blanks and slashes.
QByteArray normalised(const char* path) {
    if (!path)
        return QByteArray();
    const std::size_t n = std::strlen(path);
    std::size_t b = 0, e = n;
    // Only the ends are trimmed: " /STD/X/ " becomes "STD/X", while "A//B" keeps its empty middle
    // component for the walkers to refuse. A path of nothing but blanks and slashes ends with b ==
    // e and gives an empty array.
    while (b < e && isTrimmed(path[b]))
        ++b;
    while (e > b && isTrimmed(path[e - 1]))
        --e;
    return QByteArray(path + b, static_cast<int>(e - b));
}

bool sameName(const QByteArray& a, const QByteArray& b) { return qstricmp(a.constData(), b.constData()) == 0; }

// Walks the components of a normalised path. next() gives false at the end.
class PathWalker {
public:
    explicit PathWalker(const QByteArray& path) : m_path(path) {}

    bool next() {
        // The end is one past the size, because the last component also steps over a slash that is
        // not there. For "A/B" (size 3) m_pos goes 0, 2, 4; at 4 isLast() is true and the
        // following next() returns false.
        if (m_pos > m_path.size())
            return false;
        m_start = m_pos;
        int slash = m_path.indexOf('/', m_pos);
        if (slash < 0)
            slash = m_path.size();
        m_component = m_path.mid(m_pos, slash - m_pos);
        m_pos = slash + 1;
        return true;
    }
    const QByteArray& component() const { return m_component; }
    bool isLast() const { return m_pos > m_path.size(); }
    // The path from the current component on.
    QByteArray rest() const { return m_path.mid(m_start); }

private:
    // Held by reference, so the path given to the constructor must outlive the walker.
    const QByteArray& m_path;
    int m_pos = 0;
    int m_start = 0;
    QByteArray m_component;
};

void reportEmptyComponent(const PathWalker& walker) {
    qCCritical(lcDocument()) << "Invalid section path" << walker.rest().constData();
}

void reportInvalidSubsection(const char* path) {
    qCCritical(lcDocument()) << "Invalid subsection path:" << (path ? path : "");
}

bool tooLong(const QByteArray& path) { return path.size() > MetaDataSection::kMaxPathLength; }

} // namespace

MetaDataSection::MetaDataSection() { setObjectName(QStringLiteral("MetaDataSection")); }

MetaDataSection::MetaDataSection(const char* path) : m_path(path ? path : "") {
    setObjectName(QStringLiteral("MetaDataSection"));
    // Without a slash the name stays empty and indexOf cannot match the section by its last
    // component; CreateSection therefore puts a '/' before each component it adds.
    const int slash = m_path.lastIndexOf('/');
    if (slash >= 0)
        m_name = m_path.mid(slash + 1);
}

// Copying m_subsections copies counted pointers, so the clone shares its children with the
// original until a slot is detached.
MetaDataSection::MetaDataSection(const MetaDataSection& other)
    : Scriptable(other), m_path(other.m_path), m_name(other.m_name), m_values(other.m_values),
      m_subsections(other.m_subsections) {}

MetaDataSection* MetaDataSection::Clone() const { return new MetaDataSection(*this); }

// One mutable static serves all failed lookups, so assigning through the returned reference would
// turn every later "not found" into a found section. The assertion catches that in builds with
// assertions enabled.
MetaDataSection::ptr_t& MetaDataSection::nullSection() {
    static ptr_t none;
    Q_ASSERT_X(!none, "MetaDataSection", "the not-found answer was written through");
    return none;
}

int MetaDataSection::indexOf(const QByteArray& name) const {
    for (std::size_t i = 0; i < m_subsections.size(); ++i)
        if (sameName(m_subsections[i]->m_name, name))
            return static_cast<int>(i);
    return -1;
}

// The returned reference points into the parent's vector, so it holds only until that parent's
// subsections are added to or removed. A missing section is a normal answer and is not logged;
// malformed or overlong paths are.
const MetaDataSection::ptr_t& MetaDataSection::FindSection(const char* path) const {
    const QByteArray p = normalised(path);
    if (p.isEmpty())
        return nullSection();
    if (tooLong(p)) {
        qCCritical(lcDocument()) << "Invalid section path" << p.left(64).constData() << "...";
        return nullSection();
    }
    const MetaDataSection* section = this;
    PathWalker walker(p);
    while (walker.next()) {
        if (walker.component().isEmpty()) {
            reportEmptyComponent(walker);
            return nullSection();
        }
        const int i = section->indexOf(walker.component());
        if (i < 0)
            return nullSection();
        if (walker.isLast())
            return section->m_subsections[static_cast<std::size_t>(i)];
        section = section->m_subsections[static_cast<std::size_t>(i)].get();
    }
    return nullSection();
}

MetaDataSection::ptr_t& MetaDataSection::CreateSection(const char* path) {
    const QByteArray p = normalised(path);
    if (p.isEmpty() || tooLong(p)) {
        // The temporary made by left(64) lives until the call has returned, so its constData()
        // stays valid inside the report.
        reportInvalidSubsection(tooLong(p) ? p.left(64).constData() : path);
        return nullSection();
    }
    // The walk writes into this object directly, so the caller must already hold it unshared;
    // MetaData detaches its root for that reason.
    MetaDataSection* section = this;
    PathWalker walker(p);
    while (walker.next()) {
        if (walker.component().isEmpty()) {
            reportEmptyComponent(walker);
            reportInvalidSubsection(path);
            return nullSection();
        }
        int i = section->indexOf(walker.component());
        if (i < 0) {
            // The root's path is empty, so its child becomes "/STD" and the next level "/STD/X".
            const QByteArray childPath = section->m_path + '/' + walker.component();
            section->m_subsections.emplace_back(new MetaDataSection(childPath.constData()));
            i = static_cast<int>(section->m_subsections.size()) - 1;
        }
        // The slot is taken only after emplace_back, which may move the vector's storage and would
        // leave an earlier reference dangling.
        ptr_t& slot = section->m_subsections[static_cast<std::size_t>(i)];
        // The last section is detached too, since the caller receives it for writing; otherwise
        // the change would show in every other holder.
        slot.detach();
        if (walker.isLast())
            return slot;
        section = slot.get();
    }
    return nullSection();
}

bool MetaDataSection::RemoveSection(const char* path) {
    const QByteArray p = normalised(path);
    if (p.isEmpty() || tooLong(p)) {
        reportInvalidSubsection(tooLong(p) ? p.left(64).constData() : path);
        return false;
    }
    MetaDataSection* section = this;
    PathWalker walker(p);
    while (walker.next()) {
        if (walker.component().isEmpty()) {
            reportEmptyComponent(walker);
            reportInvalidSubsection(path);
            return false;
        }
        const int i = section->indexOf(walker.component());
        if (i < 0)
            return false;
        if (walker.isLast()) {
            // Erasing drops only this tree's pointer. The parent was detached on the way down, so
            // other states still list the section.
            section->m_subsections.erase(section->m_subsections.begin() + i);
            return true;
        }
        ptr_t& slot = section->m_subsections[static_cast<std::size_t>(i)];
        slot.detach();
        section = slot.get();
    }
    return false;
}

bool MetaDataSection::HasValue(const char* key) const {
    const QByteArray k(key ? key : "");
    for (const auto& entry : m_values)
        if (sameName(entry.first, k))
            return true;
    return false;
}

// A missing key gives an invalid QVariant, the same as a stored invalid one; HasValue tells the
// two apart. A null key is treated as the empty key.
QVariant MetaDataSection::GetValue(const char* key) const {
    const QByteArray k(key ? key : "");
    for (const auto& entry : m_values)
        if (sameName(entry.first, k))
            return entry.second;
    return QVariant();
}

bool MetaDataSection::SetValue(const char* key, const QVariant& value) {
    const QByteArray k(key ? key : "");
    for (auto& entry : m_values)
        if (sameName(entry.first, k)) {
            // The entry keeps its place and the spelling of its first key: setting "width" after
            // "Width" changes only the value.
            entry.second = value;
            return true;
        }
    m_values.emplace_back(k, value);
    return false;
}

bool MetaDataSection::RemoveValue(const char* key) {
    const QByteArray k(key ? key : "");
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        if (sameName(it->first, k)) {
            // The erase invalidates the iterator, so the loop must be left at once.
            m_values.erase(it);
            return true;
        }
    return false;
}

MetaData::MetaData() : m_root(new MetaDataSection()) { setObjectName(QStringLiteral("MetaData")); }

// The copy shares the whole tree; the first change through either object clones the root, then
// only the sections along the changed path.
MetaData::MetaData(const MetaData& other) : Scriptable(other), m_root(other.m_root) {}

MetaData* MetaData::Clone() const { return new MetaData(*this); }

const MetaDataSection::ptr_t& MetaData::GetSection(const char* path) const {
    if (normalised(path).isEmpty())
        return m_root;
    return m_root->FindSection(path);
}

MetaDataSection::ptr_t& MetaData::GetSectionForChange(const char* path) {
    // Detaching comes before either return, because both hand out something the caller may write
    // to.
    m_root.detach();
    if (normalised(path).isEmpty())
        return m_root;
    return m_root->CreateSection(path);
}

bool MetaData::RemoveSection(const char* path) {
    // The root cannot be removed. Testing this before the detach avoids cloning a shared root for
    // nothing.
    if (normalised(path).isEmpty())
        return false;
    m_root.detach();
    return m_root->RemoveSection(path);
}

} // namespace Document
} // namespace Zelvo
