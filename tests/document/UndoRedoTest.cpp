// The undo history: filling from saved states, transactions, isolation
// groups (fold, drop, kinds), limits, display-name splitting, and random
// operation sequences against a small model of the history.

#include "DocTestSupport.h"

#include "document/UndoRedo.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <random>
#include <string>

using namespace DocTest;

namespace {

// A state told apart by the value "/STD" n; with tool data it also carries
// the sections a filter keeps under "/TMP" while its group runs.
DocumentData::ptr_t makeDoc(int n, bool toolData = false) {
    DocumentData::ptr_t doc(new DocumentData());
    doc->SetMetaData(MetaData::ptr_t(new MetaData()));
    doc->GetMetaSectionForChange("/STD")->SetValue("n", n);
    if (toolData) {
        doc->GetMetaSectionForChange("/TMP/FILTER_Blur")->SetValue("radius", 3);
        doc->GetMetaSectionForChange("/TMP/tool_Brush")->SetValue("size", 9);
        doc->GetMetaSectionForChange("/TMP/Kept")->SetValue("k", 1);
    }
    doc->selection().ids = {std::uint32_t(n)};
    return doc;
}

int docNumber(const DocumentData* doc) {
    return doc ? doc->GetMetaSection("/STD")->GetValue("n").toInt() : -1;
}

bool hasToolData(const DocumentData* doc) {
    return doc && (doc->GetMetaSection("/TMP/FILTER_Blur") || doc->GetMetaSection("/TMP/TOOL_Brush"));
}

void dumpSection(const MetaDataSection& s, std::string& out) {
    out += s.path().constData();
    for (const auto& v : s.values())
        out += "|" + v.first.toStdString() + "=" + v.second.toString().toStdString();
    for (const MetaDataSection::ptr_t& sub : s.subsections())
        dumpSection(*sub, out);
}

// Everything of a state the history could write into.
std::string checksum(const DocumentData& doc) {
    std::string out;
    if (doc.metaData())
        dumpSection(*doc.metaData()->root(), out);
    for (std::uint32_t id : doc.selection().ids)
        out += " s" + std::to_string(id);
    out += " c" + std::to_string(doc.selection().currentLayerId) + " a" + std::to_string(doc.activeChannelId());
    for (const auto& m : doc.layerMap())
        out += " m" + std::to_string(m.first) + ":" + std::to_string(m.second);
    out += " r" + std::to_string(reinterpret_cast<std::uintptr_t>(doc.root().get()));
    return out;
}

QStringList names(const UndoRedo* node) {
    QStringList out;
    for (const UndoRedoStep& s : node->steps)
        out << s.name;
    return out;
}

std::vector<std::uint32_t> kinds(const UndoRedo* node) {
    std::vector<std::uint32_t> out;
    for (const UndoRedoStep& s : node->steps)
        out.push_back(s.kind);
    return out;
}

UndoRedoStep pendingStep(const DocumentData::ptr_t& doc, const QString& name) {
    UndoRedoStep step;
    step.document = doc;
    step.name = name;
    step.icon = QStringLiteral("icon");
    return step;
}

void commit(UndoRedoTree& tree, DocumentData::ptr_t doc, const QString& name, bool merge = false) {
    tree.BeginTransaction(pendingStep(tree.GetCurrentDocument(), name), merge);
    tree.CommitTransaction(doc);
}

// A tree opened on one state "Open".
struct OpenedTree {
    UndoRedoTree tree;
    DocumentData::ptr_t opened = makeDoc(0);
    OpenedTree() { tree.InitFromHistory({{opened, QString()}}, -1); }
    UndoRedo* root() const { return tree.currentRecord().root.get(); }
};

} // namespace

