/*
 * Records document states as a tree of steps, where a step may own a nested group of further
 * steps. Before most changes the current tree is put aside as the previous one and a clone takes
 * its place, so node pointers must be looked up again afterwards. A transaction remembers the
 * starting state and then either adds a step or restores that state. A group opens a nested level
 * for new steps; ending it either hands its result to the parent's step or returns to a backup of
 * the tree.
 */
#include "document/UndoRedo.h"

#include "document/DocLogging.h"

#include <QMessageLogger>

#include <algorithm>
#include <atomic>

namespace Zelvo {
namespace Document {

namespace {

// Group ids are unique for the life of the process: named groups count up
// from 1, unnamed ones down from -1.
std::atomic<std::int32_t> s_nextNamedId{1};
// Cast to unsigned, -1 becomes 4294967295, far from the named ids. Neither counter starts at 0,
// the step id used for the root.
std::atomic<std::int32_t> s_nextUnnamedId{-1};

const QString kDefaultContext = QStringLiteral("UndoRedo");

int count(const UndoRedo* node) {
    return static_cast<int>(node->steps.size());
}

const DocumentData::ptr_t& currentDocumentOf(const UndoRedo* node) {
    if (node->current >= 0 && node->current < count(node))
        return node->steps[static_cast<std::size_t>(node->current)].document;
    return node->document;
}

// Removes the tool and filter data kept under "/TMP" while a group ran. The
// state is detached first: the same object may be held by older steps.
void dropTemporaryToolData(DocumentData::ptr_t& document) {
    if (!document || !document->metaData())
        return;
    const MetaDataSection::ptr_t& tmp = document->GetMetaSection("/TMP");
    if (!tmp)
        return;
    std::vector<QByteArray> names;
    for (const MetaDataSection::ptr_t& s : tmp->subsections())
        // Section names compare without regard to letter case.
        if (s->name().toUpper().startsWith("TOOL_") || s->name().toUpper().startsWith("FILTER_"))
            names.push_back(s->name());
    if (names.empty())
        return;
    document.detach();
    for (const QByteArray& name : names)
        document->RemoveMetaSection(QByteArray("/TMP/" + name).constData());
}

} // namespace

// The copied steps point to the same documents, while nested groups are cloned all the way down,
// so adding or erasing steps in the copy leaves this tree alone. A group's backup is not cloned
// here.
UndoRedo* UndoRedo::Clone() const {
    UndoRedo* copy = new UndoRedo(*this);
    for (UndoRedoStep& step : copy->steps)
        if (step.group)
            step.group = step.group->Clone();
    return copy;
}

// Compares addresses, so child must come from this very tree and not from a clone of it. To find a
// node again in a clone, use FindNode, which goes by id.
UndoRedo* UndoRedo::FindParent(const UndoRedo* child, int* index) const {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const UndoRedo* g = steps[i].group.get();
        if (!g)
            continue;
        if (g == child) {
            if (index)
                *index = static_cast<int>(i);
            return const_cast<UndoRedo*>(this);
        }
        if (UndoRedo* p = g->FindParent(child, index))
            return p;
    }
    return nullptr;
}

UndoRedo* UndoRedo::FindNode(std::uint32_t nodeId) const {
    if (id == nodeId)
        return const_cast<UndoRedo*>(this);
    for (const UndoRedoStep& step : steps)
        if (step.group)
            if (UndoRedo* n = step.group->FindNode(nodeId))
                return n;
    return nullptr;
}

UndoRedoTree::UndoRedoTree() {
    UndoRedo::ptr_t root(new UndoRedo());
    m_records[0].root = root;
    m_records[1].root = root;
}

void UndoRedoTree::SetLimit(int n) {
    m_limit = n > 0 ? n : -1;
}

// Saved states become steps, and an added Open step becomes the current one. An empty history
// gives c = -1 and a null document.
DocumentData::ptr_t UndoRedoTree::InitFromHistory(const std::vector<HistoryState>& history, int currentIndex) {
    const int n = static_cast<int>(history.size());
    int c = currentIndex < 0 ? n - 1 : currentIndex;
    if (c >= n) {
        qCWarning(lcDocument) << "UndoRedoTree::InitFromHistory: current index" << currentIndex << "of" << n
                              << "states, taking the last";
        c = n - 1;
    }
    UndoRedo* root = cur().root.get();
    for (int i = 0; i < n; ++i) {
        const HistoryState& state = history[static_cast<std::size_t>(i)];
        // A nameless last state is the working document, not a checkpoint, and it overrides
        // currentIndex. States A, B and a nameless third give the steps A, B, Open, with current 2
        // and the third document.
        if (state.name.isEmpty() && i == n - 1) {
            c = i;
            break;
        }
        UndoRedoStep step;
        step.document = state.document;
        step.name = state.name;
        step.icon = QStringLiteral("components/checkpoint");
        step.kind = kUndoStepCheckpoint;
        if (state.name == QLatin1String("$AUTO_SAVE$")) {
            step.name = QStringLiteral("Auto Save");
            step.kind = kUndoStepAutoSave;
        }
        root->steps.push_back(step);
    }
    root->document = c >= 0 ? history[static_cast<std::size_t>(c)].document : DocumentData::ptr_t();
    UndoRedoStep open;
    open.document = root->document;
    open.name = QStringLiteral("Open");
    open.kind = kUndoStepOpen;
    root->steps.push_back(open);
    root->current = count(root) - 1;

    cur().stepId = 0;
    cur().name = QStringLiteral("Open");
    cur().savedIndex = -2;
    prev() = cur();
    m_recordIndex = 0;
    return root->document;
}

// The three saved values cover edits made in place: those leave the document pointer unchanged, so
// the pointer alone could not undo them on rollback.
void UndoRedoTree::BeginTransaction(const UndoRedoStep& pending, bool merge) {
    m_transactionOpen = true;
    m_merge = merge;
    m_pending = pending;
    m_pending.group.reset();
    m_pending.kind = kUndoStepPlain;
    m_savedSelection.clear();
    m_savedActiveChannel = 0;
    m_savedLayerMap.clear();
    if (const DocumentData* d = pending.document.get()) {
        m_savedSelection = d->selection();
        m_savedActiveChannel = d->activeChannelId();
        m_savedLayerMap = d->layerMap();
    }
}

void UndoRedoTree::CommitTransaction(DocumentData::ptr_t& document) {
    if (document != m_pending.document) {
        m_pending.document = document;
        // Must come before the node lookup, because it replaces the root with a clone; a node
        // found earlier would belong to the previous tree.
        KeepPreviousTree(m_pending.name);
        UndoRedo* node = FindCurrentNode(cur());
        const int c = node->current;
        int at = c + 1;
        // With five plain steps and current 2, a normal commit erases steps 3 and 4 and appends at
        // 3. A merge with a step of the same name starts at 2 instead and replaces it.
        if (m_merge && c >= 0 && c < count(node)) {
            const UndoRedoStep& last = node->steps[static_cast<std::size_t>(c)];
            if (last.kind == m_pending.kind && last.name == m_pending.name)
                at = c;
        }
        TruncateFrom(node, at);
        ApplyLimit(node);
        node->steps.push_back(m_pending);
        node->current = count(node) - 1;
    }
    clearPending();
}

void UndoRedoTree::RollbackTransaction(DocumentData::ptr_t& document) {
    document = m_pending.document;
    if (document) {
        const bool selection = document->selection() != m_savedSelection;
        const bool channel = document->activeChannelId() != m_savedActiveChannel;
        const bool layerMap = document->layerMap() != m_savedLayerMap;
        if (selection || channel || layerMap) {
            // The state is also a step of the history: write into a private copy.
            document.detach();
            if (selection)
                document->selection() = m_savedSelection;
            if (channel)
                document->SetActiveChannelId(m_savedActiveChannel);
            if (layerMap)
                document->layerMap() = m_savedLayerMap;
        }
    }
    clearPending();
}

void UndoRedoTree::clearPending() {
    m_pending = UndoRedoStep();
    m_savedSelection.clear();
    m_savedActiveChannel = 0;
    m_savedLayerMap.clear();
    m_transactionOpen = false;
    m_merge = false;
}

int UndoRedoTree::CreateIsolationGroup(const QString& name, const QString& icon, const char* className,
                                       std::uint32_t kind) {
    UndoRedo::ptr_t group(new UndoRedo());
    group->name = QString::fromUtf8(className ? className : "");
    group->kind = kind;
    // A null or empty className overrides the kind passed in. The first unnamed group is returned
    // to the caller as -1, and EndIsolationGroup casts it back.
    if (!group->name.isEmpty()) {
        group->id = static_cast<std::uint32_t>(s_nextNamedId.fetch_add(1));
    } else {
        group->id = static_cast<std::uint32_t>(s_nextUnnamedId.fetch_sub(1));
        group->kind = kUndoGroupUnnamed;
    }
    // Captured before the tree is cloned and truncated below: the starting state, the parent's
    // position and a full copy, redo steps included, for a discarded group to return to.
    group->document = GetCurrentDocument();
    group->returnIndex = FindCurrentNode(cur())->current;
    group->backup = cur().root->Clone();

    KeepPreviousTree(name);
    UndoRedo* node = FindCurrentNode(cur());
    TruncateFrom(node, node->current + 1);
    ApplyLimit(node);
    UndoRedoStep step;
    step.document = group->document;
    step.name = name;
    step.icon = icon;
    step.group = group;
    node->steps.push_back(step);
    node->current = count(node) - 1;
    // Naming the group here makes FindCurrentNode descend into it, so later commits add their
    // steps inside the group.
    cur().stepId = group->id;
    cur().savedIndex = -2;
    if (group->kind == kUndoGroupIntoOpen)
        prev() = cur();
    return static_cast<int>(group->id);
}

void UndoRedoTree::EndIsolationGroup(int groupId, bool keep) {
    KeepPreviousTree(QStringLiteral("End Group"));
    std::vector<UndoRedo*> path;
    GetPath(path);
    const std::uint32_t id = static_cast<std::uint32_t>(groupId);
    std::size_t g = 0;
    // In a path of root, 1, 2, ending group 1 gives g = 1, and the nested group 2 is closed along
    // with it. Index 0 is the root, so g = 0 doubles as "not found", and fatal ends the program.
    if (path.size() > 1 && path.back()->id == id) {
        g = path.size() - 1;
    } else {
        for (std::size_t i = 1; i < path.size(); ++i)
            if (path[i]->id == id) {
                g = i;
                break;
            }
    }
    if (g == 0)
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, lcDocument().categoryName())
            .fatal("Attempt ending not active isolation group: %d\n", groupId);
    cur().savedIndex = -2;
    UndoRedo* group = path[g];
    const std::uint32_t groupKind = group->kind;

