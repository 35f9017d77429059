#pragma once
// The editing history of a workspace's document. A step is the document state
// a change produced (states are shared copy-on-write, so a step costs one
// pointer), with a display name and an icon. Filters and tools record their
// steps inside isolation groups: nodes of the tree that are later folded into
// one step of their parent or dropped whole.
//
// Every recorded change first deep-copies the node tree (KeepPreviousTree), so
// a tree handed out earlier never changes under its holder. The history only
// drops references to states; it never writes into a state another holder
// sees: where it has to change one (the "/TMP" tool data after a fold, the
// selection after a rollback) it detaches that state first.
//
// Used on the interface thread only.

#include "document/DocumentData.h"
#include "base/RefCounted.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace Zelvo {
namespace Document {

class UndoRedo;

// Kinds of step entries.
enum UndoStepKind : std::uint32_t {
    kUndoStepPlain = 0,      // a step or a group
    kUndoStepOpen = 1,       // the opened document ("Open")
    kUndoStepCheckpoint = 2, // a saved state of the host's history
    kUndoStepAutoSave = 3,   // an automatic save
};

// Kinds of isolation groups (how a group ends).
enum UndoGroupKind : std::uint32_t {
    kUndoGroupPlain = 0,
    kUndoGroupFilter = 1,
    kUndoGroupUnnamed = 2,  // folds into a plain step
    kUndoGroupIntoOpen = 3, // right after "Open", folds into the opened document
    kUndoGroupKept = 4,     // stays even when it recorded nothing
};

struct UndoRedoStep {
    DocumentData::ptr_t document;
    QString name;
    QString icon;
    CountedPtr<UndoRedo> group;
    std::uint32_t kind = kUndoStepPlain;
};

class UndoRedo : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = CountedPtr<UndoRedo>;

    UndoRedo() = default;
    // Copies the fields; entries' documents, groups and the backup are shared.
    UndoRedo(const UndoRedo& other) = default;

    // Deep copy: this node and, recursively, every group node below it.
    UndoRedo* Clone() const;
    // The node below this one (or this one) whose entries hold child, with the
    // index of that entry; null when child is not in this tree.
    UndoRedo* FindParent(const UndoRedo* child, int* index = nullptr) const;
    UndoRedo* FindNode(std::uint32_t id) const;

    std::uint32_t id = 0;
    QString name;
    std::uint32_t kind = kUndoGroupPlain;
    DocumentData::ptr_t document;
    std::vector<UndoRedoStep> steps;
    std::int32_t current = -1;
    ptr_t backup;
    std::int32_t returnIndex = -1;
};

class UndoRedoTree {
public:
    struct Record {
        UndoRedo::ptr_t root;
        std::uint32_t stepId = 0;
        std::int32_t savedIndex = -2;
        QString name;
    };

    struct HistoryState {
        DocumentData::ptr_t document;
        QString name;
    };

    UndoRedoTree();

    // n > 0 keeps at most n entries per node (the root keeps its checkpoints
    // besides); anything else means no limit.
    void SetLimit(int n);
    int limit() const { return m_limit; }

    // Fills the root from saved states followed by "Open"; answers the opened
    // state. currentIndex < 0 takes the last state.
    DocumentData::ptr_t InitFromHistory(const std::vector<HistoryState>& history, int currentIndex);

    void BeginTransaction(const UndoRedoStep& pending, bool merge);
    void CommitTransaction(DocumentData::ptr_t& document);
    void RollbackTransaction(DocumentData::ptr_t& document);
    bool transactionOpen() const { return m_transactionOpen; }

    int CreateIsolationGroup(const QString& name, const QString& icon, const char* className, std::uint32_t kind);
    void EndIsolationGroup(int groupId, bool keep);

    UndoRedo* FindNode(std::uint32_t id) const;
    UndoRedo* FindCurrentNode(const Record& record) const;
    void GetPath(std::vector<UndoRedo*>& path) const;

    DocumentData::ptr_t& GetCurrentDocument();
    const DocumentData::ptr_t& GetRootDocument() const;
    // Every state recorded after the step holding document (later entries of
    // its node and their groups, then those of the enclosing nodes).
    void GetDocumentsAfter(const DocumentData* document, std::vector<DocumentData::ptr_t*>& out);

    const Record& currentRecord() const { return m_records[m_recordIndex]; }
    const Record& previousRecord() const { return m_records[1 - m_recordIndex]; }

    void swap(UndoRedoTree& other);

private:
    Record& cur() { return m_records[m_recordIndex]; }
    Record& prev() { return m_records[1 - m_recordIndex]; }

    void KeepPreviousTree(const QString& name);
    void EraseEntries(UndoRedo* node, int first, int last);
    void TruncateFrom(UndoRedo* node, int index);
    void ApplyLimit(UndoRedo* node);
    void clearPending();

    int m_limit = -1;
    Record m_records[2];
    std::uint32_t m_recordIndex = 0;
    bool m_transactionOpen = false;
    bool m_merge = false;
    UndoRedoStep m_pending;
    LayerSelection m_savedSelection;
    std::uint32_t m_savedActiveChannel = 0;
    std::map<std::uint32_t, std::uint32_t> m_savedLayerMap;
};

// Splits a display name stored as "text{TC}context{TT1}text{TC1}context{/TT1}..."
// at the given level (0: the outer name). A part without a context is
// translated in "UndoRedo". False for an empty source or a missing level; the
// outputs stay unchanged for a missing level.
bool SplitTranslatableName(const QString& source, QString& context, QString& text, int level);

} // namespace Document
} // namespace Zelvo
