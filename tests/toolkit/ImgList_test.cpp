/*
 * Checks a picture list that gives stock names and added pixbufs consecutive indices from 0, holds
 * each picture at the list's size (16 by 16 when none is given), and returns null for indices
 * outside the list.
 */
#include <gtest/gtest.h>

#include "toolkit/ImgList.h"

namespace {

TEST(TImageList, HoldsStockPicturesAtItsSize) {
  TImageList List(nullptr);
  EXPECT_EQ(List.AddStock("gtk-save"), 0);
  EXPECT_EQ(List.AddStock("gtk-zoom-in"), 1);
  EXPECT_EQ(List.AddStock("no-such-stock-icon"), 2); // shown as the missing picture
  ASSERT_EQ(List.Count(), 3);
  for (int I = 0; I < List.Count(); ++I) {
    GdkPixbuf* Picture = List.Pixbuf(I);
    ASSERT_NE(Picture, nullptr) << I;
    EXPECT_EQ(gdk_pixbuf_get_width(Picture), 16) << I;
    EXPECT_EQ(gdk_pixbuf_get_height(Picture), 16) << I;
  }
  // Index 3 equals Count() and -1 is below zero, so both fall outside the list.
  EXPECT_EQ(List.Pixbuf(3), nullptr);
  EXPECT_EQ(List.Pixbuf(-1), nullptr);
  List.Clear();
  EXPECT_EQ(List.Count(), 0);
}

TEST(TImageList, ScalesPicturesToItsSize) {
  TImageList List(nullptr, 16, 16);
  GdkPixbuf* Big = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 48, 32);
  EXPECT_EQ(List.Add(Big), 0);
  // The list's own 16 by 16 copy is what Pixbuf returns, so the test's 48 by 32 original can be
  // released first.
  g_object_unref(Big);
  EXPECT_EQ(gdk_pixbuf_get_width(List.Pixbuf(0)), 16);
  EXPECT_EQ(gdk_pixbuf_get_height(List.Pixbuf(0)), 16);
}

} // namespace
