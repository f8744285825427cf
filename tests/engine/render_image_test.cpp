/*
 * Stretches a 2 by 1 picture over a 4 by 2 rectangle under a clip three columns wide, then reads
 * single colour bytes back to check placement, blending and clipping.
 */
#include <gtest/gtest.h>

#include "engine/render/Rasterizer.h"

TEST(RasterizerImage, APictureStretchesOverItsRectangleInsideTheClip) {
    engine::Rasterizer raster({6, 4});
    raster.clear(engine::Color::black());
    engine::Image image;
    image.id = 1;
    image.width = 2;
    image.height = 1;
    image.rgba = {255, 0, 0, 255, 0, 0, 255, 128};  // opaque red, half-transparent blue
    const engine::Rect clip{0, 0, 3, 4};
    raster.setClip(&clip);
    raster.blendImage(image, {0, 1, 4, 2}, engine::Color::white());
    // Address of a pixel's first byte: pitch counts bytes per row, and each pixel takes four.
    auto px = [&](int x, int y) { return raster.data() + y * raster.pitch() + x * 4; };
    EXPECT_EQ(px(0, 1)[0], 255);
    EXPECT_EQ(px(1, 2)[0], 255);
    EXPECT_EQ(px(2, 1)[2], 128) << "blue at half strength over black";
    EXPECT_EQ(px(3, 1)[2], 0) << "outside the clip";
    EXPECT_EQ(px(0, 0)[0], 0) << "above the rectangle";
    EXPECT_EQ(px(0, 3)[0], 0) << "below the rectangle";
}