TEST(UndoRedoTree, InitFromHistoryShowsCheckpointsAndOpen) {
    UndoRedoTree tree;
    DocumentData::ptr_t a = makeDoc(1), b = makeDoc(2), c = makeDoc(3);
    const DocumentData::ptr_t chosen = tree.InitFromHistory({{a, "one"}, {b, "$AUTO_SAVE$"}, {c, ""}}, -1);
    EXPECT_EQ(chosen, c);
    const UndoRedo* root = tree.currentRecord().root.get();
    EXPECT_EQ(names(root), QStringList({"one", "Auto Save", "Open"}));
    EXPECT_EQ(kinds(root), std::vector<std::uint32_t>({2, 3, 1}));
    EXPECT_EQ(root->steps[0].icon, "components/checkpoint");
    EXPECT_EQ(root->steps[0].document, a);
    EXPECT_EQ(root->steps[1].document, b);
    EXPECT_EQ(root->steps[2].document, c);
    EXPECT_EQ(root->current, 2);
    EXPECT_EQ(tree.GetCurrentDocument(), c);
    EXPECT_EQ(tree.GetRootDocument(), c);
    EXPECT_EQ(tree.currentRecord().name, "Open");
    EXPECT_EQ(tree.previousRecord().root, tree.currentRecord().root);

    // A named last state is a checkpoint too; the index chooses what opens.
    UndoRedoTree second;
    EXPECT_EQ(second.InitFromHistory({{a, "one"}, {b, "two"}}, 0), a);
    EXPECT_EQ(names(second.currentRecord().root.get()), QStringList({"one", "two", "Open"}));
    EXPECT_EQ(second.GetCurrentDocument(), a);
}

TEST(UndoRedoTree, CommitRecordsChangesOnly) {
    OpenedTree t;
    DocumentData::ptr_t same = t.tree.GetCurrentDocument();
    commit(t.tree, same, "Nothing");
    EXPECT_EQ(names(t.root()), QStringList({"Open"}));
    EXPECT_FALSE(t.tree.transactionOpen());

    DocumentData::ptr_t d1 = makeDoc(1), d2 = makeDoc(2), d3 = makeDoc(3);
    commit(t.tree, d1, "Brush", true);
    commit(t.tree, d2, "Brush", true);
    EXPECT_EQ(names(t.root()), QStringList({"Open", "Brush"}));
    EXPECT_EQ(t.tree.GetCurrentDocument(), d2);
    // Without merge, or with another name, a new step.
    commit(t.tree, d3, "Brush", false);
    EXPECT_EQ(names(t.root()), QStringList({"Open", "Brush", "Brush"}));
    commit(t.tree, makeDoc(4), "Fill", true);
    EXPECT_EQ(names(t.root()), QStringList({"Open", "Brush", "Brush", "Fill"}));
    // Earlier trees stay as they were.
    EXPECT_EQ(names(t.tree.previousRecord().root.get()), QStringList({"Open", "Brush", "Brush"}));
}

TEST(UndoRedoTree, CommitBeforeTheLastEntryCutsLaterEntriesUpToTheRoot) {
    OpenedTree t;
    commit(t.tree, makeDoc(1), "A");
    const int group = t.tree.CreateIsolationGroup("Filter", "", "Blur", kUndoGroupFilter);
    DocumentData::ptr_t g1 = makeDoc(2);
    commit(t.tree, g1, "G1");
    commit(t.tree, makeDoc(3), "G2");
    commit(t.tree, makeDoc(4), "G3");
    // Back to G1 in the group, with later entries in the root as well.
    UndoRedo* node = t.tree.FindNode(std::uint32_t(group));
    ASSERT_NE(node, nullptr);
    node->current = 0;
    UndoRedoStep tail = pendingStep(makeDoc(9), "Later");
    t.root()->steps.push_back(tail);

    DocumentData::ptr_t g4 = makeDoc(5);
    commit(t.tree, g4, "G4");
    node = t.tree.FindNode(std::uint32_t(group));
    EXPECT_EQ(names(node), QStringList({"G1", "G4"}));
    EXPECT_EQ(node->steps[0].document, g1);
    EXPECT_EQ(names(t.root()), QStringList({"Open", "A", "Filter"}));
    EXPECT_EQ(t.tree.GetCurrentDocument(), g4);
}

