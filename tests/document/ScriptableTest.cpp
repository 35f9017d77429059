// Copy-on-write document objects and metadata sections: detach, copies,
// section paths, values, and removal that older states do not see.

#include "document/MetaData.h"
#include "document/Scriptable.h"
#include "support/MessageCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Zelvo::Document;

namespace {

class Note : public Scriptable {
public:
    Note() { setObjectName(QStringLiteral("Note")); }
    Note(const Note& o) : Scriptable(o), text(o.text) { ++clones(); }
    Note* Clone() const override { return new Note(*this); }
    static int& clones() {
        static int n = 0;
        return n;
    }
    QString text;
};

TEST(Scriptable, DetachClonesOnlyWhatIsShared) {
    ScriptablePtr<Note> none;
    none.detach();
    EXPECT_FALSE(none);

    ScriptablePtr<Note> a(new Note());
    const int before = Note::clones();
    Note* single = a.get();
    a.detach();
    EXPECT_EQ(a.get(), single);
    EXPECT_EQ(Note::clones(), before);

    ScriptablePtr<Note> b = a;
    a->text = QStringLiteral("old");
    const std::uint32_t oldTag = a->tag();
    ASSERT_EQ(a->refCount(), 2u);
    a.detach();
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->refCount(), 1u);
    EXPECT_EQ(b->refCount(), 1u);
    EXPECT_NE(a->tag(), oldTag);
    EXPECT_EQ(b->tag(), oldTag);
    EXPECT_EQ(a->text, QStringLiteral("old"));
    EXPECT_EQ(a->objectName(), QStringLiteral("Note"));
    EXPECT_EQ(a->CreateAutomationUI(nullptr), nullptr);
}

TEST(Scriptable, CopyKeepsParentAndNameWithNewTag) {
    QObject parent;
    Note* n = new Note();
    n->setParent(&parent);
    Note copy(*n);
    EXPECT_EQ(copy.parent(), &parent);
    EXPECT_EQ(copy.objectName(), n->objectName());
    EXPECT_EQ(copy.refCount(), 0u);
    EXPECT_NE(copy.tag(), n->tag());
    copy.setParent(nullptr);
}

TEST(MetaData, PathsOfOneSectionMatchWithoutCase) {
    MetaData meta;
    MetaDataSection::ptr_t& std1 = meta.GetSectionForChange("/STD");
    ASSERT_TRUE(std1);
    EXPECT_EQ(std1->path(), QByteArray("/STD"));
    EXPECT_EQ(std1->name(), QByteArray("STD"));
    for (const char* path : {"/STD", "STD/", " std ", "\t/Std/ "})
        EXPECT_EQ(meta.GetSection(path).get(), std1.get()) << path;
    for (const char* path : {"", "///", " / "})
        EXPECT_EQ(meta.GetSection(path).get(), meta.root().get()) << path;
    EXPECT_EQ(meta.GetSection(nullptr).get(), meta.root().get());
    EXPECT_FALSE(meta.RemoveSection("/"));
    EXPECT_FALSE(meta.GetSection("/NONE"));
}

TEST(MetaData, CreatesEveryMissingSection) {
    MetaData meta;
    MetaDataSection::ptr_t& b = meta.GetSectionForChange("/A/B");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->path(), QByteArray("/A/B"));
    const MetaDataSection::ptr_t& a = meta.GetSection("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->path(), QByteArray("/A"));
    ASSERT_EQ(a->subsections().size(), 1u);
    EXPECT_EQ(a->subsections()[0].get(), b.get());
    EXPECT_EQ(meta.root()->subsections().size(), 1u);
}

TEST(MetaData, EmptyComponentIsReportedOnlyWhenReached) {
    MetaData meta;
    {
        ZelvoTest::MessageCapture capture("lib.doc");
        EXPECT_FALSE(meta.GetSection("A//B"));
        EXPECT_EQ(capture.count(), 0);
    }
    meta.GetSectionForChange("/A");
    ZelvoTest::MessageCapture capture("lib.doc");
    EXPECT_FALSE(meta.GetSection("A//B"));
    ASSERT_EQ(capture.count(), 1);
    EXPECT_EQ(capture.messages()[0], QStringLiteral("Invalid section path /B"));
    capture.clear();
    EXPECT_FALSE(meta.GetSectionForChange("A//B"));
    EXPECT_EQ(capture.count(), 2);
}

TEST(MetaData, OverlongPathsAreRefused) {
    MetaData meta;
    const std::string fits(MetaDataSection::kMaxPathLength, 'x');
    const std::string over(MetaDataSection::kMaxPathLength + 1, 'x');
    EXPECT_TRUE(meta.GetSectionForChange(fits.c_str()));
    ZelvoTest::MessageCapture capture("lib.doc", QtCriticalMsg);
    EXPECT_FALSE(meta.GetSectionForChange(over.c_str()));
    EXPECT_FALSE(meta.GetSection(over.c_str()));
    EXPECT_FALSE(meta.RemoveSection(over.c_str()));
    EXPECT_EQ(capture.count(), 3);
    EXPECT_EQ(meta.root()->subsections().size(), 1u);
}

TEST(MetaData, ValuesKeepTheirFirstSpelling) {
    MetaDataSection section("/STD");
    EXPECT_FALSE(section.SetValue("Author", QStringLiteral("a")));
    EXPECT_TRUE(section.SetValue("author", QStringLiteral("b")));
    ASSERT_EQ(section.values().size(), 1u);
    EXPECT_EQ(section.values()[0].first, QByteArray("Author"));
    EXPECT_EQ(section.GetValue("AUTHOR").toString(), QStringLiteral("b"));
    EXPECT_TRUE(section.HasValue("aUthor"));
    EXPECT_FALSE(section.GetValue("missing").isValid());
    EXPECT_TRUE(section.RemoveValue("AUTHOR"));
    EXPECT_FALSE(section.RemoveValue("Author"));
}

TEST(MetaData, ChangesOfANewStateLeaveTheOlderOne) {
    MetaData::ptr_t older(new MetaData());
    older->GetSectionForChange("/A/B")->SetValue("k", 1);
    MetaData::ptr_t newer = older;
    newer.detach();
    EXPECT_TRUE(newer->RemoveSection("/A"));
    EXPECT_FALSE(newer->GetSection("/A"));
    ASSERT_TRUE(older->GetSection("/A/B"));
    EXPECT_EQ(older->GetSection("/A/B")->GetValue("k").toInt(), 1);

    MetaData::ptr_t third = older;
    third.detach();
    third->GetSectionForChange("/A/B")->SetValue("k", 2);
    EXPECT_EQ(older->GetSection("/A/B")->GetValue("k").toInt(), 1);
    EXPECT_EQ(third->GetSection("/A/B")->GetValue("k").toInt(), 2);
    EXPECT_TRUE(third->RemoveSection("/A/B"));
    EXPECT_FALSE(third->RemoveSection("/A/B"));
    EXPECT_TRUE(older->GetSection("/A/B"));
}

} // namespace
