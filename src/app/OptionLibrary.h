#pragma once
// Option libraries: what the preset files of a product may hold. Three
// tables: the modes (the preset file's "useStyle" name, the mode number, the
// kind of the mode's option set and an option id of the mode), the kinds of
// option sets (the XML element that holds one preset's options) and the
// options (a display name, the four-character id, a flag word, the value
// type and the kind that holds the option).

#include <QString>

#include <cstdint>
#include <vector>

namespace Zelvo {
namespace XmlTools {

class OptionLibrary {
public:
    enum ValueType : std::int32_t { ValueNumber = 1, ValueBoolean = 2, ValueText = 3 };

    struct ModeInfo {
        const char* name;
        std::int32_t mode;
        std::int32_t kind;
        std::uint32_t optionId;
    };
    struct KindInfo {
        const char* element;
        std::int32_t kind;
    };
    struct OptionInfo {
        const char* name;
        std::uint32_t id;
        std::uint32_t flags;
        std::int32_t type;  // a ValueType
        std::int32_t kind;
    };

    virtual ~OptionLibrary();
    // The kind number that stands for no kind.
    virtual std::int32_t noKind() const;

    const std::vector<ModeInfo>& modes() const { return m_modes; }
    const std::vector<KindInfo>& kinds() const { return m_kinds; }
    const std::vector<OptionInfo>& options() const { return m_options; }

    // The index of the first kind whose element name is exactly `element`; -1.
    int kindIndex(const QString& element) const;
    // The kind record of a kind number; null for none.
    const KindInfo* kindByNumber(std::int32_t kind) const;
    // The options of a kind, in table order.
    std::vector<const OptionInfo*> optionsOfKind(std::int32_t kind) const;
    // The option of a kind with an id; null for none.
    const OptionInfo* findOption(std::int32_t kind, std::uint32_t id) const;
    // The mode of a name (exact) or of a number; null for none.
    const ModeInfo* modeByName(const QString& name) const;
    const ModeInfo* modeByNumber(std::int32_t mode) const;

protected:
    std::vector<ModeInfo> m_modes;
    std::vector<KindInfo> m_kinds;
    std::vector<OptionInfo> m_options;
};

// The product's library: modes "VexlorFL" (1), "FastVexlor" (2) and
// "Correction" (3), each with its option-set element and options.
class VexlorOptionLibrary : public OptionLibrary {
public:
    VexlorOptionLibrary();
};

} // namespace XmlTools
} // namespace Zelvo