TEST(UndoRedoTree, RollbackRestoresTheStartStateWithoutWritingIntoIt) {
    OpenedTree t;
    DocumentData::ptr_t start = t.tree.GetCurrentDocument();
    start->SetActiveChannelId(4);
    const std::string before = checksum(*start);
    t.tree.BeginTransaction(pendingStep(start, "Move"), false);
    DocumentData::ptr_t doc = makeDoc(7);
    t.tree.RollbackTransaction(doc);
    EXPECT_EQ(doc, start);
    EXPECT_FALSE(t.tree.transactionOpen());
    EXPECT_EQ(names(t.root()), QStringList({"Open"}));

    // The selection of the start state was written in place meanwhile: the
    // saved one comes back in a private copy, the history's state is left.
    t.tree.BeginTransaction(pendingStep(start, "Move"), false);
    start->selection().ids = {42};
    start->SetActiveChannelId(9);
    start->layerMap()[1] = 2;
    const std::string written = checksum(*start);
    t.tree.RollbackTransaction(doc);
    ASSERT_NE(doc, start);
    EXPECT_EQ(checksum(*start), written);
    EXPECT_EQ(doc->selection().ids, std::vector<std::uint32_t>({0}));
    EXPECT_EQ(doc->activeChannelId(), 4u);
    EXPECT_TRUE(doc->layerMap().empty());
    EXPECT_EQ(doc->root(), start->root());
    EXPECT_EQ(checksum(*doc), before);
}

TEST(UndoRedoTree, KeepingAnEmptyGroupRemovesItsEntryUnlessKindFour) {
    OpenedTree t;
    const int g = t.tree.CreateIsolationGroup("Blur", "", "Blur", kUndoGroupFilter);
    EXPECT_GT(g, 0);
    EXPECT_EQ(names(t.root()), QStringList({"Open", "Blur"}));
    t.tree.EndIsolationGroup(g, true);
    EXPECT_EQ(names(t.root()), QStringList({"Open"}));
    EXPECT_EQ(t.tree.currentRecord().stepId, 0u);
    EXPECT_EQ(t.tree.GetCurrentDocument(), t.opened);

    const int k = t.tree.CreateIsolationGroup("Tool", "", "Brush", kUndoGroupKept);
    t.tree.EndIsolationGroup(k, true);
    EXPECT_EQ(names(t.root()), QStringList({"Open", "Tool"}));
    EXPECT_TRUE(t.root()->steps[1].group);
    EXPECT_EQ(t.tree.GetCurrentDocument(), t.opened);

    // Unnamed groups count down and fold into plain steps.
    const int u = t.tree.CreateIsolationGroup("Any", "", "", kUndoGroupFilter);
    EXPECT_LT(u, 0);
    EXPECT_EQ(t.tree.FindNode(std::uint32_t(u))->kind, std::uint32_t(kUndoGroupUnnamed));
    DocumentData::ptr_t d = makeDoc(1);
    commit(t.tree, d, "Step");
    t.tree.EndIsolationGroup(u, true);
    EXPECT_EQ(names(t.root()), QStringList({"Open", "Tool", "Any"}));
    EXPECT_FALSE(t.root()->steps[2].group);
    EXPECT_EQ(t.tree.GetCurrentDocument(), d);
}

TEST(UndoRedoTree, FoldingKeepsOneStepWithTheGroupsStateAndDropsToolData) {
    OpenedTree t;
    DocumentData::ptr_t a = makeDoc(1);
    commit(t.tree, a, "A");
    const int g = t.tree.CreateIsolationGroup("Filter", "fx", "Blur", kUndoGroupFilter);
    const int inner = t.tree.CreateIsolationGroup("Inner", "", "Sharpen", kUndoGroupFilter);
    DocumentData::ptr_t s1 = makeDoc(2), s2 = makeDoc(3, true);
    commit(t.tree, s1, "S1");
    commit(t.tree, s2, "S2");
    std::vector<UndoRedo*> path;
    t.tree.GetPath(path);
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[2]->id, std::uint32_t(inner));
    const std::string s2Sum = checksum(*s2);

    // Ending the outer group closes the inner one too.
    t.tree.EndIsolationGroup(g, true);
    EXPECT_EQ(t.tree.currentRecord().stepId, 0u);
    EXPECT_EQ(names(t.root()), QStringList({"Open", "A", "Filter"}));
    const DocumentData::ptr_t& result = t.tree.GetCurrentDocument();
    EXPECT_NE(result, s2);
    EXPECT_EQ(docNumber(result.get()), 3);
    EXPECT_FALSE(hasToolData(result.get()));
    EXPECT_TRUE(result->GetMetaSection("/TMP/Kept"));
    EXPECT_EQ(result->root(), s2->root());
    // The state recorded inside the group is untouched.
    EXPECT_EQ(checksum(*s2), s2Sum);
    // The outer group recorded only the inner one, whose entry the fold took
    // over: a plain step is left.
    EXPECT_FALSE(t.root()->steps[2].group);

    // A group keeps the steps before its last one below its entry.
    const int h = t.tree.CreateIsolationGroup("Sharpen", "", "Sharpen", kUndoGroupFilter);
    DocumentData::ptr_t s3 = makeDoc(4), s4 = makeDoc(5);
    commit(t.tree, s3, "S3");
    commit(t.tree, s4, "S4");
    t.tree.EndIsolationGroup(h, true);
    EXPECT_EQ(names(t.root()), QStringList({"Open", "A", "Filter", "Sharpen"}));
    EXPECT_EQ(t.tree.GetCurrentDocument(), s4);
    const UndoRedo* folded = t.root()->steps[3].group.get();
    ASSERT_NE(folded, nullptr);
    EXPECT_EQ(folded->backup, nullptr);
    EXPECT_EQ(folded->returnIndex, -1);
    EXPECT_EQ(names(folded), QStringList({"S3"}));
    EXPECT_EQ(folded->steps[0].document, s3);
}