    if (!keep) {
        // Read now, since replacing the root can free the tree that group and path point into.
        const std::uint32_t parentId = path[g - 1]->id;
        const int returnIndex = group->returnIndex;
        // A private copy: the backup stays as it was for older trees holding it.
        cur().root = group->backup ? group->backup->Clone() : new UndoRedo();
        cur().stepId = parentId;
        UndoRedo* parent = cur().root->FindNode(parentId);
        if (!parent || returnIndex < -1 || returnIndex >= count(parent))
            QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, lcDocument().categoryName())
                .fatal("UndoRedoTree::EndIsolationGroup: Invalid position( %d[%d] )\n", int(parentId), returnIndex);
        parent->current = returnIndex;
        if (groupKind == kUndoGroupIntoOpen)
            prev() = cur();
        return;
    }

    // Closes groups from the innermost outwards. g is at least 1 here, so k - 1 stays in range and
    // the unsigned k cannot wrap below 0.
    for (std::size_t k = path.size() - 1; k >= g; --k) {
        UndoRedo* h = path[k];
        UndoRedo* p = path[k - 1];
        cur().stepId = p->id;
        // A group without a current step has no result, so its entry is removed from the parent.
        // If that leaves a nested parent without a step and it is being closed too, the next round
        // treats it the same way.
        if (h->current < 0 && h->kind != kUndoGroupKept) {
            TruncateFrom(p, p->current);
            continue;
        }
        h->backup.reset();
        h->returnIndex = -1;
        UndoRedoStep& entry = p->steps[static_cast<std::size_t>(p->current)];
        entry.document = currentDocumentOf(h);
        // The parent's entry already holds the final state, so these kinds drop their current step
        // as well. With steps 0 to 2 and current 1 they are cut to step 0, while others keep 0 and
        // 1.
        const bool eraseCurrent =
            h->kind == kUndoGroupFilter || h->kind == kUndoGroupUnnamed || h->kind == kUndoGroupIntoOpen;
        TruncateFrom(h, eraseCurrent ? h->current : h->current + 1);
        if ((h->steps.empty() && h->kind != kUndoGroupKept) || h->kind == kUndoGroupUnnamed)
            entry.group.reset();
        dropTemporaryToolData(entry.document);
    }

    UndoRedo* root = cur().root.get();
    // Steps Open and X become a single Open holding X's document, and both records are made equal,
    // so the group leaves no step of its own.
    if (groupKind == kUndoGroupIntoOpen && cur().stepId == 0 && root->steps.size() == 2 &&
        root->steps[0].kind == kUndoStepOpen) {
        root->steps[0].document = root->steps[1].document;
        root->steps.erase(root->steps.begin() + 1);
        root->document = root->steps[0].document;
        root->current = 0;
        prev() = cur();
    }
}

