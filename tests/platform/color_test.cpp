/*
 * Checks that a colour keeps the kind and component values it was built with, and that the named
 * greys have the right levels. Both tests read colours back through componentsOf(), which turns
 * the components into a vector.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/color.h"

namespace {

// The length shows the kind too: rgb gives four numbers, grey two, level then alpha.
std::vector<float> componentsOf(const ui::Color& color) {
    const auto c = color.components();
    return {c.begin(), c.end()};
}

TEST(ColorTest, IsAValueThatKeepsItsKindAndComponentsAsGiven) {
    // 1.25 and -0.5 lie outside 0 to 1 and must come back unclamped.
    const ui::Color rgb = ui::Color::rgb(1.25f, -0.5f, 0.1f, 1.0f);
    EXPECT_EQ(rgb.kind(), ui::Color::Kind::rgb);
    EXPECT_EQ(componentsOf(rgb), (std::vector<float>{1.25f, -0.5f, 0.1f, 1.0f}));
    EXPECT_EQ(rgb.alpha(), 1.0f);

    const ui::Color grey = ui::Color::grey(0.75f, 0.5f);
    EXPECT_EQ(grey.kind(), ui::Color::Kind::grey);
    EXPECT_EQ(componentsOf(grey), (std::vector<float>{0.75f, 0.5f}));
    EXPECT_EQ(grey.alpha(), 0.5f);

    // Copies are equal and independent of the original variable.
    ui::Color copy = rgb;
    EXPECT_TRUE(copy == rgb);
    copy = grey;
    EXPECT_TRUE(copy == grey);
    EXPECT_EQ(componentsOf(rgb), (std::vector<float>{1.25f, -0.5f, 0.1f, 1.0f}));
}

TEST(ColorTest, NamedGreysHaveTheirLevelsAndWorkAtCompileTime) {
    static_assert(ui::Color::clearColor() == ui::Color::grey(0, 0));
    // White as a grey and white as rgb differ, since equality also compares the kind.
    static_assert(!(ui::Color::whiteColor() == ui::Color::rgb(1, 1, 1, 1)));
    EXPECT_EQ(componentsOf(ui::Color::clearColor()), (std::vector<float>{0, 0}));
    EXPECT_EQ(componentsOf(ui::Color::blackColor()), (std::vector<float>{0, 1}));
    EXPECT_EQ(componentsOf(ui::Color::whiteColor()), (std::vector<float>{1, 1}));
    EXPECT_EQ(componentsOf(ui::Color::grayColor()), (std::vector<float>{0.5f, 1}));
    EXPECT_EQ(componentsOf(ui::Color::darkGrayColor()), (std::vector<float>{1.0f / 3.0f, 1}));
}

}  // namespace