TEST(UndoRedoTree, DroppingAGroupRestoresTreeAndPosition) {
    OpenedTree t;
    DocumentData::ptr_t a = makeDoc(1);
    commit(t.tree, a, "A");
    const int outer = t.tree.CreateIsolationGroup("Outer", "", "Tool", kUndoGroupFilter);
    DocumentData::ptr_t b = makeDoc(2);
    commit(t.tree, b, "B");
    const int g = t.tree.CreateIsolationGroup("Filter", "", "Blur", kUndoGroupFilter);
    commit(t.tree, makeDoc(3), "C");
    commit(t.tree, makeDoc(4), "D");
    t.tree.EndIsolationGroup(g, false);
    EXPECT_EQ(t.tree.currentRecord().stepId, std::uint32_t(outer));
    EXPECT_EQ(names(t.tree.FindNode(std::uint32_t(outer))), QStringList({"B"}));
    EXPECT_EQ(t.tree.FindNode(std::uint32_t(g)), nullptr);
    EXPECT_EQ(t.tree.GetCurrentDocument(), b);

    t.tree.EndIsolationGroup(outer, false);
    EXPECT_EQ(names(t.root()), QStringList({"Open", "A"}));
    EXPECT_EQ(t.root()->current, 1);
    EXPECT_EQ(t.tree.GetCurrentDocument(), a);
}

TEST(UndoRedoTree, KindThreeGroupAfterOpenBecomesTheOpenedDocument) {
    OpenedTree t;
    const int g = t.tree.CreateIsolationGroup("Auto", "", "Auto", kUndoGroupIntoOpen);
    DocumentData::ptr_t r = makeDoc(5);
    commit(t.tree, r, "Work");
    t.tree.EndIsolationGroup(g, true);
    EXPECT_EQ(names(t.root()), QStringList({"Open"}));
    EXPECT_EQ(kinds(t.root()), std::vector<std::uint32_t>({1}));
    EXPECT_EQ(t.tree.GetCurrentDocument(), r);
    EXPECT_EQ(t.root()->document, r);
    EXPECT_EQ(t.root()->current, 0);
    EXPECT_EQ(t.tree.previousRecord().root, t.tree.currentRecord().root);
    // The state it replaced is only released.
    EXPECT_EQ(docNumber(t.opened.get()), 0);
}

