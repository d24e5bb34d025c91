#include "engine/render/UiBatcher.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// One letter per quad: '.' a plain shape, 't' text from the font atlas (which names texture 7
// to show that the atlas is not a picture), a digit a picture with that id.
std::vector<UiQuad> Quads(const std::string& pattern) {
    std::vector<UiQuad> quads;
    for (char c : pattern) {
        UiQuad& quad = quads.emplace_back();
        if (c == 't') {
            quad.fromFontAtlas = true;
            quad.texture = 7;
        } else if (c != '.') {
            quad.texture = static_cast<TextureId>(c - '0');
        }
    }
    return quads;
}

TEST(UiBatcher, OnlyAChangeOfPictureStartsANewDrawCall) {
    struct Case {
        std::string quads;
        std::vector<UiBatch> batches;
    };
    const Case cases[] = {
        {"", {}},
        {"..tt.t", {{0, 0, 6}}},
        {".t1t1.", {{1, 0, 6}}},
        {"1.2", {{1, 0, 2}, {2, 2, 1}}},
        {"1t2.1", {{1, 0, 2}, {2, 2, 2}, {1, 4, 1}}},
        {"..3t4", {{3, 0, 4}, {4, 4, 1}}},
    };
    UiBatcher batcher;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quads);
        batcher.Build(Quads(c.quads));
        ASSERT_EQ(batcher.Batches().size(), c.batches.size());
        for (size_t i = 0; i < c.batches.size(); ++i) {
            EXPECT_EQ(batcher.Batches()[i].picture, c.batches[i].picture) << i;
            EXPECT_EQ(batcher.Batches()[i].first, c.batches[i].first) << i;
            EXPECT_EQ(batcher.Batches()[i].count, c.batches[i].count) << i;
        }
    }
}

} // namespace
