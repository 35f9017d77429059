#pragma once
// The document presets of one filter: named parameter sets kept in memory in
// name order, moved to and from any settings object, with fresh names for
// new custom presets. Every change is announced through changed().
//
// Names beginning with "." are built-in presets: the panel never deletes
// them, export skips them and deleting all before an import keeps them.
// "Default" and "Custom" name the panel's first and last entries and are
// never preset names.
//
// Settings layout: the group "<name>Preset" holds the array "presets" with
// one element per preset, each with its "Name" and the preset's own keys.

#include "app/Settings.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <map>
#include <vector>

namespace Zelvo {
namespace Document {

class Presets : public QObject {
    Q_OBJECT

public:
    // One preset of the filter's own type; reference counted, the last
    // handle deletes it.
    class Preset {
    public:
        using ptr_t = boost::intrusive_ptr<Preset>;

        Preset() = default;
        Preset(const Preset&) = delete;
        Preset& operator=(const Preset&) = delete;
        virtual ~Preset();

        // Writes the parameters as keys of the element.
        virtual void save(SettingsGroupRW& element) const = 0;
        // Reads them back.
        virtual void load(SettingsGroupRO& element) = 0;
        // Whether it holds nothing usable.
        virtual bool isEmpty() const = 0;

    private:
        friend void intrusive_ptr_add_ref(const Preset* p) { p->m_refs.fetch_add(1, std::memory_order_relaxed); }
        friend void intrusive_ptr_release(const Preset* p) {
            if (p->m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
                delete p;
        }
        mutable std::atomic<int> m_refs{0};
    };

    // What changed() reports.
    enum eChange { Added = 0, Replaced = 1, Removed = 2 };

    using Map = std::map<QString, Preset::ptr_t>;

    explicit Presets(const QString& name, QObject* parent = nullptr);
    ~Presets() override;

    // A new empty preset of the filter's own type.
    virtual Preset::ptr_t createPreset() = 0;

    const QString& name() const { return m_name; }
    // The presets in name order (case-sensitive, by UTF-16 code unit).
    const Map& presets() const { return m_presets; }
    bool contains(const QString& name) const { return m_presets.count(name) != 0; }
    Preset::ptr_t find(const QString& name) const;

    int customCounter() const { return m_customCounter; }
    void setCustomCounter(int counter) { m_customCounter = counter; }

    // "<translated Custom>_<n>" for the first n from the counter on that no
    // preset has; the counter moves past every number tried.
    QString uniqueCustomName();

    // The non-empty names of the store's elements in the settings, in array
    // order; false when the array is missing or has no element.
    bool readPresetNames(ISettings* settings, std::vector<QString>& names) const;
    // Merges the chosen presets of the settings (nothing on an error status).
    // A held name is reloaded with `replace` (and dropped when it loads
    // empty), otherwise imported under the name with the first free number.
    // `deleteAll` first removes every preset that is not built in.
    void importFrom(ISettings* settings, const std::vector<QString>& chosen, bool replace, bool deleteAll);
    // Replaces the store's group in the settings with the chosen presets
    // that the store holds, in the order given (nothing when not writable).
    void exportTo(ISettings* settings, const std::vector<QString>& chosen);

    void add(const QString& name, const Preset::ptr_t& preset);
    void replace(const QString& name, const Preset::ptr_t& preset);
    void remove(const QString& name);

    // The name with the first number 1, 2, ... appended that the store does
    // not hold.
    QString numberedName(const QString& name) const;

signals:
    // kind: eChange; Added with an empty name: the whole set changed.
    void changed(const QString& name, int kind);

private:
    QString groupName() const;

    QString m_name;
    Map m_presets;
    int m_customCounter = 0;
    QMutex m_lock;
};

} // namespace Document
} // namespace Zelvo
