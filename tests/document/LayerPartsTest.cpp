// What layers hold besides their pixels: blend settings and blend-if
// ranges, effects, adjustment objects (test fakes) and how copies share them.

#include "DocTestSupport.h"

#include "document/DocumentData.h"

#include <gtest/gtest.h>

using namespace DocTest;

namespace {

// Checks the state a layer carries beside its pixels: combiner, combiner filter, effects and
// adjustment. Two fakes help: one effect that just reports its group, and one adjustment that
// counts its resets. The tests follow object identity as much as values, because cloning a layer
// shares these members by pointer, and a change meant for one layer needs a copy of its own first.
// The last test places raster layers in a document without a size.
class FakeEffect : public LayerEffect {
public:
    explicit FakeEffect(int group) : m_group(group) {}
    int group() const override { return m_group; }

private:
    int m_group;
};

// Applies to RGB only; counts resets.
class FakeAdjustment : public Adjustment {
public:
    FakeAdjustment() = default;
    // The count travels with the copy, so a clone that is then reset shows 1 while the original
    // still shows 0.
    FakeAdjustment(const FakeAdjustment& o) : Adjustment(o), resets(o.resets) {}
    FakeAdjustment* Clone() const override { return new FakeAdjustment(*this); }
    bool AppliesToModel(int model) const override { return model == 2; }
    void Reset() override { ++resets; }
    int resets = 0;
};

TEST(LayerParts, CombinerDefaultsAndEquality) {
    LayerCombiner a;
    EXPECT_EQ(a.mode(), 2u);
    EXPECT_EQ(a.opacity(), 1.0f);
    LayerCombiner b(a);
    EXPECT_TRUE(a == b);
    b.SetOpacity(0.5f);
    EXPECT_FALSE(a == b);
    // Opacity goes back to its default so that the mode is the sole difference.
    b.SetOpacity(1.0f);
    b.SetMode(LayerCombiner::kPassThrough);
    EXPECT_FALSE(a == b);
    LayerCombiner::ptr_t c(a.Clone());
    EXPECT_TRUE(*c == a);
    // The tag belongs to the object, not to its value: a clone gets a new one and still compares
    // equal.
    EXPECT_NE(c->tag(), a.tag());

    LayerCombinerFilter identity;
    EXPECT_TRUE(identity.isIdentity());
    LayerCombinerFilter changed;
    changed.ranges[5] = 10;
    EXPECT_FALSE(changed == identity);
    EXPECT_TRUE(LayerCombinerFilter(changed) == changed);
}

TEST(LayerParts, CopiesShareCountedMembers) {
    RasterLayer::ptr_t layer = makeRaster(4, ChannelSet(0x201C), kTypeU8, 10, 10);
    layer->SetName(QStringLiteral("name"));
    layer->SetCombiner(LayerCombiner::ptr_t(new LayerCombiner()));
    layer->SetCombinerFilter(LayerCombinerFilter::ptr_t(new LayerCombinerFilter()));
    layer->SetMask(DataChannel::ptr_t(new DataChannel(10, 10, kTypeU8)));
    for (int g : {0, 1, 1, 2})
        layer->effects().emplace_back(new FakeEffect(g));
    EXPECT_EQ(layer->CountEffects(1), 2u);
    EXPECT_EQ(layer->CountEffects(2), 1u);
    // 3 gives all four effects, group 0 included, so it does not pick out a single group as 1 and
    // 2 do here.
    EXPECT_EQ(layer->CountEffects(3), 4u);

    Layer::ptr_t copy(layer->Clone());
    auto* raster = static_cast<RasterLayer*>(copy.get());
    EXPECT_EQ(raster->plane().get(), layer->plane().get());
    EXPECT_EQ(copy->mask().get(), layer->mask().get());
    EXPECT_EQ(copy->combiner().get(), layer->combiner().get());
    EXPECT_EQ(copy->combinerFilter().get(), layer->combinerFilter().get());
    EXPECT_EQ(copy->effects()[2].get(), layer->effects()[2].get());
    EXPECT_EQ(copy->name(), layer->name());
    EXPECT_EQ(copy->id(), 4u);
    EXPECT_EQ(copy->flags(), layer->flags());
    EXPECT_NE(copy->tag(), layer->tag());
}

TEST(LayerParts, AdjustmentIsResetForAModelItDoesNotServe) {
    DocumentData::ptr_t cmyk(new DocumentData());
    cmyk->SetChannels(0x21E0);
    AdjustLayer::ptr_t layer = makeLayer<AdjustLayer>(1);
    Adjustment::ptr_t shared(new FakeAdjustment());
    layer->SetAdjustment(shared);
    layer->Validate(*cmyk, true);
    EXPECT_EQ(layer->adjustment().get(), shared.get());
    // The adjustment does not serve this document's model, so the layer swaps in a clone and
    // resets that. Resetting in place would also change it for its other holders. The call above,
    // with true, swapped nothing.
    layer->Validate(*cmyk, false);
    ASSERT_NE(layer->adjustment().get(), shared.get());
    EXPECT_EQ(static_cast<FakeAdjustment*>(layer->adjustment().get())->resets, 1);
    EXPECT_EQ(static_cast<FakeAdjustment*>(shared.get())->resets, 0);

    DocumentData::ptr_t rgb(new DocumentData());
    // Held so that the old object's address cannot be reused, which could make a swapped
    // adjustment look unchanged.
    Adjustment::ptr_t kept = layer->adjustment();
    layer->Validate(*rgb, false);
    EXPECT_EQ(layer->adjustment().get(), kept.get());

    layer->SetFlags(layer->flags() | Layer::kContentUnvalidated);
    // There are no pixels to shift: the move leaves the position at (0, 0) and clears the flag.
    layer->Move(IPoint(4, 4), QSize(10, 10), 0);
    EXPECT_EQ(layer->position(), IPoint(0, 0));
    EXPECT_EQ(layer->flags() & Layer::kContentUnvalidated, 0u);
    EXPECT_EQ(layer->GetBounds(), IRect());
}

TEST(LayerParts, WithoutADocumentSizeTheContentAloneIsTheExtent) {
    DocumentData::ptr_t doc(new DocumentData());
    // Positions round down to multiples of 64, below zero too. For (70, -5) the plane starts at
    // (64, -64), the content lands at (6, 59) inside it, and the size is that offset plus 100: 106
    // by 159.
    const struct { IPoint position; IPoint expectedPosition; QSize size; IPoint offset; } rows[] = {
        {{10, 10}, {0, 0}, {110, 110}, {10, 10}},
        {{70, -5}, {64, -64}, {106, 159}, {6, 59}},
        {{128, 64}, {128, 64}, {100, 100}, {0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.position);
        RasterLayer::ptr_t layer = makeRaster(1, ChannelSet(0x201C), kTypeU8, 100, 100);
        layer->SetPosition(row.position);
        layer->Validate(*doc, false);
        EXPECT_EQ(layer->position(), row.expectedPosition);
        EXPECT_EQ(layer->plane()->size(), row.size);
        EXPECT_EQ(layer->GetBounds(), IRect(row.offset.x, row.offset.y, row.offset.x + 100, row.offset.y + 100));
    }
}

} // namespace