TEST(UndoRedoTree, LimitKeepsRootCheckpointsAndTrimsGroups) {
    UndoRedoTree tree;
    tree.SetLimit(3);
    tree.InitFromHistory({{makeDoc(100), "cp"}, {makeDoc(101), ""}}, -1);
    std::vector<DocumentData::ptr_t> held;
    for (int i = 1; i <= 6; ++i) {
        held.push_back(makeDoc(i));
        commit(tree, held.back(), QString("S%1").arg(i));
    }
    const UndoRedo* root = tree.currentRecord().root.get();
    EXPECT_EQ(names(root), QStringList({"cp", "Open", "S4", "S5", "S6"}));
    EXPECT_EQ(root->current, 4);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(docNumber(held[std::size_t(i)].get()), i + 1);

    const int g = tree.CreateIsolationGroup("F", "", "Blur", kUndoGroupFilter);
    for (int i = 7; i <= 11; ++i)
        commit(tree, makeDoc(i), QString("S%1").arg(i));
    EXPECT_EQ(names(tree.FindNode(std::uint32_t(g))), QStringList({"S9", "S10", "S11"}));

    tree.SetLimit(0);
    EXPECT_EQ(tree.limit(), -1);
}

TEST(UndoRedoTree, DocumentsAfterAStateFollowTheHistory) {
    OpenedTree t;
    DocumentData::ptr_t a = makeDoc(1), b = makeDoc(2), c = makeDoc(3);
    commit(t.tree, a, "A");
    t.tree.CreateIsolationGroup("F", "", "Blur", kUndoGroupFilter);
    commit(t.tree, b, "B");
    commit(t.tree, c, "C");
    std::vector<DocumentData::ptr_t*> after;
    t.tree.GetDocumentsAfter(a.get(), after);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(*after[0], a); // the group's entry holds the state it opened on
    EXPECT_EQ(*after[1], b);
    EXPECT_EQ(*after[2], c);
    after.clear();
    t.tree.GetDocumentsAfter(c.get(), after);
    EXPECT_TRUE(after.empty());
}

TEST(UndoRedoTree, SwapExchangesEverything) {
    OpenedTree t;
    commit(t.tree, makeDoc(1), "A");
    UndoRedoTree other;
    other.SetLimit(5);
    other.swap(t.tree);
    EXPECT_EQ(names(other.currentRecord().root.get()), QStringList({"Open", "A"}));
    EXPECT_EQ(t.tree.limit(), 5);
    EXPECT_TRUE(t.tree.currentRecord().root->steps.empty());
}

TEST(UndoRedoTreeDeathTest, EndingAGroupNotOpenOrACorruptPositionEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            OpenedTree t;
            t.tree.EndIsolationGroup(7, true);
        },
        "Attempt ending not active isolation group: 7");
    EXPECT_DEATH(
        {
            OpenedTree t;
            const int g = t.tree.CreateIsolationGroup("F", "", "Blur", kUndoGroupFilter);
            t.tree.FindNode(std::uint32_t(g))->returnIndex = 3;
            t.tree.EndIsolationGroup(g, false);
        },
        "UndoRedoTree::EndIsolationGroup: Invalid position\\( 0\\[3\\] \\)");
}

TEST(SplitTranslatableName, Levels) {
    const QString nested = "Blur{TC}Filters{TT1}Radius{TC1}Options{/TT1}";
    struct Case {
        QString source;
        int level;
        bool ok;
        QString text;
        QString context;
    } cases[] = {
        {nested, 0, true, "Blur", "Filters"},
        {nested, -1, true, "Blur", "Filters"},
        {nested, 1, true, "Radius", "Options"},
        {nested, 2, false, "unchanged", "unchanged"},
        {"Plain", 0, true, "Plain", "UndoRedo"},
        {"A{TT1}Inner{/TT1}", 1, true, "Inner", "UndoRedo"},
        {"A{TT1}open only", 1, false, "unchanged", "unchanged"},
        {"", 0, false, "", "UndoRedo"},
        {"A{TT10}Ten{TC10}Ctx{/TT10}", 10, true, "Ten", "Ctx"},
        {"A{TT10}Ten{TC10}Ctx{/TT10}{TT1}One{/TT1}", 1, true, "One", "UndoRedo"},
    };
    for (const Case& c : cases) {
        QString text = "unchanged", context = "unchanged";
        EXPECT_EQ(SplitTranslatableName(c.source, context, text, c.level), c.ok) << c.source.toStdString();
        EXPECT_EQ(text, c.text) << c.source.toStdString() << " level " << c.level;
        EXPECT_EQ(context, c.context) << c.source.toStdString() << " level " << c.level;
    }
}

// ---------------------------------------------------------------------------
// Random sequences against a model: a stack of open groups, each a list of
// (state, name, kind) with the last entry current.