UndoRedo* UndoRedoTree::FindNode(std::uint32_t id) const {
    const UndoRedo::ptr_t& root = m_records[m_recordIndex].root;
    return root ? root->FindNode(id) : nullptr;
}

// Follows the current steps down from the root and stops at the node named by stepId, or at the
// deepest group reached if that id is not on the way.
UndoRedo* UndoRedoTree::FindCurrentNode(const Record& record) const {
    UndoRedo* node = record.root.get();
    while (node && node->id != record.stepId && node->current >= 0 && node->current < count(node)) {
        UndoRedo* down = node->steps[static_cast<std::size_t>(node->current)].group.get();
        if (!down)
            break;
        node = down;
    }
    return node;
}

void UndoRedoTree::GetPath(std::vector<UndoRedo*>& path) const {
    path.clear();
    const Record& record = m_records[m_recordIndex];
    UndoRedo* node = record.root.get();
    while (node) {
        path.push_back(node);
        if (node->id == record.stepId || node->current < 0 || node->current >= count(node))
            break;
        node = node->steps[static_cast<std::size_t>(node->current)].group.get();
    }
}

DocumentData::ptr_t& UndoRedoTree::GetCurrentDocument() {
    UndoRedo* node = FindCurrentNode(cur());
    if (node->current >= 0 && node->current < count(node))
        return node->steps[static_cast<std::size_t>(node->current)].document;
    return node->document;
}