namespace {

struct ModelEntry {
    const DocumentData* doc; // null: a copy of a state with n, without tool data
    int n;
    QString name;
    std::uint32_t kind;
};

struct ModelFrame {
    int groupId = 0;
    std::uint32_t kind = 0;
    const DocumentData* openDoc = nullptr;
    int openN = 0;
    std::vector<ModelEntry> entries;
    std::vector<ModelFrame> backup;
};

class HistoryModel {
public:
    explicit HistoryModel(int limit) : m_limit(limit) {}

    std::vector<ModelFrame> stack;

    ModelEntry current() const {
        const ModelFrame& top = stack.back();
        if (!top.entries.empty())
            return top.entries.back();
        return {top.openDoc, top.openN, QString(), 0};
    }

    void commit(const DocumentData* doc, int n, const QString& name, bool merge) {
        ModelFrame& top = stack.back();
        if (merge && !top.entries.empty() && top.entries.back().kind == 0 && top.entries.back().name == name)
            top.entries.pop_back();
        applyLimit(top, stack.size() == 1);
        top.entries.push_back({doc, n, name, 0});
    }

    void openGroup(int id, std::uint32_t kind, const QString& name) {
        ModelFrame frame;
        frame.backup = stack;
        frame.groupId = id;
        frame.kind = kind;
        const ModelEntry c = current();
        frame.openDoc = c.doc;
        frame.openN = c.n;
        applyLimit(stack.back(), stack.size() == 1);
        stack.back().entries.push_back({c.doc, c.n, name, 0});
        stack.push_back(frame);
    }

    void endGroup(std::size_t level, bool keep, const std::function<bool(const DocumentData*)>& toolData) {
        if (!keep) {
            std::vector<ModelFrame> restored = stack[level].backup;
            stack.swap(restored);
            return;
        }
        while (stack.size() > level) {
            ModelFrame h = stack.back();
            stack.pop_back();
            ModelFrame& p = stack.back();
            if (h.entries.empty() && h.kind != kUndoGroupKept) {
                p.entries.pop_back();
                continue;
            }
            const ModelEntry hc = h.entries.empty() ? ModelEntry{h.openDoc, h.openN, QString(), 0} : h.entries.back();
            p.entries.back().doc = hc.doc && toolData(hc.doc) ? nullptr : hc.doc;
            p.entries.back().n = hc.n;
        }
    }

private:
    void applyLimit(ModelFrame& f, bool root) const {
        const int n = static_cast<int>(f.entries.size());
        if (m_limit < 0 || n < m_limit)
            return;
        const int e = n + 1 - m_limit;
        if (!root) {
            f.entries.erase(f.entries.begin(), f.entries.begin() + e);
            return;
        }
        int p = 0;
        while (p < n && f.entries[std::size_t(p)].kind != 0)
            ++p;
        if (p == n || e - p < 1)
            return;
        f.entries.erase(f.entries.begin() + p, f.entries.begin() + e);
    }

    int m_limit;
};

struct RandomCase {
    unsigned seed;
    int limit;
};

class UndoRedoModel : public ::testing::TestWithParam<RandomCase> {};

} // namespace