const DocumentData::ptr_t& UndoRedoTree::GetRootDocument() const {
    return m_records[0].root->document;
}

// Visits each step before the steps of its group. For steps A, B with B1 inside, and C, asking
// after A appends the addresses of B, B1 and C. The pointers last only until the steps change.
void UndoRedoTree::GetDocumentsAfter(const DocumentData* document, std::vector<DocumentData::ptr_t*>& out) {
    bool found = false;
    struct Walker {
        const DocumentData* doc;
        bool& found;
        std::vector<DocumentData::ptr_t*>& out;
        void walk(UndoRedo* node) {
            for (UndoRedoStep& step : node->steps) {
                if (found)
                    out.push_back(&step.document);
                else if (step.document.get() == doc)
                    found = true;
                if (step.group)
                    walk(step.group.get());
            }
        }
    } walker{document, found, out};
    walker.walk(cur().root.get());
}

void UndoRedoTree::swap(UndoRedoTree& other) {
    std::swap(m_limit, other.m_limit);
    std::swap(m_records[0], other.m_records[0]);
    std::swap(m_records[1], other.m_records[1]);
    std::swap(m_recordIndex, other.m_recordIndex);
    std::swap(m_transactionOpen, other.m_transactionOpen);
    std::swap(m_merge, other.m_merge);
    std::swap(m_pending, other.m_pending);
    std::swap(m_savedSelection, other.m_savedSelection);
    std::swap(m_savedActiveChannel, other.m_savedActiveChannel);
    std::swap(m_savedLayerMap, other.m_savedLayerMap);
}

// The old tree itself goes to prev and cur gets the clone, so pointers taken before lead into
// prev. savedIndex uses -2 for a node not found, because -1 is a real position, before the first
// step.
void UndoRedoTree::KeepPreviousTree(const QString& name) {
    prev() = cur();
    cur().root = cur().root->Clone();
    cur().name = name;
    const UndoRedo* atStep = prev().root->FindNode(prev().stepId);
    prev().savedIndex = atStep ? atStep->current : -2;
}

void UndoRedoTree::EraseEntries(UndoRedo* node, int first, int last) {
    const int n = count(node);
    if (first < 0)
        first = 0;
    if (first >= n)
        return;
    last = std::min(last, n - 1);
    // In a nested group the whole range goes: with five steps, erasing 2 to 4 leaves current at 1.
    // Erasing from 0 leaves -1, and callers that append afterwards set current themselves.
    if (node != cur().root.get()) {
        if (last >= first)
            node->steps.erase(node->steps.begin() + first, node->steps.begin() + last + 1);
        node->current = first - 1;
        return;
    }
    // The root keeps the opened document, checkpoints and automatic saves.
    int start = first;
    while (start <= last && node->steps[static_cast<std::size_t>(start)].kind != kUndoStepPlain)
        ++start;
    if (start > last)
        return;
    // Protected entries inside the range move in front of Open. Checkpoint, Open, p1, Auto Save,
    // p2 with range 2 to 4 becomes Checkpoint, Auto Save, Open, and current = min(2, 2) is the
    // Open step.
    std::vector<UndoRedoStep> kept;
    for (int i = start; i <= last; ++i)
        if (node->steps[static_cast<std::size_t>(i)].kind != kUndoStepPlain)
            kept.push_back(node->steps[static_cast<std::size_t>(i)]);
    node->steps.erase(node->steps.begin() + start, node->steps.begin() + last + 1);
    int at = start;
    for (int i = 0; i < start; ++i)
        if (node->steps[static_cast<std::size_t>(i)].kind == kUndoStepOpen) {
            at = i;
            break;
        }
    node->steps.insert(node->steps.begin() + at, kept.begin(), kept.end());
    node->current = std::min(start, count(node) - 1);
}

// Erases from index on, then climbs to the root: each ancestor loses the steps after the one that
// holds this node, since they followed from a state that is being left behind.
void UndoRedoTree::TruncateFrom(UndoRedo* node, int index) {
    EraseEntries(node, index, count(node) - 1);
    UndoRedo* root = cur().root.get();
    while (node != root) {
        int i = -1;
        UndoRedo* parent = root->FindParent(node, &i);
        if (!parent)
            break;
        EraseEntries(parent, i + 1, count(parent) - 1);
        node = parent;
    }
}

// Runs before a step is appended, so it frees one place more: a limit of 5 with 5 steps gives e =
// 1, and a nested group drops its oldest step.
void UndoRedoTree::ApplyLimit(UndoRedo* node) {
    const int n = count(node);
    if (m_limit < 0 || n < m_limit)
        return;
    const int e = n + 1 - m_limit;
    if (node != cur().root.get()) {
        EraseEntries(node, 0, e - 1);
        return;
    }
    // In the root, leading protected entries do not count. A limit of 3 with Open and three plain
    // steps gives e = 2 and p = 1, so one plain step goes and three remain after the append.
    int p = 0;
    while (p < n && node->steps[static_cast<std::size_t>(p)].kind != kUndoStepPlain)
        ++p;
    if (p == n || e - p < 1)
        return;
    int others = 0;
    for (int i = p; i < n; ++i)
        if (node->steps[static_cast<std::size_t>(i)].kind != kUndoStepPlain)
            ++others;
    // Later protected entries account for the whole excess, so the plain ones stay within the
    // limit even after the append.
    if (others >= e - p)
        return;
    EraseEntries(node, p, p + (e - p) - 1);
}

// Level 0 reads the part before {TT1}, level n the part between {TTn} and {/TTn}. From
// Move{TC}Tools{TT1}Layer{TC1}Names{/TT1}, level 0 gives the text Move and context Tools, level 1
// gives Layer and Names.
bool SplitTranslatableName(const QString& source, QString& context, QString& text, int level) {
    if (source.isEmpty()) {
        text.clear();
        context = kDefaultContext;
        return false;
    }
    QString name;
    QString separator;
    if (level <= 0) {
        const int end = source.indexOf(QLatin1String("{TT1}"));
        name = end < 0 ? source : source.left(end);
        separator = QStringLiteral("{TC}");
    } else {
        const QString open = QStringLiteral("{TT%1}").arg(level);
        const QString close = QStringLiteral("{/TT%1}").arg(level);
        const int begin = source.indexOf(open);
        // A missing marker leaves text and context untouched, unlike an empty source, which resets
        // both.
        if (begin < 0)
            return false;
        const int from = begin + open.size();
        const int end = source.indexOf(close, from);
        if (end < 0)
            return false;
        name = source.mid(from, end - from);
        separator = QStringLiteral("{TC%1}").arg(level);
    }
    const int sep = name.indexOf(separator);
    if (sep < 0) {
        text = name;
        context = kDefaultContext;
    } else {
        text = name.left(sep);
        context = name.mid(sep + separator.size());
    }
    return true;
}

} // namespace Document
} // namespace Zelvo