TEST_P(UndoRedoModel, RandomOperationsAgreeWithTheModel) {
    const RandomCase rc = GetParam();
    std::mt19937 rng(rc.seed);
    auto chance = [&](int percent) { return int(rng() % 100) < percent; };

    std::vector<DocumentData::ptr_t> held;
    std::vector<std::string> sums;
    auto keep = [&](const DocumentData::ptr_t& d) {
        held.push_back(d);
        sums.push_back(checksum(*d));
    };
    int counter = 0;
    auto newDoc = [&]() {
        ++counter;
        DocumentData::ptr_t d = makeDoc(counter, chance(30));
        keep(d);
        return d;
    };

    UndoRedoTree tree;
    tree.SetLimit(rc.limit);
    HistoryModel model(rc.limit);
    DocumentData::ptr_t cp = newDoc(), opened = newDoc();
    tree.InitFromHistory({{cp, "cp"}, {opened, ""}}, -1);
    ModelFrame root;
    root.entries = {{cp.get(), docNumber(cp.get()), "cp", kUndoStepCheckpoint},
                    {opened.get(), docNumber(opened.get()), "Open", kUndoStepOpen}};
    model.stack.push_back(root);

    const QString stepNames[] = {"Brush", "Fill", "Move"};
    for (int op = 0; op < 400; ++op) {
        std::string what;
        const int r = int(rng() % 100);
        if (r < 45) {
            const QString name = stepNames[rng() % 3];
            const bool merge = chance(40);
            DocumentData::ptr_t d = newDoc();
            what = "commit " + name.toStdString() + (merge ? " merge" : "");
            tree.BeginTransaction(pendingStep(tree.GetCurrentDocument(), name), merge);
            tree.CommitTransaction(d);
            model.commit(d.get(), counter, name, merge);
        } else if (r < 55) {
            what = "commit unchanged";
            DocumentData::ptr_t same = tree.GetCurrentDocument();
            tree.BeginTransaction(pendingStep(same, "Brush"), true);
            tree.CommitTransaction(same);
        } else if (r < 63) {
            what = "rollback";
            DocumentData::ptr_t start = tree.GetCurrentDocument();
            tree.BeginTransaction(pendingStep(start, "Brush"), false);
            DocumentData::ptr_t d = newDoc();
            tree.RollbackTransaction(d);
            ASSERT_EQ(d, start) << op;
        } else if (r < 80 && model.stack.size() < 5) {
            const std::uint32_t kind = chance(25) ? kUndoGroupKept : kUndoGroupFilter;
            const QString name = QString("G%1").arg(op);
            what = "open group " + std::to_string(kind);
            const int id = tree.CreateIsolationGroup(name, "", "Cls", kind);
            model.openGroup(id, kind, name);
        } else if (model.stack.size() > 1) {
            const std::size_t level = chance(70) ? model.stack.size() - 1 : 1 + rng() % (model.stack.size() - 1);
            const bool keepSteps = chance(65);
            what = std::string(keepSteps ? "fold" : "drop") + " level " + std::to_string(level);
            tree.EndIsolationGroup(model.stack[level].groupId, keepSteps);
            model.endGroup(level, keepSteps, hasToolData);
        } else {
            continue;
        }
        SCOPED_TRACE(::testing::Message() << "op " << op << ": " << what);

        std::vector<UndoRedo*> path;
        tree.GetPath(path);
        ASSERT_EQ(path.size(), model.stack.size());
        for (std::size_t level = 0; level < path.size(); ++level) {
            UndoRedo* node = path[level];
            ModelFrame& frame = model.stack[level];
            ASSERT_EQ(node->steps.size(), frame.entries.size()) << "level " << level;
            ASSERT_EQ(node->current, int(frame.entries.size()) - 1) << "level " << level;
            for (std::size_t i = 0; i < frame.entries.size(); ++i) {
                ModelEntry& e = frame.entries[i];
                const UndoRedoStep& s = node->steps[i];
                EXPECT_EQ(s.name, e.name) << "level " << level << " entry " << i;
                EXPECT_EQ(s.kind, e.kind) << "level " << level << " entry " << i;
                EXPECT_EQ(docNumber(s.document.get()), e.n) << "level " << level << " entry " << i;
                if (e.doc) {
                    EXPECT_EQ(s.document.get(), e.doc) << "level " << level << " entry " << i;
                } else {
                    // A folded state without its tool data: from now on the model holds it.
                    EXPECT_FALSE(hasToolData(s.document.get()));
                    e.doc = s.document.get();
                    keep(s.document);
                }
            }
            if (level > 0) {
                EXPECT_EQ(node->id, std::uint32_t(frame.groupId));
            }
        }
        EXPECT_EQ(docNumber(tree.GetCurrentDocument().get()), model.current().n);
        for (std::size_t i = 0; i < held.size(); ++i)
            ASSERT_EQ(checksum(*held[i]), sums[i]) << "state " << i;
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, UndoRedoModel,
                         ::testing::Values(RandomCase{1, -1}, RandomCase{2, -1}, RandomCase{3, -1}, RandomCase{4, 3},
                                           RandomCase{5, 3}, RandomCase{6, 4}, RandomCase{7, 2}, RandomCase{8, 5}));
